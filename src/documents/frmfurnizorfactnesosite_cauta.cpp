#include "frmfurnizorfactnesosite_cauta.h"

#include "core/errorreport.h"
#include "core/globals.h"
#include "core/traducere.h"
#include "frmfurnizorfactnesosite.h"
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

namespace yrk::documents {

TfrmFurnizorFactNesosite_Cauta::TfrmFurnizorFactNesosite_Cauta(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmFurnizorFactNesosite_Cauta"));
    setWindowTitle(QStringLiteral("Cautare Avize"));
    auto* l = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* cauta = new QGroupBox(QStringLiteral("Cauta"), this);
    auto* cl = new QHBoxLayout(cauta);
    DataDeLa = new QDateEdit(QDate(1900, 1, 1), cauta);
    DataDeLa->setObjectName(QStringLiteral("DataDeLa"));
    DataDeLa->setCalendarPopup(true);
    DataDeLa->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    DataDeLa->setMinimumDate(QDate(1900, 1, 1));
    btnCauta = new QToolButton(cauta);
    btnCauta->setObjectName(QStringLiteral("cauta"));
    btnCauta->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    connect(btnCauta, &QToolButton::clicked, this, [this] { core::runReported([this] { Cauta(); }); });
    cl->addWidget(new QLabel(QStringLiteral("De la:"), cauta));
    cl->addWidget(DataDeLa);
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
    grid->setObjectName(QStringLiteral("gridAvize"));
    l->addWidget(grid, 1);
    resize(1100, 600);
}

TfrmFurnizorFactNesosite* TfrmFurnizorFactNesosite_Cauta::editor()
{
    return ui::FormRegistry::instance().get<TfrmFurnizorFactNesosite>(QStringLiteral("TfrmFurnizorFactNesosite"));
}

void TfrmFurnizorFactNesosite_Cauta::formShow()
{
    TfrmFurnizorFactNesosite* e = editor();
    if (e && grid->dataset() != e->dsDoc) {
        grid::GridDescription d;
        d.options.editable = false;
        d.options.appendAllowed = false;
        d.options.navigator = true;
        const char* const cols[] = {"data_doc", "tip_doc", "nr_doc", "partener", "eu_punct_lucru", "val_mon",
                                    "moneda", "conts_doc", "conta_doc", "emitent", "da_nu_validat_contabil"};
        for (const char* f : cols)
            d.columns.push_back({QString::fromLatin1(f), QString::fromLatin1(f)});
        grid->setDataset(e->dsDoc);
        grid->setup(d);
    }
    // A date picked before stays for the later showings.
    if (DataDeLa->date() == QDate(1900, 1, 1))
        DataDeLa->setDate(ui::clock().today().addDays(-core::gNrZilePrezentareDoc));
    edtFiltru->setFocus();
}

void TfrmFurnizorFactNesosite_Cauta::formActivate()
{
    core::traducereLaActivare(this);
}

void TfrmFurnizorFactNesosite_Cauta::Cauta()
{
    TfrmFurnizorFactNesosite* e = editor();
    if (!e)
        return;
    ui::WaitCursor wait;
    e->citesteDeLa(DataDeLa->date());
}

void TfrmFurnizorFactNesosite_Cauta::aplicaFiltru()
{
    grid->beginFilterUpdate();
    grid->clearFilter();
    grid->addFilterCondition(cmbColoana->currentText(), grid::FilterOperator::Like, edtFiltru->text().trimmed() + u'%');
    grid->setFilterCaseInsensitive(true);
    grid->setFilterActive(true);
    grid->endFilterUpdate();
}

} // namespace yrk::documents
