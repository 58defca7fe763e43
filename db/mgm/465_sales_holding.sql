-- Management database: the journals of a group, read from each company
-- database of the group of gl_schema.

set client_min_messages = warning;

-- ---------------------------------------------------------------------------
-- o_holding_jurnal_grup: the rows of `lsql` (a select over a company view
-- that reads its period from data_list) in every company of gl_schema's
-- group over data_incep .. data_sf, each row after its company's name; the
-- columns are `coloane` (a column definition list) and the caller names
-- them once more, with firma first. The period's start is written into the
-- data_list columns `coloane_incep` (a balance also starts its own period
-- there), its end into data_sf. Each company's period is written inside a
-- transaction of its own that is rolled back once the rows are read, so
-- that no list of that company sees the group's period.
-- ---------------------------------------------------------------------------
create function o_holding_jurnal_grup(gl_schema text, data_incep timestamp, data_sf timestamp, lsql text,
                                      coloane text, coloane_incep text[] default array['data_incep'])
returns setof record
language plpgsql
volatile
as $$
declare
    s     record;
    lconn text := 'jurnal_holding';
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
            perform dblink_exec(lconn, format('update data_list set %s, data_sf = %L',
                                              (select string_agg(format('%I = %L', c, data_incep::date), ', ')
                                                 from unnest(coloane_incep) c),
                                              data_sf::date));
            return query execute format('select %L::text, t.* from dblink(%L, %L) as t(%s)',
                                        s.firma, lconn, lsql, coloane);
            perform dblink_exec(lconn, 'rollback');
            perform dblink_disconnect(lconn);
        exception when others then
            perform dblink_disconnect(lconn);
            raise;
        end;
    end loop;
end;
$$;

-- ---------------------------------------------------------------------------
-- o_holding_view_jurnal_vinz2007: the sales journal (view_jurnal_vinz2007)
-- of every company of gl_schema's group, one row per invoice with its
-- company.
-- ---------------------------------------------------------------------------
create function o_holding_view_jurnal_vinz2007(gl_schema text, data_incep timestamp, data_sf timestamp)
returns table (firma text, data_doc date, tip_doc text, nr_doc text, partener text, cod_cci text,
               val_doc numeric, val_baza1 numeric, val_tva1 numeric, val_baza2 numeric, val_tva2 numeric,
               val_baza3 numeric, val_tva3 numeric, val_baza_taxa_inversa numeric, neimpozabile numeric,
               gr_proc_tva integer, eu_punct_lucru text, partener_punct_lucru text, data_incep_list date,
               data_sf_list date, val_baza_cote jsonb, val_tva_cote jsonb)
language sql
volatile
as $$
    select *
      from o_holding_jurnal_grup(gl_schema, data_incep, data_sf,
               'select data_doc, tip_doc, nr_doc, partener, cod_cci, val_doc, val_baza1, val_tva1, val_baza2, '
               'val_tva2, val_baza3, val_tva3, val_baza_taxa_inversa, neimpozabile, gr_proc_tva, eu_punct_lucru, '
               'partener_punct_lucru, data_incep_list, data_sf_list, val_baza_cote, val_tva_cote from view_jurnal_vinz2007',
               'data_doc date, tip_doc text, nr_doc text, partener text, cod_cci text, val_doc numeric, '
               'val_baza1 numeric, val_tva1 numeric, val_baza2 numeric, val_tva2 numeric, val_baza3 numeric, '
               'val_tva3 numeric, val_baza_taxa_inversa numeric, neimpozabile numeric, gr_proc_tva integer, '
               'eu_punct_lucru text, partener_punct_lucru text, data_incep_list date, data_sf_list date, '
               'val_baza_cote jsonb, val_tva_cote jsonb')
        as r(firma text, data_doc date, tip_doc text, nr_doc text, partener text, cod_cci text, val_doc numeric,
             val_baza1 numeric, val_tva1 numeric, val_baza2 numeric, val_tva2 numeric, val_baza3 numeric,
             val_tva3 numeric, val_baza_taxa_inversa numeric, neimpozabile numeric, gr_proc_tva integer,
             eu_punct_lucru text, partener_punct_lucru text, data_incep_list date, data_sf_list date,
             val_baza_cote jsonb, val_tva_cote jsonb);
$$;
