/*
 * Edits two things by budget chapter: the yearly purchase programme, a table editor described
 * wholly by its spec, and the supplier invoice lines of a period, a search window with its own
 * code. In that window formShow proposes a period, runSearch loads the lines for it, and the
 * choosers write a chapter or a CPV code into the current line. A chapter stays an unsaved edit in
 * the dataset, guarded until it is saved, while a CPV code also goes straight to the article.
 */
#include "frmprogramachizitii.h"

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "core/traducere.h"
#include "nomenclatures/chooser.h"
#include "nomenclatures/nomenclatureform.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/ui/progress.h"
#include "platform/ui/services.h"

#include <QDateEdit>
#include <QFrame>
#include <QVBoxLayout>

namespace yrk::orders {

using db::Dataset;
using db::ParamType;
using nomenclatures::col;

namespace {

const char* const kProgram = R"(select * from program_achizitii_anual order by an, capitol_bugetar, poz)";

// The FactFI and FactFE lines of the period, both bounds included.
const char* const kLiniiProgram = R"(
select p.data_doc, p.tip_doc, p.nr_doc, p.scv, d.partener, p.articol, p.detaliu_articol, p.um, p.cant, p.pret,
       p.conts, p.conta, a.cod_cpv, p.capitol_bugetar, p.loc, p.com_int, p.gr_chelt_ven_postc, p.nr_obiect,
       d.partener as furnizor
  from doc_poz p
  join doc d on d.data_doc = p.data_doc and d.tip_doc = p.tip_doc and d.nr_doc = p.nr_doc
  left join articol a on a.articol = p.articol
 where p.tip_doc in ('FactFI', 'FactFE') and p.data_doc between :pdata_incep and :pdata_sf
 order by p.tip_doc, p.data_doc, p.nr_doc, p.scv
)";

// The end of the proposed period is found by adding 31 days, cutting to the first of that month
// and going back one day. From 2024-01-31 this gives 2024-03-02, then 2024-03-01, then 2024-02-29;
// from 2024-01-15 it gives 2024-01-31. Where data_co is null, the day after data_sold_initial is
// used for the end, but data_co itself still comes back null.
const char* const kPerioada = R"(
select data_co,
       cast(date_trunc('month', coalesce(data_co, cast(data_sold_initial + interval '1 day' as date)) + 31)
            - interval '1 day' as date) as data_end
  from aplicatie where aplicatie = 'Contabilitate'
)";

const char* const kCpvArticol = R"(update articol set cod_cpv = :cod_cpv where articol = :particol)";

const QString kGuardProgram = QStringLiteral("Apasati Commit sau RollBack..");

grid::ColumnSpec coloanaProgram(const char* field, bool editable = false, bool ellipsis = false, bool visible = true)
{
    // The field name doubles as the caption. A column is read-only and visible unless the call
    // says otherwise.
    grid::ColumnSpec c = grid::column(field, field);
    c.readOnly = !editable;
    c.visible = visible;
    if (ellipsis)
        c.kind = grid::ColumnSpec::Ellipsis;
    return c;
}

} // namespace

nomenclatures::NomenclatureSpec specTfrmprogram_achizitii_anual()
{
    nomenclatures::NomenclatureSpec s;
    s.className = QStringLiteral("Tfrmprogram_achizitii_anual");
    s.caption = QStringLiteral("Program achizitii anual");
    s.datasetName = QStringLiteral("dsprogram_achizitii_anual");
    s.sql = QString::fromLatin1(kProgram);
    s.updateTable = QStringLiteral("program_achizitii_anual");
    s.keyFields = {QStringLiteral("an"), QStringLiteral("capitol_bugetar"), QStringLiteral("poz")};
    for (const char* f : {"an", "capitol_bugetar", "poz", "obiect_contract", "cod_cpv", "cant", "pret_lei",
                          "procedura_aplicata", "responsabil"})
        s.columns.push_back(col(QString::fromLatin1(f)));
    s.inactiveFilter = nomenclatures::InactiveFilter::None;
    s.guard = nomenclatures::CloseGuard::State;
    s.guardMessage = kGuardProgram;
    s.okButton = false;
    s.lookups = {nomenclatures::lookup(QStringLiteral("capitol_bugetar"), QStringLiteral("Tfrmcapitol_bugetar")),
                 nomenclatures::lookup(QStringLiteral("cod_cpv"), QStringLiteral("Tfrmcpv"))};
    // The year, the chapter and the position make the row: none may be empty.
    s.beforePost = [](Dataset& d) {
        // The fields are tested in this order and the first empty one stops the post, so a row
        // with only `an` filled is refused with "Campul 'capitol_bugetar' trebuie completat". The
        // same three are the key by which the row is updated.
        for (const char* f : {"an", "capitol_bugetar", "poz"})
            if (db::isEmptyValue(d.value(QString::fromLatin1(f))))
                throw db::UserError(QStringLiteral("Campul '%1' trebuie completat").arg(QString::fromLatin1(f)));
    };
    return s;
}

