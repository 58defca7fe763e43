// The suppliers' rests to pay at 31 December 2011, over the demo's open
// invoices of that date: ALFA's guaranteed invoice (1,190 lei, 500 paid, a
// guarantee of 119 on 404), its invoice with three due dates (2,380 lei),
// EUROTECH's 1,000 EUR, O'BRIEN's 5,000 lei on 404 for an internal order, and
// ALFA's advance of 300 lei. Each list printed (statement, rows, layout,
// period written, parameters), the lei variants, the exports, the account
// filter (one analytic account with an apostrophe), the empty and unequal
// dates refused before anything is written, the confirmation templates
// (none, one, several, cancelled), and every layout rendered.

#include "core/dmyrk.h"
#include "core/frmalegetipizat.h"
#include "core/globals.h"
#include "listbase/listform.h"
#include "platform/db/connection.h"
#include "platform/report/reportrun.h"
#include "platform/xlsx/reader.h"
#include "reports/frmlistefurnizori_restcomfin.h"
#include "reportsfixture.h"
#include "support/screenshot.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QTest>

using namespace yrk;
using reports::TfrmListeFurnizori_RestComFin;

namespace {

// Gives the yyyy-MM-dd form in which the fixture's stored period is compared, so today's date can
// stand in place of the "t" marks of the expected strings.
QString iso(const QDate& d)
{
    return d.toString(Qt::ISODate);
}

// Both end dates default to this day in open(), and the rows and amounts in the data tables hold
// for it. Moving it changes which invoices are open, which due-date band they fall in and the
// stored period.
const QDate kEnd(2011, 12, 31);
// The value that counts as an empty date: the form replaces it with the catalogue's period end
// when it is shown, and refuses it when it is still there at the click.
const QDate kEmpty(1900, 1, 1);

} // namespace

// A test selects a list by its code through open(), sets the boxes and clicks BitBtn2. The click
// is expected to do all the work before it returns, so the test then reads what the fixture
// recorded: the report requests, the messages and the period written. Answers to file dialogs and
// modal forms must therefore be queued before the click. Most tests end in assertClosed(), which
// checks that the run left nothing open behind it.
class TestRestComFin : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around each data row, not once per function, so a row
    // starts with a new fixture and cannot lean on what the row before it wrote or recorded.
    void init();
    void cleanup();

    // Qt Test pairs a slot with its table by name: accountFilterText() runs once per row of
    // accountFilterText_data(). Renaming one without the other leaves the QFETCH calls without
    // data.
    void accountFilterText_data();
    void accountFilterText();
    void boxesFollowTheCode_data();
    void boxesFollowTheCode();
    void emptyDatesTakeTheCataloguePeriod();
    void everyListPrints_data();
    void everyListPrints();
    void leiVariants_data();
    void leiVariants();
    void exports_data();
    void exports();
    void supplierExportWritesTheStoredList();
    void accountFilterNarrowsTheLists_data();
    void accountFilterNarrowsTheLists();
    void refusalsWriteNothing_data();
    void refusalsWriteNothing();
    void cancelledChooserPrintsNothing();
    void confirmationTemplates_data();
    void confirmationTemplates();
    void printsAsPdf_data();
    void printsAsPdf();
    void restsEqualThePartnerBalance();
    void accountSumsPerCurrency();
    void printoutHoldsItsRows_data();
    void printoutHoldsItsRows();

private:
    // Expects the fixture to exist already. The returned form belongs to the registry and keeps
    // its state between two openings, so a test that ticks a box or selects an account undoes it
    // before it ends.
    TfrmListeFurnizori_RestComFin& open(const QString& code, const QDate& commercial = kEnd,
                                        const QDate& financial = kEnd);
    // A failing QVERIFY or QCOMPARE in here returns from this helper alone: the failure is
    // recorded, but the calling test runs on.
    void assertClosed(TfrmListeFurnizori_RestComFin& f);
    // The field defaults to the document number; lists grouped above the document are read by
    // partener or per_scad instead.
    QStringList keys(const report::ReportData* d, const char* field = "nr_doc");

    // Holds the test database, the recorded dialogs and the runner that records report requests in
    // place of printing them.
    std::unique_ptr<test::ReportsFixture> m_fx;
    // Holds the replies to modal forms, queued by form name, and the names of the forms that
    // really appeared. Replacing it in mid-test starts a fresh record.
    std::unique_ptr<test::ModalScript> m_script;
};

void TestRestComFin::init()
{
    m_fx = std::make_unique<test::ReportsFixture>();
    m_script = std::make_unique<test::ModalScript>();
}

void TestRestComFin::cleanup()
{
    // The script goes before the fixture, the reverse of the order in init().
    m_script.reset();
    m_fx.reset();
}

TfrmListeFurnizori_RestComFin& TestRestComFin::open(const QString& code, const QDate& commercial,
                                                    const QDate& financial)
{
    // The code is selected before the form is fetched and shown, because the form sets up its
    // boxes for the selected code at that moment.
    m_fx->selectCode(code);
    auto* f = ui::FormRegistry::instance().get<TfrmListeFurnizori_RestComFin>("TfrmListeFurnizori_RestComFin");
    f->show();
    // The dates are set after show(), because showing the form replaces both dates when either is
    // empty. Set earlier, kEmpty would be gone before the click and the refusal tests would have
    // nothing to refuse.
    f->cxDateEdit1->setDate(commercial);
    f->cxDateEdit2->setDate(financial);
    return *f;
}

void TestRestComFin::assertClosed(TfrmListeFurnizori_RestComFin& f)
{
    // These datasets are not tied to one code: signatures, partner, contacts, own company and the
    // stored period. They are checked by object name so that a failure says which one stayed open.
    for (db::Dataset* ds : {f.dsraport_semnaturi, f.dsPartener, f.dspartener_contact, f.dseu(), f.dsdata_list()})
        QVERIFY2(!ds->isOpen(), qPrintable(ds->objectName()));
    // Goes over the datasets of all the form's codes, not just the one that ran, so a run that
    // opens another list's dataset and leaves it open is caught too.
    for (const auto& c : TfrmListeFurnizori_RestComFin::describe().codes)
        for (const QString& name :
             {c.dataset, c.normal.dataset, c.lei ? c.lei->dataset : QString(), c.exportSql.dataset})
            if (!name.isEmpty())
                QVERIFY2(!f.dataset(name)->isOpen(), qPrintable(name));
    // overrideCursor() is null when no override is in force, so this fails if a wait cursor was
    // set and not restored on some path, a refusal or a cancel included.
    QVERIFY(!QApplication::overrideCursor());
    // The working directory has to be the source directory again whatever the run did, since
    // relative paths used by later tests resolve against it.
    QCOMPARE(QDir::currentPath(), QDir(YRK_SOURCE_DIR).absolutePath());
    // The form has to be hidden after the click whatever the outcome: printed, exported, refused
    // or cancelled.
    QVERIFY(!f.isVisible());
}

QStringList TestRestComFin::keys(const report::ReportData* d, const char* field)
{
    // Reads one field as text in the order of the report's rows and keeps duplicates. A null
    // pointer, which means the request has no such connection, gives a marker text, so the
    // caller's comparison fails with a readable value instead of a crash.
    QStringList out;
    if (!d)
        return {"<no connection>"};
    for (int i = 0; i < d->rowCount(); ++i)
        out << d->value(i, QString::fromLatin1(field)).toString();
    return out;
}

// ---------------------------------------------------------------------------

