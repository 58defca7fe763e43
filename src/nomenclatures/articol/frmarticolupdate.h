#pragma once
// One article edited as a single grid row, in the layout the issuer saved
// for the grid "ArticolUpdate".

#include "nomenclatures/articol/satelitarticol.h"
#include "platform/db/dataset.h"
#include "platform/ui/form.h"

class QLabel;

namespace yrk::grid {
class DataGrid;
}

namespace yrk::nomenclatures::articol {

class TfrmArticolUpdate : public ui::Form, public SatelitArticol {
    Q_OBJECT
public:
    explicit TfrmArticolUpdate(QWidget* parent = nullptr);
    ~TfrmArticolUpdate() override;

    // "select * from articol where articol = :pArticol"
    db::Dataset* dsArticolUpdate = nullptr; // owned
    grid::DataGrid* cxGrid1DBTableView1 = nullptr;
    QLabel* cxLabel2 = nullptr;

    // Closes the dataset and sets pArticol (empty: no row); showing opens it.
    void setArticol(const QString& articol) override;

    void PersonalizareClick(); // "PersonalizareActualizare"

protected:
    void formShow() override;
    void formActivate() override;
    bool formCloseQuery() override;

private:
    void restaureazaStilul();
    bool m_coloane = false; // the grid's columns were made from the table
};

} // namespace yrk::nomenclatures::articol
