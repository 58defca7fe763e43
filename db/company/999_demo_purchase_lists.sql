-- Demo: the purchase lists and the purchase journal over periods the other
-- lists do not read. ALFA DISTRIBUTIE SRL invoices in December 2006 (the
-- older journal), April and May 2008 (either side of the journal's new
-- layout), and March 2013 under VAT on payment (paid in two parts, one in
-- April), at both work points; EUROTECH GMBH invoices goods and a service
-- from the EU in March 2013; one line in reverse charge. Every invoice is
-- paid by the end of April 2013, so the rest-to-pay lists of today do not
-- see them.

set client_min_messages = warning;

insert into raport (raport, den_raport, aplicatie, clasa, grupa, discontinued)
values ('FurnIntrCPD10R1', 'Intrari furnizori pe conturi si articole', 'Furnizori', 'Cumparari', 'Cumparari', false),
       ('FurnIntrFPD10R2', 'Intrari furnizori pe furnizori si articole', 'Furnizori', 'Cumparari', 'Cumparari', false),
       ('FurnIntrCD10R3', 'Intrari furnizori pe conturi detaliat', 'Furnizori', 'Cumparari', 'Cumparari', false),
       ('FurnIntrCC10R4', 'Intrari furnizori pe conturi centralizat', 'Furnizori', 'Cumparari', 'Cumparari', false),
       ('FurnIntrComD', 'Cheltuieli pe comenzi interne detaliat', 'Furnizori', 'Cumparari', 'Cumparari', false),
       ('FurnIntrComC', 'Cheltuieli pe comenzi interne centralizat', 'Furnizori', 'Cumparari', 'Cumparari', false),
       ('FurnSahD10R5', 'Fisa conturi cumparari', 'Furnizori', 'Cumparari', 'Cumparari', false),
       ('FurnSahGD10R5', 'Fisa conturi cumparari pe gestiuni', 'Furnizori', 'Cumparari', 'Cumparari', false),
       ('FurnSahContFC10R7', 'Cumparari cu TVA pe puncte de lucru', 'Furnizori', 'Cumparari', 'Cumparari', false),
       ('FurnSahContC10R8', 'Cumparari cu TVA pe conturi', 'Furnizori', 'Cumparari', 'Cumparari', false),
       ('FurnFactPlati', 'Facturi furnizori si platile lor', 'Furnizori', 'Cumparari', 'Cumparari', false),
       ('FurnIntrZile', 'Intrari furnizori pe zile', 'Furnizori', 'Cumparari', 'Cumparari', false),
       ('FurnIntrDet', 'Intrari furnizori pe zile detaliat', 'Furnizori', 'Cumparari', 'Cumparari', false),
       ('AIC-LIC', 'Achizitii intracomunitare', 'Furnizori', 'Cumparari', 'Cumparari', false),
       ('FurnTopCumpC', 'Top furnizori', 'Furnizori', 'Cumparari', 'Cumparari', false),
       ('FurnFactPerD', 'Facturi furnizori ale perioadei detaliat', 'Furnizori', 'Cumparari', 'Cumparari', false),
       ('FurnFactPerC', 'Facturi furnizori ale perioadei centralizat', 'Furnizori', 'Cumparari', 'Cumparari', false),
       ('FurnJurnalCump4R1', 'Jurnal de cumparari pe puncte de lucru', 'Furnizori', 'Jurnal cumparari', 'Jurnale', false),
       ('FurnJurnalCump4R', 'Jurnal de cumparari', 'Furnizori', 'Jurnal cumparari', 'Jurnale', false),
       ('FurnJurnalCumpConsignatie', 'Jurnal de cumparari consignatie', 'Furnizori', 'Jurnal cumparari', 'Jurnale', false),
       ('FurnJurnalCump4R1Loc', 'Jurnal de cumparari pe locuri de cost', 'Furnizori', 'Jurnal cumparari', 'Jurnale', false),
       ('FurnJurnalCumpTVALaPlata', 'Jurnal de cumparari cu TVA la plata', 'Furnizori', 'Jurnal cumparari', 'Jurnale', false),
       ('CentralizatorJurnalCump', 'Centralizator jurnal de cumparari', 'Furnizori', 'Jurnal cumparari', 'Jurnale', false),
       ('FurnJurnCump_Holding', 'Jurnal de cumparari al grupului', 'Furnizori', 'Jurnal cumparari', 'Jurnale', false);

do $$
declare
    d record;
