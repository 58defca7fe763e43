// The importers opened from the menu: each loads a sheet into its staging
// table and generates invoices through its server function, with its own
// success text and its own way of telling a failure.

#include "core/dmyrk.h"
#include "core/frmmenufurnizor.h"
#include "core/globals.h"
#include "importers/importexcelform.h"
#include "importers/members.h"
#include "importsfixture.h"
#include "platform/ui/form.h"
#include "support/testmain.h"
#include "support/twoclerks.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <cmath>

using namespace yrk;
using importers::ImportExcelForm;

// The tests drive importers that share one window type, ImportExcelForm: the class name picks the
// importer, while the sheet and the expected messages vary. The usual path is a load that fills a
// staging table belonging to the program's own database session, a generation button that has the
// server work on it, and a look at doc and doc_poz. said() empties the list of messages it
// returns, so each comparison covers what was said since the last one.
class TstMenuImporters : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void menuEntriesOpenTheirImporters();
    void referenceLoadsAndGenerates();
    void cancelledDialogKeepsThePreviousLoad();
    void refusedLoadLeavesNothingStaged_data();
    void refusedLoadLeavesNothingStaged();
    void windowShownAnewStartsEmpty();
    void members_data();
    void members();
    void numbersAndTotals_data();
    void numbersAndTotals();
    void monthAndYear_data();
    void monthAndYear();
    void specificOpensItsImporter();
    void travcoSaysNothingOnSuccess();
    void generatingBeforeAnyLoad();
    void orderLoaderClosesWithoutAWord();
    void samplesLoadAndGenerate();
    void twoClerksEachGenerateTheirOwnRows_data();
    void twoClerksEachGenerateTheirOwnRows();

private:
    ImportExcelForm* form(const QString& cls);
    // Loads `rows` into `cls` and presses the generation button; what the
    // user was told, as "kind: text".
    QStringList loadAndGenerate(const QString& cls, const std::vector<QVariantList>& rows);

    test::ImportsFixture m_f;
};

void TstMenuImporters::initTestCase()
{
    test::registerAllForms();
}

void TstMenuImporters::init()
{
    m_f.startAll();
}

void TstMenuImporters::cleanup()
{
    m_f.stopAll();
}

// Shows the window just when it is hidden. Asked for again while open, it comes back with its
// staged rows, which the second generation from the same file relies on; showing it anew would
// empty it.
ImportExcelForm* TstMenuImporters::form(const QString& cls)
{
    auto* f = ui::FormRegistry::instance().get<ImportExcelForm>(cls);
    if (f && !f->isVisible())
        f->show();
    return f;
}

QStringList TstMenuImporters::loadAndGenerate(const QString& cls, const std::vector<QVariantList>& rows)
{
    ImportExcelForm* f = form(cls);
    m_f.dialogs().answerFile(m_f.xlsx(cls + QStringLiteral(".xlsx"), rows));
    f->btnLoad->click();
    // click() does nothing on a disabled button. After a refused load the list therefore ends with
    // the refusal, which the tests of numbers that are not finite count on.
    f->btnAction->click();
    return m_f.said();
}

void TstMenuImporters::menuEntriesOpenTheirImporters()
{
    const std::pair<const char*, const char*> entries[] = {
        {"Import Facturi din Excel", "TfrmImportFactFI_Excel"},
        {"Import Dedadodidevori FactFI din Excel", "TfrmImportDedadodidevori_FactFI_excel"},
        {"Import Facturi Instructori (World Class)", "TfrmImportFacturiInstructori_WorldClass"},
        {"Import Facturi UBER", "TfrmImportFacturiUber"},
        {"Import Facturi SFINX", "TfrmImportFacturiSfinxExcel"},
        {"Import Facturi si Plati Tale Travel", "TfrmImportFacturiPlatiTaleTravel"},
        {"Import GTA", "TfrmImpFactFurnizorGTA"},
        {"Import HOTELBEDS", "TfrmImpFactFurnizorHOTELBEDS"},
        {"Import HOTELSPRO", "TfrmImpFactFurnizorHOTELSPRO"},
        {"Import TRAVCO", "TfrmImpFactFurnizorTRAVCO"},
        {"Import (Specific)", "TfrmImportSpecificFurn"}};
    QVERIFY(core::frmMenuFurnizor);
    for (const auto& [id, cls] : entries) {
        core::frmMenuFurnizor->openMenuEntry(QString::fromLatin1(id));
        // Looked up with existing(), so the check finds the window the menu opened and does not
        // ask the registry for one itself. The title check below drops the leading T through cls +
        // 1: TfrmImpFactFurnizorGTA is looked for as frmImpFactFurnizorGTA.
        ui::Form* f = ui::FormRegistry::instance().existing(QString::fromLatin1(cls));
        QVERIFY2(f && f->isVisible(), id);
        QCOMPARE(f->formName(), QString::fromLatin1(cls));
        // The title is the form's name, after the menu's database prefix.
        QVERIFY2(f->windowTitle().endsWith(QString::fromLatin1(cls + 1)), qPrintable(f->windowTitle()));
    }
    QCOMPARE(m_f.said(), QStringList());
}

