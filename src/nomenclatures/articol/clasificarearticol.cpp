// The nomenclatures that classify an article: units, the article-group tree,
// brands, colours, the activity tree, declaration-394 groups, posting
// groups, price groups and the groups under which partners list articles.

#include "core/helpers.h"
#include "nomenclatures/articol/formasatelit.h"
#include "nomenclatures/articol/registerforms.h"
#include "nomenclatures/nomenclatureform.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/services.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace yrk::nomenclatures::articol {

namespace {

// The form name TfrmUm is what lookups in other forms ask for, such as the unit field of the
// excise codes, so it has to change together with them. The unit itself is the key, and the query
// also returns the inactive units.
NomenclatureSpec specUm()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmUm");
    s.caption = QStringLiteral("Unitati de masura");
    s.datasetName = QStringLiteral("dsUm");
    s.sql = QStringLiteral(R"(select * from um order by um)");
    s.updateTable = QStringLiteral("um");
    s.keyFields = {QStringLiteral("um")};
    s.columns = {col("um", "UM"),
                 col("um_inf", "UM inf"),
                 col("putere", "Putere"),
                 col("da_nu_nr_etichete_cb", "NrEticheteCb"),
                 col("da_nu_cant_intreg", "CantIntreg"),
                 col("discontinued", "Inactiv")};
    s.filterRow = true;
    s.guard = CloseGuard::State;
    s.defaults = {defaultActive()};
    return s;
}

// The group tree lives in one table: a row names its parent group in grupa_articol_sup. The parent
// is picked through TfrmGrupa_articol_sup, a second form over the same table, so the picker has
// its own dataset and does not move the row being edited here.
NomenclatureSpec specGrupaArticol()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmGrupa_articol");
    s.caption = QStringLiteral("Grupe articole");
    s.datasetName = QStringLiteral("dsGrupa_articol");
    // A group marked inactive drops out at the next query. In SQL a null discontinued fails this
    // test as well, so a new group needs an explicit false to stay in the list.
    s.sql = QStringLiteral(R"(select * from grupa_articol where not discontinued order by grupa_articol)");
    s.updateTable = QStringLiteral("grupa_articol");
    s.keyFields = {QStringLiteral("grupa_articol")};
    s.columns = {col("grupa_articol", "GrupaArticol"), col("grupa_articol_sup", "GrupaArticolSup"),
                 col("den_grupa_articol", "DenumireGrupaArticol"), col("discontinued", "Inactiv")};
    s.filterRow = true;
    s.guard = CloseGuard::State;
    s.defaults = {defaultActive()};
    // Each pair gives the picker's field first and the field filled here second. Picking the row
    // whose grupa_articol is A1 writes A1 into grupa_articol_sup of the current row and leaves its
    // own grupa_articol alone.
    s.lookups = {Lookup{{QStringLiteral("grupa_articol_sup")},
                        QStringLiteral("TfrmGrupa_articol_sup"),
                        {{QStringLiteral("grupa_articol"), QStringLiteral("grupa_articol_sup")}},
                        {},
                        {}}};
    return s;
}

// Reads and updates the same table as TfrmGrupa_articol, but without the test on discontinued, so
// the query still delivers inactive groups as possible parents.
NomenclatureSpec specGrupaArticolSup()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmGrupa_articol_sup");
    s.caption = QStringLiteral("Grupa articol superioara");
    s.datasetName = QStringLiteral("dsGrupa_articol_sup");
    s.sql = QStringLiteral(R"(select * from grupa_articol order by grupa_articol)");
    s.updateTable = QStringLiteral("grupa_articol");
    s.keyFields = {QStringLiteral("grupa_articol")};
    s.columns = {col("grupa_articol", "GrupaArticol"), col("grupa_articol_sup", "GrupaArticolSup"),
                 col("den_grupa_articol", "DenumireGrupaArticol"), col("discontinued", "Inactiv")};
    s.filterRow = true;
    s.guard = CloseGuard::State;
    return s;
}

// The source is a view that adds grupa_articol_sup_2, a further level above the parent. The list
// is therefore read-only, has no update table or key, and its navigator offers just moving and
// refreshing; edits go through TfrmGrupa_articol.
NomenclatureSpec specGrupaArticolLookUp()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmGrupa_articol_LookUp");
    s.caption = QStringLiteral("Grupe articole");
    s.datasetName = QStringLiteral("dsGrupa_articol_LookUp");
    s.sql = QStringLiteral(R"(select * from view_grupa_articol_nivele order by grupa_articol)");
    s.readOnly = true;
    s.columns = {col("grupa_articol", "GrupaArticol"), col("grupa_articol_sup", "GrupaArticolSup"),
                 col("den_grupa_articol", "DenumireGrupaArticol"), col("grupa_articol_sup_2", "GrupaArticolSup2"),
                 col("discontinued", "inactiv")};
    s.navigatorButtons = NavMoves | NavRefresh;
    return s;
}

