-- ---------------------------------------------------------------------------
-- Company database: the period posting of the documents (the posting lines
-- the database derives from them, with the errors found), the bank deposits
-- whose interest is posted before the month is read, the non-bank financial
-- institution note, the default and personalised account fillers, and the
-- cost-accounting turnover of a month with its errors.
-- ---------------------------------------------------------------------------

set client_min_messages = warning;

-- An accounting note says nothing of a partner's side: its own lines post it
-- (linked or posted by its header, its way is not known).
insert into tip_doc (tip_doc, clasa, grupa, denumire_doc, da_nu_contare, aplicatie, jurnal, sens_partener)
values ('NC', 'Financiar', 'Diverse', 'Nota contabila', true, 'Contabilitate', 'JD', null)
on conflict (tip_doc) do nothing;

-- The budget chapter an account is charged to, and the accounts' names in
-- other languages (the English one goes into the translated explanation).
alter table conta add column if not exists capitol_bugetar text;

create table conta_lang (
    conts                            varchar(7) not null,
    conta                            varchar(25) not null,
    lang                             varchar(20) not null,
    den_conta                        varchar(200),
    constraint conta_lang_pk primary key (conts, conta, lang)
);

-- Sales channels of customer invoice positions, grouped.
create table canal_vanzare (
    canal_vanzare                    text not null,
    gr_canal_vanzare                 text,
    constraint canal_vanzare_pk primary key (canal_vanzare)
);

-- ---------------------------------------------------------------------------
-- Bank deposits: the funds placed (depozit_bancar_fond), each deposit with
-- its term and rate (depozit_bancar), and the interest of each month
-- (depozit_bancar_ist_dob), valued in Lei at the national bank's rate.
-- ---------------------------------------------------------------------------
create table depozit_bancar_fond (
    fond                             varchar(50) not null,
    banca                            varchar(100),
    conts                            varchar(7),
    conta                            varchar(25),
    constraint depozit_bancar_fond_pk primary key (fond)
);

create table depozit_bancar (
    id_depozit                       integer not null,
    fond                             varchar(50),
    moneda                           varchar(3) not null default 'Lei',
    suma                             numeric(18,2) not null,
    proc_dobanda                     double precision not null default 0,
    data_constituire                 date not null,
    data_scadenta                    date not null,
    data_inchidere                   date,
    constraint depozit_bancar_pk primary key (id_depozit),
    constraint depozit_bancar_fond_fk foreign key (fond) references depozit_bancar_fond (fond) on update cascade
);

create table depozit_bancar_ist_dob (
    id_depozit                       integer not null,
    data_incep                       date not null,
    data_sf                          date not null,
    moneda                           varchar(3) not null,
    nr_zile                          integer not null,
    dobanda                          numeric(18,2) not null,
    curs                             double precision,
    valoare_lei                      numeric(18,2) not null,
    constraint depozit_bancar_ist_dob_pk primary key (id_depozit, data_incep),
    constraint depozit_bancar_ist_dob_fk foreign key (id_depozit) references depozit_bancar (id_depozit)
        on update cascade on delete cascade
);

-- The interest of the month of data_list.data_sf for every deposit open in
-- it, computed again on each call: simple interest on 365 days for the days
-- of the month the deposit ran, valued at the national bank's rate of the
-- month's last day (0 in Lei when that rate is missing: the rate check lists
-- it).
create or replace function o_gen_genereaza_depozite_ist_dob()
returns void language plpgsql as $$
declare
    lincep date;
    lsf    date;
begin
    select date_trunc('month', data_sf)::date, (date_trunc('month', data_sf) + interval '1 month - 1 day')::date
      into lincep, lsf
      from data_list;
    if lincep is null then
        return;
    end if;
    delete from depozit_bancar_ist_dob where data_incep = lincep;
    insert into depozit_bancar_ist_dob (id_depozit, data_incep, data_sf, moneda, nr_zile, dobanda, curs, valoare_lei)
    select x.id_depozit, lincep, lsf, x.moneda, x.nr_zile, x.dobanda, x.curs,
           round((x.dobanda * coalesce(x.curs, 0))::numeric, 2)
      from (select b.id_depozit, b.moneda,
                   (least(coalesce(b.data_inchidere, b.data_scadenta), b.data_scadenta, lsf)
                    - greatest(b.data_constituire, lincep) + 1) as nr_zile,
                   round((b.suma * b.proc_dobanda::numeric / 100.0
                          * (least(coalesce(b.data_inchidere, b.data_scadenta), b.data_scadenta, lsf)
                             - greatest(b.data_constituire, lincep) + 1) / 365.0), 2) as dobanda,
                   case when b.moneda = 'Lei' then 1
                        else (select c.curs_bnr from curs c where c.moneda = b.moneda and c.data_curs = lsf) end
                       as curs
              from depozit_bancar b
             where b.data_constituire <= lsf
               and least(coalesce(b.data_inchidere, b.data_scadenta), b.data_scadenta) >= lincep) x
     where x.nr_zile > 0;
end $$;

-- The currencies and dates a deposit of the month of data_list.data_sf
-- needs a national-bank rate for and has none.
create view view_depozit_bancar_curs_verif as
select distinct b.moneda, z.data_curs
  from depozit_bancar b
 cross join data_list l
 cross join lateral (values (b.data_scadenta), (b.data_inchidere), (l.data_incep), (l.data_sf)) z(data_curs)
 where b.moneda <> 'Lei'
   and z.data_curs is not null
   and (date_trunc('month', b.data_scadenta) = date_trunc('month', l.data_sf)
        or date_trunc('month', b.data_inchidere) = date_trunc('month', l.data_sf))
   and not exists (select 1 from curs c
                    where c.moneda = b.moneda and c.data_curs = z.data_curs and c.curs_bnr is not null);

-- The VAT account a document's type posts by (regula_contare): the rule of
-- the document's currency, else the one in Lei. A single statement, so
-- that the planner reads it in place in the derivation below.
create function o_contab_regula_tva(ptip_doc varchar, pmoneda varchar)
returns table (conts_doc_tva varchar, conta_doc_tva varchar)
language sql stable as $$
    select r.conts_doc_tva, r.conta_doc_tva from regula_contare r
     where r.tip_doc = ptip_doc and r.conts_doc_tva is not null
     order by r.moneda = coalesce(pmoneda, 'Lei') desc, r.moneda = 'Lei' desc
     limit 1
$$;

-- ---------------------------------------------------------------------------
-- The posting lines of the documents of a period (o_contab_det), and of the
-- period in data_list (view_contab_det). A document is posted when its own
-- flag (doc.da_nu_contare, empty meaning yes) and its type's
-- (tip_doc.da_nu_contare) both say so and it is not cancelled:
--   purchases: debit the position's account, credit the document's; VAT:
--     debit the document's VAT account, credit the document's, or on a
--     reverse-charge purchase (its kind, or a line whose treatment is reverse
--     charge in tip_tratare_tva) the collected VAT of cont_fix "TVA Taxare
--     Inversa" (the supplier is owed the base only);
--   sales (group "Clienti"): debit the document's account, credit the
--     position's revenue account; VAT: debit the document's account, credit
--     its VAT account, but none for a line (a header) charged in reverse by
--     the same rule as a purchase (o_taxare_inversa: the invoice's kind,
--     the treatment that rules the line, the article's own mark): the
--     customer self-assesses it and owes the base only;
--   a document that names no VAT account uses its type's posting rule's
--     (its currency's, else the one in Lei), else the deductible one (a
--     sale the collected one) of cont_fix;
--   delivery notes: a posted customer note (AVZ_C) debits its account
--     (418) with the goods' value and the VAT not yet due (its VAT
--     account, 4428); a supplier note (AVZ_F) credits its account (408)
--     the same way. An invoice made from posted notes of its side
--     (doc_creare) clears, for each of its lines that invoices a note line
--     (the line it names, else the first line of its notes with the same
--     article), exactly what the note booked for the quantity invoiced (at
--     most the note line's): the note's base at the note's price and rate
--     on the note's account, its VAT from the note's VAT account, each note
--     its own. What the line's value differs from the note's base goes to
--     the line's revenue account (a purchase: the note line's account, where
--     the goods were booked); the invoice's own VAT is posted whole as on
--     any invoice. A note invoiced in part keeps the rest; one whose invoice
--     is cancelled keeps all of it;
--   payments (every type of class 'Financiar'): one line per link
--     (doc_fin) debiting the paid document's account (its guarantee
--     account for a guarantee link) and crediting the payment's own
--     account; a collection the mirror image. Which of the two a link is,
--     is the side of the partner's account its type moves
--     (tip_doc.sens_partener), the rule the document's paid and collected
--     sums follow too (a supplier's document is settled by a payment, a
--     customer's by a collection, the other way is a refund). The partner's
--     side is settled at the paid document's rate, the payment's side at
--     its own; the difference goes to the exchange-difference accounts
--     (cont_fix). What a payment holds beyond its links is an advance, by
--     the same rule linked or not: debit (credit for a collection) the
--     advance account the payment names (conts_avans), else its direct
--     counter account, else the partner's account in the payment's
--     currency (part_mon_conta) (an author's obligation credits 462 ".AUT"
--     against its expense, a payment to him debits it). A type whose way
--     is not known posts its links and its advance with both sides left
--     empty. A link allocated after the payment's day
--     (o_data_repartizare) is an advance until then: on the payment's day
--     it stands on that advance account at the payment's value, and on the
--     day of its allocation a line of the payment moves it to the paid
--     document's account, the exchange difference with it (an advance
--     account that is the document's own needs no move: the link posts on
--     the payment's day);
--   set-offs: the exchange difference the clerk typed on a reduction
--     (doc_dimin.val_dif_curs: the amount set off valued at the reducing
--     document's rate less its value at the reduced document's), in Lei in
--     the month of the set-off (data_repartizare), on the account typed
--     (conts_dif_curs, conta_dif_curs, a side without one when none was
--     typed) against the reduced document's partner account: on a
--     supplier's document a positive difference is a loss (the account
--     debited, the supplier credited), on a customer's a gain; a negative
--     one the other way round. It is a line of the reducing document;
--   a document without positions, free lines or links posts its header: a
--     customs declaration its VAT lines (debit the line's VAT account,
--     credit the declaration's) and tax lines, any other its base (value
--     less VAT) against the direct counter account and its VAT against the
--     VAT account;
--   the document's free posting lines (doc_contare) as they stand, the
--     credit side in its own currency.
-- A goods receipt generated from an invoice is not posted: the receipt's
-- type is not, and the invoice carries the goods and the VAT.
-- Every line carries one value in Lei for both sides, so the note of a
-- document is balanced whatever its accounts. eroare1 and eroare2 name a
-- debit or credit account that is missing or not in the chart, eroare3 a
-- line without a value in Lei.
-- ---------------------------------------------------------------------------
-- The account a payment's (or a collection's) advance stands on: the
-- advance account the document names, else its direct counter account, else
-- the partner's account in its currency (pconts_part, pconta_part). One
-- row, declared as a set so that the planner writes it into the statement
-- that reads it (a function left in a plan is read as one that may read any
-- table).
create function o_contab_cont_avans(pconts_avans varchar, pconta_avans varchar, pconts_direct varchar,
                                    pconta_direct varchar, pconts_part varchar, pconta_part varchar)
