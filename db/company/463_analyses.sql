-- Company database: the analyses of supplier orders, due dates, partners and
-- articles, and the working tables of the statements and the labels.

set client_min_messages = warning;

-- ---------------------------------------------------------------------------
-- Supplier orders (Cmd_F) with their value with VAT and where they came from.
-- ---------------------------------------------------------------------------
create view view_cmdf as
select d.data_doc, d.tip_doc, d.nr_doc, d.data_emitere, d.partener as furnizor,
       to_char(coalesce(d.data_livrare, d.data_doc), 'IYYY-IW')::varchar(25) as week,
       d.transport_nr,
       (select sum(o_linie_baza(p.cant, p.pret) + o_linie_tva(p.cant, p.pret, p.proc_tva))
          from doc_poz p
         where p.data_doc = d.data_doc and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc)::numeric(18,2) as val_cmd,
       d.data_doc_baza as data_doc_initial, d.tip_doc_baza as tip_doc_initial, d.nr_doc_baza as nr_doc_initial,
       d.destinatar as client,
       b.val_mon::numeric(18,2) as val_contr,
       d.operator as proiectant, d.cine_primeste as referent,
       d.data_incarcare, d.data_expediere as data_proforma, d.doc_la_partener as nr_proforma,
       d.data_pvr as data_acceptare, d.ultima_modif_data as data_modificare, d.data_inchidere, d.data_livrare,
       d.loc
  from doc d
  left join doc b on b.data_doc = d.data_doc_baza and b.tip_doc = d.tip_doc_baza and b.nr_doc = d.nr_doc_baza
 where d.tip_doc = 'Cmd_F' and d.data_anulare is null;

-- ---------------------------------------------------------------------------
-- Every order line with what the receipts and invoices that name it took.
-- ---------------------------------------------------------------------------
create view view_cmdf_cant_rest_de_livrat as
select c.proiectant, coalesce(p.com_int, d.com_int) as com_int, coalesce(p.loc, d.loc) as loc, c.furnizor,
       p.data_doc as data_cmd, p.tip_doc as tip_cmd, p.nr_doc as nr_cmd, c.data_livrare,
       p.articol, a.grupa_articol, p.detaliu_articol, p.um, coalesce(d.moneda, 'Lei')::varchar(3) as moneda,
       p.pret, p.scv,
       coalesce(p.cant, 0) as cant_comandata,
       coalesce(l.cant, 0) as cant_livrata,
       coalesce(p.cant, 0) - coalesce(l.cant, 0) as cant_rest_de_livrat,
       (coalesce(p.cant, 0) * coalesce(p.pret, 0))::numeric(18,2) as val_comandata,
       (coalesce(l.cant, 0) * coalesce(p.pret, 0))::numeric(18,2) as val_livrata,
       ((coalesce(p.cant, 0) - coalesce(l.cant, 0)) * coalesce(p.pret, 0))::numeric(18,2) as val_rest_de_livrat
  from doc_poz p
  join doc d on d.data_doc = p.data_doc and d.tip_doc = p.tip_doc and d.nr_doc = p.nr_doc
  join view_cmdf c on c.data_doc = p.data_doc and c.tip_doc = p.tip_doc and c.nr_doc = p.nr_doc
  left join articol a on a.articol = p.articol
  left join lateral (
      -- a delivery is counted once: on its note, or on an invoice that names
      -- the order directly
      select sum(o.cant) as cant
        from doc_poz o
        join doc od on od.data_doc = o.data_doc and od.tip_doc = o.tip_doc and od.nr_doc = o.nr_doc
       where o.data_doc_initial = p.data_doc and o.tip_doc_initial = p.tip_doc
         and o.nr_doc_initial = p.nr_doc and o.scv_initial = p.scv
         and o.tip_doc in ('AVZ_F', 'FactFI', 'FactFE', 'NIR') and od.data_anulare is null) l on true
 where p.tip_doc = 'Cmd_F';

