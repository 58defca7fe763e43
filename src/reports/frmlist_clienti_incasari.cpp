/*
 * Supplies the customer receipts form with its list codes, captions, dates and dataset
 * connections. describe() gathers these into one ListFormDescription, and the constructor hands it
 * to TListForm, which holds the running logic. The codes come from incasariCodes(), where a small
 * lambda turns each row into a ListCode with defaults for select, dataset and view. Each code
 * carries writeFinancialPeriod as its before hook, so the dates are read from the form when a list
 * runs and not when the table is built.
 */
#include "reports/frmlist_clienti_incasari.h"

#include "core/dmyrk.h"
#include "core/listsql.h"
#include "platform/db/connection.h"

#include <QDateEdit>

namespace yrk::reports {

using listbase::ExportKind;
using listbase::ListCode;
using listbase::ListSql;
using listbase::WhereKind;

namespace {

const QString S1 = QStringLiteral(R"(select * from view_inc_pl_per)");
// The case has no else, so a false or null urm_incasare gives null, and a where clause drops such
// rows.
const QString W = QStringLiteral(R"(where case when urm_incasare then true end)");
const QString kDatasetIncasari = QStringLiteral("dsview_inc_pl_per");

// The financial period, written straight into data_list before the list is
// built.
void writeFinancialPeriod(listbase::TListForm& f)
{
    // conYRK is dereferenced here, so the company connection must exist before a list runs.
    core::ListReading::writePeriod(*core::dmYRK->conYRK, {{QStringLiteral("data_incep_f"), f.cxDateEdit1->date()},
                                                          {QStringLiteral("data_sf_f"), f.cxDateEdit2->date()}});
}

std::vector<ListCode> incasariCodes()
{
    std::vector<ListCode> t;
    const auto add = [&t](const char* code, const QString& where, const char* order, const QString& select = S1,
                          const QString& dataset = kDatasetIncasari, const QString& view = {}) {
        ListCode c;
        c.codes = QStringList{QString::fromLatin1(code)};
        c.dataset = dataset;
        c.normal = ListSql{select, QString::fromLatin1(order), view, {}};
        // Only a null QString means "no condition". An empty but non-null string would still count
        // as Fixed, so pass QString() and not a "" literal.
        c.where = where.isNull() ? WhereKind::None : WhereKind::Fixed;
        c.fixedWhere = where;
        c.exportKind = ExportKind::Same;
        c.before = writeFinancialPeriod;
        t.push_back(std::move(c));
    };
    // Keeps receipts dated before the document they collect: a receipt of 5 March for a document
    // of 20 March passes, one of the same day does not.
    add("CLIncasAntR", QStringLiteral(R"(where data_doc_com > data_doc_fin and case when urm_incasare then true end)"),
        R"(order by partener, data_doc_com, data_doc_fin, tip_doc_fin )");
    add("CLIncasGestCliD", W, R"(order by conts_doc, conta_doc, magazie_sursa, data_doc_fin, partener)");
    add("CLIncasComC", W, R"(order by com_int)");
    add("CLIncasCliComD", W, R"(order by partener, data_doc_fin)");
    add("CLIncasDatEmCliD", W, R"(order by an_doc_com, luna_doc_com, data_doc_fin, tip_doc_fin )");
    // Receipts only, whatever the document they collect.
    add("CLIncasChitD", QStringLiteral(R"(where tip_doc.tip_doc = 'Ch_INC')"), R"(order by nr_doc_fin , data_doc_fin )",
        QStringLiteral(
            R"(select * from view_inc_pl_per join tip_doc on view_inc_pl_per.tip_doc_fin = tip_doc.tip_doc  )"),
        kDatasetIncasari, QStringLiteral("view_inc_pl_per"));
    add("CLIncasContZileD", W, R"(order by conts_doc, conta_doc, data_doc_fin, partener)");
    add("CLIncasCliC", W, R"(order by partener,moneda_fin)");
    add("CLIncasCliD", W, R"(order by gr_partener,partener,moneda_fin, data_doc_fin)");
    add("CLIncasContCliD", W, R"(order by conts_doc,conta_doc,partener, data_doc_fin)");
    // Same select, condition and order as CLIncasContCliD; only the code tells the two lists
    // apart.
    add("CLIncasContCliC", W, R"(order by conts_doc,conta_doc,partener, data_doc_fin)");
    // Subcontracting: no condition unless a chooser adds one.
    add("CLIncasSubc", QString(), R"(order by conts_doc,conta_doc,partener, data_doc_fin)",
        QStringLiteral(R"(select * from view_subcontractari_plati)"), QStringLiteral("dsview_plati_subc"));
    add("CLIncasFaraSubc", QString(), R"(order by conts_doc,conta_doc,partener, data_doc_fin)",
        QStringLiteral(R"(select * from view_subcontractari_rest_plata)"),
        QStringLiteral("dsview_subcontractari_rest_plata"));
    add("CLIncasModPlCliD", W, R"(order by tip_doc_fin, partener, data_doc_fin)");
    add("CLIncasModPlC", W, R"(order by tip_doc_fin)");
    // The commission is worked out per row: a val_mon_marfa of 2000 at a proc_comis of 5 gives
    // 2000 * 5 / 100 = 100.
    add("CLIncasCsZileIntCliD", W,
        R"(order by comisionar, data_doc_fin, partener, nr_doc_com, tip_doc_fin, nr_doc_fin)",
        QStringLiteral(
            R"(select view_inc_pl_per_comis.*, (val_mon_marfa * proc_comis / 100) as comision from view_inc_pl_per_comis )"),
        QStringLiteral("dsView_inc_pl_per_comis"));
    add("CLIncasGarDestCliD", W, R"(order by loc, partener, com_int)");
    add("CLIncasGarCliD", W, R"(order by partener, com_int)");
    add("CLIncasGarModPlCliD", W, R"(order by tip_doc_fin, partener)");
    return t;
}

} // namespace

listbase::ListFormDescription TfrmList_Clienti_Incasari::describe()
{
    listbase::ListFormDescription d;
    d.className = QStringLiteral("TfrmList_Clienti_Incasari");
    d.objectName = QStringLiteral("frmList_Clienti_Incasari");
    d.caption = QStringLiteral("Incasari clienti");
    d.project = QStringLiteral("Rv_Incasari_Clienti");
    d.startCaption = QStringLiteral("Data Inceput Document Finanaciar");
    d.endCaption = QStringLiteral("Data Sfarsit Document Financiar");
    // The catalogue's period at the first showing; the user's dates after.
    d.period = listbase::PeriodPolicy::CataloguePeriodOnce;
    d.partnerFilter = QStringLiteral("da_nu_client");
    // Only the middle pair takes the chosen dates. For 1 to 31 March run on 10 April the six are
    // 10 April twice, 1 March, 31 March, 10 April twice.
    d.dataList = [](const QDate& start, const QDate& end, const QDate& today) {
        return listbase::ListPeriod{today, today, start, end, today, today};
    };
    // The dataset names repeat those given in incasariCodes(), so a rename has to be made in both
    // places.
    d.connections = {
        {QStringLiteral("dsview_inc_pl_per"), QStringLiteral("RvCon_view_inc_pl_per")},
        {QStringLiteral("dsView_inc_pl_per_comis"), QStringLiteral("RvCon_view_inc_pl_per_comis")},
        {QStringLiteral("dsview_plati_subc"), QStringLiteral("RvConview_plati_subc")},
        {QStringLiteral("dsview_subcontractari_rest_plata"), QStringLiteral("RVConview_subcontractari_rest_plata")},
        {QStringLiteral("dsdata_list"), QStringLiteral("RvCon_data_list")},
        {QStringLiteral("dseu"), QStringLiteral("RvCon_eu")},
    };
    d.codes = incasariCodes();
    return d;
}

// describe() runs before the base class exists, which works because it is static and touches no
// member.
TfrmList_Clienti_Incasari::TfrmList_Clienti_Incasari(QWidget* parent) : listbase::TListForm(describe(), parent) {}

} // namespace yrk::reports
