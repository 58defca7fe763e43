-- ---------------------------------------------------------------------------
-- Company database: the trial balances over the postings.
--
-- The period is read from data_list: the balance month starts on
-- data_incep_bal and ends with the month of data_sf, its last day included
-- (the lists write the day before the month's last day into data_sf). The
-- year starts on 1 January of data_incep_bal's year and opens with the
-- conta_sold rows dated the day before; a year after one never closed
-- opens where the earlier postings leave it (o_conta_deschidere).
--
-- Per analytic account (conts, conta), and per work point where the view's
-- name ends in _com_int (the year's opening is carried by no work point):
--   sold_db_init_lei, sold_cr_init_lei      the year's opening
--   rulaj_db_lei, rulaj_cr_lei              the month's turnover
--   total_rulaj_db_ant_lei, ..._cr_ant_lei  the year's turnover before the month
--   total_rulaj_db_lei, total_rulaj_cr_lei  the year's turnover to the month's end
--   total_sume_db_lei, total_sume_cr_lei    opening plus the year's turnover
--   sold_db_lei, sold_cr_lei                the final balance on the side the
--                                           synthetic account presents it
--                                           (D: debit, C: credit, B: its sign)
--   sold_db_lei_recalc, sold_cr_lei_recalc  the final balance on the side of
--                                           its sign
--   dbcrzr_init, dbcrzr                     DB, CR or ZR: the side of the
--                                           opening and of the final balance
-- and the same amounts in the account's currency without the suffix _lei
-- (lines in another currency count nothing there). The synthetic views
-- (_s, _s_com_int) sum the analytics of a synthetic account and present the
-- result by the synthetic account.
-- ---------------------------------------------------------------------------

set client_min_messages = warning;

-- The side of a posting line whose account is missing is kept under the
-- account '?' (synthetic, analytic or both), so that the balance still adds
-- up and shows what the postings left unassigned; the posting check of the
-- balance names the documents.
create function o_cont_necompletat(pcont varchar)
returns varchar language sql immutable as $$
    select coalesce(nullif(btrim(pcont), ''), '?')
$$;

-- Where the opening of the year that starts on pincep_an comes from, in
-- the words the balances print under their period: the closing stored for
-- the day before, or an earlier closing carried forward by the postings
-- after it, or every earlier posting when nothing was ever closed. An
-- accountant comparing the balance with the partners' balances learns from
-- it which history the opening stands on.
create function o_conta_deschidere_sursa(pincep_an date)
returns varchar language sql stable as $$
    select (case
        when max(c.data_sold) is null
            then 'Sold initial: nicio inchidere inregistrata, calculat din toate inregistrarile anterioare'
        when max(c.data_sold) = pincep_an - 1
            then 'Sold initial: inchiderea din ' || to_char(max(c.data_sold), 'DD.MM.YYYY')
        else 'Sold initial: anul ' || extract(year from pincep_an - 1)::integer
             || ' nu a fost inchis, inchiderea din ' || to_char(max(c.data_sold), 'DD.MM.YYYY')
             || ' reportata cu inregistrarile de dupa ea'
    end)::varchar
      from conta_sold c
     where c.data_sold < pincep_an
$$;

-- The sums the trial balance of pincep .. psf stands on, per account, work
-- point and phase (faza): 0 the year's opening (the latest closing stored
-- before the year, conta_sold, carried forward by the postings after it up
-- to the year's eve, netted per account on the side of its sign, carried by
-- no work point; the stored closing as it is when it is of the year's eve),
-- 1 the year's turnover before the month starting on pincep, 2 the month's.
-- Each side of a line counts in its own currency (the credit side's may
-- differ from the debit side's), the amount in the account's currency only
-- when the side is in it; a side without its account is under '?'. The
-- lines are summed once by their pair of accounts before each side is
-- counted.
--
-- One derivation of the postings serves the opening and the turnover:
-- planning it costs far more than reading it. The free posting lines, which
-- need no derivation, are read straight (o_contab_libere) and the
-- derivation gives only the others: the same lines, the documents that post
-- chosen by the one rule both read (o_contab_documente). The sums of a period
-- (o_contab_bal_rulaje_sume, $1 .. $4: the year's start, the month's start,
-- the month's end and the closing the year opens from) are one statement,
-- read in one of two ways by the size of the period (o_contab_bal_rulaje):
--   a period of many documents is planned on each call with its dates as
--   values, so that the planner counts a year of lines and hashes them
--   (planned for any period, it takes the derivation for a handful of rows
--   and sorts a year of lines on disk). It runs with room to hash: the
--   planner cannot know how few pairs of accounts a year's lines hold, and
--   with the default working memory it sorts the year's lines on disk to
--   group them and looks their documents' free lines up note by note; with
--   room it hashes both;
--   a period of few documents is read through a plan the session keeps:
--   any plan reads a few thousand rows in milliseconds, and planning the
--   derivation anew costs ten times that on every call (a month's balance,
--   its sheets and its ledger each read the sums).
--
-- Nothing is kept between calls but the plan: each reads the postings as
-- its own statement sees them. A statement that needs two levels of the
-- balance reads them from one reference to the sums (view_contab_bal_sume
-- holds every level), so that they are derived once.
create function o_contab_bal_rulaje_sume(pincep_an date, pincep date, psf date, linchis date)
returns table (conts varchar, conta varchar, eu_punct_lucru varchar, faza integer, db double precision,
               cr double precision, db_lei double precision, cr_lei double precision)
language sql stable as $$
    with perechi as (
        select v.conts, v.conta, v.conts_coresp, v.conta_coresp, v.moneda, v.moneda_coresp,
               case when v.data_doc < $1 then '' else coalesce(v.eu_punct_lucru, '') end as eu_punct_lucru,
               case when v.data_doc < $1 then 0 when v.data_doc < $2 then 1 else 2 end as faza,
               sum(coalesce(v.valoare, 0)) as valoare, sum(coalesce(v.valoare_coresp, 0)) as valoare_coresp,
               sum(coalesce(v.valoare_lei, 0)) as valoare_lei
          from (select l.data_doc, l.conts, l.conta, l.conts_coresp, l.conta_coresp, l.moneda, l.valoare,
                       l.moneda_coresp, l.valoare_coresp, l.valoare_lei, l.eu_punct_lucru
                  from o_contab_det(coalesce($4 + 1, date '1900-01-01'), $3, false) l
                union all
                select l.data_doc, l.conts, l.conta, l.conts_coresp, l.conta_coresp, l.moneda, l.valoare,
                       l.moneda_coresp, l.valoare_coresp, l.valoare_lei, l.eu_punct_lucru
                  from o_contab_libere(coalesce($4 + 1, date '1900-01-01'), $3) l) v
         group by 1, 2, 3, 4, 5, 6, 7, 8
    ), laturi as (
        select s.conts::varchar as conts, s.conta::varchar as conta, p.eu_punct_lucru::varchar as eu_punct_lucru,
               p.faza,
               sum(case when coalesce(s.moneda, 'Lei') = coalesce(ca.moneda, 'Lei') then s.db else 0 end)
                   ::double precision as db,
               sum(case when coalesce(s.moneda, 'Lei') = coalesce(ca.moneda, 'Lei') then s.cr else 0 end)
                   ::double precision as cr,
               sum(s.db_lei)::double precision as db_lei, sum(s.cr_lei)::double precision as cr_lei
          from perechi p
         cross join lateral (values (o_cont_necompletat(p.conts), o_cont_necompletat(p.conta), p.moneda,
                                     p.valoare, 0::double precision, p.valoare_lei, 0::double precision),
                                    (o_cont_necompletat(p.conts_coresp), o_cont_necompletat(p.conta_coresp),
                                     p.moneda_coresp, 0::double precision, p.valoare_coresp,
                                     0::double precision, p.valoare_lei))
                            as s(conts, conta, moneda, db, cr, db_lei, cr_lei)
          left join conta ca on ca.conts = s.conts and ca.conta = s.conta
         group by s.conts, s.conta, p.eu_punct_lucru, p.faza
    ), deschidere as (
        select c.conts, c.conta, c.sold_db as db, c.sold_cr as cr, c.sold_db_lei as db_lei,
               c.sold_cr_lei as cr_lei
          from conta_sold c
         where c.data_sold = $4
        union all
        select l.conts, l.conta, l.db, l.cr, l.db_lei, l.cr_lei from laturi l where l.faza = 0
    )
    select d.conts::varchar, d.conta::varchar, ''::varchar, 0,
           case when $4 = $1 - 1 then sum(d.db) else greatest(sum(d.db) - sum(d.cr), 0) end,
           case when $4 = $1 - 1 then sum(d.cr) else greatest(sum(d.cr) - sum(d.db), 0) end,
           case when $4 = $1 - 1 then sum(d.db_lei) else greatest(sum(d.db_lei) - sum(d.cr_lei), 0) end,
           case when $4 = $1 - 1 then sum(d.cr_lei) else greatest(sum(d.cr_lei) - sum(d.db_lei), 0) end
      from deschidere d
     group by d.conts, d.conta
    union all
    select l.conts, l.conta, l.eu_punct_lucru, l.faza, l.db, l.cr, l.db_lei, l.cr_lei
      from laturi l
     where l.faza > 0
$$;

create function o_contab_bal_rulaje(pincep_an date, pincep date, psf date)
returns table (conts varchar, conta varchar, eu_punct_lucru varchar, faza integer, db double precision,
               cr double precision, db_lei double precision, cr_lei double precision)
language plpgsql stable rows 1000 set work_mem = '32MB' as $f$
declare
    linchis date := (select max(c.data_sold) from conta_sold c where c.data_sold < pincep_an);
    lde date := coalesce(linchis + 1, date '1900-01-01');
    -- the documents and free posting lines of a period above which its
    -- sums are planned with its dates on every call
    lprag constant integer := 2000;
begin
    if (select count(*) from (select 1 from doc d where d.data_doc between lde and psf limit lprag) x)
       + (select count(*) from (select 1 from doc_contare c where c.data_doc between lde and psf limit lprag) y)
       < lprag then
        return query select * from o_contab_bal_rulaje_sume(pincep_an, pincep, psf, linchis);
    else
        return query execute 'select * from o_contab_bal_rulaje_sume($1, $2, $3, $4)'
            using pincep_an, pincep, psf, linchis;
    end if;
end $f$;

-- The opening of the year that starts on pincep_an, per analytic account:
-- the closing stored for the day before (conta_sold). A year whose previous
-- year was never closed does not open at zero: it opens with the latest
-- closing stored before it carried forward by the postings after that
-- closing (every earlier posting when nothing was ever closed), netted on
-- the side of its sign, in the account's currency and in lei. The rule is
-- the trial balance's (o_contab_bal_rulaje), read for a period that ends
-- before the year.
create function o_conta_deschidere(pincep_an date)
returns table (conts varchar, conta varchar, sold_db double precision, sold_cr double precision,
               sold_db_lei double precision, sold_cr_lei double precision)
language sql stable as $$
    select r.conts, r.conta, r.db, r.cr, r.db_lei, r.cr_lei
      from o_contab_bal_rulaje(pincep_an, pincep_an, pincep_an - 1) r
     where r.faza = 0
$$;

-- The sums of every level at once: nivel 0 analytic per work point, 1
-- analytic, 2 synthetic per work point, 3 synthetic.
create view view_contab_bal_sume as
with per as (
    select data_incep_bal as incep,
           (date_trunc('month', data_sf) + interval '1 month - 1 day')::date as sf,
           date_trunc('year', data_incep_bal)::date as incep_an
      from data_list
), miscari as (
    select r.conts, r.conta, r.eu_punct_lucru,
           case when r.faza = 0 then r.db else 0 end as init_db, case when r.faza = 0 then r.cr else 0 end as init_cr,
           case when r.faza = 0 then r.db_lei else 0 end as init_db_lei,
           case when r.faza = 0 then r.cr_lei else 0 end as init_cr_lei,
           case when r.faza = 1 then r.db else 0 end as ant_db, case when r.faza = 1 then r.cr else 0 end as ant_cr,
           case when r.faza = 1 then r.db_lei else 0 end as ant_db_lei,
           case when r.faza = 1 then r.cr_lei else 0 end as ant_cr_lei,
           case when r.faza = 2 then r.db else 0 end as rul_db, case when r.faza = 2 then r.cr else 0 end as rul_cr,
           case when r.faza = 2 then r.db_lei else 0 end as rul_db_lei,
           case when r.faza = 2 then r.cr_lei else 0 end as rul_cr_lei
      from per
     cross join lateral o_contab_bal_rulaje(per.incep_an, per.incep, per.sf) r
)
select grouping(m.conta, m.eu_punct_lucru) as nivel, m.conts::varchar(7) as conts, m.conta::varchar(25) as conta,
       m.eu_punct_lucru::varchar(50) as eu_punct_lucru,
       sum(init_db) as init_db, sum(init_cr) as init_cr, sum(init_db_lei) as init_db_lei,
       sum(init_cr_lei) as init_cr_lei, sum(ant_db) as ant_db, sum(ant_cr) as ant_cr,
       sum(ant_db_lei) as ant_db_lei, sum(ant_cr_lei) as ant_cr_lei, sum(rul_db) as rul_db, sum(rul_cr) as rul_cr,
       sum(rul_db_lei) as rul_db_lei, sum(rul_cr_lei) as rul_cr_lei,
       (select incep from per) as data_incep_bal, (select sf from per) as data_sf
  from miscari m
 group by grouping sets ((m.conts, m.conta, m.eu_punct_lucru), (m.conts, m.conta), (m.conts, m.eu_punct_lucru),
                         (m.conts));

-- The amounts of every level presented: totals, final balances and their
-- sides, rounded to the ban.
create view view_contab_bal_prezentare as
with b as (
    select s.*, coalesce(sc.prez_sold_bal, 'B') as prez_sold_bal, sc.tip_conts,
           coalesce(sc.den_conts, case when s.conts = '?' then 'Cont necompletat' end)::varchar(100) as den_conts,
           coalesce(ca.den_conta, case when '?' in (s.conts, s.conta) then 'Cont necompletat' end)::varchar(100)
               as den_conta,
           coalesce(ca.moneda, 'Lei')::varchar(3) as moneda,
           s.init_db_lei - s.init_cr_lei as init_net_lei,
           s.init_db + s.ant_db + s.rul_db - s.init_cr - s.ant_cr - s.rul_cr as net,
           s.init_db_lei + s.ant_db_lei + s.rul_db_lei - s.init_cr_lei - s.ant_cr_lei - s.rul_cr_lei as net_lei
      from view_contab_bal_sume s
      left join conts sc on sc.conts = s.conts
      left join conta ca on ca.conts = s.conts and ca.conta = s.conta
)
select nivel, data_incep_bal, data_sf, conts, conta, eu_punct_lucru, den_conta, den_conts, moneda, tip_conts,
       prez_sold_bal,
       round(init_db_lei::numeric, 2)::double precision as sold_db_init_lei,
       round(init_cr_lei::numeric, 2)::double precision as sold_cr_init_lei,
       round(rul_db_lei::numeric, 2)::double precision as rulaj_db_lei,
       round(rul_cr_lei::numeric, 2)::double precision as rulaj_cr_lei,
       round(ant_db_lei::numeric, 2)::double precision as total_rulaj_db_ant_lei,
       round(ant_cr_lei::numeric, 2)::double precision as total_rulaj_cr_ant_lei,
       round((ant_db_lei + rul_db_lei)::numeric, 2)::double precision as total_rulaj_db_lei,
       round((ant_cr_lei + rul_cr_lei)::numeric, 2)::double precision as total_rulaj_cr_lei,
       round((init_db_lei + ant_db_lei + rul_db_lei)::numeric, 2)::double precision as total_sume_db_lei,
       round((init_cr_lei + ant_cr_lei + rul_cr_lei)::numeric, 2)::double precision as total_sume_cr_lei,
       round((case prez_sold_bal when 'D' then net_lei when 'C' then 0 else greatest(net_lei, 0) end)::numeric,
             2)::double precision as sold_db_lei,
       round((case prez_sold_bal when 'D' then 0 when 'C' then -net_lei else greatest(-net_lei, 0) end)::numeric,
             2)::double precision as sold_cr_lei,
       round(greatest(net_lei, 0)::numeric, 2)::double precision as sold_db_lei_recalc,
       round(greatest(-net_lei, 0)::numeric, 2)::double precision as sold_cr_lei_recalc,
       (case when init_net_lei > 0.005 then 'DB' when init_net_lei < -0.005 then 'CR' else 'ZR' end)::varchar(2)
           as dbcrzr_init,
       (case when net_lei > 0.005 then 'DB' when net_lei < -0.005 then 'CR' else 'ZR' end)::varchar(2) as dbcrzr,
       round(init_db::numeric, 2)::double precision as sold_db_init,
       round(init_cr::numeric, 2)::double precision as sold_cr_init,
       round(rul_db::numeric, 2)::double precision as rulaj_db,
       round(rul_cr::numeric, 2)::double precision as rulaj_cr,
       round((ant_db + rul_db)::numeric, 2)::double precision as total_rulaj_db,
       round((ant_cr + rul_cr)::numeric, 2)::double precision as total_rulaj_cr,
       round((init_db + ant_db + rul_db)::numeric, 2)::double precision as total_sume_db,
       round((init_cr + ant_cr + rul_cr)::numeric, 2)::double precision as total_sume_cr,
       round((case prez_sold_bal when 'D' then net when 'C' then 0 else greatest(net, 0) end)::numeric,
             2)::double precision as sold_db,
       round((case prez_sold_bal when 'D' then 0 when 'C' then -net else greatest(-net, 0) end)::numeric,
             2)::double precision as sold_cr,
       round(greatest(net, 0)::numeric, 2)::double precision as sold_db_recalc,
       round(greatest(-net, 0)::numeric, 2)::double precision as sold_cr_recalc
  from b;

-- The analytic balance in lei and in the account's currency.
create view view_contab_bal_balanta_a_listare as
select data_incep_bal, data_sf, conts, conta, den_conta, moneda, tip_conts, prez_sold_bal,
       sold_db_init_lei, sold_cr_init_lei, rulaj_db_lei, rulaj_cr_lei, total_rulaj_db_ant_lei, total_rulaj_cr_ant_lei,
       total_rulaj_db_lei, total_rulaj_cr_lei, total_sume_db_lei, total_sume_cr_lei, sold_db_lei, sold_cr_lei,
       sold_db_lei_recalc, sold_cr_lei_recalc, dbcrzr_init, dbcrzr,
       sold_db_init, sold_cr_init, rulaj_db, rulaj_cr, total_rulaj_db, total_rulaj_cr, total_sume_db, total_sume_cr,
       sold_db, sold_cr, sold_db_recalc, sold_cr_recalc
  from view_contab_bal_prezentare
 where nivel = 1;

-- The analytic balance as the lei lists read it.
create view view_contab_bal_balanta_a_prez_sold as
select * from view_contab_bal_balanta_a_listare;

create view view_contab_bal_balanta_a_listare_com_int as
select data_incep_bal, data_sf, eu_punct_lucru, conts, conta, den_conta, moneda, tip_conts, prez_sold_bal,
       sold_db_init_lei, sold_cr_init_lei, rulaj_db_lei, rulaj_cr_lei, total_rulaj_db_ant_lei, total_rulaj_cr_ant_lei,
       total_rulaj_db_lei, total_rulaj_cr_lei, total_sume_db_lei, total_sume_cr_lei, sold_db_lei, sold_cr_lei,
       sold_db_lei_recalc, sold_cr_lei_recalc, dbcrzr_init, dbcrzr,
       sold_db_init, sold_cr_init, rulaj_db, rulaj_cr, total_rulaj_db, total_rulaj_cr, total_sume_db, total_sume_cr,
       sold_db, sold_cr, sold_db_recalc, sold_cr_recalc
  from view_contab_bal_prezentare
 where nivel = 0;

create view view_contab_bal_balanta_s as
select data_incep_bal, data_sf, conts, den_conts, tip_conts, prez_sold_bal,
       sold_db_init_lei, sold_cr_init_lei, rulaj_db_lei, rulaj_cr_lei, total_rulaj_db_ant_lei, total_rulaj_cr_ant_lei,
       total_rulaj_db_lei, total_rulaj_cr_lei, total_sume_db_lei, total_sume_cr_lei, sold_db_lei, sold_cr_lei,
       sold_db_lei_recalc, sold_cr_lei_recalc, dbcrzr_init, dbcrzr
  from view_contab_bal_prezentare
 where nivel = 3;

create view view_contab_bal_balanta_s_com_int as
select data_incep_bal, data_sf, eu_punct_lucru, conts, den_conts, tip_conts, prez_sold_bal,
       sold_db_init_lei, sold_cr_init_lei, rulaj_db_lei, rulaj_cr_lei, total_rulaj_db_ant_lei, total_rulaj_cr_ant_lei,
       total_rulaj_db_lei, total_rulaj_cr_lei, total_sume_db_lei, total_sume_cr_lei, sold_db_lei, sold_cr_lei,
       sold_db_lei_recalc, sold_cr_lei_recalc, dbcrzr_init, dbcrzr
  from view_contab_bal_prezentare
 where nivel = 2;

-- The analytic balance (nivel 1; per work point, nivel 0) with its synthetic
-- account's balances beside each row (nivel 3; per work point, nivel 2),
-- both levels read from one reference to the sums, which are derived once.
create view view_contab_bal_balanta_a_s_niveluri as
with b as materialized (
    select * from view_contab_bal_prezentare
)
select a.*,
       s.sold_db_lei_recalc as sold_db_conts, s.sold_cr_lei_recalc as sold_cr_conts,
       s.sold_db_init_lei as sold_db_init_conts, s.sold_cr_init_lei as sold_cr_init_conts,
       s.den_conts as den_conts_s
  from b a
  left join b s on s.nivel = a.nivel + 2 and s.conts = a.conts
                and s.eu_punct_lucru is not distinct from a.eu_punct_lucru
 where a.nivel in (0, 1);

-- The analytic balance with the synthetic account's balances and name.
create view view_contab_bal_balanta_a_cu_s as
select data_incep_bal, data_sf, conts, conta, den_conta, moneda, tip_conts, prez_sold_bal,
       sold_db_init_lei, sold_cr_init_lei, rulaj_db_lei, rulaj_cr_lei, total_rulaj_db_ant_lei, total_rulaj_cr_ant_lei,
       total_rulaj_db_lei, total_rulaj_cr_lei, total_sume_db_lei, total_sume_cr_lei, sold_db_lei, sold_cr_lei,
       sold_db_lei_recalc, sold_cr_lei_recalc, dbcrzr_init, dbcrzr,
       sold_db_init, sold_cr_init, rulaj_db, rulaj_cr, total_rulaj_db, total_rulaj_cr, total_sume_db, total_sume_cr,
       sold_db, sold_cr, sold_db_recalc, sold_cr_recalc,
       sold_db_conts, sold_cr_conts, sold_db_init_conts, sold_cr_init_conts, den_conts_s as den_conts
  from view_contab_bal_balanta_a_s_niveluri
 where nivel = 1;

-- The same per work point, with the synthetic account's balances of the
-- work point.
create view view_contab_bal_balanta_a_cu_s_com_int as
select data_incep_bal, data_sf, eu_punct_lucru, conts, conta, den_conta, moneda, tip_conts, prez_sold_bal,
       sold_db_init_lei, sold_cr_init_lei, rulaj_db_lei, rulaj_cr_lei, total_rulaj_db_ant_lei, total_rulaj_cr_ant_lei,
       total_rulaj_db_lei, total_rulaj_cr_lei, total_sume_db_lei, total_sume_cr_lei, sold_db_lei, sold_cr_lei,
       sold_db_lei_recalc, sold_cr_lei_recalc, dbcrzr_init, dbcrzr,
       sold_db_init, sold_cr_init, rulaj_db, rulaj_cr, total_rulaj_db, total_rulaj_cr, total_sume_db, total_sume_cr,
       sold_db, sold_cr, sold_db_recalc, sold_cr_recalc,
       sold_db_conts, sold_cr_conts, sold_db_init_conts, sold_cr_init_conts
  from view_contab_bal_balanta_a_s_niveluri
 where nivel = 0;

-- Closes a month (or a year): stores the final balance of every analytic
-- account at its last day, as the trial balance of that month shows it, so
-- that the next month shows it as the previous balance and the next year
-- opens with it. data_list is left as it was. Returns the rows stored.
create or replace function o_conta_sold_inchidere(pdata date)
returns integer language plpgsql as $$
declare
    lincep date := date_trunc('month', pdata)::date;
    lsf    date := (date_trunc('month', pdata) + interval '1 month - 1 day')::date;
    lvechi data_list%rowtype;
    ln     integer;
begin
    select * into lvechi from data_list limit 1;
    update data_list set data_incep_bal = lincep, data_incep = lincep, data_sf = lsf - 1;
    delete from conta_sold where data_sold = lsf;
    insert into conta_sold (data_sold, conts, conta, sold_db, sold_cr, sold_db_lei, sold_cr_lei, sold_db_recalc,
                            sold_cr_recalc, sold_db_lei_recalc, sold_cr_lei_recalc)
    select lsf, conts, conta, sold_db, sold_cr, sold_db_lei, sold_cr_lei, sold_db_recalc, sold_cr_recalc,
           sold_db_lei_recalc, sold_cr_lei_recalc
      from view_contab_bal_balanta_a_listare;
    get diagnostics ln = row_count;
    update data_list set data_incep_bal = lvechi.data_incep_bal, data_incep = lvechi.data_incep,
                         data_sf = lvechi.data_sf;
    return ln;
end $$;

-- ---------------------------------------------------------------------------
-- The general ledger of a year: per synthetic account, month and
-- corresponding synthetic account, what the postings from data_incep to
-- data_sf debited it from (rulaj_db) and credited it to (rulaj_cr), in lei,
-- beside the account's opening of the year (o_conta_deschidere).
-- ---------------------------------------------------------------------------
create view view_contab_carte_mare as
with per as (
    select data_incep as incep, data_sf as sf, date_trunc('year', data_incep)::date as incep_an from data_list
), linii as (
    select s.conts, s.conts_coresp, extract(month from v.data_doc)::integer as luna, s.db, s.cr
      from per
     cross join lateral o_contab_det(per.incep, per.sf) v
     cross join lateral (values (o_cont_necompletat(v.conts), o_cont_necompletat(v.conts_coresp),
                                 coalesce(v.valoare_lei, 0), 0::double precision),
                                (o_cont_necompletat(v.conts_coresp), o_cont_necompletat(v.conts),
                                 0::double precision, coalesce(v.valoare_lei, 0)))
                        as s(conts, conts_coresp, db, cr)
), deschidere as (
    select c.conts, sum(c.sold_db_lei) as sold_db_init, sum(c.sold_cr_lei) as sold_cr_init
      from per
     cross join lateral o_conta_deschidere(per.incep_an) c
     group by c.conts
)
select l.conts::varchar(7) as conts,
       coalesce(sc.den_conts, case when l.conts = '?' then 'Cont necompletat' end)::varchar(100) as den_conts,
       l.luna, l.conts_coresp::varchar(7) as conts_coresp,
       coalesce(cc.den_conts, case when l.conts_coresp = '?' then 'Cont necompletat' end)::varchar(100)
           as den_conts_coresp,
       round(sum(l.db)::numeric, 2)::double precision as rulaj_db,
       round(sum(l.cr)::numeric, 2)::double precision as rulaj_cr,
       coalesce(d.sold_db_init, 0) as sold_db_init, coalesce(d.sold_cr_init, 0) as sold_cr_init,
       (select incep from per) as data_incep, (select sf from per) as data_sf
  from linii l
  left join conts sc on sc.conts = l.conts
  left join conts cc on cc.conts = l.conts_coresp
  left join deschidere d on d.conts = l.conts
 group by l.conts, sc.den_conts, l.luna, l.conts_coresp, cc.den_conts, d.sold_db_init, d.sold_cr_init;

-- ---------------------------------------------------------------------------
-- The special accounts over data_list's period (data_incep .. data_sf):
-- what stood before it (sume*), its turnover (rulaj*), both together
-- (total*) and the balance on the side of its sign (sold*). The plain
-- balance and the sheet are in lei (amount times the line's rate), the
-- currency balance in the account's currency.
-- ---------------------------------------------------------------------------
create view view_contab_balanta_spec_sume as
select s.conts, s.conta, ca.den_conta, coalesce(ca.moneda, 'Lei')::varchar(3) as moneda, s.partener,
       s.data_doc < dl.data_incep as inainte, coalesce(s.val_db, 0) as db, coalesce(s.val_cr, 0) as cr,
       coalesce(s.val_db, 0) * s.curs as db_lei, coalesce(s.val_cr, 0) * s.curs as cr_lei,
       dl.data_incep, dl.data_sf
  from conta_spec s
  join data_list dl on s.data_doc <= dl.data_sf
  left join conta ca on ca.conts = s.conts and ca.conta = s.conta;

-- Both balances at once: in_lei tells the amounts in lei from those in the
-- account's currency.
create view view_contab_balanta_spec_ambele as
select conts, conta, den_conta, moneda, in_lei,
       round(sum(case when inainte then x.db else 0 end)::numeric, 2)::double precision as sumedb,
       round(sum(case when inainte then x.cr else 0 end)::numeric, 2)::double precision as sumecr,
       round(sum(case when inainte then 0 else x.db end)::numeric, 2)::double precision as rulajdb,
       round(sum(case when inainte then 0 else x.cr end)::numeric, 2)::double precision as rulajcr,
       round(sum(x.db)::numeric, 2)::double precision as totaldb,
       round(sum(x.cr)::numeric, 2)::double precision as totalcr,
       round(greatest(sum(x.db) - sum(x.cr), 0)::numeric, 2)::double precision as solddb,
       round(greatest(sum(x.cr) - sum(x.db), 0)::numeric, 2)::double precision as soldcr,
       data_incep, data_sf
  from view_contab_balanta_spec_sume s
 cross join lateral (values (true, s.db_lei, s.cr_lei), (false, s.db, s.cr)) as x(in_lei, db, cr)
 group by conts, conta, den_conta, moneda, in_lei, data_incep, data_sf;

create view view_contab_balanta_spec as
select conts, conta, den_conta, moneda, sumedb, sumecr, rulajdb, rulajcr, totaldb, totalcr, solddb, soldcr,
       data_incep, data_sf
  from view_contab_balanta_spec_ambele where in_lei;

create view view_contab_balanta_moneda_spec as
select conts, conta, den_conta, moneda, sumedb, sumecr, rulajdb, rulajcr, totaldb, totalcr, solddb, soldcr,
       data_incep, data_sf
  from view_contab_balanta_spec_ambele where not in_lei;

-- Per special account and partner; sortare numbers the partners of an
-- account in their order.
create view view_balanta_partener_conta_spec as
select b.*, row_number() over (partition by conts, conta order by partener)::integer as sortare
  from (select conts, conta, den_conta, moneda, coalesce(partener, '')::varchar(100) as partener,
               round(sum(case when inainte then db_lei - cr_lei else 0 end)::numeric, 2)::double precision
                   as sold_init,
               round(sum(case when inainte then 0 else db_lei end)::numeric, 2)::double precision as rulajdb,
               round(sum(case when inainte then 0 else cr_lei end)::numeric, 2)::double precision as rulajcr,
               round(greatest(sum(db_lei) - sum(cr_lei), 0)::numeric, 2)::double precision as solddb,
               round(greatest(sum(cr_lei) - sum(db_lei), 0)::numeric, 2)::double precision as soldcr,
               data_incep, data_sf
          from view_contab_balanta_spec_sume
         group by conts, conta, den_conta, moneda, coalesce(partener, ''), data_incep, data_sf) b;

-- The sheet of each special account: the balance before the period
-- (sortare 0), then its lines in date order with the running balance.
create view view_conta_spec_fisa_cont as
with dl as (select data_incep, data_sf from data_list limit 1), linii as (
    select s.conts, s.conta, s.data_doc, s.tip_doc, s.nr_doc, s.partener, s.explicatie,
           round((coalesce(s.val_db, 0) * s.curs)::numeric, 2)::double precision as val_db,
           round((coalesce(s.val_cr, 0) * s.curs)::numeric, 2)::double precision as val_cr,
           row_number() over (partition by s.conts, s.conta
                              order by s.data_doc, s.tip_doc, s.nr_doc, s.id_conta_spec)::integer as sortare
      from conta_spec s cross join dl
     where s.data_doc between dl.data_incep and dl.data_sf
), toate as (
    select s.conts, s.conta, null::date as data_doc, null::varchar as tip_doc, null::varchar as nr_doc,
           null::varchar as partener, 'Sold initial'::varchar as explicatie,
           round(sum(coalesce(s.val_db, 0) * s.curs)::numeric, 2)::double precision as val_db,
           round(sum(coalesce(s.val_cr, 0) * s.curs)::numeric, 2)::double precision as val_cr, 0 as sortare
      from conta_spec s cross join dl
     where s.data_doc < dl.data_incep
     group by s.conts, s.conta
    union all
    select * from linii
)
select t.conts::varchar(7) as conts, t.conta::varchar(25) as conta, ca.den_conta, t.sortare, t.data_doc,
       t.tip_doc::varchar(10) as tip_doc, t.nr_doc::varchar(20) as nr_doc, t.partener::varchar(100) as partener,
       t.explicatie::varchar(200) as explicatie, t.val_db, t.val_cr,
       round(sum(t.val_db - t.val_cr) over (partition by t.conts, t.conta order by t.sortare)::numeric,
             2)::double precision as sold,
       dl.data_incep, dl.data_sf
  from toate t
  cross join dl
  left join conta ca on ca.conts = t.conts and ca.conta = t.conta;
