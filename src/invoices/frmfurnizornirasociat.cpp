/*
 * Shows, read-only, the receipts generated from one source document. The caller fills the three
 * source fields and shows the form; formShow() passes them to deschide(), which runs the query,
 * and formClose() closes the dataset again.
 */
#include "frmfurnizornirasociat.h"

#include "core/dmyrk.h"
#include "core/traducere.h"
#include "platform/grid/datagrid.h"

#include <QVBoxLayout>

namespace yrk::invoices {

TfrmFurnizorNirAsociat::TfrmFurnizorNirAsociat(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmFurnizorNirAsociat"));
    setWindowTitle(QStringLiteral("NIR asociat"));
    // The connection is taken once, here: a dmYRK created later is not picked up, so it should
    // exist before this form.
    dsNirAsociat = new db::Dataset(core::dmYRK ? core::dmYRK->pgConn : nullptr, this);
    dsNirAsociat->setObjectName(QStringLiteral("dsNirAsociat"));
    // The receipt type is fixed in the text, while the three parts of the source key are bound in
    // deschide().
    dsNirAsociat->setSql(QStringLiteral(R"(
select * from doc_creare
 where data_doc_sursa = :pDataDocSursa and nr_doc_sursa = :pNrDocSursa and tip_doc = 'NIR' and tip_doc_sursa = :pTipDocSursa
 order by data_doc, nr_doc
)"));
    dsNirAsociat->setReadOnly(true);

    auto* l = new QVBoxLayout(this);
    m_grid = new grid::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("grdNirAsociat"));
    m_grid->setDataset(dsNirAsociat);
    grid::ColumnSpec data;
    data.field = QStringLiteral("data_doc");
    data.caption = QStringLiteral("DataDoc");
    grid::ColumnSpec nr;
    nr.field = QStringLiteral("nr_doc");
    nr.caption = QStringLiteral("NrDoc");
    // The query returns whole rows, but only these two fields are displayed.
    m_grid->setColumns({data, nr});
    l->addWidget(m_grid);
}

void TfrmFurnizorNirAsociat::deschide(const QDate& dataDocSursa, const QString& tipDocSursa, const QString& nrDocSursa)
{
    // Closed first so that open() runs the query with the new key instead of keeping the previous
    // source's rows.
    dsNirAsociat->close();
    dsNirAsociat->setParam(QStringLiteral("pDataDocSursa"), dataDocSursa, db::ParamType::Date);
    dsNirAsociat->setParam(QStringLiteral("pTipDocSursa"), tipDocSursa, db::ParamType::Text);
    dsNirAsociat->setParam(QStringLiteral("pNrDocSursa"), nrDocSursa, db::ParamType::Text);
    dsNirAsociat->open();
}

void TfrmFurnizorNirAsociat::formShow()
{
    // Read at each showing, so changing the fields while the form is visible has no effect until
    // deschide() is called.
    deschide(vDataDocSursa, vTipDocSursa, vNrDocSursa);
}

void TfrmFurnizorNirAsociat::formActivate()
{
    core::traducereLaActivare(this);
}

void TfrmFurnizorNirAsociat::formClose()
{
    dsNirAsociat->close();
}

} // namespace yrk::invoices
