#pragma once
// What the tests of the catalogue and its lists share: the lists' fixture
// (data module on a fresh copy of the demo company, doubles installed), the
// catalogue shown for "Furnizori" with every report listed, a recording
// report runner that lays each run out with the real project, the clock at
// the real day (the demo is dated from it) and a folder for the exports.

#include "core/lists/listsfixture.h"
#include "platform/report/recordingreportrunner.h"
#include "reports/frmraport.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace yrk::test {

class ReportsFixture {
public:
    ReportsFixture();
    ~ReportsFixture();

    ListsFixture& lists() { return *m_lists; }
    DialogsDouble& dialogs() { return m_lists->dialogs(); }
    TestDatabase& database() { return m_lists->database(); }
    report::RecordingReportRunner& runner() { return m_runner->runner(); }
    reports::TfrmRaport& raport() { return *m_raport; }
    QString exportDir() const { return m_exports.path(); }
    QDate today() const { return m_today; }

    // Makes `code` the catalogue's current row (every report listed).
    void selectCode(const QString& code);
    // The row of data_list: its six dates, ISO, joined by blanks.
    QString dataList();
    // The first column of every row of a query on the test database.
    QStringList column(const QString& sql);

private:
    std::unique_ptr<ListsFixture> m_lists;
    std::unique_ptr<report::InstallRecordingReportRunner> m_runner;
    reports::TfrmRaport* m_raport = nullptr; // owned by the form registry
    QTemporaryDir m_exports;
    QString m_previousDir;
    QDate m_today;
};

// The sum lines a request's layout prints (group footers and totals, in
// order), each as its cells joined by "|", and the number of detail rows.
struct SumLines {
    QStringList footers;
    QStringList totals;
    int rows = 0;
};
SumLines sumLines(const report::ReportRequest& request);
// An amount as the lists print it ("#,##0.00").
QString amount(double value);
// With YRK_TEST_PRINTOUTS naming a folder, the request's report is left
// there as NAME.pdf, to be looked at.
void keepPrintout(const report::ReportRequest& request, const QString& name);

} // namespace yrk::test
