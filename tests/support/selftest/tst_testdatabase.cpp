#include "platform/db/connection.h"
#include "support/invariants.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <libpq-fe.h>

using yrk::db::Connection;
using yrk::test::TestDatabase;

// The per-test database: a private clone of the template that disappears
// with its owner, whatever sessions are still open on it.
class TstTestDatabase : public QObject {
    Q_OBJECT
    std::unique_ptr<Connection> m_admin;
    // contents() of a new clone of the template.
    QString m_template;

    // How the session that wrote stands when its database goes.
    static constexpr int Closed = 0, LeftOpen = 1, Kept = 2;

    bool exists(const QString& name)
    {
        return m_admin->scalar("select count(*) from pg_database where datname = :name", {{"name", name}}).toInt() == 1;
    }

    // Every row of every table, every sequence's value, and the database's
    // own settings, comment and large objects, as one digest.
    static QString contents(const TestDatabase& db)
    {
        return db.connect()
            ->scalar("select md5(string_agg(format('%s=%s', c.oid::regclass, (xpath('/row/m/text()', "
                     "query_to_xml(format('select md5(coalesce(string_agg(t::text, '','' order by t::text), "
                     "'''')) as m from %s t', c.oid::regclass), false, true, '')))[1]), ',' "
                     "order by c.oid::regclass::text)) || (select md5(string_agg(format('%s=%s', sequencename, "
                     "last_value), ',' order by sequencename)) from pg_sequences "
                     "where sequencename not like 'yrk\\_test\\_%') "
                     "|| (select md5(format('%L %L', shobj_description(d.oid, 'pg_database'), "
                     "(select array_agg(s.setconfig order by s.setrole) from pg_db_role_setting s "
                     "where s.setdatabase = d.oid))) from pg_database d where d.datname = current_database()) "
                     "|| (select md5(format('%L %L', (select array_agg(oid order by oid) "
                     "from pg_largeobject_metadata), (select array_agg(data order by loid, pageno) "
                     "from pg_largeobject)))) "
                     "from pg_class c join pg_namespace n on n.oid = c.relnamespace "
                     "where c.relkind = 'r' and n.nspname = 'public'")
            .toString();
    }

private slots:
    void initTestCase()
    {
        m_admin = std::make_unique<Connection>("admin");
        m_admin->setParams(TestDatabase::adminParams());
        m_admin->open();
        TestDatabase fresh(TestDatabase::Reuse::No);
        m_template = contents(fresh);
    }

    void cloneIsNamedAfterTheProcessAndReachable()
    {
        TestDatabase db;
        const QRegularExpression pattern(QStringLiteral("^yrk_t_%1_\\d+$").arg(QCoreApplication::applicationPid()));
        QVERIFY2(pattern.match(db.name()).hasMatch(), qPrintable(db.name()));
        QCOMPARE(db.params().database, db.name());
        QVERIFY(exists(db.name()));
        auto conn = db.connect();
        QCOMPARE(conn->scalar("select current_database()").toString(), db.name());
    }

    void clonesDoNotShareData()
    {
        TestDatabase first;
        TestDatabase second;
        QVERIFY(first.name() != second.name());
        first.connect()->execRaw("create table t_only_here (a int)");
        QCOMPARE(first.connect()->scalar("select to_regclass('t_only_here')::text").toString(), QString("t_only_here"));
        QVERIFY(second.connect()->scalar("select to_regclass('t_only_here')::text").isNull());
    }

    void dropsTheDatabaseDespiteOpenSessions()
    {
        QString name;
        std::unique_ptr<Connection> left;
        {
            TestDatabase db(TestDatabase::Reuse::No);
            name = db.name();
            left = db.connect();
        }
        QVERIFY(!exists(name));
    }

