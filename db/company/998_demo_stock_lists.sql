-- Demo: the stock of a hardware store kept in two warehouses of its own
-- (SL1 at the head office, SL2 at the Ploiesti work point) through 2019:
-- receipts from two suppliers, a handover note of finished goods with a lot,
-- consumption vouchers for an internal order, so that the stock lists show
-- stock of several ages, movements, balances and lots consumed.

set client_min_messages = warning;

insert into magazie (magazie, den_magazie, eu_punct_lucru, gestionar, localit, adresa, tip_mag, jurnal)
values ('SL1', 'Depozit feronerie', 'Sediu Bucuresti', 'YRK', 'Bucuresti', 'Str. Fabricii nr. 12', 'Depozit', 'JD'),
       ('SL2', 'Magazin feronerie', 'Punct Lucru Ploiesti', 'YRK', 'Ploiesti', 'Bd. Republicii nr. 5', 'Magazin',
        'JD');

-- Codes 2, 10 and 100 sort by their numeric value, not as text.
insert into articol (articol, um, proc_tva, cod_art, grupa_articol, producator, da_nu_stocabil, pret_vanz_lei,
                     pret_amanunt, pret_ridicata, um_coresp, coef_um_coresp)
values ('Surub inox M6', 'BUC', 19, '2', 'MARFURI', null, true, 3, 3.57, 2.8, 'SET', 100),
       ('Vopsea alba 5L', 'BUC', 19, '10', 'MARFURI', 'COLORIS SA', true, 80, 95.2, 75, null, null),
       ('Diblu nylon 8mm', 'BUC', 19, '100', 'MARFURI', null, true, 0.2, 0.24, 0.18, 'SET', 0);

insert into com_int (com_int, den_comanda) values ('SL-AMENAJARE', 'Amenajare magazin Ploiesti');

do $$
declare
    r record;
begin
    for r in
        select * from (values
            (date '2019-01-10', 'NIR', 'SL-N1', 'SL1', 'BETA IMPORT SRL'),
            (date '2019-06-05', 'NIR', 'SL-N2', 'SL2', 'ALFA DISTRIBUTIE SRL'),
            (date '2019-07-01', 'NP', 'SL-P1', 'SL1', null),
            (date '2019-07-15', 'BC', 'SL-B1', 'SL1', null),
            (date '2019-08-20', 'BC', 'SL-B2', 'SL1', null)) as t(data_doc, tip_doc, nr_doc, magazie, partener)
    loop
        insert into doc (data_doc, tip_doc, nr_doc, emitent, operator, partener, eu_punct_lucru, magazie_sursa, moneda,
                         curs, data_emitere, data_crono, conts_doc, conta_doc, com_int, bsi)
        select r.data_doc, r.tip_doc, r.nr_doc, 'YRK', 'YRK', r.partener, m.eu_punct_lucru, r.magazie, 'Lei', 1,
               r.data_doc, r.data_doc::timestamp,
               case when r.tip_doc = 'NIR' then '401' end, case when r.tip_doc = 'NIR' then '401' end,
               case when r.tip_doc = 'BC' then 'SL-AMENAJARE' end,
               -- the first voucher consumed the materials of the handed-over lot
               case when r.nr_doc = 'SL-B1' then 'LOT-SL1' end
          from magazie m where m.magazie = r.magazie;
    end loop;

    insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva, conts, conta, magazie,
                         lot, com_int)
    values (date '2019-01-10', 'NIR', 'SL-N1', 1, 'Surub inox M6', 'BUC', 100, 2, 19, '371', '371.01', 'SL1', null, null),
           (date '2019-01-10', 'NIR', 'SL-N1', 2, 'Vopsea alba 5L', 'BUC', 10, 50, 19, '371', '371.01', 'SL1', null, null),
           (date '2019-01-10', 'NIR', 'SL-N1', 3, 'Diblu nylon 8mm', 'BUC', 1000, 0.1, 19, '371', '371.01', 'SL1', null,
            null),
           (date '2019-06-05', 'NIR', 'SL-N2', 1, 'Surub inox M6', 'BUC', 40, 2.5, 19, '371', '371.02', 'SL2', null, null),
           (date '2019-06-05', 'NIR', 'SL-N2', 2, 'Vopsea alba 5L', 'BUC', 5, 55, 19, '371', '371.02', 'SL2', null, null),
           (date '2019-07-01', 'NP', 'SL-P1', 1, 'Vopsea alba 5L', 'BUC', 4, 60, 19, '345', '345', 'SL1', 'LOT-SL1',
            'SL-AMENAJARE'),
           (date '2019-07-15', 'BC', 'SL-B1', 1, 'Surub inox M6', 'BUC', 30, 0, 19, '602', '602.01', 'SL1', null,
            'SL-AMENAJARE'),
           (date '2019-07-15', 'BC', 'SL-B1', 2, 'Diblu nylon 8mm', 'BUC', 200, 0, 19, '602', '602.01', 'SL1', null,
            'SL-AMENAJARE'),
           (date '2019-08-20', 'BC', 'SL-B2', 1, 'Surub inox M6', 'BUC', 50, 0, 19, '602', '602.01', 'SL1', null,
            'SL-AMENAJARE');

    perform o_stoc_scad(date '2019-01-10', 'NIR', 'SL-N1');
    perform o_stoc_scad(date '2019-06-05', 'NIR', 'SL-N2');
    perform o_stoc_scad(date '2019-07-01', 'NP', 'SL-P1');
    perform o_stoc_scad(date '2019-07-15', 'BC', 'SL-B1');
    perform o_stoc_scad(date '2019-08-20', 'BC', 'SL-B2');
