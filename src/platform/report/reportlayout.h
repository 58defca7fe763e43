#pragma once
// What a layout of a report project says: the page, the texts above and
// below the data, and the sections that print the rows of its data
// connections. Texts may hold placeholders: {Name} is a field of the row
// being printed (innermost section first) or else a report parameter (empty
// when neither exists); {connection.field} is a field of the named
// connection (its row being printed, else its first row); {Name:format}
// formats the value ("dd.MM.yyyy", "#,##0.00"); {Pagina} and {Pagini} are the
// page number and count in page footers; {{ and }} are literal braces.

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace yrk::report {

struct PageSetup {
    QPageSize::PageSizeId size = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF marginsMm{15, 12, 15, 12}; // left, top, right, bottom
};

// One column of a tabular section.
struct ReportColumnSpec {
    QString field;
    QString caption;     // empty: the connection's caption for the field
    double width = 0;    // relative weight; 0 sizes the column by its contents
    Qt::Alignment align; // empty: numbers right, everything else left
    QString format;      // empty: the connection's format, else the default for the type
    bool sum = false;    // summed in group footers and the total row
    bool lei = false;    // an amount in Lei whatever the row's currency: its sums run across currencies
    // The field holds per row its amounts by key, as a JSON object
    // ({"21%": 500.0, "11%": 116.0}): the column prints once for each key the
    // section's rows hold (keys that read as numbers highest first), its
    // caption's {cheie} the key, each row's amount of that key in it. So a
    // journal has a column for each VAT rate of its period, captioned with
    // the rate its amounts are at, whatever rates the period holds.
    bool keyed = false;
};

// A group: a header row whenever the field's value changes from one row to
// the next (rows come in the order of the connection, sorted on the group
// fields), and a footer row with the sums of the group.
struct ReportGroupSpec {
    QString field;
    QStringList keys;              // further fields whose change also starts a group (the
                                   // synthetic account beside its analytic code)
    QString header;                // empty: the field's caption and value
    QString none;                  // what a group whose field holds no value is called, as
                                   // "(fara loc de cost)": its header and its footer's name
    std::optional<QString> footer; // unset: "Total " and the value, when a column sums
    bool newPage = false;          // each value after the first starts a page
    QString caption;               // the field's name as a column of the same rows in a
                                   // workbook, where no header row heads the group
};

// The rows of one data connection, printed either as a table (columns) or
// as a record of text lines per row (lines). A section with neither prints
// every visible column of its connection. A section may carry a detail
// section printed under each of its rows, with the detail rows whose link
// fields equal the fields of the row.
struct ReportSection {
    QString connection;
    QStringList lines;
    std::vector<ReportColumnSpec> columns;
    std::vector<ReportGroupSpec> groups;
    std::optional<QString> totals; // caption of the total row; unset: "Total" when a column sums
    bool noTotals = false;
    bool newPage = false; // every row after the first starts a new page
    bool summary = false; // only the sums: no rows, the last group a footer line each
    // The field naming each row's currency. Amounts of different currencies
    // are never added together: a footer or total over rows of several
    // currencies prints one line per currency ("Total general EUR"), then,
    // when a column is in Lei, one line with the Lei columns alone
    // ("Total general echivalent Lei"). A list run with its Lei conversion
    // (parameter ConversieLei set) has every amount in Lei and one line.
    QString currency;
    // The one currency of every amount, where no field names each row's
    // (the trial balances, all in Lei): the total names it.
    QString amountsIn;
    // The total names its currency even when every row has the same one
    // ("Total general EUR"), so that no reader takes a total for Lei. Such a
    // section that sums amounts names `currency` or `amountsIn`; without
    // either, amounts of several currencies would go into one total, and the
    // layout is refused.
    bool currencyNamed = false;
    // Printed in place of the table when the section has no row: a bare
    // heading over a zero total tells the reader nothing.
    QString emptyText;
    std::vector<QPair<QString, QString>> link; // detail field, master field
    std::vector<ReportSection> detail;         // none or one

    bool isTabular() const { return !columns.empty() || lines.isEmpty(); }
};

struct ReportLayout {
    QString name;
    PageSetup page;
    double fontSize = 9; // points
    QString title;
    QStringList header;
    std::vector<ReportSection> body;
    QStringList footer;
    QString pageFooter = QStringLiteral("Pagina {Pagina} din {Pagini}");

    // Every visible column of one connection under a title (taken as plain
    // text): the layout of a list that has none of its own.
    static ReportLayout generic(const QString& connection, const QString& title)
    {
        ReportLayout l;
        l.name = title;
        l.title = QString(title).replace(u'{', QStringLiteral("{{")).replace(u'}', QStringLiteral("}}"));
        ReportSection s;
        s.connection = connection;
        l.body.push_back(s);
        return l;
    }
};

} // namespace yrk::report
