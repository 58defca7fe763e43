// The internal supplier invoice editor: the header's save and date rules,
// the role columns, the totals, the position rules, the guards, and the
// lookups with the article picker and the article-code entry.

#include "core/dmyrk.h"
#include "core/globals.h"
#include "docbase/documentaction.h"
#include "invoicefixture.h"
#include "invoices/frmdocpozinitial.h"
#include "invoices/frmemitnir.h"
#include "invoices/frmfurnizorfactfi.h"
#include "invoices/frmfurnizorfacturiinterne.h"
#include "nomenclatures/nomenclatureform.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/formatfloat.h"
#include "platform/ui/dbcontrols.h"

#include "gridtools/frmgridstyle.h"
#include "support/datetyping.h"
#include "support/testmain.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

using namespace yrk;
using invoices::TfrmFurnizorFactFI;
using test::ScriptedChooser;

namespace {

// A supplier of the tests with its own partner accounts in Lei and EUR.
const char* const kTestData = R"(
insert into partener (partener, cod_cci, da_nu_furnizor, moneda_default, nr_zile_scadenta_default, politica_pret)
values ('TEST FURNIZOR SRL', 'RO1234', true, null, null, null);
insert into conta (conts, conta, moneda, den_conta) values ('401', '401.TF', 'Lei', 'Furnizor de test'),
                                                           ('401', '401.TFE', 'EUR', 'Furnizor de test euro');
insert into part_mon_conta (partener, moneda, conts_furn, conta_furn, conts_avzf, conta_avzf)
values ('TEST FURNIZOR SRL', 'Lei', '401', '401.TF', '408', '408'),
       ('TEST FURNIZOR SRL', 'EUR', '401', '401.TFE', '408', '408');
insert into curs (data_curs, moneda, curs_bnr) values (date '2024-03-10', 'EUR', 4.9712)
on conflict (data_curs, moneda) do update set curs_bnr = excluded.curs_bnr;
)";

// The invoice date shared by most tests. kTestData stores the EUR rate 4.9712 for this day, and
// much of the SQL below spells the date out as a literal, so a change here has to be made in those
// places too.
const QDate kData(2024, 3, 10);

// Two fixed decimals and no thousands separator, so amounts can be compared as text: 28.5 gives
// 28.50 and 1200 gives 1200.00, where a box of the form would show 1,200.00.
QString num(double v)
{
    return QString::number(v, 'f', 2);
}

} // namespace

// Drives the editor through its buttons, datasets and exit handlers, then reads back both the form
// and the database. init() gives each test a started fixture with the test supplier in it; a test
// then usually writes its own documents with insertInvoice() or plain SQL, calls open(), and works
// through doc() and poz(). Tests with a _data slot run once per row, with init() and cleanup()
// around each row.
class TstFrmFurnizorFactFI : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void newInvoiceTakesItsDefaultsAndSaveRules();
    void invoiceWithoutASupplierIsNotSaved_data();
    void invoiceWithoutASupplierIsNotSaved();
    void accountsOnSave_data();
    void accountsOnSave();
    void warehouseDefault_data();
    void warehouseDefault();
    void saveErrorKeepsTheRecordInEdit();
    void roleColumnsOnEveryShowing();
    void keyThatDoesNotExistStartsANewInvoice();
    void restToPayPerKind_data();
    void restToPayPerKind();
    void restIsTheListsRest();
    void positionSumsAndDifferences_data();
    void positionSumsAndDifferences();
    void lineValueDerivesThePrice();
    void newLineNumberAfterADelete();
    void goodsFromDeliveryNotesTakeTheNoteAccount();
    void accountFillsAnEmptyCostGroup();
    void guardsRefuseWithAnUnsavedRecord_data();
    void guardsRefuseWithAnUnsavedRecord();
    void leavingAPanelWithAnUnsavedRecord();
    void dateRules();
    void typedDueDate_data();
    void typedDueDate();
    void currencyAndRate_data();
    void currencyAndRate();
    void partnerBringsCurrencyAndDueDate();
    void ownWorkPointNeedsTheRight();
    void articlePickerChoosesTheList_data();
    void articlePickerChoosesTheList();
    void priceListRowInAnotherCurrency();
    void serverPriceOnlyForDealerPolicy();
    void packPriceOnALineInPiecesAndItsReceipt();
    void costCentreKeepsTheInternalOrder();
    void articleCodeEntry_data();
    void articleCodeEntry();
    void initialPositionsListOpenAdvances();
    void kindChooserListsTheActiveKinds();
    void actionsSwitchOnWithTheirRegistration();
    void newInvoiceOwesNothingToTheOneBefore();
    void buttonsWithoutAnUnsavedRecord();
    void templatesOfTheInvoiceCurrency_data();
    void templatesOfTheInvoiceCurrency();
    void budgetInformationOnlyForBudgetAccounting();
    void translatedArticleNameOfTheCurrentLine();
    void agentIsChosenAmongTheAgents();

private:
    TfrmFurnizorFactFI* open(const QString& nrDoc, const QDate& data = kData);
    void insertInvoice(const QString& nrDoc, const QString& columns, const QString& values, const QDate& data = kData);
    // Both accessors go through m_ed without checking it, so they may be used only after open(),
    // or after the test has set m_ed itself as the guard test does for the older editor.
    db::Dataset& doc() { return *m_ed->dsDoc; }
    db::Dataset& poz() { return *m_ed->dsDocPoz; }
    // The totals as the header shows them: the computed sums, the
    // differences, the reductions, the payments and the rest.
    QString totalsShown() const;

    test::InvoiceFixture m_fx;
    // Borrowed from the form registry and not deleted here. It is cleared before and after each
    // test, so no test starts with the editor pointer of the one before.
    TfrmFurnizorFactFI* m_ed = nullptr;
};

// Runs once for the whole class. The scripted choosers are installed after the program's forms, so
// theirs is the last registration under each of these names. Forms left out of the list, such as
// the kinds of invoice and the issuers, are the real ones, and the tests that use them drive their
// datasets directly.
void TstFrmFurnizorFactFI::initTestCase()
{
    test::registerAllForms();
    for (const char* name : {"TfrmPartener", "TfrmPartenerPunctLucru", "TfrmMoneda", "TfrmMonedaCurs", "TfrmArticol",
                             "TfrmArticolPartener_articol", "TfrmLoc", "TfrmConta", "TfrmEu_punct_lucru",
                             "TfrmTipDocFel", "TfrmDocCreare", "TfrmFurnizorFactFI_Cauta"})
        ScriptedChooser::install(QString::fromLatin1(name));
}

// The number format is program-wide, so it is put back to its defaults for each test; the totals
// are compared as text and depend on it. The fixture has to be started before the test data can be
// written.
void TstFrmFurnizorFactFI::init()
{
    // values shown with a point for decimals and a comma between thousands
    grid::formatSettings() = grid::FormatSettings();
    m_fx.start();
    m_fx.exec(QString::fromLatin1(kTestData));
    m_ed = nullptr;
}

// The editor pointer is dropped before the fixture stops, so nothing here can reach a form of a
// test that is over.
void TstFrmFurnizorFactFI::cleanup()
{
    m_ed = nullptr;
    m_fx.stop();
}

// Writes a header in Lei at rate 1 straight into the table, past the editor and its save rules, so
// a test starts from exactly the fields it names. The columns and values are SQL fragments in
// matching order, pasted as they are: texts bring their own quotes and dates the word date. With
// both empty no extra comma is written.
void TstFrmFurnizorFactFI::insertInvoice(const QString& nrDoc, const QString& columns, const QString& values,
                                         const QDate& data)
{
    // The four texts go in with a single arg call, which replaces all markers in one pass; a
    // percent sign inside a pasted value is therefore not taken for another marker.
    m_fx.exec(QStringLiteral("insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs%1) "
                             "values ('%2', 'FactFI', '%3', 'TEST FURNIZOR SRL', 'Lei', 1%4)")
                  .arg(columns.isEmpty() ? QString() : QStringLiteral(", ") + columns, data.toString(Qt::ISODate),
                       nrDoc, values.isEmpty() ? QString() : QStringLiteral(", ") + values));
}

// Puts the registry's editor on the invoice with this key. A hidden form reads the key through
// show(). One already on screen would get no new show event, so its show sequence is called
// directly, which lets a test open a second time without closing. An empty number with an invalid
// date means no document: the header is open, has no rows and waits for Insert.
TfrmFurnizorFactFI* TstFrmFurnizorFactFI::open(const QString& nrDoc, const QDate& data)
{
    m_ed = ui::FormRegistry::instance().get<TfrmFurnizorFactFI>(QStringLiteral("TfrmFurnizorFactFI"));
    m_ed->setDocumentKey(data, QStringLiteral("FactFI"), nrDoc);
    if (m_ed->isVisible())
        m_ed->runShowSequence();
    else
        m_ed->show();
    return m_ed;
}

// Gives all totals as one line of name=text pairs, so two states of the form can be compared in
// one step. The edits bound to the sums dataset are found by their dataset and sorted by name,
// which makes the result independent of the order in which the form created them; the six computed
// boxes follow in a fixed order.
QString TstFrmFurnizorFactFI::totalsShown() const
{
    QStringList shown;
    for (ui::DbEdit* e : m_ed->findChildren<ui::DbEdit*>())
        if (e->dataset() == m_ed->dsDocPozSum)
            shown << e->objectName() + u'=' + e->text();
    shown.sort();
    for (const char* box : {"dif_doc_calc", "dif_tva_calc", "dif_marfa_calc", "val_dimin", "val_incpl", "val_rest"})
        shown << QString::fromLatin1(box) + u'=' + m_ed->findChild<QLineEdit*>(QString::fromLatin1(box))->text();
    return shown.join(u' ');
}

// ------------------------------------------------------------------ header

void TstFrmFurnizorFactFI::newInvoiceTakesItsDefaultsAndSaveRules()
{
    // No number and an invalid date: the editor opens on no document at all, and what Insert
    // brings can come only from its defaults.
    open(QString(), QDate());
    QVERIFY2(doc().isOpen(), qPrintable(m_fx.dialogs().messages().join(u'\n')));
    QVERIFY(doc().isEmpty());
    m_ed->navAntet->button(ui::RecordNavigator::Insert)->click();
    QCOMPARE(doc().state(), db::Dataset::Insert);
    QCOMPARE(doc().value("tip_doc").toString(), QStringLiteral("FactFI"));
    QCOMPARE(doc().value("moneda").toString(), QStringLiteral("Lei"));
    QCOMPARE(doc().value("emitent").toString(), QStringLiteral("YRK"));
    QCOMPARE(doc().value("operator").toString(), QStringLiteral("YRK"));
    QCOMPARE(doc().value("eu_punct_lucru").toString(), QStringLiteral("Sediu Bucuresti"));
    // An exact time can be compared because the program's clock stands at 15 March 2024, 10:30.
    // That is five days after kData, so a date wrongly taken from today would show in the saved
    // record below.
    QCOMPARE(doc().value("data_crono").toDateTime(), QDateTime(QDate(2024, 3, 15), QTime(10, 30)));

    doc().setValue("data_doc", kData);
    doc().setValue("nr_doc", QStringLiteral("NF-1"));
    doc().setValue("partener", QStringLiteral("TEST FURNIZOR SRL"));
    m_ed->navAntet->button(ui::RecordNavigator::Post)->click();
    QVERIFY2(m_fx.dialogs().messages().isEmpty(), qPrintable(m_fx.dialogs().messages().join(u'\n')));

    // Only the date, the number and the supplier were typed; the save fills in the rest. Issue and
    // due date follow the invoice date and the rate of Lei is 1. The document account is the
    // supplier's own 401.TF from part_mon_conta, while the guarantee account is the plain 401 and
    // the VAT account 4426, neither of them from the supplier's rows.
    QCOMPARE(
        m_fx.rows("select data_emitere, data_scadenta, curs, da_nu_contare, da_nu_jurnal_tva, conts_doc, "
                  "conta_doc, conts_doc_tva, conta_doc_tva, conts_gar, conta_gar, conts_gar_tva, conta_gar_tva, "
                  "jurnal, magazie_sursa, tip_doc, emitent, operator, eu_punct_lucru from doc where nr_doc = 'NF-1'"),
        QStringList{"2024-03-10|2024-03-10|1|t|t|401|401.TF|4426|4426|401|401|4426|4426|JC|M01|FactFI|YRK|YRK|"
                    "Sediu Bucuresti"});
    // the editor stands on the saved invoice and reopens it next time
    QCOMPARE(doc().state(), db::Dataset::Browse);
    QCOMPARE(doc().value("nr_doc").toString(), QStringLiteral("NF-1"));
    QCOMPARE(m_ed->vNrDoc, QStringLiteral("NF-1"));
    QCOMPARE(m_ed->vDataDoc, kData);
}

