-- Company database: stock movements and the documents generated from a
-- supplier document (goods receipts, consumption vouchers, handover notes,
-- anticipated delivery notes).
--
-- Every function runs in the caller's statement, so one call is one
-- transaction: a generation or a stock operation that fails leaves nothing
-- behind.

set client_min_messages = warning;

-- ---------------------------------------------------------------------------
-- The key of a document as the messages name it.
-- ---------------------------------------------------------------------------
create or replace function o_stoc_doc_text(pdata_doc date, ptip_doc text, pnr_doc text)
returns text
language sql
immutable
as $$
    select format('%s nr. %s din %s', ptip_doc, pnr_doc, to_char(pdata_doc, 'DD.MM.YYYY'));
$$;

-- An article is kept in stock when it or its posting group says so.
create or replace function o_articol_stocabil(particol text)
returns boolean
language sql
stable
as $$
    select coalesce((select a.da_nu_stocabil or coalesce(g.da_nu_stocabil, false)
                       from articol a
                       left join gr_art_contare g on g.gr_art_contare = a.gr_art_contare
                      where a.articol = particol), false);
$$;

-- ---------------------------------------------------------------------------
-- o_stoc_iesire: takes pcant of an article out of a warehouse for one line of
-- a document, by the method (FIFO: oldest lot first; LIFO: newest first;
-- CMP: oldest first at the weighted average cost of the lots, which then
-- becomes the price of every lot that still holds goods).
-- Returns the cost in Lei of what was taken out.
--
-- Every lot is locked before it is read, so two documents issuing the same
-- article at once are served one after the other and never take the same
-- quantity twice: the second waits for the first and then sees what is left.
-- FIFO and LIFO lock only the lots they take; the average cost needs all of
-- them.
-- ---------------------------------------------------------------------------
create or replace function o_stoc_iesire(pmag text, particol text, pcant numeric, pmetoda text,
                                         pdata_doc date, ptip_doc text, pnr_doc text, pscv integer)
returns numeric
language plpgsql
volatile
as $$
declare
    c       refcursor;
    lcmp    numeric;
    lrest   numeric := pcant;
    lia     numeric;
    lpret   numeric;
    lval    numeric := 0;
    lid     bigint;
    lsold   numeric;
    lcost   numeric;
begin
    if pmetoda = 'CMP' then
        perform 1
           from stoc s
          where s.magazie = pmag and s.articol = particol and s.cant_sold > 0
          order by s.id_stoc
            for update;
        select round(sum(s.cant_sold * s.pret_lei) / nullif(sum(s.cant_sold), 0), 4)
          into lcmp
          from stoc s
         where s.magazie = pmag and s.articol = particol and s.cant_sold > 0;
        -- What stays behind is worth the average too: the lots take it as
        -- their price, so that the value left and every later issue agree.
        update stoc s set pret_lei = lcmp
         where s.magazie = pmag and s.articol = particol and s.cant_sold > 0 and s.pret_lei <> lcmp;
    end if;

    if pmetoda = 'LIFO' then
        open c for
            select s.id_stoc, s.cant_sold, s.pret_lei
              from stoc s
             where s.magazie = pmag and s.articol = particol and s.cant_sold > 0
             order by s.data_doc_intrare desc, s.id_stoc desc
               for update;
    else
        open c for
            select s.id_stoc, s.cant_sold, s.pret_lei
              from stoc s
             where s.magazie = pmag and s.articol = particol and s.cant_sold > 0
             order by s.data_doc_intrare, s.id_stoc
               for update;
    end if;

    while lrest > 0 loop
        fetch c into lid, lsold, lcost;
        exit when not found;
        lia := least(lsold, lrest);
        lpret := coalesce(lcmp, lcost);
        update stoc set cant_sold = cant_sold - lia where id_stoc = lid;
        insert into stoc_miscare (id_stoc, data_doc, tip_doc, nr_doc, scv, cant, pret_lei)
        values (lid, pdata_doc, ptip_doc, pnr_doc, pscv, -lia, lpret);
        lval := lval + lia * lpret;
        lrest := lrest - lia;
    end loop;
    close c;

    if lrest > 0 then
        raise exception 'Stoc insuficient pentru articolul % in magazia %: necesar %, disponibil % (%, pozitia %)',
            particol, pmag, trim(to_char(pcant, 'FM999999999990.####')),
            trim(to_char(pcant - lrest, 'FM999999999990.####')),
            o_stoc_doc_text(pdata_doc, ptip_doc, pnr_doc), pscv;
    end if;
    return round(lval, 2);
end;
$$;

