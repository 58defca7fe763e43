-- Company database: the import functions.
-- The importers stage a supplier's file as text (one text column per header
-- cell, one row per line) and these functions turn the staged rows into
-- invoices or into the positions of one document. Each runs as one
-- statement: a bad row stops the whole import with a message naming the row
-- (the sheet's row number: the header is row 1), and nothing of it stays.
--
-- Staged layouts (a column that is absent counts as empty):
--   invoices:  furnizor (partner name, fiscal code or partner code), nr_doc,
--              data_doc (dd.mm.yyyy or yyyy-mm-dd), moneda (Lei when empty),
--              articol | cod | cod_bare, cant, pret, proc_tva (the article's
--              when empty), detaliu_articol
--   tourism:   nr_doc, data_doc, rezervare, client, hotel, valoare, moneda;
--              the partner is the wholesaler's row of furnizori_import_facturi
--   positions: articol | cod | cod_bare, cant, pret, detaliu_articol, lot
-- The article of a row is named by its key (articol), its code (cod or
-- cod_art) or its bar code or producer code (cod_bare).

set client_min_messages = warning;

-- A staged number: blanks removed; with one kind of separator it is the
-- decimal one ("120,50", "120.50"); with both the last one is and the other
-- groups the thousands ("1.234,50", "1,234.50"). Anything else, several
-- separators of one kind among them ("1.234.567"), is refused: a guess could
-- make 12050 of 120,50.
create or replace function o_import_numar(ptext text, pcoloana text, prand integer)
returns numeric
language plpgsql
immutable
as $$
declare
    t text := replace(trim(coalesce(ptext, '')), ' ', '');
begin
    if t = '' then
        return null;
    end if;
    if position(',' in t) > 0 and position('.' in t) > 0 then
        if strpos(reverse(t), ',') < strpos(reverse(t), '.') then
            t := replace(t, '.', '');
        else
            t := replace(t, ',', '');
        end if;
    end if;
    t := replace(t, ',', '.');
    -- only digits with a sign and a point: "NaN", "Infinity" and exponents
    -- are not amounts
    if t !~ '^[+-]?([0-9]+([.][0-9]*)?|[.][0-9]+)$' then
        raise exception 'Randul %: % nu este un numar (%)', prand, pcoloana, left(ptext, 40);
    end if;
    return t::numeric;
exception when invalid_text_representation then
    raise exception 'Randul %: % nu este un numar (%)', prand, pcoloana, left(ptext, 40);
end
$$;

-- A staged date: dd.mm.yyyy as the importers stage a date cell, or ISO.
create or replace function o_import_data(ptext text, pcoloana text, prand integer)
returns date
language plpgsql
immutable
as $$
declare
    t text := trim(coalesce(ptext, ''));
begin
    if t = '' then
        return null;
    end if;
    if t ~ '^\d{1,2}\.\d{1,2}\.\d{4}( \d{1,2}:\d{2}(:\d{2})?)?$' then
        return to_date(split_part(t, ' ', 1), 'DD.MM.YYYY');
    end if;
    if t ~ '^\d{4}-\d{2}-\d{2}' then
        return left(t, 10)::date;
    end if;
    raise exception 'Randul %: % nu este o data (%)', prand, pcoloana, ptext;
exception when datetime_field_overflow or invalid_datetime_format then
    raise exception 'Randul %: % nu este o data (%)', prand, pcoloana, ptext;
end
$$;

-- A rate a row brings, refused as every rate is (tva on the document's
-- day) and named by its row; the import then writes nothing. A row without
-- one takes its article's group's rate of the document's day.
create or replace function o_import_cota_tva(pproc_tva numeric, pdata date, prand integer)
returns numeric
language plpgsql stable
as $$
declare
    lrefuz text := o_cota_tva_refuz(pproc_tva::double precision, pdata);
begin
    if lrefuz is not null then
        raise exception 'Randul %: %', prand, lrefuz;
    end if;
    return pproc_tva;
end
$$;

-- The active article a staged row names.
create or replace function o_import_articol(prow jsonb, prand integer)
returns articol
language plpgsql
stable
as $$
declare
    a articol;
    cheie text;
begin
    if nullif(trim(prow ->> 'articol'), '') is not null then
        cheie := trim(prow ->> 'articol');
        select * into a from articol where articol = cheie and not discontinued;
    elsif nullif(trim(coalesce(prow ->> 'cod', prow ->> 'cod_art')), '') is not null then
        cheie := trim(coalesce(prow ->> 'cod', prow ->> 'cod_art'));
        select * into a from articol where cod_art = cheie and not discontinued order by articol limit 1;
    elsif nullif(trim(prow ->> 'cod_bare'), '') is not null then
        cheie := trim(prow ->> 'cod_bare');
        select * into a from articol where (cod_bare = cheie or cod_la_producator = cheie) and not discontinued
         order by articol limit 1;
    else
        raise exception 'Randul %: articolul nu este completat (coloana articol, cod sau cod_bare)', prand;
    end if;
    if a.articol is null then
        raise exception 'Randul %: articolul % nu este introdus in baza de date!', prand, cheie;
    end if;
    return a;
end
$$;

-- The rows of a staging table as JSON, in the order they were loaded,
-- without the rows that hold no value at all.
create or replace function o_import_randuri(ptabela text)
returns table (nr integer, j jsonb)
language plpgsql
stable
as $$
begin
    if to_regclass(ptabela) is null then
        raise exception 'Nu s-a incarcat niciun fisier (tabela % nu exista)', ptabela;
    end if;
    return query execute format(
        'select (row_number() over (order by t.ctid))::integer + 1, to_jsonb(t) from %I t order by t.ctid', ptabela);
end
$$;

-- The positions of one document from a staging table; returns how many.
create or replace function o_import_poz_din_tabela(pdatadoc date, ptipdoc text, pnrdoc text, ptabela text)
returns integer
language plpgsql
as $$
declare
    r record;
    a articol;
    lscv integer;
    n integer := 0;
    lcant numeric;
begin
    if not exists (select 1 from doc where data_doc = pdatadoc and tip_doc = ptipdoc and nr_doc = pnrdoc) then
        raise exception 'Documentul % % din % nu exista', ptipdoc, pnrdoc, to_char(pdatadoc, 'DD.MM.YYYY');
    end if;
    select coalesce(max(scv), 0) into lscv from doc_poz
     where data_doc = pdatadoc and tip_doc = ptipdoc and nr_doc = pnrdoc;
    for r in select * from o_import_randuri(ptabela) loop
        continue when not exists (select 1 from jsonb_each_text(r.j) e where nullif(trim(e.value), '') is not null);
        a := o_import_articol(r.j, r.nr);
        lcant := coalesce(o_import_numar(r.j ->> 'cant', 'cant', r.nr), 1);
        n := n + 1;
        insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, detaliu_articol, um, cant, pret, proc_tva,
                             tip_tratare_tva, conts, conta, lot)
        values (pdatadoc, ptipdoc, pnrdoc, lscv + n, a.articol, left(r.j ->> 'detaliu_articol', 100), a.um, lcant,
                o_import_numar(r.j ->> 'pret', 'pret', r.nr), o_cota_tva_preluata(a.proc_tva, current_date, pdatadoc, a.gr_tva,
                                    format('Randul %s, articolul %s', r.nr, a.articol)),
                a.tip_tratare_tva, a.conts_cump,
                a.conta_cump, left(trim(r.j ->> 'lot'), 20));
    end loop;
    if n = 0 then
        raise exception 'Fisierul incarcat nu are nicio pozitie';
    end if;
    return n;
