#pragma once
// Parts of DataGrid that screens do not use directly.
#include <QFrame>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <vector>

class QLineEdit;
class QHBoxLayout;
class QCheckBox;

namespace yrk::grid {

class DataGrid;
class FilterRowWidget;

// The tree view under the grid: paints group and footer rows across the
// columns, carries the filter row between header and rows, and turns keys
// into the grid's actions.
class GridTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit GridTreeView(DataGrid* grid);
    void setFilterRowVisible(bool visible);
    FilterRowWidget* filterRow() const { return m_filterRow; }
    int filterRowHeight() const;

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyboardSearch(const QString& search) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // Tab on the grid itself moves to the next editable cell while there is
    // one; past the last one the focus leaves the grid as usual.
    bool focusNextPrevChild(bool next) override;

private:
    DataGrid* m_grid;
    FilterRowWidget* m_filterRow = nullptr;
};

// Paints records in the grid's colours and edits them by column kind. A
// value the dataset refuses is reported and the editor opens again with what
// was typed, so nothing typed is lost.
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridDelegate(DataGrid* grid);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // What an editor of this delegate holds.
    QString editorText(QWidget* editor) const;
    // Hands the editor's text to the record of `index`; false when the
    // dataset refused it: the refusal is said once the editor has closed and
    // the editor opens again with the text.
    bool write(QWidget* editor, const QModelIndex& index) const;

protected:
    // Tab and Shift+Tab in an editor (or in a part of one) move the grid to
    // the next or previous editable cell.
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    DataGrid* m_grid;
    mutable QPersistentModelIndex m_retryIndex;
    mutable QString m_retryText;
};

// Totals under the columns, aligned with the header.
class FooterBar : public QWidget {
    Q_OBJECT
public:
    explicit FooterBar(DataGrid* grid);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DataGrid* m_grid;
};

// One box per column between the header and the rows.
class FilterRowWidget : public QWidget {
    Q_OBJECT
public:
    FilterRowWidget(DataGrid* grid, QTreeView* view);
    void relayout();
    void setText(int column, const QString& text); // without applying it
    QString text(int column) const;
    QLineEdit* editor(int column) const;

private:
    void ensureEditors();
    DataGrid* m_grid;
    QTreeView* m_view;
    std::vector<QLineEdit*> m_edits;
};

// The conditions of the filter under the grid, each with a box that switches
// it off, a box for the whole filter and a button that clears it.
class FilterPanel : public QFrame {
    Q_OBJECT
public:
    explicit FilterPanel(DataGrid* grid);
    void rebuild();

private:
    DataGrid* m_grid;
    QHBoxLayout* m_row;
};

// The grouping of the grid: one button per grouped column, which removes it.
class GroupByBox : public QFrame {
    Q_OBJECT
public:
    explicit GroupByBox(DataGrid* grid);
    void rebuild();

private:
    DataGrid* m_grid;
    QHBoxLayout* m_row;
};

} // namespace yrk::grid
