#pragma once
// Current stock: the stock at one date by warehouse, supplier, account, price
// kind and age, from the stock-at-date views. A member of the list-form
// frame with one date, the warehouses and the own company's work points to
// narrow by (none picked: all), the article and article-group choosers, and
// the workbook for the two stock-age lists that have one. The date is only
// written into data_list (data_sf); the views read it there. The catalogue
// shows the form beside itself; every OK hides it again.

#include "listbase/listform.h"
#include "platform/db/params.h"

#include <QStringList>

class QListWidget;

namespace yrk::suite_lists {

class TfrmListStoc_StocCrt : public listbase::TListForm {
    Q_OBJECT
public:
    explicit TfrmListStoc_StocCrt(QWidget* parent = nullptr);
    static listbase::ListFormDescription describe();

    // The warehouse and work-point condition: the picked values bound into
    // `params` (magazie1.., eu_punct_lucru1..); " true" when none is picked.
    static QString stockCondition(const QStringList& warehouses, const QStringList& workPoints, db::Params& params);
    // The stock-age lists: no warehouse lists, a workbook instead of a print.
    static bool isAgeCode(const QString& code);

    QDateEdit* DateTimePicker2 = nullptr; // the stock date (the frame's end date)
    QLabel* Label3 = nullptr;             // "Punct Lucru"
    QLabel* lblMagazie = nullptr;         // "Filtru Magazie" (Label1)
    QCheckBox* cha = nullptr;             // "Filtru articol" (the frame's first chooser box)
    QCheckBox* chgra = nullptr;           // "Filtru grupe articol"
    QListWidget* lstmagazie = nullptr;
    QListWidget* lstpunct_lucru = nullptr;
    db::Dataset* dsmagazie = nullptr; // owned (child)
    db::Dataset* dspl = nullptr;      // owned (child)

protected:
    void formShow() override;
    void runCode(const listbase::ListCode& code) override;
};

} // namespace yrk::suite_lists
