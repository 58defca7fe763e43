-- Company database: the functions of the article, tourism and text-file
-- imports. Each runs as one statement: a line it refuses stops the whole
-- import with a message naming the line, and nothing of it stays.
--
-- Layouts (TAB-separated; dates dd.mm.yyyy or yyyy-mm-dd; decimal point):
--   products (temp_varu, temp_virovo, staged from a sheet): articol, cod_art,
--       um, proc_tva, pret_vanz_lei, cod_bare, grupa_articol; a new key makes
--       an article, a known one gets the sheet's code, bar code and price.
--   airline statement (tmp_fact_furn, header skipped by the program):
--       nr_doc, data_doc, moneda, valoare, cod_rezervare, pasager
--   staged tourism lines (tmp_doc_poz): one document per partner, date and
--       number; tip_doc when given, otherwise FactFI.
--   Excel tourism statement (aimport_fact_turism): nr_doc, data_doc, moneda,
--       valoare, rezervare, client
--   journals (temp_dedadodidevori, temp_import; no header): furnizor (key,
--       fiscal code or code of the partner), nr_doc, data_doc, articol, cant,
--       pret, proc_tva (the article's when empty)
--   FA_RUL (temp_fact; no header): data_fac (yyyymmdd), nr_fac, atribut,
--       pltvainc, cod_f (fiscal code), den_f, suma_l, tva, val_tva, suma_t,
--       data_scad (yyyymmdd), eu_punct_lucru; one line per invoice, booked on
--       the article "Servicii diverse"
--   external invoices (tmpimportfactfe, header skipped by the program):
--       furnizor, nr_doc, data_doc, moneda, articol, cant, pret

set client_min_messages = warning;

-- One piece of a TAB-separated line ("" when the line is shorter).
create or replace function o_import_coloana(prand text, pcoloana integer)
returns text
language sql
immutable
as $$ select coalesce((string_to_array(prand, E'\t'))[pcoloana], '') $$;

-- The partner a line names by key, fiscal code or partner code.
create or replace function o_import_partener(pcheie text, plinie integer)
returns text
language plpgsql
stable
as $$
declare
    p text;
begin
    select partener into p from partener
     where partener = trim(pcheie) or cod_cci = trim(pcheie) or cod_partener = trim(pcheie)
     order by partener = trim(pcheie) desc limit 1;
    if p is null then
        raise exception 'Linia %: furnizorul % nu este introdus in baza de date!', plinie,
            coalesce(nullif(trim(pcheie), ''), '(necompletat)');
    end if;
    return p;
end
$$;

-- The partner a statement is booked on, which must exist.
create or replace function o_import_furnizor_existent(ppartener text)
returns text
language plpgsql
stable
as $$
begin
    if ppartener is null or not exists (select 1 from partener where partener = ppartener) then
        raise exception 'Furnizorul % nu este introdus in baza de date!', coalesce(ppartener, '(necompletat)');
    end if;
    return ppartener;
end
$$;

-- One position of an imported document, the document made on its first
-- position. `pcreate` holds the keys the import made so far: a document that
-- existed before the import is refused, one the import made takes further
-- positions. Returns the keys with this one.
create or replace function o_import_pozitie(pcreate text[], plinie integer, pemitent text, ptipdoc text,
                                            ppartener text, pdata date, pnr text, pmoneda text, particol text,
                                            pcant numeric, ppret numeric, pproc_tva numeric, ptip_tratare_tva text,
                                            pdetaliu text, prezervare text, pmagazie text default null,
                                            ppunct_lucru text default null, pprocedura text default null)
returns text[]
language plpgsql
as $$
declare
    e emitent;
    a articol;
    lmoneda text := coalesce(nullif(trim(pmoneda), ''), 'Lei');
    lcurs double precision;
    lcheie text;
    lscv integer;
begin
    if pnr is null or trim(pnr) = '' then
        raise exception 'Linia %: numarul documentului nu este completat', plinie;
    end if;
    if length(pnr) > 15 then
        raise exception 'Linia %: numarul documentului % are peste 15 caractere', plinie, pnr;
    end if;
    if pdata is null then
        raise exception 'Linia %: data documentului nu este completata', plinie;
    end if;
    if lmoneda = 'RON' then
        lmoneda := 'Lei';
    end if;
    select * into a from articol where articol = particol and not discontinued;
    if a.articol is null then
        raise exception 'Linia %: articolul % nu este introdus in baza de date!', plinie, particol;
    end if;
    lcheie := to_char(pdata, 'YYYYMMDD') || '|' || ptipdoc || '|' || pnr;
    if not (lcheie = any (pcreate)) then
        if exists (select 1 from doc where data_doc = pdata and tip_doc = ptipdoc and nr_doc = pnr) then
            raise exception 'Linia %: documentul % % din % exista deja', plinie, ptipdoc, pnr,
                to_char(pdata, 'DD.MM.YYYY');
        end if;
        select * into e from emitent where emitent = pemitent;
        if e.emitent is null then
            raise exception 'Emitentul % nu exista', pemitent;
        end if;
        if lmoneda = 'Lei' then
            lcurs := 1;
        else
            select c.curs_bnr into lcurs from curs c where c.moneda = lmoneda and c.data_curs <= pdata
             order by c.data_curs desc limit 1;
            if lcurs is null then
                raise exception 'Linia %: nu exista curs pentru % la %', plinie, lmoneda, to_char(pdata, 'DD.MM.YYYY');
            end if;
        end if;
        insert into doc (data_doc, tip_doc, nr_doc, emitent, operator, partener, eu_punct_lucru, magazie_sursa,
                         moneda, curs, data_emitere, data_scadenta, data_crono, procedura_import, conts_doc,
                         conta_doc, conts_doc_tva, conta_doc_tva)
        select pdata, ptipdoc, pnr, e.emitent, e.emitent, ppartener, coalesce(ppunct_lucru, e.eu_punct_lucru),
               pmagazie, lmoneda, lcurs, pdata, pdata, now(), pprocedura, rc.conts_doc, rc.conta_doc,
               rc.conts_doc_tva, rc.conta_doc_tva
          from (select 1) x
          left join regula_contare rc on rc.tip_doc = ptipdoc and rc.moneda = lmoneda;
        pcreate := pcreate || lcheie;
    end if;
    select coalesce(max(scv), 0) + 1 into lscv from doc_poz where data_doc = pdata and tip_doc = ptipdoc and nr_doc = pnr;
    if ppret is null then
        raise exception 'Linia %: pretul (valoarea) nu este completat', plinie;
    end if;
    insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, detaliu_articol, um, cant, pret, proc_tva,
                         tip_tratare_tva, cod_rezervare_furn, magazie, conts, conta)
    values (pdata, ptipdoc, pnr, lscv, a.articol, left(pdetaliu, 100), a.um,
            case when coalesce(pcant, 1) * ppret < 0 then -abs(coalesce(pcant, 1)) else abs(coalesce(pcant, 1)) end,
            abs(ppret), coalesce(pproc_tva, o_cota_tva_preluata(a.proc_tva, current_date, pdata, a.gr_tva,
                                                         format('Linia %s, articolul %s', plinie, a.articol))::numeric),
            coalesce(ptip_tratare_tva, a.tip_tratare_tva),
            left(prezervare, 25), pmagazie, a.conts_cump, a.conta_cump);
    return pcreate;
