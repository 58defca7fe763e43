#pragma once
// How a screen runs a layout of its report project:
//
//   yrk::report::ReportRun run(QStringLiteral("rpt_yrk\\ListeFurnizori_Balante.rav"));
//   run.setDataConnection(QStringLiteral("RvConEu"), dseu);
//   run.setDataConnection(QStringLiteral("RvConView_partener_bal"), dsview_partener_bal);
//   run.setParam(QStringLiteral("Rpt_filtrat"), core::gFiltrat);
//   run.execute(QStringLiteral("FZBalDet"));   // preview; ReportError when it cannot run
//
// The datasets are read when execute() runs, so they may be opened after
// being connected. execute() hands the request to the installed runner: the
// engine (preview window or file), or in tests a RecordingReportRunner.

#include "platform/report/reportdata.h"
#include "platform/report/reportengine.h"

#include <QPointer>
#include <QString>
#include <memory>
#include <variant>

namespace yrk::db {
class Dataset;
}

namespace yrk::report {

class ReportPreview;

// Everything a run needs: the project as the screen names it, the layout,
// the parameters, the rows of each data connection, and the file to write
// (empty: show the preview).
struct ReportRequest {
    QString project;
    QString layout;
    ReportParams params;
    DataConnections connections;
    QString outputFile;

    QString param(const QString& name) const; // any case; empty when unset
    bool hasParam(const QString& name) const;
    const ReportData* connection(const QString& name) const; // any case; nullptr when not given
};

class ReportRunner {
public:
    virtual ~ReportRunner() = default;
    // Throws ReportError when the report cannot run.
    virtual void run(const ReportRequest& request) = 0;
};

// Loads the project, lays the layout out and shows the preview window (a
// new window per run, freed when closed), or writes the file.
class EngineReportRunner : public ReportRunner {
public:
    void run(const ReportRequest& request) override;
    ReportPreview* lastPreview() const; // nullptr once closed

private:
    QPointer<ReportPreview> m_lastPreview;
};

// The installed runner (an EngineReportRunner unless one was installed).
// Installing nullptr brings the default back. UI thread only.
ReportRunner& reportRunner();
std::shared_ptr<ReportRunner> installedReportRunner();
void setReportRunner(std::shared_ptr<ReportRunner> runner);

enum class RowScope { AllRows, CurrentRow };

class ReportRun {
public:
    explicit ReportRun(const QString& project = {});

    void setProject(const QString& project) { m_project = project; }
    const QString& project() const { return m_project; }

    // A dataset (not owned; it must outlive the run or be connected again)
    // whose rows are read at execute(). A connection set again under the
    // same name, in any case, replaces the earlier one.
    void setDataConnection(const QString& name, const db::Dataset* dataset, RowScope scope = RowScope::AllRows);
    void setDataConnection(const QString& name, const ReportData& rows);
    void setParam(const QString& name, const QString& value);
    QString param(const QString& name) const;

    // Makes execute() write this file (its extension names the format)
    // instead of showing the preview; empty brings the preview back.
    void setOutputFile(const QString& path) { m_outputFile = path; }

    // Runs one layout. Throws ReportError (missing project, unknown layout,
    // a connection or field the layout needs and does not get).
    void execute(const QString& layout);
    // The request execute() would hand over now.
    ReportRequest request(const QString& layout) const;

private:
    struct Connection {
        QString name;
        std::variant<QPointer<db::Dataset>, ReportData> source;
        RowScope scope = RowScope::AllRows;
    };
    QString m_project;
    QList<Connection> m_connections;
    ReportParams m_params;
    QString m_outputFile;
};

} // namespace yrk::report
