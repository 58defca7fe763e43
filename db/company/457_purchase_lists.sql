-- Company database: the views of the purchase lists of a period and of the
-- purchase journal (the VAT register of purchases). Each takes its period
-- from the one row of data_list (data_incep .. data_sf), which the list
-- writes in the same transaction in which it reads the view. Amounts of a
-- position are in its document's currency; the _lei twins at the document's
-- rate.

set client_min_messages = warning;

-- ---------------------------------------------------------------------------
-- The positions of the documents of the period with their VAT, document,
-- partner, place and article data: one row per position of a document not
-- cancelled.
-- ---------------------------------------------------------------------------
create view view_doc_poz_tva as
with dl as (select data_incep as incep, data_sf as sf, coalesce(moneda_raportare, 'Lei')::varchar(3) as mon
              from data_list limit 1),
     v as (
select p.data_doc, p.tip_doc, p.nr_doc, p.scv, p.articol, p.um, p.cant, p.pret, p.proc_tva,
       p.greutate_neta, p.greutate_bruta, p.cod_colet, p.volum_colet, p.conts, p.conta, p.conts_venit, p.conta_venit,
       p.data_doc_initial, p.tip_doc_initial, p.nr_doc_initial, p.scv_initial,
       round((coalesce(p.cant, 0) * coalesce(p.pret, 0))::numeric, 2) as val_poz,
       coalesce(d.curs, 1) as curs_calc,
       p.lot, p.data_expirare, d.partener, d.data_doc_baza, d.tip_doc_baza, d.nr_doc_baza,
       d.conts_doc, d.conta_doc, d.conts_doc_tva, d.conta_doc_tva, d.conts_gar, d.conta_gar, d.conts_gar_tva,
       d.conta_gar_tva, d.conts_gar_coresp, d.conta_gar_coresp,
       coalesce(d.tip_doc_fel, t.denumire_doc, d.tip_doc)::varchar(50) as gr_doc, d.magazie_sursa,
       d.val_mon, d.val_mon_marfa, d.val_mon_tva, d.pos, d.emitent, d.operator, d.val_mon_gar, d.val_mon_gar_tva,
       p.loc, coalesce(p.com_int, d.com_int) as com_int_doc, d.comisionar, d.da_nu_contare, d.jurnal,
       coalesce(d.moneda, 'Lei')::varchar(3) as moneda, d.curs, d.transport_mijloc, d.data_listare,
       d.eu_punct_lucru, d.partener_punct_lucru, d.eu_punct_lucru_procesare, d.data_anulare,
       t.urm_plata, t.urm_incasare,
       pa.gr_partener, pa.localit, pa.tip_dealer,
       a.cod_art, a.cod_bare, a.grupa_articol, a.gr_articol_pret, a.producator, a.cod_la_producator,
       a.pret_producator, a.comis_vandabilitate_art, a.da_nu_stocabil, a.den_scurta, a.da_nu_subventie,
       a.proc_subventie, a.cod_culoare, p.detaliu_articol,
       dl.incep, dl.sf, dl.mon
  from doc d
  cross join dl
  join doc_poz p on p.data_doc = d.data_doc and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc
  join tip_doc t on t.tip_doc = d.tip_doc
  left join partener pa on pa.partener = d.partener
  left join articol a on a.articol = p.articol
 where d.data_doc between dl.incep and dl.sf
   and d.data_anulare is null)
