/*
 * Ties class names, as text, to the form types they stand for, so that a form can be asked for by
 * a string, then hands over to registerActions() for the document actions. The form headers are
 * included because each registration names its type as a template argument. Nothing is kept here:
 * registerForms() is one straight run of calls.
 */
#include "registerforms.h"

#include "frmcontaredoc.h"
#include "frmcontaremodif.h"
#include "frmdepozitbancarcursverif.h"
#include "frmdoccontare.h"
#include "frmdocfinshow.h"
#include "frmdocpozdetpostc.h"
#include "frmfurnizoriblocari.h"
#include "frmfurnizoricontare.h"
#include "frmgarantie.h"
#include "frmpostcerori.h"
#include "frmpostcmodif.h"
#include "frmpostcrulaj.h"
#include "frmsplittva.h"
#include "paymentactions.h"
#include "paymentgenerator.h"
#include "platform/ui/form.h"

namespace yrk::payments {

// The compiler cannot compare a string with the type beside it, so a new line needs both spelled
// alike, underscores and capitals included. A wrong string still builds and shows only when the
// form is asked for.
void registerForms()
{
    // PaymentGenerator, the base of these payment forms, has no line of its own: it has pure
    // virtual methods and a protected constructor, so no form can be made of it.
    ui::registerFormClass<TfrmFactPlataChitanta>(QStringLiteral("TfrmFactPlataChitanta"));
    ui::registerFormClass<TfrmFactPlataDecont>(QStringLiteral("TfrmFactPlataDecont"));
    ui::registerFormClass<TfrmFactPlataCEC_BO>(QStringLiteral("TfrmFactPlataCEC_BO"));
    ui::registerFormClass<TfrmFactPlataRegl>(QStringLiteral("TfrmFactPlataRegl"));
    // This form and TfrmDVIPlata_reg share the base RegPlataDocument, left out for the same
    // reason: it is abstract too.
    ui::registerFormClass<TfrmFactPlata_Reg_Ext>(QStringLiteral("TfrmFactPlata_Reg_Ext"));
    ui::registerFormClass<TfrmDVIPlata_reg>(QStringLiteral("TfrmDVIPlata_reg"));
    ui::registerFormClass<TfrmDIV_PLdinDocCom>(QStringLiteral("TfrmDIV_PLdinDocCom"));
    // TfrmFactPlata derives from TfrmFactPlataChitanta but has its own name and overrides;
    // swapping the two types would still compile and change how the rate and the journal are
    // found.
    ui::registerFormClass<TfrmFactPlata>(QStringLiteral("TfrmFactPlata"));
    ui::registerFormClass<TfrmFactPlata_Decont>(QStringLiteral("TfrmFactPlata_Decont"));
    ui::registerFormClass<TfrmFactPlata_Regl>(QStringLiteral("TfrmFactPlata_Regl"));
    ui::registerFormClass<TfrmFactPlataCEC_PL>(QStringLiteral("TfrmFactPlataCEC_PL"));
    ui::registerFormClass<TfrmGenDIV_PLdinDocCom>(QStringLiteral("TfrmGenDIV_PLdinDocCom"));
    ui::registerFormClass<TfrmDocFinShow>(QStringLiteral("TfrmDocFinShow"));
    ui::registerFormClass<TfrmDocPozDetPostc>(QStringLiteral("TfrmDocPozDetPostc"));
    // Differs from TfrmDocFinShow above by underscores and case alone, yet is a separate type; the
    // same holds for TfrmFurnizoriContare and TfrmFurnizori_Contare.
    ui::registerFormClass<TfrmDoc_fin_show>(QStringLiteral("TfrmDoc_fin_show"));
    ui::registerFormClass<TfrmDoc_Comp_Show>(QStringLiteral("TfrmDoc_Comp_Show"));
    ui::registerFormClass<TfrmFurnizoriContare>(QStringLiteral("TfrmFurnizoriContare"));
    ui::registerFormClass<TfrmFurnizori_Contare>(QStringLiteral("TfrmFurnizori_Contare"));
    ui::registerFormClass<TfrmFurnizoriExt_Contare>(QStringLiteral("TfrmFurnizoriExt_Contare"));
    ui::registerFormClass<TfrmAVZ_F_Contare>(QStringLiteral("TfrmAVZ_F_Contare"));
    ui::registerFormClass<TfrmFurnizori_Contare_Nesosite>(QStringLiteral("TfrmFurnizori_Contare_Nesosite"));
    ui::registerFormClass<TfrmFurnizoriExt_Garantii>(QStringLiteral("TfrmFurnizoriExt_Garantii"));
    ui::registerFormClass<TfrmDocContare>(QStringLiteral("TfrmDocContare"));
    ui::registerFormClass<TfrmDoc_contare>(QStringLiteral("TfrmDoc_contare"));
    ui::registerFormClass<TfrmDoc_Contare_pg>(QStringLiteral("TfrmDoc_Contare_pg"));
    ui::registerFormClass<TfrmFurnizoriBlocari>(QStringLiteral("TfrmFurnizoriBlocari"));
    ui::registerFormClass<TfrmSplitTVA>(QStringLiteral("TfrmSplitTVA"));
    ui::registerFormClass<TfrmPlatiDetaliat_SplitTVA>(QStringLiteral("TfrmPlatiDetaliat_SplitTVA"));
    // The closing underscore is part of the name: TfrmGarantie, without it, is another class,
    // registered below.
    ui::registerFormClass<TfrmGarantie_>(QStringLiteral("TfrmGarantie_"));
    ui::registerFormClass<TfrmDataScadentaFurnizor>(QStringLiteral("TfrmDataScadentaFurnizor"));
    ui::registerFormClass<TfrmGarantie>(QStringLiteral("TfrmGarantie"));
    ui::registerFormClass<TfrmScadentaF>(QStringLiteral("TfrmScadentaF"));
    ui::registerFormClass<TfrmContare_Doc>(QStringLiteral("TfrmContare_Doc"));
    ui::registerFormClass<TfrmContare_modif>(QStringLiteral("TfrmContare_modif"));
    ui::registerFormClass<TfrmDepozit_bancar_curs_verif>(QStringLiteral("TfrmDepozit_bancar_curs_verif"));
    // The small "p" is the class's own spelling, as in Tfrmpostc_modif_mifix, while
    // TfrmPostc_modif and TfrmPostc_erori have a capital.
    ui::registerFormClass<Tfrmpostc_rulaj>(QStringLiteral("Tfrmpostc_rulaj"));
    ui::registerFormClass<TfrmPostc_modif>(QStringLiteral("TfrmPostc_modif"));
    ui::registerFormClass<Tfrmpostc_modif_mifix>(QStringLiteral("Tfrmpostc_modif_mifix"));
    ui::registerFormClass<TfrmPostc_erori>(QStringLiteral("TfrmPostc_erori"));
    // Reached only when no registration above has thrown.
    registerActions();
}

} // namespace yrk::payments
