#include "positionactions.h"

#include "core/pg.h"
#include "frmimportdocpozfromclipboard.h"
#include "importexcelform.h"
#include "sheetsource.h"
#include "stagingloader.h"

#include "core/dmyrk.h"
#include "core/globals.h"
#include "docbase/actionsteps.h"
#include "docbase/documentaction.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/errortext.h"
#include "platform/ui/services.h"

namespace yrk::importers {

namespace {

using docbase::DocumentContext;
using docbase::DocumentKey;

DocumentKey documentKey(const DocumentContext& ctx)
{
    const DocumentKey k = ctx.key();
    if (!k.isValid())
        throw db::UserError(QStringLiteral("Nu exista un document deschis in care sa se importe pozitiile!"));
    return k;
}

bool hasPositions(const DocumentKey& k)
{
    return core::pg()
        .scalar(QStringLiteral("select exists (select 1 from doc_poz where data_doc = :d and tip_doc = :t and "
                               "nr_doc = :n)"),
                db::Params()
                    .set(QStringLiteral("d"), k.dataDoc)
                    .set(QStringLiteral("t"), k.tipDoc)
                    .set(QStringLiteral("n"), k.nrDoc))
        .toBool();
}

// The document's key under every spelling, and the issuer.
db::Params importParams(const DocumentKey& k)
{
    return docbase::keyParams(k).set(QStringLiteral("pemitent"), core::gEmitent);
}

// The editor of the older generation (its actions depart in places).
bool olderEditor(const DocumentContext& ctx)
{
    return ctx.formName == QLatin1String("frmFurnizorFacturiInterne");
}

ui::Form* form(const QString& className)
{
    ui::Form* f = ui::FormRegistry::instance().get(className);
    if (!f)
        throw db::UserError(QStringLiteral("Fereastra %1 nu este disponibila").arg(className));
    return f;
}

void stop(const QString& text)
{
    ui::dialogs().information(text);
    throw db::Abort();
}

// ------------------------------------------------------------ modal loaders

enum class Result { Always, WhenTrue };

struct LoaderAction {
    const char* caption;
    const char* refusal; // nullptr: positions already there are no reason to stop
    const char* loader;
    const char* call;
    Result result;
    const char* success;
    const char* failurePrefix;
    bool ownCompanyGate = false;
};

const LoaderAction kLoaderActions[] = {
    {"Import pozitii factura din excel", "Pentru import, factura nu trebuie sa aiba deja pozitii!",
     "TfrmImportDocPozFromExcel", "select o_import_doc_poz_from_excel(:pemitent, :pdatadoc, :ptipdoc, :pnrdoc)",
     Result::WhenTrue, "Import realizat!", "Import nerealizat!"},
    {"Import Pozitii Aviz(excel)", "Pentru import, documentul nu trebuie sa aiba deja pozitii!",
     "TfrmImportDocPozFromExcel", "select o_import_doc_poz_from_excel(:pemitent, :pdatadoc, :ptipdoc, :pnrdoc)",
     Result::WhenTrue, "Import realizat!", "Import nerealizat!"},
    {"Import pozitii factura prin coduri (excel)", "Pentru import, factura nu trebuie sa aiba deja pozitii!",
     "TfrmImportDocPozPrinCoduriExcel",
     "select o_import_doc_poz_prin_coduri_excel(:pemitent, :pdatadoc, :ptipdoc, :pnrdoc)", Result::WhenTrue,
     "Import realizat!", "Import nerealizat!"},
    {"Import pozitii factura prin cod art", nullptr, "TfrmImportPozitiiExcelCmd_C",
     "select o_import_doc_poz_from_excel_cmdc(:pdatadoc, :ptipdoc, :pnrdoc)", Result::Always,
     "S-au importat pozitiile!", ""},
    // the external invoice's workbook import: the same loader, only on an empty invoice
    {"FactFE/Import pozitii factura din excel", "Pentru import, factura nu trebuie sa aiba deja pozitii!",
     "TfrmImportPozitiiExcelCmd_C", "select o_import_doc_poz_from_excel_cmdc(:pdatadoc, :ptipdoc, :pnrdoc)",
     Result::Always, "S-au importat pozitiile!", ""},
    {"Import pozitii excel prin cod bare/cod producator", "Pentru import, factura nu trebuie sa aiba pozitii inserate!",
     "TfrmImportDocPozFromExcelVaru", "select o_import_doc_poz_excel_codbare_producator(:pdatadoc, :ptipdoc, :pnrdoc)",
     Result::WhenTrue, "Import realizat!", "Import nerealizat!"},
    {"Import pozitii factura din Excel -  Vavaro eTransport", "Pentru import, factura nu trebuie sa aiba deja pozitii!",
     "TfrmImportDocPozDinExcelVavaroEtransp",
     "select o_import_doc_poz_from_excel_vavaro(:pemitent, :pdatadoc, :ptipdoc, :pnrdoc)", Result::Always,
     "Import realizat!", "Import nerealizat!"},
    {"Import pozitii factura Vuvudazo", "Pentru import, factura nu trebuie sa aiba deja pozitii!",
     "TfrmImportDocPozDinExcelVuvudazo", "select o_import_doc_poz_from_excel_vuvudazo(:pdatadoc, :ptipdoc, :pnrdoc)",
     Result::Always, "Import realizat!", "Import nerealizat!", true},
    {"Import pozitii factura Odeon", "Pentru import, factura nu trebuie sa aiba deja pozitii!",
     "TfrmImportDocPozDinExcelOdeon", "select o_import_doc_poz_from_excel_odeon(:pdatadoc, :ptipdoc, :pnrdoc)",
     Result::Always, "Import realizat!", "Import nerealizat!"},
    // the supplier order's workbook: both order editors
    {"ImportPozitiiCmdDinExcel", "Pentru import, comanda nu trebuie sa aiba pozitii!", "TfrmImportDocPozCmdFdinExcel",
     "select o_varu_import_comenzi_furnizor(:pemitent, :pdatadoc, :ptipdoc, :pnrdoc)", Result::Always,
     "Pozitiile comenzii au fost generate!", "Import nerealizat!"},
};

// The own companies one supplier's import is made for.
void ownCompanyGate()
{
    const QString codCci = core::pg().scalar(QStringLiteral("select cod_cci from eu limit 1")).toString();
    static const QStringList allowed = {QStringLiteral("RO27452962"), QStringLiteral("RO6149401"),
                                        QStringLiteral("RO9617078")};
    if (!allowed.contains(codCci))
        throw db::UserError(QStringLiteral("Aceasta functie nu este dedicata firmei dumneavoastra! "));
}

void runLoaderAction(const LoaderAction& a, DocumentContext& ctx)
{
    if (a.ownCompanyGate)
        ownCompanyGate();
    const DocumentKey k = documentKey(ctx);
    if (a.refusal && hasPositions(k))
        stop(QString::fromUtf8(a.refusal));
    ui::Form* loader = form(QString::fromLatin1(a.loader));
    // The loader closes with OK only after it staged a file in this showing.
    if (loader->showModal() != ui::ModalResult::Ok)
        return;
    ui::WaitCursor wait;
    db::Result r;
    try {
        r = core::pg().exec(QString::fromLatin1(a.call), importParams(k));
    } catch (const db::DbError& e) {
        stop(db::userMessage(QString::fromUtf8(a.failurePrefix), e));
    }
    ctx.refreshAndRecalc();
    if (a.result == Result::Always || r.value(0, 0).toBool())
        ui::dialogs().information(QString::fromUtf8(a.success));
}

// ------------------------------------------------------------ direct importers

enum class Check {
    None,        // the importer opens whatever the document holds
    ShowRefusal, // "Factura are deja pozitii!" in a message, the importer stays closed
    RaiseRefusal // the same as an error, after the unposted-edit guard
};

struct DirectAction {
    const char* caption;
    Check check;
    const char* importer;
};

const DirectAction kDirectActions[] = {
    {"Import factura GOTHAER", Check::None, "TfrmImportFacturiGOTHAER"},
    {"Import factura BlueAir", Check::ShowRefusal, "TfrmImportFacturiBlueAir"},
    {"Import facturi cu id_serviciu", Check::ShowRefusal, "TfrmImportFacturiCuIdServiciu"},
    {"Import factura asigurari Mondial din Excel", Check::RaiseRefusal, "TfrmImportFacturiMondialExcel"},
    {"Import factura Mondial din Excel_2020", Check::RaiseRefusal, "TfrmImportFacturiMondialExcel2020"},
    {"Import Factura Eurolife din Excel", Check::RaiseRefusal, "TfrmImportFacturaEurolifeExcel"},
    {"Import facturi WHITE DECOR", Check::RaiseRefusal, "TfrmImportFacturiWhiteDecorExcel"},
    {"Import Facturi WhiteDecor", Check::RaiseRefusal, "TfrmImportFacturiExtWhiteDecorExcel"},
};

void runDirectAction(const DirectAction& a, DocumentContext& ctx)
{
    const DocumentKey k = documentKey(ctx);
    if (a.check != Check::None && hasPositions(k)) {
        if (a.check == Check::ShowRefusal)
            stop(QStringLiteral("Factura are deja pozitii!"));
        throw db::UserError(QStringLiteral("Factura are deja pozitii!"));
    }
    auto* f = qobject_cast<ImportExcelForm*>(form(QString::fromLatin1(a.importer)));
    if (!f)
        throw db::UserError(QStringLiteral("Fereastra %1 nu este disponibila").arg(QString::fromLatin1(a.importer)));
    f->setDocument(ctx);
    f->show();
    f->raise();
}

// ------------------------------------------------------------ pasted positions

void pastedPositions(DocumentContext& ctx)
{
    ui::WaitCursor wait;
    const QString cls =
        olderEditor(ctx) ? QStringLiteral("TfrmDoc_poz_ImpClipBoard") : QStringLiteral("TfrmImportDocPozFromClipBoard");
    auto* f = qobject_cast<TfrmImportDocPozFromClipBoard*>(form(cls));
    f->setTarget(ctx);
    f->show();
    f->raise();
}

// ------------------------------------------------------------ text files

QString chooseFile()
{
    return ui::dialogs().openFile(QString());
}

// A .txt file, one line a row of a work table, turned into positions by the
// server: "Import pozitii factura prin coduri" (codes) and the older
// editor's "Import factura asigurari Mondial".
struct LinesImport {
    const char* table;
    const char* call;
    const char* nothingText;
};

const LinesImport kCoduri = {"temp_impcod",
                             "select o_import_pozfactfi_prin_cod(:pdata_doc, :ptip_doc, :pnr_doc, :pemitent)",
                             "Nu s-a importat nimic!"};
const LinesImport kMondial = {"temp_mondial",
                              "select o_import_factura_asigurari_mondial(:pdata_doc, :ptip_doc, :pnr_doc, :pemitent)",
                              "Nu s-a importat numic!"};

void importLines(DocumentContext& ctx, const LinesImport& how)
{
    const DocumentKey k = documentKey(ctx);
    if (hasPositions(k))
        stop(QStringLiteral("Factura are deja pozitii!"));
    const QString path = chooseFile();
    if (path.isEmpty())
        throw db::Abort();
    ui::WaitCursor wait;
    // The extension is compared with its case; checked before the work table
    // is replaced, so that a wrong file keeps the previous one.
    if (!path.endsWith(QLatin1String(".txt")))
        stop(QStringLiteral("Fisierul de import trebuie sa aiba extensia .txt !"));
    // The steps of the import, told in one message when it ends: neither
    // editor has a status line to show them as they pass.
    QStringList steps{QStringLiteral("Se preia fisierul ") + path};
    std::vector<std::vector<QVariant>> rows;
    TextLineReader reader(path);
    QString line;
    while (reader.next(line))
        rows.push_back({line.left(255)});
    const long n = stageRows(core::pg(), QString::fromLatin1(how.table), {QStringLiteral("rand")}, rows, 1);
    steps << QStringLiteral("S-a preluat fisierul TXT")
          << QStringLiteral("S-au preluat") + QString::number(n) + QStringLiteral(" inregistrari din fisierul TXT")
          << QStringLiteral("Se incearca scrierea in baza de date YRK");
    // The positions of the whole file are written by one statement: a line
    // refused leaves none of them.
    QString refusal;
    try {
        core::pg().exec(QString::fromLatin1(how.call), importParams(k));
    } catch (const db::DbError& e) {
        refusal = db::userMessage(e);
    }
    if (refusal.isEmpty()) {
        ctx.refreshAndRecalc();
        steps << QStringLiteral("Import realizat");
        ui::dialogs().information(steps.join(u'\n'));
    } else {
        steps << refusal << QStringLiteral("Import nerealizat");
        ui::dialogs().information(steps.join(u'\n'));
        ui::dialogs().information(QString::fromLatin1(how.nothingText));
    }
    ui::dialogs().information(QStringLiteral("GATA!"));
}

void importPrinCoduri(DocumentContext& ctx)
{
    importLines(ctx, kCoduri);
}

// The newer editor's entry of this caption does nothing.
void importMondial(DocumentContext& ctx)
{
    if (olderEditor(ctx))
        importLines(ctx, kMondial);
}

// The tourism statements: a header line, then one TAB-separated line per
// service, written as positions by one statement. An amount is read as every
// staged number is (a decimal comma or point); one that is no number stops
// the statement naming its line.
const char* const kSqlGoGlobal = R"(
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, detaliu_articol, um, cant, pret, proc_tva,
                     tip_tratare_tva, cod_rezervare_furn, activitate, conts, conta)
select :data_doc, :tip_doc, :nr_doc, t.nr, 'Servicii turistice',
       left(split_part(t.rand, E'\t', 5) || ' ' || split_part(t.rand, E'\t', 4), 100), a.um,
       case when t.v < 0 then -1 else 1 end, abs(t.v), 0, 'TVAInclus',
       split_part(split_part(t.rand, E'\t', 1)::varchar(25), '-', 2), 'OT', a.conts_cump, a.conta_cump
  from (select f.rand, row_number() over (order by f.ctid) as nr,
               o_import_numar(split_part(f.rand, E'\t', 8), 'coloana 8',
                              (row_number() over (order by f.ctid) + 1)::integer) as v
          from tmp_fact_furn f) t
  left join articol a on a.articol = 'Servicii turistice'
)";