returns table (conts varchar, conta varchar)
language sql immutable rows 1 as $$
    select case when pconts_avans is not null then pconts_avans else coalesce(pconts_direct, pconts_part) end,
           case when pconts_avans is not null then coalesce(pconta_avans, pconts_avans)
                else coalesce(pconta_direct, pconta_part) end
$$;

-- Whether a link posts as an advance first: allocated after the payment's
-- day, on an advance account that is not the paid document's own.
create function o_contab_legatura_amanata(pdata_repartizare date, pdata_fin date, pconts_avans varchar,
                                          pconta_avans varchar, pconts_part varchar, pconta_part varchar)
returns boolean language sql immutable as $$
    select pdata_repartizare > pdata_fin and pconts_avans is not null and pconta_avans is not null
           and (pconts_avans, pconta_avans) is distinct from (pconts_part, pconta_part)
$$;

-- Which documents post: one rule, read by the derivation of the postings
-- below and by whoever reads the free posting lines straight (the trial
-- balance's sums). A document posts when it is not cancelled, its type
-- posts and the document is not marked otherwise (empty: it posts)...
create function o_contab_posteaza(pda_nu_contare boolean, ptip_da_nu_contare boolean, pdata_anulare timestamp)
returns boolean language sql immutable as $$
    select pda_nu_contare is not false and ptip_da_nu_contare and pdata_anulare is null
$$;

-- ... and the documents of a period that post: by the rule above, less an
-- external invoice posted by its Lei invoice (view_factce_geaman), which
-- posts the sale. Inlined into the statement that reads it, so that the
-- planner counts its rows.
create function o_contab_documente(pdata_incep date, pdata_sf date)
returns setof doc language sql stable as $$
    select doc.*
      from doc
      join tip_doc t on t.tip_doc = doc.tip_doc
     where doc.data_doc between pdata_incep and pdata_sf
       and o_contab_posteaza(doc.da_nu_contare, t.da_nu_contare, doc.data_anulare)
       and not exists (select 1 from view_factce_geaman g
                        where g.data_doc = doc.data_doc and g.tip_doc = doc.tip_doc and g.nr_doc = doc.nr_doc)
$$;

-- The free posting lines (doc_contare) of the documents of a period that
-- post, read straight: the columns the trial balance sums. The same lines,
-- with the same values, as the derivation's (o_contab_det) free lines.
create function o_contab_libere(pdata_incep date, pdata_sf date)
returns table (data_doc date, conts varchar, conta varchar, conts_coresp varchar, conta_coresp varchar,
               moneda varchar, valoare double precision, moneda_coresp varchar, valoare_coresp double precision,
               valoare_lei double precision, eu_punct_lucru varchar)
language sql stable as $$
    select d.data_doc, c.conts_db, c.conta_db, c.conts_cr, c.conta_cr, c.moneda_db, c.valoare_db,
           coalesce(c.moneda_cr, c.moneda_db), case when c.moneda_cr is null then c.valoare_db else c.valoare_cr end,
           c.valoare_lei, d.eu_punct_lucru
      from o_contab_documente(pdata_incep, pdata_sf) d
      join doc_contare c on c.data_doc = d.data_doc and c.tip_doc = d.tip_doc and c.nr_doc = d.nr_doc
     where not c.da_nu_view_contab_det
       and c.data_doc between pdata_incep and pdata_sf
$$;

-- plibere false leaves the free lines out, for a caller that reads them
-- straight (o_contab_libere).
create function o_contab_det(pdata_incep date, pdata_sf date, plibere boolean default true)
returns table (conts varchar, conta varchar, conts_coresp varchar, conta_coresp varchar,
               valoare_lei double precision, reprezentind varchar, data_doc date, tip_doc varchar, nr_doc varchar,
               com_int varchar, loc varchar, jurnal varchar, moneda varchar, valoare double precision,
               moneda_coresp varchar, valoare_coresp double precision, aplicatie varchar, scv integer,
               articol varchar, detaliu_articol varchar, partener varchar, imp_taxa varchar, activitate varchar,
               lot varchar, magazie_sursa varchar, da_nu_contare boolean, da_nu_in_postcalcul boolean,
               nr_obiect varchar, gr_chelt_ven_postc varchar, casa varchar, banca_eu varchar,
               cont_banca_eu varchar, deb_cred varchar, eu_punct_lucru varchar, eroare1 varchar, eroare2 varchar,
               eroare3 varchar, data_contare date, data_incep date, data_sf date)
language sql stable as $$
with x as materialized (
    -- the few documents of the period that post in a way of their own,
    -- found once: an invoice made from a document (doc_creare: from a
    -- posted delivery note of its side it clears what the note booked), a
    -- self-invoice of a purchase (it posts the VAT the buyer owes, the
    -- purchase carries its base), an invoice from the European Union (it
    -- owes its VAT itself, at the standard rate as the purchase journal
    -- computes it, unless a posted self-invoice made from it does). Looked
    -- up here once, not in every branch below.
    select doc.data_doc, doc.tip_doc, doc.nr_doc, t.grupa = 'Clienti' as vanzare,
           coalesce(t.grupa = 'Clienti' and doc.tip_doc_fel = 'Autofacturare'
                    and exists (select 1 from doc_creare c
                                  join doc s on s.data_doc = c.data_doc_sursa and s.tip_doc = c.tip_doc_sursa
                                            and s.nr_doc = c.nr_doc_sursa
                                  join tip_doc st on st.tip_doc = s.tip_doc
                                 where c.data_doc = doc.data_doc and c.tip_doc = doc.tip_doc
                                   and c.nr_doc = doc.nr_doc and st.grupa is distinct from 'Clienti'), false)
               as autofactura,
           coalesce(t.grupa is distinct from 'Clienti' and doc.da_nu_ue
                    and not exists (select 1 from doc_creare c
                                      join doc a on a.data_doc = c.data_doc and a.tip_doc = c.tip_doc
                                                and a.nr_doc = c.nr_doc
                                      join tip_doc at on at.tip_doc = a.tip_doc
                                     where c.data_doc_sursa = doc.data_doc and c.tip_doc_sursa = doc.tip_doc
                                       and c.nr_doc_sursa = doc.nr_doc and at.grupa = 'Clienti'
                                       and a.tip_doc_fel = 'Autofacturare'
                                       and o_contab_posteaza(a.da_nu_contare, at.da_nu_contare, a.data_anulare)),
                    false)
               as tva_ue,
           exists (select 1 from doc_creare c
                     join doc a on a.data_doc = c.data_doc_sursa and a.tip_doc = c.tip_doc_sursa
                               and a.nr_doc = c.nr_doc_sursa
                     join tip_doc at on at.tip_doc = a.tip_doc
                    where c.data_doc = doc.data_doc and c.tip_doc = doc.tip_doc and c.nr_doc = doc.nr_doc
                      and a.tip_doc = case when t.grupa = 'Clienti' then 'AVZ_C' else 'AVZ_F' end
                      and o_contab_posteaza(a.da_nu_contare, at.da_nu_contare, a.data_anulare))
           and t.grupa in ('Clienti', 'Furnizori') as din_aviz
      from (-- the candidates, each kind read by what the planner can count:
            -- documents from the European Union and documents made from
            -- others
            select k.data_doc, k.tip_doc, k.nr_doc from doc k
             where k.data_doc between pdata_incep and pdata_sf and k.da_nu_ue
            union
            select c.data_doc, c.tip_doc, c.nr_doc from doc_creare c
             where c.data_doc between pdata_incep and pdata_sf) k
      join doc on doc.data_doc = k.data_doc and doc.tip_doc = k.tip_doc and doc.nr_doc = k.nr_doc
      join tip_doc t on t.tip_doc = doc.tip_doc
     where doc.data_anulare is null
       and (doc.da_nu_ue
            or exists (select 1 from doc_creare c
                        where c.data_doc = doc.data_doc and c.tip_doc = doc.tip_doc and c.nr_doc = doc.nr_doc))
), av as materialized (
    -- the note line each line of an invoice made from notes invoices (the
    -- line it names, else the first line of its notes with the same
    -- article) with what the note booked for the quantity invoiced: the
    -- base at the note's price and rate, the VAT at the note's percentage,
    -- and the note's accounts (its VAT account as the note itself posts
    -- it)
    select p.data_doc, p.tip_doc, p.nr_doc, p.scv, n.conts_doc, n.conta_doc, n.conts_tva, n.conta_tva,
           n.conts as conts_linie, n.conta as conta_linie, n.moneda,
           round((q.cant * n.pret * n.k)::numeric, 2) as lei_aviz, q.cant * n.pret as val_aviz,
           round((q.cant * n.pret * n.proc_tva / 100.0 * n.k)::numeric, 2) as lei_aviz_tva,
           q.cant * n.pret * n.proc_tva / 100.0 as val_aviz_tva
      from x
      join doc_poz p on p.data_doc = x.data_doc and p.tip_doc = x.tip_doc and p.nr_doc = x.nr_doc
     cross join lateral (
         select a.conts_doc, a.conta_doc, coalesce(a.moneda, 'Lei') as moneda, coalesce(a.curs, 1) as k,
                coalesce(a.conts_doc_tva, r.conts_doc_tva, case when x.vanzare then tc.conts else tv.conts end)
                    as conts_tva,
                coalesce(a.conta_doc_tva, r.conta_doc_tva, case when x.vanzare then tc.conta else tv.conta end)
                    as conta_tva,
                coalesce(n.cant, 0) as cant, coalesce(n.pret, 0) as pret, coalesce(n.proc_tva, 0) as proc_tva,
                n.conts, n.conta
           from doc_creare c
           join doc a on a.data_doc = c.data_doc_sursa and a.tip_doc = c.tip_doc_sursa and a.nr_doc = c.nr_doc_sursa
           join tip_doc at on at.tip_doc = a.tip_doc
           join doc_poz n on n.data_doc = a.data_doc and n.tip_doc = a.tip_doc and n.nr_doc = a.nr_doc
           left join lateral o_contab_regula_tva(a.tip_doc, a.moneda) r on true
           left join cont_fix tv on tv.functionalitate_conts = 'TVA deductibila'
           left join cont_fix tc on tc.functionalitate_conts = 'TVA colectata'
          where c.data_doc = p.data_doc and c.tip_doc = p.tip_doc and c.nr_doc = p.nr_doc
            and a.tip_doc = case when x.vanzare then 'AVZ_C' else 'AVZ_F' end
            and o_contab_posteaza(a.da_nu_contare, at.da_nu_contare, a.data_anulare)
            and (p.nr_doc_initial is null and n.articol = p.articol
                 or n.data_doc = p.data_doc_initial and n.tip_doc = p.tip_doc_initial
                    and n.nr_doc = p.nr_doc_initial and n.scv = p.scv_initial)
          order by a.data_doc, a.nr_doc, n.scv
          limit 1) n
     -- the quantity invoiced, at most what the note line delivered
     cross join lateral (select case when abs(coalesce(p.cant, 0)) > abs(n.cant)
                                     then sign(coalesce(p.cant, 0)) * abs(n.cant)
                                     else coalesce(p.cant, 0) end as cant) q
     where x.din_aviz
), d as not materialized (
    -- only the columns the lines read. Not materialized: each branch below
    -- joins it as the tables it reads, so that the planner counts the
    -- lines of a year (the period's dates are the caller's, seen at
    -- planning when it passes them as values) and hashes them rather than
    -- taking a handful of rows for them; its filters are written so that
    -- the planner can count them from the statistics
    select doc.data_doc, doc.tip_doc, doc.nr_doc, doc.moneda, doc.val_mon, doc.val_mon_tva, doc.partener,
           doc.conts_doc, doc.conta_doc, doc.conts_direct_coresp, doc.conta_direct_coresp, doc.com_int, doc.loc,
           doc.activitate, doc.nr_obiect, doc.gr_chelt_ven_postc, doc.reprezentind, doc.imp_taxa,
           doc.magazie_sursa, doc.da_nu_contare, doc.da_nu_in_postcalcul, doc.casa, doc.banca_eu,
           doc.cont_banca_eu, doc.deb_cred, doc.eu_punct_lucru, doc.data_contab, doc.tip_tratare_tva,
           doc.conts_avans, doc.conta_avans,
           coalesce(doc.curs, 1) as k, t.grupa = 'Clienti' as vanzare,
           coalesce(t.clasa = 'Financiar', false) as financiar,
           -- the side of the partner's account the type moves, the rule of
           -- its links and of what it holds beyond them (and of the paid
           -- and collected sums the rests are made of): true when it
           -- credits it (a collection), false when it debits it (a
           -- payment), empty when its way is not known
           t.sens_partener = 'C' as incasare,
           coalesce(doc.jurnal, t.jurnal) as jurnal_doc, t.aplicatie as aplicatie_doc,
           -- the document's kind, which reverse charge reads (o_taxare_inversa)
           doc.tip_doc_fel,
           -- the VAT account, when the document names none: collected VAT on
           -- a sale, deductible VAT on anything else
           coalesce(doc.conts_doc_tva, r.conts_doc_tva,
                    case when t.grupa = 'Clienti' then tc.conts else tv.conts end) as conts_tva,
           coalesce(doc.conta_doc_tva, r.conta_doc_tva,
                    case when t.grupa = 'Clienti' then tc.conta else tv.conta end) as conta_tva,
           pdata_incep as per_incep, pdata_sf as per_sf,
           coalesce(x.autofactura, false) as autofactura, coalesce(x.tva_ue, false) as tva_ue
      from o_contab_documente(pdata_incep, pdata_sf) doc
      join tip_doc t on t.tip_doc = doc.tip_doc
      left join x on x.data_doc = doc.data_doc and x.tip_doc = doc.tip_doc and x.nr_doc = doc.nr_doc
      left join lateral o_contab_regula_tva(doc.tip_doc, doc.moneda) r on true
      left join cont_fix tv on tv.functionalitate_conts = 'TVA deductibila'
      left join cont_fix tc on tc.functionalitate_conts = 'TVA colectata'
), h as materialized (
    -- the documents that may be posted by their header: payments and
    -- collections (a financial type with a way), and any other with a value
    -- on its header, when they have neither positions nor free lines (a
    -- payment with free lines is posted by them alone)
    select d.*,
           exists (select 1 from doc_poz p
                    where p.data_doc = d.data_doc and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc) as cu_poz
      from (-- the few candidates first, behind a fence (offset 0): left to
            -- itself the planner looks the free lines below up as it reads
            -- the documents, for every document of the period (a year of
            -- accounting notes), before their type says which may qualify
            select d.* from d
             where (d.financiar and d.incasare is not null or coalesce(d.val_mon, 0) <> 0
                    or coalesce(d.val_mon_tva, 0) <> 0)
            offset 0) d
       -- looked up by document: only the few documents with a header
       -- value are probed, never the year's free lines hashed
     where (select count(*) from doc_contare c
             where c.data_doc = d.data_doc and c.tip_doc = d.tip_doc and c.nr_doc = d.nr_doc
               and not c.da_nu_view_contab_det) = 0
), antet as (
    -- Header lines: what a payment holds beyond its links, declarations'
    -- VAT and tax lines, the base and VAT of a document that has nothing
    -- else.
    --
    -- What a payment or collection holds beyond its links: an advance, on
    -- the side of the partner's account its type moves, linked or not (an
    -- author's obligation credits his account, debiting the document's
    -- expense; a payment debits it). A type whose way is not known posts
    -- with both sides left empty, for the clerk to see among the errors,
    -- never one way or the other.
    select d.data_doc, d.tip_doc, d.nr_doc,
           case when d.incasare then d.conts_doc when not d.incasare then av.conts end as conts,
           case when d.incasare then d.conta_doc when not d.incasare then av.conta end as conta,
           case when d.incasare then av.conts when not d.incasare then d.conts_doc end as conts_coresp,
           case when d.incasare then av.conta when not d.incasare then d.conta_doc end as conta_coresp,
           round((r.rest * d.k)::numeric, 2)::double precision as valoare_lei, d.moneda, r.rest as valoare,
           d.moneda as moneda_coresp, r.rest as valoare_coresp, d.partener, 'Avans'::varchar as explicatie
      from h d
      left join part_mon_conta pm on pm.partener = d.partener and pm.moneda = coalesce(d.moneda, 'Lei')
     cross join lateral (select coalesce(d.val_mon, 0) - coalesce(sum(coalesce(f.val_fin, 0)), 0) as rest
                           from doc_fin f
                          where f.data_doc_fin = d.data_doc and f.tip_doc_fin = d.tip_doc
                            and f.nr_doc_fin = d.nr_doc) r
     cross join lateral o_contab_cont_avans(d.conts_avans, d.conta_avans, d.conts_direct_coresp,
                                            d.conta_direct_coresp,
                                            case when d.incasare then pm.conts_client else pm.conts_furn end,
                                            case when d.incasare then pm.conta_client else pm.conta_furn end) av
     where d.financiar and not d.cu_poz and round((r.rest * d.k)::numeric, 2) <> 0
    union all
    -- a customs declaration's VAT and taxes
    select d.data_doc, d.tip_doc, d.nr_doc, coalesce(v.conts, d.conts_tva), coalesce(v.conta, d.conta_tva),
           d.conts_doc, d.conta_doc, round((coalesce(v.val_tva, 0) * d.k)::numeric, 2)::double precision,
           d.moneda, coalesce(v.val_tva, 0), d.moneda, coalesce(v.val_tva, 0), d.partener, 'TVA'
      from h d
      join dvi_tva v on v.data_doc = d.data_doc and v.tip_doc = d.tip_doc and v.nr_doc = d.nr_doc
     where not d.financiar and not d.cu_poz
    union all
    select d.data_doc, d.tip_doc, d.nr_doc, coalesce(x.conts, d.conts_direct_coresp),
           coalesce(x.conta, d.conta_direct_coresp), d.conts_doc, d.conta_doc,
           round((coalesce(x.valoare, 0) * d.k)::numeric, 2)::double precision,
           d.moneda, coalesce(x.valoare, 0), d.moneda, coalesce(x.valoare, 0), d.partener, x.imp_taxa
      from h d
      join dvi_chelt x on x.data_doc = d.data_doc and x.tip_doc = d.tip_doc and x.nr_doc = d.nr_doc
     where not d.financiar and not d.cu_poz
    union all
    -- any other document with nothing but its header: base and VAT (a
    -- purchase's VAT charged in reverse collected, not owed to its supplier)
    select d.data_doc, d.tip_doc, d.nr_doc,
           case when s.tva and d.vanzare then d.conts_doc when s.tva then d.conts_tva
                when d.vanzare then d.conts_doc else d.conts_direct_coresp end,
           case when s.tva and d.vanzare then d.conta_doc when s.tva then d.conta_tva
                when d.vanzare then d.conta_doc else d.conta_direct_coresp end,
           case when s.tva and d.vanzare then d.conts_tva when d.vanzare then d.conts_direct_coresp
                when s.tva and s.ti then ti.conts else d.conts_doc end,
           case when s.tva and d.vanzare then d.conta_tva when d.vanzare then d.conta_direct_coresp
                when s.tva and s.ti then ti.conta else d.conta_doc end,
           round((s.val * d.k)::numeric, 2)::double precision, d.moneda, s.val, d.moneda, s.val, d.partener,
           case when s.tva then 'TVA' end
      from h d
      left join cont_fix ti on ti.functionalitate_conts = 'TVA Taxare Inversa'
     cross join lateral (select v.tva, v.val,
                                o_taxare_inversa(d.tip_doc_fel, (select t.da_nu_taxare_inversa from tip_tratare_tva t
                                                                  where t.tip_tratare_tva = d.tip_tratare_tva)) as ti
                           from (values (false, coalesce(d.val_mon, 0) - coalesce(d.val_mon_tva, 0)),
                                        (true, coalesce(d.val_mon_tva, 0))) v(tva, val)) s
     where not d.financiar and not d.cu_poz
       and not (s.tva and s.ti and d.vanzare)
       and not exists (select 1 from dvi_tva v where v.data_doc = d.data_doc and v.tip_doc = d.tip_doc
                                                  and v.nr_doc = d.nr_doc)
       and not exists (select 1 from dvi_chelt x where x.data_doc = d.data_doc and x.tip_doc = d.tip_doc
                                                    and x.nr_doc = d.nr_doc)
       and round((s.val * d.k)::numeric, 2) <> 0
), linii as (
    -- One pass over the positions, each giving the lines that apply to it:
    --   the base: a sale debits its account and credits the revenue, a
    --     purchase the other way round (a self-invoice posts no base); a
    --     line invoicing a note only what differs from the note's base;
    --   the note's base cleared (4111 = 418, 408 = 401);
    --   VAT: a sale debits its partner's account, a self-invoice the
    --     deductible VAT (the buyer owes and deducts it at once), a purchase
    --     its VAT account;
    --   the note's VAT cleared from the VAT not yet due (4428 = 418,
    --     408 = 4428);
    --   the VAT of an invoice from the European Union that no self-invoice
    --     carries: deductible against collected, the invoice's base in Lei
    --     at the standard rate of its day (tva), on its first position.
    select d.data_doc, d.tip_doc, d.nr_doc, p.scv, l.conts, l.conta, l.conts_coresp, l.conta_coresp,
           l.valoare_lei::double precision as valoare_lei, l.moneda, l.valoare, l.moneda_coresp, l.valoare_coresp,
           case when l.tva then d.com_int else coalesce(p.com_int, d.com_int) end as com_int,
           case when l.tva then d.loc else coalesce(p.loc, d.loc) end as loc,
           case when l.tva then d.activitate else coalesce(p.activitate, d.activitate) end as activitate,
           case when not l.tva then p.lot end as lot,
           case when l.tva then 'TVA' else p.articol end as articol,
           case when not l.tva then p.detaliu_articol end as detaliu_articol,
           case when not l.tva then coalesce(p.nr_obiect, d.nr_obiect) end as nr_obiect,
           case when not l.tva then coalesce(p.gr_chelt_ven_postc, d.gr_chelt_ven_postc) end as gr_chelt_ven_postc,
           d.reprezentind, d.jurnal_doc, d.aplicatie_doc, d.partener, d.imp_taxa, d.magazie_sursa,
           d.da_nu_contare, d.da_nu_in_postcalcul, d.casa, d.banca_eu, d.cont_banca_eu, d.deb_cred,
           d.eu_punct_lucru, d.data_contab, d.per_incep, d.per_sf
      from d
      join doc_poz p on p.data_doc = d.data_doc and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc
      left join av on av.data_doc = p.data_doc and av.tip_doc = p.tip_doc and av.nr_doc = p.nr_doc
                  and av.scv = p.scv
      left join articol a on a.articol = p.articol
      left join tip_tratare_tva tt
        on tt.tip_tratare_tva = o_tratare_tva_poz(p.tip_tratare_tva, a.tip_tratare_tva, d.tip_tratare_tva)
      left join cont_fix ti on ti.functionalitate_conts = 'TVA Taxare Inversa'
      left join cont_fix tv on tv.functionalitate_conts = 'TVA deductibila'
      left join cont_fix tc on tc.functionalitate_conts = 'TVA colectata'
     cross join lateral (
         select coalesce(p.cant, 0) * coalesce(p.pret, 0) as val,
                round((coalesce(p.cant, 0) * coalesce(p.pret, 0) * d.k)::numeric, 2) as lei,
                coalesce(p.cant, 0) * coalesce(p.pret, 0) * coalesce(p.proc_tva, 0) / 100.0 as val_tva,
                round((coalesce(p.cant, 0) * coalesce(p.pret, 0) * coalesce(p.proc_tva, 0) / 100.0 * d.k)::numeric,
                      2) as lei_tva,
                o_taxare_inversa(d.tip_doc_fel, tt.da_nu_taxare_inversa, a.da_nu_taxare_inversa) as ti,
                -- the self-assessed VAT of an invoice from the European
                -- Union, on its first position: its base in Lei at the
                -- standard rate of its day, rounded once for the invoice as
                -- the purchase journal rounds it
                case when d.tva_ue
                          and p.scv = (select min(q.scv) from doc_poz q
                                        where q.data_doc = p.data_doc and q.tip_doc = p.tip_doc
                                          and q.nr_doc = p.nr_doc)
                     then (select round(sum(round((coalesce(q.cant, 0) * coalesce(q.pret, 0) * d.k)::numeric, 2))
                                        * max(c.proc_tva)::numeric / 100, 2)
                             from doc_poz q
                             -- the standard rate of the day, read as a join of the query
                             cross join o_tva_grupa_zi(d.data_doc, o_grupa_tva_standard()) c
                            where q.data_doc = p.data_doc and q.tip_doc = p.tip_doc and q.nr_doc = p.nr_doc)
                end as tva_ue,
                av.scv is not null as din_aviz,
                -- the note's base in the invoice's currency
                coalesce(av.lei_aviz, 0)::double precision / coalesce(nullif(d.k, 0), 1) as val_aviz_doc) b
     cross join lateral (
         values
           (not d.autofactura and (not b.din_aviz or b.lei <> av.lei_aviz), false,
            case when d.vanzare then d.conts_doc when b.din_aviz and av.conts_linie is not null then av.conts_linie
                 else p.conts end,
            case when d.vanzare then d.conta_doc when b.din_aviz and av.conts_linie is not null then av.conta_linie
                 else p.conta end,
            case when d.vanzare then p.conts_venit else d.conts_doc end,
            case when d.vanzare then p.conta_venit else d.conta_doc end,
            b.lei - coalesce(av.lei_aviz, 0), d.moneda, b.val - b.val_aviz_doc, d.moneda, b.val - b.val_aviz_doc),
           (b.din_aviz, false,
            case when d.vanzare then d.conts_doc else av.conts_doc end,
            case when d.vanzare then d.conta_doc else av.conta_doc end,
            case when d.vanzare then av.conts_doc else d.conts_doc end,
            case when d.vanzare then av.conta_doc else d.conta_doc end,
            av.lei_aviz,
            case when d.vanzare then d.moneda else av.moneda end,
            case when d.vanzare then b.val_aviz_doc else av.val_aviz end,
            case when d.vanzare then av.moneda else d.moneda end,
            case when d.vanzare then av.val_aviz else b.val_aviz_doc end),
           -- a sale charged in reverse charges no VAT: its customer
           -- self-assesses it, the seller posts none
           (coalesce(p.proc_tva, 0) <> 0 and not (d.vanzare and b.ti), true,
            case when d.autofactura then tv.conts when d.vanzare then d.conts_doc else d.conts_tva end,
            case when d.autofactura then tv.conta when d.vanzare then d.conta_doc else d.conta_tva end,
            case when d.vanzare then d.conts_tva when b.ti then ti.conts else d.conts_doc end,
            case when d.vanzare then d.conta_tva when b.ti then ti.conta else d.conta_doc end,
            b.lei_tva, d.moneda, b.val_tva, d.moneda, b.val_tva),
           (b.din_aviz and av.lei_aviz_tva <> 0, true,
            case when d.vanzare then av.conts_tva else av.conts_doc end,
            case when d.vanzare then av.conta_tva else av.conta_doc end,
            case when d.vanzare then av.conts_doc else av.conts_tva end,
            case when d.vanzare then av.conta_doc else av.conta_tva end,
            av.lei_aviz_tva, av.moneda, av.val_aviz_tva, av.moneda, av.val_aviz_tva),
           (coalesce(b.tva_ue, 0) <> 0, true, d.conts_tva, d.conta_tva, tc.conts, tc.conta,
            b.tva_ue, 'Lei', b.tva_ue, 'Lei', b.tva_ue)
     ) l(da, tva, conts, conta, conts_coresp, conta_coresp, valoare_lei, moneda, valoare, moneda_coresp,
         valoare_coresp)
     where l.da
       -- the same period on both sides, so that the planner counts the
       -- positions of the period rather than a handful per document
       and p.data_doc between pdata_incep and pdata_sf
    union all
    select d.data_doc, d.tip_doc, d.nr_doc, null::integer,
           a.conts, a.conta, a.conts_coresp, a.conta_coresp, a.valoare_lei,
           a.moneda, a.valoare, a.moneda_coresp, a.valoare_coresp,
           d.com_int, d.loc, d.activitate, null, a.explicatie, null, d.nr_obiect, d.gr_chelt_ven_postc,
           d.reprezentind, d.jurnal_doc, d.aplicatie_doc, a.partener, d.imp_taxa, d.magazie_sursa,
           d.da_nu_contare, d.da_nu_in_postcalcul, d.casa, d.banca_eu, d.cont_banca_eu, d.deb_cred,
           d.eu_punct_lucru, d.data_contab, d.per_incep, d.per_sf
      from antet a
      join d on d.data_doc = a.data_doc and d.tip_doc = a.tip_doc and d.nr_doc = a.nr_doc
    union all
    select d.data_doc, d.tip_doc, d.nr_doc, c.scv,
           c.conts_db, c.conta_db, c.conts_cr, c.conta_cr, c.valoare_lei,
           c.moneda_db, c.valoare_db,
           coalesce(c.moneda_cr, c.moneda_db), case when c.moneda_cr is null then c.valoare_db else c.valoare_cr end,
           coalesce(c.com_int, d.com_int), coalesce(c.loc, d.loc), coalesce(c.activitate, d.activitate), null,
           null, c.explicatie, coalesce(c.nr_obiect, d.nr_obiect),
           coalesce(c.gr_chelt_ven_postc, d.gr_chelt_ven_postc),
           d.reprezentind, coalesce(c.jurnal, d.jurnal_doc), coalesce(c.aplicatie, d.aplicatie_doc),
           coalesce(c.partener, d.partener), d.imp_taxa, d.magazie_sursa,
           d.da_nu_contare, d.da_nu_in_postcalcul, d.casa, d.banca_eu, d.cont_banca_eu, d.deb_cred,
           d.eu_punct_lucru, coalesce(c.data_contare, d.data_contab), d.per_incep, d.per_sf
      from d
      join doc_contare c on c.data_doc = d.data_doc and c.tip_doc = d.tip_doc and c.nr_doc = d.nr_doc
     where plibere
       and not c.da_nu_view_contab_det
       -- the same period on both sides: the year's lines hashed, not
       -- looked up note by note
       and c.data_doc between pdata_incep and pdata_sf
    union all
    -- the exchange differences of the period's set-offs, lines of the
    -- reducing document dated on the set-off's day
    select s.data_set, r.tip_doc, r.nr_doc, null::integer,
           case when s.partener_cr then s.conts_dif_curs else s.conts_part end,
           case when s.partener_cr then s.conta_dif_curs else s.conta_part end,
           case when s.partener_cr then s.conts_part else s.conts_dif_curs end,
           case when s.partener_cr then s.conta_part else s.conta_dif_curs end,
           s.lei::double precision, 'Lei'::varchar, s.lei::double precision, 'Lei'::varchar, s.lei::double precision,
           r.com_int, r.loc, r.activitate, null, 'Diferente de curs'::varchar, null, r.nr_obiect,
           r.gr_chelt_ven_postc,
           r.reprezentind, coalesce(r.jurnal, rt.jurnal), rt.aplicatie, s.partener, r.imp_taxa, r.magazie_sursa,
           r.da_nu_contare, r.da_nu_in_postcalcul, r.casa, r.banca_eu, r.cont_banca_eu, r.deb_cred,
           r.eu_punct_lucru, s.data_set, pdata_incep, pdata_sf
      from (select z.data_doc_rosu, z.tip_doc_rosu, z.nr_doc_rosu,
                   o_data_repartizare(z.data_repartizare, z.data_doc_rosu, z.data_doc_negru) as data_set,
                   nullif(btrim(z.conts_dif_curs), '')::varchar as conts_dif_curs,
                   nullif(btrim(z.conta_dif_curs), '')::varchar as conta_dif_curs,
                   round(abs(z.val_dif_curs)::numeric, 2) as lei,
                   -- the partner's account credited: a supplier's loss, a
                   -- customer's gain is debited to it
                   (z.val_dif_curs > 0) = (bt.grupa is distinct from 'Clienti') as partener_cr,
                   coalesce(g.conts_doc_lei, b.conts_doc) as conts_part,
                   coalesce(g.conta_doc_lei, b.conta_doc) as conta_part, b.partener
              from doc_dimin z
              join doc b on b.data_doc = z.data_doc_negru and b.tip_doc = z.tip_doc_negru
                        and b.nr_doc = z.nr_doc_negru
              join tip_doc bt on bt.tip_doc = b.tip_doc
              left join view_factce_geaman g on g.data_doc = b.data_doc and g.tip_doc = b.tip_doc
                                            and g.nr_doc = b.nr_doc
             where o_data_repartizare(z.data_repartizare, z.data_doc_rosu, z.data_doc_negru)
                       between pdata_incep and pdata_sf
               and round(abs(z.val_dif_curs)::numeric, 2) <> 0
               and b.data_anulare is null) s
      join doc r on r.data_doc = s.data_doc_rosu and r.tip_doc = s.tip_doc_rosu and r.nr_doc = s.nr_doc_rosu
      join tip_doc rt on rt.tip_doc = r.tip_doc
     where o_contab_posteaza(r.da_nu_contare, rt.da_nu_contare, r.data_anulare)
    union all
    -- Every link of a posted payment or collection (one with free lines is
    -- posted by them alone), written once, as lines of the payment. On the
    -- payment's day it settles the paid document's account (the guarantee
    -- account for a guarantee link, the Lei invoice's for an external
    -- invoice that has one); a link allocated after that day, on an advance
    -- account that is not the document's own (o_contab_legatura_amanata),
    -- stands on that account at the payment's value until the day of its
    -- allocation, when a line dated that day moves it to the document's.
    -- Each of these steps has one shape: the partner's side (at the paid
    -- document's rate, the advance's at the payment's) against the other
    -- side (at the payment's rate), debited or credited the way the
    -- payment's type moves the partner's account (tip_doc.sens_partener),
    -- what the two differ in Lei to the exchange-difference accounts; a
    -- type whose way is not known posts the step with both sides empty.
    select e.zi, m.tip_doc, m.nr_doc, null::integer,
           case when m.incasare then x.conts_cr when not m.incasare then x.conts_db end,
           case when m.incasare then x.conta_cr when not m.incasare then x.conta_db end,
           case when m.incasare then x.conts_db when not m.incasare then x.conts_cr end,
           case when m.incasare then x.conta_db when not m.incasare then x.conta_cr end,
           x.valoare_lei::double precision,
           case when m.incasare then x.moneda_cr else x.moneda_db end,
           case when m.incasare then x.valoare_cr else x.valoare_db end,
           case when m.incasare then x.moneda_db else x.moneda_cr end,
           case when m.incasare then x.valoare_db else x.valoare_cr end,
           m.com_int, m.loc, m.activitate, null, x.explicatie, null, m.nr_obiect, m.gr_chelt_ven_postc,
           m.reprezentind, m.jurnal, m.aplicatie, m.partener, m.imp_taxa, m.magazie_sursa,
           m.da_nu_contare, m.da_nu_in_postcalcul, m.casa, m.banca_eu, m.cont_banca_eu, m.deb_cred,
           m.eu_punct_lucru, e.data_contare, pdata_incep, pdata_sf
      from (select r.data_doc, r.tip_doc, r.nr_doc, r.com_int, r.loc, r.activitate, r.nr_obiect,
                   r.gr_chelt_ven_postc, r.reprezentind, coalesce(r.jurnal, rt.jurnal) as jurnal, rt.aplicatie,
                   r.imp_taxa, r.magazie_sursa, r.da_nu_contare, r.da_nu_in_postcalcul, r.casa, r.banca_eu,
                   r.cont_banca_eu, r.deb_cred, r.eu_punct_lucru, r.data_contab, r.conts_doc, r.conta_doc,
                   r.moneda, rt.sens_partener = 'C' as incasare, a.data_rep,
                   o_contab_legatura_amanata(a.data_rep, r.data_doc, av.conts, av.conta, l.conts_part,
                                             l.conta_part) as amanata,
                   av.conts as conts_av, av.conta as conta_av, l.conts_part, l.conta_part, l.moneda_part,
                   coalesce(f.val_fin, 0) as val_fin,
                   round((coalesce(f.val_fin, 0) * coalesce(r.curs, 1))::numeric, 2) as lei_fin,
                   coalesce(f.val_com, 0) * case when f.da_nu_garantie then 1 else coalesce(g.k, 1) end as val_part,
                   -- the paid document's side at its rate: for a document
                   -- in a currency posted by its lines, the link's share of
                   -- what its lines (each rounded) put on the partner's
                   -- account, counted from the links before it, so that the
                   -- links settling it in full move all of it and its
                   -- account closes; else the link's value at that rate
                   coalesce(round((lp.inainte + coalesce(f.val_com, 0)::numeric) * lp.lei / c.val_mon::numeric, 2)
                            - round(lp.inainte * lp.lei / c.val_mon::numeric, 2),
                            round((coalesce(f.val_com, 0) * coalesce(c.curs, 1))::numeric, 2)) as lei_part,
                   coalesce(c.partener, r.partener) as partener
              from doc_fin f
              join doc r on r.data_doc = f.data_doc_fin and r.tip_doc = f.tip_doc_fin and r.nr_doc = f.nr_doc_fin
              join tip_doc rt on rt.tip_doc = r.tip_doc
              join doc c on c.data_doc = f.data_doc_com and c.tip_doc = f.tip_doc_com and c.nr_doc = f.nr_doc_com
              left join view_factce_geaman g on g.data_doc = c.data_doc and g.tip_doc = c.tip_doc
                                            and g.nr_doc = c.nr_doc
              left join part_mon_conta pm on pm.partener = r.partener and pm.moneda = coalesce(r.moneda, 'Lei')
              left join lateral (
                  select x.lei,
                         coalesce((select sum(e.val_com)::numeric
                                     from doc_fin e
                                     join doc er on er.data_doc = e.data_doc_fin and er.tip_doc = e.tip_doc_fin
                                               and er.nr_doc = e.nr_doc_fin
                                    where e.data_doc_com = c.data_doc and e.tip_doc_com = c.tip_doc
                                      and e.nr_doc_com = c.nr_doc and not coalesce(e.da_nu_garantie, false)
                                      and er.data_anulare is null and e.id_doc_fin < f.id_doc_fin), 0) as inainte
                    from o_doc_lei_partener(c.data_doc, c.tip_doc, c.nr_doc) x
                   where coalesce(c.moneda, 'Lei') <> 'Lei' and not coalesce(f.da_nu_garantie, false)
                     and coalesce(c.val_mon, 0) <> 0 and x.lei is not null) lp on true
             cross join lateral (select o_data_repartizare(f.data_repartizare, r.data_doc, f.data_doc_com)
                                            as data_rep) a
             cross join lateral (
                 select coalesce(case when f.da_nu_garantie then c.conts_gar end, g.conts_doc_lei, c.conts_doc),
                        coalesce(case when f.da_nu_garantie then c.conta_gar end, g.conta_doc_lei, c.conta_doc),
                        coalesce(case when not f.da_nu_garantie then g.moneda_lei end, c.moneda)
             ) l(conts_part, conta_part, moneda_part)
             cross join lateral o_contab_cont_avans(
                 r.conts_avans, r.conta_avans, r.conts_direct_coresp, r.conta_direct_coresp,
                 case when rt.sens_partener = 'C' then pm.conts_client else pm.conts_furn end,
                 case when rt.sens_partener = 'C' then pm.conta_client else pm.conta_furn end
             ) av
             -- a link counts on or after its payment's day: the period's end
             -- reaches the links through their index
             where f.data_doc_fin <= pdata_sf
               and (f.data_doc_fin >= pdata_incep or a.data_rep between pdata_incep and pdata_sf)
               and rt.clasa = 'Financiar'
               and o_contab_posteaza(r.da_nu_contare, rt.da_nu_contare, r.data_anulare)
               and not exists (select 1 from doc_contare z
                                where z.data_doc = r.data_doc and z.tip_doc = r.tip_doc and z.nr_doc = r.nr_doc
                                  and not z.da_nu_view_contab_det)) m
     -- the steps of the period: the payment's day (on the advance when the
     -- link is allocated later), and the later day of its allocation
     cross join lateral (
         select m.data_doc, m.data_contab,
                case when m.amanata then m.conts_av else m.conts_part end,
                case when m.amanata then m.conta_av else m.conta_part end,
                case when m.amanata then m.moneda else m.moneda_part end,
                case when m.amanata then m.val_fin else m.val_part end,
                case when m.amanata then m.lei_fin else m.lei_part end,
                m.conts_doc, m.conta_doc
          where m.data_doc between pdata_incep and pdata_sf
         union all
         select m.data_rep, m.data_rep, m.conts_part, m.conta_part, m.moneda_part, m.val_part, m.lei_part,
                m.conts_av, m.conta_av
          where m.amanata and m.data_rep between pdata_incep and pdata_sf
     ) e(zi, data_contare, conts_part, conta_part, moneda_part, val_part, lei_part, conts_alt, conta_alt)
      left join cont_fix fav on fav.functionalitate_conts = 'Diferente de curs favorabile'
      left join cont_fix nef on nef.functionalitate_conts = 'Diferente de curs nefavorabile'
     -- the step as a payment writes it (a collection is its mirror image):
     -- debit the partner's side, credit the other; the other side moving
     -- more Lei is a loss on a payment (a gain on a collection), the
     -- partner's side moving more a gain (a loss)
     cross join lateral (
         select e.conts_part, e.conta_part, e.conts_alt, e.conta_alt, least(e.lei_part, m.lei_fin),
                e.moneda_part, e.val_part, m.moneda, m.val_fin, null::varchar
         union all
         select case when m.incasare then fav.conts else nef.conts end,
                case when m.incasare then fav.conta else nef.conta end,
                e.conts_alt, e.conta_alt, m.lei_fin - e.lei_part, 'Lei', (m.lei_fin - e.lei_part)::double precision,
                'Lei', (m.lei_fin - e.lei_part)::double precision, 'Diferente de curs'
          where m.lei_fin > e.lei_part
         union all
         select e.conts_part, e.conta_part, case when m.incasare then nef.conts else fav.conts end,
                case when m.incasare then nef.conta else fav.conta end,
                e.lei_part - m.lei_fin, 'Lei', (e.lei_part - m.lei_fin)::double precision, 'Lei',
                (e.lei_part - m.lei_fin)::double precision, 'Diferente de curs'
          where e.lei_part > m.lei_fin
     ) x(conts_db, conta_db, conts_cr, conta_cr, valoare_lei, moneda_db, valoare_db, moneda_cr, valoare_cr,
         explicatie)
)
select l.conts, l.conta, l.conts_coresp, l.conta_coresp, l.valoare_lei, l.reprezentind,
       l.data_doc, l.tip_doc, l.nr_doc, l.com_int, l.loc, l.jurnal_doc::varchar(10) as jurnal,
       l.moneda, l.valoare, l.moneda_coresp, l.valoare_coresp,
       l.aplicatie_doc::varchar(50) as aplicatie, l.scv, l.articol::varchar(200) as articol, l.detaliu_articol,
       l.partener, l.imp_taxa, l.activitate, l.lot, l.magazie_sursa, l.da_nu_contare, l.da_nu_in_postcalcul,
       l.nr_obiect, l.gr_chelt_ven_postc, l.casa, l.banca_eu, l.cont_banca_eu, l.deb_cred, l.eu_punct_lucru,
       case when coalesce(l.conts, '') = '' or coalesce(l.conta, '') = '' then 'Cont debit necompletat'
            when not exists (select 1 from conta a where a.conts = l.conts and a.conta = l.conta)
                then 'Cont debit inexistent ' || l.conta
            else '' end::varchar(100) as eroare1,
       case when coalesce(l.conts_coresp, '') = '' or coalesce(l.conta_coresp, '') = ''
                then 'Cont credit necompletat'
            when not exists (select 1 from conta a where a.conts = l.conts_coresp and a.conta = l.conta_coresp)
                then 'Cont credit inexistent ' || l.conta_coresp
            else '' end::varchar(100) as eroare2,
       case when l.valoare_lei is null or l.valoare_lei = 'NaN'::double precision then 'Valoare lei necompletata'
            else '' end::varchar(100) as eroare3,
       l.data_contab as data_contare, l.per_incep as data_incep, l.per_sf as data_sf
  from linii l
