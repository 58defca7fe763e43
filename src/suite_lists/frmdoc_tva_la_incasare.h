#pragma once
// The internal customer invoices of a period that should carry VAT on
// collection and do not: shown by the sales journal of VAT on collection as
// a warning, the journal runs on whatever the user does.

#include "platform/db/dataset.h"
#include "platform/ui/form.h"

#include <QDate>

class QLabel;

namespace yrk::grid {
class DataGrid;
}

namespace yrk::suite_lists {

class TfrmDoc_TVA_la_incasare : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmDoc_TVA_la_incasare(QWidget* parent = nullptr);
    QString formName() const override { return QStringLiteral("TfrmDoc_TVA_la_incasare"); }

    // Opens the list for the period; whether it has rows.
    bool deschide(const QDate& dataIncep, const QDate& dataSf);

    QLabel* cxLabel1 = nullptr;
    db::Dataset* dsdocTVA_la_incasare = nullptr; // owned (child)
    grid::DataGrid* cxGrid1 = nullptr;
};

} // namespace yrk::suite_lists
