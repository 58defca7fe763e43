#pragma once
// The goods-receipt emission dialog: the receipt's date and number, proposed
// by the caller, and the markup percentage of a receipt with markup. Created
// on first use and kept, so the markup typed once is proposed again.

#include "platform/ui/form.h"

#include <QDate>
#include <QString>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace yrk::invoices {

// The characters a document's number holds (doc.nr_doc).
constexpr int kNrDocSize = 15;

class TfrmEmitNIR : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmEmitNIR(QWidget* parent = nullptr);

    // The rows a variant shows: the plain receipt hides the markup row, the
    // receipt with markup hides the date (its date is the invoice's).
    void setMarkupVisible(bool on);
    void setDateVisible(bool on);

    // The record after OK. An empty number is null.
    QDate dataDoc() const;
    QString nrNir() const;
    // The markup; db::UserError when the text is not a number.
    double procAdaos() const;

    QLabel* lblDataDoc = nullptr;
    QDateEdit* data_doc = nullptr;
    QLineEdit* nr_nir = nullptr;
    QLabel* lblAdaos = nullptr;
    QLineEdit* proc_adaos = nullptr;
    QLabel* lblNotaAdaos = nullptr;
    QPushButton* btnOk = nullptr;

protected:
    // Takes the proposed number (gNrDocGenerat) and the date the numbering
    // was asked for; the markup keeps its last value.
    void formShow() override;
    void formActivate() override;
};

// The one dialog, created on first use (kept by the form registry).
TfrmEmitNIR& emitNir();

} // namespace yrk::invoices
