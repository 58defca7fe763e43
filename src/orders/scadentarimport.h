#pragma once
// Staging a leasing schedule file for the server: every line whole, in the
// order read, into temp_scadentar, a temporary table of the connection (two
// clerks importing at once never see each other's lines). The server
// function o_import_scadentar_leasing then turns the staged lines into the
// contract's schedule, all of it or nothing.

#include <QString>

namespace yrk::db {
class Connection;
}

namespace yrk::orders {

// The longest line the staging keeps.
constexpr int kLungimeRandScadentar = 255;

// Whether `path` names a schedule file: its extension is exactly ".txt".
bool isScheduleFileName(const QString& path);

// Reads every line of `path` (UTF-8; the last one with or without a line
// break) and stages them, replacing what the connection staged before;
// returns how many were staged. A line longer than 255 characters is refused
// with its number before anything is staged. Raises when the file cannot be
// read or the database refuses.
int stageScheduleFile(db::Connection& conn, const QString& path);

} // namespace yrk::orders
