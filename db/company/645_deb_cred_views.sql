-- Company database: the views the debtor and creditor lists read. A
-- debtor or creditor is a partner flagged da_nu_deb_cred; a document names
-- it in doc.deb_cred (or its posting line in doc_contare.partener), and its
-- amounts are the posting lines of that document on the accounts where
-- debtors and creditors are followed (deb_cred_conts below). Every view
-- takes its period from the one row of data_list, data_incep .. data_sf,
-- which the list writes in the transaction in which it reads the view.
-- Amounts are in Lei; moneda is the account's currency.

set client_min_messages = warning;

-- ---------------------------------------------------------------------------
-- The synthetic accounts on which debtors and creditors are followed:
-- staff advances, other receivables and payables from staff, sundry
-- debtors and creditors, cash advances.
-- ---------------------------------------------------------------------------
create view deb_cred_conts (conts) as
values ('425'::varchar(7)), ('4282'), ('461'), ('462'), ('542');

-- ---------------------------------------------------------------------------
-- Each posting line of the ledger (o_contab_det: the lines the documents
-- post and their free lines, as the trial balance reads them) up to the end
-- of data_list's period that names a debtor or creditor, once for each of
-- its sides that falls on a debtor account: the debit side moves the
-- debtor's account on debit, the credit side on credit; the other side is
-- the corresponding account. The debtor is the line's partner, else the
-- document's debtor (an author's rights statement names only him).
-- Cancelled documents post nothing.
-- ---------------------------------------------------------------------------
create view view_deb_cred_miscari as
with per as (
    select data_sf from data_list limit 1
), linie as (
    select v.data_doc, v.tip_doc, v.nr_doc, d.data_doc_baza, d.tip_doc_baza, d.nr_doc_baza, d.eu_punct_lucru,
           coalesce(v.partener, v.deb_cred) as deb_cred, coalesce(v.detaliu_articol, v.reprezentind) as explicatie,
           v.conts as conts_db, coalesce(v.conta, '') as conta_db, v.conts_coresp as conts_cr,
           coalesce(v.conta_coresp, '') as conta_cr, coalesce(v.valoare_lei, 0) as valoare_lei, v.loc,
           v.gr_chelt_ven_postc, v.com_int
      from per
     cross join lateral o_contab_det(date '1900-01-01', per.data_sf) v
      join doc d on d.data_doc = v.data_doc and d.tip_doc = v.tip_doc and d.nr_doc = v.nr_doc
     where coalesce(v.partener, v.deb_cred) is not null
       and (v.conts in (select conts from deb_cred_conts) or v.conts_coresp in (select conts from deb_cred_conts))
)
select l.data_doc, l.tip_doc, l.nr_doc, l.data_doc_baza, l.tip_doc_baza, l.nr_doc_baza, l.eu_punct_lucru,
       l.deb_cred, l.explicatie, l.conts_db as conts, l.conta_db as conta, l.conts_cr as conts_coresp,
       l.conta_cr as conta_coresp, l.valoare_lei as rulaj_db, 0::double precision as rulaj_cr, l.loc,
       l.gr_chelt_ven_postc, l.com_int
  from linie l
 where l.conts_db in (select conts from deb_cred_conts)
union all
select l.data_doc, l.tip_doc, l.nr_doc, l.data_doc_baza, l.tip_doc_baza, l.nr_doc_baza, l.eu_punct_lucru,
       l.deb_cred, l.explicatie, l.conts_cr, l.conta_cr, l.conts_db, l.conta_db, 0, l.valoare_lei, l.loc,
       l.gr_chelt_ven_postc, l.com_int
  from linie l
 where l.conts_cr in (select conts from deb_cred_conts);

