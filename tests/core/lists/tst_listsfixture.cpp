// The lists' fixture hands the program's company sessions (conYRK, pgConn,
// pgConnGrid) from one test to the next while the tests get the same
// database (through the test programs' session keeper). Each test must still
// find them as new sessions start, a data module and forms of its own, and
// new sessions once the database changed or a session was left unfit.

#include "core/dmyrk.h"
#include "listsfixture.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/periodrow.h"
#include "platform/ui/form.h"
#include "support/testmain.h"

#include <QPointer>
#include <QTest>
#include <algorithm>

using namespace yrk;

namespace {

QList<db::Connection*> sessions()
{
    return {core::dmYRK->conYRK, core::dmYRK->pgConn, core::dmYRK->pgConnGrid};
}

// The server process behind each session (opened when closed), in the
// sessions' order, and the same sorted: the three sessions have the same
// parameters, so which of them gets which session handed on is no matter.
QList<int> pids()
{
    QList<int> out;
    for (db::Connection* c : sessions())
        out << c->scalar(QStringLiteral("select pg_backend_pid()")).toInt();
    return out;
}

QList<int> sorted(QList<int> list)
{
    std::sort(list.begin(), list.end());
    return list;
}

} // namespace

class TestListsFixture : public QObject {
    Q_OBJECT

private slots:
    void keptSessionStartsAsNew_data();
    void keptSessionStartsAsNew();
    void moduleAndFormsAreNewEveryTest();
    void writtenDatabaseGetsNewSessions();
    void sessionLeftInTransactionIsNotHandedOn();
    void deletedModuleHandsItsSessionsOn();
    void sessionEndedMeanwhileIsOpenedAgain();
};

void TestListsFixture::keptSessionStartsAsNew_data()
{
    QTest::addColumn<QString>("leave");
    QTest::addColumn<QString>("look");
    QTest::newRow("temporary table") << "create temp table t_lasat as select 1 as a"
                                     << "select coalesce(to_regclass('pg_temp.t_lasat')::text, 'none')";
    QTest::newRow("setting") << "set work_mem = '7MB'; set datestyle = 'SQL, DMY'"
                             << "select current_setting('work_mem') || ' ' || current_setting('datestyle')";
    QTest::newRow("prepared statement") << "prepare p_lasat as select 1"
                                        << "select count(*) from pg_prepared_statements";
    QTest::newRow("cursor") << "declare c_lasat cursor with hold for select 1"
                            << "select count(*) from pg_cursors";
    QTest::newRow("listen") << "listen canal_lasat"
                            << "select count(*) from pg_listening_channels()";
    // A key of each session's own: the three sessions must not wait on each other.
    QTest::newRow("advisory lock") << "select pg_advisory_lock(pg_backend_pid())"
                                   << "select count(*) from pg_locks where locktype = 'advisory' "
                                      "and pid = pg_backend_pid()";
}

void TestListsFixture::keptSessionStartsAsNew()
{
    QFETCH(QString, leave);
    QFETCH(QString, look);
    QString database;
    QList<int> before;
    {
        test::ListsFixture fx;
        database = fx.database().name();
        for (db::Connection* c : sessions())
            c->execRaw(leave);
        before = pids();
        db::setSharedRowWait(*core::dmYRK->pgConn, 5);
    }
    test::ListsFixture fx;
    QCOMPARE(fx.database().name(), database);
    QCOMPARE(sorted(pids()), sorted(before));
    const auto fresh = fx.database().connect();
    const QString expected = fresh->scalar(look).toString();
    for (db::Connection* c : sessions())
        QCOMPARE(c->scalar(look).toString(), expected);
    QCOMPARE(db::sharedRowWait(*core::dmYRK->pgConn), db::sharedRowWait(*fresh));
}

