-- Company database: the report catalogues and the tables the lists read.
-- The catalogue of the list forms (raport), the catalogue of the reports the
-- report service renders (raport_jr) and the partner-conversion table that
-- groups old partners under the partner that took them over.
--
-- The selection tables of the choosers (temp_partener_listare,
-- temp_grupe_partener_listare, temp_articol_listare, ...) are not created
-- here: each chooser creates its own as a temporary table of the session
-- that runs the list, so that two users choosing at the same time never see
-- or overwrite each other's ticks.

set client_min_messages = warning;

-- ---------------------------------------------------------------------------
-- Catalogue of the list forms: one row per report code and application. The
-- code is what the list forms branch on; the catalogue row stays current
-- while the list form it opened runs.
-- ---------------------------------------------------------------------------
create table raport (
    raport                           varchar(30) not null,
    den_raport                       varchar(200) not null,
    aplicatie                        varchar(50) not null,
    clasa                            varchar(50),
    grupa                            varchar(50),
    sub_grupa                        varchar(50),
    parametrii                       varchar(100),
    tabele                           varchar(100),
    firma                            varchar(100),
    discontinued                     boolean not null default false,
    standard_select                  varchar(3000),
    renom_select                     varchar(3000),
    r_java_service                   text,
    da_nu_r_java_service             boolean not null default false,
    constraint raport_pk primary key (raport, aplicatie)
);
create index raport_aplicatie_ix on raport (aplicatie, den_raport);

-- ---------------------------------------------------------------------------
-- Catalogue of the report launcher: the reports the report service renders,
-- per application. r_java_service is the code, the report's name at the
-- service and the name of the PDF file.
-- ---------------------------------------------------------------------------
create table raport_jr (
    r_java_service                   text not null,
    den_raport                       varchar(200),
    aplicatie                        varchar(50) not null,
    clasa                            varchar(50),
    discontinued                     boolean not null default false,
    raport                           varchar(30),
    constraint raport_jr_pk primary key (r_java_service, aplicatie)
);
create index raport_jr_aplicatie_ix on raport_jr (aplicatie, den_raport);

-- ---------------------------------------------------------------------------
-- Partner conversion: an old partner (partener_vechi) counted under the
-- partner that took it over (partener_nou). The group lists of the balances
-- and of the unpaid documents use partener_nou as the group.
-- ---------------------------------------------------------------------------
create table partener_conversie (
    partener_vechi                   varchar(100) not null,
    partener_nou                     varchar(100) not null,
    constraint partener_conversie_pk primary key (partener_vechi)
);
create index partener_conversie_nou_ix on partener_conversie (partener_nou);
