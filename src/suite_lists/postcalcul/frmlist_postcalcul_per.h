#pragma once
// The cost-accounting lists of a period: the results per internal order (or
// per parent order) with their overheads and carried balances, the orders'
// expenses and revenues with the overhead rate, the turnover grouped by
// account, order and cost centre, and the detail lines of expenses and
// revenues by cost centre, work point or tracked object. A member of the
// list-form frame whose filters are lists (orders, or the values of the
// column a detail list narrows on, and the object numbers) instead of
// chooser dialogs. The lists that read the turnover regenerate it first for
// the period. The catalogue shows the form beside itself: each showing
// prepares the lists for the current code, each OK runs it; the detail
// lists close the form afterwards.

#include "listbase/listform.h"
#include "platform/db/params.h"

#include <QStringList>

class QListWidget;

namespace yrk::suite_lists {

class TfrmList_postcalcul_per : public listbase::TListForm {
    Q_OBJECT
public:
    explicit TfrmList_postcalcul_per(QWidget* parent = nullptr);
    static listbase::ListFormDescription describe();

    // What a code lists from, and so which lists its showing offers.
    enum class Filter {
        None,         // the orders' expenses and revenues with overheads
        Orders,       // lstCom_Int with the orders open at the end date
        ParentOrders, // lstCom_Int with their parent orders
        ObjectTypes,  // lstFiltru (object types) and lstFiltruNrObiect
        WorkPoints,   // lstFiltru with the work points
        Places,       // lstFiltru with the cost centres
    };
    static Filter filterOf(const QString& code);

    // The condition of a multi-select list on column a.<column>, its values
    // bound into `params` as <column>1, <column>2, ...: " true " when
    // nothing is picked.
    static QString listCondition(const QString& column, const QStringList& values, db::Params& params);
    // The object-number condition: "and true " when nothing is picked.
    static QString objectCondition(const QStringList& values, db::Params& params);

    QDateEdit* DateTimePicker1 = nullptr; // the frame's dates
    QDateEdit* DateTimePicker2 = nullptr;
    QDateEdit* DateTimePicker3 = nullptr; // "Istorie din anul"
    QListWidget* lstCom_Int = nullptr;
    QListWidget* lstFiltru = nullptr;
    QListWidget* lstFiltruNrObiect = nullptr;
    QLabel* Label3 = nullptr; // caption of the list shown
    QLabel* Label4 = nullptr; // caption of lstFiltruNrObiect
    QLabel* Label5 = nullptr; // "Aveti erori  in rulaje postcalcul !"
    QLabel* Label6 = nullptr; // caption of DateTimePicker3
    QCheckBox* chbXLS = nullptr;

    // The columns the two lists narrow on, set by each showing.
    QString gCampFiltruComanda;
    QString gCampFiltru;

protected:
    void formShow() override;
    // No translation of the captions.
    void formActivate() override {}
    void runOk() override;
    void runCode(const listbase::ListCode& code) override;

private:
    // Shows the lists of `filter` and fills them (nothing picked).
    void prepare(Filter filter);
    void IncarcaComenzi();
    void IncarcaFiltre();
    void DateTimePicker2Change();
    // The catalogue's period for the cost accounting, the first time only.
    void defaultPeriod(bool withHistory);
    // Writes the period, regenerates the turnover and says whether it has
    // errors (Label5 and the layouts' "eroare").
    void regenerate();
    void listOrders(const listbase::ListCode& code);
    void listDetail(const listbase::ListCode& code);
    void exportOrPrint(db::Dataset* ds, const QString& layout);

    db::Dataset* dscom_int = nullptr;          // owned (child)
    db::Dataset* dsfiltru = nullptr;           // owned (child)
    db::Dataset* dsfiltruNrObiect = nullptr;   // owned (child)
    db::Dataset* dsPerioada = nullptr;         // owned (child)
    db::Dataset* dsview_postc_erori = nullptr; // owned (child)
    Filter m_shown = Filter::None;
    bool m_prepared = false;
    bool m_loading = false;
    bool m_closeAfterRun = false;
    QString m_workbook; // the run's workbook, asked before anything is written; empty: printed
};

} // namespace yrk::suite_lists
