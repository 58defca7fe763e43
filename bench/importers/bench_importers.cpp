// A supplier's workbook staged at volume: times the load of a 100,000-line,
// 10-column .xlsx into its staging table (read, header checked, every row
// through COPY) against COPY of the same data from a CSV file, streamed to
// the server as it is read. Then loads a workbook a fifth of the size and
// the large one again, and prints the process's peak memory after each, to
// show that memory does not grow with the file. The same with workbooks
// whose texts are shared strings, as spreadsheet programs write them (each
// written in a child process, so that the writer's own memory is not counted).
//
// Then a 100,000-line tourism statement (a TAB-separated text file in code
// page 1250) loaded into its line table tmp_fact_furn the way the statement
// importer does (read, decoded, every line through COPY in one transaction),
// against COPY of the same file by the server's own decoding.
//
// Needs the local cluster (./test.sh or ./run.sh started it). Works in a
// scratch database yrk_bench_imp cloned from the template, dropped at the end.
//
//   build/bench/importers/bench_importers [lines]

#include "common/benchprogram.h"
#include "common/benchsql.h"
#include "common/benchstats.h"
#include "importers/sheetsource.h"
#include "importers/stagingloader.h"
#include "importers/textfile.h"
#include "platform/db/connection.h"
#include "platform/xlsx/reader.h"
#include "platform/xlsx/writer.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <cstdio>
#include <libpq-fe.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace yrk;

namespace {

const char* const kDatabase = "yrk_bench_imp";

long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

QVariantList rowOf(int i)
{
    return {QStringLiteral("ART%1").arg(i % 5000, 5, 10, QLatin1Char('0')),
            QStringLiteral("Articol de test numarul %1").arg(i),
            double(1 + i % 17),
            10.25 + i % 113,
            QDate(2024, 1, 1).addDays(i % 365),
            QStringLiteral("LOT-%1").arg(i % 97),
            double(i % 3 == 0 ? 9 : 19),
            QStringLiteral("Depozit %1").arg(i % 4),
            QStringLiteral("detaliu, cu virgula si \"ghilimele\""),
            double(i)};
}

const QVariantList kHeader = {"Cod", "Denumire", "Cant", "Pret", "Data", "Lot", "TVA %", "Magazie", "Detaliu", "Nr"};

void writeWorkbook(const QString& path, int lines, bool sharedStrings = false)
{
    xlsx::Writer w(path, xlsx::Writer::Options{!sharedStrings});
    w.addSheet(QStringLiteral("Foaie1"));
    for (int c = 0; c < kHeader.size(); ++c)
        w.write(0, c, kHeader[c]);
    for (int r = 1; r <= lines; ++r) {
        const QVariantList row = rowOf(r);
        for (int c = 0; c < row.size(); ++c)
            w.write(r, c, row[c]);
    }
    w.close();
}

void writeCsv(const QString& path, int lines)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    QByteArray block;
    for (int r = 1; r <= lines; ++r) {
        const QVariantList row = rowOf(r);
        for (int c = 0; c < row.size(); ++c) {
            if (c)
                block += ',';
            QString s = importers::stagedText(row[c]).toString();
            s.replace(u'"', QStringLiteral("\"\""));
            block += '"' + s.toUtf8() + '"';
        }
        block += '\n';
        if (block.size() > (1 << 20)) {
            f.write(block);
            block.clear();
        }
    }
    f.write(block);
}

// A workbook with shared strings, written by a child process: the writer
// holds every string of such a workbook until it closes it.
bool writeSharedWorkbook(const QString& path, int lines)
{
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        try {
            writeWorkbook(path, lines, true);
        } catch (...) {
            _exit(1);
        }
        _exit(0);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The floor: the same rows from a CSV file straight into COPY.
void copyCsv(db::Connection& conn, const QString& path)
{
    bench::copyFile(
        conn, "b_csv",
        "cod text, denumire text, cant text, pret text, data text, lot text, tva_ text, magazie text, detaliu "
        "text, nr text",
        "format csv", path);
}

void writeStatement(const QString& path, int lines)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    QStringEncoder cp1250("windows-1250");
    QString block = QStringLiteral("Factura\tData\tRezervare\tValoare\tx\tAgent\tClient\n");
    for (int i = 1; i <= lines; ++i) {
        block += QStringLiteral("MK-%1\t2024-03-%2\tBK-%3\t%4.40\t\tMaria\t\u015Etefan \u0162ic\u0103u %5\n")
                     .arg(i / 3)
                     .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                     .arg(i)
                     .arg(10 + i % 900)
                     .arg(i);
        if (block.size() > (1 << 19)) {
            f.write(cp1250.encode(block));
            block.clear();
        }
    }
    f.write(cp1250.encode(block));
}

// The floor: the file's bytes straight into COPY, one column per line, the
// server decoding code page 1250 (the header line is loaded too).
void copyStatement(db::Connection& conn, const QString& path)
{
    bench::copyFile(conn, "b_lines", "rand text", "format csv, delimiter E'\\x1f', quote E'\\x1e', encoding 'WIN1250'",
                    path);
}

long stageStatement(db::Connection& conn, const QString& path)
{
    QStringList lines = importers::readFileLines(path);
    lines.removeFirst();
    db::Transaction tx(conn);
    const long n = importers::stageLines(conn, QStringLiteral("tmp_fact_furn"), lines, 2);
    tx.commit();
    return n;
}

