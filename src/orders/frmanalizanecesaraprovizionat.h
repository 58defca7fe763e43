#pragma once
// Procurement needs: the runs (a need period and the analysis period its
// sales come from), the lines the server computes for a run, the buyer's
// review of them and the supplier orders generated for the suppliers he
// ticks; the runs' search list and the supplier chooser.

#include "documents/frmselectfurnizor.h"
#include "platform/db/dataset.h"
#include "platform/ui/form.h"

#include <QDate>
#include <array>

class QDateEdit;
class QLineEdit;
class QPushButton;

namespace yrk::grid {
class DataGrid;
}
namespace yrk::ui {
class RecordNavigator;
}
namespace yrk::docbase {
class GridListBar;
}

namespace yrk::orders {

// The pickers' dates for `today`: the need is the whole next month, the
// analysis the whole current month.
struct NecesarPerioade {
    QDate incepCrt, sfCrt, incepAnaliza, sfAnaliza;
};
NecesarPerioade necesarPerioade(const QDate& today);

class TfrmAnalizaNecesarAprovizionat : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmAnalizaNecesarAprovizionat(QWidget* parent = nullptr);
    ~TfrmAnalizaNecesarAprovizionat() override;

    // ------------------------------------------------------------ datasets (owned, on pgConn)
    db::Dataset* dsnec_aprov_statistic_m = nullptr; // the runs after :pdataI
    db::Dataset* dsnec_aprov_statistic = nullptr;   // the current run's lines

    grid::DataGrid* gridNecesar = nullptr;
    ui::RecordNavigator* navRun = nullptr;
    docbase::GridListBar* bar = nullptr;
    // need start, need end, analysis start, analysis end
    std::array<QDateEdit*, 4> pickers{};

    // The runs whose need starts after `from`, then the current run's lines.
    void citesteRulari(const QDate& from);

    // The actions, by caption.
    void GenereazaNecesarCumulat();
    void GenereazaNecesarPePuncte();
    void GenereazaComenzi();
    void StergereNecesar();
    void StergerePozitii();
    void Cautare();

    // A picker's date written into its field of the run, in edit.
    void dataAleasa(int picker, const QDate& d);

protected:
    void formShow() override;
    void formActivate() override;
    void formClose() override;

private:
    void genereaza(const QString& sql, bool perWorkPoint);
    void checkApproval(db::Dataset& ds);
    QDate m_deLa;
};

class TfrmNecesar_Cauta : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmNecesar_Cauta(QWidget* parent = nullptr);

    QDateEdit* dtpDeLa = nullptr; // "De la:"
    grid::DataGrid* gridRulari = nullptr;
    // "cauta": the runs after the picker's date.
    void cauta();
};

// The needs run's supplier chooser: the shared tick list over the suppliers
// of the runs' lines (`temp_partener_listare`, ticked in `da_nu_listare`).
// It departs in narrowing the list itself as the text is typed, so that what
// is walked is what shows, and "Selectie multipla" then lists every ticked
// supplier whatever the text.
class TfrmFurnizor_select : public documents::TfrmSelectFurnizor {
    Q_OBJECT
public:
    explicit TfrmFurnizor_select(QWidget* parent = nullptr);

    db::Dataset* dsFurnizori = nullptr; // the list, the form's own
    QLineEdit* edtFurnizor = nullptr;   // "Furnizor"

    void SelectieMultipla() override;
    // "Accepta".
    void Accepta() { pressOk(); }

private:
    void filtreaza();
};

inline TfrmAnalizaNecesarAprovizionat* frmAnalizaNecesarAprovizionat = nullptr;

} // namespace yrk::orders
