#pragma once
// The label layouts of the articles and of an invoice's goods, and the
// printing of a list of label rows on one of them.

#include "platform/report/labelsheet.h"

#include <QList>
#include <QString>
#include <QVariantMap>

namespace yrk::analyses {

// "Eticheta", "EZezezo", "ZezezoS", "ZezezoS1mic", "ZezezoS1M"; throws
// report::ReportError for any other name.
const report::LabelSheet& labelSheet(const QString& layout);

// Prints `rows` (one label each) on the layout through the installed label
// printer. False when the print dialog was cancelled.
bool printLabels(const QString& layout, const QList<QVariantMap>& rows);

} // namespace yrk::analyses
