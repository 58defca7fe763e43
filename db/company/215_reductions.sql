-- Company database: what the reductions, copies and invoice tools read
-- beside the document tables.

-- ---------------------------------------------------------------------------
-- The value of a document's lines with their VAT, at cents: what a document
-- whose header carries no value is worth, to every reader of its rest.
-- ---------------------------------------------------------------------------
create function o_doc_valoare_pozitii(pdata_doc date, ptip_doc varchar, pnr_doc varchar) returns numeric
language sql stable as $$
    select sum(o_linie_baza(p.cant, p.pret) + o_linie_tva(p.cant, p.pret, p.proc_tva))
      from doc_poz p
     where p.data_doc = pdata_doc and p.tip_doc = ptip_doc and p.nr_doc = pnr_doc
$$;

-- ---------------------------------------------------------------------------
-- Reverse charge: the buyer, not the seller, accounts for the VAT. Decided
-- here for every reader (the postings, the rests and the payments offered,
-- the journals, the split VAT, the VAT on collection):
--   a document of the kind "Taxare Inversa" is charged so as a whole, its
--     lines and, when it is kept by its header alone, its header;
--   besides, a line is charged so when the treatment that rules it (its
--     own, else its article's, else its document's) is one the treatments
--     table marks as reverse charge (da_nu_taxare_inversa), or when its
--     article is itself marked so (articol.da_nu_taxare_inversa: goods the
--     law charges in reverse between payers, whatever the line says), and a
--     document kept by its header when its own treatment is.
-- The rule is one for both sides: a purchase charged in reverse owes its
-- supplier the base and self-assesses the VAT (deductible against
-- collected); a sale charged in reverse owes no VAT to the seller at all:
-- its customer is owed the base only and the seller posts no collected VAT.
-- The first two are plain expressions, so that a query over many lines
-- reads them as its own columns (the postings of a year).
-- ---------------------------------------------------------------------------
create function o_tratare_tva_poz(ptratare_poz varchar, ptratare_articol varchar, ptratare_doc varchar)
returns varchar language sql immutable parallel safe as $$
    select coalesce(ptratare_poz, ptratare_articol, ptratare_doc)
$$;

-- pda_nu_taxare_inversa: the flag of the treatment that rules the line (or
-- the header of a document without lines); particol_taxare_inversa: the
-- mark of the line's article (none for a header)
create function o_taxare_inversa(ptip_doc_fel varchar, pda_nu_taxare_inversa boolean,
                                 particol_taxare_inversa boolean default null)
returns boolean language sql immutable parallel safe as $$
    select coalesce(ptip_doc_fel = 'Taxare Inversa', false) or coalesce(pda_nu_taxare_inversa, false)
        or coalesce(particol_taxare_inversa, false)
$$;

-- The lines of one document as saved, with its header's kind and treatment
-- as given (a header being edited counts as it stands): each line's base and
-- its VAT, at cents as the document's totals add them (o_linie_baza), and
-- whether that VAT is charged in reverse. Read in place by the
-- queries that call it (the editors' sums, the split VAT, the document's
-- reverse charge below).
create function o_doc_poz_tva(pdata_doc date, ptip_doc varchar, pnr_doc varchar, ptip_doc_fel varchar,
                              ptip_tratare_tva varchar)
returns table (scv integer, baza double precision, proc_tva double precision, tva double precision,
               taxare_inversa boolean)
language sql stable as $$
    select p.scv, o_linie_baza(p.cant, p.pret)::double precision, coalesce(p.proc_tva, 0),
           o_linie_tva(p.cant, p.pret, p.proc_tva)::double precision,
           o_taxare_inversa(ptip_doc_fel, tt.da_nu_taxare_inversa, a.da_nu_taxare_inversa)
      from doc_poz p
      left join articol a on a.articol = p.articol
      left join tip_tratare_tva tt
        on tt.tip_tratare_tva = o_tratare_tva_poz(p.tip_tratare_tva, a.tip_tratare_tva, ptip_tratare_tva)
     where p.data_doc = pdata_doc and p.tip_doc = ptip_doc and p.nr_doc = pnr_doc
$$;

-- One document: whether any of it is charged in reverse, whether all of it
-- is, and its lines' VAT charged so (tva_inversa) and not (tva_datorata),
-- each at cents.
create function o_doc_taxare_inversa(pdata_doc date, ptip_doc varchar, pnr_doc varchar, ptip_doc_fel varchar,
                                     ptip_tratare_tva varchar)
returns table (taxare_inversa boolean, integral boolean, tva_inversa double precision,
               tva_datorata double precision)
