/*
 * Describes the search list of the external invoices and adds one button to its top bar. The
 * constructor hands the base companion a description with the editor class, the switches and the
 * columns, and builds the button after that. A click fetches the form of invoices with their
 * customs declarations from the form registry, gives it the start date chosen here and brings it
 * to the front.
 */
#include "frmfurnizorfacturiexterne_cauta.h"

#include "core/errorreport.h"
#include "platform/db/error.h"
#include "platform/ui/form.h"
#include "viewers.h"

#include <QBoxLayout>
#include <QDateEdit>
#include <QPushButton>

namespace yrk::documents::external {

namespace {

docbase::CompanionSpec description()
{
    docbase::CompanionSpec s;
    s.objectName = QStringLiteral("frmFurnizorFacturiExterne_Cauta");
    s.title = QStringLiteral("Facturi Externe");
    s.editorClass = QStringLiteral("TfrmFurnizorFacturiExterne");
    s.periodEnd = false;
    s.keepsStart = true;
    s.readsClosedList = true;
    s.exportButtons = true;
    s.readOnlyList = true;
    const QString valoare = QStringLiteral("###,###.##");
    for (const char* f :
         {"data_doc", "tip_doc", "nr_doc", "partener", "eu_punct_lucru", "val_mon", "rest_de_plata", "moneda",
          "conts_doc", "conta_doc", "data_scadenta", "data_export", "data_import", "da_nu_validat_contabil"}) {
        grid::ColumnSpec c = grid::column(f, f);
        // Only the two amounts get the number mask; the other columns keep the default format of
        // grid::column().
        if (c.field == QLatin1String("val_mon") || c.field == QLatin1String("rest_de_plata"))
            c.displayFormat = valoare;
        s.columnSpecs.push_back(c);
    }
    return s;
}

} // namespace

TfrmFurnizorFacturiExterne_Cauta::TfrmFurnizorFacturiExterne_Cauta(QWidget* parent)
    : FromDateListCompanion(description(), parent)
{
    btnFactFEDVI = new QPushButton(QStringLiteral("FactFE - DVI asociat"), this);
    btnFactFEDVI->setObjectName(QStringLiteral("btnFactFEDVI"));
    connect(btnFactFEDVI, &QPushButton::clicked, this, [this] { core::runReported([this] { FactFEDVIAsociat(); }); });
    topBar()->addWidget(btnFactFEDVI);
}

void TfrmFurnizorFacturiExterne_Cauta::FactFEDVIAsociat()
{
    auto* f = ui::FormRegistry::instance().get<TfrmFactFE_DVIasociat>(QStringLiteral("TfrmFactFE_DVIasociat"));
    if (!f)
        throw db::UserError(QStringLiteral("Fereastra TfrmFactFE_DVIasociat nu este disponibila"));
    // Set before show(), because formShow() of that form copies dataInitiala into its own date
    // box.
    f->dataInitiala = DataDeLa->date();
    f->show();
    f->raise();
}

} // namespace yrk::documents::external
