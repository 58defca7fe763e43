/*
 * Shows one article as a single editable grid row, with columns built from the article table
 * itself. setArticol closes the dataset and stores the name, and showing the form then opens it,
 * which builds the columns on the first opening. Only after that is the saved layout restored,
 * since it needs columns to apply to. Edits must be committed or rolled back before the window may
 * close.
 */
#include "nomenclatures/articol/frmarticolupdate.h"

#include "core/dmyrk.h"
#include "core/globals.h"
#include "core/traducere.h"
#include "gridtools/frmgridstyle.h"
#include "platform/db/error.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/services.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace yrk::nomenclatures::articol {

namespace {

const QString kSqlArticolUpdate = QStringLiteral(R"(select * from articol where articol = :pArticol)");
// Restoring and customising must use the same key, or the layout saved in one would not be found
// by the other.
const QString kGridStilUpdate = QStringLiteral("ArticolUpdate");

} // namespace

TfrmArticolUpdate::TfrmArticolUpdate(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmArticolUpdate"));
    setWindowTitle(QStringLiteral("Actualizare articol"));

    // Without the data module the dataset is built with a null connection, so the form can still
    // be constructed.
    dsArticolUpdate = new db::Dataset(core::dmYRK ? core::dmYRK->pgConn : nullptr, this);
    dsArticolUpdate->setObjectName(QStringLiteral("dsArticolUpdate"));
    dsArticolUpdate->setSql(kSqlArticolUpdate);
    // Starts with no article; setArticol supplies the name before the form is shown.
    dsArticolUpdate->setParam(QStringLiteral("pArticol"), QString(), db::ParamType::Text);
    dsArticolUpdate->setUpdateTable(QStringLiteral("articol"), {QStringLiteral("articol")});
    dsArticolUpdate->setRefreshAfterPost(true);
    // Defaults for a row added in this grid: the eight flags start true, and the insertion time
    // comes from the application's clock service rather than from the system directly.
    dsArticolUpdate->onNewRecord = [](db::Dataset& ds) {
        for (const char* f : {"da_nu_stocabil", "da_nu_listare_catalog", "da_nu_serial_no", "apare_furn",
                              "apare_client", "apare_cump_casa", "da_nu_produs_finit", "da_nu_component"})
            ds.setValue(QLatin1String(f), true);
        ds.setValue(QStringLiteral("discontinued"), false);
        ds.setValue(QStringLiteral("data_ins"), ui::clock().now());
    };
    // Runs before each post: a bar code made only of spaces, such as "   ", trims to nothing and
    // is stored as null, while one with any other character is kept untrimmed. The issuer is
    // overwritten on every post, so the row names whoever saved it last.
    dsArticolUpdate->beforePost = [](db::Dataset& ds) {
        db::Field& codBare = ds.field(QStringLiteral("cod_bare"));
        if (!codBare.isNull() && codBare.asString().trimmed().isEmpty())
            codBare.clear();
        ds.setValue(QStringLiteral("emitent"), core::gEmitent);
    };

    auto* main = new QVBoxLayout(this);
    cxLabel2 =
        new QLabel(QStringLiteral("ATENTIE la Personalizare!!! Coloane obligatorii : articol, um, proc_tva"), this);
    cxLabel2->setObjectName(QStringLiteral("cxLabel2"));
    main->addWidget(cxLabel2);

    cxGrid1DBTableView1 = new grid::DataGrid(this);
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1DBTableView1->setDataset(dsArticolUpdate);
    grid::GridDescription d; // every column of articol, in the table's order
    d.options.navigator = true;
    d.options.filterCaseInsensitive = true;
    cxGrid1DBTableView1->setup(d);
    cxGrid1DBTableView1->setGridStyle(grid::standardYrk());
    // inactive articles are hidden until the user lifts the condition
    cxGrid1DBTableView1->addFilterCondition(QStringLiteral("discontinued"), grid::FilterOperator::Equal, false,
                                            QStringLiteral("False"));
    cxGrid1DBTableView1->setFilterActive(true);
    // every column of articol in the table's order, the inactive flag as "inactiv"
    connect(dsArticolUpdate, &db::Dataset::opened, this, [this] {
        // The columns are made once. Later openings, for another article, keep them together with
        // the layout laid over them.
        if (m_coloane)
            return;
        std::vector<grid::ColumnSpec> coloane;
        for (const QString& f : dsArticolUpdate->fieldNames()) {
            grid::ColumnSpec c;
            c.field = f;
            c.name = QStringLiteral("cxGrid1DBTableView1") + f;
            if (f == QLatin1String("discontinued"))
                c.caption = QStringLiteral("inactiv");
            coloane.push_back(c);
        }
        cxGrid1DBTableView1->setColumns(coloane);
        m_coloane = true;
    });
    main->addWidget(cxGrid1DBTableView1, 1);

    auto* personalizare = new QPushButton(QStringLiteral("PersonalizareActualizare"), this);
    personalizare->setObjectName(QStringLiteral("Personalizare"));
    connect(personalizare, &QPushButton::clicked, this,
            [this] { cxGrid1DBTableView1->guarded([this] { PersonalizareClick(); }); });
    main->addWidget(personalizare, 0, Qt::AlignLeft);
}

TfrmArticolUpdate::~TfrmArticolUpdate() = default;

// The close is essential: formShow opens the dataset only when it finds it closed, so setting the
// parameter alone would leave the previous article on screen.
void TfrmArticolUpdate::setArticol(const QString& articol)
{
    dsArticolUpdate->close();
    dsArticolUpdate->setParam(QStringLiteral("pArticol"), articol, db::ParamType::Text);
}

void TfrmArticolUpdate::formShow()
{
    // The columns come from the table, so the row is read before the saved
    // layout is laid over them.
    try {
        if (!dsArticolUpdate->isOpen())
            dsArticolUpdate->open();
    } catch (const std::exception&) {
        // The failure is reported here and not passed on, so the window still appears and the
        // layout step still runs.
        cxGrid1DBTableView1->report(std::current_exception());
    }
    restaureazaStilul();
}

void TfrmArticolUpdate::restaureazaStilul()
{
    // The layout is restored from what the layout window saves: its bytes.
    try {
        // A true result means the layout was applied and nothing more is needed.
        if (gridtools::restaurareUltimulStil(kGridStilUpdate, cxGrid1DBTableView1, gridtools::SursaStil::Bytea))
            return;
        const db::Dataset* stil = gridtools::frmGridStyle->dsStyleUser;
        // The message is limited to the case where no layout is stored, either no style row or a
        // null layout in it. Any other unsuccessful restore passes without this message.
        if (stil->isEmpty() || stil->field(QStringLiteral("grid_style_bytea")).isNull())
            ui::dialogs().information(QStringLiteral("Nu aveti creat Style implicit la ArticolUpdate!"));
    } catch (const std::exception&) {
        cxGrid1DBTableView1->report(std::current_exception());
    }
}

void TfrmArticolUpdate::formActivate()
{
    core::traducereLaActivare(this);
}

// Refuses to close while a row is being edited, so that unsaved changes are neither lost nor
// posted silently.
bool TfrmArticolUpdate::formCloseQuery()
{
    if (dsArticolUpdate->isEditing()) {
        ui::dialogs().information(QStringLiteral("Apasati Commit sau RollBack.."));
        return false;
    }
    return true;
}

void TfrmArticolUpdate::PersonalizareClick()
{
    gridtools::afiseazaStiluriGrid(kGridStilUpdate, cxGrid1DBTableView1);
}

} // namespace yrk::nomenclatures::articol
