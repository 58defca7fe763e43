/*
 * Finds the caption a box carries on screen by reading the live widgets, keeping nothing between
 * calls. labelOf tries the box itself, then the parent that wraps it, then the enclosing group
 * boxes outwards. For the first two, ownLabel takes the first non-empty text from a buddy label,
 * the layout neighbour and finally the geometry. refuseLongerThan puts the result in its message.
 */
#include "fieldcaption.h"

#include "services.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace yrk::ui {

namespace {

// Trims before the colons are chopped, since a trailing space would hide them, and again after:
// "&Nume : " gives "Nume".
QString labelText(const QLabel* l)
{
    QString t = l->text();
    t.remove(u'&');
    t = t.trimmed();
    while (t.endsWith(u':'))
        t.chop(1);
    return t.trimmed();
}

const QLabel* labelInLayout(const QLayout* l, const QWidget* box)
{
    if (!l)
        return nullptr;
    if (auto* f = qobject_cast<const QFormLayout*>(l))
        if (auto* label = qobject_cast<const QLabel*>(f->labelForField(const_cast<QWidget*>(box))))
            return label;
    // indexOf sees only the layout's own items, so a box in a nested layout gives -1 and is left
    // to the recursion below.
    if (const int i = l->indexOf(box); i >= 0) {
        if (auto* g = qobject_cast<const QGridLayout*>(l)) {
            int row = 0, column = 0, rows = 0, columns = 0;
            const_cast<QGridLayout*>(g)->getItemPosition(i, &row, &column, &rows, &columns);
            const QLayoutItem* left = column > 0 ? g->itemAtPosition(row, column - 1) : nullptr;
            return left ? qobject_cast<const QLabel*>(left->widget()) : nullptr;
        }
        // The first item has nothing before it, and a spacer or nested layout there has a null
        // widget, which the cast passes on as null.
        return i > 0 ? qobject_cast<const QLabel*>(l->itemAt(i - 1)->widget()) : nullptr;
    }
    for (int k = 0; k < l->count(); ++k)
        if (const QLabel* label = labelInLayout(l->itemAt(k)->layout(), box))
            return label;
    return nullptr;
}

// Compares geometries directly, which works because only siblings, sharing the parent's
// coordinates, are searched. The nearest label wins: for a box starting at x 100, one ending at 90
// beats one ending at 40.
const QLabel* labelOnTheLeft(const QWidget* box)
{
    const QWidget* parent = box->parentWidget();
    if (!parent)
        return nullptr;
    const QRect r = box->geometry();
    const QLabel* best = nullptr;
    for (const QLabel* l : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        const QRect g = l->geometry();
        if (g.right() < r.left() && g.top() <= r.center().y() && g.bottom() >= r.center().y()
            && (!best || g.right() > best->geometry().right()))
            best = l;
    }
    return best;
}

QString ownLabel(const QWidget* box)
{
    if (const QWidget* w = box->window())
        for (const QLabel* l : w->findChildren<QLabel*>())
            if (l->buddy() == box && !labelText(l).isEmpty())
                return labelText(l);
    const QWidget* parent = box->parentWidget();
    for (const QLabel* l : {labelInLayout(parent ? parent->layout() : nullptr, box), labelOnTheLeft(box)})
        if (l && !labelText(l).isEmpty())
            return labelText(l);
    return {};
}

} // namespace

QString labelOf(const QWidget* box)
{
    if (!box)
        return {};
    if (QString t = ownLabel(box); !t.isEmpty())
        return t;
    // a box that its parent wraps with a button: the parent stands in the layout
    const QWidget* parent = box->parentWidget();
    if (parent && !parent->isWindow() && parent->parentWidget() && parent->parentWidget()->layout()
        && labelInLayout(parent->parentWidget()->layout(), parent))
        return ownLabel(parent);
    // a box with no label of its own in a titled frame: the frame's title
    for (const QWidget* p = parent; p && !p->isWindow(); p = p->parentWidget())
        if (auto* g = qobject_cast<const QGroupBox*>(p); g && !g->title().trimmed().isEmpty())
            return g->title().remove(u'&').trimmed();
    return {};
}

bool refuseLongerThan(QLineEdit* box, int size)
{
    // Counts code points, so a character held as a surrogate pair counts once; a text of exactly
    // `size` passes.
    if (!box || box->text().toUcs4().size() <= size)
        return false;
    const QString caption = labelOf(box);
    dialogs().error(QStringLiteral("%1 nu poate depasi %2 caractere!")
                        .arg(caption.isEmpty() ? box->accessibleName() : caption)
                        .arg(size));
    box->setFocus();
    box->selectAll();
    return true;
}

} // namespace yrk::ui
