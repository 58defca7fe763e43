/*
 * Lists tickets from a start date on, with a date box and a search button above the grid. The spec
 * gives the base form the query and its columns, and cauta() is the one place here that binds the
 * date and opens the dataset. Both the button and formShow go through it, so a showing and a click
 * read the rows in the same way.
 */
#include "addons/frmbilete.h"

#include "core/errorreport.h"
#include "core/globals.h"
#include "platform/db/dataset.h"
#include "platform/ui/datebox.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace yrk::addons {

using namespace nomenclatures;

namespace {

NomenclatureSpec description()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmBilete");
    s.caption = QStringLiteral("Bilete");
    s.datasetName = QStringLiteral("dsBilete");
    s.sql = QStringLiteral(R"(select * from ticket where data_emitere>=:data_emitere)");
    s.readOnly = true;
    s.navigatorButtons = NavMoves | NavRefresh;
    s.filterRow = true;
    s.columns = {col("ticket", "Ticket"),
                 col("nume_pasager", "NumePasager"),
                 col("tara_destinatie", "TaraDestinatie"),
                 col("oras_destinatie", "OrasDestinatie"),
                 col("aeroport_destinatie", "AeroportDestinatie"),
                 col("companie_emitenta", "CompanieEmitenta"),
                 col("oras_plecare", "OrasPlecare"),
                 col("aeroport_plecare", "AeroportPlecare"),
                 col("data_plecare", "DataPlecare"),
                 col("data_retur", "DataRetur"),
                 col("data_emitere", "DataEmitere"),
                 col("emitent", "Emitent"),
                 col("gr_ticket", "GrupaTicket")};
    s.inactiveFilter = InactiveFilter::None;
    // The base class is told not to read on showing, since formShow runs the search itself.
    s.showRefresh = ShowRefresh::Nothing;
    return s;
}

} // namespace

TfrmBilete::TfrmBilete(QWidget* parent) : NomenclatureForm(description(), parent)
{
    setObjectName(QStringLiteral("frmBilete"));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("De la data"), this));
    cxDateEdit1 = ui::dateBox(this, "cxDateEdit1");
    row->addWidget(cxDateEdit1);
    btnCauta = new QPushButton(QStringLiteral("Cauta"), this);
    btnCauta->setObjectName(QStringLiteral("btnCauta"));
    row->addWidget(btnCauta);
    row->addStretch(1);
    body()->insertLayout(0, row);
    connect(btnCauta, &QPushButton::clicked, this, [this] { core::runReported([this] { cauta(); }); });
    resize(1200, 560);
}

// Whatever date was searched before, a showing lists the tickets from the
// accounting close on.
void TfrmBilete::formShow()
{
    // The box has to be filled before the search, because cauta() takes its date from there. The
    // search comes before the base class's formShow, which then finds the rows already read.
    cxDateEdit1->setDate(core::gDataCoContabilitate);
    core::runReported([this] { cauta(); });
    NomenclatureForm::formShow();
}

void TfrmBilete::cauta()
{
    db::Dataset* ds = dataset();
    // Closing first makes open() run the query again with the new date.
    ds->close();
    ds->setParam(QStringLiteral("data_emitere"), cxDateEdit1->date(), db::ParamType::Date);
    ds->open();
}

} // namespace yrk::addons
