/*
 * Finds the customer invoices of a period that lack VAT on collection although no exclusion in the
 * statement applies to them, and shows them in a grid of read-only columns. The constructor
 * prepares the statement and the columns but opens nothing. deschide() binds the period, opens the
 * dataset and tells the caller whether there is anything to show, so it has to run before the form
 * is displayed.
 */
#include "suite_lists/frmdoc_tva_la_incasare.h"

#include "core/dmyrk.h"
#include "platform/grid/datagrid.h"

#include <QLabel>
#include <QVBoxLayout>

namespace yrk::suite_lists {

TfrmDoc_TVA_la_incasare::TfrmDoc_TVA_la_incasare(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmDoc_TVA_la_incasare"));
    setWindowTitle(QStringLiteral("Facturi fara TVA la incasare"));
    // This reads on pgConn, not on the conYRK connection where the lists write data_list; the
    // period comes from bound values instead.
    dsdocTVA_la_incasare = new db::Dataset(core::dmYRK ? core::dmYRK->pgConn : nullptr, this);
    dsdocTVA_la_incasare->setObjectName(QStringLiteral("dsdocTVA_la_incasare"));
    // Invoices priced VAT included, self-invoices, exempt kinds and an
    // invoice charged in reverse as a whole never carry VAT on collection.
    dsdocTVA_la_incasare->setSql(QStringLiteral(R"(
select d.data_doc, d.tip_doc, d.nr_doc, d.partener, d.da_nu_tva_la_incasare
  from doc d
 where d.tip_doc = 'FactCI' and d.data_doc between :data_incep and :data_sf
   and d.data_anulare is null
   and not coalesce(d.da_nu_tva_la_incasare, false)
   and not exists (select 1 from doc_poz p
                    where p.data_doc = d.data_doc and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc
                      and p.tip_doc = 'FactCI' and p.tip_tratare_tva = 'TVAInclus')
   and coalesce(d.tip_doc_fel, '') not in ('Autofacturare', 'TVA Inclus', 'TVA Neimpozabil')
   and not exists (select 1 from o_doc_taxare_inversa(d.data_doc, d.tip_doc, d.nr_doc, d.tip_doc_fel,
                                                       d.tip_tratare_tva) r
                    where r.integral)
 order by d.data_doc, d.nr_doc, d.tip_doc)"));
    dsdocTVA_la_incasare->setReadOnly(true);

    cxLabel1 = new QLabel(QStringLiteral("Atentie! Aceste facturi nu au TVA la incasare si ar trebui sa aiba!"), this);
    cxLabel1->setObjectName(QStringLiteral("cxLabel1"));
    cxLabel1->setStyleSheet(QStringLiteral("color: red;"));
    cxGrid1 = new grid::DataGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setDataset(dsdocTVA_la_incasare);
    std::vector<grid::ColumnSpec> columns;
    // These names repeat the columns of the select above, so a column renamed there must be
    // renamed here too.
    for (const char* field : {"data_doc", "tip_doc", "nr_doc", "partener", "da_nu_tva_la_incasare"}) {
        grid::ColumnSpec c;
        c.field = QString::fromLatin1(field);
        c.readOnly = true;
        columns.push_back(c);
    }
    cxGrid1->setColumns(columns);
    auto* main = new QVBoxLayout(this);
    main->addWidget(cxLabel1);
    main->addWidget(cxGrid1);
    resize(640, 360);
}

bool TfrmDoc_TVA_la_incasare::deschide(const QDate& dataIncep, const QDate& dataSf)
{
    // Closed first so that a repeated call reads the new period. Both dates are included, as
    // "between" takes in its two ends.
    dsdocTVA_la_incasare->close();
    dsdocTVA_la_incasare->setParam(QStringLiteral("data_incep"), dataIncep, db::ParamType::Date);
    dsdocTVA_la_incasare->setParam(QStringLiteral("data_sf"), dataSf, db::ParamType::Date);
    dsdocTVA_la_incasare->open();
    // The dataset stays open after the answer, because the grid shows its rows.
    return !dsdocTVA_la_incasare->isEmpty();
}

} // namespace yrk::suite_lists
