// The search list of the internal supplier invoices: its period, the work
// point restriction, the rows it shows, opening and following the editor,
// the sibling programs and the exported file.

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "core/globals.h"
#include "invoicefixture.h"
#include "invoices/frmfurnizorfactfi.h"
#include "invoices/frmfurnizorfactfi_cauta.h"
#include "invoices/frmfurnizorfacturiinterne.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/navigator.h"
#include "platform/ui/dbcontrols.h"

#include "gridtools/frm_export_grid.h"
#include "gridtools/frmgridstyle.h"
#include "support/datetyping.h"
#include "support/testmain.h"

#include <QDateEdit>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace yrk;
using invoices::TfrmFurnizorFactFI;
using invoices::TfrmFurnizorFactFI_Cauta;

namespace {

// Invoices of March 2024 at two work points, one of them with an apostrophe.
const char* const kInvoices = R"(
insert into doc (data_doc, tip_doc, nr_doc, partener, eu_punct_lucru, moneda, curs, val_mon, val_mon_tva, tip_doc_fel,
                 procedura_import)
values (date '2024-03-01', 'FactFI', 'L-1', 'O''BRIEN TRADING SRL', 'Sediu Bucuresti', 'Lei', 1, 119, 19,
        'Taxare Inversa', 'o_import_xml_efactura_furn'),
       (date '2024-03-02', 'FactFI', 'L-2', 'ALFA DISTRIBUTIE SRL', 'Punct D''Arc', 'Lei', 1, 238, 38, null,
        'o_import_xml_efactura_furn_factura'),
       (date '2024-03-02', 'FactFI', 'L-3', 'BETA IMPORT SRL', 'Sediu Bucuresti', 'EUR', 4.97, 100, 0, null, null),
       (date '2024-03-20', 'FactFI', 'L-4', 'BETA IMPORT SRL', 'Sediu Bucuresti', 'EUR', 4.97, 50, 0, null, null),
       (date '2024-03-02', 'AVZ_F', 'A-1', 'BETA IMPORT SRL', 'Sediu Bucuresti', 'Lei', 1, 10, 0, null, null);
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, cant, pret, proc_tva) values
 (date '2024-03-01', 'FactFI', 'L-1', 1, 'Transport marfa intern', 1, 100, 19),
 (date '2024-03-02', 'FactFI', 'L-2', 1, 'Cafea boabe Zarivo 1kg', 2, 100, 19),
 (date '2024-03-02', 'FactFI', 'L-2', 2, 'Mouse Nordica fara fir', 1, 0, 19);
)";

} // namespace

// Runs the search list against a seeded database and checks what the list, the editor, the tables
// and the recorded shell calls hold afterwards. The fixture is started and seeded before each test
// and stopped after it. A test usually takes the form from list(), sets a period, searches, and
// reads rows back through numbers(), listed() or the dataset's own cursor. Tests that need the
// editor open it from the list and then reach it through the global frmFurnizorFactFI. Slots
// ending in _data supply the rows for the slot of the same name, which runs once per row.
class TstFrmFurnizorFactFI_Cauta : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void showingProposesThePeriod_data();
    void showingProposesThePeriod();
    void typedPeriodFindsItsInvoices_data();
    void typedPeriodFindsItsInvoices();
    void workPointOfTheIssuer_data();
    void workPointOfTheIssuer();
    void rowsShowRestAndOrigin();
    void searchRefusedWhileTheEditorHoldsAnEdit();
    void theOpenEditorFollowsTheList();
    void aSavedInvoiceIsListedAtOnce();
    void anInvoiceSavedInTheOlderEditorIsListedAtOnce();
    void aSavedLineShowsInTheRowsRest();
    void aSaveReadsTheSavedRowAlone();
    void aSavedRowThatLeavesThePeriodLeavesTheList();
    void editOnAnEmptyList();
    void listMovesNeverDropTyping();
    void deletingARowDeletesTheDocument();
    void oneFailureOneMessage();
    void siblingPrograms_data();
    void siblingPrograms();
    void openingTheLastExport_data();
    void openingTheLastExport();
    void exportAndLayouts();

private:
    TfrmFurnizorFactFI_Cauta* list();
    QStringList numbers();
    // Every row as listed: number, value and rest.
    QStringList listed();

    // One fixture serves all the tests. It is started and stopped around each of them, so nothing
    // may be read from it outside init() and cleanup().
    test::InvoiceFixture m_fx;
};

void TstFrmFurnizorFactFI_Cauta::initTestCase()
{
    // The forms are fetched from the registry by class name, so they have to be registered once
    // before the first list() call.
    test::registerAllForms();
}

// Qt Test calls this before every test and again for every data row, so each row begins with the
// seeded invoices.
void TstFrmFurnizorFactFI_Cauta::init()
{
    m_fx.start();
    m_fx.exec(QString::fromLatin1(kInvoices));
    // This right is a global that workPointOfTheIssuer() switches off. Left off, it would narrow
    // the lists of later tests to a single work point.
    core::gSchimbarePunctLucru = true;
}

void TstFrmFurnizorFactFI_Cauta::cleanup()
{
    m_fx.stop();
}

// The form is shown only when it is hidden, because showing it proposes a period. numbers() and
// listed() call this in the middle of a test and must not disturb the period already set. Globals
// that the form reads on showing have to be set before the first call.
TfrmFurnizorFactFI_Cauta* TstFrmFurnizorFactFI_Cauta::list()
{
    auto* l = ui::FormRegistry::instance().get<TfrmFurnizorFactFI_Cauta>(QStringLiteral("TfrmFurnizorFactFI_Cauta"));
    if (!l->isVisible())
        l->show();
    return l;
}

// Rows are read by index and the cursor is not moved. An open editor follows the cursor, so
// walking the dataset here would pull the editor away from its document and spoil later checks of
// the current row.
QStringList TstFrmFurnizorFactFI_Cauta::numbers()
{
    QStringList out;
    db::Dataset* ds = list()->dsFactFI();
    for (int row = 0; row < ds->recordCount(); ++row)
        out << ds->valueAt(row, ds->field(QStringLiteral("nr_doc")).index()).toString();
    return out;
}

