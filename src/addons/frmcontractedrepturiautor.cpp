/*
 * Edits author contracts in two grids: cxGrid2 holds the contracts, read from doc, and cxGrid1 the
 * lines of the current contract, read from doc_poz. The two datasets are linked by date, type and
 * number, so the lines follow the contract selected. runSearch reads the contracts dated in the
 * period, the pickers behind the grid cells write into the current row without posting it, and the
 * hooks after a post read the rows again where needed. A second, read-only form lists the print
 * orders from which a line takes its print run.
 */
#include "addons/frmcontractedrepturiautor.h"

#include "addons/royaltyperiods.h"
#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "core/globals.h"
#include "docbase/articlepick.h"
#include "docbase/currencypick.h"
#include "nomenclatures/chooser.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/services.h"

#include <QVBoxLayout>

namespace yrk::addons {

using db::Dataset;

namespace {

// One row per contract and title: a contract without titles still shows.
const char* const kSqlDoc = R"(
select d.data_doc, d.tip_doc, d.nr_doc, d.partener as autor, d.data_pvr, a.data_aparitie,
       age(current_date, a.data_aparitie) as ani_aparitie, d.obs_txt, d.data_inchidere, d.data_anulare,
       d.moneda, d.curs, d.moneda_ref, d.eu_punct_lucru, d.emitent, d.operator, d.data_emitere, d.tip_doc_fel,
       p.articol
  from doc d
  left join doc_poz p on p.data_doc = d.data_doc and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc
  left join articol a on a.articol = p.articol
 where d.tip_doc_fel = 'AUTOR' and d.data_doc between :pDataIncep and :pDataSf
 order by d.data_doc, d.nr_doc, p.scv
)";

// The contract terms live in doc_poz columns of other uses; the names here
// say what they hold.
const char* const kSqlDocPoz = R"(
select p.data_doc, p.tip_doc, p.nr_doc, p.scv, p.articol, a.cod_art, p.com_int as comanda_tipar,
       p.cant as tiraj_comanda_tipar, p.pret, cast(p.pret * (1 + p.proc_tva / 100) as numeric(18,2)) as pret_coperta,
       p.comision_furnizor as avans_platit_initial, p.bvc_val_trim1 as autor_drept_pe_carte,
       p.proc_vinzator_init as procent_autor_din_net, p.penalizare as proc_deducere_editor, p.detaliu_text, p.um,
       p.proc_tva
  from doc_poz p
  left join articol a on a.articol = p.articol
 where p.data_doc = :data_doc and p.tip_doc = :tip_doc and p.nr_doc = :nr_doc
 order by p.scv
)";

// A contract without stored lines gives 0 and not null, so its first line is numbered 1.
const char* const kSqlUltimulScv = R"(
select coalesce(max(scv), 0) from doc_poz where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc
)";

// These three columns together identify a contract. They serve as the update key of doc, as the
// first part of the key of doc_poz and for finding a contract's other rows after a post.
const QStringList kCheieDoc = {QStringLiteral("data_doc"), QStringLiteral("tip_doc"), QStringLiteral("nr_doc")};

// A column given a handler becomes an ellipsis column, the others are plain text. The handler is
// tested for the cell type before it is moved into the lambda, and that order must stay, since a
// moved-from function can no longer be relied on. runReported wraps the call so that an error
// thrown by a picker, such as the one in alegeTiraj, is reported to the user.
grid::ColumnSpec coloana(const char* field, const char* caption, bool readOnly = false,
                         std::function<void()> ellipsis = {})
{
    grid::ColumnSpec c = grid::column(field, caption, ellipsis ? grid::ColumnSpec::Ellipsis : grid::ColumnSpec::Text);
    c.readOnly = readOnly;
    c.onEllipsis = [e = std::move(ellipsis)] {
        if (e)
            core::runReported(e);
    };
    return c;
}

void obligatorii(Dataset* ds, std::initializer_list<const char*> fields)
{
    for (const char* f : fields)
        ds->field(QString::fromLatin1(f)).required = true;
}

} // namespace

