// The multi-select choosers as their callers and users see them: what they
// offer, the type-ahead filter, ticking by pattern, what "Accepta" hands
// back, and how a chooser starts again after a cancelled use.

#include "core/choosers/multiselect.h"
#include "core/corefixture.h"
#include "core/dmyrk.h"
#include "listsfixture.h"
#include "platform/grid/datagrid.h"
#include "support/testmain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

using namespace yrk;
using namespace yrk::core;
using test::ModalScript;

namespace {

// The keys the grid shows, in its order.
QStringList visibleKeys(TfrmMultiSelect& chooser)
{
    // Walks the grid model's positions and maps each one to its dataset row, so the result follows
    // what the user sees after filtering. The key is the first key field, or the first column's
    // field when the chooser names none. That fallback is evaluated in either case, so the
    // description must have at least one column.
    grid::GridModel& model = *chooser.grid()->model();
    db::Dataset& ds = *chooser.listDataset();
    const QString key = chooser.description().keyFields.value(0, chooser.description().columns.front().field);
    QStringList keys;
    for (int pos = 0; pos < model.recordCount(); ++pos)
        keys << ds.textAt(model.datasetRowAt(pos), ds.field(key).index());
    return keys;
}

// Reads the dataset directly, not the grid, so the keys come in dataset order. It takes the first
// key field without a fallback and so suits only choosers that name one. Callers that tick by
// pattern sort the result before comparing it.
QStringList tickedRows(TfrmMultiSelect& chooser)
{
    db::Dataset& ds = *chooser.listDataset();
    const QString key = chooser.description().keyFields.first();
    QStringList keys;
    for (int row = 0; row < ds.recordCount(); ++row)
        if (ds.valueAt(row, ds.field("da_nu_listare").index()).toBool())
            keys << ds.textAt(row, ds.field(key).index());
    return keys;
}

// The 33 partners the chooser offers, in the order the grid is expected to show them. The list is
// also compared with a sorted QStringList, so a new name must go where a plain QString sort puts
// it, with an apostrophe before the letters. The partener table is expected to hold one row more
// than this list.
const QStringList kActivePartners = {"ALFA DISTRIBUTIE SRL",
                                     "ASOCIATIA PROPRIETARILOR BL. 12",
                                     "AUSTRIA PAPIER AG",
                                     "BETA IMPORT SRL",
                                     "BIROUL VAMAL CONSTANTA",
                                     "CHRISTIAN TOUR SRL",
                                     "D'ANGELO MARIA",
                                     "DELTA CONSTRUCT SRL",
                                     "EUROTECH GMBH",
                                     "FURNIZOR ANALIZE FARA EMAIL SA",
                                     "FURNIZOR ANALIZE SA",
                                     "GAMMA RETAIL SRL",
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
                                     "ZIZERAD SERVICII SRL"};

} // namespace

// Each test gets a chooser by its form name, drives it from inside its modal run through show(),
// and checks the results once it has closed. The slots ending in _data supply the rows for the
// slot of the same name, and init() and cleanup() run around each such row.
class TestChoosers : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void typeAheadFilter_data();
    void typeAheadFilter();
    void tickByPatternAddsToTheTicks();
    void tickByPatternTakesTheTextAsTyped_data();
    void tickByPatternTakesTheTextAsTyped();
    void partnersHandedBack_data();
    void partnersHandedBack();
    void groupsHandedBack();
    void accountsHandedBack();
    void onlyTheTickCanBeEditedInTheGrid();
    void shownAgainAfterCancelStartsWithoutTicks();
    void creationFailureClosesAsCancelled();
    void producerIsTheCurrentRow();

private:
    // Shows the chooser; `action` runs while it is shown.
    ui::ModalResult show(TfrmMultiSelect& chooser, ModalScript::Action action);

    // Held by pointer so that cleanup() can destroy one fixture before init() builds the next.
    // Chooser forms go with their fixture, so a reference to one must not outlive the test that
    // fetched it.
    std::unique_ptr<test::ListsFixture> m_fx;
};

// Qt Test calls this before each test function and again for each data row, so ticks and changed
// statements from one row do not reach the next.
void TestChoosers::init()
{
    m_fx = std::make_unique<test::ListsFixture>();
    // Leaves OPERATOR2 as the only commission agent, which the "commission agents" filter row
    // relies on for its single match.
    test::execSql(m_fx->database(), "update emitent set este_comisionar = (emitent = 'OPERATOR2')");
}

