// NemoExpres: a JSON list in the form field "data", JSON answers.

#include "services/couriers/frmproc.h"

#include "platform/db/error.h"
#include "platform/ui/services.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace yrk::services::couriers {

namespace {

const QString kFirmaNemo = QStringLiteral("NemoExpres");

// A QJsonDocument holds an array or an object, not a bare string, so the text is wrapped in a
// one-item array and the brackets are cut off again. Qt thereby does the escaping: a"b passes
// through ["a\"b"] and ends as "a\"b".
QString jsonString(const QString& text)
{
    const QByteArray list = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(list.mid(1, list.size() - 2));
}

// Members written in the courier's order (a JSON object of Qt would sort them).
QByteArray orderedList(const QList<QPair<QString, QString>>& members)
{
    // Names and values are both written as JSON strings, so callers turn numbers into text first.
    // The single pair awb and 123 gives [{"awb":"123"}], a list holding one object.
    QStringList parts;
    for (const auto& [name, value] : members)
        parts.append(jsonString(name) + u':' + jsonString(value));
    return (QStringLiteral("[{") + parts.join(u',') + QStringLiteral("}]")).toUtf8();
}

// Gives two decimals with a dot whatever the machine's locale: 12.5 becomes "12.50" and 0 becomes
// "0.00".
QString amountText(double value)
{
    return QString::number(value, 'f', 2);
}

// Accepts only a JSON object at the top level; a list is refused like broken JSON. The message
// quotes at most the first 300 bytes of the body.
QJsonObject answerObject(const QByteArray& body)
{
    QJsonParseError error;
    const QJsonDocument d = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !d.isObject())
        throw db::UserError(QStringLiteral("Raspunsul NemoExpres nu este JSON valid: ")
                            + QString::fromUtf8(body.left(300)));
    return d.object();
}

// Renders a value as JSON text, so strings keep their quotes and a missing value reads as null.
QString printed(const QJsonValue& v)
{
    if (v.isArray())
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    if (v.isObject())
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    if (v.isString())
        return jsonString(v.toString());
    if (v.isNull() || v.isUndefined())
        return QStringLiteral("null");
    // Numbers and booleans cannot form a document alone, so they borrow an array: 12 becomes [12],
    // mid(1) leaves 12] and chopped(1) leaves 12.
    return QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

} // namespace

// The account's key travels in the address; messages show it as "***".
static HttpRequest nemoPost(const QString& url, const QString& key, const QByteArray& json)
{
    HttpRequest request;
    request.url = url;
    request.secrets = {key};
    request.contentType = QByteArrayLiteral("application/x-www-form-urlencoded");
    // The JSON must be encoded, since a bare "&" or "+" inside a value would split or alter the
    // form field. toLatin1 relies on the encoded text being plain ASCII.
    request.body = "data=" + UrlQuery::encode(QString::fromUtf8(json)).toLatin1();
    return request;
}

// Sends one note and returns its number. Nothing is written to the awb table here, so recording
// the note is left to the caller.
QString TfrmProc::awbNemoExpres_ins(const QString& clientDen, const NemoExpresAwb& a)
{
    const ContFirma cont = contFirma(kFirmaNemo, clientDen);
    // The order of these pairs is the order of the members sent. Amounts go through amountText,
    // whole numbers through QString::number.
    const QByteArray json = orderedList({
        {QStringLiteral("recipient"), a.recipient},
        {QStringLiteral("contact_person"), a.contact_person},
        {QStringLiteral("postal_code"), QString::number(a.postal_code)},
        {QStringLiteral("address"), a.address},
        {QStringLiteral("phone"), a.phone},
        {QStringLiteral("email"), a.email},
        {QStringLiteral("service_type"), a.service_type},
        {QStringLiteral("envelope_nr"), QString::number(a.envelope_nr)},
        {QStringLiteral("package_nr"), QString::number(a.package_nr)},
        {QStringLiteral("pallet_nr"), QString::number(a.pallet_nr)},
        {QStringLiteral("weight"), QString::number(a.weight)},
        {QStringLiteral("volume"), QString::number(a.volume)},
        {QStringLiteral("payer"), a.payer},
        {QStringLiteral("cash_on_delivery_type"), a.cash_on_delivery_type},
        {QStringLiteral("cash_on_delivery"), amountText(a.cash_on_delivery)},
        {QStringLiteral("bank"), a.bank},
        {QStringLiteral("iban"), a.iban},
        {QStringLiteral("declared_value"), amountText(a.declared_value)},
        {QStringLiteral("content"), a.content},
        {QStringLiteral("special_conditions"), a.special_conditions},
        {QStringLiteral("observations"), a.observations},
        {QStringLiteral("extra_1"), a.extra_1},
        {QStringLiteral("extra_2"), a.extra_2},
    });
    const QJsonObject answer =
        answerObject(sendHttp(nemoPost(cont.url(QStringLiteral("/newawb.php?"))
                                           + UrlQuery().add(QStringLiteral("key"), cont.user_pass).text(),
                                       cont.user_pass, json))
                         .body);
    const QJsonValue results = answer.value(QStringLiteral("results"));
    // A note counts as created only if isError is not true and results is a list with at least one
    // entry. A missing isError reads as false, so the check on results decides then.
    if (answer.value(QStringLiteral("isError")).toBool() || results.isNull() || results.isUndefined()
        || !results.isArray() || results.toArray().isEmpty()) {
        throw db::UserError(QStringLiteral("Eroare de la Nemo: ") + printed(answer.value(QStringLiteral("messages"))));
    }
    const QJsonValue awb = results.toArray().first().toObject().value(QStringLiteral("awb"));
    // A text number is returned bare, because printed would put quotes around it; a numeric one
    // such as 123 goes through printed and becomes "123".
    return awb.isString() ? awb.toString() : printed(awb);
}