void TstMenuImporters::referenceLoadsAndGenerates()
{
    // Three lines make two invoices: the two lines of F-100 go under one header. The last two rows
    // are a cell short, so they have no detail. The supplier column takes more than one kind of
    // code: RO16549219 here and P0001 in later tests lead to the same partner.
    const std::vector<QVariantList> rows = {
        {"Furnizor", "Nr. doc", "Data doc", "Articol", "Cant", "Pret", "Detaliu articol"},
        {"RO16549219", "F-100", QDate(2024, 3, 4), "Laptop Nordica 15", 2.0, 3000.0, "seria 1"},
        {"RO16549219", "F-100", QDate(2024, 3, 4), "Mouse Nordica fara fir", 5.0, 40.0},
        {"P0002", "B-7", QDate(2024, 3, 5), "Cafea boabe Zarivo 1kg", 1.5, 80.0}};
    QCOMPARE(loadAndGenerate(QStringLiteral("TfrmImportFactFI_Excel"), rows),
             QStringList({"information: Fisierul Excel a fost importat!", "information: Facturile au fost generate!"}));
    QCOMPARE(m_f.table(QStringLiteral("frmimportfacturiformatyrk")).size(), 3);
    // The rates are read for each invoice's day and not written into the test, so the expected
    // sums follow the rate table. The second argument selects the rate, 1 the standard and 2 the
    // reduced one.
    const double standard = m_f.value(QStringLiteral("select o_cota_tva('2024-03-04', 1)")).toDouble();
    const double reduced = m_f.value(QStringLiteral("select o_cota_tva('2024-03-05', 2)")).toDouble();
    // The staged rows are the program's session's own: no other session sees them.
    QCOMPARE(m_f.sharedCount(QStringLiteral("frmimportfacturiformatyrk")), 0);
    // The amounts work out from the rate: at a standard rate of 19, F-100 has 6200 x 19 / 100 =
    // 1178 of VAT and a total of 7378.
    QCOMPARE(m_f.rows(QStringLiteral("select nr_doc, partener, emitent, moneda, val_mon_marfa, val_mon_tva, val_mon "
                                     "from doc where procedura_import = 'frmimportfacturiformatyrk' order by nr_doc")),
             QStringList(
                 // B-7: 1,5 x 80 = 120 of coffee at its group's rate of the
                 // invoice's day (the reduced one); F-100: 2 x 3000 + 5 x 40 =
                 // 6200 at the standard rate of its day
                 {QStringLiteral("B-7|BETA IMPORT SRL|YRK|Lei|120|%1|%2")
                      .arg(QString::number(120 * reduced / 100), QString::number(120 + 120 * reduced / 100)),
                  QStringLiteral("F-100|ALFA DISTRIBUTIE SRL|YRK|Lei|6200|%1|%2")
                      .arg(QString::number(6200 * standard / 100), QString::number(6200 + 6200 * standard / 100))}));
    // scv numbers the lines of an invoice from 1 in the order of the sheet. The missing detail
    // cell of the second line is stored as null and not as an empty text.
    QCOMPARE(m_f.rows(QStringLiteral("select scv, articol, cant, pret, proc_tva, conts, detaliu_articol from doc_poz "
                                     "where nr_doc = 'F-100' and tip_doc = 'FactFI' order by scv")),
             QStringList({QStringLiteral("1|Laptop Nordica 15|2|3000|%1|371|seria 1").arg(standard),
                          QStringLiteral("2|Mouse Nordica fara fir|5|40|%1|371|<null>").arg(standard)}));
    // The same rows again: the invoices exist, nothing is added.
    form(QStringLiteral("TfrmImportFactFI_Excel"))->btnAction->click();
    // Generation does not clear the staging table, so the second click works on the same rows. It
    // stops at the first of them, sheet row 2, since the invoice is already there.
    QCOMPARE(m_f.said(), QStringList({"information: Nu s-a generat nici un document: Randul 2: factura F-100 din "
                                      "04.03.2024 exista deja"}));
    QCOMPARE(m_f.value(QStringLiteral("select count(*) from doc where procedura_import = 'frmimportfacturiformatyrk'")),
             QStringLiteral("2"));
}

