#include "frmfurnizorfacturiexterne_cauta.h"

#include "core/errorreport.h"
#include "externaltotals.h"
#include "platform/db/error.h"
#include "viewers.h"

#include <QBoxLayout>
#include <QPushButton>

namespace yrk::documents::external {

namespace {

grid::ColumnSpec column(const char* field, const QString& format = {})
{
    grid::ColumnSpec c = grid::column(field, field);
    c.displayFormat = format;
    return c;
}

} // namespace

docbase::SearchListSpec TfrmFurnizorFacturiExterne_Cauta::description()
{
    docbase::SearchListSpec s;
    s.className = QStringLiteral("TfrmFurnizorFacturiExterne_Cauta");
    s.caption = QStringLiteral("Facturi Externe");
    s.datasetName = QStringLiteral("dsFactFE");
    s.sql = QStringLiteral(R"(
select doc.* from doc
 where doc.tip_doc = 'FactFE' and doc.data_doc between :pDataInceput and :pDataSfarsit
 order by doc.data_doc, doc.tip_doc, doc.nr_doc
)");
    s.sqlWorkPoint = QStringLiteral(R"(
select doc.* from doc
 where doc.tip_doc = 'FactFE' and doc.data_doc between :pDataInceput and :pDataSfarsit
   and doc.eu_punct_lucru = :pEuPunctLucru
 order by doc.data_doc, doc.tip_doc, doc.nr_doc
)");
    const QString valoare = QStringLiteral("###,###.##");
    s.columns = {column("data_doc"),   column("tip_doc"),       column("nr_doc"),        column("partener"),
                 column("eu_punct_lucru"), column("val_mon", valoare), column("rest_de_plata", valoare),
                 column("moneda"),     column("conts_doc"),     column("conta_doc"),     column("data_scadenta"),
                 column("data_export"), column("data_import"),  column("da_nu_validat_contabil")};
    s.calculatedFields = {{QStringLiteral("rest_de_plata"), db::FieldType::Float}};
    s.calcFields = [](db::Dataset& ds) {
        ds.setValue(QStringLiteral("rest_de_plata"), restExtern(docbase::InvoiceFigures::fromDataset(ds)).valRest);
    };
    s.editorClass = QStringLiteral("TfrmFurnizorFacturiExterne");
    s.gridLayoutName = QStringLiteral("FactFECauta");
    s.editorStaysOnSearch = true;
    return s;
}

TfrmFurnizorFacturiExterne_Cauta::TfrmFurnizorFacturiExterne_Cauta(QWidget* parent)
    : SearchListForm(description(), parent)
{
    btnFactFEDVI = new QPushButton(QStringLiteral("FactFE - DVI asociat"), this);
    btnFactFEDVI->setObjectName(QStringLiteral("btnFactFEDVI"));
    connect(btnFactFEDVI, &QPushButton::clicked, this, [this] { core::runReported([this] { FactFEDVIAsociat(); }); });
    if (auto* l = qobject_cast<QBoxLayout*>(layout()))
        l->addWidget(btnFactFEDVI);
}

void TfrmFurnizorFacturiExterne_Cauta::FactFEDVIAsociat()
{
    auto* f = ui::FormRegistry::instance().get<TfrmFactFE_DVIasociat>(QStringLiteral("TfrmFactFE_DVIasociat"));
    if (!f)
        throw db::UserError(QStringLiteral("Fereastra TfrmFactFE_DVIasociat nu este disponibila"));
    f->dataInitiala = dataInceput();
    f->show();
    f->raise();
}

} // namespace yrk::documents::external
