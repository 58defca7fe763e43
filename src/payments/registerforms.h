#pragma once

namespace yrk::payments {

// Registers the payment, settlement and posting screens by class name and
// their document actions by id.
void registerForms();

} // namespace yrk::payments
