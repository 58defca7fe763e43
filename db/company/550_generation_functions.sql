-- Company database: positions of one document generated from another.
--
-- A generated position keeps the key of the line it came from in
-- data_doc_initial, tip_doc_initial, nr_doc_initial, scv_initial; what is
-- still open on a line is its quantity less the quantities of every line
-- that points back to it. A generated document carries one doc_creare row
-- per source document.

set client_min_messages = warning;

-- ---------------------------------------------------------------------------
-- What a line still has to deliver.
-- ---------------------------------------------------------------------------
create or replace function o_doc_poz_rest(pdata_doc date, ptip_doc text, pnr_doc text, pscv integer, pcant double precision)
returns double precision
language sql
stable
as $$
    select coalesce(pcant, 0) - coalesce((select sum(x.cant) from doc_poz x
                                           where x.data_doc_initial = pdata_doc and x.tip_doc_initial = ptip_doc
                                             and x.nr_doc_initial = pnr_doc and x.scv_initial = pscv), 0);
$$;

-- ---------------------------------------------------------------------------
-- The rest of an order (or any source document) written into a target
-- document: one position per source line that still has something open,
-- numbered after the target's last line in the source's line order, priced
-- in the target's currency, on the article's purchase account, each linked
-- to its source line. The target is linked to the source, and the source
-- lines keep what they still have open in cant_sold. All of it or nothing:
-- the function runs in its caller's transaction.
-- ---------------------------------------------------------------------------
create or replace function o_gen_generare_doc_poz_din_rest_doc_in_doc_initial(
    pdata_doc date, ptip_doc text, pnr_doc text,
    pdata_doc_factci date, ptip_doc_factci text, pnr_doc_factci text)
returns table (mesaj text)
language plpgsql
as $$
declare
    lsursa doc%rowtype;
    ltinta doc%rowtype;
    lscv integer;
    lcount integer;
begin
    select * into lsursa from doc where data_doc = pdata_doc and tip_doc = ptip_doc and nr_doc = pnr_doc;
    if not found then
        raise exception 'Documentul sursa % % din % nu exista', ptip_doc, pnr_doc, to_char(pdata_doc, 'dd.mm.yyyy');
    end if;
    select * into ltinta from doc
     where data_doc = pdata_doc_factci and tip_doc = ptip_doc_factci and nr_doc = pnr_doc_factci;
    if not found then
        raise exception 'Documentul % % din % nu exista', ptip_doc_factci, pnr_doc_factci,
            to_char(pdata_doc_factci, 'dd.mm.yyyy');
    end if;

    select coalesce(max(scv), 0) into lscv from doc_poz
     where data_doc = pdata_doc_factci and tip_doc = ptip_doc_factci and nr_doc = pnr_doc_factci;

    insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, detaliu_articol, detaliu_text, um, cant, pret,
                         proc_tva, tip_tratare_tva, proc_deductibilitate, conts, conta, com_int, loc, nr_obiect,
                         lot, activitate, pret_vanz_lei_initial, pret_fara_adaos_lei_init,
                         data_doc_initial, tip_doc_initial, nr_doc_initial, scv_initial)
    select pdata_doc_factci, ptip_doc_factci, pnr_doc_factci,
           lscv + row_number() over (order by o.scv)::integer,
           o.articol, o.detaliu_articol, o.detaliu_text, o.um, r.rest,
           case when lsursa.moneda is distinct from ltinta.moneda
                then round((coalesce(o.pret, 0) * coalesce(nullif(lsursa.curs, 0), 1)
                            / coalesce(nullif(ltinta.curs, 0), 1))::numeric, 4)::double precision
                else coalesce(o.pret, 0) end,
           -- the rate of the invoice's day: the line's own, else its article's of today
           case when o.proc_tva is not null then o_cota_tva_preluata(o.proc_tva, o.data_doc, pdata_doc_factci, a.gr_tva)
                else o_cota_tva_preluata(a.proc_tva, current_date, pdata_doc_factci, a.gr_tva,
                                         format('Articolul %s', a.articol)) end,
           o.tip_tratare_tva, o.proc_deductibilitate,
           coalesce(a.conts_cump, o.conts), coalesce(a.conta_cump, o.conta), o.com_int, o.loc, o.nr_obiect,
           o.lot, o.activitate, 0, 0,
           o.data_doc, o.tip_doc, o.nr_doc, o.scv
      from doc_poz o
      left join articol a on a.articol = o.articol
     cross join lateral (select o_doc_poz_rest(o.data_doc, o.tip_doc, o.nr_doc, o.scv, o.cant) as rest) r
     where o.data_doc = pdata_doc and o.tip_doc = ptip_doc and o.nr_doc = pnr_doc
       and r.rest > 0
     order by o.scv;
    get diagnostics lcount = row_count;

    if lcount > 0 then
        insert into doc_creare (data_doc, tip_doc, nr_doc, data_doc_sursa, tip_doc_sursa, nr_doc_sursa)
        values (pdata_doc_factci, ptip_doc_factci, pnr_doc_factci, pdata_doc, ptip_doc, pnr_doc)
        on conflict do nothing;
    end if;

    -- what each source line still has open after this generation
    update doc_poz o
       set cant_sold = o_doc_poz_rest(o.data_doc, o.tip_doc, o.nr_doc, o.scv, o.cant)
     where o.data_doc = pdata_doc and o.tip_doc = ptip_doc and o.nr_doc = pnr_doc;

    return query select format('S-au generat %s pozitii din %s %s', lcount, ptip_doc, pnr_doc);
