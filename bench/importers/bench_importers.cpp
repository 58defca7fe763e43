// A supplier's workbook staged at volume: times the load of a 100,000-line,
// 10-column .xlsx into its staging table (read, header checked, every row
// through COPY) against COPY of the same data from a CSV file, streamed to
// the server as it is read. Then loads a workbook a fifth of the size and
// the large one again, and prints the process's peak memory after each, to
// show that memory does not grow with the file.
//
// Needs the local cluster (./test.sh or ./run.sh started it). Works in a
// scratch database yrk_bench_imp, dropped at the end.
//
//   build/bench/importers/bench_importers [lines]

#include "common/benchprogram.h"
#include "common/benchstats.h"
#include "importers/sheetsource.h"
#include "importers/stagingloader.h"
#include "platform/db/connection.h"
#include "platform/xlsx/writer.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <libpq-fe.h>
#include <sys/resource.h>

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

void writeWorkbook(const QString& path, int lines)
{
    xlsx::Writer w(path);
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

// The floor: the same rows from a CSV file straight into COPY.
void copyCsv(db::Connection& conn, const QString& path)
{
    db::Transaction tx(conn);
    conn.exec(QStringLiteral("drop table if exists b_csv"));
    conn.exec(QStringLiteral("create table b_csv (cod text, denumire text, cant text, pret text, data text, lot text, "
                             "tva_ text, magazie text, detaliu text, nr text)"));
    PGresult* res = PQexec(conn.handle(), "copy b_csv from stdin (format csv)");
    PQclear(res);
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    while (!f.atEnd()) {
        const QByteArray chunk = f.read(1 << 18);
        PQputCopyData(conn.handle(), chunk.constData(), int(chunk.size()));
    }
    PQputCopyEnd(conn.handle(), nullptr);
    while (PGresult* r = PQgetResult(conn.handle()))
        PQclear(r);
    tx.commit();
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
    admin.setParams(bench::paramsFor(QStringLiteral("postgres")));
    admin.open();
    admin.execRaw(QStringLiteral("drop database if exists %1").arg(QLatin1String(kDatabase)));
    admin.execRaw(QStringLiteral("create database %1").arg(QLatin1String(kDatabase)));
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
        std::printf("workbook: %d lines x 10 columns, %lld KB; CSV %lld KB\n", lines,
                    QFile(big).size() / 1024, QFile(csv).size() / 1024);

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

        const bench::Pair p = bench::measurePair(
            bench::runs(), [&] { stage(conn, big); return -1.0; }, [&] { copyCsv(conn, csv); return -1.0; });
        bench::print("xlsx staged (read, check, COPY)", "COPY of the same rows from CSV", p);
        conn.close();
    }
    admin.execRaw(QStringLiteral("drop database if exists %1").arg(QLatin1String(kDatabase)));
    return rc;
}