void TstMenuImporters::cancelledDialogKeepsThePreviousLoad()
{
    ImportExcelForm* f = form(QStringLiteral("TfrmImportFactFI_Excel"));
    m_f.dialogs().answerFile(
        m_f.xlsx(QStringLiteral("a.xlsx"), {{"Furnizor", "Nr doc", "Data doc", "Articol", "Cant", "Pret"},
                                            {"P0001", "C-1", "01.03.2024", "Laptop Nordica 15", 1.0, 10.0}}));
    f->btnLoad->click();
    QVERIFY(f->loadCompleted());
    m_f.dialogs().answerFile(QString());
    f->btnLoad->click();
    // loadCompleted() speaks of the last attempt and is false after the cancelled dialog. The
    // staged rows are another matter: they stay, and the generation button stays usable.
    QVERIFY(!f->loadCompleted());
    QCOMPARE(m_f.said(),
             QStringList({"information: Fisierul Excel a fost importat!", "error: Nu s-a ales nici un fisier..."}));
    // The staged date reads 01.03.2024, as typed. Making sense of it is left to the generation,
    // which is also where an impossible date is refused.
    QCOMPARE(m_f.table(QStringLiteral("frmimportfacturiformatyrk")),
             QStringList({"P0001|C-1|01.03.2024|Laptop Nordica 15|1|10"}));
    // The generation still works on the rows of the previous load.
    f->btnAction->click();
    QCOMPARE(m_f.said(), QStringList({"information: Facturile au fost generate!"}));
    QCOMPARE(m_f.value(QStringLiteral("select partener from doc where nr_doc = 'C-1'")),
             QStringLiteral("ALFA DISTRIBUTIE SRL"));
}

// A good load, then a refused file: the window shows nothing, nothing of
// the earlier file stays staged, and "Genereaza" is off until a load stands.
void TstMenuImporters::refusedLoadLeavesNothingStaged_data()
{
    // `file` picks how the second workbook is built. `refusal` may hold %1 for its path, which is
    // known only once the test has created the file.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("a header that is no header")
        << "header"
        << "Coloana B din capul de tabel nu are un nume valid: a;drop/**/table/**/doc; "
           "(sunt permise litere, cifre si _, fara cifra la inceput)!";
    QTest::newRow("a file that is no workbook")
        << "text"
        << "Fisierul %1 nu este un fisier Excel (.xlsx) valid: nu este o arhiva zip, cum este orice fisier .xlsx";
    QTest::newRow("only its header")
        << "headeronly"
        << "Fisierul Excel nu are nici un rand de date, doar capul de tabel: nu s-a importat nimic.";
}

void TstMenuImporters::refusedLoadLeavesNothingStaged()
{
    QFETCH(QString, file);
    QFETCH(QString, refusal);
    ImportExcelForm* f = form(QStringLiteral("TfrmImportFacturiSfinxExcel"));
    QVERIFY(!f->btnAction->isEnabled());
    m_f.dialogs().answerFile(m_f.xlsx(QStringLiteral("a.xlsx"), {{"Cod"}, {"v1"}}));
    f->btnLoad->click();
    QVERIFY(f->btnAction->isEnabled());
    // The header is not counted. This first load gives the window and the table something to lose,
    // without which the empty state below would prove nothing.
    QCOMPARE(f->dxSpreadSheet1->rowCount(), 1);
    QString path;
    if (file == QLatin1String("header"))
        path = m_f.xlsx(QStringLiteral("b.xlsx"), {{"Cod", "a);drop/**/table/**/doc;--"}, {"x", "y"}});
    else if (file == QLatin1String("headeronly"))
        path = m_f.xlsx(QStringLiteral("b.xlsx"), {{"Cod"}});
    else {
        // The path first gets a real workbook, whose content is then replaced by plain text. The
        // text begins with PK, the two letters a zip archive starts with, so a look at those
        // letters alone would let it pass.
        path = m_f.xlsx(QStringLiteral("b.xlsx"), {{"Cod"}});
        QFile text(path);
        QVERIFY(text.open(QIODevice::WriteOnly | QIODevice::Truncate));
        text.write("PK, but no archive follows");
    }
    m_f.dialogs().answerFile(path);
    f->btnLoad->click();
    QCOMPARE(m_f.said(), QStringList({"information: Fisierul Excel a fost importat!",
                                      "error: " + refusal.arg(QDir::toNativeSeparators(path))}));
    // A cancelled dialog keeps the previous load, a refused file does not: v1 must be gone too, so
    // that nobody generates from rows that the window no longer shows.
    QCOMPARE(m_f.table(QStringLiteral("aimport_sfinx")), QStringList());
    QVERIFY(!f->btnAction->isEnabled());
    QVERIFY(!f->holdsStagedRows());
    QCOMPARE(f->dxSpreadSheet1->rowCount(), 0);
    QCOMPARE(f->dxSpreadSheet1->columnCount(), 0);
    QCOMPARE(f->nrCol(), 0);
    // The bad header names the table doc. The count shows that the table is still there with rows
    // in it, the header text not having run as SQL.
    QVERIFY(m_f.value(QStringLiteral("select count(*) from doc")).toInt() > 0);

    // a good load again: the button is back, the file named over its rows
    const QString good = m_f.xlsx(QStringLiteral("c.xlsx"), {{"Cod"}, {"v3"}});
    m_f.dialogs().answerFile(good);
    f->btnLoad->click();
    QVERIFY(f->btnAction->isEnabled());
    QCOMPARE(f->stagedFile(), QDir::toNativeSeparators(good));
    QCOMPARE(m_f.table(QStringLiteral("aimport_sfinx")), QStringList({"v3"}));
}

