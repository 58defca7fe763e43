// The screens around the supplier delivery notes: the older editor's own
// policies, its deletion of one line's links, the note search list by work
// point, the stock picker with its custody stock, the posting settings of a
// note, the copy of a note, and the note-to-invoice views with their sums.

#include "core/dmyrk.h"
#include "core/frmmenufurnizor.h"
#include "core/globals.h"
#include "docbase/gridlistbar.h"
#include "documents/frmavz_f.h"
#include "documents/frmavz_f_cauta.h"
#include "documents/frmavz_ffactfi.h"
#include "documents/frmcopiereavz_f.h"
#include "documents/frmfurnizorfactnesosite.h"
#include "documents/frmfurnizorfactnesosite_cauta.h"
#include "documents/frmstoc_curent_map.h"
#include "documents/frmstoccurentmap.h"
#include "gridtools/frm_export_grid.h"
#include "invoices/invoicefixture.h"
#include "payments/frmfurnizoricontare.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/dbcontrols.h"
#include "support/invariants.h"
#include "support/screenshot.h"
#include "support/testmain.h"
#include "support/tripcount.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace yrk;

// Each test takes its screens from the form registry by class name and works them through their
// own buttons, entries and datasets. It then checks three places: what the screen shows, what the
// dialog stub was told, and what the database holds. The documents come from the fixture, with
// extra rows written in SQL where a case needs them. The literals in the checks therefore depend
// on both.
class TstNoteScreens : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this once before the tests. init and cleanup run around each test function, and
    // around each row when a function of the same name ending in _data supplies rows.
    void initTestCase();
    void init();
    void cleanup();

    void olderEditorSavesAndTotals();
    void olderDeletionUnlinksTheCurrentLineOnly();
    void olderListKeepsItsDateAndTheEditorItsGuards();
    void olderGenerationFromTheBaseOrderAndItsUndo();
    void searchListOfTheOwnWorkPoint_data();
    void searchListOfTheOwnWorkPoint();
    void stockPickerWithCustody();
    void stockPickersCustodyFollowsATypedFilterAtThePause_data();
    void stockPickersCustodyFollowsATypedFilterAtThePause();
    void olderStockPickerPerLotKeepsTheLinesRate_data();
    void olderStockPickerPerLotKeepsTheLinesRate();
    void defaultPostingOfANote_data();
    void defaultPostingOfANote();
    void validatedAtOnceTypedDroppedOnClose();
    void copyOfANote();
    void threeLevelViewSums();
    void analysisMovesThePeriodEnd();
    void analysisSumsEachNoteLineOnce();
    void analysisExportedThroughTheExportDialog_data();
    void analysisExportedThroughTheExportDialog();
    void failedAnalysisGivesTheCursorBack();
    void menuEntriesOpenTheScreens_data();
    void menuEntriesOpenTheScreens();

private:
    // Gives one string per result row with the columns joined by '|', and booleans come back as t.
    // Three columns of one row therefore read "1|t|t".
    QStringList rows(const QString& sql) { return m_fx.rows(sql); }
    // Holds the database, the dialog stub, the fixed clock and the shell stub that the tests use.
    // An answer to a dialog has to be queued here before the step that opens it.
    test::InvoiceFixture m_fx;
};

// The registration has to come before the first lookup by name, because each test asks the
// registry for its screens by a string.
void TstNoteScreens::initTestCase()
{
    test::registerAllForms();
}

void TstNoteScreens::init()
{
    m_fx.start();
    // This is a process-wide global, and searchListOfTheOwnWorkPoint sets it to false in one of
    // its rows. Setting it again here keeps that value from reaching the tests that follow.
    core::gSchimbarePunctLucru = true;
}

void TstNoteScreens::cleanup()
{
    m_fx.stop();
}

// ------------------------------------------------------------------ older editor

void TstNoteScreens::olderEditorSavesAndTotals()
{
    // The quantities are picked so that the order of rounding shows. Each line is worth 0.333,
    // which rounds to 0.33 and adds up to 0.66. Adding first gives 0.666, which would round to
    // 0.67.
    m_fx.exec(QStringLiteral(R"(
insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, emitent, eu_punct_lucru)
values ('2024-03-10', 'AVZ_F', 'R-5', 'DELTA CONSTRUCT SRL', 'Lei', 1, 'YRK', 'Sediu Bucuresti');
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, cant, pret, proc_tva) values
 ('2024-03-10', 'AVZ_F', 'R-5', 1, 'Cafea boabe Zarivo 1kg', 0.333, 1.00, 19),
 ('2024-03-10', 'AVZ_F', 'R-5', 2, 'Cafea boabe Zarivo 1kg', 0.333, 1.00, 19);
)"));
    auto* ed = ui::FormRegistry::instance().get<documents::TfrmFurnizorFactNesosite>(
        QStringLiteral("TfrmFurnizorFactNesosite"));
    ed->show();
    QVERIFY(ed->dsDoc->locate("nr_doc", QStringLiteral("R-5")));
    // Each line rounded to cents, then added: 0.33 + 0.33.
    QCOMPARE(ed->dsDocPozSum->value("marfa_sum").toString(), QStringLiteral("0.66"));
    // currentRow counts from zero while the label counts from one, hence the 1 added before the
    // comparison.
    QCOMPARE(ed->lblInregistrare->text(),
             QStringLiteral("Inreg.%1 din %2").arg(ed->dsDoc->currentRow() + 1).arg(ed->dsDoc->recordCount()));
    db::Dataset& d = *ed->dsDoc;
    d.edit();
    // The note is in Lei, so the 4.9 typed here must not survive the save: the rate is read back
    // as 1. The flag emptied on the next line comes back true, and so does da_nu_jurnal_tva, which
    // the test never touches.
    d.setValue("curs", 4.9);
    d.setValue("da_nu_ue", QVariant());
    d.post();
    QCOMPARE(rows("select curs, da_nu_ue, da_nu_jurnal_tva from doc where nr_doc = 'R-5'"), QStringList{"1|t|t"});
    // The cancel asks first; No keeps the edit.
    d.edit();
    d.setValue("obs_txt", QStringLiteral("de pastrat"));
    // The answer is queued before the click because the question is asked and answered inside it.
    // With No, the dataset must still be in edit afterwards.
    m_fx.dialogs().answerQuestion(false);
    ed->navAntet->button(ui::RecordNavigator::Cancel)->click();
    QVERIFY(d.isEditing());
    QCOMPARE(m_fx.dialogs().lastMessage(), QStringLiteral("Renunti la ce ai introdus?"));
    // Cancelled on the dataset itself rather than through the navigator, so that no open edit is
    // left behind when the fixture stops.
    d.cancel();
}

