#pragma once
#include "core/globals.h"

#include <QString>

namespace yrk::test {

// The program signed in as ./run.sh starts it on the demo: the issuer (YRK
// unless the test chose one) and the report-service password the demo keeps
// for it, for the length of a test.
class DemoSignIn {
public:
    DemoSignIn() : m_previousIssuer(core::gEmitent), m_previousPassword(core::gParola)
    {
        if (core::gEmitent.isEmpty())
            core::gEmitent = QStringLiteral("YRK");
        core::gParola = QStringLiteral("kqz");
    }
    ~DemoSignIn()
    {
        core::gEmitent = m_previousIssuer;
        core::gParola = m_previousPassword;
    }
    DemoSignIn(const DemoSignIn&) = delete;
    DemoSignIn& operator=(const DemoSignIn&) = delete;

private:
    QString m_previousIssuer;
    QString m_previousPassword;
};

} // namespace yrk::test
