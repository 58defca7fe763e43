// DPD: shipments and their parcels, collections from a partner, cancellation,
// the hand-over of parcel data and parcel labels.

#include "services/couriers/frmproc.h"

#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/errortext.h"
#include "platform/ui/services.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace yrk::services::couriers {

namespace {

const QString kFirmaDpd = QStringLiteral("DPD");

// The members of a JSON object in the order the courier wrote them (Qt's
// object sorts its keys, and the answers are read by position).
QList<QPair<QString, QJsonValue>> membersInOrder(const QByteArray& json)
{
    // Goes over the same bytes twice: Qt's parser supplies the values, and the scan below supplies
    // only the order of the top-level names. For {"id":"5","parcels":[{"a":1}]} the scan reports
    // id, then parcels; the string "5" is passed over because no key is expected there, and "a"
    // because it lies at depth 3. Text that does not begin with "{" gives an empty list, as does
    // {}, so a caller that has to tell the two apart checks isJsonObject first.
    QList<QPair<QString, QJsonValue>> members;
    if (!json.trimmed().startsWith('{'))
        return members;
    const QJsonObject object = QJsonDocument::fromJson(json).object();
    // Walk the text for the top-level keys in their written order.
    int depth = 0;
    // expectKey is raised by the outer brace or by a comma at depth 1 and dropped when the next
    // string starts, which is what tells a name from a string value. readingKey lasts for that one
    // string, and inString makes brackets and commas inside quotes count as text.
    bool inString = false;
    QByteArray key;
    bool readingKey = false;
    bool expectKey = false;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json.at(i);
        if (inString) {
            // An escape takes two characters, so both are stepped over at once; otherwise the
            // quote in \" would end the string early. A key keeps the pair as written and leaves
            // the decoding to the parser below.
            if (c == '\\') {
                if (readingKey && i + 1 < json.size())
                    key += json.mid(i, 2);
                ++i;
                continue;
            }
            if (c == '"') {
                inString = false;
                if (readingKey) {
                    const QString name = QJsonDocument::fromJson("[\"" + key + "\"]").array().at(0).toString();
                    members.append({name, object.value(name)});
                    readingKey = false;
                }
                continue;
            }
            if (readingKey)
                key += c;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            if (depth == 1 && expectKey) {
                readingKey = true;
                key.clear();
                expectKey = false;
            }
            break;
        case '{':
        case '[':
            ++depth;
            if (depth == 1 && c == '{')
                expectKey = true;
            break;
        case '}':
        case ']':
            --depth;
            break;
        case ',':
            if (depth == 1)
                expectKey = true;
            break;
        default:
            break;
        }
    }
    return members;
}

// Null and a missing member both give an empty string. Seventeen significant digits keep long
// numbers out of exponent form: 12345678901 stays as it is, where the default six digits would
// give 1.23457e+10.
QString jsonText(const QJsonValue& v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 17);
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (v.isObject())
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    if (v.isArray())
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    return {};
}

// The value of the second member of an object as written.
QString secondMember(const QJsonValue& v)
{
    const QList<QPair<QString, QJsonValue>> m =
        membersInOrder(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    return m.size() > 1 ? jsonText(m.at(1).second) : QString();
}

// Needed beside a test of the first character, because membersInOrder collects names even from
// text the parser refuses, with undefined values.
bool isJsonObject(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument d = QJsonDocument::fromJson(bytes, &error);
    return error.error == QJsonParseError::NoError && d.isObject();
}

// A GET of the DPD interface: basic authentication with the account, the
// query built value by value.
HttpRequest dpdGet(const ContFirma& cont, const QString& path, const UrlQuery& query)
{
    // path has to end in "?", as query.text() is appended to it directly. The query's secret
    // values travel with the request, which is how awbDPD_ins gets the list it masks in its
    // messages.
    HttpRequest request;
    request.method = HttpMethod::Get;
    request.setBasicAuth(cont.user_name, cont.user_pass);
    request.url = cont.url(path) + query.text();
    request.secrets = query.secrets();
    return request;
}

} // namespace

