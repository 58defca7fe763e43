#include "startup.h"

#include "dbversion.h"
#include "dmyrk.h"
#include "errorreport.h"
#include "frmmenufurnizor.h"
#include "frmprocedures.h"
#include "globals.h"
#include "traducere.h"

#include "platform/db/error.h"
#include "platform/ui/form.h"
#include "platform/ui/services.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QLockFile>
#include <QStandardPaths>
#include <memory>

namespace yrk::core {

namespace {

// Held from start-up until the process ends.
std::unique_ptr<QLockFile>& instanceLock()
{
    static std::unique_ptr<QLockFile> lock;
    return lock;
}

bool acquireInstanceLock(const QString& directory)
{
    auto& lock = instanceLock();
    if (lock && lock->isLocked())
        return true; // this process already is the running instance
    const QString path = singleInstanceLockPath(directory);
    QDir().mkpath(QFileInfo(path).absolutePath());
    lock = std::make_unique<QLockFile>(path);
    // Only a lock whose process is gone counts as stale, however old it is.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0))
        return true;
    lock.reset();
    return false;
}

void releaseInstanceLock()
{
    instanceLock().reset();
}

int portNumber(const QString& text, bool* ok)
{
    const int port = text.trimmed().toInt(ok);
    if (*ok && (port <= 0 || port > 65535))
        *ok = false;
    return port;
}

db::ConnectionParams companyParams(const QString& database)
{
    bool ok = false;
    db::ConnectionParams p;
    p.host = gServer;
    p.port = portNumber(gPort, &ok);
    if (!ok)
        throw db::UserError(
            QStringLiteral("Portul \"%1\" nu este un numar valid: nu se poate realiza conexiunea la serverul %2, "
                           "portul %1, baza de date %3.")
                .arg(gPort, gServer, database));
    p.user = QString::fromLatin1(kDbUser);
    p.password = QString::fromLatin1(kDbPassword);
    p.database = database;
    return p;
}

// Steps 4 to 8: point every connection at the server of the command line.
void prepareConnections()
{
    TdmYRK& dm = *dmYRK;
    dm.conYRK->setConnectionString(TdmYRK::odbcConnectionString(gServer, gPort, gBazaDate));
    dm.conYrk_mgm->setConnectionString(TdmYRK::odbcConnectionString(gServer, gPort, QStringLiteral("yrk_mgm")));

    const db::ConnectionParams company = companyParams(gBazaDate);
    dm.pgConn->close();
    dm.pgConn->setParams(company);
    // The grid's session opens when a screen first reads through it.
    dm.pgConnGrid->close();
    dm.pgConnGrid->setParams(company);
    // The sessions the start reads through log in side by side.
    db::Connection::openTogether({dm.pgConn, dm.conYRK});

    dm.pgConnMgm->close();
    db::ConnectionParams mgm = company;
    mgm.database = dm.pgConnMgm->params().database;
    dm.pgConnMgm->setParams(mgm);
}

// A company database whose record of its version is not the program's own
// (an older one to upgrade, a newer one's) stops the start before any window
// opens or any row is written. The address of the suite's general database,
// which may live on another server, comes with the record, in its trip; its
// session's login begins at once and goes on while the start reads the
// company database (the menu's showing reads through it).
void checkVersionAndPointGeneralDatabase()
{
    TdmYRK& dm = *dmYRK;
    db::Dataset& cfg = *dm.dsConfig_yrk;
    cfg.close();
    std::vector<db::Result> config;
    const DbVersionCheck check =
        checkCompanyDbVersion(*dm.pgConn, gServer, gPort, gBazaDate, {{cfg.sql(), cfg.params()}}, config);
    if (check.verdict != DbVersionCheck::Verdict::Current)
        throw db::UserError(check.message);

    cfg.open(config.at(0));
    if (cfg.isEmpty()) {
        cfg.close();
        throw db::UserError(QStringLiteral("Tabela config_yrk nu are niciun rand: adresa bazei de date generale "
                                           "(ip_yrk_gen, port_yrk_gen) lipseste."));
    }
    const QString genHost = cfg.field(QStringLiteral("ip_yrk_gen")).asString();
    const QString genPort = cfg.field(QStringLiteral("port_yrk_gen")).asString();
    cfg.close();
    bool ok = false;
    db::ConnectionParams gen;
    gen.host = genHost;
    gen.port = portNumber(genPort, &ok);
    if (!ok)
        throw db::UserError(
            QStringLiteral("Portul bazei de date generale din config_yrk (\"%1\", serverul %2) nu este un numar valid.")
                .arg(genPort, genHost));
    gen.user = QString::fromLatin1(kDbUser);
    gen.password = QString::fromLatin1(kDbPassword);
    gen.database = QStringLiteral("yrk_gen");
    dm.pgConYrkGen->close();
    dm.pgConYrkGen->setParams(gen);
    dm.pgConYrkGen->startOpening();
}

// What the menu and the globals read of the company database through conYRK
// (the issuer's language and menu, the own company, the issuer, the lock
// dates) does not hang on one another's answers: it is sent together, in one
// trip, and answers their reads for the rest of the start.
void readCompanyRowsAhead()
{
    TdmYRK& dm = *dmYRK;
    for (db::Dataset* ds : {dm.dsEmitent, dm.dsEmitentLang}) {
        ds->close();
        ds->setParam(QStringLiteral("emitent"), gEmitent);
    }
    std::vector<std::pair<QString, db::Params>> reads = TfrmMenuFurnizor::readsAtCreate();
    for (db::Dataset* ds : {dm.dsEu, dm.dsEmitent, dm.dsAplicatie})
        reads.emplace_back(ds->sql(), ds->params());
    dm.conYRK->readAfterCommit(reads);
}

// Steps 11 to 17: the own company and the issuer.
void loadCompanyGlobals(const StartupOptions& options)
{
    TdmYRK& dm = *dmYRK;
    gDataVersiune = QDate(2003, 11, 17);

    db::Dataset& eu = *dm.dsEu;
    eu.requery();
    gContabilitateBugetara = eu.field(QStringLiteral("tip_contabilitate")).asString() == QLatin1String("BUGETARA");
    gNevoiFirma = eu.field(QStringLiteral("da_nu_nevoi_firma")).asBool();

    gServerRapoarte = reportHostFor(gServer, eu.field(QStringLiteral("jas_ip")).asString(),
                                    eu.field(QStringLiteral("jas_ip_ext")).asString());
    gProtocolRapoarte = QStringLiteral("http");

    const QString iconDir = options.iconDirectory.isEmpty() ? QDir::currentPath() : options.iconDirectory;
    const QString icon =
        QDir(iconDir).filePath(eu.field(QStringLiteral("cod_cci")).asString() + QStringLiteral(".ico"));
    if (QFile::exists(icon))
        QApplication::setWindowIcon(QIcon(icon));

    db::Dataset& em = *dm.dsEmitent;
    em.close();
    em.setParam(QStringLiteral("emitent"), gEmitent);
    em.open();
    // An issuer without a row gets no rights and empty defaults.
    gMagazieSursaDefault = em.field(QStringLiteral("magazie_sursa_default")).asString();
    gLimbaEmitent = em.isEmpty() ? QString() : em.field(QStringLiteral("lang2")).asString();
    gAdaugarePartener = em.field(QStringLiteral("da_nu_adaugare_partener")).asBool();
    gAdaugareArticol = em.field(QStringLiteral("da_nu_adaugare_articol")).asBool();
    gAccesPoliticaPret = em.field(QStringLiteral("da_nu_acces_la_politica_pret")).asBool();
    gSchimbarePunctLucru = em.field(QStringLiteral("da_nu_schimbare_pl")).asBool();
    gPunctLucru = em.field(QStringLiteral("eu_punct_lucru")).asString();

    db::Dataset& lang = *dm.dsEmitentLang;
    lang.close();
    lang.setParam(QStringLiteral("emitent"), gEmitent);
    lang.open();
    gTraducereArticol = lang.isEmpty() ? false : lang.field(QStringLiteral("da_nu_traducere_articol")).asBool();

    const db::Field& zile = em.field(QStringLiteral("nr_zile_prezentare_doc"));
    gNrZilePrezentareDoc = zile.isNull() ? 10 : zile.asInt();
    gCasa = em.field(QStringLiteral("casa")).asString();
    gNumeAplicatie = QStringLiteral("Furnizor");
    em.close();
}

} // namespace

CommandLine defaultCommandLine()
{
    return CommandLine{QString::fromLatin1(kServerImplicit), QStringLiteral("yrk1"), QStringLiteral("YRK"),
                       QStringLiteral("kqz"), QStringLiteral("5432")};
}

CommandLine parseCommandLine(const QStringList& params)
{
    if (params.size() != 5)
        return defaultCommandLine();
    return CommandLine{params.at(0), params.at(1), params.at(2), params.at(3), params.at(4)};
}

QString reportHostFor(const QString& server, const QString& jasIp, const QString& jasIpExt)
{
    bool inside = server.left(3) == QLatin1String("10.") || server.left(8) == QLatin1String("192.168.");
    for (int second = 16; !inside && second <= 31; ++second)
        inside = server.left(7) == QStringLiteral("172.%1.").arg(second);
    return inside ? jasIp : jasIpExt;
}

QString singleInstanceLockPath(const QString& directory)
{
    QString dir = directory;
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return QDir(dir).filePath(QStringLiteral("Furnizor.lock"));
}

void installExceptionReporter()
{
    ui::setExceptionReporter([](std::exception_ptr error) { reportException(error); });
}

int runStartup(const QStringList& params, const StartupOptions& options)
{
    installExceptionReporter();

    if (!acquireInstanceLock(options.lockDirectory)) {
        ui::dialogs().information(QStringLiteral("Aplicatia Furnizori ruleaza deja!"));
        return kExitOk;
    }

    if (!dmYRK)
        dmYRK = new TdmYRK(QCoreApplication::instance());

    const CommandLine cl = parseCommandLine(params);
    gServer = cl.server;
    gBazaDate = cl.bazaDate;
    gEmitent = cl.emitent;
    gParola = cl.parola;
    gPort = cl.port;

    bool ok = false;
    {
        // One action up to the menu shown: what the start reads twice, or
        // read ahead, is read once. It ends before the clerk acts.
        const db::Connection::ActionScope companyReads(dmYRK->conYRK);
        ok = runReported([&] {
            const db::Connection::ActionScope action(dmYRK->pgConn);
            prepareConnections();
            checkVersionAndPointGeneralDatabase();
            dmYRK->insertLoginLogRow(QStringLiteral("in"));
            readCompanyRowsAhead();
            frmMenuFurnizor = new TfrmMenuFurnizor();
            loadCompanyGlobals(options);
            QCoreApplication::processEvents();
            dmYRK->callLoginLogFunction(QStringLiteral("in"));
        });
        if (ok)
            frmMenuFurnizor->show();
    }
    if (!ok) {
        delete frmMenuFurnizor;
        frmMenuFurnizor = nullptr;
        dmYRK->closeConnections();
        releaseInstanceLock();
        return kExitStartupFailed;
    }

    if (!options.enterEventLoop)
        return kExitOk;
    return QApplication::exec();
}

void shutdownCore()
{
    // Screens hold datasets on the module's connections: they go first.
    ui::FormRegistry::instance().destroyAll();
    delete frmMenuFurnizor;
    frmMenuFurnizor = nullptr;
    delete frmProcedures;
    frmProcedures = nullptr;
    delete gTraducere;
    gTraducere = nullptr;
    delete dmYRK;
    dmYRK = nullptr;
    releaseInstanceLock();
    resetGlobals();
}

} // namespace yrk::core