void TestListsFixture::moduleAndFormsAreNewEveryTest()
{
    QPointer<core::TdmYRK> module;
    QPointer<ui::Form> chooser;
    QList<int> before;
    {
        test::ListsFixture fx;
        module = core::dmYRK;
        core::dmYRK->dsEu->open();
        core::dmYRK->dsData_ListPg->open();
        chooser = ui::FormRegistry::instance().get(QStringLiteral("TfrmPartener_select"));
        QVERIFY(chooser);
        before = pids();
    }
    QVERIFY(!module);
    QVERIFY(!chooser);
    test::ListsFixture fx;
    QCOMPARE(sorted(pids()), sorted(before));
    QVERIFY(!core::dmYRK->dsEu->isOpen());
    QVERIFY(!core::dmYRK->dsData_ListPg->isOpen());
    // Whatever the module runs goes through the sessions handed on.
    const QList<db::Connection*> now = sessions();
    for (db::Dataset* ds : core::dmYRK->findChildren<db::Dataset*>())
        for (db::Connection* c : now)
            if (ds->connection() && ds->connection()->objectName() == c->objectName())
                QVERIFY2(ds->connection() == c, qPrintable(ds->objectName()));
    for (db::Command* command :
         {&core::dmYRK->o_anaf_json_orm, &core::dmYRK->PgSQL_SuperLoginLogApl, &core::dmYRK->oSuperLoginLogApl})
        QVERIFY(now.contains(command->connection()));
    QCOMPARE(core::dmYRK->dsEu->connection(), core::dmYRK->conYRK);
    QCOMPARE(core::dmYRK->dsData_ListPg->connection(), core::dmYRK->pgConn);
}

void TestListsFixture::writtenDatabaseGetsNewSessions()
{
    QString database;
    QList<int> before;
    {
        test::ListsFixture fx;
        database = fx.database().name();
        before = pids();
        core::dmYRK->pgConn->exec(QStringLiteral("update partener set localit = localit where false"));
    }
    test::ListsFixture fx;
    QVERIFY(fx.database().name() != database);
    const QList<int> after = pids();
    for (int pid : after)
        QVERIFY(!before.contains(pid));
    for (db::Connection* c : sessions())
        QCOMPARE(c->scalar(QStringLiteral("select current_database()")).toString(), fx.database().name());
}

void TestListsFixture::sessionLeftInTransactionIsNotHandedOn()
{
    QList<int> before;
    {
        test::ListsFixture fx;
        before = pids();
        core::dmYRK->pgConn->execRaw(QStringLiteral("begin; create temp table t_in_tranzactie(a int)"));
    }
    test::ListsFixture fx;
    const QList<int> after = pids();
    QVERIFY(!after.contains(before.at(1)));
    QVERIFY(after.contains(before.at(0)));
    QVERIFY(after.contains(before.at(2)));
    QCOMPARE(core::dmYRK->pgConn
                 ->scalar(QStringLiteral("select count(*) from pg_stat_activity where pid = :pid"),
                          {{QStringLiteral("pid"), before.at(1)}})
                 .toInt(),
             0);
    QCOMPARE(core::dmYRK->pgConn
                 ->scalar(QStringLiteral("select coalesce(to_regclass('pg_temp.t_in_tranzactie')::text, 'none')"))
                 .toString(),
             QStringLiteral("none"));
}

// A module the test deleted itself ended its sessions as the program does,
// and they are handed on as any other: the fixture does not reach for the
// module that is gone.
void TestListsFixture::deletedModuleHandsItsSessionsOn()
{
    QList<int> before;
    {
        test::ListsFixture fx;
        before = pids();
        delete core::dmYRK;
        core::dmYRK = nullptr;
    }
    test::ListsFixture fx;
    QCOMPARE(sorted(pids()), sorted(before));
}

void TestListsFixture::sessionEndedMeanwhileIsOpenedAgain()
{
    QString database;
    QList<int> before;
    {
        test::ListsFixture fx;
        database = fx.database().name();
        before = pids();
    }
    {
        db::Connection admin;
        admin.setParams(test::TestDatabase::adminParams(database));
        admin.open();
        admin.exec(QStringLiteral("select pg_terminate_backend(:pid, 10000)"), {{QStringLiteral("pid"), before.at(0)}});
    }
    test::ListsFixture fx;
    QCOMPARE(fx.database().name(), database);
    const QList<int> after = pids();
    QVERIFY(!after.contains(before.at(0)));
    QVERIFY(after.contains(before.at(1)));
    QVERIFY(after.contains(before.at(2)));
}

YRK_TEST_MAIN(TestListsFixture)
#include "tst_listsfixture.moc"
