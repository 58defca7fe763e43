-- ---------------------------------------------------------------------------
-- Management database: the general journal register of a group, read from
-- each company database of the group of gl_schema over data_incep ..
-- data_sf (the days of both). One row per posting line, with the company
-- (firma) and its fiscal code, read as every group journal is read
-- (o_holding_jurnal_grup).
-- ---------------------------------------------------------------------------

set client_min_messages = warning;

create function o_holding_reg_jurnal(gl_schema text, data_incep timestamp, data_sf timestamp)
returns table (firma text, cod_cci text, data_doc date, tip_doc text, nr_doc text, scv integer, jurnal text,
               explicatie text, conts_db text, conta_db text, den_conta_db text, conts_cr text, conta_cr text,
               den_conta_cr text, moneda text, valoare numeric, valoare_db_lei numeric, valoare_cr_lei numeric,
               com_int text, partener text)
language sql
volatile
as $$
select *
  from o_holding_jurnal_grup(gl_schema, data_incep, data_sf,
        $q$select (select cod_cci from eu limit 1), data_doc, tip_doc, nr_doc, scv, jurnal, explicatie,
                  conts_db, conta_db, den_conta_db, conts_cr, conta_cr, den_conta_cr, moneda,
                  valoare, valoare_db_lei, valoare_cr_lei, com_int, partener
             from view_contab_rulaj_per
            where valoare_db_lei is not null$q$,
        'cod_cci text, data_doc date, tip_doc text, nr_doc text, scv integer, jurnal text, explicatie text,
         conts_db text, conta_db text, den_conta_db text, conts_cr text, conta_cr text, den_conta_cr text,
         moneda text, valoare numeric, valoare_db_lei numeric, valoare_cr_lei numeric, com_int text,
         partener text')
       as t(firma text, cod_cci text, data_doc date, tip_doc text, nr_doc text, scv integer, jurnal text, explicatie text,
         conts_db text, conta_db text, den_conta_db text, conts_cr text, conta_cr text, den_conta_cr text,
         moneda text, valoare numeric, valoare_db_lei numeric, valoare_cr_lei numeric, com_int text,
         partener text);
$$;
