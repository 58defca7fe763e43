-- Company database: server functions of the partners.
-- Fiscal-code and personal-code checks, the split of a typed fiscal code,
-- the take-over of the tax authority's answer, the VAT-on-collection status
-- of a partner and the legal-person correction candidates.
-- (The IBAN check o_verif_iban belongs to the nomenclature functions.)

set client_min_messages = warning;

-- The public-entity list of the general database is read through dblink.
create extension if not exists dblink;

-- ---------------------------------------------------------------------------
-- Romanian company fiscal code (CUI / CIF): 2 to 10 digits, the last one a
-- check digit over the others with the key 753217532 (the number without
-- its check digit aligned to the right of the key). A leading "RO" (any
-- case) and blanks are allowed. Anything else, null included, is invalid.
-- ---------------------------------------------------------------------------
create or replace function o_gen_is_valid_cui(p_cui text)
returns boolean
language plpgsql immutable as $$
declare
    v text;
    vcorp text;
    vcheie constant text := '753217532';
    vsuma integer := 0;
    vcontrol integer;
    i integer;
begin
    if p_cui is null then
        return false;
    end if;
    v := upper(regexp_replace(p_cui, '\s', '', 'g'));
    if left(v, 2) = 'RO' then
        v := substr(v, 3);
    end if;
    if v !~ '^[0-9]{2,10}$' then
        return false;
    end if;
    vcorp := lpad(left(v, length(v) - 1), 9, '0');
    for i in 1 .. 9 loop
        vsuma := vsuma + substr(vcorp, i, 1)::integer * substr(vcheie, i, 1)::integer;
    end loop;
    vcontrol := (vsuma * 10) % 11;
    if vcontrol = 10 then
        vcontrol := 0;
    end if;
    return vcontrol = right(v, 1)::integer;
end;
$$;

-- ---------------------------------------------------------------------------
-- Romanian personal numeric code (CNP): 13 digits SAABBZZJJNNNC. S is 1-9;
-- the birth date AA-BB-ZZ must exist in the century S gives (1, 2: 1900s;
-- 3, 4: 1800s; 5, 6: 2000s; 7, 8, 9: residents, century unknown); C is the
-- check digit: the sum of the first 12 digits times 279146358279, modulo 11,
-- 10 counting as 1.
-- ---------------------------------------------------------------------------
create or replace function s_este_cnp(p_cui text)
returns boolean
language plpgsql immutable as $$
declare
    v text;
    vcheie constant text := '279146358279';
    vsuma integer := 0;
    vcontrol integer;
    vsex integer;
    van integer;
    vluna integer;
    vzi integer;
    i integer;
begin
    if p_cui is null then
        return false;
    end if;
    v := regexp_replace(p_cui, '\s', '', 'g');
    if v !~ '^[1-9][0-9]{12}$' then
        return false;
    end if;
    vsex := substr(v, 1, 1)::integer;
    van := substr(v, 2, 2)::integer;
    vluna := substr(v, 4, 2)::integer;
    vzi := substr(v, 6, 2)::integer;
    van := van + case when vsex in (1, 2) then 1900
                      when vsex in (3, 4) then 1800
                      when vsex in (5, 6) then 2000
                      else 2000 end; -- 2000 is a leap year: 29 February passes for residents
    if vluna not between 1 and 12 or vzi < 1
       or vzi > extract(day from (make_date(van, vluna, 1) + interval '1 month - 1 day'))::integer then
        return false;
    end if;
    for i in 1 .. 12 loop
        vsuma := vsuma + substr(v, i, 1)::integer * substr(vcheie, i, 1)::integer;
    end loop;
    vcontrol := vsuma % 11;
    if vcontrol = 10 then
        vcontrol := 1;
    end if;
    return vcontrol = substr(v, 13, 1)::integer;
end;
$$;

-- ---------------------------------------------------------------------------
-- Splits a typed fiscal code into its VAT attribute (the leading letters,
-- "RO" for a VAT payer) and the bare code (its digits).
-- ---------------------------------------------------------------------------
create or replace function o_cui_atribut_fiscal(pcuiatributfiscal text, out patributfiscal text, out pcui text)
language plpgsql immutable as $$
declare
    v text := upper(regexp_replace(coalesce(pcuiatributfiscal, ''), '\s', '', 'g'));
begin
    patributfiscal := nullif(substring(v from '^[A-Z]*'), '');
    pcui := nullif(regexp_replace(v, '[^0-9]', '', 'g'), '');
end;
$$;