select v.data_doc, v.tip_doc, v.nr_doc, v.scv, v.articol, v.um, v.cant, v.pret, v.proc_tva,
       v.greutate_neta, v.greutate_bruta, v.cod_colet, v.volum_colet, v.conts, v.conta, v.conts_venit, v.conta_venit,
       v.data_doc_initial, v.tip_doc_initial, v.nr_doc_initial, v.scv_initial,
       v.val_poz::numeric(18,2) as val_poz,
       round(v.val_poz * coalesce(v.proc_tva, 0)::numeric / 100, 2)::numeric(18,2) as val_poz_tva,
       (v.val_poz + round(v.val_poz * coalesce(v.proc_tva, 0)::numeric / 100, 2))::numeric(18,2) as val_poz_tot,
       round(v.val_poz * v.curs_calc::numeric, 2)::numeric(18,2) as val_poz_lei,
       round(round(v.val_poz * coalesce(v.proc_tva, 0)::numeric / 100, 2) * v.curs_calc::numeric, 2)::numeric(18,2)
           as val_poz_tva_lei,
       round((v.val_poz + round(v.val_poz * coalesce(v.proc_tva, 0)::numeric / 100, 2)) * v.curs_calc::numeric, 2)
           ::numeric(18,2) as val_poz_tot_lei,
       v.lot, v.data_expirare, v.partener, v.data_doc_baza, v.tip_doc_baza, v.nr_doc_baza,
       v.conts_doc, v.conta_doc, v.conts_doc_tva, v.conta_doc_tva, v.conts_gar, v.conta_gar, v.conts_gar_tva,
       v.conta_gar_tva, v.conts_gar_coresp, v.conta_gar_coresp, v.gr_doc, v.magazie_sursa,
       v.val_mon::numeric(18,2) as val_mon, round((v.val_mon * v.curs_calc)::numeric, 2)::numeric(18,2) as val_mon_lei,
       v.val_mon_marfa::numeric(18,2) as val_mon_marfa,
       round((v.val_mon_marfa * v.curs_calc)::numeric, 2)::numeric(18,2) as val_mon_marfa_lei,
       v.val_mon_tva::numeric(18,2) as val_mon_tva,
       round((v.val_mon_tva * v.curs_calc)::numeric, 2)::numeric(18,2) as val_mon_tva_lei,
       v.pos, v.emitent, v.operator, v.val_mon_gar::numeric(18,2) as val_mon_gar,
       v.val_mon_gar_tva::numeric(18,2) as val_mon_gar_tva,
       (coalesce(v.val_mon_gar, 0) - coalesce(v.val_mon_gar_tva, 0))::numeric(18,2) as val_mon_gar_faratva,
       v.loc, v.com_int_doc, v.comisionar, v.da_nu_contare, v.jurnal, v.moneda, v.curs, v.transport_mijloc,
       v.data_listare, v.eu_punct_lucru, v.partener_punct_lucru,
       pl.localit as localit_pl, jpl.judet as judet_pl, jpl.zona as zona_pl,
       v.gr_partener, v.localit, v.tip_dealer, jp.judet, jp.zona, jp.cod_judet,
       v.eu_punct_lucru_procesare, plp.localit as localit_pl_procesare, jplp.judet as judet_pl_procesare,
       jplp.zona as zona_pl_procesare,
       v.cod_art, v.cod_bare, v.grupa_articol, v.gr_articol_pret, v.producator, v.cod_la_producator,
       v.pret_producator, v.comis_vandabilitate_art, v.da_nu_stocabil, null::double precision as proc_impozitare_adaos,
       v.den_scurta, v.da_nu_subventie, v.proc_subventie,
       case when coalesce(v.da_nu_subventie, false)
            then round(v.val_poz * coalesce(v.proc_subventie, 0)::numeric / 100, 2) end::numeric(18,2)
           as val_poz_subventionata,
       v.cod_culoare, ac.den_culoare, v.detaliu_articol,
       g.grupa_articol_sup, g1.grupa_articol_sup as grupa_articol_sup1, g2.grupa_articol_sup as grupa_articol_sup2,
       g3.grupa_articol_sup as grupa_articol_sup3, g.den_grupa_articol,
       v.urm_incasare, v.urm_plata, o_curs_la_data(v.moneda, v.data_doc) as curs_bnr_vinzare, v.data_anulare,
       v.incep as data_incep_list, v.sf as data_sf_list, null::date as data_curs_impus,
       extract(month from v.data_doc)::integer as luna, extract(year from v.data_doc)::integer as an,
       v.mon as moneda_raportare
  from v
  left join eu_punct_lucru pl on pl.eu_punct_lucru = v.eu_punct_lucru
  left join localit lpl on lpl.localit = pl.localit
  left join judet jpl on jpl.judet = lpl.judet
  left join localit lp on lp.localit = v.localit
  left join judet jp on jp.judet = lp.judet
  left join eu_punct_lucru plp on plp.eu_punct_lucru = v.eu_punct_lucru_procesare
  left join localit lplp on lplp.localit = plp.localit
  left join judet jplp on jplp.judet = lplp.judet
  left join articol_culoare ac on ac.cod_culoare = v.cod_culoare
  left join grupa_articol g on g.grupa_articol = v.grupa_articol
  left join grupa_articol g1 on g1.grupa_articol = g.grupa_articol_sup
  left join grupa_articol g2 on g2.grupa_articol = g1.grupa_articol_sup
  left join grupa_articol g3 on g3.grupa_articol = g2.grupa_articol_sup;

comment on view view_doc_poz_tva is
    'Positions of the documents of the data_list period with their VAT, document, place and article data.';

-- The purchase and sale positions of the period, as the purchase lists read
-- them.
create view view_doc_poz as
select data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva, conts, conta, conts_doc, conta_doc,
       partener, gr_partener, com_int_doc, magazie_sursa, eu_punct_lucru, loc, moneda, curs,
       val_poz, val_poz_tva, val_poz_tot, val_poz_lei, val_poz_tva_lei, val_poz_tot_lei,
       gr_doc, urm_plata, urm_incasare, data_incep_list, data_sf_list, conts_venit, conta_venit
  from view_doc_poz_tva;

-- ---------------------------------------------------------------------------
-- The supplier documents of the period with what paid them: one row per
-- payment link, or one row without payment for a document not paid.
-- ---------------------------------------------------------------------------
create view view_fact_plati as
with dl as (select data_incep as incep, data_sf as sf from data_list limit 1)
select d.data_doc, d.tip_doc, d.nr_doc, d.partener, coalesce(d.moneda, 'Lei')::varchar(3) as moneda_com,
       d.val_mon::numeric(18,2) as val_mon, d.data_scadenta, d.conts_doc, d.conta_doc,
       f.data_doc as data_doc_fin, f.tip_doc as tip_doc_fin, f.nr_doc as nr_doc_fin,
       coalesce(l.val_com, 0)::numeric(18,2) as val_platit,
       (coalesce(d.val_mon, 0) - coalesce(sum(coalesce(l.val_com, 0)) over w, 0))::numeric(18,2) as rest_plata,
       dl.incep as data_incep_list, dl.sf as data_sf_list
  from doc d
  cross join dl
  join tip_doc t on t.tip_doc = d.tip_doc and t.urm_plata
  left join doc_fin l on l.data_doc_com = d.data_doc and l.tip_doc_com = d.tip_doc and l.nr_doc_com = d.nr_doc
  left join doc f on f.data_doc = l.data_doc_fin and f.tip_doc = l.tip_doc_fin and f.nr_doc = l.nr_doc_fin
 where d.data_doc between dl.incep and dl.sf
   and d.data_anulare is null
   and (l.data_doc_fin is null or f.data_anulare is null)
