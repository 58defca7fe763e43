// Fan Courier: the older interface of form posts (a CSV upload creates a
// note) and the token interface that exchanges JSON.

#include "services/couriers/frmproc.h"

#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/result.h"
#include "platform/ui/services.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringConverter>

namespace yrk::services::couriers {

namespace {

// Creates, prints and deletes courier notes through two interfaces of the same firm. The older
// methods post a multipart form that carries the account's user name and password each time. The
// Api methods first log in through GetTokenFanCourierApi, which leaves the token in
// vTokenFanCourier, and then send it as a bearer header, so the login must come before the request
// is built. Both families take the account from contFirma, write labels to the same temporary file
// and let fanCancelled decide whether a deletion succeeded.
const QString kFirmaFan = QStringLiteral("Fan Courier");
// Compared as whole text, not parsed as JSON, so spacing and key order matter too.
const QString kDeleted = QStringLiteral(R"({"status":"success","data":"AWB-ul a fost sters cu succes"})");

// The courier keeps Bucharest's sectors under one locality.
QString localitateBucuresti(const QString& judet, const QString& localitate)
{
    // For example, county "Bucuresti" with locality "Sector 3" gives "Bucuresti"; with county
    // "Cluj" the locality is returned unchanged.
    return judet.toUpper() == QLatin1String("BUCURESTI") ? QStringLiteral("Bucuresti") : localitate;
}

// Replaces an existing file. A short write counts as a failure just like a failed open, so a
// caller that gets past this call does not go on with a partly accepted file.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw db::UserError(QStringLiteral("Fisierul %1 nu poate fi scris: %2").arg(path, f.errorString()));
}

} // namespace

// A form of the older interface: the one value it is about, then the account.
static HttpRequest fanForm(const ContFirma& cont, const QString& path, const QString& name, const QString& value,
                           const QByteArray& boundary)
{
    // The content type and the body must come from the same form object, since the header has to
    // name the boundary that separates the parts in the body.
    MultipartForm form(boundary);
    form.addField(name, value)
        .addField(QStringLiteral("username"), cont.user_name)
        .addField(QStringLiteral("user_pass"), cont.user_pass)
        .addField(QStringLiteral("client_id"), cont.client_id);
    HttpRequest request;
    request.url = cont.url(path);
    request.contentType = form.contentType();
    request.body = form.body();
    return request;
}

// Builds a two-line CSV, keeps a copy in the temporary directory and uploads it. The courier's
// answer is returned as it came, so telling a note number from an error message is left to the
// caller.
QString TfrmProc::fncFanCourierScrieAWB(const FanCourierAwbCsv& awb, const QString& pClientDen)
{
    const ContFirma cont = contFirma(kFirmaFan, pClientDen);
    // Works on a copy, so the caller's record keeps the locality it was given.
    FanCourierAwbCsv values = awb;
    values.pTown = localitateBucuresti(awb.pCounty, awb.pTown);
    QStringList fields;
    // The order of values() is the column order of the file, because the header line carries no
    // names to match by.
    for (const QString& v : values.values())
        fields.append(fncYRKsirCSV(v));
    // The 29 commas form a header line of 30 empty columns; the note's values follow on the second
    // line.
    const QString text = QString(29, u',') + QStringLiteral("\r\n") + fields.join(u',') + QStringLiteral("\r\n");
    // The courier reads the workstation's Windows code page.
    QStringEncoder encoder("windows-1250");
    // If Qt offers no windows-1250 codec, the encoder is invalid and the text goes out as UTF-8
    // instead.
    const QByteArray csv = encoder.isValid() ? QByteArray(encoder.encode(text)) : text.toUtf8();
    // Milliseconds are part of the name, so two notes written within the same second still get
    // separate files.
    const QString fileName = QStringLiteral("eboda") + ui::clock().now().toString(QStringLiteral("yyyyMMddHHmmsszzz"))
                             + QStringLiteral("awb.csv");
    // Written before sending, so a full or read-only temporary directory stops the upload. The
    // request itself uses the bytes in memory, not the file.
    writeFile(fncGetTempDirectory() + fileName, csv);

    MultipartForm form(multipartBoundary);
    form.addField(QStringLiteral("username"), cont.user_name)
        .addField(QStringLiteral("client_id"), cont.client_id)
        .addField(QStringLiteral("user_pass"), cont.user_pass)
        .addFile(QStringLiteral("fisier"), fileName, QByteArrayLiteral("text/csv"), csv);
    HttpRequest request;
    request.url = cont.url(QStringLiteral("/import_awb_integrat.php"));
    request.contentType = form.contentType();
    request.body = form.body();
    return QString::fromUtf8(sendHttp(request).body);
}