-- ---------------------------------------------------------------------------
-- The balance of each debtor on each account: one opening line (sortare 0,
-- dated the day before the period) with the balance before the period on
-- the side it stands, then one line per posting of the period (sortare 1).
-- sold is debit minus credit, so the sum of a debtor's lines is its final
-- balance. Debtors with neither an opening balance nor a movement in the
-- period are left out.
-- ---------------------------------------------------------------------------
create view view_balanta_deb_cred as
with per as (
    select data_incep, data_sf from data_list
), m as (
    select m.*, coalesce(a.moneda, 'Lei') as moneda, a.den_conta
      from view_deb_cred_miscari m
      left join conta a on a.conts = m.conts and a.conta = m.conta
), initial as (
    select m.eu_punct_lucru, m.moneda, m.conts, m.conta, m.den_conta, m.deb_cred,
           sum(m.rulaj_db - m.rulaj_cr) as sold
      from m cross join per
     where m.data_doc < per.data_incep
     group by m.eu_punct_lucru, m.moneda, m.conts, m.conta, m.den_conta, m.deb_cred
    having round(sum(m.rulaj_db - m.rulaj_cr)::numeric, 2) <> 0
)
select i.eu_punct_lucru, i.moneda, i.conts, i.conta, i.den_conta, i.deb_cred, 0 as sortare,
       (per.data_incep - 1) as data_doc, null::varchar(7) as tip_doc, null::varchar(15) as nr_doc,
       'Sold initial'::varchar(50) as explicatie, null::varchar(7) as conts_coresp,
       null::varchar(25) as conta_coresp,
       greatest(i.sold, 0) as sold_initial_db, greatest(-i.sold, 0) as sold_initial_cr,
       0::double precision as rulaj_db, 0::double precision as rulaj_cr, i.sold,
       per.data_incep, per.data_sf
  from initial i cross join per
union all
select m.eu_punct_lucru, m.moneda, m.conts, m.conta, m.den_conta, m.deb_cred, 1, m.data_doc, m.tip_doc, m.nr_doc,
       m.explicatie, m.conts_coresp, m.conta_coresp, 0, 0, m.rulaj_db, m.rulaj_cr, m.rulaj_db - m.rulaj_cr,
       per.data_incep, per.data_sf
  from m cross join per
 where m.data_doc between per.data_incep and per.data_sf;

-- ---------------------------------------------------------------------------
-- The turnover of the period per posting, with the corresponding account
-- and the document the posting settles (its base document): the expense
-- reports' expenses (class 6) and the advances they settle.
-- ---------------------------------------------------------------------------
create view view_deb_cred_rulaj as
select m.eu_punct_lucru, coalesce(a.moneda, 'Lei')::varchar(3) as moneda, m.conts, m.conta, a.den_conta,
       m.conts_coresp, m.conta_coresp, b.den_conta as den_conta_coresp, m.deb_cred, m.data_doc, m.tip_doc,
       m.nr_doc, m.data_doc_baza, m.tip_doc_baza, m.nr_doc_baza, m.explicatie, m.rulaj_db, m.rulaj_cr,
       m.loc, m.gr_chelt_ven_postc, m.com_int, l.data_incep, l.data_sf
  from view_deb_cred_miscari m
 cross join data_list l
  left join conta a on a.conts = m.conts and a.conta = m.conta
  left join conta b on b.conts = m.conts_coresp and b.conta = m.conta_coresp
 where m.data_doc between l.data_incep and l.data_sf;

-- ---------------------------------------------------------------------------
-- The chess-board sheet of the debtor accounts over the period: each
-- posting of the period by account and corresponding account, whoever the
-- debtor.
-- ---------------------------------------------------------------------------
create view view_deb_cred_fisa_sah as
select r.conts, r.conta, r.den_conta, r.conts_coresp, r.conta_coresp, r.den_conta_coresp, r.data_doc, r.tip_doc,
       r.nr_doc, r.deb_cred, r.explicatie, r.rulaj_db, r.rulaj_cr, r.data_incep, r.data_sf
  from view_deb_cred_rulaj r;
