/*
 * Describes the search list of internal supplier invoices as data and hands it to the generic list
 * form. The description carries two statements, one for a period and one for a period within a
 * single work point, along with the grid columns and a calculated rest. The constructor passes it
 * to the base, and the object then publishes itself through a global pointer that its destructor
 * clears.
 */
#include "frmfurnizorfactfi_cauta.h"

#include "invoicetotals.h"

namespace yrk::invoices {

using grid::ColumnSpec;

namespace {

// Both names are read as Latin-1, so a caption typed with UTF-8 diacritics would come out garbled.
// Without a format, displayFormat stays empty.
ColumnSpec column(const char* field, const char* caption, const QString& format = {})
{
    ColumnSpec c;
    c.field = QString::fromLatin1(field);
    c.caption = QString::fromLatin1(caption);
    c.displayFormat = format;
    return c;
}

} // namespace

docbase::SearchListSpec TfrmFurnizorFactFI_Cauta::description()
{
    docbase::SearchListSpec s;
    s.className = QStringLiteral("TfrmFurnizorFactFI_Cauta");
    s.caption = QStringLiteral("Facturi Furnizori Interne");
    s.datasetName = QStringLiteral("dsFactFI");
    // The position sum is computed only for rows whose val_mon is null; the others get null there.
    // A null procedura_import makes the IN test null, which coalesce turns into false. The left
    // join keeps invoices whose partner has no match, with cod_cci null. Both ends of the period
    // are included.
    s.sql = QStringLiteral(R"(
select doc.*, partener.cod_cci,
       case when doc.val_mon is null then o_doc_valoare_pozitii(doc.data_doc, doc.tip_doc, doc.nr_doc) end
           as val_mon_pozitii,
       coalesce(doc.procedura_import in ('o_import_xml_efactura_furn', 'o_import_xml_efactura_furn_factura',
                                         'o_import_xml_efactura_furn_creditnote'), false) as este_efactura
  from view_doc_tva_nedatorata doc
  left join partener on partener.partener = doc.partener
 where doc.tip_doc = 'FactFI'
   and doc.data_doc between :pDataInceput and :pDataSfarsit
 order by doc.data_doc, doc.nr_doc
)");
    // Differs from the statement above only by the eu_punct_lucru condition, which also drops rows
    // where that field is null. The columns and the calculated field below serve both, so a change
    // to one select list belongs in the other.
    s.sqlWorkPoint = QStringLiteral(R"(
select doc.*, partener.cod_cci,
       case when doc.val_mon is null then o_doc_valoare_pozitii(doc.data_doc, doc.tip_doc, doc.nr_doc) end
           as val_mon_pozitii,
       coalesce(doc.procedura_import in ('o_import_xml_efactura_furn', 'o_import_xml_efactura_furn_factura',
                                         'o_import_xml_efactura_furn_creditnote'), false) as este_efactura
  from view_doc_tva_nedatorata doc
  left join partener on partener.partener = doc.partener
 where doc.tip_doc = 'FactFI'
   and doc.data_doc between :pDataInceput and :pDataSfarsit
   and doc.eu_punct_lucru = :pEuPunctLucru
 order by doc.data_doc, doc.nr_doc
)");
    const QString valoare = QStringLiteral("#,##0.00");
    s.columns = {
        column("data_doc", "DataDoc"),
        column("nr_doc", "NrDoc"),
        column("partener", "Partener"),
        column("partener_punct_lucru", "PunctLucruPartener"),
        column("da_nu_tva_la_incasare", "TVA Inc"),
        column("este_efactura", "EsteEFactura"),
        column("eu_punct_lucru", "EuPunctLucru"),
        column("data_emitere", "DataEmitere"),
        column("val_mon", "ValMon", valoare),
        column("val_mon_marfa", "ValMonMarfa", valoare),
        column("val_mon_tva", "ValMonTVA", valoare),
        column("rest_de_plata", "RestDePlata", valoare),
        column("moneda", "Moneda"),
        column("conts_doc", "ContsDoc"),
        column("conta_doc", "ContaDoc"),
        column("data_scadenta", "DataScadenta"),
        column("gr_doc", "GrupaDoc"),
        column("da_nu_jurnal_tva", "DaNuJurnalTVA"),
        column("tip_jurnal_c", "TipJurnalC"),
        column("conts_doc_tva", "ContsDocTVA"),
        column("conta_doc_tva", "ContaDocTVA"),
        column("tip_doc_fel", "TipDocFel"),
        column("emitent", "Emitent"),
        column("data_export", "DataExport"),
        column("data_import", "DataImport"),
        column("da_nu_validat_contabil", "ValidatContabil"),
        column("doc_id_ext", "DocIdExt"),
        column("cod_cci", "CodCCI"),
        column("com_int", "ComInt"),
        column("obs_txt", "ObsTxt"),
        column("magazie_dest", "MagDest"),
        column("magazie_sursa", "MagSursa"),
        column("data_crono", "DataCrono"),
    };
    // The same field name must appear here, in the grid column and in the setValue call below, or
    // the column has no value to show.
    s.calculatedFields = {{QStringLiteral("rest_de_plata"), db::FieldType::Float}};
    s.calcFields = [](db::Dataset& ds) {
        ds.setValue(QStringLiteral("rest_de_plata"), docbase::restDePlata(docbase::InvoiceFigures::fromDataset(ds)));
    };
    s.editorClass = QStringLiteral("TfrmFurnizorFactFI");
    s.gridLayoutName = QStringLiteral("FactFICauta");
    s.eFacturaButton = true;
    s.eTransportButton = true;
    return s;
}

TfrmFurnizorFactFI_Cauta::TfrmFurnizorFactFI_Cauta(QWidget* parent) : SearchListForm(description(), parent)
{
    frmFurnizorFactFI_Cauta = this;
}

TfrmFurnizorFactFI_Cauta::~TfrmFurnizorFactFI_Cauta()
{
    // With lists A and then B created, the pointer holds B; destroying A must leave it alone, and
    // only destroying B clears it.
    if (frmFurnizorFactFI_Cauta == this)
        frmFurnizorFactFI_Cauta = nullptr;
}

} // namespace yrk::invoices
