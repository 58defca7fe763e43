/*
 * Drives the grid export dialog through its export button handler and checks the files it really
 * writes to a temporary folder. A double stands in for the save dialog and returns an answer
 * prepared by the test, and it also samples the form halfway through the export. Before each test
 * or data row, init() builds a new dataset, grid and form that point to one another, and cleanup()
 * takes them apart in the opposite direction. The tests then read back the file, the recorded
 * messages and the state of the form.
 */
#include "core/globals.h"
#include "gridfixture.h"
#include "gridtools/frm_export_grid.h"
#include "gridtools/registerforms.h"
#include "platform/grid/datagrid.h"
#include "platform/xlsx/reader.h"
#include "support/testmain.h"
#include "support/ui_doubles.h"

#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace yrk;
using namespace yrk::grid;
using yrk::gridtools::Tfrm_Export_Grid;

// Lets the enum travel in a QVariant, which test columns and QFETCH rely on. The macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(yrk::grid::ExportFormat)

namespace {

// Looks at the dialog while the save dialog is open: the bar must be moving
// and the button disabled by then.
class SaveDialogSpy : public test::DialogsDouble {
public:
    // Not owned. init() points it at the new form, and the test that uses the registry's form
    // redirects it.
    Tfrm_Export_Grid* form = nullptr;
    // Both flags start at the value the test rejects, so an export that never opens the save
    // dialog fails too.
    bool barWhileChoosing = false;
    bool buttonWhileChoosing = true;
    QString saveFile(const QString& title, const QString& suggested, const QString& filter) override
    {
        // Sampled before the answer is returned, because once btnExportaClick() is over the bar is
        // gone and the button enabled again. The bar counts as shown when a child with that object
        // name exists.
        barWhileChoosing = form && form->pnlProgres->findChild<QWidget*>("progressBar") != nullptr;
        buttonWhileChoosing = form && form->btnExporta->isEnabled();
        return DialogsDouble::saveFile(title, suggested, filter);
    }
};

} // namespace

// The grid export dialog.
class TstFrmExportGrid : public QObject {
    Q_OBJECT
    std::unique_ptr<test::GridFixture> m_fx;
    std::unique_ptr<test::InstallDoubles> m_doubles;
    // Shared with ui::setDialogs(), and kept here under its own type so that tests can read the
    // flags.
    std::shared_ptr<SaveDialogSpy> m_spy;
    // Handed to the grid as a plain pointer, as the grid is to the form, so it has to outlive
    // m_grid.
    std::unique_ptr<db::Dataset> m_ds;
    std::unique_ptr<DataGrid> m_grid;
    std::unique_ptr<Tfrm_Export_Grid> m_form;
    std::unique_ptr<QTemporaryDir> m_dir;

    test::DialogsDouble& dialogs() { return *m_spy; }
    QString path(const QString& name) const { return m_dir->filePath(name); }
    bool barShown() const { return m_form->pnlProgres->findChild<QWidget*>("progressBar") != nullptr; }

private slots:
    void initTestCase() { m_fx = std::make_unique<test::GridFixture>(); }
    void cleanupTestCase() { m_fx.reset(); }

    void init()
    {
        m_fx->reset();
        core::resetGlobals();
        m_doubles = std::make_unique<test::InstallDoubles>();
        m_spy = std::make_shared<SaveDialogSpy>();
        ui::setDialogs(m_spy);
        m_dir = std::make_unique<QTemporaryDir>();
        m_ds = m_fx->articles();
        m_grid = std::make_unique<DataGrid>();
        m_grid->setColumns(test::GridFixture::columns());
        m_grid->setDataset(m_ds.get());
        // Leaves five visible columns, the ones the workbook and csv tests expect in the header.
        // The hidden partener can still be used for grouping.
        for (const char* hidden : {"partener", "cant", "obs"})
            m_grid->setColumnVisibleByField(QString::fromLatin1(hidden), false);
        m_form = std::make_unique<Tfrm_Export_Grid>();
        m_form->ExpGrid = m_grid.get();
        m_spy->form = m_form.get();
    }
    void cleanup()
    {
        // Users go before what they use: the form before the grid, the grid before the dataset.
        m_form.reset();
        m_grid.reset();
        m_ds.reset();
        ui::setDialogs(nullptr);
        m_spy.reset();
        m_doubles.reset();
        m_dir.reset();
    }

    void startsWithExcelAndExpanded()
    {
        // workbookHoldsTheRecords() picks no format and relies on this default.
        QVERIFY(m_form->rbExcel->isChecked());
        QVERIFY(m_form->cbExpandat->isChecked());
        QCOMPARE(m_form->rgTipFisier->title(), QStringLiteral(" Tip Fisier "));
        QCOMPARE(m_form->grpExport->title(), QStringLiteral(" Export "));
        QCOMPARE(m_form->btnExporta->text(), QStringLiteral("E&xporta"));
    }