void TstFrmFurnizorFactFI::invoiceWithoutASupplierIsNotSaved_data()
{
    QTest::addColumn<QVariant>("partener");
    QTest::newRow("no supplier") << QVariant();
    // Three blanks are neither null nor an empty text, so a check for those two alone would let
    // this supplier through.
    QTest::newRow("only blanks") << QVariant(QStringLiteral("   "));
}

// An invoice counts in its supplier's balance, rest to pay and statement:
// one without a supplier is refused, and the clerk keeps what he typed.
void TstFrmFurnizorFactFI::invoiceWithoutASupplierIsNotSaved()
{
    QFETCH(QVariant, partener);
    open(QString(), QDate());
    m_ed->navAntet->button(ui::RecordNavigator::Insert)->click();
    doc().setValue("data_doc", kData);
    doc().setValue("nr_doc", QStringLiteral("FP-1"));
    doc().setValue("val_mon", 119.0);
    doc().setValue("partener", partener);
    m_ed->navAntet->button(ui::RecordNavigator::Post)->click();
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"Completati Partenerul"});
    QCOMPARE(doc().state(), db::Dataset::Insert);
    QCOMPARE(doc().value("nr_doc").toString(), QStringLiteral("FP-1"));
    QCOMPARE(doc().value("val_mon").toDouble(), 119.0);
    QCOMPARE(m_fx.value("select count(*) from doc where nr_doc = 'FP-1'"), QStringLiteral("0"));

    // with its supplier the same invoice is saved
    m_fx.dialogs().clear();
    doc().setValue("partener", QStringLiteral("TEST FURNIZOR SRL"));
    // The same unsaved record is posted again, with no new Insert in between. That works only if
    // the refusal left it in the Insert state with its number and total still in place.
    m_ed->navAntet->button(ui::RecordNavigator::Post)->click();
    QVERIFY2(m_fx.dialogs().messages().isEmpty(), qPrintable(m_fx.dialogs().messages().join(u'\n')));
    QCOMPARE(m_fx.rows("select partener, val_mon from doc where nr_doc = 'FP-1'"),
             QStringList{"TEST FURNIZOR SRL|119"});
}

void TstFrmFurnizorFactFI::accountsOnSave_data()
{
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QString>("values");
    QTest::addColumn<QString>("change"); // "moneda=EUR" style, applied in the editor before saving
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("accounts"); // conts_doc|conta_doc|conts_doc_tva|conts_gar|conta_gar|jurnal

    // The header keeps a Lei account while its currency becomes EUR, so the save fills the
    // accounts again for the new currency: 401.TFE is the supplier's EUR account. The guarantee
    // account changes too, from 401 to 401.EUR.
    QTest::newRow("currency changed: accounts of the new currency")
        << "conts_doc, conta_doc, conts_doc_tva, conta_doc_tva, conts_gar, conta_gar, jurnal"
        << "'401', '401.TF', '4426', '4426', '401', '401', 'JC'"
        << "moneda=EUR;curs=4.9712"
        << ""
        << "401|401.TFE|4426|401|401.EUR|JC";
    // The accounts set by hand fit the invoice's currency, so the save leaves the whole set alone.
    // The guarantee accounts stay null as well: they are not filled in one by one beside accounts
    // that are kept.
    QTest::newRow("hand-set accounts in the invoice's currency are kept")
        << "conts_doc, conta_doc, conts_doc_tva, conta_doc_tva, jurnal"
        << "'404', '404', '4428', '4428', 'JD'"
        << "obs_txt=corectat"
        << ""
        << "404|404|4428|<null>|<null>|JD";
    // The guarantee counter-account 167 alone does not cause a refill. The document account is in
    // the invoice's currency, so the VAT account, the guarantee accounts and the journal stay as
    // empty as they were inserted.
    QTest::newRow("only the guarantee counter-account besides an account in the currency: kept")
        << "conts_doc, conta_doc, conts_gar_coresp"
        << "'401', '401.TF', '167'"
        << "obs_txt=corectat"
        << ""
        << "401|401.TF|<null>|<null>|<null>|<null>";
    // The setup gives the supplier a GBP row in part_mon_conta, and the document account comes
    // from it. With no posting rule for GBP, the other accounts and the journal have no source and
    // remain null.
    QTest::newRow("no posting rule for the currency: the partner's accounts still apply")
        << ""
        << ""
        << "moneda=GBP;curs=5.92"
        << "insert into part_mon_conta (partener, moneda, conts_furn, conta_furn) "
           "values ('TEST FURNIZOR SRL', 'GBP', '401', '401.GBP')"
        << "401|401.GBP|<null>|<null>|<null>|<null>";
    QTest::newRow("no posting rule and no partner account: nothing filled")
        << ""
        << ""
        << "moneda=GBP;curs=5.92"
        << ""
        << "<null>|<null>|<null>|<null>|<null>|<null>";
    // An account found nowhere has no currency that could match Lei, so the set is treated as
    // foreign and filled anew: 401.TF replaces the unknown account, and the guarantee accounts and
    // journal, null until then, are filled with 401 and JC.
    QTest::newRow("an account that does not exist counts as another currency") << "conts_doc, conta_doc, conts_doc_tva"
                                                                               << "'401', 'NU-EXISTA', '4426'"
                                                                               << "obs_txt=corectat"
                                                                               << ""
                                                                               << "401|401.TF|4426|401|401|JC";
}

// Each row writes AC-1 directly with the accounts it starts from, applies its change in the editor
// and posts. The setup SQL runs before the editor opens, so accounts it adds are there when the
// save looks for them.
void TstFrmFurnizorFactFI::accountsOnSave()
{
    QFETCH(QString, columns);
    QFETCH(QString, values);
    QFETCH(QString, change);
    QFETCH(QString, setup);
    if (!setup.isEmpty())
        m_fx.exec(setup);
    insertInvoice(QStringLiteral("AC-1"), columns, values);
    open(QStringLiteral("AC-1"));
    QCOMPARE(doc().recordCount(), 1);
    doc().edit();
    // A change such as moneda=EUR;curs=4.9712 is split at the semicolons, then at the equals sign,
    // and gives two assignments in the order written. The rate is set as a number, the other
    // fields as text.
    for (const QString& assignment : change.split(u';')) {
        const QString field = assignment.section(u'=', 0, 0);
        const QString value = assignment.section(u'=', 1);
        if (field == QLatin1String("curs"))
            doc().setValue(field, value.toDouble());
        else
            doc().setValue(field, value);
    }
    // Posting the dataset directly is enough: the account rules belong to the save itself and not
    // to the navigator's button.
    doc().post();
    QTEST(m_fx.rows("select conts_doc, conta_doc, conts_doc_tva, conts_gar, conta_gar, jurnal from doc "
                    "where nr_doc = 'AC-1'")
              .value(0),
          "accounts");
}

void TstFrmFurnizorFactFI::warehouseDefault_data()
{
    QTest::addColumn<QString>("before"); // SQL literal
    QTest::addColumn<QString>("issuerDefault");
    QTest::addColumn<QString>("after");

    QTest::newRow("empty: the issuer's warehouse") << "null"
                                                   << "M01"
                                                   << "M01";
    // An empty text and a null both count as no warehouse, so both take the default.
    QTest::newRow("empty text: the issuer's warehouse") << "''"
                                                        << "M01"
                                                        << "M01";
    QTest::newRow("chosen warehouse never changes") << "'M02'"
                                                    << "M01"
                                                    << "M02";
    // With no default to offer, the null must stay a null. The fixture prints it as <null>, which
    // tells it apart from an empty text written over it.
    QTest::newRow("issuer without a warehouse leaves it empty") << "null"
                                                                << ""
                                                                << "<null>";
}

void TstFrmFurnizorFactFI::warehouseDefault()
{
    QFETCH(QString, before);
    QFETCH(QString, issuerDefault);
    insertInvoice(QStringLiteral("MG-1"), QStringLiteral("magazie_sursa"), before);
    open(QStringLiteral("MG-1"));
    // Set once the editor is open, because the save reads the global at that moment; a value put
    // there during the opening would otherwise decide the result.
    core::gMagazieSursaDefault = issuerDefault;
    doc().edit();
    // A field unrelated to the warehouse is changed, so the record has something to save and the
    // warehouse can change only through the save rule.
    doc().setValue("obs_txt", QStringLiteral("x"));
    doc().post();
    QTEST(m_fx.value("select magazie_sursa from doc where nr_doc = 'MG-1'"), "after");
}

// EX-1 is already in the table under the same date and type, so the second insert is refused by
// the database and post() throws. The record must stay in Insert with its fields, so that the
// clerk can correct the number and try again.
void TstFrmFurnizorFactFI::saveErrorKeepsTheRecordInEdit()
{
    insertInvoice(QStringLiteral("EX-1"), {}, {});
    open(QString(), QDate());
    doc().insert();
    doc().setValue("data_doc", kData);
    doc().setValue("nr_doc", QStringLiteral("EX-1"));
    doc().setValue("partener", QStringLiteral("TEST FURNIZOR SRL"));
    QVERIFY_THROWS_EXCEPTION(db::DbError, doc().post());
    QCOMPARE(doc().state(), db::Dataset::Insert);
    QCOMPARE(doc().value("nr_doc").toString(), QStringLiteral("EX-1"));
    // the header is read by the key it was being saved under
    QCOMPARE(doc().param("nr_doc").toString(), QStringLiteral("EX-1"));
    // Ends the failed insert before the test is over. The count of 1 then shows the first EX-1
    // untouched and no second one beside it.
    doc().cancel();
    QCOMPARE(m_fx.value("select count(*) from doc where nr_doc = 'EX-1'"), QStringLiteral("1"));
}

void TstFrmFurnizorFactFI::roleColumnsOnEveryShowing()
{
    // Three settings, three rules. The first hides the price column. The second names a column the
    // grid does not have, which is told in a message and does not stop the others. The third
    // belongs to another form and must have no effect here, so the quantity column stays visible.
    m_fx.exec(QStringLiteral("insert into rol_forma_tabela_col (rol_win, forma_win, tabela, coloana, vizibil) values "
                             "('ADMIN', 'frmFurnizorFactFI', 'doc_poz', 'pret', false), "
                             "('ADMIN', 'frmFurnizorFactFI', 'doc_poz', 'coloana_lipsa', true), "
                             "('ADMIN', 'frmAltaForma', 'doc_poz', 'cant', false)"));
    insertInvoice(QStringLiteral("RC-1"), {}, {});
    open(QStringLiteral("RC-1"));
    grid::DataGrid* g = m_ed->gridPoz;
    const int pret = g->columnOfField(QStringLiteral("pret"));
    QVERIFY(pret >= 0);
    QCOMPARE(g->column(pret).caption, QStringLiteral("Pret"));
    QVERIFY(!g->isColumnVisible(pret));
    QVERIFY(g->isColumnVisible(g->columnOfField(QStringLiteral("cant"))));
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"Coloana cu numele coloana_lipsa nu exista in grid"});

    // shown again (after the user put the column back), the role hides it again
    g->setColumnVisibleByField(QStringLiteral("pret"), true);
    QVERIFY(m_ed->close());
    // Clearing the list makes sure that the message found after the next show() comes from that
    // showing and is not the first one still standing there.
    m_fx.dialogs().clear();
    m_ed->show();
    QVERIFY(!g->isColumnVisible(pret));
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"Coloana cu numele coloana_lipsa nu exista in grid"});
}

void TstFrmFurnizorFactFI::keyThatDoesNotExistStartsANewInvoice()
{
    // An unknown number is no error: no message appears and the header opens without a row. The
    // number looked for must not linger in the box either, or it would look like the number of the
    // new invoice. Insert then brings the usual defaults.
    open(QStringLiteral("NU-EXISTA"));
    QVERIFY(doc().isOpen());
    QVERIFY(doc().isEmpty());
    QVERIFY(poz().isEmpty());
    QVERIFY(m_fx.dialogs().messages().isEmpty());
    QCOMPARE(m_ed->edit("nr_doc")->text(), QString());
    m_ed->navAntet->button(ui::RecordNavigator::Insert)->click();
    QCOMPARE(doc().state(), db::Dataset::Insert);
    QCOMPARE(m_ed->edit("tip_doc")->text(), QStringLiteral("FactFI"));
    QCOMPARE(m_ed->edit("moneda")->text(), QStringLiteral("Lei"));
}

// ------------------------------------------------------------------ totals

