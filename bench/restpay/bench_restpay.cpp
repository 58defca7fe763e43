// What is owed to suppliers at month end at a large company's volume: fills a
// scratch company database with the invoices benchmark's two years (200,000
// invoices of 500 suppliers), pays two invoices in three in full on their
// due date and leaves the others open, then, at the end of December 2024,
// for every code of the rest-to-pay lists:
//   - the list's statement read into its dataset against the same statement
//     fetched through libpq alone, timed in turns with it (the whole run,
//     period written and rows handed to the layout, for reference);
//   - the statement's plan, a sequential scan of doc, doc_fin or doc_poz
//     flagged;
// and the print of 10,000 open invoices laid out by the list's own layout
// and written as PDF, against the same rows painted as plain lines by
// QPdfWriter. The lists read no positions, so none are generated.
//
//   build/bench/restpay/bench_restpay [number of invoices [code ...]]
//
// Codes named after the number are the only ones measured (each takes some
// minutes at the full volume); without them every code is.
//
// Needs the local cluster (./test.sh started it); the scratch database
// yrk_bench_rest_plata is cloned from YRK_BENCH_TEMPLATE (default yrk1_tpl)
// and dropped at the end unless YRK_BENCH_KEEP=1.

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
#include "reports/frmlistefurnizori_restcomfin.h"
#include "reports/registerforms.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>

using namespace yrk;

namespace {

const char* const kDatabase = "yrk_bench_rest_plata";

// A bank payment of two invoices in three, on the due date, with its link.
const char* const kGenerate = R"(
insert into doc (data_doc, tip_doc, nr_doc, partener, eu_punct_lucru, moneda, curs, val_mon, emitent, operator,
                 da_nu_contare, conts_doc, conta_doc, jurnal, data_crono)
select d.data_scadenta, 'OP_PL', 'P' || substr(d.nr_doc, 2), d.partener, d.eu_punct_lucru, 'Lei', 1, d.val_mon,
       'YRK', 'YRK', true, '5121', '5121.01', 'JB', d.data_scadenta + time '11:00'
  from doc d
 where d.tip_doc = 'FactFI' and d.nr_doc like 'B0%' and substr(d.nr_doc, 2)::integer % 3 <> 0;

alter table doc_fin disable trigger doc_fin_val_fin;

insert into doc_fin (data_doc_fin, tip_doc_fin, nr_doc_fin, data_doc_com, tip_doc_com, nr_doc_com, val_fin, val_com,
                     data_repartizare, da_nu_garantie)
select d.data_scadenta, 'OP_PL', 'P' || substr(d.nr_doc, 2), d.data_doc, d.tip_doc, d.nr_doc, d.val_mon, d.val_mon,
       d.data_scadenta, false
  from doc d
 where d.tip_doc = 'FactFI' and d.nr_doc like 'B0%' and substr(d.nr_doc, 2)::integer % 3 <> 0;

update doc set val_mon_pl = val_mon
 where tip_doc = 'FactFI' and nr_doc like 'B0%' and substr(nr_doc, 2)::integer % 3 <> 0;

alter table doc_fin enable trigger doc_fin_val_fin;

analyze doc;
analyze doc_fin;
analyze partener;
)";

const QDate kMonthEnd(2024, 12, 31);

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
    context.row.clasa = QStringLiteral("Rest de plata");
    listbase::setReportContext(&context);

    auto* form = ui::FormRegistry::instance().get<reports::TfrmListeFurnizori_RestComFin>(
        QStringLiteral("TfrmListeFurnizori_RestComFin"));
    db::Connection raw(QStringLiteral("raw"));
    raw.setParams(bench::paramsFor(QString::fromLatin1(kDatabase)));
    raw.open();
    db::Connection plans(QStringLiteral("plans"));
    plans.setParams(bench::paramsFor(QString::fromLatin1(kDatabase)));
    plans.open();
    const int runs = bench::runs();

    const auto runCode = [&](const QString& code) {
        context.row.raport = code;
        form->show();
        form->cxDateEdit1->setDate(kMonthEnd);
        form->cxDateEdit2->setDate(kMonthEnd);
        form->BitBtn2->click();
    };
    // The baseline and the plan read the period the list wrote.
    const auto copyPeriod = [](db::Connection& from, db::Connection& to) {
        const db::Result r = from.exec(QStringLiteral(
            "select data_incep, data_sf, data_incep_f, data_sf_f, data_incep_bal, data_sf_bal from data_list"));
        db::Params p;
        const char* names[] = {"a", "b", "c", "d", "e", "f"};
        for (int i = 0; i < 6; ++i)
            p.set(QString::fromLatin1(names[i]), r.value(0, i).toDate(), db::ParamType::Date);
        to.exec(QStringLiteral("update data_list set data_incep = :a, data_sf = :b, data_incep_f = :c, data_sf_f = :d, "
                               "data_incep_bal = :e, data_sf_bal = :f"),
                p);
    };
    QStringList only;
    for (int i = 2; i < argc; ++i)
        only << QString::fromLocal8Bit(argv[i]);
    for (const listbase::ListCode& c : reports::TfrmListeFurnizori_RestComFin::describe().codes) {
        const QString code = c.codes.first();
        if (!only.isEmpty() && !only.contains(code))
            continue;
        runCode(code);
        db::Dataset* ds = form->dataset(c.normal.dataset.isEmpty() ? c.dataset : c.normal.dataset);
        const QString sql = ds->sql();
        const report::ReportData* rows =
            recorder->count() ? recorder->lastRequest().connection(form->connectionName(c.dataset)) : nullptr;
        const int listRows = rows ? rows->rowCount() : -1;
        recorder->clear();
        copyPeriod(*core::dmYRK->conYRK, raw);
        copyPeriod(*core::dmYRK->conYRK, plans);
        const bench::DatasetAgainstBare measured = bench::measureDatasetAgainstBare(runs, *ds, raw);
        std::printf("\n%s at %s: %d rows in the list, %d fetched bare\n", code.toUtf8().constData(),
                    qPrintable(kMonthEnd.toString(Qt::ISODate)), listRows, measured.bareRows);
        bench::printDatasetAgainstBare(measured.pair);
        bench::print("  the list's whole run (OK), for reference", bench::measure(runs, [&]() -> double {
                         runCode(code);
                         recorder->clear();
                         return -1;
                     }));
        bench::explain(plans, code.toUtf8().constData(), sql, {},
                       {QStringLiteral("doc"), QStringLiteral("doc_fin"), QStringLiteral("doc_poz")});
    }

    // The print of 10,000 open invoices: the list's own layout, as PDF.
    {
        runCode(QStringLiteral("FZFNeplFurnD"));
        bench::printFirstRows(recorder->lastRequest(), form->connectionName(QStringLiteral("dsview_doc_com_rest")),
                              10000, runs, "open invoices (FZFNeplFurnD)");
    }

    listbase::setReportContext(nullptr);
    ui::FormRegistry::instance().destroyAll();
    core::shutdownCore();
    if (qgetenv("YRK_BENCH_KEEP") != "1")
        admin.execRaw(QStringLiteral("drop database if exists %1 with (force)").arg(QLatin1String(kDatabase)));
    return 0;
}
