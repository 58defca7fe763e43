// The data module: connection strings, the after-connect handler, document
// numbering under concurrent sessions and role-based column visibility.

#include "core/dmyrk.h"
#include "core/globals.h"
#include "corefixture.h"
#include "support/testdatabase.h"
#include "support/testmain.h"
#include "support/ui_doubles.h"

#include <QSet>
#include <QTest>
#include <memory>
#include <thread>

using namespace yrk;
using namespace yrk::core;
using yrk::test::TestDatabase;

namespace {

// A data module whose company connections point at the test database.
std::unique_ptr<TdmYRK> moduleOn(const TestDatabase& db)
{
    // The module is owned by the returned pointer. Tests that need the global dmYRK call release()
    // on it and leave the deletion to cleanup(), while the concurrent sessions keep the pointer
    // and destroy their module themselves.
    auto dm = std::make_unique<TdmYRK>();
    const db::ConnectionParams p = db.params();
    // The ODBC text is built from host, port and database alone, so conYRK logs in with the user
    // that the text itself carries. The two pg connections take the whole parameter set of the
    // test database instead.
    dm->conYRK->setConnectionString(TdmYRK::odbcConnectionString(p.host, QString::number(p.port), p.database));
    dm->pgConn->setParams(p);
    dm->pgConnGrid->setParams(p);
    return dm;
}

} // namespace

class TestDmYRK : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void odbcConnectionStrings();
    void everyConnectionStartsClosed();
    void afterConnectStopsCollectingTranslations();
    void numberingHandsOutTheSeries();
    void numberingUnderTwoConcurrentSessions();
    void roleColumns();

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<test::InstallDoubles> m_ui;
};

void TestDmYRK::init()
{
    // Tests change globals such as gColecteazaTraduceri and gEmitent, so each one starts from
    // reset values.
    resetGlobals();
    m_ui = std::make_unique<test::InstallDoubles>();
}

void TestDmYRK::cleanup()
{
    // The module goes first, since its connections point at the database behind m_db. The dialog
    // doubles go last and are still installed while the module is torn down.
    delete dmYRK;
    m_db.reset();
    m_ui.reset();
}

void TestDmYRK::odbcConnectionStrings()
{
    const QString expected = QStringLiteral(
        "Provider=MSDASQL.1;Persist Security Info=False;Extended Properties=\"DRIVER=PostgreSQL Unicode;"
        "DATABASE=firma1;SERVER=10.1.2.3;PORT=5433;UID=yrk;password=tavrel;SSLmode=prefer;ReadOnly=0;"
        "Protocol=7.4-1;FakeOidIndex=0;ShowOidColumn=0;RowVersioning=0;ShowSystemTables=0;ConnSettings=;"
        "Fetch=100;Socket=4096;UnknownSizes=1;MaxVarcharSize=255;MaxLongVarcharSize=254;Debug=0;CommLog=0;"
        "Optimizer=1;Ksqo=1;UseDeclareFetch=0;TextAsLongVarchar=1;UnknownsAsLongVarchar=0;BoolsAsChar=0;"
        "Parse=0;CancelAsFreeStmt=0;ExtraSysTablePrefixes=dd_;LFConversion=1;UpdatableCursors=1;"
        "DisallowPremature=0;TrueIsMinus1=0;BI=0;ByteaAsLongVarBinary=0;UseServerSidePrepare=0;"
        "LowerCaseIdentifier=0;XaOpt=1\"");
    // The whole text is compared, so an option that is added, dropped or moved fails here as much
    // as a wrong server or port.
    QCOMPARE(TdmYRK::odbcConnectionString("10.1.2.3", "5433", "firma1"), expected);

    // the connection reads its server, port, database and login from it
    TdmYRK dm;
    // Nothing is opened here: params() shows what the connection took out of the text. The port
    // goes in as the text "5433" and must come out as the number 5433.
    dm.conYrk_mgm->setConnectionString(TdmYRK::odbcConnectionString("10.1.2.3", "5433", "yrk_mgm"));
    const db::ConnectionParams p = dm.conYrk_mgm->params();
    QCOMPARE(p.host, QStringLiteral("10.1.2.3"));
    QCOMPARE(p.port, 5433);
    QCOMPARE(p.database, QStringLiteral("yrk_mgm"));
    QCOMPARE(p.user, QStringLiteral("yrk"));
    QCOMPARE(p.password, QStringLiteral("tavrel"));
}

