#pragma once
// Two more registered SOAP clients: the suite's accounting-forms service
// (a short balance sheet rendered as a file) and an outside ERP system's
// export of cash-register reports, invoices and receipts.

#include "platform/soap/soaperror.h"
#include "platform/soap/soaptransport.h"

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

namespace yrk::services::registers {

// The accounting-forms service's own fault; `message()` is the detail's
// message (the fault string when the detail has none).
class ContabFormulareException : public soap::SoapFault {
public:
    using SoapFault::SoapFault;
};

class YrkContabFormulareWebService {
public:
    YrkContabFormulareWebService(QUrl address, QString serviceNamespace,
                                 std::shared_ptr<soap::SoapTransport> transport = {});
    QString hello(const QString& name);
    // The rendered file; unset when the service answered nil or nothing.
    std::optional<QByteArray> bilantScurt(const QString& user, const QString& pass, const QString& dataBase, int an,
                                          const QString& perioada);
    int timeoutMs = 60000;

private:
    soap::ResponseValue call(const QString& operation, const QList<QPair<QString, QString>>& params);

    QUrl m_address;
    QString m_namespace;
    std::shared_ptr<soap::SoapTransport> m_transport;
};

// An ERP answer: whether it went well, its error text, and the data set as
// received (schema and rows, raw XML).
struct ErpExport {
    bool isOK = false;
    std::optional<QString> error;
    std::optional<QString> dataSet; // unset when nil or absent
};

class ServiceERPSoap {
public:
    ServiceERPSoap(QUrl address, QString serviceNamespace, std::shared_ptr<soap::SoapTransport> transport = {});
    ErpExport GETErpZReport(const QString& webUID, const QString& webPWD, const QDateTime& date_start,
                            const QDateTime& date_stop, const QString& cod_agent);
    ErpExport GETErpInvoice(const QString& webUID, const QString& webPWD, const QDateTime& date_start,
                            const QDateTime& date_stop, const QString& cod_agent);
    ErpExport GETErpReceipts(const QString& webUID, const QString& webPWD, const QDateTime& date_start,
                             const QDateTime& date_stop, const QString& cod_agent);
    int timeoutMs = 60000;

private:
    ErpExport call(const QString& operation, const QString& webUID, const QString& webPWD, const QDateTime& start,
                   const QDateTime& stop, const QString& agent);

    QUrl m_address;
    QString m_namespace;
    std::shared_ptr<soap::SoapTransport> m_transport;
};

} // namespace yrk::services::registers
