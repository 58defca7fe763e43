// The fixed-asset lists, run from the catalogue's "Mijloace Fixe" branch over
// the demo's assets: the van (1001) and the forklift (1002) in use and
// depreciated over 2025, the forklift with a new battery in June 2025; a
// bottling line (9101) bought in 2019, improved and sold in 2020; a server
// (9102) bought and scrapped within 2019. For each code: the period it
// writes, the layout it prints and the rows that layout is handed, the
// filter lists and their selections, the account chooser's three paths and
// the workbooks; and the two fixed-asset workbook members.

#include "core/dmyrk.h"
#include "gridtools/frm_export_grid.h"
#include "platform/db/connection.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportoutput.h"
#include "platform/report/reportproject.h"
#include "platform/xlsx/reader.h"
#include "receivablesfixture.h"
#include "reports/frmexportexcel.h"
#include "reports/frmraport.h"
#include "suite_lists/accounting/accountchoosers.h"
#include "suite_lists/accounting/frmliste_intr_mifix.h"
#include "support/screenshot.h"
#include "support/testmain.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

using namespace yrk;
using suite_lists::TfrmListe_Intr_MiFix;

using Setup = std::function<void(TfrmListe_Intr_MiFix&)>;
// Setup is stored in test data rows, and QTest::addColumn and QFETCH need the type known to Qt's
// meta-type system. The macro has to stand at global scope, ahead of the first use, so it cannot
// move into the unnamed namespace below.
Q_DECLARE_METATYPE(Setup)

namespace {

// kForm is the key for the form registry, the script's expectations and the screenshot names. The
// other three name the report connections whose rows the tests read from a recorded print request.
const QString kForm = QStringLiteral("TfrmListe_Intr_MiFix");
const QString kAmo = QStringLiteral("RDSCView_MiFix_Amo");
const QString kCurent = QStringLiteral("RDSCView_Mif_Curent");
const QString kBal = QStringLiteral("RDSCView_MiFix_Amo_Bal");

// Sets the state of each item, so anything not named in `texts` is deselected and an empty `texts`
// clears the list. A text that matches no item is ignored; such a slip shows up only later, as
// unexpected rows.
void selectItems(QListWidget* list, const QStringList& texts)
{
    // Inventory numbers are padded with blanks on the left, so the comparison trims: "1001" finds
    // "             1001".
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setSelected(texts.contains(list->item(i)->text().trimmed()));
}

// The period and, for each filter list, the items selected (by their text
// without the blanks of the formatting).
Setup period(const QDate& start, const QDate& end, const QStringList& first = {}, const QStringList& second = {})
{
    // Captures by value, because the returned function is kept in a data row and called long after
    // period() has returned. Leaving out a list's argument clears that list, so a case starts
    // without selections from an earlier one.
    return [=](TfrmListe_Intr_MiFix& f) {
        f.cxDateEdit1->setDate(start);
        f.cxDateEdit2->setDate(end);
        selectItems(f.lstFiltru, first);
        selectItems(f.LstFiltru2, second);
    };
}

// The rows a layout was handed, the inventory number (the first column) as
// the whole number it is.
QStringList rowsOf(const report::ReportData* data, const QStringList& columns)
{
    // The rows come back sorted as text, so expected lists must be written in that order:
    // "1002|Adaugare valoare|..." before "1002|Intrare|...".
    QStringList rows = test::sortedRows(data, columns);
    // Only the start of the row is rewritten: "1001.00|52000.00" becomes "1001|52000.00", while
    // later amounts keep their decimals. The end-of-text alternative covers rows with a single
    // column, where "1001.00" has no separator after it.
    for (QString& r : rows)
        r.replace(QRegularExpression(QStringLiteral("^(\\d+)\\.00(\\||$)")), QStringLiteral("\\1\\2"));
    return rows;
}

// The first and last day of December 2025, which the pickers are also expected to offer by
// themselves; see showing().
const QDate kDec25(2025, 12, 1);
const QDate kDec25End(2025, 12, 31);
// Paired with kDec25End it gives the whole of 2025.
const QDate kYear25(2025, 1, 1);
// Earlier than the oldest entry in the expected rows (2019-01-20), so a period from here to
// kDec25End takes in the purchases, additions and exits the cases rely on.
const QDate kFrom2019(2019, 1, 1);

} // namespace

// Qt Test pairs each slot with the `_data` slot of the same name and calls it once per data row.
// The cases share one fixture and its database; init() clears the recorders between them, and
// run() drives a code from the catalogue to its print-out or workbook.
class TestListe_Intr_MiFix : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test calls this before each data row, not just before each test function.
    void init();

    void filterConditions_data();
    void filterConditions();
    void showing_data();
    void showing();
    void noDepreciationYet();
    void codeWithoutRowPrintsNothing();
    void lists_data();
    void lists();
    void accountPaths_data();
    void accountPaths();
    void workbooks_data();
    void workbooks();
    void workbookMembers_data();
    void workbookMembers();

private:
    // Opens the code's form from the catalogue, sets it up and presses OK;
    // a chooser, when named, is answered by selecting `keys`.
    void run(const QString& code, const Setup& setup, const QString& chooser = {}, const QStringList& keys = {});
    TfrmListe_Intr_MiFix& shown(const QString& code);
    // Runs on the data module's own connection, the same one on which noDepreciationYet() opens
    // its transaction. Without that, the rollback there would not cover the statement.
    static void sql(const QString& statement) { core::dmYRK->conYRK->exec(statement); }

    // Held by pointer so that the fixture is built in initTestCase() and not when the test object
    // is constructed.
    std::unique_ptr<test::ReceivablesFixture> m_fx;
};

// One database for the whole program: a case that changes rows puts them
// back (or rolls them back) before the next one.
void TestListe_Intr_MiFix::initTestCase()
{
    m_fx = std::make_unique<test::ReceivablesFixture>();
}

void TestListe_Intr_MiFix::cleanupTestCase()
{
    // Destroyed explicitly here, so that the fixture is torn down within the test run and does not
    // wait for the test object's destructor.
    m_fx.reset();
}

