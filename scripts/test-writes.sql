-- Applied to the test templates only (never to yrk1 or yrk2), after the last
-- file of their folder: a counter of the statements that may have changed
-- the data. The tests read it after each test function and check the
-- database's truths only when it moved since their last check.
--
-- A sequence is not transactional: a write counts as soon as its statement
-- ran, whatever session ran it and even when its transaction is rolled back
-- later, so the counter errs towards checking. The triggers are enabled
-- ALWAYS: a session running with session_replication_role = replica still
-- counts its writes.
--
-- Each table also has a sequence of its own, yrk_test_t<the table's oid>,
-- moved by every statement that writes to that table: a test database
-- handed from test to test gets the template's rows back in exactly the
-- tables whose sequence moved, as soon as the statement ran and whether or
-- not its session is still open or its transaction was committed. (The
-- oids of a clone are the template's.)

--
-- The writes of the period row of the lists (data_list, which every list run
-- rewrites) are counted apart, in yrk_test_scrieri_perioada: a database whose
-- only change is that row is the template again once the row is put back,
-- and a test program may then hand it to its next test. The truths follow
-- only the other writes: none of them reads the period row.

create sequence yrk_test_scrieri;
comment on sequence yrk_test_scrieri is
    'statements that wrote to a table or changed a table''s definition (test databases only)';
create sequence yrk_test_scrieri_perioada;
comment on sequence yrk_test_scrieri_perioada is
    'statements that wrote to the period row data_list (test databases only)';

-- What a test program does not put back by rewriting the written tables'
-- rows (a table emptied by TRUNCATE; a definition changed): such a database
-- is dropped, not reused.
create sequence yrk_test_definitii;
comment on sequence yrk_test_definitii is
    'statements that truncated a table or changed a definition (test databases only)';
-- Of those, the ones that may change what a truth reads: any but creating
-- or altering a table no truth reads (a test's own table, with its indexes
-- and constraints), which only the truths that may read any table can see,
-- and they are read after every write.
create sequence yrk_test_definitii_citite;
comment on sequence yrk_test_definitii_citite is
    'changes of definition that may change what a truth reads (test databases only)';

-- Whether the object a command created or altered is a table no truth reads,
-- or an index, constraint, trigger or sequence of one: false before the
-- truths' reads are known (yrk_test_citiri).
create function yrk_test_necitit(clasa oid, obiect oid)
returns boolean
language plpgsql
stable
as $$
declare
    tabel oid;
begin
    if to_regclass('yrk_test_citiri') is null then
        return false;
    end if;
    if clasa = 'pg_class'::regclass then
        select coalesce(i.indrelid, c.oid)
          into tabel
          from pg_class c
          left join pg_index i on i.indexrelid = c.oid
         where c.oid = obiect and c.relkind in ('r', 'p', 'i', 'I', 'S');
    elsif clasa = 'pg_constraint'::regclass then
        select k.conrelid into tabel from pg_constraint k where k.oid = obiect and k.conrelid <> 0;
    elsif clasa = 'pg_trigger'::regclass then
        -- (the counter of a new table's writes is one)
        select t.tgrelid into tabel from pg_trigger t where t.oid = obiect;
    end if;
    return tabel is not null
       and not exists (select 1 from yrk_test_citiri r where tabel = any (r.tabele::oid[]));
end;
$$;

create function yrk_test_scriere()
returns trigger
language plpgsql
as $$
begin
    perform nextval(tg_argv[0]);
    perform nextval(tg_argv[1]);
    if tg_op = 'TRUNCATE' then
        perform nextval('yrk_test_definitii');
    end if;
    return null;
end;
$$;

-- Counts the writes of one table (ordinary or partitioned), and records
-- that it was written in its own sequence.
create function yrk_test_numara_scrieri(tabel regclass)
returns void
language plpgsql
as $$
declare
    contor text := case when tabel = to_regclass('data_list') then 'yrk_test_scrieri_perioada'
                        else 'yrk_test_scrieri' end;
    scris text := format('public.%I', 'yrk_test_t' || tabel::oid);
begin
    execute format('create sequence %s', scris);
    execute format('create trigger yrk_test_scrieri after insert or update or delete or truncate on %s '
                   'for each statement execute function yrk_test_scriere(%L, %L)', tabel, contor, scris);
    execute format('alter table %s enable always trigger yrk_test_scrieri', tabel);
end;
$$;

select yrk_test_numara_scrieri(c.oid)
  from pg_class c
  join pg_namespace n on n.oid = c.relnamespace
 where c.relkind in ('r', 'p') and c.relpersistence <> 't'
   and n.nspname not in ('pg_catalog', 'information_schema') and n.nspname not like 'pg\_toast%';

-- A change of definition (a column's type rewritten, a table created,
-- altered or dropped) counts too; a table created later counts its own
-- writes from then on. Temporary objects (a list's working tables) cannot
-- touch the company's data and do not count.
create function yrk_test_ddl_terminat()
returns event_trigger
language plpgsql
as $$
declare
    c record;
    permanent boolean := false;
    citit boolean := false;
    any_object boolean := false;
begin
    for c in select * from pg_event_trigger_ddl_commands() loop
        any_object := true;
        if c.schema_name is null or c.schema_name not like 'pg\_temp%' then
            permanent := true;
            citit := citit or not yrk_test_necitit(c.classid, c.objid);
        end if;
        if c.command_tag in ('CREATE TABLE', 'CREATE TABLE AS', 'SELECT INTO') and c.object_type = 'table'
           and c.schema_name not like 'pg\_temp%'
           and exists (select 1 from pg_class k where k.oid = c.objid and k.relkind in ('r', 'p')) then
            perform yrk_test_numara_scrieri(c.objid::regclass);
        end if;
    end loop;
    -- Drops are counted by yrk_test_ddl_sters; any other command that names
    -- no object is counted.
    if permanent or (not any_object and tg_tag not like 'DROP %') then
        perform nextval('yrk_test_scrieri');
        perform nextval('yrk_test_definitii');
        if citit or not any_object then
            perform nextval('yrk_test_definitii_citite');
        end if;
    end if;
end;
$$;

create function yrk_test_ddl_sters()
returns event_trigger
language plpgsql
as $$
begin
    if exists (select 1 from pg_event_trigger_dropped_objects() where not is_temporary) then
        perform nextval('yrk_test_scrieri');
        perform nextval('yrk_test_definitii');
        perform nextval('yrk_test_definitii_citite');
    end if;
end;
$$;

create event trigger yrk_test_ddl_terminat on ddl_command_end execute function yrk_test_ddl_terminat();
alter event trigger yrk_test_ddl_terminat enable always;
create event trigger yrk_test_ddl_sters on sql_drop execute function yrk_test_ddl_sters();
alter event trigger yrk_test_ddl_sters enable always;

-- What each truth reads: the tables of its plan (a view's, and those of
-- the functions the planner writes into it) and every table its view names
-- through the views it is made of (a table the planner found it could leave
-- out still counts), each with the tables it is a partition of. A truth whose plan still calls a function of the company's
-- own (one the planner could not write into it) may read any table: null.
-- The tests read a truth again only when a table it reads was written since
-- it last held (yrk_test_adevaruri); a truth defined or replaced later is not
-- here, and a changed definition makes the tests read every truth anyway.
create function yrk_test_citirile(vedere regclass)
returns regclass[]
language plpgsql
as $$
declare
    plan jsonb;
    tabele regclass[];
begin
    execute format('explain (verbose, format json) select * from %s', vedere) into plan;
    if exists (select 1
                 from pg_proc p
                where p.pronamespace = current_schema()::regnamespace
                  and (plan::text ~ ('(^|[^a-z0-9_])' || p.proname || '\(')
                       or jsonb_path_exists(plan, 'lax $.** ? (@."Function Name" == $f)',
                                            jsonb_build_object('f', p.proname)))) then
        return null;
    end if;
    -- (pg_partition_ancestors has no row for a table that is no partition)
    with recursive numite(rel) as (
        select vedere::oid
        union
        select d.refobjid
          from numite n
          join pg_rewrite w on w.ev_class = n.rel
          join pg_depend d on d.classid = 'pg_rewrite'::regclass and d.objid = w.oid
                          and d.refclassid = 'pg_class'::regclass and d.refobjid <> n.rel
    ), citite(t) as (
        select format('%I.%I', r->>'Schema', r->>'Relation Name')::regclass
          from jsonb_path_query(plan, 'lax $.** ? (exists (@."Relation Name"))') r
        union
        select n.rel::regclass from numite n join pg_class c on c.oid = n.rel and c.relkind in ('r', 'p', 'm', 'f')
    )
    select coalesce(array_agg(distinct a.t), '{}')
      into tabele
      from citite k
     cross join lateral (select k.t union select p.relid from pg_partition_ancestors(k.t) p) a;
    return tabele;
end;
$$;

create table yrk_test_citiri (
    adevar name primary key,
    tabele regclass[]
);
comment on table yrk_test_citiri is
    'the tables each truth reads, null when it may read any (test databases only)';
insert into yrk_test_citiri (adevar, tabele)
select c.relname, yrk_test_citirile(c.oid)
  from pg_class c
 where c.relkind = 'v' and c.relname like 'inv\_%' and c.relnamespace = current_schema()::regnamespace;

-- How many statements wrote to each table a truth reads (the tables no truth
-- reads do not matter to the checks), and, with a null table, how many
-- changed a definition in a way that may change what a truth reads.
create function yrk_test_scrieri_citite()
returns table (tabel oid, scrieri bigint)
language sql
stable
as $$
    select t.t::oid, pg_sequence_last_value(s.s)
      from (select distinct unnest(tabele) as t from yrk_test_citiri) t
     cross join lateral (select to_regclass(format('public.%I', 'yrk_test_t' || t.t::oid)) as s) s
     where pg_sequence_last_value(s.s) is not null
    union all
    select null, case when is_called then last_value else 0 end from yrk_test_definitii_citite
$$;

-- The truths to read again after the tables SCRISE were written: those that
-- read one of them, may read any, or are not in yrk_test_citiri.
create function yrk_test_adevaruri(scrise regclass[])
returns text[]
language sql
stable
as $$
    select coalesce(array_agg(c.relname::text order by c.relname), '{}')
      from pg_class c
      left join yrk_test_citiri r on r.adevar = c.relname
     where c.relkind = 'v' and c.relname like 'inv\_%' and c.relnamespace = current_schema()::regnamespace
       and (r.adevar is null or r.tabele is null or r.tabele && scrise)
$$;

-- The template itself starts at nothing written.
select setval('yrk_test_scrieri', 1, false);
select setval('yrk_test_scrieri_perioada', 1, false);
select setval('yrk_test_definitii', 1, false);
select setval('yrk_test_definitii_citite', 1, false);