void TestRestComFin::accountFilterText_data()
{
    // The filter is compared character for character, odd blanks included, because the text is
    // appended to a statement. It begins with " and", so that statement must already have a
    // condition before it.
    QTest::addColumn<QStringList>("synthetic");
    QTest::addColumn<QStringList>("analytic");
    QTest::addColumn<QString>("filter");
    QTest::newRow("none") << QStringList{} << QStringList{} << "";
    // Accounts of one list are joined with "or" inside one pair of brackets: 401 and 404 give
    // (conts_doc='401' or conts_doc='404' ). The two lists are joined with "and", as in the row
    // "both", so a row must then match in both lists.
    QTest::newRow("two synthetic") << QStringList{"401", "404"} << QStringList{}
                                   << " and  (conts_doc='401' or conts_doc='404' )";
    QTest::newRow("analytic only") << QStringList{} << QStringList{"401.EUR"} << " and (  conta_doc='401.EUR' )";
    QTest::newRow("both") << QStringList{"401"} << QStringList{"401", "401.EUR"}
                          << " and  (conts_doc='401' ) and ( conta_doc='401' or conta_doc='401.EUR' )";
    // The apostrophe is doubled, 401.D'A becoming '401.D''A', so that it stays inside the SQL
    // literal instead of ending it.
    QTest::newRow("apostrophe") << QStringList{} << QStringList{"401.D'A"} << " and (  conta_doc='401.D''A' )";
}

void TestRestComFin::accountFilterText()
{
    QFETCH(QStringList, synthetic);
    QFETCH(QStringList, analytic);
    QFETCH(QString, filter);
    // accountFilter() is called on the class, so this case needs neither an open form nor a
    // selected code.
    QCOMPARE(TfrmListeFurnizori_RestComFin::accountFilter(synthetic, analytic), filter);
}

void TestRestComFin::boxesFollowTheCode_data()
{
    // One boolean stands for a group of widgets: accounts for both account lists and their label,
    // lei for the conversion box, partners for the two boxes on suppliers.
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("accounts");
    QTest::addColumn<bool>("lei");
    QTest::addColumn<bool>("partners");
    QTest::newRow("per document with guarantee") << "FZFNeplFurnGarD" << false << true << true;
    QTest::newRow("guarantees") << "FZFNeplGarD" << false << true << true;
    QTest::newRow("per account") << "FZFNeplContFurnD" << true << false << true;
    QTest::newRow("per account, centralised") << "FZFNeplContFurnC" << true << true << true;
    QTest::newRow("bands side by side") << "FZFNepl30Orizontal" << true << false << true;
    QTest::newRow("per document") << "FZFNeplFurnD" << false << false << true;
    QTest::newRow("confirmation with turnover") << "FZExtrConfirmSoldC_R" << false << true << true;
    // The contacts list has none of the optional boxes; the export box is still checked for it, as
    // for the other codes.
    QTest::newRow("contacts") << "FurnYRK" << false << false << false;
}

void TestRestComFin::boxesFollowTheCode()
{
    QFETCH(QString, code);
    QFETCH(bool, accounts);
    QFETCH(bool, lei);
    QFETCH(bool, partners);
    auto& f = open(code);
    // isVisibleTo() asks whether the widget would show if the form did, so the result depends on
    // what the form hid for this code and not on whether the window is really on screen.
    QCOMPARE(f.lstconts->isVisibleTo(&f), accounts);
    QCOMPARE(f.lstconta->isVisibleTo(&f), accounts);
    QCOMPARE(f.lblConts->isVisibleTo(&f), accounts);
    QCOMPARE(f.chbLei->isVisibleTo(&f), lei);
    QCOMPARE(f.chp->isVisibleTo(&f), partners);
    QCOMPARE(f.chgrp->isVisibleTo(&f), partners);
    QVERIFY(f.chbxls->isVisibleTo(&f));
    QCOMPARE(f.Label1->text(), QString("Data Sfarsit DocumentComercial"));
    QCOMPARE(f.Label2->text(), QString("Data Sfarsit Document Financiar"));
    if (accounts) {
        // 404 is a document account and a guarantee account: offered twice.
        QStringList conts;
        for (int i = 0; i < f.lstconts->count(); ++i)
            conts << f.lstconts->item(i)->text();
        QCOMPARE(conts.count("404"), 2);
        QVERIFY(conts.contains("401"));
        // The analytic account must be offered exactly once, in contrast to 404 in the synthetic
        // list above.
        QCOMPARE(f.lstconta->findItems("401.EUR", Qt::MatchExactly).size(), 1);
    }
    QApplication::processEvents(); // the layout follows the boxes shown for the code
    test::keepScreenshot(&f, "restcomfin_" + code);
    f.BitBtn3->click();
    f.close();
}

void TestRestComFin::emptyDatesTakeTheCataloguePeriod()
{
    // The form is fetched from the registry directly: open() would overwrite the very dates this
    // test is about.
    m_fx->selectCode("FZFNeplFurnD");
    auto& f = *ui::FormRegistry::instance().get<TfrmListeFurnizori_RestComFin>("TfrmListeFurnizori_RestComFin");
    f.show();
    // Shown the first time: both dates at the catalogue's period end.
    const QDate end = f.cxDateEdit1->date();
    // The period's end itself is not fixed here; it is taken from the first showing and serves as
    // the reference for the second one.
    QVERIFY(end != kEmpty);
    QCOMPARE(f.cxDateEdit2->date(), end);
    f.BitBtn3->click();
    f.close();
    // Either date emptied: both take the period's end at the next showing.
    f.cxDateEdit1->setDate(kEnd);
    // One empty date is enough for both to be replaced: the filled 2011-12-31 is given up too, so
    // the two dates come from the same period.
    f.cxDateEdit2->setDate(kEmpty);
    f.show();
    QCOMPARE(f.cxDateEdit1->date(), f.cxDateEdit2->date());
    QVERIFY(f.cxDateEdit1->date() != kEmpty);
    QCOMPARE(f.cxDateEdit1->date(), end);
    f.close();
    // Dates the user typed stay.
    f.cxDateEdit1->setDate(QDate(2011, 11, 30));
    // The two dates differ on purpose. Showing the form does not make them equal; unequal dates
    // are dealt with at the click, as the confirmation row of refusalsWriteNothing shows.
    f.cxDateEdit2->setDate(kEnd);
    f.show();
    QCOMPARE(f.cxDateEdit1->date(), QDate(2011, 11, 30));
    QCOMPARE(f.cxDateEdit2->date(), kEnd);
    f.close();
}

