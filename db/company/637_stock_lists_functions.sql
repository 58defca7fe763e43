-- The inventory objects per handing document, for the list that prints them.
-- The rows go into temp_ob_inventar_doc, a temporary table of the calling
-- session: two users listing at once each read their own rows. Each call
-- replaces what an earlier call of the session left there.
create or replace function o_ob_inventar_doc()
returns integer
language plpgsql
as $$
declare
    n integer;
begin
    create temp table if not exists temp_ob_inventar_doc (
        emitent                      varchar(100),
        articol                      varchar(200),
        pret                         double precision,
        cant_buna                    double precision,
        data_expirare                date,
        data_doc                     date,
        tip_doc                      varchar(7),
        nr_doc                       varchar(15)
    );
    delete from temp_ob_inventar_doc;
    insert into temp_ob_inventar_doc (emitent, articol, pret, cant_buna, data_expirare, data_doc, tip_doc, nr_doc)
    select emitent, articol, pret, sum(cant), data_expirare, data_doc, tip_doc, nr_doc
      from ob_inventar
     group by emitent, articol, pret, data_expirare, data_doc, tip_doc, nr_doc;
    get diagnostics n = row_count;
    return n;
end;
$$;