void TestListe_Intr_MiFix::init()
{
    // Puts the catalogue back on the branch and empties what earlier rows recorded. The tests
    // compare whole message lists and exact counts, such as one shell call in workbookMembers(),
    // so leftovers would make them fail.
    m_fx->showCatalogue(QStringLiteral("Mijloace Fixe"));
    m_fx->reports().runner().clear();
    m_fx->reports().dialogs().clear();
    m_fx->reports().lists().shell().clear();
}

TfrmListe_Intr_MiFix& TestListe_Intr_MiFix::shown(const QString& code)
{
    return m_fx->form<TfrmListe_Intr_MiFix>(code, "TfrmListe_Intr_MiFix");
}

// There are two ways in. Without a chooser the code is selected in the catalogue and the script
// answers the list form when it opens; with one, the list form is already open and the script
// answers the chooser instead. Both end by checking that the script was followed exactly.
void TestListe_Intr_MiFix::run(const QString& code, const Setup& setup, const QString& chooser, const QStringList& keys)
{
    // Cleared here too, so that lastRequest(), the count and the layouts describe this run alone
    // even if a test prints more than once.
    m_fx->reports().runner().clear();
    if (!chooser.isEmpty()) {
        // The chooser is shown by the list form's OK: the form is opened as
        // the catalogue opens it, and pressed here.
        auto& list = shown(code);
        // Unticked before `setup` runs, so that the setup has the last word. The account tick is
        // left to the setup on this path, and accountPaths() sets it in each case.
        list.chbxls->setChecked(false);
        setup(list);
        // The expectation has to be in place before the click below, since that click brings up
        // the chooser.
        m_fx->newScript().expect(chooser, test::pick(keys));
        list.BitBtn2->click();
    } else {
        m_fx->reports().selectCode(code);
        // `setup` is copied into the handler, which runs only when the form opens during the click
        // on the catalogue's button further down.
        m_fx->newScript().expect(kForm, [setup](ui::Form& f) {
            // The cast relies on the script calling this handler for the form named kForm and for
            // no other.
            auto& list = static_cast<TfrmListe_Intr_MiFix&>(f);
            // Each case ticks what it needs.
            list.chbxls->setChecked(false);
            // As with the workbook tick, this must come before `setup`, or a case that wants the
            // account chooser would lose its tick.
            list.chcont->setChecked(false);
            setup(list);
            list.BitBtn2->click();
        });
        // Opens the list form; the handler above fills it in and presses OK, so the run is over by
        // the time the checks below are reached.
        m_fx->reports().raport().BitBtn1->click();
    }
    // `unexpected` catches a form that opened without being announced, and the `pending` check
    // catches an announced form that never opened. A failing QCOMPARE returns from run() only; the
    // calling test then goes on to its own checks.
    QCOMPARE(m_fx->script().unexpected(), QStringList());
    QCOMPARE(m_fx->script().pending(), 0);
}

// ---------------------------------------------------------------------------

void TestListe_Intr_MiFix::filterConditions_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("values");
    // With nothing selected the condition holds for every row and has no parameters, so an
    // untouched list filters nothing out.
    QTest::newRow("nothing selected") << "gr_mif" << QStringList{} << " true " << QStringList{};
    // Parameter names are the prefix given by the caller plus a running number from 0, here `f0`.
    // Several values are joined with "or" inside one pair of brackets, which keeps them together
    // when the condition is combined with others.
    QTest::newRow("one") << "cod_locm" << QStringList{"DEP"} << " (a.cod_locm = :f0) " << QStringList{"DEP"};
    // An inventory number keeps the blanks of its formatting; the server
    // reads it as a number.
    QTest::newRow("two inventory numbers")
        << "nr_inv" << QStringList{"             1001", "             9101"} << " (a.nr_inv = :f0 or a.nr_inv = :f1) "
        << QStringList{"             1001", "             9101"};
    // A name with an apostrophe is a value, never statement text.
    QTest::newRow("apostrophe") << "respons_mif" << QStringList{"O'Brien Dan"} << " (a.respons_mif = :f0) "
                                << QStringList{"O'Brien Dan"};
}

void TestListe_Intr_MiFix::filterConditions()
{
    QFETCH(QString, column);
    QFETCH(QStringList, items);
    QFETCH(QString, sql);
    QFETCH(QStringList, values);
    // The prefix "f" is what turns into :f0 and :f1 in the expected statements.
    const suite_lists::FilterCondition c = suite_lists::filterCondition(column, items, "f");
    QCOMPARE(c.sql, sql);
    // The bound values are collected in parameter order and compared as text, so a value bound to
    // the wrong number fails even when the statement itself is right.
    QStringList bound;
    for (const db::Param& p : c.params.items())
        bound << p.value.toString();
    QCOMPARE(bound, values);
}

// ---------------------------------------------------------------------------

void TestListe_Intr_MiFix::showing_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("caption1"); // empty: the first list hidden
    QTest::addColumn<QStringList>("items1");
    QTest::addColumn<QString>("caption2");
    QTest::addColumn<QStringList>("items2");
    QTest::addColumn<bool>("chooser");
    QTest::addColumn<bool>("workbook");
    // OI-ADM and OI-DEP belong to the server and the bottling line, which left use years before
    // the December 2025 shown in the pickers. The filter lists therefore offer values from assets
    // that the default period would not list.
    const QStringList places{"ADM", "DEP", "OI-ADM", "OI-DEP"};
    const QStringList people{"Ionescu Mihai", "Marin Elena", "Popescu Ion"};
    // In text order, so "21" comes before "3". The second list of "by place and person" is wider:
    // it also offers the groups 1 and 2, which none of the five assets in these tests carries.
    const QStringList groups{"21", "3"};
    QTest::newRow("by place") << "MiFixInvLD"
                              << "Filtru LocMunca" << places << "" << QStringList{} << false << true;
    QTest::newRow("by place and person") << "MiFixInvLRD"
                                         << "Filtru ResponsabilMifix" << people << "Filtru GrMif"
                                         << QStringList{"1", "2", "21", "3"} << false << true;
    QTest::newRow("inventory") << "MiFixInventar"
                               << "Filtru ResponsabilMifix" << people << "" << QStringList{} << false << true;
    QTest::newRow("asset card") << "MiFixFisaMF"
                                << "Filtru NumarInventar" << QStringList{"1001", "1002", "1003", "9101", "9102"} << ""
                                << QStringList{} << false << true;
    QTest::newRow("by group") << "MiFixGNrInvD"
                              << "Filtru GrupaMifix" << groups << "" << QStringList{} << false << true;
    QTest::newRow("months by code") << "MiFixAmoCodClas"
                                    << "Filtru GrupaMifix" << groups << "" << QStringList{} << false << true;
    // The one code here whose form hides the workbook tick.
    QTest::newRow("by cost place: no workbook") << "MiFixInvLpostc"
                                                << "Filtru LocCheltPostcalc" << QStringList{"ADMINISTRATIV", "DEPOZIT"}
                                                << "" << QStringList{} << false << false;
    // This code has no filter list at all; its narrowing goes through the account chooser, whose
    // tick is hidden for the other codes in this table.
    QTest::newRow("by account: the chooser") << "MiFixContInvD"
                                             << "" << QStringList{} << "" << QStringList{} << true << true;
    QTest::newRow("balance: no filter") << "MiFixBalAmo"
                                        << "" << QStringList{} << "" << QStringList{} << false << true;
}

