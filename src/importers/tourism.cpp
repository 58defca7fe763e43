/*
 * Brings tourism suppliers' invoices or delivery notes into the database; core::gTipImport says
 * which of the two. A text file's lines go into tmp_fact_furn, and the selected issuer's code then
 * picks the road: airline codes hand them straight to a server function, while other codes have
 * them rewritten by a per-issuer SQL layout into the temporary table tmp_doc_poz.
 * TfrmImportFactura shows that table, and its button runs the server function that makes the
 * documents. The Excel road stages nothing here and only gives the chosen partner and document
 * kind to the generic Excel import form. Both issuer lists share one base form over
 * furnizori_import_facturi.
 */
#include "tourism.h"

#include "core/pg.h"
#include "stagingloader.h"
#include "textfile.h"

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "core/globals.h"
#include "nomenclatures/chooser.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/errortext.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/navigator.h"
#include "platform/ui/services.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace yrk::importers {

namespace {

// Builds the code lists below from plain literals. The text is read as Latin-1, so a code with
// letters outside that set would come out wrong and match no issuer.
QStringList listOf(std::initializer_list<const char*> codes)
{
    QStringList l;
    for (const char* c : codes)
        l << QString::fromLatin1(c);
    return l;
}

// Shown by airlineRoad when the server's count is null or zero, and by generate when the server
// returns no message.
const QString kNothing = QStringLiteral("Nu s-a importat nimic!");

// ------------------------------------------------------------ layouts of the text road

// Column k of a line is {k}: the k-th TAB-separated piece, "" when missing.
// Dates are read by the server.
QString layoutSql(const char* select)
{
    // Turns a layout's shorthand into PostgreSQL in four passes over the whole statement. The
    // markers wrap a bare {k} and nothing else: DATE(left({3}, 10)) would match no pattern and
    // reach the server as written.
    QString s = QString::fromUtf8(select);
    // This pass has to come first, because the later patterns look for the coalesce(l.c[k], '')
    // text it produces. An array index past the last piece gives null in PostgreSQL, which
    // coalesce turns into ''. So a short line reads as having empty columns and does not fail.
    static const QRegularExpression col(QStringLiteral(R"(\{(\d+)\})"));
    s.replace(col, QStringLiteral(R"(coalesce(l.c[\1], ''))"));
    // An empty column is no date or number at all (null), not a conversion
    // error; a date column may be cut to its first ten characters first.
    static const QRegularExpression date10(QStringLiteral(R"(DATE10\((coalesce\(l\.c\[\d+\], ''\))\))"));
    // With {1} holding "2024-03-05 00:00:00", DATE10({1}) keeps "2024-03-05" and casts that. With
    // {1} empty, nullif makes it null before the cast is reached.
    s.replace(date10, QStringLiteral(R"(nullif(left(\1, 10), '')::date)"));
    static const QRegularExpression date(QStringLiteral(R"(DATE\((coalesce\(l\.c\[\d+\], ''\))\))"));
    // The whole text is cast here, so anything after the date must itself be acceptable to
    // PostgreSQL's date input.
    s.replace(date, QStringLiteral(R"(nullif(\1, '')::date)"));
    // A number is read as the importers read every staged number: a decimal
    // comma or point, thousands grouped by the other one; a text that is no
    // number stops the import naming its line and column.
    static const QRegularExpression num(QStringLiteral(R"(NUM\((coalesce\(l\.c\[(\d+)\], ''\))\)NUM)"));
    // Group 1 is the column expression and group 2 its bare number, kept for the message.
    // NUM({4})NUM ends as o_import_numar(coalesce(l.c[4], ''), 'coloana 4', l.nr).
    s.replace(num, QStringLiteral(R"(o_import_numar(\1, 'coloana \2', l.nr))"));
    // The result still holds :pcod where the layout used it; binding is left to stagingRoad.
    return s;
}

// The twelve columns every invoice layout fills; the rate is the BNR rate of
// the document's date and currency.
const char* const kInvoiceInsert = R"(
insert into tmp_doc_poz (data_doc, nr_doc, moneda, curs, cod_rezervare, valoare, agent, nume_client, data_scadenta,
                         articol, tip_tratare_tva, partener)
select x.data_doc, x.nr_doc, x.moneda,
       (select c.curs_bnr from curs c where c.data_curs = x.data_doc and c.moneda = x.moneda),
       x.cod_rezervare, x.valoare, x.agent, x.nume_client, x.data_scadenta, x.articol, x.tip_tratare_tva, x.partener
  from (
)";

const char* const kLines = R"(
  from (select t.ctid as ord, (row_number() over (order by t.ctid) + 1)::integer as nr,
               string_to_array(t.rand, E'\t') as c from tmp_fact_furn t) l
  join furnizori_import_facturi f on f.cod_furnizor = :pcod
)";

// Used by layouts whose currency is fixed to EUR. Without a FactFI posting rule in EUR the
// condition is false for the whole file, so the statement succeeds and stages nothing.
const char* const kRuleEur = "exists (select 1 from regula_contare r where r.tip_doc = 'FactFI' and r.moneda = 'EUR')";

