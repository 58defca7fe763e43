#pragma once
// The VAT journals of the report launcher ("Liste Noi"), defined once for the
// program and the report service: the rows each journal reads, by the
// launcher's code, and the project of their layouts. The program's Excel
// export and XML file of a journal and the service's print-out read the same
// rows and lay them out by the same layout, its columns included: a column
// of amounts by VAT rate ("keys" in the layout) becomes one column per rate
// present, captioned with the rate, on paper and in the workbook alike.
//
// Each query reads its period from data_list, as the launcher writes it
// before asking (the journals: the calendar month of the start date).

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

// The caption of a field of amounts by VAT rate ({"21%": 500.00}) with
// "{cheie}" where the rate goes ("Baza {cheie}"), as a workbook heads its
// column for each rate; empty for any other field.
QString byRateCaption(const QString& field);

} // namespace yrk::report