    // A database a test wrote rows to (its own and, through the tables'
    // triggers, others), through a session closed or still open when the
    // database goes, is put back as the template has it, every table and
    // sequence, and handed to the program's next test; one whose definitions
    // changed, whose table was emptied by TRUNCATE, whose own settings,
    // comment or large objects changed, or whose session kept open for the
    // next test wrote more than the period row, is dropped instead.
    void writtenDatabaseIsPutBackForTheNextTest_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("session");
        QTest::addColumn<bool>("putBack");
        const QString writes = "delete from doc_poz where tip_doc = 'FactFI';"
                               "update doc set curs = curs + 1;"
                               "select nextval(format('%I.%I', schemaname, sequencename)) from pg_sequences "
                               " where sequencename not like 'yrk\\_test\\_%'";
        const QString period = "update data_list set data_incep = data_incep - interval '1 day'";
        const auto onDatabase = [](const QString& command) {
            return QStringLiteral("do $$ begin execute format('%1', current_database()); end $$").arg(command);
        };
        QTest::newRow("rows inserted, changed and deleted") << writes << Closed << true;
        QTest::newRow("rows written in a transaction rolled back")
            << "begin; delete from doc_poz; rollback" << Closed << true;
        QTest::newRow("rows written through a session left open") << writes << LeftOpen << true;
        QTest::newRow("rows left uncommitted in a session left open")
            << "begin; delete from doc_poz; update doc set curs = curs + 1" << LeftOpen << true;
        QTest::newRow("rows written through a session kept") << writes << Kept << false;
        QTest::newRow("the period row written through a session kept") << period << Kept << true;
        QTest::newRow("a table emptied by truncate") << "truncate data_list" << Closed << false;
        QTest::newRow("a table made") << "create table t_made_here (a int)" << Closed << false;
        QTest::newRow("a database setting")
            << onDatabase("alter database %I set work_mem = ''8MB''") << Closed << false;
        QTest::newRow("a setting of the login in the database")
            << onDatabase("alter role current_user in database %I set work_mem = ''8MB''") << Closed << false;
        QTest::newRow("a comment on the database")
            << onDatabase("comment on database %I is ''scris de test''") << Closed << false;
        QTest::newRow("a large object") << "select lo_from_bytea(0, '\\x01')" << Closed << false;
        QTest::newRow("a large object made and removed")
            << "select lo_unlink(lo_from_bytea(0, '\\x01'))" << Closed << true;
    }

    void writtenDatabaseIsPutBackForTheNextTest()
    {
        QFETCH(QString, sql);
        QFETCH(int, session);
        QFETCH(bool, putBack);
        QString name;
        std::unique_ptr<Connection> open;
        int pid = 0;
        {
            TestDatabase db;
            name = db.name();
            open = db.connect();
            pid = PQbackendPID(open->handle());
            open->execRaw(sql);
            if (session == Kept)
                db.keepSessions({PQbackendPID(open->handle())});
            else if (session == Closed)
                open.reset();
        }
        TestDatabase next;
        QCOMPARE(next.name() == name, putBack);
        QCOMPARE(exists(name), putBack);
        // A session its connection ended is the next test's first, and sees
        // the database as it was put back.
        if (session == Closed && putBack)
            QCOMPARE(PQbackendPID(next.connect()->handle()), pid);
        QCOMPARE(contents(next), m_template);
    }

    // A session its connection ends is kept for the database it is on, even
    // when the connection was pointed elsewhere meanwhile.
    void endedSessionIsHandedOnForItsOwnDatabase()
    {
        TestDatabase first;
        TestDatabase second;
        std::unique_ptr<Connection> moved = first.connect();
        moved->setParams(second.params());
        moved->close();
        QCOMPARE(second.connect()->scalar("select current_database()").toString(), second.name());
        QCOMPARE(first.connect()->scalar("select current_database()").toString(), first.name());
    }

    // A session whose client closed it just before its database goes may
    // end by itself between the listing of the sessions and their
    // termination: the database is still handed on. A race, so tried a few
    // times, with a few sessions ending together.
    void sessionEndingAsTheDatabaseGoesIsNoReasonToDrop()
    {
        for (int round = 0; round < 8; ++round) {
            QString name;
            {
                TestDatabase db;
                name = db.name();
                std::vector<std::unique_ptr<Connection>> sessions;
                for (int i = 0; i < 3; ++i)
                    sessions.push_back(db.connect());
            }
            TestDatabase next;
            QCOMPARE(next.name(), name);
        }
    }

    // A list's database whose only change is its period row is handed to
    // the next list test with the template's period row again.
    void periodRowOnlyDatabaseIsHandedOn()
    {
        QString name;
        {
            TestDatabase db(TestDatabase::Reuse::WhileUnchanged);
            name = db.name();
            db.connect()->execRaw("update data_list set data_incep = data_incep - interval '1 day'");
            QVERIFY(contents(db) != m_template);
        }
        TestDatabase next(TestDatabase::Reuse::WhileUnchanged);
        QCOMPARE(next.name(), name);
        QCOMPARE(contents(next), m_template);
    }

    void replacesADatabaseLeftByACrashedProcessWithTheSamePid()
    {
        QString next;
        {
            TestDatabase probe(TestDatabase::Reuse::No);
            const QStringList parts = probe.name().split(u'_');
            next = QStringLiteral("yrk_t_%1_%2").arg(parts.at(2)).arg(parts.at(3).toInt() + 1);
        }
        m_admin->execRaw("create database " + m_admin->quoteIdentifier(next));
        {
            Connection leftover;
            leftover.setParams(TestDatabase::adminParams(next));
            leftover.open();
            leftover.execRaw("create table leftover (a int)");
        }
        TestDatabase db(TestDatabase::Reuse::No);
        QCOMPARE(db.name(), next);
        QCOMPARE(db.connect()->scalar("select count(*) from pg_class where relname = 'leftover'").toInt(), 0);
    }

    // The truths of a clone: none broken on the demo data; a NaN price and a
    // payment figure that is not the sum of the links are named with the
    // rule and the offending row; repaired, nothing is reported.
    void brokenTruthsAreNamedWithTheirRows()
    {
        TestDatabase db;
        QCOMPARE(yrk::test::brokenInvariants(db), QString());
        auto conn = db.connect();
        // The database itself refuses the NaN; without its rule (a database
        // made before it) the truth still names the row.
        QVERIFY_THROWS_EXCEPTION(yrk::db::DbError, conn->execRaw("update doc_poz set pret = 'NaN'"));
        conn->execRaw("alter event trigger constrangeri_finit disable");
        conn->execRaw("alter table doc_poz drop constraint finit_pret");
        conn->execRaw("update doc_poz set pret = 'NaN' where (data_doc, tip_doc, nr_doc, scv) = "
                      "(select data_doc, tip_doc, nr_doc, scv from doc_poz where tip_doc = 'FactFI' "
                      "order by data_doc, nr_doc, scv limit 1)");
        conn->execRaw("update doc set val_mon_pl = 12345 where (data_doc, tip_doc, nr_doc) = "
                      "(select data_doc, tip_doc, nr_doc from doc where tip_doc = 'FactFI' "
                      "order by data_doc, nr_doc limit 1)");
        const QString broken = yrk::test::brokenInvariants(db);
        QVERIFY2(broken.contains("broken truth inv_numere_finite: no NaN or infinity in any amount"),
                 qPrintable(broken));
        QVERIFY2(broken.contains("(doc_poz,pret,"), qPrintable(broken));
        QVERIFY2(broken.contains("broken truth inv_plata_egal_legaturi: what a document shows paid and collected "
                                 "equals the sum of its payment links in its currency (1 rows)"),
                 qPrintable(broken));
        QVERIFY2(broken.contains("12345"), qPrintable(broken));
        // left broken on purpose: the checks after this test stay quiet
        yrk::test::skipInvariants("the test breaks the truths to see them reported");
    }

    // The truths are read by statements written out when they were defined:
    // one defined later is read all the same, and again once written out;
    // one dropped is no longer read. The postings truth names a document
    // whose value posts nothing (a header in euro at a rate of 0).
    void truthsAreReadWhateverWhenDefined()
    {
        TestDatabase db;
        auto conn = db.connect();
        conn->execRaw(
            "insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, val_mon, val_mon_tva, "
            "conts_doc, conta_doc) "
            "values (date '2026-12-10', 'FactFI', 'PROBA-1', 'TAROM SA', 'EUR', 0, 100, "
            "round((100 * o_cota_tva(date '2026-12-10', 1) / (100 + o_cota_tva(date '2026-12-10', 1)))::numeric, 2), "
            "'401', '401')");
        QString broken = yrk::test::brokenInvariants(db);
        QVERIFY2(broken.startsWith("broken truth inv_contare_doc_postat: every document flagged for posting"),
                 qPrintable(broken));
        QVERIFY2(broken.contains("PROBA-1"), qPrintable(broken));
        conn->execRaw("delete from doc where nr_doc = 'PROBA-1'");
        QCOMPARE(yrk::test::brokenInvariants(db), QString());

        conn->execRaw("create view inv_zz_proba as select 7 as proba; "
                      "comment on view inv_zz_proba is 'a truth defined after the others'");
        const QString later = QStringLiteral("broken truth inv_zz_proba: a truth defined after the others (1 rows), "
                                             "first:\n(7)");
        QCOMPARE(yrk::test::brokenInvariants(db), later);
        const auto compiled = [&] {
            return conn
                ->scalar("select position('from inv_zz_proba x' in "
                         "pg_get_functiondef('o_invariante_incalcate(text[])'::regprocedure)) > 0")
                .toBool();
        };
        QVERIFY(!compiled());
        conn->execRaw("select o_invariante_compileaza()");
        QVERIFY(compiled());
        QCOMPARE(yrk::test::brokenInvariants(db), later);
        conn->execRaw("drop view inv_zz_proba");
        QCOMPARE(yrk::test::brokenInvariants(db), QString());
    }

    // After a test that wrote some tables, the checks read again the truths
    // that read one of them, through a view or a function the planner
    // writes into the truth's own statement (the postings' derivation reads
    // the posting rules), and those that may read any table (they call a
    // function of the company's own) or were defined after the template.
    void truthsReadAgainAreThoseReadingAWrittenTable_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QStringList>("read");
        const QStringList any{"inv_numere_finite", "inv_plata_peste_valoare", "inv_zz_proba"};
        QTest::newRow("start and period") << "{config_yrk,super_login_log_apl,data_list}" << any;
        QTest::newRow("stock") << "{stoc_miscare}"
                               << any
                                      + QStringList{"inv_stoc_lot_miscari", "inv_stoc_receptie_operata",
                                                    "inv_stoc_valoare"};
        QTest::newRow("posting rules") << "{regula_contare}"
                                       << any + QStringList{"inv_contare_cont_in_plan", "inv_contare_doc_postat"};
        QTest::newRow("postings") << "{doc_contare}"
                                  << any
                                         + QStringList{"inv_contare_cont_in_plan", "inv_contare_doc_postat",
                                                       "inv_contare_echilibrata"};
    }
    void truthsReadAgainAreThoseReadingAWrittenTable()
    {
        QFETCH(QString, written);
        QFETCH(QStringList, read);
        TestDatabase db;
        auto conn = db.connect();
        conn->execRaw("create view inv_zz_proba as select 1 as proba where false");
        const yrk::db::Result r =
            conn->exec(QStringLiteral("select unnest(yrk_test_adevaruri(cast(:scrise as regclass[])))"),
                       yrk::db::Params().set("scrise", written));
        QStringList names;
        for (int i = 0; i < r.rowCount(); ++i)
            names << r.value(i, 0).toString();
        read.sort();
        QCOMPARE(names, read);
    }

    // A change of definition makes the checks read every truth, unless it
    // only made or altered a table no truth reads (a test's own table).
    void changesOfDefinitionThatMayChangeWhatATruthReads_data()
    {
        QTest::addColumn<QString>("ddl");
        QTest::addColumn<bool>("readsAll");
        QTest::newRow("own table") << "create table proba_t (n int primary key, v double precision); "
                                      "alter table proba_t add column w int"
                                   << false;
        QTest::newRow("index on a read table") << "create index proba_i on doc_poz (cant)" << true;
        QTest::newRow("column of a read table") << "alter table doc add column proba int" << true;
        QTest::newRow("view") << "create view proba_v as select 1 as n" << true;
        QTest::newRow("function") << "create function proba_f() returns int language sql as 'select 1'" << true;
    }
    void changesOfDefinitionThatMayChangeWhatATruthReads()
    {
        QFETCH(QString, ddl);
        QFETCH(bool, readsAll);
        TestDatabase db(TestDatabase::Reuse::No);
        auto conn = db.connect();
        conn->execRaw(ddl);
        QVERIFY(conn->scalar("select last_value from yrk_test_definitii").toInt() > 0);
        QCOMPARE(conn->scalar("select scrieri from yrk_test_scrieri_citite() where tabel is null").toInt() > 0,
                 readsAll);
    }

    // A test that wrote only the lists' period row is not followed by the
    // truths: that holds only while no truth reads the row, through any of
    // the views it is made of.
    void noTruthReadsThePeriodRow()
    {
        TestDatabase db;
        const QString readers =
            db.connect()
                ->scalar("with recursive reads(truth, rel) as ("
                         "  select c.oid, d.refobjid from pg_class c"
                         "    join pg_rewrite r on r.ev_class = c.oid"
                         "    join pg_depend d on d.classid = 'pg_rewrite'::regclass and d.objid = r.oid"
                         "   where c.relkind = 'v' and c.relname like 'inv\\_%'"
                         "  union"
                         "  select reads.truth, d.refobjid from reads"
                         "    join pg_rewrite r on r.ev_class = reads.rel"
                         "    join pg_depend d on d.classid = 'pg_rewrite'::regclass and d.objid = r.oid)"
                         "select coalesce(string_agg(distinct truth::regclass::text, ', '), '') from reads"
                         " where rel = 'data_list'::regclass")
                .toString();
        QCOMPARE(readers, QString());
    }

    // The truths are checked after every function that wrote, and only
    // then: a function that breaks one fails, on a database of its own or
    // one shared by the program, from a session that hides its writes from
    // ordinary triggers, and whether the program's session or another one
    // wrote. Run in a child process, whose failures are the point.
    void truthsAreCheckedAfterEveryFunctionThatWrote()
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("YRK_SELFTEST_TRUTHS"), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(120000));
        const QString out = QString::fromUtf8(child.readAll());
        const QString broken = QStringLiteral(" broken truth inv_legaturi_orfane: stock lots, the base of every "
                                              "document and the source of every line point at documents that exist");
        const QStringList expected = {
            QStringLiteral("PASS   : TstTruthsAfterWrites::readsOnly()"),
            QStringLiteral("PASS   : TstTruthsAfterWrites::writesKeepingTheTruths()"),
            QStringLiteral("FAIL!  : TstTruthsAfterWrites::breaksATruth(own database)") + broken,
            QStringLiteral("FAIL!  : TstTruthsAfterWrites::breaksATruth(replica session)") + broken,
            QStringLiteral("FAIL!  : TstTruthsAfterWrites::breaksATruth(shared database)") + broken,
            QStringLiteral("PASS   : TstTruthsAfterWrites::cleanupTestCase()"),
            QStringLiteral("Totals: 4 passed, 3 failed"),
        };
        for (const QString& line : expected)
            QVERIFY2(out.contains(line), qPrintable(QStringLiteral("missing \"%1\" in:\n%2").arg(line, out)));
        QCOMPARE(child.exitCode(), 3);
    }

    void missingTemplateNamesTheRemedy()
    {
        const QByteArray saved = qgetenv("YRK_TEST_TEMPLATE");
        qputenv("YRK_TEST_TEMPLATE", "yrk_no_such_template");
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("yrk_no_such_template does not exist .*\\./test\\.sh"));
        QString message;
        try {
            TestDatabase db;
        } catch (const std::runtime_error& e) {
            message = QString::fromStdString(e.what());
        }
        if (saved.isEmpty())
            qunsetenv("YRK_TEST_TEMPLATE");
        else
            qputenv("YRK_TEST_TEMPLATE", saved);
        QCOMPARE(message, QStringLiteral("TestDatabase: the template database yrk_no_such_template does not exist "
                                         "on the server %1:%2. Run ./test.sh, which builds it from db/company.")
                              .arg(TestDatabase::adminParams().host)
                              .arg(TestDatabase::adminParams().port));
    }
};

