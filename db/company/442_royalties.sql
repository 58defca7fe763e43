-- Company database: publishing royalties. A title (articol) carries its
-- rights contract in its own columns, its authors in articol_autor_carte and
-- its print orders in com_int_tipografie (440). An author-rights contract is
-- also a supplier contract document: doc "Contr_F" of kind "AUTOR", the
-- author as partner, one doc_poz per title. What authors are owed and paid
-- is booked on 462 ".AUT" with the author in doc.deb_cred.
--
-- The rules (rights of a sale line, withholdings) are the functions
-- drept_autor_linie and drept_autor_retineri; every view and o_* function
-- below and in 622 goes through them. db/README.md states them.

set client_min_messages = warning;

-- The contract columns a title lacked: who stamped the contract last, and
-- when it was signed, closed and cancelled.
alter table articol add column if not exists emitent_contract_drept_autor varchar(100);
alter table articol add column if not exists data_semnare_contract_drept_autor date;
alter table articol add column if not exists data_inchidere_contract_drept_autor date;
alter table articol add column if not exists data_anulare_contract_drept_autor timestamp;

insert into tip_doc_fel (tip_doc, tip_doc_fel, discontinued)
values ('Contr_F', 'AUTOR', false)
on conflict (tip_doc, tip_doc_fel) do nothing;

-- The calculation rules the royalty functions know: a percentage of the net
-- sale value of the copies sold, or a fixed amount per title once it has
-- appeared; the old rule is kept for old contracts and counts as the first.
insert into drepturi_autor_reguli_calcul (regula_calcul, detalii_regula_calcul_drepturi_autor, discontinued)
values ('PRET_NET', 'Procent din pretul net de vanzare al exemplarelor vandute', false),
       ('SUMA_FIXA', 'Suma fixa pe titlu, platita la aparitie', false),
       ('VECHE', 'Regula din contractele anterioare anului 2010', true);

-- What the publisher owes an author (a rights statement: his account
-- credited) and what it pays him (advances and payments: his account
-- debited), both on 462 ".AUT".
insert into tip_doc (tip_doc, clasa, grupa, denumire_doc, plata_debcred, incasare_debcred, da_nu_contare, aplicatie,
                     sens_partener)
values ('DA_Obl', 'Financiar', 'Drepturi autor', 'Obligatie drepturi de autor', true, false, true, 'Furnizori', 'C'),
       ('DA_Pl', 'Financiar', 'Drepturi autor', 'Plata drepturi de autor', false, true, true, 'Furnizori', 'D')
on conflict (tip_doc) do nothing;

-- ---------------------------------------------------------------------------
-- The rules
-- ---------------------------------------------------------------------------

-- The rights of a quantity sold (or contracted) at a net price: the
-- publisher's deduction comes off the value, the author's percentage of the
-- rest is his.
create function drept_autor_linie(pcant double precision, ppret double precision,
                                  pproc_deducere double precision, pproc_autor double precision)
returns numeric(18,2) language sql immutable as $$
    select cast(coalesce(pcant, 0) * coalesce(ppret, 0) * (1 - coalesce(pproc_deducere, 0) / 100)
                * coalesce(pproc_autor, 0) / 100 as numeric(18,2))
$$;

-- What is withheld from gross rights: 40 % flat-rate expenses leave a 60 %
-- taxable base; pension contribution (CAS) 25 % and health contribution
-- (CASS) 10 % of that base; income tax 10 % of the base less both
-- contributions. A negative gross (returns) gives negative withholdings, so
-- a sale and its return net to 0.
create function drept_autor_retineri(pbrut numeric,
                                     out baza_deducere_impozit numeric(18,2), out pensie numeric(18,2),
                                     out cass numeric(18,2), out impozit numeric(18,2), out net numeric(18,2))
language sql immutable as $$
    select b.baza, b.cas, b.cass, i.imp, coalesce(pbrut, 0) - b.cas - b.cass - i.imp
      from (select round(coalesce(pbrut, 0) * 0.60, 2) as baza,
                   round(coalesce(pbrut, 0) * 0.60 * 0.25, 2) as cas,
                   round(coalesce(pbrut, 0) * 0.60 * 0.10, 2) as cass) b
      cross join lateral (select round((b.baza - b.cas - b.cass) * 0.10, 2) as imp) i
$$;

-- ---------------------------------------------------------------------------
-- Work tables
-- ---------------------------------------------------------------------------

-- The earliest "NP" receipt of every title: its publication date. The title
-- editor refills it in one transaction at each showing; it is never dropped.
create table contract_da_data_aparitie (
    art_np                           varchar(300) not null,
    data_aparitie_np                 date,
    constraint contract_da_data_aparitie_pk primary key (art_np)
);

-- Monthly rights from sales per author and title, for the last period asked.
create table adrept_autor_vanzari (
    autor_carte                      varchar(200),
    articol                          varchar(200),
    cod_art                          varchar(50),
    isbn_carte                       text,
    luna_an                          text,
    cant                             numeric(15,4),
    drept_autor_pe_carte             numeric(15,2),
    venit_brut                       numeric(15,2),
    impozit                          numeric(15,2),
    venit_net                        numeric(15,2),
    nr_contract                      varchar(15),
    data_contract                    date
);

