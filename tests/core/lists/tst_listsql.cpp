// The list-SQL builders of the data module and the period table: the
// statement each builder opens, the rows it lists, the "(F)" marker, what a
// cancelled chooser leaves behind, and two users choosing at the same time.

#include "core/corefixture.h"
#include "core/dmyrk.h"
#include "core/globals.h"
#include "core/listsql.h"
#include "listsfixture.h"
#include "platform/db/error.h"
#include "support/testmain.h"

#include <QPushButton>
#include <QTest>
#include <memory>

using namespace yrk;
using namespace yrk::core;
using test::ModalScript;

namespace {

// Every builder call in run() passes this as the first date. The literal 2024-03-05 that
// withoutChooser() and narrowedByChoosers() read back from data_list is this value, so the
// constant and those literals have to change together.
const QDate kStart(2024, 3, 5);
const QDate kEnd(2024, 3, 31);

// A list that has every column a builder narrows: partner, place, article
// and commission agent of six rows.
const char* kListTable = R"(
create table lista_test (nr int, partener varchar(100), loc varchar(25), articol varchar(100), comisionar varchar(100));
insert into lista_test values
 (1, 'ALFA DISTRIBUTIE SRL', 'DEPOZIT', 'Laptop Nordica 15', 'YRK'),
 (2, 'BETA IMPORT SRL', 'MAGAZIN PH', 'Monitor Nordica 24', 'YRK'),
 (3, 'EUROTECH GMBH', 'DEPOZIT', 'Ceai d''Orient 50g', 'OPERATOR2'),
 (4, 'POPESCU ION', 'GENERAL', 'Set cafea cadou', null),
 (5, 'O''BRIEN TRADING SRL', 'CHIAJNA', 'Apa minerala Montebrun 0.5L', 'YRK'),
 (6, 'OMEGA VECHI SRL', 'ADMINISTRATIV', 'Transport marfa intern', null);
update emitent set este_comisionar = (emitent = 'OPERATOR2');
)";

// The expected statements repeat this text literally, so changing it here means changing the sql
// of every row in narrowedByChoosers_data() and the comparison in withoutChooser().
const QString kSelect = QStringLiteral("select * from lista_test");
// A fixed order is needed because the tests compare the listed nr values as ordered lists. Without
// it PostgreSQL may return the rows in any order.
const QString kOrder = QStringLiteral("order by nr");

// One call of a builder; the flags are given in the builder's own order.
struct Call {
    // run() compares this name to choose the method. A name it does not know ends the whole test
    // program through qFatal instead of failing one data row.
    QString builder;
    // Positions that are not given read as false in run(), so {true} is enough for
    // CreateSqlComisionar, and {true, false} would leave the third flag of CreateSql1 off.
    QList<bool> flags;
    // The first argument of every builder. Cases that open a chooser of articles or of article
    // groups replace this default with "true" or "not discontinued".
    QString filter = QStringLiteral("da_nu_furnizor");
    // Becomes the prefix of the narrowed column: "lista_test" gives lista_test.partener, an empty
    // view gives plain partener, and blanks around the name are trimmed.
    QString view = QStringLiteral("lista_test");
    // When it is not empty it carries the word "where" itself. The builder then appends its
    // condition with "and"; for an empty one the builder starts the WHERE on its own.
    QString where = {};
    QString select = kSelect;
    QString order = kOrder;
    bool onPg = false; // the list on pgConn instead of conYRK
};

// Calls the builder named in the case and hands back its result: true when the list was opened,
// false when a chooser was cancelled. A database error is not caught here, and
// listThatFailsToOpenStillDropsTheTables() counts on that. The financial and balance periods are
// fixed because only the first date is read back afterwards.
bool run(const Call& c, db::Dataset* ds)
{
    TdmYRK& m = *dmYRK;
    const QDate f1(2024, 1, 1), f2(2024, 12, 31), b1(2023, 1, 1), b2(2023, 12, 31);
    // The meaning of a flag depends on its position and on the builder. For CreateSql the first
    // asks for partners and the second for groups; for CreateSqlPartenerArticol the first asks for
    // articles and the second for partners. The third is handed on by CreateSql1 alone, where it
    // asks for places.
    const bool a = c.flags.value(0), b = c.flags.value(1), l = c.flags.value(2);
    if (c.builder == "CreateSql")
        return m.CreateSql(c.filter, a, b, c.view, c.select, c.where, c.order, ds, kStart, kEnd, f1, f2, b1, b2);
    if (c.builder == "CreateSql1")
        return m.CreateSql1(c.filter, a, b, l, c.view, c.select, c.where, c.order, ds, kStart, kEnd, f1, f2, b1, b2);
    if (c.builder == "CreateSqlArticol")
        return m.CreateSqlArticol(c.filter, a, b, c.view, c.select, c.where, c.order, ds, kStart, kEnd, f1, f2, b1, b2);
    if (c.builder == "CreateSqlPartenerArticol")
        return m.CreateSqlPartenerArticol(c.filter, a, b, c.view, c.select, c.where, c.order, ds, kStart, kEnd, f1, f2,
                                          b1, b2);
    // This builder has a single flag, so a second or third one in the case would be ignored
    // without a word.
    if (c.builder == "CreateSqlComisionar")
        return m.CreateSqlComisionar(c.filter, a, c.view, c.select, c.where, c.order, ds, kStart, kEnd, f1, f2, b1, b2);
    if (c.builder == "CreateSqlArticolPg")
        return m.CreateSqlArticolPg(c.filter, a, b, c.view, c.select, c.where, c.order, ds, kStart, kEnd, f1, f2, b1,
                                    b2);
    qFatal("unknown builder");
}