window w as (partition by d.data_doc, d.tip_doc, d.nr_doc);

-- ---------------------------------------------------------------------------
-- Intra-community acquisitions (AIC) of the period: the documents of EU
-- suppliers, goods or services by their positions.
-- ---------------------------------------------------------------------------
-- (Unquoted names: the lists write view_AIC_LIC, tipTranzactie, codFiscal.)
create view view_aic_lic as
with dl as (select data_incep as incep, data_sf as sf from data_list limit 1)
select case when bool_and(not coalesce(a.da_nu_stocabil, true)) then 'AIC-S' else 'AIC' end::varchar(10)
           as tiptranzactie,
       coalesce(pa.cod_cci, '')::varchar(20) as codfiscal, pa.tara,
       d.data_doc, d.tip_doc, d.nr_doc, d.partener, coalesce(d.moneda, 'Lei')::varchar(3) as moneda,
       round(sum(coalesce(p.cant, 0) * coalesce(p.pret, 0) * coalesce(d.curs, 1))::numeric, 2)::numeric(18,2)
           as baza_lei,
       dl.incep as data_incep_list, dl.sf as data_sf_list
  from doc d
  cross join dl
  join tip_doc t on t.tip_doc = d.tip_doc and t.urm_plata
  join doc_poz p on p.data_doc = d.data_doc and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc
  left join articol a on a.articol = p.articol
  left join partener pa on pa.partener = d.partener
 where d.data_doc between dl.incep and dl.sf
   and d.data_anulare is null
   and d.da_nu_ue
 group by pa.cod_cci, pa.tara, d.data_doc, d.tip_doc, d.nr_doc, d.partener, d.moneda, dl.incep, dl.sf;

-- ---------------------------------------------------------------------------
-- Supplier documents of the period per day (view_dedadodidevori) and in
-- detail (_det): what was bought each day, from whom and for how much.
-- ---------------------------------------------------------------------------
create view view_dedadodidevori_det as
with dl as (select data_incep as incep, data_sf as sf from data_list limit 1)
select d.data_doc, d.tip_doc, d.nr_doc, d.partener, coalesce(d.moneda, 'Lei')::varchar(3) as moneda,
       round((coalesce(d.val_mon_marfa, 0) * coalesce(d.curs, 1))::numeric, 2)::numeric(18,2) as val_marfa_lei,
       round((coalesce(d.val_mon_tva, 0) * coalesce(d.curs, 1))::numeric, 2)::numeric(18,2) as val_tva_lei,
       round((coalesce(d.val_mon, 0) * coalesce(d.curs, 1))::numeric, 2)::numeric(18,2) as val_lei,
       dl.incep as data_incep_list, dl.sf as data_sf_list
  from doc d
  cross join dl
  join tip_doc t on t.tip_doc = d.tip_doc and t.urm_plata
 where d.data_doc between dl.incep and dl.sf
   and d.data_anulare is null;

create view view_dedadodidevori as
select data_doc, count(*)::integer as nr_documente, sum(val_marfa_lei)::numeric(18,2) as val_marfa_lei,
       sum(val_tva_lei)::numeric(18,2) as val_tva_lei, sum(val_lei)::numeric(18,2) as val_lei,
       data_incep_list, data_sf_list
  from view_dedadodidevori_det
 group by data_doc, data_incep_list, data_sf_list;

-- ---------------------------------------------------------------------------
-- The purchase journal. One row per purchase document of the period that
-- goes into the VAT register (da_nu_jurnal_tva), with its bases and VAT
-- split by rate and kind of purchase:
--   mare      the standard rate (group 1 of tva)
--   mica      the reduced rate (group 2), mai_mica the lower ones
--   taxa_inversa   reverse charge (o_taxare_inversa), its VAT
--                  self-assessed at the standard rate of the document's date
--   intracomunitara(_servicii)   EU goods (services: articles not stockable)
--   neimpozabile   positions without VAT
-- tip_jurnal_c: the section ("Deductibile", "Nedeductibile"); gr_proc_tva:
-- the highest rate of the document; tip_achizitie: "Bunuri", "Servicii" or
-- "Mixt".
-- ---------------------------------------------------------------------------
-- The rate a document kept by its header goes into the journals at: the
-- rate stored on it, never one guessed from its amounts (0,09 of VAT on
-- 0,45 reads as 20 % and is 21 %). A header that stores none goes in at the
-- rate of its day whose VAT comes nearest to the one it states (a header of
-- 2.000,00 with 320,00 VAT at 19 %, not at 19,05 %), the VAT's own ratio
-- only where its day has no rate. A header without VAT is exempt, whatever
-- rate it names.
create function o_jurnal_cota_antet(pproc_tva double precision, pval_mon double precision,
                                    pval_mon_tva double precision, pval_mon_marfa double precision, pdata date)
