// Two clerks listing on one company database: ten runs of a supplier list
// (the rests to pay with advances at 31 December 2011, on the demo company),
// the two clerks taking turns, each with his own sessions and his own list
// form, against ten runs of one clerk alone, timed in turns with it. Every
// run writes the shared period row and reads its list in one short
// transaction, so a clerk never waits for the other: the ratio stays near 1
// (the target is at most 1.2).
//
//   build/bench/twoclerks/bench_twoclerks
//
// Needs the local cluster (./test.sh started it); the scratch database
// yrk_bench_doi_operatori is cloned from YRK_BENCH_TEMPLATE (default
// yrk1_tpl) and dropped at the end unless YRK_BENCH_KEEP=1.

#include "common/benchlistprogram.h"
#include "core/dmyrk.h"
#include "reports/frmlistefurnizori_restcomfin.h"
#include "reports/registerforms.h"

#include <QApplication>
#include <QDateEdit>
#include <QPushButton>
#include <memory>

using namespace yrk;

namespace {

const char* const kDatabase = "yrk_bench_doi_operatori";
const QDate kEnd(2011, 12, 31);
const int kListRuns = 10;

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    bench::ListProgram program(kDatabase);
    if (!program.start(QStringLiteral("Furnizori"), QStringLiteral("FZFNeplFurnDAvans")))
        return 1;
    reports::registerForms();

    // The first clerk is the program's; the second has sessions of his own.
    core::TdmYRK* first = core::dmYRK;
    auto second = std::make_unique<core::TdmYRK>();
    core::dmYRK = first;
    for (db::Connection* c : {second->conYRK, second->pgConn, second->pgConnGrid})
        c->setParams(bench::paramsFor(QString::fromLatin1(kDatabase)));
    auto* formFirst = ui::FormRegistry::instance().get<reports::TfrmListeFurnizori_RestComFin>(
        QStringLiteral("TfrmListeFurnizori_RestComFin"));
    reports::TfrmListeFurnizori_RestComFin formSecond;

    const auto list = [&](core::TdmYRK* clerk, reports::TfrmListeFurnizori_RestComFin* form) {
        core::dmYRK = clerk;
        form->show();
        form->cxDateEdit1->setDate(kEnd);
        form->cxDateEdit2->setDate(kEnd);
        form->BitBtn2->click();
        core::dmYRK = first;
    };
    // Warm both sessions and forms once.
    list(first, formFirst);
    list(second.get(), &formSecond);

    const bench::Pair p = bench::measurePair(
        bench::runs(),
        [&] {
            for (int i = 0; i < kListRuns; ++i)
                i % 2 ? list(second.get(), &formSecond) : list(first, formFirst);
            return -1.0;
        },
        [&] {
            for (int i = 0; i < kListRuns; ++i)
                list(first, formFirst);
            return -1.0;
        });
    bench::print("ten list runs, two clerks taking turns", "ten list runs, one clerk alone", p);
    core::dmYRK = first;
    return 0;
}
