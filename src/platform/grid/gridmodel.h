#pragma once
#include "platform/db/dataset.h"
#include "platform/grid/columnspec.h"
#include "platform/grid/gridfilter.h"

#include <QAbstractItemModel>
#include <QDateTime>
#include <QPointer>
#include <optional>
#include <vector>

namespace yrk::grid {

// The rows of a dataset as a grid shows them: its declared columns, the
// grid's own filter and sort on top of the dataset's rows, and grouping into
// group rows with footers. Values are read from the dataset on demand; the
// model keeps only row numbers (and, while sorted or grouped, the keys of the
// sort columns).
//
// Tree shape: without grouping every record is a top-level row. With
// grouping the top level holds the groups of the first group column, each
// group holds the groups of the next column, the last level holds records;
// a group's footer row (when summaries ask for one) follows the group as its
// sibling, so that it can stay visible while the group is collapsed. A
// record inserted while grouped shows at the end of the top level until the
// next rebuild.
//
// "Position" is a record's place among the records in view order (0-based),
// as the record counter and the navigator see it; "dataset row" is the row
// number in the dataset (its visible rows).
class GridModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum class NodeKind { Data, Group, GroupFooter };
    enum Role {
        DatasetRowRole = Qt::UserRole + 1, // int, -1 for group and footer rows
        NodeKindRole,                      // int(NodeKind)
        GroupLevelRole,                    // int, 0 for the outermost groups and their records
    };

    explicit GridModel(db::Dataset* ds, QObject* parent = nullptr);
    ~GridModel() override;

    db::Dataset* dataset() const { return m_ds; } // not owned

    // ------------------------------------------------------------ columns
    void setColumns(const std::vector<ColumnSpec>& columns);
    const std::vector<ColumnSpec>& columns() const { return m_columns; }
    ColumnSpec& columnSpec(int column) { return m_columns[size_t(column)]; }
    int columnOfField(const QString& field) const; // -1 when the grid has no such column
    int fieldIndex(int column) const;              // dataset column, -1 when the dataset lacks the field
    const db::Field* field(int column) const;      // nullptr when closed or absent
    // Adds a column for a dataset field the grid does not show yet.
    int addColumn(const ColumnSpec& spec);
    bool isCheckColumn(int column) const;
    bool isNumericColumn(int column) const;
    QString caption(int column) const;
    Qt::Alignment alignment(int column) const;

    // ------------------------------------------------------------ values
    QVariant value(int dsRow, int column) const;
    QString displayText(int dsRow, int column) const;
    QString formatValue(int column, const QVariant& v) const;

    // ------------------------------------------------------------ filter, sort, grouping
    GridFilter& filter() { return m_filter; }
    const GridFilter& filter() const { return m_filter; }
    bool acceptsRow(int dsRow) const; // by the grid filter as of the last rebuild
    struct SortKey {
        int column;
        Qt::SortOrder order = Qt::AscendingOrder;
        bool operator==(const SortKey&) const = default;
    };
    void setSortKeys(const std::vector<SortKey>& keys); // rebuilds
    const std::vector<SortKey>& sortKeys() const { return m_sortKeys; }
    void setGroupColumns(const std::vector<int>& columns); // rebuilds
    // Sort keys and grouping together, with one rebuild.
    void configure(const std::vector<SortKey>& keys, const std::vector<int>& groupColumns);
    const std::vector<int>& groupColumns() const { return m_groupColumns; }
    bool isGrouped() const { return !m_groupColumns.empty(); }
    // Recomputes the rows from the dataset (after a filter change).
    void rebuild();
    // Posts a changed pending record of the dataset, drops an unchanged one
    // (what the dataset does before it moves); raises what the post raises.
    void settle();

    // ------------------------------------------------------------ summaries
    void setSummaries(const std::vector<SummarySpec>& summaries);
    const std::vector<SummarySpec>& summaries() const { return m_summaries; }
    bool hasFooterSummaries() const;
    bool hasGroupFooterSummaries() const;
    QString footerText(int column) const; // empty when the column has no footer summary
    QVariant footerValue(int column) const;
    void setGroupFooterMode(GroupFooterMode mode); // rebuilds when footer rows come or go
    GroupFooterMode groupFooterMode() const { return m_groupFooterMode; }