$$;

-- The posting lines of the period in data_list.
create view view_contab_det as
select v.* from data_list l cross join lateral o_contab_det(l.data_incep, l.data_sf) v;

-- ---------------------------------------------------------------------------
-- The note of a non-bank financial institution for a period: the interest
-- of the bank deposits earned in it, debit 5187 (interest receivable),
-- credit 766 (interest income), written as one note of the issuing company
-- ("NC", number IFN + year and month) and written again on each call.
-- True when the period had interest to post.
-- ---------------------------------------------------------------------------
create or replace function o_contab_notaIFN(pdata_incep date, pdata_sf date, pemitent text)
returns boolean language plpgsql as $$
declare
    lnr  varchar(15) := 'IFN' || to_char(pdata_sf, 'YYYYMM');
    lval numeric(18,2);
begin
    delete from doc where data_doc = pdata_sf and tip_doc = 'NC' and nr_doc = lnr;
    select coalesce(sum(valoare_lei), 0) into lval
      from depozit_bancar_ist_dob
     where data_incep between pdata_incep and pdata_sf;
    if lval = 0 then
        return false;
    end if;
    insert into doc (data_doc, tip_doc, nr_doc, emitent, reprezentind, moneda, curs, da_nu_contare, data_contab)
    values (pdata_sf, 'NC', lnr, pemitent, 'Dobanzi depozite bancare', 'Lei', 1, true, pdata_sf);
    insert into doc_contare (data_doc, tip_doc, nr_doc, scv, explicatie, jurnal, conts_db, conta_db, moneda_db,
                             valoare_db, curs_db, conts_cr, conta_cr, moneda_cr, valoare_cr, curs_cr, valoare_lei,
                             aplicatie, data_contare)
    values (pdata_sf, 'NC', lnr, 1, 'Dobanzi depozite bancare', 'JD', '5187', '5187', 'Lei', lval, 1,
            '766', '766', 'Lei', lval, 1, lval, 'Contabilitate', pdata_sf);
    return true;
