#pragma once
// The sources a supplier order's lines are filled from, registered by the
// ids both order editors list: the open customer orders, another order of
// the same supplier, the detail of any order, and the English lines.

namespace yrk::docbase {
struct DocumentContext;
}

namespace yrk::orders {

void registerOrderActions();

// "GenerarePozitiiDinCmdC": the open customer orders ticked by the buyer,
// one order line per customer-order line not ordered yet.
void generarePozitiiDinCmdC(docbase::DocumentContext& ctx);
// "CopiereDetaliuCda": the lines of a chosen order appended to this one.
void copiereDetaliuCda(docbase::DocumentContext& ctx);
// The older editor's component copy: the components of an article the buyer
// ticks become those of the current line, unless the line has some already.
void copiereComponenta(docbase::DocumentContext& ctx);
// "Export Excel Engleza": the lines with the articles' English names.
void exportExcelEngleza(docbase::DocumentContext& ctx);

} // namespace yrk::orders
