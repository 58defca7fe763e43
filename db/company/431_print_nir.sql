-- The goods receipt as it is printed: its reception committee and the
-- receipt with commercial markup.

-- ---------------------------------------------------------------------------
-- doc_comisie_receptie: the members of the committee that received the goods
-- of a receipt, in the order they sign it.
-- ---------------------------------------------------------------------------
create table doc_comisie_receptie (
    data_doc                         date not null,
    tip_doc                          varchar(7) not null,
    nr_doc                           varchar(15) not null,
    nr_crt                           integer not null,
    nume                             varchar(100) not null,
    functie                          varchar(100),
    constraint doc_comisie_receptie_pk primary key (data_doc, tip_doc, nr_doc, nr_crt),
    constraint doc_comisie_receptie_doc_fk foreign key (data_doc, tip_doc, nr_doc)
        references doc (data_doc, tip_doc, nr_doc) on update cascade on delete cascade,
    constraint doc_comisie_receptie_nume_ck check (trim(nume) <> '')
);

-- ---------------------------------------------------------------------------
-- view_nir_adaos_comercial: every line of the stock receipts of the period of
-- data_list, with what it cost, its markup and what it sells for. The sale
-- price is without VAT; the VAT of the sale (not yet due while the goods are
-- in the shop) and the value with VAT stand beside it. A line without a sale
-- price has no markup and no sale values.
-- ---------------------------------------------------------------------------
create or replace view view_nir_adaos_comercial as
select d.data_doc, d.tip_doc, d.nr_doc, d.tip_doc_fel, d.partener, d.doc_la_partener, d.emitent,
       coalesce(d.eu_punct_lucru, m.eu_punct_lucru) as eu_punct_lucru,
       d.magazie_sursa, m.den_magazie, m.gestionar,
       p.scv, p.articol, a.cod_art, coalesce(p.um, a.um) as um,
       p.cant, p.pret,
       coalesce(p.val_poz_recalc, round((coalesce(p.cant, 0) * coalesce(p.pret, 0))::numeric, 2)::double precision)
           as val_poz_recalc,
       coalesce(p.proc_tva, 0) as proc_tva,
       p.proc_adaos, p.adaos, p.pret_vanz_lei_initial,
       v.val_vanzare,
       round((v.val_vanzare * coalesce(p.proc_tva, 0) / 100)::numeric, 2)::double precision as tva_neexigibil,
       round((v.val_vanzare * (1 + coalesce(p.proc_tva, 0) / 100))::numeric, 2)::double precision
           as val_vanzare_tva,
       p.conts as conts_stoc, p.conta as conta_stoc, p.com_int,
       l.data_incep, l.data_sf
  from doc d
  join tip_doc t on t.tip_doc = d.tip_doc and t.stoc_intrare and t.clasa = 'Stoc'
  join doc_poz p on p.data_doc = d.data_doc and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc
  left join magazie m on m.magazie = d.magazie_sursa
  left join articol a on a.articol = p.articol
  cross join lateral (select round((coalesce(p.cant, 0) * p.pret_vanz_lei_initial)::numeric, 2)::double precision
                             as val_vanzare) v
  cross join data_list l
 where d.data_doc between l.data_incep and coalesce(l.data_sf, l.data_incep);
