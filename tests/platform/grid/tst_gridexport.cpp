/*
 * Writes a grid of five known records to files in a temporary folder and compares the content with
 * what the view shows. init() restores the table, puts quotation marks into one name, binds a
 * fresh grid to the dataset and hides three columns; tests then adjust the view and call
 * exportGrid() or printGridToPdf(). CSV and plain text are compared byte for byte, XML and the
 * workbook are read back through a parser, and HTML and PDF are probed for fragments.
 */
#include "gridfixture.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/gridexport.h"
#include "platform/grid/gridprint.h"
#include "platform/xlsx/reader.h"
#include "support/testmain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QXmlStreamReader>

using namespace yrk;
using namespace yrk::grid;

namespace {

// A file that cannot be opened reads as empty, so a missing export shows up as a failed
// comparison.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The UTF-8 byte order mark, expected at the very start of the CSV and plain text files.
const QByteArray kBom("\xEF\xBB\xBF");

} // namespace

// What a grid export writes: the records as the grid shows them, in each
// format.
class TstGridExport : public QObject {
    Q_OBJECT
    std::unique_ptr<test::GridFixture> m_fx;
    std::unique_ptr<db::Dataset> m_ds;
    std::unique_ptr<DataGrid> m_grid;
    QTemporaryDir m_dir;

