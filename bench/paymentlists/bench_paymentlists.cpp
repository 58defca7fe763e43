// The payments to suppliers of a period at a large company's volume: fills a
// scratch company database with the invoices benchmark's two years (200,000
// invoices of 500 suppliers) and one bank payment linked to each, then for
// every code of the payments list over a month and over a year:
//   - the list's run (period written, statement built, rows read into its
//     dataset and handed to the layout) against the same statement fetched
//     through libpq alone, timed in turns with it;
//   - the statement's plan, a sequential scan of doc or doc_fin flagged;
// and the print of 10,000 payments laid out by the list's own layout and
// written as PDF, against the same rows painted as plain lines by
// QPdfWriter. The lists read no positions, so none are generated.
//
//   build/bench/paymentlists/bench_paymentlists [number of invoices]
//
// Needs the local cluster (./test.sh started it); the scratch database
// yrk_bench_plati is cloned from YRK_BENCH_TEMPLATE (default yrk1_tpl) and
// dropped at the end unless YRK_BENCH_KEEP=1.

#include "common/benchdata.h"
#include "common/benchlist.h"
#include "common/benchpdf.h"
#include "common/benchprogram.h"
#include "common/benchsql.h"
#include "common/benchstats.h"
#include "core/dmyrk.h"
#include "listbase/reportcontext.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/report/recordingreportrunner.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportoutput.h"
#include "platform/report/reportproject.h"
#include "reports/frmlistefurnizori_perfin.h"
#include "reports/registerforms.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>

using namespace yrk;

