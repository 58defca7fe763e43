-- Company database: core tables of the application core.
-- Own company, issuers, work points, languages, menu and grants,
-- applications with their lock dates, the period table, configuration,
-- caption translations, role columns, login log, print templates and
-- document numbering series.

set client_min_messages = warning;

-- ---------------------------------------------------------------------------
-- Own company: exactly one row.
-- ---------------------------------------------------------------------------
create table eu (
    cod_cci                          text not null,
    atribut_fiscal                   varchar(3),
    tip_societate                    text,
    reg_comert_jud                   varchar(5),
    reg_comert_nr                    varchar(7),
    reg_comert_data                  date,
    reg_comert_jud_suc               varchar(5),
    reg_comert_nr_suc                varchar(7),
    reg_comert_data_suc              date,
    cnp_a                            varchar(13),
    eu                               varchar(100),
    eu_sediu                         varchar(30),
    data_incep_activitate            date,
    trezoreria                       varchar(100),
    trezoreria_cont                  varchar(28),
    data_gen_fact                    date,
    tara                             varchar(3),
    localit                          varchar(30),
    adresa                           varchar(100),
    telefon                          varchar(50),
    fax                              varchar(50),
    email_adr                        varchar(50),
    web_adr                          varchar(50),
    nr_insp_munca                    varchar(15),
    nr_pers_hand_suta_ang            numeric(10),
    da_nu_modif_ore_prez             boolean not null default false,
    da_nu_dimin_avans_cu_ret         boolean not null default false,
    formula_calcul_co                varchar(30),
    proc_avans_co                    double precision,
    formula_calcul_avans_q           varchar(30),
    formula_calcul_penalitati        integer,
    proc_avans                       double precision,
    rotunjire_avans                  integer,
    rotunjire_lichidare              integer,
    nr_autorizatie_alcool            varchar(30),
    metoda_stoc                      varchar(4),
    da_nu_scadere_stoc_in_viitor     boolean not null default false,
    da_nu_impozit_profit             boolean not null default false,
    da_nu_nevoi_firma                boolean not null default false,
    da_nu_platitor_tva_in_vama       boolean not null default false,
    proc_impozit_profit              numeric(10,2),
    proc_deductibilitate             double precision,
    prez_of_stoc_fact_cl             boolean not null default false,
    prez_of_stoc_av_exp              boolean not null default false,
    prez_of_stoc_bte                 boolean not null default false,
    prez_of_stoc_bc                  boolean not null default false,
    pret_fact_cl_cu_tva              boolean not null default false,
    pret_nir_cu_tva                  boolean not null default false,
    pret_cmd_client_cu_tva           boolean not null default false,
    da_nu_tva_neexigibil             boolean not null default false,
    da_nu_list_fact_pr_ctl           boolean not null default false,
    da_nu_list_fact_neop_stoc        boolean not null default false,
    da_nu_bon_pe_calc                boolean not null default false,
    da_nu_cmd_pe_extrasb             boolean not null default false,
    da_nu_fact_pe_calc               boolean not null default false,
    da_nu_fact_autocopy              boolean not null default false,
    da_nu_aviz_autocopy              boolean not null default false,
    tip_contabilitate                text,
    da_nu_politica_pret_punct_lucru  boolean not null default false,
    da_nu_nota_c_fara_restrictie     boolean not null default false,
    da_nu_mon_cont_tip_doc           boolean not null default false,
    data_denominare                  date,
    da_nu_rezervare_stoc             boolean not null default false,
    norma                            numeric(3),
    data_avans                       date,
    data_lichidare                   date,
    strada                           varchar(50),
    nr_strada                        varchar(10),
    bloc                             varchar(10),
    scara                            varchar(5),
    etaj                             varchar(5),
    apt                              varchar(5),
    sector                           varchar(1),
    cod_postal_adresa                varchar(6),
    sup_eu_denumire                  varchar(100),
    sup_eu_cui                       varchar(13),
    eu_cui                           varchar(13),
    eu_cif                           varchar(13),
    eu_reprezentant_legal            varchar(100),
    val_limita_casa_lei              double precision,
    proc_penaliz_intirziere          double precision,
    cod_forma_proprietate            numeric(1),
    cod_forma_organizare             numeric(2),
    cod_tip_societate                numeric(1),
    cod_caen                         varchar(6),
    cod_siruta                       numeric(6),
    tip_administrare_soc             varchar(50),
    capital_social                   varchar(100),
    da_nu_autoinchidere_cmd_client   boolean not null default false,
    da_nu_autoinchidere_cmd_furn     boolean not null default false,
    da_nu_institutie_publica         boolean not null default false,
    casa_asig_sanatate               varchar(2),
    nr_licenta_turism                text,
    da_nu_balanta_pe_subunitati      boolean not null default false,
    da_nu_b_casa_stoc                boolean not null default false,
    da_nu_b_casa_articol             boolean not null default false,
    da_nu_salarii_in_postcalcul      boolean not null default false,
    jas_ip                           text,
    jas_ip_ext                       text,
    da_nu_balanta_pe_obiective       boolean not null default false,
    proc_diminuare_bugetari          double precision,
    da_nu_contare_avz_c              boolean not null default false,
    da_nu_turism_in_comision         boolean not null default false,
    da_nu_confirmare_comanda         boolean not null default false,
    mod_plata_tva                    text,
    reges_cod_tip_angajator          text,
    reges_cod_forma_organizare       varchar(70),
    reges_cod_forma_juridica         varchar(48),
    reges_cod_tip_societate          varchar(30),
    reges_cod_forma_proprietate      varchar(8),
    reges_cod_act_id_pf              varchar(25),
    -- further settings kept on the same row
    gln                              varchar(13),
    reg_comert_nr_ord                varchar(30),
    reg_comert_nr_ord_suc            varchar(30),
    da_nu_contare_nirad              boolean not null default false,
    constraint eu_pk primary key (cod_cci)
);
-- the own company is a single row; everything reads "select * from eu"
create unique index eu_un_rand on eu ((true));