void TestRestComFin::everyListPrints_data()
{
    QTest::addColumn<QString>("code");
    // The layout has its own column because it is not always named after the code:
    // FZFNeplNrZileScD prints through FZNeplNrZileScD, and FurnRestPlMScadFD2R4 through
    // FurnRestPlMScadFDR4.
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QString>("statement"); // a piece of the statement the list ran
    QTest::addColumn<QStringList>("rows");  // nr_doc (or the key named after "|") of each row
    QTest::addColumn<QString>("dataList");  // "t" stands for today
    QTest::addColumn<QString>("title");
    // The six dates expected in the stored period after a run, in the order dataList() gives them.
    // The plain lists put the chosen end in the second and fourth place and today in the rest.
    const QString std = "t 2011-12-31 t 2011-12-31 t t";
    // The lists that take advances into account also need the end date in the last place; with
    // today there, the expectation of the plain lists would hold instead.
    const QString adv = "t 2011-12-31 t 2011-12-31 t 2011-12-31";
    const QString rest = "RvDSCView_doc_com_rest", ps = "RvDSCview_doc_com_rest_ps";
    const QStringList all{"RP-1110A", "RP-1111B", "RP-1112C", "RP-1112D"};
    QTest::newRow("FZFNeplFurnGarD") << "FZFNeplFurnGarD"
                                     << "FZFNeplFurnGarD" << rest << "order by moneda,partener,data_doc,tip_doc,nr_doc"
                                     << all << std << "Rest de plata furnizori cu garantii";
    // The statement keeps rests of guarantee above 0.1 in absolute value, so the one guaranteed
    // invoice remains of the four open ones.
    QTest::newRow("FZFNeplGarD") << "FZFNeplGarD"
                                 << "FZFNeplGarD" << rest << "abs(rest_mon_com_gar)> 0.1" << QStringList{"RP-1110A"}
                                 << std << "Garantii de plata la furnizori";
    // 571,00 is the rest of RP-1110A without its guarantee: 1,190 - 500 paid - 119.
    QTest::newRow("FZFNeplFurnFaraGarD") << "FZFNeplFurnFaraGarD"
                                         << "FZFNeplFurnFaraGarD" << rest << "-coalesce(rest_mon_com_gar,0)) >0.1"
                                         << all << std << "571,00";
    QTest::newRow("FZFNeplGrFactD") << "FZFNeplGrFactD"
                                    << "FZFNeplGrFactD" << rest << "order by moneda,gr_doc"
                                    << QStringList{"RP-1111B", "RP-1112D", "RP-1110A", "RP-1112C"} << std
                                    << "Grupa documente: Marfa din aviz";
    QTest::newRow("FZFNeplGrFactC") << "FZFNeplGrFactC"
                                    << "FZFNeplGrFactC" << rest << "order by moneda,gr_doc"
                                    << QStringList{"RP-1111B", "RP-1112D", "RP-1110A", "RP-1112C"} << std
                                    << "Total grupa Marfa din aviz";
    QTest::newRow("FZFNeplFurnD") << "FZFNeplFurnD"
                                  << "FZFNeplFurnD" << rest << "as rest_mon_com_fara_gar from view_doc_com_rest" << all
                                  << std << "Total O'BRIEN TRADING SRL";
    QTest::newRow("FZFNeplFurnComD") << "FZFNeplFurnComD"
                                     << "FZFNeplFurnComD" << rest << "partener,com_int" << all << std
                                     << "Comanda interna: INV-DEPOZIT";
    QTest::newRow("FZFNeplNrZileScD") << "FZFNeplNrZileScD"
                                      << "FZNeplNrZileScD" << rest << "nr_zile_scadenta_intirz desc"
                                      << QStringList{"RP-1110A", "RP-1111B", "RP-1112D", "RP-1112C"} << std
                                      << "Rest de plata dupa zilele de intarziere";
    QTest::newRow("FZFNeplValFurnC") << "FZFNeplValFurnC"
                                     << "FZFNeplValFurnC" << rest << "select * from view_doc_com_rest" << all << std
                                     << "Total ALFA DISTRIBUTIE SRL";
    QTest::newRow("FZFNeplLunD") << "FZFNeplLunD"
                                 << "FZFNeplLunD"
                                 << "RvDSCView_doc_com_rest_l"
                                 << "order by moneda,an,luna,partener,data_doc" << all << std << "Luna 11 / 2011";
    // The guarantee of ALFA's first invoice stands apart on 404.
    QTest::newRow("FZFNeplContFurnD") << "FZFNeplContFurnD"
                                      << "FZFNeplContFurnD" << rest << "union all"
                                      << QStringList{"RP-1110A", "RP-1111B", "RP-1110A", "RP-1112D", "RP-1112C"} << std
                                      << "Cont analitic: 404.GAR";
    QTest::newRow("FZFNeplContFurnC") << "FZFNeplContFurnC"
                                      << "FZFNeplContFurnC" << rest << "union all"
                                      << QStringList{"RP-1110A", "RP-1111B", "RP-1110A", "RP-1112D", "RP-1112C"} << std
                                      << "Total cont 404";
    // Here a row stands for a partner, so the first key carries the "|" mark. 3.070,00 is ALFA's
    // sum: 1,190 - 500 = 690 on the first invoice plus 2,380 on the second.
    QTest::newRow("FZFNepl30Orizontal") << "FZFNepl30Orizontal"
                                        << "FZNepl30Orizontal"
                                        << "RvDSCview_doc_com_rest_ps_oriz"
                                        << "order by conts_doc,conta_doc,partener"
                                        << QStringList{"|ALFA DISTRIBUTIE SRL", "EUROTECH GMBH", "O'BRIEN TRADING SRL"}
                                        << std << "3.070,00";
    QTest::newRow("FZFNepl30DataEmD") << "FZFNepl30DataEmD"
                                      << "FZFNepl30DataEmD" << ps << "order by moneda,per_scad,data_doc"
                                      << QStringList{"RP-1112D", "RP-1111B", "RP-1110A", "RP-1112C"} << std
                                      << "Termen: b. 1-30 zile";
    // 4.319,70 is EUROTECH's 1,000 EUR at the revaluation rate 4.3197, which shows that the list
    // carries rest_reevaluat beside the rest in currency.
    QTest::newRow("FZFNepl30FurnD") << "FZFNepl30FurnD"
                                    << "FZFNepl30FurnD" << ps << "as rest_reevaluat"
                                    << QStringList{"RP-1112D", "RP-1111B", "RP-1110A", "RP-1112C"} << std << "4.319,70";
    QTest::newRow("FZFNepl30FurnC") << "FZFNepl30FurnC"
                                    << "FZFNepl30FurnC" << ps << "as rest_reevaluat"
                                    << QStringList{"RP-1112D", "RP-1111B", "RP-1110A", "RP-1112C"} << std
                                    << "Total c. 31-60 zile";
    // One row per partner, currency and band, read by per_scad. "a. Nescadente" stands twice
    // because it occurs for two different groups; the comparison counts duplicates.
    QTest::newRow("FZFNepl30FurnCS") << "FZFNepl30FurnCS"
                                     << "FZFNepl30FurnCS" << ps << "group by partener,moneda,per_scad"
                                     << QStringList{"|b. 1-30 zile", "c. 31-60 zile", "a. Nescadente", "a. Nescadente"}
                                     << std << "Total EUROTECH GMBH";
    QTest::newRow("FurnRestPlMScadFD2R4")
        << "FurnRestPlMScadFD2R4"
        << "FurnRestPlMScadFDR4" << ps << "select * from view_doc_com_rest_ps"
        << QStringList{"RP-1112D", "RP-1111B", "RP-1110A", "RP-1112C"} << std << "Total a. Nescadente";
    QTest::newRow("FZFNeplScadente") << "FZFNeplScadente"
                                     << "FZFNeplScadente"
                                     << "RvDSCview_doc_com_rest_scadente_prompt"
                                     << "view_doc_com_rest_scadente_prompt"
                                     << QStringList{"RP-1110A", "RP-1111B", "RP-1112D", "RP-1112C"} << std
                                     << "19.01.2012";
    QTest::newRow("FZFNeplFurnDAvans") << "FZFNeplFurnDAvans"
                                       << "FZFNeplFurnDAvans" << rest << "from view_doc_com_rest_cu_avans"
                                       << QStringList{"RP-1110A", "RP-1111B", "RPA-01", "RP-1112D", "RP-1112C"} << adv
                                       << "-300,00";
    // The advance lowers the sum: ALFA's 3,070 less the 300 paid in advance gives 2.770,00. The
    // balance confirmation FZExtrConfirmSoldC must arrive at the same figure.
    QTest::newRow("FZFNeplFurnCAvans") << "FZFNeplFurnCAvans"
                                       << "FZFNeplFurnCAvans" << rest << "from view_doc_com_rest_cu_avans"
                                       << QStringList{"RP-1110A", "RP-1111B", "RPA-01", "RP-1112D", "RP-1112C"} << adv
                                       << "2.770,00";
    QTest::newRow("FZExtrConfirmSold") << "FZExtrConfirmSold"
                                       << "FExtrConfirmSold" << rest << "from view_doc_com_rest_cu_avans"
                                       << QStringList{"RP-1110A", "RP-1111B", "RPA-01", "RP-1112D", "RP-1112C"} << adv
                                       << "Sold ALFA DISTRIBUTIE SRL";
    QTest::newRow("FZExtrConfirmSoldC") << "FZExtrConfirmSoldC"
                                        << "FZExtrConfirmSoldC" << rest << "group by partener,moneda,data_sf"
                                        << QStringList{"|ALFA DISTRIBUTIE SRL", "EUROTECH GMBH", "O'BRIEN TRADING SRL"}
                                        << adv << "suma de 2.770,00 Lei";
    // The turnover covers the year of the end date. For 2011-12-31 the last two dates are
    // 2011-01-01 and 2011-12-31, and the second and fourth hold the day before the year starts,
    // 2010-12-31, up to which the initial balance runs.
    QTest::newRow("FZExtrConfirmSoldC_R")
        << "FZExtrConfirmSoldC_R"
        << "FZExtrConfSoldC_Rulaje"
        << "RvDSCview_partener_bal1"
        << "urm_plata then true else false end" << QStringList{"RP-1110A", "RP-1111B", "RP-1112C", "RP-1112D"}
        << "t 2010-12-31 t 2010-12-31 2011-01-01 2011-12-31"
        << "500,00";
}

