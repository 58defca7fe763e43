#pragma once
// Typing into the cells of a grid and the boxes of a screen key by key, as
// the clerk types, and what a field cannot hold: the wrong text a clerk may
// type into it and the sentence that refuses it.

#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <optional>

namespace yrk::test {

// The editor of the grid's cell being typed in, if one is open.
inline QWidget* openCellEditor(QTreeView* v)
{
    QWidget* w = QApplication::focusWidget();
    return w && v->viewport()->isAncestorOf(w) ? w : nullptr;
}

// Types `text` key by key into the cell of `field` on the grid's current
// line and leaves it with Tab, as the clerk does: with a cell being typed in
// he reaches the field's cell by Tab, otherwise he opens it; false when no
// editor opened on it.
inline bool typeCell(grid::DataGrid* g, const QString& field, const QString& text)
{
    QTreeView* v = g->view();
    const int column = g->columnOfField(field);
    QWidget* editor = openCellEditor(v);
    if (!editor) {
        const QModelIndex cell = v->currentIndex().siblingAtColumn(column);
        if (!cell.isValid())
            return false;
        v->setCurrentIndex(cell);
        v->edit(cell);
        editor = openCellEditor(v);
    }
    for (int i = 0; i < 100 && editor && v->currentIndex().column() != column; ++i) {
        QTest::keyClick(editor, Qt::Key_Tab);
        editor = openCellEditor(v);
    }
    if (!editor || v->currentIndex().column() != column)
        return false;
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Tab);
    return true;
}

// The line box of the cell editor open on the view's current cell, once it
// is open again (a refused text reopens it after its message).
inline QLineEdit* cellBox(QTreeView* v, int waitMs = 5000)
{
    if (!QTest::qWaitFor([v] { return v->indexWidget(v->currentIndex()) != nullptr; }, waitMs))
        return nullptr;
    QWidget* w = v->indexWidget(v->currentIndex());
    if (auto* box = qobject_cast<QLineEdit*>(w))
        return box;
    return w->findChild<QLineEdit*>();
}

inline QString cellText(QTreeView* v)
{
    QLineEdit* box = cellBox(v);
    return box ? box->text() : QStringLiteral("<no cell editor>");
}

// The page holding `w` is the one shown, as the clerk turns to it.
inline void showPageOf(QWidget* w)
{
    for (QWidget* p = w; p && p->parentWidget(); p = p->parentWidget()) {
        if (auto* stack = qobject_cast<QStackedWidget*>(p->parentWidget())) {
            stack->setCurrentWidget(p);
            if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
                tabs->setCurrentWidget(p);
        }
    }
}

// A new line asked of the grid as the clerk asks it: its page turned to,
// the keyboard in the grid, Insert.
inline void insertLine(grid::DataGrid* g)
{
    showPageOf(g);
    g->view()->setFocus();
    QTest::keyClick(g->view(), Qt::Key_Insert);
}

// A text the field cannot hold, as the clerk may type it, and the sentence
// that refuses it naming `caption`: letters in a number, a day that is none
// in a date, a text one character past its column. `inCell`: the grid's
// words for a date (a box names it a date, a cell a value). Nothing for a
// field that takes any text or is a check.
struct Refusal {
    QString typed;
    QString said;
};
inline std::optional<Refusal> refusalFor(db::FieldType type, int size, const QString& caption, bool inCell)
{
    switch (type) {
    case db::FieldType::Integer:
    case db::FieldType::LargeInt:
    case db::FieldType::Float:
    case db::FieldType::Numeric:
        return Refusal{QStringLiteral("abc"),
                       QStringLiteral("'abc' nu este o valoare valida pentru campul %1").arg(caption)};
    case db::FieldType::Date:
    case db::FieldType::DateTime:
        return Refusal{QStringLiteral("31.02.2026"),
                       QStringLiteral("'31.02.2026' nu este o %1 valida pentru campul %2")
                           .arg(inCell ? QStringLiteral("valoare") : QStringLiteral("data"), caption)};
    case db::FieldType::String:
        if (size <= 0)
            return std::nullopt;
        return Refusal{QString(size + 1, u'x'),
                       QStringLiteral("%1 nu poate depasi %2 caractere!").arg(caption).arg(size)};
    default:
        return std::nullopt;
    }
}
inline std::optional<Refusal> refusalFor(const db::Field& f, const QString& caption, bool inCell)
{
    return refusalFor(f.type(), f.size(), caption, inCell);
}

} // namespace yrk::test
