/*
 * Runs an accounting list picked from the catalogue: the period goes into data_list first, then
 * the list's dataset is opened, and its rows end in a workbook, in an account chooser or in a
 * printed layout. The sequence stands once, in TListeContabile::runOk; the derived forms supply
 * the rows of their lists, the statements and their own writePeriod. The dataset name ties these
 * together, since a list row, its statement and the opened dataset are matched by it. The closing
 * date read from aplicatie sets the dates offered at showing, and for the general ledger it also
 * limits the period at the run.
 */
#include "suite_lists/accounting/frmlistecontabile.h"

#include "core/dmyrk.h"
#include "core/listsql.h"
#include "platform/db/connection.h"
#include "platform/ui/services.h"
#include "suite_lists/accounting/accountchoosers.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QScopeGuard>

namespace yrk::suite_lists {

namespace {

// These names are keys: a list row names its dataset by one, the map given to describe() files the
// statement under it, and runOk asks freshDataset for it. A new list needs the same constant in
// both places.
const QString kCarteMare = QStringLiteral("dsview_contab_carte_mare");
const QString kContaSpec = QStringLiteral("dsconta_spec");
const QString kBalantaSpec = QStringLiteral("dsview_contab_balanta_spec");
const QString kBalantaSpecMoneda = QStringLiteral("dsview_contab_balanta_spec_moneda");
const QString kFisaSpec = QStringLiteral("dsview_conta_spec_fisa_cont");
const QString kParteneriSpec = QStringLiteral("dsview_balanta_partener_conta_spec");
const QString kRealizPstc = QStringLiteral("dsrealiz_pstc");
const QString kDocComRest = QStringLiteral("dsview_doc_com_rest");

const QString kSqlCarteMare =
    QStringLiteral(R"(select * from view_contab_carte_mare order by conts,luna,conts_coresp)");

// Amounts are turned into lei before they are summed, so 100 at a rate of 4.9 adds 490, and a
// missing amount counts as 0. The rate is also a grouping column: lines of one document at two
// rates stay two rows. The comma join pairs postings with the rows of data_list, so the sums are
// right only while that table holds a single row.
const QString kSqlContaSpec = QStringLiteral(
    R"(select conts, conta, data_doc, tip_doc, nr_doc, explicatie, curs,
       sum(coalesce(val_db,0)*curs) as val_db, sum(coalesce(val_cr,0)*curs) as val_cr
  from conta_spec, data_list
 where (data_doc between data_list.data_incep and data_list.data_sf)
 group by conts, conta, data_doc, tip_doc, nr_doc, explicatie, curs
 order by data_doc, conts, conta, tip_doc, nr_doc, explicatie, curs)");

const QString kSqlBalantaSpec = QStringLiteral(R"(select * from view_contab_balanta_spec order by conts,conta)");
// The currency leads the order, so the accounts of one currency stand together; the balance above
// orders by account alone.
const QString kSqlBalantaSpecMoneda =
    QStringLiteral(R"(select * from view_contab_balanta_moneda_spec order by moneda, conts,conta)");
const QString kSqlFisaSpec = QStringLiteral(R"(select * from view_conta_spec_fisa_cont order by  conts,conta,sortare)");
const QString kSqlParteneriSpec =
    QStringLiteral(R"(select * from view_balanta_partener_conta_spec order by  conts,conta,sortare)");

// One row per issuer: its customer invoices of the period, what was
// collected of them and what is left, the penalties of 12% a year on the
// remainder for each day overdue at today's rate, and the remainder of its
// invoices of the period of the same length before.
const QString kSqlRealizPstc = QStringLiteral(
    R"(with dl as (select data_incep, data_sf, (data_sf - data_incep + 1)::integer as "interval" from data_list limit 1),
fact as (
    select d.emitent, r.data_doc, r.moneda, r.curs, r.val_mon, r.rest_mon_com, r.nr_zile_scadenta_intirz
      from view_doc_com_rest r
      join doc d on d.data_doc = r.data_doc and d.tip_doc = r.tip_doc and d.nr_doc = r.nr_doc
     where r.tip_doc = 'FactCI'
)
select f.emitent, count(*)::integer as nr_facturi_emise,
       round(sum(f.val_mon * f.curs)::numeric, 2)::double precision as val_facturi_per_lei,
       round(sum((f.val_mon - f.rest_mon_com) * f.curs)::numeric, 2)::double precision as val_incasari_per_lei,
       round(sum(f.rest_mon_com * f.curs)::numeric, 2)::double precision as val_restinc_per_lei,
       round(sum(f.rest_mon_com * greatest(f.nr_zile_scadenta_intirz, 0) * 12 / 36500
                 * coalesce(c.curs_bnr, 1))::numeric, 2)::double precision as val_penalitati_lei,
       dl."interval", dl.data_incep - dl."interval" as data_incep_perant, dl.data_sf - dl."interval" as data_sf_perant,
       coalesce((select round(sum(p.rest_mon_com * p.curs)::numeric, 2)
                   from fact p
                  where p.emitent is not distinct from f.emitent
                    and p.data_doc between dl.data_incep - dl."interval" and dl.data_sf - dl."interval"),
                0)::double precision as val_restinc_factperant_lei
  from fact f
 cross join dl
  left join curs c on c.moneda = f.moneda and c.data_curs = :azi
 where f.data_doc between dl.data_incep and dl.data_sf
 group by f.emitent, dl.data_incep, dl.data_sf, dl."interval"
 order by f.emitent)");

// The open foreign-currency remainders on the treasury accounts, revalued
// from the document's rate to the month's closing rate.
const QString kSqlDocComRest = QStringLiteral(
    R"(select r.data_doc, r.tip_doc, r.nr_doc, r.partener, r.moneda, r.rest_mon_com,
       round((coalesce(r.rest_mon_com,0)*(r.curs_sf_luna - r.curs))::numeric, 2)::double precision as diferenta_curs,
       r.curs as curs_reevaluare, r.curs_sf_luna, r.conts_doc, r.conta_doc, r.data_sf, r.data_sf_f,
       (case when r.urm_incasare then 'Clienti' when r.urm_plata then 'Furnizori' end)::varchar(10) as provenienta
  from view_doc_com_rest r
  join conts c on c.conts = r.conts_doc and c.da_nu_disponibilitati
 where r.moneda<>'Lei' and coalesce(r.rest_mon_com, 0) <> 0
 order by provenienta, moneda, conts_doc, conta_doc, data_doc, tip_doc, nr_doc)");

// Lets the tables below give one line per list. The defaults mean no workbook and no chooser: the
// empty chooser text becomes an empty QString, which is what formShow and runOk test for.
AccountingList list(QStringList codes, const QString& dataset, const char* project, const char* layout,
                    bool exportable = false, const char* chooser = "")
{
    AccountingList l;
    l.codes = std::move(codes);
    l.dataset = dataset;
    l.project = QString::fromLatin1(project);
    l.layout = QString::fromLatin1(layout);
    l.exportable = exportable;
    l.chooser = QString::fromLatin1(chooser);
    return l;
}

} // namespace

// ---------------------------------------------------------------------------
// TListeContabile

listbase::ListFormDescription TListeContabile::describe(const QString& className, const QString& caption,
                                                        const QList<AccountingList>& lists,
                                                        const QHash<QString, QString>& statements)
{
    // Turns the compact rows into the description the base frame works from. Each row is copied
    // into a ListCode with the same codes, so that codeFor and listFor both find a catalogue row;
    // runOk does nothing when either lookup fails.
    listbase::ListFormDescription d;
    d.className = className;
    // Drops the leading T: TfrmListeContabileAn becomes frmListeContabileAn.
    d.objectName = className.mid(1);
    d.caption = caption;
    d.partners = false;
    d.groups = false;
    d.period = listbase::PeriodPolicy::Today;
    d.storedSql = statements;
    for (const AccountingList& l : lists) {
        listbase::ListCode c;
        c.codes = l.codes;
        c.dataset = l.dataset;
        c.layout = l.layout;
        c.project = l.project;
        c.partnerChoosers = false;
        d.codes.push_back(c);
    }
    return d;
}

// The lists arrive twice, inside the description and as m_lists, and both must come from the same
// table. The derived constructors ensure it by calling their static lists() for each.
TListeContabile::TListeContabile(listbase::ListFormDescription description, QList<AccountingList> lists,
                                 QWidget* parent)
    : listbase::TListForm(std::move(description), parent), m_lists(std::move(lists))
{
    chcont = new QCheckBox(QStringLiteral("Selectie cont"), this);
    chcont->setObjectName(QStringLiteral("chcont"));
    addBox(chcont);
}

// The first row holding the code wins. The pointer leads into m_lists, which the methods here do
// not change after construction, so it is good while the form lives; an unknown code gives null.
const AccountingList* TListeContabile::listFor(const QString& raport) const
{
    for (const AccountingList& l : m_lists)
        if (l.codes.contains(raport))
            return &l;
    return nullptr;
}

// Queries the database at each call, so a closing date changed while a form is open is seen by the
// next run. Without a row the result is an invalid QDate, which callers must test with isValid()
// before doing arithmetic on it.
QDate TListeContabile::dataCo()
{
    db::Dataset aplicatie(core::dmYRK->conYRK);
    aplicatie.setSql(QStringLiteral(R"(select *  from aplicatie where aplicatie='Contabilitate')"));
    aplicatie.open();
    return aplicatie.isEmpty() ? QDate() : aplicatie.value(QStringLiteral("data_co")).toDate();
}

void TListeContabile::formShow()
{
    listbase::TListForm::formShow();
    const AccountingList* l = listFor(listbase::currentCatalogueRow().raport);
    // A code without a chooser, or one not in the table, hides the box; runOk also tests its
    // visibility, so a tick left from another code has no effect.
    setBoxShown(chcont, l && !l->chooser.isEmpty());
}

void TListeContabile::runOk()
{
    const QString raport = listbase::currentCatalogueRow().raport;
    const AccountingList* l = listFor(raport);
    const listbase::ListCode* code = codeFor(raport);
    if (!l || !code)
        return;
    // A code with a workbook exports the whole list, whatever the chooser;
    // its name is asked before the period is written.
    const bool toWorkbook = l->exportable && chbxls->isChecked() && chbxls->isVisibleTo(this);
    const QString file = toWorkbook ? listbase::askWorkbookFile() : QString();
    // An empty name leaves before anything is written to data_list or opened.
    if (toWorkbook && file.isEmpty())
        return;
    // Declared before the reading, so on leaving the reading is destroyed first and the datasets
    // are closed after it, on early returns and exceptions too.
    const auto finalStep = qScopeGuard([&] { closeDatasets(); });
    db::Connection& conn = *core::dmYRK->conYRK;
    core::ListReading reading(periodRowReader());
    // Must come before the list is opened: statements such as the one for special postings take
    // their dates from data_list.
    writePeriod(conn);
    dseu()->requery();
    db::Dataset* ds = freshDataset(l->dataset);
    // Kept as a function so that the workbook writer can run the query itself, while the print
    // path calls it directly and ignores the result.
    const auto open = [&] {
        // Of the statements here, only the one for RealizPSTC has this parameter. It picks the
        // exchange rates of the run's day for the penalties: a remainder of 1000 that is 30 days
        // overdue gives 1000 * 30 * 12 / 36500 = 9.86, multiplied by that rate.
        if (ds->sql().contains(QLatin1String(":azi")))
            ds->setParam(QStringLiteral("azi"), ui::clock().today(), db::ParamType::Date);
        ds->open();
        return true;
    };
    if (toWorkbook) {
        listbase::writeWorkbook(this, ds, file, open, lblexport);
        return;
    }
    open();
    // A new run replaces the one before it, so the data connections below have to be set after
    // this assignment.
    reportRun() = report::ReportRun(projectPath(*code));
    if (!l->chooser.isEmpty() && chcont->isChecked() && chcont->isVisibleTo(this)) {
        // The chooser narrows the list and prints it through this form's
        // run, once per "Ok", until it is closed; it finds the heading's
        // lists there.
        dsdata_list()->requery();
        // The heading's row is read just above, while the reading still holds; the reading then
        // ends before the chooser opens, so it does not last as long as the user takes to pick
        // accounts.
        core::ListReading::end();
        reportRun().setDataConnection(connectionName(QStringLiteral("dseu")), dseu());
        reportRun().setDataConnection(connectionName(QStringLiteral("dsdata_list")), dsdata_list());
        TAccountChooser::handOver(l->chooser);
    } else {
        runLayout(l->layout);
    }
    // On the chooser path this is the second end() of the same run.
    core::ListReading::end();
}

// ---------------------------------------------------------------------------
// General ledger

QList<AccountingList> TfrmListeContabileAn::lists()
{
    return {list({QStringLiteral("ListCM")}, kCarteMare, "Rv_Carte_Mare", "Carte_Mare", false, "TfrmConts_select")};
}

TfrmListeContabileAn::TfrmListeContabileAn(QWidget* parent)
    : TListeContabile(describe(QStringLiteral("TfrmListeContabileAn"), QStringLiteral("Cartea mare"), lists(),
                               {{kCarteMare, kSqlCarteMare}}),
                      lists(), parent)
{
    Label1->setText(QStringLiteral("AN"));
    cxDateEdit1->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    // One date is enough here, because period() derives both ends from its year; this ledger also
    // has no workbook.
    for (QWidget* w :
         {static_cast<QWidget*>(Label2), static_cast<QWidget*>(cxDateEdit2), static_cast<QWidget*>(chbxls)})
        w->setVisible(false);
}

// With a closing date of 1 April 2024, any day of 2024 gives 1 January to 31 March 2024. With a
// closing date of 1 February 2025 the last closed day, 31 January 2025, lies past the year, so the
// end is cut to 31 December 2024.
QPair<QDate, QDate> TfrmListeContabileAn::period(const QDate& any, const QDate& dataCo)
{
    const QDate start(any.year(), 1, 1);
    const QDate yearEnd(any.year(), 12, 31);
    // The last closed day; with no closing date the year runs whole.
    const QDate lastClosed = dataCo.isValid() ? dataCo.addDays(-1) : yearEnd;
    return {start, lastClosed > yearEnd ? yearEnd : lastClosed};
}

void TfrmListeContabileAn::formShow()
{
    TListeContabile::formShow();
    const QDate co = dataCo();
    // One day back matters at a year's turn: a closing date of 1 January 2024 offers 31 December
    // 2023, and so the ledger of 2023, the latest year with closed days.
    cxDateEdit1->setDate(co.isValid() ? co.addDays(-1) : cxDateEdit1->minimumDate());
    setBoxShown(chbxls, false);
}

// Reads the closing date again instead of relying on the one seen at showing; of the date picked,
// only the year counts.
void TfrmListeContabileAn::writePeriod(db::Connection& conn)
{
    const auto [start, end] = period(cxDateEdit1->date(), dataCo());
    core::ListReading::writePeriod(conn,
                                   db::Params{{QStringLiteral("data_incep"), start}, {QStringLiteral("data_sf"), end}});
}

// ---------------------------------------------------------------------------
// Special accounts

QList<AccountingList> TfrmListeContabileSpec::lists()
{
    // Five of the lists share one report project and differ by layout. Each dataset named here
    // needs its statement in the constructor's map.
    return {
        list({QStringLiteral("ListRegJnSpec")}, kContaSpec, "Rv_conta_spec", "Report2"),
        list({QStringLiteral("ListBalantaParteneri")}, kParteneriSpec, "Rv_conta_spec", "Balanta_conta_spec", true),
        list({QStringLiteral("ListBalSpec")}, kBalantaSpec, "Rv_conta_spec", "Report1", true),
        list({QStringLiteral("ListBalSpecMoneda")}, kBalantaSpecMoneda, "Rv_conta_spec", "Report3", true),
        list({QStringLiteral("ListFisaContSpec")}, kFisaSpec, "Rv_conta_spec", "Fisa_cont", true,
             "TfrmConta_spec_select"),
        list({QStringLiteral("RealizPSTC")}, kRealizPstc, "Rv_realiz_pstc", "RealizPSTC"),
    };
}

TfrmListeContabileSpec::TfrmListeContabileSpec(QWidget* parent)
    : TListeContabile(describe(QStringLiteral("TfrmListeContabileSpec"), QStringLiteral("Liste conturi speciale"),
                               lists(),
                               {{kContaSpec, kSqlContaSpec},
                                {kParteneriSpec, kSqlParteneriSpec},
                                {kBalantaSpec, kSqlBalantaSpec},
                                {kBalantaSpecMoneda, kSqlBalantaSpecMoneda},
                                {kFisaSpec, kSqlFisaSpec},
                                {kRealizPstc, kSqlRealizPstc}}),
                      lists(), parent)
{
    Label1->setText(QStringLiteral("DataIncep"));
    Label2->setText(QStringLiteral("DataSf"));
}

void TfrmListeContabileSpec::formShow()
{
    TListeContabile::formShow();
    const QDate co = dataCo();
    cxDateEdit1->setDate(co.isValid() ? co : cxDateEdit1->minimumDate());
    // The end is the last day of the closing date's month: 1 February 2024 offers 1 to 29
    // February.
    cxDateEdit2->setDate(co.isValid() ? QDate(co.year(), co.month(), co.daysInMonth()) : cxDateEdit2->minimumDate());
}

// For RealizPSTC these two dates also fix the period compared with. March 2024 has 31 days, so
// both ends move back by 31, to 30 January and 29 February 2024.
void TfrmListeContabileSpec::writePeriod(db::Connection& conn)
{
    core::ListReading::writePeriod(conn, db::Params{{QStringLiteral("data_incep"), cxDateEdit1->date()},
                                                    {QStringLiteral("data_sf"), cxDateEdit2->date()},
                                                    {QStringLiteral("data_sf_f"), cxDateEdit2->date()}});
}

// ---------------------------------------------------------------------------
// Exchange differences

QList<AccountingList> TfrmListeContabileLaData::lists()
{
    // The difference listed is the open remainder times the change of rate: 100 units taken at
    // 4.95 and closing at 4.97 give 2.00 lei. With no chooser named, the account box stays hidden.
    return {list({QStringLiteral("LDifCurs")}, kDocComRest, "RvLDifCurs", "LDifCurs", true)};
}

TfrmListeContabileLaData::TfrmListeContabileLaData(QWidget* parent)
    : TListeContabile(describe(QStringLiteral("TfrmListeContabileLaData"),
                               QStringLiteral("Diferente de curs la sfarsit de luna"), lists(),
                               {{kDocComRest, kSqlDocComRest}}),
                      lists(), parent)
{
    Label2->setText(QStringLiteral("La sfarsit luna"));
    Label1->setVisible(false);
    cxDateEdit1->setVisible(false);
}

// Any day of February 2024 gives 28 February, and any day of April gives 29 April, so the day
// picked within the month makes no difference.
QDate TfrmListeContabileLaData::valuationDate(const QDate& any)
{
    return QDate(any.year(), any.month(), any.daysInMonth()).addDays(-1);
}

void TfrmListeContabileLaData::formShow()
{
    TListeContabile::formShow();
    chbxls->setChecked(false);
    lblexport->setVisible(false);
    const QDate co = dataCo();
    cxDateEdit2->setDate(co.isValid() ? co : cxDateEdit2->minimumDate());
}

// Both end columns take the same valuation date; data_incep is not passed, as this form has no
// start.
void TfrmListeContabileLaData::writePeriod(db::Connection& conn)
{
    const QDate at = valuationDate(cxDateEdit2->date());
    core::ListReading::writePeriod(conn,
                                   db::Params{{QStringLiteral("data_sf"), at}, {QStringLiteral("data_sf_f"), at}});
}

} // namespace yrk::suite_lists
