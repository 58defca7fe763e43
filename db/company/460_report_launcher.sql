-- Company database: what the report launcher ("Liste Noi") and its Excel
-- forms read besides the lists' views: the purchase journals per work point,
-- the research purchase journal, and the research trial balance that
-- o_incdtp_balanta_cercetare builds for a period. The purchase journal per
-- work point is the purchase lists' view_jurnal_cump2007.

set client_min_messages = warning;

-- The research orders: an internal order whose parent is "cercetare" (any case).
create view view_com_int_cercetare as
select c.com_int, upper(c.com_int_sup)::varchar(25) as com_int_sup
  from com_int c
 where c.com_int_sup ilike 'cercetare';

-- ---------------------------------------------------------------------------
-- Research purchase journal: the purchase lines of the period booked on a
-- research order, per document and order, with the reverse-charge VAT of the
-- lines whose VAT the buyer owes (FactFE); the base and VAT of the others by
-- the rate each line carries ({"21%": 500.00}), as the other journals.
-- ---------------------------------------------------------------------------
create view view_jurnal_cump_plati_cercetare as
with dl as (select data_incep as incep, data_sf as sf from data_list limit 1),
     cote as (
select r.data_doc, r.tip_doc, r.nr_doc, r.com_int, jsonb_object_agg(o_cota_tva_text(r.proc_tva), r.baza) as baze,
       jsonb_object_agg(o_cota_tva_text(r.proc_tva), r.tva) as tvas
  from (select d.data_doc, d.tip_doc, d.nr_doc, coalesce(p.com_int, d.com_int) as com_int, p.proc_tva,
               sum(round((coalesce(p.cant, 0) * coalesce(p.pret, 0) * coalesce(d.curs, 1))::numeric, 2)) as baza,
               sum(round((coalesce(p.cant, 0) * coalesce(p.pret, 0) * coalesce(d.curs, 1) * p.proc_tva / 100)
                         ::numeric, 2)) as tva
          from doc d
         cross join dl
          join doc_poz p on p.data_doc = d.data_doc and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc
          join view_com_int_cercetare c on c.com_int = coalesce(p.com_int, d.com_int)
         where d.tip_doc = 'FactFI' and d.data_anulare is null and d.data_doc between dl.incep and dl.sf
           and coalesce(p.proc_tva, 0) <> 0
         group by d.data_doc, d.tip_doc, d.nr_doc, coalesce(p.com_int, d.com_int), p.proc_tva) r
 group by r.data_doc, r.tip_doc, r.nr_doc, r.com_int)
select x.*, c.baze as val_baza_cote, c.tvas as val_tva_cote
  from (
select coalesce(d.eu_punct_lucru, '')::varchar(50) as eu_punct_lucru,
       coalesce(d.tip_jurnal_c, case when d.tip_doc = 'FactFE' then 'Import' else 'Intern' end)::varchar(33)
           as tip_jurnal_incdtp,
       d.data_doc, d.tip_doc, d.nr_doc, d.partener, coalesce(p.com_int, d.com_int)::varchar(25) as com_int,
       sum(round((coalesce(p.cant, 0) * coalesce(p.pret, 0) * coalesce(d.curs, 1))::numeric, 2))::numeric(18,2)
           as val_doc,
       sum(round((coalesce(p.cant, 0) * coalesce(p.pret, 0) * coalesce(d.curs, 1) * coalesce(p.proc_tva, 0) / 100)
                 ::numeric, 2)) filter (where d.tip_doc <> 'FactFE')::numeric(18,2) as tva,
       sum(round((coalesce(p.cant, 0) * coalesce(p.pret, 0) * coalesce(d.curs, 1) * coalesce(p.proc_tva, 0) / 100)
                 ::numeric, 2)) filter (where d.tip_doc = 'FactFE')::numeric(18,2) as tva_taxare_inversa
  from doc d
 cross join dl
  join doc_poz p on p.data_doc = d.data_doc and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc
  join view_com_int_cercetare c on c.com_int = coalesce(p.com_int, d.com_int)
 where d.tip_doc in ('FactFI', 'FactFE') and d.data_anulare is null and d.data_doc between dl.incep and dl.sf
 group by d.eu_punct_lucru, d.tip_jurnal_c, d.data_doc, d.tip_doc, d.nr_doc, d.partener, coalesce(p.com_int, d.com_int)
       ) x
  left join cote c on c.data_doc = x.data_doc and c.tip_doc = x.tip_doc and c.nr_doc = x.nr_doc
                  and c.com_int = x.com_int;