// One supplier's file described as SQL fragments in the {k}, DATE, DATE10 and NUM shorthand.
// invoiceLayout puts the fragments together and layoutSql expands them, so a fragment may use the
// aliases l (the split line) and f (the issuer's row).
struct InvoiceLayout {
    // Compared whole and case-sensitively with cod_furnizor of the selected row.
    const char* code;
    // Must name eight columns: data_doc, nr_doc, moneda, cod_rezervare, valoare, agent,
    // nume_client and data_scadenta. The outer select reads them by name, so their order is free,
    // but a column the supplier does not send still has to appear as a null.
    const char* select; // the row's columns, named as in tmp_doc_poz
    // Decides which lines are documents, for instance by skipping those with an empty number or
    // date. RULE_EUR in it is replaced by the posting rule test.
    const char* where;
    // Order in which rows are inserted; by default that of the file. Jacobs Travel sorts by
    // document number first, as text, and keeps file order within one number.
    const char* order = "l.ord";
};

// Some entries reshape values. Gulliver Travel takes the second piece of column 10, so "A/123/B"
// gives reservation 123, and reads the amount from column 7 when column 6 is empty or one space.
// Kuoni passes its number through bigint, so "00123" becomes "123" and a text that is no integer
// stops the import. Planitour's amount is divided by 100: 12345 is staged as 123.45. An entry
// added here needs its pair at the same position in kInvoiceArticle, as the two arrays are tied by
// index alone.
const InvoiceLayout kInvoiceLayouts[] = {
    {"Miki Travel",
     R"(DATE10({2}) as data_doc, {1} as nr_doc, 'EUR' as moneda, {3} as cod_rezervare,
        NUM({4})NUM as valoare, {6} as agent, {7} as nume_client, null::date as data_scadenta)",
     "{2} <> '' and RULE_EUR"},
    // Columns 6 (a date) and 10 (a number) are not staged, but a line whose
    // values there do not convert is refused all the same.
    {"Jacobs Travel",
     R"(DATE10({1}) as data_doc, {2} as nr_doc, {7} as moneda, {3} as cod_rezervare,
        NUM({8})NUM as valoare, null as agent, {5} as nume_client, DATE10({9}) as data_scadenta)",
     R"({2} <> ''
        and exists (select 1 from regula_contare r where r.tip_doc = 'FactFI' and r.moneda = {7})
        and (DATE({6}) is null or DATE({6}) is not null)
        and (NUM({10})NUM is null or NUM({10})NUM is not null))",
     "{2}, l.ord"},
    {"Gulliver Travel",
     R"(DATE({3}) as data_doc, {2} as nr_doc, {5} as moneda, split_part({10}, '/', 2) as cod_rezervare,
        case when {6} not in ('', ' ') then NUM({6})NUM else NUM({7})NUM end as valoare, null as agent,
        {9} as nume_client, DATE10({4}) as data_scadenta)",
     "{3} <> ''"},
    {"Kuoni",
     R"(DATE10({3}) as data_doc, ({1})::bigint::text as nr_doc, {4} as moneda,
        ({1})::bigint::text as cod_rezervare, NUM({5})NUM as valoare, null as agent, {2} as nume_client,
        DATE10({3}) as data_scadenta)",
     "{1} <> ''"},
    {"MSC CROCIERE",
     R"(DATE10({15}) as data_doc, {8} as nr_doc, 'EUR' as moneda, {4} as cod_rezervare,
        NUM({12})NUM as valoare, null as agent, {6} as nume_client, null::date as data_scadenta)",
     "{8} <> '0' and RULE_EUR"},
    {"Planitour",
     R"(DATE10({3}) as data_doc, {1} as nr_doc, 'EUR' as moneda, {6} as cod_rezervare,
        NUM({5})NUM / 100 as valoare, null as agent, null as nume_client, DATE10({4}) as data_scadenta)",
     "RULE_EUR"},
};

// The articles and VAT treatment of each layout, in the order above.
const std::pair<const char*, const char*> kInvoiceArticle[] = {
    {"Servicii turistice", "TVAInclus"},
    {"Servicii turistice", "TVAInclus"},
    {"Servicii turistice", "TVAInclus"},
    {"Servicii turistice", "TVAInclus"},
    {"CROAZIERA", "SDD"},
    {"cazare", "TVAInclus"},
};

// Assembles the complete insert for one layout. kInvoiceInsert ends inside an open "from (", which
// the ") x" added at the end closes. The index is used on both arrays without a range check: 4,
// for example, takes the MSC CROCIERE columns together with CROAZIERA and SDD.
QString invoiceLayout(size_t i)
{
    const InvoiceLayout& L = kInvoiceLayouts[i];
    // The copy is needed because RULE_EUR is swapped for real SQL before the pieces are joined.
    QString where = QString::fromLatin1(L.where);
    where.replace(QLatin1String("RULE_EUR"), QLatin1String(kRuleEur));
    // The arg call binds to the literal just before it, so only that literal's %1 and %2 are
    // filled and a percent sign in a layout's own select would be left alone. Both values go
    // between SQL quotes unescaped, so an article name containing an apostrophe would break the
    // statement.
    const QString select =
        QStringLiteral("select ") + QString::fromLatin1(L.select)
        + QStringLiteral(", '%1' as articol, '%2' as tip_tratare_tva, f.furnizor as partener")
              .arg(QString::fromLatin1(kInvoiceArticle[i].first), QString::fromLatin1(kInvoiceArticle[i].second))
        + QString::fromLatin1(kLines) + QStringLiteral(" where ") + where + QStringLiteral(" order by ")
        + QString::fromLatin1(L.order);
    // Expansion runs last, over the joined text, so the shorthand also works in the where and
    // order fragments, such as Jacobs Travel's "{2}, l.ord".
    return layoutSql((QString::fromLatin1(kInvoiceInsert) + select + QStringLiteral(") x")).toUtf8().constData());
}

