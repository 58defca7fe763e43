#include "platform/report/launcherqueries.h"

#include <QHash>

namespace yrk::report {

namespace {

// The purchase journal: every document of the period with each of its
// bases and VAT, the intra-community acquisitions (goods and services
// together) and those charged in reverse among them.
QString purchaseJournal(const char* order)
{
    return QStringLiteral(
               "select j.*, (coalesce(j.val_baza_intracomunitara, 0) + coalesce(j.val_baza_intracomunitara_servicii, 0))"
               "::numeric(18,2) as val_baza_intracom_total, (coalesce(j.val_tva_intracomunitara, 0) "
               "+ coalesce(j.val_tva_intracomunitara_servicii, 0))::numeric(18,2) as val_tva_intracom_total "
               "from view_jurnal_cump2007 j order by ")
        + QString::fromLatin1(order);
}

// The sales journal: every invoice of the period with its bases and VAT.
const QString kSalesJournal = QStringLiteral(
    "select j.*, e.eu from view_jurnal_vinz2007 j cross join (select eu from eu limit 1) e "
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
        QStringLiteral("JurnalCumparari"),          QStringLiteral("rFZJurnalCumpPL"),
        QStringLiteral("rFZJurnalCumpCumulat"),     QStringLiteral("rFZJurnalCumpCuTVADeductibil"),
        QStringLiteral("rFZJurnalCumpPLCercetare"), QStringLiteral("rCLJurnalVanzariCuTVAInclus"),
        QStringLiteral("rCLJurnalVanzariCuTVAInclus_UENEU"),
    };
    return codes;
}

bool isJournal(const QString& code) { return queries().contains(code); }

QString journalQuery(const QString& code) { return queries().value(code); }

QString byRateCaption(const QString& field)
{
    if (field == QLatin1String("val_baza_cote"))
        return QStringLiteral("Baza {cheie}");
    if (field == QLatin1String("val_tva_cote"))
        return QStringLiteral("TVA {cheie}");
    return {};
}

} // namespace yrk::report
