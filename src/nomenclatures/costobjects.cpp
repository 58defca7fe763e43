// Cost objects with their classes, groups and subgroups, and the fixed-asset
// picker through which an object is tied to an asset.

#include "core/globals.h"
#include "nomenclatures/nomenclatureform.h"
#include "nomenclatures/registerforms.h"
#include "platform/db/dataset.h"
#include "platform/ui/services.h"

namespace yrk::nomenclatures {

namespace {

// Cost objects, keyed by nr_obiect. Class, group and subgroup are three separate fields, each
// picked in its own chooser, and nr_inv ties the object to a fixed asset.
NomenclatureSpec specTfrmObiect_urm_chelt()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmObiect_urm_chelt");
    s.caption = QStringLiteral("frmObiect_urm_chelt");
    s.datasetName = QStringLiteral("dsObiect_urm_chelt");
    s.sql = QStringLiteral(R"(select * from obiect_urm_chelt order by nr_obiect)");
    s.updateTable = QStringLiteral("obiect_urm_chelt");
    s.keyFields = {QStringLiteral("nr_obiect")};
    s.columns = {col("nr_obiect", "NrObiect"),
                 col("tip_obiect_urm_chelt", "Clasa"),
                 col("tarif", "Tarif"),
                 col("tip_obiect_urm_chelt_grupa", "Grupa"),
                 col("tip_obiect_urm_chelt_subgrupa", "Subgrupa"),
                 col("magazie", "Magazie"),
                 col("loc", "Loc"),
                 col("com_int", "ComInt"),
                 col("gr_chelt_ven_postc", "GrCheltVenPostc"),
                 col("nr_inv", "NrInv"),
                 col("den_obiect", "DenumireObiect"),
                 col("partener", "Proprietar"),
                 col("emitent", "Emitent"),
                 col("coordonata_left", "CoordonataLeft"),
                 col("coordonata_top", "CoordonataTop"),
                 col("discontinued", "Inactiv")};
    s.filterRow = true;
    s.guard = CloseGuard::State;
    // One field name per lookup is enough because the chooser's list has a field of the same name:
    // nr_inv, for example, is a field here and in TfrmMifix. A field named differently on the two
    // sides would need a Lookup with an explicit map.
    s.lookups = {lookup("tip_obiect_urm_chelt", "TfrmTip_obiect_urm_chelt"),
                 lookup("tip_obiect_urm_chelt_grupa", "TfrmTip_obiect_urm_chelt_grupa"),
                 lookup("tip_obiect_urm_chelt_subgrupa", "TfrmTip_obiect_urm_chelt_subgrupa"),
                 lookup("magazie", "TfrmMagazie"),
                 lookup("loc", "TfrmLoc"),
                 lookup("com_int", "TfrmCom_int"),
                 lookup("gr_chelt_ven_postc", "TfrmGr_Chelt_Ven_Postc"),
                 lookup("nr_inv", "TfrmMifix"),
                 lookup("partener", "TfrmPartener"),
                 lookup("emitent", "TfrmEmitenti")};
    return s;
}

// Classes: a post stamps who changed the class and when.
NomenclatureSpec specTfrmTip_obiect_urm_chelt()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmTip_obiect_urm_chelt");
    s.caption = QStringLiteral("frmTip_obiect_urm_chelt");
    s.datasetName = QStringLiteral("dsTip_obiect_urm_chelt");
    s.sql = QStringLiteral(R"(select * from tip_obiect_urm_chelt order by tip_obiect_urm_chelt)");
    s.updateTable = QStringLiteral("tip_obiect_urm_chelt");
    s.keyFields = {QStringLiteral("tip_obiect_urm_chelt")};
    s.columns = {col("tip_obiect_urm_chelt", "TipObiectUrmChelt"),
                 col("den_tip_obiect_urm_chekt", "DenTipObiectUrmChelt"),
                 col("tarif", "Tarif"),
                 col("moneda", "Moneda"),
                 col("emitent_ultima_modif", "EmitentUltimaModif"),
                 col("data_ultima_modif", "DataUltimaModif"),
                 col("discontinued", "Inactiv")};
    s.guard = CloseGuard::State;
    s.lookups = {lookup("moneda", "TfrmMoneda")};
    // Runs before the record is written, so both stamps are saved in the same post as the change
    // and replace anything typed into those two columns. The issuer and the time are read at each
    // post, not when the spec is built.
    s.beforePost = [](db::Dataset& ds) {
        ds.setValue(QStringLiteral("emitent_ultima_modif"), core::gEmitent);
        ds.setValue(QStringLiteral("data_ultima_modif"), ui::clock().now());
    };
    return s;
}

