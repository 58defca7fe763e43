#pragma once
// Storing a hand terminal's text file for the server: every line whole, in
// the order read, into temp_pad, and the same lines copied to
// varu_inventar_txt, which the server's import reads. Both steps are one
// transaction: a file that cannot be read to its end leaves both tables as
// the previous import left them.
//
// The two tables are shared by every shop; an import stores its lines and
// runs the server's import in one transaction, so that a second shop
// importing at the same moment waits for the first to end and never reads
// its lines, nor the first the second's.

#include <QString>
#include <QVariant>
#include <functional>

namespace yrk::db {
class Connection;
}

namespace yrk::addons {

// Whether `path` names a terminal file: its extension is exactly ".txt".
bool isPadFileName(const QString& path);

// Stores the lines of `path` (UTF-8) and returns how many were stored.
// Raises when the file cannot be opened or read, or the database refuses.
int storePadFile(db::Connection& conn, const QString& path);

// The inventory a file is imported into (null values: none selected).
struct PadInventory {
    QVariant dataDoc, tipDoc, nrDoc;
};

// Stores the lines of `path` and runs o_varu_import_pad_txt for `inventory`
// in one transaction; `stored` hears how many lines were stored before the
// server's import runs. Returns the server's refusal, empty when it took the
// file; the stored lines stay after a refusal, so the import can be
// repeated. Raises (nothing stored) when the file or the storing fails.
QString importPadFile(db::Connection& conn, const QString& path, const PadInventory& inventory,
                      const std::function<void(int lines)>& stored = {});

} // namespace yrk::addons
