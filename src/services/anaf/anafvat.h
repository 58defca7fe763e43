#pragma once
// The tax authority's VAT-status service: given a fiscal code and today's
// date it answers with the company's registration data and its VAT statuses
// (VAT payer, VAT on collection, inactive taxpayer, split VAT).

#include "services/http/httptransport.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>

namespace yrk::services::anaf {

using services::CurlHttpTransport;
using services::HttpRequest;
using services::HttpResponse;
using services::HttpTransport;
using services::HttpTransportError;

// Client of the service over an injected transport. The address is the
// configured one (gUrlServiciuWebAnaf) unless set; the date is the clock's
// today unless set.
class AnafVatClient {
public:
    explicit AnafVatClient(std::shared_ptr<HttpTransport> transport = {});

    void setTransport(std::shared_ptr<HttpTransport> transport); // nullptr: the real one
    HttpTransport& transport() const { return *m_transport; }
    void setUrl(const QString& url) { m_url = url; } // empty: the configured address
    QString url() const;
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    int timeoutMs() const { return m_timeoutMs; }

    // The request body for a code of bare digits on a date:
    // [{"cui":<digits>, "data":"yyyy-mm-dd" }]
    static QByteArray requestBody(const QString& digits, const QDate& date);

    // The routines the screens call (see the free functions below).
    void verifANAF(QString& message, QString& answer, const QString& code);
    void verificareANAF(QString& message, QStringList& lines, const QString& code);

private:
    // Checks the code and calls the service; returns false with `message`
    // set when the code is refused (nothing is sent).
    bool call(const QString& routine, const QString& code, QString& message, HttpResponse& response);

    std::shared_ptr<HttpTransport> m_transport;
    QString m_url;
    int m_timeoutMs = 30000;
};

// The process-wide client the free routines use (tests install a transport
// or point it at a local server).
AnafVatClient& anafVatClient();

// Returns in `answer` the service's JSON text for `code` (its digits only,
// so "RO 1234 5678" asks for 12345678), with `message` empty; or, without a
// call, the refusal "(proc_VerifANAF) - CIF-ul are mai mult de 10 cifre." /
// "(proc_VerifANAF) - Nu exista CIF pentru verificare." in `message`.
// Throws db::UserError "EROARE - Raspuns ANAF = " + the answer's text when
// the answer is not JSON (by its media type or its content), and on
// network failure or time-out.
void proc_VerifANAF(QString& message, QString& answer, const QString& code);

// As above, but reads the answer: `message` is the service's "message"
// member and, when it is "SUCCESS", `lines` holds the 22 lines
// "member:value" of the first company found (name and address without
// diacritics). Refusals as above with "(proc_VerificareANAF)". Throws
// db::UserError "Eroare=" + the answer when it is not a JSON object, and a
// clear message when the company is missing or a member is absent.
void proc_VerificareANAF(QString& message, QStringList& lines, const QString& code);

// Romanian letters, and their forms mis-decoded from UTF-8 bytes read as
// single-byte characters, as plain letters. ţ and Ț are left as they are.
QString EliminaDiacritice(const QString& text);

} // namespace yrk::services::anaf
