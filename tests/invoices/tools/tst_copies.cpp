// Black and red copies of an invoice: the dialog's date and number are
// required before the server is asked; a copy made moves the editor to it;
// a copy refused leaves the editor on its invoice.

#include "invoices/tools/frmcopieredocf.h"
#include "platform/db/dataset.h"
#include "support/invariants.h"
#include "support/testmain.h"
#include "toolsfixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cmath>

using namespace yrk;
using invoicetools::TfrmCopiereDocF;

// Each test starts from invoice 100 open in the editor, arms the dialog's answer and then runs
// "Rosu" (red) or "Negru" (black). The order matters: run() returns only after the dialog has
// closed.
class TstCopies : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void dateAndNumberAreRequired_data();
    void dateAndNumberAreRequired();
    void copyMovesTheEditorToIt_data();
    void copyMovesTheEditorToIt();
    void copyTakesTheRateOfItsDay_data();
    void copyTakesTheRateOfItsDay();
    void refusedCopyKeepsTheSource();
    void dialogClosedWithoutOk();
    void aNumberPastItsColumnIsRefusedNotCut();

private:
    // Answers the copy dialog: what it showed first, then the typed values.
    void answer(const QString& data, const QString& nr, bool ok = true);
    // Counts the supplier's documents of every type and date, so a copy written under an
    // unexpected number or day would still change the figure.
    int documents() { return m_fx.value("select count(*) from doc where partener = 'TEST FURNIZOR SRL'").toInt(); }

    test::ToolsFixture m_fx;
    // The date and number the dialog held before answer() typed over them.
    QStringList m_shown;
};

void TstCopies::init()
{
    // The figures agree with each other: 10 x 100 = 1000 of goods, 19% VAT = 190, together 1190.
    // The due date is 30 days after the invoice, 10.05 to 09.06.2024, which the copies are
    // expected to keep as a distance.
    m_fx.startTools();
    m_fx.invoice("100", 1190, "val_mon_tva, val_mon_marfa, data_scadenta", "190, 1000, '2024-06-09'",
                 QDate(2024, 5, 10));
    m_fx.exec("insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva) values "
              "('2024-05-10', 'FactFI', '100', 1, 'Mouse Nordica fara fir', 'BUC', 10, 100, 19)");
    m_fx.open("100", QDate(2024, 5, 10));
    m_shown.clear();
}

void TstCopies::cleanup()
{
    m_fx.stop();
}

void TstCopies::answer(const QString& data, const QString& nr, bool ok)
{
    // The step runs after answer() has returned, hence the captures by value. A QVERIFY failing in
    // here leaves only the step, not the test that armed it.
    test::ToolsFixture::whenModal([=, this] {
        auto* dlg = qobject_cast<TfrmCopiereDocF*>(ui::FormRegistry::instance().existing("TfrmCopiereDocF"));
        QVERIFY(dlg && dlg->isVisible());
        // Read before the two boxes are overwritten, or the opening values would be lost.
        m_shown = {dlg->cxDateEdit1->text(), dlg->cxTextEdit1->text()};
        dlg->cxDateEdit1->setText(data);
        dlg->cxTextEdit1->setText(nr);
        dlg->setModalResult(ok ? ui::ModalResult::Ok : ui::ModalResult::Cancel);
    });
}

// An empty or blank field gets the "not filled in" message. A date that is filled in but wrong
// gets one of two others: 31.02.2026 has the form of a date but no such day, while "ieri" is no
// date at all.
void TstCopies::dateAndNumberAreRequired_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("nr");
    QTest::addColumn<QString>("message");
    const QString missing = QStringLiteral("Data/Numar Factura necompletat");
    QTest::newRow("empty number") << "12.05.2024"
                                  << "" << missing;
    QTest::newRow("blank number") << "12.05.2024"
                                  << "   " << missing;
    QTest::newRow("empty date") << ""
                                << "100R" << missing;
    QTest::newRow("a day the calendar does not have") << "31.02.2026"
                                                      << "100R"
                                                      << "Data 31.02.2026 nu exista in calendar.";
    QTest::newRow("no date at all") << "ieri"
                                    << "100R"
                                    << "'ieri' nu este o data valida pentru campul DataDoc";
}

