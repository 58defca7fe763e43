// The general ledger against the subledgers it summarises, on both demo
// companies: for every month with posted documents, the trial balance's
// turnovers against statements over the documents themselves (the stock
// entries, the purchase and sales journals, the supplier and customer
// documents and their payments), every document flagged for posting in the
// postings; and the postings of the cases that used to go wrong: a goods
// receipt generated from an invoice, payments and collections (an exchange
// difference, a guarantee, an advance), a document with only its header, a
// document of an unknown type, a credit side in its own currency. And the
// closings: at every month's end the supplier and customer accounts against
// the partners' balances of the same day, the differences the demo's stored
// closings leave named with their reasons.

#include "core/dmyrk.h"
#include "nomenclatures/articol/registerforms.h"
#include "payments/registerforms.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/errortext.h"
#include "platform/report/reportoutput.h"
#include "platform/report/reportproject.h"
#include "receivablesfixture.h"
#include "suite_lists/accounting/frmlistebalantecontabile.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QPushButton>

#include <QMap>
#include <QSet>
#include <QTest>
#include <cmath>
#include <memory>

using namespace yrk;

namespace {

qint64 cents(const QVariant& v)
{
    return std::llround(v.toDouble() * 100.0);
}

QString lei(qint64 c)
{
    return QString::number(c / 100.0, 'f', 2);
}

// The demo's customs declaration, dated from the day the demo is built: its
// base and its import VAT at the standard rate the rate table gives its day,
// to the ban, in bani.
struct Declaration {
    qint64 base = 1083170; // 10,831.70
    qint64 vat = 0;        // at 21 %: 2,274.66

    explicit Declaration(db::Connection& conn)
    {
        const double rate = conn.scalar(QStringLiteral("select t.proc_tva from tva t join doc d on d.tip_doc = 'DVI' "
                                                       "and d.nr_doc = '10RO-CT-4471' where t.gr_tva = 1 "
                                                       "and coalesce(t.data_aplicare, d.data_doc) <= d.data_doc "
                                                       "and coalesce(t.data_sf_aplicare, d.data_doc) >= d.data_doc"))
                                .toDouble();
        vat = std::llround(base * rate / 100.0);
    }
};

// How far a sum of amounts each rounded to the ban on its own may stand from
// the same sum rounded once: half a ban for each such amount, and the
// total's own half.
qint64 roundingAllowance(qint64 amountsRoundedAlone)
{
    return (amountsRoundedAlone + 1) / 2 + 1;
}

// The days a test's own documents take in the month of the demo's period:
// d01, d15, d20, the month's last but one (dprev) and its last (dlast).
db::Params daysOfDemoMonth(db::Connection& conn)
{
    const QDate incep = conn.scalar(QStringLiteral("select data_incep from data_list")).toDate();
    const QDate first(incep.year(), incep.month(), 1);
    const QDate last = first.addMonths(1).addDays(-1);
    return db::Params()
        .set(QStringLiteral("d01"), first)
        .set(QStringLiteral("d15"), first.addDays(14))
        .set(QStringLiteral("d20"), first.addDays(19))
        .set(QStringLiteral("dprev"), last.addDays(-1))
        .set(QStringLiteral("dlast"), last);
}

// The trial balance of the month data_list names, read once for every
// identity: the synthetic accounts' turnovers and closings in Lei as the
// synthetic balance prints them (nivel 3), and the sums of the analytic
// balance's columns, each account rounded to the ban as printed (nivel 1).
// Both levels come from the one view the two balances are cut from, so the
// month's postings are derived once.
const char* const kTrialBalance = R"(
select coalesce(sum(rulaj_db_lei) filter (where nivel = 3 and conts like '3%'), 0) as stoc_db,
       coalesce(sum(rulaj_db_lei) filter (where nivel = 3 and conts = '4426'), 0) as tva_ded_db,
       coalesce(sum(rulaj_cr_lei) filter (where nivel = 3 and conts = '4427'), 0) as tva_col_cr,
       coalesce(sum(rulaj_cr_lei) filter (where nivel = 3 and conts like '40%'), 0) as furn_cr,
       coalesce(sum(rulaj_db_lei) filter (where nivel = 3 and conts like '40%'), 0) as furn_db,
       coalesce(sum(rulaj_db_lei) filter (where nivel = 3 and conts like '411%'), 0) as cl_db,
       coalesce(sum(rulaj_cr_lei) filter (where nivel = 3 and conts like '411%'), 0) as cl_cr,
       -- the closing of the partner accounts: suppliers on their credit
       -- side, customers on their debit side; a delivery note's goods stand
       -- on 408 until invoiced and are no supplier's document
       coalesce(sum(sold_cr_lei_recalc - sold_db_lei_recalc)
                    filter (where nivel = 3 and conts like '40%' and conts not like '408%'), 0) as furn,
       coalesce(sum(sold_db_lei_recalc - sold_cr_lei_recalc) filter (where nivel = 3 and conts like '411%'), 0) as cl,
       -- the notes not yet invoiced
       coalesce(sum(sold_db_lei_recalc - sold_cr_lei_recalc) filter (where nivel = 3 and conts = '418'), 0) as n418,
       coalesce(sum(sold_db_lei_recalc - sold_cr_lei_recalc) filter (where nivel = 3 and conts = '4428'), 0) as n4428,
       -- the analytic balance's columns, debit less credit
       round(coalesce(sum(sold_db_init_lei - sold_cr_init_lei) filter (where nivel = 1), 0)::numeric, 2) as a_init,
       round(coalesce(sum(rulaj_db_lei - rulaj_cr_lei) filter (where nivel = 1), 0)::numeric, 2) as a_rulaj,
       round(coalesce(sum(sold_db_lei_recalc - sold_cr_lei_recalc) filter (where nivel = 1), 0)::numeric, 2)
           as a_final
  from view_contab_bal_prezentare
 where nivel in (1, 3)
)";

