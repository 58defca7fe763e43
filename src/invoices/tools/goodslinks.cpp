/*
 * Holds two invoice actions. The first opens a list of doc_ierarh rows for the current invoice,
 * where choosing a goods invoice fills the "_sup" columns and linkChosen then stamps the row with
 * this invoice's key and saves it. The second opens a small window for one position and has the
 * server replace its article, after which the editor is refreshed. Both start from requireInvoice,
 * and the callers fill the windows' fields before showing them. registerGoodsLinks makes the
 * chooser, the windows and the actions known by name.
 */
#include "goodslinks.h"

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "formhelpers.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/errortext.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/services.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace yrk::invoicetools {

namespace {

using docbase::DocumentContext;
using nomenclatures::colReadOnly;
using nomenclatures::NomenclatureSpec;

// Describes the chooser of goods invoices that can still be linked. One line is enough to qualify
// an invoice: with one line on 408 and another stock line on a different account, it is listed.
// The coalesce keeps lines whose conts is null, which a bare <> comparison would drop.
NomenclatureSpec deAsociatSpec()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmFacturiDeMarfaDeAsociat");
    s.caption = QStringLiteral("Facturi de marfa");
    s.datasetName = QStringLiteral("dsFacturiDeMarfaDeAsociat");
    // Goods invoices: some stock line not booked on 408, no goods receipt
    // generated from them yet.
    s.sql = QStringLiteral(R"(
select d.data_doc, d.tip_doc, d.nr_doc, d.partener, d.val_mon
  from doc d
 where d.tip_doc = 'FactFI'
   and not exists (select 1 from doc_creare c
                    where c.tip_doc = 'NIR' and c.tip_doc_sursa = 'FactFI'
                      and c.data_doc_sursa = d.data_doc and c.nr_doc_sursa = d.nr_doc)
   and exists (select 1 from doc_poz p join articol a on a.articol = p.articol
                where p.data_doc = d.data_doc and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc
                  and coalesce(p.conts, '') <> '408' and a.da_nu_stocabil)
 order by d.data_doc desc, d.nr_doc desc
)");
    // The list is only for picking: no column can be edited and the navigator has just its moves.
    s.readOnly = true;
    s.columns = {colReadOnly(QStringLiteral("data_doc")), colReadOnly(QStringLiteral("tip_doc")),
                 colReadOnly(QStringLiteral("nr_doc")), colReadOnly(QStringLiteral("partener")),
                 colReadOnly(QStringLiteral("val_mon"))};
    s.navigatorButtons = nomenclatures::NavMoves;
    s.filterRow = true;
    s.inactiveFilter = nomenclatures::InactiveFilter::None;
    return s;
}

