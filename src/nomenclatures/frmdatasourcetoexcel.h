#pragma once
#include "platform/ui/form.h"

#include <QPointer>

namespace yrk::db {
class Dataset;
}

namespace yrk::nomenclatures {

// Saves a dataset that no grid shows as an Excel workbook: one sheet, one
// column per field in field order headed by the field names, every record.
// Created on first use and never shown: the caller sets the file name and the
// dataset and runs the export.
class TfrmDataSourceToExcel : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmDataSourceToExcel(QWidget* parent = nullptr);

    QString flName;                    // the file chosen by the caller's save dialog
    QPointer<db::Dataset> DataSource1; // not owned
    QPointer<db::Dataset> DataSource2; // not owned

    // "Export" over DataSource1 and "Export2" over DataSource2. The workbook
    // is written to flName with the extension ".xlsx" (added when missing).
    // Failures (no dataset, a closed one, a file that cannot be written)
    // reach the caller; an earlier file of that name is left as it was.
    void btnExportClick();
    void btnExport2Click();

    // The file the last export wrote.
    QString exportedFile() const { return m_exported; }

    static QString workbookPath(const QString& fileName);

private:
    void exportDataset(db::Dataset* ds);
    QString m_exported;
};

} // namespace yrk::nomenclatures
