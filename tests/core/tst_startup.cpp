// Start-up: command line, report host, single instance, connections, the
// own-company and issuer globals, login and logout rows, and the failures
// that must end the program with a clear message.

#include "core/dmyrk.h"
#include "core/frmmenufurnizor.h"
#include "core/globals.h"
#include "core/lockdates.h"
#include "core/startup.h"
#include "core/traducere.h"
#include "corefixture.h"
#include "platform/db/connection.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "support/testdatabase.h"
#include "support/testmain.h"
#include "support/ui_doubles.h"

#include <QApplication>
#include <QBuffer>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QLockFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace yrk;
using namespace yrk::core;
using yrk::test::TestDatabase;

// Takes the program from its command line to a visible menu and back to a closed one, and checks
// the globals, the login rows, the messages and the exit codes on the way. Tests that need a
// company database create m_db, adjust its data and then call test::startCore(), since the start
// reads that data as it goes. Messages land in m_ui, and the codes that would end the process land
// in m_exitCodes. The command line, report host and lock path tests call plain functions and need
// no database. cleanup() shuts the core down before the database object is released.
class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void commandLineCount_data();
    void commandLineCount();
    void reportHost_data();
    void reportHost();
    void lockFileIsPerUserRuntimeFolder();

    void startupConnectsAndLoadsGlobals();
    void emitentSettings_data();
    void emitentSettings();
    void budgetAccountingIsExactText_data();
    void budgetAccountingIsExactText();
    void issuerWithoutRow();
    void issuerWithoutLanguage();
    void issuerInEnglish();
    void companyIcon_data();
    void companyIcon();

    void loginRowsAtStartAndClose();
    void closeRefusedWhileAnotherWindowEdits();
    void closeKeptOpenWhenLogoutFails();
    void handlerErrorInAModalWindowIsReported();

    void secondInstanceRefused();
    void unreachableServer_data();
    void unreachableServer();
    void emptyConfigYrk();
    void configYrkUnreadable();
    void generalDatabaseUnreachable();
    void otherDatabaseVersion_data();
    void otherDatabaseVersion();

private:
    // Left empty by init(): a test creates it when it needs one, and unreachableServer() works
    // without it.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<test::InstallDoubles> m_ui;
    std::unique_ptr<QTemporaryDir> m_dir;
    // The codes passed to TfrmMenuFurnizor::terminate in the current test; an empty list after a
    // close means the close was refused.
    QList<int> m_exitCodes;
};

// Runs before each data row as well, so the exit codes are cleared here. The hook replaces the
// real end of the process, which would take the whole test run with it. It captures this, so
// cleanup() has to remove it.
void TestStartup::init()
{
    resetGlobals();
    m_ui = std::make_unique<test::InstallDoubles>();
    m_dir = std::make_unique<QTemporaryDir>();
    m_exitCodes.clear();
    TfrmMenuFurnizor::terminate = [this](int code) { m_exitCodes << code; };
}

// shutdownCore() goes first, while the database, the doubles and the lock folder it may still
// touch exist. The terminate hook stays in place until the shutdown is over.
void TestStartup::cleanup()
{
    shutdownCore();
    TfrmMenuFurnizor::terminate = nullptr;
    m_db.reset();
    m_ui.reset();
    m_dir.reset();
}

// ------------------------------------------------------------------ command line

void TestStartup::commandLineCount_data()
{
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<QStringList>("expected");
    const QStringList defaults{"192.168.1.10", "yrk1", "YRK", "kqz", "5432"};
    QTest::newRow("none") << QStringList{} << defaults;
    // Parameters count only when there are exactly five. With four, "srv" and the others are all
    // ignored, so a forgotten value cannot pair the given server with a default database.
    QTest::newRow("four: all defaults, no mix") << QStringList{"srv", "db", "EM", "pw"} << defaults;
    QTest::newRow("five: taken in order")
        << QStringList{"srv", "db", "EM", "pw", "6000"} << QStringList{"srv", "db", "EM", "pw", "6000"};
    QTest::newRow("six: all defaults, no mix") << QStringList{"srv", "db", "EM", "pw", "6000", "extra"} << defaults;
}

void TestStartup::commandLineCount()
{
    QFETCH(QStringList, params);
    QFETCH(QStringList, expected);
    const CommandLine cl = parseCommandLine(params);
    // The extra parentheses keep the commas inside the braces from being read as separate
    // arguments of the macro.
    QCOMPARE((QStringList{cl.server, cl.bazaDate, cl.emitent, cl.parola, cl.port}), expected);
}

