-- Company database: demo data of the internal supplier invoices.
-- Posting rules of the purchasing and payment types, euro rates for the
-- last year, and a year of internal invoices (up to the day the database
-- is built) from six suppliers in Lei and EUR: goods, services, reverse-
-- charge construction works, some paid in full or in part by bank
-- payments and one reduced by a credit note.

set client_min_messages = warning;

-- ---------------------------------------------------------------------------
-- Posting rules
-- ---------------------------------------------------------------------------
insert into regula_contare (tip_doc, moneda, conts_doc, conta_doc, conts_doc_tva, conta_doc_tva,
                            conts_gar, conta_gar, conts_gar_tva, conta_gar_tva)
values ('FactFI', 'Lei', '401', '401', '4426', '4426', '401', '401', '4426', '4426'),
       ('FactFI', 'EUR', '401', '401.EUR', '4426', '4426', '401', '401.EUR', '4426', '4426'),
       ('FactFI', 'USD', '401', '401.USD', '4426', '4426', '401', '401.USD', '4426', '4426'),
       ('FactFE', 'EUR', '401', '401.EUR', '4426', '4426', '401', '401.EUR', '4426', '4426'),
       ('FactFE', 'USD', '401', '401.USD', '4426', '4426', '401', '401.USD', '4426', '4426'),
       ('AVZ_F', 'Lei', '408', '408', '4428', '4428', null, null, null, null),
       ('DVI', 'Lei', '446', '446.03', '4426', '4426', null, null, null, null),
       ('OP_PL', 'Lei', '5121', '5121.01', null, null, null, null, null, null),
       ('OP_PL', 'EUR', '5124', '5124.EUR', null, null, null, null, null, null),
       ('CEC_PL', 'Lei', '5121', '5121.01', null, null, null, null, null, null),
       ('Reg_PL', 'Lei', '462', '462', null, null, null, null, null, null),
       ('Reg_PL', 'EUR', '462', '462', null, null, null, null, null, null);

-- Price policies the invoice's article picker recognises.
insert into politica_pret (politica_pret, politica_pret_den, discontinued)
values ('furnizor', 'Lista de preturi a furnizorului', false),
       ('clfurn', 'Lista de preturi client si furnizor', false),
       ('clfurn_gr', 'Lista de preturi client si furnizor pe grupe', false),
       ('dealer', 'Pret de dealer', false)
on conflict (politica_pret) do nothing;

-- ---------------------------------------------------------------------------
-- Euro rates of every working day of the last year
-- ---------------------------------------------------------------------------
insert into curs (data_curs, moneda, curs_bnr, curs_contabil, curs_vinzare, curs_vama)
select z::date, 'EUR', r, r, round((r * 1.01)::numeric, 4)::double precision, r
  from generate_series(current_date - 370, current_date, interval '1 day') z,
       lateral (select round((4.97 + 0.03 * sin(extract(doy from z) / 20.0))::numeric, 4)::double precision as r) x
 where extract(isodow from z) < 6
on conflict (data_curs, moneda) do nothing;

-- ---------------------------------------------------------------------------
-- Invoices. Each supplier sends about two invoices a month; the numbers are
-- the suppliers' own series. Every value is drawn from a hash of the
-- invoice's ordinal, so the same build gives the same invoices.
-- ---------------------------------------------------------------------------
do $$
declare
    furnizori constant text[] := array['ALFA DISTRIBUTIE SRL', 'BETA IMPORT SRL', 'DELTA CONSTRUCT SRL',
                                       'O''BRIEN TRADING SRL', 'EUROTECH GMBH', 'AUSTRIA PAPIER AG'];
    serii constant text[] := array['ALF', 'BIM', 'DLC', 'OBT', 'ETG', 'APG'];
    monede constant text[] := array['Lei', 'EUR', 'Lei', 'Lei', 'EUR', 'EUR'];
    articole_marfa constant text[] := array['Cafea boabe Zarivo 1kg', 'Apa minerala Montebrun 0.5L',
                                            'Laptop Nordica 15', 'Monitor Nordica 24', 'Mouse Nordica fara fir'];
    preturi_marfa constant double precision[] := array[58, 1.55, 2450, 890, 65];
    i integer;
    f integer;
    h bigint;
    ldata date;
    lnr text;
    lmon text;
    lcurs double precision;
    lfel text;
    lpl text;
    nr_poz integer;
    p integer;
    lart text;
    lpret double precision;
    lcant double precision;
    ltva double precision;
    ltrat text;
    lconts text;
    lconta text;
    lbaza double precision;
    ltva_sum double precision;
