/*
 * Decides whether the program may start on a company database, by setting what the database
 * records about itself against what was compiled into the program. The record comes as two result
 * sets, the logic hash of each folder and the steps applied in it, and judge turns them into one
 * verdict with a message. Both public checks hand their results to judge; the one that carries
 * extra statements falls back on the plain one when its batch fails for a reason other than a
 * broken link.
 */
#include "dbversion.h"

#include "dbversion_generated.h"
#include "dmyrk.h"

#include "platform/db/connection.h"
#include "platform/db/error.h"

#include <QSet>

namespace yrk::core {

namespace {

// Gives a pointer into the generated table, so the caller owns nothing; a folder the program does
// not know gives null, which callers must test.
const generated::DbFolderVersion* folderVersion(const QString& folder)
{
    for (const auto& f : generated::kDbFolders)
        if (folder == QLatin1String(f.folder))
            return &f;
    return nullptr;
}

// The upgrade re-creates functions, event triggers and extensions that only a
// superuser may make, so the command names the server's superuser, not the
// program's own login.
QString upgradeCommand(const QString& server, const QString& port, const QString& database)
{
    return QStringLiteral("scripts/upgrade.sh %1 %2 postgres %3").arg(server, port, database);
}

} // namespace

QStringList knownDbSteps(const QString& folder)
{
    QStringList steps;
    // The step array carries no length: a null pointer marks its end. An unknown folder leaves the
    // list empty.
    if (const auto* f = folderVersion(folder))
        for (const char* const* s = f->steps; *s; ++s)
            steps << QLatin1String(*s);
    return steps;
}

QString knownDbLogic(const QString& folder)
{
    const auto* f = folderVersion(folder);
    return f ? QLatin1String(f->logic) : QString();
}

namespace {

const std::vector<std::pair<QString, db::Params>>& recordStatements()
{
    // The order is a contract: both checks take result 0 as the folders and result 1 as the
    // applied steps, and judge reads the columns by position, folder first.
    static const std::vector<std::pair<QString, db::Params>> statements = {
        {QStringLiteral("select folder, logica from versiune_baza"), {}},
        {QStringLiteral("select folder, pas from pas_aplicat"), {}}};
    return statements;
}

QString olderMessage(const QString& database, const QString& command)
{
    return QStringLiteral("Baza de date %1 a fost creata de o versiune mai veche a programului. Administratorul o "
                          "aduce la versiunea acestui program pe serverul ei, ca superutilizator, cu comanda:\n%2\n"
                          "Programul se opreste.")
        .arg(database, command);
}

DbVersionCheck judge(const db::Result& folders, const db::Result& applied, const QString& server, const QString& port,
                     const QString& database);

} // namespace

DbVersionCheck checkCompanyDbVersion(db::Connection& connection, const QString& server, const QString& port,
                                     const QString& database)
{
    // Both records read in one trip; a database without them is older
    // than the records (their tables are unknown to it).
    std::vector<db::Result> records;
    try {
        // Two levels, because an exception rethrown from a handler is not caught by the same try
        // again: the inner one picks out 42P01, PostgreSQL's code for an undefined table, and the
        // outer one turns the rest into the program's own message.
        try {
            records = connection.execBatch(recordStatements());
        } catch (const db::DbError& e) {
            if (e.sqlState() == QLatin1String("42P01"))
                return {DbVersionCheck::Verdict::Older, olderMessage(database, upgradeCommand(server, port, database))};
            throw;
        }
    } catch (const db::DbError&) {
        throw db::UserError(
            QStringLiteral("Versiunea bazei de date %1 nu a putut fi citita (tabelele versiune_baza, pas_aplicat). "
                           "Programul se opreste.")
                .arg(database));
    }
    return judge(records.at(0), records.at(1), server, port, database);
}

DbVersionCheck checkCompanyDbVersion(db::Connection& connection, const QString& server, const QString& port,
                                     const QString& database,
                                     const std::vector<std::pair<QString, db::Params>>& alongside,
                                     std::vector<db::Result>& alongsideResults)
{
    // Emptied first, so that an exception, or a verdict other than Current after the fallback,
    // leaves no results of an earlier call.
    alongsideResults.clear();
    std::vector<std::pair<QString, db::Params>> statements = recordStatements();
    statements.insert(statements.end(), alongside.begin(), alongside.end());
    std::vector<db::Result> results;
    try {
        results = connection.execBatch(statements);
    } catch (const db::DbError& e) {
        // a link that broke is told as it is
        if (e.sqlState().startsWith(QLatin1String("08")))
            throw;
        // Which of them failed is told by asking again, each alone: the
        // record's verdict first, then what went with it, which raises its
        // own failure.
        const DbVersionCheck check = checkCompanyDbVersion(connection, server, port, database);
        if (check.verdict == DbVersionCheck::Verdict::Current)
            alongsideResults = connection.execBatch(alongside);
        return check;
    }
    // Skips the record's own two results: with three extra statements the batch gives five, and
    // places 2 to 4 are handed on. The verdict is not known yet here, so the caller must look at
    // it before using them.
    alongsideResults.assign(results.begin() + 2, results.end());
    return judge(results.at(0), results.at(1), server, port, database);
}

namespace {

// The verdicts are tried in a fixed order: not a company, newer, missing steps, other logic, and
// Current when none applies. With known steps a and b and held steps a and c, c is newer and b is
// missing, and the answer is Newer, not Older.
DbVersionCheck judge(const db::Result& folders, const db::Result& applied, const QString& server, const QString& port,
                     const QString& database)
{
    using Verdict = DbVersionCheck::Verdict;
    const QString command = upgradeCommand(server, port, database);
    const QString older = olderMessage(database, command);

    QHash<QString, QString> logic;      // folder -> logic hash
    QHash<QString, QSet<QString>> held; // folder -> steps applied
    for (int r = 0; r < folders.rowCount(); ++r)
        logic.insert(folders.text(r, 0), folders.text(r, 1));
    for (int r = 0; r < applied.rowCount(); ++r)
        held[applied.text(r, 0)].insert(applied.text(r, 1));

    // A company database is built from db/company, and the demo's second
    // company from db/company2 on top of it.
    if (!logic.contains(QStringLiteral("company")))
        return {Verdict::NotCompany,
                QStringLiteral("Baza de date %1 nu este baza de date a unei firme pentru acest program. "
                               "Programul se opreste.")
                    .arg(database)};
    QStringList newer;
    bool missing = false;
    bool otherLogic = false;
    for (auto it = logic.cbegin(); it != logic.cend(); ++it) {
        const auto* known = folderVersion(it.key());
        // Being in the generated table is not enough: a folder other than these two counts as
        // newer even when the program knows it, and its steps are not looked at.
        if (!known || (it.key() != QLatin1String("company") && it.key() != QLatin1String("company2"))) {
            newer << it.key();
            continue;
        }
        const QStringList steps = knownDbSteps(it.key());
        const QSet<QString> mine(steps.cbegin(), steps.cend());
        for (const QString& s : held.value(it.key()))
            if (!mine.contains(s))
                newer << s;
        // A folder with no applied rows gives an empty set here, so each step the program knows
        // for it counts as missing.
        for (const QString& s : steps)
            missing = missing || !held.value(it.key()).contains(s);
        otherLogic = otherLogic || it.value() != QLatin1String(known->logic);
    }
    // Steps recorded for a folder without a logic row were not reached by the loop above; the
    // folder's name stands for them in the message.
    for (auto it = held.cbegin(); it != held.cend(); ++it)
        if (!logic.contains(it.key()))
            newer << it.key();
    if (!newer.isEmpty()) {
        // The order of a hash is not fixed, so sorting keeps the message the same from run to run.
        newer.sort();
        return {Verdict::Newer,
                QStringLiteral("Baza de date %1 a fost adusa la o versiune mai noua decat a acestui program (%2). "
                               "Folositi versiunea noua a programului. Programul se opreste.")
                    .arg(database, newer.join(QStringLiteral(", ")))};
    }
    if (missing)
        return {Verdict::Older, older};
    if (otherLogic)
        return {
            Verdict::OtherLogic,
            QStringLiteral(
                "Functiile si vederile bazei de date %1 nu sunt cele ale acestei versiuni a programului. "
                "Administratorul le reface pe serverul ei, ca superutilizator, cu comanda:\n%2\nProgramul se opreste.")
                .arg(database, command)};
    return {};
}

} // namespace

} // namespace yrk::core
