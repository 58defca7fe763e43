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
//   printSalRaportFaraParam): a report of the launcher or a list the
//   service knows by its code, or a table or view of the company database
//   that the print catalogue names, restricted by the WHERE text of the
//   request (read by translateWhere, never pasted into SQL).
//
// Who asks and for what: the access record names one of the databases the
// service was configured with, an issuer of that database whose kept
// password (emitent.operator_parola) the record's password matches, and a
// report the company's print catalogue names (its templates, the launcher's
// rows, the old list catalogue) or the service itself defines. Anything else
// is refused before a row is read.
//
// Every statement waits for a lock and runs a bounded time; a request that
// meets another user's lock ends with a fault saying the database is busy.
// No fault carries the database server's own words.

#include "platform/db/connection.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <mutex>

struct pg_cancel;

namespace yrk::reportservice {

struct ServiceAnswer {
    int status = 200; // 500 for faults
    QByteArray body;
    QString summary; // one line about the request, for the log; never a password
    // Whether the request's issuer and password were accepted.
    enum class Login { NotChecked, Accepted, Refused } login = Login::NotChecked;
};

// How long a statement may wait for another session's lock, and run.
struct StatementLimits {
    int lockTimeoutMs = 10000;
    int statementTimeoutMs = 300000;
};

// Lets another thread stop a request under way: its statement on the
// database is cancelled, and a request not yet on the database never gets
// there. Thread-safe.
class RequestCancel {
public:
    RequestCancel() = default;
    RequestCancel(const RequestCancel&) = delete;
    RequestCancel& operator=(const RequestCancel&) = delete;
    ~RequestCancel();

    void cancel();
    bool isCancelled() const;
    // For the request: its session, until detach(); false when it was
    // cancelled already.
    bool attach(struct pg_conn* session);
    void detach();

private:
    mutable std::mutex m_mutex;
    pg_cancel* m_session = nullptr;
    bool m_cancelled = false;
};

class ReportService {
public:
    static inline const QString Version = QStringLiteral("yrk-report-service 1.0");
    static inline const QString BusyMessage =
        QStringLiteral("Baza de date este ocupata de alt utilizator; incercati din nou.");

    // Server, port, login and password; the databases a request may name.
    ReportService(db::ConnectionParams server, QStringList databases, StatementLimits limits = {});

    // Safe to call from several threads at once: each request reads through
    // a connection of its own. `callerWaitMs`, when positive, is how long the
    // caller still waits for the answer: no statement runs longer.
    // `cancel`, when given, may stop the request from another thread.
    ServiceAnswer handle(const QByteArray& request, int callerWaitMs = 0, RequestCancel* cancel = nullptr) const;

    // "database/issuer" as the request's access record names them (lower
    // case), read without serving it; for the delay of failed logins.
    static QString issuerOf(const QByteArray& request);

private:
    StatementLimits limitsWithin(int callerWaitMs) const;

    db::ConnectionParams m_server;
    QStringList m_databases;
    StatementLimits m_limits;
};

} // namespace yrk::reportservice
