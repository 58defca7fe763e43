// Posting an invoice: the default accounts, the accounting note, the free
// posting lines and their checks, and the lock dates window.
#include "core/dmyrk.h"
#include "core/globals.h"
#include "docbase/documentaction.h"
#include "payments/frmdoccontare.h"
#include "payments/frmfurnizoriblocari.h"
#include "payments/frmfurnizoricontare.h"
#include "paymentsfixture.h"
#include "platform/db/error.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/navigator.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/form.h"
#include "support/invariants.h"
#include "support/screenshot.h"
#include "support/testmain.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>

using namespace yrk;
using namespace yrk::test;

// Exercises the windows that post an invoice to accounts, on the invoice T1 that startWith()
// prepares. A test sets the database up with SQL, opens its window by the document action or the
// form registry, changes values through pickers, boxes or the dataset, and reads the tables back.
// The recurring rule is that a picker or a typed value puts the row in edit and the database
// changes only on post, so several tests query before and after it. Registry windows are shared
// objects, which is why tests fetch them by class name after the action has opened them.
class TstPostings : public QObject {
    Q_OBJECT
private slots:
    // Runs after a failed test too, since a failing check returns early from the test body. There
    // is no matching init(): each test calls startWith() itself, because one of them needs another
    // invoice date.
    void cleanup() { m_f.stopAll(); }

    void defaultPostingTakesRuleThenPartner();
    void noteOfInvoiceOnMonthEnd();
    void postingLineChecks_data();
    void postingLineChecks();
    void newLineNumberFollowsTheCount();
    void lockDatesAfterTheDatesChange();
    void pickersFillTheHeaderUnsaved_data();
    void pickersFillTheHeaderUnsaved();
    void pickersPerWindow();
    void externalGuaranteeTypedIntoTheEditorsRecord();
    void typingAHeaderValueRaisesNothingUntilSaved();
    void freePostingWindows_data();
    void freePostingWindows();

private:
    PaymentsFixture m_f;
};

// The set-up makes each source visible in the result. The invoice starts with 'x' in both VAT
// accounts, so clearing them shows, and with no journal, so filling it shows. The partner's
// account is written with an upsert, which gives 401.ALFA whether or not the pair of partner and
// currency already had a row. coalesce prints a cleared account as '-'.
void TstPostings::defaultPostingTakesRuleThenPartner()
{
    m_f.startWith();
    m_f.exec("update doc set conts_doc_tva = 'x', conta_doc_tva = 'x', jurnal = null where nr_doc = 'T1';"
             "update regula_contare set conts_doc_tva = null, conta_doc_tva = null where tip_doc = 'FactFI' and moneda "
             "= 'Lei';"
             "insert into part_mon_conta (partener, moneda, conts_furn, conta_furn) "
             "values ('ALFA DISTRIBUTIE SRL', 'Lei', '401', '401.ALFA') on conflict (partener, moneda) "
             "do update set conts_furn = '401', conta_furn = '401.ALFA';"
             "insert into conta (conts, conta, moneda, den_conta) values ('401', '401.ALFA', 'Lei', 'Alfa') "
             "on conflict do nothing");
    docbase::runAction("Contare", m_f.ctx());
    auto* w = ui::FormRegistry::instance().get<payments::TfrmFurnizoriContare>("TfrmFurnizoriContare");
    QVERIFY(w->isVisible());
    w->btnContareImplicita->click();
    // The partner's account wins the document pair; the rule's empty VAT
    // account clears the invoice's; the journal is the type's.
    QCOMPARE(m_f.rows("select conts_doc, conta_doc, coalesce(conts_doc_tva, '-'), coalesce(conta_doc_tva, '-'), "
                      "conts_gar, jurnal from doc where nr_doc = 'T1'"),
             QStringList{"401|401.ALFA|-|-|401|JC"});
}

