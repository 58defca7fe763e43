/*
 * Builds a row of tool buttons and a counter label for a grid, and turns each click into a call on
 * that grid. The constructor makes the ten buttons from one table and connects them all to
 * trigger, which runs the matching grid action inside the grid's guarded call. updateState then
 * derives what is enabled from the dataset and the grid's position; it also runs whenever the grid
 * reports another current record. The grid is held through a QPointer, so a bar whose grid is null
 * or gone stays usable with its buttons disabled.
 */
#include "platform/grid/navigator.h"

#include "platform/grid/datagrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace yrk::grid {

namespace {

// One row of the button table: the action, the object name that style sheets and findChild can
// use, the glyph shown as text, and the default tooltip. The hint is read as Latin-1, so it must
// stay within that character set.
struct ButtonLook {
    Navigator::Button button;
    const char* name;
    const char16_t* glyph;
    const char* hint;
};

// Glyphs of the DejaVu fonts, so that the bar needs no image files.
constexpr ButtonLook kLooks[] = {
    {Navigator::First, "navFirst", u"\u21E4", "Primul"},
    {Navigator::Prior, "navPrior", u"\u25C0", "Anterior"},
    {Navigator::Next, "navNext", u"\u25B6", "Urmatorul"},
    {Navigator::Last, "navLast", u"\u21E5", "Ultimul"},
    {Navigator::Insert, "navInsert", u"+", "Adaugare"},
    {Navigator::Delete, "navDelete", u"\u2212", "Stergere"},
    {Navigator::Edit, "navEdit", u"\u270E", "Modificare"},
    {Navigator::Post, "navPost", u"\u2714", "Salvare"},
    {Navigator::Cancel, "navCancel", u"\u2716", "Anulare"},
    {Navigator::Refresh, "navRefresh", u"\u21BB", "Reimprospatare"},
};

} // namespace

// Keep this order equal to that of kLooks: the constructor lays the buttons out from the table but
// records this list as the shown order.
QList<Navigator::Button> Navigator::allButtons()
{
    return {First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh};
}

Navigator::Navigator(DataGrid* grid, QWidget* parent) : QWidget(parent ? parent : grid), m_grid(grid)
{
    setObjectName(QStringLiteral("navigator"));
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 2, 0, 2);
    m_layout->setSpacing(1);
    for (const ButtonLook& l : kLooks) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(l.name));
        b->setText(QString::fromUtf16(l.glyph));
        b->setToolTip(QString::fromLatin1(l.hint));
        b->setAutoRaise(true);
        // A click must not take the keyboard focus, so the widget being typed in keeps it while
        // the action runs.
        b->setFocusPolicy(Qt::NoFocus);
        const Button which = l.button;
        connect(b, &QToolButton::clicked, this, [this, which] { trigger(which); });
        m_buttons.insert(l.button, b);
        m_layout->addWidget(b);
    }
    m_counter = new QLabel(this);
    m_counter->setObjectName(QStringLiteral("navCounter"));
    m_counter->setMinimumWidth(70);
    m_counter->setAlignment(Qt::AlignCenter);
    m_counter->setFrameShape(QFrame::StyledPanel);
    m_layout->addSpacing(6);
    m_layout->addWidget(m_counter);
    m_layout->addStretch(1);
    m_shown = allButtons();
    if (grid)
        connect(grid, &DataGrid::currentRecordChanged, this, &Navigator::updateState);
    updateState();
}

// Takes every button out of the layout and hides it, then puts the wanted ones back from index 0,
// which keeps them ahead of the spacing and the counter. With {Post, Cancel}, Post lands at 0 and
// Cancel at 1. An empty list leaves just the counter.
void Navigator::setButtons(const QList<Button>& buttons)
{
    m_shown = buttons;
    for (auto it = m_buttons.begin(); it != m_buttons.end(); ++it) {
        m_layout->removeWidget(it.value());
        it.value()->setVisible(false);
    }
    int at = 0;
    for (Button b : buttons) {
        m_layout->insertWidget(at++, m_buttons.value(b));
        m_buttons.value(b)->setVisible(true);
    }
    updateState();
}

void Navigator::setHint(Button button, const QString& hint)
{
    m_buttons.value(button)->setToolTip(hint);
}

QString Navigator::hint(Button button) const
{
    return m_buttons.value(button)->toolTip();
}

void Navigator::setCounterVisible(bool visible)
{
    m_counter->setVisible(visible);
}

void Navigator::updateState()
{
    DataGrid* g = m_grid;
    db::Dataset* ds = g ? g->dataset() : nullptr;
    const bool open = ds && ds->isOpen();
    const bool editing = open && ds->isEditing();
    // open is true only with a grid and a dataset, so the short circuit protects the calls on both
    // here and below.
    const bool writable = open && !ds->isReadOnly() && g->options().editable;
    const int count = g ? g->recordCount() : 0;
    const int pos = g ? g->currentPosition() : -1;
    // With 5 records, position 0 enables only Next and Last, and position 4 only First and Prior.
    // A single record disables all four.
    m_buttons[First]->setEnabled(open && count > 0 && pos > 0);
    m_buttons[Prior]->setEnabled(open && count > 0 && pos > 0);
    m_buttons[Next]->setEnabled(open && count > 0 && pos < count - 1);
    m_buttons[Last]->setEnabled(open && count > 0 && pos < count - 1);
    m_buttons[Insert]->setEnabled(writable);
    // A list that does not edit in place may still delete the record it
    // writes (a search list deletes the document of its row).
    const bool deletable = open && !ds->isReadOnly() && (g->options().editable || !ds->updateTable().isEmpty());
    m_buttons[Delete]->setEnabled(deletable && g->options().deleteAllowed && count > 0);
    m_buttons[Edit]->setEnabled(writable && !editing && count > 0);
    m_buttons[Post]->setEnabled(editing);
    m_buttons[Cancel]->setEnabled(editing);
    // Refresh asks only for a dataset, even a closed one; the other buttons need it open.
    m_buttons[Refresh]->setEnabled(ds != nullptr);
    m_counter->setText(g ? g->recordCounterText() : QStringLiteral("0 / 0"));
}

void Navigator::trigger(Button button)
{
    DataGrid* g = m_grid;
    if (!g)
        return;
    g->guarded([g, button] {
        switch (button) {
        case First:
            g->first();
            break;
        case Prior:
            g->prior();
            break;
        case Next:
            g->next();
            break;
        case Last:
            g->last();
            break;
        case Insert:
            g->insertRecord();
            g->focusNewRecord(); // what is typed next goes into the new record
            break;
        case Delete:
            g->deleteRecord();
            break;
        case Edit:
            g->editRecord();
            break;
        case Post:
            g->postRecord();
            break;
        case Cancel:
            g->cancelRecord();
            break;
        case Refresh:
            g->refreshData();
            break;
        }
    });
    // The state is read again even after an action that failed inside guarded, since it may have
    // changed the record or the edit mode before failing.
    updateState();
}

} // namespace yrk::grid
