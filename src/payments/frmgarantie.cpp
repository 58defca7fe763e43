/*
 * Edits the guarantee schedule and the due-date schedule of one document, and shows the guarantees
 * held in account that refer to it. The opener first calls follow(), which closes the lists and
 * ties them to the header record and document key; formShow() then opens them, so the rows belong
 * to the document followed last. Edits go from the grids into the datasets, where change handlers
 * on the guarantee schedule recompute its VAT. The derived windows reuse this setup and change
 * only what differs, such as which lists may be modified.
 */
#include "frmgarantie.h"

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "core/traducere.h"
#include "money.h"
#include "nomenclatures/chooser.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/navigator.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace yrk::payments {

namespace {

// The key columns of the document, under the same names throughout. The gar_in_cont query filters
// on its _com columns but still calls its parameters data_doc, tip_doc and nr_doc, so one set of
// links serves every list.
std::vector<db::MasterLink> keyLinks()
{
    return {{QStringLiteral("data_doc"), QStringLiteral("data_doc"), QStringLiteral("data_doc")},
            {QStringLiteral("tip_doc"), QStringLiteral("tip_doc"), QStringLiteral("tip_doc")},
            {QStringLiteral("nr_doc"), QStringLiteral("nr_doc"), QStringLiteral("nr_doc")}};
}

} // namespace

// Extracts the VAT already contained in a gross amount, rather than adding it on top: 1190 at 19
// percent gives 19 * 1190 / 119 = 190.00, and 1000 gives 159.66. A zero rate gives zero.
double tvaGarantie(double valoare, double procent)
{
    return roundHalfEven(procent * valoare / (procent + 100), 2);
}

