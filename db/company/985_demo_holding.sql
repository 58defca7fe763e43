-- Demo data: card payments to the airline waiting for its invoices, and
-- payment orders that are pure advances to a supplier.

set client_min_messages = warning;

-- The airline is not among the partners yet: its first invoice adds it.
insert into doc (data_doc, tip_doc, nr_doc, emitent, operator, partener, moneda, curs, val_mon, op_tip, reprezentind,
                 conts_doc, conta_doc, jurnal, da_nu_contare, data_crono)
values (current_date - 12, 'OP_PL', 'CARD-0101', 'YRK', 'YRK', 'WIZZ AIR HUNGARY LTD', 'EUR', 4.97, 129.99, 'CARD',
        'Bilet OTP-BUD deplasare', '5124', '5124.EUR', 'JB', true, (current_date - 12) + time '08:15'),
       (current_date - 6, 'OP_PL', 'CARD-0102', 'YRK', 'YRK', 'WIZZ AIR HUNGARY LTD', 'Lei', 1, 412.5, 'CARD',
        'Bilet OTP-LTN training', '5121', '5121.01', 'JB', true, (current_date - 6) + time '14:40');

-- Advances paid before the supplier's invoice.
insert into doc (data_doc, tip_doc, nr_doc, emitent, operator, partener, moneda, curs, val_mon, val_mon_avans,
                 reprezentind, nr_nir_client, conts_doc, conta_doc, jurnal, da_nu_contare, da_nu_direct, data_crono)
values (current_date - 8, 'OP_PL', 'AV-000031', 'YRK', 'YRK', 'DELTA CONSTRUCT SRL', 'Lei', 1, 2380, 2380,
        'Avans lucrari amenajare depozit', 'Contract 12/2024', '5121', '5121.01', 'JB', true, false,
        (current_date - 8) + time '10:00'),
       (current_date - 4, 'OP_PL', 'AV-000032', 'YRK', 'YRK', 'BETA IMPORT SRL', 'Lei', 1, 1190, 1190,
        'Avans marfa comanda 77', null, '5121', '5121.01', 'JB', true, false, (current_date - 4) + time '10:30');
