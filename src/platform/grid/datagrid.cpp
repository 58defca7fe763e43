/*
 * Shows the records of a dataset in a tree view through a GridModel, and keeps the view's current
 * cell and the dataset's current row on the same record. A move in the view goes through
 * onViewCurrentChanged into the dataset; a move in the dataset comes back through
 * syncViewToDataset, with m_syncing stopping one side from answering the other's echo. Changes of
 * filter, sort and grouping settle the pending edit before they reach the model, and the two model
 * reset handlers carry expanded groups, selection and column across the rebuild. Columns, totals
 * and options are also held by the widget, so a grid may be described before or after it gets its
 * dataset.
 */
#include "platform/grid/datagrid.h"

#include "platform/db/error.h"
#include "platform/db/errortext.h"
#include "platform/db/typedtext.h"
#include "platform/grid/gridview_p.h"
#include "platform/grid/navigator.h"
#include "platform/ui/services.h"

#include <QActionGroup>
#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace yrk::grid {

namespace {

// One reporter serves the grids of the whole program. It lives inside the function so that it is
// constructed on first use, and it is handed out by reference because setErrorReporter assigns
// into it.
DataGrid::ErrorReporter& reporterSlot()
{
    static DataGrid::ErrorReporter reporter;
    return reporter;
}

// A group's keys as one text, the value's type included (1 and "1" differ).
QString groupPathKey(const QVariantList& path)
{
    // Each step is written as type id, colon, value and a closing separator, so the path (1, "A")
    // becomes "2:1" and "10:A", each followed by 0x1F. Since every step closes itself, the key of
    // a path equals the keys of its steps joined together, which onModelReset relies on. A null
    // gets a sign of its own and so differs from an empty text.
    QString key;
    for (const QVariant& v : path) {
        key += QString::number(v.typeId());
        key += u':';
        key += v.isNull() ? QStringLiteral("\u2400") : v.toString();
        key += QChar(0x1F);
    }
    return key;
}

// A column without a dataset field counts as text. A false answer therefore also promises that `f`
// is not null, and onFilterRowEdited dereferences it on that ground.
bool isTextField(const db::Field* f)
{
    return !f || f->type() == db::FieldType::String || f->type() == db::FieldType::Memo
           || f->type() == db::FieldType::Unknown;
}

} // namespace

// ---------------------------------------------------------------- errors

void DataGrid::setErrorReporter(ErrorReporter reporter)
{
    // An empty reporter brings back the dialogs of report.
    reporterSlot() = std::move(reporter);
}

// Shows an error that ended an action. The installed reporter takes it whole; otherwise the
// exception is thrown again just to sort it by type, the specific types before std::exception
// because the first matching handler wins. An Abort ends in silence: whoever throws it has already
// told the user, or has nothing to tell.
void DataGrid::report(std::exception_ptr error)
{
    if (const auto& r = reporterSlot()) {
        r(error);
        return;
    }
    try {
        std::rethrow_exception(error);
    } catch (const db::Abort&) {
    } catch (const db::UserError& e) {
        ui::dialogs().error(e.message());
    } catch (const db::DbError& e) {
        ui::dialogs().error(db::userMessage(e));
    } catch (const std::exception& e) {
        ui::dialogs().error(QString::fromUtf8(e.what()));
    } catch (...) {
        ui::dialogs().error(QStringLiteral("Eroare necunoscuta"));
    }
}

// ---------------------------------------------------------------- construction

DataGrid::DataGrid(QWidget* parent) : QWidget(parent), m_style(standardYrk())
{
    // The parts are stacked from top to bottom as they are added: group box, view, footer, filter
    // panel. The view alone has a stretch factor and takes the spare height. A navigator, when the
    // options ask for one, is appended below them by updateParts.
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_groupBox = new GroupByBox(this);
    m_groupBox->hide();
    m_layout->addWidget(m_groupBox);
    m_view = new GridTreeView(this);
    m_view->setObjectName(QStringLiteral("gridView"));
    m_layout->addWidget(m_view, 1);
    m_delegate = new GridDelegate(this);
    m_view->setItemDelegate(m_delegate);
    m_footer = new FooterBar(this);
    m_footer->hide();
    m_layout->addWidget(m_footer);
    m_filterPanel = new FilterPanel(this);
    m_filterPanel->hide();
    m_layout->addWidget(m_filterPanel);
    // Focus given to the grid lands in the view, so the view is also where a loss of focus has to
    // be watched (see eventFilter).
    setFocusProxy(m_view);
    m_view->installEventFilter(this);

    QHeaderView* h = m_view->header();
    h->setSectionsClickable(true);
    h->setSortIndicatorShown(true);
    h->setSortIndicator(-1, Qt::AscendingOrder);
    connect(h, &QHeaderView::customContextMenuRequested, this, &DataGrid::showHeaderMenu);
    connect(h, &QHeaderView::sectionClicked, this, [this](int col) {
        if (!m_model || !m_options.sorting)
            return;
        // A click sorts ascending, unless this column is already the sole key and ascending, in
        // which case it turns descending: three clicks on one column give ascending, descending,
        // ascending. A click with Ctrl held removes the sort. The keys are replaced as a whole, so
        // a click leaves one sort column.
        const auto& keys = m_model->sortKeys();
        Qt::SortOrder order = Qt::AscendingOrder;
        if (keys.size() == 1 && keys[0].column == col && keys[0].order == Qt::AscendingOrder)
            order = Qt::DescendingOrder;
        guarded([&] {
            if (QApplication::keyboardModifiers() & Qt::ControlModifier)
                clearSort();
            else
                setSortKeys({{col, order}});
        });
    });
    // The new width is kept in the column's spec, where bestFit and the layouts find it. A size of
    // 0 is passed over: it is what the header reports for a column being hidden, and storing it
    // would lose the width the column should come back with.
    connect(h, &QHeaderView::sectionResized, this, [this](int col, int, int size) {
        if (m_model && size > 0 && col < m_model->columnCount())
            m_model->columnSpec(col).width = size;
        m_footer->update();
    });
    connect(h, &QHeaderView::sectionMoved, m_footer, qOverload<>(&QWidget::update));
    connect(h, &QHeaderView::geometriesChanged, m_footer, qOverload<>(&QWidget::update));
    connect(m_view, &QTreeView::expanded, this, [this] { updateFooterRowsVisibility(); });
    connect(m_view, &QTreeView::collapsed, this, [this] { updateFooterRowsVisibility(); });
    setGridStyle(m_style);
    updateParts();
}

DataGrid::~DataGrid()
{
    // The view goes first: it must not ask a half-destroyed model for data.
    if (m_view)
        m_view->setModel(nullptr);
}

QTreeView* DataGrid::view() const
{
    return m_view;
}

// Exchanges the dataset and, with it, the model. The view lets go of the old model before that is
// deleted, and the old dataset's signals are cut before the pointer changes. A null dataset leaves
// the grid without a model, a state the other methods test for. Options, totals and declared
// columns belong to the grid and are given to the next model by attachModel.
void DataGrid::setDataset(db::Dataset* ds)
{
    if (m_model) {
        m_view->setModel(nullptr);
        delete m_model;
        m_model = nullptr;
    }
    if (m_ds)
        disconnect(m_ds, nullptr, this, nullptr);
    m_ds = ds;
    m_selectionOrder.clear();
    m_fitted = false;
    if (!ds)
        return;
    // Connected before the model so that the grid knows a reset comes from
    // the dataset when the model's reset arrives.
    connect(ds, &db::Dataset::reset, this, &DataGrid::onDatasetReset);
    m_lastState = ds->state();
    m_model = new GridModel(ds, this);
    connect(ds, &db::Dataset::opened, this, &DataGrid::onDatasetOpened);
    connect(ds, &db::Dataset::currentChanged, this, &DataGrid::onDatasetCurrentChanged);
    connect(ds, &db::Dataset::stateChanged, this, &DataGrid::onDatasetStateChanged);
    attachModel();
}

// Gives a new model everything the grid already knows (filter case, columns, totals, footer mode)
// before the view sees it, then connects the signals and places the cursor. The model's filter
// starts new here; sort and grouping are not carried over from the model before.
void DataGrid::attachModel()
{
    m_model->filter().setCaseInsensitive(m_options.filterCaseInsensitive);
    if (m_autoColumns) {
        autoColumns();
    } else {
        // a grid described before it is given its dataset
        m_model->setColumns(m_declared);
        nameFieldsByCaptions();
    }
    m_model->setSummaries(m_summaries);
    m_model->setGroupFooterMode(m_options.groupFooters);
    m_view->setModel(m_model);
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, &DataGrid::onModelAboutToReset);
    connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::onModelReset);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] { emit currentRecordChanged(); });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] { emit currentRecordChanged(); });
    connect(m_model, &GridModel::summariesChanged, this, [this] {
        m_footer->update();
        m_view->viewport()->update();
    });
    // The view creates its selection model inside setModel, so these two connections have to
    // follow that call and be made again for every new model.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this, &DataGrid::onViewCurrentChanged);
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, &DataGrid::onSelectionChanged);
    applyColumnsToView();
    // Widths can be measured only on records. When there are none yet, m_fitted stays false and
    // onDatasetOpened measures at the first opening that brings some.
    if (m_ds->isOpen() && m_ds->recordCount() > 0) {
        bestFit(true);
        m_fitted = true;
    }
    updateParts();
    syncViewToDataset();
    emit currentRecordChanged();
}