-- ---------------------------------------------------------------------------
-- o_stoc_scad: operates a document in stock, once.
--
-- An entering document (a stock document whose type has stoc_intrare: "NIR",
-- "NP") makes one lot per line at the line's price in Lei; a document that
-- takes goods out (type with stoc_iesire: "BC" and the later sales and
-- consumptions) takes each line out by the own company's method
-- (eu.metoda_stoc, FIFO when not set). A negative line of an entering
-- document is a return and goes out like an issue. Lines of articles that
-- are not kept in stock are passed over.
--
-- Refused with a message: an unknown document, a type that does not move
-- stock, a document already operated, a line without warehouse, a short
-- stock. The document is marked with the moment it was operated (data_stoc).
-- ---------------------------------------------------------------------------
create or replace function o_stoc_scad(pdata_doc date, ptip_doc text, pnr_doc text)
returns boolean
language plpgsql
volatile
as $$
declare
    d        record;
    t        record;
    p        record;
    lmetoda  text;
    lid      bigint;
    lmag     text;
    ldoc     text := o_stoc_doc_text(pdata_doc, ptip_doc, pnr_doc);
begin
    select * into d from doc
     where data_doc = pdata_doc and tip_doc = ptip_doc and nr_doc = pnr_doc
       for update;
    if not found then
        raise exception 'Documentul % nu exista', ldoc;
    end if;
    if d.data_stoc is not null then
        raise exception 'Documentul % este deja operat in stoc (%)', ldoc, to_char(d.data_stoc, 'DD.MM.YYYY HH24:MI');
    end if;

    select * into t from tip_doc where tip_doc = ptip_doc;
    if not found or not (t.stoc_iesire or (t.stoc_intrare and t.clasa = 'Stoc')) then
        raise exception 'Documentele de tip % nu se opereaza in stoc', ptip_doc;
    end if;

    select upper(coalesce(nullif(trim(e.metoda_stoc), ''), 'FIFO')) into lmetoda from eu e;
    lmetoda := coalesce(lmetoda, 'FIFO');
    if lmetoda not in ('FIFO', 'LIFO', 'CMP') then
        raise exception 'Metoda de gestiune a stocului % nu este cunoscuta (FIFO, LIFO sau CMP)', lmetoda;
    end if;

    -- An entering document without returns makes all its lots, and then
    -- their movements, in one statement each. Every movement is checked
    -- against its lot: done after all the lots exist, the check is planned
    -- for the table as the document leaves it, not kept from a moment when
    -- the stock was small (a session that planned it then would go on
    -- reading the whole table for every line).
    if t.stoc_intrare and not exists (
            select 1 from doc_poz dp
             where dp.data_doc = pdata_doc and dp.tip_doc = ptip_doc and dp.nr_doc = pnr_doc
               and coalesce(dp.cant, 0) < 0 and o_articol_stocabil(dp.articol)) then
        select dp.scv, dp.articol, nullif(coalesce(nullif(dp.magazie, ''), d.magazie_sursa), '') as mag into p
          from doc_poz dp
         where dp.data_doc = pdata_doc and dp.tip_doc = ptip_doc and dp.nr_doc = pnr_doc
           and coalesce(dp.cant, 0) <> 0 and o_articol_stocabil(dp.articol)
           and (nullif(coalesce(nullif(dp.magazie, ''), d.magazie_sursa), '') is null or coalesce(dp.pret, 0) < 0)
         order by dp.scv
         limit 1;
        if found and p.mag is null then
            raise exception 'Pozitia % (%) a documentului % nu are magazie', p.scv, p.articol, ldoc;
        elsif found then
            raise exception 'Pozitia % (%) a documentului % are pret negativ', p.scv, p.articol, ldoc;
        end if;
        with lot as (
            insert into stoc (magazie, articol, data_doc_intrare, tip_doc_intrare, nr_doc_intrare, scv_intrare,
                              cant_intrata, cant_sold, pret_lei, pret_vanz_lei)
            select coalesce(nullif(dp.magazie, ''), d.magazie_sursa), dp.articol, pdata_doc, ptip_doc, pnr_doc, dp.scv,
                   dp.cant, dp.cant, round(coalesce(dp.pret, 0)::numeric, 4), dp.pret_vanz_lei_initial
              from doc_poz dp
             where dp.data_doc = pdata_doc and dp.tip_doc = ptip_doc and dp.nr_doc = pnr_doc
               and coalesce(dp.cant, 0) <> 0 and o_articol_stocabil(dp.articol)
             order by dp.scv
            returning id_stoc, scv_intrare, cant_intrata, pret_lei
        )
        insert into stoc_miscare (id_stoc, data_doc, tip_doc, nr_doc, scv, cant, pret_lei)
        select lot.id_stoc, pdata_doc, ptip_doc, pnr_doc, lot.scv_intrare, lot.cant_intrata, lot.pret_lei
          from lot
         order by lot.scv_intrare;
        update doc set data_stoc = localtimestamp
         where data_doc = pdata_doc and tip_doc = ptip_doc and nr_doc = pnr_doc;
        return true;
    end if;

    for p in
        select dp.scv, dp.articol, dp.cant::numeric as cant, coalesce(dp.pret, 0)::numeric as pret,
               dp.pret_vanz_lei_initial, coalesce(nullif(dp.magazie, ''), d.magazie_sursa) as mag
          from doc_poz dp
         where dp.data_doc = pdata_doc and dp.tip_doc = ptip_doc and dp.nr_doc = pnr_doc
           and coalesce(dp.cant, 0) <> 0
           and o_articol_stocabil(dp.articol)
         order by dp.scv
    loop
        lmag := nullif(p.mag, '');
        if lmag is null then
            raise exception 'Pozitia % (%) a documentului % nu are magazie', p.scv, p.articol, ldoc;
        end if;
        if t.stoc_intrare and p.cant > 0 then
            if p.pret < 0 then
                raise exception 'Pozitia % (%) a documentului % are pret negativ', p.scv, p.articol, ldoc;
            end if;
            insert into stoc (magazie, articol, data_doc_intrare, tip_doc_intrare, nr_doc_intrare, scv_intrare,
                              cant_intrata, cant_sold, pret_lei, pret_vanz_lei)
            values (lmag, p.articol, pdata_doc, ptip_doc, pnr_doc, p.scv, p.cant, p.cant, round(p.pret, 4),
                    p.pret_vanz_lei_initial)
            returning id_stoc into lid;
            insert into stoc_miscare (id_stoc, data_doc, tip_doc, nr_doc, scv, cant, pret_lei)
            values (lid, pdata_doc, ptip_doc, pnr_doc, p.scv, p.cant, round(p.pret, 4));
        elsif (t.stoc_iesire and p.cant > 0) or (t.stoc_intrare and p.cant < 0) then
            perform o_stoc_iesire(lmag, p.articol, abs(p.cant), lmetoda, pdata_doc, ptip_doc, pnr_doc, p.scv);
        else
            raise exception 'Pozitia % (%) a documentului % are cantitate negativa: nu se poate scadea din stoc',
                p.scv, p.articol, ldoc;
        end if;
    end loop;

    update doc set data_stoc = localtimestamp
     where data_doc = pdata_doc and tip_doc = ptip_doc and nr_doc = pnr_doc;
    return true;