// The nine columns of the wholesalers' statements and of the delivery notes.
// `PARTNER` is the partner of a line.
const char* const kNineColumns = R"(
insert into tmp_doc_poz (data_doc, nr_doc, cod_rezervare, moneda, curs, valoare, articol, tip_tratare_tva, partener,
                         detaliu_articol, gr_com_int, tip_doc)
select x.data_doc, x.nr_doc, x.cod_rezervare, x.moneda,
       (select c.curs_bnr from curs c where c.data_curs = x.data_doc and c.moneda = x.moneda),
       x.valoare, 'Servicii turistice', case when x.gr_com_int = 'UE' then 'TVAInclus' else 'SDD' end, x.partener,
       x.detaliu_articol, x.gr_com_int, x.tip_doc
  from (select DATE({5}) as data_doc, {3} as nr_doc, left({1}, 15) as cod_rezervare, {7} as moneda,
               NUM({6})NUM as valoare, PARTNER as partener, left({9}, 100) as detaliu_articol,
               upper(left({8}, 10)) as gr_com_int, left({4}, 7) as tip_doc, l.ord
          from (select t.ctid as ord, (row_number() over (order by t.ctid) + 1)::integer as nr,
                       string_to_array(t.rand, E'\t') as c from tmp_fact_furn t) l
          JOIN
         where {3} <> '') x
 order by ORDER
)";

// Fills the template's three placeholders and then expands the column shorthand. The exchange rate
// is a scalar subquery: no rate for the date and currency gives null, while two matching rows
// would make PostgreSQL refuse the statement. The trade group is cut and upper-cased before it is
// compared, so "ue" in column 8 counts as UE and gives TVAInclus; other values, an empty one
// included, give SDD.
QString nineColumns(const char* partner, const char* join, const char* order)
{
    QString s = QString::fromLatin1(kNineColumns);
    // The replacements are case-sensitive and run one after another over the whole text. That
    // keeps "partener" and "order by" intact, but a fragment passed in must not itself contain
    // JOIN or ORDER in capitals, or a later replacement would rewrite it.
    s.replace(QLatin1String("PARTNER"), QLatin1String(partner));
    s.replace(QLatin1String("JOIN"), QLatin1String(join));
    s.replace(QLatin1String("ORDER"), QLatin1String(order));
    // Since this comes after the replacements, the partner fragment may refer to columns too; the
    // delivery notes use {2} in it.
    return layoutSql(s.toUtf8().constData());
}

} // namespace

// Issuers whose text files skip the staging grid and go to the low-cost server function. The whole
// code is compared, with case, spaces and punctuation, so an entry has to equal cod_furnizor
// exactly, including those that end in the middle of a word. For example, "HOTELBEDS AG" is found
// here and takes the airline road, while "HOTELBEDS" is not and goes on to the wholesalers'
// layout.
const QStringList& airlineCodes()
{
    // Built on the first call and kept for the life of the program, which is why a reference can
    // be returned.
    static const QStringList codes = listOf({"AEGEAN AIR",
                                             "AIR BALTIC",
                                             "AIR BERLIN",
                                             "AIR FRANCE",
                                             "ALITALIA",
                                             "AUSTRIAN AIRLINES",
                                             "BLUE AIR",
                                             "FLYBE",
                                             "IBERIA LINEAS AEREAS",
                                             "KLM",
                                             "LOT PLN",
                                             "LUFTHANSA",
                                             "SWISSAIR",
                                             "AIR ASIA",
                                             "CONDOR",
                                             "GERMANWINGS",
                                             "JET 2",
                                             "JETSTAR",
                                             "MONARCH",
                                             "NORWEGIAN AIR",
                                             "TIGER AIR",
                                             "TRANSAVIA",
                                             "PEGASUS",
                                             "RYAN AIR",
                                             "EASYJET",
                                             "FRU.PL S.A.",
                                             "SAS",
                                             "WOW AIR",
                                             "AEROVACANTE",
                                             "WIZZ AIR HUNGARY",
                                             "VUELING",
                                             "AERL",
                                             "MERIDIANA FLY",
                                             "BLU EXPRES AIRLINES",
                                             "Sky Express Greece",
                                             "WIZZ AIR ROMANIA",
                                             "RYAN AIR ROMANIA",
                                             "AIR ARABIA",
                                             "AURIGNY",
                                             "POBEDA AIRLINES",
                                             "CEBU PACIFIC AIR.COM",
                                             "Corendon Internation",
                                             "ELLINAIR",
                                             "FLY ERNEST",
                                             "Frontier Airlines",
                                             "JETBLUE AIRWAYS",
                                             "LION AIRLINES",
                                             "SCOOT",
                                             "SOUTHWEST AIRLINES",
                                             "SPIRIT AIRLINES",
                                             "SUNEXPRESS",
                                             "Thomsonfly",
                                             "VIETJET AIR",
                                             "VIRGIN AMERICA",
                                             "VOLOTEA airlines",
                                             "WESTJET AIRLINES",
                                             "UKRAINE INTERNATIONA",
                                             "TAP PORTUGAL",
                                             "WIZZ AIR- YPSILON",
                                             "AIR ARABIA EGYPT",
                                             "AIR ARABIA MAROC",
                                             "AIRASIA SDN BHD",
                                             "AIRASIAX SDN BHD",
                                             "AIR TANZANIA",
                                             "ARIANA AFGHAN",
                                             "EUROWINGS",
                                             "FLYDUBAI",
                                             "NORWEGIAN LONG HAUL",
                                             "ORIENT THAI AIRLINES",
                                             "PT INDONESIA AIRASIA",
                                             "SALAMAIR",
                                             "THAI AIRASIA",
                                             "THAI AIRASIA X",
                                             "THAI LION MENTARI",
                                             "THAI SMILE AIRWAYS",
                                             "TRANSAVIA AIRLINES",
                                             "TRANSAVIA DENMARK",
                                             "TRANSAVIA FRANCE",
                                             "TUNISAIR EXPRESS",
                                             "WIZZ AIR UK",
                                             "WIZZ AIR",
                                             "CHRISTIAN",
                                             "BERlogic GmbH",
                                             "TAROM",
                                             "HISKY",
                                             "AEROITALIA",
                                             "AIR CONNECT AVIATION",
                                             "FLY ONE AIRLINES",
                                             "HOTELBEDS AG",
                                             "PKFARE HK LIMITED",
                                             "FLY DUBAI",
                                             "Rewardwave SL",
                                             "DAN AIR",
                                             "RIVIDERUDE"});
    return codes;
}