// A chooser step of a case: the form, the keys ticked, or a cancel.
struct Step {
    // The name under which ModalScript waits for the form. It has to match exactly, since a form
    // nobody expected is reported by unexpected().
    QString form;
    QStringList ticks;
    // When this is set, prepare() does not look at the ticks at all.
    bool cancel = false;
};
// The braces fill Step by position, so the order form, ticks, cancel in the struct must stay. The
// keys may come in any order; the first partner case ticks O'BRIEN before ALFA and still lists
// rows 1 and 5.
Step ticks(const QString& form, const QStringList& keys)
{
    return {form, keys, false};
}
Step cancelled(const QString& form)
{
    return {form, {}, true};
}

// The leftover checks see only the names listed here. A builder that starts to use another
// selection table needs its name added, or a table left behind would go unnoticed.
const QStringList kSelectionTables = {"temp_partener_listare", "temp_grupe_partener_listare",
                                      "temp_articol_listare",  "temp_grupe_articol_listare",
                                      "temp_loc_listare",      "temp_comisionar_listare"};

// The selection tables a session still holds.
QStringList selectionTablesOf(db::Connection& conn)
{
    // The name is looked up in pg_temp, the session's own temporary schema, so neither an ordinary
    // table of the same name nor another session's table counts. to_regclass gives null for a
    // missing table where a cast would raise an error. The result keeps the order of
    // kSelectionTables, so it can be compared directly with an expected list.
    QStringList left;
    for (const QString& t : kSelectionTables)
        if (!conn.scalar("select to_regclass(:t)::text", db::Params{{"t", "pg_temp." + t}}).isNull())
            left << t;
    return left;
}

} // namespace

// QTest keeps data columns in QVariant, which needs both types declared to the meta-type system.
// The macro must stand at global scope, hence after the unnamed namespace is closed.
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(QList<Step>)

class TestListSql : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void periodTable_data();
    void periodTable();

    void withoutChooser_data();
    void withoutChooser();

    void narrowedByChoosers_data();
    void narrowedByChoosers();

    void cancelledChooser_data();
    void cancelledChooser();

    void listThatFailsToOpenStillDropsTheTables();
    void choosersRunOnTheListsOwnSession();
    void twoUsersChoosingPartnersAtOnce();
    void ordinaryTableOfTheSameNameIsLeftAlone();

private:
    db::Dataset* list(bool onPg);
    void prepare(const QList<Step>& steps);

    // Members are destroyed in reverse order, so even without cleanup() the dataset would go
    // first, then the script, and the fixture behind the connections last.
    std::unique_ptr<test::ListsFixture> m_fx;
    std::unique_ptr<ModalScript> m_script;
    std::unique_ptr<db::Dataset> m_ds;
};

// QTest calls this before every test function and again before every data row, so each row starts
// with a new fixture, a new lista_test and an empty script.
void TestListSql::init()
{
    m_fx = std::make_unique<test::ListsFixture>();
    // The fixture has to exist first, because the script ends by updating its emitent table.
    // lista_test is an ordinary table, not a temporary one, since the lists read it from other
    // sessions, conYRK and pgConn.
    m_fx->database().connect()->execRaw(kListTable);
    m_script = std::make_unique<ModalScript>();
}

void TestListSql::cleanup()
{
    // Removes the report code that narrowedByChoosers() installed. It is set outside this object,
    // so it would otherwise still answer in the next test, where CLBalDGrup for one changes what
    // the group chooser offers.
    setReportCodeSource({});
    // The dataset works on a connection of dmYRK, so it is released while the fixture still
    // stands.
    m_ds.reset();
    m_script.reset();
    m_fx.reset();
}

// The pointer is only lent: m_ds owns the dataset, and the next call of list() or cleanup()
// destroys it. The connection chosen here is also the session on which the tests look for leftover
// selection tables.
db::Dataset* TestListSql::list(bool onPg)
{
    m_ds = std::make_unique<db::Dataset>(onPg ? dmYRK->pgConn : dmYRK->conYRK);
    m_ds->setObjectName("dsLista");
    return m_ds.get();
}

