// The sales journal of a year at a large seller's volume: fills a scratch
// company database with customer invoices (200,000 lines by default: ten
// lines an invoice, over the twelve months of 2025, at the three VAT rates)
// and runs "CLJurnVData" through its row of the sales journal form: its
// statement read into its dataset against the same statement fetched
// through libpq alone, timed in turns; then the whole run (checks, period
// written, journal read, rows handed to the layout) for reference and the
// plan of the journal's view.
//
//   build/bench/saleslists/bench_saleslists [number of invoice lines]
//
// Needs the local cluster (./test.sh started it); the scratch database
// yrk_bench_vinz is cloned from YRK_BENCH_TEMPLATE (default yrk1_tpl) and
// dropped at the end unless YRK_BENCH_KEEP=1.

#include "common/benchlistprogram.h"
#include "suite_lists/frmlist_jurnale_vanzari.h"

#include <QApplication>
#include <QDateEdit>
#include <QPushButton>
#include <cstdio>

using namespace yrk;

namespace {

const char* const kDatabase = "yrk_bench_vinz";

// :nr lines: nr / 10 printed invoices of two customers and two work points,
// each line at 19%, 9% or 5%.
const char* const kGenerate = R"(
insert into doc (data_doc, tip_doc, nr_doc, emitent, operator, partener, eu_punct_lucru, magazie_sursa, moneda, curs,
                 data_crono, conts_doc, conta_doc, jurnal, da_nu_contare, data_listare)
select date '2025-01-01' + (i % 365), 'FactCI', 'BV' || lpad(i::text, 8, '0'), 'YRK', 'YRK',
       case when i % 2 = 0 then 'ALFA DISTRIBUTIE SRL' else 'BETA IMPORT SRL' end,
       case when i % 3 = 0 then 'Punct Lucru Ploiesti' else 'Sediu Bucuresti' end, 'M01', 'Lei', 1,
       timestamp '2025-01-01 08:00', '4111', '4111', 'JV', true, timestamp '2025-01-01 08:00'
  from generate_series(0, cast(:nr as integer) / 10 - 1) i;

insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva, conts, conta, conts_venit,
                     conta_venit, magazie)
select d.data_doc, d.tip_doc, d.nr_doc, j, 'Mouse Nordica fara fir', 'BUC', 1 + j % 4, 10 + (j * 7) % 90,
       (array[19, 9, 5])[1 + j % 3], '707', '707', '707', '707', 'M01'
  from doc d cross join generate_series(1, 10) j
 where d.tip_doc = 'FactCI' and d.nr_doc like 'BV%';

analyze doc;
analyze doc_poz;
)";

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int lines = argc > 1 ? std::atoi(argv[1]) : 200000;

    bench::ListProgram program(kDatabase);
    program.generate(kGenerate, lines, [](db::Connection& conn, double ms) {
        std::printf("generated %lld invoice lines of %lld invoices in %.0f ms\n",
                    conn.scalar(QStringLiteral("select count(*) from doc_poz where nr_doc like 'BV%'")).toLongLong(),
                    conn.scalar(QStringLiteral("select count(*) from doc where nr_doc like 'BV%'")).toLongLong(), ms);
    });
    if (!program.start(QStringLiteral("Clienti"), QStringLiteral("CLJurnVData")))
        return 1;

    auto* form = ui::FormRegistry::instance().get<suite_lists::TfrmList_Jurnale_Vanzari>(
        QStringLiteral("TfrmList_Jurnale_Vanzari"));
    program.measureList(
        *form, QStringLiteral("dsview_jurnal_vinz2007"),
        [&] {
            form->cxDateEdit1->setDate(QDate(2025, 1, 1));
            form->cxDateEdit2->setDate(QDate(2025, 12, 31));
            form->BitBtn2->click();
        },
        [](int rows) { std::printf("\nCLJurnVData for 2025: %d invoices in the journal\n", rows); },
        "  the journal's whole run (OK), for reference", "view_jurnal_vinz2007",
        {QStringLiteral("doc"), QStringLiteral("doc_poz")});
    return 0;
}