// header lists the seven columns in the order of the query in the test. Listing them all, and not
// just the picked one, exposes a picker that writes into a column it should leave alone; JC is the
// journal set beforehand, so it stays in each row except the journal's own.
void TstPostings::pickersFillTheHeaderUnsaved_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("chooser");
    QTest::addColumn<QVariantMap>("row");
    QTest::addColumn<QString>("header");
    // One picker fills two columns: choosing the analytic account 4426.01 brings its synthetic
    // account 4426 along.
    QTest::newRow("VAT account pair") << "conta_doc_tva"
                                      << "TfrmConta" << QVariantMap{{"conts", "4426"}, {"conta", "4426.01"}}
                                      << "4426|4426.01|JC|<null>|<null>|<null>|<null>";
    QTest::newRow("journal") << "jurnal"
                             << "TfrmJurnal" << QVariantMap{{"jurnal", "JX"}}
                             << "<null>|<null>|JX|<null>|<null>|<null>|<null>";
    QTest::newRow("reference currency") << "moneda_ref"
                                        << "TfrmMoneda" << QVariantMap{{"moneda", "EUR"}}
                                        << "<null>|<null>|JC|EUR|<null>|<null>|<null>";
    QTest::newRow("purchase journal type") << "tip_jurnal_c"
                                           << "TfrmTip_Jurnal_C" << QVariantMap{{"tip_jurnal_c", "Cumparari"}}
                                           << "<null>|<null>|JC|<null>|Cumparari|<null>|<null>";
    QTest::newRow("journal column") << "col_jurnal_v"
                                    << "TfrmCol_jurnal_c" << QVariantMap{{"col_jurnal_v", 7}}
                                    << "<null>|<null>|JC|<null>|<null>|7|<null>";
    QTest::newRow("VAT treatment") << "tip_tratare_tva"
                                   << "TfrmTip_tratare_tva" << QVariantMap{{"tip_tratare_tva", "TI"}}
                                   << "<null>|<null>|JC|<null>|<null>|<null>|TI";
}

// A picker copies its columns into the window's row in edit and saves
// nothing: the row is saved by "Salvare" only.
void TstPostings::pickersFillTheHeaderUnsaved()
{
    QFETCH(QString, field);
    QFETCH(QString, chooser);
    QFETCH(QVariantMap, row);
    QFETCH(QString, header);
    m_f.startWith();
    m_f.exec("update doc set conts_doc_tva = null, conta_doc_tva = null, jurnal = 'JC' where nr_doc = 'T1'");
    ScriptedChooser::install(chooser);
    ScriptedChooser::answer(chooser, row);
    docbase::runAction("Contare", m_f.ctx());
    auto* w = ui::FormRegistry::instance().get<payments::TfrmFurnizoriContare>("TfrmFurnizoriContare");
    w->alege(field);
    const QString sel = "select conts_doc_tva, conta_doc_tva, jurnal, moneda_ref, tip_jurnal_c, col_jurnal_v, "
                        "tip_tratare_tva from doc where nr_doc = 'T1'";
    // The chooser has answered by now, but the stored row must still be as prepared; the choice
    // lives only in the dataset until Post below.
    QCOMPARE(m_f.rows(sel), QStringList{"<null>|<null>|JC|<null>|<null>|<null>|<null>"});
    QVERIFY(w->dsDoc->isEditing());
    w->navDoc->button(ui::RecordNavigator::Post)->click();
    QCOMPARE(m_f.rows(sel), QStringList{header});
    QCOMPARE(ScriptedChooser::shown().size(), 1);
    w->close();
}

// Which pickers each window of the family offers: the reference currency by a
// click in the reference window and by "..." in the older one; the VAT
// treatment typed nowhere in the older window; the external window only the
// accounts and the journal.
void TstPostings::pickersPerWindow()
{
    m_f.startWith();
    // The three windows are fetched through their common base class, so one set of checks can be
    // applied to them.
    auto get = [](const char* c) {
        return ui::FormRegistry::instance().get<payments::FurnizoriContareForm>(QString::fromLatin1(c));
    };
    auto* ref = get("TfrmFurnizoriContare");
    auto* older = get("TfrmFurnizori_Contare");
    auto* ext = get("TfrmFurnizoriExt_Contare");
    // A missing picker or box is reported as null, and that is how the absence of a control is
    // tested here and for the external window.
    QVERIFY(!ref->pickerButton("moneda_ref"));
    QVERIFY(older->pickerButton("moneda_ref"));
    QVERIFY(!ext->pickerButton("moneda_ref") && !ext->edit("moneda_ref"));
    for (auto* w : {ref, older, ext})
        for (const char* f : {"conta_doc", "conta_doc_tva", "conta_gar", "conta_gar_tva", "jurnal"})
            QVERIFY2(w->pickerButton(f), f);
    QVERIFY(older->edit("tip_tratare_tva")->isReadOnly());
    QVERIFY(!ref->edit("tip_tratare_tva")->isReadOnly());
    QVERIFY(!older->edit("data_doc_ue_baza")->isReadOnly());
    QVERIFY(ref->edit("data_doc_ue_baza")->isReadOnly());

    // A click into the reference currency of the reference window opens its picker.
    ScriptedChooser::install("TfrmMoneda");
    ScriptedChooser::answer("TfrmMoneda", QVariantMap{{"moneda", "USD"}});
    // The action comes after the answer is scripted and before the click, so that the window has
    // the invoice's row to write USD into.
    docbase::runAction("Contare", m_f.ctx());
    QTest::mouseClick(ref->edit("moneda_ref"), Qt::LeftButton);
    QCOMPARE(ref->dsDoc->value("moneda_ref").toString(), QString("USD"));
    QCOMPARE(ref->edit("moneda_ref")->text(), QString("USD"));
    // Drops the unsaved USD, so the window is not closed with its row in edit.
    ref->dsDoc->cancel();
    ref->close();
}

