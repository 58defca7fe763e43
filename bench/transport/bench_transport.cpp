// The transport orders' search at a forwarder's volume: fills a scratch
// company database with 20,000 transport orders, most with a customer and a
// carrier invoice (in lei and euro, some partly collected or paid), and
// runs the search ("cauta") of the transport orders' list: its statement
// read into the list's dataset against the same statement fetched through
// libpq alone, timed in turns; then the statement's plan.
//
//   build/bench/transport/bench_transport [number of orders]
//
// Needs the local cluster (./test.sh started it); the scratch database
// yrk_bench_transport is cloned from YRK_BENCH_TEMPLATE (default yrk1_tpl)
// and dropped at the end unless YRK_BENCH_KEEP=1.

#include "common/benchprogram.h"
#include "common/benchsql.h"
#include "common/benchstats.h"
#include "core/dmyrk.h"
#include "core/globals.h"
#include "orders/frmfurnizorcomandatransport.h"
#include "orders/registerforms.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using namespace yrk;

namespace {

// The name is put unquoted into the final drop statement but also goes to the connection settings
// as it stands. PostgreSQL folds unquoted names to lower case, so keep it a plain lower-case
// identifier or the two would name different databases.
const char* const kDatabase = "yrk_bench_transport";

// Orders go in first, because both invoice inserts select from them. The ninth character of an
// order number is the last digit of i and picks the case: 9 has no customer invoice, 8 and 9 no
// carrier invoice; 0 and 5 are half collected, 1 to 3 fully paid. So i = 20 gives BT0000020 of
// 2022-01-21 in EUR, worth 1020, with BTC0000020 three days later (510 collected) and BTF0000020
// two days after that (820, unpaid). Rates cover weekdays only and leave existing ones alone. The
// closing analyze gives the planner statistics for the new rows.
const char* const kGenerate = R"(
insert into curs (data_curs, moneda, curs_bnr)
select d::date, 'EUR', 4.95 + (extract(day from d) / 1000.0)
  from generate_series(date '2022-01-01', date '2024-12-31', interval '1 day') d
 where extract(isodow from d) < 6
on conflict (data_curs, moneda) do nothing;

insert into doc (data_doc, tip_doc, nr_doc, tip_doc_fel, partener, destinatar, eu_punct_lucru, moneda, curs,
                 val_transport, val_asigurare, emitent, operator, data_scadenta, data_crono)
select date '2022-01-01' + (i % 1000), 'Cmd_F', 'BT' || lpad(i::text, 7, '0'), 'Transport',
       (array['ALFA DISTRIBUTIE SRL', 'BETA IMPORT SRL', 'DELTA CONSTRUCT SRL'])[1 + i % 3],
       (array['GAMMA RETAIL SRL', 'O''BRIEN TRADING SRL'])[1 + i % 2], 'Sediu Bucuresti',
       case when i % 4 = 0 then 'EUR' else 'Lei' end, case when i % 4 = 0 then 4.97 else 1 end,
       1000 + (i % 977), 800 + (i % 501), case when i % 10 = 0 then 'YRK_EN' else 'YRK' end, 'YRK',
       date '2022-01-01' + (i % 1000) + 30, timestamp '2022-01-01 09:00' + make_interval(secs => i)
  from generate_series(1, cast(:nr as integer)) i;

insert into doc (data_doc, tip_doc, nr_doc, partener, eu_punct_lucru, moneda, curs, val_mon, val_mon_inc,
                 emitent, operator, da_nu_contare, data_scadenta, data_doc_baza, tip_doc_baza, nr_doc_baza, data_crono)
select c.data_doc + 3, 'FactCI', 'BTC' || substr(c.nr_doc, 3), c.destinatar, c.eu_punct_lucru, c.moneda, c.curs,
       c.val_transport, case when substr(c.nr_doc, 9, 1) in ('0', '5') then c.val_transport / 2 else 0 end,
       c.emitent, 'YRK', true, c.data_doc + 33, c.data_doc, c.tip_doc, c.nr_doc, c.data_crono
  from doc c
 where c.tip_doc = 'Cmd_F' and c.tip_doc_fel = 'Transport' and c.nr_doc like 'BT%'
   and substr(c.nr_doc, 9, 1) <> '9';

insert into doc (data_doc, tip_doc, nr_doc, partener, eu_punct_lucru, moneda, curs, val_mon, val_mon_pl,
                 emitent, operator, da_nu_contare, data_scadenta, data_doc_baza, tip_doc_baza, nr_doc_baza, data_crono)
select c.data_doc + 5, 'FactFI', 'BTF' || substr(c.nr_doc, 3), c.partener, c.eu_punct_lucru, c.moneda, c.curs,
       c.val_asigurare, case when substr(c.nr_doc, 9, 1) in ('1', '2', '3') then c.val_asigurare else 0 end,
       c.emitent, 'YRK', true, c.data_doc + 35, c.data_doc, c.tip_doc, c.nr_doc, c.data_crono
  from doc c
 where c.tip_doc = 'Cmd_F' and c.tip_doc_fel = 'Transport' and c.nr_doc like 'BT%'
   and substr(c.nr_doc, 9, 1) not in ('8', '9');

analyze doc;
analyze curs;
)";

} // namespace

