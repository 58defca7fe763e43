#include "frmfurnizorfacturiinterne_cauta.h"

#include "core/errorreport.h"
#include "core/globals.h"
#include "core/traducere.h"
#include "frmfurnizorfacturiinterne.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/services.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace yrk::invoices {

namespace {

// A date stamp counts once it is after 01.01.1900 (an empty one is older).
bool stamped(const QVariant& v)
{
    return v.isValid() && !v.isNull() && v.toDateTime().date() > QDate(1900, 1, 1);
}

} // namespace

TfrmFurnizorFacturiInterne_Cauta::TfrmFurnizorFacturiInterne_Cauta(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmFurnizorFacturiInterne_Cauta"));
    setWindowTitle(QStringLiteral("Cautare Facturi Interne"));
    auto* l = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;

    auto* cauta = new QGroupBox(QStringLiteral("Cauta"), this);
    auto* cl = new QHBoxLayout(cauta);
    DataDeLa = new QDateEdit(cauta);
    DataDeLa->setObjectName(QStringLiteral("DataDeLa"));
    DataLa = new QDateEdit(cauta);
    DataLa->setObjectName(QStringLiteral("DataLa"));
    for (QDateEdit* d : {DataDeLa, DataLa}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    btnCauta = new QToolButton(cauta);
    btnCauta->setObjectName(QStringLiteral("btnCauta"));
    btnCauta->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    btnCauta->setToolTip(QStringLiteral("Cauta"));
    connect(btnCauta, &QToolButton::clicked, this, [this] { core::runReported([this] { Cauta(); }); });
    cl->addWidget(new QLabel(QStringLiteral("De la:"), cauta));
    cl->addWidget(DataDeLa);
    cl->addWidget(new QLabel(QStringLiteral("  la: "), cauta));
    cl->addWidget(DataLa);
    cl->addWidget(btnCauta);
    top->addWidget(cauta);

    auto* filtru = new QGroupBox(QStringLiteral("Filtru"), this);
    auto* fl = new QHBoxLayout(filtru);
    edtFiltru = new QLineEdit(filtru);
    edtFiltru->setObjectName(QStringLiteral("edtFiltru"));
    cmbColoana = new QComboBox(filtru);
    cmbColoana->setObjectName(QStringLiteral("cmbColoana"));
    cmbColoana->addItems({QStringLiteral("nr_doc"), QStringLiteral("data_doc"), QStringLiteral("partener"),
                          QStringLiteral("moneda")});
    connect(edtFiltru, &QLineEdit::textChanged, this, [this] { core::runReported([this] { aplicaFiltru(); }); });
    fl->addWidget(edtFiltru, 1);
    fl->addWidget(cmbColoana);
    top->addWidget(filtru, 1);
    l->addLayout(top);

    grid = new grid::DataGrid(this);
    grid->setObjectName(QStringLiteral("gridFacturi"));
    l->addWidget(grid, 1);
    resize(1100, 600);
}

TfrmFurnizorFacturiInterne* TfrmFurnizorFacturiInterne_Cauta::editor()
{
    return ui::FormRegistry::instance().get<TfrmFurnizorFacturiInterne>(
        QStringLiteral("TfrmFurnizorFacturiInterne"));
}

void TfrmFurnizorFacturiInterne_Cauta::formShow()
{
    TfrmFurnizorFacturiInterne* e = editor();
    if (e && grid->dataset() != e->dsDoc) {
        grid::GridDescription d;
        d.options.editable = false;
        d.options.appendAllowed = false;
        d.options.navigator = true;
        d.options.filterRow = false;
        const std::pair<const char*, const char*> cols[] = {
            {"data_doc", "DataDoc"}, {"nr_doc", "NrDoc"}, {"partener", "Partener"}, {"eu_punct_lucru", "EuPunctLucru"},
            {"val_mon", "ValMon"}, {"val_mon_tva", "ValMonTVA"}, {"moneda", "Moneda"},
            {"data_scadenta", "DataScadenta"}, {"tip_doc_fel", "TipDocFel"}, {"emitent", "Emitent"},
            {"data_export", "DataExport"}, {"data_import", "DataImport"}, {"obs_txt", "ObsTxt"}};
        for (const auto& [field, caption] : cols)
            d.columns.push_back({QString::fromLatin1(field), QString::fromLatin1(caption)});
        grid->setDataset(e->dsDoc);
        grid->setup(d);
        db::Dataset* ds = e->dsDoc;
        // Exported rows in dark red, imported ones in blue (import wins); in
        // the two stamp columns a stamp after 1999 takes its colour.
        grid->setCellStyler([this, ds](int row, int column, grid::CellStyle& style) {
            const db::Field* exp = ds->findField(QStringLiteral("data_export"));
            const db::Field* imp = ds->findField(QStringLiteral("data_import"));
            if (!exp || !imp)
                return;
            const QVariant ve = ds->valueAt(row, exp->index());
            const QVariant vi = ds->valueAt(row, imp->index());
            const QString field = grid->column(column).field;
            if (field == QLatin1String("data_export") || field == QLatin1String("data_import")) {
                const QVariant v = field == QLatin1String("data_export") ? ve : vi;
                if (v.isValid() && !v.isNull() && v.toDateTime().date() > QDate(1999, 1, 1))
                    style.text = field == QLatin1String("data_export") ? QColor(0x80, 0, 0) : QColor(Qt::blue);
                return;
            }
            if (stamped(vi))
                style.text = QColor(Qt::blue);
            else if (stamped(ve))
                style.text = QColor(0x80, 0, 0);
        });
    }
    const QDate today = ui::clock().today();
    DataDeLa->setDate(today.addDays(-core::gNrZilePrezentareDoc));
    DataLa->setDate(today);
    edtFiltru->setFocus();
}

void TfrmFurnizorFacturiInterne_Cauta::formActivate()
{
    core::traducereLaActivare(this);
}

void TfrmFurnizorFacturiInterne_Cauta::Cauta()
{
    TfrmFurnizorFacturiInterne* e = editor();
    if (!e)
        return;
    ui::WaitCursor wait;
    e->citestePerioada(DataDeLa->date(), DataLa->date());
}

void TfrmFurnizorFacturiInterne_Cauta::aplicaFiltru()
{
    grid->beginFilterUpdate();
    grid->clearFilter();
    const QString text = edtFiltru->text().trimmed();
    grid->addFilterCondition(cmbColoana->currentText(), grid::FilterOperator::Like, text + u'%');
    grid->setFilterCaseInsensitive(true);
    grid->setFilterActive(true);
    grid->endFilterUpdate();
    edtFiltru->setFocus();
}

} // namespace yrk::invoices
