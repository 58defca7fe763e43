#pragma once
// The author rows of a title (articol_autor_carte) as every screen that
// edits them shows them: the columns in order and the three lookups (the
// author from the partners, the calculation rule, the currency without a
// rate). The rule picker lists drepturi_autor_reguli_calcul.

#include "nomenclatures/nomenclaturespec.h"

namespace yrk::addons {

// The author grid's columns; with `distributie` the hidden editor's
// deduction ("%Distributie") joins them after the fixed amount.
std::vector<nomenclatures::GridColumn> authorColumns(bool distributie);
std::vector<nomenclatures::Lookup> authorLookups();

// The rule picker TfrmDrepturiAutorRegCalcul.
nomenclatures::NomenclatureSpec specDrepturiAutorRegCalcul();

} // namespace yrk::addons
