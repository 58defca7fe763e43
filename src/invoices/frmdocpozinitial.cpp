/*
 * Supplies two read-only pick lists: one of earlier document lines a new line can refer to, and
 * one of the kinds of a document type. The first reads a temporary table, which
 * construiesteTabela() fills for a partner, currency and document type before the list is opened.
 * A temporary table belongs to one database session, so it is built on the connection of the
 * dataset that reads it.
 */
#include "frmdocpozinitial.h"

#include "platform/db/connection.h"
#include "platform/db/dataset.h"

namespace yrk::invoices {

using nomenclatures::NomenclatureSpec;

NomenclatureSpec TfrmDocPozInitial::description()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmDocPozInitial");
    s.caption = QStringLiteral("Pozitie initiala");
    s.datasetName = QStringLiteral("dsDocPozInitial");
    s.sql = QStringLiteral(R"(select * from temp_doc_poz_initial order by data_doc, tip_doc, nr_doc)");
    s.readOnly = true;
    s.navigatorButtons = nomenclatures::NavMoves;
    s.inactiveFilter = nomenclatures::InactiveFilter::None;
    s.columns = {
        nomenclatures::col(QStringLiteral("data_doc")),     nomenclatures::col(QStringLiteral("tip_doc")),
        nomenclatures::col(QStringLiteral("nr_doc")),       nomenclatures::col(QStringLiteral("scv")),
        nomenclatures::col(QStringLiteral("articol")),      nomenclatures::col(QStringLiteral("valoare")),
        nomenclatures::col(QStringLiteral("com_int")),      nomenclatures::col(QStringLiteral("moneda")),
        nomenclatures::col(QStringLiteral("detaliu_text")), nomenclatures::col(QStringLiteral("detaliu_articol"))};
    // Index 5 is valoare, counting from zero; adding or moving a column before it means changing
    // this number.
    s.columns[5].displayFormat = QStringLiteral("#,##0.00");
    return s;
}

TfrmDocPozInitial::TfrmDocPozInitial(QWidget* parent) : NomenclatureForm(description(), parent)
{
    setObjectName(QStringLiteral("frmDocPozInitial"));
}

// Each call replaces the table, so the list holds only the lines of the latest call. The dataset
// is closed first, because its table is about to be dropped, and is left closed. It must have a
// connection, which is dereferenced at once.
void TfrmDocPozInitial::construiesteTabela(const QString& partener, const QString& moneda, const QString& tipDoc)
{
    db::Dataset* ds = dataset();
    ds->close();
    db::Connection& conn = *ds->connection();
    // Drop, create and fill form one transaction, so a failed insert is never committed as an
    // empty list.
    db::Transaction tx(conn);
    // On the first call of a session there is no table yet, hence the "if exists".
    conn.exec(QStringLiteral(R"(drop table if exists temp_doc_poz_initial)"));
    // valoare holds what is left of an advance: the settling lines are added, so they reduce it
    // when their own amount is negative. An advance of 1 x 1000 with a settling line of -1 x 300
    // gives 700, and without settling lines the sum is null and counts as 0. For lines of base
    // documents it is simply quantity times price. There "distinct" makes one row of a base line
    // reached through several documents in the same currency.
    conn.exec(QStringLiteral(R"(
create temp table temp_doc_poz_initial (
    data_doc date, tip_doc varchar(7), nr_doc varchar(15), scv integer, articol varchar(200),
    valoare double precision, moneda varchar(3), com_int varchar(25), detaliu_text text,
    detaliu_articol varchar(100))
)"));
    // Advance lines still open, each with what the lines settling it took
    // off; then the lines of the base documents the partner's documents
    // follow, line for line.
    conn.exec(QStringLiteral(R"(
insert into temp_doc_poz_initial (data_doc, tip_doc, nr_doc, scv, articol, valoare, moneda, com_int, detaliu_text,
                                  detaliu_articol)
select p.data_doc, p.tip_doc, p.nr_doc, p.scv, p.articol,
       coalesce(p.cant * p.pret, 0)
       + coalesce((select sum(x.cant * x.pret) from doc_poz x
                    where x.data_doc_initial = p.data_doc and x.tip_doc_initial = p.tip_doc
                      and x.nr_doc_initial = p.nr_doc and x.scv_initial = p.scv), 0),
       d.moneda, p.com_int, p.detaliu_text, p.detaliu_articol
  from doc_poz p
  join doc d on d.data_doc = p.data_doc and d.tip_doc = p.tip_doc and d.nr_doc = p.nr_doc
  left join articol a on a.articol = p.articol
 where d.partener = :partener and d.moneda like :moneda and d.tip_doc = :tip_doc
   and p.cant > 0 and d.titular_contract is null
   and (coalesce(p.da_nu_avans, false) or coalesce(a.da_nu_avans, false))
union all
select distinct b.data_doc, b.tip_doc, b.nr_doc, b.scv, b.articol, b.cant * b.pret, d.moneda, b.com_int,
       b.detaliu_text, b.detaliu_articol
  from doc_poz p
  join doc d on d.data_doc = p.data_doc and d.tip_doc = p.tip_doc and d.nr_doc = p.nr_doc
  join doc_poz b on b.data_doc = d.data_doc_baza and b.tip_doc = d.tip_doc_baza and b.nr_doc = d.nr_doc_baza
                and b.scv = p.scv
 where d.partener = :partener and p.cant > 0
   and d.data_doc_baza is not null and d.tip_doc_baza is not null and d.nr_doc_baza is not null
   and coalesce(d.titular_contract, '') = ''
)"),
              db::Params()
                  .set(QStringLiteral("partener"), partener, db::ParamType::Text)
                  .set(QStringLiteral("moneda"), moneda, db::ParamType::Text)
                  .set(QStringLiteral("tip_doc"), tipDoc, db::ParamType::Text));
    // The currency is compared with "like", so the caller may pass a pattern. Currency and
    // document type narrow only the advances; the base document lines depend on the partner alone.
    tx.commit();
}

// The caller has to supply :tip_doc. Rows whose discontinued is null are left out as well, since
// null does not equal False in SQL.
NomenclatureSpec specTfrmTip_doc_fel()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmTip_doc_fel");
    s.caption = QStringLiteral("Tip document");
    s.datasetName = QStringLiteral("dstip_doc_fel");
    s.connection = nomenclatures::Connection::ConYRK;
    s.sql = QStringLiteral(R"(select * from tip_doc_fel where tip_doc=:tip_doc and discontinued=False)");
    s.readOnly = true;
    // The caller's type applies: the list is read again on every showing.
    s.showRefresh = nomenclatures::ShowRefresh::Requery;
    s.inactiveFilter = nomenclatures::InactiveFilter::None;
    s.navigatorButtons = nomenclatures::NavMoves;
    s.columns = {nomenclatures::col(QStringLiteral("tip_doc"), QStringLiteral("TipDoc")),
                 nomenclatures::col(QStringLiteral("tip_doc_fel"), QStringLiteral("TipDocFel"))};
    s.cancelButton = true;
    return s;
}

} // namespace yrk::invoices