// The external editor's guarantee window writes into the editor's record and
// saves nothing itself.
void TstPostings::externalGuaranteeTypedIntoTheEditorsRecord()
{
    m_f.startWith();
    // Names the table and the key columns that post() at the end of this test writes to. Until
    // then the record is only edited in memory.
    m_f.ctx().header->setUpdateTable("doc", {"data_doc", "tip_doc", "nr_doc"});
    auto* w = ui::FormRegistry::instance().get<payments::TfrmFurnizoriExt_Garantii>("TfrmFurnizoriExt_Garantii");
    // The window works on the editor's own dataset and not on a copy, so the value typed below
    // must turn up in m_f.ctx().header.
    w->follow(m_f.ctx().header);
    w->show();
    QCOMPARE(w->findChild<QGroupBox*>()->title(), QString(" Garantii "));
    auto* box = qobject_cast<ui::DbEdit*>(w->edit("val_mon_gar"));
    QVERIFY(box);
    box->setText("119");
    // setText() does not count as typing in Qt and emits no editingFinished, so the value is
    // handed to the dataset explicitly.
    QVERIFY(box->commit());
    QVERIFY(m_f.ctx().header->isEditing());
    QCOMPARE(m_f.ctx().header->value("val_mon_gar").toDouble(), 119.0);
    QCOMPARE(m_f.value("select coalesce(val_mon_gar, 0) from doc where nr_doc = 'T1'"), QString("0"));
    m_f.ctx().header->post();
    QCOMPARE(m_f.value("select val_mon_gar from doc where nr_doc = 'T1'"), QString("119"));
    w->close();
}

void TstPostings::noteOfInvoiceOnMonthEnd()
{
    test::skipInvariants("posting lines are written with their Lei value alone, to read how the note lists them");
    InvoiceSpec s;
    s.data = QDate(2024, 2, 29);
    m_f.startWith(s);
    m_f.exec("update doc set conts_doc_tva = '4426', conta_doc_tva = '4426' where nr_doc = 'T1';"
             "insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, cant, pret, proc_tva, conts, conta) "
             "values ('2024-02-29', 'FactFI', 'T1', 1, 'Marfa', 10, 100, 19, '371', '371.01');"
             "insert into doc_contare (data_doc, tip_doc, nr_doc, scv, conts_db, conta_db, conts_cr, conta_cr, "
             "valoare_lei, explicatie) values ('2024-02-29', 'FactFI', 'T1', 1, '301', '301', '401', '401', 5.555, "
             "'Liber');");
    docbase::runAction("Contare", m_f.ctx());
    auto* w = ui::FormRegistry::instance().get<payments::TfrmFurnizoriContare>("TfrmFurnizoriContare");
    // The period ends the day before the month's last day; the invoice of
    // that last day still has its note.
    QCOMPARE(m_f.rows("select data_incep, data_sf from data_list"), QStringList{"2024-02-01|2024-02-28"});
    QStringList nota;
    for (int r = 0; r < w->dsNotaC->recordCount(); ++r) {
        // Record numbers start at 1 while the loop counts from 0; value() reads the current
        // record, so each one has to be made current first.
        w->dsNotaC->setRecNo(r + 1);
        nota << QStringList{w->dsNotaC->value("conts_db").toString(), w->dsNotaC->value("conta_db").toString(),
                            w->dsNotaC->value("conts_cr").toString(), w->dsNotaC->value("valoare_lei").toString(),
                            w->dsNotaC->value("explicatie").toString()}
                    .join('|');
    }
    // The order of the note's lines is not under test, so the texts are sorted before they are
    // compared.
    nota.sort();
    QCOMPARE(nota, (QStringList{"301|301|401|5.56|Liber", "371|371.01|401|1000|Marfa", "4426|4426|401|190|TVA"}));
}

