/*
 * Holds what the courier routines share: account lookup, outgoing HTTP, failure texts, small text
 * helpers and the store of notes. A routine reads its account with contFirma, builds an address
 * from it with ContFirma::url and posts through sendHttp, which sets the time-out and checks the
 * response before handing it back. A caught exception becomes displayable text through
 * failureText. The two store methods, inregistreazaAwb and stergeAwb, each group their statements
 * in one transaction on the shared connection, and commit as their last step.
 */
#include "services/couriers/frmproc.h"

#include "core/frmprocedures.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/result.h"
#include "platform/soap/soaperror.h"
#include "platform/ui/services.h"

namespace yrk::services::couriers {

// Nothing is escaped and no slash is added, so the path must start with "/" and have its query
// already encoded.
QString ContFirma::url(const QString& path) const
{
    return protocol_transmisie + QStringLiteral("://") + adresa_ip + path;
}

// The position in the list is the column, so adding, dropping or moving an entry shifts the values
// after it into wrong columns. The values come back raw, without CSV quoting.
QStringList FanCourierAwbCsv::values() const
{
    return {pTypeOfService,
            pBank,
            pIBAN,
            pNrOfEnvelopes,
            pNrOfParcels,
            pWeight,
            pPaymentOfShipment,
            pReimbursement,
            pReimbursementTransportPayment,
            pDeclaredValue,
            pContactPerson1,
            pObservations,
            pContains,
            pRecipientName,
            pContactPerson2,
            pPhone,
            pFax,
            pEmail,
            pCounty,
            pTown,
            pStreet,
            pNumber,
            pPostalCode,
            pBlockBuilding,
            pEntrance,
            pFloor,
            pFlat,
            pHeightOfPacket,
            pWidthOfPacket,
            pLenghtOfPacket};
}

// HTTP and SFTP fall back to real clients here, so http() and sftp() can dereference their
// pointers without a test. A missing SOAP transport stays null and is resolved in soap(). The
// connection is kept by reference and must outlive this object.
TfrmProc::TfrmProc(db::Connection& conn, std::shared_ptr<HttpTransport> http, std::shared_ptr<soap::SoapTransport> soap,
                   std::shared_ptr<SftpTransport> sftp)
    : m_conn(conn), m_http(http ? std::move(http) : std::make_shared<CurlHttpTransport>()), m_soap(std::move(soap)),
      m_sftp(sftp ? std::move(sftp) : std::make_shared<LibsshSftpTransport>())
{
}

TfrmProc::~TfrmProc() = default;

HttpTransport& TfrmProc::http() const
{
    return *m_http;
}

// The shared transport is asked for at each call instead of being stored, which is why m_soap may
// be null.
soap::SoapTransport& TfrmProc::soap() const
{
    return m_soap ? *m_soap : soap::transport();
}

SftpTransport& TfrmProc::sftp() const
{
    return *m_sftp;
}

// The request is taken by value, so the object's timeoutMs replaces any time-out in this copy and
// the caller's own request stays unchanged.
HttpResponse TfrmProc::sendHttp(HttpRequest request)
{
    request.timeoutMs = timeoutMs;
    const HttpResponse response = http().send(request);
    requireSuccess(request, response);
    return response;
}

// The pointer form of dynamic_cast gives null on a mismatch, so the types are tried in turn. An
// exception of another type falls through to what(), read as UTF-8.
QString TfrmProc::failureText(const std::exception& e)
{
    if (const auto* x = dynamic_cast<const db::UserError*>(&e))
        return x->message();
    if (const auto* x = dynamic_cast<const db::DbError*>(&e))
        return x->message();
    if (const auto* x = dynamic_cast<const soap::SoapError*>(&e))
        return x->message();
    if (const auto* x = dynamic_cast<const HttpTransportError*>(&e))
        return x->message();
    if (const auto* x = dynamic_cast<const SftpError*>(&e))
        return x->message();
    return QString::fromUtf8(e.what());
}

// Inner quotes are doubled before the outer pair is added; the other way round, the outer pair
// would be doubled too. For example a"b becomes "a""b", and empty text becomes "".
QString TfrmProc::fncYRKsirCSV(const QString& pSir)
{
    QString s = pSir;
    s.replace(u'"', QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

// Compares with '0' to '9' because QChar::isDigit would also accept digits of other scripts. "RO
// 123-45" gives "12345", leading zeros stay, and text without digits gives an empty string.
QString TfrmProc::ExtrageNumarDinSir(const QString& unSir)
{
    QString digits;
    for (const QChar c : unSir) {
        if (c >= u'0' && c <= u'9')
            digits += c;
    }
    return digits;
}

QString TfrmProc::fncGetTempDirectory() const
{
    return core::procedures().fncGetTempDirectory();
}

void TfrmProc::InsertActiuneBD(const QString& actiune, const QString& emitent, const QString& eu_punct_lucru,
                               const QString& obs, const QDate& data_doc, const QString& tip_doc, const QString& nr_doc)
{
    const auto orNull = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); };
    // The statement itself cuts actiune and obs to 50 characters; the other texts go in at full
    // length. The time of the action is the database's, not this machine's.
    m_conn.exec(QStringLiteral(R"(
insert into actiuni_baza_date (data_actiune, actiune, emitent, eu_punct_lucru, obs, emitent_ip, data_doc, tip_doc,
                               nr_doc)
values (localtimestamp, left(:actiune, 50), :emitent, :eu_punct_lucru, left(:obs, 50), null, :data_doc, :tip_doc,
        :nr_doc))"),
                {{QStringLiteral("actiune"), actiune},
                 {QStringLiteral("emitent"), emitent},
                 {QStringLiteral("eu_punct_lucru"), eu_punct_lucru},
                 {QStringLiteral("obs"), orNull(obs)},
                 {QStringLiteral("data_doc"), data_doc.isValid() ? QVariant(data_doc) : QVariant()},
                 {QStringLiteral("tip_doc"), orNull(tip_doc)},
                 {QStringLiteral("nr_doc"), orNull(nr_doc)}});
}

ContFirma TfrmProc::contFirma(const QString& firma, const QString& clientDen) const
{
    const db::Result r = m_conn.exec(
        QStringLiteral("select * from firma_servicii_web where firma = :firma and client_den = :client_den"),
        {{QStringLiteral("firma"), firma}, {QStringLiteral("client_den"), clientDen}});
    ContFirma c;
    // Both names are filled in before the row check, so an account that was not found still
    // carries them; test found, not the names. If several rows match, the first one is used.
    c.firma = firma;
    c.client_den = clientDen;
    if (r.rowCount() == 0)
        return c;
    c.found = true;
    c.client_id = r.value(0, QStringLiteral("client_id")).toString();
    c.user_name = r.value(0, QStringLiteral("user_name")).toString();
    c.user_pass = r.value(0, QStringLiteral("user_pass")).toString();
    c.adresa_ip = r.value(0, QStringLiteral("adresa_ip")).toString();
    c.protocol_transmisie = r.value(0, QStringLiteral("protocol_transmisie")).toString();
    c.magazie = r.value(0, QStringLiteral("magazie")).toString();
    return c;
}

void TfrmProc::inregistreazaAwb(const QString& awb, const QString& firma, const QDate& dataDoc, const QString& tipDoc,
                                const QString& nrDoc, const QString& tipFlux, const std::optional<QString>& tipAwb,
                                const QString& clientDen, const QStringList& colete)
{
    // The note and its parcel rows belong together: commit is reached only after each insert has
    // succeeded.
    db::Transaction tx(m_conn);
    m_conn.exec(QStringLiteral(R"(
insert into awb (awb, firma_curier, data_doc, tip_doc, nr_doc, data_awb, tip_flux_awb, tip_awb, loc_emitere_awb)
values (:awb, :firma, :data_doc, :tip_doc, :nr_doc, :data_awb, :tip_flux, :tip_awb, :loc))"),
                {{QStringLiteral("awb"), awb},
                 {QStringLiteral("firma"), firma},
                 {QStringLiteral("data_doc"), dataDoc},
                 {QStringLiteral("tip_doc"), tipDoc},
                 {QStringLiteral("nr_doc"), nrDoc},
                 {QStringLiteral("data_awb"), ui::clock().today()},
                 {QStringLiteral("tip_flux"), tipFlux},
                 {QStringLiteral("tip_awb"), tipAwb ? QVariant(*tipAwb) : QVariant()},
                 {QStringLiteral("loc"), clientDen}});
    for (const QString& colet : colete) {
        m_conn.exec(
            QStringLiteral("insert into awb_colete (awb, firma_curier, nr_colet) values (:awb, :firma, :colet)"),
            {{QStringLiteral("awb"), awb}, {QStringLiteral("firma"), firma}, {QStringLiteral("colet"), colet}});
    }
    tx.commit();
}

void TfrmProc::stergeAwb(const QString& firma, const QString& awb)
{
    const db::Params p{{QStringLiteral("firma"), firma}, {QStringLiteral("awb"), awb}};
    db::Transaction tx(m_conn);
    // Positions are released before the note goes, so that none is left pointing at a deleted
    // number. Both statements match on courier and number together, because a number alone does
    // not say whose note it is.
    m_conn.exec(
        QStringLiteral("update doc_poz set awb = null, firma_curier = null where firma_curier = :firma and awb = :awb"),
        p);
    m_conn.exec(QStringLiteral("delete from awb where firma_curier = :firma and awb = :awb"), p);
    tx.commit();
}

} // namespace yrk::services::couriers
