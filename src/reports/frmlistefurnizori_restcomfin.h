#pragma once
// What the own company still owes its suppliers at a date: the open supplier
// documents and their rests by partner, account, document group, internal
// order, month and due-date band, the guarantees withheld, the advances
// paid, the balance-confirmation letters and two supplier lists.
//
// The two dates are end dates: cxDateEdit1 ("Data Sfarsit DocumentComercial")
// takes the invoices issued up to it, cxDateEdit2 ("Data Sfarsit Document
// Financiar") the payments counted against them. An empty date reads
// 01.01.1900; shown again with one, both take the catalogue's period end.
//
// The twenty-six lists are the frame's codes. The form adds what the table
// cannot say: the account filter of "Filtru Conts"/"Filtru Conta" for the
// account lists, the lei variants whose where or export differ, the
// confirmation letters printed through the print-template chooser, the
// confirmation with the year's turnover (both dates equal, its own period),
// the supplier list's export of the stored list, and the signature lines of
// the report's class that every layout prints.

#include "listbase/listform.h"

#include <QStringList>

class QListWidget;

namespace yrk::reports {

class TfrmListeFurnizori_RestComFin : public listbase::TListForm {
    Q_OBJECT
public:
    explicit TfrmListeFurnizori_RestComFin(QWidget* parent = nullptr);
    static listbase::ListFormDescription describe();

    // The condition the selected accounts add to an account list's where:
    // empty when nothing is selected; every item quoted.
    static QString accountFilter(const QStringList& synthetic, const QStringList& analytic);
    // The codes of the account filter.
    static const QStringList& accountCodes();

    QLabel* lblConts = nullptr;
    QLabel* lblConta = nullptr;
    QListWidget* lstconts = nullptr;
    QListWidget* lstconta = nullptr;

    db::Dataset* dsraport_semnaturi = nullptr; // owned (frame)
    db::Dataset* dsPartener = nullptr;         // owned (frame)
    db::Dataset* dspartener_contact = nullptr; // owned (frame)

protected:
    void formShow() override;
    void runCode(const listbase::ListCode& code) override;

private:
    void fillAccounts();
    QStringList selected(const QListWidget* list) const;
    bool datesFilled(const QString& code) const;
    void printThroughTemplate(const listbase::ListCode& code, const QString& kind, const QString& defaultLayout);
    void runConfirmationWithTurnover(const listbase::ListCode& code);
    void exportStoredSuppliers();

    db::Dataset* m_leiExport = nullptr; // owned (child): the lei export of an account list
};

} // namespace yrk::reports
