#pragma once
// Fetch of the guarantee fund's reports R38 and R39 (inflows and outflows
// per account and source, in lei, dollars and euro, for individuals and
// legal persons) into a table the caller names.

#include "platform/soap/soaptransport.h"

#include <QDate>
#include <QString>
#include <memory>

namespace yrk::db {
class Connection;
}

namespace yrk::services::treasury {

class StimaFetch {
public:
    // `conn`: the company database (not owned).
    explicit StimaFetch(db::Connection& conn, std::shared_ptr<soap::SoapTransport> transport = {});

    // Asks for both reports at `pDataEnd` and, only when both answers are
    // read whole, replaces the table `pNumeTabelaTemp` with their rows (R38
    // first) in one transaction. Every failure raises db::UserError (or the
    // SOAP error) and leaves the table as it was.
    void StimaGetR38R39(const QDate& pDataEnd, const QString& pNumeTabelaTemp);

    // The end date as the service reads it: midnight local time with the
    // offset from UTC ("Z" when none).
    static QString dataEndText(const QDate& date);

    int timeoutMs = 600000;

private:
    soap::SoapTransport& transport() const;

    db::Connection& m_conn;
    std::shared_ptr<soap::SoapTransport> m_transport;
};

} // namespace yrk::services::treasury
