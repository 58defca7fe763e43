// Document types and kinds, the payment/collection type picker, document
// groups, standard remarks and the blank bills of a contract.

#include "nomenclatures/frmtip_doc.h"
#include "nomenclatures/registerforms.h"

namespace yrk::nomenclatures {

namespace {

// The payment or collection types; the blank-bills list replaces the
// statement by the one its contract needs before showing it.
NomenclatureSpec specTfrmTip_doc_LookUp()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmTip_doc_LookUp");
    s.caption = QStringLiteral("frmTip_doc_LookUp");
    s.datasetName = QStringLiteral("dsTip_doc_LookUp");
    s.connection = Connection::ConYRK;
    s.sql = QStringLiteral(
        R"(select tip_doc, denumire_doc from tip_doc where (incasare_b or plata_b) and discontinued = false order by tip_doc)");
    s.readOnly = true;
    s.navigatorButtons = NavMoves | NavRefresh;
    s.columns = {col("tip_doc", "tip_doc"), col("denumire_doc", "denumire_doc")};
    s.filterRow = true;
    s.search.fields = {QStringLiteral("tip_doc"), QStringLiteral("denumire_doc")};
    s.search.groupCaption = QStringLiteral("Filtru");
    s.search.trimmed = true;
    s.inactiveFilter = InactiveFilter::EmptyActive;
    return s;
}

NomenclatureSpec specTfrmGrDoc()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmGrDoc");
    s.caption = QStringLiteral("frmGrDoc");
    s.datasetName = QStringLiteral("dsGrDoc");
    s.sql = QStringLiteral(R"(select * from gr_doc order by gr_doc)");
    s.updateTable = QStringLiteral("gr_doc");
    s.keyFields = {QStringLiteral("gr_doc")};
    s.columns = {col("gr_doc", "GrDoc"), col("discontinued", "Inactiv")};
    s.filterRow = true;
    s.guard = CloseGuard::Shared;
    return s;
}

} // namespace

void registerDocumentTypeForms()
{
    ui::registerFormClass<TfrmTip_doc>(QStringLiteral("TfrmTip_doc"));
    registerNomenclature(specTfrmTip_doc_LookUp());
    ui::registerFormClass<TfrmTipDocFel>(QStringLiteral("TfrmTipDocFel"));
    registerNomenclature(specTfrmGrDoc());
    ui::registerFormClass<TfrmObs>(QStringLiteral("TfrmObs"));
    ui::registerFormClass<TfrmEfecte_in_alb>(QStringLiteral("TfrmEfecte_in_alb"));
}

} // namespace yrk::nomenclatures
