#pragma once
#include <QString>
#include <QStringView>
#include <QVariant>
#include <vector>

namespace yrk::grid {

enum class FilterOperator {
    Equal,
    NotEqual,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    Like, // "%" any run of characters, "_" any one character
    NotLike,
    IsNull,
    IsNotNull,
};

// One condition of a grid filter, on a column named by its field.
struct FilterCondition {
    QString field;
    FilterOperator op = FilterOperator::Equal;
    QVariant value;
    QString displayText; // how the filter panel shows the value; empty: the value's text
    bool enabled = true; // switched off by the user in the filter panel

    bool operator==(const FilterCondition&) const = default;
};

// Handle of a condition added by code, so that it can be removed again (for
// example the quick search replacing its own condition).
using FilterHandle = int;

// The conditions of a grid, joined by AND. Only conditions that are enabled
// count, and only while the filter is active.
class GridFilter {
public:
    FilterHandle add(const FilterCondition& c);
    bool remove(FilterHandle h); // false when there is no such condition
    void clear();
    FilterCondition* find(FilterHandle h);
    const FilterCondition* find(FilterHandle h) const;

    bool isActive() const { return m_active; }
    void setActive(bool on) { m_active = on; }
    bool caseInsensitive() const { return m_caseInsensitive; }
    void setCaseInsensitive(bool on) { m_caseInsensitive = on; }

    struct Entry {
        FilterHandle handle;
        FilterCondition condition;
    };
    const std::vector<Entry>& entries() const { return m_entries; }
    std::vector<Entry>& entries() { return m_entries; }
    bool isEmpty() const { return m_entries.empty(); }
    // True when rows are actually being filtered out.
    bool filters() const;

private:
    std::vector<Entry> m_entries;
    int m_next = 1;
    bool m_active = true;
    bool m_caseInsensitive = false;
};

// SQL-style LIKE: "%" matches any run of characters (also none), "_" exactly
// one; everything else literally. Case is folded when asked.
bool likeMatch(QStringView text, QStringView pattern, bool caseInsensitive);

// Operator as the filter panel shows it ("=", "<>", "like", ...).
QString operatorText(FilterOperator op);

} // namespace yrk::grid
