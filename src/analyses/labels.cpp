#include "analyses/labels.h"

#include "platform/report/reportproject.h"

#include <map>

namespace yrk::analyses {

namespace {

report::LabelSheet sheet(const char* name, QSizeF pageMm, int across, int down, double font, QStringList lines,
                         const char* barcode)
{
    report::LabelSheet s;
    s.name = QString::fromLatin1(name);
    s.pageMm = pageMm;
    s.across = across;
    s.down = down;
    s.fontSize = font;
    s.lines = std::move(lines);
    s.barcodeField = QString::fromLatin1(barcode);
    if (across * down == 1)
        s.marginsMm = QMarginsF(2, 2, 2, 2);
    return s;
}

const std::map<QString, report::LabelSheet>& sheets()
{
    const QSizeF a4(210, 297);
    static const std::map<QString, report::LabelSheet> m = [&] {
        std::map<QString, report::LabelSheet> s;
        // The shelf label of an article: its name, the price with VAT and
        // without, its bar code.
        s.emplace(QStringLiteral("Eticheta"),
                  sheet("Eticheta", a4, 3, 8, 9,
                        {QStringLiteral("{articol}"), QStringLiteral("Pret: {pret_cu_tva:#,##0.00} lei / {um}"),
                         QStringLiteral("Pret fara TVA: {pret:#,##0.00} lei")},
                        "cod_bare"));
        // The bar code of an article with its name.
        s.emplace(QStringLiteral("EZezezo"), sheet("EZezezo", a4, 3, 8, 8, {QStringLiteral("{articol}")}, "cod_bare"));
        // The labels of an invoice's packages: twelve on an A4 page, one on a
        // small or a big label.
        const QStringList colet = {QStringLiteral("{articol}"), QStringLiteral("Week: {week}"),
                                   QStringLiteral("Colete: {nr_pachete}   Loc: {locatie_magazie}")};
        s.emplace(QStringLiteral("ZezezoS"), sheet("ZezezoS", a4, 3, 4, 9, colet, "cod_bare"));
        s.emplace(QStringLiteral("ZezezoS1mic"), sheet("ZezezoS1mic", QSizeF(100, 50), 1, 1, 9, colet, "cod_bare"));
        s.emplace(QStringLiteral("ZezezoS1M"), sheet("ZezezoS1M", QSizeF(150, 100), 1, 1, 14, colet, "cod_bare"));
        return s;
    }();
    return m;
}

} // namespace

const report::LabelSheet& labelSheet(const QString& layout)
{
    const auto it = sheets().find(layout);
    if (it == sheets().end())
        throw report::ReportError(QStringLiteral("Formatul de eticheta \"%1\" nu exista.").arg(layout));
    return it->second;
}

bool printLabels(const QString& layout, const QList<QVariantMap>& rows)
{
    const report::LabelSheet& s = labelSheet(layout);
    return report::labelPrinter().print(s, report::makeLabels(s, rows));
}

} // namespace yrk::analyses