// The steps must be in the order in which the builder opens its forms. Whatever the builder did
// not open stays in pending(), and a form that was not planned shows up in unexpected(); the tests
// check both after the run.
void TestListSql::prepare(const QList<Step>& steps)
{
    for (const Step& s : steps)
        m_script->expect(s.form, s.cancel ? test::cancel() : test::tickAndAccept(s.ticks));
}

// ---------------------------------------------------------------------------

void TestListSql::periodTable_data()
{
    QTest::addColumn<bool>("pg");
    QTest::newRow("scrie_data_list on conYRK") << false;
    QTest::newRow("scrie_data_list_pg on pgConn") << true;
}

void TestListSql::periodTable()
{
    QFETCH(bool, pg);
    // The six dates all differ, so two columns written the wrong way round change the text that is
    // compared.
    const QDate d[6] = {QDate(2024, 3, 5),   QDate(2024, 3, 31), QDate(2024, 1, 1),
                        QDate(2024, 12, 31), QDate(2023, 1, 1),  QDate(2023, 12, 31)};
    if (pg)
        dmYRK->scrie_data_list_pg(d[0], d[1], d[2], d[3], d[4], d[5]);
    else
        dmYRK->scrie_data_list(d[0], d[1], d[2], d[3], d[4], d[5]);
    // concat_ws leaves out nulls, so a column that was not written makes the text shorter and the
    // comparison fails. The expected list has one entry, which also proves that data_list holds
    // exactly one row. Lei and 1 at the end are not arguments of either call.
    const QStringList written = test::queryColumn(
        m_fx->database(),
        "select concat_ws(' ', data_incep, data_sf, data_incep_f, data_sf_f, data_incep_bal, data_sf_bal, "
        "moneda_raportare, curs_raportare) from data_list");
    QCOMPARE(written, QStringList{"2024-03-05 2024-03-31 2024-01-01 2024-12-31 2023-01-01 2023-12-31 Lei 1"});
}

// ---------------------------------------------------------------------------

void TestListSql::withoutChooser_data()
{
    QTest::addColumn<Call>("call");
    for (const QString b : {"CreateSql", "CreateSql1", "CreateSqlArticol", "CreateSqlPartenerArticol",
                            "CreateSqlComisionar", "CreateSqlArticolPg"}) {
        Call c;
        c.builder = b;
        c.flags = {false, false, false};
        // The blanks on both sides check the trimming: the statement expected in withoutChooser()
        // has a single blank before and after the condition.
        c.where = "   where nr in (2, 4)  ";
        // Only this builder gets its list on pgConn. The builder's name and this flag are
        // independent in run(), so every case has to set both.
        c.onPg = b == "CreateSqlArticolPg";
        QTest::newRow(qPrintable(b)) << c;
    }
}

void TestListSql::withoutChooser()
{
    QFETCH(Call, call);
    // Starting from a set marker makes the later comparison with an empty string prove that the
    // builder cleared it, and not merely that nobody had set it.
    gFiltrat = "(F)";
    db::Dataset* ds = list(call.onPg);
    QVERIFY(run(call, ds));

    QCOMPARE(ds->sql(), QString("select * from lista_test where nr in (2, 4) order by nr"));
    QVERIFY(ds->isOpen());
    QCOMPARE(test::rows(*ds, {"nr"}), QStringList({"2", "4"}));
    QCOMPARE(gFiltrat, QString());
    QCOMPARE(m_script->shownNames(), QStringList());
    // The period is written to data_list even when no chooser was asked for.
    QCOMPARE(test::queryColumn(m_fx->database(), "select data_incep::text from data_list"), QStringList{"2024-03-05"});
}

// ---------------------------------------------------------------------------

// The articles of the coffee group, and those of no group, which every group
// choice offers.
const QStringList kCoffeeAndUngrouped = {"Cafea boabe Zarivo 1kg",
                                         "Carte Drumul spre Munte",
                                         "Carte Ecouri",
                                         "Carte Fara Autor",
                                         "Carte Nopti de Iarna",
                                         "Carte Poezii Alese",
                                         "Ceai d'Orient 50g",
                                         "Magazin Acadele Capsuni",
                                         "Magazin Acadele Vanilie",
                                         "Magazin Biscuiti Aurora 200g",
                                         "Magazin Bomboane Fructe",
                                         "Magazin Ciocolata Aurora 100g",
                                         "Magazin Guma Menta",
                                         "Magazin Napolitane 50g",
                                         "Magazin Suc Portocale 1L",
                                         "Set cafea cadou"};

