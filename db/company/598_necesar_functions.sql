-- Company database: the needs run computed from sales and stock, and the
-- supplier orders generated from it.

set client_min_messages = warning;

-- ---------------------------------------------------------------------------
-- o_necesar_calcul: fills the lines of the run (pdata_incep_crt,
-- pdata_sf_crt), per work point (ppe_puncte) or for the whole company (an
-- empty work point), for every article sold on a client invoice (FactCI)
-- in the analysis period. For each line:
--   cant_statistica  the quantity sold in the analysis period (0 when
--                    pstatistica is false),
--   stoc_crt         the company's stock, stoc_crt_pl the work point's
--                    warehouses', stoc_crt_sediu the rest,
--   cant_comandata   what is still on open supplier orders (Cmd_F not
--                    closed, less what their goods receipts brought),
--   cant_stoc_recomandat  the article's maximum stock,
--   nec_aprov_propus what was sold less what is in stock (at the work point
--                    for a work point's line) and on order, never below 0
--                    and never above the maximum stock,
--   nec_aprov_aprobat the proposal, to be reviewed,
--   furnizor, pret_intrare, data_intrare  from the article's latest entry
--                    lot (the supplier of the entering document).
-- A run that already has lines is refused: its lines are deleted first.
-- ---------------------------------------------------------------------------
create or replace function o_necesar_calcul(pdata_incep_crt date, pdata_sf_crt date, pdata_incep_analiza date,
                                            pdata_sf_analiza date, puser text, pstatistica boolean,
                                            ppe_puncte boolean)
returns integer
language plpgsql
as $$
declare
    lcount integer;
begin
    if pdata_incep_crt is null or pdata_sf_crt is null or pdata_incep_analiza is null or pdata_sf_analiza is null then
        raise exception 'Completati perioada necesarului si perioada de analiza';
    end if;
    if exists (select 1 from nec_aprov_statistic
                where data_incep_crt = pdata_incep_crt and data_sf_crt = pdata_sf_crt) then
        raise exception 'Stergeti mai intii pozitiile necesarului!';
    end if;

    insert into nec_aprov_statistic_m (data_incep_crt, data_sf_crt, data_incep_analiza, data_sf_analiza, emitent)
    values (pdata_incep_crt, pdata_sf_crt, pdata_incep_analiza, pdata_sf_analiza, puser)
    on conflict (data_incep_crt, data_sf_crt) do update
        set data_incep_analiza = excluded.data_incep_analiza, data_sf_analiza = excluded.data_sf_analiza,
            emitent = coalesce(excluded.emitent, nec_aprov_statistic_m.emitent);

    with vanzari as (
        select case when ppe_puncte then coalesce(d.eu_punct_lucru, '') else '' end as eu_punct_lucru,
               p.articol, sum(coalesce(p.cant, 0)) as cant
          from doc d
          join doc_poz p on p.data_doc = d.data_doc and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc
         where d.tip_doc = 'FactCI'
           and d.data_doc between pdata_incep_analiza and pdata_sf_analiza
           and p.articol is not null
         group by 1, 2
    ), stoc_pl as (
        select coalesce(m.eu_punct_lucru, '') as eu_punct_lucru, s.articol, sum(s.cant_sold) as cant
          from stoc s
          left join magazie m on m.magazie = s.magazie
         where s.cant_sold > 0
         group by 1, 2
    ), stoc_tot as (
        select s.articol, sum(s.cant_sold) as cant from stoc s where s.cant_sold > 0 group by 1
    ), comandat as (
        select p.articol, sum(greatest(coalesce(p.cant, 0) - coalesce(r.cant, 0), 0)) as cant
          from doc d
          join doc_poz p on p.data_doc = d.data_doc and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc
          left join lateral (select sum(coalesce(q.cant, 0)) as cant
                               from doc_poz q
                              where q.tip_doc = 'NIR' and q.data_doc_initial = p.data_doc
                                and q.tip_doc_initial = p.tip_doc and q.nr_doc_initial = p.nr_doc
                                and q.scv_initial = p.scv) r on true
         where d.tip_doc = 'Cmd_F' and d.data_inchidere is null
         group by 1
    ), ultima_intrare as (
        select distinct on (s.articol) s.articol, s.pret_lei, s.data_doc_intrare, d.partener
          from stoc s
          left join doc d on d.data_doc = s.data_doc_intrare and d.tip_doc = s.tip_doc_intrare
                         and d.nr_doc = s.nr_doc_intrare
         order by s.articol, s.data_doc_intrare desc, s.id_stoc desc
    ), linii as (
        select v.eu_punct_lucru, v.articol,
               case when pstatistica then v.cant else 0 end as statistica,
               coalesce(t.cant, 0)::double precision as stoc_crt,
               coalesce(pl.cant, 0)::double precision as stoc_pl,
               coalesce(c.cant, 0)::double precision as comandat,
               a.stoc_max as recomandat,
               u.partener, u.pret_lei, u.data_doc_intrare
          from vanzari v
          left join articol a on a.articol = v.articol
          left join stoc_tot t on t.articol = v.articol
          left join stoc_pl pl on pl.articol = v.articol and pl.eu_punct_lucru = v.eu_punct_lucru and ppe_puncte
          left join comandat c on c.articol = v.articol
          left join ultima_intrare u on u.articol = v.articol
    )
    insert into nec_aprov_statistic (data_incep_crt, data_sf_crt, eu_punct_lucru, articol, nec_aprov_aprobat,
                                     nec_aprov_propus, cant_comandata, stoc_crt, cant_statistica, furnizor,
                                     stoc_crt_pl, stoc_crt_sediu, pret_intrare, data_intrare, cant_stoc_recomandat)
    select pdata_incep_crt, pdata_sf_crt, l.eu_punct_lucru, l.articol, x.propus, x.propus, l.comandat, l.stoc_crt,
           l.statistica, l.partener, l.stoc_pl, l.stoc_crt - l.stoc_pl, l.pret_lei, l.data_doc_intrare, l.recomandat
      from linii l
      cross join lateral (
          select least(greatest(l.statistica - (case when ppe_puncte then l.stoc_pl else l.stoc_crt end)
                                - l.comandat, 0),
                       coalesce(l.recomandat, 'infinity'::double precision))::double precision as propus) x;
    get diagnostics lcount = row_count;
    return lcount;
end;
$$;

create or replace function o_gen_generare_necesar_aprovizionat(pdata_incep_crt date, pdata_sf_crt date,
                                                               pdata_incep_analiza date, pdata_sf_analiza date,
                                                               puser text, pdanustatistica boolean)
returns integer
language sql
as $$
    select o_necesar_calcul(pdata_incep_crt, pdata_sf_crt, pdata_incep_analiza, pdata_sf_analiza, puser,
                            coalesce(pdanustatistica, true), true);
$$;

-- The cumulated run keeps the user who generated it, as the run per work
-- point does; a caller that names none leaves the run's user as it was.
drop function if exists o_gen_generare_necesar_aprovizionat_cumulat(date, date, date, date);
create or replace function o_gen_generare_necesar_aprovizionat_cumulat(pdata_incep_crt date, pdata_sf_crt date,
                                                                       pdata_incep_analiza date,
                                                                       pdata_sf_analiza date,
                                                                       puser text default null)
returns integer
language sql
as $$
    select o_necesar_calcul(pdata_incep_crt, pdata_sf_crt, pdata_incep_analiza, pdata_sf_analiza, puser, true, false);
$$;

-- ---------------------------------------------------------------------------
-- o_gen_generare_comenzi_furnizor: one supplier order (Cmd_F, dated today,
-- numbered from the type's series) for pfurnizor with the run's lines of
-- that supplier that have an approved quantity above 0 and no order yet,
-- at their last entry price; the lines remember the order and the run is
-- marked as having orders. Returns the order's number, or nothing when the
-- supplier has no such line.
-- ---------------------------------------------------------------------------
create or replace function o_gen_generare_comenzi_furnizor(pdataincep date, pdatasf date, puser text,
                                                           pfurnizor text)
returns text
language plpgsql
as $$
declare
    lnr   text;
    ldata date := current_date;
begin
    if not exists (select 1 from nec_aprov_statistic n
                    where n.data_incep_crt = pdataincep and n.data_sf_crt = pdatasf and n.furnizor = pfurnizor
                      and coalesce(n.nec_aprov_aprobat, 0) > 0 and n.nr_comanda_furnizor is null) then
        return null;
    end if;
    select g.vser_nr_doc into lnr from o_gen_calc_nr_doc('Cmd_F', puser, '', ldata::timestamp) g;

    insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, emitent, operator, data_crono, obs_txt)
    select ldata, 'Cmd_F', lnr, p.partener, 'Lei', 1, puser, puser, localtimestamp,
           'Necesar ' || to_char(pdataincep, 'DD.MM.YYYY') || ' - ' || to_char(pdatasf, 'DD.MM.YYYY')
      from partener p where p.partener = pfurnizor;
    if not found then
        raise exception 'Furnizorul % nu exista', pfurnizor;
    end if;

    insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva)
    select ldata, 'Cmd_F', lnr, row_number() over (order by n.articol, n.eu_punct_lucru), n.articol, a.um,
           n.nec_aprov_aprobat, n.pret_intrare, a.proc_tva
      from nec_aprov_statistic n
      left join articol a on a.articol = n.articol
     where n.data_incep_crt = pdataincep and n.data_sf_crt = pdatasf and n.furnizor = pfurnizor
       and coalesce(n.nec_aprov_aprobat, 0) > 0 and n.nr_comanda_furnizor is null;

    perform o_doc_valori_din_pozitii(ldata, 'Cmd_F', lnr);

    update nec_aprov_statistic n
       set data_comanda_furnizor = ldata, nr_comanda_furnizor = lnr
     where n.data_incep_crt = pdataincep and n.data_sf_crt = pdatasf and n.furnizor = pfurnizor
       and coalesce(n.nec_aprov_aprobat, 0) > 0 and n.nr_comanda_furnizor is null;

    update nec_aprov_statistic_m
       set obs = 'Comenzi generate'
     where data_incep_crt = pdataincep and data_sf_crt = pdatasf;
    return lnr;
end;
$$;