// A window shown anew starts empty: a load of an earlier showing is not
// offered for generation.
void TstMenuImporters::windowShownAnewStartsEmpty()
{
    ImportExcelForm* f = form(QStringLiteral("TfrmImportFacturiSfinxExcel"));
    m_f.dialogs().answerFile(m_f.xlsx(QStringLiteral("a.xlsx"), {{"Cod"}, {"v1"}, {"v2"}}));
    f->btnLoad->click();
    QCOMPARE(f->dxSpreadSheet1->rowCount(), 2);
    QVERIFY(f->btnAction->isEnabled());
    f->close();
    // form() shows the window again because close() has hidden it, and it is this showing that
    // empties it.
    f = form(QStringLiteral("TfrmImportFacturiSfinxExcel"));
    QCOMPARE(f->dxSpreadSheet1->rowCount(), 0);
    QVERIFY(!f->btnAction->isEnabled());
    QVERIFY(f->stagedFile().isEmpty());
}

void TstMenuImporters::members_data()
{
    QTest::addColumn<QString>("cls");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QVariantList>("row");
    QTest::addColumn<QStringList>("messages"); // after "Fisierul Excel a fost importat!"
    QTest::addColumn<int>("invoices");

    // The rows can share invoice M-1 because the fixture is started anew for each of them. `good`
    // and `bad` differ in the article alone, so a failing row passes the load and fails at the
    // generation.
    const QStringList inv = {"Furnizor", "Nr doc", "Data doc", "Articol", "Cant", "Pret"};
    const QVariantList good = {"P0001", "M-1", "05.03.2024", "Laptop Nordica 15", 1.0, 100.0};
    const QVariantList bad = {"P0001", "M-1", "05.03.2024", "Articol inexistent", 1.0, 100.0};
    const QString missing = QStringLiteral("Randul 2: articolul Articol inexistent nu este introdus in baza de date!");
    QTest::newRow("Sfinx") << "TfrmImportFacturiSfinxExcel" << inv << good
                           << QStringList{"information: Facturile au fost generate!"} << 1;
    // The same missing article is reported in four ways: as information after "Nu s-a generat nici
    // un document", with "niciun" in another importer, as a bare error, and as an error after
    // "Eroare returnata de procedura". The wording belongs to the importer, so one common text
    // would break these rows.
    QTest::newRow("Sfinx fails") << "TfrmImportFacturiSfinxExcel" << inv << bad
                                 << QStringList{"information: Nu s-a generat nici un document: " + missing} << 0;
    QTest::newRow("Tale Travel") << "TfrmImportFacturiPlatiTaleTravel" << inv << good
                                 << QStringList{"information: Documentele au fost importate!"} << 1;
    QTest::newRow("Tale Travel fails") << "TfrmImportFacturiPlatiTaleTravel" << inv << bad
                                       << QStringList{"information: Nu s-a generat nici un document: " + missing} << 0;
    QTest::newRow("Uber") << "TfrmImportFacturiUber" << inv << good << QStringList{"information: Import realizat!"}
                          << 1;
    QTest::newRow("Uber fails") << "TfrmImportFacturiUber" << inv << bad << QStringList{"error: " + missing} << 0;
    QTest::newRow("World Class") << "TfrmImportFacturiInstructori_WorldClass" << inv << good
                                 << QStringList{"information: Import realizat!"} << 1;
    QTest::newRow("World Class answers an error")
        << "TfrmImportFacturiInstructori_WorldClass" << inv << bad
        << QStringList{"error: Eroare returnata de procedura " + missing} << 0;
    // Nr.doc and Data.doc must end as the same columns as Nr doc and Data doc: a dot in a header
    // becomes an underscore.
    QTest::newRow("Dizevaruved, dots to underscores")
        << "TfrmImportFurnDizevaruved" << QStringList{"Furnizor", "Nr.doc", "Data.doc", "Articol", "Cant", "Pret"}
        << good << QStringList{"information: Facturile au fost generate!"} << 1;
    QTest::newRow("Dizevaruved fails") << "TfrmImportFurnDizevaruved"
                                       << QStringList{"Furnizor", "Nr.doc", "Data.doc", "Articol", "Cant", "Pret"}
                                       << bad << QStringList{"information: Nu s-a generat niciun document: " + missing}
                                       << 0;

    // The slash in "Hotel/oras" must not make the load refuse the header. The amount below is
    // negative, -250.5, and still makes an invoice in the three importers that take this row.
    const QStringList tur = {"Nr doc", "Data doc", "Rezervare", "Client", "Hotel/oras", "Valoare"};
    const QVariantList stay = {"G-1", "06.03.2024", "R-77", "Ion Pop", "Hotel Mare", -250.5};
    QTest::newRow("GTA") << "TfrmImpFactFurnizorGTA" << tur << stay << QStringList{"information: S-au importat!"} << 1;
    QTest::newRow("HOTELBEDS") << "TfrmImpFactFurnizorHOTELBEDS" << tur << stay
                               << QStringList{"information: S-au importat!"} << 1;
    QTest::newRow("HOTELSPRO") << "TfrmImpFactFurnizorHOTELSPRO" << tur << stay
                               << QStringList{"information: S-au importat!"} << 1;
    // 31.02.2024 has the form of a date, but no such day exists. The load takes it as it is and
    // the generation refuses the row.
    QTest::newRow("wholesaler fails")
        << "TfrmImpFactFurnizorGTA" << tur << QVariantList{"G-1", "31.02.2024", "R-77", "Ion Pop", "H", 1.0}
        << QStringList{"error: Nu s-a facut importul ! Randul 2: data_doc nu este o data (31.02.2024)"} << 0;
    // The supplier of this importer is taken from furnizori_import_facturi, which has no row for
    // it here. travcoSaysNothingOnSuccess() adds that row and takes the other path.
    QTest::newRow("TRAVCO without its configuration")
        << "TfrmImpFactFurnizorTRAVCO" << tur << stay
        << QStringList{"error: Nu se poate face importul! In tabela furnizori_import_facturi lipseste firma...Luati "
                       "legatura cu YRK pentru setare"}
        << 0;
}

