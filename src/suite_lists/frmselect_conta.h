#pragma once
// The account chooser of the receivable lists: the user picks one analytic
// account and the list already built by the calling list form is narrowed,
// on the client, to the documents posted on it, for one print. Which of the
// caller's datasets it narrows is a row of `clientFilterTargets()` per
// report code; a code without a row narrows nothing.
//
// The accounts are read once and kept, with the last search and the last
// row picked. "Ok" on an empty grid narrows nothing (the whole list prints),
// as does closing the dialog without "Ok".

#include "platform/db/dataset.h"
#include "platform/ui/form.h"

#include <QList>
#include <QString>
#include <QStringList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace yrk::grid {
class DataGrid;
class Navigator;
} // namespace yrk::grid

namespace yrk::suite_lists {

// What a client-side filter chooser narrows for a group of report codes: the
// dataset `dataset` of the list form registered as `formClass`, on the
// columns `columns` (compared with the chooser's own `keys`).
struct ClientFilterTarget {
    QStringList codes;
    QString formClass;
    QString dataset;
    QStringList columns; // of the caller's dataset
    QStringList keys;    // of the chooser's current row, in the same order
};

// The account chooser's targets.
const QList<ClientFilterTarget>& clientFilterTargets();

// After a list form has built its list: when `tick` ("Selectie cont
// contabil") is ticked and shown, the run's reading ends and the chooser
// narrows the rows already read, for this print.
void chooseAccountForPrint(QWidget* form, QCheckBox* tick);

class TfrmSelect_Conta : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmSelect_Conta(QWidget* parent = nullptr);

    // "Cautare Cont: ": the accounts whose synthetic account begins with the
    // text (all when it is empty).
    void search(const QString& text);
    // "Ok": narrows the caller's dataset of the current report code.
    void accept();

    db::Dataset* dsconta_select = nullptr; // owned (child)
    grid::DataGrid* cxGrid1 = nullptr;
    grid::Navigator* navigator = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* cxButton1 = nullptr;

protected:
    void formShow() override;
    void formActivate() override;
};

} // namespace yrk::suite_lists
