/*
 * Builds SOAP requests and fault messages, and takes answers apart. The EnvelopeWriter constructor
 * opens Envelope, Body and the operation element, the element calls add to it in call order, and
 * finish() closes what is open and returns the bytes. Reading parses the whole document into a
 * tree of XmlElement, takes the first child of Body, throws a SoapFault if it is a Fault, and
 * otherwise checks its name before a result is picked from it. Elements are found by local name
 * alone, so the prefixes a service chooses do not matter.
 */
#include "platform/soap/envelope.h"

#include "platform/soap/soaperror.h"

#include <QLocale>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cmath>

namespace yrk::soap {

namespace {

// XML 1.0 cannot carry most control characters (not even escaped), nor
// unpaired surrogates or U+FFFE/U+FFFF: a message holding one would be
// refused whole by the receiver, so they are left out.
QString xmlSafe(const QString& text)
{
    auto allowed = [](char32_t c) {
        return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
               || (c >= 0x10000 && c <= 0x10FFFF);
    };
    bool clean = true;
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (!(u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u <= 0xFFFD))) {
            clean = false;
            break;
        }
    }
    if (clean)
        return text;
    QString out;
    out.reserve(text.size());
    // Filtering goes by code point, not by UTF-16 unit, so a character stored as a surrogate pair,
    // such as U+1F600, is tested and copied whole.
    const QList<uint> codes = text.toUcs4();
    for (const uint c : codes) {
        if (allowed(c))
            out.append(QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1));
    }
    return out;
}

} // namespace

// ---------------------------------------------------------------- writing

EnvelopeWriter::EnvelopeWriter(const QString& serviceNamespace, const QString& operation, EnvelopeStyle style)
    : m_xml(new QXmlStreamWriter(&m_bytes)), m_style(style)
{
    // Namespaces written before the first start element are declared on that element, so these
    // prefixes sit on Envelope and hold for the whole message.
    const QString& envelopeNs = style.version == SoapVersion::Soap12 ? kEnvelope12Namespace : kEnvelopeNamespace;
    m_xml->writeStartDocument();
    m_xml->writeNamespace(envelopeNs, QStringLiteral("soap"));
    // The typed calls write the prefixes xsd, xsi and soapenc as plain text in names and values,
    // so they depend on these declarations.
    if (style.rpcEncoded) {
        m_xml->writeNamespace(kXsdNamespace, QStringLiteral("xsd"));
        m_xml->writeNamespace(kXsiNamespace, QStringLiteral("xsi"));
        m_xml->writeNamespace(kEncodingNamespace, QStringLiteral("soapenc"));
    }
    m_xml->writeStartElement(envelopeNs, QStringLiteral("Envelope"));
    m_xml->writeStartElement(envelopeNs, QStringLiteral("Body"));
    if (style.qualified) {
        // The service's namespace as the default one: every child written
        // without a prefix is in it.
        m_xml->writeStartElement(operation);
        m_xml->writeAttribute(QStringLiteral("xmlns"), serviceNamespace);
    } else {
        // The operation's prefix is declared on the operation element
        // itself, so that its children stay in no namespace.
        m_xml->writeStartElement(QStringLiteral("ns1:") + operation);
        m_xml->writeAttribute(QStringLiteral("xmlns:ns1"), serviceNamespace);
    }
    // Both branches leave the operation's start tag open, which is why an attribute can still be
    // added here; after the first child it would be too late.
    if (style.rpcEncoded)
        m_xml->writeAttribute(QStringLiteral("soap:encodingStyle"), kEncodingNamespace);
}

// The stream writer writes into m_bytes, so it is deleted here, before the members are destroyed.
EnvelopeWriter::~EnvelopeWriter()
{
    delete m_xml;
}

void EnvelopeWriter::beginElement(const QString& name)
{
    m_xml->writeStartElement(name);
}

// Closes the innermost open element, whether beginElement(), beginStruct() or beginArray() opened
// it. One call too many would close the operation element itself.
void EnvelopeWriter::endElement()
{
    m_xml->writeEndElement();
}

void EnvelopeWriter::textElement(const QString& name, const QString& text)
{
    m_xml->writeStartElement(name);
    // Without a writeCharacters() call the writer closes the tag as <name/>. The element is still
    // sent; to leave it out, use optional().
    if (!text.isEmpty())
        m_xml->writeCharacters(xmlSafe(text));
    m_xml->writeEndElement();
}

// Must directly follow a start element: once text or a child is written, the tag is closed to
// attributes.
void EnvelopeWriter::writeTypeAttribute(const QString& qualifiedType)
{
    m_xml->writeAttribute(QStringLiteral("xsi:type"), qualifiedType);
}

