-- ---------------------------------------------------------------------------
-- The demo's rows are dated from the day it is built, but their rates are
-- typed: a row dated where the table does not hold its rate (ended, or not
-- yet in force) takes the rate its group has on that date (tva), and
-- whatever the demo stores from it follows:
-- - a line: the header's VAT and value (by the difference of the lines' VAT,
--   each line rounded as the postings round it), a customs declaration's
--   import VAT (its own trigger sums the header again); a header its lines'
--   trigger wrote again (an external invoice) is left to it;
-- - a document kept by its header at a rate of the table: its VAT, the base
--   at the rate of its day;
-- - a guarantee: its VAT, out of the guarantee at the rate of its day;
-- - what settled a document in full (its last payment link, with the
--   payment, or the credit note reducing it) moves by as much as the
--   document, so that nothing is left owed by the change of rate.
-- The articles take today's rate of their group. Run once the documents are
-- loaded and before the closings are computed from the postings; the second
-- company runs it again over its own documents. The rule of the rates is
-- then switched on again, and every row is read against it.
-- ---------------------------------------------------------------------------

set client_min_messages = warning;

create or replace function o_demo_cote_tva_in_vigoare()
returns void
language plpgsql
as $$
declare
    lgresite text;
begin
    create temp table demo_cote_noi on commit drop as
    select p.data_doc, p.tip_doc, p.nr_doc, p.scv, p.proc_tva as vechi,
           o_cota_tva(p.data_doc, o_grupa_tva(p.proc_tva, p.data_doc)) as nou,
           coalesce(p.cant, 0) * coalesce(p.pret, 0) as val
      from doc_poz p
     where not o_cota_tva_in_vigoare(p.proc_tva, p.data_doc) and o_grupa_tva(p.proc_tva, p.data_doc) is not null;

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

    -- A document kept by its header: the rate its VAT states against its
    -- base (a rate the table held, to the ban), where that rate had ended.
    insert into demo_antete (data_doc, tip_doc, nr_doc, val_mon, val_mon_tva, total_linii, delta)
    select x.data_doc, x.tip_doc, x.nr_doc, x.val_mon, x.val_mon_tva, null,
           round((x.baza * o_cota_tva(x.data_doc, x.gr) / 100)::numeric, 2) - x.val_mon_tva::numeric
      from (select d.*, coalesce(d.val_mon_marfa, d.val_mon - d.val_mon_tva) as baza,
                   (select t.gr_tva from tva t
                     where t.gr_tva is not null and t.proc_tva <> 0
                       and abs(round((coalesce(d.val_mon_marfa, d.val_mon - d.val_mon_tva) * t.proc_tva / 100)::numeric, 2)
                               - d.val_mon_tva::numeric) <= 0.01
                     order by t.data_sf_aplicare desc nulls first, t.gr_tva
                     limit 1) as gr
              from doc d
             where coalesce(d.val_mon_tva, 0) <> 0 and d.val_mon is not null
               and not exists (select 1 from doc_poz p
                                where p.data_doc = d.data_doc and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc)
               and not exists (select 1 from dvi_tva v
                                where v.data_doc = d.data_doc and v.tip_doc = d.tip_doc and v.nr_doc = d.nr_doc)
               and not o_cota_tva_in_vigoare(o_cota_tva_antet(d.val_mon, d.val_mon_tva, d.val_mon_marfa,
                                                              d.data_doc), d.data_doc)) x
     where x.gr is not null;

    -- what settled each of them before: its payment links, the credit notes
    -- reducing it
    alter table demo_antete add column achitat numeric;
    update demo_antete a
       set achitat = coalesce((select sum(f.val_com)::numeric from doc_fin f
                                where f.data_doc_com = a.data_doc and f.tip_doc_com = a.tip_doc
                                  and f.nr_doc_com = a.nr_doc and not coalesce(f.da_nu_garantie, false)), 0)
                   + coalesce((select sum(m.val_dimin)::numeric from doc_dimin m
                                where m.data_doc_negru = a.data_doc and m.tip_doc_negru = a.tip_doc
                                  and m.nr_doc_negru = a.nr_doc), 0);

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
       and (a.val_mon_tva is not null or a.total_linii is null or abs(a.val_mon::numeric - a.total_linii) < 0.015);

    -- A document settled in full stays settled: its last payment link moves
    -- by as much, with the payment when the payment is that of its links
    -- alone; else the credit note reducing it.
    create temp table demo_achitari on commit drop as
    select distinct on (a.data_doc, a.tip_doc, a.nr_doc)
           f.id_doc_fin, a.delta,
           round((a.delta * coalesce(f.val_fin / nullif(f.val_com, 0), 1))::numeric, 2) as delta_fin
      from demo_antete a
      join doc d on d.data_doc = a.data_doc and d.tip_doc = a.tip_doc and d.nr_doc = a.nr_doc
      join doc_fin f on f.data_doc_com = a.data_doc and f.tip_doc_com = a.tip_doc and f.nr_doc_com = a.nr_doc
                    and not coalesce(f.da_nu_garantie, false)
      join doc o on o.data_doc = f.data_doc_fin and o.tip_doc = f.tip_doc_fin and o.nr_doc = f.nr_doc_fin
     where a.delta <> 0 and abs(a.achitat - a.val_mon::numeric) < 0.005
       and d.val_mon::numeric = round(a.val_mon::numeric + a.delta, 2)
       and abs(o.val_mon::numeric - (select sum(g.val_fin)::numeric from doc_fin g
                                      where g.data_doc_fin = o.data_doc and g.tip_doc_fin = o.tip_doc
                                        and g.nr_doc_fin = o.nr_doc)) < 0.005
     order by a.data_doc, a.tip_doc, a.nr_doc, f.data_doc_fin desc, f.id_doc_fin desc;

    update doc o
       set val_mon = round(o.val_mon::numeric + s.delta_fin, 2)::double precision
      from (select f.data_doc_fin, f.tip_doc_fin, f.nr_doc_fin, sum(x.delta_fin) as delta_fin
              from demo_achitari x join doc_fin f on f.id_doc_fin = x.id_doc_fin
             group by 1, 2, 3) s
     where o.data_doc = s.data_doc_fin and o.tip_doc = s.tip_doc_fin and o.nr_doc = s.nr_doc_fin;

    update doc_fin f
       set val_com = round(f.val_com::numeric + x.delta, 2)::double precision,
           val_fin = round(f.val_fin::numeric + x.delta_fin, 2)::double precision
      from demo_achitari x
     where f.id_doc_fin = x.id_doc_fin;

    -- a credit note that went whole into what it reduces goes on doing so
    update doc_dimin m
       set val_dimin = round(m.val_dimin::numeric - a.delta, 2)::double precision
      from demo_antete a
     where m.data_doc_rosu = a.data_doc and m.tip_doc_rosu = a.tip_doc and m.nr_doc_rosu = a.nr_doc
       and a.delta <> 0
       and abs((select sum(n.val_dimin)::numeric from doc_dimin n
                 where n.data_doc_rosu = a.data_doc and n.tip_doc_rosu = a.tip_doc
                   and n.nr_doc_rosu = a.nr_doc) + a.val_mon::numeric) < 0.005
       and m.id_doc_dimin = (select max(n.id_doc_dimin) from doc_dimin n
                              where n.data_doc_rosu = a.data_doc and n.tip_doc_rosu = a.tip_doc
                                and n.nr_doc_rosu = a.nr_doc);

    -- a guarantee's VAT, out of the guarantee at its day's rate
    update doc_scadenta_gar g
       set proc_tva = x.nou,
           val_mon_gar_tva = round((coalesce(g.val_mon_gar, 0) * x.nou / (100 + x.nou))::numeric, 2)::double precision
      from (select g2.id_doc_scadenta_gar, o_cota_tva(g2.data_doc, o_grupa_tva(g2.proc_tva, g2.data_doc)) as nou
              from doc_scadenta_gar g2
             where not o_cota_tva_in_vigoare(g2.proc_tva, g2.data_doc) and o_grupa_tva(g2.proc_tva, g2.data_doc) is not null) x
     where g.id_doc_scadenta_gar = x.id_doc_scadenta_gar;

    update doc d
       set proc_tva = x.nou,
           val_mon_gar_tva = case when d.val_mon_gar_tva is not null
                                  then round((coalesce(d.val_mon_gar, 0) * x.nou / (100 + x.nou))::numeric, 2)::double precision
                             end
      from (select d2.data_doc, d2.tip_doc, d2.nr_doc,
                   o_cota_tva(d2.data_doc, o_grupa_tva(d2.proc_tva, d2.data_doc)) as nou
              from doc d2
             where not o_cota_tva_in_vigoare(d2.proc_tva, d2.data_doc) and o_grupa_tva(d2.proc_tva, d2.data_doc) is not null) x
     where d.data_doc = x.data_doc and d.tip_doc = x.tip_doc and d.nr_doc = x.nr_doc;

    update dvi_tva v
       set proc_tva = x.nou,
           val_tva = round((coalesce(v.val_baza_impozitare_tva, 0) * x.nou / 100)::numeric, 2)::double precision
      from (select t.data_doc, t.tip_doc, t.nr_doc, t.proc_tva,
                   o_cota_tva(t.data_doc, o_grupa_tva(t.proc_tva, t.data_doc)) as nou
              from dvi_tva t
             where not o_cota_tva_in_vigoare(t.proc_tva, t.data_doc) and o_grupa_tva(t.proc_tva, t.data_doc) is not null) x
     where v.data_doc = x.data_doc and v.tip_doc = x.tip_doc and v.nr_doc = x.nr_doc and v.proc_tva = x.proc_tva;

    -- today's rate of the article's group, where the group still has one
    update articol a
       set proc_tva = o_cota_tva(current_date, coalesce(a.gr_tva, o_grupa_tva(a.proc_tva, current_date)))
     where o_cota_tva_incheiata(a.proc_tva, current_date)
       and exists (select 1 from o_tva_zi(current_date) t
                    where t.gr_tva = coalesce(a.gr_tva, o_grupa_tva(a.proc_tva, current_date)));

    perform o_demo_regula_cote_tva(true);

    -- every row against the rule, as a program saving it would be
    select string_agg(r.doc, ', ' order by r.doc) into lgresite
      from (select p.tip_doc || ' ' || p.nr_doc || ' linia ' || p.scv as doc
              from doc_poz p
             where not o_cota_tva_in_vigoare(p.proc_tva, p.data_doc)
               and not o_cota_tva_in_vigoare(p.proc_tva,
                       coalesce(case when coalesce(p.cant, 0) * coalesce(p.pret, 0) < 0 then p.data_doc_initial end,
                                o_doc_data_corectata(p.data_doc, p.tip_doc, p.nr_doc,
                                                     coalesce(p.cant, 0) * coalesce(p.pret, 0) < 0), p.data_doc))
            union all
            select d.tip_doc || ' ' || d.nr_doc
              from doc d
             where not o_cota_tva_in_vigoare(d.proc_tva, d.data_doc)
                or d.data_doc >= (select max(t.data_aplicare) from tva t
                                   where t.proc_tva = o_cota_tva_standard(current_date))
                   and coalesce(d.val_mon_tva, 0) <> 0
                   and not exists (select 1 from doc_poz p
                                    where p.data_doc = d.data_doc and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc)
                   and not exists (select 1 from dvi_tva v
                                    where v.data_doc = d.data_doc and v.tip_doc = d.tip_doc and v.nr_doc = d.nr_doc)
                   and (o_cota_tva_antet_refuz(d.val_mon, d.val_mon_tva, d.val_mon_marfa, d.data_doc) is not null
                        or o_cota_tva_antet_eticheta_refuz(d) is not null)
                or o_tva_suma_refuz('', d.val_mon_gar, true, d.val_mon_gar_tva, d.proc_tva, d.tip_doc) is not null
            union all
            select g.tip_doc || ' ' || g.nr_doc || ' garantia'
              from doc_scadenta_gar g
             where not o_cota_tva_in_vigoare(g.proc_tva, g.data_doc)
                or o_tva_suma_refuz('', g.val_mon_gar, true, g.val_mon_gar_tva, g.proc_tva, g.tip_doc) is not null
            union all
            select v.tip_doc || ' ' || v.nr_doc || ' TVA vamal'
              from dvi_tva v
             where not o_cota_tva_in_vigoare(v.proc_tva, v.data_doc)
                or o_tva_suma_refuz('', v.val_baza_impozitare_tva, false, v.val_tva, v.proc_tva, v.tip_doc) is not null) r;
    if lgresite is not null then
        raise exception 'Documente la o cota de TVA care nu este in vigoare la data lor: %', lgresite;
    end if;
end;
$$;

select o_demo_cote_tva_in_vigoare();