// The picker over the group levels; its button opens the group list for
// upkeep, whose changes it shows on its next showing.
class TfrmGrupa_articol_LookUp : public NomenclatureForm {
public:
    TfrmGrupa_articol_LookUp() : NomenclatureForm(specGrupaArticolLookUp())
    {
        auto* b = new QPushButton(QStringLiteral("Actualizari grupa_articol"), this);
        b->setObjectName(QStringLiteral("cxButton2"));
        // The group form is asked for at the click and not in the constructor, so building this
        // picker does not call for it. If the registry returns null, the click does nothing.
        connect(b, &QPushButton::clicked, this, [] {
            if (ui::Form* f = ui::FormRegistry::instance().get(QStringLiteral("TfrmGrupa_articol")))
                f->showModal();
        });
        buttonRow()->insertWidget(0, b);
    }
};

// The brand name is its own key, with no separate code, so renaming a brand changes the key by
// which its row is found.
NomenclatureSpec specBrand()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmBrand");
    s.caption = QStringLiteral("Brand");
    s.datasetName = QStringLiteral("dsBrand");
    s.sql = QStringLiteral(R"(select * from brand order by brand)");
    s.updateTable = QStringLiteral("brand");
    s.keyFields = {QStringLiteral("brand")};
    s.columns = {col("brand", "Brand"), col("discontinued", "inactiv")};
    s.inactiveFilter = InactiveFilter::None; // retired brands can still be picked
    s.guard = CloseGuard::State;
    return s;
}

// This spec goes to the constructor of TfrmCuloare and is not registered by itself. The query must
// keep delivering cod_culoare, because the swatch is painted from it as well as the row being
// keyed by it. There is no order by, so the server decides the order of the rows.
NomenclatureSpec specCuloare()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmCuloare");
    s.caption = QStringLiteral("Culori");
    s.datasetName = QStringLiteral("dsCuloare");
    s.sql = QStringLiteral(R"(select * from articol_culoare)");
    s.updateTable = QStringLiteral("articol_culoare");
    s.keyFields = {QStringLiteral("cod_culoare")};
    s.columns = {col("cod_culoare", "CodCuloare"), col("den_culoare", "DenumireCuloare"),
                 col("discontinued", "Inactiv")};
    s.search.fields = {QStringLiteral("den_culoare"), QStringLiteral("cod_culoare")};
    return s;
}

// The colours, with a swatch of the current one.
class TfrmCuloare : public NomenclatureForm {
public:
    TfrmCuloare() : NomenclatureForm(specCuloare())
    {
        m_mostra = new QFrame(this);
        m_mostra->setObjectName(QStringLiteral("Panel1"));
        m_mostra->setFrameShape(QFrame::Box);
        // A child widget does not fill its background by default. Without this the Window colour
        // set in coloreaza would not show inside the frame.
        m_mostra->setAutoFillBackground(true);
        m_mostra->setMinimumSize(60, 24);
        buttonRow()->insertWidget(0, m_mostra);
        // Both signals lead to the same repaint, which reads the state of the dataset afresh each
        // time, so it does not matter which of them comes first or whether both come.
        connect(dataset(), &db::Dataset::currentChanged, this, [this] { coloreaza(); });
        connect(dataset(), &db::Dataset::reset, this, [this] { coloreaza(); });
    }

private:
    // Repaints the swatch for the current row. The colour starts as the neutral button colour, so
    // a closed dataset, no current row, an empty code or a reported error ends with a neutral
    // swatch and not with the colour of the row shown before.
    void coloreaza()
    {
        ui::WaitCursor wait;
        QColor culoare = palette().color(QPalette::Button);
        try {
            const db::Dataset* ds = dataset();
            if (ds->isOpen() && ds->currentRow() >= 0) {
                const QString cod = ds->field(QStringLiteral("cod_culoare")).asString().trimmed();
                if (!cod.isEmpty()) {
                    const int c = core::CuloareDinHex(cod);
                    // The number holds red in its lowest byte, then green, then blue, the reverse
                    // of Qt's own packed order, so the bytes are taken apart one by one. For c =
                    // 0xFF8000 red is 0x00 = 0, green is 0x80 = 128 and blue is 0xFF = 255, which
                    // gives QColor(0, 128, 255).
                    culoare = QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
                }
            }
        } catch (const db::UserError& e) {
            // After the message the method goes on to the painting below with the neutral colour.
            // Only db::UserError is handled here; other exceptions pass on to the caller.
            ui::dialogs().error(e.message());
        }
        // The palette is changed on a copy and handed back, since the widget repaints only when
        // setPalette gives it the new one.
        QPalette p = m_mostra->palette();
        p.setColor(QPalette::Window, culoare);
        m_mostra->setPalette(p);
    }

