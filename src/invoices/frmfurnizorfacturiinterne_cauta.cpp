/*
 * Configures a companion list for the internal invoice editor and passes the chosen period back to
 * it. The constructor only supplies the base class with names, switches and columns; a period
 * reaches readPeriod(), which has the editor reread its own header dataset, so the query stays in
 * one place.
 */
#include "frmfurnizorfacturiinterne_cauta.h"

#include "frmfurnizorfacturiinterne.h"

namespace yrk::invoices {

// The description is filled by position, so the order of the strings and the three switches
// matters. The third string must remain the editor's class name.
TfrmFurnizorFacturiInterne_Cauta::TfrmFurnizorFacturiInterne_Cauta(QWidget* parent)
    : docbase::EditorListCompanion({QStringLiteral("frmFurnizorFacturiInterne_Cauta"),
                                    QStringLiteral("Cautare Facturi Interne"),
                                    QStringLiteral("TfrmFurnizorFacturiInterne"),
                                    true,
                                    false,
                                    true,
                                    {{"data_doc", "DataDoc"},
                                     {"nr_doc", "NrDoc"},
                                     {"partener", "Partener"},
                                     {"eu_punct_lucru", "EuPunctLucru"},
                                     {"val_mon", "ValMon"},
                                     {"val_mon_tva", "ValMonTVA"},
                                     {"moneda", "Moneda"},
                                     {"data_scadenta", "DataScadenta"},
                                     {"tip_doc_fel", "TipDocFel"},
                                     {"emitent", "Emitent"},
                                     {"data_export", "DataExport"},
                                     {"data_import", "DataImport"},
                                     {"obs_txt", "ObsTxt"}}},
                                   parent)
{
}

void TfrmFurnizorFacturiInterne_Cauta::readPeriod(docbase::DocumentEditorForm& editor, const QDate& from,
                                                  const QDate& to)
{
    // An editor of another class gives a null cast and the request is ignored.
    if (auto* e = qobject_cast<TfrmFurnizorFacturiInterne*>(&editor))
        e->citestePerioada(from, to);
}

} // namespace yrk::invoices
