#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/datasetmodel.h"
#include "support/sessionkeeper.h"
#include "support/testdatabase.h"

#include <QElapsedTimer>
#include <QSet>
#include <QTest>
#include <limits>

using namespace yrk::db;

// A small fixture of our own: articles keyed by a user-typed code, and a
// document with positions for master-detail.
static const char* kFixture = R"(
create table t_art (cod varchar(20) primary key, den varchar(50) not null, pret numeric(15,2),
                    data_ins date, activ boolean default true, nr serial);
insert into t_art(cod, den, pret, data_ins) values
  ('A', 'Alfa', 10.50, '2024-03-05'), ('B', 'beta', 20, null), ('C', 'Gama', null, '2024-01-01');
create table t_doc (nr_doc varchar(15) primary key, partener varchar(50));
create table t_poz (nr_doc varchar(15) references t_doc on update cascade, scv int, articol varchar(20),
                    primary key (nr_doc, scv));
insert into t_doc values ('F1', 'Furnizor 1'), ('F2', 'Furnizor 2');
insert into t_poz values ('F1', 1, 'A'), ('F1', 2, 'B'), ('F2', 1, 'C');
)";

class TstDataset : public QObject {
    Q_OBJECT
    std::unique_ptr<yrk::test::TestDatabase> m_db;
    std::unique_ptr<Connection> m_conn;

    std::unique_ptr<Dataset> articles()
    {
        auto ds = std::make_unique<Dataset>(m_conn.get());
        ds->setObjectName("dsArt");
        ds->setSql("select * from t_art order by cod");
        ds->setUpdateTable("t_art", {"cod"});
        ds->open();
        return ds;
    }
    QVariant sql(const QString& q) { return m_conn->scalar(q); }

private slots:
    void init()
    {
        m_db = std::make_unique<yrk::test::TestDatabase>();
        m_conn = m_db->connect();
        m_conn->execRaw(kFixture);
    }
    void cleanup()
    {
        m_conn.reset();
        m_db.reset();
    }

    // A record written alone is one trip for its BEGIN, its time bound and
    // its statement, and one for its COMMIT; a transaction that ran nothing
    // sends nothing; a nested one's savepoint travels with its statement.
    void aTransactionTravelsWithItsStatements()
    {
        auto ds = articles();
        Traffic before = Connection::traffic();
        ds->edit();
        ds->setValue("den", "Alfa noua");
        ds->post();
        QCOMPARE((Connection::traffic() - before).roundTrips, 2);
        QCOMPARE(sql("select den from t_art where cod = 'A'").toString(), QString("Alfa noua"));

        before = Connection::traffic();
        {
            Transaction tx(*m_conn);
            tx.commit();
        }
        {
            Transaction tx(*m_conn);
        }
        QCOMPARE((Connection::traffic() - before).roundTrips, 0);

        before = Connection::traffic();
        {
            Transaction outer(*m_conn);
            m_conn->exec("update t_art set den = 'Beta noua' where cod = 'B'");
            {
                Transaction inner(*m_conn);
                QVERIFY_THROWS_EXCEPTION(DbError, m_conn->exec("update t_art set den = null where cod = 'C'"));
            }
            outer.commit();
        }
        // the outer statement with BEGIN, the inner with its savepoint, the
        // COMMIT with the inner's rollback
        QCOMPARE((Connection::traffic() - before).roundTrips, 3);
        QCOMPARE(sql("select string_agg(den, ',' order by cod) from t_art").toString(),
                 QString("Alfa noua,Beta noua,Gama"));
        QCOMPARE(m_conn->transactionDepth(), 0);
    }

    // A transaction whose session went away confirms nothing: its COMMIT
    // says so in Romanian and sends nothing on another session.
    void aCommitAfterTheSessionWentConfirmsNothing()
    {
        m_conn->setConnectOnFirstUse(true);
        Transaction tx(*m_conn);
        m_conn->exec("update t_art set den = 'X' where cod = 'A'");
        const QString pid = sql("select pg_backend_pid()").toString();
        auto other = m_db->connect();
        other->exec(QString("select pg_terminate_backend(%1)").arg(pid));
        QVERIFY_THROWS_EXCEPTION(DbError, m_conn->exec("select 1"));
        try {
            tx.commit();
            QFAIL("confirmed");
        } catch (const DbError& e) {
            QCOMPARE(e.sqlState(), QString("08006"));
            QVERIFY2(e.message().contains("nu s-a scris nimic"), qPrintable(e.message()));
        }
        QVERIFY(!m_conn->isOpen());
        QCOMPARE(other->scalar("select den from t_art where cod = 'A'").toString(), QString("Alfa"));
    }

    // A check that goes with the COMMIT and fails undoes the write, says
    // its own words for a number out of range, and leaves the session
    // usable.
    void aCheckAtCommitUndoesTheWrite()
    {
        const Traffic before = Connection::traffic();
        try {
            Transaction tx(*m_conn);
            m_conn->exec("update t_art set pret = 9999999999999 where cod = 'A'");
            m_conn->checkAtCommit("select sum(pret * 10)::numeric(15,2) from t_art", {}, "Prea mare");
            tx.commit();
            QFAIL("committed");
        } catch (const UserError& e) {
            QCOMPARE(e.message(), QString("Prea mare"));
        }
        // the write, then the check with the COMMIT, then the ROLLBACK
        QCOMPARE((Connection::traffic() - before).roundTrips, 3);
        QCOMPARE(sql("select pret from t_art where cod = 'A'").toDouble(), 10.5);
        QCOMPARE(m_conn->transactionDepth(), 0);
    }