// The same figures from the documents of the month, without the postings:
//   stock: the stock entries of the receipts generated from the month's
//     posted purchases (the stock movements), and for a purchase whose
//     goods were not received yet its lines on stock accounts;
//   deductible VAT: the purchase journal; collected VAT: the sales journal
//     and the reverse charge of the purchase journal;
//   suppliers and customers: the month's documents on the partner's account
//     at their value in Lei (a credit note in red lessens it), and the
//     payments and collections by their links at the paid document's rate,
//     with what a payment holds beyond its links, the exchange differences
//     typed on the month's set-offs, and what an invoice made from a
//     supplier's delivery note takes off the note's account;
//   each with the month's free posting lines on those accounts.
const char* const kDocuments = R"(
with p as (
    select d.*, coalesce(d.curs, 1) as k, t.grupa = 'Clienti' as vanzare,
           coalesce(t.clasa = 'Financiar', false) as financiar,
           -- the side of the partner's account the kind moves (credited:
           -- a collection), empty for a kind whose way is not known
           t.sens_partener = 'C' as incasare
      from doc d
      join tip_doc t on t.tip_doc = d.tip_doc
     where t.da_nu_contare and coalesce(d.da_nu_contare, true) and d.data_anulare is null
       and d.data_doc between :incep and :sf
       -- an external invoice with an invoice in Lei based on it is that
       -- invoice's sale: counted once, by the Lei invoice
       and not (d.tip_doc = 'FactCE'
                and exists (select 1 from doc i
                             where i.tip_doc = 'FactCI' and i.data_anulare is null and i.data_doc_baza = d.data_doc
                               and i.tip_doc_baza = d.tip_doc and i.nr_doc_baza = d.nr_doc))
), intrari as (
    select p.data_doc, p.tip_doc, p.nr_doc, sum(round((m.cant * m.pret_lei)::numeric, 2)) as v, count(*) as n
      from p
      join doc_creare c on c.data_doc_sursa = p.data_doc and c.tip_doc_sursa = p.tip_doc
                       and c.nr_doc_sursa = p.nr_doc
      join stoc_miscare m on m.data_doc = c.data_doc and m.tip_doc = c.tip_doc and m.nr_doc = c.nr_doc
     where m.cant > 0 and not p.vanzare
     group by 1, 2, 3
), stoc as (
    select v from intrari
    union all
    select round((x.cant * x.pret * p.k)::numeric, 2)
      from p
      join doc_poz x on x.data_doc = p.data_doc and x.tip_doc = p.tip_doc and x.nr_doc = p.nr_doc
     where not p.vanzare and x.conts like '3%'
       and not exists (select 1 from intrari i where i.data_doc = p.data_doc and i.tip_doc = p.tip_doc
                                                and i.nr_doc = p.nr_doc)
), libere as (
    select c.* from p
      join doc_contare c on c.data_doc = p.data_doc and c.tip_doc = p.tip_doc and c.nr_doc = p.nr_doc
     where not c.da_nu_view_contab_det
), legaturi as (
    -- the links, each as the side of an account it moves (incasare: the
    -- account credited) and its amount in Lei: the paid document's account
    -- at its rate on the payment's day; a link allocated after its payment
    -- (its data_repartizare, never before either document) on an advance
    -- account other than the document's stands on that account at the
    -- payment's rate from the payment's day and moves to the document's
    -- account on the allocation's day
    select x.incasare, x.conts_part, x.lei_part
      from (select t.sens_partener = 'C' as incasare,
                   greatest(f.data_repartizare, d.data_doc, c.data_doc) as zi_rep, d.data_doc as zi_plata,
                   -- a collection of an external invoice settles the
                   -- account of its invoice in Lei, when it has one
                   coalesce(case when f.da_nu_garantie then c.conts_gar end,
                            (select i.conts_doc from doc i
                              where c.tip_doc = 'FactCE' and i.tip_doc = 'FactCI' and i.data_anulare is null
                                and i.data_doc_baza = c.data_doc and i.tip_doc_baza = c.tip_doc
                                and i.nr_doc_baza = c.nr_doc
                              order by i.data_doc, i.nr_doc limit 1),
                            c.conts_doc) as conts_part,
                   coalesce(case when f.da_nu_garantie then c.conta_gar end,
                            (select i.conta_doc from doc i
                              where c.tip_doc = 'FactCE' and i.tip_doc = 'FactCI' and i.data_anulare is null
                                and i.data_doc_baza = c.data_doc and i.tip_doc_baza = c.tip_doc
                                and i.nr_doc_baza = c.nr_doc
                              order by i.data_doc, i.nr_doc limit 1),
                            c.conta_doc) as conta_part,
                   case when d.conts_avans is not null then d.conts_avans
                        when d.conts_direct_coresp is not null then d.conts_direct_coresp
                        when t.sens_partener = 'C' then pm.conts_client
                        else pm.conts_furn end as conts_av,
                   case when d.conts_avans is not null then coalesce(d.conta_avans, d.conts_avans)
                        when d.conts_direct_coresp is not null then d.conta_direct_coresp
                        when t.sens_partener = 'C' then pm.conta_client
                        else pm.conta_furn end as conta_av,
                   -- a document in a currency posted by its lines: the
                   -- link's share of what its lines (each rounded) put on
                   -- the partner's account, from the links before it, so
                   -- that the links settling it in full move all of it
                   case when not coalesce(f.da_nu_garantie, false) and linii.lei is not null and c.val_mon <> 0
                        then round((inainte.val + f.val_com)::numeric * linii.lei / c.val_mon::numeric, 2)
                             - round(inainte.val * linii.lei / c.val_mon::numeric, 2)
                        else round((coalesce(f.val_com, 0) * coalesce(c.curs, 1))::numeric, 2) end as lei_part,
                   round((coalesce(f.val_fin, 0) * coalesce(d.curs, 1))::numeric, 2) as lei_fin
              from doc d
              join tip_doc t on t.tip_doc = d.tip_doc
              join doc_fin f on f.data_doc_fin = d.data_doc and f.tip_doc_fin = d.tip_doc
                            and f.nr_doc_fin = d.nr_doc
              join doc c on c.data_doc = f.data_doc_com and c.tip_doc = f.tip_doc_com and c.nr_doc = f.nr_doc_com
              left join part_mon_conta pm on pm.partener = d.partener and pm.moneda = coalesce(d.moneda, 'Lei')
              left join lateral (
                  select sum(round((q.cant * q.pret * coalesce(c.curs, 1))::numeric, 2)
                             + case when o_taxare_inversa(c.tip_doc_fel, tt.da_nu_taxare_inversa,
                                                          qa.da_nu_taxare_inversa) then 0
                                    else round((q.cant * q.pret * coalesce(q.proc_tva, 0) / 100.0
                                                * coalesce(c.curs, 1))::numeric, 2) end) as lei
                    from doc_poz q
                    left join articol qa on qa.articol = q.articol
                    left join tip_tratare_tva tt
                      on tt.tip_tratare_tva = o_tratare_tva_poz(q.tip_tratare_tva, qa.tip_tratare_tva,
                                                                c.tip_tratare_tva)
                   where q.data_doc = c.data_doc and q.tip_doc = c.tip_doc and q.nr_doc = c.nr_doc
                     and coalesce(c.moneda, 'Lei') <> 'Lei' and c.tip_doc_fel is distinct from 'Autofacturare'
                     and not exists (select 1 from doc_contare z
                                      where z.data_doc = c.data_doc and z.tip_doc = c.tip_doc
                                        and z.nr_doc = c.nr_doc and not z.da_nu_view_contab_det)
                     and not exists (select 1 from doc i
                                      where c.tip_doc = 'FactCE' and i.tip_doc = 'FactCI' and i.data_anulare is null
                                        and i.data_doc_baza = c.data_doc and i.tip_doc_baza = c.tip_doc
                                        and i.nr_doc_baza = c.nr_doc)
                  having count(*) > 0) linii on true
              cross join lateral (
                  select coalesce(sum(e.val_com), 0)::numeric as val
                    from doc_fin e
                    join doc ed on ed.data_doc = e.data_doc_fin and ed.tip_doc = e.tip_doc_fin
                               and ed.nr_doc = e.nr_doc_fin
                   where e.data_doc_com = c.data_doc and e.tip_doc_com = c.tip_doc and e.nr_doc_com = c.nr_doc
                     and not coalesce(e.da_nu_garantie, false) and ed.data_anulare is null
                     and e.id_doc_fin < f.id_doc_fin) inainte
             where t.da_nu_contare and coalesce(d.da_nu_contare, true) and d.data_anulare is null
               and d.data_doc <= :sf
               -- a kind whose way is not known posts on no account
               and t.clasa = 'Financiar' and t.sens_partener is not null) l
     cross join lateral (select l.zi_rep > l.zi_plata and l.conta_av is not null
                                and (l.conts_av, l.conta_av) is distinct from (l.conts_part, l.conta_part)
                                    as amanata) a
     cross join lateral (
         select l.incasare, l.conts_part, l.lei_part
          where not a.amanata and l.zi_plata between :incep and :sf
         union all
         select l.incasare, l.conts_av, l.lei_fin
          where a.amanata and l.zi_plata between :incep and :sf
         union all
         select l.incasare, l.conts_part, l.lei_part
          where a.amanata and l.zi_rep between :incep and :sf
         union all
         select not l.incasare, l.conts_av, l.lei_fin
          where a.amanata and l.zi_rep between :incep and :sf
     ) x(incasare, conts_part, lei_part)
), avans as (
    select p.incasare,
           coalesce(p.conts_avans, p.conts_direct_coresp,
                    case when p.incasare then pm.conts_client else pm.conts_furn end) as conts_part,
           round(((coalesce(p.val_mon, 0)
                   - coalesce((select sum(f.val_fin) from doc_fin f where f.data_doc_fin = p.data_doc
                                 and f.tip_doc_fin = p.tip_doc and f.nr_doc_fin = p.nr_doc), 0)) * p.k)::numeric, 2)
               as lei
      from p
      left join part_mon_conta pm on pm.partener = p.partener and pm.moneda = coalesce(p.moneda, 'Lei')
     where p.financiar and p.incasare is not null
       and not exists (select 1 from doc_poz x where x.data_doc = p.data_doc and x.tip_doc = p.tip_doc
                                                 and x.nr_doc = p.nr_doc)
       and not exists (select 1 from libere c where c.data_doc = p.data_doc and c.tip_doc = p.tip_doc
                                                and c.nr_doc = p.nr_doc)
), parteneri as (
    -- the value of a partner's document in Lei: its total, or its lines'
    -- when its header has none; a reverse-charge invoice owes the base
    -- only (its header counts the VAT, a line charged in reverse does not)
    select p.vanzare, p.conts_doc,
           round((coalesce(p.val_mon,
                           (select sum(coalesce(x.cant, 0) * coalesce(x.pret, 0) * (1 + coalesce(x.proc_tva, 0) / 100))
                              from doc_poz x
                             where x.data_doc = p.data_doc and x.tip_doc = p.tip_doc and x.nr_doc = p.nr_doc), 0)
                  * p.k)::numeric, 2)
           - case when not p.vanzare and p.tip_doc_fel = 'Taxare Inversa'
                  then round((coalesce(p.val_mon_tva, 0) * p.k)::numeric, 2) else 0 end as lei
      from p
     where not p.financiar
       -- a note kept by its free lines alone is counted by them
       and (exists (select 1 from doc_poz x where x.data_doc = p.data_doc and x.tip_doc = p.tip_doc
                                              and x.nr_doc = p.nr_doc)
            or not exists (select 1 from libere c where c.data_doc = p.data_doc and c.tip_doc = p.tip_doc
                                                    and c.nr_doc = p.nr_doc))
), transfer as (
    -- goods of a supplier's delivery note moved into its invoice: for each
    -- invoice line naming a line of a posted note, the note's base and VAT
    -- of the quantity invoiced, taken off the note's account
    select round((x.cant * n.pret * coalesce(a.curs, 1))::numeric, 2)
           + round((x.cant * n.pret * coalesce(n.proc_tva, 0) / 100 * coalesce(a.curs, 1))::numeric, 2) as lei
      from p
      join doc_poz x on x.data_doc = p.data_doc and x.tip_doc = p.tip_doc and x.nr_doc = p.nr_doc
      join doc_poz n on n.data_doc = x.data_doc_initial and n.tip_doc = x.tip_doc_initial
                    and n.nr_doc = x.nr_doc_initial and n.scv = x.scv_initial
      join doc a on a.data_doc = n.data_doc and a.tip_doc = n.tip_doc and a.nr_doc = n.nr_doc
     where not p.vanzare and a.tip_doc = 'AVZ_F' and a.data_anulare is null and a.conts_doc like '40%'
), diferente as (
    -- the exchange differences of the month's set-offs, typed on them: on
    -- the reduced document's account, a supplier's positive one credited
    -- (a loss), a customer's positive one debited (a gain)
    select n.conts_doc, t.grupa = 'Clienti' as vanzare, z.val_dif_curs > 0 as pozitiva,
           round(abs(z.val_dif_curs)::numeric, 2) as lei
      from doc_dimin z
      join doc r on r.data_doc = z.data_doc_rosu and r.tip_doc = z.tip_doc_rosu and r.nr_doc = z.nr_doc_rosu
      join tip_doc rt on rt.tip_doc = r.tip_doc and rt.da_nu_contare
      join doc n on n.data_doc = z.data_doc_negru and n.tip_doc = z.tip_doc_negru and n.nr_doc = z.nr_doc_negru
      join tip_doc t on t.tip_doc = n.tip_doc
     where coalesce(z.data_repartizare, z.data_doc_rosu) between :incep and :sf
       and coalesce(r.da_nu_contare, true) and r.data_anulare is null and n.data_anulare is null
)
select (select coalesce(sum(v), 0) from stoc)
           + (select coalesce(sum(valoare_lei), 0) from libere where conts_db like '3%') as stoc_db,
       (select coalesce(sum(valoare_lei), 0) from libere where conts_db = '4426') as tva_ded_libere,
       (select coalesce(sum(valoare_lei), 0) from libere where conts_cr = '4427') as tva_col_libere,
       (select coalesce(sum(lei), 0) from parteneri where not vanzare and conts_doc like '40%')
           + (select coalesce(sum(lei_part), 0) from legaturi where incasare and conts_part like '40%')
           + (select coalesce(sum(valoare_lei), 0) from libere where conts_cr like '40%')
           + (select coalesce(sum(lei), 0) from diferente where not vanzare and pozitiva and conts_doc like '40%')
               as furn_cr,
       (select coalesce(sum(lei_part), 0) from legaturi where not incasare and conts_part like '40%')
           + (select coalesce(sum(lei), 0) from avans where not incasare and conts_part like '40%')
           + (select coalesce(sum(lei), 0) from transfer)
           + (select coalesce(sum(valoare_lei), 0) from libere where conts_db like '40%')
           + (select coalesce(sum(lei), 0) from diferente where not vanzare and not pozitiva and conts_doc like '40%')
               as furn_db,
       (select coalesce(sum(lei), 0) from parteneri where vanzare and conts_doc like '411%')
           + (select coalesce(sum(lei_part), 0) from legaturi where not incasare and conts_part like '411%')
           + (select coalesce(sum(valoare_lei), 0) from libere where conts_db like '411%')
           + (select coalesce(sum(lei), 0) from diferente where vanzare and pozitiva and conts_doc like '411%')
               as cl_db,
       (select coalesce(sum(lei_part), 0) from legaturi where incasare and conts_part like '411%')
           + (select coalesce(sum(lei), 0) from avans where incasare and conts_part like '411%')
           + (select coalesce(sum(valoare_lei), 0) from libere where conts_cr like '411%')
           + (select coalesce(sum(lei), 0) from diferente where vanzare and not pozitiva and conts_doc like '411%')
               as cl_cr,
       -- the amounts rounded to the ban one by one on each side (a stock
       -- entry, a line's base and its VAT): each may move the month's sum
       -- by half a ban from its total's
       (select coalesce(sum(n), 0) from intrari)
           + (select count(*) from p
                join doc_poz x on x.data_doc = p.data_doc and x.tip_doc = p.tip_doc and x.nr_doc = p.nr_doc
               where not p.vanzare and x.conts like '3%') as rotunjiri_stoc,
       (select count(*) * 2 from p
          join doc_poz x on x.data_doc = p.data_doc and x.tip_doc = p.tip_doc and x.nr_doc = p.nr_doc
         where not p.financiar and not p.vanzare and p.conts_doc like '40%') as rotunjiri_furn,
       (select count(*) * 2 from p
          join doc_poz x on x.data_doc = p.data_doc and x.tip_doc = p.tip_doc and x.nr_doc = p.nr_doc
         where not p.financiar and p.vanzare and p.conts_doc like '411%') as rotunjiri_cl
)";

// The VAT of the month's journals: deductible, every VAT column of the
// purchase journal (the lines' VAT and the intra-community VAT the buyer
// owes); collected, the sales journal, the reverse charge, and the
// intra-community VAT of the invoices no posted self-invoice carries (a
// self-invoice is a row of the sales journal).
const char* const kJournals = R"(
select (select coalesce(sum(coalesce(val_doc_tva, 0) + coalesce(val_tva_intracomunitara, 0)
                            + coalesce(val_tva_intracomunitara_servicii, 0)), 0)
          from view_jurnal_cump2007) as tva_ded,
       (select coalesce(sum(coalesce(j.val_tva_intracomunitara, 0) + coalesce(j.val_tva_intracomunitara_servicii, 0)),
                        0)
          from view_jurnal_cump2007 j
         where not exists (select 1 from doc_creare c
                             join doc a on a.data_doc = c.data_doc and a.tip_doc = c.tip_doc and a.nr_doc = c.nr_doc
                            where c.data_doc_sursa = j.data_doc and c.tip_doc_sursa = j.tip_doc
                              and c.nr_doc_sursa = j.nr_doc and a.tip_doc = 'FactCI'
                              and a.tip_doc_fel = 'Autofacturare' and a.data_anulare is null
                              and coalesce(a.da_nu_contare, true))) as tva_ue,
       (select coalesce(sum(x.tva), 0)
          from view_jurnal_cump_linii x
          join doc d on d.data_doc = x.data_doc and d.tip_doc = x.tip_doc and d.nr_doc = x.nr_doc
          join data_list l on x.data_doc between l.data_incep and l.data_sf
         where x.ti or d.tip_doc_fel = 'Taxare Inversa') as tva_ti,
       (select coalesce(sum(val_tva1 + val_tva2 + val_tva3), 0) from view_jurnal_vinz2007) as tva_col
)";

// The months with posted documents, their first days.
const char* const kMonths = R"(
select distinct date_trunc('month', d.data_doc)::date
  from doc d join tip_doc t on t.tip_doc = d.tip_doc
 where t.da_nu_contare and coalesce(d.da_nu_contare, true) and d.data_anulare is null
 order by 1)";

// The same from the partners' side at that day: the partner balance of
// each supplier's and customer's documents on those accounts (what is left
// of them after their payments, collections and reductions), less the
// advances (what a payment or a collection holds beyond its links allocated
// by then, as the rest-to-pay lists show them), plus the
// accounting notes written straight on those accounts, which no partner
// document carries.
const char* const kClosingPartners = R"(
with sold as (
    select coalesce(sum(sold_final_lei) filter (where urm_plata and conts_doc like '40%'
                                                  and conts_doc not like '408%'), 0) as furn,
           coalesce(sum(sold_final_lei) filter (where urm_incasare and not urm_plata
                                                  and conts_doc like '411%'), 0) as cl
      from view_partener_bal
), avans as (
    select t.sens_partener = 'C' as incasare,
           coalesce(p.conts_avans, p.conts_direct_coresp,
                    case when t.sens_partener = 'C' then pm.conts_client else pm.conts_furn end) as conts,
           round(((coalesce(p.val_mon, 0)
                   - coalesce((select sum(f.val_fin) from doc_fin f
                                where f.data_doc_fin = p.data_doc and f.tip_doc_fin = p.tip_doc
                                  and f.nr_doc_fin = p.nr_doc
                                  and greatest(f.data_repartizare, f.data_doc_fin, f.data_doc_com) <= :sf), 0))
                  * coalesce(p.curs, 1))::numeric, 2) as lei
      from doc p
      join tip_doc t on t.tip_doc = p.tip_doc and t.da_nu_contare
      left join part_mon_conta pm on pm.partener = p.partener and pm.moneda = coalesce(p.moneda, 'Lei')
     where t.clasa = 'Financiar' and t.sens_partener is not null
       and coalesce(p.da_nu_contare, true) and p.data_anulare is null and p.data_doc <= :sf
       and not exists (select 1 from doc_poz x where x.data_doc = p.data_doc and x.tip_doc = p.tip_doc
                                                 and x.nr_doc = p.nr_doc)
), note as (
    select c.* from doc p
      join tip_doc t on t.tip_doc = p.tip_doc and t.da_nu_contare
      join doc_contare c on c.data_doc = p.data_doc and c.tip_doc = p.tip_doc and c.nr_doc = p.nr_doc
     where not c.da_nu_view_contab_det and coalesce(p.da_nu_contare, true) and p.data_anulare is null
       and p.data_doc <= :sf
)
select (select furn from sold)
           - (select coalesce(sum(lei), 0) from avans where not incasare and conts like '40%' and conts not like '408%')
           + (select coalesce(sum(valoare_lei) filter (where conts_cr like '40%' and conts_cr not like '408%'), 0)
                     - coalesce(sum(valoare_lei) filter (where conts_db like '40%' and conts_db not like '408%'), 0)
                from note) as furn,
       (select cl from sold)
           - (select coalesce(sum(lei), 0) from avans where incasare and conts like '411%')
           + (select coalesce(sum(valoare_lei) filter (where conts_db like '411%'), 0)
                     - coalesce(sum(valoare_lei) filter (where conts_cr like '411%'), 0)
                from note) as cl
)";

