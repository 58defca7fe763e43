// The grid at volume: 100,000 rows x 20 columns opened into a DataGrid,
// scrolled, sorted and grouped, and exported to .xlsx, against libxlsxwriter
// writing the same cells by itself (the export's median over several runs,
// taken in turns with the baseline's, and their ratio). Prints the times;
// YRK_BENCH_RUNS sets the runs (at least 5). Needs the local
// cluster (./test.sh or ./run.sh started it; YRK_PGPORT overrides the port);
// creates and drops its own scratch database.
#include "common/benchstats.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/gridexport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTreeView>
#include <cstdio>
#include <variant>
#include <xlsxwriter.h>

using namespace yrk;

namespace {

// Every value is computed from i, so each run loads the same rows. partener takes 500 values (i %
// 500), which makes 500 groups of 200 rows for the grouping step. The numbers in den are not
// padded, so its text order differs from the id order.
const char* kTable = R"(
create table b (id int primary key, cod varchar(20), den varchar(100), data_doc date, cant numeric(15,3),
  pret numeric(15,4), val numeric(15,2), tva numeric(15,2), moneda varchar(3), activ boolean, partener varchar(50),
  gestiune varchar(30), c12 int, c13 int, c14 numeric(15,2), c15 numeric(15,2), c16 date, c17 varchar(30),
  c18 varchar(30), obs text);
insert into b select i, 'ART' || i, 'Articol de test numarul ' || i, date '2024-01-01' + (i % 365), i % 100,
  i * 0.0125, i * 1.5, i * 0.285, 'RON', i % 2 = 0, 'furnizor ' || (i % 500), 'gestiune ' || (i % 7), i, i * 2,
  i * 0.5, i * 0.25, date '2023-01-01' + (i % 700), 'x' || (i % 1000), 'y' || i, 'observatii'
from generate_series(1, 100000) i;
analyze b;
)";

void line(const char* what, double ms)
{
    std::printf("%-58s %9.1f ms\n", what, ms);
    // Flushed at once, so that a figure shows as soon as its step ends even when stdout is a pipe
    // or a file.
    std::fflush(stdout);
}

// libxlsxwriter alone, on cells already in memory.
using Cell = std::variant<std::monostate, double, std::string, lxw_datetime, bool>;