// Builds one column per field of the open dataset, for a grid whose screen declared none. A closed
// dataset yields an empty list, which takes the columns away.
void DataGrid::autoColumns()
{
    std::vector<ColumnSpec> cols;
    if (m_ds && m_ds->isOpen()) {
        for (int i = 0; i < m_ds->fieldCount(); ++i) {
            const db::Field& f = m_ds->fieldAt(i);
            ColumnSpec c;
            c.field = f.name();
            c.visible = f.visible;
            cols.push_back(c);
        }
    }
    // The columns are replaced only when the field names or their order differ. Opening the same
    // query again thus keeps the specs in the model, and with them the widths and visibility the
    // user has chosen.
    bool same = cols.size() == m_model->columns().size();
    for (size_t i = 0; same && i < cols.size(); ++i)
        same = cols[i].field == m_model->columns()[i].field;
    if (!same)
        m_model->setColumns(cols);
}

void DataGrid::nameFieldsByCaptions()
{
    // A value refused in a cell is named by its column's caption, as the
    // clerk reads it in the grid's header; a box showing the same field
    // keeps its own name for it.
    if (!m_ds)
        return;
    // The caption is looked up when it is asked for, by field and not by index, so a column that
    // has been renamed or has moved in the list still answers correctly. The guarded pointer
    // covers a dataset that outlives the grid: the answer is then an empty text.
    for (const ColumnSpec& c : m_declared)
        if (!c.caption.isEmpty())
            m_ds->addFieldCaption(c.field, [grid = QPointer<DataGrid>(this), field = c.field] {
                const int i = grid ? grid->columnOfField(field) : -1;
                return i >= 0 ? grid->column(i).caption : QString();
            });
}

void DataGrid::setup(const GridDescription& d)
{
    // Options go first because setColumns may measure widths at once, and bestFit reads the number
    // of rows to measure from them.
    setOptions(d.options);
    setColumns(d.columns);
    // A grid given its dataset before its description totals from then on too.
    setSummaries(d.summaries);
}

// An empty list switches to columns made from the dataset's fields. Without a model the list is
// just remembered for attachModel. New columns count as not yet measured, so their widths are
// fitted now or at the next opening with records.
void DataGrid::setColumns(const std::vector<ColumnSpec>& columns)
{
    m_declared = columns;
    m_autoColumns = columns.empty();
    m_fitted = false;
    if (!m_model)
        return;
    if (m_autoColumns)
        autoColumns();
    else
        m_model->setColumns(columns);
    nameFieldsByCaptions();
    applyColumnsToView();
    if (m_ds && m_ds->isOpen() && m_ds->recordCount() > 0) {
        bestFit(true);
        m_fitted = true;
    }
    syncViewToDataset();
}

// Tells whether a cell that refuses typing still offers its "..." button: it must belong to a
// record (a group or footer row has no dataset row) and the dataset must be open and writable.
// Whether the button may be pressed at this moment is a separate question, put to ellipsisEnabled
// by openPicker.
bool DataGrid::opensPickerOnly(const QModelIndex& cell) const
{
    if (!cell.isValid() || !m_model || cell.column() >= columnCount() || (cell.flags() & Qt::ItemIsEditable)
        || m_model->datasetRow(cell) < 0)
        return false;
    const ColumnSpec& c = column(cell.column());
    return c.kind == ColumnSpec::Ellipsis && c.onEllipsis && m_ds && m_ds->isOpen() && !m_ds->isReadOnly();
}

bool DataGrid::openPicker(int col)
{
    if (col < 0 || col >= columnCount())
        return false;
    const ColumnSpec& c = column(col);
    if (c.kind != ColumnSpec::Ellipsis || !c.onEllipsis || (c.ellipsisEnabled && !c.ellipsisEnabled()))
        return false;
    // The handler runs from the event loop, after the key or click that asked for it has been
    // dealt with; a true return therefore means scheduled, not done. By then the grid or the
    // column may be gone, so both are checked again. The handler is copied because it may replace
    // the columns, which would destroy the function while it runs.
    QTimer::singleShot(0, this, [grid = QPointer<DataGrid>(this), col] {
        if (!grid || col >= grid->columnCount())
            return;
        const std::function<void()> handler = grid->column(col).onEllipsis;
        if (handler)
            grid->guarded(handler);
    });
    return true;
}

void DataGrid::setOptions(const GridOptions& options)
{
    m_options = options;
    if (m_model) {
        m_model->filter().setCaseInsensitive(options.filterCaseInsensitive);
        m_model->setGroupFooterMode(options.groupFooters);
    }
    updateParts();
}

// Brings the visible parts into line with m_options and may be called at any time. The navigator
// is created the first time it is wanted and from then on just shown or hidden.
void DataGrid::updateParts()
{
    const GridOptions& o = m_options;
    m_view->setSelectionMode(o.multiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    QAbstractItemView::EditTriggers triggers = QAbstractItemView::NoEditTriggers;
    if (o.editable) {
        triggers =
            QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked;
        // With incremental search on, typed characters belong to the search, so a plain key press
        // must not open an editor.
        if (!o.incrementalSearch)
            triggers |= QAbstractItemView::AnyKeyPressed;
    }
    m_view->setEditTriggers(triggers);
    m_view->setFilterRowVisible(o.filterRow);
    m_groupBox->setVisible(o.groupByBox);
    m_groupBox->rebuild();
    // Declared footer totals bring up the footer even when the option is off. setSummaries applies
    // the same rule.
    m_footer->setVisible(o.footer || (m_model && m_model->hasFooterSummaries()));
    m_filterPanel->rebuild();
    if (o.navigator && !m_navigator) {
        m_navigator = new Navigator(this, this);
        m_layout->addWidget(m_navigator);
    }
    if (m_navigator)
        m_navigator->setVisible(o.navigator);
    m_view->header()->setSectionsClickable(o.sorting);
}

void DataGrid::setGridStyle(const GridStyleSheet& style)
{
    m_style = style;
    m_view->setFont(style.font);
    QPalette pal = m_view->palette();
    pal.setColor(QPalette::Base, style.background);
    pal.setColor(QPalette::Window, style.background);
    // The selected row has two pairs of colours: Qt takes the Active group while the window is the
    // active one and the Inactive group otherwise.
    pal.setColor(QPalette::Active, QPalette::Highlight, style.selection);
    pal.setColor(QPalette::Active, QPalette::HighlightedText, style.selectionText);
    pal.setColor(QPalette::Inactive, QPalette::Highlight, style.inactive);
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, style.inactiveText);
    m_view->setPalette(pal);
    m_view->header()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: %1; color: %2; font-weight: %3; padding: 2px 4px; "
                       "border: 0px; border-right: 1px solid #B4B394; border-bottom: 1px solid #B4B394; }")
            .arg(style.header.name(), style.headerText.name(),
                 style.headerBold ? QStringLiteral("bold") : QStringLiteral("normal")));
    m_footer->setFont(style.font);
    m_groupBox->rebuild();
    m_filterPanel->rebuild();
    m_view->viewport()->update();
}

void DataGrid::setCellStyler(CellStyler styler)
{
    m_styler = std::move(styler);
    m_view->viewport()->update();
}

// ---------------------------------------------------------------- columns

int DataGrid::columnCount() const
{
    return m_model ? m_model->columnCount() : int(m_declared.size());
}

// With a model the reference is to the model's own spec, and m_declared is left untouched; without
// one it is to the declared spec. The index is not checked, so the -1 of columnOfField must be
// caught by the caller.
ColumnSpec& DataGrid::column(int c)
{
    return m_model ? m_model->columnSpec(c) : m_declared[size_t(c)];
}

const ColumnSpec& DataGrid::column(int c) const
{
    return m_model ? m_model->columns()[size_t(c)] : m_declared[size_t(c)];
}

int DataGrid::columnOfField(const QString& field) const
{
    if (m_model)
        return m_model->columnOfField(field);
    for (size_t c = 0; c < m_declared.size(); ++c)
        if (m_declared[c].field.compare(field, Qt::CaseInsensitive) == 0)
            return int(c);
    return -1;
}

// Returns false when no column shows the field. The spec is changed along with the view, so the
// choice holds even before a dataset is set.
bool DataGrid::setColumnVisibleByField(const QString& field, bool visible)
{
    const int c = columnOfField(field);
    if (c < 0)
        return false;
    column(c).visible = visible;
    if (m_model) {
        m_view->setColumnHidden(c, !visible);
        // A column that comes back with no width would remain invisible, so it gets the width in
        // its spec, or 80 pixels when none is stored.
        if (visible && m_view->header()->sectionSize(c) == 0)
            m_view->header()->resizeSection(c, column(c).width > 0 ? column(c).width : 80);
    }
    m_footer->update();
    return true;
}

