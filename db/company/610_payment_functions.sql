-- Company database: the server side of payments and settlements: a sundry
-- financial document created, numbered, posted and linked in one call; the
-- split-VAT distribution of an invoice's payments; the budget documents of
-- an invoice.

set client_min_messages = warning;

-- ---------------------------------------------------------------------------
-- A financial document of type ptipdocfin paying pvalmon of a commercial
-- document, with its link, in one statement (so in one transaction). The
-- number is the one given, else the next of the type's series. The document
-- takes the commercial document's partner, currency and rate, the accounts
-- of the type's posting rule in that currency, and is posted. Returns the
-- number.
-- ---------------------------------------------------------------------------
create or replace function o_ins_doc_financiar(pemitent text, pdatadocfin date, ptipdocfin text, pnrdocfin text,
                                               pdatadoccom date, ptipdoccom text, pnrdoccom text,
                                               pvalmon double precision)
returns text
language plpgsql
as $$
declare
    com doc%rowtype;
    nr text := nullif(btrim(pnrdocfin), '');
    r regula_contare%rowtype;
    j text;
begin
    select * into com from doc where data_doc = pdatadoccom and tip_doc = ptipdoccom and nr_doc = pnrdoccom;
    if not found then
        raise exception 'Documentul % % din % nu exista!', ptipdoccom, pnrdoccom, to_char(pdatadoccom, 'DD.MM.YYYY');
    end if;
    if pvalmon is null or pvalmon = 0 then
        raise exception 'Valoarea documentului % trebuie completata!', ptipdocfin;
    end if;
    if nr is null then
        select vser_nr_doc into nr from o_gen_calc_nr_doc(ptipdocfin, pemitent, com.magazie_sursa, pdatadocfin::timestamp);
    end if;
    select * into r from regula_contare where tip_doc = ptipdocfin and moneda = coalesce(com.moneda, 'Lei');
    select jurnal into j from tip_doc where tip_doc = ptipdocfin;
    insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, val_mon, conts_doc, conta_doc,
                     conts_direct_coresp, conta_direct_coresp, jurnal, eu_punct_lucru, emitent, operator,
                     reprezentind, da_nu_contare, da_nu_direct, data_crono)
    values (pdatadocfin, ptipdocfin, nr, com.partener, coalesce(com.moneda, 'Lei'), coalesce(com.curs, 1), pvalmon,
            r.conts_doc, r.conta_doc, com.conts_doc, com.conta_doc, j, com.eu_punct_lucru, pemitent, pemitent,
            left(ptipdoccom || ' ' || pnrdoccom || '/' || to_char(pdatadoccom, 'DD.MM.YYYY'), 50), true, false,
            localtimestamp);
    insert into doc_fin (data_doc_fin, tip_doc_fin, nr_doc_fin, data_doc_com, tip_doc_com, nr_doc_com,
                         val_fin, val_com, data_repartizare)
    values (pdatadocfin, ptipdocfin, nr, pdatadoccom, ptipdoccom, pnrdoccom, pvalmon, pvalmon, pdatadocfin);
    return nr;
end;
$$;

-- ---------------------------------------------------------------------------
-- Split VAT of one invoice. What was paid from the day the partner applies
-- split VAT is divided between base and VAT in the proportion of the
-- invoice's base and the VAT owed to its supplier, per VAT rate (a line
-- charged in reverse, o_taxare_inversa, owes its base only); adoc_poz_tva
-- gets the rest to pay per rate, plati_repartizate_split each payment
-- divided. Both work tables
-- hold only this invoice afterwards for the calling connection.
-- ---------------------------------------------------------------------------
create or replace function o_repartizare_plati_split_tva(pdatadoc date, ptipdoc text, pnrdoc text,
                                                         pdataincepsplittva date)
returns boolean
language plpgsql
as $$
declare
    f doc%rowtype;
    total_baza numeric;
    total_tva numeric;
