/*
 * Asks whether to go on despite unprinted documents and gives the answer only as the form's modal
 * result; what follows from Ok or Cancel is left to the caller.
 */
#include "suite_lists/frmdanulistare.h"

#include "core/traducere.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace yrk::suite_lists {

TfrmDaNuListare::TfrmDaNuListare(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmDaNuListare"));
    setWindowTitle(QStringLiteral("Documente nelistate"));
    lblExport = new QLabel(QStringLiteral("Exista Documente Nelistate... Continuati?"), this);
    lblExport->setObjectName(QStringLiteral("lblExport"));
    lblExport->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    cxButton1 = new QPushButton(QStringLiteral("Ok"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton2 = new QPushButton(QStringLiteral("Cancel"), this);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    // The form is the context object of both connections, so they end with it and the captured
    // pointer cannot outlive it.
    connect(cxButton1, &QPushButton::clicked, this, [this] { setModalResult(ui::ModalResult::Ok); });
    connect(cxButton2, &QPushButton::clicked, this, [this] { setModalResult(ui::ModalResult::Cancel); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cxButton1);
    buttons->addWidget(cxButton2);
    auto* main = new QVBoxLayout(this);
    main->addWidget(lblExport);
    main->addLayout(buttons);
}

void TfrmDaNuListare::formActivate()
{
    // Done on activation rather than in the constructor, when the controls already exist with
    // their object names and captions.
    core::traducereLaActivare(this);
}

} // namespace yrk::suite_lists
