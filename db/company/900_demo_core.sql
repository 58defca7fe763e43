-- Company database: demo data of the application core.
-- Own company, work points, languages, two issuers, applications with lock
-- dates, configuration, caption translations and the menu of "Furnizori"
-- with its grants.

set client_min_messages = warning;

-- ---------------------------------------------------------------------------
-- The demo's rows are typed at the rates of the days they were written for,
-- but dated from the day the demo is built: the rule that a rate is the one
-- the table holds on the document's day is switched off while they load,
-- and switched on again by the step that takes every row to the rates of
-- its day (1000_demo_vat_rates.sql), which then reads every row against it.
-- ---------------------------------------------------------------------------
create function o_demo_regula_cote_tva(pactiva boolean)
returns void
language plpgsql
as $$
declare
    t record;
begin
    for t in select * from (values ('doc_poz', 'doc_poz_cota_tva'), ('doc', 'doc_cota_tva'),
                                   ('doc', 'doc_antet_cota_tva'), ('dvi_tva', 'dvi_tva_cota_tva'),
                                   ('doc_scadenta_gar', 'doc_scadenta_gar_cota_tva')) x(tabela, declansator) loop
        execute format('alter table %I %s trigger %I', t.tabela,
                       case when pactiva then 'enable' else 'disable' end, t.declansator);
    end loop;
end;
$$;

select o_demo_regula_cote_tva(false);

-- ---------------------------------------------------------------------------
-- Document types of the demo's documents that no module brings: a customer's
-- foreign invoice (posted like the internal one), an expense report (its
-- free lines posted), and a transfer note, a budget and a transport
-- document, which are not posted.
-- ---------------------------------------------------------------------------
insert into tip_doc (tip_doc, clasa, grupa, denumire_doc, urm_incasare, stoc_iesire, da_nu_contare, aplicatie,
                     jurnal, sens_partener)
values ('FactCE', 'Comercial', 'Clienti', 'Factura client extern', true, false, true, 'Clienti', 'JV', null),
       -- what its holder paid for the company: linked, it pays the
       -- supplier's document he paid (the partner's account debited)
       ('Decont', 'Financiar', 'Diverse', 'Decont de cheltuieli', false, false, true, 'Contabilitate', 'JD', 'D'),
       ('BTF_SUZ', 'Stoc', 'Transferuri', 'Bon de transfer', false, false, false, 'Furnizori', null, null),
       ('BVC_B', 'Buget', 'Buget', 'Buget de venituri si cheltuieli', false, false, false, 'Furnizori', null, null),
       ('CMR', 'Comercial', 'Transport', 'Scrisoare de transport CMR', false, false, false, 'Furnizori', null, null)
on conflict (tip_doc) do nothing;

-- ---------------------------------------------------------------------------
-- Own company
-- ---------------------------------------------------------------------------
insert into eu (cod_cci, atribut_fiscal, tip_societate, reg_comert_jud, reg_comert_nr, reg_comert_data,
                eu, eu_sediu, data_incep_activitate, data_gen_fact,
                tara, localit, adresa, telefon, fax, email_adr, web_adr,
                nr_insp_munca, formula_calcul_co, formula_calcul_avans_q, metoda_stoc,
                da_nu_impozit_profit, proc_impozit_profit, proc_deductibilitate,
                pret_nir_cu_tva, da_nu_fact_pe_calc, da_nu_bon_pe_calc, da_nu_autoinchidere_cmd_furn,
                tip_contabilitate, data_denominare, norma,
                strada, nr_strada, bloc, scara, etaj, apt, sector, cod_postal_adresa,
                eu_cui, eu_cif, eu_reprezentant_legal, val_limita_casa_lei, proc_penaliz_intirziere,
                cod_caen, cod_siruta, tip_administrare_soc, capital_social,
                casa_asig_sanatate, jas_ip, jas_ip_ext, mod_plata_tva, reg_comert_nr_ord)
