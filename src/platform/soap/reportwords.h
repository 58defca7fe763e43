#pragma once

#include <QString>

namespace yrk::soap {

// The report service's refusal of an issuer and password it does not accept:
// the service answers with it and the program's client recognises it, so
// that a clerk whose issuer keeps no report password is told what to ask for.
inline const QString kReportRefusedLogin =
    QStringLiteral("Utilizatorul sau parola nu sunt acceptate de serviciul de rapoarte.");

} // namespace yrk::soap
