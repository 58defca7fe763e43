#pragma once
// The period dialogs of the invoice actions that read other documents of a
// period: they propose the month of the invoice; after "Ok" the caller
// stores the period in the application's period row (data_list).

#include "platform/db/dataset.h"
#include "platform/ui/form.h"

#include <QDate>

class QDateEdit;
class QPushButton;

namespace yrk::invoices {

class PeriodDialog : public ui::Form {
    Q_OBJECT
public:
    explicit PeriodDialog(QWidget* parent = nullptr);

    QDateEdit* DataInceput = nullptr;
    QDateEdit* DataSfarsit = nullptr;
    QPushButton* btnOk = nullptr;
    db::Dataset* dsDataList = nullptr; // the period row, on pgConn (owned)

    // What the caller does after "Ok": the two dates into data_incep and
    // data_sf of the period row, saved.
    void scriePerioada();

protected:
    void formShow() override;
    void formActivate() override;
    // The date whose month the dialog proposes.
    virtual QDate dataFactura() const = 0;
};

// For the internal invoice editor: the caller sets vDataDoc.
class TfrmDataList : public PeriodDialog {
    Q_OBJECT
public:
    explicit TfrmDataList(QWidget* parent = nullptr);
    QDate vDataDoc;

protected:
    void formShow() override;
    QDate dataFactura() const override { return vDataDoc; }
};

// For the older invoice editor: the date of that editor's current invoice.
class TfrmData_list : public PeriodDialog {
    Q_OBJECT
public:
    explicit TfrmData_list(QWidget* parent = nullptr);

protected:
    QDate dataFactura() const override;
};

} // namespace yrk::invoices
