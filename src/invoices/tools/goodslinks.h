#pragma once
// Links of an invoice to the goods invoices whose cost it carries
// (doc_ierarh), and the replacement of the article of one position in the
// invoice and in its goods receipt.

#include "docbase/documentaction.h"
#include "nomenclatures/nomenclatureform.h"

#include <QDate>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace yrk::invoicetools {

// The goods invoices one invoice is linked to. Picking a goods invoice on a
// row replaces that link; on a new row (or in an empty list) it makes one.
class TfrmFacturiDeMarfaAsociate : public nomenclatures::NomenclatureForm {
    Q_OBJECT
public:
    explicit TfrmFacturiDeMarfaAsociate(QWidget* parent = nullptr);

    // ------------------------------------------------------------ public fields
    QDate pDataDoc;
    QString pTipDoc;
    QString pNrDoc;

    QLabel* lblTitlu = nullptr;
    QLineEdit* edtDataDoc = nullptr;
    QLineEdit* edtTipDoc = nullptr;
    QLineEdit* edtNrDoc = nullptr;

protected:
    void formShow() override;
    void formClose() override;

private:
    void linkChosen();
};

// The replacement of the current position's article.
class TfrmInlocuireArticol : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmInlocuireArticol(QWidget* parent = nullptr);

    QLineEdit* edtScv = nullptr;           // "Scv:"
    QLineEdit* edtArticolCurent = nullptr; // "Articol curent :"
    QComboBox* cmbArticolNou = nullptr;    // "Articol nou :"
    QPushButton* btnModifica = nullptr;
    db::Dataset* dsArticol = nullptr; // the active articles (owned)

    // The editor whose current invoice the replacement works on.
    void setEditor(const docbase::DocumentContext& ctx) { m_ctx = ctx; }
    // "Modifica".
    void Modifica();

protected:
    void formShow() override;

private:
    docbase::DocumentContext m_ctx;
};

void registerGoodsLinks();

} // namespace yrk::invoicetools
