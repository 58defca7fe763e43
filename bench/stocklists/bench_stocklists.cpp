// The stock balance of a year at a large warehouse's volume: fills a scratch
// company database with stock lots and their movements (300,000 by default:
// each lot one receipt and five consumptions) and runs "LBalV" through its
// row of the stock movement lists: its statement read into its dataset
// against the same statement fetched through libpq alone, timed in turns;
// then the whole run (period written, list built, rows handed to the
// layout) for reference and the plan of the balance view.
//
//   build/bench/stocklists/bench_stocklists [number of movements]
//
// Needs the local cluster (./test.sh started it); the scratch database
// yrk_bench_stoc is cloned from YRK_BENCH_TEMPLATE (default yrk1_tpl) and
// dropped at the end unless YRK_BENCH_KEEP=1.

#include "common/benchlist.h"
#include "common/benchlistprogram.h"
#include "common/benchsql.h"
#include "platform/db/dataset.h"
#include "suite_lists/stock/frmliststoc_miscari.h"

#include <QApplication>
#include <QDateEdit>
#include <QPushButton>
#include <cstdio>

using namespace yrk;

namespace {

const char* const kDatabase = "yrk_bench_stoc";

// :nr movements: nr / 6 lots of 100 pieces in 50-line receipts over two
// years, each lot consumed by five vouchers of 10 pieces.
const char* const kGenerate = R"(
insert into doc (data_doc, tip_doc, nr_doc, emitent, operator, partener, eu_punct_lucru, magazie_sursa, moneda, curs,
                 data_crono, conts_doc, conta_doc)
select date '2023-01-01' + (i % 700), 'NIR', 'BN' || lpad(i::text, 7, '0'), 'YRK', 'YRK', 'BETA IMPORT SRL',
       'Sediu Bucuresti', case when i % 2 = 0 then 'SL1' else 'SL2' end, 'Lei', 1, timestamp '2023-01-01 08:00', '401', '401'
  from (select cast(:nr as integer) / 6 as lots) g, generate_series(0, (g.lots - 1) / 50) i;

insert into doc (data_doc, tip_doc, nr_doc, emitent, operator, eu_punct_lucru, magazie_sursa, moneda, curs, data_crono)
select date '2023-01-01' + (i % 730), 'BC', 'BX' || lpad(i::text, 7, '0'), 'YRK', 'YRK', 'Sediu Bucuresti', 'SL1', 'Lei', 1,
       timestamp '2023-01-01 08:00'
  from generate_series(0, 4999) i;

insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva, conts, conta, magazie)
select d.data_doc, 'NIR', d.nr_doc, l % 50 + 1,
       (array['Surub inox M6', 'Vopsea alba 5L', 'Diblu nylon 8mm'])[1 + l % 3], 'BUC', 100, 1 + l % 97, 19,
       '371', case when l % 4 = 0 then '371.02' else '371.01' end, d.magazie_sursa
  from (select cast(:nr as integer) / 6 as lots) g, generate_series(0, g.lots - 1) l
  join doc d on d.tip_doc = 'NIR' and d.nr_doc = 'BN' || lpad((l / 50)::text, 7, '0');

insert into stoc (magazie, articol, data_doc_intrare, tip_doc_intrare, nr_doc_intrare, scv_intrare, cant_intrata,
                  cant_sold, pret_lei)
select p.magazie, p.articol, p.data_doc, p.tip_doc, p.nr_doc, p.scv, 100, 50, p.pret
  from doc_poz p where p.tip_doc = 'NIR' and p.nr_doc like 'BN%';

insert into stoc_miscare (id_stoc, data_doc, tip_doc, nr_doc, scv, cant, pret_lei)
select s.id_stoc, s.data_doc_intrare, s.tip_doc_intrare, s.nr_doc_intrare, s.scv_intrare, 100, s.pret_lei
  from stoc s where s.nr_doc_intrare like 'BN%';

insert into stoc_miscare (id_stoc, data_doc, tip_doc, nr_doc, scv, cant, pret_lei)
select s.id_stoc, d.data_doc, 'BC', d.nr_doc, 1, -10, s.pret_lei
  from stoc s
  cross join generate_series(0, 4) j
  join doc d on d.tip_doc = 'BC' and d.nr_doc = 'BX' || lpad(((s.id_stoc * 5 + j) % 5000)::text, 7, '0')
 where s.nr_doc_intrare like 'BN%';

analyze doc;
analyze doc_poz;
analyze stoc;
analyze stoc_miscare;
)";

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int movements = argc > 1 ? std::atoi(argv[1]) : 300000;

    bench::ListProgram program(kDatabase);
    program.generate(kGenerate, movements, [](db::Connection& conn, double ms) {
        std::printf("generated %lld stock movements of %lld lots in %.0f ms\n",
                    conn.scalar(QStringLiteral("select count(*) from stoc_miscare")).toLongLong(),
                    conn.scalar(QStringLiteral("select count(*) from stoc")).toLongLong(), ms);
    });
    if (!program.start(QStringLiteral("Stoc"), QStringLiteral("LBalV")))
        return 1;

    auto* form =
        ui::FormRegistry::instance().get<suite_lists::TfrmListStoc_Miscari>(QStringLiteral("TfrmListStoc_Miscari"));
    db::Connection raw(QStringLiteral("raw"));
    program.open(raw);
    const int runs = bench::runs();
    const QDate start(2024, 1, 1);
    const QDate end(2024, 12, 31);
    form->show();
    const auto runCode = [&] {
        form->DateTimePicker1->setDate(start);
        form->DateTimePicker2->setDate(end);
        form->BitBtn2->click();
    };

    runCode();
    const QString dsName = QStringLiteral("dsview_stoc_la_data_balanta_ampuc");
    db::Dataset* ds = form->dataset(dsName);
    const QString sql = ds->sql();
    const report::ReportData* rows = program.recorder().lastRequest().connection(form->connectionName(dsName));
    std::printf("\nLBalV for 2024: %d balance lines in the list\n", rows ? rows->rowCount() : -1);
    // The baseline reads the period the list wrote (committed by its run).
    const bench::DatasetAgainstBare measured = bench::measureDatasetAgainstBare(runs, *ds, raw);
    std::printf("%d rows fetched bare\n", measured.bareRows);
    bench::printDatasetAgainstBare(measured.pair);
    bench::print("  the list's whole run (OK), for reference", bench::measure(runs, [&]() -> double {
                     runCode();
                     return -1;
                 }));
    bench::explain(raw, "view_stoc_la_data_balanta_ampuc",
                   QStringLiteral("select * from view_stoc_la_data_balanta_ampuc"), {},
                   {QStringLiteral("stoc"), QStringLiteral("stoc_miscare")});
    return 0;
}