void TstFrmFurnizorFactFI::restToPayPerKind_data()
{
    // All rows use the same header, a total of 1190 made of 1000 goods and 190 VAT, so the
    // differences come from the kind and from the linked documents alone. The kind is an SQL
    // literal, which is why texts carry quotes and null does not.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("payments"); // SQL run after the invoice exists
    QTest::addColumn<double>("rest");
    QTest::addColumn<QString>("shown");

    // Under reverse charge the supplier is not paid the VAT: 1190 - 190 leaves 1000 to pay.
    QTest::newRow("reverse charge leaves the VAT out") << "'Taxare Inversa'"
                                                       << "" << 1000.0 << "1,000.00";
    QTest::newRow("no kind") << "null"
                             << "" << 1190.0 << "1,190.00";
    QTest::newRow("another kind") << "'Servicii'"
                                  << "" << 1190.0 << "1,190.00";
    // A payment counts through its link: the first statement writes a payment order of 400, the
    // second ties it to RP-1 in doc_fin. The rest becomes 1190 - 400 = 790, or 1000 - 400 = 600
    // under reverse charge, so the VAT is left out before the payment is taken off.
    const QString plata = QStringLiteral(
        "insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, val_mon) "
        "values (date '2024-03-12', 'OP_PL', 'OP-T', 'TEST FURNIZOR SRL', 'Lei', 1, 400);"
        "insert into doc_fin (data_doc_fin, tip_doc_fin, nr_doc_fin, data_doc_com, tip_doc_com, nr_doc_com, "
        "val_fin, val_com) values (date '2024-03-12', 'OP_PL', 'OP-T', date '2024-03-10', 'FactFI', 'RP-1', 400, "
        "400);");
    QTest::newRow("paid in part") << "null" << plata << 790.0 << "790.00";
    QTest::newRow("reverse charge paid in part") << "'Taxare Inversa'" << plata << 600.0 << "600.00";
    // A credit note is itself an invoice with a negative total, here -190, and it lowers another
    // one through doc_dimin, where the amount is positive. RP-R is the reducing document and RP-1
    // the reduced one: 1190 - 190 = 1000.
    QTest::newRow("reduced by a credit note")
        << "null"
        << "insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, val_mon) "
           "values (date '2024-03-13', 'FactFI', 'RP-R', 'TEST FURNIZOR SRL', 'Lei', 1, -190);"
           "insert into doc_dimin (data_doc_rosu, tip_doc_rosu, nr_doc_rosu, data_doc_negru, tip_doc_negru, "
           "nr_doc_negru, val_dimin) values (date '2024-03-13', 'FactFI', 'RP-R', date '2024-03-10', 'FactFI', "
           "'RP-1', 190);"
        << 1000.0 << "1,000.00";
}

// The payments are written after the header, whose key they refer to, and before the editor opens,
// so that the opening reads them. The rest is then compared as the header's field, as the computed
// total and as the formatted text of the box.
void TstFrmFurnizorFactFI::restToPayPerKind()
{
    QFETCH(QString, kind);
    QFETCH(QString, payments);
    QFETCH(double, rest);
    insertInvoice(QStringLiteral("RP-1"), QStringLiteral("tip_doc_fel, val_mon, val_mon_tva, val_mon_marfa"),
                  kind + QStringLiteral(", 1190, 190, 1000"));
    if (!payments.isEmpty())
        m_fx.exec(payments);
    open(QStringLiteral("RP-1"));
    QCOMPARE(doc().value("rest_de_plata").toDouble(), rest);
    QCOMPARE(m_ed->dsCalcule->totals.valRest, rest);
    QTEST(m_ed->findChild<QLineEdit*>(QStringLiteral("val_rest"))->text(), "shown");
}

// The rest the editor shows is the one the lists, the truths and the
// choosers read (view_doc_com_rest_curent), typed as a clerk would: a new
// invoice with one line of 24 x 1.55 at 9% owes 37.20 + 3.348 = 40.548,
// 40.55 in bani, before its supplier's total is typed; a guarantee withheld
// from it (10.00) is paid as any other payment, 30.55 left.
void TstFrmFurnizorFactFI::restIsTheListsRest()
{
    // The view may have no row for the invoice, in which case the sum is null; coalesce turns it
    // into 0. The cast to two decimals gives the text the same form as the box.
    const QString listed = QStringLiteral(
        "select coalesce(sum(rest_mon_com), 0)::numeric(18,2) from view_doc_com_rest_curent where nr_doc = 'RL-1'");
    const auto restShown = [&] { return m_ed->findChild<QLineEdit*>(QStringLiteral("val_rest"))->text(); };
    open(QString(), QDate());
    m_ed->navAntet->button(ui::RecordNavigator::Insert)->click();
    doc().setValue("data_doc", kData);
    doc().setValue("nr_doc", QStringLiteral("RL-1"));
    doc().setValue("partener", QStringLiteral("TEST FURNIZOR SRL"));
    m_ed->navAntet->button(ui::RecordNavigator::Post)->click();
    QVERIFY2(m_fx.dialogs().messages().isEmpty(), qPrintable(m_fx.dialogs().messages().join(u'\n')));
    QCOMPARE(restShown(), QStringLiteral("0.00"));

    // The line is added only after the header is saved, since a position belongs to its invoice by
    // date, type and number.
    poz().append();
    poz().setValue("articol", QStringLiteral("Cafea boabe Zarivo 1kg"));
    poz().setValue("cant", 24.0);
    poz().setValue("pret", 1.55);
    poz().setValue("proc_tva", 9.0);
    poz().post();
    QVERIFY2(m_fx.dialogs().messages().isEmpty(), qPrintable(m_fx.dialogs().messages().join(u'\n')));
    QCOMPARE(m_fx.value(listed), QStringLiteral("40.55"));
    QCOMPARE(m_ed->dsCalcule->totals.valRest, 40.55);
    QCOMPARE(restShown(), QStringLiteral("40.55"));

    // The guarantee withheld, linked as such.
    m_fx.exec(QStringLiteral(R"(
insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, val_mon)
values (date '2024-03-12', 'OP_PL', 'RL-G', 'TEST FURNIZOR SRL', 'Lei', 1, 10);
insert into doc_fin (data_doc_fin, tip_doc_fin, nr_doc_fin, data_doc_com, tip_doc_com, nr_doc_com, val_fin, val_com,
                     da_nu_garantie)
values (date '2024-03-12', 'OP_PL', 'RL-G', date '2024-03-10', 'FactFI', 'RL-1', 10, 10, true))"));
    // The payment was written with plain SQL, which the open editor does not notice; it has to
    // read the document again before its rest can move from 40.55 to 30.55.
    m_ed->refreshDocument();
    QCOMPARE(m_fx.value(listed), QStringLiteral("30.55"));
    QCOMPARE(restShown(), QStringLiteral("30.55"));

    // The supplier's total typed in the header moves the rest as it is
    // typed; saved, the lists read the same.
    doc().edit();
    doc().setValue("val_mon", 50.0);
    // The stated total now takes the place of the 40.55 computed from the line: 50.00 less the
    // 10.00 withheld leaves 40.00. The view is compared only after the post, because the typed
    // total is not in the database until then.
    QCOMPARE(restShown(), QStringLiteral("40.00"));
    m_ed->navAntet->button(ui::RecordNavigator::Post)->click();
    QVERIFY2(m_fx.dialogs().messages().isEmpty(), qPrintable(m_fx.dialogs().messages().join(u'\n')));
    QCOMPARE(m_fx.value(listed), QStringLiteral("40.00"));
    QCOMPARE(restShown(), QStringLiteral("40.00"));
}

// The header states 178.50 in total, 28.50 VAT and 150.00 goods in every row. Each difference is
// the stated value less the computed sum, so zero means that the positions agree with the
// supplier's paper.
void TstFrmFurnizorFactFI::positionSumsAndDifferences_data()
{
    QTest::addColumn<bool>("ue");
    QTest::addColumn<QString>("fel");         // the invoice's kind, as SQL
    QTest::addColumn<QString>("positions");   // cant, pret, proc_tva, treatment per line
    QTest::addColumn<QString>("sums");        // doc_sum|tva_sum|tva_sum_invers|marfa_sum
    QTest::addColumn<QString>("differences"); // total|TVA|Baza, as the boxes show them

    // Goods 100 + 50 = 150, VAT 19 + 9.50 = 28.50, together 178.50: exactly what the header
    // states, hence three zeros.
    QTest::newRow("two lines at 19%") << false << "null"
                                      << "1,100,19,null;1,50,19,null"
                                      << "178.50|28.50|0.00|150.00"
                                      << "0.00|0.00|0.00";
    // With an EU partner the same lines carry no computed VAT, so the sum is 150.00. The whole
    // stated VAT shows up as a difference, in the total as well as in its own box, and the goods
    // still agree.
    QTest::newRow("EU partner: no VAT computed") << true << "null"
                                                 << "1,100,19,null;1,50,19,null"
                                                 << "150.00|0.00|0.00|150.00"
                                                 << "28.50|28.50|0.00";
    // The 19.00 of VAT goes to a sum of its own and stays out of both the VAT sum and the total.
    // The differences are 178.50 - 100 = 78.50, 28.50 - 0 = 28.50 and 150 - 100 = 50.
    QTest::newRow("reverse-charge line") << false << "null"
                                         << "1,100,19,'TaxInversa'"
                                         << "100.00|0.00|19.00|100.00"
                                         << "78.50|28.50|50.00";
    // The kind of the invoice has the same effect as the treatment on the line: a line with no
    // treatment is computed as reverse charge.
    QTest::newRow("reverse charge by the invoice's kind") << false << "'Taxare Inversa'"
                                                          << "1,100,19,null"
                                                          << "100.00|0.00|19.00|100.00"
                                                          << "78.50|28.50|50.00";
    // The treatment is matched with its letter case. This spelling is not the known one, so the
    // line is taxed as usual: 100 + 19 = 119, and the differences are 59.50, 9.50 and 50.
    QTest::newRow("a treatment that only looks alike is not reverse charge") << false << "null"
                                                                             << "1,100,19,'TAXINVERSA'"
                                                                             << "119.00|19.00|0.00|100.00"
                                                                             << "59.50|9.50|50.00";
    // 3 x 0.333 = 0.999 goods with 0.18981 VAT make 1.18881. Rounded to two decimals these are
    // 1.00, 0.19 and 1.19, and the differences are taken from the rounded sums: 178.50 - 1.19 =
    // 177.31.
    QTest::newRow("each sum rounded to cents") << false << "null"
                                               << "3,0.333,19,null"
                                               << "1.19|0.19|0.00|1.00"
                                               << "177.31|28.31|149.00";
    // Without lines the sums are zero rather than empty, and the stated values appear in full as
    // differences.
    QTest::newRow("no positions: the stated values") << false << "null"
                                                     << ""
                                                     << "0.00|0.00|0.00|0.00"
                                                     << "178.50|28.50|150.00";
}

void TstFrmFurnizorFactFI::positionSumsAndDifferences()
{
    QFETCH(bool, ue);
    QFETCH(QString, fel);
    QFETCH(QString, positions);
    insertInvoice(QStringLiteral("PS-1"), QStringLiteral("val_mon, val_mon_tva, val_mon_marfa, da_nu_ue, tip_doc_fel"),
                  QStringLiteral("178.50, 28.50, 150.00, %1, %2").arg(ue ? "true" : "false", fel));
    int scv = 0;
    // Empty parts are skipped, so the row without positions writes no line at all instead of one
    // with nothing in it.
    for (const QString& line : positions.split(u';', Qt::SkipEmptyParts)) {
        const QStringList v = line.split(u',');
        // The first arg call fills %1 with the line number, counted from 1; the second then fills
        // the remaining markers %2 to %5 from the four parts in order. The treatment is pasted as
        // SQL, so a text brings its quotes.
        m_fx.exec(QStringLiteral("insert into doc_poz (data_doc, tip_doc, nr_doc, scv, cant, pret, proc_tva, "
                                 "tip_tratare_tva) values (date '2024-03-10', 'FactFI', 'PS-1', %1, %2, %3, %4, %5)")
                      .arg(++scv)
                      .arg(v[0], v[1], v[2], v[3]));
    }
    open(QStringLiteral("PS-1"));
    const db::Dataset& s = *m_ed->dsDocPozSum;
    const QStringList sums = {num(s.value("doc_sum").toDouble()), num(s.value("tva_sum").toDouble()),
                              num(s.value("tva_sum_invers").toDouble()), num(s.value("marfa_sum").toDouble())};
    QTEST(sums.join(u'|'), "sums");
    QStringList dif;
    for (const char* box : {"dif_doc_calc", "dif_tva_calc", "dif_marfa_calc"})
        dif << m_ed->findChild<QLineEdit*>(QString::fromLatin1(box))->text();
    QTEST(dif.join(u'|'), "differences");
}

// ------------------------------------------------------------------ positions

