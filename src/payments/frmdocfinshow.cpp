/*
 * Shows the documents that settled the editor's current document and prints the receipt of one of
 * them. A caller hands its header dataset to follow(), which closes the list and links it on the
 * three key columns; formShow() then reads the rows. printChitanta() takes the key of the
 * financial document from the current row, reads that document, its partner and the firm afresh
 * and passes them to a report. The compensation window keeps the same order of calls but has no
 * printing and shows a record counter instead.
 */
#include "frmdocfinshow.h"

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "core/frmalegetipizat.h"
#include "core/sumainlitere.h"
#include "core/traducere.h"
#include "platform/db/connection.h"
#include "platform/grid/datagrid.h"
#include "platform/report/reportrun.h"
#include "platform/ui/services.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace yrk::payments {

namespace {

// Both names of a pair are equal, so the header must carry data_doc, tip_doc and nr_doc under
// these names, and a query linked by them must use the same three as parameters.
std::vector<db::MasterLink> kKeyLinks()
{
    return {{QStringLiteral("data_doc"), QStringLiteral("data_doc")},
            {QStringLiteral("tip_doc"), QStringLiteral("tip_doc")},
            {QStringLiteral("nr_doc"), QStringLiteral("nr_doc")}};
}

} // namespace

// The description is moved into m_d before the body runs, so the body has to read m_d and not the
// emptied parameter. Nothing is opened here: the key is known once follow() has linked a header.
DocFinShowForm::DocFinShowForm(DocFinShowDescription description, QWidget* parent)
    : ui::Form(parent), m_d(std::move(description))
{
    setWindowTitle(m_d.title);
    dsDocFinShow = new db::Dataset(core::pgConn(), this);
    dsDocFinShow->setObjectName(QStringLiteral("dsDocFinShow"));
    // The unsuffixed key is the settled document, the _fin key the one that settles it. The left
    // join keeps a settlement whose financial document has no row in doc; its casa, bank and pos
    // columns then come out null.
    dsDocFinShow->setSql(QStringLiteral(R"(select v.*, d.casa, d.banca_eu, d.cont_banca_eu, d.deb_cred, d.pos
  from view_doc_fin_dimin_comp v
  left join doc d on d.data_doc = v.data_doc_fin and d.tip_doc = v.tip_doc_fin and d.nr_doc = v.nr_doc_fin
 where v.data_doc = :data_doc and v.tip_doc = :tip_doc and v.nr_doc = :nr_doc
 order by v.data_doc_fin, v.tip_doc_fin, v.nr_doc_fin)"));
    dsDocFinShow->setReadOnly(true);

    auto* l = new QVBoxLayout(this);
    btnChitanta = new QPushButton(QStringLiteral("Chitanta"), this);
    btnChitanta->setObjectName(QStringLiteral("btnChitanta"));
    btnChitanta->setToolTip(QStringLiteral("Print Chitanta"));
    connect(btnChitanta, &QPushButton::clicked, this, [this] { core::runReported([this] { printChitanta(); }); });
    l->addWidget(btnChitanta);
    grid = new grid::DataGrid(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setDataset(dsDocFinShow);
    grid->setColumns({{QStringLiteral("data_repartizare"), QStringLiteral("DataRepartizare")},
                      {QStringLiteral("data_doc_fin"), QStringLiteral("DataDocFin")},
                      {QStringLiteral("tip_doc_fin"), QStringLiteral("TipDocFin")},
                      {QStringLiteral("nr_doc_fin"), QStringLiteral("NrDocFin")},
                      {QStringLiteral("val_incasata"), QStringLiteral("Valoare")},
                      {QStringLiteral("da_nu_garantie"), QStringLiteral("DaNuGarantie")},
                      {QStringLiteral("da_nu_garantie_in_cont"), QStringLiteral("DaNuGarantieInCont")},
                      {QStringLiteral("casa"), QStringLiteral("Casa")},
                      {QStringLiteral("banca_eu"), QStringLiteral("BancaEu")},
                      {QStringLiteral("cont_banca_eu"), QStringLiteral("ContBancaEu")},
                      {QStringLiteral("deb_cred"), QStringLiteral("DebCred")},
                      {QStringLiteral("pos"), QStringLiteral("POS")},
                      {QStringLiteral("data_crono"), QStringLiteral("DataCrono")},
                      {QStringLiteral("emitent"), QStringLiteral("Emitent")}});
    l->addWidget(grid);
}

// Leaves the list closed, so rows of the earlier header do not stay on screen under the new one.
// formShow() does the opening.
void DocFinShowForm::follow(db::Dataset* header)
{
    dsDocFinShow->close();
    dsDocFinShow->setMaster(header, kKeyLinks());
}

// An already open list is read again, which picks up payments linked since the window was last
// shown.
void DocFinShowForm::formShow()
{
    if (dsDocFinShow->isOpen())
        dsDocFinShow->refresh();
    else
        dsDocFinShow->open();
}

void DocFinShowForm::formActivate()
{
    core::traducereLaActivare(this);
}

void DocFinShowForm::printChitanta()
{
    // The row is tested before its value is read. A closed list, a list without a current row and
    // a row of another type all get the same message.
    if (!dsDocFinShow->isOpen() || dsDocFinShow->currentRow() < 0
        || !m_d.tipuriChitanta.contains(dsDocFinShow->value(QStringLiteral("tip_doc_fin")).toString())) {
        ui::dialogs().information(m_d.refuzChitanta);
        return;
    }
    // The settled document's key is not used here: the parameters take the _fin columns, so d.* is
    // the receipt and not the invoice it pays. The left join still gives the receipt when its
    // eu_punct_lucru has no match.
    db::Dataset chitanta(core::pgConn());
    chitanta.setSql(QStringLiteral(R"(select d.*, p.*
  from doc d
  left join eu_punct_lucru p on p.eu_punct_lucru = d.eu_punct_lucru
 where d.data_doc = :data_doc and d.tip_doc = :tip_doc and d.nr_doc = :nr_doc)"));
    chitanta.setParam(QStringLiteral("data_doc"), dsDocFinShow->value(QStringLiteral("data_doc_fin")));
    chitanta.setParam(QStringLiteral("tip_doc"), dsDocFinShow->value(QStringLiteral("tip_doc_fin")));
    chitanta.setParam(QStringLiteral("nr_doc"), dsDocFinShow->value(QStringLiteral("nr_doc_fin")));
    chitanta.open();
    db::Dataset partener(core::pgConn());
    partener.setSql(QStringLiteral(R"(select * from partener where partener = :partener)"));
    // The partner comes from the receipt just read, so chitanta must be open before this line.
    partener.setParam(QStringLiteral("partener"), chitanta.value(QStringLiteral("partener")));
    partener.open();
    db::Dataset firma(core::pgConn());
    firma.setSql(QStringLiteral(R"(select * from eu)"));
    firma.open();

    // The run is given the addresses of the local datasets. Declared after them, it is destroyed
    // before them.
    report::ReportRun run(QStringLiteral("rpt_yrk\\Rv_ListareCh_INC.rav"));
    run.setDataConnection(QStringLiteral("RvDSC_Firma"), &firma);
    run.setDataConnection(QStringLiteral("RvDSC_Ch_INC"), &chitanta);
    run.setDataConnection(QStringLiteral("RvDSCPartener"), &partener);
    run.setDataConnection(QStringLiteral("RvDSC_Doc_Ch_INC"), &chitanta);
    // The number of receipt types decides whether the list itself goes to the report:
    // TfrmDoc_fin_show has two and passes it, TfrmDocFinShow has one and does not. Adding a type
    // to the latter would change this too.
    if (m_d.tipuriChitanta.size() > 1)
        run.setDataConnection(QStringLiteral("RvDSCdoc_fin_show"), dsDocFinShow);
    // The words are built from val_mon and moneda of the receipt, not from val_incasata of the
    // list.
    run.setParam(QStringLiteral("SumaInLitere"),
                 core::fncSumaInLitere(chitanta.value(QStringLiteral("val_mon")).toDouble(),
                                       chitanta.value(QStringLiteral("moneda")).toString()));

    // The template name stays Ch_INC for a CardINC row as well; the row's own type goes only into
    // the key at the end.
    core::printByTemplateCount(QStringLiteral("Ch_INC"), false, run, QStringLiteral("CH_INC"),
                               {dsDocFinShow->value(QStringLiteral("data_doc_fin")).toDate(),
                                dsDocFinShow->value(QStringLiteral("tip_doc_fin")).toString(),
                                dsDocFinShow->value(QStringLiteral("nr_doc_fin")).toString()});
}

TfrmDocFinShow::TfrmDocFinShow(QWidget* parent)
    : DocFinShowForm({QStringLiteral("Plati"),
                      {QStringLiteral("Ch_INC")},
                      QStringLiteral("Tipul documentului financiar pe care sunteti nu este Ch_INC")},
                     parent)
{
    setObjectName(QStringLiteral("frmDocFinShow"));
}

// The refusal text spells out the accepted types, so it has to change together with the list above
// it.
TfrmDoc_fin_show::TfrmDoc_fin_show(QWidget* parent)
    : DocFinShowForm({QStringLiteral("Plati"),
                      {QStringLiteral("Ch_INC"), QStringLiteral("CardINC")},
                      QStringLiteral("Tipul documentului financiar pe care sunteti nu este Ch_INC sau CardINC")},
                     parent)
{
    setObjectName(QStringLiteral("frmDoc_fin_show"));
}

TfrmDoc_Comp_Show::TfrmDoc_Comp_Show(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmDoc_Comp_Show"));
    setWindowTitle(QStringLiteral("Compensari"));
    dsDocComp = new db::Dataset(core::pgConn(), this);
    dsDocComp->setObjectName(QStringLiteral("dsDocComp"));
    // Here the header's key is compared with the _pl columns, while the parameters keep the plain
    // names so that kKeyLinks() fits this query too.
    dsDocComp->setSql(QStringLiteral(R"(select * from doc_comp
 where data_doc_pl = :data_doc and tip_doc_pl = :tip_doc and nr_doc_pl = :nr_doc)"));
    dsDocComp->setReadOnly(true);
    auto* l = new QVBoxLayout(this);
    lblInreg = new QLabel(this);
    lblInreg->setObjectName(QStringLiteral("lblInreg"));
    l->addWidget(lblInreg);
    grid = new grid::DataGrid(this);
    grid->setDataset(dsDocComp);
    std::vector<grid::ColumnSpec> cols;
    for (const char* f :
         {"data_doc", "tip_doc", "nr_doc", "data_doc_inc", "tip_doc_inc", "nr_doc_inc", "data_doc_pl", "tip_doc_pl",
          "nr_doc_pl", "val_inc", "val_pl", "val_lei", "da_nu_garantie_inc", "da_nu_garantie_pl"})
        cols.push_back({QString::fromLatin1(f)});
    grid->setColumns(cols);
    l->addWidget(grid);
    // With recNo() 3 and recordCount() 7 the label reads "Inreg.3 din 7".
    dsDocComp->afterScroll = [this](db::Dataset& ds) {
        lblInreg->setText(QStringLiteral("Inreg.") + QString::number(ds.recNo()) + QStringLiteral(" din ")
                          + QString::number(ds.recordCount()));
    };
}

void TfrmDoc_Comp_Show::follow(db::Dataset* header)
{
    dsDocComp->close();
    dsDocComp->setMaster(header, kKeyLinks());
}

// There is no choice between open and refresh here: requery() is called also on the set follow()
// has just closed.
void TfrmDoc_Comp_Show::formShow()
{
    dsDocComp->requery();
}

void TfrmDoc_Comp_Show::formActivate()
{
    core::traducereLaActivare(this);
}

} // namespace yrk::payments
