#pragma once
// Storing a hand terminal's text file for the server: every line whole, in
// the order read, into temp_pad, and the same lines copied to
// varu_inventar_txt, which the server's import reads. Both steps are one
// transaction: a file that cannot be read to its end leaves both tables as
// the previous import left them.

#include <QString>

namespace yrk::db {
class Connection;
}

namespace yrk::addons {

// Whether `path` names a terminal file: its extension is exactly ".txt".
bool isPadFileName(const QString& path);

// Stores the lines of `path` (UTF-8) and returns how many were stored.
// Raises when the file cannot be opened or read, or the database refuses.
int storePadFile(db::Connection& conn, const QString& path);

} // namespace yrk::addons
