#pragma once
// The invoice tools' departures from every action's small steps: the older
// editor's wording, and the current document named an invoice.

#include "docbase/actionsteps.h"
#include "docbase/documentaction.h"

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

// The key of the current invoice: the invoice tools speak of an invoice; the
// rest of the steps are every action's.
inline docbase::DocumentKey requireInvoice(const docbase::DocumentContext& ctx)
{
    return docbase::requireKey(ctx, QStringLiteral("Nu exista factura curenta"));
}
using docbase::form;
using docbase::keyParams;
using docbase::RefreshOnExit;
using docbase::showBeside;

} // namespace yrk::invoicetools
