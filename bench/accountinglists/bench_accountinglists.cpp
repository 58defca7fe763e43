// The analytic trial balance of a year's postings at two sizes: fills a
// scratch company database with accounting notes (500,000 posting lines,
// then 2,000,000, by default: ten lines a note, every day of 2025, between
// up to forty analytic accounts in lei) and a payment order for every
// hundredth note, linked to a supplier invoice of the demo, and runs
// "ListaBalA" for December 2025 through its row of the trial balances form
// at each size: its statement read into its dataset against the balance's
// floor (balancefloor.h: the same sums of the same posting lines, opening
// and days, summed pairs first, without what the balance adds), timed in
// turns; then the whole run (month written, balance read, rows handed to the
// layouts) for reference, and the plan of the balance at the last size.
// At the end, both sizes side by side and how each side grew.
//
//   build/bench/accountinglists/bench_accountinglists [posting lines ...]
//
// Needs the local cluster (./test.sh started it); the scratch database
// yrk_bench_bal is cloned from YRK_BENCH_TEMPLATE (default yrk1_tpl) and
// dropped at the end unless YRK_BENCH_KEEP=1.

#include "accountinglists/balancefloor.h"
#include "common/benchlistprogram.h"
#include "suite_lists/accounting/frmlistebalantecontabile.h"

#include <QApplication>
#include <QDateEdit>
#include <QPushButton>
#include <cstdio>
#include <vector>

using namespace yrk;

namespace {

const char* const kDatabase = "yrk_bench_bal";
const QDate kMonth(2025, 12, 1);

struct AtSize {
    long long lines = 0;
    bench::Pair pair;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {500000, 2000000};

    bench::ListProgram program(kDatabase);
    long long lines = 0;
    const auto generate = [&](int size) {
        program.generate(bench::accountinglists::kGenerate, size, [&](db::Connection& conn, double ms) {
            lines =
                conn.scalar(QStringLiteral("select count(*) from doc_contare where nr_doc like 'BB%'")).toLongLong();
            std::printf(
                "\ngenerated up to %lld posting lines of %lld notes and %lld payments in %.0f ms\n", lines,
                conn.scalar(QStringLiteral("select count(*) from doc where nr_doc like 'BB%'")).toLongLong(),
                conn.scalar(QStringLiteral("select count(*) from doc_fin where nr_doc_fin like 'BP%'")).toLongLong(),
                ms);
        });
    };
    generate(sizes.front());
    if (!program.start(QStringLiteral("Contabilitate"), QStringLiteral("ListaBalA")))
        return 1;

    auto* form = ui::FormRegistry::instance().get<suite_lists::TfrmListeBalanteContabile>(
        QStringLiteral("TfrmListeBalanteContabile"));
    std::vector<AtSize> results;
    for (size_t i = 0; i < sizes.size(); ++i) {
        if (i > 0)
            generate(sizes[i]);
        db::Connection params(QStringLiteral("params"));
        program.open(params);
        // The floor runs with the working memory the balance's sums run with.
        const bench::ListProgram::Baseline floor{
            bench::accountinglists::floor(), bench::accountinglists::floorParams(params, kMonth),
            QStringLiteral("set work_mem = '32MB'"), "  the floor: the same sums of the same lines"};
        const bench::Pair pair = program.measureList(
            *form, QStringLiteral("dsView_contab_bal_balanta_a_prez_sold"),
            [&] {
                form->cxDateEdit1->setDate(kMonth);
                form->BitBtn2->click();
            },
            [](int rows) { std::printf("ListaBalA for December 2025: %d analytic accounts in the balance\n", rows); },
            "  the balance's whole run (OK), for reference",
            i + 1 == sizes.size() ? "view_contab_bal_balanta_a_prez_sold" : nullptr,
            {QStringLiteral("doc"), QStringLiteral("doc_contare")}, floor);
        // The floor's lines are the derivation's, line for line.
        const db::Params days = bench::accountinglists::floorParams(params, kMonth);
        const auto missing = [&](const QString& a, const QString& b) {
            return params.scalar(QStringLiteral("select count(*) from ((%1) except all (%2)) x").arg(a, b), days)
                .toLongLong();
        };
        std::printf("lines of the derivation missing from the floor's: %lld; the other way: %lld\n",
                    missing(bench::accountinglists::derivedLines(), bench::accountinglists::straightLines()),
                    missing(bench::accountinglists::straightLines(), bench::accountinglists::derivedLines()));
        results.push_back({lines, pair});
    }

    std::printf("\n%12s %14s %14s %8s\n", "lines", "floor (ms)", "balance (ms)", "ratio");
    for (const AtSize& r : results)
        std::printf("%12lld %14.1f %14.1f %8.2f\n", r.lines, r.pair.baseline.median, r.pair.measured.median,
                    r.pair.baseline.median > 0 ? r.pair.measured.median / r.pair.baseline.median : 0.0);
    if (results.size() > 1) {
        const AtSize& a = results.front();
        const AtSize& b = results.back();
        std::printf("growth from %lld to %lld lines: floor %.2fx, balance %.2fx\n", a.lines, b.lines,
                    b.pair.baseline.median / a.pair.baseline.median, b.pair.measured.median / a.pair.measured.median);
    }
    return 0;
}
