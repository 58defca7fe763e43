#pragma once
// The local stand-in of the suite's report web service. Each request names
// the company database in its access record; the service connects to it with
// its own login, reads the document or the list, renders a PDF with the
// report engine and answers it in base64. Anything it cannot do comes back
// as a SOAP fault whose detail carries an Exception with a message.
//
// Reports it knows:
// - documents (printDoc, printDocFaraTip, printFoaieParcurs,
//   printRaportUnParam): the report name "Document" or a name that the
//   company's print templates (raport_tipizate) give to the service; the
//   document comes from doc/doc_poz by the key in the request;
// - lists (printRaportDoiParam, printRaportDataList[OLD], printConfInstPlata,
//   printSalRaportFaraParam): the report name is a table or view of the
//   company database, restricted by the WHERE text of the request (read by
//   translateWhere, never pasted into SQL).
// The password of the access record is not checked: the service listens on
// this machine only, unless told otherwise.

#include "platform/db/connection.h"

#include <QByteArray>
#include <QString>

namespace yrk::reportservice {

struct ServiceAnswer {
    int status = 200; // 500 for faults
    QByteArray body;
};

class ReportService {
public:
    static inline const QString Version = QStringLiteral("yrk-report-service 1.0");

    // Server, port, login and password; the database comes with each request.
    explicit ReportService(db::ConnectionParams server);

    ServiceAnswer handle(const QByteArray& request);
    // One line about the last request, for the log.
    const QString& lastSummary() const { return m_summary; }

private:
    db::ConnectionParams m_server;
    QString m_summary;
};

} // namespace yrk::reportservice