// Creates a shipment and records its number. A missing phone, name, weight or parcel count throws
// before the account is looked up or anything is sent. An answer that is not a JSON object, has no
// members or starts with an error member comes back as status "error" with the text in errLog,
// while an object that starts with any name but error or id throws. Callers need to handle both.
DpdResult TfrmProc::awbDPD_ins(const QString& clientDen, const DpdShipment& s, const QDate& dataDoc,
                               const QString& tipDoc, const QString& nrDoc)
{
    if (s.phone.isEmpty())
        throw db::UserError(QStringLiteral("Parametrul phone trebuie completat"));
    if (s.name1.isEmpty())
        throw db::UserError(QStringLiteral("Parametrul nume destinatar trebuie completat"));
    const QString name2 = s.name2.isEmpty() ? s.name1 : s.name2;
    if (s.weight.isEmpty())
        throw db::UserError(QStringLiteral("Parametrul greutate trebuie completat"));
    if (s.num_of_parcel.isEmpty())
        throw db::UserError(QStringLiteral("Parametrul numar de colete trebuie completat"));

    const ContFirma cont = contFirma(kFirmaDpd, clientDen);
    // Every value is encoded on its own, so that "&" inside a name stays in it.
    HttpRequest request = dpdGet(cont, QStringLiteral("/shipment?"),
                                 UrlQuery()
                                     .add(QStringLiteral("username"), cont.user_name)
                                     .addSecret(QStringLiteral("password"), cont.user_pass)
                                     .add(QStringLiteral("sender_id"), cont.client_id)
                                     .add(QStringLiteral("recipient_name"), s.name1)
                                     .add(QStringLiteral("recipient_contact"), name2)
                                     .add(QStringLiteral("recipient_private_person"), QStringLiteral("true"))
                                     .add(QStringLiteral("recipient_address_site_name"), s.city)
                                     .add(QStringLiteral("recipient_address_note"), s.street)
                                     .add(QStringLiteral("recipient_address_postcode"), s.pcode)
                                     .add(QStringLiteral("recipient_email"), s.email)
                                     .add(QStringLiteral("recipient_phone"), s.phone)
                                     .add(QStringLiteral("service_id"), s.service_id)
                                     .add(QStringLiteral("total_weight"), s.weight)
                                     .add(QStringLiteral("parcels_count"), s.num_of_parcel)
                                     .add(QStringLiteral("recipient_private_person"), QStringLiteral("False"))
                                     .add(QStringLiteral("third_party_client_id"), cont.client_id)
                                     .add(QStringLiteral("contents"), QStringLiteral("box"))
                                     .add(QStringLiteral("courier_service_payer"), QStringLiteral("THIRD_PARTY"))
                                     .add(QStringLiteral("package"), QStringLiteral("box")));
    request.contentType = QByteArrayLiteral("application/x-www-form-urlencoded; charset=utf-8");

    DpdResult result;
    result.status = QStringLiteral("error");
    const QByteArray answer = sendHttp(request).body;
    // A service that echoes the request would otherwise show the password.
    const QString text = maskSecrets(QString::fromUtf8(answer), request.secrets);
    if (!answer.startsWith('{')) {
        result.errLog = QStringLiteral("Mesaj de la DPD:\r") + text;
        return result;
    }
    if (!isJsonObject(answer)) {
        result.errLog = QStringLiteral("Mesaj de la DPD:\r") + QStringLiteral("Raspunsul nu este JSON valid: ") + text;
        return result;
    }
    const QList<QPair<QString, QJsonValue>> members = membersInOrder(answer);
    if (members.isEmpty()) {
        result.errLog = QStringLiteral("Mesaj de la DPD:\r") + QStringLiteral("raspuns fara continut: ") + text;
        return result;
    }
    const QString first = members.first().first;
    if (first == QLatin1String("error")) {
        result.errLog = maskSecrets(secondMember(members.first().second), request.secrets) + u'\r' + request.shownUrl();
        return result;
    }
    if (first != QLatin1String("id")) {
        throw db::UserError(QStringLiteral("Raspuns json de la DPD trebuie sa fie error sau id. Acualmente este=")
                            + first);
    }
    // The number is the first member's value, and the second member, whatever its name, is taken
    // as the parcel list. One that is missing or not an array leaves colete empty, and the
    // shipment is still recorded.
    result.awb = jsonText(members.first().second);
    QStringList colete;
    if (members.size() > 1) {
        for (const QJsonValue& parcel : members.at(1).second.toArray()) {
            // parcel.toObject() holds its keys sorted, so the first member here is the one whose
            // name sorts first: {"seqNo":1,"id":"7"} is written out as {"id":"7","seqNo":1} and
            // contributes "7". An element that is empty or not an object is passed over.
            const QList<QPair<QString, QJsonValue>> p =
                membersInOrder(QJsonDocument(parcel.toObject()).toJson(QJsonDocument::Compact));
            if (!p.isEmpty())
                colete.append(jsonText(p.first().second));
        }
    }
    // Comes after the courier has accepted the shipment, so a refusal leaves no record. If this
    // call throws, the shipment already exists at the courier.
    inregistreazaAwb(result.awb, kFirmaDpd, dataDoc, tipDoc, nrDoc, QStringLiteral("trimitere"), s.parcel_type,
                     clientDen, colete);
    result.errLog.clear();
    result.status = QStringLiteral("ok");
    return result;
}

