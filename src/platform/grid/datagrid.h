#pragma once
#include "platform/db/dataset.h"
#include "platform/grid/columnspec.h"
#include "platform/grid/gridfilter.h"
#include "platform/grid/gridlayout.h"
#include "platform/grid/gridmodel.h"
#include "platform/grid/gridstyle.h"
#include "platform/ui/form.h"

#include <QColor>
#include <QHash>
#include <QItemSelection>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QWidget>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

class QTreeView;
class QVBoxLayout;

namespace yrk::ui {
class SingleShot;
}

namespace yrk::grid {

class GridTreeView;
class GridDelegate;
class FooterBar;
class FilterPanel;
class GroupByBox;
class Navigator;

// What a screen switches on for its grid.
struct GridOptions {
    bool editable = true;      // cells can be edited in place (the dataset must allow it too)
    bool appendAllowed = true; // Down on the last record appends a new one below it
    bool deleteAllowed = true;
    bool confirmDelete = true; // the navigator's delete asks first
    bool filterRow = false;    // a row of boxes under the header, applied as typed
    bool filterCaseInsensitive = true;
    bool incrementalSearch = false; // typing searches the focused column
    bool footer = false;            // totals under the columns
    bool groupByBox = false;        // the bar that shows the grouping
    bool multiSelect = false;
    bool navigator = false;    // the navigator bar under the grid
    bool customization = true; // the header menu: sort, group, totals, hide and show columns
    bool sorting = true;       // header clicks sort
    GroupFooterMode groupFooters = GroupFooterMode::WhenExpanded;
    int bestFitRows = 20; // records measured for the widths of columns declared without one
    // The dataset's current record is a document another window shows and
    // edits: a record the grid's filter does not let through stays current
    // (the grid then shows none as current) when it is written, read again
    // or opened; only a filter the user sets makes the first record it lets
    // through the current one.
    bool keepsDatasetRecord = false;
    // With keepsDatasetRecord, a filter the user sets leaves the record
    // where it is as well, until the screen moves it to the first record the
    // filter lets through (moveToFirstShown), once the user has done typing
    // the filter: what shows that document follows it once, not at each key.
    bool filterMovesRecordLater = false;
    // Whatever the options, a filter typed in the filter row over a dataset
    // other open datasets follow as their master (db::Dataset::setMaster)
    // leaves the record where it is while it is typed, and moves it to the
    // first record it lets through once the typing pauses (ui::kTypingPauseMs),
    // if the window lets the record go (ui::Form::mayLeaveRecord): the
    // followers read their rows once, for the record the grid then stands
    // on, not at each key. A move by keys or by the mouse is followed at once.
};

// A grid as a screen declares it.
struct GridDescription {
    std::vector<ColumnSpec> columns; // empty: every field of the dataset
    GridOptions options;
    std::vector<SummarySpec> summaries;
};

// Colours for one cell, set by a screen's styler (for example records
// already exported painted dark red).
struct CellStyle {
    QColor text;
    QColor background;
    bool bold = false;
};
using CellStyler = std::function<void(int datasetRow, int column, CellStyle& style)>;

// The data grid every list, nomenclature and editor uses: a view over a
// dataset with declared columns, in-place editing through the dataset, a
// filter of AND-joined conditions with its panel and filter row, sorting by
// header click, grouping with group rows and footers, totals, incremental
// search, multi-row selection and a navigator.
//
// The grid's filter and sort live in the grid, not in the dataset: the
// dataset keeps all its rows, the grid shows those that pass, in its order.
// Moving in the grid moves the dataset's cursor and the other way round.
//
// Actions started by the user (navigator buttons, keys, cell edits) report
// what they throw through the error reporter and never let it escape into
// Qt; the same actions called from code throw as the dataset does.
class DataGrid : public QWidget, public ui::PendingTyping {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    // ------------------------------------------------------------ set-up
    void setDataset(db::Dataset* ds); // not owned
    db::Dataset* dataset() const { return m_ds; }
    void setup(const GridDescription& description);
    void setColumns(const std::vector<ColumnSpec>& columns);
    void setOptions(const GridOptions& options);
    const GridOptions& options() const { return m_options; }
    void setGridStyle(const GridStyleSheet& style);
    const GridStyleSheet& gridStyle() const { return m_style; }
    void setCellStyler(CellStyler styler);
    const CellStyler& cellStyler() const { return m_styler; }