void TstFrmFurnizorFactFI_Cauta::showingProposesThePeriod_data()
{
    QTest::addColumn<int>("days");
    QTest::addColumn<QDate>("from");
    // Counting back from 15 March 2024, 15 days reach 29 February, since 2024 is a leap year, and
    // 15 more reach 14 February.
    QTest::newRow("the issuer's days") << 30 << QDate(2024, 2, 14);
    QTest::newRow("no days: today") << 0 << QDate(2024, 3, 15);
}

void TstFrmFurnizorFactFI_Cauta::showingProposesThePeriod()
{
    QFETCH(int, days);
    // The number of days must be in place before list() shows the form, since the period is
    // proposed at that moment.
    core::gNrZilePrezentareDoc = days;
    TfrmFurnizorFactFI_Cauta* l = list();
    QTEST(l->DataInceput->date(), "from");
    QCOMPARE(l->DataSfarsit->date(), QDate(2024, 3, 15));
    // nothing is read until "Cauta"
    QVERIFY(!l->dsFactFI()->isOpen());
    // The proposed period is only a proposal: the dataset opens on this click and not on showing.
    l->btnCauta->click();
    QVERIFY(l->dsFactFI()->isOpen());
}

// The period typed as the clerk types it over the one shown is the period
// searched: the last day of March typed over 29 February is 31 March, and the
// invoice of that day is found.
void TstFrmFurnizorFactFI_Cauta::typedPeriodFindsItsInvoices_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QStringList>("invoices");
    QTest::addColumn<QString>("message");
    // The rows are expected in date order, so L-31 of the 31st comes after L-4 of the 20th. A-1
    // falls in the period too but is of type AVZ_F, not FactFI, so it must not appear.
    const QStringList march{"L-1", "L-2", "L-3", "L-4", "L-31"};
    QTest::newRow("31 March over 29 February") << "01.03.2024"
                                               << "31.03.2024" << march << "";
    // Eight digits without separators are read as day, month, year: 31032024 is 31 March 2024.
    QTest::newRow("digits alone") << "01032024"
                                  << "31032024" << march << "";
    // Leading zeros may be missing, a two-digit year 24 means 2024, and the time after the date is
    // dropped, so the end is still 31 March.
    QTest::newRow("pasted with a time") << "1.3.24"
                                        << "31.03.2024 23:59" << march << "";
    // April has 30 days, so the text is refused with a message that quotes it and names the field.
    // The list of invoices is empty because this row ends before any search.
    QTest::newRow("31 April") << "01.03.2024"
                              << "31.04.2024" << QStringList{}
                              << "'31.04.2024' nu este o data valida pentru campul DataSfarsit";
}

void TstFrmFurnizorFactFI_Cauta::typedPeriodFindsItsInvoices()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QStringList, invoices);
    QFETCH(QString, message);
    // The extra invoice sits on the very last day of the period, so it is found only if the end
    // date is included in the search.
    m_fx.exec(
        QStringLiteral("insert into doc (data_doc, tip_doc, nr_doc, partener, eu_punct_lucru, moneda, curs, val_mon) "
                       "values (date '2024-03-31', 'FactFI', 'L-31', 'BETA IMPORT SRL', 'Sediu Bucuresti', "
                       "'Lei', 1, 10)"));
    TfrmFurnizorFactFI_Cauta* l = list();
    // February is shown first because it has no day 31. An end date taken in piece by piece, the
    // day before the month, could not hold the 31 being typed.
    l->setPeriod(QDate(2024, 2, 1), QDate(2024, 2, 29));
    test::typeDate(l->DataInceput, start);
    test::typeDate(l->DataSfarsit, end);
    // The refusal comes while typing, before the button is pressed. The field goes back to the
    // date it showed, 29 February, and there is nothing left to search.
    if (!message.isEmpty()) {
        QCOMPARE(m_fx.dialogs().messages(), QStringList{message});
        QCOMPARE(l->DataSfarsit->date(), QDate(2024, 2, 29));
        return;
    }
    QTest::mouseClick(l->btnCauta, Qt::LeftButton);
    QVERIFY(m_fx.dialogs().messages().isEmpty());
    QCOMPARE(l->DataSfarsit->date(), QDate(2024, 3, 31));
    QCOMPARE(numbers(), invoices);
}

void TstFrmFurnizorFactFI_Cauta::workPointOfTheIssuer_data()
{
    QTest::addColumn<bool>("everyWorkPoint");
    QTest::addColumn<QString>("workPoint");
    QTest::addColumn<QStringList>("invoices");

    // The period searched ends on 15 March, so L-4 of the 20th is missing from every row whatever
    // the right. L-2 is the only invoice of the other work point.
    QTest::newRow("with the right: every work point") << true << "Sediu Bucuresti" << QStringList{"L-1", "L-2", "L-3"};
    QTest::newRow("without it: his own") << false << "Sediu Bucuresti" << QStringList{"L-1", "L-3"};
    // Put into the statement as plain text, the apostrophe would end the string early and the
    // search would fail. The test also requires that no message appears.
    QTest::newRow("a work point with an apostrophe") << false << "Punct D'Arc" << QStringList{"L-2"};
    // As plain text this name would turn the condition into one that is true for every invoice.
    // Taken as a value it equals no work point, so the list must be empty.
    QTest::newRow("a work point that matches nothing") << false << "' or ''='" << QStringList{};
}

void TstFrmFurnizorFactFI_Cauta::workPointOfTheIssuer()
{
    QFETCH(bool, everyWorkPoint);
    QFETCH(QString, workPoint);
    // Both globals are set before the form is shown, so the result does not depend on whether it
    // reads them on showing or on searching.
    core::gSchimbarePunctLucru = everyWorkPoint;
    core::gPunctLucru = workPoint;
    TfrmFurnizorFactFI_Cauta* l = list();
    l->setPeriod(QDate(2024, 3, 1), QDate(2024, 3, 15));
    l->btnCauta->click();
    QVERIFY(m_fx.dialogs().messages().isEmpty());
    QTEST(numbers(), "invoices");
}

