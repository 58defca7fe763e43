/*
 * Imports a ticket settlement file into the positions of the invoice open in the editor. The
 * chosen text file is cut line by line with a table of fixed-width fields, the pieces are staged
 * in `fact_iata`, and SQL turns the staged rows into `doc_poz` lines. For the older layout that
 * SQL is assembled here; for the newer one a server function does the work. The field tables tie
 * the steps together, since their order gives both the values of a row and the columns they are
 * staged under. The editor is refreshed only after the commit.
 */
#include "iata.h"

#include "positionactions.h"
#include "sheetsource.h"
#include "stagingloader.h"

#include "core/dmyrk.h"
#include "core/globals.h"
#include "docbase/actionsteps.h"
#include "docbase/documentaction.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/ui/services.h"

namespace yrk::importers {

namespace iata {

// Starts count from 1, so `nr_bilet` at 12 with length 10 covers characters 12 to 21 and `cc`
// follows at 22. The names are columns of `fact_iata` and the older SQL reads several of them by
// name, so a rename must be made in both places.
const std::vector<Field>& olderLayout()
{
    static const std::vector<Field> f = {
        {"companie", 1, 3},
        {"nr_bilet", 12, 10},
        {"cc", 22, 3},
        {"d", 25, 1},
        {"data", 27, 12},
        {"moneda", 40, 3},
        {"val_bilet_net", 44, 11},
        {"val_bilet_net_1", 56, 23},
        {"taxa_aeroport", 80, 11},
        {"proc_comision", 91, 19},
        {"val_comision", 111, 10},
        {"tva", 122, 9},
        {"bilet_total", 132, 11},
        {"cfn", 144, 26},
        {"cfn_1", 171, 8},
    };
    return f;
}

// Entries need not follow their place in the line: `d` starts at 193 yet is listed before `data`
// at 58, because only the pairing of column and value counts. `tva` has start 0, so it is staged
// as the constant "0" for each line.
const std::vector<Field>& newerLayout()
{
    static const std::vector<Field> f = {
        {"tip", 1, 3},
        {"companie", 4, 3},
        {"punct_lucru", 7, 8},
        {"nr_bilet", 47, 10},
        {"d", 193, 3},
        {"data", 58, 6},
        {"moneda", 68, 3},
        {"val_bilet_net", 72, 12},
        {"val_comision", 89, 11},
        {"taxa_aeroport", 155, 11},
        {"val_penalitati", 177, 11},
        {"red_bilet", 105, 11},
        {"tva", 0, 0, "0"},
        {"val_fees", 166, 11},
        {"val_cash", 225, 11},
        {"val_card", 236, 12},
    };
    return f;
}

// The cut-off day itself belongs to the newer layout: 30 June 2016 gives the older table, 1 July
// 2016 the newer one.
const std::vector<Field>& layoutFor(const QDate& invoiceDate)
{
    return invoiceDate < kCutOff ? olderLayout() : newerLayout();
}

// Returns exactly one value per field, in layout order, however short the line is; staging relies
// on this to match values with columns. Nothing is trimmed, so padding spaces stay in the values.
std::vector<QString> cut(const QString& line, const std::vector<Field>& layout)
{
    std::vector<QString> out;
    out.reserve(layout.size());
    // A field that runs past the end of the line gives what is there: with start 12 and length 10,
    // a line of 15 characters yields 4 of them and a line of 11 yields an empty string.
    for (const Field& f : layout) {
        // Start 0 has to be tested first: no line is shorter than 0, so the field would otherwise
        // reach `mid` and lose its constant.
        if (f.start == 0)
            out.push_back(QString::fromLatin1(f.constant));
        else if (line.size() < f.start)
            out.push_back(QStringLiteral(""));
        else
            out.push_back(line.mid(f.start - 1, f.length));
    }
    return out;
}

} // namespace iata

namespace {

using docbase::DocumentContext;

// An amount of the file: digits followed by a sign, in hundredths where the
// statements divide it. One that is not stops the import naming its line
// (`row`.ord) and its field.
#define AMT(row, field, x) "o_import_iata_numar(" x ", '" field "', " row ".ord::integer)"

// The rows of the older layout that an invoice takes: its currency ("Lei"
// read as "RON"), and the partner's airline, or for IATA every airline but
// two.
const char* const kOlderRows = R"(
  with d as (select d.moneda, d.partener, (d.partener = 'IATA') as iata,
                    o_cota_tva_standard(d.data_doc)::numeric as r,
                    p.cod_partener
               from doc d left join partener p on p.partener = d.partener
              where d.data_doc = :data_doc and d.tip_doc = :tip_doc and d.nr_doc = :nr_doc),
       cf as (select conts, conta from cont_fix where functionalitate_conts = 'Turism Furnizori'),
       base as (select coalesce(max(scv), 0) as scv0 from doc_poz
                 where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc),
       f as (select f.*, row_number() over (order by f.ctid) as ord from fact_iata f),
       rows as (
         select f.*, d.iata, d.r,
                (AMT_BILET_TOTAL / 100)::numeric(18,2) as bilet_total_n,
                (AMT_TAXA / 100)::numeric(18,2) as taxa_n,
                (AMT_TVA / 100)::numeric(18,2) as tva_n,
                AMT_CFN1 as cfn_1_n,
                AMT_NET as net_raw, AMT_COMISION as comision_raw, AMT_TVA as tva_raw
           from f cross join d
          where f.moneda = case when d.moneda = 'Lei' then 'RON' else d.moneda end
            and case when d.iata then f.companie not in ('021', '281') else f.companie = d.cod_partener end
            FILTER_CARD)
)";

// Builds the opening `with` clauses; the caller appends `lines` and the insert. `ord` is numbered
// before the filter, so an error names the place among all staged rows, not among those taken.
// `scv0` is the highest position number already on the invoice, 0 when it has none, so new lines
// follow the existing ones. The rate is cast to numeric to keep `1 + rate / 100` out of integer
// division: 19 must give 1.19, not 1.
QString olderRowsSql(bool card)
{
    QString s = QString::fromUtf8(kOlderRows);
    // Plain text replacement changes each occurrence, so `AMT_TVA` fills both `tva_n` and
    // `tva_raw`. A marker must not be contained in one replaced after it, or the later one would
    // be broken up.
    s.replace(QLatin1String("AMT_BILET_TOTAL"), QStringLiteral(AMT("f", "bilet_total", "f.bilet_total")));
    s.replace(QLatin1String("AMT_TAXA"), QStringLiteral(AMT("f", "taxa_aeroport", "f.taxa_aeroport")));
    s.replace(QLatin1String("AMT_TVA"), QStringLiteral(AMT("f", "tva", "f.tva")));
    s.replace(QLatin1String("AMT_CFN1"), QStringLiteral(AMT("f", "cfn_1", "f.cfn_1")));
    s.replace(QLatin1String("AMT_NET"), QStringLiteral(AMT("f", "val_bilet_net", "f.val_bilet_net")));
    s.replace(QLatin1String("AMT_COMISION"), QStringLiteral(AMT("f", "val_comision", "f.val_comision")));
    // For IATA the card marks match in either case, for other partners only in capitals. Without
    // `card` the marker is just removed, so rows paid by card are not left out.
    s.replace(QLatin1String("FILTER_CARD"),
              card ? QStringLiteral("and (case when d.iata then f.cfn ilike '%CA5%' or f.cfn ilike 'VI%' "
                                    "else f.cfn like '%CA5%' or f.cfn like 'VI%' end)")
                   : QString());
    return s;
}

// PgSQL1 / PgSQL11: a ticket line and a tax line per row, the tickets'
// VAT at the standard rate of the invoice's day.
QString olderSql()
{
    // For `d` = 'D' the sign of `cfn_1` picks the price. Positive: at rate 19, a total of 129.00
    // less 10.00 tax gives 119 / 1.19 = 100. Negative: the price comes from the raw net less
    // commission and VAT, negated. The sign then moves to the quantity, so -100 is stored as
    // quantity -1 at price 100. Ordering by `ord`, then `k`, keeps each tax line right after its
    // ticket: with `scv0` 4, the first row takes 5 and 6, the second 7 and 8.
    QString s = olderRowsSql(false) + QStringLiteral(R"(,
  lines as (
    select r.ord, 1 as k, r.companie, r.nr_bilet, r.d,
           case when r.iata and r.companie = '953' then 'Taxa lunara sistem IATA BSP' else 'ticketing' end as articol,
           (case when r.d = 'D' then
                 case when r.cfn_1_n = 0 then 0
                      when r.cfn_1_n > 0 then (r.bilet_total_n - r.taxa_n) / (1 + RATE / 100)
                      else -((abs(r.net_raw) - abs(r.comision_raw) - abs(r.tva_raw)) / 100 / (1 + RATE / 100)) end
                 else case when r.tva_n = 0 then r.bilet_total_n - r.taxa_n
                           else (r.bilet_total_n - r.taxa_n) / (1 + RATE / 100) end
            end)::numeric(18,6) as price,
           case when r.d = 'D' then RATE else 0 end as proc_tva,
           case when r.d = 'D' then null else 'SDD' end as tip_tratare_tva,
           case when r.d = 'D' then '628' else (select conts from cf) end as conts,
           case when r.d = 'D' then '.' else (select conta from cf) end as conta
      from rows r
    union all
    select r.ord, 2, r.companie, r.nr_bilet, r.d,
           case when r.iata and r.companie = '953' then 'Taxa lunara sistem IATA BSP' else 'Taxa aeroport' end,
           r.taxa_n::numeric(18,6), 0, null, (select conts from cf), (select conta from cf)
      from rows r)
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, detaliu_articol, um, cant, pret, proc_tva,
                     tip_tratare_tva, conts, conta, lot, activitate)
select :data_doc, :tip_doc, :nr_doc, base.scv0 + row_number() over (order by l.ord, l.k), l.articol, l.companie,
       '-', case when l.price < 0 then -1 else 1 end, abs(l.price), l.proc_tva, l.tip_tratare_tva, l.conts, l.conta,
       trim(l.nr_bilet), 'TK'
  from lines l cross join base
)");
    // Here `r.r` is the rate column of the `rows` alias `r`. The replacement is case-sensitive and
    // runs over the whole statement, so no other text in it may contain RATE in capitals.
    s.replace(QLatin1String("RATE"), QStringLiteral("r.r"));
    return s;
}

