-- Company database: server functions of the external supplier invoices and
-- of the customs import declarations.

set client_min_messages = warning;

-- The kind of a self-invoice.
insert into tip_doc_fel (tip_doc, tip_doc_fel, discontinued)
values ('FactCI', 'Autofacturare', false)
on conflict do nothing;

-- ---------------------------------------------------------------------------
-- o_proc_taxa_vamala: the customs-duty percentage of an article, from the
-- tariff row of its tariff position. No row when the article has no tariff
-- position or the position no tariff row. The percentage belongs to the
-- article alone: whether other documents already hold the article does not
-- change it.
-- ---------------------------------------------------------------------------
create or replace function o_proc_taxa_vamala(particol text)
returns table (articol varchar, proc_taxa_vamala numeric(18,2))
language sql
stable
as $$
    select a.articol, round(t.proc_taxa_vamala::numeric, 2)::numeric(18,2)
      from articol a
      join tarif_vamal t on t.poz_tarifara = a.poz_tarifara
     where a.articol = particol and t.proc_taxa_vamala is not null;
$$;
