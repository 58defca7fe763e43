-- Demo: supplier orders and delivery notes that invoices are generated
-- from. ALFA DISTRIBUTIE SRL has two open orders and a closed one, two
-- notes awaiting an invoice and one already invoiced; BETA IMPORT SRL has
-- an open order and a note; EUROTECH GMBH works in EUR. A contract, the
-- transport discounts and a service paid in advance complete the picture.

set client_min_messages = warning;

-- A service invoiced before it is performed: its lines go to the invoice on
-- the placeholder article "-".
insert into articol (articol, um, proc_tva, cod_art, grupa_articol, conts_cump, conta_cump, da_nu_stocabil,
                     da_nu_serviciu_anticipat, discontinued, emitent)
values ('Abonament mentenanta anual', 'BUC', 19, 'ABM-01', 'CONSULTANTA', '628', '628.01', false, true, false, 'YRK');

insert into doc (data_doc, tip_doc, nr_doc, tip_doc_fel, emitent, operator, partener, eu_punct_lucru, ruta,
                 comisionar, moneda, curs, conts_doc, conta_doc, data_inchidere, data_incep, data_sf, data_anulare,
                 obs_txt, data_crono)
values
    -- orders
    (date '2024-03-01', 'Cmd_F', 'CF-101', null, 'YRK', 'YRK', 'ALFA DISTRIBUTIE SRL', 'Sediu Bucuresti',
     'Bucuresti - Chitila', null, 'Lei', 1, null, null, null, null, null, null, 'Aprovizionare martie',
     timestamp '2024-03-01 09:00'),
    (date '2024-03-04', 'Cmd_F', 'CF-102', null, 'YRK', 'YRK', 'ALFA DISTRIBUTIE SRL', 'Sediu Bucuresti',
     null, null, 'Lei', 1, null, null, date '2024-03-06', null, null, null, 'Livrata integral',
     timestamp '2024-03-04 09:00'),
    (date '2024-03-06', 'Cmd_F', 'CF-103', null, 'YRK', 'YRK', 'ALFA DISTRIBUTIE SRL', 'Punct Lucru Ploiesti',
     null, null, 'EUR', 4.97, null, null, null, null, null, null, 'Comanda in euro', timestamp '2024-03-06 09:00'),
    (date '2024-03-02', 'Cmd_F', 'CB-101', null, 'YRK', 'YRK', 'BETA IMPORT SRL', 'Sediu Bucuresti',
     null, null, 'Lei', 1, null, null, null, null, null, null, null, timestamp '2024-03-02 09:00'),
    (date '2024-03-03', 'Cmd_F', 'CE-101', null, 'YRK', 'YRK', 'EUROTECH GMBH', 'Sediu Bucuresti',
     null, null, 'EUR', 4.97, null, null, null, null, null, null, null, timestamp '2024-03-03 09:00'),
    -- delivery notes awaiting an invoice
    (date '2024-03-05', 'AVZ_F', 'AV-201', 'Urmeaza factura', 'YRK', 'YRK', 'ALFA DISTRIBUTIE SRL',
     'Sediu Bucuresti', 'Bucuresti - Chitila', 'AGENT TRANSPORT', 'Lei', 1, '408', '408.ALFA', null, null, null,
     null, null, timestamp '2024-03-05 12:00'),
    (date '2024-03-07', 'AVZ_F', 'AV-202', 'Urmeaza factura', 'YRK', 'YRK', 'ALFA DISTRIBUTIE SRL',
     'Punct Lucru Ploiesti', null, null, 'Lei', 1, null, null, null, null, null, null, null,
     timestamp '2024-03-07 12:00'),
    (date '2024-03-02', 'AVZ_F', 'AV-200', 'Urmeaza factura', 'YRK', 'YRK', 'ALFA DISTRIBUTIE SRL',
     'Sediu Bucuresti', null, null, 'Lei', 1, '408', '408', null, null, null, null, 'Facturat',
     timestamp '2024-03-02 12:00'),
    (date '2024-03-08', 'AVZ_F', 'BV-201', 'Urmeaza factura', 'YRK', 'YRK', 'BETA IMPORT SRL', 'Sediu Bucuresti',
     null, null, 'Lei', 1, '408', '408', null, null, null, null, null, timestamp '2024-03-08 12:00'),
    (date '2024-03-09', 'AVZ_F', 'EV-201', 'Urmeaza factura', 'YRK', 'YRK', 'EUROTECH GMBH', 'Sediu Bucuresti',
     null, null, 'EUR', 4.97, '408', '408', null, null, null, null, null, timestamp '2024-03-09 12:00'),
    -- a supply contract for the year and one cancelled
    (date '2024-01-02', 'Contr_F', 'CTR-24', 'Livrari', 'YRK', 'YRK', 'ALFA DISTRIBUTIE SRL', 'Sediu Bucuresti',
     null, null, 'Lei', 1, null, null, null, date '2024-01-01', date '2024-12-31', null, 'Contract cadru 2024',
     timestamp '2024-01-02 10:00'),
    (date '2023-06-01', 'Contr_F', 'CTR-23X', 'Livrari', 'YRK', 'YRK', 'ALFA DISTRIBUTIE SRL', 'Sediu Bucuresti',
     null, null, 'Lei', 1, null, null, null, date '2023-06-01', null, timestamp '2023-12-01 10:00', 'Anulat',
     timestamp '2023-06-01 10:00');

insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva, com_int, loc,
                     data_doc_initial, tip_doc_initial, nr_doc_initial, scv_initial)
