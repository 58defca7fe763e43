/*
 * Paints and edits the grid around a QTreeView: rows, cells and their editors, the filter row, the
 * totals bar, the filter panel and the grouping box. The pieces take model, options and style from
 * one DataGrid and hand user actions back to it. The tree's header is the common source of column
 * positions, so whatever lines up with the columns is placed again when they move, resize or
 * scroll. Work that could destroy the widget it came from, or disturb a closing editor, is posted
 * with a zero timer and runs once the current event is over.
 */
#include "platform/grid/datagrid.h"
#include "platform/grid/gridview_p.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

namespace yrk::grid {

namespace {

// Shared by the rows, the cells and the totals bar, so that their lines match.
QColor gridLineColour()
{
    return QColor(0xB4, 0xB3, 0x94);
}

} // namespace

// ================================================================ GridTreeView

GridTreeView::GridTreeView(DataGrid* grid) : QTreeView(grid), m_grid(grid)
{
    setUniformRowHeights(true);
    setRootIsDecorated(false);
    setAllColumnsShowFocus(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setExpandsOnDoubleClick(true);
    header()->setSectionsMovable(true);
    header()->setStretchLastSection(false);
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header()->setContextMenuPolicy(Qt::CustomContextMenu);
    // The filter row is created on first use, hence the null checks here and in the other
    // handlers.
    connect(header(), &QHeaderView::sectionResized, this, [this] {
        if (m_filterRow)
            m_filterRow->relayout();
    });
    connect(header(), &QHeaderView::sectionMoved, this, [this] {
        if (m_filterRow)
            m_filterRow->relayout();
        // Group footer texts are painted at header positions by drawRow, so the rows are redrawn
        // once a column has moved.
        viewport()->update();
    });
}

int GridTreeView::filterRowHeight() const
{
    return fontMetrics().height() + 8;
}

void GridTreeView::setFilterRowVisible(bool visible)
{
    // Created once and then merely shown or hidden, which keeps the typed texts. The geometry
    // update afterwards makes or gives back the strip above the rows.
    if (visible && !m_filterRow) {
        m_filterRow = new FilterRowWidget(m_grid, this);
    }
    if (m_filterRow)
        m_filterRow->setVisible(visible);
    updateGeometries();
}

void GridTreeView::updateGeometries()
{
    // The base class goes first: it sets the top margin for the header alone, which is also what
    // is wanted when the filter row is hidden and the method stops below.
    QTreeView::updateGeometries();
    if (!m_filterRow || m_filterRow->isHidden())
        return;
    const int h = filterRowHeight();
    const int headerHeight = header()->isHidden() ? 0 : header()->sizeHint().height();
    const QMargins m = viewportMargins();
    // The strip for the filter row is taken from the viewport by enlarging its top margin. With a
    // header of 20 and a row of 22 the margin is 42; the header then sits 42 above the viewport
    // and the filter row 22 above it.
    if (m.top() != headerHeight + h)
        setViewportMargins(m.left(), headerHeight + h, m.right(), m.bottom());
    const QRect vg = viewport()->geometry();
    // The tree view placed its header against the viewport as it stood before
    // the filter row took its place; put the header back above the row, or the
    // row would cover the captions.
    if (!header()->isHidden())
        header()->setGeometry(vg.left(), vg.top() - h - headerHeight, vg.width(), headerHeight);
    m_filterRow->setGeometry(vg.left(), vg.top() - h, vg.width(), h);
    m_filterRow->relayout();
}

void GridTreeView::scrollContentsBy(int dx, int dy)
{
    QTreeView::scrollContentsBy(dx, dy);
    // Vertical scrolling leaves the column positions alone, so the filter row and the totals bar
    // follow sideways movement only.
    if (dx != 0) {
        if (m_filterRow)
            m_filterRow->relayout();
        if (m_grid->m_footer)
            m_grid->m_footer->update();
    }
}

// Data rows take the usual way through the tree and the delegate. Group and group footer rows are
// painted here as a band, and the delegate's paint is not called for them.
void GridTreeView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const GridModel* m = m_grid->model();
    const GridModel::NodeKind kind = m->kind(index);
    if (kind == GridModel::NodeKind::Data) {
        QTreeView::drawRow(painter, option, index);
        return;
    }
    const GridStyleSheet& st = m_grid->gridStyle();
    // The band starts at 0 and is as wide as the viewport, so it fills the visible row however far
    // the columns are scrolled.
    const QRect row(0, option.rect.y(), viewport()->width(), option.rect.height());
    painter->save();
    const bool current = selectionModel() && selectionModel()->isRowSelected(index.row(), index.parent());
    const QColor bg = kind == GridModel::NodeKind::Group ? st.group : st.footer;
    painter->fillRect(row, current ? st.selection : bg);
    const int level = m->groupLevel(index);
    const int indent = indentation();
    // The left edge of the columns in viewport coordinates, negative once scrolled to the right;
    // it lets the branch mark and the group text scroll with the columns.
    const int firstVisual = -header()->offset();
    const int treeLeft = header()->sectionViewportPosition(treePosition() < 0 ? 0 : treePosition());
    if (kind == GridModel::NodeKind::Group) {
        // Room for the expand mark, one indentation more for each level: at an indentation of 20,
        // a group of level 1 gets 40 pixels and its text starts just after them.
        const QRect branch(firstVisual, row.y(), indent * (level + 1), row.height());
        drawBranches(painter, branch, index);
        QFont f = font();
        f.setBold(st.groupBold);
        painter->setFont(f);
        painter->setPen(current ? st.selectionText : st.groupText);
        const QRect text(branch.right() + 4, row.y(), row.width() - branch.right() - 8, row.height());
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                          painter->fontMetrics().elidedText(m->groupText(index), Qt::ElideRight, text.width()));
    } else {
        painter->setPen(current ? st.selectionText : st.footerText);
        // Goes through the columns in the order they are shown, translating to the logical index
        // that the model and the section calls expect.
        for (int v = 0; v < header()->count(); ++v) {
            const int col = header()->logicalIndex(v);
            if (header()->isSectionHidden(col))
                continue;
            QRect cell(header()->sectionViewportPosition(col), row.y(), header()->sectionSize(col), row.height());
            // The tree column's footer text starts after the indentation of its level, in line
            // with the nesting of the groups.
            if (col == treePosition() || (treePosition() < 0 && col == 0))
                cell.setLeft(std::max(cell.left(), treeLeft) + indent * (level + 1));
            const QString text = m->groupFooterText(index, col);
            if (text.isEmpty())
                continue;
            // Cut on the left, so that the end of a total too long for its column stays readable.
            painter->drawText(cell.adjusted(3, 0, -3, 0), int(m->alignment(col)),
                              painter->fontMetrics().elidedText(text, Qt::ElideLeft, cell.width() - 6));
        }
    }
    painter->setPen(gridLineColour());
    painter->drawLine(row.bottomLeft(), row.bottomRight());
    painter->restore();
}