end;
$$;

-- The stock application's current-stock lists in the report catalogue.
insert into raport (raport, den_raport, aplicatie, clasa, grupa, discontinued)
select r.raport, r.den_raport, 'Stoc', r.clasa, 'Stocuri', false
  from (values ('LOferta', 'Oferta de pret din stoc', 'Stocuri Curente'),
               ('LStocCrtMag', 'Stoc curent pe magazii', 'Stocuri Curente'),
               ('LStCrtMagPretVanz', 'Stoc curent pe magazii la pret de vanzare', 'Stocuri Curente'),
               ('LStCrtCantGestFurn', 'Stoc cantitativ pe gestiuni si furnizori', 'Stocuri Curente'),
               ('LStCrtFurn_cant', 'Stoc cantitativ pe furnizori', 'Stocuri Curente'),
               ('LStCrtContArtPA', 'Stoc pe magazii la pret de achizitie', 'Stocuri Curente'),
               ('LStCrtPAF', 'Stoc pe magazii si producatori', 'Stocuri Curente'),
               ('LStCrtValoric', 'Stoc valoric pe furnizori', 'Stocuri Curente'),
               ('LStocCrtValoricGest', 'Stoc valoric pe gestiuni', 'Stocuri Curente'),
               ('LStocCrtValoricFurn', 'Stoc valoric pe furnizori si gestiuni', 'Stocuri Curente'),
               ('LStocVechime', 'Stoc pe vechime', 'Inventare'),
               ('LStocVechimeMagCont', 'Stoc pe vechime, magazie si cont', 'Inventare'),
               ('LStocVechimeUJ', 'Stoc pe vechime si tip intrare', 'Inventare'),
               ('LStocCrt_MagContArtP', 'Stoc pe magazie, cont, articol si pret', 'Stocuri Curente'),
               ('LStocCrt_MagCont', 'Stoc pe magazie, grupa si cont', 'Stocuri Curente'),
               ('Lsold', 'Sold stocuri', 'Stocuri Curente'),
               ('LStCrtMulti', 'Stoc curent multi-firma', 'Stocuri Curente'),
               ('LStCrtSig', 'Stoc de siguranta', 'Stocuri Curente'),
               ('LStCrtPAC', 'Stoc la pret de achizitie cumulat', 'Stocuri Curente'),
               ('LStCrtPM', 'Stoc la pret mediu', 'Stocuri Curente'),
               ('LStCrtPAV', 'Stoc la pret de achizitie si vanzare', 'Stocuri Curente'))
       as r(raport, den_raport, clasa);

