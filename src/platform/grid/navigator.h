#pragma once
#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;
class QToolButton;
class QHBoxLayout;

namespace yrk::grid {

class DataGrid;

// The navigator bar of a grid: record moves, insert, delete, edit, post,
// cancel and refresh, each optional, with a hint per button, and the record
// counter "n / total". It acts on the grid (moves are in the grid's order)
// and reports what an action throws.
class Navigator : public QWidget {
    Q_OBJECT
public:
    enum Button { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };
    static QList<Button> allButtons();

    explicit Navigator(DataGrid* grid, QWidget* parent = nullptr);

    // The buttons shown, in this order (the others are hidden).
    void setButtons(const QList<Button>& buttons);
    QList<Button> buttons() const { return m_shown; }
    void setHint(Button button, const QString& hint);
    QString hint(Button button) const;
    QToolButton* button(Button button) const { return m_buttons.value(button); }
    void setCounterVisible(bool visible);
    QLabel* counter() const { return m_counter; }

    // Enables the buttons for the grid's state and refreshes the counter.
    void updateState();

private:
    void trigger(Button button);

    QPointer<DataGrid> m_grid;
    QHash<Button, QToolButton*> m_buttons;
    QList<Button> m_shown;
    QLabel* m_counter = nullptr;
    QHBoxLayout* m_layout = nullptr;
};

} // namespace yrk::grid
