#pragma once
// The goods-receipt actions of the supplier document editors and their
// printing, registered as document actions:
//   "Emitere NIR", "Emitere NIR cu Adaos"  receipt, asked of the server and
//                                           operated in stock
//   "Emitere NIR,BC,NP", "Emitere AVZ_F",   one-call generators that answer
//   "Anulare generare AVZ_F"                with a message
//   "Nir Asociat"                           the receipts made from the document
//   "Print", "PRINT NIR"                    the document and its first receipt
//                                           through the report service
//   "Print Factura"                         the self-invoice, from the local
//                                           report project

#include "docbase/documentaction.h"

#include <QString>
#include <functional>
#include <memory>

namespace yrk::db {
class Dataset;
}

namespace yrk::invoices {

// A server function that generates (or cancels) documents and answers one
// text for the user (a column `mesaj`); no row or a null text means nothing
// was done. The action runs under the hourglass, shows a refusal of the
// server and goes on to the answer.
struct MessageGenerator {
    QString sql;
    std::function<void(const docbase::DocumentContext&, const docbase::DocumentKey&, db::Dataset&)> params;
    QString emptyResult;
};

class MessageGeneratorAction : public docbase::DocumentAction {
public:
    explicit MessageGeneratorAction(MessageGenerator g);
    bool needsPostedDocument() const override { return false; }
    void run(docbase::DocumentContext& ctx) override;

private:
    MessageGenerator m_g;
};

// What the receipt variants differ in. Every receipt is generated and then
// operated in stock; the invoices' receipt checks that it falls in the
// invoice's month and words its outcome as the invoices do, a delivery
// note's as the notes do, and the note's lock refusal ends with its own "!".
struct ReceiptVariant {
    bool markup = false;
    QString emptyNumber;
    QString lockSuffix = {};
    bool sameMonth = true;
    bool invoiceTexts = true;
    // After a receipt with markup, its sale prices become the work point's.
    bool lifeStyle = true;
    // The end of the month refusal ("!" in the newer editors).
    QString monthSuffix = QStringLiteral("!");
};

// "Emitere NIR" / "Emitere NIR cu Adaos" with the given policies.
std::unique_ptr<docbase::DocumentAction> makeReceiptEmission(ReceiptVariant v);
// "Emitere NIR,BC,NP" with its own text for "nothing generated" (empty:
// nothing is said).
MessageGenerator generareDocUjGenerator(QString emptyResult);

void registerReceiptActions();
void registerPrintActions();

// Prints the first goods receipt made from the current document through the
// report service ("PRINT NIR"): `none` is told when there is none, and
// `noTemplate` (empty: nothing is said) when the service has no receipt
// template.
void printFirstReceipt(const docbase::DocumentContext& ctx, const QString& none, const QString& noTemplate);

// "Print NIR" of the older editors: the first goods receipt made from the
// current document, from the local receipt project.
void printOlderReceipt(docbase::DocumentContext& ctx);

} // namespace yrk::invoices
