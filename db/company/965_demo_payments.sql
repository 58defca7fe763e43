-- Company database: demo data of payments, settlements and postings: a few
-- internal invoices paid in full or in part from the cash desks (Lei and
-- EUR), one with a guarantee withheld and two due dates, free posting lines
-- on one, and the sundry-payment posting rules.

set client_min_messages = warning;

insert into regula_contare (tip_doc, moneda, conts_doc, conta_doc)
values ('DIV_PL', 'Lei', '462', '462'),
       ('DIV_PL', 'EUR', '462', '462'),
       ('Ch_PL', 'Lei', '5311', '5311.01'),
       ('Ch_PL', 'EUR', '5314', '5314.EUR')
on conflict (tip_doc, moneda) do nothing;

insert into cont_fix (functionalitate_conts, conts, conta)
values ('TVA Taxare Inversa', '4427', '4427')
on conflict (functionalitate_conts) do nothing;

do $$
declare
    f record;
    i integer := 0;
    plata double precision;
begin
    -- The oldest unpaid invoices of each currency: every other one paid in
    -- full from its cash desk, the others by half; a reverse-charge invoice
    -- without its VAT, which the supplier is not owed.
    for f in select d.* from doc d
              where d.tip_doc = 'FactFI' and coalesce(d.val_mon_pl, 0) = 0 and coalesce(d.val_mon, 0) > 0
              order by d.data_doc, d.nr_doc
              limit 6 loop
        i := i + 1;
        plata := f.val_mon - case when f.tip_doc_fel = 'Taxare Inversa' then coalesce(f.val_mon_tva, 0) else 0 end;
        plata := case when i % 2 = 1 then plata else round((plata / 2)::numeric, 2)::double precision end;
        insert into doc (data_doc, tip_doc, nr_doc, casa, partener, moneda, curs, val_mon, conts_doc, conta_doc,
                         jurnal, eu_punct_lucru, reprezentind, da_nu_contare, da_nu_direct, emitent, operator,
                         data_crono)
        values (f.data_doc + 3, 'Ch_PL', 'DCH' || lpad(i::text, 4, '0'),
                case when f.moneda = 'EUR' then 'Casa Valuta EUR' else 'Casa Lei' end, f.partener,
                coalesce(f.moneda, 'Lei'), coalesce(f.curs, 1), plata,
                case when f.moneda = 'EUR' then '5314' else '5311' end,
                case when f.moneda = 'EUR' then '5314.EUR' else '5311.01' end,
                'JCS', f.eu_punct_lucru, left('Plata Factura ' || f.nr_doc || ' din ' || to_char(f.data_doc, 'DD.MM.YYYY'), 50),
                true, false, 'YRK', 'YRK', (f.data_doc + 3)::timestamp);
        insert into doc_fin (data_doc_fin, tip_doc_fin, nr_doc_fin, data_doc_com, tip_doc_com, nr_doc_com,
                             val_fin, val_com, data_repartizare)
        values (f.data_doc + 3, 'Ch_PL', 'DCH' || lpad(i::text, 4, '0'), f.data_doc, f.tip_doc, f.nr_doc,
                plata, plata, f.data_doc + 3);
    end loop;

    -- A guarantee of 5 % withheld from the latest invoice in Lei, due in a
    -- year, and its payment split over two due dates.
    select d.* into f from doc d
     where d.tip_doc = 'FactFI' and coalesce(d.moneda, 'Lei') = 'Lei' and coalesce(d.val_mon, 0) > 0
     order by d.data_doc desc, d.nr_doc desc limit 1;
    if found then
        update doc set val_mon_gar = round((f.val_mon * 0.05)::numeric, 2)::double precision,
                       val_mon_gar_tva = round((f.val_mon * 0.05 * 19 / 119)::numeric, 2)::double precision,
                       proc_tva = 19, data_scadenta_gar = f.data_doc + 365
         where data_doc = f.data_doc and tip_doc = f.tip_doc and nr_doc = f.nr_doc;
        insert into doc_scadenta_gar (data_doc, tip_doc, nr_doc, data_scadenta_gar, val_mon_gar, proc_tva, val_mon_gar_tva)
        values (f.data_doc, f.tip_doc, f.nr_doc, f.data_doc + 365, round((f.val_mon * 0.05)::numeric, 2), 19,
                round((f.val_mon * 0.05 * 19 / 119)::numeric, 2));
        insert into doc_scadenta (data_doc, tip_doc, nr_doc, data_scadenta, val_mon_scadenta)
        values (f.data_doc, f.tip_doc, f.nr_doc, f.data_doc + 30, round((f.val_mon / 2)::numeric, 2)),
               (f.data_doc, f.tip_doc, f.nr_doc, f.data_doc + 60,
                f.val_mon - round((f.val_mon / 2)::numeric, 2)::double precision);
        insert into doc_contare (data_doc, tip_doc, nr_doc, scv, explicatie, jurnal, conts_db, conta_db, moneda_db,
                                 valoare_db, curs_db, conts_cr, conta_cr, moneda_cr, valoare_cr, curs_cr, valoare_lei,
                                 dbcr, aplicatie)
        values (f.data_doc, f.tip_doc, f.nr_doc, 1, 'Regularizare cheltuieli', 'JD', '301', '301', 'Lei', 100, 1,
                '401', '401', 'Lei', 100, 1, 100, 'DB', 'Furnizori');
    end if;
end;
$$;