-- The rights position of every author contract line.
create table acontr_autor (
    autor                            varchar(100),
    titlu                            varchar(200),
    cod_carte                        varchar(50),
    isbn_carte                       text,
    pret_coperta                     numeric(18,2),
    proc_tva                         double precision,
    proc_deducere_editor             double precision,
    proc_autor                       double precision,
    autor_drept_pe_carte             double precision,
    moneda_ref                       varchar(3),
    curs_ref                         double precision,
    avans_platit                     double precision,
    tiraj                            double precision,
    nr_ex_bn                         numeric(15,4),
    nr_ex_autor                      numeric(15,4),
    data_aparitie                    date,
    cant_vandute                     numeric(15,4),
    val_vandute                      numeric(15,2),
    drept_autor_vanzare              numeric(15,2),
    val_platita                      numeric(15,2),
    procent_vandute                  numeric(15,2),
    nr_zile_de_la_aparitie           integer,
    rest_plata                       numeric(15,2),
    data_contract                    date,
    tip_doc                          varchar(7),
    nr_contract                      varchar(15),
    scv                              integer
);

-- The statement per author and title, cumulated to date.
create table acod_art_cum_det (
    autor_carte                      varchar(200),
    cod_art                          varchar(50),
    titlu                            varchar(200),
    isbn_carte                       text,
    data_aparitie                    date,
    grupa_articol                    varchar(30),
    regula_calcul                    varchar(10),
    proc_autor                       double precision,
    proc_repartitie_da               double precision,
    drept_autor_pe_carte             double precision,
    procent_deducere_editor          double precision,
    pret_vanz_lei                    double precision,
    pret_amanunt                     double precision,
    avans_autor_init                 double precision,
    tiraj_contractat                 integer,
    cant                             numeric(15,4),
    valoare_drept_autor_brut         numeric(15,2),
    valoare_drept_autor_net          numeric(15,2),
    baza_deducere_impozit            numeric(15,2),
    pensie                           numeric(15,2),
    cass                             numeric(15,2),
    impozit                          numeric(15,2),
    suma_fixa                        numeric(15,2),
    avans_autor                      numeric(15,2),
    avans_neachitat                  numeric(15,2),
    val_plati                        numeric(15,2),
    rest_plata                       numeric(15,2)
);

-- The sales history: per sale line and author, the author's terms at the
-- time the history was loaded.
create table ist_vanzari_articol_autor_carte (
    data_doc                         date not null,
    tip_doc                          varchar(7) not null,
    nr_doc                           varchar(15) not null,
    scv                              integer not null,
    autor_carte                      varchar(200) not null,
    data_contract_drept_autor        date,
    nr_contract_drept_autor          varchar(15),
    procent_drept_autor_carte        double precision,
    procent_deducere_editor          double precision,
    regula_calcul                    varchar(10),
    drept_autor_pe_carte             double precision,
    avans_autor                      double precision,
    proc_repartitie_da               double precision,
    constraint ist_vanzari_articol_autor_carte_pk primary key (data_doc, tip_doc, nr_doc, scv, autor_carte),
    constraint ist_vanzari_articol_autor_carte_doc_fk foreign key (data_doc, tip_doc, nr_doc)
        references doc (data_doc, tip_doc, nr_doc) on update cascade on delete cascade
);

-- ---------------------------------------------------------------------------
-- Views
-- ---------------------------------------------------------------------------

-- A sale of a title: an internal customer invoice or a sale on inventory,
-- of a plain kind, not cancelled, taken out of stock and printed. Returns
-- are the same lines with a negative quantity.
create view view_drept_autor_linii_vanzare as
select p.data_doc, p.tip_doc, p.nr_doc, p.scv, p.articol, a.cod_art, a.isbn_carte, a.pret_amanunt,
       p.cant, p.pret, coalesce(p.proc_discont_emitent, 0) as rabat,
       cast(coalesce(p.pret, 0) * (1 - coalesce(p.proc_discont_emitent, 0) / 100) as numeric(18,5))
           as pret_vanzare_baza_da
  from doc d
  join doc_poz p on p.data_doc = d.data_doc and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc
  join articol a on a.articol = p.articol
 where d.tip_doc in ('FactCI', 'ScadINV')
   and coalesce(d.tip_doc_fel, '') in ('', 'Marfa din aviz', 'Intern')
   and d.data_anulare is null and d.data_stoc is not null and d.data_listare is not null
   and a.da_nu_stocabil;

