#pragma once
// The reservation's to-do list and the flight-schedule import, both opened
// from the internal orders' nomenclature.

#include "nomenclatures/nomenclatureform.h"
#include "platform/ui/form.h"

class QLabel;
class QPushButton;

namespace yrk::addons {

// What remains to be done for the reservation current in the internal
// orders' list, by when and by whom. A row added here belongs to that
// reservation.
class TfrmToDoListAgTurismRezervare : public nomenclatures::NomenclatureForm {
    Q_OBJECT
public:
    explicit TfrmToDoListAgTurismRezervare(QWidget* parent = nullptr);

    QLabel* lblAgent = nullptr;
    // The reservation listed (empty: none).
    QString comInt() const { return m_comInt; }

protected:
    void formShow() override;

private:
    QString m_comInt;
};

// Loads a flight schedule into acurse_avion and has the server make the
// orders of its flights.
class TfrmImportCurseAvioaneExcel : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmImportCurseAvioaneExcel(QWidget* parent = nullptr);

    QPushButton* btnImporta = nullptr;
    QPushButton* btnInsereaza = nullptr;
    QLabel* labelYrkhelp = nullptr;

    // "Importa Fisier Excel".
    void importaFisier();
    // "Insereaza Comenzi".
    void insereazaComenzi();
    // "Model Fisier".
    void modelFisier();
};

// The work table's columns, in the order a schedule's columns come.
const QStringList& flightColumns();

// Replaces acurse_avion by the schedule in `path` (the first row a header of
// at most six columns); the previous load stays when the file is refused.
// Returns the flights loaded.
long loadFlightSchedule(const QString& path);

} // namespace yrk::addons
