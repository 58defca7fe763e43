#pragma once
// Process-wide state shared by every screen. Each value starts empty, zero or
// false, lives for the whole run and is never saved anywhere.

#include <QDate>
#include <QString>

namespace yrk::core {

// A node of the main menu's tree: the untranslated menu entry behind it.
struct TIDMenu {
    QString ID;
};

// ------------------------------------------------------------- command line
// The five connection values; the company database name, upper-cased, is also
// the caption prefix of every window and the database named to the report
// service.
inline QString gServer;   // host of the PostgreSQL server
inline QString gBazaDate; // company database
inline QString gEmitent;  // issuing company, which is also the user
inline QString gParola;   // password for the report service and the sibling programs
inline QString gPort;     // server port, as given

// ------------------------------------------------------------- own company / issuer (start-up)
inline QDate gDataVersiune;                 // version date handed to list reports
inline bool gContabilitateBugetara = false; // eu.tip_contabilitate is exactly "BUGETARA"
inline bool gNevoiFirma = false;            // default of the own-needs flag of new positions
inline QString gServerRapoarte;             // host of the report web service
inline QString gProtocolRapoarte;           // "http"
inline QString gMagazieSursaDefault;        // default source warehouse of the issuer
inline QString gLimbaEmitent;               // emitent.lang2
inline bool gAdaugarePartener = false;      // the issuer may add partners
inline bool gAdaugareArticol = false;       // the issuer may add articles
inline bool gAccesPoliticaPret = false;     // the issuer may see and change the price policy
inline bool gSchimbarePunctLucru = false;   // the issuer may use every work point
inline QString gPunctLucru;                 // the issuer's work point (empty when none)
inline bool gTraducereArticol = false;      // article names are translated for the issuer's language
inline int gNrZilePrezentareDoc = 0;        // search lists open on today minus this many days
inline QString gCasa;                       // the issuer's default cash desk
inline QString gNumeAplicatie;              // "Furnizor"

// ------------------------------------------------------------- captions
inline bool gColecteazaTraduceri = false; // record captions that have no translation
inline QString gLimba;                    // caption language of the issuer, at most 15 characters

// ------------------------------------------------------------- main menu
inline QString gAplicatie;           // "Furnizori": key of table aplicatie
inline QDate gDataBlocare;           // lock date of the suppliers application
inline QDate gDataCoContabilitate;   // accounting close date: earlier goods receipts are refused
inline QDate gDataCoPostcalcul;      // cost-accounting close date
inline QString gNumeExeETransport;   // file name of the e-transport program
inline QString gUrlServiciuWebAnaf;  // base address of the tax authority's web service
inline bool gFacturiInterne = false; // the menu last opened the internal invoice editors
inline bool gFacturiExterne = false; // the menu last opened the external invoice editors
inline QString gTipImport;           // "facturi" or "avize" for the tourism importers
inline QString gAplicatieRaport;     // application handed to the report catalogue
inline TIDMenu* gNodMeniu = nullptr; // the last node record made by the menu build (not owned)

// ------------------------------------------------------------- lists and grid layouts
inline QString gFiltrat;               // "(F)" after a list narrowed through a chooser
inline int gOptiuniRestaurareGrid = 0; // how a saved grid layout is restored (flags of the layout code)
inline QString gFisierStilGrid;        // transfer file of a saved grid layout

// ------------------------------------------------------------- hand-over between screens
inline QDate gDataCurs;                       // date whose exchange rates the currency form shows
inline QString gTipDocPlata;                  // "BO_PL" or "CEC_PL"
inline double gRestDePlata = 0;               // remaining amount of the chosen invoice
inline double gSumaPlatiDirecte = 0;          // amount of a direct cash payment
inline QString gNrDocGenerat;                 // number of the document just generated
inline QString gTipDocSursa;                  // "AVZ_F" or "Cmd_F": source of invoice positions
inline bool gAvizeNecumulat = false;          // generate from delivery notes without cumulating
inline bool gVariantaBalantaDebitori = false; // variant of the debtor-balance list
inline QString gFormaImportClipboard;         // editor form that asked for a pasted-text import

// ------------------------------------------------------------- never set during a run
inline QDate gDataBlocareStoc; // stays empty: the stock lock never refuses
inline QDate gDataIncepPerioada;
inline QDate gDataSfPerioada;
inline QString gUtilizatorActiune;
inline bool gAfisareDetaliiPartener = false;

// Back to the values every global has before start-up (tests).
void resetGlobals();

} // namespace yrk::core
