#pragma once
// One partner's articles with the partner's codes and prices, for the
// document forms that take an article at the partner's price:
//
//   auto art = yrk::nomenclatures::choose("TfrmArticolPartener_articol", {{"partener", partener}});
//   // art->value("articol"), art->value("pret_la_furnizor"), art->value("pret_la_furnizor_lei") ...
//
// The article's own columns: close dsArticol, set its parameter "articol"
// to the chosen name and open it.

#include "nomenclatures/nomenclatureform.h"
#include "platform/db/dataset.h"

namespace yrk::nomenclatures::articol {

class TfrmArticolPartener_articol : public NomenclatureForm {
    Q_OBJECT
public:
    TfrmArticolPartener_articol();

    // "select * from articol where articol = :articol"; callers open it.
    db::Dataset* dsArticol = nullptr; // owned

    // The "..." of the article column: the search list, then the article
    // always and its currency, rate, price date and codes where it has them.
    void alegeArticol();
};

} // namespace yrk::nomenclatures::articol
