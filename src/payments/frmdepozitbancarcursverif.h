#pragma once
// The notice shown before a month's postings are read when a bank deposit of
// the month needs a national-bank rate that is missing: the currencies and
// dates to fill in.

#include "platform/db/dataset.h"
#include "platform/ui/form.h"

namespace yrk::grid {
class DataGrid;
}

namespace yrk::payments {

class TfrmDepozit_bancar_curs_verif : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmDepozit_bancar_curs_verif(QWidget* parent = nullptr);

    db::Dataset* dsdepozit_bancar_curs_verif = nullptr; // owned
    grid::DataGrid* grid = nullptr;

    // Re-reads the list; true when it names any currency and date.
    bool reciteste();
};

} // namespace yrk::payments
