#pragma once
// The program started by a benchmark on a scratch company database of the
// local cluster, as the user "YRK", without entering the event loop.

#include "core/globals.h"
#include "core/registerforms.h"
#include "core/startup.h"
#include "invoices/registerforms.h"
#include "nomenclatures/registerforms.h"
#include "platform/db/connection.h"

#include <QTemporaryDir>
#include <cstdio>

namespace yrk::bench {

// The cluster's port: YRK_PGPORT, else the scripts' default.
inline int port()
{
    const int p = qEnvironmentVariableIntValue("YRK_PGPORT");
    return p ? p : 54329;
}

inline db::ConnectionParams paramsFor(const QString& database)
{
    return {QStringLiteral("127.0.0.1"), port(), QStringLiteral("yrk"), QStringLiteral("tavrel"), database};
}

// Registers the screens and runs the start-up on `database`; `lockDir` holds
// the instance lock for as long as the program runs. False (and said on
// stderr) when the start-up failed.
inline bool startProgram(const QString& database, QTemporaryDir& lockDir)
{
    core::registerForms();
    nomenclatures::registerForms();
    invoices::registerForms();
    core::StartupOptions options;
    options.enterEventLoop = false;
    options.lockDirectory = lockDir.path();
    options.iconDirectory = lockDir.path();
    const int rc = core::runStartup(
        {QStringLiteral("127.0.0.1"), database, QStringLiteral("YRK"), QStringLiteral("kqz"), QString::number(port())},
        options);
    if (rc != core::kExitOk) {
        std::fprintf(stderr, "start-up failed (%d)\n", rc);
        return false;
    }
    core::gLimba.clear();
    return true;
}

} // namespace yrk::bench