// ================================================================ purchase lines

analysisframe::AnalysisSpec TfrmCapitoleBugetare_DocPoz::description(TfrmCapitoleBugetare_DocPoz* self)
{
    // Runs before the base class is constructed: self is only stored in the handlers here and used
    // when a button is clicked.
    analysisframe::AnalysisSpec s;
    s.className = QStringLiteral("TfrmCapitoleBugetare_DocPoz");
    s.caption = QStringLiteral("Preluare capitole bugetare pe documente cumparare");
    s.exportButtons = false;
    s.layoutButton.clear();
    s.search = {QStringLiteral("Image1"), QString()};
    s.period.rule = analysisframe::PeriodSpec::Manual;
    s.period.group = QStringLiteral(" Perioada dorita");
    s.period.endCaption = QStringLiteral("Data de sfirsit");
    s.translateOnActivation = true;
    // A chapter typed and not saved: neither a search nor closing drops it.
    s.unsavedEdits = kGuardProgram;
    s.grid.columns = {coloanaProgram("tip_doc"),
                      coloanaProgram("partener"),
                      coloanaProgram("data_doc"),
                      coloanaProgram("nr_doc"),
                      coloanaProgram("scv"),
                      coloanaProgram("articol"),
                      coloanaProgram("detaliu_articol"),
                      coloanaProgram("um"),
                      coloanaProgram("cant"),
                      coloanaProgram("pret"),
                      coloanaProgram("conts"),
                      coloanaProgram("conta"),
                      coloanaProgram("cod_cpv", true, true),
                      coloanaProgram("capitol_bugetar", true, true),
                      coloanaProgram("loc", false, false, false),
                      coloanaProgram("com_int", true, false, false),
                      coloanaProgram("gr_chelt_ven_postc", false, false, false),
                      coloanaProgram("nr_obiect", false, false, false),
                      coloanaProgram("furnizor", false, false, false)};
    // Handlers are matched by field name once the list is built, so a column renamed above but not
    // here ends up with a button that has no handler.
    for (grid::ColumnSpec& c : s.grid.columns) {
        if (c.field == QLatin1String("cod_cpv"))
            c.onEllipsis = [self] { core::runReported([self] { self->alegeCpv(); }); };
        else if (c.field == QLatin1String("capitol_bugetar"))
            c.onEllipsis = [self] { core::runReported([self] { self->alegeCapitol(); }); };
    }
    return s;
}

TfrmCapitoleBugetare_DocPoz::TfrmCapitoleBugetare_DocPoz(QWidget* parent) : AnalysisForm(description(this), parent)
{
    // Without the data module the datasets are created with a null connection, so constructing the
    // window does not dereference it.
    db::Connection* conn = core::dmYRK ? core::dmYRK->pgConn : nullptr;
    dscapitole_bugetare_doc_poz =
        db::newDataset(conn, this, "dscapitole_bugetare_doc_poz", QString::fromLatin1(kLiniiProgram));
    // The query joins doc and articol as well, but edits are posted to doc_poz, each line found by
    // its four key columns.
    dscapitole_bugetare_doc_poz->setUpdateTable(
        QStringLiteral("doc_poz"),
        {QStringLiteral("data_doc"), QStringLiteral("tip_doc"), QStringLiteral("nr_doc"), QStringLiteral("scv")});
    dsperioada = db::newDataset(conn, this, "dsperioada", QString::fromLatin1(kPerioada), true);
    setResult(dscapitole_bugetare_doc_poz);
    guardEdits(dscapitole_bugetare_doc_poz);
    // Only the chapter, the CPV code and the internal order are typed in;
    // the grid neither adds nor deletes lines.
    grid::GridOptions o = cxGrid1->options();
    o.editable = true;
    o.appendAllowed = false;
    o.deleteAllowed = false;
    cxGrid1->setOptions(o);

    pnlProgres = new QFrame(this);
    pnlProgres->setObjectName(QStringLiteral("pnlProgres"));
    pnlProgres->setFrameShape(QFrame::Panel);
    pnlProgres->setFrameShadow(QFrame::Raised);
    pnlProgres->setFixedHeight(24);
    pnlProgres->hide();
    body()->insertWidget(1, pnlProgres);
}