// Issuers that share the nine-column statement. tourismLayoutStatements consults this list only
// for invoices, and importPressed tests airlineCodes first, so a code placed in both lists would
// never get here from the form.
const QStringList& wholesalerCodes()
{
    static const QStringList codes = listOf({"HOTELBEDS", "METGLOBAL PROHOTELS", "GO GLOBAL", "TERRAVISION LONDON",
                                             "PARALELA", "NOVA TRAVEL", "PROMTSERVICE", "DODAVEVURA", "HOTELCON"});
    return codes;
}

// Issuers allowed to open the Excel import. The list is kept apart from the text road's: GTA and
// CZECH AIRLINES are here but in neither of the two lists above. A new issuer therefore has to be
// added to each list whose road it should use.
const QStringList& excelStatementCodes()
{
    static const QStringList codes = listOf({"AEGEAN AIR",
                                             "AIR BALTIC",
                                             "AIR BERLIN",
                                             "AIR FRANCE",
                                             "ALITALIA",
                                             "AUSTRIAN AIRLINES",
                                             "BLUE AIR",
                                             "FLYBE",
                                             "IBERIA LINEAS AEREAS",
                                             "KLM",
                                             "LOT PLN",
                                             "LUFTHANSA",
                                             "SWISSAIR",
                                             "AIR ASIA",
                                             "CONDOR",
                                             "GERMANWINGS",
                                             "JET 2",
                                             "JETSTAR",
                                             "MONARCH",
                                             "NORWEGIAN AIR",
                                             "TIGER AIR",
                                             "TRANSAVIA",
                                             "PEGASUS",
                                             "RYAN AIR",
                                             "EASYJET",
                                             "FRU.PL S.A.",
                                             "SAS",
                                             "WOW AIR",
                                             "AEROVACANTE",
                                             "WIZZ AIR HUNGARY",
                                             "GO GLOBAL",
                                             "VUELING",
                                             "AERL",
                                             "MERIDIANA FLY",
                                             "BLU EXPRES AIRLINES",
                                             "Sky Express Greece",
                                             "HOTELCON",
                                             "GTA",
                                             "METGLOBAL PROHOTELS",
                                             "HOTELBEDS",
                                             "PARALELA",
                                             "PROMPTSERVICE",
                                             "TERRAVISION LONDON",
                                             "DODAVEVURA",
                                             "CHRISTIAN",
                                             "Gulliver Travel",
                                             "Jacobs Travel",
                                             "Kuoni",
                                             "Miki Travel",
                                             "MSC CROCIERE",
                                             "NOVA TRAVEL",
                                             "Planitour",
                                             "CZECH AIRLINES",
                                             "AIR ARABIA",
                                             "AURIGNY",
                                             "POBEDA AIRLINES",
                                             "CEBU PACIFIC AIR.COM",
                                             "Corendon Internation",
                                             "ELLINAIR",
                                             "FLY ERNEST",
                                             "Frontier Airlines",
                                             "JETBLUE AIRWAYS",
                                             "LION AIRLINES",
                                             "SCOOT",
                                             "SOUTHWEST AIRLINES",
                                             "SPIRIT AIRLINES",
                                             "SUNEXPRESS",
                                             "Thomsonfly",
                                             "VIETJET AIR",
                                             "VIRGIN AMERICA",
                                             "VOLOTEA airlines",
                                             "WebBeds FZ LLC t/a S",
                                             "WESTJET AIRLINES",
                                             "UKRAINE INTERNATIONA",
                                             "TAP PORTUGAL",
                                             "WIZZ AIR- YPSILON",
                                             "AIR ARABIA EGYPT",
                                             "AIR ARABIA MAROC",
                                             "AIRASIA SDN BHD",
                                             "AIRASIAX SDN BHD",
                                             "AIR TANZANIA",
                                             "ARIANA AFGHAN",
                                             "EUROWINGS",
                                             "FLYDUBAI",
                                             "NORWEGIAN LONG HAUL",
                                             "ORIENT THAI AIRLINES",
                                             "PT INDONESIA AIRASIA",
                                             "SALAMAIR",
                                             "THAI AIRASIA",
                                             "THAI AIRASIA X",
                                             "THAI LION MENTARI",
                                             "THAI SMILE AIRWAYS",
                                             "TRANSAVIA AIRLINES",
                                             "TRANSAVIA DENMARK",
                                             "TRANSAVIA FRANCE",
                                             "TUNISAIR EXPRESS",
                                             "WIZZ AIR UK",
                                             "WIZZ AIR",
                                             "BERlogic GmbH",
                                             "TAROM",
                                             "HISKY",
                                             "AEROITALIA",
                                             "FLY ONE AIRLINES",
                                             "AIR CONNECT AVIATION",
                                             "HOTELBEDS AG",
                                             "PKFARE HK LIMITED",
                                             "FLY DUBAI",
                                             "Rewardwave SL",
                                             "DAN AIR",
                                             "RIVIDERUDE"});
    return codes;
}

