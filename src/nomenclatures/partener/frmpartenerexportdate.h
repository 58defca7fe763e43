#pragma once
// Export of the active partners with their bank accounts to a workbook for
// the outside accounting system: one row per partner and account, partners
// without accounts once, with empty bank columns.

#include "platform/ui/form.h"

class QPushButton;

namespace yrk::db {
class Dataset;
}

namespace yrk::nomenclatures::partener {

class TfrmPartenerExportDate : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmPartenerExportDate(QWidget* parent = nullptr);
    QString formName() const override { return QStringLiteral("TfrmPartenerExportDate"); }

    db::Dataset* dsExport = nullptr; // owned

    // The button: asks for the file, writes it, tells the user.
    void exporta();

private:
    QPushButton* m_buton = nullptr;
};

} // namespace yrk::nomenclatures::partener
