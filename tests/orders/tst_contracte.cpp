// The supplier contracts: the delivery, services and clauses editors with
// their save rules, line numbers and print-out; the leasing contract with
// its schedule imported from a text file; the acquisition programme and the
// budget chapters of the purchase lines; the three contract analyses.

#include "analysisframe/gridprinter.h"
#include "core/globals.h"
#include "invoices/invoicefixture.h"
#include "orders/contractanalyses.h"
#include "orders/frmfurnizorcontract.h"
#include "orders/frmfurnizorcontract_leasing.h"
#include "orders/frmprogramachizitii.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/formatfloat.h"
#include "platform/report/recordingreportrunner.h"
#include "support/gridtyping.h"
#include "support/heldtable.h"
#include "support/pdfgridprinting.h"
#include "support/screenshot.h"
#include "support/testmain.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace yrk;
using orders::TfrmFurnizorContract_Leasing;
using orders::TfrmFurnizorContract_Livrari;
using test::ScriptedChooser;

namespace {

// The schedule of LS-2201 flattened to one string, number:capital:due date for an instalment, in
// instalment order. A single comparison then shows a changed, lost or added row. Interest,
// insurance and residual value are left out, so a change in those alone does not show here.
const QString kSchedule = QStringLiteral(
    "select string_agg(numar_rata || ':' || capital_rata || ':' || to_char(data_scadenta_rata, 'dd.mm.yyyy'), ' ' "
    "order by numar_rata) from doc_scadentar_leasing where nr_doc = 'LS-2201'");
// What kSchedule returns before an import. A refused import must leave exactly this text, which
// proves that no instalment was replaced or removed on the way to the refusal.
const QString kDemoSchedule = QStringLiteral("1:3600:20.02.2022 2:3630:20.03.2022 3:3660:20.04.2022 4:3690:20.05.2022");

// The sum of a column over the rows of a dataset, as the footers write it.
QString footerOfRows(db::Dataset& ds, const char* field)
{
    double sum = 0;
    // The field index is looked up once and valueAt() is given the row number, so the loop needs
    // no cursor movement of its own.
    const int idx = ds.field(QString::fromLatin1(field)).index();
    for (int r = 0; r < ds.recordCount(); ++r)
        sum += ds.valueAt(r, idx).toDouble();
    return grid::formatFloat(QStringLiteral("#,##0.00"), sum);
}

} // namespace

// Each slot drives real forms taken from the registry by name, through their datasets and menu
// entries, and then checks two sides: the messages the dialogs recorded and what the database
// holds. Qt Test calls init() and cleanup() around every test function and every data row, so a
// test may change the demo data without undoing it.
class TstContracte : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void menuOpensEveryContractScreen();
    void headerRulesBeforeSave_data();
    void headerRulesBeforeSave();
    void newLineTakesTheHighestNumberPlusOne();
    void lineRefusedWithoutARequiredField_data();
    void lineRefusedWithoutARequiredField();
    void articleCopiesOnlyItsFilledValues();
    void contactPersonsOfThePartner();
    void printOutSumsTheLinesItPrints();
    void printOutTemplates();
    void printRefusedWhileEditing();
    void servicesLinesCarryTheirPeriod();
    void typedQuantitiesAreFiniteNumbers_data();
    void typedQuantitiesAreFiniteNumbers();
    void clausesGuardsAndPartnerBank();

    void leasingReferenceCurrency_data();
    void leasingReferenceCurrency();
    void leasingSearchIncludesBothBounds();
    void leasingCurrencyAndRate_data();
    void leasingCurrencyAndRate();
    void scheduleImport_data();
    void scheduleImport();
    void scheduleDuplicateInstalment();

    void programmeNeedsItsKey();
    void defaultPeriodOfPurchaseLines_data();
    void defaultPeriodOfPurchaseLines();
    void cpvCodeGoesToTheArticle();
    void purchaseLinesReadWhileTheBarMoves();

    void contractAnalysisThreeLevels();
    void contractsWithFilesOpenTheAttachment();
    void servicesInvoicingInAPeriod();

private:
    QStringList rows(const QString& sql) { return m_fx.rows(sql); }
    QString value(const QString& sql) { return m_fx.value(sql); }
    QStringList messages() { return m_fx.dialogs().messages(); }
    // Looks a form up under its registered name. Tests rely on getting the same form again for the
    // same name: servicesLinesCarryTheirPeriod() fetches the companion that servicesContracts()
    // has already searched with, and filters it.
    template <class T> T* form(const char* name)
    {
        return ui::FormRegistry::instance().get<T>(QString::fromLatin1(name));
    }
    TfrmFurnizorContract_Livrari* livrari(const QString& nr = {});
    TfrmFurnizorContract_Leasing* leasing();
    // The services contracts since 31.12.2021 in their editor, searched by its companion.
    orders::TfrmFurnizorContractServicii* servicesContracts();
    QString writeFile(const QString& name, const QByteArray& content);

    test::InvoiceFixture m_fx;
    // Holds the temporary directory of the running test. init() makes a new one and cleanup()
    // deletes it with its contents, so files left by one test are not found by the next.
    std::unique_ptr<QTemporaryDir> m_tmp;
    // TMPDIR as it was before init() redirected it, kept so that cleanup() can put the value back.
    QByteArray m_oldTmp;
};

// Runs once, before the first init(). Each form() call depends on it, since forms are found by the
// names registered here.
void TstContracte::initTestCase()
{
    test::registerAllForms();
}

// TMPDIR is redirected before the fixture starts, so temporary files written by the program land
// in m_tmp; contractsWithFilesOpenTheAttachment() checks the path of one. The value 3 is what
// makes the contract analysis open on 12.03.2024, three days before the fixture's day of
// 15.03.2024.
void TstContracte::init()
{
    m_tmp = std::make_unique<QTemporaryDir>();
    m_oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", m_tmp->path().toLocal8Bit());
    m_fx.start();
    core::gNrZilePrezentareDoc = 3;
}

// Qt Test runs this after a failed test too, so scripted choosers and answers do not leak into the
// next one. The fixture is stopped before the temporary directory goes, so the program is no
// longer running when its files are deleted.
void TstContracte::cleanup()
{
    ScriptedChooser::reset();
    m_fx.stop();
    qputenv("TMPDIR", m_oldTmp);
    m_tmp.reset();
}

// Opens the deliveries editor on the contracts from 31.12.2021 on, an early enough date for the
// 2022 contracts the tests use or insert. A row inserted by a test has to be in the database
// before this call, because the list is read here. With a number given, the cursor is moved to
// that contract.
TfrmFurnizorContract_Livrari* TstContracte::livrari(const QString& nr)
{
    auto* ed = form<TfrmFurnizorContract_Livrari>("TfrmFurnizorContract_Livrari");
    ed->show();
    ed->citesteDupa(QDate(2021, 12, 31));
    if (!nr.isEmpty())
        ed->dsDoc->locate(QStringLiteral("nr_doc"), nr);
    // Messages raised while opening are dropped, so that a later messages() holds just what the
    // test itself provoked.
    m_fx.dialogs().clear();
    return ed;
}

// Opens the leasing editor on one contract, identified by date, type and number. The key is set
// before show(), and the test data must be changed before this call, as leasingCurrencyAndRate()
// does with the currency.
TfrmFurnizorContract_Leasing* TstContracte::leasing()
{
    auto* ed = form<TfrmFurnizorContract_Leasing>("TfrmFurnizorContract_Leasing");
    ed->setDocumentKey(QDate(2022, 1, 20), QStringLiteral("Contr_F"), QStringLiteral("LS-2201"));
    ed->show();
    m_fx.dialogs().clear();
    return ed;
}

// Writes the bytes as given: without the Text flag QFile leaves line ends alone, which matters to
// the import cases with CR LF or with no final line break. The file is closed when f goes out of
// scope, so the content is complete on disk before the program reads it. An empty path means the
// file could not be opened.
QString TstContracte::writeFile(const QString& name, const QByteArray& content)
{
    const QString path = QDir(m_tmp->path()).filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(content);
    return path;
}