end $$;

-- Fills the accounts a document of any type left empty from the posting rule
-- of its type and currency, and a position's from its article.
create or replace function o_contab_contare_implicita()
returns integer language plpgsql as $$
declare
    ldoc integer;
    lpoz integer;
begin
    update doc d
       set conts_doc = coalesce(d.conts_doc, r.conts_doc), conta_doc = coalesce(d.conta_doc, r.conta_doc),
           conts_doc_tva = coalesce(d.conts_doc_tva, r.conts_doc_tva),
           conta_doc_tva = coalesce(d.conta_doc_tva, r.conta_doc_tva)
      from regula_contare r
     where r.tip_doc = d.tip_doc and r.moneda = coalesce(d.moneda, 'Lei')
       and not coalesce(r.discontinued, false)
       and ((d.conts_doc is null and r.conts_doc is not null)
            or (d.conts_doc_tva is null and r.conts_doc_tva is not null));
    get diagnostics ldoc = row_count;
    update doc_poz p
       set conts = coalesce(p.conts, a.conts_chelt), conta = coalesce(p.conta, a.conta_chelt),
           conts_venit = coalesce(p.conts_venit, a.conts_venit), conta_venit = coalesce(p.conta_venit, a.conta_venit)
      from articol a
     where a.articol = p.articol
       and ((p.conts is null and a.conts_chelt is not null) or (p.conts_venit is null and a.conts_venit is not null));
    get diagnostics lpoz = row_count;
    return ldoc + lpoz;
