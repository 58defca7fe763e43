#pragma once
// The trial balance's floor and the data it is measured on, shared by the
// benchmark (which times the floor against the balance) and by the test that
// holds the floor to the balance's sums (so that the two are the same work).
//
// The data: accounting notes of ten free posting lines each, every day of
// 2025, between the chart's first forty analytic accounts in lei, and a
// payment order for every hundredth note, linked to an open supplier
// invoice of the demo. The script adds to what an earlier run of it left,
// up to :nr lines (and :nr / 1000 payments), so that one database grows from
// one size to the next.
//
// The floor: the cheapest statement that gives the balance's sums over the
// same rows. The balance counts the posting lines the database derives from
// the documents (o_contab_det: positions, headers, payment links, set-offs
// and the free lines, of the documents that post) from the day after the
// latest closing stored before the year (conta_sold; every earlier posting
// when there is none) to the month's last day, and the stored closing. The
// floor reads each of those lines once (the free lines straight, the others
// through the derivation, as the balance's sums do), sums them by pair of accounts, their
// two currencies and the phase (before the year, the year before the month,
// the month), splits the few hundred pairs into their sides, adds the
// closing and gives, per analytic account and per synthetic account, the
// opening, the year's turnover before the month and the month's, in lei and
// in the account's currency. It skips all the balance adds: the work
// points, the presentation (totals, final balances, sides, rounding), the
// account names.

#include "platform/db/connection.h"
#include "platform/db/params.h"

#include <QDate>
#include <QStringList>

namespace yrk::bench::accountinglists {

inline const char* const kGenerate = R"(
create temp table bench_conturi as
select row_number() over (order by conts, conta) - 1 as k, conts, conta
  from (select conts, conta from conta where coalesce(moneda, 'Lei') = 'Lei' order by conts, conta limit 40) c;

create temp table bench_note as
select i
  from generate_series(cast((select count(*) from doc where tip_doc = 'NC' and nr_doc like 'BB%') as integer),
                       cast(:nr as integer) / 10 - 1) i;

insert into doc (data_doc, tip_doc, nr_doc, emitent, reprezentind, moneda, curs, da_nu_contare, data_contab,
                 eu_punct_lucru)
select date '2025-01-01' + (i % 365), 'NC', 'BB' || lpad(i::text, 8, '0'), 'YRK', 'Note contabile', 'Lei', 1, true,
       date '2025-01-01' + (i % 365), case when i % 3 = 0 then 'Punct Lucru Ploiesti' else 'Sediu Bucuresti' end
  from bench_note;

insert into doc_contare (data_doc, tip_doc, nr_doc, scv, explicatie, jurnal, conts_db, conta_db, moneda_db,
                         valoare_db, curs_db, conts_cr, conta_cr, moneda_cr, valoare_cr, curs_cr, valoare_lei,
                         aplicatie, data_contare)
select d.data_doc, d.tip_doc, d.nr_doc, j, 'Inregistrare', 'JD', db.conts, db.conta, 'Lei', v.valoare, 1,
       cr.conts, cr.conta, 'Lei', v.valoare, 1, v.valoare, 'Contabilitate', d.data_doc
  from bench_note n
  join doc d on d.data_doc = date '2025-01-01' + (n.i % 365) and d.tip_doc = 'NC'
            and d.nr_doc = 'BB' || lpad(n.i::text, 8, '0')
 cross join generate_series(1, 10) j
 cross join (select count(*) as n from bench_conturi) nc
 cross join lateral (select (10 + (j * 37 + right(d.nr_doc, 3)::int * 11) % 990)::double precision as valoare,
                            (j * 7 + right(d.nr_doc, 4)::int) % nc.n as kdb) v
  join bench_conturi db on db.k = v.kdb
  join bench_conturi cr on cr.k = (v.kdb + 1 + j % (nc.n - 1)) % nc.n;

-- the payments: one link each, to one of the demo's supplier invoices that
-- a payment leaves open (at most 99 lei)
create temp table bench_facturi as
select row_number() over (order by d.data_doc, d.nr_doc) - 1 as k, d.data_doc, d.tip_doc, d.nr_doc
  from doc d
  join view_doc_com_rest_curent r on r.data_doc = d.data_doc and r.tip_doc = d.tip_doc and r.nr_doc = d.nr_doc
 where d.tip_doc = 'FactFI' and coalesce(d.moneda, 'Lei') = 'Lei' and d.conts_doc is not null
   and r.rest_mon_com >= 100;

insert into doc (data_doc, tip_doc, nr_doc, emitent, partener, moneda, curs, val_mon, da_nu_contare, conts_doc,
                 conta_doc, eu_punct_lucru)
select date '2025-01-01' + (i % 365), 'OP_PL', 'BP' || lpad(i::text, 8, '0'), 'YRK', f.partener, 'Lei', 1,
       10 + i % 90, true, '5121', '5121.01', 'Sediu Bucuresti'
  from generate_series(cast((select count(*) from doc where tip_doc = 'OP_PL' and nr_doc like 'BP%') as integer),
                       cast(:nr as integer) / 1000 - 1) i
  join bench_facturi b on b.k = i % (select count(*) from bench_facturi)
  join doc f on f.data_doc = b.data_doc and f.tip_doc = b.tip_doc and f.nr_doc = b.nr_doc;

insert into doc_fin (data_doc_fin, tip_doc_fin, nr_doc_fin, data_doc_com, tip_doc_com, nr_doc_com, val_fin, val_com,
                     data_repartizare)
select p.data_doc, p.tip_doc, p.nr_doc, b.data_doc, b.tip_doc, b.nr_doc, p.val_mon, p.val_mon, p.data_doc
  from doc p
  join bench_facturi b on b.k = right(p.nr_doc, 8)::int % (select count(*) from bench_facturi)
 where p.tip_doc = 'OP_PL' and p.nr_doc like 'BP%'
   and not exists (select 1 from doc_fin f
                    where f.data_doc_fin = p.data_doc and f.tip_doc_fin = p.tip_doc and f.nr_doc_fin = p.nr_doc);

drop table bench_conturi, bench_note, bench_facturi;

analyze doc;
analyze doc_contare;
analyze doc_fin;
)";

