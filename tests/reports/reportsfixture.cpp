/*
 * Sets up the report catalogue over a test database and gives the report tests the means to check
 * what was printed. The constructor installs the doubles, the forms, the global values and the
 * recording runner in an order where later steps rest on earlier ones, and the destructor puts the
 * working directory and the export variable back. The free functions start from a recorded
 * request: some lay it out again and read its blocks or its PDF text, while totalsPerCurrency adds
 * up the request's own rows. Tests can so compare printed totals with sums made apart from the
 * rendering, both sides as text formatted by amount.
 */
#include "reportsfixture.h"

#include "platform/db/connection.h"

#include "core/corefixture.h"
#include "core/globals.h"
#include "nomenclatures/registerforms.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportoutput.h"
#include "platform/report/reportproject.h"
#include "platform/ui/form.h"
#include "reports/registerforms.h"
#include "support/ui_doubles.h"

#include <poppler-qt6.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace yrk::test {

ReportsFixture::ReportsFixture()
{
    // The lists' fixture comes first, because the clock looked up below and the database under the
    // forms belong to what it sets up.
    m_lists = std::make_unique<ListsFixture>();
    // The date is read once, so the clock, the lock date and today() agree even when a test runs
    // past midnight.
    m_today = QDate::currentDate();
    // Only a FixedClock can be set; with another clock installed the cast gives null and the step
    // is skipped.
    if (auto clock = std::dynamic_pointer_cast<FixedClock>(ui::installedClock()))
        clock->setNow(QDateTime(m_today, QTime(10, 0)));
    nomenclatures::registerForms();
    reports::registerForms();
    core::gAplicatieRaport = QStringLiteral("Furnizori");
    core::gDataVersiune = QDate(2003, 11, 17);
    // The first day of the month two months back: with 15 March as today this is 1 January. The
    // list forms take their proposed period from it.
    core::gDataCoContabilitate = QDate(m_today.year(), m_today.month(), 1).addMonths(-2);
    qputenv("YRK_EXPORT_DIR", m_exports.path().toUtf8());
    // Remembered before the change below, for the destructor. Relative paths resolve from the
    // source tree while the fixture lives.
    m_previousDir = QDir::currentPath();
    QDir::setCurrent(QStringLiteral(YRK_SOURCE_DIR));
    m_runner = std::make_unique<report::InstallRecordingReportRunner>();
    m_runner->runner().setRendering(true);

    // The form can be fetched only once registerForms has run.
    m_raport = ui::FormRegistry::instance().get<reports::TfrmRaport>(QStringLiteral("TfrmRaport"));
    // Both datasets get the application name before show(), so that whatever the form opens on
    // showing already has it.
    for (db::Dataset* ds : {m_raport->dsRaport, m_raport->dsRaport_Clasa})
        ds->setParam(QStringLiteral("aplicatie"), core::gAplicatieRaport);
    m_raport->show();
}

// The runner is taken down before the lists' fixture it was installed over. The export folder is a
// plain member, so it outlives this body and is still there when the variable naming it is
// cleared.
ReportsFixture::~ReportsFixture()
{
    m_runner.reset();
    QDir::setCurrent(m_previousDir);
    qunsetenv("YRK_EXPORT_DIR");
    m_lists.reset();
}

// Lifts the catalogue's filters first, so that the code is found whatever a test selected before.
// A missing code is recorded as a failure, but qFail does not leave the calling test, which goes
// on with the row that is current.
void ReportsFixture::selectCode(const QString& code)
{
    m_raport->rbAll->setChecked(true);
    m_raport->selectClass(QStringLiteral("Toate Clasele"));
    m_raport->applyFilter();
    if (!m_raport->dsRaport->locate(QStringLiteral("raport"), code))
        QTest::qFail(qPrintable(QStringLiteral("no report %1 in the catalogue").arg(code)), __FILE__, __LINE__);
}

