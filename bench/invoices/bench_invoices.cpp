// Internal supplier invoices at volume: fills a scratch company database with
// 200,000 invoices of 5 positions each (and one invoice of 500 positions),
// then times, through the real screens, "Cauta" of the search list over 10
// days and over a whole year, opening the 500-position invoice in the
// editor, and adding and posting a position with the totals recomputed.
// Prints the figures and the plans of the list, position and sums queries
// with the indexes they use. Each figure is a median over several runs
// (YRK_BENCH_RUNS, at least 5); the search list is set against a bare libpq
// fetch of the same statement and rows, timed in turns with it.
//
// Needs the local cluster (./test.sh or ./run.sh started it). The scratch
// database is cloned from YRK_BENCH_TEMPLATE (default yrk1_tpl) as
// yrk_bench_inv and dropped at the end unless YRK_BENCH_KEEP=1.
//
//   build/bench/invoices/bench_invoices [number of invoices]

#include "common/benchdata.h"
#include "common/benchprogram.h"
#include "common/benchsql.h"
#include "common/benchstats.h"
#include "core/dmyrk.h"
#include "core/globals.h"
#include "invoices/frmfurnizorfactfi.h"
#include "invoices/frmfurnizorfactfi_cauta.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/params.h"
#include "platform/ui/form.h"

#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

using namespace yrk;

namespace {

const char* const kDatabase = "yrk_bench_inv";

// Five lines for each invoice of the invoices' two years
// (bench::kInvoicesOfTwoYears), over the demo articles, and one invoice of
// 500 lines.
const char* const kGenerate = R"(
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva, conts, conta, magazie,
                     da_nu_nevoi_firma)
select d.data_doc, d.tip_doc, d.nr_doc, s,
       (array['Cafea boabe Zarivo 1kg', 'Apa minerala Montebrun 0.5L', 'Mouse Nordica fara fir',
              'Monitor Nordica 24', 'Transport marfa intern'])[s],
       'BUC', s, 10 * s, 19, '371', '371.01', d.magazie_sursa, false
  from doc d
  cross join generate_series(1, 5) s
 where d.tip_doc = 'FactFI' and d.nr_doc like 'B000%';

insert into doc (data_doc, tip_doc, nr_doc, partener, eu_punct_lucru, magazie_sursa, moneda, curs,
                 val_mon, val_mon_tva, val_mon_marfa, data_emitere, data_scadenta, emitent, operator,
                 da_nu_contare, da_nu_jurnal_tva, conts_doc, conta_doc, jurnal, data_crono)
values (date '2024-06-15', 'FactFI', 'MARE-500', 'BENCH FURNIZOR 0001', 'Sediu Bucuresti', 'M01', 'Lei', 1,
        0, 0, 0, date '2024-06-15', date '2024-07-15', 'YRK', 'YRK', true, true, '401', '401', 'JC',
        timestamp '2024-06-15 09:00');
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva, conts, conta, magazie)
select date '2024-06-15', 'FactFI', 'MARE-500', s, 'Cafea boabe Zarivo 1kg', 'KG', 1 + s % 7, 58, 9, '371', '371.01', 'M01'
  from generate_series(1, 500) s;