// Hands the label's address to the shell instead of fetching it, so neither the object's time-out
// nor the check in sendHttp applies, and no result comes back. The account key is not part of this
// address.
void TfrmProc::awbNemoExpres_print(const QString& clientDen, const QString& awb)
{
    const ContFirma cont = contFirma(kFirmaNemo, clientDen);
    ui::shell().execute(QStringLiteral("open"), cont.url(QStringLiteral("/label.php?"))
                                                    + UrlQuery()
                                                          .add(QStringLiteral("code"), awb)
                                                          .add(QStringLiteral("awb-only"), QStringLiteral("true"))
                                                          .add(QStringLiteral("output"), QStringLiteral("pdf"))
                                                          .text());
}

// Asks the courier to delete the note and returns the status from the first entry of data. The
// local store is not touched; stergeAwb does that separately.
QString TfrmProc::awbNemoExpres_del(const QString& clientDen, const QString& awb)
{
    const ContFirma cont = contFirma(kFirmaNemo, clientDen);
    const QByteArray json = orderedList({{QStringLiteral("awb"), awb}});
    const QByteArray body = sendHttp(nemoPost(cont.url(QStringLiteral("/deleteawb.php?"))
                                                  + UrlQuery().add(QStringLiteral("key"), cont.user_pass).text(),
                                              cont.user_pass, json))
                                .body;
    const QJsonObject answer = answerObject(body);
    const QJsonValue data = answer.value(QStringLiteral("data"));
    if (data.isArray() && !data.toArray().isEmpty())
        return data.toArray().first().toObject().value(QStringLiteral("status")).toVariant().toString();
    // toArray gives an empty list when messages is missing or not a list, and the raw body is then
    // shown in its place.
    const QJsonArray messages = answer.value(QStringLiteral("messages")).toArray();
    throw db::UserError(QStringLiteral("Mesaj de eroare=")
                        + (messages.isEmpty() ? QString::fromUtf8(body) : messages.first().toVariant().toString()));
}

// Returns the status and its date from the first entry of data, as the courier wrote them. Here
// the key is a segment of the path, not a query value, so it is encoded by hand.
QPair<QString, QString> TfrmProc::awbNemoExpres_status(const QString& clientDen, const QString& awb)
{
    const ContFirma cont = contFirma(kFirmaNemo, clientDen);
    const QByteArray json = orderedList({{QStringLiteral("awb"), awb}});
    const QByteArray body =
        sendHttp(
            nemoPost(cont.url(QStringLiteral("/statusawb/")) + UrlQuery::encode(cont.user_pass), cont.user_pass, json))
            .body;
    const QJsonValue data = answerObject(body).value(QStringLiteral("data"));
    // Unlike the deletion, this does not look at messages: without a filled data list the whole
    // body goes into the error text.
    if (!data.isArray() || data.toArray().isEmpty())
        throw db::UserError(QStringLiteral("Eroare continut Mesaj status NemoExpres: ") + QString::fromUtf8(body));
    const QJsonObject first = data.toArray().first().toObject();
    return {first.value(QStringLiteral("status")).toVariant().toString(),
            first.value(QStringLiteral("date")).toVariant().toString()};
}

} // namespace yrk::services::couriers
