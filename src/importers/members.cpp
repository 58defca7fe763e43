/*
 * Builds the fixed table of Excel importers and hands it out whole or by class name. Four small
 * builders each fill the fields one family shares, so an entry states only its class name, staging
 * table, texts and server call. Menu and direct importers carry their SQL in the description,
 * while modal loaders carry none because the editor's action runs it after the window closes. The
 * table is built once, on first use, and is read-only from then on. A class name is the link to
 * the editor actions, which ask for their importer by the same string.
 */
#include "members.h"

namespace yrk::importers {

namespace {

using HV = HeaderVariant;

// Every importer stages into its session's own (temporary) table: the rows
// wait there for the clerk's generation, and the server function reads them
// on the same session, so another clerk's load of the same importer, made
// meanwhile, never stands in for them nor is generated with them.
StagingTable ownTable(const char* table, HV variant)
{
    // The flag is fixed at true, so no importer built here can opt out of the session's own table;
    // callers choose only the name and the header rule.
    return {QString::fromLatin1(table), true, variant};
}

// Leaves kind and noFileText at the defaults of ImportExcelSpec. The text arguments are all const
// char* and passed by position, so two swapped ones still compile. They are read as Latin-1: a
// letter such as ș, two bytes in a UTF-8 source, would come out as two wrong characters, so keep
// these literals plain ASCII.
ImportExcelSpec menu(const char* cls, const char* table, HV variant, const char* sample, const char* caption,
                     const char* call, const char* success, const char* prefix, FailureStyle failure)
{
    ImportExcelSpec s;
    s.className = QString::fromLatin1(cls);
    s.table = ownTable(table, variant);
    // A null sample leaves caption and file name both unset. Without the test the caption would be
    // filled in beside an empty file name.
    if (sample) {
        s.sampleCaption = QStringLiteral("Descarca Model Fisier");
        s.sampleFile = QString::fromLatin1(sample);
    }
    s.actionCaption = QString::fromLatin1(caption);
    s.call = QString::fromLatin1(call);
    s.success = QString::fromLatin1(success);
    s.errorPrefix = QString::fromLatin1(prefix);
    s.failure = failure;
    return s;
}

// A travel wholesaler: slashes to underscores, and its row in
// furnizori_import_facturi required before generating.
ImportExcelSpec wholesaler(const char* cls, const char* table, const char* code, const char* call, const char* success)
{
    // No sample is passed to menu() because the caption of this family is worded differently; both
    // sample fields are set just below instead.
    ImportExcelSpec s = menu(cls, table, HV::SlashesToUnderscores, nullptr, "Genereaza facturi", call, success,
                             "Nu s-a facut importul ! ", FailureStyle::ErrorBox);
    s.sampleCaption = QStringLiteral("Descarca fisier model");
    s.sampleFile = QStringLiteral("import_turism.csv");
    // Set by this builder alone. For GTA, rows are staged in table gta while the code is the
    // upper-case GTA, so the two are separate arguments and neither is derived from the other.
    s.wholesalerCode = QString::fromLatin1(code);
    return s;
}

// A loader of positions: the editor calls its server function right after
// the load, on the same session.
ImportExcelSpec loader(const char* cls, const char* table, const char* sampleCaption, const char* sample)
{
    // The call, action caption and success text stay unset: runLoaderAction shows the window
    // modally and, only on Ok, executes the SQL held in its own action entry. The table named here
    // must therefore be the one that entry's server function reads.
    ImportExcelSpec s;
    s.className = QString::fromLatin1(cls);
    s.kind = ImportKind::ModalLoader;
    s.table = ownTable(table, HV::Common);
    if (sampleCaption) {
        s.sampleCaption = QString::fromLatin1(sampleCaption);
        s.sampleFile = QString::fromLatin1(sample);
    }
    return s;
}

// The call needs the key of a document, which runDirectAction supplies through setDocument before
// it shows the window. The calls spell that key two ways, :pdatadoc and :pdata_doc, so the
// parameters bound to them must cover both.
ImportExcelSpec direct(const char* cls, const char* table, const char* call, const char* prefix, const char* sample,
                       const char* noFile = "Nu s-a ales nici un fisier...")
{
    ImportExcelSpec s;
    s.className = QString::fromLatin1(cls);
    s.kind = ImportKind::Direct;
    s.table = ownTable(table, HV::Common);
    s.noFileText = QString::fromLatin1(noFile);
    if (sample) {
        s.sampleCaption = QStringLiteral("Descarca Model Fisier");
        s.sampleFile = QString::fromLatin1(sample);
    }
    s.actionCaption = QStringLiteral("Importa Pozitii Factura");
    s.call = QString::fromLatin1(call);
    s.success = QStringLiteral("Import realizat!");
    s.errorPrefix = QString::fromLatin1(prefix);
    return s;
}

// Class names must stay unique, since findMember stops at the first match and a later duplicate
// could never be reached.
std::vector<ImportExcelSpec> build()
{
    std::vector<ImportExcelSpec> v;
    // Documents from the menu.
    v.push_back(menu("TfrmImportFactFI_Excel", "frmImportFacturiFormatYRK", HV::DotsRemoved, "import_facturi.csv",
                     "Genereaza Facturi", "SELECT * FROM o_import_factfi_format_yrk(:pemitent)",
                     "Facturile au fost generate!", "Nu s-a generat nici un document", FailureStyle::Message));
    // The empty prefix goes with the Perr and Uncaught styles; the menu entries that use Message
    // each bring a text.
    v.push_back(menu("TfrmImportFacturiInstructori_WorldClass", "temp_facturi_instructori", HV::Common, nullptr,
                     "Importa Facturi", "SELECT o_import_facturi_instructori_worldclass(:pemitent)", "Import realizat!",
                     "", FailureStyle::Perr));
    v.push_back(menu("TfrmImportFacturiUber", "temp_facturi_uber", HV::Common, nullptr, "Importa Facturi",
                     "SELECT * FROM o_import_facturi_uber(:pemitent)", "Import realizat!", "", FailureStyle::Uncaught));
    v.push_back(menu("TfrmImportFacturiSfinxExcel", "aimport_sfinx", HV::Common, "import_facturi.csv",
                     "Genereaza Facturi", "SELECT * FROM o_import_sfinx_facturi_furnizori_excel(:pemitent)",
                     "Facturile au fost generate!", "Nu s-a generat nici un document", FailureStyle::Message));
    // The sample name import_facturi.csv is shared by four menu importers whose staging tables
    // differ.
    v.push_back(menu("TfrmImportFacturiPlatiTaleTravel", "aff_tale_travel", HV::Common, "import_facturi.csv",
                     "Genereaza Documente in YRK", "SELECT o_import_factfi_plati_tale_travel(:pemitent)",
                     "Documentele au fost importate!", "Nu s-a generat nici un document", FailureStyle::Message));
    v.push_back(wholesaler("TfrmImpFactFurnizorGTA", "gta", "GTA", "SELECT o_import_factfi_gta_excel(:pemitent)",
                           "S-au importat!"));
    v.push_back(wholesaler("TfrmImpFactFurnizorHOTELBEDS", "hotelbeds", "HOTELBEDS",
                           "SELECT o_import_factfi_hotelbeds_excel(:pemitent)", "S-au importat!"));
    // PostgreSQL folds unquoted names to lower case, so factFI here resolves to the same name as
    // factfi would.
    v.push_back(wholesaler("TfrmImpFactFurnizorHOTELSPRO", "hotelspro", "HOTELSPRO",
                           "SELECT o_import_factFI_hotelspro_excel(:pemitent)", "S-au importat!"));
    v.push_back(wholesaler("TfrmImpFactFurnizorTRAVCO", "travco", "TRAVCO",
                           "SELECT o_import_factFI_travco_excel(:pemitent)", ""));
    {
        // Kept in a local because menu() takes no text for a missing file. The change must come
        // before push_back, which stores a copy.
        ImportExcelSpec s =
            menu("TfrmImportFurnDizevaruved", "import_facturifz_excel", HV::DotsToUnderscores, "import_facturi.csv",
                 "Genereaza Factura", "SELECT * FROM o_import_factfurnizori_excel(:pemitent)",
                 "Facturile au fost generate!", "Nu s-a generat niciun document", FailureStyle::Message);
        s.noFileText = QStringLiteral("Nu s-a ales niciun fisier...");
        v.push_back(s);
    }

    // Articles: a supplier's product list, and the producers' codes.
    v.push_back(menu("TfrmImportProduseVaru", "temp_varu", HV::Common, "import_produse_varu.csv", "Importa Articole",
                     "SELECT * FROM o_varu_import_produse(:pemitent)", "Import realizat!",
                     "Nu s-a generat nici un document", FailureStyle::Message));
    v.push_back(menu("TfrmImportProduseVirovo", "temp_virovo", HV::Common, "import_produse_virovo.csv",
                     "Importa Articole", "SELECT * FROM o_import_produse_virovo(:pemitent)", "Import realizat!",
                     "Nu s-a generat nici un document", FailureStyle::Message));
    // One statement: an article is written only when its code changes.
    v.push_back(menu(
        "TfrmImportExcelCodLaProducator", "a_upd_codp", HV::Common, nullptr, "Update cod_la_producator",
        R"(update articol a set cod_la_producator = u.codart from a_upd_codp u where u.articol <> '-' and u.codart is not null and a.articol = u.detaliu_text and coalesce(a.cod_la_producator, '') <> u.codart)",
        "Datele au fost updatate!", "", FailureStyle::Uncaught));

    // Modal loaders of positions: the editor calls the server afterwards.
    v.push_back(
        loader("TfrmImportDocPozFromExcel", "temp_importdocpozexcel", "Descarca Model Fisier", "import_pozitii.csv"));
    {
        // Two editor actions open this loader, the import by article code and the external
        // invoice's workbook import, so a change here reaches both.
        ImportExcelSpec s = loader("TfrmImportPozitiiExcelCmd_C", "temp_importdocpozexcel_cmdc", "Model Fisier",
                                   "import_pozitii_coduri.csv");
        // The only loader that sets this; the others keep the default.
        s.okButton = true;
        v.push_back(s);
    }
    {
        ImportExcelSpec s =
            loader("TfrmImportDocPozCmdFdinExcel", "acomenzi", "Descarca Model Fisier", "import_pozitii.csv");
        // Turned off for this loader alone. The order action shows its own text once the server
        // has generated the positions.
        s.loadMessage = false;
        v.push_back(s);
    }
    // Serves the action whose caption ends in (excel). The similar caption without it reads a .txt
    // file into temp_impcod and never opens this window.
    v.push_back(loader("TfrmImportDocPozPrinCoduriExcel", "temp_importdocpozprincoduriexcel", "Descarca Model Fisier",
                       "import_pozitii_coduri.csv"));
    v.push_back(loader("TfrmImportDocPozFromExcelVaru", "temp_imp_poz_excel_codbare_producator",
                       "Descarca Model Fisier", "import_pozitii_cod_bare.csv"));
    v.push_back(loader("TfrmImportDocPozDinExcelVavaroEtransp", "temp_importdocpozexcel_vavaro",
                       "Descarca Model Fisier", "import_pozitii.csv"));
    v.push_back(loader("TfrmImportDocPozDinExcelOdeon", "temp_importdocpozexcel_odeon", "Descarca Model Fisier",
                       "import_pozitii.csv"));
    // Its action first checks the own company's code against a short list and raises an error
    // before the window opens if it is not there.
    v.push_back(loader("TfrmImportDocPozDinExcelVuvudazo", "temp_importdocpozexcel_vuvudazo", "Descarca Model Fisier",
                       "import_pozitii.csv"));

    // Direct importers: their own button imports into the editor's document.
    v.push_back(direct("TfrmImportFacturiWhiteDecorExcel", "apoz_factf",
                       "SELECT o_white_decor_import_facturi_furnizori(:pdatadoc, :ptipdoc, :pnrdoc)",
                       "Nu s-a generat niciun document", "import_pozitii.csv", "Nu s-a ales niciun fisier..."));
    // Same table, call and texts as the entry above; only the class name differs, because two
    // actions open them under separate captions. Keep the two in step.
    v.push_back(direct("TfrmImportFacturiExtWhiteDecorExcel", "apoz_factf",
                       "SELECT o_white_decor_import_facturi_furnizori(:pdatadoc, :ptipdoc, :pnrdoc)",
                       "Nu s-a generat niciun document", "import_pozitii.csv", "Nu s-a ales niciun fisier..."));
    // The older editor's text import also stages under the name temp_mondial, with the single
    // column rand, so renaming the table here does not move that path.
    v.push_back(direct("TfrmImportFacturiMondialExcel", "temp_mondial",
                       "SELECT * FROM o_import_factura_asigurari_mondial_din_excel(:pdata_doc, :ptip_doc, :pnr_doc, "
                       ":pemitent)",
                       "Nu s-a generat nici un document", nullptr));
    v.push_back(direct("TfrmImportFacturiMondialExcel2020", "temp_mondial20",
                       "SELECT * FROM o_import_factura_asigurari_mondial_din_excel_2020(:pdata_doc, :ptip_doc, "
                       ":pnr_doc, :pemitent)",
                       "Nu s-a generat nici un document", nullptr, "Nu s-a ales niciun fisier..."));
    v.push_back(direct("TfrmImportFacturaEurolifeExcel", "temp_eurolife",
                       "SELECT * FROM o_import_factura_asigurari_eurolife(:pdata_doc, :ptip_doc, :pnr_doc, :pemitent)",
                       "Nu s-au generat secventele documentului ", "import_pozitii.csv",
                       "Nu s-a ales niciun fisier..."));
    // Its action opens the window even when the document already has positions; the other direct
    // actions refuse in that case.
    v.push_back(direct("TfrmImportFacturiGOTHAER", "temp_gothaer",
                       "SELECT o_import_facturi_gothaer_din_excel(:pemitent, :pdatadoc, :ptipdoc, :pnrdoc)",
                       "Nu s-a generat nici un document", "import_pozitii.csv"));
    v.push_back(direct("TfrmImportFacturiCuIdServiciu", "temp_fact_id_serv",
                       "SELECT o_import_facturi_id_serviciu_din_excel(:pemitent, :pdatadoc, :ptipdoc, :pnrdoc)",
                       "Nu s-a generat nici un document", "import_pozitii.csv"));
    v.push_back(direct("TfrmImportFacturiBlueAir", "temp_blueair",
                       "SELECT o_import_factura_blueair_din_excel(:pemitent, :pdatadoc, :ptipdoc, :pnrdoc)",
                       "Nu s-au importat pozitiile! ", "import_pozitii.csv"));
    return v;
}

} // namespace

const std::vector<ImportExcelSpec>& importExcelMembers()
{
    // A local static is initialised on the first call, once even if threads race for it, and lives
    // until the program ends. As the vector is const and never grows, pointers to its elements
    // stay valid.
    static const std::vector<ImportExcelSpec> members = build();
    return members;
}

// The match is exact and case-sensitive. An unknown name gives nullptr, which the caller must
// test; a found entry belongs to the static table and must not be deleted.
const ImportExcelSpec* findMember(const QString& className)
{
    // The loop variable has to be a reference: the address returned would otherwise point at a
    // copy that dies with the iteration.
    for (const ImportExcelSpec& s : importExcelMembers())
        if (s.className == className)
            return &s;
    return nullptr;
}

} // namespace yrk::importers
