-- Company database: the functions of the XML exchanges with the PSS cash
-- registers and the DataKlas retail system.
--
-- Store functions take a fetched file whole (its text and its name), check
-- that it is one document of the expected kind, and write its log row; they
-- raise when they refuse it. Processing functions turn one stored row into
-- its document; a row they cannot process gets the reason in err_preluare
-- (the other rows of an "all" run go on), a processed one its data_preluare.
--
-- Layouts (attributes; dates yyyy-mm-dd; decimal point):
--   PSS receipt:         <Bon Data Numar Magazie><Linie Articol Cant Pret/>...</Bon>
--   PSS invoice:         <Factura Data Numar Client Magazie><Linie .../>...</Factura>
--   DataKlas document:   <Document Tip Data Numar Magazie Partener><Linie .../>...</Document>
--                        Tip: B_Casa, F_Client (a customer invoice) or FactFI
--   DataKlas collection: <Incasare Data Numar Partener Suma/>

set client_min_messages = warning;

create or replace function o_import_xml_atribut(px xml, pnume text)
returns text
language sql
immutable
as $$ select nullif(trim((xpath('/*/@' || pnume, px))[1]::text), '') $$;

create or replace function o_import_xml_memorare(ptabela text, pcoloana_xml text, pcoloana_nume text, pxml text,
                                                 pnumefisier text, pradacina text)
returns integer
language plpgsql
as $$
declare
    x xml;
    lradacina text;
    ltip text;
    ldata date;
    lnr text;
    lexista boolean;
begin
    begin
        x := xmlparse(document pxml);
    exception when others then
        raise exception 'Fisierul % nu este un document XML valid: %', pnumefisier, sqlerrm;
    end;
    lradacina := (xpath('name(/*)', x))[1]::text;
    if lradacina is distinct from pradacina then
        raise exception 'Fisierul % nu este un document %', pnumefisier, pradacina;
    end if;
    ltip := case pradacina when 'Bon' then 'B_Casa' when 'Factura' then 'FactCI' when 'Incasare' then 'Incasare'
                           else o_import_xml_atribut(x, 'Tip') end;
    lnr := o_import_xml_atribut(x, 'Numar');
    begin
        ldata := o_import_xml_atribut(x, 'Data')::date;
    exception when others then
        raise exception 'Fisierul %: data documentului nu este o data', pnumefisier;
    end;
    if ltip is null or lnr is null or ldata is null then
        raise exception 'Fisierul %: documentul nu are tipul, numarul sau data', pnumefisier;
    end if;
    -- EXECUTE leaves FOUND alone: the answer is read into a variable.
    execute format('select exists (select 1 from %I where tip_doc = $1 and nr_doc = $2 and data_doc = $3)', ptabela)
        into lexista using ltip, lnr, ldata;
    if lexista then
        raise exception 'Documentul % % din % a fost deja preluat', ltip, lnr, to_char(ldata, 'DD.MM.YYYY');
    end if;
    if pcoloana_nume is null then
        execute format('insert into %I (data_doc, tip_doc, nr_doc, %I) values ($1, $2, $3, $4)', ptabela, pcoloana_xml)
            using ldata, ltip, lnr, pxml;
    else
        execute format('insert into %I (data_doc, tip_doc, nr_doc, %I, %I) values ($1, $2, $3, $4, $5)', ptabela,
                       pcoloana_xml, pcoloana_nume)
            using ldata, ltip, lnr, pxml, pnumefisier;
    end if;
    return 1;
end
$$;

create or replace function o_import_xml_prosoftsolution(pxml text, pnumefisier text) returns integer
language sql as $$
    select o_import_xml_memorare('log_prosoftsolution_import_bc_xml', 'xml_prosoftsolution', null, pxml, pnumefisier,
                                 'Bon') $$;

create or replace function o_import_xml_prosoftsolution_facturi(pxml text, pnumefisier text) returns integer
language sql as $$
    select o_import_xml_memorare('log_prosoftsolution_import_fact_xml', 'xml_prosoftsolution', null, pxml,
                                 pnumefisier, 'Factura') $$;

create or replace function o_import_xml_dataklas_bonuri(pxml text, pnumefisier text) returns integer
language sql as $$
    select o_import_xml_memorare('log_dataklas_import_bc_xml', 'xml_dataklas', 'nume_fisier', pxml, pnumefisier,
                                 'Document') $$;

create or replace function o_import_xml_dataklas_inc(pxml text, pnumefisier text) returns integer
language sql as $$
    select o_import_xml_memorare('log_dataklas_import_incasari_xml', 'xml_dataklas', 'nume_fisier', pxml,
                                 pnumefisier, 'Incasare') $$;