const char* const kSqlKourkounis = R"(
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, detaliu_articol, um, cant, pret, proc_tva,
                     tip_tratare_tva, com_int, activitate, conts, conta)
select :data_doc, :tip_doc, :nr_doc, t.nr, 'SERVICII TURISTICE',
       left(split_part(t.rand, E'\t', 5) || '-' || split_part(t.rand, E'\t', 3), 100), a.um,
       case when t.v < 0 then -1 else 1 end, abs(t.v), 0, 'TVAInclus',
       nullif(split_part(t.rand, E'\t', 4), ''), 'OT', a.conts_cump, a.conta_cump
  from (select f.rand, row_number() over (order by f.ctid) as nr,
               o_import_numar(split_part(f.rand, E'\t', 16), 'coloana 16',
                              (row_number() over (order by f.ctid) + 1)::integer)::numeric(18,2) as v
          from tmp_fact_furn f) t
  left join articol a on a.articol = 'SERVICII TURISTICE'
)";

// The stay's days (check-in, check-out) of every line of the statement must
// be dates (or empty); the first that is not stops the import naming its
// line and its column. count() makes the server read every one.
const char* const kSqlKourkounisDates = R"(
select count(o_import_data(split_part(t.rand, E'\t', 9), 'coloana 9 (check-in)', t.nr))
       + count(o_import_data(split_part(t.rand, E'\t', 11), 'coloana 11 (check-out)', t.nr))
  from (select f.rand, (row_number() over (order by f.ctid) + 1)::integer as nr from tmp_fact_furn f) t
)";

