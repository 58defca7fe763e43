-- Company database: server functions of the articles.

set client_min_messages = warning;

-- ---------------------------------------------------------------------------
-- o_rotunjire_par: x kept to n decimals, exact halves going to the even
-- neighbour, as the article screens round their prices. n outside -20..20 is
-- refused.
-- ---------------------------------------------------------------------------
create or replace function o_rotunjire_par(x double precision, n integer)
returns double precision
language plpgsql
immutable
as $$
declare
    v    numeric;
    jos  numeric;
    rest numeric;
begin
    if x is null then
        return null;
    end if;
    if n is null or n < -20 or n > 20 then
        raise exception 'Invalid argument';
    end if;
    v := x::numeric * power(10::numeric, n);
    jos := floor(v);
    rest := v - jos;
    if rest > 0.5 or (rest = 0.5 and mod(jos, 2) <> 0) then
        jos := jos + 1;
    end if;
    return (jos / power(10::numeric, n))::double precision;
end;
$$;

-- ---------------------------------------------------------------------------
-- o_ean13_cifra_control: the check digit of the first 12 digits of an EAN-13
-- code (digits in odd places count once, in even places three times).
-- ---------------------------------------------------------------------------
create or replace function o_ean13_cifra_control(pcod text)
returns integer
language plpgsql
immutable
as $$
declare
    suma integer := 0;
begin
    if pcod is null or pcod !~ '^[0-9]{12}' then
        raise exception 'Codul % nu incepe cu 12 cifre', coalesce(pcod, '');
    end if;
    for i in 1 .. 12 loop
        suma := suma + substr(pcod, i, 1)::integer * case when i % 2 = 0 then 3 else 1 end;
    end loop;
    return (10 - suma % 10) % 10;
end;
$$;

-- ---------------------------------------------------------------------------
-- o_gen_generare_cod_bare_firma: a new EAN-13 bar code of the own company.
--
-- The company's codes are the 13-digit numbers between cod_bare_nr_incep and
-- cod_bare_nr_sf of config_yrk. The next code continues after the last one
-- handed out (cod_bare_firma_ultim) and after every code already on an
-- article, so a code handed to an article not saved yet is not handed out
-- again. The counter row is locked until the caller's statement commits.
-- ---------------------------------------------------------------------------
create or replace function o_gen_generare_cod_bare_firma()
returns text
language plpgsql
volatile
as $$
declare
    lincep   bigint;
    lsf      bigint;
    lcorp    bigint;
    lcorp_sf bigint;
    lcod     text;
begin
    select cod_bare_nr_incep, cod_bare_nr_sf into lincep, lsf from config_yrk limit 1;
    if lincep is null or lsf is null or lincep < 1000000000000 or lsf > 9999999999999 or lsf < lincep then
        raise exception 'Intervalul codurilor de bare ale firmei nu este definit corect (config_yrk)';
    end if;

    perform 1 from cod_bare_firma_ultim for update;
    if not found then
        insert into cod_bare_firma_ultim (nr_ultim) values (lincep / 10 - 1);
    end if;

    -- the 12-digit bodies; the check digit makes the 13th
    select greatest(
               (select nr_ultim from cod_bare_firma_ultim),
               coalesce((select max(left(cod_bare, 12)::bigint)
                           from articol
                          where cod_bare ~ '^[0-9]{13}$'
                            and cod_bare::bigint between lincep and lsf), 0),
               lincep / 10 - 1) + 1
      into lcorp;
    lcorp_sf := lsf / 10;

    loop
        if lcorp > lcorp_sf then
            raise exception 'Nu mai sunt coduri de bare libere in intervalul firmei (% - %)', lincep, lsf;
        end if;
        lcod := lcorp::text || o_ean13_cifra_control(lcorp::text)::text;
        exit when lcod::bigint between lincep and lsf
              and not exists (select 1 from articol where cod_bare = lcod)
              and not exists (select 1 from articol_cod_ean where cod_ean = lcod);
        lcorp := lcorp + 1;
    end loop;

    update cod_bare_firma_ultim set nr_ultim = lcorp, data_modif = localtimestamp;
    return lcod;
end;
$$;

