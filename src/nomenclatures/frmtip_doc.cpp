/*
 * Sets up four list screens, each from a specification function whose result the constructor
 * passes to NomenclatureForm. The constructors then add what the specification does not hold:
 * hooks that refuse changes, a memo bound to a field, or key values for new rows. Two of the
 * screens need values from outside before their query can select anything: vTipDoc is copied into
 * a parameter on show, and the contract's key arrives in data_doc, tip_doc and nr_doc. Those three
 * parameters also steer new bills and the choice of document types.
 */
#include "nomenclatures/frmtip_doc.h"

#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/services.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace yrk::nomenclatures {

namespace {

NomenclatureSpec specTfrmTip_doc()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmTip_doc");
    s.caption = QStringLiteral("frmTip_doc");
    s.datasetName = QStringLiteral("dsTip_doc");
    s.sql = QStringLiteral(R"(select * from tip_doc order by tip_doc)");
    s.updateTable = QStringLiteral("tip_doc");
    s.keyFields = {QStringLiteral("tip_doc")};
    // Only intocmire, da_nu_contare, nr_zile_data_doc_in_viitor and discontinued are declared with
    // plain col; the other columns are read-only in the grid.
    s.columns = {colReadOnly("tip_doc", "TipDoc"), colReadOnly("clasa", "Clasa"), colReadOnly("grupa", "Grupa"),
                 colReadOnly("incasare_b", "Incasare B"), colReadOnly("plata_b", "Plata B"),
                 colReadOnly("incasare_c", "Incasare C"), colReadOnly("plata_c", "Plata C"),
                 colReadOnly("repartizabil", "Repartizabil"), colReadOnly("urm_incasare", "UrmIncasare"),
                 colReadOnly("urm_plata", "UrmPlata"), colReadOnly("stoc_intrare", "StocIntrare"),
                 colReadOnly("stoc_iesire", "StocIesire"), colReadOnly("da_nu_comanda", "Comanda"),
                 colReadOnly("special", "Special"), col("intocmire", "Intocmire"),
                 colReadOnly("structura", "Structura"), colReadOnly("rol_referent", "RolReferent"),
                 colReadOnly("denumire_doc", "DenumireDoc"), col("da_nu_contare", "Contare"),
                 colReadOnly("aplicatie", "Aplicatie"),
                 // typed over never, but the journal button sets it
                 colReadOnly("jurnal", "Jurnal"), col("nr_zile_data_doc_in_viitor", "NrZileDataDocInViitor"),
                 col("discontinued", "Inactiv")};
    // Only the delete bit is cleared here. Adding is stopped by the beforeInsert hook in the
    // constructor, and beforeDelete still covers deletes that do not come from the navigator.
    s.navigatorButtons = NavAll & ~NavDelete;
    s.guard = CloseGuard::State;
    s.lookups = {lookup("jurnal", "TfrmJurnal")};
    return s;
}

NomenclatureSpec specTfrmTipDocFel()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmTipDocFel");
    s.caption = QStringLiteral("frmTipDocFel");
    s.datasetName = QStringLiteral("dsTipDocFel");
    // pTipDoc gets its value in TfrmTipDocFel::formShow. Nothing is written back from this list,
    // so the specification names no update table and no key fields.
    s.sql = QStringLiteral(R"(select * from tip_doc_fel where tip_doc = :pTipDoc and discontinued = false)");
    s.readOnly = true;
    s.navigatorButtons = NavMoves | NavRefresh;
    s.columns = {col("tip_doc_fel", "TipDocFel")};
    // The query itself drops inactive rows, so a filter on the flag would have nothing left to
    // hide.
    s.inactiveFilter = InactiveFilter::None;
    s.showRefresh = ShowRefresh::Requery;
    s.translate = false;
    return s;
}

NomenclatureSpec specTfrmObs()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmObs");
    s.caption = QStringLiteral("frmObs");
    s.datasetName = QStringLiteral("dsObs");
    s.sql = QStringLiteral(R"(select * from obs order by cod_obs)");
    s.updateTable = QStringLiteral("obs");
    s.keyFields = {QStringLiteral("cod_obs")};
    s.columns = {col("cod_obs", "CodObs"), col("obs", "Observatii"), col("tip_doc", "TipDoc"),
                 col("discontinued", "Inactiv")};
    s.guard = CloseGuard::Modified;
    s.lookups = {lookup("tip_doc", "TfrmTip_doc")};
    return s;
}

NomenclatureSpec specTfrmEfecte_in_alb()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmEfecte_in_alb");
    s.caption = QStringLiteral("frmEfecte_in_alb");
    s.datasetName = QStringLiteral("dsDoc_in_alb");
    s.connection = Connection::ConYRK;
    // The parameters carry the names of the contract's own fields, not those of the columns they
    // are compared with: data_doc selects on data_doc_contract, for instance. urmeazaContractul
    // relies on these names.
    s.sql = QStringLiteral(
        R"(select * from doc_in_alb where data_doc_contract=:data_doc  and tip_doc_contract=:tip_doc and nr_doc_contract=:nr_doc)");
    s.updateTable = QStringLiteral("doc_in_alb");
    // A bill is identified by six columns, three for the contract and three for the bill. The grid
    // shows only the bill's three, so the user cannot type the contract's part; onNewRecord has to
    // supply it.
    s.keyFields = {QStringLiteral("data_doc_contract"), QStringLiteral("tip_doc_contract"),
                   QStringLiteral("nr_doc_contract"),   QStringLiteral("data_doc_alb"),
                   QStringLiteral("tip_doc_alb"),       QStringLiteral("nr_doc_alb")};
    s.columns = {col("data_doc_alb", "data_doc"),
                 col("tip_doc_alb", "tip_doc"),
                 col("nr_doc_alb", "nr_doc"),
                 col("val_doc_alb", "valoare"),
                 col("obs", "obs"),
                 col("data_sf_valabilitate_doc_alb", "data_sf_valabilitate"),
                 col("data_restituire_doc_alb", "data_restituire")};
    s.inactiveFilter = InactiveFilter::None;
    s.showRefresh = ShowRefresh::Requery;
    // The entry is written out in full because the field names differ: the chooser's tip_doc goes
    // into tip_doc_alb of this list.
    s.lookups = {Lookup{{QStringLiteral("tip_doc_alb")},
                        QStringLiteral("TfrmTip_doc_LookUp"),
                        {{QStringLiteral("tip_doc"), QStringLiteral("tip_doc_alb")}},
                        {},
                        {}}};
    return s;
}

} // namespace

