#pragma once
// The fixed-asset lists: registers and inventories by place, responsible
// person, group or account, the asset card, the entries and exits of a
// period, the depreciation in many orders and the entry/exit and
// depreciation balances with the differences between the booked and the
// linear depreciation.
//
// A member of the accounting lists: each code is a row of lists() (its
// dataset and statement, report project, layout, workbook and the account
// chooser of "Selectie Cont"). Up to two multi-select lists restrict the
// rows of a code by a column that depends on the code (firstFilters(),
// secondFilters()); the statement says where their conditions go ("{F1}",
// "{F2}"), and the selected items are bound values. The pickers show the
// month of the latest depreciation run at every showing.

#include "platform/db/params.h"
#include "suite_lists/accounting/frmlistecontabile.h"

#include <QPair>

class QListWidget;

namespace yrk::suite_lists {

struct FixedAssetList {
    AccountingList list;
    // The statement set on the dataset; empty: the dataset's stored one.
    QString sql;
    // The statement reads the period as :data_incep/:data_sf (and the
    // second pair :data_incep1/:data_sf1 of a union).
    bool periodParams = false;
    // The period handed to the layout as the regional short date texts
    // "data_incep" and "data_sf".
    bool dateTexts = false;
    // Other datasets the layout reads, opened with their stored statements.
    QStringList opens;
};

// A filter list: the codes it serves, the statement of its items (one
// column "filtru"), the column of the list's rows it restricts and its
// caption.
struct FixedAssetFilter {
    QStringList codes;
    QString sql;
    QString column;
    QString caption;
};

// The condition of a filter list over the rows "a" of a list: "true" when
// nothing is selected, else the column equal to any of the items, each a
// bound parameter named after `prefix`.
struct FilterCondition {
    QString sql;
    db::Params params;
};
FilterCondition filterCondition(const QString& column, const QStringList& items, const QString& prefix);

class TfrmListe_Intr_MiFix : public TListeContabile {
    Q_OBJECT
public:
    explicit TfrmListe_Intr_MiFix(QWidget* parent = nullptr);

    static QList<FixedAssetList> lists();
    static const QList<FixedAssetFilter>& firstFilters();
    static const QList<FixedAssetFilter>& secondFilters();
    const FixedAssetList* rowFor(const QString& raport) const;
    // The first and the last day of the month of the latest depreciation
    // run; invalid dates when nothing was depreciated yet.
    static QPair<QDate, QDate> depreciationMonth();

    // The filter lists' items, read afresh.
    void IncarcaFiltru();
    void IncarcaFiltru2();
    // The selected items of a filter list, in the list's order.
    static QStringList selectedItems(const QListWidget* list);

    QLabel* Label3 = nullptr; // first filter's caption
    QListWidget* lstFiltru = nullptr;
    QLabel* Label4 = nullptr; // second filter's caption
    QListWidget* LstFiltru2 = nullptr;
    db::Dataset* dsfiltru = nullptr;   // owned (child)
    db::Dataset* dsfiltru2 = nullptr;  // owned (child)
    db::Dataset* dsData_amo = nullptr; // owned (child)

protected:
    void formShow() override;
    void runOk() override;
    void writePeriod(db::Connection& conn) override;

private:
    static listbase::ListFormDescription describeLists(const QList<FixedAssetList>& rows);
    void showFilter(const FixedAssetFilter* filter, QLabel* label, QListWidget* list, db::Dataset* ds, QString& column,
                    void (TfrmListe_Intr_MiFix::*load)());
    // The row's dataset with its statement, the filters' conditions and the
    // period bound; not opened.
    db::Dataset* prepare(const FixedAssetList& row);

    QList<FixedAssetList> m_rows;
    QString m_coloanaFiltru;  // the column the first list restricts
    QString m_coloanaFiltru2; // the column the second list restricts
};

} // namespace yrk::suite_lists