// Returns the milliseconds from before the workbook is made until it is closed. A cell's place in
// the vectors is its place in the sheet, so the header handed in as rows[0] becomes the first row.
// A monostate cell matches no branch and is left unwritten.
double writeRaw(const std::vector<std::vector<Cell>>& rows, const QString& path)
{
    QElapsedTimer t;
    t.start();
    lxw_workbook_options o{};
    // In this mode the library keeps only the current row in memory and sends finished ones to a
    // temporary file, so rows must be written in ascending order, as the outer loop over r does.
    o.constant_memory = LXW_TRUE;
    // Held in a variable because the options take a bare pointer; a temporary's bytes would be
    // gone before workbook_new_opt reads them.
    const QByteArray tmp = QFile::encodeName(QDir::tempPath());
    o.tmpdir = const_cast<char*>(tmp.constData());
    lxw_workbook* wb = workbook_new_opt(QFile::encodeName(path).constData(), &o);
    // A date is stored as a serial number (2024-01-01 is 45292), and only this format makes it
    // show as a date.
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "dd.mm.yyyy");
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Export");
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const Cell& v = rows[r][c];
            if (auto* d = std::get_if<double>(&v))
                worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), *d, nullptr);
            else if (auto* s = std::get_if<std::string>(&v))
                worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), s->c_str(), nullptr);
            else if (auto* dt = std::get_if<lxw_datetime>(&v))
                worksheet_write_datetime(ws, lxw_row_t(r), lxw_col_t(c), const_cast<lxw_datetime*>(dt), date);
            else if (auto* b = std::get_if<bool>(&v))
                worksheet_write_boolean(ws, lxw_row_t(r), lxw_col_t(c), *b, nullptr);
        }
    // The file is assembled and packed here, so the timer is read afterwards. The call also frees
    // the workbook with its sheet and format; wb, ws and date are dead from here on.
    workbook_close(wb);
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform plugin when constructed. A value
    // already set wins, so the run can also be watched on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int port = qEnvironmentVariableIntValue("YRK_PGPORT") ? qEnvironmentVariableIntValue("YRK_PGPORT") : 54329;
    const QString scratch = QStringLiteral("yrk_bench_grid_%1").arg(QCoreApplication::applicationPid());
    db::Connection admin("admin");
    admin.setParams({"127.0.0.1", port, "yrk", "tavrel", "postgres"});
    admin.open();
    // Done from a session on another database, because PostgreSQL cannot drop the database a
    // session is connected to. The process id in the name keeps simultaneous runs apart.
    admin.execRaw(QStringLiteral("create database %1").arg(admin.quoteIdentifier(scratch)));
    int status = 0;
    try {
        // Declared before the dataset and the grid, so it is destroyed after both, also when an
        // exception unwinds the block.
        db::Connection conn("pgConn");
        conn.setParams({"127.0.0.1", port, "yrk", "tavrel", scratch});
        conn.open();
        conn.execRaw(kTable);

        QElapsedTimer t;
        t.start();
        db::Dataset ds(&conn);
        ds.setSql("select * from b order by id");
        ds.setUpdateTable("b", {"id"});
        ds.open();
        const double openMs = double(t.nsecsElapsed()) / 1e6;

        t.restart();
        grid::DataGrid grid;
        grid::GridDescription d;
        for (int i = 0; i < ds.fieldCount(); ++i) {
            grid::ColumnSpec c;
            c.field = ds.fieldAt(i).name();
            if (c.field == "val" || c.field == "tva" || c.field == "c14")
                c.displayFormat = ",0.00";
            if (c.field == "data_doc" || c.field == "c16")
                c.displayFormat = "dd.mm.yyyy";
            d.columns.push_back(c);
        }
        d.options.navigator = true;
        d.options.footer = true;
        grid.setup(d);
        grid.setDataset(&ds);
        const double attachMs = double(t.nsecsElapsed()) / 1e6;
        grid.resize(1280, 800);
        grid.show();
        // repaint() paints before it returns, where update() would only queue the work outside the
        // measured time.
        grid.view()->viewport()->repaint();
        app.processEvents();
        // The timer was not restarted after attachMs, so this figure contains it; the total below
        // therefore adds only openMs and gridMs.
        const double gridMs = double(t.nsecsElapsed()) / 1e6;

        line("dataset open (server query, 100,000 x 20)", openMs);
        line("grid: attach the dataset and measure the columns", attachMs);
        line("grid: attach, measure, show and first paint", gridMs);
        line("open into the grid, total", openMs + gridMs);

        // Scrolling: page by page through the whole grid, each page painted.
        QScrollBar* bar = grid.view()->verticalScrollBar();
        const int pages = 200;
        t.restart();
        for (int i = 0; i < pages; ++i) {
            // Dividing by pages - 1 makes the first jump land on 0 and the last on the maximum:
            // with a maximum of 99,960, jump 100 goes to 50,231. The product is taken in 64 bits
            // because maximum * 199 leaves the int range once the maximum passes 10,791,375.
            bar->setValue(int(qint64(bar->maximum()) * i / (pages - 1)));
            grid.view()->viewport()->repaint();
        }
        line("scroll: one page painted, average of 200 jumps", double(t.nsecsElapsed()) / 1e6 / pages);

        t.restart();
        grid.last();
        grid.first();
        line("navigator: last, then first", double(t.nsecsElapsed()) / 1e6);

        t.restart();
        // Of the numbers 1 to 100,000, 3,691 have two adjacent nines, which is the count to expect
        // from this pattern.
        grid.addFilterCondition("den", grid::FilterOperator::Like, "%99%");
        line("filter: LIKE on a text column", double(t.nsecsElapsed()) / 1e6);
        std::printf("  %d records pass\n", grid.recordCount());
        grid.clearFilter();

        t.restart();
        grid.setSort("den", Qt::AscendingOrder);
        line("sort by a text column", double(t.nsecsElapsed()) / 1e6);
        t.restart();
        grid.setSort("val", Qt::DescendingOrder);
        line("sort by an amount column", double(t.nsecsElapsed()) / 1e6);

        t.restart();
        // Set before the grouping so that the timed step includes the totals. For 'furnizor 0' (i
        // = 500, 1000, ... 100000) the sum of val is 15,075,000.00; over the whole table it is
        // 7,500,075,000.00.
        grid.setSummaries({{"val", grid::SummaryKind::Sum, ",0.00", grid::SummarySpec::GroupFooter},
                           {"val", grid::SummaryKind::Sum, ",0.00", grid::SummarySpec::Footer}});
        grid.setGrouping({"partener"});
        grid.view()->viewport()->repaint();
        line("group by a column of 500 values, with group totals", double(t.nsecsElapsed()) / 1e6);
        t.restart();
        grid.expandAll();
        grid.view()->viewport()->repaint();
        line("expand all groups", double(t.nsecsElapsed()) / 1e6);
        // Grouping, totals and sort are taken off again so that the export starts from the plain
        // rows, like the baseline's cells.
        grid.setGrouping({});
        grid.setSummaries({});
        grid.clearSort();

        // Export against libxlsxwriter alone, on the same cells taken out of
        // the dataset beforehand.
        std::vector<std::vector<Cell>> cells;
        cells.reserve(size_t(ds.recordCount()) + 1);
        std::vector<Cell> header;
        for (int c = 0; c < ds.fieldCount(); ++c)
            header.emplace_back(ds.fieldAt(c).name().toStdString());
        cells.push_back(std::move(header));
        for (int r = 0; r < ds.recordCount(); ++r) {
            std::vector<Cell> row;
            for (int c = 0; c < ds.fieldCount(); ++c) {
                const QVariant v = ds.valueAt(r, c);
                // Converting here, outside the timing, leaves the baseline nothing but the
                // writing. Types without a case of their own go in as text.
                switch (v.typeId()) {
                case QMetaType::Int:
                case QMetaType::LongLong:
                case QMetaType::Double:
                    row.emplace_back(v.toDouble());
                    break;
                case QMetaType::Bool:
                    row.emplace_back(v.toBool());
                    break;
                case QMetaType::QDate: {
                    const QDate dd = v.toDate();
                    row.emplace_back(lxw_datetime{dd.year(), dd.month(), dd.day(), 0, 0, 0});
                    break;
                }
                default:
                    row.emplace_back(v.toString().toStdString());
                    break;
                }
            }
            cells.push_back(std::move(row));
        }
        QTemporaryDir dir;
        // The export goes first as the measured work, the raw writer second as its baseline.
        // Returning -1 has the whole call timed, so building the plan counts towards the export.
        const bench::Pair p = bench::measurePair(
            bench::runs(),
            [&]() -> double {
                const grid::ExportPlan plan = grid::makeExportPlan(grid, true);
                grid::writeExport(plan, grid::ExportFormat::Xlsx, dir.filePath("grid.xlsx"));
                return -1;
            },
            [&]() -> double { return writeRaw(cells, dir.filePath("raw.xlsx")); });
        bench::print("xlsx export of the grid (100,000 x 20)", "libxlsxwriter alone, same cells already in memory", p);
        // Each run overwrites the same two files, so these are the sizes of the last run; they
        // must be read before dir goes out of scope and deletes them.
        std::printf("%-56s %9lld / %lld bytes\n", "file sizes (export / alone)",
                    qlonglong(QFile(dir.filePath("grid.xlsx")).size()),
                    qlonglong(QFile(dir.filePath("raw.xlsx")).size()));
        ds.close();
    } catch (const std::exception& e) {
        // Caught here so that the scratch database is still dropped below; the failure is kept in
        // the exit status.
        std::fprintf(stderr, "bench_grid: %s\n", e.what());
        status = 1;
    }
    // conn is already destroyed at this point; force ends whatever session might still hold the
    // database and block the drop.
    admin.execRaw(QStringLiteral("drop database if exists %1 with (force)").arg(admin.quoteIdentifier(scratch)));
    return status;
}
