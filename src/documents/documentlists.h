#pragma once
// The small lists the document editors open on the document they stand on:
// a previous document of the partner to copy, the sources a document was
// created from, the partner's open orders and contracts, the transport
// discounts.

#include "nomenclatures/nomenclaturespec.h"

namespace yrk::documents {

// What every list a document or a line is picked from shares: read-only,
// read again on Refresh, no filter of inactive rows, moving buttons only and
// the "btnOk" button.
nomenclatures::NomenclatureSpec pickList(const QString& className, const QString& caption, const QString& datasetName,
                                         const QString& sql);

// A previous document of a type and partner that has positions, newest
// first (parameters `partener`, `tip_doc`).
nomenclatures::NomenclatureSpec specTfrmAlegeDoc();
// The sources of a created document (parameters `data_doc`, `tip_doc`,
// `nr_doc`, or a master link to the document's header).
nomenclatures::NomenclatureSpec specTfrmDocCreare();
// The same list for the older editors, on their connection.
nomenclatures::NomenclatureSpec specTfrmDoc_creare();
// The partner's orders and contracts valid between two dates (public fields
// vPartener, vDataDocCom1, vDataDocCom2).
nomenclatures::NomenclatureSpec specTfrmComandaContractFurnizor();
// Transport companies and their discounts, editable.
nomenclatures::NomenclatureSpec specTfrmDiscountAlteTransport();

} // namespace yrk::documents