end;
$$;

-- ---------------------------------------------------------------------------
-- Every position of a source document appended to a target document, after
-- the target's last line and in the source's line order, each linked to its
-- source line. A red copy (pda_nu_rosu) carries the quantities with the
-- opposite sign. The prices are copied as they stand; pmoneda and pcurs
-- name the currency they are read in, and the three last flags select
-- variants this company does not use.
-- ---------------------------------------------------------------------------
create or replace function o_gen_generare_pozitii_document_negru(
    pdata_doc_sursa date, ptip_doc_sursa text, pnr_doc_sursa text,
    pdata_doc date, ptip_doc text, pnr_doc text,
    pemitent text, pda_nu_rosu boolean, pmoneda text, pcurs double precision,
    pda_nu_1 boolean, pda_nu_2 boolean, pda_nu_3 boolean)
returns integer
language plpgsql
as $$
declare
    lscv integer;
    lcount integer;
begin
    if not exists (select 1 from doc where data_doc = pdata_doc and tip_doc = ptip_doc and nr_doc = pnr_doc) then
        raise exception 'Documentul % % din % nu exista', ptip_doc, pnr_doc, to_char(pdata_doc, 'dd.mm.yyyy');
    end if;
    select coalesce(max(scv), 0) into lscv from doc_poz
     where data_doc = pdata_doc and tip_doc = ptip_doc and nr_doc = pnr_doc;

    insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, detaliu_articol, detaliu_text, um, cant, pret,
                         proc_tva, proc_tva_inclus, tip_tratare_tva, tip_deductibilitate, proc_deductibilitate,
                         conts, conta, gr_chelt_ven_postc, com_int, loc, nr_obiect, activitate, magazie, lot,
                         da_nu_bun_de_capital, da_nu_nevoi_firma, da_nu_avans, da_nu_repartizabil_marfa,
                         proc_discont_emitent, pret_vanz_lei_initial, pret_fara_adaos_lei_init,
                         data_doc_initial, tip_doc_initial, nr_doc_initial, scv_initial, ultima_modif_emitent,
                         ultima_modif_data)
    select pdata_doc, ptip_doc, pnr_doc, lscv + row_number() over (order by s.scv)::integer,
           s.articol, s.detaliu_articol, s.detaliu_text, s.um,
           case when coalesce(pda_nu_rosu, false) then -s.cant else s.cant end, s.pret,
           s.proc_tva, s.proc_tva_inclus, s.tip_tratare_tva, s.tip_deductibilitate, s.proc_deductibilitate,
           s.conts, s.conta, s.gr_chelt_ven_postc, s.com_int, s.loc, s.nr_obiect, s.activitate, s.magazie, s.lot,
           s.da_nu_bun_de_capital, s.da_nu_nevoi_firma, s.da_nu_avans, s.da_nu_repartizabil_marfa,
           s.proc_discont_emitent, s.pret_vanz_lei_initial, s.pret_fara_adaos_lei_init,
           s.data_doc, s.tip_doc, s.nr_doc, s.scv, pemitent, localtimestamp
      from doc_poz s
     where s.data_doc = pdata_doc_sursa and s.tip_doc = ptip_doc_sursa and s.nr_doc = pnr_doc_sursa
     order by s.scv;
    get diagnostics lcount = row_count;
    return lcount;
