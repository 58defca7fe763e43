// The supplier delivery-note editor on its own database: the accounts a
// saved note takes, its totals, the number of a new line, the goods receipt
// made from a note, and the deletion of a note with the invoice lines taken
// from it.

#include "core/dmyrk.h"
#include "core/globals.h"
#include "docbase/documenteditorform.h"
#include "documents/frmavz_f.h"
#include "documents/frmcopiereavz_f.h"
#include "invoices/frmemitnir.h"
#include "invoices/invoicefixture.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/services.h"
#include "support/testmain.h"

#include "platform/report/recordingreportrunner.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QTreeView>

using namespace yrk;
using documents::TfrmAVZ_F;

// Drives the supplier delivery-note editor through its datasets, action entries and buttons, and
// compares the recorded dialog messages with what the database then holds. Most tests seed or pick
// a note with SQL, bring it up through open(), act on it, then read the stored rows back. The
// fixture is started before each test row and stopped after it, so a note changed by one row is
// not meant to reach the next. The two tests that also cover the older editor fetch their form
// from the registry by name and leave m_ed alone. Answers to questions and the timers that fill
// modal dialogs have to be set before the action that needs them.
class TstFrmAVZ_F : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void accountsOnSave_data();
    void accountsOnSave();
    void totalsOfTheLinesAtCents();
    void newLineAfterADeletedOne();
    void articleTypedByItsName_data();
    void articleTypedByItsName();
    void receiptFromANote_data();
    void receiptFromANote();
    void deletionRefusedWithAReceipt();
    void deletionGivesEachLineItsOwnAccounts();
    void deletionIsOneStepUnderAFailure();
    void deletingANewNote_data();
    void deletingANewNote();
    void printOfANote();
    void printWithAnOpenCell_data();
    void printWithAnOpenCell();
    void savedNoteStoresItsValue();
    void refusals_data();
    void refusals();
    void copyWithoutANumber();

private:
    void open(const QString& nr, const QDate& d);
    // A row comes back as one string with its columns joined by '|', so a true flag and a rate of
    // 1 read as "t|1". The expected values in the tests are written in that form.
    QStringList rows(const QString& sql) { return m_fx.rows(sql); }

    // Shared by every test: the database, the recorded dialogs and the answers prepared for them.
    // Messages pile up in dialogs() until clear(), so a test that compares the whole list after
    // several steps clears it in between.
    test::InvoiceFixture m_fx;
    // Borrowed from the form registry in init() and never deleted here; null between tests.
    TfrmAVZ_F* m_ed = nullptr;
};

// Runs once, ahead of every init(), because the forms are later looked up in the registry by their
// names.
void TstFrmAVZ_F::initTestCase()
{
    test::registerAllForms();
}