end
$$;

-- The totals of the documents an import made.
create or replace function o_import_totaluri(pcreate text[])
returns void
language sql
as $$
    update doc d
       set val_mon_marfa = t.marfa, val_mon_tva = t.tva,
           val_mon = (t.marfa::numeric + t.tva::numeric)::double precision
      from (select p.data_doc, p.tip_doc, p.nr_doc,
                   sum(o_linie_baza(p.cant, p.pret))::double precision as marfa,
                   sum(case when p.tip_tratare_tva in ('TVAInclus', 'SDD') then 0
                            else o_linie_tva(p.cant, p.pret, p.proc_tva) end)::double precision as tva
              from doc_poz p
             where (to_char(p.data_doc, 'YYYYMMDD') || '|' || p.tip_doc || '|' || p.nr_doc) = any (pcreate)
             group by p.data_doc, p.tip_doc, p.nr_doc) t
     where d.data_doc = t.data_doc and d.tip_doc = t.tip_doc and d.nr_doc = t.nr_doc
$$;

-- ---------------------------------------------------------------------------
-- Articles
-- ---------------------------------------------------------------------------
create or replace function o_import_produse(pemitent text, ptabela text)
returns integer
language plpgsql
as $$
declare
    r record;
    lart text;
    n integer := 0;