void GridTreeView::keyPressEvent(QKeyEvent* event)
{
    // While a cell is being edited the shortcuts below are off, so that Delete or Escape cannot
    // act on the record from here.
    if (state() == QAbstractItemView::EditingState) {
        QTreeView::keyPressEvent(event);
        return;
    }
    DataGrid* g = m_grid;
    const GridOptions& o = g->options();
    db::Dataset* ds = g->dataset();
    // Tests the dataset for null first; the uses of ds below rely on this flag or on a check of
    // their own.
    const bool writable = o.editable && ds && ds->isOpen() && !ds->isReadOnly();
    switch (event->key()) {
    case Qt::Key_Down:
        // Down on the last record appends a new one: with 5 records that is position 4. The count
        // is tested as well because in an empty grid a position of -1 would equal 0 - 1. A record
        // still being edited is not left this way; the key then goes to the tree.
        if (writable && o.appendAllowed && event->modifiers() == Qt::NoModifier && g->recordCount() > 0
            && g->currentPosition() == g->recordCount() - 1 && !ds->isEditing()) {
            g->guarded([g] { g->appendRecord(); });
            return;
        }
        break;
    case Qt::Key_Insert:
        if (writable && event->modifiers() == Qt::NoModifier) {
            g->guarded([g] { g->insertRecord(); });
            return;
        }
        break;
    case Qt::Key_Delete:
        if (writable && o.deleteAllowed && event->modifiers() == Qt::ControlModifier) {
            g->guarded([g] { g->deleteRecord(); });
            return;
        }
        break;
    case Qt::Key_Escape:
        // Escape undoes one thing at a time: the first press ends a running search, and the next
        // cancels the edit of the record.
        if (!g->incrementalSearchText().isEmpty()) {
            g->clearIncrementalSearch();
            return;
        }
        if (ds && ds->isEditing()) {
            g->guarded([g] { g->cancelRecord(); });
            return;
        }
        break;
    case Qt::Key_Backspace:
        if (o.incrementalSearch && !g->incrementalSearchText().isEmpty()) {
            // The search takes the whole text, so it is started afresh with one character less:
            // "abc" becomes "ab". When nothing remains the search simply stays cleared.
            QString s = g->incrementalSearchText();
            s.chop(1);
            g->clearIncrementalSearch();
            if (!s.isEmpty())
                g->incrementalSearch(s);
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // Ctrl+Enter presses the "..." of a picker's cell
        if (event->modifiers() == Qt::ControlModifier && g->model()->datasetRow(currentIndex()) >= 0
            && g->column(currentIndex().column()).kind == ColumnSpec::Ellipsis
            && g->openPicker(currentIndex().column()))
            return;
        const int row = g->model()->datasetRow(currentIndex());
        // Enter does not activate a record that is being edited. The key goes on to the tree in
        // either case.
        if (row >= 0 && !(writable && ds->isEditing())) {
            emit g->recordActivated(row);
        }
        break;
    }
    default:
        break;
    }
    QTreeView::keyPressEvent(event);
}

