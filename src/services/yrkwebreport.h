#pragma once
// Client of the suite's report web service: documents and lists rendered to
// PDF on the server. Document/literal SOAP 1.1; every structure field is
// optional and written only when assigned (an empty text is written as an
// empty element), in declaration order, without a namespace.

#include "platform/soap/envelope.h"
#include "platform/soap/reportwords.h"
#include "platform/soap/soaperror.h"
#include "platform/soap/soaptransport.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

namespace yrk::services {

inline const QString kYrkWebReportNamespace = QStringLiteral("http://yrkWebReport/");

// Who asks and for which report; the first argument of every print call.
struct accessClass {
    std::optional<QString> dataBase;   // company database
    std::optional<QString> fileType;   // "pdf"
    std::optional<QString> password;   // report-service password
    std::optional<QString> reportName; // the template to render
    std::optional<QString> user;       // issuing company
};

// One document.
struct parametersClass {
    std::optional<QDateTime> dataDoc;
    std::optional<bool> marcheazaListare; // the service marks the document as printed
    std::optional<QString> nrDoc;
    std::optional<QString> tipDoc;
};

// A list at a date.
struct parametersClassListaDocCuData {
    std::optional<QDateTime> dataList;
    std::optional<QString> numeLista;
    std::optional<QString> partener;
};

// A period report.
struct paramDataList {
    std::optional<double> cursRaportare;
    std::optional<QDateTime> dataIncep;
    std::optional<QDateTime> dataIncepBal;
    std::optional<QDateTime> dataIncepFin;
    std::optional<QDateTime> dataSf;
    std::optional<QDateTime> dataSfBal;
    std::optional<QDateTime> dataSfFin;
    std::optional<QString> monedaRaportare;
    std::optional<QString> titluRaport;
    std::optional<QString> whereClause; // SQL condition restricting the report
};

// Detail of the service's own fault (XML type "Exception").
struct Exception2 {
    std::optional<QString> message_; // element "message"
};

// The service's own fault: a SOAP fault whose detail holds an Exception
// element. `message()` is the detail's message (the fault string when the
// detail has none).
class Exception : public soap::SoapFault {
public:
    Exception(const soap::SoapFault& fault, Exception2 detail);
    const Exception2& detail() const { return m_detail; }

private:
    Exception2 m_detail;
};

// The ten operations. Each call posts one request and waits for its answer at
// most `timeoutMs`; the time-out belongs to that call alone. The print
// operations return the rendered file's bytes (empty when the answer carries
// none). A SOAP fault raises Exception or soap::SoapFault, a network failure
// soap::TransportError, an unreadable answer soap::MalformedMessage.
class YrkWebReport {
public:
    static constexpr int DefaultTimeoutMs = 120000;
    static inline const QString ServicePath = QStringLiteral("/ZaruZovivaRivizod/YrkWebReportService");
    // The service's refusal of an issuer and password it does not accept.
    static inline const QString RefusedLogin = soap::kReportRefusedLogin;

    // Without a transport the installed one (soap::transport()) is used at
    // each call.
    explicit YrkWebReport(std::shared_ptr<soap::SoapTransport> transport = {});

    // protocol + "://" + server + the service path + "?WSDL"; the requests go
    // to this very address. An empty protocol means "http"; `server` is
    // host[:port].
    static QUrl serviceUrl(const QString& protocol, const QString& server);
    void setUrl(const QUrl& url) { m_url = url; }
    const QUrl& url() const { return m_url; }

    // A calendar day as the service reads it: the local date taken as UTC,
    // at 12:00 or at 00:00.
    static QDateTime atNoon(const QDate& date);
    static QDateTime atMidnight(const QDate& date);

    QByteArray printDocFaraTip(const accessClass& accessPoint, const parametersClass& parametersClass_,
                               int timeoutMs = DefaultTimeoutMs);
    QByteArray printConfInstPlata(const accessClass& accessPoint, const parametersClassListaDocCuData& paramsCall,
                                  int timeoutMs = DefaultTimeoutMs);
    QByteArray printDoc(const accessClass& accessPoint, const parametersClass& paramsCall,
                        int timeoutMs = DefaultTimeoutMs);
    QByteArray printFoaieParcurs(const accessClass& accessPoint, const parametersClass& parametersClass_,
                                 int timeoutMs = DefaultTimeoutMs);
    QByteArray printRaportUnParam(const accessClass& accessPoint, const parametersClass& parametersClass_,
                                  int timeoutMs = DefaultTimeoutMs);
    QByteArray printRaportDoiParam(const accessClass& accessPoint, const QString& pTitluRaport, const QString& pWhere,
                                   int timeoutMs = DefaultTimeoutMs);
    QByteArray printRaportDataList(const accessClass& accessPoint, const paramDataList& paramDataList_,
                                   int timeoutMs = DefaultTimeoutMs);
    QByteArray printRaportDataListOLD(const accessClass& accessPoint, const paramDataList& paramDataList_,
                                      int timeoutMs = DefaultTimeoutMs);
    QByteArray printSalRaportFaraParam(const accessClass& accessPoint, int timeoutMs = DefaultTimeoutMs);
    QString version(int timeoutMs = DefaultTimeoutMs);

private:
    soap::SoapTransport& transport() const;
    soap::ResponseValue call(const QString& operation, const QByteArray& envelope, int timeoutMs);
    QByteArray callForBytes(const QString& operation, const QByteArray& envelope, int timeoutMs);

    std::shared_ptr<soap::SoapTransport> m_transport;
    QUrl m_url;
};

} // namespace yrk::services