end;
$$;

-- ---------------------------------------------------------------------------
-- o_stoc_scad_anul: gives back what o_stoc_scad did for a document. Refused
-- when goods of a lot the document brought in have already been taken out.
-- ---------------------------------------------------------------------------
create or replace function o_stoc_scad_anul(pdata_doc date, ptip_doc text, pnr_doc text)
returns boolean
language plpgsql
volatile
as $$
declare
    ldoc text := o_stoc_doc_text(pdata_doc, ptip_doc, pnr_doc);
    m    record;
begin
    perform 1 from doc where data_doc = pdata_doc and tip_doc = ptip_doc and nr_doc = pnr_doc for update;
    if not found then
        raise exception 'Documentul % nu exista', ldoc;
    end if;
    for m in
        select sm.id_stoc, sum(sm.cant) as cant
          from stoc_miscare sm
         where sm.data_doc = pdata_doc and sm.tip_doc = ptip_doc and sm.nr_doc = pnr_doc
         group by sm.id_stoc
         order by sm.id_stoc
    loop
        update stoc set cant_sold = cant_sold - m.cant where id_stoc = m.id_stoc and cant_sold - m.cant >= 0;
        if not found then
            raise exception 'Din stocul adus de documentul % s-a iesit deja: operarea nu se poate anula', ldoc;
        end if;
    end loop;
    delete from stoc_miscare where data_doc = pdata_doc and tip_doc = ptip_doc and nr_doc = pnr_doc;
    delete from stoc s
     where s.data_doc_intrare = pdata_doc and s.tip_doc_intrare = ptip_doc and s.nr_doc_intrare = pnr_doc
       and not exists (select 1 from stoc_miscare sm where sm.id_stoc = s.id_stoc);
    update doc set data_stoc = null where data_doc = pdata_doc and tip_doc = ptip_doc and nr_doc = pnr_doc;
    return true;
end;
$$;

-- ---------------------------------------------------------------------------
-- o_gen_doc_stoc_din_sursa: a stock document (receipt, consumption voucher,
-- handover note) made from the lines of a source document that `plinii`
-- selects among its stock articles:
--   'toate'        every stock line (the receipt);
--   'fara_produse' every stock line except finished products;
--   'produse'      only finished products;
--   'consumabile'  only articles not bought for resale (purchase account
--                  outside 371).
-- Quantities as on the source, prices in Lei at the source's rate, purchase
-- accounts of the article or its posting group, each line linked to its
-- source line (*_initial) and the document to its source (doc_creare). With
-- pproc_adaos the articles without a sale price get one with that markup.
-- Returns the number of lines; raises when there is none, so nothing is
-- left behind.
-- ---------------------------------------------------------------------------
create or replace function o_gen_doc_stoc_din_sursa(pdata_doc date, ptip_doc text, pnr_doc text, pmag text,
                                                    pemitent text, poperator text, pdata_doc_sursa date,
                                                    ptip_doc_sursa text, pnr_doc_sursa text,
                                                    pproc_adaos double precision, plinii text)
