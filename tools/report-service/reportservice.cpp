/*
 * Answers SOAP requests for printed reports with a PDF carried as base64 text. handle() reads the
 * envelope, gives its body element to a Request built for that one call, and turns what Request
 * throws into a SOAP fault. Inside, the steps run in a fixed order: access record, connection and
 * time limits, issuer's password, catalogue, then the document path or the list path, which read
 * rows into named connections and have a layout draw them. The log summary and login outcome
 * belong to handle() and are filled by reference, so they survive an exception. RequestCancel ties
 * a caller who leaves to the statement running for it.
 */
#include "reportservice.h"

#include "platform/db/error.h"
#include "platform/db/periodrow.h"
#include "platform/db/result.h"
#include "platform/report/launcherqueries.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportoutput.h"
#include "platform/report/reportproject.h"
#include "platform/soap/envelope.h"
#include "platform/soap/reportwords.h"
#include "platform/soap/soaperror.h"
#include "whereclause.h"

#include <libpq-fe.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <algorithm>
#include <functional>
#include <optional>

namespace yrk::reportservice {

namespace {

using report::DataConnections;
using report::ReportData;
using report::ReportLayout;
using soap::XmlElement;

// Used by respond() for answers and by fault() for refusals, so both envelopes speak in the same
// namespace.
const QString kNamespace = QStringLiteral("http://yrkWebReport/");
// What a launcher report prints in place of its table when no row answers
// its period and filters.
const QString kNoRows = QStringLiteral("Nu au fost gasite inregistrari pentru perioada si filtrele alese.");
// Limit for lists printed without a layout of their own: a relation of 15 columns shows columns 0
// to 11, hides the other three and says so in the header.
constexpr int kMaxListColumns = 12;

// A request the service cannot serve; `client` marks the caller's mistake.
struct Fault {
    // Reaches the caller word for word and the log as well, so it must hold nothing that is meant
    // for the log alone; details of that kind travel in other exception types.
    QString message;
    // Chooses the fault code in fault(): true gives soap:Client, false soap:Server. The HTTP
    // status is 500 either way.
    bool client = false;
};

// The service's own layouts: one per kind of document, printed from the
// document as it is stored (its totals are the header's, never recomputed);
// "Document" is the plain listing of any document.
const QByteArray kServiceProject = R"({ "layouts": [ {
  "name": "Document",
  "title": "{Raport}",
  "header": [ "{eu.eu}", "CUI {eu.eu_cui}, {eu.adresa}" ],
  "body": [ {
    "connection": "doc",
    "lines": [ "Document {tip_doc} nr. {nr_doc} din {data_doc}", "Partener: {partener}", "Moneda: {moneda}" ],
    "detail": {
      "connection": "doc_poz",
      "link": { "nr_doc": "nr_doc" },
      "columns": [
        { "field": "scv", "caption": "Nr.", "width": 4 },
        { "field": "articol", "caption": "Articol", "width": 28 },
        { "field": "um", "caption": "UM", "width": 5 },
        { "field": "cant", "caption": "Cantitate", "width": 11, "align": "right", "format": "#,##0.###" },
        { "field": "pret", "caption": "Pret", "width": 10, "align": "right", "format": "#,##0.00##" },
        { "field": "valoare", "caption": "Valoare", "width": 11, "format": "#,##0.00", "sum": true },
        { "field": "proc_tva", "caption": "% TVA", "width": 7, "align": "right", "format": "0.##" },
        { "field": "tva", "caption": "TVA", "width": 10, "format": "#,##0.00", "sum": true },
        { "field": "total", "caption": "Total", "width": 11, "format": "#,##0.00", "sum": true }
      ],
      "totals": "Total document"
    }
  } ],
  "footer": [ "Semnatura si stampila furnizorului" ]
}, {
  "name": "Factura",
  "title": "FACTURA",
  "header": [ "Furnizor: {doc.partener}",
              "CIF: {partener.cod_cci}   Reg. Com.: {partener.reg_com}",
              "Adresa: {partener.adresa_completa}",
              "{partener.linie_banca}",
              "Cumparator: {eu.eu}",
              "CIF: {eu.cod_cci}   Reg. Com.: {eu.reg_com}",
              "Adresa: {eu.adresa_completa}",
              "{eu.linie_banca}" ],
  "body": [ {
    "connection": "doc",
    "lines": [ "Seria si nr.: {nr_doc}   Data: {data_doc:dd.MM.yyyy}   Scadenta: {data_scadenta:dd.MM.yyyy}",
               "Moneda: {moneda}" ]
  }, {
    "connection": "doc_poz",
    "columns": [
      { "field": "scv", "caption": "Nr.", "width": 4 },
      { "field": "articol", "caption": "Denumire produse / servicii", "width": 36 },
      { "field": "um", "caption": "UM", "width": 5 },
      { "field": "cant", "caption": "Cantitate", "width": 12, "align": "right", "format": "#,##0.###" },
      { "field": "pret", "caption": "Pret unitar", "width": 13, "align": "right", "format": "#,##0.00##" },
      { "field": "valoare", "caption": "Valoare", "width": 11, "format": "#,##0.00" },
      { "field": "proc_tva", "caption": "% TVA", "width": 8, "align": "right", "format": "0.##" },
      { "field": "tva", "caption": "TVA", "width": 10, "format": "#,##0.00" }
    ],
    "totals": false
  }, {
    "connection": "tva",
    "columns": [
      { "field": "proc_tva", "caption": "Cota TVA %", "width": 10, "align": "right", "format": "0.##" },
      { "field": "baza", "caption": "Baza de impozitare", "width": 14, "format": "#,##0.00" },
      { "field": "tva", "caption": "TVA", "width": 12, "format": "#,##0.00" }
    ],
    "totals": false
  }, {
    "connection": "totaluri",
    "lines": [ "Total fara TVA: {total_fara_tva:#,##0.00} {moneda}", "Total TVA: {total_tva:#,##0.00} {moneda}",
               "Total de plata: {total:#,##0.00} {moneda}" ]
  }, {
    "connection": "lei",
    "lines": [ "Curs: {curs:#,##0.0000} Lei/{moneda}   Echivalent in Lei: {total_lei:#,##0.00} Lei" ]
  } ],
  "footer": [ "Semnatura si stampila furnizorului: ______________________",
              "Semnatura de primire: ______________________   Data: ____________" ]
}, {
  "name": "NIR",
  "title": "NOTA DE RECEPTIE SI CONSTATARE DE DIFERENTE",
  "page": { "orientation": "landscape" },
  "header": [ "Unitatea: {eu.eu}   CIF: {eu.cod_cci}" ],
  "body": [ {
    "connection": "doc",
    "lines": [ "NIR nr. {nr_doc} din {data_doc:dd.MM.yyyy}   Gestiunea: {magazie_sursa} {magazie.den_magazie}",
               "Furnizor: {partener}   CIF: {partener.cod_cci}",
               "Document furnizor: {doc_sursa.tip_doc_sursa} nr. {doc_sursa.nr_doc_sursa} din {doc_sursa.data_doc_sursa:dd.MM.yyyy}" ]
  }, {
    "connection": "doc_poz",
    "columns": [
      { "field": "scv", "caption": "Nr.", "width": 3 },
      { "field": "articol", "caption": "Denumirea bunurilor", "width": 20 },
      { "field": "um", "caption": "UM", "width": 4 },
      { "field": "cant_doc", "caption": "Cant. document", "width": 12, "align": "right", "format": "#,##0.###" },
      { "field": "cant", "caption": "Cant. receptionata", "width": 14, "align": "right", "format": "#,##0.###" },
      { "field": "pret", "caption": "Pret unitar", "width": 9, "align": "right", "format": "#,##0.00##" },
      { "field": "valoare", "caption": "Valoare", "width": 10, "format": "#,##0.00", "sum": true },
      { "field": "tva", "caption": "TVA", "width": 9, "format": "#,##0.00", "sum": true },
      { "field": "pret_vanzare", "caption": "Pret vanzare", "width": 11, "align": "right", "format": "#,##0.00" }
    ],
    "totals": "Total"
  }, {
    "connection": "totaluri",
    "lines": [ "Valoare fara TVA: {total_fara_tva:#,##0.00} {moneda}   TVA: {total_tva:#,##0.00} {moneda}   Total: {total:#,##0.00} {moneda}" ]
  } ],
  "footer": [ "Comisia de receptie: ______________________   ______________________   ______________________",
              "Primit in gestiune: {doc.cine_primeste}   Gestionar: {magazie.primitor}   Semnatura: ______________________" ]
}, {
  "name": "Chitanta",
  "title": "CHITANTA",
  "page": { "size": "A5", "orientation": "landscape" },
  "header": [ "Unitatea: {eu.eu}   CIF: {eu.cod_cci}", "Adresa: {eu.adresa_completa}" ],
  "body": [ {
    "connection": "doc",
    "lines": [ "Seria si nr.: {nr_doc}   Data: {data_doc:dd.MM.yyyy}",
               "Am primit de la {partener}, CIF {partener.cod_cci}, adresa {partener.adresa_completa}" ]
  }, {
    "connection": "totaluri",
    "lines": [ "Suma de {total:#,##0.00} {moneda}, reprezentand contravaloarea documentelor:" ]
  }, {
    "connection": "achitate",
    "columns": [
      { "field": "tip_doc_com", "caption": "Tip", "width": 8 },
      { "field": "nr_doc_com", "caption": "Document", "width": 16 },
      { "field": "data_doc_com", "caption": "Data", "width": 11, "format": "dd.MM.yyyy" },
      { "field": "val_fin", "caption": "Suma achitata", "width": 14, "format": "#,##0.00", "sum": true }
    ],
    "totals": "Total achitat"
  } ],
  "footer": [ "Casier: ______________________          Am primit: ______________________" ]
}, {
  "name": "Comanda",
  "title": "COMANDA",
  "header": [ "{eu.eu}   CIF: {eu.cod_cci}", "{eu.adresa}, {eu.localit}" ],
  "body": [ {
    "connection": "doc",
    "lines": [ "Comanda nr. {nr_doc} din {data_doc:dd.MM.yyyy}",
               "Catre: {partener}   CIF: {partener.cod_cci}",
               "Termen de livrare: {data_livrare:dd.MM.yyyy}   Moneda: {moneda}" ]
  }, {
    "connection": "doc_poz",
    "columns": [
      { "field": "scv", "caption": "Nr.", "width": 4 },
      { "field": "articol", "caption": "Articol", "width": 30 },
      { "field": "um", "caption": "UM", "width": 5 },
      { "field": "cant", "caption": "Cantitate", "width": 10, "align": "right", "format": "#,##0.###" },
      { "field": "pret", "caption": "Pret", "width": 10, "align": "right", "format": "#,##0.00##" },
      { "field": "valoare", "caption": "Valoare", "width": 11, "format": "#,##0.00", "sum": true }
    ],
    "totals": "Total comanda"
  } ],
  "footer": [ "Intocmit: {doc.operator}" ]
}, {
  "name": "rCmd_Transport_Zazo",
  "title": "COMANDA DE TRANSPORT",
  "header": [ "{eu.eu}   CIF: {eu.cod_cci}   Reg. Com.: {eu.reg_com}", "{eu.adresa_completa}", "{eu.linie_banca}" ],
  "body": [ {
    "connection": "doc",
    "lines": [ "Comanda nr. {nr_doc} din {data_doc:dd.MM.yyyy}   Ruta: {ruta}",
               "Transportator: {partener}   CIF: {caraus.cod_cci}   Adresa: {caraus.adresa_completa}",
               "Client final: {destinatar}   Referinta client: {adr_livrare_localitate}",
               "Expeditor: {adr_livrare_persoana_contact}",
               "Auto / Sofer / Tel.: {adr_livrare_persoana_contact_telefon}   Camion: {adr_livrare_strada}",
               "Marfa: {adr_livrare_adresa}" ]
  }, {
    "connection": "incarcare",
    "lines": [ "INCARCARE {scv}: {cine_trimite}, {adresa}",
               "Interval incarcare: {interval}   {obs_incarcare}" ],
    "detail": {
      "connection": "livrare",
      "link": { "scv": "scv" },
      "lines": [ "   DESCARCARE {scv}.{scv_det}: {cine_primeste}, {adresa}",
                 "   Interval descarcare: {interval}   {obs_livrare}" ]
    }
  }, {
    "connection": "doc",
    "lines": [ "Pret transport: {val_asigurare:#,##0.00} {moneda}   Scadenta: {data_scadenta:dd.MM.yyyy}   Mod de plata: {gr_doc}",
               "Detalii plata: {adr_livrare_cod_postal}",
               "Observatii: {adr_livrare_nr_strada}" ]
  } ],
  "footer": [ "Emis de: {doc.emitent}   Agent: {doc.cine_preda}",
              "Confirmare transportator (semnatura si stampila): ______________________" ]
}, {
  "name": "rAnexa_Cmd_Transport_Zazo",
  "title": "ANEXA LA COMANDA DE TRANSPORT",
  "page": { "orientation": "landscape" },
  "header": [ "{eu.eu}   CIF: {eu.cod_cci}", "{eu.adresa_completa}" ],
  "body": [ {
    "connection": "doc",
    "lines": [ "Comanda nr. {nr_doc} din {data_doc:dd.MM.yyyy}   Transportator: {partener}   Client final: {destinatar}",
               "Ruta: {ruta}   Auto / Sofer / Tel.: {adr_livrare_persoana_contact_telefon}" ]
  }, {
    "connection": "locuri",
    "columns": [
      { "field": "loc", "caption": "Loc", "width": 14 },
      { "field": "partener", "caption": "Expeditor / Destinatar", "width": 24 },
      { "field": "adresa", "caption": "Adresa", "width": 40 },
      { "field": "interval", "caption": "Data si ora", "width": 32 },
      { "field": "obs", "caption": "Obs.", "width": 22 }
    ],
    "totals": false
  }, {
    "connection": "doc",
    "lines": [ "De facturat client: {val_transport:#,##0.00} {moneda}   De facturat de transportator: {val_asigurare:#,##0.00} {moneda}   Comision terti: {proc_gar:#,##0.00} {moneda}",
               "Scadenta: {data_scadenta:dd.MM.yyyy}   Mod de plata: {gr_doc}   Detalii plata: {adr_livrare_cod_postal}" ]
  } ],
  "footer": [ "Intocmit: {doc.emitent}" ]
} ] })";