// Any import type other than "avize" counts as invoices here. tourismLayoutStatements is stricter
// and gives statements only for the exact words "avize" and "facturi".
QString tourismDocumentKind()
{
    return core::gTipImport == QLatin1String("avize") ? QStringLiteral("AVZ_F") : QStringLiteral("FactFI");
}

// Returns the SQL that fills tmp_doc_poz from tmp_fact_furn, to be run in list order after both
// tables are ready. The list is empty for an unknown import type and for a code without a layout,
// and the staging table then stays empty without an error.
QStringList tourismLayoutStatements(const QString& code, const QString& tipImport)
{
    QStringList out;
    // For delivery notes the selected code plays no part, since one file may hold several issuers.
    // If column 2 matches more than one row, the lowest cod_furnizor wins; if it matches none, or
    // the name is missing from partener, the row is staged with a null partner.
    if (tipImport == QLatin1String("avize")) {
        // The issuer is named on every line, by its code or by its partner.
        out << nineColumns("(select p.partener from partener p where p.partener = (select f.furnizor from "
                           "furnizori_import_facturi f where f.cod_furnizor = {2} or f.furnizor = {2} "
                           "order by f.cod_furnizor limit 1))",
                           "", "x.nr_doc, x.ord");
        return out;
    }
    // Leaves before the invoice layouts are tried, so these can assume an invoice import.
    if (tipImport != QLatin1String("facturi"))
        return out;
    // The index, not the entry, is passed on because invoiceLayout also needs it for
    // kInvoiceArticle.
    for (size_t i = 0; i < std::size(kInvoiceLayouts); ++i)
        if (code == QLatin1String(kInvoiceLayouts[i].code))
            out << invoiceLayout(i);
    // The first statement depends on a row with code HOTELBEDS: the join is an inner one, so
    // without that row nothing is staged, whichever wholesaler was selected.
    if (wholesalerCodes().contains(code)) {
        // Staged under the wholesalers' common row, then booked on the issuer.
        out << nineColumns("h.furnizor", "join furnizori_import_facturi h on h.cod_furnizor = 'HOTELBEDS'", "x.ord");
        // There is no where clause on the table because it was created for this one file, so each
        // of its rows belongs to the selected issuer. For NOVA TRAVEL, rows staged with the
        // HOTELBEDS partner end up with NOVA TRAVEL's own.
        out << QStringLiteral("update tmp_doc_poz set partener = (select furnizor from furnizori_import_facturi "
                              "where cod_furnizor = :pcod)");
    }
    return out;
}

// ------------------------------------------------------------ the issuers' table

