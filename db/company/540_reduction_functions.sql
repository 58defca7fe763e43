-- Company database: server functions of the invoice copies, the VAT
-- documents, the self-invoice and the price and article tools.

-- ---------------------------------------------------------------------------
-- o_doc_copiaza_antet: a new header (pdata_doc, ptip_doc, pnr_doc) with the
-- columns of the source header, the values in pschimbari put over them.
-- Every figure kept from link rows starts again at 0.
-- ---------------------------------------------------------------------------
create or replace function o_doc_copiaza_antet(pdata_doc_sursa date, ptip_doc_sursa text, pnr_doc_sursa text,
                                               pschimbari jsonb)
returns void
language plpgsql
volatile
as $$
declare
    lcols text;
    lrow  jsonb;
begin
    select to_jsonb(d) into lrow from doc d
     where d.data_doc = pdata_doc_sursa and d.tip_doc = ptip_doc_sursa and d.nr_doc = pnr_doc_sursa;
    if lrow is null then
        raise exception 'Documentul sursa % % din % nu exista', ptip_doc_sursa, pnr_doc_sursa,
            to_char(pdata_doc_sursa, 'DD.MM.YYYY');
    end if;
    lrow := lrow || jsonb_build_object('val_mon_pl', 0, 'val_mon_inc', 0, 'val_mon_pl_previz', 0,
                                       'val_mon_inc_previz', 0, 'val_mon_pl_gar', 0, 'val_mon_inc_gar', 0,
                                       'val_mon_dimin_negru', 0, 'val_mon_dimin_rosu', 0,
                                       'data_extragere_tva', null, 'data_anulare', null,
                                       'data_export', null, 'data_import', null,
                                       'data_crono', localtimestamp)
                 || pschimbari;
    select string_agg(quote_ident(c.column_name), ', ' order by c.ordinal_position) into lcols
      from information_schema.columns c
     where c.table_schema = current_schema() and c.table_name = 'doc' and c.column_name <> 'doc_id';
    execute format('insert into doc (%s) select %s from jsonb_populate_record(null::doc, $1)', lcols, lcols)
      using lrow;
end;
$$;

-- ---------------------------------------------------------------------------
-- o_fact_copiere_doc_rosu_negru: a copy of a document under a new key. A
-- red copy (pda_nu_rosu) carries the opposite quantities and values, and
-- each of its lines names the source line it reverses, at the rate of the
-- line it reverses; a black copy is the same document again, without links,
-- each line and the header's own rate at the rate its group has on the
-- copy's day (o_cota_tva_preluata), the header's VAT and value moved by as
-- much as the lines' VAT moves, each line rounded as the postings round it.
-- ---------------------------------------------------------------------------
create or replace function o_fact_copiere_doc_rosu_negru(pdata_doc date, ptip_doc text, pnr_doc text,
                                                         pdata_doc_sursa date, ptip_doc_sursa text,
                                                         pnr_doc_sursa text, pemitent text, peu_punct_lucru text,
                                                         pda_nu_rosu boolean)
returns boolean
language plpgsql
volatile
as $$
declare
    s     record;
    semn  integer := case when coalesce(pda_nu_rosu, false) then -1 else 1 end;
    delta numeric := 0;
