#pragma once
#include "platform/report/reportrun.h"

#include <QList>
#include <QString>
#include <memory>

namespace yrk::report {

// A runner for tests of screens: records every request (project, layout,
// parameters, the rows of each connection) instead of showing anything.
// With rendering on it also lays each run out with the real project and
// keeps the text, so a test notices a layout that is missing or reads a
// connection the screen did not give (the error is raised as the engine would).
class RecordingReportRunner : public ReportRunner {
public:
    struct Run {
        ReportRequest request;
        QString text; // the report as text, when rendering is on
    };

    void run(const ReportRequest& request) override;

    void setRendering(bool on) { m_rendering = on; }
    // The next run raises ReportError with this message (once).
    void failNextRun(const QString& message) { m_failure = message; }

    const QList<Run>& runs() const { return m_runs; }
    const ReportRequest& lastRequest() const { return m_runs.last().request; }
    int count() const { return int(m_runs.size()); }
    void clear() { m_runs.clear(); }

private:
    QList<Run> m_runs;
    bool m_rendering = false;
    QString m_failure;
};

// Installs a RecordingReportRunner for its lifetime and puts back the runner
// that was installed before.
class InstallRecordingReportRunner {
public:
    InstallRecordingReportRunner();
    ~InstallRecordingReportRunner();
    InstallRecordingReportRunner(const InstallRecordingReportRunner&) = delete;
    InstallRecordingReportRunner& operator=(const InstallRecordingReportRunner&) = delete;

    RecordingReportRunner& runner() { return *m_runner; }
    RecordingReportRunner* operator->() { return m_runner.get(); }

private:
    std::shared_ptr<RecordingReportRunner> m_runner = std::make_shared<RecordingReportRunner>();
    std::shared_ptr<ReportRunner> m_previous;
};

} // namespace yrk::report
