// Opens 100,000 rows x 20 columns into a Dataset and a QTableView over it and
// prints the times and the process's resident memory. The open is set
// against a bare libpq fetch of the same statement that reads every value
// (the floor: server, transfer and nothing else). Needs the local cluster
// (./test.sh or ./run.sh started it); creates and drops its own database.
//
//   bench_dataset            (YRK_PGPORT: server port; YRK_BENCH_RUNS: runs, at least 5)
#include "common/benchstats.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/datasetmodel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QTableView>
#include <cstdio>
#include <cstring>
#include <libpq-fe.h>

using namespace yrk::db;

static long residentKb()
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int port = qEnvironmentVariableIntValue("YRK_PGPORT") ? qEnvironmentVariableIntValue("YRK_PGPORT") : 54329;
    Connection admin("admin");
    admin.setParams({"127.0.0.1", port, "yrk", "tavrel", "postgres"});
    admin.open();
    admin.execRaw("drop database if exists yrk_bench_dataset");
    admin.execRaw("create database yrk_bench_dataset");
    {
        Connection conn("pgConn");
        conn.setParams({"127.0.0.1", port, "yrk", "tavrel", "yrk_bench_dataset"});
        conn.open();
        conn.execRaw(R"(create table b (id int primary key, cod varchar(20), den varchar(100), data_doc date,
            cant numeric(15,3), pret numeric(15,4), val numeric(15,2), tva numeric(15,2), moneda varchar(3),
            activ boolean, c10 varchar(50), c11 varchar(50), c12 int, c13 int, c14 numeric(15,2),
            c15 numeric(15,2), c16 date, c17 varchar(30), c18 varchar(30), c19 text);
            insert into b select i, 'ART' || i, 'Articol de test numarul ' || i, date '2024-01-01' + (i % 365),
              i % 100, i * 0.0125, i * 1.5, i * 0.285, 'RON', i % 2 = 0, 'x' || i, 'y' || i, i, i * 2, i * 0.5,
              i * 0.25, date '2023-01-01' + (i % 700), 'furnizor ' || (i % 500), 'gestiune ' || (i % 7), 'obs'
            from generate_series(1, 100000) i;
            analyze b;)");
        QElapsedTimer t;
        const long before = residentKb();
        Dataset ds(&conn);
        ds.setSql("select * from b order by id");
        ds.setUpdateTable("b", {"id"});
        ds.open();
        // Memory first, before the repeated opens leave freed memory to reuse.
        const long afterOpen = residentKb();

        const int n = yrk::bench::runs();
        const char* const sql = "select * from b order by id";
        // The baseline: the same statement through libpq alone, every value
        // read once (as the dataset reads every value to convert it).
        auto bare = [&]() -> double {
            PGresult* r = PQexecParams(conn.handle(), sql, 0, nullptr, nullptr, nullptr, nullptr, 0);
            qsizetype bytes = 0;
            const int rows = PQntuples(r), cols = PQnfields(r);
            for (int i = 0; i < rows; ++i)
                for (int c = 0; c < cols; ++c)
                    bytes += PQgetisnull(r, i, c) ? 0 : qsizetype(std::strlen(PQgetvalue(r, i, c)));
            PQclear(r);
            static volatile qsizetype sink;
            sink = bytes;
            return -1;
        };
        auto open = [&]() -> double {
            Dataset d(&conn);
            d.setSql(sql);
            d.setUpdateTable("b", {"id"});
            d.open();
            return -1;
        };
        const yrk::bench::Pair p = yrk::bench::measurePair(n, open, bare);
        yrk::bench::print("open into a dataset (100,000 x 20)", "bare libpq fetch, every value read", p);

        t.start();
        DatasetModel model(&ds);
        QTableView view;
        view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view.verticalHeader()->setDefaultSectionSize(20);
        view.setModel(&model);
        view.resize(1200, 800);
        view.show();
        QApplication::processEvents();
        const qint64 viewMs = t.elapsed();

        const yrk::bench::Stats scroll = yrk::bench::measure(n, [&]() -> double {
            for (int i = 0; i < 50; ++i) {
                view.scrollTo(model.index(i * 2000, 0));
                view.viewport()->repaint();
            }
            return -1;
        });

        std::printf("rows %d x %d columns, memory of the open dataset +%ld KiB\n", ds.recordCount(), ds.fieldCount(),
                    afterOpen - before);
        std::printf("model + view shown: %lld ms (once)\n", (long long)viewMs);
        yrk::bench::print("50 jumps with repaint", scroll);
    }
    admin.execRaw("drop database if exists yrk_bench_dataset");
    return 0;
}