begin
    select * into f from doc where data_doc = pdatadoc and tip_doc = ptipdoc and nr_doc = pnrdoc;
    if not found then
        raise exception 'Factura % % din % nu exista!', ptipdoc, pnrdoc, to_char(pdatadoc, 'DD.MM.YYYY');
    end if;
    -- this connection's rows, and those of connections that are gone
    delete from adoc_poz_tva
     where id_conexiune = pg_backend_pid() or id_conexiune not in (select pid from pg_stat_activity);
    delete from plati_repartizate_split
     where id_conexiune = pg_backend_pid() or id_conexiune not in (select pid from pg_stat_activity);

    create temporary table if not exists tmp_split_cote (proc_tva double precision, baza numeric, tva numeric)
        on commit drop;
    delete from tmp_split_cote;
    insert into tmp_split_cote
    select p.proc_tva, sum(p.baza)::numeric, sum(case when p.taxare_inversa then 0 else p.tva end)::numeric
      from o_doc_poz_tva(pdatadoc, ptipdoc, pnrdoc, f.tip_doc_fel, f.tip_tratare_tva) p
     group by p.proc_tva;
    select coalesce(sum(baza), 0), coalesce(sum(tva), 0) into total_baza, total_tva from tmp_split_cote;

    -- Each payment shares out over the rates as the invoice's value does.
    insert into plati_repartizate_split (data_doc, tip_doc, nr_doc, val_baza, val_tva, cota_tva, cont_banca, data_crono)
    select x.data_doc_fin, x.tip_doc_fin, x.nr_doc_fin,
           round(x.val_com::numeric * c.baza / nullif(total_baza + total_tva, 0), 2),
           round(x.val_com::numeric * c.tva / nullif(total_baza + total_tva, 0), 2),
           c.proc_tva::numeric(18,2), d.cont_banca_eu, d.data_crono
      from doc_fin x
      join doc d on d.data_doc = x.data_doc_fin and d.tip_doc = x.tip_doc_fin and d.nr_doc = x.nr_doc_fin
      cross join tmp_split_cote c
     where x.data_doc_com = pdatadoc and x.tip_doc_com = ptipdoc and x.nr_doc_com = pnrdoc
       and x.data_doc_fin >= coalesce(pdataincepsplittva, '-infinity'::date)
       and not coalesce(x.da_nu_garantie, false);

    insert into adoc_poz_tva (data_doc, tip_doc, nr_doc, moneda, curs, val_factura, val_tva_factura, val_poz_marfa,
                              val_poz_tva, proc_tva, rest_plata_baza, rest_plata_tva)
    select pdatadoc, ptipdoc, pnrdoc, f.moneda, f.curs, round(coalesce(f.val_mon, 0)::numeric, 2),
           round(coalesce(f.val_mon_tva, 0)::numeric, 2), round(c.baza, 2), round(c.tva, 2), c.proc_tva,
           round(c.baza, 2) - coalesce((select sum(s.val_baza) from plati_repartizate_split s
                                         where s.id_conexiune = pg_backend_pid()
                                           and s.cota_tva = c.proc_tva::numeric(18,2)), 0),
           round(c.tva, 2) - coalesce((select sum(s.val_tva) from plati_repartizate_split s
                                        where s.id_conexiune = pg_backend_pid()
                                          and s.cota_tva = c.proc_tva::numeric(18,2)), 0)
      from tmp_split_cote c;
    return true;
end;
$$;

-- ---------------------------------------------------------------------------
-- Budget documents of an invoice: a commitment (AL_PL) or a payment
-- authorisation (OrdonPL) based on it, one budget line per chapter of its
-- positions. The message says what was generated; null when the invoice has
-- no budget chapter on any position.
-- ---------------------------------------------------------------------------
create or replace function o_buget_generare_doc(pdata_doc date, ptip_doc text, pnr_doc text, pemitent text,
                                                ptipbuget text)
returns table (mesaj text)
language plpgsql
as $$
declare
    f doc%rowtype;
    nr text;
    n integer;
begin
    select * into f from doc where data_doc = pdata_doc and tip_doc = ptip_doc and nr_doc = pnr_doc;
    if not found then
        raise exception 'Factura % % din % nu exista!', ptip_doc, pnr_doc, to_char(pdata_doc, 'DD.MM.YYYY');
    end if;
    select count(*) into n from doc_poz
     where data_doc = pdata_doc and tip_doc = ptip_doc and nr_doc = pnr_doc and capitol_bugetar is not null;
    if n = 0 then
        mesaj := null;
        return next;
        return;
    end if;
    select vser_nr_doc into nr from o_gen_calc_nr_doc(ptipbuget, pemitent, f.magazie_sursa, current_date::timestamp);
    nr := coalesce(nullif(nr, ''), ptipbuget || (select count(*) + 1 from doc where tip_doc = ptipbuget)::text);
    insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, val_mon, data_doc_baza, tip_doc_baza,
                     nr_doc_baza, emitent, operator, eu_punct_lucru, da_nu_contare, data_crono)
    values (current_date, ptipbuget, nr, f.partener, f.moneda, f.curs, f.val_mon, pdata_doc, ptip_doc, pnr_doc,
            pemitent, pemitent, f.eu_punct_lucru, false, clock_timestamp());
    insert into doc_bvc (data_doc, tip_doc, nr_doc, sursa_finantare, capitol_bugetar, valoare, bvc_suma_aprobata,
                         bvc_suma_angajata, bvc_suma_angajata_sold_anterior)
    select current_date, ptipbuget, nr, max(p.sursa_finantare), p.capitol_bugetar,
           round(sum(coalesce(p.cant, 0) * coalesce(p.pret, 0) * (1 + coalesce(p.proc_tva, 0) / 100.0))::numeric, 2),
           max(p.bvc_suma_aprobata),
           sum(coalesce(p.cant, 0) * coalesce(p.pret, 0) * (1 + coalesce(p.proc_tva, 0) / 100.0)),
           max(p.bvc_suma_angajata_sold_anterior)
      from doc_poz p
     where p.data_doc = pdata_doc and p.tip_doc = ptip_doc and p.nr_doc = pnr_doc and p.capitol_bugetar is not null
     group by p.capitol_bugetar;
    mesaj := 'S-a generat documentul ' || ptipbuget || ' cu numarul ' || nr || '.';
    return next;
end;
$$;

create or replace function o_buget_generare_AL_PL(pdata_doc date, ptip_doc text, pnr_doc text, pemitent text)
returns table (mesaj text)
language sql
as $$ select * from o_buget_generare_doc(pdata_doc, ptip_doc, pnr_doc, pemitent, 'AL_PL') $$;

create or replace function o_buget_generare_OrdonPL(pdata_doc date, ptip_doc text, pnr_doc text, pemitent text)
returns table (mesaj text)
language sql
as $$ select * from o_buget_generare_doc(pdata_doc, ptip_doc, pnr_doc, pemitent, 'OrdonPL') $$;