TfrmContracteDrepturiAutor_Nou::TfrmContracteDrepturiAutor_Nou(QWidget* parent)
    : AnalysisForm(
        [this] {
            // This lambda runs before the base class is constructed. The column handlers may
            // therefore only store `this` here; they use it later, on a click, when the form is
            // complete.
            analysisframe::AnalysisSpec s;
            s.className = QStringLiteral("TfrmContracteDrepturiAutor_Nou");
            s.caption = QStringLiteral("Contracte Drepturi Autor");
            s.exportButtons = false;
            s.layoutButton.clear();
            s.search = {QStringLiteral("Image1"), QString()};
            s.period.rule = analysisframe::PeriodSpec::Manual;
            // A contract or title typed and not saved: a search reads both
            // grids again and would drop it.
            s.unsavedEdits = QStringLiteral("Exista modificari nesalvate: salvati-le sau anulati-le intai.");
            // The print run is read-only and yet has a picker: it cannot be typed, only taken from
            // a print order through alegeTiraj, which checks it.
            s.grid.columns = {coloana("scv", "Scv"),
                              coloana("articol", "Articol", false, [this] { alegeArticol(); }),
                              coloana("cod_art", "CodArticol", true),
                              coloana("comanda_tipar", "ComandaTipar"),
                              coloana("tiraj_comanda_tipar", "TirajComandaTipar", true, [this] { alegeTiraj(); }),
                              coloana("pret", "Pret"),
                              coloana("pret_coperta", "Pret_coperta", true),
                              coloana("avans_platit_initial", "AvansPlatitInitial"),
                              coloana("autor_drept_pe_carte", "AutorDreptPeCarte"),
                              coloana("procent_autor_din_net", "%AutorDinNet"),
                              coloana("proc_deducere_editor", "%DeducereEditor"),
                              coloana("detaliu_text", "DetaliuText"),
                              coloana("um", "Um"),
                              coloana("proc_tva", "ProcTva")};
            return s;
        }(),
        parent)
{
    db::Connection* conn = core::dmYRK ? core::dmYRK->pgConn : nullptr;
    dsDoc = db::newDataset(conn, this, "dsDoc", QString::fromLatin1(kSqlDoc));
    dsDoc->setUpdateTable(QStringLiteral("doc"), kCheieDoc);
    obligatorii(dsDoc, {"data_doc", "tip_doc", "nr_doc", "moneda", "eu_punct_lucru", "operator"});
    // These come from the joined doc_poz and articol, not from doc, the table this dataset
    // updates.
    for (const char* f : {"data_aparitie", "ani_aparitie", "articol"})
        dsDoc->field(QString::fromLatin1(f)).readOnly = true;
    // The number is typed: a contract keeps the number written on paper.
    dsDoc->onNewRecord = [](Dataset& d) {
        // The kind AUTOR is what kSqlDoc selects on, so without it a saved contract would be
        // missing from the next search. The date and the currency are required as well, but get no
        // default here.
        d.setValue(QStringLiteral("tip_doc"), QStringLiteral("Contr_F"));
        d.setValue(QStringLiteral("tip_doc_fel"), QStringLiteral("AUTOR"));
        d.setValue(QStringLiteral("operator"), core::gEmitent);
        d.setValue(QStringLiteral("emitent"), core::gEmitent);
        d.setValue(QStringLiteral("eu_punct_lucru"), core::gPunctLucru);
    };

    // The grid holds a contract once per title: an edit posted on one of its
    // rows is read again into the others, the edited row staying current.
    dsDoc->afterPost = [](Dataset& d) {
        const QStringList key = kCheieDoc;
        QVariantList values;
        for (const QString& f : key)
            values << d.value(f);
        // Counts the loaded rows with the posted contract's key and stops at the second, since it
        // only matters whether there is more than one. A contract with a single title, or with
        // none, has one row and needs no rereading.
        int rows = 0;
        for (int r = 0; r < d.recordCount() && rows < 2; ++r) {
            bool same = true;
            for (int i = 0; same && i < key.size(); ++i)
                same = d.valueAt(r, d.field(key.at(i)).index()) == values.at(i);
            rows += same ? 1 : 0;
        }
        if (rows < 2)
            return;
        // The title is remembered before the refresh, because the contract's key alone would fit
        // any of its rows. If a contract has titles A and B and the edit was made on B's row, the
        // key together with B leads back to that row and not to A's.
        const QVariant articol = d.value(QStringLiteral("articol"));
        d.refresh();
        d.locate(key + QStringList{QStringLiteral("articol")}, values + QVariantList{articol});
    };

    dsDocPoz = db::newDataset(conn, this, "dsDocPoz", QString::fromLatin1(kSqlDocPoz));
    // scv numbers the lines within one contract, so it identifies a line only together with the
    // contract's key.
    dsDocPoz->setUpdateTable(QStringLiteral("doc_poz"), kCheieDoc + QStringList{QStringLiteral("scv")});
    dsDocPoz->setMaster(dsDoc, {{QStringLiteral("data_doc"), QStringLiteral("data_doc"), QStringLiteral("data_doc")},
                                {QStringLiteral("tip_doc"), QStringLiteral("tip_doc"), QStringLiteral("tip_doc")},
                                {QStringLiteral("nr_doc"), QStringLiteral("nr_doc"), QStringLiteral("nr_doc")}});
    obligatorii(dsDocPoz, {"scv", "articol", "um"});
    // Neither is a column of doc_poz. The code comes from the joined article, and the query
    // computes the cover price from price and VAT: a price of 20.00 with a proc_tva of 9 gives
    // 21.80.
    for (const char* f : {"cod_art", "pret_coperta"})
        dsDocPoz->field(QString::fromLatin1(f)).readOnly = true;
    dsDocPoz->onNewRecord = [this](Dataset& d) { d.setValue(QStringLiteral("scv"), urmatorulScv()); };
    // The cover price and the article code are the server's: read them again.
    dsDocPoz->afterPost = [](Dataset& d) { d.refresh(); };

    // The lines are the form's result and appear in the base class's cxGrid1, whose columns the
    // spec lists; the contracts need the second grid created below.
    setResult(dsDocPoz);
    // Both datasets are guarded, since a new search would discard an unsaved contract just as it
    // would an unsaved line.
    guardEdits(dsDoc);
    guardEdits(dsDocPoz);
    // The options are read, changed and set back, so those not named here stay as the base class
    // left them.
    grid::GridOptions o = cxGrid1->options();
    o.editable = true;
    o.appendAllowed = true;
    o.deleteAllowed = true;
    o.navigator = true;
    cxGrid1->setOptions(o);

    cxGrid2 = new grid::DataGrid(this);
    cxGrid2->setObjectName(QStringLiteral("cxGrid2"));
    cxGrid2->setDataset(dsDoc);
    grid::GridDescription d;
    d.columns = {coloana("data_doc", "DataDoc"),
                 coloana("tip_doc", "TipDoc"),
                 coloana("nr_doc", "NrDoc"),
                 coloana("autor", "Autor", false, [this] { alegeAutor(); }),
                 coloana("data_pvr", "DataSemnare"),
                 coloana("data_aparitie", "DataAparitie", true),
                 coloana("ani_aparitie", "AniDeLaAparitie", true),
                 coloana("obs_txt", "ObsTxt"),
                 coloana("data_inchidere", "DataInchidere"),
                 coloana("data_anulare", "DataAnulare"),
                 coloana("moneda", "Moneda", false, [this] { alegeMoneda(); }),
                 coloana("curs", "Curs"),
                 coloana("moneda_ref", "MonedaRef"),
                 coloana("eu_punct_lucru", "EuPunctLucru"),
                 coloana("emitent", "Emitent"),
                 coloana("operator", "Operator")};
    d.options.navigator = true;
    d.options.filterRow = true;
    cxGrid2->setup(d);
    body()->insertWidget(1, cxGrid2, 1);
    setMinimumSize(900, 560);
}

