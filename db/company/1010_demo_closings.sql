-- ---------------------------------------------------------------------------
-- The demo's closed years and stored closings, both computed from the
-- postings once every demo row is loaded (this file sorts after every other
-- demo file, so that they hold every document of their days, the ones a
-- later file dates back too; a demo file that must sort after it computes
-- them again, with o_demo_inchideri below).
--
-- A closed year: at the 31 December of every year the demo's history has
-- ended (from the year of its first document to the year before the day the
-- demo is built), a closing note ("NC", number INCH-<year>) moves the
-- year's balance of every expense (class 6) and revenue (class 7) account
-- into the year's result (121): an account left on the debit side is
-- credited against 121, one left on the credit side debited against it.
-- The notes are written in year order, each from every posting up to its
-- day, the earlier notes included, so that each holds its own year alone;
-- no year opens with an expense or a revenue balance, and 121 carries each
-- year's profit (credit) or loss (debit).
--
-- The stored closings (o_conta_sold_inchidere), in date order, a month's
-- closing carrying the one before it: the year 2013, whose closing holds
-- every posting of the demo's history before 2014 and opens 2014, then the
-- first quarter of 2014. No closing is typed by hand.
-- ---------------------------------------------------------------------------

set client_min_messages = warning;

create or replace function o_demo_inchideri(pzile_sold date[])
returns void language plpgsql as $$
declare
    lan integer;
    lzi date;
    lnr varchar(15);
    d   date;
begin
    delete from doc_contare where tip_doc = 'NC' and nr_doc like 'INCH-%';
    delete from doc where tip_doc = 'NC' and nr_doc like 'INCH-%';
    for lan in select y from generate_series((select extract(year from min(data_doc))::integer from doc),
                                             extract(year from current_date)::integer - 1) y loop
        lzi := make_date(lan, 12, 31);
        lnr := 'INCH-' || lan;
        insert into doc (data_doc, tip_doc, nr_doc, emitent, reprezentind, moneda, curs, da_nu_contare,
                         data_contab, eu_punct_lucru)
        values (lzi, 'NC', lnr, 'YRK', 'Inchidere conturi de venituri si cheltuieli', 'Lei', 1, true, lzi,
                'Sediu Bucuresti');
        insert into doc_contare (data_doc, tip_doc, nr_doc, scv, explicatie, jurnal, conts_db, conta_db, moneda_db,
                                 valoare_db, curs_db, conts_cr, conta_cr, moneda_cr, valoare_cr, curs_cr,
                                 valoare_lei, aplicatie, data_contare)
        select lzi, 'NC', lnr, row_number() over (order by s.conts, s.conta)::integer,
               case when s.conts like '6%' then 'Inchidere cont de cheltuieli' else 'Inchidere cont de venituri' end,
               'JD',
               case when s.sold > 0 then '121' else s.conts end, case when s.sold > 0 then '121' else s.conta end,
               'Lei', abs(s.sold), 1,
               case when s.sold > 0 then s.conts else '121' end, case when s.sold > 0 then s.conta else '121' end,
               'Lei', abs(s.sold), 1, abs(s.sold), 'Contabilitate', lzi
          from (select x.conts, x.conta, round(sum(x.db - x.cr)::numeric, 2) as sold
                  from o_contab_det(date '1900-01-01', lzi) v
                 cross join lateral (values (v.conts, v.conta, coalesce(v.valoare_lei, 0), 0::double precision),
                                            (v.conts_coresp, v.conta_coresp, 0::double precision,
                                             coalesce(v.valoare_lei, 0))) as x(conts, conta, db, cr)
                 where x.conts like '6%' or x.conts like '7%'
                 group by x.conts, x.conta) s
         where s.sold <> 0;
        if not found then
            delete from doc where data_doc = lzi and tip_doc = 'NC' and nr_doc = lnr;
        end if;
    end loop;
    foreach d in array pzile_sold loop
        perform o_conta_sold_inchidere(d);
    end loop;
end $$;

do $$
begin
    perform o_demo_inchideri(array[date '2013-12-31', date '2014-01-31', date '2014-02-28', date '2014-03-31']);
end $$;
