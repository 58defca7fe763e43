#pragma once
// The reports of the report launcher ("Liste Noi"), each defined once for the
// program and the report service: the rows it reads, by the launcher's code,
// the name its where clause gives them, the period it prints, and the project
// of its layout. The program's Excel export (or list) of a report and the
// service's print-out read the same rows and lay them out by the same
// layout, its columns included.
//
// The VAT journals: a column of amounts by VAT rate ("keys" in the layout)
// becomes one column per rate present, captioned with the rate, on paper and
// in the workbook alike. Each query reads its period from data_list, as the
// launcher writes it before asking (the journals: the calendar month of the
// start date).

#include <QList>
#include <QString>
#include <QStringList>

namespace yrk::report {

// The report project of the journals' layouts, one layout named by each
// journal's code (rpt_yrk/Liste_Noi_Jurnale.rav).
inline const QString kJournalProject = QStringLiteral("rpt_yrk/Liste_Noi_Jurnale.rav");
// The connection the layouts print the rows from.
inline const QString kJournalConnection = QStringLiteral("lista");

// The launcher's codes that are journals.
const QStringList& journalCodes();
bool isJournal(const QString& code);

// The rows of a journal, in the order it prints them; empty for a code that
// is no journal.
QString journalQuery(const QString& code);

// The project of the other reports' layouts (rpt_yrk/Liste_Noi.rav), one
// layout named by the first code of each.
inline const QString kLauncherProject = QStringLiteral("rpt_yrk/Liste_Noi.rav");

// The period a report's print-out names, as data_list holds it once the
// launcher has written it.
enum class LauncherPeriod {
    Request,    // the dates the request brings
    DataList,   // data_list's period
    AtEnd,      // "La data" the end of data_list's period
    Balance,    // the balance period of data_list (data_incep_bal - data_sf_bal)
    StartMonth, // data_list's period within the month of its start: the
                // declaration reads that month alone
};

// One report of the launcher.
struct LauncherRow {
    QStringList codes;
    // Its rows, in the order they print (sorted on the layout's groups).
    // A query that names :pContS (an Excel export's account prefix, followed
    // by "%") reads every account when printed.
    QString query;
    // The name the launcher's where clause gives the rows ("doc.data_doc").
    QString relation;
    LauncherPeriod period = LauncherPeriod::Request;
    // The project of its layout, named by its first code.
    QString project;
};

// Every report of the launcher that prints, in the order of the catalogue's
// families; the one of a code, nullptr for a code that prints no such report.
const QList<LauncherRow>& launcherRows();
const LauncherRow* launcherRow(const QString& code);
// The rows of a code's report; empty for a code that has none.
QString launcherQuery(const QString& code);
// The same rows under the name `name`, for a where clause and an order of
// the reader's own to follow ("select * from (...) as name "); and narrowed
// by `condition`, written on the report's relation, as a screen of the
// program narrows them by its own parameters (the Intrastat form by its
// month, the prepaid balances by their account).
QString launcherRowsAs(const QString& code, const QString& name);
QString launcherRowsWhere(const QString& code, const QString& condition);

// The caption of a field of amounts by VAT rate ({"21%": 500.00}) with
// "{cheie}" where the rate goes ("Baza {cheie}"), as a workbook heads its
// column for each rate; empty for any other field.
QString byRateCaption(const QString& field);

} // namespace yrk::report
