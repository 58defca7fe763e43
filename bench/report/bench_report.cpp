// Time to print a 10,000-row list: lay the layout out over the rows, then
// write it as PDF (and, for comparison, as text and HTML). The print is set
// against the floor of any PDF list: QPdfWriter painting the same rows as
// plain lines of text, one page after another, timed in turns with it.
//
//   QT_QPA_PLATFORM=offscreen bench_report [rows [file.pdf]]   (YRK_BENCH_RUNS: runs, at least 5)

#include "common/benchpdf.h"
#include "common/benchstats.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportoutput.h"
#include "platform/report/reportproject.h"

#include <QBuffer>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>

using namespace yrk::report;

// Builds one set of rows in memory and feeds it to two timed jobs, the report print and the
// plain-lines PDF, so both work on identical data. The layout below finds its rows by connection
// name and its columns by field name, so those strings must agree with the ones set up in main.
// After the paired timing, a single extra pass runs each stage once under one stopwatch, and its
// results supply the row, page and size figures printed at the end.
static const QByteArray kLayout = R"({ "layouts": [ {
  "name": "Lista", "title": "Facturi furnizori", "header": [ "Perioada: {Data_Incep} - {Data_Sf}" ],
  "page": { "orientation": "landscape" },
  "body": [ { "connection": "RvConFacturi",
              "groups": [ { "field": "partener", "header": "Furnizor: {partener}" } ],
              "columns": [ { "field": "nr_doc", "caption": "Numar", "width": 10 },
                           { "field": "data_doc", "caption": "Data", "width": 10 },
                           { "field": "articol", "caption": "Articol", "width": 30 },
                           { "field": "cant", "caption": "Cantitate", "width": 9, "sum": true },
                           { "field": "pret", "caption": "Pret", "width": 9 },
                           { "field": "valoare", "caption": "Valoare", "width": 11, "format": "#,##0.00", "sum": true },
                           { "field": "moneda", "caption": "Moneda", "width": 6 },
                           { "field": "obs", "caption": "Observatii", "width": 20 } ],
              "totals": "Total general" } ] } ] })";

int main(int argc, char** argv)
{
    // Must come before the application object, which picks its platform plugin while being
    // constructed. A value the caller has set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // atoi gives 0 for text that is no number, so such an argument means 1 row, not the default
    // 10000.
    const int rows = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;

    // appendRow passes its values by position, in this same order.
    ReportData data({QStringLiteral("partener"), QStringLiteral("nr_doc"), QStringLiteral("data_doc"),
                     QStringLiteral("articol"), QStringLiteral("cant"), QStringLiteral("pret"),
                     QStringLiteral("valoare"), QStringLiteral("moneda"), QStringLiteral("obs")});
    for (int i = 0; i < rows; ++i) {
        // Quantities cycle through 1 to 17 and prices through 3.25 to 153.25. Row i = 20 gets 1 +
        // 3 = 4 and 3.25 + 30 = 33.25, hence a value of 133.
        const double cant = 1 + i % 17;
        const double pret = 3.25 + (i % 101) * 1.5;
        // Fifty consecutive rows share a supplier, so rows arrive already in group order and
        // 10,000 of them make 200 groups, 0000 to 0199. Dates stop at 30 December 2024, inside the
        // period shown in the header.
        data.appendRow({QStringLiteral("Furnizor %1 Ţesătoria SRL").arg(i / 50, 4, 10, QLatin1Char('0')),
                        QStringLiteral("F-%1").arg(i + 1), QDate(2024, 1, 1).addDays(i % 365),
                        QStringLiteral("Articol de test şi probă nr. %1").arg(i % 997), cant, pret, cant * pret,
                        QStringLiteral("Lei"), QStringLiteral("observatie %1").arg(i)});
    }
    const ReportProject project = ReportProject::parse(kLayout, QStringLiteral("bench"));
    const DataConnections connections{{QStringLiteral("RvConFacturi"), data}};
    const ReportParams params{{QStringLiteral("Data_Incep"), QStringLiteral("01.01.2024")},
                              {QStringLiteral("Data_Sf"), QStringLiteral("31.12.2024")}};

    // Fonts and the PDF engine warm up on a small report first.
    toPdf(renderReport(ReportLayout::generic(QStringLiteral("RvConFacturi"), QStringLiteral("x")),
                       {{QStringLiteral("RvConFacturi"), ReportData({QStringLiteral("a")}, {{1}})}}, {}));

    // The baseline: the same rows painted as plain lines into a PDF.
    auto plainPdf = [&]() -> double {
        yrk::bench::plainLinesPdf(data);
        return -1;
    };
    qint64 pdfBytes = 0;
    auto print = [&]() -> double {
        // Parsing the layout stays outside the timing; looking it up by name and rendering are
        // inside.
        const QByteArray pdf = toPdf(renderReport(project.layout(QStringLiteral("Lista")), connections, params));
        pdfBytes = pdf.size();
        return -1;
    };
    // The order, print first and baseline second, matches the two labels given with the result
    // below.
    const yrk::bench::Pair p = yrk::bench::measurePair(yrk::bench::runs(), print, plainPdf);

    // One print taken apart, for where the time goes.
    QElapsedTimer t;
    t.start();
    const RenderedReport rendered = renderReport(project.layout(QStringLiteral("Lista")), connections, params);
    // restart() returns the elapsed time and starts again from zero, so each figure covers only
    // the step just before it.
    const qint64 layoutMs = t.restart();
    // Built for its own timing and the page count; toPdf takes the rendered report, not this
    // object.
    const PagedReport paged(rendered);
    const qint64 pagingMs = t.restart();
    const QByteArray pdf = toPdf(rendered);
    const qint64 pdfMs = t.restart();
    const QString text = toText(rendered);
    const qint64 textMs = t.restart();
    const QString html = toHtml(rendered);
    const qint64 htmlMs = t.restart();

    yrk::bench::print("print of the list: layout and PDF", "plain lines of text painted into a PDF", p);
    std::printf("rows %d, blocks %lld, pages %d, PDF %lld KiB\n", rows, static_cast<long long>(rendered.blocks.size()),
                paged.pageCount(), static_cast<long long>(pdfBytes / 1024));
    std::printf("one print taken apart: layout %lld ms, pages %lld ms, pdf %lld ms\n", static_cast<long long>(layoutMs),
                static_cast<long long>(pagingMs), static_cast<long long>(pdfMs));
    // The UTF-8 conversion happens after the stopwatch was read, so it adds nothing to the times,
    // and sizes count bytes rather than QString characters.
    std::printf("text %lld ms (%lld KiB), html %lld ms (%lld KiB)\n", static_cast<long long>(textMs),
                static_cast<long long>(text.toUtf8().size() / 1024), static_cast<long long>(htmlMs),
                static_cast<long long>(html.toUtf8().size() / 1024));
    // Writes the PDF of the single pass, so disk time enters no figure.
    if (argc > 2) {
        QFile out(QString::fromLocal8Bit(argv[2]));
        if (out.open(QIODevice::WriteOnly))
            out.write(pdf);
    }
    return 0;
}
