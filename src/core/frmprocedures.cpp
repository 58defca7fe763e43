#include "frmprocedures.h"

#include "dmyrk.h"
#include "platform/db/error.h"
#include "platform/db/sessiontable.h"
#include "platform/ui/services.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringDecoder>

#ifndef Q_OS_WIN
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace yrk::core {

using db::Dataset;
using db::ParamType;

TfrmProcedures::TfrmProcedures(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("frmProcedures"));

    dsRaportTipizate = new Dataset(dmYRK ? dmYRK->pgConn : nullptr, this);
    dsRaportTipizate->setObjectName(QStringLiteral("dsRaportTipizate"));
    dsRaportTipizate->setSql(QStringLiteral(R"(
select * from raport_tipizate where tipizat = :pTipizat and da_nu_valuta = :pDaNuValuta and not discontinued and da_nu_r_java_service order by den_raport
)"));

    dsRaportTipizateLike = new Dataset(dmYRK ? dmYRK->pgConn : nullptr, this);
    dsRaportTipizateLike->setObjectName(QStringLiteral("dsRaportTipizateLike"));
    dsRaportTipizateLike->setSql(QStringLiteral(R"(
select * from raport_tipizate where tipizat ilike :pTipizat and da_nu_valuta = :pDaNuValuta and not discontinued and da_nu_r_java_service order by den_raport
)"));
}

TfrmProcedures& procedures()
{
    if (!frmProcedures)
        frmProcedures = new TfrmProcedures(QCoreApplication::instance());
    return *frmProcedures;
}

void TfrmProcedures::VerificareDs(const Dataset& dsD)
{
    if (dsD.state() == Dataset::Edit || dsD.state() == Dataset::Insert) {
        ui::dialogs().information(QStringLiteral("Tastati Commit sau RollBack.."));
        throw db::Abort();
    }
}

#ifndef Q_OS_WIN
namespace {

// A folder only this user can enter: a real directory (not a link), owned by
// the user, with no rights for the group or others.
bool isPrivateFolder(const QByteArray& path)
{
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()
           && (st.st_mode & 07777) == 0700;
}

} // namespace
#endif

QString TfrmProcedures::fncGetTempDirectory() const
{
#ifdef Q_OS_WIN
    // The Windows temporary folder is already the user's own.
    return QDir::toNativeSeparators(QDir::tempPath() + u'/');
#else
    // The shared temporary folder is readable by every user of the machine,
    // and the printed documents are the company's: they go to a folder of
    // the user's own in it.
    const QString own = QDir::tempPath() + QStringLiteral("/furnizor-%1").arg(::geteuid());
    const QByteArray ownPath = QFile::encodeName(own);
    if (::mkdir(ownPath.constData(), 0700) != 0 && errno != EEXIST)
        throw db::UserError(QStringLiteral("Folderul temporar %1 nu poate fi creat: %2")
                                .arg(own, QString::fromLocal8Bit(std::strerror(errno))));
    if (isPrivateFolder(ownPath))
        return own + u'/';

    // Something else holds the name (a link, a folder of another user or one
    // others can read): it is left alone and this run uses a fresh folder.
    static QString fresh;
    if (!fresh.startsWith(QDir::tempPath() + u'/') || !isPrivateFolder(QFile::encodeName(fresh))) {
        QByteArray templ = ownPath + "-XXXXXX";
        if (!::mkdtemp(templ.data()))
            throw db::UserError(QStringLiteral("Folderul temporar %1 nu poate fi creat: %2")
                                    .arg(QFile::decodeName(templ), QString::fromLocal8Bit(std::strerror(errno))));
        fresh = QFile::decodeName(templ);
    }
    return fresh + u'/';
#endif
}

bool TfrmProcedures::umpleComboBoxTipizate(QComboBox* pComboBox, const QString& pTipizat, bool pDaNuTipizatStrict,
                                           bool pDaNuValuta)
{
    Dataset& ds = pDaNuTipizatStrict ? *dsRaportTipizate : *dsRaportTipizateLike;
    ds.setConnection(dmYRK->pgConn);
    ds.close();
    ds.setParam(QStringLiteral("pTipizat"), pDaNuTipizatStrict ? pTipizat : pTipizat + QStringLiteral("_%"),
                ParamType::Text);
    ds.setParam(QStringLiteral("pDaNuValuta"), pDaNuValuta, ParamType::Bool);
    ds.open();
    pComboBox->clear();
    for (ds.first(); !ds.eof(); ds.next())
        pComboBox->addItem(ds.field(QStringLiteral("r_java_service")).asString());
    const bool found = pComboBox->count() > 0;
    if (found)
        pComboBox->setCurrentIndex(0);
    ds.close();
    return found;
}

QStringList readTextFileLines(const QByteArray& bytes)
{
    QString text;
    {
        QStringDecoder utf8(QStringDecoder::Utf8);
        text = utf8.decode(bytes);
        if (utf8.hasError()) {
            // Files saved by Windows programs in Romania come in code page 1250.
            QStringDecoder cp1250("windows-1250");
            if (cp1250.isValid())
                text = cp1250.decode(bytes);
            else
                text = QString::fromLatin1(bytes);
        }
    }
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool TfrmProcedures::fncPreluareFisierTabDelimited(const QString& pNumeFisier, bool pDaNuDialog,
                                                   const QString& pNumeTabelaTmp)
{
    QString fileName = pNumeFisier;
    if (pDaNuDialog) {
        fileName = ui::dialogs().openFile(QString());
        if (fileName.isEmpty())
            return false;
    }

    // Read the whole file before the table is dropped, so that a missing or
    // locked file leaves the previous import as it was.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw db::UserError(QStringLiteral("Fisierul %1 nu poate fi deschis: %2").arg(fileName, file.errorString()));
    const QStringList lines = readTextFileLines(file.readAll());
    file.close();

    // The callers name the table unquoted in their own SQL and read it on
    // this session right after: the table is the session's own, so another
    // clerk's file of the same kind never stands in for this one.
    db::Connection& conn = *dmYRK->pgConn;

    // One transaction: a line the server refuses leaves the previous table
    // in place instead of half a file.
    int inserted = 0;
    {
        db::Transaction tx(conn);
        const QString table = db::replaceSessionTable(conn, pNumeTabelaTmp, QStringLiteral("rand text"));
        const QString insert = QStringLiteral("insert into ") + table + QStringLiteral(" values(:pRand)");
        for (int i = 1; i < lines.size(); ++i) {
            conn.exec(insert, db::Params().set(QStringLiteral("pRand"), lines.at(i), ParamType::Text));
            ++inserted;
        }
        tx.commit();
    }

    if (inserted == 0) {
        ui::dialogs().information(QStringLiteral("Fisierul nu contine date sau este intr-un format eronat."));
        return false;
    }
    return true;
}

bool TfrmProcedures::fisierBilantScurt(int pAn, const QString& pPerioada, const QString& pNumeFisier)
{
    QFile file(pNumeFisier);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw db::UserError(QStringLiteral("Fisierul %1 nu poate fi scris: %2").arg(pNumeFisier, file.errorString()));
    file.close();
    return true;
}

} // namespace yrk::core