// What the posted delivery notes issued by :sf still hold, not invoiced by
// then: per note line, its quantity less what the lines of posted invoices
// of that day or before, made from the note and of its side, invoice of it
// (a line naming it, or naming no line and of its article, the first such
// line of the invoice's notes; at most the note line's quantity), at the
// note's price, VAT and rate. 418 holds the customers' notes with their
// VAT; 4428 the VAT of the suppliers' notes (debit) less the customers'.
const char* const kNotesOpen = R"(
with nota as (
    select a.data_doc, a.tip_doc, a.nr_doc, a.tip_doc = 'AVZ_C' as client, coalesce(a.curs, 1) as k
      from doc a
      join tip_doc t on t.tip_doc = a.tip_doc and t.da_nu_contare
     where a.tip_doc in ('AVZ_C', 'AVZ_F') and a.data_anulare is null and coalesce(a.da_nu_contare, true)
       and a.data_doc <= :sf
), facturat as (
    select distinct on (f.data_doc, f.tip_doc, f.nr_doc, x.scv) n.data_doc, n.tip_doc, n.nr_doc, n.scv, x.cant
      from doc f
      join tip_doc ft on ft.tip_doc = f.tip_doc and ft.da_nu_contare
      join doc_creare c on c.data_doc = f.data_doc and c.tip_doc = f.tip_doc and c.nr_doc = f.nr_doc
      join nota a on a.data_doc = c.data_doc_sursa and a.tip_doc = c.tip_doc_sursa and a.nr_doc = c.nr_doc_sursa
      join doc_poz x on x.data_doc = f.data_doc and x.tip_doc = f.tip_doc and x.nr_doc = f.nr_doc
      join doc_poz n on n.data_doc = a.data_doc and n.tip_doc = a.tip_doc and n.nr_doc = a.nr_doc
     where f.data_anulare is null and coalesce(f.da_nu_contare, true) and f.data_doc <= :sf
       and (ft.grupa = 'Clienti') = a.client
       and (x.nr_doc_initial is null and n.articol = x.articol
            or (x.data_doc_initial, x.tip_doc_initial, x.nr_doc_initial, x.scv_initial)
               = (n.data_doc, n.tip_doc, n.nr_doc, n.scv))
     order by f.data_doc, f.tip_doc, f.nr_doc, x.scv, a.data_doc, a.nr_doc, n.scv
), ramas as (
    select a.client, a.k, coalesce(n.pret, 0) as pret, coalesce(n.proc_tva, 0) as proc_tva,
           coalesce(n.cant, 0) - coalesce((select sum(least(y.cant, n.cant)) from facturat y
                                            where y.data_doc = n.data_doc and y.tip_doc = n.tip_doc
                                              and y.nr_doc = n.nr_doc and y.scv = n.scv), 0) as cant
      from nota a
      join doc_poz n on n.data_doc = a.data_doc and n.tip_doc = a.tip_doc and n.nr_doc = a.nr_doc
)
select coalesce(sum(round((cant * pret * k)::numeric, 2) + round((cant * pret * proc_tva / 100 * k)::numeric, 2))
                    filter (where client), 0) as c418,
       coalesce(sum(round((cant * pret * proc_tva / 100 * k)::numeric, 2)) filter (where not client), 0)
           - coalesce(sum(round((cant * pret * proc_tva / 100 * k)::numeric, 2)) filter (where client), 0) as c4428,
       (select count(*) from facturat) as linii
  from ramas
)";

// One month of the books, each figure read once: the trial balance and,
// for the same month, the documents' side of every identity.
struct Month {
    QDate first;
    QDate last;
    db::Result balance;   // kTrialBalance
    db::Result documents; // kDocuments of the month
    db::Result journals;  // kJournals of the month
    db::Result partners;  // kClosingPartners at the month's end
    db::Result notes;     // kNotesOpen at the month's end
};

// Every month with posted documents, read on one session. Each statement is
// prepared once and executed for every month: planning the postings'
// derivation costs more than running it for a month, and a month is read
// for every identity at once. The months' dates go in as literals written
// from QDate, never from text.
QList<Month> readMonths(db::Connection& conn)
{
    const auto prepare = [&](const char* name, const char* args, const char* sql) {
        QString q = QString::fromLatin1(sql);
        q.replace(QStringLiteral(":incep"), QStringLiteral("$1"));
        q.replace(QStringLiteral(":sf"), QString::fromLatin1(qstrcmp(args, "(date, date)") == 0 ? "$2" : "$1"));
        conn.execRaw(QStringLiteral("prepare %1%2 as %3").arg(QString::fromLatin1(name), QString::fromLatin1(args), q));
    };
    prepare("yrk_tb", "", kTrialBalance);
    prepare("yrk_docs", "(date, date)", kDocuments);
    prepare("yrk_jrn", "", kJournals);
    prepare("yrk_part", "(date)", kClosingPartners);
    prepare("yrk_notes", "(date)", kNotesOpen);
    const auto day = [](const QDate& d) { return QStringLiteral("date '%1'").arg(d.toString(Qt::ISODate)); };
    QList<Month> out;
    const db::Result months = conn.exec(QString::fromLatin1(kMonths));
    for (int m = 0; m < months.rowCount(); ++m) {
        Month x;
        x.first = months.value(m, 0).toDate();
        x.last = x.first.addMonths(1).addDays(-1);
        // The lists' period: the month, the balance's and the partners' too.
        conn.exec(QStringLiteral("update data_list set data_incep_bal = :incep, data_incep = :incep, "
                                 "data_sf = :sf, data_sf_bal = :sf, data_sf_f = :sf"),
                  db::Params().set("incep", x.first).set("sf", x.last));
        x.balance = conn.execRaw(QStringLiteral("execute yrk_tb"));
        x.documents = conn.execRaw(QStringLiteral("execute yrk_docs(%1, %2)").arg(day(x.first), day(x.last)));
        x.journals = conn.execRaw(QStringLiteral("execute yrk_jrn"));
        x.partners = conn.execRaw(QStringLiteral("execute yrk_part(%1)").arg(day(x.last)));
        x.notes = conn.execRaw(QStringLiteral("execute yrk_notes(%1)").arg(day(x.last)));
        out << x;
    }
    conn.execRaw(QStringLiteral("deallocate all"));
    return out;
}

// The months of a demo company as its template holds them, read once per
// program: the identities below read the same unchanged data.
const QList<Month>& templateMonths(const QString& templateName)
{
    static QHash<QString, QList<Month>> read;
    auto it = read.find(templateName);
    if (it == read.end()) {
        test::TestDatabase db(test::TestDatabase::Reuse::WhileUnchanged, templateName);
        auto conn = db.connect();
        it = read.insert(templateName, readMonths(*conn));
    }
    return *it;
}

// A difference between the ledger's closing and the partners' side that a
// document of the demo holds from its month on, with its reason. The month
// and the amount are read from the document (the demo dates it from the day
// it is built, at that day's rates).
struct Offset {
    QString identity; // "401" or "4111"
    QString document; // the document's number
    // one row: the document's month ("yyyy-MM") and the difference in Lei,
    // ledger less partners, from that month on; the document's number is :nr
    QString amount;
    QString why;
};

// An offset read from its document.
struct NamedOffset {
    const Offset* offset;
    QString from;
    qint64 cents;
};

// A document the identities must leave out, with the amount it moves on
// one identity and the reason; its month is read from the document.
struct Excused {
    QString identity; // "4427", ...
    QString tipDoc;
    QString nrDoc;
    qint64 cents; // the documents' side less the ledger's, for that month
    QString why;
};

struct Company {
    QString name;
    QString templateName;
    QList<Excused> excused;
    QList<Offset> offsets;
};

} // namespace

Q_DECLARE_METATYPE(Company)

class TestContareIdentitati : public QObject {
    Q_OBJECT

private slots:
    void everyMonthAgrees_data();
    void everyMonthAgrees();
    void closingsAgree_data();
    void closingsAgree();

    void postingLinesMoveSomething_data();
    void postingLinesMoveSomething();

    void receiptOfAnInvoicePostsNothing();
    void payments_data();
    void payments();
    void headerOnlyDocumentsPost();
    void customsDutyReachesTheCost();
    void reverseChargeOwesTheBase();
    void postingJournalAndRest_data();
    void postingJournalAndRest();
    void unknownTypeRefused();
    void creditSideKeepsItsCurrency();
    void latestMonthTrialBalance();

    void notesAndSetOffsPost_data();
    void notesAndSetOffsPost();
    void notesStayOnTheirAccounts_data();
    void notesStayOnTheirAccounts();

    void closedYears_data();
    void closedYears();
    void banksHoldWhatTheyPay_data();
    void banksHoldWhatTheyPay();
    void missingAccountsOnlyWhereNamed_data();
    void missingAccountsOnlyWhereNamed();
    void postedAccountsAreInTheChart_data();
    void postedAccountsAreInTheChart();
    void trialBalanceClosesEveryMonth_data();
    void trialBalanceClosesEveryMonth();
};

// ---------------------------------------------------------------------------

void TestContareIdentitati::everyMonthAgrees_data()
{
    QTest::addColumn<Company>("company");
    const QList<Excused> history{
        // the tourism invoice's line of 900.00 at 9% stands in the sales
        // journal with its 81.00 of VAT, but the demo does not flag the
        // invoice for posting
        {"4427", "FactCI", "TUR-FC2", 8100, "a 2009 invoice in the sales journal, not flagged for posting"},
    };
    // The second company holds the first one's history and its own.
    QTest::newRow("yrk1") << Company{"yrk1", test::TestDatabase::templateName(), history, {}};
    QTest::newRow("yrk2") << Company{"yrk2", qEnvironmentVariable("YRK_TEST_TEMPLATE2", "yrk2_tpl"), history, {}};
}

// Turnovers first: they do not depend on how a year was opened.
void TestContareIdentitati::everyMonthAgrees()
{
    QFETCH(Company, company);
    test::TestDatabase db(test::TestDatabase::Reuse::WhileUnchanged, company.templateName);
    auto conn = db.connect();

    // Every document flagged for posting, of a posted type, with a value, is
    // in the postings, and none is of a type the catalogue does not know.
    const db::Result left = conn->exec(
        QStringLiteral("select data_doc::text || ' ' || tip_doc || ' ' || nr_doc from inv_contare_doc_postat"));
    QStringList missing;
    for (int i = 0; i < left.rowCount(); ++i)
        missing << left.value(i, 0).toString();
    QCOMPARE(missing, QStringList());
    QCOMPARE(
        conn
            ->scalar(QStringLiteral(
                "select count(*) from doc d where not exists (select 1 from tip_doc t where t.tip_doc = d.tip_doc)"))
            .toInt(),
        0);

    const QList<Month>& months = templateMonths(company.templateName);
    QVERIFY(months.size() >= 10);
    // The excused documents by identity and month, the month their own.
    QMap<QString, qint64> excused;
    for (const Excused& e : std::as_const(company.excused)) {
        const db::Result r = conn->exec(QStringLiteral("select to_char(data_doc, 'YYYY-MM') from doc "
                                                       "where tip_doc = :tip and nr_doc = :nr"),
                                        db::Params().set("tip", e.tipDoc).set("nr", e.nrDoc));
        QVERIFY2(r.rowCount() == 1, qPrintable(e.tipDoc + u' ' + e.nrDoc));
        excused[e.identity + u' ' + r.value(0, 0).toString()] += e.cents;
    }
    QStringList broken;
    int checked = 0;
    for (const Month& x : months) {
        const QString month = x.first.toString("yyyy-MM");
        const db::Result& b = x.balance;
        const db::Result& d = x.documents;
        const db::Result& j = x.journals;
        // A document's total against its lines each rounded to the ban,
        // and a stock entry at its unit price in Lei: half a ban for each
        // amount rounded on its own, and the total's own half.
        const auto check = [&](const QString& what, qint64 balance, qint64 documents, qint64 bani = 0) {
            ++checked;
            documents -= excused.value(what + u' ' + month);
            if (qAbs(balance - documents) > bani)
                broken
                    << QStringLiteral("%1 %2: balance %3, documents %4").arg(what, month, lei(balance), lei(documents));
        };
        const auto bv = [&](const char* c) { return cents(b.value(0, QString::fromLatin1(c))); };
        const auto dv = [&](const char* c) { return cents(d.value(0, QString::fromLatin1(c))); };
        const auto jv = [&](const char* c) { return cents(j.value(0, QString::fromLatin1(c))); };
        const auto rounding = [&](const char* c) {
            return (d.value(0, QString::fromLatin1(c)).toLongLong() + 1) / 2 + 1;
        };
        check("stoc", bv("stoc_db"), dv("stoc_db"), rounding("rotunjiri_stoc"));
        check("4426", bv("tva_ded_db"), jv("tva_ded") + dv("tva_ded_libere"));
        check("4427", bv("tva_col_cr"), jv("tva_col") + jv("tva_ti") + jv("tva_ue") + dv("tva_col_libere"));
        check("401 credit", bv("furn_cr"), dv("furn_cr"), rounding("rotunjiri_furn"));
        check("401 debit", bv("furn_db"), dv("furn_db"));
        check("4111 debit", bv("cl_db"), dv("cl_db"), rounding("rotunjiri_cl"));
        check("4111 credit", bv("cl_cr"), dv("cl_cr"));
    }
    QVERIFY(checked > 0);
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(u'\n')));
}

// ---------------------------------------------------------------------------

// Every year is opened, from the closing stored for its eve or from an
// earlier closing carried forward by the postings after it (the balance
// prints which; the demo computes every closing it stores from the postings
// once all its rows are loaded, the one of 2013 with the whole history
// before it): the closing of the partner accounts equals the partners'
// balances at every month's end, but for what a document holds apart from
// the postings, named below (none now: a set-off posts its exchange
// difference).
void TestContareIdentitati::closingsAgree_data()
{
    QTest::addColumn<Company>("company");
    // The second company holds the first one's history and its own.
    QTest::newRow("yrk1") << Company{"yrk1", test::TestDatabase::templateName(), {}, {}};
    QTest::newRow("yrk2") << Company{"yrk2", qEnvironmentVariable("YRK_TEST_TEMPLATE2", "yrk2_tpl"), {}, {}};
}

