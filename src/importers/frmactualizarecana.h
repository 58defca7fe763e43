#pragma once
// The public catalogue of medicine prices: a workbook's named range is
// loaded into cana_medicamente, then the wholesale and retail prices go into
// the articles with the same medicine code (after a full copy of the
// articles is kept in articol_copie_cana).

#include "platform/ui/form.h"

#include <QString>

class QComboBox;
class QLabel;
class QPushButton;

namespace yrk::db {
class Dataset;
}
namespace yrk::grid {
class DataGrid;
}

namespace yrk::importers {

class TfrmActualizareCana : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmActualizareCana(QWidget* parent = nullptr);

    db::Dataset* dsCana = nullptr; // owned
    grid::DataGrid* grdCana = nullptr;
    QPushButton* btnAlegeFisier = nullptr; // "Alege fisier EXCEL"
    QComboBox* cbSheet = nullptr;          // the workbook's named ranges
    QPushButton* btnActualizare = nullptr; // "Actualizare preturi in Articole"
    QPushButton* btnStergere = nullptr;    // "Stergere"
    QLabel* lblSite = nullptr;

    bool efectuatImport = false; // the catalogue is loaded
    const QString& workbook() const { return m_path; }

    void chooseFile();
    void loadRange(const QString& name);
    void updateArticles();
    void deleteCatalogue();

    // The columns a catalogue range must have, in this order.
    static const QStringList& expectedColumns();

protected:
    void formShow() override;
    void formClose() override;

private:
    QString m_path;
};

} // namespace yrk::importers
