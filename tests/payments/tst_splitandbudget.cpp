// The split-VAT views of an invoice behind the tax authority's answer, and
// the budget documents of an invoice printed from its editor.
#include "docbase/documentaction.h"
#include "payments/frmdocfinshow.h"
#include "payments/frmsplittva.h"
#include "payments/paymentactions.h"
#include "paymentsfixture.h"
#include "platform/db/error.h"
#include "platform/report/recordingreportrunner.h"
#include "platform/ui/form.h"
#include "support/keepprint.h"
#include "support/testmain.h"

#include <QDir>
#include <QScopeGuard>
#include <QTest>

using namespace yrk;
using namespace yrk::test;

namespace {

// The tax authority's record of a partner as the service gives it: 22 lines,
// the split-VAT start on line 20 and the status on the last.
QStringList anafLines(const QString& start, const QString& status, int count = 22)
{
    // Filler lines give the list its length; the two meaningful lines then overwrite theirs by
    // position, so the count can be varied without touching the values.
    QStringList l;
    for (int i = 0; i < count; ++i)
        l << QStringLiteral("camp%1: x").arg(i);
    if (count > 19)
        l[19] = QStringLiteral("dataInceputSplitTVA: ") + start;
    // Written after the start date and at whatever line is last: index 21 for the full 22 lines,
    // index 20 for a count of 21. An answer one line short therefore still carries a proper start
    // and status. An empty list is left alone, as last() needs an element.
    if (count > 0)
        l.last() = QStringLiteral("statusSplitTVA: ") + status;
    return l;
}

// Puts a fixed answer in place of the service call. The values are captured by copy, so they
// outlive the caller's arguments, and the third parameter is ignored, so any query gets the same
// answer. It stays installed until cleanup() resets it.
void answerAnaf(const QString& message, const QStringList& lines)
{
    payments::setVerificareAnaf([message, lines](QString& m, QStringList& l, const QString&) {
        m = message;
        l = lines;
    });
}

// Positions at two VAT rates (1000 + 190 and 100 + 9) and two bank payments,
// one before the split-VAT start of 10.03.2024 and one after it.
void writeSplitInvoice(InvoiceFixture& f)
{
    // The amounts are chosen to divide evenly. The invoice comes to 1190 + 109 = 1299, and the
    // payment after the start, 649.5, is exactly half of it. The earlier 500 would upset every
    // expected share if it were counted. The two payments also have different bank accounts, so a
    // result row shows which one it came from.
    f.exec(QStringLiteral(
        "insert into doc_poz (data_doc, tip_doc, nr_doc, scv, cant, pret, proc_tva) values "
        "('2024-03-01', 'FactFI', 'T1', 1, 10, 100, 19), ('2024-03-01', 'FactFI', 'T1', 2, 1, 100, 9);"
        "insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, cont_banca_eu) values "
        "('2024-03-05', 'OP_PL', 'OP1', 'ALFA DISTRIBUTIE SRL', 'Lei', 1, 'RO01BANK'),"
        "('2024-03-20', 'OP_PL', 'OP2', 'ALFA DISTRIBUTIE SRL', 'Lei', 1, 'RO02BANK');"
        "insert into doc_fin (data_doc_fin, tip_doc_fin, nr_doc_fin, data_doc_com, tip_doc_com, nr_doc_com, val_fin, "
        "val_com) values ('2024-03-05', 'OP_PL', 'OP1', '2024-03-01', 'FactFI', 'T1', 500, 500),"
        "('2024-03-20', 'OP_PL', 'OP2', '2024-03-01', 'FactFI', 'T1', 649.5, 649.5)"));
}

} // namespace

// Each test fills the shared fixture itself, starting with startWith(), and sets the tax
// authority's answer only if it needs one.
class TstSplitAndBudget : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this after each test function and each data row, also after a failed check, so
    // neither the installed answer nor the fixture's state reaches the next one.
    void cleanup()
    {
        payments::setVerificareAnaf({});
        m_f.stopAll();
    }

    // QtTest pairs this with splitVatRefusals() by the _data suffix; renaming one means renaming
    // the other.
    void splitVatRefusals_data();
    void splitVatRefusals();
    void splitVatSharesPaymentsFromTheStart();
    void splitVatRowsOfAnotherUserStayApart();
    void budgetDocumentsPrintTheNewest();
    void receiptSaysMoneyReceivedInWords();

private:
    PaymentsFixture m_f;
};