// Describes the list of links of one invoice. The three query parameters are set by the form's
// formShow, and linkChosen is called after each pick, once the chosen key has been copied into the
// row.
NomenclatureSpec asociateSpec(std::function<void()> linkChosen)
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmFacturiDeMarfaAsociate");
    s.caption = QStringLiteral("Facturi de marfa asociate");
    s.datasetName = QStringLiteral("dsFacturiDeMarfaAsociate");
    s.sql = QStringLiteral(R"(
select * from doc_ierarh
 where data_doc = :pDataDoc and tip_doc = :pTipDoc and nr_doc = :pNrDoc
 order by data_doc_sup desc
)");
    s.updateTable = QStringLiteral("doc_ierarh");
    // Rows are updated by their own id, so replacing the linked invoice changes plain columns and
    // not the key that finds the row.
    s.keyFields = {QStringLiteral("id_doc_ierarh")};
    s.columns = {colReadOnly(QStringLiteral("data_doc")),
                 colReadOnly(QStringLiteral("tip_doc")),
                 colReadOnly(QStringLiteral("nr_doc")),
                 nomenclatures::col(QStringLiteral("data_doc_sup")),
                 nomenclatures::col(QStringLiteral("tip_doc_sup")),
                 nomenclatures::col(QStringLiteral("nr_doc_sup"))};
    s.navigatorButtons = nomenclatures::NavAll;
    s.filterRow = true;
    s.inactiveFilter = nomenclatures::InactiveFilter::None;
    s.okButton = false;
    nomenclatures::Lookup l;
    // The three columns form one key, so they share a single lookup and are filled together from
    // one chosen invoice.
    l.columns = {QStringLiteral("data_doc_sup"), QStringLiteral("tip_doc_sup"), QStringLiteral("nr_doc_sup")};
    l.chooser = QStringLiteral("TfrmFacturiDeMarfaDeAsociat");
    // Each pair goes from the chooser's column to the row's column. If invoice 15 is linked to
    // goods invoice 88, the chooser's nr_doc 88 lands in nr_doc_sup, while the row's own nr_doc is
    // left for linkChosen to set to 15.
    l.copy = {{QStringLiteral("data_doc"), QStringLiteral("data_doc_sup")},
              {QStringLiteral("tip_doc"), QStringLiteral("tip_doc_sup")},
              {QStringLiteral("nr_doc"), QStringLiteral("nr_doc_sup")}};
    // The chosen values are ignored here, as they are already in the row when this runs.
    l.afterCopy = [linkChosen](const QVariantMap&) { linkChosen(); };
    s.lookups.push_back(l);
    return s;
}

QLineEdit* readOnlyBox(const char* name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    return e;
}

// "Facturi De Marfa Asociate".
void facturiDeMarfaAsociate(DocumentContext& ctx)
{
    const docbase::DocumentKey key = requireInvoice(ctx);
    ui::WaitCursor wait;
    auto* f = form<TfrmFacturiDeMarfaAsociate>("TfrmFacturiDeMarfaAsociate");
    // The key must be in place before showModal, because formShow turns these fields into query
    // parameters.
    f->pDataDoc = key.dataDoc;
    f->pTipDoc = key.tipDoc;
    f->pNrDoc = key.nrDoc;
    f->showModal();
}

// "Inlocuire Articol": the current position's line number and article.
void inlocuireArticol(DocumentContext& ctx)
{
    requireInvoice(ctx);
    // A closed position list, or one with no current row, has nothing to replace, so the clerk is
    // asked to choose a position.
    if (!ctx.positions || !ctx.positions->isOpen() || ctx.positions->currentRow() < 0)
        throw db::UserError(QStringLiteral("Alegeti pozitia documentului!"));
    auto* f = form<TfrmInlocuireArticol>("TfrmInlocuireArticol");
    // The window keeps its own copy of the context, which Modifica uses later for the invoice key
    // and for the refresh.
    f->setEditor(ctx);
    // Line number and article are handed over as text in read-only boxes, and Modifica reads them
    // back from there.
    f->edtScv->setText(ctx.positions->value(QStringLiteral("scv")).toString());
    f->edtArticolCurent->setText(ctx.positions->value(QStringLiteral("articol")).toString());
    showBeside(f);
}

} // namespace

// ================================================================ TfrmFacturiDeMarfaAsociate

TfrmFacturiDeMarfaAsociate::TfrmFacturiDeMarfaAsociate(QWidget* parent)
    : nomenclatures::NomenclatureForm(asociateSpec([this] { linkChosen(); }), parent)
{
    // The base constructor already received a callback that captures this form. That is sound
    // because it only stores the call for a later pick, when the object is complete.
    auto* top = new QWidget(this);
    auto* tl = new QVBoxLayout(top);
    lblTitlu = new QLabel(QStringLiteral("Factura Furnizor la Care Asociem Facturi Superioare"), top);
    lblTitlu->setObjectName(QStringLiteral("lblTitlu"));
    tl->addWidget(lblTitlu);
    auto* keys = new QHBoxLayout;
    edtDataDoc = readOnlyBox("edtDataDoc", top);
    edtTipDoc = readOnlyBox("edtTipDoc", top);
    edtNrDoc = readOnlyBox("edtNrDoc", top);
    for (auto [caption, box] :
         {std::pair{"DataDoc", edtDataDoc}, std::pair{"TipDoc", edtTipDoc}, std::pair{"NrDoc", edtNrDoc}}) {
        keys->addWidget(new QLabel(QString::fromLatin1(caption), top));
        keys->addWidget(box);
    }
    tl->addLayout(keys);
    // Position 0 puts the title and the key boxes above what the base class has laid out.
    body()->insertWidget(0, top);
}