// ================================================================ editors

void TstContracte::menuOpensEveryContractScreen()
{
    // Opens the screens one after another. An unregistered name gives a null form and stops the
    // test with that name as its message.
    for (const char* name :
         {"TfrmFurnizorContract_Livrari", "TfrmFurnizoriContractLivrari_Cauta", "TfrmFurnizorContractServicii",
          "TfrmFurnizorContractServicii_Cauta", "TfrmFurnizorContract_Clauze", "TfrmFurnizorContract_Clauze_Cauta",
          "TfrmFurnizorContract_Leasing", "TfrmFurnizorContract_LeasingCauta", "TfrmDocScadentarLeasing",
          "Tfrmprogram_achizitii_anual", "TfrmCapitoleBugetare_DocPoz", "TfrmContr_Cmd_FactFI",
          "TfrmVizualizareContracteFurnizori", "TfrmAnalizaFacturareContrServInPer"}) {
        ui::Form* f = ui::FormRegistry::instance().get(QString::fromLatin1(name));
        QVERIFY2(f, name);
        f->show();
        test::keepScreenshot(f, QString::fromLatin1(name));
    }
    // Checked once after the loop, so a message from whichever screen raised it on opening fails
    // the test.
    QCOMPARE(messages(), QStringList());
}

// The header cases: what is typed, what the database should then hold, and what the user is told.
// An empty saved text means that the save is refused.
void TstContracte::headerRulesBeforeSave_data()
{
    QTest::addColumn<QVariant>("moneda");
    QTest::addColumn<QVariant>("curs");
    QTest::addColumn<QVariant>("emitere");
    QTest::addColumn<QString>("saved"); // moneda|curs|data_emitere, empty when refused
    QTest::addColumn<QStringList>("said");
    const QVariant none;
    // With nothing typed, the currency becomes Lei, the rate 1 and the issue date the contract's
    // own date, 05.02.2022.
    QTest::newRow("no currency: Lei at 1") << none << none << none << "Lei|1|05.02.2022" << QStringList();
    // Lei forces the rate back to 1 whatever was typed, here 4.9, while a typed issue date is kept
    // even though it differs from the contract's date.
    QTest::newRow("Lei with another rate")
        << QVariant("Lei") << QVariant(4.9) << QVariant(QDate(2022, 2, 7)) << "Lei|1|07.02.2022" << QStringList();
    QTest::newRow("EUR without its rate")
        << QVariant("EUR") << none << none << QString() << QStringList{"Completati cursul monedei"};
    QTest::newRow("EUR with its rate") << QVariant("EUR") << QVariant(4.95) << none << "EUR|4.95|05.02.2022"
                                       << QStringList();
}

// Saves a new deliveries contract with the three values of the row and compares the stored header
// with the expected one. It also checks the fields that are filled in without being typed.
void TstContracte::headerRulesBeforeSave()
{
    QFETCH(QVariant, moneda);
    QFETCH(QVariant, curs);
    QFETCH(QVariant, emitere);
    QFETCH(QString, saved);
    QFETCH(QStringList, said);
    TfrmFurnizorContract_Livrari* ed = livrari();
    db::Dataset& d = *ed->dsDoc;
    d.append();
    d.setValue("data_doc", QDate(2022, 2, 5));
    d.setValue("nr_doc", QStringLiteral("CT-T1"));
    d.setValue("partener", QStringLiteral("DELTA CONSTRUCT SRL"));
    d.setValue("moneda", moneda);
    d.setValue("curs", curs);
    d.setValue("data_emitere", emitere);
    bool refused = false;
    // A refused header comes as db::Abort, and its text goes to the dialogs. A refused line comes
    // as db::UserError with the text inside, as in lineRefusedWithoutARequiredField().
    try {
        d.post();
    } catch (const db::Abort&) {
        refused = true;
    }
    QCOMPARE(messages(), said);
    QCOMPARE(refused, saved.isEmpty());
    // rows() gives one string for a record, its columns joined by "|", which is the form of the
    // expected text.
    const QStringList stored = rows(QStringLiteral(
        "select moneda, curs::text, to_char(data_emitere, 'dd.mm.yyyy') from doc where nr_doc = 'CT-T1'"));
    // After a refusal the query must return no row at all, so even a half-filled contract in the
    // table would fail here.
    QCOMPARE(stored, saved.isEmpty() ? QStringList() : QStringList{saved});
    if (refused) {
        QVERIFY(d.isEditing()); // what was typed stays, to be completed
        return;
    }
    // None of these columns was set by the test, so they show what the editor supplies: type,
    // kind, issuer, operator, work point, the flag and the entry time. The time is the fixture's
    // fixed clock, 15.03.2024 10:30.
    QCOMPARE(rows(QStringLiteral("select tip_doc, tip_doc_fel, emitent, operator, eu_punct_lucru, da_nu_contare::text, "
                                 "to_char(data_crono, 'dd.mm.yyyy hh24:mi') from doc where nr_doc = 'CT-T1'")),
             QStringList{"Contr_F|Livrari|YRK|YRK|" + core::gPunctLucru + "|false|15.03.2024 10:30"});
}

void TstContracte::newLineTakesTheHighestNumberPlusOne()
{
    TfrmFurnizorContract_Livrari* ed = livrari(QStringLiteral("CL-2201"));
    db::Dataset& p = *ed->dsDocPoz;
    QCOMPARE(p.recordCount(), 2);
    // Line 1 goes: a count plus one would give 2 again.
    QVERIFY(p.locate(QStringLiteral("scv"), 1));
    p.deleteRecord();
    p.append();
    // The number is there right after append(), before post(), so it is already set while the line
    // is being typed.
    QCOMPARE(p.value("scv").toInt(), 3);
    p.setValue("articol", QStringLiteral("Laptop Nordica 15"));
    p.setValue("um", QStringLiteral("BUC"));
    p.setValue("cant", 2);
    p.setValue("pret", 3100);
    p.setValue("proc_tva", 19);
    p.post();
    QCOMPARE(rows(QStringLiteral("select scv, cant from doc_poz where nr_doc = 'CL-2201' order by scv")),
             (QStringList{"2|50", "3|2"}));
}

void TstContracte::lineRefusedWithoutARequiredField_data()
{
    QTest::addColumn<QString>("field");
    // The blanked field also names the data row, so a failure says at once which requirement was
    // not kept.
    for (const char* f : {"pret", "cant", "um", "proc_tva"})
        QTest::newRow(f) << QString::fromLatin1(f);
}

// Fills a complete line and then blanks one field, so the refusal can be about that field alone.
// The message must carry the field's name.
void TstContracte::lineRefusedWithoutARequiredField()
{
    QFETCH(QString, field);
    TfrmFurnizorContract_Livrari* ed = livrari(QStringLiteral("CL-2201"));
    db::Dataset& p = *ed->dsDocPoz;
    p.append();
    p.setValue("articol", QStringLiteral("Laptop Nordica 15"));
    p.setValue("um", QStringLiteral("BUC"));
    p.setValue("cant", 1);
    p.setValue("pret", 10);
    p.setValue("proc_tva", 19);
    // An invalid QVariant puts the field back to null, as if it had not been filled.
    p.setValue(field, QVariant());
    // Stays empty when post() goes through, so an accepted line fails the comparison below.
    QString said;
    try {
        p.post();
    } catch (const db::UserError& e) {
        said = e.message();
    }
    QCOMPARE(said, QStringLiteral("Campul '%1' trebuie completat").arg(field));
    // CL-2201 has two lines to begin with; still two means the refused line did not reach the
    // table.
    QCOMPARE(value(QStringLiteral("select count(*) from doc_poz where nr_doc = 'CL-2201'")), QStringLiteral("2"));
}

