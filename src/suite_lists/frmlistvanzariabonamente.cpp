/*
 * Asks for one date and has the report service print the yearly subscription sales for it. The
 * description shows a single date box and carries one code; the overridden run step sends the date
 * to the service and reports an error if one comes back.
 */
#include "suite_lists/frmlistvanzariabonamente.h"

#include "core/frmprocedures.h"
#include "platform/ui/services.h"

#include <QDateEdit>
#include <QPushButton>

namespace yrk::suite_lists {

namespace {

const QString kReport = QStringLiteral("rVanzariAbonamentePeAn_UJ");

} // namespace

listbase::ListFormDescription TfrmListVanzariAbonamente::describe()
{
    listbase::ListFormDescription d;
    d.className = QStringLiteral("TfrmListVanzariAbonamente");
    d.objectName = QStringLiteral("frmListVanzariAbonamente");
    d.caption = QStringLiteral("Vanzari abonamente pe an");
    d.partners = false;
    d.groups = false;
    d.showEnd = false;
    d.exportBox = false;
    d.startCaption = QStringLiteral("Anul pentru care se listeaza vanzarile de abonamente");
    d.period = listbase::PeriodPolicy::Today;
    // The code has no dataset or query, since runCode() hands the work to the report service.
    listbase::ListCode c;
    c.codes = {kReport};
    d.codes.push_back(c);
    return d;
}

TfrmListVanzariAbonamente::TfrmListVanzariAbonamente(QWidget* parent) : listbase::TListForm(describe(), parent)
{
    BitBtn2->setText(QStringLiteral("Ok"));
    connect(BitBtn3, &QPushButton::clicked, this, &QWidget::close);
}

void TfrmListVanzariAbonamente::runCode(const listbase::ListCode&)
{
    // The one date fills the six date arguments of the call.
    const QDate d = cxDateEdit1->date();
    // The PDF is written; the user is told when it could not be opened.
    const QString shellError = core::procedures().printRaportDataList(
        d, d, d, d, d, d, QStringLiteral("Lei"), 1, QString(), QString(), kReport, kReport, QStringLiteral("Open"), 1);
    if (!shellError.isEmpty())
        ui::dialogs().error(shellError);
}

} // namespace yrk::suite_lists