// Qt Test calls this before each data row and not just once per function, so the rows inserted
// here are put in anew each time. The fixture must be started before the SQL runs and before the
// editor is fetched.
void TstFrmAVZ_F::init()
{
    m_fx.start();
    core::gSchimbarePunctLucru = true;
    // A warehouse of the tests' own, outside any stock lock, and a posting
    // rule of the notes in EUR.
    m_fx.exec(QStringLiteral(R"(
insert into magazie (magazie, den_magazie, eu_punct_lucru, tip_mag) values ('T1', 'Depozit test', 'Sediu Bucuresti', 'Depozit');
insert into conta (conts, conta, den_conta, moneda) values ('4428', '4428.E', 'TVA neexigibila EUR', 'EUR');
insert into regula_contare (tip_doc, moneda, conts_doc, conta_doc, conts_doc_tva, conta_doc_tva)
values ('AVZ_F', 'EUR', '408', '408', '4428', '4428.E');
)"));
    m_ed = ui::FormRegistry::instance().get<TfrmAVZ_F>(QStringLiteral("TfrmAVZ_F"));
}

// Called after a failed check too, so the next row starts from a fresh fixture. The pointer is
// dropped first, so that no form is reached through it once the fixture has stopped.
void TstFrmAVZ_F::cleanup()
{
    m_ed = nullptr;
    m_fx.stop();
}

// Brings the editor to the note with this key. A form already on screen is reopened, because
// show() on a visible form would do nothing and leave the former note in place. An empty number
// with a null date opens the editor without a note, ready for an append().
void TstFrmAVZ_F::open(const QString& nr, const QDate& d)
{
    m_ed->setDocumentKey(d, QStringLiteral("AVZ_F"), nr);
    if (m_ed->isVisible())
        m_ed->reopenDocument();
    else
        m_ed->show();
    QVERIFY(m_ed->dsDoc->isOpen());
    // Works both ways: with a number the note must have been found, without one the header must be
    // empty. A key that matches no note is thus reported here and not as a puzzling difference
    // later on.
    QCOMPARE(m_ed->dsDoc->isEmpty(), nr.isEmpty());
}

// ------------------------------------------------------------------ accounts

void TstFrmAVZ_F::accountsOnSave_data()
{
    QTest::addColumn<QString>("partener");
    QTest::addColumn<QString>("moneda");
    QTest::addColumn<QString>("conturi");  // conts_doc|conta_doc|conts_doc_tva typed before saving
    QTest::addColumn<QString>("expected"); // conts_doc|conta_doc|conts_doc_tva|conta_doc_tva|jurnal

    // The partner's delivery-note account (its first row, here the EUR one)
    // is a Lei account in a Lei note: nothing more is filled.
    QTest::newRow("partner account in the note's currency") << "ALFA DISTRIBUTIE SRL"
                                                            << "Lei"
                                                            << "||"
                                                            << "408|408|<null>|<null>|<null>";
    // The same account on a EUR note: the rule of EUR gives the VAT pair and
    // the journal, the document account stays.
    QTest::newRow("partner account of another currency") << "ALFA DISTRIBUTIE SRL"
                                                         << "EUR"
                                                         << "||"
                                                         << "408|408|4428|4428.E|JC";
    // With neither a typed account nor one of the partner's, the rule of Lei fills the document
    // account, the VAT pair and the journal together.
    QTest::newRow("no partner account: the rule") << "DELTA CONSTRUCT SRL"
                                                  << "Lei"
                                                  << "||"
                                                  << "408|408|4428|4428|JC";
    // Having a row of accounts is not enough for a partner: when that row gives no note account,
    // the result is the same as for a partner without one. The EUR rule inserted by init()
    // supplies 408/408 and 4428/4428.E.
    QTest::newRow("partner row without a note account") << "EUROTECH GMBH"
                                                        << "EUR"
                                                        << "||"
                                                        << "408|408|4428|4428.E|JC";
    // Only what is missing is filled: the typed 371/371.02 stays where the rule would have put
    // 408/408, while the VAT pair and the journal still come from the EUR rule.
    QTest::newRow("typed account kept, rule of the currency") << "DELTA CONSTRUCT SRL"
                                                              << "EUR"
                                                              << "371|371.02|"
                                                              << "371|371.02|4428|4428.E|JC";
    // The same typed pair as in the row above, but in Lei: now the rule is not applied at all, so
    // the VAT pair and the journal stay null. The two rows differ in the currency alone.
    QTest::newRow("typed account in the note's currency") << "DELTA CONSTRUCT SRL"
                                                          << "Lei"
                                                          << "371|371.02|"
                                                          << "371|371.02|<null>|<null>|<null>";
    // A missing rule does not stop the save: the note is stored with all five columns null.
    QTest::newRow("no rule for the currency") << "DELTA CONSTRUCT SRL"
                                              << "USD"
                                              << "||"
                                              << "<null>|<null>|<null>|<null>|<null>";
}

// Saves a new note through the header dataset with the row's partner, currency and typed accounts,
// then reads the stored accounts back from the table. It reads the table and not the dataset, so
// accounts filled on either side of the save are covered.
void TstFrmAVZ_F::accountsOnSave()
{
    QFETCH(QString, partener);
    QFETCH(QString, moneda);
    QFETCH(QString, conturi);
    QFETCH(QString, expected);
    open(QString(), QDate());
    db::Dataset& d = *m_ed->dsDoc;
    d.append();
    // The type and its kind come from append() itself; the test sets neither, and the query after
    // the post finds the note by that type.
    QCOMPARE(d.value("tip_doc").toString(), QStringLiteral("AVZ_F"));
    QCOMPARE(d.value("tip_doc_fel").toString(), QStringLiteral("Urmeaza factura"));
    QVERIFY(d.value("nr_doc").isNull()); // no numbering rule for the notes
    d.setValue("data_doc", QDate(2024, 5, 6));
    d.setValue("nr_doc", QStringLiteral("R-1"));
    d.setValue("partener", partener);
    d.setValue("moneda", moneda);
    // split() keeps empty parts, so "||" gives three empty strings and "371|371.02|" gives 371,
    // 371.02 and an empty third. The loop can therefore read c[0] to c[2] for each row of the
    // table.
    const QStringList c = conturi.split(u'|');
    // An empty part leaves its column as append() made it. Setting an empty text instead would
    // make the column look typed, which is a different case from a null one.
    for (int i = 0; i < 3; ++i)
        if (!c[i].isEmpty())
            d.setValue(QStringList{"conts_doc", "conta_doc", "conts_doc_tva"}[i], c[i]);
    d.post();
    // concat_ws skips null arguments, so without the coalesce a missing account would vanish and
    // move the later ones to the left: 371|371.02 followed by three nulls would read just
    // "371|371.02".
    QCOMPARE(rows("select concat_ws('|', coalesce(conts_doc, '<null>'), coalesce(conta_doc, '<null>'), "
                  "coalesce(conts_doc_tva, '<null>'), coalesce(conta_doc_tva, '<null>'), coalesce(jurnal, '<null>')) "
                  "from doc where tip_doc = 'AVZ_F' and nr_doc = 'R-1'"),
             QStringList{expected});
    // Holds for all the rows, whatever accounts they took: the note is marked da_nu_contare and
    // its rate is 1, on the EUR and USD notes as well. The test sets neither column.
    QCOMPARE(rows("select da_nu_contare, curs from doc where tip_doc = 'AVZ_F' and nr_doc = 'R-1'"),
             QStringList{"t|1"});
}

// ------------------------------------------------------------------ totals and lines

void TstFrmAVZ_F::totalsOfTheLinesAtCents()
{
    // The note and its lines are written by SQL, with no value given for the val_mon columns, so
    // the stored figures checked at the end do not come from the insert.
    m_fx.exec(QStringLiteral(R"(
insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, emitent) values ('2024-05-06', 'AVZ_F', 'R-2', 'DELTA CONSTRUCT SRL', 'Lei', 1, 'YRK');
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, cant, pret, proc_tva) values
 ('2024-05-06', 'AVZ_F', 'R-2', 1, 'Cafea boabe Zarivo 1kg', 0.333, 1.00, 19),
 ('2024-05-06', 'AVZ_F', 'R-2', 2, 'Cafea boabe Zarivo 1kg', 0.333, 1.00, 19);
)"));
    open(QStringLiteral("R-2"), QDate(2024, 5, 6));
    // each line 0.33 and its VAT 0.06327 -> 0.06, then added up: summed
    // first, the lines would make 0.67 / 0.13, a cent off the lines shown
    QCOMPARE(m_ed->dsDocPozSum->value("marfa_sum").toString(), QStringLiteral("0.66"));
    QCOMPARE(m_ed->dsDocPozSum->value("tva_sum").toString(), QStringLiteral("0.12"));
    // 0.66 + 0.12, so the total agrees with the two sums shown beside it. Taking 0.666 with its
    // 19% in one go would give 0.79254, shown as 0.79. The values are compared as text, which
    // leaves no room for a near miss.
    QCOMPARE(m_ed->dsDocPozSum->value("doc_sum").toString(), QStringLiteral("0.78"));
    // the note's stored value says the same
    QCOMPARE(rows("select concat_ws('|', val_mon_marfa, val_mon_tva, val_mon) from doc "
                  "where tip_doc = 'AVZ_F' and nr_doc = 'R-2'"),
             QStringList{"0.66|0.12|0.78"});
}