-- The rights of every sale line, once per author of the title: the title's
-- rights percentage split by the author's share. A fixed-amount author
-- earns nothing per copy.
create view view_drepturi_autor_det as
select extract(year from v.data_doc)::integer as an, extract(month from v.data_doc)::integer as luna,
       case when aa.regula_calcul = 'SUMA_FIXA' then cast(0 as numeric(18,2))
            else drept_autor_linie(v.cant, v.pret_vanzare_baza_da::double precision, a.procent_deducere_editor,
                                   coalesce(a.procent_drept_autor_carte, 0)
                                   * coalesce(aa.proc_drept_autor_pret_net, 0) / 100) end
           as valoare_drept_autor_brut,
       a.procent_drept_autor_carte, aa.proc_drept_autor_pret_net as proc_repartitie_da,
       aa.drept_autor_pe_carte as suma_fixa, aa.proc_deducere_editor as procent_distributie, aa.regula_calcul,
       aa.avans_autor, v.data_doc, a.data_contract_drept_autor, a.nr_contract_drept_autor, v.tip_doc, v.nr_doc,
       v.scv, v.articol, v.cod_art, v.isbn_carte, cast(a.pret_amanunt as numeric(18,2)) as pret_coperta, v.cant,
       v.pret as pret_fara_tva, v.pret_vanzare_baza_da, v.rabat, aa.autor_carte
  from view_drept_autor_linii_vanzare v
  join articol a on a.articol = v.articol
  join articol_autor_carte aa on aa.articol = v.articol;

-- The balance per author on 462 ".AUT", read by the side of his account
-- the type moves (tip_doc.sens_partener): a type that credits it (an
-- obligation) adds to what is to pay, one that debits it (a payment) takes
-- from it.
create view view_analiza_balanta_contracte_drepturi_autor as
select d.deb_cred as autor, d.cod_carte,
       case when t.sens_partener = 'C' then cast(coalesce(d.val_mon, 0) * coalesce(d.curs, 1) as numeric(18)) else 0 end
           as obligatie_de_plata,
       case when t.sens_partener = 'D' then cast(coalesce(d.val_mon, 0) * coalesce(d.curs, 1) as numeric(18)) else 0 end
           as plata_efectuata,
       case when t.sens_partener = 'C' then 1 else -1 end
           * cast(coalesce(d.val_mon, 0) * coalesce(d.curs, 1) as numeric(18)) as rest_de_plata,
       a.articol, d.conts_direct_coresp, d.conta_direct_coresp, d.data_doc, d.tip_doc, d.nr_doc, d.reprezentind,
       d.moneda, d.emitent
  from doc d
  join tip_doc t on t.tip_doc = d.tip_doc
  left join articol a on a.cod_art = d.cod_carte
 where d.deb_cred is not null and d.conts_direct_coresp = '462' and d.conta_direct_coresp = '.AUT'
   and t.clasa = 'Financiar' and t.sens_partener is not null
   and d.data_anulare is null;

-- What was paid to an author for a title (advances included).
create view view_autori_plati as
select b.autor as autor_carte, b.cod_carte, b.plata_efectuata as plata, b.data_doc, b.tip_doc, b.nr_doc,
       b.moneda, b.articol as titlu, a.isbn_carte, cast(a.pret_amanunt as numeric(18,2)) as pret_coperta
  from view_analiza_balanta_contracte_drepturi_autor b
  left join articol a on a.articol = b.articol
 where b.plata_efectuata <> 0;

-- Rights from sales per author, title and month of the period in data_list.
create view view_analiza_contracte_drepturi_autor as
with luna as (
    select d.autor_carte, d.articol, d.cod_art, d.isbn_carte, to_char(d.data_doc, 'YYYY-MM') as luna_an,
           sum(d.cant) as cant, max(d.suma_fixa) as drept_autor_pe_carte,
           sum(d.valoare_drept_autor_brut) as venit_brut
      from view_drepturi_autor_det d
     cross join data_list l
     where d.data_doc between l.data_incep and l.data_sf
     group by 1, 2, 3, 4, 5
)
select x.autor_carte || coalesce(' - ' || p.cod_cci, '') as autor_cnp, x.autor_carte, x.articol, x.cod_art,
       x.isbn_carte, x.luna_an, x.cant, x.drept_autor_pe_carte, x.venit_brut, r.impozit,
       r.net as rest_plata
  from luna x
  left join partener p on p.partener = x.autor_carte
 cross join lateral drept_autor_retineri(x.venit_brut) r;

-- The loaded history with its sale lines, for the period in data_list.
create view view_ist_vanzari_articol_autor_carte as
select h.data_doc, h.tip_doc, h.nr_doc, h.scv, h.autor_carte, h.data_contract_drept_autor,
       h.nr_contract_drept_autor, h.procent_drept_autor_carte, h.procent_deducere_editor, h.regula_calcul,
       h.drept_autor_pe_carte, h.avans_autor, h.proc_repartitie_da, a.cod_art, p.articol, p.cant,
       p.pret as pret_vanzare, coalesce(p.proc_discont_emitent, 0) as rabat,
       cast(coalesce(p.pret, 0) * (1 - coalesce(p.proc_discont_emitent, 0) / 100) as numeric(18,5)) as pret,
       a.isbn_carte, cast(a.pret_amanunt as numeric(18,2)) as pret_coperta
  from ist_vanzari_articol_autor_carte h
  join doc_poz p on p.data_doc = h.data_doc and p.tip_doc = h.tip_doc and p.nr_doc = h.nr_doc and p.scv = h.scv
  left join articol a on a.articol = p.articol
 cross join data_list l
 where h.data_doc between l.data_incep and l.data_sf;
