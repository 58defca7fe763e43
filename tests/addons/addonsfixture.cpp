#include "addonsfixture.h"

#include "addons/registerforms.h"
#include "nomenclatures/articol/registerforms.h"
#include "nomenclatures/partener/registerforms.h"
#include "platform/grid/datagrid.h"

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

QStringList columnTexts(grid::DataGrid* g, const QString& field)
{
    const int column = g->columnOfField(field);
    QStringList values;
    if (column < 0)
        return values;
    for (int p = 0; p < g->recordCount(); ++p)
        values << g->model()->displayText(g->model()->datasetRowAt(p), column);
    return values;
}

} // namespace yrk::test
