/*
 * Turns a query description into a working window. The constructor builds one dataset from it and
 * hands it to the frame's setResult; from then on a showing, a search or setArticol works on that
 * same dataset. With a date box or a preparing statement, a search closes the dataset, writes
 * data_list, runs the statement and only then opens the query.
 */
#include "analyses/queryanalysis.h"

#include "core/dmyrk.h"
#include "core/globals.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/periodrow.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/datebox.h"
#include "platform/ui/services.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

namespace yrk::analyses {

// Null as long as the data module dmYRK does not exist; writeListDate dereferences its connection,
// so it must not be handed that null.
db::Connection* pgConn()
{
    return core::dmYRK ? core::dmYRK->pgConn : nullptr;
}
db::Connection* pgConnGrid()
{
    return core::dmYRK ? core::dmYRK->pgConnGrid : nullptr;
}

std::vector<grid::ColumnSpec> columns(std::initializer_list<std::pair<const char*, const char*>> list)
{
    std::vector<grid::ColumnSpec> v;
    for (const auto& [field, caption] : list)
        v.push_back(grid::column(field, caption));
    return v;
}

std::vector<grid::ColumnSpec> fieldColumns(std::initializer_list<const char*> fields)
{
    std::vector<grid::ColumnSpec> v;
    for (const char* f : fields)
        v.push_back(grid::column(f, f));
    return v;
}

void writeListDate(db::Connection* conn, const QString& column, const QVariant& value)
{
    // The column comes from a window's description, never from the user.
    db::Params p;
    p.set(column, value, value.typeId() == QMetaType::QDate ? db::ParamType::Date : db::ParamType::Auto);
    db::writePeriodRow(*conn, p);
}

// The base takes its copy of spec.frame before spec is moved into m_query, because bases are
// initialised first. The body must therefore read m_query, never spec.
QueryAnalysis::QueryAnalysis(QueryAnalysisSpec spec, QWidget* parent)
    : AnalysisForm(spec.frame, parent), m_query(std::move(spec))
{
    result = db::newDataset(connection(), this, m_query.dataset.toLatin1().constData(), m_query.sql, true);
    if (!m_query.articleParam.isEmpty())
        result->setParam(m_query.articleParam, QVariant(), m_query.articleParamType);
    setResult(result);

    if (!m_query.heading.isEmpty()) {
        auto* l = new QLabel(m_query.heading, this);
        l->setObjectName(QStringLiteral("lblTitlu"));
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        // Index 0 lifts the heading above the top row, which the frame's constructor has already
        // added.
        body()->insertWidget(0, l);
    }
    if (m_query.date.start != ListDate::None) {
        auto* g = new QGroupBox(m_query.date.group, this);
        auto* gl = new QHBoxLayout(g);
        dateEdit = ui::dateBox(g, m_query.date.objectName);
        // 01.01.1900 stands for "no date yet"
        dateEdit->setMinimumDate(QDate(1899, 12, 30));
        // formShow compares with exactly this date to tell an unfilled box, so both places must
        // keep the same value.
        dateEdit->setDate(QDate(1900, 1, 1));
        gl->addWidget(new QLabel(m_query.date.caption, g));
        gl->addWidget(dateEdit);
        topRow()->insertWidget(0, g);
    }
}

db::Connection* QueryAnalysis::connection() const
{
    return m_query.onGridConnection ? pgConnGrid() : pgConn();
}

void QueryAnalysis::setArticol(const QString& articol)
{
    result->close();
    result->setParam(m_query.articleParam, articol, m_query.articleParamType);
    result->open();
}

void QueryAnalysis::runSearch()
{
    if (!dateEdit && m_query.before.isEmpty()) {
        analysisframe::openOrRefresh(result);
        return;
    }
    result->close();
    if (dateEdit)
        writeListDate(connection(), m_query.date.column, dateEdit->date());
    // Runs after the date is written, so a statement that reads data_list meets the new value.
    if (!m_query.before.isEmpty())
        connection()->exec(m_query.before);
    result->open();
}

// With DaysBackOnce and gNrZilePrezentareDoc at 30, a first showing on 31 May puts 1 May into the
// box; later showings no longer find 01.01.1900 and leave it alone.
void QueryAnalysis::formShow()
{
    AnalysisForm::formShow();
    if (dateEdit) {
        const QDate today = ui::clock().today();
        if (m_query.date.start == ListDate::TodayOnShow)
            dateEdit->setDate(today);
        else if (dateEdit->date() == QDate(1900, 1, 1))
            dateEdit->setDate(today.addDays(-core::gNrZilePrezentareDoc));
    }
    if (m_query.readOnShow)
        analysisframe::openOrRefresh(result);
}

void registerQueryAnalysis(const QueryAnalysisSpec& spec)
{
    // The factory holds its own copy of the description, so the caller's may be a temporary.
    ui::FormRegistry::instance().registerForm(spec.frame.className, [spec] { return new QueryAnalysis(spec); });
}

} // namespace yrk::analyses