void TestChoosers::cleanup()
{
    m_fx.reset();
}

// showModal() returns only after the chooser has closed, so the action has to close it, by a
// button or by close(). For the same reason the action may capture the caller's locals by
// reference.
ui::ModalResult TestChoosers::show(TfrmMultiSelect& chooser, ModalScript::Action action)
{
    ModalScript script;
    script.expect(chooser.formName(), std::move(action));
    const ui::ModalResult r = chooser.showModal();
    // On failure QCOMPARE executes a bare return, which does not compile in a function that
    // returns a value. The lambda, called on the spot, confines that return: the failure is
    // recorded and the caller still gets the modal result.
    [&] {
        QCOMPARE(script.unexpected(), QStringList());
        QCOMPARE(script.pending(), 0);
    }();
    return r;
}

// ---------------------------------------------------------------------------

void TestChoosers::typeAheadFilter_data()
{
    QTest::addColumn<QString>("chooser");
    QTest::addColumn<QString>("column"); // the combo's text, when the chooser has one
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("shown");

    // Trimmed, the text is "alfa", which matches the start of "ALFA DISTRIBUTIE SRL" whatever the
    // case.
    QTest::newRow("partners, any case, blanks trimmed") << "TfrmPartener_select"
                                                        << ""
                                                        << "  alfa " << QStringList{"ALFA DISTRIBUTIE SRL"};
    QTest::newRow("partners, prefix") << "TfrmPartener_select"
                                      << ""
                                      << "A"
                                      << QStringList{"ALFA DISTRIBUTIE SRL", "ASOCIATIA PROPRIETARILOR BL. 12",
                                                     "AUSTRIA PAPIER AG"};
    // Blanks trim down to an empty text, and an empty prefix filters nothing out.
    QTest::newRow("partners, blanks only show all") << "TfrmPartener_select"
                                                    << ""
                                                    << "   " << kActivePartners;
    QTest::newRow("partners, apostrophe") << "TfrmPartener_select"
                                          << ""
                                          << "o'b" << QStringList{"O'BRIEN TRADING SRL"};
    // Many names end in SRL but none begins with it, so the list must come out empty.
    QTest::newRow("partners, a prefix not a substring") << "TfrmPartener_select"
                                                        << ""
                                                        << "SRL" << QStringList{};
    // The text is matched against the column chosen in the combo, while the expected values are
    // those of the chooser's key. That is why a filter by code still lists article names.
    QTest::newRow("articles by code") << "TfrmArticol_Select"
                                      << "CodArticol"
                                      << "mo" << QStringList{"Monitor Nordica 24", "Mouse Nordica fara fir"};
    QTest::newRow("articles by name") << "TfrmArticol_Select"
                                      << "Articol"
                                      << "ce" << QStringList{"Ceai d'Orient 50g"};
    QTest::newRow("commission agents") << "TfrmComisionar_Select"
                                       << "Comisionar"
                                       << "op" << QStringList{"OPERATOR2"};
    QTest::newRow("producers") << "TfrmSelect_Producator"
                               << ""
                               << "beta" << QStringList{"BETA IMPORT SRL"};
    // This chooser keeps the leading blank, so " beta" finds nothing, whereas the partner chooser
    // would trim it and find the row.
    QTest::newRow("producers, text not trimmed") << "TfrmSelect_Producator"
                                                 << ""
                                                 << " beta" << QStringList{};
}

void TestChoosers::typeAheadFilter()
{
    QFETCH(QString, chooser);
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(QStringList, shown);

    TfrmMultiSelect& c = multiSelect(chooser);
    // The article chooser is given its list statement here, before it is shown. The statement has
    // to supply the da_nu_listare tick column, and it leaves out discontinued articles.
    if (chooser == "TfrmArticol_Select")
        c.setCreateSql("create temp table temp_articol_listare as select articol.articol as articol, cast(false as "
                       " bool) as da_nu_listare, articol.grupa_articol, articol.cod_art from articol where not "
                       "discontinued order by articol");
    QStringList seen;
    // The column is chosen before the text is set, so the text is matched against the intended
    // column. The keys are read straight after setText(), so the filter has to take effect within
    // that call and not on a later timer.
    show(c, [&](ui::Form&) {
        if (c.filterCombo())
            c.filterCombo()->setCurrentText(column);
        c.filterEdit()->setText(typed);
        seen = visibleKeys(c);
        c.close();
    });
    QCOMPARE(seen, shown);
}

