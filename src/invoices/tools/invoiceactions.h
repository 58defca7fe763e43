#pragma once
// The invoice editor's actions on the whole document: undoing a generation,
// the VAT documents, the VAT extraction and treatment, the self-invoice, the
// value at sale price, the scanned document, the price propagation to the
// delivery notes and the articles already invoiced on the internal order.

#include "docbase/documentcontext.h"

#include <QString>
#include <functional>

namespace yrk::db {
class Connection;
}

namespace yrk::invoicetools {

// The self-invoice ("FactCI", kind "Autofacturare", the company as partner)
// of the invoice `key`: its number offered by the series and confirmed in the
// number dialog, then made by the server; `inSameStep` runs in the same
// transaction with the self-invoice's date and number. Says "S-a generat
// Factura Client <nr>" and returns true once made; a blank number is refused
// with `blankNumber`. A refusal of the server throws db::DbError, nothing made.
bool generateSelfInvoice(const docbase::DocumentContext& ctx, const docbase::DocumentKey& key,
                         const QString& blankNumber,
                         const std::function<void(db::Connection&, const QDate&, const QString&)>& inSameStep = {});

void registerInvoiceActions();

} // namespace yrk::invoicetools
