-- Company database: purchases made from the sales of another company of the
-- group, prices carried back from group invoices, and supplier invoices made
-- from payment orders.

set client_min_messages = warning;

-- A value of a libpq connection string, quoted.
create or replace function o_holding_conninfo_valoare(pvaloare text)
returns text
language sql
immutable
as $$
    select '''' || replace(replace(coalesce(pvaloare, ''), '\', '\\'), '''', '\''') || '''';
$$;

-- ---------------------------------------------------------------------------
-- o_holding_completare_nomenclatoare: makes the master data that the rows of
-- ptabela (the shape of temp_cmd_f: articol, um and the seller's article data
-- aum, aproc_tva, amoneda, ada_nu_stocabil, acod_bare, agrupa_articol,
-- aproducator) name and this database lacks, in this order: article groups,
-- producers (as suppliers and producers), units, then the articles with the
-- default accounts of regula_contare_articol. A bar code that already
-- belongs to an article here is not copied.
-- ---------------------------------------------------------------------------
create or replace function o_holding_completare_nomenclatoare(ptabela regclass)
returns void
language plpgsql
volatile
as $$
begin
    execute format($q$
        insert into grupa_articol (grupa_articol, den_grupa_articol)
        select distinct t.agrupa_articol, t.agrupa_articol
          from %s t
         where coalesce(trim(t.agrupa_articol), '') <> ''
           and not exists (select 1 from grupa_articol g where g.grupa_articol = t.agrupa_articol)$q$, ptabela);
    execute format($q$
        insert into partener (partener, da_nu_furnizor, da_nu_producator)
        select distinct t.aproducator, true, true
          from %s t
         where coalesce(trim(t.aproducator), '') <> ''
           and not exists (select 1 from partener p where p.partener = t.aproducator)$q$, ptabela);
    execute format($q$
        insert into um (um)
        select distinct t.um
          from %s t
         where coalesce(trim(t.um), '') <> ''
           and not exists (select 1 from um u where u.um = t.um)$q$, ptabela);
    execute format($q$
        insert into um (um)
        select distinct t.aum
          from %s t
         where coalesce(trim(t.aum), '') <> ''
           and not exists (select 1 from um u where u.um = t.aum)$q$, ptabela);
    execute format($q$
        update %s t
           set acod_bare = null
         where t.acod_bare is not null
           and exists (select 1 from articol a where a.cod_bare = t.acod_bare)$q$, ptabela);
    execute format($q$
        insert into articol (articol, um, proc_tva, moneda, da_nu_stocabil, cod_bare, grupa_articol, producator,
                             conts_cump, conta_cump, conts_chelt, conta_chelt, conts_venit, conta_venit)
        select distinct on (t.articol)
               t.articol, coalesce(nullif(trim(t.aum), ''), t.um), coalesce(t.aproc_tva, t.proc_tva, 0), t.amoneda,
               coalesce(t.ada_nu_stocabil, false), nullif(trim(t.acod_bare), ''),
               nullif(trim(t.agrupa_articol), ''), nullif(trim(t.aproducator), ''),
               r.conts_cump, r.conta_cump, r.conts_chelt, r.conta_chelt, r.conts_venit, r.conta_venit
          from %s t
          left join regula_contare_articol r on true
         where coalesce(trim(t.articol), '') <> ''
           and not exists (select 1 from articol a where a.articol = t.articol)
         order by t.articol, t.scv$q$, ptabela);
end;
$$;

-- ---------------------------------------------------------------------------
-- o_gen_factfi_din_factci: the supplier document of a sales document that
-- another company of the group issued to this company: an internal supplier
-- invoice (FactFI) for a customer invoice (FactCI), a supplier delivery note
-- (AVZ_F) for a customer delivery note, with the same date and number. The
-- other company's database is read at pip:pport/pdb as pu. The seller becomes
-- the partner (made from its own company data when this database does not
-- know its fiscal code); the articles it names are made as for a group order.
-- Everything is written in the caller's transaction: a failure leaves nothing.
-- ---------------------------------------------------------------------------
create or replace function o_gen_factfi_din_factci(pcine text, pdatadoc date, ptipdoc text, pnrdoc text, pip text,
                                                   pport text, pdb text, pu text, pp text)