void TstFrmFurnizorFactFI_Cauta::rowsShowRestAndOrigin()
{
    // The payment OP-9 is tied to L-2 through doc_fin, whose date, type and number must match
    // those of the invoice. OP-9 is itself a document within the period, but its type OP_PL keeps
    // it off the list.
    m_fx.exec(QStringLiteral(
        "insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, val_mon) "
        "values (date '2024-03-05', 'OP_PL', 'OP-9', 'ALFA DISTRIBUTIE SRL', 'Lei', 1, 100);"
        "insert into doc_fin (data_doc_fin, tip_doc_fin, nr_doc_fin, data_doc_com, tip_doc_com, nr_doc_com, val_fin, "
        "val_com) values (date '2024-03-05', 'OP_PL', 'OP-9', date '2024-03-02', 'FactFI', 'L-2', 100, 100);"
        // an invoice whose header carries no value owes its lines
        "insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, val_mon, eu_punct_lucru) "
        "values (date '2024-03-20', 'FactFI', 'L-5', 'BETA IMPORT SRL', 'Lei', 1, null, 'Sediu Bucuresti');"
        "insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva) "
        "values (date '2024-03-20', 'FactFI', 'L-5', 1, 'Transport marfa intern', 'ORE', 2, 50, 19)"));
    TfrmFurnizorFactFI_Cauta* l = list();
    l->setPeriod(QDate(2024, 3, 1), QDate(2024, 3, 31));
    l->Cauta();
    db::Dataset* ds = l->dsFactFI();
    QStringList rows;
    // Walking with the cursor is fine here, because no editor is open to follow it.
    for (ds->first(); !ds->eof(); ds->next())
        rows << QStringLiteral("%1|%2|%3|%4|%5")
                    .arg(ds->value("nr_doc").toString(), ds->value("partener").toString(),
                         ds->value("cod_cci").toString(), QString::number(ds->value("rest_de_plata").toDouble()),
                         ds->value("este_efactura").toBool() ? "e-Factura" : "-");
    // L-1 is worth 119 but carries 'Taxare Inversa', so its VAT of 19 is not owed and 100 remains.
    // L-2 is 238 less the 100 paid, so 138. L-3 stays at 100 in its own currency and is not
    // multiplied by the rate 4.97. L-5 has no header value and owes its line, 2 x 50 plus 19 %, so
    // 119. The e-Factura mark follows procedura_import, filled in for L-1 and L-2 only.
    QCOMPARE(rows,
             (QStringList{"L-1|O'BRIEN TRADING SRL|RO28601426|100|e-Factura",
                          "L-2|ALFA DISTRIBUTIE SRL|RO16549219|138|e-Factura", "L-3|BETA IMPORT SRL|18473958|100|-",
                          "L-4|BETA IMPORT SRL|18473958|50|-", "L-5|BETA IMPORT SRL|18473958|119|-"}));
    // the grid's column of the rest
    QCOMPARE(l->grid()->column(l->grid()->columnOfField(QStringLiteral("rest_de_plata"))).caption,
             QStringLiteral("RestDePlata"));
    // a start after the end finds nothing
    l->setPeriod(QDate(2024, 3, 31), QDate(2024, 3, 1));
    // A reversed period is not an error: the dataset opens as usual and simply holds no rows.
    l->Cauta();
    QVERIFY(ds->isOpen());
    QCOMPARE(ds->recordCount(), 0);
}

void TstFrmFurnizorFactFI_Cauta::searchRefusedWhileTheEditorHoldsAnEdit()
{
    TfrmFurnizorFactFI_Cauta* l = list();
    l->setPeriod(QDate(2024, 3, 1), QDate(2024, 3, 15));
    l->Cauta();
    l->btnEditeaza->click();
    auto* ed = invoices::frmFurnizorFactFI;
    QVERIFY(ed && ed->isVisible());
    // The value is set but not posted, so the document stays in edit state. A search closes the
    // editor, which would lose this text.
    ed->dsDoc->edit();
    ed->dsDoc->setValue(QStringLiteral("obs_txt"), QStringLiteral("nesalvat"));
    l->btnCauta->click();
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"Tastati Commit sau RollBack.."});
    // A refused search still leaves the list closed, so its earlier rows are gone until a search
    // goes through. The editor keeps its document and the typed value.
    QVERIFY(!l->dsFactFI()->isOpen());
    QVERIFY(ed->isVisible());
    QCOMPARE(ed->dsDoc->value(QStringLiteral("obs_txt")).toString(), QStringLiteral("nesalvat"));

    // saved, the search goes on and closes the editor
    ed->dsDoc->post();
    // With nothing pending, the same click now reopens the list and hides the editor, since its
    // document may not be among the new rows.
    l->btnCauta->click();
    QVERIFY(l->dsFactFI()->isOpen());
    QVERIFY(!ed->isVisible());
}