-- The articles still to be supplied, per order line of an order not closed.
create view view_articole_rest_de_aprov as
select r.proiectant, r.com_int, r.furnizor, r.data_cmd as data_cmd_f, r.tip_cmd as tip_doc, r.nr_cmd as nr_doc,
       r.articol, a.cod_la_producator, r.moneda, coalesce(d.curs, 1) as curs, r.pret,
       (r.cant_comandata * coalesce(r.pret, 0) * coalesce(d.curs, 1))::numeric(18,2) as val_lei,
       r.um, r.cant_comandata as cant_de_aprov, r.cant_livrata as cant_aprov,
       r.cant_rest_de_livrat as rest_aprov, r.data_livrare, d.data_inchidere
  from view_cmdf_cant_rest_de_livrat r
  join doc d on d.data_doc = r.data_cmd and d.tip_doc = r.tip_cmd and d.nr_doc = r.nr_cmd
  left join articol a on a.articol = r.articol;

-- ---------------------------------------------------------------------------
-- Orders against the delivery notes and invoices that took their lines: one
-- row per order and note or invoice (the order alone when nothing took it).
-- ---------------------------------------------------------------------------
create view view_analiza_vivizozorado_cmdf_avzf as
with leg as (
    select distinct o.data_doc_initial, o.tip_doc_initial, o.nr_doc_initial, o.data_doc, o.tip_doc, o.nr_doc
      from doc_poz o
     where o.tip_doc_initial = 'Cmd_F' and o.tip_doc in ('AVZ_F', 'FactFI'))
select c.furnizor, d.com_int, c.data_doc, c.tip_doc, c.nr_doc, coalesce(d.moneda, 'Lei')::varchar(3) as moneda,
       c.val_cmd as val_cmd_f, v.val as val_avz,
       (coalesce(c.val_cmd, 0) - coalesce(sum(v.val) over (partition by c.data_doc, c.tip_doc, c.nr_doc), 0))
           ::numeric(18,2) as rest,
       l.data_doc as data_avz_fact, l.tip_doc as tip_avz_fact, l.nr_doc as nr_avz_fact,
       f.data_doc as data_fact, f.tip_doc as tip_fact, f.nr_doc as nr_fact
  from view_cmdf c
  join doc d on d.data_doc = c.data_doc and d.tip_doc = c.tip_doc and d.nr_doc = c.nr_doc
  left join leg l on l.data_doc_initial = c.data_doc and l.tip_doc_initial = c.tip_doc
                 and l.nr_doc_initial = c.nr_doc
  left join lateral (
      select sum(o_linie_baza(x.cant, x.pret) + o_linie_tva(x.cant, x.pret, x.proc_tva))::numeric(18,2)
             as val
        from doc_poz x
       where x.data_doc = l.data_doc and x.tip_doc = l.tip_doc and x.nr_doc = l.nr_doc
         and x.data_doc_initial = c.data_doc and x.tip_doc_initial = c.tip_doc
         and x.nr_doc_initial = c.nr_doc) v on true
  -- a note's invoice: the invoice whose lines name the note
  left join lateral (
      select distinct fi.data_doc, fi.tip_doc, fi.nr_doc
        from doc_poz fi
       where l.tip_doc = 'AVZ_F' and fi.data_doc_initial = l.data_doc and fi.tip_doc_initial = l.tip_doc
         and fi.nr_doc_initial = l.nr_doc and fi.tip_doc = 'FactFI'
       limit 1) f on true;

-- ---------------------------------------------------------------------------
-- What is left of each due date of the open documents, clients and
-- suppliers; rebuilt by o_scadente_multiple().
-- ---------------------------------------------------------------------------
create table rest_curent_sc (
    data_doc                         date,
    tip_doc                          varchar(7),
    nr_doc                           varchar(15),
    partener                         varchar(100),
    moneda                           varchar(3),
    curs                             double precision,
    val_mon                          numeric(18,2),
    rest_mon_com                     numeric(18,2),
    data_scadenta                    date,
    scv                              integer,
    val_mon_scadenta                 numeric(18,2),
    incasari                         numeric(18,2),
    rest                             numeric(18,2),
    data_emitere                     date,
    obs_txt                          text,
    conts_doc                        varchar(7),
    conta_doc                        varchar(25),
    gr_partener                      varchar(50),
    gr_doc                           varchar(50),
    eu_punct_lucru                   varchar(50)
);

