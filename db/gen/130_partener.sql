-- General database: lists the partner screens read from the suite's shared
-- database: ISO country codes and the tax authority's list of public
-- entities (budgetary institutions).

set client_min_messages = warning;

create table iso_tara (
    cod_tara                         text not null, -- ISO 3166 two-letter code
    tara                             text not null,
    constraint iso_tara_pk primary key (cod_tara)
);

-- Fiscal codes of public entities, as published on data_publicare.
create table anaf_entitati_publice (
    cif                              text not null,
    data_publicare                   date,
    constraint anaf_entitati_publice_pk primary key (cif)
);
