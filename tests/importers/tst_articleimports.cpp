// The importers that feed the article nomenclature: a supplier's product
// list, the producers' codes, the medicine price catalogue; and the date
// dialog of a tourism invoice's replica.

#include "importers/frmactualizarecana.h"
#include "importers/frmalegedata.h"
#include "importers/importexcelform.h"
#include "importsfixture.h"
#include "nomenclatures/articol/frmarticol.h"
#include "platform/db/dataset.h"
#include "platform/ui/form.h"
#include "platform/xlsx/definednames.h"
#include "platform/xlsx/writer.h"
#include "support/testmain.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QWindow>

using namespace yrk;
using importers::ImportExcelForm;
using importers::TfrmActualizareCana;

// The tests work the windows as a user would: the file dialog gets its answer beforehand, the
// buttons are clicked, then the messages and the database rows are compared. Reading the messages
// with said() also takes them away, so a later comparison in the same test holds just what was
// said since the previous one. Windows come from the form registry by class name, which is why all
// forms are registered before the first test.
class TstArticleImports : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void productListsCreateAndUpdateArticles_data();
    void productListsCreateAndUpdateArticles();
    void producerCodeRules_data();
    void producerCodeRules();
    void producerCodeWithoutALoad();
    void replicaDate();

    void catalogueChooserListsNamedRanges();
    void catalogueColumns_data();
    void catalogueColumns();
    void catalogueLoadsOnceAndUpdatesPrices();
    void catalogueBadPriceNamesItsRow();
    void articleListOpensItsImporters();
    void importerOpenedFromThePickerTakesTheClicks();

private:
    // A workbook of one sheet "Cana" with `rows`, and the named range
    // "CanaApr" over all of them.
    QString catalogue(const QString& name, const std::vector<QVariantList>& rows);

    // Started by init() and stopped by cleanup(). Qt Test calls both around each test function and
    // each data row, and calls cleanup() after a failed comparison too, so a test may return early
    // without stopping anything itself.
    test::ImportsFixture m_f;
};

namespace {

// Sixteen names, one for each of the columns A to P that the named range covers. The order counts
// as much as the names: canaRow() fills the same positions, and the column tests change index 5
// (firma_app), 11 (pret_rid) and 12 (pret_am) by number, so a name inserted here shifts them all.
const QVariantList kCanaHeader = {"cod_cnpm", "cod_cim",    "den_produs", "forma", "concentr",  "firma_app",
                                  "tara_app", "dci",        "amb",        "grupa", "pret_prod", "pret_rid",
                                  "pret_am",  "statut_frm", "statut_anm", "stare"};

// Varies just the code and the two prices the tests look at. The prices are QVariant so that a
// cell can be a number, numeric text such as "4", which loads as 4, or a word such as "zece",
// which must be refused.
QVariantList canaRow(const char* cnpm, const QVariant& rid, const QVariant& am)
{
    return {cnpm,        "CIM1", "Paracetamol", "compr.", "500mg", "Farma SA", "Romania", "Paracetamolum",
            "20 compr.", "A",    1.0,           rid,      am,      "P",        "A",       "activ"};
}

} // namespace

void TstArticleImports::initTestCase()
{
    test::registerAllForms();
}

void TstArticleImports::init()
{
    m_f.startAll();
}

void TstArticleImports::cleanup()
{
    m_f.stopAll();
}

