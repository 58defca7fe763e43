#pragma once
// The month of the Intrastat declaration: proposes the last day of the
// previous month and, on "Ok", writes the chosen month's first and last day
// into data_list.

#include "platform/ui/form.h"

#include <QDate>

class QDateEdit;
class QPushButton;

namespace yrk::reports {

class TfrmDialogListaDeclaratieIntrastat : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmDialogListaDeclaratieIntrastat(QWidget* parent = nullptr);

    // Writes the month of `day` into data_list (data_incep, data_sf).
    void writeMonth(const QDate& day);
    // "Ok".
    void accept();

    QDateEdit* cxDateEdit1 = nullptr;
    QPushButton* btnOk = nullptr;

protected:
    void formShow() override;
};

} // namespace yrk::reports
