-- Demo: the suppliers' rest-to-pay lists at 31 December 2011, a date no
-- other list reads. ALFA DISTRIBUTIE SRL has an invoice with a guarantee
-- withheld on 404 (the fixed-asset suppliers' account, so that 404 is
-- both a document and a guarantee account), part paid, and one with three
-- due dates; EUROTECH GMBH an
-- invoice in EUR; O'BRIEN TRADING SRL a fixed-asset invoice on 404 for an
-- internal order; an advance paid to ALFA in December is taken up by its
-- January invoice. Everything is paid in February 2012, so the lists of today
-- do not see these documents.

set client_min_messages = warning;

insert into raport (raport, den_raport, aplicatie, clasa, grupa, discontinued)
select r.raport, r.den_raport, 'Furnizori', r.clasa, r.clasa, false
  from (values
    ('FZFNeplFurnGarD', 'Rest de plata furnizori cu garantii detaliat', 'Rest de plata'),
    ('FZFNeplGarD', 'Garantii de plata furnizori', 'Rest de plata'),
    ('FZFNeplFurnFaraGarD', 'Rest de plata furnizori fara garantii', 'Rest de plata'),
    ('FZFNeplGrFactD', 'Rest de plata pe grupe de facturi detaliat', 'Rest de plata'),
    ('FZFNeplGrFactC', 'Rest de plata pe grupe de facturi centralizat', 'Rest de plata'),
    ('FZFNeplFurnD', 'Rest de plata pe furnizori detaliat', 'Rest de plata'),
    ('FZFNeplFurnComD', 'Rest de plata pe furnizori si comenzi interne', 'Rest de plata'),
    ('FZFNeplNrZileScD', 'Rest de plata dupa zilele de intarziere', 'Rest de plata'),
    ('FZFNeplValFurnC', 'Rest de plata pe furnizori centralizat', 'Rest de plata'),
    ('FZFNeplLunD', 'Rest de plata pe luni', 'Rest de plata'),
    ('FZFNeplContFurnD', 'Rest de plata pe conturi detaliat', 'Rest de plata'),
    ('FZFNeplContFurnC', 'Rest de plata pe conturi centralizat', 'Rest de plata'),
    ('FZFNepl30Orizontal', 'Rest de plata pe termene de scadenta orizontal', 'Rest de plata'),
    ('FZFNepl30DataEmD', 'Rest de plata pe termene si data emiterii', 'Rest de plata'),
    ('FZFNepl30FurnD', 'Rest de plata pe termene de scadenta detaliat', 'Rest de plata'),
    ('FZFNepl30FurnC', 'Rest de plata pe termene de scadenta centralizat', 'Rest de plata'),
    ('FZFNepl30FurnCS', 'Rest de plata pe termene de scadenta sintetic', 'Rest de plata'),
    ('FurnRestPlMScadFD2R4', 'Rest de plata pe termene de scadenta', 'Rest de plata'),
    ('FZFNeplScadente', 'Scadentele furnizorilor', 'Rest de plata'),
    ('FZFNeplFurnDAvans', 'Rest de plata cu avansuri detaliat', 'Rest de plata'),
    ('FZFNeplFurnCAvans', 'Rest de plata cu avansuri centralizat', 'Rest de plata'),
    ('FZExtrConfirmSold', 'Extras de cont furnizori', 'Confirmari sold'),
    ('FZExtrConfirmSoldC', 'Confirmare de sold furnizori', 'Confirmari sold'),
    ('FZExtrConfirmSoldC_R', 'Confirmare de sold cu rulaje', 'Confirmari sold'),
    ('FurnF', 'Lista furnizori', 'Parteneri'),
    ('FurnYRK', 'Lista furnizori cu persoane de contact', 'Parteneri')) as r(raport, den_raport, clasa)
on conflict (raport, aplicatie) do nothing;

insert into raport_semnatura (den_raport, scv, functie, nume)
values ('Rest de plata', 1, 'Director economic', 'Ionescu Maria'),
       ('Rest de plata', 2, 'Intocmit', 'Popa Andrei'),
       ('Confirmari sold', 1, 'Contabil sef', 'Ionescu Maria');

insert into curs (data_curs, moneda, curs_bnr, curs_contabil, curs_vinzare, curs_vama)
values (date '2011-12-30', 'EUR', 4.3197, 4.3197, 4.3630, 4.3197)
on conflict (data_curs, moneda) do nothing;

do $$
declare
    d record;
