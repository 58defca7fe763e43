// The title rights editor at volume: 50,000 titles with one or two authors
// and a print order each, and 500,000 document lines (print notes and
// sales). Times the editor's showing (the publication dates refilled in
// one transaction, the titles with their figures, the first title's authors
// and print orders) against the same statements run through libpq alone.
// Every figure of the titles comes from one statement: no query per title.
//
// Needs the local cluster (./test.sh or ./run.sh started it). Works in a
// scratch database yrk_bench_royalties cloned from the template, dropped at
// the end.
//
//   build/bench/royalties/bench_royalties [titles]

#include "addons/frmcontractedrepturiautornou.h"
#include "addons/registerforms.h"
#include "common/benchprogram.h"
#include "common/benchsql.h"
#include "common/benchstats.h"
#include "core/dmyrk.h"
#include "platform/db/dataset.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <libpq-fe.h>

using namespace yrk;

namespace {

const char* const kDatabase = "yrk_bench_royalties";

// Ten lines per document: a print note for each title and sales of the
// titles over 2015.
const char* const kData = R"(
insert into articol (articol, um, proc_tva, cod_art, pret_amanunt, data_aparitie, nr_ani_valabilitate_contract,
                     procent_drept_autor_carte, procent_deducere_editor, da_nu_stocabil)
select 'Bench Titlu ' || t, 'BUC', 5, 'BT' || t, 40, date '2014-01-01' + (t % 365), case when t % 3 = 0 then 3 end,
       10, 20, true
  from generate_series(1, :n) t;
insert into articol_autor_carte (articol, autor_carte, regula_calcul, proc_drept_autor_pret_net, moneda)
select 'Bench Titlu ' || t, a, 'PRET_NET', case when t % 2 = 0 then 50 else 100 end, 'Lei'
  from generate_series(1, :n) t
 cross join (values ('POPESCU ION'), ('VASILESCU ANA')) x(a)
 where t % 2 = 0 or a = 'POPESCU ION';
insert into com_int_tipografie (articol, com_int, tiraj)
select 'Bench Titlu ' || t, 'BT-' || t, 1000 from generate_series(1, :n) t;
insert into doc (data_doc, tip_doc, nr_doc, moneda, emitent, operator)
select date '2015-01-01' + (d % 365), case when d <= :n / 10 then 'NP' else 'FactCI' end, 'BD-' || d, 'Lei', 'YRK', 'YRK'
  from generate_series(1, :n) d;
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret)
select d.data_doc, d.tip_doc, d.nr_doc, s, 'Bench Titlu ' || ((substr(d.nr_doc, 4)::integer * 10 + s) % :n + 1), 'BUC',
       case when d.tip_doc = 'NP' then 500 else 3 end, 30
  from doc d cross join generate_series(1, 10) s
 where d.nr_doc like 'BD-%';
analyze articol;
analyze articol_autor_carte;
analyze doc_poz
)";

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int titles = argc > 1 ? std::max(1000, atoi(argv[1])) : 50000;

    db::Connection admin;
    bench::createScratch(admin, kDatabase);
    int rc = 0;
    {
        db::Connection conn;
        conn.setParams(bench::paramsFor(QString::fromLatin1(kDatabase)));
        conn.open();
        for (const QString& stmt : QString::fromLatin1(kData).split(QStringLiteral(";\n"), Qt::SkipEmptyParts))
            conn.exec(stmt, stmt.contains(QStringLiteral(":n"))
                                ? db::Params().set(QStringLiteral("n"), titles, db::ParamType::Int4)
                                : db::Params());
        std::printf("titles: %d, document lines: %s\n", titles,
                    qPrintable(conn.scalar(QStringLiteral("select count(*) from doc_poz")).toString()));

        QTemporaryDir lock;
        if (!bench::startProgram(QString::fromLatin1(kDatabase), lock))
            return 1;
        addons::registerForms();
        ui::setDialogs(std::make_shared<bench::QuietDialogs>());
        auto* f = ui::FormRegistry::instance().get<addons::TfrmContracteDrepturiAutorNou>(
            QStringLiteral("TfrmContracteDrepturiAutorNou"));
        f->show();
        if (f->dsDoc->recordCount() < titles) {
            std::fprintf(stderr, "the editor did not read every title (%d)\n", f->dsDoc->recordCount());
            rc = 1;
        }
        const db::Params first = db::Params().set(QStringLiteral("carte"), f->dsDoc->value(QStringLiteral("carte")));
        const QByteArray refa =
            (QStringLiteral("begin;\n") + addons::instructiuniDataAparitie().join(QStringLiteral(";\n"))
             + QStringLiteral(";\ncommit"))
                .toUtf8();
        bench::BareFetch titluri(conn, f->dsDoc->sql());
        bench::BareFetch autori(conn, f->dsDocPoz->sql(), first);
        bench::BareFetch comenzi(conn, f->dsComInt->sql(), first);
        const bench::Pair p = bench::measurePair(
            bench::runs(),
            [&] {
                f->close();
                f->show();
                return -1.0;
            },
            [&] {
                PQclear(PQexec(conn.handle(), refa.constData()));
                titluri();
                autori();
                comenzi();
                return -1.0;
            });
        bench::print("title rights editor shown (dates refilled, titles, authors, print orders)",
                     "the same statements through libpq alone", p);
        bench::explain(conn, "titles with their figures", f->dsDoc->sql(), {});
        f->close();
        conn.close();
    }
    admin.execRaw(QStringLiteral("drop database if exists %1 with (force)").arg(QLatin1String(kDatabase)));
    return rc;
}