TourismSuppliersForm::TourismSuppliersForm(const QString& title, const QString& importCaption, QWidget* parent)
    : ui::Form(parent)
{
    setWindowTitle(title);
    // Without the data module the dataset is built with no connection, so the form can still be
    // constructed.
    dsFurnizori_Import_facturi = new db::Dataset(core::dmYRK ? core::dmYRK->pgConn : nullptr, this);
    dsFurnizori_Import_facturi->setObjectName(QStringLiteral("dsFurnizori_Import_facturi"));
    dsFurnizori_Import_facturi->setSql(QStringLiteral("select * from furnizori_import_facturi order by cod_furnizor"));
    // The code is the key by which an edited row is written back, and this is why its column is
    // read-only in the grid below.
    dsFurnizori_Import_facturi->setUpdateTable(QStringLiteral("furnizori_import_facturi"),
                                               {QStringLiteral("cod_furnizor")});

    auto* l = new QVBoxLayout(this);
    grdFurnizori = new grid::DataGrid(this);
    grdFurnizori->setObjectName(QStringLiteral("grdFurnizori"));
    grdFurnizori->setDataset(dsFurnizori_Import_facturi);
    grid::GridDescription d;
    grid::ColumnSpec code = grid::column("cod_furnizor", "Cod furnizor");
    code.readOnly = true;
    grid::ColumnSpec partner = grid::column("furnizor", "Furnizor", grid::ColumnSpec::Ellipsis);
    // The dialog supplies the partner's name, which later serves as a lookup value on the server
    // and so should match an existing partner.
    partner.onEllipsis = [this] { core::runReported([this] { choosePartner(); }); };
    d.columns = {code, partner};
    d.options.footer = true;
    d.options.navigator = true;
    // Issuers can be given a partner here but not added or removed: their codes have to agree with
    // the lists and layouts in the code. The navigator is reduced to moving and posting for the
    // same reason.
    d.options.appendAllowed = false;
    d.options.deleteAllowed = false;
    d.summaries = {{QStringLiteral("cod_furnizor"), grid::SummaryKind::Count}};
    grdFurnizori->setup(d);
    if (grid::Navigator* nav = grdFurnizori->navigator())
        nav->setButtons({grid::Navigator::First, grid::Navigator::Prior, grid::Navigator::Next, grid::Navigator::Last,
                         grid::Navigator::Post});
    l->addWidget(grdFurnizori, 1);

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    btnImport = new QPushButton(importCaption, this);
    btnImport->setObjectName(QStringLiteral("cxButton1"));
    // The base form knows only that the button was pressed; importPressed of the derived form
    // decides which road is taken.
    connect(btnImport, &QPushButton::clicked, this, [this] { core::runReported([this] { importPressed(); }); });
    row->addWidget(btnImport);
    l->addLayout(row);
    resize(640, 560);
}

// Closing before opening forces a fresh read, so changes made elsewhere since the last showing
// appear.
void TourismSuppliersForm::formShow()
{
    core::runReported([this] {
        dsFurnizori_Import_facturi->close();
        dsFurnizori_Import_facturi->open();
    });
}

void TourismSuppliersForm::formClose()
{
    dsFurnizori_Import_facturi->close();
}

// Gives an empty string when the dataset is closed or has no rows, so callers need no check of
// their own before looking the code up in a list.
QString TourismSuppliersForm::currentCode() const
{
    if (!dsFurnizori_Import_facturi->isOpen() || dsFurnizori_Import_facturi->isEmpty())
        return QString();
    return dsFurnizori_Import_facturi->value(QStringLiteral("cod_furnizor")).toString();
}

// The partner is the value linked to the issuer in the table, not the issuer's code; the server
// functions of the airline and Excel roads are given this one.
QString TourismSuppliersForm::currentPartner() const
{
    if (!dsFurnizori_Import_facturi->isOpen() || dsFurnizori_Import_facturi->isEmpty())
        return QString();
    return dsFurnizori_Import_facturi->value(QStringLiteral("furnizor")).toString();
}

// Copies the chosen partner's name into the current row. Nothing is posted in this method: the row
// is left in edit state for the navigator's post button.
void TourismSuppliersForm::choosePartner()
{
    if (dsFurnizori_Import_facturi->isEmpty())
        return;
    const std::optional<QVariantMap> row = nomenclatures::choose(QStringLiteral("TfrmPartener"));
    if (!row)
        return;
    // A row already being edited is not put into edit state a second time; the chosen name simply
    // joins the changes in progress.
    if (!dsFurnizori_Import_facturi->isEditing())
        dsFurnizori_Import_facturi->edit();
    dsFurnizori_Import_facturi->setValue(QStringLiteral("furnizor"), row->value(QStringLiteral("partener")));
}

// ------------------------------------------------------------ the text road

TfrmFurnizoriTurism::TfrmFurnizoriTurism(QWidget* parent)
    : TourismSuppliersForm(QStringLiteral("Import Facturi Turism"), QStringLiteral("Importa fisierul .txt"), parent)
{
}

void TfrmFurnizoriTurism::importPressed()
{
    // The kind and the code are taken before the file dialog opens, so they describe the row that
    // was current when the button was pressed.
    const QString kind = tourismDocumentKind();
    const QString code = currentCode();
    // A cancelled choice stops here: the server is not run on whatever an
    // earlier import left in the tables.
    const QString path = ui::dialogs().openFile(QString());
    if (path.isEmpty())
        return;
    // The airline test comes first and applies to invoices and delivery notes alike; the kind
    // tells the server function which of them to make. The staging road is not given the kind, as
    // it reads core::gTipImport itself.
    if (airlineCodes().contains(code))
        airlineRoad(path, kind);
    else
        stagingRoad(path, code);
}

