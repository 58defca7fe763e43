-- Company database: the delivery routes of the supplier and transport
-- orders, and the source links of document lines as the order editors show
-- them.

set client_min_messages = warning;

-- A route belongs to one of the own work points; a retired route stays valid
-- on the orders that already name it.
create table ruta (
    ruta                             varchar(50) not null,
    den_ruta                         varchar(100) not null,
    eu_punct_lucru                   varchar(50) not null,
    discontinued                     boolean not null default false,
    constraint ruta_pk primary key (ruta)
);

-- For every line that names a source line (data_doc_initial ... scv_initial):
-- the source document, the quantity the line takes, the quantity of the
-- source line and what is left of it once every line of the same document
-- type that names it is counted.
create view doc_poz_det_cant_doc_baza as
select p.data_doc, p.tip_doc, p.nr_doc, p.scv,
       p.data_doc_initial as data_doc_baza, p.tip_doc_initial as tip_doc_baza, p.nr_doc_initial as nr_doc_baza,
       p.scv_initial as scv_baza,
       p.cant,
       s.cant as cant_baza,
       coalesce(s.cant, 0) - coalesce((select sum(o.cant)
                                         from doc_poz o
                                        where o.data_doc_initial = p.data_doc_initial
                                          and o.tip_doc_initial = p.tip_doc_initial
                                          and o.nr_doc_initial = p.nr_doc_initial
                                          and o.scv_initial = p.scv_initial
                                          and o.tip_doc = p.tip_doc), 0) as cant_sold
  from doc_poz p
  left join doc_poz s on s.data_doc = p.data_doc_initial and s.tip_doc = p.tip_doc_initial
                     and s.nr_doc = p.nr_doc_initial and s.scv = p.scv_initial
 where p.tip_doc_initial is not null;

-- A supplier order's value, goods value and VAT follow its lines, whether
-- they are typed in the editor or generated, so that the editor's
-- "Document" box and the search list show them.
create trigger doc_poz_cmd_f_valori
after insert or update or delete on doc_poz
for each row execute function o_doc_valori_trg('Cmd_F');
