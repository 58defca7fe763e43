-- Company database: the truths the data must keep whatever the programs do.
--
-- Each truth is a view named inv_* that lists the rows breaking it (empty
-- when it holds); the view's comment says in one line what must hold.
-- o_invariante_incalcate() runs them all and returns one row per broken
-- truth with the number of offending rows and the first of them, so that a
-- check after a test, after loading the demo data or before a report reads
-- the same list.

set client_min_messages = warning;

-- ---------------------------------------------------------------------------
-- Stock
-- ---------------------------------------------------------------------------
create or replace view inv_stoc_lot_in_limite as
select s.id_stoc, s.magazie, s.articol, s.tip_doc_intrare, s.nr_doc_intrare, s.cant_intrata, s.cant_sold
  from stoc s
 where s.cant_sold < 0 or s.cant_sold > s.cant_intrata;
comment on view inv_stoc_lot_in_limite is
    'no lot holds less than zero or more than it received';

create or replace view inv_stoc_lot_miscari as
select s.id_stoc, s.magazie, s.articol, s.tip_doc_intrare, s.nr_doc_intrare, s.cant_intrata, s.cant_sold,
       coalesce(m.intrat, 0) as intrat, coalesce(m.miscat, 0) as miscat
  from stoc s
  left join (select sm.id_stoc, sum(sm.cant) filter (where sm.cant > 0) as intrat, sum(sm.cant) as miscat
               from stoc_miscare sm group by sm.id_stoc) m on m.id_stoc = s.id_stoc
 where coalesce(m.intrat, 0) <> s.cant_intrata or coalesce(m.miscat, 0) <> s.cant_sold;
comment on view inv_stoc_lot_miscari is
    'a lot received what its entry movement says and holds what its movements leave';

-- Every line of an operated entering document that brings a stock article in
-- has its lot; a document with movements is marked operated, and one marked
-- operated by an entering type has its movements.
create or replace view inv_stoc_receptie_operata as
select d.data_doc, d.tip_doc, d.nr_doc, p.scv, p.articol, p.cant, 'pozitie fara lot'::text as lipsa
  from doc d
  join tip_doc t on t.tip_doc = d.tip_doc and t.stoc_intrare and t.clasa = 'Stoc'
  join doc_poz p on p.data_doc = d.data_doc and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc
  join articol a on a.articol = p.articol
  left join gr_art_contare g on g.gr_art_contare = a.gr_art_contare
 where d.data_stoc is not null and coalesce(p.cant, 0) > 0
   and (a.da_nu_stocabil or coalesce(g.da_nu_stocabil, false))
   and not exists (select 1 from stoc s
                    where s.data_doc_intrare = p.data_doc and s.tip_doc_intrare = p.tip_doc
                      and s.nr_doc_intrare = p.nr_doc and s.scv_intrare = p.scv)
union all
select d.data_doc, d.tip_doc, d.nr_doc, null, null, null, 'miscari fara data_stoc'
  from doc d
 where d.data_stoc is null
   and exists (select 1 from stoc_miscare sm
                where sm.data_doc = d.data_doc and sm.tip_doc = d.tip_doc and sm.nr_doc = d.nr_doc);
comment on view inv_stoc_receptie_operata is
    'every receipt operated in stock has a lot for each stock line, and every document with movements is marked operated';

-- The value of the goods of an article left in a warehouse is what came in
-- less what went out, each movement at its own price: FIFO and LIFO take a
-- lot out at its price, the weighted average (CMP) takes it out at the
-- average and leaves the rest at that average. Rounding of the unit price to
-- four decimals is allowed for.
create or replace view inv_stoc_valoare as
with l as (
    select s.magazie, s.articol, sum(s.cant_sold * s.pret_lei) as val_ramasa
      from stoc s group by s.magazie, s.articol
), m as (
    select s.magazie, s.articol, sum(sm.cant * sm.pret_lei) as val_miscari, sum(abs(sm.cant)) as cant_miscata
      from stoc_miscare sm join stoc s on s.id_stoc = sm.id_stoc
     group by s.magazie, s.articol
)
select l.magazie, l.articol, round(l.val_ramasa, 4) as val_ramasa, round(coalesce(m.val_miscari, 0), 4) as val_miscari
  from l left join m on m.magazie = l.magazie and m.articol = l.articol
 where abs(l.val_ramasa - coalesce(m.val_miscari, 0)) > 0.01 + 0.0001 * coalesce(m.cant_miscata, 0);