// With Lei on both sides the three values must agree, and an empty Lei value is answered with the
// balance message, not the one about mandatory fields. With a foreign debit the two sides may
// differ, but none of the values may be missing. The refusal texts are compared character for
// character, including the double space and the space at the end.
void TstPostings::postingLineChecks_data()
{
    QTest::addColumn<QString>("monDb");
    QTest::addColumn<QVariant>("valDb");
    QTest::addColumn<QString>("monCr");
    QTest::addColumn<QVariant>("valCr");
    QTest::addColumn<QVariant>("valLei");
    QTest::addColumn<QString>("result"); // "curs_db|curs_cr" or the refusal
    const QString lei = "Atentie  valorile db,cr,lei nu sunt bine completate pt moneda Lei ";
    const QString empty = "Valoare_db, Valoare_cr,Valoare_lei trebuie completate obligatoriu !";
    QTest::newRow("Lei balanced") << "Lei" << QVariant(100.0) << "Lei" << QVariant(100.0) << QVariant(100.0) << "1|1";
    QTest::newRow("Lei unbalanced") << "Lei" << QVariant(100.0) << "Lei" << QVariant(100.0) << QVariant(99.0) << lei;
    QTest::newRow("Lei with empty lei value")
        << "Lei" << QVariant(100.0) << "Lei" << QVariant(100.0) << QVariant() << lei;
    QTest::newRow("foreign with empty credit")
        << "EUR" << QVariant(100.0) << "Lei" << QVariant() << QVariant(497.0) << empty;
    // Each rate is the Lei value divided by that side's value: 4973 / 1000 = 4.973, stored as
    // 4.97, and 4973 / 4973 = 1.
    QTest::newRow("rates derived") << "EUR" << QVariant(1000.0) << "Lei" << QVariant(4973.0) << QVariant(4973.0)
                                   << "4.97|1";
    // A debit of 0 cannot be divided by; the line is still accepted and its rate is stored as 0.
    QTest::newRow("zero debit") << "EUR" << QVariant(0.0) << "Lei" << QVariant(10.0) << QVariant(10.0) << "0|1";
}

void TstPostings::postingLineChecks()
{
    QFETCH(QString, monDb);
    QFETCH(QVariant, valDb);
    QFETCH(QString, monCr);
    QFETCH(QVariant, valCr);
    QFETCH(QVariant, valLei);
    QFETCH(QString, result);
    m_f.startWith();
    docbase::runAction("Alte Contari", m_f.ctx());
    auto* w = ui::FormRegistry::instance().get<payments::TfrmDocContare>("TfrmDocContare");
    db::Dataset& ds = *w->dsDocContare;
    ds.append();
    ds.setValue("conts_db", "301");
    ds.setValue("moneda_db", monDb);
    ds.setValue("valoare_db", valDb);
    ds.setValue("conts_cr", "401");
    ds.setValue("moneda_cr", monCr);
    ds.setValue("valoare_cr", valCr);
    ds.setValue("valoare_lei", valLei);
    // result serves both outcomes. A refused line lands in the catch, where the message must equal
    // it; an accepted line goes on to the query, where the two rates must. A refusal of a good
    // line compares a message with rates, and an accepted bad line compares rates with a message,
    // so either mistake fails.
    try {
        ds.post();
    } catch (const db::UserError& e) {
        QCOMPARE(e.message(), result);
        QVERIFY(ds.isEditing()); // the user's values stay to be corrected
        QCOMPARE(m_f.value("select count(*) from doc_contare where nr_doc = 'T1'"), QString("0"));
        // Leaves edit mode before the test ends, and the return skips the checks of a stored line.
        ds.cancel();
        return;
    }
    QCOMPARE(m_f.rows("select curs_db, curs_cr from doc_contare where nr_doc = 'T1'"), QStringList{result});
    // None of these three values is set above; they are filled in for a new line, the number 1
    // because the invoice had no lines.
    QCOMPARE(m_f.rows("select dbcr, aplicatie, scv from doc_contare where nr_doc = 'T1'"),
             QStringList{"DB|Furnizori|1"});
}

