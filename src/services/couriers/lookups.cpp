// Postal codes from the public address API and the tax authority's
// VAT-payer register.

#include "services/couriers/frmproc.h"

#include "platform/db/error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace yrk::services::couriers {

// Asks the address service, then cuts, sorts and returns the rows, leaving a copy in
// dxMemDataCodPostal. That copy is replaced only at the end, so a failed lookup keeps the rows of
// the previous one, while an empty list clears them.
QList<CodPostal> TfrmProc::openapi_cauta_cod_postal(const QString& judet, const QString& localitate,
                                                    const QString& strada)
{
    HttpRequest request;
    request.method = HttpMethod::Get;
    request.url = urlCodPostal + QStringLiteral("/api/addresses.json?")
                  + UrlQuery()
                        .add(QStringLiteral("description"), strada)
                        .add(QStringLiteral("location"), localitate)
                        .add(QStringLiteral("county"), judet)
                        .text();
    const QByteArray body = sendHttp(request).body;
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !json.isArray()) {
        throw db::UserError(QStringLiteral("Raspunsul serviciului de coduri postale nu este o lista JSON: ")
                            + QString::fromUtf8(body.left(300)));
    }
    // Going through QVariant lets a numeric zip such as 12345 become "12345"; QJsonValue::toString
    // would return empty text for a number.
    const auto cut = [](const QJsonValue& v) { return v.toVariant().toString().left(20); };
    QList<CodPostal> rows;
    for (const QJsonValue& v : json.array()) {
        const QJsonObject o = v.toObject();
        // The values are matched to the fields by position; the empty one is sector, which is not
        // taken from the answer.
        rows.append(CodPostal{cut(o.value(QStringLiteral("zip"))), cut(o.value(QStringLiteral("county"))),
                              cut(o.value(QStringLiteral("location"))), QString(),
                              cut(o.value(QStringLiteral("description")))});
    }
    // Rows equal in both locality and address keep the order in which the service sent them.
    std::stable_sort(rows.begin(), rows.end(), [](const CodPostal& a, const CodPostal& b) {
        const int byLocality = QString::localeAwareCompare(a.localitate, b.localitate);
        return byLocality != 0 ? byLocality < 0 : QString::localeAwareCompare(a.adresa, b.adresa) < 0;
    });
    dxMemDataCodPostal = rows;
    return rows;
}

QString TfrmProc::get_by_cif_anaf(const QStringList& cifList, const QDate& dataInterogare, bool& ok, QString& errMsg)
{
    // Starts as failed, and ok turns true only once an answer has arrived. A refusal both fills
    // errMsg and throws, so callers must be ready for the exception as well as the flag.
    ok = false;
    errMsg = QStringLiteral("fara mesaj");
    const auto refuse = [&](const QString& text) {
        errMsg = text;
        throw db::UserError(text);
    };
    if (cifList.isEmpty())
        refuse(QStringLiteral("Lista de coduri fiscale pentru interogarea ANAF este goala."));
    const QString date = dataInterogare.toString(QStringLiteral("yyyy-MM-dd"));
    QStringList items;
    for (const QString& cif : cifList) {
        // The register reads a number: a country prefix, blanks or dashes
        // would make the whole list invalid JSON.
        const QString digits = ExtrageNumarDinSir(cif);
        // One bad code refuses the whole list before anything is sent. "RO 1234" passes as 1234; a
        // code without digits, or with more than ten, does not.
        if (digits.isEmpty() || digits.size() > 10)
            refuse(QStringLiteral("Codul fiscal \"%1\" nu este un numar valid.").arg(cif));
        items.append(QStringLiteral("{\"cui\":%1,\"data\":\"%2\"}").arg(digits, date));
    }
    HttpRequest request;
    request.url = urlAnafTva + QStringLiteral("/PlatitorTvaRest/api/v1/ws/tva");
    request.contentType = QByteArrayLiteral("application/json");
    request.body = (u'[' + items.join(u',') + u']').toUtf8();
    try {
        const QString answer = QString::fromUtf8(sendHttp(request).body);
        ok = true;
        return answer;
    } catch (const HttpTransportError& e) {
        refuse(e.message());
    }
    // Not reached, since refuse throws; it only gives the function a return on this path.
    return {};
}

} // namespace yrk::services::couriers