QString ReportsFixture::dataList()
{
    // concat_ws skips nulls, so a date keeps its place in the text only while all six are set; the
    // fifth is the start of the balance period. With no row in data_list the result is an empty
    // string.
    return column(QStringLiteral("select concat_ws(' ', data_incep, data_sf, data_incep_f, data_sf_f, data_incep_bal, "
                                 "data_sf_bal) from data_list"))
        .value(0);
}

QStringList ReportsFixture::column(const QString& sql)
{
    return queryColumn(database(), sql);
}

namespace {

// Loads the project and lays the request out anew at each call, so the result does not depend on
// what the recording runner kept.
report::RenderedReport rendered(const report::ReportRequest& request)
{
    const report::ReportProject project = report::ReportProject::load(request.project);
    return report::renderReport(project.layout(request.layout), request.connections, request.params);
}

} // namespace

SumLines sumLines(const report::ReportRequest& request)
{
    const report::RenderedReport r = rendered(request);
    SumLines out;
    // Blocks of other kinds are passed over. Empty cells stay as empty fields between the bars, so
    // a cell's position still tells its column.
    for (const report::RenderedBlock& b : r.blocks) {
        if (b.kind == report::RenderedBlock::GroupFooter)
            out.footers << b.cells.join(u'|');
        else if (b.kind == report::RenderedBlock::Total)
            out.totals << b.cells.join(u'|');
        else if (b.kind == report::RenderedBlock::Row)
            ++out.rows;
    }
    return out;
}

QStringList totalsPerCurrency(const report::ReportRequest& request, const QString& connection)
{
    const report::ReportProject project = report::ReportProject::load(request.project);
    const report::ReportLayout& layout = project.layout(request.layout);
    const report::ReportData* data = request.connection(connection);
    // A missing connection or section comes back as a line of text, so that a comparison with the
    // printed totals fails with the reason in view.
    if (!data)
        return {QStringLiteral("no connection ") + connection};
    const report::ReportSection* section = nullptr;
    // The loop does not stop at a match, so of several sections over the same connection the last
    // one counts.
    for (const report::ReportSection& s : layout.body)
        if (s.connection == connection)
            section = &s;
    if (!section)
        return {QStringLiteral("no section over ") + connection};
    bool anySum = false;
    for (const report::ReportColumnSpec& c : section->columns)
        anySum = anySum || c.sum;
    // noTotals wins over everything else. Otherwise one summed column or a caption of its own is
    // enough for the section to have totals.
    if (section->noTotals || !(anySum || section->totals))
        return {};
    const QString caption = section->totals.value_or(QStringLiteral("Total"));
    QStringList currencies;
    QHash<QString, std::vector<double>> sums;
    // A column of amounts by rate stands for one column per rate.
    QList<int> all;
    for (int r = 0; r < data->rowCount(); ++r)
        all << r;
    const QList<report::PrintedColumn> columns = report::printedColumns(*section, *data, all);
    const size_t n = size_t(columns.size());
    for (int r = 0; r < data->rowCount(); ++r) {
        // Without a currency field all rows fall under the empty key and make up a single group.
        const QString currency =
            section->currency.isEmpty() ? QString() : data->value(r, section->currency).toString().trimmed();
        // The hash has no order of its own, so the list keeps the currencies as they first appear.
        // Each starts with one zero for every printed column, summed or not, which keeps the
        // indexes of sums and columns equal.
        if (!sums.contains(currency)) {
            currencies << currency;
            sums[currency].assign(n, 0);
        }
        for (size_t i = 0; i < n; ++i) {
            const report::PrintedColumn& c = columns[qsizetype(i)];
            // Several printed columns can read the same field; where a column has a key,
            // keyedAmount takes that key's share out of the value.
            const QVariant v = data->value(r, c.spec->field);
            if (c.spec->sum)
                sums[currency][i] += (c.key.isNull() ? v : report::keyedAmount(v, c.key)).toDouble();
        }
    }
    // The caption goes into the first column that is not summed, and the other such columns stay
    // blank. For the columns text, text, sum the line is the caption, an empty cell and the
    // amount. With leiOnly, summed columns not marked lei are blank too.
    const auto line = [&](const QString& text, const std::vector<double>& values, bool leiOnly) {
        QStringList cells;
        bool placed = false;
        for (size_t i = 0; i < n; ++i) {
            const report::ReportColumnSpec& c = *columns[qsizetype(i)].spec;
            if (c.sum) {
                cells << (leiOnly && !c.lei ? QString() : amount(values[i]));
            } else if (!placed) {
                cells << text;
                placed = true;
            } else {
                cells << QString();
            }
        }
        return cells.join(u'|');
    };
    // A single currency is not named in the caption. With no rows at all the line is still made,
    // filled with zeros.
    if (currencies.size() <= 1)
        return {line(caption, currencies.isEmpty() ? std::vector<double>(n, 0) : sums[currencies.first()], false)};
    QStringList out;
    std::vector<double> lei(n, 0);
    bool anyLei = false;
    for (const QString& currency : currencies) {
        out << line(currency.isEmpty() ? caption : caption + u' ' + currency, sums[currency], false);
        for (size_t i = 0; i < n; ++i) {
            // All columns are added across currencies here, though such a sum means something only
            // for those in Lei; the leiOnly line leaves the others out.
            lei[i] += sums[currency][i];
            anyLei = anyLei || (columns[qsizetype(i)].spec->sum && columns[qsizetype(i)].spec->lei);
        }
    }
    if (anyLei)
        out << line(caption + QStringLiteral(" echivalent Lei"), lei, true);
    return out;
}

