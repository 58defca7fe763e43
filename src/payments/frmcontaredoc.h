#pragma once
// "Contare Documente": the posting lines the database derives from the
// documents of one calendar month, with the errors of the derivation. The
// month is prepared before it is read (bank-deposit interest, the note of a
// non-bank financial institution), missing accounts are filled with the
// default or the installation's own posting, and a document is mended at its
// source (TfrmContare_modif).
//
// The trial balances drive three of its components without showing it:
// `cmdcreare` (they replace its text and run it with :data_incep and
// :data_sf), `dsview_contab_det` and `dsnelistate` (they set :data_incep and
// :data_sf, open it and test whether it has rows).

#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/ui/form.h"

#include <QDate>
#include <QString>

class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace yrk::grid {
class DataGrid;
}
namespace yrk::docbase {
class GridListBar;
}

namespace yrk::payments {

class TfrmContare_Doc : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmContare_Doc(QWidget* parent = nullptr);

    // The text `cmdcreare` has when the window runs it itself.
    static QString textScriereDataList();

    // ---- components used from outside (owned)
    db::Command cmdcreare;                    // on pgConn
    db::Dataset* dsview_contab_det = nullptr; // read-only, on pgConnGrid; period from data_list
    db::Dataset* dsnelistate = nullptr;       // on pgConn: :data_incep, :data_sf

    // ---- the window's own
    db::Dataset* dsdepozit_bancar_fond = nullptr;
    db::Dataset* dso_zizin_cont_upd = nullptr;
    QDateEdit* DataInceput = nullptr;
    QDateEdit* DataSfarsit = nullptr;
    QPushButton* btnCauta = nullptr;
    QPushButton* btnContareImplicita = nullptr;
    QPushButton* btnContarePersonalizata = nullptr;
    QLineEdit* edFiltru = nullptr;
    QComboBox* cbFiltruColoana = nullptr;
    QPushButton* btnFiltruErori = nullptr;
    QPushButton* btnModificareDocument = nullptr;
    QPushButton* btnHelp = nullptr;
    QLabel* lblAtentie = nullptr;
    QFrame* pnlProgres = nullptr;
    grid::DataGrid* grid = nullptr;
    docbase::GridListBar* bar = nullptr;

    // "cauta": refuses a period that is not within one calendar month.
    void Cauta();
    void AtribuireConturiImplicite();
    void ContarePersonalizata();
    void FiltruErori();
    void ModificareDocument();
    // The grid's filter: the chosen column like the trimmed text + "%".
    void aplicaFiltru();

    // The personalised procedure of a fiscal code and whether its result is
    // the message; empty when the code selects none.
    struct Personalizare {
        QString procedura;
        bool mesajRezultat = false;
        bool butonVizibil = false;
    };
    static Personalizare personalizare(db::Connection& conn, const QString& codFiscal);

protected:
    void formShow() override;
    void formActivate() override;

private:
    QString codFiscalPropriu() const;
    void verificaDepozite();
    int m_filtru = 0; // handle of the grid condition the filter text set
};

} // namespace yrk::payments
