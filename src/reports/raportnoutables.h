#pragma once
// What the report launcher ("Liste Noi") decides by the report code of the
// current catalogue row: which period fields and filters it shows, how it
// prints (the service operation, the where pieces of each filter, the six
// dates, the title, what it writes first) and which Excel-export form it
// opens. Tables of codes, read by TfrmRaportNou; nothing here touches a
// widget or the database.

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

namespace yrk::reports {

// ------------------------------------------------------------ filters

// One multi-value filter of the launcher: its name (as puneButon takes it),
// button caption, edit-box hint and the filter dialog that fills it.
struct FilterKind {
    QString name;       // "partener"
    QString caption;    // "alege Parteneri"
    QString hint;       // "parteneri selectati"
    QString dialog;     // "TfrmFiltruPartener"
    bool pairs = false; // a list of ('synthetic','analytic') pairs
};

// The ten kinds, in the order of the launcher's design.
const QList<FilterKind>& filterKinds();
const FilterKind* filterKind(const QString& name); // nullptr for an unknown name

// A filter text as the where clause takes it: SQL string literals separated
// by commas ('A','O''NEIL'), or for accounts pairs of them (('401','401.01')).
// Anything else (a typed word, a stray quote, a sub-query) is refused.
bool isLiteralList(const QString& text, bool pairs);

// ------------------------------------------------------------ layout

enum class PeriodMode {
    Period,      // both dates shown
    PeriodToday, // both dates shown, set to today
    EndOnly,     // the end date alone
    TodayHidden, // both set to today and hidden, no month buttons
    None         // no date
};

struct LaunchLayout {
    PeriodMode period = PeriodMode::None;
    QStringList filters; // kind names, row 1 first
};

// The layout of a code; a code the launcher does not know has none (the
// reset layout stays).
std::optional<LaunchLayout> launchLayout(const QString& code);

// ------------------------------------------------------------ printing

// The dates of a print, once the empty ones are resolved.
struct PrintPeriod {
    QDate start; // S
    QDate end;   // E
    QDate today; // T
};

// One filter of a period report's where clause: the piece that opens the
// clause ("where moneda in (") and the one that continues it ("  and moneda
// in ("); both are closed by `close`.
struct WherePiece {
    QString kind;
    QString first;
    QString next;
    QString close = QStringLiteral(")");
};

enum class DateRule { S, E, T, SMinus1 };

enum class Preparation {
    None,
    PeriodWrite,        // data_incep := S, data_sf := E
    PeriodWriteWithSfF, // and data_sf_f := S - 1
    Research,           // o_incdtp_balanta_cercetare(S, E)
    // The journals: data_list holds the calendar month of S, the month they
    // list, name in their title and print as their period.
    MonthWrite,
    MonthWriteWithSfF // and data_sf_f := the day before the month
};

// The calendar month of S that a journal lists.
PrintPeriod journalMonth(const PrintPeriod& period);

struct PrintGroup {
    QString name;
    QStringList codes;
    bool dataList = true; // printRaportDataList; else printRaportDoiParam
    // printRaportDataList
    QList<WherePiece> pieces;
    std::array<DateRule, 6> dates{DateRule::S, DateRule::E, DateRule::S, DateRule::E, DateRule::S, DateRule::E};
    QStringList researchCodes; // codes of the group that run the research step first
    // printRaportDoiParam
    std::function<QString(const PrintPeriod&)> title;
    std::function<QString(const PrintPeriod&, const QHash<QString, QString>& filters)> where;
    QStringList whereKinds; // the filters `where` reads
    Preparation preparation = Preparation::None;
};

// The dates of a print from the launcher's two date edits (an invalid date
// for an empty one) and whether each is shown: an empty end is today, an
// empty start the first of the end's month; a report shown its end date
// alone is asked at that date (S is the day after it, for S-1 is the date
// its rests are taken at).
PrintPeriod resolvePeriod(const QDate& start, const QDate& end, bool startShown, bool endShown, const QDate& today);

// The group printing `code`; nullptr when the code prints nothing.
const PrintGroup* printGroup(const QString& code);
const QList<PrintGroup>& printGroups();

// The filter kinds a group's where clause reads.
QStringList filtersRead(const PrintGroup& group);

// The where clause of a period report: each listed filter whose text is set,
// in the group's order, the first with its opening piece.
QString assembleWhere(const PrintGroup& group, const QHash<QString, QString>& filters);

// The six dates of a period report, in the service's order.
std::array<QDate, 6> sixDates(const PrintGroup& group, const PrintPeriod& period);

// "dd.MM.yyyy" between single quotes.
QString quotedDay(const QDate& d);
// S formatted as the month's Romanian name and the year ("martie 2024"),
// whatever the workstation's language.
QString monthTitle(const QDate& d);

// The messages shown instead of a PDF: a report that exists only as an
// Excel export, a code the launcher has no print for (%1: the code), and a
// period typed upside down.
inline const QString kDoarExcel = QStringLiteral(
    "Raportul \"%1\" nu are forma tiparita: se obtine doar prin exportul in Excel (butonul \"ExportExcel\").");
inline const QString kCodNecunoscut =
    QStringLiteral("Raportul \"%1\" nu poate fi tiparit: codul nu este cunoscut de lansatorul de rapoarte.");
inline const QString kPerioadaInversata = QStringLiteral("Data de inceput trebuie sa fie anterioara datei de sfarsit");

// ------------------------------------------------------------ Excel export

struct ExcelTarget {
    enum Step { None, DatesBeforeShow, ResearchBeforeShow };
    QString form; // class name of the Excel-export form
    Step step = None;
};

// The Excel-export form of a code; nullptr when it has none.
const ExcelTarget* excelTarget(const QString& code);

// The journals written as XML: their source query, proposed file and folder.
struct JournalXml {
    QString code;
    QString sql;
    QString fileName;
    QString folder;
};
const JournalXml* journalXml(const QString& code);

} // namespace yrk::reports