// After the delete two lines are left, numbered 1 and 3. The new number is the count plus one, 2 +
// 1 = 3; taking the highest number plus one would give 4. The line is cancelled, since only the
// proposed values are of interest.
void TstPostings::newLineNumberFollowsTheCount()
{
    test::skipInvariants("posting lines are written with their Lei value alone, to read how the note lists them");
    m_f.startWith();
    for (int i = 1; i <= 3; ++i)
        m_f.exec(QStringLiteral("insert into doc_contare (data_doc, tip_doc, nr_doc, scv, valoare_lei) values "
                                "('2024-03-01', 'FactFI', 'T1', %1, 1)")
                     .arg(i));
    m_f.exec("delete from doc_contare where scv = 2");
    docbase::runAction("Alte Contari", m_f.ctx());
    auto* w = ui::FormRegistry::instance().get<payments::TfrmDocContare>("TfrmDocContare");
    w->dsDocContare->append();
    QCOMPARE(w->dsDocContare->value("scv").toInt(), 3);
    QCOMPARE(w->dsDocContare->value("nr_doc").toString(), QString("T1"));
    w->dsDocContare->cancel();
}

// data_co is the first open day, so the window shows the day before it: 1 March 2024 gives
// 29.02.2024 and 1 January gives 31.12.2023. data_blocare is shown as it is stored. The global
// date keeps the unshifted 1 March, so a reader of the label and a reader of the global must not
// treat them as the same day.
void TstPostings::lockDatesAfterTheDatesChange()
{
    m_f.startWith();
    auto* w = ui::FormRegistry::instance().get<payments::TfrmFurnizoriBlocari>("TfrmFurnizoriBlocari");
    QVERIFY(w);
    // Closed before the update, so that the dates checked below cannot come from rows loaded
    // earlier.
    core::dmYRK->dsAplicatie->close();
    m_f.exec("update aplicatie set data_co = '2024-03-01' where aplicatie = 'Contabilitate';"
             "update aplicatie set data_co = '2024-01-01' where aplicatie = 'Postcalcul';"
             "update aplicatie set data_blocare = '2024-02-15' where aplicatie = 'Furnizori'");
    w->show();
    w->btnQuery->click();
    QCOMPARE(w->DBText1->text(), QString("29.02.2024"));
    QCOMPARE(w->DBText2->text(), QString("31.12.2023"));
    QCOMPARE(w->DBText3->text(), QString("15.02.2024"));
    QCOMPARE(core::gDataCoContabilitate, QDate(2024, 3, 1));
    // The window shows the dates in force: a change another user made since
    // is read again, by "Query" and by showing the window.
    m_f.exec("update aplicatie set data_blocare = '2024-03-10' where aplicatie = 'Furnizori'");
    w->btnQuery->click();
    QCOMPARE(w->DBText3->text(), QString("10.03.2024"));
    m_f.exec("update aplicatie set data_co = '2024-04-01' where aplicatie = 'Contabilitate'");
    w->hide();
    w->show();
    QCOMPARE(w->DBText1->text(), QString("31.03.2024"));
    QCOMPARE(core::gDataCoContabilitate, QDate(2024, 4, 1));
    // cleared, nothing is closed and no day is shown
    m_f.exec("update aplicatie set data_co = null where aplicatie = 'Contabilitate'");
    w->btnQuery->click();
    QCOMPARE(w->DBText1->text(), QString());
    // A cleared date must reach the global as an invalid QDate; keeping the former 1 April would
    // leave months closed that no longer are.
    QVERIFY(!core::gDataCoContabilitate.isValid());
}