void TstFrmFurnizorFactFI_Cauta::theOpenEditorFollowsTheList()
{
    TfrmFurnizorFactFI_Cauta* l = list();
    l->setPeriod(QDate(2024, 3, 1), QDate(2024, 3, 15));
    l->Cauta();
    db::Dataset* ds = l->dsFactFI();
    // moving before the editor is open opens nothing
    ds->next();
    QVERIFY(!ui::FormRegistry::instance().existing(QStringLiteral("TfrmFurnizorFactFI")));
    ds->first();
    l->Editeaza();
    TfrmFurnizorFactFI* ed = invoices::frmFurnizorFactFI;
    QCOMPARE(ed->dsDoc->value(QStringLiteral("nr_doc")).toString(), QStringLiteral("L-1"));
    QCOMPARE(ed->dsDoc->value(QStringLiteral("partener")).toString(), QStringLiteral("O'BRIEN TRADING SRL"));
    QCOMPARE(ed->dsDocPoz->recordCount(), 1);
    // The editor works out the same rest as the list: 119 less the 19 of VAT under reverse charge.
    QCOMPARE(ed->dsCalcule->totals.valRest, 100.0);

    // The editor is checked straight after the move with no event loop in between, so it has to
    // load the new document within next() itself.
    ds->next();
    QCOMPARE(ed->vNrDoc, QStringLiteral("L-2"));
    QCOMPARE(ed->dsDoc->value(QStringLiteral("nr_doc")).toString(), QStringLiteral("L-2"));
    QCOMPARE(ed->dsDocPoz->recordCount(), 2);
    // Two at 100 plus 19 % make 238. The second line has the price 0 and adds nothing.
    QCOMPARE(ed->dsDocPozSum->value(QStringLiteral("doc_sum")).toDouble(), 238.0);
    QCOMPARE(ed->edit(QStringLiteral("import_anaf"))->text(), QStringLiteral("PreluatDinEFactura"));

    // the first one came from e-Factura's plain import: flagged in the list, no text in the editor
    ds->first();
    QCOMPARE(ed->edit(QStringLiteral("import_anaf"))->text(), QString());
    QVERIFY(ds->value(QStringLiteral("este_efactura")).toBool());

    // "Editeaza" on a showing editor reopens it on the focused row
    ds->last();
    // The pointer taken earlier is still used after this call, so "Editeaza" has to reuse the same
    // editor form and not build another.
    l->Editeaza();
    QCOMPARE(ed->dsDoc->value(QStringLiteral("nr_doc")).toString(), QStringLiteral("L-3"));
    // L-3 has no lines in the seed data, so any line found here would be left over from the
    // document shown before.
    QVERIFY(ed->dsDocPoz->isEmpty());
}

// What the editor saves the list shows without another search, standing on
// it, and the editor stays on the document it saved.
void TstFrmFurnizorFactFI_Cauta::aSavedInvoiceIsListedAtOnce()
{
    TfrmFurnizorFactFI_Cauta* l = list();
    l->setPeriod(QDate(2024, 3, 1), QDate(2024, 3, 15));
    l->Cauta();
    db::Dataset* ds = l->dsFactFI();
    l->Editeaza();
    TfrmFurnizorFactFI* ed = invoices::frmFurnizorFactFI;
    QCOMPARE(numbers(), (QStringList{"L-1", "L-2", "L-3"}));

    // "+", typed and saved
    ed->navAntet->button(ui::RecordNavigator::Insert)->click();
    ed->dsDoc->setValue(QStringLiteral("data_doc"), QDate(2024, 3, 5));
    ed->dsDoc->setValue(QStringLiteral("nr_doc"), QStringLiteral("L-9"));
    ed->dsDoc->setValue(QStringLiteral("partener"), QStringLiteral("ALFA DISTRIBUTIE SRL"));
    ed->dsDoc->setValue(QStringLiteral("val_mon"), 59.5);
    ed->navAntet->button(ui::RecordNavigator::Post)->click();
    QCOMPARE(m_fx.dialogs().messages(), QStringList());
    // L-9 comes last because the list runs by date and the 5th follows the 2nd.
    QCOMPARE(numbers(), (QStringList{"L-1", "L-2", "L-3", "L-9"}));
    // The list stood on L-1 until the save. The cursor has to move to the saved row, and that move
    // must not make the editor load something else, which the check on dsDoc below confirms.
    QCOMPARE(ds->value(QStringLiteral("nr_doc")).toString(), QStringLiteral("L-9"));
    QCOMPARE(ds->value(QStringLiteral("rest_de_plata")).toDouble(), 59.5);
    QCOMPARE(ed->dsDoc->value(QStringLiteral("nr_doc")).toString(), QStringLiteral("L-9"));

    // a saved change shows in its row
    ed->dsDoc->edit();
    ed->dsDoc->setValue(QStringLiteral("val_mon"), 71.4);
    ed->navAntet->button(ui::RecordNavigator::Post)->click();
    QCOMPARE(ds->value(QStringLiteral("nr_doc")).toString(), QStringLiteral("L-9"));
    QCOMPARE(ds->value(QStringLiteral("val_mon")).toDouble(), 71.4);

    // one saved outside the period searched is not listed
    ed->navAntet->button(ui::RecordNavigator::Insert)->click();
    // The 20th lies past the end of the searched period, the 15th. The list therefore has no row
    // to stand on for this invoice, yet the editor must stay on it and not fall back to a listed
    // one.
    ed->dsDoc->setValue(QStringLiteral("data_doc"), QDate(2024, 3, 20));
    ed->dsDoc->setValue(QStringLiteral("nr_doc"), QStringLiteral("L-10"));
    ed->dsDoc->setValue(QStringLiteral("partener"), QStringLiteral("ALFA DISTRIBUTIE SRL"));
    ed->navAntet->button(ui::RecordNavigator::Post)->click();
    QCOMPARE(numbers(), (QStringList{"L-1", "L-2", "L-3", "L-9"}));
    QCOMPARE(ed->dsDoc->value(QStringLiteral("nr_doc")).toString(), QStringLiteral("L-10"));
}