values ('12345674', 'RO', 'SRL', 'J40', '1234', date '2010-03-15',
        'ZARIVO COMERT SRL', 'Bucuresti', date '2010-04-01', date '2025-01-31',
        'RO', 'Bucuresti', 'Str. Fabricii nr. 12, Sector 6, Bucuresti', '0213100100', '0213100101',
        'office@zarivo.example', 'www.zarivo.example',
        '1234/2010', 'Standard', 'Standard', 'FIFO',
        true, 16.00, 0,
        false, true, true, true,
        'COMERCIALA', date '2025-01-01', 8,
        'Fabricii', '12', null, null, null, null, '6', '060821',
        '12345674', 'RO12345674', 'Ionescu Mihai', 50000, 0.1,
        '4690', null, 'Administrator unic', '200 lei',
        'B', '127.0.0.1:8081', '127.0.0.1:8081', 'TVA la facturare', 'J40/1234/2010');

-- ---------------------------------------------------------------------------
-- Work points
-- ---------------------------------------------------------------------------
insert into eu_punct_lucru (eu_punct_lucru, tip_punct_lucru, localit, adresa_punct_lucru,
                            eu_punct_lucru_procesare, da_nu_pret_pe_punct_lucru, discontinued)
values ('Sediu Bucuresti', 'Sediu', 'Bucuresti', 'Str. Fabricii nr. 12', null, false, false),
       ('Punct Lucru Ploiesti', 'Magazin', 'Ploiesti', 'Bd. Republicii nr. 5', 'Sediu Bucuresti', true, false),
       ('Depozit Chiajna', 'Depozit', 'Chiajna', 'Str. Industriilor nr. 3', 'Sediu Bucuresti', false, true);

-- ---------------------------------------------------------------------------
-- Caption languages
-- ---------------------------------------------------------------------------
insert into lang (lang, lang_den, da_nu_traducere_articol)
values ('EN', 'English', true),
       ('RO', 'Romana', false);

-- ---------------------------------------------------------------------------
-- Issuers: YRK works in the program's own language (Romanian captions) with
-- every right, articles named also in English; YRK_EN is the same issuer
-- with its captions in English; OPERATOR2 has no caption language, no rights
-- and the default document period.
-- ---------------------------------------------------------------------------
insert into emitent (emitent, este_emitent, este_operator, este_comisionar, este_sofer,
                     casa, moneda, magazie_dest_default, functie, eu_punct_lucru,
                     da_nu_schimbare_pl, da_nu_adaugare_partener, da_nu_adaugare_articol,
                     da_nu_acces_la_politica_pret, da_nu_modif_data_listare, da_nu_acces_limita_creditare,
                     da_nu_fact_pe_calc, da_nu_modif_nr_fact_pe_calc,
                     nr_zile_prezentare_doc, data_ins,
                     em_email_adr, em_outgoing_email_server, em_outgoing_email_port,
                     em_outgoing_email_user, em_outgoing_email_psw, em_outgoing_email_secure,
                     lang, rol_win, magazie_sursa_default, lang2, da_nu_generare_op)
values ('YRK', true, true, false, false,
        'Casa Lei', 'Lei', 'M01', 'Administrator', 'Sediu Bucuresti',
        true, true, true,
        true, true, true,
        true, true,
        30, date '2010-04-01',
        'yrk@zarivo.example', '127.0.0.1', 2525,
        'yrk@zarivo.example', 'parola', false,
        null, 'ADMIN', 'M01', 'EN', true),
       ('YRK_EN', true, true, false, false,
        'Casa Lei', 'Lei', 'M01', 'Administrator', 'Sediu Bucuresti',
        true, true, true,
        true, true, true,
        true, true,
        30, date '2010-04-01',
        null, null, null,
        null, null, false,
        'EN', 'ADMIN', 'M01', 'EN', true),
       ('OPERATOR2', false, true, false, false,
        'Casa Ploiesti', 'Lei', 'M02', 'Operator', 'Punct Lucru Ploiesti',
        false, false, false,
        false, false, false,
        false, false,
        null, date '2020-09-01',
        null, null, null,
        null, null, false,
        null, 'OPERATOR', 'M02', null, false);
