-- Company database: transport orders. A transport order is a supplier order
-- (Cmd_F, kind 'Transport') placed with a carrier for a final client: where
-- the goods are picked up and, under each pick-up place, where they are
-- delivered, with the days and hours agreed.

create table doc_poz_transport (
    data_doc                         date not null,
    tip_doc                          varchar(7) not null,
    nr_doc                           varchar(15) not null,
    scv                              integer not null,
    cine_trimite                     varchar(100),
    tara_incarcare                   varchar(3),
    strada_incarcare                 varchar(255),
    judet_regiune_incarcare          varchar(255),
    oras_incarcare                   varchar(255),
    cod_postal_incarcare             varchar(255),
    data_incarcare_incep             date,
    ora_incarcare_incep              integer,
    minut_incarcare_incep            integer,
    data_incarcare_sf                date,
    ora_incarcare_sf                 integer,
    minut_incarcare_sf               integer,
    obs_incarcare                    varchar(255),
    constraint doc_poz_transport_pk primary key (data_doc, tip_doc, nr_doc, scv),
    constraint doc_poz_transport_doc_fk foreign key (data_doc, tip_doc, nr_doc)
        references doc (data_doc, tip_doc, nr_doc) on update cascade on delete cascade
);

-- The delivery places of one pick-up place, numbered within it (scv_det).
create table doc_poz_transport_livrare (
    data_doc                         date not null,
    tip_doc                          varchar(7) not null,
    nr_doc                           varchar(15) not null,
    scv                              integer not null,
    scv_det                          integer not null,
    cine_primeste                    varchar(100),
    tara_livrare                     varchar(3),
    strada_livrare                   varchar(255),
    judet_regiune_livrare            varchar(255),
    oras_livrare                     varchar(255),
    cod_postal_livrare               varchar(255),
    data_livrare_incep               date,
    ora_livrare_incep                integer,
    minut_livrare_incep              integer,
    data_livrare_sf                  date,
    ora_livrare_sf                   integer,
    minut_livrare_sf                 integer,
    obs_livrare                      varchar(255),
    constraint doc_poz_transport_livrare_pk primary key (data_doc, tip_doc, nr_doc, scv, scv_det),
    constraint doc_poz_transport_livrare_incarcare_fk foreign key (data_doc, tip_doc, nr_doc, scv)
        references doc_poz_transport (data_doc, tip_doc, nr_doc, scv) on update cascade on delete cascade
);

-- The hours and minutes offered for the places' times.
create table ora (
    ora                              integer not null,
    constraint ora_pk primary key (ora),
    constraint ora_ck check (ora between 0 and 23)
);
create table minut (
    minut                            integer not null,
    constraint minut_pk primary key (minut),
    constraint minut_ck check (minut between 0 and 59)
);
insert into ora (ora) select g from generate_series(0, 23) g;
insert into minut (minut) select g from generate_series(0, 59) g;

-- ---------------------------------------------------------------------------
-- What is left of every commercial document beside what was collected and
-- paid on it: the current rest as the reductions and the rest lists read it
-- (view_doc_com_rest_curent), with the two amounts beside it. Cancelled
-- documents are left out.
-- ---------------------------------------------------------------------------
create view view_doc_com_rest_curent_0 as
select r.data_doc, r.tip_doc, r.nr_doc, r.partener, r.moneda, r.val_mon,
       coalesce(d.val_mon_inc, 0) as val_mon_inc,
       coalesce(d.val_mon_pl, 0) as val_mon_pl,
       r.rest_mon_com
  from view_doc_com_rest_curent r
  join doc d on d.data_doc = r.data_doc and d.tip_doc = r.tip_doc and d.nr_doc = r.nr_doc;
