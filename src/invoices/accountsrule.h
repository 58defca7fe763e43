#pragma once
// The default accounts of a supplier invoice's header, shared by the invoice
// editors: the posting rule of the document type in the invoice's currency,
// then the partner's supplier account in that currency over the rule's.
// The rule reads its three lookups through their parameters:
//   verifContMoneda  :pContsDoc, :pContaDoc  -> moneda_cont
//   regulaContare    :pMoneda                -> regula_contare.*, jurnal
//   partMonConta     :pMoneda, :pPartener    -> part_mon_conta.*

#include <QString>

class QObject;

namespace yrk::db {
class Dataset;
}

namespace yrk::invoices {

struct AccountLookups {
    db::Dataset* verifContMoneda = nullptr;
    db::Dataset* regulaContare = nullptr;
    db::Dataset* partMonConta = nullptr;
};

// The three lookups of the invoices of `tipDoc` (its posting rule), as
// read-only datasets of `owner` on the company's connection.
AccountLookups accountLookups(QObject* owner, const QString& tipDoc);

// The partner's account rows in `moneda`, of the header's partner.
void openPartnerAccounts(db::Dataset& partMonConta, const db::Dataset& header, const QVariant& moneda);

// The cost group of the position's account (conts, conta) read through
// `conta` (:conts, :conta -> gr_chelt_ven_postc) goes onto the position;
// nothing for an account not found.
void takeCostGroup(db::Dataset& position, db::Dataset& conta);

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