-- The password each issuer gives the report service: the one ./run.sh starts
-- the program with.
update emitent set operator_parola = 'kqz' where emitent in ('YRK', 'YRK_EN', 'OPERATOR2');

-- ---------------------------------------------------------------------------
-- Applications of the suite and their lock dates
-- ---------------------------------------------------------------------------
insert into aplicatie (aplicatie, data_blocare, operator_blocare, data_actiune_blocare,
                       data_sold_initial, data_co, operator_co, data_actiune_co, nume_exe)
values ('Furnizori', date '2024-12-31', 'YRK', timestamp '2025-01-10 09:00:00',
        date '2010-04-01', null, null, null, null),
       -- the accounts are closed once every demo row is written
       -- (1020_demo_lock.sql): the demo's history lies before the lock date
       ('Contabilitate', null, null, null,
        date '2010-04-01', null, null, null, null),
       ('Postcalcul', null, null, null,
        null, date '2024-12-01', 'YRK', timestamp '2024-12-20 16:00:00', null),
       ('eTransport', null, null, null,
        null, null, null, null, 'eTransport.exe');

-- ---------------------------------------------------------------------------
-- Configuration: the general database lives on the same server as this one,
-- at the address the database is built through (127.0.0.1 over a local
-- socket) and on the server's own port.
-- ---------------------------------------------------------------------------
insert into config_yrk (da_nu_ssl, path_opfv, ip_yrk_gen, port_yrk_gen, versiune_yrk, da_nu_super_login,
                        text_body_mail_fact_ci, text_body_mail_op_pl,
                        cod_bare_nr_incep, cod_bare_nr_sf,
                        text_body_mail_confirmare_sold, text_body_instiintare_plata)
values (false, null, coalesce(host(inet_server_addr()), '127.0.0.1'), current_setting('port')::integer,
        '14.03.2025', false,
        'Buna ziua, va transmitem atasat factura emisa de societatea noastra.',
        'Buna ziua, va transmitem atasat ordinul de plata.',
        2000000000000, 2000000999999,
        'Buna ziua, va rugam sa confirmati soldul din extrasul de cont atasat.',
        'Buna ziua, va instiintam asupra platii efectuate.');

-- ---------------------------------------------------------------------------
-- Caption translations into English
-- ---------------------------------------------------------------------------
insert into den_frm_lang (lang, den, den_lang)
values ('EN', 'Salvare', 'Save'),
       ('EN', 'Anulare', 'Cancel'),
       ('EN', 'Cauta', 'Search'),
       ('EN', 'Iesire', 'Exit'),
       ('EN', 'Adaugare', 'Add'),
       ('EN', 'Stergere', 'Delete'),
       ('EN', 'Modificare', 'Edit'),
       ('EN', 'Listare', 'Print');

-- ---------------------------------------------------------------------------
-- Menu of "Furnizori". The ids of the entries that open screens are fixed
-- (the menu dispatches on them, blanks included); group labels are unique
-- across the whole tree because the tree is built by label.
-- ---------------------------------------------------------------------------
insert into menuyrk (aplicatie, menuyrk, menuyrk_sup, scv)
values
    -- top-level groups
    ('Furnizori', 'Facturi furnizori', null, 10),
    ('Furnizori', 'Avize si DVI', null, 20),
    ('Furnizori', 'Comenzi si Contracte', null, 30),
    ('Furnizori', 'Aprovizionare', null, 40),
    ('Furnizori', 'Importuri', null, 50),
    ('Furnizori', 'Turism', null, 60),
    ('Furnizori', 'Holding', null, 70),
    ('Furnizori', 'Analize', null, 80),
    ('Furnizori', 'Magazin', null, 90),
    ('Furnizori', 'Drepturi de autor', null, 100),
    ('Furnizori', 'Rapoarte', null, 110),
    ('Furnizori', 'Configurari', null, 120);