QString TfrmProc::fncFanCourierPrintAWB(const QString& pNrAWB, const QString& pClientDen)
{
    const ContFirma cont = contFirma(kFirmaFan, pClientDen);
    const QByteArray pdf = sendHttp(fanForm(cont, QStringLiteral("/view_awb_integrat_pdf.php"), QStringLiteral("nr"),
                                            pNrAWB, multipartBoundary))
                               .body;
    // The name is fixed and shared with fncFanCourierPrintAWBApi: each new label overwrites the
    // last, so a path returned earlier then shows the newer label.
    const QString path = fncGetTempDirectory() + QStringLiteral("awb.pdf");
    writeFile(path, pdf);
    return path;
}

QString TfrmProc::fncFanCourierStergeAWB(const QString& pNrAWB, const QString& pClientDen)
{
    const ContFirma cont = contFirma(kFirmaFan, pClientDen);
    const QString answer = QString::fromUtf8(sendHttp(fanForm(cont, QStringLiteral("/delete_awb_integrat.php"),
                                                              QStringLiteral("AWB"), pNrAWB, multipartBoundary))
                                                 .body);
    // The older interface confirms with the number itself: for note 123 the answer must be exactly
    // "123 DELETED".
    return fanCancelled(pNrAWB, answer, pNrAWB + QStringLiteral(" DELETED"));
}

// Shared end of both deletions; the caller passes the answer that its interface gives on success.
// The outcome is returned as text, "OK" or an error sentence, and a refusal does not throw, so
// callers must look at the result.
QString TfrmProc::fanCancelled(const QString& pNrAWB, const QString& answer, const QString& expected)
{
    // Only the exact answer counts: the courier words every refusal its own way.
    if (answer != expected) {
        ui::dialogs().warning(QStringLiteral("mesaj de la FanCourier la stergerea AWB=") + answer);
        return QStringLiteral("Eroare la stergere AWB = ") + pNrAWB;
    }
    // Reached only after the courier has confirmed. Calling it earlier would drop the note on our
    // side while the courier still holds it.
    stergeAwb(kFirmaFan, pNrAWB);
    return QStringLiteral("OK");
}

