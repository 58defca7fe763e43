// The satellites of an article (names per language, dealer and expense
// percentages, components, packing, further EAN codes, animal details and
// the prices at suppliers) and the small nomenclatures they pick from.

#include "core/globals.h"
#include "nomenclatures/articol/formasatelit.h"
#include "nomenclatures/articol/frmarticolforma.h"
#include "nomenclatures/articol/preturiarticol.h"
#include "nomenclatures/articol/registerforms.h"
#include "nomenclatures/nomenclatureform.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/errortext.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/services.h"

#include <QLabel>
#include <QVBoxLayout>

namespace yrk::nomenclatures::articol {

namespace {

// The article the article form shows (empty when none).
QString articolulFormei()
{
    // qobject_cast gives null both when no form exists and when the form found is of another
    // class, so one test below covers the two cases.
    auto* f =
        qobject_cast<TfrmArticolForma*>(ui::FormRegistry::instance().existing(QStringLiteral("TfrmArticolForma")));
    // An empty dataset is still accepted while it is being edited, so that the name of a first
    // article being entered can be read before there is any saved record.
    if (!f || !f->dsArticol->isOpen() || (f->dsArticol->isEmpty() && !f->dsArticol->isEditing()))
        return {};
    return f->dsArticol->field(QStringLiteral("articol")).asString();
}

// ---------------------------------------------------------------------------
// nomenclatures the satellites pick from

NomenclatureSpec specLang()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmLang");
    s.caption = QStringLiteral("Limbi");
    s.datasetName = QStringLiteral("dsLang");
    s.sql = QStringLiteral(R"(select * from lang order by lang)");
    s.updateTable = QStringLiteral("lang");
    // The name is the key here and in most of the small nomenclatures below, with no separate id
    // behind it; the satellites hold this same text in their own lang column.
    s.keyFields = {QStringLiteral("lang")};
    s.columns = {col("lang"), col("da_nu_traducere_articol")};
    // The columns include no discontinued flag, so filtering by inactive rows is turned off. The
    // nomenclatures that do have the flag leave this setting at its default.
    s.inactiveFilter = InactiveFilter::None;
    s.guard = CloseGuard::State;
    return s;
}

NomenclatureSpec specTipDealer()
{
    // The dealer types offered to specArticolTipDealer(), which finds this screen by the className
    // below; the two strings have to stay equal.
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmTip_Dealer");
    s.caption = QStringLiteral("Tipuri dealer");
    s.datasetName = QStringLiteral("dsTip_Dealer");
    s.sql = QStringLiteral(R"(select * from tip_dealer order by tip_dealer)");
    s.updateTable = QStringLiteral("tip_dealer");
    s.keyFields = {QStringLiteral("tip_dealer")};
    s.columns = {col("tip_dealer", "TipDealer"), col("proc_dealer", "%Dealer"),
                 col("tip_politica_pret", "TipPoliticaPret"), col("discontinued", "Inactiv")};
    s.guard = CloseGuard::State;
    // The list has a discontinued column, so new rows get their starting state from
    // defaultActive() and do not wait for the user to fill it in.
    s.defaults = {defaultActive()};
    return s;
}

NomenclatureSpec specTipCheltPr()
{
    // The expense types picked in specArticolCheltPr(). The tip_chelt_pr text chosen there becomes
    // part of that table's key.
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmTip_Chelt_Pr");
    s.caption = QStringLiteral("Tipuri cheltuieli");
    s.datasetName = QStringLiteral("dsTip_Chelt_Pr");
    s.sql = QStringLiteral(R"(select * from tip_chelt_pr order by tip_chelt_pr)");
    s.updateTable = QStringLiteral("tip_chelt_pr");
    s.keyFields = {QStringLiteral("tip_chelt_pr")};
    s.columns = {col("tip_chelt_pr", "TipCheltPr"), col("discontinued", "Inactiv")};
    s.guard = CloseGuard::State;
    s.defaults = {defaultActive()};
    return s;
}

NomenclatureSpec specComisVandabilitate()
{
    // Built like specTipDealer(): the text column is the key, discontinued marks a retired row and
    // defaultActive() gives new rows their state. The percentage proc_comis is an ordinary column
    // and can change without touching the key.
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmComis_vandabilitate_articol");
    s.caption = QStringLiteral("Comision vandabilitate articol");
    s.datasetName = QStringLiteral("dsComis_vandabilitate_art");
    s.sql = QStringLiteral(R"(select * from comis_vandabilitate_art order by comis_vandabilitate_art)");
    s.updateTable = QStringLiteral("comis_vandabilitate_art");
    s.keyFields = {QStringLiteral("comis_vandabilitate_art")};
    s.readBackAfterPost = false;
    s.columns = {col("comis_vandabilitate_art", "ComisVandabilitateArticol"), col("proc_comis", "%Comis"),
                 col("discontinued", "Inactiv")};
    s.guard = CloseGuard::State;
    s.defaults = {defaultActive()};
    return s;
}

NomenclatureSpec specCategorie()
{
    // A one-column list that feeds the categorie lookup of the animal details. Its key is also its
    // only column, so there is nothing else to edit in a row.
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmCategorie");
    s.caption = QStringLiteral("Categorii");
    s.datasetName = QStringLiteral("dsCategorie");
    s.sql = QStringLiteral(R"(select * from categorie order by categorie)");
    s.updateTable = QStringLiteral("categorie");
    s.keyFields = {QStringLiteral("categorie")};
    s.columns = {col("categorie")};
    s.inactiveFilter = InactiveFilter::None;
    s.guard = CloseGuard::State;
    s.translate = false;
    return s;
}

NomenclatureSpec specArticolC()
{
    // The article list from which a component is picked. It works on the articol table itself, so
    // a row added here is a full article and not a record private to the components screen.
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmArticolC");
    s.caption = QStringLiteral("Articole");
    s.datasetName = QStringLiteral("dsArticolC");
    s.sql = QStringLiteral(R"(select * from articol order by articol)");
    s.updateTable = QStringLiteral("articol");
    s.keyFields = {QStringLiteral("articol")};
    s.columns = {col("articol"), col("pret_amanunt", "pret_cu_tva"), col("cod_art"), col("discontinued", "inactiv")};
    s.translate = false;
    // a component entered here starts with the classification of the article shown
    static const char* const kDinArticol[] = {
        "um",         "proc_tva",   "grupa_articol", "da_nu_stocabil", "cod_art",     "rotunjire_lei", "proc_subventie",
        "conts_cump", "conta_cump", "conts_chelt",   "conta_chelt",    "conts_venit", "conta_venit",   "data_aparitie"};
    // Each default gets its own copy of the field name, captured by value, because the lambda is
    // called long after this loop and its local variables are gone.
    for (const char* f : kDinArticol) {
        const QString field = QLatin1String(f);
        s.defaults.push_back(
            NewRowDefault{field, [field]() -> QVariant {
                              // The form is looked up when the default is applied, not when the
                              // spec is built: registerSatelitiForms() builds this spec at
                              // registration, when there may be no article form yet, and the
                              // article shown changes later.
                              auto* forma = qobject_cast<TfrmArticolForma*>(
                                  ui::FormRegistry::instance().existing(QStringLiteral("TfrmArticolForma")));
                              // With no article to copy from, an invalid QVariant is returned. The
                              // test is stricter than the one in articolulFormei(): an empty
                              // dataset is refused even while it is being edited.
                              if (!forma || !forma->dsArticol->isOpen() || forma->dsArticol->isEmpty())
                                  return {};
                              return forma->dsArticol->value(field);
                          }});
    }
    return s;
}

NomenclatureSpec specCatalogPretFurn()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmCatalog_pret_furn");
    s.caption = QStringLiteral("Catalog preturi furnizori");
    s.datasetName = QStringLiteral("dsCatalog_pret_furn");
    s.sql = QStringLiteral(R"(select * from catalog_pret_furn order by partener, articol)");
    s.updateTable = QStringLiteral("catalog_pret_furn");
    // The supplier's own code identifies a catalogue line, not the article name by which the list
    // is sorted, so two lines of one supplier may carry the same articol.
    s.keyFields = {QStringLiteral("partener"), QStringLiteral("cod_art")};
    s.columns = {col("partener"),
                 col("cod_art"),
                 col("articol"),
                 col("articol_romana"),
                 col("detaliu_articol"),
                 col("detaliu_articol_romana"),
                 col("um"),
                 col("grupa_articol"),
                 col("greutate_neta"),
                 col("greutate_bruta"),
                 col("pret"),
                 col("discount"),
                 col("moneda"),
                 col("producator"),
                 col("cod_bare"),
                 col("tip_cod_bare")};
    s.inactiveFilter = InactiveFilter::None;
    s.guard = CloseGuard::State;
    s.lookups = {lookup("partener", "TfrmPartener")};
    return s;
}