long stage(db::Connection& conn, const QString& path)
{
    auto source = importers::openSheetFile(path);
    importers::StagingLoader loader;
    return loader.load(conn, {QStringLiteral("b_stage"), false, importers::HeaderVariant::Common}, *source).rows;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int lines = argc > 1 ? std::max(1000, atoi(argv[1])) : 100000;
    QTemporaryDir dir;

    db::Connection admin;
    bench::createScratch(admin, kDatabase);
    int rc = 0;
    {
        db::Connection conn;
        conn.setParams(bench::paramsFor(QString::fromLatin1(kDatabase)));
        conn.open();

        const QString small = dir.filePath(QStringLiteral("small.xlsx"));
        const QString big = dir.filePath(QStringLiteral("big.xlsx"));
        const QString csv = dir.filePath(QStringLiteral("big.csv"));
        writeWorkbook(small, lines / 5);
        writeWorkbook(big, lines);
        writeCsv(csv, lines);
        std::printf("workbook: %d lines x 10 columns, %lld KB; CSV %lld KB\n", lines, QFile(big).size() / 1024,
                    QFile(csv).size() / 1024);

        const long before = peakKb();
        const long smallRows = stage(conn, small);
        const long afterSmall = peakKb();
        const long bigRows = stage(conn, big);
        const long afterBig = peakKb();
        if (smallRows != lines / 5 || bigRows != lines) {
            std::fprintf(stderr, "staged %ld and %ld rows\n", smallRows, bigRows);
            rc = 1;
        }
        std::printf("peak memory: %ld KB before, %ld KB after %d lines, %ld KB after %d lines\n", before, afterSmall,
                    lines / 5, afterBig, lines);

        // Texts as shared strings: the table of strings is read before the
        // sheet and must not make memory grow with the file either.
        const QString smallShared = dir.filePath(QStringLiteral("small-shared.xlsx"));
        const QString bigShared = dir.filePath(QStringLiteral("big-shared.xlsx"));
        if (!writeSharedWorkbook(smallShared, lines / 5) || !writeSharedWorkbook(bigShared, lines)) {
            std::fprintf(stderr, "the shared-strings workbooks were not written\n");
            rc = 1;
        } else {
            const long beforeShared = peakKb();
            const long smallSharedRows = stage(conn, smallShared);
            const long afterSmallShared = peakKb();
            const long bigSharedRows = stage(conn, bigShared);
            const long afterBigShared = peakKb();
            if (smallSharedRows != lines / 5 || bigSharedRows != lines) {
                std::fprintf(stderr, "staged %ld and %ld rows with shared strings\n", smallSharedRows, bigSharedRows);
                rc = 1;
            }
            std::printf("shared strings: workbook %lld KB; peak memory %ld KB before, %ld KB after %d lines, %ld KB "
                        "after %d lines\n",
                        QFile(bigShared).size() / 1024, beforeShared, afterSmallShared, lines / 5, afterBigShared,
                        lines);
            const bench::Pair ps = bench::measurePair(
                bench::runs(),
                [&] {
                    stage(conn, bigShared);
                    return -1.0;
                },
                [&] {
                    copyCsv(conn, csv);
                    return -1.0;
                });
            bench::print("xlsx with shared strings staged", "COPY of the same rows from CSV", ps);
        }

        // Where the time goes: the workbook read alone, cells converted to
        // their staged text but not sent.
        const bench::Stats readOnly = bench::measure(bench::runs(), [&] {
            auto source = importers::openSheetFile(big);
            long cells = 0;
            source->forEachRow([&](int, const QVariantList& row) {
                for (const QVariant& v : row)
                    cells += importers::stagedText(v).toString().size() > 0;
                return true;
            });
            return -1.0;
        });
        bench::print("xlsx read alone (no database)", readOnly);
        // The part of it that the reading thread does while staging: cells
        // read as they are handed to the loader (texts as bytes, numbers),
        // not converted to their staged text.
        const bench::Stats scanOnly = bench::measure(bench::runs(), [&] {
            auto source = importers::openSheetFile(big);
            long cells = 0;
            source->forEachCells([&](const xlsx::CellRows& row) {
                cells += row.cells(0);
                return true;
            });
            return -1.0;
        });
        bench::print("xlsx cells read alone (the reading thread)", scanOnly);

        const bench::Pair p = bench::measurePair(
            bench::runs(),
            [&] {
                stage(conn, big);
                return -1.0;
            },
            [&] {
                copyCsv(conn, csv);
                return -1.0;
            });
        bench::print("xlsx staged (read, check, COPY)", "COPY of the same rows from CSV", p);

        const QString txt = dir.filePath(QStringLiteral("statement.txt"));
        writeStatement(txt, lines);
        if (stageStatement(conn, txt) != lines) {
            std::fprintf(stderr, "the statement did not stage %d lines\n", lines);
            rc = 1;
        }
        const bench::Pair t = bench::measurePair(
            bench::runs(),
            [&] {
                stageStatement(conn, txt);
                return -1.0;
            },
            [&] {
                copyStatement(conn, txt);
                return -1.0;
            });
        bench::print("text statement into tmp_fact_furn (read, decode, COPY)",
                     "COPY of the file, decoded by the server", t);
        conn.close();
    }
    admin.execRaw(QStringLiteral("drop database if exists %1 with (force)").arg(QLatin1String(kDatabase)));
    return rc;
}
