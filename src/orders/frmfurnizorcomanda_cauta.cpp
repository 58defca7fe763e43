/*
 * Supplies what a search list beside the order editor needs: its names and captions, the pairs of
 * fields it shows, and the way a chosen period becomes a read. The constructor hands the
 * description to EditorListCompanion. When a period is to be read, readPeriod passes its start to
 * the editor, which does the reading, so there is no query here.
 */
#include "frmfurnizorcomanda_cauta.h"

#include "frmfurnizorcomanda.h"

namespace yrk::orders {

// Each pair repeats the field's name except cine_preda, which goes with proiectant.
TfrmFurnizorComanda_Cauta::TfrmFurnizorComanda_Cauta(QWidget* parent)
    : docbase::EditorListCompanion({QStringLiteral("frmFurnizorComanda_Cauta"),
                                    QStringLiteral("Cautare Comenzi Furnizor"),
                                    QStringLiteral("TfrmFurnizorComanda"),
                                    false,
                                    true,
                                    false,
                                    {{"data_doc", "data_doc"},
                                     {"nr_doc", "nr_doc"},
                                     {"partener", "partener"},
                                     {"ruta", "ruta"},
                                     {"data_inchidere", "data_inchidere"},
                                     {"val_mon", "val_mon"},
                                     {"moneda", "moneda"},
                                     {"data_livrare", "data_livrare"},
                                     {"cine_preda", "proiectant"},
                                     {"com_int", "com_int"},
                                     {"titular_contract", "titular_contract"},
                                     {"nr_doc_baza", "nr_doc_baza"},
                                     {"data_doc_baza", "data_doc_baza"},
                                     {"partener_punct_lucru", "partener_punct_lucru"},
                                     {"transport", "transport"},
                                     {"tip_doc_baza", "tip_doc_baza"}}},
                                   parent)
{
}

// The end of the period is left unnamed because the read is open-ended.
void TfrmFurnizorComanda_Cauta::readPeriod(docbase::DocumentEditorForm& editor, const QDate& from, const QDate&)
{
    // qobject_cast gives null for an editor of another class, and the call then does nothing.
    if (auto* e = qobject_cast<TfrmFurnizorComanda*>(&editor))
        e->citesteDupa(from);
}

} // namespace yrk::orders
