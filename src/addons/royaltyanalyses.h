#pragma once
// The royalty analyses: sales per author contract, contracts running out,
// titles sold against their print run, the balance to pay per author, the
// monthly rights from sales, the rights statement per title with its
// details, and the sales history per author. Each is an analysis form over
// one query; a RoyaltySpec says its period, what its search does before the
// query is read and how it is read.

#include "addons/royaltyperiods.h"
#include "analysisframe/analysisform.h"

#include <optional>

class QLineEdit;

namespace yrk::addons {

struct RoyaltySpec {
    analysisframe::AnalysisSpec frame;
    const char* datasetName = "dsAnaliza";
    QString sql;
    bool gridConnection = false;              // read on the grid connection
    std::optional<PerioadaDrepturi> perioada; // proposed when shown
    enum class Perioada {
        Niciuna,
        DataList,            // written into data_list, which the query reads
        LuniIntregiDataList, // moved to whole months, shown, then written into data_list
        Parametri,           // pDataIncep / pDataSf of the query
    };
    Perioada perioadaCautare = Perioada::Niciuna;
    // The server's calculation run before the query is read; its parameters
    // are the period (pdataincep, pdatasf) when the statement names them.
    QString calcul;
    bool calculPeConexiuneaGrid = false;
    // The query is closed first and opened after the calculation, so that a
    // failed calculation leaves it closed; otherwise it is refreshed.
    bool redeschide = false;
    bool expandeazaGrupurile = false;
    bool potrivesteColoanele = false;
};

class AnalizaDrepturiAutor : public analysisframe::AnalysisForm {
    Q_OBJECT
public:
    explicit AnalizaDrepturiAutor(RoyaltySpec spec, QWidget* parent = nullptr);

    db::Dataset* rezultat() const { return m_ds; }
    const RoyaltySpec& royaltySpec() const { return m_rspec; }

protected:
    void formShow() override;
    void runSearch() override;

private:
    RoyaltySpec m_rspec;
    db::Dataset* m_ds = nullptr; // owned
};

// The descriptions, by class name.
RoyaltySpec specAnalizaVanzariContracteDrepturiAutor();
RoyaltySpec specAnalizaContracteCuTermenScadentInPerioada();
RoyaltySpec specAnalizaContracteCuTirajEpuizatInPerioada();
RoyaltySpec specAnalizaRestDePlataPeAutori();
RoyaltySpec specAnalizaVanzariContrDrepturiAutorNou();
RoyaltySpec specIncarcareIstoricVanzari();

// The rights of every author contract line, computed on request.
class TfrmAnalizaDrepturiAutorDetaliat : public AnalizaDrepturiAutor {
    Q_OBJECT
public:
    explicit TfrmAnalizaDrepturiAutorDetaliat(QWidget* parent = nullptr);

protected:
    // "Prezinta Date": the calculation, then its table. A failed
    // calculation shows its error and nothing else.
    void runSearch() override;
};

// The statement per author and title to date, with its two details.
class TfrmDrepturiAutoriTitluriLaData : public AnalizaDrepturiAutor {
    Q_OBJECT
public:
    explicit TfrmDrepturiAutoriTitluriLaData(QWidget* parent = nullptr);

    QPushButton* cxButton6 = nullptr; // "Detalii Autor"
    QPushButton* cxButton3 = nullptr; // "Detalii Plati"

    void detaliiAutor();
    void detaliiPlati();
};

// A detail of the statement's current row, shown modally: the caller sets
// the author and the title code before showing it.
class DetaliuDreptAutor : public AnalizaDrepturiAutor {
    Q_OBJECT
public:
    DetaliuDreptAutor(RoyaltySpec spec, QString campCod, QWidget* parent = nullptr);

    QString pAutorCarte;
    QString pCodArt;
    QLineEdit* edAutor = nullptr;    // "AUTOR"
    QLineEdit* edCodCarte = nullptr; // "COD CARTE"

protected:
    void formShow() override;

private:
    QString m_campCod;
};

class TfrmDreptAutorDetalii : public DetaliuDreptAutor {
    Q_OBJECT
public:
    explicit TfrmDreptAutorDetalii(QWidget* parent = nullptr);
};

class TfrmDreptAutorDetPlati : public DetaliuDreptAutor {
    Q_OBJECT
public:
    explicit TfrmDreptAutorDetPlati(QWidget* parent = nullptr);
};

// The history viewer; its button opens the loader.
class TfrmIstoricVanzTitluriAutori : public AnalizaDrepturiAutor {
    Q_OBJECT
public:
    explicit TfrmIstoricVanzTitluriAutori(QWidget* parent = nullptr);

    QPushButton* cxButton6 = nullptr; // "Incarcare istoric vanzari"
};

void registerRoyaltyForms();

} // namespace yrk::addons