void TestListe_Intr_MiFix::showing()
{
    QFETCH(QString, code);
    QFETCH(QString, caption1);
    QFETCH(QStringList, items1);
    QFETCH(QString, caption2);
    QFETCH(QStringList, items2);
    QFETCH(bool, chooser);
    QFETCH(bool, workbook);
    // A selection and the chooser's tick left by another code do not stay.
    auto& before = shown("MiFixFisaMF");
    // MiFixFisaMF serves as the earlier code because its first list is known to be filled with
    // inventory numbers, so item 0 exists.
    before.lstFiltru->item(0)->setSelected(true);
    auto& f = shown(code);
    // The month of the latest depreciation run.
    QCOMPARE(f.cxDateEdit1->date(), kDec25);
    // The end picker gets the last day of the month, not the day of the run.
    QCOMPARE(f.cxDateEdit2->date(), kDec25End);
    QCOMPARE(f.Label1->text(), QString("Data Inceput"));
    QCOMPARE(f.Label2->text(), QString("Data Sfarsit"));
    // isVisibleTo() asks whether the widget would show if the form did, so the answer does not
    // depend on the form really being on the screen.
    QCOMPARE(f.lstFiltru->isVisibleTo(&f), !caption1.isEmpty());
    QCOMPARE(f.Label3->isVisibleTo(&f), !caption1.isEmpty());
    if (!caption1.isEmpty())
        QCOMPARE(f.Label3->text(), caption1);
    QStringList got;
    for (int i = 0; i < f.lstFiltru->count(); ++i)
        got << f.lstFiltru->item(i)->text().trimmed();
    // Drops blank entries, which are not part of the expected items. A null QString compares equal
    // to an empty one, so this also removes texts that trimming left empty.
    got.removeAll(QString());
    if (!caption1.isEmpty())
        QCOMPARE(got, items1);
    // Checks that the selection made under MiFixFisaMF is gone, including when `code` is that same
    // code opened again.
    QCOMPARE(suite_lists::TfrmListe_Intr_MiFix::selectedItems(f.lstFiltru), QStringList());
    QCOMPARE(f.LstFiltru2->isVisibleTo(&f), !caption2.isEmpty());
    if (!caption2.isEmpty()) {
        QCOMPARE(f.Label4->text(), caption2);
        QStringList second;
        // Compared without trimming, unlike the first list: the second one is expected to hold its
        // texts without padding.
        for (int i = 0; i < f.LstFiltru2->count(); ++i)
            second << f.LstFiltru2->item(i)->text();
        QCOMPARE(second, items2);
    }
    QCOMPARE(f.chcont->isVisibleTo(&f), chooser);
    QCOMPARE(f.chcont->text(), QString("Selectie Cont"));
    QCOMPARE(f.chbxls->isVisibleTo(&f), workbook);
    // The export label must start hidden; workbooks() checks that it is hidden again after an
    // export.
    QVERIFY(!f.lblexport->isVisibleTo(&f));
    test::keepScreenshot(&f, kForm + "_" + code);
    f.close();
}

// Nothing depreciated yet: the pickers show no month of their own.
void TestListe_Intr_MiFix::noDepreciationYet()
{
    // Never committed, so the deletion is undone when this goes out of scope, also when a failing
    // check returns early. Without it the later cases would find no depreciation at all.
    db::Transaction rolledBack(*core::dmYRK->conYRK);
    sql("delete from data_amo");
    // A pair of null dates is how "no month" is reported.
    QCOMPARE(TfrmListe_Intr_MiFix::depreciationMonth(), (QPair<QDate, QDate>()));
    auto& f = shown("MiFixAmoGD");
    // A date edit cannot be empty, so its minimum date stands for a missing one.
    QCOMPARE(f.cxDateEdit1->date(), f.cxDateEdit1->minimumDate());
    QCOMPARE(f.cxDateEdit2->date(), f.cxDateEdit2->minimumDate());
    f.close();
}

// A code of the branch that the form does not list prints nothing and says
// nothing.
void TestListe_Intr_MiFix::codeWithoutRowPrintsNothing()
{
    // Adds a catalogue entry for which the list form has no row of its own.
    sql("insert into raport (raport, den_raport, aplicatie, clasa) values ('MiFixNimic', 'Lista de proba', "
        "'Mijloace Fixe', 'Proba')");
    // init() loaded the branch before the row above existed, so the catalogue has to be shown
    // again for the code to be selectable.
    m_fx->showCatalogue(QStringLiteral("Mijloace Fixe"));
    run("MiFixNimic", period(kYear25, kDec25End));
    QCOMPARE(m_fx->reports().dialogs().messages(), QStringList());
    // run() has already checked that the list form opened and was answered, so a count of 0 means
    // that OK printed nothing, not that the form never came up.
    QCOMPARE(m_fx->reports().runner().count(), 0);
}

// ---------------------------------------------------------------------------

