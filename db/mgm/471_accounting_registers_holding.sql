-- ---------------------------------------------------------------------------
-- Management database: the general journal register of a group, read from
-- each company database of the group of gl_schema over data_incep ..
-- data_sf (the days of both). One row per posting line, with the company
-- (firma) and its fiscal code. Each company's period is written inside a
-- transaction of its own that is rolled back once the rows are read, so that
-- no list of that company sees the group's period.
-- ---------------------------------------------------------------------------

set client_min_messages = warning;

create function o_holding_reg_jurnal(gl_schema text, data_incep timestamp, data_sf timestamp)
returns table (firma text, cod_cci text, data_doc date, tip_doc text, nr_doc text, scv integer, jurnal text,
               explicatie text, conts_db text, conta_db text, den_conta_db text, conts_cr text, conta_cr text,
               den_conta_cr text, moneda text, valoare numeric, valoare_db_lei numeric, valoare_cr_lei numeric,
               com_int text, partener text)
language plpgsql
volatile
as $$
declare
    s     record;
    lconn text := 'reg_jurnal_holding';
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
                    select (select cod_cci from eu limit 1), data_doc, tip_doc, nr_doc, scv, jurnal, explicatie,
                           conts_db, conta_db, den_conta_db, conts_cr, conta_cr, den_conta_cr, moneda,
                           valoare, valoare_db_lei, valoare_cr_lei, com_int, partener
                      from view_contab_rulaj_per
                     where valoare_db_lei is not null$q$)
                   as t(cod_cci text, data_doc date, tip_doc text, nr_doc text, scv integer, jurnal text,
                        explicatie text, conts_db text, conta_db text, den_conta_db text, conts_cr text,
                        conta_cr text, den_conta_cr text, moneda text, valoare numeric, valoare_db_lei numeric,
                        valoare_cr_lei numeric, com_int text, partener text);
            perform dblink_exec(lconn, 'rollback');
            perform dblink_disconnect(lconn);
        exception when others then
            perform dblink_disconnect(lconn);
            raise;
        end;
    end loop;
end;
$$;
