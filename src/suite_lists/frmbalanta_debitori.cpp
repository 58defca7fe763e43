/*
 * Lists the balances, turnovers, expenses and expense reports of debtors and creditors from one
 * table of codes. describe() ties each code to a dataset, a select, an order and a layout. runOk()
 * finds the row of the current catalogue entry, writes the period and hands the row to listCode(),
 * which completes the statement and then either exports or prints. The statement is joined from
 * text pieces, so the ending of one piece must fit the start of the next. The workbook name
 * travels in m_workbook, which runOk() sets before listCode() reads it.
 */
#include "suite_lists/frmbalanta_debitori.h"

#include "core/dmyrk.h"
#include "core/globals.h"
#include "core/listsql.h"
#include "platform/db/connection.h"
#include "platform/ui/services.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace yrk::suite_lists {

namespace {

using listbase::ExportKind;
using listbase::ListCode;
using listbase::ListSql;
using listbase::WhereKind;

// Each of these names serves both as the dataset of a code and as a key in d.connections, so the
// two places must stay in step.
const QString kBalance = QStringLiteral("dsView_balanta_deb_cred");
const QString kTurnover = QStringLiteral("dsview_deb_cred_rulaj");
const QString kExpenses = QStringLiteral("dschelt");
// Opened with kReportsSelect, whose nr_zile counts both end days: a report from 28 January to 3
// February, listed for February, gives 3 (the later start is the 1st, the earlier end the 3rd,
// plus 1).
const QString kReports = QStringLiteral("dsDecontAC");
const QString kSheet = QStringLiteral("dsview_deb_cred_fisa_sah");

// The selects end in "where "; the account (when typed) and the debtors'
// condition follow, then the code's order.
const QString kBalanceSelect = QStringLiteral(
    R"(select view_balanta_deb_cred.*,gr_partener from view_balanta_deb_cred left join partener on deb_cred = partener where )");
const QString kTurnoverSelect = QStringLiteral(R"(select * from view_deb_cred_rulaj where )");
// This select already has a condition, so it ends in "and " and still needs a term after it, even
// when no account is typed and no debtor is picked.
const QString kExpensesSelect =
    QStringLiteral(R"(select * from view_deb_cred_rulaj where (conts_coresp like '6%') and )");
// Every expense report that overlaps the period, with the days of it that
// fall in the period: from the later of the two starts to the earlier of
// the two ends, both included, whatever months they span.
const QString kReportsSelect = QStringLiteral(
    R"(select a.* from (select d.data_doc, d.tip_doc, d.nr_doc, d.partener, d.partener as deb_cred, d.data_incep, d.data_sf, d.reprezentind, d.activitate, l.data_incep as data_incep_list, l.data_sf as data_sf_list, cast(least(d.data_sf, l.data_sf) - greatest(d.data_incep, l.data_incep) + 1 as integer) as nr_zile from doc d cross join data_list l where d.tip_doc = 'Decont' and d.data_anulare is null and d.data_incep <= l.data_sf and d.data_sf >= l.data_incep) as a where )");
// Complete as it stands, with its own order and no open "where": its code must use WhereKind::None
// and an empty order, or the joined text would no longer parse.
const QString kSheetSelect = QStringLiteral(
    R"(select * from view_deb_cred_fisa_sah order by conts, conta, conts_coresp, conta_coresp, data_doc, tip_doc, nr_doc)");

// The trailing "and" makes this piece valid only with the debtors' condition right after it.
const QString kAccount = QStringLiteral(R"( conts=:conts and conta=:conta and )");

// Builds one row of the code table. The defaults fit a list narrowed by both the account and the
// debtors, which exports the same statement it prints.
ListCode debitoriCode(QStringList codes, const QString& dataset, const QString& select, const QString& order,
                      const char* layout, WhereKind where = WhereKind::Base, ExportKind exportKind = ExportKind::Same)
{
    ListCode c;
    c.codes = std::move(codes);
    c.dataset = dataset;
    c.normal = ListSql{select, order, {}, {}};
    c.layout = QString::fromLatin1(layout);
    // Base: the typed account and the debtors narrow the list; Fixed: only
    // the debtors (expense reports carry no account); None: neither.
    c.where = where;
    c.exportKind = exportKind;
    return c;
}

} // namespace