void addBooksAcrossRateChange(db::Connection& c)
{
    // One transaction around the three inserts makes the documents, their positions and their
    // payments visible to other sessions together.
    c.exec(QStringLiteral("begin"));
    // val_mon includes the VAT and must agree with the positions inserted next. JR-0701 has 1000
    // at 19 %, 600 at 9 % and 100 at 5 %, so VAT of 190 + 54 + 5 = 249 and a value of 1700 + 249 =
    // 1949. JR-0821 has no positions, which is why its rate stands in the header.
    c.exec(QStringLiteral(
        "insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, val_mon, val_mon_tva, proc_tva, "
        "da_nu_tva_la_incasare) values "
        "(date '2025-07-10', 'FactFI', 'JR-0701', 'TAROM SA', 'Lei', 1, 1949.00, 249.00, null, false), "
        "(date '2025-08-12', 'FactFI', 'JR-0802', 'TAROM SA', 'Lei', 1, 2753.00, 453.00, null, false), "
        "(date '2025-08-21', 'FactFI', 'JR-0821', 'TAROM SA', 'Lei', 1, 0.54, 0.09, 21, false), "
        "(date '2025-07-15', 'FactFI', 'JR-0715', 'TAROM SA', 'Lei', 1, 1190.00, 190.00, null, true), "
        "(date '2025-08-10', 'FactFI', 'JR-0810', 'TAROM SA', 'Lei', 1, 605.00, 105.00, null, true), "
        "(date '2025-08-05', 'OP_PL', 'JR-OP1', 'TAROM SA', 'Lei', 1, 1190.00, null, null, false), "
        "(date '2025-08-20', 'OP_PL', 'JR-OP2', 'TAROM SA', 'Lei', 1, 605.00, null, null, false), "
        "(date '2025-07-05', 'FactCI', 'JRV-0705', 'ALFA DISTRIBUTIE SRL', 'Lei', 1, 1299.00, 199.00, null, false), "
        "(date '2025-08-18', 'FactCI', 'FXV-0801', 'ALFA DISTRIBUTIE SRL', 'Lei', 1, 2420.00, 420.00, null, false)"));
    c.exec(
        QStringLiteral("insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva) values "
                       "(date '2025-07-10', 'FactFI', 'JR-0701', 1, 'Laptop Nordica 15', 'BUC', 1, 1000, 19), "
                       "(date '2025-07-10', 'FactFI', 'JR-0701', 2, 'Laptop Nordica 15', 'BUC', 1, 600, 9), "
                       "(date '2025-07-10', 'FactFI', 'JR-0701', 3, 'Laptop Nordica 15', 'BUC', 1, 100, 5), "
                       "(date '2025-08-12', 'FactFI', 'JR-0802', 1, 'Laptop Nordica 15', 'BUC', 1, 2000, 21), "
                       "(date '2025-08-12', 'FactFI', 'JR-0802', 2, 'Laptop Nordica 15', 'BUC', 1, 300, 11), "
                       "(date '2025-07-15', 'FactFI', 'JR-0715', 1, 'Laptop Nordica 15', 'BUC', 1, 1000, 19), "
                       "(date '2025-08-10', 'FactFI', 'JR-0810', 1, 'Laptop Nordica 15', 'BUC', 1, 500, 21), "
                       "(date '2025-07-05', 'FactCI', 'JRV-0705', 1, 'Laptop Nordica 15', 'BUC', 1, 1000, 19), "
                       "(date '2025-07-05', 'FactCI', 'JRV-0705', 2, 'Laptop Nordica 15', 'BUC', 1, 100, 9), "
                       "(date '2025-08-18', 'FactCI', 'FXV-0801', 1, 'Laptop Nordica 15', 'BUC', 1, 2000, 21)"));
    // Each payment is matched whole to one invoice. Both are in Lei at rate 1, so val_fin and
    // val_com are the same amount.
    c.exec(QStringLiteral(
        "insert into doc_fin (data_doc_fin, tip_doc_fin, nr_doc_fin, data_doc_com, tip_doc_com, nr_doc_com, "
        "val_fin, val_com, data_repartizare) values "
        "(date '2025-08-05', 'OP_PL', 'JR-OP1', date '2025-07-15', 'FactFI', 'JR-0715', 1190, 1190, date "
        "'2025-08-05'), "
        "(date '2025-08-20', 'OP_PL', 'JR-OP2', date '2025-08-10', 'FactFI', 'JR-0810', 605, 605, date '2025-08-20')"));
    c.exec(QStringLiteral("commit"));
}

