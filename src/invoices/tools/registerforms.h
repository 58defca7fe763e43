#pragma once

namespace yrk::invoicetools {

// The reductions, copies, VAT documents and invoice tools: their screens and
// the editor actions they serve.
void registerForms();

} // namespace yrk::invoicetools