comment on view inv_stoc_valoare is
    'the value left in stock equals what came in less what went out, each movement at its price';

-- ---------------------------------------------------------------------------
-- Receipts: what the receipts of a supplier line brought in never exceeds
-- the line.
-- ---------------------------------------------------------------------------
create or replace view inv_receptie_peste_linie as
select p.data_doc, p.tip_doc, p.nr_doc, p.scv, p.articol, p.cant, r.cant_receptionata
  from doc_poz p
  join (select x.data_doc_initial, x.tip_doc_initial, x.nr_doc_initial, x.scv_initial,
               sum(x.cant) as cant_receptionata
          from doc_poz x
          join tip_doc t on t.tip_doc = x.tip_doc and t.stoc_intrare and t.clasa = 'Stoc'
         where x.nr_doc_initial is not null
         group by 1, 2, 3, 4) r
    on r.data_doc_initial = p.data_doc and r.tip_doc_initial = p.tip_doc and r.nr_doc_initial = p.nr_doc
   and r.scv_initial = p.scv
 where abs(r.cant_receptionata) > abs(coalesce(p.cant, 0)) + 0.00001
    or sign(r.cant_receptionata) * sign(coalesce(p.cant, 0)) < 0;
comment on view inv_receptie_peste_linie is
    'the quantity received for a document line is never more than the line''s quantity';

-- ---------------------------------------------------------------------------
-- Payments
-- ---------------------------------------------------------------------------
create or replace view inv_plata_egal_legaturi as
with s as (
    select f.data_doc_com, f.tip_doc_com, f.nr_doc_com,
           sum(f.val_com) filter (where not coalesce(f.da_nu_garantie, false) and t.sens_partener = 'D') as pl,
           sum(f.val_com) filter (where not coalesce(f.da_nu_garantie, false) and t.sens_partener = 'C') as inc
      from doc_fin f
      left join tip_doc t on t.tip_doc = f.tip_doc_fin
     group by 1, 2, 3
)
select d.data_doc, d.tip_doc, d.nr_doc, d.val_mon_pl, coalesce(s.pl, 0) as suma_plati,
       d.val_mon_inc, coalesce(s.inc, 0) as suma_incasari
  from doc d
  left join s on s.data_doc_com = d.data_doc and s.tip_doc_com = d.tip_doc and s.nr_doc_com = d.nr_doc
 where (abs(coalesce(d.val_mon_pl, 0) - coalesce(s.pl, 0)) > 0.005
        or abs(coalesce(d.val_mon_inc, 0) - coalesce(s.inc, 0)) > 0.005)
   -- a leasing contract keeps its administration fee and residual value there
   and not (d.tip_doc = 'Contr_F' and d.tip_doc_fel = 'Leasing');
comment on view inv_plata_egal_legaturi is
    'what a document shows paid and collected equals the sum of its payment links in its currency';

-- Read from the current rest the reductions and the rest lists read: the
-- header's value or its lines', refunds netted, guarantee links counted.
create or replace view inv_plata_peste_valoare as
select r.data_doc, r.tip_doc, r.nr_doc, r.moneda, r.val_mon, r.rest_mon_com
  from view_doc_com_rest_curent r
 where r.tip_doc in ('FactFI', 'FactFE')
   and ((coalesce(r.val_mon, 0) >= 0 and r.rest_mon_com < -0.015)
     or (coalesce(r.val_mon, 0) < 0 and r.rest_mon_com > 0.015));
comment on view inv_plata_peste_valoare is
    'an invoice is never paid and reduced beyond its value';

-- ---------------------------------------------------------------------------
-- Numbers: no NaN or infinity in the money and quantity columns.
-- ---------------------------------------------------------------------------
create or replace function o_inv_numere_nefinite()
returns table (tabel text, coloana text, rand text)
language plpgsql
stable
as $$
declare
    t record;
begin
    -- The columns the finit_<column> constraints are meant to hold
    -- (790_finite_numbers.sql). A column whose constraint is there,
    -- validated and refusing NaN and both infinities cannot keep such a
    -- value, so only the others are read: the truth costs a look at the
    -- catalogue on a database that has all its constraints, and still reads
    -- a column that lost its own or keeps a weaker one.
    for t in
        select x.tabel::text as tbl,
               string_agg(format('when %1$I::double precision in (''NaN'', ''Infinity'', ''-Infinity'') then %1$L',
                                 x.coloana), ' ') as cases
          from o_coloane_nepazite() x
         group by x.tabel
    loop
        return query execute format(
            'select %L::text, (case %s end)::text, r::text from %s r where (case %s end) is not null limit 5',
            t.tbl, t.cases, t.tbl, t.cases);
    end loop;
