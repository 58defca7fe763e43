-- Company database: the views the supplier lists of the report catalogue
-- read. Each takes its period from the one row of data_list, which the list
-- writes in the same transaction in which it reads the view:
--   balances, advances and account 408: data_incep_bal .. data_sf_bal;
--   positions at a date (408/418): data_sf;
--   the Intrastat declaration: data_incep .. data_sf.
-- Amounts of a document are in its currency; the _lei twins at its rate.

set client_min_messages = warning;

insert into tip_doc_fel (tip_doc, tip_doc_fel, discontinued)
values ('Contr_F', 'Leasing', false)
on conflict do nothing;

-- ---------------------------------------------------------------------------
-- The value of a document: as stated on it, else the sum of its lines with
-- their VAT, less the VAT its partner is not owed (o_doc_tva_nedatorata: a
-- purchase charged in reverse owes its supplier the base only).
-- ---------------------------------------------------------------------------
create view view_doc_valoare as
select d.data_doc, d.tip_doc, d.nr_doc,
       (coalesce(d.val_mon,
                 (select sum(coalesce(p.cant, 0) * coalesce(p.pret, 0) * (1 + coalesce(p.proc_tva, 0) / 100))
                    from doc_poz p
                   where p.data_doc = d.data_doc and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc),
                 0)
        - o_doc_tva_nedatorata(d.tip_doc_fel, t.grupa, d.val_mon_tva))::numeric(18,2) as valoare
  from doc d
  left join tip_doc t on t.tip_doc = d.tip_doc;

-- ---------------------------------------------------------------------------
-- The day an allocation counts: a payment or collection set against a
-- document (doc_fin), or a reduction of a document by a credit note
-- (doc_dimin), counts from the day it was allocated (data_repartizare), never
-- before the money moved or the document it settles existed: until then the
-- money is an advance. Every list that reads allocations, and the ledger,
-- dates them by this one day, so that the rests, the advances and the
-- partner accounts agree at every date.
-- ---------------------------------------------------------------------------
create function o_data_repartizare(pdata_repartizare date, pdata_fin date, pdata_com date) returns date
language sql immutable parallel safe as $$
    select greatest(pdata_repartizare, pdata_fin, pdata_com)
$$;

-- ---------------------------------------------------------------------------
-- What settles a commercial document, dated: payments and collections
-- linked to it (dated by the allocation's day), and reductions (the black
-- document is reduced, the red one is used up). A reduction settles a
-- document the way its side settles it: as a payment of a document followed
-- for payment, as a collection of a customer's one, so that a balance
-- subtracts it once on either side.
-- ---------------------------------------------------------------------------
-- A link to an external invoice that has its Lei invoice settles the Lei
-- invoice, at the two invoices' rates (view_factce_geaman).
create view view_doc_com_miscari as
select coalesce(g.data_doc_lei, f.data_doc_com) as data_doc_com,
       coalesce(g.tip_doc_lei, f.tip_doc_com)::varchar(7) as tip_doc_com,
       coalesce(g.nr_doc_lei, f.nr_doc_com)::varchar(15) as nr_doc_com,
       o_data_repartizare(f.data_repartizare, fd.data_doc, f.data_doc_com) as data_miscare,
       case when t.sens_partener = 'D' then coalesce(f.val_com, 0) * coalesce(g.k, 1)
            else 0 end::numeric(18,2) as plata,
       case when t.sens_partener = 'C' then coalesce(f.val_com, 0) * coalesce(g.k, 1)
            else 0 end::numeric(18,2) as incasare
  from doc_fin f
  join doc fd on fd.data_doc = f.data_doc_fin and fd.tip_doc = f.tip_doc_fin and fd.nr_doc = f.nr_doc_fin
  join tip_doc t on t.tip_doc = fd.tip_doc
  left join view_factce_geaman g
    on g.data_doc = f.data_doc_com and g.tip_doc = f.tip_doc_com and g.nr_doc = f.nr_doc_com
 where fd.data_anulare is null
