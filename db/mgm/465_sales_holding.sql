-- Management database: the sales journal of a group, read from each company
-- database of the group of gl_schema.

set client_min_messages = warning;

-- ---------------------------------------------------------------------------
-- o_holding_view_jurnal_vinz2007: the sales journal (view_jurnal_vinz2007)
-- of every company of gl_schema's group over data_incep .. data_sf, one row
-- per invoice with its company. Each company's period is written inside a
-- transaction of its own that is rolled back once the rows are read, so that
-- no list of that company sees the group's period.
-- ---------------------------------------------------------------------------
create function o_holding_view_jurnal_vinz2007(gl_schema text, data_incep timestamp, data_sf timestamp)
returns table (firma text, data_doc date, tip_doc text, nr_doc text, partener text, cod_cci text,
               val_doc numeric, val_baza1 numeric, val_tva1 numeric, val_baza2 numeric, val_tva2 numeric,
               val_baza3 numeric, val_tva3 numeric, val_baza_taxa_inversa numeric, neimpozabile numeric,
               gr_proc_tva integer, eu_punct_lucru text, partener_punct_lucru text, data_incep_list date,
               data_sf_list date)
language plpgsql
volatile
as $$
declare
    s     record;
    lconn text := 'jurnal_vinz_holding';
begin
    if not exists (select 1 from schema_name n where n.schema_name = gl_schema) then
        raise exception 'Baza de date % nu este inregistrata in schema_name', gl_schema;
    end if;
    for s in select n.schema_name, n.firma
               from schema_name n
              where n.schema_name = gl_schema
                 or n.grup = (select g.grup from schema_name g where g.schema_name = gl_schema)
              order by n.firma
    loop
        perform dblink_connect(lconn, o_holding_conexiune(s.schema_name));
        begin
            perform dblink_exec(lconn, 'begin');
            perform dblink_exec(lconn, format('update data_list set data_incep = %L, data_sf = %L',
                                              data_incep::date, data_sf::date));
            return query
            select s.firma::text, t.*
              from dblink(lconn, $q$
                    select data_doc, tip_doc, nr_doc, partener, cod_cci, val_doc, val_baza1, val_tva1, val_baza2,
                           val_tva2, val_baza3, val_tva3, val_baza_taxa_inversa, neimpozabile, gr_proc_tva,
                           eu_punct_lucru, partener_punct_lucru, data_incep_list, data_sf_list
                      from view_jurnal_vinz2007$q$)
                   as t(data_doc date, tip_doc text, nr_doc text, partener text, cod_cci text, val_doc numeric,
                        val_baza1 numeric, val_tva1 numeric, val_baza2 numeric, val_tva2 numeric,
                        val_baza3 numeric, val_tva3 numeric, val_baza_taxa_inversa numeric, neimpozabile numeric,
                        gr_proc_tva integer, eu_punct_lucru text, partener_punct_lucru text, data_incep_list date,
                        data_sf_list date);
            perform dblink_exec(lconn, 'rollback');
            perform dblink_disconnect(lconn);
        exception when others then
            perform dblink_disconnect(lconn);
            raise;
        end;
    end loop;
end;
$$;