// ---------------------------------------------------------------------------
// the satellites

NomenclatureSpec specArticolLang()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmArticol_lang");
    s.caption = QStringLiteral("Denumiri articol pe limbi");
    s.datasetName = QStringLiteral("dsArticol_lang");
    // FormaSatelit supplies the article for the placeholder. This spec relies on the default
    // parameter name; specs that write the placeholder differently are given the name when their
    // form is registered or constructed.
    s.sql = QStringLiteral(R"(select * from articol_lang where articol = :articol)");
    s.updateTable = QStringLiteral("articol_lang");
    // The key allows one translation per article and language. The articol half is not among the
    // columns below, so it cannot be seen or typed in the grid.
    s.keyFields = {QStringLiteral("articol"), QStringLiteral("lang")};
    s.columns = {col("lang"), col("articol_lang"), col("detaliu_articol_lang"), col("um_lang")};
    s.inactiveFilter = InactiveFilter::None;
    s.guard = CloseGuard::State;
    s.lookups = {lookup("lang", "TfrmLang")};
    return s;
}

NomenclatureSpec specArticolTipDealer()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmArticol_Tip_Dealer");
    s.caption = QStringLiteral("Articol - tip dealer");
    s.datasetName = QStringLiteral("dsArticol_tip_dealer");
    s.sql = QStringLiteral(R"(select * from articol_tip_dealer where articol = :articol)");
    s.updateTable = QStringLiteral("articol_tip_dealer");
    // An article has at most one row per dealer type. proc_dealer exists here as well as in
    // tip_dealer, so the article can hold a percentage that differs from the one of the type.
    s.keyFields = {QStringLiteral("articol"), QStringLiteral("tip_dealer")};
    s.columns = {col("tip_dealer", "TipDealer"), col("proc_dealer", "%Dealer"), col("data_export"), col("data_import")};
    s.inactiveFilter = InactiveFilter::None;
    s.guard = CloseGuard::State;
    s.lookups = {lookup("tip_dealer", "TfrmTip_Dealer")};
    return s;
}