returns integer
language plpgsql
volatile
-- Every statement here is keyed by a document, which its plan need not see:
-- planned once per session and kept, rather than planned anew for each of a
-- session's first documents, which costs a large receipt more than its rows.
set plan_cache_mode = force_generic_plan
as $$
declare
    s       record;
    lcurs   double precision;
    lmag    text;
    ln      integer;
    lprimire boolean;
    lsursa  text := o_stoc_doc_text(pdata_doc_sursa, ptip_doc_sursa, pnr_doc_sursa);
begin
    if coalesce(trim(pnr_doc), '') = '' then
        raise exception 'Numarul documentului % lipseste', ptip_doc;
    end if;
    if pdata_doc is null then
        raise exception 'Data documentului % lipseste', ptip_doc;
    end if;
    select * into s from doc
     where data_doc = pdata_doc_sursa and tip_doc = ptip_doc_sursa and nr_doc = pnr_doc_sursa;
    if not found then
        raise exception 'Documentul sursa % nu exista', lsursa;
    end if;
    if exists (select 1 from doc where data_doc = pdata_doc and tip_doc = ptip_doc and nr_doc = pnr_doc) then
        raise exception 'Documentul % exista deja', o_stoc_doc_text(pdata_doc, ptip_doc, pnr_doc);
    end if;
    lmag := coalesce(nullif(trim(pmag), ''), nullif(trim(s.magazie_sursa), ''));
    if lmag is null then
        raise exception 'Documentul sursa % nu are magazie: nu se poate genera documentul %', lsursa, ptip_doc;
    end if;
    lprimire := exists (select 1 from tip_doc t where t.tip_doc = ptip_doc and t.stoc_intrare and t.clasa = 'Stoc');
    lcurs := case when coalesce(s.moneda, 'Lei') = 'Lei' then 1 else s.curs end;
    if lcurs is null or lcurs <= 0 then
        raise exception 'Documentul sursa % in % nu are curs', lsursa, s.moneda;
    end if;

    insert into doc (data_doc, tip_doc, nr_doc, emitent, operator, partener, partener_punct_lucru, eu_punct_lucru,
                     magazie_sursa, moneda, curs, data_emitere, data_crono, da_nu_contare,
                     conts_doc, conta_doc, conts_doc_tva, conta_doc_tva, jurnal, doc_la_partener, obs_txt)
    select pdata_doc, ptip_doc, pnr_doc, pemitent, poperator, s.partener, s.partener_punct_lucru,
           coalesce(s.eu_punct_lucru, m.eu_punct_lucru), lmag, 'Lei', 1, pdata_doc, localtimestamp, true,
           coalesce(r.conts_doc, s.conts_doc), coalesce(r.conta_doc, s.conta_doc),
           coalesce(r.conts_doc_tva, s.conts_doc_tva), coalesce(r.conta_doc_tva, s.conta_doc_tva),
           coalesce(t.jurnal, s.jurnal), s.nr_doc, left(format('Din %s', lsursa), 200)
      from (select 1) x
      left join magazie m on m.magazie = lmag
      left join regula_contare r on r.tip_doc = ptip_doc and r.moneda = 'Lei' and not r.discontinued
      left join tip_doc t on t.tip_doc = ptip_doc;

    insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, detaliu_articol, um, cant, pret, pret_mon,
                         val_poz_recalc, proc_tva, tip_tratare_tva, conts, conta, magazie, lot, data_expirare,
                         pret_vanz_lei_initial, proc_adaos, adaos, gr_art_contare,
                         data_doc_initial, tip_doc_initial, nr_doc_initial, scv_initial)
    select pdata_doc, ptip_doc, pnr_doc, row_number() over (order by p.scv)::integer, p.articol, p.detaliu_articol,
           coalesce(p.um, a.um), c.cant, q.pret_lei, p.pret, round((c.cant * q.pret_lei)::numeric, 2),
           p.proc_tva, p.tip_tratare_tva,
           coalesce(a.conts_cump, g.conts_cump, p.conts), coalesce(a.conta_cump, g.conta_cump, p.conta),
           coalesce(nullif(p.magazie, ''), lmag), p.lot, p.data_expirare,
           v.pret_vanz, case when v.pret_vanz is not null and q.pret_lei > 0
                             then round(((v.pret_vanz / q.pret_lei - 1) * 100)::numeric, 2) end,
           case when v.pret_vanz is not null then round(((v.pret_vanz - q.pret_lei) * c.cant)::numeric, 2) end,
           a.gr_art_contare, p.data_doc, p.tip_doc, p.nr_doc, p.scv
      from doc_poz p
      join articol a on a.articol = p.articol
      left join gr_art_contare g on g.gr_art_contare = a.gr_art_contare
      -- a receipt takes what earlier receipts of the line left
      cross join lateral (select coalesce(p.cant, 0) - case when not lprimire then 0 else coalesce(
                                     (select sum(x.cant) from doc_poz x
                                        join tip_doc xt on xt.tip_doc = x.tip_doc and xt.stoc_intrare
                                                       and xt.clasa = 'Stoc'
                                       where x.data_doc_initial = p.data_doc and x.tip_doc_initial = p.tip_doc
                                         and x.nr_doc_initial = p.nr_doc and x.scv_initial = p.scv), 0) end
                              as cant) c
      cross join lateral (select round((coalesce(p.pret, 0) * lcurs)::numeric, 4)::double precision as pret_lei) q
      cross join lateral (select case when coalesce(a.pret_vanz_lei, 0) > 0 then a.pret_vanz_lei
                                      when pproc_adaos is not null
                                      then round((q.pret_lei * (1 + pproc_adaos / 100))::numeric, 2)::double precision
                                 end as pret_vanz) v
     where p.data_doc = pdata_doc_sursa and p.tip_doc = ptip_doc_sursa and p.nr_doc = pnr_doc_sursa
       and coalesce(p.cant, 0) <> 0 and c.cant <> 0 and sign(c.cant) = sign(p.cant)
       and (a.da_nu_stocabil or coalesce(g.da_nu_stocabil, false))
       and case plinii
               when 'fara_produse' then not (a.da_nu_produs_finit or coalesce(g.da_nu_produs, false))
               when 'produse' then (a.da_nu_produs_finit or coalesce(g.da_nu_produs, false))
               when 'consumabile' then coalesce(a.conts_cump, g.conts_cump, p.conts, '') not like '371%'
               else true
           end;
    get diagnostics ln = row_count;
    if ln = 0 and lprimire and exists (
            select 1 from doc_poz x join tip_doc xt on xt.tip_doc = x.tip_doc and xt.stoc_intrare and xt.clasa = 'Stoc'
             where x.data_doc_initial = pdata_doc_sursa and x.tip_doc_initial = ptip_doc_sursa
               and x.nr_doc_initial = pnr_doc_sursa) then
        raise exception 'Documentul sursa % a fost receptionat integral: documentul % nu s-a generat', lsursa, ptip_doc;
    end if;
    if ln = 0 then
        raise exception 'Documentul sursa % nu are articole de stoc: documentul % nu s-a generat', lsursa, ptip_doc;
    end if;

    update doc d
       set val_mon_marfa = x.baza, val_mon_tva = x.tva, val_mon = (x.baza::numeric + x.tva::numeric)::double precision
      from (select sum(o_linie_baza(p.cant, p.pret))::double precision as baza,
                   sum(o_linie_tva(p.cant, p.pret, p.proc_tva))::double precision as tva
              from doc_poz p
             where p.data_doc = pdata_doc and p.tip_doc = ptip_doc and p.nr_doc = pnr_doc) x
     where d.data_doc = pdata_doc and d.tip_doc = ptip_doc and d.nr_doc = pnr_doc;

    insert into doc_creare (data_doc, tip_doc, nr_doc, data_doc_sursa, tip_doc_sursa, nr_doc_sursa)
    values (pdata_doc, ptip_doc, pnr_doc, pdata_doc_sursa, ptip_doc_sursa, pnr_doc_sursa);
    return ln;
