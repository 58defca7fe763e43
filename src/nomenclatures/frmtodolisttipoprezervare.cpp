/*
 * Lists the operation types and lets their transport mode be picked from a second, read-only
 * dataset. The constructor creates that dataset on the main one's connection but does not open it.
 * formShow loads it, copies its values into the grid's pick list, and then sets the editing rights
 * from gSchimbarePunctLucru, so both are brought up to date on every show.
 */
#include "nomenclatures/frmtodolisttipoprezervare.h"

#include "core/errorreport.h"
#include "core/globals.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/services.h"

#include <QHBoxLayout>
#include <QLabel>

namespace yrk::nomenclatures {

namespace {

NomenclatureSpec specTfrmToDoListTipOpRezervare()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmToDoListTipOpRezervare");
    s.caption = QStringLiteral("frmToDoListTipOpRezervare");
    s.datasetName = QStringLiteral("dsToDoListTipOpRezervare");
    s.sql = QStringLiteral(R"(select * from to_do_list_tip_op_rezervare order by scv)");
    s.updateTable = QStringLiteral("to_do_list_tip_op_rezervare");
    s.keyFields = {QStringLiteral("operatie")};
    GridColumn mode = col("to_do_list_mod_transport");
    mode.pickList = {QString()}; // filled from the active modes on every show
    s.columns = {col("operatie"),
                 col("scv"),
                 col("da_nu_operatie_principala"),
                 col("nr_zile_fata_de_referinta"),
                 col("da_nu_referinta_data_incep"),
                 mode};
    s.inactiveFilter = InactiveFilter::None;
    s.translate = false;
    return s;
}

} // namespace

TfrmToDoListTipOpRezervare::TfrmToDoListTipOpRezervare(QWidget* parent)
    : NomenclatureForm(specTfrmToDoListTipOpRezervare(), parent)
{
    m_modes = new db::Dataset(dataset()->connection(), this);
    m_modes->setObjectName(QStringLiteral("dsToDoListModTransport"));
    m_modes->setSql(QStringLiteral(
        R"(select to_do_list_mod_transport from to_do_list_mod_transport where not discontinued order by to_do_list_mod_transport)"));
    m_modes->setReadOnly(true);

    auto* help = new QLabel(QStringLiteral("<a href=\"%1\">help</a>")
                                .arg(helpPageAddress(QStringLiteral("help_yrk/frmToDoListTipOpRezervare.htm"))),
                            this);
    help->setObjectName(QStringLiteral("labelYRKhelp"));
    connect(help, &QLabel::linkActivated, this,
            [](const QString& link) { ui::shell().execute(QStringLiteral("open"), link); });
    buttonRow()->insertWidget(0, help);
}

void TfrmToDoListTipOpRezervare::formShow()
{
    // The base form's show step comes first, so the pick list and the rights set below have the
    // last word.
    NomenclatureForm::formShow();
    core::runReported([this] {
        // The first show opens the dataset; later ones refresh it, which picks up modes added or
        // made inactive in the meantime.
        if (m_modes->isOpen())
            m_modes->refresh();
        else
            m_modes->open();
        QStringList modes;
        // The loop leaves m_modes past its last row, so users of dsToDoListModTransport should not
        // count on its current row. An empty result gives an empty pick list.
        for (m_modes->first(); !m_modes->eof(); m_modes->next())
            modes << m_modes->field(QStringLiteral("to_do_list_mod_transport")).asString();
        const int column = grid()->columnOfField(QStringLiteral("to_do_list_mod_transport"));
        // A negative index means that the grid has no such column, and it must not be used to
        // address one.
        if (column >= 0)
            grid()->column(column).pickList = modes;
    });
    const bool mayEdit = core::gSchimbarePunctLucru;
    // The right is applied twice: the dataset is made read-only, and the grid stops offering
    // edits, new rows and deletions. The options are read, changed and written back so that the
    // grid's other settings survive.
    dataset()->setReadOnly(!mayEdit);
    grid::GridOptions options = grid()->options();
    options.editable = mayEdit;
    options.appendAllowed = mayEdit;
    options.deleteAllowed = mayEdit;
    grid()->setOptions(options);
}

} // namespace yrk::nomenclatures