void TstFrmFurnizorFactFI::lineValueDerivesThePrice()
{
    insertInvoice(QStringLiteral("VP-1"), {}, {});
    open(QStringLiteral("VP-1"));
    poz().append();
    poz().setValue("articol", QStringLiteral("Cafea boabe Zarivo 1kg"));
    poz().setValue("cant", 3.0);
    poz().setValue("pret", 7.0);
    // Typing the line's value works backwards to the price: 100 / 3 kept at five decimals is
    // 33.33333, and it replaces the 7 typed before.
    poz().setValue("val_poz_recalc", 100.0);
    QCOMPARE(poz().value("pret").toDouble(), 33.33333);
    poz().post();
    // The saved value is computed from the rounded price, so it is 3 x 33.33333 = 99.99999 and not
    // the 100 that was typed.
    QCOMPARE(m_fx.rows("select scv, pret, val_poz_recalc from doc_poz where nr_doc = 'VP-1'"),
             QStringList{"1|33.33333|99.99999"});

    // without a quantity the price stays as it was
    poz().edit();
    // A quantity of zero leaves nothing to divide by. The value is accepted, but the price must
    // keep its last figure.
    poz().setValue("cant", 0.0);
    poz().setValue("val_poz_recalc", 50.0);
    QCOMPARE(poz().value("pret").toDouble(), 33.33333);
    poz().cancel();
}

void TstFrmFurnizorFactFI::newLineNumberAfterADelete()
{
    insertInvoice(QStringLiteral("NL-1"), {}, {});
    m_fx.exec(QStringLiteral("insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, cant, pret) values "
                             "(date '2024-03-10', 'FactFI', 'NL-1', 1, 'Cafea boabe Zarivo 1kg', 1, 10), "
                             "(date '2024-03-10', 'FactFI', 'NL-1', 2, 'Cafea boabe Zarivo 1kg', 2, 10), "
                             "(date '2024-03-10', 'FactFI', 'NL-1', 3, 'Mouse Nordica fara fir', 3, 10)"));
    open(QStringLiteral("NL-1"));
    QVERIFY(poz().locate(QStringLiteral("scv"), 1));
    poz().deleteRecord();
    QCOMPARE(poz().recordCount(), 2);
    // Two lines are left, numbered 2 and 3. The next number is one above the highest, 4; counting
    // the lines would give 3 again, which is taken.
    poz().append();
    QCOMPARE(poz().value("scv").toInt(), 4);
    // A new line starts with the program-wide setting for this flag, whatever its value is during
    // the test.
    QCOMPARE(poz().value("da_nu_nevoi_firma").toBool(), core::gNevoiFirma);
    poz().setValue("articol", QStringLiteral("Monitor Nordica 24"));
    poz().post();

    QVERIFY(poz().locate(QStringLiteral("scv"), 3));
    // The copy is made from the current line, number 3. It takes over the article and the quantity
    // but gets a fresh number, 5, and stays in Insert until it is posted.
    m_ed->btnDuplicarePozitie->click();
    QCOMPARE(poz().state(), db::Dataset::Insert);
    QCOMPARE(poz().value("scv").toInt(), 5);
    QCOMPARE(poz().value("articol").toString(), QStringLiteral("Mouse Nordica fara fir"));
    QCOMPARE(poz().value("cant").toDouble(), 3.0);
    poz().post();
    // Number 1 is not given out again after the delete. The line for the monitor has no quantity
    // because none was set, and it adds nothing to the goods sum checked below.
    QCOMPARE(m_fx.rows("select scv, articol, cant from doc_poz where nr_doc = 'NL-1' order by scv"),
             (QStringList{"2|Cafea boabe Zarivo 1kg|2", "3|Mouse Nordica fara fir|3", "4|Monitor Nordica 24|<null>",
                          "5|Mouse Nordica fara fir|3"}));
    // the totals follow the lines saved: 2 x 10 + 3 x 10 + 3 x 10
    QCOMPARE(m_ed->dsDocPozSum->value("marfa_sum").toDouble(), 80.0);
}

// On an invoice for goods that came with delivery notes, a new line is booked on account 408, the
// one kTestData gives the supplier for such notes, whatever goods account was entered.
void TstFrmFurnizorFactFI::goodsFromDeliveryNotesTakeTheNoteAccount()
{
    insertInvoice(QStringLiteral("MA-1"), QStringLiteral("tip_doc_fel"), QStringLiteral("'Marfa din aviz'"));
    m_fx.exec(QStringLiteral("insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, conts, conta) values "
                             "(date '2024-03-10', 'FactFI', 'MA-1', 1, 'Cafea boabe Zarivo 1kg', '371', '371.01')"));
    open(QStringLiteral("MA-1"));
    // A line already in the table keeps the account the clerk gives it: the change to 371.02 is
    // saved as it is. The rule for the note account applies when a line is added.
    poz().edit();
    poz().setValue("conta", QStringLiteral("371.02"));
    poz().post();
    // The same kind of goods account on a new line does not survive the save: 371 and 371.01
    // become 408 and 408.
    poz().append();
    poz().setValue("articol", QStringLiteral("Mouse Nordica fara fir"));
    poz().setValue("conts", QStringLiteral("371"));
    poz().setValue("conta", QStringLiteral("371.01"));
    poz().post();
    QCOMPARE(m_fx.rows("select scv, conts, conta from doc_poz where nr_doc = 'MA-1' order by scv"),
             (QStringList{"1|371|371.02", "2|408|408"}));
}

void TstFrmFurnizorFactFI::accountFillsAnEmptyCostGroup()
{
    // The new account carries a cost group of its own, Protocol, so a group appearing on a line
    // can be traced to the account. The two lines below differ only in whether they already have
    // one.
    m_fx.exec(QStringLiteral("insert into conta (conts, conta, moneda, den_conta, gr_chelt_ven_postc) "
                             "values ('628', '628.ABC', 'Lei', 'Servicii test', 'Protocol')"));
    insertInvoice(QStringLiteral("GR-1"), {}, {});
    m_fx.exec(QStringLiteral("insert into doc_poz (data_doc, tip_doc, nr_doc, scv, gr_chelt_ven_postc) values "
                             "(date '2024-03-10', 'FactFI', 'GR-1', 1, null), "
                             "(date '2024-03-10', 'FactFI', 'GR-1', 2, 'Cheltuieli directe')"));
    open(QStringLiteral("GR-1"));
    QVERIFY(poz().locate(QStringLiteral("scv"), 1));
    poz().edit();
    poz().setValue("conts", QStringLiteral("628"));
    poz().setValue("conta", QStringLiteral("628.abc")); // letter case does not matter
    QCOMPARE(poz().value("gr_chelt_ven_postc").toString(), QStringLiteral("Protocol"));
    poz().post();
    QVERIFY(poz().locate(QStringLiteral("scv"), 2));
    poz().edit();
    poz().setValue("conts", QStringLiteral("628"));
    poz().setValue("conta", QStringLiteral("628.ABC"));
    QCOMPARE(poz().value("gr_chelt_ven_postc").toString(), QStringLiteral("Cheltuieli directe"));
    poz().post();
}

// ------------------------------------------------------------------ guards

void TstFrmFurnizorFactFI::guardsRefuseWithAnUnsavedRecord_data()
{
    QTest::addColumn<bool>("older");
    QTest::addColumn<QString>("action");      // a button's caption, or "close"
    QTest::addColumn<bool>("positionEdited"); // else the header
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("toTheLines"); // the focus is taken to the positions grid
    // The two editors differ in their captions, where the older one's begin with a blank, and in
    // the wording of the message. The loops below cross 2 editors, 4 actions and the choice of
    // header or position, 16 rows in all; the captions must match exactly, since the test finds
    // the buttons by them.
    const struct {
        bool older;
        const char* actions[4];
        const char* message;
    } editors[] = {
        {false, {"Menu", "Provenienta", "Cautare", "close"}, "Tastati Commit sau RollBack.."},
        {true, {" Menu", " Provenienta", " Cautare", "close"}, "Apasati Commit sau RollBack.."},
    };
    for (const auto& e : editors)
        for (const char* a : e.actions)
            for (const bool position : {false, true})
                QTest::addRow("%s %s, %s", e.older ? "older" : "newer", a, position ? "position" : "header")
                    << e.older << a << position << e.message << false;
    // Print has rows of its own because its message ends without the dots, and because it takes
    // the focus to the positions grid even when the header is the record left unsaved.
    for (const bool position : {false, true})
        QTest::addRow("newer Print, %s", position ? "position" : "header")
            << false << "Print" << position << "Tastati Commit sau RollBack" << true;
}

void TstFrmFurnizorFactFI::guardsRefuseWithAnUnsavedRecord()
{
    QFETCH(bool, older);
    QFETCH(QString, action);
    QFETCH(bool, positionEdited);
    QFETCH(QString, message);
    QFETCH(bool, toTheLines);
    insertInvoice(QStringLiteral("GD-1"), {}, {});
    // The older editor is not opened by a key: it is shown and then moved to GD-1 with locate. The
    // two program-wide settings are put in place before that showing. Its pointer fits into m_ed,
    // so everything that follows runs the same way for both editors.
    if (older) {
        core::gNrZilePrezentareDoc = 10;
        core::gSchimbarePunctLucru = true;
        m_ed = ui::FormRegistry::instance().get<invoices::TfrmFurnizorFacturiInterne>(
            QStringLiteral("TfrmFurnizorFacturiInterne"));
        m_ed->show();
        QVERIFY(doc().locate(QStringLiteral("nr_doc"), QStringLiteral("GD-1")));
    } else {
        open(QStringLiteral("GD-1"));
    }
    m_ed->activateWindow();
    // In Qt a widget reports the keyboard focus only while its window is active, so the focus
    // checks would be meaningless without this wait.
    QVERIFY(QTest::qWaitForWindowActive(m_ed));
    ui::DbEdit* obs = m_ed->edit(QStringLiteral("obs_txt"));
    // Exactly one of the two datasets is left unsaved: a new line or a changed header. The checks
    // at the end look at the same one.
    if (positionEdited) {
        poz().append();
        poz().setValue("articol", QStringLiteral("Cafea boabe Zarivo 1kg"));
    } else {
        doc().edit();
        doc().setValue("obs_txt", QStringLiteral("nesalvat"));
    }
    // the clerk stands in the header
    if (obs) {
        obs->setFocus();
        QTRY_VERIFY(obs->hasFocus());
    }
    // Emptied right before the action, so that the list afterwards holds the guard's message and
    // nothing from the opening.
    m_fx.dialogs().clear();
    if (action == QLatin1String("close")) {
        QVERIFY(!m_ed->close());
        QVERIFY(m_ed->isVisible());
    } else {
        QPushButton* b = m_ed->actionButton(action);
        QVERIFY2(b, qPrintable(action));
        b->click();
        // Refusing means stopping before the action has any visible effect: the popup stays shut
        // here, and no chooser may have been opened either.
        QVERIFY(!m_ed->popupMenu->isVisible());
    }
    QCOMPARE(m_fx.dialogs().messages(), QStringList{message});
    QVERIFY(ScriptedChooser::shown().isEmpty());
    // nothing was lost
    QVERIFY(positionEdited ? poz().isEditing() : doc().isEditing());
    if (toTheLines) {
        QWidget* focus = QApplication::focusWidget();
        // The focus can sit on the grid itself or on a widget inside it, such as its view, and
        // both count as being in the lines.
        QVERIFY(focus && (focus == m_ed->gridPoz || m_ed->gridPoz->isAncestorOf(focus)));
    } else if (obs) {
        QVERIFY(obs->hasFocus());
    }
}

void TstFrmFurnizorFactFI::leavingAPanelWithAnUnsavedRecord()
{
    insertInvoice(QStringLiteral("LP-1"), {}, {});
    open(QStringLiteral("LP-1"));
    // Each panel watches its own dataset. With nothing edited both may be left; an open header
    // blocks the header panel, and an open line blocks the grid, each with its own message.
    QVERIFY(m_ed->headerPanelMayLose());
    QVERIFY(m_ed->positionsGridMayLose());
    doc().edit();
    QVERIFY(!m_ed->headerPanelMayLose());
    doc().cancel();
    poz().append();
    QVERIFY(!m_ed->positionsGridMayLose());
    QCOMPARE(m_fx.dialogs().messages(), (QStringList{"Apasati Commit sau RollBack..", "Tastati Commit sau RollBack"}));
    QVERIFY(poz().isEditing());
    poz().cancel();
    m_fx.dialogs().clear();

    // typed in a header box, then the focus moves to the grid: it comes back
    m_ed->activateWindow();
    // Sets the active window within the application itself, so the focus changes below reach the
    // widgets even if the window system has not activated the form.
    QApplication::setActiveWindow(m_ed);
    ui::DbEdit* obs = m_ed->edit(QStringLiteral("obs_txt"));
    obs->setFocus();
    QTRY_VERIFY(obs->hasFocus());
    QTest::keyClicks(obs, QStringLiteral("de verificat"));
    // The typing has put the header in edit, so moving the focus away is what sets off the guard.
    // The text must already be in the record by then, although the box is being left against the
    // rule.
    m_ed->gridPoz->view()->setFocus();
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"Apasati Commit sau RollBack.."});
    QCOMPARE(doc().value("obs_txt").toString(), QStringLiteral("de verificat"));
    QTRY_VERIFY(obs->hasFocus());
    QVERIFY(doc().isEditing());
}

