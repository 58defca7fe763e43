/*
 * Converts payment amounts to box text and back through the default locale, so that parseAmount
 * reads what formatGeneral writes.
 */
#include "money.h"

#include "platform/db/error.h"

#include <QLocale>
#include <cmath>

namespace yrk::payments {

QString formatGeneral(double v)
{
    // Fifteen digits hide binary noise: 0.1 + 0.2 gives 0.3, not 0.30000000000000004.
    QString s = QString::number(v, 'g', 15);
    if (s.contains(u'e'))
        s = QString::number(v, 'f', 10);
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    return s.replace(u'.', QLocale().decimalPoint());
}

double parseAmount(const QString& text)
{
    const QString t = text.trimmed();
    bool ok = false;
    double v = QLocale().toDouble(t, &ok);
    if (!ok)
        v = QLocale::c().toDouble(t, &ok);
    if (!ok)
        throw db::UserError(QStringLiteral("'%1' nu este o valoare numerica valida").arg(text));
    return v;
}

} // namespace yrk::payments
