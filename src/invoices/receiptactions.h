#pragma once
// The goods-receipt actions of the supplier document editors and their
// printing, registered as document actions:
//   "Emitere NIR", "Emitere NIR cu Adaos"  receipt, asked of the server and
//                                           operated in stock
//   "Emitere NIR,BC,NP", "Emitere AVZ_F",   one-call generators that answer
//   "Anulare generare AVZ_F"                with a message
//   "Nir Asociat"                           the receipts made from the document
//   "Print", "PRINT NIR"                    the document and its first receipt
//                                           through the report service
//   "Print Factura"                         the self-invoice, from the local
//                                           report project

namespace yrk::invoices {

void registerReceiptActions();
void registerPrintActions();

} // namespace yrk::invoices
