/*
 * Stores arrangements of grids in the grid_style table and puts them back, from a window listing
 * one grid's layouts or directly through restaurareUltimulStil. Opening the window leads from
 * afiseaza to citesteLista, which fixes the grid and name the list is read for and opens ds_style;
 * Salveaza and Restaureaza then work on that pair and on the current row. That an issuer changes
 * only its own rows is enforced by the hooks of ds_style, so it holds for edits in the list as
 * well as for the buttons. The direct restore reads through dsStyleUser and leaves the list alone.
 */
#include "gridtools/frmgridstyle.h"

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "core/globals.h"
#include "core/traducere.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/gridlayout.h"
#include "platform/grid/navigator.h"
#include "platform/ui/services.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace yrk::gridtools {

const QString TfrmGridStyle::kMesajModificare =
    QStringLiteral("Nu puteti modifica o inregistare creata de alt emitent!");
const QString TfrmGridStyle::kMesajStergere = QStringLiteral("Nu puteti sterge o inregistare creata de alt emitent!");
const QString TfrmGridStyle::kMesajStilInvalid = QStringLiteral("Style invalid!");

namespace {

const QString kSqlStyle = QStringLiteral(
    R"(select grid_name, style_name, data_creare, emitent, grid_style_string, discontinued, grid_style_bytea, grid_Style_lo from grid_style where grid_name = :pGrid order by style_name)");

// Picks the row with the newest data_creare for this grid and issuer: of rows made on 3 and 5
// March, the one of 5 March. The date is set when a row is made, and saving over that row does not
// move it. Each value is bound under two names, one for the outer query and one for the subquery.
const QString kSqlStyleUser = QStringLiteral(
    R"(select * from grid_style where grid_name = :pGrid and emitent = :pUser and data_creare in (select max(data_creare) from grid_style where grid_name= :pGrid1 and emitent= :pUser1) limit 1)");

// A row belongs to the issuer that created it; a row without an owner
// belongs to nobody.
bool alEmitentului(const db::Dataset& ds)
{
    // The null test counts even when gEmitent is empty: a row without an owner is refused by both
    // hooks below.
    const db::Field& f = ds.field(QStringLiteral("emitent"));
    return !f.isNull() && f.asString() == core::gEmitent;
}

} // namespace