// The list shows its kind of document whichever editor saved it: an invoice
// typed and saved in the older editor is in the newer editor's open list at
// once, and so is a value changed there, with no new search.
void TstFrmFurnizorFactFI_Cauta::anInvoiceSavedInTheOlderEditorIsListedAtOnce()
{
    TfrmFurnizorFactFI_Cauta* l = list();
    l->setPeriod(QDate(2024, 3, 1), QDate(2024, 3, 15));
    l->Cauta();
    // The newer editor is opened as well, so both editors are showing while the older one saves.
    l->Editeaza();
    db::Dataset* ds = l->dsFactFI();
    QCOMPARE(numbers(), (QStringList{"L-1", "L-2", "L-3"}));

    auto* older = ui::FormRegistry::instance().get<invoices::TfrmFurnizorFacturiInterne>(
        QStringLiteral("TfrmFurnizorFacturiInterne"));
    older->show();
    older->navAntet->button(ui::RecordNavigator::Insert)->click();
    older->dsDoc->setValue(QStringLiteral("data_doc"), QDate(2024, 3, 5));
    older->dsDoc->setValue(QStringLiteral("nr_doc"), QStringLiteral("L-8"));
    older->dsDoc->setValue(QStringLiteral("partener"), QStringLiteral("ALFA DISTRIBUTIE SRL"));
    older->dsDoc->setValue(QStringLiteral("val_mon"), 59.5);
    older->navAntet->button(ui::RecordNavigator::Post)->click();
    QCOMPARE(m_fx.dialogs().messages(), QStringList());
    // The table is checked before the list, so that a failed save is not mistaken for a list that
    // was not refreshed.
    QCOMPARE(m_fx.value("select val_mon from doc where tip_doc = 'FactFI' and nr_doc = 'L-8'"), QStringLiteral("59.5"));
    QCOMPARE(numbers(), (QStringList{"L-1", "L-2", "L-3", "L-8"}));
    // The test moves to L-8 itself and does not count on the list standing there after a save made
    // in the other editor.
    QVERIFY(ds->locate(QStringLiteral("nr_doc"), QStringLiteral("L-8")));
    QCOMPARE(ds->value(QStringLiteral("rest_de_plata")).toDouble(), 59.5);

    older->dsDoc->edit();
    older->dsDoc->setValue(QStringLiteral("val_mon"), 71.4);
    older->navAntet->button(ui::RecordNavigator::Post)->click();
    QCOMPARE(m_fx.dialogs().messages(), QStringList());
    QVERIFY(ds->locate(QStringLiteral("nr_doc"), QStringLiteral("L-8")));
    QCOMPARE(ds->value(QStringLiteral("val_mon")).toDouble(), 71.4);
    older->close();
}

// A line saved or deleted in the editor changes the document's rest: its
// row in the list shows the rest the database now holds.
void TstFrmFurnizorFactFI_Cauta::aSavedLineShowsInTheRowsRest()
{
    TfrmFurnizorFactFI_Cauta* l = list();
    l->setPeriod(QDate(2024, 3, 1), QDate(2024, 3, 15));
    l->Cauta();
    l->Editeaza();
    TfrmFurnizorFactFI* ed = invoices::frmFurnizorFactFI;
    // an invoice whose header states no total owes its lines
    ed->navAntet->button(ui::RecordNavigator::Insert)->click();
    for (const auto& [field, value] : {std::pair<const char*, QVariant>{"data_doc", QDate(2024, 3, 5)},
                                       {"nr_doc", QStringLiteral("L-9")},
                                       {"partener", QStringLiteral("ALFA DISTRIBUTIE SRL")}})
        ed->dsDoc->setValue(QString::fromLatin1(field), value);
    // The header has to be saved first: the line added below belongs to it, and the list needs a
    // row whose rest can change.
    ed->navAntet->button(ui::RecordNavigator::Post)->click();
    db::Dataset* ds = l->dsFactFI();
    QCOMPARE(ds->value(QStringLiteral("nr_doc")).toString(), QStringLiteral("L-9"));
    QCOMPARE(ds->value(QStringLiteral("rest_de_plata")).toDouble(), 0.0);

    // 2 x 50 at 19 % VAT
    db::Dataset& p = *ed->dsDocPoz;
    // The line is added and posted through the grid, the way a clerk enters it, and not directly
    // on the dataset.
    ed->gridPoz->appendRecord();
    p.setValue(QStringLiteral("articol"), QStringLiteral("Transport marfa intern"));
    p.setValue(QStringLiteral("cant"), 2);
    p.setValue(QStringLiteral("pret"), 50);
    p.setValue(QStringLiteral("proc_tva"), 19);
    ed->gridPoz->postRecord();
    // A refused line would still be in insert state, so this tells a failed post apart from a
    // wrong rest.
    QCOMPARE(p.state(), db::Dataset::Browse);
    QCOMPARE(ds->value(QStringLiteral("nr_doc")).toString(), QStringLiteral("L-9"));
    // Two at 50 make 100, and 19 % of VAT brings the rest to 119.
    QCOMPARE(ds->value(QStringLiteral("rest_de_plata")).toDouble(), 119.0);

    // the line deleted, nothing is owed
    m_fx.dialogs().answerQuestion(true);
    ed->gridPoz->deleteRecord();
    QCOMPARE(m_fx.value(QStringLiteral("select count(*) from doc_poz where nr_doc = 'L-9'")), QStringLiteral("0"));
    QCOMPARE(ds->value(QStringLiteral("nr_doc")).toString(), QStringLiteral("L-9"));
    QCOMPARE(ds->value(QStringLiteral("rest_de_plata")).toDouble(), 0.0);
    QCOMPARE(ed->dsDoc->value(QStringLiteral("nr_doc")).toString(), QStringLiteral("L-9"));
}

// Like numbers(), this reads by index and leaves the cursor alone. L-1 gives "L-1|119|100", the
// value with VAT and then the rest. A null amount is written as 0, which happens to the value of
// L-3 once its header total is cleared.
QStringList TstFrmFurnizorFactFI_Cauta::listed()
{
    QStringList out;
    db::Dataset* ds = list()->dsFactFI();
    for (int row = 0; row < ds->recordCount(); ++row)
        out << QStringLiteral("%1|%2|%3")
                   .arg(ds->valueAt(row, ds->field(QStringLiteral("nr_doc")).index()).toString())
                   .arg(ds->valueAt(row, ds->field(QStringLiteral("val_mon")).index()).toDouble())
                   .arg(ds->valueAt(row, ds->field(QStringLiteral("rest_de_plata")).index()).toDouble());
    return out;
}

