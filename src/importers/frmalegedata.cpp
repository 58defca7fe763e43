/*
 * Builds a dialog with a label, a date box and one button that closes it with ModalResult::Ok.
 * Nothing is copied out on OK, so the chosen day is read from the public cxDateEdit1.
 */
#include "frmalegedata.h"
#include "platform/ui/datebox.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace yrk::importers {

TfrmAlegeData::TfrmAlegeData(QWidget* parent) : ui::Form(parent)
{
    setWindowTitle(QStringLiteral("frmAlegeData"));
    auto* l = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Alegeti Data Replica Factura Turism"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    l->addWidget(Label1);
    cxDateEdit1 = ui::dateBox(this, "cxDateEdit1");
    l->addWidget(cxDateEdit1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    cxButton1 = new QPushButton(QStringLiteral("OK"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    // With a default button, Enter confirms the date without the mouse.
    cxButton1->setDefault(true);
    cxButton1->setAutoDefault(true);
    connect(cxButton1, &QPushButton::clicked, this, [this] { setModalResult(ui::ModalResult::Ok); });
    row->addWidget(cxButton1);
    l->addLayout(row);
    resize(320, 120);
}

} // namespace yrk::importers