-- Romanian letters (and their cedilla forms) as plain letters.
create or replace function o_elimina_diacritice(ptext text)
returns text
language sql immutable as $$
    select translate(ptext, 'ĂăÂâÎîȘșŞşȚțŢţ', 'AaAaIiSsSsTtTt');
$$;

-- A date of the tax authority's answer: "yyyy-mm-dd", or empty / blank /
-- unreadable for none.
create or replace function o_anaf_data(ptext text)
returns date
language plpgsql immutable as $$
begin
    if ptext is null or ptext !~ '^\s*[0-9]{4}-[0-9]{2}-[0-9]{2}' then
        return null;
    end if;
    return left(trim(ptext), 10)::date;
exception when others then
    return null;
end;
$$;

-- ---------------------------------------------------------------------------
-- Unpacks the tax authority's VAT-status answer into temp_anaf_cui (one row
-- per company of its "found" list, in this session's own temporary table)
-- and, with pinsupdpartener, updates every partner whose fiscal code is the
-- company's code (bare or with "RO"), or inserts a new partner named after
-- the company without diacritics. Both the flat answer (members directly in
-- the element) and the grouped one (date_generale, inregistrare_scop_Tva,
-- ...) are read. Returns the number of companies unpacked.
-- ---------------------------------------------------------------------------
create or replace function o_anaf_json_orm(praspunsanaf text, pinsupdpartener boolean)
returns integer
language plpgsql as $$
declare
    vraspuns jsonb;
    e jsonb;
    f jsonb;
    r temp_anaf_cui%rowtype;
    vnr integer := 0;
    vnume text;
    vpartener text;
    vcod text;
    vreg text;
