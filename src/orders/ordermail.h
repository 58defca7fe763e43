#pragma once
// The supplier order printed by the report service or mailed to the
// supplier with that print attached, and the log of the mailings.

#include "docbase/documentcontext.h"
#include "platform/ui/form.h"

#include <QString>

class QPlainTextEdit;
class QPushButton;

namespace yrk::orders {

// The log of the order mailings ("Jurnal transmitere mail"): lines of
// successive mailings accumulate until "Stergere jurnal".
class TfrmMesajeTransmitereEmail : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmMesajeTransmitereEmail(QWidget* parent = nullptr);
    QString formName() const override { return QStringLiteral("TfrmMesajeTransmitereEmail"); }

    void adauga(const QString& line);
    QStringList linii() const;
    void StergereJurnal();

    QPlainTextEdit* memo = nullptr;
    QPushButton* btnStergere = nullptr;
};

// How an editor prints and mails through the report service.
struct OrderPrintOptions {
    // The print's guard and refusal in the editor's own words.
    QString pendingEditsText = QStringLiteral("Tastati Commit sau RollBack");
    QString noTemplateText = QStringLiteral("Nu aveti niciun tipizat pentru raport!");
    bool markListed = false;      // the service marks the order as printed
    bool olderMailer = false;     // SendMail instead of SendMail_New
    QWidget* linesGrid = nullptr; // focused by the guards (not owned)
    QWidget* headerPanel = nullptr;
};

// The attachment's name: "CmdF_" + number + "_" + the first six characters
// of the supplier without spaces, upper-cased ("CmdF_125_ALFABE").
QString numeAtasamentComanda(const QString& nrDoc, const QString& partener);
// Where the report service's print of `fileName` is written: the one place
// both the print and the mail attachment take the path from.
QString caleFisierTiparit(const QString& fileName);

// Before an order is mailed: no line being edited, a supplier, no header
// being edited; each refusal focuses where the user must act, says so and
// throws db::Abort.
void verificaInainteDeTrimitere(const docbase::DocumentContext& ctx, QWidget* linesGrid, QWidget* headerPanel);

// "Print": the order with the template chosen in `templateName`.
void printComanda(docbase::DocumentContext& ctx, const QString& templateName, const OrderPrintOptions& options);
// "Email": the print written as the attachment and mailed to the supplier's
// address; each mailing logged, each one sent recorded in doc_email.
void emailComanda(docbase::DocumentContext& ctx, const QString& templateName, const OrderPrintOptions& options);

} // namespace yrk::orders