-- ---------------------------------------------------------------------------
-- Work points of the own company.
-- ---------------------------------------------------------------------------
create table eu_punct_lucru (
    eu_punct_lucru                   varchar(50) not null,
    tip_punct_lucru                  varchar(15),
    localit                          varchar(30),
    adresa_punct_lucru               varchar(50),
    strada                           varchar(50),
    nr_strada                        varchar(10),
    bloc                             varchar(10),
    scara                            varchar(5),
    etaj                             varchar(3),
    apartament                       varchar(5),
    sector                           varchar(1),
    cod_postal                       varchar(6),
    cod_fiscal_punct_lucru           varchar(15),
    gln_pl                           varchar(13),
    da_nu_pret_pe_punct_lucru        boolean not null default false,
    banca_pl                         varchar(100),
    cont_banca_pl                    varchar(28),
    conts_decontari                  varchar(7),
    conta_decontari                  varchar(25),
    eu_punct_lucru_procesare         varchar(50),
    ora_modificare_pret_punct_lucru  interval,
    discontinued                     boolean not null default false,
    constraint eu_punct_lucru_pk primary key (eu_punct_lucru)
);

-- ---------------------------------------------------------------------------
-- Caption languages.
-- ---------------------------------------------------------------------------
create table lang (
    lang                             varchar(15) not null,
    lang_den                         varchar(50),
    da_nu_traducere_articol          boolean not null default false,
    constraint lang_pk primary key (lang)
);