void TstNoteScreens::olderDeletionUnlinksTheCurrentLineOnly()
{
    m_fx.exec(QStringLiteral(R"(
update doc_poz set conts = '371', conta = '371.02' where tip_doc = 'AVZ_F' and nr_doc = 'AV-302' and scv = 2;
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva, conts, conta,
                     data_doc_initial, tip_doc_initial, nr_doc_initial, scv_initial)
values ('2024-04-15', 'FactFI', 'DF-301', 5, 'Cafea boabe Zarivo 1kg', 'KG', 4, 56, 9, '408', '408',
        '2024-04-10', 'AVZ_F', 'AV-302', 2);
)"));
    auto* ed = ui::FormRegistry::instance().get<documents::TfrmFurnizorFactNesosite>(
        QStringLiteral("TfrmFurnizorFactNesosite"));
    ed->show();
    // Moves the start of the editor's period to 1 April, which keeps AV-302 of 10 April within
    // what is read, so the locate below can find it.
    ed->citesteDeLa(QDate(2024, 4, 1));
    QVERIFY(ed->dsDoc->locate("nr_doc", QStringLiteral("AV-302")));
    QVERIFY(ed->dsDocPoz->locate("scv", 2));
    m_fx.dialogs().answerQuestion(true);
    ed->runEntry(QStringLiteral("FactNesosite/Stergere Document"));
    // The whole list is compared, so the order counts too: first the question, answered yes above,
    // then the notice that the document may now be deleted.
    QCOMPARE(m_fx.dialogs().messages(),
             (QStringList{"Aceasta functie este ireversibila! Sunteti sigur ca doriti stergerea facturii?",
                          "Acum puteti sterge Documentul"}));
    QCOMPARE(rows("select scv || '|' || conts || '|' || conta || '|' || coalesce(nr_doc_initial, '<null>') "
                  "from doc_poz where nr_doc = 'DF-301' and scv in (4, 5) order by scv"),
             (QStringList{"4|408|408|AV-302", "5|371|371.02|<null>"}));
    QCOMPARE(rows("select nr_doc_sursa from doc_creare where nr_doc = 'DF-301' order by 1"), QStringList{"AV-301"});
    // Despite its name, the entry removes links and not the note: AV-302 must still have its
    // header.
    QCOMPARE(m_fx.value("select count(*) from doc where nr_doc = 'AV-302'"), QStringLiteral("1"));
}

void TstNoteScreens::olderListKeepsItsDateAndTheEditorItsGuards()
{
    // The start of the period is worked out from this number of days. The fixture's day is 15
    // March 2024, and 30 days back across the 29 days of February gives 14 February, the date
    // expected below.
    core::gNrZilePrezentareDoc = 30;
    auto* ed = ui::FormRegistry::instance().get<documents::TfrmFurnizorFactNesosite>(
        QStringLiteral("TfrmFurnizorFactNesosite"));
    auto* list = ui::FormRegistry::instance().get<documents::TfrmFurnizorFactNesosite_Cauta>(
        QStringLiteral("TfrmFurnizorFactNesosite_Cauta"));
    ed->show();
    list->show();
    QCOMPARE(list->DataDeLa->date(), QDate(2024, 2, 14));
    // AV-301 is dated 2 April and AV-302 10 April, so a start of 5 April leaves one note. The
    // search in the list refills the editor's own dataset, which is why the count and the label
    // are read from the editor.
    list->DataDeLa->setDate(QDate(2024, 4, 5));
    list->btnCauta->click();
    QCOMPARE(ed->dsDoc->recordCount(), 1);
    QCOMPARE(ed->dsDoc->value("nr_doc").toString(), QStringLiteral("AV-302"));
    QCOMPARE(ed->lblInregistrare->text(), QStringLiteral("Inreg.1 din 1"));
    // The list keeps its date; the editor shown again reads its own period.
    list->close();
    ed->close();
    ed->show();
    list->show();
    QCOMPARE(list->DataDeLa->date(), QDate(2024, 4, 5));
    // The two screens part here: the list still shows 5 April, while the editor has gone back to
    // 14 February and reads more than the one note the search had left it.
    QCOMPARE(ed->deLa(), QDate(2024, 2, 14));
    QVERIFY(ed->dsDoc->recordCount() > 1);
    // Its own words for an unsaved header.
    ed->dsDoc->edit();
    // The header is in edit without being saved, so both entries are refused. Each has its own
    // wording, and the list below holds them in the order the entries are run.
    ed->runEntry(QStringLiteral("FactNesosite/Emitere NIR"));
    ed->runEntry(QStringLiteral("Cautare"));
    QCOMPARE(m_fx.dialogs().messages(), (QStringList{"Apasati Commit sau RollBack..", "Tastati Commit sau RollBack"}));
    ed->dsDoc->cancel();
}

void TstNoteScreens::olderGenerationFromTheBaseOrderAndItsUndo()
{
    // R-7 has a header that names order CF-101 as its base but no lines. That makes it fit for
    // both halves of the test: an undo with nothing generated, then a real generation.
    m_fx.exec(QStringLiteral(R"(
insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, emitent, eu_punct_lucru, data_doc_baza, tip_doc_baza, nr_doc_baza)
values ('2024-03-12', 'AVZ_F', 'R-7', 'ALFA DISTRIBUTIE SRL', 'Lei', 1, 'YRK', 'Sediu Bucuresti', '2024-03-01', 'Cmd_F', 'CF-101');
)"));
    auto* ed = ui::FormRegistry::instance().get<documents::TfrmFurnizorFactNesosite>(
        QStringLiteral("TfrmFurnizorFactNesosite"));
    ed->show();
    ed->citesteDeLa(QDate(2024, 3, 1));
    QVERIFY(ed->dsDoc->locate("nr_doc", QStringLiteral("R-7")));
    ed->runEntry(QStringLiteral("FactNesosite/Anulare Generare Aviz"));
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"Pozitiile acestei facturi nu au fost create prin generare"});
    // What AV-201 left open of CF-101.
    ed->runEntry(QStringLiteral("FactNesosite/Generare aviz din comanda"));
    // Two lines are written, numbered from 1, with quantities 4 and 60. scv_initial points back to
    // the order line each came from.
    QCOMPARE(ed->dsDocPoz->recordCount(), 2);
    QCOMPARE(rows("select scv || '|' || cant || '|' || scv_initial from doc_poz where nr_doc = 'R-7' order by scv"),
             (QStringList{"1|4|1", "2|60|2"}));
    // A line typed after the generation goes with it.
    m_fx.exec(QStringLiteral("insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, cant, pret) "
                             "values ('2024-03-12', 'AVZ_F', 'R-7', 3, 'Mouse Nordica fara fir', 1, 5)"));
    ed->runEntry(QStringLiteral("FactNesosite/Anulare Generare Aviz"));
    QCOMPARE(m_fx.value("select count(*) from doc_poz where nr_doc = 'R-7'"), QStringLiteral("0"));
    QCOMPARE(m_fx.value("select count(*) from doc_creare where nr_doc = 'R-7'"), QStringLiteral("0"));
    QCOMPARE(ed->dsDocPoz->recordCount(), 0);
    // Still the one message from the refused undo at the start: neither the generation nor the
    // successful undo asked or said anything.
    QCOMPARE(m_fx.dialogs().messages().size(), 1);
}

