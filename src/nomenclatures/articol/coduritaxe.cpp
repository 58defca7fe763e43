// Tax and customs codes of articles: customs tariff positions, excise codes,
// the SAF-T tax codes, the NC and CPV lists of the general database, the CPV
// codes of acquisitions and the green-tax classes with their values.

#include "nomenclatures/articol/registerforms.h"
#include "nomenclatures/nomenclatureform.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"

#include <QLabel>
#include <QVBoxLayout>

namespace yrk::nomenclatures::articol {

namespace {

// The tariff position is the key. The SAF-T position is kept beside it as a separate field without
// a lookup, so the two codes may differ.
NomenclatureSpec specTarifVamal()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmTarif_Vamal");
    s.caption = QStringLiteral("Tarif vamal");
    s.datasetName = QStringLiteral("dsTarif_Vamal");
    s.sql = QStringLiteral(R"(select * from tarif_vamal order by poz_tarifara)");
    s.updateTable = QStringLiteral("tarif_vamal");
    s.keyFields = {QStringLiteral("poz_tarifara")};
    s.columns = {col("poz_tarifara", "PozTarifara"), col("den_poz_tarifara", "DenumirePozTarifara"),
                 col("proc_taxa_vamala", "%TaxaVamala"), col("saft_poz_tarifara", "SaftPozitieTarifara"),
                 col("discontinued", "Inactiv")};
    s.guard = CloseGuard::State;
    s.defaults = {defaultActive()};
    return s;
}

// The SAF-T code is picked from a list on the general database's connection. What is stored in
// saft_acciza is thus a copy of the picked cod_imp, which does not follow later changes in that
// list.
NomenclatureSpec specAcciza()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmAcciza");
    s.caption = QStringLiteral("Accize");
    s.datasetName = QStringLiteral("dsAcciza");
    s.sql = QStringLiteral(R"(select * from acciza order by acciza_id)");
    s.updateTable = QStringLiteral("acciza");
    s.keyFields = {QStringLiteral("acciza_id")};
    s.columns = {col("acciza_id"),   col("den_acciza"), col("cod_acciza_ro"), col("val_acciza_um"), col("um"),
                 col("saft_acciza"), col("conts"),      col("conta"),         col("discontinued")};
    s.inactiveFilter = InactiveFilter::None;
    s.showRefresh = ShowRefresh::Requery;
    s.translate = false;
    s.lookups = {lookup("um", "TfrmUm"),
                 Lookup{{QStringLiteral("saft_acciza")},
                        QStringLiteral("TfrmSaftTaxe"),
                        {{QStringLiteral("cod_imp"), QStringLiteral("saft_acciza")}},
                        {},
                        {}},
                 accountLookup(QStringLiteral("conts"), QStringLiteral("conta"))};
    return s;
}

// Excise codes are numbered by the server: the next number after the
// highest, empty on an empty table for the user to fill.
class TfrmAcciza : public NomenclatureForm {
public:
    TfrmAcciza() : NomenclatureForm(specAcciza())
    {
        // Assigning the handler replaces one that the base constructor may have set, where
        // FormaSatelit keeps and calls the earlier one. That is why the active flag is also set
        // here: defaults added to the spec should not be counted on for this form.
        dataset()->onNewRecord = [](db::Dataset& ds) {
            // The number is read when the row is begun, not when it is posted. With codes 1, 2 and
            // 7 the result is 8: gaps are not filled. On an empty table max gives null, and null +
            // 1 stays null, so the field is left empty.
            ds.setValue(QStringLiteral("acciza_id"),
                        ds.connection()->scalar(QStringLiteral("select max(acciza_id) + 1 as acciza_id from acciza")));
            ds.setValue(QStringLiteral("discontinued"), false);
        };
    }
};

// A read-only list from the general database, hence without update table or key. Its cod_imp is
// the field that the excise form copies into saft_acciza, so it must stay in the query.
NomenclatureSpec specSaftTaxe()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmSaftTaxe");
    s.caption = QStringLiteral("Taxe SAF-T");
    s.datasetName = QStringLiteral("dsSaftTaxe");
    s.connection = Connection::PgConYrkGen;
    s.sql = QStringLiteral(R"(select * from saft_taxe order by cod_imp)");
    s.readOnly = true;
    s.columns = {col("cod_imp"), col("denumire"), col("tax_description"), col("categorie_buget")};
    s.navigatorButtons = NavMoves | NavRefresh;
    s.filterRow = true;
    s.inactiveFilter = InactiveFilter::None;
    s.translate = false;
    s.exportButtons = true;
    s.exportCaption = QStringLiteral("E&xportGrid");
    s.openCaption = QStringLiteral("&Deschide");
    return s;
}

// Sorted by cnkey, which is not shown in the grid, so the order on screen need not follow the
// visible cod_nc.
NomenclatureSpec specCodNC()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmCodNC");
    s.caption = QStringLiteral("Coduri NC");
    s.datasetName = QStringLiteral("dsCodNC");
    s.connection = Connection::PgConYrkGen;
    s.sql = QStringLiteral(R"(select * from nc order by cnkey)");
    s.readOnly = true;
    s.columns = {col("cod_nc", "CodNC"), col("dm_ro", "DmRo"), col("dm_en", "DmEn")};
    s.navigatorButtons = NavMoves | NavRefresh;
    s.filterRow = true;
    s.inactiveFilter = InactiveFilter::None;
    s.translate = false;
    return s;
}

