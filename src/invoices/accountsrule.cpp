/*
 * Finds the accounts of a supplier invoice's header and copies them onto it. Values flow from the
 * header into the parameters of a lookup, and from the row it returns back into the header.
 * applyAccountsRule takes the posting rule first and the partner's account second, so the
 * partner's account wins for the document account. A lookup dataset is closed, given its
 * parameters and opened again for a new search. Nothing here calls edit() or post() on the header
 * or the position; that is left to the caller.
 */
#include "accountsrule.h"

#include "core/dmyrk.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"

namespace yrk::invoices {

using db::Dataset;
using db::ParamType;

// pTipDoc is set once here, because applyAccountsRule gives regulaContare only the currency.
// Lookups made for one document type therefore serve only headers of that type.
AccountLookups accountLookups(QObject* owner, const QString& tipDoc)
{
    db::Connection* conn = core::dmYRK ? core::dmYRK->pgConn : nullptr;
    AccountLookups l;
    l.verifContMoneda = db::newDataset(conn, owner, "dsVerifContMoneda", QStringLiteral(R"(
select moneda as moneda_cont from conta where conts = :pContsDoc and conta = :pContaDoc
)"),
                                       true);
    l.regulaContare = db::newDataset(conn, owner, "dsRegulaContare", QStringLiteral(R"(
select regula_contare.*, tip_doc.jurnal
  from regula_contare
  join tip_doc on tip_doc.tip_doc = regula_contare.tip_doc
 where tip_doc.tip_doc = :pTipDoc and regula_contare.moneda = :pMoneda
)"),
                                     true);
    l.regulaContare->setParam(QStringLiteral("pTipDoc"), tipDoc, ParamType::Text);
    l.partMonConta = db::newDataset(conn, owner, "dsPartMonConta", QStringLiteral(R"(
select * from part_mon_conta where moneda = :pMoneda and partener = :pPartener
)"),
                                    true);
    return l;
}

// The rows stay open on return, since both callers go on to read them. Closing first keeps rows of
// an earlier partner or currency from being taken for the new ones.
void openPartnerAccounts(Dataset& partMonConta, const Dataset& d, const QVariant& moneda)
{
    partMonConta.close();
    partMonConta.setParam(QStringLiteral("pMoneda"), moneda, ParamType::Text);
    partMonConta.setParam(QStringLiteral("pPartener"), d.value(QStringLiteral("partener")), ParamType::Text);
    partMonConta.open();
}

void takeCostGroup(Dataset& p, Dataset& conta)
{
    conta.close();
    conta.setParam(QStringLiteral("conts"), p.value(QStringLiteral("conts")), ParamType::Text);
    conta.setParam(QStringLiteral("conta"), p.value(QStringLiteral("conta")), ParamType::Text);
    conta.open();
    // An account not found leaves the position's cost group as it was; it is not cleared.
    if (!conta.isEmpty())
        p.setValue(QStringLiteral("gr_chelt_ven_postc"), conta.value(QStringLiteral("gr_chelt_ven_postc")));
    conta.close();
}

bool applyAccountsRule(Dataset& d, const AccountLookups& l)
{
    const QString moneda = d.value(QStringLiteral("moneda")).toString();

    // The currency of the document account the header carries.
    l.verifContMoneda->close();
    l.verifContMoneda->setParam(QStringLiteral("pContsDoc"), d.value(QStringLiteral("conts_doc")), ParamType::Text);
    l.verifContMoneda->setParam(QStringLiteral("pContaDoc"), d.value(QStringLiteral("conta_doc")), ParamType::Text);
    l.verifContMoneda->open();
    // An account missing from conta gives an empty currency. For a header in RON that differs from
    // "RON", so the rule is applied; were the header's currency empty too, the two would count as
    // equal.
    const QString monedaCont =
        l.verifContMoneda->isEmpty() ? QString() : l.verifContMoneda->value(QStringLiteral("moneda_cont")).toString();
    l.verifContMoneda->close();

    const bool faraConturi = db::isEmptyValue(d.value(QStringLiteral("conts_doc")))
                             && db::isEmptyValue(d.value(QStringLiteral("conts_doc_tva")))
                             && db::isEmptyValue(d.value(QStringLiteral("conts_gar")))
                             && db::isEmptyValue(d.value(QStringLiteral("conts_gar_coresp")));
    // With no accounts at all the currencies do not matter. Otherwise a header in EUR whose
    // account is in EUR stops here untouched, while one whose account is in RON goes on.
    if (!faraConturi && moneda == monedaCont)
        return false;

    l.regulaContare->close();
    l.regulaContare->setParam(QStringLiteral("pMoneda"), moneda, ParamType::Text);
    l.regulaContare->open();
    if (!l.regulaContare->isEmpty()) {
        l.regulaContare->first();
        // The header and the rule use the same field names, so one name serves for reading and
        // writing. jurnal comes from tip_doc through the join.
        for (const char* c : {"conts_doc", "conta_doc", "conts_doc_tva", "conta_doc_tva", "conts_gar", "conta_gar",
                              "conts_gar_tva", "conta_gar_tva", "jurnal"})
            d.setValue(QString::fromLatin1(c), l.regulaContare->value(QString::fromLatin1(c)));
    }
    // This must follow the rule, as it replaces conts_doc and conta_doc only; the VAT and
    // guarantee accounts stay those of the rule.
    openPartnerAccounts(*l.partMonConta, d, moneda);
    if (!l.partMonConta->isEmpty()) {
        l.partMonConta->first();
        d.setValue(QStringLiteral("conts_doc"), l.partMonConta->value(QStringLiteral("conts_furn")));
        d.setValue(QStringLiteral("conta_doc"), l.partMonConta->value(QStringLiteral("conta_furn")));
    }
    return true;
}

bool fillSupplierAccountOnCurrency(Dataset& d, Dataset& partMonConta)
{
    if (!db::isEmptyValue(d.value(QStringLiteral("conts_doc"))))
        return false;
    openPartnerAccounts(partMonConta, d, d.value(QStringLiteral("moneda")));
    // Two rows would leave the choice open, so the header is changed only when there is a single
    // one.
    if (partMonConta.recordCount() != 1)
        return false;
    d.setValue(QStringLiteral("conts_doc"), partMonConta.value(QStringLiteral("conts_furn")));
    d.setValue(QStringLiteral("conta_doc"), partMonConta.value(QStringLiteral("conta_furn")));
    return true;
}

void defaultPostingFlags(db::Dataset& header)
{
    for (const QString& flag : {QStringLiteral("da_nu_jurnal_tva"), QStringLiteral("da_nu_contare")})
        if (header.field(flag).isNull())
            header.setValue(flag, true);
}

} // namespace yrk::invoices
