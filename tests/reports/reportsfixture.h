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
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace yrk::db {
class Connection;
}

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
// The total lines a request's layout should print under its section over
// `connection`, summed here from that connection's rows: one line per
// currency the section's currency field names, each with that currency's
// amounts alone ("Total general EUR"), and over several currencies one more
// line with the columns in Lei summed across them ("... echivalent Lei").
// A section naming no currency gets its one line; one printing no total, none.
QStringList totalsPerCurrency(const report::ReportRequest& request, const QString& connection);
// The books of July to September 2025, across the change of VAT rates of
// 01.08.2025, that the VAT journals list (their numbers start with "JR"):
// - purchases: JR-0701 of 10.07 at 19 %, 9 % and 5 % (1.000,00, 600,00,
//   100,00), JR-0802 of 12.08 at 21 % and 11 % (2.000,00, 300,00), JR-0821 of
//   21.08 kept by its header at the 21 % it stores (0,54 with 0,09 VAT: the
//   VAT against its base reads 20 %);
// - under VAT on payment: JR-0715 of 15.07 at 19 % (1.000,00) and JR-0810 of
//   10.08 at 21 % (500,00), both paid in full in August (JR-OP1, JR-OP2);
// - sales: JRV-0705 of 05.07 at 19 % and 9 % (1.000,00, 100,00) and
//   FXV-0801 of 18.08 at 21 % (2.000,00).
// Added on the test's own session and committed; removed the same way.
void addBooksAcrossRateChange(db::Connection& c);
void removeBooksAcrossRateChange(db::Connection& c);

// An amount as the lists print it ("#,##0.00").
QString amount(double value);
// The text of a PDF's pages (null when it is no PDF).
QString pdfText(const QByteArray& pdf);

// A printed PDF read as its reader sees it: its lines, top to bottom and
// page after page, each its words left to right with where they stand.
struct PdfWord {
    QString text;
    QRectF box;
};
QList<QList<PdfWord>> pdfLines(const QByteArray& pdf);
// The text of the request's report printed to PDF, page after page, as a
// reader copies it out of the file.
QString pdfText(const report::ReportRequest& request);
// What the request's print-out (its PDF text) leaves out of the rows it
// prints: each non-nil amount of `fields` in `connection`'s rows and each
// cell of its sum lines, as "field=amount"; an amount cut short ("…") is
// named too. Empty when the print-out says all its rows hold.
QStringList amountsMissingFromPdf(const report::ReportRequest& request, const QString& connection,
                                  const QStringList& fields);
// With YRK_TEST_PRINTOUTS naming a folder, the request's report is left
// there as NAME.pdf, to be looked at.
void keepPrintout(const report::ReportRequest& request, const QString& name);

} // namespace yrk::test
