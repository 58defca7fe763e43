-- ===========================================================================
-- Closed books stay closed.
--
-- The accounts are open from the accounting lock date on (aplicatie.data_co
-- of "Contabilitate"): a document dated before it belongs to a month already
-- closed, declared and printed. Such a document, its lines, its free posting
-- lines, the links by which it pays, reduces or sets off other documents,
-- its due dates and the lines of a customs declaration are neither
-- inserted, changed nor deleted, and no document moves into or out of the
-- closed period, whatever screen, generation, import or function writes
-- them: one rule here, on every table that makes the closed books. A closed
-- month is corrected by a document of an open one.
--
-- What a later document of the open period does to a closed one is not a
-- change of the closed books and still works: a payment, a reduction or a
-- set-off moves the paid, collected and reduced figures a closed document
-- keeps from its links, a generation the rest of its lines and the order it
-- closes. A link belongs to the document that acts (the payment, the
-- reducing document, the set-off, the document generated), so it is that
-- document's date that the rule reads.
--
-- Without a lock date nothing is closed. A lock date moved forward closes
-- more, one moved back opens exactly the days it no longer closes. The
-- refusal is the sentence the clerk reads (SQLSTATE YB001), and nothing of
-- the statement is written.
-- ===========================================================================

set client_min_messages = warning;

-- The first day the accounts are open; null when no day is closed.
create function o_blocare_data_co()
returns date
language sql stable as $$
    select a.data_co from aplicatie a where a.aplicatie = 'Contabilitate'
$$;

-- The refusal the clerk reads; the detail names the row for the log.
create function o_blocare_refuz(ptabel text, pzi text, pco date)
returns void
language plpgsql as $$
begin
    raise exception 'Operatiune refuzata! Data Document anterioara datelor de blocare (contabila/stocuri)'
        using errcode = 'YB001',
              detail = format('%s din %s: contabilitatea este inchisa inainte de %s', ptabel, pzi,
                              to_char(pco, 'DD.MM.YYYY'));
end;
$$;

-- The rule of one table. Its arguments: the columns of the dates that book
-- the row (comma separated), then the columns a later document may move on
-- a closed row (comma separated, may be empty). A row is closed when one of
-- its dates, before or after the statement, is before the lock date; an
-- update of a closed row that changes nothing but those columns passes,
-- every other write of a closed row is refused.
create function o_blocare_trg()
returns trigger
language plpgsql as $$
declare
    lzile   text[] := string_to_array(tg_argv[0], ',');
    lmobile text[] := coalesce(string_to_array(nullif(tg_argv[1], ''), ','), '{}');
    lco     date := o_blocare_data_co();
    lvechi  jsonb;
    lnou    jsonb;
    linchis boolean := false;
    lcol    text;
begin
    if lco is not null then
        if tg_op in ('UPDATE', 'DELETE') then
            lvechi := to_jsonb(old);
        end if;
        if tg_op in ('INSERT', 'UPDATE') then
            lnou := to_jsonb(new);
        end if;
        foreach lcol in array lzile loop
            linchis := linchis or coalesce((lvechi ->> lcol)::date < lco, false)
                               or coalesce((lnou ->> lcol)::date < lco, false);
        end loop;
        if linchis and (tg_op <> 'UPDATE' or (lvechi - lmobile) is distinct from (lnou - lmobile)) then
            perform o_blocare_refuz(tg_table_name, to_char((coalesce(lvechi, lnou) ->> lzile[1])::date, 'DD.MM.YYYY'),
                                    lco);
        end if;
    end if;
    return case when tg_op = 'DELETE' then old else new end;
end;
$$;

-- The tables that make the closed books, each with the columns of the dates
-- that book its row and the columns a later document may move on a closed
-- row:
--   doc: its day and the day its free lines are booked on; the paid,
--     collected and reduced figures are kept from the links of later
--     documents, the day an order is closed is set by the document
--     generated from it;
--   doc_poz: its lines; what is left of a line to generate from is kept by
--     the documents generated;
--   doc_contare: its free posting lines, by the document's day and their own;
--   doc_fin, doc_dimin, doc_comp, doc_creare, gar_in_cont: the links, by the
--     day of the document that acts (the payment, the reducing document, the
--     set-off, the document generated, the guarantee blocked);
--   doc_scadenta, doc_scadenta_gar, dvi_chelt, dvi_tva: its due dates and
--     guarantees, and the taxes and VAT a customs declaration posts.
create function o_blocare_tabele()
returns table (tabela text, zile text[], mobile text[])
language sql immutable as $$
    values ('doc', array['data_doc', 'data_contab'],
            array['val_mon_pl', 'val_mon_pl_previz', 'val_mon_inc', 'val_mon_inc_previz', 'val_mon_pl_gar',
                  'val_mon_inc_gar', 'val_mon_dimin_negru', 'val_mon_dimin_rosu', 'ult_actualiz_fin',
                  'data_inchidere']),
           ('doc_poz', array['data_doc'], array['cant_sold']),
           ('doc_contare', array['data_doc', 'data_contare'], '{}'),
           ('doc_fin', array['data_doc_fin'], '{}'),
           ('doc_dimin', array['data_doc_rosu'], '{}'),
           ('doc_comp', array['data_doc'], '{}'),
           ('doc_creare', array['data_doc'], '{}'),
           ('gar_in_cont', array['data_doc_fin'], '{}'),
           ('doc_scadenta', array['data_doc'], '{}'),
           ('doc_scadenta_gar', array['data_doc'], '{}'),
           ('dvi_chelt', array['data_doc'], '{}'),
           ('dvi_tva', array['data_doc'], '{}')
$$;

-- Three triggers a table, for an insert, an update and a delete: each is
-- called only for a row one of whose dates lies before the lock date (a
-- condition the server reads without calling the function), so a write of
-- the open days costs one comparison a row.
do $$
declare
    t      record;
    lcond  text;
    lvechi text;
    lnou   text;
begin
    for t in select * from o_blocare_tabele() loop
        select string_agg(format('old.%I < o_blocare_data_co()', z), ' or '),
               string_agg(format('new.%I < o_blocare_data_co()', z), ' or ')
          into lvechi, lnou
          from unnest(t.zile) z;
        foreach lcond in array array['insert', 'update', 'delete'] loop
            execute format('create trigger %I before %s on %I for each row when (%s) '
                           'execute function o_blocare_trg(%L, %L)',
                           t.tabela || '_blocare_' || left(lcond, 1), lcond, t.tabela,
                           case lcond when 'insert' then lnou when 'delete' then lvechi
                                      else lvechi || ' or ' || lnou end,
                           array_to_string(t.zile, ','), array_to_string(t.mobile, ','));
        end loop;
    end loop;
end $$;
