#pragma once
// The date of a tourism invoice's replica, asked before the replica is made.
// OK is the default button; closing the window answers Cancel. The dialog
// keeps its last date between showings.

#include "platform/ui/form.h"

class QDateEdit;
class QLabel;
class QPushButton;

namespace yrk::importers {

class TfrmAlegeData : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmAlegeData(QWidget* parent = nullptr);
    QLabel* Label1 = nullptr;
    QDateEdit* cxDateEdit1 = nullptr;
    QPushButton* cxButton1 = nullptr; // "OK"
};

} // namespace yrk::importers