void TestStartup::reportHost_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("expected");
    QTest::newRow("10.x is inside") << "10.0.0.5"
                                    << "intern";
    QTest::newRow("100.x is outside") << "100.1.1.1"
                                      << "extern";
    // The inside range of 172 runs from 16 to 31. The rows take both ends, 16 and 31, the values
    // next to them, 15 and 32, and 20 from the middle.
    QTest::newRow("172.15.x is outside") << "172.15.0.1"
                                         << "extern";
    QTest::newRow("172.16.x is inside") << "172.16.0.1"
                                        << "intern";
    QTest::newRow("172.20.x is inside") << "172.20.3.4"
                                        << "intern";
    QTest::newRow("172.31.x is inside") << "172.31.255.1"
                                        << "intern";
    QTest::newRow("172.32.x is outside") << "172.32.0.1"
                                         << "extern";
    // The second number has to be read whole: 172.1 is the beginning of 172.16 as text, yet it is
    // outside.
    QTest::newRow("172.1.x is outside") << "172.1.0.1"
                                        << "extern";
    QTest::newRow("192.168.x is inside") << "192.168.1.10"
                                         << "intern";
    QTest::newRow("192.169.x is outside") << "192.169.0.1"
                                          << "extern";
    QTest::newRow("loopback is outside") << "127.0.0.1"
                                         << "extern";
    QTest::newRow("host name is outside") << "srv.firma.ro"
                                          << "extern";
    // The server is judged by its text and not resolved, so a name that starts with "10." is taken
    // as inside, while srv.firma.ro is not.
    QTest::newRow("host name beginning like a private address") << "10.firma.ro"
                                                                << "intern";
}

void TestStartup::reportHost()
{
    QFETCH(QString, server);
    QFETCH(QString, expected);
    QCOMPARE(reportHostFor(server, QStringLiteral("intern"), QStringLiteral("extern")), expected);
}

void TestStartup::lockFileIsPerUserRuntimeFolder()
{
    // Without an argument the lock goes to the runtime folder of the current user, so two users on
    // one machine do not block each other. With an argument it goes to that folder, which is how
    // the tests keep clear of a running program.
    QCOMPARE(singleInstanceLockPath(),
             QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)).filePath("Furnizor.lock"));
    QCOMPARE(singleInstanceLockPath("/x/y"), QStringLiteral("/x/y/Furnizor.lock"));
}

// ------------------------------------------------------------------ start-up against the demo database