// The values are put into the dataset and the exit handlers called by hand, which checks each rule
// without moving the focus. Every block ends with cancel(), so its dates do not carry over into
// the next.
void TstFrmFurnizorFactFI::dateRules()
{
    insertInvoice(QStringLiteral("DR-1"), QStringLiteral("data_emitere, data_scadenta"),
                  QStringLiteral("date '2024-03-10', date '2024-04-09'"));
    open(QStringLiteral("DR-1"));
    // From 10 March to 9 April are 30 days: the box is computed from the two dates on opening.
    QCOMPARE(m_ed->ZileScadenta->text(), QStringLiteral("30"));

    // a saved invoice keeps its dates when its date box is left
    doc().edit();
    doc().setValue("data_doc", QDate(2024, 3, 11));
    m_ed->dataDocExit();
    QCOMPARE(doc().value("data_emitere").toDate(), QDate(2024, 3, 10));
    doc().cancel();

    // a due date before the invoice date is told and changes nothing
    doc().edit();
    doc().setValue("data_scadenta", QDate(2024, 3, 1));
    m_ed->dataScadentaExit();
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"Data Scadentei trebuie sa fie ulterioara Datei Facturii"});
    QCOMPARE(m_ed->ZileScadenta->text(), QStringLiteral("30"));
    // A due date after the invoice date is accepted and the days follow it: 10 to 25 March is 15.
    doc().setValue("data_scadenta", QDate(2024, 3, 25));
    m_ed->dataScadentaExit();
    QCOMPARE(m_ed->ZileScadenta->text(), QStringLiteral("15"));

    // days typed: the due date follows the issue date
    m_ed->ZileScadenta->setText(QStringLiteral("45"));
    // 45 days from 10 March: 21 of them reach the end of the month and the other 24 give 24 April.
    m_ed->zileScadentaExit();
    QCOMPARE(doc().value("data_scadenta").toDate(), QDate(2024, 4, 24));
    // a new issue date moves the due date by the same days
    doc().setValue("data_emitere", QDate(2024, 3, 12));
    // No exit handler is called here: the change of the issue date alone moves the due date, 12
    // March plus the same 45 days being 26 April.
    QCOMPARE(doc().value("data_scadenta").toDate(), QDate(2024, 4, 26));
    doc().cancel();

    // a new invoice: leaving its date sets the issue and due dates
    doc().insert();
    doc().setValue("data_doc", QDate(2024, 3, 14));
    m_ed->dataDocExit();
    QCOMPARE(doc().value("data_emitere").toDate(), QDate(2024, 3, 14));
    // No supplier has been chosen and no days were typed, so the due date is the invoice date
    // itself.
    QCOMPARE(doc().value("data_scadenta").toDate(), QDate(2024, 3, 14));
    doc().cancel();
}

// The due date typed into its box as the clerk types it is the due date the
// invoice keeps and counts its days by; a day that does not exist is refused
// with the field's name, stays typed for correction, and the invoice keeps
// its due date.
void TstFrmFurnizorFactFI::typedDueDate_data()
{
    QTest::addColumn<bool>("empty"); // no due date yet, else 30.04.2024
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("due");
    QTest::addColumn<QString>("days"); // from the issue date, 31.03.2024
    QTest::addColumn<QString>("message");
    const QString refused = QStringLiteral("'%1' nu este o data valida pentru campul DataScadenta");
    // The new day 31 does not exist in April, the month the box still shows, so the date must be
    // read as a whole and not part by part. From 31 March to 31 May are 30 + 31 = 61 days.
    QTest::newRow("31 May over 30 April") << false << "31.05.2024" << QDate(2024, 5, 31) << "61"
                                          << "";
    QTest::newRow("digits alone") << false << "31052024" << QDate(2024, 5, 31) << "61"
                                  << "";
    QTest::newRow("slashes") << false << "31/05/2024" << QDate(2024, 5, 31) << "61"
                             << "";
    // Single digits are accepted for day and month, and the year 24 is read as 2024. 1 June is one
    // day further than the rows above, hence 62.
    QTest::newRow("short day, month and year") << false << "1.6.24" << QDate(2024, 6, 1) << "62"
                                               << "";
    // The blank in front and the time behind are dropped, and the date between them counts.
    QTest::newRow("pasted with a time") << false << " 31.05.2024 10:00" << QDate(2024, 5, 31) << "61"
                                        << "";
    QTest::newRow("into an empty box") << true << "31.05.2024" << QDate(2024, 5, 31) << "61"
                                       << "";
    QTest::newRow("digits into an empty box") << true << "31052024" << QDate(2024, 5, 31) << "61"
                                              << "";
    // A day that does not exist is not rolled over to 1 May. The invoice keeps 30 April, which is
    // 30 days after 31 March.
    QTest::newRow("31 April") << false << "31.04.2024" << QDate(2024, 4, 30) << "30" << refused.arg("31.04.2024");
    QTest::newRow("month 13") << false << "31.13.2024" << QDate(2024, 4, 30) << "30" << refused.arg("31.13.2024");
    QTest::newRow("letters") << false << "mai" << QDate(2024, 4, 30) << "30" << refused.arg("mai");
}

void TstFrmFurnizorFactFI::typedDueDate()
{
    QFETCH(bool, empty);
    QFETCH(QString, typed);
    QFETCH(QDate, due);
    QFETCH(QString, days);
    QFETCH(QString, message);
    // The issue date is the last day of March in both cases; with the due date null the box starts
    // empty and there is nothing to fall back on.
    insertInvoice(QStringLiteral("DD-1"), QStringLiteral("data_emitere, data_scadenta"),
                  empty ? QStringLiteral("date '2024-03-31', null")
                        : QStringLiteral("date '2024-03-31', date '2024-04-30'"));
    open(QStringLiteral("DD-1"));
    ui::DbEdit* box = m_ed->edit(QStringLiteral("data_scadenta"));
    QCOMPARE(box->text(), empty ? QString() : QStringLiteral("30.04.2024"));
    test::focusBox(box);
    QTRY_VERIFY(box->hasFocus());
    // Selecting everything first makes the typed text replace the old one. The Tab then leaves the
    // box, and that is when the text is read as a date.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, typed);
    QTest::keyClick(box, Qt::Key_Tab);

    QCOMPARE(m_fx.dialogs().messages(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(doc().value("data_scadenta").toDate(), due);
    QCOMPARE(m_ed->ZileScadenta->text(), days);
    if (!message.isEmpty()) {
        // the text typed stays in the box, selected, with the keyboard, for
        // correction; Escape brings back the due date the invoice keeps
        QCOMPARE(box->text(), typed);
        QTRY_VERIFY(box->hasFocus());
        QCOMPARE(box->selectedText(), typed);
        QTest::keyClick(box, Qt::Key_Escape);
        QCOMPARE(box->text(), QStringLiteral("30.04.2024"));
        doc().cancel();
        QCOMPARE(m_fx.value("select data_scadenta from doc where nr_doc = 'DD-1'"), QStringLiteral("2024-04-30"));
        return;
    }
    doc().post();
    QCOMPARE(m_fx.value("select data_scadenta from doc where nr_doc = 'DD-1'"), due.toString(Qt::ISODate));
}

// ------------------------------------------------------------------ lookups

void TstFrmFurnizorFactFI::currencyAndRate_data()
{
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QVariant>("rate"); // the rate chooser's row: invalid = Cancel, null = a row without a rate
    QTest::addColumn<QString>("after"); // moneda|curs
    QTest::addColumn<QStringList>("choosers");
    QTest::addColumn<QStringList>("messages");

    // The rate is an invalid variant here, so the test scripts no answer for the rate chooser; the
    // list of choosers shows that it did not open for Lei.
    QTest::newRow("Lei: rate 1 without the rate chooser")
        << "Lei" << QVariant() << "Lei|1" << QStringList{"TfrmMoneda {}"} << QStringList{};
    QTest::newRow("EUR with its rate") << "EUR" << QVariant(4.9712) << "EUR|4.9712"
                                       << QStringList{"TfrmMoneda {}",
                                                      "TfrmMonedaCurs {data_curs=2024-03-10, moneda=EUR}"}
                                       << QStringList{};
    // A variant made from a type alone is valid but null. The chooser therefore answers with a
    // row, and that row has no rate; a currency without its rate must not be taken, so both stay
    // as they were.
    QTest::newRow("EUR without a rate: currency and rate stay, the user is told")
        << "EUR" << QVariant(QMetaType(QMetaType::Double)) << "USD|4.5"
        << QStringList{"TfrmMoneda {}", "TfrmMonedaCurs {data_curs=2024-03-10, moneda=EUR}"}
        << QStringList{"Completati cursul valutar al monedei la data documentului!"};
    // The text in a column of numbers is a marker: the test recognises it by its type and lets the
    // rate chooser be cancelled.
    QTest::newRow("rate chooser cancelled: nothing changes")
        << "EUR" << QVariant(QStringLiteral("cancel")) << "USD|4.5"
        << QStringList{"TfrmMoneda {}", "TfrmMonedaCurs {data_curs=2024-03-10, moneda=EUR}"} << QStringList{};
}

void TstFrmFurnizorFactFI::currencyAndRate()
{
    QFETCH(QString, currency);
    QFETCH(QVariant, rate);
    // Starting from USD at 4.5 makes the outcomes distinct: neither the Lei nor the EUR result can
    // be mistaken for an invoice left as it was.
    m_fx.exec(QStringLiteral("insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs) "
                             "values (date '2024-03-10', 'FactFI', 'CR-1', 'TEST FURNIZOR SRL', 'USD', 4.5)"));
    open(QStringLiteral("CR-1"));
    ScriptedChooser::answer(QStringLiteral("TfrmMoneda"), QVariantMap{{"moneda", currency}});
    // The type is looked at first, because the cancel marker is a valid variant too and would pass
    // the next test as a rate. An invalid one falls through both branches and scripts nothing.
    if (rate.typeId() == QMetaType::QString)
        ScriptedChooser::answer(QStringLiteral("TfrmMonedaCurs"), std::nullopt);
    else if (rate.isValid())
        ScriptedChooser::answer(QStringLiteral("TfrmMonedaCurs"), QVariantMap{{"curs_bnr", rate}});
    m_ed->lookupButton(QStringLiteral("moneda"))->click();
    QTEST(ScriptedChooser::shown(), "choosers");
    QTEST(m_fx.dialogs().messages(), "messages");
    QTEST(doc().value("moneda").toString() + u'|' + QString::number(doc().value("curs").toDouble()), "after");
}

void TstFrmFurnizorFactFI::partnerBringsCurrencyAndDueDate()
{
    insertInvoice(QStringLiteral("PT-1"), {}, {});
    open(QStringLiteral("PT-1"));
    // The name contains an apostrophe, which would end an SQL text early, so it has to come
    // through the lookups and the save unchanged. The row also brings a default currency and 30
    // days to pay.
    ScriptedChooser::answer(
        QStringLiteral("TfrmPartener"),
        QVariantMap{{"partener", "O'BRIEN TRADING SRL"}, {"moneda_default", "EUR"}, {"nr_zile_scadenta_default", 30}});
    m_ed->lookupButton(QStringLiteral("partener"))->click();
    // The supplier's chooser is the only one opened. The rate 4.9712 is found for the invoice date
    // without asking, and 30 days after 10 March give 9 April.
    QCOMPARE(ScriptedChooser::shown(), QStringList{"TfrmPartener {lblSourceForm=furnizor}"});
    QCOMPARE(doc().value("partener").toString(), QStringLiteral("O'BRIEN TRADING SRL"));
    QCOMPARE(doc().value("moneda").toString(), QStringLiteral("EUR"));
    QCOMPARE(doc().value("curs").toDouble(), 4.9712);
    QCOMPARE(doc().value("data_scadenta").toDate(), QDate(2024, 4, 9));
    QCOMPARE(m_ed->ZileScadenta->text(), QStringLiteral("30"));
    doc().post();
    QCOMPARE(m_fx.rows("select partener, moneda, curs from doc where nr_doc = 'PT-1'"),
             QStringList{"O'BRIEN TRADING SRL|EUR|4.9712"});

    // a default currency without a rate at the invoice date is not taken
    ScriptedChooser::answer(QStringLiteral("TfrmPartener"),
                            QVariantMap{{"partener", "TEST FURNIZOR SRL"}, {"moneda_default", "CHF"}});
    m_ed->lookupButton(QStringLiteral("partener"))->click();
    QCOMPARE(doc().value("partener").toString(), QStringLiteral("TEST FURNIZOR SRL"));
    // The supplier is taken but the currency is not. Currency and rate move together, so without a
    // CHF rate for the day the invoice stays at EUR with 4.9712.
    QCOMPARE(doc().value("moneda").toString(), QStringLiteral("EUR"));
    QCOMPARE(doc().value("curs").toDouble(), 4.9712);
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"Completati cursul valutar al monedei la data documentului!"});
    doc().cancel();
}