// The constructor calls this to initialise its base, before any control of the form exists, so it
// must stay static and use constants only.
listbase::ListFormDescription TfrmBalanta_Debitori::describe()
{
    listbase::ListFormDescription d;
    d.className = QStringLiteral("TfrmBalanta_Debitori");
    d.objectName = QStringLiteral("frmBalanta_Debitori");
    d.caption = QStringLiteral("frmBalanta_Debitori");
    d.project = QStringLiteral("Balanta_Debitori_Creditori");
    d.partners = false;
    d.groups = false;
    d.startCaption = QStringLiteral("Data_Incep");
    d.endCaption = QStringLiteral("Data_Sf");
    d.connections = {
        {QStringLiteral("dseu"), QStringLiteral("RDSCEu")},
        {QStringLiteral("dsdata_list"), QStringLiteral("RDSCdata_list")},
        {kBalance, QStringLiteral("RDSCview_balanta_deb_cred")},
        {kTurnover, QStringLiteral("RDSCview_deb_cred_rulaj")},
        {kExpenses, QStringLiteral("RDSCChelt")},
        {kReports, QStringLiteral("RDSCDecontAC")},
        {kSheet, QStringLiteral("RDSCview_deb_cred_fisa_sah")},
    };
    // The detailed and the centralised balance read the same rows in the same order and differ
    // only in their layout; the two expense codes share expensesOrder in the same way.
    const QString balanceOrder =
        QStringLiteral(R"( order by eu_punct_lucru ,moneda ,conts, conta, deb_cred ,sortare,data_doc)");
    const QString expensesOrder =
        QStringLiteral(R"( order by conts_coresp,conta_coresp,gr_chelt_ven_postc, loc ,deb_cred)");
    // LBalDLoc orders by gr_partener first, which is what the join in the balance select is for.
    // It is a left join, so a balance whose deb_cred has no row in partener is still listed, with
    // that group null.
    d.codes = {
        debitoriCode({"LBalD"}, kBalance, kBalanceSelect, balanceOrder, "Balanta_deb_cred_detaliata"),
        debitoriCode({"LBalDC"}, kBalance, kBalanceSelect, balanceOrder, "Balanta_deb_cred_centralizata"),
        debitoriCode({"LSoldDeb"}, kBalance, kBalanceSelect,
                     QStringLiteral(R"( order by moneda ,conts, conta, deb_cred ,sortare,data_doc)"), "Sold_deb_cred"),
        debitoriCode({"LBalDLoc"}, kBalance, kBalanceSelect,
                     QStringLiteral(R"( order by gr_partener ,moneda ,conts, conta, deb_cred ,sortare,data_doc)"),
                     "Balanta_deb_cred_detaliata_loc"),
        // By the document each posting settles, or day by day.
        debitoriCode({"Ldecont"}, kTurnover, kTurnoverSelect,
                     QStringLiteral(R"( order by moneda ,conts, conta, deb_cred, nr_doc_baza, data_doc_baza )"),
                     "Rulaj_decont"),
        debitoriCode({"LdecontZ"}, kTurnover, kTurnoverSelect,
                     QStringLiteral(R"( order by moneda ,conts, conta, deb_cred, data_doc, tip_doc, nr_doc )"),
                     "Rulaj_decont_Z"),
        debitoriCode({"LCheltD"}, kExpenses, kExpensesSelect, expensesOrder, "CheltD"),
        debitoriCode({"LCheltC"}, kExpenses, kExpensesSelect, expensesOrder, "CheltC"),
        debitoriCode({"LdecontAC"}, kReports, kReportsSelect,
                     QStringLiteral(R"( order by activitate,deb_cred,data_doc,tip_doc,nr_doc)"), "LDecontAC",
                     WhereKind::Fixed),
        debitoriCode({"LdecontNumeAC"}, kReports, kReportsSelect,
                     QStringLiteral(R"( order by deb_cred,activitate,data_doc,tip_doc,nr_doc)"), "LDecontNumeAC",
                     WhereKind::Fixed),
        // The sheet of every debtor account: no export.
        debitoriCode({"LRulajDeb"}, kSheet, kSheetSelect, QString(), "LRulajDeb", WhereKind::None, ExportKind::None),
    };
    return d;
}

