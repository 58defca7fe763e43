#pragma once
// The customers' unpaid documents: documents followed for collection still
// open at an end date, by band of days past due, by receivable account, with
// the guarantees retained on them and beside the advances received. The two
// dates are the end of the documents (data_sf) and of the collections
// (data_sf_f); the other dates of data_list are today, the balance end too
// except for the lists with advances, which take it at the collections' end.
//
// Each code prints from its own report project. Some have a lei variant
// ("Convesie la lei "), and the lists by account and with guarantees can be
// narrowed to one account after they are built ("Selectie cont contabil",
// the account chooser), for that print only.

#include "listbase/listform.h"

#include <QSet>

namespace yrk::suite_lists {

class TfrmListClienti_FNeinc : public listbase::TListForm {
    Q_OBJECT
public:
    explicit TfrmListClienti_FNeinc(QWidget* parent = nullptr);
    static listbase::ListFormDescription describe();
    // The codes whose list the account chooser narrows (ChCont shown).
    static const QSet<QString>& accountCodes();

    QCheckBox* ChCont = nullptr;

protected:
    void formShow() override;
};

} // namespace yrk::suite_lists