// Choosing an article overwrites a line's fields with the values the article has and leaves the
// others. The answer gives a name and the unit KG but a null VAT rate, so the line takes the first
// two and keeps its own 19.
void TstContracte::articleCopiesOnlyItsFilledValues()
{
    // The scripted chooser takes the place of the real article window and has to be installed,
    // with its answer, before the lookup asks for it.
    ScriptedChooser::install(QStringLiteral("TfrmArticol"));
    ScriptedChooser::answer(QStringLiteral("TfrmArticol"),
                            QVariantMap{{"articol", QStringLiteral("Cafea boabe Zarivo 1kg")},
                                        {"proc_tva", QVariant()},
                                        {"um", QStringLiteral("KG")}});
    TfrmFurnizorContract_Livrari* ed = livrari(QStringLiteral("CL-2201"));
    db::Dataset& p = *ed->dsDocPoz;
    QVERIFY(p.locate(QStringLiteral("scv"), 2));
    ed->lookupPosition(QStringLiteral("articol"));
    // The lookup only changes the line being edited; this post writes it to the table.
    p.post();
    QCOMPARE(rows(QStringLiteral("select articol, um, proc_tva from doc_poz where nr_doc = 'CL-2201' and scv = 2")),
             QStringList{"Cafea boabe Zarivo 1kg|KG|19"});
}

// The contact box lists the persons of the contract's partner but also shows a name that is not
// among them. CT-C1 is inserted with "Popa Ana", who is not on the list, to tell the two apart.
void TstContracte::contactPersonsOfThePartner()
{
    m_fx.exec(QStringLiteral(R"(
insert into doc (data_doc, tip_doc, nr_doc, tip_doc_fel, emitent, operator, partener, moneda, curs,
                 partener_persoana_contact)
values (date '2022-03-02', 'Contr_F', 'CT-C1', 'Livrari', 'YRK', 'YRK', 'ALFA DISTRIBUTIE SRL', 'Lei', 1,
        'Popa Ana');
)"));
    TfrmFurnizorContract_Livrari* ed = livrari(QStringLiteral("CT-C1"));
    QComboBox* box = ed->cbPersoanaContact;
    QVERIFY(box);
    // The partner's contact persons, the contract's own text kept.
    QStringList listed;
    for (int i = 0; i < box->count(); ++i)
        listed << box->itemText(i);
    QCOMPARE(listed, QStringList({"Georgescu Dan", "Marin Ioana", "Stan Victor"}));
    QCOMPARE(box->currentText(), QString("Popa Ana"));
    // Filling the box while moving to a contract must not count as a change; otherwise the user
    // would be asked to save a contract that was only looked at.
    QVERIFY(!ed->dsDoc->isEditing());
    // Picked from the list, it is written to the contract.
    box->setCurrentIndex(1);
    // QComboBox emits activated() for a choice made by the user, not for setCurrentIndex() in
    // code, so the test emits it to play the user's part.
    emit box->activated(1);
    ed->dsDoc->post();
    QCOMPARE(m_fx.value(QStringLiteral(
                 "select partener_persoana_contact from doc where tip_doc = 'Contr_F' and nr_doc = 'CT-C1'")),
             QStringLiteral("Marin Ioana"));
    // Another contract's partner without contact persons: an empty list.
    ed->dsDoc->locate(QStringLiteral("nr_doc"), QStringLiteral("CL-2201"));
    QCOMPARE(box->count(), 0);
}

// Prints a contract whose amounts fall on half cents, then checks that the total on paper equals
// the sum of the printed lines, both in the data handed to the report and in the rendered text.
void TstContracte::printOutSumsTheLinesItPrints()
{
    const QString previousDir = QDir::currentPath();
    QDir::setCurrent(QStringLiteral(YRK_SOURCE_DIR));
    // The current directory belongs to the whole process. A failed QCOMPARE returns from the
    // function at once, so the guard is what restores the directory in that case as well.
    const auto back = qScopeGuard([&] { QDir::setCurrent(previousDir); });
    // Amounts of half a cent: a whole-number rounding would print 14.
    m_fx.exec(QStringLiteral(R"(
insert into doc (data_doc, tip_doc, nr_doc, tip_doc_fel, emitent, operator, partener, moneda, curs)
values (date '2022-03-01', 'Contr_F', 'CT-P1', 'Livrari', 'YRK', 'YRK', 'DELTA CONSTRUCT SRL', 'Lei', 1);
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva)
values (date '2022-03-01', 'Contr_F', 'CT-P1', 1, 'Laptop Nordica 15', 'BUC', 1, 10.555, 19),
       (date '2022-03-01', 'Contr_F', 'CT-P1', 2, 'Mouse Nordica fara fir', 'BUC', 3, 0.335, 9);
)"));
    report::InstallRecordingReportRunner runner;
    // Rendering is switched on because the test reads the printed text further down, not just the
    // request.
    runner->setRendering(true);
    TfrmFurnizorContract_Livrari* ed = livrari(QStringLiteral("CT-P1"));
    ed->runEntry(QStringLiteral("Listare"));
    QCOMPARE(messages(), QStringList());
    QCOMPARE(runner->count(), 1);
    const report::ReportRequest& req = runner->lastRequest();
    QCOMPARE(req.layout, QStringLiteral("Report1"));
    QVERIFY(req.project.contains(QStringLiteral("Rv_Furnizor_Contract_Livrari")));
    const report::ReportData* sume = req.connection(QStringLiteral("dsDoc_poz_sum"));
    const report::ReportData* linii = req.connection(QStringLiteral("dsDoc_Poz"));
    // The comparison of the two data sets below dereferences both, so a missing connection must
    // end the test here.
    QVERIFY(sume && linii);
    // 13.67 comes out when values and VAT are rounded to the cent line by line: 10.56 + 2.01 =
    // 12.57 for the first line and 1.01 + 0.09 = 1.10 for the second. Rounding the unrounded total
    // of 13.6559 just once would give 13.66 and no longer match the lines.
    QCOMPARE(sume->value(0, "doc_sum").toDouble(), 13.67);
    double printed = 0;
    for (int r = 0; r < linii->rowCount(); ++r)
        printed += linii->value(r, "val_tot").toDouble();
    // QCOMPARE compares doubles with a relative tolerance, so the tiny error of adding binary
    // fractions does not matter here.
    QCOMPARE(printed, sume->value(0, "doc_sum").toDouble());
    const QString text = runner->runs().last().text;
    for (const char* s : {"CONTRACT DE LIVRARE", "DELTA CONSTRUCT SRL", "CT-P1", "Total contract: 13,67"})
        QVERIFY2(text.contains(QString::fromLatin1(s)), qPrintable(text));
    // When YRK_SCREENSHOTS names a directory, the recorded request is run again through the real
    // engine to leave a PDF there. The request is copied first, because the recorded one is const
    // and needs an output file set.
    if (const QByteArray dir = qgetenv("YRK_SCREENSHOTS"); !dir.isEmpty()) {
        report::ReportRequest pdf = req;
        pdf.outputFile = QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("contract_CT-P1.pdf"));
        report::EngineReportRunner().run(pdf);
    }
}

// One template stored for the contract print-out replaces the standard layout: the request carries
// ContractScurt instead of the Report1 seen in printOutSumsTheLinesItPrints(), and no message
// appears.
void TstContracte::printOutTemplates()
{
    report::InstallRecordingReportRunner runner;
    m_fx.exec(QStringLiteral("insert into raport_tipizate (tipizat, raport, den_raport) "
                             "values ('Cmd_L_F', 'ContractScurt', 'Contract scurt')"));
    TfrmFurnizorContract_Livrari* ed = livrari(QStringLiteral("CL-2201"));
    ed->runEntry(QStringLiteral("Listare"));
    QCOMPARE(messages(), QStringList());
    QCOMPARE(runner->count(), 1);
    QCOMPARE(runner->lastRequest().layout, QStringLiteral("ContractScurt")); // one template: no question
}