end;
$$;

-- ---------------------------------------------------------------------------
-- The storno lines of a supplier over a period: per article, price, VAT
-- rate and cost object of the supplier's internal invoices dated in the
-- period, the quantity taken back (negative) at the price times the
-- coefficient. avize_storno is emptied and refilled.
-- ---------------------------------------------------------------------------
create or replace function o_generare_avize_storno(pdataincep date, pdatasf date, ppartener text, pcoef numeric)
returns integer
language plpgsql
as $$
declare
    lcount integer;
begin
    delete from avize_storno;
    insert into avize_storno (articol, cant, pret, detaliu1, detaliu2, activitate, loc, com_int, nr_obiect, lot,
                              data_incep, data_sf, proc_tva, tip_tratare_tva, proc_discount)
    select p.articol, -sum(p.cant), round((p.pret * pcoef)::numeric, 4)::double precision,
           ppartener, string_agg(distinct d.nr_doc, ', '),
           p.activitate, p.loc, p.com_int, p.nr_obiect, p.lot,
           pdataincep, pdatasf, p.proc_tva, p.tip_tratare_tva, (pcoef * 100)::double precision
      from doc d
      join doc_poz p on p.data_doc = d.data_doc and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc
     where d.tip_doc = 'FactFI' and d.partener = ppartener
       and d.data_doc between pdataincep and pdatasf
       and coalesce(p.cant, 0) <> 0 and coalesce(p.pret, 0) <> 0
     group by p.articol, p.pret, p.proc_tva, p.tip_tratare_tva, p.activitate, p.loc, p.com_int, p.nr_obiect, p.lot
     order by p.articol, p.pret;
    get diagnostics lcount = row_count;
    return lcount;
end;
$$;

-- ---------------------------------------------------------------------------
-- What left the stock in the period of data_list, per issue and entry lot:
-- the quantity sold out of a lot (cant_stoc), its sale price, the entry
-- line's VAT rate and discount, and the supplier of the entry document, so
-- that consigned goods can be invoiced by their supplier as they sell.
-- ---------------------------------------------------------------------------
create or replace view view_adaos as
select s.articol,
       -m.cant::double precision as cant_stoc,
       coalesce(s.pret_vanz_lei, a.pret_vanz_lei, s.pret_lei)::double precision as pret_vanz_lei,
       coalesce(pi.proc_tva, a.proc_tva) as proc_tva,
       coalesce(pi.um, a.um) as um,
       coalesce(pi.proc_discont_emitent, 0) as rabat_i,
       di.partener as furnizor,
       a.da_nu_stocabil,
       s.data_doc_intrare as data_doc_i, s.tip_doc_intrare as tip_doc_i, s.nr_doc_intrare as nr_doc_i,
       m.data_doc, m.tip_doc, m.nr_doc
  from stoc_miscare m
  join stoc s on s.id_stoc = m.id_stoc
  join articol a on a.articol = s.articol
  join doc di on di.data_doc = s.data_doc_intrare and di.tip_doc = s.tip_doc_intrare and di.nr_doc = s.nr_doc_intrare
  left join doc_poz pi on pi.data_doc = s.data_doc_intrare and pi.tip_doc = s.tip_doc_intrare
                      and pi.nr_doc = s.nr_doc_intrare and pi.scv = s.scv_intrare
 cross join (select data_incep, data_sf from data_list limit 1) l
 where m.cant < 0
   and m.data_doc >= coalesce(l.data_incep, m.data_doc)
   and m.data_doc <= coalesce(l.data_sf, m.data_doc);
