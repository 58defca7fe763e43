-- General database: tables shared by every company of the suite.

set client_min_messages = warning;

-- addresses of the tax authority's web services, one row per service
create table servicii_web_anaf (
    serviciu_web                     varchar(50) not null,
    base_url_serviciu_web            varchar(300) not null,
    constraint servicii_web_anaf_pk primary key (serviciu_web)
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
