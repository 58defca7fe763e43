// The analytic trial balance of a year's postings: fills a scratch company
// database with accounting notes (500,000 posting lines by default: ten
// lines a note, every day of 2025, between up to forty analytic accounts in
// lei) and a payment order for every hundredth note, linked to a supplier
// invoice of the demo, and runs "ListaBalA" for December 2025 through its
// row of the trial balances form: its statement read into its dataset
// against the floor of any trial balance, the bare sum by account of the
// same lines (one pass over both sides, analytic and synthetic together),
// timed in turns; then the whole run (month written, balance read, rows
// handed to the layouts) for reference and the plan of the balance.
//
//   build/bench/accountinglists/bench_accountinglists [number of posting lines]
//
// Needs the local cluster (./test.sh started it); the scratch database
// yrk_bench_bal is cloned from YRK_BENCH_TEMPLATE (default yrk1_tpl) and
// dropped at the end unless YRK_BENCH_KEEP=1.

#include "common/benchlistprogram.h"
#include "suite_lists/accounting/frmlistebalantecontabile.h"

#include <QApplication>
#include <QDateEdit>
#include <QPushButton>
#include <cstdio>

using namespace yrk;

namespace {

const char* const kDatabase = "yrk_bench_bal";

// :nr lines: nr / 10 notes, each line debiting one of the chart's first
// forty analytic accounts in lei and crediting another.
const char* const kGenerate = R"(
create temp table bench_conturi as
select row_number() over (order by conts, conta) - 1 as k, conts, conta
  from (select conts, conta from conta where coalesce(moneda, 'Lei') = 'Lei' order by conts, conta limit 40) c;

insert into doc (data_doc, tip_doc, nr_doc, emitent, reprezentind, moneda, curs, da_nu_contare, data_contab,
                 eu_punct_lucru)
select date '2025-01-01' + (i % 365), 'NC', 'BB' || lpad(i::text, 8, '0'), 'YRK', 'Note contabile', 'Lei', 1, true,
       date '2025-01-01' + (i % 365), case when i % 3 = 0 then 'Punct Lucru Ploiesti' else 'Sediu Bucuresti' end
  from generate_series(0, cast(:nr as integer) / 10 - 1) i;

insert into doc_contare (data_doc, tip_doc, nr_doc, scv, explicatie, jurnal, conts_db, conta_db, moneda_db,
                         valoare_db, curs_db, conts_cr, conta_cr, moneda_cr, valoare_cr, curs_cr, valoare_lei,
                         aplicatie, data_contare)
select d.data_doc, d.tip_doc, d.nr_doc, j, 'Inregistrare', 'JD', db.conts, db.conta, 'Lei', v.valoare, 1,
       cr.conts, cr.conta, 'Lei', v.valoare, 1, v.valoare, 'Contabilitate', d.data_doc
  from doc d
 cross join generate_series(1, 10) j
 cross join (select count(*) as n from bench_conturi) nc
 cross join lateral (select (10 + (j * 37 + right(d.nr_doc, 3)::int * 11) % 990)::double precision as valoare,
                            (j * 7 + right(d.nr_doc, 4)::int) % nc.n as kdb) v
  join bench_conturi db on db.k = v.kdb
  join bench_conturi cr on cr.k = (v.kdb + 1 + j % (nc.n - 1)) % nc.n
 where d.tip_doc = 'NC' and d.nr_doc like 'BB%';

-- the payments: one link each, to one of the demo's supplier invoices
create temp table bench_facturi as
select row_number() over (order by data_doc, nr_doc) - 1 as k, data_doc, tip_doc, nr_doc
  from doc where tip_doc = 'FactFI' and coalesce(moneda, 'Lei') = 'Lei' and conts_doc is not null;

insert into doc (data_doc, tip_doc, nr_doc, emitent, partener, moneda, curs, val_mon, da_nu_contare, conts_doc,
                 conta_doc, eu_punct_lucru)
select date '2025-01-01' + (i % 365), 'OP_PL', 'BP' || lpad(i::text, 8, '0'), 'YRK', f.partener, 'Lei', 1,
       10 + i % 90, true, '5121', '5121.01', 'Sediu Bucuresti'
  from generate_series(0, cast(:nr as integer) / 1000 - 1) i
  join bench_facturi b on b.k = i % (select count(*) from bench_facturi)
  join doc f on f.data_doc = b.data_doc and f.tip_doc = b.tip_doc and f.nr_doc = b.nr_doc;

insert into doc_fin (data_doc_fin, tip_doc_fin, nr_doc_fin, data_doc_com, tip_doc_com, nr_doc_com, val_fin, val_com,
                     data_repartizare)
select p.data_doc, p.tip_doc, p.nr_doc, b.data_doc, b.tip_doc, b.nr_doc, p.val_mon, p.val_mon, p.data_doc
  from doc p
  join bench_facturi b on b.k = right(p.nr_doc, 8)::int % (select count(*) from bench_facturi)
 where p.tip_doc = 'OP_PL' and p.nr_doc like 'BP%';

analyze doc;
analyze doc_contare;
analyze doc_fin;
)";

// The floor of a trial balance over the year's posting lines: their sum by
// account, one pass over both sides of every line, analytic and synthetic
// together.
const char* const kFloor = R"(
select s.conts, s.conta, sum(s.db) as rulaj_db, sum(s.cr) as rulaj_cr
  from doc_contare c
 cross join lateral (values (c.conts_db, c.conta_db, c.valoare_lei, 0::double precision),
                            (c.conts_cr, c.conta_cr, 0::double precision, c.valoare_lei)) s(conts, conta, db, cr)
 where c.data_doc between date '2025-01-01' and date '2025-12-31'
 group by grouping sets ((s.conts, s.conta), (s.conts))
)";

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int lines = argc > 1 ? std::atoi(argv[1]) : 500000;

    bench::ListProgram program(kDatabase);
    program.generate(kGenerate, lines, [](db::Connection& conn, double ms) {
        std::printf("generated %lld posting lines of %lld notes and %lld payments in %.0f ms\n",
                    conn.scalar(QStringLiteral("select count(*) from doc_contare where nr_doc like 'BB%'")).toLongLong(),
                    conn.scalar(QStringLiteral("select count(*) from doc where nr_doc like 'BB%'")).toLongLong(),
                    conn.scalar(QStringLiteral("select count(*) from doc_fin where nr_doc_fin like 'BP%'")).toLongLong(),
                    ms);
    });
    if (!program.start(QStringLiteral("Contabilitate"), QStringLiteral("ListaBalA")))
        return 1;

    auto* form = ui::FormRegistry::instance().get<suite_lists::TfrmListeBalanteContabile>(
        QStringLiteral("TfrmListeBalanteContabile"));
    program.measureList(
        *form, QStringLiteral("dsView_contab_bal_balanta_a_prez_sold"),
        [&] {
            form->cxDateEdit1->setDate(QDate(2025, 12, 1));
            form->BitBtn2->click();
        },
        [](int rows) { std::printf("\nListaBalA for December 2025: %d analytic accounts in the balance\n", rows); },
        "  the balance's whole run (OK), for reference", "view_contab_bal_balanta_a_prez_sold",
        {QStringLiteral("doc"), QStringLiteral("doc_contare")}, QString::fromLatin1(kFloor),
        "  the floor: sum by account of the same lines");
    return 0;
}
