#pragma once
// The copy dialog: the date and number of a new document made from the
// current one, black (the same document again) or red (its reversal). The
// copy itself is the server's; the dialog carries its call.

#include "platform/ui/form.h"

#include <QDate>

class QLineEdit;
class QPushButton;

namespace yrk::docbase {
struct DocumentContext;
}

namespace yrk::invoicetools {

class TfrmCopiereDocF : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmCopiereDocF(QWidget* parent = nullptr);

    QLineEdit* cxDateEdit1 = nullptr; // "DataDoc", dd.mm.yyyy
    QLineEdit* cxTextEdit1 = nullptr; // "NrDoc"
    QPushButton* btnOk = nullptr;

    // What was typed: an invalid date when the box is empty or holds no date.
    QDate dataDoc() const;
    QString nrDoc() const;
    // Why no copy can be made of what was typed, for the clerk: a date or a
    // number missing, a day the calendar does not have (31.02.2026), a text
    // that is no date. Empty when the copy can be tried.
    QString refusal() const;

    // cmdCopiere_doc_rosu_negru: the copy of (data_doc_sursa, tip_doc_sursa,
    // nr_doc_sursa) under the new key; raises the server's refusal.
    static void copiaza(const QDate& dataDoc, const QString& tipDoc, const QString& nrDoc, const QDate& dataDocSursa,
                        const QString& tipDocSursa, const QString& nrDocSursa, const QString& emitent,
                        const QString& euPunctLucru, bool rosu);

protected:
    // Today's date and an empty number on every showing.
    void formShow() override;
    void formActivate() override;
};

// "Negru" and "Rosu" of "Copiere factura".
void registerCopies();

} // namespace yrk::invoicetools