// Orders a collection from a partner through a multipart form. Unlike awbDPD_ins, it shows user,
// transport and database errors in a dialog and returns an empty string, so callers test the
// result rather than catch these.
QString TfrmProc::awbDPD_ins_aducere(const QString& clientDen, const DpdCollection& c, const QDate& dataDoc,
                                     const QString& tipDoc, const QString& nrDoc)
{
    try {
        const ContFirma cont = contFirma(kFirmaDpd, clientDen);
        MultipartForm form(multipartBoundary);
        // The partner's name is spread over cname_0, cname1_0, cname2_0 and cname3_0 in pieces of
        // 40 characters. A name of 100 characters gives 40, 40, 20 and an empty field; what lies
        // beyond 160 characters is not sent.
        for (int i = 0; i < 4; ++i) {
            form.addField(i == 0 ? QStringLiteral("cname_0") : QStringLiteral("cname%1_0").arg(i),
                          c.partener.mid(i * 40, 40));
        }
        form.addField(QStringLiteral("cpostal_0"), c.pcode)
            .addField(QStringLiteral("ccountry_0"), c.country)
            .addField(QStringLiteral("ccity_0"), c.city)
            .addField(QStringLiteral("cstreet_0"), c.street)
            .addField(QStringLiteral("cphone_0"), c.phone)
            .addField(QStringLiteral("cemail_0"), c.email)
            .addField(QStringLiteral("info1_0"), c.info1)
            .addField(QStringLiteral("info2_0"), c.info2);
        const QList<QPair<QString, QString>> optional{{QStringLiteral("rname_0"), c.rname},
                                                      {QStringLiteral("rpostal_0"), c.rpcode},
                                                      {QStringLiteral("rcity_0"), c.rcity},
                                                      {QStringLiteral("rstreet_0"), c.rstreet}};
        for (const auto& [name, value] : optional) {
            if (!value.isEmpty())
                form.addField(name, value);
        }
        HttpRequest request;
        request.url = cont.url(QStringLiteral("/cr/cr_applet_upload.php?"));
        request.contentType = form.contentType();
        request.body = form.body();
        request.setBasicAuth(cont.user_name, cont.user_pass);
        request.headers.append({QByteArrayLiteral("Accept-Charset"), QByteArrayLiteral("UTF-8")});
        const QString answer = QString::fromUtf8(sendHttp(request).body);
        if (!answer.startsWith(QLatin1String("Reference")))
            throw db::UserError(QStringLiteral("Mesaj de la DPD:\r") + answer);
        // Drops the nine letters of "Reference" and the one character after them, then keeps what
        // stands before the first "=": "Reference A17=1" leaves "A17=1" and yields A17. Without
        // any "=" the number stays empty and the answer is treated as an error.
        const QString rest = answer.mid(10);
        const QString awb = rest.contains(u'=') ? rest.section(u'=', 0, 0) : QString();
        // An answer that names no note is not a collection that can be traced.
        if (awb.trimmed().isEmpty())
            throw db::UserError(QStringLiteral("Mesaj de la DPD:\r") + answer);
        inregistreazaAwb(awb, kFirmaDpd, dataDoc, tipDoc, nrDoc, QStringLiteral("aducere"), std::nullopt, clientDen);
        return awb;
    } catch (const db::UserError& e) {
        ui::dialogs().error(e.message());
    } catch (const HttpTransportError& e) {
        ui::dialogs().error(e.message());
    } catch (const db::DbError& e) {
        ui::dialogs().error(db::userMessage(e));
    }
    return {};
}