void GridTreeView::keyboardSearch(const QString& search)
{
    // Replaces the tree's own search by typing. The text collects in the grid, so typing "a" and
    // then "b" searches for "ab"; with the option off, typed characters are dropped.
    if (!m_grid->options().incrementalSearch || search.isEmpty())
        return;
    m_grid->incrementalSearch(m_grid->incrementalSearchText() + search);
}

void GridTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Taken before the base class acts, as expanding or collapsing a group can change which row
    // lies under the pointer.
    const QModelIndex i = indexAt(event->position().toPoint());
    QTreeView::mouseDoubleClickEvent(event);
    const int row = m_grid->model()->datasetRow(i);
    // A double click on an editable cell is meant for its editor, so activation is left to cells
    // that cannot be edited. Group rows have no dataset row and drop out too.
    if (row >= 0 && !(i.flags() & Qt::ItemIsEditable))
        emit m_grid->recordActivated(row);
}

bool GridTreeView::focusNextPrevChild(bool next)
{
    // Only a Tab on the grid itself: the filter row's boxes are children of
    // the view and pass the focus among themselves.
    if (hasFocus() && state() != QAbstractItemView::EditingState && m_grid->model()) {
        // The grid picks the next cell for Tab, or the previous one for Shift+Tab. An invalid
        // answer lets the focus leave the grid through the base class.
        const QModelIndex to = m_grid->tabTarget(currentIndex(), !next);
        if (to.isValid()) {
            setCurrentIndex(to);
            return true;
        }
    }
    return QTreeView::focusNextPrevChild(next);
}

// ================================================================ GridDelegate

namespace {

// Where a picker's cell that takes no typing shows its "..." button: at its
// right end, square.
QRect pickerButtonRect(const QRect& cell)
{
    // A cell 100 wide and 18 high gets a button of 18, a cell 12 high one of 16, and a cell 10
    // wide one of 10. Painting and click testing both use this rectangle, so they agree on where
    // the button is.
    const int side = std::min(cell.width(), std::max(16, cell.height()));
    return {cell.right() - side + 1, cell.top(), side, cell.height()};
}

// A line box with a "..." button for lookups.
class EllipsisEditor : public QWidget {
public:
    // Without Q_OBJECT this class is unknown to qobject_cast, which is why the delegate recognises
    // it with dynamic_cast.
    EllipsisEditor(QWidget* parent, std::function<void()> onButton) : QWidget(parent)
    {
        auto* lay = new QHBoxLayout(this);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(0);
        edit = new QLineEdit(this);
        edit->setFrame(false);
        auto* button = new QToolButton(this);
        button->setText(QStringLiteral("..."));
        button->setObjectName(QStringLiteral("ellipsisButton"));
        // A click on the button must not take the focus from the line: losing it would commit and
        // close the editor before the click arrives.
        button->setFocusPolicy(Qt::NoFocus);
        lay->addWidget(edit, 1);
        lay->addWidget(button);
        // The view gives the focus to the editor as a whole; the proxy passes it on to the line.
        setFocusProxy(edit);
        QObject::connect(button, &QToolButton::clicked, this, [onButton] {
            if (onButton)
                onButton();
        });
    }
    QLineEdit* edit = nullptr;
};

} // namespace