// The token is handed over through vTokenFanCourier; the returned string is empty on success, and
// failures are thrown. The Api methods call this before every request, so the token belongs to the
// account in use and not to one from an earlier call for another client.
QString TfrmProc::GetTokenFanCourierApi(const QString& pUserName, const QString& pUserPass)
{
    QString address = urlLoginFanCourier;
    // A preset urlLoginFanCourier takes precedence. Otherwise the address is put together from the
    // firm's row as protocol, "://", host and "/login".
    if (address.isEmpty()) {
        const db::Result r = m_conn.exec(
            QStringLiteral(
                "select protocol_transmisie, adresa_ip from firma_servicii_web where firma = :firma limit 1"),
            {{QStringLiteral("firma"), kFirmaFan}});
        if (r.rowCount() > 0) {
            address = r.value(0, QStringLiteral("protocol_transmisie")).toString() + QStringLiteral("://")
                      + r.value(0, QStringLiteral("adresa_ip")).toString() + QStringLiteral("/login");
        }
    }
    MultipartForm form(multipartBoundary);
    form.addField(QStringLiteral("username"), pUserName).addField(QStringLiteral("password"), pUserPass);
    HttpRequest request;
    request.url = address;
    request.contentType = form.contentType();
    request.body = form.body();
    const QByteArray answer = sendHttp(request).body;
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(answer, &error);
    if (error.error != QJsonParseError::NoError || !json.isObject())
        throw db::UserError(QStringLiteral("(GetTokenFanCourierApi) - Eroare obtinere token. Json invalid"));
    // A missing or mistyped "data" turns into an empty object, and a missing "token" into an
    // undefined value, so the single test below covers every malformed shape.
    const QJsonValue token = json.object().value(QStringLiteral("data")).toObject().value(QStringLiteral("token"));
    // The message quotes at most the first 300 bytes of the answer, to keep a long error page out
    // of the dialog.
    if (!token.isString() || token.toString().isEmpty())
        throw db::UserError(QStringLiteral("(GetTokenFanCourierApi) - Eroare obtinere token. Raspunsul nu contine "
                                           "data.token: ")
                            + QString::fromUtf8(answer.left(300)));
    vTokenFanCourier = token.toString();
    return {};
}

// The JSON is generated by the database function and sent as returned, so a change to the
// message's layout belongs in that function. As in fncFanCourierScrieAWB, the courier's raw answer
// goes back to the caller.
QString TfrmProc::fncFanCourierScrieAWBApi(const QString& pClientDen, const FanCourierAwbApi& a)
{
    const ContFirma cont = contFirma(kFirmaFan, pClientDen);
    GetTokenFanCourierApi(cont.user_name, cont.user_pass);
    // Counts are bound as Int4, weight, sums and sizes as Float8, the rest as Text. PostgreSQL
    // finds a function by its argument types, so a type changed here must also fit the function's
    // signature.
    const db::Result r = m_conn.exec(
        QStringLiteral("select pjson from o_awb_fan_v2_genereaza(:pclientid, :pservice, :pbank, :pbankaccount, "
                       ":pparcel, :penvelopes, :pweight, :pcod, :pdeclaredvalue, :ppayment, :prefund, "
                       ":preturnpayment, :pobservation, :pcontent, :plength, :pheight, :pwidth, :pcostcenter, "
                       ":poptions, :pname, :pcontactperson, :pphone, :pemail, :pcounty, :plocality, :pstreet, "
                       ":pstreetno, :pzipcode)"),
        db::Params{}
            .set(QStringLiteral("pclientid"), cont.client_id, db::ParamType::Text)
            .set(QStringLiteral("pservice"), a.pTipServiciu, db::ParamType::Text)
            .set(QStringLiteral("pbank"), a.pBanca, db::ParamType::Text)
            .set(QStringLiteral("pbankaccount"), a.pIBAN, db::ParamType::Text)
            .set(QStringLiteral("pparcel"), a.pNrColete, db::ParamType::Int4)
            .set(QStringLiteral("penvelopes"), a.pNrPlicuri, db::ParamType::Int4)
            .set(QStringLiteral("pweight"), a.pGreutate, db::ParamType::Float8)
            .set(QStringLiteral("pcod"), a.pCod, db::ParamType::Float8)
            .set(QStringLiteral("pdeclaredvalue"), a.pValoareDeclarata, db::ParamType::Float8)
            .set(QStringLiteral("ppayment"), a.pPlataExpeditie, db::ParamType::Text)
            .set(QStringLiteral("prefund"), a.pRestituire, db::ParamType::Text)
            .set(QStringLiteral("preturnpayment"), a.pPlataRambursLa, db::ParamType::Text)
            .set(QStringLiteral("pobservation"), a.pObservatii, db::ParamType::Text)
            .set(QStringLiteral("pcontent"), a.pContinut, db::ParamType::Text)
            .set(QStringLiteral("plength"), a.pLungimePachet, db::ParamType::Float8)
            .set(QStringLiteral("pheight"), a.pInaltimePachet, db::ParamType::Float8)
            .set(QStringLiteral("pwidth"), a.pLatimePachet, db::ParamType::Float8)
            .set(QStringLiteral("pcostcenter"), a.pCentruCost, db::ParamType::Text)
            .set(QStringLiteral("poptions"), a.pOptiuni, db::ParamType::Text)
            .set(QStringLiteral("pname"), a.pNumeDestinatar, db::ParamType::Text)
            .set(QStringLiteral("pcontactperson"), a.pPersoanaContact, db::ParamType::Text)
            .set(QStringLiteral("pphone"), a.pTelefon, db::ParamType::Text)
            .set(QStringLiteral("pemail"), a.pEmail, db::ParamType::Text)
            .set(QStringLiteral("pcounty"), a.pJudet, db::ParamType::Text)
            .set(QStringLiteral("plocality"), localitateBucuresti(a.pJudet, a.pLocalitatea), db::ParamType::Text)
            .set(QStringLiteral("pstreet"), a.pStrada, db::ParamType::Text)
            .set(QStringLiteral("pstreetno"), a.pNr, db::ParamType::Text)
            .set(QStringLiteral("pzipcode"), a.pCodPostal, db::ParamType::Text));
    HttpRequest request;
    request.url = cont.url(QStringLiteral("/intern-awb"));
    request.contentType = QByteArrayLiteral("application/json");
    request.body = r.value(0, QStringLiteral("pjson")).toString().toUtf8();
    request.setBearer(vTokenFanCourier);
    return QString::fromUtf8(sendHttp(request).body);
}

