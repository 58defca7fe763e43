-- The sales journal (the VAT register of issued invoices) over the period of
-- data_list: one row per invoice, its positions split by VAT rate.

set client_min_messages = warning;

-- ---------------------------------------------------------------------------
-- The base of the journals: the internal customer invoices of the period
-- (an external invoice is listed through its lei twin, the internal invoice
-- based on it), not cancelled and meant for the VAT journal, in Lei at the
-- invoice's rate. An invoice's lines: each position's base and VAT, each
-- rounded to the ban as the postings round them; an invoice kept without
-- positions goes in by its header, its value less its VAT as the base at
-- the rate it stores (o_jurnal_cota_antet), as the purchase journal takes
-- it. A line's rate names its column by its group in tva: 1 the standard
-- rate, 2 the reduced one, any other rate but 0 the lower ones; reverse
-- charge (o_taxare_inversa: the invoice's kind, or the treatment that rules
-- the line) and exempt lines stand apart.
-- ---------------------------------------------------------------------------
create view view_jurnal_vinz_baza as
with dl as (select data_incep as incep, data_sf as sf from data_list limit 1),
     f as (
select d.*, coalesce(d.curs, 1) as k
  from doc d
  cross join dl
 where d.tip_doc = 'FactCI' and d.data_anulare is null and coalesce(d.da_nu_jurnal_tva, true)
   and d.data_doc between dl.incep and dl.sf),
     poz0 as (
select p.data_doc, p.tip_doc, p.nr_doc, cast(coalesce(p.proc_tva, 0) as numeric) as proc_tva,
       o_taxare_inversa(f.tip_doc_fel,
                        (select t.da_nu_taxare_inversa from tip_tratare_tva t
                          where t.tip_tratare_tva = o_tratare_tva_poz(p.tip_tratare_tva, a.tip_tratare_tva,
                                                                      f.tip_tratare_tva)),
                        a.da_nu_taxare_inversa) as ti,
       round(cast(coalesce(p.cant, 0) * coalesce(p.pret, 0) * f.k as numeric), 2) as baza,
       round(cast(coalesce(p.cant, 0) * coalesce(p.pret, 0) * coalesce(p.proc_tva, 0) / 100.0 * f.k as numeric), 2)
           as tva
  from f
  join doc_poz p on p.data_doc = f.data_doc and p.tip_doc = f.tip_doc and p.nr_doc = f.nr_doc
  left join articol a on a.articol = p.articol
union all
select f.data_doc, f.tip_doc, f.nr_doc,
       o_jurnal_cota_antet(f.proc_tva, f.val_mon, f.val_mon_tva, null, f.data_doc)::numeric,
       o_taxare_inversa(f.tip_doc_fel,
                        (select t.da_nu_taxare_inversa from tip_tratare_tva t where t.tip_tratare_tva = f.tip_tratare_tva)),
       h.baza, h.tva
  from f
 cross join lateral (
     select round(cast((coalesce(f.val_mon, 0) - coalesce(f.val_mon_tva, 0)) * f.k as numeric), 2) as baza,
            round(cast(coalesce(f.val_mon_tva, 0) * f.k as numeric), 2) as tva) h
 where not exists (select 1 from doc_poz p where p.data_doc = f.data_doc and p.tip_doc = f.tip_doc
                                              and p.nr_doc = f.nr_doc)
   and (h.baza <> 0 or h.tva <> 0)),
     poz as (
select x.*, case when x.proc_tva = 0 then 0 else o_grupa_tva(x.proc_tva::double precision, x.data_doc) end as grupa,
       x.ti as inv
  from poz0 x),