void TfrmFacturiDeMarfaAsociate::formShow()
{
    db::Dataset& ds = *dataset();
    // The dataset is closed first, so that rows of the invoice shown before are dropped and the
    // new parameters apply to the next opening. The base class's formShow comes last, when
    // parameters and boxes already match this invoice.
    ds.close();
    ds.setParam(QStringLiteral("pDataDoc"), pDataDoc, db::ParamType::Date);
    ds.setParam(QStringLiteral("pTipDoc"), pTipDoc, db::ParamType::Text);
    ds.setParam(QStringLiteral("pNrDoc"), pNrDoc, db::ParamType::Text);
    edtDataDoc->setText(ui::fieldText(pDataDoc, db::FieldType::Date));
    edtTipDoc->setText(pTipDoc);
    edtNrDoc->setText(pNrDoc);
    NomenclatureForm::formShow();
}

void TfrmFacturiDeMarfaAsociate::formClose()
{
    // The base class finishes its own closing while the dataset is still open; only then is the
    // dataset closed.
    NomenclatureForm::formClose();
    dataset()->close();
}

// The chosen goods invoice is in the row: the row belongs to this invoice
// and is saved at once.
void TfrmFacturiDeMarfaAsociate::linkChosen()
{
    db::Dataset& ds = *dataset();
    // These columns are read-only in the grid, so a new row gets its owner only here. Without them
    // the saved row would not match the list's query and would vanish at the refresh. On an
    // existing row the same values are written again.
    ds.setValue(QStringLiteral("data_doc"), pDataDoc);
    ds.setValue(QStringLiteral("tip_doc"), pTipDoc);
    ds.setValue(QStringLiteral("nr_doc"), pNrDoc);
    ds.post();
    ds.refresh();
}

// ================================================================ TfrmInlocuireArticol

TfrmInlocuireArticol::TfrmInlocuireArticol(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmInlocuireArticol"));
    setWindowTitle(QStringLiteral("Inlocuire articol"));
    dsArticol = new db::Dataset(core::dmYRK->pgConn, this);
    dsArticol->setObjectName(QStringLiteral("dsArticol"));
    // Discontinued articles are not offered as replacements, though the box also accepts typed
    // text.
    dsArticol->setSql(QStringLiteral("select articol from articol where not discontinued order by articol"));
    dsArticol->setReadOnly(true);

    edtScv = readOnlyBox("edtScv", this);
    edtArticolCurent = readOnlyBox("edtArticolCurent", this);
    cmbArticolNou = new QComboBox(this);
    cmbArticolNou->setObjectName(QStringLiteral("cmbArticolNou"));
    cmbArticolNou->setEditable(true);
    // Typed text stays in the edit line and is not added to the list.
    cmbArticolNou->setInsertPolicy(QComboBox::NoInsert);
    btnModifica = new QPushButton(QStringLiteral("Modifica"), this);
    btnModifica->setObjectName(QStringLiteral("btnModifica"));
    // Modifica throws on an empty choice, and an exception must not escape into Qt's event loop,
    // so the call is wrapped.
    connect(btnModifica, &QPushButton::clicked, this, [this] { core::runReported([this] { Modifica(); }); });

    auto* f = new QFormLayout;
    f->addRow(QStringLiteral("Scv:"), edtScv);
    f->addRow(QStringLiteral("Articol curent :"), edtArticolCurent);
    f->addRow(QStringLiteral("Articol nou :"), cmbArticolNou);
    auto* l = new QVBoxLayout(this);
    l->addLayout(f);
    l->addWidget(btnModifica, 0, Qt::AlignRight);
    resize(600, 180);
}