void TestListe_Intr_MiFix::lists_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<Setup>("setup");
    // `prepare` and `undo` go together: a case that fills one must fill the other, or its change
    // leaks into the following rows.
    QTest::addColumn<QString>("prepare"); // a statement run first
    QTest::addColumn<QString>("undo");    // and the one that puts the rows back
    // Given apart from the code because some codes print through another layout, such as
    // MiFixDNrInvD through MiFixGNrInvD.
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("rows");

    const Setup dec = period(kDec25, kDec25End);
    const QStringList amoCols{"nr_inv", "sum_val_amortiz_inc_per", "sum_val_amortiz_per", "val_inventar_sold",
                              "rest_amortiz_sold"};
    // Eleven months before December and December itself; the forklift's
    // battery is in its inventory value.
    const QStringList amoDec{"1001|9533.37|866.67|52000.00|41599.96", "1002|10104.13|945.83|90800.00|79750.04"};
    // The van: 11 × 866.67 = 9533.37 before December, and 52000.00 − 9533.37 − 866.67 = 41599.96
    // left. The forklift: six months at 895.83 and five at 945.83 make 10104.13 before December,
    // and 90800.00 − 10104.13 − 945.83 leaves 79750.04. These codes differ in layout only, so they
    // share the same expected rows.
    for (const char* code : {"MiFixAmoGD", "MiFixAmoGC", "MiFixAmoRSGC", "MiFixAmoLCodClsC", "MiFixAmoSGC",
                             "MiFixAmoCSGC", "MiFixAmoLD", "MiFixAmoLC", "MiFixAmoObiectD"})
        QTest::newRow(code) << code << dec << ""
                            << "" << code << kAmo << amoCols << amoDec;
    // A month counts 30.5 days: 1696 and 638 days since they were put in use.
    QTest::newRow("months depreciated and left")
        << "MiFixAmoCodClas" << dec << ""
        << ""
        << "MiFixAmoCodClas" << kAmo
        << QStringList{"nr_inv", "luni_amo", "luni_amo_ramase", "data_finalizare", "den_cod_clas"}
        << QStringList{"1001|55.00|5.00|2026-05-31|Autoturisme si autoutilitare",
                       "1002|20.00|76.00|2032-04-30|Masini de ridicat si transportat"};
    // The assets in use in December 2025 are both in group 21, so choosing group 3 leaves no rows.
    // The layout is still expected to print once, empty.
    QTest::newRow("months of one group") << "MiFixAmoCodClas" << period(kDec25, kDec25End, {"3"}) << ""
                                         << ""
                                         << "MiFixAmoCodClas" << kAmo << QStringList{"nr_inv"} << QStringList{};

    // The entries: each asset on its entry document, each value addition on
    // its date.
    const QStringList inCols{"nr_inv", "tip_intrare", "data_intrare", "val_intrare"};
    // Asset 1003 is absent because it has no entry within the period from 2019 on, although the
    // register below does list it.
    const QStringList entries{"1001|Intrare|2021-05-10|52000.00",  "1002|Adaugare valoare|2025-06-20|4800.00",
                              "1002|Intrare|2024-04-02|86000.00",  "9101|Adaugare valoare|2019-10-15|6000.00",
                              "9101|Intrare|2019-03-15|120000.00", "9102|Intrare|2019-01-20|9600.00"};
    for (const char* code : {"MiFixIntrAniLuniGC", "MiFixIntrAniLuniGD", "MiFixIntrLD"})
        QTest::newRow(code) << code << period(kFrom2019, kDec25End) << ""
                            << "" << code << kCurent << inCols << entries;
    // Of the six entries only the forklift's battery falls in 2025; the forklift itself came in
    // during 2024.
    QTest::newRow("entries of 2025") << "MiFixIntrAniLuniGD" << period(kYear25, kDec25End) << ""
                                     << ""
                                     << "MiFixIntrAniLuniGD" << kCurent << inCols
                                     << QStringList{"1002|Adaugare valoare|2025-06-20|4800.00"};
    // The exits with what they were worth and what was depreciated of them.
    const QStringList outCols{"nr_inv", "tip_ies_mif", "val_inventar_ies", "val_amortizata_ies", "val_ramasa_ies"};
    // Remaining value is inventory value less depreciation: 126000.00 − 18750.00 = 107250.00,
    // where 126000.00 is the line's price of 120000.00 plus the 6000.00 improvement; and 9600.00 −
    // 2666.70 = 6933.30.
    const QStringList exits{"9101|Vanzare|126000.00|18750.00|107250.00", "9102|Casare|9600.00|2666.70|6933.30"};
    // The period stops at the end of 2020, which takes in the scrapping of 2019 and the sale of
    // 2020 but leaves out the car scrapped in 2023.
    for (const char* code : {"MiFixIesLD", "MiFixIesAniLuniGC", "MiFixIesAniLuniGD"})
        QTest::newRow(code) << code << period(kFrom2019, QDate(2020, 12, 31)) << ""
                            << "" << code << kCurent << outCols << exits;

    // The register: the assets in use in the period; each filter list
    // narrows it by its column.
    const QStringList regCols{"nr_inv", "cod_locm", "respons_mif", "gr_mif"};
    // The car scrapped in 2023 was in use in the period as well.
    const QStringList all2019{"1001|DEP|Popescu Ion|21", "1002|DEP|Popescu Ion|21", "1003|ADM|Ionescu Mihai|21",
                              "9101|OI-DEP|Marin Elena|21", "9102|OI-ADM|Ionescu Mihai|3"};
    // Cases below cut all2019 with mid(), so its order matters: the first two rows are the assets
    // still in use in December 2025, and the first four are those of group 21.
    const Setup since2019 = period(kFrom2019, kDec25End);
    QTest::newRow("by place and person, nothing selected") << "MiFixInvLRD" << since2019 << ""
                                                           << ""
                                                           << "MiFixInvLRD" << kAmo << regCols << all2019;
    // Values within one list widen the choice, while the two lists narrow each other. The two
    // persons alone would give 1001, 1002, 1003 and 9102; group 3 then leaves only 9102.
    QTest::newRow("by person and place, both lists")
        << "MiFixInvRLD" << period(kFrom2019, kDec25End, {"Popescu Ion", "Ionescu Mihai"}, {"3"}) << ""
        << ""
        << "MiFixInvRLD" << kAmo << regCols << QStringList{"9102|OI-ADM|Ionescu Mihai|3"};
    // Two places chosen in one list: an asset at either of them is kept.
    QTest::newRow("by place") << "MiFixInvLD" << period(kFrom2019, kDec25End, {"OI-DEP", "OI-ADM"}) << ""
                              << ""
                              << "MiFixInvLD" << kAmo << regCols
                              << QStringList{"9101|OI-DEP|Marin Elena|21", "9102|OI-ADM|Ionescu Mihai|3"};
    QTest::newRow("by group") << "MiFixGNrInvD" << period(kFrom2019, kDec25End, {"3"}) << ""
                              << ""
                              << "MiFixGNrInvD" << kAmo << regCols << QStringList{"9102|OI-ADM|Ionescu Mihai|3"};
    // The list by names prints through the layout by groups.
    QTest::newRow("by name, through the group layout") << "MiFixDNrInvD" << since2019 << ""
                                                       << ""
                                                       << "MiFixGNrInvD" << kAmo << regCols << all2019;
    QTest::newRow("register by groups") << "MiFixGNrInv1D" << period(kFrom2019, kDec25End, {"21"}) << ""
                                        << ""
                                        << "MiFixGNrInv1D" << kAmo << regCols << all2019.mid(0, 4);
    QTest::newRow("by names, places and groups") << "MiFixLGDD" << since2019 << ""
                                                 << ""
                                                 << "MiFixLGDD" << kAmo << regCols << all2019;
    QTest::newRow("by places and groups") << "MiFixLGNrInvD" << since2019 << ""
                                          << ""
                                          << "MiFixLGNrInvD" << kAmo << regCols << all2019;
    // Runs over December 2025 alone, when only the van and the forklift were in use.
    QTest::newRow("by places and groups, summed") << "MiFixInvLGC" << dec << ""
                                                  << ""
                                                  << "MiFixInvLGC" << kAmo << regCols << all2019.mid(0, 2);
    // The cost place is not among the compared columns. The choice shows in which assets remain:
    // 1003 and 9102, kept at two different places.
    QTest::newRow("by cost place") << "MiFixInvLpostc" << period(kFrom2019, kDec25End, {"ADMINISTRATIV"}) << ""
                                   << ""
                                   << "MiFixInvLpostc" << kAmo << regCols
                                   << QStringList{"1003|ADM|Ionescu Mihai|21", "9102|OI-ADM|Ionescu Mihai|3"};
    // Both assets in use have something left to depreciate.
    QTest::newRow("not fully depreciated") << "MiFixNeaAmoLD" << dec << ""
                                           << ""
                                           << "MiFixNeaAmoLD" << kAmo << regCols << all2019.mid(0, 2);
    // A name with an apostrophe is selected like any other.
    QTest::newRow("a person with an apostrophe")
        << "MiFixInvRLD" << period(kFrom2019, kDec25End, {"O'Brien Dan"})
        << "update mifix set respons_mif = 'O''Brien Dan' where nr_inv = 9101"
        << "update mifix set respons_mif = 'Marin Elena' where nr_inv = 9101"
        << "MiFixInvRLD" << kAmo << regCols << QStringList{"9101|OI-DEP|O'Brien Dan|21"};

    // The asset card of two inventory numbers, with their value additions.
    QTest::newRow("asset card") << "MiFixFisaMF" << period(kFrom2019, kDec25End, {"1001", "9101"}) << ""
                                << ""
                                << "MiFixFisaMF" << kAmo << QStringList{"nr_inv", "val_inventar_sold"}
                                << QStringList{"1001|52000.00", "9101|126000.00"};
    // The additions are not narrowed by the chosen inventory number: 9101 is selected, yet the
    // forklift's 4800.00 is handed over as well.
    QTest::newRow("asset card's additions")
        << "MiFixFisaMF" << period(kFrom2019, kDec25End, {"9101"}) << ""
        << ""
        << "MiFixFisaMF"
        << "RDSCValad" << QStringList{"nr_inv", "val_adaug"} << QStringList{"1002|4800.00", "9101|6000.00"};

    // The inventory: the assets in use of the responsible persons chosen,
    // worth what they were at the period's end.
    QTest::newRow("inventory") << "MiFixInventar" << period(kYear25, QDate(2025, 3, 31), {"Popescu Ion"})
                               << "update mifix set stare_mif = 'Activ' where nr_inv in (1001, 1002)"
                               << "update mifix set stare_mif = 'In folosinta' where nr_inv in (1001, 1002)"
                               << "MiFixInventar"
                               << "RvDSC_MiFixInventar"
                               << QStringList{"nr_inv", "val_initiala", "valoare_adaugata", "val_inventar"}
                               << QStringList{"1001|52000.00||52000.00", "1002|86000.00||86000.00"};
    // Same list with the period ending in December, so the addition of June 2025 counts: 86000.00
    // + 4800.00 = 90800.00, against 86000.00 at the end of March above. The state has to be
    // changed first; without that the inventory comes out empty, as its 0 rows in workbooks_data()
    // show.
    QTest::newRow("inventory after the battery")
        << "MiFixInventar" << period(kYear25, kDec25End)
        << "update mifix set stare_mif = 'Activ' where nr_inv in (1001, 1002)"
        << "update mifix set stare_mif = 'In folosinta' where nr_inv in (1001, 1002)"
        << "MiFixInventar"
        << "RvDSC_MiFixInventar" << QStringList{"nr_inv", "val_inventar"}
        << QStringList{"1001|52000.00", "1002|90800.00"};

    // The balances of 2025 and of 2020, when the line was sold.
    const QStringList balCols{"nr_inv",         "sold_initial_inc_per", "val_intrari_in_per",
                              "val_iesire_per", "sum_sold_final",       "val_amo_sf_per"};
    // Opening value plus entries less exits gives the closing value: 86000.00 + 4800.00 − 0.00 =
    // 90800.00. The last column is the year's depreciation: 12 × 866.67 = 10400.04 for the van,
    // and 10104.13 + 945.83 = 11049.96 for the forklift.
    const QStringList bal25{"1001|52000.00|0.00|0.00|52000.00|10400.04",
                            "1002|86000.00|4800.00|0.00|90800.00|11049.96"};
    for (const char* code : {"MiFixBalIEGC", "MiFixBalIEGD", "MiFixBalIEAGC", "MiFixBalIEAGD", "MiFixBalAmo"})
        QTest::newRow(code) << code << period(kYear25, kDec25End) << ""
                            << "" << code << kBal << balCols << bal25;
    // The whole value leaves with the sale, so 126000.00 − 126000.00 closes at 0.00 and the asset
    // still has its row. The server is missing because it was scrapped in 2019, and the van and
    // the forklift because they were bought later.
    QTest::newRow("balance of the year of the sale")
        << "MiFixBalIEAGD" << period(QDate(2020, 1, 1), QDate(2020, 12, 31)) << ""
        << ""
        << "MiFixBalIEAGD" << kBal
        << QStringList{"nr_inv", "sold_initial_inc_per", "val_iesire_per", "val_amo_ies_in_per", "sum_sold_final"}
        << QStringList{"1003|45000.00|0.00|0.00|45000.00", "9101|126000.00|126000.00|18750.00|0.00"};
    // The forklift's booked depreciation ran 50 a month above the linear
    // one from July.
    const QStringList difCols{"nr_inv", "dif_sold_initial", "dif_val_amortiz", "dif_val_amo_sf_per"};
    // July to December is six months, so 6 × 50 = 300.00 falls within the period and nothing
    // before it.
    QTest::newRow("differences") << "MiFixBalAmoDiferente" << period(kYear25, kDec25End) << ""
                                 << ""
                                 << "MiFixBalAmoDiferente" << kBal << difCols
                                 << QStringList{"1001|0.00|0.00|0.00", "1002|0.00|300.00|300.00"};
    // Starting in October splits the same 300.00: July to September, 3 × 50 = 150.00, moves into
    // the opening difference, and October to December gives the other 150.00. The code
    // MiFixBalAmoDifDet also prints through a layout with a longer name.
    QTest::newRow("differences in detail") << "MiFixBalAmoDifDet" << period(QDate(2025, 10, 1), kDec25End) << ""
                                           << ""
                                           << "MiFixBalAmoDiferenteDet" << kBal << difCols
                                           << QStringList{"1001|0.00|0.00|0.00", "1002|150.00|150.00|300.00"};
}