TfrmBalanta_Debitori::TfrmBalanta_Debitori(QWidget* parent) : listbase::TListForm(describe(), parent)
{
    // The form can be built while dmYRK does not exist; the dataset then starts with a null
    // connection.
    dsdeb_cred = new db::Dataset(core::dmYRK ? core::dmYRK->conYRK : nullptr, this);
    dsdeb_cred->setObjectName(QStringLiteral("dsdeb_cred"));
    dsdeb_cred->setSql(
        QStringLiteral(R"(select partener from partener where da_nu_deb_cred and not discontinued order by partener)"));
    dsdeb_cred->setReadOnly(true);

    Label3 = new QLabel(QStringLiteral("Cont"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Label4 = new QLabel(QStringLiteral("Filtru Debitor/Creditor"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    lstdeb_cred = new QListWidget(this);
    lstdeb_cred->setObjectName(QStringLiteral("lstdeb_cred"));
    lstdeb_cred->setSelectionMode(QAbstractItemView::MultiSelection);

    auto* grid = new QGridLayout;
    grid->addWidget(Label3, 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(Edit2, 0, 2);
    grid->addWidget(Label4, 1, 0, 1, 3);
    grid->addWidget(lstdeb_cred, 2, 0, 1, 3);
    // Index 1 places the account and the debtors after the first item of the frame's layout, and
    // the stretch of 1 lets them take spare height.
    if (auto* main = qobject_cast<QVBoxLayout*>(layout()))
        main->insertLayout(1, grid, 1);
    resize(420, 420);
}

// Two names give " (deb_cred=:deb_cred1 or deb_cred=:deb_cred2 )". The parentheses matter: "and"
// binds tighter than "or", so without them the second debtor would be listed on every account, not
// just the typed one.
QString TfrmBalanta_Debitori::partnerCondition(const QStringList& debtors, db::Params& params)
{
    // A neutral term rather than an empty text, because the select before it ends in "where " or
    // "and ".
    if (debtors.isEmpty())
        return QStringLiteral(" true ");
    QStringList terms;
    for (int i = 0; i < debtors.size(); ++i) {
        const QString name = QStringLiteral("deb_cred%1").arg(i + 1);
        params.set(name, debtors.at(i), db::ParamType::Text);
        terms << QStringLiteral("deb_cred=:") + name;
    }
    return QStringLiteral(" (") + terms.join(QStringLiteral(" or ")) + QStringLiteral(" )");
}

QStringList TfrmBalanta_Debitori::selectedDebtors() const
{
    QStringList out;
    for (int i = 0; i < lstdeb_cred->count(); ++i) {
        if (lstdeb_cred->item(i)->isSelected())
            out << lstdeb_cred->item(i)->text();
    }
    return out;
}

void TfrmBalanta_Debitori::formShow()
{
    // The month of the accounting closing date, at every showing.
    const QDate start = core::gDataCoContabilitate.isValid() ? core::gDataCoContabilitate : ui::clock().today();
    // The start is taken as it stands, not moved to the first of its month, while the end becomes
    // the month's last day: 1 February 2024 gives 29 February 2024.
    cxDateEdit1->setDate(start);
    cxDateEdit2->setDate(QDate(start.year(), start.month(), start.daysInMonth()));
    showBoxesForCode();
    // The debtors are read afresh; the picks of the last run are gone.
    ui::WaitCursor wait;
    // Closes the dataset on every way out, also when reading throws; the list keeps its own copies
    // of the names.
    const auto closeList = qScopeGuard([this] { dsdeb_cred->close(); });
    dsdeb_cred->requery();
    // Cleared only after the query has succeeded, so a failed read leaves the earlier names in
    // place.
    lstdeb_cred->clear();
    for (dsdeb_cred->first(); !dsdeb_cred->eof(); dsdeb_cred->next())
        lstdeb_cred->addItem(dsdeb_cred->value(QStringLiteral("partener")).toString());
}

void TfrmBalanta_Debitori::runOk()
{
    // May be null when the catalogue entry has no row here: the period is still written, but
    // nothing is listed.
    const ListCode* c = codeFor(listbase::currentCatalogueRow().raport);
    // The workbook's name is asked before the period is written.
    m_workbook.clear();
    if (c && chbxls->isChecked()) {
        // An export asked of a code that has none ends here, before data_list is touched; an empty
        // workbook name below does the same.
        if (c->exportKind == ExportKind::None)
            return;
        m_workbook = listbase::askWorkbookFile();
        if (m_workbook.isEmpty())
            return;
    }
    const QString folder = QDir::currentPath();
    // Declared before finalStep and therefore destroyed after it: the datasets are closed and the
    // folder restored while the reading still exists, whether the run ends normally or by an
    // exception.
    core::ListReading reading(periodRowReader());
    const auto finalStep = qScopeGuard([&] {
        closeDatasets();
        QDir::setCurrent(folder);
    });
    reportRun() = report::ReportRun(projectPath());
    db::Connection& conn = *core::dmYRK->conYRK;
    // Only the document period is this list's; the other dates of data_list
    // stay as they are.
    core::ListReading::writePeriod(conn, db::Params{{QStringLiteral("data_incep"), cxDateEdit1->date()},
                                                    {QStringLiteral("data_sf"), cxDateEdit2->date()}});
    if (c)
        listCode(*c);
    // Reached only when neither the period write nor the listing threw.
    core::ListReading::end();
}

// Joins select, account, debtors and order, in that order. For Ldecont with account 461 and one
// debtor picked, the conditions read "conts=:conts and conta=:conta and (deb_cred=:deb_cred1 )",
// and three values are bound.
void TfrmBalanta_Debitori::listCode(const ListCode& c)
{
    db::Params params;
    QString sql = c.normal.select;
    const QString account = Edit1->text().trimmed();
    if (c.where == WhereKind::Base && !account.isEmpty()) {
        // An empty analytic lists the postings without one.
        sql += kAccount;
        params.set(QStringLiteral("conts"), account, db::ParamType::Text);
        params.set(QStringLiteral("conta"), Edit2->text().trimmed(), db::ParamType::Text);
    }
    if (c.where != WhereKind::None)
        sql += partnerCondition(selectedDebtors(), params);
    sql += c.normal.order;
    db::Dataset* ds = dataset(c.dataset);
    ds->setSql(sql);
    // Replaces the whole set, so a deb_cred3 bound by an earlier run with more debtors does not
    // linger.
    ds->params() = params;

    // Export and print exclude each other: with the box ticked the layout is not run, and the
    // dataset is opened by the callback handed to writeWorkbook.
    if (chbxls->isChecked()) {
        if (c.exportKind != ExportKind::None)
            listbase::writeWorkbook(
                this, ds, m_workbook,
                [ds] {
                    ds->open();
                    return true;
                },
                lblexport);
        return;
    }
    // The list and the company heading are both read before the layout that uses them runs.
    ds->open();
    // The company heading of the layouts.
    dseu()->requery();
    runLayout(c.layout);
}

} // namespace yrk::suite_lists