begin
    if pdata_doc is null or coalesce(trim(pnr_doc), '') = '' then
        raise exception 'Data si numarul documentului nou sunt obligatorii';
    end if;
    if exists (select 1 from doc where data_doc = pdata_doc and tip_doc = ptip_doc and nr_doc = pnr_doc) then
        raise exception 'Documentul % % din % exista deja', ptip_doc, pnr_doc, to_char(pdata_doc, 'DD.MM.YYYY');
    end if;
    select * into s from doc
     where data_doc = pdata_doc_sursa and tip_doc = ptip_doc_sursa and nr_doc = pnr_doc_sursa;
    if not found then
        raise exception 'Documentul sursa % % din % nu exista', ptip_doc_sursa, pnr_doc_sursa,
            to_char(pdata_doc_sursa, 'DD.MM.YYYY');
    end if;

    if semn > 0 then
        select coalesce(sum(round((coalesce(p.cant, 0) * coalesce(p.pret, 0)
                                   * o_cota_tva_preluata(p.proc_tva, p.data_doc, pdata_doc, o_grupa_tva_articol(p.articol)) / 100)::numeric, 2)
                            - round((coalesce(p.cant, 0) * coalesce(p.pret, 0) * coalesce(p.proc_tva, 0) / 100)::numeric, 2)),
                        0)
          into delta
          from doc_poz p
         where p.data_doc = pdata_doc_sursa and p.tip_doc = ptip_doc_sursa and p.nr_doc = pnr_doc_sursa;
    end if;

    perform o_doc_copiaza_antet(pdata_doc_sursa, ptip_doc_sursa, pnr_doc_sursa,
        jsonb_build_object('data_doc', pdata_doc, 'tip_doc', ptip_doc, 'nr_doc', pnr_doc,
                           'emitent', pemitent, 'eu_punct_lucru', peu_punct_lucru,
                           'data_emitere', pdata_doc,
                           'data_scadenta', pdata_doc + coalesce(s.data_scadenta - s.data_doc, 0),
                           'val_mon', semn * case when delta = 0 then s.val_mon
                                                  else round(s.val_mon::numeric + delta, 2) end,
                           'val_mon_tva', semn * case when delta = 0 then s.val_mon_tva
                                                      else round(s.val_mon_tva::numeric + delta, 2) end,
                           'val_mon_marfa', semn * s.val_mon_marfa)
        || case when semn > 0
                then jsonb_build_object('proc_tva', o_cota_tva_preluata(s.proc_tva, s.data_doc, pdata_doc))
                else '{}'::jsonb end);

    insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, detaliu_articol, detaliu_text, um, cant, pret,
                         val_poz_recalc, pret_mon, proc_tva, proc_tva_inclus, tip_tratare_tva, tip_deductibilitate,
                         proc_deductibilitate, conts, conta, gr_chelt_ven_postc, com_int, loc, nr_obiect, activitate,
                         magazie, adaos, proc_adaos,
                         data_doc_initial, tip_doc_initial, nr_doc_initial, scv_initial)
    select pdata_doc, ptip_doc, pnr_doc, p.scv, p.articol, p.detaliu_articol, p.detaliu_text, p.um, semn * p.cant,
           p.pret, semn * p.val_poz_recalc, p.pret_mon,
           case when semn < 0 then p.proc_tva else o_cota_tva_preluata(p.proc_tva, p.data_doc, pdata_doc, o_grupa_tva_articol(p.articol)) end,
           p.proc_tva_inclus, p.tip_tratare_tva,
           p.tip_deductibilitate, p.proc_deductibilitate, p.conts, p.conta, p.gr_chelt_ven_postc, p.com_int, p.loc,
           p.nr_obiect, p.activitate, p.magazie, semn * p.adaos, p.proc_adaos,
           case when semn < 0 then p.data_doc end, case when semn < 0 then p.tip_doc end,
           case when semn < 0 then p.nr_doc end, case when semn < 0 then p.scv end
      from doc_poz p
     where p.data_doc = pdata_doc_sursa and p.tip_doc = ptip_doc_sursa and p.nr_doc = pnr_doc_sursa;
    return true;
end;
$$;

-- ---------------------------------------------------------------------------
-- o_extragere_tva: the VAT held in the prices of the lines treated as VAT
-- included is taken out of them (the price becomes the price without VAT)
-- and the invoice is marked as extracted; a second extraction is refused.
-- ---------------------------------------------------------------------------
create or replace function o_extragere_tva(pdata_doc date, ptip_doc text, pnr_doc text)
returns table (nr_pozitii integer)
language plpgsql
volatile
as $$
declare
    lextras timestamp;
    ln      integer;