-- The stock application's period lists: movements, balances and stock sheets.
insert into raport (raport, den_raport, aplicatie, clasa, grupa, discontinued)
select r.raport, r.den_raport, 'Stoc', r.clasa, 'Miscari', false
  from (values ('Lcontr', 'Consumuri pe comenzi', 'Consumuri de Materiale'),
               ('Lcontrt', 'Consumuri pe comenzi si conturi', 'Consumuri de Materiale'),
               ('LContContrC', 'Consumuri pe conturi si comenzi', 'Consumuri de Materiale'),
               ('LMagContrC', 'Consumuri pe magazii si comenzi', 'Consumuri de Materiale'),
               ('LContrC', 'Consumuri pe luni si comenzi', 'Consumuri de Materiale'),
               ('LTransferuriD', 'Transferuri detaliat', 'I/E in perioada'),
               ('LTransferuriC', 'Transferuri centralizat', 'I/E in perioada'),
               ('LBCDest', 'Consumuri pe destinatii', 'Consumuri de Materiale'),
               ('LCentrConsMatDest', 'Consumuri centralizate pe destinatii', 'Consumuri de Materiale'),
               ('LConsMatDestCom', 'Consumuri pe destinatii si comenzi', 'Consumuri de Materiale'),
               ('LMiscR3', 'Fisa sah conturi de stoc centralizata', 'FiseSahCentralizate'),
               ('LMiscR1', 'Fisa sah conturi de stoc', 'Fise Sah'),
               ('LMiscR9', 'Intrari si iesiri pe conturi corespondente', 'I/E in perioada'),
               ('LMiscR11', 'Miscari pe articole', 'I/E in perioada'),
               ('LMiscR10', 'Miscari pe articole si documente', 'I/E in perioada'),
               ('LMiscR5', 'Jurnal miscari pe tipuri de documente', 'Jurnale in perioada'),
               ('LMiscR6', 'Miscari centralizate pe tipuri de documente', 'Jurnale in perioada'),
               ('LMiscR14', 'Receptii si predari pe conturi', 'I/E in perioada'),
               ('LMiscR', 'Iesiri pe documente', 'I/E in perioada'),
               ('LMiscR2', 'Iesiri pe articole si conturi', 'I/E in perioada'),
               ('LMiscR13', 'Intrari pe conturi corespondente', 'I/E in perioada'),
               ('LNirAdMag', 'Receptii cu adaos comercial', 'I/E in perioada'),
               ('LTrasabilitate', 'Trasabilitate loturi', 'I/E in perioada'),
               ('LBCGrupe', 'Consumuri pe grupe', 'Consumuri de Materiale'),
               ('LMiscMg', 'Miscari pe magazii', 'I/E in perioada'),
               ('Ldoc', 'Documente de stoc', 'Jurnale in perioada'),
               ('LBalV', 'Balanta stocurilor', 'Balante Stocuri'),
               ('LBalV_SUMCANT', 'Balanta stocurilor cu totaluri cantitative', 'Balante Stocuri'),
               ('LBalV_Data_Ies', 'Balanta stocurilor cu data iesirii', 'Balante Stocuri'),
               ('LBalMagCodPID', 'Balanta pe magazii si coduri la pret de achizitie', 'Balante Stocuri'),
               ('LBalMagCodPVD', 'Balanta pe magazii si coduri la pret cu amanuntul', 'Balante Stocuri'),
               ('LBalContMagC', 'Balanta pe conturi si magazii', 'Balante Stocuri'),
               ('LBalContMagPI_PA', 'Balanta pe conturi si magazii PI/PA', 'Balante Stocuri'),
               ('LBalMagPI_PA', 'Balanta pe parteneri la pret de achizitie si cu amanuntul', 'Balante Stocuri'),
               ('LBalMagContC', 'Balanta pe magazii si conturi', 'Balante Stocuri'),
               ('LCentrCont', 'Centralizator conturi de stoc', 'Balante Stocuri'),
               ('LFisaMg', 'Fisa de magazie', 'Fise Magazie'),
               ('LFisaCantArt', 'Fisa de magazie cantitativa', 'Fise Magazie'),
               ('LNeMisc', 'Stocuri fara miscare', 'Balante Stocuri'))
       as r(raport, den_raport, clasa);

-- Inventory objects of the administration office (spring 2018): the issuers
-- YRK and POPESCU ION hold chairs, a printer and keyboards on two cost
-- centres, handed over by two operated 'BTF_SUZ' notes and one not yet
-- operated; a keyboard went from YRK to POPESCU ION after March 2018.
insert into locm (cod_locm, den_locm)
values ('OI-ADM', 'Administratie'), ('OI-DEP', 'Depozit central');

insert into doc (data_doc, tip_doc, nr_doc, emitent, operator, eu_punct_lucru, moneda, curs, data_emitere, data_crono,
                 cine_preda, cine_primeste, data_stoc, obs_txt)
