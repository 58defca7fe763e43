#pragma once
// The cost-accounting turnover of a month: the stored copy of what the
// database derives (table postcalcul_rulaj from view_postc_rulaj_det),
// regenerated for the picked month, listed, its errors reviewed, and the
// attributes behind a line opened at their source.
//
// The cost-accounting period list drives `dsdata_list` and
// `dspostcalcul_rulaj` and regenerates through `genereazaPostcalculRulaj`
// without showing the window.

#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/ui/form.h"

#include <QDate>

class QDateEdit;
class QFrame;
class QPushButton;

namespace yrk::grid {
class DataGrid;
}
namespace yrk::docbase {
class GridListBar;
}

namespace yrk::payments {

// Writes the period into data_list and replaces the stored turnover with the
// period's, as one transaction: a failure keeps the previous rows. Two
// regenerations at once follow one another (the period row is locked first).
// Returns the number of lines written.
int genereazaPostcalculRulaj(db::Connection& conn, const QDate& dataIncep, const QDate& dataSf);

class Tfrmpostc_rulaj : public ui::Form {
    Q_OBJECT
public:
    explicit Tfrmpostc_rulaj(QWidget* parent = nullptr);

    // ---- components used from outside (owned)
    db::Dataset* dsdata_list = nullptr;        // "select * from data_list", on pgConnGrid
    db::Dataset* dspostcalcul_rulaj = nullptr; // the stored turnover, on pgConnGrid

    QDateEdit* LunaPostcalcul = nullptr;
    QPushButton* btnCauta = nullptr;
    QPushButton* btnEroriPostcalcul = nullptr;
    QFrame* pnlProgres = nullptr;
    grid::DataGrid* grid = nullptr;
    docbase::GridListBar* bar = nullptr;

    // False only while the turnover is being regenerated.
    bool generareTerminata() const { return m_terminat; }

    // "cauta": regenerates the picked month, 1st to last day.
    void Cauta();
    // "Erori postcalcul".
    void EroriPostcalcul();
    // The attributes behind the current line, modally: the fixed asset's
    // when the line has an inventory number, else the document's.
    void deschideAtribute();

protected:
    void formShow() override;
    void formActivate() override;
    bool formCloseQuery() override;

private:
    bool m_terminat = true;
};

} // namespace yrk::payments