void TstSplitAndBudget::splitVatRefusals_data()
{
    // The column names and types must match the QFETCH calls in splitVatRefusals().
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("error");
    // The lines are complete and the status is True, so the message alone has to cause the
    // refusal.
    QTest::newRow("service failed") << "Timeout" << anafLines("2024-03-10", "True")
                                    << "err.apel getMFinanteInformation=Timeout";
    // Message and status are good here and only the count, 21 instead of 22, is wrong. That is why
    // the expected error ends in SUCCESS.
    QTest::newRow("short answer") << "SUCCESS" << anafLines("2024-03-10", "True", 21)
                                  << "err.apel getMFinanteInformation=SUCCESS";
    // The double space in the expected text counts, as the message is compared exactly.
    QTest::newRow("no split VAT") << "SUCCESS" << anafLines("", "False") << "Partenerul nu  aplica SplitTVA!";
}

// A refusal opens no view and leaves the work tables as they were.
void TstSplitAndBudget::splitVatRefusals()
{
    QFETCH(QString, message);
    QFETCH(QStringList, lines);
    QFETCH(QString, error);
    m_f.startWith();
    writeSplitInvoice(m_f);
    // A marker row: an action that cleared or refilled the work table before checking the answer
    // would lose it or add to it.
    m_f.exec(QStringLiteral("insert into adoc_poz_tva (nr_doc) values ('previous')"));
    answerAnaf(message, lines);
    // Both actions have to refuse with the same text, and the second runs after the first has
    // already been refused.
    for (const char* action : {"Rest Plata Split TVA", "Plati Detaliat pe Split TVA"}) {
        try {
            docbase::runAction(QString::fromLatin1(action), m_f.ctx());
            // Reached only if the action returned without throwing.
            QFAIL("no refusal");
        } catch (const db::UserError& e) {
            QCOMPARE(e.message(), error);
        }
    }
    QCOMPARE(m_f.rows(QStringLiteral("select nr_doc from adoc_poz_tva")), QStringList{QStringLiteral("previous")});
    // The form is fetched from the registry even though nothing was opened, so the check is on its
    // visibility and not on its existence.
    QVERIFY(!ui::FormRegistry::instance().get<payments::TfrmSplitTVA>(QStringLiteral("TfrmSplitTVA"))->isVisible());
}

// Only what was paid from the start date shares out over the rates, in the
// proportion of the invoice's base and VAT; the rest is per rate.
void TstSplitAndBudget::splitVatSharesPaymentsFromTheStart()
{
    m_f.startWith();
    writeSplitInvoice(m_f);
    answerAnaf(QStringLiteral("SUCCESS"), anafLines(QStringLiteral("2024-03-10"), QStringLiteral("True")));
    docbase::runAction(QStringLiteral("Rest Plata Split TVA"), m_f.ctx());
    auto* rest = ui::FormRegistry::instance().get<payments::TfrmSplitTVA>(QStringLiteral("TfrmSplitTVA"));
    QVERIFY(rest->isVisible());
    QCOMPARE(rest->ds->recordCount(), 2);
    // Half of the invoice was paid after the start (649.5 of 1299), so half of each amount is
    // left: 100 - 50 and 9 - 4.5 at 9 %, 1000 - 500 and 190 - 95 at 19 %. Had the 500 of 5 March
    // counted too, the rest would be smaller.
    QCOMPARE(
        m_f.rows(QStringLiteral("select proc_tva, val_poz_marfa, val_poz_tva, rest_plata_baza, rest_plata_tva "
                                "from adoc_poz_tva order by proc_tva")),
        QStringList({QStringLiteral("9|100.00|9.00|50.00|4.50"), QStringLiteral("19|1000.00|190.00|500.00|95.00")}));
    rest->close();

    docbase::runAction(QStringLiteral("Plati Detaliat pe Split TVA"), m_f.ctx());
    auto* paid = ui::FormRegistry::instance().get<payments::TfrmPlatiDetaliat_SplitTVA>(
        QStringLiteral("TfrmPlatiDetaliat_SplitTVA"));
    QVERIFY(paid->isVisible());
    // OP2 is spread as 649.5 x 100 / 1299 = 50, then 4.5, 500 and 95, which add up to 649.5 again.
    // OP1 has no row, being dated before 10 March, and the account is the one on the payment
    // document.
    QCOMPARE(m_f.rows(QStringLiteral("select nr_doc, cota_tva, val_baza, val_tva, cont_banca "
                                     "from plati_repartizate_split order by cota_tva")),
             QStringList(
                 {QStringLiteral("OP2|9.00|50.00|4.50|RO02BANK"), QStringLiteral("OP2|19.00|500.00|95.00|RO02BANK")}));
    QCOMPARE(paid->ds->recordCount(), 2);
    paid->close();
}