namespace {

const char* const kDatabase = "yrk_bench_plati";

// A bank payment of each invoice of bench::kInvoicesOfTwoYears, on its due
// date, with its link.
const char* const kGenerate = R"(
insert into doc (data_doc, tip_doc, nr_doc, partener, eu_punct_lucru, moneda, curs, val_mon, emitent, operator,
                 da_nu_contare, conts_doc, conta_doc, jurnal, data_crono)
select d.data_scadenta, 'OP_PL', 'P' || substr(d.nr_doc, 2), d.partener, d.eu_punct_lucru, 'Lei', 1, d.val_mon,
       'YRK', 'YRK', true, '5121', '5121.01', 'JB', d.data_scadenta + time '11:00'
  from doc d
 where d.tip_doc = 'FactFI' and d.nr_doc like 'B0%';

alter table doc_fin disable trigger doc_fin_val_fin;

insert into doc_fin (data_doc_fin, tip_doc_fin, nr_doc_fin, data_doc_com, tip_doc_com, nr_doc_com, val_fin, val_com,
                     data_repartizare, da_nu_garantie)
select d.data_scadenta, 'OP_PL', 'P' || substr(d.nr_doc, 2), d.data_doc, d.tip_doc, d.nr_doc, d.val_mon, d.val_mon,
       d.data_scadenta, false
  from doc d
 where d.tip_doc = 'FactFI' and d.nr_doc like 'B0%';

update doc set val_mon_pl = val_mon where tip_doc = 'FactFI' and nr_doc like 'B0%';

alter table doc_fin enable trigger doc_fin_val_fin;

analyze doc;
analyze doc_fin;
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
        std::printf("generated %lld invoices and %lld payment links in %.0f ms\n",
                    conn.scalar(QStringLiteral("select count(*) from doc where tip_doc = 'FactFI'")).toLongLong(),
                    conn.scalar(QStringLiteral("select count(*) from doc_fin")).toLongLong(), bench::elapsedMs(t));
    }

    QTemporaryDir lockDir;
    if (!bench::startProgram(QString::fromLatin1(kDatabase), lockDir))
        return 1;
    reports::registerForms();
    ui::setDialogs(std::make_shared<bench::QuietDialogs>());
    // The layouts are found against the current folder.
    QDir::setCurrent(QStringLiteral(YRK_SOURCE_DIR));
    report::InstallRecordingReportRunner recorder;
    listbase::FixedReportContext context;
    context.row.aplicatie = QStringLiteral("Furnizori");
    listbase::setReportContext(&context);

    auto* form = ui::FormRegistry::instance().get<reports::TfrmListeFurnizori_PerFin>(
        QStringLiteral("TfrmListeFurnizori_PerFin"));
    db::Connection raw(QStringLiteral("raw"));
    raw.setParams(bench::paramsFor(QString::fromLatin1(kDatabase)));
    raw.open();
    db::Connection plans(QStringLiteral("plans"));
    plans.setParams(bench::paramsFor(QString::fromLatin1(kDatabase)));
    plans.open();
    const int runs = bench::runs();

    const auto runCode = [&](const QString& code, const QDate& from, const QDate& to) {
        context.row.raport = code;
        form->show();
        form->cxDateEdit1->setDate(from);
        form->cxDateEdit2->setDate(to);
        form->BitBtn2->click();
    };
    // The baseline reads the same period the list wrote.
    const auto writePeriod = [](db::Connection& c, const QDate& from, const QDate& to) {
        c.exec(QStringLiteral("update data_list set data_incep_f = :a, data_sf_f = :b"),
               db::Params()
                   .set(QStringLiteral("a"), from, db::ParamType::Date)
                   .set(QStringLiteral("b"), to, db::ParamType::Date));
    };
    const QList<QPair<const char*, QPair<QDate, QDate>>> periods = {
        {"a month", {QDate(2024, 3, 1), QDate(2024, 3, 31)}},
        {"a year", {QDate(2024, 1, 1), QDate(2024, 12, 31)}},
    };
    for (const listbase::ListCode& c : reports::TfrmListeFurnizori_PerFin::describe().codes) {
        const QString code = c.codes.first();
        for (const auto& [title, period] : periods) {
            runCode(code, period.first, period.second);
            const QString sql = form->dataset(c.dataset)->sql();
            const report::ReportData* rows = recorder->lastRequest().connection(form->connectionName(c.dataset));
            const int listRows = rows ? rows->rowCount() : -1;
            writePeriod(raw, period.first, period.second);
            writePeriod(*core::dmYRK->conYRK, period.first, period.second);
            db::Dataset* ds = form->dataset(c.dataset);
            const bench::DatasetAgainstBare measured = bench::measureDatasetAgainstBare(runs, *ds, raw);
            std::printf("\n%s, %s: %d rows in the list, %d fetched bare\n", code.toUtf8().constData(), title, listRows,
                        measured.bareRows);
            bench::printDatasetAgainstBare(measured.pair);
            // Plain copies: clang 14 does not let a lambda capture a structured binding.
            const auto from = period.first;
            const auto to = period.second;
            // The whole run as the user waits for it: period written,
            // statement built, rows read and handed to the layout.
            bench::print("  the list's whole run (OK), for reference", bench::measure(runs, [&]() -> double {
                             runCode(code, from, to);
                             return -1;
                         }));
            if (title == periods.first().first) {
                writePeriod(plans, period.first, period.second);
                bench::explain(plans, code.toUtf8().constData(), sql, {},
                               {QStringLiteral("doc"), QStringLiteral("doc_fin"), QStringLiteral("doc_poz")});
            }
        }
    }

    // The print of 10,000 payments: the list's own layout, as PDF, over the
    // first 10,000 payments of a period that holds more.
    {
        runCode(QStringLiteral("FZPlatiFurnD"), QDate(2024, 3, 1), QDate(2024, 4, 30));
        bench::printFirstRows(recorder->lastRequest(), form->connectionName(QStringLiteral("dsView_inc_pl_per")), 10000,
                              runs, "payments (FZPlatiFurnD)");
    }

    listbase::setReportContext(nullptr);
    ui::FormRegistry::instance().destroyAll();
    core::shutdownCore();
    if (qgetenv("YRK_BENCH_KEEP") != "1")
        admin.execRaw(QStringLiteral("drop database if exists %1 with (force)").arg(QLatin1String(kDatabase)));
    return 0;
}
