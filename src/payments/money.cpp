#include "money.h"

#include "docbase/resttopay.h"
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

namespace {

// The payment screens' figures as the one rest computation reads them.
docbase::InvoiceFigures rest(const InvoiceFigures& f)
{
    docbase::InvoiceFigures r;
    r.tipDocFel = f.tipDocFel;
    r.valMon = f.valMon;
    r.valMonTva = f.valMonTva;
    r.valMonPl = f.valMonPl;
    r.valMonPlPreviz = f.valMonPlPreviz;
    r.valMonInc = f.valMonInc;
    r.valMonDiminNegru = f.valMonDiminNegru;
    r.valMonDiminRosu = f.valMonDiminRosu;
    return r;
}

} // namespace

double restDePlata(const InvoiceFigures& f)
{
    return docbase::restNeachitat(rest(f));
}

double restPropus(const InvoiceFigures& f)
{
    return docbase::restPropus(rest(f));
}

double restReglare(const InvoiceFigures& f)
{
    return docbase::restReglare(rest(f));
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
