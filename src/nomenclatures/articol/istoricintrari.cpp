// What happened to the article of the search list's current row: the changes
// of its sale price and the receipts that brought it into stock.

#include "nomenclatures/articol/formasatelit.h"
#include "nomenclatures/articol/frmarticol.h"
#include "nomenclatures/articol/registerforms.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/services.h"

namespace yrk::nomenclatures::articol {

namespace {

// A read-only list of one article, taken from the search list's current row
// each time the window shows; closing it closes its query.
class ListaArticolCautat : public FormaSatelit {
public:
    // The parameter name must match the placeholder in the spec's SQL: "particol" for the price
    // log, "pArticol" for the receipts.
    ListaArticolCautat(NomenclatureSpec spec, const QString& parametru)
        : FormaSatelit(std::move(spec), parametru, false)
    {
    }

protected:
    // The article is set before the base class shows the list, so each showing follows the row the
    // search list stands on at that moment. The wait cursor lasts until this method returns.
    void formShow() override
    {
        ui::WaitCursor wait;
        setArticol(frmArticol().articolCurent());
        FormaSatelit::formShow();
    }
};

// One row per logged change, with the sale price before and after it side by side. The navigator
// offers only moving and refreshing, in keeping with the read-only list.
NomenclatureSpec specIstoricPret()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmArticol_Istoric_Pret");
    s.caption = QStringLiteral("Istoric modificare preturi vanzare");
    s.datasetName = QStringLiteral("dsJurnalModifPret");
    s.sql = QStringLiteral(R"(select * from jurnal_modif_preturi where articol = :particol)");
    // the log is written by the server alone
    s.readOnly = true;
    s.columns = {col("data_modif", "DataModif"), col("articol", "Articol"),
                 col("pret_vanz_lei_ant", "PretVanzLeiAnterior"), col("pret_vanz_lei", "PretVanzLei"),
                 col("emitent", "Emitent")};
    s.navigatorButtons = NavMoves | NavRefresh;
    s.inactiveFilter = InactiveFilter::None;
    s.guard = CloseGuard::CloseDataset;
    s.okButton = false;
    return s;
}

// A line counts as a receipt when its quantity is positive and its document type is marked
// stoc_intrare. A line of 10 on such a type is listed; a line of -2 on the same type, or of 10 on
// an unmarked type, is not.
NomenclatureSpec specIntrari()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmArticolIntrari");
    s.caption = QStringLiteral("Intrari articol");
    s.datasetName = QStringLiteral("dsArticolIntrari");
    s.sql = QStringLiteral(R"(select doc_poz.data_doc, doc_poz.tip_doc, doc_poz.nr_doc, doc_poz.articol, doc_poz.cant,
       doc_poz.cant_sold, doc_poz.pret
  from doc_poz join tip_doc on doc_poz.tip_doc = tip_doc.tip_doc
 where doc_poz.articol = :pArticol and doc_poz.cant > 0 and tip_doc.stoc_intrare)");
    s.readOnly = true;
    s.columns = {col("data_doc", "DataDoc"),  col("articol", "Articol"), col("pret", "Pret"),
                 col("tip_doc", "TipDoc"),    col("nr_doc", "NrDoc"),    col("cant", "Cant"),
                 col("cant_sold", "CantSold")};
    s.navigatorButtons = NavMoves | NavRefresh;
    s.inactiveFilter = InactiveFilter::None;
    s.guard = CloseGuard::CloseDataset;
    s.okButton = false;
    return s;
}

class TfrmArticolIntrari : public ListaArticolCautat {
public:
    // Adds a footer with the sum of cant_sold over the receipts: rows with 3 and 4.5 left give
    // 7.50. The options are copied, changed and set back, so the ones already chosen for the grid
    // are kept.
    TfrmArticolIntrari() : ListaArticolCautat(specIntrari(), QStringLiteral("pArticol"))
    {
        grid::GridOptions o = grid()->options();
        o.footer = true;
        grid()->setOptions(o);
        grid()->setSummaries(
            {grid::SummarySpec{QStringLiteral("cant_sold"), grid::SummaryKind::Sum, QStringLiteral("#,###.00")}});
    }
};

} // namespace

void registerIstoricIntrariForms()
{
    // The price log has no class of its own, so a factory passes the spec and the parameter name.
    // The receipts window has a default constructor and is registered by its type.
    ui::FormRegistry::instance().registerForm(QStringLiteral("TfrmArticol_Istoric_Pret"), [] {
        return new ListaArticolCautat(specIstoricPret(), QStringLiteral("particol"));
    });
    ui::registerFormClass<TfrmArticolIntrari>(QStringLiteral("TfrmArticolIntrari"));
}

} // namespace yrk::nomenclatures::articol