-- ---------------------------------------------------------------------------
-- o_gen_actualizare_articol_pret_mon: re-prices the articles kept in a
-- foreign currency at the new rates the user typed into the session's own
-- work table temp_art (moneda, curs_vechi, curs_nou).
--
-- For every currency with a new rate, each article of that currency gets the
-- rate and its lei prices recomputed from its currency prices, rounded to the
-- article's lei decimals (2 when not set). Currencies left without a new rate
-- are not touched. Returns the number of articles re-priced.
-- ---------------------------------------------------------------------------
create or replace function o_gen_actualizare_articol_pret_mon()
returns integer
language plpgsql
volatile
as $$
declare
    r      record;
    lnr    integer := 0;
    lcount integer;
begin
    if to_regclass('pg_temp.temp_art') is null then
        raise exception 'Tabela de lucru temp_art nu exista in aceasta sesiune';
    end if;

    for r in select moneda, curs_nou from pg_temp.temp_art where curs_nou is not null order by moneda loop
        if r.curs_nou <= 0 then
            raise exception 'Cursul nou al monedei % trebuie sa fie pozitiv', r.moneda;
        end if;
        update articol a
           set curs_de_schimb = r.curs_nou,
               pret_intrare_lei = coalesce(o_rotunjire_par(a.pret_intrare_mon * r.curs_nou,
                                                           coalesce(a.rotunjire_lei, 2)), a.pret_intrare_lei),
               pret_fara_adaos_lei = coalesce(o_rotunjire_par(a.pret_fara_adaos_mon * r.curs_nou,
                                                              coalesce(a.rotunjire_lei, 2)), a.pret_fara_adaos_lei),
               pret_vanz_lei = coalesce(o_rotunjire_par(a.pret_vanz_mon * r.curs_nou,
                                                        coalesce(a.rotunjire_lei, 2)), a.pret_vanz_lei),
               data_pret = case when a.pret_vanz_mon is not null then current_date else a.data_pret end
         where a.moneda = r.moneda;
        get diagnostics lcount = row_count;
        lnr := lnr + lcount;
    end loop;
    return lnr;
end;
$$;

-- ---------------------------------------------------------------------------
-- Sale-price history: every change of pret_vanz_lei is logged with the
-- issuer that saved the article and that issuer's work point.
-- ---------------------------------------------------------------------------
create or replace function o_articol_jurnal_pret()
returns trigger
language plpgsql
as $$
begin
    if new.pret_vanz_lei is distinct from old.pret_vanz_lei then
        insert into jurnal_modif_preturi (eu_punct_lucru, data_modif, articol, pret_vanz_lei_ant, pret_vanz_lei, emitent)
        values ((select e.eu_punct_lucru from emitent e where e.emitent = new.emitent),
                localtimestamp, new.articol, old.pret_vanz_lei, new.pret_vanz_lei, new.emitent);
    end if;
    return new;
end;
$$;

create trigger articol_jurnal_pret
after update of pret_vanz_lei on articol
for each row execute function o_articol_jurnal_pret();

-- ---------------------------------------------------------------------------
-- The VAT group of an article's rate, which a line of another day reads its
-- rate by (o_cota_tva_preluata). A group told with the rate (the rates'
-- chooser gives both) must be one that held the rate; a rate typed alone,
-- or changed away from its group's, names its group where one group alone
-- holds it, and leaves it empty where two share it (11 % both books and the
-- reduced rate): a line of another day then asks which.
-- ---------------------------------------------------------------------------
create or replace function o_articol_gr_tva_trg()
returns trigger
language plpgsql
as $$
begin
    if new.gr_tva is not null
       and exists (select 1 from tva t where t.gr_tva = new.gr_tva and t.proc_tva = new.proc_tva) then
        return new;
    end if;
    if new.gr_tva is not null and (tg_op = 'INSERT' or new.gr_tva is distinct from old.gr_tva) then
        raise exception 'Articolul %: grupa de TVA % nu a avut niciodata cota %; cotele grupei: %',
                        new.articol, new.gr_tva, o_cota_tva_text(new.proc_tva),
                        coalesce((select string_agg(distinct o_cota_tva_text(t.proc_tva), ', ')
                                    from tva t where t.gr_tva = new.gr_tva), 'niciuna')
            using errcode = 'P0001';
    end if;
    new.gr_tva := o_grupa_tva_unica(new.proc_tva, current_date);
    return new;
end;
$$;

create trigger articol_gr_tva
before insert or update of proc_tva, gr_tva on articol
for each row execute function o_articol_gr_tva_trg();

-- The VAT group of an article, for a line of it copied to another day;
-- null for a line without an article or of an article whose group is not
-- known.
create or replace function o_grupa_tva_articol(particol text) returns integer
language sql stable as $$
    select a.gr_tva from articol a where a.articol = particol
$$;