// The expected statements are compared character by character, double blanks included. The
// builders do not write alike: CreateSql wraps the partner condition in a case expression, while
// CreateSql1 puts a blank after the dot, as in "lista_test. partener", which PostgreSQL accepts.
void TestListSql::narrowedByChoosers_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("reportCode");
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("rows");
    // The entry at index i belongs to the i-th chooser shown, so an empty inner list skips that
    // chooser and still keeps the positions of the later ones.
    QTest::addColumn<QList<QStringList>>("offered"); // per chooser shown; empty: not checked

    const QString partners = "TfrmPartener_select", groups = "TfrmGrupe_partener_select", places = "TfrmLoc_select",
                  articles = "TfrmArticol_Select", articleGroups = "TfrmGrupe_articol_select",
                  agents = "TfrmComisionar_Select";

    // ---- CreateSql
    Call c{"CreateSql", {true, false}};
    // The same Call is changed from row to row, and each row stores a copy of it as it stands at
    // that moment. Moving a row or an assignment therefore changes the cases that follow.
    c.where = "where nr < 6";
    QTest::newRow("CreateSql partners")
        << c << "" << QList<Step>{ticks(partners, {"O'BRIEN TRADING SRL", "ALFA DISTRIBUTIE SRL"})}
        << "select * from lista_test where nr < 6 and case when lista_test.partener in (select partener from "
           "temp_partener_listare where da_nu_listare) then true else false end  order by nr"
        << QStringList{"1", "5"}
        << QList<QStringList>{{"ALFA DISTRIBUTIE SRL",
                               "AUSTRIA PAPIER AG",
                               "BETA IMPORT SRL",
                               "CHRISTIAN TOUR SRL",
                               "DELTA CONSTRUCT SRL",
                               "EUROTECH GMBH",
                               "FURNIZOR ANALIZE FARA EMAIL SA",
                               "FURNIZOR ANALIZE SA",
                               "GTA TRAVEL LTD",
                               "GULLIVER TRAVEL SRL",
                               "HOTELBEDS SL",
                               "HOTELSPRO LTD",
                               "IATA",
                               "JACOBS TRAVEL LTD",
                               "KUONI AG",
                               "LUFTHANSA AG",
                               "MIKI TRAVEL LTD",
                               "MSC CROCIERE SPA",
                               "O'BRIEN TRADING SRL",
                               "PACIFIC TRADING INC",
                               "PARALELA 45 SRL",
                               "PLANITOUR SRL",
                               "POPESCU ION",
                               "PROMT SERVICE SRL",
                               "RYANAIR DAC",
                               "TAROM SA",
                               "VASILESCU ANA",
                               "WIZZ AIR HUNGARY LTD",
                               "ZIZERAD SERVICII SRL"}};

    c.where = "";
    c.view = "";
    QTest::newRow("CreateSql partners, no where and no view")
        << c << "" << QList<Step>{ticks(partners, {"BETA IMPORT SRL"})}
        << "select * from lista_test where case when partener in (select partener from temp_partener_listare "
           "where da_nu_listare) then true else false end  order by nr"
        << QStringList{"2"} << QList<QStringList>{};

    c.view = "  lista_test  ";
    QTest::newRow("CreateSql partners, view trimmed")
        << c << "" << QList<Step>{ticks(partners, {"BETA IMPORT SRL"})}
        << "select * from lista_test where case when lista_test.partener in (select partener from "
           "temp_partener_listare where da_nu_listare) then true else false end  order by nr"
        << QStringList{"2"} << QList<QStringList>{};

    c.view = "lista_test";
    // Accepting with nothing ticked is not a cancel: the condition is still added, the list opens,
    // and it shows no row.
    QTest::newRow("CreateSql partners accepted with none ticked")
        << c << "" << QList<Step>{ticks(partners, {})}
        << "select * from lista_test where case when lista_test.partener in (select partener from "
           "temp_partener_listare where da_nu_listare) then true else false end  order by nr"
        << QStringList{} << QList<QStringList>{};

    c.flags = {false, true};
    QTest::newRow("CreateSql groups")
        << c << "CLFEmCliC" << QList<Step>{ticks(groups, {"IMPORTATORI"})}
        << "select * from lista_test where lista_test.partener in (select partener from partener where "
           "partener.gr_partener in (select gr_partener from temp_grupe_partener_listare where da_nu_listare))  "
           "order by nr"
        << QStringList{"2", "3"}
        << QList<QStringList>{{"CLIENTI", "RETAIL", "DISTRIBUITORI", "FURNIZORI", "IMPORTATORI", "VECHI"}};

    // The flags are those of the row before; only the report code differs. The chooser now offers
    // the new names of partener_conversie, and the list is narrowed to the old names that lead to
    // the ticked one. With BETA IMPORT SRL ticked this gives row 4, POPESCU ION, and not BETA's
    // own row 2.
    QTest::newRow("CreateSql conversion groups for CLBalDGrup")
        << c << "CLBalDGrup" << QList<Step>{ticks(groups, {"BETA IMPORT SRL"})}
        << "select * from lista_test where lista_test.partener in (select partener_vechi from partener_conversie "
           "where partener_conversie.partener_nou in (select gr_partener from temp_grupe_partener_listare where "
           "da_nu_listare))  order by nr"
        << QStringList{"4"} << QList<QStringList>{{"ALFA DISTRIBUTIE SRL", "BETA IMPORT SRL"}};

    c.flags = {true, true};
    // The ticked group only decides what the second chooser offers; the statement reads the
    // partner selection alone. That is why ticking POPESCU ION lists row 4, although IMPORTATORI
    // by itself gives rows 2 and 3.
    QTest::newRow("CreateSql groups then their partners")
        << c << "" << QList<Step>{ticks(groups, {"IMPORTATORI"}), ticks(partners, {"EUROTECH GMBH", "POPESCU ION"})}
        << "select * from lista_test where lista_test.partener in (select partener from partener where "
           "partener.partener in (select partener from temp_partener_listare where da_nu_listare))  order by nr"
        << QStringList{"3", "4"}
        << QList<QStringList>{{},
                              {"AUSTRIA PAPIER AG", "BETA IMPORT SRL", "EUROTECH GMBH",
                               "FURNIZOR ANALIZE FARA EMAIL SA", "FURNIZOR ANALIZE SA", "PACIFIC TRADING INC",
                               "POPESCU ION", "VASILESCU ANA"}};

    // ---- CreateSql1: the caller's WHERE stays, the conditions join it
    Call c1{"CreateSql1", {true, false, false}};
    c1.where = "where nr < 6";
    QTest::newRow("CreateSql1 partners")
        << c1 << "CLAvExpNefacturate" << QList<Step>{ticks(partners, {"ALFA DISTRIBUTIE SRL", "O'BRIEN TRADING SRL"})}
        << "select * from lista_test where nr < 6 and lista_test. partener in (select partener from "
           "temp_partener_listare where da_nu_listare) order by nr"
        << QStringList{"1", "5"} << QList<QStringList>{};

    c1.flags = {false, true, false};
    c1.where = "";
    QTest::newRow("CreateSql1 groups")
        << c1 << "" << QList<Step>{ticks(groups, {"DISTRIBUITORI"})}
        << "select * from lista_test where lista_test. partener in (select partener from partener where "
           "partener.gr_partener in (select gr_partener from temp_grupe_partener_listare where da_nu_listare))  "
           "order by nr"
        << QStringList{"1"} << QList<QStringList>{};

    c1.flags = {true, true, true};
    // The three partners ticked stand in rows 1, 2 and 3. Row 2 is at MAGAZIN PH, so the place
    // DEPOZIT leaves rows 1 and 3.
    QTest::newRow("CreateSql1 groups, partners and places")
        << c1 << ""
        << QList<Step>{ticks(groups, {"IMPORTATORI", "DISTRIBUITORI"}),
                       ticks(partners, {"ALFA DISTRIBUTIE SRL", "EUROTECH GMBH", "BETA IMPORT SRL"}),
                       ticks(places, {"DEPOZIT"})}
        << "select * from lista_test where lista_test. partener in (select partener from temp_partener_listare "
           "where da_nu_listare)  and lista_test. loc in (select loc from  temp_loc_listare where da_nu_listare)  "
           "order by nr"
        << QStringList{"1", "3"}
        << QList<QStringList>{{},
                              {"ALFA DISTRIBUTIE SRL", "AUSTRIA PAPIER AG", "BETA IMPORT SRL", "EUROTECH GMBH",
                               "FURNIZOR ANALIZE FARA EMAIL SA", "FURNIZOR ANALIZE SA", "PACIFIC TRADING INC",
                               "POPESCU ION", "VASILESCU ANA"},
                              {"ADMINISTRATIV", "DEPOZIT", "GENERAL", "MAGAZIN PH"}};

    c1.flags = {false, false, true};
    // The caller's condition keeps rows 1, 2, 3 and 5, and the two places then drop row 5, which
    // is at CHIAJNA.
    c1.where = "where comisionar is not null";
    QTest::newRow("CreateSql1 places only")
        << c1 << "" << QList<Step>{ticks(places, {"DEPOZIT", "MAGAZIN PH"})}
        << "select * from lista_test where comisionar is not null and lista_test. loc in (select loc from  "
           "temp_loc_listare where da_nu_listare)  order by nr"
        << QStringList{"1", "2", "3"} << QList<QStringList>{};

    // ---- articles
    Call a{"CreateSqlArticol", {true, false}};
    a.filter = "true";
    QTest::newRow("CreateSqlArticol articles")
        << a << "" << QList<Step>{ticks(articles, {"Laptop Nordica 15", "Set cafea cadou"})}
        << "select * from lista_test where lista_test.articol in (select articol from temp_articol_listare where "
           "da_nu_listare)  order by nr"
        << QStringList{"1", "4"} << QList<QStringList>{};

    a.flags = {false, true};
    QTest::newRow("CreateSqlArticol article groups")
        << a << "" << QList<Step>{ticks(articleGroups, {"ELECTRONICE"})}
        << "select * from lista_test where lista_test.articol in (select articol from articol where "
           "articol.grupa_articol in (select grupa_articol from temp_grupe_articol_listare where da_nu_listare))  "
           "order by nr"
        << QStringList{"2"} << QList<QStringList>{};

    a.flags = {true, true};
    a.filter = "not discontinued";
    // As with partners, the group choice only fills the second chooser, and the statement holds no
    // condition on the group. The article ticked is the one of row 3.
    QTest::newRow("CreateSqlArticol groups then their articles")
        << a << "" << QList<Step>{ticks(articleGroups, {"CAFEA"}), ticks(articles, {"Ceai d'Orient 50g"})}
        << "select * from lista_test where lista_test.articol in (select articol from temp_articol_listare where "
           "da_nu_listare) order by nr"
        << QStringList{"3"} << QList<QStringList>{{}, kCoffeeAndUngrouped};

    // Copies the last article case, filter included, so both builders must offer the same articles
    // and write the same statement. The article chooser has another form name here,
    // TfrmArticolSelect without the underscore.
    Call pg = a;
    pg.builder = "CreateSqlArticolPg";
    pg.onPg = true;
    pg.flags = {true, true};
    QTest::newRow("CreateSqlArticolPg groups then their articles")
        << pg << "" << QList<Step>{ticks(articleGroups, {"CAFEA"}), ticks("TfrmArticolSelect", {"Set cafea cadou"})}
        << "select * from lista_test where lista_test.articol in (select articol from temp_articol_listare where "
           "da_nu_listare) order by nr"
        << QStringList{"4"} << QList<QStringList>{{}, kCoffeeAndUngrouped};

    Call pa{"CreateSqlPartenerArticol", {false, true}};
    pa.filter = "true";
    pa.where = "where true  ";
    // With the article flag off the statement still has an article condition, over the whole
    // articol table, so a row whose article is not in that table would not be listed.
    QTest::newRow("CreateSqlPartenerArticol partners")
        << pa << "" << QList<Step>{ticks(partners, {"BETA IMPORT SRL"})}
        << "select * from lista_test where true and lista_test.articol in (select articol from articol)  and "
           "lista_test.partener in (select partener from temp_partener_listare where da_nu_listare)  order by nr"
        << QStringList{"2"} << QList<QStringList>{};

    pa.flags = {true, true};
    // Partners are asked first although the article condition comes first in the statement. The
    // partners allow rows 1 and 2, the articles rows 2 and 3, and only row 2 meets both.
    QTest::newRow("CreateSqlPartenerArticol partners then articles")
        << pa << ""
        << QList<Step>{ticks(partners, {"ALFA DISTRIBUTIE SRL", "BETA IMPORT SRL"}),
                       ticks(articles, {"Monitor Nordica 24", "Ceai d'Orient 50g"})}
        << "select * from lista_test where true and lista_test.articol in (select articol from temp_articol_listare "
           "where da_nu_listare) and lista_test.partener in (select partener from temp_partener_listare where "
           "da_nu_listare)  order by nr"
        << QStringList{"2"} << QList<QStringList>{};

    Call ag{"CreateSqlComisionar", {true}};
    // One agent is offered because kListTable sets este_comisionar for OPERATOR2 and clears it for
    // every other issuer.
    QTest::newRow("CreateSqlComisionar agents")
        << ag << "" << QList<Step>{ticks(agents, {"OPERATOR2"})}
        << "select * from lista_test where lista_test.comisionar in (select comisionar from "
           "temp_comisionar_listare where da_nu_listare)  order by nr"
        << QStringList{"3"} << QList<QStringList>{{"OPERATOR2"}};
}

