/*
 * Checks the road from data to printed report: renderReport joins a layout, named data connections
 * and parameters into a RenderedReport of blocks and tables, and the writers turn that into text,
 * PDF, HTML, RTF or a file. The helpers supply one small set of invoices, one project with several
 * layouts, and a way to read a PDF back as text per page. Some slots look at the blocks directly,
 * where grouping, sums and currencies are decided; others look at the written output, where page
 * breaks, fitting and escaping are. Layouts come either from project JSON or from
 * ReportLayout::generic adjusted by hand. Expected sums are worked out from the rows built here,
 * so changing a row changes several expectations.
 */
#include "platform/report/reportengine.h"
#include "platform/report/reportoutput.h"
#include "platform/report/reportproject.h"
#include "support/testmain.h"

#include <poppler-qt6.h>

#include <QFontDatabase>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace yrk::report;

namespace {

// Invoices of two suppliers, sorted by supplier as a list query returns them.
ReportData invoices()
{
    // Cells are appended in the order of these columns. The figures reappear below: Alfa SRL sums
    // to 3 and 1.245,00 (10,50 + 1.234,50), the second supplier to 3 and -3,00, the whole list to
    // 6 and 1.242,00.
    ReportData d({QStringLiteral("partener"), QStringLiteral("nr_doc"), QStringLiteral("data_doc"),
                  QStringLiteral("cant"), QStringLiteral("valoare")});
    d.appendRow({QStringLiteral("Alfa SRL"), QStringLiteral("F1"), QDate(2024, 3, 1), 1, 10.5});
    d.appendRow({QStringLiteral("Alfa SRL"), QStringLiteral("F2"), QDate(2024, 3, 2), 2, 1234.5});
    // The letters beyond ASCII and the negative amount are relied on later: the name by the font,
    // HTML, PDF and RTF checks, the amount by the sums.
    d.appendRow({QStringLiteral("Ţesătoria Nouă"), QStringLiteral("F3"), QDate(2024, 3, 5), 3, -3.0});
    return d;
}

// A single row that layouts reach from outside their section, with placeholders of the form
// {connection.field}.
ReportData ownCompany()
{
    ReportData d({QStringLiteral("eu"), QStringLiteral("eu_cui")});
    d.appendRow({QStringLiteral("Firma Mea SA"), QStringLiteral("RO123")});
    return d;
}

// "Facturi" is the full case with header, groups, sums and footer; "Document" is a master with
// linked detail rows; "Texte" exercises placeholders. "CampLipsa" and "ConexiuneLipsa" parse
// without complaint and fail when rendered, since a field or connection can be checked only
// against the data given.
const QByteArray kProject = R"({ "layouts": [
  { "name": "Facturi",
    "title": "Facturi furnizori {Rpt_filtrat}",
    "header": [ "{RvConEu.eu}, CUI {RvConEu.eu_cui}", "Perioada: {Data_Incep} - {Data_Sf}" ],
    "body": [ { "connection": "RvConFacturi",
                "groups": [ { "field": "partener", "header": "Furnizor: {partener}" } ],
                "columns": [ { "field": "nr_doc", "caption": "Numar" },
                             { "field": "data_doc", "caption": "Data" },
                             { "field": "cant", "caption": "Cant", "sum": true },
                             { "field": "valoare", "caption": "Valoare", "format": "#,##0.00", "sum": true } ],
                "totals": "Total general" } ],
    "footer": [ "Intocmit," ] },
  { "name": "Document",
    "body": [ { "connection": "doc", "newPage": true,
                "lines": [ "Factura {nr_doc} din {data_doc:dd.MM.yyyy}", "Furnizor: {partener}" ],
                "detail": { "connection": "poz", "link": { "nr_doc": "nr_doc" },
                            "columns": [ { "field": "articol", "caption": "Articol" },
                                         { "field": "valoare", "caption": "Valoare", "sum": true } ],
                            "totals": "Total factura {nr_doc}" } } ] },
  { "name": "Texte",
    "title": "{{literal}} {Lipsa}|{Titlu}|{RvConEu.eu}",
    "body": [ { "connection": "RvConFacturi", "lines": [ "{nr_doc}/{RvConEu.eu}/{Titlu}" ] } ] },
  { "name": "CampLipsa",
    "body": [ { "connection": "RvConFacturi", "columns": [ { "field": "scadenta" } ] } ] },
  { "name": "ConexiuneLipsa", "header": [ "{RvConData_list.data_incep}" ] }
] })";

// The second key is written in small letters while the layouts say RvConEu, so the shared data
// itself shows that connection names are matched without regard to case.
DataConnections connections()
{
    return {{QStringLiteral("RvConFacturi"), invoices()}, {QStringLiteral("rvconeu"), ownCompany()}};
}

ReportParams params()
{
    return {{QStringLiteral("Rpt_filtrat"), QStringLiteral("(F)")},
            {QStringLiteral("Data_Incep"), QStringLiteral("01.03.2024")},
            {QStringLiteral("Data_Sf"), QStringLiteral("31.03.2024")}};
}

// The default arguments are built anew for each call, so a slot can change its own copy of the
// data or parameters without affecting another.
RenderedReport render(const QString& layout, const DataConnections& data = connections(),
                      const ReportParams& p = params())
{
    // Parsed once, at the first call, and then shared by the slots that go through this helper.
    // Slots that need another layout parse a project of their own.
    static const ReportProject project = ReportProject::parse(kProject, QStringLiteral("rpt_yrk\\Test.rav"));
    return renderReport(project.layout(layout), data, p);
}

// Gives the text of each page, in page order. Bytes that Poppler cannot load give an empty list,
// so checking the number of pages also checks that the PDF is readable.
QStringList pdfPages(const QByteArray& pdf)
{
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::loadFromData(pdf);
    if (!doc)
        return {};
    QStringList pages;
    // A null rectangle asks Poppler for the text of the whole page.
    for (int i = 0; i < doc->numPages(); ++i)
        pages.append(doc->page(i)->text(QRectF()));
    return pages;
}