-- ---------------------------------------------------------------------------
-- o_articol_copiere_detalii_animale: gives a copied article the first animal
-- details row of its source (without the exit date and exit type). Returns
-- the number of rows written (0 or 1).
-- ---------------------------------------------------------------------------
create or replace function o_articol_copiere_detalii_animale(psursa text, pnou text)
returns integer
language plpgsql
volatile
as $$
declare
    lcount integer;
begin
    insert into articol_detalii_animale (articol, sex, categorie, magazie_sursa, magazie_curenta,
                                         data_nastere, explicatie, informatii_generale)
    select pnou, d.sex, d.categorie, d.magazie_sursa, d.magazie_curenta,
           d.data_nastere, d.explicatie, d.informatii_generale
      from articol_detalii_animale d
     where d.articol = psursa
     order by d.id_articol_detalii_animale
     limit 1;
    get diagnostics lcount = row_count;
    return lcount;
end;
$$;

-- ---------------------------------------------------------------------------
-- o_import_articol_din_catalog: creates the article of a supplier catalogue
-- row (found by its code) and the supplier's price of it. The article takes
-- the Romanian name when the catalogue has one, the usual defaults of a new
-- article and the standard VAT rate in force today (19 when the VAT table
-- has none); the price goes in lei or in the
-- currency of the catalogue, less its discount. Raises an error naming the
-- reason when the article cannot be created.
-- ---------------------------------------------------------------------------
create or replace function o_import_articol_din_catalog(pcodart text)
returns boolean
language plpgsql
volatile
as $$
declare
    c        catalog_pret_furn%rowtype;
    lnume    text;
    lpret    double precision;
    llei     boolean;
    lcodbare text;
    ltva     double precision;
begin
    if coalesce(trim(pcodart), '') = '' then
        raise exception 'Nu ati ales un articol din catalog';
    end if;
    select * into c from catalog_pret_furn where cod_art = pcodart order by partener limit 1;
    if not found then
        raise exception 'Codul % nu exista in catalogul furnizorilor', pcodart;
    end if;

    lnume := coalesce(nullif(trim(c.articol_romana), ''), nullif(trim(c.articol), ''));
    if lnume is null then
        raise exception 'Articolul cu codul % nu are denumire in catalog', pcodart;
    end if;
    if exists (select 1 from articol where articol = lnume) then
        raise exception 'Articolul % exista deja', lnume;
    end if;
    if c.um is null or not exists (select 1 from um where um = c.um) then
        raise exception 'Unitatea de masura % a articolului % nu exista in nomenclator', coalesce(c.um, ''), lnume;
    end if;

    lpret := c.pret * (1 - coalesce(c.discount, 0) / 100);
    llei := coalesce(nullif(trim(c.moneda), ''), 'Lei') = 'Lei';
    lcodbare := nullif(trim(c.cod_bare), '');
    if lcodbare is not null and exists (select 1 from articol where cod_bare = lcodbare) then
        lcodbare := null;
    end if;

    -- the standard rate in force today
    ltva := o_cota_tva_standard(current_date);

    insert into articol (articol, um, proc_tva, cod_art, cod_bare, detaliu_articol, grupa_articol,
                         greutate_neta, greutate_bruta, producator, moneda,
                         pret_intrare_lei, pret_intrare_mon, data_pret,
                         da_nu_stocabil, da_nu_listare_catalog, da_nu_serial_no, apare_furn, apare_client,
                         discontinued, data_ins)
    values (lnume, c.um, ltva, c.cod_art, lcodbare,
            coalesce(nullif(trim(c.detaliu_articol_romana), ''), c.detaliu_articol),
            (select g.grupa_articol from grupa_articol g where g.grupa_articol = c.grupa_articol),
            c.greutate_neta, c.greutate_bruta, c.producator,
            case when llei then 'Lei' else c.moneda end,
            case when llei then o_rotunjire_par(lpret, 2) end,
            case when llei then null else o_rotunjire_par(lpret, 2) end,
            current_date,
            true, true, true, true, true, false, localtimestamp);

    insert into partener_articol (partener, articol, cod_art_la_furnizor, cod_bare, pret_la_furnizor,
                                  pret_la_furnizor_lei, moneda, curs, data_pret)
    values (c.partener, lnume, c.cod_art, lcodbare, o_rotunjire_par(lpret, 2),
            case when llei then o_rotunjire_par(lpret, 2) end,
            case when llei then 'Lei' else c.moneda end,
            case when llei then 1 end,
            current_date);
    return true;
end;
$$;
