// Opens 100,000 rows x 20 columns into a Dataset and a QTableView over it and
// prints the times and the process's resident memory. Needs the local cluster
// (./test.sh or ./run.sh started it); creates and drops its own database.
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/datasetmodel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QTableView>
#include <cstdio>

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
        t.start();
        Dataset ds(&conn);
        ds.setSql("select * from b order by id");
        ds.setUpdateTable("b", {"id"});
        ds.open();
        const qint64 openMs = t.elapsed();
        const long afterOpen = residentKb();

        t.restart();
        DatasetModel model(&ds);
        QTableView view;
        view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view.verticalHeader()->setDefaultSectionSize(20);
        view.setModel(&model);
        view.resize(1200, 800);
        view.show();
        QApplication::processEvents();
        const qint64 viewMs = t.elapsed();

        t.restart();
        for (int i = 0; i < 50; ++i) {
            view.scrollTo(model.index(i * 2000, 0));
            view.viewport()->repaint();
        }
        const qint64 scrollMs = t.elapsed();

        std::printf("rows %d x %d columns\n", ds.recordCount(), ds.fieldCount());
        std::printf("open into dataset: %lld ms, memory +%ld KiB\n", (long long)openMs, afterOpen - before);
        std::printf("model + view shown: %lld ms\n", (long long)viewMs);
        std::printf("50 jumps with repaint: %lld ms (%.1f ms per screen)\n", (long long)scrollMs, scrollMs / 50.0);
    }
    admin.execRaw("drop database if exists yrk_bench_dataset");
    return 0;
}