void TestListSql::narrowedByChoosers()
{
    QFETCH(Call, call);
    QFETCH(QString, reportCode);
    QFETCH(QList<Step>, steps);
    QFETCH(QString, sql);
    QFETCH(QStringList, rows);
    QFETCH(QList<QStringList>, offered);

    // The code must be in place before the builder runs. The lambda holds its own copy, since the
    // source stays installed after this function returns, until cleanup() clears it.
    setReportCodeSource([reportCode] { return reportCode; });
    prepare(steps);
    db::Dataset* ds = list(call.onPg);
    QVERIFY(run(call, ds));

    QCOMPARE(m_script->unexpected(), QStringList());
    QCOMPARE(m_script->pending(), 0);
    QCOMPARE(ds->sql(), sql);
    QVERIFY(ds->isOpen());
    QCOMPARE(test::rows(*ds, {"nr"}), rows);
    QCOMPARE(gFiltrat, QString("(F)"));
    for (int i = 0; i < offered.size(); ++i)
        if (!offered.at(i).isEmpty())
            QCOMPARE(m_script->shown().at(i).listed, offered.at(i));
    // Checked while the list is still open: its rows were read, and the tables its subqueries used
    // are already gone.
    QCOMPARE(selectionTablesOf(*ds->connection()), QStringList());
    QCOMPARE(test::queryColumn(m_fx->database(), "select data_incep::text from data_list"), QStringList{"2024-03-05"});
}