begin
    for r in select * from o_import_randuri(ptabela) loop
        lart := nullif(trim(r.j ->> 'articol'), '');
        continue when lart is null;
        if exists (select 1 from articol where articol = lart) then
            update articol
               set cod_art = coalesce(nullif(trim(r.j ->> 'cod_art'), ''), cod_art),
                   cod_bare = coalesce(nullif(trim(r.j ->> 'cod_bare'), ''), cod_bare),
                   pret_vanz_lei = coalesce(o_import_numar(r.j ->> 'pret_vanz_lei', 'pret_vanz_lei', r.nr),
                                            pret_vanz_lei::numeric)::double precision,
                   data_pret = current_date
             where articol = lart;
        else
            insert into articol (articol, um, proc_tva, cod_art, cod_bare, pret_vanz_lei, grupa_articol, data_pret,
                                 da_nu_stocabil, emitent, data_ins)
            values (lart, coalesce(nullif(trim(r.j ->> 'um'), ''), 'BUC'),
                    -- no rate in the file: today's standard rate
                    coalesce(o_import_numar(r.j ->> 'proc_tva', 'proc_tva', r.nr),
                             o_cota_tva_standard(current_date)::numeric),
                    nullif(trim(r.j ->> 'cod_art'), ''), nullif(trim(r.j ->> 'cod_bare'), ''),
                    o_import_numar(r.j ->> 'pret_vanz_lei', 'pret_vanz_lei', r.nr),
                    nullif(trim(r.j ->> 'grupa_articol'), ''), current_date, true, pemitent, now());
        end if;
        n := n + 1;
    end loop;
    if n = 0 then
        raise exception 'Fisierul incarcat nu are niciun articol';
    end if;
    return n;
end
$$;

create or replace function o_varu_import_produse(pemitent text) returns integer
language sql as $$ select o_import_produse(pemitent, 'temp_varu') $$;

create or replace function o_import_produse_virovo(pemitent text) returns integer
language sql as $$ select o_import_produse(pemitent, 'temp_virovo') $$;

-- ---------------------------------------------------------------------------
-- Tourism statements
-- ---------------------------------------------------------------------------
create or replace function o_import_factfi_low_cost_nou(pemitent text, pfurnizor text, ptipdoc text,
                                                        out nr integer)
language plpgsql
as $$
declare
    r record;
    k integer := 1;
    c text[] := '{}';
begin
    perform o_import_furnizor_existent(pfurnizor);
    for r in select t.rand from tmp_fact_furn t order by t.ctid loop
        k := k + 1;
        continue when trim(coalesce(r.rand, '')) = '';
        c := o_import_pozitie(c, k, pemitent, ptipdoc, pfurnizor,
                              o_import_data(o_import_coloana(r.rand, 2), 'data_doc', k),
                              trim(o_import_coloana(r.rand, 1)), trim(o_import_coloana(r.rand, 3)), 'ticketing', 1,
                              o_import_numar(o_import_coloana(r.rand, 4), 'valoare', k), 0, 'SDD',
                              nullif(trim(o_import_coloana(r.rand, 6)), ''),
                              nullif(trim(o_import_coloana(r.rand, 5)), ''), null, null,
                              'o_import_factfi_low_cost_nou');
    end loop;
    perform o_import_totaluri(c);
    nr := coalesce(array_length(c, 1), 0);
end
$$;