// ------------------------------------------------------------------ search list

void TstNoteScreens::searchListOfTheOwnWorkPoint_data()
{
    QTest::addColumn<bool>("schimbare");
    QTest::addColumn<QStringList>("notes");
    // With the switch off, the list is held to the user's own work point, so AV-302 is missing.
    // With it on, both notes come, in the order of their numbers.
    QTest::newRow("own work point, any case") << false << QStringList{"AV-301"};
    QTest::newRow("every work point") << true << QStringList{"AV-301", "AV-302"};
}

void TstNoteScreens::searchListOfTheOwnWorkPoint()
{
    QFETCH(bool, schimbare);
    QFETCH(QStringList, notes);
    core::gSchimbarePunctLucru = schimbare;
    // Written in capitals on purpose. The documents these tests insert spell it "Sediu Bucuresti",
    // and AV-301 must be found all the same.
    core::gPunctLucru = QStringLiteral("SEDIU BUCURESTI");
    auto* list = ui::FormRegistry::instance().get<documents::TfrmAVZ_F_Cauta>(QStringLiteral("TfrmAVZ_F_Cauta"));
    list->show();
    // This is the very date of AV-301, which is expected in both rows, so the start of the search
    // is inclusive. The three-level view treats its date the other way and leaves out a note of
    // the same day.
    list->DataInceput->setDate(QDate(2024, 4, 2));
    list->Cauta();
    QStringList got;
    db::Dataset& ds = *list->dsAVZ_F();
    // valueAt reads by row number and leaves the current row where it is, so the reading does not
    // disturb the list.
    for (int r = 0; r < ds.recordCount(); ++r)
        got << ds.valueAt(r, ds.field("nr_doc").index()).toString();
    QCOMPARE(got, notes);
    // The filter keeps the numbers that begin with the text; empty shows all.
    list->edtFiltru->setText(QStringLiteral(" av-302 "));
    // The text was typed with spaces around it and in small letters, and it must still match
    // AV-302. When the list is held to the own work point that note was not read at all, so the
    // filter finds nothing and the count is 0.
    QCOMPARE(list->grid()->recordCount(), schimbare ? 1 : 0);
    list->edtFiltru->clear();
    QCOMPARE(list->grid()->recordCount(), notes.size());
}

// ------------------------------------------------------------------ stock picker

