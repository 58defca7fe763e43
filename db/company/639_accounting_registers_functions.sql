-- ---------------------------------------------------------------------------
-- Company database: the journal registers, the account sheets, the revenue
-- and expense lists and the balances of the deferred accounts, over the
-- postings of o_contab_det and the period in data_list.
-- ---------------------------------------------------------------------------

set client_min_messages = warning;

-- Every posting line of a period seen from each of its two accounts: the
-- debit account with its credit account as correspondent, and the credit
-- account with its debit account as correspondent. Each side keeps its own
-- currency and value (the credit side's may differ from the debit side's);
-- the amount in the account's currency counts only when the side is in
-- that currency. A side
-- whose account is missing is kept under '?' (o_cont_necompletat), as the
-- trial balance and the ledger keep it, so that the sheets add up to them.
create function o_contab_miscari(pdata_incep date, pdata_sf date)
returns table (conts varchar, conta varchar, moneda varchar, conts_coresp varchar, conta_coresp varchar,
               data_doc date, tip_doc varchar, nr_doc varchar, scv integer, explicatie varchar, com_int varchar,
               loc varchar, partener varchar, activitate varchar, lot varchar, data_contare date,
               valoare_db double precision, valoare_cr double precision,
               valoare_db_lei double precision, valoare_cr_lei double precision)
language sql stable as $$
select s.conts, s.conta, coalesce(ca.moneda, 'Lei')::varchar, s.conts_coresp, s.conta_coresp,
       v.data_doc, v.tip_doc, v.nr_doc, v.scv, coalesce(v.detaliu_articol, v.reprezentind), v.com_int, v.loc, v.partener, v.activitate, v.lot,
       v.data_contare,
       case when coalesce(s.moneda, 'Lei') = coalesce(ca.moneda, 'Lei') then s.db else 0 end,
       case when coalesce(s.moneda, 'Lei') = coalesce(ca.moneda, 'Lei') then s.cr else 0 end,
       s.db_lei, s.cr_lei
  from o_contab_det(pdata_incep, pdata_sf) v
 cross join lateral (values (o_cont_necompletat(v.conts), o_cont_necompletat(v.conta),
                             o_cont_necompletat(v.conts_coresp), o_cont_necompletat(v.conta_coresp)))
                    as c(conts, conta, conts_coresp, conta_coresp)
 cross join lateral (values (c.conts, c.conta, c.conts_coresp, c.conta_coresp, v.moneda, coalesce(v.valoare, 0),
                             0::double precision, coalesce(v.valoare_lei, 0), 0::double precision),
                            (c.conts_coresp, c.conta_coresp, c.conts, c.conta, v.moneda_coresp, 0::double precision,
                             coalesce(v.valoare_coresp, 0), 0::double precision, coalesce(v.valoare_lei, 0)))
                    as s(conts, conta, conts_coresp, conta_coresp, moneda, db, cr, db_lei, cr_lei)
  left join conta ca on ca.conts = s.conts and ca.conta = s.conta
$$;

-- The balance of every analytic account at the start of pdata (the day
-- before it), netted on the side of its sign, in lei and in the account's
-- currency: the year's opening and the year's movements before pdata, as
-- the trial balance sums them (o_contab_bal_rulaje, one derivation of the
-- postings planned with the dates as values). Accounts moved from pdata to
-- pdata_sf get a row even when they start from nothing.
create function o_conta_sold_la(pdata date, pdata_sf date)
returns table (conts varchar, conta varchar, moneda varchar, den_conta varchar,
               sold_db double precision, sold_cr double precision,
               sold_db_lei double precision, sold_cr_lei double precision)
language sql stable as $$
select r.conts::varchar(7), r.conta::varchar(25), coalesce(ca.moneda, 'Lei')::varchar(3),
       coalesce(ca.den_conta, case when '?' in (r.conts, r.conta) then 'Cont necompletat' end)::varchar(100),
       round(greatest(sum(r.db - r.cr) filter (where r.faza < 2), 0)::numeric, 2)::double precision,
       round(greatest(-sum(r.db - r.cr) filter (where r.faza < 2), 0)::numeric, 2)::double precision,
       round(greatest(sum(r.db_lei - r.cr_lei) filter (where r.faza < 2), 0)::numeric, 2)::double precision,
       round(greatest(-sum(r.db_lei - r.cr_lei) filter (where r.faza < 2), 0)::numeric, 2)::double precision
  from o_contab_bal_rulaje(date_trunc('year', pdata)::date, pdata, greatest(pdata - 1, pdata_sf)) r
  left join conta ca on ca.conts = r.conts and ca.conta = r.conta
 group by r.conts, r.conta, ca.moneda, ca.den_conta
$$;