end;
$$;

-- ---------------------------------------------------------------------------
-- o_gen_generare_NIR: the goods receipt (pdata_doc, ptip_doc, pnr_doc) of the
-- stock lines of a supplier document, in the warehouse pmag.
-- ---------------------------------------------------------------------------
create or replace function o_gen_generare_NIR(pdata_doc date, ptip_doc text, pnr_doc text, pmag text, pemitent text,
                                              poperator text, pdata_doc_sursa date, ptip_doc_sursa text,
                                              pnr_doc_sursa text)
returns boolean
language plpgsql
volatile
as $$
begin
    perform o_gen_doc_stoc_din_sursa(pdata_doc, ptip_doc, pnr_doc, pmag, pemitent, poperator,
                                     pdata_doc_sursa, ptip_doc_sursa, pnr_doc_sursa, null, 'toate');
    return true;
end;
$$;

-- The same receipt; the articles without a sale price get one with the
-- markup pproc_adaos (percent) over their price in Lei.
create or replace function o_gen_generare_nir_adaos(pdata_doc date, ptip_doc text, pnr_doc text, pmag text,
                                                    pemitent text, poperator text, pdata_doc_sursa date,
                                                    ptip_doc_sursa text, pnr_doc_sursa text,
                                                    pproc_adaos double precision)
