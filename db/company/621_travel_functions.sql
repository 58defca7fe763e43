-- Server functions of the travel agency and the auction house.

-- ---------------------------------------------------------------------------
-- o_gen_generare_factfi_licitatii_DP: the consignor's self-invoice from the
-- lots ticked in the caller's temp_doc_sursa (amounts as the user adjusted
-- them). One position per lot at its hammer price; the lot is marked with
-- the invoice, so it is not offered again, and with the payment order asked
-- for. Lots already on a self-invoice are skipped. Returns the positions
-- written.
-- ---------------------------------------------------------------------------
create or replace function o_gen_generare_factfi_licitatii_DP(pdata_doc date, ptip_doc text, pnr_doc text,
                                                              pda_nu_incasare boolean)
returns integer
language plpgsql
volatile
as $$
declare
    lscv   integer;
    ln     integer := 0;
    r      record;
begin
    if not exists (select 1 from doc where data_doc = pdata_doc and tip_doc = ptip_doc and nr_doc = pnr_doc) then
        raise exception 'Factura % din % nu exista', pnr_doc, pdata_doc;
    end if;
    select coalesce(max(scv), 0) into lscv
      from doc_poz where data_doc = pdata_doc and tip_doc = ptip_doc and nr_doc = pnr_doc;
    for r in
        select t.*
          from temp_doc_sursa t
          join licitatie_lot l on l.licitatie = t.licitatie
                              and l.data_doc_iesire = t.data_doc_iesire
                              and l.tip_doc_iesire = t.tip_doc_iesire
                              and l.nr_doc_iesire = t.nr_doc_iesire
                              and l.scv_doc_iesire = t.scv_doc_iesire
         where t.selectat and l.data_doc_deponent is null
         order by t.licitatie, t.data_doc_iesire, t.nr_doc_iesire, t.scv_doc_iesire
    loop
        lscv := lscv + 1;
        ln := ln + 1;
        insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, detaliu_articol, detaliu_text, um, cant, pret,
                             proc_tva, data_doc_initial, tip_doc_initial, nr_doc_initial, scv_initial)
        values (pdata_doc, ptip_doc, pnr_doc, lscv, r.articol,
                left('Licitatia ' || r.licitatie || ' contract ' || coalesce(r.nr_contract, ''), 100),
                'Retineri ' || coalesce(r.retineri_deponent, 0) || ', de plata ' || coalesce(r.de_plata_deponent, 0),
                'BUC', 1, r.pret_adjudecat_deponent, 0,
                r.data_doc_iesire, r.tip_doc_iesire, r.nr_doc_iesire, r.scv_doc_iesire);
        update licitatie_lot
           set data_doc_deponent = pdata_doc, tip_doc_deponent = ptip_doc, nr_doc_deponent = pnr_doc,
               da_nu_dispozitie_plata = coalesce(pda_nu_incasare, false),
               comision_deponent = r.comision_deponent, comision_deponent_tva = r.comision_deponent_tva,
               suita_deponent = r.suita_deponent, rama = r.rama, restaurare = r.restaurare
         where licitatie = r.licitatie and data_doc_iesire = r.data_doc_iesire and tip_doc_iesire = r.tip_doc_iesire
           and nr_doc_iesire = r.nr_doc_iesire and scv_doc_iesire = r.scv_doc_iesire;
    end loop;
    return ln;
end;
$$;

-- ---------------------------------------------------------------------------
-- o_generare_replica_factura_turism: a copy of a tourism invoice at another
-- date, numbered as the original followed by "T", with every position. A
-- replica that exists already, or a number that would not fit, is refused.
-- Returns the positions copied.
-- ---------------------------------------------------------------------------
create or replace function o_generare_replica_factura_turism(pemitent text, pdatadoc date, ptipdoc text, pnrdoc text,
                                                             pdatadocnou date)
returns integer
language plpgsql
volatile
as $$
declare
    lnr  text := pnrdoc || 'T';
    ln   integer;