language sql stable as $$
    select coalesce(bool_or(l.taxare_inversa), h.ti), coalesce(bool_and(l.taxare_inversa), h.ti),
           coalesce(round((sum(l.tva) filter (where l.taxare_inversa))::numeric, 2), 0)::double precision,
           coalesce(round((sum(l.tva) filter (where not l.taxare_inversa))::numeric, 2), 0)::double precision
      from (select o_taxare_inversa(ptip_doc_fel,
                                    (select t.da_nu_taxare_inversa from tip_tratare_tva t
                                      where t.tip_tratare_tva = ptip_tratare_tva)) as ti) h
      left join lateral o_doc_poz_tva(pdata_doc, ptip_doc, pnr_doc, ptip_doc_fel, ptip_tratare_tva) l on true
     group by h.ti
$$;

-- ---------------------------------------------------------------------------
-- The VAT a document's partner is not owed: the VAT charged in reverse (on
-- a purchase the buyer declares it itself and the supplier gets the rest; on
-- a sale the seller charges none and the customer owes the base). A document valued by its lines (no value on its header)
-- leaves out its lines' VAT charged in reverse. A document with a typed
-- value and VAT, when any of it is charged in reverse, leaves out the part
-- of its typed VAT beyond what its other lines owe: all of it when the
-- whole document is charged so, none when the clerk typed only the VAT the
-- supplier is owed. Every reader of a document's value or rest subtracts
-- it, so that they all say the same: the lists, the payments offered and
-- the postings' supplier account.
-- ---------------------------------------------------------------------------
create function o_doc_tva_nedatorata(pdata_doc date, ptip_doc varchar, pnr_doc varchar, ptip_doc_fel varchar,
                                     ptip_tratare_tva varchar, pval_mon double precision,
                                     pval_mon_tva double precision)
returns double precision language sql stable as $$
    select case when pval_mon is not null and coalesce(pval_mon_tva, 0) = 0 then 0
                else coalesce((select case when pval_mon is null then r.tva_inversa
                                           when sign(pval_mon_tva - r.tva_datorata) = sign(pval_mon_tva)
                                           then pval_mon_tva - r.tva_datorata
                                           else 0 end
                                 from o_doc_taxare_inversa(pdata_doc, ptip_doc, pnr_doc, ptip_doc_fel,
                                                           ptip_tratare_tva) r
                                where r.taxare_inversa), 0) end
$$;

