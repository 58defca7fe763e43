/*
 * Has the server compute storno delivery lines for one supplier, a period and a coefficient, then
 * shows the table avize_storno read-only in a grid that can be exported. The constructor puts a
 * parameter box above the nomenclature list, and formShow() fills in the period. cauta() checks
 * the coefficient, runs the server function in a transaction and reopens the list, whose query
 * takes no parameters: what it shows depends on what avize_storno holds.
 */
#include "frmgenerareavizstorno.h"

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "core/globals.h"
#include "nomenclatures/chooser.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/ui/datebox.h"
#include "platform/ui/services.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace yrk::documents {

namespace {

nomenclatures::NomenclatureSpec description()
{
    nomenclatures::NomenclatureSpec s;
    s.className = QStringLiteral("TfrmGenerareAvizStorno");
    s.caption = QStringLiteral("Generare Aviz storno pe furnizor periodic");
    s.datasetName = QStringLiteral("dsAvizeStorno");
    s.sql = QStringLiteral("select * from avize_storno order by articol, pret");
    // The rows come from the server function, so the grid offers no editing, and the navigator
    // below has only moves and refresh.
    s.readOnly = true;
    s.showRefresh = nomenclatures::ShowRefresh::Nothing;
    s.inactiveFilter = nomenclatures::InactiveFilter::None;
    s.navigatorButtons = nomenclatures::NavMoves | nomenclatures::NavRefresh;
    s.okButton = false;
    s.exportButtons = true;
    s.exportCaption = QStringLiteral("E&xportGrid");
    s.openCaption = QStringLiteral("&Deschide");
    using nomenclatures::col;
    s.columns = {col(QStringLiteral("articol")),  col(QStringLiteral("cant")),       col(QStringLiteral("pret")),
                 col(QStringLiteral("proc_tva")), col(QStringLiteral("detaliu1")),   col(QStringLiteral("detaliu2")),
                 col(QStringLiteral("com_int")),  col(QStringLiteral("loc")),        col(QStringLiteral("activitate")),
                 col(QStringLiteral("lot")),      col(QStringLiteral("data_incep")), col(QStringLiteral("data_sf"))};
    // Index 2 is "pret" in the list above; inserting or moving a column before it shifts the
    // format to another field.
    s.columns[2].displayFormat = QStringLiteral("#,##0.00");
    return s;
}

// Gives the last day of the month of d, leap years included: 10 February 2024 has daysInMonth()
// 29, so the result is 29 February 2024. The argument must be a valid date.
QDate ultimaZi(const QDate& d)
{
    return QDate(d.year(), d.month(), d.daysInMonth());
}

} // namespace

TfrmGenerareAvizStorno::TfrmGenerareAvizStorno(QWidget* parent) : NomenclatureForm(description(), parent)
{
    setObjectName(QStringLiteral("frmGenerareAvizStorno"));
    auto* grp = new QGroupBox(QStringLiteral("PARAMETRII"), this);
    auto* g = new QGridLayout(grp);
    DataInceput = ui::dateBox(grp, "DataInceput");
    DataSfarsit = ui::dateBox(grp, "DataSfarsit");
    edPartener = new QLineEdit(QStringLiteral("AlegePartener"), grp);
    edPartener->setObjectName(QStringLiteral("edPartener"));
    btnPartener = new QPushButton(QStringLiteral("Partener"), grp);
    btnPartener->setObjectName(QStringLiteral("btnPartener"));
    // The initial text is a caption inside the box and not a number, so cauta() refuses to run
    // until a coefficient replaces it.
    CoefCalcul = new QLineEdit(QStringLiteral("coeficient"), grp);
    CoefCalcul->setObjectName(QStringLiteral("CoefCalcul"));
    btnCauta = new QPushButton(QStringLiteral("Cauta"), grp);
    btnCauta->setObjectName(QStringLiteral("btnCauta"));
    btnCauta->setDefault(true);
    g->addWidget(new QLabel(QStringLiteral("Data inceput"), grp), 0, 0);
    g->addWidget(DataInceput, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Data sfarsit"), grp), 0, 2);
    g->addWidget(DataSfarsit, 0, 3);
    g->addWidget(edPartener, 1, 0, 1, 3);
    g->addWidget(btnPartener, 1, 3);
    g->addWidget(CoefCalcul, 2, 0, 1, 3);
    g->addWidget(btnCauta, 2, 3);
    // Position 0 places the parameters above everything the base form has already put in its body.
    body()->insertWidget(0, grp);
    connect(btnPartener, &QPushButton::clicked, this, [this] { core::runReported([this] { alegePartener(); }); });
    connect(btnCauta, &QPushButton::clicked, this, [this] { core::runReported([this] { cauta(); }); });
}

void TfrmGenerareAvizStorno::formShow()
{
    NomenclatureForm::formShow();
    // An accounting date that was never set is an invalid QDate, and today stands in for it. Each
    // showing resets both dates, so a period typed earlier is not kept.
    const QDate inceput = core::gDataCoContabilitate.isValid() ? core::gDataCoContabilitate : ui::clock().today();
    DataInceput->setDate(inceput);
    // The end is the end of the month in which the period starts, even when it starts midway: 15
    // March gives 31 March.
    DataSfarsit->setDate(ultimaZi(inceput));
    // The tests run left to right, so the field is read only once the data module and its open
    // dataset are known to exist. For this one issuer code the supplier and the coefficient are
    // filled in beforehand.
    if (core::dmYRK && core::dmYRK->dsEu && core::dmYRK->dsEu->isOpen()
        && core::dmYRK->dsEu->value(QStringLiteral("cod_cci")).toString() == QLatin1String("RO20850570")) {
        edPartener->setText(QStringLiteral("CLUB VOZIZEDE LTD"));
        CoefCalcul->setText(QStringLiteral("0.03"));
    }
}

void TfrmGenerareAvizStorno::alegePartener()
{
    const auto row = nomenclatures::choose(QStringLiteral("TfrmPartener"),
                                           {{QStringLiteral("lblSourceForm"), QStringLiteral("furnizor")}});
    // Without a chosen row the supplier text stays as it was.
    if (row)
        edPartener->setText(row->value(QStringLiteral("partener")).toString());
}

void TfrmGenerareAvizStorno::cauta()
{
    bool ok = false;
    const double coef = CoefCalcul->text().trimmed().toDouble(&ok);
    if (!ok) {
        ui::dialogs().information(QStringLiteral("Coeficientul de calcul nu este un numar: ") + CoefCalcul->text());
        return;
    }
    ui::WaitCursor wait;
    db::Connection& conn = *dataset()->connection();
    // The function runs inside its own transaction. If it throws, neither the commit nor the
    // reopening below is reached, and the list stays as it was before the search.
    db::Transaction tx(conn);
    conn.exec(QStringLiteral("select o_generare_avize_storno(:pDataIncep, :pDataSf, :pPartener, :pCoef)"),
              db::Params()
                  .set(QStringLiteral("pDataIncep"), DataInceput->date(), db::ParamType::Date)
                  .set(QStringLiteral("pDataSf"), DataSfarsit->date(), db::ParamType::Date)
                  .set(QStringLiteral("pPartener"), edPartener->text(), db::ParamType::Text)
                  .set(QStringLiteral("pCoef"), coef, db::ParamType::Numeric));
    tx.commit();
    // The query text has not changed, so the dataset must be closed and opened again to fetch the
    // new rows.
    dataset()->close();
    dataset()->open();
}

} // namespace yrk::documents