// The lists the service knows by code: the relation each reads, laid out by
// the layout of the same name in the service's list project (connections
// "lista" and "eu"). Any other list is printed from the relation its code
// names, with a plain layout.
struct ListReport {
    // Compared with the request's reportName letter for letter, case included. It must also be the
    // name of a layout in kListProject, because list() asks that project for the layout under this
    // same code.
    const char* code;
    // Looked up with to_regclass, so the schema comes from the connection's search path and need
    // not be written here.
    const char* relation;
};
// A new entry needs its layout in kListProject too; the entry alone gives list() a relation to
// read but no layout to print it with.
constexpr ListReport kListReports[] = {
    {"ExtrasContFurnizorDetaliat", "view_extras_cont_partener"},
};

// The reports of the launcher ("Liste Noi"): the rows each reads, the name
// the launcher's where clause gives them and the period it prints are the
// launcher's own (launcherqueries.h), read by the program's exports too; so
// is its layout, in a report project of rpt_yrk/, where each total names its
// currency (a section's `currency` field, or its one `amountsIn`). A period
// report's six dates are written into data_list for the reading alone and
// rolled back.
using report::LauncherPeriod;
using report::LauncherRow;

// The launcher's reports that exist only as an Excel export: Print answers
// where to find them.
struct ExcelOnlyReport {
    // Matched with its exact case against reportName, in catalogued() to let the name through and
    // in list() to answer it.
    const char* code;
    // Shown to the caller in brackets after the code, as the name the report is known by.
    const char* name;
};
constexpr ExcelOnlyReport kExcelOnlyReports[] = {
    {"frmExportExcelRegJurnal_Cercetare", "Registrul jurnal cercetare"},
};

// The layouts of the launcher's reports, by project.
const report::ReportProject& launcherProject(const QString& name)
{
    // Both projects are loaded on the first call, whichever one is asked for, and kept for the
    // life of the process; a changed project is seen after a restart.
    static const report::ReportProject journals = report::ReportProject::load(report::kJournalProject);
    static const report::ReportProject others = report::ReportProject::load(report::kLauncherProject);
    // A project name other than kJournalProject falls to the second project, so a row with a new
    // project name needs a branch here.
    return name == report::kJournalProject ? journals : others;
}

// Finds the layout under the first of the row's codes: a report reachable by several codes has one
// layout, named by the code listed first. The row must have at least one code.
const ReportLayout& ownLayout(const LauncherRow& r)
{
    return launcherProject(r.project).layout(r.codes.first());
}

// What a launcher report is called when the request names it no other way.
QString reportTitle(const LauncherRow& r)
{
    return ownLayout(r).title;
}

// Fits the launcher's shared layout to one request. The layout is copied first, because the
// original stays in the static project and serves later requests; title, font size and totals text
// are then set on the copy.
ReportLayout launcherLayout(const LauncherRow& r, const QString& title, report::ReportData& data)
{
    ReportLayout l = ownLayout(r);
    // Takes the title in the form generic() gives it, the same way a plain list's title goes in
    // list(), instead of putting the request's text straight into the layout.
    l.title = ReportLayout::generic(QString(), title).title;
    // A reference into the copy, so the changes below reach the returned layout. The layout must
    // have at least one body section, since front() on an empty list is undefined.
    report::ReportSection& s = l.body.front();
    // Wide registers keep every column on the page in a smaller type (a
    // column by rate counts once per rate it prints).
    QList<int> rows;
    // Lists the indexes of all rows, because the number of printed columns depends on the rows: a
    // rate that no row has adds no column.
    for (int i = 0; i < data.rowCount(); ++i)
        rows << i;
    // Nine printed columns still go in the layout's own type size; the tenth brings the size down
    // to 7.5.
    if (report::printedColumns(s, data, rows).size() > 9)
        l.fontSize = 7.5;
    // Every total names its currency.
    s.currencyNamed = true;
    // Replaces whatever the layout says for an empty table, so the launcher's reports share one
    // wording when nothing is found.
    s.emptyText = kNoRows;
    s.totals = QStringLiteral("Total general");
    return l;
}

// Returns a pointer into the constant table, valid for the life of the process, or null when the
// code is not one of the Excel-only reports. Callers use it both as a test and to get the name.
const ExcelOnlyReport* excelOnlyReport(const QString& code)
{
    for (const ExcelOnlyReport& r : kExcelOnlyReports)
        if (code == QLatin1String(r.code))
            return &r;
    return nullptr;
}

// The connection names "lista" and "eu" used here must match the keys list() puts into its
// DataConnections for a known list. The rows are grouped by moneda, so amounts in different
// currencies get subtotals of their own, while the column marked "lei" holds one currency
// throughout.
const QByteArray kListProject = R"json({ "layouts": [ {
  "name": "ExtrasContFurnizorDetaliat",
  "title": "EXTRAS DE CONT",
  "page": { "size": "A4", "orientation": "portrait" },
  "header": [ "{eu.eu}   CIF: {eu.cod_cci}", "{eu.adresa}, {eu.localit}",
              "Partener: {lista.partener}   CIF: {lista.cod_cci}",
              "Facturi pana la {lista.data_sf:dd.MM.yyyy}, plati pana la {lista.data_sf_f:dd.MM.yyyy}" ],
  "body": [ {
    "connection": "lista",
    "currency": "moneda",
    "groups": [ { "field": "moneda", "header": "Moneda: {moneda}", "footer": "Total {moneda}" } ],
    "columns": [
      { "field": "data_doc", "caption": "Data", "width": 9, "format": "dd.MM.yyyy" },
      { "field": "tip_doc", "caption": "Tip", "width": 7 },
      { "field": "nr_doc", "caption": "Document", "width": 10 },
      { "field": "data_scadenta", "caption": "Scadenta", "width": 9, "format": "dd.MM.yyyy" },
      { "field": "val_mon", "caption": "Valoare", "width": 11, "format": "#,##0.00", "sum": true },
      { "field": "achitat", "caption": "Achitat", "width": 11, "format": "#,##0.00", "sum": true },
      { "field": "rest_mon_com", "caption": "Rest", "width": 11, "format": "#,##0.00", "sum": true },
      { "field": "rest_lei", "caption": "Rest lei", "width": 11, "format": "#,##0.00", "sum": true, "lei": true }
    ],
    "totals": "Total rest de plata"
  } ],
  "footer": [ "Va rugam sa confirmati soldul sau sa ne comunicati diferentele.",
              "Intocmit: ______________________   Confirmat partener: ______________________" ]
} ] })json";

// Parses the embedded text on the first call and keeps the result, so a mistake in the JSON shows
// when the first known list is printed, not when the service starts. Callers that add header lines
// must work on a copy of the layout.
const report::ReportProject& listProject()
{
    static const report::ReportProject project =
        report::ReportProject::parse(kListProject, QStringLiteral("YrkWebReportService liste"));
    return project;
}

// Returns the table entry for a code, or null. In list() null does not end the request: the code
// is then tried as the name of a table or view.
const ListReport* listReport(const QString& code)
{
    for (const ListReport& l : kListReports)
        if (code == QLatin1String(l.code))
            return &l;
    return nullptr;
}

// The print-outs of a transport order, with its pick-up and delivery places.
bool isTransportOrderReport(const QString& report)
{
    // Asked twice for one document, by layoutFor() to keep the named layout and by document() to
    // load the places that layout prints. Both must agree, or the layout would be drawn without
    // its connections.
    return report == QLatin1String("rCmd_Transport_Zazo") || report == QLatin1String("rAnexa_Cmd_Transport_Zazo");
}