// ---------------------------------------------------------------------------

void TestListSql::cancelledChooser_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QList<Step>>("steps");

    QTest::newRow("CreateSql, partners") << Call{"CreateSql", {true, false}}
                                         << QList<Step>{cancelled("TfrmPartener_select")};
    QTest::newRow("CreateSql, groups") << Call{"CreateSql", {false, true}}
                                       << QList<Step>{cancelled("TfrmGrupe_partener_select")};
    // The group step is accepted before the cancel, so a selection table already exists by then
    // and has to be dropped on the way out.
    QTest::newRow("CreateSql, partners after groups")
        << Call{"CreateSql", {true, true}}
        << QList<Step>{ticks("TfrmGrupe_partener_select", {"CLIENTI"}), cancelled("TfrmPartener_select")};
    // All three choosers are asked for but only one is planned. Cancelling the first must end the
    // sequence, or the next form would be reported as unexpected.
    QTest::newRow("CreateSql1, groups") << Call{"CreateSql1", {true, true, true}}
                                        << QList<Step>{cancelled("TfrmGrupe_partener_select")};
    QTest::newRow("CreateSql1, places after partners")
        << Call{"CreateSql1", {true, false, true}}
        << QList<Step>{ticks("TfrmPartener_select", {"BETA IMPORT SRL"}), cancelled("TfrmLoc_select")};
    QTest::newRow("CreateSqlArticol, articles after groups")
        << Call{"CreateSqlArticol", {true, true}, "true"}
        << QList<Step>{ticks("TfrmGrupe_articol_select", {"CAFEA"}), cancelled("TfrmArticol_Select")};
    QTest::newRow("CreateSqlPartenerArticol, articles after partners")
        << Call{"CreateSqlPartenerArticol", {true, true}, "true"}
        << QList<Step>{ticks("TfrmPartener_select", {"BETA IMPORT SRL"}), cancelled("TfrmArticol_Select")};
    QTest::newRow("CreateSqlComisionar") << Call{"CreateSqlComisionar", {true}}
                                         << QList<Step>{cancelled("TfrmComisionar_Select")};
    Call pg{"CreateSqlArticolPg", {true, false}, "true"};
    pg.onPg = true;
    QTest::newRow("CreateSqlArticolPg") << pg << QList<Step>{cancelled("TfrmArticolSelect")};
}

