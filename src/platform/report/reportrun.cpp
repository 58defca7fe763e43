/*
 * Turns what a screen has gathered into one report request and hands it to the installed runner. A
 * ReportRun only stores names, sources and values; request() reads the datasets at the moment it
 * is called, and execute() passes the result on. The engine runner then loads the project, renders
 * the layout and either writes a file or opens a preview. Connection and parameter names are
 * matched without regard to case.
 */
#include "platform/report/reportrun.h"

#include "platform/db/dataset.h"
#include "platform/report/reportoutput.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportproject.h"

namespace yrk::report {

namespace {

std::shared_ptr<ReportRunner>& runnerSlot()
{
    static std::shared_ptr<ReportRunner> slot;
    return slot;
}

} // namespace

QString ReportRequest::param(const QString& name) const
{
    for (const auto& [key, value] : params) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool ReportRequest::hasParam(const QString& name) const
{
    for (const auto& p : params) {
        if (p.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The result points into connections, so use it only while the request lives and is not changed.
const ReportData* ReportRequest::connection(const QString& name) const
{
    for (auto it = connections.begin(); it != connections.end(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return &it.value();
    }
    return nullptr;
}

void EngineReportRunner::run(const ReportRequest& request)
{
    const ReportProject project = ReportProject::load(request.project);
    const RenderedReport rendered = renderReport(project.layout(request.layout), request.connections, request.params);
    // Writing a file leaves m_lastPreview alone: lastPreview() still gives a preview left open by
    // an earlier run.
    if (!request.outputFile.isEmpty()) {
        writeReportFile(rendered, request.outputFile);
        return;
    }
    auto* preview = new ReportPreview(rendered);
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->show();
    preview->raise();
    preview->activateWindow();
    m_lastPreview = preview;
}

ReportPreview* EngineReportRunner::lastPreview() const
{
    return m_lastPreview.data();
}

// The slot keeps the runner alive after the temporary shared_ptr is gone, but only until
// setReportRunner() replaces it; hold installedReportRunner() to keep one longer.
ReportRunner& reportRunner()
{
    return *installedReportRunner();
}

std::shared_ptr<ReportRunner> installedReportRunner()
{
    auto& slot = runnerSlot();
    if (!slot)
        slot = std::make_shared<EngineReportRunner>();
    return slot;
}

void setReportRunner(std::shared_ptr<ReportRunner> runner)
{
    runnerSlot() = std::move(runner);
}

// ---------------------------------------------------------------- run

ReportRun::ReportRun(const QString& project) : m_project(project) {}

// The QPointer turns null when the dataset is destroyed, which request() checks. Setting "rvconeu"
// after "RvConEu" replaces the whole entry, spelling and scope included, in its old place.
void ReportRun::setDataConnection(const QString& name, const db::Dataset* dataset, RowScope scope)
{
    Connection c{name, QPointer<db::Dataset>(const_cast<db::Dataset*>(dataset)), scope};
    for (Connection& existing : m_connections) {
        if (existing.name.compare(name, Qt::CaseInsensitive) == 0) {
            existing = c;
            return;
        }
    }
    m_connections.append(c);
}

void ReportRun::setDataConnection(const QString& name, const ReportData& rows)
{
    // The scope is a filler here: request() looks at it only for datasets.
    Connection c{name, rows, RowScope::AllRows};
    for (Connection& existing : m_connections) {
        if (existing.name.compare(name, Qt::CaseInsensitive) == 0) {
            existing = c;
            return;
        }
    }
    m_connections.append(c);
}

void ReportRun::setParam(const QString& name, const QString& value)
{
    // A repeated name changes only the value; the spelling given first stays, unlike for
    // connections.
    for (auto& p : m_params) {
        if (p.first.compare(name, Qt::CaseInsensitive) == 0) {
            p.second = value;
            return;
        }
    }
    m_params.append({name, value});
}

QString ReportRun::param(const QString& name) const
{
    for (const auto& [key, value] : m_params) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

ReportRequest ReportRun::request(const QString& layout) const
{
    ReportRequest r;
    r.project = m_project;
    r.layout = layout;
    r.params = m_params;
    r.outputFile = m_outputFile;
    for (const Connection& c : m_connections) {
        // A dataset that was null or has been destroyed since goes in as closed data, so its
        // connection name is still in the request.
        if (const auto* ds = std::get_if<QPointer<db::Dataset>>(&c.source)) {
            r.connections.insert(c.name, *ds ? ReportData::fromDataset(**ds, c.scope == RowScope::CurrentRow)
                                             : ReportData::closed());
        } else {
            r.connections.insert(c.name, std::get<ReportData>(c.source));
        }
    }
    return r;
}

void ReportRun::execute(const QString& layout)
{
    reportRunner().run(request(layout));
}

} // namespace yrk::report
