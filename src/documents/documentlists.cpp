/*
 * Builds the descriptions of small document lists as NomenclatureSpec values; no query is run and
 * no window opened here. Each function fills a spec, either from scratch, on top of pickList, or
 * on top of another list's spec, and returns it by value, so callers share no state. The named
 * parameters in the SQL stay unbound here and need values before a list can show the right rows.
 * Column names must match the fields the SQL returns.
 */
#include "documentlists.h"

namespace yrk::documents {

using nomenclatures::col;
using nomenclatures::colReadOnly;
using nomenclatures::NomenclatureSpec;

// Columns, the filter row and the close guard are left to the caller, who sets them on the
// returned copy; a later assignment there also overrides what is set here.
NomenclatureSpec pickList(const QString& className, const QString& caption, const QString& datasetName,
                          const QString& sql)
{
    NomenclatureSpec s;
    s.className = className;
    s.caption = caption;
    s.datasetName = datasetName;
    s.sql = sql;
    s.readOnly = true;
    s.showRefresh = nomenclatures::ShowRefresh::Requery;
    s.inactiveFilter = nomenclatures::InactiveFilter::None;
    s.navigatorButtons = nomenclatures::NavMoves;
    s.okObjectName = QStringLiteral("btnOk");
    return s;
}

// The left join gives a document without positions one row with a null scv, and count(p.scv) skips
// nulls, so it counts 0 and having drops it. A document with three positions counts 3, and the
// grouping folds its three rows into one.
NomenclatureSpec specTfrmAlegeDoc()
{
    NomenclatureSpec s = pickList(QStringLiteral("TfrmAlegeDoc"), QStringLiteral("Alegeti documentul"),
                                  QStringLiteral("dsAlegeDoc"), QStringLiteral(R"(
select d.tip_doc, d.data_doc, d.nr_doc
  from doc d
  left join doc_poz p on p.data_doc = d.data_doc and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc
 where d.tip_doc = :tip_doc and d.partener = :partener
 group by d.tip_doc, d.data_doc, d.nr_doc
having count(p.scv) <> 0
 order by d.data_doc desc, d.nr_doc desc
)"));
    s.filterRow = true;
    s.columns = {col(QStringLiteral("tip_doc"), QStringLiteral("TipDoc")),
                 col(QStringLiteral("data_doc"), QStringLiteral("DataDoc")),
                 col(QStringLiteral("nr_doc"), QStringLiteral("NrDoc"))};
    return s;
}

NomenclatureSpec specTfrmDocCreare()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmDocCreare");
    s.caption = QStringLiteral("Provenienta document");
    // The "Provenienta" action finds the dataset by this name to link it to the invoice header.
    // Under another name the lookup yields null, the link is skipped, and the window opens without
    // following the invoice.
    s.datasetName = QStringLiteral("dsDocCreare");
    s.sql = QStringLiteral(R"(
select * from doc_creare
 where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc
 order by data_doc_sursa, tip_doc_sursa, nr_doc_sursa
)");
    s.readOnly = true;
    s.inactiveFilter = nomenclatures::InactiveFilter::None;
    s.navigatorButtons = nomenclatures::NavMoves;
    // The where clause fixes the created document's own key, the same on each row, so just the
    // source's key is shown.
    s.columns = {col(QStringLiteral("data_doc_sursa"), QStringLiteral("DataDocSursa")),
                 col(QStringLiteral("tip_doc_sursa"), QStringLiteral("TipDocSursa")),
                 col(QStringLiteral("nr_doc_sursa"), QStringLiteral("NrDocSursa"))};
    s.okObjectName = QStringLiteral("btnOk");
    return s;
}

// Starts from the spec above and replaces only the class name and the connection, so a change to
// that query or its columns reaches this list too.
NomenclatureSpec specTfrmDoc_creare()
{
    NomenclatureSpec s = specTfrmDocCreare();
    s.className = QStringLiteral("TfrmDoc_creare");
    s.connection = nomenclatures::Connection::ConYRK;
    return s;
}

// The two date tests keep a period that overlaps the asked one, ends included. For 1 to 31 March,
// a contract from 15 January to 10 March stays, since 10 March >= 1 March and 15 January <= 31
// March; one that ended on 28 February is dropped.
NomenclatureSpec specTfrmComandaContractFurnizor()
{
    // A cancelled document is never offered; a period open at either end
    // counts as open there.
    NomenclatureSpec s =
        pickList(QStringLiteral("TfrmComandaContractFurnizor"), QStringLiteral("Comenzi / Contracte furnizor"),
                 QStringLiteral("dsComandaContract"), QStringLiteral(R"(
select data_doc, tip_doc, nr_doc, moneda, curs, data_incep, data_sf, obs_txt, partener
  from doc
 where tip_doc in ('Contr_F', 'Cmd_F') and partener = :vPartener and data_anulare is null
   and (data_sf is null or data_sf >= :vDataDocCom1)
   and (data_incep is null or data_incep <= :vDataDocCom2)
 order by data_doc desc, tip_doc desc, nr_doc desc
)"));
    s.guard = nomenclatures::CloseGuard::Shared;
    s.columns = {col(QStringLiteral("data_doc"), QStringLiteral("DataDoc")),
                 col(QStringLiteral("tip_doc"), QStringLiteral("TipDoc")),
                 col(QStringLiteral("nr_doc"), QStringLiteral("NrDoc")),
                 col(QStringLiteral("moneda"), QStringLiteral("Moneda")),
                 col(QStringLiteral("curs"), QStringLiteral("Curs")),
                 col(QStringLiteral("data_incep"), QStringLiteral("DataInceput")),
                 col(QStringLiteral("data_sf"), QStringLiteral("DataSfarsit")),
                 col(QStringLiteral("obs_txt"), QStringLiteral("Observatii")),
                 col(QStringLiteral("partener"), QStringLiteral("Partener"))};
    return s;
}

NomenclatureSpec specTfrmDiscountAlteTransport()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmDiscountAlteTransport");
    s.caption = QStringLiteral("Discount transport");
    s.datasetName = QStringLiteral("dsDiscountAlteTransport");
    s.sql = QStringLiteral("select * from discount_alte_transport order by transport");
    s.updateTable = QStringLiteral("discount_alte_transport");
    // Edits are written back by this key, so transport has to identify a single row.
    s.keyFields = {QStringLiteral("transport")};
    s.guard = nomenclatures::CloseGuard::Shared;
    // Neither the form nor the SQL filters on discontinued, so inactive companies stay listed and
    // their mark can still be changed.
    s.inactiveFilter = nomenclatures::InactiveFilter::None;
    s.columns = {col(QStringLiteral("transport"), QStringLiteral("Transport")),
                 col(QStringLiteral("proc_discount"), QStringLiteral("% Discount")),
                 col(QStringLiteral("discontinued"), QStringLiteral("Inactiv"))};
    s.defaults = {nomenclatures::defaultActive()};
    s.okObjectName = QStringLiteral("btnOk");
    return s;
}

} // namespace yrk::documents
