#pragma once
#include "nomenclatures/nomenclatureform.h"

namespace yrk::nomenclatures {

// The analytic accounts as a chooser: a document takes the pair synthetic
// account `conts` + analytic account `conta` of the current row.
class TfrmConta : public NomenclatureForm {
    Q_OBJECT
public:
    explicit TfrmConta(QWidget* parent = nullptr);

    db::Dataset* dsConta() const { return dataset(); }

    // A LIKE pattern of the synthetic account (the caller adds any "%"); when
    // set, the next show narrows the list to it. Cleared, with its
    // condition, whenever the screen closes, so that it narrows that one use.
    QString vConts;

protected:
    void formShow() override;
    void formClose() override;
    bool setPublicField(const QString& name, const QVariant& value) override;

private:
    std::optional<grid::FilterHandle> m_vContsCondition;
};

} // namespace yrk::nomenclatures
