#pragma once
// The actions of the external invoice editor, registered as document
// actions:
//   "FactFE/Plati", "Doc_fin_show"
//                             the financial documents linked to the document
//   "FactFE/Garantii"         the guarantee boxes of the invoice (modal)
//   "Conturi"                 the accounts and accounting note of the invoice
//   "Reglari Plati"           the settlement (Reg_PL) of the invoice
//   "DVI asociat"             the documents created from the invoice
//   "FactFE/Autofacturare"    the self-invoice of a service invoice
//   "Anulare generare din documentele de provenienta"
//                             links, positions and base of a generation undone
//   "Provenienta"             the documents the invoice was generated from
//   "FactFE/Listare"          the print-out and the positions' workbook
//   "FactFE/Emitere documente pentru TVA"
//                             the VAT documents, refused before the locks
//   "FactFE/Diminueaza"       the reductions of a red invoice
//   "FactFE/Negru", "FactFE/Rosu"
//                             a black or red copy of the invoice
//   "FactFE/din Avize"        positions from the partner's delivery notes

namespace yrk::documents::external {

void registerExternalActions();

} // namespace yrk::documents::external