bool DataGrid::isColumnVisible(int c) const
{
    return m_model ? !m_view->isColumnHidden(c) : m_declared[size_t(c)].visible;
}

// Column numbers elsewhere are the model's; the order the user sees is the header's. If the third
// of three columns has been dragged to the front, the result is 2, 0, 1, and a hidden column is
// left out. Tab order, the search and the first cell of a new record all follow this list.
QList<int> DataGrid::visibleColumnsInViewOrder() const
{
    QList<int> out;
    if (!m_model)
        return out;
    const QHeaderView* h = m_view->header();
    for (int v = 0; v < h->count(); ++v) {
        const int c = h->logicalIndex(v);
        if (!h->isSectionHidden(c))
            out << c;
    }
    return out;
}

// The header gives 0 for a hidden section, so the width in the spec answers for it: a column 120
// wide that is then hidden still reports 120, and a saved layout keeps that number.
int DataGrid::columnWidth(int c) const
{
    if (!m_model)
        return 0;
    const int w = m_view->header()->sectionSize(c);
    return w > 0 ? w : column(c).width;
}

void DataGrid::setColumnWidth(int c, int width)
{
    column(c).width = width;
    if (m_model && width > 0)
        m_view->header()->resizeSection(c, width);
}

// Changes just the header's order. `c` stays the column's number in the model, so sort keys,
// groups and filter row entries that hold column numbers are unaffected.
void DataGrid::moveColumn(int c, int visualIndex)
{
    QHeaderView* h = m_view->header();
    h->moveSection(h->visualIndex(c), visualIndex);
}

void DataGrid::applyColumnsToView()
{
    if (!m_model)
        return;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const ColumnSpec& s = m_model->columns()[size_t(c)];
        m_view->setColumnHidden(c, !s.visible);
        if (s.width > 0)
            m_view->header()->resizeSection(c, s.width);
    }
}

// Sizes columns to their header and their first records. A header text of 60 pixels asks for 84
// and a widest value of 90 asks for 104, so the column gets 104; a value of 500 would ask for 514
// and is cut to 400. Check columns count their header alone. The result is stored as the column's
// width, so a later call with onlyUnsized leaves it as it is.
void DataGrid::bestFit(bool onlyUnsized)
{
    if (!m_model)
        return;
    QFont headerFont = m_style.font;
    headerFont.setBold(m_style.headerBold);
    const QFontMetrics hfm(headerFont);
    const QFontMetrics fm(m_style.font);
    const int rows = std::min(recordCount(), std::max(m_options.bestFitRows, 0));
    for (int c = 0; c < m_model->columnCount(); ++c) {
        ColumnSpec& s = m_model->columnSpec(c);
        if (onlyUnsized && s.width > 0)
            continue;
        // Measured on the first records only: a grid of any size opens at once.
        int w = hfm.horizontalAdvance(m_model->caption(c)) + 24;
        if (!m_model->isCheckColumn(c))
            for (int p = 0; p < rows; ++p)
                w = std::max(w, fm.horizontalAdvance(m_model->displayText(m_model->datasetRowAt(p), c)) + 14);
        w = std::min(w, 400);
        m_view->header()->resizeSection(c, w);
        s.width = w;
    }
}

// ---------------------------------------------------------------- dataset and model events

void DataGrid::onDatasetReset()
{
    // onModelAboutToReset reads this mark and onModelReset clears it. It separates rows read
    // again, whose numbers may now mean other records, from a mere rebuild of the grid over the
    // same rows.
    m_resetFromDataset = true;
}

void DataGrid::onDatasetOpened()
{
    if (!m_model)
        return;
    if (m_autoColumns) {
        autoColumns();
        applyColumnsToView();
    }
    if (!m_fitted && m_ds->recordCount() > 0) {
        bestFit(true);
        m_fitted = true;
    }
    syncViewToDataset();
}

void DataGrid::onModelAboutToReset()
{
    // The rows read again keep the column the user stood in.
    m_columnBeforeReset = m_view->currentIndex().column();
    m_savedExpanded.clear();
    if (m_model->isGrouped()) {
        // Expanded groups, outermost first, by their keys.
        std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
            const int n = m_model->rowCount(parent);
            for (int r = 0; r < n; ++r) {
                const QModelIndex i = m_model->index(r, 0, parent);
                // The walk enters expanded groups only, so a group left open inside a closed one
                // is not remembered. onModelReset expects this: it goes down just below the groups
                // it has opened.
                if (m_model->kind(i) != GridModel::NodeKind::Group || !m_view->isExpanded(i))
                    continue;
                m_savedExpanded << m_model->groupPath(i);
                walk(i);
            }
        };
        walk({});
    }
    // After a reset from the dataset the same row number can hold another record, so the selection
    // is forgotten instead of being moved to strangers.
    if (m_resetFromDataset) {
        m_selectionOrder.clear();
    } else {
        // Kept by dataset row across a grid rebuild (filter, sort, grouping).
        QList<int> rows;
        for (const QPersistentModelIndex& p : std::as_const(m_selectionOrder)) {
            const int r = m_model->datasetRow(p);
            if (r >= 0)
                rows << r;
        }
        m_selectionOrder.clear();
        m_savedSelectionRows = rows;
    }
}

void DataGrid::onModelReset()
{
    const bool fromDataset = m_resetFromDataset;
    m_resetFromDataset = false;
    m_view->setRootIsDecorated(m_model->isGrouped());
    if (!m_savedExpanded.isEmpty() && m_model->isGrouped()) {
        // One walk over the new groups, whatever their number.
        QSet<QString> wanted;
        // The saved paths go into a set of text keys, so each new group costs one lookup however
        // many groups were open.
        for (const QVariantList& path : std::as_const(m_savedExpanded))
            wanted.insert(groupPathKey(path));
        std::function<void(const QModelIndex&, const QString&)> walk = [&](const QModelIndex& parent,
                                                                           const QString& prefix) {
            const int n = m_model->rowCount(parent);
            for (int r = 0; r < n; ++r) {
                const QModelIndex i = m_model->index(r, 0, parent);
                if (m_model->kind(i) != GridModel::NodeKind::Group)
                    continue;
                // The parent's prefix plus the key of the group's last value gives the same text
                // as groupPathKey of the whole path. Equal values under different parents thus
                // stay apart: a group 2024 is opened under the outer group it was open in and not
                // under the others.
                const QString key = prefix + groupPathKey({m_model->groupPath(i).constLast()});
                if (!wanted.contains(key))
                    continue;
                m_view->expand(i);
                walk(i, key);
            }
        };
        walk({}, QString());
    }
    m_savedExpanded.clear();
    updateFooterRowsVisibility();
    // The current record is placed before the selection is restored, because setting it selects
    // its row with ClearAndSelect and would wipe a selection already put back. The remembered
    // column is consumed here, so that a later reset does not use it again.
    syncViewToDataset(std::exchange(m_columnBeforeReset, -1));
    if (!fromDataset && !m_savedSelectionRows.isEmpty()) {
        const QList<int> rows = m_savedSelectionRows;
        m_savedSelectionRows.clear();
        QItemSelection sel;
        QList<QPersistentModelIndex> order;
        for (int r : rows) {
            const QModelIndex i = m_model->indexOfDatasetRow(r);
            if (!i.isValid())
                continue;
            sel.select(i, i.siblingAtColumn(std::max(0, m_model->columnCount() - 1)));
            order << QPersistentModelIndex(i);
        }
        // The flag keeps onSelectionChanged from noting these rows in the order of the ranges; the
        // list built above, in the order the user selected them, is put in place afterwards.
        // Records the filter now hides had no index and have dropped out of both.
        m_restoringSelection = true;
        m_view->selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_restoringSelection = false;
        m_selectionOrder = order;
    }
    m_savedSelectionRows.clear();
    m_footer->update();
    emit currentRecordChanged();
}

// Shows a group's footer while the group is expanded, or regardless of that in the mode Always.
// Hidden rows are a state of the view and not of the model, so this runs again after every reset
// and each time a group opens or closes.
void DataGrid::updateFooterRowsVisibility()
{
    if (!m_model || !m_model->isGrouped())
        return;
    const bool always = m_model->groupFooterMode() == GroupFooterMode::Always;
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        const int n = m_model->rowCount(parent);
        const QModelIndex first = m_model->index(0, 0, parent);
        // The children of one parent are either groups with their footers or records. When the
        // first is a record there is nothing to hide, and the walk does not pass through thousands
        // of records.
        if (n == 0 || m_model->kind(first) == GridModel::NodeKind::Data)
            return;
        for (int r = 0; r < n; ++r) {
            const QModelIndex i = m_model->index(r, 0, parent);
            switch (m_model->kind(i)) {
            case GridModel::NodeKind::Group:
                walk(i);
                break;
            case GridModel::NodeKind::GroupFooter: {
                // The footer is the row right after its group, on the same level, so the group is
                // found at r - 1. The model has to keep that order.
                const QModelIndex group = m_model->index(r - 1, 0, parent);
                const bool hidden = !always && !m_view->isExpanded(group);
                if (m_view->isRowHidden(r, parent) != hidden)
                    m_view->setRowHidden(r, parent, hidden);
                break;
            }
            default:
                break;
            }
        }
    };
    walk({});
}