insert into menuyrk (aplicatie, menuyrk, menuyrk_sup, scv)
values
    -- second-level group
    ('Furnizori', 'Contracte furnizori', 'Comenzi si Contracte', 40);

insert into menuyrk (aplicatie, menuyrk, menuyrk_sup, scv)
values
    ('Furnizori', 'FacturiInterne', 'Facturi furnizori', 10),
    ('Furnizori', 'Facturi Interne', 'Facturi furnizori', 20),
    ('Furnizori', 'Facturi Externe', 'Facturi furnizori', 30),
    ('Furnizori', 'Generare Facturi din Avize', 'Facturi furnizori', 40),
    ('Furnizori', 'Analiza Generare Facturi din Avize', 'Facturi furnizori', 50),
    ('Furnizori', 'Autofacturare din OP-uri', 'Facturi furnizori', 60),
    ('Furnizori', 'Import Facturi WIZZ AIR din OP', 'Facturi furnizori', 70),
    ('Furnizori', 'Generare Aviz storno pe furnizor periodic', 'Facturi furnizori', 80),

    ('Furnizori', 'Avize Furnizor', 'Avize si DVI', 10),
    ('Furnizori', 'Avize', 'Avize si DVI', 20),
    ('Furnizori', 'DVI', 'Avize si DVI', 30),
    ('Furnizori', 'CMR', 'Avize si DVI', 40),

    ('Furnizori', 'Comenzi Furnizor', 'Comenzi si Contracte', 10),
    ('Furnizori', 'Comenzi Furnizor(vechi)', 'Comenzi si Contracte', 20),
    ('Furnizori', 'Comenzi de Transport', 'Comenzi si Contracte', 30),
    ('Furnizori', 'Vizualizare Contracte Furnizori', 'Comenzi si Contracte', 50),
    ('Furnizori', 'Analiza Contracte', 'Comenzi si Contracte', 60),
    ('Furnizori', 'Analiza facturare contracte servicii in perioada', 'Comenzi si Contracte', 70),

    ('Furnizori', 'Livrari', 'Contracte furnizori', 10),
    ('Furnizori', 'Clauze', 'Contracte furnizori', 20),
    ('Furnizori', 'Leasing', 'Contracte furnizori', 30),
    ('Furnizori', 'Servicii', 'Contracte furnizori', 40),

    ('Furnizori', 'Analiza Necesar de Aprovizionat', 'Aprovizionare', 10),
    ('Furnizori', 'Cerere oferta aprovizionare', 'Aprovizionare', 20),
    ('Furnizori', 'Program achizitii anual', 'Aprovizionare', 30),
    ('Furnizori', 'Preluare capitole bugetare pe documente cumparare', 'Aprovizionare', 40),
    ('Furnizori', 'Preturi la Furnizori', 'Aprovizionare', 50),

    ('Furnizori', 'Import Facturi din Excel', 'Importuri', 10),
    ('Furnizori', 'Import Facturi', 'Importuri', 20),
    ('Furnizori', 'Import (Specific)', 'Importuri', 30),
    ('Furnizori', 'Import FactFE Veruzo', 'Importuri', 40),
    ('Furnizori', 'Import Ravezode FA_RUL', 'Importuri', 50),
    ('Furnizori', 'Import Dedadodidevori FactFI', 'Importuri', 60),
    ('Furnizori', 'Import Dedadodidevori FactFI din Excel', 'Importuri', 70),
    ('Furnizori', 'Import Facturi Instructori (World Class)', 'Importuri', 80),
    ('Furnizori', 'Import Facturi UBER', 'Importuri', 90),
    ('Furnizori', 'Import Facturi SFINX', 'Importuri', 100),
    ('Furnizori', 'Import Facturi si Plati Tale Travel', 'Importuri', 110),
    ('Furnizori', 'Import Produse Varu', 'Importuri', 120),
    ('Furnizori', 'Import produse Vodire', 'Importuri', 130),
    ('Furnizori', 'Import XML DataKlas', 'Importuri', 140),

    ('Furnizori', 'Vouchere Turism', 'Turism', 10),
    ('Furnizori', 'Analiza Vouchere Turism', 'Turism', 20),
    ('Furnizori', 'Import Facturi Turism', 'Turism', 30),
    ('Furnizori', 'Import Facturi Turism Excel', 'Turism', 40),
    ('Furnizori', 'Import Avize Turism', 'Turism', 50),
    ('Furnizori', 'Import Avize Turism Excel', 'Turism', 60),
    ('Furnizori', 'Import GTA', 'Turism', 70),
    ('Furnizori', 'Import HOTELBEDS', 'Turism', 80),
    ('Furnizori', 'Import HOTELSPRO', 'Turism', 90),
    ('Furnizori', 'Import TRAVCO', 'Turism', 100),

    ('Furnizori', 'Generare Doc. Furnizor din Doc. Client in Holding', 'Holding', 10),
    ('Furnizori', 'Modifica preturi pe AVZ_FsiNIR din FactFI Holding', 'Holding', 20),

    ('Furnizori', 'Analiza Comenzi Furnizor', 'Analize', 10),
    ('Furnizori', 'Analiza rest de livrat pe comenzi Furnizor', 'Analize', 20),
    ('Furnizori', 'Analiza Comenzi furnizori AvzF FactFI', 'Analize', 30),
    ('Furnizori', 'Rest de Incasat Scadente Multiple', 'Analize', 40),
    ('Furnizori', 'Analiza descarcare 371 DuduZovuv', 'Analize', 50),

    ('Furnizori', 'Analiza adaosuri', 'Magazin', 10),
    ('Furnizori', 'Analiza Promotii', 'Magazin', 20),
    ('Furnizori', 'Analiza cod_ean dublate', 'Magazin', 30),
    ('Furnizori', 'Monitorizare erori CodBare, PretVanz NIR, %Adaos', 'Magazin', 40),
    ('Furnizori', 'Corectare preturi de vanzare lipsa', 'Magazin', 50),
    ('Furnizori', 'Corectare coduri de bare lipsa', 'Magazin', 60),
    ('Furnizori', 'Inventariere PAD', 'Magazin', 70),
    ('Furnizori', 'Stoc curent cumulat pe furnizori', 'Magazin', 80),
    ('Furnizori', 'Transmisie articole catre casa de marcat PSS', 'Magazin', 90),
    ('Furnizori', 'Import date de la casa de marcat PSS', 'Magazin', 100),

    ('Furnizori', 'Contracte Drepturi Autor ', 'Drepturi de autor', 10),
    ('Furnizori', 'Contracte Drepturi Autor nou', 'Drepturi de autor', 20),
    ('Furnizori', 'Contracte Drept Autor', 'Drepturi de autor', 30),
    ('Furnizori', 'Istoric vanzari titluri pe autori', 'Drepturi de autor', 40),
    ('Furnizori', 'Drepturi autori pe titluri la data', 'Drepturi de autor', 50),
    ('Furnizori', 'Analiza Vanzari Contracte Drepturi Autor', 'Drepturi de autor', 60),
    ('Furnizori', 'Analiza Drepturi Autor detaliat', 'Drepturi de autor', 70),
    ('Furnizori', 'Analiza Vanzari Contracte Drepturi Autor (Nou)', 'Drepturi de autor', 80),
    ('Furnizori', 'Analiza Contracte cu Termen Scadent in Perioada', 'Drepturi de autor', 90),
    ('Furnizori', 'Analiza Contracte cu Tiraj Epuizat in Perioada', 'Drepturi de autor', 100),
    ('Furnizori', 'Analiza Rest de Plata pe Autori', 'Drepturi de autor', 110),

    ('Furnizori', 'Liste', 'Rapoarte', 10),
    ('Furnizori', 'Liste Noi', 'Rapoarte', 20),
    ('Furnizori', 'Extras de cont', 'Rapoarte', 30),

    ('Furnizori', 'Blocari', 'Configurari', 10);