// A new line is numbered one past the highest number left, not by counting lines and not by
// filling the gap. With 1, 2, 3 and the second deleted, counting would give 2 + 1 = 3, a number
// still in use; the line has to get 4.
void TstFrmAVZ_F::newLineAfterADeletedOne()
{
    m_fx.exec(QStringLiteral(R"(
insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, emitent) values ('2024-05-06', 'AVZ_F', 'R-3', 'DELTA CONSTRUCT SRL', 'Lei', 1, 'YRK');
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, cant, pret, proc_tva) values
 ('2024-05-06', 'AVZ_F', 'R-3', 1, 'Cafea boabe Zarivo 1kg', 1, 10, 9),
 ('2024-05-06', 'AVZ_F', 'R-3', 2, 'Cafea boabe Zarivo 1kg', 1, 10, 9),
 ('2024-05-06', 'AVZ_F', 'R-3', 3, 'Cafea boabe Zarivo 1kg', 1, 10, 9);
)"));
    open(QStringLiteral("R-3"), QDate(2024, 5, 6));
    db::Dataset& p = *m_ed->dsDocPoz;
    // Puts the cursor on the line to delete; without it deleteRecord() would take whichever line
    // is current, and the numbers expected below would not hold.
    QVERIFY(p.locate("scv", 2));
    p.deleteRecord();
    p.append();
    p.setValue("articol", QStringLiteral("Mouse Nordica fara fir"));
    p.post();
    QCOMPARE(rows("select string_agg(scv::text, ',' order by scv) from doc_poz where nr_doc = 'R-3'"),
             QStringList{"1,3,4"});
    QCOMPARE(m_ed->dsDocPozSum->value("marfa_sum").toDouble(), 20.0);
}

void TstFrmAVZ_F::articleTypedByItsName_data()
{
    QTest::addColumn<QString>("articol");
    QTest::addColumn<bool>("known");
    QTest::newRow("goods") << "Cafea boabe Zarivo 1kg" << true;
    QTest::newRow("another article") << "Mouse Nordica fara fir" << true;
    QTest::newRow("a name the nomenclature lacks") << "Articol necunoscut" << false;
}

