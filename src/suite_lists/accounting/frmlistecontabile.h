#pragma once
// The accounting lists of one period that print a single list per code: the
// general ledger of a year, the special (off-balance-sheet) accounts and the
// issuers' invoicing performance, and the exchange differences of the open
// foreign-currency documents at a month's end.
//
// Each code is a row of AccountingList: the dataset it lists (its statement
// stands in the form's description), the report project and layout, whether
// "Export Excel" writes it to a workbook and the account chooser that, when
// "Selectie cont" is ticked, narrows and prints the list itself. A member
// form holds only its dates: what its pickers show and what it writes into
// data_list. Every run writes data_list and reads its list in one
// transaction.

#include "listbase/listform.h"

#include <QList>
#include <QString>
#include <QStringList>

class QCheckBox;

namespace yrk::suite_lists {

struct AccountingList {
    QStringList codes;
    QString dataset;
    QString project;
    QString layout;
    bool exportable = false;
    // The chooser shown instead of printing when "Selectie cont" is ticked
    // (empty: the code has none; the box is hidden).
    QString chooser;
};

class TListeContabile : public listbase::TListForm {
    Q_OBJECT
public:
    TListeContabile(listbase::ListFormDescription description, QList<AccountingList> lists, QWidget* parent = nullptr);

    const AccountingList* listFor(const QString& raport) const;
    // The accounting's closing date (aplicatie 'Contabilitate'); invalid
    // when it is not set.
    static QDate dataCo();

    QCheckBox* chcont = nullptr; // "Selectie cont"

protected:
    void formShow() override;
    void runOk() override;
    // Writes the run's period into data_list, inside the run's transaction.
    virtual void writePeriod(db::Connection& conn) = 0;

    // Builds the description shared by the members: the datasets of the
    // lists with their statements.
    static listbase::ListFormDescription describe(const QString& className, const QString& caption,
                                                  const QList<AccountingList>& lists,
                                                  const QHash<QString, QString>& statements);

private:
    QList<AccountingList> m_lists;
};

// The general ledger of the year of the date shown ("AN"): from its first
// day to its last, or to the last closed day when the year is still open.
class TfrmListeContabileAn : public TListeContabile {
    Q_OBJECT
public:
    explicit TfrmListeContabileAn(QWidget* parent = nullptr);
    static QList<AccountingList> lists();
    // The ledger's period for the year of `any`, given the closing date.
    static QPair<QDate, QDate> period(const QDate& any, const QDate& dataCo);

protected:
    void formShow() override;
    void writePeriod(db::Connection& conn) override;
};

// The special accounts of a period and the issuers' invoicing performance
// against the previous period of the same length.
class TfrmListeContabileSpec : public TListeContabile {
    Q_OBJECT
public:
    explicit TfrmListeContabileSpec(QWidget* parent = nullptr);
    static QList<AccountingList> lists();

protected:
    void formShow() override;
    void writePeriod(db::Connection& conn) override;
};

// The exchange differences of the open foreign-currency documents on the
// treasury accounts, valued at the end of the month shown.
class TfrmListeContabileLaData : public TListeContabile {
    Q_OBJECT
public:
    explicit TfrmListeContabileLaData(QWidget* parent = nullptr);
    static QList<AccountingList> lists();
    // The valuation date written for the month of `any`: the day before
    // the month's last day, as the other month-end lists write it.
    static QDate valuationDate(const QDate& any);

protected:
    void formShow() override;
    void writePeriod(db::Connection& conn) override;
};

} // namespace yrk::suite_lists
