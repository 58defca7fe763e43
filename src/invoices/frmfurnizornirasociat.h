#pragma once
// The goods receipts made from a supplier document: date and number of each
// receipt whose generation link names the document as its source.

#include "platform/db/dataset.h"
#include "platform/ui/form.h"

#include <QDate>
#include <QString>

namespace yrk::grid {
class DataGrid;
}

namespace yrk::invoices {

class TfrmFurnizorNirAsociat : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmFurnizorNirAsociat(QWidget* parent = nullptr);

    // The source document; the caller sets them before showing the view.
    QDate vDataDocSursa;
    QString vTipDocSursa;
    QString vNrDocSursa;

    // The receipts of the source, oldest first, on pgConn (owned, read-only).
    db::Dataset* dsNirAsociat = nullptr;
    // Closes dsNirAsociat, sets its parameters and opens it.
    void deschide(const QDate& dataDocSursa, const QString& tipDocSursa, const QString& nrDocSursa);

    grid::DataGrid* grid() const { return m_grid; }

protected:
    void formShow() override;
    void formActivate() override;
    void formClose() override;

private:
    grid::DataGrid* m_grid = nullptr;
};

} // namespace yrk::invoices
