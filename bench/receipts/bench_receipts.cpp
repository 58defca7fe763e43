// Goods receipts at volume: in a scratch company database, times the receipt
// of a 500-line invoice emitted through "Emitere NIR" (numbering, the
// emission dialog answered at once, generation, stock operation) against the
// two server functions called alone on an identical invoice, and the stock
// discharge of a 500-line consumption voucher against 10,000 lots of the
// same articles. Prints medians and the ratio.
//
// Needs the local cluster (./test.sh or ./run.sh started it). The scratch
// database is cloned from YRK_BENCH_TEMPLATE (default yrk1_tpl) as
// yrk_bench_nir and dropped at the end unless YRK_BENCH_KEEP=1.
//
//   build/bench/receipts/bench_receipts [rounds]

#include "common/benchprogram.h"
#include "common/benchstats.h"
#include "core/dmyrk.h"
#include "core/globals.h"
#include "docbase/documentaction.h"
#include "invoices/frmemitnir.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/ui/form.h"
#include "platform/ui/services.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace yrk;

namespace {

const char* const kDatabase = "yrk_bench_nir";

// Fifty stock articles and a warehouse of their own.
const char* const kArticles = R"(
insert into magazie (magazie, den_magazie, eu_punct_lucru, tip_mag) values ('BM', 'Bench', 'Sediu Bucuresti', 'Depozit');
insert into articol (articol, um, proc_tva, gr_art_contare, da_nu_stocabil, conts_cump, conta_cump)
select 'BENCH ART ' || lpad(i::text, 3, '0'), 'BUC', 19, 'MARFA', true, '371', '371.01'
  from generate_series(1, 50) i;
)";

