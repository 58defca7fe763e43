#pragma once
// The files attached to a document: each row a description and a file kept
// in the database, chosen from disk and opened again with the program the
// system associates with its extension.

#include "platform/ui/form.h"

#include <QDate>

class QLabel;

namespace yrk::db {
class Dataset;
}
namespace yrk::grid {
class DataGrid;
}

namespace yrk::invoicetools {

class TfrmContinut_Doc : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmContinut_Doc(QWidget* parent = nullptr);

    db::Dataset* dsDocText = nullptr; // owned; parameters pdata_doc, ptip_doc, pnr_doc
    grid::DataGrid* grid = nullptr;

    // The list of one document, opened anew.
    void deschide(const QDate& dataDoc, const QString& tipDoc, const QString& nrDoc);
    // The button of "Continut": a file from disk into the current row.
    void incarcaFisier();
    // A double click on a row: its file written to the temporary folder as
    // "temp." + extension and opened; nothing for a row without extension.
    void deschideFisier(int datasetRow);

protected:
    void formActivate() override;
};

} // namespace yrk::invoicetools
