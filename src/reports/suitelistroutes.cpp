/*
 * Answers, for an application name, which list form serves each report of the catalogue. The
 * public functions pick a builder by that name, and the builder returns groups that tie report
 * codes or report classes to a form's class name and a way of showing it. Nothing is opened here:
 * a group is plain data, plus hooks that work on the form later, when it is handed to them. The
 * groups are built anew on each call and no state is kept between calls.
 */
#include "reports/suitelistroutes.h"

#include "listbase/listform.h"

#include <QLabel>

namespace yrk::reports {

namespace {

using Shown = DispatchGroup::Shown;

// Makes a group matched by report code. The default here is Modal while byClass defaults to
// Modeless, so moving an entry from one helper to the other without naming the last argument also
// changes how its form is shown. For example, route({"ListCM"}, "TfrmListeContabileAn") yields one
// code, no classes and Modal.
DispatchGroup route(QStringList codes, const char* target, Shown shown = Shown::Modal)
{
    DispatchGroup g;
    g.codes = std::move(codes);
    g.target = QString::fromLatin1(target);
    g.shown = shown;
    return g;
}

// Makes a group matched by report class, leaving the codes unset so that it covers a class
// whatever the code. A group that needs both is made with route and given its classes afterwards,
// as stock() does.
DispatchGroup byClass(QStringList classes, const char* target, Shown shown = Shown::Modeless)
{
    DispatchGroup g;
    g.classes = std::move(classes);
    g.target = QString::fromLatin1(target);
    g.shown = shown;
    return g;
}

// Looks the widgets up by object name, at any depth inside the form. A name that is not found is
// skipped silently, so renaming a widget in the form turns the hook into a no-op with no error.
void setVisible(ui::Form& f, const QStringList& names, bool visible)
{
    for (const QString& name : names)
        if (auto* w = f.findChild<QWidget*>(name))
            w->setVisible(visible);
}

// The label must be a QLabel with exactly this object name, otherwise the caption stays as it was.
// The text is read as Latin-1, so a caption with letters outside ASCII, such as Romanian
// diacritics, would come out garbled from a UTF-8 source.
void setCaption(ui::Form& f, const char* label, const char* caption)
{
    if (auto* l = f.findChild<QLabel*>(QString::fromLatin1(label)))
        l->setText(QString::fromLatin1(caption));
}

// Groups that carry a hook are built as named locals first, because route sets only codes, target
// and way of showing. The others are written straight into the returned list.
QList<DispatchGroup> customers()
{
    DispatchGroup unpaid =
        route({"CLFNeinc30CliD",      "CLFNeinc30CliC",         "CLFNeinc30CliCS",      "CLFNeinc30Orizontal",
               "CLFNeincCliDAvans",   "CLFNeincGrCliCliCAvans", "CLFNeincScadente",     "CLFNeincFaraGar30C",
               "CLFNeincFaraGar30D",  "CLGarNeinc30CliC",       "CLGarNeinc30CliD",     "CLFNeinc30DataEmD",
               "CLFNeincCliD",        "CLFNeincCliPLD",         "CLFNeincCliDProd",     "CLFNeincCliCProd",
               "CLFNeincCliDCont",    "CLFNeincCliCCont",       "CLNotificareSold",     "CLExtrConfirmSold",
               "ExtrConfirmSold",     "CLExtrConfirmSoldC",     "CLExtrConfirmSoldC_R", "CLFNeincGrCliCliD",
               "CLFNeincGrCliCliC",   "CLFNeincNrZileScD",      "CLFNeincJudLocCliD",   "CLFNeincJudLocCliC",
               "CLFNeincLunD",        "CLFNeincGrup",           "CLFNeincCsDataFactD",  "CLFNeincCsCliD",
               "CLFNeincCdCsCliD",    "CLFNeincCsCliC",         "CLFNeincCsGrFactCliC", "CLFNeincDestComD",
               "CLFNeincGar",         "CLFNeincFaraGar",        "CLFNeincFaraGarLunD",  "CLGarNeinc",
               "CLGarNeincTermenSc",  "CLFNeincValCliC",        "CLFNeincGestD",        "CLFNeincLocD",
               "CLFNeincSupraincasD", "CLFNeincCliDestComD",    "CLFNeincGrFactCliD",   "CLFNeincGrFactCliDScadente",
               "CLFNeincComCliD",     "CLFNeincDestGrClComD",   "CLFNeincGarDestComD",  "CLFNeincGrFactC",
               "CLFNeincGrFactCliC",  "CLCreanteBanci"},
              "TfrmListClienti_FNeinc");
    // The advance balances at a date: the start picker is hidden once the
    // form closes, for its next opening.
    // The balances over a period: the start date shown again.
    DispatchGroup balances =
        route({"CLBalCCont31R7", "CLBalSocCont31R5", "CLBalDCont31R6", "CLBalCContGrup", "CLBalDContGrup", "CLBalDGrup",
               "CLBalCCli31R3", "CLBalD31R2", "CLBalCIncas", "CLBalSocCli31R4", "CLBalAvansD", "CLBalGrFactD",
               "CLBalGrFactC", "CLBalDContPL", "CLBalAvansCont", "CLBalAvansC"},
              "TfrmList_Clienti_Balante");
    // This group and the advances below open the same form class, and the advances' hook leaves
    // the start date hidden and the second label reworded. This hook puts both back before the
    // form is used for a period, so the two hooks must keep touching the same widgets: hiding one
    // more there means showing it again here.
    balances.before = [](ui::Form& f) {
        setVisible(f, {"Label1", "DateTimePicker1"}, true);
        setCaption(f, "Label2", "DataSfirsitBalanta ");
    };
    DispatchGroup advances = route({"CLSoldAvansC", "CLSoldAvansD"}, "TfrmList_Clienti_Balante");
    advances.after = [](ui::Form& f) {
        setVisible(f, {"Label1", "DateTimePicker1"}, false);
        setCaption(f, "Label2", "Data Sold :");
    };
    // Printed by the catalogue itself, the form never shown: its OK step runs
    // the code of the catalogue's row.
    DispatchGroup unshown =
        route({"CLFNeincCliEfecteC", "CLFNeincCliEfecteD"}, "TfrmListRestIncasatEfecte", Shown::Silent);
    // With no window there is nobody to press OK, so the hook does it. The cast gives null for a
    // form not derived from TListForm, and then nothing is run and nothing is reported; a new
    // target for this group must therefore derive from that class.
    unshown.before = [](ui::Form& f) {
        if (auto* list = qobject_cast<listbase::TListForm*>(&f))
            list->ok();
    };
    // A group not marked otherwise is Modal by route's default. The code CLVanzCsC25R17, listed
    // here under the sales form, also appears in suiteListSecondRoutes with another form, so a
    // change to that code has to be made in both places.
    return {
        unpaid,
        route({"CLJurnVNrDoc11R2", "CLJurnV2007_Holding", "CLJurnVNrDoc11R2Loc", "CLJurnVData", "CLJurnVTVALaIncasare",
               "CLJurnVTurism", "CLJurnVConsignatie", "CLJurnVDataLoc", "CLJurnVClient", "CLJurnVMag11R10",
               "CLJurnVMag"},
              "TfrmList_Jurnale_Vanzari"),
        route({"CLFEmIncas",
               "CLFEmGrcCliD7R7",
               "CLFEmGrfCliC",
               "CLFEmDJMCDD7R2",
               "CLFEmContCliD11R12",
               "CLFEmCliD11R11",
               "CLFEmCliC",
               "CLFEmGrfCliD7R8",
               "CLFEmComandaGrcCR7",
               "CLFEmMAnLunaGrfR3",
               "CLFEmSubc",
               "CLFEmSubcC",
               "CLAdaosGestD",
               "CLAdaosProdusDDen",
               "CLAdaosProdusC",
               "CLAdaosClientC",
               "CLAdaosGrProdusC",
               "CLAdaosGrPartGrProdC",
               "CLAdaosGrCumPrC",
               "CLImpAdComGD28R10",
               "CLImpfAdComD28R9",
               "CLImpAdComC28R11",
               "CLSahMonContCliD7R3",
               "CLSahMonContC7R4",
               "CLSahMonContTVA",
               "CLSahContC7R5",
               "CLAvExpClientProdusD",
               "CLAvExpClientProdusC",
               "CLAvExpMagCost",
               "CLAvExpPctLucruCli",
               "CLAvExpPctLucruCliD",
               "CLAvExpProdusClientD",
               "CLAvExpProdusClientC",
               "CLAvExpCritProdusC",
               "CLAvExp",
               "AvFaraFacturare",
               "CLAvExpNefacturate",
               "Notificare Dobanda DC"},
              "TfrmList_Clienti_Emise"),
        route({"CLVanzSubventii",     "CLVanzProdC25R3",    "CLVanzCliProdD25R9",   "CLVanzCliC25R8",
               "CLVanzCliProdD25R10", "CLVanzProdCliD",     "CLVanzCsGpD25R16",     "CLVanzCsProdC25R12",
               "CLVanzCsCliC25R13",   "CLVanzCsCliProd",    "CLVanzCsProdD25R11",   "CLVanzCsProdD25R14",
               "CLVanzGrcC25R14",     "CLVanzGrcCli24R12",  "CLVanzPJMijTRCD24R8",  "CLVanzProodGrcD25R1",
               "CLVanzJudLocCliC",    "CLVanzGrpC25R7",     "CLVanzFurnPretAC30R3", "CLVanzCsCodD",
               "CLVanzTopCliC30R5",   "CLVanzTopProd30R9",  "CLVanzTopMagC30R8",    "CLVanzTopFurnAdC30R7",
               "CLVanzTopFurnC30R6",  "CLVanzRabat",        "CLVanzRabatC",         "CLVanzCsGrpC25R15",
               "CLVanzAdaosC28R12",   "CLVanzFilatelice",   "CLVanzFilateliceDet",  "CLVanzProdSubventii",
               "CLVanzFurnProdC30R2", "CLVanzFurnCodC30R3", "CLVanzTopCsProC30R10", "CLVanzTopCsProCl",
               "CLVanzCsC25R17"},
              "TfrmList_Clienti_Vinzari"),
        route({"CLFNeincPerSc"}, "TfrmListClienti_FNeinc_PerScad"),
        route({"CLAdaosGrProdusMon", "CLAdaosGrupeCMon"}, "TfrmList_Clienti_Moneda_Raportare"),
        route({"CLGarDeDeblocat"}, "TfrmGarBlocate"),
        balances,
        advances,
        route({"CLAbateriPreturi"}, "TfrmListAbateri", Shown::Modeless),
        route({"rVanzariAbonamentePeAn_UJ"}, "TfrmListVanzariAbonamente", Shown::Modeless),
        unshown,
    };
}

// All these groups go by code and are Modal. The codes are irregular and must be kept letter for
// letter: "ListaBalSpecial" opens the balances form while "ListBalSpec" opens
// TfrmListeContabileSpec, and some, such as "Fise Sah", contain a space.
QList<DispatchGroup> accounting()
{
    return {
        route({"ListaBalA",
               "ListaBalA1",
               "ListaBalASoldAnt",
               "ListaBalARulajeAnt",
               "ListaBalALei",
               "ListBalAValuta",
               "ListBalAValuta1",
               "ListBalAValuta_FGCR",
               "ListBalAValuta_FGCR1",
               "ListBalAValutaCS",
               "ListBalValuta",
               "ListaBalValutaRulajeAnt",
               "ListBalAValutaSpecial",
               "ListBalAValutaObiective",
               "ListaBal",
               "ListaBalSpecial",
               "ListaBalGr",
               "ListaBalClase",
               "ListaBalGrSpecial",
               "ListaBalA_Holding",
               "ListaBalALei_Holding",
               "ListaBalA_Holding_cum",
               "ListBalAValuta_Holdi",
               "ListaBal_Holding",
               "ListaBal_Holding_cum",
               "ListaBalGr_Holding"},
              "TfrmListeBalanteContabile"),
        route({"ListRegJn",           "ListRegJnHold",
               "ListRegJn_Det",       "FiseAnalitice",
               "FiseAnaliticeFSPg",   "Fise Sah",
               "FiseSahCentralizate", "ContabLChVen",
               "ContabLChVenPer",     "LBalChVenAnticipate",
               "ListaCheltuieliD",    "ListaCheltuieliC",
               "DecontTurismC",       "DecontTurismRegulaSpec",
               "ReportingVCCcAct",    "DecontTurismVC",
               "DecontTurismTK",      "ComisionEmitenti",
               "DecontTurismDet",     "DecontTurismSup",
               "VerifDecontTurism",   "VerifDecontCrono",
               "SoldChVen",           "SoldChVenCentralizat",
               "NoteContabile",       "ChVenTurismPer",
               "SoldChVenCont",       "SoldDocAnticipateCont"},
              "TfrmListeContabilePer_nou"),
        route({"ListCM"}, "TfrmListeContabileAn"),
        route({"ListBalSpec", "ListBalSpecMoneda", "ListFisaContSpec", "ListBalantaParteneri", "ListRegJnSpec",
               "RealizPSTC"},
              "TfrmListeContabileSpec"),
        route({"LDifCurs"}, "TfrmListeContabileLaData"),
    };
}

// Here the report class decides, and a code matters only for the two exceptions. "Fise Sah" and
// "FiseSahCentralizate" are classes in this table, though accounting() uses the same words as
// codes.
QList<DispatchGroup> stock()
{
    // Shared by the exception and the general movements group, so that both cover the same
    // classes. A class added here reaches both.
    const QStringList movements{"I/E in perioada",       "Balante Stocuri",     "Fise Sah",
                                "FiseSahCentralizate",   "Jurnale in perioada", "Fise Magazie",
                                "Consumuri de Materiale"};
    // The classes are added after route, so this group carries a code as well as classes and is
    // narrower than the one for movements in general.
    DispatchGroup purchaseAndRetail = route({"LBalMagPI_PA"}, "TfrmListStoc_Miscari_PI_PA", Shown::Modeless);
    purchaseAndRetail.classes = movements;
    DispatchGroup objectMovements = route({"LObMiscD"}, "TfrmListMiscOb", Shown::Modeless);
    objectMovements.classes = {QStringLiteral("Obiecte Inventar")};
    // Each exception stands before the general group of the same classes. A row of class "Balante
    // Stocuri" with code LBalMagPI_PA suits both the second and the third entry, and a search from
    // the front reaches the narrower one first. Keep that order when adding an exception.
    return {
        byClass({"Stocuri Curente", "Inventare"}, "TfrmListStoc_StocCrt"),
        purchaseAndRetail,
        byClass(movements, "TfrmListStoc_Miscari"),
        objectMovements,
        byClass({"Obiecte Inventar"}, "TfrmListOb_Inventar"),
    };
}

} // namespace

// Gives a further form for a code that already has its main one: CLVanzCsC25R17 is routed to
// TfrmList_Clienti_Vinzari by customers(). Keeping the extra route in a list of its own avoids
// having one code in two groups of the same list. The target ends in V and is a different name
// from the unpaid invoices form used there.
QList<DispatchGroup> suiteListSecondRoutes(const QString& aplicatie)
{
    // The agents' sales are also read beside the agents' unpaid invoices.
    if (aplicatie == QLatin1String("Clienti"))
        return {route({"CLVanzCsC25R17"}, "TfrmListClienti_FNeincV")};
    // No other application has a second form, so an empty list is the ordinary answer.
    return {};
}

// The name is compared exactly, including case and spaces: "Mijloace Fixe" finds its group,
// "mijloace fixe" does not.
QList<DispatchGroup> suiteListRoutes(const QString& aplicatie)
{
    if (aplicatie == QLatin1String("Clienti"))
        return customers();
    if (aplicatie == QLatin1String("Contabilitate"))
        return accounting();
    if (aplicatie == QLatin1String("Stoc"))
        return stock();
    // Every fixed-asset list is a code of one form.
    if (aplicatie == QLatin1String("Mijloace Fixe"))
        return {byClass({"*"}, "TfrmListe_Intr_MiFix", Shown::Modal)};
    // The cost-accounting lists stay open beside the catalogue.
    if (aplicatie == QLatin1String("Postcalcul"))
        return {route({"LPostChVC",
                       "LPostChVContC",
                       "LPostChVContCSup",
                       "LPostChVContD",
                       "LPostChVContDSup",
                       "LPostChVD",
                       "LPostChVLocComObC",
                       "LPostChVLocComObD",
                       "LPostChVLocComObiectC",
                       "LPostChVLocComObiectD",
                       "LPostChVObiectC",
                       "LPostChVObiectD",
                       "LPostChVPLC",
                       "LPostChVPLD",
                       "LPostComCont",
                       "LPostComLocContC",
                       "LPostComLocContD",
                       "LPostContComC",
                       "LPostContComD",
                       "LPostContComLoc",
                       "LPostD",
                       "LPostDGrupe",
                       "LPostPerBCR",
                       "LPostPerC",
                       "LPostPerCC",
                       "LPostPerCS",
                       "LPostPerCSup",
                       "LPostPerComSup",
                       "LPostPerD",
                       "LPostPerDC",
                       "LPostPerDS",
                       "LPostPerDSup",
                       "LPostPerFecne"},
                      "TfrmList_postcalcul_per", Shown::Modeless)};
    // An unknown or empty name gives an empty list and no error, so a caller has to be ready for a
    // report without a route. A new application needs its own branch above.
    return {};
}

} // namespace yrk::reports