TfrmGridStyle::TfrmGridStyle(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmGridStyle"));
    setWindowTitle(QStringLiteral("Grid Style"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);

    // Neither dataset has a connection yet; citesteLista and restaurareUltimulStil set it just
    // before they read.
    ds_style = new db::Dataset(nullptr, this);
    ds_style->setObjectName(QStringLiteral("ds_style"));
    ds_style->setSql(kSqlStyle);
    // A layout is found again by grid, name and owner.
    ds_style->setUpdateTable(QStringLiteral("grid_style"),
                             {QStringLiteral("grid_name"), QStringLiteral("style_name"), QStringLiteral("emitent")});
    ds_style->setRefreshAfterPost(true);
    // A new row takes the name the list was read for, not v_grid_name, which may have been set for
    // another grid since. The owner filled in here is what lets the row through beforePost.
    ds_style->onNewRecord = [this](db::Dataset& ds) {
        ds.setValue(QStringLiteral("grid_name"), m_gridLista);
        ds.setValue(QStringLiteral("data_creare"), ui::clock().today());
        ds.setValue(QStringLiteral("emitent"), core::gEmitent);
    };
    // Throwing here stops the post wherever it started: in the list itself, in Salveaza or in the
    // conversion done by Restaureaza.
    ds_style->beforePost = [](db::Dataset& ds) {
        if (!alEmitentului(ds))
            throw db::UserError(kMesajModificare);
    };
    ds_style->beforeDelete = [](db::Dataset& ds) {
        if (!alEmitentului(ds))
            throw db::UserError(kMesajStergere);
    };

    dsStyleUser = new db::Dataset(nullptr, this);
    dsStyleUser->setObjectName(QStringLiteral("dsStyleUser"));
    dsStyleUser->setSql(kSqlStyleUser);
    dsStyleUser->setReadOnly(true);

    auto* main = new QVBoxLayout(this);
    auto* top = new QHBoxLayout();
    lblGrid = new QLabel(QStringLiteral("Grid"), this);
    lblGridName = new QLabel(this);
    lblGridName->setObjectName(QStringLiteral("lblGridName"));
    QFont bold = lblGridName->font();
    bold.setBold(true);
    lblGridName->setFont(bold);
    top->addWidget(lblGrid);
    top->addWidget(lblGridName, 1);
    main->addLayout(top);

    gridStiluri = new grid::DataGrid(this);
    gridStiluri->setObjectName(QStringLiteral("gridStiluri"));
    grid::GridDescription d;
    grid::ColumnSpec name;
    name.field = QStringLiteral("style_name");
    name.caption = QStringLiteral("Nume stil");
    name.width = 200;
    grid::ColumnSpec created;
    created.field = QStringLiteral("data_creare");
    created.caption = QStringLiteral("Data creare");
    created.readOnly = true;
    created.width = 80;
    grid::ColumnSpec owner;
    owner.field = QStringLiteral("emitent");
    owner.caption = QStringLiteral("Emitent");
    // Read only because the ownership check judges a row by this very field; onNewRecord fills it.
    owner.readOnly = true;
    owner.width = 120;
    grid::ColumnSpec inactive;
    inactive.field = QStringLiteral("discontinued");
    inactive.caption = QStringLiteral("inactiv");
    inactive.kind = grid::ColumnSpec::CheckBox;
    inactive.width = 50;
    d.columns = {name, created, owner, inactive};
    d.options.navigator = true;
    d.options.filterCaseInsensitive = true;
    gridStiluri->setup(d);
    gridStiluri->setDataset(ds_style);
    // Rows are posted by "Salveaza" or by leaving them.
    gridStiluri->navigator()->setButtons({grid::Navigator::First, grid::Navigator::Prior, grid::Navigator::Next,
                                          grid::Navigator::Last, grid::Navigator::Insert, grid::Navigator::Delete,
                                          grid::Navigator::Edit, grid::Navigator::Cancel, grid::Navigator::Refresh});
    gridStiluri->setMinimumSize(460, 220);
    main->addWidget(gridStiluri, 1);

    auto* bottom = new QHBoxLayout();
    rgFiltru = new QGroupBox(QStringLiteral(" Filtru "), this);
    rgFiltru->setObjectName(QStringLiteral("rgFiltru"));
    auto* filtre = new QHBoxLayout(rgFiltru);
    rbActive = new QRadioButton(QStringLiteral("active"), rgFiltru);
    rbInactive = new QRadioButton(QStringLiteral("inactive"), rgFiltru);
    rbToate = new QRadioButton(QStringLiteral("toate"), rgFiltru);
    // Agrees with the unfiltered list the window starts with. setChecked does not emit clicked, so
    // FiltruClick is not run here.
    rbToate->setChecked(true);
    filtre->addWidget(rbActive);
    filtre->addWidget(rbInactive);
    filtre->addWidget(rbToate);
    connect(rbActive, &QRadioButton::clicked, this, [this] { core::runReported([this] { FiltruClick(0); }); });
    connect(rbInactive, &QRadioButton::clicked, this, [this] { core::runReported([this] { FiltruClick(1); }); });
    connect(rbToate, &QRadioButton::clicked, this, [this] { core::runReported([this] { FiltruClick(2); }); });
    bottom->addWidget(rgFiltru);
    bottom->addStretch(1);
    btnSalveaza = new QPushButton(QStringLiteral("Salveaza"), this);
    btnSalveaza->setObjectName(QStringLiteral("btnSalveaza"));
    btnRestaureaza = new QPushButton(QStringLiteral("Restaureaza"), this);
    btnRestaureaza->setObjectName(QStringLiteral("btnRestaureaza"));
    // Both actions can throw, for instance on another issuer's row, and a Qt slot must not let an
    // exception out, hence runReported.
    connect(btnSalveaza, &QPushButton::clicked, this, [this] { core::runReported([this] { Salveaza(); }); });
    connect(btnRestaureaza, &QPushButton::clicked, this, [this] { core::runReported([this] { Restaureaza(); }); });
    bottom->addWidget(btnSalveaza);
    bottom->addWidget(btnRestaureaza);
    main->addLayout(bottom);
}

TfrmGridStyle::~TfrmGridStyle()
{
    // Clears the global only when it points here, so that creazaFrmGridStyle builds a new window
    // instead of returning a deleted one.
    if (frmGridStyle == this)
        frmGridStyle = nullptr;
}

void TfrmGridStyle::setConnection(db::Connection* conn)
{
    m_conn = conn;
}

db::Connection* TfrmGridStyle::connection() const
{
    // Looked up again at each read, so a connection set later counts from the next read on. Null
    // when neither source has one.
    if (m_conn)
        return m_conn;
    return core::dmYRK ? core::dmYRK->pgConn : nullptr;
}

QObject* TfrmGridStyle::vGridObject() const
{
    return v_grid.data();
}

void TfrmGridStyle::setVGridObject(QObject* g)
{
    // An object that is not a DataGrid becomes null, and the buttons then do nothing once the list
    // is read for it.
    v_grid = qobject_cast<grid::DataGrid*>(g);
}

void TfrmGridStyle::afiseaza(const QString& gridName, grid::DataGrid* grid)
{
    // Both fields must be set before the list is read, because citesteLista copies them.
    v_grid_name = gridName;
    v_grid = grid;
    // show() does nothing for a window already open, so its list is read here.
    if (isVisible())
        citesteLista();
    else
        show();
    raise();
    activateWindow();
}

void TfrmGridStyle::citesteLista()
{
    // From here on the buttons and new rows use these copies. Reading v_grid directly instead
    // would let a restore on another screen redirect Salveaza to a grid whose layouts are not
    // listed.
    m_gridLista = v_grid_name;
    m_vGridLista = v_grid;
    lblGridName->setText(m_gridLista);
    if (ds_style->isOpen())
        ds_style->close();
    ds_style->setParam(QStringLiteral("pGrid"), m_gridLista, db::ParamType::Text);
    ds_style->setConnection(connection());
    ds_style->open();
}

void TfrmGridStyle::formShow()
{
    // The size must be final before the centre is computed. On a free area of 1920 x 1040, a
    // window of 500 x 400 goes to (959 - 249, 519 - 199) = (710, 320).
    adjustSize();
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    citesteLista();
}

void TfrmGridStyle::formActivate()
{
    core::traducereLaActivare(this);
}

void TfrmGridStyle::formClose()
{
    // The next show reads the list anew, so nothing is kept open for a hidden window.
    ds_style->close();
}

void TfrmGridStyle::FiltruClick(int index)
{
    gridStiluri->beginFilterUpdate();
    // Ends the filter update on each way out, also when adding the condition throws; the begin
    // call above would otherwise stay unmatched.
    struct End {
        grid::DataGrid* g;
        ~End() { g->endFilterUpdate(); }
    } end{gridStiluri};
    // The previous condition goes first. Without this, pressing "active" and then "inactive" would
    // leave both conditions in the filter.
    gridStiluri->clearFilter();
    m_filtru = 0;
    // Index 0 asks for discontinued = false and 1 for discontinued = true; any other value shows
    // all rows.
    if (index == 0 || index == 1) {
        const bool inactive = index == 1;
        m_filtru =
            gridStiluri->addFilterCondition(QStringLiteral("discontinued"), grid::FilterOperator::Equal, inactive,
                                            inactive ? QStringLiteral("True") : QStringLiteral("False"));
        gridStiluri->setFilterActive(true);
    } else {
        gridStiluri->setFilterActive(false);
    }
}

void TfrmGridStyle::Salveaza()
{
    // The window does not block the screens, so the grid may be destroyed while the list is open.
    // The QPointer is then null and the button does nothing.
    grid::DataGrid* g = m_vGridLista;
    if (!g)
        return;
    ui::WaitCursor wait;
    // The layout is taken before the row is touched, so a failure here leaves the dataset as it
    // was.
    const QByteArray bytes = g->currentLayout().toBytes();
    // The current row is overwritten; with no row in the list (or none the
    // list shows) a new one is made.
    if (!ds_style->isEditing()) {
        // Reached only when no edit is under way: a new row whose name has just been typed is
        // completed and posted below, not replaced by another.
        if (gridStiluri->recordCount() == 0)
            ds_style->append();
        else
            ds_style->edit();
    }
    ds_style->setValue(QStringLiteral("grid_style_string"), QStringLiteral(" "));
    // Saving into an inactive row makes it active again.
    ds_style->setValue(QStringLiteral("discontinued"), false);
    ds_style->setValue(QStringLiteral("grid_style_bytea"), bytes);
    ds_style->post();
}

// Parses first and applies after, so unreadable bytes leave the grid as it was. The user is told
// here; callers need only stop on false.
bool TfrmGridStyle::aplicaStil(grid::DataGrid* g, const QByteArray& bytes)
{
    const auto layout = grid::GridLayout::fromBytes(bytes);
    if (!layout) {
        ui::dialogs().information(kMesajStilInvalid);
        return false;
    }
    g->applyLayout(*layout);
    // Set after the layout, so that the footers stay visible whatever mode the layout brought.
    g->setGroupFooterMode(grid::GroupFooterMode::Always);
    return true;
}

void TfrmGridStyle::Restaureaza()
{
    grid::DataGrid* g = m_vGridLista;
    if (!g)
        return;
    if (!ds_style->isOpen() || gridStiluri->recordCount() == 0) {
        ui::dialogs().information(kMesajStilInvalid);
        return;
    }
    // The binary form wins whenever it is present. That is why Salveaza can put a mere blank in
    // the text column: this method does not look at it for such a row.
    const db::Field& bytea = ds_style->field(QStringLiteral("grid_style_bytea"));
    if (!bytea.isNull()) {
        aplicaStil(g, bytea.value().toByteArray());
        return;
    }
    const db::Field& text = ds_style->field(QStringLiteral("grid_style_string"));
    if (text.isNull()) {
        ui::dialogs().information(kMesajStilInvalid);
        return;
    }
    // The same bytes are parsed now and stored below, so the converted row holds exactly what was
    // just applied. Text that cannot be read returns before the row is edited.
    const QByteArray bytes = text.asString().toUtf8();
    {
        ui::WaitCursor wait;
        if (!aplicaStil(g, bytes))
            return;
    }
    // The row moves to the current form; the ownership rule applies, so a
    // row of another issuer is refused after its layout was restored.
    gridStiluri->setUpdatesEnabled(false);
    // Turns painting of the list back on, also when the post is refused and the exception passes
    // through.
    struct Resume {
        grid::DataGrid* g;
        ~Resume() { g->setUpdatesEnabled(true); }
    } resume{gridStiluri};
    ds_style->edit();
    ds_style->setValue(QStringLiteral("grid_style_string"), QStringLiteral(" "));
    ds_style->setValue(QStringLiteral("discontinued"), false);
    ds_style->setValue(QStringLiteral("grid_style_bytea"), bytes);
    try {
        ds_style->post();
    } catch (...) {
        // Nothing was written: the row goes back to what is stored.
        ds_style->cancel();
        throw;
    }
}

TfrmGridStyle* creazaFrmGridStyle()
{
    // Built without a parent, so no screen takes the window down with it when it closes.
    if (!frmGridStyle)
        frmGridStyle = new TfrmGridStyle();
    return frmGridStyle;
}

void afiseazaStiluriGrid(const QString& gridName, grid::DataGrid* grid)
{
    ui::WaitCursor wait;
    creazaFrmGridStyle()->afiseaza(gridName, grid);
}

bool restaurareUltimulStil(const QString& gridName, grid::DataGrid* grid, SursaStil sursa)
{
    TfrmGridStyle* f = creazaFrmGridStyle();
    // Only the public fields change. A list that is open keeps its own pair, and its buttons still
    // act on the grid it was read for.
    f->v_grid_name = gridName;
    f->v_grid = grid;
    db::Dataset* ds = f->dsStyleUser;
    ds->setParam(QStringLiteral("pGrid"), gridName, db::ParamType::Text);
    ds->setParam(QStringLiteral("pGrid1"), gridName, db::ParamType::Text);
    ds->setParam(QStringLiteral("pUser"), core::gEmitent, db::ParamType::Text);
    ds->setParam(QStringLiteral("pUser1"), core::gEmitent, db::ParamType::Text);
    ds->setConnection(f->connection());
    // The dataset is left open after a call, so later calls come through refresh with the
    // parameters just set.
    if (ds->isOpen())
        ds->refresh();
    else
        ds->open();

    ui::WaitCursor wait;
    QByteArray bytes;
    if (sursa == SursaStil::Bytea) {
        // Having no layout is normal for this source, so the screen opens without a message; the
        // text source below reports it.
        if (ds->isEmpty() || ds->field(QStringLiteral("grid_style_bytea")).isNull())
            return false;
        bytes = ds->field(QStringLiteral("grid_style_bytea")).value().toByteArray();
    } else {
        if (ds->isEmpty() || ds->field(QStringLiteral("grid_style_string")).isNull()) {
            ui::dialogs().information(QStringLiteral("Nu aveti creat Style implicit la ArticolUpdate!"));
            return false;
        }
        bytes = ds->field(QStringLiteral("grid_style_string")).asString().toUtf8();
    }
    // From here both sources go the same way: bytes that do not parse are reported and the grid
    // keeps its arrangement.
    const auto layout = grid::GridLayout::fromBytes(bytes);
    if (!layout) {
        ui::dialogs().information(TfrmGridStyle::kMesajStilInvalid);
        return false;
    }
    grid->applyLayout(*layout);
    grid->setGroupFooterMode(grid::GroupFooterMode::Always);
    return true;
}

} // namespace yrk::gridtools
