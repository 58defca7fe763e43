/*
 * Answers, for one report code, what the launcher must do with it: which period fields and filters
 * to show, how to print it, which Excel form to open and which XML journal to write. launchLayout,
 * printGroup, excelTarget and journalXml are separate lookups by the exact code, so a code may be
 * present in one table and absent from another. For printing, resolvePeriod first turns the date
 * fields into a full period. A data-list group then passes through assembleWhere and sixDates,
 * while the other groups build their title and where text with functions of their own. The tables
 * are built on first use and never change afterwards, so the references and pointers handed out
 * stay valid.
 */
#include "reports/raportnoutables.h"

#include "platform/report/launcherqueries.h"

#include <QRegularExpression>

namespace yrk::reports {

namespace {

using P = PeriodMode;

// One period mode and one filter list shared by many report codes. A code belongs in a single row,
// because launchLayout stops at the first row that contains it and a second entry would have no
// effect.
struct LayoutRow {
    PeriodMode period;
    // Names from filterKinds(), spelt exactly the same; the lookup there compares the whole
    // string, case included.
    QStringList filters;
    QStringList codes;
};

const QList<LayoutRow>& layoutRows()
{
    // To give a report another set of filters, move its code to the row with that set, or add a
    // row. Changing the filter list of a row changes the layout of all the codes in it.
    static const QList<LayoutRow> rows = {
        {P::Period,
         {},
         {"rCLNotificareDobanda",
          "rCLVanzOSSInPer",
          "rCLTopVanzInPerCentr_Clienti",
          "rCLTopVanzInPerCentr_Comisionari",
          "rCLTopVanzInPerCentr_ComisionariProduse",
          "rCLTopVanzInPerCentr_Magazii",
          "rCLTopVanzSiIncasariLaDataCentr_Comisionari",
          "rCLVanzCuAdaosInPerCentr",
          "rCLTopVanzariInPerCentr_Produse",
          "rCLVanzariInPerCentr_Articol",
          "rDeclaratieIntrastat",
          "rFZJurnalCumpPL",
          "rFZJurnalCumpPLCercetare",
          "rFZJurnalCumpCumulat",
          "rFZJurnalCumpCuTVADeductibil",
          "rCLJurnalVanzariCuTVAInclus",
          "rCLJurnalVanzariCuTVAInclus_UENEU",
          "rCOCheltVenPeLoc",
          "rCOCheltVenInAvansPer",
          "rFINListaCompensariInPer_Partener",
          "JurnalCumparari"}},
        {P::Period, {"partener", "moneda"}, {"FurnizoriSolduri"}},
        {P::Period,
         {"partener", "cont"},
         {"rCLBalFaraAvDet_ContPart", "rCLBalCuAvDet_ContPart", "rFZRestPlataCentr_MonedaContPart",
          "rCLBalFaraAvCentr_ContPart_Lei", "rCLBalFaraAvCentr_ContPart", "rCLBalFaraAvDet_ContPart_Lei",
          "rCLFactEmInPer_ContPart", "rCLFactEmSiIncasariInPerSubcontractoriDetaliat_ConturiClienti",
          "rCLIncasariInPerCentr_ContPart", "rCLIncasariInPerDet_ContPart", "rCLRestIncFaraGarDet_ContPerScadPart",
          "rCLRestIncFaraGarCentr_ContPerScadPart", "rCLRestIncPeTermeneScadCuAvCentrOrizontal_ContPart_Lei",
          "rCLRestIncFaraAvCentr_MonedaContPart", "rFZSolduriAvansuriFurnDet_ContFurn", "rFZBalAvDet_ContFurnizor"}},
        {P::Period,
         {"partener", "moneda"},
         {"rCLBalCuAvDet_MonedaPart", "rCLBalCuAvCentr_MonedaPart", "rCLFactEmInPer_MonedaPart",
          "rCLFactEmInPerCuIncasariAferente_PartMoneda", "rCLFactEmInPerCuIncasariAferente_PunctLucruPartMoneda",
          "rCLRestIncFaraAvDet_MonedaPartTipDocNrDoc", "rCLRestIncFaraAvansDet_MonedaPartPunctLucru",
          "rCLRestIncFaraAvCentr_PartMonedaPerScad_lei", "rCLRestIncPeAgentiCentr_MonedaComisionarPart",
          "rCLRestIncPeAgentiDet_MonedaComisionarPart", "rCLRestIncCuAvDet_MonedaPartTipDocNrDoc",
          "rCLRestIncFaraAvDet_MonedaContPart", "rFZPlatiInPerDer_MonedaFurnizor"}},
        {P::Period,
         {"partener"},
         {"rCLBalCuAvCentr_Part_Lei", "rCLBalFaraAvDet_Part_Lei", "rCLBalCuAvDet_Part_Lei", "rCLAdaosComInPerCentr",
          "rCLSahFactEmInPer_PunctLucruContClientContCorespondent", "rCLRestIncEfFinanciareDetaliat_MonedaGrPartPart",
          "rCLVanzInPerCentr_Clienti", "rCLVanzInPerCentr_JudLocalitClienti", "rCLVanzInPerCentr_JudLocalitParteneri",
          "rCLVanzInPerDet_ClientiProduse", "rCLVanzInPerDet_ProduseClienti", "rCLAvizeNefacturateInPerioada_Loc",
          "rFinBalantaDebitoriCreditori"}},
        {P::Period,
         {"cont"},
         {"rCoBal_AnaliticaValuta_4Egalitati", "rCLBalFaraAvCentr_Cont", "rCLBalFaraAvCentr_Cont_Lei",
          "rCOFiseSahDet_ContContCorespondent", "rCOFisaContDet", "rCoBal_Analitica", "rCoBalanta_A", "rCoBalanta_S",
          "rCoBal_Analitica_Cumumulata_Grup"}},
        {P::Period,
         {"partener", "grPartener"},
         {"rCLRestIncDet_MonedaPartPuncteLucru", "rCLVanzInPerCentr_GrClientiClientiProduse",
          "rCLVanzInPerDet_GrClientiClientiProduse"}},
        {P::Period,
         {"moneda"},
         {"rCLRestIncFaraAvansDet_MonedaDataScad_lei", "rCLRestIncFaraAvansDet_MonedaGestiuni",
          "rCLRestIncFaraAvansDet_MonedaDataScad"}},
        // The research register's Excel key shows what its print code shows,
        // so its research step never runs on an empty period.
        {P::Period,
         {"comanda"},
         {"rCOFisaCont_Cercetare", "rCoRegJurnal_Cercetare", "rCoBal_Cercetare", "frmExportExcelRegJurnal_Cercetare"}},
        {P::Period, {"grDoc"}, {"rCLFactEmInPerSubcontractori_GrDoc", "rCLFactEmInPerSubcontractori_GrDocLunaDoc"}},
        {P::Period,
         {"comandaInt", "loc", "magazie", "articol", "cont"},
         {"rStocConsumDeMaterialePeDestinatii", "rStocConsumMaterialePeDestinatii_Centralizat"}},
        {P::Period, {"partener", "grPartener", "moneda"}, {"rCLFactEmInPer_MonedaGrPartPart"}},
        {P::Period, {"partener", "moneda", "grDoc"}, {"rCLFactEmInPerDet_MonedaGrDocPart"}},
        {P::Period, {"partener", "moneda", "cont"}, {"rFZPlatiInPerDer_MonedaContFurnizor"}},
        {P::Period, {"partener", "grDoc"}, {"rCLRestIncCuGarantii_GrDocPart"}},
        {P::Period, {"moneda", "loc"}, {"rCLFactEmInPer_MonedaJudetLocalitDataFact"}},
        {P::Period, {"cont", "magazie"}, {"rStocBalDet_ContMag"}},
        {P::Period, {"magazie", "articol"}, {"rStocStocuriCurentePeMagContVechArt"}},
        {P::Period, {"loc"}, {"rCLVanzPeProdInPerCentr_Loc"}},
        {P::PeriodToday, {}, {"rStocFisaMagazie", "rStocFisaMag_Incremental", "rMiFixBalIntrIesAmortiz_Grupe"}},
        {P::PeriodToday, {"cont"}, {"rMiFixBalMiFix_Cont", "rMiFixBalMiFixCont_Det"}},
        {P::PeriodToday, {"loc"}, {"rMiFixInventarPerPeLM_Det"}},
        {P::EndOnly, {"partener", "moneda"}, {"rFZRestPlataDet_MonedaScadenta"}},
        {P::TodayHidden,
         {"partener", "moneda", "grPartener"},
         {"rCLRestIncEfFinanciareDet_MonedaGrPartPart", "rCLRestIncEfFinanciareCumulat_MonedaGrPartPart"}},
        {P::None, {"partener"}, {"rCLLimitaCreditareClientDet_Part"}},
    };
    return rows;
}

// Builds one condition of a where text in two forms: `first` opens the text, `next` continues it
// after another condition. Unless given, `next` is derived from `first`, which must therefore
// begin with exactly "where ".
WherePiece piece(const char* kind, const char* first, const char* next = nullptr)
{
    WherePiece p;
    p.kind = QString::fromLatin1(kind);
    p.first = QString::fromLatin1(first);
    // mid(6) drops the six characters of "where ", so "where moneda in (" becomes "  and moneda in
    // (". The leading spaces keep the word apart from the bracket that closes the condition before
    // it.
    p.next = next ? QString::fromLatin1(next) : QStringLiteral("  and ") + p.first.mid(6);
    return p;
}

// The journals and the Intrastat declaration cover the calendar month of S.
QString monthBetween(const char* column, const PrintPeriod& p)
{
    // Only S counts here, E is ignored: for S = 15.02.2024 the text is " (doc.data_doc between
    // '01.02.2024' and '29.02.2024') ". daysInMonth takes care of leap years.
    const QDate first(p.start.year(), p.start.month(), 1);
    const QDate last(p.start.year(), p.start.month(), p.start.daysInMonth());
    return QStringLiteral(" (%1 between %2 and %3) ")
        .arg(QString::fromLatin1(column), quotedDay(first), quotedDay(last));
}

// Builds the print groups in two ways. dataList makes groups whose where text comes from pieces
// and whose dates come from six rules; doiParam makes groups that carry functions for both title
// and where text. Nothing is run here: the preparation is only recorded in the group.
QList<PrintGroup> makeGroups()
{
    using D = DateRule;
    QList<PrintGroup> g;
    // Captures the list by reference and appends to it. The order of `pieces` matters, since
    // assembleWhere joins the conditions in that order.
    const auto dataList = [&](const char* name, QStringList codes, QList<WherePiece> pieces,
                              std::array<DateRule, 6> dates, Preparation prep = Preparation::None) {
        PrintGroup x;
        x.name = QString::fromLatin1(name);
        x.codes = std::move(codes);
        x.pieces = std::move(pieces);
        x.dates = dates;
        x.preparation = prep;
        g.append(x);
        // The pointer leads into the list itself and holds only until the next append, which may
        // move the elements. Use it at once or not at all.
        return &g.last();
    };
    // Differs from `plain` in the fourth date alone, which is S instead of E. For 01.03.2024 to
    // 31.03.2024 the six are 01.03, 31.03, 01.03, 01.03, 01.03 and 31.03.
    const std::array<DateRule, 6> stock{D::S, D::E, D::S, D::S, D::S, D::E};
    const std::array<DateRule, 6> plain{D::S, D::E, D::S, D::E, D::S, D::E};
    // The first and third dates are today, the second and fourth the day before S, and the last
    // two the period itself. With S = 01.04.2024 the second and fourth are 31.03.2024.
    const std::array<DateRule, 6> atToday{D::T, D::SMinus1, D::T, D::SMinus1, D::S, D::E};
    // Shared by the supplier payments and the advance balance, so a changed column name reaches
    // both groups. The account condition compares a pair of columns, hence its filter text must be
    // a list of pairs such as ('401','1').
    const QList<WherePiece> payments{piece("partener", "where partener in ("), piece("moneda", "where moneda_fin in ("),
                                     piece("cont", "where (conts_avans, conta_avans) in (")};

    dataList("stock balance", {"rStocBalDet_ContMag"},
             {piece("magazie", "where magazie in ("), piece("cont", "where (conts_stoc, conta_stoc) in (")}, stock);
    dataList("current stock", {"rStocStocuriCurentePeMagContVechArt"},
             {piece("magazie", "where magazie in ("), piece("articol", "where articol in (")}, stock);
    // Two codes, one set of conditions. The filter kind here is `comandaInt`, not the `comanda` of
    // the accounting group, although both conditions test com_int; exchanging the names would make
    // the condition find no text.
    dataList("material consumption",
             {"rStocConsumDeMaterialePeDestinatii", "rStocConsumMaterialePeDestinatii_Centralizat"},
             {piece("loc", "where loc in ("), piece("comandaInt", "where com_int in ("),
              piece("magazie", "where magazie_sursa in ("), piece("articol", "where articol in ("),
              piece("cont", "where (conts_db, conta_db) in (")},
             stock);
    dataList("supplier payments and advances",
             {"rFZPlatiInPerDer_MonedaFurnizor", "rFZPlatiInPerDer_MonedaContFurnizor",
              "rFZSolduriAvansuriFurnDet_ContFurn"},
             payments, plain);
    // The supplier balance of the catalogue, for the period as the balance
    // period.
    dataList("supplier balance", {"FurnizoriSolduri"},
             {piece("partener", "where partener in ("), piece("moneda", "where moneda in (")}, plain);
    dataList("advance balance", {"rFZBalAvDet_ContFurnizor"}, payments, atToday);
    // The group relies on resolvePeriod moving S to the day after the date asked. For an end date
    // of 31.03.2024 with the start hidden, S becomes 01.04.2024, and S minus one gives back
    // 31.03.2024 for the second and fourth dates.
    dataList("rest to pay by due date", {"rFZRestPlataDet_MonedaScadenta"},
             {piece("partener", "where partener in ("), piece("moneda", "where moneda in (")}, atToday);
    // One condition serves the whole group, though the layout of rMiFixBalIntrIesAmortiz_Grupe
    // offers no filter: a piece without text is simply left out of the where text.
    dataList("fixed-asset balances", {"rMiFixBalMiFix_Cont", "rMiFixBalIntrIesAmortiz_Grupe", "rMiFixBalMiFixCont_Det"},
             {piece("cont", "where (conts_db_mif, conta_db_mif) in (")}, plain, Preparation::PeriodWrite);
    dataList("fixed-asset inventory by place", {"rMiFixInventarPerPeLM_Det"}, {piece("loc", "where cod_locm in (")},
             plain, Preparation::PeriodWrite);
    // For a partner outside the list the case has no branch and yields null, which a where clause
    // treats as no match, so the rows kept are those a plain `in` would keep. The condition still
    // starts with "where ", as the derived `next` form requires.
    WherePiece partnerCase = piece("partener", "where case when partener in (");
    // Replaces the closing text, because the case expression needs its `then` and `end` after the
    // bracket of the list. assembleWhere appends it directly behind the filter text.
    partnerCase.close = QStringLiteral(") then true end");
    // The five conditions are offered to every code of this group, and only those whose filter has
    // text reach the where text. A filter kind without a piece here has no effect on the where
    // text of these reports.
    dataList("partner lists",
             {"rCLBalFaraAvDet_ContPart",
              "rCLBalFaraAvCentr_ContPart",
              "rCLBalCuAvDet_MonedaPart",
              "rCLBalCuAvCentr_MonedaPart",
              "rCLBalFaraAvCentr_Cont",
              "rCLBalFaraAvCentr_ContPart_Lei",
              "rCLBalCuAvCentr_Part_Lei",
              "rCLBalCuAvDet_Part_Lei",
              "rCLBalFaraAvDet_ContPart_Lei",
              "rCLBalFaraAvCentr_Cont_Lei",
              "rCLBalCuAvDet_ContPart",
              "rCLFactEmInPer_MonedaGrPartPart",
              "rCLFactEmInPer_ContGrPart",
              "rCLFactEmInPer_ContPart",
              "rCLFactEmInPerDet_MonedaGrDocPart",
              "rCLFactEmInPer_MonedaJudetLocalitDataFact",
              "rCLFactEmInPer_MonedaPart",
              "rCLFactEmInPerCuIncasariAferente_PartMoneda",
              "rCLFactEmInPerCuIncasariAferente_PunctLucruPartMoneda",
              "rCLFactEmInPerSubcontractori_GrDoc",
              "rCLFactEmInPerSubcontractori_GrDocLunaDoc",
              "rCLFactEmSiIncasariInPerSubcontractoriDetaliat_ConturiClienti",
              "rCLIncasariInPerCentr_ContPart",
              "rCLIncasariInPerDet_ContPart",
              "rCLSahFactEmInPer_PunctLucruContClientContCorespondent",
              "rCLTopVanzInPerCentr_Clienti",
              "rCLTopVanzInPerCentr_Magazii",
              "rCLTopVanzInPerCentr_Comisionari",
              "rCLTopVanzInPerCentr_ComisionariProduse",
              "rCLRestIncCuGarantii_GrDocPart",
              "rCLRestIncFaraAvDet_MonedaPartTipDocNrDoc",
              "rCLRestIncFaraAvansDet_MonedaDataScad_lei",
              "rCLRestIncFaraAvansDet_MonedaGestiuni",
              "rCLRestIncFaraAvansDet_MonedaPartPunctLucru",
              "rCLRestIncFaraAvansDet_MonedaDataScad",
              "rCLRestIncFaraAvDet_MonedaContPart",
              "rCLRestIncDet_MonedaPartPuncteLucru",
              "rCLRestIncFaraGarDet_ContPerScadPart",
              "rCLRestIncFaraGarCentr_ContPerScadPart",
              "rCLRestIncFaraAvCentr_PartMonedaPerScad_lei",
              "rCLRestIncPeAgentiCentr_MonedaComisionarPart",
              "rCLRestIncPeAgentiDet_MonedaComisionarPart",
              "rCLRestIncCuAvDet_MonedaPartTipDocNrDoc",
              "rCLRestIncPeTermeneScadCuAvCentrOrizontal_ContPart_Lei",
              "rCLRestIncEfFinanciareDet_MonedaGrPartPart",
              "rCLRestIncEfFinanciareCumulat_MonedaGrPartPart",
              "rCLRestIncEfFinanciareDetaliat_MonedaGrPartPart",
              "rCLTopVanzSiIncasariLaDataCentr_Comisionari",
              "rCLVanzCuAdaosInPerCentr",
              "rCLTopVanzariInPerCentr_Produse",
              "rCLVanzariInPerCentr_Articol",
              "rCLVanzInPerCentr_Clienti",
              "rCLVanzInPerCentr_GrClientiClientiProduse",
              "rCLRestIncFaraAvCentr_MonedaContPart",
              "rCLVanzInPerCentr_JudLocalitClienti",
              "rCLVanzInPerCentr_JudLocalitParteneri",
              "rCLVanzInPerDet_ClientiProduse",
              "rCLVanzInPerDet_GrClientiClientiProduse",
              "rCLVanzInPerDet_ProduseClienti",
              "rCLVanzPeProdInPerCentr_Loc",
              "rCLAvizeNefacturateInPerioada_Loc",
              "rCLVanzOSSInPer",
              "rCLAdaosComInPerCentr",
              "rFZRestPlataCentr_MonedaContPart"},
             {partnerCase, piece("cont", "where (conts_doc, conta_doc) in ("), piece("moneda", "where moneda in ("),
              piece("grPartener", "where gr_partener in ("), piece("grDoc", "where gr_doc in (")},
             plain);
    // The pointer is kept just for the next statement, which adds the research codes; no group may
    // be appended between the two.
    PrintGroup* accounting = dataList(
        "accounting",
        {"rCOFiseSahDet_ContContCorespondent", "rCOFisaContDet", "rCoBal_Analitica", "rCoBalanta_A", "rCoBalanta_S",
         "rCoBal_AnaliticaValuta_4Egalitati", "rCoBal_Analitica_Cumumulata_Grup", "rCoBal_Cercetare",
         "rCOFisaCont_Cercetare", "rCoRegJurnal_Cercetare", "rCOCheltVenPeLoc", "rCOCheltVenInAvansPer"},
        {piece("partener", "where partener in ("), piece("moneda", "where moneda_fin in ("),
         piece("cont", "where (conts, conta) in ("), piece("comanda", "where (com_int) in (")},
        plain);
    // These codes also stand in the group's own list. They share its conditions and dates and
    // differ from the other accounting reports by this mark.
    accounting->researchCodes = {"rCOFisaCont_Cercetare", "rCoBal_Cercetare", "rCoRegJurnal_Cercetare"};

    // The counterpart of dataList for groups that compute their texts. `title` may be left empty,
    // `where` may not: it has no substitute, and calling an empty std::function throws.
    const auto doiParam = [&](const char* name, QStringList codes, std::function<QString(const PrintPeriod&)> title,
                              std::function<QString(const PrintPeriod&, const QHash<QString, QString>&)> where,
                              Preparation prep = Preparation::None) {
        PrintGroup x;
        x.name = QString::fromLatin1(name);
        x.codes = std::move(codes);
        x.dataList = false;
        // An empty title is replaced by a function returning an empty string, so that the title of
        // such a group can be called without a test.
        x.title = title ? std::move(title) : [](const PrintPeriod&) { return QString(); };
        x.where = std::move(where);
        x.preparation = prep;
        g.append(x);
    };
    // Gives a bare condition in brackets, without the word "where", and so does the compensation
    // list. The interest notice and the Intrastat declaration do write "where". The two forms are
    // not interchangeable, so keep the one each group has.
    const auto journalWhere = [](const PrintPeriod& p, const QHash<QString, QString>&) {
        return monthBetween("doc.data_doc", p);
    };
    // The where functions below capture this helper by value. They live on in the static list of
    // groups after makeGroups has returned, and a reference to this local would then dangle.
    const auto firstOfMonth = [](const QDate& d) { return QDate(d.year(), d.month(), 1); };
    doiParam("interest notice", {"rCLNotificareDobanda"}, {},
             [firstOfMonth](const PrintPeriod& p, const QHash<QString, QString>&) {
                 // Compares with a single day instead of a range: for S = 17.05.2024 the condition
                 // is data_incep = '01.05.2024', whatever the end of the period.
                 return QStringLiteral(" where data_incep = ") + quotedDay(firstOfMonth(p.start)) + u' ';
             });
    doiParam(
        "Intrastat declaration", {"rDeclaratieIntrastat"}, {},
        [firstOfMonth](const PrintPeriod& p, const QHash<QString, QString>&) {
            // The last day is found from the first: S = 10.02.2024 gives 01.02.2024, a month later
            // 01.03.2024, a day earlier 29.02.2024. Starting from day 1 means that addMonths never
            // has to shorten the date to fit a shorter month.
            const QDate first = firstOfMonth(p.start);
            return QStringLiteral(" where data_doc between ") + quotedDay(first) + QStringLiteral(" and ")
                   + quotedDay(first.addMonths(1).addDays(-1)) + u' ';
        },
        Preparation::PeriodWrite);
    // The one group with the MonthWriteWithSfF preparation; the other journals use MonthWrite. It
    // therefore cannot be merged with the purchase journals below, even though the where text is
    // the same.
    doiParam(
        "deductible-VAT purchase journal", {"rFZJurnalCumpCuTVADeductibil"},
        [](const PrintPeriod& p) {
            return QStringLiteral("Jurnal pentru Cumparari cu TVA Deductibila la plata document ")
                   + monthTitle(p.start);
        },
        journalWhere, Preparation::MonthWriteWithSfF);
    doiParam(
        "sales journals", {"rCLJurnalVanzariCuTVAInclus", "rCLJurnalVanzariCuTVAInclus_UENEU"},
        [](const PrintPeriod& p) {
            return QStringLiteral("Jurnal pentru Vanzari cu TVA inclus ") + monthTitle(p.start);
        },
        journalWhere, Preparation::MonthWrite);
    // Four codes with the same title, condition and preparation. The other tables treat them
    // differently: journalXml knows two of them, and excelTarget has a form for each except
    // JurnalCumparari.
    doiParam(
        "purchase journals", {"rFZJurnalCumpPL", "rFZJurnalCumpPLCercetare", "rFZJurnalCumpCumulat", "JurnalCumparari"},
        [](const PrintPeriod& p) { return QStringLiteral("Jurnal cumparari ") + monthTitle(p.start); }, journalWhere,
        Preparation::MonthWrite);
    // The compensations of the period its title names.
    doiParam(
        "compensations", {"rFINListaCompensariInPer_Partener"},
        [](const PrintPeriod& p) {
            return QStringLiteral("Lista compensari in perioada ") + p.start.toString(QStringLiteral("dd.MM.yyyy"))
                   + QStringLiteral(" - ") + p.end.toString(QStringLiteral("dd.MM.yyyy"));
        },
        [](const PrintPeriod& p, const QHash<QString, QString>&) {
            // Takes the two days as they were asked, not the whole month as the journals do, so
            // that the rows agree with the period in the title.
            return QStringLiteral(" (data_doc_fin between %1 and %2) ").arg(quotedDay(p.start), quotedDay(p.end));
        });
    doiParam("credit limit", {"rCLLimitaCreditareClientDet_Part"}, {},
             [](const PrintPeriod&, const QHash<QString, QString>& f) {
                 const QString t = f.value(QStringLiteral("partener"));
                 // Without a partner the whole condition is dropped, since "in ()" is not valid
                 // SQL. With the text 'A','B' the result is where partener in ('A','B').
                 return t.isEmpty() ? QString() : QStringLiteral("where partener in (") + t + u')';
             });
    doiParam(
        "debtor and creditor balance", {"rFinBalantaDebitoriCreditori"}, {},
        [](const PrintPeriod&, const QHash<QString, QString>& f) {
            const QString t = f.value(QStringLiteral("partener"));
            return t.isEmpty()
                       ? QString()
                       : QStringLiteral(" where view_balanta_deb_cred.deb_cred in (") + t + QStringLiteral(") ");
        },
        Preparation::PeriodWrite);
    // No filter is read and the where text is empty for any input; the period reaches these
    // reports through the PeriodWrite preparation.
    doiParam(
        "stock cards", {"rStocFisaMagazie", "rStocFisaMag_Incremental"}, {},
        [](const PrintPeriod&, const QHash<QString, QString>&) { return QString(); }, Preparation::PeriodWrite);
    // A where function does not show which filters it reads, so the kinds are recorded here for
    // filtersRead. If another where function starts reading a filter, its group needs an entry
    // here too, or filtersRead will not report that filter.
    for (PrintGroup& x : g)
        if (x.codes.contains(QStringLiteral("rCLLimitaCreditareClientDet_Part"))
            || x.codes.contains(QStringLiteral("rFinBalantaDebitoriCreditori")))
            x.whereKinds = {QStringLiteral("partener")};
    return g;
}

} // namespace

const QList<FilterKind>& filterKinds()
{
    // The first value is the key that ties the tables together: the layouts, the where pieces and
    // the map of filter texts all use it. `cont` is the only kind with the fifth value set, and
    // its conditions are the ones that compare two columns at once.
    static const QList<FilterKind> kinds = {
        {"partener", "alege Parteneri", "parteneri selectati", "TfrmFiltruPartener"},
        {"cont", "alege Conturi Contabile", "conturi selectate", "TfrmFiltruCont", true},
        {"grPartener", "alege Grupe Parteneri", "grupe parteneri selectate", "TfrmFiltruGrupeParteneri"},
        {"moneda", "alege Moneda", "monede selectate", "TfrmFiltruMoneda"},
        {"loc", "alege Loc", "locuri selectate", "TfrmFiltruLoc"},
        {"grDoc", "alege Grupe Document", "grupe document selectate", "TfrmFiltruGrupeDocument"},
        {"magazie", "alege Magazie", "magazii selectate", "TfrmFiltruMagazii"},
        {"articol", "alege Articol", "articole selectate", "TfrmFiltruArticol"},
        {"comanda", "alege ComIntCercetare", "comenzi selectate", "TfrmFiltruComInt"},
        {"comandaInt", "alege ComenziInt", "comenzi selectate", "TfrmFiltruComenziInt"},
    };
    return kinds;
}

// Returns a pointer into the static list, or null for a name that is not a filter kind, so callers
// must test the result.
const FilterKind* filterKind(const QString& name)
{
    for (const FilterKind& k : filterKinds())
        if (k.name == name)
            return &k;
    return nullptr;
}

// Tells whether a filter text has the form of a list that can stand between the brackets of an
// `in`. assembleWhere inserts the text as it is, so this is where its form can be checked. 'A',
// 'O''Neil' passes; 'A', B fails for the missing quotes, and an empty text fails because at least
// one element is required.
bool isLiteralList(const QString& text, bool pairs)
{
    // A quote inside a literal counts only when doubled, so a single one always ends the literal,
    // and after it nothing but a comma, a bracket of a pair or the end may follow.
    static const QString lit = QStringLiteral(R"('(?:[^']|'')*')");
    static const QString pair = QStringLiteral(R"(\(\s*%1\s*,\s*%1\s*\))").arg(lit);
    static const QRegularExpression single(QStringLiteral(R"(^\s*%1(?:\s*,\s*%1)*\s*$)").arg(lit));
    // The same list pattern with a bracketed pair as the element: ('401','1'), ('411','2') passes,
    // while a list of single literals does not. Both patterns are anchored at each end, so no part
    // of the text goes unexamined.
    static const QRegularExpression pairList(QStringLiteral(R"(^\s*%1(?:\s*,\s*%1)*\s*$)").arg(pair));
    return (pairs ? pairList : single).match(text).hasMatch();
}

// A code with no row gives nullopt, which is not the same as a row with PeriodMode::None: the
// latter is a known report that may still have filters, as rCLLimitaCreditareClientDet_Part has.
std::optional<LaunchLayout> launchLayout(const QString& code)
{
    for (const LayoutRow& r : layoutRows())
        if (r.codes.contains(code))
            return LaunchLayout{r.period, r.filters};
    return std::nullopt;
}

const QList<PrintGroup>& printGroups()
{
    static const QList<PrintGroup> groups = makeGroups();
    return groups;
}

// Null means that no group prints this code. That is so for frmExportExcelRegJurnal_Cercetare,
// which has a layout and an Excel form but no print group.
const PrintGroup* printGroup(const QString& code)
{
    for (const PrintGroup& g : printGroups())
        if (g.codes.contains(code))
            return &g;
    return nullptr;
}

// Joins the two sources of filter kinds: `whereKinds` for groups with a where function, the pieces
// for data lists. It tells what printing can use, which need not equal the filters the layout
// shows.
QStringList filtersRead(const PrintGroup& group)
{
    QStringList kinds = group.whereKinds;
    for (const WherePiece& p : group.pieces)
        kinds << p.kind;
    return kinds;
}

// Joins the conditions whose filter has text, in the order of the pieces. With only moneda set,
// the partner lists give "where moneda in (" and the list; with partener set as well, the partner
// condition opens the text and the currency follows with "  and moneda in (". With no filter set
// the result is empty, without a stray "where".
QString assembleWhere(const PrintGroup& group, const QHash<QString, QString>& filters)
{
    QString where;
    for (const WherePiece& p : group.pieces) {
        const QString text = filters.value(p.kind);
        if (text.isEmpty())
            continue;
        where += (where.isEmpty() ? p.first : p.next) + text + p.close;
    }
    return where;
}

// Turns the six rules of the group into dates, position by position, so the order of the rules is
// the order of the result.
std::array<QDate, 6> sixDates(const PrintGroup& group, const PrintPeriod& period)
{
    std::array<QDate, 6> out;
    for (size_t i = 0; i < out.size(); ++i) {
        switch (group.dates[i]) {
        case DateRule::S:
            out[i] = period.start;
            break;
        case DateRule::E:
            out[i] = period.end;
            break;
        case DateRule::T:
            out[i] = period.today;
            break;
        case DateRule::SMinus1:
            // addDays crosses month and year ends: S = 01.03.2024 gives 29.02.2024.
            out[i] = period.start.addDays(-1);
            break;
        }
    }
    return out;
}

// Fills the gaps in the period. On 17.05.2024 with both fields empty the result is 01.05.2024 to
// 17.05.2024. `today` is a parameter and must be valid, because an empty end falls back on it.
PrintPeriod resolvePeriod(const QDate& start, const QDate& end, bool startShown, bool endShown, const QDate& today)
{
    PrintPeriod p;
    p.today = today;
    p.end = end.isValid() ? end : today;
    // Reads p.end, so the end has to be settled first. The month is that of the end date, not of
    // today: an end of 10.02.2024 gives 01.02.2024.
    p.start = start.isValid() ? start : QDate(p.end.year(), p.end.month(), 1);
    // A report asked at the end date alone (its start hidden, though the
    // month buttons fill it) takes its rests the day before S: S is the day
    // after the date asked, so that the rests are those of that date.
    if (!startShown && endShown)
        p.start = p.end.addDays(1);
    return p;
}

// Widens the period to the whole month of its start and drops the end given: 10.12.2023 to
// 05.01.2024 becomes 01.12.2023 to 31.12.2023. `today` is carried over unchanged.
PrintPeriod journalMonth(const PrintPeriod& period)
{
    PrintPeriod m = period;
    m.start = QDate(period.start.year(), period.start.month(), 1);
    m.end = m.start.addMonths(1).addDays(-1);
    return m;
}

// Writes the date as an SQL literal with the day first, 5 March 2024 as '05.03.2024', so the
// database must read dates in that order. An invalid date would leave nothing between the quotes.
QString quotedDay(const QDate& d)
{
    return u'\'' + d.toString(QStringLiteral("dd.MM.yyyy")) + u'\'';
}

// Needs a valid date: month() is 1 to 12 for one, but 0 for an invalid one, which would index
// before the start of the table. 15.03.2024 gives "martie 2024".
QString monthTitle(const QDate& d)
{
    // The titles are Romanian whatever language the workstation speaks.
    static const char* const months[] = {"ianuarie", "februarie", "martie",     "aprilie",   "mai",       "iunie",
                                         "iulie",    "august",    "septembrie", "octombrie", "noiembrie", "decembrie"};
    return QString::fromLatin1(months[d.month() - 1]) + u' ' + QString::number(d.year());
}

// Finds the Excel form of a code and the step to take before it is shown. Null means that the
// report has no such form.
const ExcelTarget* excelTarget(const QString& code)
{
    using S = ExcelTarget::Step;
    static const QHash<QString, ExcelTarget> table = [] {
        QHash<QString, ExcelTarget> t;
        // Gives several codes the same form and step. Inserting a code a second time would replace
        // its earlier target, so each code should be added once.
        const auto add = [&t](QStringList codes, const char* form, S step = S::None) {
            for (const QString& c : codes)
                t.insert(c, ExcelTarget{QString::fromLatin1(form), step});
        };
        add({"rFZSolduriAvansuriFurnDet_ContFurn", "rFZBalAvDet_ContFurnizor"}, "TfrmExportExcelFurnViewBalAvans");
        add({"rCOFisaContDet"}, "TfrmExportExcelViewContaSoldPerIncep");
        add({"rCoBal_Analitica"}, "TfrmExportExcelViewContabBalAnTotaluriSCT");
        add({"rCoBalanta_A"}, "TfrmExportExcelBalA");
        add({"rCoBal_Cercetare"}, "TfrmExportExcelBalCO_Cercetare", S::ResearchBeforeShow);
        // The research register is listed under this key, not under its print code
        // rCoRegJurnal_Cercetare, for which the lookup returns null.
        add({"frmExportExcelRegJurnal_Cercetare"}, "TfrmExportExcelRegJurnal_Cercetare", S::ResearchBeforeShow);
        add({"rCOCheltVenPeLoc"}, "TfrmExportExcelCheltVenPeLoc");
        add({"rCLAdaosComInPerCentr"}, "TfrmExportAdaosComPer");
        add({"rCOCheltVenInAvansPer"}, "TfrmExpExcelCheltVenAvans");
        add({"rCOFisaCont_Cercetare"}, "TfrmExportExcelFisaCO_Cercetare", S::ResearchBeforeShow);
        add({"rCoBal_Analitica_Cumumulata_Grup"}, "TfrmExportExcelViewContabBalAnCumulatGrup");
        add({"rCLRestIncFaraAvDet_MonedaContPart"}, "TfrmExportExcelViewDocComRest");
        add({"rCLBalCuAvDet_ContPart"}, "TfrmExportExcelBalCuAvDet");
        add({"rCLBalFaraAvDet_ContPart"}, "TfrmExportExcelBalFaraAvDet");
        add({"rCLRestIncFaraAvCentr_MonedaContPart"}, "TfrmExportExcelCentrViewDocComRest");
        add({"rCLAvizeNefacturateInPerioada_Loc"}, "TfrmExportExcelViewAvize");
        // The only target with DatesBeforeShow; the research forms have ResearchBeforeShow and the
        // remaining ones no step.
        add({"rDeclaratieIntrastat"}, "TfrmExportExcelViewDeclaratieIntrastat", S::DatesBeforeShow);
        add({"rFZJurnalCumpCuTVADeductibil"}, "TfrmExportExcelJurnalCumpCuTVADeductibil");
        add({"rFZJurnalCumpPL"}, "TfrmExportExcelJurnalCumpPL");
        add({"rFZJurnalCumpPLCercetare"}, "TfrmExportExcelJurnalCumpPLCerc");
        add({"rFZJurnalCumpCumulat"}, "TfrmExportExcelJurnalCumpCumulat");
        add({"rFZRestPlataCentr_MonedaContPart"}, "TfrmExportExcelCentrViewDocComRestFZ");
        add({"rStocStocuriCurentePeMagContVechArt"}, "TfrmExportExcelStocCurent");
        add({"rStocConsumMaterialePeDestinatii_Centralizat", "rStocConsumDeMaterialePeDestinatii"},
            "TfrmExportExcelConsumMateriale");
        add({"rMiFixBalMiFix_Cont", "rMiFixBalMiFixCont_Det"}, "TfrmExportBalMiFix_Cont");
        add({"rMiFixInventarPerPeLM_Det"}, "TfrmExportInventarMiFix_LM");
        add({"rCLJurnalVanzariCuTVAInclus", "rCLJurnalVanzariCuTVAInclus_UENEU"}, "TfrmExportJurnalVanzTVAinclus");
        return t;
    }();
    const auto it = table.constFind(code);
    // The address is that of the value inside the static table, which is const and so never
    // rehashes; the caller must not delete it.
    return it == table.constEnd() ? nullptr : &it.value();
}

// Describes the XML export of a journal: its query, file name and folder name. The query comes
// from the same function under the same code, so a new journal here must also be known to
// report::journalQuery. Other codes give null.
const JournalXml* journalXml(const QString& code)
{
    // The rows the journal prints (launcherqueries.h).
    static const QList<JournalXml> journals = {
        {QStringLiteral("rFZJurnalCumpPL"), report::journalQuery(QStringLiteral("rFZJurnalCumpPL")),
         QStringLiteral("JurnalPentruCumparari.xml"), QStringLiteral("JurnalPentruCumparariFiles")},
        {QStringLiteral("rFZJurnalCumpPLCercetare"), report::journalQuery(QStringLiteral("rFZJurnalCumpPLCercetare")),
         QStringLiteral("JurnalPentruCumparariCerc.xml"), QStringLiteral("JurnalPentruCumparariCercFiles")},
    };
    for (const JournalXml& j : journals)
        if (j.code == code)
            return &j;
    return nullptr;
}

} // namespace yrk::reports