void TestListe_Intr_MiFix::lists()
{
    QFETCH(QString, code);
    QFETCH(Setup, setup);
    QFETCH(QString, prepare);
    QFETCH(QString, undo);
    QFETCH(QString, layout);
    QFETCH(QString, connection);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, rows);
    if (!prepare.isEmpty())
        sql(prepare);
    // A guard, because a failing QCOMPARE or QVERIFY returns from the function at once; the rows
    // must be put back on that path as well.
    const auto putBack = qScopeGuard([&] {
        if (!undo.isEmpty())
            sql(undo);
    });
    QDate start, end;
    // The dates are read back from the pickers while the form is being filled in, so the checks
    // below compare with what the form held and not with what the case asked for. Capturing by
    // reference works because run() finishes before these locals go away.
    run(code, [&](TfrmListe_Intr_MiFix& f) {
        setup(f);
        start = f.cxDateEdit1->date();
        end = f.cxDateEdit2->date();
    });
    QCOMPARE(m_fx->reports().dialogs().messages(), QStringList());
    // One layout, the code's own.
    QCOMPARE(m_fx->layouts(), QStringList{layout});
    // The period is written; the other dates are left as they were.
    QCOMPARE(m_fx->reports().column("select concat_ws(' ', data_incep, data_sf) from data_list").value(0),
             start.toString(Qt::ISODate) + " " + end.toString(Qt::ISODate));
    const report::ReportRequest& r = m_fx->reports().runner().lastRequest();
    // Whatever the list, the request must name the rpt_yrk project and carry the company and
    // period connections, from which the heading checked further down is printed.
    QVERIFY(r.project.contains("rpt_yrk"));
    QVERIFY(r.connection("RDSCEu"));
    QVERIFY(r.connection("RDSCData_list"));
    // The period as report parameters is checked for this one code only. They are expected as
    // texts in the locale's short format, unlike the ISO dates in data_list.
    if (code == "MiFixAmoGD") {
        QCOMPARE(r.param("data_incep"), QLocale().toString(start, QLocale::ShortFormat));
        QCOMPARE(r.param("data_sf"), QLocale().toString(end, QLocale::ShortFormat));
    }
    // The print-out reads as a report: the company and the period under the
    // title.
    const QString text = m_fx->reports().runner().runs().last().text;
    // Only the first 300 characters go into the failure message; the search itself covers the
    // whole text.
    QVERIFY2(text.contains("Cod fiscal: "), qPrintable(text.left(300)));
    QVERIFY2(text.contains("Perioada: " + start.toString("dd.MM.yyyy")), qPrintable(text.left(300)));
    if (qEnvironmentVariableIsSet("YRK_SHOW_PRINTS"))
        qInfo().noquote() << text;
    // With YRK_TEST_PRINTOUTS naming a folder, the print-out is left there
    // as a PDF to be looked at.
    if (const QString dir = qEnvironmentVariable("YRK_TEST_PRINTOUTS"); !dir.isEmpty()) {
        QDir().mkpath(dir);
        // Named after the data row and not the code, since several rows print the same code;
        // blanks become underscores.
        QFile out(dir + "/" + QString(QTest::currentDataTag()).replace(' ', '_') + ".pdf");
        QVERIFY(out.open(QIODevice::WriteOnly));
        // Renders again from the recorded request, so the PDF shows the same layout, rows and
        // parameters that the checks use.
        out.write(report::toPdf(
            report::renderReport(report::ReportProject::load(r.project).layout(r.layout), r.connections, r.params)));
    }
    // Reads the connection the case names, which need not be the layout's main one: "asset card's
    // additions" looks at RDSCValad instead.
    QCOMPARE(rowsOf(r.connection(connection), columns), rows);
    // Every dataset is closed after the run.
    auto* f = ui::FormRegistry::instance().get<TfrmListe_Intr_MiFix>(kForm);
    QVERIFY(!f->dataset(f->rowFor(code)->list.dataset)->isOpen());
}

