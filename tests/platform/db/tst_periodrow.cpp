// The shared period row: a write of data_list waits a bounded time for
// another session's list, then tells the user another one is listing and
// leaves the caller's transaction as it was; the wait of the session's other
// statements is not changed by it.
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/periodrow.h"
#include "support/testdatabase.h"

#include <QElapsedTimer>
#include <QTest>

using namespace yrk::db;

class TstPeriodRow : public QObject {
    Q_OBJECT
    std::unique_ptr<yrk::test::TestDatabase> m_db;
    std::unique_ptr<Connection> m_mine;
    std::unique_ptr<Connection> m_other;

    QString row() { return m_other->scalar("select concat_ws(' ', data_incep, data_sf, moneda_raportare) from data_list").toString(); }

private slots:
    void init()
    {
        m_db = std::make_unique<yrk::test::TestDatabase>();
        m_mine = m_db->connect();
        m_other = m_db->connect();
        m_other->exec("update data_list set data_incep = '2024-01-01', data_sf = '2024-01-31', moneda_raportare = 'Lei'");
    }
    void cleanup()
    {
        m_mine.reset();
        m_other.reset();
        m_db.reset();
    }

    void writesTheNamedColumns_data()
    {
        QTest::addColumn<bool>("inTransaction");
        QTest::newRow("alone") << false;
        QTest::newRow("in the caller's transaction") << true;
    }
    void writesTheNamedColumns()
    {
        QFETCH(bool, inTransaction);
        std::unique_ptr<Transaction> tx;
        if (inTransaction)
            tx = std::make_unique<Transaction>(*m_mine);
        writePeriodRow(*m_mine, Params()
                                    .set("data_sf", QDate(2024, 3, 31), ParamType::Date)
                                    .set("moneda_raportare", "EUR", ParamType::Text));
        // The session's own wait is what it was before the write.
        QCOMPARE(m_mine->scalar("select current_setting('lock_timeout')").toString(), QStringLiteral("0"));
        if (tx)
            tx->commit();
        QCOMPARE(row(), QStringLiteral("2024-01-01 2024-03-31 EUR"));
        QCOMPARE(m_mine->transactionDepth(), 0);
    }

    void aRowHeldByAnotherListIsABoundedWait()
    {
        Transaction held(*m_other);
        m_other->exec("update data_list set data_sf = '2030-01-31'");
        setSharedRowWait(*m_mine, 200);
        Transaction mine(*m_mine);
        m_mine->exec("create temp table t_mine (n int)");
        QElapsedTimer t;
        t.start();
        QString message;
        try {
            writePeriodRow(*m_mine, Params().set("data_incep", QDate(2025, 1, 1), ParamType::Date));
        } catch (const UserError& e) {
            message = e.message();
        }
        QVERIFY2(t.elapsed() < 3000, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(message, QStringLiteral("Alt utilizator listeaza in acest moment. Reincercati."));
        // The caller's step goes on with what it did before the write.
        m_mine->exec("insert into t_mine values (1)");
        QCOMPARE(m_mine->scalar("select count(*) from t_mine").toInt(), 1);
        QCOMPARE(m_mine->scalar("select current_setting('lock_timeout')").toString(), QStringLiteral("0"));
        mine.rollback();
        held.rollback();
        QCOMPARE(row(), QStringLiteral("2024-01-01 2024-01-31 Lei"));
    }

    void nothingToWriteWritesNothing()
    {
        Transaction held(*m_other);
        m_other->exec("update data_list set data_sf = '2030-01-31'");
        writePeriodRow(*m_mine, Params());
        QCOMPARE(m_mine->transactionDepth(), 0);
    }
};

QTEST_GUILESS_MAIN(TstPeriodRow)
#include "tst_periodrow.moc"
