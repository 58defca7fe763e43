#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

#include "platform/soap/xmlelement.h"

class QXmlStreamWriter;

namespace yrk::soap {

inline const QString kEnvelopeNamespace = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
inline const QString kEnvelope12Namespace = QStringLiteral("http://www.w3.org/2003/05/soap-envelope");
inline const QString kEncodingNamespace = QStringLiteral("http://schemas.xmlsoap.org/soap/encoding/");
inline const QString kXsdNamespace = QStringLiteral("http://www.w3.org/2001/XMLSchema");
inline const QString kXsiNamespace = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");

enum class SoapVersion { Soap11, Soap12 };

// How a service wants its messages written.
struct EnvelopeStyle {
    SoapVersion version = SoapVersion::Soap11;
    // Remote-procedure calls with SOAP encoding: the operation element names
    // the encoding style and every accessor carries its xsi:type.
    bool rpcEncoded = false;
    // Parameters and fields in the service's namespace (the operation
    // element declares it as the default namespace) instead of in none.
    bool qualified = false;
};

// Builds one SOAP envelope whose body holds a single element named after
// the operation, in the service's namespace. By default (SOAP 1.1,
// document/literal, unqualified) everything written inside it is in no
// namespace; the style chooses SOAP 1.2, qualified parameters or
// rpc/encoded accessors. The output is compact (no indentation), so that it
// can be compared byte for byte.
class EnvelopeWriter {
public:
    EnvelopeWriter(const QString& serviceNamespace, const QString& operation, EnvelopeStyle style = {});
    ~EnvelopeWriter();
    EnvelopeWriter(const EnvelopeWriter&) = delete;
    EnvelopeWriter& operator=(const EnvelopeWriter&) = delete;

    void beginElement(const QString& name);
    void endElement();
    // <name>text</name>, or <name/> for an empty text.
    void textElement(const QString& name, const QString& text);

    // <name xsi:nil="true"/>
    void nilElement(const QString& name);
    // The bytes as base64 text (typed xsd:base64Binary when encoded).
    void base64Element(const QString& name, const QByteArray& bytes);

    // rpc/encoded accessors. A simple value typed with an XML Schema type
    // ("string", "long", "double", "date", "int", "boolean"); a structure
    // typed with its type name in the service's namespace; a SOAP-encoded
    // array of `count` items of the service's type `itemType`, whose items
    // the caller writes as structures named "item".
    void typedElement(const QString& name, const QString& xsdType, const QString& text);
    void beginStruct(const QString& name, const QString& typeName);
    void beginArray(const QString& name, const QString& itemType, int count);

    // An unassigned value writes nothing at all.
    void optional(const QString& name, const std::optional<QString>& value);
    void optional(const QString& name, const std::optional<bool>& value);
    void optional(const QString& name, const std::optional<double>& value);
    void optional(const QString& name, const std::optional<QDateTime>& value);

    // Closes every open element and returns the whole message.
    QByteArray finish();

    // XML Schema forms of the values: "true"/"false"; a double in plain
    // decimal notation (the shortest that reads back the same once cut to 15
    // significant digits; "NaN", "INF",
    // "-INF"); a date-time as "yyyy-MM-ddTHH:mm:ss.zzzZ" from the value's own
    // date and time fields, without any time-zone conversion.
    static QString boolText(bool value);
    static QString doubleText(double value);
    static QString dateTimeText(const QDateTime& value);

    // Content type of the HTTP request that carries the message: SOAP 1.1
    // "text/xml; charset=utf-8"; SOAP 1.2 "application/soap+xml" with the
    // action as its parameter.
    static QByteArray contentType(SoapVersion version, const QString& soapAction);

private:
    void writeTypeAttribute(const QString& qualifiedType);

    QByteArray m_bytes;
    QXmlStreamWriter* m_xml; // owned
    EnvelopeStyle m_style;
};

// A fault answer. With a detail element, the detail holds that element in
// `detailNamespace` with one unqualified child per field, in order.
QByteArray faultEnvelope(const QString& faultCode, const QString& faultString, const QString& detailNamespace = {},
                         const QString& detailElement = {}, const QList<QPair<QString, QString>>& detailFields = {});

// The element inside the body of an envelope: the operation of a request,
// the answer or the fault of a response. Throws MalformedMessage.
XmlElement readBodyElement(const QByteArray& envelope);

struct ResponseValue {
    bool present = false; // the result element was there
    bool nil = false;     // ... and marked xsi:nil
    QString text;
};

// Reads the answer to `operation`. A fault raises SoapFault; a body holding
// anything but "<operation>Response" raises MalformedMessage. Returns the
// child `resultElement` of the answer.
ResponseValue readResponse(const QByteArray& answer, const QString& operation,
                           const QString& resultElement = QStringLiteral("return"));

// The whole "<operation>Response" element, for answers that carry
// structures; the same faults and refusals as readResponse.
XmlElement readResponseElement(const QByteArray& answer, const QString& operation);

// SOAP 1.2 fault answer (Code/Value, Reason/Text, Detail).
QByteArray fault12Envelope(const QString& code, const QString& reason);

} // namespace yrk::soap