// An invoice of 500 lines over the fifty articles.
const char* const kInvoice = R"(
insert into doc (data_doc, tip_doc, nr_doc, partener, eu_punct_lucru, magazie_sursa, moneda, curs, emitent, operator)
values (date '2024-06-14', 'FactFI', :nr, 'ALFA DISTRIBUTIE SRL', 'Sediu Bucuresti', 'BM', 'Lei', 1, 'YRK', 'YRK');
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva, conts, conta, magazie)
select date '2024-06-14', 'FactFI', :nr, s, 'BENCH ART ' || lpad((1 + s % 50)::text, 3, '0'), 'BUC', 1 + s % 7,
       10 + s % 13, 19, '371', '371.01', 'BM'
  from generate_series(1, 500) s;
)";

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int rounds = std::max(5, argc > 1 ? std::atoi(argv[1]) : 7);

    db::Connection admin(QStringLiteral("admin"));
    bench::createScratch(admin, kDatabase);

    db::Connection conn(QStringLiteral("bench"));
    conn.setParams(bench::paramsFor(QString::fromLatin1(kDatabase)));
    conn.open();
    bench::execScript(conn, kArticles);

    QTemporaryDir lockDir;
    if (!bench::startProgram(QString::fromLatin1(kDatabase), lockDir))
        return 1;
    auto dialogs = std::make_shared<bench::QuietDialogs>();
    ui::setDialogs(dialogs);
    core::gDataCoContabilitate = QDate(2024, 1, 1);

    // a second plain session, as the program's stock step runs on a
    // connection other than the generation's
    db::Connection other(QStringLiteral("bench2"));
    other.setParams(bench::paramsFor(QString::fromLatin1(kDatabase)));
    other.open();
    db::Connection setup(QStringLiteral("bench3"));
    setup.setParams(bench::paramsFor(QString::fromLatin1(kDatabase)));
    setup.open();

    std::vector<double> action;
    std::vector<double> alone;
    std::vector<double> twoSessions;
    std::vector<double> onProgramSessions;
    for (int r = 0; r < rounds; ++r) {
        // The invoices written first, by a session timed in nothing: the
        // functions alone used to run on the session that had just written
        // their invoice, the program's sessions on ones that had waited
        // meanwhile, always in the same order.
        for (const char x : {'A', 'S', 'P', 'T'})
            bench::execScript(setup, kInvoice, QStringLiteral("B%1-%2").arg(QLatin1Char(x)).arg(r));
        QElapsedTimer t;
        // through the action, as the editor runs it
        auto throughAction = [&]() -> bool {
            const QString nrA = QStringLiteral("BA-%1").arg(r);
            db::Dataset doc(core::dmYRK->pgConn);
            doc.setSql(QStringLiteral(
                "select * from doc where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc"));
            doc.setParam(QStringLiteral("data_doc"), QDate(2024, 6, 14), db::ParamType::Date);
            doc.setParam(QStringLiteral("tip_doc"), QStringLiteral("FactFI"));
            doc.setParam(QStringLiteral("nr_doc"), nrA);
            doc.open();
            docbase::DocumentContext ctx;
            ctx.formName = QStringLiteral("frmFurnizorFactFI");
            ctx.header = &doc;
            QTimer::singleShot(0, [] { invoices::emitNir().setModalResult(ui::ModalResult::Ok); });
            t.start();
            docbase::runAction(QStringLiteral("Emitere NIR"), ctx);
            action.push_back(bench::elapsedMs(t));
            if (!dialogs->last.startsWith(QLatin1String("S-a emis si operat in stoc NIR-ul:"))) {
                std::fprintf(stderr, "the receipt was not emitted: %s\n", qPrintable(dialogs->last));
                return false;
            }
            return true;
        };
        // The two server functions on an identical invoice (BX-r, receipt
        // NX-r for the letter X), generation on GEN, the stock step on STOCK.
        auto functions = [&](char x, db::Connection& gen, db::Connection& stock, std::vector<double>& into) {
            const db::Params key =
                db::Params()
                    .set(QStringLiteral("nr"), QStringLiteral("N%1-%2").arg(QLatin1Char(x)).arg(r), db::ParamType::Text)
                    .set(QStringLiteral("sursa"), QStringLiteral("B%1-%2").arg(QLatin1Char(x)).arg(r),
                         db::ParamType::Text);
            t.start();
            gen.exec(QStringLiteral("select o_gen_generare_NIR(date '2024-06-14', 'NIR', :nr, 'BM', 'YRK', 'YRK', "
                                    "date '2024-06-14', 'FactFI', :sursa)"),
                     key);
            stock.exec(QStringLiteral("select o_stoc_scad(date '2024-06-14', 'NIR', :nr)"), key);
            into.push_back(bench::elapsedMs(t));
            return true;
        };
        // In turns, so that none always goes first: the action; the two
        // functions alone in one plain session; the same on the program's
        // own two sessions (generation on its main connection, the stock
        // step on the older screens' one), so that what the action costs
        // beyond them is the program's and what they cost beyond the
        // functions alone is the sessions'; the stock step in a second plain
        // session.
        const std::function<bool()> measures[] = {
            throughAction, [&] { return functions('S', conn, conn, alone); },
            [&] { return functions('P', *core::dmYRK->pgConn, *core::dmYRK->conYRK, onProgramSessions); },
            [&] { return functions('T', conn, other, twoSessions); }};
        for (int k = 0; k < 4; ++k)
            if (!measures[(r + k) % 4]())
                return 1;
    }
    // what of the difference is the dialog and the numbering
    std::vector<double> dialog;
    std::vector<double> numbering;
    for (int r = 0; r < rounds; ++r) {
        QTimer::singleShot(0, [] { invoices::emitNir().setModalResult(ui::ModalResult::Ok); });
        QElapsedTimer t;
        t.start();
        invoices::emitNir().showModal();
        dialog.push_back(bench::elapsedMs(t));
        t.start();
        core::dmYRK->nextDocumentNumber(QStringLiteral("NIR"), QStringLiteral("YRK"), QStringLiteral("BM"),
                                        QDate(2024, 6, 14));
        numbering.push_back(bench::elapsedMs(t));
    }
    const double ma = bench::summarize(action).median;
    const double ms_ = bench::summarize(alone).median;
    std::printf("receipt of a 500-line invoice, through \"Emitere NIR\": median %8.1f ms (%d rounds)\n", ma, rounds);
    std::printf("the two server functions alone:                      median %8.1f ms\n", ms_);
    std::printf("the same, the stock step in a second session:        median %8.1f ms\n",
                bench::summarize(twoSessions).median);
    std::printf("the same on the program's two sessions:              median %8.1f ms\n",
                bench::summarize(onProgramSessions).median);
    std::printf("  of which the emission dialog shown and answered:   median %8.1f ms\n",
                bench::summarize(dialog).median);
    std::printf("  and the numbering:                                 median %8.1f ms\n",
                bench::summarize(numbering).median);
    std::printf("ratio action / functions alone:                             %8.2f\n", ms_ > 0 ? ma / ms_ : 0.0);

    // 10,000 lots of twenty articles; a voucher of 500 lines takes 5,000 of them
    std::vector<double> discharge;
    for (int r = 0; r < rounds; ++r) {
        conn.execRaw(QStringLiteral(
            "delete from stoc_miscare where id_stoc in (select id_stoc from stoc where magazie = 'BL');"
            "delete from stoc where magazie = 'BL';"
            "insert into magazie (magazie, den_magazie, tip_mag) values ('BL', 'Loturi', 'Depozit') on conflict do "
            "nothing;"
            "insert into stoc (magazie, articol, data_doc_intrare, tip_doc_intrare, nr_doc_intrare, scv_intrare, "
            "                  cant_intrata, cant_sold, pret_lei) "
            "select 'BL', 'BENCH ART ' || lpad((1 + i % 20)::text, 3, '0'), date '2024-01-01' + i % 150, 'NIR', "
            "       'BL-' || (i / 1000), i, 1, 1, 5 + i % 11 "
            "  from generate_series(1, 10000) i;"));
        const QString nr = QStringLiteral("BC-%1").arg(r);
        conn.exec(QStringLiteral("insert into doc (data_doc, tip_doc, nr_doc, magazie_sursa, moneda, curs, emitent) "
                                 "values (date '2024-06-20', 'BC', :nr, 'BL', 'Lei', 1, 'YRK')"),
                  db::Params().set(QStringLiteral("nr"), nr, db::ParamType::Text));
        conn.exec(
            QStringLiteral("insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, cant, pret, magazie) "
                           "select date '2024-06-20', 'BC', :nr, s, 'BENCH ART ' || lpad((1 + s % 20)::text, 3, '0'), "
                           "10, 0, 'BL' from generate_series(1, 500) s"),
            db::Params().set(QStringLiteral("nr"), nr, db::ParamType::Text));
        conn.execRaw(QStringLiteral("analyze stoc"));
        QElapsedTimer t;
        t.start();
        conn.exec(QStringLiteral("select o_stoc_scad(date '2024-06-20', 'BC', :nr)"),
                  db::Params().set(QStringLiteral("nr"), nr, db::ParamType::Text));
        discharge.push_back(bench::elapsedMs(t));
    }
    std::printf("discharge of 500 lines against 10,000 lots:          median %8.1f ms\n",
                bench::summarize(discharge).median);

    ui::FormRegistry::instance().destroyAll();
    core::shutdownCore();
    if (qEnvironmentVariableIntValue("YRK_BENCH_KEEP") != 1)
        admin.execRaw(QStringLiteral("drop database if exists %1 with (force)").arg(QLatin1String(kDatabase)));
    return 0;
}