GridDelegate::GridDelegate(DataGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const GridModel* m = m_grid->model();
    const GridStyleSheet& st = m_grid->gridStyle();
    // Position of the record among the shown ones, negative for a row without one. Position 0
    // counts as even, and so does a negative one.
    const int pos = m->position(index);
    CellStyle cs;
    const bool even = pos < 0 || pos % 2 == 0;
    cs.background = even ? st.contentEven : st.contentOdd;
    cs.text = even ? st.contentEvenText : st.contentOddText;
    if (!cs.background.isValid())
        cs.background = st.content;
    if (!cs.text.isValid())
        cs.text = st.contentText;
    // Runs after the defaults are filled in, so the styler changes just what it wants. It receives
    // the dataset row, not the position on screen.
    if (m_grid->cellStyler() && pos >= 0)
        m_grid->cellStyler()(m->datasetRowAt(pos), index.column(), cs);
    opt.backgroundBrush = cs.background;
    opt.palette.setColor(QPalette::Text, cs.text);
    if (cs.bold)
        opt.font.setBold(true);
    if (opt.state & QStyle::State_Selected) {
        opt.font.setFamilies({st.selectionFontFamily, opt.font.family()});
        opt.font.setBold(cs.bold);
    }

    // A picker's current cell shows its "..." beside the value, not over
    // its last digits.
    const bool pickerButton = m_grid->opensPickerOnly(index) && m_grid->view()->currentIndex() == index;
    // Narrows the copy alone; option.rect keeps the full cell, which the grid lines and the button
    // below need.
    if (pickerButton)
        opt.rect.setRight(pickerButtonRect(option.rect).left() - 1);

    const QWidget* w = opt.widget;
    QStyle* style = w ? w->style() : QApplication::style();
    // The matched part of an incremental search is marked behind the text.
    if (!m_grid->incrementalSearchText().isEmpty() && index.column() == m_grid->incrementalSearchColumn()
        && m_grid->currentDatasetRow() >= 0 && m->datasetRow(index) == m_grid->currentDatasetRow()) {
        // The style paints the whole cell first, then the mark is filled over its text, and so the
        // text has to be drawn a second time on top.
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
        const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, w).adjusted(3, 1, -3, -1);
        const QFontMetrics fm(opt.font);
        const int prefix = fm.horizontalAdvance(opt.text.left(m_grid->incrementalSearchText().size()));
        const int full = fm.horizontalAdvance(opt.text);
        int x = textRect.left();
        // Right-aligned text begins its own width before the right edge: with the edge at 100 and
        // a text of 40 the mark starts at 60.
        if (opt.displayAlignment & Qt::AlignRight)
            x = textRect.right() - full;
        painter->save();
        painter->fillRect(QRect(x, textRect.top(), prefix, textRect.height()), st.incSearch);
        painter->setPen(cs.text);
        painter->setFont(opt.font);
        painter->drawText(QRect(x, textRect.top(), full + 2, textRect.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          opt.text);
        painter->restore();
    } else {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
    }
    painter->save();
    painter->setPen(gridLineColour());
    // Lines on the right and bottom edges are enough, as the neighbouring cells supply the other
    // two.
    painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
    // a cell whose value only its picker gives shows the picker's button,
    // the button an editable cell's editor has
    if (pickerButton) {
        QStyleOptionButton button;
        button.rect = pickerButtonRect(option.rect);
        button.text = QStringLiteral("...");
        const auto& enabled = m_grid->column(index.column()).ellipsisEnabled;
        // A column without an ellipsisEnabled function counts as enabled.
        button.state = QStyle::State_Raised | (!enabled || enabled() ? QStyle::State_Enabled : QStyle::State_None);
        style->drawControl(QStyle::CE_PushButton, &button, painter, w);
    }
}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const ColumnSpec& spec = m_grid->column(index.column());
    switch (spec.kind) {
    case ColumnSpec::PickList: {
        auto* box = new QComboBox(parent);
        box->addItems(spec.pickList);
        box->setFrame(false);
        return box;
    }
    case ColumnSpec::Memo: {
        auto* edit = new QPlainTextEdit(parent);
        // Keeps Tab from being typed into the text as a character.
        edit->setTabChangesFocus(true);
        return edit;
    }
    case ColumnSpec::Ellipsis: {
        QPointer<DataGrid> grid(m_grid);
        const int column = index.column();
        // No callback is passed, because the click handler connected below needs the pointer to
        // the finished editor.
        auto* ed = new EllipsisEditor(parent, nullptr);
        // The line inside has the focus: its Tab and its leaving are the editor's.
        ed->edit->installEventFilter(const_cast<GridDelegate*>(this));
        if (const auto& enabled = m_grid->column(column).ellipsisEnabled; enabled && !enabled())
            ed->findChild<QToolButton*>(QStringLiteral("ellipsisButton"))->setEnabled(false);
        // The lookup runs once the editor is gone, so that what it writes
        // into the record is what the cell shows.
        QObject::connect(ed->findChild<QToolButton*>(QStringLiteral("ellipsisButton")), &QToolButton::clicked, ed,
                         [this, ed, grid, column] {
                             // The editor is closed without a commitData signal, so this handler
                             // does not write the typed text. The const_cast is needed because
                             // createEditor is const and signals are not.
                             emit const_cast<GridDelegate*>(this)->closeEditor(ed, QAbstractItemDelegate::NoHint);
                             QTimer::singleShot(0, grid, [grid, column] {
                                 if (!grid)
                                     return;
                                 // Looked up when the timer fires rather than captured, so the
                                 // handler is the one the column has at that moment.
                                 const auto& handler = grid->column(column).onEllipsis;
                                 if (handler)
                                     grid->guarded(handler);
                             });
                         });
        return ed;
    }
    default: {
        // No cut at the column's width: the field refuses a longer text
        // with the column's message, the text staying in the cell.
        auto* edit = new QLineEdit(parent);
        edit->setFrame(false);
        Q_UNUSED(option);
        return edit;
    }
    }
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    QString text = index.data(Qt::EditRole).toString();
    // Puts back a text that write() could not store, once. The saved text is cleared at the same
    // time, so the next edit of that cell starts from the model's value again.
    if (m_retryIndex.isValid() && m_retryIndex == index) {
        text = m_retryText;
        m_retryIndex = QPersistentModelIndex();
        m_retryText.clear();
    }
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        // A value missing from the list is added to it, otherwise opening and leaving the cell
        // would change it. An empty value is not added: the index becomes -1, the current text is
        // empty, and write() sees no change.
        const int i = box->findText(text);
        if (i < 0 && !text.isEmpty())
            box->addItem(text);
        box->setCurrentIndex(box->findText(text));
    } else if (auto* pe = qobject_cast<QPlainTextEdit*>(editor)) {
        pe->setPlainText(text);
    } else if (auto* ed = dynamic_cast<EllipsisEditor*>(editor)) {
        ed->edit->setText(text);
    } else if (auto* le = qobject_cast<QLineEdit*>(editor)) {
        le->setText(text);
    }
}

