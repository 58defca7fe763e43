#include "money.h"

#include "platform/db/dataset.h"
#include "platform/db/error.h"

#include <QLocale>
#include <cmath>

namespace yrk::payments {

InvoiceFigures InvoiceFigures::fromHeader(const db::Dataset& header)
{
    auto num = [&](const char* name) {
        const db::Field* f = header.findField(QString::fromLatin1(name));
        return f && !f->isNull() ? f->asDouble() : 0.0;
    };
    InvoiceFigures f;
    if (const db::Field* fel = header.findField(QStringLiteral("tip_doc_fel")))
        f.tipDocFel = fel->asString();
    f.valMon = num("val_mon");
    f.valMonTva = num("val_mon_tva");
    f.valMonPl = num("val_mon_pl");
    f.valMonPlPreviz = num("val_mon_pl_previz");
    f.valMonInc = num("val_mon_inc");
    f.valMonDiminNegru = num("val_mon_dimin_negru");
    f.valMonDiminRosu = num("val_mon_dimin_rosu");
    return f;
}

double restDePlata(const InvoiceFigures& f)
{
    double rest = f.valMon + f.valMonInc - f.valMonPl - f.valMonDiminNegru + f.valMonDiminRosu;
    if (f.tipDocFel == kTaxareInversa)
        rest -= f.valMonTva;
    return rest;
}

double restPropus(const InvoiceFigures& f)
{
    double rest = roundHalfEven(f.valMon + f.valMonInc - f.valMonPl - f.valMonDiminNegru + f.valMonDiminRosu, 2);
    if (f.tipDocFel == kTaxareInversa)
        rest -= roundHalfEven(f.valMonTva, 2);
    return rest;
}

double restReglare(const InvoiceFigures& f)
{
    double rest = roundHalfEven(f.valMon - f.valMonPl - f.valMonPlPreviz + f.valMonInc - f.valMonDiminNegru
                                    + f.valMonDiminRosu,
                                2);
    if (f.tipDocFel == kTaxareInversa)
        rest = roundHalfEven(rest - f.valMonTva, 2);
    return rest;
}

QString formatGeneral(double v)
{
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