TfrmGarantie_::TfrmGarantie_(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmGarantie_"));
    setWindowTitle(QStringLiteral("Garantii"));
    dsDocScadentaGar = new db::Dataset(core::pgConn(), this);
    dsDocScadentaGar->setObjectName(QStringLiteral("dsDocScadentaGar"));
    dsDocScadentaGar->setSql(QStringLiteral(R"(select * from doc_scadenta_gar
 where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc
 order by data_scadenta_gar)"));
    dsDocScadentaGar->setUpdateTable(QStringLiteral("doc_scadenta_gar"), {QStringLiteral("id_doc_scadenta_gar")});
    // The query selects by document key, so a new row must carry that key or it would vanish from
    // the list at the next read. m_key is read when the row is added, not now, so follow() has to
    // come first.
    dsDocScadentaGar->onNewRecord = [this](db::Dataset& ds) {
        ds.setValue(QStringLiteral("data_doc"), m_key.dataDoc);
        ds.setValue(QStringLiteral("tip_doc"), m_key.tipDoc);
        ds.setValue(QStringLiteral("nr_doc"), m_key.nrDoc);
    };
    dsDocScadentaGar->afterOpen = [](db::Dataset& ds) {
        // A new rate recomputes the VAT from the amount in the row. The result goes into
        // val_mon_gar_tva, which has no handler here, so the two handlers cannot trigger each
        // other.
        ds.field(QStringLiteral("proc_tva")).onChange = [](db::Field& f) {
            db::Dataset& d = f.dataset();
            d.setValue(QStringLiteral("val_mon_gar_tva"),
                       tvaGarantie(d.field(QStringLiteral("val_mon_gar")).asDouble(), f.asDouble()));
        };
        // The same calculation from the other side. While the rate is still null the VAT is left
        // alone; entering the rate later fills it in.
        ds.field(QStringLiteral("val_mon_gar")).onChange = [](db::Field& f) {
            db::Dataset& d = f.dataset();
            const db::Field& proc = d.field(QStringLiteral("proc_tva"));
            // A negative rate leaves the VAT as it was typed.
            if (!proc.isNull() && proc.asDouble() >= 0)
                d.setValue(QStringLiteral("val_mon_gar_tva"), tvaGarantie(f.asDouble(), proc.asDouble()));
        };
    };
    // Here the followed document is matched through the _com columns, while the _fin columns shown
    // in the grid name the other document of the pair. Read-only in this base window; TfrmGarantie
    // lifts that.
    dsGarInCont = new db::Dataset(core::pgConn(), this);
    dsGarInCont->setObjectName(QStringLiteral("dsGarInCont"));
    dsGarInCont->setSql(QStringLiteral(R"(select * from gar_in_cont
 where data_doc_com = :data_doc and tip_doc_com = :tip_doc and nr_doc_com = :nr_doc
 order by data_doc_fin, tip_doc_fin, nr_doc_fin)"));
    dsGarInCont->setReadOnly(true);

    auto* l = new QVBoxLayout(this);
    cxTextEdit1 = new QLineEdit(this);
    cxTextEdit1->setObjectName(QStringLiteral("cxTextEdit1"));
    cxTextEdit1->setReadOnly(true);
    l->addWidget(cxTextEdit1);
    l->addWidget(new QLabel(QStringLiteral("Garantii"), this));
    gridGar = new grid::DataGrid(this);
    gridGar->setDataset(dsDocScadentaGar);
    grid::ColumnSpec tva{QStringLiteral("proc_tva"), QStringLiteral("%TVA")};
    tva.kind = grid::ColumnSpec::Ellipsis;
    tva.onEllipsis = [this] { core::runReported([this] { alegeTva(); }); };
    gridGar->setColumns({{QStringLiteral("data_scadenta_gar"), QStringLiteral("DataScadentaGarantie")},
                         {QStringLiteral("val_mon_gar"), QStringLiteral("ValMonGarantie")},
                         {QStringLiteral("val_mon_gar_tva"), QStringLiteral("ValMonGarantieTVA")},
                         tva});
    // The schedule takes, edits, deletes and posts its rows through its navigator.
    grid::GridOptions withNavigator;
    withNavigator.navigator = true;
    gridGar->setOptions(withNavigator);
    l->addWidget(gridGar);
    l->addWidget(new QLabel(QStringLiteral("Garantii blocate in cont"), this));
    gridGarInCont = new grid::DataGrid(this);
    gridGarInCont->setDataset(dsGarInCont);
    gridGarInCont->setColumns({{QStringLiteral("data_doc_fin"), QStringLiteral("DataDocFin")},
                               {QStringLiteral("tip_doc_fin"), QStringLiteral("TipDocFin")},
                               {QStringLiteral("nr_doc_fin"), QStringLiteral("NrDocFin")},
                               {QStringLiteral("val_mon_gar"), QStringLiteral("ValMonGarantie")},
                               {QStringLiteral("data_scadenta_gar"), QStringLiteral("DataScadentaGarantie")},
                               {QStringLiteral("data_repartizare"), QStringLiteral("DataRepartizare")}});
    l->addWidget(gridGarInCont);
}

// The key is copied, so a later change of the header's key does not reach new schedule rows until
// this is called again. Both lists are closed before they are relinked, and formShow() opens them.
void TfrmGarantie_::follow(db::Dataset* header, const docbase::DocumentKey& key)
{
    m_key = key;
    for (db::Dataset* ds : {dsDocScadentaGar, dsGarInCont}) {
        ds->close();
        ds->setMaster(header, keyLinks());
    }
}

// Sets the rate of the current schedule row from the picker. Edit mode is entered only after a
// choice, so a cancelled pick leaves the row untouched. Setting proc_tva also runs its change
// handler, which updates the VAT; the row is left unposted.
void TfrmGarantie_::alegeTva()
{
    const auto row = nomenclatures::choose(QStringLiteral("TfrmTVA"));
    if (!row)
        return;
    if (!dsDocScadentaGar->isEditing())
        dsDocScadentaGar->edit();
    dsDocScadentaGar->setValue(QStringLiteral("proc_tva"), row->value(QStringLiteral("proc_tva")));
}

void TfrmGarantie_::formShow()
{
    for (db::Dataset* ds : {dsDocScadentaGar, dsGarInCont}) {
        if (ds->isOpen())
            ds->refresh();
        else
            ds->open();
    }
}

void TfrmGarantie_::formActivate()
{
    core::traducereLaActivare(this);
}

// Runs after the base constructor, so it overrides the read-only setting made there. The update
// table and its id column tell the dataset where changed or deleted rows are written.
TfrmGarantie::TfrmGarantie(QWidget* parent) : TfrmGarantie_(parent)
{
    setObjectName(QStringLiteral("frmGarantie"));
    dsGarInCont->setReadOnly(false);
    dsGarInCont->setUpdateTable(QStringLiteral("gar_in_cont"), {QStringLiteral("id_gar_in_cont")});
    // Cells cannot be typed into and rows cannot be appended, and the navigator gets no insert
    // button; existing rows are handled through its buttons. The options must turn the navigator
    // on before navigator() is used below.
    grid::GridOptions o;
    o.editable = false;
    o.appendAllowed = false;
    o.navigator = true;
    gridGarInCont->setOptions(o);
    gridGarInCont->navigator()->setButtons({grid::Navigator::Delete, grid::Navigator::Edit, grid::Navigator::Post,
                                            grid::Navigator::Cancel, grid::Navigator::Refresh});
}

// Reopens both lists at every show instead of refreshing open ones as the base does. Opening the
// schedule also runs afterOpen, which attaches the VAT handlers again.
void TfrmGarantie::formShow()
{
    for (db::Dataset* ds : {dsDocScadentaGar, dsGarInCont}) {
        ds->close();
        ds->open();
    }
}

TfrmDataScadentaFurnizor::TfrmDataScadentaFurnizor(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmDataScadentaFurnizor"));
    setWindowTitle(QStringLiteral("Scadente multiple"));
    dsDocScadenta = new db::Dataset(core::pgConn(), this);
    dsDocScadenta->setObjectName(QStringLiteral("dsDocScadenta"));
    dsDocScadenta->setSql(QStringLiteral(R"(select * from doc_scadenta
 where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc
 order by data_scadenta)"));
    dsDocScadenta->setUpdateTable(QStringLiteral("doc_scadenta"), {QStringLiteral("id_doc_scadenta")});
    auto* l = new QVBoxLayout(this);
    grid = new grid::DataGrid(this);
    grid->setDataset(dsDocScadenta);
    grid->setColumns({{QStringLiteral("data_scadenta"), QStringLiteral("DataScadenta")},
                      {QStringLiteral("val_mon_scadenta"), QStringLiteral("ValMonScadenta")}});
    grid::GridOptions withNavigator;
    withNavigator.navigator = true;
    grid->setOptions(withNavigator);
    l->addWidget(grid);
}

// Closing first keeps the previous document's rows from staying on view. The key values are set as
// parameters directly, in addition to the link to the header.
void TfrmDataScadentaFurnizor::follow(db::Dataset* header, const docbase::DocumentKey& key)
{
    dsDocScadenta->close();
    dsDocScadenta->setParam(QStringLiteral("data_doc"), key.dataDoc);
    dsDocScadenta->setParam(QStringLiteral("tip_doc"), key.tipDoc);
    dsDocScadenta->setParam(QStringLiteral("nr_doc"), key.nrDoc);
    dsDocScadenta->setMaster(header, keyLinks());
}

// formClose() closes the list, so a show after it takes the open branch; the refresh serves a show
// while the list is still open.
void TfrmDataScadentaFurnizor::formShow()
{
    if (dsDocScadenta->isOpen())
        dsDocScadenta->refresh();
    else
        dsDocScadenta->open();
}

void TfrmDataScadentaFurnizor::formActivate()
{
    core::traducereLaActivare(this);
}

// An unposted row is dropped with the list.
void TfrmDataScadentaFurnizor::formClose()
{
    // The cancel comes before the close so that no half-typed due date is still pending when the
    // dataset shuts.
    if (dsDocScadenta->isEditing())
        dsDocScadenta->cancel();
    dsDocScadenta->close();
}

// The same window and behaviour under another object name, which replaces the one the base
// constructor has just set.
TfrmScadentaF::TfrmScadentaF(QWidget* parent) : TfrmDataScadentaFurnizor(parent)
{
    setObjectName(QStringLiteral("frmScadentaF"));
}

} // namespace yrk::payments