void TestRestComFin::everyListPrints()
{
    QFETCH(QString, code);
    QFETCH(QString, layout);
    QFETCH(QString, connection);
    QFETCH(QString, statement);
    QFETCH(QStringList, rows);
    QFETCH(QString, dataList);
    QFETCH(QString, title);
    auto& f = open(code);
    f.BitBtn2->click();

    // Messages are checked first and joined into the failure text, so a refused run reports its
    // reason rather than a bare count of zero prints.
    QVERIFY2(m_fx->dialogs().messages().isEmpty(), qPrintable(m_fx->dialogs().messages().join(" | ")));
    QCOMPARE(m_fx->runner().count(), 1);
    const report::ReportRequest& req = m_fx->runner().lastRequest();
    QVERIFY(req.project.endsWith("ListeFurnizori_RestComFin.rav"));
    QCOMPARE(req.layout, layout);
    // A plain run must leave both marks empty. ConversieLei is filled by the lei variant and
    // Rpt_filtrat by a choice of suppliers, both tested further down.
    QCOMPARE(req.param("ConversieLei"), QString());
    QCOMPARE(req.param("Rpt_filtrat"), QString());
    // The rows are read from the recorded request after the click has returned, although
    // assertClosed() expects the form's own datasets to be closed by then.
    const report::ReportData* d = req.connection(connection);
    QVERIFY(d);
    const char* field = "nr_doc";
    QString keyField;
    // A leading "|" on the first key means the list has no document rows. The mark is removed, the
    // key becomes per_scad for FZFNepl30FurnCS and partener otherwise, and field is set to null as
    // the sign to read keyField.
    if (!rows.isEmpty() && rows.first().startsWith('|')) {
        rows.first().remove(0, 1);
        keyField = code == "FZFNepl30FurnCS" ? "per_scad" : "partener";
        field = nullptr;
    }
    // The order is the statement's (checked above); ties are the server's.
    QStringList got = field ? keys(d) : keys(d, qPrintable(keyField));
    // Both sides are sorted, so the table may list keys in any order, but repeats still count:
    // RP-1110A must come twice in the per-account lists, once for the invoice and once for its
    // guarantee.
    got.sort();
    rows.sort();
    QCOMPARE(got, rows);
    // The statement is read from the dataset of the normal variant; its text is still there after
    // the dataset is closed. A distinctive piece is enough to tell which statement ran.
    const QString statementRan = f.dataset(f.codeFor(code)->normal.dataset)->sql();
    QVERIFY2(statementRan.contains(statement), qPrintable(statementRan));
    // The signature lines of the report's class.
    const report::ReportData* sign = req.connection("RvDSCraport_semnatura");
    QVERIFY(sign);
    // The confirmations, whose codes begin with FZExtr, carry one signature line and the other
    // lists of this table two.
    QCOMPARE(sign->rowCount(), code.startsWith("FZExtr") ? 1 : 2);
    const QString today = iso(m_fx->today());
    // The stored period is compared after the run, with "t" replaced by today. The rest of the
    // string is digits, dashes and blanks, so nothing else can be hit by the replacement.
    QCOMPARE(m_fx->dataList(), QString(dataList).replace("t", today));
    const QString text = m_fx->runner().runs().last().text;
    // The expected piece is looked for anywhere in the rendered text: a group header, a total or
    // an amount, which proves that the layout really printed its data.
    QVERIFY2(text.contains(title), qPrintable(text.left(3000)));
    QVERIFY2(text.contains("ZARIVO COMERT SRL"), qPrintable(text.left(500)));
    assertClosed(f);
}

void TestRestComFin::leiVariants_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("field");
    // The amount expected for the key's row after conversion: 1,000 x 4.30 = 4,300.00 in the lists
    // at the document's rate, 1,000 x 4.3197 = 4,319.70 in the revalued ones.
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("rows");
    // EUROTECH's 1,000 EUR at the document's rate 4.30, the month-end rate
    // and the revaluation rate 4.3197.
    QTest::newRow("per document, value") << "FZFNeplFurnGarD"
                                         << "RvDSCView_doc_com_rest"
                                         << "RP-1112C"
                                         << "val_mon" << 4300.0 << 4;
    // The one row that does not look at EUROTECH. ALFA's invoice is in lei already, so the
    // conversion must leave its 1,190 - 500 - 119 = 571 as it is.
    QTest::newRow("guarantees: every non-nil guarantee") << "FZFNeplGarD"
                                                         << "RvDSCView_doc_com_rest"
                                                         << "RP-1110A"
                                                         << "rest_mon_com_fara_gar" << 571.0 << 1;
    QTest::newRow("without guarantees") << "FZFNeplFurnFaraGarD"
                                        << "RvDSCView_doc_com_rest"
                                        << "RP-1112C"
                                        << "rest_mon_com_fara_gar" << 4300.0 << 4;
    QTest::newRow("per account, revalued") << "FZFNeplContFurnC"
                                           << "RvDSCView_doc_com_rest"
                                           << "RP-1112C"
                                           << "rest_mon_com" << 4319.7 << 4;
    QTest::newRow("bands, revalued") << "FZFNepl30FurnD"
                                     << "RvDSCview_doc_com_rest_ps"
                                     << "RP-1112C"
                                     << "rest_mon_com" << 4319.7 << 4;
    QTest::newRow("bands, month end") << "FZFNepl30FurnC"
                                      << "RvDSCview_doc_com_rest_ps"
                                      << "RP-1112C"
                                      << "rest_mon_com" << 4319.7 << 4;
    QTest::newRow("bands by issue date") << "FZFNepl30DataEmD"
                                         << "RvDSCview_doc_com_rest_ps"
                                         << "RP-1112C"
                                         << "rest_mon_com" << 4300.0 << 4;
}

void TestRestComFin::leiVariants()
{
    QFETCH(QString, code);
    QFETCH(QString, connection);
    QFETCH(QString, key);
    QFETCH(QString, field);
    QFETCH(double, value);
    QFETCH(int, rows);
    auto& f = open(code);
    // setChecked() works on a hidden box as well, so visibility is checked first: the variant must
    // be one the user can choose.
    QVERIFY(f.chbLei->isVisibleTo(&f));
    f.chbLei->setChecked(true);
    f.BitBtn2->click();
    QVERIFY2(m_fx->dialogs().messages().isEmpty(), qPrintable(m_fx->dialogs().messages().join(" | ")));
    QCOMPARE(m_fx->runner().count(), 1);
    const report::ReportRequest& req = m_fx->runner().lastRequest();
    QCOMPARE(req.param("ConversieLei"), QString("-Conversie Lei-"));
    const report::ReportData* d = req.connection(connection);
    QVERIFY(d);
    QCOMPARE(d->rowCount(), rows);
    // The row is found by document number because ties in the order are the server's; indexOf()
    // gives -1 when the document is not listed, which the next check turns into a failure.
    const int row = keys(d).indexOf(key);
    QVERIFY(row >= 0);
    // Compared in whole hundredths, 4319.7 becoming 431970, so that binary rounding of the doubles
    // does not matter.
    QCOMPARE(qRound(d->value(row, field).toDouble() * 100), qRound(value * 100));
    QVERIFY(m_fx->runner().runs().last().text.contains("-Conversie Lei-"));
    // Unticked, the next run prints the plain list and clears the mark.
    m_fx->runner().clear();
    // The form still has the box ticked from the first run, so it is unticked by hand. The
    // parameter must then be empty again; a mark left over would label a plain list as converted.
    auto& g = open(code);
    g.chbLei->setChecked(false);
    g.BitBtn2->click();
    QVERIFY2(m_fx->dialogs().messages().isEmpty(), qPrintable(m_fx->dialogs().messages().join(" | ")));
    QCOMPARE(m_fx->runner().count(), 1);
    QCOMPARE(m_fx->runner().lastRequest().param("ConversieLei"), QString());
    assertClosed(g);
}

