-- Company database: the article nomenclature the shops' cash registers
-- (PSS) receive from this program as one XML document.

set client_min_messages = warning;

-- Stockable articles received into a shop that sells through the registers
-- (by a goods receipt of a kind, or a production note) whose bar code or
-- sale price the register would refuse. Both the check before a send and
-- the list the clerk mends them from read it.
create or replace view view_articole_cod_bare_neconforme as
select a.articol, a.cod_art, a.cod_bare, a.cod_ean, a.pret_vanz_lei, a.producator
  from articol a
 where a.da_nu_stocabil
   and exists (select 1
                 from doc_poz p
                 join doc d on d.data_doc = p.data_doc and d.tip_doc = p.tip_doc and d.nr_doc = p.nr_doc
                where p.articol = a.articol
                  and ((d.tip_doc = 'NIR' and d.tip_doc_fel is not null) or d.tip_doc = 'NP')
                  and d.magazie_sursa in (select magazie from magazie_retail_varu))
   and (coalesce(a.cod_bare, '') = ''
        or coalesce(a.pret_vanz_lei, 0) = 0
        or length(a.cod_bare) <> 13
        or not isnumeric(a.cod_bare)
        or o_verif_cod_bare(left(a.cod_bare, 12)) is distinct from substr(a.cod_bare, 13, 1));

-- The articles the registers sell: stockable, still in use, with a bar code
-- and a sale price.
create or replace view view_pss_nomenclator as
select a.articol, a.cod_art, a.cod_bare, a.um, a.proc_tva, a.pret_vanz_lei
  from articol a
 where a.da_nu_stocabil
   and not a.discontinued
   and a.cod_bare is not null
   and coalesce(a.pret_vanz_lei, 0) <> 0;

-- False when there is nothing to send.
create or replace function o_verif_xml_pss()
returns boolean
language sql
stable
as $$ select exists (select 1 from view_pss_nomenclator) $$;

-- The nomenclature as the registers read it, and the stamp that names the
-- file and the log row (to the second; two sends in one second share it,
-- the register keeps the later file).
create or replace function o_varu_nomenclator_xml(pemitent text, out ptextxml text, out pdatatransmitere text)
language plpgsql
stable
as $$
begin
    pdatatransmitere := to_char(clock_timestamp(), 'YYYYMMDDHH24MISS');
    select '<?xml version="1.0" encoding="UTF-8"?>' || chr(10) ||
           xmlelement(name "Nomenclator",
                      xmlattributes(pdatatransmitere as "Data", pemitent as "Emitent"),
                      xmlagg(xmlelement(name "Articol",
                                        xmlattributes(v.cod_bare as "CodBare", v.cod_art as "Cod",
                                                      v.articol as "Denumire", v.um as "UM",
                                                      v.proc_tva as "TVA",
                                                      to_char(v.pret_vanz_lei, 'FM9999999990.00') as "Pret"))
                             order by v.articol))::text
      into ptextxml
      from view_pss_nomenclator v;
end;
$$;
