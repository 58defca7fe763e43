-- Management database: the company databases of each group (holding), the
-- login the generators use to reach them, and the group orders offered to a
-- company of the group.

set client_min_messages = warning;

create extension if not exists dblink;

-- One row per company database; the companies of a group share `grup`.
create table schema_name (
    schema_name                      varchar(63) not null,
    firma                            varchar(100) not null,
    grup                             varchar(50),
    holding_name                     varchar(100),
    ip_adr                           varchar(100),
    ip_adr_interna                   varchar(100),
    constraint schema_name_pk primary key (schema_name),
    constraint schema_name_firma_un unique (firma)
);

-- The database login the generators pass on to reach another company's
-- database. One row.
create table config_holding (
    utilizator                       varchar(63) not null,
    parola                           varchar(100) not null
);
create unique index config_holding_un on config_holding ((true));
insert into config_holding (utilizator, parola) values ('yrk', 'tavrel');

-- A value of a libpq connection string, quoted.
create or replace function o_holding_conninfo_valoare(pvaloare text)
returns text
language sql
immutable
as $$
    select '''' || replace(replace(coalesce(pvaloare, ''), '\', '\\'), '''', '\''') || '''';
$$;

-- The connection string of a company database of this server: its internal
-- address (else its public one, else this host), this server's port and the
-- configured login.
create or replace function o_holding_conexiune(pschema text)
returns text
language plpgsql
stable
as $$
declare
    s record;
    c record;
begin
    select * into s from schema_name where schema_name = pschema;
    if not found then
        raise exception 'Baza de date % nu este inregistrata in schema_name', pschema;
    end if;
    select * into c from config_holding;
    if not found then
        raise exception 'Tabela config_holding nu are niciun rand: lipseste utilizatorul bazelor de date din holding';
    end if;
    return format('host=%s port=%s dbname=%s user=%s password=%s connect_timeout=10',
                  o_holding_conninfo_valoare(coalesce(nullif(trim(s.ip_adr_interna), ''), nullif(trim(s.ip_adr), ''),
                                                      'localhost')),
                  o_holding_conninfo_valoare(current_setting('port')), o_holding_conninfo_valoare(s.schema_name),
                  o_holding_conninfo_valoare(c.utilizator), o_holding_conninfo_valoare(c.parola));
end;
$$;

-- ---------------------------------------------------------------------------
-- o_holding_cmd_f: the positions of the open customer orders (Cmd_C, not
-- closed, not cancelled) that the other companies of pGlSchema's group hold
-- for it: the partner of such an order is the first active partner there
-- with pGlSchema's fiscal code. With each position the article's master data
-- as the seller keeps it.
-- ---------------------------------------------------------------------------
create or replace function o_holding_cmd_f(pGlSchema text)
returns table (firma text, data_doc date, tip_doc text, nr_doc text, partener text, transport_nr text,
               data_doc_baza date, tip_doc_baza text, nr_doc_baza text, scv integer, articol text,
               detaliu_articol text, um text, cant double precision, pret double precision,
               proc_tva double precision, ada_nu_stocabil boolean, aum text, aproc_tva double precision,
               amoneda text, acod_bare text, agrupa_articol text, aproducator text)
language plpgsql
volatile
as $$
declare
    lcod text;
    s    record;
begin
    select t.cod_cci into lcod
      from dblink(o_holding_conexiune(pGlSchema), 'select cod_cci from eu limit 1') as t(cod_cci text);
    for s in select n.schema_name, n.firma
               from schema_name n
              where n.grup = (select g.grup from schema_name g where g.schema_name = pGlSchema)
                and n.schema_name <> pGlSchema
              order by n.firma
    loop
        return query
        select s.firma::text, t.*
          from dblink(o_holding_conexiune(s.schema_name), format($q$
                select d.data_doc, d.tip_doc, d.nr_doc, d.partener, d.transport_nr,
                       d.data_doc_baza, d.tip_doc_baza, d.nr_doc_baza, p.scv, p.articol, p.detaliu_articol, p.um,
                       p.cant, p.pret, p.proc_tva, a.da_nu_stocabil, a.um, a.proc_tva, a.moneda, a.cod_bare,
                       a.grupa_articol, a.producator
                  from doc d
                  join doc_poz p on p.data_doc = d.data_doc and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc
                  left join articol a on a.articol = p.articol
                 where d.tip_doc = 'Cmd_C' and d.data_inchidere is null and d.data_anulare is null
                   and d.partener = (select x.partener from partener x
                                      where x.cod_cci = %L and not x.discontinued
                                      order by x.partener limit 1)
                 order by d.data_doc, d.nr_doc, p.scv$q$, lcod))
               as t(data_doc date, tip_doc text, nr_doc text, partener text, transport_nr text,
                    data_doc_baza date, tip_doc_baza text, nr_doc_baza text, scv integer, articol text,
                    detaliu_articol text, um text, cant double precision, pret double precision,
                    proc_tva double precision, ada_nu_stocabil boolean, aum text, aproc_tva double precision,
                    amoneda text, acod_bare text, agrupa_articol text, aproducator text);
    end loop;
end;
$$;

-- ---------------------------------------------------------------------------
-- o_holding_cmd_f_inchidere: closes a group order in its company's database
-- (closing date today), so that it is offered no more. An order that is
-- missing or already closed is refused.
-- ---------------------------------------------------------------------------
create or replace function o_holding_cmd_f_inchidere(p_firma text, p_data date, p_tip text, p_nr text)
returns boolean
language plpgsql
volatile
as $$
declare
    lschema text;
    lstare  text;
begin
    select n.schema_name into lschema from schema_name n where n.firma = p_firma;
    if lschema is null then
        raise exception 'Firma % nu este inregistrata in schema_name', p_firma;
    end if;
    lstare := dblink_exec(o_holding_conexiune(lschema),
                          format('update doc set data_inchidere = current_date
                                   where data_doc = %L and tip_doc = %L and nr_doc = %L and data_inchidere is null',
                                 p_data, p_tip, p_nr));
    if lstare <> 'UPDATE 1' then
        raise exception 'Comanda % % din % a firmei % nu exista sau este deja inchisa',
            p_tip, p_nr, to_char(p_data, 'DD.MM.YYYY'), p_firma;
    end if;
    return true;
end;
$$;
