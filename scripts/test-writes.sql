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
    any_object boolean := false;
begin
    for c in select * from pg_event_trigger_ddl_commands() loop
        any_object := true;
        if c.schema_name is null or c.schema_name not like 'pg\_temp%' then
            permanent := true;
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
    end if;
end;
$$;

create event trigger yrk_test_ddl_terminat on ddl_command_end execute function yrk_test_ddl_terminat();
alter event trigger yrk_test_ddl_terminat enable always;
create event trigger yrk_test_ddl_sters on sql_drop execute function yrk_test_ddl_sters();
alter event trigger yrk_test_ddl_sters enable always;

-- The template itself starts at nothing written.
select setval('yrk_test_scrieri', 1, false);
select setval('yrk_test_scrieri_perioada', 1, false);
select setval('yrk_test_definitii', 1, false);