begin
    begin
        vraspuns := praspunsanaf::jsonb;
    exception when others then
        raise exception 'Raspunsul ANAF nu este JSON valid: %', left(coalesce(praspunsanaf, ''), 200);
    end;

    create temporary table if not exists temp_anaf_cui (like public.temp_anaf_cui including defaults);
    delete from pg_temp.temp_anaf_cui;

    if jsonb_typeof(vraspuns) <> 'object' or jsonb_typeof(vraspuns -> 'found') is distinct from 'array' then
        return 0;
    end if;

    for e in select value from jsonb_array_elements(vraspuns -> 'found') loop
        if jsonb_typeof(e) <> 'object' then
            continue;
        end if;
        -- one flat object whichever shape the answer has
        f := e;
        if jsonb_typeof(e -> 'date_generale') = 'object' then f := f || (e -> 'date_generale'); end if;
        if jsonb_typeof(e -> 'inregistrare_scop_Tva') = 'object' then
            f := f || (e -> 'inregistrare_scop_Tva');
            if jsonb_typeof(e -> 'inregistrare_scop_Tva' -> 'perioade_TVA' -> 0) = 'object' then
                f := f || (e -> 'inregistrare_scop_Tva' -> 'perioade_TVA' -> 0);
            end if;
        end if;
        if jsonb_typeof(e -> 'inregistrare_RTVAI') = 'object' then f := f || (e -> 'inregistrare_RTVAI'); end if;
        if jsonb_typeof(e -> 'stare_inactiv') = 'object' then f := f || (e -> 'stare_inactiv'); end if;
        if jsonb_typeof(e -> 'inregistrare_SplitTVA') = 'object' then f := f || (e -> 'inregistrare_SplitTVA'); end if;
        if jsonb_typeof(e -> 'adresa_sediu_social') = 'object' then f := f || (e -> 'adresa_sediu_social'); end if;
        if jsonb_typeof(e -> 'adresa_domiciliu_fiscal') = 'object' then f := f || (e -> 'adresa_domiciliu_fiscal'); end if;

        r := null;
        r.nr_ins := 0;
        r.nr_upd := 0;
        r.cui := left(regexp_replace(coalesce(f ->> 'cui', ''), '[^0-9]', '', 'g'), 20);
        if r.cui = '' then
            continue;
        end if;
        r.data := o_anaf_data(f ->> 'data');
        r.denumire := nullif(trim(f ->> 'denumire'), '');
        r.adresa := nullif(trim(f ->> 'adresa'), '');
        r.nr_reg_com := nullif(trim(f ->> 'nrRegCom'), '');
        r.telefon := nullif(trim(f ->> 'telefon'), '');
        r.fax := nullif(trim(f ->> 'fax'), '');
        r.cod_postal := nullif(trim(f ->> 'codPostal'), '');
        r.act := nullif(trim(f ->> 'act'), '');
        r.stare_inregistrare := nullif(trim(f ->> 'stare_inregistrare'), '');
        r.data_inregistrare := o_anaf_data(f ->> 'data_inregistrare');
        r.cod_caen := nullif(trim(f ->> 'cod_CAEN'), '');
        r.iban := nullif(trim(f ->> 'iban'), '');
        r.status_ro_e_factura := (f -> 'statusRO_e_Factura') = 'true'::jsonb;
        r.organ_fiscal_competent := nullif(trim(f ->> 'organFiscalCompetent'), '');
        r.forma_de_proprietate := nullif(trim(f ->> 'forma_de_proprietate'), '');
        r.forma_organizare := nullif(trim(f ->> 'forma_organizare'), '');
        r.forma_juridica := nullif(trim(f ->> 'forma_juridica'), '');
        r.scp_tva := coalesce((f -> 'scpTVA') = 'true'::jsonb, false);
        r.data_inceput_scp_tva := o_anaf_data(f ->> 'data_inceput_ScpTVA');
        r.data_sfarsit_scp_tva := o_anaf_data(f ->> 'data_sfarsit_ScpTVA');
        r.data_anul_imp_scp_tva := o_anaf_data(f ->> 'data_anul_imp_ScpTVA');
        r.mesaj_scp_tva := nullif(trim(f ->> 'mesaj_ScpTVA'), '');
        r.data_inceput_tva_inc := o_anaf_data(f ->> 'dataInceputTvaInc');
        r.data_sfarsit_tva_inc := o_anaf_data(f ->> 'dataSfarsitTvaInc');
        r.data_actualizare_tva_inc := o_anaf_data(f ->> 'dataActualizareTvaInc');
        r.data_publicare_tva_inc := o_anaf_data(f ->> 'dataPublicareTvaInc');
        r.tip_act_tva_inc := nullif(trim(f ->> 'tipActTvaInc'), '');
        r.status_tva_incasare := coalesce((f -> 'statusTvaIncasare') = 'true'::jsonb, false);
        r.data_inactivare := o_anaf_data(f ->> 'dataInactivare');
        r.data_reactivare := o_anaf_data(f ->> 'dataReactivare');
        r.data_publicare := o_anaf_data(f ->> 'dataPublicare');
        r.data_radiere := o_anaf_data(f ->> 'dataRadiere');
        r.status_inactivi := coalesce((f -> 'statusInactivi') = 'true'::jsonb, false);
        r.data_inceput_split_tva := o_anaf_data(f ->> 'dataInceputSplitTVA');
        r.data_anulare_split_tva := o_anaf_data(f ->> 'dataAnulareSplitTVA');
        r.status_split_tva := coalesce((f -> 'statusSplitTVA') = 'true'::jsonb, false);
        r.s_denumire_strada := nullif(trim(f ->> 'sdenumire_Strada'), '');
        r.s_numar_strada := nullif(trim(f ->> 'snumar_Strada'), '');
        r.s_denumire_localitate := nullif(trim(f ->> 'sdenumire_Localitate'), '');
        r.s_cod_localitate := nullif(trim(f ->> 'scod_Localitate'), '');
        r.s_denumire_judet := nullif(trim(f ->> 'sdenumire_Judet'), '');
        r.s_cod_judet := nullif(trim(f ->> 'scod_Judet'), '');
        r.s_cod_judet_auto := nullif(trim(f ->> 'scod_JudetAuto'), '');
        r.s_tara := nullif(trim(f ->> 'stara'), '');
        r.s_detalii_adresa := nullif(trim(f ->> 'sdetalii_Adresa'), '');
        r.s_cod_postal := nullif(trim(f ->> 'scod_Postal'), '');
        r.d_denumire_strada := nullif(trim(f ->> 'ddenumire_Strada'), '');
        r.d_numar_strada := nullif(trim(f ->> 'dnumar_Strada'), '');
        r.d_denumire_localitate := nullif(trim(f ->> 'ddenumire_Localitate'), '');
        r.d_cod_localitate := nullif(trim(f ->> 'dcod_Localitate'), '');
        r.d_denumire_judet := nullif(trim(f ->> 'ddenumire_Judet'), '');
        r.d_cod_judet := nullif(trim(f ->> 'dcod_Judet'), '');
        r.d_cod_judet_auto := nullif(trim(f ->> 'dcod_JudetAuto'), '');
        r.d_tara := nullif(trim(f ->> 'dtara'), '');
        r.d_detalii_adresa := nullif(trim(f ->> 'ddetalii_Adresa'), '');
        r.d_cod_postal := nullif(trim(f ->> 'dcod_Postal'), '');
        vnume := left(trim(o_elimina_diacritice(r.denumire)), 100);
        r.denumire_fara_diacritice := vnume;

        if r.data is not null then
            insert into anaf_tva_incasare (cui, data, status_tva_incasare, data_inceput_tva_inc, data_sfarsit_tva_inc)
            values (r.cui, r.data, r.status_tva_incasare, r.data_inceput_tva_inc, r.data_sfarsit_tva_inc)
            on conflict (cui, data) do update
                set status_tva_incasare = excluded.status_tva_incasare,
                    data_inceput_tva_inc = excluded.data_inceput_tva_inc,
                    data_sfarsit_tva_inc = excluded.data_sfarsit_tva_inc;
        end if;

        if pinsupdpartener then
            vcod := case when r.scp_tva then 'RO' || r.cui else r.cui end;
            vreg := coalesce(r.nr_reg_com, '');
            update partener p
               set cod_cci = vcod,
                   da_nu_platitor_tva = r.scp_tva,
                   da_nu_persoana_juridica = true,
                   adresa = coalesce(left(r.adresa, 100), p.adresa),
                   telefon = coalesce(left(r.telefon, 50), p.telefon),
                   cod_postal_adresa = coalesce(left(coalesce(r.s_cod_postal, r.cod_postal), 6), p.cod_postal_adresa),
                   reg_comert_jud = case when vreg like '%/%' then left(nullif(split_part(vreg, '/', 1), ''), 5)
                                         else p.reg_comert_jud end,
                   reg_comert_nr = case when vreg like '%/%' then left(nullif(split_part(vreg, '/', 2), ''), 7)
                                        else p.reg_comert_nr end,
                   reg_comert_data = case when split_part(vreg, '/', 3) ~ '^[0-9]{4}$'
                                          then make_date(split_part(vreg, '/', 3)::integer, 1, 1)
                                          else p.reg_comert_data end,
                   adr_localitate = coalesce(r.s_denumire_localitate, p.adr_localitate),
                   adr_judet = coalesce(r.s_denumire_judet, p.adr_judet),
                   adr_cod_iso_judet = coalesce(r.s_cod_judet_auto, p.adr_cod_iso_judet),
                   adr_cod_iso_tara = case when r.s_denumire_localitate is not null then 'RO'
                                           else p.adr_cod_iso_tara end,
                   adr_strada = coalesce(r.s_denumire_strada, p.adr_strada),
                   adr_nr_strada = coalesce(r.s_numar_strada, p.adr_nr_strada),
                   adr_adresa = coalesce(r.s_detalii_adresa, p.adr_adresa)
             where regexp_replace(upper(coalesce(p.cod_cci, '')), '^RO|\s', '', 'g') = r.cui;
            get diagnostics r.nr_upd = row_count;

            if r.nr_upd = 0 then
                if coalesce(vnume, '') = '' then
                    raise exception 'Raspunsul ANAF nu are denumirea firmei cu CUI %.', r.cui;
                end if;
                if exists (select 1 from partener where partener = vnume) then
                    raise exception 'Exista deja partenerul % cu alt CUI; CUI % nu a fost preluat.', vnume, r.cui;
                end if;
                insert into partener (partener, cod_cci, da_nu_platitor_tva, da_nu_persoana_juridica,
                                      da_nu_furnizor, da_nu_client, tara, adresa, telefon, cod_postal_adresa,
                                      reg_comert_jud, reg_comert_nr, reg_comert_data,
                                      adr_localitate, adr_judet, adr_cod_iso_judet, adr_cod_iso_tara,
                                      adr_strada, adr_nr_strada, adr_adresa, discontinued, data_ins)
                values (vnume, vcod, r.scp_tva, true, true, true, 'ROU', left(r.adresa, 100), left(r.telefon, 50),
                        left(coalesce(r.s_cod_postal, r.cod_postal), 6),
                        case when vreg like '%/%' then left(nullif(split_part(vreg, '/', 1), ''), 5) end,
                        case when vreg like '%/%' then left(nullif(split_part(vreg, '/', 2), ''), 7) end,
                        case when split_part(vreg, '/', 3) ~ '^[0-9]{4}$'
                             then make_date(split_part(vreg, '/', 3)::integer, 1, 1) end,
                        r.s_denumire_localitate, r.s_denumire_judet, r.s_cod_judet_auto,
                        case when r.s_denumire_localitate is not null then 'RO' end,
                        r.s_denumire_strada, r.s_numar_strada, r.s_detalii_adresa, false, current_date);
                r.nr_ins := 1;
                r.partener := vnume;
            else
                select min(partener) into vpartener
                  from partener
                 where regexp_replace(upper(coalesce(cod_cci, '')), '^RO|\s', '', 'g') = r.cui;
                r.partener := vpartener;
            end if;
        end if;

        insert into pg_temp.temp_anaf_cui select r.*;
        vnr := vnr + 1;
    end loop;
    return vnr;