// The child of truthsAreCheckedAfterEveryFunctionThatWrote: its functions
// write (or not) and leave the verdict to the checks after them.
class TstTruthsAfterWrites : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_shared;

    static void breakATruth(Connection& c)
    {
        // The database itself refuses a NaN amount: a base that names no
        // document is a write it takes and a truth refuses.
        c.execRaw("update doc set data_doc_baza = date '2001-01-01', tip_doc_baza = 'Cmd_F', "
                  "nr_doc_baza = 'NU-EXISTA' where (data_doc, tip_doc, nr_doc) = "
                  "(select data_doc, tip_doc, nr_doc from doc where tip_doc = 'FactFI' "
                  "order by data_doc, nr_doc limit 1)");
    }

private slots:
    void initTestCase() { m_shared = std::make_unique<TestDatabase>(); }

    void readsOnly() { QVERIFY(m_shared->connect()->scalar("select count(*) from doc_poz").toInt() > 0); }

    // Written and rolled back, then written without breaking anything: the
    // truths run and hold.
    void writesKeepingTheTruths()
    {
        auto c = m_shared->connect();
        c->execRaw("begin");
        breakATruth(*c);
        c->execRaw("rollback");
        c->execRaw("update data_list set data_incep = data_incep");
    }

    void breaksATruth_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("own database") << "own";
        QTest::newRow("replica session") << "replica";
        QTest::newRow("shared database") << "shared";
    }
    void breaksATruth()
    {
        QFETCH(QString, where);
        if (where == "shared") {
            breakATruth(*m_shared->connect());
            return;
        }
        TestDatabase db;
        auto c = db.connect();
        if (where == "replica")
            c->execRaw("set session_replication_role = replica");
        breakATruth(*c);
    }

    void cleanupTestCase()
    {
        yrk::test::skipInvariants("the shared database was broken on purpose");
        m_shared.reset();
    }
};

QTEST_MAIN_WRAPPER(
    TstTestDatabase, QTEST_QAPP_SETUP(yrk::ui::Application)
                         QTEST_DISABLE_KEYPAD_NAVIGATION if (qEnvironmentVariableIsSet("YRK_SELFTEST_TRUTHS")) {
                             TstTruthsAfterWrites child;
                             return QTest::qExec(&child, argc, argv);
                         })
#include "tst_testdatabase.moc"