void TstFrmFurnizorFactFI::ownWorkPointNeedsTheRight()
{
    insertInvoice(QStringLiteral("PL-1"), QStringLiteral("eu_punct_lucru"), QStringLiteral("'Sediu Bucuresti'"));
    open(QStringLiteral("PL-1"));
    // The right is read at the click, so changing the global on an open editor is enough. The
    // refusal comes before anything starts: no chooser opens and the header stays in Browse.
    core::gSchimbarePunctLucru = false;
    m_ed->lookupButton(QStringLiteral("eu_punct_lucru"))->click();
    QCOMPARE(m_fx.dialogs().messages(),
             QStringList{"Nu sunteti un emitent cu drept de schimbare punct de lucru pe document!"});
    QVERIFY(ScriptedChooser::shown().isEmpty());
    QCOMPARE(doc().state(), db::Dataset::Browse);

    core::gSchimbarePunctLucru = true;
    ScriptedChooser::answer(QStringLiteral("TfrmEu_punct_lucru"),
                            QVariantMap{{"eu_punct_lucru", "Punct Lucru Ploiesti"}});
    // With the right, the choice itself puts the header into edit; the test does not call edit()
    // first.
    m_ed->lookupButton(QStringLiteral("eu_punct_lucru"))->click();
    QCOMPARE(doc().state(), db::Dataset::Edit);
    QCOMPARE(doc().value("eu_punct_lucru").toString(), QStringLiteral("Punct Lucru Ploiesti"));
    doc().cancel();
}

void TstFrmFurnizorFactFI::articlePickerChoosesTheList_data()
{
    QTest::addColumn<QString>("politica");
    QTest::addColumn<bool>("hasList");
    QTest::addColumn<QString>("chooser");

    // The supplier's own price list is used when two conditions hold: the policy is furnizor,
    // clfurn or clfurn_gr, and the supplier has articles in partener_articol. If either fails, the
    // general list of articles opens.
    QTest::newRow("supplier policy with a list") << "furnizor" << true << "TfrmArticolPartener_articol";
    QTest::newRow("clfurn with a list") << "clfurn" << true << "TfrmArticolPartener_articol";
    QTest::newRow("clfurn_gr with a list") << "clfurn_gr" << true << "TfrmArticolPartener_articol";
    QTest::newRow("dealer policy: the general list") << "dealer" << true << "TfrmArticol";
    QTest::newRow("no policy: the general list") << "" << true << "TfrmArticol";
    QTest::newRow("supplier policy without a list") << "furnizor" << false << "TfrmArticol";
}

void TstFrmFurnizorFactFI::articlePickerChoosesTheList()
{
    QFETCH(QString, politica);
    QFETCH(bool, hasList);
    QFETCH(QString, chooser);
    // The nullif turns the empty text of the row without a policy into a real null in the table.
    m_fx.exec(
        QStringLiteral("update partener set politica_pret = nullif('%1', '') where partener = 'TEST FURNIZOR SRL'")
            .arg(politica));
    if (hasList)
        m_fx.exec(QStringLiteral("insert into partener_articol (partener, articol, pret_la_furnizor, "
                                 "pret_la_furnizor_lei, moneda) values ('TEST FURNIZOR SRL', 'Monitor Nordica 24', "
                                 "700, 700, 'Lei')"));
    insertInvoice(QStringLiteral("AP-1"), {}, {});
    open(QStringLiteral("AP-1"));
    ScriptedChooser::answer(chooser, std::nullopt);
    // Calls the handler of the grid's column directly, the one behind the button in its cells.
    m_ed->gridPoz->column(m_ed->gridPoz->columnOfField(QStringLiteral("articol"))).onEllipsis();
    QCOMPARE(ScriptedChooser::shown().size(), 1);
    // The blank after the name matters: the name of the general list is also the beginning of the
    // name of the supplier's list, so without it the wrong chooser could pass.
    QVERIFY2(ScriptedChooser::shown().first().startsWith(chooser + u' '), qPrintable(ScriptedChooser::shown().first()));
    // cancelled: no line was started
    QVERIFY(poz().isEmpty());
    QCOMPARE(poz().state(), db::Dataset::Browse);
}

void TstFrmFurnizorFactFI::priceListRowInAnotherCurrency()
{
    m_fx.exec(QStringLiteral("update partener set politica_pret = 'furnizor' where partener = 'TEST FURNIZOR SRL';"
                             "insert into partener_articol (partener, articol, pret_la_furnizor, pret_la_furnizor_lei, "
                             "moneda) values ('TEST FURNIZOR SRL', 'Monitor Nordica 24', 497.12, 497.12, 'Lei')"));
    m_fx.exec(QStringLiteral("insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs) "
                             "values (date '2024-03-10', 'FactFI', 'PL-E', 'TEST FURNIZOR SRL', 'EUR', 4.9712)"));
    open(QStringLiteral("PL-E"));
    // The chosen row has its price in Lei while the invoice is in EUR: 497.12 / 4.9712 makes 100
    // EUR.
    ScriptedChooser::answer(QStringLiteral("TfrmArticolPartener_articol"),
                            QVariantMap{{"articol", "Monitor Nordica 24"},
                                        {"pret_la_furnizor", 497.12},
                                        {"pret_la_furnizor_lei", 497.12},
                                        {"moneda", "Lei"}});
    m_ed->lookupPosition(QStringLiteral("articol"));
    QCOMPARE(ScriptedChooser::shown(), QStringList{"TfrmArticolPartener_articol {partener=TEST FURNIZOR SRL}"});
    // a Lei price on an invoice in EUR goes through the invoice's rate
    QCOMPARE(poz().value("pret").toDouble(), 497.12 / 4.9712);
    QCOMPARE(poz().value("articol").toString(), QStringLiteral("Monitor Nordica 24"));
    // The unit is not part of the chooser's answer, so it has to come from the article itself.
    QCOMPARE(poz().value("um").toString(), QStringLiteral("BUC"));
    // the article's group's rate of the invoice's day, the standard one
    QCOMPARE(poz().value("proc_tva").toDouble(),
             m_fx.rows(QStringLiteral("select o_cota_tva(date '2024-03-10', 1)")).value(0).toDouble());
    // not copied from the price list: deductibility and activity
    QVERIFY(poz().field(QStringLiteral("activitate")).isNull());
    poz().post();
}

void TstFrmFurnizorFactFI::serverPriceOnlyForDealerPolicy()
{
    insertInvoice(QStringLiteral("SP-1"), {}, {});
    open(QStringLiteral("SP-1"));
    // the supplier's list price comes from the server: 58 for ALFA's coffee
    m_fx.exec(QStringLiteral("update doc set partener = 'ALFA DISTRIBUTIE SRL' where nr_doc = 'SP-1'"));
    // The supplier was changed directly in the table, so the open header has to be read again
    // before the price lookup can go by the new one.
    doc().refresh();
    // The answer carries no price at all. Whatever price the line gets must have been looked up
    // for the supplier and article, while the accounts and the activity are taken from this row.
    const QVariantMap cafea = {{"articol", "Cafea boabe Zarivo 1kg"},
                               {"um", "KG"},
                               {"proc_tva", 9.0},
                               {"conts_cump", "371"},
                               {"conta_cump", "371.01"},
                               {"activitate", "Comert"}};
    ScriptedChooser::answer(QStringLiteral("TfrmArticol"), cafea);
    m_ed->lookupPosition(QStringLiteral("articol"));
    QCOMPARE(poz().value("pret").toDouble(), 58.0);
    // 60 to buy: the list is 3.33% under
    QCOMPARE(poz().value("proc_discont_emitent").toDouble(), 3.33);
    QCOMPARE(poz().value("conts").toString(), QStringLiteral("371"));
    QCOMPARE(poz().value("activitate").toString(), QStringLiteral("Comert"));
    poz().post();

    // nothing known of the article's price: the line keeps the price it had
    m_fx.exec(QStringLiteral("update articol set pret_intrare_lei = null, pret_intrare_mon = null "
                             "where articol = 'Consultanta fiscala'"));
    // The line gets a price of 5 before its article is chosen. With no price to be found, the
    // choice must neither clear it nor compute a discount from it, so the price stays and the
    // discount is null.
    poz().append();
    poz().setValue("pret", 5.0);
    ScriptedChooser::answer(QStringLiteral("TfrmArticol"), QVariantMap{{"articol", "Consultanta fiscala"}});
    m_ed->lookupPosition(QStringLiteral("articol"));
    QCOMPARE(poz().value("articol").toString(), QStringLiteral("Consultanta fiscala"));
    QCOMPARE(poz().value("pret").toDouble(), 5.0);
    QVERIFY(poz().field(QStringLiteral("proc_discont_emitent")).isNull());
    poz().cancel();
}

// ALFA lists the water at 18.6 Lei a pack (BAX) of 12 bottles, and the pack
// of the same water, sold as one article, at the same 18.6 a pack: a line
// in pieces gets 1.55 a piece, a line in packs 18.6 a pack, and the
// receipt of the invoice takes those prices into stock.
void TstFrmFurnizorFactFI::packPriceOnALineInPiecesAndItsReceipt()
{
    // The pack article has a coefficient of 12 to its supplier's unit, yet it is sold by the pack:
    // its unit and the supplier's are both BAX. Dividing by 12 here would be wrong, while the
    // bottle needs it: 18.6 / 12 = 1.55.
    m_fx.exec(QStringLiteral(R"(
insert into articol (articol, um, proc_tva, da_nu_stocabil, conts_cump, conta_cump)
values ('Bax apa Montebrun 12x0.5L', 'BAX', 9, true, '371', '371.01');
insert into partener_articol (partener, articol, pret_la_furnizor, pret_la_furnizor_lei, moneda, um_la_furnizor,
                              coef_um_coresp_furn)
values ('ALFA DISTRIBUTIE SRL', 'Bax apa Montebrun 12x0.5L', 18.6, 18.6, 'Lei', 'BAX', 12);
insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, magazie_sursa, emitent, operator)
values (date '2024-03-10', 'FactFI', 'PB-1', 'ALFA DISTRIBUTIE SRL', 'Lei', 1, 'M01', 'YRK', 'YRK');
)"));
    open(QStringLiteral("PB-1"));
    // The quantities are chosen to be the same goods: 24 bottles are 2 packs of 12, so both lines
    // must be worth 37.20.
    const struct {
        const char* articol;
        const char* um;
        double cant;
    } lines[] = {{"Apa minerala Montebrun 0.5L", "BUC", 24}, {"Bax apa Montebrun 12x0.5L", "BAX", 2}};
    for (const auto& l : lines) {
        poz().append();
        ScriptedChooser::answer(QStringLiteral("TfrmArticol"), QVariantMap{{"articol", l.articol},
                                                                           {"um", l.um},
                                                                           {"proc_tva", 9.0},
                                                                           {"conts_cump", "371"},
                                                                           {"conta_cump", "371.01"}});
        m_ed->lookupPosition(QStringLiteral("articol"));
        // The quantity comes after the article, so the price has been settled per unit without
        // knowing how many are bought.
        poz().setValue("cant", l.cant);
        poz().post();
    }
    QVERIFY2(m_fx.dialogs().messages().isEmpty(), qPrintable(m_fx.dialogs().messages().join(u'\n')));
    QCOMPARE(m_fx.rows("select scv, um, cant, pret, proc_discont_emitent from doc_poz where nr_doc = 'PB-1' "
                       "order by scv"),
             (QStringList{"1|BUC|24|1.55|3.13", "2|BAX|2|18.6|0"}));

    // Both dates are cleared before the receipt, so that a value left in these globals cannot
    // influence whether it is issued.
    core::gDataCoContabilitate = QDate();
    core::gDataBlocareStoc = QDate();
    // the receipt's dialog answered once it shows (and never after this test)
    QTimer answer;
    answer.setSingleShot(true);
    // The form is looked up with existing(), which lets the check fail if the entry did not open
    // it. QVERIFY leaves only this function when it fails, not the test; the failure is still
    // recorded.
    connect(&answer, &QTimer::timeout, this, [] {
        auto* f =
            qobject_cast<invoices::TfrmEmitNIR*>(ui::FormRegistry::instance().existing(QStringLiteral("TfrmEmitNIR")));
        QVERIFY(f && f->isVisible());
        f->nr_nir->setText(QStringLiteral("NIR-PB1"));
        f->data_doc->setDate(kData);
        f->setModalResult(ui::ModalResult::Ok);
    });
    // runEntry() does not return until the dialog has been answered, so the timer is started first
    // and fires from the dialog's event loop.
    answer.start(0);
    m_ed->runEntry(QStringLiteral("Emitere NIR"));
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"S-a emis si operat in stoc NIR-ul:NIR-PB1"});
    // The receipt has to carry the prices over unchanged with their units: 24 x 1.55 and 2 x 18.6
    // both bring 37.20 into stock.
    QCOMPARE(m_fx.rows("select articol, cant_intrata, pret_lei, cant_intrata * pret_lei from stoc "
                       "where tip_doc_intrare = 'NIR' and nr_doc_intrare = 'NIR-PB1' order by scv_intrare"),
             (QStringList{"Apa minerala Montebrun 0.5L|24.0000|1.5500|37.20000000",
                          "Bax apa Montebrun 12x0.5L|2.0000|18.6000|37.20000000"}));
}

