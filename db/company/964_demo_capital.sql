-- ---------------------------------------------------------------------------
-- Demo: the money the company's payments are made from. A bank account or
-- a cash desk pays out only what it holds, so the shareholders paid in:
--   CAP-0611, at the start of the demo's history (1 November 2006, before
--     its first document): 40,000.00 Lei into the old current account the
--     early payments use (5121 "5121"), which without it stands 27,606.50
--     Lei in credit at the end of April 2013, and 2,000 EUR into the euro
--     account (5124.EUR, at 3.50), which without it stands 1,350 EUR in
--     credit at the end of March 2018;
--   CAP-AN, a capital increase 370 days before the day the demo is built,
--     before the year of purchases the demo dates from that day (invoices
--     from 365 days back, paid by bank when due, some by cash): 1,000,000
--     Lei into the Lei account (5121.01), 250,000 EUR into the euro account
--     (5124.EUR) at that day's rate, 50,000 Lei into the Lei cash desk
--     (5311.01) and 1,000 EUR into the euro cash desk (5314.EUR). Without
--     it, built on 15 December 2026, the Lei account stands 780,300.60 Lei
--     in credit in December 2026, the euro account 182,812.20 EUR, the
--     cash desks 26,002.51 Lei and 456.52 EUR in October 2026.
-- Both against the subscribed capital paid in (101).
-- ---------------------------------------------------------------------------

set client_min_messages = warning;

with c as (
    select current_date - 370 as zi,
           coalesce((select k.curs_bnr from curs k where k.moneda = 'EUR' and k.data_curs <= current_date - 370
                      order by k.data_curs desc limit 1), 4.97) as eur
)
insert into doc (data_doc, tip_doc, nr_doc, emitent, reprezentind, moneda, curs, da_nu_contare, data_contab,
                 eu_punct_lucru)
select date '2006-11-01', 'NC', 'CAP-0611', 'YRK', 'Capital subscris varsat', 'Lei', 1, true, date '2006-11-01',
       'Sediu Bucuresti'
union all
select c.zi, 'NC', 'CAP-AN', 'YRK', 'Majorare capital social', 'Lei', 1, true, c.zi, 'Sediu Bucuresti' from c;

with c as (
    select current_date - 370 as zi,
           coalesce((select k.curs_bnr from curs k where k.moneda = 'EUR' and k.data_curs <= current_date - 370
                      order by k.data_curs desc limit 1), 4.97) as eur
)
insert into doc_contare (data_doc, tip_doc, nr_doc, scv, explicatie, jurnal, conts_db, conta_db, moneda_db,
                         valoare_db, curs_db, conts_cr, conta_cr, moneda_cr, valoare_cr, curs_cr, valoare_lei,
                         aplicatie, data_contare)
select x.zi, 'NC', x.nr_doc, x.scv, x.explicatie, 'JD', x.conts, x.conta, x.moneda, x.valoare, x.curs, '101', '101',
       'Lei', round((x.valoare * x.curs)::numeric, 2), 1, round((x.valoare * x.curs)::numeric, 2), 'Contabilitate',
       x.zi
  from c,
       lateral (values (date '2006-11-01', 'CAP-0611', 1, 'Aport in numerar', '5121', '5121', 'Lei', 40000.0, 1.0),
                       (date '2006-11-01', 'CAP-0611', 2, 'Aport in numerar in euro', '5124', '5124.EUR', 'EUR',
                        2000.0, 3.5),
                       (c.zi, 'CAP-AN', 1, 'Aport in numerar', '5121', '5121.01', 'Lei', 1000000.0, 1.0),
                       (c.zi, 'CAP-AN', 2, 'Aport in numerar in euro', '5124', '5124.EUR', 'EUR', 250000.0, c.eur),
                       (c.zi, 'CAP-AN', 3, 'Aport in numerar la casierie', '5311', '5311.01', 'Lei', 50000.0, 1.0),
                       (c.zi, 'CAP-AN', 4, 'Aport in numerar la casieria in euro', '5314', '5314.EUR', 'EUR',
                        1000.0, c.eur))
           as x(zi, nr_doc, scv, explicatie, conts, conta, moneda, valoare, curs);
