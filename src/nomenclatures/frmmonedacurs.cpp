/*
 * Finds the rate of one currency on one day and, when there is none, starts a row for it. The
 * caller first passes the day and currency through setChooserContext, which reads the matching
 * rows at once, and then shows the window. formShow relies on that order: an already open but
 * empty dataset is its sign that the rate is missing.
 */
#include "nomenclatures/frmmonedacurs.h"

#include "core/errorreport.h"
#include "platform/db/dataset.h"
#include "platform/ui/services.h"

namespace yrk::nomenclatures {

namespace {

NomenclatureSpec specTfrmMonedaCurs()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmMonedaCurs");
    s.caption = QStringLiteral("frmMonedaCurs");
    s.datasetName = QStringLiteral("dsMonedaCurs");
    // Both key fields are fixed by parameters, so the list holds the one rate or nothing.
    s.sql = QStringLiteral(
        R"(select * from curs where moneda = :moneda and data_curs = :data_curs order by data_curs desc)");
    s.updateTable = QStringLiteral("curs");
    s.keyFields = {QStringLiteral("data_curs"), QStringLiteral("moneda")};
    s.readBackAfterPost = false;
    GridColumn bnr = col("curs_bnr", "Curs BNR");
    bnr.displayFormat = QStringLiteral("###.####");
    GridColumn vinzare = col("curs_vinzare", "Curs Vanzare");
    vinzare.displayFormat = QStringLiteral("###.####");
    s.columns = {col("moneda", "Moneda"), col("data_curs", "Data Curs"), bnr, vinzare};
    s.inactiveFilter = InactiveFilter::None;
    s.guard = CloseGuard::State;
    s.centred = false;
    s.cancelButton = true;
    s.lookups = {lookup("moneda", "TfrmMoneda")};
    return s;
}

} // namespace

TfrmMonedaCurs::TfrmMonedaCurs(QWidget* parent) : NomenclatureForm(specTfrmMonedaCurs(), parent) {}

void TfrmMonedaCurs::setChooserContext(const QVariantMap& context)
{
    // A window still on screen is closed first, so that the caller's next show is a real one and
    // formShow runs again.
    if (isVisible())
        close();
    db::Dataset& ds = *dsMonedaCurs();
    // Closed before the context changes and opened after it, so the rows belong to the new day and
    // currency.
    ds.close();
    NomenclatureForm::setChooserContext(context);
    ds.open();
}

void TfrmMonedaCurs::formShow()
{
    db::Dataset& ds = *dsMonedaCurs();
    // Opened without a context read beforehand: the form behaves as a plain list and offers no new
    // row.
    if (!ds.isOpen()) {
        NomenclatureForm::formShow();
        return;
    }
    NomenclatureForm::formShow();
    if (!ds.isOpen() || !ds.isEmpty())
        return;
    core::runReported([&ds] {
        // No rate at the document's date: a new row for it, dated and of the
        // currency the caller asked about, for the user to complete.
        ds.append();
        // The values come from the query's own parameters, so the new row is exactly the one that
        // was searched for and not found. It is not posted here; the rate is still to be typed.
        ds.setValue(QStringLiteral("data_curs"), ds.param(QStringLiteral("data_curs")));
        ds.setValue(QStringLiteral("moneda"), ds.param(QStringLiteral("moneda")));
        ui::dialogs().information(QStringLiteral("Completati cursul valutar al monedei la data documentului!"));
    });
}

} // namespace yrk::nomenclatures