void EnvelopeWriter::nilElement(const QString& name)
{
    m_xml->writeStartElement(name);
    // Only the rpcEncoded style declares xsi on Envelope; in the other styles the element has to
    // declare the prefix itself.
    if (!m_style.rpcEncoded)
        m_xml->writeAttribute(QStringLiteral("xmlns:xsi"), kXsiNamespace);
    m_xml->writeAttribute(QStringLiteral("xsi:nil"), QStringLiteral("true"));
    m_xml->writeEndElement();
}

// Base64 is plain ASCII, so the Latin-1 conversion loses nothing: the bytes of "Man" travel as
// "TWFu".
void EnvelopeWriter::base64Element(const QString& name, const QByteArray& bytes)
{
    if (m_style.rpcEncoded)
        typedElement(name, QStringLiteral("base64Binary"), QString::fromLatin1(bytes.toBase64()));
    else
        textElement(name, QString::fromLatin1(bytes.toBase64()));
}

// Needs the rpcEncoded style, which declares xsi and xsd. The type comes without a prefix:
// "string" is written as xsi:type="xsd:string".
void EnvelopeWriter::typedElement(const QString& name, const QString& xsdType, const QString& text)
{
    m_xml->writeStartElement(name);
    writeTypeAttribute(QStringLiteral("xsd:") + xsdType);
    if (!text.isEmpty())
        m_xml->writeCharacters(xmlSafe(text));
    m_xml->writeEndElement();
}

// Needs a style that is rpcEncoded and not qualified, since only then are both xsi and ns1
// declared. The element stays open for its fields until endElement().
void EnvelopeWriter::beginStruct(const QString& name, const QString& typeName)
{
    m_xml->writeStartElement(name);
    writeTypeAttribute(QStringLiteral("ns1:") + typeName);
}

// Has the same style needs as beginStruct(). The count is announced before the items and not
// checked against them, so the caller must write exactly that many: "Item" with 3 gives
// soapenc:arrayType="ns1:Item[3]".
void EnvelopeWriter::beginArray(const QString& name, const QString& itemType, int count)
{
    m_xml->writeStartElement(name);
    writeTypeAttribute(QStringLiteral("soapenc:Array"));
    m_xml->writeAttribute(QStringLiteral("soapenc:arrayType"), QStringLiteral("ns1:%1[%2]").arg(itemType).arg(count));
}

// SOAP 1.2 carries the action as a parameter of the content type. SOAP 1.1 has a separate
// SOAPAction HTTP header for it, so the argument is not used for that version.
QByteArray EnvelopeWriter::contentType(SoapVersion version, const QString& soapAction)
{
    if (version == SoapVersion::Soap12)
        return "application/soap+xml; charset=utf-8; action=\"" + soapAction.toUtf8() + '"';
    return QByteArrayLiteral("text/xml; charset=utf-8");
}

// An unset value writes no element at all, while a set but empty string writes an empty one; a
// receiver can tell the two apart. The overloads below follow the same rule.
void EnvelopeWriter::optional(const QString& name, const std::optional<QString>& value)
{
    if (value)
        textElement(name, *value);
}

void EnvelopeWriter::optional(const QString& name, const std::optional<bool>& value)
{
    if (value)
        textElement(name, boolText(*value));
}

void EnvelopeWriter::optional(const QString& name, const std::optional<double>& value)
{
    if (value)
        textElement(name, doubleText(*value));
}

void EnvelopeWriter::optional(const QString& name, const std::optional<QDateTime>& value)
{
    if (value)
        textElement(name, dateTimeText(*value));
}

// Ending the document closes every element still open, including the operation, Body and Envelope,
// so callers end only what they opened. Call it last.
QByteArray EnvelopeWriter::finish()
{
    m_xml->writeEndDocument();
    // The writer ends the document with a line break; the message ends with
    // its last tag.
    if (m_bytes.endsWith('\n'))
        m_bytes.chop(1);
    return m_bytes;
}

QString EnvelopeWriter::boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString EnvelopeWriter::doubleText(double value)
{
    // XML Schema spells these values NaN, INF and -INF; number formatting would give other
    // spellings.
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (value == 0)
        return QStringLiteral("0"); // also for -0
    // At most 15 significant digits, all a double holds for sure: a sum
    // made in binary (10.10 + 20.20) travels as the amount it stands for,
    // not as 30.299999999999997.
    const double significant = QString::number(value, 'g', 15).toDouble();
    // The 'f' format keeps exponents out, and the C locale gives a decimal point and no group
    // separators: 1e-7 becomes 0.0000001 and 1234567.5 stays as it is.
    return QLocale::c().toString(significant, 'f', QLocale::FloatingPointShortest);
}

