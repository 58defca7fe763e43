#pragma once
// The inventory objects moved between issuers in a period, narrowed by the
// issuers handing over and those receiving. A member of the list-form frame
// with its own two pick lists; it stays open beside the catalogue and shows
// any failure of a run as a message.

#include "listbase/listform.h"
#include "platform/db/params.h"

#include <QStringList>

class QListWidget;

namespace yrk::suite_lists {

class TfrmListMiscOb : public listbase::TListForm {
    Q_OBJECT
public:
    explicit TfrmListMiscOb(QWidget* parent = nullptr);
    static listbase::ListFormDescription describe();

    // The handing and receiving condition: the picked issuers bound into
    // `params` (cine_preda1.., cine_primeste1..); "where true  " when none.
    static QString movementCondition(const QStringList& handing, const QStringList& receiving, db::Params& params);

    QDateEdit* DateTimePicker1 = nullptr;
    QDateEdit* DateTimePicker2 = nullptr;
    QLabel* Label4 = nullptr; // "cine_preda"
    QLabel* Label3 = nullptr; // "cine_primeste"
    QListWidget* lstCine_preda = nullptr;
    QListWidget* lstCine_primeste = nullptr;
    db::Dataset* dsemitent = nullptr; // owned (child)

protected:
    void formShow() override;
    // Its captions are not translated.
    void formActivate() override {}
    void runCode(const listbase::ListCode& code) override;
};

} // namespace yrk::suite_lists
