/*
 * Registers two Excel exports, each described by a spec with its query, period and show rules and
 * the columns to total. The second spec also carries a factory for its own window, where two
 * account buttons stand in for the search button. A press stores that button's account and starts
 * the inherited search; the overridden runSearch() then binds the account to the query and hands
 * over to the base class.
 */
#include "reports/exportexcel_accounting_sheets.h"
#include "platform/report/launcherqueries.h"

#include "core/errorreport.h"
#include "platform/db/dataset.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace yrk::reports {

void addAccountingSheetMembers(QList<ExportExcelSpec>& l)
{
    // Per account of the prefix: its opening at the period's start, then its
    // movements per document and corresponding account with the debit and
    // credit summed up to each, and its final balance, each balance split
    // into debit and credit, in the account's currency and in lei. An
    // account without movements keeps its opening line.
    ExportExcelSpec fisa;
    fisa.className = QStringLiteral("TfrmExportExcelViewContaSoldPerIncep");
    fisa.pattern = PeriodPattern::P;
    fisa.show = ShowRule::L;
    fisa.gridConnection = true;
    fisa.accountPrefix = true;
    // Window w runs down an account's movements in document order for the cumulated columns; c
    // spans the whole account, so the final balance is the same on each of its rows. That balance
    // is netted onto one side: an opening debit of 100 with movements of 30 debit and 150 credit
    // gives -20, hence sold_final_db 0 and sold_final_cr 20. The coalesce calls count the null
    // movements of an account without any as zero.
    fisa.sql = QStringLiteral(
        R"(select s.conts, s.conta, s.moneda, s.den_conta,
       s.sold_db as sold_init_db, s.sold_cr as sold_init_cr, s.sold_db_lei as sold_init_db_lei, s.sold_cr_lei as sold_init_cr_lei,
       m.data_doc, m.tip_doc, m.nr_doc, m.explicatie, m.conts_coresp, m.conta_coresp,
       m.valoare_db, m.valoare_cr, m.valoare_db_lei, m.valoare_cr_lei,
       round(sum(coalesce(m.valoare_db, 0)) over w::numeric, 2)::double precision as cumul_db,
       round(sum(coalesce(m.valoare_cr, 0)) over w::numeric, 2)::double precision as cumul_cr,
       round(sum(coalesce(m.valoare_db_lei, 0)) over w::numeric, 2)::double precision as cumul_db_lei,
       round(sum(coalesce(m.valoare_cr_lei, 0)) over w::numeric, 2)::double precision as cumul_cr_lei,
       round(greatest(s.sold_db - s.sold_cr + sum(coalesce(m.valoare_db, 0) - coalesce(m.valoare_cr, 0)) over c, 0)::numeric, 2)::double precision as sold_final_db,
       round(greatest(s.sold_cr - s.sold_db - sum(coalesce(m.valoare_db, 0) - coalesce(m.valoare_cr, 0)) over c, 0)::numeric, 2)::double precision as sold_final_cr,
       round(greatest(s.sold_db_lei - s.sold_cr_lei + sum(coalesce(m.valoare_db_lei, 0) - coalesce(m.valoare_cr_lei, 0)) over c, 0)::numeric, 2)::double precision as sold_final_db_lei,
       round(greatest(s.sold_cr_lei - s.sold_db_lei - sum(coalesce(m.valoare_db_lei, 0) - coalesce(m.valoare_cr_lei, 0)) over c, 0)::numeric, 2)::double precision as sold_final_cr_lei,
       s.data_incep, s.data_sf
  from view_conta_sold_per_incep s
  left join view_contab_rulaj_reg_per m on m.conts = s.conts and m.conta = s.conta and m.moneda = s.moneda
 where s.conts ilike :pContS
window c as (partition by s.conts, s.conta, s.moneda),
       w as (partition by s.conts, s.conta, s.moneda order by m.data_doc, m.tip_doc, m.nr_doc, m.conts_coresp, m.conta_coresp rows unbounded preceding)
 order by s.conts, s.conta, s.moneda, m.data_doc, m.tip_doc, m.nr_doc, m.conts_coresp, m.conta_coresp)");
    // Balances repeat on every row of an account and the cumulated columns are already sums, so
    // totalling them would count amounts more than once. Amounts in the accounts' own currencies
    // cannot be added together either.
    fisa.sums = {QStringLiteral("valoare_db_lei"), QStringLiteral("valoare_cr_lei")};
    l << fisa;

    ExportExcelSpec avans;
    avans.className = QStringLiteral("TfrmExpExcelCheltVenAvans");
    avans.pattern = PeriodPattern::E;
    avans.show = ShowRule::E;
    avans.gridConnection = true;
    // The balances the launcher prints, one account at a time.
    avans.sql =
        report::launcherRowsWhere(QStringLiteral("rCOCheltVenInAvansPer"), QStringLiteral("avans.conts = :pCont"));
    avans.sums = {QStringLiteral("valoare471_lei"), QStringLiteral("valoare472_lei"), QStringLiteral("profit")};
    // The query's :pCont gets its value in this subclass's runSearch(), so the spec has to create
    // this form.
    avans.make = [](const ExportExcelSpec& s) -> ui::Form* { return new TfrmExpExcelCheltVenAvans(s); };
    l << avans;
}

TfrmExpExcelCheltVenAvans::TfrmExpExcelCheltVenAvans(const ExportExcelSpec& spec, QWidget* parent)
    : TfrmExportExcel(spec, parent)
{
    if (searchButton)
        searchButton->setVisible(false);
    btn471 = new QPushButton(QStringLiteral("471"), this);
    btn471->setObjectName(QStringLiteral("cxButton471"));
    btn472 = new QPushButton(QStringLiteral("472"), this);
    btn472->setObjectName(QStringLiteral("cxButton472"));
    topRow()->addWidget(btn471);
    topRow()->addWidget(btn472);
    // The button's text is itself the account searched for, so changing a caption changes what is
    // listed.
    for (QPushButton* b : {btn471, btn472})
        connect(b, &QPushButton::clicked, this,
                [this, b] { core::runReported([this, b] { searchAccount(b->text()); }); });
}

void TfrmExpExcelCheltVenAvans::searchAccount(const QString& account)
{
    // Stored before search(), because runSearch() takes the account from this member.
    m_account = account;
    search();
}

void TfrmExpExcelCheltVenAvans::runSearch()
{
    // Nothing is listed until an account's button is pressed.
    if (m_account.isEmpty())
        return;
    // The account stays stored after the search, so a later run without a new press binds the same
    // one again.
    dsList->setParam(QStringLiteral("pCont"), m_account, db::ParamType::Text);
    TfrmExportExcel::runSearch();
}

} // namespace yrk::reports