begin
    select d.data_extragere_tva into lextras from doc d
     where d.data_doc = pdata_doc and d.tip_doc = ptip_doc and d.nr_doc = pnr_doc
       for update;
    if not found then
        raise exception 'Documentul % % din % nu exista', ptip_doc, pnr_doc, to_char(pdata_doc, 'DD.MM.YYYY');
    end if;
    if lextras is not null then
        raise exception 'TVA extras deja la data %', to_char(lextras, 'DD.MM.YYYY');
    end if;
    update doc_poz p
       set pret = round((p.pret / (1 + coalesce(p.proc_tva, 0) / 100))::numeric, 4)::double precision,
           val_poz_recalc = round((p.cant * p.pret / (1 + coalesce(p.proc_tva, 0) / 100))::numeric, 2)::double precision,
           proc_tva_inclus = p.proc_tva
     where p.data_doc = pdata_doc and p.tip_doc = ptip_doc and p.nr_doc = pnr_doc
       and coalesce(p.proc_tva_inclus, 0) = 0 and coalesce(p.proc_tva, 0) <> 0
       and upper(coalesce(p.tip_tratare_tva, '')) in ('TVAINCLUS', 'TVAINC');
    get diagnostics ln = row_count;
    update doc set data_extragere_tva = localtimestamp
     where data_doc = pdata_doc and tip_doc = ptip_doc and nr_doc = pnr_doc;
    return query select ln;
end;
$$;

-- ---------------------------------------------------------------------------
-- The VAT document of an invoice in a foreign currency: a document in Lei of
-- kind 'TVA Valuta' carrying the invoice's VAT at its rate, numbered after
-- the invoice, linked to it in doc_creare.
-- ---------------------------------------------------------------------------
create or replace function o_generare_factfi_tva_valuta(pdata_doc_sursa date, ptip_doc_sursa text,
                                                        pnr_doc_sursa text, pemitent text)
returns table (mesaj text)
language plpgsql
volatile
as $$
declare
    s     record;
    lnr   text := left(pnr_doc_sursa, 11) || '-TVA';
    ltva  double precision;
begin
    select * into s from doc
     where data_doc = pdata_doc_sursa and tip_doc = ptip_doc_sursa and nr_doc = pnr_doc_sursa;
    if not found then
        raise exception 'Documentul % % din % nu exista', ptip_doc_sursa, pnr_doc_sursa,
            to_char(pdata_doc_sursa, 'DD.MM.YYYY');
    end if;
    if coalesce(s.moneda, 'Lei') = 'Lei' or coalesce(s.val_mon_tva, 0) = 0 then
        return; -- nothing to generate: an invoice in Lei, or one without VAT
    end if;
    if coalesce(s.curs, 0) <= 0 then
        raise exception 'Factura % in % nu are curs', pnr_doc_sursa, s.moneda;
    end if;
    if exists (select 1 from doc_creare c join doc d on d.data_doc = c.data_doc and d.tip_doc = c.tip_doc
                                                     and d.nr_doc = c.nr_doc
                where c.data_doc_sursa = pdata_doc_sursa and c.tip_doc_sursa = ptip_doc_sursa
                  and c.nr_doc_sursa = pnr_doc_sursa and d.tip_doc_fel = 'TVA Valuta') then
        raise exception 'Documentele pentru TVA ale facturii % au fost emise deja', pnr_doc_sursa;
    end if;
    ltva := round((s.val_mon_tva * s.curs)::numeric, 2)::double precision;
    insert into doc (data_doc, tip_doc, nr_doc, partener, partener_punct_lucru, eu_punct_lucru, emitent, operator,
                     moneda, curs, val_mon, val_mon_tva, val_mon_marfa, tip_doc_fel, data_emitere, data_scadenta,
                     conts_doc, conta_doc, conts_doc_tva, conta_doc_tva, jurnal, data_crono, obs_txt)
    values (s.data_doc, s.tip_doc, lnr, s.partener, s.partener_punct_lucru, s.eu_punct_lucru, pemitent, pemitent,
            'Lei', 1, ltva, ltva, 0, 'TVA Valuta', s.data_doc, s.data_scadenta,
            s.conts_doc, s.conta_doc, s.conts_doc_tva, s.conta_doc_tva, s.jurnal, localtimestamp,
            left(format('TVA factura %s din %s', pnr_doc_sursa, to_char(pdata_doc_sursa, 'DD.MM.YYYY')), 200));
    insert into doc_creare (data_doc, tip_doc, nr_doc, data_doc_sursa, tip_doc_sursa, nr_doc_sursa)
    values (s.data_doc, s.tip_doc, lnr, pdata_doc_sursa, ptip_doc_sursa, pnr_doc_sursa);
    return query select format('S-a generat documentul pentru TVA %s', lnr);
