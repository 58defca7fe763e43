// What the user reads for a row the server refuses: a Romanian sentence, the
// field named by the caption the writer of the row gave it, without the
// server's own (English) words.
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/errortext.h"
#include "support/testdatabase.h"

#include <QTest>
#include <memory>

using yrk::db::DbError;

// All tests share one database and one connection, and Qt Test runs the slots in the order they
// are declared. A slot that changes a setting, a lock date or a table therefore puts it back
// before it ends, or works inside a transaction it rolls back. Slots ending in _data fill a table
// of cases, and the slot of the same name runs once for each row.
class TestErrorText : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_db = std::make_unique<yrk::test::TestDatabase>();
        m_conn = m_db->connect();
        // No finit_ rule is written in these statements, yet the cases below expect finit_valoare,
        // finit_suma and finit_curs, so the database has to supply them itself, also for a column
        // added or renamed later. The two t_lung names are 62 characters long and differ only in
        // the last three. With the prefix finit_ they would need 68, while PostgreSQL keeps 63
        // bytes of a name.
        m_conn->execRaw(R"(
insert into judet (judet) values ('Judet test');
insert into localit (localit, judet) values ('Localitate test', 'Judet test');
insert into doc (data_doc, tip_doc, nr_doc) values ('2024-03-01', 'FactFI', 'F1');
insert into doc (data_doc, tip_doc, nr_doc) values ('2026-12-16', 'AVZ_F', 'AV-T55');
insert into doc_poz (data_doc, tip_doc, nr_doc, scv) values ('2026-12-16', 'AVZ_F', 'AV-T55', 1);
create table t_ck (n integer constraint t_ck_pozitiv check (n >= 0));
create table t_text (t text, b bytea);
create table t_nr (valoare double precision);
-- a plain numeric added later, and a column renamed after its rule was made
alter table t_nr add column suma numeric;
alter table t_nr add column curs_vechi numeric(15,4);
alter table t_nr rename column curs_vechi to curs;
-- two columns whose names share more than a rule's name can hold
create table t_lung (suma_facturata_in_lei_dupa_reducerile_acordate_de_furnizor_unu numeric,
                     suma_facturata_in_lei_dupa_reducerile_acordate_de_furnizor_doi numeric);
)");
    }
    void cleanupTestCase()
    {
        // The connection is closed before the object that opened it is destroyed. Swapping the two
        // lines would leave a session open while its database object goes away.
        m_conn.reset();
        m_db.reset();
    }

    // Each row is one statement the server must refuse, so no case leaves anything behind and
    // their order does not matter. The server column holds the exact English message, the sentence
    // column what the user should read for it.
    void refusedRows_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("caption"); // "column=caption" the writer of the row gave, or empty
        QTest::newRow("a document number taken")
            << "insert into doc (data_doc, tip_doc, nr_doc) values ('2024-03-01', 'FactFI', 'F1')"
            << "Exista deja un document cu aceasta data, acest tip si acest numar (2024-03-01, FactFI, F1)."
            << "duplicate key value violates unique constraint \"doc_pk\"" << QString();
        // The date is rewritten for the reader here, 2026-12-16 becoming 16.12.2026, while the
        // sentence for a taken document number keeps the form 2024-03-01. The two primary keys
        // have sentences of their own; the judet key below gets the general one.
        QTest::newRow("a line number taken")
            << "insert into doc_poz (data_doc, tip_doc, nr_doc, scv) values ('2026-12-16', 'AVZ_F', 'AV-T55', 1)"
            << "Documentul AVZ_F AV-T55 din 16.12.2026 are deja o linie cu numarul (Scv) 1."
            << "duplicate key value violates unique constraint \"doc_poz_pk\"" << QString();
        QTest::newRow("another key taken")
            << "insert into judet (judet) values ('Judet test')"
            << "Exista deja o inregistrare cu judet = Judet test."
            << "duplicate key value violates unique constraint \"judet_pk\"" << QString();
        QTest::newRow("a reference to nothing")
            << "insert into localit (localit, judet) values ('Nicaieri', 'Judet absent')"
            << "Valoarea Judet absent a campului judet nu exista in tabela judet."
            << "insert or update on table \"localit\" violates foreign key constraint \"localit_judet_fk\""
            << QString();
        // The foreign key is the same one as in the case above, localit_judet_fk, but broken from
        // the parent's side. The sentence must then name the table that still holds the reference,
        // localit, and not the table of the deleted row.
        QTest::newRow("a row still in use")
            << "delete from judet where judet = 'Judet test'"
            << "Inregistrarea nu poate fi stearsa sau modificata: este folosita in tabela localit."
            << "update or delete on table \"judet\" violates foreign key constraint \"localit_judet_fk\" on table "
               "\"localit\""
            << QString();
        QTest::newRow("a broken rule") << "insert into t_ck values (-1)"
                                       << "Valorile nu respecta regula t_ck_pozitiv a tabelei t_ck."
                                       << "new row for relation \"t_ck\" violates check constraint \"t_ck_pozitiv\""
                                       << QString();
        // Infinity is a valid double precision value, so the type accepts it and only the check
        // rule refuses it. The sentence names the column, where an ordinary check such as
        // t_ck_pozitiv is reported by the name of the rule.
        QTest::newRow("a value that is no number")
            << "insert into t_nr (valoare) values ('Infinity')"
            << "Valoare nenumerica in campul valoare: sunt admise doar numere finite."
            << "new row for relation \"t_nr\" violates check constraint \"finit_valoare\"" << QString();
        QTest::newRow("an infinity in a plain numeric added later")
            << "insert into t_nr (suma) values ('-Infinity')"
            << "Valoare nenumerica in campul suma: sunt admise doar numere finite."
            << "new row for relation \"t_nr\" violates check constraint \"finit_suma\"" << QString();
        // NaN is used here because curs is numeric(15,4): a numeric with a precision can hold NaN
        // but no infinity, which the type would refuse before any check rule is tried.
        QTest::newRow("a value that is no number in a renamed column")
            << "insert into t_nr (curs) values ('NaN')"
            << "Valoare nenumerica in campul curs: sunt admise doar numere finite."
            << "new row for relation \"t_nr\" violates check constraint \"finit_curs\"" << QString();
        // The rule's name fills the 63 bytes exactly: 6 for finit_, 48 of the column's name, an
        // underscore and 8 characters that keep it apart from its neighbour's. The sentence can
        // show only those 48 characters, so it ends them with three dots.
        QTest::newRow("a long column like another")
            << "insert into t_lung (suma_facturata_in_lei_dupa_reducerile_acordate_de_furnizor_doi) "
               "values ('Infinity')"
            << "Valoare nenumerica in campul suma_facturata_in_lei_dupa_reducerile_acordate_d...: "
               "sunt admise doar numere finite."
            << "new row for relation \"t_lung\" violates check constraint "
               "\"finit_suma_facturata_in_lei_dupa_reducerile_acordate_d_159cd4bd\""
            << QString();
        QTest::newRow("an empty required value")
            << "insert into doc (data_doc, tip_doc) values ('2024-03-01', 'FactFI')"
            << "Campul nr_doc trebuie completat."
            << "null value in column \"nr_doc\" of relation \"doc\" violates not-null constraint" << QString();
        // Same statement and same server message as the case before. Only the caption differs, so
        // the pair shows that Numar takes the place of nr_doc, and that the column's name is used
        // when no caption was given.
        QTest::newRow("an empty required value in a box")
            << "insert into doc (data_doc, tip_doc) values ('2024-03-01', 'FactFI')"
            << "Campul Numar trebuie completat."
            << "null value in column \"nr_doc\" of relation \"doc\" violates not-null constraint"
            << "nr_doc=Numar";
        // Field and table are both called judet here. The caption must replace the field's name
        // alone and leave the table's name at the end of the sentence as it is.
        QTest::newRow("a reference to nothing from a box")
            << "insert into localit (localit, judet) values ('Nicaieri', 'Judet absent')"
            << "Valoarea Judet absent a campului Judetul nu exista in tabela judet."
            << "insert or update on table \"localit\" violates foreign key constraint \"localit_judet_fk\""
            << "judet=Judetul";
        QTest::newRow("a value that is no number in a box")
            << "insert into t_nr (valoare) values ('Infinity')"
            << "Valoare nenumerica in campul Valoare: sunt admise doar numere finite."
            << "new row for relation \"t_nr\" violates check constraint \"finit_valoare\""
            << "valoare=Valoare";
    }
    // The server's message is compared first, word for word, so a statement refused for some other
    // reason fails there instead of passing on a similar sentence. This also means the test server
    // must answer in English.
    void refusedRows()
    {
        QFETCH(QString, sql);
        QFETCH(QString, sentence);
        QFETCH(QString, server);
        QFETCH(QString, caption);
        try {
            m_conn->execRaw(sql);
            QFAIL("the server should refuse the row");
        } catch (DbError& e) {
            QCOMPARE(e.message(), server);
            // The text is split at the first equals sign: nr_doc=Numar gives the column nr_doc and
            // the caption Numar, and a further equals sign would stay in the caption. The error is
            // caught by non-const reference because the captions are set on it before the sentence
            // is asked for.
            if (!caption.isEmpty())
                e.setCaptions({{caption.section(u'=', 0, 0), caption.section(u'=', 1)}});
            QCOMPARE(yrk::db::userMessage(e), sentence);
        }
    }

    // Every table of the company that holds a number refuses NaN in it, and
    // an infinity in a column that can hold one (a floating type or a numeric
    // without a precision): one row per table, with its first such column set
    // to the value and every other required column given a value of its type,
    // never reaches the table.
    void everyNumberColumnRefusesNonFinite_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("columns"); // which number columns can hold the value
        const QString all = QStringLiteral("true");
        // A type modifier of -1 means a numeric declared without a precision. Floating columns
        // pass by the first half of the condition, while a numeric(15,4) fails both halves and is
        // left out for the infinities, since its type refuses them before the check rule could.
        // NaN fits all three types, hence the plain true above.
        const QString unbounded = QStringLiteral("(a.atttypid <> 'numeric'::regtype or a.atttypmod = -1)");
        QTest::newRow("NaN") << "NaN" << all;
        QTest::newRow("Infinity") << "Infinity" << unbounded;
        QTest::newRow("-Infinity") << "-Infinity" << unbounded;
    }
    void everyNumberColumnRefusesNonFinite()
    {
        QFETCH(QString, value);
        QFETCH(QString, columns);
        // The condition stands twice in the query, and one arg() call fills both places. Because
        // the subselect and the exists test agree, coloana is not null for a listed table. The
        // backslash makes the underscore literal, so only names starting with t_ are skipped, not
        // every name starting with t.
        const yrk::db::Result tables = m_conn->execRaw(QStringLiteral(R"(
select k.relname::text,
       (select a.attname::text from pg_attribute a
         where a.attrelid = k.oid and a.attnum > 0 and not a.attisdropped
           and a.atttypid in ('numeric'::regtype, 'double precision'::regtype, 'real'::regtype) and %1
         order by a.attnum limit 1) as coloana
  from pg_class k
 where k.relkind = 'r' and k.relnamespace = 'public'::regnamespace and k.relpersistence = 'p'
   and k.relname not like 't\_%' -- this program's own tables, tried above
   and exists (select 1 from pg_attribute a
                where a.attrelid = k.oid and a.attnum > 0 and not a.attisdropped
                  and a.atttypid in ('numeric'::regtype, 'double precision'::regtype, 'real'::regtype) and %1)
 order by 1)")
                                                           .arg(columns));
        // With no tables the loop would not run, both lists would stay empty and the test would
        // pass without trying anything. The lower bound turns a catalog query that finds too
        // little into a failure.
        QVERIFY(tables.rowCount() > 50);
        QStringList accepted, refusedOtherwise;
        for (int i = 0; i < tables.rowCount(); ++i) {
            // The server builds the insert from its own catalog. Both lists are ordered by attnum
            // so that names and values pair up: a required date d and a tried numeric n give (d,
            // n) values ('2024-01-01'::date, 'NaN'::numeric). Required columns need a value
            // because PostgreSQL tests not-null before check rules and would otherwise refuse the
            // row for the wrong reason. The 1 put in a reference need not exist, as foreign keys
            // are tested after the checks. Generated columns are left out because they cannot be
            // assigned.
            const QString table = tables.text(i, 0), column = tables.text(i, 1);
            // the column tried and the required columns without a default, each a value its type reads
            const QString insert =
                m_conn
                    ->exec(QStringLiteral(R"(
select format('insert into %I (%s) values (%s)', cast(:t as text),
              string_agg(quote_ident(a.attname), ', ' order by a.attnum),
              string_agg(case when a.attname::text = cast(:c as text) then quote_literal(cast(:v as text))
                              when t.typcategory = 'D' then quote_literal('2024-01-01')
                              when t.typcategory = 'B' then 'true'
                              when t.typcategory = 'A' then quote_literal('{}')
                              else quote_literal('1') end || '::' || format_type(a.atttypid, a.atttypmod), ', '
                         order by a.attnum))
  from pg_attribute a
  join pg_type t on t.oid = a.atttypid
 where a.attrelid = cast(:t as text)::regclass and a.attnum > 0 and not a.attisdropped and a.attgenerated = ''
   and (a.attname::text = cast(:c as text) or (a.attnotnull and not a.atthasdef)))"),
                           {{QStringLiteral("t"), table}, {QStringLiteral("c"), column}, {QStringLiteral("v"), value}})
                    .text(0, 0);
            // Each insert gets its own transaction. The rollback at the end of the loop is reached
            // whether or not the row was refused: it removes a row that got in, and it ends the
            // failed transaction, in which the server would refuse every further statement.
            m_conn->execRaw(QStringLiteral("begin"));
            try {
                m_conn->execRaw(insert);
                accepted << table + u'.' + column;
            } catch (const DbError& e) {
                // 23514 is the state of a broken check rule. The sentence must also name the
                // column being tried, so a refusal by another check of the same table is listed as
                // refused otherwise, together with its statement and the server's message.
                if (e.sqlState() != QLatin1String("23514")
                    || !yrk::db::userMessage(e).startsWith(
                        QStringLiteral("Valoare nenumerica in campul %1:").arg(column)))
                    refusedOtherwise << insert + u'\n' + e.message();
            }
            m_conn->execRaw(QStringLiteral("rollback"));
        }
        // The lists are compared only after the loop, so one failing table does not stop the
        // others from being tried.
        QCOMPARE(accepted, QStringList());
        QCOMPARE(refusedOtherwise, QStringList());
    }

    // Every number column of the company has its rule in force, so the truth
    // about numbers reads no table; a rule written weaker than the others (one
    // that lets an infinity through) does not count, and the truth reads that
    // column and finds the value.
    void theTruthReadsAColumnWithoutItsRule()
    {
        // The count covers the tables made in initTestCase too, so t_nr and t_lung must also have
        // their rules by now, including the added, renamed and long columns.
        QCOMPARE(m_conn->execRaw(QStringLiteral("select count(*) from o_coloane_nepazite()")).text(0, 0),
                 QStringLiteral("0"));
        // PostgreSQL rolls back changes of structure like any others, so the rollback below undoes
        // the table and the switching of the event trigger together. The comparisons come after
        // it, so that a mismatch cannot leave the shared connection inside this transaction.
        m_conn->execRaw(QStringLiteral("begin"));
        // The event trigger is off while the table is created, so the rule written by hand is the
        // one the table has. It bears the usual name, finit_x, but excludes only NaN; Infinity
        // differs from NaN and is stored. A search that went by the rule's name alone would miss
        // this column.
        m_conn->execRaw(QStringLiteral(R"(
alter event trigger constrangeri_finit disable;
create table t_slab (x numeric constraint finit_x check (x <> 'NaN'));
alter event trigger constrangeri_finit enable;
insert into t_slab values ('Infinity');
)"));
        const QString read =
            m_conn
                ->execRaw(QStringLiteral(
                    "select string_agg(coloana, ',') from o_coloane_nepazite() where tabel = 't_slab'::regclass"))
                .text(0, 0);
        // The column and the text in rand are joined by a space, so one find reads x (Infinity).
        // Without a find string_agg gives null, and a second find would follow after a comma;
        // either one fails the comparison.
        const QString found = m_conn
                                  ->execRaw(QStringLiteral("select string_agg(coloana || ' ' || rand, ',') from "
                                                           "o_inv_numere_nefinite() where tabel = 't_slab'"))
                                  .text(0, 0);
        m_conn->execRaw(QStringLiteral("rollback"));
        QCOMPARE(read, QStringLiteral("x"));
        QCOMPARE(found, QStringLiteral("x (Infinity)"));
    }

    // Every class of error the program can meet, provoked against the
    // server, reads as a Romanian sentence that carries none of the server's
    // own words; a refusal worded by a function of the database (RAISE) and a
    // sentence of the program itself are shown as they were written.
    void everyClassReadsRomanian_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("sentence");
        // 1e308 times 10 is 1e309, beyond the double precision limit of about 1.8e308. The next
        // case reaches the same state through a column: numeric(15,4) leaves 15 - 4 = 11 digits
        // before the point, and 123456789012.5 has 12.
        QTest::newRow("a number past its type")
            << "select 1e308::float8 * 10"
            << "22003"
            << "Un numar este prea mare pentru campul in care se scrie; nu s-a scris nimic.";
        QTest::newRow("a number past its column")
            << "insert into t_nr (curs) values (123456789012.5)"
            << "22003"
            << "Un numar este prea mare pentru campul in care se scrie; nu s-a scris nimic.";
        // 2024 is a leap year, but its February still ends on the 29th. The text can be read as a
        // date and names a day that does not exist, which has another state than maine, which
        // cannot be read as a date at all.
        QTest::newRow("a day not in the calendar")
            << "select '2024-02-30'::date"
            << "22008"
            << "O data calendaristica este in afara intervalului admis sau nu exista in calendar; nu s-a scris nimic.";
        QTest::newRow("a date that is no date") << "select 'maine'::date"
                                                << "22007"
                                                << "Valoarea 'maine' nu este o data calendaristica valida.";
        // This case and the next share the state 22P02, so the state alone cannot choose the
        // sentence: one must speak of a whole number and the other of a number, each quoting the
        // value.
        QTest::newRow("a whole number that is no number") << "select 'abc'::bigint"
                                                          << "22P02"
                                                          << "Valoarea 'abc' nu este un numar intreg.";
        QTest::newRow("a number that is no number") << "select '12,5x'::numeric"
                                                    << "22P02"
                                                    << "Valoarea '12,5x' nu este un numar.";
        // The document number has 16 characters and the column takes 15; the sentence must give
        // the limit, not the length that was sent.
        QTest::newRow("a text past its column")
            << "insert into doc (data_doc, tip_doc, nr_doc) values ('2024-03-02', 'FactFI', '1234567890123456')"
            << "22001"
            << "Textul este prea lung pentru campul in care se scrie: sunt admise cel mult 15 caractere.";
        QTest::newRow("a division by zero") << "select 1 / 0"
                                            << "22012"
                                            << "Operatia ar imparti la zero; nu s-a facut nimic.";
        QTest::newRow("an operator between two types")
            << "select 'x'::varchar = 1::numeric"
            << "42883"
            << "Baza de date nu cunoaste o functie sau o comparatie ceruta de program; nu s-a facut nimic. Anuntati "
               "administratorul.";
        QTest::newRow("a name that is no name") << "select to_regclass('a b')"
                                                << "42602"
                                                << "Un nume trimis bazei de date nu este valid; nu s-a facut nimic.";
        QTest::newRow("a table the database has not")
            << "select * from tabela_inexistenta"
            << "42P01"
            << "Programul cere o tabela sau o coloana care nu exista in aceasta baza de date; nu s-a facut nimic. "
               "Anuntati administratorul.";
        QTest::newRow("a statement the database cannot read")
            << "selectt 1"
            << "42601"
            << "Cererea programului catre baza de date nu este corecta; nu s-a facut nimic. Anuntati administratorul.";
        QTest::newRow("one row expected, two found")
            << "select (select 1 union select 2)"
            << "21000"
            << "Baza de date a gasit mai multe inregistrari acolo unde se astepta una singura; operatia nu s-a facut.";
        QTest::newRow("an operation the database cannot do")
            << "select count(*) from doc for update"
            << "0A000"
            << "Baza de date nu poate face operatia ceruta; nu s-a facut nimic.";
        // The limit is 50 milliseconds and the sleep one second, so the server cancels the
        // statement long before it would finish.
        QTest::newRow("a statement past its time")
            << "set statement_timeout = 50; select pg_sleep(1)"
            << "57014"
            << "Operatia a durat prea mult si a fost oprita; nu s-a scris nimic.";
        QTest::newRow("a refusal worded by the database's own function")
            << "do $$ begin raise exception 'Documentul nu se poate sterge.' using errcode = 'data_exception'; end $$"
            << "22000"
            << "Documentul nu se poate sterge.";
    }
    void everyClassReadsRomanian()
    {
        QFETCH(QString, sql);
        QFETCH(QString, state);
        QFETCH(QString, sentence);
        try {
            m_conn->execRaw(sql);
            QFAIL("the server should refuse the statement");
        } catch (const DbError& e) {
            // Takes away the time limit set by one of the cases, so that it cannot cut short later
            // statements on the shared connection; for the other cases it changes nothing. It
            // comes before the comparisons because a failed one leaves the function at once.
            m_conn->execRaw(QStringLiteral("reset statement_timeout"));
            QCOMPARE(e.sqlState(), state);
            QCOMPARE(yrk::db::userMessage(e), sentence);
            // The server's text must not appear inside the sentence. A text raised by a database
            // function is shown just as written, so this could not hold for it; the origin tells
            // the two kinds apart.
            if (e.origin() == DbError::Origin::Server)
                QVERIFY2(!yrk::db::userMessage(e).contains(e.message()), qPrintable(e.message()));
        }
    }

    // A write of a document the accounting lock has closed reads as the one
    // sentence the clerk knows, by its state, whoever words the error.
    void closedBooksReadAsTheLockSentence()
    {
        const QString sentence =
            QStringLiteral("Operatiune refuzata! Data Document anterioara datelor de blocare (contabila/stocuri)");
        // F1 is dated 2024-03-01, one day before the lock date set here, so writing it falls in
        // the closed period.
        m_conn->execRaw(
            QStringLiteral("update aplicatie set data_co = '2024-03-02' where aplicatie = 'Contabilitate'"));
        try {
            m_conn->execRaw(QStringLiteral("update doc set obs_txt = 'x' where nr_doc = 'F1'"));
            QFAIL("a document of a closed day was written");
        } catch (const DbError& e) {
            QCOMPARE(e.sqlState(), QString::fromLatin1(yrk::db::kSqlStateBlocareContabila));
            QCOMPARE(yrk::db::userMessage(e), sentence);
        }
        // Lifts the lock again. The next test writes F1 too and expects to be stopped by another
        // session's row lock, not by closed books.
        m_conn->execRaw(QStringLiteral("update aplicatie set data_co = null where aplicatie = 'Contabilitate'"));
        // An error built by hand with other wording must give the same sentence, which shows that
        // the state YB001 decides and not the message. The overload below puts the caller's
        // opening words in front, joined by one space.
        QCOMPARE(yrk::db::userMessage(
                     DbError(QStringLiteral("closed period"), QStringLiteral("YB001"), {}, DbError::Origin::Server)),
                 sentence);
        QCOMPARE(
            yrk::db::userMessage(QStringLiteral("Nu s-a generat nici un document:"),
                                 DbError(QStringLiteral("x"), QStringLiteral("YB001"), {}, DbError::Origin::Server)),
            QStringLiteral("Nu s-a generat nici un document: ") + sentence);
    }

    // A lock another session holds ends the wait at the session's bound
    // with the sentence naming what was being written; a session that went
    // away, and the program's own sentences, read as ever.
    void lockAndLostSession()
    {
        // The second session needs a transaction left open: the row lock taken by for update lasts
        // until its rollback further down. The first session waits at most 100 milliseconds for
        // that row and then gets state 55P03.
        auto other = m_db->connect();
        other->execRaw(QStringLiteral("begin; select * from doc where nr_doc = 'F1' for update"));
        m_conn->execRaw(QStringLiteral("set lock_timeout = 100"));
        try {
            m_conn->execRaw(QStringLiteral("update doc set obs_txt = 'x' where nr_doc = 'F1'"));
            QFAIL("the row held by the other session was written");
        } catch (DbError& e) {
            QCOMPARE(e.sqlState(), QStringLiteral("55P03"));
            // The server's error does not say in the user's terms what was being written, so the
            // caller adds it, and the sentence must carry it word for word.
            e.setSubject(QStringLiteral("documentul FactFI F1"));
            QCOMPARE(yrk::db::userMessage(e),
                     QStringLiteral("Alt utilizator lucreaza acum la documentul FactFI F1 si il tine blocat; nu s-a "
                                    "scris nimic. Valorile introduse au ramas pe ecran: incercati din nou peste putin "
                                    "timp."));
        }
        m_conn->execRaw(QStringLiteral("reset lock_timeout"));
        other->execRaw(QStringLiteral("rollback"));

        const int pid = other->scalar(QStringLiteral("select pg_backend_pid()")).toInt();
        m_conn->exec(QStringLiteral("select pg_terminate_backend(:p)"), {{QStringLiteral("p"), pid}});
        // pg_terminate_backend only sends the signal and returns without waiting for the session
        // to end. The pause gives the server time to close it before the next statement is tried
        // there.
        QTest::qWait(100);
        try {
            other->execRaw(QStringLiteral("select 1"));
            QFAIL("a session ended by the server answered");
        } catch (const DbError& e) {
            QCOMPARE(yrk::db::userMessage(e),
                     QStringLiteral("Legatura cu serverul de baze de date s-a intrerupt; operatia nu s-a facut."));
        }
        // 08003 belongs to the connection errors, yet this message is the program's own, made
        // without naming the server as its origin. It must come back unchanged, not replaced by
        // the sentence about a lost connection.
        QCOMPARE(yrk::db::userMessage(DbError("Conexiunea pgConn nu este deschisa.", "08003")),
                 QStringLiteral("Conexiunea pgConn nu este deschisa."));
    }

    // A value is handed to the server whole or not at all: a text holding
    // NUL would be cut at it, so it is refused and nothing is written.
    void textWithNulIsRefusedWhole_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("inside") << QVariant(QStringLiteral("<?xml?>") + QChar(0) + QStringLiteral("<doc/>"));
        // The NUL at the end is the case easiest to miss: cut there, the text would be stored as a
        // plain a, one character short and with nothing to show for it.
        QTest::newRow("at the end") << QVariant(QString(QChar(u'a')) + QChar(0));
    }

    void textWithNulIsRefusedWhole()
    {
        QFETCH(QVariant, value);
        try {
            m_conn->exec(QStringLiteral("insert into t_text (t) values (:t)"), {{QStringLiteral("t"), value}});
            QFAIL("a text holding NUL was stored");
        } catch (const DbError& e) {
            QCOMPARE(e.sqlState(), QStringLiteral("22021"));
            QCOMPARE(yrk::db::userMessage(e),
                     QStringLiteral("Un text trimis bazei de date contine caracterul NUL (cod 0), pe care baza de date "
                                    "nu il poate pastra; operatia nu s-a facut."));
        }
        // The refusal must come with no row written, not even a shortened one. The count can be
        // compared with zero because the delete at the end empties the table again for the next
        // case.
        QCOMPARE(m_conn->exec(QStringLiteral("select count(*) from t_text")).value(0, 0).toInt(), 0);
        // The same bytes as bytes are stored whole.
        const QByteArray bytes = value.toString().toUtf8();
        // bytea has no forbidden byte, so the same content goes in as it is: 7 + 1 + 6 = 14 bytes
        // for the first case and 2 for the second. Comparing the whole array shows that nothing
        // after the zero byte was lost.
        m_conn->exec(QStringLiteral("insert into t_text (b) values (:b)"), {{QStringLiteral("b"), bytes}});
        QCOMPARE(m_conn->exec(QStringLiteral("select b from t_text")).value(0, 0).toByteArray(), bytes);
        m_conn->exec(QStringLiteral("delete from t_text"));
    }

private:
    // Members are destroyed in reverse order of declaration, so the connection goes before the
    // database even if cleanupTestCase did not run. Keep m_db first.
    std::unique_ptr<yrk::test::TestDatabase> m_db;
    std::unique_ptr<yrk::db::Connection> m_conn;
};

// Supplies a main with a QCoreApplication, so the test needs no display. The moc file is included
// below because a class with Q_OBJECT defined in a .cpp file needs its generated code in the same
// translation unit.
QTEST_GUILESS_MAIN(TestErrorText)
#include "tst_errortext.moc"
