#pragma once

#include "platform/db/params.h"
#include "platform/db/result.h"

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace yrk::db {
class Connection;
}

namespace yrk::core {

// How a company database's record of its version (versiune_baza,
// pas_aplicat; scripts/upgrade.sh) stands against the version of the
// database logic this program was built for.
struct DbVersionCheck {
    enum class Verdict {
        Current,    // the program's own: it may start
        Older,      // built or upgraded by an older version (or before the record existed)
        Newer,      // upgraded by a newer version
        OtherLogic, // the same steps, other functions and views
        NotCompany, // not a company database of this program
    };
    Verdict verdict = Verdict::Current;
    QString message; // for the clerk, in Romanian; empty when Current
};

// Reads the record of the company database on `connection` (opened on
// `server`, `port`, `database`: the message names the command to run there).
// A record that cannot be read is Older; a failure of the server raises
// db::UserError with a message of the program's own.
DbVersionCheck checkCompanyDbVersion(db::Connection& connection, const QString& server, const QString& port,
                                     const QString& database);
// The same, with `alongside` sent in the same trip after the record: their
// results in `alongsideResults` when the verdict is Current (a statement of
// them that fails raises its own failure, as when run alone).
DbVersionCheck checkCompanyDbVersion(db::Connection& connection, const QString& server, const QString& port,
                                     const QString& database,
                                     const std::vector<std::pair<QString, db::Params>>& alongside,
                                     std::vector<db::Result>& alongsideResults);

// The folders of db/ a company database may be built from, with the steps
// and the logic hash the program knows for each (for tests and messages).
QStringList knownDbSteps(const QString& folder);
QString knownDbLogic(const QString& folder);

} // namespace yrk::core