end;
$$;

create or replace function o_anulare_factfi_tva_valuta(pdata_doc_sursa date, ptip_doc_sursa text,
                                                       pnr_doc_sursa text)
returns table (mesaj text)
language plpgsql
volatile
as $$
declare
    ln integer;
begin
    delete from doc d
     using doc_creare c
     where c.data_doc = d.data_doc and c.tip_doc = d.tip_doc and c.nr_doc = d.nr_doc
       and c.data_doc_sursa = pdata_doc_sursa and c.tip_doc_sursa = ptip_doc_sursa
       and c.nr_doc_sursa = pnr_doc_sursa and d.tip_doc_fel = 'TVA Valuta';
    get diagnostics ln = row_count;
    if ln = 0 then
        return;
    end if;
    return query select format('S-au anulat %s documente pentru TVA', ln);
end;
$$;

-- ---------------------------------------------------------------------------
-- o_cl_gen_factci_din_factce: the self-invoice (a customer invoice of kind
-- ptip_doc_fel to the own company) of a supplier invoice: the same lines,
-- at the invoice's rate, with the VAT the buyer owes; linked to the invoice.
-- A line of an invoice from the European Union states no rate (its supplier
-- charged none), nor does its header: the self-invoice owes the standard
-- rate of the invoice's day on it, as the purchase journal computes it.
-- ---------------------------------------------------------------------------
create or replace function o_cl_gen_factci_din_factce(pdata_doc date, ptip_doc text, pnr_doc text, pemitent text,
                                                      poperator text, pdata_doc_sursa date, ptip_doc_sursa text,
                                                      pnr_doc_sursa text, ptip_doc_fel text, ppartener text)
returns boolean
language plpgsql
volatile
as $$
declare
    s     record;
    lcurs double precision;
