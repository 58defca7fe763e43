#pragma once
// The invoice editor's actions on the whole document: undoing a generation,
// the VAT documents, the VAT extraction and treatment, the self-invoice, the
// value at sale price, the scanned document, the price propagation to the
// delivery notes and the articles already invoiced on the internal order.

namespace yrk::invoicetools {

void registerInvoiceActions();

} // namespace yrk::invoicetools