    // ------------------------------------------------------------ mapping
    int recordCount() const { return int(m_order.size()); }
    int datasetRowAt(int position) const { return m_order[size_t(position)]; }
    int positionOfDatasetRow(int dsRow) const; // -1 when filtered out
    QModelIndex indexOfPosition(int position, int column = 0) const;
    QModelIndex indexOfDatasetRow(int dsRow, int column = 0) const;
    NodeKind kind(const QModelIndex& index) const;
    int datasetRow(const QModelIndex& index) const; // -1 for group and footer rows
    int position(const QModelIndex& index) const;   // -1 for group and footer rows
    int groupLevel(const QModelIndex& index) const;
    QString groupText(const QModelIndex& index) const;      // "Partener : ABC"
    QVariantList groupPath(const QModelIndex& index) const; // keys from the outermost group
    QModelIndex indexOfGroupPath(const QVariantList& path) const;
    QString groupFooterText(const QModelIndex& index, int column) const;
    QVariant groupFooterValue(const QModelIndex& index, int column) const;
    // Records of a group or footer row: [begin, end) positions.
    std::pair<int, int> groupRange(const QModelIndex& index) const;

    // ------------------------------------------------------------ QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // A new caption for a column (a translated one): kept in the column's
    // declaration, so that every part of the grid shows it.
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Writes through the dataset; raises what the dataset raises (a refused
    // value, a rule of the screen). A typed text that is no number or date
    // where the column holds one is refused naming the column's caption,
    // the label the clerk sees.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // Sorting by a header click: one key, replacing the others.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

signals:
    void summariesChanged();

private:
    void refuseUnreadable(int column, const QString& text) const;
    struct Agg {
        double sum = 0;
        int count = 0;
        double min = 0;
        double max = 0;
        void add(double v);
        void merge(const Agg& o);
    };
    struct Child {
        enum Kind : int { Group, Footer, Leaf } kind;
        int index; // group number, or the record's position
    };
    struct Group {
        int parent = -1;
        int level = 0;
        int row = 0;
        int begin = 0;
        int end = 0;
        int footerRow = -1;
        std::vector<Child> children; // empty at the last level: the records are implied
        std::vector<Agg> aggs;       // per summary
    };

    struct Compiled {
        FilterOperator op = FilterOperator::Equal;
        int fieldIdx = -1;
        int column = -1; // grid column, for the texts of LIKE on non-text fields
        db::FieldType type = db::FieldType::Unknown;
        bool valueNull = false;
        std::optional<double> num;
        std::optional<QDateTime> moment;
        std::optional<bool> flag;
        QString text;
    };
    void compileFilter();

    Child childAt(const QModelIndex& index) const;
    void rebuildRows();
    void buildGroups();
    void computeSummaries();
    void scheduleSummaries();
    void rebuildPositions();
    void resolveFields();
    double numericValue(int dsRow, int fieldIdx, bool& isNull) const;
    QString summaryText(const SummarySpec& s, const Agg& a) const;
    QVariant summaryValue(const SummarySpec& s, const Agg& a) const;
    int summaryIndex(int column, SummarySpec::Position pos) const;
    bool footersNeeded() const;

    void onReset();
    void onRowChanged(int dsRow);
    void onAboutToInsert(int dsRow);
    void onInserted(int dsRow);
    void onAboutToRemove(int dsRow);
    void onRemoved(int dsRow);

    QPointer<db::Dataset> m_ds;
    std::vector<ColumnSpec> m_columns;
    std::vector<int> m_fieldIdx;
    GridFilter m_filter;
    std::vector<Compiled> m_compiled;
    bool m_filterBlocksAll = false;
    std::vector<SortKey> m_sortKeys;
    std::vector<int> m_groupColumns;
    std::vector<SummarySpec> m_summaries;
    GroupFooterMode m_groupFooterMode = GroupFooterMode::WhenExpanded;

    std::vector<int> m_order; // position -> dataset row
    std::vector<int> m_pos;   // dataset row -> position, -1 when filtered out
    std::vector<Group> m_groups;
    std::vector<Child> m_rootChildren; // grouped mode only
    std::vector<int> m_leafGroups;     // last-level groups in position order
    int m_groupedEnd = 0;              // positions below belong to groups; above: inserted rows
    std::vector<Agg> m_footerAggs;     // per summary
    bool m_summariesPending = false;

    int m_pendingInsertPos = -1;
    int m_pendingRemovePos = -1;
    bool m_pendingRemoveRebuild = false;
};

} // namespace yrk::grid
