// Positions of a supplier invoice from a group order: what the management
// database offers, the positions and master data written here, the order
// closed there, and a failure that leaves both databases as they were.
#include "documents/holding/frmholdingcmd_f.h"
#include "holdingfixture.h"
#include "invoices/frmfurnizorfactfi.h"
#include "platform/db/dataset.h"
#include "platform/ui/form.h"
#include "support/testmain.h"

#include <QAction>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace yrk;
using namespace yrk::test;
using documents::holding::TfrmHoldingCmd_F;

namespace {

// Walks the dataset from its first record and leaves its cursor at the end. The values are display
// texts, so dates compare as the form formats them.
QStringList datasetRows(db::Dataset& ds, const QStringList& fields)
{
    QStringList out;
    for (ds.first(); !ds.eof(); ds.next()) {
        QStringList v;
        for (const QString& f : fields)
            v << ds.field(f).displayText();
        out << v.join(u'|');
    }
    return out;
}

// One row per order with three possible states: "true" when closed today, "false" when closed on
// another day, and 'deschisa' when data_inchidere is null, since the comparison is then null and
// coalesce replaces it.
const QString kOrderState =
    QStringLiteral("select nr_doc, coalesce((data_inchidere = current_date)::text, 'deschisa') from doc "
                   "where tip_doc = 'Cmd_C' and nr_doc like 'VRN-%' order by nr_doc");

// Everything a generation may touch in the buyer's database.
const QString kBuyerState = QStringLiteral(R"(
select (select count(*) from articol) || '|' || (select count(*) from um) || '|' ||
       (select count(*) from grupa_articol) || '|' || (select count(*) from partener) || '|' ||
       (select count(*) from doc_poz where nr_doc = 'H1') || '|' || (select count(*) from doc_creare) || '|' ||
       (to_regclass('temp_cmd_f') is not null)
)");

} // namespace

// Each test builds its own group and invoice H1, then works the form or its caller and compares
// both companies' databases with what the user was told. Tests can therefore close orders, replace
// functions or add triggers without affecting one another.
class TstHoldingCmdF : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this after every test function and data row, also when a failed QCOMPARE has
    // left the function early, so the tests don't stop the group themselves.
    void cleanup() { m_f.stopGroup(); }

    void offersTheOpenOrdersOfTheGroup();
    void generatesAfterTheInvoicesLastLine_data();
    void generatesAfterTheInvoicesLastLine();
    void createsTheMasterDataTheBuyerLacks();
    void failureLeavesBothDatabasesAsTheyWere();
    void orderClosedMeanwhileWritesNothing();
    void orderThatCannotBeClosedIsReported();
    void strandedOrderIsClosedOnRetry();
    void editorActionFillsTheInvoiceAndReadsItAgain();

private:
    // Sets the target invoice's key before showing the form. The key must match the date and type
    // that addInvoice writes, 2024-03-15 and FactFI.
    TfrmHoldingCmd_F* openOn(const QString& nr)
    {
        auto* form = ui::FormRegistry::instance().get<TfrmHoldingCmd_F>(QStringLiteral("TfrmHoldingCmd_F"));
        form->vDataDoc = QDate(2024, 3, 15);
        form->vTipDoc = QStringLiteral("FactFI");
        form->vNrDoc = nr;
        form->show();
        return form;
    }

    HoldingFixture m_f;
};

// Of the seller's two demo orders only VRN-C0001 may appear, since VRN-C0000 is already closed.
void TstHoldingCmdF::offersTheOpenOrdersOfTheGroup()
{
    m_f.startGroup();
    m_f.addInvoice(QStringLiteral("H1"), 0);
    TfrmHoldingCmd_F* form = openOn(QStringLiteral("H1"));
    // The demo dates the order relative to the current day, so the expected date is computed in
    // SQL on the seller's database and not written as a constant.
    const QString date =
        HoldingFixture::valueIn(m_f.company2(), QStringLiteral("select to_char(current_date - 2, 'DD.MM.YYYY')"));
    // The closed order and the order positions are not listed; one row per order.
    QCOMPARE(datasetRows(*form->dsHoldingCmd, {"partener", "data_doc", "tip_doc", "nr_doc", "transport_nr", "firma"}),
             QStringList{"ZARIVO COMERT SRL|" + date + "|Cmd_C|VRN-C0001|BV-10-VRN|VORANO LOGISTIC SRL"});
}

