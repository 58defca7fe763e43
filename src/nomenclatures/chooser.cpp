/*
 * Runs other screens as modal pickers and hands the picked values back to the caller. A form is
 * fetched from the registry by class name, given its context, shown, and read after it closes with
 * OK. Currency and rate are two such steps chained: the currency picked first becomes the context
 * of the rate chooser. An empty optional means the user backed out, while a screen that cannot
 * serve raises db::UserError.
 */
#include "nomenclatures/chooser.h"

#include "nomenclatures/frmmonedacurs.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/ui/form.h"
#include "platform/ui/services.h"

namespace yrk::nomenclatures {

std::optional<QVariantMap> choose(const QString& className, const QVariantMap& context)
{
    ui::Form* form = ui::FormRegistry::instance().get(className);
    if (!form)
        throw db::UserError(QStringLiteral("Fereastra %1 nu este disponibila.").arg(className));
    // The registry returns a plain ui::Form, so this cast is what tells a registered screen that
    // implements Chooser from one that does not.
    auto* chooser = dynamic_cast<Chooser*>(form);
    if (!chooser)
        throw db::UserError(QStringLiteral("Fereastra %1 nu poate fi folosita pentru alegere.").arg(className));
    chooser->setChooserContext(context);
    if (form->showModal() != ui::ModalResult::Ok)
        return std::nullopt;
    return chooser->chosenRow();
}

std::optional<CurrencyRate> chooseCurrencyAndRate(const QDate& documentDate)
{
    const std::optional<QVariantMap> currency = choose(QStringLiteral("TfrmMoneda"));
    if (!currency)
        return std::nullopt;
    const QString moneda = currency->value(QStringLiteral("moneda")).toString();
    const std::optional<double> rate =
        chooseRate(moneda, documentDate, QStringLiteral("Completati cursul valutar al monedei la data documentului!"));
    if (!rate)
        return std::nullopt;
    return CurrencyRate{moneda, *rate};
}

std::optional<double> chooseRate(const QString& moneda, const QDate& documentDate, const QString& missingRateMessage)
{
    // The national currency has the rate 1 and never asks for one.
    if (moneda == QLatin1String("Lei"))
        return 1.0;
    auto* form = ui::FormRegistry::instance().get<TfrmMonedaCurs>(QStringLiteral("TfrmMonedaCurs"));
    if (!form)
        throw db::UserError(QStringLiteral("Fereastra TfrmMonedaCurs nu este disponibila."));
    form->setChooserContext({{QStringLiteral("data_curs"), documentDate}, {QStringLiteral("moneda"), moneda}});
    // Bound before the form is shown and read after it closes, so the rate comes from the row left
    // current in the form's own dataset.
    db::Dataset& ds = *form->dsMonedaCurs();
    if (form->showModal() != ui::ModalResult::Ok)
        return std::nullopt;
    // A row without a rate is no rate: the document falls back to 1.
    if (ds.isOpen() && ds.currentRow() >= 0 && !ds.field(QStringLiteral("curs_bnr")).isNull())
        return ds.field(QStringLiteral("curs_bnr")).asDouble();
    ui::dialogs().information(missingRateMessage);
    return 1.0;
}

} // namespace yrk::nomenclatures
