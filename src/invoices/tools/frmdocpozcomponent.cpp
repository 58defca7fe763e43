/*
 * Edits the component lines of one document position in a grid. The constructor builds the dataset
 * and the grid; follow ties the dataset to the positions of an editor, and each showing of the
 * form queries the lines again. The ellipsis buttons go through lookup, which opens a chooser and
 * writes the chosen values into the current line. Call follow before showing the form, since the
 * query's four parameters take their values from that master.
 */
#include "frmdocpozcomponent.h"

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "core/traducere.h"
#include "nomenclatures/chooser.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"

#include <QVBoxLayout>

namespace yrk::invoicetools {

TfrmDoc_poz_component::TfrmDoc_poz_component(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmDoc_poz_component"));
    setWindowTitle(QStringLiteral("Componente articol"));
    dsDoc_poz_component = new db::Dataset(core::dmYRK->pgConn, this);
    dsDoc_poz_component->setObjectName(QStringLiteral("dsDoc_poz_component"));
    dsDoc_poz_component->setSql(QStringLiteral(R"(
select * from doc_poz_component
 where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc and scv = :scv
 order by scv_component, articol
)"));
    // The first four key fields name the position and scv_component tells its lines apart, so a
    // saved change reaches a single line only if that number is unique within the position.
    dsDoc_poz_component->setUpdateTable(QStringLiteral("doc_poz_component"),
                                        {QStringLiteral("data_doc"), QStringLiteral("tip_doc"),
                                         QStringLiteral("nr_doc"), QStringLiteral("scv"),
                                         QStringLiteral("scv_component")});
    // A new line gets its number from nextNumber at once, since scv_component is part of the
    // update key.
    dsDoc_poz_component->onNewRecord = [](db::Dataset& ds) {
        ds.setValue(QStringLiteral("scv_component"), db::nextNumber(ds, QStringLiteral("scv_component")));
    };

    grid = new grid::DataGrid(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setDataset(dsDoc_poz_component);
    grid::GridDescription d;
    d.columns = {grid::column("scv_component", "scv_component"),
                 grid::column("articol", "articol_component", grid::ColumnSpec::Ellipsis),
                 grid::column("detaliu_articol", "detaliu_articol"),
                 grid::column("um", "um", grid::ColumnSpec::Ellipsis),
                 grid::column("cant", "cant"),
                 grid::column("nr_luni_garantie", "nr_luni_garantie")};
    // Maps a column's field to the chooser its button opens; columns not listed here get no
    // handler.
    static const std::map<QString, QString> pickers = {{QStringLiteral("articol"), QStringLiteral("TfrmArticol")},
                                                       {QStringLiteral("um"), QStringLiteral("TfrmUm")}};
    for (auto& c : d.columns) {
        const auto it = pickers.find(c.field);
        if (it == pickers.end())
            continue;
        // The handler runs long after this loop, so it keeps its own copy of the field name, not a
        // reference to the loop's column.
        const QString field = c.field;
        c.onEllipsis = [this, field] { core::runReported([&] { lookup(field); }); };
        // The registry is asked when the grid evaluates this, not now, so a chooser registered
        // after this form was built still counts.
        c.ellipsisEnabled = [chooser = it->second] { return ui::FormRegistry::instance().isRegistered(chooser); };
    }
    d.options.navigator = true;
    d.options.appendAllowed = true;
    grid->setup(d);

    auto* l = new QVBoxLayout(this);
    l->addWidget(grid, 1);
    resize(800, 400);
}

void TfrmDoc_poz_component::follow(db::Dataset* positions)
{
    // The dataset is closed before its master changes, so lines of the former position do not stay
    // open under the new one.
    dsDoc_poz_component->close();
    dsDoc_poz_component->setMaster(
        positions, {{QStringLiteral("data_doc"), QStringLiteral("data_doc"), QStringLiteral("data_doc")},
                    {QStringLiteral("tip_doc"), QStringLiteral("tip_doc"), QStringLiteral("tip_doc")},
                    {QStringLiteral("nr_doc"), QStringLiteral("nr_doc"), QStringLiteral("nr_doc")},
                    {QStringLiteral("scv"), QStringLiteral("scv"), QStringLiteral("scv")}});
}

void TfrmDoc_poz_component::formShow()
{
    core::runReported([this] { dsDoc_poz_component->requery(); });
}

void TfrmDoc_poz_component::formActivate()
{
    core::traducereLaActivare(this);
}

void TfrmDoc_poz_component::lookup(const QString& field)
{
    db::Dataset& ds = *dsDoc_poz_component;
    if (!ds.isOpen())
        return;
    if (field == QLatin1String("articol")) {
        const auto row = nomenclatures::choose(QStringLiteral("TfrmArticol"));
        if (!row)
            return;
        // Editing starts only after a choice was made; a cancelled chooser leaves the line
        // untouched.
        ds.edit();
        ds.setValue(QStringLiteral("articol"), row->value(QStringLiteral("articol")));
        // The article brings its own unit, overwriting the one in the line. To use another unit,
        // pick it after the article.
        ds.setValue(QStringLiteral("um"), row->value(QStringLiteral("um")));
    } else if (field == QLatin1String("um")) {
        const auto row = nomenclatures::choose(QStringLiteral("TfrmUm"));
        if (!row)
            return;
        ds.edit();
        ds.setValue(QStringLiteral("um"), row->value(QStringLiteral("um")));
    }
}

} // namespace yrk::invoicetools