void TstCopies::dateAndNumberAreRequired()
{
    QFETCH(QString, data);
    QFETCH(QString, nr);
    QFETCH(QString, message);
    const int before = documents();
    answer(data, nr);
    m_fx.run("Rosu");
    // The whole list is compared, so a second message after the refusal, for instance one from the
    // server, would fail the test.
    QCOMPARE(m_fx.dialogs().messages(), QStringList{message});
    QCOMPARE(documents(), before);
    // the dialog opens on today and an empty number
    QCOMPARE(m_shown, (QStringList{"15.03.2024", ""}));
}

void TstCopies::copyMovesTheEditorToIt_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("nr");
    QTest::addColumn<QString>("expected");
    // The due date moves with the copy: 12.05.2024 plus the source's 30 days is 11.06.2024. The 0
    // is the paid figure, which starts afresh although the source has 500.
    QTest::newRow("red copy") << "Rosu"
                              << "100R"
                              << "100R|2024-05-12|-1190|-190|-1000|YRK|Sediu Bucuresti|0|2024-06-11";
    QTest::newRow("black copy") << "Negru"
                                << "100N"
                                << "100N|2024-05-12|1190|190|1000|YRK|Sediu Bucuresti|0|2024-06-11";
}

void TstCopies::copyMovesTheEditorToIt()
{
    QFETCH(QString, id);
    QFETCH(QString, nr);
    QFETCH(QString, expected);
    test::skipInvariants("the source gets a bare paid figure to show that a copy does not take it");
    // Gives the source a paid figure and a VAT extraction date, two things a copy must not take.
    // The first would show as 500 instead of 0; the second would make the query below find no row,
    // as it asks for a null date.
    m_fx.exec("update doc set val_mon_pl = 500, data_extragere_tva = '2024-05-11' where nr_doc = '100'");
    answer("12.05.2024", nr);
    m_fx.run(id);
    QVERIFY2(m_fx.dialogs().messages().isEmpty(), qPrintable(m_fx.dialogs().messages().join('\n')));
    QCOMPARE(m_fx.rows("select nr_doc, data_doc, val_mon, val_mon_tva, val_mon_marfa, emitent, eu_punct_lucru, "
                       "val_mon_pl, data_scadenta from doc where nr_doc = '"
                       + nr + "' and data_extragere_tva is null"),
             QStringList{expected});
    const bool rosu = id == "Rosu";
    // The red copy reverses through the quantity, -10 at the unchanged price of 100, and its line
    // names the source invoice, 100. The black copy's line names none.
    QCOMPARE(m_fx.rows("select scv, articol, cant, pret, nr_doc_initial from doc_poz where nr_doc = '" + nr + "'"),
             QStringList{rosu ? "1|Mouse Nordica fara fir|-10|100|100" : "1|Mouse Nordica fara fir|10|100|<null>"});
    // the editor holds the copy, its positions and totals
    QCOMPARE(m_fx.editor()->dsDoc->value("nr_doc").toString(), nr);
    QCOMPARE(m_fx.editor()->dsDoc->value("data_doc").toDate(), QDate(2024, 5, 12));
    QCOMPARE(m_fx.editor()->dsDocPoz->recordCount(), 1);
    // Nothing is paid on the copy, so the rest equals its whole value, with the sign of the copy.
    QCOMPARE(m_fx.editor()->dsCalcule->totals.valRest, rosu ? -1190.0 : 1190.0);
}

// The day decides the rate only for a black copy, so the later day is tried with both colours: the
// black one must move to the new rate and the red one keep the old.
void TstCopies::copyTakesTheRateOfItsDay_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QDate>("day");
    QTest::newRow("black copy, same rates") << "Negru" << QDate(2024, 5, 12);
    QTest::newRow("black copy, after the standard rate changed") << "Negru" << QDate(2025, 8, 12);
    QTest::newRow("red copy, after the standard rate changed") << "Rosu" << QDate(2025, 8, 12);
}

