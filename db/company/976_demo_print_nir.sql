-- Demo: the reception committee of every demo goods receipt, so that the
-- printed receipts carry the names of those who signed them.

insert into doc_comisie_receptie (data_doc, tip_doc, nr_doc, nr_crt, nume, functie)
select d.data_doc, d.tip_doc, d.nr_doc, c.nr_crt, c.nume, c.functie
  from doc d
 cross join (values (1, 'Ionescu Maria', 'Presedinte comisie'),
                    (2, 'Popa Andrei', 'Gestionar'),
                    (3, 'Dumitrescu Elena', 'Contabil')) c (nr_crt, nume, functie)
 where d.tip_doc = 'NIR';