returns boolean
language plpgsql
volatile
as $$
declare
    lconn     text := format('host=%s port=%s dbname=%s user=%s password=%s connect_timeout=10',
                             o_holding_conninfo_valoare(pip), o_holding_conninfo_valoare(pport),
                             o_holding_conninfo_valoare(pdb), o_holding_conninfo_valoare(pu),
                             o_holding_conninfo_valoare(pp));
    ltip      text := case when ptipdoc = 'FactCI' then 'FactFI' else 'AVZ_F' end;
    lsursa    text := format('%s %s din %s', ptipdoc, pnrdoc, to_char(pdatadoc, 'DD.MM.YYYY'));
    lfirma    record;
    d         record;
    lpartener text;
begin
    if exists (select 1 from doc where data_doc = pdatadoc and tip_doc = ltip and nr_doc = pnrdoc) then
        raise exception 'Documentul % % din % exista deja', ltip, pnrdoc, to_char(pdatadoc, 'DD.MM.YYYY');
    end if;

    select * into lfirma from dblink(lconn, 'select eu, cod_cci from eu limit 1') as t(eu text, cod_cci text);
    select * into d
      from dblink(lconn, format('select moneda, curs, val_mon, val_mon_tva, val_mon_marfa, data_scadenta
                                   from doc where data_doc = %L and tip_doc = %L and nr_doc = %L',
                                pdatadoc, ptipdoc, pnrdoc))
           as t(moneda text, curs double precision, val_mon double precision, val_mon_tva double precision,
                val_mon_marfa double precision, data_scadenta date);
    if not found then
        raise exception 'Documentul % nu exista in baza de date %', lsursa, pdb;
    end if;

    select p.partener into lpartener
      from partener p
     where p.cod_cci = lfirma.cod_cci and not p.discontinued
     order by p.partener
     limit 1;
    if lpartener is null then
        lpartener := lfirma.eu;
        insert into partener (partener, cod_cci, da_nu_furnizor, da_nu_persoana_juridica)
        values (lpartener, lfirma.cod_cci, true, true)
        on conflict (partener) do nothing;
    end if;

    drop table if exists pg_temp.holding_poz;
    create temp table holding_poz (
        scv integer, articol text, detaliu_articol text, um text, cant double precision, pret double precision,
        proc_tva double precision, ada_nu_stocabil boolean, aum text, aproc_tva double precision, amoneda text,
        acod_bare text, agrupa_articol text, aproducator text
    ) on commit drop;
    insert into holding_poz
    select *
      from dblink(lconn, format('select p.scv, p.articol, p.detaliu_articol, p.um, p.cant, p.pret, p.proc_tva,
                                        a.da_nu_stocabil, a.um, a.proc_tva, a.moneda, a.cod_bare, a.grupa_articol,
                                        a.producator
                                   from doc_poz p
                                   left join articol a on a.articol = p.articol
                                  where p.data_doc = %L and p.tip_doc = %L and p.nr_doc = %L',
                                pdatadoc, ptipdoc, pnrdoc))
           as t(scv integer, articol text, detaliu_articol text, um text, cant double precision,
                pret double precision, proc_tva double precision, ada_nu_stocabil boolean, aum text,
                aproc_tva double precision, amoneda text, acod_bare text, agrupa_articol text, aproducator text);
    perform o_holding_completare_nomenclatoare(to_regclass('pg_temp.holding_poz'));

    insert into doc (data_doc, tip_doc, nr_doc, emitent, operator, partener, eu_punct_lucru, magazie_sursa,
                     moneda, curs, val_mon, val_mon_tva, val_mon_marfa, data_emitere, data_scadenta, data_crono,
                     da_nu_contare, da_nu_jurnal_tva, conts_doc, conta_doc, conts_doc_tva, conta_doc_tva, jurnal,
                     doc_la_partener, procedura_import, obs_txt)
    select pdatadoc, ltip, pnrdoc, pcine, pcine, lpartener, e.eu_punct_lucru, e.magazie_dest_default,
           coalesce(d.moneda, 'Lei'), coalesce(d.curs, 1), d.val_mon, d.val_mon_tva, d.val_mon_marfa, pdatadoc,
           coalesce(d.data_scadenta, pdatadoc), localtimestamp, true, true,
           r.conts_doc, r.conta_doc, r.conts_doc_tva, r.conta_doc_tva, t.jurnal, pnrdoc, 'Holding',
           left(format('Din %s emis de %s', lsursa, lfirma.eu), 200)
      from (select 1) x
      left join emitent e on e.emitent = pcine
      left join regula_contare r on r.tip_doc = ltip and r.moneda = coalesce(d.moneda, 'Lei') and not r.discontinued
      left join tip_doc t on t.tip_doc = ltip;

    insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, detaliu_articol, um, cant, pret, proc_tva,
                         conts, conta, magazie)
    select pdatadoc, ltip, pnrdoc, h.scv, h.articol, h.detaliu_articol, h.um, h.cant, h.pret, h.proc_tva,
           r.conts_cump, r.conta_cump, e.magazie_dest_default
      from holding_poz h
      left join regula_contare_articol r on true
      left join emitent e on e.emitent = pcine
     order by h.scv;

    insert into doc_creare (data_doc, tip_doc, nr_doc, data_doc_sursa, tip_doc_sursa, nr_doc_sursa)
    values (pdatadoc, ltip, pnrdoc, pdatadoc, ptipdoc, pnrdoc);
    return true;