    // ------------------------------------------------------------ columns
    int columnCount() const;
    ColumnSpec& column(int column);
    const ColumnSpec& column(int column) const;
    int columnOfField(const QString& field) const; // -1 when absent
    // A column whose value comes from a picker and whose cells take no
    // typing: the current cell shows the picker's "..." button, which a
    // click or Ctrl+Enter presses.
    bool opensPickerOnly(const QModelIndex& cell) const;
    // Presses the "..." of `column`: runs its picker (once the events under
    // way are done), reporting what it throws; false when the column has no
    // picker or its picker is off now.
    bool openPicker(int column);
    // Shows or hides the column of a field; false when the grid has none.
    bool setColumnVisibleByField(const QString& field, bool visible);
    bool isColumnVisible(int column) const;
    QList<int> visibleColumnsInViewOrder() const;
    int columnWidth(int column) const;
    void setColumnWidth(int column, int width);
    void moveColumn(int column, int visualIndex);

    // ------------------------------------------------------------ filter
    FilterHandle addFilterCondition(const FilterCondition& condition);
    FilterHandle addFilterCondition(const QString& field, FilterOperator op, const QVariant& value,
                                    const QString& displayText = {});
    bool removeFilterCondition(FilterHandle handle);
    bool setFilterConditionEnabled(FilterHandle handle, bool enabled);
    void clearFilter();
    void setFilterActive(bool active);
    bool isFilterActive() const;
    void setFilterCaseInsensitive(bool on);
    const GridFilter& filter() const;
    // Changes between these two apply together, once.
    void beginFilterUpdate();
    void endFilterUpdate();
    // The filter row: the text typed for a column, as if the user typed it.
    void setFilterRowText(const QString& field, const QString& text);
    QString filterRowText(const QString& field) const;
    // Whether the dataset's record moves because a filter is being applied
    // (to the first record it lets through), not by the user's keys.
    bool isApplyingFilter() const { return m_applyingFilter; }
    // The dataset's record, when the filter does not let it through, gives
    // way to the first record the grid shows; nothing while it is edited.
    void moveToFirstShown();

    // ------------------------------------------------------------ sort and grouping
    void setSort(const QString& field, Qt::SortOrder order = Qt::AscendingOrder);
    void setSortKeys(const std::vector<GridModel::SortKey>& keys);
    void clearSort();
    void setGrouping(const QStringList& fields);
    QStringList grouping() const;
    void expandAll();
    void collapseAll();
    void setGroupFooterMode(GroupFooterMode mode);

    // ------------------------------------------------------------ totals
    void setSummaries(const std::vector<SummarySpec>& summaries);
    QString footerText(const QString& field) const;

    // ------------------------------------------------------------ records in view order
    int recordCount() const;
    int currentPosition() const;       // -1 when none
    int currentDatasetRow() const;     // -1 when none
    QString recordCounterText() const; // "3 / 120"
    // Dataset rows of the selected records, in the order they were selected.
    QList<int> selectedDatasetRows() const;
    void selectAll();

    // ------------------------------------------------------------ navigator actions (view order)
    void first();
    void prior();
    void next();
    void last();
    void insertRecord();
    void appendRecord();
    void deleteRecord(); // asks first when confirmDelete; a No leaves the record
    void editRecord();
    void postRecord();
    void cancelRecord();
    void refreshData();

    // The open cell's text goes into its record and the cell closes. A text
    // the dataset refuses stops with db::Abort: the refusal is said once the
    // cell has closed, and the cell opens again with the text. A filter
    // typed whose pause has not come yet moves the record first, as the
    // pause would (db::Abort when the window keeps the record).
    void commitTyping() override;
    // The keyboard goes to the new record the user added: its first
    // editable cell opens for typing.
    void focusNewRecord();

    // ------------------------------------------------------------ incremental search
    // Adds `text` to the search and moves to the first record, from the
    // current one on, whose focused column starts with it (any case). A text
    // that matches nothing is refused and the search stays as it was.
    bool incrementalSearch(const QString& text);
    void clearIncrementalSearch();
    const QString& incrementalSearchText() const { return m_searchText; }
    int incrementalSearchColumn() const { return m_searchColumn; }

    // ------------------------------------------------------------ layouts
    GridLayout currentLayout() const;
    // Columns of the layout the grid lacks are created when the dataset has
    // the field; columns the layout does not name are hidden.
    void applyLayout(const GridLayout& layout);

    // ------------------------------------------------------------ parts
    GridModel* model() const { return m_model; }
    QTreeView* view() const;
    Navigator* navigator() const { return m_navigator; }