// The chargeability date is a date editor and a number is taken when its box
// is left: half-typed values open no box; the navigator saves, cancels and
// reads the row again.
void TstPostings::typingAHeaderValueRaisesNothingUntilSaved()
{
    m_f.startWith();
    m_f.exec("update doc set data_pvr = null, curs_ref = null where nr_doc = 'T1'");
    docbase::runAction("Contare", m_f.ctx());
    auto* w = ui::FormRegistry::instance().get<payments::TfrmFurnizoriContare>("TfrmFurnizoriContare");
    QVERIFY(w->isVisible());
    QVERIFY(w->dateEdit("data_pvr"));
    QVERIFY(!w->edit("data_pvr"));
    // the window opens within the screen, its navigator reachable
    const QRect area = w->screen()->availableGeometry();
    QVERIFY2(w->width() <= area.width() && w->height() <= area.height(),
             qPrintable(QStringLiteral("%1x%2").arg(w->width()).arg(w->height())));
    // mapTo() turns the navigator's corner into window coordinates, so its whole rectangle can be
    // tested against the window's. A navigator cut off at the bottom would leave no way to save.
    QVERIFY(w->rect().contains(QRect(w->navDoc->mapTo(w, QPoint(0, 0)), w->navDoc->size())));
    keepScreenshot(w, QStringLiteral("TfrmFurnizoriContare"));
    // isHidden() tells whether a button was hidden explicitly, independent of whether its parents
    // are on screen.
    for (auto b : {ui::RecordNavigator::Post, ui::RecordNavigator::Cancel, ui::RecordNavigator::Refresh})
        QVERIFY(!w->navDoc->button(b)->isHidden());
    for (auto b : {ui::RecordNavigator::Insert, ui::RecordNavigator::Delete, ui::RecordNavigator::First,
                   ui::RecordNavigator::Next, ui::RecordNavigator::Edit})
        QVERIFY(w->navDoc->button(b)->isHidden());

    QLineEdit* curs = w->edit("curs_ref");
    // Text that is no number, with a letter at the end, goes in key by key. Nothing may be
    // converted or reported while the box is still being typed in.
    QTest::keyClicks(curs, "4,9x");
    QTest::keyClicks(w->dateEdit("data_pvr"), "1");
    QCOMPARE(m_f.dialogs().messages(), QStringList{});
    curs->clear();
    QTest::keyClicks(curs, "4.97");
    // keyClicks() does not move the focus, so leaving the box is imitated by emitting the signal;
    // that is the moment the number is taken.
    emit curs->editingFinished();
    w->dateEdit("data_pvr")->setDate(QDate(2024, 3, 20));
    QVERIFY(w->dsDoc->isEditing());
    QCOMPARE(m_f.dialogs().messages(), QStringList{});
    w->navDoc->button(ui::RecordNavigator::Post)->click();
    QCOMPARE(m_f.rows("select data_pvr, curs_ref from doc where nr_doc = 'T1'"), QStringList{"2024-03-20|4.97"});

    // a change cancelled comes back as saved
    w->dateEdit("data_pvr")->setDate(QDate(2024, 3, 25));
    // Cancel must bring back the 20th saved just before, not the empty date the window was opened
    // with.
    w->navDoc->button(ui::RecordNavigator::Cancel)->click();
    QCOMPARE(w->dateEdit("data_pvr")->date(), QDate(2024, 3, 20));
    // a change made elsewhere shows after Refresh
    m_f.exec("update doc set data_pvr = null where nr_doc = 'T1'");
    w->navDoc->button(ui::RecordNavigator::Refresh)->click();
    // A QDateEdit always holds some date, so an empty one can be recognised only by its text;
    // trimming accepts an editor that displays blanks.
    QCOMPARE(w->dateEdit("data_pvr")->text().trimmed(), QString());
    QCOMPARE(m_f.dialogs().messages(), QStringList{});
    w->close();
}

// The expected pickers follow the order of the grid's columns, so moving a column breaks the
// comparison as surely as losing a picker. partnerShown also stands for the VAT rate and the
// activity, which are shown or hidden together with the partner.
void TstPostings::freePostingWindows_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QStringList>("pickers"); // the columns with a "...", in their order
    QTest::addColumn<QString>("contaDbCaption");
    QTest::addColumn<bool>("partnerShown");
    QTest::newRow("reference") << "TfrmDocContare"
                               << QStringList{"jurnal",   "conts_db",  "conta_db",  "conts_cr",
                                              "conta_cr", "moneda_db", "moneda_cr", "gr_chelt_ven_postc",
                                              "proc_tva", "partener",  "com_int",   "activitate",
                                              "loc"}
                               << "ContaDB" << true;
    QTest::newRow("older invoices") << "TfrmDoc_contare"
                                    << QStringList{"jurnal",   "conts_db",  "conta_db",  "conts_cr",
                                                   "conta_cr", "moneda_db", "moneda_cr", "gr_chelt_ven_postc",
                                                   "com_int",  "loc"}
                                    << "conta_db" << false;
    // conta_db has no picker of its own here, so the analytic account has to come with the choice
    // made in conts_db.
    QTest::newRow("leasing") << "TfrmDoc_Contare_pg" << QStringList{"jurnal", "conts_db", "conts_cr"} << "conta_db"
                             << false;
}