// The floor of the balance of the month starting on :luna (:an its year's
// first day, :sf the month's last), opened by the closing stored on
// :inchis (null: none before the year). Rows: per analytic account (conta
// set) and per synthetic account (conta null) the opening (init_*), the
// year's turnover before the month (ant_*) and the month's (rul_*), in the
// account's currency and in lei (_lei). An opening is the stored closing
// as it stands when it is of the year's eve, else netted per analytic
// account on the side of its sign, as the balance opens a year after one
// never closed.
inline const char* const kFloorOver = R"(
with perechi as (
    select v.conts, v.conta, v.conts_coresp, v.conta_coresp, v.moneda, v.moneda_coresp,
           case when v.data_doc < :an then 0 when v.data_doc < :luna then 1 else 2 end as faza,
           sum(coalesce(v.valoare, 0)) as valoare, sum(coalesce(v.valoare_coresp, 0)) as valoare_coresp,
           sum(coalesce(v.valoare_lei, 0)) as valoare_lei
      from (%lines%) v
     group by 1, 2, 3, 4, 5, 6, 7
), laturi as (
    select s.conts, s.conta, p.faza,
           case when coalesce(s.moneda, 'Lei') = coalesce(ca.moneda, 'Lei') then s.db else 0 end as db,
           case when coalesce(s.moneda, 'Lei') = coalesce(ca.moneda, 'Lei') then s.cr else 0 end as cr,
           s.db_lei, s.cr_lei
      from perechi p
     cross join lateral (values (coalesce(nullif(btrim(p.conts), ''), '?'), coalesce(nullif(btrim(p.conta), ''), '?'),
                                 p.moneda, p.valoare, 0::double precision, p.valoare_lei, 0::double precision),
                                (coalesce(nullif(btrim(p.conts_coresp), ''), '?'),
                                 coalesce(nullif(btrim(p.conta_coresp), ''), '?'), p.moneda_coresp,
                                 0::double precision, p.valoare_coresp, 0::double precision, p.valoare_lei))
                        as s(conts, conta, moneda, db, cr, db_lei, cr_lei)
      left join conta ca on ca.conts = s.conts and ca.conta = s.conta
    union all
    select c.conts, c.conta, 0, c.sold_db, c.sold_cr, c.sold_db_lei, c.sold_cr_lei
      from conta_sold c
     where c.data_sold = cast(:inchis as date)
), conturi as (
    select l.conts, l.conta,
           coalesce(sum(l.db) filter (where l.faza = 0), 0) as d0, coalesce(sum(l.cr) filter (where l.faza = 0), 0) as c0,
           coalesce(sum(l.db_lei) filter (where l.faza = 0), 0) as dl0,
           coalesce(sum(l.cr_lei) filter (where l.faza = 0), 0) as cl0,
           coalesce(sum(l.db) filter (where l.faza = 1), 0) as ant_db,
           coalesce(sum(l.cr) filter (where l.faza = 1), 0) as ant_cr,
           coalesce(sum(l.db_lei) filter (where l.faza = 1), 0) as ant_db_lei,
           coalesce(sum(l.cr_lei) filter (where l.faza = 1), 0) as ant_cr_lei,
           coalesce(sum(l.db) filter (where l.faza = 2), 0) as rul_db,
           coalesce(sum(l.cr) filter (where l.faza = 2), 0) as rul_cr,
           coalesce(sum(l.db_lei) filter (where l.faza = 2), 0) as rul_db_lei,
           coalesce(sum(l.cr_lei) filter (where l.faza = 2), 0) as rul_cr_lei,
           cast(:inchis as date) = cast(:an as date) - 1 as an_inchis
      from laturi l
     group by l.conts, l.conta
)
select c.conts, c.conta,
       sum(case when c.an_inchis then c.d0 else greatest(c.d0 - c.c0, 0) end) as init_db,
       sum(case when c.an_inchis then c.c0 else greatest(c.c0 - c.d0, 0) end) as init_cr,
       sum(case when c.an_inchis then c.dl0 else greatest(c.dl0 - c.cl0, 0) end) as init_db_lei,
       sum(case when c.an_inchis then c.cl0 else greatest(c.cl0 - c.dl0, 0) end) as init_cr_lei,
       sum(c.ant_db) as ant_db, sum(c.ant_cr) as ant_cr, sum(c.ant_db_lei) as ant_db_lei,
       sum(c.ant_cr_lei) as ant_cr_lei, sum(c.rul_db) as rul_db, sum(c.rul_cr) as rul_cr,
       sum(c.rul_db_lei) as rul_db_lei, sum(c.rul_cr_lei) as rul_cr_lei
  from conturi c
 group by grouping sets ((c.conts, c.conta), (c.conts))
)";

