-- Demo: goods receipts for part of the demo invoices, operated in stock, so
-- that both warehouses (M01, M02) hold goods; and a consumption voucher that
-- asks more of one article than the warehouse holds, left unoperated.

set client_min_messages = warning;

do $$
declare
    f    record;
    lnr  text;
    i    integer := 0;
begin
    for f in
        select d.data_doc, d.tip_doc, d.nr_doc, d.magazie_sursa, d.emitent, d.operator
          from doc d
         where d.tip_doc = 'FactFI' and d.magazie_sursa is not null
           and exists (select 1 from doc_poz p
                        where p.data_doc = d.data_doc and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc
                          and p.cant > 0 and o_articol_stocabil(p.articol))
         order by d.data_doc, d.nr_doc
    loop
        i := i + 1;
        -- two receipts out of three; the rest wait for their receipt
        continue when i % 3 = 0;
        select c.vser_nr_doc into lnr from o_gen_calc_nr_doc('NIR', f.emitent, f.magazie_sursa, f.data_doc) c;
        perform o_gen_generare_NIR(f.data_doc, 'NIR', lnr, f.magazie_sursa, f.emitent, f.operator,
                                   f.data_doc, f.tip_doc, f.nr_doc);
        perform o_stoc_scad(f.data_doc, 'NIR', lnr);
    end loop;
end;
$$;

-- The consumption voucher of the shop in Ploiesti asks for more coffee than
-- it holds: operating it is refused until more is received.
do $$
declare
    lnr   text;
    lcant double precision;
begin
    select coalesce(sum(s.cant_sold), 0) + 5 into lcant
      from stoc s where s.magazie = 'M02' and s.articol = 'Cafea boabe Zarivo 1kg';
    select c.vser_nr_doc into lnr from o_gen_calc_nr_doc('BC', 'YRK', 'M02', current_date) c;
    insert into doc (data_doc, tip_doc, nr_doc, emitent, operator, eu_punct_lucru, magazie_sursa, moneda, curs,
                     data_emitere, data_crono, obs_txt)
    values (current_date, 'BC', lnr, 'YRK', 'YRK', 'Punct Lucru Ploiesti', 'M02', 'Lei', 1, current_date,
            localtimestamp, 'Consum cafea protocol');
    insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva, conts, conta, magazie)
    select current_date, 'BC', lnr, 1, a.articol, a.um, lcant, 0, a.proc_tva, '602', '602.01', 'M02'
      from articol a where a.articol = 'Cafea boabe Zarivo 1kg';
end;
$$;
