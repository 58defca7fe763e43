/*
 * Lists the rows of view_postc_erori in a read-only grid, with an export bar above it. The
 * constructor only wires the dataset, the grid and the bar together and runs no query. The rows
 * are read by formShow, so each showing starts from the view's present state, while activation
 * only passes the window to the translation step.
 */
#include "frmpostcerori.h"

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "core/traducere.h"
#include "docbase/gridlistbar.h"
#include "platform/grid/datagrid.h"
#include "postinglist.h"

#include <QVBoxLayout>

namespace yrk::payments {

TfrmPostc_erori::TfrmPostc_erori(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmPostc_erori"));
    setWindowTitle(QStringLiteral("Erori postcalcul"));
    // The connection is read from core::dmYRK at once, so the data module has to exist before this
    // window is built.
    dsview_postc_erori = new db::Dataset(core::dmYRK->pgConn, this);
    dsview_postc_erori->setObjectName(QStringLiteral("dsview_postc_erori"));
    dsview_postc_erori->setSql(
        QStringLiteral("select * from view_postc_erori order by eroare4, data_doc, tip_doc, nr_doc, scv"));
    dsview_postc_erori->setReadOnly(true);

    grid = new grid::DataGrid(this);
    grid->setObjectName(QStringLiteral("gridErori"));
    grid->setDataset(dsview_postc_erori);
    // The names must match columns of the view, since the query is a plain select *. Of the two
    // amounts only valoare_lei is passed for summing; valoare_lei_totala is listed without a sum.
    grid->setup(listaCuSume(coloaneLista({{"chelt_ven", ""},
                                          {"data_doc", ""},
                                          {"tip_doc", ""},
                                          {"nr_doc", ""},
                                          {"com_int", ""},
                                          {"loc", ""},
                                          {"gr_chelt_ven_postc", ""},
                                          {"scv", ""},
                                          {"valoare_lei", ""},
                                          {"data_inchid_comanda", ""},
                                          {"eroare1", ""},
                                          {"eroare2", ""},
                                          {"eroare3", ""},
                                          {"eroare4", ""},
                                          {"eroare5", ""},
                                          {"da_nu_regie", ""},
                                          {"da_nu_chelt_postc", ""},
                                          {"valoare_lei_totala", ""}}),
                            {"valoare_lei"}, false));

    // objectName() is read here, so the name has to be set before this point or the bar would be
    // given an empty one.
    bar = new docbase::GridListBar(grid, {objectName(), {}, {}, QStringLiteral("Ultimul fisier exportat:")}, this);
    auto* l = new QVBoxLayout(this);
    l->addWidget(bar);
    l->addWidget(grid, 1);
    resize(1100, 600);
}

void TfrmPostc_erori::formShow()
{
    core::runReported([this] { dsview_postc_erori->requery(); });
}

void TfrmPostc_erori::formActivate()
{
    core::traducereLaActivare(this);
}

} // namespace yrk::payments