void TstNoteScreens::stockPickerWithCustody()
{
    test::skipInvariants("the picker is shown bare lots written without the receipts and movements behind them");
    // Coffee in M01, in its shop M02 and in a custody warehouse held for M01.
    m_fx.exec(QStringLiteral(R"(
insert into magazie (magazie, den_magazie, tip_mag, magazie_sup) values ('TC', 'Custodie M01', 'Custodie', 'M01');
delete from stoc_miscare where id_stoc in (select id_stoc from stoc where articol = 'Cafea boabe Zarivo 1kg');
delete from stoc where articol = 'Cafea boabe Zarivo 1kg';
insert into stoc (magazie, articol, data_doc_intrare, tip_doc_intrare, nr_doc_intrare, scv_intrare, cant_intrata, cant_sold, pret_lei)
values ('M01', 'Cafea boabe Zarivo 1kg', '2024-04-02', 'AVZ_F', 'AV-301', 1, 5, 5, 55),
       ('M02', 'Cafea boabe Zarivo 1kg', '2024-04-10', 'AVZ_F', 'AV-302', 2, 3, 3, 56),
       ('TC', 'Cafea boabe Zarivo 1kg', '2024-04-10', 'AVZ_F', 'AV-302', 1, 2, 2, 56);
)"));
    // The movements are deleted before the lots in the script above because they are found through
    // the lots' id_stoc. With the lots gone first, the subselect would return nothing and the
    // movements would stay.
    auto* p = ui::FormRegistry::instance().get<documents::TfrmStocCurentMAP>(QStringLiteral("TfrmStocCurentMAP"));
    p->vMagSursa = QStringLiteral("M01");
    p->vMagDest.clear();
    // showModal does not return until the picker closes, so the checks run inside it. A QVERIFY
    // that fails there leaves just the lambda, and this flag then shows that its end was not
    // reached.
    bool checked = false;
    // Queued before showModal so that it runs as soon as the modal loop starts. Placed after the
    // call, it would run only once the picker had been closed some other way.
    QTimer::singleShot(0, p, [p, &checked] {
        // A failed check still closes the picker.
        auto close = qScopeGuard([p] {
            if (p->isModal() && p->modalResult() != ui::ModalResult::Ok)
                p->setModalResult(ui::ModalResult::Cancel);
        });
        // The list holds the sub-warehouses too; the grid first shows M01 only.
        QVERIFY(p->dsview_stoc_curent_map->locate({"magazie_sursa", "articol"}, {"M02", "Cafea boabe Zarivo 1kg"}));
        // The locate above works on the dataset and so reaches the M02 row, while the grid's
        // filter keeps that row out of sight. The walk below moves with the grid, and the current
        // row of the dataset is then the one the grid stands on.
        QVERIFY(p->grid->isFilterActive());
        QVERIFY(p->grid->recordCount() > 0);
        p->grid->first();
        for (int r = 0; r < p->grid->recordCount(); ++r, p->grid->next())
            QCOMPARE(p->dsview_stoc_curent_map->value("magazie_sursa").toString(), QStringLiteral("M01"));
        QVERIFY(p->dsview_stoc_curent_map->locate({"magazie_sursa", "articol"}, {"M01", "Cafea boabe Zarivo 1kg"}));
        // Its own 5 and the 2 held in custody for it.
        QCOMPARE(p->StocInCustodie->text(), QStringLiteral("7"));
        // After this click the modal result is Ok, so the guard at the top finds nothing to
        // cancel. The guard matters when a check above returns early: without it showModal would
        // never come back.
        checked = true;
        p->btnOk->click();
    });
    QVERIFY(p->showModal() == ui::ModalResult::Ok);
    QVERIFY(checked);
    // The chosen row carries the 5 of the lot in M01, not the 7 shown beside the grid, so the
    // custody stock is information and not a quantity to take. The 3 in M02 counts in neither
    // figure.
    QCOMPARE(p->chosenRow().value("cant_sold").toDouble(), 5.0);
    // The inserted lots name no partner, so the picker has to bring this in from outside the lot's
    // own row.
    QCOMPARE(p->chosenRow().value("partener").toString(), QStringLiteral("DELTA CONSTRUCT SRL"));
}

void TstNoteScreens::stockPickersCustodyFollowsATypedFilterAtThePause_data()
{
    QTest::addColumn<QString>("picker");
    QTest::newRow("per article") << "TfrmStocCurentMAP";
    QTest::newRow("per lot") << "TfrmStoc_curent_map";
}

// An article typed key by key into a stock picker's filter row reads no
// custody stock: the stock of the article the picker stands on stays until
// the typing pauses, then that of the one article the filter leaves is read
// once; "Ok" pressed before the pause takes the row the picker shows.
void TstNoteScreens::stockPickersCustodyFollowsATypedFilterAtThePause()
{
    QFETCH(QString, picker);
    test::skipInvariants("the picker is shown bare lots written without the receipts and movements behind them");
    const QString coffee = QStringLiteral("Cafea boabe Zarivo 1kg");
    const QString water = QStringLiteral("Apa minerala Montebrun 0.5L");
    // Two articles with different totals for M01, so the text of the custody box tells which one
    // was read. Water has a single lot of 4 and nothing in custody, which gives 4. Coffee has 5 of
    // its own and 2 in TC, which gives 7.
    m_fx.exec(QStringLiteral(R"(
insert into magazie (magazie, den_magazie, tip_mag, magazie_sup) values ('TC', 'Custodie M01', 'Custodie', 'M01');
delete from stoc_miscare where id_stoc in (select id_stoc from stoc where articol in ('%1', '%2'));
delete from stoc where articol in ('%1', '%2');
insert into stoc (magazie, articol, data_doc_intrare, tip_doc_intrare, nr_doc_intrare, scv_intrare, cant_intrata, cant_sold, pret_lei)
values ('M01', '%1', '2024-04-02', 'AVZ_F', 'AV-301', 1, 5, 5, 55),
       ('TC', '%1', '2024-04-10', 'AVZ_F', 'AV-302', 1, 2, 2, 56),
       ('M01', '%2', '2024-04-02', 'AVZ_F', 'AV-301', 2, 4, 4, 3);
)")
                  .arg(coffee, water));
    // Both pickers are handled as the newer type, so one body covers both rows. The older picker
    // has to offer the same grid, dataset and buttons.
    auto* p = ui::FormRegistry::instance().get<documents::TfrmStocCurentMAP>(picker);
    QVERIFY(p);
    p->vMagSursa = QStringLiteral("M01");
    p->vMagDest.clear();
    // The typing pause is measured on this clock, and the test moves it by hand. The steps
    // therefore do not depend on how fast the machine runs.
    test::FixedClock& clock = m_fx.ui().clock();
    bool checked = false;
    QTimer::singleShot(0, p, [&] {
        auto close = qScopeGuard([p] {
            if (p->isModal() && p->modalResult() != ui::ModalResult::Ok)
                p->setModalResult(ui::ModalResult::Cancel);
        });
        db::Dataset& stock = *p->dsview_stoc_curent_map;
        // The boxes of the filter row are named after the number of their column, so the number is
        // looked up by field and the test holds if the columns are reordered.
        auto* filter = p->grid->findChild<QLineEdit*>(
            QStringLiteral("filterRow_%1").arg(p->grid->columnOfField(QStringLiteral("articol"))));
        QVERIFY(filter);
        // A text left from an earlier showing would already narrow the grid, so the box is emptied
        // before the picker is put on the water.
        filter->clear();
        QVERIFY(stock.locate({"magazie_sursa", "articol"}, {"M01", water}));
        QCOMPARE(p->StocInCustodie->text(), QStringLiteral("4"));
        filter->setFocus();
        {
            test::TripCount count;
            // Types "Cafea", moving the clock half a pause after each key. In all two and a half
            // pauses go by, but never a whole one since the last key. A wait that was not
            // restarted by each key would run out here and cost a trip to the server.
            for (const QChar c : coffee.left(5)) {
                QTest::keyClicks(filter, QString(c));
                clock.advance(ui::kTypingPauseMs / 2);
                QCoreApplication::processEvents();
            }
            QVERIFY(count.within(0));
        }
        // The filter already asks for coffee, yet the current row and the custody text still
        // belong to the water until the pause is over.
        QCOMPARE(stock.value("articol").toString(), water);
        QCOMPARE(p->StocInCustodie->text(), QStringLiteral("4"));
        {
            test::TripCount count;
            // This completes the wait after the last key. Both the move to the coffee and the
            // reading of its custody stock have to fit in one trip.
            clock.advance(ui::kTypingPauseMs);
            QCoreApplication::processEvents();
            QVERIFY(count.within(1));
        }
        QCOMPARE(stock.value("articol").toString(), coffee);
        // its own 5 and the 2 held in custody for it
        QCOMPARE(p->StocInCustodie->text(), QStringLiteral("7"));
        // back to the water, "Ok" before the pause
        filter->selectAll();
        // The text was selected, so these letters replace "Cafea" instead of following it. The
        // clock is not moved again, so at the click on "Ok" the wait is still running.
        QTest::keyClicks(filter, water.left(3));
        checked = true;
        p->btnOk->click();
    });
    QVERIFY(p->showModal() == ui::ModalResult::Ok);
    QVERIFY(checked);
    // The picker last stood on the coffee, with 7 in the custody box. Getting the water shows that
    // "Ok" did not take the row left from before the typing.
    QCOMPARE(p->chosenRow().value("articol").toString(), water);
    // what the clerk typed stays for the next showing of the older picker
    if (auto* filter = p->grid->findChild<QLineEdit*>(
            QStringLiteral("filterRow_%1").arg(p->grid->columnOfField(QStringLiteral("articol")))))
        filter->clear();
}

// The older editor's line number opens the older picker: one row per lot of
// the source warehouse, the purchase price shown only where the suite's
// configuration asks for it; the line takes the lot's article, unit,
// accounts and price and keeps its own VAT rate; a filter the user set is
// still there at the next showing.
void TstNoteScreens::olderStockPickerPerLotKeepsTheLinesRate_data()
{
    QTest::addColumn<bool>("pretVizibil");
    QTest::newRow("price hidden") << false;
    QTest::newRow("price shown by the configuration") << true;
}

void TstNoteScreens::olderStockPickerPerLotKeepsTheLinesRate()
{
    QFETCH(bool, pretVizibil);
    test::skipInvariants("the picker is shown bare lots written without the receipts and movements behind them");
    // The lots in stoc carry neither lot name nor expiry date. Those stand on the lines of SP-1,
    // which each lot names through its entry document and scv_intrare. SP-2 is the line to be
    // filled: water at 19% VAT against the coffee's 9%, so a rate copied from the lot would show.
    m_fx.exec(QStringLiteral(R"(
update config_yrk set da_nu_pret_stoc_curent = %1;
delete from stoc_miscare where id_stoc in (select id_stoc from stoc where articol = 'Cafea boabe Zarivo 1kg');
delete from stoc where articol = 'Cafea boabe Zarivo 1kg';
insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, emitent, eu_punct_lucru, magazie_sursa)
values ('2024-03-11', 'AVZ_F', 'SP-1', 'DELTA CONSTRUCT SRL', 'Lei', 1, 'YRK', 'Sediu Bucuresti', 'M01'),
       ('2024-03-12', 'AVZ_F', 'SP-2', 'DELTA CONSTRUCT SRL', 'Lei', 1, 'YRK', 'Sediu Bucuresti', 'M01');
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva, lot, data_expirare) values
 ('2024-03-11', 'AVZ_F', 'SP-1', 1, 'Cafea boabe Zarivo 1kg', 'KG', 5, 55, 9, 'L1', '2025-01-31'),
 ('2024-03-11', 'AVZ_F', 'SP-1', 2, 'Cafea boabe Zarivo 1kg', 'KG', 3, 55, 9, 'L2', '2025-06-30'),
 ('2024-03-12', 'AVZ_F', 'SP-2', 1, 'Apa minerala Montebrun 0.5L', 'BUC', 1, 1, 19, null, null);
insert into stoc (magazie, articol, data_doc_intrare, tip_doc_intrare, nr_doc_intrare, scv_intrare, cant_intrata, cant_sold, pret_lei)
values ('M01', 'Cafea boabe Zarivo 1kg', '2024-03-11', 'AVZ_F', 'SP-1', 1, 5, 5, 55),
       ('M01', 'Cafea boabe Zarivo 1kg', '2024-03-11', 'AVZ_F', 'SP-1', 2, 3, 3, 55);
)")
                  .arg(pretVizibil ? "true" : "false"));
    auto* ed = ui::FormRegistry::instance().get<documents::TfrmFurnizorFactNesosite>(
        QStringLiteral("TfrmFurnizorFactNesosite"));
    ed->show();
    QVERIFY(ed->dsDoc->locate("nr_doc", QStringLiteral("SP-2")));
    QVERIFY(ed->dsDocPoz->locate("scv", 1));
    // Fetched ahead of time because the editor opens this same registered picker by itself, and
    // the timers below need the object before that happens.
    auto* p = ui::FormRegistry::instance().get<documents::TfrmStoc_curent_map>(QStringLiteral("TfrmStoc_curent_map"));
    QStringList loturi;
    // Starts as the opposite of what is expected. If the lambda never gets as far as reading the
    // column, the comparison after the picker closes fails instead of passing by chance.
    bool pretAratat = !pretVizibil;
    QTimer::singleShot(0, p, [p, &loturi, &pretAratat] {
        auto close = qScopeGuard([p] {
            if (p->isModal() && p->modalResult() != ui::ModalResult::Ok)
                p->setModalResult(ui::ModalResult::Cancel);
        });
        test::keepScreenshot(p, QStringLiteral("TfrmStoc_curent_map"));
        p->grid->first();
        // M01 may hold other articles from the test's documents, so just the coffee's lots are
        // gathered. Each becomes lot, expiry date and remaining quantity, such as
        // "L1|2025-01-31|5".
        for (int r = 0; r < p->grid->recordCount(); ++r, p->grid->next())
            if (p->dsview_stoc_curent_map->value("articol").toString() == QLatin1String("Cafea boabe Zarivo 1kg"))
                loturi << p->dsview_stoc_curent_map->value("lot").toString() + u'|'
                              + p->dsview_stoc_curent_map->value("data_expirare").toDate().toString(Qt::ISODate) + u'|'
                              + p->dsview_stoc_curent_map->value("cant_sold").toString();
        pretAratat = p->grid->isColumnVisible(p->grid->columnOfField(QStringLiteral("pret")));
        // the user narrows the list to the second lot and takes it
        p->grid->addFilterCondition(QStringLiteral("lot"), grid::FilterOperator::Equal, QStringLiteral("L2"));
        // With one row left, "Ok" can take nothing but lot L2. This filter is also the one
        // expected to be there at the second showing.
        QCOMPARE(p->grid->recordCount(), 1);
        p->btnOk->click();
    });
    // Opens the picker modally and returns once the lambda has closed it, so the values gathered
    // above are ready on the next line.
    ed->lookupPosition(QStringLiteral("scv"));
    QCOMPARE(loturi, (QStringList{"L1|2025-01-31|5", "L2|2025-06-30|3"}));
    QCOMPARE(pretAratat, pretVizibil);
    // The lookup fills the line but does not save it. It is still in edit and the test posts it
    // itself before reading the database.
    QVERIFY(ed->dsDocPoz->isEditing());
    ed->dsDocPoz->post();
    // Price 55 and unit KG come from the lot, while 19 is the rate SP-2 had before. The accounts
    // are compared with the article's own purchase accounts, and the coalesce lets a null and an
    // empty text count as equal.
    QCOMPARE(rows("select p.articol, p.um, p.pret, p.proc_tva, coalesce(p.conts, '') = coalesce(a.conts_cump, ''), "
                  "coalesce(p.conta, '') = coalesce(a.conta_cump, '') from doc_poz p join articol a "
                  "on a.articol = p.articol where p.nr_doc = 'SP-2' and p.scv = 1"),
             QStringList{"Cafea boabe Zarivo 1kg|KG|55|19|t|t"});

    // shown again, the user's filter stands
    int randuri = -1;
    QTimer::singleShot(0, p, [p, &randuri] {
        randuri = p->grid->recordCount();
        p->setModalResult(ui::ModalResult::Cancel);
    });
    ed->lookupPosition(QStringLiteral("scv"));
    QCOMPARE(randuri, 1);
    // The picker was closed with Cancel this time, so the line in the database keeps what the
    // first choice gave it.
    QCOMPARE(rows("select articol from doc_poz where nr_doc = 'SP-2' and scv = 1"),
             QStringList{"Cafea boabe Zarivo 1kg"});
    ed->dsDocPoz->cancel();
}