returns boolean
language plpgsql
volatile
as $$
begin
    if pproc_adaos is null or pproc_adaos < 0 or pproc_adaos = 'NaN'::double precision then
        raise exception 'Procentul de adaos % nu este valid', coalesce(pproc_adaos::text, 'necompletat');
    end if;
    perform o_gen_doc_stoc_din_sursa(pdata_doc, ptip_doc, pnr_doc, pmag, pemitent, poperator,
                                     pdata_doc_sursa, ptip_doc_sursa, pnr_doc_sursa, pproc_adaos, 'toate');
    return true;
end;
$$;

-- ---------------------------------------------------------------------------
-- o_life_style_update_eu_punct_lucru_articol: the sale prices a receipt set
-- become the prices of its work point.
-- ---------------------------------------------------------------------------
create or replace function o_life_style_update_eu_punct_lucru_articol(pdata date, ptip text, pnrdoc text,
                                                                       pemitent text)
returns boolean
language plpgsql
volatile
as $$
begin
    insert into eu_punct_lucru_articol (eu_punct_lucru, articol, pret_vanz_lei, proc_adaos, emitent, data_modif)
    select distinct on (pl.eu_punct_lucru, p.articol)
           pl.eu_punct_lucru, p.articol, p.pret_vanz_lei_initial, p.proc_adaos, pemitent, localtimestamp
      from doc_poz p
      join doc d on d.data_doc = p.data_doc and d.tip_doc = p.tip_doc and d.nr_doc = p.nr_doc
      left join magazie m on m.magazie = coalesce(p.magazie, d.magazie_sursa)
      cross join lateral (select coalesce(d.eu_punct_lucru, m.eu_punct_lucru) as eu_punct_lucru) pl
     where p.data_doc = pdata and p.tip_doc = ptip and p.nr_doc = pnrdoc
       and p.pret_vanz_lei_initial is not null and pl.eu_punct_lucru is not null
     order by pl.eu_punct_lucru, p.articol, p.scv
    on conflict (eu_punct_lucru, articol) do update
       set pret_vanz_lei = excluded.pret_vanz_lei, proc_adaos = excluded.proc_adaos,
           emitent = excluded.emitent, data_modif = excluded.data_modif;
    return true;
end;
$$;

-- ---------------------------------------------------------------------------
-- o_generare_doc_uj: from a supplier document, in one call, the receipt of
-- its goods (without finished products), the consumption voucher "BC" of
-- the articles bought for consumption, and the handover note "NP" of the
-- finished products; each is numbered, generated and operated in stock.
-- Answers what was generated; no row when the document has no stock lines
-- or already has a receipt.
-- ---------------------------------------------------------------------------
create or replace function o_generare_doc_uj(pdata_doc_sursa date, ptip_doc_sursa text, pnr_doc_sursa text,
                                             pemitent text)
returns table (mesaj text)
language plpgsql
volatile
as $$
declare
    s        record;
    lnr_nir  text;
    lnr      text;
    lparti   text[] := '{}';
    lare     boolean;
