/*
 * Lets the user pick an account and filters a list that another form has already read. A print
 * calls the helper at the end, which stops the run's reading and shows the dialog; accepting looks
 * up the current report code in a table of targets, finds the form and dataset it names, and sets
 * a row filter there. The account dataset stays open between showings, and typing in the search
 * box filters it in memory.
 */
#include "suite_lists/frmselect_conta.h"

#include "core/dmyrk.h"
#include "core/listsql.h"
#include "core/traducere.h"
#include "listbase/listform.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/navigator.h"
#include "platform/ui/errorreport.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace yrk::suite_lists {

const QList<ClientFilterTarget>& clientFilterTargets()
{
    // In each row columns and keys pair up by position and need the same length: conts_doc is
    // compared with conts, conta_doc with conta.
    static const QList<ClientFilterTarget> targets{
        {{"CLFNeincGar", "CLGarNeinc", "CLFNeincFaraGar", "CLFNeincCliDCont", "CLFNeincCliCCont"},
         QStringLiteral("TfrmListClienti_FNeinc"),
         QStringLiteral("dsview_doc_com_rest"),
         {QStringLiteral("conts_doc"), QStringLiteral("conta_doc")},
         {QStringLiteral("conts"), QStringLiteral("conta")}},
        {{"CLFEmSubc"},
         QStringLiteral("TfrmList_Clienti_Emise"),
         QStringLiteral("dsdocSubc"),
         {QStringLiteral("conts_doc"), QStringLiteral("conta_doc")},
         {QStringLiteral("conts"), QStringLiteral("conta")}},
    };
    return targets;
}

TfrmSelect_Conta::TfrmSelect_Conta(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmSelect_Conta"));
    setWindowTitle(QStringLiteral("frmSelect_Conta"));
    dsconta_select = new db::Dataset(core::dmYRK ? core::dmYRK->conYRK : nullptr, this);
    dsconta_select->setObjectName(QStringLiteral("dsconta_select"));
    dsconta_select->setSql(QStringLiteral(R"(select * from conta where not discontinued order by conts, conta)"));
    dsconta_select->setReadOnly(true);

    cxGrid1 = new grid::DataGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setDataset(dsconta_select);
    std::vector<grid::ColumnSpec> columns{grid::column("conts", "Cont"), grid::column("conta", "Analitic"),
                                          grid::column("den_conta", "Denumire"), grid::column("moneda", "Moneda")};
    for (grid::ColumnSpec& c : columns)
        c.readOnly = true;
    cxGrid1->setColumns(columns);
    navigator = new grid::Navigator(cxGrid1, this);
    navigator->setButtons({grid::Navigator::First, grid::Navigator::Prior, grid::Navigator::Next, grid::Navigator::Last,
                           grid::Navigator::Refresh});
    Label1 = new QLabel(QStringLiteral("Cautare Cont: "), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    cxButton1 = new QPushButton(QStringLiteral("Ok"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    // Enter in the search box accepts the current row, as this is the default button.
    cxButton1->setDefault(true);
    connect(Edit1, &QLineEdit::textChanged, this,
            [this](const QString& text) { ui::runReported([&] { search(text); }); });
    connect(cxButton1, &QPushButton::clicked, this, [this] { ui::runReported([this] { accept(); }); });

    auto* top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(Edit1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(navigator);
    bottom->addStretch();
    bottom->addWidget(cxButton1);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(cxGrid1, 1);
    main->addLayout(bottom);
    resize(560, 420);
}

void TfrmSelect_Conta::formShow()
{
    // Opened at the first showing only; the text is searched again because search() does nothing
    // while the dataset is closed.
    if (!dsconta_select->isOpen()) {
        dsconta_select->open();
        search(Edit1->text());
    }
    Edit1->setFocus();
}

void TfrmSelect_Conta::formActivate()
{
    core::traducereLaActivare(this);
}

void TfrmSelect_Conta::search(const QString& text)
{
    if (!dsconta_select->isOpen())
        return;
    if (text.isEmpty()) {
        dsconta_select->clearFilter();
        return;
    }
    // A prefix of the synthetic account, compared as text: an apostrophe is
    // an apostrophe.
    const int col = dsconta_select->field(QStringLiteral("conts")).index();
    // Typing 41 keeps 411 and 4111 but not 541; case counts. The lambda copies col and text
    // because the filter outlives this call.
    dsconta_select->setFilter(
        [col, text](const db::Dataset& ds, int raw) { return ds.rawValue(raw, col).toString().startsWith(text); });
}

void TfrmSelect_Conta::accept()
{
    // The code is read when Ok is pressed, so the catalogue must still stand on the report being
    // printed.
    const QString code = listbase::currentCatalogueRow().raport;
    // With no account in the grid there is nothing to narrow by: the list
    // prints whole rather than empty.
    if (dsconta_select->isOpen() && dsconta_select->currentRow() >= 0) {
        for (const ClientFilterTarget& t : clientFilterTargets()) {
            if (!t.codes.contains(code))
                continue;
            // A caller that is not found, or whose dataset is missing or closed, is skipped and
            // its list is left as it was.
            auto* caller = ui::FormRegistry::instance().existing(t.formClass);
            auto* ds = caller ? caller->findChild<db::Dataset*>(t.dataset) : nullptr;
            if (!ds || !ds->isOpen())
                continue;
            QList<int> cols;
            QStringList wanted;
            for (int i = 0; i < t.columns.size(); ++i) {
                cols << ds->field(t.columns.at(i)).index();
                wanted << dsconta_select->value(t.keys.at(i)).toString();
            }
            // A row stays if it matches on both columns: picking 411 with analytic 2 does not keep
            // 411 with analytic 3. The wanted values are copies, so moving later in the account
            // grid does not change the filter.
            ds->setFilter([cols, wanted](const db::Dataset& d, int raw) {
                for (int i = 0; i < cols.size(); ++i) {
                    if (d.rawValue(raw, cols.at(i)).toString() != wanted.at(i))
                        return false;
                }
                return true;
            });
        }
    }
    setModalResult(ui::ModalResult::Ok);
}

void chooseAccountForPrint(QWidget* form, QCheckBox* tick)
{
    // isVisibleTo() asks whether the box would show with its form, so a form not yet on screen
    // does not turn the choice off.
    if (!tick || !tick->isChecked() || !tick->isVisibleTo(form))
        return;
    // The chooser narrows rows already read: the run's reading ends first.
    core::ListReading::end();
    if (auto* chooser = ui::FormRegistry::instance().get<TfrmSelect_Conta>(QStringLiteral("TfrmSelect_Conta")))
        chooser->showModal();
}

} // namespace yrk::suite_lists
