/*
 * Shows, read-only, the VAT split rows that belong to the current database connection.
 * SplitTvaView builds the query and the grid from a table name, and the two derived windows add
 * their columns and totals. Building a window reads nothing: deschide loads the rows and formClose
 * lets them go.
 */
#include "frmsplittva.h"

#include "core/dmyrk.h"
#include "platform/grid/datagrid.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace yrk::payments {

SplitTvaView::SplitTvaView(const QString& table, QWidget* parent) : ui::Form(parent)
{
    // The dataset has to stay on the connection that made the rows, since the filter compares
    // id_conexiune with that session's own pg_backend_pid(); another connection would find none of
    // them. Without a data module the connection is null and the window can still be built. The
    // table name goes into the SQL as it is, so it has to be a fixed name from code.
    ds = new db::Dataset(core::dmYRK ? core::dmYRK->pgConn : nullptr, this);
    // the rows the distribution made on this connection
    ds->setSql(QStringLiteral("select * from ") + table + QStringLiteral(" where id_conexiune = pg_backend_pid()"));
    ds->setReadOnly(true);
    auto* l = new QVBoxLayout(this);
    grid = new grid::DataGrid(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setDataset(ds);
    l->addWidget(grid);
}

// Serves for the first load as well as for later ones, as the constructor leaves the dataset
// closed.
void SplitTvaView::deschide()
{
    ds->requery();
}

void SplitTvaView::formClose()
{
    ds->close();
}

TfrmSplitTVA::TfrmSplitTVA(QWidget* parent) : SplitTvaView(QStringLiteral("adoc_poz_tva"), parent)
{
    setObjectName(QStringLiteral("frmSplitTVA"));
    setWindowTitle(QStringLiteral("Rest Plata Split TVA"));
    ds->setObjectName(QStringLiteral("dsDocPozTVA"));
    grid->setColumns({{QStringLiteral("moneda"), QStringLiteral("Moneda")},
                      {QStringLiteral("proc_tva"), QStringLiteral("ProcTVA")},
                      {QStringLiteral("val_poz_marfa"), QStringLiteral("ValPozMarfa")},
                      {QStringLiteral("val_poz_tva"), QStringLiteral("ValPozTVA")},
                      {QStringLiteral("rest_plata_baza"), QStringLiteral("RestPlataBaza")},
                      {QStringLiteral("rest_plata_tva"), QStringLiteral("RestPlataTVA")}});
    grid->setSummaries({{QStringLiteral("rest_plata_baza")}, {QStringLiteral("rest_plata_tva")}});
}

TfrmPlatiDetaliat_SplitTVA::TfrmPlatiDetaliat_SplitTVA(QWidget* parent)
    : SplitTvaView(QStringLiteral("plati_repartizate_split"), parent)
{
    setObjectName(QStringLiteral("frmPlatiDetaliat_SplitTVA"));
    setWindowTitle(QStringLiteral("Plati Detaliat pe Split TVA"));
    ds->setObjectName(QStringLiteral("dsPlatiSplitTVA"));
    std::vector<grid::ColumnSpec> cols;
    // These columns get a field name and no caption, unlike those of the window above.
    for (const char* f :
         {"data_doc", "tip_doc", "nr_doc", "val_baza", "val_tva", "cota_tva", "cont_banca", "data_crono"})
        cols.push_back({QString::fromLatin1(f)});
    grid->setColumns(cols);
    // Each amount is listed twice: once with the default placement and once for the footer of each
    // group.
    grid->setSummaries({{QStringLiteral("val_baza")},
                        {QStringLiteral("val_tva")},
                        {QStringLiteral("val_baza"), grid::SummaryKind::Sum, {}, grid::SummarySpec::GroupFooter},
                        {QStringLiteral("val_tva"), grid::SummaryKind::Sum, {}, grid::SummarySpec::GroupFooter}});
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btnOk"));
    connect(ok, &QPushButton::clicked, this, [this] { setModalResult(ui::ModalResult::Ok); });
    // layout() is the vertical layout made by the base constructor, so the button lands below the
    // grid.
    layout()->addWidget(ok);
}

} // namespace yrk::payments
