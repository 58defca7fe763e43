-- ---------------------------------------------------------------------------
-- The demo's rows are dated from the day it is built, but their rates are
-- typed: a line dated where its rate had ended takes the rate its group has
-- on that date (tva), and whatever the demo stores from its lines follows:
-- the header's VAT and value (by the difference of the lines' VAT, each line
-- rounded as the postings round it), a customs declaration's import VAT (its
-- own trigger sums the header again). A header its lines' trigger wrote
-- again (an external invoice) is left to it. The articles take today's rate
-- of their group. Run once the documents are loaded and before the closings
-- are computed from the postings; the second company runs it again over its
-- own documents.
-- ---------------------------------------------------------------------------

set client_min_messages = warning;

create or replace function o_demo_cote_tva_in_vigoare()
returns void
language plpgsql
as $$
begin
    create temp table demo_cote_noi on commit drop as
    select p.data_doc, p.tip_doc, p.nr_doc, p.scv, p.proc_tva as vechi,
           o_cota_tva(p.data_doc, o_grupa_tva(p.proc_tva, p.data_doc)) as nou,
           coalesce(p.cant, 0) * coalesce(p.pret, 0) as val
      from doc_poz p
     where o_cota_tva_incheiata(p.proc_tva, p.data_doc);

    -- each header as it stands, with what its lines' VAT moves by
    create temp table demo_antete on commit drop as
    select d.data_doc, d.tip_doc, d.nr_doc, d.val_mon, d.val_mon_tva,
           (select sum(round((coalesce(q.cant, 0) * coalesce(q.pret, 0))::numeric, 2)
                       + round((coalesce(q.cant, 0) * coalesce(q.pret, 0) * coalesce(q.proc_tva, 0) / 100)::numeric, 2))
              from doc_poz q
             where q.data_doc = d.data_doc and q.tip_doc = d.tip_doc and q.nr_doc = d.nr_doc) as total_linii,
           (select sum(round((c.val * c.nou / 100)::numeric, 2) - round((c.val * c.vechi / 100)::numeric, 2))
              from demo_cote_noi c
             where c.data_doc = d.data_doc and c.tip_doc = d.tip_doc and c.nr_doc = d.nr_doc) as delta
      from doc d
     where exists (select 1 from demo_cote_noi c
                    where c.data_doc = d.data_doc and c.tip_doc = d.tip_doc and c.nr_doc = d.nr_doc);

    update doc_poz p
       set proc_tva = c.nou
      from demo_cote_noi c
     where p.data_doc = c.data_doc and p.tip_doc = c.tip_doc and p.nr_doc = c.nr_doc and p.scv = c.scv;

    -- A header with its VAT moves both; one with its value alone (an order)
    -- moves it when that value is its lines' total.
    update doc d
       set val_mon_tva = case when a.val_mon_tva is not null
                              then round(d.val_mon_tva::numeric + a.delta, 2)::double precision end,
           val_mon = round(d.val_mon::numeric + a.delta, 2)::double precision
      from demo_antete a
     where d.data_doc = a.data_doc and d.tip_doc = a.tip_doc and d.nr_doc = a.nr_doc
       and d.val_mon is not distinct from a.val_mon and d.val_mon_tva is not distinct from a.val_mon_tva
       and a.delta <> 0 and d.val_mon is not null
       and (a.val_mon_tva is not null or abs(a.val_mon::numeric - a.total_linii) < 0.015);

    update doc d
       set proc_tva = o_cota_tva(d.data_doc, o_grupa_tva(d.proc_tva, d.data_doc))
     where o_cota_tva_incheiata(d.proc_tva, d.data_doc);

    update dvi_tva v
       set proc_tva = x.nou,
           val_tva = round((coalesce(v.val_baza_impozitare_tva, 0) * x.nou / 100)::numeric, 2)::double precision
      from (select t.data_doc, t.tip_doc, t.nr_doc, t.proc_tva,
                   o_cota_tva(t.data_doc, o_grupa_tva(t.proc_tva, t.data_doc)) as nou
              from dvi_tva t
             where o_cota_tva_incheiata(t.proc_tva, t.data_doc)) x
     where v.data_doc = x.data_doc and v.tip_doc = x.tip_doc and v.nr_doc = x.nr_doc and v.proc_tva = x.proc_tva;

    -- today's rate of the article's group, where the group still has one
    update articol a
       set proc_tva = o_cota_tva(current_date, o_grupa_tva(a.proc_tva, current_date))
     where o_cota_tva_incheiata(a.proc_tva, current_date)
       and exists (select 1 from tva t
                    where t.gr_tva = o_grupa_tva(a.proc_tva, current_date)
                      and (t.data_aplicare is null or t.data_aplicare <= current_date)
                      and (t.data_sf_aplicare is null or t.data_sf_aplicare >= current_date));
end;
$$;

select o_demo_cote_tva_in_vigoare();