// Groups and subgroups: read afresh on every show.
NomenclatureSpec specClasificare(const QString& table)
{
    // One builder serves both tables, and the screen's names are derived from the table name with
    // its first letter raised: tip_obiect_urm_chelt_grupa gives TfrmTip_obiect_urm_chelt_grupa and
    // dsTip_obiect_urm_chelt_grupa. The lookups of the cost objects spell these class names out,
    // so the derivation and those strings must agree.
    NomenclatureSpec s;
    s.className = QStringLiteral("Tfrm") + table.left(1).toUpper() + table.mid(1);
    s.caption = QStringLiteral("frm") + table.left(1).toUpper() + table.mid(1);
    s.datasetName = QStringLiteral("ds") + table.left(1).toUpper() + table.mid(1);
    // A single arg() fills both places of %1, since the table and its key column have the same
    // name. A table or column name cannot be a bound parameter, so it is put into the text.
    s.sql = QStringLiteral("select * from %1 order by %1").arg(table);
    s.updateTable = table;
    s.keyFields = {table};
    // Any table other than the group one gets the title Subgrupa, so a third table passed to this
    // builder would need its own case here.
    s.columns = {col(table, table == QLatin1String("tip_obiect_urm_chelt_grupa") ? QStringLiteral("Grupa")
                                                                                 : QStringLiteral("Subgrupa")),
                 col("discontinued", "inactiv")};
    s.showRefresh = ShowRefresh::Requery;
    s.guard = CloseGuard::State;
    return s;
}

// The fixed assets still in use (no exit document).
NomenclatureSpec specTfrmMifix()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmMifix");
    s.caption = QStringLiteral("frmMifix");
    s.datasetName = QStringLiteral("dsMifix");
    s.connection = Connection::ConYRK;
    // An asset leaves the list once data_doc_ies is filled in, so a cost object can still hold an
    // nr_inv that is no longer offered here.
    s.sql = QStringLiteral(R"(select * from mifix where data_doc_ies is null order by nr_inv)");
    s.readOnly = true;
    s.navigatorButtons = NavMoves | NavRefresh;
    s.columns = {col("nr_inv"),
                 col("den_mif"),
                 col("gr_mif"),
                 col("stare_mif"),
                 col("cod_locm"),
                 col("respons_mif"),
                 col("loc_chelt_postcalc"),
                 col("gr_chelt_ven_postc"),
                 col("com_int"),
                 col("producator")};
    // The columns listed here include no discontinued flag to filter on; the where clause alone
    // decides which assets are shown.
    s.inactiveFilter = InactiveFilter::None;
    s.guard = CloseGuard::State;
    return s;
}

} // namespace

// The two classification screens are registered under names built from these table names, so a
// change to either string also changes the class name that the cost object lookups must use.
void registerCostObjectForms()
{
    registerNomenclature(specTfrmObiect_urm_chelt());
    registerNomenclature(specTfrmTip_obiect_urm_chelt());
    registerNomenclature(specClasificare(QStringLiteral("tip_obiect_urm_chelt_grupa")));
    registerNomenclature(specClasificare(QStringLiteral("tip_obiect_urm_chelt_subgrupa")));
    registerNomenclature(specTfrmMifix());
}

} // namespace yrk::nomenclatures
