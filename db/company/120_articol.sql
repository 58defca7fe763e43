-- Company database: articles and everything that classifies or accompanies
-- them. Units, article groups (a tree), brands, colours, activities (a tree),
-- declaration-394 groups, posting groups, price groups, partner site groups;
-- the article itself; its satellites (names per language, dealer and expense
-- percentages, components, packing, extra EAN codes, animal details, prices at
-- suppliers); the supplier catalogue; customs, excise, CPV and green-tax
-- codes; the log of sale-price changes.
--
-- Articles are referred to by name (`articol`) everywhere, so the name is the
-- key; tables of other subsystems (VAT rates, currencies, warehouses,
-- accounts, partners) are not referenced by foreign keys because each of
-- those nomenclatures is kept on its own.

set client_min_messages = warning;

-- ---------------------------------------------------------------------------
-- Units of measure.
-- ---------------------------------------------------------------------------
create table if not exists um (
    um                               varchar(5) not null,
    um_inf                           varchar(5),
    putere                           integer,
    da_nu_nr_etichete_cb             boolean not null default false,
    da_nu_cant_intreg                boolean not null default false,
    discontinued                     boolean not null default false,
    constraint um_pk primary key (um)
);

-- ---------------------------------------------------------------------------
-- Article groups: a tree through grupa_articol_sup.
-- ---------------------------------------------------------------------------
create table grupa_articol (
    grupa_articol                    varchar(30) not null,
    grupa_articol_sup                varchar(30),
    den_grupa_articol                varchar(100),
    discontinued                     boolean not null default false,
    constraint grupa_articol_pk primary key (grupa_articol),
    constraint grupa_articol_sup_fk foreign key (grupa_articol_sup)
        references grupa_articol (grupa_articol) on update cascade
);

-- The group with its parent's parent, for the article-group picker.
create view view_grupa_articol_nivele as
select g.grupa_articol,
       g.grupa_articol_sup,
       g.den_grupa_articol,
       s.grupa_articol_sup as grupa_articol_sup_2,
       g.discontinued
  from grupa_articol g
  left join grupa_articol s on s.grupa_articol = g.grupa_articol_sup;

create table brand (
    brand                            varchar(100) not null,
    discontinued                     boolean not null default false,
    constraint brand_pk primary key (brand)
);

-- Colours: cod_culoare holds six hexadecimal digits RRGGBB.
create table articol_culoare (
    cod_culoare                      varchar(20) not null,
    den_culoare                      varchar(50),
    discontinued                     boolean not null default false,
    constraint articol_culoare_pk primary key (cod_culoare)
);

-- Activities: a tree through activitate_superioara.
create table activitate (
    activitate                       varchar(50) not null,
    activitate_superioara            varchar(50),
    discontinued                     boolean not null default false,
    constraint activitate_pk primary key (activitate)
);

-- Article groups of the informative declaration 394.
create table gr_articol_394 (
    cod_gr_articol_394               text not null,
    gr_articol_394                   text not null,
    discontinued                     boolean not null default false,
    constraint gr_articol_394_pk primary key (cod_gr_articol_394)
);

-- Posting groups: default accounts of the articles of the group.
create table gr_art_contare (
    gr_art_contare                   varchar(30) not null,
    conts_cump                       varchar(7),
    conta_cump                       varchar(25),
    conts_chelt                      varchar(7),
    conta_chelt                      varchar(25),
    conts_vanz                       varchar(7),
    conta_vanz                       varchar(25),
    da_nu_stocabil                   boolean not null default false,
    da_nu_produs                     boolean not null default false,
    constraint gr_art_contare_pk primary key (gr_art_contare)
);

-- Price groups: allowed shelf-price deviation and preferred mark-up.
create table gr_articol_pret (
    gr_articol_pret                  varchar(30) not null,
    gr_articol_pret_sup              varchar(30),
    proc_abatere_pret_raft           double precision,
    proc_adaos_preferat              double precision,
    discontinued                     boolean not null default false,
    constraint gr_articol_pret_pk primary key (gr_articol_pret)
);

-- The article groups a partner's site uses, and the group under which the
-- partner lists one article.
create table site_gr_art (
    partener                         varchar(100) not null,
    gr_art                           varchar(30) not null,
    constraint site_gr_art_pk primary key (partener, gr_art)
);

create table articol_site_gr_art (
    articol                          varchar(200) not null,
    partener                         varchar(100) not null,
    gr_art                           varchar(30),
    constraint articol_site_gr_art_pk primary key (articol, partener)
);