end
$$;

-- Invoices (FactFI) of the issuer from a staging table, one per partner,
-- number and date; returns how many. A wholesaler's statement names no
-- partner: `ppartener` is then the partner of every row, and a row is a
-- tourism service. With `pluna`/`pan` every invoice must fall in that month.
create or replace function o_import_facturi_din_tabela(pemitent text, ptabela text, ppartener text default null,
                                                       pluna integer default null, pan integer default null)
returns integer
language plpgsql
as $$
declare
    r record;
    a articol;
    e emitent;
    lpartener text;
    lnr text;
    ldata date;
    lmoneda text;
    lcurs double precision;
    lscv integer;
    lval numeric;
    lcheie text;
    create_ text[] := '{}';
    n integer := 0;
    turism boolean := ppartener is not null;
begin
    select * into e from emitent where emitent = pemitent;
    if e.emitent is null then
        raise exception 'Emitentul % nu exista', pemitent;
    end if;
    for r in select * from o_import_randuri(ptabela) loop
        continue when not exists (select 1 from jsonb_each_text(r.j) x where nullif(trim(x.value), '') is not null);
        if turism then
            lpartener := ppartener;
        else
            select p.partener into lpartener from partener p
             where p.partener = trim(r.j ->> 'furnizor') or p.cod_cci = trim(r.j ->> 'furnizor')
                or p.cod_partener = trim(r.j ->> 'furnizor')
             order by p.partener = trim(r.j ->> 'furnizor') desc limit 1;
            if lpartener is null then
                raise exception 'Randul %: furnizorul % nu este introdus in baza de date!', r.nr,
                    coalesce(r.j ->> 'furnizor', '(necompletat)');
            end if;
        end if;
        lnr := nullif(trim(r.j ->> 'nr_doc'), '');
        if lnr is null then
            raise exception 'Randul %: numarul facturii nu este completat', r.nr;
        end if;
        if length(lnr) > 15 then
            raise exception 'Randul %: numarul facturii % are peste 15 caractere', r.nr, lnr;
        end if;
        ldata := o_import_data(r.j ->> 'data_doc', 'data_doc', r.nr);
        if ldata is null then
            raise exception 'Randul %: data facturii nu este completata', r.nr;
        end if;
        if pluna is not null and (extract(month from ldata) <> pluna or extract(year from ldata) <> pan) then
            raise exception 'Randul %: factura % din % nu este din luna %/%', r.nr, lnr, to_char(ldata, 'DD.MM.YYYY'),
                pluna, pan;
        end if;
        lmoneda := coalesce(nullif(trim(r.j ->> 'moneda'), ''), 'Lei');
        if lmoneda = 'RON' then
            lmoneda := 'Lei';
        end if;
        lcheie := to_char(ldata, 'YYYYMMDD') || '|' || lnr;
        if not (lcheie = any (create_)) then
            if exists (select 1 from doc where data_doc = ldata and tip_doc = 'FactFI' and nr_doc = lnr) then
                raise exception 'Randul %: factura % din % exista deja', r.nr, lnr, to_char(ldata, 'DD.MM.YYYY');
            end if;
            if lmoneda = 'Lei' then
                lcurs := 1;
            else
                select c.curs_bnr into lcurs from curs c where c.moneda = lmoneda and c.data_curs <= ldata
                 order by c.data_curs desc limit 1;
                if lcurs is null then
                    raise exception 'Randul %: nu exista curs pentru % la %', r.nr, lmoneda, to_char(ldata, 'DD.MM.YYYY');
                end if;
            end if;
            insert into doc (data_doc, tip_doc, nr_doc, emitent, operator, partener, eu_punct_lucru, moneda, curs,
                             data_emitere, data_scadenta, data_crono, procedura_import, conts_doc, conta_doc,
                             conts_doc_tva, conta_doc_tva)
            select ldata, 'FactFI', lnr, e.emitent, e.emitent, lpartener, e.eu_punct_lucru, lmoneda, lcurs, ldata,
                   ldata, now(), ptabela, rc.conts_doc, rc.conta_doc, rc.conts_doc_tva, rc.conta_doc_tva
              from (select 1) x
              left join regula_contare rc on rc.tip_doc = 'FactFI' and rc.moneda = lmoneda;
            create_ := create_ || lcheie;
            n := n + 1;
        end if;
        select coalesce(max(scv), 0) + 1 into lscv from doc_poz
         where data_doc = ldata and tip_doc = 'FactFI' and nr_doc = lnr;
        if turism then
            select * into a from articol where articol = 'Servicii turistice';
            if a.articol is null then
                raise exception 'Articolul Servicii turistice nu este introdus in baza de date!';
            end if;
            lval := o_import_numar(r.j ->> 'valoare', 'valoare', r.nr);
            if lval is null then
                raise exception 'Randul %: valoarea nu este completata', r.nr;
            end if;
            insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, detaliu_articol, um, cant, pret, proc_tva,
                                 tip_tratare_tva, cod_rezervare_furn, activitate, conts, conta)
            values (ldata, 'FactFI', lnr, lscv, a.articol,
                    left(concat_ws(' ', nullif(trim(r.j ->> 'client'), ''), nullif(trim(r.j ->> 'hotel'), '')), 100),
                    a.um, case when lval < 0 then -1 else 1 end, abs(lval), 0, 'TVAInclus',
                    left(trim(r.j ->> 'rezervare'), 25), 'OT', a.conts_cump, a.conta_cump);
        else
            a := o_import_articol(r.j, r.nr);
            insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, detaliu_articol, um, cant, pret, proc_tva,
                                 tip_tratare_tva, conts, conta)
            values (ldata, 'FactFI', lnr, lscv, a.articol, left(r.j ->> 'detaliu_articol', 100), a.um,
                    coalesce(o_import_numar(r.j ->> 'cant', 'cant', r.nr), 1),
                    o_import_numar(r.j ->> 'pret', 'pret', r.nr),
                    coalesce(o_import_cota_tva(o_import_numar(r.j ->> 'proc_tva', 'proc_tva', r.nr), ldata, r.nr),
                             o_cota_tva_preluata(a.proc_tva, current_date, ldata, a.gr_tva,
                                                 format('Randul %s, articolul %s', r.nr, a.articol))::numeric),
                    a.tip_tratare_tva, a.conts_cump, a.conta_cump);
        end if;
    end loop;
    if n = 0 then
        raise exception 'Fisierul incarcat nu are nicio factura';
    end if;
    -- The totals of the new invoices.
    update doc d
       set val_mon_marfa = t.marfa, val_mon_tva = t.tva, val_mon = (t.marfa::numeric + t.tva::numeric)::double precision
      from (select p.data_doc, p.nr_doc,
                   sum(o_linie_baza(p.cant, p.pret))::double precision as marfa,
                   sum(case when p.tip_tratare_tva = 'TVAInclus' then 0
                            else o_linie_tva(p.cant, p.pret, p.proc_tva) end)::double precision as tva
              from doc_poz p
             where p.tip_doc = 'FactFI' and (to_char(p.data_doc, 'YYYYMMDD') || '|' || p.nr_doc) = any (create_)
             group by p.data_doc, p.nr_doc) t
     where d.tip_doc = 'FactFI' and d.data_doc = t.data_doc and d.nr_doc = t.nr_doc;
    return n;