void TestStartup::startupConnectsAndLoadsGlobals()
{
    m_db = std::make_unique<TestDatabase>();
    test::pointGeneralDatabaseAtTestServer(*m_db);
    test::execSql(*m_db, QString::fromLatin1(test::kBlocareDemo));
    const db::ConnectionParams server = m_db->params();

    // The counters belong to the whole process and already hold the set-up statements above, so
    // the start is measured as a difference.
    const db::Traffic before = db::Connection::traffic();
    QStringList statements;
    // Collects each statement with the number of trips made so far, to be printed if the limit on
    // waits below is passed. The lambda holds references to local variables, so the listener is
    // removed as soon as the start is over.
    db::Connection::setStatementListener([&](const QByteArray& sql) {
        statements << QStringLiteral("%1: %2")
                          .arg((db::Connection::traffic() - before).roundTrips)
                          .arg(QString::fromUtf8(sql).simplified().left(100));
    });
    QCOMPARE(test::startCore(*m_db, "YRK", *m_dir), kExitOk);
    db::Connection::setStatementListener(nullptr);
    const db::Traffic startup = db::Connection::traffic() - before;
    QVERIFY2(m_ui->dialogs().messages().isEmpty(), qPrintable(m_ui->dialogs().messages().join('\n')));
    // to the menu: the two sessions it reads the company database through,
    // logged in side by side, and the statements that do not hang on one
    // another's answers sent together; the general database's login goes on
    // while they are read. A login waits on the server as several trips do.
    qInfo("start-up: %lld sessions in %lld login rounds (%lld of their waits shared with trips), %lld trips: %lld "
          "waits",
          startup.sessions, startup.loginRounds, startup.loginWaitsShared, startup.roundTrips, startup.waits());
    // The three sessions are pgConn, conYRK and pgConYrkGen, which are checked as open further
    // down. The first two log in together and the third on its own, which makes two rounds.
    QCOMPARE(startup.sessions, 3);
    QCOMPARE(startup.loginRounds, 2);
    // This is an upper limit, not an exact count: a new statement in the start that waits on its
    // own answer uses up part of it.
    QVERIFY2(startup.waits() <= 12, qPrintable(statements.join(u'\n')));

    QCOMPARE(gServer, server.host);
    QCOMPARE(gBazaDate, m_db->name());
    QCOMPARE(gEmitent, QStringLiteral("YRK"));
    QCOMPARE(gParola, QStringLiteral("kqz"));
    QCOMPARE(gPort, QString::number(server.port));

    // connections
    QVERIFY(dmYRK->pgConn->isOpen());
    // the grid's session opens when a screen first reads through it
    QVERIFY(!dmYRK->pgConnGrid->isOpen());
    QVERIFY(dmYRK->conYRK->isOpen()); // the menu read its tree through it
    QVERIFY(!dmYRK->pgConnMgm->isOpen());
    // The connection is set up with the company server's host and port and another database name,
    // but not opened by the start.
    QCOMPARE(dmYRK->pgConnMgm->params().host, server.host);
    QCOMPARE(dmYRK->pgConnMgm->params().port, server.port);
    QCOMPARE(dmYRK->pgConnMgm->params().database, QStringLiteral("yrk_mgm"));
    QCOMPARE(dmYRK->pgConYrkGen->params().host, server.host);
    QCOMPARE(dmYRK->pgConYrkGen->params().port, server.port);
    QCOMPARE(dmYRK->pgConYrkGen->params().database, QStringLiteral("yrk_gen"));
    QVERIFY(dmYRK->pgConYrkGen->isOpen());
    // Open and no longer opening: the login begun in the background was completed by the time the
    // menu was shown.
    QVERIFY(!dmYRK->pgConYrkGen->isOpening());
    QCOMPARE(dmYRK->conYRK->connectionString(),
             TdmYRK::odbcConnectionString(server.host, QString::number(server.port), m_db->name()));
    QCOMPARE(dmYRK->conYrk_mgm->params().database, QStringLiteral("yrk_mgm"));
    QVERIFY(!dmYRK->conYrk_mgm->isOpen());

    // own company and issuer of the demo data
    QCOMPARE(gDataVersiune, QDate(2003, 11, 17));
    QCOMPARE(gContabilitateBugetara, false);
    QCOMPARE(gNevoiFirma, false);
    QCOMPARE(gServerRapoarte, QStringLiteral("127.0.0.1:8081")); // the loopback counts as outside: jas_ip_ext
    QCOMPARE(gProtocolRapoarte, QStringLiteral("http"));
    QCOMPARE(gMagazieSursaDefault, QStringLiteral("M01"));
    QCOMPARE(gLimbaEmitent, QStringLiteral("EN"));
    QCOMPARE(gAdaugarePartener, true);
    QCOMPARE(gAdaugareArticol, true);
    QCOMPARE(gAccesPoliticaPret, true);
    QCOMPARE(gSchimbarePunctLucru, true);
    QCOMPARE(gPunctLucru, QStringLiteral("Sediu Bucuresti"));
    QCOMPARE(gTraducereArticol, false);
    // This value comes from the demo issuer; an issuer with null there, or without a row, gets 10.
    QCOMPARE(gNrZilePrezentareDoc, 30);
    QCOMPARE(gCasa, QStringLiteral("Casa Lei"));
    QCOMPARE(gNumeAplicatie, QStringLiteral("Furnizor"));
    // the demo issuer works in the program's own language
    QCOMPARE(gLimba, QString());

    // what the menu read when it was shown
    QVERIFY(frmMenuFurnizor && frmMenuFurnizor->isVisible());
    QCOMPARE(gAplicatie, QStringLiteral("Furnizori"));
    QCOMPARE(gDataBlocare, QDate(2024, 12, 31));
    QCOMPARE(gDataCoContabilitate, QDate(2025, 1, 1));
    QCOMPARE(gDataCoPostcalcul, QDate(2024, 12, 1));
    QCOMPARE(gNumeExeETransport, QStringLiteral("eTransport.exe"));
    // The address is read from the general database, so it stays empty when that database cannot
    // be reached, as generalDatabaseUnreachable() shows.
    QCOMPARE(gUrlServiciuWebAnaf, QStringLiteral("https://webservicesp.anaf.ro/PlatitorTvaRest/api/v8/ws/tva"));
    QVERIFY(dmYRK->dsEu->isOpen());
    QVERIFY(dmYRK->dsEmitentLang->isOpen());
    QVERIFY(dmYRK->dsAplicatie->isOpen());
    QVERIFY(!dmYRK->dsEmitent->isOpen());

    // what was read ahead answered the start only: the clerk's next reads
    // go to the server
    const db::Traffic shown = db::Connection::traffic();
    readLockDates();
    // A count of 0 would mean that the read-ahead answer was used again and the clerk could see
    // old lock dates.
    QCOMPARE((db::Connection::traffic() - shown).roundTrips, 1);
}

void TestStartup::emitentSettings_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("expected");
    // The text goes straight into the update statement, so "null" becomes an SQL null. The default
    // of 10 stands in for null alone: a stored 0 is a real setting and must not be replaced.
    QTest::newRow("null gives 10") << "null" << 10;
    QTest::newRow("zero stays zero") << "0" << 0;
    QTest::newRow("a number is taken") << "7" << 7;
}

void TestStartup::emitentSettings()
{
    QFETCH(QString, value);
    QFETCH(int, expected);
    m_db = std::make_unique<TestDatabase>();
    test::pointGeneralDatabaseAtTestServer(*m_db);
    test::execSql(*m_db,
                  QStringLiteral("update emitent set nr_zile_prezentare_doc = %1 where emitent = 'YRK'").arg(value));

    QCOMPARE(test::startCore(*m_db, "YRK", *m_dir), kExitOk);
    QCOMPARE(gNrZilePrezentareDoc, expected);
}

