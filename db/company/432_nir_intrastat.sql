-- What the Intrastat detail of a month reads about goods receipts: the source
-- line each receipt line came from, and the extra costs (transport,
-- discounts) of service invoices spread over the receipt lines.

set client_min_messages = warning;

-- A receipt line and the line of the delivery note or invoice it was made
-- from, as the receipt line names it; a receipt made from several documents
-- thus gives each of its lines once, with its own source.
create view nir_poz_doc_sursa_poz as
select n.data_doc, n.tip_doc, n.nr_doc, n.scv,
       n.data_doc_initial as data_doc_sursa, n.tip_doc_initial as tip_doc_sursa, n.nr_doc_initial as nr_doc_sursa,
       n.scv_initial as scv_sursa
  from doc_poz n
 where n.tip_doc = 'NIR' and n.nr_doc_initial is not null;

-- The part of a service invoice's line (the cost) allocated to a receipt
-- line, in Lei. Both lines go with their documents.
create table nir_poz_alte_chelt (
    data_doc                         date not null,
    tip_doc                          varchar(7) not null,
    nr_doc                           varchar(15) not null,
    scv                              integer not null,
    data_doc_chelt                   date not null,
    tip_doc_chelt                    varchar(7) not null,
    nr_doc_chelt                     varchar(15) not null,
    scv_chelt                        integer not null,
    val_lei                          numeric(15,2) not null default 0,
    constraint nir_poz_alte_chelt_pk primary key (data_doc, tip_doc, nr_doc, scv, data_doc_chelt, tip_doc_chelt,
                                                  nr_doc_chelt, scv_chelt),
    constraint nir_poz_alte_chelt_nir_fk foreign key (data_doc, tip_doc, nr_doc, scv)
        references doc_poz (data_doc, tip_doc, nr_doc, scv) on update cascade on delete cascade,
    constraint nir_poz_alte_chelt_chelt_fk foreign key (data_doc_chelt, tip_doc_chelt, nr_doc_chelt, scv_chelt)
        references doc_poz (data_doc, tip_doc, nr_doc, scv) on update cascade on delete cascade
);
create index nir_poz_alte_chelt_chelt_ix on nir_poz_alte_chelt (data_doc_chelt, tip_doc_chelt, nr_doc_chelt, scv_chelt);

-- The transport and discount costs allocated to each receipt line: lines of
-- non-stock articles spread over the goods, whose article is transport
-- ("TRANS", "SERVICII TERTI", "Servicii in valoare marfa") or a discount.
create view nir_poz_alte_chelt_transport_discount as
select c.data_doc, c.tip_doc, c.nr_doc, c.scv, sum(c.val_lei)::numeric(18,2) as val_lei
  from nir_poz_alte_chelt c
  join doc_poz s on s.data_doc = c.data_doc_chelt and s.tip_doc = c.tip_doc_chelt and s.nr_doc = c.nr_doc_chelt
                and s.scv = c.scv_chelt
  join articol a on a.articol = s.articol
 where not a.da_nu_stocabil and coalesce(s.da_nu_repartizabil_marfa, false)
   and (a.articol ilike '%TRANS%' or a.articol ilike '%SERVICII TERTI%' or a.articol = 'Servicii in valoare marfa'
        or a.da_nu_discount or a.articol ilike '%Disco%')
 group by c.data_doc, c.tip_doc, c.nr_doc, c.scv;