-- ---------------------------------------------------------------------------
-- Customs tariff positions, excise codes, CPV codes of acquisitions and green
-- tax classes with their values in time.
-- ---------------------------------------------------------------------------
create table tarif_vamal (
    poz_tarifara                     varchar(20) not null,
    den_poz_tarifara                 varchar(100),
    proc_taxa_vamala                 double precision,
    saft_poz_tarifara                text,
    proc_acciza                      double precision,
    val_acciza_hl                    double precision,
    discontinued                     boolean not null default false,
    constraint tarif_vamal_pk primary key (poz_tarifara)
);

create table acciza (
    acciza_id                        bigint not null,
    den_acciza                       varchar(100),
    cod_acciza_ro                    text,
    val_acciza_um                    double precision,
    um                               varchar(5),
    saft_acciza                      text,
    conts                            varchar(7),
    conta                            varchar(25),
    discontinued                     boolean not null default false,
    constraint acciza_pk primary key (acciza_id)
);

create table cpv (
    cod_cpv                          text not null,
    den_cpv                          text,
    constraint cpv_pk primary key (cod_cpv)
);

create table taxa_verde (
    taxa_verde                       varchar(25) not null,
    den_taxa_verde                   text,
    temei_legal                      text,
    um                               varchar(5),
    discontinued                     boolean not null default false,
    constraint taxa_verde_pk primary key (taxa_verde)
);

create table taxa_verde_val (
    taxa_verde                       varchar(25) not null,
    data_aplicare                    date not null,
    val_taxa_verde                   double precision,
    constraint taxa_verde_val_pk primary key (taxa_verde, data_aplicare),
    constraint taxa_verde_val_fk foreign key (taxa_verde)
        references taxa_verde (taxa_verde) on update cascade on delete cascade
);

-- ---------------------------------------------------------------------------
-- Nomenclatures of the satellites: dealer types, expense types, sale
-- commission classes, animal categories and sexes.
-- ---------------------------------------------------------------------------
create table tip_dealer (
    tip_dealer                       varchar(15) not null,
    proc_dealer                      double precision,
    tip_politica_pret                varchar(10),
    discontinued                     boolean not null default false,
    constraint tip_dealer_pk primary key (tip_dealer)
);

create table tip_chelt_pr (
    tip_chelt_pr                     varchar(15) not null,
    discontinued                     boolean not null default false,
    constraint tip_chelt_pr_pk primary key (tip_chelt_pr)
);

create table comis_vandabilitate_art (
    comis_vandabilitate_art          varchar(25) not null,
    proc_comis                       double precision,
    discontinued                     boolean not null default false,
    constraint comis_vandabilitate_art_pk primary key (comis_vandabilitate_art)
);

create table categorie (
    categorie                        text not null,
    categorie_sup                    text,
    constraint categorie_pk primary key (categorie)
);

create table sex (
    sex                              varchar(1) not null,
    den_sex                          varchar(30),
    constraint sex_pk primary key (sex)
);