const char* const kSqlComenziLipsa = R"(
select string_agg(c || ';', '' order by c) from (
  select distinct split_part(rand, E'\t', 4) as c from tmp_fact_furn
) x where c <> '' and not exists (select 1 from com_int where com_int.com_int = x.c)
)";

void importTourismStatement(DocumentContext& ctx, bool kourkounis)
{
    const DocumentKey k = documentKey(ctx);
    ui::WaitCursor wait;
    const QString path = chooseFile();
    if (path.isEmpty())
        throw db::Abort();
    std::vector<std::vector<QVariant>> rows;
    TextLineReader reader(path);
    QString line;
    while (reader.next(line))
        if (reader.lineNumber() > 1) // the header
            rows.push_back({line});
    stageRows(core::pg(), QStringLiteral("tmp_fact_furn"), {QStringLiteral("rand")}, rows, 2);
    // Every line read before any is written: the positions of the whole
    // statement are written by one statement, or none.
    if (kourkounis) {
        core::pg().exec(QString::fromUtf8(kSqlKourkounisDates));
        const QVariant missing = core::pg().scalar(QString::fromUtf8(kSqlComenziLipsa));
        if (!missing.isNull())
            stop(QStringLiteral("Comenzi lipsa ") + missing.toString());
    }
    core::pg().exec(QString::fromUtf8(kourkounis ? kSqlKourkounis : kSqlGoGlobal), importParams(k));
    ctx.refreshAndRecalc();
}

} // namespace