-- ---------------------------------------------------------------------------
-- Issuing companies, who are also the users of the programs.
-- ---------------------------------------------------------------------------
create table emitent (
    emitent                          varchar(100) not null,
    este_emitent                     boolean not null default false,
    este_operator                    boolean not null default false,
    este_comisionar                  boolean not null default false,
    este_sofer                       boolean not null default false,
    operator_parola                  text,
    cod_casier_pos                   varchar(10),
    banca_eu_default                 varchar(100),
    cont_banca_eu_default            varchar(28),
    casa                             varchar(50),
    moneda                           varchar(3),
    magazie_dest_default             varchar(5),
    functie                          varchar(30),
    eu_punct_lucru                   varchar(50),
    com_int                          varchar(25),
    loc                              varchar(25),
    ci_nume                          varchar(30),
    ci_serie                         varchar(3),
    ci_nr                            varchar(25),
    ci_data_elib                     date,
    ci_elib                          varchar(25),
    cnp                              varchar(25),
    da_nu_schimbare_pl               boolean not null default false,
    da_nu_adaugare_partener          boolean not null default false,
    da_nu_adaugare_articol           boolean not null default false,
    da_nu_acces_la_politica_pret     boolean not null default false,
    da_nu_modif_data_listare         boolean not null default false,
    da_nu_acces_limita_creditare     boolean not null default false,
    prez_of_stoc_fact_cl             boolean not null default false,
    prez_of_stoc_av_exp              boolean not null default false,
    prez_of_stoc_bte                 boolean not null default false,
    prez_of_stoc_bc                  boolean not null default false,
    pret_fact_cl_cu_tva              boolean not null default false,
    da_nu_fact_pe_calc               boolean not null default false,
    da_nu_modif_nr_fact_pe_calc      boolean not null default false,
    da_nu_fact_autocopy              boolean not null default false,
    da_nu_aviz_autocopy              boolean not null default false,
    -- search lists open on today minus this many days; null means 10
    nr_zile_prezentare_doc           integer,
    data_ins                         date not null default current_date,
    da_nu_fact_ci_rosu               boolean not null default false,
    em_email_adr                     varchar(50),
    tel_fix                          varchar(50),
    tel_mobil                        varchar(50),
    em_outgoing_email_server         varchar(50),
    em_outgoing_email_port           integer,
    em_outgoing_email_user           varchar(50),
    em_outgoing_email_psw            varchar(50),
    discontinued                     boolean not null default false,
    data_export                      timestamp,
    data_import                      timestamp,
    lang                             varchar(15),
    em_outgoing_email_secure         boolean not null default false,
    em_outlook                       boolean not null default false,
    rol_win                          varchar(50),
    magazie_sursa_default            varchar(5),
    da_nu_modif_data_livrare         boolean not null default false,
    vede_pret_stoc                   boolean not null default false,
    -- language of article names in the pickers
    lang2                            varchar(15),
    proc_comisionar                  double precision,
    da_nu_generare_op                boolean not null default false,
    constraint emitent_pk primary key (emitent)
);

-- ---------------------------------------------------------------------------
-- Applications of the suite: lock dates and sibling programs.
-- ---------------------------------------------------------------------------
create table aplicatie (
    aplicatie                        varchar(50) not null,
    data_blocare                     date,
    operator_blocare                 varchar(100),
    data_actiune_blocare             timestamp,
    data_sold_initial                date,
    data_co                          date,
    operator_co                      varchar(100),
    data_actiune_co                  timestamp,
    discontinued                     boolean not null default false,
    nume_exe                         varchar(100),
    constraint aplicatie_pk primary key (aplicatie)
);

-- ---------------------------------------------------------------------------
-- Menu tree per application, its translations and the grants per issuer.
-- ---------------------------------------------------------------------------
create table menuyrk (
    aplicatie                        varchar(50) not null,
    menuyrk                          varchar(50) not null,
    -- parent entry; null for a top-level entry
    menuyrk_sup                      varchar(50),
    -- sort number among siblings
    scv                              integer not null default 0,
    constraint menuyrk_pk primary key (aplicatie, menuyrk),
    constraint menuyrk_sup_fk foreign key (aplicatie, menuyrk_sup)
        references menuyrk (aplicatie, menuyrk) on update cascade on delete cascade,
    constraint menuyrk_sup_ck check (menuyrk_sup is null or menuyrk_sup <> menuyrk)
);
create index menuyrk_sup_ix on menuyrk (aplicatie, menuyrk_sup);

create table menuyrk_lang (
    aplicatie                        varchar(50) not null,
    menuyrk                          varchar(50) not null,
    lang                             varchar(15) not null,
    menuyrk_lang                     varchar(50) not null,
    constraint menuyrk_lang_pk primary key (aplicatie, menuyrk, lang),
    constraint menuyrk_lang_menuyrk_fk foreign key (aplicatie, menuyrk)
        references menuyrk (aplicatie, menuyrk) on update cascade on delete cascade
);

create table emitent_menuyrk (
    emitent                          varchar(100) not null,
    aplicatie                        varchar(50) not null,
    menuyrk                          varchar(50) not null,
    constraint emitent_menuyrk_pk primary key (emitent, aplicatie, menuyrk),
    constraint emitent_menuyrk_emitent_fk foreign key (emitent)
        references emitent (emitent) on update cascade on delete cascade,
    constraint emitent_menuyrk_menuyrk_fk foreign key (aplicatie, menuyrk)
        references menuyrk (aplicatie, menuyrk) on update cascade on delete cascade
);
create index emitent_menuyrk_menuyrk_ix on emitent_menuyrk (aplicatie, menuyrk);