-- ---------------------------------------------------------------------------
-- The discharge of the goods account: each line that entered goods on 371 up
-- to data_list.data_sf, with the movements that took it out.
-- ---------------------------------------------------------------------------
create view view_duduzovuv_descarcare_gestiune as
select d.partener, p.data_doc, p.tip_doc, p.nr_doc, p.scv, p.articol, p.detaliu_articol, p.conts, p.conta,
       (coalesce(p.cant, 0) * coalesce(p.pret, 0))::numeric(18,2) as valoare_db,
       coalesce(d.moneda, 'Lei')::varchar(3) as moneda, coalesce(d.curs, 1) as curs,
       (-coalesce(m.cant, 0) * coalesce(m.pret_lei, 0))::numeric(18,2) as valoare_cr,
       m.data_doc as data_nc, m.tip_doc as tip_nc, m.nr_doc as nr_nc,
       ((coalesce(p.cant, 0) * coalesce(p.pret, 0))
        - coalesce(sum(-m.cant * m.pret_lei) over (partition by p.data_doc, p.tip_doc, p.nr_doc, p.scv), 0))
           ::numeric(18,2) as sold,
       coalesce(md.moneda, 'Lei')::varchar(3) as moneda_nc, coalesce(md.curs, 1) as curs_nc,
       p.com_int as comanda, dl.data_sf
  from doc_poz p
  join doc d on d.data_doc = p.data_doc and d.tip_doc = p.tip_doc and d.nr_doc = p.nr_doc
  cross join data_list dl
  left join stoc s on s.data_doc_intrare = p.data_doc and s.tip_doc_intrare = p.tip_doc
                  and s.nr_doc_intrare = p.nr_doc and s.scv_intrare = p.scv
  left join stoc_miscare m on m.id_stoc = s.id_stoc and m.cant < 0 and m.data_doc <= dl.data_sf
  left join doc md on md.data_doc = m.data_doc and md.tip_doc = m.tip_doc and md.nr_doc = m.nr_doc
 where p.conts like '371%' and d.data_anulare is null and p.data_doc <= dl.data_sf;

-- ---------------------------------------------------------------------------
-- One partner's account sheet, written by o_fisa_client().
-- ---------------------------------------------------------------------------
create table fisa_client (
    data_doc                         date,
    tip_doc                          varchar(7),
    nr_doc                           varchar(15),
    val_mon                          numeric(18,2),
    data_inc                         date,
    tip_doc_inc                      varchar(7),
    nr_doc_inc                       varchar(15),
    val_mon_inc                      numeric(18,2),
    data_sort                        date,
    sold                             numeric(18,2),
    sort_doc                         integer,
    rand                             integer
);