// The invoice of 10 x 100 at the standard rate of 10.05.2024 copied to
// another day: a black copy is a new sale of that day, its line at the
// standard rate of that day and its header's VAT and value with it; a red
// copy reverses the invoice at the rate it was charged at.
void TstCopies::copyTakesTheRateOfItsDay()
{
    QFETCH(QString, id);
    QFETCH(QDate, day);
    const bool rosu = id == "Rosu";
    // The expected rate comes from the database's own function, for the source's day when red and
    // the copy's day when black. It is kept as text because it is compared below with proc_tva as
    // text.
    const QString rate = m_fx.value(QStringLiteral("select o_cota_tva_standard('%1')::float8")
                                        .arg((rosu ? QDate(2024, 5, 10) : day).toString(Qt::ISODate)));
    // VAT on 1000 rounded to two decimals: 1000 x rate / 100, times 100 for the rounding, leaves
    // 1000 x rate. At 19 that is 19000 / 100 = 190.
    const double vat = std::round(1000 * rate.toDouble()) / 100;
    const int sign = rosu ? -1 : 1;
    answer(day.toString("dd.MM.yyyy"), "100C");
    m_fx.run(id);
    QVERIFY2(m_fx.dialogs().messages().isEmpty(), qPrintable(m_fx.dialogs().messages().join('\n')));
    QCOMPARE(m_fx.rows("select val_mon, val_mon_tva, val_mon_marfa from doc where nr_doc = '100C'"),
             QStringList{QStringLiteral("%1|%2|%3").arg(sign * (1000 + vat)).arg(sign * vat).arg(sign * 1000)});
    QCOMPARE(m_fx.rows("select cant, pret, proc_tva from doc_poz where nr_doc = '100C'"),
             QStringList{QStringLiteral("%1|100|%2").arg(sign * 10).arg(rate)});
    QCOMPARE(m_fx.editor()->dsCalcule->totals.valRest, sign * (1000 + vat));
}

void TstCopies::refusedCopyKeepsTheSource()
{
    // Takes the number and day the red copy will ask for, so the copy meets an existing document.
    // It is written after init() opened invoice 100 and does not move the editor.
    m_fx.invoice("100R", -1190, {}, {}, QDate(2024, 5, 12));
    const int before = documents();
    answer("12.05.2024", "100R");
    m_fx.run("Rosu");
    QCOMPARE(m_fx.dialogs().messages(),
             (QStringList{"Documentul FactFI 100R din 12.05.2024 exista deja", "copierea nu poate fi facuta!"}));
    QCOMPARE(documents(), before);
    QCOMPARE(m_fx.editor()->dsDoc->value("nr_doc").toString(), QStringLiteral("100"));
}

void TstCopies::dialogClosedWithoutOk()
{
    const int before = documents();
    // Date and number are valid, so the way the dialog is closed is the only reason for no copy.
    answer("12.05.2024", "100R", false);
    m_fx.run("Negru");
    QVERIFY(m_fx.dialogs().messages().isEmpty());
    QCOMPARE(documents(), before);
}

// A number one character past a document's, typed key by key, and OK: the
// box refuses it naming its label, the dialog stays open with the whole
// number selected, nothing is copied.
void TstCopies::aNumberPastItsColumnIsRefusedNotCut()
{
    const int before = documents();
    // Sixteen digits, one more than the 15 the message allows.
    const QString typed(16, u'7');
    QStringList seen;
    // Capturing locals by reference works here because run() below does not return before the
    // dialog closes, so they outlive the step.
    test::ToolsFixture::whenModal([&] {
        auto* dlg = qobject_cast<TfrmCopiereDocF*>(ui::FormRegistry::instance().existing("TfrmCopiereDocF"));
        QVERIFY(dlg && dlg->isVisible());
        dlg->cxTextEdit1->setFocus();
        QTest::keyClicks(dlg->cxTextEdit1, typed);
        dlg->btnOk->click();
        // Taken right after the click and before the Cancel below, which closes the dialog
        // whatever OK did.
        seen = {dlg->isVisible() ? QStringLiteral("open") : QStringLiteral("closed"), dlg->cxTextEdit1->text(),
                dlg->cxTextEdit1->selectedText()};
        // OK leaves the dialog open, so it has to be cancelled here or run() would never return.
        dlg->setModalResult(ui::ModalResult::Cancel);
    });
    m_fx.run("Rosu");
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"NrDoc nu poate depasi 15 caractere!"});
    // The text and the selection are both the full 16 digits: nothing was cut, and typing again
    // would replace the whole number.
    QCOMPARE(seen, (QStringList{"open", typed, typed}));
    QCOMPARE(documents(), before);
}

YRK_TEST_MAIN(TstCopies)
#include "tst_copies.moc"