end
$$;

-- The wholesaler's partner, from its row of furnizori_import_facturi.
create or replace function o_import_furnizor_turism(pcod text)
returns text
language plpgsql
stable
as $$
declare
    p text;
begin
    select furnizor into p from furnizori_import_facturi where cod_furnizor = pcod;
    if p is null then
        raise exception 'In tabela furnizori_import_facturi lipseste firma %', pcod;
    end if;
    return p;
end
$$;

-- ---------------------------------------------------------------------------
-- Invoices from the menu's importers
-- ---------------------------------------------------------------------------
create or replace function o_import_factfi_format_yrk(pemitent text) returns integer
language sql as $$ select o_import_facturi_din_tabela(pemitent, 'frmimportfacturiformatyrk') $$;

create or replace function o_import_dedadodidevori_factfi_excel(pemitent text, pluna text, pan text) returns integer
language sql as $$ select o_import_facturi_din_tabela(pemitent, 'temp_dedadodidevori_1', null, pluna::integer, pan::integer) $$;

-- Errors come back as text (null: imported), not raised.
create or replace function o_import_facturi_instructori_worldclass(pemitent text, out perr text)
language plpgsql as $$
begin
    perform o_import_facturi_din_tabela(pemitent, 'temp_facturi_instructori');
    perr := null;