void TestDmYRK::everyConnectionStartsClosed()
{
    TdmYRK dm;
    QStringList names;
    // The names are gathered while walking the list, so the comparison below fixes both which
    // connections are in it and the order in which they are closed.
    for (db::Connection* c : dm.connectionsInCloseOrder()) {
        QVERIFY(!c->isOpen());
        names << c->objectName();
    }
    QCOMPARE(names, (QStringList{"conYRK", "conYrk_mgm", "pgConn", "pgConnGrid", "pgConnMgm", "pgConnMgmGrid",
                                 "pgConYrkGen"}));
    // This connection is not part of the close-order list, so the loop above does not reach it.
    QVERIFY(!dm.pgConYrkGenCopie->isOpen());
}

void TestDmYRK::afterConnectStopsCollectingTranslations()
{
    m_db = std::make_unique<TestDatabase>();
    // The global takes over ownership here, and cleanup() deletes the module.
    dmYRK = moduleOn(*m_db).release();

    // Set just before the open, so that a false afterwards comes from connecting and not from an
    // earlier value.
    gColecteazaTraduceri = true;
    dmYRK->dsEu->open(); // the first dataset opened connects conYRK
    QVERIFY(dmYRK->conYRK->isOpen());
    QCOMPARE(gColecteazaTraduceri, false);

    // Closing the dataset alone would leave conYRK connected, and the next open would not connect
    // again. Both are closed so that the handler has a second connect to react to.
    dmYRK->dsEu->close();
    dmYRK->conYRK->close();
    gColecteazaTraduceri = true;
    dmYRK->dsEu->open();
    QCOMPARE(gColecteazaTraduceri, false);

    // other connections leave it alone
    gColecteazaTraduceri = true;
    dmYRK->pgConn->open();
    QCOMPARE(gColecteazaTraduceri, true);
}

void TestDmYRK::numberingHandsOutTheSeries()
{
    m_db = std::make_unique<TestDatabase>();
    dmYRK = moduleOn(*m_db).release();

    const QDate date(2025, 3, 5);
    const QString first = dmYRK->nextDocumentNumber("NIR", "YRK", "M01", date);
    const QString second = dmYRK->nextDocumentNumber("NIR", "YRK", "M01", date);
    QVERIFY(!first.isEmpty());
    // Numbers come back as text. toLongLong gives 0 for text that is not a plain number, so two
    // unreadable results would compare 0 with 1 and fail.
    QCOMPARE(second.toLongLong(), first.toLongLong() + 1);
    QVERIFY(!dmYRK->dso_gen_calc_nr_doc->isOpen());

    // a series with its own text in front, long numbers are never cut
    test::execSql(*m_db, "insert into serie_doc (tip_doc, emitent, magazie, ser_doc, nr_doc_ultim) "
                         "values ('Cmd_F', 'YRK', '', 'CMDF', 9999999998)");
    // The row holds 9999999998 as the last number used, so the first call gives the ten digits
    // 9999999999 and the next one grows to eleven digits. The row has an empty magazie, yet it
    // must serve calls that pass M01.
    QCOMPARE(dmYRK->nextDocumentNumber("Cmd_F", "YRK", "M01", date), QStringLiteral("CMDF9999999999"));
    QCOMPARE(dmYRK->nextDocumentNumber("Cmd_F", "YRK", "M01", date), QStringLiteral("CMDF10000000000"));

    // a refusal of the server reaches the caller
    QVERIFY_THROWS_EXCEPTION(db::DbError, dmYRK->nextDocumentNumber(QString(), "YRK", "M01", date));
}