void TfrmInlocuireArticol::formShow()
{
    core::runReported([this] {
        // The list is read again on every showing, so articles added since the last one appear.
        if (dsArticol->isOpen())
            dsArticol->refresh();
        else
            dsArticol->open();
        // Saved first, because clear also empties the edit line.
        const QString typed = cmbArticolNou->currentText();
        cmbArticolNou->clear();
        const int col = dsArticol->field(QStringLiteral("articol")).index();
        for (int row = 0; row < dsArticol->recordCount(); ++row)
            cmbArticolNou->addItem(dsArticol->valueAt(row, col).toString());
        // Adding the first item to an empty combo box selects it, which would put the first
        // article in the edit line. The selection is removed before the saved text is put back, so
        // nobody replaces an article with one they did not choose.
        cmbArticolNou->setCurrentIndex(-1);
        cmbArticolNou->setEditText(typed);
    });
}

void TfrmInlocuireArticol::Modifica()
{
    const QString nou = cmbArticolNou->currentText().trimmed();
    // Only emptiness is checked here; whether the typed article exists is left to the server
    // function.
    if (nou.isEmpty())
        throw db::UserError(QStringLiteral("Alegeti articolul cu care doriti sa faceti inlocuirea!"));
    const docbase::DocumentKey key = requireInvoice(m_ctx);
    ui::WaitCursor wait;
    try {
        // One server call receives the invoice key, the line number, the old article and the new
        // one. The line number goes from text back to an integer to match its declared type.
        core::dmYRK->pgConn->exec(
            QStringLiteral("select o_inlocuire_articol_factfi_nir(:pdatadocsursa, :ptipdocsursa, :pnrdocsursa, "
                           ":particol, :pscv, :particolnou)"),
            db::Params()
                .set(QStringLiteral("pdatadocsursa"), key.dataDoc, db::ParamType::Date)
                .set(QStringLiteral("ptipdocsursa"), key.tipDoc, db::ParamType::Text)
                .set(QStringLiteral("pnrdocsursa"), key.nrDoc, db::ParamType::Text)
                .set(QStringLiteral("particol"), edtArticolCurent->text(), db::ParamType::Text)
                .set(QStringLiteral("pscv"), edtScv->text().toInt(), db::ParamType::Int4)
                .set(QStringLiteral("particolnou"), nou, db::ParamType::Text));
    } catch (const db::DbError& e) {
        // After a failure the editor is not refreshed and the typed article stays in the box for
        // another try.
        ui::dialogs().information(db::userMessage(QStringLiteral("Nu s-a modificat articolul "), e));
        return;
    }
    // The editor shows the new article before the message appears, since the message waits for the
    // clerk.
    m_ctx.refreshAndRecalc();
    ui::dialogs().information(QStringLiteral("Articolul a fost modificat!"));
}

void registerGoodsLinks()
{
    // The name in this spec must equal the chooser name in asociateSpec, or the link columns would
    // find no list to open.
    nomenclatures::registerNomenclature(deAsociatSpec());
    ui::registerFormClass<TfrmFacturiDeMarfaAsociate>(QStringLiteral("TfrmFacturiDeMarfaAsociate"));
    ui::registerFormClass<TfrmInlocuireArticol>(QStringLiteral("TfrmInlocuireArticol"));
    auto& r = docbase::ActionRegistry::instance();
    r.add(QStringLiteral("Facturi De Marfa Asociate"), facturiDeMarfaAsociate, false);
    r.add(QStringLiteral("Inlocuire Articol"), inlocuireArticol, false);
}

} // namespace yrk::invoicetools
