/*
 * Sends the article nomenclature to the cash registers' FTP folder in one run, started by the
 * window's button. transmit() first asks the database whether bar codes stand in the way and
 * whether there is anything to send, then connects, and after that fetches the document, logs it
 * and uploads it. The order matters: a refusal or a server that does not answer ends the run
 * before a document is fetched or logged.
 */
#include "pssnomenclature.h"

#include "core/pg.h"
#include "xmlftp.h"

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "core/globals.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/ui/form.h"
#include "platform/ui/services.h"
#include "services/ftp/ftptransport.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace yrk::importers {

namespace {

namespace ftp = services::ftp;

// The articles the register would refuse: the same view the list of them
// reads.
const char* const kGate = "select count(*) from view_articole_cod_bare_neconforme";

} // namespace

const QString TfrmTransmitereArtCasaDeMarcatPSS::kFolder = QStringLiteral("/HOSTXML/");

TfrmTransmitereArtCasaDeMarcatPSS::TfrmTransmitereArtCasaDeMarcatPSS(QWidget* parent) : ui::Form(parent)
{
    setWindowTitle(QStringLiteral("Transmisie articole catre casa de marcat PSS"));
    auto* l = new QVBoxLayout(this);
    auto* info = new QLabel(QStringLiteral("Nomenclatorul de articole al caselor de marcat se transmite ca fisier "
                                           "XML pe serverul FTP PSS."),
                            this);
    info->setWordWrap(true);
    l->addWidget(info);
    btnTransmitere = new QPushButton(QStringLiteral("Transmitere  Nomenclatoare XML prin FTP"), this);
    btnTransmitere->setObjectName(QStringLiteral("btnTransmitere"));
    // transmit() tells of its failures by throwing, so the click runs it inside core::runReported;
    // a direct caller has to catch them itself.
    connect(btnTransmitere, &QPushButton::clicked, this, [this] { core::runReported([this] { transmit(); }); });
    l->addWidget(btnTransmitere);
    l->addStretch(1);
    resize(460, 160);
}

int TfrmTransmitereArtCasaDeMarcatPSS::nonConformingCount()
{
    return core::pg().exec(QString::fromLatin1(kGate)).value(0, 0).toInt();
}

void TfrmTransmitereArtCasaDeMarcatPSS::transmit()
{
    // One row in the view is enough to hold back the whole nomenclature, not just the article at
    // fault.
    if (nonConformingCount() > 0) {
        // The list tells the user what to mend; nothing is sent meanwhile.
        if (ui::Form* list =
                ui::FormRegistry::instance().get<ui::Form>(QStringLiteral("TfrmArticoleCodBareNeconforme")))
            list->show();
        return;
    }
    // A false answer from the server function ends the run here, before the connection is opened.
    if (!core::pg().exec(QStringLiteral("SELECT o_verif_xml_pss() as result")).value(0, 0).toBool())
        throw db::UserError(QStringLiteral("Nu sunt articole de transmis!"));

    const ftp::FtpSettings s = ftpSettingsFrom(QStringLiteral("ws_pss"), ftpTimeoutMs);

    ui::WaitCursor wait;
    std::unique_ptr<ftp::FtpSession> session;
    try {
        // Connecting comes before the document is asked for, so a failed connection leaves no row
        // in the log table.
        session = ftp::ftpTransport().connect(s);
    } catch (const ftp::FtpError& e) {
        throw db::UserError(QStringLiteral("Err Fatala: ") + e.message()
                            + QStringLiteral("Conectarea pe FTP nu functioneaza, contactati de urgenta colegii de la "
                                             "PSS. Marfa nu mai poate fi vanduta!"));
    }

    const db::Result doc =
        core::pg().exec(QStringLiteral("select * from o_varu_nomenclator_xml(:pemitent)"),
                        db::Params().set(QStringLiteral("pemitent"), core::gEmitent, db::ParamType::Text));
    const QString xml = doc.value(0, QStringLiteral("ptextxml")).toString();
    const QString stamp = doc.value(0, QStringLiteral("pdatatransmitere")).toString();
    // The server's stamp names the file and also keys the log row, so the two can be matched: a
    // stamp "A1" gives "/HOSTXML/hostA1.xml", uploaded as "/HOSTXML/hostA1.xml.tmp".
    const QString finalName = kFolder + QStringLiteral("host") + stamp + QStringLiteral(".xml");
    const QString tmpName = finalName + QStringLiteral(".tmp");

    // Kept before the upload, so that every attempt leaves its document.
    core::pg().exec(
        QStringLiteral("insert into log_prosoftsolution_memorare_xml (data_transmitere, xml) values (:p1, :p2)"),
        db::Params()
            .set(QStringLiteral("p1"), stamp, db::ParamType::Text)
            .set(QStringLiteral("p2"), xml, db::ParamType::Text));

    // Wider than the catch around the connection: whatever standard exception the upload or the
    // rename throws becomes a message for the user.
    try {
        // The register reads only ".xml" names: the file takes its name once
        // it is whole.
        session->put(tmpName, xml.toUtf8());
        session->rename(tmpName, finalName);
    } catch (const std::exception& e) {
        throw db::UserError(QStringLiteral("Err Fatala: ") + failureText(e)
                            + QStringLiteral("Nomenclatorul nu a putut fi scris pe FTP!"));
    }
    ui::dialogs().information(QStringLiteral("Nomenclatorul a fost salvat pe FTP!"));
}

} // namespace yrk::importers