// Stages the file and has the server make the documents at once, with no grid in between. Errors
// are shown here rather than passed on, so the closing message is reached after a failure too.
void TfrmFurnizoriTurism::airlineRoad(const QString& path, const QString& kind)
{
    // Declared outside the block so that it outlives the wait cursor. It stays null if an
    // exception prevents the assignment.
    QVariant nr;
    {
        ui::WaitCursor wait;
        try {
            // An empty file gives an empty list, on which removeFirst must not be called, hence
            // the check that follows.
            QStringList lines = readFileLines(path);
            if (!lines.isEmpty())
                lines.removeFirst(); // the header
            {
                // The staged lines are committed before the server function is called, so they
                // remain in tmp_fact_furn even if that function fails. The inner block ends the
                // transaction's life before the call.
                db::Transaction tx(core::pg());
                stageLines(core::pg(), QStringLiteral("tmp_fact_furn"), lines, 2);
                tx.commit();
            }
            const db::Result r = core::pg().exec(
                QStringLiteral("select * from o_import_factfi_low_cost_nou(:pemitent, :pfurnizor, :pTipDoc)"),
                db::Params()
                    .set(QStringLiteral("pemitent"), core::gEmitent, db::ParamType::Text)
                    .set(QStringLiteral("pfurnizor"), currentPartner(), db::ParamType::Text)
                    .set(QStringLiteral("pTipDoc"), kind, db::ParamType::Text));
            // The first column of the first row is the number of documents made.
            nr = r.value(0, 0);
        } catch (const db::DbError& e) {
            ui::dialogs().error(db::userMessage(e));
        } catch (const db::UserError& e) {
            ui::dialogs().error(QString::fromUtf8(e.what()));
        }
    }
    if (nr.isNull() || nr.toInt() == 0)
        ui::dialogs().information(kNothing);
    else
        ui::dialogs().information(QStringLiteral("S-au importat") + QString::number(nr.toInt()) + u' '
                                  + core::gTipImport);
}

// Loads a file into tmp_doc_poz and shows it for checking; no documents are made until generate is
// run from the grid. Exceptions are not caught here and go up to the button's handler.
void TfrmFurnizoriTurism::stagingRoad(const QString& path, const QString& code)
{
    // The file is read before the transaction starts, so one that cannot be read leaves the
    // previous staging untouched.
    QStringList lines = readFileLines(path);
    if (!lines.isEmpty())
        lines.removeFirst();
    {
        ui::WaitCursor wait;
        // The lines and the staged statement are one step: a line the layout
        // refuses leaves neither half a file nor half a statement.
        db::Transaction tx(core::pg());
        stageLines(core::pg(), QStringLiteral("tmp_fact_furn"), lines, 2);
        // A temporary table lasts as long as its session, so a second import would otherwise fail
        // on the create below. The pg_temp prefix confines the drop to this session's own table.
        // PostgreSQL can roll back a drop, so a refused file brings the previous table back.
        core::pg().exec(QStringLiteral("drop table if exists pg_temp.tmp_doc_poz"));
        // The widths are limits that stop an import: PostgreSQL refuses an over-long text instead
        // of cutting it, so a document number of 16 characters from an invoice layout undoes the
        // whole step. The nine-column layout cuts several of its fields itself. No layout here
        // fills lot or punct_lucru, which stay null.
        core::pg().exec(QStringLiteral(R"(create temp table tmp_doc_poz (
    data_doc date, nr_doc varchar(15), moneda varchar(3), curs double precision, cod_rezervare varchar(25),
    valoare double precision, agent varchar(50), nume_client varchar(50), data_scadenta date, articol varchar(50),
    tip_tratare_tva varchar(50), partener varchar(80), lot varchar(20), gr_com_int varchar(10), tip_doc varchar(7),
    punct_lucru varchar(20), detaliu_articol varchar(100)))"));
        const db::Params p = db::Params().set(QStringLiteral("pcod"), code, db::ParamType::Text);
        // Parameters go only to statements that name :pcod; the nine-column insert does not, while
        // the update that follows it for wholesalers does. The order of the list matters, since
        // that update works on the rows just inserted.
        for (const QString& sql : tourismLayoutStatements(code, core::gTipImport))
            core::pg().exec(sql, sql.contains(QLatin1String(":pcod")) ? p : db::Params());
        // The commit comes before the grid is shown, so the form opens on a finished table.
        tx.commit();
    }
    // The form is fetched by name, and the static_cast below relies on that name being registered
    // for TfrmImportFactura.
    ui::Form* f = ui::FormRegistry::instance().get(QStringLiteral("TfrmImportFactura"));
    f->show();
    f->raise();
    // A form that was already open would otherwise keep showing the rows of the previous file, so
    // the dataset is read again explicitly.
    if (f->isVisible())
        static_cast<TfrmImportFactura*>(f)->dsTmpDocPoz->requery();
}

// ------------------------------------------------------------ the staging grid