NomenclatureSpec specArticolCheltPr()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmArticol_chelt_pr");
    s.caption = QStringLiteral("Articol - cheltuieli");
    s.datasetName = QStringLiteral("dsArticol_chelt_pr");
    s.sql = QStringLiteral(R"(select * from articol_chelt_pr where articol = :articol order by tip_chelt_pr)");
    s.updateTable = QStringLiteral("articol_chelt_pr");
    // The expense type is half of the key, so an article can have each type once, with its own
    // proc_chelt_pr.
    s.keyFields = {QStringLiteral("articol"), QStringLiteral("tip_chelt_pr")};
    s.columns = {col("tip_chelt_pr"), col("proc_chelt_pr", "valoare")};
    s.inactiveFilter = InactiveFilter::None;
    s.guard = CloseGuard::State;
    s.lookups = {lookup("tip_chelt_pr", "TfrmTip_Chelt_Pr")};
    return s;
}

NomenclatureSpec specArticolComponent()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmArticol_component");
    s.caption = QStringLiteral("Componente articol");
    s.datasetName = QStringLiteral("dsArticol_component");
    s.sql = QStringLiteral(R"(select * from articol_component where articol = :Articol order by articol, scv)");
    s.updateTable = QStringLiteral("articol_component");
    // scv has to be unique within an article because it completes the key; TfrmArticol_component
    // assigns it to new lines. The same number may appear under another article.
    s.keyFields = {QStringLiteral("articol"), QStringLiteral("scv")};
    s.readBackAfterPost = false;
    s.columns = {col("scv", "Scv"), col("articol_component", "ArticolComponent"), col("cant", "Cant")};
    s.inactiveFilter = InactiveFilter::None;
    s.guard = CloseGuard::State;
    s.okButton = false;
    // The picked article goes into articol_component. The row's own articol is the assembled
    // article and must not be overwritten, which is why the lookup maps the two names explicitly.
    s.lookups = {Lookup{{QStringLiteral("articol_component")},
                        QStringLiteral("TfrmArticolC"),
                        {{QStringLiteral("articol"), QStringLiteral("articol_component")}},
                        {},
                        {}}};
    return s;
}