begin
    if pdata_doc is null or coalesce(trim(pnr_doc), '') = '' then
        raise exception 'Data si numarul autofacturii sunt obligatorii';
    end if;
    select * into s from doc
     where data_doc = pdata_doc_sursa and tip_doc = ptip_doc_sursa and nr_doc = pnr_doc_sursa;
    if not found then
        raise exception 'Documentul sursa % % din % nu exista', ptip_doc_sursa, pnr_doc_sursa,
            to_char(pdata_doc_sursa, 'DD.MM.YYYY');
    end if;
    if exists (select 1 from doc where data_doc = pdata_doc and tip_doc = ptip_doc and nr_doc = pnr_doc) then
        raise exception 'Documentul % % din % exista deja', ptip_doc, pnr_doc, to_char(pdata_doc, 'DD.MM.YYYY');
    end if;
    if not exists (select 1 from doc_poz where data_doc = pdata_doc_sursa and tip_doc = ptip_doc_sursa
                                           and nr_doc = pnr_doc_sursa) then
        raise exception 'Factura % nu are pozitii: autofactura nu s-a generat', pnr_doc_sursa;
    end if;
    lcurs := case when coalesce(s.moneda, 'Lei') = 'Lei' then 1 else s.curs end;
    if lcurs is null or lcurs <= 0 then
        raise exception 'Factura % in % nu are curs', pnr_doc_sursa, s.moneda;
    end if;

    insert into doc (data_doc, tip_doc, nr_doc, partener, eu_punct_lucru, emitent, operator, moneda, curs,
                     tip_doc_fel, proc_tva, data_emitere, data_scadenta, data_crono, obs_txt)
    values (pdata_doc, ptip_doc, pnr_doc, ppartener, s.eu_punct_lucru, pemitent, poperator, 'Lei', 1,
            ptip_doc_fel, s.proc_tva, pdata_doc, pdata_doc, localtimestamp,
            left(format('Autofactura pentru %s %s din %s (%s)', ptip_doc_sursa, pnr_doc_sursa,
                        to_char(pdata_doc_sursa, 'DD.MM.YYYY'), s.partener), 200));
    insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, detaliu_articol, um, cant, pret, pret_mon,
                         val_poz_recalc, proc_tva, tip_tratare_tva, com_int, loc,
                         data_doc_initial, tip_doc_initial, nr_doc_initial, scv_initial)
    select pdata_doc, ptip_doc, pnr_doc, p.scv, p.articol, p.detaliu_articol, p.um, p.cant,
           round((coalesce(p.pret, 0) * lcurs)::numeric, 4)::double precision, p.pret,
           round((coalesce(p.cant, 0) * coalesce(p.pret, 0) * lcurs)::numeric, 2)::double precision,
           coalesce(nullif(p.proc_tva, 0), nullif(s.proc_tva, 0), o_cota_tva_standard(pdata_doc_sursa)),
           p.tip_tratare_tva, p.com_int, p.loc,
           p.data_doc, p.tip_doc, p.nr_doc, p.scv
      from doc_poz p
     where p.data_doc = pdata_doc_sursa and p.tip_doc = ptip_doc_sursa and p.nr_doc = pnr_doc_sursa;
    update doc d
       set val_mon_marfa = x.baza, val_mon_tva = x.tva,
           val_mon = (x.baza::numeric + x.tva::numeric)::double precision
      -- each line's value in Lei (at cents already) and its VAT at cents
      from (select sum(o_linie_baza(p.val_poz_recalc, 1))::double precision as baza,
                   sum(o_linie_tva(p.val_poz_recalc, 1, p.proc_tva))::double precision as tva
              from doc_poz p
             where p.data_doc = pdata_doc and p.tip_doc = ptip_doc and p.nr_doc = pnr_doc) x
     where d.data_doc = pdata_doc and d.tip_doc = ptip_doc and d.nr_doc = pnr_doc;
    insert into doc_creare (data_doc, tip_doc, nr_doc, data_doc_sursa, tip_doc_sursa, nr_doc_sursa)
    values (pdata_doc, ptip_doc, pnr_doc, pdata_doc_sursa, ptip_doc_sursa, pnr_doc_sursa);
    return true;
end;
$$;

-- ---------------------------------------------------------------------------
-- Prices of an invoice after it was entered.
-- ---------------------------------------------------------------------------

-- Every price of the invoice raised by pprocent percent; true when a line
-- changed.
create or replace function o_marire_pret_cu_procent(pdatadoc date, ptipdoc text, pnrdoc text,
                                                    pprocent double precision)
returns boolean
language plpgsql
volatile
as $$
declare
    ln integer;
begin
    if pprocent is null or pprocent = 'NaN'::double precision then
        raise exception 'Procentul nu este valid';
    end if;
    update doc_poz p
       set pret = round((p.pret * (1 + pprocent / 100))::numeric, 4)::double precision,
           val_poz_recalc = round((coalesce(p.cant, 0) * p.pret * (1 + pprocent / 100))::numeric, 2)::double precision
     where p.data_doc = pdatadoc and p.tip_doc = ptipdoc and p.nr_doc = pnrdoc
       and coalesce(p.pret, 0) <> 0 and pprocent <> 0;
    get diagnostics ln = row_count;
    return ln > 0;
