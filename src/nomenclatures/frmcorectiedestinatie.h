#pragma once
// The bulk correction of the destinations of internal orders: every distinct
// (destination, country, city) of the orders is listed once; the user types
// the corrected triple and "Corecteaza" writes it into every order that had
// the old one. The list is a temporary table of the screen's own session, so
// a correction started on another workstation never touches this one.

#include "nomenclatures/nomenclatureform.h"

namespace yrk::nomenclatures {

class TfrmCorectieDestinatie : public NomenclatureForm {
    Q_OBJECT
public:
    explicit TfrmCorectieDestinatie(QWidget* parent = nullptr);

    db::Dataset* dsTempCordest() const { return dataset(); }

    // Builds the list afresh from the orders and opens it.
    void pregateste();
    // "Corecteaza": applies every fully corrected row, then closes.
    void corecteaza();
};

} // namespace yrk::nomenclatures