    // Owned by the form as its Qt parent. It is created before the signals are connected, because
    // coloreaza uses it without a null check.
    QFrame* m_mostra = nullptr;
};

// A tree in one table like the article groups, with the parent named in activitate_superioara. The
// query already leaves inactive activities out, and discontinued is not among the columns, so the
// flag is neither seen nor changed in this grid.
NomenclatureSpec specActivitate()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmActivitate");
    s.caption = QStringLiteral("Activitati");
    s.datasetName = QStringLiteral("dsActivitate");
    s.sql = QStringLiteral(R"(select * from activitate where not discontinued order by activitate)");
    s.updateTable = QStringLiteral("activitate");
    s.keyFields = {QStringLiteral("activitate")};
    s.readBackAfterPost = false;
    s.columns = {col("activitate", "Activitate"), col("activitate_superioara", "ActivitateSuperioara")};
    s.inactiveFilter = InactiveFilter::None;
    s.guard = CloseGuard::Shared;
    s.translate = false;
    // The picker's activitate lands in activitate_superioara: choosing activity 10 as parent of
    // 101 writes 10 into the parent field of row 101.
    s.lookups = {Lookup{{QStringLiteral("activitate_superioara")},
                        QStringLiteral("TfrmActivitate_sup"),
                        {{QStringLiteral("activitate"), QStringLiteral("activitate_superioara")}},
                        {},
                        {}}};
    return s;
}

// The parent picker over the same table, with its own dataset and an explicitly named connection.
// Unlike the parent picker of the article groups, its query hides inactive entries, so a retired
// activity cannot be chosen as a new parent, while rows that already name it keep it.
NomenclatureSpec specActivitateSup()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmActivitate_sup");
    s.caption = QStringLiteral("Activitate superioara");
    s.datasetName = QStringLiteral("dsActivitate_sup");
    s.connection = Connection::ConYRK;
    s.sql = QStringLiteral(R"(select * from activitate where not discontinued order by activitate)");
    s.updateTable = QStringLiteral("activitate");
    s.keyFields = {QStringLiteral("activitate")};
    s.columns = {col("activitate", "Activitate"), col("activitate_superioara", "ActivitateSuperioara")};
    s.inactiveFilter = InactiveFilter::None;
    s.showRefresh = ShowRefresh::Requery;
    s.guard = CloseGuard::State;
    s.translate = false;
    return s;
}

// Rows are found by cod_gr_articol_394 but sorted by gr_articol_394, so the latter can be reworded
// without touching the key, and the row then moves in the list at the next query.
NomenclatureSpec specGrArticol394()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmGr_articol_394");
    s.caption = QStringLiteral("Grupe articole D394");
    s.datasetName = QStringLiteral("dsGr_articol_394");
    s.sql = QStringLiteral(R"(select * from gr_articol_394 order by gr_articol_394)");
    s.updateTable = QStringLiteral("gr_articol_394");
    s.keyFields = {QStringLiteral("cod_gr_articol_394")};
    s.columns = {col("cod_gr_articol_394"), col("gr_articol_394"), col("discontinued")};
    s.filterRow = true;
    s.guard = CloseGuard::State;
    s.translate = false;
    return s;
}

// Besides its key and two flags, a group carries three pairs of accounts. In each pair the conts_
// and conta_ fields share a suffix, on which the loop below relies.
NomenclatureSpec specGrArtContare()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmGr_art_contare");
    s.caption = QStringLiteral("Grupe articole contare");
    s.datasetName = QStringLiteral("dsGr_art_contare");
    s.sql = QStringLiteral(R"(select * from gr_art_contare order by gr_art_contare)");
    s.updateTable = QStringLiteral("gr_art_contare");
    s.keyFields = {QStringLiteral("gr_art_contare")};
    s.columns = {col("gr_art_contare", "GrupaArticolContare"),
                 col("conts_cump"),
                 col("conta_cump"),
                 col("conts_chelt"),
                 col("conta_chelt"),
                 col("conts_vanz"),
                 col("conta_vanz"),
                 col("da_nu_stocabil"),
                 col("da_nu_produs")};
    s.inactiveFilter = InactiveFilter::None;
    s.guard = CloseGuard::State;
    // Builds one account lookup for each pair. For cump the names become conts_cump and
    // conta_cump; the picker opens from conts_cump and its conts and conta fill both fields from
    // one chosen row, so the two belong together. The suffixes must match the columns listed
    // above, and a new pair needs an entry in both places.
    for (const char* pereche : {"cump", "chelt", "vanz"}) {
        const QString conts = QStringLiteral("conts_") + QLatin1String(pereche);
        const QString conta = QStringLiteral("conta_") + QLatin1String(pereche);
        s.lookups.push_back(Lookup{{conts},
                                   QStringLiteral("TfrmConta"),
                                   {{QStringLiteral("conts"), conts}, {QStringLiteral("conta"), conta}},
                                   {},
                                   {}});
    }
    return s;
}