begin
    select * into s from doc
     where data_doc = pdata_doc_sursa and tip_doc = ptip_doc_sursa and nr_doc = pnr_doc_sursa;
    if not found then
        raise exception 'Documentul sursa % nu exista', o_stoc_doc_text(pdata_doc_sursa, ptip_doc_sursa, pnr_doc_sursa);
    end if;
    if exists (select 1 from doc_creare c
                where c.data_doc_sursa = pdata_doc_sursa and c.tip_doc_sursa = ptip_doc_sursa
                  and c.nr_doc_sursa = pnr_doc_sursa and c.tip_doc = 'NIR') then
        return;
    end if;

    -- receipt of everything but the finished products
    select exists (select 1 from doc_poz p join articol a on a.articol = p.articol
                     left join gr_art_contare g on g.gr_art_contare = a.gr_art_contare
                    where p.data_doc = pdata_doc_sursa and p.tip_doc = ptip_doc_sursa and p.nr_doc = pnr_doc_sursa
                      and coalesce(p.cant, 0) <> 0 and (a.da_nu_stocabil or coalesce(g.da_nu_stocabil, false))
                      and not (a.da_nu_produs_finit or coalesce(g.da_nu_produs, false)))
      into lare;
    if lare then
        select c.vser_nr_doc into lnr_nir from o_gen_calc_nr_doc('NIR', pemitent, s.magazie_sursa, pdata_doc_sursa) c;
        perform o_gen_doc_stoc_din_sursa(pdata_doc_sursa, 'NIR', lnr_nir, s.magazie_sursa, pemitent, pemitent,
                                         pdata_doc_sursa, ptip_doc_sursa, pnr_doc_sursa, null, 'fara_produse');
        perform o_stoc_scad(pdata_doc_sursa, 'NIR', lnr_nir);
        lparti := lparti || format('NIR nr. %s', lnr_nir);

        -- what was bought for consumption goes out again at once
        select exists (select 1 from doc_poz p
                        where p.data_doc = pdata_doc_sursa and p.tip_doc = 'NIR' and p.nr_doc = lnr_nir
                          and coalesce(p.conts, '') not like '371%')
          into lare;
        if lare then
            select c.vser_nr_doc into lnr from o_gen_calc_nr_doc('BC', pemitent, s.magazie_sursa, pdata_doc_sursa) c;
            perform o_gen_doc_stoc_din_sursa(pdata_doc_sursa, 'BC', lnr, s.magazie_sursa, pemitent, pemitent,
                                             pdata_doc_sursa, 'NIR', lnr_nir, null, 'consumabile');
            perform o_stoc_scad(pdata_doc_sursa, 'BC', lnr);
            lparti := lparti || format('BC nr. %s', lnr);
        end if;
    end if;

    select exists (select 1 from doc_poz p join articol a on a.articol = p.articol
                     left join gr_art_contare g on g.gr_art_contare = a.gr_art_contare
                    where p.data_doc = pdata_doc_sursa and p.tip_doc = ptip_doc_sursa and p.nr_doc = pnr_doc_sursa
                      and coalesce(p.cant, 0) <> 0 and (a.da_nu_stocabil or coalesce(g.da_nu_stocabil, false))
                      and (a.da_nu_produs_finit or coalesce(g.da_nu_produs, false)))
      into lare;
    if lare then
        select c.vser_nr_doc into lnr from o_gen_calc_nr_doc('NP', pemitent, s.magazie_sursa, pdata_doc_sursa) c;
        perform o_gen_doc_stoc_din_sursa(pdata_doc_sursa, 'NP', lnr, s.magazie_sursa, pemitent, pemitent,
                                         pdata_doc_sursa, ptip_doc_sursa, pnr_doc_sursa, null, 'produse');
        perform o_stoc_scad(pdata_doc_sursa, 'NP', lnr);
        lparti := lparti || format('NP nr. %s', lnr);
    end if;

    if cardinality(lparti) > 0 then
        mesaj := 'S-au generat si operat in stoc: ' || array_to_string(lparti, ', ');
        return next;
    end if;
end;
$$;