// ------------------------------------------------------------------ posting settings

void TstNoteScreens::defaultPostingOfANote_data()
{
    QTest::addColumn<QString>("moneda");
    QTest::addColumn<QString>("expected");
    // The expected text is the two accounts of the goods, the two of the VAT and the journal, in
    // that order. The Lei rule replaces the 371 and 371.02 the note came with. For USD those two
    // stay and the other three are still empty.
    QTest::newRow("rule of Lei, whatever the note held") << "Lei"
                                                         << "408|408|4428|4428|JC";
    QTest::newRow("no rule for the currency: nothing changes") << "USD"
                                                               << "371|371.02|<null>|<null>|<null>";
}

void TstNoteScreens::defaultPostingOfANote()
{
    QFETCH(QString, moneda);
    QFETCH(QString, expected);
    // The note starts with accounts that differ from the rule's and with no VAT accounts or
    // journal, so a change and the lack of one both show in the result.
    m_fx.exec(QStringLiteral("insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, emitent, conts_doc, "
                             "conta_doc) values ('2024-05-06', 'AVZ_F', 'R-6', 'DELTA CONSTRUCT SRL', '%1', 1, 'YRK', "
                             "'371', '371.02')")
                  .arg(moneda));
    auto* dlg = ui::FormRegistry::instance().get<payments::TfrmAVZ_F_Contare>(QStringLiteral("TfrmAVZ_F_Contare"));
    // Date, type and number together are the key of a document, and all three must be set before
    // the window opens.
    dlg->vDataDoc = QDate(2024, 5, 6);
    dlg->vTipDoc = QStringLiteral("AVZ_F");
    dlg->vNrDoc = QStringLiteral("R-6");
    // The window is closed with Cancel right after the button, and the rule's accounts are still
    // found in the database. The button therefore writes at once and does not wait for the window
    // to be accepted.
    QTimer::singleShot(0, dlg, [dlg] {
        dlg->btnContareImplicita->click();
        dlg->setModalResult(ui::ModalResult::Cancel);
    });
    dlg->showModal();
    // concat_ws leaves nulls out together with their separator, which would shift the later fields
    // to the left. The coalesce on each column keeps all five in their places.
    QCOMPARE(rows("select concat_ws('|', coalesce(conts_doc, '<null>'), coalesce(conta_doc, '<null>'), "
                  "coalesce(conts_doc_tva, '<null>'), coalesce(conta_doc_tva, '<null>'), coalesce(jurnal, '<null>')) "
                  "from doc where nr_doc = 'R-6'"),
             QStringList{expected});
    // A currency without a rule is passed over in silence, and so is the overwriting of accounts
    // already set.
    QVERIFY(m_fx.dialogs().messages().isEmpty());
}