end $$;

-- The positions of the period's documents whose analytic account is not in
-- the chart but whose synthetic account has exactly one analytic: that one
-- is put in. Returns the positions mended.
create or replace function o_zizin_cont_upd(pdata_incep date, pdata_sf date)
returns table (nr_pozitii integer) language plpgsql as $$
declare
    ln integer;
begin
    update doc_poz p
       set conta = u.conta
      from (select conts, min(conta) as conta from conta group by conts having count(*) = 1) u
     where p.data_doc between pdata_incep and pdata_sf
       and p.conts = u.conts and p.conta is distinct from u.conta
       and not exists (select 1 from conta a where a.conts = p.conts and a.conta = p.conta);
    get diagnostics ln = row_count;
    return query select ln;
end $$;

-- ---------------------------------------------------------------------------
-- Personalised posting: the installation's fiscal codes select the
-- procedure the button runs, in this table's order; `buton_vizibil` false
-- keeps the button hidden for that code. `mesaj_rezultat` says whether the
-- procedure's result is shown as the message (else a true result shows the
-- fixed confirmation). Each procedure applies its installation's account
-- rules (contare_personalizata_regula) to the positions of the period in
-- data_list that have no account.
-- ---------------------------------------------------------------------------
create table contare_personalizata (
    ordine                           integer not null,
    cod_cci                          text not null,
    procedura                        text not null,
    mesaj_rezultat                   boolean not null default false,
    buton_vizibil                    boolean not null default true,
    constraint contare_personalizata_pk primary key (ordine, cod_cci)
);

