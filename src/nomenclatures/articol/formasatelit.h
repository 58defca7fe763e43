#pragma once
// A nomenclature screen over the rows of one article (names per language,
// components, prices at suppliers ...): the article form hands it the
// article, its query takes it as a parameter and every new row receives it.

#include "nomenclatures/articol/satelitarticol.h"
#include "nomenclatures/nomenclatureform.h"

#include <functional>

namespace yrk::nomenclatures::articol {

class FormaSatelit : public NomenclatureForm, public SatelitArticol {
    Q_OBJECT
public:
    // `parametru`: the query parameter that takes the article. With
    // `urmeazaArticolul` the screen follows the article form while shown,
    // showing the rows of whichever article it moves to.
    FormaSatelit(NomenclatureSpec spec, const QString& parametru = QStringLiteral("articol"),
                 bool urmeazaArticolul = true, QWidget* parent = nullptr);

    void setArticol(const QString& articol) override;
    const QString& articol() const { return m_articol; }

protected:
    // Replaces what the "..." of `field` does.
    void cautarePersonalizata(const QString& field, std::function<void()> handler);
    // A further default of a new row, after the description's and the article.
    std::function<void(db::Dataset&)> laRandNou;
    bool setPublicField(const QString& name, const QVariant& value) override;

private:
    QString m_parametru;
    QString m_articol;
};

// The value of `camp` in a chosen row, whatever the case of its name.
QVariant valoareDin(const QVariantMap& rand, const QString& camp);

} // namespace yrk::nomenclatures::articol