end;
$$;

-- ---------------------------------------------------------------------------
-- o_modificare_pret_aviz_si_nir_din_factfi: the supplier delivery notes
-- dated in the open accounting month (the month of the accounting close
-- date, its first open day) take the prices of the invoice lines that name
-- their lines as initial, and the goods receipts made from those notes the
-- same prices in lei. Returns how many lines of each changed.
-- ---------------------------------------------------------------------------
create or replace function o_modificare_pret_aviz_si_nir_din_factfi(out nr_poz_avz integer, out nr_poz_nir integer)
returns record
language plpgsql
volatile
as $$
declare
    lincep date;
    lsf    date;
begin
    select date_trunc('month', a.data_co)::date into lincep
      from aplicatie a
     where a.aplicatie = 'Contabilitate';
    nr_poz_avz := 0;
    nr_poz_nir := 0;
    if lincep is null then
        return;
    end if;
    lsf := (lincep + interval '1 month')::date;

    -- the latest invoice line of each note line gives the price
    update doc_poz a
       set pret = f.pret,
           val_poz_recalc = round((coalesce(a.cant, 0) * f.pret)::numeric, 2)
      from (select distinct on (p.data_doc_initial, p.nr_doc_initial, p.scv_initial)
                   p.data_doc_initial, p.nr_doc_initial, p.scv_initial, p.pret
              from doc_poz p
             where p.tip_doc = 'FactFI' and p.tip_doc_initial = 'AVZ_F'
               and p.data_doc_initial >= lincep and p.data_doc_initial < lsf
               and p.pret is not null
             order by p.data_doc_initial, p.nr_doc_initial, p.scv_initial, p.data_doc desc, p.nr_doc desc) f
     where a.tip_doc = 'AVZ_F'
       and a.data_doc = f.data_doc_initial and a.nr_doc = f.nr_doc_initial and a.scv = f.scv_initial
       and a.pret is distinct from f.pret;
    get diagnostics nr_poz_avz = row_count;

    update doc_poz n
       set pret = q.pret_lei,
           pret_mon = a.pret,
           val_poz_recalc = round((coalesce(n.cant, 0) * q.pret_lei)::numeric, 2)
      from doc_poz a
      join doc ad on ad.data_doc = a.data_doc and ad.tip_doc = a.tip_doc and ad.nr_doc = a.nr_doc
      cross join lateral (select round((a.pret * case when coalesce(ad.moneda, 'Lei') = 'Lei' then 1
                                                      else coalesce(ad.curs, 1) end)::numeric, 4)::double precision
                                 as pret_lei) q
     where n.tip_doc = 'NIR'
       and a.tip_doc = 'AVZ_F' and a.data_doc >= lincep and a.data_doc < lsf
       and n.data_doc_initial = a.data_doc and n.tip_doc_initial = a.tip_doc and n.nr_doc_initial = a.nr_doc
       and n.scv_initial = a.scv
       and n.pret is distinct from q.pret_lei;
    get diagnostics nr_poz_nir = row_count;

    -- headers of the notes and receipts of the month follow their lines
    update doc d
       set val_mon_marfa = x.baza, val_mon_tva = x.tva, val_mon = (x.baza::numeric + x.tva::numeric)::double precision
      from (select p.data_doc, p.tip_doc, p.nr_doc,
                   sum(o_linie_baza(p.cant, p.pret))::double precision as baza,
                   sum(o_linie_tva(p.cant, p.pret, p.proc_tva))::double precision as tva
              from doc_poz p
             where (p.tip_doc = 'AVZ_F' and p.data_doc >= lincep and p.data_doc < lsf)
                or (p.tip_doc = 'NIR' and p.tip_doc_initial = 'AVZ_F'
                    and p.data_doc_initial >= lincep and p.data_doc_initial < lsf)
             group by p.data_doc, p.tip_doc, p.nr_doc) x
     where (nr_poz_avz > 0 or nr_poz_nir > 0)
       and d.data_doc = x.data_doc and d.tip_doc = x.tip_doc and d.nr_doc = x.nr_doc
       and (d.val_mon_marfa is distinct from x.baza or d.val_mon_tva is distinct from x.tva);
