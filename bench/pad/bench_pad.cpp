// A hand terminal's file at volume: times the storing of a 100,000-line
// inventory file (read line by line, stored whole in temp_pad, copied to
// varu_inventar_txt, in one transaction) against COPY of the same file
// alone into a table of one text column.
//
// Needs the local cluster (./test.sh or ./run.sh started it). Works in a
// scratch database yrk_bench_pad cloned from the template, dropped at the end.
//
//   build/bench/pad/bench_pad [lines]

#include "addons/padimport.h"
#include "common/benchprogram.h"
#include "common/benchsql.h"
#include "common/benchstats.h"
#include "platform/db/connection.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

using namespace yrk;

namespace {

const char* const kDatabase = "yrk_bench_pad";

void writeFile(const QString& path, int lines)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    QByteArray block;
    for (int i = 0; i < lines; ++i) {
        block += QByteArray::number(5940000000000LL + i % 20000) + ';' + QByteArray::number(1 + i % 40) + ",5\n";
        if (block.size() > (1 << 20)) {
            f.write(block);
            block.clear();
        }
    }
    f.write(block);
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
        const QString path = dir.filePath(QStringLiteral("pad.txt"));
        writeFile(path, lines);
        std::printf("terminal file: %d lines, %lld KB\n", lines, QFile(path).size() / 1024);

        if (addons::storePadFile(conn, path) != lines
            || conn.scalar(QStringLiteral("select count(*) from varu_inventar_txt")).toInt() != lines) {
            std::fprintf(stderr, "the file was not stored whole\n");
            rc = 1;
        }
        const bench::Pair p = bench::measurePair(
            bench::runs(),
            [&] {
                addons::storePadFile(conn, path);
                return -1.0;
            },
            [&] {
                bench::copyFile(conn, "b_pad", "rand text", "", path);
                return -1.0;
            });
        bench::print("terminal file stored (read, temp_pad, varu_inventar_txt)", "COPY of the file alone", p);
        conn.close();
    }
    admin.execRaw(QStringLiteral("drop database if exists %1 with (force)").arg(QLatin1String(kDatabase)));
    return rc;
}
