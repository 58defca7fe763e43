#pragma once
// What the tests of the customer sales lists share: the form opened for a
// code and period, the rows a layout was handed in their order, a chooser
// ticked (accepted or cancelled) and a workbook written in place of the
// print.

#include "receivablesfixture.h"

#include <QDate>
#include <QString>
#include <QStringList>

class QCheckBox;

namespace yrk::suite_lists {
class TfrmList_Clienti_Vinzari;
}

namespace yrk::test {

// The catalogue's sales list form for `code`, its pickers set to the period.
suite_lists::TfrmList_Clienti_Vinzari& openSales(ReceivablesFixture& fx, const QString& code, const QDate& start,
                                                 const QDate& end);

// The rows a connection handed to the layout, in their order, the columns
// joined by "|" (amounts, quantities and prices with two decimals).
QStringList rowsInOrder(const report::ReportData* data, const QStringList& columns);

// `box` ticked on `code` for June 2014: the chooser shown (none: ""),
// accepted with the row `key` (cancelled: ""). A cancelled chooser prints
// nothing; otherwise the statement holds `where` and the layout's
// `connection` the `rows` of `column`.
void checkChooser(ReceivablesFixture& fx, const QString& code, const QString& box, const QString& chooser,
                  const QString& key, const QString& connection, const QString& where, const QString& column,
                  const QStringList& rows);

// After a list of March, "Export Excel" with "Selectie parteneri" ticked
// on `code` for June 2014: the workbook holds the `sheet` (its header, then
// the rows; each line the first columns joined by "|", a date without its
// time), every customer, and nothing is printed or chosen; an empty sheet
// says the code has no workbook and prints its layout.
void checkWorkbook(ReceivablesFixture& fx, const QString& code, const QStringList& sheet);

// The columns of a code's case row: code, project (its file name in
// rpt_yrk), layout, connection, statement (whitespace simplified; "" not
// compared), columns and rows (as rowsInOrder gives them).
void addCodeColumns();

// The case row's code run for June 2014: nothing said, the period written,
// one layout of its project handed the rows in their order and the
// statement run. `printed`, when given, is the print-out's title and then
// the lines it holds after the period, in that order.
void checkCode(ReceivablesFixture& fx, const QStringList& printed = {});

// `code` opened from the catalogue, run for June 2014: the project's layout
// of that name handed `connection`'s `rows` of `columns`.
void checkFromCatalogue(ReceivablesFixture& fx, const QString& code, const QString& project, const QString& connection,
                        const QStringList& columns, const QStringList& rows);

} // namespace yrk::test