// ---------------------------------------------------------------------------

void TestListe_Intr_MiFix::accountPaths_data()
{
    QTest::addColumn<bool>("chooser");
    QTest::addColumn<bool>("workbook");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("printed"); // nr_inv|conts; empty with a workbook
    // Counts data rows without the header line, so 0 would still mean a workbook; only a negative
    // value means that the list is printed.
    QTest::addColumn<int>("exported");        // rows of the workbook; -1: none
    QTest::newRow("print, every account")
        << false << false << QStringList{} << QStringList{"1001|2133", "1002|2131"} << -1;
    // Without the chooser both assets in use are exported, one on account 2131 and one on 2133.
    QTest::newRow("workbook, every account") << false << true << QStringList{} << QStringList{} << 2;
    QTest::newRow("chooser prints the chosen account")
        << true << false << QStringList{"2131|2131"} << QStringList{"1002|2131"} << -1;
    QTest::newRow("chooser exports the chosen account")
        << true << true << QStringList{"2133|2133"} << QStringList{} << 1;
}

void TestListe_Intr_MiFix::accountPaths()
{
    QFETCH(bool, chooser);
    QFETCH(bool, workbook);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, printed);
    QFETCH(int, exported);
    // The chooser needs both accounts to offer. This runs once per data row, and the "not exists"
    // test keeps the second and later runs from adding duplicates. Each account is entered under
    // itself, hence keys such as "2131|2131".
    sql("insert into conta (conts, conta, moneda, den_conta) select c.conts, c.conts, 'Lei', c.conts "
        "from (values ('2131'), ('2133')) c(conts) where not exists (select 1 from conta x where x.conts = c.conts "
        "and x.conta = c.conts)");
    const QString file = m_fx->reports().exportDir() + "/MiFix";
    // The file name is queued before the run, because the export asks for it while OK is being
    // handled, and only when a workbook is expected.
    if (workbook)
        m_fx->reports().dialogs().answerFile(file);
    run(
        "MiFixContInvD",
        [&](TfrmListe_Intr_MiFix& f) {
            period(kDec25, kDec25End)(f);
            f.chcont->setChecked(chooser);
            f.chbxls->setChecked(workbook);
        },
        chooser ? "TfrmConta_select" : QString(), keys);
    // The two outcomes exclude each other: an export gives one message and no print-out, and a
    // print-out gives one layout and no message.
    if (exported >= 0) {
        QCOMPARE(m_fx->reports().dialogs().messages(), QStringList{"Exportat in " + file + ".xlsx"});
        QCOMPARE(m_fx->reports().runner().count(), 0);
        const auto sheet = xlsx::Reader::readFirstSheet(file + ".xlsx");
        // One line for the column names plus one per asset: 3 lines for every account, 2 for a
        // single chosen one.
        QCOMPARE(int(sheet.size()), 1 + exported);
    } else {
        QCOMPARE(m_fx->reports().dialogs().messages(), QStringList());
        QCOMPARE(m_fx->layouts(), QStringList{"MiFixContInvD"});
        const report::ReportRequest& r = m_fx->reports().runner().lastRequest();
        QVERIFY(r.connection("RDSCEu"));
        QCOMPARE(rowsOf(r.connection(kAmo), {"nr_inv", "conts"}), printed);
    }
    // The list is whole and closed again.
    auto* f = ui::FormRegistry::instance().get<TfrmListe_Intr_MiFix>(kForm);
    // An account chosen in one run must not narrow the next, so the filter has to be gone as well
    // as the dataset closed.
    QVERIFY(!f->dataset("dsView_MiFix_Amo")->isFiltered());
    QVERIFY(!f->dataset("dsView_MiFix_Amo")->isOpen());
}