// The counterpart of setEditorData. An editor of another type gives an empty string.
QString GridDelegate::editorText(QWidget* editor) const
{
    if (auto* box = qobject_cast<QComboBox*>(editor))
        return box->currentText();
    if (auto* pe = qobject_cast<QPlainTextEdit*>(editor))
        return pe->toPlainText();
    if (auto* ed = dynamic_cast<EllipsisEditor*>(editor))
        return ed->edit->text();
    if (auto* le = qobject_cast<QLineEdit*>(editor))
        return le->text();
    return {};
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const
{
    // The result is dropped here since write() arranges for the report of a failure itself.
    write(editor, index);
}

// Returns true when the text was stored or had not changed, and false when the model threw. In the
// latter case the error is shown later and the cell is opened again with the refused text.
bool GridDelegate::write(QWidget* editor, const QModelIndex& index) const
{
    const QString text = editorText(editor);
    // An unchanged cell writes nothing (and does not start an edit).
    if (text == index.data(Qt::EditRole).toString())
        return true;
    try {
        m_grid->model()->setData(index, text, Qt::EditRole);
        return true;
    } catch (...) {
        // The message waits until the editor has closed: a box shown now
        // would take the focus from the editor and commit it again.
        const std::exception_ptr error = std::current_exception();
        QPointer<DataGrid> grid(m_grid);
        // Rows can move before the timer fires; a persistent index follows its cell or turns
        // invalid.
        const QPersistentModelIndex where(index);
        QTimer::singleShot(0, grid, [this, grid, error, where, text] {
            if (!grid)
                return;
            DataGrid::report(error);
            if (!where.isValid())
                return;
            // Has to be set before edit() below, which makes the view call setEditorData, where
            // the saved text is picked up.
            m_retryIndex = where;
            m_retryText = text;
            grid->view()->setCurrentIndex(where);
            grid->view()->edit(where);
        });
        return false;
    }
}

bool GridDelegate::eventFilter(QObject* object, QEvent* event)
{
    auto* part = qobject_cast<QWidget*>(object);
    // The editor the view knows is the child of its viewport; a line inside
    // an editor with a button is a part of it.
    QWidget* editor = part;
    QWidget* viewport = m_grid->view()->viewport();
    // Climbs from the widget that got the event to the direct child of the viewport. A plain line
    // editor ends at itself; the line inside an EllipsisEditor ends at that editor. Anything
    // outside the viewport ends at null and is left alone.
    while (editor && editor->parentWidget() != viewport)
        editor = editor->parentWidget();
    if (!editor)
        return false;
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // Shift+Tab can arrive as Backtab or as Tab with Shift held, so both forms are tested.
            const bool backwards = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
            QPointer<DataGrid> grid(m_grid);
            grid->guarded([&] { grid->tabFromEditor(editor, backwards); });
            // Consumed here, or the base delegate would commit the editor and move on by itself a
            // second time.
            return true;
        }
    }
    if (editor != part) {
        // Focus leaving the line leaves the editor, unless the editor is
        // being closed already (its closing moves the focus).
        QTreeView* v = m_grid->view();
        // The base class gets the outer editor instead of the line, as the signals it sends to
        // commit and close must name the widget the view knows.
        if (event->type() == QEvent::FocusOut && v->indexWidget(v->currentIndex()) == editor)
            return QStyledItemDelegate::eventFilter(editor, event);
        return false;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

void GridDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    if (qobject_cast<QPlainTextEdit*>(editor)) {
        QRect r = option.rect;
        // A memo opens over the rows below it: five row heights, but at least 80 pixels. A row of
        // 18 gives 90, and one of 14 would give 70 and so gets 80.
        r.setHeight(std::max(r.height() * 5, 80));
        editor->setGeometry(r);
        return;
    }
    QStyledItemDelegate::updateEditorGeometry(editor, option, index);
}