void TestContareIdentitati::closingsAgree()
{
    QFETCH(Company, company);
    test::TestDatabase db(test::TestDatabase::Reuse::WhileUnchanged, company.templateName);
    auto conn = db.connect();
    const QList<Month>& months = templateMonths(company.templateName);
    QVERIFY(months.size() >= 10);
    QList<NamedOffset> offsets;
    for (const Offset& o : std::as_const(company.offsets)) {
        const db::Result r = conn->exec(o.amount, db::Params().set("nr", o.document));
        QVERIFY2(r.rowCount() == 1, qPrintable(o.document));
        offsets << NamedOffset{&o, r.value(0, 0).toString(), cents(r.value(0, 1))};
        QVERIFY2(offsets.last().cents != 0, qPrintable(o.document));
    }
    // The named differences of a month: every one in force, summed.
    const auto named = [&](const QString& identity, const QString& month, QSet<const Offset*>* seen, QString* why) {
        qint64 c = 0;
        for (const NamedOffset& o : std::as_const(offsets))
            if (o.offset->identity == identity && o.from <= month) {
                c += o.cents;
                seen->insert(o.offset);
                *why += QStringLiteral(", named %1 for %2 (%3)").arg(lei(o.cents), o.offset->document, o.offset->why);
            }
        return c;
    };
    QStringList broken;
    QSet<const Offset*> seen;
    for (const Month& x : months) {
        const QString month = x.first.toString("yyyy-MM");
        const db::Result& l = x.balance;
        const db::Result& p = x.partners;
        for (const char* identity : {"401", "4111"}) {
            const char* column = qstrcmp(identity, "401") == 0 ? "furn" : "cl";
            const qint64 ledger = cents(l.value(0, QString::fromLatin1(column)));
            const qint64 partners = cents(p.value(0, QString::fromLatin1(column)));
            QString why;
            const qint64 offset = named(QString::fromLatin1(identity), month, &seen, &why);
            // A document's total against its lines each rounded to the
            // ban, over the years: a few bani.
            if (qAbs(ledger - partners - offset) > 50)
                broken << QStringLiteral("%1 %2: closing %3, partners %4%5")
                              .arg(QString::fromLatin1(identity), month, lei(ledger), lei(partners), why);
        }
    }
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(u'\n')));
    // A named difference that no month shows any more is dropped.
    QCOMPARE(seen.size(), company.offsets.size());
}

// ---------------------------------------------------------------------------

void TestContareIdentitati::postingLinesMoveSomething_data()
{
    QTest::addColumn<QString>("templateName");
    QTest::newRow("yrk1") << test::TestDatabase::templateName();
    QTest::newRow("yrk2") << qEnvironmentVariable("YRK_TEST_TEMPLATE2", "yrk2_tpl");
}

// A posting line whose debit and credit are the same analytic account moves
// nothing: an account set on a document that should have been another one
// (the customs duty on the customs' own account, once). The demo holds none
// in its whole history.
void TestContareIdentitati::postingLinesMoveSomething()
{
    QFETCH(QString, templateName);
    test::TestDatabase db(test::TestDatabase::Reuse::WhileUnchanged, templateName);
    auto conn = db.connect();
    const db::Result r = conn->exec(QStringLiteral(R"(
select v.data_doc::text || ' ' || v.tip_doc || ' ' || v.nr_doc || ' ' || v.conta || ' '
       || to_char(v.valoare_lei, 'FM999999990.00')
  from o_contab_det(date '0001-01-01', date '9999-12-31') v
 where v.conts = v.conts_coresp and v.conta = v.conta_coresp
 order by 1)"));
    QStringList same;
    for (int i = 0; i < r.rowCount(); ++i)
        same << r.value(i, 0).toString();
    QCOMPARE(same, QStringList());
    QVERIFY(
        conn->scalar(QStringLiteral("select count(*) from o_contab_det(date '0001-01-01', date '9999-12-31')")).toInt()
        > 100);
}

// ---------------------------------------------------------------------------

void TestContareIdentitati::receiptOfAnInvoicePostsNothing()
{
    test::TestDatabase db;
    auto conn = db.connect();
    // The latest invoice of the demo with a receipt generated from it.
    const db::Result r = conn->exec(QStringLiteral(R"(
select c.data_doc_sursa, c.tip_doc_sursa, c.nr_doc_sursa, c.data_doc, c.nr_doc
  from doc_creare c
  join doc f on f.data_doc = c.data_doc_sursa and f.tip_doc = c.tip_doc_sursa and f.nr_doc = c.nr_doc_sursa
 where c.tip_doc = 'NIR' and f.tip_doc = 'FactFI'
 order by 1 desc, 3 limit 1)"));
    QCOMPARE(r.rowCount(), 1);
    const db::Params key = db::Params()
                               .set("fd", r.value(0, 0))
                               .set("ft", r.value(0, 1))
                               .set("fn", r.value(0, 2))
                               .set("nd", r.value(0, 3))
                               .set("nn", r.value(0, 4));
    // The receipt posts nothing, even flagged for posting on its own.
    conn->exec(QStringLiteral("update doc set da_nu_contare = true where data_doc = :nd and tip_doc = 'NIR' "
                              "and nr_doc = :nn"),
               key);
    QCOMPARE(conn->scalar(QStringLiteral("select count(*) from o_contab_det(:nd, :nd) where tip_doc = 'NIR' and "
                                         "nr_doc = :nn"),
                          key)
                 .toInt(),
             0);
    // The invoice carries the goods at the value the receipt brought in.
    const qint64 goods = cents(conn->scalar(
        QStringLiteral("select sum(valoare_lei) from o_contab_det(:fd, :fd) where tip_doc = :ft and nr_doc = :fn "
                       "and conts like '3%'"),
        key));
    const db::Result e = conn->exec(QStringLiteral(R"(
select sum(round((m.cant * m.pret_lei)::numeric, 2)), count(*) from stoc_miscare m
 where m.data_doc = :nd and m.tip_doc = 'NIR' and m.nr_doc = :nn and m.cant > 0)"),
                                    key);
    const qint64 entries = cents(e.value(0, 0));
    QVERIFY(goods > 0);
    // each stock entry rounded to the ban on its own
    QVERIFY2(qAbs(goods - entries) <= roundingAllowance(e.value(0, 1).toLongLong()),
             qPrintable(QStringLiteral("%1 %2: goods %3, stock entries %4")
                            .arg(r.value(0, 2).toString(), r.value(0, 0).toString(), lei(goods), lei(entries))));
    // A type not posted keeps its documents out whatever their own flag.
    conn->exec(QStringLiteral("update tip_doc set da_nu_contare = false where tip_doc = :ft"), key);
    QCOMPARE(conn->scalar(QStringLiteral("select count(*) from o_contab_det(:fd, :fd) where tip_doc = :ft and "
                                         "nr_doc = :fn"),
                          key)
                 .toInt(),
             0);
    conn->exec(QStringLiteral("update tip_doc set da_nu_contare = true where tip_doc = :ft"), key);
}

// ---------------------------------------------------------------------------

void TestContareIdentitati::payments_data()
{
    // One invoice of 1,000 EUR at 4.90 (4,900 Lei on 401.EUR), paid or
    // collected by one document; the lines expected of that document as
    // "debit account|credit account|Lei", sorted.
    QTest::addColumn<QString>("payType");
    QTest::addColumn<QString>("payAccount");
    QTest::addColumn<double>("payRate");
    QTest::addColumn<double>("valFin");
    QTest::addColumn<double>("valCom");
    QTest::addColumn<double>("payValue");
    QTest::addColumn<bool>("guarantee");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("bank payment at the invoice's rate")
        << "OP_PL"
        << "5124.EUR" << 4.90 << 1000.0 << 1000.0 << 1000.0 << false << QStringList{"401.EUR|5124.EUR|4900.00"};
    QTest::newRow("a dearer euro: a loss") << "OP_PL"
                                           << "5124.EUR" << 5.00 << 1000.0 << 1000.0 << 1000.0 << false
                                           << QStringList{"401.EUR|5124.EUR|4900.00", "665|5124.EUR|100.00"};
    QTest::newRow("a cheaper euro: a gain") << "OP_PL"
                                            << "5124.EUR" << 4.80 << 1000.0 << 1000.0 << 1000.0 << false
                                            << QStringList{"401.EUR|5124.EUR|4800.00", "401.EUR|765|100.00"};
    QTest::newRow("paid in part, the rest an advance")
        << "OP_PL"
        << "5124.EUR" << 4.90 << 600.0 << 600.0 << 1000.0 << false
        << QStringList{"401.EUR|5124.EUR|1960.00", "401.EUR|5124.EUR|2940.00"};
    QTest::newRow("the guarantee withheld")
        << "OP_PL"
        << "5124.EUR" << 4.90 << 100.0 << 100.0 << 100.0 << true << QStringList{"401.G|5124.EUR|490.00"};
    QTest::newRow("the supplier pays back")
        << "OP_INC"
        << "5124.EUR" << 4.90 << 200.0 << 200.0 << 200.0 << false << QStringList{"5124.EUR|401.EUR|980.00"};
}

void TestContareIdentitati::payments()
{
    QFETCH(QString, payType);
    QFETCH(QString, payAccount);
    QFETCH(double, payRate);
    QFETCH(double, valFin);
    QFETCH(double, valCom);
    QFETCH(double, payValue);
    QFETCH(bool, guarantee);
    QFETCH(QStringList, lines);
    test::TestDatabase db;
    auto conn = db.connect();
    conn->execRaw(R"(
insert into conta (conts, conta, moneda, den_conta) values ('401', '401.G', 'EUR', 'Garantii furnizori')
on conflict do nothing;
insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, val_mon, da_nu_contare, conts_doc, conta_doc,
                 conts_gar, conta_gar)
values (date '2026-12-01', 'FactFI', 'T-PL-1', 'EUROTECH GMBH', 'EUR', 4.90, 1000, true, '401', '401.EUR',
        '401', '401.G');
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, cant, pret, proc_tva, conts, conta)
values (date '2026-12-01', 'FactFI', 'T-PL-1', 1, 'Servicii', 1, 1000, 0, '628', '628');
)");
    conn->exec(QStringLiteral(R"(
insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, val_mon, da_nu_contare, conts_doc, conta_doc)
values (date '2026-12-20', :tip, 'T-PL-2', 'EUROTECH GMBH', 'EUR', :curs, :val, true, '5124', :cont))"),
               db::Params().set("tip", payType).set("curs", payRate).set("val", payValue).set("cont", payAccount));
    conn->exec(QStringLiteral(R"(
insert into doc_fin (data_doc_fin, tip_doc_fin, nr_doc_fin, data_doc_com, tip_doc_com, nr_doc_com, val_fin, val_com,
                     data_repartizare, da_nu_garantie)
values (date '2026-12-20', :tip, 'T-PL-2', date '2026-12-01', 'FactFI', 'T-PL-1', :fin, :com, date '2026-12-20',
        :gar))"),
               db::Params().set("tip", payType).set("fin", valFin).set("com", valCom).set("gar", guarantee));
    const db::Result r = conn->exec(QStringLiteral(R"(
select conta || '|' || conta_coresp || '|' || to_char(valoare_lei, 'FM999999990.00')
  from o_contab_det(date '2026-12-20', date '2026-12-20')
 where nr_doc = 'T-PL-2'
 order by 1)"));
    QStringList got;
    for (int i = 0; i < r.rowCount(); ++i)
        got << r.value(i, 0).toString();
    QCOMPARE(got, lines);
    // The payment's side in its own currency: what left the account.
    const db::Result c = conn->exec(QStringLiteral(R"(
select sum(case when conta_coresp = :cont then valoare_coresp else 0 end)
       + sum(case when conta = :cont then valoare else 0 end)
  from o_contab_det(date '2026-12-20', date '2026-12-20')
 where nr_doc = 'T-PL-2' and moneda_coresp = 'EUR' or (nr_doc = 'T-PL-2' and moneda = 'EUR' and conta = :cont))"),
                                    db::Params().set("cont", payAccount));
    QCOMPARE(cents(c.value(0, 0)), std::llround(payValue * 100.0));
}

// ---------------------------------------------------------------------------

// The posting lines of the demo's customs declaration 10RO-CT-4471, read on
// its own day, "debit|credit|Lei", sorted.
const char* const kDeclarationLines = R"(
select v.conta || '|' || v.conta_coresp || '|' || to_char(v.valoare_lei, 'FM999999990.00')
  from doc d
 cross join lateral o_contab_det(d.data_doc, d.data_doc) v
 where d.tip_doc = 'DVI' and d.nr_doc = '10RO-CT-4471' and v.tip_doc = d.tip_doc and v.nr_doc = d.nr_doc
 order by 1)";