union all
select x.data_doc_com, x.tip_doc_com, x.nr_doc_com, x.data_miscare,
       case when c.urm_incasare and not c.urm_plata then 0 else x.val end::numeric(18,2),
       case when c.urm_incasare and not c.urm_plata then x.val else 0 end::numeric(18,2)
  from (select r.data_doc_negru as data_doc_com, r.tip_doc_negru as tip_doc_com, r.nr_doc_negru as nr_doc_com,
               o_data_repartizare(r.data_repartizare, r.data_doc_rosu, r.data_doc_negru) as data_miscare,
               coalesce(r.val_dimin, 0) as val
          from doc_dimin r
        union all
        select r.data_doc_rosu, r.tip_doc_rosu, r.nr_doc_rosu,
               o_data_repartizare(r.data_repartizare, r.data_doc_rosu, r.data_doc_negru),
               -coalesce(r.val_dimin, 0)
          from doc_dimin r) x
  left join tip_doc c on c.tip_doc = x.tip_doc_com;

-- The national bank's rate of a currency at a date (the last one known on or
-- before it); 1 for lei.
create function o_curs_la_data(pmoneda varchar, pdata date) returns double precision
language sql stable as $$
    select case when coalesce(pmoneda, 'Lei') in ('Lei', 'RON') then 1::double precision
                else (select c.curs_bnr from curs c
                       where c.moneda = pmoneda and c.data_curs <= pdata and c.curs_bnr is not null
                       order by c.data_curs desc limit 1) end
$$;

-- ---------------------------------------------------------------------------
-- Supplier balances per document over the balance period: the balance
-- before it, what was invoiced, paid and collected in it, the final balance.
-- Documents with nothing to show in the period are left out.
-- ---------------------------------------------------------------------------
create view view_partener_bal as
with dl as (select data_incep_bal as incep, data_sf_bal as sf from data_list limit 1),
b as (
    select d.data_doc, d.tip_doc, d.nr_doc, d.partener, coalesce(d.moneda, 'Lei') as moneda,
           coalesce(d.curs, 1) as curs, d.conts_doc, d.conta_doc, d.eu_punct_lucru, d.com_int,
           coalesce(d.tip_doc_fel, t.denumire_doc, d.tip_doc)::varchar(50) as gr_doc, t.urm_plata,
           dl.incep, dl.sf,
           (case when d.data_doc < dl.incep then v.valoare else 0 end
            - coalesce(m.plata_ant, 0) + coalesce(m.incasare_ant, 0))::numeric(18,2) as sold_initial,
           (case when d.data_doc between dl.incep and dl.sf then v.valoare else 0 end)::numeric(18,2) as val_mon,
           coalesce(m.plata, 0)::numeric(18,2) as plata,
           coalesce(m.incasare, 0)::numeric(18,2) as incasare
      from doc d
      join tip_doc t on t.tip_doc = d.tip_doc
      join view_doc_valoare v on v.data_doc = d.data_doc and v.tip_doc = d.tip_doc and v.nr_doc = d.nr_doc
      cross join dl
      left join lateral (
          select sum(x.plata) filter (where x.data_miscare < dl.incep) as plata_ant,
                 sum(x.incasare) filter (where x.data_miscare < dl.incep) as incasare_ant,
                 sum(x.plata) filter (where x.data_miscare between dl.incep and dl.sf) as plata,
                 sum(x.incasare) filter (where x.data_miscare between dl.incep and dl.sf) as incasare
            from view_doc_com_miscari x
           where x.data_doc_com = d.data_doc and x.tip_doc_com = d.tip_doc and x.nr_doc_com = d.nr_doc) m on true
     where t.urm_plata and d.data_anulare is null and d.data_doc <= dl.sf
)
select b.data_doc, b.tip_doc, b.nr_doc, b.partener, b.moneda, b.curs, b.gr_doc, b.urm_plata,
       b.conts_doc, b.conta_doc, b.eu_punct_lucru, b.com_int,
       b.sold_initial, b.val_mon, b.plata, b.incasare,
       (b.sold_initial + b.val_mon - b.plata + b.incasare)::numeric(18,2) as sold_final,
       (b.sold_initial * b.curs)::numeric(18,2) as sold_initial_lei,
       (b.val_mon * b.curs)::numeric(18,2) as val_mon_lei,
       (b.plata * b.curs)::numeric(18,2) as plata_lei,
       (b.incasare * b.curs)::numeric(18,2) as incasare_lei,
       ((b.sold_initial + b.val_mon - b.plata + b.incasare) * b.curs)::numeric(18,2) as sold_final_lei,
       b.data_doc as data_sortare, b.nr_doc as nr_sortare, b.incep as data_incep, b.sf as data_sf
  from b
 where b.sold_initial <> 0 or b.val_mon <> 0 or b.plata <> 0 or b.incasare <> 0;

