-- Every article keeps the VAT group of its rate (articol.gr_tva), so that a
-- line of another day takes the rate its group had that day and a rate two
-- groups share (11 % for the books and the reduced rate) is never guessed.
-- Transforms: articol. Each article gets the group of its rate where one
-- group alone ever held that rate; where two groups held it (11 % both the
-- books' and the reduced rate), the group its own lines named: the latest
-- line of the article at a rate one of those groups alone ever held (a
-- book's line of July 2025 at 5 %). An article whose group nothing tells is
-- left without one: a line of another day then asks the clerk which rate it
-- takes.
alter table articol add column gr_tva integer;

create function pg_temp.grupe_cotei(pproc_tva double precision) returns setof integer
language sql stable as $$
    select distinct t.gr_tva from tva t where t.proc_tva = pproc_tva and t.gr_tva is not null
$$;

update articol a
   set gr_tva = coalesce(
       (select case when count(*) = 1 then min(g) end from pg_temp.grupe_cotei(a.proc_tva) g),
       (select x.gr
          from (select p.data_doc,
                       (select min(g) from pg_temp.grupe_cotei(p.proc_tva) g) as gr,
                       (select count(*) from pg_temp.grupe_cotei(p.proc_tva) g) as n
                  from doc_poz p
                 where p.articol = a.articol and coalesce(p.proc_tva, 0) <> 0) x
         where x.n = 1 and x.gr in (select g from pg_temp.grupe_cotei(a.proc_tva) g)
         order by x.data_doc desc
         limit 1))
 where a.proc_tva is not null;