// A name typed on a line brings what the nomenclature keeps for the article,
// as the article's code or the picker do; a name it lacks is refused naming
// the column, and its cell is opened again on it.
void TstFrmAVZ_F::articleTypedByItsName()
{
    QFETCH(QString, articol);
    QFETCH(bool, known);
    m_fx.exec(QStringLiteral("insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, emitent) "
                             "values ('2024-05-06', 'AVZ_F', 'N-1', 'DELTA CONSTRUCT SRL', 'Lei', 1, 'YRK')"));
    open(QStringLiteral("N-1"), QDate(2024, 5, 6));
    m_ed->activateWindow();
    // The cell's editor is found below through the application's focus widget, and there is none
    // to find until the window is active.
    QVERIFY(QTest::qWaitForWindowActive(m_ed));
    db::Dataset& p = *m_ed->dsDocPoz;
    p.append();
    // typed in the new line's "Articol" cell, then another cell clicked
    QTreeView* v = m_ed->gridPoz->view();
    v->setFocus();
    // The row is the one append() has just made current. The column is looked up by its field, so
    // the test does not depend on the order of the grid's columns.
    const QModelIndex cell = v->model()->index(v->currentIndex().row(), m_ed->gridPoz->columnOfField("articol"));
    v->setCurrentIndex(cell);
    v->edit(cell);
    QWidget* editor = QApplication::focusWidget();
    // Makes sure the keys will go to the editor opened inside the grid. Were the focus elsewhere,
    // the typing would miss the cell and the checks below would judge something else.
    QVERIFY(editor && v->isAncestorOf(editor));
    QTest::keyClicks(editor, articol);
    m_fx.dialogs().clear();
    // Leaving the cell is what hands the typed name over to the line. Setting the field directly
    // would pass by the cell's editor, which is the part under test.
    v->setCurrentIndex(v->model()->index(cell.row(), m_ed->gridPoz->columnOfField("cant")));
    if (!known) {
        QTRY_COMPARE(m_fx.dialogs().lastMessage(),
                     QStringLiteral("Articol: articolul '%1' nu exista in nomenclator").arg(articol));
        QVERIFY(p.value("articol").isNull());
        // The cell may be opened again only once the event loop has run, hence the waiting check.
        // The message above is polled for the same reason.
        QTRY_VERIFY(v->indexWidget(cell));
        QCOMPARE(v->currentIndex(), cell);
        // Gives up the appended line, after which the note must have no lines at all: the refused
        // name has left nothing in the table.
        p.cancel();
        QCOMPARE(rows("select articol from doc_poz where nr_doc = 'N-1'"), QStringList());
        return;
    }
    QCOMPARE(p.value("articol").toString(), articol);
    p.setValue("cant", 2);
    p.post();
    const QStringList expected =
        // the article's rate is today's; the note's line takes its group's of the note's day
        rows(QStringLiteral("select articol, um, conts_cump, conta_cump, "
                            "o_cota_tva_preluata(proc_tva, current_date, date '2024-05-06', gr_tva) from articol "
                            "where articol = '%1'")
                 .arg(articol));
    QCOMPARE(expected.size(), 1);
    // The columns pair by position: the article's conts_cump and conta_cump become the line's
    // conts and conta, and the rate is the one worked out for the note's day.
    QCOMPARE(rows("select articol, um, conts, conta, proc_tva from doc_poz where nr_doc = 'N-1'"), expected);
    // Guards the comparison above: if the article lacked a unit or an account, both sides could
    // agree on nulls and the test would pass without showing that anything was brought over.
    QVERIFY(!expected.first().contains(QStringLiteral("<null>")));
}

// ------------------------------------------------------------------ receipt

void TstFrmAVZ_F::receiptFromANote_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QDate>("lockDate");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("receipts");
    // The first two rows pin the edge of the lock. The note is of 6 May: with the lock on 6 May it
    // is accepted, with the lock on 7 May it is refused, so only a note strictly before the lock
    // date is turned away.
    QTest::newRow("note on the lock date")
        << "AVZ_F/Emitere NIR" << QDate(2024, 5, 6) << QStringList{"S-a generat si operat NIR-ul N-77"} << 1;
    QTest::newRow("note before the lock date")
        << "AVZ_F/Emitere NIR" << QDate(2024, 5, 7)
        << QStringList{"Operatiune refuzata! Data Document anterioara datelor de blocare (contabila/stocuri)!"} << 0;
    // The older editor's refusal has no final "!".
    QTest::newRow("older editor, before the lock date")
        << "FactNesosite/Emitere NIR" << QDate(2024, 5, 7)
        << QStringList{"Operatiune refuzata! Data Document anterioara datelor de blocare (contabila/stocuri)"} << 0;
}

