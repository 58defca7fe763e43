/*
 * Ties the class name to TfrmEu, so lookups by name find it.
 */
#include "nomenclatures/eu/registerforms.h"

#include "nomenclatures/eu/frmeu.h"

namespace yrk::nomenclatures::eu {

void registerForms()
{
    ui::registerFormClass<TfrmEu>(QStringLiteral("TfrmEu"));
}

} // namespace yrk::nomenclatures::eu