void TstNoteScreens::validatedAtOnceTypedDroppedOnClose()
{
    m_fx.exec(QStringLiteral("insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, emitent, conts_doc, "
                             "conta_doc) values ('2024-05-06', 'AVZ_F', 'R-8', 'DELTA CONSTRUCT SRL', 'Lei', 1, 'YRK', "
                             "'371', '371.02')"));
    auto* dlg = ui::FormRegistry::instance().get<payments::TfrmAVZ_F_Contare>(QStringLiteral("TfrmAVZ_F_Contare"));
    dlg->vDataDoc = QDate(2024, 5, 6);
    dlg->vTipDoc = QStringLiteral("AVZ_F");
    dlg->vNrDoc = QStringLiteral("R-8");
    QTimer::singleShot(0, dlg, [dlg] {
        // The box is saved on the click: it is read back as true although the window closes with
        // Cancel.
        dlg->checkBox("da_nu_validat_contabil")->click();
        // typed, then the window closes before any pick: dropped
        dlg->edit("conts_doc")->setText(QStringLiteral("401"));
        // Qt sends textEdited only for what a user types, not for setText, so the signal is sent
        // by hand. Without it the window would not learn that the box had been edited, and the
        // test would prove nothing about dropping the text.
        emit dlg->edit("conts_doc")->textEdited(QStringLiteral("401"));
        dlg->setModalResult(ui::ModalResult::Cancel);
    });
    dlg->showModal();
    QCOMPARE(rows("select da_nu_validat_contabil, conts_doc from doc where nr_doc = 'R-8'"), QStringList{"t|371"});
}

// ------------------------------------------------------------------ copy

void TstNoteScreens::copyOfANote()
{
    auto* ed = ui::FormRegistry::instance().get<documents::TfrmAVZ_F>(QStringLiteral("TfrmAVZ_F"));
    // The key is given before show so that the editor opens on AV-302. That note is the source the
    // copy entry works from.
    ed->setDocumentKey(QDate(2024, 4, 10), QStringLiteral("AVZ_F"), QStringLiteral("AV-302"));
    ed->show();
    // The entry below opens the copy window modally, so its handling is queued first. The window
    // is looked up with existing when the timer fires, which makes sure it was the entry that
    // opened it and not the test.
    QTimer::singleShot(0, [] {
        auto* dlg = ui::FormRegistry::instance().existing(QStringLiteral("TfrmCopiereAVZ_F"));
        auto* c = qobject_cast<documents::TfrmCopiereAVZ_F*>(dlg);
        QVERIFY(c && c->isVisible());
        // The copy is offered the fixture's current day, not the 10 April of the note being
        // copied.
        QCOMPARE(c->cxDateEdit1->text(), QStringLiteral("15.03.2024"));
        c->cxTextEdit1->setText(QStringLiteral("AV-303"));
        c->btnOk->click();
    });
    ed->runEntry(QStringLiteral("Copiere Aviz in Rosu"));
    // After the copy the editor has moved to the new note, so a clerk goes on working in AV-303
    // and no longer in AV-302.
    QCOMPARE(ed->dsDoc->value("nr_doc").toString(), QStringLiteral("AV-303"));
    // The copy turns the signs around: quantities 2 and 4 of AV-302 become -2 and -4, in the same
    // line order.
    QCOMPARE(rows("select string_agg(cant::text, ',' order by scv) from doc_poz where nr_doc = 'AV-303'"),
             QStringList{"-2,-4"});
}

// ------------------------------------------------------------------ views

