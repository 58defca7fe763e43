#pragma once
// With YRK_SCREENSHOTS naming a folder, a test leaves a print-out it asked
// for there as a PDF, rendered from the request the recording runner kept,
// so that the page can be looked at as the clerk prints it.

#include "platform/report/recordingreportrunner.h"
#include "platform/report/reportoutput.h"
#include "platform/report/reportproject.h"

#include <QDir>
#include <QFile>
#include <QString>

namespace yrk::test {

inline void keepPrint(const report::ReportRequest& r, const QString& name)
{
    const QString dir = qEnvironmentVariable("YRK_SCREENSHOTS");
    if (dir.isEmpty())
        return;
    const report::ReportProject project = report::ReportProject::load(r.project);
    QFile f(QDir(dir).filePath(name + QStringLiteral(".pdf")));
    if (f.open(QIODevice::WriteOnly))
        f.write(report::toPdf(report::renderReport(project.layout(r.layout), r.connections, r.params)));
}

} // namespace yrk::test