// Puts the view on the dataset's current record, in `column` if that is a valid number, else in
// the column the view stands in, else in the first visible one. When the record is not among the
// rows shown, either the dataset moves to the first shown record or the view is left with no
// current cell.
void DataGrid::syncViewToDataset(int column)
{
    if (!m_model)
        return;
    QItemSelectionModel* sm = m_view->selectionModel();
    if (!sm)
        return;
    const int row = m_ds && m_ds->isOpen() ? m_ds->currentRow() : -1;
    int col = column >= 0 && column < m_model->columnCount() ? column : m_view->currentIndex().column();
    if (col < 0 || m_view->isColumnHidden(col)) {
        const QList<int> vis = visibleColumnsInViewOrder();
        col = vis.isEmpty() ? 0 : vis.first();
    }
    QModelIndex target = row >= 0 ? m_model->indexOfDatasetRow(row, col) : QModelIndex();
    // A filter typed over a dataset that others follow leaves the record
    // until the typing pauses (followTypedFilter).
    const bool typedOverMaster = m_applyingFilter && m_typingFilter && m_ds && m_ds->hasOpenDetails();
    // Two cases leave the dataset on a record the grid does not show: a filter being typed over a
    // dataset with open details, and the option keepsDatasetRecord. With that option a sort or a
    // refresh leaves the record alone, while applying a filter still moves it, unless
    // filterMovesRecordLater is set as well. moveToFirstShown overrides all of this.
    const bool keepRecord =
        !m_movingToFirstShown
        && (typedOverMaster
            || (m_options.keepsDatasetRecord && (!m_applyingFilter || m_options.filterMovesRecordLater)));
    if (!target.isValid() && row >= 0 && m_model->recordCount() > 0 && !keepRecord) {
        // The dataset's record is filtered out of the grid: the first record
        // of the grid becomes the current one.
        const int first = m_model->datasetRowAt(0);
        // A record being edited is not left for the sake of the filter. The target then stays
        // invalid and the view shows no current cell until the edit ends.
        if (!m_ds->isEditing()) {
            // setRecNo signals the change back to this grid; the flag makes
            // onDatasetCurrentChanged pass over it, as the view is set just below. It is cleared
            // on the failure path too, or the grid would stop following its dataset.
            m_syncing = true;
            try {
                m_ds->setRecNo(first + 1);
            } catch (...) {
                m_syncing = false;
                report(std::current_exception());
                return;
            }
            m_syncing = false;
            target = m_model->indexOfDatasetRow(m_ds->currentRow(), col);
        }
    }
    m_syncing = true;
    if (target.isValid()) {
        if (m_view->currentIndex() != target)
            sm->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_view->scrollTo(target);
    } else {
        sm->clearCurrentIndex();
    }
    m_syncing = false;
}

// Only a step from Edit or Insert back to Browse goes on past the signal, which is how both a post
// and a cancel end.
void DataGrid::onDatasetStateChanged(int state)
{
    const int previous = m_lastState;
    m_lastState = state;
    emit currentRecordChanged();
    if (state != db::Dataset::Browse || (previous != db::Dataset::Edit && previous != db::Dataset::Insert))
        return;
    // A record just written may no longer pass the filter or belong where it
    // stands in the order: the grid places it again once the dataset has
    // finished with it (the dataset's own after-post work runs first).
    if (m_replacePending || !m_model)
        return;
    m_replacePending = true;
    const int row = m_ds->currentRow();
    // Several records written before the event loop runs share one pending call, and so one
    // rebuild. If another edit has begun by then nothing is done, because the end of that edit
    // comes through here again.
    QTimer::singleShot(0, this, [this, row] {
        m_replacePending = false;
        if (!m_model || !m_ds || !m_ds->isOpen() || m_ds->isEditing())
            return;
        // With a sort or grouping, any written record may have changed place, so the rows are
        // built again. With a filter alone it is enough to ask whether the record is still shown
        // but no longer accepted; in other cases the rebuild is spared.
        const bool ordered = !m_model->sortKeys().empty() || m_model->isGrouped();
        const bool dropped = m_model->filter().filters() && row >= 0 && row < m_ds->recordCount()
                             && m_model->positionOfDatasetRow(row) >= 0 && !m_model->acceptsRow(row);
        if (ordered || dropped)
            m_model->rebuild();
    });
}

// Answers moves made outside the grid. Nothing is synchronised when the view already stands on the
// row. The search text is dropped, except when the search itself made the move.
void DataGrid::onDatasetCurrentChanged(int row)
{
    if (m_syncing || !m_model)
        return;
    if (m_model->datasetRow(m_view->currentIndex()) != row || row < 0)
        syncViewToDataset();
    if (!m_searching)
        clearIncrementalSearch();
    emit currentRecordChanged();
}

void DataGrid::onViewCurrentChanged(const QModelIndex& current, const QModelIndex&)
{
    if (m_syncing || !m_model || !m_ds)
        return;
    if (!m_searching)
        clearIncrementalSearch();
    // A group or footer row has no dataset row and gives a negative number: the user may stand on
    // it while the dataset keeps its record.
    const int dsRow = m_model->datasetRow(current);
    // the clerk moved: nothing waits for the filter's typing to pause
    if (dsRow >= 0 && m_typedPause)
        m_typedPause->stop();
    if (dsRow >= 0 && m_ds->isOpen() && m_ds->currentRow() != dsRow) {
        // Settling below may insert, remove or rebuild rows. A persistent index follows its row
        // through inserts and removals and turns invalid on a reset, and in that second case the
        // key takes over.
        const QPersistentModelIndex target(current);
        const int column = current.column();
        // Leaving the record writes it, and the screen may read its rows
        // again once the write stood (and put the cursor back on the written
        // record): the record clicked is found again by its key, and the
        // column clicked stays the current one.
        QVariantList key;
        for (const QString& f : m_ds->keyFields())
            if (const db::Field* field = m_ds->findField(f))
                key << m_ds->valueAt(dsRow, field->index());
        // The key is used whole or not at all: when a key field is missing from the dataset, the
        // remaining values could match another record.
        if (key.size() != m_ds->keyFields().size())
            key.clear();
        m_syncing = true;
        try {
            m_model->settle();
            const int row = m_model->datasetRow(target);
            if (row >= 0)
                m_ds->setRecNo(row + 1);
            else if (!key.isEmpty() && !m_ds->isEditing())
                m_ds->locate(m_ds->keyFields(), key);
        } catch (...) {
            m_syncing = false;
            // The record that could not be settled stays the current one.
            const std::exception_ptr error = std::current_exception();
            // The view is still in the middle of changing its current cell, so setting it back
            // waits for the event loop. It is set back before the error is shown, so the message
            // appears over the record it concerns.
            QTimer::singleShot(0, this, [this, error] {
                syncViewToDataset();
                report(error);
            });
            return;
        }
        m_syncing = false;
        // The write may have left the dataset elsewhere than where the click went, for instance
        // after a reread or when the record was not found again. The view then follows the
        // dataset, in the column that was clicked.
        if (m_model->datasetRow(m_view->currentIndex()) != m_ds->currentRow())
            syncViewToDataset(column);
    }
    emit currentRecordChanged();
}

// Keeps m_selectionOrder in the order in which records were selected, which Qt's ranges do not
// give: clicking rows 5, 2 and 9 with Ctrl and then 2 again leaves 5, 9. A row leaves the list
// when it is no longer selected across its whole width; rows without a dataset record are not
// entered, and a record is entered once.
void DataGrid::onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    if (m_restoringSelection || !m_model)
        return;
    if (!deselected.isEmpty()) {
        QSet<int> gone;
        for (const QItemSelectionRange& r : deselected)
            for (int row = r.top(); row <= r.bottom(); ++row)
                if (!m_view->selectionModel()->isRowSelected(row, r.parent()))
                    gone.insert(m_model->datasetRow(m_model->index(row, 0, r.parent())));
        m_selectionOrder.erase(std::remove_if(m_selectionOrder.begin(), m_selectionOrder.end(),
                                              [&](const QPersistentModelIndex& p) {
                                                  return !p.isValid() || gone.contains(m_model->datasetRow(p));
                                              }),
                               m_selectionOrder.end());
    }
    QSet<int> have;
    for (const QPersistentModelIndex& p : std::as_const(m_selectionOrder))
        have.insert(m_model->datasetRow(p));
    for (const QItemSelectionRange& r : selected)
        for (int row = r.top(); row <= r.bottom(); ++row) {
            const QModelIndex i = m_model->index(row, 0, r.parent());
            const int ds = m_model->datasetRow(i);
            if (ds < 0 || have.contains(ds))
                continue;
            have.insert(ds);
            m_selectionOrder << QPersistentModelIndex(i);
        }
}