// The value must be valid. Midnight of 5 March 2024 in Bucharest gives 2024-03-05T00:00:00.000Z;
// converting to UTC first would move it to 4 March, 22:00.
QString EnvelopeWriter::dateTimeText(const QDateTime& value)
{
    // The callers hand over calendar days: the date and time fields are
    // written as they are, whatever time zone the value carries.
    return value.date().toString(QStringLiteral("yyyy-MM-dd")) + u'T'
           + value.time().toString(QStringLiteral("HH:mm:ss.zzz")) + u'Z';
}

QByteArray faultEnvelope(const QString& faultCode, const QString& faultString, const QString& detailNamespace,
                         const QString& detailElement, const QList<QPair<QString, QString>>& detailFields)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument();
    xml.writeNamespace(kEnvelopeNamespace, QStringLiteral("soap"));
    xml.writeStartElement(kEnvelopeNamespace, QStringLiteral("Envelope"));
    xml.writeStartElement(kEnvelopeNamespace, QStringLiteral("Body"));
    xml.writeStartElement(kEnvelopeNamespace, QStringLiteral("Fault"));
    // SOAP 1.1 wants faultcode, faultstring and detail in no namespace, so they are written
    // without the soap prefix.
    xml.writeTextElement(QStringLiteral("faultcode"), xmlSafe(faultCode));
    xml.writeTextElement(QStringLiteral("faultstring"), xmlSafe(faultString));
    // With an empty detailElement the namespace and the fields are ignored and no detail is
    // written.
    if (!detailElement.isEmpty()) {
        xml.writeStartElement(QStringLiteral("detail"));
        xml.writeStartElement(QStringLiteral("ns1:") + detailElement);
        xml.writeAttribute(QStringLiteral("xmlns:ns1"), detailNamespace);
        for (const auto& [name, text] : detailFields)
            xml.writeTextElement(name, xmlSafe(text));
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEndDocument();
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    return bytes;
}

// Unlike in a SOAP 1.1 fault, the parts inside Fault belong to the envelope namespace here, so
// each is written with it.
QByteArray fault12Envelope(const QString& code, const QString& reason)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument();
    xml.writeNamespace(kEnvelope12Namespace, QStringLiteral("soap"));
    xml.writeStartElement(kEnvelope12Namespace, QStringLiteral("Envelope"));
    xml.writeStartElement(kEnvelope12Namespace, QStringLiteral("Body"));
    xml.writeStartElement(kEnvelope12Namespace, QStringLiteral("Fault"));
    xml.writeStartElement(kEnvelope12Namespace, QStringLiteral("Code"));
    xml.writeTextElement(kEnvelope12Namespace, QStringLiteral("Value"), xmlSafe(code));
    // Closes Code, so that Reason becomes its sibling and not its child. The elements open at the
    // end are closed by writeEndDocument().
    xml.writeEndElement();
    xml.writeStartElement(kEnvelope12Namespace, QStringLiteral("Reason"));
    xml.writeTextElement(kEnvelope12Namespace, QStringLiteral("Text"), xmlSafe(reason));
    xml.writeEndDocument();
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    return bytes;
}

// ---------------------------------------------------------------- reading

const XmlElement* XmlElement::child(const QString& localName) const
{
    // Looks at direct children only and returns the first match in document order. The pointer
    // leads into this element's own list, so the element must outlive it unchanged.
    for (const XmlElement& c : children) {
        if (c.name == localName)
            return &c;
    }
    return nullptr;
}

QList<const XmlElement*> XmlElement::childrenNamed(const QString& localName) const
{
    QList<const XmlElement*> found;
    for (const XmlElement& c : children) {
        if (c.name == localName)
            found.append(&c);
    }
    return found;
}

namespace {

// Expects the reader on a start element and leaves it on the matching end element, so the caller's
// loop carries on behind it. Text of nested elements stays with them: <a>1<b>2</b>3</a> gives a
// the text "13" and a child b with "2".
XmlElement readElement(QXmlStreamReader& xml)
{
    XmlElement e;
    e.name = xml.name().toString();
    // Looked up by namespace, so any prefix works; "true" and "1" are the two ways XML Schema
    // writes a true boolean.
    const QStringView nil = xml.attributes().value(kXsiNamespace, QStringLiteral("nil"));
    e.nil = nil == QLatin1String("true") || nil == QLatin1String("1");
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            e.children.append(readElement(xml));
            break;
        case QXmlStreamReader::Characters:
            // Appended, not assigned, because child elements or comments can split the text into
            // several pieces.
            e.text += xml.text();
            break;
        case QXmlStreamReader::EndElement:
            return e;
        case QXmlStreamReader::DTD:
            xml.raiseError(QStringLiteral("declaratiile DTD nu sunt permise"));
            return e;
        default:
            break;
        }
    }
    // Reached when the input ends or fails inside the element. The partial result does no harm, as
    // readBodyElement() checks for an error before using the tree.
    return e;
}

} // namespace

