/*
 * Gives document actions their common steps: a checked document key, that key as bound parameters,
 * a screen that must exist, and a fresh read of the document afterwards. A missing document or
 * screen is raised as db::UserError, so callers need not test for it. undoGeneration combines
 * these steps around one database transaction.
 */
#include "actionsteps.h"

#include "core/dmyrk.h"
#include "core/pg.h"
#include "platform/db/connection.h"
#include "platform/ui/services.h"

namespace yrk::docbase {

DocumentKey requireKey(const DocumentContext& ctx, const QString& missing)
{
    const DocumentKey key = ctx.key();
    if (!key.isValid())
        throw db::UserError(missing);
    return key;
}

namespace {

// Binds each part of the key under every name in its list, with the type stated explicitly.
db::Params bindKey(const DocumentKey& k, std::initializer_list<const char*> data,
                   std::initializer_list<const char*> tip, std::initializer_list<const char*> nr)
{
    db::Params p;
    for (const char* n : data)
        p.set(QString::fromLatin1(n), k.dataDoc, db::ParamType::Date);
    for (const char* n : tip)
        p.set(QString::fromLatin1(n), k.tipDoc, db::ParamType::Text);
    for (const char* n : nr)
        p.set(QString::fromLatin1(n), k.nrDoc, db::ParamType::Text);
    return p;
}

} // namespace

db::Params keyParams(const DocumentKey& k)
{
    // One parameter set serves statements that name the key differently; those in undoGeneration
    // use only the first name of each trio.
    return bindKey(k, {"data_doc", "pdata_doc", "pdatadoc"}, {"tip_doc", "ptip_doc", "ptipdoc"},
                   {"nr_doc", "pnr_doc", "pnrdoc"});
}

db::Params keyParams(const DocumentKey& k, const char* data, const char* tip, const char* nr)
{
    return bindKey(k, {data}, {tip}, {nr});
}

ui::Form* requireForm(const char* className)
{
    ui::Form* f = ui::FormRegistry::instance().get(QString::fromLatin1(className));
    if (!f)
        throw db::UserError(QStringLiteral("Fereastra %1 nu este disponibila").arg(QString::fromLatin1(className)));
    return f;
}

void showBeside(QWidget* w)
{
    w->show();
    w->raise();
}

// `ctx` is held by reference, so the context must outlive this object.
RefreshOnExit::~RefreshOnExit()
{
    // A destructor may not throw: a failed read is reported instead.
    try {
        if (ctx.refresh)
            ctx.refresh();
    } catch (...) {
        ui::reportUnhandledException(std::current_exception(), "refresh");
    }
}

// Checks and the question come first, then the deletions in one transaction, then the re-read.
// Declining, or having no links, returns false with nothing written and no refresh.
bool undoGeneration(const DocumentContext& ctx, const UndoGeneration& how)
{
    const DocumentKey key = requireKey(ctx);
    db::Connection& conn = core::pg();
    const int legaturi = conn.scalar(QStringLiteral("select count(*) from doc_creare where data_doc = :data_doc "
                                                    "and tip_doc = :tip_doc and nr_doc = :nr_doc"),
                                     keyParams(key))
                             .toInt();
    if (legaturi == 0) {
        ui::dialogs().information(how.notGenerated);
        return false;
    }
    // Asked before the transaction starts, so none stays open while the user decides.
    if (!how.question.isEmpty() && !ui::dialogs().question(how.question))
        return false;
    {
        // The block ends the transaction and the wait cursor before the document is read again.
        ui::WaitCursor wait;
        db::Transaction tx(conn);
        // All the statements share this filter, so they touch only the rows of this document's
        // full key.
        const char* const where = " where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc";
        conn.exec(QStringLiteral("delete from doc_creare") + QLatin1String(where), keyParams(key));
        conn.exec(QStringLiteral("delete from doc_poz") + QLatin1String(where), keyParams(key));
        if (how.clearBase)
            conn.exec(QStringLiteral("update doc set data_doc_baza = null, tip_doc_baza = null, nr_doc_baza = null")
                          + QLatin1String(where),
                      keyParams(key));
        tx.commit();
    }
    // Runs only after the commit, so the editor reads the document without its links and
    // positions; an exception above skips it.
    ctx.refreshAndRecalc();
    return true;
}

} // namespace yrk::docbase
