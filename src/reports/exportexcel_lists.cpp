#include "reports/exportexcel_lists.h"
#include "platform/report/exportqueries.h"
#include "platform/report/launcherqueries.h"

namespace yrk::reports {

namespace {

using PP = PeriodPattern;
using SR = ShowRule;

ExportExcelSpec listMember(const char* className, PP pattern, SR show, bool gridConnection, QString sql)
{
    ExportExcelSpec s;
    s.className = QString::fromLatin1(className);
    s.pattern = pattern;
    s.show = show;
    s.gridConnection = gridConnection;
    s.sql = std::move(sql);
    return s;
}

// The balances list what data_list's period holds as soon as they are shown,
// from the accounts beginning with "ContSintetic".
ExportExcelSpec balanceMember(const char* className, bool gridConnection, QString sql)
{
    ExportExcelSpec s = listMember(className, PP::A, SR::LT, gridConnection, std::move(sql));
    s.accountPrefix = true;
    s.sums = {"sold_db_init_lei",  "sold_cr_init_lei",  "rulaj_db_lei", "rulaj_cr_lei",
              "total_sume_db_lei", "total_sume_cr_lei", "sold_db_lei",  "sold_cr_lei"};
    return s;
}

} // namespace

void addListMembers(QList<ExportExcelSpec>& l)
{
    // The analytic balance with the totals of its synthetic account, of its
    // class and of the whole balance on every row.
    ExportExcelSpec sct = balanceMember("TfrmExportExcelViewContabBalAnTotaluriSCT", false,
                                        exportQuery(QStringLiteral("TfrmExportExcelViewContabBalAnTotaluriSCT")));
    sct.closeOnCreate = true;
    l << sct;

    // The analytic balance summed by group account: an account without a
    // group counts under itself. The final balance is the net of the sums,
    // on the side of its sign.
    ExportExcelSpec grup = balanceMember("TfrmExportExcelViewContabBalAnCumulatGrup", false,
                                         exportQuery(QStringLiteral("TfrmExportExcelViewContabBalAnCumulatGrup")));
    grup.closeOnClose = true;
    l << grup;

    // The analytic balance with its synthetic account's balances and the
    // balance at the end of the month before.
    l << balanceMember("TfrmExportExcelBalA", true, exportQuery(QStringLiteral("TfrmExportExcelBalA")));

    // What customers still owe per document at the end date, the rests
    // below half a unit left out. The payments are counted up to the same
    // end date (the financial end is written too), not up to whatever
    // financial end another list left in data_list.
    // The rests the launcher prints, but for those of at most 0.50 either way.
    ExportExcelSpec rest = listMember("TfrmExportExcelViewDocComRest", PP::R, SR::L, true,
                                      report::launcherRowsWhere(QStringLiteral("rCLRestIncFaraAvDet_MonedaContPart"),
                                                                QStringLiteral("abs(rest.rest_mon_com) > 0.5")));
    rest.sums = {"val_mon", "rest_mon_com"};
    l << rest;

    for (const char* className : {"TfrmExportExcelCentrViewDocComRest", "TfrmExportExcelCentrViewDocComRestFZ"}) {
        ExportExcelSpec centr = listMember(className, PP::R, SR::D, true, exportQuery(QString::fromLatin1(className)));
        centr.sums = {"val_mon", "rest_mon_com"};
        l << centr;
    }

    // The purchase journal with the VAT deductible in the period, by rate:
    // a document under VAT on payment once per payment of the period; its
    // rows and columns are those of its print-out.
    ExportExcelSpec tvaDed = listMember("TfrmExportExcelJurnalCumpCuTVADeductibil", PP::J, SR::L, true, QString());
    tvaDed.journal = QStringLiteral("rFZJurnalCumpCuTVADeductibil");
    tvaDed.title = QStringLiteral("Jurnal de cumparari cu TVA deductibil - export excel");
    tvaDed.transaction = true;
    tvaDed.layoutKey = QStringLiteral("JurnCumpTVADed");
    l << tvaDed;

    ExportExcelSpec stoc = listMember("TfrmExportExcelStocCurent", PP::J, SR::L, true,
                                      exportQuery(QStringLiteral("TfrmExportExcelStocCurent")));
    stoc.title = QStringLiteral("Stocuri curente pe magazie, cont si vechime - export excel");
    stoc.dateChecks = true;
    stoc.transaction = true;
    stoc.sums = {"valoare_sold"};
    l << stoc;

    // What left the stock for consumption in data_list's period, per month
    // and destination; no period of its own.
    ExportExcelSpec consum = listMember("TfrmExportExcelConsumMateriale", PP::None, SR::O, false,
                                        exportQuery(QStringLiteral("TfrmExportExcelConsumMateriale")));
    consum.closeOnClose = true;
    consum.exportCaption = QStringLiteral("E&xport");
    consum.initialLabel = QStringLiteral("--");
    consum.wording = ui::ShellWording::C;
    consum.sums = {"valoare_stoc"};
    l << consum;

    // The sales journal, as printed: the bases and VAT by rate.
    ExportExcelSpec vanz = listMember("TfrmExportJurnalVanzTVAinclus", PP::P, SR::L, true, QString());
    vanz.journal = QStringLiteral("rCLJurnalVanzariCuTVAInclus");
    vanz.title = QStringLiteral("Jurnal pentru vanzari cu TVA inclus - export excel");
    l << vanz;

    // The margin per customer: sales against the cost of the stock they
    // took, in lei and in data_list's reporting currency at each sale's
    // rate (none when a rate is missing), the margin on cost, and the
    // running totals down the list.
    ExportExcelSpec adaos =
        listMember("TfrmExportAdaosComPer", PP::P, SR::L, true, exportQuery(QStringLiteral("TfrmExportAdaosComPer")));
    adaos.sums = {"val_vanzare_lei", "val_stoc_lei", "val_adaos_lei", "val_adaos_mon"};
    l << adaos;

    // Expenses, revenues and their difference in lei per cost centre and
    // account, from the cost-accounting turnover of data_list's period.
    ExportExcelSpec loc = listMember("TfrmExportExcelCheltVenPeLoc", PP::P, SR::L, false,
                                     exportQuery(QStringLiteral("TfrmExportExcelCheltVenPeLoc")));
    loc.sums = {"cheltuieli_lei", "venituri_lei", "profit_lei"};
    l << loc;
}

} // namespace yrk::reports
