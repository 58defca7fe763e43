-- Company database: the staging tables of the article, tourism and text-file
-- imports, and the medicine price catalogue. Every load stages into a
-- temporary table of the loading session with a staging table's name, found
-- before it (see 230_imports.sql); the staging tables here, in the layout of
-- the samples (db/samples), stay empty.

set client_min_messages = warning;

-- A supplier's product list (import_produse_varu.csv, import_produse_virovo.csv).
create table temp_varu (articol text, cod_art text, um text, proc_tva text, pret_vanz_lei text, cod_bare text,
                        grupa_articol text);
create table temp_virovo (like temp_varu);
-- Producers' codes of the articles: the article key in detaliu_text.
create table a_upd_codp (detaliu_text text, articol text, codart text);
-- A tourism supplier's Excel statement (import_turism_excel.csv).
create table aimport_fact_turism (nr_doc text, data_doc text, moneda text, valoare text, rezervare text,
                                  client text);

-- Lines of the tab-separated invoice files.
create table temp_dedadodidevori (rand text);
create table temp_import (rand text);
create table temp_fact (data_fac varchar(8), nr_fac varchar(15), atribut varchar(10), pltvainc varchar(10),
                        cod_f varchar(20), den_f varchar(100), suma_l numeric(18,2), tva numeric(18,0),
                        val_tva numeric(18,2), suma_t numeric(18,2), data_scad varchar(8),
                        eu_punct_lucru varchar(50), rand text);
create table tmpimportfactfe (rand text);

-- The public catalogue of medicine prices (matched to articol.cod_cnpm).
create table cana_medicamente (
    cod_cnpm                         text,
    cod_cim                          text,
    den_produs                       varchar(80),
    forma                            varchar(100),
    concentr                         varchar(50),
    firma                            varchar(100),
    tara                             varchar(100),
    dci                              varchar(80),
    ambalaj                          varchar(255),
    grupa                            varchar(30),
    pret_rid                         double precision,
    pret_am                          double precision
);
create index cana_medicamente_cod_ix on cana_medicamente (cod_cnpm);