void TstNoteScreens::threeLevelViewSums()
{
    auto* v = ui::FormRegistry::instance().get<documents::TfrmAVZ_FFactFI>(QStringLiteral("TfrmAVZ_FFactFI"));
    v->show();
    // Strictly after the date: a note of that very day is left out.
    v->DataDeLa->setDate(QDate(2024, 4, 2));
    // AV-301 is dated 2 April and AV-302 10 April. From 2 April one note is left, and from 1 April
    // both are there.
    v->Cauta();
    QCOMPARE(v->dsDoc->recordCount(), 1);
    v->DataDeLa->setDate(QDate(2024, 4, 1));
    v->Cauta();
    QCOMPARE(v->dsDoc->recordCount(), 2);
    QCOMPARE(v->dsDoc->value("nr_doc").toString(), QStringLiteral("AV-302")); // newest first
    QVERIFY(v->dsDoc->locate("nr_doc", QStringLiteral("AV-301")));
    // With the newest first, AV-301 is the second of two, and the label follows the locate.
    QCOMPARE(v->lblInregistrare->text(), QStringLiteral("Inreg.2 din 2"));
    // The coffee of AV-301 went to two invoice lines.
    QVERIFY(v->dsDoc_Poz->locate("scv", 1));
    // The lowest grid follows the note line above it. Its two invoice lines of 6 and 4 kg at 55
    // add up to 10.00 and 550.00, and 9% of that is 49.50.
    QCOMPARE(v->dsDoc_Poz_Fact->recordCount(), 2);
    QCOMPARE(v->gridDocPozFact->footerText("cant"), QStringLiteral("10.00"));
    QCOMPARE(v->gridDocPozFact->footerText("val_marfa"), QStringLiteral("550.00"));
    QCOMPARE(v->gridDocPozFact->footerText("val_tva"), QStringLiteral("49.50"));
    // Moving to the second note line must rebuild the footers: 50.00 for the goods and 9.50 for
    // the VAT at 19%. Sums kept from the first line would still read 550.00.
    QVERIFY(v->dsDoc_Poz->locate("scv", 2));
    QCOMPARE(v->gridDocPozFact->footerText("val_marfa"), QStringLiteral("50.00"));
    QCOMPARE(v->gridDocPozFact->footerText("val_tva"), QStringLiteral("9.50"));
}

void TstNoteScreens::analysisMovesThePeriodEnd()
{
    auto* v = ui::FormRegistry::instance().get<documents::TfrmVerifAVZ_FFactFI>(QStringLiteral("TfrmVerifAVZ_FFactFI"));
    v->show();
    QCOMPARE(v->DataPanaLa->date(), QDate(2024, 3, 15));
    v->DataPanaLa->setDate(QDate(2024, 4, 5));
    v->Cauta();
    // The search stores the end of the period in data_list, so the date picked on the screen is
    // checked in the database as well as through the rows it lets in.
    QCOMPARE(m_fx.value("select data_sf from data_list"), QStringLiteral("2024-04-05"));
    QStringList av301;
    db::Dataset& ds = *v->dsVerif;
    for (ds.first(); !ds.eof(); ds.next())
        if (ds.value("nr_aviz").toString() == QLatin1String("AV-301"))
            av301 << QStringLiteral("%1|%2|%3")
                         .arg(ds.value("scv_aviz").toString(), ds.value("nr_fact").toString(),
                              ds.value("cant_fact").toString());
    QCOMPARE(av301, (QStringList{"1|DF-301|6", "1|DF-301|4", "2|DF-301|8"}));
    QVERIFY(!ds.locate("nr_aviz", QStringLiteral("AV-302")));

    // the analysis is exported like the lists: nothing to open before an
    // export, then the file through the shell and its failure in words
    QCOMPARE(v->exportBar->btnExportGrid->text(), QStringLiteral("E&xportGrid"));
    QVERIFY(!v->exportBar->btnPrint); // the analysis has no print
    test::keepScreenshot(v, QStringLiteral("TfrmVerifAVZ_FFactFI"));
    QVERIFY(v->findChild<QLabel*>(QStringLiteral("lblUltimulFisierExportat")));
    QCOMPARE(v->findChild<QLabel*>(QStringLiteral("lblUltimulFisierExportat"))->text(),
             QStringLiteral("Ultimul Fisier Exportat:"));
    // Empties the messages so that the comparison at the end covers just the two clicks on the
    // open button. With no file named, the first click must neither reach the shell nor say
    // anything.
    m_fx.dialogs().clear();
    v->exportBar->btnDeschide->click();
    QVERIFY(m_fx.ui().shell().calls().isEmpty());
    v->exportBar->lblUltimulFisier->setText(QStringLiteral("/tmp/analiza.xlsx"));
    // Makes the shell stub report a failure for the next call. The call is still recorded with its
    // path, and the screen turns the result into its own words.
    m_fx.ui().shell().setResult(2);
    v->exportBar->btnDeschide->click();
    QCOMPARE(m_fx.ui().shell().calls().size(), 1);
    QCOMPARE(m_fx.ui().shell().calls()[0].file, QStringLiteral("/tmp/analiza.xlsx"));
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"Fisier Inexistent!"});
}

void TstNoteScreens::analysisSumsEachNoteLineOnce()
{
    // AV-301's first line (10 kg) went into two lines of DF-301 (6 and 4):
    // its quantity and values stand on the first of them only.
    auto* v = ui::FormRegistry::instance().get<documents::TfrmVerifAVZ_FFactFI>(QStringLiteral("TfrmVerifAVZ_FFactFI"));
    v->show();
    v->DataPanaLa->setDate(QDate(2024, 4, 5));
    v->Cauta();
    QStringList av301;
    db::Dataset& ds = *v->dsVerif;
    for (ds.first(); !ds.eof(); ds.next())
        if (ds.value("nr_aviz").toString() == QLatin1String("AV-301"))
            av301 << QStringLiteral("%1|%2|%3|%4|%5|%6")
                         .arg(ds.value("scv_aviz").toString(), ds.value("scv_fact").toString(),
                              ds.value("cant_aviz").toString(), ds.value("val_marfa_aviz").toString(),
                              ds.value("val_tva_aviz").toString(), ds.value("cant_fact").toString());
    // Fields are note line, invoice line, note quantity, goods, VAT and invoiced quantity. The
    // second row leaves the note's three figures empty, so AV-301 adds 10 and 8 to the footer, 18
    // in all. Repeating the 10 there would make it 28.
    QCOMPARE(av301, (QStringList{"1|1|10|550|49.5|6", "1|2||||4", "2|3|8|50|9.5|8"}));

    // The footers are the notes' own sums, however many invoice lines took
    // a note line over.
    const QString notes = QStringLiteral(R"(
  from doc_poz p join doc d on d.data_doc = p.data_doc and d.tip_doc = p.tip_doc and d.nr_doc = p.nr_doc
 where p.tip_doc = 'AVZ_F' and p.data_doc <= '2024-04-05'
)");
    // The footers are formatted for reading, while to_char in the queries gives bare digits.
    // Commas and spaces are taken out so that the two can be compared as text.
    auto plain = [](QString s) { return s.remove(u',').remove(u' '); };
    QCOMPARE(plain(v->grid->footerText(QStringLiteral("cant_aviz"))),
             m_fx.value(QStringLiteral("select to_char(sum(p.cant), 'FM999990.00')") + notes));
    QCOMPARE(
        plain(v->grid->footerText(QStringLiteral("val_marfa_aviz"))),
        m_fx.value(QStringLiteral("select to_char(sum(round((p.cant * p.pret)::numeric, 2)), 'FM999990.00')") + notes));
    QCOMPARE(plain(v->grid->footerText(QStringLiteral("cant_fact"))),
             m_fx.value(QStringLiteral("select to_char(sum(cant), 'FM999990.00') from doc_poz where tip_doc_initial "
                                       "= 'AVZ_F' and data_doc_initial <= '2024-04-05'")));
}

