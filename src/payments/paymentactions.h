#pragma once
// The posting and payment actions of the supplier invoice editors, as
// document actions: each reads the invoice from the context, opens its
// dialog and, after a generator, reads the invoice again.

#include <QString>
#include <QStringList>
#include <functional>

namespace yrk::docbase {
struct DocumentContext;
}

namespace yrk::payments {

// Registers every action under its id.
void registerActions();

// Opens the payment generator registered as `className` on the invoice of
// `ctx` (with `tipDocFin` when given) and waits for it; `afterwards` runs
// once the rows are written, before it closes (what it reads of the invoice
// came back with the write), or when it closes without writing, so that the
// editor shows what the database holds.
void runGeneratorOnInvoice(const char* className, const docbase::DocumentContext& ctx, const QString& tipDocFin,
                           const std::function<void()>& afterwards);

// The rest that the direct-payments menu tests; also kept in
// gSumaPlatiDirecte. The menu opens only when it is positive, else the
// editor says "Nu se mai pot face Plati pe aceasta factura!".
double restPlatiDirecte(const docbase::DocumentContext& ctx);

// The tax authority's check the split-VAT actions ask (message, lines, fiscal
// code); replaceable so that tests answer without the network.
using VerificareAnaf = std::function<void(QString& message, QStringList& lines, const QString& code)>;
void setVerificareAnaf(VerificareAnaf check); // empty: the real service

} // namespace yrk::payments
