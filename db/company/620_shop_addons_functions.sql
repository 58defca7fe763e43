-- Company database: views and server functions of the shop and publisher
-- tools (see 440_shop_addons.sql for their tables).

set client_min_messages = warning;

-- True for a text that reads as a number (digits, an optional sign and
-- decimal part); false for empty text.
create or replace function isnumeric(ptext text)
returns boolean
language sql
immutable
as $$ select coalesce(ptext ~ '^\s*[-+]?[0-9]+(\.[0-9]+)?\s*$', false) $$;

-- The EAN-13 check digit of the first twelve digits of a code: weights 1
-- and 3 from the left, the digit that brings the sum to a multiple of ten.
-- Null when the twelve characters are not all digits.
create or replace function o_verif_cod_bare(pcod text)
returns text
language plpgsql
immutable
as $$
declare
    lcod  text := left(coalesce(pcod, ''), 12);
    lsuma integer := 0;
begin
    if lcod !~ '^[0-9]{12}$' then
        return null;
    end if;
    for i in 1 .. 12 loop
        lsuma := lsuma + substr(lcod, i, 1)::integer * case when i % 2 = 0 then 3 else 1 end;
    end loop;
    return ((10 - lsuma % 10) % 10)::text;
end;
$$;

-- Receipt lines whose margin strays from the article's preferred margin by
-- more than its price group admits. Prices without VAT; the quantity still
-- in stock of the line values the stock, the sale and the margin.
create or replace view view_analiza_adaosuri_varu as
select x.*,
       round((x.cant_sold * x.pret_vanz_lei_fara_tva)::numeric, 2) as val_vanzare,
       round((x.cant_sold * x.pret_intrare_fara_tva)::numeric, 2) as val_stoc,
       round((x.cant_sold * x.adaos)::numeric, 2) as val_adaos
  from (select p.articol,
               round((a.pret_vanz_lei / (1 + coalesce(a.proc_tva, 0) / 100))::numeric, 4) as pret_vanz_lei_fara_tva,
               round(p.pret::numeric, 4) as pret_intrare_fara_tva,
               round((a.pret_vanz_lei / (1 + coalesce(a.proc_tva, 0) / 100) - p.pret)::numeric, 4) as adaos,
               round(((a.pret_vanz_lei / (1 + coalesce(a.proc_tva, 0) / 100) - p.pret) / p.pret * 100)::numeric, 2)
                   as proc_adaos,
               g.proc_adaos_preferat,
               g.proc_abatere_pret_raft as proc_abatere_pret_raft_admis,
               round(((a.pret_vanz_lei / (1 + coalesce(a.proc_tva, 0) / 100) - p.pret) / p.pret * 100
                      - g.proc_adaos_preferat)::numeric, 2) as abatere_proc_adaos,
               coalesce((select sum(s.cant_sold) from stoc s
                          where s.data_doc_intrare = p.data_doc and s.tip_doc_intrare = p.tip_doc
                            and s.nr_doc_intrare = p.nr_doc and s.scv_intrare = p.scv), 0) as cant_sold,
               d.partener as furnizor, p.data_doc, p.tip_doc, p.nr_doc, p.scv,
               p.proc_tva as proc_tva_factura, a.proc_tva as proc_tva_articol,
               a.cod_art, a.cod_bare, a.cod_ean, a.producator, a.cod_la_producator
          from doc_poz p
          join doc d on d.data_doc = p.data_doc and d.tip_doc = p.tip_doc and d.nr_doc = p.nr_doc
          join articol a on a.articol = p.articol
          join gr_articol_pret g on g.gr_articol_pret = a.gr_articol_pret
         where p.tip_doc = 'NIR' and a.da_nu_stocabil
           and coalesce(p.pret, 0) > 0 and coalesce(a.pret_vanz_lei, 0) > 0
           and g.proc_adaos_preferat is not null) x
 where abs(x.abatere_proc_adaos) > coalesce(x.proc_abatere_pret_raft_admis, 0);

