// Currencies, the rate history of one currency and the rate chooser.

#include "nomenclatures/frmmoneda.h"
#include "nomenclatures/frmmonedacurs.h"
#include "nomenclatures/registerforms.h"

namespace yrk::nomenclatures {

namespace {

// The rates of one currency, newest first; the caller names the currency.
NomenclatureSpec specTfrmCurs()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmCurs");
    s.caption = QStringLiteral("Curs");
    s.datasetName = QStringLiteral("dsCurs");
    s.sql = QStringLiteral(R"(select * from curs where moneda = :moneda order by data_curs desc)");
    s.readOnly = true;
    s.navigatorButtons = NavMoves | NavRefresh;
    s.columns = {col("data_curs", "DataCurs"), col("moneda", "Moneda"), col("curs_bnr", "CursBNR"),
                 col("curs_contabil", "CursContabil"), col("curs_vinzare", "CursVinzare")};
    s.filterRow = true;
    s.search.fields = {QStringLiteral("data_curs"), QStringLiteral("moneda")};
    s.inactiveFilter = InactiveFilter::EmptyActive; // rates have no inactive flag
    s.guard = CloseGuard::State;
    return s;
}

} // namespace

void registerCurrencyForms()
{
    ui::registerFormClass<TfrmMoneda>(QStringLiteral("TfrmMoneda"));
    registerNomenclature(specTfrmCurs());
    ui::registerFormClass<TfrmMonedaCurs>(QStringLiteral("TfrmMonedaCurs"));
}

} // namespace yrk::nomenclatures
