-- Which entering line each exit took its goods from, and how much: one row per
-- discharge of a lot. The sales cost lists and the stock traceability lists read
-- it by either end, so both keys are plain columns.
create view doc_poz_stoc as
select m.id_stoc_miscare,
       s.magazie, s.articol,
       s.data_doc_intrare as data_doc_i, s.tip_doc_intrare as tip_doc_i,
       s.nr_doc_intrare as nr_doc_i, s.scv_intrare as scv_i,
       m.data_doc as data_doc_e, m.tip_doc as tip_doc_e, m.nr_doc as nr_doc_e, m.scv as scv_e,
       -m.cant as cant,
       m.pret_lei
  from stoc_miscare m
  join stoc s on s.id_stoc = m.id_stoc
 where m.cant < 0;