-- ---------------------------------------------------------------------------
-- Every document with the VAT its partner is not owed (tva_nedatorata, as
-- o_doc_tva_nedatorata says it), for the readers of many documents' values
-- and rests, which select from here instead of doc. The documents whose
-- partner is owed all of their value are told apart at the cost of one look
-- at their lines: a typed value without VAT, or a typed value of another
-- kind than "Taxare Inversa" with no reverse-charge treatment of its own and
-- no line charged in reverse (by its treatment or its article's mark); only
-- the others are asked.
-- ---------------------------------------------------------------------------
create view view_doc_tva_nedatorata as
select d.*,
       case when d.val_mon is not null and coalesce(d.val_mon_tva, 0) = 0 then 0
            when d.val_mon is not null and not o_taxare_inversa(d.tip_doc_fel, td.da_nu_taxare_inversa)
                 and not exists (select 1
                                   from doc_poz p
                                  left join articol a on a.articol = p.articol
                                  where p.data_doc = d.data_doc and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc
                                    and (a.da_nu_taxare_inversa
                                         or o_tratare_tva_poz(p.tip_tratare_tva, a.tip_tratare_tva, d.tip_tratare_tva)
                                            in (select x.tip_tratare_tva from tip_tratare_tva x
                                                 where x.da_nu_taxare_inversa)))
            then 0
            else o_doc_tva_nedatorata(d.data_doc, d.tip_doc, d.nr_doc, d.tip_doc_fel, d.tip_tratare_tva, d.val_mon,
                                      d.val_mon_tva) end as tva_nedatorata
  from doc d
  left join tip_tratare_tva td on td.tip_tratare_tva = d.tip_tratare_tva;

-- ---------------------------------------------------------------------------
-- An external customer invoice (FactCE) and its invoice in Lei (the FactCI
-- based on it: data_doc_baza, tip_doc_baza, nr_doc_baza), neither
-- cancelled, are one sale. The Lei invoice is the one that counts, as the
-- sales journal lists it: it posts the sale and is owed; the external
-- invoice posts nothing and owes nothing of its own, and what is collected
-- on it settles the Lei invoice, converted at the two rates (k: one unit of
-- the external invoice's currency in the Lei invoice's). An external
-- invoice without its Lei invoice posts and is owed in its own currency.
-- Every reader of postings, values and rests of customer documents takes
-- the pair from here.
-- ---------------------------------------------------------------------------
create view view_factce_geaman as
select distinct on (e.data_doc, e.tip_doc, e.nr_doc)
       e.data_doc, e.tip_doc, e.nr_doc,
       i.data_doc as data_doc_lei, i.tip_doc as tip_doc_lei, i.nr_doc as nr_doc_lei,
       i.conts_doc as conts_doc_lei, i.conta_doc as conta_doc_lei, coalesce(i.moneda, 'Lei') as moneda_lei,
       coalesce(e.curs, 1) / coalesce(nullif(i.curs, 0), 1) as k
  from doc e
  join doc i on i.data_doc_baza = e.data_doc and i.tip_doc_baza = e.tip_doc and i.nr_doc_baza = e.nr_doc
 where e.tip_doc = 'FactCE' and i.tip_doc = 'FactCI' and e.data_anulare is null and i.data_anulare is null
 order by e.data_doc, e.tip_doc, e.nr_doc, i.data_doc, i.nr_doc;

-- The lei a document in a currency puts on its partner's account by its
-- lines, each line's base and VAT rounded to the ban as its posting rounds
-- them (the one rounding rule of the postings and the purchase journal); a
-- reverse-charged line's VAT is not the partner's. Null for a document the
-- rule does not post so: in Lei, without lines, a self-invoice, one posted
-- by free lines of its own, an external invoice owed through its Lei one.
--
-- A row (none for such a document) from a plain SQL function read in FROM,
-- so that the planner writes it into the postings' derivation and the rest
-- lists that read it, and the tables it reads stay visible in their plans;
-- its body names the posting lines, whose table is made later, so it is
-- checked when first read, not here.
set check_function_bodies = off;
create function o_doc_lei_partener(pdata_doc date, ptip_doc varchar, pnr_doc varchar) returns table (lei numeric)
language sql stable as $$
    select sum(round((coalesce(p.cant, 0) * coalesce(p.pret, 0) * coalesce(d.curs, 1))::numeric, 2)
               + case when o_taxare_inversa(d.tip_doc_fel, tt.da_nu_taxare_inversa, a.da_nu_taxare_inversa) then 0
                      else round((coalesce(p.cant, 0) * coalesce(p.pret, 0) * coalesce(p.proc_tva, 0) / 100.0
                                  * coalesce(d.curs, 1))::numeric, 2) end)
      from doc d
      join doc_poz p on p.data_doc = d.data_doc and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc
      left join articol a on a.articol = p.articol
      left join tip_tratare_tva tt
        on tt.tip_tratare_tva = o_tratare_tva_poz(p.tip_tratare_tva, a.tip_tratare_tva, d.tip_tratare_tva)
     where d.data_doc = pdata_doc and d.tip_doc = ptip_doc and d.nr_doc = pnr_doc
       and coalesce(d.moneda, 'Lei') <> 'Lei'
       and d.tip_doc_fel is distinct from 'Autofacturare'
       and not exists (select 1 from doc_contare c
                        where c.data_doc = d.data_doc and c.tip_doc = d.tip_doc and c.nr_doc = d.nr_doc
                          and not c.da_nu_view_contab_det)
       and not (d.tip_doc = 'FactCE'
                and exists (select 1 from doc i
                             where i.data_doc_baza = d.data_doc and i.tip_doc_baza = d.tip_doc
                               and i.nr_doc_baza = d.nr_doc and i.tip_doc = 'FactCI' and i.data_anulare is null))
    having count(*) > 0
$$;
reset check_function_bodies;

-- ---------------------------------------------------------------------------
-- The documents that have no rest of their own, left out of every rest and
-- partner balance: an external invoice owed through its Lei invoice (above),
-- and a self-invoice (a customer invoice of kind "Autofacturare"): the
-- company invoices itself the VAT it owes on a purchase from abroad, which
-- it declares and deducts at once; nobody owes it anything, and the
-- supplier is owed through the purchase invoice.
-- ---------------------------------------------------------------------------
create view view_doc_fara_rest as
select g.data_doc, g.tip_doc, g.nr_doc from view_factce_geaman g
union all
select d.data_doc, d.tip_doc, d.nr_doc
  from doc d
  join tip_doc t on t.tip_doc = d.tip_doc
 where t.grupa = 'Clienti' and d.tip_doc_fel = 'Autofacturare';

-- ---------------------------------------------------------------------------
-- The current rest of every commercial document: what the partner is still
-- owed once payments, collections and reductions are set off; scheduled
-- payments do not count. Cancelled documents are left out.
--   The value is the header's, or its lines' when the header has none,
--   less the VAT the partner is not owed (view_doc_tva_nedatorata).
--   One rule for both sides: what goes the document's way settles it (a
--   payment of a supplier's document, a collection of a customer's), what
--   goes back the other way (a refund) owes again; guarantee links count as
--   any other. A reduction lowers the black document and uses up the red one.
-- ---------------------------------------------------------------------------
create view view_doc_com_rest_curent as
select d.data_doc, d.tip_doc, d.nr_doc, d.partener, d.moneda, d.conts_doc, d.conta_doc, d.eu_punct_lucru,
       coalesce(d.val_mon, v.valoare::double precision) as val_mon,
       (v.valoare
        - d.tva_nedatorata::numeric
        - case when coalesce(t.urm_incasare, false) and not coalesce(t.urm_plata, false)
               then coalesce(d.val_mon_inc, 0) + coalesce(d.val_mon_inc_gar, 0)
                    - coalesce(d.val_mon_pl, 0) - coalesce(d.val_mon_pl_gar, 0)
               else coalesce(d.val_mon_pl, 0) + coalesce(d.val_mon_pl_gar, 0)
                    - coalesce(d.val_mon_inc, 0) - coalesce(d.val_mon_inc_gar, 0) end
        - coalesce(d.val_mon_dimin_negru, 0) + coalesce(d.val_mon_dimin_rosu, 0)
        -- what was collected on the external invoice of a Lei invoice
        - coalesce((select sum((coalesce(e.val_mon_inc, 0) + coalesce(e.val_mon_inc_gar, 0)
                                - coalesce(e.val_mon_pl, 0) - coalesce(e.val_mon_pl_gar, 0)) * g.k)
                      from view_factce_geaman g
                      join doc e on e.data_doc = g.data_doc and e.tip_doc = g.tip_doc and e.nr_doc = g.nr_doc
                     where g.data_doc_lei = d.data_doc and g.tip_doc_lei = d.tip_doc and g.nr_doc_lei = d.nr_doc
                       and d.tip_doc = 'FactCI'), 0)::numeric)::numeric(18,2) as rest_mon_com
  from view_doc_tva_nedatorata d
  left join tip_doc t on t.tip_doc = d.tip_doc
  cross join lateral (
      select coalesce(d.val_mon::numeric, o_doc_valoare_pozitii(d.data_doc, d.tip_doc, d.nr_doc), 0)::numeric(18,2)
                 as valoare) v
 where d.data_anulare is null
   -- an external invoice with its Lei invoice is owed through that one, a
   -- self-invoice by no one
   and not exists (select 1 from view_doc_fara_rest g
                    where g.data_doc = d.data_doc and g.tip_doc = d.tip_doc and g.nr_doc = d.nr_doc);