// The demo's customs declaration has no positions: its import VAT goes to
// deductible VAT against the customs' account, and its duty, on the account
// of the tax line, against the same.
void TestContareIdentitati::headerOnlyDocumentsPost()
{
    test::TestDatabase db(test::TestDatabase::Reuse::WhileUnchanged);
    auto conn = db.connect();
    const db::Result r = conn->exec(QString::fromLatin1(kDeclarationLines));
    QStringList got;
    for (int i = 0; i < r.rowCount(); ++i)
        got << r.value(i, 0).toString();
    // VAT 10,831.70 at the standard rate of its day and the duty 984.70 (its
    // tax line), both owed to customs
    const Declaration declaration(*conn);
    QVERIFY(declaration.vat > 0);
    QCOMPARE(got, (QStringList{"4426|446.03|" + lei(declaration.vat), "607|446.03|984.70"}));
    // An invoice kept by its header: its base against the direct counter
    // account, its VAT to deductible VAT: OL-1002, the car's insurance, a
    // base of 500.00 on the services the clerk set (628) and its VAT at the
    // standard rate of its day (dated twenty days before the day the demo
    // was built), as the company's table lists it.
    const double olRate =
        conn->scalar(QStringLiteral("select t.proc_tva from tva t join doc d on d.nr_doc = 'OL-1002' "
                                    "where t.gr_tva = 1 and coalesce(t.data_aplicare, d.data_doc) <= d.data_doc "
                                    "and coalesce(t.data_sf_aplicare, d.data_doc) >= d.data_doc"))
            .toDouble();
    QVERIFY(olRate > 0);
    const db::Result o = conn->exec(QStringLiteral(R"(
select coalesce(v.conts, '?') || '|' || v.conta_coresp || '|' || to_char(v.valoare_lei, 'FM999999990.00')
  from doc d
 cross join lateral o_contab_det(d.data_doc, d.data_doc) v
 where d.nr_doc = 'OL-1002' and v.nr_doc = d.nr_doc
 order by 1)"));
    got.clear();
    for (int i = 0; i < o.rowCount(); ++i)
        got << o.value(i, 0).toString();
    QCOMPARE(got, (QStringList{QStringLiteral("4426|401|") + QString::number(500 * olRate / 100, 'f', 2),
                               "628|401|500.00"}));
}

// The customs duty of 10RO-CT-4471 (its tax line "Taxa vamala", 984.70)
// reaches the goods' cost: the line takes the cost account the tax
// nomenclature gives the duty, and the declaration owes it to customs on
// 446. Its purchase-journal row is the import VAT and its base (10,831.70 +
// its VAT, 2,274.66 at 21 %), never the duty; its rest is the duty, the
// import VAT aside: nothing was paid, 984.70.
void TestContareIdentitati::customsDutyReachesTheCost()
{
    test::TestDatabase db(test::TestDatabase::Reuse::WhileUnchanged);
    auto conn = db.connect();
    QCOMPARE(conn->scalar(QStringLiteral("select conts || '/' || conta from imp_taxa where imp_taxa = 'Taxa vamala'"))
                 .toString(),
             QStringLiteral("607/607"));
    const db::Result r = conn->exec(QStringLiteral(R"(
select v.conts || '/' || v.conta || '|' || v.conts_coresp || '/' || v.conta_coresp || '|'
       || to_char(v.valoare_lei, 'FM999999990.00')
  from doc d
 cross join lateral o_contab_det(d.data_doc, d.data_doc) v
 where d.tip_doc = 'DVI' and d.nr_doc = '10RO-CT-4471' and v.tip_doc = d.tip_doc and v.nr_doc = d.nr_doc
   and v.conts <> '4426')"));
    QCOMPARE(r.rowCount(), 1);
    QCOMPARE(r.value(0, 0).toString(), QStringLiteral("607/607|446/446.03|984.70"));

    const QDate day =
        conn->scalar(QStringLiteral("select data_doc from doc where tip_doc = 'DVI' and nr_doc = '10RO-CT-4471'"))
            .toDate();
    QVERIFY(day.isValid());
    conn->exec(QStringLiteral("update data_list set data_incep = :incep, data_sf = :sf"),
               db::Params().set("incep", QDate(day.year(), day.month(), 1)).set("sf", day));
    const db::Result j = conn->exec(
        QStringLiteral("select to_char(val_doc, 'FM999999990.00') || '|' || to_char(val_doc_tva, 'FM999999990.00') "
                       "from view_jurnal_cump2007 where tip_doc = 'DVI' and nr_doc = '10RO-CT-4471'"));
    QCOMPARE(j.rowCount(), 1);
    // 10,831.70 + its VAT at the standard rate of its day
    const Declaration declaration(*conn);
    QCOMPARE(j.value(0, 0).toString(), lei(declaration.base + declaration.vat) + u'|' + lei(declaration.vat));
    QCOMPARE(conn->scalar(QStringLiteral("select rest_mon_com::text from view_doc_com_rest_curent "
                                         "where tip_doc = 'DVI' and nr_doc = '10RO-CT-4471'"))
                 .toString(),
             QStringLiteral("984.70"));
}

// A purchase charged in reverse owes its supplier the base: the VAT is the
// buyer's to declare (4426 against 4427). The supplier's account, the
// partner balance and every rest say the same 1,000.00, and paying that
// settles the invoice, never overpays it.
void TestContareIdentitati::reverseChargeOwesTheBase()
{
    test::TestDatabase db(test::TestDatabase::Reuse::WhileUnchanged);
    auto conn = db.connect();
    const db::Params days = daysOfDemoMonth(*conn);
    // the standard rate of the invoice's day, as the company's table lists it
    const double rate = conn->scalar(QStringLiteral("select proc_tva from tva where gr_tva = 1 "
                                                    "and coalesce(data_aplicare, :d15) <= :d15 "
                                                    "and coalesce(data_sf_aplicare, :d15) >= :d15"),
                                     days)
                            .toDouble();
    const QString vatOfBase = QString::number(1000 * rate / 100, 'f', 2); // a base of 1.000,00
    conn->exec(QStringLiteral(R"(
insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, val_mon, val_mon_tva, val_mon_marfa, tip_doc_fel,
                 conts_doc, conta_doc, da_nu_contare, jurnal)
values (:d15, 'FactFI', 'TI-0001', 'DELTA CONSTRUCT SRL', 'Lei', 1, 1000 + %1, %1, 1000, 'Taxare Inversa',
        '401', '401', true, 'JC'))")
                   .arg(vatOfBase),
               days);
    conn->exec(QStringLiteral(R"(
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva, conts, conta, tip_tratare_tva)
values (:d15, 'FactFI', 'TI-0001', 1, 'Abonament mentenanta anual', 'BUC', 1, 1000, %1, '628', '628',
        'TaxInversa'))")
                   .arg(rate),
               days);
    conn->exec(QStringLiteral("update data_list set data_incep_bal = :d01, data_incep = :d01, "
                              "data_sf = :dlast, data_sf_bal = :dlast, data_sf_f = :dlast"),
               days);
    const QString rests = QStringLiteral(R"(
select (select rest_mon_com from view_doc_com_rest_curent where nr_doc = 'TI-0001')::numeric(18,2) || '|'
       || (select rest_mon_com from view_doc_com_rest where nr_doc = 'TI-0001')::numeric(18,2) || '|'
       || coalesce((select sold_final_lei from view_partener_bal where nr_doc = 'TI-0001'), 0)::numeric(18,2) || '|'
       || (select coalesce(sum(case when conts_coresp = '401' then valoare_lei else 0 end)
                           - sum(case when conts = '401' then valoare_lei else 0 end), 0)
             from o_contab_det(:d15, :d20)
            where nr_doc in ('TI-0001', 'TI-P0001'))::numeric(18,2))");
    // the rests, the partner balance, and what the invoice puts on 401
    QCOMPARE(conn->scalar(rests, days).toString(), QStringLiteral("1000.00|1000.00|1000.00|1000.00"));
    const db::Result vat = conn->exec(QStringLiteral(R"(
select conts || '|' || conts_coresp || '|' || to_char(sum(valoare_lei), 'FM999999990.00')
  from o_contab_det(:d15, :d15)
 where nr_doc = 'TI-0001' group by conts, conts_coresp order by 1)"),
                                      days);
    QStringList got;
    for (int i = 0; i < vat.rowCount(); ++i)
        got << vat.value(i, 0).toString();
    QCOMPARE(got, (QStringList{"4426|4427|" + vatOfBase, "628|401|1000.00"}));

    // Paid its base: settled, and no truth sees it overpaid.
    conn->exec(QStringLiteral(R"(
insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, val_mon, conts_doc, conta_doc, da_nu_contare)
values (:d20, 'OP_PL', 'TI-P0001', 'DELTA CONSTRUCT SRL', 'Lei', 1, 1000, '5121', '5121.01', true))"),
               days);
    conn->exec(QStringLiteral(R"(
insert into doc_fin (data_doc_fin, tip_doc_fin, nr_doc_fin, data_doc_com, tip_doc_com, nr_doc_com, val_fin, val_com,
                     data_repartizare, da_nu_garantie)
values (:d20, 'OP_PL', 'TI-P0001', :d15, 'FactFI', 'TI-0001', 1000, 1000,
        :d20, false))"),
               days);
    QCOMPARE(conn->scalar(rests, days).toString(), QStringLiteral("0.00|0.00|0.00|0.00"));
    QCOMPARE(conn->scalar(QStringLiteral("select count(*) from inv_plata_peste_valoare")).toInt(), 0);
}

// ---------------------------------------------------------------------------

// The documents whose sale or VAT used to post twice or not at all, each read
// three ways: its posting lines ("debit|credit|Lei", sorted, an account left
// empty as "?"), its row in its VAT journal ("base|VAT" in Lei, "-" for
// none) and the rest of the document that is owed ("current|lists|partner
// balance" in the document's currency, "-" where it is not owed at all).
void TestContareIdentitati::postingJournalAndRest_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("tipDoc");
    QTest::addColumn<QString>("nrDoc");
    QTest::addColumn<QString>("setup"); // statements run first
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("journal");
    QTest::addColumn<QString>("restOf"); // "tip nr" whose rest is read; empty: the document itself
    QTest::addColumn<QString>("rest");
    // JV-14E01: 100 EUR at 4.50 to BETA IMPORT, with its Lei invoice JV-14003
    // (4.5 x 100.00 = 450.00 at 0%) based on it: one sale. The external
    // invoice posts nothing, is in no journal and is owed through JV-14003.
    QTest::newRow("JV-14E01 external invoice with its Lei invoice")
        << QDate(2014, 3, 20) << "FactCE"
        << "JV-14E01" << QString() << QStringList() << "-" << QString() << "-|-|-";
    // JV-14003 posts the sale once: 450.00 on 4111 against its line's
    // revenue (707), a journal row of 450.00 without VAT, collected in
    // full by JV-14P01 (450.00 of its 2,528.00).
    QTest::newRow("JV-14003 Lei invoice of JV-14E01")
        << QDate(2014, 3, 20) << "FactCI"
        << "JV-14003" << QString() << QStringList{"4111|707|450.00"} << "450.00|0.00" << QString() << "0.00|0.00|0.00";
    // The same 450.00 collected on the external invoice instead (100 EUR at
    // its 4.50): JV-14P01 credits JV-14003's 4111 with 450.00 (beside its
    // 1,240.00 and 838.00 for JV-14001 and JV-14002), and JV-14003 is settled.
    QTest::newRow("JV-14P01 collecting JV-14E01 settles JV-14003")
        << QDate(2014, 3, 31) << "OP_INC"
        << "JV-14P01"
        << "update doc_fin set tip_doc_com = 'FactCE', nr_doc_com = 'JV-14E01', val_com = 100 "
           "where tip_doc_fin = 'OP_INC' and nr_doc_fin = 'JV-14P01' and nr_doc_com = 'JV-14003'"
        << QStringList{"5121|4111|1240.00", "5121|4111|450.00", "5121|4111|838.00"} << "-"
        << "FactCI JV-14003"
        << "0.00|0.00|0.00";
    // AV-14001: 3 x 100.00 at 24% = 300.00 + 72.00, goods delivered and not
    // invoiced yet: 418 against the revenue and the VAT not yet due (4428);
    // a note is in no journal and owed by no one.
    QTest::newRow("AV-14001 delivery note")
        << QDate(2014, 6, 5) << "AVZ_C"
        << "AV-14001" << QString() << QStringList{"418|4428|72.00", "418|707|300.00"} << "-" << QString() << "-|-|-";
    // JV-14010, made from AV-14001: 4111 takes the 372.00 against 418 (the
    // base) and 4427 (the VAT), and the 72.00 moves from 4428 back to 418;
    // so 707 300.00 and 4427 72.00 once. Collected by JV-14P03 (372.00).
    QTest::newRow("JV-14010 invoice made from AV-14001")
        << QDate(2014, 6, 6) << "FactCI"
        << "JV-14010" << QString() << QStringList{"4111|418|300.00", "4111|4427|72.00", "4428|418|72.00"}
        << "300.00|72.00" << QString() << "0.00|0.00|0.00";
    // CR-21011, kept by its header: 2,000 EUR with 320 EUR of VAT at 4.947:
    // base 1,680 x 4.947 = 8,310.96, VAT 320 x 4.947 = 1,583.04 (19%), the
    // base against the revenue the clerk set (707); not collected: 2,000 EUR
    // owed.
    QTest::newRow("CR-21011 header-only invoice in euro")
        << QDate(2021, 10, 1) << "FactCI"
        << "CR-21011" << QString() << QStringList{"411.EUR|4427|1583.04", "411.EUR|707|8310.96"} << "8310.96|1583.04"
        << QString() << "2000.00|2000.00|2000.00";
    // JC-1303C from the European Union, 250 EUR at 4.39, no self-invoice:
    // goods 20 x 10 x 4.39 = 878.00 and a service 50 x 4.39 = 219.50, its
    // VAT at the standard 24% of 2013 posted by the invoice itself, on its
    // base rounded once ((878.00 + 219.50) x 24% = 263.40, deductible against
    // collected; the journal 210.72 + 52.68 for goods and service), the
    // supplier owed the 250 EUR, paid by OPJ006.
    QTest::newRow("JC-1303C EU invoice without a self-invoice")
        << QDate(2013, 3, 12) << "FactFI"
        << "JC-1303C" << QString() << QStringList{"371|401|878.00", "4426|4427|263.40", "628|401|219.50"}
        << "1097.50|263.40" << QString() << "0.00|0.00|0.00";
    // JC-1205E from the European Union, a service of 300 EUR at 4.40 =
    // 1,320.00, with its self-invoice AF-1201: the invoice posts the
    // service alone; its 1,320.00 x 24% = 316.80 of VAT stands in the
    // purchase journal and posts once, through the self-invoice.
    QTest::newRow("JC-1205E EU invoice with its self-invoice")
        << QDate(2012, 5, 14) << "FactFI"
        << "JC-1205E" << QString() << QStringList{"628|401|1320.00"} << "1320.00|316.80" << QString()
        << "0.00|0.00|0.00";
    // AF-1201, made by the self-invoice function from JC-1205E, whose line
    // and header state no rate: the standard 24% of 2012 on the 1,320.00;
    // it posts that VAT deductible against collected, is a row of the sales
    // journal, and nobody owes it: no rest, no partner balance.
    QTest::newRow("AF-1201 self-invoice of JC-1205E")
        << QDate(2012, 5, 14) << "FactCI"
        << "AF-1201" << QString() << QStringList{"4426|4427|316.80"} << "1320.00|316.80" << QString() << "-|-|-";
    // The self-invoice cancelled: JC-1205E posts the 316.80 itself.
    QTest::newRow("JC-1205E with its self-invoice cancelled")
        << QDate(2012, 5, 14) << "FactFI"
        << "JC-1205E"
        << "update doc set data_anulare = date '2012-05-20' where tip_doc = 'FactCI' and nr_doc = 'AF-1201'"
        << QStringList{"4426|4427|316.80", "628|401|1320.00"} << "1320.00|316.80" << QString() << "0.00|0.00|0.00";
}