returns double precision
language sql stable as $$
    select case
             when coalesce(pval_mon_tva, 0) = 0 then 0
             else coalesce(
                 nullif(pproc_tva, 0),
                 (select t.proc_tva
                    from o_tva_zi(pdata) t
                   where t.gr_tva is not null and t.proc_tva <> 0
                   order by abs(b.baza * t.proc_tva / 100 - pval_mon_tva), t.proc_tva desc
                   limit 1),
                 case when b.baza <> 0 then round((pval_mon_tva / b.baza * 100)::numeric, 2)::double precision end,
                 0)
           end
      from (select coalesce(pval_mon_marfa, pval_mon - pval_mon_tva) as baza) b
$$;

-- The lines of the register: every position of a purchase document that
-- goes into it, in lei at the document's rate. A document kept without
-- positions goes in by its header: a customs declaration with a line per
-- rate of its import VAT (dvi_tva), any other with its value less its VAT
-- as the base at the rate it stores (o_jurnal_cota_antet). A line is reverse charge by the
-- one rule of o_taxare_inversa (the document's kind, or the treatment that
-- rules the line); its rate's group (tva) names its column: 1 the
-- standard rate, 2 the reduced one, any other rate but 0 the lower ones.
create view view_jurnal_cump_linii as
with d as (
select d.*, coalesce(d.curs, 1) as k
  from doc d
  join tip_doc t on t.tip_doc = d.tip_doc and t.urm_plata
 where d.data_anulare is null
   and d.da_nu_jurnal_tva),
     l as (
select d.data_doc, d.tip_doc, d.nr_doc, p.scv, d.k as curs, coalesce(p.proc_tva, 0) as proc_tva,
       coalesce(o_tratare_tva_poz(p.tip_tratare_tva, a.tip_tratare_tva, d.tip_tratare_tva), 'N') as tratare,
       not coalesce(a.da_nu_stocabil, true) as serviciu,
       coalesce(p.tip_deductibilitate, 'T') as deductibilitate,
       round((coalesce(p.cant, 0) * coalesce(p.pret, 0) * d.k)::numeric, 2) as baza,
       round((coalesce(p.cant, 0) * coalesce(p.pret, 0) * d.k * coalesce(p.proc_tva, 0) / 100)::numeric, 2) as tva,
       p.loc, d.tip_doc_fel,
       o_taxare_inversa(d.tip_doc_fel,
                        (select t.da_nu_taxare_inversa from tip_tratare_tva t
                          where t.tip_tratare_tva = o_tratare_tva_poz(p.tip_tratare_tva, a.tip_tratare_tva,
                                                                      d.tip_tratare_tva)),
                        a.da_nu_taxare_inversa) as ti
  from d
  join doc_poz p on p.data_doc = d.data_doc and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc
  left join articol a on a.articol = p.articol
union all
select d.data_doc, d.tip_doc, d.nr_doc, 0, d.k, coalesce(h.proc_tva, 0), coalesce(d.tip_tratare_tva, 'N'), false, 'T',
       h.baza, h.tva, d.loc, d.tip_doc_fel,
       o_taxare_inversa(d.tip_doc_fel,
                        (select t.da_nu_taxare_inversa from tip_tratare_tva t
                          where t.tip_tratare_tva = coalesce(d.tip_tratare_tva, 'N')))
  from d
  cross join lateral (
      select v.proc_tva, round((coalesce(v.val_baza_impozitare_tva, 0) * d.k)::numeric, 2) as baza,
             round((coalesce(v.val_tva, 0) * d.k)::numeric, 2) as tva
        from dvi_tva v
       where v.data_doc = d.data_doc and v.tip_doc = d.tip_doc and v.nr_doc = d.nr_doc
      union all
      select o_jurnal_cota_antet(d.proc_tva, d.val_mon, d.val_mon_tva, d.val_mon_marfa, d.data_doc), b.baza, b.tva
        from (select round((coalesce(d.val_mon_marfa, coalesce(d.val_mon, 0) - coalesce(d.val_mon_tva, 0)) * d.k)
                           ::numeric, 2) as baza,
                     round((coalesce(d.val_mon_tva, 0) * d.k)::numeric, 2) as tva) b
       where not exists (select 1 from dvi_tva v
                          where v.data_doc = d.data_doc and v.tip_doc = d.tip_doc and v.nr_doc = d.nr_doc)) h
 where not exists (select 1 from doc_poz p where p.data_doc = d.data_doc and p.tip_doc = d.tip_doc
                                              and p.nr_doc = d.nr_doc))
select l.*,
       case when l.proc_tva = 0 then 0 else o_grupa_tva(l.proc_tva, l.data_doc) end as grupa
  from l;

