#pragma once
// Positions of the supplier invoice being edited, from an order that another
// company of the group holds for this company: the open group orders as the
// management database offers them, and "GenereazaPozitiiFactura", which
// copies the chosen order's positions onto the invoice (creating the master
// data they name) and then closes the order.

#include "platform/db/dataset.h"
#include "platform/ui/form.h"

#include <QDate>
#include <QString>

class QPushButton;

namespace yrk::grid {
class DataGrid;
}

namespace yrk::documents::holding {

class TfrmHoldingCmd_F : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmHoldingCmd_F(QWidget* parent = nullptr);

    // The invoice being edited; its editor sets them before showing the form.
    QDate vDataDoc;
    QString vTipDoc;
    QString vNrDoc;

    // The distinct open group orders, on the management connection (owned).
    db::Dataset* dsHoldingCmd = nullptr;
    grid::DataGrid* grid() const { return m_grid; }
    QPushButton* btnGenereaza = nullptr;

    // Generates the positions from the current order and closes the form.
    // The invoice's positions, the master data and the link are written in
    // one transaction of this company's database; the group order is closed
    // only once that transaction committed. An order whose positions stand on
    // a document here already (its closing failed) is only closed; returns
    // the number of positions generated.
    int GenereazaPozitiiFactura();

protected:
    void formShow() override;
    void formActivate() override;
    void formClose() override;

private:
    // Closes the group order in the management database; a failure says on
    // which DOCUMENT the positions stand and that the order stayed open.
    void inchideComanda(const QString& firma, const QDate& data, const QString& tip, const QString& nr,
                        const QString& document);
    // The invoice is done with: the editor reads it again.
    void closeDone();

    grid::DataGrid* m_grid = nullptr;
};

} // namespace yrk::documents::holding