// Components are numbered within their article. A new line takes the number
// after the highest one, on the server or on the screen, so that it never
// meets a line kept after a delete.
class TfrmArticol_component : public FormaSatelit {
public:
    TfrmArticol_component() : FormaSatelit(specArticolComponent(), QStringLiteral("Articol"))
    {
        // Called with the dataset when a line is added. It captures this because the server query
        // needs articol(), the article the satellite was opened for.
        laRandNou = [this](db::Dataset& ds) {
            int maxim = 0;
            // Looks through the lines held by the dataset, which may include numbers the server
            // query cannot see yet. Lines without a number are skipped, so an empty scv does not
            // take part in the maximum.
            for (int r = 0; r < ds.recordCount(); ++r) {
                const QVariant v = ds.valueAt(r, ds.field(QStringLiteral("scv")).index());
                if (v.isValid() && !v.isNull())
                    maxim = std::max(maxim, v.toInt());
            }
            // The server may hold lines added since this dataset was read, so its maximum is taken
            // into account too. The article is bound as a parameter, so quotes in its name need no
            // escaping.
            const QVariant server = ds.connection()->scalar(
                QStringLiteral("select max(scv) from articol_component where articol = :articol"),
                db::Params().set(QStringLiteral("articol"), articol(), db::ParamType::Text));
            // max() over no rows yields null, which leaves the number found on the screen in
            // force.
            if (server.isValid() && !server.isNull())
                maxim = std::max(maxim, server.toInt());
            ds.setValue(QStringLiteral("scv"), maxim + 1);
            ds.setValue(QStringLiteral("cant"), 1);
        };
    }
};

NomenclatureSpec specArticolBaxare()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmArticol_baxare");
    s.caption = QStringLiteral("Baxare articol");
    s.datasetName = QStringLiteral("dsArticol_baxare");
    s.sql = QStringLiteral(R"(select * from articol_baxare where articol = :Articol order by articol)");
    s.updateTable = QStringLiteral("articol_baxare");
    // Packing data is kept per lot, so one article can have several rows here, one for each lot.
    s.keyFields = {QStringLiteral("articol"), QStringLiteral("lot")};
    s.readBackAfterPost = false;
    // The order of the names is the order of the columns, and each must be spelled as in the
    // table. layers_pallet is the one name given a caption of its own, layers_palet; the condition
    // in the loop picks it out.
    for (const char* f : {"lot",
                          "greutate_neta_box",
                          "greutate_bruta_box",
                          "lungime_cm_box",
                          "adancime_cm_box",
                          "inaltime_cm_box",
                          "volum_box",
                          "uv_box",
                          "cod_ean_box",
                          "box_pe_rand_palet",
                          "randuri_pe_palet",
                          "uv_pe_strat_palet",
                          "uv_pe_palet",
                          "box_pe_palet",
                          "indicativ_h_strat_palet",
                          "inaltime_h_palet",
                          "volum_mc_palet",
                          "masa_bruta_palet",
                          "greutate_sticla",
                          "greutate_aluminiu",
                          "greutate_lemn",
                          "greutate_metal",
                          "greutate_plastic",
                          "greutate_pet",
                          "greutate_carton",
                          "pet",
                          "palet_lung",
                          "palet_lat",
                          "palet_h",
                          "palet_volum",
                          "palet_gross",
                          "package_type",
                          "lung_mm",
                          "lat_mm",
                          "h_mm",
                          "volum_ml",
                          "net_weight_in_kg",
                          "gross_weight_in_kg",
                          "box_lung",
                          "box_lat",
                          "box_h",
                          "box_net",
                          "box_gross",
                          "cases_layer",
                          "layers_pallet",
                          "casse_palet",
                          "units_palet",
                          "composite",
                          "cork"})
        s.columns.push_back(col(QLatin1String(f), QLatin1String(f) == QLatin1String("layers_pallet")
                                                      ? QStringLiteral("layers_palet")
                                                      : QString()));
    s.inactiveFilter = InactiveFilter::None;
    s.guard = CloseGuard::State;
    s.okButton = false;
    return s;
}

