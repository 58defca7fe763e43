#pragma once
// Drives a generation dialog shown modally by an editor entry: what the test
// does inside it, and the candidates it lists.

#include <QString>
#include <QStringList>
#include <functional>

namespace yrk::documents {
class TfrmDocSursaFurnizor;
}

namespace yrk::test {

// Runs `action` (an editor entry); once the dialog registered as
// `dialogClass` is shown modally, `inside` acts on it and the dialog closes
// with Cancel unless it closed with OK. True when the dialog was shown (a
// refusal before it leaves no pending answer for a later dialog).
bool runWithSourceDialog(const QString& dialogClass, const std::function<void()>& action,
                         const std::function<void(documents::TfrmDocSursaFurnizor*)>& inside = {});

// The candidates' numbers in list order; with `markTicked` a ticked one
// ends in "+".
QStringList candidateNumbers(documents::TfrmDocSursaFurnizor* dlg, bool markTicked = false);

// Ticks the candidates of these numbers, each posted at once.
void tickCandidates(documents::TfrmDocSursaFurnizor* dlg, const QStringList& numbers);

} // namespace yrk::test