void TstMenuImporters::members()
{
    QFETCH(QString, cls);
    QFETCH(QStringList, header);
    QFETCH(QVariantList, row);
    QFETCH(QStringList, messages);
    QFETCH(int, invoices);
    const int before = m_f.value(QStringLiteral("select count(*) from doc where tip_doc = 'FactFI'")).toInt();
    QVariantList h;
    for (const QString& s : header)
        h << s;
    QCOMPARE(loadAndGenerate(cls, {h, row}), QStringList{"information: Fisierul Excel a fost importat!"} + messages);
    QCOMPARE(m_f.value(QStringLiteral("select count(*) from doc where tip_doc = 'FactFI'")).toInt() - before, invoices);
}

// The text of a number that is not finite stops the load at its line and
// column; any other cell that is no amount stops the generation with the row
// named; a total is the sum of its rounded parts, rounded in turn.
void TstMenuImporters::numbersAndTotals_data()
{
    QTest::addColumn<QVariant>("pret");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("total");
    const QString loaded = QStringLiteral("information: Fisierul Excel a fost importat!");
    const QString notLoaded = QStringLiteral("error: Linia 2, coloana 6 (pret): %1 nu este un numar finit!");
    const QString refused =
        QStringLiteral("information: Nu s-a generat nici un document: Randul 2: pret nu este un numar (%1)");
    // a refused load stages nothing and leaves the generation off
    QTest::newRow("NaN") << QVariant("NaN") << QStringList{notLoaded.arg("NaN")} << "<null>";
    QTest::newRow("Infinity") << QVariant("Infinity") << QStringList{notLoaded.arg("Infinity")} << "<null>";
    QTest::newRow("-inf") << QVariant("-inf") << QStringList{notLoaded.arg("-inf")} << "<null>";
    // 1e308 is finite, so the load takes it, but the generation does not accept a price written
    // with an exponent.
    QTest::newRow("exponent") << QVariant("1e308") << QStringList{loaded, refused.arg("1e308")} << "<null>";
    // 3.30 and its VAT at the standard rate of its day (3.30 + 0.63 at 19 %
    // is 3.9299999999999997 in binary)
    QTest::newRow("3.3 at the standard rate")
        << QVariant(3.3) << QStringList{loaded, "information: Facturile au fost generate!"} << "{3.3 with its VAT}";
}

void TstMenuImporters::numbersAndTotals()
{
    QFETCH(QVariant, pret);
    QFETCH(QStringList, messages);
    QFETCH(QString, total);
    QCOMPARE(loadAndGenerate(QStringLiteral("TfrmImportFacturiSfinxExcel"),
                             {{"Furnizor", "Nr doc", "Data doc", "Articol", "Cant", "Pret"},
                              {"P0001", "N-1", "05.03.2024", "Laptop Nordica 15", 1.0, pret}}),
             messages);
    // The marker is replaced here and not in the data function, because Qt Test calls that
    // function before init() has started the database the rate is read from.
    if (total == QLatin1String("{3.3 with its VAT}")) {
        const double rate = m_f.value(QStringLiteral("select o_cota_tva('2024-03-05', 1)")).toDouble();
        // Rounds the VAT to two decimals first, then the sum. At a rate of 19, 3.3 x 19 = 62.7
        // rounds to 63, that is 0.63; 3.3 + 0.63 falls a little under 3.93 in binary, and rounding
        // to 393 / 100 gives 3.93.
        total = QString::number(std::round((3.3 + std::round(3.3 * rate) / 100) * 100) / 100);
    }
    // Read as text to compare all stored digits: a sum left unrounded would show as
    // 3.9299999999999997.
    const QStringList got = m_f.rows(QStringLiteral("select val_mon::text from doc where nr_doc = 'N-1'"));
    QCOMPARE(got.isEmpty() ? QStringLiteral("<null>") : got.first(), total);
}

