/*
 * Asks for the date, number and markup percentage of a goods receipt and hands them back as typed
 * values. A caller takes the one dialog from emitNir(), chooses the visible rows, shows it and
 * reads the results after OK. Showing it runs formShow, which overwrites the number and the date
 * with proposals, so core::gNrDocGenerat has to be set beforehand.
 */
#include "frmemitnir.h"

#include "core/dmyrk.h"
#include "core/globals.h"
#include "core/traducere.h"
#include "platform/db/error.h"
#include "platform/ui/datebox.h"
#include "platform/ui/fieldcaption.h"
#include "platform/ui/services.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

namespace yrk::invoices {

TfrmEmitNIR::TfrmEmitNIR(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmEmitNIR"));
    setWindowTitle(QStringLiteral("frmEmitDoc"));
    auto* l = new QGridLayout(this);

    lblDataDoc = new QLabel(QStringLiteral("DataDoc"), this);
    data_doc = ui::dateBox(this, "data_doc");
    l->addWidget(lblDataDoc, 0, 0);
    l->addWidget(data_doc, 0, 1);

    nr_nir = new QLineEdit(this);
    nr_nir->setObjectName(QStringLiteral("nr_nir"));
    l->addWidget(new QLabel(QStringLiteral("Numar doc"), this), 1, 0);
    l->addWidget(nr_nir, 1, 1);

    lblAdaos = new QLabel(QStringLiteral("% Adaos"), this);
    // The 10 is the markup of the first showing; formShow leaves this box alone.
    proc_adaos = new QLineEdit(QStringLiteral("10"), this);
    proc_adaos->setObjectName(QStringLiteral("proc_adaos"));
    lblNotaAdaos = new QLabel(QStringLiteral("Folosit pentru articolele fara pret in nomenclator"), this);
    l->addWidget(lblAdaos, 2, 0);
    l->addWidget(proc_adaos, 2, 1);
    l->addWidget(lblNotaAdaos, 3, 1);

    btnOk = new QPushButton(QStringLiteral("Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    // the number goes into the document's number: a longer one is refused,
    // not cut
    connect(btnOk, &QPushButton::clicked, this, [this] {
        if (!ui::refuseLongerThan(nr_nir, kNrDocSize))
            setModalResult(ui::ModalResult::Ok);
    });
    l->addWidget(btnOk, 4, 1);
}

// The dialog outlives one use and formShow resets no visibility, so a hidden row stays hidden
// until this is called again.
void TfrmEmitNIR::setMarkupVisible(bool on)
{
    lblAdaos->setVisible(on);
    proc_adaos->setVisible(on);
    lblNotaAdaos->setVisible(on);
}

void TfrmEmitNIR::setDateVisible(bool on)
{
    lblDataDoc->setVisible(on);
    data_doc->setVisible(on);
}

QDate TfrmEmitNIR::dataDoc() const
{
    return data_doc->date();
}

QString TfrmEmitNIR::nrNir() const
{
    const QString nr = nr_nir->text().trimmed();
    return nr.isEmpty() ? QString() : nr;
}

double TfrmEmitNIR::procAdaos() const
{
    QString text = proc_adaos->text().trimmed();
    bool ok = false;
    // The text is read with a decimal point first. If that fails, commas become points: "12,5"
    // fails once and then gives 12.5. An empty text fails both times and raises the error.
    double v = QLocale::c().toDouble(text, &ok);
    if (!ok)
        v = QLocale::c().toDouble(text.replace(u',', u'.'), &ok);
    if (!ok)
        throw db::UserError(QStringLiteral("Procentul de adaos \"%1\" nu este un numar").arg(proc_adaos->text()));
    return v;
}

void TfrmEmitNIR::formShow()
{
    nr_nir->setText(core::gNrDocGenerat);
    QDate d;
    if (core::dmYRK && core::dmYRK->dso_gen_calc_nr_doc)
        d = core::dmYRK->dso_gen_calc_nr_doc->param(QStringLiteral("data_doc")).toDate();
    // Without a valid date in the numbering query's parameter, today is proposed.
    data_doc->setDate(d.isValid() ? d : ui::clock().today());
    nr_nir->setFocus();
}

void TfrmEmitNIR::formActivate()
{
    core::traducereLaActivare(this);
}

TfrmEmitNIR& emitNir()
{
    auto* f = ui::FormRegistry::instance().get<TfrmEmitNIR>(QStringLiteral("TfrmEmitNIR"));
    if (!f)
        throw db::UserError(QStringLiteral("Fereastra TfrmEmitNIR nu este inregistrata"));
    return *f;
}

} // namespace yrk::invoices