create table contare_personalizata_regula (
    procedura                        text not null,
    tip_doc                          varchar(7) not null,
    conts                            varchar(7) not null,
    conta                            varchar(25) not null,
    constraint contare_personalizata_regula_pk primary key (procedura, tip_doc)
);

create or replace function o_contare_personalizata_aplica(pprocedura text)
returns integer language plpgsql as $$
declare
    ln integer;
begin
    update doc_poz p
       set conts = r.conts, conta = r.conta
      from contare_personalizata_regula r, data_list l
     where r.procedura = pprocedura and r.tip_doc = p.tip_doc
       and p.data_doc between l.data_incep and l.data_sf
       and (p.conts is null or p.conta is null);
    get diagnostics ln = row_count;
    return ln;
end $$;

do $$
declare
    lname text;
begin
    foreach lname in array array['o_dodavevura_update_conturi', 'o_varir_adadi_update_conturi',
                                 'o_dedo_darir_avireru_update_conturi', 'o_vavaro_update_conturi',
                                 'o_vazu_update_conturi'] loop
        execute format('create or replace function %I(out result boolean) language sql as %L', lname,
                       format('select o_contare_personalizata_aplica(%L) >= 0', lname));
    end loop;
    foreach lname in array array['o_virez_izura_update_conturi', 'o_dizevaruved_update_conturi',
                                 'o_abc_update_conturi', 'o_depozitar_update_conturi',
                                 'o_contab_contare_implicita_rovor'] loop
        execute format('create or replace function %I(out result text) language sql as %L', lname,
                       format('select %L || o_contare_personalizata_aplica(%L)', 'Pozitii actualizate: ', lname));
    end loop;
