#pragma once
// What an action of a document editor works on: the document's key, the
// editor's header and positions datasets, and the editor's hooks to recompute
// its totals and read the document again. The editor builds it; an action
// never reaches into the editor's widgets.

#include <QDate>
#include <QString>
#include <functional>

class QWidget;

namespace yrk::db {
class Dataset;
}

namespace yrk::docbase {

// The key of a document: `data_doc`, `tip_doc`, `nr_doc`.
struct DocumentKey {
    QDate dataDoc;
    QString tipDoc;
    QString nrDoc;

    bool isValid() const { return dataDoc.isValid() && !tipDoc.isEmpty() && !nrDoc.isEmpty(); }
    bool operator==(const DocumentKey&) const = default;
};

struct DocumentContext {
    // The editor's form name ("frmFurnizorFactFI"), the window the action's
    // dialogs belong to, and its header and positions (not owned).
    QString formName;
    QWidget* window = nullptr;
    db::Dataset* header = nullptr;
    db::Dataset* positions = nullptr;

    // Recomputes the editor's totals record (its `CalcValFact`).
    std::function<void()> recalc;
    // Reads the header and the positions again after the server changed them.
    std::function<void()> refresh;
    // refresh after a step that changed the document shown alone (a payment
    // of it): a header that lists many documents reads its row alone.
    std::function<void()> reread;
    // Puts the focus on the positions grid, where an unsaved line is
    // finished, without the grid's own guards speaking.
    std::function<void()> focusPositions;

    // The key of the header's current record (invalid without one).
    DocumentKey key() const;
    // A value of the header's current record (null without one).
    QVariant headerValue(const QString& field) const;

    // The editor's own wording of the unposted-edit guard (empty: the shared
    // guard's "Tastati Commit sau RollBack..").
    QString pendingEditsText;

    // Stops the calling action with "Tastati Commit sau RollBack.." (or the
    // editor's wording) when the positions or the header hold an unposted
    // record, text still typed in the window counting as one.
    void requireNoPendingEdits() const;
    // Both hooks, in the order an action that changed the document wants.
    void refreshAndRecalc() const;
};

} // namespace yrk::docbase
