// The customs import declaration: its posting accounts, the rest to pay,
// the guard of its settlement, the invoices it may cover and the links it
// writes, the tax-base check, and the list of external invoices with the
// declarations made from them.
#include "core/dmyrk.h"
#include "core/frmmenufurnizor.h"
#include "core/globals.h"
#include "documents/external/frmdvi.h"
#include "documents/external/frmfurnizorfacturiexterne_cauta.h"
#include "documents/external/viewers.h"
#include "invoices/invoicefixture.h"
#include "payments/paymentgenerator.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/navigator.h"
#include "platform/ui/dbcontrols.h"
#include "support/gridtyping.h"
#include "support/invariants.h"
#include "support/testmain.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

using namespace yrk;
using namespace yrk::test;
using documents::external::TfrmDVI;

namespace {

// Exercises the customs declaration editor and the forms opened from it, mostly on one
// declaration, V1, dated with this constant. Each test row inserts the same documents, and open
// brings the registered editor onto one of them. The tests then work through the editor's
// datasets, its menu entries and its navigators, and read the outcome back from the tables as
// text, with columns joined by a bar. Entries that open a modal form block until it closes, so the
// steps to take inside it are put in a timer before the entry is run.
const QDate kData(2024, 3, 20);

// V1 carries one tax of 100, one VAT line of 190 (19% of 1000) and a declared base of 5000. The
// invoices differ in one respect each, so a test can tell which rule let them in or kept them out:
// FE-FEB lies in an earlier month, FE-FEL has a kind, FE-NIR is already the source of N1,
// FI-APRILIE is later than V1, and FI-MARFA has no line to be spread over the goods. Changing a
// date or an amount here changes expected values in several tests.
const char* kTestData = R"(
insert into partener (partener, da_nu_benef_taxe, tara) values ('TEST VAMA', true, 'ROU');
insert into partener (partener, da_nu_furnizor, tara) values ('TEST EXTERN GMBH', true, 'DEU');
insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, emitent, operator, magazie_sursa,
                 val_baza_impozitare_dvi)
values ('2024-03-20', 'DVI', 'V1', 'TEST VAMA', 'Lei', 1, 'YRK', 'YRK', 'M01', 5000);
insert into dvi_chelt (data_doc, tip_doc, nr_doc, imp_taxa, valoare) values ('2024-03-20', 'DVI', 'V1', 'Taxa vamala', 100);
insert into dvi_tva (data_doc, tip_doc, nr_doc, proc_tva, val_baza_impozitare_tva, val_tva)
values ('2024-03-20', 'DVI', 'V1', 19, 1000, 190);
insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, tip_doc_fel)
values ('2024-03-05', 'FactFE', 'FE-MARTIE', 'TEST EXTERN GMBH', 'EUR', 5, null),
       ('2024-02-10', 'FactFE', 'FE-FEB', 'TEST EXTERN GMBH', 'EUR', 5, null),
       ('2023-11-10', 'FactFE', 'FE-FEL', 'TEST EXTERN GMBH', 'EUR', 5, 'Taxare Inversa'),
       ('2024-03-06', 'FactFE', 'FE-NIR', 'TEST EXTERN GMBH', 'EUR', 5, null),
       ('2024-03-07', 'FactFI', 'FI-TRANSP', 'TEST EXTERN GMBH', 'Lei', 1, null),
       ('2024-04-02', 'FactFI', 'FI-APRILIE', 'TEST EXTERN GMBH', 'Lei', 1, null),
       ('2024-03-08', 'FactFI', 'FI-MARFA', 'TEST EXTERN GMBH', 'Lei', 1, null),
       ('2024-03-06', 'NIR', 'N1', 'TEST EXTERN GMBH', 'Lei', 1, null);
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, cant, pret, da_nu_repartizabil_marfa)
values ('2024-03-05', 'FactFE', 'FE-MARTIE', 1, 'Laptop Nordica 15', 2, 500, false),
       ('2024-03-07', 'FactFI', 'FI-TRANSP', 1, 'Transport marfa intern', 1, 1500, true),
       ('2024-04-02', 'FactFI', 'FI-APRILIE', 1, 'Transport marfa intern', 1, 300, true),
       ('2024-03-08', 'FactFI', 'FI-MARFA', 1, 'Laptop Nordica 15', 1, 2500, false);
