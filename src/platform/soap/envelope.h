#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

class QXmlStreamWriter;

namespace yrk::soap {

inline const QString kEnvelopeNamespace = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");

// Builds one SOAP 1.1 envelope whose body holds a single element named after
// the operation, in the service's namespace. Everything written inside it is
// unqualified, as document/literal services with unqualified parameters
// expect. The output is compact (no indentation), so that it can be compared
// byte for byte.
class EnvelopeWriter {
public:
    EnvelopeWriter(const QString& serviceNamespace, const QString& operation);
    ~EnvelopeWriter();
    EnvelopeWriter(const EnvelopeWriter&) = delete;
    EnvelopeWriter& operator=(const EnvelopeWriter&) = delete;

    void beginElement(const QString& name);
    void endElement();
    // <name>text</name>, or <name/> for an empty text.
    void textElement(const QString& name, const QString& text);

    // An unassigned value writes nothing at all.
    void optional(const QString& name, const std::optional<QString>& value);
    void optional(const QString& name, const std::optional<bool>& value);
    void optional(const QString& name, const std::optional<double>& value);
    void optional(const QString& name, const std::optional<QDateTime>& value);

    // Closes every open element and returns the whole message.
    QByteArray finish();

    // XML Schema forms of the values: "true"/"false"; a double in plain
    // decimal notation (the shortest that reads back the same, "NaN", "INF",
    // "-INF"); a date-time as "yyyy-MM-ddTHH:mm:ss.zzzZ" from the value's own
    // date and time fields, without any time-zone conversion.
    static QString boolText(bool value);
    static QString doubleText(double value);
    static QString dateTimeText(const QDateTime& value);

private:
    QByteArray m_bytes;
    QXmlStreamWriter* m_xml; // owned
};

// A fault answer. With a detail element, the detail holds that element in
// `detailNamespace` with one unqualified child per field, in order.
QByteArray faultEnvelope(const QString& faultCode, const QString& faultString,
                         const QString& detailNamespace = {}, const QString& detailElement = {},
                         const QList<QPair<QString, QString>>& detailFields = {});

// One element of a received message: local name (namespaces dropped), its
// own character data, whether it was marked xsi:nil, and its children.
struct XmlElement {
    QString name;
    QString text;
    bool nil = false;
    QList<XmlElement> children;

    const XmlElement* child(const QString& localName) const; // first of that name, or nullptr
};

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

} // namespace yrk::soap