// A place's address in one line and its interval "dd.mm.yyyy hh:mm - ...",
// from the columns of a pick-up (suffix "incarcare") or delivery place.
QString placeColumns(const QString& sfx)
{
    // Builds the SQL for one end of the interval from its day, hour and minute columns. With day 5
    // March 2024, hour 8 and no minute it gives '05.03.2024 08:00'; without an hour the day stands
    // alone; with neither, concat_ws gives '' and nullif makes it null.
    const auto moment = [&](const QString& end) {
        return QStringLiteral("nullif(concat_ws(' ', to_char(data_%1_%2, 'DD.MM.YYYY'), "
                              "case when ora_%1_%2 is not null then lpad(ora_%1_%2::text, 2, '0') || ':' || "
                              "lpad(coalesce(minut_%1_%2, 0)::text, 2, '0') end), '')")
            .arg(sfx, end);
    };
    // concat_ws skips nulls but not empty strings, so the town and postal code pair goes through
    // nullif: without it a place lacking both would show two commas in a row. An interval with one
    // end missing prints the other end alone, with no dash.
    return QStringLiteral("concat_ws(', ', strada_%1, nullif(trim(concat_ws(' ', oras_%1, cod_postal_%1)), ''), "
                          "judet_regiune_%1, tara_%1) as adresa, concat_ws(' - ', %2, %3) as interval")
        .arg(sfx, moment(QStringLiteral("incep")), moment(QStringLiteral("sf")));
}

// Decides both the "Chitanta" layout in layoutFor() and the loading of "achitate" in document(). A
// type added here gets the two together, as the layout needs.
bool isReceipt(const QString& tipDoc)
{
    return tipDoc == QLatin1String("Ch_INC") || tipDoc == QLatin1String("CardINC");
}

// The layout a document prints with: the one its report names, else the one
// of its kind; a contract or a voucher, which is no invoice, as the plain
// listing of a document.
QString layoutFor(const QString& report, const QString& tipDoc)
{
    // The report name counts only for these three reports. For the rest the stored document type
    // decides: a request for "Factura" on a document of type "NIR" prints the "NIR" layout.
    if (report == QLatin1String("Document") || isTransportOrderReport(report))
        return report;
    if (tipDoc == QLatin1String("NIR"))
        return QStringLiteral("NIR");
    // A prefix test, so the whole family of types starting with "Cmd" shares one layout. The
    // transport reports have already returned above, which lets them print such a document with
    // their own layout.
    if (tipDoc.startsWith(QLatin1String("Cmd")))
        return QStringLiteral("Comanda");
    if (isReceipt(tipDoc))
        return QStringLiteral("Chitanta");
    if (tipDoc.startsWith(QLatin1String("Contr")) || tipDoc == QLatin1String("VOUCHER"))
        return QStringLiteral("Document");
    // The fallback: a type that none of the tests above recognises prints as an invoice. A new
    // kind of document that is no invoice needs its own test before this line.
    return QStringLiteral("Factura");
}

// Parsed once, on first use, and shared by later requests through a const reference. hasLayout()
// on this project also serves as the list of report names the service defines itself.
const report::ReportProject& serviceProject()
{
    static const report::ReportProject project =
        report::ReportProject::parse(kServiceProject, QStringLiteral("YrkWebReportService"));
    return project;
}

// Gives an empty string for a null parent, a missing child and a nil child alike, so callers can
// pass the result of child() without testing it. Where absent and empty must be told apart, has()
// is asked.
QString text(const XmlElement* parent, const QString& child)
{
    if (!parent)
        return {};
    const XmlElement* e = parent->child(child);
    return e && !e->nil ? e->text : QString();
}

// An element that is present but empty counts as present; a missing one or one marked nil does
// not. document() therefore tests nrDoc for emptiness as well.
bool has(const XmlElement* parent, const QString& child)
{
    return parent && parent->child(child) && !parent->child(child)->nil;
}

// Nothing is returned when the element is absent or nil, but an element that is there and cannot
// be read is refused as the caller's mistake. This holds for empty text too, and for dates the
// operation does not require.
std::optional<QDate> date(const XmlElement* parent, const QString& child)
{
    if (!has(parent, child))
        return std::nullopt;
    const QString t = text(parent, child).trimmed();
    // Text with a time is read here: "2024-03-31T12:00:00+02:00" keeps its own day, 31 March,
    // since date() gives the day in the value's own offset. A day followed straight by an offset,
    // "2024-03-31+02:00", fails both attempts and is read from its first ten characters below.
    QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(t, Qt::ISODate);
    // The client sends the calendar day as it is, at noon or midnight: the
    // day is read without any time-zone conversion.
    const QDate d = dt.isValid() ? dt.date() : QDate::fromString(t.left(10), Qt::ISODate);
    if (!d.isValid())
        throw Fault{QStringLiteral("Data \"%1\" (%2) nu este valida.").arg(t, child), true};
    return d;
}

