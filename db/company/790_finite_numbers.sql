-- ===========================================================================
-- Amounts, rates and quantities are finite numbers.
--
-- Every numeric, double precision and real column of every table of the
-- company's schema refuses NaN (and, for the floating types, ±Infinity) by a
-- check constraint named finit_<column>, so the program can tell the clerk
-- which field holds a value that is no number. The columns are found from the
-- catalogue, not from a list kept by hand; a table made or altered later gets
-- the same constraints from the event trigger below.
-- ===========================================================================

-- The constraint's name for a column (names are unique per table only).
create or replace function o_nume_constrangere_finit(p_coloana text)
returns text
language sql
immutable
as $$ select left('finit_' || p_coloana, 63) $$;

-- The columns of one table (or of every ordinary table of the schema when
-- p_tabel is null) that can hold a number that is not finite.
create or replace function o_coloane_numerice(p_tabel regclass default null)
returns table (tabel regclass, coloana name, flotant boolean)
language sql
stable
as $$
select k.oid::regclass, a.attname, a.atttypid <> 'numeric'::regtype
  from pg_class k
  join pg_attribute a on a.attrelid = k.oid and a.attnum > 0 and not a.attisdropped
 where k.relkind in ('r', 'p')
   and not k.relispartition
   and k.relpersistence <> 't'
   and k.relnamespace = (select oid from pg_namespace where nspname = current_schema())
   and (p_tabel is null or k.oid = p_tabel)
   and a.atttypid in ('numeric'::regtype, 'double precision'::regtype, 'real'::regtype)
$$;

-- Adds the missing finit_<column> constraints of one table (or of all), one
-- statement per table: that statement passes the event trigger below, which
-- then finds nothing left to add.
create or replace function o_adauga_constrangeri_finit(p_tabel regclass default null)
returns integer
language plpgsql
as $$
declare
    c record;
    n integer := 0;
begin
    for c in
        select x.tabel,
               -- numeric has NaN but no infinity in this server; the floating types have both
               string_agg(format('add constraint %I check (%I <> ''NaN''%s)',
                                 o_nume_constrangere_finit(x.coloana), x.coloana,
                                 case when x.flotant
                                      then format(' and %1$I <> ''Infinity'' and %1$I <> ''-Infinity''', x.coloana)
                                      else '' end), ', ' order by x.coloana) as clauze,
               count(*)::integer as cate
          from o_coloane_numerice(p_tabel) x
         where not exists (select 1 from pg_constraint k
                            where k.conrelid = x.tabel and k.contype = 'c'
                              and k.conname = o_nume_constrangere_finit(x.coloana))
         group by x.tabel
    loop
        execute format('alter table %s %s', c.tabel, c.clauze);
        n := n + c.cate;
    end loop;
    return n;
end;
$$;

do $$ begin perform o_adauga_constrangeri_finit(); end $$;

-- A table created (or given a column) later is held to the same rule.
create or replace function o_constrangeri_finit_la_ddl()
returns event_trigger
language plpgsql
as $$
declare
    o record;
begin
    for o in
        select distinct objid
          from pg_event_trigger_ddl_commands()
         where object_type = 'table'
           and command_tag in ('CREATE TABLE', 'CREATE TABLE AS', 'SELECT INTO', 'ALTER TABLE')
    loop
        perform o_adauga_constrangeri_finit(o.objid::regclass);
    end loop;
end;
$$;

create event trigger constrangeri_finit on ddl_command_end
    when tag in ('CREATE TABLE', 'CREATE TABLE AS', 'SELECT INTO', 'ALTER TABLE')
    execute function o_constrangeri_finit_la_ddl();
