#pragma once
// What the company issued to its customers in a period: the documents that
// await a collection (by currency, partner group, county and locality,
// account or partner) and their collections, the subcontracting invoices,
// the delivery notes (by partner, product, work point and group; not yet
// invoiced; issued without an invoice; with their stock cost and
// philatelic value per destination warehouse), the margins and the tax on
// them, the chessboard sheets of sales, and the interest notice rendered by
// the report service.
//
// Each code is a row of the table in the source: builder, dataset, select,
// where, order, project, layout and its workbook group. The class holds the
// cost list (built without a builder, with its own warehouse chooser), the
// account chooser of the subcontracting list and the interest notice.

#include "listbase/listform.h"

namespace yrk::suite_lists {

class TfrmList_Clienti_Emise : public listbase::TListForm {
    Q_OBJECT
public:
    explicit TfrmList_Clienti_Emise(QWidget* parent = nullptr);
    static listbase::ListFormDescription describe();

    // The delivery-note cost list's statement; with the warehouses of the
    // chooser when `chosenWarehouses`.
    static QString costListSql(bool chosenWarehouses);

    QCheckBox* chmag = nullptr;  // "Selectie magazie"
    QCheckBox* ChCont = nullptr; // "Selectie cont contabil"

protected:
    void formShow() override;
    void runCode(const listbase::ListCode& code) override;
};

} // namespace yrk::suite_lists