insert into doc_creare (data_doc, tip_doc, nr_doc, data_doc_sursa, tip_doc_sursa, nr_doc_sursa)
values ('2024-03-06', 'NIR', 'N1', '2024-03-06', 'FactFE', 'FE-NIR');
)";

} // namespace

// A test calls open first, which sets m_ed; doc() dereferences it and has no check of its own.
// Most of the slots need a single declaration, so one pointer is enough.
class TstFrmDVI : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void saveFillsAccountsOnlyWithoutDocumentAccount_data();
    void saveFillsAccountsOnlyWithoutDocumentAccount();
    void defaultPostingNeverTouchesTheVatPair();
    void restIgnoresTheVat();
    void settlementWaitsForUnsavedLines_data();
    void settlementWaitsForUnsavedLines();
    void invoicesOffered_data();
    void invoicesOffered();
    void linksAreWrittenAllOrNone();
    void taxBaseCheck();
    void externalInvoicesWithTheirDeclarations();
    void closingKeepsUnsavedLines_data();
    void closingKeepsUnsavedLines();
    void settlementFromTheEditor();
    void externalInvoiceListShowsTheRestAndOpensTheDeclarations();
    void menuOpensEditorAndList_data();
    void menuOpensEditorAndList();
    void taxTypedByItsName_data();
    void taxTypedByItsName();

private:
    TfrmDVI* open(const QString& nrDoc, const QDate& data = kData);
    db::Dataset& doc() { return *m_ed->dsDoc; }
    InvoiceFixture m_fx;
    TfrmDVI* m_ed = nullptr;
};

void TstFrmDVI::initTestCase()
{
    test::registerAllForms();
}

// The documents go in again for every data row, so a test may change or delete them without
// thinking of the next one.
void TstFrmDVI::init()
{
    m_fx.start();
    m_fx.exec(QString::fromLatin1(kTestData));
}

// The pointer is cleared before the fixture stops, so nothing can reach an editor of the previous
// row through it.
void TstFrmDVI::cleanup()
{
    m_ed = nullptr;
    m_fx.stop();
}

// Gives back the editor standing on the wanted declaration, whether or not it was already on the
// screen. An empty number with a null date opens it on no particular document, as the test that
// inserts a new one does.
TfrmDVI* TstFrmDVI::open(const QString& nrDoc, const QDate& data)
{
    m_ed = ui::FormRegistry::instance().get<TfrmDVI>(QStringLiteral("TfrmDVI"));
    m_ed->setDocumentKey(data, QStringLiteral("DVI"), nrDoc);
    // show() on a visible widget does nothing, so the steps that normally come with showing are
    // run directly; otherwise the new key would be set but the old document would stay loaded.
    if (m_ed->isVisible())
        m_ed->runShowSequence();
    else
        m_ed->show();
    return m_ed;
}

// Three cases decide what a save fills in: no account and a rule for the currency, an account
// already typed, and a currency without a rule. The result is one text with the five columns
// joined, where <null> marks a column left empty.
void TstFrmDVI::saveFillsAccountsOnlyWithoutDocumentAccount_data()
{
    QTest::addColumn<QString>("moneda");
    QTest::addColumn<QVariant>("contsDoc");
    QTest::addColumn<QString>("saved"); // conts_doc|conta_doc|conts_doc_tva|conta_doc_tva|jurnal
    QTest::newRow("no document account: the rule of DVI") << "Lei" << QVariant() << "446|446.03|4426|4426|JC";
    // One typed account is enough to stop the filling altogether: the other four columns stay
    // empty and are not completed around the 447.
    QTest::newRow("a typed account keeps every account")
        << "Lei" << QVariant("447") << "447|<null>|<null>|<null>|<null>";
    QTest::newRow("no rule for the currency") << "EUR" << QVariant() << "<null>|<null>|<null>|<null>|<null>";
}