// Runs the action that makes a goods receipt from a note, under the lock date of the row. Refused
// rows end after the count of receipts; the accepted one goes on to the receipt's date and its
// stock.
void TstFrmAVZ_F::receiptFromANote()
{
    QFETCH(QString, id);
    QFETCH(QDate, lockDate);
    QFETCH(QStringList, messages);
    QFETCH(int, receipts);
    m_fx.exec(QStringLiteral(R"(
insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, emitent, operator, magazie_sursa, eu_punct_lucru)
values ('2024-05-06', 'AVZ_F', 'R-4', 'DELTA CONSTRUCT SRL', 'Lei', 1, 'YRK', 'YRK', 'T1', 'Sediu Bucuresti');
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva, conts, conta, magazie) values
 ('2024-05-06', 'AVZ_F', 'R-4', 1, 'Cafea boabe Zarivo 1kg', 'KG', 3, 50, 9, '371', '371.01', 'T1');
)"));
    // the date in force when the action runs, whatever the program read before
    m_fx.exec(QStringLiteral("update aplicatie set data_co = date '%1' where aplicatie = 'Contabilitate'")
                  .arg(lockDate.toString(Qt::ISODate)));
    core::gDataCoContabilitate = QDate();
    core::gDataBlocareStoc = QDate();
    open(QStringLiteral("R-4"), QDate(2024, 5, 6));
    // The dialog, when shown, takes the number and a date of another month:
    // a note's receipt has no month test.
    QTimer::singleShot(0, [] {
        // The timer is armed before runEntry() because that call does not return while the dialog
        // is open; the callback fires inside the dialog's own event loop. existing() only looks
        // the form up, so a dialog never opened gives null here.
        auto* f =
            qobject_cast<invoices::TfrmEmitNIR*>(ui::FormRegistry::instance().existing(QStringLiteral("TfrmEmitNIR")));
        // On the refused rows no dialog is up when the timer fires, and the callback must then do
        // nothing. It captures no local of the test, so it may fire late without harm.
        if (!f || !f->isVisible())
            return;
        f->nr_nir->setText(QStringLiteral("N-77"));
        f->data_doc->setDate(QDate(2024, 6, 3));
        f->setModalResult(ui::ModalResult::Ok);
    });
    m_ed->runEntry(id);
    QCOMPARE(m_fx.dialogs().messages(), messages);
    // doc_creare ties a made document to its source, so the receipt is counted by the note it came
    // from and not by the number typed in the dialog.
    QCOMPARE(m_fx.value("select count(*) from doc_creare where tip_doc = 'NIR' and nr_doc_sursa = 'R-4'").toInt(),
             receipts);
    if (!receipts)
        return;
    // The receipt carries the dialog's date, 3 June, and not the note's 6 May.
    QCOMPARE(rows("select data_doc from doc where tip_doc = 'NIR' and nr_doc = 'N-77'"), QStringList{"2024-06-03"});
    // The receipt is in stock: its lot, its movement and its mark.
    QCOMPARE(rows("select magazie || ' ' || cant_intrata || ' ' || cant_sold || ' ' || pret_lei from stoc "
                  "where tip_doc_intrare = 'NIR' and nr_doc_intrare = 'N-77'"),
             QStringList{"T1 3.0000 3.0000 50.0000"});
    QCOMPARE(m_fx.value("select count(*) from stoc_miscare where tip_doc = 'NIR' and nr_doc = 'N-77'").toInt(), 1);
    QCOMPARE(m_fx.value("select data_stoc is not null from doc where tip_doc = 'NIR' and nr_doc = 'N-77'"),
             QStringLiteral("t"));
}

// ------------------------------------------------------------------ deletion

void TstFrmAVZ_F::deletionRefusedWithAReceipt()
{
    open(QStringLiteral("AV-301"), QDate(2024, 4, 2));
    m_ed->runEntry(QStringLiteral("AVZ_F/Stergere Document"));
    // The list holds the refusal alone: a note with a receipt is turned away before the question
    // about deleting is asked, which is why no answer is prepared.
    QCOMPARE(m_fx.dialogs().messages(),
             QStringList{"Stergere avizului nu este posibila! Exista NIR asociat acestui aviz."});
    QCOMPARE(m_fx.value("select count(*) from doc where nr_doc = 'AV-301'"), QStringLiteral("1"));
}

namespace {

// AV-302's second line, with an account of its own, also taken into DF-301.
const char* const kSecondLineInvoiced = R"(
update doc_poz set conts = '371', conta = '371.02' where tip_doc = 'AVZ_F' and nr_doc = 'AV-302' and scv = 2;
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva, conts, conta,
                     data_doc_initial, tip_doc_initial, nr_doc_initial, scv_initial)
values ('2024-04-15', 'FactFI', 'DF-301', 5, 'Cafea boabe Zarivo 1kg', 'KG', 4, 56, 9, '408', '408',
        '2024-04-10', 'AVZ_F', 'AV-302', 2);
)";

// In SQL a null on either side of || makes the whole text null. The link to the note line is
// therefore wrapped in coalesce, so that a line whose link was cleared still shows, ending in
// <null>.
const char* const kInvoiceLines = R"(
select scv || '|' || conts || '|' || conta || '|' || coalesce(nr_doc_initial || '/' || scv_initial, '<null>')
  from doc_poz where tip_doc = 'FactFI' and nr_doc = 'DF-301' order by scv
)";

} // namespace

void TstFrmAVZ_F::deletionGivesEachLineItsOwnAccounts()
{
    m_fx.exec(QString::fromUtf8(kSecondLineInvoiced));
    open(QStringLiteral("AV-302"), QDate(2024, 4, 10));
    // The current line is the first; the second invoice line still takes
    // the account of the note line it came from.
    m_ed->dsDocPoz->first();
    m_fx.dialogs().answerQuestion(true);
    m_ed->runEntry(QStringLiteral("AVZ_F/Stergere Document"));
    QCOMPARE(m_fx.dialogs().messages(),
             QStringList{"Aceasta functie este ireversibila! Sunteti sigur ca doriti stergerea avizului?"});
    QCOMPARE(rows(QString::fromUtf8(kInvoiceLines)),
             (QStringList{"1|408|408|AV-301/1", "2|408|408|AV-301/1", "3|408|408|AV-301/2", "4|371|371.01|<null>",
                          "5|371|371.02|<null>"}));
    QCOMPARE(m_fx.value("select count(*) from doc where nr_doc = 'AV-302'"), QStringLiteral("0"));
    // Only the deleted note's tie to the invoice goes; DF-301 was also made from AV-301 and keeps
    // that one.
    QCOMPARE(rows("select nr_doc_sursa from doc_creare where nr_doc = 'DF-301' order by 1"), QStringList{"AV-301"});
    QVERIFY(m_ed->dsDoc->isEmpty());
}