// A line saved in the editor: the list shows the new figures of the saved
// document's row and keeps every other row as it was, without reading the
// whole list again (its statement runs once, narrowed to that row, in the
// line's own trip).
void TstFrmFurnizorFactFI_Cauta::aSaveReadsTheSavedRowAlone()
{
    TfrmFurnizorFactFI_Cauta* l = list();
    l->setPeriod(QDate(2024, 3, 1), QDate(2024, 3, 15));
    l->Cauta();
    db::Dataset* ds = l->dsFactFI();
    QVERIFY(ds->locate(QStringLiteral("nr_doc"), QStringLiteral("L-3")));
    l->Editeaza();
    TfrmFurnizorFactFI* ed = invoices::frmFurnizorFactFI;
    QCOMPARE(ed->dsDoc->value(QStringLiteral("nr_doc")).toString(), QStringLiteral("L-3"));
    // With its total cleared, L-3 owes the sum of its lines, so saving a line has to change its
    // rest. With the total of 100 in place the new line would not show.
    m_fx.exec("update doc set val_mon = null, val_mon_tva = null where nr_doc = 'L-3'");
    ed->refreshDocument();
    // Taken after the editor has caught up with the cleared header, so that only the saved line
    // lies between the two snapshots.
    const QStringList before = listed();

    QStringList listReads;
    // The listener is set only after the search and the opening of the editor, so their statements
    // are not counted. The view name with its alias picks out the list's own statement from the
    // others that a save runs.
    db::Connection::setStatementListener([&](const QByteArray& sql) {
        if (sql.contains("view_doc_tva_nedatorata doc"))
            listReads << QString::fromUtf8(sql);
    });
    // QCOMPARE leaves the function on failure. Without this guard the listener would outlive the
    // test and write into a listReads that no longer exists.
    const auto quiet = qScopeGuard([] { db::Connection::setStatementListener(nullptr); });
    db::Dataset& p = *ed->dsDocPoz;
    ed->gridPoz->appendRecord();
    p.setValue(QStringLiteral("articol"), QStringLiteral("Transport marfa intern"));
    p.setValue(QStringLiteral("cant"), 3);
    p.setValue(QStringLiteral("pret"), 10);
    p.setValue(QStringLiteral("proc_tva"), 0);
    ed->gridPoz->postRecord();
    // Removed before the checks, so that the queries they make are not counted. The guard clears
    // it a second time, which does no harm.
    db::Connection::setStatementListener(nullptr);
    QCOMPARE(p.state(), db::Dataset::Browse);
    QCOMPARE(m_fx.dialogs().messages(), QStringList());

    QCOMPARE(listReads.size(), 1);
    // The marker yrk_rand is present only when the statement is narrowed to one row. On failure
    // the whole statement is printed.
    QVERIFY2(listReads.first().contains(QLatin1String("yrk_rand")), qPrintable(listReads.first()));
    const QStringList after = listed();
    QCOMPARE(after.size(), before.size());
    // The expected rest is read from the database view and not worked out here, so the list is
    // compared with what the server holds after the save.
    const QString rest = m_fx.value("select rest_mon_com::float8 from view_doc_com_rest_curent where nr_doc = 'L-3'");
    for (int i = 0; i < after.size(); ++i) {
        // Only the third part of L-3's row, the rest, is compared with the view. Every other row
        // must equal its earlier text exactly and stand at the same index.
        if (after[i].startsWith(QLatin1String("L-3|")))
            QCOMPARE(after[i].section(u'|', 2).toDouble(), rest.toDouble());
        else
            QCOMPARE(after[i], before[i]);
    }
    // Guards against a hollow match: if the line had not been counted, the list and the view could
    // both say 0 and still agree.
    QVERIFY(rest.toDouble() > 0);
    QCOMPARE(ds->value(QStringLiteral("nr_doc")).toString(), QStringLiteral("L-3"));
}

// A saved invoice whose date the clerk moved past the period searched
// leaves the list; the others stay.
void TstFrmFurnizorFactFI_Cauta::aSavedRowThatLeavesThePeriodLeavesTheList()
{
    TfrmFurnizorFactFI_Cauta* l = list();
    l->setPeriod(QDate(2024, 3, 1), QDate(2024, 3, 15));
    l->Cauta();
    db::Dataset* ds = l->dsFactFI();
    // The list has to stand on L-3 before the editor opens, because the editor loads the focused
    // row.
    QVERIFY(ds->locate(QStringLiteral("nr_doc"), QStringLiteral("L-3")));
    l->Editeaza();
    TfrmFurnizorFactFI* ed = invoices::frmFurnizorFactFI;
    const QStringList before = listed();
    ed->dsDoc->edit();
    ed->dsDoc->setValue(QStringLiteral("data_doc"), QDate(2024, 3, 25));
    ed->navAntet->button(ui::RecordNavigator::Post)->click();
    QCOMPARE(m_fx.dialogs().messages(), QStringList());
    QCOMPARE(m_fx.value("select data_doc from doc where nr_doc = 'L-3'"), QStringLiteral("2024-03-25"));
    QStringList expected = before;
    // Dropping the one row from the earlier snapshot also checks that the remaining rows keep
    // their figures and their order.
    expected.removeIf([](const QString& row) { return row.startsWith(QLatin1String("L-3|")); });
    QCOMPARE(listed(), expected);
    // When the row goes, the list's cursor lands elsewhere. The editor must not follow that move,
    // since it would leave the document just saved.
    QCOMPARE(ed->dsDoc->value(QStringLiteral("nr_doc")).toString(), QStringLiteral("L-3"));
}

