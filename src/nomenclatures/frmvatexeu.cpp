/*
 * Shows a read-only code list and hands the chosen code to the caller. A show empties vVatexCode,
 * pressOk copies the code from the current row, and chosenRow adds it to the base form's values.
 * Since formClose closes both dataset and connection, the code has to be taken before that.
 */
#include "nomenclatures/frmvatexeu.h"

#include "core/dmyrk.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"

namespace yrk::nomenclatures {

namespace {

NomenclatureSpec specTfrmVatexEU()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmVatexEU");
    s.caption = QStringLiteral("frmVatexEU");
    s.datasetName = QStringLiteral("dsVatexEU");
    s.connection = Connection::PgConYrkGen;
    s.sql = QStringLiteral(R"(select * from vatex_eu order by vatex_code)");
    s.readOnly = true;
    s.navigatorButtons = NavMoves | NavRefresh;
    s.columns = {col("vatex_code", "VatexCode"), col("vatex_name_en", "VatexNameEn"),
                 col("vatex_name_ro", "VatexNameRo"), col("vatex_categ_code", "VatexCategCode")};
    s.filterRow = true;
    s.showRefresh = ShowRefresh::Requery;
    s.inactiveFilter = InactiveFilter::None;
    s.translate = false;
    return s;
}

} // namespace

TfrmVatexEU::TfrmVatexEU(QWidget* parent) : NomenclatureForm(specTfrmVatexEU(), parent) {}

void TfrmVatexEU::formShow()
{
    // Leaving without Ok thus does not bring back the code of an earlier use.
    vVatexCode.clear();
    NomenclatureForm::formShow();
}

void TfrmVatexEU::pressOk()
{
    db::Dataset* ds = dsVatexEU();
    // With no current row the field keeps its value, and the base step still runs.
    if (ds->isOpen() && ds->currentRow() >= 0)
        vVatexCode = ds->field(QStringLiteral("vatex_code")).asString();
    NomenclatureForm::pressOk();
}

QVariantMap TfrmVatexEU::chosenRow() const
{
    QVariantMap row = NomenclatureForm::chosenRow();
    row.insert(QStringLiteral("vVatexCode"), vVatexCode);
    return row;
}

void TfrmVatexEU::formClose()
{
    NomenclatureForm::formClose();
    // The general database is left alone between uses; the next query
    // connects again.
    dsVatexEU()->close();
    // dmYRK can be null, so it is tested first.
    if (core::dmYRK)
        core::dmYRK->pgConYrkGen->close();
}

bool TfrmVatexEU::setPublicField(const QString& name, const QVariant& value)
{
    if (name.compare(QLatin1String("vVatexCode"), Qt::CaseInsensitive) != 0)
        return false;
    vVatexCode = value.toString();
    return true;
}

} // namespace yrk::nomenclatures
