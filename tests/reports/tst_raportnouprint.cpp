// Every report the launcher ("Liste Noi") offers, printed through the real
// report service: on the first demo company by the launcher's own Print, on
// the second by the requests the launcher makes for the same rows. Each
// print-out is read back as a table, line by line and column by column, the
// way its reader reads it. One table says, per row, what it must show: what
// belongs there and what does not, the relations its columns keep on every
// line and total, and each currency's total as the company's tables (the
// documents, their lines, payments and postings) sum it, never through the
// query the service prints from. A second table names single lines an
// accountant looks for, with the amount the documents give them.

#include "core/dmyrk.h"
#include "core/globals.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/periodrow.h"
#include "platform/report/exportqueries.h"
#include "platform/report/launcherqueries.h"
#include "platform/report/reportproject.h"
#include "platform/soap/soaptransport.h"
#include "report-service/httpserver.h"
#include "report-service/reportservice.h"
#include "reports/frmexportexcel.h"
#include "reports/frmraportnou.h"
#include "reports/raportnoutables.h"
#include "reportsfixture.h"
#include "services/yrkwebreport.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <poppler-qt6.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <optional>

using namespace yrk;
using reports::TfrmRaportNou;

namespace {

using test::pdfText;

// ---------------------------------------------------------------------------
// What each launcher row prints. The queries read the company's tables (the
// documents, their payments and postings), not the rows the service prints
// from; they take the period printed as :s and :e.

// The line that names the period of a print-out.
enum class Shown {
    Period, // "Perioada: S - E"
    AtEnd,  // "La data: E", a report of what is left at a date
    Month,  // "Perioada: " the first and last day of S's month (the journals)
};

struct RowCheck {
    const char* code;
    // A day of the month to print, where the demo fills it; empty: the
    // current month.
    const char* month;
    Shown shown;
    // Items of which at least one is printed, chosen among those this row
    // holds and the other rows do not; a query that finds none asks for the
    // line that says no row was found (empty: not checked).
    const char* belongs;
    // None of these is printed.
    const char* foreign;
    // The summed columns as the heading names them, left to right:
    // "key=Caption;key=Caption".
    const char* columns;
    // What every printed line and total keeps across its columns (see
    // Relation), ";" between two.
    const char* relations;
    // The amounts of each "Total general <currency>": rows of currency,
    // column key and amount, summed over the documents, their lines,
    // payments and postings.
    const char* totals;
};

// The day a payment set against a document counts from: the day it was
// allocated, never before the payment or the document itself. One day for
// every list: the rest of the invoice and what is left of the advance move
// together.
#define ALLOCATED_ON "greatest(f.data_repartizare, f.data_doc_fin, f.data_doc_com)"
#define ALLOCATED ALLOCATED_ON " <= :e"
// What a document is owed for: its header's value, else that of its lines
// with their VAT, less the VAT charged in reverse on a purchase (the company
// owes that VAT to the state, not to the supplier).
#define DOC_VALUE                                                                                                      \
    "coalesce(d.val_mon, (select sum(p.cant * p.pret * (1 + coalesce(p.proc_tva, 0) / 100)) from doc_poz p"            \
    " where p.data_doc = d.data_doc and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc), 0) - case when"                \
    " d.tip_doc_fel = 'Taxare Inversa' and t.grupa is distinct from 'Clienti' then coalesce(d.val_mon_tva, 0)"         \
    " else 0 end"
// A link settles the document when it goes the document's way (a payment
// of a supplier's invoice, a collection of a customer's) and undoes that
// when it goes back (a refund); a kind whose way is not known does neither.
#define LINK_SIGN(followedByCollection)                                                                                \
    "case when ft.sens_partener is null then 0 when " followedByCollection " = (ft.sens_partener = 'C') then 1"        \
    " else -1 end"
#define LINKS                                                                                                          \
    " from doc_fin f join doc fd on fd.data_doc = f.data_doc_fin and fd.tip_doc = f.tip_doc_fin"                       \
    " and fd.nr_doc = f.nr_doc_fin join tip_doc ft on ft.tip_doc = fd.tip_doc where fd.data_anulare is null"           \
    " and " ALLOCATED
// What was set against a document up to :e: its payments or collections;
// those of the external invoice a Lei invoice is issued from, at the two
// rates; the reductions it took and, for a credit note, those it made.
#define SETTLED                                                                                                        \
    "coalesce((select sum(" LINK_SIGN(                                                                                 \
        "(t.urm_incasare and not t.urm_plata)") " * f.val_com)" LINKS                                                  \
                                                " and f.data_doc_com = d.data_doc and f.tip_doc_com = d.tip_doc and "  \
                                                "f.nr_doc_com = d.nr_doc), 0)"                                         \
                                                " + coalesce((select sum(" LINK_SIGN(                                  \
                                                    "true") " * f.val_com * coalesce(e.curs, 1) / "                    \
                                                            "coalesce(nullif(d.curs, 0),"                              \
                                                            " 1))" LINKS " and d.tip_doc = 'FactCI' and e.tip_doc = "  \
                                                                         "'FactCE' and e.data_anulare is null"         \
                                                            " and f.data_doc_com = e.data_doc and f.tip_doc_com = "    \
                                                            "e.tip_doc and f.nr_doc_com = e.nr_doc), 0)"               \
                                                            " + coalesce((select sum(x.val_dimin) from doc_dimin x "   \
                                                            "where x.data_doc_negru = d.data_doc"                      \
                                                            " and x.tip_doc_negru = d.tip_doc and x.nr_doc_negru = "   \
                                                            "d.nr_doc"                                                 \
                                                            " and greatest(x.data_repartizare, x.data_doc_rosu, "      \
                                                            "x.data_doc_negru) <= :e), 0)"                             \
                                                            " - coalesce((select sum(x.val_dimin) from doc_dimin x "   \
                                                            "where x.data_doc_rosu = d.data_doc"                       \
                                                            " and x.tip_doc_rosu = d.tip_doc and x.nr_doc_rosu = "     \
                                                            "d.nr_doc"                                                 \
                                                            " and greatest(x.data_repartizare, x.data_doc_rosu, "      \
                                                            "x.data_doc_negru) <= :e), 0)"
// Every document followed for payment (`followed` its type's flag) up to :e
// with what is left of it then; an external invoice with its Lei invoice is
// owed through that one, a self-invoice by nobody.
#define RESTS(followed)                                                                                                \
    "(select d.*, (" DOC_VALUE " - " SETTLED ")::numeric(18,2) as rest from doc d join tip_doc t"                      \
    " on t.tip_doc = d.tip_doc left join doc e on e.data_doc = d.data_doc_baza and e.tip_doc = d.tip_doc_baza"         \
    " and e.nr_doc = d.nr_doc_baza where t." followed " and d.data_doc <= :e and d.data_anulare is null"               \
    " and (t.grupa is distinct from 'Clienti' or d.tip_doc_fel is distinct from 'Autofacturare')"                      \
    " and not exists (select 1 from doc i"                                                                             \
    " where d.tip_doc = 'FactCE' and i.tip_doc = 'FactCI' and i.data_doc_baza = d.data_doc"                            \
    " and i.tip_doc_baza = d.tip_doc and i.nr_doc_baza = d.nr_doc and i.data_anulare is null)) r"
// An invoice still open at :e.
#define OPEN_DOCS(followed) " from " RESTS(followed) " where abs(r.rest) > 1"
#define REST_TOTALS(followed, key)                                                                                     \
    "select coalesce(r.moneda, 'Lei'), '" key "', sum(r.rest) from " RESTS(followed) " where r.rest <> 0 group by 1"
// The documents of one side (customers or suppliers) that the other side
// never uses.
#define OWN_DOCS(followed, other)                                                                                      \
    "select d.nr_doc from doc d join tip_doc t on t.tip_doc = d.tip_doc where t." followed                             \
    " except select d.nr_doc from doc d join tip_doc t on t.tip_doc = d.tip_doc where t." other
#define OWN_ACCOUNTS(followed, fallback, other, otherFallback)                                                         \
    "select coalesce(d.conta_doc, d.conts_doc, '" fallback "') from doc d join tip_doc t on t.tip_doc = d.tip_doc"     \
    " where t." followed " except select coalesce(d.conta_doc, d.conts_doc, '" otherFallback "') from doc d"           \
    " join tip_doc t on t.tip_doc = d.tip_doc where t." other
// The payments of the period to the documents followed for payment, by the
// currency of the payment.
#define SUPPLIER_PAYMENTS                                                                                              \
    " from doc_fin f join doc fd on fd.data_doc = f.data_doc_fin and fd.tip_doc = f.tip_doc_fin"                       \
    " and fd.nr_doc = f.nr_doc_fin join tip_doc t on t.tip_doc = f.tip_doc_com where t.urm_plata"                      \
    " and fd.data_anulare is null and " ALLOCATED_ON " between :s and :e"
// An advance paid to a supplier, with what is left of it at :e.
#define SUPPLIER_ADVANCES                                                                                              \
    " from (select d.*, d.val_mon - coalesce((select sum(f.val_fin) from doc_fin f where f.data_doc_fin = d.data_doc"  \
    " and f.tip_doc_fin = d.tip_doc and f.nr_doc_fin = d.nr_doc and " ALLOCATED "), 0) as rest from doc d"             \
    " join tip_doc t on t.tip_doc = d.tip_doc where d.conts_avans is not null and d.data_anulare is null"              \
    " and d.data_doc <= :e and t.sens_partener = 'D') d where round(d.rest::numeric, 2) <> 0"
#define ADVANCE_TOTALS(key) "select coalesce(d.moneda, 'Lei'), '" key "', sum(d.rest)" SUPPLIER_ADVANCES " group by 1"
// The last month up to today holding a document of the types `which` keeps.
#define LAST_MONTH(which)                                                                                              \
    "select max(d.data_doc) from doc d join tip_doc t on t.tip_doc = d.tip_doc where d.data_doc <= current_date"       \
    " and d.data_anulare is null and " which
// The documents of one type dated in the period.
#define DOCS_IN_PERIOD(type) "select d.nr_doc from doc d where d.tip_doc = '" type "' and d.data_doc between :s and :e"
// The articles of the documents of the period that `which` keeps.
#define ARTICLES(which)                                                                                                \
    "select p.articol from doc_poz p join doc d on d.data_doc = p.data_doc and d.tip_doc = p.tip_doc"                  \
    " and d.nr_doc = p.nr_doc join tip_doc t on t.tip_doc = d.tip_doc where " which                                    \
    " and d.data_doc between :s and :e"
#define LAST_PAYMENT                                                                                                   \
    "select max(" ALLOCATED_ON ") from doc_fin f join tip_doc t on t.tip_doc = f.tip_doc_com where t.urm_plata"        \
    " and " ALLOCATED_ON " <= current_date"
// The stock's movements up to :e, each valued at its lot's cost in Lei
// (into a lot positive, out of it negative).
#define MOVED "sum(round(m.cant * m.pret_lei, 2))"
#define MOVEMENTS " from stoc_miscare m where m.data_doc <= :e"
// What the consumption notes of the period took out of the stock.
#define CONSUMED "select 'Lei', 'v', -" MOVED MOVEMENTS " and m.data_doc >= :s and m.tip_doc = 'BC'"
// The numbers of the supplier invoices up to :e: no ledger list prints one.
#define INVOICE_NUMBERS                                                                                                \
    "select d.nr_doc from doc d where d.tip_doc = 'FactFI' and d.data_doc <= :e and length(d.nr_doc) > 4"
// The numbers of the payments up to :e: no stock list prints one.
#define PAYMENT_NUMBERS                                                                                                \
    "select d.nr_doc from doc d where d.tip_doc = 'OP_PL' and d.data_doc <= :e and length(d.nr_doc) > 4"
#define NO_ADVANCE                                                                                                     \
    "select d.nr_doc from doc d where d.conts_avans is not null except select f.nr_doc_fin" SUPPLIER_PAYMENTS
#define PAYMENT_TOTALS "select coalesce(fd.moneda, 'Lei'), 'p', sum(f.val_fin)" SUPPLIER_PAYMENTS " group by 1"
// A consumption note of the current month may not have left the warehouse
// yet: the last month before it.
#define CONSUMPTION_MONTH LAST_MONTH("d.tip_doc = 'BC' and d.data_doc < date_trunc('month', current_date)")
// The ledger's lines: what the documents post (debit conts, conta; credit
// conts_coresp, conta_coresp), as the posting rules make them from the
// documents and their lines, with the notes typed in; those of the period
// (POSTINGS) and of the whole history up to :e (POSTINGS_TO_END), each made
// once by a query that starts with LEDGER.
#define LEDGER                                                                                                         \
    "with lp as materialized (select * from o_contab_det(:s, :e)), lh as materialized (select * from"                  \
    " o_contab_det(date '2000-01-01', :e)) "
#define POSTINGS " from lp c where true"
#define POSTINGS_TO_END " from lh c where true"
// The expense and revenue accounts moved in the period: no partner list
// holds them.
#define POSTED_RESULT_ACCOUNTS                                                                                         \
    LEDGER "select c.conta" POSTINGS " and c.conts ~ '^[67]' union select c.conta_coresp" POSTINGS                     \
           " and c.conts_coresp ~ '^[67]'"
// The notes typed in, up to :e, of documents not annulled.
#define NOTES                                                                                                          \
    " from doc_contare c join doc d on d.data_doc = c.data_doc and d.tip_doc = c.tip_doc and d.nr_doc = c.nr_doc"      \
    " where d.data_anulare is null and c.data_doc <= :e"
#define TURNOVER_TOTALS(debit, credit)                                                                                 \
    LEDGER "select 'Lei', '" debit "', sum(c.valoare_lei)" POSTINGS " union all select 'Lei', '" credit "',"           \
           " sum(c.valoare_lei)" POSTINGS
// The net of an account's side over the period: debit less credit.
#define NET(account, lines)                                                                                            \
    "sum(case when c.conts ~ '" account "' then c.valoare_lei else 0 end - case when c.conts_coresp ~ '" account       \
    "' then c.valoare_lei else 0 end)" lines
// The debtors' and creditors' lines: each posting on one of their accounts,
// by account (the synthetic where it has no analytic) and person, debit
// positive.
#define DEBTOR_SIDES(lines)                                                                                            \
    "select coalesce(nullif(c.conta, ''), c.conts) as cont, coalesce(c.partener, c.deb_cred) as who, c.data_doc,"      \
    " c.valoare_lei as suma, true as debit" lines " and c.conts in (select conts from deb_cred_conts) union all"       \
    " select coalesce(nullif(c.conta_coresp, ''), c.conts_coresp), coalesce(c.partener, c.deb_cred), c.data_doc,"      \
    " -c.valoare_lei, false" lines " and c.conts_coresp in (select conts from deb_cred_conts)"
// The lines of the documents of the period `which` keeps, in Lei at each
// document's rate.
#define LINES(which)                                                                                                   \
    " from doc_poz p join doc d on d.data_doc = p.data_doc and d.tip_doc = p.tip_doc and d.nr_doc = p.nr_doc"          \
    " where d.data_anulare is null and d.data_doc between :s and :e and " which
#define LINE_LEI "round((p.cant * p.pret * coalesce(d.curs, 1))::numeric, 2)"
#define LINE_LEI_VAT "round((p.cant * p.pret * coalesce(d.curs, 1) * (1 + coalesce(p.proc_tva, 0) / 100))::numeric, 2)"
// The research lines of the period: those on an order of research.
#define RESEARCH_LINES                                                                                                 \
    LINES("d.tip_doc in ('FactFI', 'FactFE') and coalesce(p.com_int, d.com_int) in (select c.com_int from com_int c"   \
          " where c.com_int_sup ilike 'cercetare')")
#define RESEARCH_MONTH                                                                                                 \
    "select max(p.data_doc) from doc_poz p where p.com_int in (select c.com_int from com_int c"                        \
    " where c.com_int_sup ilike 'cercetare')"
// A journal's columns by rate ("b*=Baza {cheie}"): one column per rate the
// heading prints, its key the prefix and the rate ("b21%"); "b*" in a
// relation stands for all of them.
#define JOURNAL_COLUMNS                                                                                                \
    "t=Total document;b*=Baza {cheie};v*=TVA {cheie};"                                                                 \
    "bi=Baza intracom.;ti=TVA intracom.;bt=Baza tax. inv.;tt=TVA tax. inv.;sc=Scutite"
// A line of the journal adds across: its total is every base and every VAT
// of it, that which the buyer states for itself included.
#define JOURNAL_RELATIONS "b* + v* + bi + ti + bt + tt + sc = t"
// The intra-community acquisitions of the month: the lines of the
// purchases from the Union kept in the journal, in Lei at each invoice's
// rate.
#define INTRA_COMMUNITY_TOTALS                                                                                         \
    "select 'Lei', 'bi', coalesce(sum(" LINE_LEI "), 0)" LINES("d.da_nu_ue and d.da_nu_jurnal_tva and d.tip_doc in"    \
                                                               " (select t.tip_doc from tip_doc t where t.urm_plata)")
#define SALES_COLUMNS "t=Total document;b*=Baza {cheie};v*=TVA {cheie};ti=Taxare inversa;sc=Scutite"
#define SALES_TOTALS "select 'Lei', 't', sum(" LINE_LEI_VAT ")" LINES("d.tip_doc = 'FactCI'")
#define BALANCE_COLUMNS(before)                                                                                        \
    "id=Sold initial" before " debitor;ic=Sold initial" before " creditor;"                                            \
    "pd=Rulaje precedente debitoare;pc=Rulaje precedente creditoare;rd=Rulaj luna debitor;rc=Rulaj luna creditor;"     \
    "sd=Total sume debitoare;sc=Total sume creditoare;fd=Sold final debitor;fc=Sold final creditor"
#define BALANCE_RELATIONS "id + pd + rd = sd; ic + pc + rc = sc; fd - fc = sd - sc"

const QList<RowCheck>& rowChecks()
{
    static const QList<RowCheck> rows = {
        // Suppliers: balances, rests, advances and payments.
        {"FurnizoriSolduri", "", Shown::Period, "select r.partener" OPEN_DOCS("urm_plata"),
         OWN_DOCS("urm_incasare", "urm_plata"), "i=Sold initial;f=Facturat;p=Platit;s=Sold final;sl=Sold final lei",
         "i + f - p = s; Lei: s = sl", REST_TOTALS("urm_plata", "s")},
        {"rFZRestPlataCentr_MonedaContPart", "", Shown::AtEnd, "select r.partener" OPEN_DOCS("urm_plata"),
         OWN_ACCOUNTS("urm_incasare", "411", "urm_plata", "401"), "v=Valoare;r=Rest de plata", "",
         REST_TOTALS("urm_plata", "r")},
        {"rFZRestPlataDet_MonedaScadenta", "", Shown::AtEnd, "select r.nr_doc" OPEN_DOCS("urm_plata"),
         OWN_DOCS("urm_incasare", "urm_plata"), "v=Valoare;r=Rest de plata", "", REST_TOTALS("urm_plata", "r")},
        {"rFZSolduriAvansuriFurnDet_ContFurn", "", Shown::AtEnd, "select d.nr_doc" SUPPLIER_ADVANCES,
         OWN_DOCS("urm_incasare", "urm_plata"), "s=Sold;sl=Sold lei", "Lei: s = sl", ADVANCE_TOTALS("s")},
        {"rFZBalAvDet_ContFurnizor", "", Shown::Period, "select d.nr_doc" SUPPLIER_ADVANCES,
         OWN_DOCS("urm_incasare", "urm_plata"), "i=Sold initial;a=Avansuri;r=Repartizat;s=Sold final;sl=Sold final lei",
         "i + a - r = s; Lei: s = sl", ADVANCE_TOTALS("s")},
        // No advance is a payment of the period.
        {"rFZPlatiInPerDer_MonedaFurnizor", LAST_PAYMENT, Shown::Period, "select f.nr_doc_fin" SUPPLIER_PAYMENTS,
         NO_ADVANCE, "p=Suma platita;l=Suma lei", "Lei: p = l", PAYMENT_TOTALS},
        {"rFZPlatiInPerDer_MonedaContFurnizor", LAST_PAYMENT, Shown::Period,
         "select coalesce(fd.conta_doc, fd.conts_doc)" SUPPLIER_PAYMENTS, NO_ADVANCE, "p=Suma platita;l=Suma lei",
         "Lei: p = l", PAYMENT_TOTALS},

        // Customers: the detailed and the summed rest read the same documents.
        {"rCLRestIncFaraAvDet_MonedaContPart", "", Shown::AtEnd,
         "select r.nr_doc from " RESTS("urm_incasare") " where r.rest between 0.01 and 0.5",
         OWN_DOCS("urm_plata", "urm_incasare"), "v=Valoare;r=Rest de incasat", "", REST_TOTALS("urm_incasare", "r")},
        {"rCLRestIncFaraAvCentr_MonedaContPart", "", Shown::AtEnd, "select r.partener" OPEN_DOCS("urm_incasare"),
         OWN_ACCOUNTS("urm_plata", "401", "urm_incasare", "411"), "v=Valoare;r=Rest de incasat", "",
         REST_TOTALS("urm_incasare", "r")},
        // What is collected, the guarantees among it apart, and what is
        // still to come in bills make, with the rest, the document's value.
        {"rCLRestIncEfFinanciareDet_MonedaGrPartPart", "", Shown::AtEnd, "select r.nr_doc" OPEN_DOCS("urm_incasare"),
         OWN_DOCS("urm_plata", "urm_incasare"),
         "v=Valoare;i=Incasat;g=Garantii incasate;e=Efecte in curs;r=Rest de incasat", "v - i - g - e = r",
         REST_TOTALS("urm_incasare", "r")},
        // The sales in Lei at each invoice's rate, less their cost.
        {"rCLAdaosComInPerCentr", LAST_MONTH("d.tip_doc = 'FactCI'"), Shown::Period,
         "select d.partener from doc d where d.tip_doc = 'FactCI' and d.data_doc between :s and :e",
         "select d.partener from doc d where d.tip_doc = 'FactFI' except select d.partener from doc d"
         " where d.tip_doc = 'FactCI'",
         "v=Vanzari lei;c=Cost stoc lei;a=Adaos lei", "v - c = a",
         "select 'Lei', 'v', sum(" LINE_LEI ")" LINES("d.tip_doc = 'FactCI'")},
        {"rCLJurnalVanzariCuTVAInclus", LAST_MONTH("d.tip_doc = 'FactCI'"), Shown::Month, DOCS_IN_PERIOD("FactCI"),
         OWN_DOCS("urm_plata", "urm_incasare"), SALES_COLUMNS, "b* + v* + ti + sc = t", SALES_TOTALS},
        {"rCLJurnalVanzariCuTVAInclus_UENEU", LAST_MONTH("d.tip_doc = 'FactCI'"), Shown::Month,
         DOCS_IN_PERIOD("FactCI"), OWN_DOCS("urm_plata", "urm_incasare"), SALES_COLUMNS, "b* + v* + ti + sc = t",
         SALES_TOTALS},

        // Accounting. A balance names accounts, never a document.
        {"rCOCheltVenPeLoc", "", Shown::Period, POSTED_RESULT_ACCOUNTS, PAYMENT_NUMBERS,
         "c=Cheltuieli lei;v=Venituri lei;p=Rezultat lei", "v - c = p",
         LEDGER "select 'Lei', 'v', -" NET("^7", POSTINGS)},
        // The expenses and revenues deferred are set up and released by the
        // notes typed in (doc_contare): what is left on 471 and 472 at :e.
        {"rCOCheltVenInAvansPer", "", Shown::AtEnd,
         "select c.com_int" NOTES " and (c.conts_db in ('471', '472')"
         " or c.conts_cr in ('471', '472'))",
         INVOICE_NUMBERS, "a=Sold 471 lei;b=Sold 472 lei;p=Rezultat lei", "b - a = p",
         "select 'Lei', 'a', sum(case when c.conts_db = '471' then c.valoare_lei else 0 end - case when c.conts_cr"
         " = '471' then c.valoare_lei else 0 end)" NOTES " union all select 'Lei', 'b', sum(case when c.conts_cr ="
         " '472' then c.valoare_lei else 0 end - case when c.conts_db = '472' then c.valoare_lei else 0 end)" NOTES},
        {"rCoBalanta_A", "", Shown::Period, POSTED_RESULT_ACCOUNTS, INVOICE_NUMBERS, BALANCE_COLUMNS(" an"),
         BALANCE_RELATIONS, TURNOVER_TOTALS("rd", "rc")},
        {"rCoBal_Analitica", "", Shown::Period, POSTED_RESULT_ACCOUNTS, INVOICE_NUMBERS, BALANCE_COLUMNS(" an"),
         BALANCE_RELATIONS, TURNOVER_TOTALS("rd", "rc")},
        {"rCoBal_Analitica_Cumumulata_Grup", "", Shown::Period, POSTED_RESULT_ACCOUNTS, INVOICE_NUMBERS,
         BALANCE_COLUMNS(" an"), BALANCE_RELATIONS, TURNOVER_TOTALS("rd", "rc")},
        // The research registers read the lines booked on the research order
        // the test adds (see initTestCase).
        {"rCoBal_Cercetare", RESEARCH_MONTH, Shown::Period, "select coalesce(p.com_int, d.com_int)" RESEARCH_LINES,
         INVOICE_NUMBERS " and not exists (select 1 from doc_poz p where p.data_doc = d.data_doc"
                         " and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc and p.com_int is not null)",
         "i=Sold initial;d=Rulaj debitor;c=Rulaj creditor;f=Sold final", "i + d - c = f",
         "select 'Lei', 'd', sum(" LINE_LEI ")" RESEARCH_LINES},
        {"rCOFisaCont_Cercetare", RESEARCH_MONTH, Shown::Period, "select d.nr_doc" RESEARCH_LINES,
         INVOICE_NUMBERS " and not exists (select 1 from doc_poz p where p.data_doc = d.data_doc"
                         " and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc and p.com_int is not null)",
         "s=Suma", "", "select 'Lei', 's', sum(" LINE_LEI ")" RESEARCH_LINES},
        {"rFZJurnalCumpPLCercetare", RESEARCH_MONTH, Shown::Month, "select d.nr_doc" RESEARCH_LINES,
         INVOICE_NUMBERS " and not exists (select 1 from doc_poz p where p.data_doc = d.data_doc"
                         " and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc and p.com_int is not null)",
         "v=Valoare;b*=Baza {cheie};t*=TVA {cheie};ti=TVA taxare inversa", "",
         "select 'Lei', 'v', sum(" LINE_LEI ")" RESEARCH_LINES},

        // Stock.
        {"rStocFisaMagazie", "", Shown::Period, ARTICLES("t.stoc_intrare"), PAYMENT_NUMBERS,
         "vi=Valoare initiala;vn=Valoare intrari;ve=Valoare iesiri;vf=Valoare finala", "vi + vn - ve = vf",
         "select 'Lei', 'vi', " MOVED MOVEMENTS " and m.data_doc < :s union all select 'Lei', 'vn', " MOVED MOVEMENTS
         " and m.data_doc >= :s and m.cant > 0 union all select 'Lei', 've', -" MOVED MOVEMENTS " and m.data_doc >= :s"
         " and m.cant < 0 union all select 'Lei', 'vf', " MOVED MOVEMENTS},
        {"rStocStocuriCurentePeMagContVechArt", "", Shown::AtEnd, ARTICLES("t.stoc_intrare"), PAYMENT_NUMBERS,
         "v=Valoare", "", "select 'Lei', 'v', " MOVED MOVEMENTS},
        {"rStocConsumDeMaterialePeDestinatii", CONSUMPTION_MONTH, Shown::Period, ARTICLES("d.tip_doc = 'BC'"),
         PAYMENT_NUMBERS, "v=Valoare", "", CONSUMED},
        {"rStocConsumMaterialePeDestinatii_Centralizat", CONSUMPTION_MONTH, Shown::Period, ARTICLES("d.tip_doc = 'BC'"),
         PAYMENT_NUMBERS, "v=Valoare", "", CONSUMED},

        // The purchase journals, the Intrastat declaration and the debtors'
        // balance.
        {"JurnalCumparari", LAST_MONTH("d.tip_doc = 'FactFI'"), Shown::Month, DOCS_IN_PERIOD("FactFI"),
         OWN_DOCS("urm_incasare", "urm_plata"), JOURNAL_COLUMNS, JOURNAL_RELATIONS, INTRA_COMMUNITY_TOTALS},
        {"rFZJurnalCumpPL", LAST_MONTH("d.tip_doc = 'FactFI'"), Shown::Month, DOCS_IN_PERIOD("FactFI"),
         OWN_DOCS("urm_incasare", "urm_plata"), JOURNAL_COLUMNS, JOURNAL_RELATIONS, INTRA_COMMUNITY_TOTALS},
        // One line per supplier: never a document.
        {"rFZJurnalCumpCumulat", LAST_MONTH("d.tip_doc = 'FactFI'"), Shown::Month,
         "select d.partener from doc d where d.tip_doc = 'FactFI' and d.data_doc between :s and :e",
         DOCS_IN_PERIOD("FactFI"), JOURNAL_COLUMNS, JOURNAL_RELATIONS, INTRA_COMMUNITY_TOTALS},
        // The documents under VAT on payment of the month and those a payment
        // of the month settles; never one under the usual VAT. What a payment
        // makes deductible, base and VAT, is what it paid; the VAT deducted
        // in the month and the VAT still not due are at most the document's
        // VAT (a document of an earlier month, "Sold anterior", had part of
        // it deducted then).
        {"rFZJurnalCumpCuTVADeductibil", LAST_MONTH("d.da_nu_tva_la_incasare"), Shown::Month,
         "select d.nr_doc from doc d where d.da_nu_tva_la_incasare and d.data_anulare is null and (d.data_doc"
         " between :s and :e or exists (select 1 from doc_fin f where f.data_doc_com = d.data_doc"
         " and f.tip_doc_com = d.tip_doc and f.nr_doc_com = d.nr_doc and f.data_doc_fin between :s and :e))",
         INVOICE_NUMBERS " and not d.da_nu_tva_la_incasare",
         "t=Total document;tv=TVA document;p=Platit;b*=Baza deductibila {cheie};d*=TVA deductibila {cheie};"
         "n=TVA neexigibila",
         "b* + d* = p; d* + n <= tv",
         "select 'Lei', 'p', sum(f.val_com * coalesce(d.curs, 1)) from doc_fin f join doc d on d.data_doc ="
         " f.data_doc_com and d.tip_doc = f.tip_doc_com and d.nr_doc = f.nr_doc_com join doc fd on fd.data_doc ="
         " f.data_doc_fin and fd.tip_doc = f.tip_doc_fin and fd.nr_doc = f.nr_doc_fin where d.da_nu_tva_la_incasare"
         " and d.data_anulare is null and fd.data_anulare is null and " ALLOCATED_ON " between :s and :e"},
        // The arrivals from suppliers of the Union; never a Romanian one's.
        // The statistical value adds the transport to the invoiced one.
        {"rDeclaratieIntrastat", LAST_MONTH("d.tip_doc = 'FactFE'"), Shown::Month,
         "select d.nr_doc from doc d join partener pa on pa.partener = d.partener join tara t on t.tara = pa.tara"
         " or t.tara_2 = pa.tara where d.tip_doc in ('FactFI', 'FactFE') and t.da_nu_ue and t.tara <> 'ROU'"
         " and d.data_doc between :s and :e",
         "select d.nr_doc from doc d join partener pa on pa.partener = d.partener where d.tip_doc = 'FactFI'"
         " and pa.tara in ('RO', 'ROU') and d.data_doc <= :e",
         "m=Masa neta (kg);f=Valoare facturata;s=Valoare statistica", "f <= s",
         "select 'Lei', 'f', sum(" LINE_LEI ") from doc d join partener pa on pa.partener = d.partener join tara t"
         " on t.tara = pa.tara or t.tara_2 = pa.tara join doc_poz p on p.data_doc = d.data_doc and p.tip_doc ="
         " d.tip_doc and p.nr_doc = d.nr_doc left join articol a on a.articol = p.articol where d.tip_doc in"
         " ('FactFI', 'FactFE') and t.da_nu_ue and t.tara <> 'ROU' and d.data_anulare is null"
         " and coalesce(a.da_nu_stocabil, true) and d.data_doc between :s and :e"},
        // The debtors and creditors by name, never a column's; each line
        // closes at its opening and turnover.
        {"rFinBalantaDebitoriCreditori", "", Shown::Period,
         LEDGER "select m.who from (" DEBTOR_SIDES(POSTINGS_TO_END) ") m group by m.cont, m.who"
                                                                    " having round(sum(m.suma)::numeric, 2) <> 0",
         "select unnest(array['deb_cred', 'eu_punct_lucru', 'sortare', 'rulaj_db'])",
         "id=Sold initial debitor;ic=Sold initial creditor;rd=Rulaj debitor;rc=Rulaj creditor;fd=Sold final debitor;"
         "fc=Sold final creditor",
         "id - ic + rd - rc = fd - fc",
         LEDGER "select 'Lei', 'rd', sum(m.suma) filter (where m.debit) from (" DEBTOR_SIDES(
             POSTINGS) ") m"
                       " union all select 'Lei', 'rc', -sum(m.suma) filter (where not m.debit) from (" DEBTOR_SIDES(
                           POSTINGS) ") m"
                                     " union all select 'Lei', k.k, sum(case when k.k = 'fd' then greatest(b.sold, 0) "
                                     "else greatest(-b.sold, 0)"
                                     " end) from (values ('fd'), ('fc')) k(k) cross join (select m.cont, m.who, "
                                     "round(sum(m.suma)::numeric, 2)"
                                     " as sold from (" DEBTOR_SIDES(
                                         POSTINGS_TO_END) ") m group by 1, 2) b group by k.k"},
    };
    return rows;
}

// One printed line an accountant looks for, with the amount the documents
// give it: the first line holding `line` in the section whose heading holds
// `section`, before that section's first total (empty: anywhere);
// `expected` gives the amount of its column `column` (a caption of the row's
// summed columns), or no row when the line must not be printed.
struct PrintedCase {
    const char* name;
    const char* code;
    const char* month; // a date of the month printed
    const char* section;
    const char* line;
    const char* column;
    const char* expected;
};

// The advance OL-AV01 of TAROM SA (1,000.00 Lei) is set against OL-1001
// (2,380.00 Lei) for 400.00 in a later month than its own: at the end of its
// own month no list counts the 400 yet, OL-1001 owes 2,380.00, the advance
// has 1,000.00 left, and the month's payments do not list it.
#define OL_AV01_MONTH "select data_doc from doc where nr_doc = 'OL-AV01'"
#define OL_1001_REST "select r.rest::float8 from " RESTS("urm_plata") " where r.nr_doc = 'OL-1001'"
#define OL_AV01_LEFT "select d.rest::float8" SUPPLIER_ADVANCES " and d.nr_doc = 'OL-AV01'"

const QList<PrintedCase>& linesLookedFor()
{
    static const QList<PrintedCase> cases = {
        // TUR-9001 2,450.00 Lei and TUR-9002 400 EUR at its rate 5, 2,000.00
        // Lei: 4,450.00 Lei sold in the month.
        {"margin at the invoice's rate", "rCLAdaosComInPerCentr", "select data_doc from doc where nr_doc = 'TUR-9002'",
         "", "VASILESCU ANA", "Vanzari lei",
         "select sum(" LINE_LEI ")::float8 from doc_poz p join doc d on d.data_doc = p.data_doc and d.tip_doc ="
         " p.tip_doc and d.nr_doc = p.nr_doc where d.tip_doc = 'FactCI' and d.partener = 'VASILESCU ANA'"
         " and d.data_anulare is null and date_trunc('month', d.data_doc) = (select date_trunc('month', data_doc)"
         " from doc where nr_doc = 'TUR-9002')"},
        // The royalties owed on 462 .AUT: OB-DA2 1,500.00 less PL-DA2 1,000.00.
        {"creditor on 462 .AUT", "rFinBalantaDebitoriCreditori", "select current_date", "Cont .AUT", "VASILESCU ANA",
         "Sold final creditor",
         LEDGER
         "select sum(case when c.conts_coresp = '462' and c.conta_coresp = '.AUT' then c.valoare_lei else 0"
         " end - case when c.conts = '462' and c.conta = '.AUT' then c.valoare_lei else 0 end)::float8" POSTINGS_TO_END
         " and coalesce(c.partener, c.deb_cred) = 'VASILESCU ANA'"},
        // CR-21013: 595.00 Lei, of which CR-21P02 collected 535.50 and the
        // guarantee 58.70: 0.80 left.
        {"rest after the guarantee collected", "rCLRestIncEfFinanciareDet_MonedaGrPartPart", "select current_date", "",
         "CR-21013", "Rest de incasat",
         "select r.rest::float8 from " RESTS("urm_incasare") " where r.nr_doc = 'CR-21013'"},
        {"OL-1001 owed", "rFZRestPlataDet_MonedaScadenta", OL_AV01_MONTH, "", "OL-1001", "Rest de plata", OL_1001_REST},
        {"OL-1001 in the balance", "FurnizoriSolduri", OL_AV01_MONTH, "", "OL-1001", "Sold final", OL_1001_REST},
        {"OL-AV01 left", "rFZSolduriAvansuriFurnDet_ContFurn", OL_AV01_MONTH, "", "OL-AV01", "Sold", OL_AV01_LEFT},
        {"OL-AV01 in the advances' balance", "rFZBalAvDet_ContFurnizor", OL_AV01_MONTH, "", "OL-AV01", "Sold final",
         OL_AV01_LEFT},
        {"OL-AV01 paid against OL-1001", "rFZPlatiInPerDer_MonedaFurnizor", OL_AV01_MONTH, "", "OL-AV01",
         "Suma platita", "select f.val_fin::float8" SUPPLIER_PAYMENTS " and f.nr_doc_fin = 'OL-AV01'"},
    };
    return cases;
}

const RowCheck* rowCheck(const QString& code)
{
    for (const RowCheck& r : rowChecks())
        if (code == QLatin1String(r.code))
            return &r;
    return nullptr;
}

// A query's rows over the period printed (:s, :e). The rows share their
// queries (the trial balances read the same ledger), and the tables they
// read stay as they are while the rows print: each is run once.
db::Result overPeriod(const test::TestDatabase& db, const QString& sql, const reports::PrintPeriod& p)
{
    static QHash<QString, db::Result> done;
    const QString key =
        QStringLiteral("%1|%2|%3|%4").arg(db.name(), p.start.toString(Qt::ISODate), p.end.toString(Qt::ISODate), sql);
    if (const auto it = done.constFind(key); it != done.cend())
        return *it;
    db::Params params;
    params.set(QStringLiteral("s"), p.start, db::ParamType::Date);
    params.set(QStringLiteral("e"), p.end, db::ParamType::Date);
    const db::Result r = db.exec(sql, params);
    done.insert(key, r);
    return r;
}

// The first column of a query's rows, trimmed and without empty values.
QStringList tokens(const test::TestDatabase& db, const char* sql, const reports::PrintPeriod& p)
{
    QStringList out;
    if (!*sql)
        return out;
    const db::Result r = overPeriod(
        db, QStringLiteral("select distinct x::text from (%1) q(x) where x is not null").arg(QString::fromUtf8(sql)),
        p);
    for (int i = 0; i < r.rowCount(); ++i) {
        const QString t = r.value(i, 0).toString().trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

// `word` stands in the text as a whole: not inside a longer code or number.
bool printed(const QString& text, const QString& word)
{
    const QRegularExpression re(
        QStringLiteral(R"((?<![\w.,/-])%1(?![\w/-]|[.,]\w))").arg(QRegularExpression::escape(word)));
    return re.match(text).hasMatch();
}

// Every line of the text that starts with "Total general".
QStringList grandTotalLines(const QString& text)
{
    QStringList out;
    for (const QString& line : text.split(u'\n'))
        if (line.trimmed().startsWith(QLatin1String("Total general")))
            out << line.trimmed();
    return out;
}

// The print-out's last "Total general" line, empty when it has none.
QString grandTotalLine(const QString& text)
{
    const QStringList lines = grandTotalLines(text);
    return lines.isEmpty() ? QString() : lines.last();
}

QString day(const QDate& d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// With YRK_TEST_PRINTOUTS naming a folder, a print-out is left there to be
// looked at.
void keep(const QByteArray& pdf, const QString& name)
{
    const QString dir = qEnvironmentVariable("YRK_TEST_PRINTOUTS");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    QFile f(QDir(dir).filePath(name + QStringLiteral(".pdf")));
    if (f.open(QIODevice::WriteOnly))
        f.write(pdf);
}

// The active rows the launcher offers to the suppliers' application.
QStringList activeCodes(const test::TestDatabase& db)
{
    QStringList codes;
    const db::Result r = db.exec(QStringLiteral("select r_java_service from raport_jr where aplicatie = 'Furnizori' "
                                                "and not coalesce(discontinued, false) order by r_java_service"));
    for (int i = 0; i < r.rowCount(); ++i)
        codes << r.value(i, 0).toString();
    return codes;
}

QDate firstOfMonth(const QDate& d)
{
    return QDate(d.year(), d.month(), 1);
}

// The rows of `rows` that `other` holds too, each as often as both hold it,
// compared in the columns both have.
QStringList inCommon(const db::Result& rows, const db::Result& other)
{
    QList<int> mine, theirs;
    for (int c = 0; c < rows.columnCount(); ++c)
        for (int o = 0; o < other.columnCount(); ++o)
            if (rows.columnName(c) == other.columnName(o))
                mine << c, theirs << o;
    const auto text = [](const db::Result& r, int i, const QList<int>& cols) {
        QStringList cells;
        for (int c : cols)
            cells << r.value(i, c).toString();
        return cells.join(u'|');
    };
    QHash<QString, int> held;
    for (int i = 0; i < other.rowCount(); ++i)
        ++held[text(other, i, theirs)];
    QStringList out;
    for (int i = 0; i < rows.rowCount(); ++i) {
        const QString line = text(rows, i, mine);
        if (held.value(line) > 0) {
            --held[line];
            out << line;
        }
    }
    return out;
}

// "Perioada: 01.11.2026 - 30.11.2026" for the month that starts on `first`.
QString monthPeriodLine(const QDate& first)
{
    return QStringLiteral("Perioada: %1 - %2")
        .arg(first.toString(QStringLiteral("dd.MM.yyyy")),
             first.addMonths(1).addDays(-1).toString(QStringLiteral("dd.MM.yyyy")));
}

// The text's lines that start with `start`.
QStringList linesStartingWith(const QString& text, const QString& start)
{
    QStringList out;
    for (const QString& line : text.split(u'\n'))
        if (line.trimmed().startsWith(start))
            out << line.trimmed();
    return out;
}

// The amounts ("1.234,56", "-500,00") of a printed line, left to right.
QStringList amountsOf(const QString& line)
{
    static const QRegularExpression re(QStringLiteral(R"((?<![\d.,])-?\d{1,3}(?:\.\d{3})*,\d{2}(?![\d]))"));
    QStringList out;
    for (auto it = re.globalMatch(line); it.hasNext();)
        out << it.next().captured(0);
    return out;
}

// Whether `run` stands in `amounts` as neighbours, in that order.
bool hasRun(const QStringList& amounts, const QStringList& run)
{
    for (qsizetype i = 0; i + run.size() <= amounts.size(); ++i)
        if (amounts.mid(i, run.size()) == run)
            return true;
    return false;
}

double amountValue(const QString& a)
{
    return QString(a).remove(u'.').replace(u',', u'.').toDouble();
}

// ---------------------------------------------------------------------------
// A print-out read as a table: its lines, top to bottom, each with its words
// and the amount standing in each column that is summed. A summed column is
// found where its total stands: an amount is right-aligned in its cell, so
// every amount of the column ends where the column's total ends.

struct PrintedLine {
    QString text;
    QString currency;                   // of the "Moneda:" section it stands in, or of its total
    QList<std::optional<double>> cells; // per summed column; empty cell: none
    bool hasAmounts() const
    {
        return std::any_of(cells.cbegin(), cells.cend(), [](const std::optional<double>& c) { return c.has_value(); });
    }
};

struct PrintedTable {
    QList<PrintedLine> lines;
    int columns = 0; // summed columns
};

PrintedTable readTable(const QByteArray& pdf)
{
    static const QRegularExpression amountWord(QStringLiteral(R"(^-?\d{1,3}(?:\.\d{3})*,\d{2}$)"));
    using Word = test::PdfWord;
    const QList<QList<Word>> lines = test::pdfLines(pdf);
    // The summed columns' right edges: those of the total line with the most
    // amounts (a line "echivalent Lei" leaves the other columns empty).
    QList<double> edges;
    for (const QList<Word>& l : lines) {
        if (l.first().text != QLatin1String("Total"))
            continue;
        QList<double> here;
        for (const Word& w : l)
            if (amountWord.match(w.text).hasMatch())
                here << w.box.right();
        if (here.size() > edges.size())
            edges = here;
    }
    PrintedTable t;
    t.columns = int(edges.size());
    QString currency;
    static const QRegularExpression section(QStringLiteral(R"(^Moneda: (\S+))"));
    static const QRegularExpression grand(QStringLiteral(R"(^Total general (\S+))"));
    for (const QList<Word>& l : lines) {
        PrintedLine p;
        QStringList words;
        p.cells.resize(edges.size());
        for (const Word& w : l) {
            words << w.text;
            if (!amountWord.match(w.text).hasMatch())
                continue;
            for (qsizetype c = 0; c < edges.size(); ++c)
                if (std::abs(w.box.right() - edges[c]) < 2.5)
                    p.cells[c] = amountValue(w.text);
        }
        p.text = words.join(u' ');
        if (const auto m = section.match(p.text); m.hasMatch())
            currency = m.captured(1);
        const auto g = grand.match(p.text);
        p.currency = g.hasMatch() ? g.captured(1) : currency;
        t.lines << p;
    }
    return t;
}

// A relation the columns of every printed line keep: "a + b - c = d" or
// "a <= b", over the columns' keys; "Lei: a = b" only where the amounts are
// in Lei. An empty cell counts as nothing.
struct Relation {
    QString text;
    QString currency;
    QList<std::pair<int, int>> left, right; // column, sign
    bool atMost = false;
};

QList<Relation> parseRelations(const QString& written, const QStringList& keys, QString& error)
{
    QList<Relation> out;
    for (const QString& raw : written.split(u';', Qt::SkipEmptyParts)) {
        Relation r;
        r.text = raw.trimmed();
        QString body = r.text;
        if (const qsizetype colon = body.indexOf(u':'); colon >= 0) {
            r.currency = body.left(colon).trimmed();
            body = body.mid(colon + 1);
        }
        r.atMost = body.contains(QLatin1String("<="));
        const QStringList sides = body.split(r.atMost ? QStringLiteral("<=") : QStringLiteral("="));
        if (sides.size() != 2) {
            error = QStringLiteral("relation without one = or <=: ") + raw;
            return {};
        }
        for (int s = 0; s < 2; ++s) {
            int sign = 1;
            for (const QString& token : sides[s].split(u' ', Qt::SkipEmptyParts)) {
                if (token == QLatin1String("+") || token == QLatin1String("-")) {
                    sign = token == QLatin1String("+") ? 1 : -1;
                    continue;
                }
                const int column = int(keys.indexOf(token));
                if (column < 0) {
                    error = QStringLiteral("no column ") + token + QStringLiteral(" in ") + raw;
                    return {};
                }
                (s == 0 ? r.left : r.right) << std::pair{column, sign};
                sign = 1;
            }
        }
        out << r;
    }
    return out;
}

// The lines of the table that break a relation, each with the relation.
QStringList broken(const PrintedTable& t, const QList<Relation>& relations)
{
    QStringList out;
    for (const PrintedLine& line : t.lines) {
        if (!line.hasAmounts())
            continue;
        for (const Relation& r : relations) {
            if (!r.currency.isEmpty() && line.currency != r.currency)
                continue;
            double left = 0, right = 0;
            for (const auto& [c, sign] : r.left)
                left += sign * line.cells[c].value_or(0);
            for (const auto& [c, sign] : r.right)
                right += sign * line.cells[c].value_or(0);
            // Each printed amount is rounded to the cent.
            const double slack = 0.005 * double(r.left.size() + r.right.size()) + 1e-6;
            if (r.atMost ? left > right + slack : std::abs(left - right) > slack)
                out << QStringLiteral("%1 (%2 against %3): %4")
                           .arg(r.text, test::amount(left), test::amount(right), line.text);
        }
    }
    return out;
}

} // namespace

class TestRaportNouPrint : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ReportsFixture> m_fx;
    std::unique_ptr<test::TestDatabase> m_second;
    std::unique_ptr<reportservice::ReportService> m_service;
    std::unique_ptr<reportservice::HttpServer> m_http;
    TfrmRaportNou* m_launcher = nullptr;
    QTemporaryDir m_temp;
    QByteArray m_oldTmp;

    // Print on the launcher for `code` over the current month (or the
    // month of `month`): the PDF it wrote, or empty with `message` holding
    // what the clerk was told.
    QByteArray print(const QString& code, QString& message, const QDate& month = {})
    {
        return printOnLauncher(code, askedPeriod(code, month.isValid() ? month : m_fx->today()), message);
    }

    // The dates the launcher prints `code` with when the clerk asks for the
    // month of `month`: the dates it shows are set, the hidden ones keep
    // what its layout gives them.
    reports::PrintPeriod askedPeriod(const QString& code, const QDate& month) const
    {
        const QDate s = firstOfMonth(month), e = s.addMonths(1).addDays(-1), t = m_fx->today();
        const auto layout = reports::launchLayout(code);
        const reports::PeriodMode mode = layout ? layout->period : reports::PeriodMode::None;
        switch (mode) {
        case reports::PeriodMode::Period:
        case reports::PeriodMode::PeriodToday:
            return reports::resolvePeriod(s, e, true, true, t);
        case reports::PeriodMode::EndOnly:
            return reports::resolvePeriod({}, e, false, true, t);
        case reports::PeriodMode::TodayHidden:
            return reports::resolvePeriod(t, t, false, false, t);
        case reports::PeriodMode::None:
            break;
        }
        return reports::resolvePeriod({}, {}, false, false, t);
    }

    // The first company's print-out, by the launcher's Print with the dates
    // it shows set to the period.
    QByteArray printOnLauncher(const QString& code, const reports::PrintPeriod& p, QString& message)
    {
        m_fx->dialogs().clear();
        m_fx->lists().shell().clear();
        if (!m_launcher->dsRaport_jr->locate(QStringLiteral("r_java_service"), code)) {
            message = QStringLiteral("not in the catalogue");
            return {};
        }
        if (m_launcher->cxDateEdit1->isVisibleTo(m_launcher))
            m_launcher->cxDateEdit1->setValue(p.start);
        if (m_launcher->cxDateEdit2->isVisibleTo(m_launcher))
            m_launcher->cxDateEdit2->setValue(p.end);
        m_launcher->btnPrint->click();
        message = m_fx->dialogs().lastMessage();
        const auto calls = m_fx->lists().shell().calls();
        if (calls.isEmpty())
            return {};
        QFile f(calls.last().file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The second company's print-out, by the requests the launcher makes
    // for the row, its period written first as Print writes it.
    QByteArray printByRequest(const QString& code, const reports::PrintPeriod& period, QString& message)
    {
        const reports::PrintGroup* group = reports::printGroup(code);
        if (!group) {
            message = reports::excelTarget(code) ? reports::kDoarExcel.arg(code) : reports::kCodNecunoscut.arg(code);
            return {};
        }
        services::YrkWebReport client(std::make_shared<soap::HttpSoapTransport>());
        client.setUrl(services::YrkWebReport::serviceUrl(QStringLiteral("http"), core::gServerRapoarte));
        services::accessClass a;
        a.user = QStringLiteral("YRK");
        a.password = QStringLiteral("kqz");
        a.dataBase = m_second->name();
        a.fileType = QStringLiteral("pdf");
        a.reportName = code;
        try {
            if (group->researchCodes.contains(code)) {
                db::Params w;
                w.set(QStringLiteral("s"), period.start, db::ParamType::Date);
                w.set(QStringLiteral("e"), period.end, db::ParamType::Date);
                m_second->exec(QStringLiteral("select o_incdtp_balanta_cercetare(:s, :e)"), w);
            }
            if (group->dataList) {
                const auto d = reports::sixDates(*group, period);
                services::paramDataList p;
                p.dataIncep = services::YrkWebReport::atNoon(d[0]);
                p.dataSf = services::YrkWebReport::atNoon(d[1]);
                p.dataIncepFin = services::YrkWebReport::atNoon(d[2]);
                p.dataSfFin = services::YrkWebReport::atNoon(d[3]);
                p.dataIncepBal = services::YrkWebReport::atNoon(d[4]);
                p.dataSfBal = services::YrkWebReport::atNoon(d[5]);
                p.monedaRaportare = QStringLiteral("Lei");
                p.cursRaportare = 1;
                p.whereClause = reports::assembleWhere(*group, {});
                return client.printRaportDataList(a, p, 600000);
            }
            if (group->preparation != reports::Preparation::None) {
                // A journal lists the month of the start, as the launcher writes it.
                const bool month = group->preparation == reports::Preparation::MonthWrite
                                   || group->preparation == reports::Preparation::MonthWriteWithSfF;
                const reports::PrintPeriod written = month ? reports::journalMonth(period) : period;
                std::unique_ptr<db::Connection> c = m_second->connect();
                db::Params w;
                w.set(QStringLiteral("data_incep"), written.start, db::ParamType::Date);
                w.set(QStringLiteral("data_sf"), written.end, db::ParamType::Date);
                if (group->preparation == reports::Preparation::MonthWriteWithSfF)
                    w.set(QStringLiteral("data_sf_f"), written.start.addDays(-1), db::ParamType::Date);
                db::writePeriodRow(*c, w);
            }

            return client.printRaportDoiParam(a, group->title(period), group->where(period, {}));
        } catch (const services::Exception& e) {
            message = e.message();
        }
        return {};
    }

    // A research order, on which the lines of the latest supplier invoice
    // up to today and of one of two months before are booked: the research
    // registers print those lines, the year's opening among them. Only an
    // invoice whose every line names its accounts is booked: the demo's
    // invoice of a line without them (dated the day it is built) posts that
    // line nowhere, so no register could print it.
    static void addResearchOrder(const test::TestDatabase& db)
    {
        db.exec(QStringLiteral("insert into com_int (com_int, den_comanda, com_int_sup) values "
                               "('Cercetare', 'Cercetare si dezvoltare', null), "
                               "('CERC-01', 'Studiu materiale compozite', 'Cercetare')"));
        const db::Result booked = db.exec(QStringLiteral(
            "with posted as (select d.data_doc, d.tip_doc, d.nr_doc from doc d where d.tip_doc = 'FactFI' "
            "and d.data_anulare is null and d.data_doc <= current_date and not exists (select 1 from doc_poz q "
            "where q.data_doc = d.data_doc and q.tip_doc = d.tip_doc and q.nr_doc = d.nr_doc "
            "and (coalesce(q.conts, '') = '' or coalesce(q.conta, '') = ''))), "
            "last as (select max(data_doc) as zi from posted), "
            "chosen as ((select d.data_doc, d.tip_doc, d.nr_doc from posted d, last "
            "where d.data_doc = last.zi order by d.nr_doc limit 1) "
            "union all (select d.data_doc, d.tip_doc, d.nr_doc from posted d, last "
            "where d.data_doc < date_trunc('month', last.zi) - interval '1 month' "
            "and d.data_doc >= date_trunc('year', last.zi) order by d.data_doc desc, d.nr_doc limit 1)) "
            "update doc_poz p set com_int = 'CERC-01' from chosen c where p.data_doc = c.data_doc "
            "and p.tip_doc = c.tip_doc and p.nr_doc = c.nr_doc returning p.nr_doc"));
        QVERIFY(booked.rowCount() > 0);
    }

    // data_list as a period report writes it: every period S to E.
    void writePeriod(const test::TestDatabase& db, const reports::PrintPeriod& p)
    {
        std::unique_ptr<db::Connection> c = db.connect();
        db::Params period;
        for (const char* n : {"data_incep", "data_incep_f", "data_incep_bal"})
            period.set(QString::fromLatin1(n), p.start, db::ParamType::Date);
        for (const char* n : {"data_sf", "data_sf_f", "data_sf_bal"})
            period.set(QString::fromLatin1(n), p.end, db::ParamType::Date);
        db::writePeriodRow(*c, period);
    }

    // The sums of `columns` over the rows of `sql` with data_list holding
    // the current month in all three periods.
    QStringList exportTotals(const QString& sql, const QStringList& columns, const QDate& month = {})
    {
        const QDate s = month.isValid() ? month : firstOfMonth(m_fx->today());
        reports::PrintPeriod p;
        p.start = s;
        p.end = s.addMonths(1).addDays(-1);
        writePeriod(m_fx->database(), p);
        std::unique_ptr<db::Connection> c = m_fx->database().connect();
        QStringList sums;
        for (const QString& col : columns)
            sums << QStringLiteral("round(coalesce(sum(%1), 0)::numeric, 2)::float8").arg(col);
        db::Params params;
        if (sql.contains(QLatin1String(":pContS")))
            params.set(QStringLiteral("pContS"), QStringLiteral("%"));
        const db::Result r = c->exec(QStringLiteral("select %1 from (%2) x").arg(sums.join(u','), sql), params);
        QStringList out;
        for (int i = 0; i < columns.size(); ++i)
            out << test::amount(r.value(0, i).toDouble());
        return out;
    }

private slots:
    void initTestCase()
    {
        m_fx = std::make_unique<test::ReportsFixture>();
        m_second = std::make_unique<test::TestDatabase>(QStringLiteral("yrk2_tpl"));
        db::ConnectionParams server = m_fx->database().params();
        server.database.clear();
        m_service = std::make_unique<reportservice::ReportService>(
            server, QStringList{m_fx->database().name(), m_second->name()});
        m_http = std::make_unique<reportservice::HttpServer>(*m_service);
        QVERIFY(m_http->listen(QHostAddress::LocalHost, 0));
        core::gEmitent = "YRK";
        core::gParola = "kqz";
        core::gBazaDate = m_fx->database().name();
        core::gProtocolRapoarte = "http";
        core::gServerRapoarte = QStringLiteral("127.0.0.1:%1").arg(m_http->port());
        soap::setTransport(std::make_shared<soap::HttpSoapTransport>());
        m_oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", m_temp.path().toLocal8Bit());
        addResearchOrder(m_fx->database());
        addResearchOrder(*m_second);
        m_launcher = ui::FormRegistry::instance().get<TfrmRaportNou>("TfrmRaportNou");
        m_launcher->paramAplicatie = "Furnizori";
        m_launcher->show();
    }

    void cleanupTestCase()
    {
        soap::setTransport(nullptr);
        qputenv("TMPDIR", m_oldTmp);
        m_http.reset();
        m_second.reset();
        m_fx.reset();
    }

    // Every active row of both demo companies, on a period the demo fills
    // for it: the print-out names its report and the period as asked, shows
    // what the company's tables say belongs there and nothing that does
    // not, in Romanian words, with one currency on each grand total and, for
    // the rests, advances and payments, each currency's total as summed
    // from the documents.
    // The rows printed are the catalogue's active rows, counted from the
    // catalogue: each has its row in the table of what it prints (but the
    // register that is only an Excel export), and each row of that table
    // names an active row of the catalogue, so that none stays behind a
    // row dropped or renamed. Every code is named, each on its own line.
    void everyActiveRowHasItsCheck()
    {
        const QStringList active = activeCodes(m_fx->database());
        QVERIFY2(!active.isEmpty(), "the demo's launcher has no active row");
        QStringList problems;
        for (const QString& code : active)
            if (code != QLatin1String("frmExportExcelRegJurnal_Cercetare") && !rowCheck(code))
                problems << code + QStringLiteral(": an active row without its row in the table of what it prints");
        for (const RowCheck& r : rowChecks())
            if (!active.contains(QLatin1String(r.code)))
                problems << QLatin1String(r.code)
                                + QStringLiteral(
                                    ": in the table of what it prints, but no active row of the catalogue");
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    void everyLauncherRowPrintsItsReport_data()
    {
        QTest::addColumn<int>("company");
        QTest::addColumn<QString>("code");
        // the catalogue's active rows, each a row of its own: a new one that
        // cannot print fails here alone (everyActiveRowHasItsCheck names it)
        const QStringList first = activeCodes(m_fx->database());
        for (int c = 0; c < 2; ++c)
            for (const QString& code : c == 0 ? first : activeCodes(*m_second))
                QTest::newRow(qPrintable(QStringLiteral("yrk%1 %2").arg(c + 1).arg(code))) << c << code;
    }

    void everyLauncherRowPrintsItsReport()
    {
        QFETCH(int, company);
        QFETCH(QString, code);
        const test::TestDatabase& db = company == 0 ? m_fx->database() : *m_second;
        const QString caption =
            db.exec(QStringLiteral("select den_raport from raport_jr where r_java_service = :c"), {{"c", code}})
                .value(0, 0)
                .toString();

        QString message;
        if (code == QLatin1String("frmExportExcelRegJurnal_Cercetare")) {
            // The register exists only as an Excel export, and says so.
            const QByteArray pdf = company == 0 ? printOnLauncher(code, askedPeriod(code, m_fx->today()), message)
                                                : printByRequest(code, askedPeriod(code, m_fx->today()), message);
            QCOMPARE(message, reports::kDoarExcel.arg(code));
            QVERIFY(pdf.isEmpty());
            return;
        }
        const RowCheck* check = rowCheck(code);
        QVERIFY2(check, "a launcher row without its row in the table of what it prints");

        QDate month = m_fx->today();
        if (*check->month) {
            month = db.exec(QString::fromUtf8(check->month)).value(0, 0).toDate();
            QVERIFY2(month.isValid(), "the demo holds no month for the row");
        }
        const reports::PrintPeriod period = askedPeriod(code, month);
        const QByteArray pdf =
            company == 0 ? printOnLauncher(code, period, message) : printByRequest(code, period, message);
        keep(pdf, QStringLiteral("yrk%1_%2").arg(company + 1).arg(code));
        QVERIFY2(message.isEmpty(), qPrintable(message));
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("Pagina 1 din")), qPrintable(text.left(300)));

        // Its title: the catalogue's caption, or the title the launcher sends.
        const reports::PrintGroup* group = reports::printGroup(code);
        const QString sent = group && !group->dataList ? group->title(period) : QString();
        const QString title = sent.isEmpty() ? caption : sent;
        QVERIFY2(text.contains(title, Qt::CaseInsensitive),
                 qPrintable(title + QStringLiteral(" not in ") + text.left(300)));

        // Its period, the right way round.
        QString periodLine;
        switch (check->shown) {
        case Shown::Period:
            periodLine = QStringLiteral("Perioada: %1 - %2").arg(day(period.start), day(period.end));
            break;
        case Shown::AtEnd:
            periodLine =
                QStringLiteral("La data: %1")
                    .arg(day(reports::launchLayout(code)->period == reports::PeriodMode::TodayHidden ? period.today
                                                                                                     : period.end));
            break;
        case Shown::Month:
            periodLine =
                QStringLiteral("Perioada: %1 - %2")
                    .arg(day(firstOfMonth(period.start)), day(firstOfMonth(period.start).addMonths(1).addDays(-1)));
            break;
        }
        QVERIFY2(text.contains(periodLine), qPrintable(periodLine + QStringLiteral(" not in ") + text.left(300)));

        // Romanian words only: no SQL, no field name, no English month, no
        // code cut short.
        QVERIFY2(!text.contains(QStringLiteral("Filtru:")), qPrintable(text.left(400)));
        QVERIFY2(!text.contains(QChar(0x2026)), qPrintable(text.mid(text.indexOf(QChar(0x2026)) - 40, 50)));
        static const QRegularExpression fieldCaption(QStringLiteral(R"((?:^|\n)\s*[a-z]+_[a-z_]+:)"));
        QVERIFY2(!fieldCaption.match(text).hasMatch(), qPrintable(fieldCaption.match(text).captured()));
        for (int m = 1; m <= 12; ++m) {
            const QString english = QLocale(QLocale::English).monthName(m);
            QVERIFY2(!printed(text, english), qPrintable(english));
        }

        // Its rows: at least one the tables say belongs there, none that
        // does not; a period without rows says so in words.
        QStringList problems;
        if (*check->belongs) {
            const QStringList belongs = tokens(db, check->belongs, period);
            if (belongs.isEmpty()) {
                if (!text.contains(QStringLiteral("Nu au fost gasite inregistrari"))
                    || !grandTotalLines(text).isEmpty())
                    problems << QStringLiteral("rows where none belongs: ") + text.left(400);
            } else if (std::none_of(belongs.cbegin(), belongs.cend(),
                                    [&](const QString& w) { return printed(text, w); })) {
                problems << QStringLiteral("none of ") + belongs.mid(0, 8).join(u',');
            }
        }
        const QStringList foreign = tokens(db, check->foreign, period);
        if (foreign.isEmpty())
            problems << QStringLiteral("nothing the tables say must not be printed here");
        for (const QString& w : foreign)
            if (printed(text, w))
                problems << w + QStringLiteral(" does not belong here");

        // Read as a table: the heading names the summed columns, left to
        // right; every line and total keeps the row's relations; each
        // "Total general" names one currency and holds what the documents
        // sum to.
        const PrintedTable table = readTable(pdf);
        QStringList keys, captions;
        // A journal's columns by rate: those its heading prints ("Baza 21%"),
        // in its order, the base and the VAT of a rate side by side.
        QString relations = QString::fromUtf8(check->relations);
        const QStringList described = QString::fromUtf8(check->columns).split(u';', Qt::SkipEmptyParts);
        QStringList rates;
        for (const QString& d : described) {
            if (!d.section(u'=', 0, 0).endsWith(u'*'))
                continue;
            // the first column by rate, as its caption reads with each rate
            const QRegularExpression rateCaption(
                QRegularExpression::escape(d.section(u'=', 1))
                    .replace(QLatin1String("\\{cheie\\}"), QLatin1String(R"((\d+(?:,\d+)?%))")));
            for (const PrintedLine& l : table.lines) {
                for (auto it = rateCaption.globalMatch(l.text); it.hasNext();)
                    rates << it.next().captured(1);
                if (!rates.isEmpty())
                    break;
            }
            break;
        }
        for (qsizetype i = 0; i < described.size();) {
            if (!described[i].section(u'=', 0, 0).endsWith(u'*')) {
                keys << described[i].section(u'=', 0, 0);
                captions << described[i++].section(u'=', 1);
                continue;
            }
            qsizetype end = i;
            while (end < described.size() && described[end].section(u'=', 0, 0).endsWith(u'*'))
                ++end;
            for (const QString& r : rates)
                for (qsizetype k = i; k < end; ++k) {
                    keys << described[k].section(u'=', 0, 0).chopped(1) + r;
                    captions << QString(described[k].section(u'=', 1)).replace(QLatin1String("{cheie}"), r);
                }
            for (qsizetype k = i; k < end; ++k) {
                const QString prefix = described[k].section(u'=', 0, 0);
                QStringList all;
                for (const QString& r : rates)
                    all << prefix.chopped(1) + r;
                relations.replace(
                    QRegularExpression(QStringLiteral(R"((^|\s)%1(?=\s|$))").arg(QRegularExpression::escape(prefix))),
                    all.isEmpty() ? QString() : QStringLiteral(" ") + all.join(QStringLiteral(" + ")));
            }
            i = end;
        }
        // a term with no column by rate leaves "+ +" behind
        relations.replace(QRegularExpression(QStringLiteral(R"(\+\s*(?=\+|=|<=|$))")), QString());
        const bool headed = std::any_of(table.lines.cbegin(), table.lines.cend(), [&](const PrintedLine& l) {
            qsizetype at = 0;
            for (const QString& caption : captions)
                if ((at = l.text.indexOf(caption, at)) < 0)
                    return false;
            return true;
        });
        if (!headed)
            problems << QStringLiteral("no heading with ") + captions.join(QStringLiteral(" | "));
        const QStringList grand = grandTotalLines(text);
        if (!grand.isEmpty() && table.columns != keys.size())
            problems << QStringLiteral("%1 summed columns printed, %2 described").arg(table.columns).arg(keys.size());
        QString error;
        const QList<Relation> parsed = parseRelations(relations, keys, error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        if (table.columns == keys.size())
            problems += broken(table, parsed);
        static const QRegularExpression namedCurrency(
            QStringLiteral(R"(^Total general (?:echivalent Lei|Lei|EUR|USD|GBP|CHF)(?=\s|$))"));
        for (const QString& line : grand)
            if (!namedCurrency.match(line).hasMatch())
                problems << QStringLiteral("no currency: ") + line;
        if (*check->totals && !grand.isEmpty()) {
            const db::Result sums = overPeriod(db, QString::fromUtf8(check->totals), period);
            QVERIFY(sums.rowCount() > 0);
            for (int i = 0; i < sums.rowCount(); ++i) {
                const QString currency = sums.value(i, 0).toString();
                const int column = int(keys.indexOf(sums.value(i, 1).toString()));
                QVERIFY2(column >= 0, qPrintable(sums.value(i, 1).toString()));
                const QString amount = test::amount(sums.value(i, 2).toDouble());
                const auto line = std::find_if(table.lines.cbegin(), table.lines.cend(), [&](const PrintedLine& l) {
                    return l.text == QStringLiteral("Total general ") + currency
                           || l.text.startsWith(QStringLiteral("Total general ") + currency + u' ');
                });
                if (line == table.lines.cend()) {
                    if (amount != test::amount(0))
                        problems << currency + QStringLiteral(" ") + amount + QStringLiteral(": no total in ")
                                        + grand.join(u'\n');
                } else if (table.columns == keys.size() && test::amount(line->cells[column].value_or(0)) != amount) {
                    problems << QStringLiteral("%1 %2 %3 in: %4").arg(captions[column], currency, amount, line->text);
                }
            }
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    // Every row printed for a typed period of three months, July to
    // September 2025, across the change of rates: the period it prints is the
    // one it lists. A journal lists the month of the start and prints that
    // month: the books of the month are on it, those of August and September
    // are not; any other row prints a period within the one typed.
    void everyRowPrintsThePeriodItLists_data()
    {
        QTest::addColumn<QString>("code");
        for (const QString& code : activeCodes(m_fx->database()))
            if (code != QLatin1String("frmExportExcelRegJurnal_Cercetare"))
                QTest::newRow(qPrintable(code)) << code;
    }

    void everyRowPrintsThePeriodItLists()
    {
        QFETCH(QString, code);
        std::unique_ptr<db::Connection> c = m_fx->database().connect();
        test::addBooksAcrossRateChange(*c);
        const auto remove = qScopeGuard([&c] { test::removeBooksAcrossRateChange(*c); });
        const QDate s(2025, 7, 1), e(2025, 9, 30);
        const auto layout = reports::launchLayout(code);
        QVERIFY(layout);
        const bool typed =
            layout->period == reports::PeriodMode::Period || layout->period == reports::PeriodMode::PeriodToday;
        const reports::PrintPeriod period =
            typed ? reports::resolvePeriod(s, e, true, true, m_fx->today()) : askedPeriod(code, e);
        QString message;
        const QByteArray pdf = printOnLauncher(code, period, message);
        keep(pdf, QStringLiteral("trimestru_%1").arg(code));
        QVERIFY2(message.isEmpty(), qPrintable(message));
        const QString text = pdfText(pdf);

        // The period it prints: every "Perioada" or "La data" line says the same.
        static const QRegularExpression periodLine(
            QStringLiteral(R"((Perioada|La data): (\d\d\.\d\d\.\d{4})(?: - (\d\d\.\d\d\.\d{4}))?)"));
        QStringList said;
        QDate from, to;
        for (auto it = periodLine.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            said << m.captured(0);
            from = QDate::fromString(m.captured(2), QStringLiteral("dd.MM.yyyy"));
            to = m.captured(3).isEmpty() ? from : QDate::fromString(m.captured(3), QStringLiteral("dd.MM.yyyy"));
        }
        said.removeDuplicates();
        QCOMPARE(said.size(), 1);
        if (typed)
            QVERIFY2(from >= s && to <= e, qPrintable(said.first()));
        if (!report::isJournal(code))
            return;
        QCOMPARE(said.first(), QStringLiteral("Perioada: 01.07.2025 - 31.07.2025"));
        // The books each journal lists: those of July, never a later one.
        QStringList july, later;
        if (code == QLatin1String("JurnalCumparari") || code == QLatin1String("rFZJurnalCumpPL")) {
            july = {"JR-0701", "JR-0715"};
            later = {"JR-0802", "JR-0810", "JR-0821"};
        } else if (code == QLatin1String("rFZJurnalCumpCuTVADeductibil")) {
            july = {"JR-0715"};
            later = {"JR-0810", "JR-0802"};
        } else if (code.startsWith(QLatin1String("rCLJurnalVanzari"))) {
            july = {"JRV-0705"};
            later = {"FXV-0801"};
        }
        for (const QString& w : july)
            QVERIFY2(printed(text, w), qPrintable(w + QStringLiteral(" not listed")));
        for (const QString& w : later)
            QVERIFY2(!printed(text, w), qPrintable(w + QStringLiteral(" listed")));
    }

    // Every journal row of the launcher printed and exported for the
    // period a clerk types, a quarter and a month, across the change of
    // rates: the page and the workbook hold the same documents, each as often,
    // and the page's grand total is the workbook's sum of each summed column.
    void everyJournalPrintsWhatItsWorkbookLists_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        // the research journal lists the purchases booked on research orders:
        // the month of the latest
        const QDate research =
            firstOfMonth(m_fx->database()
                             .exec(QStringLiteral("select max(data_doc) from doc_poz where com_int = 'CERC-01'"))
                             .value(0, 0)
                             .toDate());
        for (const QString& code : activeCodes(m_fx->database())) {
            if (!report::isJournal(code) || !reports::excelTarget(code))
                continue;
            const bool isResearch = report::journalQuery(code).contains(QLatin1String("cercetare"));
            const QDate quarter = isResearch ? research : QDate(2025, 7, 1);
            const QDate month = isResearch ? research : QDate(2025, 8, 1);
            QTest::newRow(qPrintable(code + QStringLiteral(": a quarter")))
                << code << quarter << quarter.addMonths(3).addDays(-1);
            QTest::newRow(qPrintable(code + QStringLiteral(": a month")))
                << code << month << month.addMonths(1).addDays(-1);
        }
    }

    void everyJournalPrintsWhatItsWorkbookLists()
    {
        QFETCH(QString, code);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        std::unique_ptr<db::Connection> c = m_fx->database().connect();
        test::addBooksAcrossRateChange(*c);
        const auto remove = qScopeGuard([&c] { test::removeBooksAcrossRateChange(*c); });
        const report::LauncherRow* row = report::launcherRow(code);
        QVERIFY(row);

        // The page, and the rows it printed: those of the period Print wrote.
        QString message;
        const QByteArray pdf =
            printOnLauncher(code, reports::resolvePeriod(start, end, true, true, m_fx->today()), message);
        QVERIFY2(message.isEmpty(), qPrintable(message));
        const QString text = pdfText(pdf);
        db::Params params;
        if (row->query.contains(QLatin1String(":pContS")))
            params.set(QStringLiteral("pContS"), QStringLiteral("%"));
        const db::Result printedRows = c->exec(row->query, params);

        // The workbook's rows, for the same period typed on its screen.
        const reports::ExcelTarget* target = reports::excelTarget(code);
        auto* f = ui::FormRegistry::instance().get<reports::TfrmExportExcel>(target->form);
        QVERIFY(f);
        f->show();
        const auto close = qScopeGuard([f] { f->close(); });
        m_fx->dialogs().clear();
        f->dataInceput->setValue(start);
        f->dataSfarsit->setValue(end);
        f->findChild<QPushButton*>("cxButton2")->click();
        QVERIFY2(m_fx->dialogs().messages().isEmpty(), qPrintable(m_fx->dialogs().messages().join(u'/')));
        QVERIFY(f->dsList->isOpen());
        db::Dataset& listed = *f->dsList;

        // The same rows, each as often, in every column both have: the
        // documents, their dates, partners and amounts.
        const QStringList fields = listed.fieldNames();
        QList<int> mine, theirs;
        for (int i = 0; i < printedRows.columnCount(); ++i)
            if (const int at = int(fields.indexOf(printedRows.columnName(i))); at >= 0)
                mine << i, theirs << at;
        QVERIFY2(!mine.isEmpty(), qPrintable(fields.join(u',')));
        QStringList onPage, inWorkbook;
        for (int r = 0; r < printedRows.rowCount(); ++r) {
            QStringList cells;
            for (const int i : mine)
                cells << printedRows.value(r, i).toString();
            onPage << cells.join(u'|');
        }
        for (int r = 0; r < listed.recordCount(); ++r) {
            QStringList cells;
            for (const int at : theirs)
                cells << listed.valueAt(r, at).toString();
            inWorkbook << cells.join(u'|');
        }
        onPage.sort();
        inWorkbook.sort();
        QCOMPARE(inWorkbook, onPage);
        QVERIFY2(!inWorkbook.isEmpty(),
                 qPrintable(start.toString(Qt::ISODate) + QStringLiteral(": no document listed")));
        if (const int number = int(fields.indexOf(QStringLiteral("nr_doc"))); number >= 0)
            for (int r = 0; r < listed.recordCount(); ++r) {
                const QString nr = listed.valueAt(r, number).toString();
                QVERIFY2(printed(text, nr), qPrintable(nr + QStringLiteral(" not on the page")));
            }

        // The page's grand total holds the workbook's sum of every column the
        // layout sums.
        const report::ReportProject project = report::ReportProject::load(row->project);
        const QString layoutName = project.hasLayout(code) ? code : row->codes.first();
        const report::ReportSection& section = project.layout(layoutName).body.front();
        const QString totalLine = grandTotalLine(text);
        QVERIFY(!totalLine.isEmpty());
        int compared = 0;
        for (const report::ReportColumnSpec& column : section.columns) {
            const int at = listed.fieldNames().indexOf(column.field);
            if (!column.sum || column.keyed || at < 0)
                continue;
            double sum = 0;
            for (int r = 0; r < listed.recordCount(); ++r)
                sum += listed.valueAt(r, at).toDouble();
            const QString amount = test::amount(std::round(sum * 100) / 100);
            QVERIFY2(totalLine.contains(amount),
                     qPrintable(column.field + u' ' + amount + QStringLiteral(" not in ") + totalLine));
            ++compared;
        }
        QVERIFY2(compared > 0, "no summed column of the page is in the workbook");
    }

    // A document kept by its header at 21 % (0,54 with 0,09 VAT, which
    // against its base reads 20 %) prints under the rate it stores, as its
    // workbook has it: August's purchases at 21 % and 11 %, no column of a
    // rate nobody charged.
    void headerDocumentPrintsUnderItsStoredRate()
    {
        std::unique_ptr<db::Connection> c = m_fx->database().connect();
        test::addBooksAcrossRateChange(*c);
        const auto remove = qScopeGuard([&c] { test::removeBooksAcrossRateChange(*c); });
        QString message;
        const QByteArray pdf = print(QStringLiteral("rFZJurnalCumpPL"), message, QDate(2025, 8, 1));
        keep(pdf, QStringLiteral("jurnal_cumparari_august_2025"));
        QVERIFY2(message.isEmpty(), qPrintable(message));
        const QString text = pdfText(pdf);
        QVERIFY(printed(text, QStringLiteral("JR-0821")));
        static const QRegularExpression rate(QStringLiteral(R"(Baza (\d+(?:,\d+)?%))"));
        QStringList rates;
        for (auto it = rate.globalMatch(text); it.hasNext();)
            rates << it.next().captured(1);
        rates.removeDuplicates();
        const db::Result charged = c->exec(QStringLiteral(
            "select distinct x.r from (select p.proc_tva as r from doc d join doc_poz p on p.data_doc = d.data_doc "
            "and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc where d.tip_doc = 'FactFI' and d.data_anulare is null "
            "and d.da_nu_jurnal_tva and not d.da_nu_ue and d.data_doc between date '2025-08-01' and date '2025-08-31' "
            "union select d.proc_tva from doc d where d.tip_doc = 'FactFI' and d.data_anulare is null "
            "and d.data_doc between date '2025-08-01' and date '2025-08-31' and coalesce(d.val_mon_tva, 0) <> 0 "
            "and not exists (select 1 from doc_poz p where p.data_doc = d.data_doc and p.tip_doc = d.tip_doc "
            "and p.nr_doc = d.nr_doc)) x where coalesce(x.r, 0) <> 0 order by 1 desc"));
        QStringList expected;
        for (int i = 0; i < charged.rowCount(); ++i)
            expected << QString::number(charged.value(i, 0).toDouble()).replace(u'.', u',') + u'%';
        QCOMPARE(rates, expected);
        QVERIFY(!rates.contains(QStringLiteral("20%")));
    }

    // The lines an accountant looks for, each read in its own column on
    // both companies (see linesLookedFor).
    void printedCases_data()
    {
        QTest::addColumn<int>("company");
        QTest::addColumn<int>("index");
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < linesLookedFor().size(); ++i)
                QTest::newRow(qPrintable(
                    QStringLiteral("yrk%1 %2").arg(c + 1).arg(QString::fromLatin1(linesLookedFor()[i].name))))
                    << c << i;
    }

    void printedCases()
    {
        QFETCH(int, company);
        QFETCH(int, index);
        const PrintedCase& pc = linesLookedFor()[index];
        const test::TestDatabase& db = company == 0 ? m_fx->database() : *m_second;
        const QString code = QString::fromLatin1(pc.code);
        const RowCheck* check = rowCheck(code);
        QVERIFY(check);
        const QDate month = db.exec(QString::fromUtf8(pc.month)).value(0, 0).toDate();
        QVERIFY(month.isValid());
        const reports::PrintPeriod period = askedPeriod(code, month);
        QString message;
        const QByteArray pdf =
            company == 0 ? printOnLauncher(code, period, message) : printByRequest(code, period, message);
        QVERIFY2(message.isEmpty(), qPrintable(message));
        const QStringList columns = QString::fromUtf8(check->columns).split(u';');
        const auto captioned = [&](const QString& c) { return c.section(u'=', 1) == QLatin1String(pc.column); };
        const int column = int(std::find_if(columns.cbegin(), columns.cend(), captioned) - columns.cbegin());
        QVERIFY(column < columns.size());
        db::Params params;
        params.set(QStringLiteral("s"), period.start, db::ParamType::Date);
        params.set(QStringLiteral("e"), period.end, db::ParamType::Date);
        const db::Result expected = db.exec(QString::fromUtf8(pc.expected), params);

        const PrintedTable table = readTable(pdf);
        QCOMPARE(qsizetype(table.columns), columns.size());
        qsizetype from = 0;
        if (*pc.section) {
            while (from < table.lines.size() && !table.lines[from].text.contains(QLatin1String(pc.section)))
                ++from;
            QVERIFY2(from < table.lines.size(), pc.section);
        }
        const PrintedLine* found = nullptr;
        for (qsizetype i = from + (*pc.section ? 1 : 0); i < table.lines.size() && !found; ++i) {
            if (*pc.section && table.lines[i].text.startsWith(QLatin1String("Total")))
                break;
            if (printed(table.lines[i].text, QString::fromLatin1(pc.line)))
                found = &table.lines[i];
        }
        if (expected.rowCount() == 0 || expected.value(0, 0).isNull()) {
            QVERIFY2(!found, qPrintable(found ? found->text : QString()));
            return;
        }
        QVERIFY2(found, qPrintable(QString::fromLatin1(pc.line) + QStringLiteral(" not in:\n") + pdfText(pdf)));
        QCOMPARE(test::amount(found->cells[column].value_or(0)), test::amount(expected.value(0, 0).toDouble()));
    }

    // The trial balance of the current month prints the totals its Excel
    // export sums, and it closes: opening, turnover, total amounts and
    // closing each equal on the debit and the credit side (double entry).
    void trialBalanceTotalsAreTheExports()
    {
        const QStringList cols{"sold_db_init_lei",  "sold_cr_init_lei",  "rulaj_db_lei", "rulaj_cr_lei",
                               "total_sume_db_lei", "total_sume_cr_lei", "sold_db_lei",  "sold_cr_lei"};
        const QStringList expected = exportTotals(reports::exportQuery("TfrmExportExcelBalA"), cols);
        QCOMPARE(expected[0], expected[1]);
        QCOMPARE(expected[2], expected[3]);
        QCOMPARE(expected[4], expected[5]);
        QVERIFY(expected[2] != test::amount(0)); // the demo moves in the current month
        QString message;
        const QString text = pdfText(print(QStringLiteral("rCoBalanta_A"), message));
        QVERIFY2(message.isEmpty(), qPrintable(message));
        const QString period =
            QStringLiteral("Perioada: %1 - %2")
                .arg(firstOfMonth(m_fx->today()).toString(QStringLiteral("dd.MM.yyyy")),
                     firstOfMonth(m_fx->today()).addMonths(1).addDays(-1).toString(QStringLiteral("dd.MM.yyyy")));
        QVERIFY2(text.contains(period), qPrintable(text.left(400)));
        QVERIFY(text.contains(QStringLiteral("Balanta analitica")));
        const QString totalLine = grandTotalLine(text);
        QVERIFY(!totalLine.isEmpty());
        for (const QString& amount : expected)
            QVERIFY2(totalLine.contains(amount), qPrintable(amount + QStringLiteral(" not in ") + totalLine));
    }

    // The sales journal prints the sums its Excel export gives for the
    // month. The first company sells in few months: the latest month with a
    // customer invoice up to today.
    void salesJournalTotalsAreTheExports()
    {
        const QStringList cols{"val_doc", "val_baza_taxa_inversa", "neimpozabile"};
        const QDate s = m_fx->database()
                            .exec(QStringLiteral("select date_trunc('month', max(data_doc))::date from doc "
                                                 "where tip_doc = 'FactCI' and data_doc <= current_date"))
                            .value(0, 0)
                            .toDate();
        QVERIFY(s.isValid());
        const QString sql = QStringLiteral("select * from (%1) j where j.data_doc between '%2' and '%3'")
                                .arg(report::journalQuery("rCLJurnalVanzariCuTVAInclus"), s.toString(Qt::ISODate),
                                     s.addMonths(1).addDays(-1).toString(Qt::ISODate));
        const QStringList expected = exportTotals(sql, cols, s);
        QVERIFY(expected[0] != test::amount(0));
        QString message;
        const QByteArray pdf = print(QStringLiteral("rCLJurnalVanzariCuTVAInclus"), message, s);
        keep(pdf, QStringLiteral("jurnal_vanzari_luna_cu_vanzari"));
        const QString text = pdfText(pdf);
        QVERIFY2(message.isEmpty(), qPrintable(message));
        QVERIFY(text.contains(QStringLiteral("Jurnal pentru Vanzari cu TVA inclus ") + reports::monthTitle(s)));
        const QString totalLine = grandTotalLine(text);
        QVERIFY(!totalLine.isEmpty());
        for (const QString& amount : expected)
            QVERIFY2(totalLine.contains(amount), qPrintable(amount + QStringLiteral(" not in ") + totalLine));
    }

    // The stock card prints the values the program's stock-card list sums
    // over the month: opening, in, out.
    void stockCardTotalsAreTheLists()
    {
        const QStringList expected = exportTotals(QStringLiteral("select * from view_stoc_la_data_balanta_fisa"),
                                                  {"valoare_sold_init", "valoare_stoc_i", "valoare_stoc_e"});
        QString message;
        const QString text = pdfText(print(QStringLiteral("rStocFisaMagazie"), message));
        QVERIFY2(message.isEmpty(), qPrintable(message));
        QVERIFY(text.contains(QStringLiteral("Fisa de magazie")));
        const QString totalLine = grandTotalLine(text);
        QVERIFY(!totalLine.isEmpty());
        for (const QString& amount : expected)
            QVERIFY2(totalLine.contains(amount), qPrintable(amount + QStringLiteral(" not in ") + totalLine));
    }

    // Every report the launcher prints is read alike by the service and by
    // the program: its layout names no column its rows lack, and the
    // program's Excel export of the same report lists the rows the service
    // prints, or those of them its own parameters choose (the month, the
    // account, the rests above 0.50), never rows of a query of its own.
    // Read over a month the demo fills for the report.
    void theProgramListsThePrintedRows_data()
    {
        QTest::addColumn<QString>("code");
        for (const report::LauncherRow& r : report::launcherRows())
            for (const QString& code : r.codes)
                QTest::newRow(qPrintable(code)) << code;
    }

    void theProgramListsThePrintedRows()
    {
        QFETCH(QString, code);
        const report::LauncherRow* row = report::launcherRow(code);
        QVERIFY(row);
        const test::TestDatabase& db = m_fx->database();
        QDate month = m_fx->today();
        if (const RowCheck* check = rowCheck(code); check && *check->month)
            month = db.exec(QString::fromUtf8(check->month)).value(0, 0).toDate();
        reports::PrintPeriod period;
        period.start = firstOfMonth(month);
        period.end = period.start.addMonths(1).addDays(-1);
        writePeriod(db, period);
        const reports::PrintGroup* group = reports::printGroup(code);
        if (group && group->researchCodes.contains(code))
            db.exec(QStringLiteral("select o_incdtp_balanta_cercetare(:s, :e)"),
                    {{"s", period.start}, {"e", period.end}});
        const auto rowsOf = [&](const QString& sql, const QString& account = {}) {
            db::Params params;
            if (sql.contains(QLatin1String(":pContS")))
                params.set(QStringLiteral("pContS"), QStringLiteral("%"));
            if (sql.contains(QLatin1String(":pDataIncep")))
                params.set(QStringLiteral("pDataIncep"), period.start, db::ParamType::Date);
            if (sql.contains(QLatin1String(":pDataSf")))
                params.set(QStringLiteral("pDataSf"), period.end, db::ParamType::Date);
            if (!account.isEmpty())
                params.set(QStringLiteral("pCont"), account);
            return db.exec(sql, params);
        };
        const db::Result printed = rowsOf(row->query);
        QStringList columns;
        for (int c = 0; c < printed.columnCount(); ++c)
            columns << printed.columnName(c);

        // The layout, by the first code of the report, reads the rows' own
        // columns.
        const report::ReportProject project = report::ReportProject::load(row->project);
        QVERIFY2(project.hasLayout(row->codes.first()), qPrintable(row->project));
        const report::ReportSection& section = project.layout(row->codes.first()).body.front();
        QStringList named;
        for (const report::ReportColumnSpec& c : section.columns)
            named << c.field;
        for (const report::ReportGroupSpec& g : section.groups)
            named << g.field << g.keys;
        if (!section.currency.isEmpty())
            named << section.currency;
        for (const QString& field : named)
            QVERIFY2(columns.contains(field), qPrintable(field + QStringLiteral(" is no column of the rows")));
        QVERIFY2(!section.currency.isEmpty() || !section.amountsIn.isEmpty(), "the totals name no currency");

        // The program's export of the report.
        const reports::ExcelTarget* target = reports::excelTarget(code);
        if (!target)
            return;
        const reports::ExportExcelSpec* spec = reports::exportExcelSpec(target->form);
        QVERIFY(spec);
        // The export of the summed rests to pay sums the suppliers' internal
        // invoices alone, per supplier: its sums are its own.
        if (target->form == QLatin1String("TfrmExportExcelCentrViewDocComRestFZ"))
            return;
        const QString listed = spec->journal.isEmpty() ? spec->sql : report::launcherQuery(spec->journal);
        // The export narrows the printed rows by its parameters, or the print
        // narrows the export's (the advances left, of all the advances).
        const bool exportNarrows = listed.startsWith(report::launcherRowsAs(code, row->relation));
        const bool printNarrows = row->query.startsWith(QStringLiteral("select * from (") + listed + u')');
        db::Result whole = rowsOf(listed);
        if (listed.contains(QRegularExpression(QStringLiteral(":pCont\\b")))) {
            whole = rowsOf(listed, QStringLiteral("471"));
            const db::Result other = rowsOf(listed, QStringLiteral("472"));
            QVERIFY(other.rowCount() > 0);
            QVERIFY(whole.rowCount() > 0);
            QCOMPARE(inCommon(other, printed).size() + inCommon(whole, printed).size(),
                     qsizetype(other.rowCount() + whole.rowCount()));
            QCOMPARE(qsizetype(other.rowCount() + whole.rowCount()), qsizetype(printed.rowCount()));
            return;
        }
        const QStringList listedRows = inCommon(whole, printed);
        const QStringList printedRows = inCommon(printed, whole);
        const QString listing = target->form + QStringLiteral(" lists ") + QString::number(whole.rowCount())
                                + QStringLiteral(" rows, the print ") + QString::number(printed.rowCount());
        if (exportNarrows)
            QVERIFY2(listedRows.size() == whole.rowCount(), qPrintable(listing));
        else if (printNarrows)
            QVERIFY2(printedRows.size() == printed.rowCount(), qPrintable(listing));
        else
            QVERIFY2(listedRows.size() == whole.rowCount() && whole.rowCount() == printed.rowCount(),
                     qPrintable(listing));
    }

    // A period without rows prints the report's title, its period and a
    // line that says no row was found, with no total; checked on a month a
    // year ahead, which the tables say holds no payment.
    void periodWithoutRowsSaysSo()
    {
        const QString code = QStringLiteral("rFZPlatiInPerDer_MonedaFurnizor");
        const reports::PrintPeriod period = askedPeriod(code, m_fx->today().addYears(1));
        QVERIFY(tokens(m_fx->database(), "select f.nr_doc_fin" SUPPLIER_PAYMENTS, period).isEmpty());
        QString message;
        const QString text = pdfText(printOnLauncher(code, period, message));
        QVERIFY2(message.isEmpty(), qPrintable(message));
        for (const QString& line :
             {QStringLiteral("Plati in perioada pe moneda si furnizor"),
              QStringLiteral("Perioada: %1 - %2").arg(day(period.start), day(period.end)),
              QStringLiteral("Nu au fost gasite inregistrari pentru perioada si filtrele alese.")})
            QVERIFY2(text.contains(line), qPrintable(line + QStringLiteral(" not in ") + text));
        QVERIFY2(!text.contains(QStringLiteral("Total")), qPrintable(text));
    }

    // A row a user added with a code nobody prints: its code and a clear
    // message, and the next row still prints.
    void unknownCodeIsNamed()
    {
        m_fx->database().exec(
            QStringLiteral("insert into raport_jr (r_java_service, den_raport, aplicatie, clasa, discontinued) "
                           "values ('rCodAdaugatDeUtilizator', 'Raport adaugat', 'Furnizori', 'Alte', false)"));
        m_launcher->dsRaport_jr->refresh();
        QString message;
        QVERIFY(print(QStringLiteral("rCodAdaugatDeUtilizator"), message).isEmpty());
        QCOMPARE(message, reports::kCodNecunoscut.arg(QStringLiteral("rCodAdaugatDeUtilizator")));
        QVERIFY(!pdfText(print(QStringLiteral("rCoBalanta_A"), message)).isEmpty());
        QVERIFY2(message.isEmpty(), qPrintable(message));
    }

    // A period typed upside down never reaches the service.
    void upsideDownPeriodIsRefused()
    {
        m_fx->dialogs().clear();
        m_fx->lists().shell().clear();
        QVERIFY(m_launcher->dsRaport_jr->locate(QStringLiteral("r_java_service"), QStringLiteral("rCoBalanta_A")));
        m_launcher->cxDateEdit1->setValue(m_fx->today());
        m_launcher->cxDateEdit2->setValue(m_fx->today().addDays(-1));
        m_launcher->btnPrint->click();
        QCOMPARE(m_fx->dialogs().lastMessage(), reports::kPerioadaInversata);
        QVERIFY(m_fx->lists().shell().calls().isEmpty());
    }

    // ------------------------------------------------------------------
    // The purchase journals, the Intrastat declaration, the debtors and
    // creditors and the analytic trial balance, each read as its reader
    // reads it, against the tables.

    // The first day of the month `sql` names (a date of that month).
    QDate monthOf(const QString& sql)
    {
        const QDate d = m_fx->database().exec(sql).value(0, 0).toDate();
        return d.isValid() ? firstOfMonth(d) : QDate();
    }

    QStringList column(const QString& sql)
    {
        QStringList out;
        const db::Result r = m_fx->database().exec(sql);
        for (int i = 0; i < r.rowCount(); ++i)
            out << r.value(i, 0).toString();
        return out;
    }

    // What a row prints, printed by the launcher for the month that starts
    // on `month`; `problem` says what of the caption, the period asked and
    // the one Total general (every amount is in Lei) it lacks.
    QString printedMonth(const QString& code, const QDate& month, const QString& caption, QString& problem)
    {
        QString message;
        const QByteArray pdf = print(code, message, month);
        keep(pdf, code + QStringLiteral("_") + month.toString(QStringLiteral("yyyy_MM")));
        const QString text = pdfText(pdf);
        if (!message.isEmpty() || text.isEmpty())
            problem = code + QStringLiteral(": ") + message;
        else if (!text.contains(caption))
            problem = caption + QStringLiteral(" not in:\n") + text.left(600);
        else if (!text.contains(monthPeriodLine(month)))
            problem = monthPeriodLine(month) + QStringLiteral(" not in:\n") + text.left(600);
        else if (text.count(QStringLiteral("Total general")) != 1)
            problem = QStringLiteral("not one Total general:\n") + text;
        return text;
    }

    void purchaseJournals_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("month");   // a date of the month printed
        QTest::addColumn<QString>("belongs"); // the month's documents it prints, by number
        QTest::addColumn<QString>("groups");  // its group captions, each printed once
        QTest::addColumn<QString>("absent");  // what it never prints
        // The purchase documents kept in the VAT journal, with lines, of the
        // month of a date (`shift` months later): `what` of each.
        const auto journal = [](const QString& what, const QString& date, int shift = 0) {
            return QStringLiteral(
                       "select distinct %1 from doc d join tip_doc t on t.tip_doc = d.tip_doc and t.urm_plata "
                       "where d.da_nu_jurnal_tva and d.data_anulare is null and exists (select 1 from doc_poz p "
                       "where p.data_doc = d.data_doc and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc) "
                       "and date_trunc('month', d.data_doc) = date_trunc('month', (%2)) + interval '%3 month' ")
                .arg(what, date)
                .arg(shift);
        };
        // The month of the intra-community acquisition AT-5501; none of the
        // month before is printed.
        const QString intracom = QStringLiteral("select data_doc from doc where nr_doc = 'AT-5501'");
        const QString numbers = QStringLiteral("d.nr_doc");
        QTest::newRow("journal") << "JurnalCumparari"
                                 << "Jurnal de cumparari" << intracom << journal(numbers, intracom)
                                 << journal(QStringLiteral("'Jurnal: ' || coalesce(d.tip_jurnal_c, 'Deductibile')"),
                                            intracom)
                                 << journal(numbers, intracom, -1);
        QTest::newRow("per work point") << "rFZJurnalCumpPL"
                                        << "Jurnal de cumparari pe punct de lucru" << intracom
                                        << journal(numbers, intracom)
                                        << journal(QStringLiteral("'Punct de lucru: ' || d.eu_punct_lucru"), intracom)
                                        << journal(numbers, intracom, -1);
        // One line per supplier: the suppliers, never a document number.
        QTest::newRow("cumulated") << "rFZJurnalCumpCumulat"
                                   << "Jurnal de cumparari cumulat" << intracom
                                   << journal(QStringLiteral("d.partener"), intracom) << QString()
                                   << journal(numbers, intracom);
        // VAT on payment: the month of the latest such document, with those
        // of earlier months a payment of that month settles; a document of
        // the month under ordinary VAT is never printed.
        const QString onPayment =
            QStringLiteral("select max(data_doc) from doc where da_nu_tva_la_incasare and data_anulare is null");
        QTest::newRow("VAT on payment")
            << "rFZJurnalCumpCuTVADeductibil"
            << "Jurnal de cumparari cu TVA deductibila la plata" << onPayment
            << QStringLiteral(
                   "select d.nr_doc from doc d where d.da_nu_tva_la_incasare and d.data_anulare is null "
                   "and (date_trunc('month', d.data_doc) = date_trunc('month', (%1)) or exists (select 1 "
                   "from doc_fin l where l.data_doc_com = d.data_doc and l.tip_doc_com = d.tip_doc and "
                   "l.nr_doc_com = d.nr_doc and date_trunc('month', l.data_doc_fin) = date_trunc('month', (%1))))")
                   .arg(onPayment)
            << QString() << journal(numbers, onPayment) + QStringLiteral(" and not d.da_nu_tva_la_incasare");
    }

    // Each purchase journal of the month prints the month's documents it
    // lists (and those alone), in its own groups, each once.
    void purchaseJournals()
    {
        QFETCH(QString, code);
        QFETCH(QString, caption);
        QFETCH(QString, month);
        QFETCH(QString, belongs);
        QFETCH(QString, groups);
        QFETCH(QString, absent);
        const QDate first = monthOf(month);
        QVERIFY(first.isValid());
        QString problem;
        const QString text = printedMonth(code, first, caption, problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        const QStringList present = column(belongs);
        QVERIFY(!present.isEmpty()); // the demo fills the month
        for (const QString& x : present)
            QVERIFY2(text.contains(x), qPrintable(x + QStringLiteral(" not in:\n") + text));
        if (!groups.isEmpty()) {
            const QStringList headers = column(groups);
            QVERIFY(!headers.isEmpty());
            for (const QString& h : headers)
                QVERIFY2(linesStartingWith(text, h).size() == 1,
                         qPrintable(h + QStringLiteral(" not once in:\n") + text));
        }
        const QStringList never = column(absent);
        QVERIFY(!never.isEmpty());
        for (const QString& x : never)
            QVERIFY2(!text.contains(x), qPrintable(x + QStringLiteral(" printed:\n") + text));
        // A month the demo fills: its totals are not zero.
        QStringList totals = amountsOf(grandTotalLine(text));
        totals.removeAll(test::amount(0));
        QVERIFY2(!totals.isEmpty(), qPrintable(grandTotalLine(text)));
    }

    // The journal of the month of an intra-community acquisition prints its
    // base and the VAT the buyer states for it, and the month's totals of
    // those columns, worked out from the documents' lines.
    void purchaseJournalPrintsIntraCommunityAcquisitions()
    {
        const QDate day = m_fx->database()
                              .exec(QStringLiteral("select data_doc from doc where nr_doc = 'AT-5501'"))
                              .value(0, 0)
                              .toDate();
        QVERIFY(day.isValid());
        const QDate first = firstOfMonth(day);
        // Each line's base in Lei, at the invoice's rate; the VAT the buyer
        // states on the invoice's base at the company's standard rate of the
        // invoice's day (tva, group 1), rounded once: AT-5501 is
        // 100 x 2.50 + 40 x 5.375 = 465 EUR at 4.97, 1,242.50 + 1,068.55 =
        // 2,311.05 Lei, VAT at 21 % 485.32.
        const QString lines =
            QStringLiteral(
                "select d.nr_doc, o_cota_tva(d.data_doc, 1) as cota, "
                "round((p.cant * p.pret * coalesce(d.curs, 1))::numeric, 2) as baza from doc d "
                "join doc_poz p on p.data_doc = d.data_doc and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc "
                "join tip_doc td on td.tip_doc = d.tip_doc and td.urm_plata "
                "where d.da_nu_ue and d.da_nu_jurnal_tva and d.data_anulare is null "
                "and d.data_doc between '%1' and '%2'")
                .arg(first.toString(Qt::ISODate), first.addMonths(1).addDays(-1).toString(Qt::ISODate));
        const QString invoices = QStringLiteral("select nr_doc, sum(baza) as baza, "
                                                "round(sum(baza) * max(cota)::numeric / 100, 2) as tva "
                                                "from (%1) l group by nr_doc")
                                     .arg(lines);
        const db::Result own = m_fx->database().exec(
            QStringLiteral("select baza::float8, tva::float8 from (%1) f where nr_doc = 'AT-5501'").arg(invoices));
        QCOMPARE(test::amount(own.value(0, 0).toDouble()), test::amount(2311.05));
        const double ownVat = own.value(0, 1).toDouble();
        QCOMPARE(
            test::amount(ownVat),
            test::amount(m_fx->database()
                             .exec(QStringLiteral("select round(2311.05 * o_cota_tva(data_doc, 1)::numeric / 100, 2)"
                                                  "::float8 from doc where nr_doc = 'AT-5501'"))
                             .value(0, 0)
                             .toDouble()));
        const db::Result month = m_fx->database().exec(
            QStringLiteral("select sum(baza)::float8, sum(tva)::float8 from (%1) f").arg(invoices));
        for (const char* code : {"JurnalCumparari", "rFZJurnalCumpPL"}) {
            QString message;
            const QString text = pdfText(print(QString::fromLatin1(code), message, first));
            QVERIFY2(message.isEmpty(), qPrintable(message));
            QStringList row = linesStartingWith(text, day.toString(QStringLiteral("dd.MM.yyyy")));
            row = row.filter(QStringLiteral("AT-5501"));
            QCOMPARE(row.size(), 1);
            QVERIFY2(hasRun(amountsOf(row[0]), {test::amount(2311.05), test::amount(ownVat)}), qPrintable(row[0]));
            const QString total = grandTotalLine(text);
            const QStringList intra{test::amount(month.value(0, 0).toDouble()),
                                    test::amount(month.value(0, 1).toDouble())};
            QVERIFY2(hasRun(amountsOf(total), intra),
                     qPrintable(intra.join(u' ') + QStringLiteral(" not in ") + total));
        }
    }

    // The Intrastat declaration of the month: its period, each country of
    // dispatch once, the suppliers of the Union only, and the invoiced value
    // the documents' lines make.
    void intrastatDeclarationPerCountry()
    {
        const QDate first = monthOf(QStringLiteral("select data_doc from doc where nr_doc = 'AT-5501'"));
        const QString month =
            QStringLiteral("d.data_doc between '%1' and '%2'")
                .arg(first.toString(Qt::ISODate), first.addMonths(1).addDays(-1).toString(Qt::ISODate));
        const QString arrivals =
            QStringLiteral(
                "from doc d join partener pa on pa.partener = d.partener "
                "join tara t on t.tara = pa.tara or t.tara_2 = pa.tara "
                "join doc_poz p on p.data_doc = d.data_doc and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc "
                "left join articol a on a.articol = p.articol "
                "where d.tip_doc in ('FactFI', 'FactFE') and t.da_nu_ue and t.tara <> 'ROU' and d.data_anulare is null "
                "and coalesce(a.da_nu_stocabil, true) and ")
            + month;
        const QStringList countries = column(QStringLiteral("select distinct t.tara ") + arrivals);
        QVERIFY(countries.size() >= 2);
        QString problem;
        const QString text = printedMonth(QStringLiteral("rDeclaratieIntrastat"), first,
                                          QStringLiteral("Declaratie Intrastat"), problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        for (const QString& c : countries)
            QCOMPARE(linesStartingWith(text, QStringLiteral("Tara de expediere: ") + c + u' ').size(), 1);
        QCOMPARE(linesStartingWith(text, QStringLiteral("Tara de expediere:")).size(), countries.size());
        for (const QString& nr : column(QStringLiteral("select distinct d.nr_doc ") + arrivals))
            QVERIFY2(text.contains(nr), qPrintable(nr));
        // A Romanian supplier's invoice of the month is no arrival.
        const QStringList local = column(
            QStringLiteral(
                "select d.nr_doc from doc d join partener pa on pa.partener = d.partener where d.tip_doc = 'FactFI' "
                "and pa.tara in ('RO', 'ROU') and d.data_anulare is null and ")
            + month);
        QVERIFY(!local.isEmpty());
        for (const QString& nr : local)
            QVERIFY2(!text.contains(nr), qPrintable(nr));
        // The value invoiced: each line at the invoice's rate, in Lei.
        const QString value = test::amount(
            m_fx->database()
                .exec(QStringLiteral("select sum(round((p.cant * p.pret * coalesce(d.curs, 1))::numeric, 2))::float8 ")
                      + arrivals)
                .value(0, 0)
                .toDouble());
        QVERIFY2(grandTotalLine(text).contains(value),
                 qPrintable(value + QStringLiteral(" not in ") + grandTotalLine(text)));
    }

    // The debtors and creditors of the month they move in: each by name,
    // per account, with its turnover from the postings; no column names.
    void debtorsAndCreditorsWithTheirAmounts()
    {
        const QString postings =
            QStringLiteral("from doc_contare c join doc d on d.data_doc = c.data_doc and d.tip_doc = c.tip_doc and "
                           "d.nr_doc = c.nr_doc "
                           "where d.data_anulare is null and coalesce(c.partener, d.deb_cred) is not null ");
        const QString debit = QStringLiteral("and c.conts_db in (select conts from deb_cred_conts) ");
        const QString credit = QStringLiteral("and c.conts_cr in (select conts from deb_cred_conts) ");
        // The month with the most postings of debtors and creditors.
        const QDate first = monthOf(
            QStringLiteral("select date_trunc('month', c.data_doc)::date ") + postings
            + QStringLiteral("and (c.conts_db in (select conts from deb_cred_conts) or c.conts_cr in "
                             "(select conts from deb_cred_conts)) group by 1 order by count(*) desc, 1 desc limit 1"));
        QVERIFY(first.isValid());
        const QString month =
            QStringLiteral("and c.data_doc between '%1' and '%2' ")
                .arg(first.toString(Qt::ISODate), first.addMonths(1).addDays(-1).toString(Qt::ISODate));
        QString problem;
        const QString text = printedMonth(QStringLiteral("rFinBalantaDebitoriCreditori"), first,
                                          QStringLiteral("Balanta debitori si creditori"), problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        for (const char* raw : {"eu_punct_lucru", "deb_cred", "sortare", "conts", "rulaj_db"})
            QVERIFY2(!text.contains(QLatin1String(raw)), raw);
        const QStringList who =
            column(QStringLiteral("select distinct coalesce(c.partener, d.deb_cred) ") + postings + month
                   + QStringLiteral("and (c.conts_db in (select conts from deb_cred_conts) or c.conts_cr in "
                                    "(select conts from deb_cred_conts))"));
        QVERIFY(!who.isEmpty());
        for (const QString& w : who)
            QVERIFY2(text.contains(w), qPrintable(w + QStringLiteral(" not in:\n") + text));
        // One line per debtor and account: the accounts that moved in the
        // month or hold a balance at its start (an account without its
        // analytic code is its synthetic one).
        const QString sides =
            QStringLiteral(
                "select coalesce(nullif(c.conta_db, ''), c.conts_db) as cont, coalesce(c.partener, d.deb_cred) as who, "
                "c.data_doc, c.valoare_lei as suma ")
            + postings + debit
            + QStringLiteral(
                " union all select coalesce(nullif(c.conta_cr, ''), c.conts_cr), coalesce(c.partener, d.deb_cred), "
                "c.data_doc, -c.valoare_lei ")
            + postings + credit;
        const db::Result lines = m_fx->database().exec(
            QStringLiteral("select who, count(*) from (select cont, who from (%1) m group by cont, who having "
                           "round(coalesce(sum(suma) filter (where data_doc < '%2'), 0)::numeric, 2) <> 0 "
                           "or count(*) filter (where data_doc between '%2' and '%3') > 0) x group by who")
                .arg(sides, first.toString(Qt::ISODate), first.addMonths(1).addDays(-1).toString(Qt::ISODate)));
        QVERIFY(lines.rowCount() > 0);
        for (int i = 0; i < lines.rowCount(); ++i) {
            const QString w = lines.value(i, 0).toString();
            QCOMPARE(linesStartingWith(text, w + u' ').size(), lines.value(i, 1).toInt());
        }
        const auto sum = [&](const QString& side) {
            return test::amount(
                m_fx->database()
                    .exec(QStringLiteral("select coalesce(sum(c.valoare_lei), 0)::float8 ") + postings + month + side)
                    .value(0, 0)
                    .toDouble());
        };
        // Opening debit, opening credit, then the month's debit and credit.
        const QStringList total = amountsOf(grandTotalLine(text));
        QCOMPARE(total.size(), 6);
        QCOMPARE(total[2], sum(debit));
        QCOMPARE(total[3], sum(credit));
        QVERIFY(total[2] != test::amount(0) || total[3] != test::amount(0));
    }

    // The analytic trial balance of the latest month up to today in which an
    // account moves that moved in the months before, column by column as the
    // program's own trial balance reads it (debit and credit apart, by
    // position): that account, whose row adds up (the year's opening, the
    // months before and the month make its total amounts, their difference
    // the closing), and an account with a credit balance.
    void analyticTrialBalanceColumnByColumn()
    {
        const QStringList cols{
            "sold_db_init_lei", "sold_cr_init_lei", "total_rulaj_db_ant_lei", "total_rulaj_cr_ant_lei",
            "rulaj_db_lei",     "rulaj_cr_lei",     "total_sume_db_lei",      "total_sume_cr_lei",
            "sold_db_lei",      "sold_cr_lei"};
        std::unique_ptr<db::Connection> c = m_fx->database().connect();
        QDate first;
        db::Result own;
        for (int back = 0; back < 3 && own.rowCount() < 2; ++back) {
            first = firstOfMonth(m_fx->today()).addMonths(-back);
            db::Params period;
            for (const char* n : {"data_incep", "data_incep_f", "data_incep_bal"})
                period.set(QString::fromLatin1(n), first, db::ParamType::Date);
            for (const char* n : {"data_sf", "data_sf_f", "data_sf_bal"})
                period.set(QString::fromLatin1(n), first.addMonths(1).addDays(-1), db::ParamType::Date);
            db::writePeriodRow(*c, period);
            own = c->exec(
                QStringLiteral(
                    "(select conta, %1 from view_contab_bal_balanta_a_prez_sold where total_rulaj_db_ant_lei <> 0 "
                    "and rulaj_db_lei <> 0 order by conta limit 1) union all (select conta, %1 from "
                    "view_contab_bal_balanta_a_prez_sold where sold_cr_lei <> 0 and rulaj_cr_lei <> 0 "
                    "order by conta limit 1)")
                    .arg(cols.join(u',')));
        }
        QCOMPARE(own.rowCount(), 2);
        QString message;
        const QByteArray pdf = print(QStringLiteral("rCoBalanta_A"), message, first);
        QVERIFY2(message.isEmpty(), qPrintable(message));
        const QString text = pdfText(pdf);
        QVERIFY(text.contains(QStringLiteral("Balanta analitica")));
        QVERIFY(text.contains(monthPeriodLine(first)));
        for (int r = 0; r < own.rowCount(); ++r) {
            const QString account = own.value(r, 0).toString();
            const QStringList line = linesStartingWith(text, account + u' ');
            QCOMPARE(line.size(), 1);
            QStringList expected;
            for (int i = 0; i < cols.size(); ++i)
                expected << test::amount(own.value(r, i + 1).toDouble());
            QCOMPARE(amountsOf(line[0]), expected);
        }
        // The first account adds up on paper, on both sides (371.01 on the
        // demo's build day: 70,828.88 + 1,307,592.64 + 139,664.84 =
        // 1,518,086.36 debit), and closes at total debit - total credit.
        const QStringList row = amountsOf(linesStartingWith(text, own.value(0, 0).toString() + u' ').value(0));
        QCOMPARE(row.size(), 10);
        const auto value = [](const QString& a) { return QString(a).remove(u'.').replace(u',', u'.').toDouble(); };
        for (int side = 0; side < 2; ++side)
            QCOMPARE(test::amount(value(row[side]) + value(row[2 + side]) + value(row[4 + side])), row[6 + side]);
        QCOMPARE(test::amount(value(row[8]) - value(row[9])), test::amount(value(row[6]) - value(row[7])));
        QVERIFY(value(row[2]) != 0 && value(row[4]) != 0);
    }
};

YRK_TEST_MAIN(TestRaportNouPrint)
#include "tst_raportnouprint.moc"