NomenclatureSpec specArticolCodEan()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmArticolCodEAN");
    s.caption = QStringLiteral("Coduri EAN articol");
    s.datasetName = QStringLiteral("dsArticolCodEAN");
    s.sql = QStringLiteral(R"(select * from articol_cod_ean where articol = :particol)");
    s.updateTable = QStringLiteral("articol_cod_ean");
    // An article may have many codes but each of them once; the pair is the key, so the key itself
    // does not stop the same code from being entered under two articles.
    s.keyFields = {QStringLiteral("articol"), QStringLiteral("cod_ean")};
    s.readBackAfterPost = false;
    // Unlike the language, dealer and expense satellites, this one shows articol as a column, so
    // the grid itself tells whose codes are listed.
    s.columns = {col("articol"), col("cod_ean"), col("detalii_cod_ean")};
    s.filterRow = true;
    s.inactiveFilter = InactiveFilter::None;
    s.guard = CloseGuard::CloseDataset;
    s.okButton = false;
    return s;
}

NomenclatureSpec specArticolDetaliiAnimale()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmArticolDetaliiAnimale");
    s.caption = QStringLiteral("Detalii animale");
    s.datasetName = QStringLiteral("dsArticol_detalii_animale");
    s.sql = QStringLiteral(R"(select * from articol_detalii_animale where articol = :articol)");
    s.updateTable = QStringLiteral("articol_detalii_animale");
    // The rows have an id of their own, so one article can have several animals, even with
    // identical details.
    s.keyFields = {QStringLiteral("id_articol_detalii_animale")};
    s.readBackAfterPost = false;
    s.columns = {
        col("sex"),         col("categorie"),   col("magazie_sursa"), col("magazie_curenta"),    col("data_nastere"),
        col("data_iesire"), col("tip_ies_mif"), col("explicatie"),    col("informatii_generale")};
    s.inactiveFilter = InactiveFilter::None;
    s.guard = CloseGuard::State;
    s.okButton = false;
    // Both warehouse columns pick from TfrmMagazie, so each has its own entry saying which column
    // receives the chosen magazie. The sex column has no lookup screen; formShow() gives it a pick
    // list.
    s.lookups = {lookup("categorie", "TfrmCategorie"),
                 Lookup{{QStringLiteral("magazie_sursa")},
                        QStringLiteral("TfrmMagazie"),
                        {{QStringLiteral("magazie"), QStringLiteral("magazie_sursa")}},
                        {},
                        {}},
                 Lookup{{QStringLiteral("magazie_curenta")},
                        QStringLiteral("TfrmMagazie"),
                        {{QStringLiteral("magazie"), QStringLiteral("magazie_curenta")}},
                        {},
                        {}},
                 lookup("tip_ies_mif", "TfrmTip_ies_mif")};
    return s;
}

// The animal details of one article: the label names the article, the sex
// is chosen from the list of sexes.
class TfrmArticolDetaliiAnimale : public FormaSatelit {
public:
    TfrmArticolDetaliiAnimale() : FormaSatelit(specArticolDetaliiAnimale())
    {
        // The label is a child of the form, so Qt deletes it with the form. Inserting it at index
        // 0 puts it ahead of everything FormaSatelit has already placed in the body.
        m_eticheta = new QLabel(this);
        m_eticheta->setObjectName(QStringLiteral("lblArticol"));
        body()->insertWidget(0, m_eticheta);
    }

protected:
    void formShow() override
    {
        // Set at each showing and not in the constructor, because the article is handed over after
        // the form has been built and may differ the next time.
        m_eticheta->setText(articol());
        try {
            QStringList sexe;
            const db::Result r = dataset()->connection()->exec(QStringLiteral("select sex from sex order by sex"));
            for (int i = 0; i < r.rowCount(); ++i)
                sexe << r.text(i, 0);
            // The column is looked up by field name, so reordering the spec's columns does no
            // harm. A negative index means the grid has no such column, and the pick list is then
            // skipped.
            const int c = grid()->columnOfField(QStringLiteral("sex"));
            if (c >= 0) {
                grid()->column(c).kind = grid::ColumnSpec::PickList;
                grid()->column(c).pickList = sexe;
            }
        } catch (const db::DbError& e) {
            // A failed query costs only the list of choices: the message is shown and the form
            // still opens, with the sex column as it was.
            ui::dialogs().error(db::userMessage(e));
        }
        // Stays outside the try block so that the base class does its part of the showing even
        // after a failed query; by then a list that was read is already in the grid.
        FormaSatelit::formShow();
    }

private:
    // Owned by the form through Qt's parent link; never null once the constructor has run.
    QLabel* m_eticheta = nullptr;
};