end;
$$;

create or replace view inv_numere_finite as
select * from o_inv_numere_nefinite();
comment on view inv_numere_finite is
    'no NaN or infinity in any amount, price, rate or quantity of any table of the company';

-- ---------------------------------------------------------------------------
-- Postings: a posting line takes the same value in Lei on both sides.
-- ---------------------------------------------------------------------------
create or replace view inv_contare_echilibrata as
select c.id_doc_contare, c.data_doc, c.tip_doc, c.nr_doc, c.conts_db, c.conts_cr, c.moneda_db, c.moneda_cr,
       c.valoare_db, c.valoare_cr, c.valoare_lei
  from doc_contare c
 where (coalesce(c.moneda_db, 'Lei') = 'Lei' and abs(coalesce(c.valoare_db, 0) - coalesce(c.valoare_lei, 0)) > 0.005)
    or (coalesce(c.moneda_cr, 'Lei') = 'Lei' and abs(coalesce(c.valoare_cr, 0) - coalesce(c.valoare_lei, 0)) > 0.005);
comment on view inv_contare_echilibrata is
    'each posting line balances: debit and credit carry the same value in Lei';

-- ---------------------------------------------------------------------------
-- Postings: the ledger holds every document it should. A document flagged
-- for posting (its own flag and its type's), not cancelled, with a value on
-- its header, its positions or its free lines, posts at least one line
-- with a value; an external invoice posted through its Lei invoice aside.
-- ---------------------------------------------------------------------------
create or replace view inv_contare_doc_postat as
select d.data_doc, d.tip_doc, d.nr_doc, d.val_mon
  from doc d
  join tip_doc t on t.tip_doc = d.tip_doc and t.da_nu_contare
 where coalesce(d.da_nu_contare, true) and d.data_anulare is null
   and (coalesce(d.val_mon, 0) <> 0
        or exists (select 1 from doc_poz p
                    where p.data_doc = d.data_doc and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc
                      and coalesce(p.cant, 0) * coalesce(p.pret, 0) <> 0)
        or exists (select 1 from doc_contare c
                    where c.data_doc = d.data_doc and c.tip_doc = d.tip_doc and c.nr_doc = d.nr_doc
                      and not c.da_nu_view_contab_det and coalesce(c.valoare_lei, 0) <> 0))
   -- an external invoice with its Lei invoice: that one posts the sale
   and not exists (select 1 from view_factce_geaman g
                    where g.data_doc = d.data_doc and g.tip_doc = d.tip_doc and g.nr_doc = d.nr_doc)
   -- derived for the document's own day: a few rows whatever the planner
   -- knows of the tables (the whole history derived at once costs half as
   -- much with statistics, and minutes on a database not yet analysed)
   and not exists (select 1 from o_contab_det(d.data_doc, d.data_doc) v
                    where v.tip_doc = d.tip_doc and v.nr_doc = d.nr_doc and coalesce(v.valoare_lei, 0) <> 0);
comment on view inv_contare_doc_postat is
    'every document flagged for posting, of a posted type, with a value posts at least one line';

-- ---------------------------------------------------------------------------
-- Postings: every synthetic account a posting line names is in the chart
-- (conts), so that the trial balance prints it with its name, class and
-- side. A side left without an account stands under '?' and is the posting
-- check's to report, as is an analytic account mistyped on a document's
-- line ("Cont debit inexistent"): the clerk mends those in the period. The
-- whole history at once: a few hundred milliseconds on an analysed database,
-- which every reader of the truths is.
-- ---------------------------------------------------------------------------
create or replace view inv_contare_cont_in_plan as
select s.conts, count(*) as linii, min(v.data_doc) as prima_data,
       min(v.tip_doc || ' ' || v.nr_doc) as document
  from o_contab_det(date '0001-01-01', date '9999-12-31') v
 cross join lateral (values (v.conts), (v.conts_coresp)) s(conts)
 where o_cont_necompletat(s.conts) <> '?'
   and not exists (select 1 from conts c where c.conts = s.conts)
 group by s.conts;
comment on view inv_contare_cont_in_plan is
    'every synthetic account a posting line names is in the chart of accounts (a side without one aside)';

-- ---------------------------------------------------------------------------
-- Links point at documents that exist.
-- ---------------------------------------------------------------------------
-- (A generation link may name a source in another company of the group, so
-- it is not held to a document of this database; nor is a customer order's
-- base, which is the buyer's supplier order in the buyer's own database.)
create or replace view inv_legaturi_orfane as
select 'stoc'::text as tabel, s.data_doc_intrare as data_doc, s.tip_doc_intrare as tip_doc, s.nr_doc_intrare as nr_doc
  from stoc s
 where not exists (select 1 from doc d where d.data_doc = s.data_doc_intrare and d.tip_doc = s.tip_doc_intrare
                                         and d.nr_doc = s.nr_doc_intrare)
union all
select 'doc baza ' || b.tip_doc || ' ' || b.nr_doc, b.data_doc_baza, b.tip_doc_baza, b.nr_doc_baza
  from doc b
 where b.nr_doc_baza is not null
   and not (b.tip_doc = 'Cmd_C' and b.tip_doc_baza = 'Cmd_F')
   and not exists (select 1 from doc d where d.data_doc = b.data_doc_baza and d.tip_doc = b.tip_doc_baza
                                         and d.nr_doc = b.nr_doc_baza)
union all
select 'doc_poz initial ' || p.tip_doc || ' ' || p.nr_doc, p.data_doc_initial, p.tip_doc_initial, p.nr_doc_initial
  from doc_poz p
 where p.nr_doc_initial is not null
   and not exists (select 1 from doc d where d.data_doc = p.data_doc_initial and d.tip_doc = p.tip_doc_initial
                                         and d.nr_doc = p.nr_doc_initial);
comment on view inv_legaturi_orfane is
    'stock lots, the base of every document and the source of every line point at documents that exist';

-- ---------------------------------------------------------------------------
-- All of them: one row per broken truth, with the first offending rows.
--
-- o_invariante_compileaza() writes o_invariante_incalcate() anew with one
-- statement of its own for each truth defined when it runs: a session that
-- checks again and again (the tests check after every test function) plans
-- each truth once, where a statement built at every check is planned at
-- every check, and planning the postings truth costs more than reading it.
-- A truth defined after the last compilation is still read, by a statement
-- built and planned at each check; one dropped since is no longer read.
-- Given the names of some truths, it reads only those (a check that knows
-- what was written since the truths last held need not read the others).
-- ---------------------------------------------------------------------------
create or replace function o_invariante_compileaza()
returns void
language plpgsql
as $g$
declare
    v record;
    ramuri text := '';
    -- how a truth is read: its rows counted, the first three kept
    citire constant text := 'select count(*), string_agg(r::text, E''\n'') filter (where rn <= 3)
              from (select x as r, row_number() over () as rn from %I x) y';
begin
    for v in
        select c.relname::text as rel
          from pg_class c
         where c.relkind = 'v' and c.relname like 'inv\_%' and c.relnamespace = current_schema()::regnamespace
         order by c.relname
    loop
        ramuri := ramuri || format($r$
        elsif v.rel = %L then
            %s
              into n, e;$r$, v.rel, format(citire, v.rel));
    end loop;
    -- the list of truths to read was added later: a database compiled
    -- before has the function without it
    drop function if exists o_invariante_incalcate();
    execute format($f$
create or replace function o_invariante_incalcate(pnume text[] default null)
returns table (nume text, regula text, randuri bigint, exemple text)
language plpgsql
stable
as $body$
declare
    v record;
    n bigint;
    e text;
begin
    for v in
        select c.relname::text as rel, coalesce(obj_description(c.oid, 'pg_class'), '') as rule
          from pg_class c
         where c.relkind = 'v' and c.relname like 'inv\_%%' and c.relnamespace = current_schema()::regnamespace
           and (pnume is null or c.relname = any (pnume))
         order by c.relname
    loop
        if false then
            null;%s
        else
            execute format(%L, v.rel) into n, e;
        end if;
        if n > 0 then
            nume := v.rel;
            regula := v.rule;
            randuri := n;
            exemple := e;
            return next;
        end if;
    end loop;
end;
$body$;
$f$, ramuri, citire);
end;
$g$;

do $$ begin perform o_invariante_compileaza(); end $$;