-- The general journal register of data_incep .. data_sf: one row per
-- posting line, debit and credit side by side.
create view view_contab_rulaj_per as
select v.data_doc, v.tip_doc, v.nr_doc, v.scv, v.jurnal, left(coalesce(v.detaliu_articol, v.reprezentind), 200)::varchar(200) as explicatie,
       v.conts::varchar(7) as conts_db, v.conta::varchar(25) as conta_db, cd.den_conta as den_conta_db,
       v.conts_coresp::varchar(7) as conts_cr, v.conta_coresp::varchar(25) as conta_cr, cc.den_conta as den_conta_cr,
       v.moneda, v.valoare,
       round(v.valoare_lei::numeric, 2)::double precision as valoare_db_lei,
       round(v.valoare_lei::numeric, 2)::double precision as valoare_cr_lei,
       v.com_int, v.partener, v.eu_punct_lucru, l.data_incep, l.data_sf
  from data_list l
 cross join lateral o_contab_det(l.data_incep, l.data_sf) v
  left join conta cd on cd.conts = v.conts and cd.conta = v.conta
  left join conta cc on cc.conts = v.conts_coresp and cc.conta = v.conta_coresp;

-- The journal as registered: every posting line with the day it was
-- registered on (the posting date, else the document's date).
create view reg_jurnal as
select coalesce(v.data_contare, v.data_doc) as data_reg_jurnal, v.data_doc, v.tip_doc, v.nr_doc, v.scv,
       v.conts::varchar(7) as conts_db, v.conta::varchar(25) as conta_db, v.moneda as moneda_db,
       v.valoare as val_mon_db, round(v.valoare_lei::numeric, 2)::double precision as valoare_lei,
       v.conts_coresp::varchar(7) as conts_cr, v.conta_coresp::varchar(25) as conta_cr,
       v.moneda_coresp as moneda_cr, v.valoare_coresp as val_mon_cr,
       left(coalesce(v.detaliu_articol, v.reprezentind), 200)::varchar(200) as explicatie, v.com_int, v.eu_punct_lucru,
       v.eu_punct_lucru as eu_punct_lucru_coresp
  from o_contab_det(date '1900-01-01', date '2999-12-31') v;

-- The analytic account sheets of data_incep_bal .. data_sf_bal: per
-- account, its balance at the day before the period (sortare '1', dated by
-- data_sold) and its movements (sortare '2'), each row carrying the opening
-- and the final balance of its account.
create view view_contab_fisa_cont as
with per as (select data_incep_bal, data_sf_bal from data_list limit 1),
incep as (
    select s.* from per cross join lateral o_conta_sold_la(per.data_incep_bal, per.data_sf_bal) s
),
mis as (
    select m.conts, m.conta, m.conts_coresp, m.conta_coresp, m.data_doc, m.tip_doc, m.nr_doc, m.scv,
           max(m.explicatie)::varchar(200) as explicatie,
           sum(m.valoare_db) as valoare_db, sum(m.valoare_cr) as valoare_cr,
           sum(m.valoare_db_lei) as valoare_db_lei, sum(m.valoare_cr_lei) as valoare_cr_lei
      from per cross join lateral o_contab_miscari(per.data_incep_bal, per.data_sf_bal) m
     group by m.conts, m.conta, m.conts_coresp, m.conta_coresp, m.data_doc, m.tip_doc, m.nr_doc, m.scv
),
fin as (
    select i.conts, i.conta,
           i.sold_db_lei - i.sold_cr_lei + coalesce((select sum(x.valoare_db_lei - x.valoare_cr_lei) from mis x
                                                      where x.conts = i.conts and x.conta = i.conta), 0) as net_lei
      from incep i
),
linii as (
    select '1'::varchar(1) as sortare, null::varchar(7) as conts_coresp, null::varchar(25) as conta_coresp,
           per.data_incep_bal - 1 as data_sold, null::date as data_doc, null::varchar(7) as tip_doc,
           null::varchar(15) as nr_doc, null::integer as scv, 'Sold initial'::varchar(200) as explicatie,
           null::double precision as valoare_db, null::double precision as valoare_db_lei,
           null::double precision as valoare_cr, null::double precision as valoare_cr_lei,
           extract(year from per.data_incep_bal)::integer as an, extract(month from per.data_incep_bal)::integer as luna,
           i.conts, i.conta
      from incep i cross join per
    union all
    select '2', m.conts_coresp, m.conta_coresp, null, m.data_doc, m.tip_doc, m.nr_doc, m.scv, m.explicatie,
           round(m.valoare_db::numeric, 2)::double precision, round(m.valoare_db_lei::numeric, 2)::double precision,
           round(m.valoare_cr::numeric, 2)::double precision, round(m.valoare_cr_lei::numeric, 2)::double precision,
           extract(year from m.data_doc)::integer, extract(month from m.data_doc)::integer, m.conts, m.conta
      from mis m
)
select l.conts, l.conta, l.conts_coresp, l.conta_coresp, i.moneda, i.den_conta, i.sold_db_lei, i.sold_cr_lei,
       l.data_doc, l.tip_doc, l.nr_doc, l.scv, l.explicatie, l.valoare_db, l.valoare_db_lei, l.valoare_cr,
       l.valoare_cr_lei,
       round(greatest(f.net_lei, 0)::numeric, 2)::double precision as sold_final_db_lei,
       round(greatest(-f.net_lei, 0)::numeric, 2)::double precision as sold_final_cr_lei,
       l.sortare, l.an, l.luna, l.data_sold, per.data_incep_bal, per.data_sf_bal
  from linii l
 cross join per
  join incep i on i.conts = l.conts and i.conta = l.conta
  join fin f on f.conts = l.conts and f.conta = l.conta;

-- The chess-board sheets of data_incep .. data_sf: the opening of every
-- account moved or holding a balance, its movements per corresponding
-- account, line by line (view_conta_rulaj_per) or per document
-- (view_contab_rulaj_reg_per), and per account its turnover of the period
-- and its closing, netted on the side of its sign from the opening and the
-- turnover as printed (both rounded to the ban), so that the sheet adds up.
create view view_conta_sold_per_incep as
with per as (select l.data_incep, l.data_sf from data_list l),
rulaj as (
    select per.data_incep, per.data_sf, m.conts, m.conta, sum(m.valoare_db) as db, sum(m.valoare_cr) as cr,
           sum(m.valoare_db_lei) as db_lei, sum(m.valoare_cr_lei) as cr_lei
      from per cross join lateral o_contab_miscari(per.data_incep, per.data_sf) m
     group by per.data_incep, per.data_sf, m.conts, m.conta
),
sume as (
    select s.conts, s.conta, s.moneda, s.den_conta, s.sold_db, s.sold_cr, s.sold_db_lei, s.sold_cr_lei,
           per.data_incep, per.data_sf,
           round(coalesce(r.db, 0)::numeric, 2) as rulaj_db, round(coalesce(r.cr, 0)::numeric, 2) as rulaj_cr,
           round(coalesce(r.db_lei, 0)::numeric, 2) as rulaj_db_lei,
           round(coalesce(r.cr_lei, 0)::numeric, 2) as rulaj_cr_lei
      from per
     cross join lateral o_conta_sold_la(per.data_incep, per.data_sf) s
      left join rulaj r on r.data_incep is not distinct from per.data_incep
                       and r.data_sf is not distinct from per.data_sf and r.conts = s.conts and r.conta = s.conta
)
select conts, conta, moneda, den_conta, sold_db, sold_cr, sold_db_lei, sold_cr_lei, data_incep, data_sf,
       rulaj_db::double precision, rulaj_cr::double precision,
       rulaj_db_lei::double precision, rulaj_cr_lei::double precision,
       greatest(sold_db::numeric - sold_cr::numeric + rulaj_db - rulaj_cr, 0)::double precision as sold_final_db,
       greatest(sold_cr::numeric - sold_db::numeric - rulaj_db + rulaj_cr, 0)::double precision as sold_final_cr,
       greatest(sold_db_lei::numeric - sold_cr_lei::numeric + rulaj_db_lei - rulaj_cr_lei, 0)::double precision
           as sold_final_db_lei,
       greatest(sold_cr_lei::numeric - sold_db_lei::numeric - rulaj_db_lei + rulaj_cr_lei, 0)::double precision
           as sold_final_cr_lei
  from sume;

create view view_conta_rulaj_per as
select m.conts::varchar(7) as conts, m.conta::varchar(25) as conta, m.moneda::varchar(3) as moneda,
       m.conts_coresp::varchar(7) as conts_coresp, m.conta_coresp::varchar(25) as conta_coresp,
       m.data_doc, m.tip_doc, m.nr_doc, m.scv, max(m.explicatie)::varchar(200) as explicatie,
       round(sum(m.valoare_db)::numeric, 2)::double precision as valoare_db,
       round(sum(m.valoare_cr)::numeric, 2)::double precision as valoare_cr,
       round(sum(m.valoare_db_lei)::numeric, 2)::double precision as valoare_db_lei,
       round(sum(m.valoare_cr_lei)::numeric, 2)::double precision as valoare_cr_lei,
       l.data_incep, l.data_sf
  from data_list l
 cross join lateral o_contab_miscari(l.data_incep, l.data_sf) m
 group by m.conts, m.conta, m.moneda, m.conts_coresp, m.conta_coresp, m.data_doc, m.tip_doc, m.nr_doc, m.scv,
          l.data_incep, l.data_sf;

create view view_contab_rulaj_reg_per as
select conts, conta, moneda, conts_coresp, conta_coresp, data_doc, tip_doc, nr_doc,
       max(explicatie)::varchar(200) as explicatie,
       sum(valoare_db) as valoare_db, sum(valoare_cr) as valoare_cr,
       sum(valoare_db_lei) as valoare_db_lei, sum(valoare_cr_lei) as valoare_cr_lei, data_incep, data_sf
  from view_conta_rulaj_per
 group by conts, conta, moneda, conts_coresp, conta_coresp, data_doc, tip_doc, nr_doc, data_incep, data_sf;

-- Expenses (class 6, debit less credit) and revenues (class 7, credit less
-- debit) per analytic account: of data_incep .. data_sf, and of the
-- comparison period data_incep_bal .. data_sf_bal.
create function o_ch_ven_per(pdata_incep date, pdata_sf date)
returns table (conts varchar, conta varchar, chven varchar, den_conta varchar, valoare_lei double precision)
language sql stable as $$
select m.conts::varchar(7), m.conta::varchar(25),
       (case when left(m.conts, 1) = '6' then 'Cheltuieli' else 'Venituri' end)::varchar(10), ca.den_conta,
       round(sum(case when left(m.conts, 1) = '6' then m.valoare_db_lei - m.valoare_cr_lei
                      else m.valoare_cr_lei - m.valoare_db_lei end)::numeric, 2)::double precision
  from o_contab_miscari(pdata_incep, pdata_sf) m
  left join conta ca on ca.conts = m.conts and ca.conta = m.conta
 where left(m.conts, 1) in ('6', '7')
 group by m.conts, m.conta, ca.den_conta
$$;

create view view_ch_ven_per as
select v.*, l.data_incep, l.data_sf, l.data_incep_bal, l.data_sf_bal
  from data_list l cross join lateral o_ch_ven_per(l.data_incep, l.data_sf) v;

create view view_ch_ven_per_ant as
select v.*, l.data_incep, l.data_sf, l.data_incep_bal, l.data_sf_bal
  from data_list l cross join lateral o_ch_ven_per(l.data_incep_bal, l.data_sf_bal) v;

-- The accounts of costs and revenues booked in advance (cont_fix 'Cheltuieli
-- in Avans' and 'Venituri in Avans', else 471 and 472): per account,
-- partner and document, the balance at data_sf (the day before the period),
-- the movements of data_incep_bal .. data_sf_bal and the final balance.
create view view_balanta_ch_ven_anticipate as
with l as (select data_sf, data_incep_bal, data_sf_bal from data_list limit 1),
conturi as (
    select coalesce((select conts from cont_fix where functionalitate_conts = 'Cheltuieli in Avans'), '471') as conts
    union
    select coalesce((select conts from cont_fix where functionalitate_conts = 'Venituri in Avans'), '472')
),
m as (
    select x.conts::varchar(7) as conts, x.conta::varchar(25) as conta, x.partener, x.data_doc, x.tip_doc, x.nr_doc,
           case when x.data_doc <= l.data_sf then x.valoare_db_lei - x.valoare_cr_lei else 0 end as init,
           case when x.data_doc >= l.data_incep_bal then x.valoare_db_lei else 0 end as db,
           case when x.data_doc >= l.data_incep_bal then x.valoare_cr_lei else 0 end as cr
      from l cross join lateral o_contab_miscari(date '1900-01-01', l.data_sf_bal) x
     where x.conts in (select conts from conturi)
)
select m.conts, m.conta, ca.den_conta, m.partener, m.data_doc, m.tip_doc, m.nr_doc,
       round(greatest(sum(m.init), 0)::numeric, 2)::double precision as sold_init_db,
       round(greatest(-sum(m.init), 0)::numeric, 2)::double precision as sold_init_cr,
       round(sum(m.db)::numeric, 2)::double precision as rulaj_db,
       round(sum(m.cr)::numeric, 2)::double precision as rulaj_cr,
       round(greatest(sum(m.init + m.db - m.cr), 0)::numeric, 2)::double precision as sold_final_db,
       round(greatest(-sum(m.init + m.db - m.cr), 0)::numeric, 2)::double precision as sold_final_cr,
       (select data_incep_bal from l) as data_incep_bal, (select data_sf_bal from l) as data_sf_bal
  from m
  left join conta ca on ca.conts = m.conts and ca.conta = m.conta
 group by m.conts, m.conta, ca.den_conta, m.partener, m.data_doc, m.tip_doc, m.nr_doc
having round(sum(m.init)::numeric, 2) <> 0 or round(sum(m.db)::numeric, 2) <> 0 or round(sum(m.cr)::numeric, 2) <> 0;

-- What stands on 471 (costs paid in advance, debit) and 472 (revenues
-- cashed in advance, credit) per internal order and document at data_sf;
-- profit is the revenue less the cost.
create view view_sold_471_472 as
with l as (select data_sf from data_list limit 1),
m as (
    select x.*
      from l cross join lateral o_contab_miscari(date '1900-01-01', l.data_sf) x
     where x.conts in ('471', '472')
)
select m.conts::varchar(7) as conts, m.conta::varchar(25) as conta, m.com_int::varchar(25) as com_int,
       m.com_int::varchar(25) as com_int_bilet, max(m.loc)::varchar(25) as loc,
       m.data_doc, m.tip_doc, m.nr_doc, max(m.partener)::varchar(100) as partener,
       ci.data_incep as data_incep_comanda, ci.data_sf as data_sf_comanda,
       round(sum(case when m.conts = '471' then m.valoare_db - m.valoare_cr end)::numeric, 2)::double precision
           as valoare471,
       round(sum(case when m.conts = '472' then m.valoare_cr - m.valoare_db end)::numeric, 2)::double precision
           as valoare472,
       round(sum(case when m.conts = '471' then m.valoare_db_lei - m.valoare_cr_lei end)::numeric, 2)::double precision
           as valoare471_lei,
       round(sum(case when m.conts = '472' then m.valoare_cr_lei - m.valoare_db_lei end)::numeric, 2)::double precision
           as valoare472_lei,
       round(sum(m.valoare_cr_lei - m.valoare_db_lei)::numeric, 2)::double precision as profit,
       ci.val_comanda as val_furn_previz_lei, max(m.moneda)::varchar(3) as mon_furn,
       (select data_sf from l) as data_sf
  from m
  left join com_int ci on ci.com_int = m.com_int
 group by m.conts, m.conta, m.com_int, m.data_doc, m.tip_doc, m.nr_doc, ci.data_incep, ci.data_sf, ci.val_comanda
having round(sum(m.valoare_db_lei - m.valoare_cr_lei)::numeric, 2) <> 0;

-- The supplier delivery notes not yet invoiced (408) also by internal order,
-- with their rest as the cost booked in advance, as the deferred balances
-- read them.
create or replace view view_sold_408_418 as
with dl as (select data_sf as sf from data_list limit 1)
select a.data_doc, a.tip_doc, a.nr_doc, a.partener, coalesce(a.moneda, 'Lei') as moneda, coalesce(a.curs, 1) as curs,
       coalesce(a.conts_doc, '408')::varchar(7) as conts, coalesce(a.conta_doc, a.conts_doc, '408')::varchar(25) as conta,
       coalesce(a.com_int, '')::varchar(25) as com_int_bilet, a.eu_punct_lucru,
       v.valoare::numeric(18,2) as val_aviz, coalesce(f.facturat, 0)::numeric(18,2) as val_facturat,
       (v.valoare - coalesce(f.facturat, 0))::numeric(18,2) as sold,
       ((v.valoare - coalesce(f.facturat, 0)) * coalesce(a.curs, 1))::numeric(18,2) as sold_lei,
       dl.sf as data_sf,
       a.loc, ci.data_incep as data_incep_comanda, ci.data_sf as data_sf_comanda,
       (v.valoare - coalesce(f.facturat, 0))::double precision as valoare471,
       0::double precision as valoare472,
       ((v.valoare - coalesce(f.facturat, 0)) * coalesce(a.curs, 1))::double precision as valoare471_lei,
       0::double precision as valoare472_lei
  from doc a
  cross join dl
  cross join lateral (select coalesce(sum(coalesce(p.cant, 0) * coalesce(p.pret, 0)), 0) as valoare
                        from doc_poz p
                       where p.data_doc = a.data_doc and p.tip_doc = a.tip_doc and p.nr_doc = a.nr_doc) v
  left join lateral (select sum(coalesce(fp.cant, 0) * coalesce(ap.pret, 0)) as facturat
                       from doc_poz ap
                       join doc_poz fp on fp.data_doc_initial = ap.data_doc and fp.tip_doc_initial = ap.tip_doc
                                      and fp.nr_doc_initial = ap.nr_doc and fp.scv_initial = ap.scv
                       join doc fd on fd.data_doc = fp.data_doc and fd.tip_doc = fp.tip_doc and fd.nr_doc = fp.nr_doc
                      where ap.data_doc = a.data_doc and ap.tip_doc = a.tip_doc and ap.nr_doc = a.nr_doc
                        and fd.data_anulare is null and fd.data_doc <= dl.sf) f on true
  left join com_int ci on ci.com_int = a.com_int
 where a.tip_doc = 'AVZ_F' and a.data_anulare is null and a.data_doc <= dl.sf
   and round((v.valoare - coalesce(f.facturat, 0))::numeric, 2) <> 0;

-- ---------------------------------------------------------------------------
-- The tourism expense reports. A line of a posting that names an internal
-- order (a trip or a group) is a cost when its debit account is an expense
-- (class 6) or a cost booked in advance or still to be invoiced (471, 408),
-- a revenue when its credit account is a revenue (class 7) or a revenue
-- cashed in advance or still to be invoiced (472, 418); other lines (VAT,
-- payments) are not in the report, nor the release of an amount booked in
-- advance (its other account is 471 or 472), already in it once. The cost
-- or revenue account is the line's conts.
-- ---------------------------------------------------------------------------
create function o_decont_turism_linii(pdata_incep date, pdata_sf date)
returns table (com_int varchar, data_doc date, tip_doc varchar, nr_doc varchar, scv integer, partener varchar,
               lot varchar, activitate varchar, conts varchar, conta varchar, chelt_ven varchar, moneda varchar,
               cheltuieli double precision, venituri double precision, cheltuieli_moneda double precision,
               venituri_moneda double precision, grup_tip_tva varchar, explicatie varchar)
language sql stable as $$
with x as (
    select v.*,
           case when (left(v.conts, 1) = '6' or v.conts in ('471', '408'))
                     and coalesce(v.conts_coresp, '') not in ('471', '472') then 'C'
                when (left(v.conts_coresp, 1) = '7' or v.conts_coresp in ('472', '418'))
                     and coalesce(v.conts, '') not in ('471', '472') then 'V' end as cv
      from o_contab_det(pdata_incep, pdata_sf) v
)
select x.com_int, x.data_doc, x.tip_doc, x.nr_doc, x.scv, x.partener, x.lot, x.activitate,
       (case x.cv when 'C' then x.conts else x.conts_coresp end)::varchar(7),
       (case x.cv when 'C' then x.conta else x.conta_coresp end)::varchar(25),
       (case x.cv when 'C' then 'Cheltuieli' else 'Venituri' end)::varchar(10), x.moneda,
       round((case x.cv when 'C' then x.valoare_lei else 0 end)::numeric, 2)::double precision,
       round((case x.cv when 'V' then x.valoare_lei else 0 end)::numeric, 2)::double precision,
       round((case x.cv when 'C' then x.valoare else 0 end)::numeric, 2)::double precision,
       round((case x.cv when 'V' then x.valoare else 0 end)::numeric, 2)::double precision,
       coalesce(p.tip_tratare_tva, d.tip_tratare_tva, 'Normal')::varchar(10),
       left(coalesce(x.detaliu_articol, x.reprezentind), 200)::varchar(200)
  from x
  left join doc d on d.data_doc = x.data_doc and d.tip_doc = x.tip_doc and d.nr_doc = x.nr_doc
  left join doc_poz p on p.data_doc = x.data_doc and p.tip_doc = x.tip_doc and p.nr_doc = x.nr_doc and p.scv = x.scv
 where x.cv is not null and coalesce(x.com_int, '') <> ''
$$;

-- The costs and revenues of the orders in data_incep .. data_sf, line by
-- line.
create view view_decont_turism as
select t.com_int, ci.den_comanda, ci.gr_com_int, t.activitate, t.data_doc, t.tip_doc, t.nr_doc, t.scv, t.partener,
       t.lot, t.conts, t.conta, t.chelt_ven, t.moneda, t.cheltuieli, t.venituri,
       round((t.venituri - t.cheltuieli)::numeric, 2)::double precision as profit,
       t.cheltuieli as cheltuieli_doc, t.venituri as venituri_doc,
       t.cheltuieli_moneda as cheltuieli_doc_moneda, t.venituri_moneda as venituri_doc_moneda,
       round((t.venituri - t.cheltuieli)::numeric, 2)::double precision as profit_doc,
       t.grup_tip_tva, coalesce(t.activitate, t.chelt_ven)::varchar(50) as grup_detaliu, t.explicatie,
       ci.data_confirmare_decont, ci.data_sf as data_sf_comanda, l.data_incep, l.data_sf
  from data_list l
 cross join lateral o_decont_turism_linii(l.data_incep, l.data_sf) t
  left join com_int ci on ci.com_int = t.com_int;

-- Every posting line of every period from both of its accounts, with the
-- document's rate: the deferred costs and revenues are picked from it by
-- account and date.
create view view_decont_turism1 as
select m.data_doc, m.tip_doc, m.nr_doc, m.scv, m.com_int, m.partener, m.moneda, coalesce(d.curs, 1) as curs,
       m.conts, m.conta, m.valoare_db - m.valoare_cr as valoare, m.valoare_db_lei - m.valoare_cr_lei as valoare_lei
  from o_contab_miscari(date '1900-01-01', date '2999-12-31') m
  left join doc d on d.data_doc = m.data_doc and d.tip_doc = m.tip_doc and d.nr_doc = m.nr_doc;

-- The check of the expense reports: each line with what its order lacks.
create view view_verif_decont_turism as
select v.*,
       (case when sum(v.venituri) over w = 0 then 'Comanda fara venituri'
             when sum(v.cheltuieli) over w = 0 then 'Comanda fara cheltuieli'
             when sum(v.venituri - v.cheltuieli) over w < 0 then 'Comanda cu pierdere'
             else 'Corect' end)::varchar(30) as verificare
  from view_decont_turism v
window w as (partition by v.com_int);

-- Ticket sales (activity 'TK') of every period, with the confirmation of
-- their order's report.
create view view_decont_tk as
select t.data_doc, t.tip_doc, t.nr_doc, t.scv, t.lot, t.moneda, t.partener, t.cheltuieli, t.venituri,
       round((t.venituri - t.cheltuieli)::numeric, 2)::double precision as profit,
       ci.data_confirmare_decont::date as data_confirmare_decont, t.conts, t.conta, t.activitate, t.com_int
  from o_decont_turism_linii(date '1900-01-01', date '2999-12-31') t
  left join com_int ci on ci.com_int = t.com_int
 where t.activitate = 'TK';

-- The orders under the special rule for travel agencies, whose report was
-- confirmed in data_incep .. data_sf: per document, its revenues and costs;
-- the margin is the commission and carries the VAT included in it, at the
-- standard rate of the document's day.
create view view_decont_turism_tva_inclus as
with l as (select data_incep, data_sf from data_list limit 1)
select t.data_doc, t.tip_doc, t.nr_doc, t.com_int, max(t.partener)::varchar(100) as partener, l.data_incep, l.data_sf,
       round(sum(t.venituri)::numeric, 2)::double precision as venituri,
       round(sum(t.cheltuieli)::numeric, 2)::double precision as cheltuieli,
       ci.data_confirmare_decont, ci.data_sf as data_sf_comanda, o_cota_tva_standard(t.data_doc) as proc_tva,
       coalesce(ci.tip_com_int, 'Regim special')::varchar(20) as tip_decont,
       round(sum(t.venituri - t.cheltuieli)::numeric, 2)::double precision as profit,
       round(sum(t.venituri - t.cheltuieli)::numeric, 2)::double precision as comision,
       round((sum(t.venituri - t.cheltuieli) * o_cota_tva_standard(t.data_doc) / (100 + o_cota_tva_standard(t.data_doc)))::numeric,
             2)::double precision as tvacomision
  from l
 cross join lateral o_decont_turism_linii(date '1900-01-01', date '2999-12-31') t
  join com_int ci on ci.com_int = t.com_int
 where ci.data_confirmare_decont::date between l.data_incep and l.data_sf
 group by t.data_doc, t.tip_doc, t.nr_doc, t.com_int, l.data_incep, l.data_sf, ci.data_confirmare_decont, ci.data_sf,
          ci.tip_com_int;

-- The yearly reporting of the years of data_incep .. data_sf: per year,
-- cost or revenue, order group and activity, the amounts of each month in
-- lei, the month's mean euro rate and the amounts in euro, with the year's
-- totals; scv numbers the rows of a year in their order.
create view view_reporting_turism_ani_grupe_activitati as
with l as (select data_incep, data_sf from data_list limit 1),
r as (
    select extract(year from t.data_doc)::integer as an, extract(month from t.data_doc)::integer as luna,
           t.chelt_ven as cv, coalesce(ci.gr_com_int, '')::varchar(20) as grupa,
           coalesce(t.activitate, '')::varchar(50) as activitate, t.cheltuieli + t.venituri as valoare_lei
      from l cross join lateral o_decont_turism_linii(l.data_incep, l.data_sf) t
      left join com_int ci on ci.com_int = t.com_int
),
c as (
    select extract(year from data_curs)::integer as an, extract(month from data_curs)::integer as luna,
           round(avg(curs_bnr)::numeric, 4)::double precision as curs
      from curs, l
     where moneda = 'EUR' and data_curs between l.data_incep and l.data_sf
     group by 1, 2
),
a as (
    select r.an, r.cv, r.grupa, r.activitate,
       round(sum(case when r.luna = 1 then r.valoare_lei end)::numeric, 2)::double precision as val_ron_01,
       round(sum(case when r.luna = 2 then r.valoare_lei end)::numeric, 2)::double precision as val_ron_02,
       round(sum(case when r.luna = 3 then r.valoare_lei end)::numeric, 2)::double precision as val_ron_03,
       round(sum(case when r.luna = 4 then r.valoare_lei end)::numeric, 2)::double precision as val_ron_04,
       round(sum(case when r.luna = 5 then r.valoare_lei end)::numeric, 2)::double precision as val_ron_05,
       round(sum(case when r.luna = 6 then r.valoare_lei end)::numeric, 2)::double precision as val_ron_06,
       round(sum(case when r.luna = 7 then r.valoare_lei end)::numeric, 2)::double precision as val_ron_07,
       round(sum(case when r.luna = 8 then r.valoare_lei end)::numeric, 2)::double precision as val_ron_08,
       round(sum(case when r.luna = 9 then r.valoare_lei end)::numeric, 2)::double precision as val_ron_09,
       round(sum(case when r.luna = 10 then r.valoare_lei end)::numeric, 2)::double precision as val_ron_10,
       round(sum(case when r.luna = 11 then r.valoare_lei end)::numeric, 2)::double precision as val_ron_11,
       round(sum(case when r.luna = 12 then r.valoare_lei end)::numeric, 2)::double precision as val_ron_12,
       round(sum(r.valoare_lei)::numeric, 2)::double precision as val_ron_total
      from r
     group by r.an, r.cv, r.grupa, r.activitate
),
ac as (
    select a.*,
       max(case when c.luna = 1 then c.curs end) as curs_mediu_01,
       max(case when c.luna = 2 then c.curs end) as curs_mediu_02,
       max(case when c.luna = 3 then c.curs end) as curs_mediu_03,
       max(case when c.luna = 4 then c.curs end) as curs_mediu_04,
       max(case when c.luna = 5 then c.curs end) as curs_mediu_05,
       max(case when c.luna = 6 then c.curs end) as curs_mediu_06,
       max(case when c.luna = 7 then c.curs end) as curs_mediu_07,
       max(case when c.luna = 8 then c.curs end) as curs_mediu_08,
       max(case when c.luna = 9 then c.curs end) as curs_mediu_09,
       max(case when c.luna = 10 then c.curs end) as curs_mediu_10,
       max(case when c.luna = 11 then c.curs end) as curs_mediu_11,
       max(case when c.luna = 12 then c.curs end) as curs_mediu_12
      from a left join c on c.an = a.an
     group by a.an, a.cv, a.grupa, a.activitate, a.val_ron_01, a.val_ron_02, a.val_ron_03, a.val_ron_04, a.val_ron_05, a.val_ron_06, a.val_ron_07, a.val_ron_08, a.val_ron_09, a.val_ron_10, a.val_ron_11, a.val_ron_12, a.val_ron_total
)
select 'Detaliu'::varchar(10) as tip_rand, a.cv::varchar(10) as tip_total_cva, a.an, a.cv, a.grupa, a.activitate,
       a.val_ron_01, a.val_ron_02, a.val_ron_03, a.val_ron_04, a.val_ron_05, a.val_ron_06, a.val_ron_07, a.val_ron_08, a.val_ron_09, a.val_ron_10, a.val_ron_11, a.val_ron_12,
       a.curs_mediu_01, a.curs_mediu_02, a.curs_mediu_03, a.curs_mediu_04, a.curs_mediu_05, a.curs_mediu_06, a.curs_mediu_07, a.curs_mediu_08, a.curs_mediu_09, a.curs_mediu_10, a.curs_mediu_11, a.curs_mediu_12,
       round((a.val_ron_01 / nullif(a.curs_mediu_01, 0))::numeric, 2)::double precision as val_eur_01,
       round((a.val_ron_02 / nullif(a.curs_mediu_02, 0))::numeric, 2)::double precision as val_eur_02,
       round((a.val_ron_03 / nullif(a.curs_mediu_03, 0))::numeric, 2)::double precision as val_eur_03,
       round((a.val_ron_04 / nullif(a.curs_mediu_04, 0))::numeric, 2)::double precision as val_eur_04,
       round((a.val_ron_05 / nullif(a.curs_mediu_05, 0))::numeric, 2)::double precision as val_eur_05,
       round((a.val_ron_06 / nullif(a.curs_mediu_06, 0))::numeric, 2)::double precision as val_eur_06,
       round((a.val_ron_07 / nullif(a.curs_mediu_07, 0))::numeric, 2)::double precision as val_eur_07,
       round((a.val_ron_08 / nullif(a.curs_mediu_08, 0))::numeric, 2)::double precision as val_eur_08,
       round((a.val_ron_09 / nullif(a.curs_mediu_09, 0))::numeric, 2)::double precision as val_eur_09,
       round((a.val_ron_10 / nullif(a.curs_mediu_10, 0))::numeric, 2)::double precision as val_eur_10,
       round((a.val_ron_11 / nullif(a.curs_mediu_11, 0))::numeric, 2)::double precision as val_eur_11,
       round((a.val_ron_12 / nullif(a.curs_mediu_12, 0))::numeric, 2)::double precision as val_eur_12,
       a.val_ron_total,
       round((coalesce(a.val_ron_01 / nullif(a.curs_mediu_01, 0), 0) + coalesce(a.val_ron_02 / nullif(a.curs_mediu_02, 0), 0) + coalesce(a.val_ron_03 / nullif(a.curs_mediu_03, 0), 0) + coalesce(a.val_ron_04 / nullif(a.curs_mediu_04, 0), 0) + coalesce(a.val_ron_05 / nullif(a.curs_mediu_05, 0), 0) + coalesce(a.val_ron_06 / nullif(a.curs_mediu_06, 0), 0) + coalesce(a.val_ron_07 / nullif(a.curs_mediu_07, 0), 0) + coalesce(a.val_ron_08 / nullif(a.curs_mediu_08, 0), 0) + coalesce(a.val_ron_09 / nullif(a.curs_mediu_09, 0), 0) + coalesce(a.val_ron_10 / nullif(a.curs_mediu_10, 0), 0) + coalesce(a.val_ron_11 / nullif(a.curs_mediu_11, 0), 0) + coalesce(a.val_ron_12 / nullif(a.curs_mediu_12, 0), 0))::numeric, 2)::double precision as val_eur_total,
       (a.cv || ' ' || a.grupa || ' ' || a.activitate)::varchar(200) as explicatie,
       (select data_incep from l) as data_incep, (select data_sf from l) as data_sf,
       row_number() over (partition by a.an order by a.cv desc, a.grupa, a.activitate)::integer as scv
  from ac a;
