#pragma once

namespace yrk::analyses {

// The analyses of orders, due dates, partners and articles, the label and
// document reports and the statements of account, with the editors' actions
// that open them.
void registerForms();

} // namespace yrk::analyses
