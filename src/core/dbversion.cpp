#include "dbversion.h"

#include "dbversion_generated.h"
#include "dmyrk.h"

#include "platform/db/connection.h"
#include "platform/db/error.h"

#include <QSet>

namespace yrk::core {

namespace {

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

DbVersionCheck checkCompanyDbVersion(db::Connection& connection, const QString& server, const QString& port,
                                     const QString& database)
{
    using Verdict = DbVersionCheck::Verdict;
    const QString command = upgradeCommand(server, port, database);
    const QString older =
        QStringLiteral("Baza de date %1 a fost creata de o versiune mai veche a programului. Administratorul o "
                       "aduce la versiunea acestui program pe serverul ei, ca superutilizator, cu comanda:\n%2\n"
                       "Programul se opreste.")
            .arg(database, command);

    QHash<QString, QString> logic;      // folder -> logic hash
    QHash<QString, QSet<QString>> held; // folder -> steps applied
    try {
        // Both records read in one trip; a database without them is older
        // than the records (their tables are unknown to it).
        std::vector<db::Result> records;
        try {
            records = connection.execBatch({{QStringLiteral("select folder, logica from versiune_baza"), {}},
                                            {QStringLiteral("select folder, pas from pas_aplicat"), {}}});
        } catch (const db::DbError& e) {
            if (e.sqlState() == QLatin1String("42P01"))
                return {Verdict::Older, older};
            throw;
        }
        const db::Result& folders = records.at(0);
        for (int r = 0; r < folders.rowCount(); ++r)
            logic.insert(folders.text(r, 0), folders.text(r, 1));
        const db::Result& steps = records.at(1);
        for (int r = 0; r < steps.rowCount(); ++r)
            held[steps.text(r, 0)].insert(steps.text(r, 1));
    } catch (const db::DbError&) {
        throw db::UserError(
            QStringLiteral("Versiunea bazei de date %1 nu a putut fi citita (tabelele versiune_baza, pas_aplicat). "
                           "Programul se opreste.")
                .arg(database));
    }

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
        if (!known || (it.key() != QLatin1String("company") && it.key() != QLatin1String("company2"))) {
            newer << it.key();
            continue;
        }
        const QStringList steps = knownDbSteps(it.key());
        const QSet<QString> mine(steps.cbegin(), steps.cend());
        for (const QString& s : held.value(it.key()))
            if (!mine.contains(s))
                newer << s;
        for (const QString& s : steps)
            missing = missing || !held.value(it.key()).contains(s);
        otherLogic = otherLogic || it.value() != QLatin1String(known->logic);
    }
    for (auto it = held.cbegin(); it != held.cend(); ++it)
        if (!logic.contains(it.key()))
            newer << it.key();
    if (!newer.isEmpty()) {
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

} // namespace yrk::core
