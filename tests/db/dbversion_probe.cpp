// The program's own start-up check of a database's version, run from the
// upgrade test on the databases it upgrades:
//   yrk_dbversion_probe HOST PORT USER PASSWORD DATABASE [FOLDER]
// A company database (no FOLDER) is judged as the program judges it at start;
// the group's and the general database (FOLDER mgm or gen) must record the
// steps and the logic the program is built for. Prints the verdict; exits 0
// when the database is the program's own version.
#include "core/dbversion.h"

#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/result.h"

#include <QCoreApplication>
#include <QSet>
#include <QTextStream>

using namespace yrk;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments().mid(1);
    QTextStream out(stdout);
    if (a.size() < 5) {
        out << "usage: yrk_dbversion_probe HOST PORT USER PASSWORD DATABASE [FOLDER]\n";
        return 2;
    }
    db::Connection c(QStringLiteral("probe"));
    db::ConnectionParams p;
    p.host = a[0];
    p.port = a[1].toInt();
    p.user = a[2];
    p.password = a[3];
    p.database = a[4];
    c.setParams(p);
    try {
        c.open();
        if (a.size() < 6) {
            const core::DbVersionCheck check = core::checkCompanyDbVersion(c, a[0], a[1], a[4]);
            out << (check.verdict == core::DbVersionCheck::Verdict::Current ? "current" : check.message) << '\n';
            return check.verdict == core::DbVersionCheck::Verdict::Current ? 0 : 1;
        }
        const QString folder = a[5];
        const QString logic =
            c.scalar(QStringLiteral("select logica from versiune_baza where folder = :f"), {{"f", folder}}).toString();
        const db::Result r = c.exec(QStringLiteral("select pas from pas_aplicat where folder = :f"), {{"f", folder}});
        QSet<QString> held;
        for (int i = 0; i < r.rowCount(); ++i)
            held.insert(r.text(i, 0));
        const QStringList known = core::knownDbSteps(folder);
        const bool same = logic == core::knownDbLogic(folder) && held == QSet<QString>(known.cbegin(), known.cend());
        out << (same ? "current" : "other version: " + logic) << '\n';
        return same ? 0 : 1;
    } catch (const std::exception& e) {
        out << "error: " << e.what() << '\n';
        return 1;
    }
}