// Inserts a declaration through the navigator, checks the values it starts with, then posts it and
// looks at the saved row. The accounts are filled by the post, so the currency and the typed
// account must be set before it.
void TstFrmDVI::saveFillsAccountsOnlyWithoutDocumentAccount()
{
    QFETCH(QString, moneda);
    QFETCH(QVariant, contsDoc);
    QFETCH(QString, saved);
    open(QString(), QDate());
    m_ed->navAntet->button(ui::RecordNavigator::Insert)->click();
    QCOMPARE(doc().value("tip_doc").toString(), QStringLiteral("DVI"));
    QCOMPARE(doc().value("moneda").toString(), QStringLiteral("Lei"));
    QCOMPARE(doc().value("curs").toDouble(), 1.0);
    QCOMPARE(doc().value("da_nu_repartiz_transp_greutate").toBool(), false);
    doc().setValue("data_doc", QDate(2024, 3, 21));
    doc().setValue("nr_doc", "V2");
    // Replaces the starting currency, Lei, which is what lets the EUR row reach the case with no
    // rule. A null account in the next step leaves that column as empty as before.
    doc().setValue("moneda", moneda);
    doc().setValue("conts_doc", contsDoc);
    m_fx.dialogs().clear();
    doc().post();
    QCOMPARE(m_fx.dialogs().messages(), QStringList());
    // The two flags at the end are expected true in all three cases, also where no account was
    // filled in.
    QCOMPARE(m_fx.rows("select conts_doc, conta_doc, conts_doc_tva, conta_doc_tva, jurnal, da_nu_contare, "
                       "da_nu_jurnal_tva from doc where nr_doc = 'V2'"),
             QStringList{saved + "|t|t"});
}

// The button for the default posting rewrites the document's accounts and the journal but must
// leave the VAT pair alone. That is unlike the save of a new declaration, where the VAT pair is
// filled with 4426. All five columns start with values the rule would not give, so each one shows
// whether it was touched.
void TstFrmDVI::defaultPostingNeverTouchesTheVatPair()
{
    m_fx.exec("update doc set conts_doc = '401', conta_doc = '401', conts_doc_tva = '4427', conta_doc_tva = '4427', "
              "jurnal = 'JX' where nr_doc = 'V1'");
    open("V1");
    m_ed->runEntry("DVI/Contare");
    auto* f =
        ui::FormRegistry::instance().get<documents::external::TfrmFurnizori_Contare_DVI>("TfrmFurnizori_Contare_DVI");
    QVERIFY(f->isVisible());
    QCOMPARE(f->edit("conts_doc_tva")->text(), QStringLiteral("4427"));
    f->btnContareImplicita->click();
    // The click only changes the record in the editor; the table has the new accounts after the
    // post below.
    QCOMPARE(doc().state(), db::Dataset::Edit);
    doc().post();
    QCOMPARE(
        m_fx.rows("select conts_doc, conta_doc, conts_doc_tva, conta_doc_tva, jurnal from doc where nr_doc = 'V1'"),
        QStringList{"446|446.03|4427|4427|JC"});
}

