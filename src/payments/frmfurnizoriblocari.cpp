/*
 * Shows the three lock dates held in the core globals. Showing the window and pressing Query both
 * call readLockDates() first and then afiseaza(), which formats the globals into the labels. The
 * window keeps no dates of its own.
 */
#include "frmfurnizoriblocari.h"

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "core/globals.h"
#include "core/lockdates.h"
#include "core/traducere.h"
#include "platform/db/dataset.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace yrk::payments {

TfrmFurnizoriBlocari::TfrmFurnizoriBlocari(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmFurnizoriBlocari"));
    setWindowTitle(QStringLiteral("Blocari"));
    auto* l = new QVBoxLayout(this);
    auto* box = new QGroupBox(QStringLiteral(" Blocari "), this);
    auto* f = new QFormLayout(box);
    DBText1 = new QLabel(box);
    DBText2 = new QLabel(box);
    DBText3 = new QLabel(box);
    DBText1->setObjectName(QStringLiteral("DBText1"));
    DBText2->setObjectName(QStringLiteral("DBText2"));
    DBText3->setObjectName(QStringLiteral("DBText3"));
    f->addRow(QStringLiteral("Contabilitate"), DBText1);
    f->addRow(QStringLiteral("Postcalcul"), DBText2);
    f->addRow(QStringLiteral("Furnizori"), DBText3);
    l->addWidget(box);
    btnQuery = new QPushButton(QStringLiteral("Query"), this);
    btnQuery->setObjectName(QStringLiteral("btnQuery"));
    connect(btnQuery, &QPushButton::clicked, this, [this] { core::runReported([this] { query(); }); });
    l->addWidget(btnQuery);
}

// A close date is the first open day; the window shows the last closed one.
void TfrmFurnizoriBlocari::afiseaza()
{
    // An unset date gives a blank label; subtracting a day from an invalid QDate leaves it
    // invalid.
    auto text = [](const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString(); };
    // A first open day of 1 May is shown as 30 April. The third date is shown as it is, without
    // taking a day off.
    DBText1->setText(text(core::gDataCoContabilitate.addDays(-1)));
    DBText2->setText(text(core::gDataCoPostcalcul.addDays(-1)));
    DBText3->setText(text(core::gDataBlocare));
}

// The dates in force, as the database guards the writes by them.
void TfrmFurnizoriBlocari::query()
{
    core::readLockDates();
    afiseaza();
}

void TfrmFurnizoriBlocari::formShow()
{
    // The labels are filled outside the reported call, from whatever the globals hold. In query()
    // a read that throws skips afiseaza() and the old text stays.
    core::runReported([] { core::readLockDates(); });
    afiseaza();
}

void TfrmFurnizoriBlocari::formActivate()
{
    core::traducereLaActivare(this);
}

} // namespace yrk::payments
