-- Company database: the importers' tables.
-- Which partner a travel wholesaler's statements are booked on, and the
-- staging tables of the importers (one text column per header cell of the
-- supplier's sheet, or one line of a text file per row). Every load stages
-- into a temporary table of the loading session with the same name, which
-- the server functions, called on that session, find before these: a clerk
-- never sees nor generates another's rows. These ordinary tables, in the
-- layout of the importers' sample files, stay empty; a session that has
-- loaded nothing reads them and finds nothing to import.

set client_min_messages = warning;

create table furnizori_import_facturi (
    cod_furnizor                     text not null,
    furnizor                         varchar(100),
    constraint furnizori_import_facturi_pk primary key (cod_furnizor),
    constraint furnizori_import_facturi_partener_fk foreign key (furnizor)
        references partener (partener) on update cascade
);

-- Whole invoices (the suite's own layout and the suppliers' that follow it).
create table frmimportfacturiformatyrk (furnizor text, nr_doc text, data_doc text, moneda text, articol text,
                                        cant text, pret text, proc_tva text, detaliu_articol text);
create table temp_dedadodidevori_1 (like frmimportfacturiformatyrk);
create table temp_facturi_instructori (like frmimportfacturiformatyrk);
create table temp_facturi_uber (like frmimportfacturiformatyrk);
create table aimport_sfinx (like frmimportfacturiformatyrk);
create table aff_tale_travel (like frmimportfacturiformatyrk);
create table import_facturifz_excel (like frmimportfacturiformatyrk);

-- Positions of one document.
create table temp_importdocpozexcel (articol text, cant text, pret text, detaliu_articol text, lot text);
create table temp_importdocpozprincoduriexcel (cod text, cant text, pret text, detaliu_articol text, lot text);
create table temp_importdocpozexcel_cmdc (cod text, cant text, pret text, detaliu_articol text, lot text);
create table temp_imp_poz_excel_codbare_producator (cod_bare text, cant text, pret text, detaliu_articol text,
                                                    lot text);
create table temp_importdocpozexcel_odeon (like temp_importdocpozexcel);
create table temp_importdocpozexcel_vuvudazo (like temp_importdocpozexcel);
create table acomenzi (like temp_importdocpozexcel);
create table apoz_factf (like temp_importdocpozexcel);
create table temp_mondial (like temp_importdocpozexcel);
create table temp_mondial20 (like temp_importdocpozexcel);
create table temp_eurolife (like temp_importdocpozexcel);
create table temp_gothaer (like temp_importdocpozexcel);
create table temp_fact_id_serv (like temp_importdocpozexcel);
create table temp_blueair (like temp_importdocpozexcel);

-- Lines of text files.
create table temp_impcod (rand text);
create table tmp_fact_furn (rand text);

-- The IATA settlement file in its newer layout.
create table fact_iata (tip text, companie text, punct_lucru text, nr_bilet text, d text, data text, moneda text,
                        val_bilet_net text, val_comision text, taxa_aeroport text, val_penalitati text,
                        red_bilet text, tva text, val_fees text, val_cash text, val_card text);
