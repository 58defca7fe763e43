/*
 * Asks the tax authority's web service about one fiscal code and hands the answer back either as
 * JSON text or as a list of "member:value" lines. Both routines go through call(), which reduces
 * the code to its digits, refuses a bad length in message without sending anything, and turns
 * network failures into db::UserError. A caller therefore has to expect a text in message, an
 * exception or a result. The free functions share a single client, so an address, transport or
 * time limit set on it holds for all their calls.
 */
#include "services/anaf/anafvat.h"

#include "core/globals.h"
#include "platform/db/error.h"
#include "platform/ui/services.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>
#include <QStringDecoder>

namespace yrk::services::anaf {

namespace {

// The media type without its parameters, lower-cased.
QByteArray mediaType(const QByteArray& contentType)
{
    const qsizetype semicolon = contentType.indexOf(';');
    return (semicolon < 0 ? contentType : contentType.left(semicolon)).trimmed().toLower();
}

// The answer's text in the charset it names (UTF-8 when it names none).
QString answerText(const HttpResponse& response)
{
    // The name may stand in quotes and ends at a quote, a semicolon or a blank: charset="utf-8";
    // x=1 gives utf-8. A charset the decoder does not know falls back to UTF-8.
    static const QRegularExpression charsetRe(QStringLiteral(R"(charset\s*=\s*"?([^";\s]+))"),
                                              QRegularExpression::CaseInsensitiveOption);
    const auto match = charsetRe.match(QString::fromLatin1(response.contentType));
    if (match.hasMatch()) {
        QStringDecoder decoder(match.captured(1).toLatin1().constData());
        if (decoder.isValid())
            return decoder(response.body);
    }
    return QString::fromUtf8(response.body);
}

// A member's value as the lines show it: strings as they are, numbers
// without exponent, true / false, null as nothing.
QString valueText(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Double: {
        const double d = v.toDouble();
        // Whole numbers go through qint64, as the default six digits would turn 12345678 into
        // 1.23457e+07.
        if (d == double(qint64(d)))
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    default:
        return QString();
    }
}

} // namespace

AnafVatClient::AnafVatClient(std::shared_ptr<HttpTransport> transport)
{
    setTransport(std::move(transport));
}

void AnafVatClient::setTransport(std::shared_ptr<HttpTransport> transport)
{
    // Replacing a null pointer by the real transport lets transport() and call() dereference the
    // member without a test.
    m_transport = transport ? std::move(transport) : std::make_shared<CurlHttpTransport>();
}

QString AnafVatClient::url() const
{
    // Read at each call, so a configured address that is loaded or changed later takes effect.
    return m_url.isEmpty() ? core::gUrlServiciuWebAnaf : m_url;
}

QByteArray AnafVatClient::requestBody(const QString& digits, const QDate& date)
{
    // The code goes in unquoted, as a JSON number, so digits must hold nothing but digits; call()
    // sees to that.
    return QByteArrayLiteral("[{\"cui\":") + digits.toUtf8() + QByteArrayLiteral(", \"data\":\"")
           + date.toString(QStringLiteral("yyyy-MM-dd")).toUtf8() + QByteArrayLiteral("\" }]");
}

bool AnafVatClient::call(const QString& routine, const QString& code, QString& message, HttpResponse& response)
{
    static const QRegularExpression nonDigits(QStringLiteral("[^0-9]"));
    QString digits = code;
    digits.remove(nonDigits);
    // Two to ten digits pass. The letters are gone by now, so RO1 counts as one digit and is
    // refused, and so is a code with none.
    if (digits.size() > 10) {
        message = QStringLiteral("(%1) - CIF-ul are mai mult de 10 cifre.").arg(routine);
        return false;
    }
    if (digits.size() < 2) {
        message = QStringLiteral("(%1) - Nu exista CIF pentru verificare.").arg(routine);
        return false;
    }
    const QString address = url().trimmed();
    if (address.isEmpty())
        throw db::UserError(QStringLiteral("Adresa serviciului web ANAF nu este configurata (servicii_web_anaf)."));

    HttpRequest request;
    request.url = address;
    request.contentType = QByteArrayLiteral("application/json");
    request.body = requestBody(digits, ui::clock().today());
    request.timeoutMs = m_timeoutMs;
    try {
        // Only transport failures are converted here. The HTTP status is not examined, so an HTML
        // error page goes back as a normal response and is stopped by the callers' JSON checks.
        response = m_transport->post(request);
    } catch (const HttpTransportError& e) {
        throw db::UserError(e.message());
    }
    return true;
}

void AnafVatClient::verifANAF(QString& message, QString& answer, const QString& code)
{
    message.clear();
    answer.clear();
    HttpResponse response;
    if (!call(QStringLiteral("proc_VerifANAF"), code, message, response))
        return;
    const QString text = answerText(response);
    // Stricter than verificareANAF, which does not look at the media type: JSON sent as text/plain
    // is an error here and is accepted there.
    if (mediaType(response.contentType) != "application/json")
        throw db::UserError(QStringLiteral("EROARE - Raspuns ANAF = ") + text);
    // The answer goes to the server as it is: make sure it is one.
    if (text.trimmed().isEmpty())
        throw db::UserError(QStringLiteral("EROARE - Raspuns ANAF gol."));
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw db::UserError(QStringLiteral("EROARE - Raspuns ANAF = ") + text);
    answer = text;
}

void AnafVatClient::verificareANAF(QString& message, QStringList& lines, const QString& code)
{
    message.clear();
    lines.clear();
    HttpResponse response;
    if (!call(QStringLiteral("proc_VerificareANAF"), code, message, response))
        return;
    const QString text = answerText(response);
    if (text.trimmed().isEmpty())
        throw db::UserError(QStringLiteral("Eroare=Raspuns ANAF gol."));
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw db::UserError(QStringLiteral("Eroare=") + text);
    const QJsonObject root = doc.object();
    message = valueText(root.value(QStringLiteral("message")));
    // Any message but SUCCESS ends the call without an exception: the caller gets the service's
    // own text and no lines.
    if (message != QLatin1String("SUCCESS"))
        return;

    const QJsonArray found = root.value(QStringLiteral("found")).toArray();
    if (found.isEmpty() || !found.first().isObject()) {
        static const QRegularExpression nonDigits(QStringLiteral("[^0-9]"));
        // message holds SUCCESS at this point and must not survive into the error.
        message.clear();
        throw db::UserError(QStringLiteral("CUI %1 negasit!").arg(QString(code).remove(nonDigits)));
    }
    const QJsonObject company = found.first().toObject();
    // Tells a member that is absent, which fails the whole answer, from one that is null, which
    // gives an empty value.
    auto member = [&](const char* name) {
        const QString key = QString::fromLatin1(name);
        if (!company.contains(key)) {
            message.clear();
            lines.clear();
            throw db::UserError(QStringLiteral("Raspuns ANAF incomplet: lipseste %1.").arg(key));
        }
        return company.value(key);
    };
    auto flag = [&](const char* name) {
        // Only the JSON value true counts; the text "true" does not.
        const QJsonValue v = member(name);
        return QString::fromLatin1(name)
               + (v.isBool() && v.toBool() ? QStringLiteral(":True") : QStringLiteral(":False"));
    };
    auto plain = [&](const char* name) { return QString::fromLatin1(name) + u':' + valueText(member(name)); };

    // Collected aside and handed over only when complete. The first four lines have a blank after
    // the colon and the rest have none, as in "cui: 12345678" and "scpTVA:True"; code that splits
    // the lines has to allow for both.
    QStringList out;
    out << QStringLiteral("cui: ") + valueText(member("cui"));
    out << QStringLiteral("data: ") + valueText(member("data"));
    out << QStringLiteral("denumire: ") + EliminaDiacritice(valueText(member("denumire")));
    out << QStringLiteral("adresa: ") + EliminaDiacritice(valueText(member("adresa")));
    out << flag("scpTVA");
    out << plain("data_inceput_ScpTVA") << plain("data_sfarsit_ScpTVA") << plain("data_anul_imp_ScpTVA")
        << plain("mesaj_ScpTVA");
    out << plain("dataInceputTvaInc") << plain("dataSfarsitTvaInc") << plain("dataActualizareTvaInc")
        << plain("tipActTvaInc");
    out << flag("statusTvaIncasare");
    out << plain("dataInactivare") << plain("dataReactivare") << plain("dataPublicare") << plain("dataRadiere");
    out << flag("statusInactivi");
    out << plain("dataInceputSplitTVA") << plain("dataAnulareSplitTVA");
    out << flag("statusSplitTVA");
    lines = out;
}

AnafVatClient& anafVatClient()
{
    static AnafVatClient client;
    return client;
}

void proc_VerifANAF(QString& message, QString& answer, const QString& code)
{
    anafVatClient().verifANAF(message, answer, code);
}

void proc_VerificareANAF(QString& message, QStringList& lines, const QString& code)
{
    anafVatClient().verificareANAF(message, lines, code);
}

QString EliminaDiacritice(const QString& text)
{
    QString s = text;
    // Names whose UTF-8 bytes were read as single-byte characters first,
    // then the letters themselves.
    static const std::pair<const char16_t*, const char16_t*> replacements[] = {
        {u"\u00C5\u009E", u"S"}, {u"\u00C5\u00A2", u"T"}, {u"\u00C5", u"S"}, {u"\u00C8\u0098", u"S"}, {u"\u00C4", u"A"},
        {u"\u00C3", u"I"},       {u"\u00C8", u"S"},       {u"\u0102", u"A"}, {u"\u00C2", u"A"},       {u"\u00CE", u"I"},
        {u"\u0162", u"T"},       {u"\u0218", u"S"},       {u"\u015E", u"S"}, {u"\u0219", u"s"},       {u"\u0103", u"a"},
        {u"\u021B", u"t"},       {u"\u00EE", u"i"},       {u"\u00E2", u"a"}, {u"\u015F", u"s"},
    };
    // The order of the table matters: the pairs that start with U+00C5 or U+00C8 come before the
    // rules for those letters alone. The UTF-8 bytes of Ş read as two characters are U+00C5 U+009E
    // and become S; with the lone U+00C5 rule first, U+009E would be left behind.
    for (const auto& [from, to] : replacements)
        s.replace(QString::fromUtf16(from), QString::fromUtf16(to));
    return s;
}

} // namespace yrk::services::anaf
