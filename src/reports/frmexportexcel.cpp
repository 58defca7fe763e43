/*
 * Runs a family of export windows from a table of specs, each naming a query, a connection, a
 * period pattern and a rule for the opening dates. The specs are built once, and registration
 * gives the form registry a factory for each. Showing a window fills its dates; a search closes
 * the old rows, writes the period through pgConn and then opens the list, an order the queries
 * that read data_list depend on. Journals have no fixed query: theirs is put together at each
 * search from the print-out's layout and the rates found in the rows. The Intrastat window
 * replaces the search with one bound to a whole month.
 */
#include "reports/frmexportexcel.h"
#include "reports/exportexcel_accounting_sheets.h"
#include "reports/exportexcel_fixed_assets.h"
#include "reports/exportexcel_lists.h"
#include "reports/exportexcel_sales.h"
#include "reports/raportnoutables.h"

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/periodrow.h"
#include "platform/db/result.h"
#include "platform/report/exportqueries.h"
#include "platform/report/launcherqueries.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportproject.h"
#include "platform/ui/services.h"
#include "reports/frmdeclintrastat.h"
#include "reports/frmraportnou.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <algorithm>

namespace yrk::reports {

namespace {

const QString kDataInceput = QStringLiteral("Data de inceput trebuie completata...");
const QString kDataSfarsit = QStringLiteral("Data de sfarsit trebuie completata...");

QDate firstOfMonth(const QDate& d)
{
    return QDate(d.year(), d.month(), 1);
}

// A journal's layout, as its print-out has it.
const report::ReportLayout& journalLayout(const QString& code)
{
    // Static, so the project is loaded at the first call and then kept, and a reference into it
    // outlasts the call.
    static const report::ReportProject project = report::ReportProject::load(report::kJournalProject);
    return project.layout(code);
}

// Translates an export spec into the spec of the base analysis form: caption, buttons, saved
// layout, footers and grouping. The SQL, the dates and the connection are not passed on;
// TfrmExportExcel handles those from its own copy of the spec.
analysisframe::AnalysisSpec analysisSpec(const ExportExcelSpec& e)
{
    analysisframe::AnalysisSpec a;
    a.className = e.className;
    // A journal's window is called as the journal; the others by their name.
    a.caption = e.journal.isEmpty() || e.title.isEmpty() ? e.className.mid(1) : e.title;
    a.exportPair.exportButton = QStringLiteral("cxButton3");
    a.exportPair.openButton = QStringLiteral("cxButton5");
    a.exportPair.exportCaption = e.exportCaption;
    a.exportPair.initialLabel = e.initialLabel;
    a.exportPair.wording = e.wording;
    a.layoutButton = QStringLiteral("cxButton1");
    a.gridStyleName = e.layoutKey;
    // A spec with no period but with a show rule, such as O, which reads the rows on showing, gets
    // no "Cauta". A spec with neither keeps the button, because takeShowingPeriod does nothing for
    // it.
    if (e.pattern != PeriodPattern::None || e.show == ShowRule::None)
        a.search = {QStringLiteral("cxButton2"), QStringLiteral("Cauta")};
    // TfrmExportExcel builds its own date boxes and writes them itself in writePeriod, so the base
    // form is given no period rule.
    a.period.rule = analysisframe::PeriodSpec::None;
    for (const QString& f : e.sums)
        a.grid.summaries.push_back(grid::SummarySpec{f, grid::SummaryKind::Sum, QStringLiteral(",0.00")});
    // A grouped list gets each sum twice, once for the whole grid and once per group: two sum
    // fields make four summaries.
    if (!e.groupBy.isEmpty()) {
        for (const QString& f : e.sums)
            a.grid.summaries.push_back(
                grid::SummarySpec{f, grid::SummaryKind::Sum, QStringLiteral(",0.00"), grid::SummarySpec::GroupFooter});
    }
    a.groupBy = e.groupBy;
    a.closeDatasetsOnClose = e.closeOnClose;
    return a;
}

// Fills the five values that are passed in; the rest keep the defaults of ExportExcelSpec, so
// callers set titles, sums and flags on the returned copy.
ExportExcelSpec member(const char* className, PeriodPattern pattern, ShowRule show, bool gridConnection,
                       const char* sql)
{
    ExportExcelSpec s;
    s.className = QString::fromLatin1(className);
    s.pattern = pattern;
    s.show = show;
    s.gridConnection = gridConnection;
    s.sql = QString::fromUtf8(sql);
    return s;
}

// Readable values for the gridConnection argument: Grid lists over pgConnGrid, Pg over pgConn. The
// period is written over pgConn in both cases, which is why it has to be committed before a Grid
// member reads it.
constexpr bool Grid = true;
constexpr bool Pg = false;
using PP = PeriodPattern;
using SR = ShowRule;

// Collects the specs of the whole family, the last four calls appending those kept in other units.
// Class names have to be unique here, since exportExcelSpec returns the first match.
QList<ExportExcelSpec> makeSpecs()
{
    QList<ExportExcelSpec> l;

    // The journals: the rows and columns of their print-outs.
    const auto journal = [&](const char* className, const char* code, ShowRule show, const char* title) {
        // The empty SQL is intended: openJournal sets the query at each search, once the period is
        // written and the rates can be read.
        ExportExcelSpec j = member(className, PP::J, show, Grid, "");
        j.journal = QString::fromLatin1(code);
        j.title = QString::fromUtf8(title);
        j.dateChecks = true;
        j.transaction = true;
        return j;
    };
    ExportExcelSpec pl = journal("TfrmExportExcelJurnalCumpPL", "rFZJurnalCumpPL", SR::L,
                                 "Jurnal de cumparari pe Punct Lucru - export excel");
    pl.layoutKey = QStringLiteral("JurnalCump");
    l << pl;
    l << journal("TfrmExportExcelJurnalCumpCumulat", "rFZJurnalCumpCumulat", SR::M,
                 "Jurnal de cumparari cumulat - export excel");
    l << journal("TfrmExportExcelJurnalCumpPLCerc", "rFZJurnalCumpPLCercetare", SR::M,
                 "Jurnal de cumparari cercetare pe punct de lucru - export excel");

    // The month's declaration on the other connection: the view reads its
    // period from data_list, so the month is written (and committed) first.
    // Its rows are those the launcher prints, per country of dispatch and
    // line of the declaration.
    ExportExcelSpec intrastat = member("TfrmExportExcelViewDeclaratieIntrastat", PP::P, SR::None, Grid, "");
    // The two parameters are bound by the runSearch of TfrmExportExcelViewDeclaratieIntrastat; the
    // family's own runSearch does not set them, so this spec has to run in that subclass.
    intrastat.sql = report::launcherRowsWhere(QStringLiteral("rDeclaratieIntrastat"),
                                              QStringLiteral("intrastat.data_doc between :pDataIncep and :pDataSf"));
    intrastat.title = QStringLiteral("Declaratie Intrastat - export in Excel");
    intrastat.transaction = true;
    intrastat.closeOnClose = true;
    intrastat.sums = {"greutate_neta", "val_lei", "val_cu_transport_lei"};
    l << intrastat;

    // The supplier advances: the rows the report service prints for them.
    ExportExcelSpec avans = member("TfrmExportExcelFurnViewBalAvans", PP::B, SR::L, Pg, "");
    // The query is fetched by class name, so a change of the name here has to be matched where
    // exportQuery finds it.
    avans.sql = exportQuery(avans.className);
    avans.closeOnClose = true;
    avans.sums = {"sold_initial", "avans_perioada", "repartizare_avans_perioada", "sold_final", "sold_final_lei"};
    l << avans;

    // The two window sums repeat a total on each row of an account, or of an account and partner,
    // so they stay out of the footer sums. Rows of 100 and 50 on one account would both show 150,
    // and a footer would make 300 of it. The left join keeps balance rows that have no matching
    // document.
    ExportExcelSpec cuAv = member(
        "TfrmExportExcelBalCuAvDet", PP::P, SR::L, Grid,
        R"(select b.*, d.obs_txt, sum(b.sold_final_lei) over (partition by b.conts_avans) as sold_final_lei_cont, sum(b.sold_final_lei) over (partition by b.conts_avans, b.partener) as sold_final_lei_cont_part from view_balanta_avans b left join doc d on d.data_doc = b.data_doc and d.tip_doc = b.tip_doc and d.nr_doc = b.nr_doc order by b.conts_avans, b.conta_avans, b.partener, b.data_doc, b.nr_doc)");
    cuAv.sums = {"sold_initial", "avans_perioada", "sold_final", "sold_final_lei"};
    l << cuAv;

    ExportExcelSpec faraAv = member(
        "TfrmExportExcelBalFaraAvDet", PP::P, SR::L, Grid,
        R"(select b.* from view_partener_bal_cont b order by b.conts_doc, b.conta_doc, b.moneda, b.partener, b.data_sortare, b.nr_sortare)");
    faraAv.sums = {"sold_initial_lei", "val_mon_lei", "plata_lei", "incasare_lei", "sold_final_lei"};
    l << faraAv;

    // Members made here share one account filter, :pContS, and take their rows from the tables
    // that buildResearchBalance fills, so a search rebuilds these before it opens the list.
    const auto research = [&](const char* className, const char* sql) {
        ExportExcelSpec s = member(className, PP::A, SR::LT, Pg, sql);
        s.accountPrefix = true;
        s.research = true;
        return s;
    };
    // The research balance and account card: the rows the report service
    // prints for them too (exportqueries.h).
    ExportExcelSpec bal = research("TfrmExportExcelBalCO_Cercetare", "");
    bal.sql = exportQuery(bal.className);
    bal.sums = {"sold_init_deb", "rulaj_deb", "rulaj_cred", "sold_fin_deb"};
    l << bal;
    ExportExcelSpec fisa = research("TfrmExportExcelFisaCO_Cercetare", "");
    fisa.sql = exportQuery(fisa.className);
    fisa.sums = {"suma"};
    l << fisa;
    ExportExcelSpec reg = research(
        "TfrmExportExcelRegJurnal_Cercetare",
        R"(select data_doc, tip_doc, nr_doc, reprezentind, partener, conts_db, conta_db, conts_cr, conta_cr, com_int, suma, 'Lei'::varchar(3) as moneda from abal_cercetare_det where conts_db ilike :pContS and com_int_sup = 'CERCETARE' and reprezentind is not null order by data_doc, tip_doc, nr_doc, conts_db, conta_db)");
    reg.sums = {"suma"};
    l << reg;
    addSalesMembers(l);
    addAccountingSheetMembers(l);
    addListMembers(l);
    addFixedAssetMembers(l);
    return l;
}

} // namespace

// Says which date goes into which data_list column; writePeriod turns the rules into values. The
// three column pairs are independent of each other, so one pattern can give the plain, _f and _bal
// columns different ranges.
QList<std::pair<QString, DateRule>> patternColumns(PeriodPattern pattern)
{
    using D = DateRule;
    const auto cols = [](std::initializer_list<std::pair<const char*, DateRule>> l) {
        QList<std::pair<QString, DateRule>> out;
        for (const auto& [c, r] : l)
            out.append({QString::fromLatin1(c), r});
        return out;
    };
    switch (pattern) {
    case PeriodPattern::P:
        return cols({{"data_incep", D::S}, {"data_sf", D::E}});
    case PeriodPattern::A:
        return cols({{"data_incep", D::S},
                     {"data_sf", D::E},
                     {"data_incep_f", D::S},
                     {"data_sf_f", D::E},
                     {"data_incep_bal", D::S},
                     {"data_sf_bal", D::E}});
    // The _f range ends the day before it starts: for 1 to 31 March 2024, data_incep_f is 1 March
    // and data_sf_f is 29 February. The other two pairs hold the month itself.
    case PeriodPattern::J:
        return cols({{"data_incep", D::S},
                     {"data_sf", D::E},
                     {"data_incep_f", D::S},
                     {"data_sf_f", D::SMinus1},
                     {"data_incep_bal", D::S},
                     {"data_sf_bal", D::E}});
    // The chosen period goes only into the _bal pair. With 1 to 31 March 2024 searched on 15
    // April, the other two pairs run from 15 April back to 29 February.
    case PeriodPattern::B:
        return cols({{"data_incep", D::T},
                     {"data_sf", D::SMinus1},
                     {"data_incep_f", D::T},
                     {"data_sf_f", D::SMinus1},
                     {"data_incep_bal", D::S},
                     {"data_sf_bal", D::E}});
    case PeriodPattern::R:
        return cols({{"data_incep", D::S}, {"data_sf", D::E}, {"data_sf_f", D::E}});
    case PeriodPattern::E:
        return cols({{"data_sf", D::E}});
    case PeriodPattern::None:
        break;
    }
    // An empty list tells writePeriod that there is nothing to write.
    return {};
}

void buildResearchBalance(const QDate& start, const QDate& end)
{
    db::Params params;
    params.set(QStringLiteral("pdataincep"), start, db::ParamType::Date);
    params.set(QStringLiteral("pdatasf"), end, db::ParamType::Date);
    // Runs over pgConn whatever connection the list reads from, like the period write that comes
    // before it in runSearch.
    core::dmYRK->pgConn->exec(QStringLiteral("SELECT o_incdtp_balanta_cercetare(:pdataincep, :pdatasf)"), params);
}

const QList<ExportExcelSpec>& exportExcelSpecs()
{
    // Built at the first call and not changed afterwards, so the pointers that exportExcelSpec
    // hands out stay valid.
    static const QList<ExportExcelSpec> specs = makeSpecs();
    return specs;
}

// Linear search by exact class name; null when no member has it.
const ExportExcelSpec* exportExcelSpec(const QString& className)
{
    for (const ExportExcelSpec& s : exportExcelSpecs())
        if (s.className == className)
            return &s;
    return nullptr;
}

// The base is initialised before m_excel, so analysisSpec still reads the full spec and only then
// is it moved into the member. From there on the body has to use m_excel, as the parameter is
// empty.
TfrmExportExcel::TfrmExportExcel(ExportExcelSpec spec, QWidget* parent)
    : analysisframe::AnalysisForm(analysisSpec(spec), parent), m_excel(std::move(spec))
{
    // Without the data module the dataset is created with no connection, so the form can still be
    // built.
    db::Connection* conn =
        core::dmYRK ? (m_excel.gridConnection ? core::dmYRK->pgConnGrid : core::dmYRK->pgConn) : nullptr;
    dsList = new db::Dataset(conn, this);
    dsList->setObjectName(QStringLiteral("dsList"));
    dsList->setSql(m_excel.sql);
    dsList->setReadOnly(true);
    // Gives the parameter a value before any search: "%" alone matches every account that is not
    // null.
    if (m_excel.accountPrefix)
        dsList->setParam(QStringLiteral("pContS"), QStringLiteral("%"));
    setResult(dsList);

    auto* period = new QGroupBox(QStringLiteral(" Perioada dorita "), this);
    period->setObjectName(QStringLiteral("cxGroupBox1"));
    auto* pl = new QHBoxLayout(period);
    dataInceput = new OptionalDateEdit(period);
    dataInceput->setObjectName(QStringLiteral("cxDateEdit1"));
    dataSfarsit = new OptionalDateEdit(period);
    dataSfarsit->setObjectName(QStringLiteral("cxDateEdit2"));
    // An end-only form still creates the start box but hides it, so setDates and writePeriod can
    // use both boxes without a null check.
    const bool endOnly = m_excel.show == ShowRule::E;
    if (!endOnly) {
        pl->addWidget(new QLabel(QStringLiteral("DataInceput"), period));
        pl->addWidget(dataInceput);
    } else {
        dataInceput->setVisible(false);
    }
    pl->addWidget(new QLabel(endOnly ? QStringLiteral("PanaLa") : QStringLiteral("DataSfarsit"), period));
    pl->addWidget(dataSfarsit);
    topRow()->insertWidget(0, period);
    // Hiding the group also takes both boxes out of the date checks in runSearch, which look at
    // isVisibleTo.
    period->setVisible(m_excel.pattern != PeriodPattern::None);
    if (m_excel.accountPrefix) {
        topRow()->insertWidget(1, new QLabel(QStringLiteral("ContSintetic"), this));
        cxTextEdit1 = new QLineEdit(this);
        cxTextEdit1->setObjectName(QStringLiteral("cxTextEdit1"));
        cxTextEdit1->setMaximumWidth(100);
        topRow()->insertWidget(2, cxTextEdit1);
    }
    cxLabel3 = new QLabel(m_excel.title, this);
    cxLabel3->setObjectName(QStringLiteral("cxLabel3"));
    QFont f = cxLabel3->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    cxLabel3->setFont(f);
    cxLabel3->setVisible(!m_excel.title.isEmpty());
    body()->insertWidget(0, cxLabel3);
    if (m_excel.closeOnCreate)
        dsList->close();
}

void TfrmExportExcel::setDates(const QDate& start, const QDate& end)
{
    dataInceput->setValue(start);
    dataSfarsit->setValue(end);
}

void TfrmExportExcel::formShow()
{
    analysisframe::AnalysisForm::formShow();
    takeShowingPeriod();
}

void TfrmExportExcel::takeShowingPeriod()
{
    // Without an open launcher both dates stay invalid: L and LT pass them to the boxes as they
    // are, while D puts its own defaults in their place.
    auto* launcher =
        qobject_cast<TfrmRaportNou*>(ui::FormRegistry::instance().existing(QStringLiteral("TfrmRaportNou")));
    const QDate s = launcher ? launcher->cxDateEdit1->value() : QDate();
    const QDate e = launcher ? launcher->cxDateEdit2->value() : QDate();
    const QDate today = ui::clock().today();
    switch (m_excel.show) {
    case ShowRule::L:
        setDates(s, e);
        break;
    // Reads the rows that are already there. It neither writes the dates to data_list nor rebuilds
    // the research tables; both are done by runSearch.
    case ShowRule::LT:
        setDates(s, e);
        if (m_excel.accountPrefix)
            dsList->setParam(QStringLiteral("pContS"), cxTextEdit1->text() + u'%');
        dsList->requery();
        break;
    // Ignores the launcher and takes the current month. Adding a month before stepping back a day
    // finds its real end: on 15 February 2024 the boxes get 1 and 29 February.
    case ShowRule::M:
        setDates(firstOfMonth(today), firstOfMonth(today).addMonths(1).addDays(-1));
        break;
    case ShowRule::D:
        // Each end falls back on its own: with only an end date in the launcher, the start becomes
        // 1 January 2018 and the end is kept.
        setDates(s.isValid() ? s : QDate(2018, 1, 1), e.isValid() ? e : today);
        break;
    case ShowRule::E:
        dataSfarsit->setValue(e);
        break;
    case ShowRule::O:
        dsList->requery();
        break;
    case ShowRule::None:
        break;
    }
}

void TfrmExportExcel::writePeriod(PeriodPattern pattern)
{
    const QList<std::pair<QString, DateRule>> columns = patternColumns(pattern);
    if (columns.isEmpty())
        return;
    QDate s = dataInceput->value();
    QDate e = dataSfarsit->value();
    // a journal lists the month its print-out lists, whatever period is
    // typed: the two read one definition of it
    if (!m_excel.journal.isEmpty() && s.isValid()) {
        PrintPeriod typed;
        typed.start = s;
        typed.end = e;
        const PrintPeriod month = journalMonth(typed);
        s = month.start;
        e = month.end;
    }
    const QDate t = ui::clock().today();
    db::Params params;
    for (const auto& [column, rule] : columns) {
        const QString& name = column;
        QDate value;
        switch (rule) {
        case DateRule::S:
            value = s;
            break;
        case DateRule::E:
            value = e;
            break;
        case DateRule::T:
            value = t;
            break;
        case DateRule::SMinus1:
            // An empty start stays empty rather than being counted back from, and is then written
            // as null.
            value = s.isValid() ? s.addDays(-1) : QDate();
            break;
        }
        // An empty date is passed on as a null of date type, not left out, so each column of the
        // pattern is part of the row.
        if (value.isValid())
            params.set(name, value, db::ParamType::Date);
        else
            params.setNull(name, db::ParamType::Date);
    }
    db::Connection& pg = *core::dmYRK->pgConn;
    // Committed before the list opens on its own connection; a failed write
    // is rolled back, so no transaction stays open.
    db::writePeriodRow(pg, params);
}

// Works in three steps: it collects the distinct rates in the rows, builds the select list
// together with matching grid columns and sums, then opens the dataset and hands the columns to
// the grid. The period has to be in data_list by then, since the rates are read from the same
// query as the rows.
void TfrmExportExcel::openJournal()
{
    // Only the first body section is used, so a journal's layout needs at least one.
    const report::ReportSection& section = journalLayout(m_excel.journal).body.front();
    const QString source = QStringLiteral("(") + report::journalQuery(m_excel.journal) + QStringLiteral(") j");
    // Field names become part of the SQL text, as an identifier cannot be bound as a parameter.
    // "suma_1" passes and becomes j.suma_1; a name with a capital, a space or a quote throws.
    const auto column = [](const QString& field) {
        // The layout's own names; anything else is refused, never put in the query.
        static const QRegularExpression plain(QStringLiteral("^[a-z_][a-z0-9_]*$"));
        if (!plain.match(field).hasMatch())
            throw db::UserError(QStringLiteral("Coloana \"%1\" a jurnalului nu poate fi citita.").arg(field));
        return QStringLiteral("j.") + field;
    };

    // The rates of the rows, in the order the print-out has them.
    QStringList byRate;
    // A keyed column holds a JSON object with one amount per rate. The coalesce matters because
    // joining with a null gives null, so one empty column would hide the rates of the others in
    // its row.
    for (const report::ReportColumnSpec& c : section.columns)
        if (c.keyed)
            byRate << QStringLiteral("coalesce(%1, '{}'::jsonb)").arg(column(c.field));
    QStringList rates;
    if (!byRate.isEmpty()) {
        // Merges the keyed columns of each row and lists each key once over all rows: if one row
        // has 9 and 19 and another only 19, the result is 9 and 19. It uses the list's own
        // connection, so rates and rows are read the same way.
        const db::Result r = dsList->connection()->exec(
            QStringLiteral("select distinct k from %1 cross join lateral jsonb_object_keys(%2) k")
                .arg(source, byRate.join(QStringLiteral(" || "))));
        for (int i = 0; i < r.rowCount(); ++i)
            rates << r.value(i, 0).toString();
        // The query promises no order for distinct keys, and the numbered columns below take their
        // position from this one.
        std::sort(rates.begin(), rates.end(), report::keyBefore);
    }

    // The group fields first, then the layout's columns; a column by rate
    // once per rate, its amount a number in its own column, and the base and
    // VAT of one rate side by side, as printed.
    QStringList select;
    std::vector<grid::ColumnSpec> columns;
    std::vector<grid::SummarySpec> sums;
    db::Params params;
    // Keeps the select list, the grid columns and the footer sums in step by using one alias for
    // all three. A column added to one list alone would not find its field in the others.
    const auto add = [&](const QString& expression, const QString& name, const QString& caption, bool sum) {
        select << expression + QStringLiteral(" as ") + name;
        grid::ColumnSpec c;
        c.field = name;
        c.caption = caption;
        if (sum) {
            c.displayFormat = QStringLiteral(",0.00;-,0.00");
            sums.push_back(grid::SummarySpec{name, grid::SummaryKind::Sum, QStringLiteral(",0.00")});
        }
        columns.push_back(c);
    };
    // A group field that is already a column is skipped, as it would otherwise be selected twice
    // under one alias. One without a caption is left out as well.
    for (const report::ReportGroupSpec& g : section.groups) {
        const bool shown = std::any_of(section.columns.cbegin(), section.columns.cend(),
                                       [&](const report::ReportColumnSpec& c) { return c.field == g.field; });
        if (!shown && !g.caption.isEmpty())
            add(column(g.field), g.field, g.caption, false);
    }
    // The step is taken in the body: a plain column moves on by one, a run of neighbouring keyed
    // columns is handled as a block. Keyed fields a and b with rates 9 and 19 give a_1, b_1, a_2,
    // b_2. With no rates the block adds nothing and is still passed over.
    for (size_t i = 0; i < section.columns.size();) {
        const report::ReportColumnSpec& c = section.columns[i];
        if (!c.keyed) {
            add(column(c.field), c.field, c.caption, c.sum);
            ++i;
            continue;
        }
        size_t end = i;
        while (end < section.columns.size() && section.columns[end].keyed)
            ++end;
        for (int r = 0; r < rates.size(); ++r) {
            // The rate itself is bound as :cota_1, :cota_2 and so on, and the alias carries only
            // its number, so a key with a comma or a percent sign cannot break the SQL. A row
            // without that rate gives null.
            const QString rate = QStringLiteral("cota_%1").arg(r + 1);
            params.set(rate, rates[r]);
            for (size_t k = i; k < end; ++k) {
                const report::ReportColumnSpec& kc = section.columns[k];
                add(QStringLiteral("(%1 ->> :%2)::numeric(18,2)").arg(column(kc.field), rate),
                    QStringLiteral("%1_%2").arg(kc.field).arg(r + 1), report::keyedCaption(kc.caption, rates[r]), true);
            }
        }
        i = end;
    }
    dsList->setSql(QStringLiteral("select ") + select.join(QStringLiteral(", ")) + QStringLiteral(" from ") + source);
    // Replaces the whole set, so a search that finds two rates does not keep :cota_3 from an
    // earlier one that found three.
    dsList->params() = params;
    dsList->open();
    setResultColumns(std::move(columns), std::move(sums));
}

void TfrmExportExcel::runSearch()
{
    // isVisibleTo asks whether a box was hidden inside this form, not whether the form is on
    // screen, so the checks also hold for a window not yet shown. Hidden boxes are not demanded
    // from the user.
    if (m_excel.dateChecks) {
        if (dataInceput->isVisibleTo(this) && dataInceput->isEmpty())
            throw db::UserError(kDataInceput);
        if (dataSfarsit->isVisibleTo(this) && dataSfarsit->isEmpty())
            throw db::UserError(kDataSfarsit);
    }
    // Closed first: after a failure the rows of another period are not left
    // on screen as if they were this one's.
    dsList->close();
    // The period goes first, then the research tables, then the rows, since each later step may
    // read what the earlier one wrote. An exception in between leaves the list closed.
    writePeriod(m_excel.pattern);
    if (m_excel.research)
        buildResearchBalance(dataInceput->value(), dataSfarsit->value());
    // openJournal sets the SQL, binds its parameters and opens the list itself, so the steps below
    // are not for journals.
    if (!m_excel.journal.isEmpty()) {
        openJournal();
        return;
    }
    // "401" becomes "401%" and finds 401 as well as 4011; an empty box becomes "%" and filters out
    // no account.
    if (m_excel.accountPrefix)
        dsList->setParam(QStringLiteral("pContS"), cxTextEdit1->text() + u'%');
    dsList->open();
}

// The spec is looked up by this exact class name, so makeSpecs must keep an entry under it.
TfrmExportExcelViewDeclaratieIntrastat::TfrmExportExcelViewDeclaratieIntrastat(QWidget* parent)
    : TfrmExportExcel(*exportExcelSpec(QStringLiteral("TfrmExportExcelViewDeclaratieIntrastat")), parent)
{
    btnDetalii = new QPushButton(QStringLiteral("Detalii intrastat la curs NIR"), this);
    btnDetalii->setObjectName(QStringLiteral("cxButton4"));
    buttonRow()->addWidget(btnDetalii);
    connect(btnDetalii, &QPushButton::clicked, this, [this] { core::runReported([this] { detalii(); }); });
}

// Needs only a start date and widens it to its month: 15 February 2024 becomes 1 to 29 February,
// whatever end date was typed.
void TfrmExportExcelViewDeclaratieIntrastat::runSearch()
{
    if (dataInceput->isEmpty())
        throw db::UserError(kDataInceput);
    const QDate first = firstOfMonth(dataInceput->value());
    const QDate last = first.addMonths(1).addDays(-1);
    // Has to come before writePeriod, which reads the boxes. The same month then goes to the query
    // twice, through data_list and through the two parameters.
    setDates(first, last);
    dsList->close();
    writePeriod(PeriodPattern::P);
    dsList->setParam(QStringLiteral("pDataIncep"), first, db::ParamType::Date);
    dsList->setParam(QStringLiteral("pDataSf"), last, db::ParamType::Date);
    dsList->open();
}

// Opens the detail window beside this one and copies the dates without starting its search. An
// empty box passes an invalid date, which QDateEdit ignores, so the detail window keeps the date
// it had.
void TfrmExportExcelViewDeclaratieIntrastat::detalii()
{
    auto* form = ui::FormRegistry::instance().get<TfrmDeclIntrastat>(QStringLiteral("TfrmDeclIntrastat"));
    if (!form)
        return;
    form->cxDateEdit1->setDate(dataInceput->value());
    form->cxDateEdit2->setDate(dataSfarsit->value());
    form->show();
    form->raise();
}

void registerExportExcelForms()
{
    // Each factory captures its own copy of the spec. The Intrastat name is tested first because
    // its class takes no spec and binds the month parameters; next comes a member's own make, and
    // the common form serves the rest.
    for (const ExportExcelSpec& s : exportExcelSpecs()) {
        if (s.className == QLatin1String("TfrmExportExcelViewDeclaratieIntrastat"))
            ui::registerFormClass<TfrmExportExcelViewDeclaratieIntrastat>(s.className);
        else if (s.make)
            ui::FormRegistry::instance().registerForm(s.className, [s] { return s.make(s); });
        else
            ui::FormRegistry::instance().registerForm(s.className, [s] { return new TfrmExportExcel(s); });
    }
}

} // namespace yrk::reports