-- The document of one stored row. A row already processed is left alone.
create or replace function o_import_xml_document(ptabela text, pcoloana_xml text, pemitent text, pdatalog text)
returns boolean
language plpgsql
as $$
declare
    r record;
    x xml;
    l xml;
    c text[] := '{}';
    k integer := 0;
    ltip text;
    lpartener text;
    lcheie text;
begin
    execute format('select data_doc, tip_doc, nr_doc, %I as xml, data_preluare from %I where data_log = $1',
                   pcoloana_xml, ptabela)
        into r using pdatalog;
    if r is null then
        raise exception 'Nu exista inregistrarea % in %', coalesce(pdatalog, '(necompletata)'), ptabela;
    end if;
    -- A row already processed, or the row of a file refused when it was
    -- fetched (it holds no document: no date), keeps what it says.
    if r.data_preluare is not null or r.data_doc is null then
        return false;
    end if;
    begin
        x := xmlparse(document r.xml);
        ltip := case trim(r.tip_doc) when 'F_Client' then 'FactCI' when 'Incasare' then 'Ch_INC' else trim(r.tip_doc) end;
        lcheie := coalesce(o_import_xml_atribut(x, 'Partener'), o_import_xml_atribut(x, 'Client'));
        if lcheie is not null then
            lpartener := o_import_partener(lcheie, 1);
        end if;
        if ltip = 'Ch_INC' then
            if lpartener is null then
                raise exception 'Incasarea % nu are partener', r.nr_doc;
            end if;
            if exists (select 1 from doc where data_doc = r.data_doc and tip_doc = ltip and nr_doc = r.nr_doc) then
                raise exception 'Documentul % % din % exista deja', ltip, r.nr_doc, to_char(r.data_doc, 'DD.MM.YYYY');
            end if;
            insert into doc (data_doc, tip_doc, nr_doc, emitent, operator, partener, moneda, curs, val_mon,
                             data_crono, procedura_import)
            values (r.data_doc, ltip, r.nr_doc, pemitent, pemitent, lpartener, 'Lei', 1,
                    o_import_numar(o_import_xml_atribut(x, 'Suma'), 'Suma', 1), now(), ptabela);
        else
            for l in select unnest(xpath('/*/Linie', x)) loop
                k := k + 1;
                c := o_import_pozitie(c, k, pemitent, ltip, lpartener, r.data_doc, r.nr_doc, 'Lei',
                                      (xpath('/Linie/@Articol', l))[1]::text,
                                      o_import_numar((xpath('/Linie/@Cant', l))[1]::text, 'Cant', k),
                                      o_import_numar((xpath('/Linie/@Pret', l))[1]::text, 'Pret', k), null, null,
                                      null, null, o_import_xml_atribut(x, 'Magazie'), null, ptabela);
            end loop;
            if k = 0 then
                raise exception 'Documentul % nu are linii', r.nr_doc;
            end if;
            perform o_import_totaluri(c);
        end if;
        execute format('update %I set data_preluare = localtimestamp, err_preluare = null where data_log = $1', ptabela)
            using pdatalog;
        return true;
    exception when others then
        execute format('update %I set err_preluare = $2 where data_log = $1', ptabela) using pdatalog, sqlerrm;
        return false;
    end;
end
$$;

create or replace function o_import_xml_prosoftsolution_bc(pemitent text, pdatalog text) returns boolean
language sql as $$
    select o_import_xml_document('log_prosoftsolution_import_bc_xml', 'xml_prosoftsolution', pemitent, pdatalog) $$;

create or replace function o_import_xml_prosoftsolution_factura(pemitent text, pdatalog text) returns boolean
language sql as $$
    select o_import_xml_document('log_prosoftsolution_import_fact_xml', 'xml_prosoftsolution', pemitent, pdatalog) $$;

create or replace function o_import_xml_dataklas_bc(pemitent text, pdatalog text) returns boolean
language sql as $$
    select o_import_xml_document('log_dataklas_import_bc_xml', 'xml_dataklas', pemitent, pdatalog) $$;

create or replace function o_import_xml_dataklas_factfi(pemitent text, pdatalog text) returns boolean
language sql as $$
    select o_import_xml_document('log_dataklas_import_bc_xml', 'xml_dataklas', pemitent, pdatalog) $$;

create or replace function o_import_xml_dataklas_incasare(pemitent text, pdatalog text) returns boolean
language sql as $$
    select o_import_xml_document('log_dataklas_import_incasari_xml', 'xml_dataklas', pemitent, pdatalog) $$;