// The tax of 100 is paid in full, so the rest is 0. Were the VAT of 190 part of the debt, it would
// be 190.
void TstFrmDVI::restIgnoresTheVat()
{
    // taxes 100, VAT 190, paid 100
    m_fx.exec("insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, val_mon) "
              "values ('2024-03-20', 'OP_PL', 'P1', 'TEST VAMA', 'Lei', 1, 100)");
    m_fx.exec("insert into doc_fin (data_doc_fin, tip_doc_fin, nr_doc_fin, data_doc_com, tip_doc_com, nr_doc_com, "
              "val_fin, val_com) values ('2024-03-20', 'OP_PL', 'P1', '2024-03-20', 'DVI', 'V1', 100, 100)");
    // Opened after the payment and its link are in the tables, so that the editor reads the paid
    // amount with the document.
    open("V1");
    QCOMPARE(m_ed->Rest->text(), QStringLiteral("0.00"));
    // A new tax line raises the total the database keeps, and the rest with it.
    m_ed->dsDocPoz->append();
    m_ed->dsDocPoz->setValue("imp_taxa", "Taxa de mediu");
    m_ed->dsDocPoz->setValue("valoare", 25.5);
    m_ed->dsDocPoz->post();
    // The taxes are now 100 + 25.5 and 100 is paid, so 25.50 is left. The label must show it
    // without the declaration being opened again.
    QCOMPARE(m_ed->Rest->text(), QStringLiteral("25.50"));
    QCOMPARE(m_fx.value("select val_mon from doc where nr_doc = 'V1'"), QStringLiteral("125.5"));
}

void TstFrmDVI::settlementWaitsForUnsavedLines_data()
{
    QTest::addColumn<int>("which");
    QTest::newRow("the header") << 0;
    QTest::newRow("a tax line") << 1;
    QTest::newRow("a VAT line") << 2;
}

// edit() alone, with no value changed, is enough for the settlement to be refused. The three rows
// put the header, the taxes and the VAT lines in edit in turn, since a guard that asked only the
// header would miss the other two.
void TstFrmDVI::settlementWaitsForUnsavedLines()
{
    QFETCH(int, which);
    open("V1");
    db::Dataset* ds = which == 0 ? m_ed->dsDoc : which == 1 ? m_ed->dsDocPoz : m_ed->dsDVI_TVA;
    ds->edit();
    m_fx.dialogs().clear();
    m_ed->runEntry("DVI/Reglare Plati");
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"Acceptati/Refuzati intai modificarile de pe DVI!"});
    // The form must not even have been created, which is stricter than finding it hidden.
    QVERIFY(!ui::FormRegistry::instance().existing("TfrmDVIPlata_reg"));
}

void TstFrmDVI::invoicesOffered_data()
{
    QTest::addColumn<bool>("externe");
    QTest::addColumn<QStringList>("offered");
    // External: those without a kind in March, any with a kind; never one
    // that is already a source (FE-NIR made a receipt).
    QTest::newRow("external") << true << QStringList{"FE-MARTIE", "FE-FEL"};
    // Internal: up to March, with a line spread over the goods.
    QTest::newRow("internal") << false << QStringList{"FI-TRANSP"};
}

// Opens the choice of invoices, cancels it and reads what it had offered. FE-FEB is left out as an
// invoice without a kind from another month, while FE-FEL stays in although it dates from 2023,
// because it has a kind.
void TstFrmDVI::invoicesOffered()
{
    QFETCH(bool, externe);
    QFETCH(QStringList, offered);
    open("V1");
    auto* f = ui::FormRegistry::instance().get<documents::external::TfrmDoc_LookUp_Doc>("TfrmDoc_LookUp_Doc");
    // Set before the entry is run, because runEntry does not return while the modal form is open.
    // The timer fires inside the form's own event loop and closes it.
    QTimer::singleShot(0, [f] { f->setModalResult(ui::ModalResult::Cancel); });
    m_ed->runEntry(externe ? "Facturi Ext" : "Facturi Int");
    QStringList got;
    // Record numbers start at 1, hence the <= in the condition. The order of the rows is compared
    // as well as their content.
    for (int row = 1; row <= f->dsDoc_LookUp->recordCount(); ++row) {
        f->dsDoc_LookUp->setRecNo(row);
        got << f->dsDoc_LookUp->value("nr_doc").toString();
    }
    QCOMPARE(got, offered);
    // A cancelled choice must leave no link behind for V1.
    QCOMPARE(m_fx.value("select count(*) from doc_creare where nr_doc = 'V1'"), QStringLiteral("0"));
}