end;
$$;

-- The new prices of afactfi_conv_pret (one row per line of the invoice, by
-- scv) written into the invoice's lines and into the lines of the goods
-- receipts generated from them (in Lei, at the invoice's rate).
create or replace function o_actualizare_pret_pe_nir_cascade(pemitent text, pdatadoc date, pnrdoc text,
                                                             out nr integer)
returns integer
language plpgsql
volatile
as $$
declare
    s     record;
    lcurs double precision;
begin
    select * into s from doc where data_doc = pdatadoc and tip_doc = 'FactFI' and nr_doc = pnrdoc;
    if not found then
        raise exception 'Factura % din % nu exista', pnrdoc, to_char(pdatadoc, 'DD.MM.YYYY');
    end if;
    lcurs := case when coalesce(s.moneda, 'Lei') = 'Lei' then 1 else s.curs end;
    if lcurs is null or lcurs <= 0 then
        raise exception 'Factura % in % nu are curs', pnrdoc, s.moneda;
    end if;
    if exists (select 1 from afactfi_conv_pret c where c.data_doc = pdatadoc and c.tip_doc = 'FactFI'
                                                   and (c.pret_nou is null or c.pret_nou < 0)) then
        raise exception 'Pretul nou trebuie completat si sa nu fie negativ';
    end if;

    update doc_poz p
       set pret = c.pret_nou,
           val_poz_recalc = round((coalesce(p.cant, 0) * c.pret_nou)::numeric, 2)::double precision
      from afactfi_conv_pret c
     where c.data_doc = pdatadoc and c.tip_doc = 'FactFI' and c.scv = p.scv
       and p.data_doc = pdatadoc and p.tip_doc = 'FactFI' and p.nr_doc = pnrdoc
       and p.pret is distinct from c.pret_nou;
    get diagnostics nr = row_count;

    update doc_poz n
       set pret = round((c.pret_nou * lcurs)::numeric, 4)::double precision,
           pret_mon = c.pret_nou,
           val_poz_recalc = round((coalesce(n.cant, 0) * c.pret_nou * lcurs)::numeric, 2)::double precision
      from afactfi_conv_pret c
     where c.data_doc = pdatadoc and c.tip_doc = 'FactFI'
       and n.tip_doc = 'NIR' and n.data_doc_initial = pdatadoc and n.tip_doc_initial = 'FactFI'
       and n.nr_doc_initial = pnrdoc and n.scv_initial = c.scv;
end;
$$;

-- The invoice's prices carried to the lines with price 0 of the delivery
-- notes its lines came from, and to the goods-receipt lines of those notes.
create or replace function o_gen_modif_pret_avz_si_nir(pdata_doc date, ptip_doc text, pnr_doc text)
returns table (tip_doc text, nr_doc text, scv integer)
language plpgsql
volatile
as $$
begin
    return query
    with aviz as (
        update doc_poz a
           set pret = f.pret,
               val_poz_recalc = round((coalesce(a.cant, 0) * f.pret)::numeric, 2)::double precision
          from doc_poz f
         where f.data_doc = pdata_doc and f.tip_doc = ptip_doc and f.nr_doc = pnr_doc
           and f.tip_doc_initial = 'AVZ_F'
           and a.data_doc = f.data_doc_initial and a.tip_doc = f.tip_doc_initial and a.nr_doc = f.nr_doc_initial
           and a.scv = f.scv_initial and coalesce(a.pret, 0) = 0 and coalesce(f.pret, 0) <> 0
        returning a.data_doc, a.tip_doc, a.nr_doc, a.scv, a.pret
    ), nir as (
        update doc_poz n
           set pret = aviz.pret, pret_mon = aviz.pret,
               val_poz_recalc = round((coalesce(n.cant, 0) * aviz.pret)::numeric, 2)::double precision
          from aviz
         where n.tip_doc = 'NIR' and n.data_doc_initial = aviz.data_doc and n.tip_doc_initial = aviz.tip_doc
           and n.nr_doc_initial = aviz.nr_doc and n.scv_initial = aviz.scv
        returning n.tip_doc, n.nr_doc, n.scv
    )
    select aviz.tip_doc::text, aviz.nr_doc::text, aviz.scv from aviz
    union all
    select nir.tip_doc::text, nir.nr_doc::text, nir.scv from nir;
end;
$$;

-- ---------------------------------------------------------------------------
-- o_inlocuire_articol_factfi_nir: the article of one line of an invoice, and
-- of the goods-receipt lines generated from it, replaced by another.
-- ---------------------------------------------------------------------------
create or replace function o_inlocuire_articol_factfi_nir(pdatadocsursa date, ptipdocsursa text, pnrdocsursa text,
                                                          particol text, pscv integer, particolnou text)
returns boolean
language plpgsql
volatile
as $$
declare
    a record;
begin
    select * into a from articol where articol = particolnou and not coalesce(discontinued, false);
    if not found then
        raise exception 'Articolul % nu exista sau este inactiv', particolnou;
    end if;
    update doc_poz p
       set articol = a.articol, um = coalesce(a.um, p.um)
     where p.data_doc = pdatadocsursa and p.tip_doc = ptipdocsursa and p.nr_doc = pnrdocsursa
       and p.scv = pscv and p.articol = particol;
    if not found then
        raise exception 'Pozitia % a facturii % nu are articolul %', pscv, pnrdocsursa, particol;
    end if;
    update doc_poz n
       set articol = a.articol, um = coalesce(a.um, n.um)
     where n.tip_doc = 'NIR' and n.data_doc_initial = pdatadocsursa and n.tip_doc_initial = ptipdocsursa
       and n.nr_doc_initial = pnrdocsursa and n.scv_initial = pscv and n.articol = particol;
    return true;
end;
$$;

-- The new prices of the work table temp_FactFI (the invoice's positions with
-- pret_nou) written into the invoice and into the lines of the goods
-- receipts generated from it (in Lei, at the invoice's rate).
create or replace function o_gen_generare_modif_nir()
returns table (tip_doc text, nr_doc text, scv integer)
language plpgsql
volatile
as $$
begin
    if exists (select 1 from temp_factfi t where t.pret_nou is null or t.pret_nou < 0) then
        raise exception 'Pretul nou trebuie completat si sa nu fie negativ';
    end if;
    return query
    with factura as (
        update doc_poz p
           set pret = t.pret_nou,
               val_poz_recalc = round((coalesce(p.cant, 0) * t.pret_nou)::numeric, 2)::double precision
          from temp_factfi t
         where p.data_doc = t.data_doc and p.tip_doc = t.tip_doc and p.nr_doc = t.nr_doc and p.scv = t.scv
        returning p.data_doc, p.tip_doc, p.nr_doc, p.scv, p.pret
    ), nir as (
        update doc_poz n
           set pret = round((f.pret * x.curs)::numeric, 4)::double precision,
               pret_mon = f.pret,
               val_poz_recalc = round((coalesce(n.cant, 0) * f.pret * x.curs)::numeric, 2)::double precision
          from factura f
          join lateral (select case when coalesce(d.moneda, 'Lei') = 'Lei' then 1 else coalesce(d.curs, 1) end as curs
                          from doc d
                         where d.data_doc = f.data_doc and d.tip_doc = f.tip_doc and d.nr_doc = f.nr_doc) x on true
         where n.tip_doc = 'NIR' and n.data_doc_initial = f.data_doc and n.tip_doc_initial = f.tip_doc
           and n.nr_doc_initial = f.nr_doc and n.scv_initial = f.scv
        returning n.tip_doc, n.nr_doc, n.scv
    )
    select f.tip_doc::text, f.nr_doc::text, f.scv from factura f
    union all
    select nir.tip_doc::text, nir.nr_doc::text, nir.scv from nir;
end;
$$;