-- The bases and VAT of an invoice by the rate its lines carry (those the
-- columns below split by the rate's group): a column per rate of the
-- period, each captioned with its own rate.
     cote as (
select r.data_doc, r.tip_doc, r.nr_doc, jsonb_object_agg(o_cota_tva_text(r.proc_tva::double precision), r.baza)
           as val_baza_cote,
       jsonb_object_agg(o_cota_tva_text(r.proc_tva::double precision), r.tva) as val_tva_cote
  from (select x.data_doc, x.tip_doc, x.nr_doc, x.proc_tva, sum(x.baza) as baza, sum(x.tva) as tva
          from poz x
         where x.proc_tva <> 0 and not x.inv
         group by x.data_doc, x.tip_doc, x.nr_doc, x.proc_tva) r
 group by r.data_doc, r.tip_doc, r.nr_doc)
select d.data_doc, d.tip_doc, d.nr_doc, d.tip_doc_fel, d.partener, pa.cod_cci, d.da_nu_tva_la_incasare,
       d.eu_punct_lucru, d.partener_punct_lucru, d.magazie_sursa,
       coalesce(sum(x.baza) filter (where x.grupa = 1 and not x.inv), 0) as val_baza1,
       coalesce(sum(x.tva) filter (where x.grupa = 1 and not x.inv), 0) as val_tva1,
       coalesce(sum(x.baza) filter (where x.grupa = 2 and not x.inv), 0) as val_baza2,
       coalesce(sum(x.tva) filter (where x.grupa = 2 and not x.inv), 0) as val_tva2,
       coalesce(sum(x.baza) filter (where x.proc_tva <> 0 and coalesce(x.grupa, 0) not in (1, 2) and not x.inv), 0)
           as val_baza3,
       coalesce(sum(x.tva) filter (where x.proc_tva <> 0 and coalesce(x.grupa, 0) not in (1, 2) and not x.inv), 0)
           as val_tva3,
       coalesce(sum(x.baza) filter (where x.inv), 0) as val_baza_taxa_inversa,
       coalesce(sum(x.baza) filter (where x.proc_tva = 0 and not x.inv), 0) as neimpozabile,
       coalesce(max(x.proc_tva), 0)::integer as gr_proc_tva,
       dl.incep as data_incep_list, dl.sf as data_sf_list, c.val_baza_cote, c.val_tva_cote
  from f d
  cross join dl
  left join partener pa on pa.partener = d.partener
  left join poz x on x.data_doc = d.data_doc and x.tip_doc = d.tip_doc and x.nr_doc = d.nr_doc
  left join cote c on c.data_doc = d.data_doc and c.tip_doc = d.tip_doc and c.nr_doc = d.nr_doc
 group by d.data_doc, d.tip_doc, d.nr_doc, d.tip_doc_fel, d.partener, pa.cod_cci, d.da_nu_tva_la_incasare,
          d.eu_punct_lucru, d.partener_punct_lucru, d.magazie_sursa, dl.incep, dl.sf, c.val_baza_cote,
          c.val_tva_cote;

-- The journal from 2007: the columns of the register, the document's value
-- the sum of its bases and VAT.
create view view_jurnal_vinz2007 as
select b.data_doc, b.tip_doc, b.nr_doc, b.partener, b.cod_cci,
       (b.val_baza1 + b.val_tva1 + b.val_baza2 + b.val_tva2 + b.val_baza3 + b.val_tva3 + b.val_baza_taxa_inversa
        + b.neimpozabile)::numeric(18,2) as val_doc,
       b.val_baza1::numeric(18,2) as val_baza1, b.val_tva1::numeric(18,2) as val_tva1,
       b.val_baza2::numeric(18,2) as val_baza2, b.val_tva2::numeric(18,2) as val_tva2,
       b.val_baza3::numeric(18,2) as val_baza3, b.val_tva3::numeric(18,2) as val_tva3,
       b.val_baza_taxa_inversa::numeric(18,2) as val_baza_taxa_inversa,
       0::numeric(18,2) as val_regim_special, 0::numeric(18,2) as val_baza_regim_special,
       0::numeric(18,2) as val_tva_regim_special,
       0::numeric(18,2) as val_coloana12, 0::numeric(18,2) as val_coloana13, 0::numeric(18,2) as val_coloana14,
       0::numeric(18,2) as val_coloana15, 0::numeric(18,2) as val_coloana16, 0::numeric(18,2) as val_coloana17,
       b.neimpozabile::numeric(18,2) as neimpozabile, b.gr_proc_tva, b.data_incep_list, b.data_sf_list,
       b.eu_punct_lucru, b.partener_punct_lucru, b.magazie_sursa, b.da_nu_tva_la_incasare,
       -- the bases and VAT by rate ({"21%": 500.00, "11%": 116.00})
       b.val_baza_cote, b.val_tva_cote
  from view_jurnal_vinz_baza b;

-- The journal of periods up to 2007, under its older names.
create view view_jurnal_vinz as
select data_doc, tip_doc, nr_doc, partener, cod_cci, val_doc, val_baza1, val_tva1, val_baza2, val_tva2,
       neimpozabile, (val_tva1 + val_tva2)::numeric(18,2) as val_tva_calculata,
       (val_baza1 + val_baza2)::numeric(18,2) as val_baza_calculata,
       eu_punct_lucru, partener_punct_lucru, data_incep_list, data_sf_list, val_baza_cote, val_tva_cote
  from view_jurnal_vinz2007;

-- ---------------------------------------------------------------------------
-- The journal of VAT on collection: each invoice of the period, once with
-- its own row (no collection), and once per collection of the period that
-- settled it, the VAT collected in the share of the invoice it settles
-- (nr_doc_fin names the collection; the invoice's own row has none). The
-- amount collected (val_com, in the invoice's currency) and its VAT are in
-- Lei at the invoice's rate, as the journal's other columns.
-- ---------------------------------------------------------------------------
create view view_jurnal_vinz_incas as
select j.*, null::date as data_doc_fin, null::varchar(7) as tip_doc_fin, null::varchar(15) as nr_doc_fin,
       0::numeric(18,2) as val_incasata, 0::numeric(18,2) as val_tva_incasata
  from view_jurnal_vinz2007 j
union all
select j.*, l.data_doc_fin, l.tip_doc_fin::varchar(7), l.nr_doc_fin::varchar(15),
       (coalesce(l.val_com, 0) * coalesce(i.curs, 1))::numeric(18,2),
       case when j.val_doc <> 0
            then (coalesce(l.val_com, 0) * coalesce(i.curs, 1) * (j.val_tva1 + j.val_tva2 + j.val_tva3)
                  / j.val_doc)::numeric(18,2)
            else 0 end::numeric(18,2)
  from view_jurnal_vinz2007 j
  join doc i on i.data_doc = j.data_doc and i.tip_doc = j.tip_doc and i.nr_doc = j.nr_doc
  join doc_fin l on l.data_doc_com = j.data_doc and l.tip_doc_com = j.tip_doc and l.nr_doc_com = j.nr_doc
  join doc f on f.data_doc = l.data_doc_fin and f.tip_doc = l.tip_doc_fin and f.nr_doc = l.nr_doc_fin
 where j.da_nu_tva_la_incasare and f.data_anulare is null
   and l.data_doc_fin between j.data_incep_list and j.data_sf_list;

-- ---------------------------------------------------------------------------
-- The issued documents' lists.
-- ---------------------------------------------------------------------------

-- The customer delivery notes of the period, a row per position, with the
-- invoice made from the note (none while it is not invoiced).
create view view_avize as
with dl as (select data_incep as incep, data_sf as sf from data_list limit 1)
select d.data_doc, d.tip_doc, d.nr_doc, p.scv, d.tip_doc_fel, d.partener, pa.gr_partener, d.partener_punct_lucru,
       d.eu_punct_lucru, coalesce(p.loc, d.loc)::varchar(25) as loc, d.magazie_sursa, d.magazie_dest, p.articol, p.um,
       p.cant, p.pret, coalesce(p.proc_tva, 0) as proc_tva,
       round(cast(coalesce(p.cant, 0) * coalesce(p.pret, 0) as numeric), 2) as valoare,
       round(cast(coalesce(p.cant, 0) * coalesce(p.pret, 0) * (1 + coalesce(p.proc_tva, 0) / 100) as numeric), 2)
           as valoarecutva,
       f.data_doc as data_doc_factura, f.tip_doc as tip_doc_factura, f.nr_doc as nr_doc_factura,
       dl.incep as data_incep_list, dl.sf as data_sf_list
  from doc d
  cross join dl
  join doc_poz p on p.data_doc = d.data_doc and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc
  left join partener pa on pa.partener = d.partener
  left join lateral (select c.data_doc, c.tip_doc, c.nr_doc
                       from doc_creare c
                       join doc i on i.data_doc = c.data_doc and i.tip_doc = c.tip_doc and i.nr_doc = c.nr_doc
                      where c.data_doc_sursa = d.data_doc and c.tip_doc_sursa = d.tip_doc
                        and c.nr_doc_sursa = d.nr_doc and c.tip_doc in ('FactCI', 'FactCE')
                        and i.data_anulare is null
                      order by c.data_doc, c.nr_doc
                      limit 1) f on true
 where d.tip_doc = 'AVZ_C' and d.data_anulare is null and d.data_doc between dl.incep and dl.sf;

-- The commercial documents of the period with what settled them: one row per
-- settlement link, or one row without a financial document for a document
-- not settled; rest_mon_com what is left of the document.
create view view_doc_com_doc_fin as
with dl as (select data_incep as incep, data_sf as sf from data_list limit 1)
select d.partener, coalesce(d.moneda, 'Lei')::varchar(3) as moneda, d.data_doc, d.tip_doc, d.nr_doc,
       coalesce(d.val_mon, 0)::numeric(18,2) as val_mon, t.urm_incasare, t.urm_plata,
       f.tip_doc as tip_doc_fin, f.nr_doc as nr_doc_fin, f.data_doc as data_doc_fin,
       coalesce(l.val_com, 0)::numeric(18,2) as val_com, coalesce(l.val_fin, 0)::numeric(18,2) as val_fin,
       coalesce(f.moneda, 'Lei')::varchar(3) as moneda_fin,
       (coalesce(d.val_mon, 0) - coalesce(sum(case when f.data_anulare is null then coalesce(l.val_com, 0) end)
                                            over (partition by d.data_doc, d.tip_doc, d.nr_doc), 0))::numeric(18,2)
           as rest_mon_com,
       dl.incep as data_incep, dl.sf as data_sf
  from doc d
  cross join dl
  join tip_doc t on t.tip_doc = d.tip_doc and (t.urm_incasare or t.urm_plata)
  -- a Lei invoice is settled by its external invoice's links as well, at
  -- the two rates (view_factce_geaman)
  left join (select x.data_doc_fin, x.tip_doc_fin, x.nr_doc_fin, x.data_doc_com, x.tip_doc_com, x.nr_doc_com,
                    x.val_com, x.val_fin
               from doc_fin x
             union all
             select x.data_doc_fin, x.tip_doc_fin, x.nr_doc_fin, g.data_doc_lei, g.tip_doc_lei, g.nr_doc_lei,
                    x.val_com * g.k, x.val_fin
               from doc_fin x
               join view_factce_geaman g
                 on g.data_doc = x.data_doc_com and g.tip_doc = x.tip_doc_com and g.nr_doc = x.nr_doc_com) l
    on l.data_doc_com = d.data_doc and l.tip_doc_com = d.tip_doc and l.nr_doc_com = d.nr_doc
  left join doc f on f.data_doc = l.data_doc_fin and f.tip_doc = l.tip_doc_fin and f.nr_doc = l.nr_doc_fin
 where d.data_doc between dl.incep and dl.sf and d.data_anulare is null
   and (l.data_doc_fin is null or f.data_anulare is null)
   -- an external invoice with its Lei invoice is owed through that one, a
   -- self-invoice by no one (view_doc_fara_rest)
   and not exists (select 1 from view_doc_fara_rest g
                    where g.data_doc = d.data_doc and g.tip_doc = d.tip_doc and g.nr_doc = d.nr_doc);

-- The subcontracting invoices issued in the period: the goods, the VAT, the
-- whole and the subcontracted work (the lines of articles not kept in
-- stock).
create view view_subcontractari_emise as
with dl as (select data_incep as incep, data_sf as sf from data_list limit 1)
select d.data_doc, d.tip_doc, d.nr_doc, d.partener, coalesce(d.tip_doc_fel, d.tip_doc)::varchar(50) as gr_doc,
       d.conts_doc, d.conta_doc, d.eu_punct_lucru, coalesce(d.moneda, 'Lei')::varchar(3) as moneda,
       coalesce(d.val_mon_marfa, 0)::numeric(18,2) as val_marfa, coalesce(d.val_mon_tva, 0)::numeric(18,2)
           as val_mon_tva,
       coalesce(d.val_mon, 0)::numeric(18,2) as val_mon,
       coalesce((select sum(p.cant * p.pret)
                   from doc_poz p join articol a on a.articol = p.articol
                  where p.data_doc = d.data_doc and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc
                    and not a.da_nu_stocabil), 0)::numeric(18,2) as val_subc,
       dl.incep as data_incep_list, dl.sf as data_sf_list
  from doc d
  cross join dl
 where d.tip_doc = 'FactCI' and d.tip_doc_fel = 'Subcontractare' and d.data_anulare is null
   and d.data_doc between dl.incep and dl.sf;

-- The margin of each sale line of the period (invoices and receipts; a
-- delivery note is counted by its invoice): its value, in Lei at the
-- document's rate as the sales journal takes it, against the cost of the
-- lots it discharged (doc_poz_stoc), with the supplier and entry account of
-- its first lot.
create view view_adaos_sum_art as
with dl as (select data_incep as incep, data_sf as sf from data_list limit 1)
select d.data_doc, d.tip_doc, d.nr_doc, p.scv, coalesce(p.magazie, d.magazie_sursa)::varchar(5) as magazie_sursa,
       p.articol, a.grupa_articol, a.da_nu_stocabil, d.partener, pa.gr_partener, pa.tip_dealer, s.furnizor,
       s.conts_intrare, s.conta_intrare, null::double precision as proc_impozitare_adaos,
       p.cant, v.lei as val_vanzare_lei,
       coalesce(s.val_stoc, 0)::numeric(18,2) as val_stoc_pret_intrare_lei,
       (v.lei - coalesce(s.val_stoc, 0))::numeric(18,2) as val_adaos_lei,
       dl.incep as data_incep_list, dl.sf as data_sf_list,
       -- what the sold stock brought at its sale price (the top suppliers' value)
       v.lei::numeric(18,2) as val_stoc_pret_vinzare_lei
  from doc d
  cross join dl
  join doc_poz p on p.data_doc = d.data_doc and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc
  cross join lateral (select round(cast(coalesce(p.cant, 0) * coalesce(p.pret, 0) * coalesce(d.curs, 1) as numeric), 2)
                                 as lei) v
  left join articol a on a.articol = p.articol
  left join partener pa on pa.partener = d.partener
  left join lateral (select sum(z.cant * coalesce(i.pret, z.pret_lei)) as val_stoc,
                            (array_agg(di.partener order by z.data_doc_i, z.nr_doc_i, z.scv_i))[1] as furnizor,
                            (array_agg(i.conts order by z.data_doc_i, z.nr_doc_i, z.scv_i))[1] as conts_intrare,
                            (array_agg(i.conta order by z.data_doc_i, z.nr_doc_i, z.scv_i))[1] as conta_intrare
                       from doc_poz_stoc z
                       left join doc_poz i on i.data_doc = z.data_doc_i and i.tip_doc = z.tip_doc_i
                                          and i.nr_doc = z.nr_doc_i and i.scv = z.scv_i
                       left join doc di on di.data_doc = z.data_doc_i and di.tip_doc = z.tip_doc_i
                                       and di.nr_doc = z.nr_doc_i
                      where z.data_doc_e = p.data_doc and z.tip_doc_e = p.tip_doc and z.nr_doc_e = p.nr_doc
                        and z.scv_e = p.scv) s on true
 where d.tip_doc in ('FactCI', 'B_Casa') and d.data_anulare is null
   and d.data_doc between dl.incep and dl.sf;

-- The margins by article with the group above the article's group, as the
-- margin lists by article group read them.
create view view_adaos_articol as
select v.*, g.grupa_articol_sup
  from view_adaos_sum_art v
  left join grupa_articol g on g.grupa_articol = v.grupa_articol;

-- The philatelic retail prices by issue year: the price of the year, and the
-- new price from its application date.
create table rf_preturi_filatelice (
    articol                          varchar(300) not null,
    an_filatelic                     varchar(4) not null,
    pret_amanunt_an_filatelic        double precision,
    data_aplicare_pret               date,
    pret_amanunt_nou                 double precision,
    constraint rf_preturi_filatelice_pk primary key (articol, an_filatelic)
);


-- The customer lines of the period (documents that await a collection), with
-- the article's list price, as the sales lists read them.
create view view_doc_poz_cl as
select v.*, a.pret_vanz_lei
  from view_doc_poz_tva v
  left join articol a on a.articol = v.articol
 where v.urm_incasare;

-- The customer lines of the period that carry a discount: the value before
-- it, the discount and what was invoiced.
create view view_doc_poz_rabat as
select v.data_doc, v.tip_doc, v.nr_doc, v.scv, v.articol, v.partener, v.gr_partener, v.loc, v.um, v.cant, v.pret,
       p.proc_discont_emitent as proc_rabat,
       v.val_poz_lei as valoarefararabat,
       round(v.val_poz_lei * p.proc_discont_emitent::numeric / 100, 2)::numeric(18,2) as rabat,
       (v.val_poz_lei - round(v.val_poz_lei * p.proc_discont_emitent::numeric / 100, 2))::numeric(18,2) as valoare,
       v.data_incep_list as data_incep, v.data_sf_list as data_sf
  from view_doc_poz_tva v
  join doc_poz p on p.data_doc = v.data_doc and p.tip_doc = v.tip_doc and p.nr_doc = v.nr_doc and p.scv = v.scv
 where v.urm_incasare and coalesce(p.proc_discont_emitent, 0) <> 0;