-- ---------------------------------------------------------------------------
-- Period table of the lists: exactly one row, rewritten before each list.
-- ---------------------------------------------------------------------------
create table data_list (
    data_incep                       date,
    data_sf                          date,
    data_incep_f                     date,
    data_sf_f                        date,
    data_incep_bal                   date,
    data_sf_bal                      date,
    moneda_raportare                 varchar(3),
    curs_raportare                   double precision
);
-- the writers update every row without a condition: keep it to one
create unique index data_list_un_rand on data_list ((true));

insert into data_list (data_incep, data_sf, data_incep_f, data_sf_f, data_incep_bal, data_sf_bal,
                       moneda_raportare, curs_raportare)
select m.incep, m.sf, m.incep, m.sf, m.incep, m.sf, 'Lei', 1
from (select date_trunc('month', current_date)::date as incep,
             (date_trunc('month', current_date) + interval '1 month - 1 day')::date as sf) m;

-- ---------------------------------------------------------------------------
-- Suite configuration: one row (address of the general database, mail texts).
-- ---------------------------------------------------------------------------
create table config_yrk (
    da_nu_ssl                            boolean not null default false,
    path_opfv                            varchar(200),
    ip_yrk_gen                           varchar(100),
    port_yrk_gen                         integer,
    versiune_yrk                         varchar(50),
    da_nu_super_login                    boolean not null default false,
    text_body_mail_fact_ci               text,
    text_body_mail_op_pl                 text,
    cod_bare_nr_incep                    bigint,
    cod_bare_nr_sf                       bigint,
    text_body_mail_confirmare_sold       text,
    text_body_instiintare_plata          text,
    da_nu_cod_bare_doc                   boolean not null default false,
    da_nu_inchid_turism_grup             boolean not null default false,
    da_nu_pos_nou                        boolean not null default false,
    da_nu_verif_pret_la_listare_factura  boolean not null default false,
    da_nu_verif_stoc_la_listare_factura  boolean not null default false
);
-- start-up reads the general database's address from the first row
create unique index config_yrk_un_rand on config_yrk ((true));

-- ---------------------------------------------------------------------------
-- Caption translations: caption text -> translation, per language.
-- ---------------------------------------------------------------------------
create table den_frm_lang (
    lang                             varchar(15) not null,
    den                              varchar(50) not null,
    den_lang                         varchar(50),
    constraint den_frm_lang_pk primary key (lang, den)
);

-- ---------------------------------------------------------------------------
-- Column visibility per role, form and table.
-- ---------------------------------------------------------------------------
create table rol_forma_tabela_col (
    rol_win                          varchar(50) not null,
    forma_win                        varchar(100) not null,
    tabela                           varchar(100) not null,
    coloana                          varchar(100) not null,
    vizibil                          boolean not null default true,
    constraint rol_forma_tabela_col_pk primary key (rol_win, forma_win, tabela, coloana)
);

-- ---------------------------------------------------------------------------
-- Login and logout log of every application.
-- ---------------------------------------------------------------------------
create table super_login_log_apl (
    id_super_login_log_apl           bigint generated by default as identity,
    data_actiune                     timestamp not null default now(),
    utiliz                           varchar(100),
    aplic                            varchar(50),
    actiune                          varchar(50),
    utiliz_editat                    varchar(100),
    descriere_actiune                varchar(200),
    inf_aditionale_actiune           text,
    constraint super_login_log_apl_pk primary key (id_super_login_log_apl)
);
create index super_login_log_apl_utiliz_ix on super_login_log_apl (utiliz, data_actiune);

-- ---------------------------------------------------------------------------
-- Accounts and endpoints of outside firms (couriers, logistics).
-- ---------------------------------------------------------------------------
create table firma_servicii_web (
    firma                            text not null,
    client_id                        text not null,
    client_den                       text,
    user_name                        text not null,
    user_pass                        text,
    adresa_ip                        text,
    protocol_transmisie              text,
    id_eu                            text,
    nume_eu                          text,
    magazie                          text
);

-- ---------------------------------------------------------------------------
-- Small tables the shared data module reads.
-- ---------------------------------------------------------------------------
-- functions granted to issuers
create table grant_functii (
    functie                          varchar(100) not null,
    emitent                          varchar(100) not null,
    discontinued                     boolean not null default false,
    constraint grant_functii_pk primary key (functie, emitent)
);

-- dates of the database backups
create table slv (
    data_slv                         timestamp not null,
    constraint slv_pk primary key (data_slv)
);

