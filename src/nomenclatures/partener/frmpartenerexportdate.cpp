/*
 * Writes the partners that are not discontinued, with their bank accounts, to an xlsx workbook the
 * user names. The button runs exporta, which asks for the file, reopens the read-only dsExport,
 * hands it to dsouToExcel and reports the outcome in a message. The dataset is closed again after
 * success and after failure.
 */
#include "nomenclatures/partener/frmpartenerexportdate.h"

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "nomenclatures/partener/instrumente.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/errortext.h"
#include "platform/ui/services.h"

#include <QDir>
#include <QPushButton>
#include <QVBoxLayout>

namespace yrk::nomenclatures::partener {

namespace {

// A partner whose discontinued is null is left out, since comparing null with false does not give
// true.
const QString kSqlExport = QStringLiteral(
    R"(select partener.*, partener_banca.banca, partener_banca.cont_banca, partener_banca.moneda from partener left outer join partener_banca on partener.partener = partener_banca.partener where partener .discontinued= false order by partener.partener, partener_banca.banca, partener_banca.moneda)");

} // namespace

TfrmPartenerExportDate::TfrmPartenerExportDate(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmPartenerExportDate"));
    setWindowTitle(QStringLiteral("Export Date"));
    dsExport = new db::Dataset(core::dmYRK->pgConn, this);
    dsExport->setObjectName(QStringLiteral("dsExport"));
    dsExport->setSql(kSqlExport);
    dsExport->setReadOnly(true);
    auto* layout = new QVBoxLayout(this);
    m_buton = new QPushButton(QStringLiteral("Contabilitate - Parteneri si IBAN"), this);
    m_buton->setObjectName(QStringLiteral("btnExport"));
    connect(m_buton, &QPushButton::clicked, this, [this] { core::runReported([this] { exporta(); }); });
    layout->addWidget(m_buton);
}

void TfrmPartenerExportDate::exporta()
{
    // The proposed file lies in the folder named by the Temp variable, or in Qt's temporary folder
    // when that is unset.
    const QString propus = QDir::toNativeSeparators(qEnvironmentVariable("Temp", QDir::tempPath())
                                                    + QStringLiteral("/ExportClientiBanca"));
    const QString fisier = ui::dialogs().saveFile(QStringLiteral("Export Date"), propus, QStringLiteral("*.xlsx"));
    // An empty name ends the export before the dataset is touched.
    if (fisier.isEmpty())
        return;
    QString scris;
    try {
        // Closing before opening makes the query run again, so the workbook holds current rows.
        dsExport->close();
        dsExport->open();
        scris = dsouToExcel(*dsExport, fisier);
    } catch (const std::exception& e) {
        dsExport->close();
        QString mesaj = db::userMessage(e);
        // UserError and DbError carry their own message, which replaces the general text from
        // userMessage.
        if (auto* u = dynamic_cast<const db::UserError*>(&e))
            mesaj = u->message();
        else if (auto* d = dynamic_cast<const db::DbError*>(&e))
            mesaj = d->message();
        ui::dialogs().information(QStringLiteral(" Eroare la export in xlsx ") + numeClasaEroare(e)
                                  + QStringLiteral(" cu mesajul:  ") + mesaj);
        return;
    }
    // The name the workbook really has (".xlsx" is added only when missing).
    ui::dialogs().information(QStringLiteral(" Export reusit in ") + scris);
    dsExport->close();
}

} // namespace yrk::nomenclatures::partener