void TestRestComFin::exports_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("lei");
    // Only a prefix of the header is fixed, in lower case, so columns may be added at the end of
    // an export without touching this table.
    QTest::addColumn<QStringList>("header"); // the first columns
    // Data rows without the header line. A negative number means that the count is taken from the
    // database when the test runs.
    QTest::addColumn<int>("rows");
    QTest::newRow("FZFNeplFurnGarD") << "FZFNeplFurnGarD" << false << QStringList{"data_doc", "tip_doc", "nr_doc"} << 4;
    QTest::newRow("FZFNeplFurnD") << "FZFNeplFurnD" << false
                                  << QStringList{"conts_doc", "conta_doc", "moneda", "curs", "partener"} << 4;
    // Only the rests the print keeps: the settled invoices stay out.
    QTest::newRow("FZFNeplNrZileScD") << "FZFNeplNrZileScD" << false << QStringList{"data_doc", "tip_doc"} << 4;
    // One line per currency and partner.
    QTest::newRow("FZFNeplValFurnC") << "FZFNeplValFurnC" << false << QStringList{"moneda", "partener", "rest_mon_com"}
                                     << 3;
    QTest::newRow("FZFNeplLunD") << "FZFNeplLunD" << false << QStringList{"data_doc"} << 4;
    // The export keeps the guarantee as a row of its own, as the print does: four documents give
    // five rows.
    QTest::newRow("FZFNeplContFurnD") << "FZFNeplContFurnD" << false << QStringList{"conts_doc", "conta_doc", "moneda"}
                                      << 5;
    // This export differs from the print of the same code: the print has five rows with the
    // guarantee apart on 404, the sheet four.
    QTest::newRow("FZFNeplContFurnC") << "FZFNeplContFurnC" << false
                                      << QStringList{"conts_doc",    "conta_doc",       "moneda",   "curs",
                                                     "partener",     "nr_doc",          "data_doc", "val_mon",
                                                     "rest_mon_com", "curs_reevaluare", "data_sf"}
                                      << 4;
    // The lei export has a statement of its own, which shows in the eleventh column: data_scadenta
    // where the plain one has data_sf.
    QTest::newRow("FZFNeplContFurnC, lei")
        << "FZFNeplContFurnC" << true
        << QStringList{"conts_doc", "conta_doc",    "moneda",          "curs",         "partener", "nr_doc", "data_doc",
                       "val_mon",   "rest_mon_com", "curs_reevaluare", "data_scadenta"}
        << 4;
    QTest::newRow("FZFNepl30Orizontal") << "FZFNepl30Orizontal" << false << QStringList{"conts_doc", "conta_doc"} << 3;
    QTest::newRow("FZFNepl30DataEmD") << "FZFNepl30DataEmD" << false << QStringList{"moneda", "curs", "nr_doc"} << 4;
    QTest::newRow("FZFNepl30FurnD") << "FZFNepl30FurnD" << false << QStringList{"moneda", "curs", "partener"} << 4;
    // The tick must have no effect here: the header and the four rows are those of the bands as
    // printed without conversion.
    QTest::newRow("FZFNepl30FurnCS, lei ignored")
        << "FZFNepl30FurnCS" << true << QStringList{"moneda", "partener", "per_scad"} << 4;
    QTest::newRow("FZFNeplScadente") << "FZFNeplScadente" << false << QStringList{"data_doc", "tip_doc"} << 4;
    QTest::newRow("FZFNeplFurnDAvans") << "FZFNeplFurnDAvans" << false << QStringList{"conts_doc", "conta_doc"} << 5;
    // A centralised sheet: its leading columns are accounts, currency, partner and value, and it
    // has four lines, against five in the detailed export above.
    QTest::newRow("FZFNeplFurnCAvans") << "FZFNeplFurnCAvans" << false
                                       << QStringList{"conts_doc", "conta_doc", "moneda", "partener", "val_mon"} << 4;
    QTest::newRow("FZExtrConfirmSoldC") << "FZExtrConfirmSoldC" << false << QStringList{"partener", "moneda"} << 3;
    QTest::newRow("FZExtrConfirmSoldC_R")
        << "FZExtrConfirmSoldC_R" << false << QStringList{"moneda", "partener", "sold_initial", "val_mon"} << 3;
    // With the tick another statement is exported: it begins with the balances instead of currency
    // and partner, and has four rows instead of three.
    QTest::newRow("FZExtrConfirmSoldC_R, lei")
        << "FZExtrConfirmSoldC_R" << true << QStringList{"sold_initial", "sold_final", "val_mon"} << 4;
    // The number of contacts depends on the demo data, so the row asks for the count from the
    // database.
    QTest::newRow("FurnYRK") << "FurnYRK" << false << QStringList{"partener", "telefon", "adresa"} << -1;
}

void TestRestComFin::exports()
{
    QFETCH(QString, code);
    QFETCH(bool, lei);
    QFETCH(QStringList, header);
    QFETCH(int, rows);
    auto& f = open(code);
    f.chbxls->setChecked(true);
    f.chbLei->setChecked(lei);
    // The name is typed without an extension; the message and the file read below show that the
    // export adds .xlsx.
    const QString typed = m_fx->exportDir() + "/" + code;
    // The answer has to be queued before the click, since the file dialog is asked for while the
    // click is being handled.
    m_fx->dialogs().answerFile(typed);
    f.BitBtn2->click();
    // An export replaces the print: nothing may reach the report runner, and the one message must
    // name the written file.
    QCOMPARE(m_fx->runner().count(), 0);
    QCOMPARE(m_fx->dialogs().messages(), QStringList{"Exportat in " + typed + ".xlsx"});
    const auto sheet = xlsx::Reader::readFirstSheet(typed + ".xlsx");
    if (rows < 0) // the suppliers and their contacts, as stored
        rows = m_fx->column("select count(*) from partener p left join partener_contact c on c.partener = p.partener "
                            "where p.da_nu_furnizor and not p.discontinued")
                   .value(0)
                   .toInt();
    // One line more than the data, for the header. An export without its header or with an extra
    // total line fails here.
    QCOMPARE(int(sheet.size()), 1 + rows);
    QStringList got;
    for (const QVariant& v : sheet.front())
        got << v.toString().toLower();
    QCOMPARE(got.mid(0, header.size()), header);
    // The boxes would stay ticked at the next opening of the form, so they are cleared before the
    // closing checks.
    f.chbxls->setChecked(false);
    f.chbLei->setChecked(false);
    assertClosed(f);
}

void TestRestComFin::supplierExportWritesTheStoredList()
{
    // The print lists every supplier; the export after it still writes the
    // suppliers of the purchase documents.
    auto& f = open("FurnF");
    f.BitBtn2->click();
    // Counts suppliers without regard to discontinued, unlike the contacts export, which leaves
    // discontinued partners out.
    const int suppliers = m_fx->column("select count(*) from partener where da_nu_furnizor").value(0).toInt();
    QCOMPARE(m_fx->runner().lastRequest().connection("RvDSCPartener")->rowCount(), suppliers);
    QCOMPARE(m_fx->runner().lastRequest().layout, QString("FurnF"));
    auto& g = open("FurnF");
    g.chbxls->setChecked(true);
    const QString typed = m_fx->exportDir() + "/Furnizori";
    m_fx->dialogs().answerFile(typed);
    g.BitBtn2->click();
    const auto sheet = xlsx::Reader::readFirstSheet(typed + ".xlsx");
    const QStringList onDocuments =
        m_fx->column("select partener from partener where partener in (select partener from doc where tip_doc in "
                     "('AVZ_F','FactFI','FactFE')) order by partener");
    // Guards the test itself: if all suppliers had purchase documents, the printed and the
    // exported list would be equally long and the next check could not tell them apart.
    QVERIFY(onDocuments.size() < suppliers);
    QCOMPARE(int(sheet.size()), 1 + onDocuments.size());
    // Row 0 is the header, so the first supplier stands in row 1. It must be the first in the
    // database's order by partener.
    QCOMPARE(sheet.at(1).at(0).toString(), onDocuments.first());
    g.chbxls->setChecked(false);
    assertClosed(g);
}