// A line still being edited blocks printing. The user gets the message, no request reaches the
// runner, and the edit is left open with what was typed.
void TstContracte::printRefusedWhileEditing()
{
    report::InstallRecordingReportRunner runner;
    TfrmFurnizorContract_Livrari* ed = livrari(QStringLiteral("CL-2201"));
    ed->dsDocPoz->edit();
    ed->dsDocPoz->setValue("cant", 11);
    ed->runEntry(QStringLiteral("Listare"));
    QCOMPARE(messages(), QStringList{"Tastati Commit sau RollBack"});
    QCOMPARE(runner->count(), 0);
    QVERIFY(ed->dsDocPoz->isEditing()); // the typed quantity stays
}

// "nan" or "inf" typed as a contract line's quantity is refused with the
// column's name; the line keeps what it had.
void TstContracte::typedQuantitiesAreFiniteNumbers_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("nan") << "nan";
    QTest::newRow("inf") << "inf";
}

// Types the text into the quantity cell of the first line as a user would, then checks the
// message, the state of the dataset after Escape, and the stored lines.
void TstContracte::typedQuantitiesAreFiniteNumbers()
{
    QFETCH(QString, typed);
    auto* ed = servicesContracts();
    QVERIFY(ed->dsDoc->locate(QStringLiteral("nr_doc"), QStringLiteral("CS-2201")));
    const QStringList before = rows("select scv, cant from doc_poz where nr_doc = 'CS-2201' order by scv");
    // Without this check a contract with no lines would pass, as an empty list before equals an
    // empty list after.
    QVERIFY(!before.isEmpty());
    // servicesContracts() does not clear the messages, unlike livrari() and leasing(), so it is
    // done here before the typing.
    m_fx.dialogs().clear();
    QVERIFY(test::typeIntoCell(ed->gridPoz, 0, "cant", typed));
    // The waiting form of the comparison lets the event loop run, since the refusal may arrive
    // after the typing call has returned.
    QTRY_COMPARE(messages(), QStringList{"'" + typed + "' nu este o valoare valida pentru campul cant"});
    // Leaves the cell without accepting its text; after that the line must not remain in edit.
    test::escapeCellEditor(ed->gridPoz);
    QVERIFY(!ed->dsDocPoz->isEditing());
    QCOMPARE(rows("select scv, cant from doc_poz where nr_doc = 'CS-2201' order by scv"), before);
}

// The services editor gets its list through the companion window: both are shown, the companion's
// date is set back to 31.12.2021, and Cauta() reads the contracts into the editor. The date is set
// after show(), so it is the one in force when the search runs.
orders::TfrmFurnizorContractServicii* TstContracte::servicesContracts()
{
    auto* ed = form<orders::TfrmFurnizorContractServicii>("TfrmFurnizorContractServicii");
    ed->show();
    auto* companion = form<orders::ContractCompanion>("TfrmFurnizorContractServicii_Cauta");
    companion->show();
    companion->DataDeLa->setDate(QDate(2021, 12, 31));
    companion->Cauta();
    return ed;
}

// Checks a line's period in months on CS-2201, then uses the companion's filter on the list of
// contracts.
void TstContracte::servicesLinesCarryTheirPeriod()
{
    auto* ed = servicesContracts();
    auto* companion = form<orders::ContractCompanion>("TfrmFurnizorContractServicii_Cauta");
    QCOMPARE(ed->dsDoc->recordCount(), 2); // CS-2201, CS-2202
    QVERIFY(ed->dsDoc->locate(QStringLiteral("nr_doc"), QStringLiteral("CS-2201")));
    QCOMPARE(ed->dsDocPoz->value("periodicitate_in_luni").toInt(), 1);
    QVERIFY(!ed->edit(QStringLiteral("cod_obs")));
    // True means that the grid has a column for the period's end; showing it also puts it in the
    // screenshot.
    QVERIFY(ed->gridPoz->setColumnVisibleByField(QStringLiteral("data_sf"), true));
    test::keepScreenshot(ed, QStringLiteral("TfrmFurnizorContractServicii_CS-2201"));
    // The filter narrows the editor's own list.
    companion->cmbColoana->setCurrentText(QStringLiteral("nr_doc"));
    // Typed in small letters while the contract is CS-2202, so the match has to ignore case. One
    // of the two contracts remains.
    companion->edtFiltru->setText(QStringLiteral("cs-2202"));
    QCOMPARE(companion->grid->recordCount(), 1);
}

// Follows the clauses editor from an unread list, through a search and the choice of the partner's
// bank account, to the guards against leaving unsaved changes. The order counts: the guards are
// tried while the account from the lookup is still unsaved.
void TstContracte::clausesGuardsAndPartnerBank()
{
    ScriptedChooser::install(QStringLiteral("TfrmPartener_Banca"));
    auto* ed = form<orders::TfrmFurnizorContract_Clauze>("TfrmFurnizorContract_Clauze");
    ed->show();
    QVERIFY(!ed->dsDoc->isOpen()); // the companion reads the list
    auto* companion = form<orders::ContractCompanion>("TfrmFurnizorContract_Clauze_Cauta");
    companion->show();
    // The proposed start is 365 days before the fixture's day: 15.03.2024 less 365 days is
    // 16.03.2023, as 29 February 2024 lies between. It is read before the test sets its own date.
    QCOMPARE(ed->dupa(), QDate(2023, 3, 16));
    QCOMPARE(companion->cmbColoana->currentText(), QStringLiteral("partener"));
    companion->DataDeLa->setDate(QDate(2021, 12, 31));
    companion->Cauta();
    QVERIFY(ed->isEnabled());
    QVERIFY(ed->dsDoc->locate(QStringLiteral("nr_doc"), QStringLiteral("CC-2201")));
    test::keepScreenshot(ed, QStringLiteral("TfrmFurnizorContract_Clauze_CC-2201"));
    m_fx.dialogs().clear();

    ScriptedChooser::answer(QStringLiteral("TfrmPartener_Banca"),
                            QVariantMap{{"banca", QStringLiteral("BRD")},
                                        {"cont_banca", QStringLiteral("RO12BRDE450SV01234567890")},
                                        {"moneda", QStringLiteral("EUR")}});
    // Takes bank, account and currency together from the chosen row into the contract, and leaves
    // the contract in edit, which the refusals below depend on.
    ed->lookupHeader(QStringLiteral("cont_banca"));
    // The chooser is opened with the contract's partner as its parameter, so it can offer that
    // partner's accounts.
    QCOMPARE(ScriptedChooser::shown(), QStringList{"TfrmPartener_Banca {pPartener=TAROM SA}"});
    // Hidden first, so that the visibility check below can tell whether the refused "Cautare"
    // entry brought the companion up.
    companion->hide();
    // Leaving with the clauses unsaved is refused: closing and searching.
    QVERIFY(!ed->close());
    ed->runEntry(QStringLiteral("Cautare"));
    // The same text twice: once from close() and once from "Cautare".
    QCOMPARE(messages(), (QStringList{"Tastati Commit sau RollBack", "Tastati Commit sau RollBack"}));
    QVERIFY(!companion->isVisible());
    ed->dsDoc->post();
    QCOMPARE(rows(QStringLiteral("select banca, cont_banca, moneda from doc where nr_doc = 'CC-2201'")),
             QStringList{"BRD|RO12BRDE450SV01234567890|EUR"});
    // With the contract saved, the close that was refused before goes through.
    QVERIFY(ed->close());
}

// ================================================================ leasing

void TstContracte::leasingReferenceCurrency_data()
{
    QTest::addColumn<QVariant>("monedaRef");
    QTest::addColumn<QVariant>("cursRef");
    QTest::addColumn<QString>("saved");
    QTest::newRow("none: Lei at 1") << QVariant() << QVariant() << "Lei|1|20.03.2022";
    QTest::newRow("Lei at another rate") << QVariant("Lei") << QVariant(5.0) << "Lei|1|20.03.2022";
    QTest::newRow("EUR keeps its rate") << QVariant("EUR") << QVariant(4.9) << "EUR|4.9|20.03.2022";
    QTest::newRow("EUR without a rate is not checked") << QVariant("EUR") << QVariant() << "EUR|<null>|20.03.2022";
}