-- cash registers (points of sale)
create table pos (
    pos                              varchar(7) not null,
    den_pos                          varchar(50),
    magazie                          varchar(5),
    casa                             varchar(50),
    eu_punct_lucru                   varchar(50),
    discontinued                     boolean not null default false,
    constraint pos_pk primary key (pos)
);

-- general names list
create table den (
    den                              varchar(200) not null,
    constraint den_pk primary key (den)
);

-- FTP logins of partners
create table partener_ftp_user (
    partener                         varchar(100) not null,
    user_name                        text not null,
    user_pass                        text,
    constraint partener_ftp_user_pk primary key (partener, user_name)
);

-- ---------------------------------------------------------------------------
-- Print templates per template code and currency flag.
-- ---------------------------------------------------------------------------
create table raport_tipizate (
    tipizat                          text not null,
    raport                           varchar(30),
    den_raport                       varchar(200),
    r_java_service                   text,
    da_nu_r_java_service             boolean not null default false,
    da_nu_valuta                     boolean not null default false,
    da_nu_email                      boolean not null default false,
    cod_tipizat                      text,
    producator_tipizat               varchar(100),
    lot_producator                   text,
    destinatie_raport                text,
    baza_legala                      varchar(50),
    data_ins                         timestamp not null default localtimestamp,
    da_nu_traducere                  boolean not null default false,
    discontinued                     boolean not null default false,
    id_raport_tipizate               bigint generated by default as identity,
    constraint raport_tipizate_pk primary key (id_raport_tipizate)
);
create index raport_tipizate_tipizat_ix on raport_tipizate (tipizat, da_nu_valuta);

-- ---------------------------------------------------------------------------
-- Numbering series of documents.
--
-- One row is one counter. A row applies to a document type and, optionally,
-- to one issuer and/or one warehouse: an empty emitent or magazie means the
-- row serves every issuer or every warehouse. Of the rows valid at the
-- document date the most specific wins (issuer before warehouse), then the
-- one that started latest. o_gen_calc_nr_doc hands out the numbers and
-- creates the type-wide row (empty series, from 1) the first time a type
-- is numbered, so that by default every document of a type shares one
-- counter and no two documents of the type get the same number.
-- ---------------------------------------------------------------------------
create table serie_doc (
    id_serie_doc                     bigint generated by default as identity,
    tip_doc                          varchar(7) not null,
    emitent                          varchar(100) not null default '',
    magazie                          varchar(5) not null default '',
    -- series text put in front of the number
    ser_doc                          varchar(5) not null default '',
    -- last number handed out; the next one is this plus one
    nr_doc_ultim                     bigint not null default 0,
    data_incep                       date,
    data_sf                          date,
    discontinued                     boolean not null default false,
    data_ins                         timestamp not null default localtimestamp,
    constraint serie_doc_pk primary key (id_serie_doc),
    constraint serie_doc_un unique nulls not distinct (tip_doc, emitent, magazie, data_incep),
    constraint serie_doc_nr_ck check (nr_doc_ultim >= 0),
    constraint serie_doc_perioada_ck check (data_sf is null or data_incep is null or data_sf >= data_incep)
);

-- ---------------------------------------------------------------------------
-- The version of the database's logic (scripts/upgrade.sh): per folder of
-- db/ the database was built from, the hash of that folder's files of
-- structure and logic as they were when the database was built or last
-- upgraded, and every upgrade step of the folder (db/<folder>/steps) it
-- holds, with its day and how it came: 'construire' (the database was built
-- with it), 'gasit' (found in a database older than this record, named in
-- nota), 'actualizare' (applied by an upgrade). The program refuses a
-- database whose record is not its own.
-- ---------------------------------------------------------------------------
create table versiune_baza (
    folder                           varchar(30) not null,
    logica                           varchar(64) not null,
    construita                       timestamp(0) not null default localtimestamp(0),
    actualizata                      timestamp(0),
    constraint versiune_baza_pk primary key (folder)
);

create table pas_aplicat (
    folder                           varchar(30) not null,
    pas                              varchar(100) not null,
    aplicat                          timestamp(0) not null default localtimestamp(0),
    mod                              varchar(20) not null,
    nota                             varchar(200),
    constraint pas_aplicat_pk primary key (folder, pas),
    constraint pas_aplicat_mod_ck check (mod in ('construire', 'gasit', 'actualizare'))
);
