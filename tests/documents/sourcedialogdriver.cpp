/*
 * Lets a test act inside a modal dialog, whose opening call does not return until it closes. The
 * test's steps are therefore handed over beforehand: a zero-delay timer fires in the dialog's own
 * event loop, finds the dialog by class name and passes it to the callback. There the other two
 * helpers can read and tick the rows of dsDoc.
 */
#include "sourcedialogdriver.h"

#include "documents/frmdocsursafurnizor.h"
#include "platform/db/dataset.h"

#include <QTest>
#include <QTimer>

namespace yrk::test {

using documents::TfrmDocSursaFurnizor;

bool runWithSourceDialog(const QString& dialogClass, const std::function<void()>& action,
                         const std::function<void(TfrmDocSursaFurnizor*)>& inside)
{
    bool shown = false;
    // Stopped when the action returns, so that a refusal leaves no pending
    // answer for a later dialog.
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&shown, &inside, dialogClass] {
        auto* dlg = qobject_cast<TfrmDocSursaFurnizor*>(ui::FormRegistry::instance().existing(dialogClass));
        if (!dlg || !dlg->isModal())
            return;
        shown = true;
        if (inside)
            inside(dlg);
        // A dialog left open by the callback is closed here, or action() would not return.
        if (dlg->isModal() && dlg->modalResult() != ui::ModalResult::Ok)
            dlg->setModalResult(ui::ModalResult::Cancel);
    });
    timer.start(0);
    action();
    timer.stop();
    return shown;
}

QStringList candidateNumbers(TfrmDocSursaFurnizor* dlg, bool markTicked)
{
    QStringList out;
    db::Dataset& ds = *dlg->dsDoc;
    const int nr = ds.field(QStringLiteral("nr_doc")).index();
    const int sel = ds.field(QStringLiteral("selectat")).index();
    for (int row = 0; row < ds.recordCount(); ++row)
        out << ds.valueAt(row, nr).toString()
                   + (markTicked && ds.valueAt(row, sel).toBool() ? QStringLiteral("+") : QString());
    return out;
}

void tickCandidates(TfrmDocSursaFurnizor* dlg, const QStringList& numbers)
{
    db::Dataset& ds = *dlg->dsDoc;
    for (const QString& nr : numbers) {
        // On a number not found QVERIFY2 leaves only this helper; the calling test runs on,
        // already marked as failed.
        QVERIFY2(ds.locate(QStringLiteral("nr_doc"), nr), qPrintable(nr));
        ds.edit();
        ds.setValue(QStringLiteral("selectat"), true);
        ds.post();
    }
}

} // namespace yrk::test