// Both offered invoices are ticked, and a link written from outside makes the first OK fail on one
// of them. The form must stay open with its choice kept, so that a second OK succeeds once the
// obstacle is gone.
void TstFrmDVI::linksAreWrittenAllOrNone()
{
    open("V1");
    auto* f = ui::FormRegistry::instance().get<documents::external::TfrmDoc_LookUp_Doc>("TfrmDoc_LookUp_Doc");
    bool secondRun = false;
    QTimer::singleShot(0, [&] {
        for (int row = 1; row <= f->dsDoc_LookUp->recordCount(); ++row) {
            f->dsDoc_LookUp->setRecNo(row);
            f->toggle();
        }
        // Someone links the second invoice meanwhile: the whole choice fails.
        m_fx.exec("insert into doc_creare (data_doc, tip_doc, nr_doc, data_doc_sursa, tip_doc_sursa, nr_doc_sursa) "
                  "values ('2024-03-20', 'DVI', 'V1', '2023-11-10', 'FactFE', 'FE-FEL')");
        f->btnOK->click();
        QVERIFY(f->isVisible());
        m_fx.exec("delete from doc_creare where nr_doc_sursa = 'FE-FEL'");
        // Pressed again with no new ticking. Only the FE-FEL link was removed in between, so a
        // FE-MARTIE link left behind by the first attempt would get in the way here.
        f->btnOK->click();
        secondRun = true;
    });
    m_ed->runEntry("Facturi Ext");
    // A failed check inside the timer's function leaves that function only, so this flag proves
    // that its steps ran to the end.
    QVERIFY(secondRun);
    // One message in all: the first OK reported its failure and the second had nothing to say.
    QVERIFY(m_fx.dialogs().messages().size() == 1);
    QCOMPARE(m_fx.rows("select nr_doc_sursa from doc_creare where nr_doc = 'V1' order by nr_doc_sursa"),
             QStringList({"FE-FEL", "FE-MARTIE"}));
    // The tick is the invoice's own flag.
    QCOMPARE(m_fx.value("select da_nu_dvi from doc where nr_doc = 'FE-MARTIE'"), QStringLiteral("t"));
    // The editor's own list of links must have been read again after the choice, not just the
    // table written.
    QCOMPARE(m_ed->dsDoc_creare->recordCount(), 2);
}

// The links are inserted before the editor opens, and the check adds up the invoices behind them
// in Lei: 2 x 500 EUR at 5 gives 5000, one transport at 1500 brings it to 6500.
void TstFrmDVI::taxBaseCheck()
{
    m_fx.exec("insert into doc_creare (data_doc, tip_doc, nr_doc, data_doc_sursa, tip_doc_sursa, nr_doc_sursa) values "
              "('2024-03-20', 'DVI', 'V1', '2024-03-05', 'FactFE', 'FE-MARTIE'), "
              "('2024-03-20', 'DVI', 'V1', '2024-03-07', 'FactFI', 'FI-TRANSP')");
    open("V1");
    auto* f = ui::FormRegistry::instance().get<documents::external::TfrmVerif_baza_DVI>("TfrmVerif_baza_DVI");
    QTimer::singleShot(0, [f] { f->setModalResult(ui::ModalResult::Ok); });
    m_ed->runEntry("VerifBazaI");
    // 1000 EUR at 5 and 1500 Lei of transport against the 5000 declared
    QCOMPARE(f->dsVerif->value("val_baza_impozitare_dvi").toDouble(), 5000.0);
    QCOMPARE(f->dsVerif->value("val_baza_impozitare_calculata").toDouble(), 6500.0);
    // The difference is declared minus computed, 5000 - 6500, so it is negative when too little
    // was declared.
    QCOMPARE(f->dsVerif->value("diferenta").toDouble(), -1500.0);
}

