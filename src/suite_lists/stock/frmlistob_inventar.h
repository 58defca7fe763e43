#pragma once
// Inventory objects: the low-value items each issuer holds, by issuer and
// cost centre, by article, per handing document, summed per cost centre,
// held at a date, the inventory sheet and the operated handover notes. A
// member of the list-form frame with its own pick lists of issuers and
// articles; every code is a row (dataset, select, tail, layout, workbook).
// The form stays open beside the catalogue.

#include "listbase/listform.h"
#include "platform/db/params.h"

#include <QStringList>

class QListWidget;

namespace yrk::suite_lists {

class TfrmListOb_Inventar : public listbase::TListForm {
    Q_OBJECT
public:
    explicit TfrmListOb_Inventar(QWidget* parent = nullptr);
    static listbase::ListFormDescription describe();

    // The issuer or article condition of a code: each picked value bound
    // into `params` (<column>1, <column>2..); "where true  " when none.
    static QString pickCondition(const QString& column, const QStringList& values, db::Params& params);

    QLabel* lblTitle = nullptr; // the catalogue row's report name ("Label1")
    QDateEdit* DateTimePicker1 = nullptr;
    QDateEdit* DateTimePicker2 = nullptr;
    QListWidget* lstEmitent = nullptr;
    QListWidget* lstArticol = nullptr;
    db::Dataset* dsemitent = nullptr; // owned (child)
    db::Dataset* dsarticol = nullptr; // owned (child)

protected:
    void formShow() override;
    // Its captions are not translated.
    void formActivate() override {}
    void runCode(const listbase::ListCode& code) override;
};

} // namespace yrk::suite_lists
