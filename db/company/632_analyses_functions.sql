-- Company database: the server functions behind the analyses of due dates
-- and of a partner's account.

set client_min_messages = warning;

-- ---------------------------------------------------------------------------
-- Rebuilds rest_curent_sc: every open document of a client or a supplier,
-- one row per due date (its doc_scadenta rows, or its own due date when it
-- has none). What was settled on the document goes to the earliest due dates
-- first.
-- ---------------------------------------------------------------------------
create or replace function o_scadente_multiple() returns boolean
language plpgsql as $$
begin
    delete from rest_curent_sc;
    insert into rest_curent_sc (data_doc, tip_doc, nr_doc, partener, moneda, curs, val_mon, rest_mon_com,
                                data_scadenta, scv, val_mon_scadenta, incasari, rest, data_emitere, obs_txt,
                                conts_doc, conta_doc, gr_partener, gr_doc, eu_punct_lucru)
    with deschise as (
        select d.data_doc, d.tip_doc, d.nr_doc, d.partener, coalesce(d.moneda, 'Lei')::varchar(3) as moneda,
               coalesce(d.curs, 1) as curs, coalesce(r.val_mon, 0)::numeric(18,2) as val_mon, r.rest_mon_com,
               d.data_scadenta, d.data_emitere, d.obs_txt, r.conts_doc, r.conta_doc, p.gr_partener,
               coalesce(d.gr_doc, t.denumire_doc)::varchar(50) as gr_doc, r.eu_punct_lucru
          from view_doc_com_rest_curent r
          join doc d on d.data_doc = r.data_doc and d.tip_doc = r.tip_doc and d.nr_doc = r.nr_doc
          join tip_doc t on t.tip_doc = d.tip_doc
          left join partener p on p.partener = d.partener
         where (t.urm_incasare or t.urm_plata) and r.rest_mon_com <> 0),
    scadente as (
        select x.*, s.data_scadenta as sc_data, s.val_mon_scadenta::numeric(18,2) as sc_val
          from deschise x
          join doc_scadenta s on s.data_doc = x.data_doc and s.tip_doc = x.tip_doc and s.nr_doc = x.nr_doc
        union all
        select x.*, coalesce(x.data_scadenta, x.data_doc), x.val_mon
          from deschise x
         where not exists (select 1 from doc_scadenta s
                            where s.data_doc = x.data_doc and s.tip_doc = x.tip_doc and s.nr_doc = x.nr_doc)),
    numerotate as (
        select s.*,
               row_number() over w as scv,
               coalesce(sum(s.sc_val) over w, 0) - s.sc_val as inainte
          from scadente s
        window w as (partition by s.data_doc, s.tip_doc, s.nr_doc order by s.sc_data, s.sc_val
                     rows between unbounded preceding and current row))
    select n.data_doc, n.tip_doc, n.nr_doc, n.partener, n.moneda, n.curs, n.val_mon, n.rest_mon_com,
           n.sc_data, n.scv, n.sc_val,
           greatest(0, least(n.sc_val, (n.val_mon - n.rest_mon_com) - n.inainte))::numeric(18,2),
           (n.sc_val - greatest(0, least(n.sc_val, (n.val_mon - n.rest_mon_com) - n.inainte)))::numeric(18,2),
           n.data_emitere, n.obs_txt, n.conts_doc, n.conta_doc, n.gr_partener, n.gr_doc, n.eu_punct_lucru
      from numerotate n;
    return true;
end
$$;

-- ---------------------------------------------------------------------------
-- Rebuilds fisa_client for one partner: each commercial document with each
-- settlement linked to it (or alone), in date order, with the running
-- balance. Returns the number of rows in nr.
-- ---------------------------------------------------------------------------
create or replace function o_fisa_client(ppartener text, out nr integer)
language plpgsql as $$
begin
    delete from fisa_client;
    insert into fisa_client (data_doc, tip_doc, nr_doc, val_mon, data_inc, tip_doc_inc, nr_doc_inc, val_mon_inc,
                             data_sort, sold, sort_doc, rand)
    with randuri as (
        -- the document's value on the first row of its group only, so that
        -- the sums of the sheet count it once
        select d.data_doc, d.tip_doc, d.nr_doc,
               case when row_number() over (partition by d.data_doc, d.tip_doc, d.nr_doc
                                            order by f.data_doc_fin, f.tip_doc_fin, f.nr_doc_fin) = 1
                    then coalesce(d.val_mon, 0) end::numeric(18,2) as val_mon,
               f.data_doc_fin as data_inc, f.tip_doc_fin as tip_doc_inc, f.nr_doc_fin as nr_doc_inc,
               f.val_com::numeric(18,2) as val_mon_inc,
               greatest(d.data_doc, coalesce(f.data_doc_fin, d.data_doc)) as data_sort,
               dense_rank() over (order by d.data_doc, d.tip_doc, d.nr_doc)::integer as sort_doc
          from doc d
          join tip_doc t on t.tip_doc = d.tip_doc
          left join doc_fin f on f.data_doc_com = d.data_doc and f.tip_doc_com = d.tip_doc
                             and f.nr_doc_com = d.nr_doc
         where d.partener = ppartener and d.data_anulare is null and (t.urm_incasare or t.urm_plata))
    select r.data_doc, r.tip_doc, r.nr_doc, r.val_mon, r.data_inc, r.tip_doc_inc, r.nr_doc_inc, r.val_mon_inc,
           r.data_sort,
           sum(coalesce(r.val_mon, 0) - coalesce(r.val_mon_inc, 0))
               over (order by r.sort_doc, r.data_inc nulls first, r.nr_doc_inc
                     rows between unbounded preceding and current row)::numeric(18,2),
           r.sort_doc,
           (row_number() over (order by r.sort_doc, r.data_inc nulls first, r.nr_doc_inc))::integer
      from randuri r;
    select count(*) into nr from fisa_client;
end
$$;
