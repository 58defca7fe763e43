#pragma once
// Debtors and creditors: the balances and turnovers of the partners
// followed as debtors and creditors (da_nu_deb_cred) on their accounts over
// a period, the expenses they settled (corresponding accounts of class 6)
// and the expense reports of the period with the days each one spent in it.
// A member of the list-form frame with its own controls: the debtors to list
// are picked in a list (none picked: all), the account is typed (synthetic
// in Edit1, analytic in Edit2; an empty Edit1 lists every account). Each run
// writes the period into data_list and reads the code's view in one
// transaction.

#include "listbase/listform.h"
#include "platform/db/params.h"

#include <QStringList>

class QLineEdit;
class QListWidget;

namespace yrk::suite_lists {

class TfrmBalanta_Debitori : public listbase::TListForm {
    Q_OBJECT
public:
    explicit TfrmBalanta_Debitori(QWidget* parent = nullptr);
    static listbase::ListFormDescription describe();

    // The condition on deb_cred of the picked debtors, their names bound
    // into `params` (deb_cred1, deb_cred2, ...); " true " when none is picked.
    static QString partnerCondition(const QStringList& debtors, db::Params& params);
    // The picked debtors, in the list's order.
    QStringList selectedDebtors() const;

    QLabel* Label3 = nullptr; // "Cont"
    QLabel* Label4 = nullptr; // "Filtru Debitor/Creditor"
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QListWidget* lstdeb_cred = nullptr;
    db::Dataset* dsdeb_cred = nullptr; // owned (child)

protected:
    void formShow() override;
    void runOk() override;

private:
    void listCode(const listbase::ListCode& code);

    QString m_workbook; // the workbook the run writes, asked before it reads
};

} // namespace yrk::suite_lists