-- ---------------------------------------------------------------------------
-- The article.
--
-- The columns the update grid shows come in this order, the three a new row
-- needs first. A blank bar code is stored as NULL by the screens, so the
-- uniqueness of bar codes only concerns real codes.
-- ---------------------------------------------------------------------------
create table articol (
    articol                          varchar(300) not null,
    um                               varchar(5) not null,
    proc_tva                         double precision not null,
    -- the VAT group of its rate (tva.gr_tva): a line of another day takes
    -- the group's rate of that day; empty where the rate is shared by two
    -- groups and nobody said which
    gr_tva                           integer,
    cod_art                          text,
    cod_bare                         varchar(48),
    den_scurta                       varchar(30),
    detaliu_articol                  varchar(100),
    um_coresp                        varchar(4),
    coef_um_coresp                   double precision,
    um_coresp2                       varchar(4),
    coef_um_coresp2                  double precision,
    nr_luni_garantie                 integer,
    packaging                        varchar(7),
    -- flags
    da_nu_stocabil                   boolean not null default false,
    da_nu_avans                      boolean not null default false,
    da_nu_produs_finit               boolean not null default false,
    da_nu_component                  boolean not null default false,
    da_nu_serial_no                  boolean not null default false,
    da_nu_contact_alimentar          boolean not null default false,
    da_nu_serviciu_anticipat         boolean not null default false,
    da_nu_listare_catalog            boolean not null default false,
    da_nu_discount                   boolean not null default false,
    da_nu_operatie                   boolean not null default false,
    da_nu_garantie                   boolean not null default false,
    da_nu_semifabricat               boolean not null default false,
    da_nu_discount_off_invoice       boolean not null default false,
    da_nu_servicii_turism            boolean not null default false,
    da_nu_ambalaj                    boolean not null default false,
    da_nu_taxare_inversa             boolean not null default false,
    discontinued                     boolean not null default false,
    da_nu_urm_lot                    boolean not null default false,
    risc_evaziune_fiscala            boolean not null default false,
    risc_evaziune_fiscala_etransport boolean not null default false,
    -- product and customs data
    greutate_neta                    numeric(18,5),
    greutate_bruta                   numeric(18,5),
    volum_colet                      numeric(18,5),
    cod_colet                        text,
    poz_tarifara                     varchar(20),
    grad_alcoolic                    double precision,
    capacitate_litri                 double precision,
    suprafata_utila                  double precision,
    inaltime_cm                      double precision,
    adancime_cm                      double precision,
    latime_cm                        double precision,
    acciza_id                        bigint,
    nr_unitati_pe_rand               integer,
    nr_randuri_pe_palet              integer,
    cod_bare_um_coresp               varchar(48),
    -- prices
    data_pret                        date,
    moneda                           varchar(3),
    curs_de_schimb                   double precision,
    pret_intrare_lei                 double precision,
    pret_intrare_mon                 double precision,
    pret_fara_adaos_lei              double precision,
    pret_fara_adaos_mon              double precision,
    proc_adaos                       double precision,
    pret_vanz_lei                    double precision,
    pret_vanz_mon                    double precision,
    rotunjire_lei                    integer,
    rotunjire_mon                    integer,
    rotunjire_tva                    integer,
    gr_articol_pret                  varchar(30),
    pret_amanunt                     double precision,
    pret_ridicata                    double precision,
    comis_vandabilitate_art          varchar(25),
    proc_subventie                   double precision,
    pret_semifabricat                double precision,
    proc_comision_la_vinzare_romania double precision,
    proc_comision_la_vinzare_extern  double precision,
    pret_minim_ofertare              double precision,
    -- place in the warehouse
    locatie_linie                    varchar(10),
    locatie_coloana                  varchar(10),
    locatie_adincime                 varchar(10),
    magazie_implicita_lansare        varchar(5),
    -- producer
    producator                       varchar(100),
    cod_la_producator                varchar(25),
    pret_producator                  double precision,
    brand                            varchar(100),
    -- other information
    grupa_articol                    varchar(30),
    stoc_min                         double precision,
    stoc_max                         double precision,
    stoc_siguranta                   double precision,
    gr_chelt_ven_postc               varchar(25),
    timp_unitar                      double precision,
    cod_culoare                      text,
    cod_imagine                      text,
    proc_tva_inclus                  double precision,
    tip_tratare_tva                  varchar(10),
    tip_deductibilitate              varchar(1),
    raport_apa_ciment                double precision,
    dozaj_kg_mc                      double precision,
    nr_zile_perisabilitate           integer,
    nr_timbre_pe_serie               integer,
    ordin_pret                       varchar(30),
    taxa_verde                       varchar(25),
    activitate                       varchar(50),
    cod_gr_articol_394               text,
    -- accounts
    conts_cump                       varchar(7),
    conta_cump                       varchar(25),
    conts_chelt                      varchar(7),
    conta_chelt                      varchar(25),
    conts_venit                      varchar(7),
    conta_venit                      varchar(25),
    gr_art_contare                   varchar(30),
    gr_art_contare_furn_cl           varchar(50),
    -- other codes
    cod_cim                          text,
    cod_cnpm                         text,
    cod_ean                          text,
    cod_cpv                          text,
    cod_caen                         varchar(6),
    cod_nc                           varchar(23),
    -- where the article shows and how it is handled
    apare_furn                       boolean not null default false,
    apare_client                     boolean not null default false,
    apare_cump_casa                  boolean not null default false,
    da_nu_subventie                  boolean not null default false,
    da_nu_bun_de_capital             boolean not null default false,
    da_nu_nec_aprov_st               boolean not null default false,
    da_nu_cod_bare_propriu           boolean not null default false,
    da_nu_retur_piese_la_furnizor    boolean not null default false,
    articol_corect                   varchar(255),
    -- books
    data_aparitie                    date,
    an_aparitie_carte                integer,
    nr_pagini_carte                  integer,
    autor_carte                      text,
    isbn_carte                       text,
    categorie                        text,
    data_contract_drept_autor        date,
    nr_contract_drept_autor          varchar(15),
    da_nu_aplicare_data_aparitie     boolean not null default false,
    data_valabilitate_contract_drept_autor date,
    nr_ani_valabilitate_contract     integer,
    da_nu_carte_electronica          boolean not null default false,
    procent_drept_autor_carte        double precision,
    procent_deducere_editor          double precision,
    -- deposit-return system: the guarantee article sold with this one
    articol_gar_sgr                  varchar(200),
    nr_articole_gar_sgr              integer,
    -- stamps
    data_ins                         timestamp default localtimestamp,
    data_export                      timestamp,
    data_import                      timestamp,
    emitent                          varchar(100),
    articol_id                       bigint generated by default as identity,
    constraint articol_pk primary key (articol),
    constraint articol_id_un unique (articol_id),
    constraint articol_cod_bare_un unique (cod_bare),
    constraint articol_um_fk foreign key (um) references um (um) on update cascade,
    constraint articol_rotunjire_ck check (rotunjire_lei between -20 and 20 and rotunjire_mon between -20 and 20)
);
create index articol_cod_art_ix on articol (cod_art);
create index articol_grupa_articol_ix on articol (grupa_articol);

