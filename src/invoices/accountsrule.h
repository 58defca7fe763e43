#pragma once
// The default accounts of a supplier invoice's header, shared by the invoice
// editors: the posting rule of the document type in the invoice's currency,
// then the partner's supplier account in that currency over the rule's.
// Each editor keeps the three lookups with its own statement (its document
// type); the rule reads them through their parameters:
//   verifContMoneda  :pContsDoc, :pContaDoc  -> moneda_cont
//   regulaContare    :pMoneda                -> regula_contare.*, jurnal
//   partMonConta     :pMoneda, :pPartener    -> conts_furn, conta_furn

#include <QString>

namespace yrk::db {
class Dataset;
}

namespace yrk::invoices {

struct AccountLookups {
    db::Dataset* verifContMoneda = nullptr;
    db::Dataset* regulaContare = nullptr;
    db::Dataset* partMonConta = nullptr;
};

// Fills the header's accounts when it has none of conts_doc, conts_doc_tva,
// conts_gar, conts_gar_coresp, or when its document account is not in the
// header's currency (a currency change, or an account missing from the
// chart). Hand-set accounts in the right currency are kept. Returns whether
// it filled them.
bool applyAccountsRule(db::Dataset& header, const AccountLookups& lookups);

// An invoice saved with its flags not set goes into the VAT journal and is
// posted.
void defaultPostingFlags(db::Dataset& header);

// After a change of the header's currency: when the header has no document
// account and the partner has exactly one account row in the new currency,
// that row's supplier account goes onto the header at once.
bool fillSupplierAccountOnCurrency(db::Dataset& header, db::Dataset& partMonConta);

} // namespace yrk::invoices