// PgSQL1c / PgSQL11c: the tickets paid by card, one line per row.
QString olderCardSql()
{
    // The price adds two amounts in hundredths: `cfn_1` of 10000 and a `proc_comision` of 250 give
    // 102.50. Only the first 12 of the 19 characters of `proc_comision` are read as a number. VAT
    // is 0 on each line, so there is no rate to substitute. `cf` is read as a single value, so a
    // second 'Turism Furnizori' row in `cont_fix` makes the statement fail.
    return olderRowsSql(true)
           + QStringLiteral(R"(,
  lines as (
    select r.ord, r.companie, r.nr_bilet, r.cfn,
           case when (select cod_cci from eu limit 1) like '%17043146' then 'cheltuiala bilete GDS'
                else 'ticketing' end as articol,
           ((r.cfn_1_n / 100)::numeric(18,2) + ()" AMT("r", "proc_comision",
                                                       "left(r.proc_comision, 12)") R"( / 100)::numeric(18,6)) as price,
           case when r.d = 'D' then '628' else (select conts from cf) end as conts,
           case when r.d = 'D' then '.' else (select conta from cf) end as conta
      from rows r)
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, detaliu_articol, detaliu_text, um, cant, pret,
                     proc_tva, tip_tratare_tva, conts, conta, lot, activitate)
select :data_doc, :tip_doc, :nr_doc, base.scv0 + row_number() over (order by l.ord), l.articol, l.companie, l.cfn,
       '-', case when l.price < 0 then -1 else 1 end, abs(l.price), 0, 'SDD', l.conts, l.conta, trim(l.nr_bilet), 'TK'
  from lines l cross join base
)");
}

