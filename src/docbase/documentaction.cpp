/*
 * Finds a document action by its id and runs it on the context an editor supplies. runAction takes
 * a new action from the process-wide registry, settles pending edits, then calls run. The guard in
 * DocumentContext reports a refusal by throwing, so a guarded action starts only after it has
 * returned.
 */
#include "documentaction.h"

#include "core/frmprocedures.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/ui/form.h"
#include "platform/ui/services.h"

namespace yrk::docbase {

DocumentKey DocumentContext::key() const
{
    // A record in edit counts even when the current row is -1, so the key of a header still being
    // typed can be read.
    if (!header || !header->isOpen() || (header->currentRow() < 0 && !header->isEditing()))
        return {};
    return {header->value(QStringLiteral("data_doc")).toDate(), header->value(QStringLiteral("tip_doc")).toString(),
            header->value(QStringLiteral("nr_doc")).toString()};
}

QVariant DocumentContext::headerValue(const QString& field) const
{
    if (!header || !header->isOpen() || (header->currentRow() < 0 && !header->isEditing()))
        return {};
    const db::Field* f = header->findField(field);
    return f ? f->value() : QVariant();
}

void DocumentContext::requireNoPendingEdits() const
{
    // Must come first: text still in an open cell is moved into the record, which may put it in
    // edit for the tests below to see.
    if (auto* form = qobject_cast<ui::Form*>(window))
        form->commitTyping();
    if (!pendingEditsText.isEmpty()) {
        if ((positions && positions->isEditing()) || (header && header->isEditing())) {
            ui::dialogs().information(pendingEditsText);
            throw db::Abort();
        }
        return;
    }
    if (positions)
        core::procedures().VerificareDs(*positions);
    if (header)
        core::procedures().VerificareDs(*header);
}

void DocumentContext::refreshAndRecalc() const
{
    // Refresh goes first so that the totals are computed from the rows just read. An editor may
    // leave either hook unset.
    if (refresh)
        refresh();
    if (recalc)
        recalc();
}

ActionRegistry& ActionRegistry::instance()
{
    static ActionRegistry registry;
    return registry;
}

void ActionRegistry::add(const QString& id, Factory factory)
{
    m_factories[id] = std::move(factory);
}

void ActionRegistry::add(const QString& id, std::function<void(DocumentContext&)> fn, bool guarded)
{
    // The function is copied into each new action, so state it captured by value starts afresh on
    // every run.
    add(id, [fn = std::move(fn), guarded] { return std::make_unique<FunctionAction>(fn, guarded); });
}

void ActionRegistry::remove(const QString& id)
{
    m_factories.erase(id);
}

bool ActionRegistry::contains(const QString& id) const
{
    return m_factories.count(id) > 0;
}

std::unique_ptr<DocumentAction> ActionRegistry::create(const QString& id) const
{
    const auto it = m_factories.find(id);
    return it == m_factories.end() ? nullptr : it->second();
}

QStringList ActionRegistry::ids() const
{
    QStringList out;
    // The map is ordered by id, so the list comes out sorted and not in order of registration.
    for (const auto& [id, factory] : m_factories)
        out << id;
    return out;
}

ActionRegistry::Factory withOwnGuard(QString text, ActionRegistry::Factory inner)
{
    return [text = std::move(text), inner = std::move(inner)] {
        return std::make_unique<FunctionAction>(
            [text, inner](DocumentContext& ctx) {
                // The wording is set on a copy, so it serves this guard alone and the inner action
                // gets the editor's own context. The wrapper is registered as unguarded, which
                // keeps runAction from speaking the shared guard first; the inner action's
                // needsPostedDocument is not consulted.
                DocumentContext own = ctx;
                own.pendingEditsText = text;
                own.requireNoPendingEdits();
                inner()->run(ctx);
            },
            false);
    };
}

void runAction(const QString& id, DocumentContext& ctx)
{
    std::unique_ptr<DocumentAction> action = ActionRegistry::instance().create(id);
    if (!action)
        throw db::UserError(QStringLiteral("Actiunea %1 nu este disponibila").arg(id));
    if (action->needsPostedDocument()) {
        ctx.requireNoPendingEdits();
    } else if (auto* form = qobject_cast<ui::Form*>(ctx.window)) {
        // What is typed in an open cell or box is the record's before any
        // action looks at the document (a print, a list): the rule closing
        // and searching follow.
        form->commitTyping();
    }
    // The action is destroyed when this function returns, so callbacks that outlive run must not
    // refer to it.
    action->run(ctx);
}

} // namespace yrk::docbase
