/*
 * Sends report requests to the web service as SOAP envelopes and unpacks the base64 answers into
 * file bytes. A print method starts an EnvelopeWriter for its operation, writes the access point,
 * then the parameters if it has any, and passes the finished envelope to callForBytes. That goes
 * through call, which posts it and turns the service's own fault into Exception. version uses call
 * directly, because its answer is plain text. The URL must be set before the first operation,
 * since call refuses to post without a host.
 */
#include "services/yrkwebreport.h"

#include "platform/soap/envelope.h"

#include <utility>

namespace yrk::services {

using soap::EnvelopeWriter;

namespace {

// Nothing walks the structure's members, so a field added to accessClass is sent only once it has
// its own line here, at the place matching its declaration. The surrounding element is opened even
// when no field is assigned.
void writeAccess(EnvelopeWriter& w, const accessClass& a)
{
    w.beginElement(QStringLiteral("accessPoint"));
    w.optional(QStringLiteral("dataBase"), a.dataBase);
    w.optional(QStringLiteral("fileType"), a.fileType);
    w.optional(QStringLiteral("password"), a.password);
    w.optional(QStringLiteral("reportName"), a.reportName);
    w.optional(QStringLiteral("user"), a.user);
    w.endElement();
}

// The element name comes from the caller because operations name the same structure differently:
// printDoc uses paramsCall, the other document operations parametersClass.
void writeDocument(EnvelopeWriter& w, const QString& element, const parametersClass& p)
{
    w.beginElement(element);
    w.optional(QStringLiteral("dataDoc"), p.dataDoc);
    w.optional(QStringLiteral("marcheazaListare"), p.marcheazaListare);
    w.optional(QStringLiteral("nrDoc"), p.nrDoc);
    w.optional(QStringLiteral("tipDoc"), p.tipDoc);
    w.endElement();
}

void writeListAtDate(EnvelopeWriter& w, const QString& element, const parametersClassListaDocCuData& p)
{
    w.beginElement(element);
    w.optional(QStringLiteral("dataList"), p.dataList);
    w.optional(QStringLiteral("numeLista"), p.numeLista);
    w.optional(QStringLiteral("partener"), p.partener);
    w.endElement();
}

// An unassigned bound or rate leaves no element at all, which differs from sending 0 or an empty
// text; callers choose between the two by assigning the optional or not.
void writePeriod(EnvelopeWriter& w, const QString& element, const paramDataList& p)
{
    w.beginElement(element);
    w.optional(QStringLiteral("cursRaportare"), p.cursRaportare);
    w.optional(QStringLiteral("dataIncep"), p.dataIncep);
    w.optional(QStringLiteral("dataIncepBal"), p.dataIncepBal);
    w.optional(QStringLiteral("dataIncepFin"), p.dataIncepFin);
    w.optional(QStringLiteral("dataSf"), p.dataSf);
    w.optional(QStringLiteral("dataSfBal"), p.dataSfBal);
    w.optional(QStringLiteral("dataSfFin"), p.dataSfFin);
    w.optional(QStringLiteral("monedaRaportare"), p.monedaRaportare);
    w.optional(QStringLiteral("titluRaport"), p.titluRaport);
    w.optional(QStringLiteral("whereClause"), p.whereClause);
    w.endElement();
}

QByteArray documentCall(const QString& operation, const QString& element, const accessClass& a,
                        const parametersClass& p)
{
    EnvelopeWriter w(kYrkWebReportNamespace, operation);
    writeAccess(w, a);
    writeDocument(w, element, p);
    return w.finish();
}

// Both period operations share this body, so a change in writePeriod alters the requests of
// printRaportDataList and printRaportDataListOLD alike.
QByteArray periodCall(const QString& operation, const accessClass& a, const paramDataList& p)
{
    EnvelopeWriter w(kYrkWebReportNamespace, operation);
    writeAccess(w, a);
    writePeriod(w, QStringLiteral("paramDataList"), p);
    return w.finish();
}

} // namespace

// An empty detail message counts as missing, so the fault string is kept in that case too. The
// base is initialised before m_detail, so message_ is read before detail is moved from.
Exception::Exception(const soap::SoapFault& fault, Exception2 detail)
    : soap::SoapFault(fault.faultCode(),
                      detail.message_ && !detail.message_->isEmpty() ? *detail.message_ : fault.faultString(),
                      fault.detailElement(), fault.detailFields()),
      m_detail(std::move(detail))
{
}

YrkWebReport::YrkWebReport(std::shared_ptr<soap::SoapTransport> transport) : m_transport(std::move(transport)) {}

// Both parts are trimmed, so a protocol made only of blanks also becomes "http". ServicePath
// brings its own leading slash; a server written with a trailing one would give two. A blank
// server still yields a URL with path and query but no host, which call rejects.
QUrl YrkWebReport::serviceUrl(const QString& protocol, const QString& server)
{
    const QString scheme = protocol.trimmed().isEmpty() ? QStringLiteral("http") : protocol.trimmed();
    return QUrl(scheme + QStringLiteral("://") + server.trimmed() + ServicePath + QStringLiteral("?WSDL"),
                QUrl::StrictMode);
}

// The day is labelled UTC without any conversion, so the 15th stays the 15th in every local zone.
// At noon, a reader that shifts the time by less than twelve hours either way still gets the same
// day.
QDateTime YrkWebReport::atNoon(const QDate& date)
{
    return QDateTime(date, QTime(12, 0), Qt::UTC);
}

// Here the day survives only if it is read in UTC or east of it: two hours west, midnight of the
// 15th reads as 22:00 on the 14th.
QDateTime YrkWebReport::atMidnight(const QDate& date)
{
    return QDateTime(date, QTime(0, 0), Qt::UTC);
}

soap::SoapTransport& YrkWebReport::transport() const
{
    return m_transport ? *m_transport : soap::transport();
}

soap::ResponseValue YrkWebReport::call(const QString& operation, const QByteArray& envelope, int timeoutMs)
{
    // The host is tested separately because a URL from serviceUrl is never empty, even for a blank
    // server: it still holds the scheme, path and query.
    if (m_url.isEmpty() || m_url.host().isEmpty()) {
        throw soap::TransportError(soap::TransportError::NotConfigured,
                                   QStringLiteral("Adresa serviciului de rapoarte nu este configurata."));
    }
    // Posting stays outside the try block, so transport errors reach the caller unchanged; only
    // faults found while reading the answer are examined.
    const QByteArray answer = transport().post(m_url, QString(), envelope, timeoutMs);
    try {
        return soap::readResponse(answer, operation);
    } catch (const soap::SoapFault& fault) {
        if (fault.detailElement() == QLatin1String("Exception")) {
            Exception2 detail;
            // A missing message leaves message_ unassigned, while an empty element assigns an
            // empty text. detail() keeps that difference, though the exception's own text is the
            // fault string in both cases.
            const auto it = fault.detailFields().constFind(QStringLiteral("message"));
            if (it != fault.detailFields().constEnd())
                detail.message_ = it.value();
            throw Exception(fault, detail);
        }
        // A bare throw passes on the original exception object; throwing `fault` would copy it as
        // a plain SoapFault and lose a derived type.
        throw;
    }
}

QByteArray YrkWebReport::callForBytes(const QString& operation, const QByteArray& envelope, int timeoutMs)
{
    // An absent or nil answer returns empty bytes instead of an error, so callers must check for
    // an empty result before using it as a file.
    const soap::ResponseValue value = call(operation, envelope, timeoutMs);
    if (!value.present || value.nil)
        return {};
    // Line breaks inside base64 text are common; anything else that is not
    // base64 means the answer is damaged.
    QByteArray encoded;
    encoded.reserve(value.text.size());
    bool ascii = true;
    for (const QChar c : value.text) {
        // The strict decoder below stops at white space, so it is removed first: "JVBE", a line
        // break and "Ri0x" become "JVBERi0x", which decodes to "%PDF-1".
        if (c.isSpace())
            continue;
        // The cast to char keeps only the low byte, so U+0141 would turn into 0x41, the valid
        // base64 letter "A". The flag remembers such characters, which the decoder could not
        // notice.
        if (c.unicode() > 0x7F)
            ascii = false;
        encoded.append(char(c.unicode()));
    }
    auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    if (!ascii || decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok) {
        throw soap::MalformedMessage(
            QStringLiteral("Raspunsul serviciului de rapoarte la %1 nu contine un fisier valid (base64).")
                .arg(operation));
    }
    return decoded.decoded;
}

QByteArray YrkWebReport::printDocFaraTip(const accessClass& accessPoint, const parametersClass& parametersClass_,
                                         int timeoutMs)
{
    const QString op = QStringLiteral("printDocFaraTip");
    return callForBytes(op, documentCall(op, QStringLiteral("parametersClass"), accessPoint, parametersClass_),
                        timeoutMs);
}

QByteArray YrkWebReport::printConfInstPlata(const accessClass& accessPoint,
                                            const parametersClassListaDocCuData& paramsCall, int timeoutMs)
{
    const QString op = QStringLiteral("printConfInstPlata");
    EnvelopeWriter w(kYrkWebReportNamespace, op);
    writeAccess(w, accessPoint);
    writeListAtDate(w, QStringLiteral("paramsCall"), paramsCall);
    return callForBytes(op, w.finish(), timeoutMs);
}

QByteArray YrkWebReport::printDoc(const accessClass& accessPoint, const parametersClass& paramsCall, int timeoutMs)
{
    const QString op = QStringLiteral("printDoc");
    return callForBytes(op, documentCall(op, QStringLiteral("paramsCall"), accessPoint, paramsCall), timeoutMs);
}

QByteArray YrkWebReport::printFoaieParcurs(const accessClass& accessPoint, const parametersClass& parametersClass_,
                                           int timeoutMs)
{
    const QString op = QStringLiteral("printFoaieParcurs");
    return callForBytes(op, documentCall(op, QStringLiteral("parametersClass"), accessPoint, parametersClass_),
                        timeoutMs);
}

QByteArray YrkWebReport::printRaportUnParam(const accessClass& accessPoint, const parametersClass& parametersClass_,
                                            int timeoutMs)
{
    const QString op = QStringLiteral("printRaportUnParam");
    return callForBytes(op, documentCall(op, QStringLiteral("parametersClass"), accessPoint, parametersClass_),
                        timeoutMs);
}

QByteArray YrkWebReport::printRaportDoiParam(const accessClass& accessPoint, const QString& pTitluRaport,
                                             const QString& pWhere, int timeoutMs)
{
    const QString op = QStringLiteral("printRaportDoiParam");
    EnvelopeWriter w(kYrkWebReportNamespace, op);
    writeAccess(w, accessPoint);
    // Both texts are plain strings, so unlike structure fields they have no unassigned state. They
    // stand directly under the operation, after accessPoint, with no structure around them.
    w.textElement(QStringLiteral("pTitluRaport"), pTitluRaport);
    w.textElement(QStringLiteral("pWhere"), pWhere);
    return callForBytes(op, w.finish(), timeoutMs);
}

QByteArray YrkWebReport::printRaportDataList(const accessClass& accessPoint, const paramDataList& paramDataList_,
                                             int timeoutMs)
{
    const QString op = QStringLiteral("printRaportDataList");
    return callForBytes(op, periodCall(op, accessPoint, paramDataList_), timeoutMs);
}

QByteArray YrkWebReport::printRaportDataListOLD(const accessClass& accessPoint, const paramDataList& paramDataList_,
                                                int timeoutMs)
{
    const QString op = QStringLiteral("printRaportDataListOLD");
    return callForBytes(op, periodCall(op, accessPoint, paramDataList_), timeoutMs);
}

// With no parameters to send, the report is chosen by the access point's reportName alone.
QByteArray YrkWebReport::printSalRaportFaraParam(const accessClass& accessPoint, int timeoutMs)
{
    const QString op = QStringLiteral("printSalRaportFaraParam");
    EnvelopeWriter w(kYrkWebReportNamespace, op);
    writeAccess(w, accessPoint);
    return callForBytes(op, w.finish(), timeoutMs);
}

// The one request without an access point. A missing or nil answer gives a null string, while
// faults and transport errors are still thrown.
QString YrkWebReport::version(int timeoutMs)
{
    const QString op = QStringLiteral("version");
    EnvelopeWriter w(kYrkWebReportNamespace, op);
    const soap::ResponseValue value = call(op, w.finish(), timeoutMs);
    return value.present && !value.nil ? value.text : QString();
}

} // namespace yrk::services
