#pragma once
// Payables left after the bills of exchange: the rest to pay of every
// supplier document once the expected payments and collections are counted.
// A member of the list-form frame; it shows no period and no export, clears
// its partner box at every showing, and also prints unshown.

#include "listbase/listform.h"

namespace yrk::reports {

class TfrmListRestPlEfecte : public listbase::TListForm {
    Q_OBJECT
public:
    explicit TfrmListRestPlEfecte(QWidget* parent = nullptr);
    static listbase::ListFormDescription describe();

    // The statement of the list as the form keeps it between runs.
    static QString storedSql();
    // Prints `layout` over the stored statement without showing the form.
    void printStored(const QString& layout);

protected:
    void formShow() override;
};

} // namespace yrk::reports
