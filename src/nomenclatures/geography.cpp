// Zones, counties, localities, streets, the combined address lookup,
// countries, VAT rates, central banks, banks and bank-account types.

#include "nomenclatures/frmtara.h"
#include "nomenclatures/nomenclatureform.h"
#include "nomenclatures/registerforms.h"

namespace yrk::nomenclatures {

namespace {

// Describes the zones, the simplest list here: fields left unset keep the defaults of
// NomenclatureSpec. The functions that follow work the same way, each returning a specification by
// value that registerGeographyForms passes on. The zone's name is its own key, so it is also the
// value that counties hold.
NomenclatureSpec specTfrmZona()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmZona");
    s.caption = QStringLiteral("frmZona");
    s.datasetName = QStringLiteral("dsZona");
    s.sql = QStringLiteral(R"(select * from zona order by zona)");
    s.updateTable = QStringLiteral("zona");
    s.keyFields = {QStringLiteral("zona")};
    s.columns = {col("zona", "Zona"), col("discontinued", "Inactiv")};
    return s;
}

NomenclatureSpec specTfrmJudet()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmJudet");
    s.caption = QStringLiteral("Judet");
    s.datasetName = QStringLiteral("dsJudet");
    s.sql = QStringLiteral(R"(select * from judet order by judet)");
    s.updateTable = QStringLiteral("judet");
    s.keyFields = {QStringLiteral("judet")};
    s.columns = {col("judet", "Judet"),         col("zona", "Zona"),
                 col("cod_judet", "CodJudet"),  col("cod_postal_judet", "CodPostalJudet"),
                 col("cod_numeric_judet"),      col("reges_cod_judet"),
                 col("discontinued", "Inactiv")};
    s.search.fields = {QStringLiteral("judet"), QStringLiteral("zona")};
    s.search.focusOnShow = true;
    s.guard = CloseGuard::State;
    // The first name is the column to fill, the second the class name of the chooser, which must
    // be spelled as it is registered below. Together the lookups form a chain: a street picks its
    // locality, a locality its county, and a county its zone.
    s.lookups = {lookup("zona", "TfrmZona")};
    return s;
}

NomenclatureSpec specTfrmLocalitate()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmLocalitate");
    s.caption = QStringLiteral("Localitate");
    s.datasetName = QStringLiteral("dsLocalitate");
    // The table and its key column are both called localit, unlike the screen; the streets and
    // banks below use the same short name for their locality column.
    s.sql = QStringLiteral(R"(select * from localit order by localit)");
    s.updateTable = QStringLiteral("localit");
    s.keyFields = {QStringLiteral("localit")};
    s.columns = {col("localit", "Localitate"), col("judet", "Judet"), col("discontinued", "Inactiv")};
    s.filterRow = true;
    s.search.fields = {QStringLiteral("localit"), QStringLiteral("judet")};
    s.search.focusOnShow = true;
    s.guard = CloseGuard::State;
    s.lookups = {lookup("judet", "TfrmJudet")};
    return s;
}

NomenclatureSpec specTfrmStrada()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmStrada");
    s.caption = QStringLiteral("frmStrada");
    s.datasetName = QStringLiteral("dsStrada");
    // The streets name their connection explicitly; the other specifications here leave it at the
    // default.
    s.connection = Connection::ConYRK;
    s.sql = QStringLiteral(R"(select * from strada order by localit, strada)");
    s.updateTable = QStringLiteral("strada");
    // A street is known only together with its locality, so the same street name can stand under
    // two localities as two separate rows. Sorting by locality first keeps the streets of one
    // locality together.
    s.keyFields = {QStringLiteral("localit"), QStringLiteral("strada")};
    s.columns = {col("localit"), col("strada")};
    s.showRefresh = ShowRefresh::Requery;
    s.inactiveFilter = InactiveFilter::None; // streets have no inactive flag
    s.guard = CloseGuard::State;
    s.lookups = {lookup("localit", "TfrmLocalitate")};
    return s;
}

// Locality, county and country in one row for the structured addresses of
// the partner forms. Of several active counties whose names differ only in
// letter case one gives the county code, so that every locality of such a
// county shows the same code.
NomenclatureSpec specTfrmlocalitate_judet_tara()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("Tfrmlocalitate_judet_tara");
    s.caption = QStringLiteral("frmlocalitate_judet_tara");
    s.datasetName = QStringLiteral("dslocalitate_judet_tara");
    // The inner select keeps one active county for each upper-case name: if Cluj and CLUJ are both
    // active, the first in the order by judet supplies the code. Joining straight to judet would
    // list each locality of that county twice. PostgreSQL requires the order by to begin with the
    // distinct on expression, so the two must be changed together. The left join keeps localities
    // whose county is not found or is inactive; their cod_judet is null.
    s.sql = QStringLiteral(R"(
select localitate_judet_tara.localitate, localitate_judet_tara.judet,
       localitate_judet_tara.cod_postal_localitate, localitate_judet_tara.cod_iso_tara, j.cod_judet
from localitate_judet_tara
left join (select distinct on (upper(judet)) judet, cod_judet
           from judet
           where not discontinued
           order by upper(judet), judet) j on upper(j.judet) = upper(localitate_judet_tara.judet)
order by localitate_judet_tara.localitate
)");
    // The rows come from a join, so there is no single table to write them back to; the
    // specification therefore has no update table or key fields, and the navigator offers only
    // moves and refresh.
    s.readOnly = true;
    s.navigatorButtons = NavMoves | NavRefresh;
    s.columns = {col("localitate", "Localitate"), col("judet", "Judet"), col("cod_postal_localitate", "CodPostal"),
                 col("cod_iso_tara", "Cod ISO Tara"), col("cod_judet", "CodJudet")};
    s.filterRow = true;
    s.inactiveFilter = InactiveFilter::None;
    return s;
}

