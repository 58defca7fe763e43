/*
 * Edits customs declarations: the header in dsDoc, its tax lines in dsDocPoz, and beside them the
 * VAT lines, the source invoices and the sum paid, each read by the header's key. Posting or
 * deleting a tax or VAT line rereads the document, and CalcRest then puts the unpaid rest into
 * dsCalcule, from which the header box shows it. Helper windows link invoices to the declaration
 * in one transaction, compare its tax base, edit its posting accounts directly in the editor's own
 * header record, or settle its payments.
 */
#include "frmdvi.h"

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "core/globals.h"
#include "core/traducere.h"
#include "docbase/actionsteps.h"
#include "externaltotals.h"
#include "invoices/accountsrule.h"
#include "nomenclatures/chooser.h"
#include "payments/paymentgenerator.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/grid/columntraits.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/formatfloat.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/services.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QVBoxLayout>

namespace yrk::documents::external {

using db::Dataset;
using db::ParamType;
using docbase::form;
using docbase::keyLink;
using docbase::openOrRefresh;
using nomenclatures::choose;

namespace {

// Shared by the amount columns of the grids and by the header's amount boxes. It shapes only what
// is shown: the rest, for one, is still computed to four decimals.
const char* kValoare = "#,##0.##";

// The invoices offered: external ones without a kind in the declaration's
// month or with any kind at any date; internal ones up to the declaration's
// month with a line spread over the goods; never one already the source of
// a document.
const QString kSqlFacturiExterne = QStringLiteral(R"(
select doc.data_doc, doc.tip_doc, doc.nr_doc, doc.partener, doc.da_nu_dvi as selectat
  from doc
 where doc.tip_doc = 'FactFE'
   and ((doc.tip_doc_fel is null and date_trunc('month', doc.data_doc) = date_trunc('month', :data_doc_dvi::date))
        or doc.tip_doc_fel is not null)
   and not exists (select 1 from doc_creare c
                    where c.data_doc_sursa = doc.data_doc and c.tip_doc_sursa = doc.tip_doc
                      and c.nr_doc_sursa = doc.nr_doc)
 order by doc.data_doc desc, doc.tip_doc, doc.nr_doc, doc.partener
)");
// The join gives one row for each matching line, so an invoice with three such lines would be
// listed, and later linked, three times without the distinct. Only months are compared: for a
// declaration dated the 2nd, an invoice of the 28th of the same month is still offered, one of the
// next month is not.
const QString kSqlFacturiInterne = QStringLiteral(R"(
select distinct doc.data_doc, doc.tip_doc, doc.nr_doc, doc.partener, doc.da_nu_dvi as selectat
  from doc
  join doc_poz p on p.data_doc = doc.data_doc and p.tip_doc = doc.tip_doc and p.nr_doc = doc.nr_doc
 where doc.tip_doc = 'FactFI'
   and date_trunc('month', doc.data_doc) <= date_trunc('month', :data_doc_dvi::date)
   and p.da_nu_repartizabil_marfa
   and not exists (select 1 from doc_creare c
                    where c.data_doc_sursa = doc.data_doc and c.tip_doc_sursa = doc.tip_doc
                      and c.nr_doc_sursa = doc.nr_doc)
 order by doc.data_doc desc, doc.tip_doc, doc.nr_doc, doc.partener
)");

} // namespace

// ================================================================ the editor

docbase::EditorSpec TfrmDVI::description()
{
    docbase::EditorSpec s;
    s.className = QStringLiteral("TfrmDVI");
    s.caption = QStringLiteral("DVI");
    s.tipDoc = kTipDocDVI;
    // The list has a lower date bound and no upper one, which is why the search list below sets
    // periodEnd to false.
    s.headerSql = QStringLiteral(R"(
select doc.* from doc where doc.tip_doc = 'DVI' and doc.data_doc >= :pDataS
 order by doc.data_doc, doc.tip_doc, doc.nr_doc
)");
    s.listFromDate = true;
    // The three parameters are the header's key. Within one declaration a line is told apart by
    // imp_taxa, the fourth key column that the constructor gives to setUpdateTable.
    s.positionsSql = QStringLiteral(R"(
select * from dvi_chelt
 where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc
 order by imp_taxa
)");
    s.positionsTable = QStringLiteral("dvi_chelt");
    s.positionColumns = {grid::column("imp_taxa", "imp_taxa", {.lookup = true}),
                         grid::column("valoare", "valoare", {.format = kValoare}),
                         grid::column("conts", "conts", {.lookup = true}),
                         grid::column("conta", "conta", {.lookup = true})};
    // These pairs and lookupPosition name the same picker classes; a change to one has to be made
    // in the other too.
    s.positionChoosers = {{QStringLiteral("imp_taxa"), QStringLiteral("TfrmImp_taxa")},
                          {QStringLiteral("conts"), QStringLiteral("TfrmConta")},
                          {QStringLiteral("conta"), QStringLiteral("TfrmConta")}};
    s.searchListClass = QStringLiteral("TfrmDVI_Cauta");
    s.helpPage = QStringLiteral("help_yrk/frmFurnizorDVI.htm");
    s.gridGuardText = QStringLiteral("Tastati Commit sau RollBack");
    // The names have to agree with the addLocalAction calls in the constructor. DVI/Contare and
    // DVI/Reglare Plati are registered under the second string of their pair; Facturi Ext, Facturi
    // Int and VerifBazaI have an empty one and are registered under the caption without its
    // leading space.
    s.buttons = {{QStringLiteral(" Cautare"), {}},
                 {QStringLiteral(" Plati"), QStringLiteral("Doc_fin_show")},
                 {QStringLiteral(" Contare"), QStringLiteral("DVI/Contare")},
                 {QStringLiteral(" Alte Contari"), {}},
                 {QStringLiteral(" Facturi Ext"), {}},
                 {QStringLiteral(" Facturi Int"), {}},
                 {QStringLiteral(" VerifBazaI"), {}},
                 {QStringLiteral(" Reglare Plati"), QStringLiteral("DVI/Reglare Plati")}};
    return s;
}

TfrmDVI::TfrmDVI(QWidget* parent) : docbase::DocumentEditorForm(description(), parent)
{
    // A tax line is keyed by its tax.
    dsDocPoz->setUpdateTable(QStringLiteral("dvi_chelt"), {QStringLiteral("data_doc"), QStringLiteral("tip_doc"),
                                                           QStringLiteral("nr_doc"), QStringLiteral("imp_taxa")});
    // A tax typed by its name is the tax chosen: it brings the accounts its
    // nomenclature holds; a name the nomenclature has not is refused where
    // it was typed.
    connect(dsDocPoz, &Dataset::opened, this, [this] {
        // Attached at every opening, so the check is there again after the lines have been closed
        // and reopened. If the dataset has no imp_taxa field, nothing is hooked.
        if (db::Field* f = dsDocPoz->findField(QStringLiteral("imp_taxa")))
            f->onValidate = [this](db::Field& taxa) { taxaTastata(taxa); };
    });
    addLocalAction(QStringLiteral("DVI/Contare"), [this] { Contare(); });
    addLocalAction(QStringLiteral("Facturi Ext"), [this] { FacturiExt(); });
    addLocalAction(QStringLiteral("Facturi Int"), [this] { FacturiInt(); });
    addLocalAction(QStringLiteral("VerifBazaI"), [this] { VerifBazaI(); });
    addLocalAction(QStringLiteral("DVI/Reglare Plati"), [this] { ReglarePlati(); });
    // The datasets come before the widgets: buildHeader and buildPositionsBar bind boxes and grids
    // to dsCalcule, dsDoc_fin_sum, dsDVI_TVA and dsDoc_creare, and those pointers must be set by
    // then.
    createDatasets();
    buildUi();
    QHBoxLayout* bar = useListNavigation();
    // A cancel here asks nothing: only the older invoice editor asks.
    navAntet->confirmCancel = nullptr;
    dtpData = addFieldDatePicker(bar, QStringLiteral("Data"), "dtpData", QStringLiteral("data_doc"));
    // The navigator stands in the same row as the picker and the counter,
    // so that the taxes keep their rows on a screen of 800 pixels.
    pnlAntet->layout()->removeWidget(navAntet);
    // Index 0 puts the navigator ahead of the date picker, and the stretch of 1 lets it take the
    // spare width. It was taken out of the header grid first because a widget belongs to one
    // layout at a time.
    bar->insertWidget(0, navAntet, 1);
}

TfrmDVI::~TfrmDVI() = default;

void TfrmDVI::createDatasets()
{
    // If there is no data module the connection is null, and the datasets are still created, so
    // the members used later by the widgets and signals exist.
    db::Connection* conn = core::dmYRK ? core::dmYRK->pgConn : nullptr;
    auto make = [&](const char* name, const QString& sql) { return db::newDataset(conn, this, name, sql); };
    // Holds figures computed here, not read by a query. It takes them only while open, since
    // CalcRest returns at once when it is closed; beforeOpenDocument and headerNewRecord open it.
    dsCalcule = new invoices::CalculeRecord(this);
    dsCalcule->setObjectName(QStringLiteral("dsCalcule"));

    dsDVI_TVA = make("dsDVI_TVA", QStringLiteral(R"(
select * from dvi_tva where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc order by proc_tva
)"));
    dsDVI_TVA->setUpdateTable(QStringLiteral("dvi_tva"), {QStringLiteral("data_doc"), QStringLiteral("tip_doc"),
                                                          QStringLiteral("nr_doc"), QStringLiteral("proc_tva")});
    dsDVI_TVA->setRefreshAfterPost(true);
    dsDVI_TVA->setMaster(dsDoc, keyLink("data_doc", "tip_doc", "nr_doc", true));

    dsDoc_creare = make("dsDoc_creare", QStringLiteral(R"(
select * from doc_creare where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc
 order by data_doc_sursa, tip_doc_sursa, nr_doc_sursa
)"));
    // All six columns are needed as the key: one declaration can have several source invoices, and
    // its own three columns would not tell those rows apart.
    dsDoc_creare->setUpdateTable(QStringLiteral("doc_creare"),
                                 {QStringLiteral("data_doc"), QStringLiteral("tip_doc"), QStringLiteral("nr_doc"),
                                  QStringLiteral("data_doc_sursa"), QStringLiteral("tip_doc_sursa"),
                                  QStringLiteral("nr_doc_sursa")});
    dsDoc_creare->setMaster(dsDoc, keyLink("data_doc", "tip_doc", "nr_doc", true));

    // A sum without grouping returns one row even when there are no payments, and coalesce turns
    // its null into 0. Payments of 100 and 250.5 give 350.5, none gives 0. The payment rows point
    // to the declaration through their _com columns.
    dsDoc_fin_sum = make("dsDoc_fin_sum", QStringLiteral(R"(
select coalesce(sum(val_com), 0) as val_com_sum from doc_fin
 where data_doc_com = :data_doc and tip_doc_com = :tip_doc and nr_doc_com = :nr_doc
)"));
    dsDoc_fin_sum->setReadOnly(true);
    // The link names no columns, unlike the two above, because the only column selected is the sum
    // and the row carries no key of the declaration.
    dsDoc_fin_sum->setMaster(dsDoc, keyLink());

    // Not tied to the header: it stays closed until headerBeforePost sets the currency and opens
    // it for one reading. The join adds the jurnal of the document type to the columns of the
    // posting rule.
    dsRegula_contare = make("dsRegula_contare", QStringLiteral(R"(
select regula_contare.*, tip_doc.jurnal
  from regula_contare
  join tip_doc on tip_doc.tip_doc = regula_contare.tip_doc
 where tip_doc.tip_doc = 'DVI' and regula_contare.moneda = :moneda
)"));
    dsRegula_contare->setReadOnly(true);

    for (Dataset* ds : {dsDVI_TVA, dsDoc_creare, dsDoc_fin_sum}) {
        // The parameters get their types before any declaration is current. In SQL a comparison
        // with null matches nothing, so until a key arrives the two lists are empty and the sum is
        // 0.
        ds->setParam(QStringLiteral("data_doc"), QVariant(), ParamType::Date);
        ds->setParam(QStringLiteral("tip_doc"), QVariant(), ParamType::Text);
        ds->setParam(QStringLiteral("nr_doc"), QVariant(), ParamType::Text);
    }

    dsDoc->onNewRecord = [this](Dataset&) { headerNewRecord(); };
    dsDoc->beforePost = [this](Dataset&) { headerBeforePost(); };
    // The rest depends on two sources, the header's val_mon and the sum paid, which are loaded
    // separately. Listening to both means that whichever arrives last leaves the right figure,
    // without relying on the order of loading.
    connect(dsDoc, &Dataset::currentChanged, this, [this](int) { CalcRest(); });
    connect(dsDoc, &Dataset::reset, this, [this] { CalcRest(); });
    connect(dsDoc_fin_sum, &Dataset::reset, this, [this] { CalcRest(); });
    // A tax line changes the declaration's total, which the database keeps.
    auto afterLine = [this](Dataset&) {
        // The reread has to come first, because CalcRest takes val_mon from the header in memory.
        // With taxes of 1000, 400 paid and a new line of 200, computing first would still give
        // 600; after the reread it gives 800.
        refreshDocument();
        CalcRest();
    };
    dsDocPoz->afterPost = afterLine;
    dsDocPoz->afterDelete = afterLine;
    dsDVI_TVA->afterPost = afterLine;
    dsDVI_TVA->afterDelete = afterLine;
}

void TfrmDVI::buildHeader()
{
    auto* grid = new QGridLayout(pnlAntet);
    grid->setContentsMargins(0, 0, 0, 0);
    const QString valoare = QString::fromLatin1(kValoare);
    // This helper hides the inherited method of the same name, hence the qualified call inside it.
    // It converts the plain strings and passes null for the one argument that no box here uses.
    auto box = [&](const char* caption, const char* field, const QString& chooser = {}, bool readOnly = false,
                   const QString& format = {}) {
        return DocumentEditorForm::box(QString::fromLatin1(caption), QString::fromLatin1(field), chooser, readOnly,
                                       nullptr, format);
    };
    auto* f1 = new QFormLayout;
    f1->addRow(QStringLiteral("Data"), box("Data", "data_doc"));
    f1->addRow(QStringLiteral("TipDoc"), box("TipDoc", "tip_doc", {}, true));
    f1->addRow(QStringLiteral("NrDoc"), box("NrDoc", "nr_doc"));
    f1->addRow(QStringLiteral("Fel"), box("Fel", "tip_doc_fel", QStringLiteral("TfrmTip_doc_fel")));
    f1->addRow(QStringLiteral("Partener"), box("Partener", "partener", QStringLiteral("TfrmPartener")));
    f1->addRow(QStringLiteral("Punct Lucru"), box("Punct Lucru", "eu_punct_lucru", {}, true));
    f1->addRow(QStringLiteral("Emitere"), box("Emitere", "data_emitere"));
    f1->addRow(QStringLiteral("Scadenta"), box("Scadenta", "data_scadenta"));
    f1->addRow(QStringLiteral("ScadentaAminareTVA"), box("ScadentaAminareTVA", "data_scadenta_gar"));

    auto* f2 = new QFormLayout;
    f2->addRow(QStringLiteral("Baza de Impozitare"),
               box("Baza de Impozitare", "val_baza_impozitare_dvi", {}, false, valoare));
    f2->addRow(QStringLiteral("%Comision"), box("%Comision", "proc_comis_vamal"));
    // The two totals cannot be typed. They change when a tax or VAT line is posted or deleted and
    // afterLine rereads the header.
    f2->addRow(QStringLiteral("Impozite si Taxe"), box("Impozite si Taxe", "val_mon", {}, true, valoare));
    f2->addRow(QStringLiteral("TVA"), box("TVA", "val_mon_tva", {}, true, valoare));
    // Built by hand because it shows a field of dsDoc_fin_sum, while the boxes around it belong to
    // the header record.
    auto* plati = new ui::DbEdit(dsDoc_fin_sum, QStringLiteral("val_com_sum"), pnlAntet);
    plati->setObjectName(QStringLiteral("val_com_sum"));
    plati->setFieldReadOnly(true);
    plati->setDisplayFormat(valoare);
    f2->addRow(QStringLiteral("Plati"), plati);
    // Bound to the valRest member of the totals, so the box changes when CalcRest hands a new set
    // to dsCalcule; nothing is stored in the header for it.
    Rest = dsCalcule->amountBox("val_doc_rest", &invoices::Totals::valRest, pnlAntet);
    f2->addRow(QStringLiteral("Rest"), Rest);
    f2->addRow(QStringLiteral("Tip_jurnal"), box("Tip_jurnal", "tip_jurnal_c", QStringLiteral("TfrmTip_Jurnal_C")));
    f2->addRow(
        new ui::DbCheckBox(dsDoc, QStringLiteral("da_nu_jurnal_tva"), QStringLiteral("InclusInJurnal"), pnlAntet));
    f2->addRow(new ui::DbCheckBox(dsDoc, QStringLiteral("da_nu_contare"), QStringLiteral("DaNuContare"), pnlAntet));

    // Captions such as Data and Scadenta are used again in this group for other fields. The field
    // name is what tells the boxes apart: the first Data here is data_expir_scr_gar, the second
    // data_scutire, and the one in the first column data_doc.
    auto* lohn = new QGroupBox(QStringLiteral("Informatii LOHN"), pnlAntet);
    auto* fl = new QFormLayout(lohn);
    fl->addRow(QStringLiteral("Scrisoare Garantie"), box("Scrisoare Garantie", "scr_gar"));
    fl->addRow(QStringLiteral("Data"), box("Data", "data_expir_scr_gar"));
    fl->addRow(QStringLiteral("Valoare"), box("Valoare", "val_mon_gar", {}, false, valoare));
    fl->addRow(QStringLiteral("Aprobare Scutire"), box("Aprobare Scutire", "nr_aprobare_scutire"));
    fl->addRow(QStringLiteral("Data"), box("Data", "data_scutire"));
    fl->addRow(QStringLiteral("Scadenta"), box("Scadenta", "data_scadenta_scutire"));
    fl->addRow(QStringLiteral("Titular"), box("Titular", "titular_contract"));
    fl->addRow(QStringLiteral("CertificatEURO"), box("CertificatEURO", "certificat_euro"));
    fl->addRow(QStringLiteral("Aut.PA"), box("Aut.PA", "autorizatie_perfectionare"));
    fl->addRow(QStringLiteral("LichidareDVI"), box("LichidareDVI", "data_lichidare_dvi"));

    auto* f3 = new QFormLayout;
    f3->addRow(QStringLiteral("Obs."), box("Obs.", "obs_txt"));
    f3->addRow(QStringLiteral("Emitent"), box("Emitent", "emitent"));
    f3->addRow(QStringLiteral("Operator"), box("Operator", "operator"));
    f3->addRow(QStringLiteral("DataCrono"), box("DataCrono", "data_crono", {}, true));

    grid->addLayout(f1, 0, 0);
    grid->addLayout(f2, 0, 1);
    grid->addWidget(lohn, 0, 2);
    grid->addLayout(f3, 0, 3);
    // Only a first place for the navigator: the constructor later moves it from this row to the
    // list bar.
    grid->addWidget(navAntet, 1, 0, 1, 4);
}

void TfrmDVI::buildPositionsBar(QHBoxLayout* bar)
{
    // The VAT lines and the covered invoices beside the taxes.
    auto* tva = new QGroupBox(QStringLiteral("TVA"), this);
    auto* tl = new QVBoxLayout(tva);
    gridTVA = new grid::DataGrid(tva);
    gridTVA->setObjectName(QStringLiteral("gridTVA"));
    gridTVA->setDataset(dsDVI_TVA);
    grid::ColumnSpec proc = grid::column("proc_tva", "proc_tva", {.lookup = true});
    // The edit starts only after a rate has been chosen, so leaving the picker without a choice
    // does not put the VAT line into edit. That matters because formCloseQuery refuses to close
    // while a line is being edited.
    proc.onEllipsis = [this] {
        core::runReported([this] {
            if (const auto row = choose(QStringLiteral("TfrmTVA"))) {
                dsDVI_TVA->edit();
                dsDVI_TVA->setValue(QStringLiteral("proc_tva"), row->value(QStringLiteral("proc_tva")));
            }
        });
    };
    // The registry is asked each time this function is called, not once while the form is built,
    // so a picker registered later still counts.
    proc.ellipsisEnabled = [] { return ui::FormRegistry::instance().isRegistered(QStringLiteral("TfrmTVA")); };
    grid::GridDescription d;
    d.columns = {proc, grid::column("val_baza_impozitare_tva", "val_baza_impozitare_tva", {.format = kValoare}),
                 grid::column("val_tva", "val_tva", {.format = kValoare})};
    d.options.navigator = true;
    gridTVA->setup(d);
    tl->addWidget(gridTVA);
    bar->addWidget(tva, 1);

    auto* fac = new QGroupBox(QStringLiteral("Facturi Asociate"), this);
    auto* fl = new QVBoxLayout(fac);
    gridFacturi = new grid::DataGrid(fac);
    gridFacturi->setObjectName(QStringLiteral("gridFacturi"));
    gridFacturi->setDataset(dsDoc_creare);
    grid::GridDescription df;
    // The columns name the source invoice alone; the declaration's half of the key comes from the
    // master link. There is no picker in the cells: new links are chosen through alegeFacturi.
    df.columns = {grid::column("data_doc_sursa", "data_doc_sursa"), grid::column("tip_doc_sursa", "tip_doc_sursa"),
                  grid::column("nr_doc_sursa", "nr_doc_sursa")};
    df.options.navigator = true;
    gridFacturi->setup(df);
    fl->addWidget(gridFacturi);
    bar->addWidget(fac, 1);
    // A few VAT rates and invoices: the taxes below keep the window's room.
    for (QGroupBox* g : {tva, fac})
        g->setMaximumHeight(120);
}

void TfrmDVI::beforeOpenDocument()
{
    // Opened ahead of the document because loading the header and the payments calls CalcRest
    // through their signals, and those calls do nothing while this record is closed.
    dsCalcule->open();
}

void TfrmDVI::afterOpenDocument()
{
    // The three datasets may be closed, on the first document, or open from the one before;
    // openOrRefresh serves both cases. The rest is computed after them, when the sum paid belongs
    // to the document now shown.
    for (Dataset* ds : {dsDVI_TVA, dsDoc_creare, dsDoc_fin_sum})
        openOrRefresh(ds);
    CalcRest();
}

// Also runs after a line has been posted, when another grid may hold a half-typed row. Datasets in
// edit are therefore passed over, as rereading them would drop that row, and closed ones are left
// closed.
void TfrmDVI::refreshDocument()
{
    DocumentEditorForm::refreshDocument();
    for (Dataset* ds : {dsDVI_TVA, dsDoc_creare, dsDoc_fin_sum})
        if (ds->isOpen() && !ds->isEditing())
            ds->refresh();
}

// Refuses to close while anything is unposted. Text still in a box or cell is first pushed into
// its dataset, because only then does isEditing tell the truth; if that step fails the window
// stays open. The header is tested before the tax, VAT and invoice lines, and nothing is posted or
// cancelled on the user's behalf.
bool TfrmDVI::formCloseQuery()
{
    // A box or a cell being typed in counts as an unposted edit.
    if (!core::runReported([this] { commitTyping(); }))
        return false;
    if (dsDoc->isEditing()) {
        ui::dialogs().information(QStringLiteral("Apasati Commit sau RollBack.."));
        return false;
    }
    // Lines being typed are not thrown away by closing the window.
    if (dsDocPoz->isEditing() || dsDVI_TVA->isEditing() || dsDoc_creare->isEditing()) {
        ui::dialogs().information(QStringLiteral("Tastati Commit sau RollBack"));
        return false;
    }
    return true;
}

void TfrmDVI::formClose()
{
    // These are closed before the base class does its own closing. With dsCalcule closed as well,
    // a header signal that arrives during that step finds CalcRest returning at once.
    for (Dataset* ds : {dsDVI_TVA, dsDoc_creare, dsDoc_fin_sum, dsRegula_contare})
        ds->close();
    dsCalcule->close();
    DocumentEditorForm::formClose();
}

// Called from signals and hooks, often before everything is loaded, so each source is tested
// before it is read. With no current record the default totals are stored, which keeps the
// previous declaration's rest from staying in the box. The isEditing test admits a header that is
// being edited while no row is current.
void TfrmDVI::CalcRest()
{
    if (!dsCalcule->isOpen())
        return;
    invoices::Totals t;
    if (dsDoc->isOpen() && (dsDoc->currentRow() >= 0 || dsDoc->isEditing())) {
        const double platit = dsDoc_fin_sum->isOpen() && !dsDoc_fin_sum->isEmpty()
                                  ? dsDoc_fin_sum->value(QStringLiteral("val_com_sum")).toDouble()
                                  : 0.0;
        // Taxes of 1500.25 with 1000 paid leave 500.25. An overpayment is not cut at zero: 100
        // with 120 paid gives -20. An empty val_mon reads as 0.
        t.valRest = restDVI(dsDoc->value(QStringLiteral("val_mon")).toDouble(), platit);
    }
    dsCalcule->setTotals(t);
}

// Fills the values a new declaration starts with; the date and number are left to the user. The
// currency is set here because headerBeforePost later looks up the posting rule by it, and lei go
// with a rate of 1.
void TfrmDVI::headerNewRecord()
{
    Dataset& d = *dsDoc;
    d.setValue(QStringLiteral("data_crono"), ui::clock().now());
    d.setValue(QStringLiteral("tip_doc"), kTipDocDVI);
    d.setValue(QStringLiteral("moneda"), invoices::kLei);
    d.setValue(QStringLiteral("curs"), 1.0);
    d.setValue(QStringLiteral("emitent"), core::gEmitent);
    d.setValue(QStringLiteral("operator"), core::gEmitent);
    // A missing work point is stored as null, not as an empty string, so the column has one way of
    // saying there is none.
    d.setValue(QStringLiteral("eu_punct_lucru"),
               core::gPunctLucru.isEmpty() ? QVariant() : QVariant(core::gPunctLucru));
    d.setValue(QStringLiteral("da_nu_repartiz_transp_greutate"), false);
    // A new record can be started while the totals are closed, and CalcRest would then leave the
    // box as it was.
    dsCalcule->open();
    CalcRest();
}

// Runs before every post of the header, new or changed. It completes the posting flags, fills the
// accounts if the document account is empty, and deals with the record key last.
void TfrmDVI::headerBeforePost()
{
    Dataset& d = *dsDoc;
    CalcRest();
    invoices::defaultPostingFlags(d);
    // Closed before the currency is set, so that the opening below runs the query with this
    // declaration's currency and cannot show the rule read for an earlier one.
    dsRegula_contare->close();
    dsRegula_contare->setParam(QStringLiteral("moneda"), d.value(QStringLiteral("moneda")), ParamType::Text);
    // A declaration that has its document account keeps every account.
    if (d.value(QStringLiteral("conts_doc")).toString().isEmpty()) {
        // The field conts_doc alone decides. While it is empty all five fields are taken from the
        // rule, so a jurnal entered without an account is replaced as well. If the currency has no
        // rule, the fields stay as they are and the post goes on.
        dsRegula_contare->open();
        if (!dsRegula_contare->isEmpty())
            for (const char* c : {"conts_doc", "conta_doc", "conts_doc_tva", "conta_doc_tva", "jurnal"})
                d.setValue(QString::fromLatin1(c), dsRegula_contare->value(QString::fromLatin1(c)));
        dsRegula_contare->close();
    }
    // The date and number are editable boxes, so this very post can change the record's key. The
    // inherited key steps come last, when the header already holds the values about to be written.
    bindHeaderToRecordKey();
    rememberRecordKey();
}

// Serves the three header boxes that buildHeader gives a picker; another field name does nothing.
// The chosen row must have a column named like the header field, since the same name is used to
// read and to write. The header enters edit only once a row has been chosen.
void TfrmDVI::lookupHeader(const QString& field)
{
    Dataset& d = *dsDoc;
    if (!d.isOpen())
        return;
    std::optional<QVariantMap> row;
    if (field == QLatin1String("partener"))
        row = choose(QStringLiteral("TfrmPartener"), {{QStringLiteral("lblSourceForm"), QStringLiteral("benef_taxe")}});
    else if (field == QLatin1String("tip_doc_fel"))
        row = choose(QStringLiteral("TfrmTip_doc_fel"), {{QStringLiteral("tip_doc"), kTipDocDVI}});
    else if (field == QLatin1String("tip_jurnal_c"))
        row = choose(QStringLiteral("TfrmTip_Jurnal_C"));
    else
        return;
    if (!row)
        return;
    d.edit();
    d.setValue(field, row->value(field));
}

// A field other than imp_taxa is taken to be an account. Either way the chosen row supplies both
// conts and conta, so picking one account of a line replaces the pair and the two stay consistent
// with the nomenclature.
void TfrmDVI::lookupPosition(const QString& field)
{
    Dataset& p = *dsDocPoz;
    if (!p.isOpen())
        return;
    const bool taxa = field == QLatin1String("imp_taxa");
    const auto row = choose(taxa ? QStringLiteral("TfrmImp_taxa") : QStringLiteral("TfrmConta"));
    if (!row)
        return;
    p.edit();
    // The values come from the nomenclature already, so taxaTastata is told to stand aside while
    // they are set and no second query is made. The guard puts the flag back on every way out, an
    // exception included.
    const QScopedValueRollback alegere(m_alegereTaxa, true);
    if (taxa)
        p.setValue(QStringLiteral("imp_taxa"), row->value(QStringLiteral("imp_taxa")));
    p.setValue(QStringLiteral("conts"), row->value(QStringLiteral("conts")));
    p.setValue(QStringLiteral("conta"), row->value(QStringLiteral("conta")));
}

void TfrmDVI::taxaTastata(db::Field& f)
{
    // The flag is up while this class itself sets the tax, either from the picker or in the last
    // lines here; without it, setting the field would start the check again from within. An empty
    // value is let through, so a tax can be cleared while the line is edited.
    if (m_alegereTaxa || db::isEmptyValue(f.value()))
        return;
    // Case and outer spaces do not count: a typed " COMISION " finds an entry written "Comision".
    // If several entries differ only in case, the first in order is taken, so the result does not
    // vary between calls.
    const db::Result r =
        core::dmYRK->pgConn->exec(QStringLiteral(R"(
select imp_taxa, conts, conta from imp_taxa where lower(imp_taxa) = lower(:pimp_taxa) order by imp_taxa limit 1
)"),
                                  db::Params().set(QStringLiteral("pimp_taxa"), f.asString().trimmed()));
    if (r.rowCount() == 0)
        throw db::UserError(QStringLiteral("Taxa '%1' nu exista in nomenclator!").arg(f.asString()));
    // The name as the nomenclature writes it, and its accounts, once the
    // field has taken it.
    const QScopedValueRollback alegere(m_alegereTaxa, true);
    // The indexes are row and column, in the order of the select list above: name, conts, conta.
    // Both accounts are overwritten, including ones chosen by hand before the tax was typed.
    f.setValue(r.value(0, 0));
    dsDocPoz->setValue(QStringLiteral("conts"), r.value(0, 1));
    dsDocPoz->setValue(QStringLiteral("conta"), r.value(0, 2));
}

// Shown without blocking the editor. The window works on the same dsDoc record, so accounts
// changed there become part of the header's pending edit and are saved when the header is posted.
void TfrmDVI::Contare()
{
    auto* f = form<TfrmFurnizori_Contare_DVI>("TfrmFurnizori_Contare_DVI");
    f->follow(dsDoc);
    f->show();
    f->raise();
}

// The links are written with the declaration's key, so without a valid one there is nothing to
// attach to and the action stops before the window is made.
void TfrmDVI::alegeFacturi(bool externe)
{
    if (!context().key().isValid())
        throw db::UserError(QStringLiteral("Nu exista DVI curent"));
    auto* f = form<TfrmDoc_LookUp_Doc>("TfrmDoc_LookUp_Doc");
    const docbase::DocumentKey k = context().key();
    // The key goes in before setExterne is called, because that method copies vDataDoc into the
    // query's parameter.
    f->vDataDoc = k.dataDoc;
    f->vTipDoc = k.tipDoc;
    f->vNrDoc = k.nrDoc;
    f->setExterne(externe);
    // Links are inserted only when the window ends with OK, so after a cancel the list needs no
    // rereading.
    if (f->showModal() == ui::ModalResult::Ok)
        openOrRefresh(dsDoc_creare);
}

void TfrmDVI::FacturiExt()
{
    alegeFacturi(true);
}

void TfrmDVI::FacturiInt()
{
    alegeFacturi(false);
}

void TfrmDVI::VerifBazaI()
{
    const docbase::DocumentKey k = context().key();
    auto* f = form<TfrmVerif_baza_DVI>("TfrmVerif_baza_DVI");
    // Loaded before the window is shown, since showModal does not return until it is closed. The
    // figures come from the database, so changes not yet posted in the editor are not part of the
    // comparison.
    f->deschide(k.dataDoc, k.tipDoc, k.nrDoc);
    f->showModal();
}

void TfrmDVI::ReglarePlati()
{
    // The settlement starts from the header in memory, and refreshDocument afterwards passes over
    // lines in edit. Pending changes to the header, taxes or VAT must therefore be posted or
    // dropped first.
    if (dsDoc->isEditing() || dsDocPoz->isEditing() || dsDVI_TVA->isEditing()) {
        ui::dialogs().information(QStringLiteral("Acceptati/Refuzati intai modificarile de pe DVI!"));
        return;
    }
    const docbase::DocumentKey k = context().key();
    if (!k.isValid())
        throw db::UserError(QStringLiteral("Nu exista DVI curent"));
    auto* g = form<payments::TfrmDVIPlata_reg>("TfrmDVIPlata_reg");
    g->setFromInvoice(*dsDoc);
    // Fixed to lei, the currency headerNewRecord gives each new declaration.
    g->vMoneda = invoices::kLei;
    // For number 125 the text starts "Reglare Plata DVI 125 din " and ends with the document date,
    // day first.
    g->vReprezentand = QStringLiteral("Reglare Plata DVI ") + k.nrDoc + QStringLiteral(" din ")
                       + k.dataDoc.toString(QStringLiteral("dd.MM.yyyy"));
    g->showModal();
    // The settlement changed what was paid.
    refreshDocument();
    CalcRest();
}

// ================================================================ search list

namespace {

docbase::CompanionSpec cautaDescription()
{
    docbase::CompanionSpec s;
    s.objectName = QStringLiteral("frmDVI_Cauta");
    s.title = QStringLiteral("DVI");
    s.editorClass = QStringLiteral("TfrmDVI");
    s.periodEnd = false;
    s.keepsStart = true;
    s.readsClosedList = true;
    s.exportButtons = true;
    s.readOnlyList = true;
    const char* v = kValoare;
    // The first name is the field read, the second the heading shown. They differ for some
    // columns: val_mon appears as taxe and conta_doc as A.
    s.columnSpecs = {grid::column("data_doc", "data_doc"),
                     grid::column("nr_doc", "nr_doc"),
                     grid::column("partener", "partener"),
                     grid::column("val_baza_impozitare_dvi", "baza_impozit", {.format = v}),
                     grid::column("val_mon", "taxe", {.format = v}),
                     grid::column("val_mon_tva", "val_tva", {.format = v}),
                     grid::column("conts_doc", "conts"),
                     grid::column("conta_doc", "A"),
                     grid::column("moneda", "moneda"),
                     grid::column("curs", "curs"),
                     grid::column("val_mon_pl", "val_mon_pl", {.format = v}),
                     grid::column("emitent", "emitent"),
                     grid::column("jurnal", "jurnal"),
                     grid::column("eu_punct_lucru", "eu_punct_lucru"),
                     grid::column("data_export", "data_export"),
                     grid::column("data_import", "data_import"),
                     grid::column("da_nu_validat_contabil", "da_nu_validat_contabil")};
    return s;
}

} // namespace

TfrmDVI_Cauta::TfrmDVI_Cauta(QWidget* parent) : FromDateListCompanion(cautaDescription(), parent) {}

// ================================================================ invoices to attach

TfrmDoc_LookUp_Doc::TfrmDoc_LookUp_Doc(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmDoc_LookUp_Doc"));
    setWindowTitle(QStringLiteral("Facturi"));
    dsDoc_LookUp = new Dataset(core::dmYRK ? core::dmYRK->pgConn : nullptr, this);
    dsDoc_LookUp->setObjectName(QStringLiteral("dsDoc_LookUp"));
    // Only a starting query; setExterne puts in the one for the kind of invoice asked for before
    // the window is shown.
    dsDoc_LookUp->setSql(kSqlFacturiExterne);
    // The tick is the invoice's own flag.
    dsDoc_LookUp->setUpdateTable(QStringLiteral("doc"),
                                 {QStringLiteral("data_doc"), QStringLiteral("tip_doc"), QStringLiteral("nr_doc")});
    auto* l = new QVBoxLayout(this);
    grid = new grid::DataGrid(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setDataset(dsDoc_LookUp);
    grid::GridDescription d;
    for (const char* f : {"data_doc", "tip_doc", "nr_doc", "partener"}) {
        grid::ColumnSpec c = grid::column(f, f);
        // The tick is the one column left open to change. Three of these fields are also the key
        // by which a posted tick finds its invoice.
        c.readOnly = true;
        d.columns.push_back(c);
    }
    grid::ColumnSpec sel = grid::column("selectat", "selectat");
    sel.kind = grid::ColumnSpec::PickList;
    sel.pickList = {QStringLiteral("True"), QStringLiteral("False")};
    d.columns.push_back(sel);
    // The rows are the invoices themselves, not a temporary list: adding or deleting one here
    // would act on the doc table.
    d.options.appendAllowed = false;
    d.options.deleteAllowed = false;
    grid->setup(d);
    // Activating a row anywhere flips its tick, so the pick list in the last column is not the
    // only way to set it.
    connect(grid, &grid::DataGrid::recordActivated, this, [this](int) { core::runReported([this] { toggle(); }); });
    l->addWidget(grid, 1);
    auto* bar = new QHBoxLayout;
    btnQuery = new QPushButton(QStringLiteral("Query"), this);
    btnQuery->setObjectName(QStringLiteral("btnQuery"));
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnQuery, &QPushButton::clicked, this, [this] { core::runReported([this] { query(); }); });
    connect(btnOK, &QPushButton::clicked, this, [this] { core::runReported([this] { ok(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { setModalResult(ui::ModalResult::Cancel); });
    bar->addWidget(btnQuery);
    bar->addStretch(1);
    bar->addWidget(btnOK);
    bar->addWidget(btnCancel);
    l->addLayout(bar);
}

// Needs vDataDoc to be set already. It closes the dataset before changing the query and leaves it
// closed; formShow then opens it through query.
void TfrmDoc_LookUp_Doc::setExterne(bool externe)
{
    dsDoc_LookUp->close();
    dsDoc_LookUp->setSql(externe ? kSqlFacturiExterne : kSqlFacturiInterne);
    dsDoc_LookUp->setParam(QStringLiteral("data_doc_dvi"), vDataDoc, ParamType::Date);
}

void TfrmDoc_LookUp_Doc::query()
{
    // Set again at each query, so the list follows the current vDataDoc even when the window is
    // used for another declaration.
    dsDoc_LookUp->setParam(QStringLiteral("data_doc_dvi"), vDataDoc, ParamType::Date);
    openOrRefresh(dsDoc_LookUp);
}

void TfrmDoc_LookUp_Doc::formShow()
{
    query();
}

void TfrmDoc_LookUp_Doc::formActivate()
{
    core::traducereLaActivare(this);
}

void TfrmDoc_LookUp_Doc::toggle()
{
    Dataset& d = *dsDoc_LookUp;
    if (!d.isOpen() || d.currentRow() < 0)
        return;
    // Each flip is posted by itself, at once. The tick thus stays with the invoice whether the
    // window later ends with OK or Cancel. A null flag reads as false, so the first activation
    // sets it to true.
    d.edit();
    d.setValue(QStringLiteral("selectat"), !d.value(QStringLiteral("selectat")).toBool());
    d.post();
}

// Links the ticked invoices to the declaration whose key the caller put in vDataDoc, vTipDoc and
// vNrDoc. With nothing ticked, no row is inserted and the window still ends with OK.
void TfrmDoc_LookUp_Doc::ok()
{
    Dataset& d = *dsDoc_LookUp;
    // A tick set in the pick list may still be unposted. It is posted before the loop, which moves
    // the current row and reads the ticks from the dataset.
    if (d.isEditing())
        d.post();
    {
        ui::WaitCursor wait;
        grid->setEnabled(false);
        // The loop walks the same dataset the grid shows, so the grid is disabled meanwhile to
        // keep the user from moving the row. The destructor enables it again on every way out,
        // including when an insert fails.
        struct Enable {
            QWidget* w;
            ~Enable() { w->setEnabled(true); }
        } enable{grid};
        // Every ticked invoice is linked, or none is.
        db::Connection& conn = *core::dmYRK->pgConn;
        db::Transaction tx(conn);
        // Record numbers start at 1 and the loop at 0: with three rows it visits records 1, 2 and
        // 3.
        for (int row = 0; row < d.recordCount(); ++row) {
            d.setRecNo(row + 1);
            if (!d.value(QStringLiteral("selectat")).toBool())
                continue;
            conn.exec(
                QStringLiteral(R"(insert into doc_creare (data_doc, tip_doc, nr_doc, data_doc_sursa, tip_doc_sursa,
                        nr_doc_sursa) values (:data_doc, :tip_doc, :nr_doc, :data_doc_sursa, :tip_doc_sursa, :nr_doc_sursa))"),
                db::Params()
                    .set(QStringLiteral("data_doc"), vDataDoc, ParamType::Date)
                    .set(QStringLiteral("tip_doc"), vTipDoc, ParamType::Text)
                    .set(QStringLiteral("nr_doc"), vNrDoc, ParamType::Text)
                    .set(QStringLiteral("data_doc_sursa"), d.value(QStringLiteral("data_doc")), ParamType::Date)
                    .set(QStringLiteral("tip_doc_sursa"), d.value(QStringLiteral("tip_doc")), ParamType::Text)
                    .set(QStringLiteral("nr_doc_sursa"), d.value(QStringLiteral("nr_doc")), ParamType::Text));
        }
        tx.commit();
    }
    // Reached only after the commit. If an insert throws, the result is not set, the window stays
    // open for another try, and the caller does not take the links as made.
    setModalResult(ui::ModalResult::Ok);
}

// ================================================================ tax-base check

TfrmVerif_baza_DVI::TfrmVerif_baza_DVI(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmVerif_baza_DVI"));
    setWindowTitle(QStringLiteral("Verificare baza impozitare DVI"));
    dsVerif = new Dataset(core::dmYRK ? core::dmYRK->pgConn : nullptr, this);
    dsVerif->setObjectName(QStringLiteral("dsVerif"));
    dsVerif->setReadOnly(true);
    dsVerif->setSql(QStringLiteral(R"(
select val_baza_impozitare_dvi, val_baza_impozitare_calculata, diferenta, tip_doc_fel
  from view_verif_baza_dvi
 where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc
)"));
    auto* l = new QVBoxLayout(this);
    grid = new grid::DataGrid(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setDataset(dsVerif);
    grid->setColumns(
        {grid::column("val_baza_impozitare_dvi", "val_baza_impozitare_dvi", {.format = kValoare}),
         grid::column("val_baza_impozitare_calculata", "val_baza_impozitare_calculata", {.format = kValoare}),
         grid::column("diferenta", "diferenta", {.format = kValoare}), grid::column("tip_doc_fel", "tip_doc_fel")});
    l->addWidget(grid);
}

// The window can be used again for another declaration. Setting the parameters does not reload
// rows already read, so an open dataset is queried again, while a closed one is opened.
void TfrmVerif_baza_DVI::deschide(const QDate& dataDoc, const QString& tipDoc, const QString& nrDoc)
{
    dsVerif->setParam(QStringLiteral("data_doc"), dataDoc, ParamType::Date);
    dsVerif->setParam(QStringLiteral("tip_doc"), tipDoc, ParamType::Text);
    dsVerif->setParam(QStringLiteral("nr_doc"), nrDoc, ParamType::Text);
    if (dsVerif->isOpen())
        dsVerif->requery();
    else
        dsVerif->open();
}

// ================================================================ posting settings

TfrmFurnizori_Contare_DVI::TfrmFurnizori_Contare_DVI(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmFurnizori_Contare_DVI"));
    setWindowTitle(QStringLiteral("Contare DVI"));
    dsRegula_contare = new Dataset(core::dmYRK ? core::dmYRK->pgConn : nullptr, this);
    dsRegula_contare->setObjectName(QStringLiteral("dsRegula_contare"));
    dsRegula_contare->setReadOnly(true);
    dsRegula_contare->setSql(QStringLiteral(R"(
select regula_contare.*, tip_doc.jurnal
  from regula_contare
  join tip_doc on tip_doc.tip_doc = regula_contare.tip_doc
 where tip_doc.tip_doc = 'DVI' and regula_contare.moneda = :moneda
)"));
    auto* l = new QVBoxLayout(this);
    // Left empty here: the boxes need a header dataset to bind to, and follow fills the group once
    // it is given one.
    m_group = new QGroupBox(QStringLiteral(" Conturi"), this);
    l->addWidget(m_group);
    btnContareImplicita = new QPushButton(QStringLiteral("Contare implicita (Regula_contare)"), this);
    btnContareImplicita->setObjectName(QStringLiteral("btnContareImplicita"));
    connect(btnContareImplicita, &QPushButton::clicked, this,
            [this] { core::runReported([this] { contareImplicita(); }); });
    l->addWidget(btnContareImplicita);
}

// Called at each showing of the window. The same header returns at once; otherwise a second layout
// and a second set of boxes would be built in the group.
void TfrmFurnizori_Contare_DVI::follow(Dataset* header)
{
    if (m_header == header)
        return;
    m_header = header;
    // The boxes are bound to the editor's record once.
    auto* f = new QFormLayout(m_group);
    // Builds one row with two account boxes and a single button. The button passes only the conts
    // name, from which alege works out which pair to fill. Each box is also entered in m_edits
    // under its field name, which is how edit finds it.
    auto pair = [&](const char* caption, const char* conts, const char* conta) {
        auto* row = new QHBoxLayout;
        for (const char* field : {conts, conta}) {
            auto* e = new ui::DbEdit(header, QString::fromLatin1(field), m_group);
            e->setObjectName(QString::fromLatin1(field));
            m_edits[QString::fromLatin1(field)] = e;
            row->addWidget(e);
        }
        auto* b = new QToolButton(m_group);
        b->setText(QStringLiteral("..."));
        b->setObjectName(QString::fromLatin1(conts) + QStringLiteral("_btn"));
        // A copy kept by the click handler, which runs long after this helper has returned.
        const QString field = QString::fromLatin1(conts);
        connect(b, &QToolButton::clicked, this, [this, field] { core::runReported([&] { alege(field); }); });
        row->addWidget(b);
        f->addRow(QString::fromLatin1(caption), row);
    };
    pair("Document", "conts_doc", "conta_doc");
    pair("TVA", "conts_doc_tva", "conta_doc_tva");
    auto* jrow = new QHBoxLayout;
    auto* j = new ui::DbEdit(header, QStringLiteral("jurnal"), m_group);
    j->setObjectName(QStringLiteral("jurnal"));
    m_edits[QStringLiteral("jurnal")] = j;
    jrow->addWidget(j);
    auto* jb = new QToolButton(m_group);
    jb->setText(QStringLiteral("..."));
    jb->setObjectName(QStringLiteral("jurnal_btn"));
    connect(jb, &QToolButton::clicked, this,
            [this] { core::runReported([this] { alege(QStringLiteral("jurnal")); }); });
    jrow->addWidget(jb);
    f->addRow(QStringLiteral("Jurnal"), jrow);
    // The check box is not entered in m_edits, so edit returns null for its field name.
    f->addRow(new ui::DbCheckBox(header, QStringLiteral("da_nu_validat_contabil"),
                                 QStringLiteral("DaNuValidatContabil"), m_group));
}

// A field name without a box gives null, so the caller has to test the result.
QLineEdit* TfrmFurnizori_Contare_DVI::edit(const QString& field) const
{
    const auto it = m_edits.find(field);
    return it == m_edits.end() ? nullptr : it->second;
}

void TfrmFurnizori_Contare_DVI::alege(const QString& field)
{
    if (!m_header || !m_header->isOpen())
        return;
    // The journal is a single field with its own picker, so it is handled apart from the account
    // pairs.
    if (field == QLatin1String("jurnal")) {
        if (const auto row = choose(QStringLiteral("TfrmJurnal"))) {
            m_header->edit();
            m_header->setValue(QStringLiteral("jurnal"), row->value(QStringLiteral("jurnal")));
        }
        return;
    }
    const auto row = choose(QStringLiteral("TfrmConta"));
    if (!row)
        return;
    // The name conts_doc_tva selects the VAT pair and any other name the document pair. The header
    // is put into edit but not posted: the editor's own post saves the accounts.
    const bool tva = field == QLatin1String("conts_doc_tva");
    m_header->edit();
    m_header->setValue(tva ? QStringLiteral("conts_doc_tva") : QStringLiteral("conts_doc"),
                       row->value(QStringLiteral("conts")));
    m_header->setValue(tva ? QStringLiteral("conta_doc_tva") : QStringLiteral("conta_doc"),
                       row->value(QStringLiteral("conta")));
}

// Applies the rule on request, so unlike headerBeforePost it replaces accounts already there. It
// writes the document pair and the journal and leaves the two VAT accounts as they are. A header
// being edited is accepted even when it has no current row.
void TfrmFurnizori_Contare_DVI::contareImplicita()
{
    if (!m_header || !m_header->isOpen() || (m_header->currentRow() < 0 && !m_header->isEditing()))
        return;
    dsRegula_contare->close();
    dsRegula_contare->setParam(QStringLiteral("moneda"), m_header->value(QStringLiteral("moneda")), ParamType::Text);
    dsRegula_contare->open();
    // Leaving before edit is called means that a currency without a rule does not put the header
    // into edit, which would keep the editor from closing.
    if (dsRegula_contare->isEmpty())
        return;
    // The new values wait in the header's edit. Once conts_doc is filled, headerBeforePost no
    // longer fetches the rule, so what is set here, or changed by hand afterwards, is what gets
    // saved.
    m_header->edit();
    for (const char* c : {"conts_doc", "conta_doc", "jurnal"})
        m_header->setValue(QString::fromLatin1(c), dsRegula_contare->value(QString::fromLatin1(c)));
}

void TfrmFurnizori_Contare_DVI::formActivate()
{
    core::traducereLaActivare(this);
}

} // namespace yrk::documents::external