// The parent gr_articol_pret_sup has no lookup here, unlike in the article-group tree. The two
// percentage columns carry captions shorter than their field names; code that reads the dataset
// needs the full names, such as proc_abatere_pret_raft.
NomenclatureSpec specGrArticolPret()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmGrArticolPret");
    s.caption = QStringLiteral("Grupe articol pret");
    s.datasetName = QStringLiteral("dsGrArticolPret");
    s.sql = QStringLiteral(R"(select * from gr_articol_pret order by gr_articol_pret)");
    s.updateTable = QStringLiteral("gr_articol_pret");
    s.keyFields = {QStringLiteral("gr_articol_pret")};
    s.columns = {col("gr_articol_pret"), col("gr_articol_pret_sup"), col("proc_abatere_pret_raft", "proc_abatere"),
                 col("proc_adaos_preferat", "proc_adaos"), col("discontinued", "inactiv")};
    s.filterRow = true;
    s.inactiveFilter = InactiveFilter::None;
    s.defaults = {defaultActive()};
    return s;
}

// The key is the partner together with the group, so the same group name may stand under two
// partners as two separate rows. This form is also the picker used by TfrmArticolGrupaLaPartener.
NomenclatureSpec specGrupaLaPartener()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmGrupaLaPartener");
    s.caption = QStringLiteral("Grupe articole la partener");
    s.datasetName = QStringLiteral("dsGrupaLaPartener");
    s.sql = QStringLiteral(R"(select * from site_gr_art)");
    s.updateTable = QStringLiteral("site_gr_art");
    s.keyFields = {QStringLiteral("partener"), QStringLiteral("gr_art")};
    s.columns = {col("partener", "Partener"), col("gr_art", "GrupaArticol")};
    s.inactiveFilter = InactiveFilter::None;
    s.lookups = {lookup("partener", "TfrmPartener")};
    return s;
}

// The key is article and partner, without the group, so an article has one group per partner, and
// moving it to another group changes the row and does not add one. The :articol parameter is bound
// by FormaSatelit, so the spec works only inside that class.
NomenclatureSpec specArticolGrupaLaPartener()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmArticolGrupaLaPartener");
    s.caption = QStringLiteral("Grupa articolului la partener");
    s.datasetName = QStringLiteral("dsArtGrPart");
    s.sql = QStringLiteral(R"(select * from articol_site_gr_art where articol = :articol)");
    s.updateTable = QStringLiteral("articol_site_gr_art");
    s.keyFields = {QStringLiteral("articol"), QStringLiteral("partener")};
    s.columns = {col("articol", "Articol"), col("partener", "Partener"), col("gr_art", "GrupaArticol")};
    s.inactiveFilter = InactiveFilter::None;
    s.guard = CloseGuard::CloseDataset;
    s.okButton = false;
    // One chosen row of the partner groups fills both partener and gr_art, which keeps the pair
    // one that exists in site_gr_art. Filling the partner alone could leave a group that belongs
    // to another partner.
    s.lookups = {Lookup{{QStringLiteral("partener")},
                        QStringLiteral("TfrmGrupaLaPartener"),
                        {{QStringLiteral("partener"), QStringLiteral("partener")},
                         {QStringLiteral("gr_art"), QStringLiteral("gr_art")}},
                        {},
                        {}}};
    return s;
}

} // namespace

// Forms wholly described by a spec go through registerNomenclature, and those with a class of
// their own through registerFormClass. The names given here must equal the className in the spec,
// since lookups and buttons find forms by that string.
void registerClasificareForms()
{
    registerNomenclature(specUm());
    registerNomenclature(specGrupaArticol());
    registerNomenclature(specGrupaArticolSup());
    ui::registerFormClass<TfrmGrupa_articol_LookUp>(QStringLiteral("TfrmGrupa_articol_LookUp"));
    registerNomenclature(specBrand());
    ui::registerFormClass<TfrmCuloare>(QStringLiteral("TfrmCuloare"));
    registerNomenclature(specActivitate());
    registerNomenclature(specActivitateSup());
    registerNomenclature(specGrArticol394());
    registerNomenclature(specGrArtContare());
    registerNomenclature(specGrArticolPret());
    registerNomenclature(specGrupaLaPartener());
    // FormaSatelit serves more than one spec and takes it as a constructor argument, so a factory
    // is registered in place of a class. The spec is built anew each time the factory runs.
    ui::FormRegistry::instance().registerForm(QStringLiteral("TfrmArticolGrupaLaPartener"),
                                              [] { return new FormaSatelit(specArticolGrupaLaPartener()); });
}

} // namespace yrk::nomenclatures::articol
