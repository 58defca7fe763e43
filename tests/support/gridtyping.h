#pragma once
// Typing into a grid cell the way the clerk does: the cell's editor opens,
// takes the text and is committed with Enter.

#include "platform/grid/datagrid.h"

#include <QLineEdit>
#include <QTest>
#include <QTreeView>

namespace yrk::test {

// The grid row showing `value` in the column of `field`, or -1.
inline int rowShowing(grid::DataGrid* g, const QString& field, const QString& value)
{
    const int col = g->columnOfField(field);
    for (int p = 0; p < g->model()->rowCount(); ++p)
        if (g->model()->indexOfPosition(p, col).data().toString() == value)
            return p;
    return -1;
}

// False when the cell opens no line editor.
inline bool typeIntoCell(grid::DataGrid* g, int row, const QString& field, const QString& text)
{
    QTreeView* v = g->view();
    const QModelIndex cell = g->model()->indexOfPosition(row, g->columnOfField(field));
    v->setCurrentIndex(cell);
    v->edit(cell);
    auto* editor = qobject_cast<QLineEdit*>(v->indexWidget(cell));
    if (!editor)
        return false;
    editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return);
    return true;
}

// As typeIntoCell, key by key over the cell's text, as the clerk types it.
inline bool typeKeysIntoCell(grid::DataGrid* g, int row, const QString& field, const QString& text)
{
    QTreeView* v = g->view();
    const QModelIndex cell = g->model()->indexOfPosition(row, g->columnOfField(field));
    if (v->currentIndex() != cell || !v->indexWidget(cell)) {
        v->setCurrentIndex(cell);
        v->edit(cell);
    }
    // a chooser's cell holds its text box inside
    QWidget* w = v->indexWidget(cell);
    auto* editor = qobject_cast<QLineEdit*>(w);
    if (!editor && w)
        editor = w->findChild<QLineEdit*>();
    if (!editor)
        return false;
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    return true;
}

// Escape on the editor of the current cell (a refused text reopens it).
inline void escapeCellEditor(grid::DataGrid* g)
{
    QTreeView* v = g->view();
    QTRY_VERIFY(v->indexWidget(v->currentIndex()));
    QTest::keyClick(v->indexWidget(v->currentIndex()), Qt::Key_Escape);
}

} // namespace yrk::test