// One row is ticked by hand, then two patterns are applied. "a" adds three partners to GAMMA
// RETAIL SRL, making four ticks, and "be" adds BETA IMPORT SRL as the fifth. After the first
// pattern the list holds only ticked rows, so the second must search all partners and not just the
// rows listed.
void TestChoosers::tickByPatternAddsToTheTicks()
{
    auto& c = static_cast<TfrmPartener_select&>(multiSelect("TfrmPartener_select"));
    QStringList afterFirst, listedAfterFirst, afterSecond;
    const ui::ModalResult r = show(c, [&](ui::Form&) {
        test::tick(c, {"GAMMA RETAIL SRL"});
        c.filterEdit()->setText("a");
        c.patternButton()->click();
        // The ticked-only list has no order of its own.
        afterFirst = tickedRows(c);
        afterFirst.sort();
        listedAfterFirst = test::rows(*c.listDataset(), {"partener"});
        listedAfterFirst.sort();
        c.filterEdit()->setText("be");
        c.patternButton()->click();
        afterSecond = tickedRows(c);
        afterSecond.sort();
        c.acceptButton()->click();
    });
    QCOMPARE(r, ui::ModalResult::Ok);
    // The list then shows only ticked rows, the hand tick among them.
    QCOMPARE(afterFirst, QStringList({"ALFA DISTRIBUTIE SRL", "ASOCIATIA PROPRIETARILOR BL. 12", "AUSTRIA PAPIER AG",
                                      "GAMMA RETAIL SRL"}));
    QCOMPARE(listedAfterFirst, afterFirst);
    QCOMPARE(afterSecond, QStringList({"ALFA DISTRIBUTIE SRL", "ASOCIATIA PROPRIETARILOR BL. 12", "AUSTRIA PAPIER AG",
                                       "BETA IMPORT SRL", "GAMMA RETAIL SRL"}));
    QCOMPARE(c.vPartener, QString("'ALFA DISTRIBUTIE SRL','ASOCIATIA PROPRIETARILOR BL. 12','AUSTRIA PAPIER AG',"
                                  "'BETA IMPORT SRL','GAMMA RETAIL SRL'"));
    c.dropSelectionTable();
}

// Pattern ticking differs from the type-ahead filter in that the text is not trimmed and the
// underscore acts as a wildcard. In "_eta" it stands for the B of BETA, and the rest of the name
// may follow freely.
void TestChoosers::tickByPatternTakesTheTextAsTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("ticked");
    QTest::newRow("any case") << "o'b" << QStringList{"O'BRIEN TRADING SRL"};
    QTest::newRow("underscore matches one character") << "_eta" << QStringList{"BETA IMPORT SRL"};
    QTest::newRow("leading blanks are kept") << " a" << QStringList{};
    QTest::newRow("empty ticks every row") << "" << kActivePartners;
    QTest::newRow("a quote and SQL are only text") << "x'; drop table partener; --" << QStringList{};
}

// Sorting before the comparison is needed because the list of ticked rows has no order of its own.
// The row count afterwards shows that the text was handled as data: 33 offered partners plus one
// must still be in the table.
void TestChoosers::tickByPatternTakesTheTextAsTyped()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, ticked);
    TfrmMultiSelect& c = multiSelect("TfrmPartener_select");
    QStringList seen;
    show(c, [&](ui::Form&) {
        c.filterEdit()->setText(typed);
        c.patternButton()->click();
        seen = tickedRows(c);
        seen.sort();
        c.close();
    });
    QCOMPARE(seen, ticked);
    // the text ticks rows and changes none
    QCOMPARE(test::queryColumn(m_fx->database(), "select count(*) from partener"),
             QStringList{QString::number(kActivePartners.size() + 1)});
}