// ---------------------------------------------------------------- TfrmTip_doc

TfrmTip_doc::TfrmTip_doc(QWidget* parent) : NomenclatureForm(specTfrmTip_doc(), parent)
{
    // The types belong to the suite: their list is fixed.
    dataset()->beforeInsert = [](db::Dataset&) {
        ui::dialogs().information(QStringLiteral("Nu este permisa adaugarea...!"));
        // The exception is what stops the insert, so it has to follow the message; if the hook
        // returned normally, the new row would go ahead.
        throw db::Abort();
    };
    dataset()->beforeDelete = [](db::Dataset&) {
        ui::dialogs().information(QStringLiteral("Nu este permisa stergerea...!"));
        throw db::Abort();
    };
}

// ---------------------------------------------------------------- TfrmTipDocFel

TfrmTipDocFel::TfrmTipDocFel(QWidget* parent) : NomenclatureForm(specTfrmTipDocFel(), parent) {}

// The name is compared without regard to case, so "vtipdoc" also matches; other names go to the
// base form. The value is only stored here and reaches the query at the next formShow.
bool TfrmTipDocFel::setPublicField(const QString& name, const QVariant& value)
{
    if (name.compare(QLatin1String("vTipDoc"), Qt::CaseInsensitive) == 0) {
        vTipDoc = value.toString();
        return true;
    }
    return NomenclatureForm::setPublicField(name, value);
}

void TfrmTipDocFel::formShow()
{
    // The parameter is set before the base form's show step, so that whatever that step loads
    // already belongs to the current vTipDoc. Setting it on every show lets the same form serve
    // another type later. The explicit Text type holds even when vTipDoc is empty.
    dataset()->setParam(QStringLiteral("pTipDoc"), vTipDoc, db::ParamType::Text);
    NomenclatureForm::formShow();
}

// ---------------------------------------------------------------- TfrmObs

TfrmObs::TfrmObs(QWidget* parent) : NomenclatureForm(specTfrmObs(), parent)
{
    // The memo edits the field obs, which is also a grid column, so both show the same value of
    // the current row. The height limit leaves the remaining space to the grid.
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("cxDBMemo1"));
    m_memo->setMaximumHeight(120);
    body()->addWidget(m_memo);
    (new ui::FieldBinder(dataset(), m_memo))->bind(m_memo, QStringLiteral("obs"));
}

// ---------------------------------------------------------------- TfrmEfecte_in_alb

TfrmEfecte_in_alb::TfrmEfecte_in_alb(QWidget* parent) : NomenclatureForm(specTfrmEfecte_in_alb(), parent)
{
    // Copies the contract's key from the query parameters into each new row. With tip_doc =
    // Contr_C and nr_doc = 15, the row starts with tip_doc_contract = Contr_C and nr_doc_contract
    // = 15, and so matches the list's own where clause.
    dataset()->onNewRecord = [](db::Dataset& ds) {
        ds.setValue(QStringLiteral("data_doc_contract"), ds.param(QStringLiteral("data_doc")));
        ds.setValue(QStringLiteral("tip_doc_contract"), ds.param(QStringLiteral("tip_doc")));
        ds.setValue(QStringLiteral("nr_doc_contract"), ds.param(QStringLiteral("nr_doc")));
    };
}

void TfrmEfecte_in_alb::urmeazaContractul(db::Dataset* contract)
{
    // Names are the same on both sides of each pair. Once the parameters follow the contract,
    // onNewRecord and prepareLookup work from the same key as the query.
    dataset()->setMaster(contract, {{QStringLiteral("data_doc"), QStringLiteral("data_doc"), {}},
                                    {QStringLiteral("tip_doc"), QStringLiteral("tip_doc"), {}},
                                    {QStringLiteral("nr_doc"), QStringLiteral("nr_doc"), {}}});
}

void TfrmEfecte_in_alb::prepareLookup(const Lookup& lookup)
{
    // A customer's contract leaves collection documents with us; any other
    // contract, payment documents.
    auto* picker = nomenclatureForm(lookup.chooser);
    // Without a chooser form there is no query to adapt, so the lookup is left as it is.
    if (!picker)
        return;
    // Only the exact text Contr_C selects the types with incasare_b; other values, an empty one
    // included, lead to those with plata_b.
    const bool client = dataset()->param(QStringLiteral("tip_doc")).toString() == QLatin1String("Contr_C");
    db::Dataset* ds = picker->dataset();
    // The chooser's dataset is closed before its SQL is replaced and opened again at the end. This
    // happens on each call, so the types offered for one contract do not linger when the next is
    // of the other sort.
    ds->close();
    ds->setSql(
        client
            ? QStringLiteral(
                R"(select tip_doc, denumire_doc from tip_doc where incasare_b  and discontinued = false order by tip_doc)")
            : QStringLiteral(
                R"(select tip_doc, denumire_doc from tip_doc where plata_b  and discontinued = false order by tip_doc)"));
    ds->open();
}

} // namespace yrk::nomenclatures