void TstMenuImporters::monthAndYear_data()
{
    QTest::addColumn<QString>("luna");
    QTest::addColumn<QString>("an");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("empty") << ""
                           << "2024" << QStringList{"information: Completati luna an pentru care faceti importul!"};
    QTest::newRow("month 0") << "0"
                             << "2024" << QStringList{"information: Luna incorecta! "};
    QTest::newRow("month 13") << "13"
                              << "2024" << QStringList{"information: Luna incorecta! "};
    QTest::newRow("letters") << "ab"
                             << "2024" << QStringList{"error: 'ab' nu este un numar intreg valid"};
    QTest::newRow("year 2012") << "03"
                               << "2012" << QStringList{"information: Revedeti anul! "};
    QTest::newRow("year 2031") << "03"
                               << "2031" << QStringList{"information: Revedeti anul! "};
    // The entered 04 is a valid month, but the invoice is of 5 March. The message writes 4/2024
    // without the zero: the box is read as a number, which is also why 03 matches March.
    QTest::newRow("another month") << "04"
                                   << "2024"
                                   << QStringList{"information: Nu s-a generat nici un document: Randul 2: factura D-1 "
                                                  "din 05.03.2024 nu este din luna 4/2024"};
    QTest::newRow("03 as typed") << "03"
                                 << "2024" << QStringList{"information: Facturile au fost generate!"};
}

void TstMenuImporters::monthAndYear()
{
    QFETCH(QString, luna);
    QFETCH(QString, an);
    QFETCH(QStringList, messages);
    // The month and year boxes are reached through the concrete class, so the common pointer from
    // form() is cast; a null here means that the registry gave no window of that type.
    auto* f = qobject_cast<importers::TfrmImportDedadodidevori_FactFI_excel*>(
        form(QStringLiteral("TfrmImportDedadodidevori_FactFI_excel")));
    QVERIFY(f);
    QCOMPARE(f->btnLoad->objectName(), QStringLiteral("cxButton2"));
    m_f.dialogs().answerFile(
        m_f.xlsx(QStringLiteral("d.xlsx"), {{"Furnizor", "Nr doc", "Data doc", "Articol", "Cant", "Pret"},
                                            {"P0001", "D-1", QDate(2024, 3, 5), "Laptop Nordica 15", 1.0, 9.0}}));
    f->btnLoad->click();
    m_f.said();
    f->cxTextEdit1->setText(luna);
    f->cxTextEdit2->setText(an);
    f->btnAction->click();
    QCOMPARE(m_f.said(), messages);
    // Showing the form again empties both boxes.
    f->hide();
    f->show();
    QCOMPARE(f->cxTextEdit1->text(), QString());
    QCOMPARE(f->cxTextEdit2->text(), QString());
}

void TstMenuImporters::specificOpensItsImporter()
{
    auto* s =
        ui::FormRegistry::instance().get<importers::TfrmImportSpecificFurn>(QStringLiteral("TfrmImportSpecificFurn"));
    s->show();
    s->cxButton1->click();
    ui::Form* f = ui::FormRegistry::instance().existing(QStringLiteral("TfrmImportFurnDizevaruved"));
    QVERIFY(f && f->isVisible());
    m_f.dialogs().answerFile(QString());
    static_cast<ImportExcelForm*>(f)->btnLoad->click();
    // This importer writes "niciun" as one word where the reference importer has "nici un". The
    // texts are compared letter by letter, so the two must stay different.
    QCOMPARE(m_f.said(), QStringList({"error: Nu s-a ales niciun fisier..."}));
}

void TstMenuImporters::travcoSaysNothingOnSuccess()
{
    // The sheet below has no supplier column. The partner of the invoice comes from this row, and
    // the test looks for that name in doc.
    m_f.exec(QStringLiteral("insert into furnizori_import_facturi (cod_furnizor, furnizor) values ('TRAVCO', "
                            "'GTA TRAVEL LTD')"));
    // The single message is the load's. The generation adds none when it succeeds, so the invoice
    // read below is the proof that it ran.
    QCOMPARE(loadAndGenerate(QStringLiteral("TfrmImpFactFurnizorTRAVCO"),
                             {{"Nr doc", "Data doc", "Valoare"}, {"TR-1", "07.03.2024", 99.0}}),
             QStringList({"information: Fisierul Excel a fost importat!"}));
    QCOMPARE(m_f.rows(QStringLiteral("select partener, val_mon from doc where nr_doc = 'TR-1'")),
             QStringList({"GTA TRAVEL LTD|99"}));
}

// A wholesaler's rows live in a table of the program's own connection: before
// any load there is nothing to generate from, and the message says so.
void TstMenuImporters::generatingBeforeAnyLoad()
{
    // the button is off before a load; the server's own check still speaks
    // for a call that comes another way
    ImportExcelForm* f = form(QStringLiteral("TfrmImpFactFurnizorGTA"));
    QVERIFY(!f->btnAction->isEnabled());
    f->runAction();
    QCOMPARE(m_f.said(),
             QStringList({"error: Nu s-a facut importul ! Nu s-a incarcat niciun fisier (tabela gta nu exista)"}));
}

