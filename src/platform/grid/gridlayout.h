#pragma once
#include "platform/grid/columnspec.h"
#include "platform/grid/gridfilter.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace yrk::grid {

// How a user arranged a grid: the columns in view order with their widths
// and visibility, sorting, grouping, the filter and the summaries. Stored by
// the saved-layout window as bytes and given back to the grid unchanged.
struct GridLayout {
    struct Column {
        QString field;
        bool visible = true;
        int width = 0;
        bool operator==(const Column&) const = default;
    };
    struct Sort {
        QString field;
        bool descending = false;
        bool operator==(const Sort&) const = default;
    };
    std::vector<Column> columns; // in view order
    std::vector<Sort> sort;
    QStringList groups; // outermost first
    bool filterActive = true;
    bool filterCaseInsensitive = false;
    std::vector<FilterCondition> filter;
    std::vector<SummarySpec> summaries;
    GroupFooterMode groupFooters = GroupFooterMode::WhenExpanded;

    bool operator==(const GridLayout&) const = default;

    // A JSON text (UTF-8).
    QByteArray toBytes() const;
    // nullopt when the bytes are not a layout of this kind; `error` then says
    // why.
    static std::optional<GridLayout> fromBytes(const QByteArray& bytes, QString* error = nullptr);
};

} // namespace yrk::grid