void TfrmContracteDrepturiAutor_Nou::formShow()
{
    AnalysisForm::formShow();
    // The period is set anew at every showing, so dates chosen earlier do not last beyond it.
    // Today's date is taken from the ui clock service and passed in, not read by the calculation
    // from the system.
    const auto [start, end] = perioadaImplicita(PerioadaDrepturi::AnulTrecut, ui::clock().today());
    setPeriod(start, end);
}

void TfrmContracteDrepturiAutor_Nou::runSearch()
{
    // The lines are closed first and opened last, because their query takes its three parameters
    // from the contract on which dsDoc stands. Opening them before dsDoc would leave them without
    // a contract to follow.
    dsDocPoz->close();
    dsDoc->close();
    dsDoc->setParam(QStringLiteral("pDataIncep"), periodStart(), db::ParamType::Date);
    dsDoc->setParam(QStringLiteral("pDataSf"), periodEnd(), db::ParamType::Date);
    dsDoc->open();
    dsDocPoz->open();
}

// After a deleted line the count of lines would give a number still in use:
// the next number follows the greatest, stored or loaded.
int TfrmContracteDrepturiAutor_Nou::urmatorulScv() const
{
    int maxim = core::dmYRK->pgConn
                    ->scalar(QString::fromLatin1(kSqlUltimulScv),
                             {{QStringLiteral("data_doc"), dsDoc->value(QStringLiteral("data_doc"))},
                              {QStringLiteral("tip_doc"), dsDoc->value(QStringLiteral("tip_doc"))},
                              {QStringLiteral("nr_doc"), dsDoc->value(QStringLiteral("nr_doc"))}})
                    .toInt();
    for (int r = 0; r < dsDocPoz->recordCount(); ++r)
        maxim = std::max(maxim, dsDocPoz->valueAt(r, dsDocPoz->field(QStringLiteral("scv")).index()).toInt());
    return maxim + 1;
}