create view view_jurnal_cump_baza as
with dl as (select data_incep as incep, data_sf as sf from data_list limit 1),
     poz as (
select x.*
  from view_jurnal_cump_linii x
  cross join dl
 where x.data_doc between dl.incep and dl.sf),
     b as (
select d.data_doc, d.tip_doc, d.nr_doc, d.tip_doc_fel, d.partener, pa.cod_cci, pa.atribut_fiscal,
       d.da_nu_tva_la_incasare, d.da_nu_ue, d.eu_punct_lucru, d.partener_punct_lucru,
       min(x.loc)::varchar(25) as loc,
       sum(x.baza) as baza,
       sum(x.tva) as val_doc_tva,
       sum(x.baza) filter (where not d.da_nu_ue and not x.ti and x.grupa = 1) as val_baza_mare,
       sum(x.tva) filter (where not d.da_nu_ue and not x.ti and x.grupa = 1) as val_tva_mare,
       sum(x.baza) filter (where not d.da_nu_ue and not x.ti and x.grupa = 2) as val_baza_mica,
       sum(x.tva) filter (where not d.da_nu_ue and not x.ti and x.grupa = 2) as val_tva_mica,
       sum(x.baza) filter (where not d.da_nu_ue and not x.ti and x.proc_tva <> 0
                             and coalesce(x.grupa, 0) not in (1, 2)) as val_baza_mai_mica,
       sum(x.tva) filter (where not d.da_nu_ue and not x.ti and x.proc_tva <> 0
                            and coalesce(x.grupa, 0) not in (1, 2)) as val_tva_mai_mica,
       sum(x.baza) filter (where not d.da_nu_ue and not x.ti and x.proc_tva = 0) as neimpozabile,
       sum(x.baza) filter (where not d.da_nu_ue and x.ti) as val_baza_taxa_inversa,
       case when bool_or(not d.da_nu_ue and x.ti)
            then round(sum(x.baza) filter (where not d.da_nu_ue and x.ti)
                       * o_cota_tva_standard(d.data_doc)::numeric / 100, 2)
       end as val_tva_taxa_inversa,
       sum(x.baza) filter (where d.da_nu_ue and not x.serviciu) as val_baza_intracomunitara,
       case when bool_or(d.da_nu_ue and not x.serviciu)
            then round(sum(x.baza) filter (where d.da_nu_ue and not x.serviciu)
                       * o_cota_tva_standard(d.data_doc)::numeric / 100, 2)
       end as val_tva_intracomunitara,
       sum(x.baza) filter (where d.da_nu_ue and x.serviciu) as val_baza_intracomunitara_servicii,
       case when bool_or(d.da_nu_ue and x.serviciu)
            then round(sum(x.baza) filter (where d.da_nu_ue and x.serviciu)
                       * o_cota_tva_standard(d.data_doc)::numeric / 100, 2)
       end as val_tva_intracomunitara_servicii,
       max(x.proc_tva)::integer as gr_proc_tva,
       case when bool_and(x.serviciu) then 'Servicii' when bool_or(x.serviciu) then 'Mixt' else 'Bunuri' end
           ::varchar(20) as tip_achizitie,
       coalesce(d.tip_jurnal_c,
                case when bool_and(x.deductibilitate = 'N') then 'Nedeductibile' else 'Deductibile' end)::varchar(33)
           as tip_jurnal_c,
       coalesce(d.moneda, 'Lei')::varchar(3) as moneda, max(x.curs) as curs,
       min(x.deductibilitate)::varchar(1) as tip_deductibilitate,
       (select data_incep from data_list limit 1) as data_incep_list,
       (select data_sf from data_list limit 1) as data_sf_list
  from poz x
  join doc d on d.data_doc = x.data_doc and d.tip_doc = x.tip_doc and d.nr_doc = x.nr_doc
  left join partener pa on pa.partener = d.partener
 group by d.data_doc, d.tip_doc, d.nr_doc, pa.cod_cci, pa.atribut_fiscal),
