#pragma once
// The data the benchmarks share: the invoices' two years at a large
// company's volume, generated in a scratch company database.

#include "platform/db/connection.h"
#include "platform/db/params.h"

namespace yrk::bench {

// Two years of internal invoices (:n of them, numbered B000000001...) of 500
// suppliers, a fifth of them at the second work point.
inline const char* const kInvoicesOfTwoYears = R"(

insert into partener (partener, cod_cci, da_nu_furnizor)
select 'BENCH FURNIZOR ' || lpad(i::text, 4, '0'), 'RO' || (10000000 + i), true
  from generate_series(1, 500) i
on conflict do nothing;

insert into doc (data_doc, tip_doc, nr_doc, partener, eu_punct_lucru, magazie_sursa, moneda, curs,
                 val_mon, val_mon_tva, val_mon_marfa, data_emitere, data_scadenta, emitent, operator,
                 da_nu_contare, da_nu_jurnal_tva, conts_doc, conta_doc, conts_doc_tva, conta_doc_tva, jurnal, data_crono)
select date '2023-01-01' + (i % 730), 'FactFI', 'B' || lpad(i::text, 9, '0'),
       'BENCH FURNIZOR ' || lpad((1 + i % 500)::text, 4, '0'),
       case when i % 5 = 0 then 'Punct Lucru Ploiesti' else 'Sediu Bucuresti' end,
       case when i % 5 = 0 then 'M02' else 'M01' end, 'Lei', 1,
       178.5, 28.5, 150, date '2023-01-01' + (i % 730), date '2023-01-31' + (i % 730), 'YRK', 'YRK',
       true, true, '401', '401', '4426', '4426', 'JC', timestamp '2023-01-01 08:00' + (i % 730) * interval '1 day'
  from generate_series(1, :n) i;
)";

// Runs a script statement by statement (";" at a line's end); a statement
// naming :n gets `n` bound as an integer.
inline void execScriptCount(db::Connection& conn, const char* script, int n)
{
    for (const QString& stmt : QString::fromLatin1(script).split(QStringLiteral(";\n"), Qt::SkipEmptyParts)) {
        if (stmt.trimmed().isEmpty())
            continue;
        if (stmt.contains(QStringLiteral(":n")))
            conn.exec(stmt, db::Params().set(QStringLiteral("n"), n, db::ParamType::Int4));
        else
            conn.execRaw(stmt);
    }
}

} // namespace yrk::bench