// The CPV list of the general database, read from n_cpv and not editable. The editable list is the
// separate cpv table behind Tfrmcpv.
NomenclatureSpec specCodCPV()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmCodCPV");
    s.caption = QStringLiteral("Coduri CPV");
    s.datasetName = QStringLiteral("dsCodCPV");
    s.connection = Connection::PgConYrkGen;
    s.sql = QStringLiteral(R"(select * from n_cpv order by cod_cpv)");
    s.readOnly = true;
    s.columns = {col("cod_cpv", "CodCPV"), col("den_cpv_ro", "DenumireCPV RO")};
    s.navigatorButtons = NavMoves | NavRefresh;
    s.filterRow = true;
    s.inactiveFilter = InactiveFilter::None;
    s.translate = false;
    return s;
}

// The form name is written Tfrmcpv in lower case, unlike its neighbours, and differs from
// TfrmCodCPV, which shows another table. Rows added here go to cpv and do not appear in n_cpv.
NomenclatureSpec specCpv()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("Tfrmcpv");
    s.caption = QStringLiteral("CPV");
    s.datasetName = QStringLiteral("dscpv");
    s.sql = QStringLiteral(R"(select * from cpv order by cod_cpv)");
    s.updateTable = QStringLiteral("cpv");
    s.keyFields = {QStringLiteral("cod_cpv")};
    s.columns = {col("cod_cpv"), col("den_cpv")};
    s.inactiveFilter = InactiveFilter::EmptyActive;
    s.guard = CloseGuard::State;
    s.translate = false;
    s.search.fields = {QStringLiteral("cod_cpv"), QStringLiteral("den_cpv")};
    return s;
}

// A class holds its name, legal basis and unit but no amount. The amounts are in taxa_verde_val,
// so that they can change by date while the class stays the same.
NomenclatureSpec specTaxaVerde()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmTaxa_verde");
    s.caption = QStringLiteral("Taxa verde");
    s.datasetName = QStringLiteral("dsTaxa_verde");
    s.sql = QStringLiteral(R"(select * from taxa_verde order by taxa_verde)");
    s.updateTable = QStringLiteral("taxa_verde");
    s.keyFields = {QStringLiteral("taxa_verde")};
    s.columns = {col("taxa_verde"), col("den_taxa_verde"), col("temei_legal"), col("um"),
                 col("discontinued", "inactiv")};
    s.translate = false;
    return s;
}

// The green-tax classes and, below, the values in time of the current class.
class TfrmTaxa_verde : public NomenclatureForm {
public:
    TfrmTaxa_verde() : NomenclatureForm(specTaxaVerde())
    {
        // The values use the connection of the master dataset, so both tables are read from the
        // same database.
        dsTaxa_verde_val = new db::Dataset(dataset()->connection(), this);
        dsTaxa_verde_val->setObjectName(QStringLiteral("dsTaxa_verde_val"));
        dsTaxa_verde_val->setSql(
            QStringLiteral(R"(select * from taxa_verde_val where taxa_verde = :taxa_verde order by taxa_verde)"));
        // The key is class and application date together: a class with values from two dates has
        // two rows, and a second value for the same date would have the same key.
        dsTaxa_verde_val->setUpdateTable(QStringLiteral("taxa_verde_val"),
                                         {QStringLiteral("taxa_verde"), QStringLiteral("data_aplicare")});
        dsTaxa_verde_val->setRefreshAfterPost(true);
        dsTaxa_verde_val->setMaster(
            dataset(), {{QStringLiteral("taxa_verde"), QStringLiteral("taxa_verde"), QStringLiteral("taxa_verde")}});
        auto* valori = new grid::DataGrid(this);
        valori->setObjectName(QStringLiteral("cxGrid2"));
        valori->setDataset(dsTaxa_verde_val);
        grid::GridDescription d;
        // The class is left out of the columns because the query limits the rows to one class, so
        // it would repeat the same value on every line.
        d.columns = {grid::ColumnSpec{QStringLiteral("data_aplicare")},
                     grid::ColumnSpec{QStringLiteral("val_taxa_verde")}};
        d.options.navigator = true;
        valori->setup(d);
        valori->setGridStyle(grid::standardYrk());
        body()->addWidget(valori, 1);
    }

    db::Dataset* dsTaxa_verde_val = nullptr; // owned

protected:
    // The base class runs first, so the master list has gone through its own showing before the
    // values ask for its current class. The form can be shown many times: the first showing opens
    // the values, and later ones refresh them so that changes made meanwhile appear.
    void formShow() override
    {
        NomenclatureForm::formShow();
        grid()->guarded([this] {
            if (dsTaxa_verde_val->isOpen())
                dsTaxa_verde_val->refresh();
            else
                dsTaxa_verde_val->open();
        });
    }
};

} // namespace

// The excise lookups name TfrmSaftTaxe, registered here, and TfrmUm, registered by
// registerClasificareForms, so both functions must have run before those pickers are used.
void registerCoduriTaxeForms()
{
    registerNomenclature(specTarifVamal());
    ui::registerFormClass<TfrmAcciza>(QStringLiteral("TfrmAcciza"));
    registerNomenclature(specSaftTaxe());
    registerNomenclature(specCodNC());
    registerNomenclature(specCodCPV());
    registerNomenclature(specCpv());
    ui::registerFormClass<TfrmTaxa_verde>(QStringLiteral("TfrmTaxa_verde"));
}

} // namespace yrk::nomenclatures::articol