-- English labels (every label stays unique across the translated tree)
insert into menuyrk_lang (aplicatie, menuyrk, lang, menuyrk_lang)
values
    ('Furnizori', 'Facturi furnizori', 'EN', 'Supplier invoices'),
    ('Furnizori', 'Avize si DVI', 'EN', 'Delivery notes and customs'),
    ('Furnizori', 'Comenzi si Contracte', 'EN', 'Orders and contracts'),
    ('Furnizori', 'Aprovizionare', 'EN', 'Procurement'),
    ('Furnizori', 'Importuri', 'EN', 'Imports'),
    ('Furnizori', 'Turism', 'EN', 'Tourism'),
    ('Furnizori', 'Holding', 'EN', 'Holding group'),
    ('Furnizori', 'Analize', 'EN', 'Analyses'),
    ('Furnizori', 'Magazin', 'EN', 'Shop'),
    ('Furnizori', 'Drepturi de autor', 'EN', 'Copyright'),
    ('Furnizori', 'Rapoarte', 'EN', 'Reports'),
    ('Furnizori', 'Configurari', 'EN', 'Settings'),
    ('Furnizori', 'Contracte furnizori', 'EN', 'Supplier contracts'),
    ('Furnizori', 'FacturiInterne', 'EN', 'Internal invoices'),
    ('Furnizori', 'Facturi Interne', 'EN', 'Internal invoices (classic)'),
    ('Furnizori', 'Facturi Externe', 'EN', 'External invoices'),
    ('Furnizori', 'Avize Furnizor', 'EN', 'Supplier delivery notes'),
    ('Furnizori', 'Avize', 'EN', 'Goods awaiting invoice'),
    ('Furnizori', 'DVI', 'EN', 'Customs import declarations'),
    ('Furnizori', 'Comenzi Furnizor', 'EN', 'Supplier orders'),
    ('Furnizori', 'Comenzi Furnizor(vechi)', 'EN', 'Supplier orders (old)'),
    ('Furnizori', 'Comenzi de Transport', 'EN', 'Transport orders'),
    ('Furnizori', 'Livrari', 'EN', 'Deliveries'),
    ('Furnizori', 'Clauze', 'EN', 'Clauses'),
    ('Furnizori', 'Servicii', 'EN', 'Services'),
    ('Furnizori', 'Preturi la Furnizori', 'EN', 'Supplier prices'),
    ('Furnizori', 'Liste', 'EN', 'Lists'),
    ('Furnizori', 'Liste Noi', 'EN', 'New lists'),
    ('Furnizori', 'Extras de cont', 'EN', 'Account statement'),
    ('Furnizori', 'Blocari', 'EN', 'Lock dates');