void removeBooksAcrossRateChange(db::Connection& c)
{
    c.exec(QStringLiteral("begin"));
    // Rows that refer to a document are deleted before the document itself.
    c.exec(QStringLiteral("delete from doc_fin where nr_doc_fin like 'JR-OP%'"));
    // The pattern takes in the JR-, JRV- and JR-OP numbers; FXV-0801 lies outside it and has to be
    // named. Only the number is compared, so a test's own documents must not start with JR if they
    // are to stay.
    c.exec(QStringLiteral("delete from doc_poz where nr_doc like 'JR%' or nr_doc = 'FXV-0801'"));
    c.exec(QStringLiteral("delete from doc where nr_doc like 'JR%' or nr_doc = 'FXV-0801'"));
    c.exec(QStringLiteral("commit"));
}

QString amount(double value)
{
    // This is the report engine's own formatter, so expected and printed texts round and separate
    // digits alike where the layout uses the same pattern.
    return report::formatValue(QVariant(value), QStringLiteral("#,##0.00"));
}

QString pdfText(const QByteArray& pdf)
{
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::loadFromData(pdf);
    if (!doc)
        return {};
    // An empty rectangle asks Poppler for the text of the whole page.
    QStringList pages;
    for (int i = 0; i < doc->numPages(); ++i)
        pages << doc->page(i)->text(QRectF());
    return pages.join(u'\n');
}