NomenclatureSpec specArticolPretLaFurn()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmArticolPretLaFurn");
    s.caption = QStringLiteral("Preturi la furnizori");
    s.datasetName = QStringLiteral("dsPartener_articol");
    s.sql = QStringLiteral(R"(select * from partener_articol where articol = :articol)");
    s.updateTable = QStringLiteral("partener_articol");
    // Supplier and article form the key, so a supplier has one price row per article. The grid
    // leaves articol out; new rows get it from laRandNou.
    s.keyFields = {QStringLiteral("partener"), QStringLiteral("articol")};
    s.readBackAfterPost = false;
    s.columns = {col("partener"),
                 col("cod_art_la_furnizor", "cod_art_la_furn"),
                 col("pret_la_furnizor", "pret_la_furn"),
                 col("pret_la_furnizor_lei", "pret_la_furn_lei"),
                 col("um_la_furnizor", "um_la_furn"),
                 col("coef_um_coresp_furn"),
                 col("cod_bare", "cod2_art"),
                 col("moneda"),
                 col("curs"),
                 col("data_pret"),
                 col("emitent")};
    s.inactiveFilter = InactiveFilter::None;
    s.showRefresh = ShowRefresh::Requery;
    s.translate = false;
    s.okButton = false;
    s.exportButtons = true;
    s.exportCaption = QStringLiteral("E&xportGrid");
    s.openCaption = QStringLiteral("&Deschide");
    // The values are produced by functions so that the date is the day on which the row is added.
    // The currency text must stay exactly "Lei", since recalculeaza and pretInLei() compare with
    // it to decide whether the rate counts.
    s.defaults = {defaultIssuer(),
                  NewRowDefault{QStringLiteral("data_pret"), [] { return QVariant(ui::clock().today()); }},
                  NewRowDefault{QStringLiteral("moneda"), [] { return QVariant(QStringLiteral("Lei")); }},
                  NewRowDefault{QStringLiteral("curs"), [] { return QVariant(1.0); }}};
    s.lookups = {Lookup{{QStringLiteral("um_la_furnizor")},
                        QStringLiteral("TfrmUm"),
                        {{QStringLiteral("um"), QStringLiteral("um_la_furnizor")}},
                        {},
                        {}},
                 lookup("moneda", "TfrmMoneda"), lookup("partener", "TfrmPartener")};
    return s;
}

