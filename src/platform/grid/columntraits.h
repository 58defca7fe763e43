#pragma once
// A column with its usual departures from its field, as the screens list
// them: column("conts", "Conts", {.lookup = true}),
// column("cant", "Cant", {.readOnly = true, .format = "#,##0.00"}).

#include "columnspec.h"

namespace yrk::grid {

struct ColumnTraits {
    bool lookup = false; // the cell's "..." button
    bool readOnly = false;
    bool visible = true;
    const char* format = nullptr; // the display format; none: the field's
};

inline ColumnSpec column(const char* field, const char* caption, ColumnTraits t)
{
    ColumnSpec c = column(field, caption, t.lookup ? ColumnSpec::Ellipsis : ColumnSpec::Text);
    c.readOnly = t.readOnly;
    c.visible = t.visible;
    if (t.format)
        c.displayFormat = QString::fromLatin1(t.format);
    return c;
}

} // namespace yrk::grid