create or replace function o_gen_import_furn(pemitent text, out mesaj text)
language plpgsql
as $$
declare
    r record;
    k integer := 0;
    c text[] := '{}';
begin
    if to_regclass('tmp_doc_poz') is null then
        mesaj := null;
        return;
    end if;
    for r in select * from tmp_doc_poz order by partener, data_doc, nr_doc loop
        k := k + 1;
        if r.partener is null then
            raise exception 'Documentul % nu are furnizor: codul furnizorului nu este in furnizori_import_facturi',
                r.nr_doc;
        end if;
        c := o_import_pozitie(c, k, pemitent, coalesce(nullif(trim(r.tip_doc), ''), 'FactFI'), r.partener,
                              r.data_doc, r.nr_doc, r.moneda, r.articol, 1, r.valoare::numeric, 0,
                              r.tip_tratare_tva,
                              coalesce(r.detaliu_articol, nullif(concat_ws(' ', r.nume_client, r.agent), '')),
                              r.cod_rezervare, null, r.punct_lucru, 'o_gen_import_furn');
    end loop;
    perform o_import_totaluri(c);
    if coalesce(array_length(c, 1), 0) > 0 then
        mesaj := 'S-au generat ' || array_length(c, 1) || ' documente din ' || k || ' linii';
    end if;
end
$$;

create or replace function o_import_facturi_avize_furnizori_turism_excel(pemitent text, ppartener text,
                                                                         ptipdoc text, out nr integer)
language plpgsql
as $$
declare
    r record;
    c text[] := '{}';
begin
    perform o_import_furnizor_existent(ppartener);
    for r in select * from o_import_randuri('aimport_fact_turism') loop
        continue when not exists (select 1 from jsonb_each_text(r.j) x where nullif(trim(x.value), '') is not null);
        c := o_import_pozitie(c, r.nr, pemitent, ptipdoc, ppartener, o_import_data(r.j ->> 'data_doc', 'data_doc', r.nr),
                              trim(r.j ->> 'nr_doc'), r.j ->> 'moneda', 'Servicii turistice', 1,
                              o_import_numar(r.j ->> 'valoare', 'valoare', r.nr), 0, 'TVAInclus', r.j ->> 'client',
                              r.j ->> 'rezervare', null, null, 'o_import_facturi_avize_furnizori_turism_excel');
    end loop;
    perform o_import_totaluri(c);
    nr := coalesce(array_length(c, 1), 0);
end
$$;

-- ---------------------------------------------------------------------------
-- Tab-separated journals
-- ---------------------------------------------------------------------------
create or replace function o_import_jurnal(pemitent text, ptabela text, pluna integer, pan integer)
returns integer
language plpgsql
as $$
declare
    r record;
    k integer := 0;
    c text[] := '{}';
    ldata date;
begin
    for r in execute format('select t.rand from %I t order by t.ctid', ptabela) loop
        k := k + 1;
        continue when trim(coalesce(r.rand, '')) = '';
        ldata := o_import_data(o_import_coloana(r.rand, 3), 'data_doc', k);
        if pluna is not null and (extract(month from ldata) <> pluna or extract(year from ldata) <> pan) then
            raise exception 'Linia %: factura % din % nu este din luna %/%', k, o_import_coloana(r.rand, 2),
                to_char(ldata, 'DD.MM.YYYY'), pluna, pan;
        end if;
        c := o_import_pozitie(c, k, pemitent, 'FactFI', o_import_partener(o_import_coloana(r.rand, 1), k), ldata,
                              trim(o_import_coloana(r.rand, 2)), null, trim(o_import_coloana(r.rand, 4)),
                              o_import_numar(o_import_coloana(r.rand, 5), 'cant', k),
                              o_import_numar(o_import_coloana(r.rand, 6), 'pret', k),
                              o_import_numar(o_import_coloana(r.rand, 7), 'proc_tva', k), null, null, null, null,
                              null, ptabela);
    end loop;
    if k = 0 then
        raise exception 'Fisierul nu are nicio linie';
    end if;
    perform o_import_totaluri(c);
    return coalesce(array_length(c, 1), 0);