    // Logins that go side by side wait together: one round for all of them,
    // one for each login alone; a connection already open costs none, and one
    // that cannot log in still raises the message of a login alone.
    void loginsSideBySideWaitOnce()
    {
        Connection a(QStringLiteral("a")), b(QStringLiteral("b")), c(QStringLiteral("c")), d(QStringLiteral("d"));
        for (Connection* conn : {&a, &b, &c, &d})
            conn->setParams(m_db->params());
        Traffic before = Connection::traffic();
        Connection::openTogether({&a, &b, &c});
        Traffic t = Connection::traffic() - before;
        QCOMPARE(t.sessions, 3);
        QCOMPARE(t.loginRounds, 1);
        QCOMPARE(t.waits(), Traffic::kTripsPerLogin);
        QVERIFY(a.isOpen() && b.isOpen() && c.isOpen());

        before = Connection::traffic();
        Connection::openTogether({&a, &b});
        d.open();
        t = Connection::traffic() - before;
        QCOMPARE(t.sessions, 1);
        QCOMPARE(t.loginRounds, 1);
        QVERIFY(d.isOpen());

        Connection missing(QStringLiteral("missing"));
        ConnectionParams p = m_db->params();
        p.database = QStringLiteral("nu_exista_baza");
        missing.setParams(p);
        d.close();
        try {
            Connection::openTogether({&d, &missing});
            QFAIL("opened");
        } catch (const DbError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("baza de date nu_exista_baza: baza de date nu exista pe "
                                                         "server")),
                     qPrintable(e.message()));
        }
        QVERIFY(d.isOpen());
        QVERIFY(!missing.isOpen());
    }

    // A login begun ahead goes on while other sessions make their trips
    // (each shares one of its waits, up to the whole login) and is finished
    // by its first statement; begun side by side and finished together they
    // share what the one carried least shares. One that cannot log in tells
    // it then, as open() does; one closed or pointed elsewhere is dropped.
    void loginBegunFinishedOnFirstUse()
    {
        // the sessions logged in and waiting, by their server process (a
        // count would be fooled by a session closed a moment ago still
        // listed while the new one appears)
        const auto idleSessions = [this] {
            const QStringList pids =
                sql("select coalesce(string_agg(pid::text, ','), '') from pg_stat_activity "
                    "where datname = current_database() and state = 'idle' and pid <> pg_backend_pid()")
                    .toString()
                    .split(u',', Qt::SkipEmptyParts);
            return QSet<QString>(pids.begin(), pids.end());
        };
        // the test program's kept sessions would answer at once
        const auto noKeptSessions = [this] { yrk::test::SessionKeeper::instance().forget(m_db->name()); };
        struct Case {
            const char* name;
            int tripsBeside;
            qint64 shared;
        };
        for (const Case& c : {Case{"none", 0, 0}, Case{"three", 3, 3}, Case{"more than a login", 7, 5}}) {
            Connection gen(QStringLiteral("gen"));
            gen.setParams(m_db->params());
            noKeptSessions();
            const Traffic before = Connection::traffic();
            gen.startOpening();
            QVERIFY2(gen.isOpening() && !gen.isOpen(), c.name);
            // a statement alone, several in one trip, a transaction's end
            for (int i = 0; i < c.tripsBeside; ++i) {
                if (i % 3 == 0)
                    m_conn->exec(QStringLiteral("select 1"));
                else if (i % 3 == 1)
                    m_conn->execBatch({{QStringLiteral("select 1"), {}}, {QStringLiteral("select 2"), {}}});
                else
                    m_conn->execRaw(QStringLiteral("select 1"));
            }
            QCOMPARE(gen.scalar(QStringLiteral("select 2")).toInt(), 2);
            QVERIFY2(gen.isOpen() && !gen.isOpening(), c.name);
            const Traffic t = Connection::traffic() - before;
            QCOMPARE(t.sessions, 1);
            QCOMPARE(t.loginRounds, 1);
            QCOMPARE(t.loginWaitsShared, c.shared);
            QCOMPARE(t.waits(), c.tripsBeside + 1 + Traffic::kTripsPerLogin - c.shared);
        }

        // the other sessions' trips carry the login on: it is done on the
        // server before anything waits for it
        {
            Connection gen(QStringLiteral("gen"));
            gen.setParams(m_db->params());
            noKeptSessions();
            const QSet<QString> idle = idleSessions();
            gen.startOpening();
            const auto loggedIn = [&] { return !(idleSessions() - idle).isEmpty(); };
            int trips = 0;
            while (!loggedIn() && ++trips < 200)
                m_conn->exec(QStringLiteral("select pg_sleep(0.005)"));
            QVERIFY(loggedIn());
            QVERIFY(gen.isOpening());
            gen.open();
            QVERIFY(gen.isOpen());
        }

        Connection a(QStringLiteral("a")), b(QStringLiteral("b"));
        for (Connection* conn : {&a, &b})
            conn->setParams(m_db->params());
        noKeptSessions();
        Traffic before = Connection::traffic();
        a.startOpening();
        m_conn->exec(QStringLiteral("select 1"));
        b.startOpening();
        Connection::openTogether({&a, &b});
        Traffic t = Connection::traffic() - before;
        QCOMPARE(t.sessions, 2);
        QCOMPARE(t.loginRounds, 1);
        QCOMPARE(t.loginWaitsShared, 0);
        QVERIFY(a.isOpen() && b.isOpen());

        // dropped: nothing is counted but the session begun
        a.close();
        b.close();
        noKeptSessions();
        before = Connection::traffic();
        a.startOpening();
        a.close();
        QVERIFY(!a.isOpening() && !a.isOpen());
        b.startOpening();
        ConnectionParams elsewhere = m_db->params();
        elsewhere.database = QStringLiteral("nu_exista_baza");
        b.setParams(elsewhere);
        QVERIFY(!b.isOpening());
        t = Connection::traffic() - before;
        QCOMPARE(t.sessions, 2);
        QCOMPARE(t.loginRounds, 0);

        // one that cannot log in, told on first use
        b.startOpening();
        QVERIFY(b.isOpening());
        try {
            b.exec(QStringLiteral("select 1"));
            QFAIL("opened");
        } catch (const DbError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("baza de date nu_exista_baza: baza de date nu exista pe "
                                                         "server")),
                     qPrintable(e.message()));
            QCOMPARE(e.sqlState(), QStringLiteral("08001"));
        }
        QVERIFY(!b.isOpening() && !b.isOpen());
    }

    // Reads asked for after a COMMIT come back in its trip and answer the
    // reads of the same action; outside an action nothing is kept.
    void readsAfterTheCommitAnswerTheAction()
    {
        auto ds = articles();
        const Traffic before = Connection::traffic();
        {
            const Connection::ActionScope action(m_conn.get());
            Transaction tx(*m_conn);
            m_conn->exec("update t_art set den = 'Alfa noua' where cod = 'A'");
            m_conn->readAfterCommit({{ds->sql(), ds->params()}});
            tx.commit();
            ds->refresh();
            ds->refresh();
        }
        QCOMPARE((Connection::traffic() - before).roundTrips, 2);
        QCOMPARE(ds->field("den").asString(), QString("Alfa noua"));
        m_conn->exec("update t_art set den = 'Alfa' where cod = 'A'");
        ds->refresh();
        QCOMPARE(ds->field("den").asString(), QString("Alfa"));
    }

    // Statements written as one transaction carry the reads after their
    // COMMIT in their own trip, which answer the action; a failed one reads
    // nothing and writes nothing; a read that fails after it leaves it
    // written.
    void anAtomicWriteCarriesItsReadsAfter()
    {
        auto ds = articles();
        const Traffic before = Connection::traffic();
        {
            const Connection::ActionScope action(m_conn.get());
            m_conn->execAtomically({{"update t_art set den = 'Alfa noua' where cod = 'A'", {}}},
                                   {{ds->sql(), ds->params()}});
            ds->refresh();
        }
        QCOMPARE((Connection::traffic() - before).roundTrips, 1);
        QVERIFY(ds->locate("cod", "A"));
        QCOMPARE(ds->field("den").asString(), QString("Alfa noua"));
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 m_conn->execAtomically({{"update t_art set den = 'Alfa' where cod = 'A'", {}},
                                                         {"insert into t_art (cod, den) values ('A', 'x')", {}}},
                                                        {{ds->sql(), ds->params()}}));
        QCOMPARE(sql("select den from t_art where cod = 'A'").toString(), QString("Alfa noua"));
        QCOMPARE(m_conn->transactionDepth(), 0);
        m_conn->execAtomically({{"update t_art set den = 'Alfa' where cod = 'A'", {}}}, {{"select 1 / 0", {}}});
        QCOMPARE(sql("select den from t_art where cod = 'A'").toString(), QString("Alfa"));
        QCOMPARE(sql("select 2").toInt(), 2);
        // the same in a transaction of the caller's, with a check beside
        {
            Transaction tx(*m_conn);
            m_conn->exec("update t_art set den = 'Alfa noua' where cod = 'A'");
            m_conn->checkAtCommit("select 1 where (select count(*) from t_art) > 0");
            m_conn->readAfterCommit({{"select 1 / 0", {}}});
            tx.commit();
        }
        QCOMPARE(m_conn->transactionDepth(), 0);
        QCOMPARE(sql("select den from t_art where cod = 'A'").toString(), QString("Alfa noua"));
        QCOMPARE(m_conn->scalar("select den from t_art where cod = 'A'").toString(), QString("Alfa noua"));
        m_conn->exec("update t_art set den = 'Alfa' where cod = 'A'");
    }

    // Read ahead again within one action, what was read since the last
    // write is not asked again; after a write it is.
    void aReadAheadAlreadyAnsweredIsNotSentAgain()
    {
        auto ds = articles();
        const Connection::ActionScope action(m_conn.get());
        const Traffic before = Connection::traffic();
        m_conn->readAfterCommit({{ds->sql(), ds->params()}});
        m_conn->readAfterCommit({{ds->sql(), ds->params()}});
        ds->refresh();
        QCOMPARE((Connection::traffic() - before).roundTrips, 1);
        m_conn->exec("update t_art set den = 'Alfa noua' where cod = 'A'");
        m_conn->readAfterCommit({{ds->sql(), ds->params()}});
        ds->refresh();
        QCOMPARE((Connection::traffic() - before).roundTrips, 3);
        QVERIFY(ds->locate("cod", "A"));
        QCOMPARE(ds->field("den").asString(), QString("Alfa noua"));
        m_conn->exec("update t_art set den = 'Alfa' where cod = 'A'");
    }

    // A row a table's rule refuses names that rule; nothing else does.
    void aRefusedRowNamesItsRule()
    {
        try {
            m_conn->execAtomically({{"insert into t_art (cod, den) values ('A', 'Alta')", {}}});
            QFAIL("written");
        } catch (const DbError& e) {
            QCOMPARE(e.sqlState(), QString("23505"));
            QCOMPARE(e.constraint(), QString("t_art_pkey"));
        }
        try {
            m_conn->exec("select 1 / 0");
            QFAIL("answered");
        } catch (const DbError& e) {
            QCOMPARE(e.constraint(), QString());
        }
        QCOMPARE(sql("select den from t_art where cod = 'A'").toString(), QString("Alfa"));
    }

    // One row read again by its key: its new values, the others kept as
    // read; gone when the statement no longer lets it through; added when
    // it now does; nothing for a key neither listed nor let through.
    void oneRowReadAgainByItsKey()
    {
        auto ds = std::make_unique<Dataset>(m_conn.get());
        ds->setSql("select * from t_art where activ order by cod");
        ds->open();
        ds->setRecNo(2);
        m_conn->execRaw("update t_art set den = 'Beta noua', pret = 21 where cod = 'B';"
                        "update t_art set den = 'Gama noua' where cod = 'C'");
        QCOMPARE(ds->refreshRow({"cod"}, {"B"}), Dataset::RowChange::Changed);
        QCOMPARE(ds->field("den").asString(), QString("Beta noua"));
        QCOMPARE(ds->valueAt(2, ds->field("den").index()).toString(), QString("Gama"));

        m_conn->execRaw("update t_art set activ = false where cod = 'B';"
                        "insert into t_art(cod, den) values ('D', 'Delta')");
        QCOMPARE(ds->refreshRow({"cod"}, {"B"}), Dataset::RowChange::Removed);
        QCOMPARE(ds->refreshRow({"cod"}, {"D"}), Dataset::RowChange::Inserted);
        QCOMPARE(ds->refreshRow({"cod"}, {"Z"}), Dataset::RowChange::Absent);
        QStringList codes;
        for (int row = 0; row < ds->recordCount(); ++row)
            codes << ds->valueAt(row, ds->field("cod").index()).toString();
        QCOMPARE(codes, (QStringList{"A", "C", "D"}));
        QVERIFY(ds->locate("cod", "D"));
        QCOMPARE(ds->field("den").asString(), QString("Delta"));
    }

    // A detail whose master has no row keeps its columns and shows none,
    // without asking the server.
    void aDetailOfNoRowAsksNothing()
    {
        auto doc = std::make_unique<Dataset>(m_conn.get());
        doc->setSql("select * from t_doc where nr_doc = 'none' or nr_doc = 'F1' order by nr_doc");
        doc->open();
        Dataset poz(m_conn.get());
        poz.setSql("select * from t_poz where nr_doc = :nr_doc order by scv");
        poz.setMaster(doc.get(), {{"nr_doc", "nr_doc"}});
        poz.open();
        QCOMPARE(poz.recordCount(), 2);
        doc->setSql("select * from t_doc where false");
        const Traffic before = Connection::traffic();
        doc->close();
        QCOMPARE((Connection::traffic() - before).roundTrips, 0);
        QVERIFY(poz.isOpen());
        QCOMPARE(poz.recordCount(), 0);
        QVERIFY(poz.findField("articol"));
    }

    // A dataset told its table after it opened writes there all the same:
    // the edit is never dropped while the post says nothing.
    void updateTableSetAfterOpening()
    {
        auto ds = std::make_unique<Dataset>(m_conn.get());
        ds->setSql("select * from t_art order by cod");
        ds->open();
        ds->setUpdateTable("t_art", {"cod"});
        ds->edit();
        ds->setValue("den", "Alfa noua");
        ds->post();
        QCOMPARE(sql("select den from t_art where cod = 'A'").toString(), QString("Alfa noua"));
    }

    void openAndNavigate()
    {
        auto ds = articles();
        QCOMPARE(ds->recordCount(), 3);
        QCOMPARE(ds->field("cod").asString(), QString("A"));
        QCOMPARE(ds->field("pret").type(), FieldType::Numeric);
        QCOMPARE(ds->field("pret").asDouble(), 10.5);
        QCOMPARE(ds->field("data_ins").asDate(), QDate(2024, 3, 5));
        QCOMPARE(ds->field("cod").size(), 20);
        QVERIFY(ds->bof());
        QStringList seen;
        for (ds->first(); !ds->eof(); ds->next())
            seen << ds->field("cod").asString();
        QCOMPARE(seen, QStringList({"A", "B", "C"}));
        QCOMPARE(ds->recNo(), 3);
        ds->prior();
        QCOMPARE(ds->field("cod").asString(), QString("B"));
        QVERIFY(ds->locate("den", "BETA", int(LocateOption::CaseInsensitive)));
        QCOMPARE(ds->recNo(), 2);
        QVERIFY(!ds->locate("den", "BETA"));
    }

    void editPostWritesOnlyChangedColumns()
    {
        auto ds = articles();
        ds->locate("cod", "B");
        ds->edit();
        QVERIFY(!ds->isModified());
        ds->setValue("den", "Beta nou");
        QVERIFY(ds->isModified());
        QCOMPARE(ds->field("den").oldValue().toString(), QString("beta"));
        ds->post();
        QCOMPARE(ds->state(), Dataset::Browse);
        QCOMPARE(sql("select den from t_art where cod = 'B'").toString(), QString("Beta nou"));
        QCOMPARE(ds->field("den").asString(), QString("Beta nou"));
    }

    void cancelRestores()
    {
        auto ds = articles();
        ds->edit();
        ds->setValue("den", "x");
        ds->cancel();
        QCOMPARE(ds->field("den").asString(), QString("Alfa"));
        QCOMPARE(sql("select den from t_art where cod = 'A'").toString(), QString("Alfa"));
    }

    void renamedKeyUpdatesTheOriginalRow()
    {
        auto ds = articles();
        ds->edit();
        ds->setValue("cod", "A2");
        ds->post();
        QCOMPARE(sql("select count(*) from t_art where cod = 'A'").toInt(), 0);
        QCOMPARE(sql("select den from t_art where cod = 'A2'").toString(), QString("Alfa"));
        // the row is found again by its new key on the next edit
        ds->edit();
        ds->setValue("den", "Alfa 2");
        ds->post();
        QCOMPARE(sql("select den from t_art where cod = 'A2'").toString(), QString("Alfa 2"));
    }

    void insertReadsBackDefaults()
    {
        auto ds = articles();
        bool newRecord = false;
        ds->onNewRecord = [&](Dataset& d) {
            newRecord = true;
            d.setValue("pret", 5);
        };
        ds->append();
        QVERIFY(newRecord);
        QCOMPARE(ds->recordCount(), 4);
        QCOMPARE(ds->recNo(), 4);
        ds->setValue("cod", "D");
        ds->setValue("den", "Delta");
        ds->post();
        QCOMPARE(ds->field("activ").asBool(), true); // server default read back
        QVERIFY(ds->field("nr").asInt() > 0);
        QCOMPARE(sql("select pret from t_art where cod = 'D'").toDouble(), 5.0);
    }

    void insertCancelRemovesTheRow()
    {
        auto ds = articles();
        ds->setRecNo(2);
        ds->insert();
        QCOMPARE(ds->recordCount(), 4);
        QCOMPARE(ds->recNo(), 2);
        ds->cancel();
        QCOMPARE(ds->recordCount(), 3);
        QCOMPARE(ds->field("cod").asString(), QString("B"));
    }

    void failedPostKeepsTheEdit()
    {
        auto ds = articles();
        ds->append();
        ds->setValue("cod", "A"); // duplicate key
        ds->setValue("den", "dublura");
        try {
            ds->post();
            QFAIL("post should fail");
        } catch (const DbError& e) {
            QCOMPARE(e.sqlState(), QString("23505"));
            QVERIFY(e.message().startsWith("duplicate key value violates unique constraint"));
        }
        QCOMPARE(ds->state(), Dataset::Insert);
        QCOMPARE(ds->field("den").asString(), QString("dublura"));
        ds->setValue("cod", "E");
        ds->post();
        QCOMPARE(sql("select den from t_art where cod = 'E'").toString(), QString("dublura"));
    }

    void beforePostAborts()
    {
        auto ds = articles();
        ds->beforePost = [](Dataset&) { throw UserError("Completati denumirea!"); };
        ds->edit();
        ds->setValue("den", "x");
        QVERIFY_THROWS_EXCEPTION(UserError, ds->post());
        QCOMPARE(ds->state(), Dataset::Edit);
        QCOMPARE(sql("select den from t_art where cod = 'A'").toString(), QString("Alfa"));
    }

    void requiredAndReadOnlyFields()
    {
        auto ds = articles();
        ds->field("den").required = true;
        ds->field("nr").readOnly = true;
        QVERIFY_THROWS_EXCEPTION(UserError, ds->setValue("nr", 7));
        ds->append();
        ds->setValue("cod", "F");
        QVERIFY_THROWS_EXCEPTION(UserError, ds->post());
    }

    void deleteRemovesTheRow()
    {
        auto ds = articles();
        ds->setRecNo(2);
        ds->deleteRecord();
        QCOMPARE(ds->recordCount(), 2);
        QCOMPARE(ds->field("cod").asString(), QString("C"));
        QCOMPARE(sql("select count(*) from t_art").toInt(), 2);
    }

    void refreshSettlesTheEditAndKeepsTheRow()
    {
        auto ds = articles();
        ds->locate("cod", "C");
        ds->edit();
        ds->setValue("den", "Gama 2");
        m_conn->exec("insert into t_art(cod, den) values ('AA', 'nou')");
        ds->refresh();
        QCOMPARE(ds->state(), Dataset::Browse);
        QCOMPARE(ds->recordCount(), 4);
        QCOMPARE(ds->field("cod").asString(), QString("C"));
        QCOMPARE(sql("select den from t_art where cod = 'C'").toString(), QString("Gama 2"));

        ds->edit(); // unchanged edit is dropped
        ds->refresh();
        QCOMPARE(ds->state(), Dataset::Browse);
    }

    void updateOfAVanishedRowIsAnError()
    {
        auto ds = articles();
        m_conn->exec("delete from t_art where cod = 'A'");
        ds->edit();
        ds->setValue("den", "x");
        QVERIFY_THROWS_EXCEPTION(DbError, ds->post());
        QCOMPARE(ds->state(), Dataset::Edit);
    }

    // Two sessions read one row; the first saves, then the second saves
    // what it typed over the row as it read it. Where both wrote one column
    // the second is refused with the message, writes nothing and keeps its
    // typed value in the record being edited; a cancel and a refresh then
    // show the first's value. Where they wrote different columns both
    // values are kept.
    void saveOverAnotherSessionsSave_data()
    {
        QTest::addColumn<QString>("cod");
        QTest::addColumn<QString>("firstColumn");
        QTest::addColumn<QString>("secondColumn");
        QTest::addColumn<bool>("refused");
        QTest::newRow("text") << "A"
                              << "den"
                              << "den" << true;
        QTest::newRow("number") << "A"
                                << "pret"
                                << "pret" << true;
        QTest::newRow("number that was empty") << "C"
                                               << "pret"
                                               << "pret" << true;
        QTest::newRow("number that the first emptied") << "A"
                                                       << "pret:null"
                                                       << "pret" << true;
        QTest::newRow("date") << "A"
                              << "data_ins"
                              << "data_ins" << true;
        QTest::newRow("date that was empty") << "B"
                                             << "data_ins"
                                             << "data_ins" << true;
        QTest::newRow("the first's column, then the second's") << "A"
                                                               << "den"
                                                               << "pret" << false;
    }
    void saveOverAnotherSessionsSave()
    {
        QFETCH(QString, cod);
        QFETCH(QString, firstColumn);
        QFETCH(QString, secondColumn);
        QFETCH(bool, refused);
        const bool firstEmpties = firstColumn.endsWith(":null");
        firstColumn = firstColumn.section(u':', 0, 0);
        auto otherConn = m_db->connect();
        auto second = articles();
        Dataset first(otherConn.get());
        first.setSql("select * from t_art order by cod");
        first.setUpdateTable("t_art", {"cod"});
        first.open();
        // a value of the column's kind that differs from the stored one
        const QDate someDay = sql("select data_ins from t_art where cod = 'A'").toDate();
        const auto another = [&someDay](const Dataset& ds, const QString& column, int step) -> QVariant {
            const QVariant was = ds.value(column);
            if (column == "data_ins")
                return (was.isNull() ? someDay : was.toDate()).addDays(step);
            if (column == "pret")
                return was.toDouble() + step * 1.25;
            return was.toString() + QStringLiteral(" scris de ") + (step == 1 ? "A" : "B");
        };
        QVERIFY(first.locate("cod", cod));
        QVERIFY(second->locate("cod", cod));
        const QVariant firstValue = firstEmpties ? QVariant() : another(first, firstColumn, 1);
        const QVariant secondValue = another(*second, secondColumn, 2);
        const QString stored = "select concat_ws('|', cod, den, pret, data_ins) from t_art where %1";

        first.setValue(firstColumn, firstValue);
        first.post();
        const QString afterFirst =
            sql(QString(stored).arg("nr = " + QString::number(first.value("nr").toInt()))).toString();
        second->setValue(secondColumn, secondValue);
        if (!refused) {
            second->post();
            QCOMPARE(sql(QString("select %1 from t_art where cod = '%2'").arg(firstColumn, cod)),
                     first.value(firstColumn));
            QCOMPARE(sql(QString("select %1 from t_art where cod = '%2'").arg(secondColumn, cod)).toDouble(),
                     secondValue.toDouble());
            return;
        }
        try {
            second->post();
            QFAIL("the second save was written");
        } catch (const UserError& e) {
            QCOMPARE(e.message(),
                     QString("Documentul a fost modificat de alt utilizator dupa ce l-ati citit: salvarea a fost "
                             "refuzata si nimic nu s-a scris. Valorile tastate de dumneavoastra au ramas pe ecran; "
                             "apasati Anulare, apoi Reimprospatare, pentru a vedea documentul asa cum l-a salvat "
                             "celalalt utilizator."));
        }
        QCOMPARE(sql(QString(stored).arg("nr = " + QString::number(first.value("nr").toInt()))).toString(), afterFirst);
        QCOMPARE(second->state(), Dataset::Edit);
        QCOMPARE(second->value(secondColumn), secondValue);
        second->cancel();
        second->refresh();
        QVERIFY(second->locate("nr", first.value("nr")));
        QCOMPARE(second->field(firstColumn).asString(), first.field(firstColumn).asString());
    }

    // A clerk's own saves in a row never meet the refusal: not where the
    // server stores a value other than the typed one (a column's decimals, a
    // trigger of the row), nor where it keeps a total of the row from the
    // saves of other rows.
    void ownSavesInARow_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("refreshAfterPost");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariantList>("typed");
        QTest::addColumn<QString>("stored");
        const QString none;
        const QString upper = "create function t_doc_upper() returns trigger language plpgsql as $$ begin "
                              "new.partener := upper(new.partener); return new; end $$; "
                              "create trigger t_doc_upper before update on t_doc for each row "
                              "execute function t_doc_upper();";
        const QString total = "alter table t_doc add column linii int not null default 0; "
                              "create function t_poz_total() returns trigger language plpgsql as $$ begin "
                              "update t_doc set linii = linii + 1, partener = partener where nr_doc = new.nr_doc; "
                              "return new; end $$; "
                              "create trigger t_poz_total after insert on t_poz for each row "
                              "execute function t_poz_total();";
        for (bool refresh : {false, true}) {
            const char* how = refresh ? ", read back" : "";
            QTest::addRow("a trigger of the row%s", how)
                << upper << refresh << "partener" << QVariantList{"unu", "doi"} << "DOI";
            QTest::addRow("a total kept from the lines%s", how)
                << total << refresh << "partener" << QVariantList{"unu", "line", "doi"} << "doi";
        }
        QTest::newRow("the column's decimals")
            << none << false << "pret" << QVariantList{10.555, 10.555, 10.777} << "10.78";
    }
    void ownSavesInARow()
    {
        QFETCH(QString, setup);
        QFETCH(bool, refreshAfterPost);
        QFETCH(QString, column);
        QFETCH(QVariantList, typed);
        QFETCH(QString, stored);
        if (!setup.isEmpty())
            m_conn->execRaw(setup);
        const bool onArticles = column == "pret";
        Dataset ds(m_conn.get());
        ds.setSql(onArticles ? "select * from t_art where cod = 'A'" : "select * from t_doc where nr_doc = 'F1'");
        ds.setUpdateTable(onArticles ? "t_art" : "t_doc", {onArticles ? "cod" : "nr_doc"});
        ds.setRefreshAfterPost(refreshAfterPost);
        ds.open();
        Dataset poz(m_conn.get());
        poz.setSql("select * from t_poz where nr_doc = 'F1'");
        poz.setUpdateTable("t_poz", {"nr_doc", "scv"});
        poz.open();
        for (const QVariant& v : typed) {
            if (v.typeId() == QMetaType::QString && v.toString() == "line") {
                poz.append();
                poz.setValue("nr_doc", "F1");
                poz.setValue("scv", nextNumber(poz, "scv"));
                poz.post();
                continue;
            }
            ds.setValue(column, v);
            ds.post();
        }
        QCOMPARE(sql(QString("select %1::text from %2")
                         .arg(column, onArticles ? "t_art where cod = 'A'" : "t_doc where nr_doc = 'F1'"))
                     .toString(),
                 stored);
    }

    // Two sessions save two rows, the first inside a transaction it has not
    // yet ended: the second saves at once, it does not wait for the first.
    void savesOfTwoRowsDoNotWait()
    {
        auto otherConn = m_db->connect();
        for (Connection* c : {m_conn.get(), otherConn.get()})
            c->execRaw("set lock_timeout = '3s'");
        auto second = articles();
        Dataset first(otherConn.get());
        first.setSql("select * from t_art order by cod");
        first.setUpdateTable("t_art", {"cod"});
        first.open();
        QVERIFY(first.locate("cod", "A"));
        QVERIFY(second->locate("cod", "B"));
        {
            Transaction open(*otherConn);
            first.setValue("den", "scris de A");
            first.post();
            QElapsedTimer t;
            t.start();
            second->setValue("den", "scris de B");
            second->post();
            QVERIFY2(t.elapsed() < 1000, qPrintable(QString::number(t.elapsed())));
            open.commit();
        }
        QCOMPARE(sql("select string_agg(cod || '=' || den, ', ' order by cod) from t_art").toString(),
                 QString("A=scris de A, B=scris de B, C=Gama"));
    }

    void masterDetail()
    {
        Dataset doc(m_conn.get());
        doc.setSql("select * from t_doc order by nr_doc");
        doc.setUpdateTable("t_doc", {"nr_doc"});
        Dataset poz(m_conn.get());
        poz.setSql("select * from t_poz where nr_doc = :nr_doc order by scv");
        poz.setUpdateTable("t_poz", {"nr_doc", "scv"});
        poz.setMaster(&doc, {{"nr_doc", "nr_doc", "nr_doc"}});
        doc.open();
        poz.setParam("nr_doc", doc.value("nr_doc"));
        poz.open();
        QCOMPARE(poz.recordCount(), 2);
        doc.next();
        QCOMPARE(poz.recordCount(), 1);
        QCOMPARE(poz.field("articol").asString(), QString("C"));
        poz.append();
        QCOMPARE(poz.field("nr_doc").asString(), QString("F2"));
        poz.setValue("scv", 2);
        poz.setValue("articol", "A");
        poz.post();
        QCOMPARE(sql("select count(*) from t_poz where nr_doc = 'F2'").toInt(), 2);
        doc.first();
        QCOMPARE(poz.recordCount(), 2);
        QCOMPARE(poz.field("articol").asString(), QString("A"));

        // linked to a master already on a record, the detail opens on that
        // record without waiting for the master to move
        Dataset later(m_conn.get());
        later.setSql("select * from t_poz where nr_doc = :nr_doc order by scv");
        doc.last();
        later.setMaster(&doc, {{"nr_doc", "nr_doc", "nr_doc"}});
        later.open();
        QCOMPARE(later.recordCount(), 2);
        QCOMPARE(later.field("nr_doc").asString(), QString("F2"));

        // a new master record has no detail rows: none of the record before
        // it is shown; a cancelled one brings those back, a saved one its own
        doc.append();
        QCOMPARE(poz.recordCount(), 0);
        doc.cancel();
        QCOMPARE(doc.value("nr_doc").toString(), QString("F2"));
        QCOMPARE(poz.recordCount(), 2);
        doc.append();
        doc.setValue("nr_doc", "F3");
        QCOMPARE(poz.recordCount(), 0);
        doc.post();
        QCOMPARE(poz.recordCount(), 0);
        QCOMPARE(poz.param("nr_doc").toString(), QString("F3"));
        // an edited master keeps its detail while it is edited
        doc.first();
        doc.edit();
        doc.setValue("partener", "Altul");
        QCOMPARE(poz.recordCount(), 2);
        doc.cancel();

        // the master's row deleted by another step, lines and all: read
        // again, the master stands on the row that took its place and the
        // detail shows that row's lines, never the gone row's
        QVERIFY(doc.locate("nr_doc", "F2"));
        QCOMPARE(poz.recordCount(), 2);
        m_conn->exec("delete from t_poz where nr_doc = 'F2'");
        m_conn->exec("delete from t_doc where nr_doc = 'F2'");
        doc.refresh();
        QCOMPARE(doc.value("nr_doc").toString(), QString("F3"));
        QCOMPARE(poz.param("nr_doc").toString(), QString("F3"));
        QCOMPARE(poz.recordCount(), 0);
        // every row gone: both are empty, and moving or reading them again
        // finds nothing
        m_conn->exec("delete from t_poz");
        m_conn->exec("delete from t_doc");
        doc.refresh();
        QVERIFY(doc.isEmpty());
        QVERIFY(poz.isEmpty());
        doc.first();
        poz.refresh();
        QVERIFY(poz.isEmpty());
        QCOMPARE(doc.currentRow(), -1);
    }

    void filterAndSort()
    {
        auto ds = articles();
        ds->setFilter([](const Dataset& d, int raw) { return !d.rawValue(raw, d.field("pret").index()).isNull(); });
        QCOMPARE(ds->recordCount(), 2);
        ds->sort({{ds->field("pret").index(), true}});
        QCOMPARE(ds->field("cod").asString(), QString("A")); // the cursor stays on its row
        ds->first();
        QCOMPARE(ds->field("cod").asString(), QString("B"));
        ds->clearFilter();
        QCOMPARE(ds->recordCount(), 3);
    }

    void calculatedFields()
    {
        Dataset ds(m_conn.get());
        ds.setSql("select * from t_art order by cod");
        ds.setUpdateTable("t_art", {"cod"});
        ds.addCalculatedField("pret_tva", FieldType::Float);
        ds.onCalcFields = [](Dataset& d) { d.setValue("pret_tva", d.field("pret").asDouble() * 1.19); };
        ds.open();
        QCOMPARE(ds.field("pret_tva").asDouble(), 10.5 * 1.19);
        ds.edit();
        ds.setValue("pret", 100);
        QCOMPARE(ds.field("pret_tva").asDouble(), 119.0);
        ds.post();
        QCOMPARE(ds.field("pret_tva").asDouble(), 119.0);
    }

    void declaredFieldMissingFailsTheOpen()
    {
        Dataset ds(m_conn.get());
        ds.setSql("select cod from t_art");
        ds.setDeclaredFields({"cod", "den"});
        QVERIFY_THROWS_EXCEPTION(DbError, ds.open());
        QVERIFY(!ds.isOpen());
        Dataset ds2(m_conn.get());
        ds2.setSql("select cod from t_art");
        ds2.field("pret").displayFormat = ",0.00"; // configured in advance
        QVERIFY_THROWS_EXCEPTION(DbError, ds2.open());
    }

    // One dataset runs several statements in turn (a list per code): the
    // columns an earlier statement brought go with it, while a field the
    // screen configured for the next open must still be returned.
    void anotherStatementDropsTheColumnsOfTheFirst()
    {
        Dataset ds(m_conn.get());
        ds.setObjectName("dsList");
        ds.setSql("select cod, den, pret from t_art order by cod");
        ds.open();
        ds.field("den").displayLabel = "Denumire"; // while open: belongs to this statement
        ds.setSql("select cod, data_ins from t_art order by cod");
        ds.open();
        QCOMPARE(ds.fieldNames(), QStringList({"cod", "data_ins"}));
        QVERIFY(!ds.findField("den"));
        QCOMPARE(ds.field("data_ins").asDate(), QDate(2024, 3, 5));

        ds.close();
        ds.field("data_ins").displayFormat = "dd.MM.yyyy"; // configured for the next open
        ds.setSql("select cod from t_art");
        try {
            ds.open();
            QFAIL("a configured field the statement lacks must fail the open");
        } catch (const DbError& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QString("dsList: campul 'data_ins' nu exista"));
        }
        QVERIFY(!ds.isOpen());
    }

    void untypedParametersLetTheServerConvert()
    {
        Dataset ds(m_conn.get());
        ds.setSql("select * from t_art where data_ins >= :d and data_ins <= :d::date + 1 and cod <> :x");
        ds.setParam("d", "2024-03-05");
        ds.setParam("x", "O'Brien");
        ds.open();
        QCOMPARE(ds.recordCount(), 1);
        ds.close();
        ds.setParam("d", QDate(2024, 1, 1));
        ds.open();
        QCOMPARE(ds.recordCount(), 1);
        QCOMPARE(ds.field("cod").asString(), QString("C"));
    }

    void transactionRollsBackUnlessCommitted()
    {
        {
            Transaction tx(*m_conn);
            m_conn->exec("insert into t_art(cod, den) values ('T1', 'tx')");
        }
        QCOMPARE(sql("select count(*) from t_art where cod = 'T1'").toInt(), 0);
        {
            Transaction tx(*m_conn);
            m_conn->exec("insert into t_art(cod, den) values ('T1', 'tx')");
            {
                Transaction inner(*m_conn);
                m_conn->exec("insert into t_art(cod, den) values ('T2', 'tx')");
            }
            tx.commit();
        }
        QCOMPARE(sql("select string_agg(cod, ',') from t_art where den = 'tx'").toString(), QString("T1"));
    }

    void copyInLoadsRows()
    {
        std::vector<std::vector<QVariant>> rows;
        for (int i = 0; i < 1000; ++i)
            rows.push_back({QString("K%1").arg(i), QString("tab\there\\ și \"nl\"\n"), i * 0.5, QVariant()});
        const long n = m_conn->copyIn("copy t_art(cod, den, pret, data_ins) from stdin", rows);
        QCOMPARE(n, 1000L);
        QCOMPARE(sql("select den from t_art where cod = 'K7'").toString(), QString("tab\there\\ și \"nl\"\n"));
    }

    void unreachableServerNamesIt()
    {
        Connection c("pgConn");
        c.setParams({"127.0.0.1", 1, "yrk", "tavrel", "nu_exista"});
        try {
            c.open();
            QFAIL("open should fail");
        } catch (const DbError& e) {
            QVERIFY(e.message().contains("127.0.0.1"));
            QVERIFY(e.message().contains("1"));
            QVERIFY(e.message().contains("nu_exista"));
        }
    }

    void odbcConnectionString()
    {
        const auto p = ConnectionParams::fromConnectionString(
            "Provider=MSDASQL.1;Persist Security Info=False;Extended Properties=\"DRIVER=PostgreSQL Unicode;"
            "DATABASE=yrk1;SERVER=10.0.0.5;PORT=5433;UID=yrk;password=tavrel;SSLmode=prefer;ConnSettings=;\"");
        QCOMPARE(p.database, QString("yrk1"));
        QCOMPARE(p.host, QString("10.0.0.5"));
        QCOMPARE(p.port, 5433);
        QCOMPARE(p.user, QString("yrk"));
        QCOMPARE(p.password, QString("tavrel"));
    }

    // What is typed into a number cell is read once, finite only: a refused
    // text names the column, leaves the record unedited and stores nothing.
    void typedNumbers_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message"); // empty: read
        QTest::addColumn<double>("stored");
        QTest::newRow("nan") << "nan"
                             << "'nan' nu este o valoare valida pentru campul pret" << 10.5;
        QTest::newRow("inf") << "inf"
                             << "'inf' nu este o valoare valida pentru campul pret" << 10.5;
        QTest::newRow("-Infinity") << "-Infinity"
                                   << "'-Infinity' nu este o valoare valida pentru campul pret" << 10.5;
        QTest::newRow("beyond a double") << "1e400"
                                         << "'1e400' nu este o valoare valida pentru campul pret" << 10.5;
        // numeric(15,2): 13 digits before the decimal point, its decimals rounded
        const QString tooBig = QStringLiteral("Valoarea %1 nu incape in campul pret: sunt admise numere de cel mult 13 "
                                              "cifre inainte de virgula.");
        QTest::newRow("far past the column") << "1e308" << tooBig.arg("1e308") << 10.5;
        QTest::newRow("far past the column, negative") << "-1e308" << tooBig.arg("-1e308") << 10.5;
        QTest::newRow("one digit more") << "10000000000000" << tooBig.arg("10000000000000") << 10.5;
        QTest::newRow("every digit it holds") << "9999999999999,99"
                                              << "" << 9999999999999.99;
        QTest::newRow("decimal comma") << "12,75"
                                       << "" << 12.75;
        QTest::newRow("grouped") << "1.234,5"
                                 << "" << 1234.5;
    }
    void typedNumbers()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(double, stored);
        auto ds = articles();
        DatasetModel model(ds.get());
        const QModelIndex cell = model.index(0, ds->field("pret").index());
        if (message.isEmpty()) {
            QVERIFY(model.setData(cell, typed));
            ds->post();
        } else {
            try {
                model.setData(cell, typed);
                QFAIL("the text should be refused");
            } catch (const UserError& e) {
                QCOMPARE(e.message(), message);
            }
            QCOMPARE(ds->state(), Dataset::Browse);
            QCOMPARE(ds->field("pret").asDouble(), 10.5);
        }
        QCOMPARE(sql("select pret from t_art where cod = 'A'").toDouble(), stored);
    }

    // A text longer than its column is refused whole, naming the column; its
    // characters are counted as the server counts them.
    void textsLongerThanTheirColumn()
    {
        auto ds = articles();
        ds->edit();
        try {
            ds->setValue("den", QString(51, u'x'));
            QFAIL("a text past its column was taken");
        } catch (const UserError& e) {
            QCOMPARE(e.message(), QStringLiteral("den nu poate depasi 50 caractere!"));
        }
        const QString full = QString(49, u'x') + QStringLiteral("\U0001F600");
        ds->setValue("den", full);
        ds->post();
        QCOMPARE(sql("select den from t_art where cod = 'A'").toString(), full);
    }

    // What a write moves elsewhere stands or falls with it: a check that
    // fails inside the write leaves nothing stored and the record as typed.
    void aFailedCheckUndoesTheWrite()
    {
        auto ds = articles();
        ds->checkWritten = [this](Dataset&) { m_conn->exec("select 1 / 0"); };
        ds->setSubject([] { return QStringLiteral("articolul D"); });
        ds->append();
        ds->setValue("cod", "D");
        ds->setValue("den", "Delta");
        QVERIFY_THROWS_EXCEPTION(DbError, ds->post());
        QCOMPARE(ds->state(), Dataset::Insert);
        QCOMPARE(ds->value("den").toString(), QStringLiteral("Delta"));
        QCOMPARE(sql("select count(*) from t_art where cod = 'D'").toInt(), 0);
        QCOMPARE(m_conn->transactionDepth(), 0);
        ds->checkWritten = nullptr;
        ds->post();
        QCOMPARE(sql("select den from t_art where cod = 'D'").toString(), QStringLiteral("Delta"));
        // a row another session removed meanwhile is named by the subject
        m_conn->exec("delete from t_art where cod = 'D'");
        ds->edit();
        ds->setValue("den", "Delta 2");
        try {
            ds->post();
            QFAIL("a vanished row was written");
        } catch (const DbError& e) {
            QCOMPARE(e.message(), QStringLiteral("Inregistrarea din articolul D nu mai exista: a fost modificata sau "
                                                 "stearsa de alt utilizator. Nu s-a scris nimic."));
        }
    }

    // A double handed over by code (a paste, an import) is held to the same rule.
    void nonFiniteDoublesAreRefused()
    {
        auto ds = articles();
        ds->edit();
        QVERIFY_THROWS_EXCEPTION(UserError, ds->setValue("pret", std::numeric_limits<double>::quiet_NaN()));
        QVERIFY_THROWS_EXCEPTION(UserError, ds->setValue("pret", std::numeric_limits<double>::infinity()));
        ds->post();
        QCOMPARE(sql("select pret from t_art where cod = 'A'").toDouble(), 10.5);
    }

    // An interval reads in Romanian, as the clerk sees an age: no English
    // unit on a screen, the hours left as they are.
    void intervalsInRomanian_data()
    {
        QTest::addColumn<QString>("interval");
        QTest::addColumn<QString>("shown");
        QTest::newRow("years months days") << "8 years 10 mons 6 days"
                                           << "8 ani 10 luni 6 zile";
        QTest::newRow("one of each") << "1 year 1 mon 1 day"
                                     << "1 an 1 luna 1 zi";
        QTest::newRow("twenty and more take de") << "21 years 19 days"
                                                 << "21 de ani 19 zile";
        QTest::newRow("a hundred and one do not") << "101 years"
                                                  << "101 ani";
        QTest::newRow("days before") << "-3 days"
                                     << "-3 zile";
        QTest::newRow("hours") << "2 days 01:02:03"
                               << "2 zile 01:02:03";
        QTest::newRow("nothing") << "0"
                                 << "00:00:00";
    }
    void intervalsInRomanian()
    {
        QFETCH(QString, interval);
        QFETCH(QString, shown);
        Dataset ds(m_conn.get());
        ds.setSql("select :i::interval as varsta");
        ds.setParam("i", interval);
        ds.open();
        QCOMPARE(ds.value("varsta").toString(), shown);
    }

    void modelFollowsTheDataset()
    {
        auto ds = articles();
        DatasetModel model(ds.get());
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.data(model.index(0, ds->field("den").index())).toString(), QString("Alfa"));
        QCOMPARE(model.data(model.index(0, ds->field("data_ins").index())).toString(), QString("05.03.2024"));
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        ds->append();
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(model.rowCount(), 4);
        QVERIFY(model.setData(model.index(3, ds->field("cod").index()), "M"));
        ds->setValue("den", "din model");
        ds->post();
        QCOMPARE(sql("select den from t_art where cod = 'M'").toString(), QString("din model"));
    }
};

QTEST_GUILESS_MAIN(TstDataset)
#include "tst_dataset.moc"