-- ---------------------------------------------------------------------------
-- Log of sale-price changes, written by the trigger below.
-- ---------------------------------------------------------------------------
create table jurnal_modif_preturi (
    eu_punct_lucru                   varchar(50),
    data_modif                       timestamp not null default localtimestamp,
    articol                          varchar(300) not null,
    pret_vanz_lei_ant                double precision,
    pret_vanz_lei                    double precision,
    emitent                          varchar(100),
    id_jurnal_modif_preturi          bigint generated by default as identity,
    constraint jurnal_modif_preturi_pk primary key (id_jurnal_modif_preturi)
);
create index jurnal_modif_preturi_articol_ix on jurnal_modif_preturi (articol, data_modif);

-- ---------------------------------------------------------------------------
-- Satellites of one article. Renaming an article carries them along.
-- ---------------------------------------------------------------------------
create table articol_lang (
    articol                          varchar(300) not null,
    lang                             varchar(15) not null,
    articol_lang                     varchar(80),
    detaliu_articol_lang             varchar(100),
    um_lang                          varchar(10),
    constraint articol_lang_pk primary key (articol, lang),
    constraint articol_lang_fk foreign key (articol)
        references articol (articol) on update cascade on delete cascade
);

create table articol_tip_dealer (
    articol                          varchar(300) not null,
    tip_dealer                       varchar(15) not null,
    proc_dealer                      double precision,
    data_export                      timestamp,
    data_import                      timestamp,
    constraint articol_tip_dealer_pk primary key (articol, tip_dealer),
    constraint articol_tip_dealer_fk foreign key (articol)
        references articol (articol) on update cascade on delete cascade
);

create table articol_chelt_pr (
    articol                          varchar(300) not null,
    tip_chelt_pr                     varchar(15) not null,
    proc_chelt_pr                    double precision,
    constraint articol_chelt_pr_pk primary key (articol, tip_chelt_pr),
    constraint articol_chelt_pr_fk foreign key (articol)
        references articol (articol) on update cascade on delete cascade
);

-- Components: lines numbered by scv within the article.
create table articol_component (
    articol                          varchar(300) not null,
    scv                              integer not null,
    articol_component                varchar(300) not null,
    cant                             double precision not null,
    constraint articol_component_pk primary key (articol, scv),
    constraint articol_component_fk foreign key (articol)
        references articol (articol) on update cascade on delete cascade
);

