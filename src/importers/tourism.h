#pragma once
// Tourism suppliers' statements. Both roads start from the table of statement
// issuers (furnizori_import_facturi: an issuer's code and the partner its
// documents are booked on); the text road loads a TAB-separated file, the
// Excel road a workbook. The kind of document (supplier invoice or delivery
// note) is the menu entry's, read whenever the import button is pressed.

#include "importexcelform.h"

#include "platform/ui/form.h"

#include <QString>
#include <QStringList>

class QPushButton;

namespace yrk::db {
class Dataset;
}
namespace yrk::grid {
class DataGrid;
}

namespace yrk::importers {

// The issuers whose text statement the server reads whole.
const QStringList& airlineCodes();
// The hotel wholesalers whose text statement has the wholesaler layout.
const QStringList& wholesalerCodes();
// The issuers that have an Excel statement.
const QStringList& excelStatementCodes();
// "FactFI" for "facturi", "AVZ_F" for "avize" (gTipImport).
QString tourismDocumentKind();

// The issuers' table with its partner button and the import button.
class TourismSuppliersForm : public ui::Form {
    Q_OBJECT
public:
    db::Dataset* dsFurnizori_Import_facturi = nullptr; // owned
    grid::DataGrid* grdFurnizori = nullptr;
    QPushButton* btnImport = nullptr;

    // The selected row's code and partner ("" without a row).
    QString currentCode() const;
    QString currentPartner() const;

protected:
    TourismSuppliersForm(const QString& title, const QString& importCaption, QWidget* parent);
    void formShow() override;
    void formClose() override;
    virtual void importPressed() = 0;

private:
    void choosePartner();
};

// The text road.
class TfrmFurnizoriTurism : public TourismSuppliersForm {
    Q_OBJECT
public:
    explicit TfrmFurnizoriTurism(QWidget* parent = nullptr);

protected:
    void importPressed() override;

private:
    void airlineRoad(const QString& path, const QString& kind);
    void stagingRoad(const QString& path, const QString& code);
};

// The staging grid of the text road and the generation of its documents.
class TfrmImportFactura : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmImportFactura(QWidget* parent = nullptr);
    db::Dataset* dsTmpDocPoz = nullptr; // owned
    grid::DataGrid* grdTmpDocPoz = nullptr;
    QPushButton* btnGenereaza = nullptr; // "Importa Facturi (Avize)"

protected:
    void formShow() override;
    void formClose() override;

private:
    void generate();
};

// The Excel road.
class TfrmFurnizoriTurismExcel : public TourismSuppliersForm {
    Q_OBJECT
public:
    explicit TfrmFurnizoriTurismExcel(QWidget* parent = nullptr);

protected:
    void importPressed() override;
};

// The workbook of an Excel statement, generated for the chosen issuer.
class TfrmFurnizoriTurismExcel_Import : public ImportExcelForm {
    Q_OBJECT
public:
    explicit TfrmFurnizoriTurismExcel_Import(QWidget* parent = nullptr);
    QString pfurnizor; // the issuer's partner
    QString TipDoc;    // "FactFI" or "AVZ_F"

protected:
    void formShow() override;
    void prepareCall(db::Params& params) override;
};

// The statement layouts of the text road: the INSERT ... SELECT that stages
// the lines of tmp_fact_furn for an issuer and kind (empty: no layout).
QStringList tourismLayoutStatements(const QString& code, const QString& tipImport);

} // namespace yrk::importers