QString TfrmProc::fncFanCourierPrintAWBApi(const QString& pNrAWB, const QString& pClientDen, const QString& pPageFormat)
{
    const ContFirma cont = contFirma(kFirmaFan, pClientDen);
    GetTokenFanCourierApi(cont.user_name, cont.user_pass);
    HttpRequest request;
    request.method = HttpMethod::Get;
    // The account and the note number travel in the query string, as this GET request has no body.
    // The parameter awbs[] is a list by its form, but one note is asked for at a time.
    request.url = cont.url(QStringLiteral("/awb/label?"))
                  + UrlQuery()
                        .add(QStringLiteral("clientId"), cont.client_id)
                        .add(QStringLiteral("awbs[]"), pNrAWB)
                        .add(QStringLiteral("pdf"), QStringLiteral("1"))
                        .add(QStringLiteral("language"), QStringLiteral("ro"))
                        .add(QStringLiteral("format"), pPageFormat)
                        .text();
    request.contentType = QByteArrayLiteral("application/json");
    request.setBearer(vTokenFanCourier);
    const QByteArray pdf = sendHttp(request).body;
    const QString path = fncGetTempDirectory() + QStringLiteral("awb.pdf");
    writeFile(path, pdf);
    return path;
}

// Differs from fncFanCourierStergeAWB in the transport and in the expected answer: here it is the
// fixed text kDeleted, which does not contain the note number.
QString TfrmProc::fncFanCourierStergeAWBApi(const QString& pNrAWB, const QString& pClientDen)
{
    const ContFirma cont = contFirma(kFirmaFan, pClientDen);
    GetTokenFanCourierApi(cont.user_name, cont.user_pass);
    HttpRequest request;
    request.method = HttpMethod::Delete;
    request.url =
        cont.url(QStringLiteral("/awb?"))
        + UrlQuery().add(QStringLiteral("clientId"), cont.client_id).add(QStringLiteral("awb"), pNrAWB).text();
    request.setBearer(vTokenFanCourier);
    return fanCancelled(pNrAWB, QString::fromUtf8(sendHttp(request).body), kDeleted);
}

} // namespace yrk::services::couriers