-- The bases and VAT of a document by the rate its lines carry (those the
-- columns above split by the rate's group): a column per rate of the
-- period, each captioned with its own rate.
     cote as (
select r.data_doc, r.tip_doc, r.nr_doc, jsonb_object_agg(o_cota_tva_text(r.proc_tva), r.baza) as val_baza_cote,
       jsonb_object_agg(o_cota_tva_text(r.proc_tva), r.tva) as val_tva_cote
  from (select x.data_doc, x.tip_doc, x.nr_doc, x.proc_tva, sum(x.baza) as baza, sum(x.tva) as tva
          from poz x
          join doc d on d.data_doc = x.data_doc and d.tip_doc = x.tip_doc and d.nr_doc = x.nr_doc
         where not d.da_nu_ue and not x.ti and x.proc_tva <> 0
         group by x.data_doc, x.tip_doc, x.nr_doc, x.proc_tva) r
 group by r.data_doc, r.tip_doc, r.nr_doc)
-- A row's total comes from the same lines as its columns, so that the row
-- adds up: every base and every VAT the row shows (the reverse-charge and
-- EU purchases' VAT at the standard rate). A customs declaration's header
-- holds its duties, and an invoice's header VAT may differ from its lines':
-- neither is the row's total.
select b.*,
       (b.baza + coalesce(b.val_tva_mare, 0) + coalesce(b.val_tva_mica, 0) + coalesce(b.val_tva_mai_mica, 0)
        + coalesce(b.val_tva_taxa_inversa, 0) + coalesce(b.val_tva_intracomunitara, 0)
        + coalesce(b.val_tva_intracomunitara_servicii, 0)) as val_doc,
       c.val_baza_cote, c.val_tva_cote
  from b
  left join cote c on c.data_doc = b.data_doc and c.tip_doc = b.tip_doc and c.nr_doc = b.nr_doc;

create view view_jurnal_cump2007 as
select b.data_doc, b.tip_doc, b.nr_doc, b.tip_doc_fel, b.partener, b.cod_cci, b.atribut_fiscal,
       b.val_doc::numeric(18,2) as val_doc, b.val_doc_tva::numeric(18,2) as val_doc_tva,
       b.val_baza_mare::numeric(18,2) as val_baza_mare, b.val_tva_mare::numeric(18,2) as val_tva_mare,
       b.val_baza_mica::numeric(18,2) as val_baza_mica, b.val_tva_mica::numeric(18,2) as val_tva_mica,
       b.val_baza_mai_mica::numeric(18,2) as val_baza_mai_mica, b.val_tva_mai_mica::numeric(18,2) as val_tva_mai_mica,
       null::numeric(18,2) as val_neimp_tara_import, b.neimpozabile::numeric(18,2) as neimpozabile,
       b.val_baza_intracomunitara::numeric(18,2) as val_baza_intracomunitara,
       b.val_tva_intracomunitara::numeric(18,2) as val_tva_intracomunitara,
       b.val_baza_intracomunitara_servicii::numeric(18,2) as val_baza_intracomunitara_servicii,
       b.val_tva_intracomunitara_servicii::numeric(18,2) as val_tva_intracomunitara_servicii,
       null::numeric(18,2) as val_neimp_intracomunitara,
       null::numeric(18,2) as val_baza_regim_special, null::numeric(18,2) as val_tva_regim_special,
       null::numeric(18,2) as val_baza_art_150, null::numeric(18,2) as val_tva_art_150,
       b.val_baza_taxa_inversa::numeric(18,2) as val_baza_taxa_inversa,
       b.val_tva_taxa_inversa::numeric(18,2) as val_tva_taxa_inversa,
       b.loc, b.tip_jurnal_c, b.gr_proc_tva, b.tip_achizitie, b.tip_deductibilitate, b.da_nu_tva_la_incasare,
       b.data_incep_list, b.data_sf_list, b.eu_punct_lucru, b.partener_punct_lucru,
       -- the report launcher's names: the standard rate, the reduced ones
       -- together, the exempt lines
       b.moneda, b.curs, b.val_baza_mare::numeric(18,2) as baza_tva_std, b.val_tva_mare::numeric(18,2) as tva_std,
       (coalesce(b.val_baza_mica, 0) + coalesce(b.val_baza_mai_mica, 0))::numeric(18,2) as baza_tva_red,
       (coalesce(b.val_tva_mica, 0) + coalesce(b.val_tva_mai_mica, 0))::numeric(18,2) as tva_red,
       b.neimpozabile::numeric(18,2) as baza_scutit,
       -- the bases and VAT by rate ({"21%": 500.00, "11%": 116.00})
       b.val_baza_cote, b.val_tva_cote
  from view_jurnal_cump_baza b;

-- The journal of periods up to 2007, under its older names.
create view view_jurnal_cump as
select data_doc, tip_doc, nr_doc, tip_doc_fel, val_doc, val_doc_tva,
       null::numeric(18,2) as val_baza_neex, null::numeric(18,2) as val_tva_neex, partener,
       case when tip_jurnal_c = 'Nedeductibile' then 'Nevoi' else 'Firma' end::varchar(20) as tip_jurnal_nevoi,
       tip_jurnal_c, cod_cci, atribut_fiscal, neimpozabile,
       val_tva_mare as val_tva1, val_baza_mare as val_baza1, val_tva_mica as val_tva2, val_baza_mica as val_baza2,
       val_doc_tva as val_tva_calculata,
       (coalesce(val_baza_mare, 0) + coalesce(val_baza_mica, 0) + coalesce(val_baza_mai_mica, 0))::numeric(18,2)
           as val_baza_calculata,
       partener_punct_lucru, loc, eu_punct_lucru
  from view_jurnal_cump2007;

-- ---------------------------------------------------------------------------
-- The journal of VAT on payment: the purchase documents of the period, and
-- those of earlier periods under VAT on payment that a payment of the period
-- settles or whose VAT is not yet due at its start. VAT on payment becomes
-- deductible with the payment, in the share of the document the payment
-- settles. Account 4428 (VAT not yet due) per row, so that the sums over the
-- rows are the account's: the balance at the start and what the period's
-- documents added (on each document's first row), what each payment of the
-- period released (on the payment's row).
-- ---------------------------------------------------------------------------
create view view_jurnal_cump_plati as
with dl as (select data_incep as incep, data_sf as sf from data_list limit 1),
     docs as (
select d.data_doc, d.tip_doc, d.nr_doc, d.tip_doc_fel, d.nr_doc_baza, d.partener, pa.cod_cci,
       d.da_nu_tva_la_incasare, d.eu_punct_lucru, d.partener_punct_lucru, d.da_nu_ue,
       coalesce(d.curs, 1) as curs, d.val_mon
  from doc d
  cross join dl
  join tip_doc t on t.tip_doc = d.tip_doc and t.urm_plata
  left join partener pa on pa.partener = d.partener
 where d.data_anulare is null and d.da_nu_jurnal_tva and d.data_doc <= dl.sf),
     sume as (
select x.data_doc, x.tip_doc, x.nr_doc,
       max(p.proc_tva)::integer as gr_proc_tva, min(p.loc)::varchar(25) as loc,
       min(p.deductibilitate)::varchar(1) as tip_deductibilitate,
       case when bool_and(p.serviciu) then 'Servicii'
            when bool_or(p.serviciu) then 'Mixt' else 'Bunuri' end::varchar(20) as tip_achizitie,
       sum(p.baza) as baza, sum(p.tva) as tva,
       sum(p.baza) filter (where p.grupa = 1) as baza_mare,
       sum(p.tva) filter (where p.grupa = 1) as tva_mare,
       sum(p.baza) filter (where p.proc_tva <> 0 and p.grupa is distinct from 1) as baza_mica,
       sum(p.tva) filter (where p.proc_tva <> 0 and p.grupa is distinct from 1) as tva_mica,
       sum(p.baza) filter (where p.proc_tva = 0) as neimpozabile
  from docs x
  join view_jurnal_cump_linii p on p.data_doc = x.data_doc and p.tip_doc = x.tip_doc and p.nr_doc = x.nr_doc
 group by x.data_doc, x.tip_doc, x.nr_doc),
     cote as (
-- per document: its bases and VAT by the rate its lines carry
select r.data_doc, r.tip_doc, r.nr_doc, jsonb_object_agg(o_cota_tva_text(r.proc_tva), r.baza) as baze,
       jsonb_object_agg(o_cota_tva_text(r.proc_tva), r.tva) as tvas
  from (select x.data_doc, x.tip_doc, x.nr_doc, p.proc_tva, sum(p.baza) as baza, sum(p.tva) as tva
          from docs x
          join view_jurnal_cump_linii p on p.data_doc = x.data_doc and p.tip_doc = x.tip_doc and p.nr_doc = x.nr_doc
         where p.proc_tva <> 0
         group by x.data_doc, x.tip_doc, x.nr_doc, p.proc_tva) r
 group by r.data_doc, r.tip_doc, r.nr_doc),
     plati as (
-- each payment with the share of its document it settles
select l.data_doc_com, l.tip_doc_com, l.nr_doc_com, f.data_doc as data_doc_fin, f.tip_doc as tip_doc_fin,
       f.nr_doc as nr_doc_fin, coalesce(l.val_com, 0) as val_com,
       (coalesce(l.val_com, 0) * x.curs)::numeric / nullif(coalesce(round((x.val_mon * x.curs)::numeric, 2), s.baza + s.tva), 0)
           as cota
  from doc_fin l
  join doc f on f.data_doc = l.data_doc_fin and f.tip_doc = l.tip_doc_fin and f.nr_doc = l.nr_doc_fin
  join docs x on x.data_doc = l.data_doc_com and x.tip_doc = l.tip_doc_com and x.nr_doc = l.nr_doc_com
  join sume s on s.data_doc = x.data_doc and s.tip_doc = x.tip_doc and s.nr_doc = x.nr_doc
 where f.data_anulare is null),
     doc_per as (
-- per document: where it comes from, its VAT not yet due at the start
select x.*, s.gr_proc_tva, s.loc, s.tip_deductibilitate, s.tip_achizitie, s.baza, s.tva, s.baza_mare, s.tva_mare,
       s.baza_mica, s.tva_mica, s.neimpozabile,
       coalesce(round((x.val_mon * x.curs)::numeric, 2), s.baza + s.tva) as doc_lei,
       x.data_doc >= dl.incep as din_perioada,
       case when x.da_nu_tva_la_incasare and x.data_doc < dl.incep
            then s.tva - coalesce((select sum(round(pl.cota * s.tva, 2)) from plati pl
                                    where pl.data_doc_com = x.data_doc and pl.tip_doc_com = x.tip_doc
                                      and pl.nr_doc_com = x.nr_doc and pl.data_doc_fin < dl.incep), 0)
            else 0 end as neex_initial
  from docs x
  cross join dl
  join sume s on s.data_doc = x.data_doc and s.tip_doc = x.tip_doc and s.nr_doc = x.nr_doc),
     r as (
select dp.*, pl.data_doc_fin, pl.tip_doc_fin, pl.nr_doc_fin, pl.val_com, coalesce(pl.cota, 0) as cota,
       row_number() over (partition by dp.data_doc, dp.tip_doc, dp.nr_doc order by pl.nr_doc_fin desc nulls last) as rand
  from doc_per dp
  cross join dl
  left join plati pl on pl.data_doc_com = dp.data_doc and pl.tip_doc_com = dp.tip_doc and pl.nr_doc_com = dp.nr_doc
                    and pl.data_doc_fin between dl.incep and dl.sf
 where dp.din_perioada
    or (dp.da_nu_tva_la_incasare and (pl.nr_doc_fin is not null or dp.neex_initial <> 0)))
select r.data_doc, r.tip_doc, r.nr_doc, 0::integer as scv, r.tip_doc_fel, r.nr_doc_baza,
       r.data_doc_fin, r.tip_doc_fin, r.nr_doc_fin,
       round((coalesce(r.val_com, 0) * r.curs)::numeric, 2)::numeric(18,2) as val_fin,
       r.doc_lei::numeric(18,2) as val_doc, r.tva::numeric(18,2) as val_doc_tva, r.partener, r.cod_cci,
       case when r.tip_deductibilitate = 'N' then 'Nedeductibile' else 'Deductibile' end::varchar(20) as tip_jurnal_c,
       r.tip_deductibilitate,
       case when r.din_perioada then 'Perioada'
            when r.nr_doc_fin is not null then 'Plati perioade anterioare'
            else 'Sold anterior' end::varchar(30) as provenienta,
       r.tip_achizitie, r.gr_proc_tva, r.da_nu_tva_la_incasare, r.partener_punct_lucru, r.loc, r.eu_punct_lucru,
       case when r.rand = 1 and r.din_perioada then r.neimpozabile end::numeric(18,2) as neimpozabile,
       null::numeric(18,2) as val_baza_taxa_inversa, null::numeric(18,2) as val_tva_taxa_inversa,
       case when r.rand = 1 and r.din_perioada then r.baza end::numeric(18,2) as val_baza_calculata,
       case when r.rand = 1 and r.din_perioada then r.tva end::numeric(18,2) as val_tva_calculata,
       null::numeric(18,2) as val_neimp_tara_import,
       null::numeric(18,2) as val_baza_regim_special, null::numeric(18,2) as val_tva_regim_special,
       case when r.rand = 1 and r.din_perioada and r.da_nu_ue then r.baza end::numeric(18,2) as val_baza_intracomunitara,
       case when r.rand = 1 and r.din_perioada and r.da_nu_ue then r.tva end::numeric(18,2) as val_tva_intracomunitara,
       null::numeric(18,2) as val_baza_intracomunitara_servicii,
       null::numeric(18,2) as val_tva_intracomunitara_servicii,
       null::numeric(18,2) as val_neimp_intracomunitara,
       null::numeric(18,2) as val_baza_art_150, null::numeric(18,2) as val_tva_art_150,
       -- deductible now: a document of the period in full (on its first
       -- row), one under VAT on payment in the share each payment settles
       case when r.da_nu_tva_la_incasare then round(r.cota * r.baza_mare, 2)
            when r.rand = 1 then r.baza_mare end::numeric(18,2) as val_baza_mare,
       case when r.da_nu_tva_la_incasare then round(r.cota * r.tva_mare, 2)
            when r.rand = 1 then r.tva_mare end::numeric(18,2) as val_tva_mare,
       case when r.da_nu_tva_la_incasare then round(r.cota * r.baza_mica, 2)
            when r.rand = 1 then r.baza_mica end::numeric(18,2) as val_baza_mica,
       case when r.da_nu_tva_la_incasare then round(r.cota * r.tva_mica, 2)
            when r.rand = 1 then r.tva_mica end::numeric(18,2) as val_tva_mica,
       null::numeric(18,2) as val_baza_mai_mica, null::numeric(18,2) as val_tva_mai_mica,
       -- VAT on payment of a document of the period is first not yet due
       case when r.rand = 1 and r.da_nu_tva_la_incasare and r.din_perioada then r.baza end::numeric(18,2) as val_baza_neex,
       case when r.rand = 1 and r.da_nu_tva_la_incasare and r.din_perioada then r.tva end::numeric(18,2) as val_tva_neex,
       case when r.rand = 1 and r.da_nu_tva_la_incasare and r.din_perioada then r.baza_mare end::numeric(18,2)
           as val_baza_neex_mare,
       case when r.rand = 1 and r.da_nu_tva_la_incasare and r.din_perioada then r.tva_mare end::numeric(18,2)
           as val_tva_neex_mare,
       case when r.rand = 1 and r.da_nu_tva_la_incasare and r.din_perioada then r.baza_mica end::numeric(18,2)
           as val_baza_neex_mica,
       case when r.rand = 1 and r.da_nu_tva_la_incasare and r.din_perioada then r.tva_mica end::numeric(18,2)
           as val_tva_neex_mica,
       null::numeric(18,2) as val_baza_neex_mai_mica, null::numeric(18,2) as val_tva_neex_mai_mica,
       case when r.rand = 1 then r.neex_initial else 0 end::numeric(18,2) as sold_initial_4428,
       case when r.da_nu_tva_la_incasare then round(r.cota * r.tva, 2) else 0 end::numeric(18,2) as rulaj_db_4428,
       case when r.rand = 1 and r.da_nu_tva_la_incasare and r.din_perioada then r.tva else 0 end::numeric(18,2)
           as rulaj_cr_4428,
       (case when r.rand = 1 then r.neex_initial else 0 end
        + case when r.rand = 1 and r.da_nu_tva_la_incasare and r.din_perioada then r.tva else 0 end
        - case when r.da_nu_tva_la_incasare then round(r.cota * r.tva, 2) else 0 end)::numeric(18,2) as sold_final_4428,
       r.data_doc as data_doc_lista, r.tip_doc as tip_doc_lista, r.nr_doc as nr_doc_lista,
       r.doc_lei::numeric(18,2) as val_doc_lista,
       r.baza_mare::numeric(18,2) as val_baza_lista_mare, r.baza_mica::numeric(18,2) as val_baza_lista_mica,
       r.tva_mare::numeric(18,2) as val_tva_lista_mare, r.tva_mica::numeric(18,2) as val_tva_lista_mica,
       dl.incep as data_incep_list, dl.sf as data_sf_list,
       -- the deductible base and VAT by rate, as val_baza_mare and the
       -- others split them by the rate's group ({"21%": 500.00})
       case when r.da_nu_tva_la_incasare
            then (select jsonb_object_agg(e.key, round(e.value::numeric * r.cota, 2)) from jsonb_each_text(c.baze) e)
            when r.rand = 1 then c.baze end as val_baza_cote,
       case when r.da_nu_tva_la_incasare
            then (select jsonb_object_agg(e.key, round(e.value::numeric * r.cota, 2)) from jsonb_each_text(c.tvas) e)
            when r.rand = 1 then c.tvas end as val_tva_cote
  from r
  cross join dl
  left join cote c on c.data_doc = r.data_doc and c.tip_doc = r.tip_doc and c.nr_doc = r.nr_doc;