// The posting lines the floor sums, from the day after the closing to the
// month's end, each with the columns the sums read. Two statements give the
// same lines: the derivation's alone (o_contab_det), and the cheaper one,
// which reads the free lines of the documents that post straight
// (o_contab_libere) and derives only the others; both choose the documents
// by the one rule (o_contab_documente).
inline const char* const kColumns = "l.data_doc, l.conts, l.conta, l.conts_coresp, l.conta_coresp, l.moneda, "
                                    "l.valoare, l.moneda_coresp, l.valoare_coresp, l.valoare_lei";
inline QString derivedLines()
{
    return QStringLiteral("select %1 from o_contab_det(coalesce(cast(:inchis as date) + 1, date '1900-01-01'), :sf) l")
        .arg(QLatin1String(kColumns));
}
inline QString straightLines()
{
    return QStringLiteral(
               "select %1 from o_contab_det(coalesce(cast(:inchis as date) + 1, date '1900-01-01'), :sf, "
               "false) l "
               "union all "
               "select %1 from o_contab_libere(coalesce(cast(:inchis as date) + 1, date '1900-01-01'), :sf) l")
        .arg(QLatin1String(kColumns));
}

// The floor over the cheaper lines: what the balance is measured against.
inline QString floor()
{
    return QString::fromLatin1(kFloorOver).replace(QStringLiteral("%lines%"), straightLines());
}
// The same sums over the derivation's lines alone.
inline QString derivedFloor()
{
    return QString::fromLatin1(kFloorOver).replace(QStringLiteral("%lines%"), derivedLines());
}

// Runs the data's script on `conn` up to `lines` posting lines (statements
// end with ";" at a line's end).
inline void generate(db::Connection& conn, int lines)
{
    for (const QString& stmt : QString::fromLatin1(kGenerate).split(QStringLiteral(";\n"), Qt::SkipEmptyParts)) {
        if (stmt.trimmed().isEmpty())
            continue;
        if (stmt.contains(QStringLiteral(":nr")))
            conn.exec(stmt, db::Params().set(QStringLiteral("nr"), QString::number(lines), db::ParamType::Text));
        else
            conn.execRaw(stmt);
    }
}

// The floor's sums columns, in its order after conts and conta.
inline const QStringList kFloorSums{"init_db", "init_cr", "init_db_lei", "init_cr_lei",
                                    "ant_db",  "ant_cr",  "ant_db_lei",  "ant_cr_lei",
                                    "rul_db",  "rul_cr",  "rul_db_lei",  "rul_cr_lei"};

// The floor's parameters for the month of `month`: the same days as the
// balance's (the closing it opens from is the latest stored before the year).
inline db::Params floorParams(db::Connection& conn, const QDate& month)
{
    const QDate luna(month.year(), month.month(), 1);
    const QDate an(month.year(), 1, 1);
    const QVariant inchis = conn.scalar(QStringLiteral("select max(data_sold) from conta_sold where data_sold < :an"),
                                        db::Params().set(QStringLiteral("an"), an, db::ParamType::Date));
    return db::Params()
        .set(QStringLiteral("an"), an, db::ParamType::Date)
        .set(QStringLiteral("luna"), luna, db::ParamType::Date)
        .set(QStringLiteral("sf"), luna.addMonths(1).addDays(-1), db::ParamType::Date)
        .set(QStringLiteral("inchis"), inchis.isNull() ? QVariant() : QVariant(inchis.toDate()), db::ParamType::Date);
}

} // namespace yrk::bench::accountinglists