exception when others then
    perr := sqlerrm;
end
$$;

create or replace function o_import_facturi_uber(pemitent text) returns integer
language sql as $$ select o_import_facturi_din_tabela(pemitent, 'temp_facturi_uber') $$;

create or replace function o_import_sfinx_facturi_furnizori_excel(pemitent text) returns integer
language sql as $$ select o_import_facturi_din_tabela(pemitent, 'aimport_sfinx') $$;

create or replace function o_import_factfi_plati_tale_travel(pemitent text) returns boolean
language sql as $$ select o_import_facturi_din_tabela(pemitent, 'aff_tale_travel') > 0 $$;

create or replace function o_import_factfurnizori_excel(pemitent text) returns integer
language sql as $$ select o_import_facturi_din_tabela(pemitent, 'import_facturifz_excel') $$;

create or replace function o_import_factfi_gta_excel(pemitent text) returns boolean
language sql as $$ select o_import_facturi_din_tabela(pemitent, 'gta', o_import_furnizor_turism('GTA')) > 0 $$;

create or replace function o_import_factfi_hotelbeds_excel(pemitent text) returns boolean
language sql as $$ select o_import_facturi_din_tabela(pemitent, 'hotelbeds', o_import_furnizor_turism('HOTELBEDS')) > 0 $$;

