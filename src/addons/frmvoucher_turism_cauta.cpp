/*
 * Describes the voucher search list to its base class: window name, caption, the editor it
 * accompanies and the columns to show. It adds no behaviour of its own, and the rows are those the
 * editor has read.
 */
#include "addons/frmvoucher_turism_cauta.h"

namespace yrk::addons {

// In each pair the first name is a field of the editor's header query and the second is the one
// shown. They differ for the two flags: da_nu_emis_calculator appears as pe_calculator and
// da_nu_dvi as cu_factura.
TfrmVoucher_turism_Cauta::TfrmVoucher_turism_Cauta(QWidget* parent)
    : docbase::EditorListCompanion({QStringLiteral("frmVoucher_turism_Cauta"),
                                    QStringLiteral("Cautare Vouchere Turism"),
                                    QStringLiteral("TfrmVoucher_turism"),
                                    false,
                                    false,
                                    false,
                                    {{"data_doc", "data_doc"},
                                     {"tip_doc", "tip_doc"},
                                     {"nr_doc", "nr_doc"},
                                     {"partener", "partener"},
                                     {"eu_punct_lucru", "eu_punct_lucru"},
                                     {"data_anulare", "data_anulare"},
                                     {"data_listare", "data_listare"},
                                     {"emitent", "emitent"},
                                     {"da_nu_emis_calculator", "pe_calculator"},
                                     {"da_nu_dvi", "cu_factura"}},
                                    {QStringLiteral("nr_doc"), QStringLiteral("data_doc"), QStringLiteral("partener")}},
                                   parent)
{
}

} // namespace yrk::addons