TfrmImportFactura::TfrmImportFactura(QWidget* parent) : ui::Form(parent)
{
    setWindowTitle(QStringLiteral("Import Factura"));
    // tmp_doc_poz is visible only to the database session that created it. This dataset therefore
    // has to work on the same connection as core::pg(), which stagingRoad used.
    dsTmpDocPoz = new db::Dataset(core::dmYRK ? core::dmYRK->pgConn : nullptr, this);
    dsTmpDocPoz->setObjectName(QStringLiteral("dsTmpDocPoz"));
    // nr_doc is text, so the order is alphabetical: "10" comes before "9".
    dsTmpDocPoz->setSql(QStringLiteral("select * from tmp_doc_poz order by  nr_doc"));
    // The rows are for checking only; a correction has to be made in the file, which is then
    // imported again.
    dsTmpDocPoz->setReadOnly(true);
    auto* l = new QVBoxLayout(this);
    grdTmpDocPoz = new grid::DataGrid(this);
    grdTmpDocPoz->setObjectName(QStringLiteral("grdTmpDocPoz"));
    grdTmpDocPoz->setDataset(dsTmpDocPoz);
    grid::GridDescription d;
    d.options.editable = false;
    d.options.appendAllowed = false;
    d.options.deleteAllowed = false;
    d.options.navigator = true;
    grdTmpDocPoz->setup(d);
    if (grid::Navigator* nav = grdTmpDocPoz->navigator())
        nav->setButtons({grid::Navigator::First, grid::Navigator::Prior, grid::Navigator::Next, grid::Navigator::Last});
    l->addWidget(grdTmpDocPoz, 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    btnGenereaza = new QPushButton(QStringLiteral("Importa Facturi (Avize)"), this);
    btnGenereaza->setObjectName(QStringLiteral("cxButton1"));
    connect(btnGenereaza, &QPushButton::clicked, this, [this] { core::runReported([this] { generate(); }); });
    row->addWidget(btnGenereaza);
    l->addLayout(row);
    resize(1100, 600);
}

void TfrmImportFactura::formShow()
{
    // The table was staged when its file was loaded; showing the form again
    // only shows it again.
    core::runReported([this] {
        // tmp_doc_poz must already exist in this session, which means stagingRoad has to have run
        // once before the form is shown.
        dsTmpDocPoz->close();
        dsTmpDocPoz->open();
    });
}

void TfrmImportFactura::formClose()
{
    dsTmpDocPoz->close();
}

// Asks the server to make the documents. The form sends only the issuing company's code and none
// of its rows, and the text the function returns is shown to the user as it is.
void TfrmImportFactura::generate()
{
    // Remains null after a database error, in which case the general message is shown after the
    // error itself.
    QVariant mesaj;
    bool failed = false;
    {
        ui::WaitCursor wait;
        try {
            mesaj = core::pg()
                        .exec(QStringLiteral("select * from o_gen_import_furn(:pemitent)"),
                              db::Params().set(QStringLiteral("pemitent"), core::gEmitent, db::ParamType::Text))
                        .value(0, 0);
        } catch (const db::DbError& e) {
            failed = true;
            ui::dialogs().error(db::userMessage(e));
        }
    }
    ui::dialogs().information(mesaj.isNull() ? kNothing : mesaj.toString());
    // After an error the form stays open with its rows, so the user can look at them and press the
    // button again.
    if (failed)
        return;
    // Reached only when the call raised no database error: the grid lets go of the table and the
    // form closes.
    dsTmpDocPoz->close();
    close();
}

// ------------------------------------------------------------ the Excel road

TfrmFurnizoriTurismExcel::TfrmFurnizoriTurismExcel(QWidget* parent)
    : TourismSuppliersForm(QStringLiteral("Import Facturi Turism Excel"), QStringLiteral("Importa Fisier Excel"),
                           parent)
{
}

// An issuer outside the Excel list is passed over without a message, and so is an empty grid,
// whose code is an empty string.
void TfrmFurnizoriTurismExcel::importPressed()
{
    if (!excelStatementCodes().contains(currentCode()))
        return;
    auto* f = ui::FormRegistry::instance().get<TfrmFurnizoriTurismExcel_Import>(
        QStringLiteral("TfrmFurnizoriTurismExcel_Import"));
    // Both values are set before the form is shown because its server call uses them. On a form
    // that is already open, this is also what moves it to the newly selected issuer.
    f->pfurnizor = currentPartner();
    f->TipDoc = tourismDocumentKind();
    f->show();
    f->raise();
}

TfrmFurnizoriTurismExcel_Import::TfrmFurnizoriTurismExcel_Import(QWidget* parent)
    : ImportExcelForm(
        [] {
            ImportExcelSpec s;
            s.className = QStringLiteral("TfrmFurnizoriTurismExcel_Import");
            s.table = {QStringLiteral("aimport_fact_turism"), true, HeaderVariant::Common};
            s.sampleCaption = QStringLiteral("Descarca Model Fisier");
            s.sampleFile = QStringLiteral("import_turism_excel.csv");
            s.actionCaption = QStringLiteral("Genereaza Facturi");
            // The names :ppartener and :ptipdoc must stay the same as those set in prepareCall.
            s.call =
                QStringLiteral("SELECT o_import_facturi_avize_furnizori_turism_excel(:pemitent, :ppartener, :ptipdoc)");
            s.success = QStringLiteral("Facturile au fost generate!");
            s.successWhenCounted = true;
            s.errorPrefix = QStringLiteral("Nu s-a generat nici un document");
            return s;
        }(),
        parent)
{
}

// Takes the partner again from the issuers' form whenever this one is shown, so a partner changed
// there in the meantime is used. When that form does not exist, qobject_cast gives null and the
// value set earlier is kept. TipDoc is not refreshed here.
void TfrmFurnizoriTurismExcel_Import::formShow()
{
    ImportExcelForm::formShow();
    if (auto* codes = qobject_cast<TfrmFurnizoriTurismExcel*>(
            ui::FormRegistry::instance().existing(QStringLiteral("TfrmFurnizoriTurismExcel"))))
        pfurnizor = codes->currentPartner();
}

// Adds the two parameters particular to this import. The third name in the call, :pemitent, is not
// set here.
void TfrmFurnizoriTurismExcel_Import::prepareCall(db::Params& params)
{
    params.set(QStringLiteral("ppartener"), pfurnizor, db::ParamType::Text);
    params.set(QStringLiteral("ptipdoc"), TipDoc, db::ParamType::Text);
}

} // namespace yrk::importers