void TstFrmFurnizorFactFI::costCentreKeepsTheInternalOrder()
{
    insertInvoice(QStringLiteral("LC-1"), {}, {});
    m_fx.exec(QStringLiteral("insert into doc_poz (data_doc, tip_doc, nr_doc, scv, com_int) values "
                             "(date '2024-03-10', 'FactFI', 'LC-1', 1, 'CI-VECHI'), "
                             "(date '2024-03-10', 'FactFI', 'LC-1', 2, '')"));
    open(QStringLiteral("LC-1"));
    for (int scv : {1, 2}) {
        QVERIFY(poz().locate(QStringLiteral("scv"), scv));
        ScriptedChooser::answer(QStringLiteral("TfrmLoc"), QVariantMap{{"loc", "DEPOZIT"}, {"com_int", "CI-DEPOZIT"}});
        m_ed->lookupPosition(QStringLiteral("loc"));
        poz().post();
    }
    QCOMPARE(m_fx.rows("select scv, loc, com_int from doc_poz where nr_doc = 'LC-1' order by scv"),
             (QStringList{"1|DEPOZIT|CI-VECHI", "2|DEPOZIT|CI-DEPOZIT"}));
}

void TstFrmFurnizorFactFI::articleCodeEntry_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("editingALine");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("lines"); // scv|articol|um|proc_tva|conts|conta|cant after saving

    // the article's rate: its group's on the invoice's day ({2}: the reduced
    // rate, {1}: the standard one, as the company's table lists them)
    QTest::newRow("a code on no line adds one")
        << " CAF001 " << false << QStringList{} << QStringList{"1|Cafea boabe Zarivo 1kg|KG|{2}|371|371.01|<null>"};
    // The code is checked before a line is started, so a wrong one leaves no empty line behind.
    QTest::newRow("a wrong code adds no line") << "NU-EXISTA" << false << QStringList{"Cod incorect!"} << QStringList{};
    // The quantity 7 marks the line the clerk had begun. The wrong code is told, and the line is
    // saved with its quantity and without an article.
    QTest::newRow("a wrong code keeps the line being typed")
        << "NU-EXISTA" << true << QStringList{"Cod incorect!"} << QStringList{"1|<null>|<null>|<null>|<null>|<null>|7"};
    // The code goes into the line being edited and not into a second one, and the quantity typed
    // before stays beside the article's data.
    QTest::newRow("a good code fills the line being typed")
        << "MOU001" << true << QStringList{} << QStringList{"1|Mouse Nordica fara fir|BUC|{1}|371|371.01|7"};
    QTest::newRow("an empty box does nothing") << "   " << false << QStringList{} << QStringList{};
}

void TstFrmFurnizorFactFI::articleCodeEntry()
{
    QFETCH(QString, code);
    QFETCH(bool, editingALine);
    insertInvoice(QStringLiteral("CA-1"), {}, {});
    open(QStringLiteral("CA-1"));
    if (editingALine) {
        poz().append();
        poz().setValue("cant", 7.0);
    }
    // The text is set and the exit handler called, as if the clerk left the box. The blanks around
    // the first code test that it is trimmed before the search.
    m_ed->CodArt->setText(code);
    m_ed->CodArtExit();
    QTEST(m_fx.dialogs().messages(), "messages");
    // A line begun by the test or by the code is still in edit here. It has to be posted before
    // the table can be compared; where no line was started there is nothing to post.
    if (poz().isEditing())
        poz().post();
    QFETCH(QStringList, lines);
    // The placeholders are replaced by the rates the database itself gives for group 1 and group 2
    // on the invoice's day, so the test does not depend on particular percentages.
    for (const char* group : {"1", "2"})
        lines.replaceInStrings(QStringLiteral("{%1}").arg(QLatin1String(group)),
                               m_fx.rows(QStringLiteral("select o_cota_tva('%1', %2)")
                                             .arg(kData.toString(Qt::ISODate), QLatin1String(group)))
                                   .value(0));
    QCOMPARE(m_fx.rows("select scv, articol, um, proc_tva, conts, conta, cant from doc_poz where nr_doc = 'CA-1' "
                       "order by scv"),
             lines);
    // the saved line shows the code it was added by, without another search
    QFETCH(QStringList, messages);
    // Only the rows where a good code gave a line an article are looked at; a wrong code ends in a
    // message and an empty box in no line.
    if (messages.isEmpty() && !lines.isEmpty()) {
        QCOMPARE(poz().value("scv").toInt(), 1);
        QCOMPARE(poz().value("cod_art").toString(), code.trimmed());
    }
}

void TstFrmFurnizorFactFI::initialPositionsListOpenAdvances()
{
    // an advance of 1,000 settled in part by a line of -400; a line of the
    // contract an invoice is based on
    m_fx.exec(QStringLiteral(R"(
insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs) values
 (date '2024-01-05', 'FactFI', 'AV-1', 'TEST FURNIZOR SRL', 'Lei', 1),
 (date '2024-02-05', 'FactFI', 'AV-2', 'TEST FURNIZOR SRL', 'Lei', 1),
 (date '2024-01-01', 'Contr_F', 'CTR-1', 'TEST FURNIZOR SRL', 'Lei', 1),
 (date '2024-01-06', 'FactFI', 'AV-EUR', 'TEST FURNIZOR SRL', 'EUR', 5);
update doc set data_doc_baza = date '2024-01-01', tip_doc_baza = 'Contr_F', nr_doc_baza = 'CTR-1' where nr_doc = 'AV-2';
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, cant, pret, da_nu_avans) values
 (date '2024-01-05', 'FactFI', 'AV-1', 1, 'Consultanta fiscala', 1, 1000, true),
 (date '2024-01-06', 'FactFI', 'AV-EUR', 1, 'Consultanta fiscala', 1, 200, true),
 (date '2024-01-01', 'Contr_F', 'CTR-1', 1, 'Transport marfa intern', 10, 120, false);
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, cant, pret, data_doc_initial, tip_doc_initial,
                     nr_doc_initial, scv_initial) values
 (date '2024-02-05', 'FactFI', 'AV-2', 1, 'Consultanta fiscala', 1, -400, date '2024-01-05', 'FactFI', 'AV-1', 1);
)"));
    auto* chooser = ui::FormRegistry::instance().get<invoices::TfrmDocPozInitial>(QStringLiteral("TfrmDocPozInitial"));
    QVERIFY(chooser);
    // The list is built for one supplier, one currency and one type of document. Its dataset is
    // opened afterwards by the caller; the chooser itself is not shown in this test.
    chooser->construiesteTabela(QStringLiteral("TEST FURNIZOR SRL"), QStringLiteral("Lei"), QStringLiteral("FactFI"));
    db::Dataset* ds = chooser->dsDocPozInitial();
    ds->open();
    QStringList rows;
    for (ds->first(); !ds->eof(); ds->next())
        rows << QStringLiteral("%1|%2|%3|%4")
                    .arg(ds->value("nr_doc").toString(), ds->value("scv").toString(),
                         num(ds->value("valoare").toDouble()), ds->value("moneda").toString());
    // The advance of 1000 is down by the -400 of the line in AV-2 that refers back to it, which
    // leaves 600. The contract's line is worth 10 x 120 = 1200 and is listed because AV-2 is based
    // on that contract. The advance in EUR is left out of a list in Lei.
    QCOMPARE(rows, (QStringList{"CTR-1|1|1200.00|Lei", "AV-1|1|600.00|Lei"}));
    ds->close();

    // an invoice based on a contract sees advances in every currency
    chooser->construiesteTabela(QStringLiteral("TEST FURNIZOR SRL"), QStringLiteral("%"), QStringLiteral("FactFI"));
    ds->open();
    // The two rows from before and the EUR advance, which the filter on Lei had held back.
    QCOMPARE(ds->recordCount(), 3);
    ds->close();
}

void TstFrmFurnizorFactFI::kindChooserListsTheActiveKinds()
{
    nomenclatures::NomenclatureForm* f = nomenclatures::nomenclatureForm(QStringLiteral("TfrmTip_doc_fel"));
    QVERIFY(f);
    // The context has to be given before the form is shown: it narrows the kinds to those of this
    // type of document. The names are sorted below, so the order of the list plays no part.
    f->setChooserContext({{QStringLiteral("tip_doc"), QStringLiteral("FactFI")}});
    f->show();
    db::Dataset* ds = f->dataset();
    QStringList kinds;
    for (ds->first(); !ds->eof(); ds->next())
        kinds << ds->value("tip_doc_fel").toString();
    kinds.sort();
    QCOMPARE(kinds, (QStringList{"Autofacturare", "Marfa din aviz", "Servicii", "Taxare Inversa", "Utilitati"}));
    f->close();
}

void TstFrmFurnizorFactFI::actionsSwitchOnWithTheirRegistration()
{
    // Two entries whose actions are out of the program: a button and a popup
    // entry are off, and so is the button whose popup holds only such entries.
    docbase::ActionRegistry& registry = docbase::ActionRegistry::instance();
    const QStringList ids = {"Postcalcul Niv3", "Diferente preturi achizitie", "Diminueaza", "Este Diminuata"};
    for (const QString& id : ids)
        registry.remove(id);
    insertInvoice(QStringLiteral("AC-1"), {}, {});
    open(QStringLiteral("AC-1"));
    QVERIFY(!m_ed->actionButton(QStringLiteral("Postcalcul Niv3"))->isEnabled());
    QVERIFY(!m_ed->menuAction(QStringLiteral("Diferente preturi achizitie"))->isEnabled());
    // This button only opens a popup. Both of its entries, Diminueaza and Este Diminuata, were
    // removed, so it has nothing to offer.
    QVERIFY(!m_ed->actionButton(QStringLiteral("Diminuari"))->isEnabled());
    QVERIFY(m_ed->actionButton(QStringLiteral("Menu"))->isEnabled());
    QVERIFY(m_ed->actionButton(QStringLiteral("Duplicare Pozitie"))->isEnabled());

    // Registered, they are on at the next showing, without the editor knowing them.
    QStringList ran;
    // The action writes down what it was given: the form's name, the document's number, and 1 if
    // the positions it got are the editor's own dataset. It refers to the local list, so it has to
    // leave the registry before that list goes away.
    registry.add(QStringLiteral("Postcalcul Niv3"), [&](docbase::DocumentContext& ctx) {
        ran << QStringLiteral("%1 %2 %3")
                   .arg(ctx.formName, ctx.key().nrDoc, QString::number(ctx.positions == m_ed->dsDocPoz));
    });
    registry.add(QStringLiteral("Diminueaza"), [&](docbase::DocumentContext&) { ran << QStringLiteral("dim"); });
    // The editor is still visible, so open() runs its show sequence again, and that is when the
    // buttons look at the registry anew.
    open(QStringLiteral("AC-1"));
    QVERIFY(m_ed->actionButton(QStringLiteral("Postcalcul Niv3"))->isEnabled());
    // One registered entry is enough to switch the popup's button on, although the other one is
    // still out.
    QVERIFY(m_ed->actionButton(QStringLiteral("Diminuari"))->isEnabled());
    QVERIFY(!m_ed->menuAction(QStringLiteral("Diferente preturi achizitie"))->isEnabled());
    m_ed->actionButton(QStringLiteral("Postcalcul Niv3"))->click();
    QCOMPARE(ran, QStringList{"frmFurnizorFactFI AC-1 1"});

    // An unposted header stops the action before it runs, and stays as typed.
    doc().edit();
    doc().setValue("obs_txt", QStringLiteral("in lucru"));
    // The guard stands before the action on both ways in, the button and the menu entry: two
    // attempts, two messages, and the list of runs unchanged.
    m_ed->actionButton(QStringLiteral("Postcalcul Niv3"))->click();
    m_ed->menuAction(QStringLiteral("Diminueaza"))->trigger();
    QCOMPARE(ran, QStringList{"frmFurnizorFactFI AC-1 1"});
    QCOMPARE(m_fx.dialogs().messages(),
             (QStringList{"Tastati Commit sau RollBack..", "Tastati Commit sau RollBack.."}));
    QCOMPARE(doc().state(), db::Dataset::Edit);
    QCOMPARE(doc().value("obs_txt").toString(), QStringLiteral("in lucru"));
    doc().cancel();
    for (const QString& id : ids)
        registry.remove(id);

    // A lookup is on exactly while its chooser is in the program, in the
    // header and in the grid: the lot's ticket chooser is.
    QVERIFY(ui::FormRegistry::instance().isRegistered(QStringLiteral("TfrmBilete")));
    const int col = m_ed->gridPoz->columnOfField(QStringLiteral("lot"));
    // The column holds a function that answers whether its button is on. The first check is that
    // there is one, the second calls it.
    QVERIFY(m_ed->gridPoz->column(col).ellipsisEnabled);
    QVERIFY(m_ed->gridPoz->column(col).ellipsisEnabled());
    QVERIFY(m_ed->gridPoz->column(m_ed->gridPoz->columnOfField(QStringLiteral("conts"))).ellipsisEnabled());
    QVERIFY(m_ed->lookupButton(QStringLiteral("partener"))->isEnabled());
}

