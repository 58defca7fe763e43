/*
 * Shows the currencies and dates returned by view_depozit_bancar_curs_verif and reports whether
 * there are any. The constructor sets up the dataset and the grid but reads nothing, so
 * reciteste() must run before the window has rows to show.
 */
#include "frmdepozitbancarcursverif.h"

#include "core/dmyrk.h"
#include "platform/grid/datagrid.h"

#include <QLabel>
#include <QVBoxLayout>

namespace yrk::payments {

TfrmDepozit_bancar_curs_verif::TfrmDepozit_bancar_curs_verif(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmDepozit_bancar_curs_verif"));
    setWindowTitle(QStringLiteral("Verificare cursuri depozite bancare"));
    dsdepozit_bancar_curs_verif = new db::Dataset(core::dmYRK->pgConn, this);
    dsdepozit_bancar_curs_verif->setObjectName(QStringLiteral("dsdepozit_bancar_curs_verif"));
    // The column curs_bnr is a constant null, cast so that it has a numeric type. The grid shows
    // it empty; no rate is read here.
    dsdepozit_bancar_curs_verif->setSql(QStringLiteral(R"(
select v.moneda, v.data_curs, null::double precision as curs_bnr
  from view_depozit_bancar_curs_verif v
 order by v.data_curs, v.moneda
)"));
    dsdepozit_bancar_curs_verif->setReadOnly(true);

    grid = new grid::DataGrid(this);
    grid->setDataset(dsdepozit_bancar_curs_verif);
    grid::GridDescription d;
    d.columns = {grid::column("moneda", "moneda"), grid::column("data_curs", "data_curs"),
                 grid::column("curs_bnr", "curs_bnr")};
    d.options.editable = false;
    grid->setup(d);

    auto* l = new QVBoxLayout(this);
    l->addWidget(
        new QLabel(QStringLiteral("Pentru inregistrarea corecta a depozite bancare actualizati cursurile:"), this));
    l->addWidget(new QLabel(
        QStringLiteral("Exista inregistrari depozite pentru care nu  se pot calcula valori in lei (valoare_lei =0) "),
        this));
    l->addWidget(grid, 1);
    resize(520, 360);
}

// The first call opens the dataset and later calls query it again, so one window can be reused
// after rates are filled in. False means the list is empty.
bool TfrmDepozit_bancar_curs_verif::reciteste()
{
    if (dsdepozit_bancar_curs_verif->isOpen())
        dsdepozit_bancar_curs_verif->requery();
    else
        dsdepozit_bancar_curs_verif->open();
    return !dsdepozit_bancar_curs_verif->isEmpty();
}

} // namespace yrk::payments