begin
    for i in 1 .. 144 loop
        f := 1 + (i - 1) % 6;
        h := abs(hashtext('factfi-demo-' || i));
        ldata := current_date - 365 + ((i - 1) * 365 / 144) + (h % 3)::integer;
        if ldata > current_date then
            ldata := current_date;
        end if;
        lnr := serii[f] || lpad((1000 + i)::text, 5, '0');
        lmon := monede[f];
        lcurs := 1;
        if lmon <> 'Lei' then
            select c.curs_bnr into lcurs from curs c
             where c.moneda = lmon and c.data_curs <= ldata order by c.data_curs desc limit 1;
        end if;
        -- construction works are invoiced with reverse charge
        lfel := case when f = 3 then 'Taxare Inversa' when f = 4 and h % 4 = 0 then 'Servicii' end;
        lpl := case when h % 5 = 0 then 'Punct Lucru Ploiesti' else 'Sediu Bucuresti' end;

        insert into doc (data_doc, tip_doc, nr_doc, tip_doc_fel, emitent, operator, partener, eu_punct_lucru,
                         magazie_sursa, moneda, curs, data_emitere, data_scadenta, data_crono,
                         da_nu_contare, da_nu_jurnal_tva, da_nu_tva_la_incasare,
                         conts_doc, conta_doc, conts_doc_tva, conta_doc_tva, conts_gar, conta_gar,
                         conts_gar_tva, conta_gar_tva, jurnal, obs_txt)
        values (ldata, 'FactFI', lnr, lfel, 'YRK', 'YRK', furnizori[f], lpl,
                case when lpl = 'Punct Lucru Ploiesti' then 'M02' else 'M01' end, lmon, lcurs,
                ldata, ldata + (15 * (1 + h % 4))::integer, ldata + time '09:00' + (h % 480) * interval '1 minute',
                true, true, f = 4 and h % 3 = 0,
                '401', case when lmon = 'Lei' then '401' else '401.EUR' end, '4426', '4426',
                '401', case when lmon = 'Lei' then '401' else '401.EUR' end, '4426', '4426', 'JC',
                case when h % 7 = 0 then 'Livrare partiala' end);

        nr_poz := 1 + (h / 7 % 4)::integer;
        lbaza := 0;
        ltva_sum := 0;
        for p in 1 .. nr_poz loop
            ltrat := null;
            if f = 3 then
                lart := 'Transport marfa intern';
                lpret := 120 + (h / (p + 1)) % 80;
                lcant := 8 * p;
                ltva := 19;
                ltrat := 'TaxInversa';
                lconts := '628'; lconta := '628.01';
            elsif f = 4 and h % 4 = 0 then
                lart := 'Consultanta fiscala';
                lpret := 250;
                lcant := 2 + p;
                ltva := 19;
                lconts := '628'; lconta := '628.01';
            else
                lart := articole_marfa[1 + ((h / (11 * p)) % 5)::integer];
                lpret := preturi_marfa[array_position(articole_marfa, lart)];
                if lmon <> 'Lei' then
                    lpret := round((lpret / lcurs)::numeric, 2)::double precision;
                end if;
                lcant := 1 + (h / (13 * p)) % 20;
                select a.proc_tva into ltva from articol a where a.articol = lart;
                lconts := '371'; lconta := case when lpl = 'Punct Lucru Ploiesti' then '371.02' else '371.01' end;
            end if;
            -- suppliers from abroad charge no Romanian VAT
            if f in (5, 6) then
                ltva := 0;
            end if;
            insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva, tip_tratare_tva,
                                 conts, conta, magazie, da_nu_nevoi_firma)
            select ldata, 'FactFI', lnr, p, a.articol, a.um, lcant, lpret, ltva, ltrat, lconts, lconta,
                   case when lpl = 'Punct Lucru Ploiesti' then 'M02' else 'M01' end, false
              from articol a where a.articol = lart;
            lbaza := lbaza + lpret * lcant;
            if ltrat is null then
                ltva_sum := ltva_sum + lpret * lcant * ltva / 100;
            end if;
        end loop;

        -- the supplier's stated totals; now and then a rounding cent apart
        update doc
           set val_mon_marfa = round(lbaza::numeric, 2),
               val_mon_tva = round(ltva_sum::numeric, 2) + case when h % 17 = 0 then 0.01 else 0 end,
               val_mon = round(lbaza::numeric, 2) + round(ltva_sum::numeric, 2)
                         + case when h % 17 = 0 then 0.01 else 0 end
         where data_doc = ldata and tip_doc = 'FactFI' and nr_doc = lnr;
    end loop;
end;
$$;

