/*
 * Lets the user pick accounts or work points from a list and applies the choice to a report. Each
 * form is a TAccountChooser driven by the data its describe() returns: query, columns, key columns
 * and actions. formShow opens the rows, search narrows them, and ok takes the first action that
 * fits the report code of the current catalogue row. That action either hands an AccountSelection
 * back to the caller of handOver, or makes runItself filter the datasets of an open list form and
 * export or print them. A selection holds one term per chosen row and can become SQL text or a
 * dataset filter.
 */
#include "suite_lists/accounting/accountchoosers.h"

#include "core/dmyrk.h"
#include "listbase/listform.h"
#include "nomenclatures/frmdatasourcetoexcel.h"
#include "platform/db/error.h"
#include "platform/grid/datagrid.h"
#include "platform/report/reportrun.h"
#include "platform/ui/errorreport.h"
#include "platform/ui/services.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <memory>

namespace yrk::suite_lists {

// ---------------------------------------------------------------------------
// AccountSelection

QString AccountSelection::text() const
{
    // Pairs within a term are joined by "and", terms by "or": two rows give (conts = '401' and
    // conta = '401.1') or (conts = '411' and conta = '411.2'). An empty selection gives an empty
    // text, so a caller must not put it after "where" unchecked.
    QStringList items;
    for (const Term& term : m_terms) {
        QStringList parts;
        for (const auto& [column, value] : term) {
            QString quoted = value;
            // A quote inside a value is doubled to keep the SQL literal whole: D'Or becomes
            // 'D''Or'. Column names are inserted as they are.
            quoted.replace(u'\'', QStringLiteral("''"));
            parts << column + QStringLiteral(" = '") + quoted + u'\'';
        }
        items << u'(' + parts.join(QStringLiteral(" and ")) + u')';
    }
    return items.join(QStringLiteral(" or "));
}

void AccountSelection::applyTo(db::Dataset& ds) const
{
    // The old filter goes first, so an empty selection means no restriction, not an empty list.
    // When a column is missing, the dataset is left unfiltered.
    ds.clearFilter();
    if (m_terms.isEmpty())
        return;
    // The columns are found before the filter is set: a list without one of
    // them is refused whole rather than emptied.
    QList<QList<QPair<int, QString>>> terms;
    for (const Term& term : m_terms) {
        QList<QPair<int, QString>> cols;
        for (const auto& [column, value] : term) {
            const db::Field* f = ds.findField(column);
            if (!f)
                throw db::UserError(
                    QStringLiteral("Lista nu are coloana %1: selectia nu i se poate aplica.").arg(column));
            cols.append({f->index(), value});
        }
        terms.append(cols);
    }
    // The terms are captured by value because the filter stays in the dataset after this function
    // returns. Column indexes were resolved above, so no name is looked up per row. Values are
    // compared as text, exactly and with case.
    ds.setFilter([terms](const db::Dataset& d, int raw) {
        for (const auto& term : terms) {
            bool all = true;
            for (const auto& [col, value] : term) {
                if (d.rawValue(raw, col).toString() != value) {
                    all = false;
                    break;
                }
            }
            if (all)
                return true;
        }
        return false;
    });
}

// ---------------------------------------------------------------------------
// TAccountChooser

TAccountChooser::TAccountChooser(AccountChooserDescription description, QWidget* parent)
    : ui::Form(parent), m_d(std::move(description))
{
    setObjectName(m_d.objectName);
    setWindowTitle(m_d.objectName);
    // Without the data module the dataset gets a null connection; the form can still be built,
    // since rows are first read in formShow.
    dsGrid = new db::Dataset(core::dmYRK ? core::dmYRK->conYRK : nullptr, this);
    dsGrid->setObjectName(m_d.datasetName);
    dsGrid->setSql(m_d.sql);
    dsGrid->setReadOnly(true);

    cxMemo1 = new QPlainTextEdit(m_d.memo.join(u'\n'), this);
    cxMemo1->setObjectName(QStringLiteral("cxMemo1"));
    cxMemo1->setReadOnly(true);
    cxMemo1->setMaximumHeight(90);
    cxGrid1 = new grid::DataGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    grid::GridDescription g;
    g.columns = m_d.columns;
    // Only the copy in `g` is made read-only; the description keeps its columns as given.
    for (grid::ColumnSpec& c : g.columns)
        c.readOnly = true;
    g.options.editable = false;
    g.options.appendAllowed = false;
    g.options.deleteAllowed = false;
    g.options.multiSelect = true;
    g.options.navigator = true;
    g.options.groupByBox = false;
    cxGrid1->setDataset(dsGrid);
    cxGrid1->setup(g);
    Label3 = new QLabel(QStringLiteral("Cautare Cont: "), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // The search box is created even when it is not wanted and merely hidden, so formShow can read
    // Edit1 without a null check.
    Label3->setVisible(m_d.search);
    Edit1->setVisible(m_d.search);
    BitBtn2 = new QPushButton(QStringLiteral("Ok"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setDefault(true);
    connect(Edit1, &QLineEdit::textChanged, this,
            [this](const QString& text) { ui::runReported([&] { search(text); }); });
    // ok throws UserError for a missing list, dataset or column, and Qt does not support
    // exceptions leaving a slot, so the call is wrapped.
    connect(BitBtn2, &QPushButton::clicked, this, [this] { ui::runReported([this] { ok(); }); });

    auto* top = new QHBoxLayout;
    top->addWidget(Label3);
    top->addWidget(Edit1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(BitBtn2);
    auto* main = new QVBoxLayout(this);
    main->addWidget(cxMemo1);
    main->addLayout(top);
    main->addWidget(cxGrid1, 1);
    main->addLayout(bottom);
    resize(640, 460);
}

void TAccountChooser::formShow()
{
    // Forgets the choice of an earlier showing. Otherwise closing the form without Ok would make
    // handOver return the previous selection.
    m_handedOver.reset();
    // The rows are read once; the work points are read afresh.
    if (!dsGrid->isOpen()) {
        dsGrid->open();
        // Text typed while the dataset was closed was ignored by search, so it is applied now.
        search(Edit1->text());
    } else if (!m_d.search) {
        // The missing search box is what marks a list to be reread. An account list given search =
        // false would also be refreshed on every later showing.
        dsGrid->refresh();
    }
    if (m_d.search)
        Edit1->setFocus();
}

void TAccountChooser::search(const QString& text)
{
    if (!dsGrid->isOpen())
        return;
    if (text.isEmpty()) {
        dsGrid->clearFilter();
        return;
    }
    // A prefix of the synthetic account, compared as text.
    const int col = dsGrid->field(QStringLiteral("conts")).index();
    dsGrid->setFilter(
        [col, text](const db::Dataset& ds, int raw) { return ds.rawValue(raw, col).toString().startsWith(text); });
}

AccountSelection TAccountChooser::selection() const
{
    // With no row selected the result is empty, which applyTo treats as no restriction at all.
    AccountSelection s;
    if (!dsGrid->isOpen())
        return s;
    for (int row : cxGrid1->selectedDatasetRows()) {
        AccountSelection::Term term;
        // A term takes every key column, so equal conta values under different conts stay apart.
        // The values are read as text, the form applyTo compares them in.
        for (const QString& key : m_d.keys)
            term.append({key, dsGrid->valueAt(row, dsGrid->field(key).index()).toString()});
        s.add(term);
    }
    return s;
}

std::optional<AccountSelection> TAccountChooser::handOver(const QString& className)
{
    auto* chooser = ui::FormRegistry::instance().get<TAccountChooser>(className);
    if (!chooser)
        throw db::UserError(QStringLiteral("Selectia %1 nu face parte din program.").arg(className));
    chooser->showModal();
    // Empty optional: the form was closed without Ok, or its action ran the report itself. An
    // optional holding an empty selection: Ok was pressed with no row selected. Callers must tell
    // the two apart.
    return chooser->m_handedOver;
}

void TAccountChooser::ok()
{
    // The code is read at the click, so it is the catalogue row current at that moment that
    // decides.
    const QString code = listbase::currentCatalogueRow().raport;
    for (const ChooserAction& a : m_d.actions) {
        // An action without codes fits every report and must come last, or it would hide those
        // after it. When no action fits, the form just stays open.
        if (!a.codes.isEmpty() && !a.codes.contains(code))
            continue;
        if (a.kind == ChooserAction::HandOver) {
            // Stored before the modal result is set, because handOver reads it as soon as
            // showModal returns.
            m_handedOver = selection();
            setModalResult(ui::ModalResult::Ok);
            if (!isModal())
                close();
            return;
        }
        runItself(a);
        return;
    }
}

namespace {

// The chooser's own workbook export: the list stays open and narrowed for
// the next "Ok".
void exportList(QWidget* owner, db::Dataset* ds)
{
    const QString file = ui::dialogs().saveFile(QString(), listbase::exportFolder() + QStringLiteral("/ExportDate"),
                                                QStringLiteral("*.xlsx"));
    if (file.isEmpty())
        return;
    {
        // The block ends the wait cursor before the closing message is shown.
        ui::WaitCursor wait;
        // Lets the windows repaint after the file dialog, but holds back user input, so a second
        // Ok cannot start while the datasets are filtered.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        auto* excel = ui::FormRegistry::instance().get<nomenclatures::TfrmDataSourceToExcel>(
            QStringLiteral("TfrmDataSourceToExcel"));
        // Declared outside the `if` so that a locally made form lives until the export is done. A
        // form from the registry is not deleted here.
        std::unique_ptr<nomenclatures::TfrmDataSourceToExcel> local;
        if (!excel) {
            local = std::make_unique<nomenclatures::TfrmDataSourceToExcel>(owner);
            excel = local.get();
        }
        excel->flName = file;
        excel->DataSource1 = ds;
        excel->btnExportClick();
    }
    ui::dialogs().information(QStringLiteral("Exportat in ") + file + QStringLiteral(".xlsx"));
}

} // namespace

void TAccountChooser::runItself(const ChooserAction& a)
{
    // The list form is only looked up, never created: its parameters and datasets must already be
    // set. A form of another type gives the same error as a missing one.
    auto* opener = qobject_cast<listbase::TListForm*>(ui::FormRegistry::instance().existing(a.formClass));
    if (!opener)
        throw db::UserError(QStringLiteral("Lista %1 nu este deschisa.").arg(a.formClass));
    // Must stand before the guard, which holds it by reference and runs while the list still
    // exists.
    QList<db::Dataset*> narrowed;
    // Whatever happens, the list form's datasets are whole again afterwards.
    const auto lift = qScopeGuard([&] {
        for (db::Dataset* ds : std::as_const(narrowed))
            ds->clearFilter();
    });
    const AccountSelection s = selection();
    for (const QString& name : a.datasets) {
        db::Dataset* ds = opener->dataset(name);
        if (!ds)
            throw db::UserError(QStringLiteral("Lista %1 nu are setul %2.").arg(a.formClass, name));
        s.applyTo(*ds);
        // Added only once applyTo has succeeded. If it throws, it has already cleared that
        // dataset's filter and set no new one, so the guard has only the earlier datasets to lift.
        narrowed.append(ds);
    }
    if (narrowed.isEmpty())
        return;
    // A tick left in a hidden box does not count. isVisibleTo asks whether the box would show
    // within the list form, whether or not that form is itself on screen.
    const bool toWorkbook = a.exportAllowed && opener->chbxls->isChecked() && opener->chbxls->isVisibleTo(opener);
    if (toWorkbook) {
        // Without a named export dataset the first narrowed one is written, so the order of an
        // action's datasets decides what reaches the workbook.
        db::Dataset* ds = a.exportDataset.isEmpty() ? narrowed.first() : opener->dataset(a.exportDataset);
        exportList(this, ds);
        return;
    }
    // The list form has set its project and parameters before showing the
    // chooser; its run is copied so that the chooser adds only its lists.
    report::ReportRun run = opener->reportRun();
    for (const QString& name : a.datasets)
        run.setDataConnection(opener->connectionName(name), opener->dataset(name));
    // The layout is chosen only now, from the chooser's present state. The run must be finished
    // with the rows when execute returns, because the guard then lifts the filters.
    run.execute(a.layout(*this));
}

// ---------------------------------------------------------------------------
// The four choosers

namespace {

const QStringList kAccountMemo{
    QStringLiteral("1. Selectati cu Mouse left click conturile pe care doriti sa le listati."),
    QStringLiteral("2. Pentru selectii multiple de conturi folositi combinatiile CTRL+Mouse left click sau "
                   "SHIFT+Mouse left click."),
    QStringLiteral("3. Apasati OK.")};

std::vector<grid::ColumnSpec> analyticColumns()
{
    auto cols = std::vector<grid::ColumnSpec>{grid::column("conts", "conts"), grid::column("conta", "conta"),
                                              grid::column("den_conta", "den_conta"), grid::column("moneda", "moneda")};
    // Widths are set by position and must move along with the columns above.
    cols[0].width = 60;
    cols[1].width = 140;
    cols[2].width = 320;
    cols[3].width = 60;
    return cols;
}

QStringList codes(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* c : list)
        out << QString::fromLatin1(c);
    return out;
}

// An empty list makes the action fit every report code. The layout stays unset, since ok returns
// before runItself for this kind.
ChooserAction handOverFor(QStringList list)
{
    ChooserAction a;
    a.codes = std::move(list);
    a.kind = ChooserAction::HandOver;
    return a;
}

ChooserAction runOn(QStringList list, const char* formClass, QStringList datasets, const char* layout,
                    const char* exportDataset = "")
{
    ChooserAction a;
    a.codes = std::move(list);
    a.kind = ChooserAction::RunItself;
    a.formClass = QString::fromLatin1(formClass);
    a.datasets = std::move(datasets);
    a.exportDataset = QString::fromLatin1(exportDataset);
    const QString name = QString::fromLatin1(layout);
    // The name is captured as a QString copy, and the chooser is ignored. A caller that needs a
    // layout depending on the chooser replaces this function afterwards.
    a.layout = [name](const TAccountChooser&) { return name; };
    return a;
}

} // namespace

AccountChooserDescription TfrmConta_select::describe()
{
    AccountChooserDescription d;
    d.className = QStringLiteral("TfrmConta_select");
    d.objectName = QStringLiteral("frmConta_select");
    // "not discontinued" also drops rows where the column is null, as SQL keeps only conditions
    // that are true.
    d.sql = QStringLiteral(R"(select * from conta where not discontinued order by conts, conta)");
    d.columns = analyticColumns();
    d.keys = {QStringLiteral("conts"), QStringLiteral("conta")};
    d.memo = kAccountMemo;
    // The analytic sheets follow the currency of the focused row: in lei the
    // portrait sheet of the code, in any other currency the currency sheet.
    ChooserAction fise = runOn(codes({"FiseAnalitice", "FiseAnaliticeFSPg"}), "TfrmListeContabilePer_nou",
                               {QStringLiteral("dsview_contab_fisa_cont")}, "");
    fise.layout = [](const TAccountChooser& c) {
        // The focused row decides for the whole run, even when rows in several currencies are
        // selected. Focus on "EUR" gives the currency sheet for both codes; focus on "Lei", or an
        // empty list, leaves the choice to the code.
        if (c.dsGrid->isOpen() && !c.dsGrid->isEmpty() && c.dsGrid->value(QStringLiteral("moneda")).toString() != "Lei")
            return QStringLiteral("FisaContValutaPortret");
        return listbase::currentCatalogueRow().raport == QLatin1String("FiseAnaliticeFSPg")
                   ? QStringLiteral("FisaContFSPg")
                   : QStringLiteral("FisaContPortret");
    };
    // Codes are compared exactly, so "Fise Sah" and "FiseSahCentralizate" are separate entries. No
    // code appears twice, hence the order has no effect here. Each dataset named in a RunItself
    // action needs both key columns, or applyTo refuses it.
    d.actions = {
        runOn(codes({"MiFixContInvD"}), "TfrmListe_Intr_MiFix", {QStringLiteral("dsView_MiFix_Amo")}, "MiFixContInvD"),
        handOverFor(codes({"ListaBalA", "ListaBalASoldAnt", "ListaBalARulajeAnt", "ListaBalALei", "ListBalAValuta",
                           "ListBalAValutaCS", "ListBalAValuta_FGCR", "ListBalAValutaSpecial"})),
        fise,
        runOn(codes({"FiseSahCentralizate"}), "TfrmListeContabilePer_nou",
              {QStringLiteral("dssahrulaj"), QStringLiteral("dssah_incep")}, "Fisa_sah"),
        runOn(codes({"Fise Sah"}), "TfrmListeContabilePer_nou",
              {QStringLiteral("dsview_contab_rulaj_reg_per"), QStringLiteral("dssah_incep"),
               QStringLiteral("dssahrulaj")},
              "Fisa_Sah_Reg"),
    };
    return d;
}

TfrmConta_select::TfrmConta_select(QWidget* parent) : TAccountChooser(describe(), parent) {}

AccountChooserDescription TfrmConts_select::describe()
{
    AccountChooserDescription d;
    d.className = QStringLiteral("TfrmConts_select");
    d.objectName = QStringLiteral("frmConts_select");
    d.datasetName = QStringLiteral("dsconts_select");
    d.sql = QStringLiteral(R"(select * from conts where not discontinued order by conts)");
    d.columns = {grid::column("conts", "conts"), grid::column("den_conts", "den_conts"),
                 grid::column("tip_conts", "tip_conts")};
    d.columns[1].width = 320;
    // With conts as the only key, one chosen row covers every conta under it: the term is just
    // (conts = '401').
    d.keys = {QStringLiteral("conts")};
    d.memo = kAccountMemo;
    ChooserAction ledger =
        runOn(codes({"ListCM"}), "TfrmListeContabileAn", {QStringLiteral("dsview_contab_carte_mare")}, "Carte_Mare");
    // Ok prints the ledger even when the list form's export box is ticked.
    ledger.exportAllowed = false;
    d.actions = {handOverFor(codes({"ListaBal", "ListaBalGr"})), ledger};
    return d;
}

TfrmConts_select::TfrmConts_select(QWidget* parent) : TAccountChooser(describe(), parent) {}

AccountChooserDescription TfrmEu_punct_lucru_select::describe()
{
    AccountChooserDescription d;
    d.className = QStringLiteral("TfrmEu_punct_lucru_select");
    d.objectName = QStringLiteral("frmEu_punct_lucru_select");
    d.datasetName = QStringLiteral("dsEu_punct_lucru");
    d.sql = QStringLiteral(R"(select * from eu_punct_lucru where not discontinued order by eu_punct_lucru)");
    d.columns = {grid::column("eu_punct_lucru", "eu_punct_lucru"), grid::column("tip_punct_lucru", "tip_punct_lucru"),
                 grid::column("localit", "localit")};
    d.columns[0].width = 260;
    d.keys = {QStringLiteral("eu_punct_lucru")};
    d.memo = {QStringLiteral("1. Selectati cu Mouse left click punctele de lucru pe care doriti sa le listati."),
              QStringLiteral("2. Pentru selectii multiple folositi combinatiile CTRL+Mouse left click sau SHIFT+Mouse "
                             "left click."),
              QStringLiteral("3. Apasati OK.")};
    // Besides hiding the box, this makes formShow reread the rows on later showings and keeps
    // search from reaching its lookup of conts, a column this list does not show.
    d.search = false;
    // No codes are given, so the chosen work points are handed over whatever the current report
    // is.
    d.actions = {handOverFor({})};
    return d;
}

TfrmEu_punct_lucru_select::TfrmEu_punct_lucru_select(QWidget* parent) : TAccountChooser(describe(), parent) {}

AccountChooserDescription TfrmConta_spec_select::describe()
{
    AccountChooserDescription d;
    d.className = QStringLiteral("TfrmConta_spec_select");
    d.objectName = QStringLiteral("frmConta_spec_select");
    // The subquery keeps only accounts whose conts belongs to the class 'Special'; the columns and
    // keys are the same as in the general account list.
    d.sql = QStringLiteral(R"(select * from conta where not discontinued
and conts in (select conts from conts where clasa_conts='Special')
order by conts, conta)");
    d.columns = analyticColumns();
    d.keys = {QStringLiteral("conts"), QStringLiteral("conta")};
    d.memo = {kAccountMemo.at(0),
              QStringLiteral("2. Pentru selectii multiple de conturi folositi combinatiile CTRL+Mouse left click sau "
                             "SHIFT+Mouse left"),
              QStringLiteral("click."), kAccountMemo.at(2)};
    // The special accounts list exports without this chooser.
    ChooserAction sheet =
        runOn({}, "TfrmListeContabileSpec", {QStringLiteral("dsview_conta_spec_fisa_cont")}, "Fisa_cont");
    sheet.exportAllowed = false;
    // As the only action, and without codes, it runs for every report code and always prints the
    // same sheet.
    d.actions = {sheet};
    return d;
}

TfrmConta_spec_select::TfrmConta_spec_select(QWidget* parent) : TAccountChooser(describe(), parent) {}

} // namespace yrk::suite_lists
