/*
 * Keeps a grid's conditions in the order they were added, each under an integer handle, and
 * supplies the LIKE matcher and the operator labels. No record is tested by the class itself: the
 * grid model reads the entries, skips the disabled ones and calls the matcher on cell text.
 * Lookups by handle walk the list from the front.
 */
#include "platform/grid/gridfilter.h"

#include <algorithm>

namespace yrk::grid {

FilterHandle GridFilter::add(const FilterCondition& c)
{
    // Handles count up and are not reused, not even after clear(), so an old handle finds nothing
    // instead of a newer condition.
    const FilterHandle h = m_next++;
    m_entries.push_back({h, c});
    return h;
}

bool GridFilter::remove(FilterHandle h)
{
    const auto it = std::find_if(m_entries.begin(), m_entries.end(), [h](const Entry& e) { return e.handle == h; });
    if (it == m_entries.end())
        return false;
    m_entries.erase(it);
    return true;
}

void GridFilter::clear()
{
    m_entries.clear();
}

FilterCondition* GridFilter::find(FilterHandle h)
{
    // The pointer goes into the vector's storage, so a later add(), remove() or clear() can leave
    // it dangling.
    for (Entry& e : m_entries)
        if (e.handle == h)
            return &e.condition;
    return nullptr;
}

const FilterCondition* GridFilter::find(FilterHandle h) const
{
    return const_cast<GridFilter*>(this)->find(h);
}

bool GridFilter::filters() const
{
    if (!m_active)
        return false;
    return std::any_of(m_entries.begin(), m_entries.end(), [](const Entry& e) { return e.condition.enabled; });
}

namespace {

QChar fold(QChar c, bool ci)
{
    return ci ? c.toCaseFolded() : c;
}

} // namespace

bool likeMatch(QStringView text, QStringView pattern, bool ci)
{
    // Greedy matching with one backtrack point per '%': linear in practice.
    qsizetype t = 0, p = 0;
    // Where to resume after a mismatch: "%ab" on "aab" takes the first "a", fails on the second,
    // then retries from text index 1 and matches.
    qsizetype starP = -1, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == u'%') {
            starP = p++;
            starT = t;
            continue;
        }
        if (p < pattern.size() && (pattern[p] == u'_' || fold(pattern[p], ci) == fold(text[t], ci))) {
            ++p;
            ++t;
            continue;
        }
        if (starP >= 0) {
            p = starP + 1;
            t = ++starT;
            continue;
        }
        return false;
    }
    // With the text used up, only trailing "%" can still match, as they accept nothing.
    while (p < pattern.size() && pattern[p] == u'%')
        ++p;
    return p == pattern.size();
}

QString operatorText(FilterOperator op)
{
    switch (op) {
    case FilterOperator::Equal:
        return QStringLiteral("=");
    case FilterOperator::NotEqual:
        return QStringLiteral("<>");
    case FilterOperator::Less:
        return QStringLiteral("<");
    case FilterOperator::LessEqual:
        return QStringLiteral("<=");
    case FilterOperator::Greater:
        return QStringLiteral(">");
    case FilterOperator::GreaterEqual:
        return QStringLiteral(">=");
    case FilterOperator::Like:
        return QStringLiteral("like");
    case FilterOperator::NotLike:
        return QStringLiteral("not like");
    case FilterOperator::IsNull:
        return QStringLiteral("este vid");
    case FilterOperator::IsNotNull:
        return QStringLiteral("nu este vid");
    }
    return {};
}

} // namespace yrk::grid