create or replace function o_import_factfi_hotelspro_excel(pemitent text) returns boolean
language sql as $$ select o_import_facturi_din_tabela(pemitent, 'hotelspro', o_import_furnizor_turism('HOTELSPRO')) > 0 $$;

create or replace function o_import_factfi_travco_excel(pemitent text) returns boolean
language sql as $$ select o_import_facturi_din_tabela(pemitent, 'travco', o_import_furnizor_turism('TRAVCO')) > 0 $$;

-- ---------------------------------------------------------------------------
-- Positions of an open document
-- ---------------------------------------------------------------------------
create or replace function o_import_doc_poz_from_excel(pemitent text, pdatadoc date, ptipdoc text, pnrdoc text)
returns boolean
language sql as $$ select o_import_poz_din_tabela(pdatadoc, ptipdoc, pnrdoc, 'temp_importdocpozexcel') > 0 $$;

create or replace function o_import_doc_poz_prin_coduri_excel(pemitent text, pdatadoc date, ptipdoc text, pnrdoc text)
returns boolean
language sql as $$ select o_import_poz_din_tabela(pdatadoc, ptipdoc, pnrdoc, 'temp_importdocpozprincoduriexcel') > 0 $$;

create or replace function o_import_doc_poz_from_excel_cmdc(pdatadoc date, ptipdoc text, pnrdoc text)
returns integer
language sql as $$ select o_import_poz_din_tabela(pdatadoc, ptipdoc, pnrdoc, 'temp_importdocpozexcel_cmdc') $$;

create or replace function o_import_doc_poz_excel_codbare_producator(pdatadoc date, ptipdoc text, pnrdoc text)
returns boolean
language sql as $$ select o_import_poz_din_tabela(pdatadoc, ptipdoc, pnrdoc, 'temp_imp_poz_excel_codbare_producator') > 0 $$;

create or replace function o_import_doc_poz_from_excel_vavaro(pemitent text, pdatadoc date, ptipdoc text, pnrdoc text)
returns integer
language sql as $$ select o_import_poz_din_tabela(pdatadoc, ptipdoc, pnrdoc, 'temp_importdocpozexcel_vavaro') $$;

create or replace function o_import_doc_poz_from_excel_vuvudazo(pdatadoc date, ptipdoc text, pnrdoc text)
returns integer
language sql as $$ select o_import_poz_din_tabela(pdatadoc, ptipdoc, pnrdoc, 'temp_importdocpozexcel_vuvudazo') $$;

create or replace function o_import_doc_poz_from_excel_odeon(pdatadoc date, ptipdoc text, pnrdoc text)
returns integer
language sql as $$ select o_import_poz_din_tabela(pdatadoc, ptipdoc, pnrdoc, 'temp_importdocpozexcel_odeon') $$;

create or replace function o_varu_import_comenzi_furnizor(pemitent text, pdatadoc date, ptipdoc text, pnrdoc text)
returns integer
language sql as $$ select o_import_poz_din_tabela(pdatadoc, ptipdoc, pnrdoc, 'acomenzi') $$;

create or replace function o_white_decor_import_facturi_furnizori(pdatadoc date, ptipdoc text, pnrdoc text,
                                                                  out nr_poz integer)
language sql as $$ select o_import_poz_din_tabela(pdatadoc, ptipdoc, pnrdoc, 'apoz_factf') $$;

create or replace function o_import_factura_asigurari_mondial_din_excel(pdata_doc date, ptip_doc text, pnr_doc text,
                                                                        pemitent text)
returns integer
language sql as $$ select o_import_poz_din_tabela(pdata_doc, ptip_doc, pnr_doc, 'temp_mondial') $$;

create or replace function o_import_factura_asigurari_mondial_din_excel_2020(pdata_doc date, ptip_doc text,
                                                                             pnr_doc text, pemitent text)
returns integer
language sql as $$ select o_import_poz_din_tabela(pdata_doc, ptip_doc, pnr_doc, 'temp_mondial20') $$;

create or replace function o_import_factura_asigurari_eurolife(pdata_doc date, ptip_doc text, pnr_doc text,
                                                               pemitent text)
