/*
 * Sets up the base fixture before registering the article, partner and add-on windows, and joins
 * the rows of a query column with "|" for comparison.
 */
#include "addonsfixture.h"

#include "addons/registerforms.h"
#include "nomenclatures/articol/registerforms.h"
#include "nomenclatures/partener/registerforms.h"

namespace yrk::test {

void AddonsFixture::setUp()
{
    NomFixture::setUp();
    nomenclatures::articol::registerForms();
    nomenclatures::partener::registerForms();
    addons::registerForms();
}

QString AddonsFixture::joined(const QString& sql, const db::Params& params)
{
    return column(sql, params).join(u'|');
}

} // namespace yrk::test