end;
$$;

-- ---------------------------------------------------------------------------
-- Applies the latest VAT-on-collection status the tax authority gave for a
-- fiscal code (kept in anaf_tva_incasare by o_anaf_json_orm) to every
-- partner with that code: one turnover row dated from the start of the
-- status (or the answer's date), added or corrected. Returns false when no
-- status is known for the code.
-- ---------------------------------------------------------------------------
create or replace function o_partener_aplic_tva_la_incas_mf_yrk(pcodcci text)
returns boolean
language plpgsql as $$
declare
    vcui text := regexp_replace(coalesce(pcodcci, ''), '[^0-9]', '', 'g');
    s anaf_tva_incasare%rowtype;
    vdata date;
begin
    select * into s from anaf_tva_incasare where cui = vcui order by data desc limit 1;
    if not found then
        return false;
    end if;
    vdata := case when s.status_tva_incasare then coalesce(s.data_inceput_tva_inc, s.data) else s.data end;
    insert into partener_cifra_afaceri (partener, data_schimbare_plafon, da_nu_tva_la_incasare)
    select partener, vdata, s.status_tva_incasare
      from partener
     where regexp_replace(upper(coalesce(cod_cci, '')), '^RO|\s', '', 'g') = vcui
    on conflict (partener, data_schimbare_plafon) do update
        set da_nu_tva_la_incasare = excluded.da_nu_tva_la_incasare;
    return true;
end;
$$;

-- ---------------------------------------------------------------------------
-- Candidates of the legal-person correction: partners added in the period
-- and marked as legal persons whose fiscal code is a personal numeric code.
-- ---------------------------------------------------------------------------
create or replace function o_corectare_da_nu_persoana_juridica(pdata_incep date, pdata_sf date)
returns boolean
language plpgsql as $$
begin
    delete from corectie_pj;
    insert into corectie_pj (partener, cod_cci, da_nu_persoana_juridica)
    select partener, cod_cci, da_nu_persoana_juridica
      from partener
     where da_nu_persoana_juridica
       and data_ins between pdata_incep and pdata_sf
       and s_este_cnp(cod_cci);
    return true;
end;
$$;

-- ---------------------------------------------------------------------------
-- Audit row of a change of partener_cifra_afaceri, written by the change's
-- own statement so that the two stand or fall together. The screen announces
-- the change just before writing it, in the session setting
-- yrk.actiune_partener_cifra_afaceri: a JSON object with the row's partener
-- and data_schimbare_plafon, "stergere" (true for a delete) and the audit
-- values data_actiune, actiune, emitent, eu_punct_lucru and obs. A change
-- nobody announced (the server's own) writes no audit row; an announcement is
-- used once.
-- ---------------------------------------------------------------------------
create or replace function o_trg_partener_cifra_afaceri_actiune()
returns trigger
language plpgsql as $$
declare
    a jsonb := nullif(current_setting('yrk.actiune_partener_cifra_afaceri', true), '')::jsonb;
    r partener_cifra_afaceri%rowtype;
begin
    if tg_op = 'DELETE' then
        r := old;
    else
        r := new;
    end if;
    if a is null
       or (a ->> 'partener') is distinct from r.partener
       or (a ->> 'data_schimbare_plafon')::date is distinct from r.data_schimbare_plafon
       or coalesce((a ->> 'stergere')::boolean, false) <> (tg_op = 'DELETE') then
        return null;
    end if;
    perform set_config('yrk.actiune_partener_cifra_afaceri', '', false);
    insert into actiuni_baza_date (data_actiune, actiune, emitent, eu_punct_lucru, obs)
    values ((a ->> 'data_actiune')::timestamp, cast(a ->> 'actiune' as varchar(50)), a ->> 'emitent',
            a ->> 'eu_punct_lucru', cast(a ->> 'obs' as varchar(50)));
    return null;
end;
$$;

create trigger partener_cifra_afaceri_actiune
    after insert or update or delete on partener_cifra_afaceri
    for each row execute function o_trg_partener_cifra_afaceri_actiune();
