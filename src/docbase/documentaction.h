#pragma once
// Actions of the document editors as units. An action is registered once,
// under an id, by the subsystem whose behaviour it is (goods receipts by the
// invoices, payments and postings by the payments, generation by the
// documents, imports by the importers); an editor lists captions and the ids
// they run. An entry whose id has no registered action is shown disabled, so
// actions switch on as they become part of the program without any editor
// being edited.

#include "documentcontext.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>

namespace yrk::docbase {

class DocumentAction {
public:
    virtual ~DocumentAction() = default;
    // Most actions first stop on an unposted header or position (the editor
    // runs the guard before `run` when this is true).
    virtual bool needsPostedDocument() const { return true; }
    virtual void run(DocumentContext& ctx) = 0;
};

// An action that is one function.
class FunctionAction : public DocumentAction {
public:
    explicit FunctionAction(std::function<void(DocumentContext&)> fn, bool guarded = true)
        : m_fn(std::move(fn)), m_guarded(guarded)
    {
    }
    bool needsPostedDocument() const override { return m_guarded; }
    void run(DocumentContext& ctx) override { m_fn(ctx); }

private:
    std::function<void(DocumentContext&)> m_fn;
    bool m_guarded;
};

class ActionRegistry {
public:
    using Factory = std::function<std::unique_ptr<DocumentAction>()>;

    static ActionRegistry& instance();

    // Registering an id again replaces its action.
    void add(const QString& id, Factory factory);
    template <class A> void add(const QString& id)
    {
        add(id, [] { return std::make_unique<A>(); });
    }
    void add(const QString& id, std::function<void(DocumentContext&)> fn, bool guarded = true);
    void remove(const QString& id);

    bool contains(const QString& id) const;
    // A new instance of the action, nullptr when the id is unknown.
    std::unique_ptr<DocumentAction> create(const QString& id) const;
    QStringList ids() const;

private:
    std::map<QString, Factory> m_factories;
};

// The action of `inner` behind an older editor's own test of its records: an
// unposted header or position stops it with `text`, the editor's wording.
ActionRegistry::Factory withOwnGuard(QString text, ActionRegistry::Factory inner);

// Runs the action `id` on `ctx`: the unposted-edit guard when the action wants
// it, then the action. Throws what the action throws (db::Abort after the
// guard spoke); an unknown id throws db::UserError.
void runAction(const QString& id, DocumentContext& ctx);

} // namespace yrk::docbase