// The trigger lets every earlier step run and fails on the note's own row, so the accounts, the
// links, the ties in doc_creare and the note's lines must all be back as they were. A deletion
// done in separate steps would leave some of them changed.
void TstFrmAVZ_F::deletionIsOneStepUnderAFailure()
{
    m_fx.exec(QString::fromUtf8(kSecondLineInvoiced));
    // The database refuses the removal of the note itself, the last step.
    m_fx.exec(QStringLiteral(R"(
create function t_refuz() returns trigger language plpgsql as $$
begin raise exception 'avizul este blocat'; end $$;
create trigger t_refuz before delete on doc for each row when (old.nr_doc = 'AV-302') execute function t_refuz();
)"));
    const QStringList before = rows(QString::fromUtf8(kInvoiceLines));
    open(QStringLiteral("AV-302"), QDate(2024, 4, 10));
    m_fx.dialogs().answerQuestion(true);
    m_ed->runEntry(QStringLiteral("AVZ_F/Stergere Document"));
    // The question comes first in the list and the error after it, so the last call is the one to
    // look at. Its text joins the editor's own words with the database's reason.
    QCOMPARE(m_fx.dialogs().calls().last().kind, QStringLiteral("error"));
    QVERIFY(m_fx.dialogs().calls().last().text.startsWith(QStringLiteral("Avizul nu a fost sters: ")));
    QVERIFY(m_fx.dialogs().calls().last().text.contains(QStringLiteral("avizul este blocat")));
    QCOMPARE(rows(QString::fromUtf8(kInvoiceLines)), before);
    QCOMPARE(rows("select nr_doc_sursa from doc_creare where nr_doc = 'DF-301' order by 1"),
             (QStringList{"AV-301", "AV-302"}));
    QCOMPARE(m_fx.value("select count(*) from doc_poz where nr_doc = 'AV-302'"), QStringLiteral("2"));
}

// ------------------------------------------------------------------ print

void TstFrmAVZ_F::deletingANewNote_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<QString>("left"); // notes | lines of the new note after the delete
    QTest::newRow("notes editor")
        << "TfrmAVZ_F"
        << "Stergere Document"
        << QStringList{"Aceasta functie este ireversibila! Sunteti sigur ca doriti stergerea avizului?"} << "0|0";
    // the older editor gives up the links of the note's line, and says the
    // note may now be deleted
    QTest::newRow("older notes editor")
        << "TfrmFurnizorFactNesosite"
        << " Stergere Document"
        << QStringList{"Aceasta functie este ireversibila! Sunteti sigur ca doriti stergerea facturii?",
                       "Acum puteti sterge Documentul"}
        << "1|1";
}

// A note made by the header's "+" and saved by its tick, with a line typed,
// deleted by the editor's own button: the program goes on, and what the
// editor shows is what the database holds.
void TstFrmAVZ_F::deletingANewNote()
{
    QFETCH(QString, editor);
    QFETCH(QString, button);
    QFETCH(QStringList, said);
    QFETCH(QString, left);
    core::gNrZilePrezentareDoc = 60;
    // The two editors are different classes, so the test works through their common base, which
    // has the navigator, the datasets and the action buttons used here.
    auto* ed = dynamic_cast<docbase::DocumentEditorForm*>(ui::FormRegistry::instance().get(editor));
    QVERIFY(ed);
    ed->show();
    ed->navAntet->button(ui::RecordNavigator::Insert)->click();
    db::Dataset& d = *ed->dsDoc;
    QCOMPARE(d.state(), db::Dataset::Insert);
    // A date already given by the insert is kept and only a missing one is filled; the day is then
    // read back, because the VAT rate below is asked for that day.
    if (d.field("data_doc").isNull())
        d.setValue("data_doc", ui::clock().today());
    const QDate day = d.value("data_doc").toDate();
    d.setValue("nr_doc", QStringLiteral("AV-NOU"));
    d.setValue("partener", QStringLiteral("ALFA DISTRIBUTIE SRL"));
    m_fx.dialogs().clear();
    ed->navAntet->button(ui::RecordNavigator::Post)->click();
    QCOMPARE(m_fx.dialogs().messages(), QStringList());
    db::Dataset& p = *ed->dsDocPoz;
    // The rate comes from the database for the note's day, so the test does not break when the
    // standard rate changes.
    const double rate = m_fx.value("select o_cota_tva_standard('" + day.toString(Qt::ISODate) + "')").toDouble();
    p.append();
    p.setValue("articol", QStringLiteral("Mouse Nordica fara fir"));
    p.setValue("cant", 2);
    p.setValue("pret", 10);
    p.setValue("proc_tva", rate);
    p.post();
    QCOMPARE(m_fx.dialogs().messages(), QStringList());
    const QString counts = QStringLiteral("select (select count(*) from doc where tip_doc = 'AVZ_F' and nr_doc = "
                                          "'AV-NOU'), (select count(*) from doc_poz where tip_doc = 'AVZ_F' and "
                                          "nr_doc = 'AV-NOU')");
    // Shows that the note and its line were really stored. Without it, the "0|0" expected after
    // the delete would also be met by a note that was never saved.
    QCOMPARE(rows(counts), QStringList{"1|1"});

    QPushButton* sterge = ed->actionButton(button);
    QVERIFY(sterge);
    m_fx.dialogs().answerQuestion(true);
    sterge->click();
    QCOMPARE(m_fx.dialogs().messages(), said);
    QCOMPARE(rows(counts), QStringList{left});
    // Compares the screen with the row's expected counts. For "0|0" the editor may be empty or
    // stand on another note, as long as it no longer shows AV-NOU; for "1|1" it must still show
    // the note with its one line.
    const auto shownAsStored = [&] {
        if (left.startsWith(u'0')) {
            QVERIFY(d.isEmpty() || d.value("nr_doc").toString() != QLatin1String("AV-NOU"));
            QVERIFY(p.isEmpty() || p.value("nr_doc").toString() != QLatin1String("AV-NOU"));
        } else {
            QCOMPARE(d.value("nr_doc").toString(), QStringLiteral("AV-NOU"));
            QCOMPARE(p.recordCount(), 1);
        }
    };
    // Checked twice, right after the delete and again after a refresh: the first catches an editor
    // still showing what is gone, the second one whose re-reading complains or brings up something
    // else.
    shownAsStored();
    m_fx.dialogs().clear();
    ed->navAntet->button(ui::RecordNavigator::Refresh)->click();
    QCOMPARE(m_fx.dialogs().messages(), QStringList());
    shownAsStored();
    ed->close();
}