NomenclatureSpec specTfrmTVA()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmTVA");
    s.caption = QStringLiteral("frmTVA");
    s.datasetName = QStringLiteral("dsTVA");
    s.sql = QStringLiteral(R"(select * from tva order by proc_tva)");
    s.updateTable = QStringLiteral("tva");
    // The key is id_tva, which the grid does not show. The percentage could not serve as the key
    // if the same rate is entered for two periods: two rows of 19 with different data_aplicare
    // values remain distinct through their id.
    s.keyFields = {QStringLiteral("id_tva")};
    s.columns = {col("proc_tva", "ProcTVA"), col("gr_tva", "GrTVA"), col("data_aplicare", "DataAplicare"),
                 col("data_sf_aplicare", "DataSfAplicare"), col("discontinued", "Inactiv")};
    // Only this specification gives new rows a default value; the other lists in this group leave
    // defaults unset.
    s.defaults = {defaultActive()};
    s.guard = CloseGuard::State;
    return s;
}

NomenclatureSpec specTfrmBanca_centrala()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmBanca_centrala");
    s.caption = QStringLiteral("frmBancaCentrala");
    s.datasetName = QStringLiteral("dsBanca_centrala");
    s.sql = QStringLiteral(R"(select * from banca_centrala order by banca_centrala)");
    s.updateTable = QStringLiteral("banca_centrala");
    s.keyFields = {QStringLiteral("banca_centrala")};
    // The list has no discontinued column, so the inactive filter further down cannot be the usual
    // one.
    s.columns = {col("banca_centrala", "BancaCentrala"), col("conta_banca_centrala", "ContaBancaCentrala"),
                 col("format_export_op", "FormatExportOP")};
    s.filterRow = true;
    s.translate = false;
    s.inactiveFilter = InactiveFilter::EmptyActive; // central banks have no inactive flag
    s.guard = CloseGuard::State;
    return s;
}

NomenclatureSpec specTfrmBanca()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmBanca");
    s.caption = QStringLiteral("frmBanca");
    s.datasetName = QStringLiteral("dsBanca");
    s.sql = QStringLiteral(R"(select * from banca order by banca)");
    s.updateTable = QStringLiteral("banca");
    s.keyFields = {QStringLiteral("banca")};
    s.columns = {col("banca", "Banca"),
                 col("da_nu_trezorerie", "Trezorerie"),
                 col("banca_centrala", "BancaCentrala"),
                 col("localit", "Localit"),
                 col("swift", "SWIFT"),
                 col("cod_bic", "CodBIC"),
                 col("cod_bnr", "CodBNR"),
                 col("discontinued", "Inactiv")};
    s.filterRow = true;
    s.search.fields = {QStringLiteral("banca")};
    // With banca as the only search field there is no other column to switch to, so the search
    // stays on it.
    s.search.fixedColumn = true;
    s.search.groupCaption = QStringLiteral(" Caut Banca ");
    s.search.focusOnShow = true;
    s.guard = CloseGuard::State;
    // Both choosers are registered below under these names. The central bank and the locality are
    // stored by name, as those are the key columns of their own tables.
    s.lookups = {lookup("banca_centrala", "TfrmBanca_centrala"), lookup("localit", "TfrmLocalitate")};
    return s;
}

NomenclatureSpec specTfrmTip_cont_banca()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmTip_cont_banca");
    s.caption = QStringLiteral("frmTip_cont_banca");
    s.datasetName = QStringLiteral("dsTip_cont_banca");
    s.sql = QStringLiteral(R"(select * from tip_cont_banca)");
    s.updateTable = QStringLiteral("tip_cont_banca");
    s.keyFields = {QStringLiteral("tip_cont_banca")};
    s.columns = {col("tip_cont_banca", "TipContBanca"), col("discontinued", "Inactiv")};
    return s;
}

} // namespace

// Makes the screens of this group known by class name, which is how the lookups above refer to
// them. Registration has to come before a screen or one of its choosers is asked for by name. A
// new list needs both its specification function and a line here; the function alone has no
// effect.
void registerGeographyForms()
{
    registerNomenclature(specTfrmZona());
    registerNomenclature(specTfrmJudet());
    registerNomenclature(specTfrmLocalitate());
    registerNomenclature(specTfrmStrada());
    registerNomenclature(specTfrmlocalitate_judet_tara());
    registerNomenclature(specTfrmTVA());
    registerNomenclature(specTfrmBanca_centrala());
    registerNomenclature(specTfrmBanca());
    registerNomenclature(specTfrmTip_cont_banca());
    // The countries are registered as a class and not as a specification, because TfrmTara adds
    // its links in its own constructor and builds its specification there. A specification alone
    // would give the list without the links.
    ui::registerFormClass<TfrmTara>(QStringLiteral("TfrmTara"));
}

} // namespace yrk::nomenclatures