    void writesEachFormatUnderTheChosenName_data()
    {
        QTest::addColumn<ExportFormat>("format");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("Excel") << ExportFormat::Xlsx << "lista"
                               << "lista.xlsx";
        QTest::newRow("Html") << ExportFormat::Html << "lista"
                              << "lista.html";
        QTest::newRow("Text gets .txt") << ExportFormat::Text << "raport"
                                        << "raport.txt";
        QTest::newRow("Xml") << ExportFormat::Xml << "lista"
                             << "lista.xml";
        QTest::newRow("Csv") << ExportFormat::Csv << "lista"
                             << "lista.csv";
        // The extension is compared without regard to case, and the name keeps the case typed.
        QTest::newRow("a name typed with its extension keeps it once") << ExportFormat::Csv << "lista.CSV"
                                                                       << "lista.CSV";
        // An extension of another format is not replaced: .txt is added after .dat.
        QTest::newRow("another extension stays part of the name") << ExportFormat::Text << "lista.dat"
                                                                  << "lista.dat.txt";
    }
    void writesEachFormatUnderTheChosenName()
    {
        QFETCH(ExportFormat, format);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        m_form->setFormatAles(format);
        // The answer has to be in place before the click, since the handler asks for the file name
        // while it runs.
        dialogs().answerFile(path(typed));
        m_form->btnExportaClick();

        const test::DialogCall save = dialogs().calls().first();
        QCOMPARE(save.kind, QStringLiteral("saveFile"));
        // The suggested name has no extension; the filter carries it.
        QCOMPARE(save.text, QDir(QDir::tempPath()).filePath("ExportGrid"));
        QCOMPARE(save.filter, QStringLiteral("*.") + exportExtension(format));
        QVERIFY(m_spy->barWhileChoosing);
        QVERIFY(!m_spy->buttonWhileChoosing);

        QVERIFY(QFile::exists(path(written)));
        // Listing the whole folder, hidden files included, also proves that no temporary file or
        // second copy stays behind.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{written});
        QCOMPARE(m_form->sFileName, path(written));
        QCOMPARE(dialogs().messages(), QStringList{QStringLiteral(" Export reusit in ") + path(written)});
        QCOMPARE(m_form->modalResult(), ui::ModalResult::Ok);
        QVERIFY(m_form->btnExporta->isEnabled());
        QVERIFY(!barShown());
    }

    void workbookHoldsTheRecords()
    {
        dialogs().answerFile(path("lista"));
        m_form->btnExportaClick();
        const auto rows = xlsx::Reader::readFirstSheet(path("lista.xlsx"));
        // One header row and five records.
        QCOMPARE(int(rows.size()), 6);
        QCOMPARE(rows[0], (QVariantList{"Cod", "Denumire", "Pret", "Data", "Activ"}));
        // Row 0 is the header, so index 2 is the second record. Cells come back as number, date
        // and boolean, not as text.
        QCOMPARE(rows[2], (QVariantList{"A2", "alfa mare", 20.0, QDate(2024, 3, 2), true}));
    }