// Cancels at the courier first and deletes the local rows only on its confirmation, which is an
// empty JSON object: {} means done. An error member first, or any other first name, leaves
// awb_colete untouched and is reported in the result; an answer that is not a JSON object throws.
DpdResult TfrmProc::awbDPD_del(const QString& clientDen, const QString& nrColet)
{
    const ContFirma cont = contFirma(kFirmaDpd, clientDen);
    const QByteArray answer = sendHttp(dpdGet(cont, QStringLiteral("/shipment/cancel?"),
                                              UrlQuery()
                                                  .add(QStringLiteral("username"), cont.user_name)
                                                  .addSecret(QStringLiteral("password"), cont.user_pass)
                                                  .add(QStringLiteral("shipmentId"), nrColet)
                                                  .add(QStringLiteral("comment"), QStringLiteral("ne-am razgandit"))))
                                  .body;
    if (!isJsonObject(answer))
        throw db::UserError(QStringLiteral("Mesaj de la DPD:\r") + QString::fromUtf8(answer));
    const QList<QPair<QString, QJsonValue>> members = membersInOrder(answer);
    DpdResult result;
    if (members.isEmpty()) {
        result.status = QStringLiteral("ok");
        m_conn.exec(QStringLiteral("delete from awb_colete where firma_curier = :firma and awb = :awb"),
                    {{QStringLiteral("firma"), kFirmaDpd}, {QStringLiteral("awb"), nrColet}});
    } else if (members.first().first == QLatin1String("error")) {
        result.status = QStringLiteral("error");
        result.errLog = secondMember(members.first().second);
    } else {
        result.status = QStringLiteral("stare necunoscuta");
        result.errLog = QStringLiteral("eroare necunoscuta");
    }
    return result;
}

// Members are fetched by name here, so their order in the answer does not matter, and a missing
// one reads as an empty string. A status other than "ok" is handed back as it came, with errlog
// beside it.
DpdResult TfrmProc::awbDPD_dataSend(const QString& clientDen)
{
    const ContFirma cont = contFirma(kFirmaDpd, clientDen);
    const QByteArray answer = sendHttp(dpdGet(cont, QStringLiteral("/parcel_interface/parcel_datasend.php?"),
                                              UrlQuery()
                                                  .add(QStringLiteral("username"), cont.user_name)
                                                  .addSecret(QStringLiteral("password"), cont.user_pass)))
                                  .body;
    if (!isJsonObject(answer))
        throw db::UserError(QStringLiteral("Mesaj de la DPD:\r") + QString::fromUtf8(answer));
    const QJsonObject o = QJsonDocument::fromJson(answer).object();
    DpdResult result;
    result.status = jsonText(o.value(QStringLiteral("status")));
    result.errLog = jsonText(o.value(QStringLiteral("errlog")));
    // awb carries a sentence here, not a shipment number: with parcels at 12 it reads "Au fost
    // transferate 12 colete".
    if (result.status == QLatin1String("ok"))
        result.awb = QStringLiteral("Au fost transferate ") + jsonText(o.value(QStringLiteral("parcels")))
                     + QStringLiteral(" colete");
    return result;
}

// Fetches a parcel's label for A4 paper, saves it in the temporary directory and opens it. The
// name is built from the parcel number, so printing the same label again overwrites the earlier
// file.
void TfrmProc::awbDPD_print_colet(const QString& clientDen, const QString& nrColet)
{
    const ContFirma cont = contFirma(kFirmaDpd, clientDen);
    const QByteArray body = sendHttp(dpdGet(cont, QStringLiteral("/print?"),
                                            UrlQuery()
                                                .add(QStringLiteral("user_name"), cont.user_name)
                                                .addSecret(QStringLiteral("password"), cont.user_pass)
                                                .add(QStringLiteral("paper_size"), QStringLiteral("A4"))
                                                .add(QStringLiteral("parcels"), nrColet)))
                                .body;
    // A PDF begins with "%PDF", so an opening brace marks a JSON message from the service, which
    // is shown instead of being saved as a label.
    if (body.startsWith('{'))
        throw db::UserError(QString::fromUtf8(body));
    const QString path = fncGetTempDirectory() + QStringLiteral("eticheteColetDPD") + nrColet + QStringLiteral(".pdf");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(body) != body.size())
        throw db::UserError(QStringLiteral("Fisierul %1 nu poate fi scris: %2").arg(path, f.errorString()));
    // Closing first writes out what is still buffered, so the program that opens the file finds it
    // complete.
    f.close();
    ui::shell().execute(QStringLiteral("open"), path);
}

} // namespace yrk::services::couriers
