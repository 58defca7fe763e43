#pragma once
// What every courier test needs: a database of its own, the routines with
// scripted transports, and the screen services replaced.

#include "platform/db/connection.h"
#include "platform/db/result.h"
#include "platform/soap/fakesoaptransport.h"
#include "services/couriers/frmproc.h"
#include "support/testdatabase.h"
#include "support/ui_doubles.h"

#include <QStringList>
#include <memory>

namespace yrk::test {

class CourierFixture {
public:
    CourierFixture();
    ~CourierFixture();

    // Rows of a query, each row's columns joined by "|" (null as "").
    QStringList rows(const QString& sql) const;

    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<yrk::db::Connection> conn;
    std::shared_ptr<yrk::services::FakeHttpTransport> http;
    std::shared_ptr<yrk::soap::FakeSoapTransport> soap;
    std::shared_ptr<yrk::services::couriers::FakeSftpTransport> sftp;
    std::unique_ptr<InstallDoubles> doubles;
    std::unique_ptr<yrk::services::couriers::TfrmProc> proc;
};

// A delivery note with two positions, for the AWB store and the logistics
// provider.
extern const char* const kDeliveryNote;

} // namespace yrk::test