void TestChoosers::partnersHandedBack_data()
{
    QTest::addColumn<QStringList>("ticks");
    QTest::addColumn<QString>("vPartener");
    QTest::newRow("none") << QStringList{} << "";
    QTest::newRow("ascending whatever the order ticked")
        << QStringList{"BETA IMPORT SRL", "ALFA DISTRIBUTIE SRL"} << "'ALFA DISTRIBUTIE SRL','BETA IMPORT SRL'";
    QTest::newRow("quotes doubled") << QStringList{"O'BRIEN TRADING SRL"} << "'O''BRIEN TRADING SRL'";
}

void TestChoosers::partnersHandedBack()
{
    QFETCH(QStringList, ticks);
    QFETCH(QString, vPartener);
    auto& c = static_cast<TfrmPartener_select&>(multiSelect("TfrmPartener_select"));
    // A leftover value from an earlier choice. In the "none" row the accept must overwrite it with
    // an empty string, which an initially empty member could not show.
    c.vPartener = "din alegerea trecuta";
    // The last tick is still in the edit buffer when "Accepta" is pressed.
    QCOMPARE(show(c, test::tickAndAccept(ticks)), ui::ModalResult::Ok);
    QCOMPARE(c.vPartener, vPartener);
    // tickedValues() gives the plain names in ascending order, while vPartener holds them quoted
    // for SQL: O'BRIEN stays as it is in the first and becomes 'O''BRIEN TRADING SRL' in the
    // second. The values are asked for before the selection table is dropped.
    QStringList sorted = ticks;
    sorted.sort();
    QCOMPARE(c.tickedValues("partener"), sorted);
    c.dropSelectionTable();
}

// One set of ticks yields two lists, the group keys in capitals and the same groups in mixed case,
// both ascending although FURNIZORI was ticked first.
void TestChoosers::groupsHandedBack()
{
    auto& c = static_cast<TfrmGrupe_partener_select&>(multiSelect("TfrmGrupe_partener_select"));
    QCOMPARE(show(c, test::tickAndAccept({"FURNIZORI", "CLIENTI"})), ui::ModalResult::Ok);
    QCOMPARE(c.vGrPartener, QString("'CLIENTI','FURNIZORI'"));
    QCOMPARE(c.vGrupaPartener, QString("'Clienti','Furnizori'"));
    c.dropSelectionTable();
    // to_regclass gives null for a name that does not exist instead of raising an error, so null
    // here means that the temporary table is gone.
    QVERIFY(dmYRK->pgConn->scalar("select to_regclass('pg_temp.temp_grupe_partener_listare')::text").isNull());
}

// Each account is handed back as conts followed directly by conta, so '401' and '401.01' become
// '401401.01', and the quote in O'x is doubled. Rows 0 to 3 are ticked. The row with the null
// conta yields no entry, and the unticked 5121 row stays out.
void TestChoosers::accountsHandedBack()
{
    auto& c = static_cast<TfrmContsConta_Select&>(multiSelect("TfrmContsConta_Select"));
    c.setCreateSql(R"(create temp table temp_cont_listare as select * from (values
        ('401', '401.01', 'Lei', false), ('401', '401.02', 'Lei', false), ('401', null, 'Lei', false),
        ('462', 'O''x', 'Lei', false), ('5121', '5121.01', 'Lei', false))
        as v(conts, conta, moneda, da_nu_listare))");
    QCOMPARE(show(c,
                  [&](ui::Form&) {
                      db::Dataset& ds = *c.listDataset();
                      for (int row : {0, 1, 2, 3}) {
                          // Record numbers start at 1, whereas the row indexes in the loop start
                          // at 0.
                          ds.setRecNo(row + 1);
                          ds.edit();
                          ds.setValue("da_nu_listare", true);
                          ds.post();
                      }
                      c.acceptButton()->click();
                  }),
             ui::ModalResult::Ok);
    // A ticked row without its analytic account is left out.
    QCOMPARE(c.vCont, QString("'401401.01','401401.02','462O''x'"));
    // The callers read the table after their list ran: the clean-up keeps it.
    c.dropSelectionTable();
    // A temporary table is visible only in the session that created it, so this must be asked on
    // conYRK. The count is 4, not 3, because the row without conta keeps its tick in the table
    // even though vCont leaves it out.
    QCOMPARE(dmYRK->conYRK->scalar("select count(*) from temp_cont_listare where da_nu_listare").toInt(), 4);
}