// The prices of the article at its suppliers: the lei price follows the
// price and the rate; picking the supplier brings its usual currency.
class TfrmArticolPretLaFurn : public FormaSatelit {
public:
    TfrmArticolPretLaFurn() : FormaSatelit(specArticolPretLaFurn())
    {
        // The article is read from the article form when the row is added, and the field gets an
        // empty text if that form shows no article.
        laRandNou = [](db::Dataset& ds) { ds.setValue(QStringLiteral("articol"), articolulFormei()); };
        // The handlers are attached each time the dataset opens. onChange is assigned and not
        // added to, so reopening leaves one handler per field.
        connect(dataset(), &db::Dataset::opened, this, [this] {
            // Captures nothing and reaches the dataset through the changed field, so the same
            // function serves both the price and the rate. It writes pret_la_furnizor_lei, which
            // gets no handler here, so it does not trigger itself.
            auto recalculeaza = [](db::Field& f) {
                db::Dataset& ds = f.dataset();
                const db::Field& pret = ds.field(QStringLiteral("pret_la_furnizor"));
                const db::Field& curs = ds.field(QStringLiteral("curs"));
                const QString moneda = ds.field(QStringLiteral("moneda")).asString();
                // A missing rate matters only for a foreign currency. The lei price is then
                // emptied and not set to 0, so an unknown price is not taken for a free article.
                if (pret.isNull() || (moneda != QLatin1String("Lei") && curs.isNull())) {
                    ds.setValue(QStringLiteral("pret_la_furnizor_lei"), QVariant());
                    return;
                }
                // A price of 100 at a rate of 4.975 gives 497.50, while for "Lei" it stays 100
                // whatever the rate. The 0 given for an empty rate is reached only with "Lei",
                // where pretInLei() ignores it.
                ds.setValue(QStringLiteral("pret_la_furnizor_lei"),
                            pretInLei(pret.asDouble(), moneda, curs.isNull() ? 0 : curs.asDouble()));
            };
            dataset()->field(QStringLiteral("pret_la_furnizor")).onChange = recalculeaza;
            dataset()->field(QStringLiteral("curs")).onChange = recalculeaza;
        });
        // Choosing a supplier needs more than copying the picked name, so partener gets its own
        // search, which may set the currency as well.
        cautarePersonalizata(QStringLiteral("partener"), [this] { grid()->guarded([this] { alegeFurnizor(); }); });
    }

private:
    void alegeFurnizor()
    {
        const auto rand =
            choose(QStringLiteral("TfrmPartener"), {{QStringLiteral("lblSourceForm"), QStringLiteral("furnizor")}});
        // Leaving before edit() means that a choice given up does not put the record into edit
        // mode.
        if (!rand)
            return;
        db::Dataset* ds = dataset();
        ds->edit();
        ds->setValue(QStringLiteral("partener"), valoareDin(*rand, QStringLiteral("partener")));
        // A supplier without a usual currency leaves the row's currency alone, so the starting
        // "Lei" or a value typed earlier survives the choice.
        const QVariant moneda = valoareDin(*rand, QStringLiteral("moneda_default"));
        if (moneda.isValid() && !moneda.isNull())
            ds->setValue(QStringLiteral("moneda"), moneda);
    }
};

} // namespace

void registerSatelitiForms()
{
    // These specs are built once, at registration, so anything in them that depends on the article
    // shown has to be read later through a function, as the defaults of specArticolC() do.
    registerNomenclature(specLang());
    registerNomenclature(specTipDealer());
    registerNomenclature(specTipCheltPr());
    registerNomenclature(specComisVandabilitate());
    registerNomenclature(specCategorie());
    registerNomenclature(specArticolC());
    registerNomenclature(specCatalogPretFurn());

    // The satellites are registered with functions that build a new spec and a new FormaSatelit
    // whenever the registry asks for the form; the caller receives a plain pointer from new.
    auto& registry = ui::FormRegistry::instance();
    registry.registerForm(QStringLiteral("TfrmArticol_lang"), [] { return new FormaSatelit(specArticolLang()); });
    registry.registerForm(QStringLiteral("TfrmArticol_Tip_Dealer"),
                          [] { return new FormaSatelit(specArticolTipDealer()); });
    registry.registerForm(QStringLiteral("TfrmArticol_chelt_pr"),
                          [] { return new FormaSatelit(specArticolCheltPr()); });
    // This class passes its own spec and parameter name to FormaSatelit, so it is registered by
    // type, as are the two classes at the end.
    ui::registerFormClass<TfrmArticol_component>(QStringLiteral("TfrmArticol_component"));
    // "Articol" is the parameter name used by the query of specArticolBaxare(); the two have to be
    // changed together.
    registry.registerForm(QStringLiteral("TfrmArticol_baxare"),
                          [] { return new FormaSatelit(specArticolBaxare(), QStringLiteral("Articol")); });
    // The EAN codes keep the article they were given until the next opening.
    registry.registerForm(QStringLiteral("TfrmArticolCodEAN"),
                          [] { return new FormaSatelit(specArticolCodEan(), QStringLiteral("pArticol"), false); });
    ui::registerFormClass<TfrmArticolDetaliiAnimale>(QStringLiteral("TfrmArticolDetaliiAnimale"));
    ui::registerFormClass<TfrmArticolPretLaFurn>(QStringLiteral("TfrmArticolPretLaFurn"));
}

} // namespace yrk::nomenclatures::articol