returns integer
language sql as $$ select o_import_poz_din_tabela(pdata_doc, ptip_doc, pnr_doc, 'temp_eurolife') $$;

create or replace function o_import_facturi_gothaer_din_excel(pemitent text, pdatadoc date, ptipdoc text, pnrdoc text)
returns boolean
language sql as $$ select o_import_poz_din_tabela(pdatadoc, ptipdoc, pnrdoc, 'temp_gothaer') > 0 $$;

create or replace function o_import_facturi_id_serviciu_din_excel(pemitent text, pdatadoc date, ptipdoc text,
                                                                  pnrdoc text)
returns boolean
language sql as $$ select o_import_poz_din_tabela(pdatadoc, ptipdoc, pnrdoc, 'temp_fact_id_serv') > 0 $$;

create or replace function o_import_factura_blueair_din_excel(pemitent text, pdatadoc date, ptipdoc text, pnrdoc text)
returns boolean
language sql as $$ select o_import_poz_din_tabela(pdatadoc, ptipdoc, pnrdoc, 'temp_blueair') > 0 $$;

-- Lines of a text file, one row each of a work table of one column `rand`:
-- "code<TAB>quantity<TAB>price" (quantity 1 when left out, no price when
-- left out), turned into positions after the document's own.
create or replace function o_import_poz_din_linii(pdata_doc date, ptip_doc text, pnr_doc text, ptabela text)
returns integer
language plpgsql
as $$
declare
    lscv integer;
    r record;
    a articol;
    n integer := 0;
begin
    if to_regclass(ptabela) is null then
        raise exception 'Nu s-a incarcat niciun fisier (tabela % nu exista)', ptabela;
    end if;
    select coalesce(max(scv), 0) into lscv from doc_poz
     where data_doc = pdata_doc and tip_doc = ptip_doc and nr_doc = pnr_doc;
    for r in execute format('select (row_number() over (order by t.ctid))::integer as nr, t.rand from %I t '
                            'order by t.ctid', ptabela) loop
        continue when trim(coalesce(r.rand, '')) = '';
        a := o_import_articol(jsonb_build_object('cod', split_part(r.rand, E'\t', 1)), r.nr);
        n := n + 1;
        insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva, tip_tratare_tva,
                             conts, conta)
        values (pdata_doc, ptip_doc, pnr_doc, lscv + n, a.articol, a.um,
                coalesce(o_import_numar(split_part(r.rand, E'\t', 2), 'cant', r.nr), 1),
                o_import_numar(split_part(r.rand, E'\t', 3), 'pret', r.nr),
                o_cota_tva_preluata(a.proc_tva, current_date, pdata_doc, a.gr_tva,
                                    format('Randul %s, articolul %s', r.nr, a.articol)),
                a.tip_tratare_tva, a.conts_cump,
                a.conta_cump);
    end loop;
    if n = 0 then
        raise exception 'Fisierul incarcat nu are nicio pozitie';
    end if;
    return n;
end
$$;

-- A text file of codes.
create or replace function o_import_pozfactfi_prin_cod(pdata_doc date, ptip_doc text, pnr_doc text, pemitent text)
returns integer
language sql as $$ select o_import_poz_din_linii(pdata_doc, ptip_doc, pnr_doc, 'temp_impcod') $$;

-- The insurer's settlement as a text file, in the same layout.
create or replace function o_import_factura_asigurari_mondial(pdata_doc date, ptip_doc text, pnr_doc text,
                                                              pemitent text)
returns integer
language sql as $$ select o_import_poz_din_linii(pdata_doc, ptip_doc, pnr_doc, 'temp_mondial') $$;

-- ---------------------------------------------------------------------------
-- The IATA settlement in its newer layout (amounts in hundredths, followed
-- by their sign): per ticket a ticket line (net fare less commission) and a
-- line of airport taxes and fees; the card variant adds the card payments.
-- ---------------------------------------------------------------------------
-- An amount of the file as written (digits followed by a sign; empty: 0);
-- anything else stops the import instead of being read as some number.
-- The refusal names the file's line and the field when they are given.
drop function if exists o_import_iata_amount(text);
drop function if exists o_import_iata_numar(text);
create or replace function o_import_iata_numar(ptext text, pcamp text default null, prand integer default null)
returns numeric
language plpgsql
immutable
as $$
begin
    if coalesce(trim(ptext), '') !~ '^[0-9]*[+-]?$' then
        if prand is null then
            raise exception 'Suma % din fisierul IATA nu este o suma valida', ptext;
        end if;
        raise exception 'Randul %, coloana %: suma % din fisierul IATA nu este o suma valida', prand, pcamp, ptext;
    end if;
    return to_number(coalesce(nullif(trim(ptext), ''), '0'), '99999999999999S');
