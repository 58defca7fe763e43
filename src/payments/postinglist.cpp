/*
 * Turns short lists of fields into the description of a read-only grid, and shows a thin panel for
 * as long as a scope lasts. The columns of coloaneLista() have the shape listaCuSume() takes over,
 * and both use kFormatSuma, so values and totals read alike.
 */
#include "postinglist.h"

#include <QFrame>

namespace yrk::payments {

std::vector<grid::ColumnSpec> coloaneLista(std::initializer_list<std::pair<const char*, const char*>> columns)
{
    std::vector<grid::ColumnSpec> out;
    for (const auto& [field, caption] : columns) {
        // The caption is judged by its first character: "" gives way to the field's name, while a
        // null pointer may not be passed.
        grid::ColumnSpec c = grid::column(field, *caption ? caption : field);
        // The prefix is matched by case: "valoare_fin" takes the format, "Valoare" does not.
        if (QLatin1String(field).startsWith(QLatin1String("valoare")))
            c.displayFormat = QString::fromLatin1(kFormatSuma);
        out.push_back(c);
    }
    return out;
}

grid::GridDescription listaCuSume(std::vector<grid::ColumnSpec> columns, std::initializer_list<const char*> sums,
                                  bool groupSums)
{
    grid::GridDescription d;
    d.columns = std::move(columns);
    d.options.editable = false;
    d.options.appendAllowed = false;
    d.options.deleteAllowed = false;
    d.options.footer = true;
    d.options.incrementalSearch = true;
    d.options.groupFooters = groupSums ? grid::GroupFooterMode::Always : grid::GroupFooterMode::Hidden;
    const QString format = QString::fromLatin1(kFormatSuma);
    for (const char* f : sums) {
        d.summaries.push_back({QString::fromLatin1(f), grid::SummaryKind::Sum, format});
        // Each footer needs its own summary: two fields with groupSums give four entries.
        if (groupSums)
            d.summaries.push_back(
                {QString::fromLatin1(f), grid::SummaryKind::Sum, format, grid::SummarySpec::GroupFooter});
    }
    return d;
}

QFrame* panouProgres(QWidget* parent)
{
    auto* p = new QFrame(parent);
    p->setObjectName(QStringLiteral("pnlProgres"));
    p->setFixedHeight(6);
    p->setVisible(false);
    return p;
}

PanouVizibil::PanouVizibil(QFrame* panel) : m_panel(panel)
{
    m_panel->setVisible(true);
}

// The panel must outlive this object; of two nested on one panel, the inner one's end already
// hides it.
PanouVizibil::~PanouVizibil()
{
    m_panel->setVisible(false);
}

} // namespace yrk::payments