end;
$$;

-- ---------------------------------------------------------------------------
-- Card payments to the airline: bank payment orders of type CARD to a
-- partner whose name begins with "WIZZ AIR". Each is taken once.
-- ---------------------------------------------------------------------------
create or replace function o_import_card_Wizz_Air_din_yrk()
returns boolean
language plpgsql
volatile
as $$
begin
    insert into import_wizz (moneda_op, data_op, val_op, curs, detalii_op, tip_doc, nr_doc, partener, scv_id)
    select d.moneda, d.data_doc, d.val_mon, d.curs, d.reprezentind, d.tip_doc, d.nr_doc, d.partener, d.doc_id
      from doc d
     where d.tip_doc = 'OP_PL' and upper(coalesce(d.op_tip, '')) = 'CARD'
       and upper(coalesce(d.partener, '')) like 'WIZZ AIR%'
       and d.data_anulare is null
     order by d.data_doc, d.nr_doc
    on conflict (scv_id) do nothing;
    return true;
end;
$$;

-- An article the generators below put on the invoices they make: made when
-- this database does not have it yet.
create or replace function o_holding_articol_serviciu(particol text, pda_nu_avans boolean, pproc_tva double precision)
returns void
language plpgsql
volatile
as $$
begin
    insert into um (um) values ('BUC') on conflict do nothing;
    insert into articol (articol, um, proc_tva, da_nu_stocabil, da_nu_avans, conts_cump, conta_cump)
    values (particol, 'BUC', pproc_tva, false, pda_nu_avans,
            case when pda_nu_avans then '409' else '628' end, case when pda_nu_avans then '409' else '628' end)
    on conflict (articol) do nothing;
end;
$$;

-- ---------------------------------------------------------------------------
-- o_generare_facturi_wizz_air: the supplier invoice of every card payment
-- completed with the airline's invoice number, date and value and not yet
-- invoiced, paid by that payment. A row whose invoice was already generated
-- is left alone, so a second run makes nothing new. The airline becomes a
-- supplier with its first invoice.
-- ---------------------------------------------------------------------------
create or replace function o_generare_facturi_wizz_air(pemitent text)
returns boolean
language plpgsql
volatile
as $$
declare
    r        record;
    lexista  record;
    lmoneda  text;
    lcurs    double precision;
    ltva     double precision;
    lbaza    double precision;
    larticol constant text := 'Bilet avion WIZZ AIR';