void TestStartup::budgetAccountingIsExactText_data()
{
    QTest::addColumn<QString>("tipContabilitate");
    QTest::addColumn<bool>("expected");
    QTest::newRow("BUGETARA") << "BUGETARA" << true;
    QTest::newRow("lower case") << "bugetara" << false;
    QTest::newRow("mixed case") << "Bugetara" << false;
    // Nothing is trimmed or folded before the comparison, so even one blank at the end turns
    // budget accounting off.
    QTest::newRow("trailing blank") << "BUGETARA " << false;
    QTest::newRow("commercial") << "COMERCIALA" << false;
}

void TestStartup::budgetAccountingIsExactText()
{
    QFETCH(QString, tipContabilitate);
    QFETCH(bool, expected);
    m_db = std::make_unique<TestDatabase>();
    test::pointGeneralDatabaseAtTestServer(*m_db);
    // The value is bound as a parameter, so the trailing blank reaches the column as it is written
    // in the row.
    m_db->connect()->exec(QStringLiteral("update eu set tip_contabilitate = :t"),
                          db::Params().set(QStringLiteral("t"), tipContabilitate));

    QCOMPARE(test::startCore(*m_db, "YRK", *m_dir), kExitOk);
    QCOMPARE(gContabilitateBugetara, expected);
}

void TestStartup::issuerWithoutRow()
{
    m_db = std::make_unique<TestDatabase>();
    test::pointGeneralDatabaseAtTestServer(*m_db);

    // The issuer "NIMENI" has no row in the demo data. The start still succeeds: rights fall back
    // to false, texts to empty and the number of days to 10, the same as for a null.
    QCOMPARE(test::startCore(*m_db, "NIMENI", *m_dir), kExitOk);
    // no grant: the menu says so and start-up goes on
    QCOMPARE(m_ui->dialogs().messages(),
             QStringList{"Nu aveti acordate drepturi detaliate pentru modulul Furnizori !"});
    QCOMPARE(gAdaugarePartener, false);
    QCOMPARE(gAdaugareArticol, false);
    QCOMPARE(gAccesPoliticaPret, false);
    QCOMPARE(gSchimbarePunctLucru, false);
    QCOMPARE(gPunctLucru, QString());
    QCOMPARE(gMagazieSursaDefault, QString());
    QCOMPARE(gCasa, QString());
    QCOMPARE(gLimbaEmitent, QString());
    QCOMPARE(gNrZilePrezentareDoc, 10);
    QCOMPARE(gTraducereArticol, false);
    QCOMPARE(gLimba, QString());
    QVERIFY(frmMenuFurnizor->isVisible());
}

void TestStartup::issuerWithoutLanguage()
{
    m_db = std::make_unique<TestDatabase>();
    test::pointGeneralDatabaseAtTestServer(*m_db);

    QCOMPARE(test::startCore(*m_db, "OPERATOR2", *m_dir), kExitOk);
    QCOMPARE(gTraducereArticol, false);
    QCOMPARE(gLimba, QString());
    QCOMPARE(gNrZilePrezentareDoc, 10);
    // These two names show that the issuer's row was found, so the empty language above comes from
    // the row and not from a missing issuer.
    QCOMPARE(gCasa, QStringLiteral("Casa Ploiesti"));
    QCOMPARE(gPunctLucru, QStringLiteral("Punct Lucru Ploiesti"));
    QCOMPARE(gAdaugarePartener, false);
}

// The second demo issuer shows the captions in English.
void TestStartup::issuerInEnglish()
{
    m_db = std::make_unique<TestDatabase>();
    test::pointGeneralDatabaseAtTestServer(*m_db);

    QCOMPARE(test::startCore(*m_db, "YRK_EN", *m_dir), kExitOk);
    // gLimbaEmitent is "EN" for the issuer YRK too, where gLimba stays empty. Here
    // gTraducereArticol is true as well, and the captions change language.
    QCOMPARE(gLimba, QStringLiteral("EN"));
    QCOMPARE(gLimbaEmitent, QStringLiteral("EN"));
    QCOMPARE(gTraducereArticol, true);
    QCOMPARE(gSchimbarePunctLucru, true);
    QVERIFY(m_ui->dialogs().messages().isEmpty());
    QWidget w;
    auto* b = new QPushButton(QStringLiteral("Salvare"), &w);
    // The call is made directly because the widget is never shown. It goes through the children of
    // the window and replaces the captions it knows, here "Salvare" by "Save".
    traducereLaActivare(&w);
    QCOMPARE(b->text(), QStringLiteral("Save"));
}

void TestStartup::companyIcon_data()
{
    QTest::addColumn<bool>("present");
    QTest::newRow("icon named after the fiscal code") << true;
    QTest::newRow("no icon file: the default stays, nothing is said") << false;
}

void TestStartup::companyIcon()
{
    QFETCH(bool, present);
    // The window icon belongs to the whole application and outlives a data row, so it is cleared
    // first; otherwise the row without a file could find the icon of the row before.
    QApplication::setWindowIcon(QIcon());
    m_db = std::make_unique<TestDatabase>();
    test::pointGeneralDatabaseAtTestServer(*m_db);
    if (present) {
        QImage img(16, 16, QImage::Format_ARGB32);
        img.fill(Qt::red);
        // The format is given as PNG despite the .ico name, so the test does not depend on Qt
        // being able to write icon files. The file must be there before the start, which looks for
        // it once.
        QVERIFY(img.save(m_dir->filePath("12345674.ico"), "PNG"));
    }

    QCOMPARE(test::startCore(*m_db, "YRK", *m_dir), kExitOk);
    QCOMPARE(!QApplication::windowIcon().isNull(), present);
    QVERIFY(m_ui->dialogs().messages().isEmpty());
}