-- Promotions on the sale lines of the period of data_list.
create or replace view view_varu_promotii_in_perioada as
select pr.data_doc, pr.tip_doc, pr.nr_doc, pr.scv, pr.articol_promotie, pr.pret_initial, pr.cant_initiala,
       round((coalesce(pr.pret_initial, 0) * coalesce(pr.cant_initiala, 0))::numeric, 4) as val_initiala,
       pr.promotie,
       round((coalesce(pr.pret_initial, 0) * coalesce(pr.cant_initiala, 0) - coalesce(pr.promotie, 0))::numeric, 4)
           as val_finala,
       coalesce(p.furnizor, d.partener) as furnizor, a.brand, a.cod_bare, pr.scv_pozitie, p.articol, p.cant,
       pr.tip_promotie_pss, pr.data_incep, pr.data_sf
  from varu_promotie pr
  join doc_poz p on p.data_doc = pr.data_doc and p.tip_doc = pr.tip_doc and p.nr_doc = pr.nr_doc
                and p.scv = pr.scv_pozitie
  join doc d on d.data_doc = pr.data_doc and d.tip_doc = pr.tip_doc and d.nr_doc = pr.nr_doc
  left join articol a on a.articol = pr.articol_promotie
 cross join data_list l
 where pr.data_doc between l.data_incep and l.data_sf;

-- Receipt lines that would break the cash registers or the price policy:
-- an article without bar code, without sale price, or sold under its cost.
create or replace view view_monitorizare_erori_pretvanz_codb_adaos_varu as
select e.*
  from (select p.data_doc, p.tip_doc, p.nr_doc, p.scv, p.articol, p.cant, p.pret, a.pret_vanz_lei,
               round((coalesce(a.pret_vanz_lei, 0) / (1 + coalesce(a.proc_tva, 0) / 100) - p.pret)::numeric, 4)
                   as adaos,
               case when coalesce(p.pret, 0) <> 0
                    then round(((coalesce(a.pret_vanz_lei, 0) / (1 + coalesce(a.proc_tva, 0) / 100) - p.pret)
                                / p.pret * 100)::numeric, 2)
               end as proc_adaos,
               a.cod_art, a.cod_bare, a.cod_ean, d.magazie_sursa,
               case when coalesce(a.cod_bare, '') = '' then 'Cod de bare lipsa'
                    when coalesce(a.pret_vanz_lei, 0) = 0 then 'Pret de vanzare lipsa'
                    when a.pret_vanz_lei / (1 + coalesce(a.proc_tva, 0) / 100) < coalesce(p.pret, 0)
                        then 'Adaos negativ'
               end as eroare
          from doc_poz p
          join doc d on d.data_doc = p.data_doc and d.tip_doc = p.tip_doc and d.nr_doc = p.nr_doc
          join articol a on a.articol = p.articol
         where p.tip_doc = 'NIR' and a.da_nu_stocabil) e
 where e.eroare is not null;

-- Fills prez_codean_duble with the articles whose EAN code (own or further)
-- another article has too, with their stock per warehouse as text.
create or replace function o_varu_verif_cod_ean_dublate(pemitent text)
returns boolean
language plpgsql
as $$
begin
    delete from prez_codean_duble;
    insert into prez_codean_duble (articol, cod_ean, cod_bare, producator, stoc)
    with coduri as (
        select articol, cod_ean from articol where coalesce(cod_ean, '') <> ''
        union
        select articol, cod_ean from articol_cod_ean where coalesce(cod_ean, '') <> ''
    ), duble as (
        select cod_ean from coduri group by cod_ean having count(distinct articol) > 1
    )
    select c.articol, c.cod_ean, a.cod_bare, a.producator,
           (select string_agg(v.magazie || ': ' || trim(to_char(v.cant_sold, 'FM999999990.####')), '; '
                              order by v.magazie)
              from view_stoc_curent v where v.articol = c.articol)
      from coduri c
      join duble d on d.cod_ean = c.cod_ean
      join articol a on a.articol = c.articol
     order by c.cod_ean, c.articol;
    return true;
