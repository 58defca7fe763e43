-- Company database: the stock and print views of the supplier delivery notes
-- (they read the stock and the print view, built before this file).

set client_min_messages = warning;

-- The current stock by lot, as the stock picker of the notes reads it: the
-- warehouse the lot is in, the lot's entering line and what is left of it.
create view view_stoc_curent_map as
select s.magazie as magazie_sursa, s.articol, s.cant_sold, s.pret_lei as pret, s.pret_vanz_lei,
       s.data_doc_intrare as data_doc_initial, s.tip_doc_intrare as tip_doc_initial,
       s.nr_doc_intrare as nr_doc_initial, s.scv_intrare as scv_initial
  from stoc s
 where s.cant_sold > 0;

-- The lots held in custody for a warehouse: those of its sub-warehouses of
-- the kind "Custodie", shown under the warehouse they are held for.
create view view_stoc_curent_map_0 as
select m.magazie_sup as magazie_sursa, v.articol, v.cant_sold, v.pret, v.pret_vanz_lei,
       v.data_doc_initial, v.tip_doc_initial, v.nr_doc_initial, v.scv_initial
  from view_stoc_curent_map v
  join magazie m on m.magazie = v.magazie_sursa
 where m.tip_mag = 'Custodie' and m.magazie_sup is not null;

-- The print data of a note (and of an invoice at its normal price): one row
-- per line with both parties.
create view view_print_factci_pret_normal as
select * from view_print_doc;


-- A supplier delivery note's value, goods value and VAT follow its lines,
-- whichever editor or generation writes them, so that the notes' lists show
-- its value.
create trigger doc_poz_avz_f_valori
after insert or update or delete on doc_poz
for each row execute function o_doc_valori_trg('AVZ_F');
