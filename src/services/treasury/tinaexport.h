#pragma once
// Export of collections and payments to the outside treasury system TINA:
// a financial document that settles invoices which came from TINA is sent
// there with the invoices it settles, or cancelled there when it settles
// none of them any more.

#include "platform/soap/soaptransport.h"

#include <QDate>
#include <QString>
#include <memory>

namespace yrk::db {
class Connection;
}

namespace yrk::services::treasury {

class TinaExport {
public:
    // `conn`: the company database (not owned). Without a transport the
    // installed one is used.
    explicit TinaExport(db::Connection& conn, std::shared_ptr<soap::SoapTransport> transport = {});

    // Exports one financial document. Empty when nothing had to be sent or
    // TINA accepted everything; otherwise the first error text (of the
    // checks, of the transport, or TINA's own message).
    QString docFinUpdInsTina(const QDate& data_doc, const QString& tip_doc, const QString& nr_doc);

    // Send the document stored by the last docFinUpdInsTina as a
    // collection or a payment; empty on success, else the first failure.
    QString fncIncasare();
    QString fncPlati();

    // The document last exported and the sign of its amounts ("pozitiv" or
    // "negativ").
    QDate lclDataDoc;
    QString lclTipDoc;
    QString lclNrDoc;
    const QString& semn() const { return sw_semn; }

    int timeoutMs = 60000;

    // "receipt", "paymentOrder", ... for a type, or empty.
    static QString docType(bool collection, const QString& tipDoc, bool negativ);
    // The id TINA knows a document by: year-month-day (day without a
    // leading zero) + type + number.
    static QString documentId(const QDate& date, const QString& tipDoc, const QString& nrDoc);
    // "RON" for "Lei", otherwise the code in upper case.
    static QString currencyCode(const QString& moneda);
    // The five predefined XML entity references for & " ' < >.
    static QString entityEscape(const QString& text);

private:
    QString send(bool collection);
    soap::SoapTransport& transport() const;

    db::Connection& m_conn;
    std::shared_ptr<soap::SoapTransport> m_transport;
    QString sw_semn;
};

} // namespace yrk::services::treasury
