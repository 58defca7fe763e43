#include "reports/exportexcel_sales.h"

namespace yrk::reports {

void addSalesMembers(QList<ExportExcelSpec>& l)
{
    // The customer delivery notes of the period not yet invoiced (the notes
    // issued without an invoice apart), summed per cost centre and note.
    ExportExcelSpec avize;
    avize.className = QStringLiteral("TfrmExportExcelViewAvize");
    avize.pattern = PeriodPattern::P;
    avize.show = ShowRule::L;
    avize.gridConnection = true;
    avize.sql = QStringLiteral(
        R"(select v.loc, v.data_doc, v.tip_doc, v.nr_doc, v.partener, sum(v.valoare)::numeric(18,2) as valoare, sum(v.valoarecutva)::numeric(18,2) as valoarecutva, e.eu from view_avize v cross join (select eu from eu limit 1) e where v.tip_doc = 'AVZ_C' and v.tip_doc_factura is null and coalesce(v.tip_doc_fel, '') not like 'Fara factura%' group by v.loc, v.data_doc, v.tip_doc, v.nr_doc, v.partener, e.eu order by v.loc, v.data_doc, v.tip_doc, v.nr_doc)");
    avize.sums = {QStringLiteral("valoare"), QStringLiteral("valoarecutva")};
    l << avize;
}

} // namespace yrk::reports