// The order editor's loader closes with OK at once after a load.
void TstMenuImporters::orderLoaderClosesWithoutAWord()
{
    // Taken from the registry and not through form(), which would show the window before
    // showModal() does.
    auto* f = ui::FormRegistry::instance().get<ImportExcelForm>(QStringLiteral("TfrmImportDocPozCmdFdinExcel"));
    const QString path = m_f.xlsx(QStringLiteral("o.xlsx"), {{"Articol", "Cant"}, {"Laptop Nordica 15", 4.0}});
    // Queued before showModal(), which holds the test until the window closes. The load is the
    // single step: its success closes the window with Ok, with no second button.
    QTimer::singleShot(0, [this, f, path] {
        m_f.dialogs().answerFile(path);
        f->btnLoad->click();
    });
    QCOMPARE(f->showModal(), ui::ModalResult::Ok);
    QCOMPARE(m_f.said(), QStringList());
    // Staged in the program's own session, where the order editor reads it.
    QCOMPARE(m_f.sessionRows(QStringLiteral("select t.* from pg_temp.acomenzi t order by t.ctid")),
             QStringList({"Laptop Nordica 15|4"}));
}

// The sample files the importers' links open are files the importers take.
void TstMenuImporters::samplesLoadAndGenerate()
{
    const QString samples = QStringLiteral(YRK_SOURCE_DIR "/db/samples/");
    ImportExcelForm* f = form(QStringLiteral("TfrmImportFactFI_Excel"));
    // Emits the label's signal by name, as a click on the link would. The fixture's shell keeps a
    // list of the calls made to it, so the verb and the address can be compared.
    QMetaObject::invokeMethod(f->labelYRKhelp, "linkActivated", Q_ARG(QString, QStringLiteral("sample")));
    QCOMPARE(m_f.ui().shell().calls().size(), 1);
    QCOMPARE(m_f.ui().shell().calls().first().verb, QStringLiteral("open"));
    QCOMPARE(m_f.ui().shell().calls().first().file,
             QStringLiteral("https://help.yrk.example/modele/import_facturi.csv"));
    m_f.dialogs().answerFile(samples + QStringLiteral("import_facturi.csv"));
    f->btnLoad->click();
    f->btnAction->click();
    ImportExcelForm* g = form(QStringLiteral("TfrmImpFactFurnizorGTA"));
    m_f.dialogs().answerFile(samples + QStringLiteral("import_turism.csv"));
    g->btnLoad->click();
    g->btnAction->click();
    QCOMPARE(m_f.said(),
             QStringList({"information: Fisierul Excel a fost importat!", "information: Facturile au fost generate!",
                          "information: Fisierul Excel a fost importat!", "information: S-au importat!"}));
    QCOMPARE(m_f.rows(QStringLiteral("select partener, val_mon from doc where nr_doc = 'G-1'")),
             QStringList({"GTA TRAVEL LTD|210.5"}));
    for (const char* name : {"import_pozitii.csv", "import_pozitii_coduri.csv", "import_pozitii_cod_bare.csv"}) {
        // Removes the S1 of the previous pass, so that the count of two at the end comes from this
        // file alone.
        m_f.exec(QStringLiteral("delete from doc where nr_doc = 'S1'"));
        m_f.openInvoice(QStringLiteral("S1"));
        auto* d = ui::FormRegistry::instance().get<ImportExcelForm>(QStringLiteral("TfrmImportFacturiGOTHAER"));
        // This importer adds lines to an existing invoice, so it is told which one before anything
        // is loaded.
        d->setDocument(m_f.ctx());
        m_f.dialogs().answerFile(samples + QString::fromLatin1(name));
        d->btnLoad->click();
        d->btnAction->click();
        QCOMPARE(m_f.said(),
                 QStringList({"information: Fisierul Excel a fost importat!", "information: Import realizat!"}));
        QCOMPARE(m_f.value(QStringLiteral("select count(*) from doc_poz where nr_doc = 'S1'")), QStringLiteral("2"));
    }
}

// Clerk A stages his file and leaves it waiting for "Genereaza"; meanwhile
// clerk B stages and generates a file of his own through the same importer;
// then A generates. Each invoice holds only its own clerk's lines, and
// neither clerk's staged rows are seen by the other's session.
void TstMenuImporters::twoClerksEachGenerateTheirOwnRows_data()
{
    QTest::addColumn<QString>("cls");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("success");
    QTest::newRow("reference") << "TfrmImportFactFI_Excel"
                               << "frmimportfacturiformatyrk"
                               << "information: Facturile au fost generate!";
    QTest::newRow("Sfinx") << "TfrmImportFacturiSfinxExcel"
                           << "aimport_sfinx"
                           << "information: Facturile au fost generate!";
    QTest::newRow("Uber") << "TfrmImportFacturiUber"
                          << "temp_facturi_uber"
                          << "information: Import realizat!";
    QTest::newRow("Dizevaruved") << "TfrmImportFurnDizevaruved"
                                 << "import_facturifz_excel"
                                 << "information: Facturile au fost generate!";
}