void TestRestComFin::accountFilterNarrowsTheLists_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("conts");
    QTest::addColumn<QStringList>("conta");
    // Expected keys in sorted order: the test sorts the keys it reads but not this list.
    QTest::addColumn<QStringList>("rows");
    // 404 is picked by its document rows and its guarantee rows alike.
    QTest::newRow("404: documents and guarantees")
        << "FZFNeplContFurnD" << QStringList{"404"} << QStringList{} << QStringList{"RP-1110A", "RP-1112D"};
    QTest::newRow("analytic only") << "FZFNeplContFurnC" << QStringList{} << QStringList{"401.EUR"}
                                   << QStringList{"RP-1112C"};
    // The account does not exist in the demo; the test puts it on RP-1111B before the form opens.
    // It proves the quoting against the database, not just in the text of the filter.
    QTest::newRow("an apostrophe in the account")
        << "FZFNeplContFurnD" << QStringList{} << QStringList{"401.D'A"} << QStringList{"RP-1111B"};
    // Both lists at once: EUROTECH's rest is on 401 but on the analytic account 401.EUR, so it
    // passes the first condition and fails the second. ALFA remains.
    QTest::newRow("bands side by side") << "FZFNepl30Orizontal" << QStringList{"401"} << QStringList{"401"}
                                        << QStringList{"ALFA DISTRIBUTIE SRL"};
}

void TestRestComFin::accountFilterNarrowsTheLists()
{
    QFETCH(QString, code);
    QFETCH(QStringList, conts);
    QFETCH(QStringList, conta);
    QFETCH(QStringList, rows);
    // Runs before open(), so that the account lists can offer the new account. The selection below
    // calls first() on what findItems() returns, which requires at least one match.
    m_fx->database().connect()->execRaw(
        "update doc set conta_doc = '401.D''A' where tip_doc = 'FactFI' and nr_doc = 'RP-1111B'");
    auto& f = open(code);
    // 404 stands twice in this list and just the first entry is selected; the filter must still
    // find both the documents and the guarantees on it.
    for (const QString& c : conts)
        f.lstconts->findItems(c, Qt::MatchExactly).first()->setSelected(true);
    for (const QString& c : conta)
        f.lstconta->findItems(c, Qt::MatchExactly).first()->setSelected(true);
    f.BitBtn2->click();
    QVERIFY2(m_fx->dialogs().messages().isEmpty(), qPrintable(m_fx->dialogs().messages().join(" | ")));
    const report::ReportRequest& req = m_fx->runner().lastRequest();
    // The request is asked for the connection of the list that ran: the bands side by side have
    // their own, with a partner per row instead of a document number.
    const report::ReportData* d =
        req.connection(code == "FZFNepl30Orizontal" ? "RvDSCview_doc_com_rest_ps_oriz" : "RvDSCView_doc_com_rest");
    QStringList got = keys(d, code == "FZFNepl30Orizontal" ? "partener" : "nr_doc");
    got.sort();
    QCOMPARE(got, rows);
    // The selection would stay in the form and narrow the next run, so it is cleared by hand.
    f.lstconts->clearSelection();
    f.lstconta->clearSelection();
    assertClosed(f);
}

void TestRestComFin::refusalsWriteNothing_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QDate>("commercial");
    QTest::addColumn<QDate>("financial");
    QTest::addColumn<QString>("message");
    const QString empty = "Data de sfarsit trebuie completata...";
    QTest::newRow("commercial end empty") << "FZFNeplFurnD" << kEmpty << kEnd << empty;
    QTest::newRow("financial end empty") << "FZFNepl30FurnD" << kEnd << kEmpty << empty;
    // The dates are equal to each other and still refused: being equal does not make up for being
    // empty.
    QTest::newRow("confirmation, both empty") << "FZExtrConfirmSoldC_R" << kEmpty << kEmpty << empty;
    // A confirmation states a balance at one date, so documents up to 30 November and payments up
    // to 31 December are refused. The message is compared with its trailing blank.
    QTest::newRow("confirmation, dates differ")
        << "FZExtrConfirmSoldC_R" << QDate(2011, 11, 30) << kEnd
        << "Data Sfarsit Document trebuie sa fie egala cu Data Sfarsit Document Financiar ";
}

void TestRestComFin::refusalsWriteNothing()
{
    QFETCH(QString, code);
    QFETCH(QDate, commercial);
    QFETCH(QDate, financial);
    QFETCH(QString, message);
    // The stored period is kept from before the click; comparing it afterwards proves that the
    // dates are checked before they are written.
    const QString before = m_fx->dataList();
    // Printing and exporting are tried in turn, since both must refuse on their own and neither
    // may get as far as the report runner.
    for (bool exporting : {false, true}) {
        auto& f = open(code, commercial, financial);
        f.chbxls->setChecked(exporting);
        f.BitBtn2->click();
        QCOMPARE(m_fx->dialogs().messages(), QStringList{message});
        // Without clearing, the second pass would find the first pass's message beside its own and
        // fail the exact comparison.
        m_fx->dialogs().clear();
        QCOMPARE(m_fx->runner().count(), 0);
        QCOMPARE(m_fx->dataList(), before);
        f.chbxls->setChecked(false);
        assertClosed(f);
    }
}

void TestRestComFin::cancelledChooserPrintsNothing()
{
    auto& f = open("FZFNeplFurnGarD");
    f.chp->setChecked(true);
    // The chooser is modal and runs inside the click, so its reply is queued first.
    m_script->expect("TfrmPartener_select", test::cancel());
    f.BitBtn2->click();
    QCOMPARE(m_script->shownNames(), QStringList{"TfrmPartener_select"});
    QCOMPARE(m_fx->runner().count(), 0);
    // Cancelling is the user's choice, not an error: neither a print nor a message may follow.
    QVERIFY2(m_fx->dialogs().messages().isEmpty(), qPrintable(m_fx->dialogs().messages().join(" | ")));
    assertClosed(f);

    // Accepted with one supplier: only its rests, the list marked filtered.
    m_script = std::make_unique<test::ModalScript>();
    m_script->expect("TfrmPartener_select", test::tickAndAccept({"O'BRIEN TRADING SRL"}));
    auto& g = open("FZFNeplFurnGarD");
    // The supplier box is not ticked again: it is still ticked from the first opening, and that is
    // what brings the chooser up here.
    g.BitBtn2->click();
    const report::ReportRequest& req = m_fx->runner().lastRequest();
    QCOMPARE(keys(req.connection("RvDSCView_doc_com_rest")), QStringList{"RP-1112D"});
    // The mark only has to be filled; everyListPrints checks that it is empty in an unfiltered
    // run.
    QVERIFY(!req.param("Rpt_filtrat").isEmpty());
    g.chp->setChecked(false);
    assertClosed(g);
}

