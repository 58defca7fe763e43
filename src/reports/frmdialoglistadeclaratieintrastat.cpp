/*
 * Asks for a reporting month and stores it as a period for the Intrastat declaration. Showing the
 * dialog proposes a date; "Ok" turns the date then in the box into the bounds of its month and
 * writes them to the database before the dialog reports success.
 */
#include "reports/frmdialoglistadeclaratieintrastat.h"

#include "core/dmyrk.h"
#include "platform/db/connection.h"
#include "platform/db/params.h"
#include "platform/db/periodrow.h"
#include "platform/ui/datebox.h"
#include "platform/ui/errorreport.h"
#include "platform/ui/services.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace yrk::reports {

TfrmDialogListaDeclaratieIntrastat::TfrmDialogListaDeclaratieIntrastat(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmDialogListaDeclaratieIntrastat"));
    setWindowTitle(QStringLiteral("Declaratie Intrastat"));
    auto* title = new QLabel(QStringLiteral("Raportare Intrastat"), this);
    auto* label = new QLabel(QStringLiteral("Luna de Raportare"), this);
    cxDateEdit1 = ui::dateBox(this, "cxDateEdit1");
    btnOk = new QPushButton(QStringLiteral("Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, [this] { ui::runReported([this] { accept(); }); });
    auto* l = new QVBoxLayout(this);
    l->addWidget(title);
    l->addWidget(label);
    l->addWidget(cxDateEdit1);
    l->addWidget(btnOk);
}

void TfrmDialogListaDeclaratieIntrastat::formShow()
{
    const QDate today = ui::clock().today();
    // Stepping back from the first of the month works for any month length: on 15 March 2024 it
    // proposes 29 February 2024.
    cxDateEdit1->setDate(QDate(today.year(), today.month(), 1).addDays(-1));
}

void TfrmDialogListaDeclaratieIntrastat::writeMonth(const QDate& day)
{
    // Any day stands for its whole month: 10 April 2024 gives 1 April and 30 April.
    const QDate first(day.year(), day.month(), 1);
    db::writePeriodRow(*core::dmYRK->pgConn,
                       db::Params()
                           .set(QStringLiteral("data_incep"), first, db::ParamType::Date)
                           .set(QStringLiteral("data_sf"), first.addMonths(1).addDays(-1), db::ParamType::Date));
}

void TfrmDialogListaDeclaratieIntrastat::accept()
{
    // Written first: if the write throws, the modal result is not set to Ok.
    writeMonth(cxDateEdit1->date());
    setModalResult(ui::ModalResult::Ok);
}

} // namespace yrk::reports
