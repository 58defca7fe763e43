/*
 * Proposes a whole month as the period and writes the chosen dates to the single row of data_list.
 * formShow asks the virtual dataFactura() for a date and fills both boxes from it; the derived
 * dialogs differ in where that date comes from. Pressing Ok only sets the modal result, and
 * scriePerioada() does the saving.
 */
#include "frmdatalist.h"

#include "core/dmyrk.h"
#include "core/traducere.h"
#include "platform/ui/datebox.h"
#include "platform/ui/services.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

namespace yrk::invoices {

PeriodDialog::PeriodDialog(QWidget* parent) : ui::Form(parent)
{
    setWindowTitle(QStringLiteral("Perioada"));
    dsDataList = new db::Dataset(core::dmYRK ? core::dmYRK->pgConn : nullptr, this);
    dsDataList->setObjectName(QStringLiteral("dsDataList"));
    dsDataList->setSql(QStringLiteral(R"(select * from data_list)"));
    // The table holds one row; the start date it was read with finds it.
    dsDataList->setUpdateTable(QStringLiteral("data_list"), {QStringLiteral("data_incep")});

    auto* l = new QFormLayout(this);
    DataInceput = ui::dateBox(this, "DataInceput");
    DataSfarsit = ui::dateBox(this, "DataSfarsit");
    l->addRow(QStringLiteral("DataInceput"), DataInceput);
    l->addRow(QStringLiteral("DataSfarsit"), DataSfarsit);
    btnOk = new QPushButton(QStringLiteral("Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, [this] { setModalResult(ui::ModalResult::Ok); });
    l->addRow(btnOk);
}

// The date is asked for at showing, not in the constructor, so vDataDoc has to be set before the
// dialog is shown. An invoice of 15.02.2024 proposes 01.02.2024 to 29.02.2024; without a valid
// date the current month is used.
void PeriodDialog::formShow()
{
    const QDate d = dataFactura().isValid() ? dataFactura() : ui::clock().today();
    DataInceput->setDate(QDate(d.year(), d.month(), 1));
    DataSfarsit->setDate(QDate(d.year(), d.month(), d.daysInMonth()));
    if (!dsDataList->isOpen())
        dsDataList->open();
}

void PeriodDialog::formActivate()
{
    core::traducereLaActivare(this);
}

// Works whether or not the dialog has been shown, as it opens the period row itself when needed.
void PeriodDialog::scriePerioada()
{
    if (!dsDataList->isOpen())
        dsDataList->open();
    dsDataList->edit();
    dsDataList->setValue(QStringLiteral("data_incep"), DataInceput->date());
    dsDataList->setValue(QStringLiteral("data_sf"), DataSfarsit->date());
    dsDataList->post();
}

TfrmDataList::TfrmDataList(QWidget* parent) : PeriodDialog(parent)
{
    setObjectName(QStringLiteral("frmDataList"));
}

void TfrmDataList::formShow()
{
    PeriodDialog::formShow();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The frame's rectangle is centred, not the client area's, because move() places the
        // frame's corner.
        QRect r = frameGeometry();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
}

TfrmData_list::TfrmData_list(QWidget* parent) : PeriodDialog(parent)
{
    setObjectName(QStringLiteral("frmData_list"));
}

// An invalid date is returned when the editor or its current row is not there, which makes
// formShow fall back to today. The editor and its dataset are found by name, so renaming either
// there must be followed here.
QDate TfrmData_list::dataFactura() const
{
    // The older editor's current invoice, when that editor is open.
    ui::Form* editor = ui::FormRegistry::instance().existing(QStringLiteral("TfrmFurnizorFacturiInterne"));
    if (!editor)
        return {};
    const auto* ds = editor->findChild<db::Dataset*>(QStringLiteral("dsDoc"));
    if (!ds || !ds->isOpen() || ds->currentRow() < 0)
        return {};
    return ds->value(QStringLiteral("data_doc")).toDate();
}

} // namespace yrk::invoices
