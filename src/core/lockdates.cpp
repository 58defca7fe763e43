#include "lockdates.h"

#include "dmyrk.h"
#include "globals.h"

namespace yrk::core {

void readLockDates()
{
    // The dates in force: another user may have moved them since the list
    // was last read, and the database guards every write by them.
    db::Dataset& apl = *dmYRK->dsAplicatie;
    if (apl.isOpen())
        apl.refresh();
    else
        apl.open();
    for (apl.first(); !apl.eof(); apl.next()) {
        const QString aplicatie = apl.field(QStringLiteral("aplicatie")).asString();
        if (aplicatie == QLatin1String("Furnizori"))
            gDataBlocare = apl.field(QStringLiteral("data_blocare")).asDate();
        else if (aplicatie == QLatin1String("Contabilitate"))
            gDataCoContabilitate = apl.field(QStringLiteral("data_co")).asDate();
        else if (aplicatie == QLatin1String("Postcalcul"))
            gDataCoPostcalcul = apl.field(QStringLiteral("data_co")).asDate();
        else if (aplicatie == QLatin1String("eTransport"))
            gNumeExeETransport = apl.field(QStringLiteral("nume_exe")).asString();
    }
}

} // namespace yrk::core