// Writes the rows as they come, header first, so index 0 of `rows` is sheet row 1 and the first
// product is row 2, the numbering the loader's messages use.
QString TstArticleImports::catalogue(const QString& name, const std::vector<QVariantList>& rows)
{
    const QString p = m_f.path(name);
    xlsx::Writer w(p);
    w.addSheet(QStringLiteral("Cana"));
    for (size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            w.write(int(r), c, rows[r][c]);
    // A second sheet outside the named range. The chooser must offer one entry for this workbook,
    // CanaApr, which tells a list of named ranges from a list of sheets.
    w.addSheet(QStringLiteral("Note"));
    w.writeString(0, 0, QStringLiteral("lista"));
    // The last row is the number of rows with the header counted: a header and two products give
    // Cana!$A$1:$P$3. The last column is fixed at P, so a row wider than sixteen cells would reach
    // outside the range.
    w.defineName(QStringLiteral("CanaApr"), QStringLiteral("Cana!$A$1:$P$%1").arg(rows.size()));
    w.close();
    return p;
}

void TstArticleImports::productListsCreateAndUpdateArticles_data()
{
    QTest::addColumn<QString>("cls");
    QTest::addColumn<QString>("table");
    QTest::newRow("Varu") << "TfrmImportProduseVaru"
                          << "temp_varu";
    QTest::newRow("Vodire") << "TfrmImportProduseVirovo"
                            << "temp_virovo";
}

void TstArticleImports::productListsCreateAndUpdateArticles()
{
    QFETCH(QString, cls);
    QFETCH(QString, table);
    ImportExcelForm* f = m_f.shown<ImportExcelForm>(cls);
    QCOMPARE(f->btnAction->text(), QStringLiteral("Importa Articole"));
    QCOMPARE(f->labelYRKhelp != nullptr, true);
    m_f.dialogs().answerFile(
        m_f.xlsx(QStringLiteral("p.xlsx"), {{"Articol", "Cod art", "UM", "Proc TVA", "Pret vanz lei", "Cod bare"},
                                            {"Ceai verde 100g", "CV1", "BUC", 9.0, 12.5, "5940000000219"},
                                            {"Cafea boabe Zarivo 1kg", "CAF001", "KG", 9.0, 79.9, ""}}));
    f->btnLoad->click();
    f->btnAction->click();
    QCOMPARE(m_f.said(),
             QStringList({"information: Fisierul Excel a fost importat!", "information: Import realizat!"}));
    QCOMPARE(m_f.table(table).size(), 2);
    // The coffee's barcode cell is empty in the file, yet the article ends with 5940000000011: an
    // empty cell does not wipe the code an article has.
    QCOMPARE(m_f.rows(QStringLiteral("select articol, um, proc_tva, cod_art, cod_bare, pret_vanz_lei from "
                                     "articol where articol in ('Ceai verde 100g', 'Cafea boabe Zarivo 1kg') "
                                     "order by articol")),
             // the known article keeps its own rate (the reduced rate of today,
             // 11 %); the new one takes the file's
             QStringList({"Cafea boabe Zarivo 1kg|KG|11|CAF001|5940000000011|79.9",
                          "Ceai verde 100g|BUC|9|CV1|5940000000219|12.5"}));

    // A price that is not a number: nothing changes, the prefix tells why.
    m_f.dialogs().answerFile(m_f.xlsx(
        QStringLiteral("q.xlsx"), {{"Articol", "Pret vanz lei"}, {"Ceai verde 100g", "1,2,3"}, {"Ceai negru", "5"}}));
    f->btnLoad->click();
    f->btnAction->click();
    QCOMPARE(m_f.said(),
             QStringList({"information: Fisierul Excel a fost importat!",
                          "information: Nu s-a generat nici un document: Randul 2: pret_vanz_lei nu este un "
                          "numar (1,2,3)"}));
    // Sheet row 3, with its readable price "5", would make a valid new article. It is absent
    // because the one bad row stops the whole import.
    QCOMPARE(m_f.value(QStringLiteral("select count(*) from articol where articol = 'Ceai negru'")),
             QStringLiteral("0"));
    // Two rather than four: this load replaced the rows of the first one, which were still staged
    // after their import.
    QCOMPARE(m_f.table(table).size(), 2); // the staged rows remain
}

void TstArticleImports::producerCodeRules_data()
{
    QTest::addColumn<QVariant>("stagedArticol");
    QTest::addColumn<QVariant>("codart");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("before"); // the article's code before
    QTest::addColumn<QString>("after");   // "<null>" for null
    QTest::addColumn<bool>("written");

    // The rows spell out when the code is written: the key must match an article, the staged
    // article must be neither empty nor '-', the staged code must not be empty, and it must differ
    // from the current one. A null code counts as different, so null with P-1 staged becomes P-1.
    QTest::newRow("null code gets the staged one")
        << QVariant("x") << QVariant("P-1") << "Monitor Nordica 24" << QVariant() << "P-1" << true;
    QTest::newRow("different code replaced")
        << QVariant("x") << QVariant("P-2") << "Monitor Nordica 24" << QVariant("P-1") << "P-2" << true;
    QTest::newRow("same code not written")
        << QVariant("x") << QVariant("P-1") << "Monitor Nordica 24" << QVariant("P-1") << "P-1" << false;
    QTest::newRow("staged article '-' skipped")
        << QVariant("-") << QVariant("P-3") << "Monitor Nordica 24" << QVariant("P-1") << "P-1" << false;
    QTest::newRow("staged article empty skipped")
        << QVariant() << QVariant("P-3") << "Monitor Nordica 24" << QVariant("P-1") << "P-1" << false;
    QTest::newRow("staged code empty skipped")
        << QVariant("x") << QVariant() << "Monitor Nordica 24" << QVariant("P-1") << "P-1" << false;
    QTest::newRow("unknown key") << QVariant("x") << QVariant("P-4") << "Nu exista" << QVariant("P-1") << "P-1"
                                 << false;
}

void TstArticleImports::producerCodeRules()
{
    QFETCH(QVariant, stagedArticol);
    QFETCH(QVariant, codart);
    QFETCH(QString, key);
    QFETCH(QVariant, before);
    QFETCH(QString, after);
    QFETCH(bool, written);
    // Puts the article in its starting state before the counting trigger exists, so this update is
    // not counted. Null goes in as the SQL word and a code as quoted text; quoting both would
    // store the text 'null'.
    m_f.exec(QStringLiteral("update articol set cod_la_producator = %1 where articol = 'Monitor Nordica 24'")
                 .arg(before.isNull() ? QStringLiteral("null") : QStringLiteral("'%1'").arg(before.toString())));
    // Every article row the update writes is counted.
    m_f.exec(QStringLiteral("create table t_written (articol text); create function t_count() returns trigger "
                            "language plpgsql as $$ begin insert into t_written values (new.articol); return new; end "
                            "$$; create trigger t_articol_upd after update on articol for each row execute function "
                            "t_count()"));
    ImportExcelForm* f = m_f.shown<ImportExcelForm>(QStringLiteral("TfrmImportExcelCodLaProducator"));
    QCOMPARE(f->btnAction->text(), QStringLiteral("Update cod_la_producator"));
    QVERIFY(!f->labelYRKhelp);
    // The key goes under "Detaliu text", not under "Articol". The latter matters here just by
    // being empty or '-', which skips the row; that is why "x" serves there although the article
    // is another.
    m_f.dialogs().answerFile(
        m_f.xlsx(QStringLiteral("c.xlsx"), {{"Detaliu text", "Articol", "Codart"}, {key, stagedArticol, codart}}));
    f->btnLoad->click();
    f->btnAction->click();
    QCOMPARE(m_f.said(),
             QStringList({"information: Fisierul Excel a fost importat!", "information: Datele au fost updatate!"}));
    QCOMPARE(m_f.value(QStringLiteral("select coalesce(cod_la_producator, '<null>') from articol where articol = "
                                      "'Monitor Nordica 24'")),
             after);
    QCOMPARE(m_f.value(QStringLiteral("select count(*) from t_written")),
             written ? QStringLiteral("1") : QStringLiteral("0"));
}

void TstArticleImports::producerCodeWithoutALoad()
{
    // Without the staging table, a call that reaches the server unchecked would fail with
    // PostgreSQL's own error, the wording that is ruled out below.
    m_f.exec(QStringLiteral("drop table a_upd_codp"));
    ImportExcelForm* f = m_f.shown<ImportExcelForm>(QStringLiteral("TfrmImportExcelCodLaProducator"));
    // the button is off until a load of this window stands; a call that
    // comes another way is refused in Romanian, not in the server's words
    QVERIFY(!f->btnAction->isEnabled());
    // Called directly because click() on a disabled button does nothing in Qt, and the refusal
    // would not be reached.
    f->runAction();
    const QStringList s = m_f.said();
    QCOMPARE(s.size(), 1);
    QVERIFY2(s.first().startsWith(QLatin1String("error: ")) && !s.first().contains(QLatin1String("does not exist")),
             qPrintable(s.first()));
}

void TstArticleImports::replicaDate()
{
    auto* d = ui::FormRegistry::instance().get<importers::TfrmAlegeData>(QStringLiteral("TfrmAlegeData"));
    QVERIFY(d);
    QCOMPARE(d->windowTitle(), QStringLiteral("frmAlegeData"));
    QVERIFY(d->cxButton1->isDefault());
    d->cxDateEdit1->setDate(QDate(2024, 3, 7));
    // showModal() does not return until the dialog is closed, so the click is queued beforehand;
    // the zero timer fires once the dialog's event loop runs.
    QTimer::singleShot(0, d, [d] { d->cxButton1->click(); });
    QCOMPARE(d->showModal(), ui::ModalResult::Ok);
    QCOMPARE(d->cxDateEdit1->date(), QDate(2024, 3, 7));
    // Closing the window is Cancel; the date stays for the next showing.
    QTimer::singleShot(0, d, [d] { d->close(); });
    QCOMPARE(d->showModal(), ui::ModalResult::Cancel);
    QCOMPARE(d->cxDateEdit1->date(), QDate(2024, 3, 7));
}

void TstArticleImports::catalogueChooserListsNamedRanges()
{
    const QString p = catalogue(QStringLiteral("cana.xlsx"), {kCanaHeader, canaRow("W00001001", 10.0, 12.5)});
    // Checks the workbook itself before the window is involved. Rows and columns count from zero
    // here: P, the sixteenth column, is 15, and a header with one product ends at row 1.
    const std::vector<xlsx::DefinedName> names = xlsx::definedNames(p);
    QCOMPARE(names.size(), size_t(1));
    QCOMPARE(names[0].sheet, QStringLiteral("Cana"));
    QCOMPARE(names[0].lastColumn, 15);
    QCOMPARE(names[0].lastRow, 1);

    auto* f = ui::FormRegistry::instance().get<TfrmActualizareCana>(QStringLiteral("TfrmActualizareCana"));
    f->show();
    m_f.dialogs().answerFile(p);
    f->btnAlegeFisier->click();
    QCOMPARE(f->cbSheet->count(), 1);
    QCOMPARE(f->cbSheet->itemText(0), QStringLiteral("CanaApr"));
    QVERIFY(!f->efectuatImport);
    // A cancelled choice keeps the list.
    m_f.dialogs().answerFile(QString());
    f->btnAlegeFisier->click();
    QCOMPARE(f->cbSheet->count(), 1);
    QCOMPARE(m_f.said(), QStringList());
}

void TstArticleImports::catalogueColumns_data()
{
    QTest::addColumn<QVariantList>("header");
    QVariantList renamed = kCanaHeader;
    renamed[5] = "firma";
    QVariantList swapped = kCanaHeader;
    // Both names are present, in each other's place. Read by position, such a file would put
    // pret_am into pret_rid and the reverse, so the order is checked as well as the names.
    std::swap(swapped[11], swapped[12]);
    QVariantList upper = kCanaHeader;
    upper[0] = "COD_CNPM";
    QTest::newRow("renamed") << renamed;
    QTest::newRow("swapped") << swapped;
    QTest::newRow("other case") << upper;
    // Drops the last name, stare, and leaves fifteen. The data row and the range keep sixteen
    // columns, so cell P1 is empty.
    QTest::newRow("missing") << QVariantList(kCanaHeader.mid(0, 15));
}

void TstArticleImports::catalogueColumns()
{
    QFETCH(QVariantList, header);
    const QString p = m_f.path(QStringLiteral("cana.xlsx"));
    {
        xlsx::Writer w(p);
        w.addSheet(QStringLiteral("Cana"));
        for (int c = 0; c < header.size(); ++c)
            w.write(0, c, header[c]);
        // A row that loads without trouble under the right header, so the header is the one reason
        // left for a refusal.
        const QVariantList row = canaRow("W00001001", 10.0, 12.5);
        for (int c = 0; c < row.size(); ++c)
            w.write(1, c, row[c]);
        w.defineName(QStringLiteral("CanaApr"), QStringLiteral("Cana!$A$1:$P$2"));
        w.close();
    }
    auto* f = ui::FormRegistry::instance().get<TfrmActualizareCana>(QStringLiteral("TfrmActualizareCana"));
    f->show();
    m_f.dialogs().answerFile(p);
    f->btnAlegeFisier->click();
    // Emits the combo box's signal as a user's choice does. Setting the current index from code
    // would not emit it in Qt, and the load hangs on this signal.
    f->cbSheet->activated(0);
    QCOMPARE(m_f.said(), QStringList({"information: Nu se pot citi datele din sheet-ul EXCEL selectat !",
                                      "information: Nu se poate deschide sheet-ul EXCEL selectat !",
                                      "error: Cimpurile din import au fost schimbate.\nContactati PROIECTANTUL."}));
    QCOMPARE(m_f.value(QStringLiteral("select count(*) from cana_medicamente")), QStringLiteral("0"));
    QVERIFY(!f->efectuatImport);
}

void TstArticleImports::catalogueLoadsOnceAndUpdatesPrices()
{
    auto* f = ui::FormRegistry::instance().get<TfrmActualizareCana>(QStringLiteral("TfrmActualizareCana"));
    f->show();
    f->btnActualizare->click();
    QCOMPARE(m_f.said(), QStringList{"information: Efectuati importul pentru a actualiza preturile."});

    m_f.dialogs().answerFile(catalogue(
        QStringLiteral("cana.xlsx"), {kCanaHeader, canaRow("W00001001", 10.0, 12.5), canaRow("W99999999", 3.0, "4")}));
    f->btnAlegeFisier->click();
    f->cbSheet->activated(0);
    QCOMPARE(m_f.said(), QStringList{"information: S-a efectuat importul"});
    QVERIFY(f->efectuatImport);
    QCOMPARE(m_f.rows(QStringLiteral("select cod_cnpm, den_produs, firma, tara, ambalaj, pret_rid, pret_am from "
                                     "cana_medicamente order by cod_cnpm")),
             QStringList({"W00001001|Paracetamol|Farma SA|Romania|20 compr.|10|12.5",
                          "W99999999|Paracetamol|Farma SA|Romania|20 compr.|3|4"}));
    // The same range again would double the catalogue: refused.
    f->cbSheet->activated(0);
    QCOMPARE(m_f.said(), QStringList{"information: Stergeti datele din tabela, pentru a efectua importul"});
    QCOMPARE(m_f.value(QStringLiteral("select count(*) from cana_medicamente")), QStringLiteral("2"));
    // And so is another workbook while the catalogue holds rows.
    f->btnAlegeFisier->click();
    // Refused at the file button already, and the flag goes off with it, though the rows are still
    // there. Closing and showing the window again turns it back on, before the price update that
    // needs an import.
    QCOMPARE(m_f.said(), QStringList{"information: Stergeti datele din tabela, pentru a efectua importul"});
    QVERIFY(!f->efectuatImport);
    f->close();
    f->show();
    QVERIFY(f->efectuatImport);

    const QString before = m_f.value(QStringLiteral("select count(*) from articol"));
    // The coffee's state is noted before its code is removed. With no cod_cnpm nothing in the
    // catalogue can match it, so the price update must leave these values as they are.
    const QString untouched = m_f.value(QStringLiteral(
        "select concat_ws('|', detaliu_articol, pret_vanz_lei, data_pret) from articol where articol = 'Cafea boabe "
        "Zarivo 1kg'"));
    m_f.exec(QStringLiteral("update articol set cod_cnpm = null where articol = 'Cafea boabe Zarivo 1kg'"));
    f->btnActualizare->click();
    QCOMPARE(m_f.said(), QStringList{"information: S-au actualizat preturile articolelor."});
    // The catalogue row with the prices 10 and 12.5 gives PAM plus pret_am as the detail, PAM12.5;
    // pret_rid in both pret_ridicata and pret_vanz_lei; and pret_am in pret_amanunt. No column of
    // the workbook holds data_pret.
    QCOMPARE(m_f.rows(QStringLiteral("select detaliu_articol, pret_ridicata, pret_vanz_lei, pret_amanunt, data_pret "
                                     "from articol where articol = 'Apa minerala Montebrun 0.5L'")),
             QStringList{"PAM12.5|10|10|12.5|2024-03-15"});
    QCOMPARE(m_f.value(QStringLiteral("select concat_ws('|', detaliu_articol, pret_vanz_lei, data_pret) from articol "
                                      "where articol = 'Cafea boabe Zarivo 1kg'")),
             untouched);
    // The copy holds the articles as they were.
    QCOMPARE(m_f.value(QStringLiteral("select count(*) from articol_copie_cana")), before);
    // An equal count alone would also hold for a copy made after the update. The old detail text
    // proves that the copy was taken before the prices changed.
    QVERIFY(m_f.value(QStringLiteral("select detaliu_articol from articol_copie_cana where articol = 'Apa minerala "
                                     "Montebrun 0.5L'"))
            != QLatin1String("PAM12.5"));

    // "Stergere" empties the catalogue; the flag stays.
    f->btnStergere->click();
    QCOMPARE(m_f.value(QStringLiteral("select count(*) from cana_medicamente")), QStringLiteral("0"));
    QVERIFY(f->efectuatImport);
}

void TstArticleImports::catalogueBadPriceNamesItsRow()
{
    auto* f = ui::FormRegistry::instance().get<TfrmActualizareCana>(QStringLiteral("TfrmActualizareCana"));
    f->show();
    // The valid W1 precedes the bad W2, so a load that kept rows as it read them would leave W1
    // behind and fail the count at the end. W2 is on sheet row 3, after the header and W1.
    m_f.dialogs().answerFile(
        catalogue(QStringLiteral("cana.xlsx"), {kCanaHeader, canaRow("W1", 10.0, 12.5), canaRow("W2", "zece", 12.5)}));
    f->btnAlegeFisier->click();
    f->cbSheet->activated(0);
    QCOMPARE(m_f.said(), QStringList({"information: Nu se pot citi datele din sheet-ul EXCEL selectat !",
                                      "information: Nu se poate deschide sheet-ul EXCEL selectat !",
                                      "error: Randul 3: pret_rid nu este un numar (zece)"}));
    // Nothing of the range stays.
    QCOMPARE(m_f.value(QStringLiteral("select count(*) from cana_medicamente")), QStringLiteral("0"));
}

void TstArticleImports::articleListOpensItsImporters()
{
    auto* list = ui::FormRegistry::instance().get<nomenclatures::articol::TfrmArticol>(QStringLiteral("TfrmArticol"));
    QVERIFY(list);
    const std::pair<const char*, const char*> actions[] = {
        {"Actualizare CANA (medicamente)", "TfrmActualizareCana"},
        {"Actualizare cod la producator", "TfrmImportExcelCodLaProducator"}};
    for (const auto& [caption, cls] : actions) {
        list->meniuClick(QString::fromLatin1(caption));
        ui::Form* f = ui::FormRegistry::instance().existing(QString::fromLatin1(cls));
        QVERIFY2(f && f->isVisible(), cls);
    }
    QCOMPARE(m_f.said(), QStringList());
}

// The article list waiting as a modal picker opens the CANA update from its
// menu: that window comes above the picker and takes the clicks while the
// picker waits; opened again with no picker waiting, it is an ordinary window.
void TstArticleImports::importerOpenedFromThePickerTakesTheClicks()
{
    auto* list = ui::FormRegistry::instance().get<nomenclatures::articol::TfrmArticol>(QStringLiteral("TfrmArticol"));
    QVERIFY(list);
    m_f.exec(QStringLiteral("insert into cana_medicamente (cod_cnpm, den_produs) values ('W1', 'Aspirina')"));
    // Each variable starts with the value that fails the test. When the timer's code returns
    // early, the checks after showModal() report it.
    TfrmActualizareCana* cana = nullptr;
    bool onTop = false;
    bool blocked = true;
    QString left;
    QTimer::singleShot(0, [&] {
        // Runs on each way out of the lambda. Without it an early return would leave the picker
        // open and showModal() waiting.
        const auto closePicker = qScopeGuard([&] { list->setModalResult(ui::ModalResult::Cancel); });
        if (QApplication::activeModalWidget() != list)
            return;
        list->meniuClick(QStringLiteral("Actualizare CANA (medicamente)"));
        cana = qobject_cast<TfrmActualizareCana*>(
            ui::FormRegistry::instance().existing(QStringLiteral("TfrmActualizareCana")));
        if (!cana || !cana->isVisible())
            return;
        onTop = QApplication::activeModalWidget() == cana;
        // A window that is not modal gets no input while the picker is modal; that is the state
        // meant by blocked. It is read from the QWindow, whose modality is the one in force on
        // screen.
        blocked = cana->windowHandle() && cana->windowHandle()->modality() == Qt::NonModal;
        QTest::mouseClick(cana->btnStergere, Qt::LeftButton);
        left = m_f.value(QStringLiteral("select count(*) from cana_medicamente"));
        cana->close();
    });
    list->showModal();
    QVERIFY(cana);
    QVERIFY(onTop);
    QVERIFY(!blocked);
    QCOMPARE(left, QStringLiteral("0"));
    cana->show();
    // The modality taken on above the picker must not stick to the window, which is the same
    // object when it is shown again.
    QCOMPARE(cana->windowModality(), Qt::NonModal);
    cana->close();
    QCOMPARE(m_f.said(), QStringList());
}

YRK_TEST_MAIN(TstArticleImports)
#include "tst_articleimports.moc"
