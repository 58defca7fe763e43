#pragma once
// Guarantees withheld from an invoice, with the guarantees blocked in
// account beside them, and the invoice's several due dates.

#include "docbase/documentcontext.h"
#include "platform/db/dataset.h"
#include "platform/ui/form.h"

class QLineEdit;

namespace yrk::grid {
class DataGrid;
}

namespace yrk::payments {

// The VAT inside a guarantee of `valoare` at `procent` %, rounded to cents.
double tvaGarantie(double valoare, double procent);

class TfrmGarantie_ : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmGarantie_(QWidget* parent = nullptr);
    db::Dataset* dsDocScadentaGar = nullptr; // owned
    db::Dataset* dsGarInCont = nullptr;      // owned
    grid::DataGrid* gridGar = nullptr;
    grid::DataGrid* gridGarInCont = nullptr;
    QLineEdit* cxTextEdit1 = nullptr; // the invoice's total guarantee, for information

    void follow(db::Dataset* header, const docbase::DocumentKey& key);
    // The VAT chooser on the current row.
    void alegeTva();

protected:
    void formShow() override;
    void formActivate() override;

private:
    docbase::DocumentKey m_key;
};

// The older editor's twin: its blocked list is read-only in the grid while the
// navigator may delete a row, and both lists are queried anew on every showing.
class TfrmGarantie : public TfrmGarantie_ {
    Q_OBJECT
public:
    explicit TfrmGarantie(QWidget* parent = nullptr);

protected:
    void formShow() override;
};

class TfrmDataScadentaFurnizor : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmDataScadentaFurnizor(QWidget* parent = nullptr);
    db::Dataset* dsDocScadenta = nullptr; // owned
    grid::DataGrid* grid = nullptr;
    void follow(db::Dataset* header, const docbase::DocumentKey& key);

protected:
    void formShow() override;
    void formActivate() override;
    void formClose() override;
};

// The older editor's twin of the due dates, same list and rules.
class TfrmScadentaF : public TfrmDataScadentaFurnizor {
    Q_OBJECT
public:
    explicit TfrmScadentaF(QWidget* parent = nullptr);
};

} // namespace yrk::payments