// Another user's distribution, on another connection, is neither shown nor
// removed by this one.
void TstSplitAndBudget::splitVatRowsOfAnotherUserStayApart()
{
    m_f.startWith();
    writeSplitInvoice(m_f);
    auto other = m_f.db().connect();
    // Neither the number ALT nor the rate 5 occurs in the invoice, so these rows can't be confused
    // with the action's own. They are in place before the actions run, so any clearing the actions
    // do could reach them.
    other->execRaw(QStringLiteral("insert into adoc_poz_tva (nr_doc, proc_tva) values ('ALT', 5); "
                                  "insert into plati_repartizate_split (nr_doc, cota_tva) values ('ALT', 5)"));
    answerAnaf(QStringLiteral("SUCCESS"), anafLines(QStringLiteral("2024-03-10"), QStringLiteral("True")));
    docbase::runAction(QStringLiteral("Rest Plata Split TVA"), m_f.ctx());
    auto* rest = ui::FormRegistry::instance().get<payments::TfrmSplitTVA>(QStringLiteral("TfrmSplitTVA"));
    QCOMPARE(rest->ds->recordCount(), 2);
    QStringList shown;
    // The count alone would not show a foreign row standing in for one of the invoice's, so the
    // numbers are read as well.
    for (rest->ds->first(); !rest->ds->eof(); rest->ds->next())
        shown << rest->ds->value(QStringLiteral("nr_doc")).toString();
    // The outer parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    QCOMPARE(shown, (QStringList{"T1", "T1"}));
    rest->close();
    docbase::runAction(QStringLiteral("Plati Detaliat pe Split TVA"), m_f.ctx());
    auto* paid = ui::FormRegistry::instance().get<payments::TfrmPlatiDetaliat_SplitTVA>(
        QStringLiteral("TfrmPlatiDetaliat_SplitTVA"));
    QCOMPARE(paid->ds->recordCount(), 2);
    paid->close();
    // Read straight from the tables, not through the views. It has to be union all: a plain union
    // would fold the two equal ALT rows into one.
    QCOMPARE(m_f.rows(QStringLiteral("select nr_doc from adoc_poz_tva where nr_doc = 'ALT' union all "
                                     "select nr_doc from plati_repartizate_split where nr_doc = 'ALT'")),
             (QStringList{"ALT", "ALT"}));
}

// The listing reads the newest budget document of its kind based on the
// invoice, one line per budget chapter, with what is left to commit.
void TstSplitAndBudget::budgetDocumentsPrintTheNewest()
{
    // The current directory belongs to the whole process, so the guard puts it back on every way
    // out, including the early return of a failed check.
    const QString previousDir = QDir::currentPath();
    QDir::setCurrent(QStringLiteral(YRK_SOURCE_DIR));
    const auto back = qScopeGuard([&] { QDir::setCurrent(previousDir); });
    report::InstallRecordingReportRunner recorder;
    // The checks on the text further down read the rendered output, not just the recorded request.
    recorder->setRendering(true);
    m_f.startWith();
    // Two positions share chapter 65.02 and repeat its approved 1000, which must count once: 1000
    // - 238 = 762. The third has no VAT, so its 300 is committed as it stands.
    m_f.exec(
        QStringLiteral("insert into doc_poz (data_doc, tip_doc, nr_doc, scv, cant, pret, proc_tva, capitol_bugetar, "
                       "sursa_finantare, bvc_suma_aprobata) values "
                       "('2024-03-01', 'FactFI', 'T1', 1, 1, 100, 19, '65.02', 'A', 1000),"
                       "('2024-03-01', 'FactFI', 'T1', 2, 2, 50, 19, '65.02', 'A', 1000),"
                       "('2024-03-01', 'FactFI', 'T1', 3, 1, 300, 0, '51.01', 'A', 500)"));

    // Generated twice on purpose: with a single document the listing could not show that it picks
    // the newest.
    docbase::runAction(QStringLiteral("Generare AL_PL"), m_f.ctx());
    docbase::runAction(QStringLiteral("Generare AL_PL"), m_f.ctx());
    const QStringList nrs = m_f.rows(QStringLiteral("select nr_doc from doc where tip_doc = 'AL_PL' "
                                                    "and nr_doc_baza = 'T1' order by data_crono"));
    // Also protects nrs[0] and nrs[1] below, since a failed comparison leaves the test here.
    QCOMPARE(nrs.size(), 2);
    QCOMPARE(m_f.dialogs().messages(), QStringList({"S-a generat documentul AL_PL cu numarul " + nrs[0] + ".",
                                                    "S-a generat documentul AL_PL cu numarul " + nrs[1] + "."}));

    docbase::runAction(QStringLiteral("Listare AL_PL"), m_f.ctx());
    // Exactly one report so far, so generating the two documents printed nothing.
    QCOMPARE(recorder->count(), 1);
    const report::ReportRequest& r = recorder->lastRequest();
    QCOMPARE(r.layout, QStringLiteral("AL_PL"));
    const auto* rows = r.connection(QStringLiteral("RvDSC_AL_PL"));
    // Three positions become two rows, one per chapter.
    QCOMPARE(rows->rowCount(), 2);
    const QString text = recorder->runs().last().text;
    QVERIFY2(text.contains(QLatin1String("ANGAJAMENT LEGAL")), qPrintable(text));
    // nrs is sorted by data_crono, so nrs[1] is the later document.
    QVERIFY2(text.contains(QStringLiteral("Nr. %1 din").arg(nrs[1])), qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("Beneficiar: ALFA DISTRIBUTIE SRL")), qPrintable(text));
    // 65.02: 119 + 119 committed of 1000 approved; 51.01: 300 of 500.
    QVERIFY2(text.contains(
                 QLatin1String("Invatamant                    1.000,00                           238,00      762,00"))
                 && text.contains(QLatin1String(
                     "Autoritati executive            500,00                           300,00      200,00")),
             qPrintable(text));

    // No payment authorisation yet: an empty listing, nothing generated.
    docbase::runAction(QStringLiteral("Listare Ordonantare Plata"), m_f.ctx());
    // A listing with nothing to show still sends a report request, with its own layout but the
    // same connection name as the AL_PL one.
    QCOMPARE(recorder->lastRequest().layout, QStringLiteral("OrdonPL"));
    QCOMPARE(recorder->lastRequest().connection(QStringLiteral("RvDSC_AL_PL"))->rowCount(), 0);
}