void TstFrmFurnizorFactFI_Cauta::listMovesNeverDropTyping()
{
    TfrmFurnizorFactFI_Cauta* l = list();
    l->setPeriod(QDate(2024, 3, 1), QDate(2024, 3, 15));
    l->Cauta();
    db::Dataset* ds = l->dsFactFI();
    l->Editeaza();
    TfrmFurnizorFactFI* ed = invoices::frmFurnizorFactFI;
    QCOMPARE(ed->dsDoc->value(QStringLiteral("nr_doc")).toString(), QStringLiteral("L-1"));

    // a header value typed, not posted: neither a move of the list nor
    // "Editeaza" again takes the editor away from it
    ui::DbEdit* obs = ed->edit(QStringLiteral("obs_txt"));
    obs->setText(QStringLiteral("de verificat"));
    // commit() passes the typed text to the dataset and puts it in edit state. With setText()
    // alone nothing would be pending there and the editor could move on.
    QVERIFY(obs->commit());
    ds->next();
    l->btnEditeaza->click();
    // One message comes from the move of the list and one from the button, so each attempt is
    // refused once and on its own.
    QCOMPARE(m_fx.dialogs().messages(),
             (QStringList{"Tastati Commit sau RollBack..", "Tastati Commit sau RollBack.."}));
    QCOMPARE(ed->dsDoc->state(), db::Dataset::Edit);
    QCOMPARE(ed->dsDoc->value(QStringLiteral("nr_doc")).toString(), QStringLiteral("L-1"));
    QCOMPARE(obs->text(), QStringLiteral("de verificat"));
    ed->dsDoc->post();
    QCOMPARE(m_fx.value("select obs_txt from doc where nr_doc = 'L-1'"), QStringLiteral("de verificat"));

    // a half-typed position is neither posted nor lost by a move of the list
    m_fx.dialogs().clear();
    // Only the lines are pending now, as the header has been posted. The refusal must therefore
    // look at both datasets.
    ed->dsDocPoz->append();
    ed->dsDocPoz->setValue(QStringLiteral("articol"), QStringLiteral("Cafea boabe Zarivo 1kg"));
    ds->last();
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"Tastati Commit sau RollBack.."});
    QCOMPARE(ed->dsDocPoz->state(), db::Dataset::Insert);
    // The single line is the one from the seed data, so the half-typed one was not written.
    QCOMPARE(m_fx.value("select count(*) from doc_poz where nr_doc = 'L-1'"), QStringLiteral("1"));
    ed->dsDocPoz->cancel();

    // once nothing is pending the editor follows again
    ds->first();
    // The list was left on its last row. Going to the first and then one further gives a real move
    // that must end on L-2.
    ds->next();
    QCOMPARE(ed->dsDoc->value(QStringLiteral("nr_doc")).toString(), QStringLiteral("L-2"));
}

void TstFrmFurnizorFactFI_Cauta::deletingARowDeletesTheDocument()
{
    TfrmFurnizorFactFI_Cauta* l = list();
    l->setPeriod(QDate(2024, 3, 1), QDate(2024, 3, 15));
    l->Cauta();
    db::Dataset* ds = l->dsFactFI();
    ds->next(); // L-2, with two positions
    QToolButton* del = l->grid()->navigator()->button(grid::Navigator::Delete);
    QVERIFY(del->isEnabled());
    // The first click is answered with no and must leave the document in place. The second is
    // answered with yes, so the question is expected twice.
    m_fx.dialogs().answerQuestion(false);
    del->click();
    QCOMPARE(m_fx.value("select count(*) from doc where nr_doc = 'L-2'"), QStringLiteral("1"));
    m_fx.dialogs().answerQuestion(true);
    del->click();
    QCOMPARE(m_fx.dialogs().messages(), (QStringList{"Stergeti inregistrarea?", "Stergeti inregistrarea?"}));
    QCOMPARE(m_fx.value("select count(*) from doc where nr_doc = 'L-2'"), QStringLiteral("0"));
    // The two lines have to go together with the header, or they would stay behind without a
    // document.
    QCOMPARE(m_fx.value("select count(*) from doc_poz where nr_doc = 'L-2'"), QStringLiteral("0"));
    QCOMPARE(numbers(), (QStringList{"L-1", "L-3"}));
    // the list is never edited in place
    QVERIFY(!l->grid()->navigator()->button(grid::Navigator::Insert)->isVisible()
            || !l->grid()->navigator()->button(grid::Navigator::Insert)->isEnabled());
}

void TstFrmFurnizorFactFI_Cauta::oneFailureOneMessage()
{
    // failures reach the user as the program reports them
    grid::DataGrid::setErrorReporter(core::reportException);
    TfrmFurnizorFactFI_Cauta* l = list();
    // a list already shown, then the server ends the program's session (a
    // stopped database)
    l->setPeriod(QDate(2024, 3, 1), QDate(2024, 3, 15));
    l->Cauta();
    l->dsFactFI()->next();
    db::Connection* conn = core::dmYRK->pgConn;
    // The server function names the session that runs it, so it has to be asked on the program's
    // own connection to find the one to end.
    const QString pid = conn->scalar(QStringLiteral("select pg_backend_pid()")).toString();
    m_fx.exec(QStringLiteral("select pg_terminate_backend(%1)").arg(pid));
    l->setPeriod(QDate(2024, 3, 1), QDate(2024, 3, 15));
    l->btnCauta->click();
    // The search touches the dead connection while a list is already open, so several steps may
    // fail. The user must still see exactly one message, and the list must end up closed and not
    // half filled.
    QCOMPARE(m_fx.dialogs().messages().size(), 1);
    QVERIFY(!l->dsFactFI()->isOpen());
    grid::DataGrid::setErrorReporter(nullptr);
}

void TstFrmFurnizorFactFI_Cauta::editOnAnEmptyList()
{
    TfrmFurnizorFactFI_Cauta* l = list();
    // No seeded invoice is dated in January 2023, so the list opens without rows and there is no
    // focused document to hand to the editor.
    l->setPeriod(QDate(2023, 1, 1), QDate(2023, 1, 31));
    l->Cauta();
    QVERIFY(l->dsFactFI()->isEmpty());
    l->btnEditeaza->click();
    TfrmFurnizorFactFI* ed = invoices::frmFurnizorFactFI;
    QVERIFY(ed && ed->isVisible());
    QVERIFY(ed->dsDoc->isOpen());
    // The editor's dataset has to be open although empty, since a closed one could not take the
    // insert that follows.
    QVERIFY(ed->dsDoc->isEmpty());
    ed->dsDoc->insert();
    // The type is filled in by the insert itself. The list selects by it, so a new document
    // without it would not be found again.
    QCOMPARE(ed->dsDoc->value(QStringLiteral("tip_doc")).toString(), QStringLiteral("FactFI"));
    ed->dsDoc->cancel();
}