analyze doc;
analyze doc_poz;
analyze partener;
)";

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int invoices = argc > 1 ? std::atoi(argv[1]) : 200000;

    db::Connection admin(QStringLiteral("admin"));
    bench::createScratch(admin, kDatabase);

    QElapsedTimer t;
    {
        db::Connection conn(QStringLiteral("gen"));
        conn.setParams(bench::paramsFor(QString::fromLatin1(kDatabase)));
        conn.open();
        t.start();
        bench::execScriptCount(conn, bench::kInvoicesOfTwoYears, invoices);
        bench::execScriptCount(conn, kGenerate, invoices);
        const qlonglong nDoc =
            conn.scalar(QStringLiteral("select count(*) from doc where tip_doc = 'FactFI'")).toLongLong();
        const qlonglong nPoz = conn.scalar(QStringLiteral("select count(*) from doc_poz")).toLongLong();
        std::printf("generated %lld invoices and %lld positions in %.0f ms\n", nDoc, nPoz, bench::elapsedMs(t));
    }

    // The program itself against the scratch database.
    QTemporaryDir lockDir;
    if (!bench::startProgram(QString::fromLatin1(kDatabase), lockDir))
        return 1;
    // The issuer sees every work point for the unrestricted list; the
    // restricted one is timed below.
    core::gSchimbarePunctLucru = true;

    auto* list = ui::FormRegistry::instance().get<invoices::TfrmFurnizorFactFI_Cauta>(
        QStringLiteral("TfrmFurnizorFactFI_Cauta"));
    list->show();
    // The baseline: the same statement and parameters on a connection of its
    // own through libpq alone, every value of every row read once: what the
    // server and the transfer take, without the list's dataset and grid.
    db::Connection raw(QStringLiteral("raw"));
    raw.setParams(bench::paramsFor(QString::fromLatin1(kDatabase)));
    raw.open();
    const int runs = bench::runs();
    auto cauta = [&](const char* title, const QDate& from, const QDate& to) {
        const docbase::SearchListSpec spec = invoices::TfrmFurnizorFactFI_Cauta::description();
        db::Params p;
        p.set(QStringLiteral("pDataInceput"), from, db::ParamType::Date);
        p.set(QStringLiteral("pDataSfarsit"), to, db::ParamType::Date);
        if (!core::gSchimbarePunctLucru)
            p.set(QStringLiteral("pEuPunctLucru"), core::gPunctLucru, db::ParamType::Text);
        bench::BareFetch fetch(raw, core::gSchimbarePunctLucru ? spec.sql : spec.sqlWorkPoint, p);
        int bareRows = 0;
        auto bare = [&]() -> double {
            bareRows = fetch();
            return -1;
        };
        std::vector<double> toLast;
        auto search = [&]() -> double {
            list->setPeriod(from, to);
            QElapsedTimer tt;
            tt.start();
            list->Cauta();
            const double open = bench::elapsedMs(tt);
            // a user scrolls to the end: every row's rest to pay is computed
            list->dsFactFI()->last();
            toLast.push_back(bench::elapsedMs(tt));
            return open;
        };
        const bench::Pair pair = bench::measurePair(runs, search, bare);
        std::printf("\nCauta %s: %d rows in the list, %d rows fetched bare\n", title, list->dsFactFI()->recordCount(),
                    bareRows);
        bench::print("  search list, query and open", "  bare libpq fetch of the same statement and rows", pair);
        bench::print("  search list, query, open and scroll to the last row", bench::summarize(toLast));
    };
    cauta("10 days, every work point", QDate(2024, 3, 1), QDate(2024, 3, 10));
    cauta("a whole year, every work point", QDate(2024, 1, 1), QDate(2024, 12, 31));
    core::gSchimbarePunctLucru = false;
    core::gPunctLucru = QStringLiteral("Punct Lucru Ploiesti");
    cauta("10 days, one work point", QDate(2024, 3, 1), QDate(2024, 3, 10));
    cauta("a whole year, one work point", QDate(2024, 1, 1), QDate(2024, 12, 31));
    core::gSchimbarePunctLucru = true;
    core::gPunctLucru = QStringLiteral("Sediu Bucuresti");

    // The 500-position invoice, opened from the list.
    list->setPeriod(QDate(2024, 6, 15), QDate(2024, 6, 15));
    list->Cauta();
    list->dsFactFI()->locate(QStringLiteral("nr_doc"), QStringLiteral("MARE-500"));
    t.start();
    list->Editeaza();
    auto* editor = invoices::frmFurnizorFactFI;
    std::printf("open the 500-position invoice in the editor      %8.1f ms (%d positions, total %.2f)\n",
                bench::elapsedMs(t), editor->dsDocPoz->recordCount(),
                editor->dsDocPozSum->value(QStringLiteral("doc_sum")).toDouble());

    // Following the list: the open editor shows the next invoice.
    t.start();
    list->dsFactFI()->first();
    std::printf("editor follows the list to another invoice          %8.1f ms\n", bench::elapsedMs(t));
    list->dsFactFI()->locate(QStringLiteral("nr_doc"), QStringLiteral("MARE-500"));

    // Adding and posting a line: insert, save, sums and totals, header re-read.
    // No baseline yet: the server functions that post a position alone are
    // to come (bench/README.md says how to add them).
    std::vector<double> posts;
    for (int i = 0; i < std::max(20, runs); ++i) {
        t.start();
        editor->dsDocPoz->append();
        editor->dsDocPoz->setValue(QStringLiteral("articol"), QStringLiteral("Mouse Nordica fara fir"));
        editor->dsDocPoz->setValue(QStringLiteral("cant"), 2.0);
        editor->dsDocPoz->setValue(QStringLiteral("pret"), 65.0);
        editor->dsDocPoz->setValue(QStringLiteral("proc_tva"), 19.0);
        editor->dsDocPoz->post();
        posts.push_back(bench::elapsedMs(t));
    }
    std::printf("\n");
    bench::print("add and post a position, totals recomputed", bench::summarize(posts));
    std::printf("  (now %d lines, rest %.2f; no baseline yet)\n", editor->dsDocPoz->recordCount(),
                editor->dsCalcule->totals.valRest);

    // The plans, on a connection of its own.
    {
        db::Connection conn(QStringLiteral("plans"));
        conn.setParams(bench::paramsFor(QString::fromLatin1(kDatabase)));
        conn.open();
        const docbase::SearchListSpec spec = invoices::TfrmFurnizorFactFI_Cauta::description();
        bench::explain(conn, "search list, 10 days", spec.sql,
                       db::Params()
                           .set(QStringLiteral("pDataInceput"), QDate(2024, 3, 1), db::ParamType::Date)
                           .set(QStringLiteral("pDataSfarsit"), QDate(2024, 3, 10), db::ParamType::Date));
        bench::explain(conn, "search list, a year", spec.sql,
                       db::Params()
                           .set(QStringLiteral("pDataInceput"), QDate(2024, 1, 1), db::ParamType::Date)
                           .set(QStringLiteral("pDataSfarsit"), QDate(2024, 12, 31), db::ParamType::Date));
        bench::explain(
            conn, "search list, 10 days, one work point", spec.sqlWorkPoint,
            db::Params()
                .set(QStringLiteral("pDataInceput"), QDate(2024, 3, 1), db::ParamType::Date)
                .set(QStringLiteral("pDataSfarsit"), QDate(2024, 3, 10), db::ParamType::Date)
                .set(QStringLiteral("pEuPunctLucru"), QStringLiteral("Punct Lucru Ploiesti"), db::ParamType::Text));
        const db::Params key = db::Params()
                                   .set(QStringLiteral("data_doc"), QDate(2024, 6, 15), db::ParamType::Date)
                                   .set(QStringLiteral("tip_doc"), QStringLiteral("FactFI"), db::ParamType::Text)
                                   .set(QStringLiteral("nr_doc"), QStringLiteral("MARE-500"), db::ParamType::Text);
        bench::explain(conn, "editor header", editor->dsDoc->sql(), key);
        bench::explain(conn, "editor positions", editor->dsDocPoz->sql(), key);
        bench::explain(conn, "position sums", editor->dsDocPozSum->sql(), key);
        bench::explain(conn, "payments sum", editor->dsDocFinSum->sql(), key);
        bench::explain(conn, "reductions sum", editor->dsDocDiminSum->sql(), key);
    }

    ui::FormRegistry::instance().destroyAll();
    core::shutdownCore();
    if (qgetenv("YRK_BENCH_KEEP") != "1")
        admin.execRaw(QStringLiteral("drop database if exists %1 with (force)").arg(QLatin1String(kDatabase)));
    return 0;
}