    void csvHasTabsBetweenQuotedValues()
    {
        m_form->rbCsv->setChecked(true);
        // Leaves the single record B1, which shows that the export follows the grid's filter.
        m_grid->addFilterCondition("cod", FilterOperator::Like, "B%");
        dialogs().answerFile(path("lista"));
        m_form->btnExportaClick();
        QFile f(path("lista.csv"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file opens with the UTF-8 byte order mark, numbers and booleans are quoted like
        // text, and the last line also ends in CR LF.
        QCOMPARE(f.readAll(), QByteArray("\xEF\xBB\xBF"
                                         "\"Cod\"\t\"Denumire\"\t\"Pret\"\t\"Data\"\t\"Activ\"\r\n"
                                         "\"B1\"\t\"Beta\"\t\"5.25\"\t\"28.02.2024\"\t\"False\"\r\n"));
    }

    void collapsedGroupsStayCollapsedWithoutExpandat_data()
    {
        QTest::addColumn<bool>("expandat");
        QTest::addColumn<int>("lines");
        QTest::newRow("Expandat") << true << 8;      // header, 2 groups, 5 records
        QTest::newRow("not Expandat") << false << 3; // header, 2 collapsed groups
    }
    void collapsedGroupsStayCollapsedWithoutExpandat()
    {
        QFETCH(bool, expandat);
        m_grid->setGrouping({"partener"});
        // Hides the five records in the grid; with Expandat ticked they must still reach the file.
        m_grid->collapseAll();
        m_form->rbCsv->setChecked(true);
        m_form->cbExpandat->setChecked(expandat);
        dialogs().answerFile(path("grupe"));
        m_form->btnExportaClick();
        QFile f(path("grupe.csv"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Counting line feeds counts lines because the last line ends with one too. QTEST reads
        // the expected number straight from the "lines" column.
        QTEST(int(f.readAll().count('\n')), "lines");
    }

    void aFailedExportSaysWhyAndLeavesTheDialogOpen_data()
    {
        QTest::addColumn<ExportFormat>("format");
        QTest::addColumn<QString>("message");
        // This text is fixed down to the reason, whereas the rows with %1 take the reason from the
        // system.
        QTest::newRow("Excel") << ExportFormat::Xlsx
                               << " Eroare la export in Excel FileCreateError cu mesajul:  Fisierul "
                                  "/nu-exista-director/lista.xlsx nu poate fi creat: directorul /nu-exista-director nu "
                                  "exista";
        QTest::newRow("Txt") << ExportFormat::Text
                             << " Eroare la export in Txt FileCreateError cu mesajul:  Fisierul "
                                "/nu-exista-director/lista.txt nu poate fi creat: %1";
        QTest::newRow("Csv") << ExportFormat::Csv
                             << " Eroare la export in Csv FileCreateError cu mesajul:  Fisierul "
                                "/nu-exista-director/lista.csv nu poate fi creat: %1";
    }
    void aFailedExportSaysWhyAndLeavesTheDialogOpen()
    {
        QFETCH(ExportFormat, format);
        QFETCH(QString, message);
        if (message.contains("%1")) {
            // The system's own reason for the missing folder.
            QSaveFile probe("/nu-exista-director/x");
            // Stops the test if the folder exists after all, since the export would then have no
            // reason to fail.
            QVERIFY(!probe.open(QIODevice::WriteOnly));
            // Taking the wording from a real failure in the same folder keeps the expected text in
            // step with the platform.
            message = message.arg(probe.errorString());
        }
        m_form->setFormatAles(format);
        dialogs().answerFile("/nu-exista-director/lista");
        m_form->btnExportaClick();
        QCOMPARE(dialogs().messages(), QStringList{message});
        // After a failure the name stays as chosen, without the extension; a successful export
        // stores the full name written.
        QCOMPARE(m_form->sFileName, QStringLiteral("/nu-exista-director/lista"));
        QVERIFY(m_form->btnExporta->isEnabled());
        QVERIFY(!barShown());
        QVERIFY(m_form->modalResult() != ui::ModalResult::Ok);
    }

    void aCancelledSaveDialogWritesNothing()
    {
        // A leftover name must be cleared on cancel, or it would look like the result of this
        // export.
        m_form->sFileName = "ramas de data trecuta";
        // An empty answer stands for a cancelled save dialog.
        dialogs().answerFile(QString());
        m_form->btnExportaClick();
        QCOMPARE(m_form->sFileName, QString());
        QCOMPARE(dialogs().messages(), QStringList());
        QVERIFY(m_form->btnExporta->isEnabled());
        QVERIFY(!barShown());
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void callersGetTheFileNameAfterOk()
    {
        gridtools::registerForms();
        auto* f = qobject_cast<Tfrm_Export_Grid*>(ui::FormRegistry::instance().get("Tfrm_Export_Grid"));
        QVERIFY(f);
        // The registry, the global pointer and creazaFrmExportGrid() must all lead to the same
        // form.
        QCOMPARE(f, gridtools::frm_Export_Grid);
        QCOMPARE(gridtools::creazaFrmExportGrid(), f);
        // The export runs on the registry's form here, so the spy must look at that one instead of
        // m_form.
        m_spy->form = f;
        f->rbCsv->setChecked(true);
        dialogs().answerFile(path("modal"));
        // Queued beforehand because exportaGrid() returns only when the dialog closes; the click
        // fires once its event loop runs.
        QTimer::singleShot(0, f, [f] { f->btnExporta->click(); });
        QCOMPARE(gridtools::exportaGrid(m_grid.get()), path("modal.csv"));
        QVERIFY(!f->isVisible());
        // The one instance keeps the format chosen last.
        QVERIFY(gridtools::creazaFrmExportGrid()->rbCsv->isChecked());
        // Through the registry, by property.
        f->setProperty("ExpGrid", QVariant::fromValue<QObject*>(m_grid.get()));
        // The grid went in as a plain QObject pointer, so this proves that the property turned it
        // back into a DataGrid.
        QCOMPARE(f->ExpGrid.data(), m_grid.get());
        // Setting another grid leaves the name from the last export in place.
        QCOMPARE(f->property("sFileName").toString(), path("modal.csv"));
    }
};

YRK_TEST_MAIN(TstFrmExportGrid)
#include "tst_frm_export_grid.moc"
