#pragma once
// The actions of the supplier delivery-note editors, by the ids their
// tables list: the goods receipts (the invoices' receipt with the notes'
// policies), the deletion of a note, its copies, its print-outs, the
// generation from an order and the imports of positions.

namespace yrk::documents {

void registerNoteActions();

} // namespace yrk::documents