void TstMenuImporters::twoClerksEachGenerateTheirOwnRows()
{
    QFETCH(QString, cls);
    QFETCH(QString, table);
    QFETCH(QString, success);
    // The lambda names the three connections of the data module, so that each clerk works on
    // sessions of his own while the forms keep using core::dmYRK.
    test::TwoClerks<core::TdmYRK> clerks(m_f.db(), core::dmYRK, [](core::TdmYRK& m) {
        return QList<db::Connection*>{m.conYRK, m.pgConn, m.pgConnGrid};
    });
    // Count and sum in one text, so one comparison covers both. sum() over no rows is null, which
    // would make the whole concatenation null; coalesce turns it into 0.
    const QString stock = QStringLiteral("select count(*) || '|' || coalesce(sum(cant_sold), 0) from stoc");
    const QString stockBefore = m_f.value(stock);
    const QVariantList header = {"Furnizor", "Nr doc", "Data doc", "Articol", "Cant", "Pret"};
    ImportExcelForm* a = form(cls);
    m_f.dialogs().answerFile(
        m_f.xlsx(QStringLiteral("a.xlsx"), {header,
                                            {"P0001", "A-1", "04.03.2024", "Laptop Nordica 15", 2.0, 3000.0},
                                            {"P0001", "A-1", "04.03.2024", "Mouse Nordica fara fir", 5.0, 40.0}}));
    a->btnLoad->click();
    QVERIFY(a->loadCompleted());
    // Clerk B, on sessions of his own, while A's rows wait for A.
    QStringList stagedB;
    clerks.as(1, [&] {
        // Built directly from the importer's description, because the registry's window of this
        // class is A's and holds his load. It is not shown, so the load and the action are called
        // as methods.
        ImportExcelForm b(*importers::findMember(cls));
        m_f.dialogs().answerFile(m_f.xlsx(
            QStringLiteral("b.xlsx"), {header, {"P0002", "B-1", "05.03.2024", "Cafea boabe Zarivo 1kg", 3.0, 80.0}}));
        // In a lambda QVERIFY returns from the lambda alone. stagedB then stays empty, and its
        // comparison below fails as well.
        QVERIFY(b.loadFile());
        // Read before B generates and while his sessions are in use. ctid is the physical position
        // of a row in PostgreSQL, which for a newly filled table gives the order in which the rows
        // went in.
        stagedB = m_f.sessionRows(QStringLiteral("select nr_doc, articol from %1 order by ctid").arg(table));
        b.runAction();
    });
    // An open transaction would keep its locks and could hold up the other clerk's generation, so
    // neither may leave one behind.
    QCOMPARE(clerks.openTransactions(0), 0);
    QCOMPARE(clerks.openTransactions(1), 0);
    QCOMPARE(stagedB, QStringList{"B-1|Cafea boabe Zarivo 1kg"});
    // A's rows are still his, whatever B loaded and generated meanwhile.
    QCOMPARE(m_f.sessionRows(QStringLiteral("select nr_doc, articol from %1 order by ctid").arg(table)),
             QStringList({"A-1|Laptop Nordica 15", "A-1|Mouse Nordica fara fir"}));
    a->btnAction->click();
    QCOMPARE(m_f.said(), QStringList({"information: Fisierul Excel a fost importat!",
                                      "information: Fisierul Excel a fost importat!", success, success}));
    // 6200 is 2 x 3000 + 5 x 40 and 240 is 3 x 80. Had the staged rows been common to both clerks,
    // the lines of one file would be lost or would turn up in the other's generation.
    QCOMPARE(m_f.rows(QStringLiteral("select d.nr_doc, d.partener, d.val_mon_marfa, "
                                     "(select count(*) from doc_poz p where p.data_doc = d.data_doc and "
                                     "p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc) "
                                     "from doc d where d.tip_doc = 'FactFI' and d.nr_doc in ('A-1', 'B-1') "
                                     "order by d.nr_doc")),
             QStringList({"A-1|ALFA DISTRIBUTIE SRL|6200|2", "B-1|BETA IMPORT SRL|240|1"}));
    QCOMPARE(m_f.rows(QStringLiteral("select nr_doc, scv, articol, cant, pret from doc_poz where tip_doc = 'FactFI' "
                                     "and nr_doc in ('A-1', 'B-1') order by nr_doc, scv")),
             QStringList({"A-1|1|Laptop Nordica 15|2|3000", "A-1|2|Mouse Nordica fara fir|5|40",
                          "B-1|1|Cafea boabe Zarivo 1kg|3|80"}));
    // An invoice takes nothing into stock; nor does either generation.
    QCOMPARE(m_f.value(stock), stockBefore);
    // Seen from outside the clerks' sessions the staging table has no rows, so nothing is left
    // where another session could generate from it.
    QCOMPARE(m_f.sharedCount(table), 0);
}

YRK_TEST_MAIN(TstMenuImporters)
#include "tst_menuimporters.moc"