void TestRestComFin::confirmationTemplates_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("lei");
    // For example "A:x B:y" gives two templates, A named x and B named y. Blanks separate the
    // entries, so neither part may contain one.
    QTest::addColumn<QString>("templates"); // rows of raport_tipizate: raport:den_raport, blank-separated
    QTest::addColumn<QString>("pick");      // den_raport picked in the chooser; "<cancel>"
    QTest::addColumn<QString>("layout");    // empty: nothing printed
    QTest::newRow("none: the default") << "FZExtrConfirmSoldC" << false << ""
                                       << ""
                                       << "FZExtrConfirmSoldC";
    // The single template takes the place of the default layout FExtrConfirmSold, and no chooser
    // may appear.
    QTest::newRow("one: without asking") << "FZExtrConfirmSold" << false << "FZFNeplFurnDAvans:Extras"
                                         << ""
                                         << "FZFNeplFurnDAvans";
    QTest::newRow("several: the chosen one")
        << "FZExtrConfirmSoldC_R" << false << "ExtrConfSoldC_Rulaje:Lei FZExtrConfSoldC_Rulaje:Valuta"
        << "Lei"
        << "ExtrConfSoldC_Rulaje";
    QTest::newRow("several: cancelled") << "FZExtrConfirmSoldC_R" << false
                                        << "ExtrConfSoldC_Rulaje:Lei FZExtrConfSoldC_Rulaje:Valuta"
                                        << "<cancel>"
                                        << "";
    // Without templates, the tick decides the default: ExtrConfSoldC_Rulaje in lei,
    // FZExtrConfSoldC_Rulaje in the plain run of everyListPrints.
    QTest::newRow("turnover in lei: the lei default") << "FZExtrConfirmSoldC_R" << true << ""
                                                      << ""
                                                      << "ExtrConfSoldC_Rulaje";
}

void TestRestComFin::confirmationTemplates()
{
    QFETCH(QString, code);
    QFETCH(bool, lei);
    QFETCH(QString, templates);
    QFETCH(QString, pick);
    QFETCH(QString, layout);
    // The kind under which a confirmation's templates are stored. A code with a new kind must be
    // added here, because any other code falls through to Extr_CSC_F_R.
    const QString kind = code == "FZExtrConfirmSold"    ? "Extr_CS_F"
                         : code == "FZExtrConfirmSoldC" ? "Extr_CSC_F"
                                                        : "Extr_CSC_F_R";
    auto conn = m_fx->database().connect();
    // An empty column gives an empty list, so nothing is inserted and the defaults are tested.
    // Otherwise section() cuts an entry at the colon: the layout before it, the displayed name
    // after it.
    for (const QString& t : templates.split(' ', Qt::SkipEmptyParts))
        conn->exec("insert into raport_tipizate (tipizat, raport, den_raport) values (:k, :r, :d)",
                   db::Params().set("k", kind).set("r", t.section(':', 0, 0)).set("d", t.section(':', 1)));
    if (pick == "<cancel>")
        m_script->expect("TfrmAlegeTipizat", [](ui::Form& f) { f.close(); });
    else if (!pick.isEmpty())
        m_script->expect("TfrmAlegeTipizat", [pick](ui::Form& form) {
            // The cast relies on the name given to expect(): the callback is handed the form that
            // appeared under that name.
            auto& dialog = static_cast<core::TfrmAlegeTipizat&>(form);
            // The row is chosen by moving the dialog's dataset to it, and the button then accepts
            // the current row.
            QVERIFY(dialog.dsTipizat->locate("den_raport", pick));
            dialog.okButton()->click();
        });
    auto& f = open(code);
    f.chbLei->setChecked(lei);
    f.BitBtn2->click();
    // The two checks complement each other: a chooser nobody scripted shows up in unexpected(),
    // and a scripted one that never came stays in pending().
    QCOMPARE(m_script->unexpected(), QStringList());
    QCOMPARE(m_script->pending(), 0);
    QVERIFY2(m_fx->dialogs().messages().isEmpty(), qPrintable(m_fx->dialogs().messages().join(" | ")));
    if (layout.isEmpty()) {
        QCOMPARE(m_fx->runner().count(), 0);
    } else {
        QCOMPARE(m_fx->runner().count(), 1);
        QCOMPARE(m_fx->runner().lastRequest().layout, layout);
    }
    f.chbLei->setChecked(false);
    assertClosed(f);
}

// The print-out as the user gets it (YRK_REPORT_PDF_DIR keeps the files).
void TestRestComFin::printsAsPdf_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("lei");
    // The rows come from the form's own description, so a code added there is rendered without
    // touching this test. A code with a lei variant gives a second row.
    for (const auto& c : TfrmListeFurnizori_RestComFin::describe().codes) {
        QTest::newRow(qPrintable(c.codes.first())) << c.codes.first() << false;
        if (c.lei)
            QTest::newRow(qPrintable(c.codes.first() + " lei")) << c.codes.first() << true;
    }
}

void TestRestComFin::printsAsPdf()
{
    QFETCH(QString, code);
    QFETCH(bool, lei);
    auto& f = open(code);
    f.chbLei->setChecked(lei);
    f.BitBtn2->click();
    // Unticked before the checks, because a failing check returns at once and would leave the box
    // ticked.
    f.chbLei->setChecked(false);
    QVERIFY2(m_fx->dialogs().messages().isEmpty(), qPrintable(m_fx->dialogs().messages().join(" | ")));
    QCOMPARE(m_fx->runner().count(), 1);
    // A copy, so that the output file can be set on it. The recorded request is then run again by
    // the real engine, where the click had only recorded it.
    report::ReportRequest req = m_fx->runner().lastRequest();
    // Without the environment variable the files go to the fixture's export folder.
    const QString folder = qEnvironmentVariable("YRK_REPORT_PDF_DIR", m_fx->exportDir());
    // The data tag names the file, with blanks replaced: "FZFNeplFurnD lei" would become
    // FZFNeplFurnD_lei.pdf.
    req.outputFile = folder + "/" + QString(QTest::currentDataTag()).replace(' ', '_') + ".pdf";
    report::EngineReportRunner().run(req);
    QFile pdf(req.outputFile);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    // A PDF file begins with these four bytes, so this checks that a document was written, not
    // what it says; printoutHoldsItsRows looks at the content.
    QVERIFY(pdf.read(4) == "%PDF");
}

