/*
 * Ties a nomenclature form to one article: the article is bound as a query parameter and written
 * into new rows, and on request the form follows the current row of the article form. setArticol
 * closes the dataset and binds the value but does not reopen it, so the caller has to. Setting the
 * public field named like the parameter, in any letter case, takes the same path.
 */
#include "nomenclatures/articol/formasatelit.h"

#include "nomenclatures/articol/frmarticolforma.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"

namespace yrk::nomenclatures::articol {

// Returns the first match in key order, or an invalid QVariant if no key matches.
QVariant valoareDin(const QVariantMap& rand, const QString& camp)
{
    for (auto it = rand.begin(); it != rand.end(); ++it)
        if (it.key().compare(camp, Qt::CaseInsensitive) == 0)
            return it.value();
    return {};
}

FormaSatelit::FormaSatelit(NomenclatureSpec spec, const QString& parametru, bool urmeazaArticolul, QWidget* parent)
    : NomenclatureForm(std::move(spec), parent), m_parametru(parametru)
{
    dataset()->setParam(m_parametru, QString(), db::ParamType::Text);
    // The earlier handler runs first, then the article is set, then laRandNou, so the last one can
    // override both.
    auto descriere = dataset()->onNewRecord;
    dataset()->onNewRecord = [this, descriere](db::Dataset& ds) {
        if (descriere)
            descriere(ds);
        if (ds.findField(QStringLiteral("articol")))
            ds.setValue(QStringLiteral("articol"), m_articol);
        if (laRandNou)
            laRandNou(ds);
    };
    if (!urmeazaArticolul)
        return;
    // Following is set up only if the article form already exists at this moment.
    if (auto* forma = qobject_cast<TfrmArticolForma*>(
            ui::FormRegistry::instance().existing(QStringLiteral("TfrmArticolForma")))) {
        // A hidden form or one with a row under edit stays on its article, so unposted input is
        // kept. An empty, closed or edited article list counts as no article.
        auto urmeaza = [this, forma] {
            if (!isVisible() || dataset()->isEditing())
                return;
            db::Dataset* a = forma->dsArticol;
            const QString articol = a->isOpen() && !a->isEmpty() && a->state() == db::Dataset::Browse
                                        ? a->field(QStringLiteral("articol")).asString()
                                        : QString();
            if (articol != m_articol) {
                setArticol(articol);
                openMainDataset();
            }
        };
        connect(forma->dsArticol, &db::Dataset::currentChanged, this, urmeaza);
        connect(forma->dsArticol, &db::Dataset::opened, this, urmeaza);
    }
}

void FormaSatelit::setArticol(const QString& articol)
{
    m_articol = articol;
    dataset()->close();
    dataset()->setParam(m_parametru, articol, db::ParamType::Text);
}

bool FormaSatelit::setPublicField(const QString& name, const QVariant& value)
{
    if (name.compare(m_parametru, Qt::CaseInsensitive) == 0) {
        setArticol(value.toString());
        return true;
    }
    return NomenclatureForm::setPublicField(name, value);
}

void FormaSatelit::cautarePersonalizata(const QString& field, std::function<void()> handler)
{
    const int c = grid()->columnOfField(field);
    if (c >= 0)
        grid()->column(c).onEllipsis = std::move(handler);
}

} // namespace yrk::nomenclatures::articol
