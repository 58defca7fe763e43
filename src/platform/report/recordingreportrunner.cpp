/*
 * Keeps report requests in a list instead of showing them, optionally with their text, and swaps
 * such a recorder in as the installed runner for a scope.
 */
#include "platform/report/recordingreportrunner.h"

#include "platform/report/reportoutput.h"
#include "platform/report/reportproject.h"

namespace yrk::report {

void RecordingReportRunner::run(const ReportRequest& request)
{
    // The message is cleared before the throw, so the following run works again; the failed run is
    // not recorded.
    if (!m_failure.isEmpty()) {
        const QString message = m_failure;
        m_failure.clear();
        throw ReportError(message);
    }
    Run r{request, QString()};
    if (m_rendering) {
        const ReportProject project = ReportProject::load(request.project);
        r.text = toText(renderReport(project.layout(request.layout), request.connections, request.params));
    }
    m_runs.append(r);
}

InstallRecordingReportRunner::InstallRecordingReportRunner() : m_previous(installedReportRunner())
{
    setReportRunner(m_runner);
}

InstallRecordingReportRunner::~InstallRecordingReportRunner()
{
    setReportRunner(m_previous);
}

} // namespace yrk::report