void TfrmContracteDrepturiAutor_Nou::alegeAutor()
{
    const auto row = nomenclatures::choose(QStringLiteral("TfrmPartener"),
                                           {{QStringLiteral("lblSourceForm"), QStringLiteral("furnizor")}});
    // Leaving the chooser without a choice returns before edit(), so the contract is not put into
    // edit mode for nothing.
    if (!row)
        return;
    dsDoc->edit();
    // In this dataset autor is the alias of doc.partener, so the partner's code is what the
    // contract stores. The change is not posted here; the user still saves or cancels it.
    dsDoc->setValue(QStringLiteral("autor"), row->value(QStringLiteral("partener")));
}

void TfrmContracteDrepturiAutor_Nou::alegeMoneda()
{
    docbase::CurrencyPick how;
    how.missingRate = QStringLiteral("Completati cursul valutar al monedei la data documentului!");
    docbase::pickCurrencyAndRate(*dsDoc, how);
}

// A picked article without VAT, unit or price leaves the line's own.
void TfrmContracteDrepturiAutor_Nou::alegeArticol()
{
    const auto row = nomenclatures::choose(QStringLiteral("TfrmArticol"));
    if (!row)
        return;
    dsDocPoz->edit();
    // Each pair names the picker's field and then the line's: the article's pret_vanz_lei becomes
    // the line's pret. The VAT rate is not in the list because it is not copied as it stands but
    // passed to takeRateOfTheDocumentsDay below.
    for (const auto& [from, to] : std::initializer_list<std::pair<const char*, const char*>>{
             {"articol", "articol"}, {"um", "um"}, {"pret_vanz_lei", "pret"}}) {
        const QVariant v = row->value(QString::fromLatin1(from));
        if (v.isValid() && !v.isNull())
            dsDocPoz->setValue(QString::fromLatin1(to), v);
    }
    // the article's rate of the contract's day
    const QVariant rate = row->value(QStringLiteral("proc_tva"));
    if (rate.isValid() && !rate.isNull())
        docbase::takeRateOfTheDocumentsDay(*dsDocPoz, rate);
}

void TfrmContracteDrepturiAutor_Nou::alegeTiraj()
{
    const auto row = nomenclatures::choose(QStringLiteral("TfrmComenziInterneTipografie"));
    if (!row)
        return;
    // The print run is the line's quantity, on which the author's rights are
    // counted: an order that printed nothing is no print run.
    const QVariant tiraj = row->value(QStringLiteral("tiraj"));
    // The check comes before edit(), so a refused order leaves the line untouched. An order with a
    // run of 500 is accepted; one with 0 or with no run at all is refused, and the message then
    // shows 0 or "necompletat".
    if (tiraj.isNull() || tiraj.toDouble() <= 0)
        throw db::UserError(QStringLiteral("Comanda de tipar %1 are tirajul %2: alegeti o comanda cu tiraj mai mare "
                                           "decat 0.")
                                .arg(row->value(QStringLiteral("com_int")).toString(),
                                     tiraj.isNull() ? QStringLiteral("necompletat") : tiraj.toString()));
    // Read-only in the grid: the print run comes from the picker only.
    dsDocPoz->edit();
    dsDocPoz->setValue(QStringLiteral("tiraj_comanda_tipar"), row->value(QStringLiteral("tiraj")).toInt());
}

// ================================================================ print orders

nomenclatures::NomenclatureSpec TfrmComenziInterneTipografie::description()
{
    using namespace nomenclatures;
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmComenziInterneTipografie");
    s.caption = QStringLiteral("Comenzi interne tipografie");
    s.datasetName = QStringLiteral("dsComIntTipografie");
    // alegeTiraj reads both columns by these names from the chosen row, com_int for its message
    // and tiraj for the line, so neither can be dropped or renamed here alone.
    s.sql = QStringLiteral(R"(select com_int, tiraj from com_int_tipografie order by com_int)");
    s.readOnly = true;
    s.columns = {colReadOnly(QStringLiteral("com_int"), QStringLiteral("ComInt")),
                 colReadOnly(QStringLiteral("tiraj"), QStringLiteral("Tiraj"))};
    s.navigatorButtons = NavMoves;
    s.inactiveFilter = InactiveFilter::None;
    // The base class does not read on showing; formShow below opens the dataset itself.
    s.showRefresh = ShowRefresh::Nothing;
    s.translate = false;
    return s;
}

TfrmComenziInterneTipografie::TfrmComenziInterneTipografie(QWidget* parent) : NomenclatureForm(description(), parent)
{
    setObjectName(QStringLiteral("frmComenziInterneTipografie"));
}

void TfrmComenziInterneTipografie::formShow()
{
    NomenclatureForm::formShow();
    // The orders are read only if the dataset is not open yet. While it stays open, a later
    // showing presents the rows already loaded, without asking the server for newer orders.
    if (!dataset()->isOpen())
        core::runReported([this] { dataset()->open(); });
}

} // namespace yrk::addons
