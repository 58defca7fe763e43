#pragma once
// Stock movements, balances and stock sheets of a period: movements by
// warehouse, account, internal order and cost centre, transfers, consumption
// by destination, receipt margins, the traceability of production lots, the
// balances at purchase and retail prices, the stock sheets and the stock
// without movement. A member of the list-form frame with five filter lists
// (warehouses, document types, work points, internal orders, stock accounts;
// none picked: all), the article choosers and the workbook variants. The
// catalogue shows the form beside itself and it stays open: each OK runs the
// catalogue's current code.

#include "listbase/listform.h"
#include "platform/db/params.h"

#include <QStringList>

class QListWidget;

namespace yrk::suite_lists {

class TfrmListStoc_Miscari : public listbase::TListForm {
    Q_OBJECT
public:
    explicit TfrmListStoc_Miscari(QWidget* parent = nullptr);
    static listbase::ListFormDescription describe();

    // One filter list: its column and its picked values.
    struct Filter {
        QString column;
        QStringList values;
    };
    // The filter condition W of the picked values, bound into `params`
    // (<column>1, <column>2, ...): "where true  " when nothing is picked.
    static QString filterCondition(const QList<Filter>& filters, db::Params& params);

    // Which filter lists a code offers.
    static bool showsTypes(const QString& code);
    static bool showsOrders(const QString& code);
    static bool showsAccounts(const QString& code);
    static bool showsLists(const QString& code);

    QDateEdit* DateTimePicker1 = nullptr; // the frame's dates
    QDateEdit* DateTimePicker2 = nullptr;
    QCheckBox* cha = nullptr;   // "Filtru articol" (the frame's first chooser box)
    QCheckBox* chgra = nullptr; // "Filtru grupe articol"
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QListWidget* lstmagazie = nullptr;
    QListWidget* lstTip_doc = nullptr;
    QListWidget* lstPunct_lucru = nullptr;
    QListWidget* lstcom_int = nullptr;
    QListWidget* lstcont = nullptr;

protected:
    void formShow() override;
    void runOk() override;
    void runCode(const listbase::ListCode& code) override;

private:
    // The lists and their captions shown for `code`; a hidden list is
    // unpicked, so that it narrows nothing unseen.
    void showListsFor(const QString& code);
    void writePeriod();

    struct Lookup {
        db::Dataset* ds; // owned (child)
        QListWidget* list;
        QString field;
    };
    QList<Lookup> m_lookups;
};

} // namespace yrk::suite_lists
