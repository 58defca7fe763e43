/*
 * Runs one server function that changes prices and reports its two counts. The form passes no
 * parameters: which lines change and in which month is decided on the server, and the two labels
 * only tell the user about it. A click goes through reportedButton to ModificaPreturile, which
 * shows database errors itself and leaves any other exception to the button's reporting.
 */
#include "frmmodifpreturiavizsinir.h"

#include "core/dmyrk.h"
#include "core/traducere.h"
#include "holdinggroup.h"
#include "platform/db/connection.h"
#include "platform/db/errortext.h"
#include "platform/ui/services.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace yrk::documents::holding {

TfrmModifPreturiAvizSiNIR::TfrmModifPreturiAvizSiNIR(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmModifPreturiAvizSiNIR"));
    setWindowTitle(QStringLiteral("Modifica preturi pe AVZ_F si NIR din FactFI Holding"));
    auto* l = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Se vor modifica preturile pe avize (AVZ_F) si pe NIR-urile generate din "
                                       "acestea, cu data in luna contabila deschisa"),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("Preturile vor fi luate din pozitiile facturilor (FactFI) care au in "
                                       "nr_doc_initial,tip_doc_initial si data_doc_initial ,avize din luna "
                                       "contabila deschisa"),
                        this);
    Label2->setObjectName(QStringLiteral("Label2"));
    l->addWidget(Label1);
    l->addWidget(Label2);
    btnModificaPreturile = reportedButton(this, QStringLiteral("Modifica Preturile"), "btnModificaPreturile",
                                          [this] { ModificaPreturile(); });
    l->addWidget(btnModificaPreturile);
}

void TfrmModifPreturiAvizSiNIR::ModificaPreturile()
{
    // Declared outside the try because the success message below reads it after the call.
    db::Result r;
    try {
        r = core::dmYRK->pgConn->execRaw(
            QStringLiteral("select nr_poz_avz, nr_poz_nir from o_modificare_pret_aviz_si_nir_din_factfi()"));
    } catch (const db::DbError& e) {
        ui::dialogs().error(db::userMessage(e));
        ui::dialogs().information(QStringLiteral("Nu s-a modificat nici un pret!"));
        return;
    }
    // The columns follow the order of the select list: nr_poz_avz is column 0 and nr_poz_nir
    // column 1. A row of 12 and 7 reads as 12 pozitii avize and 7 pozitii niruri.
    ui::dialogs().information(QStringLiteral("S-au modificat preturile pe ") + r.text(0, 0)
                              + QStringLiteral(" pozitii avize si ") + r.text(0, 1)
                              + QStringLiteral(" pozitii niruri"));
}

void TfrmModifPreturiAvizSiNIR::formActivate()
{
    core::traducereLaActivare(this);
}

} // namespace yrk::documents::holding
