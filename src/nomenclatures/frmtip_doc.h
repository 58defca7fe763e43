#pragma once
// The small screens around document types: the types themselves (adjusted,
// never added or deleted here), the kinds of one type, the standard remarks
// with their long text, and the blank bills of one contract.

#include "nomenclatures/nomenclatureform.h"

#include <QDate>

class QPlainTextEdit;

namespace yrk::nomenclatures {

// Document types: a few settings may change; adding and deleting are refused.
class TfrmTip_doc : public NomenclatureForm {
    Q_OBJECT
public:
    explicit TfrmTip_doc(QWidget* parent = nullptr);
    db::Dataset* dsTip_doc() const { return dataset(); }
};

// The kinds of the type the caller names in vTipDoc, active ones only.
class TfrmTipDocFel : public NomenclatureForm {
    Q_OBJECT
public:
    explicit TfrmTipDocFel(QWidget* parent = nullptr);
    db::Dataset* dsTipDocFel() const { return dataset(); }
    QString vTipDoc;

protected:
    void formShow() override;
    bool setPublicField(const QString& name, const QVariant& value) override;
};

// Standard remarks, the long text edited in a memo under the grid.
class TfrmObs : public NomenclatureForm {
    Q_OBJECT
public:
    explicit TfrmObs(QWidget* parent = nullptr);
    db::Dataset* dsObs() const { return dataset(); }
    QPlainTextEdit* memoObs() const { return m_memo; }

private:
    QPlainTextEdit* m_memo = nullptr;
};

// The blank bills left under one contract. The contract is the query's
// parameters data_doc, tip_doc, nr_doc (or a contract dataset the list
// follows); a new bill takes that contract's key.
class TfrmEfecte_in_alb : public NomenclatureForm {
    Q_OBJECT
public:
    explicit TfrmEfecte_in_alb(QWidget* parent = nullptr);
    db::Dataset* dsDoc_in_alb() const { return dataset(); }

    // The list follows the contract shown by `contract` (not owned), whose
    // fields data_doc, tip_doc and nr_doc are the contract's key.
    void urmeazaContractul(db::Dataset* contract);

protected:
    void prepareLookup(const Lookup& lookup) override;
};

} // namespace yrk::nomenclatures