void TstFrmDVI::externalInvoicesWithTheirDeclarations()
{
    m_fx.exec("insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs) values "
              "('2024-03-25', 'DVI', 'V2', 'TEST VAMA', 'Lei', 1), "
              "('2024-03-10', 'FactFE', 'FE-FARA', 'TEST EXTERN GMBH', 'EUR', 5)");
    m_fx.exec("insert into doc_creare (data_doc, tip_doc, nr_doc, data_doc_sursa, tip_doc_sursa, nr_doc_sursa) values "
              "('2024-03-20', 'DVI', 'V1', '2024-03-05', 'FactFE', 'FE-MARTIE'), "
              "('2024-03-25', 'DVI', 'V2', '2024-03-05', 'FactFE', 'FE-MARTIE')");
    auto* f = ui::FormRegistry::instance().get<documents::external::TfrmFactFE_DVIasociat>("TfrmFactFE_DVIasociat");
    // Given before show, which copies it into the date box; the search then reads the box.
    f->dataInitiala = QDate(2024, 3, 1);
    f->show();
    QCOMPARE(f->DeLa->date(), QDate(2024, 3, 1));
    f->btnCauta->click();
    QStringList got;
    for (int row = 1; row <= f->dsFactFEDVI->recordCount(); ++row) {
        f->dsFactFEDVI->setRecNo(row);
        // The form lists every external invoice from the date on, so the prefix keeps the test to
        // its own documents.
        if (f->dsFactFEDVI->value("nr_doc").toString().startsWith("FE-"))
            got << f->dsFactFEDVI->value("nr_doc").toString() + u'|' + f->dsFactFEDVI->value("nr_dvi").toString();
    }
    // once per document created from the invoice, once with none
    QCOMPARE(got, QStringList({"FE-MARTIE|V1", "FE-MARTIE|V2", "FE-NIR|N1", "FE-FARA|"}));
}

// The header and the line datasets answer with different texts, the header's ending in two dots,
// so each row carries the one it expects.
void TstFrmDVI::closingKeepsUnsavedLines_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("mesaj");
    QTest::newRow("the header") << 0 << "Apasati Commit sau RollBack..";
    QTest::newRow("a tax line") << 1 << "Tastati Commit sau RollBack";
    QTest::newRow("a VAT line") << 2 << "Tastati Commit sau RollBack";
    QTest::newRow("a link") << 3 << "Tastati Commit sau RollBack";
}

// A new empty record in any of the four datasets must hold the editor open. The close has to
// refuse without cancelling the record; after the test cancels it, the same close goes through.
void TstFrmDVI::closingKeepsUnsavedLines()
{
    QFETCH(int, which);
    QFETCH(QString, mesaj);
    open("V1");
    db::Dataset* ds = which == 0   ? m_ed->dsDoc
                      : which == 1 ? m_ed->dsDocPoz
                      : which == 2 ? m_ed->dsDVI_TVA
                                   : m_ed->dsDoc_creare;
    ds->append();
    m_fx.dialogs().clear();
    QVERIFY(!m_ed->close());
    QCOMPARE(m_fx.dialogs().messages(), QStringList{mesaj});
    QVERIFY(ds->isEditing());
    ds->cancel();
    QVERIFY(m_ed->close());
}

// Pays part of the declaration from the editor and checks three places: the payment document
// written, the rest on the label and the paid amount in the loaded record. Of the 100 owed, 60 is
// paid and 40 is left.
void TstFrmDVI::settlementFromTheEditor()
{
    open("V1");
    QCOMPARE(m_ed->Rest->text(), QStringLiteral("100.00"));
    // The settlement form is filled and confirmed from the timer, since the entry below waits
    // until that form is done.
    QTimer::singleShot(0, [] {
        auto* g = ui::FormRegistry::instance().get<payments::TfrmDVIPlata_reg>("TfrmDVIPlata_reg");
        g->date("Data_doc_reg")->setDate(QDate(2024, 3, 22));
        g->text("Nr_doc_Reg")->setText("RD1");
        g->text("Valoare_Reg")->setText("60");
        g->btnGenereaza->click();
    });
    m_ed->runEntry("DVI/Reglare Plati");
    QCOMPARE(m_fx.rows(
                 "select partener, moneda, val_mon, reprezentind from doc where tip_doc = 'Reg_PL' and nr_doc = 'RD1'"),
             QStringList{"TEST VAMA|Lei|60|Reglare Plata DVI V1 din 20.03.2024"});
    // the editor shows what is left at once
    QCOMPARE(m_ed->Rest->text(), QStringLiteral("40.00"));
    // Read from the editor's record, so it shows that the declaration was loaded again and not
    // merely that its label was changed.
    QCOMPARE(doc().value("val_mon_pl").toDouble(), 60.0);
}