bool GridDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                               const QModelIndex& index)
{
    // The button of a picker cell is painted, not a real widget, so its click is recognised here
    // by position. If no picker opens, the event goes the normal way.
    if (event->type() == QEvent::MouseButtonRelease && m_grid->opensPickerOnly(index)) {
        const auto* click = static_cast<QMouseEvent*>(event);
        if (click->button() == Qt::LeftButton && pickerButtonRect(option.rect).contains(click->position().toPoint())
            && m_grid->openPicker(index.column()))
            return true;
    }
    try {
        // The base class toggles check boxes by writing to the model, which can throw. Exceptions
        // must not pass through Qt's event handling, so the error is caught here and reported
        // after the event.
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        QTimer::singleShot(0, m_grid, [error] { DataGrid::report(error); });
        return true;
    }
}

// ================================================================ FooterBar

FooterBar::FooterBar(DataGrid* grid) : QWidget(grid), m_grid(grid)
{
    setObjectName(QStringLiteral("footer"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize FooterBar::sizeHint() const
{
    // The width is a mere hint, as the bar expands sideways; the height is fixed by the size
    // policy.
    return {100, fontMetrics().height() + 8};
}

void FooterBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const GridStyleSheet& st = m_grid->gridStyle();
    p.fillRect(rect(), st.footer);
    QTreeView* view = m_grid->view();
    QHeaderView* h = view->header();
    // The left edge of the viewport in this bar's own coordinates. Adding it to a section's
    // position puts the totals exactly under their columns, whatever frame the view has.
    const int offset = view->viewport()->mapTo(m_grid, QPoint(0, 0)).x() - x();
    p.setPen(st.footerText);
    for (int v = 0; v < h->count(); ++v) {
        const int col = h->logicalIndex(v);
        if (h->isSectionHidden(col))
            continue;
        const QString text = m_grid->model()->footerText(col);
        // A column without a total gets no box either.
        if (text.isEmpty())
            continue;
        const QRect cell(offset + h->sectionViewportPosition(col), 2, h->sectionSize(col), height() - 4);
        p.setPen(gridLineColour());
        p.drawRect(cell.adjusted(1, 0, -2, -1));
        p.setPen(st.footerText);
        p.drawText(cell.adjusted(4, 0, -4, 0), int(m_grid->model()->alignment(col)),
                   p.fontMetrics().elidedText(text, Qt::ElideLeft, cell.width() - 8));
    }
}

// ================================================================ FilterRowWidget

FilterRowWidget::FilterRowWidget(DataGrid* grid, QTreeView* view) : QWidget(view), m_grid(grid), m_view(view)
{
    setObjectName(QStringLiteral("filterRow"));
    setAutoFillBackground(true);
}

// Keeps one line per model column, with the place in m_edits equal to the logical column. Lines
// are added and removed at the end, so the others keep their text when the number of columns
// changes.
void FilterRowWidget::ensureEditors()
{
    const int n = m_grid->model() ? m_grid->model()->columnCount() : 0;
    while (int(m_edits.size()) > n) {
        delete m_edits.back();
        m_edits.pop_back();
    }
    while (int(m_edits.size()) < n) {
        const int column = int(m_edits.size());
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("filterRow_%1").arg(column));
        e->setFrame(true);
        // textEdited reports typing alone, so texts set by setText() do not come back to the grid
        // as edits.
        connect(e, &QLineEdit::textEdited, this,
                [this, column](const QString& t) { m_grid->onFilterRowEdited(column, t); });
        // editingFinished comes on Enter and again when the focus leaves. The modified flag,
        // cleared after the first report, keeps the same text from being reported twice.
        connect(e, &QLineEdit::editingFinished, this, [this, column, e] {
            if (!e->isModified())
                return; // left again without typing: said already
            e->setModified(false);
            m_grid->onFilterRowLeft(column, e->text());
        });
        m_edits.push_back(e);
    }
}

void FilterRowWidget::relayout()
{
    ensureEditors();
    QHeaderView* h = m_view->header();
    for (size_t c = 0; c < m_edits.size(); ++c) {
        QLineEdit* e = m_edits[c];
        // The header may have fewer sections than the model has columns; lines without a visible
        // section are hidden.
        if (int(c) >= h->count() || h->isSectionHidden(int(c))) {
            e->hide();
            continue;
        }
        // The section position already includes the horizontal scrolling, and may be negative for
        // a column scrolled partly out.
        e->setGeometry(h->sectionViewportPosition(int(c)), 0, h->sectionSize(int(c)), height());
        e->show();
    }
}

void FilterRowWidget::setText(int column, const QString& text)
{
    ensureEditors();
    // A column out of range is ignored.
    if (column >= 0 && size_t(column) < m_edits.size())
        m_edits[size_t(column)]->setText(text);
}

QString FilterRowWidget::text(int column) const
{
    // Unlike setText() and editor(), this does not create the lines first; a column without one
    // reads as empty.
    return column >= 0 && size_t(column) < m_edits.size() ? m_edits[size_t(column)]->text() : QString();
}

QLineEdit* FilterRowWidget::editor(int column) const
{
    // The lines are made on demand, so a caller can get one before the row was ever laid out. Null
    // for a column out of range.
    const_cast<FilterRowWidget*>(this)->ensureEditors();
    return column >= 0 && size_t(column) < m_edits.size() ? m_edits[size_t(column)] : nullptr;
}

// ================================================================ FilterPanel

FilterPanel::FilterPanel(DataGrid* grid) : QFrame(grid), m_grid(grid)
{
    setObjectName(QStringLiteral("filterPanel"));
    setAutoFillBackground(true);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(4, 2, 4, 2);
    m_row->setSpacing(8);
}

void FilterPanel::rebuild()
{
    // Taking an item from the layout hands over its ownership, so both the widget and the item are
    // deleted. The stretch at the end has no widget, and deleting null does nothing.
    while (QLayoutItem* item = m_row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QPalette pal = palette();
    pal.setColor(QPalette::Window, m_grid->gridStyle().filterBox);
    setPalette(pal);
    const GridFilter& f = m_grid->filter();
    // The panel takes no room while there is no filter. A filter that is merely switched off keeps
    // it visible, so that it can be switched on again.
    setVisible(!f.isEmpty());
    if (f.isEmpty())
        return;
    auto* clear = new QToolButton(this);
    clear->setObjectName(QStringLiteral("clearFilter"));
    clear->setText(QStringLiteral("\u2715"));
    clear->setToolTip(QStringLiteral("Sterge filtrul"));
    // Every change rebuilds this panel, so the changes wait until the
    // clicked box has finished its signal.
    connect(clear, &QToolButton::clicked, m_grid,
            [g = m_grid] { QTimer::singleShot(0, g, [g] { g->guarded([g] { g->clearFilter(); }); }); });
    m_row->addWidget(clear);
    auto* active = new QCheckBox(this);
    active->setObjectName(QStringLiteral("filterActive"));
    active->setToolTip(QStringLiteral("Filtru activ"));
    // Set before the signal is connected, or building the panel would itself trigger a change of
    // the filter.
    active->setChecked(f.isActive());
    connect(active, &QCheckBox::toggled, m_grid, [g = m_grid](bool on) {
        QTimer::singleShot(0, g, [g, on] { g->guarded([g, on] { g->setFilterActive(on); }); });
    });
    m_row->addWidget(active);
    for (const auto& e : f.entries()) {
        const FilterCondition& c = e.condition;
        // A condition may concern a field that has no column; its field name then stands in for
        // the caption.
        const int col = m_grid->columnOfField(c.field);
        const QString caption = col >= 0 ? m_grid->model()->caption(col) : c.field;
        QString value = c.displayText.isEmpty() ? c.value.toString() : c.displayText;
        // These operators take no operand. The empty value leaves a space at the end, which
        // trimmed() removes.
        if (c.op == FilterOperator::IsNull || c.op == FilterOperator::IsNotNull)
            value.clear();
        auto* box = new QCheckBox(QStringLiteral("[%1] %2 %3").arg(caption, operatorText(c.op), value).trimmed(), this);
        box->setObjectName(QStringLiteral("filterCondition_%1").arg(e.handle));
        box->setChecked(c.enabled);
        // While the whole filter is off, its single conditions are shown but cannot be changed.
        box->setEnabled(f.isActive());
        // Copied by value: by the time the timer fires the entry may be gone, and the handle is
        // enough to name the condition.
        const FilterHandle handle = e.handle;
        connect(box, &QCheckBox::toggled, m_grid, [g = m_grid, handle](bool on) {
            QTimer::singleShot(
                0, g, [g, handle, on] { g->guarded([g, handle, on] { g->setFilterConditionEnabled(handle, on); }); });
        });
        m_row->addWidget(box);
    }
    m_row->addStretch(1);
}

// ================================================================ GroupByBox

GroupByBox::GroupByBox(DataGrid* grid) : QFrame(grid), m_grid(grid)
{
    setObjectName(QStringLiteral("groupByBox"));
    setAutoFillBackground(true);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(4, 3, 4, 3);
    m_row->setSpacing(4);
    // Keeps the box at a usable height when there is no grouping and so no button in it.
    setMinimumHeight(fontMetrics().height() + 12);
}

void GroupByBox::rebuild()
{
    // Emptied in the same way as the filter panel, deleting the widgets along with their layout
    // items.
    while (QLayoutItem* item = m_row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QPalette pal = palette();
    pal.setColor(QPalette::Window, m_grid->gridStyle().groupByBox);
    setPalette(pal);
    QFont f = font();
    f.setBold(m_grid->gridStyle().groupByBoxBold);
    const QStringList fields = m_grid->grouping();
    // The buttons follow the order of the grouping, outermost field first, and a click on one
    // removes its field.
    for (const QString& field : fields) {
        const int col = m_grid->columnOfField(field);
        auto* b = new QToolButton(this);
        b->setFont(f);
        b->setText((col >= 0 ? m_grid->model()->caption(col) : field) + QStringLiteral("  \u2715"));
        b->setObjectName(QStringLiteral("group_%1").arg(field));
        connect(b, &QToolButton::clicked, m_grid, [g = m_grid, field] {
            QTimer::singleShot(0, g, [g, field] {
                // The grouping is read when the timer fires, not when the button was built, so
                // changes made in between are kept. With A, B and C grouped, a click on B leaves A
                // and C.
                QStringList now = g->grouping();
                now.removeAll(field);
                g->guarded([g, now] { g->setGrouping(now); });
            });
        });
        m_row->addWidget(b);
    }
    m_row->addStretch(1);
}

} // namespace yrk::grid
