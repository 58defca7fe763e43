/*
 * Registers the article screens under string names, by which other code finds them later, as
 * articolulFormei() does with TfrmArticolForma. Screens with a class of their own go to the form
 * registry, the SGR list is built from a spec, and the remaining groups register themselves
 * through their own functions called from registerForms().
 */
#include "nomenclatures/articol/registerforms.h"

#include "nomenclatures/articol/frmarticol.h"
#include "nomenclatures/articol/frmarticol_act_pret.h"
#include "nomenclatures/articol/frmarticolforma.h"
#include "nomenclatures/articol/frmarticolupdate.h"
#include "nomenclatures/nomenclatureform.h"

namespace yrk::nomenclatures::articol {

namespace {

// The deposit-guarantee articles, picked for an article of the search list.
NomenclatureSpec specGarantiiSGR()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmGarantiiSGR");
    s.caption = QStringLiteral("Garantii SGR");
    s.datasetName = QStringLiteral("dsArticolSGR");
    // Membership in this list rests on the article's name alone: one that does not begin with
    // "Garantie SGR" is not offered.
    s.sql = QStringLiteral(R"(select articol, cod_ean, um, proc_tva, pret_vanz_lei, tip_tratare_tva
  from articol
 where articol like 'Garantie SGR%'
 order by articol)");
    // The list is for picking only, so the spec names neither an update table nor key fields.
    s.readOnly = true;
    s.columns = {col("articol", "TipGarantie"),
                 col("cod_ean", "CodEAN"),
                 col("um", "UM"),
                 col("proc_tva", "%TVA"),
                 col("pret_vanz_lei", "PretVanzLei"),
                 col("tip_tratare_tva", "TipTratareTVA")};
    s.navigatorButtons = NavMoves;
    s.inactiveFilter = InactiveFilter::EmptyActive;
    s.translate = false;
    return s;
}

} // namespace

void registerForms()
{
    ui::registerFormClass<TfrmArticolForma>(QStringLiteral("TfrmArticolForma"));
    ui::registerFormClass<TfrmArticol>(QStringLiteral("TfrmArticol"));
    ui::registerFormClass<TfrmArticolUpdate>(QStringLiteral("TfrmArticolUpdate"));
    ui::registerFormClass<Tfrmarticol_act_pret>(QStringLiteral("Tfrmarticol_act_pret"));
    registerNomenclature(specGarantiiSGR());
    registerIstoricIntrariForms();
    registerPreturiForms();
    registerClasificareForms();
    registerSatelitiForms();
    registerCoduriTaxeForms();
}

} // namespace yrk::nomenclatures::articol
