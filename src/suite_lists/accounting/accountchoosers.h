#pragma once
// The account and work-point choosers of the accounting lists: a grid of
// analytic accounts, synthetic accounts, work points or special accounts in
// which the user selects one or several rows and presses "Ok".
//
// What "Ok" does depends on the catalogue's current report code, read as it
// is pressed, and is a row of the chooser's table of actions:
//   - hand-over: the chooser closes and hands its selection to the list form
//     that opened it (handOver()), for that one run of the list;
//   - run itself: it narrows datasets of the list form that opened it to the
//     selected rows, prints (or, when that form's "Export Excel" is ticked,
//     exports) through that form's report project and stays open; the
//     narrowing is lifted once printed, so the list form's next report is
//     whole.
// "Ok" itself closes nothing; a code without a row leaves the dialog open.
// The grid's rows are read once and kept, with the search, between showings.

#include "platform/db/dataset.h"
#include "platform/grid/columnspec.h"
#include "platform/ui/form.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace yrk::grid {
class DataGrid;
}

namespace yrk::suite_lists {

// The rows a chooser selected: one term per row, each a list of column and
// value pairs that a row of a list must all match.
class AccountSelection {
public:
    using Term = QList<QPair<QString, QString>>;

    void add(const Term& term) { m_terms.append(term); }
    bool isEmpty() const { return m_terms.isEmpty(); }
    const QList<Term>& terms() const { return m_terms; }
    // The selection as a filter text: "(conts = '401' and conta = '401.01')
    // or ...", each value quoted with its quotes doubled; empty when nothing
    // is selected.
    QString text() const;
    // Narrows `ds` to the rows that match a term; an empty selection lifts
    // the narrowing. A list without one of the columns raises db::UserError
    // (the list is left whole).
    void applyTo(db::Dataset& ds) const;

private:
    QList<Term> m_terms;
};

class TAccountChooser;

// What "Ok" does for a group of report codes (an empty `codes` matches every
// code).
struct ChooserAction {
    enum Kind { HandOver, RunItself };
    QStringList codes;
    Kind kind = HandOver;
    // Run itself: the list form that opened the chooser and its datasets to
    // narrow (the first one is printed or exported unless `exportDataset`
    // names another), the layout to print (given the chooser, for a layout
    // that follows the focused row) and whether the list may be exported.
    QString formClass;
    QStringList datasets;
    QString exportDataset;
    std::function<QString(const TAccountChooser&)> layout;
    bool exportAllowed = true;
};

struct AccountChooserDescription {
    QString className;
    QString objectName;
    QString datasetName = QStringLiteral("dsconta_select");
    QString sql;
    std::vector<grid::ColumnSpec> columns;
    QStringList keys;   // the columns of a selected row's term, in order
    QStringList memo;   // the instruction lines
    bool search = true; // "Cautare Cont: " over the synthetic account
    QList<ChooserAction> actions;
};

class TAccountChooser : public ui::Form {
    Q_OBJECT
public:
    explicit TAccountChooser(AccountChooserDescription description, QWidget* parent = nullptr);

    QString formName() const override { return m_d.className; }
    const AccountChooserDescription& description() const { return m_d; }

    // Shows the chooser of `className` (created on first use) for the
    // current code and returns the selection it handed over; nothing when it
    // was closed without a hand-over (the list then runs unnarrowed).
    static std::optional<AccountSelection> handOver(const QString& className);

    // The grid's selected rows as a selection, in the order selected.
    AccountSelection selection() const;
    // "Cautare Cont: ": the rows whose synthetic account begins with the
    // text; all of them when it is empty.
    void search(const QString& text);
    // "Ok" (BitBtn2).
    void ok();

    db::Dataset* dsGrid = nullptr; // owned (child)
    grid::DataGrid* cxGrid1 = nullptr;
    QPlainTextEdit* cxMemo1 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

protected:
    void formShow() override;

private:
    void runItself(const ChooserAction& action);

    AccountChooserDescription m_d;
    std::optional<AccountSelection> m_handedOver;
};

// Analytic accounts (conta).
class TfrmConta_select : public TAccountChooser {
    Q_OBJECT
public:
    explicit TfrmConta_select(QWidget* parent = nullptr);
    static AccountChooserDescription describe();
};

// Synthetic accounts (conts).
class TfrmConts_select : public TAccountChooser {
    Q_OBJECT
public:
    explicit TfrmConts_select(QWidget* parent = nullptr);
    static AccountChooserDescription describe();
};

// The own company's work points.
class TfrmEu_punct_lucru_select : public TAccountChooser {
    Q_OBJECT
public:
    explicit TfrmEu_punct_lucru_select(QWidget* parent = nullptr);
    static AccountChooserDescription describe();
};

// Analytic accounts whose synthetic account is of the class 'Special'.
class TfrmConta_spec_select : public TAccountChooser {
    Q_OBJECT
public:
    explicit TfrmConta_spec_select(QWidget* parent = nullptr);
    static AccountChooserDescription describe();
};

} // namespace yrk::suite_lists
