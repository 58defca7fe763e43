#pragma once
// The suite's period row: data_list holds one row that every user of the
// company database shares, in every application of the suite and in the
// report service. A list writes the dates (and the reporting currency) its
// views read there, then reads its datasets in the same short transaction.
// A write of a row every user shares waits a bounded time for another
// session's lock on it, never without limit.

#include "params.h"
#include "result.h"

#include <QString>

namespace yrk::db {

class Connection;
class DbError;

// How long a write of a shared row waits for another session by default.
inline constexpr int kSharedRowWaitMs = 5000;

// The wait of `conn`'s writes of shared rows (kSharedRowWaitMs unless set);
// 0 waits without limit.
void setSharedRowWait(Connection& conn, int milliseconds);
int sharedRowWait(const Connection& conn);

// Runs a statement that writes rows every user of the database shares: it
// waits at most sharedRowWait(conn) for another session's lock on them, then
// fails with SQLSTATE 55P03 (isLockTimeout) and leaves the caller's
// transaction as it was before it. The session's other statements wait as
// they always did.
Result execShared(Connection& conn, const QString& sql, const Params& params = {});

// The statement gave up waiting for a lock another session held.
bool isLockTimeout(const DbError& e);

// What a user is told when another session keeps the period row longer than
// the connection's shared-row wait.
QString periodRowBusyMessage();

// Writes the named columns of data_list, each from the parameter of the same
// name (data_incep, data_sf, data_incep_f, data_sf_f, data_incep_bal,
// data_sf_bal, moneda_raportare, curs_raportare, ...), through execShared;
// when another session holds the row longer it raises
// UserError(periodRowBusyMessage()) with nothing written. Nothing is written
// when `columns` is empty.
void writePeriodRow(Connection& conn, const Params& columns);

} // namespace yrk::db
