#pragma once
// The main window: the tree of menu entries the issuing company is granted,
// in its caption language. A click opens the screen behind an entry; every
// window that becomes active gets the database name in front of its caption;
// closing the window logs out and ends the program.

#include "globals.h"
#include "platform/db/dataset.h"
#include "platform/ui/form.h"

#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace yrk::core {

class TfrmMenuFurnizor : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmMenuFurnizor(QWidget* parent = nullptr);
    ~TfrmMenuFurnizor() override;

    QTreeWidget* TreeView1 = nullptr;
    QLabel* Label1 = nullptr;
    db::Dataset* dsMeniu = nullptr; // granted menu paths, on conYRK (owned)

    // What a menu entry opens: the screens created (on first use) and shown,
    // in their orders, and the globals set before the creation or after it.
    struct DispatchEntry {
        QString id;         // the untranslated menu entry
        QStringList create; // form class names, in creation order
        QStringList show;   // the same names, in the order they come to the front
        std::function<void()> before;
        std::function<void(TfrmMenuFurnizor& menu, const QList<ui::Form*>& created)> after;
    };
    static const std::vector<DispatchEntry>& dispatchTable();

    // Opens the screens of a menu entry. A group entry opens nothing; any
    // other id that no row of the dispatch table has tells the clerk and is
    // logged.
    void openMenuEntry(const QString& id);
    // The untranslated entry of a tree node.
    static QString nodeId(const QTreeWidgetItem* item);
    // False when the issuer has no granted entry: the tree stays empty and
    // captions get no prefix.
    bool menuBuilt() const { return m_hook != 0; }

    // What the menu reads of the company database when it is created (the
    // issuer's caption language, the issuer's granted menu paths), with the
    // values it reads them with: start-up sends them ahead with its own.
    static std::vector<std::pair<QString, db::Params>> readsAtCreate();

    // How the program ends once the menu is closed; tests replace it.
    static inline std::function<void(int exitCode)> terminate;

protected:
    void formShow() override;
    void formActivate() override;
    bool formCloseQuery() override;
    void formClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void TreeView11Click(QTreeWidgetItem* item);
    static void ScreenOnActiveFormChange(QWidget* window);

    QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const QString& text, const QString& id);
    QTreeWidgetItem* findNodeByText(const QString& text) const;
    // A node of the tree with entries below it has this id.
    bool isGroup(const QString& id) const;
    void fillLockDatesWindow();

    std::deque<TIDMenu> m_noduri; // node records, kept for the window's life
    int m_hook = 0;               // caption-prefix hook, 0 when not hooked
    bool m_shown = false;
};

// The main window, created by start-up (not owned here).
inline TfrmMenuFurnizor* frmMenuFurnizor = nullptr;

// Something outside the windows' own datasets that can hold an unposted
// record (a screen keeping its data elsewhere). Returns a handle.
int registerPendingEditProbe(std::function<bool()> probe);
void unregisterPendingEditProbe(int handle);
// True when any window, the data module or a probe holds a record in edit or
// insert state, text still typed in a cell of a window written into its
// record first.
bool anyPendingEdit();

} // namespace yrk::core