// The macro can stand before the last test body because the class above already declares every
// slot.
YRK_TEST_MAIN(TstSplitAndBudget)
// The receipt of a collection: the money received from the partner, its
// amount in words and the total the receipt stores.
void TstSplitAndBudget::receiptSaysMoneyReceivedInWords()
{
    const QString previousDir = QDir::currentPath();
    QDir::setCurrent(QStringLiteral(YRK_SOURCE_DIR));
    const auto back = qScopeGuard([&] { QDir::setCurrent(previousDir); });
    report::InstallRecordingReportRunner recorder;
    recorder->setRendering(true);
    m_f.startWith();
    // The collection is tied to invoice T1 through doc_fin, and its half unit lets the receipt
    // show how decimals are printed and worded.
    m_f.exec(QStringLiteral(
        "insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, val_mon, eu_punct_lucru) values "
        "('2024-03-04', 'Ch_INC', 'CI-9', 'ALFA DISTRIBUTIE SRL', 'Lei', 1234.5, 'Sediu Bucuresti');"
        "insert into doc_fin (data_doc_fin, tip_doc_fin, nr_doc_fin, data_doc_com, tip_doc_com, nr_doc_com, "
        "val_fin, val_com) values ('2024-03-04', 'Ch_INC', 'CI-9', '2024-03-01', 'FactFI', 'T1', 1234.5, 1234.5)"));
    docbase::runAction(QStringLiteral("Plati"), m_f.ctx());
    auto* w = ui::FormRegistry::instance().get<payments::DocFinShowForm>(QStringLiteral("TfrmDocFinShow"));
    QVERIFY(w && w->dsDocFinShow->isOpen());
    bool found = false;
    // printChitanta() takes no argument, so the loop stops with the dataset standing on CI-9;
    // without the break it would run on to the end.
    for (w->dsDocFinShow->first(); !w->dsDocFinShow->eof(); w->dsDocFinShow->next())
        if (w->dsDocFinShow->value(QStringLiteral("nr_doc_fin")).toString() == QLatin1String("CI-9")) {
            found = true;
            break;
        }
    QVERIFY(found);
    w->printChitanta();
    QCOMPARE(recorder->count(), 1);
    const QString text = recorder->runs().last().text;
    // 1234.5 appears twice: in figures with a point for thousands and a comma for decimals, and in
    // words written together, where the fraction stays in digits as 50 %.
    for (const char* expected : {"CHITANTA", "Seria si nr.: CI-9", "Am primit de la ALFA DISTRIBUTIE SRL",
                                 "suma de 1.234,50 Lei", "adica omiedouasutetreizecisipatru Lei 50 %"}) {
        QVERIFY2(text.contains(QLatin1String(expected)), qPrintable(QLatin1String(expected) + u'\n' + text));
    }
    // The wording for money paid out must not appear on a receipt for money received.
    QVERIFY(!text.contains(QLatin1String("Am platit")));
    test::keepPrint(recorder->lastRequest(), QStringLiteral("Chitanta"));
}

#include "tst_splitandbudget.moc"