create table articol_baxare (
    articol                          varchar(300) not null,
    lot                              text not null,
    greutate_neta_box                double precision,
    greutate_bruta_box               double precision,
    lungime_cm_box                   double precision,
    adancime_cm_box                  double precision,
    inaltime_cm_box                  double precision,
    volum_box                        double precision,
    uv_box                           double precision,
    cod_ean_box                      text,
    box_pe_rand_palet                double precision,
    randuri_pe_palet                 double precision,
    uv_pe_strat_palet                double precision,
    uv_pe_palet                      double precision,
    box_pe_palet                     double precision,
    indicativ_h_strat_palet          text,
    inaltime_h_palet                 double precision,
    volum_mc_palet                   double precision,
    masa_bruta_palet                 double precision,
    greutate_sticla                  double precision,
    greutate_aluminiu                double precision,
    greutate_lemn                    double precision,
    greutate_metal                   double precision,
    greutate_plastic                 double precision,
    greutate_pet                     double precision,
    greutate_carton                  double precision,
    pet                              double precision,
    palet_lung                       double precision,
    palet_lat                        double precision,
    palet_h                          double precision,
    palet_volum                      double precision,
    palet_gross                      double precision,
    package_type                     text,
    lung_mm                          double precision,
    lat_mm                           double precision,
    h_mm                             double precision,
    volum_ml                         double precision,
    net_weight_in_kg                 double precision,
    gross_weight_in_kg               double precision,
    box_lung                         double precision,
    box_lat                          double precision,
    box_h                            double precision,
    box_net                          double precision,
    box_gross                        double precision,
    cases_layer                      double precision,
    layers_pallet                    double precision,
    casse_palet                      double precision,
    units_palet                      double precision,
    composite                        double precision,
    cork                             double precision,
    constraint articol_baxare_pk primary key (articol, lot),
    constraint articol_baxare_fk foreign key (articol)
        references articol (articol) on update cascade on delete cascade
);

-- Further EAN codes under which the article is sold.
create table articol_cod_ean (
    articol                          varchar(300) not null,
    cod_ean                          varchar(50) not null,
    detalii_cod_ean                  text,
    constraint articol_cod_ean_pk primary key (articol, cod_ean),
    constraint articol_cod_ean_fk foreign key (articol)
        references articol (articol) on update cascade on delete cascade
);

create table articol_detalii_animale (
    articol                          varchar(300) not null,
    sex                              varchar(1) not null,
    categorie                        varchar(1000) not null,
    magazie_sursa                    varchar(5),
    magazie_curenta                  varchar(5),
    data_nastere                     date,
    data_iesire                      date,
    tip_ies_mif                      varchar(30),
    explicatie                       text,
    informatii_generale              text,
    id_articol_detalii_animale       bigint generated by default as identity,
    constraint articol_detalii_animale_pk primary key (id_articol_detalii_animale),
    constraint articol_detalii_animale_fk foreign key (articol)
        references articol (articol) on update cascade on delete cascade
);
create index articol_detalii_animale_articol_ix on articol_detalii_animale (articol);

-- A partner's codes, units and prices of an article.
create table partener_articol (
    partener                         varchar(100) not null,
    articol                          varchar(300) not null,
    cod_art_la_client                text,
    cod_art_la_furnizor              text,
    cod_bare                         text,
    pret_la_client                   double precision,
    pret_la_furnizor                 double precision,
    curs                             double precision,
    pret_la_client_lei               double precision,
    pret_la_furnizor_lei             double precision,
    moneda                           varchar(3),
    data_pret                        date,
    emitent                          varchar(100),
    um_la_client                     varchar(5),
    um_la_furnizor                   varchar(5),
    coef_um_coresp_client            double precision,
    coef_um_coresp_furn              double precision,
    gr_art_la_partener               text,
    constraint partener_articol_pk primary key (partener, articol),
    constraint partener_articol_fk foreign key (articol)
        references articol (articol) on update cascade on delete cascade
);
create index partener_articol_articol_ix on partener_articol (articol);

-- Suppliers' price catalogues, from which articles can be created.
create table catalog_pret_furn (
    partener                         varchar(100) not null,
    cod_art                          text not null,
    articol                          varchar(80),
    articol_romana                   varchar(80),
    detaliu_articol                  varchar(100),
    detaliu_articol_romana           varchar(100),
    um                               varchar(4),
    grupa_articol                    varchar(30),
    greutate_neta                    double precision,
    greutate_bruta                   double precision,
    pret                             double precision,
    discount                         double precision,
    moneda                           varchar(3),
    producator                       varchar(100),
    cod_bare                         text,
    tip_cod_bare                     varchar(10),
    constraint catalog_pret_furn_pk primary key (partener, cod_art)
);

-- The last bar-code number handed out to the own company (one row), so that
-- two articles being edited at the same time never get the same new code.
create table cod_bare_firma_ultim (
    nr_ultim                         bigint not null,
    data_modif                       timestamp not null default localtimestamp
);
create unique index cod_bare_firma_ultim_un_rand on cod_bare_firma_ultim ((true));