end
$$;

create or replace function o_import_dedadodidevori_factfi(pemitent text, pluna text, pan text) returns integer
language sql as $$ select o_import_jurnal(pemitent, 'temp_dedadodidevori', pluna::integer, pan::integer) $$;

create or replace function o_import_facturi_furnizor(pemitent text) returns integer
language sql as $$ select o_import_jurnal(pemitent, 'temp_import', null, null) $$;

create or replace function o_import_ravezode_fa_rul(pemitent text, pdataincep date)
returns integer
language plpgsql
as $$
declare
    r record;
    c text[] := '{}';
    k integer := 0;
begin
    -- The columns of a line, kept beside it for the user to look at; a
    -- number that is none names the file's line.
    update temp_fact t
       set data_fac = left(o_import_coloana(rand, 1), 8), nr_fac = left(o_import_coloana(rand, 2), 15),
           atribut = left(o_import_coloana(rand, 3), 10), pltvainc = left(o_import_coloana(rand, 4), 10),
           cod_f = left(o_import_coloana(rand, 5), 20), den_f = left(o_import_coloana(rand, 6), 100),
           suma_l = o_import_numar(o_import_coloana(rand, 7), 'suma_l', l.nr),
           tva = o_import_numar(o_import_coloana(rand, 8), 'tva', l.nr),
           val_tva = o_import_numar(o_import_coloana(rand, 9), 'val_tva', l.nr),
           suma_t = o_import_numar(o_import_coloana(rand, 10), 'suma_t', l.nr),
           data_scad = left(o_import_coloana(rand, 11), 8),
           eu_punct_lucru = nullif(left(o_import_coloana(rand, 12), 50), '')
      from (select ctid as linie, (row_number() over (order by ctid))::integer as nr from temp_fact) l
     where t.ctid = l.linie;
    for r in select * from temp_fact order by ctid loop
        k := k + 1;
        continue when trim(coalesce(r.rand, '')) = '';
        continue when to_date(r.data_fac, 'YYYYMMDD') < pdataincep;
        c := o_import_pozitie(c, k, pemitent, 'FactFI', o_import_partener(r.cod_f, k), to_date(r.data_fac, 'YYYYMMDD'),
                              r.nr_fac, 'Lei', 'Servicii diverse', 1, r.suma_l, r.tva, null, r.den_f, null, null,
                              r.eu_punct_lucru, 'o_import_ravezode_fa_rul');
    end loop;
    perform o_import_totaluri(c);
    return coalesce(array_length(c, 1), 0);
end
$$;

create or replace function o_import_factfe_veruzo(pemitent text, peu_punct_lucru text, pmagazie text,
                                                  pgr_art_contare text, pproc_tva double precision)
returns boolean
language plpgsql
as $$
declare
    r record;
    k integer := 1;
    c text[] := '{}';
begin
    if not exists (select 1 from gr_art_contare where gr_art_contare = pgr_art_contare) then
        raise exception 'Grupa de contare % nu exista', pgr_art_contare;
    end if;
    for r in select t.rand from tmpimportfactfe t order by t.ctid loop
        k := k + 1;
        continue when trim(coalesce(r.rand, '')) = '';
        c := o_import_pozitie(c, k, pemitent, 'FactFE', o_import_partener(o_import_coloana(r.rand, 1), k),
                              o_import_data(o_import_coloana(r.rand, 3), 'data_doc', k),
                              trim(o_import_coloana(r.rand, 2)), trim(o_import_coloana(r.rand, 4)),
                              trim(o_import_coloana(r.rand, 5)),
                              o_import_numar(o_import_coloana(r.rand, 6), 'cant', k),
                              o_import_numar(o_import_coloana(r.rand, 7), 'pret', k), pproc_tva::numeric, null,
                              null, null, pmagazie, peu_punct_lucru, 'o_import_factfe_veruzo');
    end loop;
    perform o_import_totaluri(c);
    return coalesce(array_length(c, 1), 0) > 0;
end
$$;
