/*
 * Talks to two SOAP services and hands their answers back as plain values. In each client a public
 * operation supplies its name and arguments to the class's private call, which writes the
 * envelope, posts it through the transport and parses the answer. The first client wants a single
 * value and turns the service's own fault into a typed exception. The second picks fields out of
 * the answer's element tree, then returns to the raw text to cut out the data set unparsed.
 */
#include "services/registers/otherservices.h"

#include "platform/soap/envelope.h"

#include <QXmlStreamReader>

namespace yrk::services::registers {

YrkContabFormulareWebService::YrkContabFormulareWebService(QUrl address, QString serviceNamespace,
                                                           std::shared_ptr<soap::SoapTransport> transport)
    : m_address(std::move(address)), m_namespace(std::move(serviceNamespace)), m_transport(std::move(transport))
{
}

soap::ResponseValue YrkContabFormulareWebService::call(const QString& operation,
                                                       const QList<QPair<QString, QString>>& params)
{
    soap::EnvelopeWriter w(m_namespace, operation);
    for (const auto& [name, value] : params)
        w.textElement(name, value);
    // The transport handed to the constructor wins; with none given, the one from
    // soap::transport() is looked up at each call.
    soap::SoapTransport& t = m_transport ? *m_transport : soap::transport();
    const QByteArray answer = t.post(m_address, QString(), w.finish(), timeoutMs);
    // Only the parsing sits inside the try, so whatever post throws reaches the caller unchanged.
    try {
        return soap::readResponse(answer, operation);
    } catch (const soap::SoapFault& fault) {
        // Just a detail element named "Exception" marks the service's own fault. The bare throw
        // passes other faults on with their original type.
        if (fault.detailElement() != QLatin1String("Exception"))
            throw;
        const QString message = fault.detailFields().value(QStringLiteral("message"));
        throw ContabFormulareException(fault.faultCode(), message.isEmpty() ? fault.faultString() : message,
                                       fault.detailElement(), fault.detailFields(), fault.detail());
    }
}

// Returns the text without looking at present or nil, unlike bilantScurt.
QString YrkContabFormulareWebService::hello(const QString& name)
{
    return call(QStringLiteral("hello"), {{QStringLiteral("name"), name}}).text;
}

std::optional<QByteArray> YrkContabFormulareWebService::bilantScurt(const QString& user, const QString& pass,
                                                                    const QString& dataBase, int an,
                                                                    const QString& perioada)
{
    const soap::ResponseValue v = call(QStringLiteral("bilantScurt"), {{QStringLiteral("user"), user},
                                                                       {QStringLiteral("pass"), pass},
                                                                       {QStringLiteral("dataBase"), dataBase},
                                                                       {QStringLiteral("an"), QString::number(an)},
                                                                       {QStringLiteral("perioada"), perioada}});
    if (!v.present || v.nil)
        return std::nullopt;
    // The strict option rejects characters outside the base64 alphabet, so whitespace around the
    // text has to be trimmed first. An empty text decodes to a set, empty array, which differs
    // from the nullopt above.
    const auto decoded =
        QByteArray::fromBase64Encoding(v.text.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw soap::MalformedMessage(QStringLiteral("Fisierul primit de la bilantScurt nu este codificat base64."));
    return *decoded;
}

ServiceERPSoap::ServiceERPSoap(QUrl address, QString serviceNamespace, std::shared_ptr<soap::SoapTransport> transport)
    : m_address(std::move(address)), m_namespace(std::move(serviceNamespace)), m_transport(std::move(transport))
{
}

namespace {

// The inner XML of the first element named `name`, exactly as received.
std::optional<QString> rawInner(const QString& text, const QString& name)
{
    QXmlStreamReader xml(text);
    qint64 start = -1;
    int depth = 0;
    while (!xml.atEnd()) {
        // Malformed XML also makes atEnd() true, so the loop ends and the result is unset.
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // name() leaves out any namespace prefix, and start < 0 lets only the first match open
            // the capture.
            if (start < 0 && xml.name() == name) {
                const QStringView nil = xml.attributes().value(soap::kXsiNamespace, QStringLiteral("nil"));
                if (nil == QLatin1String("true"))
                    return std::nullopt;
                // The start tag has just been consumed, so this offset is the first character of
                // the inner XML.
                start = xml.characterOffset();
                depth = 0;
            } else if (start >= 0) {
                ++depth;
            }
        } else if (token == QXmlStreamReader::EndElement && start >= 0) {
            // Depth counts elements open inside the match. In <dataSet><a><b/></a></dataSet> it
            // goes 1, 2, 1, 0, so the next end tag, met at depth 0, is the match's own.
            if (depth == 0) {
                // Steps back over the end tag: the qualified name plus the three characters "</>".
                // For </dataSet> that is 7 + 3 = 10.
                const qint64 end = xml.characterOffset() - (xml.qualifiedName().size() + 3);
                // For <dataSet/> no separate end tag was read, so end falls before start; the
                // clamp to 0 gives a set, empty string.
                return text.mid(start, std::max<qint64>(0, end - start));
            }
            --depth;
        }
    }
    return std::nullopt;
}

} // namespace

ErpExport ServiceERPSoap::call(const QString& operation, const QString& webUID, const QString& webPWD,
                               const QDateTime& start, const QDateTime& stop, const QString& agent)
{
    soap::EnvelopeWriter w(m_namespace, operation, soap::EnvelopeStyle{soap::SoapVersion::Soap12, false, true});
    w.textElement(QStringLiteral("webUID"), webUID);
    w.textElement(QStringLiteral("webPWD"), webPWD);
    // Written without zone or milliseconds, as the clock time the value holds, for example
    // 2024-03-05T14:07:09.
    w.textElement(QStringLiteral("date_start"), start.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    w.textElement(QStringLiteral("date_stop"), stop.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    w.textElement(QStringLiteral("cod_agent"), agent);
    soap::SoapTransport& t = m_transport ? *m_transport : soap::transport();
    const QByteArray answer =
        t.post(m_address, m_namespace + operation, w.finish(), timeoutMs, soap::SoapVersion::Soap12);
    const soap::XmlElement response = soap::readResponseElement(answer, operation);
    ErpExport out;
    // The result element is named after the operation, for example GETErpInvoiceResult. Without it
    // the caller gets the defaults: isOK false and both texts unset.
    const soap::XmlElement* result = response.child(operation + QStringLiteral("Result"));
    if (!result)
        return out;
    // Both XML spellings of a true boolean count; other text leaves isOK false.
    if (const soap::XmlElement* ok = result->child(QStringLiteral("isOK")))
        out.isOK = ok->text.trimmed() == QLatin1String("true") || ok->text.trimmed() == QLatin1String("1");
    if (const soap::XmlElement* error = result->child(QStringLiteral("error")))
        out.error = error->text;
    // The tree serves only to see that the element exists. Its content is cut from the answer's
    // text, so schema and rows keep their markup; a nil one stays unset.
    if (result->child(QStringLiteral("dataSet")))
        out.dataSet = rawInner(QString::fromUtf8(answer), QStringLiteral("dataSet"));
    return out;
}

// This export and the two below differ only in the operation name, which also determines the
// action and the result element that call uses.
ErpExport ServiceERPSoap::GETErpZReport(const QString& webUID, const QString& webPWD, const QDateTime& date_start,
                                        const QDateTime& date_stop, const QString& cod_agent)
{
    return call(QStringLiteral("GETErpZReport"), webUID, webPWD, date_start, date_stop, cod_agent);
}

ErpExport ServiceERPSoap::GETErpInvoice(const QString& webUID, const QString& webPWD, const QDateTime& date_start,
                                        const QDateTime& date_stop, const QString& cod_agent)
{
    return call(QStringLiteral("GETErpInvoice"), webUID, webPWD, date_start, date_stop, cod_agent);
}

ErpExport ServiceERPSoap::GETErpReceipts(const QString& webUID, const QString& webPWD, const QDateTime& date_start,
                                         const QDateTime& date_stop, const QString& cod_agent)
{
    return call(QStringLiteral("GETErpReceipts"), webUID, webPWD, date_start, date_stop, cod_agent);
}

} // namespace yrk::services::registers