// At the end of every month with supplier documents, the rests the list
// prints, per supplier and currency, are the suppliers' balance at that
// date: a credit note applied to an invoice is subtracted once, and a
// supplier's refund linked to a paid invoice reverses what was paid on it.
void TestRestComFin::restsEqualThePartnerBalance()
{
    // The application's own connection, the one the transaction below is opened on.
    db::Connection& conn = *core::dmYRK->conYRK;
    // An invoice of 100 is paid in full on 6 December and 40 come back on 7 December, so its rest
    // at the month's end is 100 - 100 + 40 = 40.
    conn.exec(QStringLiteral(R"(
insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, val_mon) values
    ('2011-12-05', 'FactFI', 'RF-0001', 'ALFA DISTRIBUTIE SRL', 'Lei', 1, 100),
    ('2011-12-06', 'OP_PL', 'RF-P01', 'ALFA DISTRIBUTIE SRL', 'Lei', 1, 100),
    ('2011-12-07', 'OP_INC', 'RF-I01', 'ALFA DISTRIBUTIE SRL', 'Lei', 1, 40))"));
    // The refund is linked to the invoice and not to the payment, with a positive amount; that it
    // raises the rest must follow from its document type.
    conn.exec(QStringLiteral(R"(
insert into doc_fin (data_doc_fin, tip_doc_fin, nr_doc_fin, data_doc_com, tip_doc_com, nr_doc_com, val_fin, val_com)
values ('2011-12-06', 'OP_PL', 'RF-P01', '2011-12-05', 'FactFI', 'RF-0001', 100, 100),
       ('2011-12-07', 'OP_INC', 'RF-I01', '2011-12-05', 'FactFI', 'RF-0001', 40, 40))"));
    // The demo applies its credit notes.
    QVERIFY(conn.scalar(QStringLiteral("select count(*) from doc_dimin")).toInt() > 0);
    // The month's end is the first of the month plus one month less one day: 2011-12-05 gives
    // 2011-12-01, 2012-01-01 and then 2011-12-31. Cancelled documents and types without urm_plata
    // do not count.
    const db::Result ends = conn.exec(QStringLiteral(R"(
select distinct (date_trunc('month', d.data_doc) + interval '1 month - 1 day')::date
  from doc d join tip_doc t on t.tip_doc = d.tip_doc and t.urm_plata
 where d.data_anulare is null order by 1)"));
    // Guards against a loop over nearly nothing, which would pass without having compared
    // anything.
    QVERIFY(ends.rowCount() >= 20);
    bool refund = false;
    for (int e = 0; e < ends.rowCount(); ++e) {
        const QDate end = ends.value(e, 0).toDate();
        // The runner is emptied on each pass, so the count of one below proves that this month's
        // run printed.
        m_fx->runner().clear();
        auto& f = open("FZFNeplFurnD", end, end);
        f.BitBtn2->click();
        QCOMPARE(m_fx->runner().count(), 1);
        const report::ReportData* d = m_fx->runner().lastRequest().connection("RvDSCView_doc_com_rest");
        QVERIFY(d);
        QMap<QString, qint64> rests;
        for (int i = 0; i < d->rowCount(); ++i) {
            // Sums are kept as whole hundredths per "partner|currency", so no rounding error
            // builds up over many documents and the two sides can be compared exactly.
            rests[d->value(i, "partener").toString() + "|" + d->value(i, "moneda").toString()] +=
                qRound64(d->value(i, "rest_mon_com").toDouble() * 100);
            // RF-0001 would be settled without the refund. It needs to turn up in at least one
            // month, or the refund rule was not tested at all.
            refund = refund || d->value(i, "nr_doc").toString() == "RF-0001";
        }
        // Sums of zero are removed because the balance query leaves them out with its having
        // clause. erase() returns the next position, so the loop steps forward by itself only when
        // it keeps an entry.
        for (auto it = rests.begin(); it != rests.end();)
            it = it.value() == 0 ? rests.erase(it) : std::next(it);

        // The balance view takes its period from data_list, so the period is changed inside a
        // transaction and rolled back after the query. The period written by the form is thus back
        // in place for the next pass.
        db::Transaction tx(conn);
        // The period starts in 1900 so that the final balance takes in the documents from the
        // beginning, as the rests do.
        conn.exec(QStringLiteral("update data_list set data_incep_bal = date '1900-01-01', data_sf_bal = :sf"),
                  db::Params{{QStringLiteral("sf"), end}});
        const db::Result bal = conn.exec(QStringLiteral(R"(
select partener, moneda, sum(sold_final) from view_partener_bal where urm_plata
 group by partener, moneda having sum(sold_final) <> 0)"));
        // The result is still read after the rollback: its rows were fetched when the query ran.
        tx.rollback();
        QMap<QString, qint64> balance;
        for (int i = 0; i < bal.rowCount(); ++i)
            balance[bal.text(i, 0) + "|" + bal.text(i, 1)] = qRound64(bal.value(i, 2).toDouble() * 100);
        // The date comes first, so a failure names its month. QMap goes through its keys in order,
        // so equal sums give equal lists whatever order the rows came in.
        const auto lines = [&](const QMap<QString, qint64>& m) {
            QStringList out{end.toString(Qt::ISODate)};
            for (auto it = m.begin(); it != m.end(); ++it)
                out << it.key() + "|" + QString::number(it.value());
            return out;
        };
        QCOMPARE(lines(rests), lines(balance));
    }
    QVERIFY(refund); // the refunded invoice owes again what came back
}

// The demo's rests at 31 December 2011 on account 401 are in Lei (401) and
// in EUR (401.EUR): the list by due-date bands sums the account per
// currency ("Total cont 401 EUR"), each of that currency's rows alone; an
// account in one currency keeps its one line.
void TestRestComFin::accountSumsPerCurrency()
{
    auto& f = open("FZFNepl30Orizontal");
    f.BitBtn2->click();
    QVERIFY2(m_fx->dialogs().messages().isEmpty(), qPrintable(m_fx->dialogs().messages().join(" | ")));
    QCOMPARE(m_fx->runner().count(), 1);
    const report::ReportRequest& req = m_fx->runner().lastRequest();
    const report::ReportData* d = req.connection("RvDSCview_doc_com_rest_ps_oriz");
    QVERIFY(d);
    // The expected totals are summed again from the rows handed to the report, independently of
    // the layout that prints them.
    QMap<QString, QMap<QString, double>> rests; // account, currency
    for (int r = 0; r < d->rowCount(); ++r)
        rests[d->value(r, "conts_doc").toString()][d->value(r, "moneda").toString()] +=
            d->value(r, "rest_mon_com").toDouble();
    QStringList expected;
    bool several = false;
    // An account with one currency gives a line such as "Total cont 404"; with two, a line per
    // currency with the currency after the account, as in "Total cont 401 EUR".
    for (auto a = rests.cbegin(); a != rests.cend(); ++a) {
        several = several || a.value().size() > 1;
        for (auto c = a.value().cbegin(); c != a.value().cend(); ++c)
            expected << "Total cont " + a.key() + (a.value().size() > 1 ? " " + c.key() : QString()) + "|"
                            + test::amount(c.value());
    }
    QVERIFY2(several, "an account with rests in two currencies");
    QStringList printed;
    // Among the printed footers, those of the accounts are picked by their label. The first cell
    // is the label and the last the amount; cells between them are not compared.
    for (const QString& line : test::sumLines(req).footers) {
        const QStringList cells = line.split('|');
        if (cells.first().startsWith("Total cont "))
            printed << cells.first() + "|" + cells.last();
    }
    // Both lists are sorted, so the order in which the report prints its totals is not part of
    // this check.
    printed.sort();
    expected.sort();
    QCOMPARE(printed, expected);
    test::keepPrintout(req, "FZFNepl30Orizontal");
    assertClosed(f);
}

// The print-out as PDF says what its rows hold: each document's value, what
// was paid and its rest, and the sums, whole.
void TestRestComFin::printoutHoldsItsRows_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("connection");
    // The amount fields whose values must be found in the PDF's text; a field left out here is
    // simply not checked.
    QTest::addColumn<QStringList>("fields");
    const QString rest = "RvDSCView_doc_com_rest";
    QTest::newRow("FZFNeplFurnD") << "FZFNeplFurnD" << rest
                                  << QStringList{"val_mon", "rest_mon_com", "rest_mon_com_fara_gar"};
    QTest::newRow("FZFNeplFurnGarD") << "FZFNeplFurnGarD" << rest
                                     << QStringList{"val_mon", "val_mon_gar", "rest_mon_com", "rest_mon_com_gar"};
    QTest::newRow("FZFNeplContFurnD") << "FZFNeplContFurnD" << rest
                                      << QStringList{"val_mon", "rest_mon_com", "rest_reevaluat"};
    QTest::newRow("FZFNeplFurnDAvans") << "FZFNeplFurnDAvans" << rest << QStringList{"val_mon", "rest_mon_com"};
    // The turnover confirmation is checked on balances, payments and receipts, and on the partner
    // connection instead of the documents.
    QTest::newRow("FZExtrConfirmSoldC_R")
        << "FZExtrConfirmSoldC_R"
        << "RvDSCview_partener_bal1" << QStringList{"sold_initial", "val_mon", "plata", "incasare", "sold_final"};
}

void TestRestComFin::printoutHoldsItsRows()
{
    QFETCH(QString, code);
    QFETCH(QString, connection);
    QFETCH(QStringList, fields);
    auto& f = open(code);
    f.BitBtn2->click();
    QVERIFY2(m_fx->dialogs().messages().isEmpty(), qPrintable(m_fx->dialogs().messages().join(" | ")));
    QCOMPARE(m_fx->runner().count(), 1);
    const report::ReportRequest& req = m_fx->runner().lastRequest();
    // Returns the amounts of these fields that the PDF's text lacks, so the failure lists the
    // amounts themselves. A number cut off by a narrow column counts as not found.
    const QStringList missing = test::amountsMissingFromPdf(req, connection, fields);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(" / ")));
    test::keepPrintout(req, code);
    assertClosed(f);
}

// The Q_OBJECT class is defined in this source file and not in a header, so its generated moc code
// has to be included after it, on the next line.
YRK_TEST_MAIN(TestRestComFin)
#include "tst_restcomfin.moc"