void TfrmCapitoleBugetare_DocPoz::formShow()
{
    AnalysisForm::formShow();
    // 1900-01-01 in either bound marks a period not chosen yet, and then both bounds are replaced.
    // Otherwise the dates already in the boxes survive a new show.
    if (periodStart() != QDate(1900, 1, 1) && periodEnd() != QDate(1900, 1, 1))
        return;
    core::runReported([this] {
        analysisframe::openOrRefresh(dsperioada);
        // An empty lock date is the zero date of the accounting program.
        const QVariant co = dsperioada->isEmpty() ? QVariant() : dsperioada->value(QStringLiteral("data_co"));
        const QVariant end = dsperioada->isEmpty() ? QVariant() : dsperioada->value(QStringLiteral("data_end"));
        // The two dates fall back separately: with a null data_co but a computed data_end, only
        // the start becomes 1899-12-30.
        setPeriod(co.isNull() ? QDate(1899, 12, 30) : co.toDate(), end.isNull() ? QDate(1899, 12, 30) : end.toDate());
    });
}

void TfrmCapitoleBugetare_DocPoz::runSearch()
{
    pnlProgres->show();
    // Hides the bar however the function ends, also when the read throws.
    struct Hide {
        QWidget* w;
        ~Hide() { w->hide(); }
    } hide{pnlProgres};
    Dataset& d = *dscapitole_bugetare_doc_poz;
    // The old lines are closed first, so after a failed read the grid is empty rather than showing
    // the lines of another period.
    d.close();
    d.setParam(QStringLiteral("pdata_incep"), periodStart(), ParamType::Date);
    d.setParam(QStringLiteral("pdata_sf"), periodEnd(), ParamType::Date);
    // Read off the screen thread while the bar moves; shown here.
    const Dataset& cerere = d;
    // The const reference keeps the background call to fetch() from changing d; only the open()
    // that follows touches it.
    d.open(ui::runWithProgress(pnlProgres, ui::progressOrange(), [&] { return cerere.fetch(); }));
}

std::optional<QVariant> TfrmCapitoleBugetare_DocPoz::alege(const char* chooser, const char* field)
{
    Dataset& d = *dscapitole_bugetare_doc_poz;
    // An empty result means that no line is selected or the chooser was cancelled; the line is
    // untouched in both cases.
    if (!d.isOpen() || d.currentRow() < 0)
        return std::nullopt;
    const auto row = nomenclatures::choose(QString::fromLatin1(chooser));
    if (!row)
        return std::nullopt;
    const QVariant v = row->value(QString::fromLatin1(field));
    // The line must be in edit before a value is set. It is not posted here, so the choice remains
    // an edit that can still be cancelled.
    d.edit();
    d.setValue(QString::fromLatin1(field), v);
    return v;
}

void TfrmCapitoleBugetare_DocPoz::alegeCpv()
{
    const auto cpv = alege("Tfrmcpv", "cod_cpv");
    if (!cpv)
        return;
    // The article takes the code at once: every line of it, in every
    // document, shows the new code.
    core::dmYRK->pgConn->exec(
        QString::fromLatin1(kCpvArticol),
        {{QStringLiteral("cod_cpv"), *cpv},
         {QStringLiteral("particol"), dscapitole_bugetare_doc_poz->value(QStringLiteral("articol"))}});
}

void TfrmCapitoleBugetare_DocPoz::alegeCapitol()
{
    alege("Tfrmcapitol_bugetar", "capitol_bugetar");
}

void TfrmCapitoleBugetare_DocPoz::formClose()
{
    dscapitole_bugetare_doc_poz->close();
    dsperioada->close();
}

void registerProgramForms()
{
    // The programme has no class of its own, only a spec to register; the window for the purchase
    // lines has one and is registered by type.
    nomenclatures::registerNomenclature(specTfrmprogram_achizitii_anual());
    ui::registerFormClass<TfrmCapitoleBugetare_DocPoz>(QStringLiteral("TfrmCapitoleBugetare_DocPoz"));
}

} // namespace yrk::orders
