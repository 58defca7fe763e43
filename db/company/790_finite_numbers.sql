-- ===========================================================================
-- Amounts, rates and quantities are finite numbers.
--
-- Every numeric, double precision and real column of every table of the
-- company's schema refuses NaN, Infinity and -Infinity (an unconstrained
-- numeric holds all three, a numeric with a precision holds NaN) by a check
-- constraint named for the column (finit_<column>), so the program can tell
-- the clerk which field holds a value that is no number. The columns are
-- found from the catalogue, not from a list kept by hand; a table made,
-- given a column or whose column is renamed later gets the same constraints,
-- under the column's name, from the event trigger below. A rule read back as
-- the one written here is marked by its comment, and the company's truth
-- (800_invariants.sql) reads the rows of every column without such a rule.
-- ===========================================================================

-- The constraint's name for a column (names are unique per table only). A
-- name is at most 63 bytes: a column too long for "finit_" before it keeps
-- its first 48 characters and a hash of the whole name, so that two columns
-- that start alike never share a name.
create or replace function o_nume_constrangere_finit(p_coloana text)
returns text
language sql
immutable
as $$
select case when octet_length('finit_' || p_coloana) <= 63 then 'finit_' || p_coloana
            else 'finit_' || left(p_coloana, 48) || '_' || left(md5(p_coloana), 8) end
$$;

-- The columns of one table (or of every ordinary table of the schema when
-- p_tabel is null) that can hold a number that is not finite.
create or replace function o_coloane_numerice(p_tabel regclass default null)
returns table (tabel regclass, coloana name, flotant boolean, nr_coloana smallint)
language sql
stable
as $$
select k.oid::regclass, a.attname, a.atttypid <> 'numeric'::regtype, a.attnum
  from pg_class k
  join pg_attribute a on a.attrelid = k.oid and a.attnum > 0 and not a.attisdropped
 where k.relkind in ('r', 'p')
   and not k.relispartition
   and k.relpersistence <> 't'
   and k.relnamespace = (select oid from pg_namespace where nspname = current_schema())
   and (p_tabel is null or k.oid = p_tabel)
   and a.atttypid in ('numeric'::regtype, 'double precision'::regtype, 'real'::regtype)
$$;

-- The rule of one column, as the constraint is written, and as the server
-- prints it back (pg_get_constraintdef) for a column of type p_tip.
create or replace function o_regula_finit(p_coloana text)
returns text
language sql
immutable
as $$ select format('check (%1$I <> ''NaN'' and %1$I <> ''Infinity'' and %1$I <> ''-Infinity'')', p_coloana) $$;

create or replace function o_regula_finit_tiparita(p_coloana text, p_tip regtype)
returns text
language sql
stable
as $$
select format('CHECK (((%1$s <> ''NaN''::%2$s) AND (%1$s <> ''Infinity''::%2$s) AND (%1$s <> ''-Infinity''::%2$s)))',
              quote_ident(p_coloana), format_type(p_tip, null))
$$;

-- The comment of a rule read back and found to be the one above: the
-- company's truth then need not read the column. Reading a rule back costs
-- more than the rest of that truth, so it is done once, when the rule is
-- made or its table changed, not at every look.
create or replace function o_eticheta_finit()
returns text
language sql
immutable
as $$ select 'refuza NaN, Infinity si -Infinity'::text $$;

-- The columns whose rule is not known to be in force: no constraint of the
-- column's name on that column, one not validated, or one not read back as
-- the rule above (a rule written before it refused the infinities, one made
-- by hand). Their rows are the ones the company's truth reads.
create or replace function o_coloane_nepazite(p_tabel regclass default null)
returns table (tabel regclass, coloana name)
language sql
stable
as $$
select x.tabel, x.coloana
  from o_coloane_numerice(p_tabel) x
 where not exists (
       select 1 from pg_constraint k
        where k.conrelid = x.tabel and k.contype = 'c' and k.convalidated
          and k.conkey = array[x.nr_coloana]
          and k.conname = o_nume_constrangere_finit(x.coloana)
          and exists (select 1 from pg_description d
                       where d.objoid = k.oid and d.classoid = 'pg_constraint'::regclass and d.objsubid = 0
                         and d.description = o_eticheta_finit()))
