#pragma once
// The small steps every document action takes: the editor's current
// document, its key as bound values, a screen by its class name, a window
// shown beside the editor and the document read again when an action leaves.

#include "documentcontext.h"
#include "platform/db/error.h"
#include "platform/db/params.h"
#include "platform/ui/form.h"

#include <QDate>

namespace yrk::docbase {

// The key of the editor's current document; db::UserError with `missing`
// without one.
DocumentKey requireKey(const DocumentContext& ctx,
                       const QString& missing = QStringLiteral("Nu exista document curent"));

// The key bound under every name the suite's statements give it:
// `data_doc`, `pdata_doc`, `pdatadoc` (and so for the type and the number).
db::Params keyParams(const DocumentKey& k);
// The key bound under the names a statement gives it.
db::Params keyParams(const DocumentKey& k, const char* data, const char* tip, const char* nr);

// The screen registered as `className`, created on first use; db::UserError
// when the program has none.
ui::Form* requireForm(const char* className);
template <class F> F* form(const char* className)
{
    auto* f = qobject_cast<F*>(requireForm(className));
    if (!f)
        throw db::UserError(QStringLiteral("Fereastra %1 nu este disponibila").arg(QString::fromLatin1(className)));
    return f;
}

// A window shown without waiting, in front.
void showBeside(QWidget* w);

// Reads the document again when it leaves scope, whatever happened.
struct RefreshOnExit {
    explicit RefreshOnExit(const DocumentContext& c) : ctx(c) {}
    RefreshOnExit(const RefreshOnExit&) = delete;
    RefreshOnExit& operator=(const RefreshOnExit&) = delete;
    ~RefreshOnExit();
    const DocumentContext& ctx;
};

// Undoing a generation ("Anulare Generare ..."): the document's links to its
// sources and every one of its positions go in one transaction, after the
// question when there is one. What the editors word or do otherwise:
struct UndoGeneration {
    QString notGenerated;   // told when the document has no links
    QString question;       // empty: no question
    bool clearBase = false; // the header's base document goes too
};
// Returns whether the generation was undone; the document is read again then.
// A refusal of the server throws db::DbError with nothing changed.
bool undoGeneration(const DocumentContext& ctx, const UndoGeneration& how);

} // namespace yrk::docbase
