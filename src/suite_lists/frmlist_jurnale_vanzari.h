#pragma once
// The sales journal (the VAT register of issued invoices) of a period: the
// register from 2007 by date, number, work point or warehouse, the tourism
// and consignment sales, the journal of VAT on collection, the journal of
// the whole group (holding) and the register before 2007, filtered by the
// chosen work points.
//
// Before anything is written or printed the run checks the period against
// the company's VAT on collection, asks about invoices never printed and
// refuses a period with an external invoice without its lei twin. Each
// code is a row of the tables in the source (from 2007, before 2007); the
// class holds the checks and the work-point condition.

#include "listbase/listform.h"

class QGroupBox;
class QListWidget;
class QRadioButton;

namespace yrk::suite_lists {

class TfrmList_Jurnale_Vanzari : public listbase::TListForm {
    Q_OBJECT
public:
    explicit TfrmList_Jurnale_Vanzari(QWidget* parent = nullptr);
    static listbase::ListFormDescription describe();

    // The standard VAT rate the journal's heading names for a period
    // starting on `start`.
    static QString tvaMare(const QDate& start);
    // The work-point condition over the selected items, and the values it
    // binds (":pl0", ":pl1", ...); " true" when none is selected.
    static QString workPointCondition(const QStringList& selected);
    // Writes the pickers' period into data_list (the financial end the day
    // before the start).
    void writePeriod();

    QListWidget* lstPunct_lucru = nullptr;
    QGroupBox* RadioGroup1 = nullptr;
    QRadioButton* rbA4 = nullptr; // "Imprimanta A4"
    QRadioButton* rbA3 = nullptr; // "Imprimanta A3"
    QCheckBox* chbLeiVechi = nullptr;

protected:
    void formShow() override;
    void runCode(const listbase::ListCode& code) override;

private:
    // The checks before the run; false stops it (each says why, or the user
    // refused).
    bool checksPass(const QString& raport, const QDate& start, const QDate& end);
    QStringList selectedWorkPoints() const;

    db::Dataset* dspl = nullptr;                       // owned (child)
    db::Dataset* dseu_cifra_afaceri = nullptr;         // owned (child)
    db::Dataset* dseu_cifra_afaceri_istorie = nullptr; // owned (child)
    db::Dataset* dsDoc_Listat = nullptr;               // owned (child)
    db::Dataset* dsVerifFactCE_FactCI = nullptr;       // owned (child)
};

} // namespace yrk::suite_lists