// The leasing contract applies the Lei-at-1 rule to its reference currency, but accepts another
// currency without a rate, which the deliveries header refuses for its main currency.
void TstContracte::leasingReferenceCurrency()
{
    QFETCH(QVariant, monedaRef);
    QFETCH(QVariant, cursRef);
    QFETCH(QString, saved);
    auto* ed = form<TfrmFurnizorContract_Leasing>("TfrmFurnizorContract_Leasing");
    // An empty key opens the editor without a particular contract, ready for a new one.
    ed->setDocumentKey(QDate(), QString(), QString());
    ed->show();
    db::Dataset& d = *ed->dsDoc;
    d.append();
    // A new contract is proposed with the fixture's day. The test then changes it to 20.03.2022
    // and expects that as the issue date, so the issue date must follow the final contract date
    // and not the proposed one.
    QCOMPARE(d.value("data_doc").toDate(), QDate(2024, 3, 15));
    d.setValue("data_doc", QDate(2022, 3, 20));
    d.setValue("nr_doc", QStringLiteral("LS-T1"));
    d.setValue("partener", QStringLiteral("DELTA CONSTRUCT SRL"));
    d.setValue("moneda_ref", monedaRef);
    d.setValue("curs_ref", cursRef);
    d.post();
    // The missing rate is written as "<null>", since a null and an empty text would be hard to
    // tell apart in the joined row.
    QCOMPARE(rows(QStringLiteral("select moneda_ref, coalesce(curs_ref::text, '<null>'), "
                                 "to_char(data_emitere, 'dd.mm.yyyy') from doc where nr_doc = 'LS-T1'")),
             QStringList{saved});
    QCOMPARE(value(QStringLiteral("select tip_doc || ' ' || tip_doc_fel || ' ' || emitent from doc "
                                  "where nr_doc = 'LS-T1'")),
             QStringLiteral("Contr_F Leasing YRK"));
}

void TstContracte::leasingCurrencyAndRate_data()
{
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QVariant>("rate"); // the rate chooser's row: invalid = not asked, "cancel", null = no rate
    QTest::addColumn<QString>("after"); // moneda|curs, in the contract and in the table
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("Lei at 1, no rate asked") << "Lei" << QVariant() << "Lei|1" << QStringList{};
    QTest::newRow("EUR at its rate") << "EUR" << QVariant(4.9481) << "EUR|4.9481" << QStringList{};
    // QVariant(QMetaType(QMetaType::Double)) is a valid variant holding a null, which means a row
    // without a rate. A default QVariant() is invalid and means that no rate is asked for at all.
    QTest::newRow("EUR without a rate: the contract keeps its currency and rate, the user told")
        << "EUR" << QVariant(QMetaType(QMetaType::Double)) << "USD|4.2"
        << QStringList{"Completati cursul valutar al monedei la data documentului!"};
    QTest::newRow("rate chooser cancelled: nothing taken")
        << "EUR" << QVariant(QStringLiteral("cancel")) << "USD|4.2" << QStringList{};
}

// The currency "..." of the leasing contract: the currency, then its rate at
// the contract's date, written inside an edit that the navigator saves.
void TstContracte::leasingCurrencyAndRate()
{
    QFETCH(QString, currency);
    QFETCH(QVariant, rate);
    QFETCH(QString, after);
    // The contract starts from USD at 4.2, values that none of the choices offers, so "kept" and
    // "changed" cannot be confused. It runs before leasing() reads the contract.
    m_fx.exec(QStringLiteral("update doc set moneda = 'USD', curs = 4.2 where nr_doc = 'LS-2201'"));
    TfrmFurnizorContract_Leasing* ed = leasing();
    QCOMPARE(ed->dsDoc->value("nr_doc").toString(), QStringLiteral("LS-2201"));
    ScriptedChooser::answerCurrency(currency, rate);
    ed->lookupHeader(QStringLiteral("moneda"));
    // QTEST compares with the "messages" column of the current data row, which is why that column
    // has no QFETCH.
    QTEST(m_fx.dialogs().messages(), "messages");
    db::Dataset& d = *ed->dsDoc;
    QCOMPARE(d.value("moneda").toString() + u'|' + QString::number(d.value("curs").toDouble()), after);
    // After a cancelled or refused rate there may be no edit open, so the post is made only when
    // there is one. The stored row is compared either way, and for those cases it must still read
    // USD|4.2.
    if (d.isEditing())
        d.post();
    QCOMPARE(rows(QStringLiteral("select moneda, curs::float8::text from doc where nr_doc = 'LS-2201'")),
             QStringList{after});
}

// The leasing search takes in both ends of its period, and "Editeaza" passes the found contract on
// to the editor.
void TstContracte::leasingSearchIncludesBothBounds()
{
    auto* list = form<orders::TfrmFurnizorContract_LeasingCauta>("TfrmFurnizorContract_LeasingCauta");
    list->show();
    // Both bounds are the contract's own date, so it is found only if neither of them is
    // exclusive.
    list->setPeriod(QDate(2022, 1, 20), QDate(2022, 1, 20));
    list->Cauta();
    QCOMPARE(list->list()->recordCount(), 1);
    QCOMPARE(list->list()->value("nr_doc").toString(), QStringLiteral("LS-2201"));
    // A period that ends before it starts gives an empty list, with no error.
    list->setPeriod(QDate(2022, 1, 21), QDate(2022, 1, 20));
    list->Cauta();
    QCOMPARE(list->list()->recordCount(), 0);
    // "Editeaza" hands the contract to the editor, with its lines.
    list->setPeriod(QDate(2022, 1, 1), QDate(2022, 12, 31));
    list->Cauta();
    list->Editeaza();
    auto* ed = form<TfrmFurnizorContract_Leasing>("TfrmFurnizorContract_Leasing");
    QCOMPARE(ed->dsDoc->value("nr_doc").toString(), QStringLiteral("LS-2201"));
    test::keepScreenshot(list, QStringLiteral("TfrmFurnizorContract_LeasingCauta"));
    test::keepScreenshot(ed, QStringLiteral("TfrmFurnizorContract_Leasing_LS-2201"));
}