// ---------------------------------------------------------------------------

void TestListe_Intr_MiFix::workbooks_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("header"); // the first columns; empty: printed instead
    QTest::addColumn<int>("rows");
    // Six because entries are counted, not assets: the forklift and the bottling line each have a
    // purchase and an addition.
    QTest::newRow("entries") << "MiFixIntrAniLuniGD" << QStringList{"nr_inv", "den_mif", "gr_mif"} << 6;
    QTest::newRow("depreciation by code") << "MiFixAmoCodClas" << QStringList{"nr_inv", "cod_locm", "gr_mif"} << 5;
    QTest::newRow("asset card") << "MiFixFisaMF" << QStringList{"nr_inv", "cod_locm", "gr_mif"} << 5;
    // Zero rows is still a workbook, holding just the header line. No asset here has been set to
    // the state that the inventory cases in lists_data() prepare.
    QTest::newRow("inventory") << "MiFixInventar" << QStringList{"nr_inv", "den_mif", "data_doc_intr"} << 0;
    QTest::newRow("balance with depreciation") << "MiFixBalIEAGD" << QStringList{"nr_inv", "cod_locm", "gr_mif"} << 5;
    // These print even with "Export Excel" ticked.
    for (const char* code :
         {"MiFixIntrLD", "MiFixIesLD", "MiFixInvLD", "MiFixInvLRD", "MiFixInvLGC", "MiFixNeaAmoLD", "MiFixLGDD",
          "MiFixBalIEGC", "MiFixBalIEGD", "MiFixBalIEAGC", "MiFixBalAmo", "MiFixBalAmoDiferente", "MiFixBalAmoDifDet"})
        QTest::newRow(code) << code << QStringList{} << -1;
}