void TestChoosers::onlyTheTickCanBeEditedInTheGrid()
{
    auto& c = static_cast<TfrmPartener_select&>(multiSelect("TfrmPartener_select"));
    // Starts as true so that the check after the run fails if the action never reached the flags.
    bool nameEditable = true;
    QCOMPARE(show(c,
                  [&](ui::Form&) {
                      grid::GridModel& m = *c.grid()->model();
                      // Dataset rows count from 0, so row 3 is the fourth partner. The model is
                      // asked for its grid position, since the two numberings need not agree.
                      const int row = m.positionOfDatasetRow(3); // BETA IMPORT SRL
                      const QModelIndex tickCell = m.indexOfPosition(row, m.columnOfField("da_nu_listare"));
                      const QModelIndex nameCell = m.indexOfPosition(row, m.columnOfField("partener"));
                      nameEditable = m.flags(nameCell).testFlag(Qt::ItemIsEditable);
                      QVERIFY(m.flags(tickCell).testFlag(Qt::ItemIsUserCheckable));
                      // Ticks through the model's check-state role, the route a click on the check
                      // box takes, instead of editing the dataset. The accept must then hand back
                      // exactly this row.
                      QVERIFY(m.setData(tickCell, Qt::Checked, Qt::CheckStateRole));
                      c.acceptButton()->click();
                  }),
             ui::ModalResult::Ok);
    QVERIFY(!nameEditable);
    QCOMPARE(c.vPartener, QString("'BETA IMPORT SRL'"));
    c.dropSelectionTable();
}

// The first run ticks two rows and is cancelled, with no dropSelectionTable() before the second.
// The second run must find no ticks on opening, and accepting it untouched must give an empty
// selection.
void TestChoosers::shownAgainAfterCancelStartsWithoutTicks()
{
    TfrmMultiSelect& c = multiSelect("TfrmLoc_select");
    QCOMPARE(show(c,
                  [&](ui::Form&) {
                      test::tick(c, {"DEPOZIT", "GENERAL"});
                      c.close();
                  }),
             ui::ModalResult::Cancel);
    // The caller forgot its clean-up: the next show still starts afresh.
    QStringList ticked = {"unread"};
    QCOMPARE(show(c,
                  [&](ui::Form&) {
                      ticked = tickedRows(c);
                      c.acceptButton()->click();
                  }),
             ui::ModalResult::Ok);
    QCOMPARE(ticked, QStringList());
    QCOMPARE(c.tickedValues("loc"), QStringList());
}

// The statement reads from a table that does not exist, so the list cannot be created. The chooser
// must then end by itself with Cancel and exactly one message. showModal() is called directly
// because there is no user action to script.
void TestChoosers::creationFailureClosesAsCancelled()
{
    TfrmMultiSelect& c = multiSelect("TfrmComisionar_Select");
    c.setCreateSql("create temp table temp_comisionar_listare as select emitent as comisionar from tabela_lipsa");
    bool stuck = false;
    // If the chooser stays open, the timer fires inside its modal loop after 3 seconds and ends
    // it, so the test fails instead of hanging. The forced result is also Cancel, so only the
    // stuck flag tells the two cases apart. Declared after the flag, the timer is destroyed before
    // it.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, &c, [&] {
        stuck = true;
        c.setModalResult(ui::ModalResult::Cancel);
    });
    guard.start(3000);
    QCOMPARE(c.showModal(), ui::ModalResult::Cancel);
    QVERIFY(!stuck);
    QCOMPARE(m_fx->dialogs().messages(),
             QStringList{"Programul cere o tabela sau o coloana care nu exista in aceasta baza de date; nu s-a "
                         "facut nimic. Anuntati administratorul."});
    c.resetStatements();
}

// Nothing is ticked here: the choice is the current row. Filtering by "BETA" leaves one producer,
// which must be current when the chooser is accepted and still readable after it has closed.
void TestChoosers::producerIsTheCurrentRow()
{
    TfrmMultiSelect& c = multiSelect("TfrmSelect_Producator");
    QCOMPARE(show(c,
                  [&](ui::Form&) {
                      c.filterEdit()->setText("BETA");
                      c.acceptButton()->click();
                  }),
             ui::ModalResult::Ok);
    QCOMPARE(c.currentValue("producator").toString(), QString("BETA IMPORT SRL"));
}

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// here, after the definition.
YRK_TEST_MAIN(TestChoosers)
#include "tst_choosers.moc"