void importIata(DocumentContext& ctx, bool card)
{
    const docbase::DocumentKey k = ctx.key();
    // Checked before the file dialog, so the user is not asked for a file that has no invoice to
    // go to.
    if (!k.isValid())
        throw db::UserError(QStringLiteral("Nu exista un document deschis in care sa se importe pozitiile!"));
    db::Connection& conn = *core::dmYRK->pgConn;
    const QString path = ui::dialogs().openFile(QString());
    if (path.isEmpty())
        throw db::Abort(); // a cancelled choice stops before the work table is touched
    ui::WaitCursor wait;
    // The older editor knows only the older layout.
    const bool older = ctx.formName == QLatin1String("frmFurnizorFacturiInterne");
    // The editor's form name overrides the date: from the older editor, even an invoice of 2020 is
    // cut with the older layout.
    const bool olderLayout = older || k.dataDoc < iata::kCutOff;
    const std::vector<iata::Field>& layout = olderLayout ? iata::olderLayout() : iata::newerLayout();
    std::vector<std::vector<QVariant>> rows;
    {
        TextLineReader reader(path);
        QString line;
        while (reader.next(line)) {
            std::vector<QVariant> r;
            for (QString& v : iata::cut(line, layout))
                r.push_back(std::move(v));
            rows.push_back(std::move(r));
        }
    }
    QStringList columns;
    for (const iata::Field& f : layout)
        columns << QString::fromLatin1(f.column);
    // Column names and row values both come from `layout`, so their order agrees. Staging runs
    // before the transaction below opens and is not part of it.
    stageRows(conn, QStringLiteral("fact_iata"), columns, rows, 1);

    // Matters only for the newer layout; the older SQL tests the partner itself.
    const bool isIata = ctx.headerValue(QStringLiteral("partener")).toString() == QLatin1String("IATA");
    const db::Params p = docbase::keyParams(k);
    {
        // The new lines and the account change that may follow are committed together.
        db::Transaction tx(conn);
        if (olderLayout) {
            conn.exec(card ? olderCardSql() : olderSql(), p);
        } else {
            const QString fn =
                QString::fromLatin1(isIata ? (card ? "o_import_iata_card" : "o_import_iata")
                                           : (card ? "o_import_alte_companii_card" : "o_import_alte_companii"));
            conn.exec(QStringLiteral("select ") + fn + QStringLiteral("(:pdata_doc, :ptip_doc, :pnr_doc)"), p);
        }
        // One own company carries every ticket of the invoice on one account.
        const QString codCci = conn.scalar(QStringLiteral("select cod_cci from eu limit 1")).toString();
        // The update covers each position of the invoice, including those that were there before
        // this import. It is skipped for the older editor, but not for an older date in the newer
        // one.
        if (!older && codCci == QLatin1String("17043146"))
            conn.exec(QStringLiteral("update doc_poz set conts = '628', conta = :conta where data_doc = :data_doc and "
                                     "tip_doc = :tip_doc and nr_doc = :nr_doc"),
                      db::Params(p).set(QStringLiteral("conta"),
                                        card ? QStringLiteral(".BILETE GDS") : QStringLiteral(".BILETE")));
        tx.commit();
    }
    // Runs after the commit, so the editor reloads the positions just written.
    ctx.refreshAndRecalc();
    ui::dialogs().information(QStringLiteral("S-a terminat importul."));
}

} // namespace

// Both actions run the same import and differ only in the `card` flag.
void registerIataActions()
{
    using Fn = std::function<void(DocumentContext&)>;
    const Fn plain = [](DocumentContext& c) { importIata(c, false); };
    const Fn card = [](DocumentContext& c) { importIata(c, true); };
    auto& reg = docbase::ActionRegistry::instance();
    reg.add(QStringLiteral("Import factura IATA"), plain, false);
    reg.add(QStringLiteral("Import factura IATA - plati CARD"), card, false);
}

} // namespace yrk::importers