void TestContareIdentitati::postingJournalAndRest()
{
    QFETCH(QDate, day);
    QFETCH(QString, tipDoc);
    QFETCH(QString, nrDoc);
    QFETCH(QString, setup);
    QFETCH(QStringList, lines);
    QFETCH(QString, journal);
    QFETCH(QString, restOf);
    QFETCH(QString, rest);
    test::TestDatabase db(test::TestDatabase::Reuse::WhileUnchanged);
    auto conn = db.connect();
    if (!setup.isEmpty())
        conn->execRaw(setup);
    const QDate first(day.year(), day.month(), 1);
    conn->exec(QStringLiteral("update data_list set data_incep_bal = :incep, data_incep = :incep, data_sf = :sf, "
                              "data_sf_bal = :sf, data_sf_f = :sf"),
               db::Params().set("incep", first).set("sf", first.addMonths(1).addDays(-1)));
    const db::Params key = db::Params().set("d", day).set("t", tipDoc).set("n", nrDoc);
    const db::Result r = conn->exec(QStringLiteral(R"(
select coalesce(conta, '?') || '|' || coalesce(conta_coresp, '?') || '|' || to_char(valoare_lei, 'FM999999990.00')
  from o_contab_det(:d, :d)
 where tip_doc = :t and nr_doc = :n
 order by 1)"),
                                    key);
    QStringList got;
    for (int i = 0; i < r.rowCount(); ++i)
        got << r.text(i, 0);
    QCOMPARE(got, lines);
    // the sales journal's row, or the purchase journal's with its
    // intra-community VAT
    QCOMPARE(conn->scalar(QStringLiteral(R"(
select coalesce(
    (select (val_baza1 + val_baza2 + val_baza3 + val_baza_taxa_inversa + neimpozabile)::numeric(18,2) || '|'
            || (val_tva1 + val_tva2 + val_tva3)::numeric(18,2)
       from view_jurnal_vinz_baza where tip_doc = :t and nr_doc = :n),
    (select (x.val_doc - x.tva)::numeric(18,2) || '|' || x.tva::numeric(18,2)
       from (select val_doc, coalesce(val_doc_tva, 0) + coalesce(val_tva_intracomunitara, 0)
                             + coalesce(val_tva_intracomunitara_servicii, 0) as tva
               from view_jurnal_cump2007 where tip_doc = :t and nr_doc = :n) x),
    '-'))"),
                          key)
                 .toString(),
             journal);
    const db::Params owed =
        restOf.isEmpty() ? key : db::Params().set("t", restOf.section(u' ', 0, 0)).set("n", restOf.section(u' ', 1));
    QCOMPARE(conn->scalar(QStringLiteral(R"(
select coalesce((select c.rest_mon_com::text from view_doc_com_rest_curent c join tip_doc t on t.tip_doc = c.tip_doc
                  where (t.urm_incasare or t.urm_plata) and c.tip_doc = :t and c.nr_doc = :n), '-') || '|'
    || coalesce((select r.rest_mon_com::text from view_doc_com_rest r where r.tip_doc = :t and r.nr_doc = :n), '-')
    || '|' || coalesce((select sum(b.sold_final)::numeric(18,2)::text from view_partener_bal b
                         where b.tip_doc = :t and b.nr_doc = :n), '-'))"),
                          owed)
                 .toString(),
             rest);
}

void TestContareIdentitati::unknownTypeRefused()
{
    test::TestDatabase db(test::TestDatabase::Reuse::WhileUnchanged);
    auto conn = db.connect();
    try {
        conn->execRaw("insert into doc (data_doc, tip_doc, nr_doc) values (date '2026-12-01', 'FactXX', 'N-1')");
        QFAIL("a document of a type the catalogue does not know was saved");
    } catch (const db::DbError& e) {
        QCOMPARE(db::userMessage(e).section(u'\n', 0, 0),
                 QString("Valoarea FactXX a campului tip_doc nu exista in tabela tip_doc."));
    }
    QCOMPARE(conn->scalar(QStringLiteral("select count(*) from doc where nr_doc = 'N-1'")).toInt(), 0);
}

// A note moving euros into a euro account from a Lei one: the credit side
// counts in its own currency in the balance's currency columns and on the
// euro account's sheet.
void TestContareIdentitati::creditSideKeepsItsCurrency()
{
    test::TestDatabase db;
    auto conn = db.connect();
    const db::Params days = daysOfDemoMonth(*conn);
    conn->exec(QStringLiteral(R"(
insert into doc (data_doc, tip_doc, nr_doc, moneda, curs, da_nu_contare, data_contab)
values (:d15, 'NC', 'T-CR-1', 'Lei', 1, true, :d15))"),
               days);
    conn->exec(QStringLiteral(R"(
insert into doc_contare (data_doc, tip_doc, nr_doc, scv, explicatie, jurnal, conts_db, conta_db, moneda_db, valoare_db,
                         curs_db, conts_cr, conta_cr, moneda_cr, valoare_cr, curs_cr, valoare_lei)
values (:d15, 'NC', 'T-CR-1', 1, 'Schimb valutar', 'JD', '5121', '5121.01', 'Lei', 497, 1,
        '5124', '5124.EUR', 'EUR', 100, 4.97, 497))"),
               days);
    conn->exec(QStringLiteral("update data_list set data_incep_bal = :d01, data_incep = :d01, data_sf = :dprev"), days);
    const db::Result r = conn->exec(QStringLiteral(R"(
select moneda_coresp, valoare_coresp from o_contab_det(:d15, :d15) where nr_doc = 'T-CR-1')"),
                                    days);
    QCOMPARE(r.rowCount(), 1);
    QCOMPARE(r.value(0, 0).toString(), QString("EUR"));
    QCOMPARE(cents(r.value(0, 1)), 10000);
    const qint64 before = cents(conn->scalar(
        QStringLiteral("select rulaj_cr from view_contab_bal_balanta_a_listare where conta = '5124.EUR'")));
    // The account sheets of the month: the euro account credited with its
    // 100 EUR (497.00 Lei), the Lei account debited with its 497.00.
    conn->exec(QStringLiteral("update data_list set data_incep_bal = :d01, data_sf_bal = :dlast"), days);
    const db::Result sheet = conn->exec(QStringLiteral(R"(
select conta || '|' || moneda || '|' || round(valoare_db::numeric, 2) || '|' || round(valoare_cr::numeric, 2)
       || '|' || round(valoare_db_lei::numeric, 2) || '|' || round(valoare_cr_lei::numeric, 2)
  from view_contab_fisa_cont where nr_doc = 'T-CR-1' order by conta)"));
    QStringList lines;
    for (int i = 0; i < sheet.rowCount(); ++i)
        lines << sheet.text(i, 0);
    QCOMPARE(lines, (QStringList{"5121.01|Lei|497.00|0.00|497.00|0.00", "5124.EUR|EUR|0.00|100.00|0.00|497.00"}));
    conn->execRaw("delete from doc_contare where nr_doc = 'T-CR-1'");
    const qint64 without = cents(conn->scalar(QStringLiteral(
        "select coalesce(sum(rulaj_cr), 0) from view_contab_bal_balanta_a_listare where conta = '5124.EUR'")));
    QCOMPARE(before - without, 10000);
}

// The analytic trial balance of the demo's latest month with goods received
// on an invoice (the demo dates it from the day it is built) as the clerk
// prints it: the stock, the suppliers and deductible VAT turn over what the
// receipts, the invoices and payments and the purchase journal say (kept as
// PDF with YRK_TEST_PRINTOUTS set).
void TestContareIdentitati::latestMonthTrialBalance()
{
    test::ReceivablesFixture fx;
    payments::registerForms();
    nomenclatures::articol::registerSatelitiForms();
    db::Connection& conn = *core::dmYRK->conYRK;
    const QDate first = conn.scalar(QStringLiteral(R"(
select date_trunc('month', max(f.data_doc))::date
  from doc_creare c
  join doc f on f.data_doc = c.data_doc_sursa and f.tip_doc = c.tip_doc_sursa and f.nr_doc = c.nr_doc_sursa
 where c.tip_doc = 'NIR' and f.tip_doc = 'FactFI')"))
                            .toDate();
    QVERIFY(first.isValid());
    const QDate last = first.addMonths(1).addDays(-1);
    fx.showCatalogue(QStringLiteral("Contabilitate"));
    auto& f = fx.form<suite_lists::TfrmListeBalanteContabile>(QStringLiteral("ListaBalA"), "TfrmListeBalanteContabile");
    fx.reports().runner().clear();
    f.cxDateEdit1->setDate(first);
    f.BitBtn2->click();
    QCOMPARE(fx.reports().dialogs().messages().join(u'|'), QString());
    const report::ReportRequest& r = fx.reports().runner().lastRequest();
    const report::ReportData* a = r.connection("RDSCView_contab_bal_balanta_a_prez_sold");
    QVERIFY(a && a->rowCount() > 0);
    QMap<QString, qint64> deb, cr;
    qint64 paidInTheYear = 0;
    for (int i = 0; i < a->rowCount(); ++i) {
        if (a->value(i, "conts").toString() == QLatin1String("401"))
            paidInTheYear += cents(a->value(i, "total_rulaj_db_lei"));
        deb[a->value(i, "conts").toString()] += cents(a->value(i, "rulaj_db_lei"));
        cr[a->value(i, "conts").toString()] += cents(a->value(i, "rulaj_cr_lei"));
    }
    const db::Result d = conn.exec(QString::fromLatin1(kDocuments), db::Params().set("incep", first).set("sf", last));
    conn.exec(QStringLiteral("update data_list set data_incep = :incep, data_sf = :sf"),
              db::Params().set("incep", first).set("sf", last));
    const db::Result j = conn.exec(QString::fromLatin1(kJournals));
    qint64 stock = 0;
    for (auto it = deb.cbegin(); it != deb.cend(); ++it)
        if (it.key().startsWith(u'3'))
            stock += it.value();
    // the suppliers' accounts, the advances paid to them among them, as the
    // documents' side counts them
    qint64 suppliersDb = 0;
    qint64 suppliersCr = 0;
    for (auto it = deb.cbegin(); it != deb.cend(); ++it)
        if (it.key().startsWith(QLatin1String("40")))
            suppliersDb += it.value();
    for (auto it = cr.cbegin(); it != cr.cend(); ++it)
        if (it.key().startsWith(QLatin1String("40")))
            suppliersCr += it.value();
    const QString month = first.toString(QStringLiteral("yyyy-MM"));
    const auto near = [&](const char* what, qint64 balance, qint64 documents, qint64 allowance) {
        if (qAbs(balance - documents) > allowance)
            QFAIL(qPrintable(QStringLiteral("%1 %2: balance %3, documents %4")
                                 .arg(QString::fromLatin1(what), month, lei(balance), lei(documents))));
    };
    QVERIFY(deb.value("371") > 0);
    // a stock entry at its unit price in Lei, an invoice's total against its
    // lines: each amount rounded on its own, as every month's identities
    near("stoc", stock, cents(d.value(0, "stoc_db")), roundingAllowance(d.value(0, "rotunjiri_stoc").toLongLong()));
    near("401 credit", suppliersCr, cents(d.value(0, "furn_cr")),
         roundingAllowance(d.value(0, "rotunjiri_furn").toLongLong()));
    QCOMPARE(suppliersDb, cents(d.value(0, "furn_db")));
    QVERIFY(paidInTheYear > 0); // the year's payments
    // The opening says which history it stands on: the year before was never
    // closed, the latest closing is the demo's 31.03.2014.
    QCOMPARE(r.param("deschidere"),
             QStringLiteral("Sold initial: anul %1 nu a fost inchis, inchiderea din 31.03.2014 reportata cu "
                            "inregistrarile de dupa ea")
                 .arg(first.year() - 1));
    QVERIFY(report::toText(
                report::renderReport(report::ReportProject::load(r.project).layout(r.layout), r.connections, r.params))
                .contains(r.param("deschidere")));
    QCOMPARE(deb.value("4426"), cents(j.value(0, "tva_ded")) + cents(d.value(0, "tva_ded_libere")));
    if (const QString dir = qEnvironmentVariable("YRK_TEST_PRINTOUTS"); !dir.isEmpty()) {
        QDir().mkpath(dir);
        for (const auto& run : fx.reports().runner().runs()) {
            QFile out(dir + "/" + run.request.layout + "_" + first.toString(QStringLiteral("yyyy_MM")) + ".pdf");
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(report::toPdf(
                report::renderReport(report::ReportProject::load(run.request.project).layout(run.request.layout),
                                     run.request.connections, run.request.params)));
        }
    }
}

// ---------------------------------------------------------------------------

namespace {

// Delivery notes of the first customer invoiced for this test, in November
// 2026 (19% and 9%, in Lei): T-AV-1 2 x 50.00 = 100.00 + 19.00 on 418;
// T-AV-2 1 x 200.00 = 200.00 + 18.00 on its own analytic 418.02; T-AV-3
// 10 x 20.00 = 200.00 + 38.00 on 418. T-FV-2 invoices the first two in
// full, each line naming its note line; T-FV-3 invoices 4 of the 10 of
// T-AV-3 at the note's price.
const char* const kNotesFixture = R"(
insert into conta (conts, conta, moneda, den_conta) values ('418', '418.02', 'Lei', 'Clienti - facturi de intocmit')
on conflict do nothing;
insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, da_nu_contare, conts_doc, conta_doc, conts_doc_tva,
                 conta_doc_tva)
values (date '2026-11-03', 'AVZ_C', 'T-AV-1', 'ALFA DISTRIBUTIE SRL', 'Lei', 1, true, '418', '418', '4428', '4428'),
       (date '2026-11-04', 'AVZ_C', 'T-AV-2', 'ALFA DISTRIBUTIE SRL', 'Lei', 1, true, '418', '418.02', '4428', '4428'),
       (date '2026-11-06', 'AVZ_C', 'T-AV-3', 'ALFA DISTRIBUTIE SRL', 'Lei', 1, true, '418', '418', '4428', '4428'),
       (date '2026-11-05', 'FactCI', 'T-FV-2', 'ALFA DISTRIBUTIE SRL', 'Lei', 1, true, '4111', '4111', '4427', '4427'),
       (date '2026-11-07', 'FactCI', 'T-FV-3', 'ALFA DISTRIBUTIE SRL', 'Lei', 1, true, '4111', '4111', '4427', '4427');
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, cant, pret, proc_tva, conts_venit, conta_venit,
                     data_doc_initial, tip_doc_initial, nr_doc_initial, scv_initial)
values (date '2026-11-03', 'AVZ_C', 'T-AV-1', 1, 'Mouse Nordica fara fir', 2, 50, o_cota_tva(date '2026-11-03', 1), '707', '707', null, null, null, null),
       (date '2026-11-04', 'AVZ_C', 'T-AV-2', 1, 'Cafea boabe Zarivo 1kg', 1, 200, o_cota_tva(date '2026-11-04', 2), '707', '707', null, null, null, null),
       (date '2026-11-06', 'AVZ_C', 'T-AV-3', 1, 'Mouse Nordica fara fir', 10, 20, o_cota_tva(date '2026-11-06', 1), '707', '707', null, null, null, null),
       (date '2026-11-05', 'FactCI', 'T-FV-2', 1, 'Mouse Nordica fara fir', 2, 50, o_cota_tva(date '2026-11-03', 1), '707', '707',
        date '2026-11-03', 'AVZ_C', 'T-AV-1', 1),
       (date '2026-11-05', 'FactCI', 'T-FV-2', 2, 'Cafea boabe Zarivo 1kg', 1, 200, o_cota_tva(date '2026-11-04', 2), '707', '707',
        date '2026-11-04', 'AVZ_C', 'T-AV-2', 1),
       (date '2026-11-07', 'FactCI', 'T-FV-3', 1, 'Mouse Nordica fara fir', 4, 20, o_cota_tva(date '2026-11-07', 1), '707', '707',
        date '2026-11-06', 'AVZ_C', 'T-AV-3', 1);
insert into doc_creare (data_doc, tip_doc, nr_doc, data_doc_sursa, tip_doc_sursa, nr_doc_sursa)
values (date '2026-11-05', 'FactCI', 'T-FV-2', date '2026-11-03', 'AVZ_C', 'T-AV-1'),
       (date '2026-11-05', 'FactCI', 'T-FV-2', date '2026-11-04', 'AVZ_C', 'T-AV-2'),
       (date '2026-11-07', 'FactCI', 'T-FV-3', date '2026-11-06', 'AVZ_C', 'T-AV-3');
)";