    int col(const char* field) const { return m_grid->columnOfField(QString::fromLatin1(field)); }
    QString file(const QString& name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase() { m_fx = std::make_unique<test::GridFixture>(); }
    void cleanupTestCase() { m_fx.reset(); }

    void init()
    {
        m_fx->reset();
        // Quotation marks need doubling in CSV and an entity in HTML, so this one value tests
        // both. The update runs before articles() so that the dataset reads the changed name.
        m_fx->conn()->execRaw("update t_art set den = 'Alfa \"extra\"' where nr = 1");
        m_ds = m_fx->articles();
        m_grid = std::make_unique<DataGrid>();
        m_grid->setColumns(test::GridFixture::columns());
        m_grid->setDataset(m_ds.get());
        // Leaves cod, den, pret, data_doc and activ visible, the five columns the expected outputs
        // start from.
        for (const char* hidden : {"partener", "cant", "obs"})
            m_grid->setColumnVisibleByField(QString::fromLatin1(hidden), false);
    }
    void cleanup()
    {
        // The grid goes first because it holds a raw pointer to the dataset.
        m_grid.reset();
        m_ds.reset();
    }

    // Values are quoted whatever their type, and a quote inside is doubled, so Alfa "extra"
    // becomes "Alfa ""extra""". The record C_1 has no price and no date; both come out as empty
    // quoted values, which keeps the columns aligned.
    void csvHasTabsBetweenQuotedValues()
    {
        exportGrid(*m_grid, ExportFormat::Csv, file("lista.csv"));
        const QByteArray expected = kBom
                                    + "\"Cod\"\t\"Denumire\"\t\"Pret\"\t\"Data\"\t\"Activ\"\r\n"
                                      "\"A1\"\t\"Alfa \"\"extra\"\"\"\t\"10.50\"\t\"01.03.2024\"\t\"True\"\r\n"
                                      "\"A2\"\t\"alfa mare\"\t\"20.00\"\t\"02.03.2024\"\t\"True\"\r\n"
                                      "\"B1\"\t\"Beta\"\t\"5.25\"\t\"28.02.2024\"\t\"False\"\r\n"
                                      "\"C_1\"\t\"Gama\"\t\"\"\t\"\"\t\"True\"\r\n"
                                      "\"C11\"\t\"Gamma 2\"\t\"100.00\"\t\"05.03.2024\"\t\"False\"\r\n";
        QCOMPARE(readAll(file("lista.csv")), expected);
    }

    // Column order, hidden columns, sorting and filter all carry over. Activ leaves A1, A2 and
    // C_1. Gama comes before alfa mare in descending order, so case does not decide the sort: by
    // character code the small a would rank above the capital G.
    void exportFollowsTheView()
    {
        m_grid->moveColumn(col("pret"), 0);
        m_grid->setColumnVisibleByField("data_doc", false);
        m_grid->setSort("den", Qt::DescendingOrder);
        m_grid->addFilterCondition("activ", FilterOperator::Equal, true);
        exportGrid(*m_grid, ExportFormat::Csv, file("vedere.csv"));
        const QByteArray expected = kBom
                                    + "\"Pret\"\t\"Cod\"\t\"Denumire\"\t\"Activ\"\r\n"
                                      "\"\"\t\"C_1\"\t\"Gama\"\t\"True\"\r\n"
                                      "\"20.00\"\t\"A2\"\t\"alfa mare\"\t\"True\"\r\n"
                                      "\"10.50\"\t\"A1\"\t\"Alfa \"\"extra\"\"\"\t\"True\"\r\n";
        QCOMPARE(readAll(file("vedere.csv")), expected);
    }

    void groupsExportExpandedOrAsSeen()
    {
        // The footer mode has to be in force before the P2 group is addressed. Footers stay
        // visible under collapsed groups and take up top-level rows: P1 is row 0, its footer row
        // 1, and P2 therefore row 2.
        m_grid->setSummaries({{"pret", SummaryKind::Sum, ",0.00", SummarySpec::GroupFooter}});
        m_grid->setGroupFooterMode(GroupFooterMode::Always);
        m_grid->setGrouping({"partener"});
        m_grid->setColumnVisibleByField("data_doc", false);
        m_grid->setColumnVisibleByField("activ", false);
        m_grid->collapseAll();
        m_grid->view()->expand(m_grid->model()->index(2, 0)); // P2 open on screen

        // With false the file follows the screen: P1 is collapsed, so its records are left out,
        // yet its footer still sums them: 10.50 + 5.25 + 100.00 = 115.75. In P2 the missing price
        // adds nothing, giving 20.00.
        exportGrid(*m_grid, ExportFormat::Csv, file("vazut.csv"), false);
        QCOMPARE(readAll(file("vazut.csv")), kBom
                                                 + "\"Cod\"\t\"Denumire\"\t\"Pret\"\r\n"
                                                   "\"Partener : P1\"\t\"\"\t\"\"\r\n"
                                                   "\"\"\t\"\"\t\"115.75\"\r\n"
                                                   "\"Partener : P2\"\t\"\"\t\"\"\r\n"
                                                   "\"A2\"\t\"alfa mare\"\t\"20.00\"\r\n"
                                                   "\"C_1\"\t\"Gama\"\t\"\"\r\n"
                                                   "\"\"\t\"\"\t\"20.00\"\r\n");

        // With true the records of P1 are written too, although the group is still collapsed on
        // screen. Splitting at the line feed leaves the carriage return on the lines, hence the
        // one in the comparison below.
        exportGrid(*m_grid, ExportFormat::Csv, file("expandat.csv"), true);
        const QList<QByteArray> lines = readAll(file("expandat.csv")).split('\n');
        QCOMPARE(lines.size(), 11); // header, 2 groups, 5 records, 2 footers, after the last line break
        QCOMPARE(lines[2], QByteArray("\"A1\"\t\"Alfa \"\"extra\"\"\"\t\"10.50\"\r"));

        // XML keeps the nesting.
        exportGrid(*m_grid, ExportFormat::Xml, file("grupe.xml"), true);
        QFile xf(file("grupe.xml"));
        QVERIFY(xf.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&xf);
        QStringList seen;
        // Only groups and rows are collected, so footers do not appear in the list. The loop also
        // ends on malformed XML, which is why hasError() is checked afterwards.
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("group"))
                seen << xml.attributes().value("text").toString();
            if (xml.isStartElement() && xml.name() == QLatin1String("row"))
                seen << QStringLiteral("row");
            if (xml.isEndElement() && xml.name() == QLatin1String("group"))
                seen << QStringLiteral("/group");
        }
        QVERIFY(!xml.hasError());
        QCOMPARE(seen, (QStringList{"Partener : P1", "row", "row", "row", "/group", "Partener : P2", "row", "row",
                                    "/group"}));
    }

    // Cells must come back typed: numbers as doubles, dates as QDate, flags as bool, and missing
    // values as empty variants rather than empty texts. The six rows are the header and five
    // records, so index 4 is C_1.
    void workbookHoldsNumbersDatesAndTexts()
    {
        m_grid->setColumnVisibleByField("cant", true);
        exportGrid(*m_grid, ExportFormat::Xlsx, file("lista.xlsx"));
        const auto rows = xlsx::Reader::readFirstSheet(file("lista.xlsx"));
        QCOMPARE(int(rows.size()), 6);
        QCOMPARE(rows[0], (QVariantList{"Cod", "Denumire", "Pret", "Cant", "Data", "Activ"}));
        QCOMPARE(rows[1], (QVariantList{"A1", "Alfa \"extra\"", 10.5, 2.0, QDate(2024, 3, 1), true}));
        QCOMPARE(rows[4], (QVariantList{"C_1", "Gama", QVariant(), 3.0, QVariant(), true}));
    }

    // Columns are as wide as their longest text, heading included, with one space between: 3 for
    // Cod, 12 for Alfa "extra", 5 for 10.50. Prices are right-aligned, so the Pret heading is
    // shifted by one.
    void textHasFixedWidthColumns()
    {
        m_grid->setColumnVisibleByField("data_doc", false);
        m_grid->setColumnVisibleByField("activ", false);
        m_grid->addFilterCondition("cod", FilterOperator::Like, "A%");
        exportGrid(*m_grid, ExportFormat::Text, file("lista.txt"));
        QCOMPARE(readAll(file("lista.txt")), kBom
                                                 + "Cod Denumire      Pret\r\n"
                                                   "A1  Alfa \"extra\" 10.50\r\n"
                                                   "A2  alfa mare    20.00\r\n");
    }

    void htmlEscapesTexts()
    {
        exportGrid(*m_grid, ExportFormat::Html, file("lista.html"));
        const QString html = QString::fromUtf8(readAll(file("lista.html")));
        QVERIFY(html.contains("<th>Denumire</th>"));
        QVERIFY(html.contains("<td>Alfa &quot;extra&quot;</td>"));
        QVERIFY(html.contains("<td class=\"num\">100.00</td>"));
        // The two classes are added up so that the check holds whichever one the first record
        // gets; the heading row must carry neither.
        QCOMPARE(html.count("<tr class=\"even\">") + html.count("<tr class=\"odd\">"), 5);
    }

    void aFileThatCannotBeCreatedIsReported()
    {
        try {
            // Reaching QFAIL means that no exception was thrown. The message is checked only up to
            // the colon, since the reason after it is not fixed here.
            exportGrid(*m_grid, ExportFormat::Csv, "/nu-exista-director/lista.csv");
            QFAIL("an export into a missing folder succeeded");
        } catch (const ExportError& e) {
            QCOMPARE(e.className(), QStringLiteral("FileCreateError"));
            QVERIFY2(e.message().startsWith("Fisierul /nu-exista-director/lista.csv nu poate fi creat: "),
                     qPrintable(e.message()));
        }
        QVERIFY(!QFile::exists("/nu-exista-director/lista.csv"));
    }

    void printsToPdf()
    {
        printGridToPdf(*m_grid, file("lista.pdf"), "Articole");
        const QByteArray pdf = readAll(file("lista.pdf"));
        QVERIFY(pdf.startsWith("%PDF-"));
        // The page tree of a PDF records its number of pages under /Count; this short list is
        // expected to fit on one.
        QVERIFY(pdf.contains("/Count 1"));
    }
};

YRK_TEST_MAIN(TstGridExport)
#include "tst_gridexport.moc"