bool DataGrid::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the view ends the incremental search, but a popup taking the focus does not count as
    // leaving.
    if (watched == m_view && event->type() == QEvent::FocusOut) {
        auto* fe = static_cast<QFocusEvent*>(event);
        if (fe->reason() != Qt::PopupFocusReason)
            clearIncrementalSearch();
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- filter

void DataGrid::applyFilterNow()
{
    m_filterDirty = false;
    if (m_model) {
        // The rebuild resets the model, and syncViewToDataset, reached from onModelReset, reads
        // this flag to learn that a filter is the cause. The scope guard clears it even when the
        // rebuild throws.
        m_applyingFilter = true;
        const auto applied = qScopeGuard([this] { m_applyingFilter = false; });
        m_model->rebuild();
    }
    m_filterPanel->rebuild();
    emit filterChanged();
}

// Makes the first shown record current although the options or the typing would keep the old one.
// It has an effect when the dataset's record is not shown and is not being edited.
void DataGrid::moveToFirstShown()
{
    if (!m_model)
        return;
    m_movingToFirstShown = true;
    const auto moved = qScopeGuard([this] { m_movingToFirstShown = false; });
    syncViewToDataset();
}

// The model is settled before the filter is touched, so a record that cannot be settled leaves the
// filter as it was. Inside a beginFilterUpdate block settling has already been done, and the
// rebuild waits for the block's end. The methods below that change the filter follow the same
// pattern. Returns 0 without a model.
FilterHandle DataGrid::addFilterCondition(const FilterCondition& condition)
{
    if (!m_model)
        return 0;
    if (m_filterUpdateDepth == 0)
        m_model->settle();
    const FilterHandle h = m_model->filter().add(condition);
    if (m_filterUpdateDepth > 0)
        m_filterDirty = true;
    else
        applyFilterNow();
    return h;
}

FilterHandle DataGrid::addFilterCondition(const QString& field, FilterOperator op, const QVariant& value,
                                          const QString& displayText)
{
    FilterCondition c;
    c.field = field;
    c.op = op;
    c.value = value;
    c.displayText = displayText;
    return addFilterCondition(c);
}

bool DataGrid::removeFilterCondition(FilterHandle handle)
{
    if (!m_model || !m_model->filter().find(handle))
        return false;
    if (m_filterUpdateDepth == 0)
        m_model->settle();
    m_model->filter().remove(handle);
    // A condition that came from the filter row is forgotten there too, or the next text typed in
    // that column would try to remove it by a handle that no longer exists.
    for (auto it = m_filterRowHandles.begin(); it != m_filterRowHandles.end(); ++it)
        if (it->second == handle) {
            m_filterRowHandles.erase(it);
            break;
        }
    if (m_filterUpdateDepth > 0)
        m_filterDirty = true;
    else
        applyFilterNow();
    return true;
}

bool DataGrid::setFilterConditionEnabled(FilterHandle handle, bool enabled)
{
    FilterCondition* c = m_model ? m_model->filter().find(handle) : nullptr;
    if (!c)
        return false;
    // Nothing would change, so neither settling nor a rebuild is paid for; the answer still says
    // that the handle is known.
    if (c->enabled == enabled)
        return true;
    if (m_filterUpdateDepth == 0)
        m_model->settle();
    c->enabled = enabled;
    if (m_filterUpdateDepth > 0)
        m_filterDirty = true;
    else
        applyFilterNow();
    return true;
}

void DataGrid::clearFilter()
{
    if (!m_model)
        return;
    if (m_filterUpdateDepth == 0)
        m_model->settle();
    m_model->filter().clear();
    m_filterRowHandles.clear();
    m_filterRowTexts.clear();
    // The boxes of the filter row are emptied as well, so that they do not show texts that no
    // longer filter.
    if (FilterRowWidget* fr = m_view->filterRow())
        for (int c = 0; c < m_model->columnCount(); ++c)
            fr->setText(c, QString());
    if (m_filterUpdateDepth > 0)
        m_filterDirty = true;
    else
        applyFilterNow();
}

void DataGrid::setFilterActive(bool active)
{
    if (!m_model || m_model->filter().isActive() == active)
        return;
    if (m_filterUpdateDepth == 0)
        m_model->settle();
    m_model->filter().setActive(active);
    if (m_filterUpdateDepth > 0)
        m_filterDirty = true;
    else
        applyFilterNow();
}

bool DataGrid::isFilterActive() const
{
    return m_model && m_model->filter().isActive();
}

void DataGrid::setFilterCaseInsensitive(bool on)
{
    m_options.filterCaseInsensitive = on;
    if (!m_model)
        return;
    m_model->filter().setCaseInsensitive(on);
    // Letter case matters only while conditions are filtering; otherwise the rows would come out
    // the same and no rebuild is made.
    if (m_filterUpdateDepth > 0)
        m_filterDirty = true;
    else if (m_model->filter().filters())
        applyFilterNow();
}

const GridFilter& DataGrid::filter() const
{
    static const GridFilter empty;
    return m_model ? m_model->filter() : empty;
}

// Blocks may be nested: begin, begin, two changes, end, end cause a single rebuild, at the last
// end. Settling comes before the counter is raised, so when it throws no block is open and no
// endFilterUpdate is due.
void DataGrid::beginFilterUpdate()
{
    if (m_filterUpdateDepth == 0 && m_model)
        m_model->settle();
    ++m_filterUpdateDepth;
}

void DataGrid::endFilterUpdate()
{
    if (m_filterUpdateDepth == 0)
        return;
    // The outermost end rebuilds, and only if some change was marked; an extra call without a
    // begin is ignored above.
    if (--m_filterUpdateDepth == 0 && m_filterDirty)
        applyFilterNow();
}

void DataGrid::setFilterRowText(const QString& field, const QString& text)
{
    const int c = columnOfField(field);
    if (c < 0)
        return;
    if (FilterRowWidget* fr = m_view->filterRow())
        fr->setText(c, text);
    // A text set by code takes the same way as one typed, including the pause before the dataset
    // follows.
    onFilterRowEdited(c, text);
}

QString DataGrid::filterRowText(const QString& field) const
{
    return m_filterRowTexts.value(columnOfField(field));
}

// Turns the text typed in one box of the filter row into that column's single condition. The old
// condition goes and the new one comes within one filter update, so a keystroke costs one rebuild.
void DataGrid::onFilterRowEdited(int column, const QString& text)
{
    if (!m_model)
        return;
    m_typingFilter = true;
    // Runs after the filter has been applied, because m_typingFilter must stay set while
    // syncViewToDataset decides whether to leave the record. If the dataset has open details, the
    // pause then starts again with each keystroke, and followTypedFilter moves the record when it
    // runs out.
    const auto typed = qScopeGuard([this] {
        m_typingFilter = false;
        if (!m_ds || !m_ds->isOpen() || !m_ds->hasOpenDetails())
            return;
        if (!m_typedPause)
            m_typedPause =
                ui::clock().singleShot(ui::kTypingPauseMs, [this] { guarded([this] { followTypedFilter(); }); });
        m_typedPause->start();
    });
    guarded([&] {
        beginFilterUpdate();
        // Closes the update on every way out of the block, including the early return for an empty
        // text, which then rebuilds the rows without the removed condition.
        struct End {
            DataGrid* g;
            ~End() { g->endFilterUpdate(); }
        } end{this};
        // removeFilterCondition erases the very entry `it` points to, so the loop has to leave
        // right after the call.
        for (auto it = m_filterRowHandles.begin(); it != m_filterRowHandles.end(); ++it)
            if (it->first == column) {
                removeFilterCondition(it->second);
                break;
            }
        m_filterRowTexts.remove(column);
        if (text.isEmpty())
            return;
        m_filterRowTexts.insert(column, text);
        const ColumnSpec& spec = m_model->columns()[size_t(column)];
        const db::Field* f = m_model->field(column);
        FilterCondition c;
        c.field = spec.field;
        c.displayText = text;
        // Texts match from their start, with "%" and "_" as wildcards; other
        // columns match the typed value, or the start of what they show when
        // the text is not a value of theirs.
        c.op = FilterOperator::Like;
        c.value = text + QLatin1Char('%');
        if (!isTextField(f)) {
            const db::FieldType t = f->type();
            QString s = text.trimmed();
            if (t == db::FieldType::Integer || t == db::FieldType::LargeInt || t == db::FieldType::Float
                || t == db::FieldType::Numeric) {
                // "12,5" reads as 12.5 and is compared for equality. "1.250,75" becomes
                // "1.250.75", which is no number, so the condition stays a match on the start of
                // the shown text.
                s.replace(u',', u'.');
                bool ok = false;
                const double d = s.toDouble(&ok);
                if (ok) {
                    c.op = FilterOperator::Equal;
                    c.value = d;
                }
            } else if (t == db::FieldType::Date || t == db::FieldType::DateTime) {
                // "31.05.2026" is a whole date and filters by equality; "31.05" is not one yet and
                // goes on matching the start of what the column shows.
                const QDate d = db::readDate(s);
                if (d.isValid()) {
                    c.op = FilterOperator::Equal;
                    c.value = d;
                }
            } else if (t == db::FieldType::Boolean) {
                const QString l = s.toLower();
                // "da" and "nu" are taken like true and false, in any letter case. An unfinished
                // word such as "d" remains a match on the shown text.
                if (l == QLatin1String("true") || l == QLatin1String("da") || l == QLatin1String("1")) {
                    c.op = FilterOperator::Equal;
                    c.value = true;
                } else if (l == QLatin1String("false") || l == QLatin1String("nu") || l == QLatin1String("0")) {
                    c.op = FilterOperator::Equal;
                    c.value = false;
                }
            }
        }
        m_filterRowHandles.emplace_back(column, addFilterCondition(c));
    });
}

// Moves the dataset onto a shown record after a filter was typed over it. True means that nothing
// is left to do, either because it moved or because there was no need: the record is still shown,
// the grid is empty or not visible, or the dataset is closed. False means that a window refused to
// let the record go.
bool DataGrid::followTypedFilter()
{
    if (!m_model || !m_ds || !m_ds->isOpen() || !isVisible() || m_ds->currentRow() < 0 || m_model->recordCount() == 0
        || m_model->positionOfDatasetRow(m_ds->currentRow()) >= 0)
        return true;
    // what the window's guard keeps (an unsaved edit of the record or of
    // what follows it) is asked about before the record goes, and so is the
    // window that owns the dataset when it is another one
    const auto formOf = [](QObject* o) -> ui::Form* {
        for (; o; o = o->parent())
            if (auto* form = qobject_cast<ui::Form*>(o))
                return form;
        return nullptr;
    };
    ui::Form* shown = formOf(parentWidget());
    ui::Form* owner = formOf(m_ds->parent());
    if (shown && !shown->mayLeaveRecord(*m_ds))
        return false;
    if (owner && owner != shown && !owner->mayLeaveRecord(*m_ds))
        return false;
    // one action: what the followers read for the record is read once
    const db::Connection::ActionScope action(m_ds->connection());
    moveToFirstShown();
    return true;
}

void DataGrid::onFilterRowLeft(int column, const QString& text)
{
    // While it is typed, a date filters as the start of what the column
    // shows; a whole date the calendar does not have finds nothing, and the
    // clerk is told so once he is done typing it.
    if (!m_model || column < 0 || column >= m_model->columnCount())
        return;
    const db::Field* f = m_model->field(column);
    if (!f || (f->type() != db::FieldType::Date && f->type() != db::FieldType::DateTime))
        return;
    const QString s = text.trimmed();
    // "31.02.2026" is written as a date but names no day, so it is reported. "31.02" or "abc" is
    // not such a spelling and passes in silence.
    if (!db::isDateSpelling(s) || db::readDate(s).isValid())
        return;
    ui::dialogs().error(QStringLiteral("Data %1 nu exista in calendar (filtrul coloanei %2).")
                            .arg(s, m_model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString()));
}

// ---------------------------------------------------------------- sort and grouping

void DataGrid::setSort(const QString& field, Qt::SortOrder order)
{
    const int c = columnOfField(field);
    if (c < 0)
        return;
    setSortKeys({{c, order}});
}

void DataGrid::setSortKeys(const std::vector<GridModel::SortKey>& keys)
{
    if (!m_model)
        return;
    // Settling comes first so that a failing write leaves the old order in place. The grouping is
    // passed on unchanged, since configure takes both together.
    m_model->settle();
    m_model->configure(keys, m_model->groupColumns());
    QHeaderView* h = m_view->header();
    // The arrow only shows what has been done, so its change must not be signalled as if the user
    // had asked for a sort. The header has one arrow, and the first key gets it.
    const QSignalBlocker block(h);
    if (keys.empty())
        h->setSortIndicator(-1, Qt::AscendingOrder);
    else
        h->setSortIndicator(keys.front().column, keys.front().order);
    h->viewport()->update();
}

void DataGrid::clearSort()
{
    setSortKeys({});
}

void DataGrid::setGrouping(const QStringList& fields)
{
    if (!m_model)
        return;
    std::vector<int> cols;
    // A field without a column is skipped, and the rest group in the order given.
    for (const QString& f : fields) {
        const int c = columnOfField(f);
        if (c >= 0)
            cols.push_back(c);
    }
    m_model->settle();
    m_model->configure(m_model->sortKeys(), cols);
    m_groupBox->rebuild();
}

QStringList DataGrid::grouping() const
{
    QStringList out;
    if (m_model)
        for (int c : m_model->groupColumns())
            out << m_model->columns()[size_t(c)].field;
    return out;
}

void DataGrid::expandAll()
{
    // The footers are put right by one walk at the end, without counting on a signal for each
    // group that opened.
    m_view->expandAll();
    updateFooterRowsVisibility();
}

void DataGrid::collapseAll()
{
    m_view->collapseAll();
    updateFooterRowsVisibility();
}

void DataGrid::setGroupFooterMode(GroupFooterMode mode)
{
    m_options.groupFooters = mode;
    if (!m_model)
        return;
    m_model->setGroupFooterMode(mode);
    updateFooterRowsVisibility();
}

// ---------------------------------------------------------------- totals

void DataGrid::setSummaries(const std::vector<SummarySpec>& summaries)
{
    // The list is kept here as well, so that a dataset set later totals the same way.
    m_summaries = summaries;
    if (m_model)
        m_model->setSummaries(summaries);
    m_footer->setVisible(m_options.footer || (m_model && m_model->hasFooterSummaries()));
    m_footer->update();
}

QString DataGrid::footerText(const QString& field) const
{
    const int c = columnOfField(field);
    return c >= 0 && m_model ? m_model->footerText(c) : QString();
}

// ---------------------------------------------------------------- records

int DataGrid::recordCount() const
{
    return m_model ? m_model->recordCount() : 0;
}

// The place of the current record among the rows shown, which is not its row in the dataset:
// dataset row 7 may be third in a sorted grid, which gives 2. It is negative when the dataset is
// closed or the record is filtered out.
int DataGrid::currentPosition() const
{
    if (!m_model || !m_ds || !m_ds->isOpen())
        return -1;
    return m_model->positionOfDatasetRow(m_ds->currentRow());
}

int DataGrid::currentDatasetRow() const
{
    return m_ds && m_ds->isOpen() ? m_ds->currentRow() : -1;
}

QString DataGrid::recordCounterText() const
{
    // Positions count from zero, so the third of twelve records reads "3 / 12". With a closed
    // dataset the position -1 comes out as 0.
    return QStringLiteral("%1 / %2").arg(currentPosition() + 1).arg(recordCount());
}

QList<int> DataGrid::selectedDatasetRows() const
{
    QList<int> rows;
    if (!m_model)
        return rows;
    // Rows come in the order of selection, not of display; an entry that no longer leads to a
    // record is left out.
    for (const QPersistentModelIndex& p : m_selectionOrder) {
        const int r = m_model->datasetRow(p);
        if (r >= 0)
            rows << r;
    }
    return rows;
}

void DataGrid::selectAll()
{
    if (m_options.multiSelect)
        m_view->selectAll();
}

// ---------------------------------------------------------------- actions

void DataGrid::commitEditor()
{
    const QModelIndex cur = m_view->currentIndex();
    QWidget* ed = cur.isValid() ? m_view->indexWidget(cur) : nullptr;
    if (!ed)
        return;
    // A text equal to the cell's value is not written, so merely opening an editor does not change
    // the record. Unlike commitTyping, this lets the error of a refused value pass to the caller.
    const QString text = m_delegate->editorText(ed);
    // What the editor holds goes into the record first; a refused value
    // stops the action with the editor still open.
    if (text != cur.data(Qt::EditRole).toString())
        m_model->setData(cur, text, Qt::EditRole);
    emit m_delegate->closeEditor(ed, QAbstractItemDelegate::NoHint);
}

// Finds the cell Tab goes to. With columns A, B, C, D in view and B and D editable, Tab goes from
// B to D and from D to B of the next record; backwards from B it goes to D of the record before.
// Past the first or last record the result is an invalid index.
QModelIndex DataGrid::tabTarget(const QModelIndex& from, bool backwards) const
{
    if (!m_model || !from.isValid() || !m_options.editable)
        return {};
    int position = m_model->position(from);
    const QList<int> columns = visibleColumnsInViewOrder();
    if (position < 0 || columns.isEmpty())
        return {};
    // Which columns take typing is the same on every record.
    QList<int> editable;
    for (int c : columns)
        if (m_model->indexOfPosition(position, c).flags() & Qt::ItemIsEditable)
            editable << c;
    if (editable.isEmpty())
        return {};
    const int here = int(columns.indexOf(from.column()));
    int column = -1;
    if (backwards) {
        for (int k = int(editable.size()) - 1; k >= 0 && column < 0; --k)
            if (columns.indexOf(editable[k]) < here)
                column = editable[k];
    } else {
        for (int k = 0; k < editable.size() && column < 0; ++k)
            if (columns.indexOf(editable[k]) > here)
                column = editable[k];
    }
    if (column < 0) {
        position += backwards ? -1 : 1;
        if (position < 0 || position >= m_model->recordCount())
            return {};
        column = backwards ? editable.last() : editable.first();
    }
    return m_model->indexOfPosition(position, column);
}

void DataGrid::tabFromEditor(QWidget* editor, bool backwards)
{
    const QModelIndex cur = m_view->currentIndex();
    if (!cur.isValid() || m_view->indexWidget(cur) != editor)
        return;
    // Writing the value can move the rows, so the starting cell is held by a persistent index.
    // Should it be gone afterwards, Tab stops here.
    const QPersistentModelIndex from(cur);
    const bool written = m_delegate->write(editor, cur);
    emit m_delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    if (!written || !from.isValid())
        return; // the cell opens again with what was typed
    const QModelIndex to = tabTarget(from, backwards);
    if (!to.isValid())
        return;
    // Another record: this one is written first, as any move does; a record
    // the dataset refuses to write stays the current one.
    m_view->setCurrentIndex(to);
    // An editor opens only when the view and the dataset have both arrived. If the dataset kept
    // its old record, editing here would start on the wrong one.
    if (m_view->currentIndex() == to && m_model->datasetRow(to) == m_ds->currentRow())
        m_view->edit(to);
}

void DataGrid::commitTyping()
{
    // A filter typed whose pause has not come yet: what the window does
    // now is done on the record the grid shows, not the one it left; kept
    // by the window's guard (which has said why), nothing is done.
    if (m_typedPause && m_typedPause->isActive()) {
        m_typedPause->stop();
        if (!followTypedFilter())
            throw db::Abort();
    }
    const QModelIndex cur = m_view->currentIndex();
    QWidget* editor = cur.isValid() ? m_view->indexWidget(cur) : nullptr;
    if (!editor)
        return;
    const bool written = m_delegate->write(editor, cur);
    emit m_delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    // Abort stops the caller's action without a second message, since report shows nothing for it.
    // The editor has been closed by then.
    if (!written)
        throw db::Abort();
}

// Opens the editor on a record just inserted, in the first editable cell that is still empty. When
// the defaults have filled them all, the first editable cell is taken; when none is editable, the
// view just gets the focus.
void DataGrid::focusNewRecord()
{
    if (!m_model || !m_ds || m_ds->state() != db::Dataset::Insert)
        return;
    const int position = currentPosition();
    if (position < 0)
        return;
    // The first cell left to the clerk: one the new record's defaults filled
    // (its line number) is passed over.
    QModelIndex cell;
    QModelIndex firstEditable;
    for (int c : visibleColumnsInViewOrder()) {
        const QModelIndex i = m_model->indexOfPosition(position, c);
        if (!(i.flags() & Qt::ItemIsEditable))
            continue;
        if (!firstEditable.isValid())
            firstEditable = i;
        if (i.data(Qt::EditRole).toString().isEmpty()) {
            cell = i;
            break;
        }
    }
    if (!cell.isValid())
        cell = firstEditable;
    m_view->setFocus(Qt::OtherFocusReason);
    if (!cell.isValid() || !m_options.editable)
        return;
    m_view->setCurrentIndex(cell);
    m_view->edit(cell);
}

// Closes the open editor without writing its text, for the actions that throw the edit away.
void DataGrid::discardEditor()
{
    const QModelIndex cur = m_view->currentIndex();
    if (QWidget* ed = cur.isValid() ? m_view->indexWidget(cur) : nullptr)
        emit m_delegate->closeEditor(ed, QAbstractItemDelegate::RevertModelCache);
}

// The editor is emptied into the record first and the model settled second; in the other order the
// value still in the editor would be missing from what is settled.
void DataGrid::settle()
{
    commitEditor();
    if (m_model)
        m_model->settle();
}

void DataGrid::moveToPosition(int position)
{
    if (!m_model || position < 0 || position >= m_model->recordCount())
        return;
    // Rows count from 0 and record numbers from 1: a position showing dataset row 7 asks for
    // record 8. The view is not moved here, it follows the dataset's signal. Positions out of
    // range are dropped above, which is why last can ask for -1 in an empty grid.
    m_ds->setRecNo(m_model->datasetRowAt(position) + 1);
}

void DataGrid::first()
{
    if (!m_ds || !m_ds->isOpen())
        return;
    settle();
    moveToPosition(0);
}

void DataGrid::prior()
{
    if (!m_ds || !m_ds->isOpen())
        return;
    settle();
    // The position is read after settling, because that may have reordered the rows. At the first
    // record, or when the current one is not shown, the move goes to position 0.
    const int p = currentPosition();
    moveToPosition(p > 0 ? p - 1 : 0);
}

void DataGrid::next()
{
    if (!m_ds || !m_ds->isOpen())
        return;
    settle();
    // A current record that is not shown leads to the first one; at the end of the grid the move
    // stays on the last.
    const int p = currentPosition();
    moveToPosition(p < 0 ? 0 : std::min(p + 1, recordCount() - 1));
}

void DataGrid::last()
{
    if (!m_ds || !m_ds->isOpen())
        return;
    settle();
    moveToPosition(recordCount() - 1);
}

void DataGrid::insertRecord()
{
    if (!m_ds)
        return;
    settle();
    // Remembered for cancelRecord, and taken after settling, when the rows have their final
    // places.
    m_positionBeforeInsert = currentPosition();
    m_ds->insert();
}

void DataGrid::appendRecord()
{
    if (!m_ds)
        return;
    settle();
    m_positionBeforeInsert = currentPosition();
    m_ds->append();
}

void DataGrid::deleteRecord()
{
    if (!m_ds || !m_ds->isOpen())
        return;
    // The text in the editor is dropped and not written: it would go with the record, and a
    // refused value must not stand in the way of the deletion.
    discardEditor();
    // With no record shown there is nothing to delete, unless the dataset is editing one, such as
    // a new record the grid does not list.
    if (recordCount() == 0 && !m_ds->isEditing())
        return;
    if (m_options.confirmDelete && !ui::dialogs().question(QStringLiteral("Stergeti inregistrarea?")))
        return;
    m_ds->deleteRecord();
}

void DataGrid::editRecord()
{
    if (!m_ds)
        return;
    m_ds->edit();
    const QModelIndex cur = m_view->currentIndex();
    if (cur.isValid() && (cur.flags() & Qt::ItemIsEditable))
        m_view->edit(cur);
}

void DataGrid::postRecord()
{
    if (!m_ds)
        return;
    commitEditor();
    m_ds->post();
}

void DataGrid::cancelRecord()
{
    if (!m_ds)
        return;
    discardEditor();
    // Read before the cancel, which ends the Insert state.
    const bool wasInsert = m_ds->state() == db::Dataset::Insert;
    m_ds->cancel();
    // The dataset lands on its own neighbour of the dropped row, which in a
    // sorted or filtered grid can be anywhere: the grid goes back to the
    // record it was on before the insert.
    if (wasInsert && m_positionBeforeInsert >= 0 && recordCount() > 0)
        moveToPosition(std::min(m_positionBeforeInsert, recordCount() - 1));
    m_positionBeforeInsert = -1;
}

void DataGrid::refreshData()
{
    if (!m_ds)
        return;
    // The open editor's text goes into the record before the refresh, and a refused value stops
    // it. A closed dataset is opened instead.
    commitEditor();
    if (m_ds->isOpen())
        m_ds->refresh();
    else
        m_ds->open();
}

// ---------------------------------------------------------------- incremental search

bool DataGrid::incrementalSearch(const QString& text)
{
    if (!m_model || text.isEmpty() || recordCount() == 0)
        return false;
    int col = m_view->currentIndex().column();
    if (col < 0 || m_view->isColumnHidden(col)) {
        const QList<int> vis = visibleColumnsInViewOrder();
        if (vis.isEmpty())
            return false;
        col = vis.first();
    }
    // The search begins at the current record and goes around once: with 5 records and position 3
    // it tries 3, 4, 0, 1, 2. Starting on the current record lets a longer text stay where it is
    // while it still matches. When nothing matches, the earlier text and the record are left
    // alone.
    const int n = recordCount();
    const int start = std::max(currentPosition(), 0);
    int found = -1;
    for (int k = 0; k < n && found < 0; ++k) {
        const int p = (start + k) % n;
        if (m_model->displayText(m_model->datasetRowAt(p), col).startsWith(text, Qt::CaseInsensitive))
            found = p;
    }
    if (found < 0)
        return false;
    // While this is set, the handlers for a changed record leave the search text alone; without it
    // the move below would end the very search that caused it.
    m_searching = true;
    m_searchText = text;
    m_searchColumn = col;
    const bool moved = guarded([&] { moveToPosition(found); });
    if (moved) {
        // The move has placed the view on the record; this also puts it in the searched column.
        // m_syncing marks it as the grid's own step, so that the dataset is not moved again.
        const QModelIndex i = m_model->indexOfPosition(found, col);
        m_syncing = true;
        m_view->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_view->scrollTo(i);
        m_syncing = false;
    } else {
        m_searchText.clear();
    }
    m_searching = false;
    m_view->viewport()->update();
    return moved;
}

void DataGrid::clearIncrementalSearch()
{
    if (m_searchText.isEmpty())
        return;
    m_searchText.clear();
    m_searchColumn = -1;
    m_view->viewport()->update();
}

// ---------------------------------------------------------------- layouts

GridLayout DataGrid::currentLayout() const
{
    GridLayout l;
    if (!m_model)
        return l;
    // Columns are saved in the order seen on screen, and by field name instead of number, so the
    // layout can be applied to a grid whose columns are listed differently. Filter conditions
    // typed in the filter row are among the entries and are saved with the rest.
    const QHeaderView* h = m_view->header();
    for (int v = 0; v < h->count(); ++v) {
        const int c = h->logicalIndex(v);
        const ColumnSpec& s = m_model->columns()[size_t(c)];
        l.columns.push_back({s.field, !h->isSectionHidden(c), columnWidth(c)});
    }
    for (const GridModel::SortKey& k : m_model->sortKeys())
        l.sort.push_back({m_model->columns()[size_t(k.column)].field, k.order == Qt::DescendingOrder});
    l.groups = grouping();
    l.filterActive = m_model->filter().isActive();
    l.filterCaseInsensitive = m_model->filter().caseInsensitive();
    for (const auto& e : m_model->filter().entries())
        l.filter.push_back(e.condition);
    l.summaries = m_model->summaries();
    l.groupFooters = m_model->groupFooterMode();
    return l;
}

// Settles first, so that a record that cannot be written leaves the grid as it was. Column order
// and widths are then applied, and filter, totals and footer mode follow before configure sets
// sort and grouping.
void DataGrid::applyLayout(const GridLayout& layout)
{
    if (!m_model)
        return;
    settle();
    QHeaderView* h = m_view->header();
    QSet<int> named;
    int visual = 0;
    for (const GridLayout::Column& lc : layout.columns) {
        int c = columnOfField(lc.field);
        // A field that is no column yet but exists in the open dataset gets a column of its own; a
        // field unknown to both is skipped, along with its width and order.
        if (c < 0) {
            if (!m_ds || !m_ds->isOpen() || !m_ds->findField(lc.field))
                continue;
            ColumnSpec spec;
            spec.field = m_ds->findField(lc.field)->name();
            c = m_model->addColumn(spec);
        }
        // A field named twice counts the first time only; a second move would disturb the places
        // already given out.
        if (named.contains(c))
            continue;
        named.insert(c);
        // Columns take places 0, 1, 2 as they come. Skipped entries use up no number, so no gap
        // arises.
        h->moveSection(h->visualIndex(c), visual++);
        ColumnSpec& s = m_model->columnSpec(c);
        s.visible = lc.visible;
        if (lc.width > 0)
            s.width = lc.width;
        m_view->setColumnHidden(c, !lc.visible);
        if (lc.visible && s.width > 0)
            h->resizeSection(c, s.width);
    }
    // Columns the layout does not name are hidden. A layout with no columns at all says nothing
    // about them, and they stay as they are.
    if (!layout.columns.empty())
        for (int c = 0; c < m_model->columnCount(); ++c)
            if (!named.contains(c)) {
                m_model->columnSpec(c).visible = false;
                m_view->setColumnHidden(c, true);
            }

    GridFilter& f = m_model->filter();
    f.clear();
    for (const FilterCondition& c : layout.filter)
        f.add(c);
    f.setActive(layout.filterActive);
    f.setCaseInsensitive(layout.filterCaseInsensitive);
    m_options.filterCaseInsensitive = layout.filterCaseInsensitive;
    // The conditions now come from the layout, with new handles that belong to no box of the
    // filter row, so the row starts empty while they filter.
    m_filterRowHandles.clear();
    m_filterRowTexts.clear();
    if (FilterRowWidget* fr = m_view->filterRow())
        for (int c = 0; c < m_model->columnCount(); ++c)
            fr->setText(c, QString());

    m_summaries = layout.summaries;
    m_options.groupFooters = layout.groupFooters;
    m_model->setSummaries(layout.summaries);
    m_model->setGroupFooterMode(layout.groupFooters);

    std::vector<GridModel::SortKey> keys;
    for (const GridLayout::Sort& s : layout.sort) {
        const int c = columnOfField(s.field);
        if (c >= 0)
            keys.push_back({c, s.descending ? Qt::DescendingOrder : Qt::AscendingOrder});
    }
    std::vector<int> groups;
    for (const QString& g : layout.groups) {
        const int c = columnOfField(g);
        if (c >= 0)
            groups.push_back(c);
    }
    // Fields without a column have dropped out of both lists, so a saved sort or grouping on a
    // missing field is passed over and the rest still applies.
    m_model->configure(keys, groups);
    {
        const QSignalBlocker block(h);
        if (keys.empty())
            h->setSortIndicator(-1, Qt::AscendingOrder);
        else
            h->setSortIndicator(keys.front().column, keys.front().order);
    }
    if (FilterRowWidget* fr = m_view->filterRow())
        fr->relayout();
    updateParts();
    emit filterChanged();
}

// ---------------------------------------------------------------- header menu

void DataGrid::showHeaderMenu(const QPoint& pos)
{
    if (!m_model || !m_options.customization)
        return;
    // To the right of the last column there is no section and the answer is -1; the menu then
    // offers the list of columns alone.
    const int col = m_view->header()->logicalIndexAt(pos);
    QMenu menu(this);
    if (col >= 0) {
        const QString field = m_model->columns()[size_t(col)].field;
        if (m_options.sorting) {
            menu.addAction(QStringLiteral("Sortare crescatoare"), this, [this, col] {
                guarded([&] { setSortKeys({{col, Qt::AscendingOrder}}); });
            });
            menu.addAction(QStringLiteral("Sortare descrescatoare"), this, [this, col] {
                guarded([&] { setSortKeys({{col, Qt::DescendingOrder}}); });
            });
            menu.addAction(QStringLiteral("Fara sortare"), this, [this] { guarded([&] { clearSort(); }); });
            menu.addSeparator();
        }
        const QStringList groups = grouping();
        if (groups.contains(field, Qt::CaseInsensitive)) {
            menu.addAction(QStringLiteral("Scoate din grupare"), this, [this, field] {
                QStringList g = grouping();
                g.removeAll(field);
                guarded([&] { setGrouping(g); });
            });
        } else {
            menu.addAction(QStringLiteral("Grupeaza dupa aceasta coloana"), this,
                           [this, field] { guarded([&] { setGrouping(grouping() << field); }); });
        }
        if (!groups.isEmpty()) {
            menu.addAction(QStringLiteral("Anuleaza gruparea"), this, [this] { guarded([&] { setGrouping({}); }); });
            menu.addAction(QStringLiteral("Extinde tot"), this, [this] { expandAll(); });
            menu.addAction(QStringLiteral("Restrange tot"), this, [this] { collapseAll(); });
        }
        menu.addSeparator();
        QMenu* totals = menu.addMenu(QStringLiteral("Total"));
        // The kind -1 stands for no total: the old one is removed and none is added.
        const struct {
            const char* text;
            int kind;
        } kinds[] = {{"Suma", int(SummaryKind::Sum)},      {"Numar", int(SummaryKind::Count)},
                     {"Minim", int(SummaryKind::Min)},     {"Maxim", int(SummaryKind::Max)},
                     {"Medie", int(SummaryKind::Average)}, {"Fara", -1}};
        for (const auto& k : kinds) {
            const int kind = k.kind;
            totals->addAction(QString::fromLatin1(k.text), this, [this, field, kind] {
                std::vector<SummarySpec> s = m_model->summaries();
                // A column has at most one footer total after a choice here: the earlier one for
                // this field is taken out first, the letter case of the name aside. Totals in the
                // group footers are not touched.
                s.erase(std::remove_if(s.begin(), s.end(),
                                       [&](const SummarySpec& x) {
                                           return x.position == SummarySpec::Footer
                                                  && x.field.compare(field, Qt::CaseInsensitive) == 0;
                                       }),
                        s.end());
                if (kind >= 0) {
                    SummarySpec n;
                    n.field = field;
                    n.kind = SummaryKind(kind);
                    s.push_back(n);
                }
                setSummaries(s);
            });
        }
        menu.addAction(QStringLiteral("Ascunde coloana"), this,
                       [this, field] { setColumnVisibleByField(field, false); });
    }
    QMenu* cols = menu.addMenu(QStringLiteral("Coloane"));
    for (int c = 0; c < m_model->columnCount(); ++c) {
        QAction* a = cols->addAction(m_model->caption(c));
        a->setCheckable(true);
        // Ticked before the signal is connected, so that filling the menu does not itself show or
        // hide columns.
        a->setChecked(!m_view->isColumnHidden(c));
        const QString field = m_model->columns()[size_t(c)].field;
        connect(a, &QAction::toggled, this, [this, field](bool on) { setColumnVisibleByField(field, on); });
    }
    menu.exec(m_view->header()->mapToGlobal(pos));
}

} // namespace yrk::grid