// "+" after an invoice with lines, stated totals and days to pay: the new one
// shows none of them, saved or not; given up, the invoice before is back.
void TstFrmFurnizorFactFI::newInvoiceOwesNothingToTheOneBefore()
{
    // the header and its line saved together, as the editor saves them
    m_fx.exec(
        QStringLiteral("insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, data_emitere, "
                       "data_scadenta, val_mon, val_mon_tva, val_mon_marfa) values (date '2024-03-10', 'FactFI', "
                       "'Z-30', 'TEST FURNIZOR SRL', 'Lei', 1, date '2024-03-10', date '2024-04-09', 200, 30, 170); "
                       "insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva) "
                       "values (date '2024-03-10', 'FactFI', 'Z-30', 1, 'Monitor Nordica 24', 'BUC', 1, 150, "
                       "o_cota_tva(date '2024-03-10', 1))"));
    open(QStringLiteral("Z-30"));
    QCOMPARE(m_ed->ZileScadenta->text(), QStringLiteral("30"));
    QCOMPARE(poz().recordCount(), 1);
    // The line gives 150 goods and, at 19%, 28.50 VAT, 178.50 together. Against the stated 200, 30
    // and 170 the differences are 21.50, 1.50 and 20.00, and the rest to pay is the stated total.
    const QString before = QStringLiteral("doc_sum=178.50 marfa_sum=150.00 tva_sum=28.50 dif_doc_calc=21.50 "
                                          "dif_tva_calc=1.50 dif_marfa_calc=20.00 val_dimin=0.00 val_incpl=0.00 "
                                          "val_rest=200.00");
    QCOMPARE(totalsShown(), before);
    // For a new invoice the boxes bound to the sums are empty, since they have no record to show,
    // while the computed boxes read 0.00.
    const QString none = QStringLiteral("doc_sum= marfa_sum= tva_sum= dif_doc_calc=0.00 dif_tva_calc=0.00 "
                                        "dif_marfa_calc=0.00 val_dimin=0.00 val_incpl=0.00 val_rest=0.00");

    m_ed->navAntet->button(ui::RecordNavigator::Insert)->click();
    QCOMPARE(m_ed->ZileScadenta->text(), QStringLiteral("0"));
    QVERIFY(poz().isEmpty());
    // The grid's model is checked besides the dataset: an empty dataset does not prove that the
    // grid stopped showing the lines of the invoice before.
    QCOMPARE(m_ed->gridPoz->view()->model()->rowCount(), 0);
    QCOMPARE(totalsShown(), none);

    // given up: the invoice before, with its lines and totals
    m_ed->navAntet->button(ui::RecordNavigator::Cancel)->click();
    QCOMPARE(doc().value("nr_doc").toString(), QStringLiteral("Z-30"));
    QCOMPARE(poz().recordCount(), 1);
    QCOMPARE(totalsShown(), before);

    m_ed->navAntet->button(ui::RecordNavigator::Insert)->click();
    doc().setValue("data_doc", QDate(2024, 3, 12));
    // The issue date is set by hand because the dates go straight into the dataset, without the
    // exit from the date box that would otherwise fill it.
    doc().setValue("data_emitere", QDate(2024, 3, 12));
    doc().setValue("nr_doc", QStringLiteral("Z-0"));
    doc().setValue("partener", QStringLiteral("TEST FURNIZOR SRL"));
    m_ed->navAntet->button(ui::RecordNavigator::Post)->click();
    QVERIFY2(m_fx.dialogs().messages().isEmpty(), qPrintable(m_fx.dialogs().messages().join(u'\n')));
    // The 30 days of the invoice before must not be applied to this one: the due date equals the
    // issue date, 12 March, and not 11 April.
    QCOMPARE(m_fx.rows("select data_emitere, data_scadenta from doc where nr_doc = 'Z-0'"),
             QStringList{"2024-03-12|2024-03-12"});
    QCOMPARE(m_ed->ZileScadenta->text(), QStringLiteral("0"));
    QCOMPARE(doc().value("nr_doc").toString(), QStringLiteral("Z-0"));
    QVERIFY(poz().isEmpty());
    QCOMPARE(totalsShown(), none);
    // One line in all, the one of Z-30: nothing was copied to the new number, and the old invoice
    // did not lose its own.
    QCOMPARE(m_fx.value("select count(*) from doc_poz where nr_doc in ('Z-0', 'Z-30')"), QStringLiteral("1"));
}

// The counterpart of the guard test: with both records saved, the same buttons must do their work,
// and no message may appear on the way.
void TstFrmFurnizorFactFI::buttonsWithoutAnUnsavedRecord()
{
    insertInvoice(QStringLiteral("BT-1"), {}, {});
    open(QStringLiteral("BT-1"));
    m_ed->actionButton(QStringLiteral("Menu"))->click();
    QVERIFY(m_ed->popupMenu->isVisible());
    // The popup is put away before the next click, so that an open menu does not catch it.
    m_ed->popupMenu->hide();
    ScriptedChooser::answer(QStringLiteral("TfrmFurnizorFactFI_Cauta"), std::nullopt);
    m_ed->actionButton(QStringLiteral("Cautare"))->click();
    QCOMPARE(ScriptedChooser::shown(), QStringList{"TfrmFurnizorFactFI_Cauta {}"});
    m_ed->btnGridStyle->click();
    QVERIFY(gridtools::frmGridStyle && gridtools::frmGridStyle->isVisible());
    QCOMPARE(gridtools::frmGridStyle->v_grid_name, QStringLiteral("FactFI"));
    QCOMPARE(gridtools::frmGridStyle->v_grid.data(), m_ed->gridPoz);
    m_ed->actionButton(QStringLiteral("help"))->click();
    m_ed->actionButton(QStringLiteral("helpImport"))->click();
    // The fixture records what would be handed to the system's shell, so no help window opens.
    // Only the end of each path is compared, because the folder in front depends on where the
    // program runs.
    const QList<test::ShellCall> calls = m_fx.ui().shell().calls();
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls[0].verb, QStringLiteral("open"));
    QVERIFY2(calls[0].file.endsWith(QStringLiteral("help_yrk/frmFurnizorFactFI.htm")), qPrintable(calls[0].file));
    QVERIFY2(calls[1].file.endsWith(QStringLiteral("help_yrk/frmFurnizorFactFI_Import.htm")),
             qPrintable(calls[1].file));
    QVERIFY(m_fx.dialogs().messages().isEmpty());
}

void TstFrmFurnizorFactFI::templatesOfTheInvoiceCurrency_data()
{
    QTest::addColumn<QString>("moneda");
    QTest::addColumn<QStringList>("templates");
    QTest::newRow("Lei") << "Lei" << QStringList{"factura_lei_a", "factura_lei_b"};
    QTest::newRow("EUR") << "EUR" << QStringList{"factura_valuta"};
}

void TstFrmFurnizorFactFI::templatesOfTheInvoiceCurrency()
{
    QFETCH(QString, moneda);
    // Each row tests one condition: C has no report service, D is discontinued, E is for foreign
    // currency, F belongs to another type of document. B is inserted before A while the box must
    // list A first, so the order cannot be that of insertion. The delete makes sure that no other
    // templates join in.
    m_fx.exec(QStringLiteral(
        "delete from raport_tipizate where tipizat = 'FactFI';"
        "insert into raport_tipizate (tipizat, den_raport, r_java_service, da_nu_r_java_service, da_nu_valuta, "
        "discontinued) values "
        "('FactFI', 'B', 'factura_lei_b', true, false, false), ('FactFI', 'A', 'factura_lei_a', true, false, false), "
        "('FactFI', 'C', 'factura_proiect', false, false, false), ('FactFI', 'D', 'factura_veche', true, false, true), "
        "('FactFI', 'E', 'factura_valuta', true, true, false), ('FactFE', 'F', 'factura_externa', true, false, "
        "false)"));
    m_fx.exec(QStringLiteral("insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs) "
                             "values (date '2024-03-10', 'FactFI', 'TP-1', 'TEST FURNIZOR SRL', '%1', 1)")
                  .arg(moneda));
    open(QStringLiteral("TP-1"));
    QStringList items;
    for (int i = 0; i < m_ed->cmbTipizat->count(); ++i)
        items << m_ed->cmbTipizat->itemText(i);
    QTEST(items, "templates");
    // The first template is already selected, so printing does not depend on the clerk choosing
    // one.
    QCOMPARE(m_ed->cmbTipizat->currentIndex(), 0);
}

void TstFrmFurnizorFactFI::budgetInformationOnlyForBudgetAccounting()
{
    // The form is closed and opened again between the two values, so the setting has to be applied
    // at every showing and not just when the editor is created. The tab and the two grid columns
    // follow the same setting.
    for (bool buget : {false, true}) {
        core::gContabilitateBugetara = buget;
        open(QString(), QDate());
        QCOMPARE(m_ed->pgInformatii->isTabVisible(m_ed->pgInformatii->indexOf(m_ed->tabBuget)), buget);
        for (const char* field : {"sursa_finantare", "capitol_bugetar"})
            QCOMPARE(m_ed->gridPoz->isColumnVisible(m_ed->gridPoz->columnOfField(QString::fromLatin1(field))), buget);
        QVERIFY(m_ed->close());
    }
}

void TstFrmFurnizorFactFI::translatedArticleNameOfTheCurrentLine()
{
    insertInvoice(QStringLiteral("TR-1"), {}, {});
    m_fx.exec(QStringLiteral("insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol) values "
                             "(date '2024-03-10', 'FactFI', 'TR-1', 1, 'Cafea boabe Zarivo 1kg'), "
                             "(date '2024-03-10', 'FactFI', 'TR-1', 2, 'Mouse Nordica fara fir')"));
    // an issuer working in English, where article names are translated
    m_fx.exec(QStringLiteral("update emitent set lang = 'EN' where emitent = 'YRK'"));
    // The issuer's language sits in a dataset shared by the program; it is closed here so that the
    // changed language is read again.
    core::dmYRK->dsEmitentLang->close();
    open(QStringLiteral("TR-1"));
    QCOMPARE(m_ed->lblArticolLang->text(), QStringLiteral("Zarivo coffee beans 1kg"));
    // The label follows the current line. It has to be emptied for an article without a
    // translation, or the name of the line before would stand beside the wrong article.
    poz().next();
    QCOMPARE(m_ed->lblArticolLang->text(), QString()); // no English name
    poz().first();
    QCOMPARE(m_ed->lblArticolLang->text(), QStringLiteral("Zarivo coffee beans 1kg"));
}

void TstFrmFurnizorFactFI::agentIsChosenAmongTheAgents()
{
    // The agents are the test's own: the demo's are set aside.
    m_fx.exec(QStringLiteral("update emitent set este_comisionar = false where este_comisionar"));
    m_fx.exec(QStringLiteral("insert into emitent (emitent, este_comisionar) values ('AGENT UNU', true), "
                             "('AGENT DOI', true)"));
    insertInvoice(QStringLiteral("AG-1"), {}, {});
    open(QStringLiteral("AG-1"));
    nomenclatures::NomenclatureForm* issuers = nomenclatures::nomenclatureForm(QStringLiteral("TfrmEmitenti"));
    // The lookup uses the shared issuers' form with a narrower query. The original SQL is kept, to
    // check at the end that it was put back.
    const QString sql = issuers->dataset()->sql();
    QStringList listed;
    // The real form opens here and the click below blocks until it is answered, so the answer is
    // queued first. It notes the rows offered, moves to the last one, AGENT UNU, and presses Ok.
    // The references to local variables hold because the click returns only after the form has
    // closed.
    QTimer::singleShot(0, [&] {
        db::Dataset* ds = issuers->dataset();
        for (ds->first(); !ds->eof(); ds->next())
            listed << ds->value("emitent").toString();
        ds->last();
        issuers->pressOk();
    });
    m_ed->lookupButton(QStringLiteral("comisionar"))->click();
    QCOMPARE(listed, (QStringList{"AGENT DOI", "AGENT UNU"}));
    QCOMPARE(doc().value("comisionar").toString(), QStringLiteral("AGENT UNU"));
    // the issuers' list is the whole list again for its other callers
    QCOMPARE(issuers->dataset()->sql(), sql);
    doc().cancel();
}

YRK_TEST_MAIN(TstFrmFurnizorFactFI)
#include "tst_frmfurnizorfactfi.moc"