void TstFrmAVZ_F::printOfANote()
{
    // the program's own report project, found as the program finds it
    const QString previousDir = QDir::currentPath();
    QDir::setCurrent(QStringLiteral(YRK_SOURCE_DIR));
    // A failed check returns from the test at once; the guard restores the working directory then
    // too, so the tests that follow are not run from the wrong place.
    const auto back = qScopeGuard([&] { QDir::setCurrent(previousDir); });
    report::InstallRecordingReportRunner recorder;
    // The checks at the end read the printed text, so the report has to be rendered and not only
    // recorded as a request.
    recorder->setRendering(true);
    open(QStringLiteral("AV-301"), QDate(2024, 4, 2));
    m_ed->runEntry(QStringLiteral("PRINT AVZ_F"));
    QCOMPARE(m_fx.dialogs().messages(), QStringList());
    QCOMPARE(recorder->count(), 1);
    const report::ReportRequest& r = recorder->lastRequest();
    QCOMPARE(r.layout, QStringLiteral("AvizFurnizori"));
    QCOMPARE(r.connection(QStringLiteral("dsview_print_doc"))->rowCount(), 2);
    const QString text = recorder->runs().last().text;
    QVERIFY2(text.contains(QLatin1String("Aviz nr.: AV-301   Data: 02.04.2024")), qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("Mouse Nordica fara fir")), qPrintable(text));
}

// A quantity still typed in its cell is the line's before the print looks:
// the print of either note editor asks for it to be saved, and prints nothing
// that the screen does not show.
void TstFrmAVZ_F::printWithAnOpenCell_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("button");
    QTest::newRow("notes editor") << "TfrmAVZ_F"
                                  << " PRINT AVZ_F ";
    QTest::newRow("older notes editor") << "TfrmFurnizorFactNesosite"
                                        << "Print Aviz";
}

// Clicks print twice: once with a quantity still open in its cell, which must print nothing and
// ask for a save, and once after the post, which must print.
void TstFrmAVZ_F::printWithAnOpenCell()
{
    QFETCH(QString, editor);
    QFETCH(QString, button);
    const QString previousDir = QDir::currentPath();
    QDir::setCurrent(QStringLiteral(YRK_SOURCE_DIR));
    const auto back = qScopeGuard([&] { QDir::setCurrent(previousDir); });
    report::InstallRecordingReportRunner recorder;
    core::gNrZilePrezentareDoc = 60;
    auto* ed = dynamic_cast<docbase::DocumentEditorForm*>(ui::FormRegistry::instance().get(editor));
    QVERIFY(ed);
    ed->setDocumentKey(QDate(2024, 4, 2), QStringLiteral("AVZ_F"), QStringLiteral("AV-301"));
    ed->show();
    QApplication::setActiveWindow(ed);
    // The editor may come up on another note than the key set above; the cursor is then moved to
    // AV-301, since the cell and the quantities below are that note's.
    if (ed->dsDoc->value("nr_doc").toString() != QLatin1String("AV-301"))
        QVERIFY(ed->dsDoc->locate(QStringLiteral("nr_doc"), QStringLiteral("AV-301")));
    QTRY_COMPARE(ed->dsDocPoz->recordCount(), 2);
    // 30 typed over the 10 of the first line, the cell still open
    QTreeView* v = ed->gridPoz->view();
    const QModelIndex cell = ed->gridPoz->model()->indexOfPosition(0, ed->gridPoz->columnOfField("cant"));
    QVERIFY(cell.isValid());
    v->setCurrentIndex(cell);
    v->edit(cell);
    auto* box = qobject_cast<QLineEdit*>(v->indexWidget(cell));
    QVERIFY(box);
    // Without the selection the keys would be added to the 10 already in the box instead of
    // replacing it.
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("30"));
    QPushButton* print = ed->actionButton(button);
    QVERIFY(print);
    m_fx.dialogs().clear();
    print->click();
    QCOMPARE(recorder->count(), 0);
    QCOMPARE(m_fx.dialogs().messages().size(), 1);
    QVERIFY2(m_fx.dialogs().messages().constFirst().contains(QLatin1String("Commit sau RollBack")),
             qPrintable(m_fx.dialogs().messages().constFirst()));
    // the typing is the line's now, not yet the database's
    QVERIFY(ed->dsDocPoz->isEditing());
    QCOMPARE(ed->dsDocPoz->value("cant").toDouble(), 30.0);
    QCOMPARE(m_fx.value("select cant from doc_poz where nr_doc = 'AV-301' and scv = 1"), QStringLiteral("10"));
    // saved, it prints what was saved
    ed->dsDocPoz->post();
    m_fx.dialogs().clear();
    print->click();
    QCOMPARE(m_fx.dialogs().messages(), QStringList());
    // The recorder counts from the start of the test, so 1 means the refused click printed nothing
    // and the second one printed once.
    QCOMPARE(recorder->count(), 1);
    QCOMPARE(m_fx.value("select cant from doc_poz where nr_doc = 'AV-301' and scv = 1"), QStringLiteral("30"));
}