// The cases for the schedule file. A line has six fields separated by semicolons: instalment
// number, due date, capital, interest, insurance, residual value; the last two may be empty. The
// third column lists the messages in order and the fourth is what kSchedule must then return.
void TstContracte::scheduleImport_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("said"); // "~" before a text: the message begins with it
    QTest::addColumn<QString>("schedule");
    const QByteArray good = "1;20.02.2022;100;10;;\n2;20.03.2022;110;9;1;500\n";
    // The extension is compared with its case, so ".TXT" is refused before anything is staged,
    // although the content is valid. "GATA!" still ends the run, as it does in each of these
    // cases.
    QTest::newRow("extension in capitals")
        << "s.TXT" << good << QStringList{"Fisierul de import trebuie sa aiba extensia .txt !", "GATA!"}
        << kDemoSchedule;
    QTest::newRow("empty file: the function still runs")
        << "s.txt" << QByteArray()
        << QStringList{"S-au scris 0 in tabela temp_scadentar", "~Fisierul nu contine nicio rata",
                       "Nu s-a importat numic!", "GATA!"}
        << kDemoSchedule;
    // The first line ends in CR LF and the last has no line break; both are read, and the two new
    // instalments replace the four that were there.
    QTest::newRow("last line without a line break")
        << "s.txt" << QByteArray("1;20.02.2022;100;10;;\r\n2;20.03.2022;110;9;1;500")
        << QStringList{"S-au scris 2 in tabela temp_scadentar", "Import realizat!", "GATA!"}
        << "1:100:20.02.2022 2:110:20.03.2022";
    QTest::newRow("a bad date keeps the schedule whole")
        << "s.txt" << QByteArray("1;20.02.2022;100;10;;\n2;31.02.2022;110;9;;\n")
        << QStringList{"S-au scris 2 in tabela temp_scadentar", "~Linia 2: valoare gresita", "Nu s-a importat numic!",
                       "GATA!"}
        << kDemoSchedule;
    QTest::newRow("a missing field keeps the schedule whole")
        << "s.txt" << QByteArray("1;20.02.2022;100;10;;\n\n2;20.03.2022;110;9\n")
        << QStringList{"S-au scris 3 in tabela temp_scadentar", "~Linia 3: trebuie sa aiba 6 campuri",
                       "Nu s-a importat numic!", "GATA!"}
        << kDemoSchedule;
    // "NaN" reads as a number in PostgreSQL, so a conversion alone would let it through; the
    // amount needs a check of its own.
    QTest::newRow("a NaN capital keeps the schedule whole")
        << "s.txt" << QByteArray("1;20.02.2022;100;10;;\n2;20.03.2022;NaN;9;;\n")
        << QStringList{"S-au scris 2 in tabela temp_scadentar",
                       "~Linia 2: capital_rata trebuie sa fie o suma finita, nu negativa (este NaN)",
                       "Nu s-a importat numic!", "GATA!"}
        << kDemoSchedule;
    QTest::newRow("an infinite interest keeps the schedule whole")
        << "s.txt" << QByteArray("1;20.02.2022;100;Infinity;;\n")
        << QStringList{"S-au scris 1 in tabela temp_scadentar",
                       "~Linia 1: dobanda_rata trebuie sa fie o suma finita, nu negativa (este Infinity)",
                       "Nu s-a importat numic!", "GATA!"}
        << kDemoSchedule;
    // 1e300 is finite as a floating-point number and still refused, so the check has an upper
    // limit besides the test for infinity.
    QTest::newRow("an amount beyond any sum keeps the schedule whole")
        << "s.txt" << QByteArray("1;20.02.2022;100;10;1e300;\n")
        << QStringList{"S-au scris 1 in tabela temp_scadentar",
                       "~Linia 1: asigurare trebuie sa fie o suma finita, nu negativa (este 1e+300)",
                       "Nu s-a importat numic!", "GATA!"}
        << kDemoSchedule;
    QTest::newRow("a negative residual value keeps the schedule whole")
        << "s.txt" << QByteArray("1;20.02.2022;100;10;;\n2;20.03.2022;110;9;1;-500\n")
        << QStringList{"S-au scris 2 in tabela temp_scadentar",
                       "~Linia 2: val_reziduala trebuie sa fie o suma finita, nu negativa (este -500)",
                       "Nu s-a importat numic!", "GATA!"}
        << kDemoSchedule;
    // The text before the padding is 20 characters and the padding 300, hence the 320 in the
    // message. The length is checked before staging, so the "S-au scris" message does not appear.
    QTest::newRow("a line over 255 characters is refused")
        << "s.txt" << QByteArray("1;20.02.2022;100;10;;\n2;20.03.2022;110;9;;" + QByteArray(300, ' ') + "\n")
        << QStringList{"Linia 2 are 320 caractere; o linie a scadentarului are cel mult 255 caractere. "
                       "Nu s-a importat nimic!",
                       "GATA!"}
        << kDemoSchedule;
}

// Runs the import on a file with the row's name and content, then compares the messages one by one
// and the schedule as a whole.
void TstContracte::scheduleImport()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, said);
    QFETCH(QString, schedule);
    TfrmFurnizorContract_Leasing* ed = leasing();
    QCOMPARE(ed->dsDoc->value("nr_doc").toString(), QStringLiteral("LS-2201"));
    // The answer to the file dialog has to be in place before the menu entry runs, because the
    // entry asks for the file straight away.
    m_fx.dialogs().answerFile(writeFile(name, content));
    ed->runEntry(QStringLiteral("Import Scadentar"));
    const QStringList got = messages();
    // The sizes are compared first, so got[i] stays within range in the loop below.
    QCOMPARE(got.size(), said.size());
    for (int i = 0; i < said.size(); ++i) {
        // A "~" is cut off by mid(1) and only the beginning is compared, which leaves room for
        // details at the end of the database's message.
        if (said[i].startsWith(u'~'))
            QVERIFY2(got[i].startsWith(said[i].mid(1)), qPrintable(got[i]));
        else
            QCOMPARE(got[i], said[i]);
    }
    QCOMPARE(value(kSchedule), schedule);
    // The staged lines belong to the program's connection alone.
    QCOMPARE(value(QStringLiteral("select coalesce(to_regclass('temp_scadentar')::text, 'none')")),
             QStringLiteral("none"));
}

// Imports the sample schedule, then copies its last instalment in the schedule window under a new
// number and date.
void TstContracte::scheduleDuplicateInstalment()
{
    TfrmFurnizorContract_Leasing* ed = leasing();
    m_fx.dialogs().answerFile(QStringLiteral(YRK_SOURCE_DIR "/db/samples/scadentar_leasing.txt"));
    ed->runEntry(QStringLiteral("Import Scadentar"));
    QCOMPARE(messages(), (QStringList{"S-au scris 5 in tabela temp_scadentar", "Import realizat!", "GATA!"}));
    ed->runEntry(QStringLiteral("Scadentar"));
    auto* s = form<orders::TfrmDocScadentarLeasing>("TfrmDocScadentarLeasing");
    QVERIFY(s->isVisible());
    // The sample stages five lines and yields four instalments, so a line in the file need not be
    // an instalment.
    QCOMPARE(s->dataset()->recordCount(), 4);
    test::keepScreenshot(s, QStringLiteral("TfrmDocScadentarLeasing"));
    s->dataset()->last();
    // Opens a new record with the values of the current one, which is why the cursor goes to the
    // last instalment first. The number and the due date are changed before posting; capital 1560
    // and residual value 3000 come from the copy.
    s->DuplicarePozitie();
    s->dataset()->setValue("numar_rata", 5);
    s->dataset()->setValue("data_scadenta_rata", QDate(2022, 6, 15));
    s->dataset()->post();
    QCOMPARE(rows(QStringLiteral("select numar_rata, capital_rata, val_reziduala from doc_scadentar_leasing "
                                 "where nr_doc = 'LS-2201' and numar_rata >= 4 order by numar_rata")),
             (QStringList{"4|1560|3000", "5|1560|3000"}));
}

// ================================================================ programme, chapters

void TstContracte::programmeNeedsItsKey()
{
    // A programme row needs its poz. The refused row stays pending, so the window will not close
    // until the missing value is given, and the same row can then be saved.
    auto* f = form<nomenclatures::NomenclatureForm>("Tfrmprogram_achizitii_anual");
    f->show();
    db::Dataset& d = *f->dataset();
    QCOMPARE(d.recordCount(), 2);
    d.append();
    d.setValue("an", 2023);
    d.setValue("capitol_bugetar", QStringLiteral("51.01"));
    QString said;
    try {
        d.post();
    } catch (const db::UserError& e) {
        said = e.message();
    }
    QCOMPARE(said, QStringLiteral("Campul 'poz' trebuie completat"));
    QVERIFY(!f->close());
    QCOMPARE(messages(), QStringList{"Apasati Commit sau RollBack.."});
    d.setValue("poz", QStringLiteral("1"));
    d.post();
    QCOMPARE(value(QStringLiteral("select count(*) from program_achizitii_anual where an = 2023")),
             QStringLiteral("1"));
}

// The start is the lock date. The ends fit one rule: add 31 days, then step back to the last day
// of the month before. 31 March gives 1 May and so 30 April; 30 April gives 31 May and so 30 April
// again.
void TstContracte::defaultPeriodOfPurchaseLines_data()
{
    QTest::addColumn<QString>("dataCo");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::newRow("31 March") << "date '2022-03-31'" << QDate(2022, 3, 31) << QDate(2022, 4, 30);
    QTest::newRow("30 April") << "date '2022-04-30'" << QDate(2022, 4, 30) << QDate(2022, 4, 30);
    // Without a lock date the start falls to 30.12.1899, while the end is worked out from the
    // opening balance date, 01.04.2010, that the test stores.
    QTest::newRow("no lock date") << "null" << QDate(1899, 12, 30) << QDate(2010, 4, 30); // 02.04 + 31 days
}

