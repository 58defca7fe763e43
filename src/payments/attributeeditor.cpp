/*
 * Builds a master-detail editing window from a description: a header dataset with its boxes, and
 * below it grids whose datasets follow the header or an earlier grid. The constructor creates
 * datasets and controls but runs no query; formShow opens the header and then the grids. An opener
 * therefore calls setKey, and openOn if a certain row is wanted, before showing the window.
 * Pickers in both places end in docbase::runLookup, which works on the dataset behind the box or
 * column.
 */
#include "attributeeditor.h"

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/services.h"

#include <algorithm>
#include <utility>

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace yrk::payments {

namespace {

// Asks the registry by name, so a picker whose chooser form is not registered appears disabled.
bool chooserPresent(const docbase::LookupTable& table, const QString& field)
{
    return ui::FormRegistry::instance().isRegistered(docbase::lookupChooser(table, field));
}

} // namespace

// The field names are the same on both sides, hence one name used three times in a link. Without
// scv the result is three links (data_doc, tip_doc, nr_doc); with it, four.
std::vector<db::MasterLink> documentKeyLinks(bool withScv)
{
    std::vector<db::MasterLink> links;
    for (const char* f : {"data_doc", "tip_doc", "nr_doc", "scv"}) {
        if (!withScv && QLatin1String(f) == QLatin1String("scv"))
            continue;
        const QString name = QString::fromLatin1(f);
        links.push_back({name, name, name});
    }
    return links;
}

// The first name of a pair is the chooser's column and the second the field that receives it:
// {"conta", "conta_coresp"} fills conta_coresp from conta.
docbase::Lookup picker(const char* chooser, std::initializer_list<std::pair<const char*, const char*>> fromTo)
{
    docbase::Lookup l;
    l.chooser = QString::fromLatin1(chooser);
    for (const auto& [from, to] : fromTo)
        l.copy.push_back({QString::fromLatin1(from), QString::fromLatin1(to)});
    return l;
}

std::vector<grid::ColumnSpec> columns(std::initializer_list<const char*> fields)
{
    std::vector<grid::ColumnSpec> c;
    for (const char* f : fields)
        c.push_back(grid::column(f, f));
    return c;
}

AttributeEditorForm::AttributeEditorForm(AttributeEditorDescription description, QWidget* parent)
    : ui::Form(parent), m_d(std::move(description))
{
    setWindowTitle(m_d.caption);
    db::Connection* conn =
        m_d.connection == AttributeConnection::ConYRK ? core::dmYRK->conYRK : core::dmYRK->pgConnGrid;
    m_header = new db::Dataset(conn, this);
    m_header->setObjectName(m_d.headerName);
    m_header->setSql(m_d.headerSql);
    m_header->setUpdateTable(m_d.headerTable, m_d.headerKey);

    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(buildHeader());
    for (size_t i = 0; i < m_d.grids.size(); ++i) {
        const AttributeGrid& g = m_d.grids[i];
        auto* ds = new db::Dataset(conn, this);
        ds->setObjectName(g.datasetName);
        ds->setSql(g.sql);
        ds->setUpdateTable(g.updateTable, g.keyFields);
        // m_details holds just the grids built so far, so a master must come earlier in the
        // description: grid 2 may follow grid 0, grid 1 or, with -1, the header. A later index
        // makes at() throw.
        ds->setMaster(g.master < 0 ? m_header : m_details.at(size_t(g.master)), g.links);
        if (g.beforePost)
            ds->beforePost = g.beforePost;
        m_details.push_back(ds);

        auto* dg = new grid::DataGrid(split);
        dg->setObjectName(QStringLiteral("grid_") + g.datasetName);
        dg->setDataset(ds);
        grid::GridDescription d;
        d.columns = g.columns;
        const int index = int(i);
        for (grid::ColumnSpec& c : d.columns) {
            if (docbase::lookupChooser(g.lookups, c.field).isEmpty())
                continue;
            c.kind = grid::ColumnSpec::Ellipsis;
            const QString field = c.field;
            c.onEllipsis = [this, index, field] { core::runReported([&] { alegeInGrid(index, field); }); };
            // The captured reference points into m_d, so m_d.grids must not be resized or replaced
            // while the form lives.
            c.ellipsisEnabled = [&lookups = m_d.grids[i].lookups, field] { return chooserPresent(lookups, field); };
        }
        d.options.navigator = true;
        dg->setup(d);
        m_grids.push_back(dg);
        split->addWidget(dg);
    }
    auto* l = new QVBoxLayout(this);
    l->addWidget(split);
    resize(1100, 700);
}

QWidget* AttributeEditorForm::buildHeader()
{
    auto* panel = new QGroupBox(this);
    auto* outer = new QVBoxLayout(panel);
    m_nav = new ui::RecordNavigator(m_header, panel);
    m_nav->setObjectName(QStringLiteral("navAntet"));
    if (!m_d.navigatorButtons.empty()) {
        // the navigator takes an initializer list: show every button, then hide the others
        for (int b = 0; b < ui::RecordNavigator::kButtons; ++b) {
            const auto button = ui::RecordNavigator::Button(b);
            const bool shown = std::find(m_d.navigatorButtons.begin(), m_d.navigatorButtons.end(), button)
                               != m_d.navigatorButtons.end();
            if (QToolButton* tb = m_nav->button(button))
                tb->setVisible(shown);
        }
    }
    for (const auto& [button, hint] : m_d.hints)
        m_nav->setHint(button, hint);
    outer->addWidget(m_nav);

    auto* grid = new QGridLayout;
    outer->addLayout(grid);
    // Three boxes fit on a row, each taking four layout columns: the caption first, the editor
    // over the next three. The fifth box lands on row 1, col 1, with its caption in column 4 and
    // its editor in columns 5 to 7.
    int row = 0;
    int col = 0;
    for (const AttributeBox& b : m_d.boxes) {
        QWidget* first = nullptr;
        if (b.checkBox) {
            first = new ui::DbCheckBox(m_header, b.field, b.caption, panel);
            grid->addWidget(first, row, col * 4, 1, 2);
        } else {
            if (!b.caption.isEmpty())
                grid->addWidget(new QLabel(b.caption, panel), row, col * 4);
            auto* e = new ui::DbEdit(m_header, b.field, panel);
            if (b.readOnly)
                e->setFieldReadOnly(true);
            first = e;
            auto* boxes = new QHBoxLayout;
            boxes->addWidget(e);
            if (!b.pairField.isEmpty()) {
                auto* pair = new ui::DbEdit(m_header, b.pairField, panel);
                pair->setObjectName(QStringLiteral("ed_") + b.pairField);
                boxes->addWidget(pair);
                m_boxes.insert(b.pairField, pair);
            }
            if (!docbase::lookupChooser(m_d.headerLookups, b.field).isEmpty()) {
                auto* pick = new QToolButton(panel);
                pick->setText(QStringLiteral("..."));
                pick->setObjectName(QStringLiteral("btn_") + b.field);
                // Decided once, while the window is built, so the chooser must be registered
                // before that. The grid columns get a function to ask instead.
                pick->setEnabled(chooserPresent(m_d.headerLookups, b.field));
                const QString field = b.field;
                connect(pick, &QToolButton::clicked, this, [this, field] { core::runReported([&] { alege(field); }); });
                boxes->addWidget(pick);
                m_pickers.insert(b.field, pick);
            }
            grid->addLayout(boxes, row, col * 4 + 1, 1, 3);
        }
        first->setObjectName(QStringLiteral("ed_") + b.field);
        m_boxes.insert(b.field, first);
        if (++col == 3) {
            col = 0;
            ++row;
        }
    }
    return panel;
}

// A parameter missing from the key is set to an invalid QVariant. While the header is still closed
// the values are just stored, and formShow opens with them.
void AttributeEditorForm::setKey(const QVariantMap& key)
{
    for (const QString& p : m_d.keyParams)
        m_header->setParam(p, key.value(p));
    if (m_header->isOpen())
        m_header->requery();
}

void AttributeEditorForm::openOn(const QString& field, const QVariant& value, std::vector<int> grids)
{
    m_startRow = StartRow{field, value, std::move(grids)};
}

void AttributeEditorForm::formShow()
{
    // Taken out before the queries run, so a failure in them does not leave the row waiting for a
    // later showing.
    const std::optional<StartRow> start = std::exchange(m_startRow, std::nullopt);
    core::runReported([this, &start] {
        // the header first: the rows that follow it read its key
        if (m_header->isOpen())
            m_header->requery();
        else
            m_header->open();
        // Description order is enough here, because a grid's master has a lower index and is
        // already open when its follower is read.
        for (db::Dataset* ds : m_details) {
            if (ds->isOpen())
                ds->requery();
            else
                ds->open();
        }
        if (start) {
            // With grids {0, 2}, grid 2 is searched only if grid 0 has no match. If none matches,
            // the current rows stay as they were read.
            for (int g : start->grids)
                if (m_details.at(size_t(g))->locate(start->field, start->value))
                    break;
        }
    });
}

bool AttributeEditorForm::formCloseQuery()
{
    // Tests the header alone; the state of the detail datasets does not hold the window open.
    if (m_d.guardHeaderEdit && m_header->state() == db::Dataset::Edit) {
        ui::dialogs().information(QStringLiteral("Apasati Commit sau RollBack.."));
        return false;
    }
    return true;
}

void AttributeEditorForm::alege(const QString& field)
{
    if (!m_header->isOpen())
        return;
    docbase::runLookup(m_d.headerLookups, field, *m_header);
}

void AttributeEditorForm::alegeInGrid(int grid, const QString& column)
{
    db::Dataset* ds = m_details.at(size_t(grid));
    if (!ds->isOpen())
        return;
    // An empty dataset has no row to take the copies, unless a new one is just being edited.
    if (ds->isEmpty() && !ds->isEditing())
        return;
    docbase::runLookup(m_d.grids.at(size_t(grid)).lookups, column, *ds);
}

} // namespace yrk::payments