values (date '2018-03-05', 'BTF_SUZ', 'OI-1', 'YRK', 'YRK', 'Sediu Bucuresti', 'Lei', 1, date '2018-03-05',
        timestamp '2018-03-05 09:00', 'YRK', 'POPESCU ION', timestamp '2018-03-05 10:00', 'Dotare birou'),
       (date '2018-03-20', 'BTF_SUZ', 'OI-2', 'YRK', 'YRK', 'Sediu Bucuresti', 'Lei', 1, date '2018-03-20',
        timestamp '2018-03-20 09:00', 'POPESCU ION', 'YRK', timestamp '2018-03-20 10:00', 'Imprimanta depozit'),
       (date '2018-03-25', 'BTF_SUZ', 'OI-3', 'YRK', 'YRK', 'Sediu Bucuresti', 'Lei', 1, date '2018-03-25',
        timestamp '2018-03-25 09:00', 'YRK', 'POPESCU ION', null, 'Neoperat'),
       (date '2018-04-10', 'BTF_SUZ', 'OI-4', 'YRK', 'YRK', 'Sediu Bucuresti', 'Lei', 1, date '2018-04-10',
        timestamp '2018-04-10 09:00', 'YRK', 'POPESCU ION', timestamp '2018-04-10 10:00', 'Tastatura mutata');

insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva)
values (date '2018-03-05', 'BTF_SUZ', 'OI-1', 1, 'Scaun birou', 'BUC', 2, 150, 19),
       (date '2018-03-05', 'BTF_SUZ', 'OI-1', 2, 'Tastatura', 'BUC', 1, 40, 19),
       (date '2018-03-20', 'BTF_SUZ', 'OI-2', 1, 'Imprimanta laser', 'BUC', 1, 900, 19),
       (date '2018-03-25', 'BTF_SUZ', 'OI-3', 1, 'Lampa birou', 'BUC', 1, 60, 19),
       (date '2018-04-10', 'BTF_SUZ', 'OI-4', 1, 'Tastatura', 'BUC', 1, 40, 19);

insert into ob_inventar (emitent, cod_locm, nr_ob_inv, articol, um, pret, cant, data_expirare, obs,
                         data_doc, tip_doc, nr_doc, scv_doc)
values ('POPESCU ION', 'OI-ADM', 'OI-001', 'Scaun birou', 'BUC', 150, 2, date '2023-03-05', 'Birou 2',
        date '2018-03-05', 'BTF_SUZ', 'OI-1', 1),
       ('POPESCU ION', 'OI-ADM', 'OI-002', 'Tastatura', 'BUC', 40, 1, date '2020-03-05', null,
        date '2018-03-05', 'BTF_SUZ', 'OI-1', 2),
       ('POPESCU ION', 'OI-ADM', 'OI-003', 'Tastatura', 'BUC', 40, 1, date '2020-04-10', null,
        date '2018-04-10', 'BTF_SUZ', 'OI-4', 1),
       ('YRK', 'OI-DEP', 'OI-004', 'Imprimanta laser', 'BUC', 900, 1, date '2021-03-20', 'Depozit',
        date '2018-03-20', 'BTF_SUZ', 'OI-2', 1),
       -- written off: no longer held
       ('YRK', 'OI-ADM', 'OI-005', 'Lampa birou', 'BUC', 60, 0, null, null, null, null, null, null);

-- The inventory-object lists in the report catalogue.
insert into raport (raport, den_raport, aplicatie, clasa, grupa, discontinued)
select r.raport, r.den_raport, 'Stoc', 'Obiecte Inventar', 'Obiecte Inventar', false
  from (values ('LObMarcaD', 'Obiecte de inventar pe marci detaliat'),
               ('LObArticolD', 'Obiecte de inventar pe articole'),
               ('LObMarcaC', 'Obiecte de inventar pe locuri de munca centralizat'),
               ('LObMarcaDoc', 'Obiecte de inventar pe documente'),
               ('LObBTF_SUZ', 'Bonuri de transfer obiecte de inventar'),
               ('LObLaData', 'Obiecte de inventar la data'),
               ('LObInventar', 'Lista de inventariere obiecte de inventar'),
               ('LObMiscD', 'Miscari obiecte de inventar'))
       as r(raport, den_raport);