-- ---------------------------------------------------------------------------
-- Research trial balance, rebuilt by o_incdtp_balanta_cercetare for a period:
-- the postings of purchases on research orders (abal_cercetare_det) and
-- their balance per debit account and order (abalanta_cercetare_final).
-- ---------------------------------------------------------------------------
create table abal_cercetare_det (
    data_doc                         date not null,
    tip_doc                          varchar(7) not null,
    nr_doc                           varchar(15) not null,
    partener                         varchar(100),
    reprezentind                     varchar(50),
    conts_db                         varchar(7),
    conta_db                         varchar(25),
    conts_cr                         varchar(7),
    conta_cr                         varchar(25),
    com_int                          varchar(25),
    com_int_sup                      varchar(25),
    suma                             numeric(18,2) not null,
    moneda                           varchar(3) not null default 'Lei',
    data_incep                       date not null,
    data_sf                          date not null
);

create table abalanta_cercetare_final (
    conts                            varchar(7),
    conta                            varchar(25),
    den_conta                        varchar(100),
    com_int                          varchar(25),
    com_int_sup                      varchar(25),
    sold_init_deb                    numeric(18,2) not null default 0,
    rulaj_deb                        numeric(18,2) not null default 0,
    rulaj_cred                       numeric(18,2) not null default 0,
    sold_fin_deb                     numeric(18,2) not null default 0,
    data_incep                       date not null,
    data_sf                          date not null
);

create or replace function o_incdtp_balanta_cercetare(pdataincep date, pdatasf date) returns boolean
language plpgsql as $$
begin
    if pdataincep is null or pdatasf is null then
        raise exception 'Perioada balantei de cercetare nu este completa (% - %).', pdataincep, pdatasf;
    end if;
    delete from abal_cercetare_det;
    delete from abalanta_cercetare_final;
    -- every purchase line on a research order up to the end of the period:
    -- the movements of the period and, before it, the opening balance
    insert into abal_cercetare_det (data_doc, tip_doc, nr_doc, partener, reprezentind, conts_db, conta_db, conts_cr,
                                    conta_cr, com_int, com_int_sup, suma, data_incep, data_sf)
    select d.data_doc, d.tip_doc, d.nr_doc, d.partener, d.reprezentind, p.conts, p.conta, d.conts_doc, d.conta_doc,
           c.com_int, c.com_int_sup,
           round((coalesce(p.cant, 0) * coalesce(p.pret, 0) * coalesce(d.curs, 1))::numeric, 2), pdataincep, pdatasf
      from doc d
      join doc_poz p on p.data_doc = d.data_doc and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc
      join view_com_int_cercetare c on c.com_int = coalesce(p.com_int, d.com_int)
     where d.tip_doc in ('FactFI', 'FactFE') and d.data_anulare is null and d.data_doc <= pdatasf;
    insert into abalanta_cercetare_final (conts, conta, den_conta, com_int, com_int_sup, sold_init_deb, rulaj_deb,
                                          rulaj_cred, sold_fin_deb, data_incep, data_sf)
    select x.conts_db, x.conta_db, a.den_conta, x.com_int, x.com_int_sup,
           coalesce(sum(x.suma) filter (where x.data_doc < pdataincep), 0),
           coalesce(sum(x.suma) filter (where x.data_doc >= pdataincep), 0), 0,
           sum(x.suma), pdataincep, pdatasf
      from abal_cercetare_det x
      left join conta a on a.conts = x.conts_db and a.conta = x.conta_db
     group by x.conts_db, x.conta_db, a.den_conta, x.com_int, x.com_int_sup;
    -- the register lists the period's movements only
    delete from abal_cercetare_det where data_doc < pdataincep;
    return true;
end;
$$;
