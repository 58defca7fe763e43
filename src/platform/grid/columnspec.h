#pragma once
#include <QString>
#include <QStringList>
#include <Qt>
#include <functional>

namespace yrk::grid {

// One column of a grid as a screen declares it. Only `field` is required;
// everything else has a sensible default taken from the dataset's field.
struct ColumnSpec {
    enum Kind { Text, CheckBox, PickList, Memo, Ellipsis };

    QString field;        // dataset field shown (case-insensitive)
    QString caption = {}; // header text; empty: the field's label, else its name
    int width = 0;        // pixels; 0: measured on the first rows
    bool visible = true;
    bool readOnly = false;                 // on top of the field's own read-only flag
    QString displayFormat = {};            // ",0.00;-,0.00", "#,##0.####", "0.00", "dd.mm.yyyy"; empty: the field's
    Kind kind = Text;                      // a Boolean field shows a check box whatever the kind
    QStringList pickList = {};             // PickList: the values offered
    std::function<void()> onEllipsis = {}; // Ellipsis: the "..." button of the cell
    // Ellipsis: whether the button may be pressed now (a lookup whose chooser
    // is not in the program stays off); none: always.
    std::function<bool()> ellipsisEnabled = {};
    Qt::Alignment alignment = {}; // 0: numbers right, the rest left
    QString name = {};            // the column's own name, for code that looks it up
};

enum class SummaryKind { Sum, Count, Min, Max, Average };

// A total under a column: in the footer of the grid or in the footer of each
// group. `format` is a number mask (",0.00"); literal text in it is kept
// ("Total: ,0.00"). Empty: the column's format.
struct SummarySpec {
    enum Position { Footer, GroupFooter };
    QString field;
    SummaryKind kind = SummaryKind::Sum;
    QString format = {};
    Position position = Footer;

    bool operator==(const SummarySpec&) const = default;
};

// A column by field, caption and kind, as the screens list them.
inline ColumnSpec column(const char* field, const char* caption, ColumnSpec::Kind kind = ColumnSpec::Text)
{
    ColumnSpec c;
    c.field = QString::fromLatin1(field);
    c.caption = QString::fromLatin1(caption);
    c.kind = kind;
    return c;
}

// When the footers of the groups show.
enum class GroupFooterMode { Hidden, WhenExpanded, Always };

} // namespace yrk::grid