// The counterpart of render for layouts that must fail. If rendering succeeds the marker is
// returned, which differs from each expected message.
QString renderError(const QString& layout, const DataConnections& data = connections())
{
    try {
        render(layout, data);
    } catch (const ReportError& e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

} // namespace

class TstReportRender : public QObject {
    Q_OBJECT

private slots:
    void fontHasRomanianLetters()
    {
        const QFontMetrics fm(QFont(QStringLiteral("DejaVu Sans")));
        // Romanian text comes with two encodings of s and t: with comma below (ș, ț) and with
        // cedilla (ş, ţ). The invoices here use the cedilla form, so the font must have both, or
        // letters would be missing from the print.
        for (char32_t c : {U'ă', U'â', U'î', U'ș', U'ț', U'Ș', U'Ț', U'ş', U'ţ'})
            QVERIFY(fm.inFontUcs4(c));
    }

    void values_data()
    {
        QTest::addColumn<QVariant>("value");
        // Empty means no mask: the value is then printed by the rule for its type.
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::newRow("null") << QVariant() << ""
                              << "";
        QTest::newRow("date") << QVariant(QDate(2024, 3, 1)) << ""
                              << "01.03.2024";
        QTest::newRow("date with a pattern") << QVariant(QDate(2024, 3, 1)) << "yyyy-MM"
                                             << "2024-03";
        // A moment at exactly 00:00 prints as a plain date. Any other time is printed to the
        // minute: 14:05:09 in the next row becomes 14:05.
        QTest::newRow("midnight moment") << QVariant(QDateTime(QDate(2024, 3, 1), QTime(0, 0))) << ""
                                         << "01.03.2024";
        QTest::newRow("moment") << QVariant(QDateTime(QDate(2024, 3, 1), QTime(14, 5, 9))) << ""
                                << "01.03.2024 14:05";
        QTest::newRow("fraction") << QVariant(1234567.5) << ""
                                  << "1.234.567,50";
        // Two decimals are the least a fraction gets, not the most: 0.123456 keeps its six, while
        // 1234567.5 above is filled up to ,50.
        QTest::newRow("price keeps its decimals") << QVariant(0.123456) << ""
                                                  << "0,123456";
        // In binary 0.1 + 0.2 is slightly more than 0.3. The surplus far behind the decimal point
        // has to be rounded off before the decimals are counted, or the rule that keeps decimals
        // would print a long tail.
        QTest::newRow("binary noise rounded away") << QVariant(0.1 + 0.2) << ""
                                                   << "0,30";
        QTest::newRow("negative") << QVariant(-1234.5) << ""
                                  << "-1.234,50";
        // -0.001 rounds to zero at two decimals, and the sign is dropped with it; formatting the
        // number directly would give "-0,00".
        QTest::newRow("negative zero after rounding") << QVariant(-0.001) << "#,##0.00"
                                                      << "0,00";
        // Whole numbers can be years or document numbers, so without a mask they get no thousands
        // separator: 2024 and not 2.024. A mask still applies to them, as the row with 7 and
        // "0.00" shows.
        QTest::newRow("integer is not grouped") << QVariant(2024) << ""
                                                << "2024";
        QTest::newRow("large integer") << QVariant(qlonglong(12345678901)) << ""
                                       << "12345678901";
        QTest::newRow("mask with grouping") << QVariant(1234.5) << "#,##0.00"
                                            << "1.234,50";
        // A half is rounded away from zero: 1234.5 gives 1235, where rounding to the even
        // neighbour would give 1234.
        QTest::newRow("mask without decimals") << QVariant(1234.5) << "0"
                                               << "1235";
        // One decimal is required and two more are optional, so 2.5 prints as "2,5" without
        // trailing zeros.
        QTest::newRow("mask with optional decimals") << QVariant(2.5) << "0.0##"
                                                     << "2,5";
        QTest::newRow("mask on an integer") << QVariant(7) << "0.00"
                                            << "7,00";
        // Text in the mask is copied as it stands. The percent sign does not multiply by a
        // hundred: 19.0 gives "19 %".
        QTest::newRow("mask with text around") << QVariant(19.0) << "0 %"
                                               << "19 %";
        QTest::newRow("true") << QVariant(true) << ""
                              << "Da";
        QTest::newRow("false") << QVariant(false) << ""
                               << "Nu";
        QTest::newRow("text") << QVariant(QStringLiteral("Şurub")) << ""
                              << "Şurub";
    }

    void values()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, format);
        QFETCH(QString, text);
        QCOMPARE(formatValue(value, format), text);
    }

    void groupsAndSumsAsText()
    {
        // Column widths follow the widest cell, footers included: "Total Ţesătoria Nouă" makes the
        // first column 20 wide, and 20 + 10 + 4 + 8 with three gaps of 2 gives the 48 dashes of
        // the rule. The group declares no footer, so "Total" plus the group's value is the
        // default. Numbers are set to the right and their captions with them.
        QCOMPARE(toText(render(QStringLiteral("Facturi"))),
                 QStringLiteral("Facturi furnizori (F)\n"
                                "=====================\n"
                                "\n"
                                "Firma Mea SA, CUI RO123\n"
                                "Perioada: 01.03.2024 - 31.03.2024\n"
                                "\n"
                                "Numar                 Data        Cant  Valoare\n"
                                "--------------------  ----------  ----  --------\n"
                                "Furnizor: Alfa SRL\n"
                                "F1                    01.03.2024     1     10,50\n"
                                "F2                    02.03.2024     2  1.234,50\n"
                                "Total Alfa SRL                       3  1.245,00\n"
                                "Furnizor: Ţesătoria Nouă\n"
                                "F3                    05.03.2024     3     -3,00\n"
                                "Total Ţesătoria Nouă                 3     -3,00\n"
                                "------------------------------------------------\n"
                                "Total general                        6  1.242,00\n"
                                "\n"
                                "\n"
                                "Intocmit,\n"));
    }

    // A summary keeps the group headers above the last group and one line
    // per value of the last group, with its sums; no rows.
    void summaryPrintsOnlyTheSums()
    {
        // The grouping field is also a column here, but no invoice row may appear: what remains is
        // the footer line of each supplier and the grand total.
        const ReportProject project = ReportProject::parse(R"({ "layouts": [ { "name": "Sume", "title": "Sume",
            "body": [ { "connection": "RvConFacturi", "summary": true, "totals": "Total general",
                        "groups": [ { "field": "partener", "footer": "{partener}" } ],
                        "columns": [ { "field": "partener", "caption": "Furnizor" },
                                     { "field": "cant", "caption": "Cant", "sum": true },
                                     { "field": "valoare", "caption": "Valoare", "format": "#,##0.00", "sum": true } ] } ] } ] })",
                                                           QStringLiteral("rpt_yrk\\Sume.rav"));
        const QString text = toText(renderReport(project.layout(QStringLiteral("Sume")), connections(), params()));
        // Padding depends on the column widths, so the pattern accepts any number of blanks. The
        // closing line break makes the sum the last thing on its line.
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("Alfa SRL +3 +1.245,00\n"))), qPrintable(text));
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("Total general +6 +1.242,00\n"))), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("F1")));
        QVERIFY(!text.contains(QStringLiteral("Furnizor: ")));
        // Without a group a summary would have no lines to print, so the project is refused when
        // it is parsed, before data is involved.
        const QByteArray noGroups =
            R"({ "layouts": [ { "name": "S", "body": [ { "connection": "RvConFacturi", "summary": true } ] } ] })";
        QVERIFY_THROWS_EXCEPTION(ReportError, ReportProject::parse(noGroups, QStringLiteral("rpt_yrk\\S.rav")));
    }

    void masterDetailAsText()
    {
        ReportData doc({QStringLiteral("nr_doc"), QStringLiteral("data_doc"), QStringLiteral("partener")});
        doc.appendRow({QStringLiteral("F1"), QDate(2024, 3, 1), QStringLiteral("Alfa SRL")});
        doc.appendRow({QStringLiteral("F2"), QDate(2024, 3, 2), QStringLiteral("Beta SRL")});
        doc.appendRow({QStringLiteral("F3"), QDate(2024, 3, 3), QStringLiteral("Gama SRL")});
        ReportData poz({QStringLiteral("nr_doc"), QStringLiteral("articol"), QStringLiteral("valoare")});
        // The rows of F2 stand before those of F1, so details must be picked by the link and not
        // by their position. Within F1 the order of the rows is kept: Ciment, then Var. F3 has no
        // rows at all.
        poz.appendRow({QStringLiteral("F2"), QStringLiteral("Cuie"), 5.0});
        poz.appendRow({QStringLiteral("F1"), QStringLiteral("Ciment"), 100.0});
        poz.appendRow({QStringLiteral("F1"), QStringLiteral("Var"), 20.25});
        const RenderedReport r =
            render(QStringLiteral("Document"), {{QStringLiteral("doc"), doc}, {QStringLiteral("poz"), poz}});
        // "Total factura F1" sets the first column at 16, which with a gap of 2 and an amount
        // column of 7 makes the rule of 25 dashes. The form feeds stand between documents and not
        // before the first. F3 still prints its table, with headings and a total of 0,00: no text
        // for an empty table is declared, and the total is captioned from the master row's nr_doc.
        QCOMPARE(toText(r), QStringLiteral("Factura F1 din 01.03.2024\n"
                                           "Furnizor: Alfa SRL\n"
                                           "Articol           Valoare\n"
                                           "----------------  -------\n"
                                           "Ciment             100,00\n"
                                           "Var                 20,25\n"
                                           "-------------------------\n"
                                           "Total factura F1   120,25\n"
                                           "\n"
                                           "\f\n"
                                           "Factura F2 din 02.03.2024\n"
                                           "Furnizor: Beta SRL\n"
                                           "Articol           Valoare\n"
                                           "----------------  -------\n"
                                           "Cuie                 5,00\n"
                                           "-------------------------\n"
                                           "Total factura F2     5,00\n"
                                           "\n"
                                           "\f\n"
                                           "Factura F3 din 03.03.2024\n"
                                           "Furnizor: Gama SRL\n"
                                           "Articol           Valoare\n"
                                           "----------------  -------\n"
                                           "-------------------------\n"
                                           "Total factura F3     0,00\n"));
        // Each document on its own page, its positions with it.
        const QStringList pages = pdfPages(toPdf(r));
        // Two breaks between three documents give three pages. An extra break at the start or end
        // would show up here as an additional page.
        QCOMPARE(pages.size(), 3);
        QVERIFY(pages[0].contains(QStringLiteral("Ciment")) && pages[0].contains(QStringLiteral("Alfa SRL")));
        QVERIFY(!pages[0].contains(QStringLiteral("Cuie")));
        QVERIFY(pages[1].contains(QStringLiteral("Cuie")) && pages[1].contains(QStringLiteral("Beta SRL")));
    }

    void placeholders()
    {
        ReportParams p = params();
        // The layouts write {Titlu}, so this also shows that parameter names are matched without
        // regard to case.
        p.append({QStringLiteral("titlu"), QStringLiteral("T")});
        const RenderedReport r = render(QStringLiteral("Texte"), connections(), p);
        // Doubled braces print as single ones. An unknown plain name such as {Lipsa} prints as
        // nothing, which leaves the blank before the first bar. A missing field or connection, by
        // contrast, is an error; see whatALayoutLacks.
        QCOMPARE(r.title, QStringLiteral("{literal} |T|Firma Mea SA"));
        QStringList texts;
        for (const RenderedBlock& b : r.blocks) {
            if (b.kind == RenderedBlock::Text)
                texts << b.text;
        }
        // One line per invoice. The three placeholders are filled from three sources: the current
        // row of the section, another connection's data, and the parameters.
        QCOMPARE(texts, (QStringList{QStringLiteral("F1/Firma Mea SA/T"), QStringLiteral("F2/Firma Mea SA/T"),
                                     QStringLiteral("F3/Firma Mea SA/T")}));
    }

    void whatALayoutLacks_data()
    {
        QTest::addColumn<QString>("layout");
        // Whether the invoices are handed over as a data set that is not open, so that one layout
        // can be used both for the good case and for this failure.
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QString>("message");
        QTest::newRow("field")
            << "CampLipsa" << false
            << "Raportul \"CampLipsa\": conexiunea de date \"RvConFacturi\" nu are campul \"scadenta\".";
        // The name in the message is spelt as the layout has it. The layout has no body, so a
        // placeholder in its header is enough to need the connection.
        QTest::newRow("connection")
            << "ConexiuneLipsa" << false
            << "Raportul \"ConexiuneLipsa\" foloseste conexiunea de date \"RvConData_list\", care nu a fost data.";
        QTest::newRow("closed dataset")
            << "Facturi" << true
            << "Raportul \"Facturi\": setul de date al conexiunii \"RvConFacturi\" nu este deschis.";
    }

    void whatALayoutLacks()
    {
        QFETCH(QString, layout);
        QFETCH(bool, closed);
        QFETCH(QString, message);
        DataConnections data = connections();
        // The closed set must take the place of the open one under the same name. If it did not,
        // the report would render and the comparison would get "<no error>".
        if (closed)
            data.insert(QStringLiteral("RvConFacturi"), ReportData::closed());
        QCOMPARE(renderError(layout, data), message);
    }

    void genericLayoutShowsVisibleColumns()
    {
        // A copy of the invoices, so hiding a column and renaming another stays within this slot.
        ReportData d = invoices();
        d.setVisible(d.columnIndex(QStringLiteral("cant")), false);
        d.setCaption(d.columnIndex(QStringLiteral("nr_doc")), QStringLiteral("NrDoc"));
        const RenderedReport r =
            renderReport(ReportLayout::generic(QStringLiteral("lista"), QStringLiteral("Lista {x}")),
                         {{QStringLiteral("lista"), d}}, {});
        // A title given to a generic layout is printed as it is. Run through the placeholders it
        // would lose {x}, since no such parameter is passed.
        QCOMPARE(r.title, QStringLiteral("Lista {x}"));
        QCOMPARE(r.tables.size(), 1);
        QStringList captions;
        for (const RenderedColumn& c : r.tables[0].columns)
            captions << c.caption;
        // The hidden column is left out altogether, and a column without a caption of its own
        // shows its field name.
        QCOMPARE(captions, (QStringList{QStringLiteral("partener"), QStringLiteral("NrDoc"), QStringLiteral("data_doc"),
                                        QStringLiteral("valoare")}));
        // Indices here count the visible columns: valoare is the fifth column of the data but the
        // fourth of the table. With no alignment declared, amounts go to the right and text to the
        // left.
        QCOMPARE(r.tables[0].columns[3].align, Qt::Alignment(Qt::AlignRight));
        QCOMPARE(r.tables[0].columns[0].align, Qt::Alignment(Qt::AlignLeft));
    }

    void pdfReadsBack()
    {
        const QByteArray pdf = toPdf(render(QStringLiteral("Facturi")));
        QVERIFY(pdf.startsWith("%PDF"));
        const QStringList pages = pdfPages(pdf);
        QCOMPARE(pages.size(), 1);
        // The page line is the default one, since the layout declares none. The strings are UTF-8
        // bytes and are converted as such, or the supplier's name would not match.
        for (const char* expected : {"Facturi furnizori (F)", "Firma Mea SA", "Furnizor: Ţesătoria Nouă", "1.234,50",
                                     "Total general", "1.242,00", "Pagina 1 din 1"}) {
            QVERIFY2(pages[0].contains(QString::fromUtf8(expected)), expected);
        }
    }

    // A narrow amount column prints its year's total whole; a text too long
    // for its column is cut with an ellipsis.
    void amountsNeverCut()
    {
        // The total is taken from the exact amounts and not from the printed ones. Twice
        // 31217283.945 is 62434567.89, while adding the two printed 31.217.283,95 would end in
        // ,90.
        ReportData d({QStringLiteral("partener"), QStringLiteral("valoare")});
        d.appendRow({QStringLiteral("Alfa SRL cu un nume foarte lung de tot"), 31217283.945});
        d.appendRow({QStringLiteral("Beta SRL"), 31217283.945});
        const ReportProject project = ReportProject::parse(R"({ "layouts": [ { "name": "Ingust",
            "body": [ { "connection": "c", "totals": "Total general",
                        "columns": [ { "field": "partener", "caption": "Furnizor", "width": 5 },
                                     { "field": "valoare", "caption": "Scutit", "width": 3, "format": "#,##0.00",
                                       "sum": true },
                                     { "field": "partener", "caption": "Alt text", "width": 60 } ] } ] } ] })",
                                                           QStringLiteral("rpt_yrk\\Test.rav"));
        const QStringList pages =
            pdfPages(toPdf(renderReport(project.layout(QStringLiteral("Ingust")), {{QStringLiteral("c"), d}}, {})));
        QCOMPARE(pages.size(), 1);
        QVERIFY2(pages[0].contains(QStringLiteral("62.434.567,89")), qPrintable(pages[0]));
        QVERIFY2(pages[0].contains(QStringLiteral("31.217.283,95")), qPrintable(pages[0]));
        // The same page has to show both treatments: the amounts in the column of width 3 are
        // whole, and the long name in the column of width 5 ends in an ellipsis.
        QVERIFY2(pages[0].contains(QChar(0x2026)), qPrintable(pages[0])); // the narrow name column
    }

    // A code a little wider than its column is drawn narrower, whole: a
    // code cut short names another account.
    void codesPrintedWhole()
    {
        ReportData d({QStringLiteral("cont"), QStringLiteral("valoare")});
        d.appendRow({QStringLiteral("408.ALFAWWW"), 10.0});
        // The generic layout supplies the page, the title and one section. The column list set
        // below takes the place of the columns it would derive from the data.
        ReportLayout l = ReportLayout::generic(QStringLiteral("c"), QStringLiteral("Conturi"));
        ReportColumnSpec cont;
        cont.field = QStringLiteral("cont");
        cont.caption = QStringLiteral("Cont");
        cont.width = 10;
        ReportColumnSpec valoare;
        valoare.field = QStringLiteral("valoare");
        valoare.caption = QStringLiteral("Valoare");
        valoare.width = 100;
        l.body.front().columns = {cont, valoare};
        const QStringList pages = pdfPages(toPdf(renderReport(l, {{QStringLiteral("c"), d}}, {})));
        QVERIFY2(pages[0].contains(QStringLiteral("408.ALFAWWW")), qPrintable(pages[0]));
        // Looks at the whole page, so title, captions and page line must fit as well. Together
        // with the check above it rules out both a cut code and one that is shortened with a mark.
        QVERIFY2(!pages[0].contains(QChar(0x2026)), qPrintable(pages[0]));
    }

    // What a list declares for its readers: a group without a value named
    // as such, a total that names its one currency, and in place of an empty
    // table the line that says so, without a zero total.
    void groupsTotalsAndEmptyListsInWords_data()
    {
        QTest::addColumn<bool>("empty");
        QTest::addColumn<QStringList>("lines"); // headers and sum lines, in order
        // The group without a value uses its own text in place of the entire header, not inside
        // "Loc: ...", and after "Total" in the footer. The grand total names EUR because the
        // section asks for the currency to be named; a group footer over one currency does not.
        QTest::newRow("rows") << false
                              << QStringList{"Loc: DEPOZIT", "Total DEPOZIT|30,00", "(fara loc de cost)",
                                             "Total (fara loc de cost)|5,00", "Total general EUR|35,00"};
        // The text for the empty list is the whole expectation: neither a group nor a total line
        // may follow it.
        QTest::newRow("no row") << true << QStringList{"Nu sunt inregistrari."};
    }

    void groupsTotalsAndEmptyListsInWords()
    {
        QFETCH(bool, empty);
        QFETCH(QStringList, lines);
        ReportData d({QStringLiteral("loc"), QStringLiteral("moneda"), QStringLiteral("valoare")});
        if (!empty) {
            d.appendRow({QStringLiteral("DEPOZIT"), QStringLiteral("EUR"), 30.0});
            // A null value and not an empty string: this is the row that forms the group without a
            // cost centre.
            d.appendRow({QVariant(), QStringLiteral("EUR"), 5.0});
        }
        ReportLayout l = ReportLayout::generic(QStringLiteral("c"), QStringLiteral("Locuri"));
        // A reference into the layout, so the settings below change what is rendered. It has to
        // stay a reference; a copy would leave the generic section as it was.
        ReportSection& s = l.body.front();
        ReportColumnSpec loc;
        loc.field = QStringLiteral("loc");
        ReportColumnSpec valoare;
        valoare.field = QStringLiteral("valoare");
        valoare.format = QStringLiteral("#,##0.00");
        valoare.sum = true;
        s.columns = {loc, valoare};
        ReportGroupSpec g;
        g.field = QStringLiteral("loc");
        g.header = QStringLiteral("Loc: {loc}");
        g.none = QStringLiteral("(fara loc de cost)");
        s.groups = {g};
        s.currency = QStringLiteral("moneda");
        s.currencyNamed = true;
        s.totals = QStringLiteral("Total general");
        s.emptyText = QStringLiteral("Nu sunt inregistrari.");
        const RenderedReport r = renderReport(l, {{QStringLiteral("c"), d}}, {});
        QStringList got;
        for (const RenderedBlock& b : r.blocks) {
            // The title can also arrive as a text block, so it is filtered out by its content. Sum
            // lines are joined with a bar, which makes caption and amount comparable as one
            // string.
            if (b.kind == RenderedBlock::GroupHeader || (b.kind == RenderedBlock::Text && b.text != r.title))
                got << b.text;
            else if (b.kind == RenderedBlock::GroupFooter || b.kind == RenderedBlock::Total)
                got << b.cells.join(u'|');
        }
        QCOMPARE(got, lines);
    }

    // A section whose total names its currency knows it: from each row's
    // currency field, or the one currency of every amount; summing amounts
    // of currencies it cannot tell apart, it is refused, rows or none. A
    // group without a value is named by its `none` text in its footer too,
    // whatever footer it declares.
    void totalNamesTheCurrencyItKnows_data()
    {
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("amountsIn");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<QStringList>("lines"); // sum lines in order; empty: refused
        // Account 401 has EUR 20 and Lei 10 and so gets two footers, each with its currency. The
        // group without an account has one currency and one plain footer. The grand total adds per
        // currency: EUR 20, and Lei 10 + 5 = 15.
        QTest::newRow("field per row") << "moneda"
                                       << "" << false
                                       << QStringList{"Total 401 EUR|20,00", "Total 401 Lei|10,00",
                                                      "Total (fara cont)|5,00", "Total general EUR|20,00",
                                                      "Total general Lei|15,00"};
        // The section declares one currency for its amounts and no currency field, so what the
        // rows say in moneda is not looked at: 20 + 10 gives one footer of 30, and the total of 35
        // is named Lei.
        QTest::newRow("every amount in Lei")
            << ""
            << "Lei" << false << QStringList{"Total 401|30,00", "Total (fara cont)|5,00", "Total general Lei|35,00"};
        QTest::newRow("no currency") << ""
                                     << "" << false << QStringList{};
        // The refusal depends on what the layout declares and not on the rows. Such a layout
        // therefore fails on an empty list too, instead of waiting for the first period that has
        // data.
        QTest::newRow("no currency, no row") << ""
                                             << "" << true << QStringList{};
    }

    void totalNamesTheCurrencyItKnows()
    {
        QFETCH(QString, currency);
        QFETCH(QString, amountsIn);
        QFETCH(bool, empty);
        QFETCH(QStringList, lines);
        ReportData d(
            {QStringLiteral("conts"), QStringLiteral("conta"), QStringLiteral("moneda"), QStringLiteral("valoare")});
        if (!empty) {
            d.appendRow({QStringLiteral("401"), QStringLiteral("401.01"), QStringLiteral("EUR"), 20.0});
            d.appendRow({QStringLiteral("401"), QStringLiteral("401.01"), QStringLiteral("Lei"), 10.0});
            d.appendRow({QVariant(), QVariant(), QStringLiteral("Lei"), 5.0});
        }
        ReportLayout l = ReportLayout::generic(QStringLiteral("c"), QStringLiteral("Conturi"));
        ReportSection& s = l.body.front();
        ReportColumnSpec conta;
        conta.field = QStringLiteral("conta");
        ReportColumnSpec valoare;
        valoare.field = QStringLiteral("valoare");
        valoare.format = QStringLiteral("#,##0.00");
        valoare.sum = true;
        s.columns = {conta, valoare};
        ReportGroupSpec g;
        g.field = QStringLiteral("conta");
        // The group changes when either conta or conts changes. In the third row both are null,
        // which makes it the group named by the none text.
        g.keys = {QStringLiteral("conts")};
        g.header = QStringLiteral("Cont {conts}");
        g.none = QStringLiteral("(fara cont)");
        // For the group without an account this pattern gives way to "Total (fara cont)"; filled
        // in literally it would leave a bare "Total".
        g.footer = QStringLiteral("Total {conts}");
        s.groups = {g};
        s.currency = currency;
        s.amountsIn = amountsIn;
        s.currencyNamed = true;
        s.totals = QStringLiteral("Total general");
        s.emptyText = QStringLiteral("Nu sunt inregistrari.");
        if (lines.isEmpty()) {
            try {
                renderReport(l, {{QStringLiteral("c"), d}}, {});
                QFAIL("rendered");
            } catch (const ReportError& e) {
                // Compares just the part that gives the reason, so the rest of the sentence can
                // change without touching this slot.
                QVERIFY2(e.message().contains(QLatin1String("fara sa spuna moneda")), qPrintable(e.message()));
            }
            return;
        }
        const RenderedReport r = renderReport(l, {{QStringLiteral("c"), d}}, {});
        QStringList got;
        for (const RenderedBlock& b : r.blocks) {
            if (b.kind == RenderedBlock::GroupFooter || b.kind == RenderedBlock::Total)
                got << b.cells.join(u'|');
        }
        // The cells of a sum line are joined in column order, and the caption takes the place of
        // the first column. That is why conta shows no value of its own here.
        QCOMPARE(got, lines);
    }

    void pdfTextHasNoLigatures()
    {
        ReportData d({QStringLiteral("den")});
        // The text is full of "fi" and "fl". If the font joined such a pair into one glyph, the
        // PDF could give it back as a single character, and searching or copying the words would
        // fail.
        d.appendRow({QStringLiteral("afisate profil fluture")});
        const QStringList pages = pdfPages(toPdf(renderReport(
            ReportLayout::generic(QStringLiteral("l"), QStringLiteral("fise")), {{QStringLiteral("l"), d}}, {})));
        // Takes value(0) and not [0], so a PDF that cannot be read gives an empty string and a
        // failed check instead of an index outside the list.
        QVERIFY2(pages.value(0).contains(QStringLiteral("afisate profil fluture")), qPrintable(pages.value(0)));
        QVERIFY(pages.value(0).contains(QStringLiteral("fise")));
    }

    // A long list runs over several pages; each page repeats the column
    // headings and says which page it is.
    void longListOverPages()
    {
        ReportData d({QStringLiteral("nr"), QStringLiteral("articol")});
        // Enough rows to force several pages. The exact number depends on font and line height, so
        // below only a minimum of three is asked for.
        for (int i = 1; i <= 300; ++i)
            d.appendRow({i, QStringLiteral("Articol %1").arg(i)});
        const RenderedReport r = renderReport(ReportLayout::generic(QStringLiteral("l"), QStringLiteral("Articole")),
                                              {{QStringLiteral("l"), d}}, {});
        const QStringList pages = pdfPages(toPdf(r));
        QVERIFY(pages.size() >= 3);
        for (int i = 0; i < pages.size(); ++i) {
            // The search is case-sensitive: "articol" in small letters is the column heading,
            // while the rows say "Articol 1" and the title "Articole". The match therefore proves
            // that the heading is repeated and not merely that rows are there.
            QVERIFY2(pages[i].contains(QStringLiteral("articol")), qPrintable(QString::number(i)));
            QVERIFY(pages[i].contains(QStringLiteral("Pagina %1 din %2").arg(i + 1).arg(pages.size())));
        }
        QVERIFY(pages.last().contains(QStringLiteral("Articol 300")));
        // The page count of PagedReport and that of the PDF must agree, so both have to break
        // pages in the same places.
        QCOMPARE(PagedReport(r).pageCount(), pages.size());
    }

    // A group marked to start a page puts each supplier after the first on a
    // page of its own, under the column headings, and the group's sums stay
    // with their rows.
    void groupStartsAPage()
    {
        // The flag stands on the group, unlike in "Document", where it stands on the section and
        // breaks between master rows.
        const ReportProject project = ReportProject::parse(R"({ "layouts": [ { "name": "PeFurnizor",
            "body": [ { "connection": "RvConFacturi",
                        "groups": [ { "field": "partener", "header": "Furnizor: {partener}", "newPage": true } ],
                        "columns": [ { "field": "nr_doc", "caption": "Numar" },
                                     { "field": "valoare", "caption": "Valoare", "format": "#,##0.00", "sum": true } ],
                        "totals": "Total general" } ] } ] })",
                                                           QStringLiteral("rpt_yrk\\Test.rav"));
        const RenderedReport r = renderReport(project.layout(QStringLiteral("PeFurnizor")), connections(), params());
        const QStringList pages = pdfPages(toPdf(r));
        // Two suppliers, two pages: the first group must not start with a break, which would leave
        // a page without rows in front. The grand total follows the last group and does not get a
        // page of its own.
        QCOMPARE(pages.size(), 2);
        QCOMPARE(PagedReport(r).pageCount(), 2);
        QVERIFY2(pages[0].contains(QStringLiteral("Furnizor: Alfa SRL")), qPrintable(pages[0]));
        QVERIFY(pages[0].contains(QStringLiteral("1.245,00")));
        QVERIFY(!pages[0].contains(QStringLiteral("F3")));
        // The heading comes again above the second supplier, as on the pages of a long list.
        QVERIFY2(pages[1].contains(QStringLiteral("Numar")), qPrintable(pages[1]));
        QVERIFY(pages[1].contains(QStringLiteral("Furnizor: Ţesătoria Nouă")));
        QVERIFY(pages[1].contains(QStringLiteral("Total general")));
        QVERIFY(!pages[1].contains(QStringLiteral("F2")));
    }

    // Two synthetic accounts with the same analytic code are two groups:
    // a group keyed by the analytic code and its account changes on either.
    void groupKeyedBySeveralFields()
    {
        // The analytic code is "1" in all three rows. Grouped by it alone they would form a single
        // group of 35,00; with the account as a second key they form 401 with 10,00 and 5121 with
        // 20 + 5 = 25,00.
        ReportData d({QStringLiteral("conts"), QStringLiteral("conta"), QStringLiteral("valoare")});
        d.appendRow({QStringLiteral("401"), QStringLiteral("1"), 10.0});
        d.appendRow({QStringLiteral("5121"), QStringLiteral("1"), 20.0});
        d.appendRow({QStringLiteral("5121"), QStringLiteral("1"), 5.0});
        const ReportProject project = ReportProject::parse(R"({ "layouts": [ { "name": "Corespondent",
            "body": [ { "connection": "c",
                        "groups": [ { "field": "conta", "keys": ["conts"], "header": "Cont {conts} {conta}",
                                      "footer": "Total {conts} {conta}" } ],
                        "columns": [ { "field": "conta", "caption": "Analitic" },
                                     { "field": "valoare", "caption": "Valoare", "format": "#,##0.00", "sum": true } ],
                        "totals": "Total general" } ] } ] })",
                                                           QStringLiteral("rpt_yrk\\Test.rav"));
        const QString text =
            toText(renderReport(project.layout(QStringLiteral("Corespondent")), {{QStringLiteral("c"), d}}, {}));
        for (const char* line :
             {"Cont 401 1", "Total 401 1", "10,00", "Cont 5121 1", "Total 5121 1", "25,00", "Total general", "35,00"})
            QVERIFY2(text.contains(QLatin1String(line)), qPrintable(text));
        // The presence of the lines does not prove their order. The total of the first account has
        // to stand before the header of the second, which shows that the first group was closed
        // before the next one began.
        QVERIFY2(text.indexOf(QLatin1String("Total 401 1")) < text.indexOf(QLatin1String("Cont 5121 1")),
                 qPrintable(text));
    }

    // Amounts of different currencies are never added: a footer or total
    // over several currencies is one line per currency, then the Lei columns
    // across them; a list converted to Lei has one line.
    void sumsKeptApartPerCurrency_data()
    {
        QTest::addColumn<bool>("summary");
        QTest::addColumn<bool>("converted");
        QTest::addColumn<QStringList>("lines"); // caption|valoare|valoare_lei of every footer and total
        // The amounts per currency: EUR 100 + 50 = 150, worth 495 + 248 = 743 Lei; Lei 200; USD
        // 10, worth 45. The last line adds the Lei column alone, 743 + 200 + 45 = 988, and leaves
        // the other cell empty, because 150, 200 and 10 have no common unit.
        const QStringList totals{"Total general EUR|150,00|743,00", "Total general Lei|200,00|200,00",
                                 "Total general USD|10,00|45,00", "Total general echivalent Lei||988,00"};
        // Alfa SRL has two currencies and so gets one line for each and an equivalent. Beta SRL
        // and Gama SRL have one currency each, and their single line needs neither a currency name
        // nor an equivalent.
        QTest::newRow("detailed") << false << false
                                  << QStringList{"Total Alfa SRL EUR|100,00|495,00", "Total Alfa SRL Lei|200,00|200,00",
                                                 "Total Alfa SRL echivalent Lei||695,00", "Total Beta SRL|50,00|248,00",
                                                 "Total Gama SRL|10,00|45,00"}
                                         + totals;
        // The same sums without the invoice rows. The footer caption has no "Total" in this case,
        // because the line stands for the supplier itself.
        QTest::newRow("summary") << true << false
                                 << QStringList{"Alfa SRL EUR|100,00|495,00", "Alfa SRL Lei|200,00|200,00",
                                                "Alfa SRL echivalent Lei||695,00", "Beta SRL|50,00|248,00",
                                                "Gama SRL|10,00|45,00"}
                                        + totals;
        // With the conversion switched on the currencies are no longer kept apart: 100 + 200 = 300
        // for Alfa SRL, and 300 + 50 + 10 = 360 overall. The rows are the same as in the other
        // cases; the parameter alone makes the difference.
        QTest::newRow("converted to Lei") << false << true
                                          << QStringList{"Total Alfa SRL|300,00|695,00", "Total Beta SRL|50,00|248,00",
                                                         "Total Gama SRL|10,00|45,00", "Total general|360,00|988,00"};
    }

    void sumsKeptApartPerCurrency()
    {
        QFETCH(bool, summary);
        QFETCH(bool, converted);
        QFETCH(QStringList, lines);
        ReportData d({QStringLiteral("partener"), QStringLiteral("moneda"), QStringLiteral("valoare"),
                      QStringLiteral("valoare_lei")});
        d.appendRow({QStringLiteral("Alfa SRL"), QStringLiteral("EUR"), 100.0, 495.0});
        d.appendRow({QStringLiteral("Alfa SRL"), QStringLiteral("Lei"), 200.0, 200.0});
        d.appendRow({QStringLiteral("Beta SRL"), QStringLiteral("EUR"), 50.0, 248.0});
        d.appendRow({QStringLiteral("Gama SRL"), QStringLiteral("USD"), 10.0, 45.0});
        // %1 becomes the JSON word true or false, so it stands without quotes; %2 is the start of
        // the footer caption and may be empty. Both are filled in one call.
        const QString json = QStringLiteral(R"({ "layouts": [ { "name": "Sold",
            "body": [ { "connection": "c", "currency": "moneda", "summary": %1, "totals": "Total general",
                        "groups": [ { "field": "partener", "footer": "%2{partener}" } ],
                        "columns": [ { "field": "partener", "caption": "Furnizor" },
                                     { "field": "valoare", "caption": "Valoare", "format": "#,##0.00", "sum": true },
                                     { "field": "valoare_lei", "caption": "Lei", "format": "#,##0.00", "sum": true,
                                       "lei": true } ] } ] } ] })")
                                 .arg(summary ? QStringLiteral("true") : QStringLiteral("false"),
                                      summary ? QString() : QStringLiteral("Total "));
        const ReportProject project = ReportProject::parse(json.toUtf8(), QStringLiteral("rpt_yrk\\Test.rav"));
        ReportParams p;
        // Its presence among the parameters is what tells the renderer that the list is in Lei.
        if (converted)
            p.append({QStringLiteral("ConversieLei"), QStringLiteral("-Conversie Lei-")});
        const RenderedReport r = renderReport(project.layout(QStringLiteral("Sold")), {{QStringLiteral("c"), d}}, p);
        QStringList got;
        int rows = 0;
        for (const RenderedBlock& b : r.blocks) {
            if (b.kind == RenderedBlock::GroupFooter || b.kind == RenderedBlock::Total)
                got << b.cells.join(u'|');
            rows += b.kind == RenderedBlock::Row ? 1 : 0;
        }
        QCOMPARE(got, lines);
        // Four invoices give four row blocks in the detailed list. The summary must produce none
        // at all, not merely hide them in the output.
        QCOMPARE(rows, summary ? 0 : 4);
    }

    // A column of amounts by key prints once per key its rows hold (rates
    // highest first, the base and VAT of a rate side by side), each row's
    // amount of that key under it and nothing under another key's caption;
    // its sums are those of the key. A period without rows prints none.
    void keyedColumnsOnePerKey_data()
    {
        QTest::addColumn<QStringList>("bases"); // per row: its amounts by key, JSON; "" none
        QTest::addColumn<QStringList>("vat");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("lines"); // rows, then the total
        // Keys are ordered by their value as numbers, 21, 19, 11, 9, 5,5, although 19% comes first
        // in the rows and "9%" would lead if they were compared as text. Base and VAT of one key
        // stay together. The column for 21% sums F2 and F3: 200 + 10 = 210 and 42 + 2,10 = 44,10.
        // F5 has no amounts and keeps its row, with ten empty cells.
        QTest::newRow("across a change of rate")
            << QStringList{R"({"19%": 100.0, "9%": 50.0})", R"({"21%": 200.0})", R"({"11%": 116.0, "21%": 10.0})",
                           R"({"5,5%": 20.0})", ""}
            << QStringList{R"({"19%": 19.0, "9%": 4.5})", R"({"21%": 42.0})", R"({"11%": 12.76, "21%": 2.1})",
                           R"({"5,5%": 1.1})", ""}
            << QStringList{"Numar",   "Baza 21%", "TVA 21%", "Baza 19%",  "TVA 19%", "Baza 11%",
                           "TVA 11%", "Baza 9%",  "TVA 9%",  "Baza 5,5%", "TVA 5,5%"}
            << QStringList{"F1|||100,00|19,00|||50,00|4,50||",
                           "F2|200,00|42,00||||||||",
                           "F3|10,00|2,10|||116,00|12,76||||",
                           "F4|||||||||20,00|1,10",
                           "F5||||||||||",
                           "Total|210,00|44,10|100,00|19,00|116,00|12,76|50,00|4,50|20,00|1,10"};
        // The columns are made from the keys found in the rows, so without rows just the fixed
        // column is left. The total line is still there, as no text for an empty list is declared,
        // and has nothing beside its caption.
        QTest::newRow("no rows") << QStringList{} << QStringList{} << QStringList{"Numar"} << QStringList{"Total"};
    }

    void keyedColumnsOnePerKey()
    {
        QFETCH(QStringList, bases);
        QFETCH(QStringList, vat);
        QFETCH(QStringList, captions);
        QFETCH(QStringList, lines);
        ReportData d({QStringLiteral("nr_doc"), QStringLiteral("baze"), QStringLiteral("tva")});
        // The two lists run in parallel, one entry per invoice. An empty entry is passed as a null
        // value, not as empty text, the way a row without amounts would arrive.
        for (qsizetype i = 0; i < bases.size(); ++i) {
            d.appendRow({QStringLiteral("F%1").arg(i + 1), bases[i].isEmpty() ? QVariant() : QVariant(bases[i]),
                         vat[i].isEmpty() ? QVariant() : QVariant(vat[i])});
        }
        // "keys" marks a field whose cell holds a JSON object of amounts by key, and {cheie} in
        // the caption is replaced by the key. Two neighbouring columns marked like this are spread
        // out together, which is what puts the VAT beside its base.
        const ReportProject project = ReportProject::parse(R"({ "layouts": [ { "name": "Jurnal",
            "body": [ { "connection": "j", "totals": "Total",
                        "columns": [ { "field": "nr_doc", "caption": "Numar" },
                                     { "field": "baze", "caption": "Baza {cheie}", "format": "#,##0.00", "sum": true,
                                       "keys": true },
                                     { "field": "tva", "caption": "TVA {cheie}", "format": "#,##0.00", "sum": true,
                                       "keys": true } ] } ] } ] })",
                                                           QStringLiteral("rpt_yrk\\Jurnal.rav"));
        const RenderedReport r = renderReport(project.layout(QStringLiteral("Jurnal")), {{QStringLiteral("j"), d}}, {});
        QCOMPARE(r.tables.size(), 1);
        QStringList got;
        // The table carries the columns after they have been spread out, so captions and cells can
        // be compared one to one.
        for (const RenderedColumn& c : r.tables.first().columns)
            got << c.caption;
        QCOMPARE(got, captions);
        got.clear();
        for (const RenderedBlock& b : r.blocks)
            if (b.kind == RenderedBlock::Row || b.kind == RenderedBlock::Total)
                got << b.cells.join(u'|');
        QCOMPARE(got, lines);
    }

    // "lei" marks a summed column; "currency" a tabular section.
    void currencyDeclarations_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error");
        // A Lei column exists to be added up across currencies, so it makes no sense without a
        // sum. Both rules concern the declaration alone and are therefore checked while the
        // project is parsed, before there is any data.
        QTest::newRow("lei without sum") << QByteArray(R"({ "layouts": [ { "name": "L", "body": [ { "connection": "c",
                 "columns": [ { "field": "valoare", "lei": true } ] } ] } ] })")
                                         << R"("lei" cere "sum")";
        QTest::newRow("currency of text lines")
            << QByteArray(R"({ "layouts": [ { "name": "L", "body": [ { "connection": "c", "currency": "moneda",
                 "lines": [ "{valoare}" ] } ] } ] })")
            << R"("currency" cere o sectiune cu coloane)";
    }

    void currencyDeclarations()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        try {
            ReportProject::parse(json, QStringLiteral("rpt_yrk\\Test.rav"));
            QFAIL("parsed");
        } catch (const ReportError& e) {
            QVERIFY2(e.message().contains(error), qPrintable(e.message()));
        }
    }

    void landscapePage()
    {
        // The generic layout is a value of its own, so the page can be turned here without
        // changing what other slots get.
        ReportLayout l = ReportLayout::generic(QStringLiteral("l"), QStringLiteral("x"));
        l.page.orientation = QPageLayout::Landscape;
        const RenderedReport r = renderReport(l, {{QStringLiteral("l"), invoices()}}, {});
        std::unique_ptr<Poppler::Document> doc = Poppler::Document::loadFromData(toPdf(r));
        QVERIFY(doc);
        // Only the proportion is compared, so the check does not depend on the paper size or on
        // the unit Poppler uses.
        const QSizeF size = doc->page(0)->pageSizeF();
        QVERIFY(size.width() > size.height());
    }

    void html()
    {
        ReportData d = invoices();
        // A name made of characters that HTML gives a meaning to, and a null date. It shows that
        // cell text is escaped: the name must come out as entities and no real script tag may
        // appear.
        d.appendRow({QStringLiteral("<script>&"), QStringLiteral("F9"), QVariant(), 0, 0.0});
        const QString h = toHtml(renderReport(ReportLayout::generic(QStringLiteral("l"), QStringLiteral("Lista")),
                                              {{QStringLiteral("l"), d}}, {}));
        QVERIFY(h.startsWith(QStringLiteral("<!DOCTYPE html>")));
        QVERIFY(h.contains(QStringLiteral("<meta charset=\"utf-8\">")));
        QVERIFY(h.contains(QStringLiteral("<th>partener</th>")));
        QVERIFY(h.contains(QStringLiteral("<td>Ţesătoria Nouă</td>")));
        QVERIFY(h.contains(QStringLiteral("<td class=\"r\">1.234,50</td>")));
        QVERIFY(h.contains(QStringLiteral("&lt;script&gt;&amp;")));
        QVERIFY(!h.contains(QStringLiteral("<script>")));
        // The list is one section without details and must be one table that is opened and closed
        // once.
        QCOMPARE(h.count(QStringLiteral("<table>")), 1);
        QCOMPARE(h.count(QStringLiteral("</table>")), 1);
    }

    // Rows of a tabular master around the tables of its details each stay
    // inside a table of their own columns.
    void htmlOfNestedTables()
    {
        const ReportProject p = ReportProject::parse(R"({"layouts":[{"name":"L","body":[{"connection":"m",
            "columns":[{"field":"nr"}],
            "detail":{"connection":"d","link":{"nr":"nr"},"columns":[{"field":"nr"},{"field":"art"}]}}]}]})",
                                                     QStringLiteral("p"));
        // Two master rows, each with one linked detail row: the smallest case in which the
        // master's table has to be taken up again after a detail table.
        const ReportData m({QStringLiteral("nr")}, {{1}, {2}});
        const ReportData d({QStringLiteral("nr"), QStringLiteral("art")},
                           {{1, QStringLiteral("a")}, {2, QStringLiteral("b")}});
        const QString h = toHtml(
            renderReport(p.layout(QStringLiteral("L")), {{QStringLiteral("m"), m}, {QStringLiteral("d"), d}}, {}));
        // Master row 1, its detail, master row 2, its detail: four tables one after another. The
        // master's table is closed before the detail and opened afresh for the next row, because
        // the two have different columns.
        QCOMPARE(h.count(QStringLiteral("<table>")), 4);
        QCOMPARE(h.count(QStringLiteral("</table>")), 4);
        // Equal counts do not prove the right order, so the text is walked through with the number
        // of open tables. At each row start it must be exactly 1: 0 would be a row outside a
        // table, 2 a table inside another. The tags are compared literally, without attributes.
        qsizetype depth = 0;
        for (qsizetype i = 0; i < h.size(); ++i) {
            if (h.mid(i, 7) == QLatin1String("<table>"))
                ++depth;
            else if (h.mid(i, 8) == QLatin1String("</table>"))
                --depth;
            else if (h.mid(i, 4) == QLatin1String("<tr>"))
                QCOMPARE(depth, qsizetype(1));
        }
    }

    void rtf()
    {
        // RTF is plain ASCII, so other letters are written as their decimal code with a "?"
        // behind, which readers without Unicode show instead: 354 is Ţ and 259 is ă.
        const QByteArray r = toRtf(render(QStringLiteral("Facturi")));
        QVERIFY(r.startsWith("{\\rtf1\\ansi"));
        QVERIFY(r.endsWith("}\n"));
        // "Ţesătoria Nouă": letters beyond ASCII as Unicode escapes.
        QVERIFY(r.contains("\\u354?es\\u259?toria Nou\\u259?"));
        // Braces delimit RTF groups, and one left open spoils the whole document. Escaped braces
        // belong to the text and are taken off the count first.
        QCOMPARE(r.count('{') - r.count("\\{"), r.count('}') - r.count("\\}"));
        // Uses the generic title because it is printed as it stands. The braces would otherwise be
        // read as a placeholder and not reach the writer.
        const QByteArray braces =
            toRtf(renderReport(ReportLayout::generic(QStringLiteral("l"), QStringLiteral("a{b}c\\d")),
                               {{QStringLiteral("l"), invoices()}}, {}));
        QVERIFY(braces.contains("a\\{b\\}c\\\\d"));
    }

    void files_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("pdf") << "raport.pdf" << QByteArray("%PDF");
        // The format is chosen by the file's extension, without regard to case.
        QTest::newRow("PDF in capitals") << "RAPORT.PDF" << QByteArray("%PDF");
        QTest::newRow("html") << "raport.html" << QByteArray("<!DOCTYPE html>");
        QTest::newRow("htm") << "raport.htm" << QByteArray("<!DOCTYPE html>");
        QTest::newRow("rtf") << "raport.rtf" << QByteArray("{\\rtf1");
        // Text has no signature of its own, so the title and the beginning of its underline are
        // compared.
        QTest::newRow("text") << "raport.txt" << QByteArray("Facturi furnizori (F)\n====");
    }

    void files()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, start);
        // Removed together with the report when the slot returns. The file object is declared
        // later and so closed before that.
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        writeReportFile(render(QStringLiteral("Facturi")), path);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().startsWith(start));
    }

    void fileThatCannotBeWritten_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        // The format is the fault here, not the folder, so the message is complete and lists the
        // extensions that are known.
        QTest::newRow("unknown format")
            << "/tmp/raport.xls"
            << "Formatul fisierului \"/tmp/raport.xls\" nu este cunoscut (pdf, html, rtf, txt).";
        // The expected text ends at the colon, because the reason behind it comes from the system
        // and can differ between machines.
        QTest::newRow("missing folder") << "/nu/exista/raport.pdf"
                                        << "Fisierul \"/nu/exista/raport.pdf\" nu poate fi scris: ";
    }

    void fileThatCannotBeWritten()
    {
        QFETCH(QString, path);
        QFETCH(QString, message);
        try {
            writeReportFile(render(QStringLiteral("Facturi")), path);
            QFAIL("no error");
        } catch (const ReportError& e) {
            QVERIFY2(e.message().startsWith(message), qPrintable(e.message()));
        }
    }
};

// As with other Q_OBJECT classes defined in a .cpp file, the moc output has to be included after
// the class for the program to link.
YRK_TEST_MAIN(TstReportRender)
#include "tst_reportrender.moc"