void TstContracte::defaultPeriodOfPurchaseLines()
{
    QFETCH(QString, dataCo);
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    // %1 takes a piece of SQL, either a date literal or null, so one statement serves all rows. It
    // runs before the form is shown, since the form works out its period on opening.
    m_fx.exec(QStringLiteral("update aplicatie set data_co = %1, data_sold_initial = date '2010-04-01' "
                             "where aplicatie = 'Contabilitate'")
                  .arg(dataCo));
    auto* f = form<orders::TfrmCapitoleBugetare_DocPoz>("TfrmCapitoleBugetare_DocPoz");
    f->show();
    QCOMPARE(f->periodStart(), start);
    QCOMPARE(f->periodEnd(), end);
}

// Searches while another session keeps doc_poz locked and lets go once the progress bar has moved.
// A search that blocked the window would give the bar no chance to move while the table is held.
void TstContracte::purchaseLinesReadWhileTheBarMoves()
{
    auto* f = form<orders::TfrmCapitoleBugetare_DocPoz>("TfrmCapitoleBugetare_DocPoz");
    f->show();
    f->setPeriod(QDate(2022, 3, 10), QDate(2022, 3, 10));
    // another session holds the lines until the bar has moved
    test::HeldTable held(m_fx.db(), "doc_poz", f->pnlProgres);
    f->search();
    // Fails if the bar did not move during the hold, and says how many frames were seen.
    QVERIFY2(held.letGoForTheBar(), qPrintable(QString("frames seen: %1").arg(held.framesSeen())));
    // Read straight after search(), so the call must not return before the lines are in, even
    // though the window stays alive meanwhile.
    QCOMPARE(f->dscapitole_bugetare_doc_poz->recordCount(), 1);
    QCOMPARE(f->dscapitole_bugetare_doc_poz->value("nr_doc").toString(), QStringLiteral("FC-2201"));
    QVERIFY(!f->pnlProgres->isVisible());
    test::keepScreenshot(f, QStringLiteral("capitole_bugetare_doc_poz"));
    QCOMPARE(messages(), QStringList());
}

// The CPV code chosen on a purchase line is stored on the article, while the budget chapter
// belongs to the line itself. The second half shows that a new search does not throw away an
// unsaved chapter.
void TstContracte::cpvCodeGoesToTheArticle()
{
    ScriptedChooser::install(QStringLiteral("Tfrmcpv"));
    ScriptedChooser::answer(QStringLiteral("Tfrmcpv"), QVariantMap{{"cod_cpv", QStringLiteral("30213100-6")}});
    // The code is cleared first, so that finding it in the table later proves that the choice
    // wrote it.
    m_fx.exec(QStringLiteral("update articol set cod_cpv = null where articol = 'Laptop Nordica 15'"));
    auto* f = form<orders::TfrmCapitoleBugetare_DocPoz>("TfrmCapitoleBugetare_DocPoz");
    f->show();
    f->setPeriod(QDate(2022, 3, 10), QDate(2022, 3, 10)); // FC-2201, on both bounds
    f->search();
    db::Dataset& d = *f->dscapitole_bugetare_doc_poz;
    QCOMPARE(d.recordCount(), 1);
    QCOMPARE(d.value("nr_doc").toString(), QStringLiteral("FC-2201"));
    QVERIFY(d.value("capitol_bugetar").isNull());
    f->alegeCpv();
    // The current line shows the new code at once, without another search.
    QCOMPARE(d.value("cod_cpv").toString(), QStringLiteral("30213100-6"));
    QCOMPARE(value(QStringLiteral("select cod_cpv from articol where articol = 'Laptop Nordica 15'")),
             QStringLiteral("30213100-6"));
    // Every line of the article, in every document, reads the new code.
    QCOMPARE(value(QStringLiteral("select count(*) from doc_poz p join articol a on a.articol = p.articol "
                                  "where p.articol = 'Laptop Nordica 15' and a.cod_cpv is distinct from '30213100-6'")),
             QStringLiteral("0"));
    // A chapter typed and not saved stays through a search, which asks for
    // it to be saved first, as closing does.
    d.setValue("capitol_bugetar", QStringLiteral("51.01"));
    // FC-2201, dated 10 March, lies outside this new period. Still standing on it after search()
    // proves that the refused search did not reload the list.
    f->setPeriod(QDate(2022, 3, 11), QDate(2022, 3, 31));
    f->search();
    QCOMPARE(messages(), QStringList{"Apasati Commit sau RollBack.."});
    QVERIFY(d.isEditing());
    QCOMPARE(d.value("capitol_bugetar").toString(), QStringLiteral("51.01"));
    QCOMPARE(d.value("nr_doc").toString(), QStringLiteral("FC-2201"));
    d.post();
    QCOMPARE(value(QStringLiteral("select capitol_bugetar from doc_poz where nr_doc = 'FC-2201'")),
             QStringLiteral("51.01"));
    // The same search, now that the chapter is saved, is allowed to run and leaves the progress
    // bar hidden.
    f->search();
    QVERIFY(f->pnlProgres->isHidden());
    test::keepScreenshot(f, QStringLiteral("TfrmCapitoleBugetare_DocPoz"));
}

// ================================================================ analyses