// The rest is the value less what is paid, 1000 - 200. Taking off the scheduled 500 as well would
// give 300, which is what the figures are chosen to tell apart.
void TstFrmDVI::externalInvoiceListShowsTheRestAndOpensTheDeclarations()
{
    test::skipInvariants("the paid figure is written without the payment links behind it, to read the list's rest");
    m_fx.exec("update doc set val_mon = 1000, val_mon_pl = 200, val_mon_pl_previz = 500 where nr_doc = 'FE-MARTIE'");
    auto* l = ui::FormRegistry::instance().get<documents::external::TfrmFurnizorFacturiExterne_Cauta>(
        "TfrmFurnizorFacturiExterne_Cauta");
    l->show(); // the editor's list, read from "De la:" on
    l->DataDeLa->setDate(QDate(2024, 3, 1));
    l->Cauta();
    db::Dataset& list = *l->grid->dataset();
    // The list may hold other invoices, so the dataset is moved to this one before its rest is
    // read.
    QVERIFY(list.locate("nr_doc", "FE-MARTIE"));
    // the scheduled payment is no part of the external invoice's rest
    QCOMPARE(list.value("rest_de_plata").toDouble(), 800.0);
    l->btnFactFEDVI->click();
    auto* f = ui::FormRegistry::instance().existing("TfrmFactFE_DVIasociat");
    QVERIFY(f && f->isVisible());
    // The date typed in the search list is handed on to the declarations form, which did not have
    // to be given one by the test.
    QCOMPARE(static_cast<documents::external::TfrmFactFE_DVIasociat*>(f)->DeLa->date(), QDate(2024, 3, 1));
}

void TstFrmDVI::menuOpensEditorAndList_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("list");
    QTest::newRow("external invoices") << "Facturi Externe"
                                       << "TfrmFurnizorFacturiExterne"
                                       << "TfrmFurnizorFacturiExterne_Cauta";
    QTest::newRow("customs declarations") << "DVI"
                                          << "TfrmDVI"
                                          << "TfrmDVI_Cauta";
}

// One menu entry opens two forms, the editor and its search list, and both must be visible with no
// message shown. For the external invoices the two global flags are checked too: one must be on
// and the other off.
void TstFrmDVI::menuOpensEditorAndList()
{
    QFETCH(QString, id);
    QFETCH(QString, editor);
    QFETCH(QString, list);
    QVERIFY(core::frmMenuFurnizor);
    core::frmMenuFurnizor->openMenuEntry(id);
    ui::Form* e = ui::FormRegistry::instance().existing(editor);
    ui::Form* l = ui::FormRegistry::instance().existing(list);
    QVERIFY(e && e->isVisible());
    QVERIFY(l && l->isVisible());
    QCOMPARE(m_fx.dialogs().messages(), QStringList());
    if (id == QLatin1String("Facturi Externe"))
        QVERIFY(core::gFacturiExterne && !core::gFacturiInterne);
}

