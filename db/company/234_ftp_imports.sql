-- Company database: the XML exchanges with the PSS cash registers and the
-- DataKlas retail system. The FTP settings (first row: host with an optional
-- ":port", user, password), one log table per kind of file, where a fetched
-- file is stored whole until it is processed, and the log of the article
-- nomenclature sent to the registers.

set client_min_messages = warning;

create table ws_pss (
    wsdl_loc                         varchar(100) not null,
    user_n                           text not null,
    psw                              text not null
);

create table config_dataklas (
    wsdl_loc                         varchar(100) not null,
    user_n                           text not null,
    psw                              text not null
);

-- data_log is the key the processing functions take: the moment the row was
-- written, unique within a table.
create table log_prosoftsolution_import_bc_xml (
    data_log                         text not null default to_char(clock_timestamp(), 'YYYY-MM-DD HH24:MI:SS.US'),
    data_doc                         date,
    tip_doc                          text,
    nr_doc                           text,
    xml_prosoftsolution              text,
    data_preluare                    timestamp,
    err_preluare                     text,
    constraint log_prosoftsolution_import_bc_xml_pk primary key (data_log)
);

create table log_prosoftsolution_import_fact_xml (like log_prosoftsolution_import_bc_xml including all);

create table log_dataklas_import_bc_xml (
    data_log                         text not null default to_char(clock_timestamp(), 'YYYY-MM-DD HH24:MI:SS.US'),
    data_doc                         date,
    tip_doc                          text,
    nr_doc                           text,
    xml_dataklas                     text,
    nume_fisier                      text,
    data_preluare                    timestamp,
    err_preluare                     text,
    constraint log_dataklas_import_bc_xml_pk primary key (data_log)
);

create table log_dataklas_import_incasari_xml (like log_dataklas_import_bc_xml including all);

create table log_prosoftsolution_memorare_xml (
    data_transmitere                 text,
    xml                              text
);

-- The documents the registers and the shop system send.
insert into tip_doc (tip_doc, clasa, grupa, denumire_doc, stoc_intrare, stoc_iesire, da_nu_contare, aplicatie, jurnal)
values ('B_Casa', 'Stoc', 'Vanzari', 'Bon de casa', false, true, true, 'Clienti', 'JV'),
       ('FactCI', 'Comercial', 'Clienti', 'Factura client intern', false, true, true, 'Clienti', 'JV')
on conflict (tip_doc) do nothing;
