/*
 * Spreads the negative amount of a red invoice over the supplier's black documents, as rows of
 * doc_dimin, and lists the reductions that a document received. Two generations of forms exist
 * side by side, one for each editor, and the Generation value picks their class names, dataset
 * names and queries. diminueaza hands the invoice to TfrmDocDimin through setRedInvoice, whose
 * query parameters then serve as the red key for new rows, for the chooser and for the proposed
 * amount. When a black document is chosen, prepareLookup has narrowed the list beforehand and
 * propose fills in the amount afterwards.
 */
#include "reductions.h"

#include "core/globals.h"
#include "docbase/documentaction.h"
#include "docbase/documenteditorform.h"
#include "docbase/resttopay.h"
#include "formhelpers.h"
#include "invoices/invoicetotals.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/ui/services.h"

#include <algorithm>
#include <optional>

namespace yrk::invoicetools {

namespace {

using docbase::DocumentContext;
using nomenclatures::col;
using nomenclatures::colReadOnly;
using nomenclatures::NomenclatureSpec;

// These names tie three places together: the class name of the chooser, the lookup in diminSpec
// and the comparison in prepareLookup. They have to stay identical, or the chooser would open
// without its partner and document filter.
const QString kLookUpNou = QStringLiteral("TfrmDocLookUp");
const QString kLookUpVechi = QStringLiteral("TfrmDoc_LookUp");

// The supplier's documents of the red invoice's type, the red one left out:
// the newer chooser lists every current rest, the older one only documents
// still owed.
NomenclatureSpec lookUpSpec(TfrmDocDimin::Generation g)
{
    NomenclatureSpec s;
    const bool nou = g == TfrmDocDimin::Generation::Newer;
    s.className = nou ? kLookUpNou : kLookUpVechi;
    s.caption = QStringLiteral("Documente");
    s.datasetName = nou ? QStringLiteral("dsDocLookUp") : QStringLiteral("dsDoc_LookUp");
    // The placeholders are filled from the context that prepareLookup sets. The older query also
    // counts scheduled amounts: a rest of 100 with 30 in val_mon_pl_previz is listed as 70, and
    // with 100 scheduled it drops out through rest > 0. The inner select is needed because a where
    // clause cannot use a column alias of its own select. Both queries must return a column named
    // rest, which propose reads.
    s.sql = nou ? QStringLiteral(R"(
select data_doc, tip_doc, nr_doc, conts_doc, conta_doc, rest_mon_com::numeric(18,2) as rest, eu_punct_lucru
  from view_doc_com_rest_curent
 where partener = :partener and tip_doc = :tip_doc
   and not (data_doc = :data_doc and nr_doc = :nr_doc)
 order by data_doc, nr_doc
)")
                : QStringLiteral(R"(
select * from (
    select r.data_doc, r.tip_doc, r.nr_doc, r.conts_doc, r.conta_doc,
           (r.rest_mon_com - coalesce(d.val_mon_pl_previz, 0) + coalesce(d.val_mon_inc_previz, 0))::numeric(18,2) as rest,
           r.eu_punct_lucru
      from view_doc_com_rest_curent r
      join doc d on d.data_doc = r.data_doc and d.tip_doc = r.tip_doc and d.nr_doc = r.nr_doc
     where r.partener = :partener and r.tip_doc = :tip_doc
       and not (r.data_doc = :data_doc and r.nr_doc = :nr_doc)) d
 where rest > 0
 order by data_doc, nr_doc
)");
    s.readOnly = true;
    s.columns = {colReadOnly(QStringLiteral("data_doc"), QStringLiteral("DataDoc")),
                 colReadOnly(QStringLiteral("tip_doc"), QStringLiteral("TipDoc")),
                 colReadOnly(QStringLiteral("nr_doc"), QStringLiteral("NrDoc")),
                 colReadOnly(QStringLiteral("rest"), QStringLiteral("Rest")),
                 colReadOnly(QStringLiteral("conts_doc"), QStringLiteral("ContsDoc")),
                 colReadOnly(QStringLiteral("conta_doc"), QStringLiteral("ContaDoc")),
                 colReadOnly(QStringLiteral("eu_punct_lucru"), QStringLiteral("EuPunctLucru"))};
    // Index 3 is the rest column in the list above; a column inserted before it would move the
    // number format to the wrong one.
    s.columns[3].displayFormat = QStringLiteral("#,##0.00");
    s.navigatorButtons = nomenclatures::NavMoves;
    s.inactiveFilter = nomenclatures::InactiveFilter::None;
    s.showRefresh = nomenclatures::ShowRefresh::Requery;
    return s;
}

// The reductions a black document received.
NomenclatureSpec diminuateSpec(const QString& className, const QString& datasetName)
{
    NomenclatureSpec s;
    s.className = className;
    s.caption = QStringLiteral("Diminuari primite");
    s.datasetName = datasetName;
    // Looks at doc_dimin from the black side, where diminSpec selects by the red one. The three
    // placeholders get their values from the editor's header, which esteDiminuata links as master.
    s.sql = QStringLiteral(R"(
select * from doc_dimin
 where data_doc_negru = :data_doc and tip_doc_negru = :tip_doc and nr_doc_negru = :nr_doc
 order by data_doc_rosu, nr_doc_rosu
)");
    s.readOnly = true;
    s.columns = {colReadOnly(QStringLiteral("data_doc_rosu"), QStringLiteral("DataDocRosu")),
                 colReadOnly(QStringLiteral("tip_doc_rosu"), QStringLiteral("TipDocRosu")),
                 colReadOnly(QStringLiteral("nr_doc_rosu"), QStringLiteral("NrDocRosu")),
                 colReadOnly(QStringLiteral("val_dimin"), QStringLiteral("ValDimin"))};
    s.navigatorButtons = nomenclatures::NavMoves | nomenclatures::NavRefresh;
    s.inactiveFilter = nomenclatures::InactiveFilter::None;
    s.okButton = false;
    return s;
}

// Describes the editable list of one red invoice's reductions. The propose callback is attached to
// the lookup of black documents and runs after a choice has been copied into the row.
NomenclatureSpec diminSpec(TfrmDocDimin::Generation g, std::function<void(const QVariantMap&)> propose)
{
    const bool nou = g == TfrmDocDimin::Generation::Newer;
    NomenclatureSpec s;
    s.className = nou ? QStringLiteral("TfrmDocDimin") : QStringLiteral("TfrmDoc_Dimin");
    s.caption = QStringLiteral("Diminuari");
    s.datasetName = nou ? QStringLiteral("dsDocDimin") : QStringLiteral("dsDoc_Dimin");
    // The newer query adds com_int of the black document. The left join keeps a reduction listed
    // even when no matching document is found, and since com_int belongs to doc and not to
    // doc_dimin, its column below is read-only.
    s.sql = nou ? QStringLiteral(R"(
select doc_dimin.*, doc.com_int
  from doc_dimin
  left join doc on doc.data_doc = doc_dimin.data_doc_negru and doc.tip_doc = doc_dimin.tip_doc_negru
               and doc.nr_doc = doc_dimin.nr_doc_negru
 where doc_dimin.data_doc_rosu = :data_doc and doc_dimin.tip_doc_rosu = :tip_doc and doc_dimin.nr_doc_rosu = :nr_doc
 order by doc_dimin.data_doc_negru, doc_dimin.tip_doc_negru, doc_dimin.nr_doc_negru
)")
                : QStringLiteral(R"(
select * from doc_dimin
 where data_doc_rosu = :data_doc and tip_doc_rosu = :tip_doc and nr_doc_rosu = :nr_doc
 order by data_doc_negru, nr_doc_negru
)");
    // Changes are written to doc_dimin alone, with id_doc_dimin picking the row, so the black key
    // itself can be edited.
    s.updateTable = QStringLiteral("doc_dimin");
    s.keyFields = {QStringLiteral("id_doc_dimin")};
    s.columns = {col(QStringLiteral("data_doc_negru"), QStringLiteral("DataDocDiminuat")),
                 col(QStringLiteral("tip_doc_negru"), QStringLiteral("TipDocDiminuat")),
                 col(QStringLiteral("nr_doc_negru"), QStringLiteral("NrDocDiminuat")),
                 col(QStringLiteral("val_dimin"), QStringLiteral("ValDiminuata")),
                 col(QStringLiteral("data_repartizare"), QStringLiteral("DataRepartizare")),
                 col(QStringLiteral("val_dif_curs"), QStringLiteral("ValDifCurs")),
                 col(QStringLiteral("conts_dif_curs"), QStringLiteral("ContsDifCurs")),
                 col(QStringLiteral("conta_dif_curs"))};
    if (nou)
        s.columns.push_back(colReadOnly(QStringLiteral("com_int"), QStringLiteral("ComInt")));
    s.columns.push_back(col(QStringLiteral("data_crono"), QStringLiteral("DataCrono")));
    s.columns.push_back(col(QStringLiteral("emitent"), QStringLiteral("Emitent")));
    s.navigatorButtons = nomenclatures::NavAll;
    s.inactiveFilter = nomenclatures::InactiveFilter::None;
    s.okButton = false;
    // The defaults are functions, not values, so that each new row gets the time and day at which
    // it is started instead of those at which the form was built.
    s.defaults = {{QStringLiteral("data_crono"), [] { return QVariant(ui::clock().now()); }},
                  {QStringLiteral("data_repartizare"), [] { return QVariant(ui::clock().today()); }}};

    nomenclatures::Lookup negru;
    negru.columns = {QStringLiteral("data_doc_negru"), QStringLiteral("tip_doc_negru"), QStringLiteral("nr_doc_negru")};
    negru.chooser = nou ? kLookUpNou : kLookUpVechi;
    // The three key fields are filled together from one chosen document, which keeps them
    // consistent. The chooser's rest is not copied here; propose takes it from the chosen row.
    negru.copy = {{QStringLiteral("data_doc"), QStringLiteral("data_doc_negru")},
                  {QStringLiteral("tip_doc"), QStringLiteral("tip_doc_negru")},
                  {QStringLiteral("nr_doc"), QStringLiteral("nr_doc_negru")}};
    negru.afterCopy = std::move(propose);
    s.lookups.push_back(negru);

    nomenclatures::Lookup difCurs;
    // Both accounts of the exchange difference likewise come from a single choice, so the pair
    // always belongs together.
    difCurs.columns = {QStringLiteral("conts_dif_curs"), QStringLiteral("conta_dif_curs")};
    difCurs.chooser = QStringLiteral("TfrmCont_fix_spec");
    difCurs.copy = {{QStringLiteral("conts"), QStringLiteral("conts_dif_curs")},
                    {QStringLiteral("conta"), QStringLiteral("conta_dif_curs")}};
    difCurs.context = {{QStringLiteral("pfunc"), QStringLiteral("Diferente de curs %")}};
    s.lookups.push_back(difCurs);
    return s;
}

// "Diminueaza": the dialog on the red invoice. The newer editor reads its
// header again in every case, also when the invoice is not red; the older
// one has its dialog recompute the invoice after every change instead.
void diminueaza(DocumentContext& ctx)
{
    requireInvoice(ctx);
    const bool vechi = olderEditor(ctx);
    // The guard is optional because only the newer editor needs it, and it is declared at function
    // level so that it lasts until the end. Inside the if block it would refresh before the dialog
    // was prepared.
    std::optional<RefreshOnExit> refresh;
    if (!vechi)
        refresh.emplace(ctx);
    // Only a negative val_mon makes an invoice red. Zero is refused, and so is a missing value,
    // which converts to 0.
    if (ctx.headerValue(QStringLiteral("val_mon")).toDouble() >= 0) {
        ui::dialogs().information(vechi ? kDiminuariDoarRosuVechi : kDiminuariDoarRosu);
        return;
    }
    auto* dlg = form<TfrmDocDimin>(vechi ? "TfrmDoc_Dimin" : "TfrmDocDimin");
    // The dialog must have its invoice before it is shown, because its query depends on the
    // parameters set here.
    dlg->setRedInvoice(ctx);
    if (vechi)
        dlg->afterChange = [ctx] { ctx.refreshAndRecalc(); };
    core::gNumeAplicatie = QStringLiteral("Furnizor");
    showBeside(dlg);
    ui::WaitCursor wait;
    if (ctx.recalc)
        ctx.recalc();
}

// "Este Diminuata": the reductions the invoice received, following the
// editor's header.
void esteDiminuata(DocumentContext& ctx)
{
    requireInvoice(ctx);
    auto* view = form<nomenclatures::NomenclatureForm>(olderEditor(ctx) ? "TfrmDoc_Diminuate" : "TfrmDocDiminuate");
    view->dataset()->close();
    // With the header as master, the list takes its key from the editor's current document. It is
    // closed first, so that the rows of an earlier link are not kept.
    view->dataset()->setMaster(ctx.header, docbase::keyLink());
    // A view already on the screen is hidden first, so that showBeside shows it anew with the new
    // link.
    if (view->isVisible())
        view->hide();
    showBeside(view);
}

} // namespace

// The callback captures this while the base class is still being built. That works because it is
// merely stored at this point; it may run only once the object is complete, since propose uses
// dataset() and the form's own members.
TfrmDocDimin::TfrmDocDimin(Generation g, QWidget* parent)
    : nomenclatures::NomenclatureForm(diminSpec(g, [this](const QVariantMap& chosen) { propose(chosen); }), parent),
      m_generation(g)
{
    db::Dataset& ds = *dataset();
    // A new row belongs to the red invoice of the query.
    auto defaults = ds.onNewRecord;
    // The handler already present is kept and called first, so its defaults still apply. The red
    // key is then taken from the query parameters, which makes a new row belong to the very
    // invoice whose rows are listed.
    ds.onNewRecord = [defaults](db::Dataset& d) {
        if (defaults)
            defaults(d);
        d.setValue(QStringLiteral("data_doc_rosu"), d.param(QStringLiteral("data_doc")));
        d.setValue(QStringLiteral("tip_doc_rosu"), d.param(QStringLiteral("tip_doc")));
        d.setValue(QStringLiteral("nr_doc_rosu"), d.param(QStringLiteral("nr_doc")));
    };
    auto afterPost = ds.afterPost;
    // The earlier handler runs first here too. afterChange is tested on each call and not when the
    // handler is installed, because diminueaza sets it after construction, and only for the older
    // editor.
    ds.afterPost = [this, afterPost](db::Dataset& d) {
        if (afterPost)
            afterPost(d);
        if (afterChange)
            afterChange();
    };
    ds.afterDelete = [this](db::Dataset&) {
        if (afterChange)
            afterChange();
    };
}

QString TfrmDocDimin::lookupClass() const
{
    return m_generation == Generation::Newer ? kLookUpNou : kLookUpVechi;
}

// Points the dialog at another red invoice and leaves it closed. A row still being edited is
// cancelled, not posted, since it belongs to the invoice shown before. The partner is kept in a
// member because the query has no parameter for it, yet the chooser needs it.
void TfrmDocDimin::setRedInvoice(const DocumentContext& ctx)
{
    const docbase::DocumentKey key = ctx.key();
    db::Dataset& ds = *dataset();
    if (ds.isEditing())
        ds.cancel();
    ds.close();
    ds.setParam(QStringLiteral("data_doc"), key.dataDoc, db::ParamType::Date);
    ds.setParam(QStringLiteral("tip_doc"), key.tipDoc, db::ParamType::Text);
    ds.setParam(QStringLiteral("nr_doc"), key.nrDoc, db::ParamType::Text);
    m_partener = ctx.headerValue(QStringLiteral("partener")).toString();
}

void TfrmDocDimin::prepareLookup(const nomenclatures::Lookup& lookup)
{
    // The lookup of exchange difference accounts also comes through here and keeps its own
    // context; only the chooser of black documents needs the red invoice's data.
    if (lookup.chooser != lookupClass())
        return;
    auto* chooser = dynamic_cast<nomenclatures::Chooser*>(ui::FormRegistry::instance().get(lookupClass()));
    // A form that is not registered, or is not a Chooser, stops the lookup with a message instead
    // of opening an unfiltered list.
    if (!chooser)
        throw db::UserError(QStringLiteral("Fereastra %1 nu este disponibila").arg(lookupClass()));
    const db::Dataset& ds = *dataset();
    // The keys are the placeholder names of lookUpSpec. Type and partner choose the documents,
    // while date and number leave out the red invoice itself, which would otherwise match as well.
    chooser->setChooserContext({{QStringLiteral("tip_doc"), ds.param(QStringLiteral("tip_doc"))},
                                {QStringLiteral("partener"), m_partener},
                                {QStringLiteral("nr_doc"), ds.param(QStringLiteral("nr_doc"))},
                                {QStringLiteral("data_doc"), ds.param(QStringLiteral("data_doc"))}});
}

// The amount proposed for a black document just chosen: the smaller of what
// is left of the red invoice (its rest, sign changed) and what is still owed
// on the black one. The red invoice is read again, so that the rows posted
// since the dialog opened count and the editor's list may have moved on.
namespace {

// The red invoice's remaining amount as its editor's "Rest" shows it: the
// current rest, the one the black documents are chosen by (a header without
// a value is worth its lines, a refund owes again, a guarantee link counts,
// the VAT of a reverse charge is not owed), and for an internal invoice its
// scheduled payments.
double restInEditor(const db::Dataset& rosu)
{
    // rest_mon_com is not a column of doc: the caller's query has to add it from
    // view_doc_com_rest_curent, as propose does. For type FactFE this rest is returned as it
    // stands; other types pass through docbase::restInEditor with the figures of the document.
    const double rest = rosu.value(QStringLiteral("rest_mon_com")).toDouble();
    if (rosu.value(QStringLiteral("tip_doc")).toString() == QLatin1String("FactFE"))
        return rest;
    return docbase::restInEditor(docbase::InvoiceFigures::fromDataset(rosu), rest, 0, false);
}

} // namespace

void TfrmDocDimin::propose(const QVariantMap& chosen)
{
    db::Dataset& ds = *dataset();
    // The red key is set here as well as on a new row, so that after any choice the row points at
    // the invoice of the query.
    ds.setValue(QStringLiteral("data_doc_rosu"), ds.param(QStringLiteral("data_doc")));
    ds.setValue(QStringLiteral("tip_doc_rosu"), ds.param(QStringLiteral("tip_doc")));
    ds.setValue(QStringLiteral("nr_doc_rosu"), ds.param(QStringLiteral("nr_doc")));
    ds.setValue(QStringLiteral("emitent"), core::gEmitent);
    db::Dataset rosu(ds.connection());
    // The inner join gives no row when the view has no rest for the invoice; the rest then counts
    // as 0, and so does the proposed amount.
    rosu.setSql(QStringLiteral(R"(
select d.*, r.rest_mon_com
  from doc d
  join view_doc_com_rest_curent r on r.data_doc = d.data_doc and r.tip_doc = d.tip_doc and r.nr_doc = d.nr_doc
 where d.data_doc = :data_doc and d.tip_doc = :tip_doc and d.nr_doc = :nr_doc
)"));
    rosu.setReadOnly(true);
    // The red key is passed on from the dialog's own parameters, with the date bound as Date and
    // the other two as Text.
    for (const char* p : {"data_doc", "tip_doc", "nr_doc"})
        rosu.setParam(QString::fromLatin1(p), ds.param(QString::fromLatin1(p)),
                      qstrcmp(p, "data_doc") == 0 ? db::ParamType::Date : db::ParamType::Text);
    rosu.open();
    const double restRosu = rosu.isEmpty() ? 0.0 : restInEditor(rosu);
    core::gRestDePlata = chosen.value(QStringLiteral("rest")).toDouble();
    // The red rest is negative, hence the change of sign. With -120 on the red and 80 on the
    // black, min(120, 80) proposes 80; with -50 it proposes 50. A red rest of 10 gives min(-10,
    // 80) = -10, which the outer max raises to 0, so the proposal is never negative.
    ds.setValue(QStringLiteral("val_dimin"), std::max(0.0, std::min(-restRosu, core::gRestDePlata)));
}

// The choosers and the lists of received reductions are plain nomenclatures, described entirely by
// their specs. The two reduction dialogs are registered with factories instead, because they need
// the TfrmDocDimin class with its own handlers and a fixed generation. The names must match those
// used in diminueaza, esteDiminuata and the lookups.
void registerReductions()
{
    using G = TfrmDocDimin::Generation;
    nomenclatures::registerNomenclature(lookUpSpec(G::Newer));
    nomenclatures::registerNomenclature(lookUpSpec(G::Older));
    nomenclatures::registerNomenclature(
        diminuateSpec(QStringLiteral("TfrmDocDiminuate"), QStringLiteral("dsDocDiminDiminuate")));
    nomenclatures::registerNomenclature(
        diminuateSpec(QStringLiteral("TfrmDoc_Diminuate"), QStringLiteral("dsDoc_dimin_Diminuate")));
    ui::FormRegistry::instance().registerForm(QStringLiteral("TfrmDocDimin"),
                                              [] { return new TfrmDocDimin(G::Newer); });
    ui::FormRegistry::instance().registerForm(QStringLiteral("TfrmDoc_Dimin"),
                                              [] { return new TfrmDocDimin(G::Older); });

    auto& r = docbase::ActionRegistry::instance();
    r.add(QStringLiteral("Diminueaza"), diminueaza, true);
    r.add(QStringLiteral("Este Diminuata"), esteDiminuata, true);
}

} // namespace yrk::invoicetools
