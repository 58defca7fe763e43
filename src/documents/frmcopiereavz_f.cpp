/*
 * Takes the date and number for a copied delivery note: formShow clears the last answer and
 * proposes a number, and "Ok" moves the contents of the boxes into vDataAVZF and vNrAVZF for the
 * caller.
 */
#include "frmcopiereavz_f.h"

#include "core/dmyrk.h"
#include "core/globals.h"
#include "platform/db/error.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/services.h"

#include <QLineEdit>
#include <QPushButton>

namespace yrk::documents {

TfrmCopiereAVZ_F::TfrmCopiereAVZ_F(QWidget* parent) : invoicetools::TfrmCopiereDocF(parent)
{
    setObjectName(QStringLiteral("frmCopiereAVZ_F"));
    setWindowTitle(QStringLiteral("Copiere aviz"));
    connect(btnOk, &QPushButton::clicked, this, [this] {
        vDataAVZF = dataDoc();
        vNrAVZF = nrDoc();
    });
}

void TfrmCopiereAVZ_F::formShow()
{
    TfrmCopiereDocF::formShow();
    // Cleared at each showing, so a dialog left without "Ok" yields an invalid date and an empty
    // number, not the previous answer.
    vDataAVZF = QDate();
    vNrAVZF.clear();
    // The number of the issuer's default warehouse; without one the user
    // types it.
    try {
        cxTextEdit1->setText(core::dmYRK->nextDocumentNumber(QStringLiteral("AVZ_F"), core::gEmitent,
                                                             core::gMagazieSursaDefault, ui::clock().today()));
    } catch (const db::DbError&) {
        cxTextEdit1->clear();
    }
}

} // namespace yrk::documents