end $$;

-- ---------------------------------------------------------------------------
-- Cost accounting: the allocation of a fixed asset's monthly depreciation
-- to orders, places and groups from a date on (the latest row not after a
-- month's end applies to that month), and the month's turnover.
-- ---------------------------------------------------------------------------
create table mif_postc (
    nr_inv                           numeric(19,0) not null,
    data_aplicare                    date not null,
    loc                              varchar(25),
    gr_chelt_ven_postc               varchar(25),
    com_int                          varchar(25),
    proc_cota_amortizare             double precision not null default 0,
    constraint mif_postc_pk primary key (nr_inv, data_aplicare, loc),
    constraint mif_postc_mifix_fk foreign key (nr_inv) references mifix (nr_inv) on update cascade on delete cascade
);

create table postcalcul_rulaj (
    chelt_ven                        varchar(1),
    com_int                          varchar(25),
    loc                              varchar(25),
    gr_chelt_ven_postc               varchar(25),
    tip_obiect_urm_chelt             varchar(25),
    valoare_lei                      double precision,
    partener                         varchar(100),
    data_doc                         date,
    tip_doc                          varchar(7),
    nr_doc                           varchar(15),
    data_inchid_comanda              date,
    scv                              integer,
    conts                            varchar(7),
    conta                            varchar(25),
    conts_gest                       varchar(7),
    conta_gest                       varchar(25),
    emitent                          varchar(100),
    articol                          varchar(200),
    explicatie                       varchar(200),
    magazie_sursa                    varchar(5),
    da_nu_regie                      boolean,
    activitate                       varchar(50),
    da_nu_chelt_postc                boolean,
    gr_chelt_ven_postc_sup           varchar(25),
    eu_punct_lucru                   varchar(50),
    data_sf                          date,
    data_incep                       date,
    valoare_lei_totala               double precision,
    scv_det                          integer,
    coef_ore                         double precision,
    ore                              double precision,
    com_int_sup                      varchar(25),
    nr_inv                           numeric(19,0),
    detaliu_articol                  varchar(100),
    nr_obiect                        varchar(20),
    da_nu_in_postcalcul              boolean
);
create index postcalcul_rulaj_doc_ix on postcalcul_rulaj (data_doc, tip_doc, nr_doc);

-- ---------------------------------------------------------------------------
-- The cost-accounting turnover of a period: an expense (C) for every posting
-- line debiting a class 6 account, a revenue (V) for every line crediting a
-- class 7 account, each split over the position's cost-accounting detail
-- lines when it has them; and each fixed asset's monthly depreciation (its
-- yearly percentage of the inventory value, over twelve) as an expense of the
-- allocation rows in force at the period's end. The rows have the columns of
-- postcalcul_rulaj, in its order.
-- ---------------------------------------------------------------------------
create function o_postc_rulaj_det(pdata_incep date, pdata_sf date)
returns setof postcalcul_rulaj
language sql stable as $$
with per as (
    select pdata_incep as data_incep, pdata_sf as data_sf
), cv as (
    select case when left(v.conts, 1) = '6' then 'C' else 'V' end as chelt_ven,
           case when left(v.conts, 1) = '6' then v.conts else v.conts_coresp end as pconts,
           case when left(v.conts, 1) = '6' then v.conta else v.conta_coresp end as pconta,
           v.*
      from o_contab_det(pdata_incep, pdata_sf) v
     where (left(v.conts, 1) = '6' or left(v.conts_coresp, 1) = '7')
       and not coalesce(v.da_nu_in_postcalcul, false)
), lin as (
    select cv.chelt_ven, coalesce(det.com_int, cv.com_int) as com_int, coalesce(det.loc, cv.loc) as loc,
           coalesce(det.gr_chelt_ven_postc, cv.gr_chelt_ven_postc) as gr_chelt_ven_postc,
           coalesce(det.nr_obiect, cv.nr_obiect) as nr_obiect,
           case when det.scv_det is null then cv.valoare_lei
                else coalesce(det.val_mon, 0) * coalesce(d.curs, 1) end as valoare_lei,
           cv.valoare_lei as valoare_lei_totala, det.scv_det,
           cv.partener, cv.data_doc, cv.tip_doc, cv.nr_doc, cv.scv, cv.pconts as conts, cv.pconta as conta, d.emitent,
           cv.articol, cv.detaliu_articol, left(cv.reprezentind, 200) as explicatie, cv.magazie_sursa,
           cv.activitate, cv.eu_punct_lucru, cv.da_nu_in_postcalcul, null::numeric(19,0) as nr_inv,
           cv.data_incep, cv.data_sf
      from cv
      join doc d on d.data_doc = cv.data_doc and d.tip_doc = cv.tip_doc and d.nr_doc = cv.nr_doc
      left join doc_poz_det_postc det
        on det.data_doc = cv.data_doc and det.tip_doc = cv.tip_doc and det.nr_doc = cv.nr_doc
       and det.scv = cv.scv and cv.articol is distinct from 'TVA'
    union all
    select 'C', a.com_int, a.loc, a.gr_chelt_ven_postc, null,
           round((m.val_inv * a.proc_cota_amortizare / 100.0 / 12.0)::numeric, 2)::double precision,
           round((m.val_inv * a.proc_cota_amortizare / 100.0 / 12.0)::numeric, 2)::double precision, null,
           null, per.data_sf, null, null, null, '6811', '6811', null,
           null, null, left(m.den_mif, 200), null, null, null, false, m.nr_inv, per.data_incep, per.data_sf
      from mifix m
     cross join per
      join mif_postc a on a.nr_inv = m.nr_inv
       and a.data_aplicare = (select max(x.data_aplicare) from mif_postc x
                               where x.nr_inv = m.nr_inv and x.data_aplicare <= per.data_sf)
     where m.data_doc_ies is null and coalesce(m.data_doc_intr, per.data_sf) <= per.data_sf
)
select lin.chelt_ven::varchar(1), lin.com_int::varchar(25), lin.loc::varchar(25),
       lin.gr_chelt_ven_postc::varchar(25), o.tip_obiect_urm_chelt::varchar(25), lin.valoare_lei,
       lin.partener::varchar(100), lin.data_doc, lin.tip_doc::varchar(7), lin.nr_doc::varchar(15),
       ci.data_sf as data_inchid_comanda, lin.scv, lin.conts::varchar(7), lin.conta::varchar(25), l.conts_gest,
       l.conta_gest, lin.emitent::varchar(100), lin.articol::varchar(200), lin.explicatie::varchar(200),
       lin.magazie_sursa::varchar(5), ci.da_nu_regie, lin.activitate::varchar(50), g.da_nu_chelt_postc,
       g.gr_chelt_ven_postc_sup, lin.eu_punct_lucru::varchar(50), lin.data_sf, lin.data_incep,
       lin.valoare_lei_totala, lin.scv_det, null::double precision as coef_ore, null::double precision as ore,
       ci.com_int_sup, lin.nr_inv, lin.detaliu_articol::varchar(100), lin.nr_obiect::varchar(20),
       lin.da_nu_in_postcalcul
  from lin
  left join com_int ci on ci.com_int = lin.com_int
  left join loc l on l.loc = lin.loc
  left join gr_chelt_ven_postc g on g.gr_chelt_ven_postc = lin.gr_chelt_ven_postc
  left join obiect_urm_chelt o on o.nr_obiect = lin.nr_obiect