end
$$;

create or replace function o_import_iata_amount(ptext text, pcamp text default null, prand integer default null)
returns numeric
language sql
immutable
as $$ select o_import_iata_numar(ptext, pcamp, prand) / 100 $$;

create or replace function o_import_iata_pozitii(pdata_doc date, ptip_doc text, pnr_doc text, piata boolean,
                                                 pcard boolean)
returns boolean
language plpgsql
as $$
declare
    lscv integer;
    lmoneda text;
    lcod text;
    cf record;
begin
    select case when d.moneda = 'Lei' then 'RON' else d.moneda end, p.cod_partener into lmoneda, lcod
      from doc d left join partener p on p.partener = d.partener
     where d.data_doc = pdata_doc and d.tip_doc = ptip_doc and d.nr_doc = pnr_doc;
    select conts, conta into cf from cont_fix where functionalitate_conts = 'Turism Furnizori';
    select coalesce(max(scv), 0) into lscv from doc_poz
     where data_doc = pdata_doc and tip_doc = ptip_doc and nr_doc = pnr_doc;
    insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, detaliu_articol, um, cant, pret, proc_tva,
                         tip_tratare_tva, conts, conta, lot, activitate)
    select pdata_doc, ptip_doc, pnr_doc, lscv + row_number() over (order by l.ord, l.k), l.articol, l.companie, '-',
           case when l.price < 0 then -1 else 1 end, abs(l.price), 0, 'SDD',
           case when pcard then '628' else cf.conts end, case when pcard then '.' else cf.conta end,
           trim(l.nr_bilet), 'TK'
      from (select f.ord, k.k, f.companie, f.nr_bilet,
                   case when k.k = 1 then case when pcard then 'cheltuiala bilete GDS' else 'ticketing' end
                        else 'Taxa aeroport' end as articol,
                   case when pcard then case when k.k = 1 then o_import_iata_amount(f.val_card, 'val_card', f.ord)
                                             else 0 end
                        when k.k = 1 then o_import_iata_amount(f.val_bilet_net, 'val_bilet_net', f.ord)
                                          - o_import_iata_amount(f.val_comision, 'val_comision', f.ord)
                                          - o_import_iata_amount(f.red_bilet, 'red_bilet', f.ord)
                        else o_import_iata_amount(f.taxa_aeroport, 'taxa_aeroport', f.ord)
                             + o_import_iata_amount(f.val_fees, 'val_fees', f.ord)
                             + o_import_iata_amount(f.val_penalitati, 'val_penalitati', f.ord) end as price
              from (select t.*, (row_number() over (order by t.ctid))::integer as ord from fact_iata t) f
             cross join (values (1), (2)) k(k)
             where f.moneda = lmoneda
               and case when piata then f.companie not in ('021', '281') else f.companie = lcod end
               and (not pcard or (k.k = 1 and o_import_iata_amount(f.val_card, 'val_card', f.ord) <> 0))) l
     where l.price <> 0 or l.k = 1;
    return true;
end
$$;

create or replace function o_import_iata(pdata_doc date, ptip_doc text, pnr_doc text) returns boolean
language sql as $$ select o_import_iata_pozitii(pdata_doc, ptip_doc, pnr_doc, true, false) $$;

create or replace function o_import_alte_companii(pdata_doc date, ptip_doc text, pnr_doc text) returns boolean
language sql as $$ select o_import_iata_pozitii(pdata_doc, ptip_doc, pnr_doc, false, false) $$;

create or replace function o_import_iata_card(pdata_doc date, ptip_doc text, pnr_doc text) returns boolean
language sql as $$ select o_import_iata_pozitii(pdata_doc, ptip_doc, pnr_doc, true, true) $$;

create or replace function o_import_alte_companii_card(pdata_doc date, ptip_doc text, pnr_doc text) returns boolean
language sql as $$ select o_import_iata_pozitii(pdata_doc, ptip_doc, pnr_doc, false, true) $$;