void TstContracte::contractAnalysisThreeLevels()
{
    // CL-2202E (in EUR) is invoiced once in EUR: no reference currency shown.
    m_fx.exec(QStringLiteral(R"(
insert into doc (data_doc, tip_doc, nr_doc, emitent, operator, partener, moneda, curs, moneda_ref, curs_ref)
values (date '2022-03-20', 'FactFI', 'FE-2201', 'YRK', 'YRK', 'O''BRIEN TRADING SRL', 'EUR', 4.95, 'Lei', 1);
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva,
                     data_doc_initial, tip_doc_initial, nr_doc_initial, scv_initial)
values (date '2022-03-20', 'FactFI', 'FE-2201', 1, 'Cafea boabe Zarivo 1kg', 'KG', 40, 11.5, 9,
        date '2022-02-15', 'Contr_F', 'CL-2202E', 1);
)"));
    // Walks the three levels, contracts, their lines and the invoices of a line, by moving the
    // cursor on the upper ones. It has to come after the insert above, because the search reads
    // FE-2201 too.
    auto* f = form<orders::TfrmContr_Cmd_FactFI>("TfrmContr_Cmd_FactFI");
    f->show();
    QCOMPARE(f->DataDeLa->date(), QDate(2024, 3, 12));
    // Opening the window also writes its period to data_list: from the proposed start, three days
    // back, to the fixture's day.
    QCOMPARE(value(QStringLiteral("select to_char(data_incep, 'dd.mm.yyyy') || ' ' || to_char(data_sf, 'dd.mm.yyyy') "
                                  "from data_list")),
             QStringLiteral("12.03.2024 15.03.2024"));
    f->DataDeLa->setDate(QDate(2022, 1, 1));
    f->search();
    db::Dataset& c = *f->dsDoc;
    // Every kind but the cancelled contract, the newest first.
    QStringList nrs;
    for (int r = 0; r < c.recordCount(); ++r)
        nrs << c.valueAt(r, c.field(QStringLiteral("nr_doc")).index()).toString();
    QCOMPARE(nrs, (QStringList{"LS-2024-01", "CTR-24", "CL-2202E", "CL-2201", "CS-2202", "CS-2201"}));
    // The footers are compared with sums taken row by row from the same dataset, so a footer that
    // skips rows or rounds them one by one would show.
    for (const char* s : {"val_poz_contr", "val_poz_contr_lei", "rest_contr", "rest_contr_lei"})
        QCOMPARE(f->cxGrid1->footerText(QString::fromLatin1(s)), footerOfRows(c, s));

    QVERIFY(c.locate(QStringLiteral("nr_doc"), QStringLiteral("CL-2201")));
    QCOMPARE(c.value("val_poz_contr").toDouble(), 32250.0);
    QCOMPARE(c.value("rest_contr").toDouble(), 19450.0); // 32250 less the 12800 lei of FC-2201
    QCOMPARE(f->dsDoc_Poz->recordCount(), 2);
    QVERIFY(f->dsDoc_Poz->locate(QStringLiteral("scv"), 1));
    QCOMPARE(f->dsDoc_Poz_Fact->recordCount(), 1);
    // A reference to the third-level dataset, not a copy. It is read again below after the cursor
    // has moved to another contract, and by then shows that contract's invoice.
    db::Dataset& fact = *f->dsDoc_Poz_Fact;
    // An invoice in Lei with a reference currency shows its value in that currency: 12800 lei at
    // 4.95 is 2585.858, rounded to 2585.86.
    QCOMPARE(QStringList({fact.value("nr_doc").toString(), fact.value("moneda").toString(),
                          fact.value("moneda_ref").toString(), fact.value("curs_ref").toString(),
                          fact.value("valoare_moneda").toString()}),
             (QStringList{"FC-2201", "Lei", "EUR", "4.95", "2585.86"}));
    QCOMPARE(f->gridPozFact->footerText(QStringLiteral("valoare_moneda")),
             grid::formatFloat(QStringLiteral("#,##0.00"), 2585.86));
    // A line no document refers to: an empty third level.
    QVERIFY(f->dsDoc_Poz->locate(QStringLiteral("scv"), 2));
    QCOMPARE(f->dsDoc_Poz_Fact->recordCount(), 0);

    QVERIFY(c.locate(QStringLiteral("nr_doc"), QStringLiteral("CL-2202E")));
    // What remains is 60 kg at 11.5, which is 690 EUR; the remainder is kept in the contract's own
    // currency and not turned into Lei.
    QCOMPARE(c.value("rest_contr").toDouble(), 690.0); // 100 kg less 40, in EUR
    QCOMPARE(fact.value("moneda").toString(), QStringLiteral("EUR"));
    // FE-2201 was stored with the reference Lei at 1, yet the three reference columns are empty
    // here, because the invoice is already in the contract's currency.
    QVERIFY(fact.value("moneda_ref").isNull() && fact.value("curs_ref").isNull()
            && fact.value("valoare_moneda").isNull());
    test::keepScreenshot(f, QStringLiteral("TfrmContr_Cmd_FactFI"));

    // "Print": the grid as a report, titled with the window's name.
    const QByteArray dir = qgetenv("YRK_SCREENSHOTS");
    const QString pdf = QDir(dir.isEmpty() ? m_tmp->path() : QString::fromLocal8Bit(dir))
                            .filePath(QStringLiteral("analiza_contracte.pdf"));
    // Sends the grid's print-out to the PDF file for as long as this object lives, so it has to
    // exist before the button is clicked.
    const test::PdfGridPrinting printing(pdf);
    QVERIFY(f->printButton);
    f->printButton->click();
    // A rough check that a document with content was written; the size of a missing file is 0 and
    // fails as well.
    QVERIFY(QFileInfo(pdf).size() > 1000);
}

// The contract list is joined with the attached files, so a contract appears once per file.
// Opening a row writes its file to the temporary directory and hands the path to the desktop.
void TstContracte::contractsWithFilesOpenTheAttachment()
{
    auto* f = form<orders::TfrmVizualizareContracteFurnizori>("TfrmVizualizareContracteFurnizori");
    f->show();
    db::Dataset& d = *f->dsContracte;
    // A contract with two files shows twice, one without files once.
    int cl2201 = 0, cs2202 = 0;
    for (int r = 0; r < d.recordCount(); ++r) {
        const QString nr = d.valueAt(r, d.field(QStringLiteral("nr_doc")).index()).toString();
        // The comparison gives 0 or 1, which is added to the count of rows for that contract.
        cl2201 += nr == QLatin1String("CL-2201");
        cs2202 += nr == QLatin1String("CS-2202");
    }
    QCOMPARE(cl2201, 2);
    QCOMPARE(cs2202, 1);
    QVERIFY(d.locate(QStringLiteral("descriere"), QStringLiteral("Act aditional 1")));
    const QString path = f->Vizualizeaza();
    // The path starts with this test's directory because init() pointed TMPDIR there. The name is
    // "temp" with the extension of the attachment.
    QVERIFY(path.startsWith(m_tmp->path()));
    QVERIFY(path.endsWith(QStringLiteral("temp.txt")));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("Act aditional 1 la contractul CL-2201."));
    // The fixture's shell records the call, so nothing is opened on the machine that runs the
    // tests.
    QCOMPARE(m_fx.ui().shell().calls().size(), 1);
    QCOMPARE(m_fx.ui().shell().calls().last().file, path);
    // The desktop cannot open it: said, not passed over.
    m_fx.ui().shell().setResult(31);
    f->Vizualizeaza();
    // Exactly one message in the whole test so far, so the first, successful opening raised none.
    QCOMPARE(messages().size(), 1);
    QVERIFY(!messages().first().isEmpty());
    // A contract without files opens nothing.
    QVERIFY(d.locate(QStringLiteral("nr_doc"), QStringLiteral("CS-2202")));
    // An empty path is how Vizualizeaza() reports that the current row has no file.
    QCOMPARE(f->Vizualizeaza(), QString());
    test::keepScreenshot(f, QStringLiteral("TfrmVizualizareContracteFurnizori"));
}

// Lists the invoices of partners with a running services contract in a period. With empty dates
// the partner still appears, with no invoice beside it.
void TstContracte::servicesInvoicingInAPeriod()
{
    auto* f = form<orders::TfrmAnalizaFacturareContrServInPer>("TfrmAnalizaFacturareContrServInPer");
    f->show();
    // Empty dates: the running contract's partner once, with no invoices.
    f->search();
    db::Dataset& d = *f->dsAnaliza;
    QCOMPARE(d.recordCount(), 1);
    QCOMPARE(d.value("partener_contract").toString(), QStringLiteral("TAROM SA"));
    QVERIFY(d.value("nr_doc").isNull());

    // The day is asked from the database instead of using the fixture's 15.03.2024, since the OL
    // invoices are placed by their distance from the server's own date.
    const QDate today = QDate::fromString(value(QStringLiteral("select current_date")), Qt::ISODate);
    f->setPeriod(today.addDays(-60), today.addDays(-20)); // OL-1001 and OL-1002 on the bounds, OL-1003 after
    f->search();
    QStringList nrs;
    for (int r = 0; r < d.recordCount(); ++r)
        nrs << d.valueAt(r, d.field(QStringLiteral("nr_doc")).index()).toString();
    // OL-1001 and OL-1002 lie on the two bounds, so finding both shows that the period includes
    // its ends.
    QVERIFY(nrs.contains(QStringLiteral("OL-1001")));
    QVERIFY(nrs.contains(QStringLiteral("OL-1002")));
    QVERIFY(!nrs.contains(QStringLiteral("OL-1003")));
    for (int r = 0; r < d.recordCount(); ++r)
        QCOMPARE(d.valueAt(r, d.field(QStringLiteral("partener_contract")).index()).toString(),
                 QStringLiteral("TAROM SA")); // DELTA's only services contract is closed
    // The list was reloaded by the second search, so the footer must match the new rows and not
    // those of the search with empty dates.
    QCOMPARE(f->cxGrid1->footerText(QStringLiteral("val_mon")), footerOfRows(d, "val_mon"));
    // The search stores its period in data_list; the start must be the date just set.
    QCOMPARE(value(QStringLiteral("select to_char(data_incep, 'dd.mm.yyyy') from data_list")),
             today.addDays(-60).toString(QStringLiteral("dd.MM.yyyy")));
    test::keepScreenshot(f, QStringLiteral("TfrmAnalizaFacturareContrServInPer"));
}

// Supplies the main() that runs the class. The .moc file is included after it because a Q_OBJECT
// class defined in a .cpp file needs its generated code in the same translation unit.
YRK_TEST_MAIN(TstContracte)
#include "tst_contracte.moc"