// The new lines continue the invoice's numbering: with no positions they get scv 1 and 2, with
// positions 1 to 7 they get 8 and 9.
void TstHoldingCmdF::generatesAfterTheInvoicesLastLine_data()
{
    QTest::addColumn<int>("existing");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("invoice without positions")
        << 0
        // the order's lines at the rates their groups have on the invoice's
        // day ({1}: the standard rate, {2}: the reduced one)
        << QStringList{"1|Palet lemn EUR 1200x800|Palet reutilizabil|PAL|10|45|{1}|371|371",
                       "2|Cafea boabe Zarivo 1kg|<null>|KG|5|58|{2}|371|371"};
    QTest::newRow("invoice with positions up to 7")
        << 7
        << QStringList{"8|Palet lemn EUR 1200x800|Palet reutilizabil|PAL|10|45|{1}|371|371",
                       "9|Cafea boabe Zarivo 1kg|<null>|KG|5|58|{2}|371|371"};
}

// Follows a successful generation through its effects: the message, the new positions, the link to
// the order, and the order closed at the seller.
void TstHoldingCmdF::generatesAfterTheInvoicesLastLine()
{
    QFETCH(int, existing);
    QFETCH(QStringList, lines);
    m_f.startGroup();
    m_f.addInvoice(QStringLiteral("H1"), existing);
    TfrmHoldingCmd_F* form = openOn(QStringLiteral("H1"));
    form->btnGenereaza->click();

    QCOMPARE(m_f.dialogs().messages(), QStringList{"NumarPozitiiGenerate=2"});
    // Success closes the form; after a failure it stays open, as
    // failureLeavesBothDatabasesAsTheyWere checks.
    QVERIFY(!form->isVisible());
    // Fills in the VAT placeholders from the buyer's rate function for the invoice's day, not
    // today: "{1}" becomes the result of o_cota_tva('2024-03-15', 1). The expected lines thus hold
    // no fixed rates.
    for (const char* group : {"1", "2"})
        lines.replaceInStrings(
            QStringLiteral("{%1}").arg(QLatin1String(group)),
            m_f.value(QStringLiteral("select o_cota_tva('2024-03-15', %1)").arg(QLatin1String(group))));
    // The filter leaves out the lines addInvoice wrote, so only generated ones are compared.
    QCOMPARE(m_f.rows(QStringLiteral("select scv, articol, detaliu_articol, um, cant, pret, proc_tva, conts, conta "
                                     "from doc_poz where nr_doc = 'H1' and scv > %1 order by scv")
                          .arg(existing)),
             lines);
    QCOMPARE(m_f.rows(QStringLiteral(
                 "select tip_doc, nr_doc, tip_doc_sursa, nr_doc_sursa, data_doc_sursa = current_date - 2 "
                 "from doc_creare where nr_doc = 'H1'")),
             QStringList{"FactFI|H1|Cmd_C|VRN-C0001|t"});
    // Closed in the seller's database only now; offered no more.
    QCOMPARE(HoldingFixture::rowsIn(m_f.company2(), kOrderState), (QStringList{"VRN-C0000|false", "VRN-C0001|true"}));
    // Showing the form again reads the list anew, and the order closed above has dropped out of
    // it.
    form->show();
    QCOMPARE(form->dsHoldingCmd->recordCount(), 0);
}

