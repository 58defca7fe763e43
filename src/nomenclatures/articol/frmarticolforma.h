#pragma once
// The editor of one article, and the carrier of the article just picked: the
// search list loads the chosen row into dsArticol, where every caller reads
// it.

#include "nomenclatures/articol/preturiarticol.h"
#include "platform/db/dataset.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/form.h"

#include <QHash>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace yrk::nomenclatures::articol {

// One printed label: a row of the label table the report projects print.
struct RandEticheta {
    int id = 0;
    QString articol;
    QString codBare;
    std::optional<double> pret;
    std::optional<double> pretCuTva;
    QString um;
};

// The rows of `n` labels of the current article: bar-code labels carry the
// price with VAT only, shelf labels also the price and the unit. The price
// with VAT is empty when the sale price or the VAT rate is.
std::vector<RandEticheta> randuriEtichete(const db::Dataset& articol, int n, bool etichetaRaft);
// The label project and the name of its data connection.
inline const QString kProiectEtichete = QStringLiteral("rpt_yrk\\Rv_Retail.rav");
inline const QString kConexiuneEtichete = QStringLiteral("RvdsCod_Bare");

// The WHERE text that names one article to the report service, with the name
// as an SQL string literal: the service takes the condition as text.
QString whereArticol(const QString& articol);
// The label of one article through the report service, with the one active
// template of `tipizat` ("EtichetaArt", "CodBareArt"); any other number of
// templates is refused with a message naming the template code.
void tiparesteEtichetaServiciu(const QString& tipizat, const QString& articol);

class TfrmArticolForma : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmArticolForma(QWidget* parent = nullptr);
    ~TfrmArticolForma() override;

    // "select * from articol where articol = :pArticol order by articol"
    db::Dataset* dsArticol = nullptr;    // owned
    db::Dataset* dsArticolCop = nullptr; // owned: the source row of a copy
    db::Dataset* dsGen = nullptr;        // owned: the server's new bar code

    // What callers do before showing the form or reading the row: close,
    // set pArticol (empty: no row), set the access (nullopt: as it was), open.
    enum class Acces { Modificare, DoarCitire };
    void incarca(const QString& articol, std::optional<Acces> acces = std::nullopt);
    // The current row as the picker hands it on (empty when there is none).
    QVariantMap randCurent() const;

    ui::FieldBinder& legatura() { return *m_legatura; }

    // ------------------------------------------------------------ actions
    void Button3Click();      // "&Calcul"
    void BitBtn3Click();      // "Query"
    void BitBtn2Click();      // "Copiere"
    void Button1Click();      // "Genereaza ": bar code from the server
    void ImagePrintFCClick(); // "Print Cod_bare" through the report project
    void Image1Click();       // "Print Eticheta" through the report project
    void cxButton2Click();    // "PrintCodB" / "PrintEticheta" through the report service
    void Button4Click();      // "Afiseaza": the picture
    void cxButton1Click();    // "Preluare din catalog"
    // The lookup of one "..." button, by the button's name ("SpeedButton9").
    void lookupClick(const QString& buton);
    // A satellite button, by its name ("BitBtn7").
    void satelitClick(const QString& buton);
    // Navigator
    void adauga();
    void sterge();
    void modifica();
    void salveaza();
    void anuleaza();
    void reimprospateaza();

    // Visible state, for the tests and the layout.
    QWidget* controlCamp(const QString& field) const { return m_legatura->widget(field); }
    QFrame* Panel1 = nullptr;
    QFrame* pnlImage = nullptr;
    QLabel* dspImage = nullptr;
    QGroupBox* grupPreturi = nullptr;

protected:
    void formShow() override;
    void formActivate() override;
    bool formCloseQuery() override;
    void formClose() override;

private:
    void construiesteInterfata();
    void leagaEvenimente();
    void dsArticolNewRecord(db::Dataset& ds);
    void dsArticolBeforePost(db::Dataset& ds);
    void dsArticolAfterPost(db::Dataset& ds);
    void coloreazaPanel1();
    void aplicaDrepturiPolitica();
    void laParasireCamp(const QString& field);
    PreturiArticol citestePreturi() const;
    void scriePreturi(const PreturiArticol& p);
    void tiparesteEtichete(const QString& raport, const QString& prompt, bool etichetaRaft);
    int cereNumar(const QString& prompt, bool& ok);
    void arataEroare(const std::exception& e);

    ui::FieldBinder* m_legatura = nullptr;
    QTabWidget* m_pagini = nullptr;
    QHash<QString, QWidget*> m_controale; // buttons and captions by name
    std::vector<QWidget*> m_politicaPret; // shown only with the price-policy right
    // The source article while a copy waits for its post.
    std::optional<QString> m_copieSursa;
};

// The one detail form (created on first use through the form registry).
TfrmArticolForma& frmArticolForma();

} // namespace yrk::nomenclatures::articol