XmlElement readBodyElement(const QByteArray& envelope)
{
    if (envelope.trimmed().isEmpty())
        throw MalformedMessage(QStringLiteral("Serviciul web a trimis un mesaj gol."));

    QXmlStreamReader xml(envelope);
    XmlElement root;
    bool haveRoot = false;
    // Reads on after the root element has been taken, so that an error behind it is found too.
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement && !haveRoot) {
            root = readElement(xml);
            haveRoot = true;
        } else if (token == QXmlStreamReader::DTD) {
            // Raising an error makes atEnd() true, which ends the loop and leads to the same
            // exception as malformed XML.
            xml.raiseError(QStringLiteral("declaratiile DTD nu sunt permise"));
        }
    }
    if (xml.hasError()) {
        throw MalformedMessage(QStringLiteral("Mesajul serviciului web nu este un document XML valid: %1 "
                                              "(linia %2, coloana %3).")
                                   .arg(xml.errorString())
                                   .arg(xml.lineNumber())
                                   .arg(xml.columnNumber()));
    }
    // The namespace of Envelope is not compared, so SOAP 1.1 and 1.2 answers both pass. A Header
    // beside Body is skipped.
    const XmlElement* body = root.name == QLatin1String("Envelope") ? root.child(QStringLiteral("Body")) : nullptr;
    if (!body || body->children.isEmpty()) {
        throw MalformedMessage(
            QStringLiteral("Mesajul serviciului web nu este un mesaj SOAP (lipseste Envelope/Body)."));
    }
    // Returned as a copy, since body points into the local root. Further children of Body are
    // ignored.
    return body->children.first();
}

// Returns the answer's element only if it is named after the operation: "GetList" expects
// "GetListResponse". A Fault is thrown as SoapFault, any other name as MalformedMessage.
XmlElement readResponseElement(const QByteArray& answer, const QString& operation)
{
    XmlElement element = readBodyElement(answer);
    if (element.name == QLatin1String("Fault")) {
        // SOAP 1.1 names its parts faultcode/faultstring/detail, SOAP 1.2
        // Code/Value, Reason/Text and Detail.
        QString code;
        QString text;
        const XmlElement* detail = element.child(QStringLiteral("detail"));
        if (const XmlElement* c = element.child(QStringLiteral("faultcode")))
            code = c->text.trimmed();
        if (const XmlElement* t = element.child(QStringLiteral("faultstring")))
            text = t->text.trimmed();
        if (const XmlElement* c = element.child(QStringLiteral("Code"))) {
            if (const XmlElement* v = c->child(QStringLiteral("Value")))
                code = v->text.trimmed();
        }
        if (const XmlElement* r = element.child(QStringLiteral("Reason"))) {
            if (const XmlElement* t = r->child(QStringLiteral("Text")))
                text = t->text.trimmed();
        }
        if (!detail)
            detail = element.child(QStringLiteral("Detail"));
        QString detailName;
        QHash<QString, QString> fields;
        XmlElement whole;
        // Only the first element inside the detail is taken; its name identifies the kind of
        // fault.
        if (detail && !detail->children.isEmpty()) {
            whole = detail->children.first();
            detailName = whole.name;
            for (const XmlElement& f : whole.children) {
                // The first of several fields with the same name wins, where a plain insert would
                // keep the last. The repeated ones can still be read from whole.
                if (!fields.contains(f.name))
                    fields.insert(f.name, f.text);
            }
        }
        if (text.isEmpty())
            text = QStringLiteral("Serviciul web a raspuns cu o eroare fara descriere.");
        throw SoapFault(code, text, detailName, fields, whole);
    }
    const QString expected = operation + QStringLiteral("Response");
    if (element.name != expected) {
        throw MalformedMessage(QStringLiteral("Raspunsul serviciului web nu este cel asteptat: s-a primit %1 "
                                              "in loc de %2.")
                                   .arg(element.name, expected));
    }
    return element;
}

// Keeps three cases apart: no result element (present is false), one marked nil, and one with
// text, which may be empty. Only direct children of the response element are searched.
ResponseValue readResponse(const QByteArray& answer, const QString& operation, const QString& resultElement)
{
    const XmlElement element = readResponseElement(answer, operation);
    ResponseValue value;
    if (const XmlElement* result = element.child(resultElement)) {
        value.present = true;
        value.nil = result->nil;
        value.text = result->text;
    }
    return value;
}

} // namespace yrk::soap