void TstFrmFurnizorFactFI_Cauta::siblingPrograms_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("program"); // gNumeExeETransport
    QTest::addColumn<QString>("file");    // empty: nothing started
    QTest::addColumn<QStringList>("messages");

    // The name for e-Transport is left empty here on purpose: this button must start its program
    // regardless of it.
    QTest::newRow("e-Factura") << "btnEFactura"
                               << ""
                               << "eInvoiceClient.exe" << QStringList{};
    QTest::newRow("e-Transport") << "btnETransport"
                                 << "eTransport.exe"
                                 << "eTransport.exe" << QStringList{};
    // An empty program name is what stands for the missing right: the clerk gets the message and
    // nothing is started.
    QTest::newRow("e-Transport without the right")
        << "btnETransport"
        << ""
        << "" << QStringList{"Nu aveti drepturi de acces pentru a utiliza aplicatia e-Transport."};
}

void TstFrmFurnizorFactFI_Cauta::siblingPrograms()
{
    QFETCH(QString, button);
    QFETCH(QString, program);
    QFETCH(QString, file);
    core::gNumeExeETransport = program;
    // The password contains a space, so each parameter has to be in quotes for the started program
    // to receive it as one.
    core::gParola = QStringLiteral("pa ss");
    list()->findChild<QPushButton*>(button)->click();
    QTEST(m_fx.dialogs().messages(), "messages");
    const QList<test::ShellCall> calls = m_fx.ui().shell().calls();
    if (file.isEmpty()) {
        QVERIFY(calls.isEmpty());
        return;
    }
    QCOMPARE(calls.size(), 1);
    const db::ConnectionParams p = m_fx.db().params();
    QCOMPARE(calls[0].verb, QStringLiteral("open"));
    QCOMPARE(calls[0].file, file);
    // The order is host, database, port, then the fixed "YRK" and the password. The sibling
    // programs read them by position, so a change here has to be made on their side too.
    QCOMPARE(calls[0].parameters,
             QStringLiteral("\"%1\" \"%2\" \"%3\" \"YRK\" \"pa ss\"").arg(p.host, p.database).arg(p.port));
    QCOMPARE(calls[0].directory, QString());
}

void TstFrmFurnizorFactFI_Cauta::openingTheLastExport_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("messages");

    // With no file name in the label the button does nothing at all: no shell call and no message.
    // The result 42 is then not used.
    QTest::newRow("nothing exported yet") << "" << 42 << QStringList{};
    // As with ShellExecute on Windows, a result above 32 means the file was opened. The lower
    // values in the rows below are its error codes, each with its own message.
    QTest::newRow("opened") << "/tmp/lista.xlsx" << 42 << QStringList{};
    QTest::newRow("missing file") << "/tmp/lista.xlsx" << 2 << QStringList{"Fisier Inexistent!"};
    QTest::newRow("missing folder") << "/tmp/lista.xlsx" << 3 << QStringList{"Director Inexistent!"};
    QTest::newRow("no access") << "/tmp/lista.xlsx" << 5 << QStringList{"Nu aveti acces asupra fisierului!"};
    QTest::newRow("no application") << "/tmp/lista.xlsx" << 31
                                    << QStringList{"Nu exista nici o alplicatie asociata acestui tip de fisier!"};
    QTest::newRow("out of resources") << "/tmp/lista.xlsx" << 0
                                      << QStringList{"Insuficienta memorie sau resurse system!"};
}

void TstFrmFurnizorFactFI_Cauta::openingTheLastExport()
{
    QFETCH(QString, file);
    QFETCH(int, result);
    m_fx.ui().shell().setResult(result);
    TfrmFurnizorFactFI_Cauta* l = list();
    // The button opens whatever path the label holds, so the test sets the label and needs no real
    // export or file.
    l->lblUltimulFisier->setText(file);
    l->btnDeschide->click();
    QTEST(m_fx.dialogs().messages(), "messages");
    if (file.isEmpty()) {
        QVERIFY(m_fx.ui().shell().calls().isEmpty());
    } else {
        QCOMPARE(m_fx.ui().shell().calls().size(), 1);
        // The verb is written "Open" here but "open" for the sibling programs, and the comparison
        // is case sensitive.
        QCOMPARE(m_fx.ui().shell().calls()[0].verb, QStringLiteral("Open"));
        QCOMPARE(m_fx.ui().shell().calls()[0].file, file);
    }
}

void TstFrmFurnizorFactFI_Cauta::exportAndLayouts()
{
    TfrmFurnizorFactFI_Cauta* l = list();
    l->setPeriod(QDate(2024, 3, 1), QDate(2024, 3, 15));
    l->Cauta();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("facturi.xlsx"));
    // Both the file name and the choice of format must be prepared before the click, which does
    // not return until the export is finished. The timer fires inside the export window's own
    // event loop and presses its button.
    m_fx.dialogs().answerFile(file);
    QTimer::singleShot(0, [] {
        gridtools::frm_Export_Grid->setFormatAles(grid::ExportFormat::Xlsx);
        gridtools::frm_Export_Grid->btnExportaClick();
    });
    l->btnExportGrid->click();
    QCOMPARE(l->lblUltimulFisier->text(), file);
    // QFileInfo gives the size 0 for a file that does not exist, so this one check covers both a
    // missing and an empty export.
    QVERIFY(QFileInfo(file).size() > 0);
    // The export wrote its path into the label, and that same path is what the button now opens.
    l->btnDeschide->click();
    QCOMPARE(m_fx.ui().shell().calls().size(), 1);
    QCOMPARE(m_fx.ui().shell().calls()[0].file, file);

    l->btnGridStyle->click();
    QCOMPARE(gridtools::frmGridStyle->v_grid_name, QStringLiteral("FactFICauta"));
    // The style window must hold the list's own grid and not a copy, so that a layout chosen there
    // applies to what the clerk sees.
    QCOMPARE(gridtools::frmGridStyle->v_grid.data(), l->grid());
}

// The class with Q_OBJECT is declared in a .cpp, so its moc output has to be included after it, at
// the end; without that the test does not link.
YRK_TEST_MAIN(TstFrmFurnizorFactFI_Cauta)
#include "tst_frmfurnizorfactfi_cauta.moc"