// "E&xportGrid" hands the analysis grid to the export dialog; the file
// written holds the captions and the rows, its name stands after
// "Ultimul Fisier Exportat:" and "&Deschide" opens it.
void TstNoteScreens::analysisExportedThroughTheExportDialog_data()
{
    // The format travels through the test table as a plain int and is turned back into the enum
    // where the dialog is set.
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("written");
    QTest::newRow("csv") << int(grid::ExportFormat::Csv) << "analiza"
                         << "analiza.csv";
    // This row gives the name with its extension already on it, and the file must not become
    // analiza.txt.txt. The other two give a bare name and expect the extension of the chosen
    // format to be added.
    QTest::newRow("text") << int(grid::ExportFormat::Text) << "analiza.txt"
                          << "analiza.txt";
    QTest::newRow("html") << int(grid::ExportFormat::Html) << "analiza"
                          << "analiza.html";
}

void TstNoteScreens::analysisExportedThroughTheExportDialog()
{
    QFETCH(int, format);
    QFETCH(QString, name);
    QFETCH(QString, written);
    auto* v = ui::FormRegistry::instance().get<documents::TfrmVerifAVZ_FFactFI>(QStringLiteral("TfrmVerifAVZ_FFactFI"));
    v->show();
    v->DataPanaLa->setDate(QDate(2024, 4, 5));
    v->Cauta();
    QVERIFY(v->dsVerif->locate("nr_aviz", QStringLiteral("AV-301")));
    // The folder and the exported file in it are deleted when the test function ends, so the file
    // has to be read and opened before that.
    QTemporaryDir dir;
    m_fx.dialogs().answerFile(dir.filePath(name));
    bool exported = false;
    // The export button opens its dialog modally, so the choice of format is queued beforehand.
    // The flag shows afterwards that the export call was reached, since a failed check in here
    // would just leave the lambda.
    QTimer::singleShot(0, [format, &exported] {
        auto* dlg = gridtools::frm_Export_Grid;
        QVERIFY(dlg && dlg->isModal());
        dlg->setFormatAles(grid::ExportFormat(format));
        dlg->btnExportaClick();
        exported = true;
    });
    v->exportBar->btnExportGrid->click();
    QVERIFY(exported);
    const QString file = dir.filePath(written);
    // The label must hold the full path with the extension as written, because the open button
    // passes this very text to the shell.
    QCOMPARE(v->exportBar->lblUltimulFisier->text(), file);
    QFile f(file);
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(file));
    const QString text = QString::fromUtf8(f.readAll());
    // every caption the grid shows and every row of the analysis
    for (int c : v->grid->visibleColumnsInViewOrder())
        QVERIFY2(text.contains(v->grid->column(c).caption), qPrintable(v->grid->column(c).caption));
    // AV-301 has three rows in the analysis. Its number must appear once in each of them and
    // nowhere else in the file, whatever the format.
    QCOMPARE(text.count(QStringLiteral("AV-301")), 3);
    QVERIFY(text.contains(QStringLiteral("DF-301")));
    QCOMPARE(m_fx.dialogs().messages(), QStringList{QStringLiteral(" Export reusit in ") + file});
    v->exportBar->btnDeschide->click();
    QCOMPARE(m_fx.ui().shell().calls().size(), 1);
    QCOMPARE(m_fx.ui().shell().calls()[0].file, file);
}

void TstNoteScreens::failedAnalysisGivesTheCursorBack()
{
    // Without the view the analysis cannot be read, which forces a real database error inside the
    // search.
    m_fx.exec(QStringLiteral("drop view view_verif_avz_f"));
    auto* v = ui::FormRegistry::instance().get<documents::TfrmVerifAVZ_FFactFI>(QStringLiteral("TfrmVerifAVZ_FFactFI"));
    v->show();
    v->btnCauta->click();
    QVERIFY(!m_fx.dialogs().calls().isEmpty());
    // in Romanian, never the server's words naming the view
    QVERIFY(m_fx.dialogs().calls().last().text.contains(
        QStringLiteral("Programul cere o tabela sau o coloana care nu exista in aceasta baza de date")));
    QVERIFY(!m_fx.dialogs().calls().last().text.contains(QStringLiteral("view_verif_avz_f")));
    // The override cursor belongs to the whole application. One left set after the error would go
    // on showing over every window, so it must be gone even when the search fails.
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TstNoteScreens::menuEntriesOpenTheScreens_data()
{
    // Each row pairs a menu entry with the screens that must be open after it. The two editor
    // entries also bring up their search list, while the two views come alone.
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QStringList>("screens");
    QTest::newRow("Avize Furnizor") << "Avize Furnizor" << QStringList{"TfrmAVZ_F", "TfrmAVZ_F_Cauta"};
    QTest::newRow("Avize") << "Avize" << QStringList{"TfrmFurnizorFactNesosite", "TfrmFurnizorFactNesosite_Cauta"};
    QTest::newRow("Generare Facturi din Avize") << "Generare Facturi din Avize" << QStringList{"TfrmAVZ_FFactFI"};
    QTest::newRow("Analiza Generare Facturi din Avize")
        << "Analiza Generare Facturi din Avize" << QStringList{"TfrmVerifAVZ_FFactFI"};
}

void TstNoteScreens::menuEntriesOpenTheScreens()
{
    QFETCH(QString, entry);
    QFETCH(QStringList, screens);
    QVERIFY(core::frmMenuFurnizor);
    core::frmMenuFurnizor->openMenuEntry(entry);
    for (const QString& s : screens) {
        // existing is used instead of get, so a screen the entry did not create comes back as null
        // and is not made by the check itself.
        ui::Form* f = ui::FormRegistry::instance().existing(s);
        QVERIFY2(f && f->isVisible(), qPrintable(s));
    }
    QVERIFY(m_fx.dialogs().messages().isEmpty());
}

YRK_TEST_MAIN(TstNoteScreens)
#include "tst_notescreens.moc"
