-- Demo rows of the analyses and the statements of account: two suppliers
-- of their own (one without an e-mail address), an order of theirs with
-- lines to deliver, the details of articles and the statement templates.

insert into partener (partener, cod_cci, da_nu_furnizor, da_nu_client, da_nu_persoana_juridica, tara, localit,
                      email_adr, data_ins)
values ('FURNIZOR ANALIZE SA', '40000001', true, false, true, 'RO', 'Brasov', 'oferte@analize-furnizor.ro',
        timestamp '2021-05-04 10:00'),
       ('FURNIZOR ANALIZE FARA EMAIL SA', '40000002', true, false, true, 'RO', 'Sibiu', null,
        timestamp '2022-02-01 10:00');

insert into doc (data_doc, tip_doc, nr_doc, emitent, operator, partener, moneda, curs, obs_txt, data_livrare,
                 transport_nr, da_nu_contare, da_nu_jurnal_tva, data_crono)
values (date '2023-06-05', 'Cmd_F', 'AN-1', 'YRK', 'YRK', 'FURNIZOR ANALIZE SA', 'Lei', 1, 'Comanda de analiza',
        date '2023-06-20', 'TR-7', true, true, timestamp '2023-06-05 09:00');

insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva)
values (date '2023-06-05', 'Cmd_F', 'AN-1', 1, 'Cafea boabe Zarivo 1kg', 'KG', 10, 50, 9),
       (date '2023-06-05', 'Cmd_F', 'AN-1', 2, 'Set cafea cadou', 'BUC', 4, 40, 19);

insert into detaliu_articol (detaliu_articol, den_detaliu_articol)
values ('Ambalaj cadou', 'Ambalat in cutie cadou'),
       ('Lot verificat', 'Lot verificat la receptie'),
       ('Neambalat', 'Livrat fara ambalaj');

-- The detailed statement of account of the report service, in lei.
insert into raport_tipizate (tipizat, raport, den_raport, r_java_service, da_nu_r_java_service, da_nu_valuta,
                             da_nu_email, discontinued)
values ('ExtrContFurnD', null, 'Extras de cont detaliat', 'ExtrasContFurnizorDetaliat', true, false, true, false);
