-- Company database: the supplier contracts' own tables and views: the
-- instalment schedule of a leasing contract, the annual acquisition
-- programme, and what every contract line has left to invoice.

set client_min_messages = warning;

-- ---------------------------------------------------------------------------
-- The instalments of a leasing contract, one row per instalment.
-- ---------------------------------------------------------------------------
create table doc_scadentar_leasing (
    data_doc                         date not null,
    tip_doc                          varchar(7) not null,
    nr_doc                           varchar(15) not null,
    numar_rata                       integer not null,
    capital_rata                     double precision not null,
    dobanda_rata                     double precision not null,
    asigurare                        double precision,
    val_reziduala                    double precision,
    data_scadenta_rata               date not null,
    constraint doc_scadentar_leasing_pk primary key (data_doc, tip_doc, nr_doc, numar_rata),
    constraint doc_scadentar_leasing_doc_fk foreign key (data_doc, tip_doc, nr_doc)
        references doc (data_doc, tip_doc, nr_doc) on update cascade on delete cascade
);

-- ---------------------------------------------------------------------------
-- The annual acquisition programme of a company with budget accounting.
-- ---------------------------------------------------------------------------
create table program_achizitii_anual (
    an                               integer not null,
    capitol_bugetar                  varchar(5) not null,
    poz                              varchar(7) not null,
    obiect_contract                  text,
    cod_cpv                          text,
    cant                             double precision,
    pret_lei                         double precision,
    procedura_aplicata               text,
    responsabil                      text,
    constraint program_achizitii_anual_pk primary key (an, capitol_bugetar, poz)
);

-- ---------------------------------------------------------------------------
-- Every line of a supplier contract with what the lines naming it as their
-- source took of it, in the contract's currency: a referring document in
-- the contract's currency counts as it is; one in Lei that keeps the
-- contract's currency as its reference counts at its own reference rate;
-- any other through lei at the rates of both documents. The contract's
-- value and its value in lei stand on every line of the contract; the rest
-- is the line's.
-- ---------------------------------------------------------------------------
create view view_rest_contracte_furnizor as
with linii as (
    select c.data_doc, c.tip_doc, c.nr_doc, c.partener, c.moneda, coalesce(c.curs, 1) as curs_initial,
           c.eu_punct_lucru, c.emitent, p.scv,
           (coalesce(p.cant, 0) * coalesce(p.pret, 0))::numeric(18,2) as val_linie
      from doc c
      join doc_poz p on p.data_doc = c.data_doc and p.tip_doc = c.tip_doc and p.nr_doc = c.nr_doc
     where c.tip_doc = 'Contr_F' and c.data_anulare is null
), contracte as (
    select data_doc, tip_doc, nr_doc, sum(val_linie) as val_poz_contr from linii group by data_doc, tip_doc, nr_doc
), facturat as (
    select l.data_doc, l.tip_doc, l.nr_doc, l.scv,
           sum(case when coalesce(fd.moneda, 'Lei') = coalesce(l.moneda, 'Lei')
                        then coalesce(fp.cant, 0) * coalesce(fp.pret, 0)
                    when coalesce(fd.moneda, 'Lei') = 'Lei' and fd.moneda_ref = l.moneda
                        then coalesce(fp.cant, 0) * coalesce(fp.pret, 0) / nullif(fd.curs_ref, 0)
                    else coalesce(fp.cant, 0) * coalesce(fp.pret, 0) * coalesce(fd.curs, 1)
                         / nullif(l.curs_initial, 0) end)::numeric(18,2) as facturat
      from linii l
      join doc_poz fp on fp.data_doc_initial = l.data_doc and fp.tip_doc_initial = l.tip_doc
                     and fp.nr_doc_initial = l.nr_doc and fp.scv_initial = l.scv
      join doc fd on fd.data_doc = fp.data_doc and fd.tip_doc = fp.tip_doc and fd.nr_doc = fp.nr_doc
     where fd.data_anulare is null
     group by l.data_doc, l.tip_doc, l.nr_doc, l.scv
)
select l.data_doc, l.tip_doc, l.nr_doc, l.partener, l.moneda, l.curs_initial as curs, l.eu_punct_lucru, l.emitent,
       l.curs_initial, c.val_poz_contr, (c.val_poz_contr * l.curs_initial)::numeric(18,2) as val_poz_contr_lei,
       l.scv, (l.val_linie - coalesce(f.facturat, 0))::numeric(18,2) as rest_contr,
       ((l.val_linie - coalesce(f.facturat, 0)) * l.curs_initial)::numeric(18,2) as rest_contr_lei
  from linii l
  join contracte c on c.data_doc = l.data_doc and c.tip_doc = l.tip_doc and c.nr_doc = l.nr_doc
  left join facturat f on f.data_doc = l.data_doc and f.tip_doc = l.tip_doc and f.nr_doc = l.nr_doc
                      and f.scv = l.scv;