// The free posting windows: their pickers, captions and hidden columns, the
// full navigator, and a line whose accounts come from the chart's chooser.
void TstPostings::freePostingWindows()
{
    QFETCH(QString, className);
    QFETCH(QStringList, pickers);
    QFETCH(QString, contaDbCaption);
    QFETCH(bool, partnerShown);
    m_f.startWith();
    m_f.exec("insert into conta (conts, conta, moneda, den_conta) values ('301', '301.X', 'Lei', 'Materii'), "
             "('401', '401.X', 'Lei', 'Furnizori') on conflict do nothing");
    auto* w = ui::FormRegistry::instance().get<payments::DocContareForm>(className);
    QVERIFY(w);
    w->follow(m_f.ctx().header);
    w->show();
    grid::DataGrid* g = w->grid;
    QStringList withPicker;
    // Gathers the columns by kind, which also catches a picker that a window should not offer.
    for (int c = 0; c < g->columnCount(); ++c)
        if (g->column(c).kind == grid::ColumnSpec::Ellipsis)
            withPicker << g->column(c).field;
    QCOMPARE(withPicker, pickers);
    QCOMPARE(g->column(g->columnOfField("conta_db")).caption, contaDbCaption);
    // The columns exist in all three grids and are merely hidden in two, so they can be looked up
    // by field everywhere.
    QCOMPARE(g->isColumnVisible(g->columnOfField("partener")), partnerShown);
    QCOMPARE(g->isColumnVisible(g->columnOfField("proc_tva")), partnerShown);
    QCOMPARE(g->isColumnVisible(g->columnOfField("activitate")), partnerShown);
    QCOMPARE(g->navigator()->buttons(), grid::Navigator::allButtons());
    QVERIFY(g->navigator()->isVisibleTo(w));

    // a line whose accounts come from the chooser: both sides of the pair
    // and the currency, the analytic account found in the chart
    ScriptedChooser::install("TfrmConta");
    ScriptedChooser::answer("TfrmConta", QVariantMap{{"conts", "301"}, {"conta", "301.X"}, {"moneda", "Lei"}});
    // Answers for one chooser are used up in the order they are given: 301 for the debit picker,
    // 401 for the credit picker called after it. Swapping the two calls below would swap the
    // accounts.
    ScriptedChooser::answer("TfrmConta", QVariantMap{{"conts", "401"}, {"conta", "401.X"}, {"moneda", "Lei"}});
    db::Dataset& ds = *w->dsDocContare;
    g->navigator()->button(grid::Navigator::Insert)->click();
    QVERIFY(ds.isEditing());
    g->column(g->columnOfField("conts_db")).onEllipsis();
    g->column(g->columnOfField("conts_cr")).onEllipsis();
    // Both sides are in Lei, so the three values must be equal or the post would be refused.
    for (const char* f : {"valoare_db", "valoare_cr", "valoare_lei"})
        ds.setValue(f, 250);
    QCOMPARE(m_f.dialogs().messages(), QStringList{});
    g->navigator()->button(grid::Navigator::Post)->click();
    QCOMPARE(m_f.rows("select conts_db, conta_db, moneda_db, conts_cr, conta_cr, moneda_cr, valoare_lei "
                      "from doc_contare where nr_doc = 'T1'"),
             QStringList{"301|301.X|Lei|401|401.X|Lei|250"});
    // Exactly two choosers were opened, one for each side; the analytic accounts came without
    // asking again.
    QCOMPARE(ScriptedChooser::shown().size(), 2);
    keepScreenshot(w, className);
    w->close();
}

// The class with Q_OBJECT is declared in a .cpp, so its moc code is included by name below, after
// the declaration it needs.
YRK_TEST_MAIN(TstPostings)
#include "tst_postings.moc"
