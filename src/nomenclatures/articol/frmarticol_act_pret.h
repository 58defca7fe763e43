#pragma once
// Re-pricing of the articles kept in a foreign currency at new exchange
// rates, one per currency. The rates are typed into a work table of the
// user's own session, so that two users re-pricing at once never meet.

#include "platform/db/dataset.h"
#include "platform/ui/form.h"

namespace yrk::grid {
class DataGrid;
}

namespace yrk::nomenclatures::articol {

class Tfrmarticol_act_pret : public ui::Form {
    Q_OBJECT
public:
    explicit Tfrmarticol_act_pret(QWidget* parent = nullptr);
    ~Tfrmarticol_act_pret() override;

    // The session's temp_art: moneda, curs_vechi, curs_nou.
    db::Dataset* dsArt_pret = nullptr; // owned
    grid::DataGrid* cxGrid1DBTableView1 = nullptr;

    void cxButton1Click(); // "Actualizeaza"

protected:
    void formShow() override;
    void formActivate() override;
    void formClose() override;
};

} // namespace yrk::nomenclatures::articol
