-- ---------------------------------------------------------------------------
-- Management database: the trial balances of a group, read from each company
-- database of the group of gl_schema over the month data_incep .. data_sf
-- (the companies' balance views end the month with its last day whatever
-- day of its last days data_sf names). One row per company and account,
-- with the company (firma) and its fiscal code. Each company's period is
-- written inside a transaction of its own that is rolled back once the rows
-- are read, so that no list of that company sees the group's period.
-- ---------------------------------------------------------------------------

set client_min_messages = warning;

create function o_holding_view_contab_bal_balanta_a_prez_sold(gl_schema text, data_incep timestamp,
                                                              data_sf timestamp)
returns table (firma text, cod_cci text, conts text, conta text, den_conta text, den_conts text, moneda text,
               sold_db_init_lei numeric, sold_cr_init_lei numeric, rulaj_db_lei numeric, rulaj_cr_lei numeric,
               total_rulaj_db_lei numeric, total_rulaj_cr_lei numeric, total_sume_db_lei numeric,
               total_sume_cr_lei numeric, sold_db_lei_recalc numeric, sold_cr_lei_recalc numeric,
               sold_db_init numeric, sold_cr_init numeric, rulaj_db numeric, rulaj_cr numeric,
               sold_db_recalc numeric, sold_cr_recalc numeric)
language plpgsql
volatile
as $$
declare
    s     record;
    lconn text := 'balanta_a_holding';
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
            perform dblink_exec(lconn, format(
                'update data_list set data_incep_bal = %L, data_incep = %L, data_sf = %L',
                data_incep::date, data_incep::date, data_sf::date));
            return query
            select s.firma::text, t.*
              from dblink(lconn, $q$
                    select (select cod_cci from eu limit 1), a.conts, a.conta, a.den_conta, c.den_conts, a.moneda,
                           sold_db_init_lei, sold_cr_init_lei, rulaj_db_lei, rulaj_cr_lei, total_rulaj_db_lei,
                           total_rulaj_cr_lei, total_sume_db_lei, total_sume_cr_lei, sold_db_lei_recalc,
                           sold_cr_lei_recalc, sold_db_init, sold_cr_init, rulaj_db, rulaj_cr, sold_db_recalc,
                           sold_cr_recalc
                      from view_contab_bal_balanta_a_prez_sold a
                      left join conts c on c.conts = a.conts$q$)
                   as t(cod_cci text, conts text, conta text, den_conta text, den_conts text, moneda text,
                        sold_db_init_lei numeric, sold_cr_init_lei numeric, rulaj_db_lei numeric,
                        rulaj_cr_lei numeric, total_rulaj_db_lei numeric, total_rulaj_cr_lei numeric,
                        total_sume_db_lei numeric, total_sume_cr_lei numeric, sold_db_lei_recalc numeric,
                        sold_cr_lei_recalc numeric, sold_db_init numeric, sold_cr_init numeric, rulaj_db numeric,
                        rulaj_cr numeric, sold_db_recalc numeric, sold_cr_recalc numeric);
            perform dblink_exec(lconn, 'rollback');
            perform dblink_disconnect(lconn);
        exception when others then
            perform dblink_disconnect(lconn);
            raise;
        end;
    end loop;
end;
$$;

-- The synthetic balance of each company: its analytics summed per synthetic
-- account, the final balance netted on the side of its sign.
create function o_holding_view_contab_bal_balanta_s(gl_schema text, data_incep timestamp, data_sf timestamp)
returns table (firma text, cod_cci text, conts text, den_conts text,
               sold_db_init_lei numeric, sold_cr_init_lei numeric, rulaj_db_lei numeric, rulaj_cr_lei numeric,
               total_rulaj_db_lei numeric, total_rulaj_cr_lei numeric, total_sume_db_lei numeric,
               total_sume_cr_lei numeric, sold_db_lei_recalc numeric, sold_cr_lei_recalc numeric)
language sql
volatile
as $$
select a.firma, a.cod_cci, a.conts, max(a.den_conts), sum(a.sold_db_init_lei), sum(a.sold_cr_init_lei),
       sum(a.rulaj_db_lei), sum(a.rulaj_cr_lei), sum(a.total_rulaj_db_lei), sum(a.total_rulaj_cr_lei),
       sum(a.total_sume_db_lei), sum(a.total_sume_cr_lei),
       greatest(sum(a.total_sume_db_lei) - sum(a.total_sume_cr_lei), 0),
       greatest(sum(a.total_sume_cr_lei) - sum(a.total_sume_db_lei), 0)
  from o_holding_view_contab_bal_balanta_a_prez_sold(gl_schema, data_incep, data_sf) a
 group by a.firma, a.cod_cci, a.conts
$$;
