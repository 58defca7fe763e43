#pragma once
// The dates up to which the applications are closed, as the suite's table of
// applications states them.

namespace yrk::core {

// Reads `gDataBlocare` (this application's lock date), the first open days
// of the accounting and of the cost calculation, and the transport
// program's name from the table of applications as it stands now (the data
// module's list read again).
void readLockDates();

} // namespace yrk::core