begin
    for d in select * from (values
        (date '2011-10-05', 'RP-1110A', 'ALFA DISTRIBUTIE SRL', 'Sediu Bucuresti', 'Lei', 1.0, 1190.0, 119.0,
         date '2011-11-04', '401', '401', null::varchar, 'Marfa din aviz'),
        (date '2011-11-20', 'RP-1111B', 'ALFA DISTRIBUTIE SRL', 'Punct Lucru Ploiesti', 'Lei', 1.0, 2380.0, null,
         date '2011-12-20', '401', '401', null, null),
        (date '2011-12-10', 'RP-1112C', 'EUROTECH GMBH', 'Sediu Bucuresti', 'EUR', 4.30, 1000.0, null,
         date '2012-01-09', '401', '401.EUR', null, null),
        (date '2011-12-15', 'RP-1112D', 'O''BRIEN TRADING SRL', 'Sediu Bucuresti', 'Lei', 1.0, 5000.0, null,
         date '2012-02-13', '404', '404', 'INV-DEPOZIT', null),
        (date '2012-01-10', 'RP-1201E', 'ALFA DISTRIBUTIE SRL', 'Sediu Bucuresti', 'Lei', 1.0, 300.0, null,
         date '2012-02-09', '401', '401', null, null))
        as t(data_doc, nr_doc, partener, pl, moneda, curs, val, gar, scad, conts, conta, com_int, fel)
    loop
        insert into doc (data_doc, tip_doc, nr_doc, partener, eu_punct_lucru, moneda, curs, val_mon, val_mon_gar,
                         data_scadenta_gar, conts_gar, conta_gar, conts_doc, conta_doc, com_int, tip_doc_fel, jurnal,
                         emitent, operator, data_emitere, data_scadenta, data_crono)
        values (d.data_doc, 'FactFI', d.nr_doc, d.partener, d.pl, d.moneda, d.curs, d.val, d.gar,
                case when d.gar is not null then d.data_doc + 366 end,
                case when d.gar is not null then '404' end, case when d.gar is not null then '404.GAR' end,
                d.conts, d.conta, d.com_int, d.fel, 'JC',
                'YRK', 'YRK', d.data_doc, d.scad, d.data_doc + time '10:00');
    end loop;
    insert into doc_scadenta (data_doc, tip_doc, nr_doc, data_scadenta, val_mon_scadenta)
    values (date '2011-11-20', 'FactFI', 'RP-1111B', date '2011-12-05', 800),
           (date '2011-11-20', 'FactFI', 'RP-1111B', date '2011-12-20', 800),
           (date '2011-11-20', 'FactFI', 'RP-1111B', date '2012-01-19', 780);

    -- the payments: part of the guaranteed invoice in November, an advance
    -- in December, the rest in February
    for d in select * from (values
        (date '2011-11-10', 'RPP-01', 'ALFA DISTRIBUTIE SRL', 'Lei', 1.0, 500.0),
        (date '2011-12-28', 'RPA-01', 'ALFA DISTRIBUTIE SRL', 'Lei', 1.0, 300.0),
        (date '2012-02-15', 'RPP-02', 'ALFA DISTRIBUTIE SRL', 'Lei', 1.0, 3070.0),
        (date '2012-02-15', 'RPP-03', 'EUROTECH GMBH', 'EUR', 4.35, 1000.0),
        (date '2012-02-15', 'RPP-04', 'O''BRIEN TRADING SRL', 'Lei', 1.0, 5000.0))
        as t(data_doc, nr_doc, partener, moneda, curs, val)
    loop
        insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, val_mon, conts_doc, conta_doc, jurnal,
                         eu_punct_lucru, emitent, operator, data_crono)
        values (d.data_doc, 'OP_PL', d.nr_doc, d.partener, d.moneda, d.curs, d.val,
                case when d.moneda = 'EUR' then '5124' else '5121' end,
                case when d.moneda = 'EUR' then '5124.EUR' else '5121' end, 'JB', 'Sediu Bucuresti', 'YRK', 'YRK',
                d.data_doc + time '11:00');
    end loop;
    insert into doc_fin (data_doc_fin, tip_doc_fin, nr_doc_fin, data_doc_com, tip_doc_com, nr_doc_com, val_fin,
                         val_com, data_repartizare, da_nu_garantie)
    values (date '2011-11-10', 'OP_PL', 'RPP-01', date '2011-10-05', 'FactFI', 'RP-1110A', 500, 500,
            date '2011-11-10', false),
           (date '2011-12-28', 'OP_PL', 'RPA-01', date '2012-01-10', 'FactFI', 'RP-1201E', 300, 300,
            date '2012-01-10', false),
           (date '2012-02-15', 'OP_PL', 'RPP-02', date '2011-10-05', 'FactFI', 'RP-1110A', 571, 571,
            date '2012-02-15', false),
           (date '2012-02-15', 'OP_PL', 'RPP-02', date '2011-10-05', 'FactFI', 'RP-1110A', 119, 119,
            date '2012-02-15', true),
           (date '2012-02-15', 'OP_PL', 'RPP-02', date '2011-11-20', 'FactFI', 'RP-1111B', 2380, 2380,
            date '2012-02-15', false),
           (date '2012-02-15', 'OP_PL', 'RPP-03', date '2011-12-10', 'FactFI', 'RP-1112C', 1000, 1000,
            date '2012-02-15', false),
           (date '2012-02-15', 'OP_PL', 'RPP-04', date '2011-12-15', 'FactFI', 'RP-1112D', 5000, 5000,
            date '2012-02-15', false);
end;
$$;

-- What the invoices bought, as the clerk posts them: services (their
-- header is all they keep, no goods are received on them), and the
-- warehouse equipment of the fixed-asset supplier (2131).
insert into conts (conts, den_conts, tip_conts, prez_sold_bal, clasa_conts)
values ('2131', 'Echipamente tehnologice', 'Activ', 'D', 'Financiar')
on conflict (conts) do nothing;
insert into conta (conts, conta, moneda, den_conta, discontinued)
values ('2131', '2131', 'Lei', 'Echipamente tehnologice', false)
on conflict (conts, conta) do nothing;
update doc set conts_direct_coresp = '628', conta_direct_coresp = '628.01'
 where tip_doc = 'FactFI' and nr_doc in ('RP-1110A', 'RP-1111B', 'RP-1112C', 'RP-1201E');
update doc set conts_direct_coresp = '2131', conta_direct_coresp = '2131'
 where tip_doc = 'FactFI' and nr_doc = 'RP-1112D';