begin
    for r in select *
               from import_wizz w
              where w.nr_doc_fact is null
                and coalesce(trim(w.nr_factura), '') <> '' and w.data_factura is not null and w.val_fact is not null
              order by w.data_op, w.nr_doc, w.scv_id
                for update
    loop
        select d.partener into lexista
          from doc d
         where d.data_doc = r.data_factura and d.tip_doc = 'FactFI' and d.nr_doc = trim(r.nr_factura);
        if found then
            raise exception 'Factura % din % exista deja (partener %): nu se poate genera din plata %',
                trim(r.nr_factura), to_char(r.data_factura, 'DD.MM.YYYY'), lexista.partener, r.nr_doc;
        end if;
        lmoneda := coalesce(nullif(trim(r.moneda_fact), ''), r.moneda_op, 'Lei');
        lcurs := case when lmoneda = 'Lei' then 1 when lmoneda = r.moneda_op then r.curs end;
        if lcurs is null then
            raise exception 'Factura % este in %, plata % in %: cursul facturii lipseste',
                trim(r.nr_factura), lmoneda, r.nr_doc, r.moneda_op;
        end if;
        ltva := coalesce(r.val_tva_fact, 0);
        lbaza := r.val_fact - ltva;
        perform o_holding_articol_serviciu(larticol, false, 0);
        insert into partener (partener, da_nu_furnizor, da_nu_persoana_juridica)
        values (r.partener, true, true)
        on conflict (partener) do nothing;

        insert into doc (data_doc, tip_doc, nr_doc, tip_doc_fel, emitent, operator, partener, moneda, curs,
                         val_mon, val_mon_tva, val_mon_marfa, data_emitere, data_scadenta, data_crono,
                         da_nu_contare, da_nu_jurnal_tva, conts_doc, conta_doc, jurnal, doc_la_partener,
                         procedura_import, obs_txt)
        values (r.data_factura, 'FactFI', trim(r.nr_factura), 'Servicii', pemitent, pemitent, r.partener, lmoneda,
                lcurs, r.val_fact, ltva, lbaza, r.data_factura, r.data_factura, localtimestamp, true, true, '401',
                '401', 'JC', trim(r.nr_factura), 'WIZZ AIR din OP',
                left(format('PNR %s, plata %s din %s', coalesce(r.pnr, ''), r.nr_doc,
                            to_char(r.data_op, 'DD.MM.YYYY')), 200));
        insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, detaliu_articol, um, cant, pret, proc_tva,
                             conts, conta)
        select r.data_factura, 'FactFI', trim(r.nr_factura), 1, a.articol, left(coalesce(r.pnr, ''), 100), a.um, 1,
               lbaza, coalesce(o_cota_tva_antet(lbaza + ltva, ltva, lbaza, r.data_factura), 0),
               a.conts_cump, a.conta_cump
          from articol a
         where a.articol = larticol;
        insert into doc_fin (data_doc_fin, tip_doc_fin, nr_doc_fin, data_doc_com, tip_doc_com, nr_doc_com,
                             val_fin, val_com, data_repartizare)
        values (r.data_op, r.tip_doc, r.nr_doc, r.data_factura, 'FactFI', trim(r.nr_factura),
                r.val_op, case when lmoneda = r.moneda_op then r.val_op else r.val_fact end,
                greatest(r.data_op, r.data_factura));
        insert into doc_creare (data_doc, tip_doc, nr_doc, data_doc_sursa, tip_doc_sursa, nr_doc_sursa)
        values (r.data_factura, 'FactFI', trim(r.nr_factura), r.data_op, r.tip_doc, r.nr_doc);
        update import_wizz
           set data_doc_fact = r.data_factura, tip_doc_fact = 'FactFI', nr_doc_fact = trim(r.nr_factura)
         where scv_id = r.scv_id;
    end loop;
    return true;
end;
$$;

