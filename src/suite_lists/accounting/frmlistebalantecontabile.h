#pragma once
// The monthly trial balances: analytic (in lei and with currency amounts),
// per work point, synthetic, by account groups and by classes, with their
// variants. A member of the list-form frame with its own controls: one month
// instead of a period, an account pattern (compared with `like`, the user
// types the wildcard), account names in a foreign language, and the account
// or work-point choosers whose selection narrows that one run.
//
// Each code is a row of balanceCodes(): its query, dataset and order, its
// workbook select, whether a chooser is offered, its report project and the
// layouts it prints in order with the parameters set before each. Every run
// writes the month into data_list and reads its list in one transaction.

#include "listbase/listform.h"
#include "suite_lists/accounting/accountchoosers.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class QLineEdit;

namespace yrk::suite_lists {

// The query a code lists: analytic (A), analytic with currency (V), per work
// point (O), synthetic (S), synthetic for groups and classes (G), and the
// group's analytic (HA) and synthetic (HS) balances of every company of the
// holding, read through the management database; None prints nothing.
enum class BalanceQuery { None, A, V, O, S, G, HA, HS };
// The workbook's select: the analytic lists' two column sets, the
// synthetic one, the group's analytic amounts in lei rounded to the ban,
// or the print's query itself.
enum class BalanceExcel { A1, A2, S, HoldingLei, Print };
enum class BalanceChooser { None, Accounts, Synthetic };

// One layout of a code's print: the parameters set just before it (named,
// their values are the run's), and the layout printed in its place when the
// account names are in English.
struct BalanceLayout {
    QString layout;
    QStringList params;
    QString english;
};

struct BalanceCode {
    QStringList codes;
    BalanceQuery query = BalanceQuery::None;
    BalanceExcel excel = BalanceExcel::Print;
    BalanceChooser chooser = BalanceChooser::None;
    bool accountBox = false;   // "Selectie conturi" shown
    bool synthetic = false;    // the synthetic project, else the analytic one
    bool dayBeforeEnd = false; // a group balance ending the day before the month's last
    QList<BalanceLayout> layouts;
};

const QList<BalanceCode>& balanceCodes();

// The statements of one run: the query of each kind for the language (empty:
// none) and the account pattern (empty: all), with the values they bind.
struct BalanceSql {
    QString sql;
    db::Params params;
};
BalanceSql balanceQuery(BalanceQuery query, const QString& language, const QString& pattern);
BalanceSql balanceExcel(const BalanceCode& code, const QString& language, const QString& pattern);
// The group's statement of a code, with the company database, the month
// (its first day to its end, or the day before for `dayBeforeEnd`, at
// 23:59:59.999) and the pattern (ending in "%": blank lists every account).
BalanceSql holdingQuery(const BalanceCode& code, bool workbook, const QString& database, const QDate& month,
                        const QString& pattern);

class TfrmListeBalanteContabile : public listbase::TListForm {
    Q_OBJECT
public:
    explicit TfrmListeBalanteContabile(QWidget* parent = nullptr);
    static listbase::ListFormDescription describe();

    // The language chosen for the account names (a code of `lang`); empty:
    // none.
    const QString& limbaBalanta() const { return m_limba; }
    // "...": the language chooser.
    void chooseLanguage();

    QLabel* Label3 = nullptr; // "Filtru Cont"
    QLineEdit* Edit1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;            // "Da/Nu Limba straina"
    QLabel* LabelLimba = nullptr;              // the chosen language
    QPushButton* Button1 = nullptr;            // "..."
    QCheckBox* chcont = nullptr;               // "Selectie conturi"
    QCheckBox* chbPL = nullptr;                // "Selectie Puncte de Lucru"
    db::Dataset* dsfunctie_tipizat = nullptr;  // owned (child)
    db::Dataset* dsraport_semnaturi = nullptr; // owned (child)

protected:
    void formShow() override;
    void runOk() override;

private:
    // The posting check of the one company the setting names; the text the
    // balance prints (empty: nothing found, or not that company).
    QString postingCheck(const QDate& monthStart, const QDate& monthEnd);
    void runHolding(const BalanceCode& code, const QHash<QString, QString>& values);
    void printLayouts(const BalanceCode& code, const QHash<QString, QString>& values);

    QString m_limba;
};

} // namespace yrk::suite_lists