// What the named documents leave on 418 (debit less credit) and on 4428, in
// the month read, "418|4428".
QString notesLeft(const QString& documents)
{
    return QStringLiteral(R"(
select to_char(coalesce(sum(v.valoare_lei) filter (where v.conts = '418'), 0)
               - coalesce(sum(v.valoare_lei) filter (where v.conts_coresp = '418'), 0), 'FM999990.00') || '|'
       || to_char(coalesce(sum(v.valoare_lei) filter (where v.conts = '4428'), 0)
                  - coalesce(sum(v.valoare_lei) filter (where v.conts_coresp = '4428'), 0), 'FM999990.00')
  from o_contab_det(:incep, :sf) v
 where v.nr_doc in (%1))")
        .arg(documents);
}

// The VAT line of a supplier's credit note dated from the day the demo is
// built, "4426|<account>|Lei": its lines' value at the standard rate the rate
// table gives its day, in its currency to the ban, then in Lei at its rate.
QString vatLine(const char* nrDoc, const char* account)
{
    return QStringLiteral(R"(
select '4426|%2|' || to_char(round(round((sum(p.cant * p.pret) * o_cota_tva(d.data_doc, 1) / 100)::numeric, 2)
                                   * d.curs::numeric, 2), 'FM999990.00')
  from doc d join doc_poz p on p.data_doc = d.data_doc and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc
 where d.tip_doc = 'FactFI' and d.nr_doc = '%1'
 group by d.data_doc, d.curs)")
        .arg(QLatin1String(nrDoc), QLatin1String(account));
}

} // namespace

void TestContareIdentitati::notesAndSetOffsPost_data()
{
    // The posting lines of a document in its month, "debit|credit|Lei"
    // sorted, and one more figure the document leaves ("then", read with
    // the month in :incep and :sf).
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("tipDoc");
    QTest::addColumn<QString>("nrDoc");
    QTest::addColumn<QStringList>("lines");
    // further expected lines read from the documents, where the demo's rates
    // depend on the day it was built
    QTest::addColumn<QString>("linesFrom");
    QTest::addColumn<QString>("then");
    QTest::addColumn<QString>("expected");

    // JV-14010 invoices AV-14001's 3 mice (3 x 100.00 + 24% = 372.00 on 418)
    // at 110.00: 418 is cleared by the note's 300.00 and 4428 by its 72.00;
    // the 30.00 more goes to revenue and the invoice's VAT, 330.00 x 24% =
    // 79.20, to 4427 against 4111 (409.20 owed in all).
    QTest::newRow("note invoiced at another price")
        << "update doc_poz set pret = 110 where tip_doc = 'FactCI' and nr_doc = 'JV-14010'"
        << "FactCI"
        << "JV-14010" << QStringList{"4111|418|300.00", "4111|4427|79.20", "4111|707|30.00", "4428|418|72.00"}
        << QString() << notesLeft("'AV-14001', 'JV-14010'") << "0.00|0.00";
    // T-FV-2 from T-AV-1 and T-AV-2, at the rates of their days (21 % and
    // 11 %): each note cleared on its own accounts, 100.00 + 21.00 on 418,
    // 200.00 + 22.00 on 418.02; the invoice's VAT 21.00 + 22.00 to 4427.
    QTest::newRow("invoice from two notes")
        << QString::fromLatin1(kNotesFixture) << "FactCI"
        << "T-FV-2" << QStringList{"4111|418.02|200.00", "4111|418|100.00",   "4111|4427|21.00",
                                   "4111|4427|22.00",    "4428|418.02|22.00", "4428|418|21.00"}
        << QString() << notesLeft("'T-AV-1', 'T-AV-2', 'T-FV-2'") << "0.00|0.00";
    // T-FV-3 invoices 4 of T-AV-3's 10: 4 x 20.00 = 80.00 and its 16.80 of
    // VAT (21 %) cleared; the 6 not invoiced stay: 120.00 + 25.20 = 145.20 on
    // 418, 25.20 on 4428 (credit).
    QTest::newRow("note invoiced in part")
        << QString::fromLatin1(kNotesFixture) << "FactCI"
        << "T-FV-3" << QStringList{"4111|418|80.00", "4111|4427|16.80", "4428|418|16.80"} << QString()
        << notesLeft("'T-AV-3', 'T-FV-3'") << "145.20|-25.20";
    // JV-14010 cancelled: AV-14001 keeps its 372.00 on 418 and 72.00 on 4428.
    QTest::newRow("note whose invoice is cancelled")
        << "update doc set data_anulare = date '2014-06-10' where tip_doc = 'FactCI' and nr_doc = 'JV-14010'"
        << "AVZ_C"
        << "AV-14001" << QStringList{"418|4428|72.00", "418|707|300.00"} << QString()
        << notesLeft("'AV-14001', 'JV-14010'") << "372.00|-72.00";
    // BIM-R0001, 200 EUR and its VAT at 4.97 (-200 x 4.97 = -994.00 goods, its
    // VAT at the standard rate of its day, read from the rate table: at 21 %
    // -42 x 4.97 = -208.74), set off against two euro invoices at their own rates:
    // each set-off's difference, 4.97 against the invoice's rate on the
    // amount set off, a loss on 665 when the euro rose, a gain on 765 when
    // it fell. 401.EUR then loses what the partner's side does: each
    // invoice's amount at its own rate.
    QTest::newRow("BIM-R0001's exchange difference") << QString() << "FactFI"
                                                     << "BIM-R0001" << QStringList{"371.01|401.EUR|-994.00"}
                                                     << vatLine("BIM-R0001", "401.EUR") + QStringLiteral(R"( union all
select case when x.dif > 0 then '665|401.EUR|' else '401.EUR|765|' end || to_char(abs(x.dif), 'FM999990.00')
  from (select round((z.val_dimin * r.curs)::numeric, 2) - round((z.val_dimin * n.curs)::numeric, 2) as dif
          from doc_dimin z
          join doc r on r.data_doc = z.data_doc_rosu and r.tip_doc = z.tip_doc_rosu and r.nr_doc = z.nr_doc_rosu
          join doc n on n.data_doc = z.data_doc_negru and n.tip_doc = z.tip_doc_negru and n.nr_doc = z.nr_doc_negru
         where z.tip_doc_rosu = 'FactFI' and z.nr_doc_rosu = 'BIM-R0001') x)")
                                                     << QStringLiteral(R"(
select to_char(sum(case when v.conta = '401.EUR' then v.valoare_lei else -v.valoare_lei end)
               - (select sum(round((z.val_dimin * n.curs)::numeric, 2))
                    from doc_dimin z
                    join doc n on n.data_doc = z.data_doc_negru and n.tip_doc = z.tip_doc_negru
                              and n.nr_doc = z.nr_doc_negru
                   where z.tip_doc_rosu = 'FactFI' and z.nr_doc_rosu = 'BIM-R0001'), 'FM999990.00')
  from o_contab_det(:incep, :sf) v
 where v.tip_doc = 'FactFI' and v.nr_doc = 'BIM-R0001' and '401.EUR' in (v.conta, v.conta_coresp))")
                                                     << "0.00";
    // ALF-R0001 (-100.00 goods and its VAT at the standard rate of its day,
    // -21.00 at 21 %, set off against ALF01139) given
    // an exchange difference of 2.50 and no account: a loss on the
    // supplier's account against a side without an account, which the
    // posting check names and the trial balance shows as "Cont necompletat".
    QTest::newRow("exchange difference without an account")
        << "update doc_dimin set val_dif_curs = 2.5 where tip_doc_rosu = 'FactFI' and nr_doc_rosu = 'ALF-R0001'"
        << "FactFI"
        << "ALF-R0001" << QStringList{"371.01|401|-100.00", "?|401|2.50"} << vatLine("ALF-R0001", "401")
        << QStringLiteral(R"(
select v.eroare1 || '|' || b.den_conta
  from o_contab_det(:incep, :sf) v
  join view_contab_bal_balanta_a_listare b on b.conts = '?' and b.conta = '?'
 where v.nr_doc = 'ALF-R0001' and v.articol = 'Diferente de curs')")
        << "Cont debit necompletat|Cont necompletat";
    // T-TI-1, 100 EUR + 21% VAT at 5.00 with VAT on collection: 500.00 and
    // 105.00 in Lei (605.00). T-TI-P1 collects half, 60.50 EUR, at 5.05:
    // the journal takes it at the invoice's rate, 60.50 x 5.00 = 302.50, and
    // its VAT 302.50 x 105.00 / 605.00 = 52.50.
    QTest::newRow("euro invoice with VAT on collection")
        << QStringLiteral(R"(
insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, val_mon, val_mon_tva, da_nu_contare,
                 da_nu_tva_la_incasare, conts_doc, conta_doc, conts_doc_tva, conta_doc_tva)
values (date '2026-11-02', 'FactCI', 'T-TI-1', 'GAMMA RETAIL SRL', 'EUR', 5.00, 121, 21, true, true,
        '411', '411.EUR', '4427', '4427'),
       (date '2026-11-20', 'OP_INC', 'T-TI-P1', 'GAMMA RETAIL SRL', 'EUR', 5.05, 60.5, null, true, false,
        '5124', '5124.EUR', null, null);
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, cant, pret, proc_tva, conts_venit, conta_venit)
values (date '2026-11-02', 'FactCI', 'T-TI-1', 1, 'Mouse Nordica fara fir', 1, 100, 21, '707', '707');
insert into doc_fin (data_doc_fin, tip_doc_fin, nr_doc_fin, data_doc_com, tip_doc_com, nr_doc_com, val_fin, val_com,
                     data_repartizare)
values (date '2026-11-20', 'OP_INC', 'T-TI-P1', date '2026-11-02', 'FactCI', 'T-TI-1', 60.5, 60.5,
        date '2026-11-20');
)") << "FactCI"
        << "T-TI-1" << QStringList{"411.EUR|4427|105.00", "411.EUR|707|500.00"} << QString() << QStringLiteral(R"(
select val_incasata || '|' || val_tva_incasata from view_jurnal_vinz_incas
 where tip_doc = 'FactCI' and nr_doc = 'T-TI-1' and nr_doc_fin = 'T-TI-P1')")
        << "302.50|52.50";
}

