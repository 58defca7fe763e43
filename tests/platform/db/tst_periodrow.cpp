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

    // The month of the demo's period, and the days the tests write: worked
    // out from it, so that no write happens to be the demo's own period.
    QDate m_month;
    QDate monthEnd(int months) const { return m_month.addMonths(months + 1).addDays(-1); }
    static QString iso(const QDate& d) { return d.toString(Qt::ISODate); }

    QString row()
    {
        return m_other->scalar("select concat_ws(' ', data_incep, data_sf, moneda_raportare) from data_list")
            .toString();
    }
    void setOthersEnd(const QDate& d)
    {
        m_other->exec("update data_list set data_sf = :d", Params().set("d", d, ParamType::Date));
    }

private slots:
    void init()
    {
        m_db = std::make_unique<yrk::test::TestDatabase>();
        m_mine = m_db->connect();
        m_other = m_db->connect();
        const QDate demo = m_other->scalar("select data_incep from data_list").toDate();
        QVERIFY(demo.isValid());
        m_month = QDate(demo.year(), demo.month(), 1);
        m_other->exec("update data_list set data_incep = :a, data_sf = :b, moneda_raportare = 'Lei'",
                      Params().set("a", m_month, ParamType::Date).set("b", monthEnd(0), ParamType::Date));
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
        const QString own = m_mine->scalar("select current_setting('lock_timeout')").toString();
        // every session of the program starts with its bound on lock waits
        QCOMPARE(own, QStringLiteral("5s"));
        std::unique_ptr<Transaction> tx;
        if (inTransaction)
            tx = std::make_unique<Transaction>(*m_mine);
        const Traffic before = Connection::traffic();
        writePeriodRow(
            *m_mine,
            Params().set("data_sf", monthEnd(2), ParamType::Date).set("moneda_raportare", "EUR", ParamType::Text));
        // alone, the write and its transaction go in one trip
        if (!inTransaction)
            QCOMPARE((Connection::traffic() - before).roundTrips, 1);
        // The session's own wait is what it was before the write.
        QCOMPARE(m_mine->scalar("select current_setting('lock_timeout')").toString(), own);
        if (tx)
            tx->commit();
        QCOMPARE(row(), iso(m_month) + u' ' + iso(monthEnd(2)) + QStringLiteral(" EUR"));
        QCOMPARE(m_mine->transactionDepth(), 0);
    }

    void aRowHeldByAnotherListIsABoundedWait()
    {
        const QString own = m_mine->scalar("select current_setting('lock_timeout')").toString();
        Transaction held(*m_other);
        setOthersEnd(monthEnd(72));
        setSharedRowWait(*m_mine, 200);
        Transaction mine(*m_mine);
        m_mine->exec("create temp table t_mine (n int)");
        QElapsedTimer t;
        t.start();
        QString message;
        try {
            writePeriodRow(*m_mine, Params().set("data_incep", m_month.addYears(1), ParamType::Date));
        } catch (const UserError& e) {
            message = e.message();
        }
        QVERIFY2(t.elapsed() < 3000, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(message, QStringLiteral("Alt utilizator listeaza in acest moment. Reincercati."));
        // The caller's step goes on with what it did before the write.
        m_mine->exec("insert into t_mine values (1)");
        QCOMPARE(m_mine->scalar("select count(*) from t_mine").toInt(), 1);
        QCOMPARE(m_mine->scalar("select current_setting('lock_timeout')").toString(), own);
        mine.rollback();
        held.rollback();
        QCOMPARE(row(), iso(m_month) + u' ' + iso(monthEnd(0)) + QStringLiteral(" Lei"));
    }

    void nothingToWriteWritesNothing()
    {
        Transaction held(*m_other);
        setOthersEnd(monthEnd(72));
        writePeriodRow(*m_mine, Params());
        QCOMPARE(m_mine->transactionDepth(), 0);
    }
};

QTEST_GUILESS_MAIN(TstPeriodRow)
#include "tst_periodrow.moc"