void TestListSql::cancelledChooser()
{
    QFETCH(Call, call);
    QFETCH(QList<Step>, steps);
    // A date no builder call uses. Finding it unchanged at the end shows that the cancelled run
    // wrote no period.
    test::execSql(m_fx->database(), "update data_list set data_incep = '2001-01-01'");
    gFiltrat = "(F)";
    prepare(steps);
    db::Dataset* ds = list(call.onPg);
    // The dataset is opened on another statement first, so that finding it closed afterwards shows
    // the cancelled builder closed it.
    ds->setSql("select 1");
    ds->open();

    QVERIFY(!run(call, ds));

    QCOMPARE(m_script->unexpected(), QStringList());
    QCOMPARE(m_script->pending(), 0);
    QVERIFY(!ds->isOpen());
    QCOMPARE(gFiltrat, QString());
    QCOMPARE(selectionTablesOf(*ds->connection()), QStringList());
    // The period of the list that did not run is not written.
    QCOMPARE(test::queryColumn(m_fx->database(), "select data_incep::text from data_list"), QStringList{"2001-01-01"});
}

// ---------------------------------------------------------------------------

void TestListSql::listThatFailsToOpenStillDropsTheTables()
{
    m_script->expect("TfrmPartener_select", test::tickAndAccept({"BETA IMPORT SRL"}));
    m_script->expect("TfrmLoc_select", test::tickAndAccept({"DEPOZIT"}));
    db::Dataset* ds = list(false);
    Call c{"CreateSql1", {true, false, true}};
    // Both choosers are accepted and the failure comes only when the list opens, with two
    // selection tables already made. The error must reach the caller as DbError, not as the false
    // of a cancel.
    c.select = "select * from lista_fara_tabela";
    QVERIFY_THROWS_EXCEPTION(db::DbError, run(c, ds));
    QVERIFY(!ds->isOpen());
    QCOMPARE(gFiltrat, QString());
    QCOMPARE(selectionTablesOf(*dmYRK->conYRK), QStringList());
}

