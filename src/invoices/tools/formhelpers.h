#pragma once
// Small steps every invoice tool takes: the editor's current document, a
// screen by its class name, a window shown beside the editor.

#include "docbase/documentaction.h"
#include "platform/db/error.h"
#include "platform/ui/form.h"

namespace yrk::invoicetools {

// The older invoice editor (its header a period list of invoices) words a
// few messages otherwise; the actions serve both editors.
inline bool olderEditor(const docbase::DocumentContext& ctx)
{
    return ctx.formName == QLatin1String("frmFurnizorFacturiInterne");
}

// The message of the newer editor, or of the older one.
inline QString mesaj(const docbase::DocumentContext& ctx, const char* newer, const char* older)
{
    return QString::fromLatin1(olderEditor(ctx) ? older : newer);
}

// The key of the editor's current document; db::UserError without one.
inline docbase::DocumentKey requireKey(const docbase::DocumentContext& ctx)
{
    const docbase::DocumentKey key = ctx.key();
    if (!key.isValid())
        throw db::UserError(QStringLiteral("Nu exista factura curenta"));
    return key;
}

// The screen registered as `className`, created on first use.
template <class F> F* form(const char* className)
{
    auto* f = ui::FormRegistry::instance().get<F>(QString::fromLatin1(className));
    if (!f)
        throw db::UserError(QStringLiteral("Fereastra %1 nu este disponibila").arg(QString::fromLatin1(className)));
    return f;
}

// A window shown without waiting, in front.
inline void showBeside(QWidget* w)
{
    w->show();
    w->raise();
}

// Reads the document again when it leaves scope, whatever happened.
struct RefreshOnExit {
    const docbase::DocumentContext& ctx;
    ~RefreshOnExit()
    {
        // A destructor may not throw: a failed read is reported instead.
        try {
            if (ctx.refresh)
                ctx.refresh();
        } catch (...) {
            ui::reportUnhandledException(std::current_exception(), "refresh");
        }
    }
};

} // namespace yrk::invoicetools