-- ---------------------------------------------------------------------------
-- Goods-invoice hierarchy: the invoice (data_doc, tip_doc, nr_doc), a
-- transport or service invoice, carries cost of the goods invoice
-- (data_doc_sup, tip_doc_sup, nr_doc_sup).
-- ---------------------------------------------------------------------------
create table doc_ierarh (
    id_doc_ierarh                    bigint generated by default as identity,
    data_doc                         date not null,
    tip_doc                          varchar(7) not null,
    nr_doc                           varchar(15) not null,
    data_doc_sup                     date not null,
    tip_doc_sup                      varchar(7) not null,
    nr_doc_sup                       varchar(15) not null,
    constraint doc_ierarh_pk primary key (id_doc_ierarh),
    constraint doc_ierarh_doc_fk foreign key (data_doc, tip_doc, nr_doc)
        references doc (data_doc, tip_doc, nr_doc) on update cascade on delete cascade,
    constraint doc_ierarh_sup_fk foreign key (data_doc_sup, tip_doc_sup, nr_doc_sup)
        references doc (data_doc, tip_doc, nr_doc) on update cascade on delete cascade
);
create index doc_ierarh_doc_ix on doc_ierarh (data_doc, tip_doc, nr_doc);

-- ---------------------------------------------------------------------------
-- Components of an ordered article (one position of a document).
-- ---------------------------------------------------------------------------
create table doc_poz_component (
    data_doc                         date not null,
    tip_doc                          varchar(7) not null,
    nr_doc                           varchar(15) not null,
    scv                              integer not null,
    scv_component                    integer not null,
    articol                          varchar(80),
    detaliu_articol                  varchar(100),
    um                               varchar(4),
    cant                             double precision,
    nr_luni_garantie                 integer,
    constraint doc_poz_component_pk primary key (data_doc, tip_doc, nr_doc, scv, scv_component),
    constraint doc_poz_component_poz_fk foreign key (data_doc, tip_doc, nr_doc, scv)
        references doc_poz (data_doc, tip_doc, nr_doc, scv) on update cascade on delete cascade
);

-- The folder of the scanned invoices (nr_doc_scanat names a file in it).
alter table config_yrk add column path_doc_scanat varchar(200);

