#pragma once
// The cost-accounting attributes behind a line of the month's turnover:
// internal order, cost place, cost-accounting group and tracked object of a
// document with its positions, free posting lines and the positions' detail
// lines, or of a fixed asset with its dated allocation rows.

#include "attributeeditor.h"

namespace yrk::payments {

// A document's; closing is refused while its header is edited.
class TfrmPostc_modif : public AttributeEditorForm {
    Q_OBJECT
public:
    explicit TfrmPostc_modif(QWidget* parent = nullptr);

    db::Dataset* dsdoc() const { return header(); }
    db::Dataset* dsdoc_poz() const { return detail(0); }
    db::Dataset* dsdoc_contare() const { return detail(1); }
    db::Dataset* dsdoc_poz_det_postc() const { return detail(2); }
};

// A fixed asset's.
class Tfrmpostc_modif_mifix : public AttributeEditorForm {
    Q_OBJECT
public:
    explicit Tfrmpostc_modif_mifix(QWidget* parent = nullptr);

    db::Dataset* dsmifix() const { return header(); }
    db::Dataset* dsmif_postc() const { return detail(0); }
};

} // namespace yrk::payments