// Checks what is added to the buyer's master data when an ordered article is missing there, and
// that an article already present is not overwritten.
void TstHoldingCmdF::createsTheMasterDataTheBuyerLacks()
{
    m_f.startGroup();
    m_f.addInvoice(QStringLiteral("H1"), 0);
    // Calls the generation directly instead of clicking the button, as this test looks only at the
    // data left behind.
    openOn(QStringLiteral("H1"))->GenereazaPozitiiFactura();
    // The unknown article comes with its unit, group and producer; its bar
    // code belongs to the buyer's coffee already and is left off. The known
    // article stays as the buyer keeps it.
    // the articles' rates of today, the reduced and the standard one, as the
    // rate table gives them
    const auto today = [this](int group) {
        return HoldingFixture::valueIn(m_f.company2(),
                                       QStringLiteral("select o_cota_tva(current_date, %1)").arg(group));
    };
    // The coffee keeps the buyer's bar code 5940000000011 although the work table, checked below,
    // carries 5940000009998 for it. The pallet's missing code reads as "-".
    QCOMPARE(
        m_f.rows(QStringLiteral(
            "select articol, um, proc_tva, coalesce(cod_bare, '-'), grupa_articol, producator, da_nu_stocabil, "
            "moneda, conts_cump, conts_chelt, conts_venit from articol "
            "where articol in ('Palet lemn EUR 1200x800', 'Cafea boabe Zarivo 1kg') order by articol")),
        (QStringList{"Cafea boabe Zarivo 1kg|KG|" + today(2)
                         + "|5940000000011|CAFEA|ALFA DISTRIBUTIE SRL|t|Lei|371|607|707",
                     "Palet lemn EUR 1200x800|PAL|" + today(1) + "|-|PALETI|LEMNARIA NORD SRL|t|Lei|371|607|707"}));
    // A count of 1 shows that the unit exists and was not inserted twice; the same goes for the
    // group below.
    QCOMPARE(m_f.value(QStringLiteral("select count(*) from um where um = 'PAL'")), QStringLiteral("1"));
    QCOMPARE(m_f.value(QStringLiteral("select count(*) from grupa_articol where grupa_articol = 'PALETI'")),
             QStringLiteral("1"));
    // The pallet's producer is entered as a partner flagged both as supplier and as producer.
    QCOMPARE(m_f.rows(QStringLiteral(
                 "select da_nu_furnizor, da_nu_producator from partener where partener = 'LEMNARIA NORD SRL'")),
             QStringList{"t|t"});
    // The work table stays, with the order's rows.
    QCOMPARE(m_f.rows(QStringLiteral("select scv, firma, nr_doc, acod_bare from temp_cmd_f order by scv")),
             (QStringList{"1|VORANO LOGISTIC SRL|VRN-C0001|<null>", "2|VORANO LOGISTIC SRL|VRN-C0001|5940000009998"}));
}

