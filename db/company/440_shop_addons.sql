-- Company database: the tables of the shop and publisher tools.
--
-- Retail checks and corrections read the goods receipts ('NIR') and the
-- articles; their work tables are refilled at each run: prez_codean_duble
-- by o_varu_verif_cod_ean_dublate, asold_curent_final by
-- o_varu_stoc_curent_cumulat_pe_furnizori, apret_nir by the price
-- correction's search (it exists empty from the start, so that a correction
-- before any search corrects nothing instead of failing).
--
-- The hand-terminal inventory stores the terminal's file line by line in
-- temp_pad and copies it to varu_inventar_txt, which o_varu_import_pad_txt
-- reads. Both are ordinary tables that the import replaces.
--
-- Titles (articol rows) carry their authors in articol_autor_carte and their
-- print orders in com_int_tipografie.

set client_min_messages = warning;

-- The warehouse inventory counted with a hand terminal: a document of its
-- own type, numbered like the others.
insert into tip_doc (tip_doc, clasa, grupa, denumire_doc, stoc_intrare, stoc_iesire, da_nu_contare, aplicatie, jurnal)
values ('Inv', 'Stoc', 'Inventar', 'Inventar faptic (terminal)', false, false, true, 'Furnizori', 'JD')
on conflict (tip_doc) do nothing;

-- The shop warehouses whose receipts the bar-code check looks at: a setting
-- of the company, not of the program.
create table magazie_retail_varu (
    magazie                          varchar(5) not null,
    constraint magazie_retail_varu_pk primary key (magazie)
);

-- The shops that sell through the cash registers, as the suite ships them.
insert into magazie_retail_varu (magazie)
values ('ANIMA'), ('AUCHT'), ('ZEVAR'), ('PIPER'), ('CITYC'), ('IULCJ'), ('AV03'), ('AV04'), ('SXDVP'), ('YRAGA');

-- Promotions granted on sale lines: the line (scv_pozitie) and the article
-- the promotion came as, with its initial price and quantity and the value
-- taken off.
create table varu_promotie (
    data_doc                         date not null,
    tip_doc                          varchar(7) not null,
    nr_doc                           varchar(15) not null,
    scv                              integer not null,
    scv_pozitie                      integer not null,
    articol_promotie                 varchar(300) not null,
    pret_initial                     double precision,
    cant_initiala                    double precision,
    promotie                         double precision,
    tip_promotie_pss                 varchar(30),
    data_incep                       date,
    data_sf                          date,
    constraint varu_promotie_pk primary key (data_doc, tip_doc, nr_doc, scv),
    constraint varu_promotie_poz_fk foreign key (data_doc, tip_doc, nr_doc, scv_pozitie)
        references doc_poz (data_doc, tip_doc, nr_doc, scv) on update cascade on delete cascade
);

-- Articles that share an EAN code, as the last check found them.
create table prez_codean_duble (
    articol                          varchar(300),
    cod_ean                          text,
    cod_bare                         varchar(48),
    producator                       varchar(100),
    stoc                             text
);

-- Receipt lines of stockable articles without a retail price, as the last
-- search of the price correction found them.
create table apret_nir (
    data_doc                         date,
    tip_doc                          varchar(7),
    nr_doc                           varchar(15),
    scv                              integer,
    articol                          varchar(300),
    pret                             double precision,
    cant                             double precision,
    pret_mon                         double precision,
    proc_tva                         double precision,
    adaos                            double precision,
    pret_vanz_lei                    double precision,
    pret_amanunt                     double precision
);

-- Cumulated stock per supplier and article, refilled for a period.
create table asold_curent_final (
    furnizor                         varchar(100),
    articol                          varchar(300),
    cod_art                          text,
    cod_bare                         varchar(48),
    cod_ean                          text,
    intrari                          numeric(15,4),
    iesiri                           numeric(15,4),
    val_adaos                        numeric(15,2),
    proc_adaos                       numeric(15,2),
    stoc_curent                      numeric(15,4),
    stoc_min                         double precision,
    de_aprovizionat                  numeric(15,4),
    cant_vanz_perioada               numeric(15,4),
    pret_la_furnizor_lei             double precision,
    pret_mediu_intrari               numeric(15,5),
    pret_vanz_lei                    double precision,
    val_intrari                      numeric(15,2),
    val_vanzari                      numeric(15,2),
    val_vanz_perioada                numeric(15,2),
    proc_tva                         double precision
);

-- The lines of the last hand-terminal file, whole, in the order read.
create table temp_pad (
    rand                             text
);
create table varu_inventar_txt (
    rand                             text
);

-- Rules by which the rights of an author are calculated.
create table drepturi_autor_reguli_calcul (
    regula_calcul                    varchar(10) not null,
    detalii_regula_calcul_drepturi_autor text,
    discontinued                     boolean not null default false,
    constraint drepturi_autor_reguli_calcul_pk primary key (regula_calcul)
);

-- The authors of a title and their shares of its rights.
create table articol_autor_carte (
    articol                          varchar(300) not null,
    autor_carte                      varchar(200) not null,
    regula_calcul                    varchar(10) not null,
    proc_drept_autor_pret_net        double precision,
    avans_autor                      double precision,
    drept_autor_pe_carte             double precision,
    tiraj_contractat                 integer,
    moneda                           varchar(3) not null,
    obs                              text,
    tip_plata                        varchar(50),
    proc_deducere_editor             double precision,
    constraint articol_autor_carte_pk primary key (articol, autor_carte),
    constraint articol_autor_carte_articol_fk foreign key (articol)
        references articol (articol) on update cascade on delete cascade,
    constraint articol_autor_carte_regula_fk foreign key (regula_calcul)
        references drepturi_autor_reguli_calcul (regula_calcul) on update cascade
);

-- The print orders of a title: the internal order under which it was
-- printed (not every order has its own com_int row).
create table com_int_tipografie (
    articol                          varchar(300) not null,
    com_int                          varchar(25) not null,
    tiraj                            integer,
    nr_pagini                        varchar(200),
    termen_aparitie                  varchar(100),
    redactor                         varchar(100),
    data_validare_redactor_sef       timestamp,
    constraint com_int_tipografie_pk primary key (articol, com_int),
    constraint com_int_tipografie_articol_fk foreign key (articol)
        references articol (articol) on update cascade on delete cascade
);
