-- Company database: a document as the local invoice print reads it, one row
-- per position, with both parties and the totals the document states; a
-- header without a value is worth its lines, as for the rests.

set client_min_messages = warning;

create view view_print_doc as
select d.data_doc, d.tip_doc, d.nr_doc, d.tip_doc_fel, d.data_scadenta, d.moneda, d.curs,
       coalesce(d.val_mon, o_doc_valoare_pozitii(d.data_doc, d.tip_doc, d.nr_doc)::double precision) as val_mon,
       d.val_mon_tva, d.val_mon_marfa,
       d.partener, p.cod_cci as partener_cod_cci,
       concat_ws(', ', nullif(p.adr_localitate, ''), nullif(p.adr_judet, '')) as partener_adresa,
       e.eu, e.cod_cci as eu_cod_cci,
       concat_ws(', ', nullif(e.adresa, ''), nullif(e.localit, '')) as eu_adresa,
       dp.scv, dp.articol, dp.um, dp.cant, dp.pret, dp.proc_tva,
       -- each line at cents, as the document's totals add them
       o_linie_baza(dp.cant, dp.pret) as val_poz,
       o_linie_tva(dp.cant, dp.pret, dp.proc_tva) as val_tva_poz
  from doc d
  left join doc_poz dp on dp.data_doc = d.data_doc and dp.tip_doc = d.tip_doc and dp.nr_doc = d.nr_doc
  left join partener p on p.partener = d.partener
  left join eu e on true;