values
    (date '2024-03-01', 'Cmd_F', 'CF-101', 1, 'Cafea boabe Zarivo 1kg', 'KG', 10, 60, 9, null, null,
     null, null, null, null),
    (date '2024-03-01', 'Cmd_F', 'CF-101', 2, 'Apa minerala Montebrun 0.5L', 'BUC', 100, 1.6, 9, null, null,
     null, null, null, null),
    (date '2024-03-04', 'Cmd_F', 'CF-102', 1, 'Mouse Nordica fara fir', 'BUC', 20, 5, 19, null, null, null, null, null, null),
    (date '2024-03-06', 'Cmd_F', 'CF-103', 1, 'Cafea boabe Zarivo 1kg', 'KG', 4, 12, 9, null, null,
     null, null, null, null),
    (date '2024-03-02', 'Cmd_F', 'CB-101', 1, 'Laptop Nordica 15', 'BUC', 3, 3200, 19, null, null,
     null, null, null, null),
    (date '2024-03-03', 'Cmd_F', 'CE-101', 1, 'Laptop Nordica 15', 'BUC', 2, 640, 19, null, null,
     null, null, null, null),
    -- AV-201 delivers part of CF-101
    (date '2024-03-05', 'AVZ_F', 'AV-201', 1, 'Cafea boabe Zarivo 1kg', 'KG', 6, 60, 9, null, null,
     date '2024-03-01', 'Cmd_F', 'CF-101', 1),
    (date '2024-03-05', 'AVZ_F', 'AV-201', 2, 'Apa minerala Montebrun 0.5L', 'BUC', 40, 1.6, 9, null, null,
     date '2024-03-01', 'Cmd_F', 'CF-101', 2),
    (date '2024-03-07', 'AVZ_F', 'AV-202', 1, 'Mouse Nordica fara fir', 'BUC', 12, 5.5, 19, 'CI-01', 'L01',
     null, null, null, null),
    (date '2024-03-07', 'AVZ_F', 'AV-202', 2, 'Abonament mentenanta anual', 'BUC', 1, 1200, 19, null, null,
     null, null, null, null),
    (date '2024-03-02', 'AVZ_F', 'AV-200', 1, 'Cafea boabe Zarivo 1kg', 'KG', 2, 58, 9, null, null,
     null, null, null, null),
    (date '2024-03-08', 'AVZ_F', 'BV-201', 1, 'Laptop Nordica 15', 'BUC', 1, 3200, 19, null, null,
     date '2024-03-02', 'Cmd_F', 'CB-101', 1),
    (date '2024-03-09', 'AVZ_F', 'EV-201', 1, 'Laptop Nordica 15', 'BUC', 2, 640, 19, null, null,
     date '2024-03-03', 'Cmd_F', 'CE-101', 1),
    (date '2024-01-02', 'Contr_F', 'CTR-24', 1, 'Cafea boabe Zarivo 1kg', 'KG', 500, 58, 9, null, null,
     null, null, null, null);

-- What the orders still have open.
update doc_poz o
   set cant_sold = o_doc_poz_rest(o.data_doc, o.tip_doc, o.nr_doc, o.scv, o.cant)
 where o.tip_doc = 'Cmd_F' and o.nr_doc in ('CF-101', 'CF-102', 'CF-103', 'CB-101', 'CE-101');

-- The notes generated from orders are linked to them; AV-200 went to the
-- partner's first demo invoice.
insert into doc_creare (data_doc, tip_doc, nr_doc, data_doc_sursa, tip_doc_sursa, nr_doc_sursa)
values (date '2024-03-05', 'AVZ_F', 'AV-201', date '2024-03-01', 'Cmd_F', 'CF-101'),
       (date '2024-03-08', 'AVZ_F', 'BV-201', date '2024-03-02', 'Cmd_F', 'CB-101'),
       (date '2024-03-09', 'AVZ_F', 'EV-201', date '2024-03-03', 'Cmd_F', 'CE-101');
insert into doc_creare (data_doc, tip_doc, nr_doc, data_doc_sursa, tip_doc_sursa, nr_doc_sursa)
select d.data_doc, d.tip_doc, d.nr_doc, date '2024-03-02', 'AVZ_F', 'AV-200'
  from doc d
 where d.tip_doc = 'FactFI' and d.partener = 'ALFA DISTRIBUTIE SRL'
 order by d.data_doc, d.nr_doc
 limit 1;

insert into discount_alte_transport (transport, proc_discount, discontinued)
values ('CARGUS', 5, false),
       ('FAN COURIER', 3, false),
       ('DHL', 0, true);

-- The accounts the clerk sets on the delivery notes: the goods received on
-- 371, the maintenance service on 628, and on AV-202 its type's accounts
-- (the goods not invoiced yet on 408, their VAT not yet due on 4428).
update doc_poz set conts = '371', conta = '371.01'
 where tip_doc = 'AVZ_F' and nr_doc in ('AV-200', 'AV-201', 'AV-202', 'BV-201', 'EV-201')
   and articol <> 'Abonament mentenanta anual';
update doc_poz set conts = '628', conta = '628.01'
 where tip_doc = 'AVZ_F' and nr_doc = 'AV-202' and articol = 'Abonament mentenanta anual';
update doc set conts_doc = '408', conta_doc = '408', conts_doc_tva = '4428', conta_doc_tva = '4428'
 where tip_doc = 'AVZ_F' and nr_doc = 'AV-202';
