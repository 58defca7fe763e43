/*
 * Puts the process-wide values declared in globals.h back to their initial state: texts empty,
 * dates null, numbers zero, flags false. The assignments are independent and follow the order of
 * the declarations, which makes the two lists easy to compare. A global added to the header needs
 * its line here as well, because nothing else reports the omission and its value would carry over
 * from one test to the next.
 */
#include "globals.h"

namespace yrk::core {

void resetGlobals()
{
    gServer.clear();
    gBazaDate.clear();
    gEmitent.clear();
    gParola.clear();
    gPort.clear();

    gDataVersiune = QDate();
    gContabilitateBugetara = false;
    gNevoiFirma = false;
    gServerRapoarte.clear();
    gProtocolRapoarte.clear();
    gMagazieSursaDefault.clear();
    gLimbaEmitent.clear();
    gAdaugarePartener = false;
    gAdaugareArticol = false;
    gAccesPoliticaPret = false;
    gSchimbarePunctLucru = false;
    gPunctLucru.clear();
    gTraducereArticol = false;
    gNrZilePrezentareDoc = 0;
    gCasa.clear();
    gNumeAplicatie.clear();

    gColecteazaTraduceri = false;
    gLimba.clear();

    gAplicatie.clear();
    gDataBlocare = QDate();
    gDataCoContabilitate = QDate();
    gDataCoPostcalcul = QDate();
    gNumeExeETransport.clear();
    gUrlServiciuWebAnaf.clear();
    gFacturiInterne = false;
    gFacturiExterne = false;
    gTipImport.clear();
    gAplicatieRaport.clear();
    // Only the pointer is dropped; the node is not owned here and must not be deleted.
    gNodMeniu = nullptr;

    gFiltrat.clear();
    gOptiuniRestaurareGrid = 0;
    gFisierStilGrid.clear();

    gDataCurs = QDate();
    gTipDocPlata.clear();
    gRestDePlata = 0;
    gSumaPlatiDirecte = 0;
    gNrDocGenerat.clear();
    gTipDocSursa.clear();
    gAvizeNecumulat = false;
    gVariantaBalantaDebitori = false;
    gFormaImportClipboard.clear();

    gDataBlocareStoc = QDate();
    gDataIncepPerioada = QDate();
    gDataSfPerioada = QDate();
    gUtilizatorActiune.clear();
    gAfisareDetaliiPartener = false;
}

} // namespace yrk::core
