#pragma once
// The accounting attributes of one document of any type, mended at their
// source from the period posting: the header's accounts, cost attributes and
// flags, its positions' accounts and cost attributes, and its free posting
// lines. Every save is committed at once; closing keeps an unsaved edit
// pending in its dataset.

#include "attributeeditor.h"

namespace yrk::payments {

class TfrmContare_modif : public AttributeEditorForm {
    Q_OBJECT
public:
    explicit TfrmContare_modif(QWidget* parent = nullptr);

    db::Dataset* dsdoc() const { return header(); }
    db::Dataset* dsdoc_poz() const { return detail(0); }
    db::Dataset* dsDoc_contare() const { return detail(1); }
};

} // namespace yrk::payments