// ------------------------------------------------------------------ login and logout

void TestStartup::loginRowsAtStartAndClose()
{
    m_db = std::make_unique<TestDatabase>();
    test::pointGeneralDatabaseAtTestServer(*m_db);
    // concat_ws leaves nulls out together with their separator, so the two columns that may be
    // null are turned into "-" to keep every row at five fields. Ordering by the id gives the
    // order in which the rows were written.
    const QString rows = QStringLiteral(
        "select concat_ws('|', utiliz, aplic, actiune, coalesce(utiliz_editat, '-'), coalesce(descriere_actiune, '-'))"
        " from super_login_log_apl order by id_super_login_log_apl");
    QVERIFY(test::queryColumn(*m_db, rows).isEmpty());

    QCOMPARE(test::startCore(*m_db, "YRK", *m_dir), kExitOk);
    // the insert first, then the server function
    QCOMPARE(test::queryColumn(*m_db, rows),
             (QStringList{"YRK|Furnizor|in|-|-", "YRK|Furnizor|in|-|o_super_login_log_apl"}));

    // The order can be seen only through the closed signals, so the listeners are attached before
    // the menu is closed.
    QStringList closedOrder;
    for (db::Connection* c : dmYRK->connectionsInCloseOrder())
        connect(c, &db::Connection::closed, this, [&closedOrder, c] { closedOrder << c->objectName(); });

    QVERIFY(frmMenuFurnizor->close());
    // at close the server function first, then the insert
    QCOMPARE(test::queryColumn(*m_db, rows),
             (QStringList{"YRK|Furnizor|in|-|-", "YRK|Furnizor|in|-|o_super_login_log_apl",
                          "YRK|Furnizor|out|-|o_super_login_log_apl", "YRK|Furnizor|out|-|-"}));
    // Three names, although the list holds more connections: those that were not opened in this
    // run have nothing to close and send no signal.
    QCOMPARE(closedOrder, (QStringList{"conYRK", "pgConn", "pgConYrkGen"}));
    for (db::Connection* c : dmYRK->connectionsInCloseOrder())
        QVERIFY2(!c->isOpen(), qPrintable(c->objectName()));
    QCOMPARE(m_exitCodes, QList<int>{0});
}

namespace {

// A screen holding a record it has not posted yet.
class EditingScreen : public ui::Form {
public:
    // The screen reads through a session of its own, not through dmYRK, so the menu can learn of
    // the unposted record only by looking at the other windows.
    explicit EditingScreen(const TestDatabase& db)
    {
        // connect() returns an owning pointer; release() gives that ownership up and setParent()
        // hands it to the form, which deletes the connection with itself. Between the two calls
        // nobody owns it.
        conn = db.connect().release();
        conn->setParent(this);
        ds = new db::Dataset(conn, this);
        ds->setSql(QStringLiteral("select * from den"));
        ds->setUpdateTable(QStringLiteral("den"), {QStringLiteral("den")});
        ds->open();
    }
    db::Connection* conn;
    db::Dataset* ds;
};

} // namespace

void TestStartup::closeRefusedWhileAnotherWindowEdits()
{
    m_db = std::make_unique<TestDatabase>();
    test::pointGeneralDatabaseAtTestServer(*m_db);
    QCOMPARE(test::startCore(*m_db, "YRK", *m_dir), kExitOk);

    auto screen = std::make_unique<EditingScreen>(*m_db);
    screen->show();
    // insert() followed by setValue() without a post leaves the dataset in the state the menu has
    // to respect.
    screen->ds->insert();
    screen->ds->setValue(QStringLiteral("den"), QStringLiteral("scris dar nesalvat"));

    // The check for open edits comes before any step of the logout: no exit code, pgConn still
    // open and no "out" row. A refused close must leave the clerk's session as it was.
    QVERIFY(!frmMenuFurnizor->close());
    QCOMPARE(m_ui->dialogs().messages(), QStringList{"Apasati Commit sau RollBack.."});
    QVERIFY(m_exitCodes.isEmpty());
    QVERIFY(dmYRK->pgConn->isOpen());
    QCOMPARE(test::queryColumn(*m_db, "select count(*) from super_login_log_apl where actiune = 'out'"),
             QStringList{"0"});

    // a probe speaks for data kept outside any dataset
    screen->ds->cancel();
    bool probeEditing = true;
    // With the dataset cancelled, the probe is the one remaining reason to refuse. It is asked
    // anew at each close: while probeEditing is true the menu stays, and once the variable is
    // false the next close goes through.
    const int probe = registerPendingEditProbe([&probeEditing] { return probeEditing; });
    QVERIFY(!frmMenuFurnizor->close());
    probeEditing = false;

    QVERIFY(frmMenuFurnizor->close());
    // The probe refers to a local variable, so it has to be taken off the list before the function
    // ends.
    unregisterPendingEditProbe(probe);
    QCOMPARE(m_exitCodes, QList<int>{0});
    // Two rows for the one successful close, one from the server function and one from the insert;
    // the two refused attempts added none.
    QCOMPARE(test::queryColumn(*m_db, "select count(*) from super_login_log_apl where actiune = 'out'"),
             QStringList{"2"});
}

