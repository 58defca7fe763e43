#pragma once
// A list benchmark's program: a scratch company database cloned from the
// template and filled by the benchmark's script, then the program started on
// it with the suite's list forms, its messages kept, the layouts' folder
// current, the layouts recorded instead of run and the catalogue's row set to
// the list's code. When it goes the program is shut down and the scratch
// database dropped (kept with YRK_BENCH_KEEP=1).

#include "common/benchlist.h"
#include "common/benchprogram.h"
#include "common/benchsql.h"
#include "common/benchstats.h"
#include "core/startup.h"
#include "listbase/reportcontext.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/report/recordingreportrunner.h"
#include "platform/ui/form.h"
#include "suite_lists/registerforms.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <memory>

namespace yrk::bench {

class ListProgram {
public:
    explicit ListProgram(const char* database) : m_database(QString::fromLatin1(database))
    {
        createScratch(m_admin, database);
    }
    ~ListProgram()
    {
        if (m_started) {
            listbase::setReportContext(nullptr);
            ui::FormRegistry::instance().destroyAll();
            core::shutdownCore();
        }
        m_recorder.reset();
        if (qgetenv("YRK_BENCH_KEEP") != "1")
            m_admin.execRaw(QStringLiteral("drop database if exists %1 with (force)").arg(m_database));
    }
    ListProgram(const ListProgram&) = delete;
    ListProgram& operator=(const ListProgram&) = delete;

    // Runs the benchmark's script (its :nr bound to `nr`) on a connection
    // opened for it, and hands that connection to `report` to say what the
    // script made and how long it took (ms).
    void generate(const char* script, int nr, const std::function<void(db::Connection&, double ms)>& report)
    {
        db::Connection conn(QStringLiteral("gen"));
        open(conn);
        QElapsedTimer t;
        t.start();
        execScript(conn, script, QString::number(nr));
        report(conn, elapsedMs(t));
    }

    // Starts the program for the catalogue's row (application, code); false
    // (said on stderr) when the start-up failed.
    bool start(const QString& aplicatie, const QString& raport)
    {
        if (!startProgram(m_database, m_lockDir))
            return false;
        m_started = true;
        suite_lists::registerForms();
        ui::setDialogs(std::make_shared<QuietDialogs>());
        QDir::setCurrent(QStringLiteral(YRK_SOURCE_DIR));
        m_recorder = std::make_unique<report::InstallRecordingReportRunner>();
        m_context.row.aplicatie = aplicatie;
        m_context.row.raport = raport;
        listbase::setReportContext(&m_context);
        return true;
    }

    // What the layouts were handed, run by run.
    report::RecordingReportRunner& recorder() { return m_recorder->runner(); }

    // Opens `conn` on the scratch database (the bare baseline's own
    // connection, beside the program's).
    void open(db::Connection& conn) const
    {
        conn.setParams(paramsFor(m_database));
        conn.open();
    }

    // A floor the list is held to instead of its own statement fetched bare:
    // `sql` with its `params`, fetched on a session first given `session`
    // (a setting the list's own statement runs with), printed as `what`.
    struct Baseline {
        QString sql;
        db::Params params;
        QString session;
        const char* what = nullptr;
    };

    // The list's run measured: `run` once (its rows counted by `said`), then
    // the statement of the form's dataset `dsName` read into the dataset
    // against the same statement fetched through libpq alone on a connection
    // of its own (or against `baseline`, a statement named `baselineWhat`,
    // when given), timed in turns; then the whole run, for reference, under
    // `whole`; then the plan of the statement, read as `view`.
    template <class Form> void measureList(Form& form, const QString& dsName, const std::function<void()>& run,
                                           const std::function<void(int rows)>& said, const char* whole,
                                           const char* view, const QStringList& largeTables,
                                           const QString& baseline = {}, const char* baselineWhat = nullptr)
    {
        measureList(form, dsName, run, said, whole, view, largeTables, Baseline{baseline, {}, {}, baselineWhat});
    }

    // The same against a floor with its parameters; `view` null leaves the
    // plan out. Returns the list's statement against the floor.
    template <class Form> Pair measureList(Form& form, const QString& dsName, const std::function<void()>& run,
                                           const std::function<void(int rows)>& said, const char* whole,
                                           const char* view, const QStringList& largeTables, const Baseline& baseline)
    {
        db::Connection raw(QStringLiteral("raw"));
        open(raw);
        if (!baseline.session.isEmpty())
            raw.execRaw(baseline.session);
        const int n = runs();
        form.show();
        run();
        db::Dataset* ds = form.dataset(dsName);
        const QString sql = ds->sql();
        const report::ReportData* rows = recorder().lastRequest().connection(form.connectionName(dsName));
        said(rows ? rows->rowCount() : -1);
        // The baseline reads the period the list wrote (committed by its run).
        const DatasetAgainstBare measured = measureDatasetAgainstBare(n, *ds, raw, baseline.sql, baseline.params);
        std::printf("%d rows fetched bare\n", measured.bareRows);
        printDatasetAgainstBare(measured.pair, baseline.sql.isEmpty() ? nullptr : baseline.what);
        print(whole, measure(n, [&]() -> double {
                  run();
                  return -1;
              }));
        if (view)
            explain(raw, view, sql, {}, largeTables);
        return measured.pair;
    }

private:
    QString m_database;
    db::Connection m_admin{QStringLiteral("admin")};
    QTemporaryDir m_lockDir;
    bool m_started = false;
    std::unique_ptr<report::InstallRecordingReportRunner> m_recorder;
    listbase::FixedReportContext m_context;
};

} // namespace yrk::bench
