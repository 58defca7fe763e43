#pragma once
// The tax authority's list of public entities (kept in the general
// database), matched to the partners by fiscal code, and the bulk marking
// of those partners as budgetary.

#include "platform/ui/form.h"

class QLabel;

namespace yrk::db {
class Dataset;
}
namespace yrk::grid {
class DataGrid;
}

namespace yrk::nomenclatures::partener {

class TfrmEntitatiPublice : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmEntitatiPublice(QWidget* parent = nullptr);
    QString formName() const override { return QStringLiteral("TfrmEntitatiPublice"); }

    db::Dataset* dsAnafEntitatiPublice = nullptr; // owned
    grid::DataGrid* grid() const { return m_grid; }
    QLabel* titlu() const { return m_titlu; }

    // "Actualizare da_nu_bugetar in tabela partener".
    void actualizareBugetar();
    // The label "Lista entitatilor publice (ANAF)".
    void deschideLista();

    // The dblink connection to the general database: the server, port and
    // database of the data module's general-database connection, the
    // program's shared login.
    static QString conexiuneGenerala();

protected:
    void formShow() override;

private:
    grid::DataGrid* m_grid = nullptr;
    QLabel* m_titlu = nullptr;
};

} // namespace yrk::nomenclatures::partener