$$;

-- Adds the missing rules of one table (or of all), in one statement per
-- table, renames a rule whose column was renamed (one statement each), and
-- marks with o_eticheta_finit() each rule of the column's name read back as
-- the rule written here; the event trigger below is kept out of these
-- statements of its own. A column's rule is the finit_ constraint on that
-- column alone.
create or replace function o_adauga_constrangeri_finit(p_tabel regclass default null)
returns integer
language plpgsql
as $$
declare
    c record;
    n integer := 0;
    ocupat text := current_setting('yrk.constrangeri_finit', true);
begin
    perform set_config('yrk.constrangeri_finit', 'da', true);
    for c in
        select x.tabel, k.conname as vechi, o_nume_constrangere_finit(x.coloana) as nou
          from o_coloane_numerice(p_tabel) x
          join pg_constraint k on k.conrelid = x.tabel and k.contype = 'c' and k.conkey = array[x.nr_coloana]
                              and k.conname like 'finit\_%'
         where k.conname <> o_nume_constrangere_finit(x.coloana)
    loop
        execute format('alter table %s rename constraint %I to %I', c.tabel, c.vechi, c.nou);
    end loop;
    for c in
        select x.tabel,
               string_agg(format('add constraint %I %s', o_nume_constrangere_finit(x.coloana),
                                 o_regula_finit(x.coloana)), ', ' order by x.coloana) as clauze,
               count(*)::integer as cate
          from o_coloane_numerice(p_tabel) x
         where not exists (select 1 from pg_constraint k
                            where k.conrelid = x.tabel and k.contype = 'c'
                              and (k.conkey = array[x.nr_coloana] and k.conname like 'finit\_%'
                                   or k.conname = o_nume_constrangere_finit(x.coloana)))
         group by x.tabel
    loop
        execute format('alter table %s %s', c.tabel, c.clauze);
        n := n + c.cate;
    end loop;
    for c in
        select x.tabel, k.conname
          from o_coloane_numerice(p_tabel) x
          join pg_attribute a on a.attrelid = x.tabel and a.attnum = x.nr_coloana
          join pg_constraint k on k.conrelid = x.tabel and k.contype = 'c' and k.conkey = array[x.nr_coloana]
                              and k.conname = o_nume_constrangere_finit(x.coloana)
         where obj_description(k.oid, 'pg_constraint') is distinct from o_eticheta_finit()
           and pg_get_constraintdef(k.oid) = o_regula_finit_tiparita(x.coloana, a.atttypid)
    loop
        execute format('comment on constraint %I on %s is %L', c.conname, c.tabel, o_eticheta_finit());
    end loop;
    perform set_config('yrk.constrangeri_finit', coalesce(ocupat, ''), true);
    return n;
end;
$$;

do $$ begin perform o_adauga_constrangeri_finit(); end $$;

-- A table created, given a column or whose column is renamed later is held
-- to the same rule under the column's name.
create or replace function o_constrangeri_finit_la_ddl()
returns event_trigger
language plpgsql
as $$
declare
    o record;
begin
    -- the statements o_adauga_constrangeri_finit runs itself
    if current_setting('yrk.constrangeri_finit', true) = 'da' then
        return;
    end if;
    -- A temporary table (a list's working table) gets no rule: looking for
    -- its columns cost each list run a catalogue search for nothing.
    for o in
        select distinct objid
          from pg_event_trigger_ddl_commands()
         where object_type in ('table', 'table column')
           and command_tag in ('CREATE TABLE', 'CREATE TABLE AS', 'SELECT INTO', 'ALTER TABLE')
           and coalesce(schema_name, '') not like 'pg\_temp%'
    loop
        perform o_adauga_constrangeri_finit(o.objid::regclass);
    end loop;
end;
$$;

create event trigger constrangeri_finit on ddl_command_end
    when tag in ('CREATE TABLE', 'CREATE TABLE AS', 'SELECT INTO', 'ALTER TABLE')
    execute function o_constrangeri_finit_la_ddl();