-- A reverse-charge invoice states the VAT it owes on its own: the stated
-- VAT of those invoices is that of their lines.
update doc d
   set val_mon_tva = s.tva, val_mon = d.val_mon_marfa + s.tva
  from (select p.data_doc, p.tip_doc, p.nr_doc, round(sum(p.pret * p.cant * p.proc_tva / 100)::numeric, 2) as tva
          from doc_poz p
         where p.tip_doc = 'FactFI' and p.tip_tratare_tva = 'TaxInversa'
         group by p.data_doc, p.tip_doc, p.nr_doc) s
 where d.data_doc = s.data_doc and d.tip_doc = s.tip_doc and d.nr_doc = s.nr_doc
   and d.tip_doc_fel = 'Taxare Inversa';

-- ---------------------------------------------------------------------------
-- Payments: invoices due more than a month ago are paid by bank, most in
-- full, every fourth one in half; a reverse-charge invoice is paid without
-- its VAT.
-- ---------------------------------------------------------------------------
insert into doc (data_doc, tip_doc, nr_doc, emitent, operator, partener, eu_punct_lucru, moneda, curs,
                 val_mon, conts_doc, conta_doc, jurnal, reprezentind, da_nu_contare, data_crono)
select d.data_scadenta, 'OP_PL', 'OP' || lpad(row_number() over (order by d.data_doc, d.nr_doc)::text, 6, '0'),
       'YRK', 'YRK', d.partener, d.eu_punct_lucru, d.moneda, d.curs,
       round(((d.val_mon - case when d.tip_doc_fel = 'Taxare Inversa' then d.val_mon_tva else 0 end)
              * case when abs(hashtext(d.nr_doc)) % 4 = 0 then 0.5 else 1 end)::numeric, 2),
       case when d.moneda = 'Lei' then '5121' else '5124' end,
       case when d.moneda = 'Lei' then '5121.01' else '5124.EUR' end, 'JB',
       left('Plata Factura ' || d.nr_doc || ' din ' || to_char(d.data_doc, 'DD.MM.YYYY'), 50), true,
       d.data_scadenta + time '11:00'
  from doc d
 where d.tip_doc = 'FactFI' and d.data_scadenta < current_date - 30;

insert into doc_fin (data_doc_fin, tip_doc_fin, nr_doc_fin, data_doc_com, tip_doc_com, nr_doc_com,
                     val_fin, val_com, data_repartizare, da_nu_garantie)
select o.data_doc, o.tip_doc, o.nr_doc, d.data_doc, d.tip_doc, d.nr_doc, o.val_mon, o.val_mon, o.data_doc, false
  from doc o
  join doc d on d.tip_doc = 'FactFI' and d.partener = o.partener and d.data_scadenta = o.data_doc
            and o.reprezentind = left('Plata Factura ' || d.nr_doc || ' din ' || to_char(d.data_doc, 'DD.MM.YYYY'), 50)
 where o.tip_doc = 'OP_PL';

-- ---------------------------------------------------------------------------
-- A credit note of the first supplier reducing its latest unpaid invoice.
-- ---------------------------------------------------------------------------
insert into doc (data_doc, tip_doc, nr_doc, emitent, operator, partener, eu_punct_lucru, magazie_sursa, moneda, curs,
                 val_mon, val_mon_tva, val_mon_marfa, data_emitere, data_scadenta, data_crono,
                 da_nu_contare, da_nu_jurnal_tva, conts_doc, conta_doc, conts_doc_tva, conta_doc_tva, jurnal, obs_txt)
values (current_date - 5, 'FactFI', 'ALF-R0001', 'YRK', 'YRK', 'ALFA DISTRIBUTIE SRL', 'Sediu Bucuresti', 'M01',
        'Lei', 1, -119, -19, -100, current_date - 5, current_date - 5, (current_date - 5) + time '10:00',
        true, true, '401', '401', '4426', '4426', 'JC', 'Retur marfa neconforma');
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva, conts, conta, magazie)
values (current_date - 5, 'FactFI', 'ALF-R0001', 1, 'Mouse Nordica fara fir', 'BUC', -1, 100, 19, '371', '371.01', 'M01');
insert into doc_dimin (data_doc_rosu, tip_doc_rosu, nr_doc_rosu, data_doc_negru, tip_doc_negru, nr_doc_negru,
                       val_dimin, data_repartizare, emitent)
select current_date - 5, 'FactFI', 'ALF-R0001', d.data_doc, d.tip_doc, d.nr_doc, 119, current_date - 5, 'YRK'
  from doc d
 where d.tip_doc = 'FactFI' and d.partener = 'ALFA DISTRIBUTIE SRL' and d.val_mon > 119
   and coalesce(d.val_mon_pl, 0) = 0
 order by d.data_doc desc, d.nr_doc desc
 limit 1;