void TestStartup::closeKeptOpenWhenLogoutFails()
{
    m_db = std::make_unique<TestDatabase>();
    test::pointGeneralDatabaseAtTestServer(*m_db);
    QCOMPARE(test::startCore(*m_db, "YRK", *m_dir), kExitOk);
    // Dropped after the start, because the start calls the same function for its own login row and
    // would fail first.
    test::execSql(*m_db, "drop function o_super_login_log_apl(text, text, text)");

    // The function is the first step of the logout, so its failure comes before the connections
    // are closed. The error is shown once and the menu stays visible with its session open, so the
    // clerk can go on working or try again.
    QVERIFY(!frmMenuFurnizor->close());
    QCOMPARE(m_ui->dialogs().calls().size(), 1);
    QCOMPARE(m_ui->dialogs().calls().first().kind, QStringLiteral("error"));
    // the server's own words are not shown: the missing function reads as a
    // request the database does not know
    QCOMPARE(m_ui->dialogs().lastMessage(),
             QStringLiteral("Baza de date nu cunoaste o functie sau o comparatie ceruta de program; nu s-a facut "
                            "nimic. Anuntati administratorul."));
    QVERIFY(m_exitCodes.isEmpty());
    QVERIFY(dmYRK->pgConn->isOpen());
    QVERIFY(frmMenuFurnizor->isVisible());
}

// What an event handler throws (here the server refusing a search, as when
// the database is stopped) is reported and the modal window it came from
// stays open and working: the exception never leaves the event dispatch.
void TestStartup::handlerErrorInAModalWindowIsReported()
{
    // The catching of handler errors is done by ui::Application. Under a plain QApplication the
    // exception would leave the event loop, so the test first makes sure which one is running.
    QVERIFY(dynamic_cast<ui::Application*>(QCoreApplication::instance()));
    m_db = std::make_unique<TestDatabase>();
    test::pointGeneralDatabaseAtTestServer(*m_db);
    QCOMPARE(test::startCore(*m_db, "YRK", *m_dir), kExitOk);
    m_ui->dialogs().clear();

    ui::Form picker;
    auto* search = new QLineEdit(&picker);
    int searches = 0;
    // The count goes up before the statement that fails, so it shows how often the handler was
    // entered even though it throws at each call.
    QObject::connect(search, &QLineEdit::returnPressed, &picker, [&] {
        ++searches;
        dmYRK->pgConn->exec("select * from nu_exista where den = :den", db::Params().set("den", search->text()));
    });
    bool usable = false;
    // showModal() blocks until the window is closed, so the key presses are queued beforehand and
    // run inside its event loop. The second Return shows that the window still reacts after the
    // first exception.
    QTimer::singleShot(0, &picker, [&] {
        QTest::keyClicks(search, "abc");
        QTest::keyClick(search, Qt::Key_Return);
        QTest::keyClick(search, Qt::Key_Return);
        // The result is kept in a variable and checked later, because a QVERIFY in here would
        // return from the lambda alone, before the line that closes the window, and showModal()
        // would not come back.
        usable = picker.isVisible() && picker.isModal() && search->text() == "abc";
        picker.setModalResult(ui::ModalResult::Ok);
    });
    QCOMPARE(picker.showModal(), ui::ModalResult::Ok);
    QVERIFY(usable);
    QCOMPARE(searches, 2);
    const QString message = QStringLiteral("Programul cere o tabela sau o coloana care nu exista in aceasta baza de "
                                           "date; nu s-a facut nimic. Anuntati administratorul.");
    // One message for each failed search: the second error is neither swallowed nor merged with
    // the first.
    QCOMPARE(m_ui->dialogs().messages(), (QStringList{message, message}));
    for (const auto& call : m_ui->dialogs().calls())
        QCOMPARE(call.kind, QStringLiteral("error"));
}

// ------------------------------------------------------------------ failures

