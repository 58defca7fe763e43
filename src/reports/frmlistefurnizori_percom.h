#pragma once
// Purchases of a period: the purchase positions by account, partner,
// article, internal order and warehouse, the account sheets of the
// purchases, the invoices of the period with their payments, the
// intra-community acquisitions, the top suppliers, the purchases per day,
// and the purchase journal (the VAT register of purchases) by work point,
// for consignment, by cost centre, under VAT on payment with its summary,
// and for the group through the management database.
//
// The seventeen lists run through the frame's codes. The journal codes (and
// the account sheet per work point) depart: their where carries the chosen
// work points, their view and layout follow the period (the older journal
// up to 1 January 2007, the newer layouts from 1 May 2008), their export
// and print read different statements, and the journal under VAT on payment
// reopens the turnover of account 4428 once the period is written.

#include "listbase/listform.h"

#include <QDate>
#include <QStringList>

class QListWidget;

namespace yrk::reports {

class TfrmListeFurnizori_PerCom : public listbase::TListForm {
    Q_OBJECT
public:
    explicit TfrmListeFurnizori_PerCom(QWidget* parent = nullptr);
    static listbase::ListFormDescription describe();

    // The label of the standard VAT rate for a period starting on `start`.
    static QString tvaMare(const QDate& start);
    // The work-point condition of the selected items: " true" when none.
    static QString workPointCondition(const QStringList& selected);
    // The codes this form runs outside the frame's table.
    static const QStringList& journalCodes();

    QLabel* Label3 = nullptr;
    QListWidget* lstPunct_lucru = nullptr;

    db::Dataset* dsview_doc_poz_tva = nullptr;         // owned (child), FurnSahContFC10R7
    db::Dataset* dsview_jurnal_cump = nullptr;         // owned (child)
    db::Dataset* dsview_jurnal_cump2007 = nullptr;     // owned (child)
    db::Dataset* dsview_jurnal_cump_plati = nullptr;   // owned (child)
    db::Dataset* ds4428 = nullptr;                     // owned (child)
    db::Dataset* dsview_jurnal_cump_holding = nullptr; // owned (child), management database

    // The fields a layout of this project reads from a dataset; a view
    // lacking one stops the run with a message naming it.
    static QStringList persistentFields(const QString& datasetName);
    static void requireFields(const db::Dataset& ds);

protected:
    void formShow() override;
    void runOk() override;
    void runCode(const listbase::ListCode& row) override;

private:
    void fillWorkPoints();
    bool periodAllowed(const QString& code) const;
    void chooseAccounts();
    void runJournal(const QString& code);
    void runHolding();
    QStringList selectedWorkPoints() const;
};

} // namespace yrk::reports