void registerPositionActions()
{
    using Fn = std::function<void(DocumentContext&)>;
    auto& reg = docbase::ActionRegistry::instance();
    for (const LoaderAction& a : kLoaderActions) {
        const Fn fn = [&a](DocumentContext& ctx) { runLoaderAction(a, ctx); };
        reg.add(QString::fromUtf8(a.caption), fn, false);
    }
    for (const DirectAction& a : kDirectActions) {
        const Fn fn = [&a](DocumentContext& ctx) { runDirectAction(a, ctx); };
        reg.add(QString::fromUtf8(a.caption), fn, a.check == Check::RaiseRefusal);
    }
    const Fn goGlobal = [](DocumentContext& c) { importTourismStatement(c, false); };
    const Fn kourkounis = [](DocumentContext& c) { importTourismStatement(c, true); };
    reg.add(QStringLiteral("Import pozitii factura"), pastedPositions, false);
    reg.add(QStringLiteral("Import pozitii factura prin coduri"), importPrinCoduri, true);
    reg.add(QStringLiteral("Import factura asigurari Mondial"), importMondial, true);
    reg.add(QStringLiteral("Import factura GoGlobal"), goGlobal, false);
    reg.add(QStringLiteral("Import factura Kourkounis / Thassos"), kourkounis, false);
}

} // namespace yrk::importers
