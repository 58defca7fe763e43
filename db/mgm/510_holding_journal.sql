-- Management database: the purchase journal of a group, read from each
-- company database of the group of pGlSchema.

set client_min_messages = warning;

-- ---------------------------------------------------------------------------
-- o_holding_view_jurnal_cump2007: the purchase journal (view_jurnal_cump2007)
-- of every company of pGlSchema's group over pdata_incep .. pdata_sf, one
-- row per document with its company (read as o_holding_jurnal_grup reads
-- a group's rows).
-- ---------------------------------------------------------------------------
create function o_holding_view_jurnal_cump2007(gl_schema text, data_incep timestamp, data_sf timestamp)
returns table (firma text, data_doc date, tip_doc text, nr_doc text, partener text, cod_cci text,
               val_doc numeric, val_baza_mare numeric, val_tva_mare numeric, val_baza_mica numeric,
               val_tva_mica numeric, val_baza_mai_mica numeric, val_tva_mai_mica numeric, neimpozabile numeric,
               val_baza_intracomunitara numeric, val_tva_intracomunitara numeric,
               val_baza_intracomunitara_servicii numeric, val_tva_intracomunitara_servicii numeric,
               val_baza_taxa_inversa numeric, val_tva_taxa_inversa numeric, loc text, tip_jurnal_c text,
               gr_proc_tva integer, tip_achizitie text, eu_punct_lucru text, partener_punct_lucru text,
               data_incep_list date, data_sf_list date, val_baza_cote jsonb, val_tva_cote jsonb)
language sql
volatile
as $$
    select *
      from o_holding_jurnal_grup(gl_schema, data_incep, data_sf,
               'select data_doc, tip_doc, nr_doc, partener, cod_cci, val_doc, val_baza_mare, val_tva_mare, '
               'val_baza_mica, val_tva_mica, val_baza_mai_mica, val_tva_mai_mica, neimpozabile, '
               'val_baza_intracomunitara, val_tva_intracomunitara, val_baza_intracomunitara_servicii, '
               'val_tva_intracomunitara_servicii, val_baza_taxa_inversa, val_tva_taxa_inversa, loc, '
               'tip_jurnal_c, gr_proc_tva, tip_achizitie, eu_punct_lucru, partener_punct_lucru, '
               'data_incep_list, data_sf_list, val_baza_cote, val_tva_cote from view_jurnal_cump2007',
               'data_doc date, tip_doc text, nr_doc text, partener text, cod_cci text, val_doc numeric, '
               'val_baza_mare numeric, val_tva_mare numeric, val_baza_mica numeric, val_tva_mica numeric, '
               'val_baza_mai_mica numeric, val_tva_mai_mica numeric, neimpozabile numeric, '
               'val_baza_intracomunitara numeric, val_tva_intracomunitara numeric, '
               'val_baza_intracomunitara_servicii numeric, val_tva_intracomunitara_servicii numeric, '
               'val_baza_taxa_inversa numeric, val_tva_taxa_inversa numeric, loc text, tip_jurnal_c text, '
               'gr_proc_tva integer, tip_achizitie text, eu_punct_lucru text, partener_punct_lucru text, '
               'data_incep_list date, data_sf_list date, val_baza_cote jsonb, val_tva_cote jsonb')
        as r(firma text, data_doc date, tip_doc text, nr_doc text, partener text, cod_cci text, val_doc numeric,
             val_baza_mare numeric, val_tva_mare numeric, val_baza_mica numeric, val_tva_mica numeric,
             val_baza_mai_mica numeric, val_tva_mai_mica numeric, neimpozabile numeric,
             val_baza_intracomunitara numeric, val_tva_intracomunitara numeric,
             val_baza_intracomunitara_servicii numeric, val_tva_intracomunitara_servicii numeric,
             val_baza_taxa_inversa numeric, val_tva_taxa_inversa numeric, loc text, tip_jurnal_c text,
             gr_proc_tva integer, tip_achizitie text, eu_punct_lucru text, partener_punct_lucru text,
             data_incep_list date, data_sf_list date, val_baza_cote jsonb, val_tva_cote jsonb);
$$;