void TestDmYRK::numberingUnderTwoConcurrentSessions()
{
    m_db = std::make_unique<TestDatabase>();
    // Two sessions of 60 calls must yield 120 different numbers.
    constexpr int perSession = 60;
    // Each thread writes only to the slot of its own index, and the main thread reads the slots
    // after both joins, so no lock is needed.
    QStringList numbers[2];
    QString failures[2];

    // Each session has its own data module, as two running programs would.
    auto session = [&](int i) {
        // An exception that leaves a thread function ends the whole program. The error is
        // therefore kept as text and reported by the main thread.
        try {
            auto dm = moduleOn(*m_db);
            for (int n = 0; n < perSession; ++n)
                numbers[i] << dm->nextDocumentNumber("FactFI", "YRK", "M01", QDate(2025, 3, 5));
        } catch (const db::DbError& e) {
            failures[i] = e.message();
        }
    };
    std::thread a(session, 0);
    std::thread b(session, 1);
    a.join();
    b.join();
    // Checked before the numbers are counted, so a database error shows its own message and does
    // not look like missing numbers.
    QVERIFY2(failures[0].isEmpty() && failures[1].isEmpty(), qPrintable(failures[0] + failures[1]));

    // A set keeps equal numbers once, so one number handed out to both sessions would leave 119
    // instead of 120.
    QSet<QString> all;
    for (const QStringList& list : numbers)
        for (const QString& nr : list)
            all.insert(nr);
    QCOMPARE(all.size(), 2 * perSession);
}

void TestDmYRK::roleColumns()
{
    m_db = std::make_unique<TestDatabase>();
    dmYRK = moduleOn(*m_db).release();
    gEmitent = QStringLiteral("YRK"); // role ADMIN
    // Three of the six rows fit role ADMIN, this form and doc_poz. The others differ in table,
    // form or role, and the OPERATOR row contradicts the ADMIN row for cantitate, so a missing
    // role filter can show up in the result.
    test::execSql(*m_db, R"(
insert into rol_forma_tabela_col (rol_win, forma_win, tabela, coloana, vizibil) values
 ('ADMIN', 'frmFurnizorFactFI', 'doc_poz', 'cantitate', false),
 ('ADMIN', 'frmFurnizorFactFI', 'doc_poz', 'coloana_lipsa', false),
 ('ADMIN', 'frmFurnizorFactFI', 'doc_poz', 'pret', true),
 ('ADMIN', 'frmFurnizorFactFI', 'doc', 'partener', false),
 ('ADMIN', 'frmAVZ_F', 'doc_poz', 'pret', false),
 ('OPERATOR', 'frmFurnizorFactFI', 'doc_poz', 'cantitate', true);
)");
    // The start values are the opposite of what the rows ask for cantitate and pret, so both must
    // change. No row names valoare, so it must stay as it is.
    QMap<QString, bool> grid{{"cantitate", true}, {"pret", false}, {"valoare", true}};
    auto setVisible = [&grid](const QString& column, bool visible) {
        // Without this check, operator[] would add the unknown column to the map. The false result
        // tells the caller that the grid lacks the column, which leads to the message expected
        // below.
        if (!grid.contains(column))
            return false;
        grid[column] = visible;
        return true;
    };

    dmYRK->applyRoleColumns("frmFurnizorFactFI", "doc_poz", setVisible);
    QCOMPARE(grid, (QMap<QString, bool>{{"cantitate", false}, {"pret", true}, {"valoare", true}}));
    QCOMPARE(m_ui->dialogs().messages(), QStringList{"Coloana cu numele coloana_lipsa nu exista in grid"});

    // applied again with the rows of another form (the dataset is refreshed)
    m_ui->dialogs().clear();
    // Only the pret row belongs to this form, and it turns the column from true back to false.
    // Rows left over from the first form would report coloana_lipsa again, so the empty message
    // list shows that they are gone.
    dmYRK->applyRoleColumns("frmAVZ_F", "doc_poz", setVisible);
    QCOMPARE(grid.value("pret"), false);
    QVERIFY(m_ui->dialogs().messages().isEmpty());
}

YRK_TEST_MAIN(TestDmYRK)
#include "tst_dmyrk.moc"
