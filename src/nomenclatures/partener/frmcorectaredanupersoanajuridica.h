#pragma once
// Bulk correction of the legal-person flag: the server lists the partners
// of a period whose flag looks wrong, the user marks those to correct.

#include "platform/ui/form.h"

class QDateEdit;

namespace yrk::db {
class Dataset;
}
namespace yrk::grid {
class DataGrid;
}

namespace yrk::nomenclatures::partener {

class TfrmCorectareDaNuPersoanaJuridica : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmCorectareDaNuPersoanaJuridica(QWidget* parent = nullptr);
    QString formName() const override { return QStringLiteral("TfrmCorectareDaNuPersoanaJuridica"); }

    db::Dataset* dsCorectiePJ = nullptr; // owned
    grid::DataGrid* grid() const { return m_grid; }
    QDateEdit* dataInceput() const { return m_inceput; }
    QDateEdit* dataSfarsit() const { return m_sfarsit; }

    void cauta();    // "Cauta"
    void modifica(); // "Modifica": the selected rows, in the order they were selected

protected:
    void formShow() override;

private:
    grid::DataGrid* m_grid = nullptr;
    QDateEdit* m_inceput = nullptr;
    QDateEdit* m_sfarsit = nullptr;
};

} // namespace yrk::nomenclatures::partener