-- ---------------------------------------------------------------------------
-- o_turism_doc_anticipate: the anticipated supplier delivery notes of a
-- tourism invoice, dated pdata_anticipata: one per supplier of its lines
-- (the line's furnizor, else the invoice's partner), restricted to a ticket
-- (the line's detail) and an internal order when those are given. No row
-- when there is nothing to generate or the notes already exist.
-- ---------------------------------------------------------------------------
create or replace function o_turism_doc_anticipate(pdata_doc date, ptip_doc text, pnr_doc text, pdata_anticipata date,
                                                   pemitent text, pnr_bilet text, pcom_int text)
returns table (mesaj text)
language plpgsql
volatile
as $$
declare
    s       record;
    f       record;
    lnr     text;
    lparti  text[] := '{}';
begin
    select * into s from doc where data_doc = pdata_doc and tip_doc = ptip_doc and nr_doc = pnr_doc;
    if not found then
        raise exception 'Documentul % nu exista', o_stoc_doc_text(pdata_doc, ptip_doc, pnr_doc);
    end if;
    if pdata_anticipata is null then
        raise exception 'Data avizelor anticipate lipseste';
    end if;
    if exists (select 1 from doc_creare c join doc a
                 on a.data_doc = c.data_doc and a.tip_doc = c.tip_doc and a.nr_doc = c.nr_doc
                where c.data_doc_sursa = pdata_doc and c.tip_doc_sursa = ptip_doc and c.nr_doc_sursa = pnr_doc
                  and c.tip_doc = 'AVZ_F' and a.da_nu_facturare_anticipata) then
        return;
    end if;

    for f in
        select coalesce(nullif(p.furnizor, ''), s.partener) as furnizor
          from doc_poz p
         where p.data_doc = pdata_doc and p.tip_doc = ptip_doc and p.nr_doc = pnr_doc
           and (coalesce(pnr_bilet, '') = '' or p.detaliu_articol = pnr_bilet)
           and (coalesce(pcom_int, '') = '' or p.com_int = pcom_int)
         group by 1
         order by 1
    loop
        select c.vser_nr_doc into lnr from o_gen_calc_nr_doc('AVZ_F', pemitent, s.magazie_sursa, pdata_anticipata) c;
        insert into doc (data_doc, tip_doc, nr_doc, tip_doc_fel, emitent, operator, partener, eu_punct_lucru,
                         magazie_sursa, moneda, curs, data_emitere, data_crono, da_nu_facturare_anticipata,
                         da_nu_contare, obs_txt)
        values (pdata_anticipata, 'AVZ_F', lnr, 'Urmeaza factura', pemitent, pemitent, f.furnizor, s.eu_punct_lucru,
                s.magazie_sursa, s.moneda, s.curs, pdata_anticipata, localtimestamp, true, true,
                left(format('Anticipat din %s', o_stoc_doc_text(pdata_doc, ptip_doc, pnr_doc)), 200));
        insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, detaliu_articol, um, cant, pret, proc_tva,
                             tip_tratare_tva, conts, conta, com_int, furnizor, pasager,
                             data_doc_initial, tip_doc_initial, nr_doc_initial, scv_initial)
        select pdata_anticipata, 'AVZ_F', lnr, row_number() over (order by p.scv)::integer, p.articol,
               p.detaliu_articol, p.um, p.cant, p.pret,
               o_cota_tva_preluata(p.proc_tva, p.data_doc, pdata_anticipata, o_grupa_tva_articol(p.articol)),
               p.tip_tratare_tva, p.conts, p.conta, p.com_int,
               p.furnizor, p.pasager, p.data_doc, p.tip_doc, p.nr_doc, p.scv
          from doc_poz p
         where p.data_doc = pdata_doc and p.tip_doc = ptip_doc and p.nr_doc = pnr_doc
           and coalesce(nullif(p.furnizor, ''), s.partener) = f.furnizor
           and (coalesce(pnr_bilet, '') = '' or p.detaliu_articol = pnr_bilet)
           and (coalesce(pcom_int, '') = '' or p.com_int = pcom_int);
        update doc d
           set val_mon_marfa = x.baza, val_mon_tva = x.tva, val_mon = (x.baza::numeric + x.tva::numeric)::double precision
          from (select sum(o_linie_baza(p.cant, p.pret))::double precision as baza,
                       sum(o_linie_tva(p.cant, p.pret, p.proc_tva))::double precision as tva
                  from doc_poz p
                 where p.data_doc = pdata_anticipata and p.tip_doc = 'AVZ_F' and p.nr_doc = lnr) x
         where d.data_doc = pdata_anticipata and d.tip_doc = 'AVZ_F' and d.nr_doc = lnr;
        insert into doc_creare (data_doc, tip_doc, nr_doc, data_doc_sursa, tip_doc_sursa, nr_doc_sursa)
        values (pdata_anticipata, 'AVZ_F', lnr, pdata_doc, ptip_doc, pnr_doc);
        lparti := lparti || format('AVZ_F nr. %s (%s)', lnr, f.furnizor);
    end loop;

    if cardinality(lparti) > 0 then
        mesaj := format('S-au generat avizele anticipate din %s: %s', to_char(pdata_anticipata, 'DD.MM.YYYY'),
                        array_to_string(lparti, ', '));
        return next;
    end if;
end;
$$;

-- ---------------------------------------------------------------------------
-- o_gen_anulare_doc_anticipate: deletes the anticipated delivery notes made
-- from a document. Refused when one of them is already operated in stock.
-- No row when there is none.
-- ---------------------------------------------------------------------------
create or replace function o_gen_anulare_doc_anticipate(pdata_doc date, ptip_doc text, pnr_doc text)
returns table (mesaj text)
language plpgsql
volatile
as $$
declare
    lnr  text[];
    lop  text;
begin
    select array_agg(a.nr_doc order by a.nr_doc),
           min(a.nr_doc) filter (where a.data_stoc is not null)
      into lnr, lop
      from doc_creare c
      join doc a on a.data_doc = c.data_doc and a.tip_doc = c.tip_doc and a.nr_doc = c.nr_doc
     where c.data_doc_sursa = pdata_doc and c.tip_doc_sursa = ptip_doc and c.nr_doc_sursa = pnr_doc
       and c.tip_doc = 'AVZ_F' and a.da_nu_facturare_anticipata;
    if lnr is null then
        return;
    end if;
    if lop is not null then
        raise exception 'Avizul AVZ_F nr. % este operat in stoc: avizele anticipate nu se pot anula', lop;
    end if;
    delete from doc a
     using doc_creare c
     where c.data_doc = a.data_doc and c.tip_doc = a.tip_doc and c.nr_doc = a.nr_doc
       and c.data_doc_sursa = pdata_doc and c.tip_doc_sursa = ptip_doc and c.nr_doc_sursa = pnr_doc
       and c.tip_doc = 'AVZ_F' and a.da_nu_facturare_anticipata;
    mesaj := format('S-au anulat avizele anticipate: AVZ_F nr. %s', array_to_string(lnr, ', '));
    return next;
end;
$$;
