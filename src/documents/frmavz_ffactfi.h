#pragma once
// How far the supplier delivery notes have been invoiced. TfrmAVZ_FFactFI
// browses the notes after a date on three levels: the note, its lines, and
// under each line the invoice lines that took it over, with their sums.
// TfrmVerifAVZ_FFactFI sets the notes issued up to a date beside the
// invoice lines made from them, line by line.

#include "platform/db/dataset.h"
#include "platform/ui/form.h"

class QDateEdit;
class QLabel;
class QPushButton;
class QToolButton;

namespace yrk::grid {
class DataGrid;
}
namespace yrk::docbase {
class GridListBar;
}

namespace yrk::documents {

class TfrmAVZ_FFactFI : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmAVZ_FFactFI(QWidget* parent = nullptr);

    // The three levels (owned): the notes, the current note's lines, the
    // invoice lines of the current line (at most 10).
    db::Dataset* dsDoc = nullptr;
    db::Dataset* dsDoc_Poz = nullptr;
    db::Dataset* dsDoc_Poz_Fact = nullptr;
    grid::DataGrid* gridDoc = nullptr;
    grid::DataGrid* gridDocPoz = nullptr;
    grid::DataGrid* gridDocPozFact = nullptr; // with the sums of cant, val_marfa, val_tva
    QDateEdit* DataDeLa = nullptr;            // "De la:"
    QToolButton* btnCauta = nullptr;          // the magnifier
    QLabel* lblInregistrare = nullptr;        // "Inreg.1 din 4"

    // The magnifier: the notes after the chosen date.
    void Cauta();

protected:
    void formShow() override;
    void formClose() override;
    void formActivate() override;

private:
    void deschide(const QDate& dupa);
    void updateInregistrare();
};

class TfrmVerifAVZ_FFactFI : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmVerifAVZ_FFactFI(QWidget* parent = nullptr);

    db::Dataset* dsVerif = nullptr; // the analysis (owned)
    grid::DataGrid* grid = nullptr;
    QDateEdit* DataPanaLa = nullptr; // "Analiza Avize emise pana la Data"
    QToolButton* btnCauta = nullptr;
    // "E&xportGrid", "&Deschide" and "Salvare/Restaurare Mod Prezentare Grid".
    docbase::GridListBar* exportBar = nullptr;

    // The magnifier: the period's end date becomes the chosen date (for
    // every list that reads the period) and the analysis is read.
    void Cauta();

protected:
    void formShow() override;
    void formActivate() override;
};

} // namespace yrk::documents