QList<QList<PdfWord>> pdfLines(const QByteArray& pdf)
{
    QList<QList<PdfWord>> lines;
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::loadFromData(pdf);
    if (!doc)
        return lines;
    for (int i = 0; i < doc->numPages(); ++i) {
        const std::unique_ptr<Poppler::Page> page = doc->page(i);
        // Lines are gathered page by page, because the coordinates start again on each page and
        // words at the same height would otherwise run together.
        QList<QList<PdfWord>> pageLines;
        for (const std::unique_ptr<Poppler::TextBox>& b : page->textList()) {
            const QRectF r = b->boundingBox();
            // A word joins a line when its centre lies within 0.4 of its own height from the
            // centre of the line's first word: at a height of 10, less than 4 apart. Measuring
            // against the first word keeps a line from drifting downwards as words are added.
            auto line = std::find_if(pageLines.begin(), pageLines.end(), [&](const QList<PdfWord>& l) {
                return std::abs(l.first().box.center().y() - r.center().y()) < r.height() * 0.4;
            });
            if (line == pageLines.end())
                pageLines.append(QList<PdfWord>{PdfWord{b->text(), r}});
            else
                line->append(PdfWord{b->text(), r});
        }
        // Poppler's order of words need not be the reading order, so lines are sorted by height
        // here and the words of each line by their left edge next.
        std::sort(pageLines.begin(), pageLines.end(), [](const QList<PdfWord>& a, const QList<PdfWord>& b) {
            return a.first().box.top() < b.first().box.top();
        });
        for (QList<PdfWord>& l : pageLines)
            std::sort(l.begin(), l.end(),
                      [](const PdfWord& a, const PdfWord& b) { return a.box.left() < b.box.left(); });
        lines += pageLines;
    }
    return lines;
}

QString pdfText(const report::ReportRequest& request)
{
    const QString text = pdfText(report::toPdf(rendered(request)));
    // The marker text stands for bytes that could not be read as a PDF, so that a failing search
    // does not look like a report without text.
    return text.isNull() ? QStringLiteral("<no PDF>") : text;
}

QStringList amountsMissingFromPdf(const report::ReportRequest& request, const QString& connection,
                                  const QStringList& fields)
{
    const QString text = pdfText(request);
    QStringList missing;
    // An ellipsis in the text marks a value that did not fit its cell. The first one is reported
    // with up to 20 characters before it: found at 50, it gives the characters 30 to 50.
    if (const qsizetype cut = text.indexOf(QChar(0x2026)); cut >= 0)
        missing << QStringLiteral("cut: ") + text.mid(std::max<qsizetype>(0, cut - 20), 21);
    const report::ReportData* data = request.connection(connection);
    if (!data)
        return missing << QStringLiteral("no connection ") + connection;
    for (int r = 0; r < data->rowCount(); ++r) {
        for (const QString& field : fields) {
            const double v = data->value(r, field).toDouble();
            // Amounts that round to zero cents are passed over: 0.004 gives 0 and is skipped,
            // while 0.006 gives 1 and must be in the text.
            if (std::llround(v * 100) != 0 && !text.contains(amount(v)))
                missing << field + u'=' + amount(v);
        }
    }
    // The captions of the sum lines are looked for along with their amounts, as both are cells of
    // the same line.
    const SumLines sums = sumLines(request);
    for (const QString& line : sums.footers + sums.totals)
        for (const QString& cell : line.split(u'|'))
            if (!cell.isEmpty() && !text.contains(cell))
                missing << QStringLiteral("sum: ") + cell;
    return missing;
}

void keepPrintout(const report::ReportRequest& request, const QString& name)
{
    const QString dir = qEnvironmentVariable("YRK_TEST_PRINTOUTS");
    if (dir.isEmpty())
        return;
    // The folder is made when it is missing, and a print-out of the same name is replaced.
    QDir().mkpath(dir);
    QFile out(dir + u'/' + name + QStringLiteral(".pdf"));
    if (out.open(QIODevice::WriteOnly))
        out.write(report::toPdf(rendered(request)));
}

} // namespace yrk::test
