// The customers' open documents by band of days past due at a large
// company's volume: fills a scratch company database with 200,000 open
// customer invoices (in lei and euro, due over two years, a third of them
// partly collected) and runs "CLFNeinc30CliD" through its row of the unpaid
// documents list: its statement read into its dataset against the same
// statement fetched through libpq alone, timed in turns; then the whole run
// (period written, list built, rows handed to the layout) for reference and
// the statement's plan.
//
//   build/bench/receivables/bench_receivables [number of invoices]
//
// Needs the local cluster (./test.sh started it); the scratch database
// yrk_bench_creante is cloned from YRK_BENCH_TEMPLATE (default yrk1_tpl) and
// dropped at the end unless YRK_BENCH_KEEP=1.

#include "common/benchlist.h"
#include "common/benchprogram.h"
#include "common/benchsql.h"
#include "common/benchstats.h"
#include "core/dmyrk.h"
#include "listbase/reportcontext.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/report/recordingreportrunner.h"
#include "suite_lists/frmlistclienti_fneinc.h"
#include "suite_lists/registerforms.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>

using namespace yrk;

namespace {

const char* const kDatabase = "yrk_bench_creante";

const char* const kGenerate = R"(
insert into doc (data_doc, tip_doc, nr_doc, partener, eu_punct_lucru, moneda, curs, val_mon, val_mon_tva,
                 emitent, operator, da_nu_contare, conts_doc, conta_doc, jurnal, data_scadenta, data_crono)
select date '2023-01-01' + (i % 730), 'FactCI', 'BC' || lpad(i::text, 7, '0'),
       (array['ALFA DISTRIBUTIE SRL', 'GAMMA RETAIL SRL', 'O''BRIEN TRADING SRL'])[1 + i % 3], 'Sediu Bucuresti',
       case when i % 5 = 0 then 'EUR' else 'Lei' end, case when i % 5 = 0 then 4.97 else 1 end,
       100 + (i % 977), 19, 'YRK', 'YRK', true, '411', case when i % 5 = 0 then '411.EUR' else '411' end, 'JC',
       date '2023-01-01' + (i % 730) + 30, timestamp '2023-01-01 09:00' + make_interval(secs => i)
  from generate_series(1, cast(:nr as integer)) i;

insert into doc (data_doc, tip_doc, nr_doc, partener, eu_punct_lucru, moneda, curs, val_mon, emitent, operator,
                 da_nu_contare, conts_doc, conta_doc, jurnal, data_crono)
values (date '2024-12-31', 'OP_INC', 'BI0000001', 'ALFA DISTRIBUTIE SRL', 'Sediu Bucuresti', 'Lei', 1, 0, 'YRK', 'YRK',
        true, '5121', '5121.01', 'JB', timestamp '2024-12-31 11:00');

alter table doc_fin disable trigger doc_fin_val_fin;

insert into doc_fin (data_doc_fin, tip_doc_fin, nr_doc_fin, data_doc_com, tip_doc_com, nr_doc_com, val_fin, val_com,
                     data_repartizare, da_nu_garantie)
select date '2024-12-31', 'OP_INC', 'BI0000001', d.data_doc, d.tip_doc, d.nr_doc, 50, 50, date '2024-12-31', false
  from doc d
 where d.tip_doc = 'FactCI' and d.nr_doc like 'BC%' and substr(d.nr_doc, 9, 1) in ('0', '3', '6');

alter table doc_fin enable trigger doc_fin_val_fin;

analyze doc;
analyze doc_fin;
analyze doc_dimin;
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
        bench::execScript(conn, kGenerate, QString::number(invoices));
        std::printf("generated %lld customer invoices and %lld collection links in %.0f ms\n",
                    conn.scalar(QStringLiteral("select count(*) from doc where tip_doc = 'FactCI'")).toLongLong(),
                    conn.scalar(QStringLiteral("select count(*) from doc_fin")).toLongLong(), bench::elapsedMs(t));
    }

    QTemporaryDir lockDir;
    if (!bench::startProgram(QString::fromLatin1(kDatabase), lockDir))
        return 1;
    suite_lists::registerForms();
    ui::setDialogs(std::make_shared<bench::QuietDialogs>());
    QDir::setCurrent(QStringLiteral(YRK_SOURCE_DIR));
    report::InstallRecordingReportRunner recorder;
    listbase::FixedReportContext context;
    context.row.aplicatie = QStringLiteral("Clienti");
    context.row.raport = QStringLiteral("CLFNeinc30CliD");
    listbase::setReportContext(&context);

    auto* form =
        ui::FormRegistry::instance().get<suite_lists::TfrmListClienti_FNeinc>(QStringLiteral("TfrmListClienti_FNeinc"));
    db::Connection raw(QStringLiteral("raw"));
    raw.setParams(bench::paramsFor(QString::fromLatin1(kDatabase)));
    raw.open();
    const int runs = bench::runs();
    const QDate end(2024, 12, 31);
    const auto runCode = [&] {
        form->show();
        form->cxDateEdit1->setDate(end);
        form->cxDateEdit2->setDate(end);
        form->BitBtn2->click();
    };

    runCode();
    const QString dsName = QStringLiteral("dsview_doc_com_rest_ps");
    db::Dataset* ds = form->dataset(dsName);
    const QString sql = ds->sql();
    const report::ReportData* rows = recorder->lastRequest().connection(form->connectionName(dsName));
    std::printf("\nCLFNeinc30CliD at %s: %d open documents in the list\n", qPrintable(end.toString(Qt::ISODate)),
                rows ? rows->rowCount() : -1);
    // The baseline reads the period the list wrote (committed by its run).
    const bench::DatasetAgainstBare measured = bench::measureDatasetAgainstBare(runs, *ds, raw);
    std::printf("%d rows fetched bare\n", measured.bareRows);
    bench::printDatasetAgainstBare(measured.pair);
    bench::print("  the list's whole run (OK), for reference", bench::measure(runs, [&]() -> double {
                     runCode();
                     return -1;
                 }));
    bench::explain(raw, "CLFNeinc30CliD", sql, {}, {QStringLiteral("doc"), QStringLiteral("doc_fin")});

    listbase::setReportContext(nullptr);
    ui::FormRegistry::instance().destroyAll();
    core::shutdownCore();
    if (qgetenv("YRK_BENCH_KEEP") != "1")
        admin.execRaw(QStringLiteral("drop database if exists %1 with (force)").arg(QLatin1String(kDatabase)));
    return 0;
}
