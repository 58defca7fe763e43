-- General database: reference lists of codes shared by every company.
-- SAF-T tax codes, the combined nomenclature of goods (NC) and the common
-- procurement vocabulary (CPV).

set client_min_messages = warning;

-- SAF-T tax codes (the tax table of the standard audit file)
create table saft_taxe (
    cod_imp                          text not null,
    denumire                         text,
    tax_description                  text,
    categorie_buget                  text,
    constraint saft_taxe_pk primary key (cod_imp)
);

-- Combined nomenclature: cnkey orders the codes as the official list does
create table nc (
    cnkey                            text not null,
    cod_nc                           text not null,
    dm_ro                            text,
    dm_en                            text,
    constraint nc_pk primary key (cnkey)
);
create index nc_cod_nc_ix on nc (cod_nc);

-- Common procurement vocabulary
create table n_cpv (
    cod_cpv                          text not null,
    den_cpv_ro                       text,
    constraint n_cpv_pk primary key (cod_cpv)
);
