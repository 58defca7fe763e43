-- Company database: the server functions of the supplier contracts.

set client_min_messages = warning;

-- ---------------------------------------------------------------------------
-- A leasing contract's schedule from the lines of a text file, which the
-- client put whole, one per row, into the connection's temp_scadentar.rand
-- (temp_scadentar.linie: the line's number in the file).
--
-- The line format (db/samples/scadentar_leasing.txt):
--   numar_rata;data_scadenta_rata;capital_rata;dobanda_rata;asigurare;val_reziduala
-- fields separated by ';', the date as dd.mm.yyyy, amounts with '.' as the
-- decimal mark and no thousands separator; asigurare and val_reziduala may
-- be empty. Empty lines and lines beginning with '#' are skipped.
--
-- An amount that is no finite number (NaN, Infinity), negative or beyond
-- what an amount holds (1e13 and more) makes its line a bad one.
-- Every line is checked before anything is written: a bad line raises an
-- exception naming its number, and the contract keeps its previous schedule
-- whole; so does a file without instalments. Otherwise the schedule is
-- replaced by the file's instalments.
-- Returns the number of instalments written.
-- ---------------------------------------------------------------------------
create or replace function o_import_scadentar_leasing(pdatadoc date, ptipdoc text, pnrdoc text, pemitent text,
                                                      out nr_rate integer)
language plpgsql
as $$
declare
    r record;
    f text[];
    lnr integer := 0;
    lrata integer;
    ldata date;
    lcap double precision;
    ldob double precision;
    lasig double precision;
    lrez double precision;
    lcamp text;
    lval double precision;
begin
    perform 1 from doc d
     where d.data_doc = pdatadoc and d.tip_doc = ptipdoc and d.nr_doc = pnrdoc
       and d.tip_doc = 'Contr_F' and d.tip_doc_fel = 'Leasing';
    if not found then
        raise exception 'Contractul de leasing % % din % nu exista', ptipdoc, pnrdoc,
            coalesce(to_char(pdatadoc, 'dd.mm.yyyy'), '-');
    end if;
    create temp table if not exists temp_scadentar_citit (
        numar_rata integer, capital_rata double precision, dobanda_rata double precision,
        asigurare double precision, val_reziduala double precision, data_scadenta_rata date
    ) on commit drop;
    truncate temp_scadentar_citit;
    for r in select row_number() over (order by t.linie) as linie, t.rand from temp_scadentar t loop
        if r.rand is null or btrim(r.rand) = '' or left(btrim(r.rand), 1) = '#' then
            continue;
        end if;
        f := string_to_array(btrim(r.rand, E' \r\t'), ';');
        if array_length(f, 1) <> 6 then
            raise exception 'Linia %: trebuie sa aiba 6 campuri separate prin ";" (are %)', r.linie,
                array_length(f, 1);
        end if;
        begin
            lrata := btrim(f[1])::integer;
            ldata := to_date(btrim(f[2]), 'DD.MM.YYYY');
            if to_char(ldata, 'DD.MM.YYYY') <> btrim(f[2]) then
                raise exception 'data';
            end if;
            lcap := btrim(f[3])::double precision;
            ldob := btrim(f[4])::double precision;
            lasig := nullif(btrim(f[5]), '')::double precision;
            lrez := nullif(btrim(f[6]), '')::double precision;
        exception when others then
            raise exception 'Linia %: valoare gresita in "%"', r.linie, r.rand;
        end;
        if lrata is null or ldata is null or lcap is null or ldob is null then
            raise exception 'Linia %: numarul ratei, data scadentei, capitalul si dobanda sunt obligatorii', r.linie;
        end if;
        -- an amount is a finite sum of money, not negative and within what an amount column holds
        select c.camp, c.valoare into lcamp, lval
          from (values (1, 'capital_rata', lcap), (2, 'dobanda_rata', ldob), (3, 'asigurare', lasig),
                       (4, 'val_reziduala', lrez)) c(ordine, camp, valoare)
         where c.valoare = 'NaN' or c.valoare < 0 or c.valoare >= 1e13
         order by c.ordine
         limit 1;
        if found then
            raise exception 'Linia %: % trebuie sa fie o suma finita, nu negativa (este %)', r.linie, lcamp, lval;
        end if;
        if exists (select 1 from temp_scadentar_citit where numar_rata = lrata) then
            raise exception 'Linia %: rata % apare de doua ori', r.linie, lrata;
        end if;
        insert into temp_scadentar_citit values (lrata, lcap, ldob, lasig, lrez, ldata);
        lnr := lnr + 1;
    end loop;

    if lnr = 0 then
        raise exception 'Fisierul nu contine nicio rata; scadentarul contractului ramane neschimbat';
    end if;
    delete from doc_scadentar_leasing
     where data_doc = pdatadoc and tip_doc = ptipdoc and nr_doc = pnrdoc;
    insert into doc_scadentar_leasing (data_doc, tip_doc, nr_doc, numar_rata, capital_rata, dobanda_rata,
                                       asigurare, val_reziduala, data_scadenta_rata)
    select pdatadoc, ptipdoc, pnrdoc, numar_rata, capital_rata, dobanda_rata, asigurare, val_reziduala,
           data_scadenta_rata
      from temp_scadentar_citit;
    drop table temp_scadentar_citit;
    nr_rate := lnr;
end;
$$;
