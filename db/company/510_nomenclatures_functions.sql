-- Company database: server functions of the nomenclatures.
-- National-bank exchange rates and the IBAN check.

set client_min_messages = warning;

-- ---------------------------------------------------------------------------
-- The rates of a national-bank rates file, one row per currency and date:
--   <DataSet><Header>...</Header><Body>...
--     <Cube date="2025-03-14"><Rate currency="EUR">4.9764</Rate>
--       <Rate currency="HUF" multiplier="100">1.3612</Rate>...</Cube>
--   </Body></DataSet>
-- The bank quotes some currencies per 100 units (multiplier); the rate
-- returned is always per unit, the way documents multiply it. Files with
-- several days (the bank's yearly and ten-day files) give every day. A file
-- that is not such a document stops with a message saying what is wrong.
-- ---------------------------------------------------------------------------
create or replace function o_curs_bnr_xml(pxml text)
returns table (data_curs date, moneda varchar(3), curs_bnr double precision)
language plpgsql stable as $$
declare
    vdoc xml;
    vnr_cuburi integer;
    vdetaliu text;
    r record;
begin
    if pxml is null or btrim(pxml) = '' then
        raise exception 'Fisierul cursurilor BNR este gol.' using errcode = 'data_exception';
    end if;
    begin
        vdoc := xmlparse(document pxml);
    exception when others then
        get stacked diagnostics vdetaliu = pg_exception_detail;
        raise exception 'Fisierul cursurilor BNR nu este un XML valid: %', btrim(concat_ws(' ', sqlerrm, vdetaliu))
            using errcode = 'invalid_xml_document';
    end;
    if (xpath('local-name(/*)', vdoc))[1]::text is distinct from 'DataSet' then
        raise exception 'Fisierul cursurilor BNR nu are formatul BNR: lipseste elementul DataSet.'
            using errcode = 'invalid_xml_content';
    end if;

    select count(*) into vnr_cuburi
    from xmltable('/*[local-name()="DataSet"]/*[local-name()="Body"]/*[local-name()="Cube"]'
                  passing vdoc columns data text path '@date') c;
    if vnr_cuburi = 0 then
        raise exception 'Fisierul cursurilor BNR nu contine nici o zi de curs (DataSet/Body/Cube).'
            using errcode = 'invalid_xml_content';
    end if;

    for r in
        select x.data, x.valuta, x.multiplicator, x.valoare
        from xmltable('/*[local-name()="DataSet"]/*[local-name()="Body"]/*[local-name()="Cube"]/*[local-name()="Rate"]'
                      passing vdoc
                      columns data text path '../@date',
                              valuta text path '@currency',
                              multiplicator text path '@multiplier',
                              valoare text path '.') x
    loop
        if r.data is null or r.data !~ '^\s*\d{4}-\d{2}-\d{2}\s*$' then
            raise exception 'Fisierul cursurilor BNR are o zi fara data valida: "%".', coalesce(r.data, '')
                using errcode = 'invalid_xml_content';
        end if;
        if r.valuta is null or btrim(r.valuta) !~ '^[A-Za-z]{3}$' then
            raise exception 'Fisierul cursurilor BNR are un curs fara cod de moneda valid: "%".', coalesce(r.valuta, '')
                using errcode = 'invalid_xml_content';
        end if;
        if r.valoare is null or r.valoare !~ '^\s*[0-9]+(\.[0-9]+)?\s*$' then
            raise exception 'Cursul monedei % din % nu este un numar: "%".', btrim(r.valuta), btrim(r.data),
                coalesce(r.valoare, '') using errcode = 'invalid_xml_content';
        end if;
        if r.multiplicator is not null and r.multiplicator !~ '^\s*[1-9][0-9]*\s*$' then
            raise exception 'Multiplicatorul monedei % din % nu este un numar intreg pozitiv: "%".',
                btrim(r.valuta), btrim(r.data), r.multiplicator using errcode = 'invalid_xml_content';
        end if;
        data_curs := btrim(r.data)::date;
        moneda := upper(btrim(r.valuta));
        curs_bnr := (btrim(r.valoare)::numeric / coalesce(btrim(r.multiplicator)::numeric, 1))::double precision;
        return next;
    end loop;
end;
$$;

-- The text at an http(s) address, downloaded by the database server with
-- curl (the server needs curl and the right to run programs).
create or replace function o_curs_bnr_descarca(purl text)
returns text
language plpgsql volatile as $$
declare
    vcomanda text;
    vtext text;
    vdetaliu text;
begin
    -- The address goes to a shell: only a plain address, quoted as one word.
    if purl !~ '^https?://[A-Za-z0-9._~:/?#@!$&()*+,;=%\[\]-]+$' then
        raise exception 'Adresa cursurilor BNR nu este o adresa http(s) valida: "%".', purl
            using errcode = 'invalid_parameter_value';
    end if;
    vcomanda := 'curl --silent --show-error --fail --location --max-time 60 ''' || purl || '''';

    if to_regclass('pg_temp.o_curs_bnr_linii') is null then
        create temp table o_curs_bnr_linii (nr bigint generated always as identity, linie text);
    end if;
    truncate pg_temp.o_curs_bnr_linii;
    begin
        -- One column per line: separator and quote are bytes an XML file
        -- does not hold.
        execute format('copy pg_temp.o_curs_bnr_linii (linie) from program %L with (format csv, delimiter %L, quote %L)',
                       vcomanda, e'\x01', e'\x02');
    exception when others then
        get stacked diagnostics vdetaliu = pg_exception_detail;
        raise exception 'Descarcarea cursurilor BNR de la % a esuat: %', purl,
            coalesce(nullif(vdetaliu, ''), sqlerrm) using errcode = 'external_routine_exception';
    end;
    select string_agg(coalesce(linie, ''), e'\n' order by nr) into vtext from pg_temp.o_curs_bnr_linii;
    truncate pg_temp.o_curs_bnr_linii;
    return vtext;
end;
$$;

-- ---------------------------------------------------------------------------
-- The national bank's rates as rows (date, currency, rate), read from the
-- source configured in config_yrk.sursa_curs_bnr: a file on the database
-- server (an absolute path, a path relative to the server's data folder, or
-- a file:// address) or an http(s) address. Every failure stops the
-- statement with a message naming the source.
-- ---------------------------------------------------------------------------
create or replace function o_curs_bnr()
returns table (data_curs date, moneda varchar(3), curs_bnr double precision)
language plpgsql volatile as $$
declare
    vsursa text;
    vxml text;
begin
    select btrim(c.sursa_curs_bnr) into vsursa from config_yrk c;
    if coalesce(vsursa, '') = '' then
        raise exception 'Sursa cursurilor BNR nu este configurata (config_yrk.sursa_curs_bnr).'
            using errcode = 'invalid_parameter_value';
    end if;

    if vsursa ~* '^https?://' then
        vxml := o_curs_bnr_descarca(vsursa);
    else
        if vsursa ~* '^file://' then
            vsursa := substr(vsursa, 8);
        end if;
        begin
            vxml := pg_read_file(vsursa);
        exception
            when undefined_file then
                raise exception 'Fisierul cursurilor BNR nu exista: %', vsursa using errcode = 'undefined_file';
            when insufficient_privilege then
                raise exception 'Serverul bazei de date nu are voie sa citeasca fisierul cursurilor BNR %: %',
                    vsursa, sqlerrm using errcode = 'insufficient_privilege';
            when others then
                raise exception 'Fisierul cursurilor BNR % nu poate fi citit: %', vsursa, sqlerrm
                    using errcode = sqlstate;
        end;
    end if;

    return query select * from o_curs_bnr_xml(vxml);
end;
$$;

-- ---------------------------------------------------------------------------
-- True when the text is an IBAN with the right check digits (ISO 13616,
-- mod 97); blanks are ignored, letters may be of any case. A Romanian IBAN
-- has 24 characters.
-- ---------------------------------------------------------------------------
create or replace function o_verif_iban(piban text)
returns boolean
language plpgsql immutable as $$
declare
    v text;
    vrearanjat text;
    vcifre text := '';
    vrest integer := 0;
    c text;
    i integer;
begin
    if piban is null then
        return false;
    end if;
    v := upper(regexp_replace(piban, '\s', '', 'g'));
    if v !~ '^[A-Z]{2}[0-9]{2}[A-Z0-9]{11,30}$' then
        return false;
    end if;
    if left(v, 2) = 'RO' and length(v) <> 24 then
        return false;
    end if;
    vrearanjat := substr(v, 5) || left(v, 4);
    for i in 1 .. length(vrearanjat) loop
        c := substr(vrearanjat, i, 1);
        if c between 'A' and 'Z' then
            vcifre := vcifre || (ascii(c) - 55)::text;
        else
            vcifre := vcifre || c;
        end if;
    end loop;
    for i in 1 .. length(vcifre) loop
        vrest := (vrest * 10 + substr(vcifre, i, 1)::integer) % 97;
    end loop;
    return vrest = 1;
end;
$$;
