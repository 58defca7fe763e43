#pragma once
// The rights contract of every title, kept in the title's own columns: its
// percentages, contract number and dates, publication date and validity;
// below it the title's authors with their shares and its print orders.

#include "platform/ui/form.h"

#include <QStringList>

class QPushButton;

namespace yrk::db {
class Connection;
class Dataset;
} // namespace yrk::db
namespace yrk::grid {
class DataGrid;
}
namespace yrk::analysisframe {
class ExportPair;
}

namespace yrk::addons {

// Refills contract_da_data_aparitie (each title's earliest "NP" date) in one
// transaction: another clerk's showing waits for it and never finds the
// table missing or half filled.
void refaDataAparitie(db::Connection& conn);
// Its statements, in order, to run inside one transaction.
QStringList instructiuniDataAparitie();

class TfrmContracteDrepturiAutorNou : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmContracteDrepturiAutorNou(QWidget* parent = nullptr);

    db::Dataset* dsDoc = nullptr;                    // owned; the titles, writes articol
    db::Dataset* dsDocPoz = nullptr;                 // owned; the current title's authors
    db::Dataset* dsComInt = nullptr;                 // owned; the current title's print orders
    db::Dataset* dsArticol = nullptr;                // owned; one title, for the percentages written at once
    grid::DataGrid* cxGrid2 = nullptr;               // titles
    grid::DataGrid* cxGrid1 = nullptr;               // authors
    grid::DataGrid* cxGrid3 = nullptr;               // print orders
    QPushButton* cxButton1 = nullptr;                // "Update istoric"
    analysisframe::ExportPair* exportPair = nullptr; // cxButton6 / cxButton5 on cxGrid2

    // "Update istoric": the current title's sales history.
    void updateIstoric();
    // The author grid's ellipsis buttons.
    void alegeAutor();
    void alegeMoneda();
    void alegeRegula();

protected:
    void formShow() override;
    void formClose() override;

private:
    void scrieProcentul(const QString& field);
    void stampileazaSiSalveaza();
};

} // namespace yrk::addons