begin
    for d in select * from (values
        (date '2006-12-14', 'JC-0612', 'ALFA DISTRIBUTIE SRL', 'Sediu Bucuresti', 'Lei', 1.0, false, false, 19.0, 'Laptop Nordica 15', 2, 2500.0),
        (date '2008-04-22', 'JC-0804', 'ALFA DISTRIBUTIE SRL', 'Sediu Bucuresti', 'Lei', 1.0, false, false, 19.0, 'Monitor Nordica 24', 3, 700.0),
        (date '2008-05-12', 'JC-0805', 'ALFA DISTRIBUTIE SRL', 'Punct Lucru Ploiesti', 'Lei', 1.0, false, false, 9.0, 'Apa minerala Montebrun 0.5L', 500, 1.6),
        (date '2013-03-05', 'JC-1303A', 'ALFA DISTRIBUTIE SRL', 'Sediu Bucuresti', 'Lei', 1.0, true, false, 24.0, 'Laptop Nordica 15', 1, 3000.0),
        (date '2013-03-08', 'JC-1303B', 'ALFA DISTRIBUTIE SRL', 'Punct Lucru Ploiesti', 'Lei', 1.0, false, false, 9.0, 'Apa minerala Montebrun 0.5L', 1000, 1.5),
        (date '2013-03-12', 'JC-1303C', 'EUROTECH GMBH', 'Sediu Bucuresti', 'EUR', 4.39, false, true, 0.0, 'Mouse Nordica fara fir', 20, 10.0))
        as t(data_doc, nr_doc, partener, pl, moneda, curs, la_plata, ue, proc_tva, articol, cant, pret)
    loop
        insert into doc (data_doc, tip_doc, nr_doc, partener, eu_punct_lucru, moneda, curs, da_nu_tva_la_incasare,
                         da_nu_ue, da_nu_jurnal_tva, conts_doc, conta_doc, jurnal, emitent, operator, data_emitere,
                         data_scadenta, data_crono)
        values (d.data_doc, 'FactFI', d.nr_doc, d.partener, d.pl, d.moneda, d.curs, d.la_plata, d.ue, true, '401',
                '401', 'JC', 'YRK', 'YRK', d.data_doc, d.data_doc + 30, d.data_doc + time '10:00');
        insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva, conts, conta,
                             tip_tratare_tva)
        values (d.data_doc, 'FactFI', d.nr_doc, 1, d.articol, 'BUC', d.cant, d.pret, d.proc_tva, '371', '371', 'N');
    end loop;
    -- the EU supplier's installation is a service; one local line is in
    -- reverse charge
    insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva, conts, conta)
    values (date '2013-03-12', 'FactFI', 'JC-1303C', 2, 'Abonament mentenanta anual', 'BUC', 1, 50, 0, '628', '628');
    insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva, conts, conta,
                         tip_tratare_tva)
    values (date '2013-03-08', 'FactFI', 'JC-1303B', 2, 'Laptop Nordica 15', 'BUC', 1, 2000, 24, '371', '371', 'TI');

    -- the stated totals: lines and VAT (none on the reverse-charge line and
    -- the intra-community invoice, whose VAT the journal computes)
    update doc x
       set val_mon_marfa = s.marfa, val_mon_tva = s.tva, val_mon = s.marfa + s.tva
      from (select p.data_doc, p.tip_doc, p.nr_doc,
                   round(sum(p.cant * p.pret)::numeric, 2)::double precision as marfa,
                   round(sum(case when p.tip_tratare_tva = 'TI' then 0 else p.cant * p.pret * p.proc_tva / 100 end)::numeric, 2)
                       ::double precision as tva
              from doc_poz p
             where p.tip_doc = 'FactFI' and p.nr_doc like 'JC-%'
             group by p.data_doc, p.tip_doc, p.nr_doc) s
     where x.data_doc = s.data_doc and x.tip_doc = s.tip_doc and x.nr_doc = s.nr_doc;

    -- the payments: every invoice in full within its month, except the one
    -- under VAT on payment, paid 1000 lei in March and the rest in April
    for d in select x.*, row_number() over (order by x.data_doc, x.nr_doc) as i
               from doc x where x.tip_doc = 'FactFI' and x.nr_doc like 'JC-%' loop
        perform 1;
        insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, val_mon, conts_doc, conta_doc, jurnal,
                         eu_punct_lucru, emitent, operator, data_crono)
        values (d.data_doc + 10, 'OP_PL', 'OPJ' || lpad(d.i::text, 3, '0'), d.partener, d.moneda, d.curs,
                case when d.da_nu_tva_la_incasare then 1000 else d.val_mon end,
                '5121', '5121', 'JB', d.eu_punct_lucru, 'YRK', 'YRK', (d.data_doc + 10)::timestamp);
        insert into doc_fin (data_doc_fin, tip_doc_fin, nr_doc_fin, data_doc_com, tip_doc_com, nr_doc_com,
                             val_fin, val_com, data_repartizare)
        values (d.data_doc + 10, 'OP_PL', 'OPJ' || lpad(d.i::text, 3, '0'), d.data_doc, d.tip_doc, d.nr_doc,
                case when d.da_nu_tva_la_incasare then 1000 else d.val_mon end,
                case when d.da_nu_tva_la_incasare then 1000 else d.val_mon end, d.data_doc + 10);
        if d.da_nu_tva_la_incasare then
            insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, val_mon, conts_doc, conta_doc, jurnal,
                             eu_punct_lucru, emitent, operator, data_crono)
            values (date '2013-04-10', 'OP_PL', 'OPJ-R', d.partener, d.moneda, d.curs, d.val_mon - 1000,
                    '5121', '5121', 'JB', d.eu_punct_lucru, 'YRK', 'YRK', timestamp '2013-04-10 10:00');
            insert into doc_fin (data_doc_fin, tip_doc_fin, nr_doc_fin, data_doc_com, tip_doc_com, nr_doc_com,
                                 val_fin, val_com, data_repartizare)
            values (date '2013-04-10', 'OP_PL', 'OPJ-R', d.data_doc, d.tip_doc, d.nr_doc, d.val_mon - 1000,
                    d.val_mon - 1000, date '2013-04-10');
        end if;
    end loop;
end;
$$;