$$;

-- The month's turnover: the function's rows for data_list's period.
create view view_postc_rulaj_det as
select f.chelt_ven::varchar(1) as chelt_ven, f.com_int::varchar(25) as com_int, f.loc::varchar(25) as loc,
       f.gr_chelt_ven_postc::varchar as gr_chelt_ven_postc, f.tip_obiect_urm_chelt::varchar(25) as tip_obiect_urm_chelt,
       f.valoare_lei, f.partener::varchar as partener, f.data_doc, f.tip_doc::varchar as tip_doc,
       f.nr_doc::varchar as nr_doc, f.data_inchid_comanda, f.scv, f.conts::varchar as conts, f.conta::varchar as conta,
       f.conts_gest::varchar(7) as conts_gest, f.conta_gest::varchar(25) as conta_gest, f.emitent::varchar as emitent,
       f.articol::varchar as articol, f.explicatie::varchar(200) as explicatie,
       f.magazie_sursa::varchar as magazie_sursa, f.da_nu_regie, f.activitate::varchar as activitate,
       f.da_nu_chelt_postc, f.gr_chelt_ven_postc_sup::varchar(25) as gr_chelt_ven_postc_sup,
       f.eu_punct_lucru::varchar as eu_punct_lucru, f.data_sf, f.data_incep, f.valoare_lei_totala, f.scv_det,
       f.coef_ore, f.ore, f.com_int_sup::varchar(25) as com_int_sup, f.nr_inv, f.detaliu_articol::varchar as detaliu_articol,
       f.nr_obiect::varchar as nr_obiect, f.da_nu_in_postcalcul
  from (select data_incep, data_sf from data_list limit 1) l
 cross join lateral o_postc_rulaj_det(l.data_incep, l.data_sf) f;

-- The errors of the stored turnover: eroare1 no order, eroare2 no cost
-- place, eroare3 no group, eroare4 an order closed before the document,
-- eroare5 a group that is not in the nomenclature.
create view view_postc_erori as
select * from (
    select r.chelt_ven, r.data_doc, r.tip_doc, r.nr_doc, r.com_int, r.loc, r.gr_chelt_ven_postc, r.scv,
           r.valoare_lei, r.data_inchid_comanda,
           case when coalesce(r.com_int, '') = '' then 'Comanda necompletata' else '' end::varchar(100) as eroare1,
           case when coalesce(r.loc, '') = '' then 'Loc necompletat' else '' end::varchar(100) as eroare2,
           case when coalesce(r.gr_chelt_ven_postc, '') = '' then 'Grupa necompletata' else '' end::varchar(100)
               as eroare3,
           case when r.data_inchid_comanda < r.data_doc then 'Comanda inchisa la ' || to_char(r.data_inchid_comanda, 'DD.MM.YYYY')
                else '' end::varchar(100) as eroare4,
           case when coalesce(r.gr_chelt_ven_postc, '') <> ''
                 and not exists (select 1 from gr_chelt_ven_postc g where g.gr_chelt_ven_postc = r.gr_chelt_ven_postc)
                then 'Grupa inexistenta' else '' end::varchar(100) as eroare5,
           r.da_nu_regie, r.da_nu_chelt_postc, r.valoare_lei_totala
      from postcalcul_rulaj r) e
 where e.eroare1 <> '' or e.eroare2 <> '' or e.eroare3 <> '' or e.eroare4 <> '' or e.eroare5 <> '';
