/*
 * Adds a button that opens the main dataset and a label with the current position and row count to
 * the standard list. The label is never adjusted step by step: four dataset signals lead to
 * updateCounter, which rebuilds the text from the dataset's present state. recordCounterText reads
 * the text back from the label.
 */
#include "nomenclatures/frmtip_ies_mif.h"

#include "platform/db/dataset.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace yrk::nomenclatures {

namespace {

NomenclatureSpec specTfrmTip_ies_mif()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmTip_ies_mif");
    s.caption = QStringLiteral("Tip Iesiri Mijloace Fixe");
    s.datasetName = QStringLiteral("dsTip_ies_mif");
    s.sql = QStringLiteral(R"(select * from tip_ies_mif order by tip_ies_mif)");
    s.updateTable = QStringLiteral("tip_ies_mif");
    s.keyFields = {QStringLiteral("tip_ies_mif")};
    s.columns = {col("tip_ies_mif", "Tip Iesire Mijloc Fix"), col("discontinued", "Discontinued")};
    // The hints name no buttons, so their order alone ties them together: four moves, add, delete,
    // edit, save, cancel, refresh.
    s.navigatorHints = {QStringLiteral("Prima inregistrare"),
                        QStringLiteral("Inregistrarea anterioara"),
                        QStringLiteral("Inregistrarea urmatoare"),
                        QStringLiteral("Ultima inregistrare"),
                        QStringLiteral("Adaugare"),
                        QStringLiteral("Stergere"),
                        QStringLiteral("Modificare"),
                        QStringLiteral("Salvare"),
                        QStringLiteral("Anulare"),
                        QStringLiteral("Refresh")};
    s.inactiveFilter = InactiveFilter::None;
    s.translate = false;
    s.okObjectName = QStringLiteral("btnOK");
    s.cancelButton = true;
    return s;
}

} // namespace

TfrmTip_ies_mif::TfrmTip_ies_mif(QWidget* parent) : NomenclatureForm(specTfrmTip_ies_mif(), parent)
{
    auto* query = new QPushButton(QStringLiteral("Query"), this);
    query->setObjectName(QStringLiteral("btnQuery"));
    connect(query, &QPushButton::clicked, this, [this] { openMainDataset(); });
    m_counter = new QLabel(this);
    m_counter->setObjectName(QStringLiteral("lblInreg"));
    buttonRow()->insertWidget(0, query);
    buttonRow()->insertWidget(1, m_counter);

    db::Dataset* ds = dataset();
    // Moving changes the record number, while a reset, an insert or a removal can change the
    // count, so each signal is needed. The constructor does not fill the label; it stays empty
    // until one of them arrives.
    connect(ds, &db::Dataset::currentChanged, this, &TfrmTip_ies_mif::updateCounter);
    connect(ds, &db::Dataset::reset, this, &TfrmTip_ies_mif::updateCounter);
    connect(ds, &db::Dataset::rowInserted, this, &TfrmTip_ies_mif::updateCounter);
    connect(ds, &db::Dataset::rowRemoved, this, &TfrmTip_ies_mif::updateCounter);
}

QString TfrmTip_ies_mif::recordCounterText() const
{
    return m_counter->text();
}

void TfrmTip_ies_mif::updateCounter()
{
    const db::Dataset* ds = dataset();
    const int count = ds->isOpen() ? ds->recordCount() : 0;
    // recNo is asked for only when there is a current row. A closed dataset, or an open one
    // without rows, gives "Inreg.0  din 0".
    const int recNo = ds->isOpen() && ds->currentRow() >= 0 ? ds->recNo() : 0;
    m_counter->setText(QStringLiteral("Inreg.") + QString::number(recNo) + QStringLiteral(" ") + QStringLiteral(" din ")
                       + QString::number(count));
}

} // namespace yrk::nomenclatures