// An empty message stands for a tax that is accepted, and an empty saved list for no line written.
// "aCCIZE" is expected to be stored as "Accize", so the nomenclature's spelling replaces the typed
// one, while "Acciz" is refused although it begins a real name.
void TstFrmDVI::taxTypedByItsName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");   // empty: taken
    QTest::addColumn<QStringList>("saved"); // imp_taxa|valoare|conts|conta of the new line
    QTest::newRow("as the nomenclature writes it") << "Accize"
                                                   << "" << QStringList{"Accize|12.5|446|446.02"};
    QTest::newRow("in other letters") << "aCCIZE"
                                      << "" << QStringList{"Accize|12.5|446|446.02"};
    QTest::newRow("part of a name") << "Acciz"
                                    << "Taxa 'Acciz' nu exista in nomenclator!" << QStringList{};
    QTest::newRow("a name the nomenclature has not") << "Accize noi"
                                                     << "Taxa 'Accize noi' nu exista in nomenclator!" << QStringList{};
}

// A tax typed into its cell, key by key, is the tax chosen: the line keeps
// the accounts its nomenclature holds; an unknown name is refused where it
// was typed and no line is written.
void TstFrmDVI::taxTypedByItsName()
{
    // The accounts are written into the nomenclature before the editor opens, so the expected 446
    // and 446.02 do not depend on what it held.
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QStringList, saved);
    m_fx.exec("update imp_taxa set conts = '446', conta = '446.02' where imp_taxa = 'Accize'");
    open("V1");
    grid::DataGrid* g = m_ed->gridPoz;
    QTRY_COMPARE(m_ed->dsDocPoz->recordCount(), 1);
    // The Insert key goes to the grid's view, so the view is given the focus before it is pressed.
    g->view()->setFocus();
    QTest::keyClick(g->view(), Qt::Key_Insert);
    QCOMPARE(m_ed->dsDocPoz->state(), db::Dataset::Insert);
    const int row = m_ed->dsDocPoz->currentRow();
    m_fx.dialogs().clear();
    QVERIFY(typeKeysIntoCell(g, row, QStringLiteral("imp_taxa"), typed));
    // Leaves out the tax V1 already had, so the result holds just the line typed in this test.
    const QString lines = "select imp_taxa, valoare, conts, conta from dvi_chelt where nr_doc = 'V1' "
                          "and imp_taxa <> 'Taxa vamala'";
    if (!message.isEmpty()) {
        // Tried again for a while, since the refusal may come a little after the last key, once
        // events are processed.
        QTRY_COMPARE(m_fx.dialogs().messages(), QStringList{message});
        // the text stays in its cell, for correction
        QTreeView* v = g->view();
        QTRY_VERIFY(v->indexWidget(v->currentIndex()));
        QWidget* cell = v->indexWidget(v->currentIndex());
        auto* box = qobject_cast<QLineEdit*>(cell);
        // The cell's widget may be the line edit itself or a box that contains one; both are
        // accepted.
        if (!box)
            box = cell->findChild<QLineEdit*>();
        QVERIFY(box);
        QCOMPARE(v->currentIndex().column(), g->columnOfField(QStringLiteral("imp_taxa")));
        QCOMPARE(box->text(), typed);
        // The cell editor is closed first, then the navigator cancels the new line. After that the
        // table must have nothing beyond the tax V1 came with.
        escapeCellEditor(g);
        g->navigator()->button(grid::Navigator::Cancel)->click();
        QCOMPARE(m_fx.rows(lines), saved);
        return;
    }
    QCOMPARE(m_fx.dialogs().messages(), QStringList());
    QVERIFY(typeKeysIntoCell(g, row, QStringLiteral("valoare"), QStringLiteral("12.5")));
    g->navigator()->button(grid::Navigator::Post)->click();
    QCOMPARE(m_fx.dialogs().messages(), QStringList());
    QCOMPARE(m_fx.rows(lines), saved);
    // The posted line raises the document's total in the table: 100 + 12.5 gives 112.5.
    QCOMPARE(m_fx.value("select val_mon from doc where nr_doc = 'V1'"), QStringLiteral("112.5"));
}

YRK_TEST_MAIN(TstFrmDVI)
#include "tst_frmdvi.moc"