void TestStartup::secondInstanceRefused()
{
    m_db = std::make_unique<TestDatabase>();
    test::pointGeneralDatabaseAtTestServer(*m_db);
    // Plays the other instance by holding the lock in the folder that startCore() is given. Two
    // QLockFile objects exclude each other within one process too, and tryLock(0) does not wait.
    QLockFile other(singleInstanceLockPath(m_dir->path()));
    QVERIFY(other.tryLock(0));

    // A second instance is not an error, so the exit code is the same as after a normal start.
    // What tells them apart is that neither the menu nor dmYRK was created and no login row was
    // written.
    QCOMPARE(test::startCore(*m_db, "YRK", *m_dir), kExitOk);
    QCOMPARE(m_ui->dialogs().messages(), QStringList{"Aplicatia Furnizori ruleaza deja!"});
    QVERIFY(!frmMenuFurnizor);
    QVERIFY(!dmYRK);
    QCOMPARE(test::queryColumn(*m_db, "select count(*) from super_login_log_apl"), QStringList{"0"});

    // once the other instance has gone, the program starts
    other.unlock();
    m_ui->dialogs().clear();
    QCOMPARE(test::startCore(*m_db, "YRK", *m_dir), kExitOk);
    QVERIFY(frmMenuFurnizor);
}

void TestStartup::unreachableServer_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("expectedStart");
    // The data function runs before init(), when there is no m_db, so the server's address comes
    // from the static parameters.
    const db::ConnectionParams server = TestDatabase::adminParams();
    QTest::newRow("nothing listens on the port")
        << server.host << "yrk1"
        << "1"
        << QStringLiteral("Nu se poate realiza conexiunea la serverul %1, portul 1, baza de date yrk1")
               .arg(server.host);
    QTest::newRow("missing database")
        << server.host << "nu_exista_baza" << QString::number(server.port)
        << QStringLiteral("Nu se poate realiza conexiunea la serverul %1, portul %2, baza de date nu_exista_baza")
               .arg(server.host)
               .arg(server.port);
    // The port is checked as text before any connection is tried, and the message quotes what was
    // typed so that the clerk can find the mistake.
    QTest::newRow("port is not a number")
        << server.host << "yrk1"
        << "54x29"
        << QStringLiteral("Portul \"54x29\" nu este un numar valid: nu se poate realiza conexiunea la serverul %1, "
                          "portul 54x29, baza de date yrk1.")
               .arg(server.host);
}

void TestStartup::unreachableServer()
{
    QFETCH(QString, host);
    QFETCH(QString, database);
    QFETCH(QString, port);
    QFETCH(QString, expectedStart);
    StartupOptions options;
    // Without this, a start that succeeds would stay in the event loop and the test would hang
    // instead of failing.
    options.enterEventLoop = false;
    options.lockDirectory = m_dir->path();

    // runStartup() is called directly, with the parameters in the order of the command line,
    // because startCore() takes its address from a TestDatabase and this test has none.
    const int rc = runStartup({host, database, "YRK", "kqz", port}, options);
    QCOMPARE(rc, kExitStartupFailed);
    QCOMPARE(m_ui->dialogs().calls().size(), 1);
    QCOMPARE(m_ui->dialogs().calls().first().kind, QStringLiteral("error"));
    // Just the beginning is compared, since text may follow that depends on the server or its
    // client library.
    QVERIFY2(m_ui->dialogs().lastMessage().startsWith(expectedStart), qPrintable(m_ui->dialogs().lastMessage()));
    QVERIFY(!frmMenuFurnizor);
    // the lock is given back: the user can start again at once
    QLockFile again(singleInstanceLockPath(m_dir->path()));
    QVERIFY(again.tryLock(0));
}

void TestStartup::emptyConfigYrk()
{
    m_db = std::make_unique<TestDatabase>();
    // The table stays but has no row, a case of its own next to configYrkUnreadable(), where the
    // table is gone; each has its own message.
    test::execSql(*m_db, "delete from config_yrk");

    QCOMPARE(test::startCore(*m_db, "YRK", *m_dir), kExitStartupFailed);
    QCOMPARE(m_ui->dialogs().messages(),
             QStringList{"Tabela config_yrk nu are niciun rand: adresa bazei de date generale (ip_yrk_gen, "
                         "port_yrk_gen) lipseste."});
    QVERIFY(!frmMenuFurnizor);
    // The start gives up before the login is recorded, so a failed start leaves no "in" row
    // without a matching "out".
    QCOMPARE(test::queryColumn(*m_db, "select count(*) from super_login_log_apl"), QStringList{"0"});
}

// The general database's address travels with the record of the version:
// when it cannot be read, the clerk reads what failed, not a version fault.
void TestStartup::configYrkUnreadable()
{
    m_db = std::make_unique<TestDatabase>();
    test::execSql(*m_db, "drop table config_yrk cascade");

    QCOMPARE(test::startCore(*m_db, "YRK", *m_dir), kExitStartupFailed);
    // The message is the one for any missing table or column. A table that cannot be read must not
    // be reported as a wrong database version.
    QCOMPARE(m_ui->dialogs().messages(),
             QStringList{"Programul cere o tabela sau o coloana care nu exista in aceasta baza de date; nu s-a facut "
                         "nimic. Anuntati administratorul."});
    QVERIFY(!frmMenuFurnizor);
    QCOMPARE(test::queryColumn(*m_db, "select count(*) from super_login_log_apl"), QStringList{"0"});
}