// The data is complete before the program starts and before the bare session opens, so both timed
// sides read the same rows. Returns 1 if the program does not start, otherwise 0.
int main(int argc, char** argv)
{
    // Qt picks its platform plugin when QApplication is constructed, so this has to come first. A
    // value already set in the environment is kept.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // Text that is not a number gives 0, and generate_series(1, 0) then adds no orders.
    const int orders = argc > 1 ? std::atoi(argv[1]) : 20000;

    // Stays open for the whole run, because the same session drops the database at the end.
    db::Connection admin(QStringLiteral("admin"));
    bench::createScratch(admin, kDatabase);
    QElapsedTimer t;
    {
        db::Connection conn(QStringLiteral("gen"));
        conn.setParams(bench::paramsFor(QString::fromLatin1(kDatabase)));
        conn.open();
        // Started only once the session is open, so cloning the database and connecting are left
        // out of the generation time.
        t.start();
        // The count travels as text, which is why the script casts :nr to integer.
        bench::execScript(conn, kGenerate, QString::number(orders));
        std::printf(
            "generated %lld transport orders and %lld invoices based on them in %.0f ms\n",
            conn.scalar(QStringLiteral("select count(*) from doc where tip_doc_fel = 'Transport'")).toLongLong(),
            conn.scalar(QStringLiteral("select count(*) from doc where nr_doc_baza like 'BT%'")).toLongLong(),
            bench::elapsedMs(t));
    }

    QTemporaryDir lockDir;
    if (!bench::startProgram(QString::fromLatin1(kDatabase), lockDir))
        return 1;
    // Has to run before the registry is asked for the search form by its class name below.
    orders::registerForms();
    ui::setDialogs(std::make_shared<bench::QuietDialogs>());
    core::gSchimbarePunctLucru = true;

    auto* form = ui::FormRegistry::instance().get<orders::TfrmFurnizorComandaTransport_Cauta>(
        QStringLiteral("TfrmFurnizorComandaTransport_Cauta"));
    form->show();
    // A session of its own for the baseline, apart from the one the list reads through.
    db::Connection raw(QStringLiteral("raw"));
    raw.setParams(bench::paramsFor(QString::fromLatin1(kDatabase)));
    raw.open();
    const int runs = bench::runs();

    // This first search is not timed. It fills the dataset, so that its statement and parameters
    // can be taken from it, and spares the first timed turn the cost of a cold start.
    form->Cauta();
    db::Dataset* ds = form->list();
    // Statement and parameters are kept in locals, so each bare fetch repeats this first search
    // whatever the later Cauta() calls do to the dataset.
    const QString sql = ds->sql();
    const db::Params params = ds->params();
    std::printf("\nthe transport orders' search: %d orders listed\n", ds->recordCount());
    bench::BareFetch fetch(raw, sql, params);
    // Holds the count of the latest bare fetch; printed below, it can be compared with the number
    // of orders listed.
    int bareRows = 0;
    // Neither side reports a time of its own (both return -1), so the whole call counts: anything
    // Cauta() does besides reading the rows falls on the list's side.
    const bench::Pair pair = bench::measurePair(
        runs,
        [&]() -> double {
            form->Cauta();
            return -1;
        },
        [&]() -> double {
            bareRows = fetch();
            return -1;
        });
    std::printf("%d rows fetched bare\n", bareRows);
    bench::print("  \"cauta\": the statement read into the list's dataset", "  bare libpq fetch of the same statement",
                 pair);
    // Runs after the timed turns, so asking for the plan cannot disturb them, and uses the same
    // parameters, since other values could lead to another plan.
    bench::explain(raw, "transport orders' search", sql, params, {QStringLiteral("doc"), QStringLiteral("curs")});

    // Forms are destroyed while the core is still up, and the core is shut down before its
    // database is dropped.
    ui::FormRegistry::instance().destroyAll();
    core::shutdownCore();
    // Only the exact value 1 keeps the database. The bare session is still open here, and
    // PostgreSQL refuses to drop a database in use, hence the force option.
    if (qgetenv("YRK_BENCH_KEEP") != "1")
        admin.execRaw(QStringLiteral("drop database if exists %1 with (force)").arg(QLatin1String(kDatabase)));
    return 0;
}
