#pragma once
// The import actions of the document editors, registered by caption:
//   loaders shown modally, after which the server imports the staged rows
//   into the editor's document ("Import pozitii factura din excel" ...);
//   importers shown beside the editor ("Import factura GOTHAER" ...);
//   text files read by the action itself ("Import pozitii factura prin
//   coduri", "Import factura GoGlobal ", "Import factura Kourkounis / Thassos");
//   the IATA settlement files; the pasted positions ("Import pozitii factura").
// Each works on the document of the context it is run on.

namespace yrk::importers {

void registerPositionActions();
void registerIataActions();

} // namespace yrk::importers
