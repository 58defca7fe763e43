-- Company database: consignment notes of international road transport (CMR).
--
-- A note is a document of type CMR in doc / doc_poz. Its goods value, VAT and
-- total are kept here from its lines, so that whatever writes the lines (the
-- editor's grid, an import, a script) the note shows the same figures.

set client_min_messages = warning;

-- The goods value, VAT and total of a document from its lines, each sum at
-- cents.
create or replace function o_doc_valori_din_pozitii(pdata_doc date, ptip_doc text, pnr_doc text)
returns void
language plpgsql
as $$
begin
    update doc d
       set val_mon_marfa = x.baza, val_mon_tva = x.tva,
           -- the total of two sums at cents, at cents itself: no float remainder
           val_mon = round((x.baza::numeric + x.tva::numeric), 2)::double precision
      from (select coalesce(round(sum(coalesce(p.cant, 0) * coalesce(p.pret, 0))::numeric, 2), 0)::double precision as baza,
                   coalesce(round(sum(coalesce(p.cant, 0) * coalesce(p.pret, 0) * coalesce(p.proc_tva, 0) / 100)::numeric, 2),
                            0)::double precision as tva
              from doc_poz p
             where p.data_doc = pdata_doc and p.tip_doc = ptip_doc and p.nr_doc = pnr_doc) x
     where d.data_doc = pdata_doc and d.tip_doc = ptip_doc and d.nr_doc = pnr_doc;
end;
$$;

-- The values of the documents of the type named in the trigger's argument
-- follow their lines.
create or replace function o_doc_valori_trg()
returns trigger
language plpgsql
as $$
begin
    if tg_op in ('UPDATE', 'DELETE') and old.tip_doc = tg_argv[0] then
        perform o_doc_valori_din_pozitii(old.data_doc, old.tip_doc, old.nr_doc);
    end if;
    if tg_op in ('INSERT', 'UPDATE') and new.tip_doc = tg_argv[0] then
        perform o_doc_valori_din_pozitii(new.data_doc, new.tip_doc, new.nr_doc);
    end if;
    return null;
end;
$$;

create trigger doc_poz_cmr_valori
after insert or update or delete on doc_poz
for each row execute function o_doc_valori_trg('CMR');