    // Runs an action started by the user, reporting what it throws.
    template <class F> bool guarded(F&& action)
    {
        try {
            action();
            return true;
        } catch (...) {
            report(std::current_exception());
            return false;
        }
    }

    // Where the errors of user actions go. The default shows the message of
    // a refused operation or a database error in an error box and stays
    // silent for a deliberate abort; the program installs its own.
    using ErrorReporter = std::function<void(std::exception_ptr)>;
    static void setErrorReporter(ErrorReporter reporter);
    static void report(std::exception_ptr error);

signals:
    void filterChanged();
    void currentRecordChanged();          // the current record, the count or the dataset state
    void recordActivated(int datasetRow); // double click or Enter on a record

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class GridTreeView;
    friend class GridDelegate;
    friend class FooterBar;
    friend class FilterRowWidget;
    friend class FilterPanel;
    friend class GroupByBox;

    void attachModel();
    void applyColumnsToView();
    void bestFit(bool onlyUnsized);
    void applyFilterNow();
    void onViewCurrentChanged(const QModelIndex& current, const QModelIndex& previous);
    void onDatasetCurrentChanged(int row);
    void onDatasetStateChanged(int state);
    void onDatasetReset();
    void onDatasetOpened();
    void onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void onModelAboutToReset();
    void onModelReset();
    // The view's current record becomes the dataset's, in `column` when
    // given, else in the column the view stands in.
    void syncViewToDataset(int column = -1);
    void moveToPosition(int position);
    // The text of an open cell editor goes into the record (raising when the
    // dataset refuses it), then the record is posted or dropped as the
    // dataset does before moving.
    void commitEditor();
    void discardEditor();
    // The cell Tab (or Shift+Tab) goes to from `from`: the next editable cell
    // in the order the columns show, a record's last one followed by the
    // first of the next record; invalid past either end of the grid.
    QModelIndex tabTarget(const QModelIndex& from, bool backwards) const;
    // Tab in the open editor of the current cell: its text goes into the
    // record, then the next editable cell opens for typing. A refused text
    // keeps the cell; at the end of the grid the cell stays, closed.
    void tabFromEditor(QWidget* editor, bool backwards);
    void settle();
    void showHeaderMenu(const QPoint& pos);
    void updateParts();
    void updateFooterRowsVisibility();
    void onFilterRowEdited(int column, const QString& text);
    void onFilterRowLeft(int column, const QString& text);
    // The record to the first the typed filter lets through, once its typing
    // paused, when the window lets it go; false when the window kept it.
    bool followTypedFilter();
    void autoColumns();
    // The dataset's fields named by the declared columns' captions.
    void nameFieldsByCaptions();

    QPointer<db::Dataset> m_ds;
    GridModel* m_model = nullptr;
    GridTreeView* m_view = nullptr;
    GridDelegate* m_delegate = nullptr;
    FooterBar* m_footer = nullptr;
    FilterPanel* m_filterPanel = nullptr;
    GroupByBox* m_groupBox = nullptr;
    Navigator* m_navigator = nullptr;
    QVBoxLayout* m_layout = nullptr;

    std::vector<ColumnSpec> m_declared; // as the screen declared them
    bool m_autoColumns = true;
    GridOptions m_options;
    GridStyleSheet m_style;
    CellStyler m_styler;
    std::vector<SummarySpec> m_summaries;

    bool m_syncing = false;
    int m_positionBeforeInsert = -1;
    int m_lastState = 0;
    bool m_replacePending = false;
    bool m_applyingFilter = false; // a filter the user set is being applied
    bool m_movingToFirstShown = false;
    bool m_typingFilter = false;                  // the filter row's text is being applied
    std::unique_ptr<ui::SingleShot> m_typedPause; // made by the clock when first needed
    bool m_fitted = false;
    int m_filterUpdateDepth = 0;
    bool m_filterDirty = false;
    std::vector<std::pair<int, FilterHandle>> m_filterRowHandles; // column -> condition
    QHash<int, QString> m_filterRowTexts;

    QList<QPersistentModelIndex> m_selectionOrder; // records, in the order selected
    QList<int> m_savedSelectionRows;
    bool m_restoringSelection = false;
    QList<QVariantList> m_savedExpanded;
    int m_savedCurrentDsRow = -1;
    int m_columnBeforeReset = -1;
    bool m_resetFromDataset = false;

    QString m_searchText;
    int m_searchColumn = -1;
    bool m_searching = false;
};

} // namespace yrk::grid