-- YRK and YRK_EN are granted every entry of "Furnizori", groups and leaves
insert into emitent_menuyrk (emitent, aplicatie, menuyrk)
select e.emitent, m.aplicatie, m.menuyrk
from menuyrk m
cross join (values ('YRK'), ('YRK_EN')) as e (emitent)
where m.aplicatie = 'Furnizori';

-- OPERATOR2 is granted part of the invoices, delivery notes and lists;
-- "Import Facturi" is granted without its top-level group "Importuri",
-- so it does not show in that issuer's menu
insert into emitent_menuyrk (emitent, aplicatie, menuyrk)
values ('OPERATOR2', 'Furnizori', 'Facturi furnizori'),
       ('OPERATOR2', 'Furnizori', 'FacturiInterne'),
       ('OPERATOR2', 'Furnizori', 'Facturi Externe'),
       ('OPERATOR2', 'Furnizori', 'Generare Facturi din Avize'),
       ('OPERATOR2', 'Furnizori', 'Avize si DVI'),
       ('OPERATOR2', 'Furnizori', 'Avize Furnizor'),
       ('OPERATOR2', 'Furnizori', 'DVI'),
       ('OPERATOR2', 'Furnizori', 'Rapoarte'),
       ('OPERATOR2', 'Furnizori', 'Liste'),
       ('OPERATOR2', 'Furnizori', 'Extras de cont'),
       ('OPERATOR2', 'Furnizori', 'Import Facturi');