void TestListSql::choosersRunOnTheListsOwnSession()
{
    // The list on pgConn: its selection tables must live on pgConn, where
    // its subqueries look for them, and nowhere else.
    QStringList onPg, onConYrk;
    // The handler runs while the chooser is on screen, the one moment when the selection table can
    // be seen: it is made before the form shows and dropped before run() returns.
    m_script->expect("TfrmGrupe_articol_select", [&](ui::Form& f) {
        onPg = selectionTablesOf(*dmYRK->pgConn);
        onConYrk = selectionTablesOf(*dmYRK->conYRK);
        test::tickAndAccept({"ELECTRONICE"})(f);
    });
    Call c{"CreateSqlArticolPg", {false, true}, "true"};
    c.onPg = true;
    db::Dataset* ds = list(true);
    QVERIFY(run(c, ds));
    QCOMPARE(onPg, QStringList{"temp_grupe_articol_listare"});
    QCOMPARE(onConYrk, QStringList());
    QCOMPARE(test::rows(*ds, {"nr"}), QStringList{"2"});

    // The chooser goes back to its own session for its other callers.
    QCOMPARE(multiSelect("TfrmGrupe_articol_select").connection(), dmYRK->conYRK);
}

void TestListSql::twoUsersChoosingPartnersAtOnce()
{
    // While this user ticks partners, another program on the same database
    // builds and uses its own partner selection.
    auto other = m_fx->database().connect();
    QStringList otherRows;
    m_script->expect("TfrmPartener_select", [&](ui::Form& f) {
        // The cast relies on the form name given to expect(), which must belong to a
        // TfrmMultiSelect.
        auto& chooser = static_cast<TfrmMultiSelect&>(f);
        test::tick(chooser, {"ALFA DISTRIBUTIE SRL"});
        other->execRaw("drop table if exists pg_temp.temp_partener_listare");
        // The statement that makes the chooser's own table runs unchanged in the second session.
        // Temporary tables belong to one session, so the same name does not collide.
        other->execRaw(chooser.description().createSql);
        other->execRaw("update temp_partener_listare set da_nu_listare = true where partener = 'BETA IMPORT SRL'");
        const db::Result r =
            other->execRaw("select nr from lista_test where partener in "
                           "(select partener from temp_partener_listare where da_nu_listare) order by nr");
        for (int i = 0; i < r.rowCount(); ++i)
            otherRows << r.text(i, 0);
        // The last argument keeps the earlier tick: ALFA from before and O'BRIEN from now are both
        // expected in the list, as rows 1 and 5. Ticking does not accept the form, so the button
        // is clicked separately.
        test::tick(chooser, {"O'BRIEN TRADING SRL"}, false);
        chooser.acceptButton()->click();
    });
    db::Dataset* ds = list(false);
    QVERIFY(run(Call{"CreateSql", {true, false}}, ds));

    QCOMPARE(test::rows(*ds, {"nr"}), QStringList({"1", "5"}));
    QCOMPARE(otherRows, QStringList{"2"});
    // The other session's selection is still its own.
    QCOMPARE(
        other->scalar("select string_agg(partener, ',') from temp_partener_listare where da_nu_listare").toString(),
        QString("BETA IMPORT SRL"));
}

void TestListSql::ordinaryTableOfTheSameNameIsLeftAlone()
{
    // An older program of the suite may still keep its partner selection in
    // an ordinary table of that name: it is neither read nor dropped.
    test::execSql(m_fx->database(), "create table temp_partener_listare (partener varchar(100), da_nu_listare bool);"
                                    "insert into temp_partener_listare values ('EUROTECH GMBH', true)");
    m_script->expect("TfrmPartener_select", test::tickAndAccept({"POPESCU ION"}));
    db::Dataset* ds = list(false);
    QVERIFY(run(Call{"CreateSql", {true, false}}, ds));
    // PostgreSQL looks in the temporary schema first for an unqualified table name, so the
    // builder's own table wins. Reading the ordinary one would have listed row 3, EUROTECH GMBH,
    // instead of row 4.
    QCOMPARE(test::rows(*ds, {"nr"}), QStringList{"4"});
    QCOMPARE(test::queryColumn(m_fx->database(), "select partener from public.temp_partener_listare"),
             QStringList{"EUROTECH GMBH"});
}

YRK_TEST_MAIN(TestListSql)
#include "tst_listsql.moc"