void TestListe_Intr_MiFix::workbooks()
{
    QFETCH(QString, code);
    QFETCH(QStringList, header);
    QFETCH(int, rows);
    const QString file = m_fx->reports().exportDir() + "/Lista";
    // A code that prints is given no file name, as it is not supposed to ask for one.
    if (rows >= 0)
        m_fx->reports().dialogs().answerFile(file);
    // No filter and the full span from 2019, so the row counts cover all five assets. The tick is
    // set inside the setup because run() clears it just before.
    run(code, [](TfrmListe_Intr_MiFix& f) {
        period(kFrom2019, kDec25End)(f);
        f.chbxls->setChecked(true);
    });
    auto* f = ui::FormRegistry::instance().get<TfrmListe_Intr_MiFix>(kForm);
    QVERIFY(!f->lblexport->isVisibleTo(f));
    // A negative count marks the codes that print: the tick is on, yet exactly one layout must
    // come out and no message.
    if (rows < 0) {
        QCOMPARE(m_fx->reports().dialogs().messages(), QStringList());
        QCOMPARE(m_fx->layouts().size(), 1);
        return;
    }
    QCOMPARE(m_fx->reports().dialogs().messages(), QStringList{"Exportat in " + file + ".xlsx"});
    QCOMPARE(m_fx->reports().runner().count(), 0);
    const auto sheet = xlsx::Reader::readFirstSheet(file + ".xlsx");
    QCOMPARE(int(sheet.size()), 1 + rows);
    // Compares only as many leading columns as the case lists; the sheet may have more.
    QStringList first;
    for (int i = 0; i < header.size(); ++i)
        first << sheet.at(0).value(i).toString();
    QCOMPARE(first, header);
}

// ---------------------------------------------------------------------------

void TestListe_Intr_MiFix::workbookMembers_data()
{
    QTest::addColumn<QString>("member");
    // An empty prefix and "-" differ: the first types an empty text into the account box, the
    // second leaves the box alone because the form has none.
    QTest::addColumn<QString>("prefix"); // "ContSintetic"; "-": the member has none
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("rows");
    const QStringList bal{"nr_inv", "conts_db_mif", "dif_val_amortiz"};
    // These rows are compared in dataset order, not sorted by the test. The forklift comes first
    // because its account, 2131, precedes 2133.
    QTest::newRow("balance, every account") << "TfrmExportBalMiFix_Cont"
                                            << "" << bal << QStringList{"1002|2131|300.00", "1001|2133|0.00"};
    QTest::newRow("balance of one account") << "TfrmExportBalMiFix_Cont"
                                            << "2131" << bal << QStringList{"1002|2131|300.00"};
    // The months since the van and the forklift were put in use, and left.
    QTest::newRow("inventory by place") << "TfrmExportInventarMiFix_LM"
                                        << "-" << QStringList{"nr_inv", "luni_amo", "luni_amo_ramase", "den_cod_clas"}
                                        << QStringList{"1001|56|4|Autoturisme si autoutilitare",
                                                       "1002|21|75|Masini de ridicat si transportat"};
}

// The two workbook members list the year 2025, export their grid and open
// the workbook as the family does.
void TestListe_Intr_MiFix::workbookMembers()
{
    QFETCH(QString, member);
    QFETCH(QString, prefix);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, rows);
    // The two members are fetched by name but handled through their common type, which provides
    // the date boxes, the dataset and the export label used below.
    auto* f = ui::FormRegistry::instance().get<reports::TfrmExportExcel>(member);
    QVERIFY(f);
    f->show();
    f->dataInceput->setValue(kYear25);
    f->dataSfarsit->setValue(kDec25End);
    if (prefix != "-")
        f->cxTextEdit1->setText(prefix);
    // Fills the list. It has to come after the dates and the prefix are set, and before the
    // export, which takes the rows shown.
    f->findChild<QPushButton*>("cxButton2")->click();
    QCOMPARE(m_fx->reports().dialogs().messages(), QStringList());
    QVERIFY(f->dsList->isOpen());
    QStringList got;
    for (f->dsList->first(); !f->dsList->eof(); f->dsList->next()) {
        QStringList cells;
        for (const QString& c : columns) {
            const QVariant v = f->dsList->value(c);
            // Differences are compared with two decimals, giving 300.00 and 0.00; other columns
            // are taken as the dataset gives them.
            cells << (c.startsWith("dif") ? QString::number(v.toDouble(), 'f', 2) : v.toString());
        }
        got << cells.join('|');
    }
    // The months run one further than in the MiFixAmoCodClas layout: 56 and 4 for the van against
    // 55 and 5, both adding up to 60. That fits counting calendar months from May 2021 to December
    // 2025 inclusive, where the layout divides days by 30.5.
    QCOMPARE(got, rows);

    const QString file = m_fx->reports().exportDir() + "/" + member;
    // Both the file name and the answer to the export form must be ready before cxButton3 is
    // clicked, as the whole export takes place inside that click.
    m_fx->reports().dialogs().answerFile(file);
    m_fx->newScript().expect("Tfrm_Export_Grid", [](ui::Form& form) {
        auto& g = static_cast<gridtools::Tfrm_Export_Grid&>(form);
        g.rbExcel->setChecked(true);
        g.btnExporta->click();
    });
    f->findChild<QPushButton*>("cxButton3")->click();
    QCOMPARE(m_fx->script().unexpected(), QStringList());
    const QString written = f->lblExportString->text();
    QCOMPARE(written, file + ".xlsx");
    QVERIFY2(QFileInfo::exists(written), qPrintable(written));
    // At least a header and one line per asset; extra lines in the sheet are allowed.
    QCOMPARE(int(xlsx::Reader::readFirstSheet(written).size()) >= 1 + rows.size(), true);
    auto* open = f->findChild<QPushButton*>("cxButton5");
    QCOMPARE(open->text(), QString("&Deschide"));
    // Must follow the export, since it opens the workbook just written. The shell call is
    // recorded, and init() emptied that record, so exactly one call is expected.
    open->click();
    QCOMPARE(m_fx->reports().lists().shell().calls().size(), 1);
    QCOMPARE(m_fx->reports().lists().shell().calls().value(0).verb, QString("Open"));
    test::keepScreenshot(f, member);
    f->close();
}

// The include below pulls in the moc output, which is needed because the Q_OBJECT class is defined
// in this .cpp and not in a header.
YRK_TEST_MAIN(TestListe_Intr_MiFix)
#include "tst_liste_intr_mifix.moc"