-- ---------------------------------------------------------------------------
-- The stock card per partner and article: each line of a document with a
-- partner, its quantity in the column of its kind of movement.
-- ---------------------------------------------------------------------------
create view view_uj_fisamag as
select d.partener, d.partener_punct_lucru, p.data_doc, p.tip_doc, p.nr_doc, p.articol,
       case when t.stoc_intrare then 'I' else 'E' end::varchar(1) as tip,
       d.tip_doc_fel, coalesce(d.gr_doc, t.denumire_doc)::varchar(50) as gr_doc,
       coalesce(p.magazie, d.magazie_dest, d.magazie_sursa) as magazie, d.emitent,
       case when p.tip_doc = 'Cmd_F' then p.cant end as cant_aprov,
       case when t.stoc_intrare and coalesce(p.cant, 0) >= 0 then p.cant end as cant_cump,
       case when t.stoc_intrare and p.cant < 0 then -p.cant end as cant_i_retur,
       case when p.tip_doc in ('AVZ_C', 'Transf') then p.cant end as cant_livrat,
       case when p.tip_doc in ('FactCI', 'FactCE', 'B_Casa') and coalesce(p.cant, 0) >= 0 then p.cant end
           as cant_vandut,
       case when p.tip_doc in ('FactCI', 'FactCE', 'AVZ_C', 'B_Casa') and p.cant < 0 then -p.cant end
           as cant_e_retur,
       case when p.tip_doc = 'AVZ_F' then p.cant end as cant_pe_traseu,
       case when p.tip_doc in ('AVZ_F', 'AVZ_C') then p.cant end as cant_fara_factura,
       case when p.tip_doc = 'BC_I' then p.cant end as cant_stoc_intern,
       a.pret_vanz_lei, a.pret_amanunt, p.proc_discont_emitent, p.proc_tva,
       a.cod_art, a.grupa_articol, a.producator, a.an_aparitie_carte, a.autor_carte, a.isbn_carte
  from doc_poz p
  join doc d on d.data_doc = p.data_doc and d.tip_doc = p.tip_doc and d.nr_doc = p.nr_doc
  join tip_doc t on t.tip_doc = p.tip_doc
  left join articol a on a.articol = p.articol
 where d.data_anulare is null and d.partener is not null and p.articol is not null;

-- The situation of a title per partner: its stock card summed.
create view view_uj_situatie_titlu as
select f.partener, f.partener_punct_lucru, f.articol,
       (case when bool_or(f.tip = 'I') then 'Aprovizionare' else 'Desfacere' end)::varchar(20) as fel,
       (coalesce(sum(f.cant_cump), 0) - coalesce(sum(f.cant_i_retur), 0) - coalesce(sum(f.cant_livrat), 0)
        - coalesce(sum(f.cant_vandut), 0) + coalesce(sum(f.cant_e_retur), 0)) as stoc,
       sum(f.cant_livrat) as cant_livrat, sum(f.cant_aprov) as cant_aprov, sum(f.cant_vandut) as cant_vandut,
       sum(f.cant_e_retur) as cant_e_retur,
       max(f.an_aparitie_carte) as an_aparitie_carte, max(f.autor_carte) as autor_carte,
       max(f.isbn_carte) as isbn_carte, max(f.proc_tva) as proc_tva, max(f.cod_art) as cod_art,
       max(f.pret_vanz_lei) as pret_vanz_lei,
       (coalesce(sum(f.cant_vandut), 0) * coalesce(max(f.pret_vanz_lei), 0))::numeric(18,2) as val_vanzare
  from view_uj_fisamag f
 group by f.partener, f.partener_punct_lucru, f.articol;

-- Articles filed under a group that has groups below it.
create view view_articol_cu_grupa_articol_non_frunza as
select a.articol, a.grupa_articol
  from articol a
 where exists (select 1 from grupa_articol g where g.grupa_articol_sup = a.grupa_articol);

-- The details a document line may name for its article.
create table detaliu_articol (
    detaliu_articol                  varchar(100) not null,
    den_detaliu_articol              varchar(200),
    constraint detaliu_articol_pk primary key (detaliu_articol)
);

-- The statements of account read view_doc_com_rest_cu_avans as the receivable
-- lists define it: rate, revaluation rate, the rest without expected
-- collections and whether the document is paid to the partner.

-- ---------------------------------------------------------------------------
-- A partner's statement of account: the open documents at the two dates of
-- data_list, with what was settled on each and the rest in lei.
-- ---------------------------------------------------------------------------
create view view_extras_cont_partener as
select r.partener, p.cod_cci, r.data_doc, r.tip_doc, r.nr_doc, r.data_scadenta, r.moneda, r.val_mon,
       (r.val_mon - r.rest_mon_com)::numeric(18,2) as achitat, r.rest_mon_com,
       (r.rest_mon_com * coalesce(r.curs_reevaluare, r.curs))::numeric(18,2) as rest_lei,
       r.data_sf, r.data_sf_f
  from view_doc_com_rest_cu_avans r
  left join partener p on p.partener = r.partener
 where r.urm_plata and r.rest_mon_com <> 0;

