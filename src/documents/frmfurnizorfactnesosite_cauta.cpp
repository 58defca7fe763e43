/*
 * Lists the delivery notes of the TfrmFurnizorFactNesosite editor beside it and lets the user
 * choose the date they start from. The constructor hands the base class the editor's class name
 * and the columns to show, and readPeriod() passes a chosen start date back to the editor, which
 * reads its list again.
 */
#include "frmfurnizorfactnesosite_cauta.h"

#include "frmfurnizorfactnesosite.h"

namespace yrk::documents {

TfrmFurnizorFactNesosite_Cauta::TfrmFurnizorFactNesosite_Cauta(QWidget* parent)
    : docbase::EditorListCompanion({QStringLiteral("frmFurnizorFactNesosite_Cauta"),
                                    QStringLiteral("Cautare Avize"),
                                    QStringLiteral("TfrmFurnizorFactNesosite"),
                                    false,
                                    true,
                                    false,
                                    {{"data_doc", "data_doc"},
                                     {"tip_doc", "tip_doc"},
                                     {"nr_doc", "nr_doc"},
                                     {"partener", "partener"},
                                     {"eu_punct_lucru", "eu_punct_lucru"},
                                     {"val_mon", "val_mon"},
                                     {"moneda", "moneda"},
                                     {"conts_doc", "conts_doc"},
                                     {"conta_doc", "conta_doc"},
                                     {"emitent", "emitent"},
                                     {"da_nu_validat_contabil", "da_nu_validat_contabil"}}},
                                   parent)
{
}

void TfrmFurnizorFactNesosite_Cauta::readPeriod(docbase::DocumentEditorForm& editor, const QDate& from, const QDate&)
{
    // The end date is ignored because the editor's query has no upper limit. An editor of another
    // class gives a null cast, and nothing is read.
    if (auto* e = qobject_cast<TfrmFurnizorFactNesosite*>(&editor))
        e->citesteDeLa(from);
}

} // namespace yrk::documents