begin
    if pdatadocnou is null then
        raise exception 'Data replicii lipseste';
    end if;
    if not exists (select 1 from doc where data_doc = pdatadoc and tip_doc = ptipdoc and nr_doc = pnrdoc) then
        raise exception 'Factura % din % nu exista', pnrdoc, pdatadoc;
    end if;
    if length(lnr) > 15 then
        raise exception 'Numarul replicii % depaseste 15 caractere', lnr;
    end if;
    if exists (select 1 from doc where data_doc = pdatadocnou and tip_doc = ptipdoc and nr_doc = lnr) then
        raise exception 'Replica % din % exista deja', lnr, pdatadocnou;
    end if;
    insert into doc (data_doc, tip_doc, nr_doc, tip_doc_fel, partener, emitent, operator, eu_punct_lucru,
                     moneda, curs, data_emitere, data_scadenta, data_crono, obs_txt, da_nu_contare)
    select pdatadocnou, tip_doc, lnr, tip_doc_fel, partener, coalesce(pemitent, emitent), coalesce(pemitent, operator),
           eu_punct_lucru, moneda, curs, pdatadocnou,
           pdatadocnou + coalesce(data_scadenta - data_doc, 0), localtimestamp,
           'Replica a facturii ' || nr_doc || ' din ' || to_char(data_doc, 'DD.MM.YYYY'), false
      from doc
     where data_doc = pdatadoc and tip_doc = ptipdoc and nr_doc = pnrdoc;
    insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, detaliu_articol, detaliu_text, um, cant, pret,
                         pret_mon, proc_tva, tip_tratare_tva, conts, conta, com_int, loc, activitate, lot,
                         nr_pachete, cod_colet, cod_rezervare_furn)
    select pdatadocnou, tip_doc, lnr, scv, articol, detaliu_articol, detaliu_text, um, cant, pret,
           pret_mon, proc_tva, tip_tratare_tva, conts, conta, com_int, loc, activitate, lot,
           nr_pachete, cod_colet, cod_rezervare_furn
      from doc_poz
     where data_doc = pdatadoc and tip_doc = ptipdoc and nr_doc = pnrdoc;
    get diagnostics ln = row_count;
    return ln;
end;
$$;

-- ---------------------------------------------------------------------------
-- o_rividerude_import_curse_avion: the orders of the flights loaded into
-- acurse_avion (see db/README.md, "Flight schedules"). All or nothing: a row
-- whose day is not a date stops the whole insertion with the row named.
-- Returns the orders inserted.
-- ---------------------------------------------------------------------------
create or replace function o_rividerude_import_curse_avion(pemitent text)
returns integer
language plpgsql
volatile
as $$
declare
    r     record;
    lzi   date;
    lcom  text;
    ln    integer := 0;
    lk    integer;
begin
    for r in select * from acurse_avion order by zi, nrcursa loop
        if coalesce(trim(r.nrcursa), '') = '' then
            raise exception 'Cursa fara numar in ziua %', r.zi;
        end if;
        begin
            lzi := trim(r.zi)::date;
        exception when others then
            raise exception 'Ziua "%" a cursei % nu este o data', r.zi, r.nrcursa;
        end;
        lcom := left(trim(r.nrcursa) || '-' || to_char(lzi, 'YYYYMMDD'), 25);
        insert into com_int (com_int, den_comanda, data_incep, data_sf, aeroport_plecare, aeroport_destinatie,
                             ora_plecare, ora_sosire, zi_din_saptamana, to_do_list_mod_transport,
                             da_nu_returnare_piese_inlocuite, data_emitere, emitent_com_int)
        values (lcom,
                left('Cursa ' || trim(r.nrcursa) || ' ' || coalesce(trim(r.ruta), '') || ' ' || coalesce(trim(r.avion), ''), 250),
                lzi, lzi,
                left(nullif(trim(split_part(r.ruta, '-', 1)), ''), 10),
                left(nullif(trim(split_part(r.ruta, '-', 2)), ''), 10),
                left(trim(r.plecare), 5), left(trim(r.sosire), 5),
                (array['Duminica', 'Luni', 'Marti', 'Miercuri', 'Joi', 'Vineri', 'Sambata'])[extract(dow from lzi)::int + 1],
                null, true, current_date, pemitent)
        on conflict (com_int) do nothing;
        get diagnostics lk = row_count;
        ln := ln + lk;
    end loop;
    return ln;
end;
$$;
