// The contract analysis at volume: 5,000 supplier contracts of 10 lines,
// half of every contract's lines taken over by invoice lines. Times "cauta"
// of the analysis (the period written, the contracts read with what each has
// left to invoice, the first contract's lines and the invoice lines of its
// first line) against the same three statements with the same parameters
// fetched through libpq alone. The contracts' statement reads the whole
// view (every contract line with what was invoiced of it), so it scans doc
// and doc_poz by design.
//
// Needs the local cluster (./test.sh or ./run.sh started it). Works in a
// scratch database yrk_bench_contracts cloned from the template, dropped at
// the end.
//
//   build/bench/contracts/bench_contracts [contracts]

#include "common/benchprogram.h"
#include "common/benchsql.h"
#include "common/benchstats.h"
#include "orders/contractanalyses.h"
#include "orders/registerforms.h"
#include "platform/db/dataset.h"

#include <QApplication>
#include <QDateEdit>
#include <QTemporaryDir>
#include <cstdio>

using namespace yrk;

namespace {

const char* const kDatabase = "yrk_bench_contracts";

const char* const kData = R"(
insert into doc (data_doc, tip_doc, nr_doc, tip_doc_fel, emitent, operator, partener, eu_punct_lucru, moneda, curs,
                 moneda_ref, curs_ref)
select date '2015-01-01' + (c % 1500), 'Contr_F', 'BC-' || c, 'Livrari', 'YRK', 'YRK', 'DELTA CONSTRUCT SRL',
       'Sediu Bucuresti', case when c % 4 = 0 then 'EUR' else 'Lei' end, case when c % 4 = 0 then 4.9 else 1 end,
       'EUR', 4.9
  from generate_series(1, :n) c;
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva)
select d.data_doc, d.tip_doc, d.nr_doc, s, 'Laptop Nordica 15', 'BUC', 10 + s, 100 + s, 19
  from doc d cross join generate_series(1, 10) s
 where d.tip_doc = 'Contr_F' and d.nr_doc like 'BC-%';
insert into doc (data_doc, tip_doc, nr_doc, emitent, operator, partener, eu_punct_lucru, moneda, curs, moneda_ref,
                 curs_ref)
select data_doc + 30, 'FactFI', 'BF-' || substr(nr_doc, 4), 'YRK', 'YRK', 'DELTA CONSTRUCT SRL', 'Sediu Bucuresti',
       'Lei', 1, 'EUR', 4.95
  from doc where tip_doc = 'Contr_F' and nr_doc like 'BC-%';
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva,
                     data_doc_initial, tip_doc_initial, nr_doc_initial, scv_initial)
select c.data_doc + 30, 'FactFI', 'BF-' || substr(c.nr_doc, 4), p.scv, p.articol, p.um, 5, p.pret, 19,
       p.data_doc, p.tip_doc, p.nr_doc, p.scv
  from doc c join doc_poz p on p.data_doc = c.data_doc and p.tip_doc = c.tip_doc and p.nr_doc = c.nr_doc
 where c.tip_doc = 'Contr_F' and c.nr_doc like 'BC-%' and p.scv <= 5;
analyze doc;
analyze doc_poz
)";

db::Params paramsOf(db::Dataset& ds)
{
    db::Params p;
    for (const QString& name :
         {QStringLiteral("data_doc"), QStringLiteral("tip_doc"), QStringLiteral("nr_doc"), QStringLiteral("scv")})
        if (ds.params().find(name))
            p.set(name, ds.params().find(name)->value, ds.params().find(name)->type);
    return p;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int contracts = argc > 1 ? std::max(100, atoi(argv[1])) : 5000;

    db::Connection admin;
    bench::createScratch(admin, kDatabase);
    int rc = 0;
    {
        db::Connection conn;
        conn.setParams(bench::paramsFor(QString::fromLatin1(kDatabase)));
        conn.open();
        for (const QString& stmt : QString::fromLatin1(kData).split(QStringLiteral(";\n"), Qt::SkipEmptyParts))
            conn.exec(stmt, stmt.contains(QStringLiteral(":n"))
                                ? db::Params().set(QStringLiteral("n"), contracts, db::ParamType::Int4)
                                : db::Params());
        std::printf("contracts: %d of 10 lines, %d invoice lines\n", contracts, contracts * 5);

        QTemporaryDir lock;
        if (!bench::startProgram(QString::fromLatin1(kDatabase), lock))
            return 1;
        orders::registerForms();
        ui::setDialogs(std::make_shared<bench::QuietDialogs>());
        auto* f =
            ui::FormRegistry::instance().get<orders::TfrmContr_Cmd_FactFI>(QStringLiteral("TfrmContr_Cmd_FactFI"));
        f->DataDeLa->setDate(QDate(2000, 1, 1));
        f->search();
        // Every generated contract is listed (beside the demo's own).
        if (f->dsDoc->recordCount() < contracts) {
            std::fprintf(stderr, "the analysis did not read every contract (%d)\n", f->dsDoc->recordCount());
            rc = 1;
        }
        bench::BareFetch contracte(conn, f->dsDoc->sql());
        bench::BareFetch linii(conn, f->dsDoc_Poz->sql(), paramsOf(*f->dsDoc_Poz));
        bench::BareFetch facturi(conn, f->dsDoc_Poz_Fact->sql(), paramsOf(*f->dsDoc_Poz_Fact));
        const bench::Pair p = bench::measurePair(
            bench::runs(),
            [&] {
                f->search();
                return -1.0;
            },
            [&] {
                conn.exec(
                    QStringLiteral("update data_list set data_incep = date '2000-01-01', data_sf = current_date"));
                contracte();
                linii();
                facturi();
                return -1.0;
            });
        bench::print("contract analysis \"cauta\" (three levels)", "the three statements through libpq alone", p);
        bench::explain(conn, "contracts with their rest", f->dsDoc->sql(), {});
        conn.close();
    }
    admin.execRaw(QStringLiteral("drop database if exists %1 with (force)").arg(QLatin1String(kDatabase)));
    return rc;
}