void TestContareIdentitati::notesAndSetOffsPost()
{
    QFETCH(QString, setup);
    QFETCH(QString, tipDoc);
    QFETCH(QString, nrDoc);
    QFETCH(QStringList, lines);
    QFETCH(QString, linesFrom);
    QFETCH(QString, then);
    QFETCH(QString, expected);
    test::TestDatabase db(test::TestDatabase::Reuse::WhileUnchanged);
    auto conn = db.connect();
    if (!setup.isEmpty())
        conn->execRaw(setup);
    const QDate day = conn->scalar(QStringLiteral("select data_doc from doc where tip_doc = :t and nr_doc = :n"),
                                   db::Params().set("t", tipDoc).set("n", nrDoc))
                          .toDate();
    QVERIFY(day.isValid());
    const QDate first(day.year(), day.month(), 1);
    const db::Params month = db::Params().set("incep", first).set("sf", first.addMonths(1).addDays(-1));
    conn->exec(QStringLiteral("update data_list set data_incep_bal = :incep, data_incep = :incep, data_sf = :sf, "
                              "data_sf_bal = :sf, data_sf_f = :sf"),
               month);
    const db::Result r = conn->exec(
        QStringLiteral(R"(
select coalesce(conta, '?') || '|' || coalesce(conta_coresp, '?') || '|' || to_char(valoare_lei, 'FM999999990.00')
  from o_contab_det(:incep, :sf)
 where tip_doc = :t and nr_doc = :n
 order by 1)"),
        db::Params().set("incep", first).set("sf", first.addMonths(1).addDays(-1)).set("t", tipDoc).set("n", nrDoc));
    QStringList got;
    for (int i = 0; i < r.rowCount(); ++i)
        got << r.text(i, 0);
    if (!linesFrom.isEmpty()) {
        const db::Result e = conn->exec(linesFrom);
        QVERIFY(e.rowCount() > 0);
        for (int i = 0; i < e.rowCount(); ++i)
            lines << e.text(i, 0);
        lines.sort();
    }
    QCOMPARE(got, lines);
    QCOMPARE(conn->scalar(then, month).toString(), expected);
}

namespace {

} // namespace

void TestContareIdentitati::notesStayOnTheirAccounts_data()
{
    QTest::addColumn<QString>("templateName");
    QTest::addColumn<QString>("setup");
    QTest::newRow("yrk1") << test::TestDatabase::templateName() << QString();
    QTest::newRow("yrk2") << qEnvironmentVariable("YRK_TEST_TEMPLATE2", "yrk2_tpl") << QString();
    // the invoice made from AV-14001 at 110.00 instead of 100.00: revenue
    // and VAT move, what the note left does not
    QTest::newRow("yrk1, JV-14010 re-priced")
        << test::TestDatabase::templateName()
        << "update doc_poz set pret = 110 where tip_doc = 'FactCI' and nr_doc = 'JV-14010'";
}

// At every month's end 418 holds the customers' delivery notes not yet
// invoiced, with their VAT, and 4428 the VAT of the notes (suppliers' less
// customers') not yet invoiced: the trial balance's closing against the
// notes themselves.
void TestContareIdentitati::notesStayOnTheirAccounts()
{
    QFETCH(QString, templateName);
    QFETCH(QString, setup);
    QList<Month> changed;
    if (!setup.isEmpty()) {
        test::TestDatabase db(test::TestDatabase::Reuse::WhileUnchanged, templateName);
        auto conn = db.connect();
        conn->execRaw(setup);
        changed = readMonths(*conn);
    }
    const QList<Month>& months = setup.isEmpty() ? templateMonths(templateName) : changed;
    QVERIFY(months.size() >= 10);
    QStringList broken;
    bool notes = false;
    for (const Month& x : months) {
        const db::Result& l = x.balance;
        const db::Result& d = x.notes;
        const qint64 allowance = roundingAllowance(2 * d.value(0, 2).toLongLong());
        notes = notes || cents(d.value(0, 0)) != 0;
        const QString month = x.first.toString("yyyy-MM");
        const qint64 ledger[2] = {cents(l.value(0, "n418")), cents(l.value(0, "n4428"))};
        for (int c = 0; c < 2; ++c)
            if (qAbs(ledger[c] - cents(d.value(0, c))) > allowance)
                broken << QStringLiteral("%1 %2: balance %3, notes not invoiced %4")
                              .arg(c == 0 ? "418" : "4428", month, lei(ledger[c]), lei(cents(d.value(0, c))));
    }
    QVERIFY(notes);
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(u'\n')));
}

// ---------------------------------------------------------------------------
// The demo's books as an accountant signs them, on both demo companies:
// every year the history has ended is closed into its result, the money
// paid out was there to pay, and only the documents kept to show the error
// paths lack an account.
// ---------------------------------------------------------------------------

namespace {

void addDemoCompanies()
{
    QTest::addColumn<QString>("templateName");
    // The second company holds the first one's history and its own.
    QTest::newRow("yrk1") << test::TestDatabase::templateName();
    QTest::newRow("yrk2") << qEnvironmentVariable("YRK_TEST_TEMPLATE2", "yrk2_tpl");
}

QStringList column(const db::Result& r)
{
    QStringList out;
    for (int i = 0; i < r.rowCount(); ++i)
        out << r.text(i, 0);
    return out;
}

} // namespace

void TestContareIdentitati::closedYears_data()
{
    addDemoCompanies();
}

// Every year of the history that has ended is closed at its 31 December:
// no year opens with an expense (class 6) or revenue (class 7) balance,
// and the year's result (121) moves by what the year's revenues less its
// expenses come to, its closing note aside.
void TestContareIdentitati::closedYears()
{
    QFETCH(QString, templateName);
    test::TestDatabase db(test::TestDatabase::Reuse::WhileUnchanged, templateName);
    auto conn = db.connect();
    const db::Result years = conn->exec(QStringLiteral(R"(
select y from generate_series((select extract(year from min(data_doc))::integer from doc),
                              extract(year from current_date)::integer) y)"));
    QVERIFY(years.rowCount() >= 10);
    QStringList held;
    for (int i = 1; i < years.rowCount(); ++i)
        held << column(conn->exec(QStringLiteral(R"(
select :y || ' ' || conts || '.' || conta || ' ' || to_char(sum(sold_db_lei) - sum(sold_cr_lei), 'FM999999990.00')
  from o_conta_deschidere(make_date(:y, 1, 1))
 where conts like '6%' or conts like '7%'
 group by conts, conta
having abs(sum(sold_db_lei) - sum(sold_cr_lei)) >= 0.005)"),
                                  db::Params().set("y", years.value(i, 0))));
    QCOMPARE(held, QStringList());
    // Per ended year: 121's credit less its debit, and the revenues' credit
    // less the expenses' debit of every other posting of the year.
    const db::Result r = conn->exec(QStringLiteral(R"(
with y as (select generate_series((select extract(year from min(data_doc))::integer from doc),
                                  extract(year from current_date)::integer - 1) as an),
l as (
    select y.an, v.nr_doc like 'INCH-%' and v.tip_doc = 'NC' as inchidere, s.conts, s.net
      from y
     cross join lateral o_contab_det(make_date(y.an, 1, 1), make_date(y.an, 12, 31)) v
     cross join lateral (values (v.conts, coalesce(v.valoare_lei, 0)), (v.conts_coresp, -coalesce(v.valoare_lei, 0)))
                        as s(conts, net)
)
select an || ' ' || to_char(coalesce(-sum(net) filter (where conts = '121'), 0), 'FM999999990.00') || ' '
       || to_char(coalesce(-sum(net) filter (where not inchidere and (conts like '6%' or conts like '7%')), 0),
                  'FM999999990.00')
  from y left join l using (an)
 group by an order by an)"));
    QVERIFY(r.rowCount() >= 10);
    QStringList differ;
    int closed = 0;
    for (int i = 0; i < r.rowCount(); ++i) {
        const QStringList f = r.text(i, 0).split(u' ');
        if (f.value(1) != f.value(2))
            differ << r.text(i, 0);
        closed += f.value(1) != QLatin1String("0.00");
    }
    QCOMPARE(differ, QStringList());
    QVERIFY(closed >= 5);
}

void TestContareIdentitati::banksHoldWhatTheyPay_data()
{
    addDemoCompanies();
}

// No bank account (512x) or cash desk (531x) stands in credit at any
// month's end, in Lei or in its own currency.
void TestContareIdentitati::banksHoldWhatTheyPay()
{
    QFETCH(QString, templateName);
    test::TestDatabase db(test::TestDatabase::Reuse::WhileUnchanged, templateName);
    auto conn = db.connect();
    const db::Result r = conn->exec(QStringLiteral(R"(
with l as (
    select s.conts, s.conta, date_trunc('month', v.data_doc)::date as luna, sum(s.lei) as lei,
           sum(case when coalesce(s.moneda, 'Lei') = coalesce(ca.moneda, 'Lei') then s.val else 0 end) as val
      from o_contab_det(date '0001-01-01', date '9999-12-31') v
     cross join lateral (values (v.conts, v.conta, coalesce(v.valoare_lei, 0), v.moneda, coalesce(v.valoare, 0)),
                                (v.conts_coresp, v.conta_coresp, -coalesce(v.valoare_lei, 0), v.moneda_coresp,
                                 -coalesce(v.valoare_coresp, 0))) as s(conts, conta, lei, moneda, val)
      left join conta ca on ca.conts = s.conts and ca.conta = s.conta
     where s.conts like '512%' or s.conts like '531%'
     group by 1, 2, 3
), sold as (
    select conts, conta, luna, sum(lei) over w as lei, sum(val) over w as val
      from l window w as (partition by conts, conta order by luna)
)
select to_char(luna, 'YYYY-MM') || ' ' || conts || '.' || coalesce(conta, '?') || ' '
       || to_char(lei, 'FM999999990.00') || ' ' || to_char(val, 'FM999999990.00')
  from sold
 order by luna, conta)"));
    QVERIFY(r.rowCount() >= 20);
    QStringList credit;
    for (int i = 0; i < r.rowCount(); ++i) {
        const QStringList f = r.text(i, 0).split(u' ');
        if (f.value(2).startsWith(u'-') || f.value(3).startsWith(u'-'))
            credit << r.text(i, 0);
    }
    QCOMPARE(credit, QStringList());
}

void TestContareIdentitati::missingAccountsOnlyWhereNamed_data()
{
    addDemoCompanies();
}

// The documents that post a side without its account, synthetic or
// analytic: only those the demo keeps to show that path, each with the test
// that reads it. "?" stands in their months alone.
void TestContareIdentitati::missingAccountsOnlyWhereNamed()
{
    QFETCH(QString, templateName);
    test::TestDatabase db(test::TestDatabase::Reuse::WhileUnchanged, templateName);
    auto conn = db.connect();
    struct Named {
        const char* document;
        const char* why;
    };
    const Named named[] = {
        // the period posting of the current month (tst_periodposting) and the
        // posting check of its trial balance (tst_balantecontabile) show a
        // position without an account, beside one on 602.99, outside the chart
        {"FactFI CTR-ERR1", "a supply invoice whose first position has no account"},
        // the debtors' balance (tst_balantadebitori) lists the note whose
        // credit names 462 without its analytic
        {"NC DC-006", "an expense paid by an employee, its credit analytic left empty"},
    };
    QStringList expected, months;
    for (const Named& n : named) {
        expected << QString::fromLatin1(n.document);
        const QString m = conn->scalar(QStringLiteral("select to_char(data_doc, 'YYYY-MM') from doc "
                                                      "where tip_doc || ' ' || nr_doc = :d"),
                                       db::Params().set("d", QString::fromLatin1(n.document)))
                              .toString();
        QVERIFY2(!m.isEmpty(), n.why);
        months << m;
    }
    months.sort();
    const db::Result r = conn->exec(QStringLiteral(R"(
select distinct tip_doc || ' ' || nr_doc, to_char(data_doc, 'YYYY-MM')
  from o_contab_det(date '0001-01-01', date '9999-12-31')
 where conts is null or conta is null or conts_coresp is null or conta_coresp is null
 order by 1)"));
    QStringList got, gotMonths;
    for (int i = 0; i < r.rowCount(); ++i) {
        got << r.text(i, 0);
        gotMonths << r.text(i, 1);
    }
    expected.sort();
    gotMonths.sort();
    QCOMPARE(got, expected);
    QCOMPARE(gotMonths, months);
}

void TestContareIdentitati::postedAccountsAreInTheChart_data()
{
    addDemoCompanies();
}

// Every account, synthetic and analytic, that the postings of the whole
// history use is in the chart: the analytic trial balance prints no row
// without its name. Only the documents kept to show the error paths post
// outside it, each named in missingAccountsOnlyWhereNamed.
void TestContareIdentitati::postedAccountsAreInTheChart()
{
    QFETCH(QString, templateName);
    test::TestDatabase db(test::TestDatabase::Reuse::WhileUnchanged, templateName);
    auto conn = db.connect();
    const db::Result r = conn->exec(QStringLiteral(R"(
with o as (select * from o_contab_det(date '0001-01-01', date '9999-12-31')),
     u as (select tip_doc, nr_doc, conts, conta from o
           union all
           select tip_doc, nr_doc, conts_coresp, conta_coresp from o)
select distinct coalesce(u.conts, '?') || ' ' || coalesce(u.conta, '?') || ' ' || u.tip_doc || ' ' || u.nr_doc
  from u
 where not exists (select 1 from conta c where c.conts = u.conts and c.conta = u.conta)
    or not exists (select 1 from conts s where s.conts = u.conts)
)"));
    QStringList got = column(r);
    got.sort();
    QStringList expected{
        // a position without an account, beside one on an analytic the chart
        // does not hold
        "602 602.99 FactFI CTR-ERR1",
        "? ? FactFI CTR-ERR1",
        // the note whose credit names 462 without its analytic
        "462 ? NC DC-006",
    };
    expected.sort();
    QCOMPARE(got, expected);
}

void TestContareIdentitati::trialBalanceClosesEveryMonth_data()
{
    addDemoCompanies();
}

// The analytic trial balance of every month with postings closes: its
// openings, turnovers and final balances each debit = credit.
void TestContareIdentitati::trialBalanceClosesEveryMonth()
{
    QFETCH(QString, templateName);
    const QList<Month>& months = templateMonths(templateName);
    QVERIFY(months.size() >= 10);
    QStringList open;
    for (const Month& x : months) {
        int c = 0;
        for (const char* column : {"a_init", "a_rulaj", "a_final"}) {
            if (cents(x.balance.value(0, QString::fromLatin1(column))) != 0)
                open << QStringLiteral("%1 column %2: %3")
                            .arg(x.first.toString("yyyy-MM"))
                            .arg(c)
                            .arg(x.balance.value(0, QString::fromLatin1(column)).toString());
            ++c;
        }
    }
    QCOMPARE(open, QStringList());
}

YRK_TEST_MAIN(TestContareIdentitati)
#include "tst_contareidentitati.moc"
