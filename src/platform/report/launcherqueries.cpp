#include "platform/report/launcherqueries.h"

#include "platform/report/exportqueries.h"

#include <QHash>

namespace yrk::report {

namespace {

// The purchase journal: every document of the period with each of its
// bases and VAT, the intra-community acquisitions (goods and services
// together) and those charged in reverse among them.
QString purchaseJournal(const char* order)
{
    return QStringLiteral("select j.*, (coalesce(j.val_baza_intracomunitara, 0) + "
                          "coalesce(j.val_baza_intracomunitara_servicii, 0))"
                          "::numeric(18,2) as val_baza_intracom_total, (coalesce(j.val_tva_intracomunitara, 0) "
                          "+ coalesce(j.val_tva_intracomunitara_servicii, 0))::numeric(18,2) as val_tva_intracom_total "
                          "from view_jurnal_cump2007 j order by ")
           + QString::fromLatin1(order);
}

// The sales journal: every invoice of the period with its bases and VAT.
const QString kSalesJournal =
    QStringLiteral("select j.*, e.eu from view_jurnal_vinz2007 j cross join (select eu from eu limit 1) e "
                   "order by j.data_doc, j.nr_doc, j.tip_doc");

const QHash<QString, QString>& queries()
{
    static const QHash<QString, QString> table = {
        {QStringLiteral("JurnalCumparari"), purchaseJournal("j.tip_jurnal_c, j.data_doc, j.nr_doc")},
        {QStringLiteral("rFZJurnalCumpPL"), purchaseJournal("j.eu_punct_lucru, j.tip_jurnal_c, j.data_doc, j.nr_doc")},
        {QStringLiteral("rFZJurnalCumpCumulat"), purchaseJournal("j.tip_jurnal_c, j.partener, j.data_doc, j.nr_doc")},
        // The documents under VAT on payment: those of the period, those of
        // earlier periods a payment of the period settles (dated by that
        // payment) and those whose VAT is still not due (dated at the
        // start); what each payment makes deductible, by rate, and what
        // stays due.
        {QStringLiteral("rFZJurnalCumpCuTVADeductibil"),
         QStringLiteral(
             "select case when j.provenienta = 'Perioada' then j.data_doc else coalesce(j.data_doc_fin, "
             "j.data_incep_list) end as data_doc, j.data_doc as data_factura, j.tip_doc, j.nr_doc, j.partener, "
             "j.cod_cci, j.provenienta, j.tip_jurnal_c, j.val_doc, j.val_doc_tva, j.data_doc_fin, j.nr_doc_fin, "
             "j.val_fin, j.val_baza_cote, j.val_tva_cote, (coalesce(j.val_baza_mare, 0) + coalesce(j.val_baza_mica, 0) "
             "+ coalesce(j.val_baza_mai_mica, 0))::numeric(18,2) as baza_deductibila, (coalesce(j.val_tva_mare, 0) "
             "+ coalesce(j.val_tva_mica, 0) + coalesce(j.val_tva_mai_mica, 0))::numeric(18,2) as tva_deductibila, "
             "j.sold_final_4428 from view_jurnal_cump_plati j where j.da_nu_tva_la_incasare "
             "order by j.tip_jurnal_c, coalesce(j.gr_proc_tva, 0), j.tip_deductibilitate, j.data_doc, j.nr_doc, "
             "j.nr_doc_fin desc")},
        // The purchases booked on a research order.
        {QStringLiteral("rFZJurnalCumpPLCercetare"),
         QStringLiteral("select * from view_jurnal_cump_plati_cercetare "
                        "order by eu_punct_lucru, tip_jurnal_incdtp, data_doc, nr_doc, com_int")},
        {QStringLiteral("rCLJurnalVanzariCuTVAInclus"), kSalesJournal},
        // The same invoices apart for the customers of the Union and those
        // outside it.
        {QStringLiteral("rCLJurnalVanzariCuTVAInclus_UENEU"),
         QStringLiteral("select j.*, case when t.tara is null or t.tara in ('ROU', 'RO') then 'Romania' "
                        "when t.da_nu_ue then 'Uniunea Europeana' else 'Din afara Uniunii Europene' end as zona "
                        "from (")
             + kSalesJournal
             + QStringLiteral(") j left join partener p on p.partener = j.partener "
                              "left join tara t on t.tara = p.adr_cod_iso_tara or t.tara_2 = p.adr_cod_iso_tara "
                              "order by zona, j.data_doc, j.nr_doc, j.tip_doc")},
    };
    return table;
}

} // namespace

const QStringList& journalCodes()
{
    static const QStringList codes = {
        QStringLiteral("JurnalCumparari"),
        QStringLiteral("rFZJurnalCumpPL"),
        QStringLiteral("rFZJurnalCumpCumulat"),
        QStringLiteral("rFZJurnalCumpCuTVADeductibil"),
        QStringLiteral("rFZJurnalCumpPLCercetare"),
        QStringLiteral("rCLJurnalVanzariCuTVAInclus"),
        QStringLiteral("rCLJurnalVanzariCuTVAInclus_UENEU"),
    };
    return codes;
}

bool isJournal(const QString& code)
{
    return queries().contains(code);
}

QString journalQuery(const QString& code)
{
    return queries().value(code);
}

QString byRateCaption(const QString& field)
{
    if (field == QLatin1String("val_baza_cote"))
        return QStringLiteral("Baza {cheie}");
    if (field == QLatin1String("val_tva_cote"))
        return QStringLiteral("TVA {cheie}");
    return {};
}

const QList<LauncherRow>& launcherRows()
{
    using P = LauncherPeriod;
    static const QList<LauncherRow> rows = [] {
        // A VAT journal: its rows and its layout are the journals' own, which
        // the program's exports read too; each reads the month the launcher
        // wrote into data_list.
        const auto journal = [](const char* code) {
            const QString c = QString::fromLatin1(code);
            return LauncherRow{{c}, journalQuery(c), QStringLiteral("doc"), P::DataList, kJournalProject};
        };
        // The supplier advances, as their Excel export lists them, with the
        // currency where the launcher's filter names it.
        const QString kSupplierAdvances = reports::exportQuery(QStringLiteral("TfrmExportExcelFurnViewBalAvans"));
        // The payments of data_list's financial period to the documents followed
        // for payment (the suppliers' invoices); an advance is no payment of an
        // invoice and is not among them.
        const QString kSupplierPayments =
            QStringLiteral("select p.*, p.conts_doc as conts_avans, p.conta_doc as conta_avans from view_inc_pl_per p "
                           "where p.urm_plata");
        QList<LauncherRow> l = {
            // The VAT journals.
            journal("JurnalCumparari"),
            journal("rFZJurnalCumpPL"),
            journal("rFZJurnalCumpCumulat"),
            journal("rFZJurnalCumpCuTVADeductibil"),
            journal("rFZJurnalCumpPLCercetare"),
            journal("rCLJurnalVanzariCuTVAInclus"),
            journal("rCLJurnalVanzariCuTVAInclus_UENEU"),
            // The advances paid to suppliers, per currency, advance account and
            // supplier: their turnover over the balance period, and what is left
            // of them at its end.
            {{"rFZBalAvDet_ContFurnizor"}, kSupplierAdvances, QStringLiteral("view_balanta_avans"), P::Balance},
            {{"rFZSolduriAvansuriFurnDet_ContFurn"},
             QStringLiteral("select * from (") + kSupplierAdvances + QStringLiteral(") a where a.sold_final <> 0"),
             QStringLiteral("view_balanta_avans"),
             P::AtEnd},
            // The payments to suppliers of the financial period, each against
            // the invoice it pays; the advance accounts the launcher's account
            // filter names are the accounts the payments were made from.
            {{"rFZPlatiInPerDer_MonedaFurnizor"},
             QStringLiteral("select * from (") + kSupplierPayments
                 + QStringLiteral(") p order by p.moneda_fin, p.partener, p.data_doc_fin, p.tip_doc_fin, p.nr_doc_fin"),
             QStringLiteral("plati"),
             P::Request},
            {{"rFZPlatiInPerDer_MonedaContFurnizor"},
             QStringLiteral("select * from (") + kSupplierPayments
                 + QStringLiteral(") p order by p.moneda_fin, p.conts_doc, p.conta_doc, p.partener, p.data_doc_fin, "
                                  "p.tip_doc_fin, p.nr_doc_fin"),
             QStringLiteral("plati"),
             P::Request},
            // What the company owes its suppliers at the end date: one line per
            // supplier, account and currency, and every document by its due date.
            {{"rFZRestPlataCentr_MonedaContPart"},
             QStringLiteral("select r.*, coalesce(r.partener, '(fara furnizor)') as furnizor from (")
                 + reports::restCentralizat(QStringLiteral("v.urm_plata")) + QStringLiteral(") r"),
             QStringLiteral("rest"),
             P::AtEnd},
            {{"rFZRestPlataDet_MonedaScadenta"},
             QStringLiteral("select * from (") + reports::restDocumente(QStringLiteral("v.urm_plata"))
                 + QStringLiteral(
                     ") r order by r.moneda, r.data_scadenta nulls last, r.partener, r.data_doc, r.tip_doc, "
                     "r.nr_doc"),
             QStringLiteral("rest"),
             P::AtEnd},
            {{"rVanzariAbonamentePeAn_UJ"},
             QStringLiteral("select * from view_vanzari_abonamente_an order by partener, articol"),
             QStringLiteral("view_vanzari_abonamente_an"),
             P::Request},
            // One line per debtor or creditor and account: the opening, the
            // turnover and the closing of the period, each debit and credit, in
            // Lei as the postings hold them.
            {{"rFinBalantaDebitoriCreditori"},
             QStringLiteral(
                 "select b.conts, b.cont, max(b.den_conta) as den_conta, b.deb_cred, "
                 "round(sum(b.sold_initial_db)::numeric, 2) as sold_initial_db, "
                 "round(sum(b.sold_initial_cr)::numeric, 2) as sold_initial_cr, "
                 "round(sum(b.rulaj_db)::numeric, 2) as rulaj_db, round(sum(b.rulaj_cr)::numeric, 2) as rulaj_cr, "
                 "round(greatest(sum(b.sold), 0)::numeric, 2) as sold_final_db, "
                 "round(greatest(-sum(b.sold), 0)::numeric, 2) as sold_final_cr "
                 "from (select v.*, coalesce(nullif(v.conta, ''), v.conts) as cont from view_balanta_deb_cred v) b "
                 "group by b.conts, b.cont, b.deb_cred order by b.conts, b.cont, b.deb_cred"),
             QStringLiteral("view_balanta_deb_cred"),
             P::DataList},
            // The Intrastat declaration of the month's arrivals: per country of
            // dispatch, once each, and per line of the declaration (tariff code,
            // nature of transaction, mode of transport, country of origin).
            {{"rDeclaratieIntrastat"},
             QStringLiteral("select i.*, coalesce(t.tara, i.tara) as tara_expediere, t.den_tara, "
                            "coalesce(i.poz_tarifara, '(fara cod NC)') as cod_nc from view_declaratie_intrastat i "
                            "left join tara t on t.tara = i.tara or t.tara_2 = i.tara "
                            "order by coalesce(t.tara, i.tara), i.poz_tarifara, i.natura_tranzactie, i.mod_transport, "
                            "i.tara_origine, "
                            "i.data_doc, i.nr_doc, i.scv"),
             QStringLiteral("intrastat"),
             P::StartMonth},
            // The research balance and account card, as their Excel exports
            // list them; the launcher's account filter names the card's debit
            // account.
            {{"rCoBal_Cercetare"},
             reports::exportQuery(QStringLiteral("TfrmExportExcelBalCO_Cercetare")),
             QStringLiteral("abalanta_cercetare_final"),
             P::Request},
            {{"rCOFisaCont_Cercetare", "rCoRegJurnal_Cercetare"},
             QStringLiteral("select d.*, d.conts_db as conts, d.conta_db as conta from (")
                 + reports::exportQuery(QStringLiteral("TfrmExportExcelFisaCO_Cercetare")) + QStringLiteral(") d"),
             QStringLiteral("abal_cercetare_det"),
             P::Request},
            // The trial balances, as their Excel exports list them (every account).
            {{"rCoBalanta_A"},
             reports::exportQuery(QStringLiteral("TfrmExportExcelBalA")),
             QStringLiteral("bal"),
             P::Request},
            {{"rCoBal_Analitica"},
             reports::exportQuery(QStringLiteral("TfrmExportExcelViewContabBalAnTotaluriSCT")),
             QStringLiteral("bal"),
             P::Request},
            {{"rCoBal_Analitica_Cumumulata_Grup"},
             reports::exportQuery(QStringLiteral("TfrmExportExcelViewContabBalAnCumulatGrup")),
             QStringLiteral("bal"),
             P::Request},
            // What customers owe, per document and summed per partner.
            // Both read the same documents: every rest that is not zero.
            {{"rCLRestIncFaraAvDet_MonedaContPart"},
             reports::restDocumente(QStringLiteral("v.urm_incasare")),
             QStringLiteral("rest"),
             P::AtEnd},
            {{"rCLRestIncFaraAvCentr_MonedaContPart"},
             QStringLiteral("select r.*, coalesce(r.partener, '(fara client)') as client from (")
                 + reports::restCentralizat(QStringLiteral("v.urm_incasare")) + QStringLiteral(") r"),
             QStringLiteral("rest"),
             P::AtEnd},
            // The financial instruments (bills, promissory notes) still to be
            // collected today, as the program's list of the same rests reads them;
            // the guarantees collected, which the rest is net of, in a column of
            // their own.
            {{"rCLRestIncEfFinanciareDet_MonedaGrPartPart"},
             QStringLiteral(
                 "select data_doc, tip_doc, nr_doc, val_mon, val_mon_inc, "
                 "(coalesce(val_mon_inc_gar, 0) - coalesce(val_mon_pl_gar, 0))::numeric(18,2) as val_mon_inc_gar, "
                 "val_mon_inc_previz, partener, gr_partener, moneda, "
                 "cast(coalesce(rest_mon_com, 0) + coalesce(val_mon_inc_previz, 0) - coalesce(val_mon_pl_previz, 0) "
                 "as numeric(18,2)) as restinc, rest_mon_com as restincpreviz from view_doc_com_rest_curent_cu_previz "
                 "where urm_incasare and tip_doc <> 'B_Casa' and cast(coalesce(rest_mon_com, 0) + "
                 "coalesce(val_mon_inc_previz, 0) "
                 "- coalesce(val_mon_pl_previz, 0) as numeric(18,2)) <> 0 "
                 "order by moneda, gr_partener, partener, data_doc, tip_doc, nr_doc"),
             QStringLiteral("rest"),
             P::AtEnd},
            // The margin of the period per customer.
            {{"rCLAdaosComInPerCentr"},
             reports::exportQuery(QStringLiteral("TfrmExportAdaosComPer")),
             QStringLiteral("adaos"),
             P::Request},
            // Costs and revenues.
            {{"rCOCheltVenPeLoc"},
             reports::exportQuery(QStringLiteral("TfrmExportExcelCheltVenPeLoc")),
             QStringLiteral("loc"),
             P::Request},
            // What stands on 471 and on 472 at the end date, one account after
            // the other; the Excel export lists one of them at a time.
            {{"rCOCheltVenInAvansPer"},
             QStringLiteral(
                 "select * from view_sold_471_472 order by conts, com_int, data_doc, tip_doc, nr_doc, conta"),
             QStringLiteral("avans"),
             P::AtEnd},
            // The stock.
            {{"rStocStocuriCurentePeMagContVechArt"},
             reports::exportQuery(QStringLiteral("TfrmExportExcelStocCurent")),
             QStringLiteral("stoc"),
             P::AtEnd},
            {{"rStocConsumDeMaterialePeDestinatii"},
             reports::exportQuery(QStringLiteral("TfrmExportExcelConsumMateriale")),
             QStringLiteral("consum"),
             P::Request},
            {{"rStocConsumMaterialePeDestinatii_Centralizat"},
             reports::exportQuery(QStringLiteral("TfrmExportExcelConsumMateriale")),
             QStringLiteral("consum"),
             P::Request},
            // The stock card, which the program's stock-card list reads too: per
            // warehouse and article, the opening line and every movement.
            {{"rStocFisaMagazie"},
             QStringLiteral("select * from (select f.*, coalesce(f.cant_sold_init, 0) + coalesce(f.cant_i, 0) "
                            "- coalesce(f.cant_e, 0) as cant_sold_final, coalesce(f.valoare_sold_init, 0) + "
                            "coalesce(f.valoare_stoc_i, 0) "
                            "- coalesce(f.valoare_stoc_e, 0) as val_sold_final, m.den_magazie from "
                            "view_stoc_la_data_balanta_fisa f "
                            "left join magazie m on m.magazie = f.magazie_sursa) view_stoc_la_data_balanta_fisa "
                            "order by magazie_sursa, articol, um, pret, conts_stoc, conta_stoc, sortare, data_doc, "
                            "tip_doc desc, nr_doc"),
             QStringLiteral("fisa"),
             P::DataList},
            // The supplier balance, as the program's balance per supplier reads it.
            {{"FurnizoriSolduri"},
             QStringLiteral(
                 "select * from view_partener_bal where urm_plata order by moneda, partener, data_sortare, nr_sortare"),
             QStringLiteral("view_partener_bal"),
             P::Request},
        };
        for (LauncherRow& r : l)
            if (r.project.isEmpty())
                r.project = kLauncherProject;
        return l;
    }();
    return rows;
}

const LauncherRow* launcherRow(const QString& code)
{
    for (const LauncherRow& r : launcherRows())
        if (r.codes.contains(code))
            return &r;
    return nullptr;
}

QString launcherQuery(const QString& code)
{
    const LauncherRow* r = launcherRow(code);
    return r ? r->query : QString();
}

QString launcherRowsAs(const QString& code, const QString& name)
{
    return QStringLiteral("select * from (") + launcherQuery(code) + QStringLiteral(") as ") + name + u' ';
}

QString launcherRowsWhere(const QString& code, const QString& condition)
{
    const LauncherRow* r = launcherRow(code);
    return r ? launcherRowsAs(code, r->relation) + QStringLiteral("where ") + condition : QString();
}

} // namespace yrk::report