end;
$$;

-- Gives the stockable articles without a bar code one of the company's own
-- codes: "29" followed by the article's identity on ten digits and the
-- EAN-13 check digit. A code another article holds is skipped.
create or replace function o_corectare_cod_bare_varu(pemitent text)
returns boolean
language plpgsql
as $$
declare
    r     record;
    lcod  text;
begin
    for r in select articol, articol_id from articol
              where coalesce(cod_bare, '') = '' and da_nu_stocabil
              order by articol_id
    loop
        lcod := '29' || lpad(r.articol_id::text, 10, '0');
        lcod := lcod || o_verif_cod_bare(lcod);
        continue when exists (select 1 from articol where cod_bare = lcod);
        update articol set cod_bare = lcod, emitent = coalesce(pemitent, emitent) where articol = r.articol;
    end loop;
    return true;
end;
$$;

-- Per supplier and article: what came in (the supplier's receipts), what
-- went out of those lots, the current stock against the minimum, what is to
-- be ordered and what sold in the period.
create or replace function o_varu_stoc_curent_cumulat_pe_furnizori(pdataincep date, pdatasf date, pemitent text)
returns boolean
language plpgsql
as $$
begin
    if pdataincep is null or pdatasf is null or pdataincep > pdatasf then
        raise exception 'Perioada incorecta: % - %', pdataincep, pdatasf;
    end if;
    delete from asold_curent_final;
    insert into asold_curent_final (furnizor, articol, cod_art, cod_bare, cod_ean, intrari, iesiri, val_adaos,
                                    proc_adaos, stoc_curent, stoc_min, de_aprovizionat, cant_vanz_perioada,
                                    pret_la_furnizor_lei, pret_mediu_intrari, pret_vanz_lei, val_intrari,
                                    val_vanzari, val_vanz_perioada, proc_tva)
    select x.furnizor, x.articol, a.cod_art, a.cod_bare, a.cod_ean, x.intrari, x.intrari - x.stoc_curent,
           round(((x.intrari - x.stoc_curent) * (coalesce(a.pret_vanz_lei, 0) / (1 + coalesce(a.proc_tva, 0) / 100)
                  - x.val_intrari / nullif(x.intrari, 0)))::numeric, 2),
           round(((coalesce(a.pret_vanz_lei, 0) / (1 + coalesce(a.proc_tva, 0) / 100) * x.intrari - x.val_intrari)
                  / nullif(x.val_intrari, 0) * 100)::numeric, 2),
           x.stoc_curent, a.stoc_min,
           greatest(coalesce(a.stoc_min, 0) - x.stoc_curent, 0),
           x.cant_perioada,
           (select pa.pret_la_furnizor_lei from partener_articol pa
             where pa.articol = x.articol and pa.partener = x.furnizor),
           round((x.val_intrari / nullif(x.intrari, 0))::numeric, 5),
           a.pret_vanz_lei,
           round(x.val_intrari::numeric, 2),
           round(((x.intrari - x.stoc_curent) * coalesce(a.pret_vanz_lei, 0))::numeric, 2),
           round((x.cant_perioada * coalesce(a.pret_vanz_lei, 0))::numeric, 2),
           a.proc_tva
      from (select d.partener as furnizor, s.articol,
                   sum(s.cant_intrata) as intrari,
                   sum(s.cant_sold) as stoc_curent,
                   sum(s.cant_intrata * s.pret_lei) as val_intrari,
                   coalesce(sum((select -sum(m.cant) from stoc_miscare m
                                  where m.id_stoc = s.id_stoc and m.cant < 0
                                    and m.data_doc between pdataincep and pdatasf)), 0) as cant_perioada
              from stoc s
              join doc d on d.data_doc = s.data_doc_intrare and d.tip_doc = s.tip_doc_intrare
                        and d.nr_doc = s.nr_doc_intrare
             where d.partener is not null
             group by d.partener, s.articol) x
      join articol a on a.articol = x.articol
     order by x.furnizor, x.articol;
    return true;
end;
$$;

-- Turns the lines of the last hand-terminal file (varu_inventar_txt) into
-- the counted quantities of an inventory. The line format is in
-- db/README.md: a code (bar code, article code or further EAN code) and the
-- quantity counted, separated by ";" or a tab; blank lines are skipped and
-- the same article counted on several lines is added up. An article not yet
-- among the positions gets one, with the warehouse's stock as its book
-- quantity. Counted quantities are replaced, not added to the earlier ones.
-- A line that names no article, no quantity or a negative one stops the
-- import, naming it.
create or replace function o_varu_import_pad_txt(pdatadoc date, ptipdoc text, pnrdoc text)
returns integer
language plpgsql
as $$
declare
    lmag     text;
    r        record;
    lcod     text;
    lcant    text;
    lart     text;
    lnr      integer := 0;
    lscv     integer;
    lpoz     integer := 0;
begin
    select magazie_sursa into lmag from doc
     where data_doc = pdatadoc and tip_doc = ptipdoc and nr_doc = pnrdoc;
    if not found then
        raise exception 'Inventarul % % din % nu exista', coalesce(ptipdoc, ''), coalesce(pnrdoc, ''),
            coalesce(to_char(pdatadoc, 'DD.MM.YYYY'), '');
    end if;

    create temporary table if not exists tmp_pad_numarat (articol text primary key, cant double precision)
        on commit drop;
    delete from tmp_pad_numarat;
    for r in select rand from varu_inventar_txt loop
        lnr := lnr + 1;
        continue when coalesce(trim(r.rand), '') = '';
        lcod := trim(split_part(replace(r.rand, E'\t', ';'), ';', 1));
        lcant := trim(replace(split_part(replace(r.rand, E'\t', ';'), ';', 2), ',', '.'));
        if not isnumeric(lcant) then
            raise exception 'Linia %: cantitate lipsa sau incorecta: %', lnr, left(r.rand, 100);
        end if;
        -- a count is never below nothing: a minus sign is a mistyped line, not a return
        if lcant::numeric < 0 then
            raise exception 'Linia %: cantitatea numarata nu poate fi negativa: %', lnr, left(r.rand, 100);
        end if;
        select a.articol into lart from articol a where a.cod_bare = lcod;
        if lart is null then
            select a.articol into lart from articol a where a.cod_art = lcod order by a.articol limit 1;
        end if;
        if lart is null then
            select e.articol into lart from articol_cod_ean e where e.cod_ean = lcod order by e.articol limit 1;
        end if;
        if lart is null then
            raise exception 'Linia %: codul % nu corespunde niciunui articol', lnr, left(lcod, 60);
        end if;
        insert into tmp_pad_numarat (articol, cant) values (lart, lcant::double precision)
        on conflict (articol) do update set cant = tmp_pad_numarat.cant + excluded.cant;
        lart := null;
    end loop;

    for r in select n.articol, n.cant from tmp_pad_numarat n order by n.articol loop
        update doc_poz set cant_refuzata = r.cant
         where data_doc = pdatadoc and tip_doc = ptipdoc and nr_doc = pnrdoc and articol = r.articol;
        if not found then
            select coalesce(max(scv), 0) + 1 into lscv from doc_poz
             where data_doc = pdatadoc and tip_doc = ptipdoc and nr_doc = pnrdoc;
            insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, cant_refuzata, magazie)
            select pdatadoc, ptipdoc, pnrdoc, lscv, a.articol, a.um,
                   coalesce((select v.cant_sold from view_stoc_curent v
                              where v.magazie = lmag and v.articol = a.articol), 0),
                   r.cant, lmag
              from articol a where a.articol = r.articol;
        end if;
        lpoz := lpoz + 1;
    end loop;
    return lpoz;
end;
$$;

-- The earliest day each title appeared on a print note ('NP').
create or replace view view_carte_data_aparitie_np as
select p.articol as art_np, min(p.data_doc) as data_aparitie_np
  from doc_poz p
 where p.tip_doc = 'NP'
 group by p.articol;