// A note keeps its lines' value at cents, whatever writes its lines: 30 kg at
// 55 with 9% and 8 pieces at 6.25 with 19%: 1,650 + 50 and 148.50 + 9.50.
void TstFrmAVZ_F::savedNoteStoresItsValue()
{
    open(QStringLiteral("AV-301"), QDate(2024, 4, 2));
    m_ed->dsDocPoz->first();
    m_ed->dsDocPoz->edit();
    m_ed->dsDocPoz->setValue("cant", 30);
    m_ed->dsDocPoz->post();
    // Goods 1650 + 50 = 1700, VAT 148.50 + 9.50 = 158, together 1858. The test changes a line and
    // never the header, so saving the line has to be enough to bring the note's stored value up to
    // date.
    QCOMPARE(m_fx.rows("select val_mon_marfa, val_mon_tva, val_mon from doc where nr_doc = 'AV-301'"),
             QStringList{"1700|158|1858"});
}

// ------------------------------------------------------------------ refusals

void TstFrmAVZ_F::refusals_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("nr");
    QTest::addColumn<QDate>("data");
    QTest::addColumn<QString>("message");
    QTest::newRow("generation made before")
        << "Generare Aviz din Comanda"
        << "AV-201" << QDate(2024, 3, 5) << "Lansati meniul de Anulare Generare si apoi reluati Generarea! ";
    QTest::newRow("generation into lines") << "Generare Aviz din Comanda"
                                           << "AV-202" << QDate(2024, 3, 7) << "Factura are deja pozitii!";
    QTest::newRow("excel import into lines")
        << "Import Pozitii Aviz(excel)"
        << "AV-202" << QDate(2024, 3, 7) << "Pentru import, documentul nu trebuie sa aiba deja pozitii!";
    QTest::newRow("receipt print without a receipt")
        << "AVZ_F/PRINT NIR"
        << "AV-302" << QDate(2024, 4, 10) << "Nu exista NIR asociat acestui aviz!";
}

// Each row runs an action on a note that does not allow it and expects one message and unchanged
// lines. The count and the summed quantity are compared as one text, so a line added, removed or
// given another quantity shows up.
void TstFrmAVZ_F::refusals()
{
    QFETCH(QString, id);
    QFETCH(QString, nr);
    QFETCH(QDate, data);
    QFETCH(QString, message);
    open(nr, data);
    const QString before = m_fx.value("select count(*) || '|' || sum(cant) from doc_poz where nr_doc = '" + nr + "'");
    // A misspelt action id fails here, on its own, and is not mistaken for an action that forgot
    // its message.
    QVERIFY(m_ed->hasAction(id));
    m_ed->runEntry(id);
    QCOMPARE(m_fx.dialogs().messages(), QStringList{message});
    QCOMPARE(m_fx.value("select count(*) || '|' || sum(cant) from doc_poz where nr_doc = '" + nr + "'"), before);
}

void TstFrmAVZ_F::copyWithoutANumber()
{
    open(QStringLiteral("AV-302"), QDate(2024, 4, 10));
    // Set before runEntry() for the same reason as in receiptFromANote(): the copy dialog holds
    // that call, so its number has to be emptied and Ok pressed from within its event loop.
    QTimer::singleShot(0, [] {
        auto* c = qobject_cast<documents::TfrmCopiereAVZ_F*>(
            ui::FormRegistry::instance().existing(QStringLiteral("TfrmCopiereAVZ_F")));
        QVERIFY(c && c->isVisible());
        c->cxTextEdit1->clear();
        c->btnOk->click();
    });
    m_ed->runEntry(QStringLiteral("Copiere Aviz"));
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"Numarul avizului este necompletat!"});
    // After the refused copy the editor still stands on the note it was opened on.
    QCOMPARE(m_ed->dsDoc->value("nr_doc").toString(), QStringLiteral("AV-302"));
}

// The test class is declared in this .cpp with Q_OBJECT, so the moc file has to be included below,
// after the class; without it the class's meta-object would be missing at link time.
YRK_TEST_MAIN(TstFrmAVZ_F)
#include "tst_frmavz_f.moc"