QString day(const QDate& d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// Texts that come from a request are printed as they are, never read as
// placeholders of a layout.
QString literal(const QString& s)
{
    // Doubles both braces on a copy: "Lista {2024}" becomes "Lista {{2024}}", which a layout
    // prints with single braces. It must be applied once, to request texts and not to the layout's
    // own lines, whose placeholders it would switch off.
    return QString(s).replace(u'{', QStringLiteral("{{")).replace(u'}', QStringLiteral("}}"));
}

// What a where clause of the launcher chooses, in words, one line per filter
// ("Parteneri: ALFA SRL, BETA SRL"; an account pair by its analytic account;
// a date range as the period), in the order of the clause.
QStringList describeWhere(const QString& where)
{
    // Keyed by the bare column name in lower case, because the name taken from the clause is
    // lowered and stripped of its qualifier before the lookup. The names on one row share a
    // caption.
    static const QList<QPair<QStringList, QString>> names = {
        {{"partener", "deb_cred"}, "Parteneri"},
        {{"moneda", "moneda_fin"}, "Monede"},
        {{"conts_doc", "conts_avans", "conts", "conts_stoc", "conts_db", "conts_db_mif"}, "Conturi"},
        {{"gr_partener"}, "Grupe parteneri"},
        {{"gr_doc"}, "Grupe document"},
        {{"magazie", "magazie_sursa"}, "Magazii"},
        {{"articol"}, "Articole"},
        {{"loc", "cod_locm"}, "Locuri"},
        {{"com_int"}, "Comenzi"},
    };
    // Matches up to and including the list's opening parenthesis. The left side is either one
    // column, possibly qualified, or a bracketed pair such as "(conts_doc, conta_doc)".
    static const QRegularExpression inList(QStringLiteral(R"((\([^()]*\)|[\w.]+)\s+in\s*\()"),
                                           QRegularExpression::CaseInsensitiveOption);
    // Takes a column whose name, after an optional qualifier or prefix, contains "data":
    // "d.data_doc between '01.03.2024' and '31.03.2024'" gives "Perioada: 01.03.2024 -
    // 31.03.2024". The dates are copied as written, without being parsed.
    static const QRegularExpression between(QStringLiteral(R"([\w.]*data\w*\s+between\s+'([^']*)'\s+and\s+'([^']*)')"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList lines;
    // A pass of its own over the clause, so period lines come before the filter lines wherever the
    // range stands. launcherList() relies on the "Perioada:" prefix to recognise them.
    for (auto m = between.globalMatch(where); m.hasNext();) {
        const auto b = m.next();
        lines << QStringLiteral("Perioada: %1 - %2").arg(b.captured(1), b.captured(2));
    }
    for (auto it = inList.globalMatch(where); it.hasNext();) {
        const auto m = it.next();
        QString column = m.captured(1);
        // Noted before the brackets are removed below, since it decides later which literals of
        // the list are kept.
        const bool pairs = column.startsWith(u'(');
        column = column.remove(u'(').remove(u')').split(u',').first().trimmed();
        // Drops the qualifier: "D.Moneda" becomes "moneda". Without a dot lastIndexOf gives -1, so
        // mid(0) keeps the whole name.
        column = column.mid(column.lastIndexOf(u'.') + 1).toLower();
        // The literals up to the list's closing parenthesis.
        QStringList values;
        // Starts at 1 because the pattern has already consumed the list's opening parenthesis. A
        // pair's own brackets raise it to 2 and bring it back; the list's closing one makes it 0
        // and ends the scan.
        int depth = 1;
        // Counts the literals across the whole list, not per pair. For
        // (('401','401.01'),('411','411.02')) the counts 0 to 3 keep the odd ones, 401.01 and
        // 411.02.
        int inPair = 0;
        for (qsizetype i = m.capturedEnd(); i < where.size() && depth > 0; ++i) {
            const QChar c = where[i];
            // A literal is read as a whole, so brackets inside it do not touch the depth: in
            // ('ALFA (RO)', 'BETA') the value ALFA (RO) stays in one piece. Text outside quotes
            // adds nothing to the values.
            if (c == u'\'') {
                QString v;
                for (++i; i < where.size(); ++i) {
                    // Two quotes in a row are one quote of the value, so 'D''ALFA' is collected as
                    // D'ALFA. The extra step skips the second quote, which would otherwise end the
                    // literal.
                    if (where[i] == u'\'' && i + 1 < where.size() && where[i + 1] == u'\'') {
                        v += u'\'';
                        ++i;
                    } else if (where[i] == u'\'') {
                        break;
                    } else {
                        v += where[i];
                    }
                }
                // Of an account pair the analytic account, which names both.
                if (!pairs || inPair++ % 2 == 1)
                    values << v;
            } else if (c == u'(') {
                ++depth;
            } else if (c == u')') {
                --depth;
            }
        }
        // Caption for a column the table above does not list, so that a filter on it still shows
        // in the header.
        QString name = QStringLiteral("Selectie");
        for (const auto& [columns, caption] : names)
            if (columns.contains(column))
                name = caption;
        lines << name + QStringLiteral(": ") + values.join(QStringLiteral(", "));
    }
    return lines;
}

// to_regclass answers null for a name that matches no relation, where a plain select would raise
// an error. The optional tables are tested this way before they are read, as company databases
// differ in which ones they have.
bool relationExists(db::Connection& conn, const QString& name)
{
    return conn.scalar(QStringLiteral("select to_regclass(:name) is not null"), {{QStringLiteral("name"), name}})
        .toBool();
}

// Runs a select that returns no rows, just to learn the column names in the relation's order. The
// name goes into the SQL as it stands, so the caller passes a constant or a name already put
// through quoted().
QStringList columnsOf(db::Connection& conn, const QString& qualifiedQuoted)
{
    const db::Result r = conn.exec(QStringLiteral("select * from ") + qualifiedQuoted + QStringLiteral(" limit 0"));
    QStringList names;
    for (int c = 0; c < r.columnCount(); ++c)
        names.append(r.columnName(c));
    return names;
}

// Carries one request from the access record to the finished envelope. It is built for a single
// answer() call and holds references to objects of handle() and ReportService, so it must not
// outlive them. The database and report names are empty until checkAccess() has run, and the later
// steps depend on them. Failures leave as exceptions; no method returns an error value.
class Request {
public:
    Request(const db::ConnectionParams& server, const QStringList& databases, const StatementLimits& limits,
            const XmlElement& operation, QString& summary, ServiceAnswer::Login& login, RequestCancel* cancel)
        : m_server(server), m_databases(databases), m_limits(limits), m_op(operation), m_summary(summary),
          m_login(login), m_cancel(cancel)
    {
        // Points into the operation's own tree, or is null when the request has no access record.
        // "version" is answered without looking at it; checkAccess() refuses a null one for the
        // other operations.
        m_access = m_op.child(QStringLiteral("accessPoint"));
    }

    // Runs the steps from cheapest to dearest: what the request alone can show to be wrong is
    // refused before a connection is opened, and the issuer is checked before anything is read for
    // the report.
    QByteArray answer()
    {
        const QString op = m_op.name;
        m_summary = op;
        // Answered without an access record, a database or a login, so the login outcome stays
        // NotChecked.
        if (op == QLatin1String("version"))
            return respond(ReportService::Version);

        // The two lists below decide the path: names in this one go to document(), names in the
        // other to list(). A new operation must be added to one of them, or it is refused as
        // unknown.
        static const QStringList documents{QStringLiteral("printDoc"), QStringLiteral("printDocFaraTip"),
                                           QStringLiteral("printFoaieParcurs"), QStringLiteral("printRaportUnParam")};
        static const QStringList lists{QStringLiteral("printRaportDoiParam"), QStringLiteral("printRaportDataList"),
                                       QStringLiteral("printRaportDataListOLD"), QStringLiteral("printConfInstPlata"),
                                       QStringLiteral("printSalRaportFaraParam")};
        // An unknown operation ends here, before its access record is examined.
        if (!documents.contains(op) && !lists.contains(op))
            throw Fault{QStringLiteral("Operatia \"%1\" nu este cunoscuta.").arg(op), true};

        checkAccess();
        db::Connection conn(QStringLiteral("report-service"));
        // A copy of the service's connection settings in which only the database changes, so
        // requests for other companies are not affected.
        db::ConnectionParams params = m_server;
        params.database = m_database;
        conn.setParams(params);
        conn.open();
        // A caller who leaves stops the statements of its request.
        struct Attached {
            RequestCancel* cancel;
            // Declared after the connection and so destroyed before it: the cancel handle is given
            // up while the connection still exists, on a normal return and on an exception alike.
            ~Attached()
            {
                if (cancel)
                    cancel->detach();
            }
        } attached{m_cancel};
        // False means the caller left before there was a session to stop. The request ends here,
        // before it runs a statement of its own.
        if (m_cancel && !m_cancel->attach(conn.handle()))
            throw Fault{QStringLiteral("Cererea a fost abandonata de apelant.")};
        // The lists' conditions write dates the Romanian way ('31.03.2024').
        conn.execRaw(QStringLiteral("set datestyle to 'ISO, DMY'"));
        // No statement waits for another user's lock, nor runs, without end.
        conn.exec(QStringLiteral("select set_config('lock_timeout', :lock, false), "
                                 "set_config('statement_timeout', :run, false)"),
                  {{QStringLiteral("lock"), QString::number(m_limits.lockTimeoutMs)},
                   {QStringLiteral("run"), QString::number(m_limits.statementTimeoutMs)}});
        // Comes after the time limits, so the login queries are bounded too, and before the
        // catalogue, so a refused issuer is not told whether the report name exists.
        checkIssuer(conn);
        // A first test by name alone. document() and list() narrow it further, since a catalogued
        // name may still be no document report, or have no table or view behind it.
        if (!catalogued(conn))
            unknownReport();

        // The operation is in one of the two lists by now, so whatever is no document operation is
        // a list.
        const QByteArray pdf = documents.contains(op) ? document(conn) : list(conn);
        return respond(QString::fromLatin1(pdf.toBase64()));
    }

private:
    // Names the answer after the operation: "printDoc" is answered by "printDocResponse" with a
    // single "return" element, which holds the version text or the PDF in base64.
    QByteArray respond(const QString& value)
    {
        soap::EnvelopeWriter w(kNamespace, m_op.name + QStringLiteral("Response"));
        w.textElement(QStringLiteral("return"), value);
        return w.finish();
    }

    // Checks what the access record says without touching a database, and fills m_database and
    // m_report for the steps after it. The issuer's name and password wait for checkIssuer(),
    // which needs the connection.
    void checkAccess()
    {
        if (!m_access)
            throw Fault{QStringLiteral("Cererea nu are accessPoint."), true};
        m_database = text(m_access, QStringLiteral("dataBase")).trimmed();
        m_report = text(m_access, QStringLiteral("reportName")).trimmed();
        // Added before the tests below, so the log shows the database and the report of a refused
        // request too.
        m_summary += QStringLiteral(" %1 %2").arg(m_database, m_report);
        if (m_database.isEmpty())
            throw Fault{QStringLiteral("Cererea nu numeste baza de date (dataBase)."), true};
        // Only a plain database name: a connection string or address in its
        // place would send the service's login to another server.
        static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_$.-]{0,62}$"));
        // Accepts 1 to 63 characters: a letter, digit or underscore, then up to 62 more that may
        // also be '$', '.' or '-'. "host=x dbname=y" fails at the '=', and an address fails at its
        // ':' or '/'.
        if (!plainName.match(m_database).hasMatch())
            throw Fault{QStringLiteral("Numele bazei de date \"%1\" nu este acceptat.").arg(m_database), true};
        // The name must be in the service's own list, with the same case. A database that exists
        // on the server but is not in that list is refused here, before a connection is tried.
        if (!m_databases.contains(m_database))
            throw Fault{
                QStringLiteral("Baza de date \"%1\" nu este deservita de serviciul de rapoarte.").arg(m_database),
                true};
        if (m_report.isEmpty())
            throw Fault{QStringLiteral("Cererea nu numeste raportul (reportName)."), true};
        const QString type = text(m_access, QStringLiteral("fileType")).trimmed();
        // A missing or empty fileType counts as pdf, and the case does not matter: "PDF" passes,
        // "xls" is refused.
        if (!type.isEmpty() && type.compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0)
            throw Fault{QStringLiteral("Formatul \"%1\" nu este produs; serviciul produce doar pdf.").arg(type), true};
    }

    // The issuer named by the access record, with the password the company
    // database keeps for it. An unknown issuer and a wrong password get the
    // same answer, after the same work.
    void checkIssuer(db::Connection& conn)
    {
        const QString user = text(m_access, QStringLiteral("user")).trimmed();
        // The issuer's name is put in the log summary before the check, so refused logins can be
        // told apart there. The password is not added.
        m_summary += QStringLiteral(" emitent %1").arg(user);
        QVariant kept;
        // An empty name or a database without the emitent table leaves the stored value unset, and
        // the request then takes the same course as for an unknown issuer.
        if (!user.isEmpty() && relationExists(conn, QStringLiteral("emitent"))) {
            // Issuers marked discontinued and those with no stored password give no row, so an
            // empty password in the request cannot match an empty one in the table.
            kept = conn.scalar(QStringLiteral("select operator_parola from emitent where emitent = :emitent "
                                              "and not discontinued and coalesce(operator_parola, '') <> ''"),
                               {{QStringLiteral("emitent"), user}});
        }
        const bool known = kept.isValid() && !kept.isNull();
        const QByteArray given = text(m_access, QStringLiteral("password")).toUtf8();
        // For an unknown issuer a fixed placeholder is hashed and compared, so the work is the
        // same. A request that sent just that placeholder would make same true, which is why known
        // is tested beside it.
        const bool same = sameSecret(given, known ? kept.toString().toUtf8() : QByteArrayLiteral("\x01"));
        // Set before the exception is thrown: handle() holds this variable and passes the outcome
        // on with the fault.
        m_login = known && same ? ServiceAnswer::Login::Accepted : ServiceAnswer::Login::Refused;
        if (!known || !same) {
            throw Fault{soap::kReportRefusedLogin, true};
        }
    }

    // Compared in a time that does not depend on where they differ.
    static bool sameSecret(const QByteArray& a, const QByteArray& b)
    {
        // Hashing first makes both sides 32 bytes long, so the loop can index them together
        // whatever the lengths of the inputs, and runs the same number of steps for each.
        const QByteArray x = QCryptographicHash::hash(a, QCryptographicHash::Sha256);
        const QByteArray y = QCryptographicHash::hash(b, QCryptographicHash::Sha256);
        unsigned char diff = 0;
        // Differences are gathered with OR and looked at after the last byte. Leaving the loop at
        // the first difference would let the time show how much matched.
        for (qsizetype i = 0; i < x.size(); ++i)
            diff |= static_cast<unsigned char>(x[i] ^ y[i]);
        return diff == 0;
    }

    // A report the service defines, or one the company's print catalogue
    // names: its templates, the launcher's rows and the old list catalogue.
    // A table or view the catalogue does not name is no report.
    bool catalogued(db::Connection& conn) const
    {
        // Names the service knows by itself are tried first and need no query. They are compared
        // by the code's own lookups, while the catalogue queries below ignore case.
        if (serviceProject().hasLayout(m_report) || listReport(m_report) || report::launcherRow(m_report)
            || excelOnlyReport(m_report))
            return true;
        // Each pair holds a table and the query that reads it. The table is tested for existence
        // first, because the query would raise an error in a database that lacks it.
        static const char* const catalogues[][2] = {
            {"raport_tipizate", "select 1 from raport_tipizate where da_nu_r_java_service and not discontinued "
                                "and lower(r_java_service) = lower(:name)"},
            {"raport_jr", "select 1 from raport_jr where not discontinued and lower(r_java_service) = lower(:name)"},
            {"raport", "select 1 from raport where da_nu_r_java_service and not discontinued "
                       "and lower(r_java_service) = lower(:name)"},
        };
        // The first catalogue that has the name settles it; a catalogue table missing from this
        // database is passed over.
        for (const auto& [table, sql] : catalogues) {
            if (relationExists(conn, QString::fromLatin1(table))
                && conn.exec(QString::fromLatin1(sql), {{QStringLiteral("name"), m_report}}).rowCount() > 0)
                return true;
        }
        return false;
    }

    // One wording for a name the catalogue lacks, a name that is no document report and a list
    // with no relation behind it. It is raised as a fault of the server's side, not the caller's.
    [[noreturn]] void unknownReport() const
    {
        throw Fault{QStringLiteral("Raportul \"%1\" nu este cunoscut de serviciul de rapoarte.").arg(m_report)};
    }

    // ------------------------------------------------------------ documents

    bool knownDocumentReport(db::Connection& conn) const
    {
        // Stricter than catalogued(): the launcher's reports, the known lists and the two other
        // catalogues do not count, since those names have no document to print.
        if (serviceProject().hasLayout(m_report))
            return true;
        if (!relationExists(conn, QStringLiteral("raport_tipizate")))
            return false;
        // "select exists" gives one row with true or false, also when nothing matches, so the
        // result needs no test for an empty answer.
        return conn
            .scalar(QStringLiteral("select exists (select 1 from raport_tipizate where r_java_service = :name "
                                   "and da_nu_r_java_service and not discontinued)"),
                    {{QStringLiteral("name"), m_report}})
            .toBool();
    }

    // Finds the document's header, then reads its lines and sums and the parties around it into
    // named connections, and draws them with the layout for its type. Each later query uses the
    // key of the header that was found, not the one in the request. The PDF is finished before the
    // document is marked as printed.
    QByteArray document(db::Connection& conn)
    {
        const QString op = m_op.name;
        // The parameters come under one of two names, depending on the operation. A request
        // without them leaves a null pointer, which text(), has() and date() accept, so it ends in
        // the nrDoc fault below.
        const XmlElement* p = m_op.child(op == QLatin1String("printDoc") ? QStringLiteral("paramsCall")
                                                                         : QStringLiteral("parametersClass"));
        // printDoc needs number, date and type; printRaportUnParam needs the number alone; the
        // other two need number and date. A type or date that is given but not needed is handled
        // differently: the type still narrows the search, the date does not.
        const bool needsDate = op != QLatin1String("printRaportUnParam");
        const bool needsType = op == QLatin1String("printDoc");
        const std::optional<QDate> dataDoc = date(p, QStringLiteral("dataDoc"));
        const QString tipDoc = text(p, QStringLiteral("tipDoc"));
        const QString nrDoc = text(p, QStringLiteral("nrDoc"));
        if (!has(p, QStringLiteral("nrDoc")) || nrDoc.isEmpty())
            throw Fault{QStringLiteral("Cererea nu numeste documentul (nrDoc)."), true};
        if (needsDate && !dataDoc)
            throw Fault{QStringLiteral("Cererea nu are data documentului (dataDoc)."), true};
        if (needsType && tipDoc.isEmpty())
            throw Fault{QStringLiteral("Cererea nu are tipul documentului (tipDoc)."), true};
        m_summary += QStringLiteral(" %1 %2 %3").arg(tipDoc, nrDoc, dataDoc ? day(*dataDoc) : QString());

        if (!knownDocumentReport(conn))
            unknownReport();
        // These two tables are the minimum for a document. The other tables are optional or tested
        // where they are used, and a missing one usually leaves a part of the page empty.
        if (!relationExists(conn, QStringLiteral("doc")) || !relationExists(conn, QStringLiteral("doc_poz"))) {
            throw Fault{
                QStringLiteral("Baza de date \"%1\" nu are tabelele documentelor (doc, doc_poz).").arg(m_database)};
        }

        // The condition grows with the parts of the key the request must or does give; the values
        // are bound as parameters, not written into the SQL.
        QString sql = QStringLiteral("select * from doc where nr_doc = :nr_doc");
        db::Params key{{QStringLiteral("nr_doc"), nrDoc}};
        if (needsDate) {
            sql += QStringLiteral(" and data_doc = :data_doc");
            key.set(QStringLiteral("data_doc"), *dataDoc, db::ParamType::Date);
        }
        if (!tipDoc.isEmpty()) {
            sql += QStringLiteral(" and tip_doc = :tip_doc");
            key.set(QStringLiteral("tip_doc"), tipDoc);
        }
        // With the number alone several documents may match, and the newest is printed: if number
        // 15 exists on 10 February and on 1 March, the March one. On the same day the type that
        // sorts first is taken.
        sql += QStringLiteral(" order by data_doc desc, tip_doc limit 1");
        const db::Result header = conn.exec(sql, key);
        // The message repeats just the parts of the key that were given, for example "Documentul
        // NIR nr. 15 din 31.03.2024 nu exista."
        if (header.rowCount() == 0) {
            QString what =
                tipDoc.isEmpty() ? QStringLiteral("Documentul") : QStringLiteral("Documentul %1").arg(tipDoc);
            what += QStringLiteral(" nr. %1").arg(nrDoc);
            if (dataDoc)
                what += QStringLiteral(" din %1").arg(day(*dataDoc));
            throw Fault{what + QStringLiteral(" nu exista.")};
        }
        // Date and type are taken from the row found, because the request may have given neither.
        // Together with the number they form the key for the queries below.
        const QDate docDate = header.value(0, QStringLiteral("data_doc")).toDate();
        const QString docType = header.value(0, QStringLiteral("tip_doc")).toString();
        const db::Params docKey{{QStringLiteral("data_doc"), docDate},
                                {QStringLiteral("tip_doc"), docType},
                                {QStringLiteral("nr_doc"), nrDoc}};

        // The positions with the columns the layout prints; a column the
        // table lacks prints empty.
        const QStringList have = columnsOf(conn, QStringLiteral("doc_poz"));
        // Gives the quoted column if doc_poz has it, otherwise a null cast to the expected type.
        // The cast matters: the sums and casts built on the column need a type to work with even
        // when there is no such column.
        auto col = [&](const QString& name, const QString& nullType) {
            return have.contains(name) ? quoted(name) : QStringLiteral("null::") + nullType;
        };
        const QString cant = col(QStringLiteral("cant"), QStringLiteral("float8"));
        const QString pret = col(QStringLiteral("pret"), QStringLiteral("float8"));
        const QString rate = col(QStringLiteral("proc_tva"), QStringLiteral("float8"));
        // Each line's value and VAT at cents, as decimals, the rule the
        // database keeps a document's totals by (o_linie_baza, o_linie_tva):
        // the table's sums are then the header's totals printed under it.
        const QString value =
            QStringLiteral("round(coalesce(%1, 0)::numeric * coalesce(%2, 0)::numeric, 2)").arg(cant, pret);
        // The VAT is taken from the unrounded product, not from the rounded value. Quantity 3 at
        // 3.335 with rate 19 gives a value of 10.005, rounded to 10.01, a VAT of 1.90095, rounded
        // to 1.90, and a line total of 11.91.
        const QString vat =
            QStringLiteral(
                "round(coalesce(%1, 0)::numeric * coalesce(%2, 0)::numeric * coalesce(%3, 0)::numeric / 100, 2)")
                .arg(cant, pret, rate);
        // This text runs by itself and is also embedded as a subquery in the VAT split and the
        // totals, so its aliases and its three named parameters are relied on there. For the
        // receipt, 95 received and 5 refused give a cant_doc of 100.
        const QString positions =
            QStringLiteral("select nr_doc, scv, ") + col(QStringLiteral("articol"), QStringLiteral("text"))
            + QStringLiteral(" as articol, ") + col(QStringLiteral("um"), QStringLiteral("text"))
            + QStringLiteral(" as um, ") + cant + QStringLiteral(" as cant, ") + pret + QStringLiteral(" as pret, ")
            + value + QStringLiteral(" as valoare, ") + rate + QStringLiteral(" as proc_tva, ") + vat
            + QStringLiteral(" as tva, ") + value + QStringLiteral(" + ") + vat
            + QStringLiteral(" as total, ")
            // the receipt's columns: the quantity on the supplier's document
            // (received plus refused) and the sale price where it is kept
            + cant + QStringLiteral(" + coalesce(") + col(QStringLiteral("cant_refuzata"), QStringLiteral("float8"))
            + QStringLiteral(", 0) as cant_doc, ")
            + col(QStringLiteral("pret_vanz_lei_initial"), QStringLiteral("float8"))
            + QStringLiteral(" as pret_vanzare from doc_poz where data_doc = :data_doc and tip_doc = :tip_doc "
                             "and nr_doc = :nr_doc order by scv");
        const db::Result rows = conn.exec(positions, docKey);

        // The VAT split by rate, from the stored lines.
        const db::Result vatSplit =
            conn.exec(QStringLiteral("select proc_tva, sum(valoare) as baza, sum(tva) as tva from (") + positions
                          + QStringLiteral(") x group by proc_tva order by proc_tva"),
                      docKey);

        // The totals as the header states them; a total the header leaves
        // empty is the sum of the lines.
        const QString totalsSql =
            QStringLiteral(
                "select d.moneda, "
                "coalesce((j->>'val_mon_marfa')::float8, (j->>'val_mon')::float8 - (j->>'val_mon_tva')::float8, "
                "s.valoare) as total_fara_tva, "
                "coalesce((j->>'val_mon_tva')::float8, s.tva) as total_tva, "
                "coalesce((j->>'val_mon')::float8, s.valoare + s.tva) as total, "
                "(j->>'curs')::float8 as curs "
                "from doc d cross join lateral (select to_jsonb(d) as j) x "
                "cross join (select coalesce(sum(valoare), 0)::float8 as valoare, coalesce(sum(tva), 0)::float8 as tva "
                "from (")
            + positions
            + QStringLiteral(") p) s "
                             "where d.data_doc = :data_doc and d.tip_doc = :tip_doc and d.nr_doc = :nr_doc");
        // The header's amounts are read through to_jsonb, so a column that doc lacks gives null
        // and coalesce moves to the next source. With no val_mon_marfa, a val_mon of 119 and a
        // val_mon_tva of 19 give a net total of 100; with none of them the lines' sums are used.
        const db::Result totals = conn.exec(totalsSql, docKey);
        // A currency invoice also in Lei, at its rate.
        const db::Result lei = conn.exec(
            QStringLiteral("select moneda, curs, round((total * curs)::numeric, 2)::float8 as total_lei from (")
                + totalsSql
                + QStringLiteral(") t where moneda is not null and upper(moneda) not in ('LEI', 'RON') "
                                 "and coalesce(curs, 0) <> 0"),
            docKey);

        // The keys are the connection names the layouts in kServiceProject refer to; renaming one
        // means changing both. "lei" has no row for a document in LEI or RON, without a currency
        // or without a rate; otherwise a total of 100 at 4.9751 gives 497.51.
        DataConnections data{
            {QStringLiteral("doc"), ReportData::fromResult(header)},
            {QStringLiteral("doc_poz"), ReportData::fromResult(rows)},
            {QStringLiteral("tva"), ReportData::fromResult(vatSplit)},
            {QStringLiteral("totaluri"), ReportData::fromResult(totals)},
            {QStringLiteral("lei"), ReportData::fromResult(lei)},
            {QStringLiteral("partener"), partner(conn, header.value(0, QStringLiteral("partener")))},
            {QStringLiteral("doc_sursa"), source(conn, docKey)},
            {QStringLiteral("magazie"), warehouse(conn, header.value(0, QStringLiteral("magazie_sursa")))},
            {QStringLiteral("eu"), ownCompany(conn)}};
        // Loaded just for the two transport reports, because it raises a fault when the place
        // tables are missing, which other documents should not suffer from.
        if (isTransportOrderReport(m_report))
            addTransportPlaces(conn, docKey, header, data);
        // Tests the stored type, the same value layoutFor() gets below, so the receipt layout and
        // its "achitate" rows come together.
        if (isReceipt(docType))
            data.insert(QStringLiteral("achitate"), paidDocuments(conn, docKey));
        // Fills the {Raport} placeholder in the title of the "Document" layout with the name the
        // caller asked for.
        const report::ReportParams params{{QStringLiteral("Raport"), m_report}};
        const ReportLayout& layout = serviceProject().layout(layoutFor(m_report, docType));
        // Draws the whole PDF in memory. If this throws, the update below is not reached and the
        // document stays unmarked.
        const QByteArray pdf = report::toPdf(report::renderReport(layout, data, params));

        // Marked as printed only once its PDF exists.
        if (text(p, QStringLiteral("marcheazaListare")).trimmed() == QLatin1String("true")
            && header.columnIndex(QStringLiteral("data_listare")) >= 0) {
            // Runs when the request says exactly "true" and the doc table has the data_listare
            // column. The key is that of the header found, so the same document is marked that was
            // printed.
            conn.exec(QStringLiteral("update doc set data_listare = localtimestamp "
                                     "where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc"),
                      docKey);
        }
        return pdf;
    }

    // A transport order's carrier, its pick-up places, their delivery places,
    // and both kinds of place in one list (the annex).
    void addTransportPlaces(db::Connection& conn, const db::Params& key, const db::Result& header,
                            DataConnections& data) const
    {
        // Both tables are required here, unlike the optional ones elsewhere: a transport order
        // without its places is refused instead of printed half empty.
        if (!relationExists(conn, QStringLiteral("doc_poz_transport"))
            || !relationExists(conn, QStringLiteral("doc_poz_transport_livrare"))) {
            throw Fault{QStringLiteral("Baza de date \"%1\" nu are locurile comenzilor de transport.").arg(m_database)};
        }
        // Left without an "order by", since the text is used twice: with its own order for the
        // pick-up section, and inside the union for the annex, which sorts the places together.
        const QString pickUps =
            QStringLiteral("select scv, cine_trimite, obs_incarcare, ") + placeColumns(QStringLiteral("incarcare"))
            + QStringLiteral(" from doc_poz_transport where data_doc = :data_doc and tip_doc = :tip_doc "
                             "and nr_doc = :nr_doc");
        // Brings scv, the number of the pick-up a delivery belongs to. The layout's link on scv
        // uses it to print the deliveries under their pick-up.
        const QString deliveries =
            QStringLiteral("select scv, scv_det, cine_primeste, obs_livrare, ")
            + placeColumns(QStringLiteral("livrare"))
            + QStringLiteral(" from doc_poz_transport_livrare where data_doc = :data_doc and tip_doc = :tip_doc "
                             "and nr_doc = :nr_doc");
        // The document's partner again, under the name the transport layout uses for the carrier.
        data.insert(QStringLiteral("caraus"), partner(conn, header.value(0, QStringLiteral("partener"))));
        data.insert(QStringLiteral("incarcare"),
                    ReportData::fromResult(conn.exec(pickUps + QStringLiteral(" order by scv"), key)));
        data.insert(QStringLiteral("livrare"),
                    ReportData::fromResult(conn.exec(deliveries + QStringLiteral(" order by scv, scv_det"), key)));
        // Pick-ups get 0 as second number, so each sorts before its deliveries: "Incarcare 1",
        // "Descarcare 1.1", "Descarcare 1.2", "Incarcare 2". The column names of the union come
        // from its first select, which is why the second one needs no aliases.
        data.insert(
            QStringLiteral("locuri"),
            ReportData::fromResult(conn.exec(
                QStringLiteral("select loc, partener, adresa, interval, obs from ("
                               "select scv, 0 as scv_det, 'Incarcare ' || scv as loc, cine_trimite as partener, "
                               "adresa, interval, obs_incarcare as obs from (")
                    + pickUps
                    + QStringLiteral(") i union all select scv, scv_det, 'Descarcare ' || scv || '.' || scv_det, "
                                     "cine_primeste, adresa, interval, obs_livrare from (")
                    + deliveries + QStringLiteral(") l) x order by scv, scv_det"),
                key)));
    }

    // The party's address in one line (street and number, locality,
    // county, country), its trade-register number and the line of its
    // bank account, from the columns its table has.
    static QString partyColumns(const QString& county)
    {
        // The query that uses this text must offer j, the row as jsonb, and b, the bank account.
        // Keys the row lacks give null, so one text serves two tables with different column names.
        // With no trade-register number ready, the parts 'J40', '123' and a date in 2010 give
        // 'J40/123/2010'. A party without street and number falls back to its adresa column.
        return QStringLiteral(
                   "concat_ws(', ', coalesce(nullif(trim(concat_ws(' ', coalesce(j->>'adr_strada', j->>'strada'), "
                   "coalesce(j->>'adr_nr_strada', j->>'nr_strada'))), ''), j->>'adresa'), "
                   "coalesce(j->>'adr_localitate', j->>'localit'), %1, coalesce(j->>'adr_cod_iso_tara', j->>'tara')) "
                   "as adresa_completa, "
                   "coalesce(j->>'reg_comert_nr_ord', nullif(concat_ws('/', j->>'reg_comert_jud', j->>'reg_comert_nr', "
                   "extract(year from (j->>'reg_comert_data')::date)::text), '')) as reg_com, "
                   "case when b.cont_banca is not null then 'Banca: ' || b.banca || '   Cont: ' || b.cont_banca end "
                   "as linie_banca")
            .arg(county);
    }

    // Reads a party by name, with its own columns plus the computed ones. Without the table it
    // returns no rows but still names the columns the layouts ask for.
    ReportData partner(db::Connection& conn, const QVariant& name) const
    {
        if (!relationExists(conn, QStringLiteral("partener")))
            return ReportData({QStringLiteral("partener"), QStringLiteral("cod_cci"), QStringLiteral("reg_com"),
                               QStringLiteral("adresa_completa"), QStringLiteral("linie_banca")});
        // Picks a single account, the default one first and then by account number. When the bank
        // table is missing, a one-row select of nulls takes its place, so the outer query keeps
        // its shape.
        const QString bank =
            relationExists(conn, QStringLiteral("partener_banca"))
                ? QStringLiteral("select banca, cont_banca from partener_banca pb where pb.partener = p.partener "
                                 "and not pb.discontinued order by pb.da_nu_implicit desc, pb.cont_banca limit 1")
                : QStringLiteral("select null::text as banca, null::text as cont_banca");
        // The left join on true keeps the party even when it has no bank account; an inner join
        // would make it vanish from the page.
        return ReportData::fromResult(conn.exec(
            QStringLiteral("select p.*, ") + partyColumns(QStringLiteral("coalesce(j->>'adr_judet', j->>'judet_ro')"))
                + QStringLiteral(" from partener p cross join lateral (select to_jsonb(p) as j) x "
                                 "left join lateral (")
                + bank + QStringLiteral(") b on true where p.partener = :p"),
            {{QStringLiteral("p"), name}}));
    }

    // The warehouse of a receipt, with the one who takes the goods in.
    ReportData warehouse(db::Connection& conn, const QVariant& code) const
    {
        if (!relationExists(conn, QStringLiteral("magazie")))
            return ReportData({QStringLiteral("magazie"), QStringLiteral("den_magazie"), QStringLiteral("primitor")});
        // The layout asks for "primitor", which is filled from gestionar. Reading that through
        // to_jsonb gives null instead of an error when the column does not exist.
        return ReportData::fromResult(
            conn.exec(QStringLiteral("select m.*, to_jsonb(m)->>'gestionar' as primitor from magazie m "
                                     "where m.magazie = :m"),
                      {{QStringLiteral("m"), code}}));
    }

    // The documents a receipt pays, with what it pays of each.
    ReportData paidDocuments(db::Connection& conn, const db::Params& key) const
    {
        if (!relationExists(conn, QStringLiteral("doc_fin")))
            return ReportData({QStringLiteral("tip_doc_com"), QStringLiteral("nr_doc_com"),
                               QStringLiteral("data_doc_com"), QStringLiteral("val_fin")});
        // The key holds the receipt itself, which doc_fin keeps in its columns ending in _fin; the
        // columns ending in _com name the documents it pays.
        return ReportData::fromResult(
            conn.exec(QStringLiteral("select tip_doc_com, nr_doc_com, data_doc_com, val_fin from doc_fin "
                                     "where data_doc_fin = :data_doc and tip_doc_fin = :tip_doc "
                                     "and nr_doc_fin = :nr_doc order by data_doc_com, tip_doc_com, nr_doc_com"),
                      key));
    }

    // The document a generated one was made from (a receipt's invoice).
    ReportData source(db::Connection& conn, const db::Params& key) const
    {
        if (relationExists(conn, QStringLiteral("doc_creare"))) {
            // If the document was made from several others, the one with the earliest date is
            // printed, as the layout has room for one.
            return ReportData::fromResult(
                conn.exec(QStringLiteral("select data_doc_sursa, tip_doc_sursa, nr_doc_sursa from doc_creare "
                                         "where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc "
                                         "order by data_doc_sursa, tip_doc_sursa, nr_doc_sursa limit 1"),
                          key));
        }
        return ReportData(
            {QStringLiteral("data_doc_sursa"), QStringLiteral("tip_doc_sursa"), QStringLiteral("nr_doc_sursa")});
    }

    // Reads the company's own row with the same computed columns as partner(). There is no
    // condition on the row, so the table is taken to hold the one company.
    ReportData ownCompany(db::Connection& conn) const
    {
        if (!relationExists(conn, QStringLiteral("eu")))
            return ReportData({QStringLiteral("eu"), QStringLiteral("eu_cui"), QStringLiteral("adresa"),
                               QStringLiteral("cod_cci"), QStringLiteral("reg_com"), QStringLiteral("adresa_completa"),
                               QStringLiteral("linie_banca")});
        // Default accounts come first, and among equals those in Lei, because "is distinct from"
        // gives false for them and false sorts before true. The discontinued flag is read through
        // to_jsonb, and an account without it counts as in use.
        const QString bank = relationExists(conn, QStringLiteral("eu_banca"))
                                 ? QStringLiteral("select banca, cont_banca from eu_banca eb "
                                                  "where not coalesce((to_jsonb(eb)->>'discontinued')::boolean, false) "
                                                  "order by eb.da_nu_implicit desc, "
                                                  "(eb.moneda is distinct from 'Lei'), eb.cont_banca limit 1")
                                 : QStringLiteral("select null::text as banca, null::text as cont_banca");
        // The county is looked up by locality, as the company's row is not asked for one. Without
        // the localit table a literal null stands in, and concat_ws leaves it out of the address.
        const QString county = relationExists(conn, QStringLiteral("localit"))
                                   ? QStringLiteral("(select l.judet from localit l where l.localit = e.localit)")
                                   : QStringLiteral("null");
        return ReportData::fromResult(
            conn.exec(QStringLiteral("select e.*, ") + partyColumns(county)
                      + QStringLiteral(" from eu e cross join lateral (select to_jsonb(e) as j) x left join lateral (")
                      + bank + QStringLiteral(") b on true")));
    }

    // ------------------------------------------------------------ lists

    QByteArray list(db::Connection& conn)
    {
        // Collects title, condition and header lines from the shape each operation uses, then goes
        // one of three ways: a launcher report to launcherList(), a known list to its own layout,
        // and another catalogued relation to a plain one.
        const QString op = m_op.name;
        QString title;
        QString where;
        QStringList header;
        QString partner;
        bool filterPartner = false;
        // The operations differ in where their parameters stand: directly under the operation
        // here, in a child element for the other branches. printSalRaportFaraParam matches no
        // branch and leaves title, condition and header empty.
        if (op == QLatin1String("printRaportDoiParam")) {
            title = text(&m_op, QStringLiteral("pTitluRaport"));
            where = text(&m_op, QStringLiteral("pWhere"));
        } else if (op == QLatin1String("printRaportDataList") || op == QLatin1String("printRaportDataListOLD")) {
            const XmlElement* p = m_op.child(QStringLiteral("paramDataList"));
            title = text(p, QStringLiteral("titluRaport"));
            where = text(p, QStringLiteral("whereClause"));
            const auto start = date(p, QStringLiteral("dataIncep"));
            const auto end = date(p, QStringLiteral("dataSf"));
            // One date is enough for the line; the side that is missing prints blank.
            if (start || end) {
                header.append(QStringLiteral("Perioada: %1 - %2")
                                  .arg(start ? day(*start) : QString(), end ? day(*end) : QString()));
            }
            const QString currency = text(p, QStringLiteral("monedaRaportare"));
            if (!currency.isEmpty())
                header.append(QStringLiteral("Moneda: %1").arg(currency));
        } else if (op == QLatin1String("printConfInstPlata")) {
            const XmlElement* p = m_op.child(QStringLiteral("paramsCall"));
            title = text(p, QStringLiteral("numeLista"));
            if (const auto at = date(p, QStringLiteral("dataList")))
                header.append(QStringLiteral("La data: %1").arg(day(*at)));
            partner = text(p, QStringLiteral("partener"));
            // Remembered apart from the name, because the filter can be added only after the
            // relation's columns are known.
            filterPartner = has(p, QStringLiteral("partener")) && !partner.isEmpty();
            if (filterPartner)
                header.append(QStringLiteral("Partener: %1").arg(partner));
        }

        // Tested before the launcher's rows and the relations, so such a code gets the advice on
        // where to find the report and not the answer for an unknown one.
        if (const ExcelOnlyReport* excel = excelOnlyReport(m_report)) {
            throw Fault{QStringLiteral("Raportul \"%1\" (%2) nu are forma tiparita: se obtine doar prin exportul in "
                                       "Excel (butonul \"ExportExcel\" din \"Liste Noi\").")
                            .arg(m_report, QString::fromLatin1(excel->name)),
                        true};
        }
        // Comes before the lookup by relation, so a launcher code wins over a table or view that
        // happens to have the same name.
        if (const LauncherRow* launcher = report::launcherRow(m_report))
            return launcherList(conn, *launcher, title, where, header);

        // The report is a list the service knows, or a table or view of the
        // company database.
        const ListReport* known = listReport(m_report);
        // Accepts tables, views, materialized views, partitioned and foreign tables outside the
        // system schemas, and so leaves out indexes and sequences. The backslash makes the
        // underscore in the pattern a plain character, so just schemas beginning with "pg_" are
        // shut out.
        const db::Result rel = conn.exec(
            QStringLiteral("select n.nspname, c.relname from pg_class c join pg_namespace n on n.oid = c.relnamespace "
                           "where c.oid = to_regclass(:name) and c.relkind in ('r', 'v', 'm', 'p', 'f') "
                           "and n.nspname not in ('pg_catalog', 'information_schema') "
                           "and n.nspname not like 'pg\\_%'"),
            {{QStringLiteral("name"), known ? QString::fromLatin1(known->relation) : m_report}});
        if (rel.rowCount() == 0)
            unknownReport();
        // The names come back from the server's catalogue and are quoted, so the SQL below holds
        // the relation's real name and not the request's text.
        const QString relation = rel.value(0, 1).toString();
        const QString source = quoted(rel.value(0, 0).toString()) + u'.' + quoted(relation);
        const QStringList columns = columnsOf(conn, source);

        SafeCondition condition;
        try {
            // The clause is turned into SQL against the columns just read, with its values in
            // condition.params. The result is either empty or begins with "where", which the
            // partner filter below counts on.
            condition = translateWhere(where, columns, relation);
        } catch (const WhereError& e) {
            throw Fault{e.message(), true};
        }
        if (filterPartner) {
            // Checked before the filter is added, so a relation without the column gets a clear
            // refusal instead of a database error.
            if (!columns.contains(QStringLiteral("partener")))
                throw Fault{QStringLiteral("Lista \"%1\" nu are coloana partener.").arg(m_report), true};
            // Opens the condition when the request had none, otherwise adds to it: an empty one
            // becomes where "partener" = :partener_lista.
            condition.sql += condition.sql.isEmpty() ? QStringLiteral("where ") : QStringLiteral(" and ");
            condition.sql += QStringLiteral("\"partener\" = :partener_lista");
            condition.params.set(QStringLiteral("partener_lista"), partner);
        }
        const db::Result rows =
            conn.exec(QStringLiteral("select * from %1 %2").arg(source, condition.sql), condition.params);

        // A list without a layout of its own prints the relation's first
        // columns, as many as stay readable across a landscape page, and says so.
        ReportData data = ReportData::fromResult(rows);
        if (known) {
            // A copy, because the header lines added below belong to this request and the
            // project's layout is shared.
            ReportLayout layout = listProject().layout(m_report);
            // The period and the filters the where clause chose, in words.
            header.append(describeWhere(where));
            for (const QString& line : header)
                layout.header.append(literal(line));
            const DataConnections connections{{QStringLiteral("lista"), data},
                                              {QStringLiteral("eu"), ownCompany(conn)}};
            return report::toPdf(report::renderReport(layout, connections, {}));
        }
        // Starts at index 12, the thirteenth column. With 12 columns or fewer the loop does
        // nothing.
        for (int c = kMaxListColumns; c < data.columnCount(); ++c)
            data.setVisible(c, false);
        if (data.columnCount() > kMaxListColumns) {
            header.append(
                QStringLiteral("Sunt afisate primele %1 din %2 coloane.").arg(kMaxListColumns).arg(data.columnCount()));
        }
        // A request without a title prints under the report's own name.
        ReportLayout layout = ReportLayout::generic(QStringLiteral("lista"), title.isEmpty() ? m_report : title);
        layout.header.append(QStringLiteral("{eu.eu}"));
        // Goes through literal(), as the lines hold the caller's partner or currency; the {eu.eu}
        // line above does not, because its placeholder must be filled.
        for (const QString& line : header)
            layout.header.append(literal(line));
        // Counts the relation's columns: six still fit on a portrait page, from seven on the page
        // is turned.
        if (columns.size() > 6)
            layout.page.orientation = QPageLayout::Landscape;
        const DataConnections connections{{QStringLiteral("lista"), data}, {QStringLiteral("eu"), ownCompany(conn)}};
        return report::toPdf(report::renderReport(layout, connections, {}));
    }

    // Prints a launcher report: learns the columns of its query, translates the condition against
    // them, reads the rows in a transaction that holds the requested period, and then builds the
    // header in words. The order matters, since a refused condition ends the request before
    // data_list is written.
    QByteArray launcherList(db::Connection& conn, const LauncherRow& r, const QString& title, const QString& where,
                            QStringList header)
    {
        const QString& alias = r.relation;
        // The launcher's query becomes a derived table under the row's relation name, so
        // conditions that qualify their columns with that name find them.
        const QString source = QStringLiteral("(") + r.query + QStringLiteral(") as ") + quoted(alias);
        QStringList columns;
        {
            db::Params shapeParams;
            // A named parameter needs a value even for a query that returns no rows, and binding
            // one that the text does not hold is avoided by looking for it first. '%' matches
            // every account.
            if (r.query.contains(QLatin1String(":pContS")))
                shapeParams.set(QStringLiteral("pContS"), QStringLiteral("%"));
            const db::Result shape = conn.exec(QStringLiteral("select * from %1 limit 0").arg(source), shapeParams);
            for (int c = 0; c < shape.columnCount(); ++c)
                columns << shape.columnName(c);
        }
        SafeCondition condition;
        try {
            condition = translateWhere(where, columns, alias);
        } catch (const WhereError& e) {
            throw Fault{e.message(), true};
        }
        // The period goes into data_list for this reading only: the views
        // read it there, and another user's period is left as it was.
        const XmlElement* p = m_op.child(QStringLiteral("paramDataList"));
        // Declared outside the block so that the rows outlive the transaction; the PDF is drawn
        // after the rollback, when the period row is free again.
        db::Result rows;
        {
            db::Transaction reading(conn); // rolled back: nothing of it stays
            // Without paramDataList nothing is written, and the views read the period as data_list
            // already holds it.
            if (p) {
                static const char* const names[][2] = {
                    {"dataIncep", "data_incep"},        {"dataSf", "data_sf"},
                    {"dataIncepFin", "data_incep_f"},   {"dataSfFin", "data_sf_f"},
                    {"dataIncepBal", "data_incep_bal"}, {"dataSfBal", "data_sf_bal"}};
                db::Params params;
                // Dates the request leaves out are not passed on, so writePeriodRow() gets between
                // none and six of them. An unreadable date throws here, and the transaction is
                // undone on the way out.
                for (const auto& n : names) {
                    if (const auto d = date(p, QString::fromLatin1(n[0])))
                        params.set(QString::fromLatin1(n[1]), *d, db::ParamType::Date);
                }
                try {
                    db::writePeriodRow(conn, params);
                } catch (const db::UserError& e) {
                    // Another user's list holds the period row: the caller
                    // may ask again, as for a busy server.
                    throw Fault{e.message(), false};
                }
            }
            // The export forms' rows name their account prefix: every account.
            if (r.query.contains(QLatin1String(":pContS")))
                condition.params.set(QStringLiteral("pContS"), QStringLiteral("%"));
            rows = conn.exec(QStringLiteral("select * from %1 %2").arg(source, condition.sql), condition.params);
            // Every total names its currency (each row's, or the one of every
            // amount): no single reporting currency heads them.
            header.erase(std::remove_if(header.begin(), header.end(),
                                        [](const QString& line) { return line.startsWith(QLatin1String("Moneda:")); }),
                         header.end());
            // For these reports the request's dates are not what the rows were chosen by, so the
            // period line is built anew. With LauncherPeriod::Request the line from the request
            // stays.
            if (r.period != LauncherPeriod::Request) {
                // The period the rows were read for, as data_list holds it.
                const db::Result period = conn.exec(
                    QStringLiteral("select data_incep, data_sf, data_incep_bal, data_sf_bal from data_list limit 1"));
                header.erase(
                    std::remove_if(header.begin(), header.end(),
                                   [](const QString& line) { return line.startsWith(QLatin1String("Perioada:")); }),
                    header.end());
                // A data_list without a row gives invalid dates, and the tests below then add no
                // period line.
                const QDate start = period.rowCount() ? period.value(0, 0).toDate() : QDate();
                const QDate end = period.rowCount() ? period.value(0, 1).toDate() : QDate();
                const QDate balStart = period.rowCount() ? period.value(0, 2).toDate() : QDate();
                const QDate balEnd = period.rowCount() ? period.value(0, 3).toDate() : QDate();
                // The four kinds name different dates. For StartMonth the end is cut to the month
                // of the start: 15.03.2024 to 30.06.2024 prints as 15.03.2024 - 31.03.2024, while
                // an end of 20.03.2024 stays as it is.
                if (r.period == LauncherPeriod::AtEnd && end.isValid())
                    header.prepend(QStringLiteral("La data: %1").arg(day(end)));
                else if (r.period == LauncherPeriod::Balance && balStart.isValid() && balEnd.isValid())
                    header.prepend(QStringLiteral("Perioada: %1 - %2").arg(day(balStart), day(balEnd)));
                else if (r.period == LauncherPeriod::StartMonth && start.isValid() && end.isValid())
                    header.prepend(QStringLiteral("Perioada: %1 - %2")
                                       .arg(day(start), day(std::min(end, QDate(start.year(), start.month(),
                                                                                start.daysInMonth())))));
                else if (r.period == LauncherPeriod::DataList && start.isValid() && end.isValid())
                    header.prepend(QStringLiteral("Perioada: %1 - %2").arg(day(start), day(end)));
            }
        }
        // The filters in words: what was chosen, never the condition's SQL.
        for (const QString& line : describeWhere(where)) {
            // A period found in the condition is added just when the header has no period or day
            // line yet. As the lines are added one by one, a second range in the condition is
            // dropped after the first.
            const bool period = line.startsWith(QLatin1String("Perioada:"));
            if (!period || std::none_of(header.cbegin(), header.cend(), [](const QString& h) {
                    return h.startsWith(QLatin1String("Perioada:")) || h.startsWith(QLatin1String("La data:"));
                }))
                header.append(line);
        }
        // A title the launcher makes for several reports ("Jurnal cumparari"
        // and the month) is followed by the report's own name.
        const QString ownTitle = reportTitle(r);
        // Compared without regard to case: a title that already begins with the report's own name
        // is left alone, so the name does not print twice.
        if (!title.isEmpty() && !title.startsWith(ownTitle, Qt::CaseInsensitive))
            header.prepend(ownTitle);
        ReportData data = ReportData::fromResult(rows);
        // Needs the rows already read, because the type size depends on how many columns they
        // print.
        ReportLayout layout = launcherLayout(r, title.isEmpty() ? ownTitle : title, data);
        // Put in front of whatever header the layout has, so the company comes first; the
        // request's lines follow at the end.
        layout.header.prepend(QStringLiteral("{eu.eu}   CIF: {eu.cod_cci}"));
        for (const QString& line : header)
            layout.header.append(literal(line));
        const DataConnections connections{{QStringLiteral("lista"), data}, {QStringLiteral("eu"), ownCompany(conn)}};
        return report::toPdf(report::renderReport(layout, connections, {}));
    }

    const db::ConnectionParams& m_server;
    const QStringList& m_databases;
    const StatementLimits& m_limits;
    const XmlElement& m_op;
    // Grows step by step and is read by handle() after success or failure, so it shows how far the
    // request got.
    QString& m_summary;
    ServiceAnswer::Login& m_login;
    // Null when the caller gave no means of cancelling; answer() tests it before attaching and
    // before detaching.
    RequestCancel* m_cancel = nullptr;
    const XmlElement* m_access = nullptr;
    // Trimmed and tested by checkAccess(); used to open the connection and in messages.
    QString m_database;
    QString m_report;
};

// Puts the same message in the fault's own text and in an "Exception" detail, so a client that
// reads either one finds it.
QByteArray fault(const QString& message, bool client)
{
    return soap::faultEnvelope(client ? QStringLiteral("soap:Client") : QStringLiteral("soap:Server"), message,
                               kNamespace, QStringLiteral("Exception"), {{QStringLiteral("message"), message}});
}

// What the caller reads for a database error, by its class: never the
// server's own words, which go to the log alone.
QString databaseFault(const db::DbError& e, const QString& database)
{
    // The order of the tests matters: single codes come before the class they belong to. 57014
    // must be caught here before the "57" test below, and 42883 before "42", or they would get the
    // more general answer.
    const QString state = e.sqlState();
    // Another user's lock outlasted the wait, a statement its time, or two
    // sessions waited on each other.
    if (state == QLatin1String("55P03") || state == QLatin1String("57014") || state == QLatin1String("40P01")
        || state == QLatin1String("40001"))
        return ReportService::BusyMessage;
    // What is left of class 57 after the test above is grouped with the connection errors of class
    // 08, as the database cannot be used at the moment.
    if (state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57")))
        return QStringLiteral("Baza de date \"%1\" nu poate fi deschisa acum de serviciul de rapoarte.").arg(database);
    if (state.startsWith(QLatin1String("53")) || state.startsWith(QLatin1String("54")))
        return QStringLiteral("Serverul bazei de date nu are acum resurse pentru acest raport; incercati mai tarziu.");
    if (state.startsWith(QLatin1String("22")))
        return QStringLiteral("O valoare ceruta raportului (o data, un numar sau un text) nu se potriveste "
                              "cu datele bazei de date.");
    // A condition comparing a text with a number, or a date with a text.
    if (state == QLatin1String("42883") || state == QLatin1String("42804") || state == QLatin1String("42846"))
        return QStringLiteral("Conditia raportului compara valori de feluri diferite (un text, un numar, o data).");
    // The rest of class 42, such as a table or column that does not exist, means that the report
    // and this database do not fit together.
    if (state.startsWith(QLatin1String("42")))
        return QStringLiteral("Raportul nu se potriveste cu tabelele bazei de date \"%1\".").arg(database);
    return QStringLiteral("Raportul nu a putut fi citit din baza de date \"%1\".").arg(database);
}

} // namespace

ReportService::ReportService(db::ConnectionParams server, QStringList databases, StatementLimits limits)
    : m_server(std::move(server)), m_databases(std::move(databases)), m_limits(limits)
{
}

StatementLimits ReportService::limitsWithin(int callerWaitMs) const
{
    // A copy, so a short wait of one caller does not shorten the limits of the next.
    StatementLimits limits = m_limits;
    // Zero or a negative number means the wait is not known, and the configured limits stay as
    // they are.
    if (callerWaitMs > 0) {
        // The answer must be back while the caller still waits for it: a
        // statement ends a little before, leaving time to draw and send.
        const int margin = std::clamp(callerWaitMs / 10, 500, 5000);
        // A wait of 30000 ms has a margin of 3000 and leaves 27000; a wait of 2000 has the
        // smallest margin, 500, and leaves 1500. Below that the result is held at 1000 or more, so
        // a statement has some time to run.
        const int within = std::max(1000, callerWaitMs - margin);
        // The caller's wait can shorten the configured limit but not lengthen it.
        limits.statementTimeoutMs = std::min(limits.statementTimeoutMs, within);
        // Runs after the line above, so a wait for a lock is not longer than the statement it
        // belongs to.
        limits.lockTimeoutMs = std::min(limits.lockTimeoutMs, limits.statementTimeoutMs);
    }
    return limits;
}

// Gives "database/issuer" in lower case, as "firma1/operator", without testing the password or
// whether the names exist. Parts that are missing stay empty, and a request that cannot be read
// gives what was found before the error.
QString ReportService::issuerOf(const QByteArray& request)
{
    // Read only as far as the access record; the rest is the worker's.
    QXmlStreamReader xml(request);
    QString database;
    QString user;
    int depth = 0;
    // -1 means the access record has not been met yet. The depth cannot reach that value, so the
    // end test below does not fire early.
    int accessDepth = -1;
    while (!xml.atEnd() && !xml.hasError()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const QStringView name = xml.name();
            // name() leaves out the namespace prefix, so the element is found under whatever
            // prefix the client uses. After the first match accessDepth is set and a later element
            // of this name is not taken.
            if (accessDepth < 0 && name == QLatin1String("accessPoint")) {
                // In a body where Envelope is at depth 1, Body at 2 and the operation at 3, this
                // is 4, and the fields looked for stand at 5. Deeper elements with the same names
                // are ignored.
                accessDepth = depth;
            } else if (accessDepth >= 0 && depth == accessDepth + 1) {
                if (name == QLatin1String("dataBase"))
                    database = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
                else if (name == QLatin1String("user"))
                    user = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
                else
                    continue;
                // Without this the depth would stay one too high after each field read, and the
                // next field would not be found at accessDepth + 1. Other children leave by
                // "continue", since their end is still to come as a token.
                --depth; // readElementText consumed the end
            }
        } else if (token == QXmlStreamReader::EndElement) {
            // The access record has ended, so the rest of the request is not read.
            if (depth == accessDepth)
                break;
            --depth;
        }
    }
    return database.toLower() + u'/' + user.toLower();
}

RequestCancel::~RequestCancel()
{
    detach();
}

// May run on another thread while the request is being served. The lock is held during PQcancel so
// that detach() cannot free the handle under it. The flag stays set, so a session that tries to
// attach later is turned away.
void RequestCancel::cancel()
{
    const std::lock_guard lock(m_mutex);
    m_cancelled = true;
    if (m_session) {
        char error[256];
        // Asks the server to stop the statement and does not wait for its end. The text in error
        // is not used: a request that has already finished needs no stopping.
        PQcancel(m_session, error, sizeof error);
    }
}

bool RequestCancel::isCancelled() const
{
    const std::lock_guard lock(m_mutex);
    return m_cancelled;
}

// Testing the flag and storing the handle under one lock leaves no gap: a cancel comes either
// before, and the session is refused, or after, and finds a handle to use.
bool RequestCancel::attach(pg_conn* session)
{
    const std::lock_guard lock(m_mutex);
    if (m_cancelled)
        return false;
    if (m_session)
        PQfreeCancel(m_session);
    // The cancel object is separate from the connection, which lets cancel() use it while the
    // session is busy with a statement. It must be freed with PQfreeCancel, as detach() does.
    m_session = session ? PQgetCancel(session) : nullptr;
    return true;
}

// Sets the handle to null after freeing it, so a second call does nothing: the request detaches at
// its end, and the destructor does so again.
void RequestCancel::detach()
{
    const std::lock_guard lock(m_mutex);
    if (m_session)
        PQfreeCancel(m_session);
    m_session = nullptr;
}

// The outer edge of the service: it returns an answer for a success and for each kind of exception
// caught below. Status 200 goes with the operation's envelope, 500 with a fault, and both carry
// the summary and the login outcome.
ServiceAnswer ReportService::handle(const QByteArray& request, int callerWaitMs, RequestCancel* cancel) const
{
    QString summary;
    // Kept outside the try block because the handler for database errors names it in its message.
    QString database;
    ServiceAnswer::Login login = ServiceAnswer::Login::NotChecked;
    // Captures by reference, so it reads the summary and the login outcome as they stand when the
    // exception arrives. The text for the caller and the text for the log are separate arguments.
    const auto refuse = [&](const QString& message, bool client, const QString& logged) {
        summary += QStringLiteral(" -> ") + logged;
        return ServiceAnswer{500, fault(message, client), summary, login};
    };
    try {
        const XmlElement operation = soap::readBodyElement(request);
        database = text(operation.child(QStringLiteral("accessPoint")), QStringLiteral("dataBase")).trimmed();
        // Must live as long as the Request below, which keeps a reference to it.
        const StatementLimits limits = limitsWithin(callerWaitMs);
        Request r(m_server, m_databases, limits, operation, summary, login, cancel);
        QByteArray body = r.answer();
        return ServiceAnswer{200, std::move(body), summary, login};
    } catch (const Fault& f) {
        // Fault has no base class, so the std::exception handler at the end would not catch it; it
        // needs this handler.
        return refuse(f.message, f.client, f.message);
    } catch (const soap::SoapError& e) {
        // The XML reader's own words stay in the log.
        return refuse(QStringLiteral("Cererea nu poate fi citita: nu este un mesaj SOAP al serviciului de rapoarte."),
                      true, e.message());
    } catch (const db::DbError& e) {
        // The caller gets a sentence chosen by the error's class, while the state code and the
        // server's message go to the summary.
        return refuse(databaseFault(e, database), false, e.sqlState() + u' ' + e.message());
    } catch (const db::UserError& e) {
        return refuse(e.message(), false, e.message());
    } catch (const std::exception& e) {
        // The last resort, and it must stay last, because a handler for a base class placed
        // earlier would take exceptions meant for the others. The caller gets a general sentence,
        // the log the exception's own text.
        return refuse(QStringLiteral("Raportul nu a putut fi produs din cauza unei erori a serviciului de rapoarte."),
                      false, QString::fromUtf8(e.what()));
    }
}

} // namespace yrk::reportservice