-- ---------------------------------------------------------------------------
-- o_generare_autofactura_furnizori: the self-invoice of a payment order that
-- is a pure advance to a supplier: a FactFI of kind "Autofacturare" numbered
-- from the FactFI series, one advance line at the standard VAT rate, paid by
-- the order. An order gets one self-invoice: a second call is refused.
-- ---------------------------------------------------------------------------
create or replace function o_generare_autofactura_furnizori(pdatadoc date, ptipdoc text, pnrdoc text,
                                                            pemitent text)
returns boolean
language plpgsql
volatile
as $$
declare
    o        record;
    lfact    record;
    lnr      text;
    lcota    double precision;
    lbaza    double precision;
    larticol constant text := 'Avans furnizor';
begin
    select * into o from doc d where d.data_doc = pdatadoc and d.tip_doc = ptipdoc and d.nr_doc = pnrdoc for update;
    if not found then
        raise exception 'Ordinul de plata % din % nu exista', pnrdoc, to_char(pdatadoc, 'DD.MM.YYYY');
    end if;
    select c.data_doc, c.nr_doc into lfact
      from doc_creare c
     where c.data_doc_sursa = pdatadoc and c.tip_doc_sursa = ptipdoc and c.nr_doc_sursa = pnrdoc
       and c.tip_doc = 'FactFI'
     limit 1;
    if found then
        raise exception 'Autofactura ordinului de plata % a fost generata deja: factura % din %',
            pnrdoc, lfact.nr_doc, to_char(lfact.data_doc, 'DD.MM.YYYY');
    end if;
    if coalesce(o.partener, '') = '' then
        raise exception 'Ordinul de plata % nu are partener', pnrdoc;
    end if;

    lcota := o_cota_tva_standard(pdatadoc);
    lbaza := round((coalesce(o.val_mon, 0) / (1 + lcota / 100))::numeric, 2);
    select g.vser_nr_doc into lnr from o_gen_calc_nr_doc('FactFI', pemitent, '', pdatadoc) g;
    perform o_holding_articol_serviciu(larticol, true, lcota);

    insert into doc (data_doc, tip_doc, nr_doc, tip_doc_fel, emitent, operator, partener, eu_punct_lucru, moneda,
                     curs, val_mon, val_mon_tva, val_mon_marfa, data_emitere, data_scadenta, data_crono,
                     da_nu_contare, da_nu_jurnal_tva, conts_doc, conta_doc, jurnal, data_doc_baza, tip_doc_baza,
                     nr_doc_baza, obs_txt)
    values (pdatadoc, 'FactFI', lnr, 'Autofacturare', pemitent, pemitent, o.partener, o.eu_punct_lucru,
            coalesce(o.moneda, 'Lei'), coalesce(o.curs, 1), o.val_mon,
            round((coalesce(o.val_mon, 0) - lbaza)::numeric, 2), lbaza, pdatadoc, pdatadoc,
            localtimestamp, true, true, '401', '401', 'JC', pdatadoc, ptipdoc, pnrdoc,
            left(format('Autofactura avans %s din %s', pnrdoc, to_char(pdatadoc, 'DD.MM.YYYY')), 200));
    insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva, conts, conta,
                         da_nu_avans)
    select pdatadoc, 'FactFI', lnr, 1, a.articol, a.um, 1, lbaza, lcota, a.conts_cump, a.conta_cump, true
      from articol a
     where a.articol = larticol;
    insert into doc_fin (data_doc_fin, tip_doc_fin, nr_doc_fin, data_doc_com, tip_doc_com, nr_doc_com,
                         val_fin, val_com, data_repartizare)
    values (pdatadoc, ptipdoc, pnrdoc, pdatadoc, 'FactFI', lnr, o.val_mon, o.val_mon, pdatadoc);
    insert into doc_creare (data_doc, tip_doc, nr_doc, data_doc_sursa, tip_doc_sursa, nr_doc_sursa)
    values (pdatadoc, 'FactFI', lnr, pdatadoc, ptipdoc, pnrdoc);
    return true;
end;
$$;