// Forces an error at the last write in the buyer's database, when the positions and master data
// have already been written, to show that all of it is rolled back and the seller's order stays
// open.
void TstHoldingCmdF::failureLeavesBothDatabasesAsTheyWere()
{
    m_f.startGroup();
    m_f.addInvoice(QStringLiteral("H1"), 3);
    // The link, written last, is refused.
    m_f.exec(QStringLiteral(R"(
create function refuz_legatura() returns trigger language plpgsql as $$
begin raise exception 'legatura refuzata'; end $$;
create trigger refuz_legatura before insert on doc_creare for each row execute function refuz_legatura();
)"));
    // Taken after the trigger is in place and before the form is opened, so it holds the 3
    // existing positions and tells whether temp_cmd_f exists.
    const QString before = m_f.value(kBuyerState);
    TfrmHoldingCmd_F* form = openOn(QStringLiteral("H1"));
    form->btnGenereaza->click();

    QCOMPARE(m_f.dialogs().messages(), QStringList{"legatura refuzata"});
    // The equal snapshot covers the work table too: if the generation created it, the rollback
    // must have removed it.
    QCOMPARE(m_f.value(kBuyerState), before);
    QCOMPARE(HoldingFixture::rowsIn(m_f.company2(), kOrderState),
             (QStringList{"VRN-C0000|false", "VRN-C0001|deschisa"}));
    QVERIFY(form->isVisible());
    form->show();
    QCOMPARE(form->dsHoldingCmd->recordCount(), 1);
}

// Covers an order that is listed as open but closed before the button is pressed: the generation
// must notice this itself and not rely on its list.
void TstHoldingCmdF::orderClosedMeanwhileWritesNothing()
{
    m_f.startGroup();
    m_f.addInvoice(QStringLiteral("H1"), 0);
    // The form has to be opened before the update below; opened afterwards, it would not list the
    // order and the check would not be reached.
    TfrmHoldingCmd_F* form = openOn(QStringLiteral("H1"));
    // Closed by someone else while the list was open.
    HoldingFixture::execIn(
        m_f.company2(), QStringLiteral("update doc set data_inchidere = current_date - 1 where nr_doc = 'VRN-C0001'"));
    form->btnGenereaza->click();
    QCOMPARE(m_f.dialogs().messages(),
             QStringList{"Comanda VRN-C0001 a firmei VORANO LOGISTIC SRL nu mai este deschisa."});
    QCOMPARE(m_f.value(QStringLiteral("select count(*) from doc_creare where nr_doc = 'H1'")), QStringLiteral("0"));
}

// Covers a failure in the last step, closing the order at the seller, which comes after the
// buyer's positions are written and does not undo them.
void TstHoldingCmdF::orderThatCannotBeClosedIsReported()
{
    m_f.startGroup();
    m_f.addInvoice(QStringLiteral("H1"), 0);
    // Replaces the management database's closing function with one that raises an error.
    // PostgreSQL accepts "create or replace" only with the same parameter names and return type,
    // so the signature has to match the existing function's.
    HoldingFixture::execIn(m_f.mgm(), QStringLiteral(R"(
create or replace function o_holding_cmd_f_inchidere(p_firma text, p_data date, p_tip text, p_nr text)
returns boolean language plpgsql as $$ begin raise exception 'firma indisponibila'; end $$
)"));
    openOn(QStringLiteral("H1"))->btnGenereaza->click();
    // The positions stand; the user learns that the order stayed open.
    QCOMPARE(m_f.dialogs().messages(),
             QStringList{"Pozitiile comenzii VRN-C0001 au fost generate pe factura, dar comanda nu s-a inchis in baza "
                         "firmei VORANO LOGISTIC SRL: firma indisponibila"});
    QCOMPARE(m_f.value(QStringLiteral("select count(*) from doc_poz where nr_doc = 'H1'")), QStringLiteral("2"));
    // VRN-C0001 is still open here although its positions are on the invoice;
    // strandedOrderIsClosedOnRetry starts from this same state.
    QCOMPARE(HoldingFixture::rowsIn(m_f.company2(), kOrderState),
             (QStringList{"VRN-C0000|false", "VRN-C0001|deschisa"}));
}

// Generates the same order twice: the first run writes the positions but fails to close the order,
// the second finds them written and only closes it.
void TstHoldingCmdF::strandedOrderIsClosedOnRetry()
{
    m_f.startGroup();
    m_f.addInvoice(QStringLiteral("H1"), 0);
    // The seller's database does not answer the closing for a while.
    HoldingFixture::execIn(m_f.mgm(), QStringLiteral(R"(
alter function o_holding_cmd_f_inchidere(text, date, text, text) rename to inchidere_amanata;
create function o_holding_cmd_f_inchidere(p_firma text, p_data date, p_tip text, p_nr text)
returns boolean language plpgsql as $$ begin raise exception 'firma indisponibila'; end $$;
)"));
    openOn(QStringLiteral("H1"))->btnGenereaza->click();
    // The messages accumulate over the whole test: this one reports the failed closing, and the
    // retry below brings the total to 2.
    QCOMPARE(m_f.dialogs().messages().size(), 1);
    // The failing function is dropped first, since the original cannot take its name back while
    // another function has that name and the same argument types. Renaming instead of replacing
    // kept the original's body for the retry.
    HoldingFixture::execIn(m_f.mgm(), QStringLiteral(R"(
drop function o_holding_cmd_f_inchidere(text, date, text, text);
alter function inchidere_amanata(text, date, text, text) rename to o_holding_cmd_f_inchidere;
)"));

    // Still offered; generating it again closes it and writes nothing twice.
    TfrmHoldingCmd_F* form = openOn(QStringLiteral("H1"));
    QCOMPARE(form->dsHoldingCmd->recordCount(), 1);
    form->btnGenereaza->click();
    QCOMPARE(m_f.dialogs().messages().size(), 2);
    QCOMPARE(m_f.dialogs().messages().last(),
             QStringLiteral("Pozitiile comenzii VRN-C0001 erau deja generate pe documentul FactFI H1 din 15.03.2024. "
                            "Nu s-a generat nimic; comanda s-a inchis acum in baza firmei VORANO LOGISTIC SRL."));
    // The form closes on this outcome as well, although no positions were generated.
    QVERIFY(!form->isVisible());
    // Two positions, not four, and below a single link row: the retry added neither.
    QCOMPARE(m_f.value(QStringLiteral("select count(*) from doc_poz where nr_doc = 'H1'")), QStringLiteral("2"));
    QCOMPARE(m_f.rows(QStringLiteral("select tip_doc, nr_doc, tip_doc_sursa, nr_doc_sursa from doc_creare "
                                     "where nr_doc = 'H1'")),
             QStringList{"FactFI|H1|Cmd_C|VRN-C0001"});
    // The closing date is the day of the retry, so the comparison with current_date gives true.
    QCOMPARE(
        HoldingFixture::rowsIn(m_f.company2(), QStringLiteral("select (data_inchidere = current_date)::text from doc "
                                                              "where nr_doc = 'VRN-C0001'")),
        QStringList{"true"});
    form->show();
    QCOMPARE(form->dsHoldingCmd->recordCount(), 0);
}

// Runs the generation from the invoice editor's menu, the way a user reaches it, and checks that
// the open editor picks up the new positions.
void TstHoldingCmdF::editorActionFillsTheInvoiceAndReadsItAgain()
{
    m_f.startGroup();
    // The one existing position makes the generated ones numbers 2 and 3, so the final list shows
    // old and new lines together.
    m_f.addInvoice(QStringLiteral("H1"), 1);
    auto* ed = ui::FormRegistry::instance().get<invoices::TfrmFurnizorFactFI>(QStringLiteral("TfrmFurnizorFactFI"));
    ed->setDocumentKey(QDate(2024, 3, 15), QStringLiteral("FactFI"), QStringLiteral("H1"));
    ed->show();
    // The action's name ends with a space, which is part of the text looked up here.
    QAction* entry = ed->menuAction(QStringLiteral("GenerareFacturaDinComandaHolding "));
    QVERIFY(entry);
    QVERIFY(entry->isEnabled());
    // Queued before the trigger because the callback needs a running event loop: the test counts
    // on the action running one while the order form is open, and the click then happens inside
    // trigger().
    QTimer::singleShot(0, [] {
        ui::FormRegistry::instance().get<TfrmHoldingCmd_F>(QStringLiteral("TfrmHoldingCmd_F"))->btnGenereaza->click();
    });
    entry->trigger();

    QCOMPARE(m_f.dialogs().messages(), QStringList{"NumarPozitiiGenerate=2"});
    // The editor shows the invoice as the generation left it.
    QStringList lines;
    db::Dataset& poz = *ed->dsDocPoz;
    for (poz.first(); !poz.eof(); poz.next())
        lines << poz.value(QStringLiteral("scv")).toString() + u'|' + poz.value(QStringLiteral("articol")).toString();
    QCOMPARE(lines,
             (QStringList{"1|Apa minerala Montebrun 0.5L", "2|Palet lemn EUR 1200x800", "3|Cafea boabe Zarivo 1kg"}));
    // Closes the editor while its database is still there, as cleanup stops the group right after
    // this.
    ed->close();
}

YRK_TEST_MAIN(TstHoldingCmdF)
#include "tst_holdingcmd_f.moc"