// The general database's login, begun at start-up, is finished when the
// menu shows: a server that refuses it is told there, in the program's
// words, and the menu stays, without the tax authority's address.
void TestStartup::generalDatabaseUnreachable()
{
    m_db = std::make_unique<TestDatabase>();
    const db::ConnectionParams server = TestDatabase::adminParams();
    // The host is the real one and the port is 1, so the connection fails at the server of the
    // general database while the company database keeps working.
    test::execSql(*m_db, QStringLiteral("update config_yrk set ip_yrk_gen = '%1', port_yrk_gen = 1").arg(server.host));

    // Unlike a company database that cannot be reached, this failure does not stop the program: it
    // is reported once, the menu is visible and the exit code is that of a normal start.
    QCOMPARE(test::startCore(*m_db, "YRK", *m_dir), kExitOk);
    QVERIFY(frmMenuFurnizor && frmMenuFurnizor->isVisible());
    QCOMPARE(m_ui->dialogs().calls().size(), 1);
    QCOMPARE(m_ui->dialogs().calls().first().kind, QStringLiteral("error"));
    const QString expected =
        QStringLiteral("Nu se poate realiza conexiunea la serverul %1, portul 1, baza de date yrk_gen")
            .arg(server.host);
    QVERIFY2(m_ui->dialogs().lastMessage().startsWith(expected), qPrintable(m_ui->dialogs().lastMessage()));
    QVERIFY(gUrlServiciuWebAnaf.isEmpty());
    QVERIFY(!dmYRK->pgConYrkGen->isOpen());
    // Neither open nor opening: the failed attempt is finished and no login is left pending in the
    // background.
    QVERIFY(!dmYRK->pgConYrkGen->isOpening());
    // Both login rows are there, as they are written to the company database.
    QCOMPARE(test::queryColumn(*m_db, "select count(*) from super_login_log_apl"), QStringList{"2"});
}

// A company database of another version of the database logic stops the
// start with the program's own message, before any window or login row: an
// older one (or one older than the record of versions) names the command
// that upgrades it on its server.
void TestStartup::otherDatabaseVersion_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("expected"); // %1 the database, %2 the server, %3 the port

    const QString older = "Baza de date %1 a fost creata de o versiune mai veche a programului. Administratorul o "
                          "aduce la versiunea acestui program pe serverul ei, ca superutilizator, cu comanda:\n"
                          "scripts/upgrade.sh %2 %3 postgres %1\nProgramul se opreste.";
    // Removing the highest step makes the database look one step behind, without undoing anything
    // the step did; the record alone decides.
    QTest::newRow("one step older")
        << "delete from pas_aplicat where folder = 'company' and pas = (select max(pas) from pas_aplicat)" << older;
    QTest::newRow("built before the record of versions") << "drop table pas_aplicat; drop table versiune_baza" << older;
    // The steps are ordered as text, so a name beginning with 9999 comes after the existing ones
    // and stands for a step this program does not know. The message names it.
    QTest::newRow("one step newer")
        << "insert into pas_aplicat (folder, pas, mod) values ('company', '9999_viitor', 'actualizare')"
        << "Baza de date %1 a fost adusa la o versiune mai noua decat a acestui program (9999_viitor). "
           "Folositi versiunea noua a programului. Programul se opreste.";
    // The list of steps is left complete here and just the recorded mark of the logic differs, so
    // the two are checked separately. The remedy is the same command as for an older database.
    QTest::newRow("other functions and views")
        << "update versiune_baza set logica = 'alta' where folder = 'company'"
        << "Functiile si vederile bazei de date %1 nu sunt cele ale acestei versiuni a programului. Administratorul le "
           "reface pe serverul ei, ca superutilizator, cu comanda:\nscripts/upgrade.sh %2 %3 postgres %1\nProgramul se "
           "opreste.";
    // Both tables are changed so that they agree with each other: the database is in order, but it
    // is not one of a company, and no upgrade is offered.
    QTest::newRow("the group's database")
        << "update versiune_baza set folder = 'mgm'; update pas_aplicat set folder = 'mgm'"
        << "Baza de date %1 nu este baza de date a unei firme pentru acest program. Programul se opreste.";
}

void TestStartup::otherDatabaseVersion()
{
    QFETCH(QString, change);
    QFETCH(QString, expected);
    m_db = std::make_unique<TestDatabase>();
    test::execSql(*m_db, change);
    const db::ConnectionParams server = m_db->params();

    QCOMPARE(test::startCore(*m_db, "YRK", *m_dir), kExitStartupFailed);
    // The three values are put in by one call, so a marker that happened to be part of a name
    // would not be replaced again. Where %1 stands twice, as in the upgrade text, both places get
    // the database name.
    QCOMPARE(m_ui->dialogs().messages(),
             QStringList{expected.arg(m_db->name(), server.host, QString::number(server.port))});
    QVERIFY(!frmMenuFurnizor);
    // Widgets may exist without being shown, so visibility is tested and not whether the list is
    // empty.
    for (const QWidget* w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
    QCOMPARE(test::queryColumn(*m_db, "select count(*) from super_login_log_apl"), QStringList{"0"});
}

YRK_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
