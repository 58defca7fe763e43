#include "registerforms.h"

#include "docbase/documentaction.h"
#include "frmautofacturaredinop.h"
#include "frmfactciholding.h"
#include "frmholdingcmd_f.h"
#include "frmimpfactwizzair_din_op.h"
#include "frmmodifpreturiavizsinir.h"
#include "platform/db/error.h"
#include "platform/ui/form.h"

namespace yrk::documents::holding {

namespace {

// The invoice editors' "GenerareFacturaDinComandaHolding ": the group order
// chooser on the invoice being edited, which is read again afterwards.
void generareDinComandaHolding(docbase::DocumentContext& ctx)
{
    const docbase::DocumentKey key = ctx.key();
    if (!key.isValid())
        throw db::UserError(QStringLiteral("Nu exista document curent"));
    auto* form = ui::FormRegistry::instance().get<TfrmHoldingCmd_F>(QStringLiteral("TfrmHoldingCmd_F"));
    if (!form)
        return;
    form->vDataDoc = key.dataDoc;
    form->vTipDoc = key.tipDoc;
    form->vNrDoc = key.nrDoc;
    form->showModal();
    ctx.refreshAndRecalc();
}

} // namespace

void registerForms()
{
    ui::registerFormClass<TfrmHoldingCmd_F>(QStringLiteral("TfrmHoldingCmd_F"));
    ui::registerFormClass<TfrmFactCIHolding>(QStringLiteral("TfrmFactCIHolding"));
    ui::registerFormClass<TfrmModifPreturiAvizSiNIR>(QStringLiteral("TfrmModifPreturiAvizSiNIR"));
    ui::registerFormClass<TfrmImpFactWIZZAIR_din_OP>(QStringLiteral("TfrmImpFactWIZZAIR_din_OP"));
    ui::registerFormClass<TfrmAutofacturareDinOP>(QStringLiteral("TfrmAutofacturareDinOP"));
    // The editors list the entry with a trailing blank; actions go by the
    // caption trimmed.
    docbase::ActionRegistry::instance().add(QStringLiteral("GenerareFacturaDinComandaHolding"),
                                            generareDinComandaHolding);
}

} // namespace yrk::documents::holding