-- The same per account of the document, with the paying partner, the
-- commercial document and the final balance at the rate of the period's end.
create view view_partener_bal_cont as
select coalesce(b.conts_doc, '401')::varchar(7) as conts_doc, coalesce(b.conta_doc, b.conts_doc, '401')::varchar(25)
           as conta_doc,
       b.data_doc, b.tip_doc, b.nr_doc, b.partener, b.partener as partenerpl, b.moneda, b.curs, b.gr_doc,
       b.urm_plata, b.eu_punct_lucru, b.sold_initial, b.val_mon, b.plata, b.incasare, b.sold_final,
       b.sold_initial_lei, b.val_mon_lei, b.plata_lei, b.incasare_lei, b.sold_final_lei,
       b.nr_doc as nr_doc_com, b.data_doc as data_doc_com,
       (b.sold_final * coalesce(o_curs_la_data(b.moneda, b.data_sf), b.curs))::numeric(18,2) as sold_final_reevaluat,
       b.data_sortare, b.nr_sortare, b.data_incep, b.data_sf
  from view_partener_bal b;

-- ---------------------------------------------------------------------------
-- Advances: payments to suppliers (and collections from customers) posted
-- on an advance account, over the balance period, with what was allocated
-- of them to invoices (their links, on the allocation's day) before and
-- within the period.
-- ---------------------------------------------------------------------------
create view view_balanta_avans as
with dl as (select data_incep_bal as incep, data_sf_bal as sf from data_list limit 1),
b as (
    select d.data_doc, d.tip_doc, d.nr_doc, d.partener, coalesce(d.moneda, 'Lei') as moneda,
           coalesce(d.curs, 1) as curs, d.conts_avans, coalesce(d.conta_avans, d.conts_avans) as conta_avans,
           (case when t.sens_partener = 'C' then 'Clienti' else 'Furnizori' end)
               ::varchar(10) as clientfurnizor,
           d.data_doc_baza as data_doc_com, d.tip_doc_baza as tip_doc_com, d.nr_doc_baza as nr_doc_com,
           d.eu_punct_lucru, d.com_int, o.data_sf as data_sf_comanda, dl.incep, dl.sf,
           (case when d.data_doc < dl.incep then coalesce(d.val_mon, 0) else 0 end - coalesce(a.ant, 0))
               ::numeric(18,2) as sold_initial,
           (case when d.data_doc between dl.incep and dl.sf then coalesce(d.val_mon, 0) else 0 end)::numeric(18,2)
               as avans_perioada,
           coalesce(a.per, 0)::numeric(18,2) as repartizare_avans_perioada
      from doc d
      join tip_doc t on t.tip_doc = d.tip_doc
      cross join dl
      left join doc o on o.data_doc = d.data_doc_baza and o.tip_doc = d.tip_doc_baza and o.nr_doc = d.nr_doc_baza
      left join lateral (
          select sum(f.val_fin) filter (where o_data_repartizare(f.data_repartizare, d.data_doc, f.data_doc_com)
                                              < dl.incep) as ant,
                 sum(f.val_fin) filter (where o_data_repartizare(f.data_repartizare, d.data_doc, f.data_doc_com)
                                              between dl.incep and dl.sf) as per
            from doc_fin f
           where f.data_doc_fin = d.data_doc and f.tip_doc_fin = d.tip_doc and f.nr_doc_fin = d.nr_doc) a on true
     where d.conts_avans is not null and d.data_anulare is null and d.data_doc <= dl.sf
       and t.clasa = 'Financiar' and t.sens_partener is not null
)
select b.data_doc, b.tip_doc, b.nr_doc, b.partener, b.moneda, b.curs, b.conts_avans, b.conta_avans,
       b.clientfurnizor, b.data_doc_com, b.tip_doc_com, b.nr_doc_com, b.eu_punct_lucru, b.com_int,
       b.data_sf_comanda, b.sold_initial, b.avans_perioada, b.repartizare_avans_perioada,
       (b.sold_initial + b.avans_perioada - b.repartizare_avans_perioada)::numeric(18,2) as sold_final,
       ((b.sold_initial + b.avans_perioada - b.repartizare_avans_perioada)
        * coalesce(o_curs_la_data(b.moneda, b.sf), b.curs))::numeric(18,2) as sold_final_reevaluat,
       (b.avans_perioada * b.curs)::numeric(18,2) as avans_perioada_lei,
       (b.repartizare_avans_perioada * b.curs)::numeric(18,2) as repartizare_avans_perioada_lei,
       ((b.sold_initial + b.avans_perioada - b.repartizare_avans_perioada) * b.curs)::numeric(18,2)
           as sold_final_lei,
       b.incep as data_incep, b.sf as data_sf
  from b
 where b.sold_initial <> 0 or b.avans_perioada <> 0 or b.repartizare_avans_perioada <> 0;

-- ---------------------------------------------------------------------------
-- Goods received on delivery notes whose invoice has not come (account
-- 408): per note, the balance before the balance period, the notes of the
-- period (credit), what invoices took over in it (debit), and the last
-- invoice that took over its lines.
-- ---------------------------------------------------------------------------
create view view_balanta_408 as
with dl as (select data_incep_bal as incep, data_sf_bal as sf from data_list limit 1),
fact as (
    select ap.data_doc, ap.tip_doc, ap.nr_doc, f.data_doc as data_fact, f.tip_doc as tip_fact, f.nr_doc as nr_fact,
           coalesce(fp.cant, 0) * coalesce(ap.pret, 0) as valoare
      from doc_poz ap
      join doc_poz fp on fp.data_doc_initial = ap.data_doc and fp.tip_doc_initial = ap.tip_doc
                     and fp.nr_doc_initial = ap.nr_doc and fp.scv_initial = ap.scv
      join doc f on f.data_doc = fp.data_doc and f.tip_doc = fp.tip_doc and f.nr_doc = fp.nr_doc
     where ap.tip_doc = 'AVZ_F' and f.data_anulare is null
),
b as (
    select a.data_doc, a.tip_doc, a.nr_doc, a.partener, coalesce(a.moneda, 'Lei') as moneda,
           coalesce(a.curs, 1) as curs, coalesce(a.conts_doc, '408')::varchar(7) as conts,
           coalesce(a.conta_doc, a.conts_doc, '408')::varchar(25) as conta, dl.incep, dl.sf,
           (select sum(coalesce(p.cant, 0) * coalesce(p.pret, 0)) from doc_poz p
             where p.data_doc = a.data_doc and p.tip_doc = a.tip_doc and p.nr_doc = a.nr_doc) as valoare,
           (select sum(x.valoare) from fact x where x.data_doc = a.data_doc and x.tip_doc = a.tip_doc
               and x.nr_doc = a.nr_doc and x.data_fact < dl.incep) as facturat_ant,
           (select sum(x.valoare) from fact x where x.data_doc = a.data_doc and x.tip_doc = a.tip_doc
               and x.nr_doc = a.nr_doc and x.data_fact between dl.incep and dl.sf) as facturat_per,
           (select array[x.data_fact::text, x.tip_fact, x.nr_fact] from fact x
             where x.data_doc = a.data_doc and x.tip_doc = a.tip_doc and x.nr_doc = a.nr_doc and x.data_fact <= dl.sf
             order by x.data_fact desc, x.nr_fact desc limit 1) as furn
      from doc a
      cross join dl
     where a.tip_doc = 'AVZ_F' and a.data_anulare is null and a.data_doc <= dl.sf
)
select b.data_doc, b.tip_doc, b.nr_doc, b.partener, b.moneda, b.curs, b.conts, b.conta,
       (case when b.data_doc < b.incep then coalesce(b.valoare, 0) else 0 end - coalesce(b.facturat_ant, 0))
           ::numeric(18,2) as sold_initial,
       (case when b.data_doc between b.incep and b.sf then coalesce(b.valoare, 0) else 0 end)::numeric(18,2)
           as rulajcr,
       coalesce(b.facturat_per, 0)::numeric(18,2) as rulajdb,
       (coalesce(b.valoare, 0) - coalesce(b.facturat_ant, 0) - coalesce(b.facturat_per, 0))::numeric(18,2)
           as sold_final,
       b.furn[1]::date as data_doc_furn, b.furn[2]::varchar(7) as tip_doc_furn, b.furn[3]::varchar(15) as nr_doc_furn,
       b.incep as data_incep, b.sf as data_sf
  from b
 where (case when b.data_doc < b.incep then coalesce(b.valoare, 0) else 0 end - coalesce(b.facturat_ant, 0)) <> 0
    or b.data_doc between b.incep and b.sf or coalesce(b.facturat_per, 0) <> 0;

-- ---------------------------------------------------------------------------
-- Delivery notes not yet invoiced at the date data_list.data_sf (accounts
-- 408 and 418): what is left of each note at that date.
-- ---------------------------------------------------------------------------
create view view_sold_408_418 as
with dl as (select data_sf as sf from data_list limit 1)
select a.data_doc, a.tip_doc, a.nr_doc, a.partener, coalesce(a.moneda, 'Lei') as moneda, coalesce(a.curs, 1) as curs,
       coalesce(a.conts_doc, '408')::varchar(7) as conts, coalesce(a.conta_doc, a.conts_doc, '408')::varchar(25) as conta,
       coalesce(a.com_int, '')::varchar(25) as com_int_bilet, a.eu_punct_lucru,
       v.valoare::numeric(18,2) as val_aviz, coalesce(f.facturat, 0)::numeric(18,2) as val_facturat,
       (v.valoare - coalesce(f.facturat, 0))::numeric(18,2) as sold,
       ((v.valoare - coalesce(f.facturat, 0)) * coalesce(a.curs, 1))::numeric(18,2) as sold_lei,
       dl.sf as data_sf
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
 where a.tip_doc = 'AVZ_F' and a.data_anulare is null and a.data_doc <= dl.sf
   and round((v.valoare - coalesce(f.facturat, 0))::numeric, 2) <> 0;

-- ---------------------------------------------------------------------------
-- Leasing contracts: each instalment line of a contract, what invoices took
-- over of it (their lines keep the contract line as their source), the rest.
-- ---------------------------------------------------------------------------
create view view_rest_contracte_leasing as
select c.moneda, c.partener, c.data_doc, c.tip_doc, c.nr_doc, p.scv, p.articol,
       coalesce(c.conts_doc, '167')::varchar(7) as conts, coalesce(c.conta_doc, c.conts_doc, '167')::varchar(25) as conta,
       c.data_sf as data_sf_contract,
       (coalesce(p.cant, 0) * coalesce(p.pret, 0))::numeric(18,2) as val_contract,
       coalesce(f.facturat, 0)::numeric(18,2) as val_facturat,
       (coalesce(p.cant, 0) * coalesce(p.pret, 0) - coalesce(f.facturat, 0))::numeric(18,2) as rest,
       ((coalesce(p.cant, 0) * coalesce(p.pret, 0) - coalesce(f.facturat, 0)) * coalesce(c.curs, 1))::numeric(18,2)
           as rest_lei
  from doc c
  join doc_poz p on p.data_doc = c.data_doc and p.tip_doc = c.tip_doc and p.nr_doc = c.nr_doc
  left join lateral (select sum(coalesce(fp.cant, 0) * coalesce(fp.pret, 0)) as facturat
                       from doc_poz fp
                       join doc fd on fd.data_doc = fp.data_doc and fd.tip_doc = fp.tip_doc and fd.nr_doc = fp.nr_doc
                      where fp.data_doc_initial = p.data_doc and fp.tip_doc_initial = p.tip_doc
                        and fp.nr_doc_initial = p.nr_doc and fp.scv_initial = p.scv
                        and fd.data_anulare is null) f on true
 where c.tip_doc = 'Contr_F' and c.tip_doc_fel = 'Leasing' and c.data_anulare is null;

-- ---------------------------------------------------------------------------
-- The current rest of every commercial document beside the collections and
-- payments expected on it (bills of exchange not yet due).
-- ---------------------------------------------------------------------------
create view view_doc_com_rest_curent_cu_previz as
select r.data_doc, r.tip_doc, r.nr_doc, r.val_mon, d.val_mon_inc, d.val_mon_pl, d.val_mon_inc_previz,
       d.val_mon_pl_previz, r.partener, p.gr_partener, coalesce(r.moneda, 'Lei') as moneda, r.rest_mon_com,
       t.urm_plata
  from view_doc_com_rest_curent r
  join doc d on d.data_doc = r.data_doc and d.tip_doc = r.tip_doc and d.nr_doc = r.nr_doc
  join tip_doc t on t.tip_doc = r.tip_doc
  left join partener p on p.partener = r.partener;

-- ---------------------------------------------------------------------------
-- The Intrastat declaration of arrivals: the goods lines of invoices of
-- suppliers from other EU countries dated within data_incep .. data_sf,
-- valued in lei at the invoice's rate, the invoice's transport cost spread
-- over its goods by value.
-- ---------------------------------------------------------------------------
create view view_declaratie_intrastat as
with dl as (select data_incep as incep, data_sf as sf from data_list limit 1),
l as (
    select d.data_doc, d.tip_doc, d.nr_doc, d.partener, p.scv, p.articol, a.cod_art,
           coalesce(p.poz_tarifara, a.poz_tarifara) as poz_tarifara, pa.tara,
           coalesce(d.tara_origine, pa.tara) as tara_origine, coalesce(d.transport, 'Rutier')::varchar(20) as transport,
           coalesce(d.transport_mijloc, '3')::varchar(25) as mod_transport,
           (coalesce(p.cant, 0) * coalesce(p.greutate_neta, a.greutate_neta, 0))::numeric(18,3) as greutate_neta,
           p.cant,
           (coalesce(p.cant, 0) * coalesce(p.pret, 0) * coalesce(d.curs, 1))::numeric(18,2) as val_lei,
           coalesce(d.val_transport, 0) * coalesce(d.curs, 1) as transport_lei,
           sum(coalesce(p.cant, 0) * coalesce(p.pret, 0)) over (partition by d.data_doc, d.tip_doc, d.nr_doc)
               as total_doc,
           coalesce(p.cant, 0) * coalesce(p.pret, 0) as val_poz
      from doc d
      cross join dl
      join doc_poz p on p.data_doc = d.data_doc and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc
      join partener pa on pa.partener = d.partener
      join tara t on t.tara = pa.tara or t.tara_2 = pa.tara
      left join articol a on a.articol = p.articol
     where d.tip_doc in ('FactFE', 'FactFI') and t.da_nu_ue and t.tara <> 'ROU' and d.data_anulare is null
       and d.data_doc between dl.incep and dl.sf and coalesce(a.da_nu_stocabil, true)
)
select l.data_doc, l.tip_doc, l.nr_doc, l.partener, l.scv, l.articol, l.cod_art, l.poz_tarifara, l.tara,
       l.tara_origine, l.transport, l.mod_transport, l.greutate_neta, l.cant, l.val_lei,
       (l.val_lei + case when l.total_doc <> 0 then l.transport_lei * l.val_poz / l.total_doc else 0 end)
           ::numeric(18,2) as val_cu_transport_lei,
       '11'::varchar(2) as natura_tranzactie
  from l;
