/*
 * Adds supplier invoice positions from tourism sales, settles auction sales with their consignor,
 * and generates a replica of a tourism invoice. Each of the three is an action run on the editor's
 * DocumentContext and registered by caption at the end, together with the dialogs it opens by
 * class name. Tourism lines go through the editor's own positions dataset, one per press of Ok,
 * while the auction and replica actions leave the writing to server functions and then bring the
 * editor back to an invoice. The auction dialog edits a temporary table that has to be filled
 * before it is shown and is dropped when the action ends. The arithmetic sits in two functions
 * that touch no dataset, tourismPosition and auctionSettlement.
 */
#include "addons/travelactions.h"

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "core/globals.h"
#include "docbase/actionsteps.h"
#include "docbase/documentaction.h"
#include "docbase/documenteditorform.h"
#include "documents/frmselectfurnizor.h"
#include "importers/frmalegedata.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/errortext.h"
#include "platform/db/periodrow.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/services.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace yrk::addons {

using db::Dataset;
using db::ParamType;

namespace {

// The result depends on which suppliers are flagged in temp_furnizor at the moment of opening, so
// a list left open does not follow a later change of the flags until it is reopened.
const char* const kSqlTurism = R"(
select * from view_turism_client_furnizor where furnizor in (select furnizor from temp_furnizor where da_nu)
)";

// The session's own work table: the dialog's list and the server's
// generation read it on the same connection, and another user's sales never
// mix in.
const char* const kCreateDocSursa = R"(
create temp table temp_doc_sursa (
    licitatie varchar(5), data_licitatie date, nr_contract varchar(15), detalii_contract varchar(20),
    articol varchar(80), autor varchar(100), deponent varchar(100),
    pret_adjudecat_deponent numeric(18,2), comision_deponent numeric(18,2), comision_deponent_tva numeric(18,2),
    suita_deponent numeric(18,2), rama numeric(18,2), restaurare numeric(18,2), retineri_deponent numeric(18,2),
    de_plata_deponent numeric(18,2), selectat boolean, data_doc_iesire date, tip_doc_iesire varchar(7),
    nr_doc_iesire varchar(15), scv_doc_iesire integer)
)";
// Takes the consignor's sales that have an outgoing document, are marked delivered and have no
// consignor document yet. Every row starts with selectat false, so nothing is chosen until the
// clerk ticks it.
const char* const kFillDocSursa = R"(
insert into temp_doc_sursa (licitatie, data_licitatie, nr_contract, detalii_contract, articol, autor, deponent,
                            pret_adjudecat_deponent, comision_deponent, comision_deponent_tva, suita_deponent, rama,
                            restaurare, retineri_deponent, de_plata_deponent, selectat, data_doc_iesire,
                            tip_doc_iesire, nr_doc_iesire, scv_doc_iesire)
select licitatie, data_licitatie, nr_contract, detalii_contract, articol, autor, deponent,
       pret_adjudecat_deponent, comision_deponent, comision_deponent_tva, suita_deponent, rama,
       restaurare, retineri_deponent, de_plata_deponent, false, data_doc_iesire,
       tip_doc_iesire, nr_doc_iesire, scv_doc_iesire
  from view_vinzari_licitatii
 where deponent = :deponent and data_doc_iesire is not null and livrat = 'Livrat' and data_doc_deponent is null
 order by licitatie, data_doc_iesire, nr_doc_iesire
)";
// The pg_temp prefix limits the drop to the session's temporary table, so a permanent table of the
// same name is never touched. With "if exists" it can run both before the create and again at the
// end.
const char* const kDropDocSursa = "drop table if exists pg_temp.temp_doc_sursa";
const char* const kGenerare =
    "select * from o_gen_generare_factfi_licitatii_DP(:data_doc,:tip_doc,:nr_doc,:da_nu_incasare)";
// The first four parameters identify the existing invoice, issuer included; pdatadocnou is the
// date for the replica.
const char* const kReplica =
    "select * from o_generare_replica_factura_turism(:pemitent,:pdatadoc,:ptipdoc,:pnrdoc,:pdatadocnou)";

// Two editors share the tourism action, and the form name alone tells them apart. It decides which
// pair of dialogs is opened, so a renamed editor form would fall into the other branch.
bool isOlderEditor(const docbase::DocumentContext& ctx)
{
    return ctx.formName == QLatin1String("frmFurnizorFacturiInterne");
}

// Fixed point with four decimals, as the amounts are worked out.
qint64 fixed4(const QVariant& v)
{
    // A null or invalid amount counts as zero, so an unfilled deduction does not spoil the sum.
    // 12.5 becomes 125000; from here on the amounts are added as integers, with no binary fraction
    // error piling up.
    return v.isNull() || !v.isValid() ? 0 : qint64(std::llround(v.toDouble() * 10000.0));
}
// Goes from four decimals to two, halves away from zero. Integer division truncates towards zero,
// so a negative amount is negated, rounded and negated back: 123450 gives 12.35 and -123450 gives
// -12.35.
double stored2(qint64 v4)
{
    return double(v4 >= 0 ? (v4 + 50) / 100 : -((-v4 + 50) / 100)) / 100.0;
}

// The editor is back on its invoice, whatever the action left.
void backOnInvoice(const docbase::DocumentContext& ctx, const docbase::DocumentKey& key)
{
    // The refresh comes first, so that the locate searches the rows as they are now and not those
    // read before the action.
    if (ctx.refresh)
        ctx.refresh();
    if (ctx.header && ctx.header->isOpen())
        ctx.header->locate({QStringLiteral("data_doc"), QStringLiteral("tip_doc"), QStringLiteral("nr_doc")},
                           {key.dataDoc, key.tipDoc, key.nrDoc});
}

// ------------------------------------------------------------------ actions

void dinClientiTurism(docbase::DocumentContext& ctx)
{
    // The returned key is not needed here; the call stands for its check that the editor is on a
    // document.
    docbase::requireKey(ctx);
    const bool older = isOlderEditor(ctx);
    // Both names must be registered, which registerTravelActions does for the older one,
    // TfrmFurnizorSelect.
    ui::Form* select = docbase::requireForm(older ? "TfrmFurnizorSelect" : "TfrmSelectFurnizor");
    ui::ModalResult r;
    if (older) {
        r = select->showModal();
    } else {
        ui::WaitCursor wait;
        r = select->showModal();
    }
    // Leaving the choice in another way than Ok ends the action before the list of lines is
    // opened.
    if (r != ui::ModalResult::Ok)
        return;
    auto* lines = docbase::form<TourismSupplierLines>(older ? "TfrmFurnizoriDinTurism" : "TfrmTurismFurnizori");
    // The target is handed over before the list is shown, because its Ok button writes straight
    // into this editor's positions.
    lines->setTarget(ctx);
    docbase::showBeside(lines);
}

// Prepares the work table, lets the clerk pick and adjust sales in a modal dialog, and cleans up
// on the way out. The generation itself is started by the dialog's Ok, not here.
void dinLicitatii(docbase::DocumentContext& ctx)
{
    const docbase::DocumentKey key = docbase::requireKey(ctx);
    // Checked before the cursor, the grid or the database is touched, so a refusal leaves nothing
    // to undo.
    if (ctx.headerValue(QStringLiteral("tip_doc_fel")).toString() != QLatin1String("Autofacturare"))
        throw db::UserError(QStringLiteral("Functia se executa pt facturi cu tip Autofacturare!"));
    db::Connection& conn = *core::dmYRK->pgConn;
    ui::WaitCursor wait;
    grid::DataGrid* pozitii = ctx.window ? ctx.window->findChild<grid::DataGrid*>(QStringLiteral("gridPoz")) : nullptr;
    // In every case: the positions back on, the work table gone, the editor
    // back on this invoice with what the server wrote.
    struct After {
        // Held by reference, which is sound because this guard is a local of the action and is
        // destroyed before the action returns to the owner of the context.
        const docbase::DocumentContext& ctx;
        docbase::DocumentKey key;
        grid::DataGrid* grid;
        db::Connection& conn;
        // Runs on a normal return and on an exception alike. The transaction lives in an inner
        // scope, so it has ended before this drop is sent; PostgreSQL would refuse the drop inside
        // a transaction that had already failed.
        ~After()
        {
            if (grid)
                grid->setEnabled(true);
            // A database error must not leave a destructor, as that would end the program, so it
            // is reported here instead.
            core::runReported([this] {
                conn.exec(QString::fromLatin1(kDropDocSursa));
                backOnInvoice(ctx, key);
            });
        }
    } after{ctx, key, pozitii, conn};
    // Disabled only after the guard exists, so that an error in the steps below still gets the
    // grid enabled again.
    if (pozitii)
        pozitii->setEnabled(false);
    {
        // PostgreSQL can roll back table creation too, so the table, the period row and the fill
        // take effect together or not at all. The temporary table outlives the commit because it
        // is created without an "on commit" clause.
        db::Transaction tx(conn);
        conn.exec(QString::fromLatin1(kDropDocSursa));
        conn.exec(QString::fromLatin1(kCreateDocSursa));
        // The period runs from 1 January 2011 to today by the application's clock, and it is
        // written before the view is read.
        db::writePeriodRow(conn, db::Params()
                                     .set(QStringLiteral("data_incep"), QDate(2011, 1, 1), ParamType::Date)
                                     .set(QStringLiteral("data_sf"), ui::clock().today(), ParamType::Date));
        // The partner of the invoice is taken as the consignor. With a null partner the comparison
        // in the query matches no row, and the dialog opens on an empty list.
        conn.exec(
            QString::fromLatin1(kFillDocSursa),
            db::Params().set(QStringLiteral("deponent"), ctx.headerValue(QStringLiteral("partener")), ParamType::Text));
        tx.commit();
    }
    auto* dialog = docbase::form<Tfrmdoc_sursa_licitatie>("Tfrmdoc_sursa_licitatie");
    // Has to be set before the dialog is shown, since its Ok passes this key to the generation.
    // The dialog's result is not looked at: the guard refreshes the editor after a cancel as well.
    dialog->factura = key;
    dialog->showModal();
}

// Asks for the new date, has the server write the replica and moves the editor to it. A database
// refusal is shown as a message and the editor is reopened on the original; other exceptions pass
// through to the caller.
void replicaFacturaTurism(docbase::DocumentContext& ctx)
{
    const docbase::DocumentKey key = docbase::requireKey(ctx);
    auto* d = docbase::form<importers::TfrmAlegeData>("TfrmAlegeData");
    // Proposes the original invoice's own date, replacing whatever the date field held.
    d->cxDateEdit1->setDate(key.dataDoc);
    if (d->showModal() != ui::ModalResult::Ok)
        return;
    const QDate nou = d->cxDateEdit1->date();
    bool generata = false;
    try {
        ui::WaitCursor wait;
        core::dmYRK->pgConn->exec(QString::fromLatin1(kReplica),
                                  db::Params()
                                      .set(QStringLiteral("pemitent"), core::gEmitent, ParamType::Text)
                                      .set(QStringLiteral("pdatadoc"), key.dataDoc, ParamType::Date)
                                      .set(QStringLiteral("ptipdoc"), key.tipDoc, ParamType::Text)
                                      .set(QStringLiteral("pnrdoc"), key.nrDoc, ParamType::Text)
                                      .set(QStringLiteral("pdatadocnou"), nou, ParamType::Date));
        // Reached only when the server call did not throw; the messages and the key chosen below
        // hang on this flag.
        generata = true;
    } catch (const db::DbError& e) {
        ui::dialogs().information(db::userMessage(QStringLiteral("Nu s-au generat facturi"), e));
    }
    if (generata) {
        if (ctx.positions && ctx.positions->isOpen())
            ctx.positions->refresh();
        ui::dialogs().information(QStringLiteral("Facturile au fost generate!"));
    }
    // On the replica when there is one; a refused replica leaves the
    // editor on the invoice it was on.
    if (auto* editor = qobject_cast<docbase::DocumentEditorForm*>(ctx.window)) {
        // The replica is looked for under the new date, the same document type and the old number
        // with a T added: a replica of number 125 opens as 125T. This has to agree with the number
        // the server function gives it.
        editor->setDocumentKey(generata ? nou : key.dataDoc, key.tipDoc, generata ? key.nrDoc + u'T' : key.nrDoc);
        editor->reopenDocument();
    }
}

// The older editor's supplier choice: the same list under its own name.
nomenclatures::NomenclatureSpec furnizorSelect()
{
    // Only the class name differs, so a change to the description of TfrmSelectFurnizor reaches
    // both dialogs.
    nomenclatures::NomenclatureSpec s = documents::TfrmSelectFurnizor::description();
    s.className = QStringLiteral("TfrmFurnizorSelect");
    return s;
}

} // namespace

// ------------------------------------------------------------------ rules

QVariantMap tourismPosition(const QVariantMap& line, const QString& moneda)
{
    // A field that is absent, null or not numeric reads as 0, which the zero tests below rely on.
    auto num = [&](const char* f) { return line.value(QString::fromLatin1(f)).toDouble(); };
    QVariantMap p;
    const double val = num("val_furn_previz");
    const double tva = num("val_tva_furn_previz");
    double procTva = 0;
    // Without VAT the rate stays 0 and no division is made, so a line with neither value nor VAT
    // is accepted.
    if (tva != 0) {
        const double lei = num("val_furn_previz_lei");
        // The amounts in lei are preferred, and those in the supplier's currency serve only when
        // the lei value is zero. The result is a whole percentage: 6.33 lei of VAT on 33.33 lei
        // gives 18.99, stored as 19. VAT with both values at zero has no rate, so the line is
        // refused rather than given a made-up one.
        double rate = 0;
        if (lei != 0)
            rate = num("val_tva_furn_previz_lei") / lei * 100.0;
        else if (val != 0)
            rate = tva / val * 100.0;
        else
            throw db::UserError(
                QStringLiteral("Linia %1 a documentului %2 are TVA fara valoare: cota TVA nu se poate calcula")
                    .arg(line.value(QStringLiteral("scv")).toString(),
                         line.value(QStringLiteral("nr_doc")).toString()));
        // the noise of the division first, then halves to the even neighbour
        procTva = std::nearbyint(std::round(rate * 1e9) / 1e9);
    }
    p[QStringLiteral("articol")] = line.value(QStringLiteral("articol"));
    // The source document's number is appended to the detail, so "Cazare" from document 88 reads
    // "Cazare F.88".
    p[QStringLiteral("detaliu_articol")] = line.value(QStringLiteral("detaliu_articol")).toString()
                                           + QStringLiteral(" F.") + line.value(QStringLiteral("nr_doc")).toString();
    p[QStringLiteral("um")] = line.value(QStringLiteral("um"));
    // The quantity carries the sign and the price is made positive below: a value of -500 with
    // -200 remaining gives quantity -1 at price 200. A value of exactly zero also gives -1.
    p[QStringLiteral("cant")] = val > 0 ? 1.0 : -1.0;
    // The price is what remains of the line, not its full value. Only the exact text "Lei" selects
    // the amount in lei; any other currency text, an empty one included, takes the amount in the
    // supplier's currency.
    p[QStringLiteral("pret")] =
        std::fabs(moneda == QLatin1String("Lei") ? num("rest_furn_previz_lei") : num("rest_furn_previz"));
    p[QStringLiteral("proc_tva")] = procTva;
    // These keep their names from the sales line to the position; the fields after them change
    // name on the way.
    for (const char* f : {"com_int", "lot", "loc", "tip_tratare_tva", "activitate", "cod_rezervare_furn"})
        p[QString::fromLatin1(f)] = line.value(QString::fromLatin1(f));
    p[QStringLiteral("conts")] = line.value(QStringLiteral("conts_cump"));
    p[QStringLiteral("conta")] = line.value(QStringLiteral("conta_cump"));
    // These two fields carry the source line's number and document number, and so tie the position
    // to the sale it came from.
    p[QStringLiteral("nr_pachete")] = line.value(QStringLiteral("scv"));
    p[QStringLiteral("cod_colet")] = line.value(QStringLiteral("nr_doc"));
    return p;
}

// Works out what the house keeps and what the consignor is due. With a price of 1000, commission
// 100, its VAT 19, no suita, a frame of 50, restoration 20 and a rate of 19, the frame counts as
// 59.50, the deductions come to 198.50 and 801.50 is left to pay. The second figure turns negative
// when the deductions exceed the price.
AuctionSettlement auctionSettlement(const QVariant& pretAdjudecat, const QVariant& comision,
                                    const QVariant& comisionTva, const QVariant& suita, const QVariant& rama,
                                    const QVariant& restaurare, double standardRate)
{
    // the frame is kept with its VAT
    const qint64 rama4 = std::llround(double(fixed4(rama)) * (100.0 + standardRate) / 100.0);
    // The sum stays at four decimals, and each result is rounded once from it, so rounding the
    // deductions does not carry over into the amount to pay.
    const qint64 retineri = fixed4(comision) + fixed4(comisionTva) + fixed4(suita) + rama4 + fixed4(restaurare);
    return {stored2(retineri), stored2(fixed4(pretAdjudecat) - retineri)};
}

// ------------------------------------------------------------------ tourism lines

TourismSupplierLines::TourismSupplierLines(const QString& className, const QString& caption, QWidget* parent)
    : ui::Form(parent), m_className(className)
{
    // Drops the leading T of the class name: TfrmTurismFurnizori becomes the object name
    // frmTurismFurnizori.
    setObjectName(className.mid(1));
    setWindowTitle(caption);
    // The connection may be null, so the form can be built before the data module exists; opening
    // the query is left to formShow.
    dsFurnizor = db::newDataset(core::dmYRK ? core::dmYRK->pgConn : nullptr, this, "dsFurnizor",
                                QString::fromLatin1(kSqlTurism), true);
    auto* l = new QVBoxLayout(this);
    auto* filtru = new QGroupBox(QStringLiteral(" Filtru "), this);
    auto* fl = new QHBoxLayout(filtru);
    cmbColoana = new QComboBox(filtru);
    cmbColoana->setObjectName(QStringLiteral("cxComboBox1"));
    // The item's text is used as the field name of the filter condition, so anything added here
    // must be a field of the query and not a caption.
    cmbColoana->addItem(QStringLiteral("detaliu_text"));
    edtFiltru = new QLineEdit(filtru);
    edtFiltru->setObjectName(QStringLiteral("cxTextEdit1"));
    fl->addWidget(cmbColoana);
    fl->addWidget(edtFiltru, 1);
    l->addWidget(filtru);
    // The filter is rebuilt at each change of the text. Errors are reported inside the slot,
    // because an exception must not travel through Qt's signal delivery.
    connect(edtFiltru, &QLineEdit::textChanged, this, [this] { core::runReported([this] { aplicaFiltru(); }); });

    cxGrid1 = new grid::DataGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setDataset(dsFurnizor);
    grid::GridDescription d;
    for (const auto& [f, c] :
         std::initializer_list<std::pair<const char*, const char*>>{{"furnizor", "Furnizor"},
                                                                    {"cod_rezervare_furn", "CodRezervareFurn"},
                                                                    {"val_furn_previz", "ValFurnPreviz"},
                                                                    {"val_tva_furn_previz", "ValTvaFurnPreviz"},
                                                                    {"mon_furn", "MonFurn"},
                                                                    {"val_furn_previz_lei", "ValFurnPrevizLei"},
                                                                    {"val_tva_furn_previz_lei", "ValTvaFurnPrevizLei"},
                                                                    {"com_int", "ComInt"},
                                                                    {"detaliu_articol", "Detaliu"},
                                                                    {"data_incep", "DataInceput"},
                                                                    {"data_sf", "DataSfarsit"},
                                                                    {"data_doc", "DataDoc"},
                                                                    {"nr_doc", "NrDoc"},
                                                                    {"val_client", "ValClient"},
                                                                    {"val_client_lei", "ValClientLei"},
                                                                    {"mon_client", "MonClient"},
                                                                    {"lot", "Lot"},
                                                                    {"partener", "Partener"},
                                                                    {"emitent", "Emitent"},
                                                                    {"eu_punct_lucru", "EuPunctLucru"},
                                                                    {"scv", "Scv"},
                                                                    {"rest_furn_previz", "RestFurnPreviz"},
                                                                    {"rest_furn_previz_lei", "RestFurnPrevizLei"},
                                                                    {"detaliu_text", "DetaliuText"},
                                                                    {"articol", "Articol"},
                                                                    {"activitate", "Activitate"}})
        d.columns.push_back(grid::column(f, c));
    // The list is only for choosing from; the position is built from its current row, whose values
    // must stay as the query gave them.
    d.options.editable = false;
    d.options.appendAllowed = false;
    d.options.deleteAllowed = false;
    d.options.filterRow = true;
    d.options.footer = true;
    d.summaries = {{QStringLiteral("rest_furn_previz_lei"), grid::SummaryKind::Sum, QStringLiteral("#,##0.00")}};
    cxGrid1->setup(d);
    l->addWidget(cxGrid1, 1);

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    btnOk = new QPushButton(QStringLiteral("Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    row->addWidget(btnOk);
    l->addLayout(row);
    // Adding a position does not close the window, so several lines can be added one after
    // another.
    connect(btnOk, &QPushButton::clicked, this, [this] { core::runReported([this] { adaugaPozitie(); }); });
    resize(1200, 560);
}

// Without both datasets the Ok button refuses to add. Calling this again points the same window at
// another invoice.
void TourismSupplierLines::setTarget(const docbase::DocumentContext& ctx)
{
    m_header = ctx.header;
    m_positions = ctx.positions;
}

void TourismSupplierLines::formShow()
{
    core::runReported([this] {
        // Closing first forces a new read at each showing, as the chosen suppliers may differ from
        // the last time.
        dsFurnizor->close();
        dsFurnizor->open();
    });
    // Outside the reported block, so the filter field gets the focus even when the query fails.
    edtFiltru->setFocus();
}

void TourismSupplierLines::aplicaFiltru()
{
    // The changes between begin and end form one update. The old condition is cleared first,
    // otherwise each typed letter would add one more. An empty text produces the pattern %%, which
    // any text matches.
    cxGrid1->beginFilterUpdate();
    cxGrid1->clearFilter();
    cxGrid1->addFilterCondition(cmbColoana->currentText(), grid::FilterOperator::Like,
                                u'%' + edtFiltru->text().trimmed() + u'%');
    cxGrid1->setFilterCaseInsensitive(true);
    cxGrid1->setFilterActive(true);
    cxGrid1->endFilterUpdate();
    edtFiltru->setFocus();
}

void TourismSupplierLines::adaugaPozitie()
{
    // A missing invoice is an error the user is told about, whereas an empty list or no current
    // line just does nothing.
    if (!m_header || !m_positions || !m_header->isOpen() || m_header->currentRow() < 0 || !m_positions->isOpen())
        throw db::UserError(QStringLiteral("Nu exista factura curenta"));
    if (!dsFurnizor->isOpen() || dsFurnizor->currentRow() < 0)
        return;
    // The row is copied by field name into a plain map, so the calculation works on values and not
    // on the live dataset.
    QVariantMap line;
    for (const QString& f : dsFurnizor->fieldNames())
        line.insert(f, dsFurnizor->value(f));
    // Worked out whole before the invoice is touched: a refused line adds nothing.
    const QVariantMap p = tourismPosition(line, m_header->value(QStringLiteral("moneda")).toString());
    Dataset& pos = *m_positions;
    pos.append();
    // the article first: what the editor derives from it is then overwritten
    // by the line's own values
    pos.setValue(QStringLiteral("articol"), p.value(QStringLiteral("articol")));
    // The map is walked in key order, so the article, already set, is skipped to keep it from
    // triggering its derivations again. Fields these positions do not have are passed over, which
    // lets one mapping serve both editors.
    for (auto it = p.constBegin(); it != p.constEnd(); ++it)
        if (it.key() != QLatin1String("articol") && pos.findField(it.key()))
            pos.setValue(it.key(), it.value());
    pos.post();
}

// ------------------------------------------------------------------ auction dialog

namespace {

nomenclatures::NomenclatureSpec docSursaLicitatie()
{
    using namespace nomenclatures;
    // Describes the dialog over the work table: the clerk ticks sales and corrects their amounts,
    // and edits go back to temp_doc_sursa, not to the sales themselves.
    NomenclatureSpec s;
    s.className = QStringLiteral("Tfrmdoc_sursa_licitatie");
    s.caption = QStringLiteral("Vanzari licitatii");
    s.datasetName = QStringLiteral("dsDoc_sursa");
    s.sql = QStringLiteral("select * from temp_doc_sursa");
    s.updateTable = QStringLiteral("temp_doc_sursa");
    // The work table has no primary key, so the outgoing document's key plus its line number tells
    // the rows apart when an edit is written back.
    s.keyFields = {QStringLiteral("data_doc_iesire"), QStringLiteral("tip_doc_iesire"), QStringLiteral("nr_doc_iesire"),
                   QStringLiteral("scv_doc_iesire")};
    s.readBackAfterPost = true;
    s.showRefresh = ShowRefresh::Requery;
    s.inactiveFilter = InactiveFilter::None;
    // Only moving, posting and cancelling are offered: the rows come from the fill, and the clerk
    // neither adds nor deletes any.
    s.navigatorButtons = NavMoves | NavPost | NavCancel;
    s.appendBelowLast = false;
    // The tick and the amounts that enter the settlement can be edited. The deductions and the
    // amount to pay are read-only because beforePost computes them.
    s.columns = {colReadOnly("licitatie"),
                 colReadOnly("data_licitatie"),
                 colReadOnly("nr_contract"),
                 colReadOnly("detalii_contract"),
                 col("selectat"),
                 colReadOnly("articol"),
                 col("pret_adjudecat_deponent"),
                 col("comision_deponent", "comision"),
                 col("comision_deponent_tva", "tva_comision"),
                 col("suita_deponent", "suita"),
                 col("rama"),
                 col("restaurare"),
                 colReadOnly("retineri_deponent", "retineri"),
                 colReadOnly("de_plata_deponent"),
                 colReadOnly("data_doc_iesire"),
                 colReadOnly("deponent"),
                 colReadOnly("autor"),
                 colReadOnly("tip_doc_iesire"),
                 colReadOnly("nr_doc_iesire"),
                 colReadOnly("scv_doc_iesire")};
    // Runs at each post, so the two computed columns follow the edited amounts. The VAT rate is
    // asked of the server for the auction's date, or for the current date when the row has none.
    s.beforePost = [](Dataset& ds) {
        const AuctionSettlement r = auctionSettlement(
            ds.value(QStringLiteral("pret_adjudecat_deponent")), ds.value(QStringLiteral("comision_deponent")),
            ds.value(QStringLiteral("comision_deponent_tva")), ds.value(QStringLiteral("suita_deponent")),
            ds.value(QStringLiteral("rama")), ds.value(QStringLiteral("restaurare")),
            core::dmYRK->pgConn
                ->scalar(QStringLiteral("select o_cota_tva_standard(coalesce(:d, current_date))"),
                         db::Params().set(QStringLiteral("d"), ds.value(QStringLiteral("data_licitatie")),
                                          db::ParamType::Date))
                .toDouble());
        // Set while the row is still being edited, so the results are stored by the same post as
        // the amounts they come from.
        ds.setValue(QStringLiteral("retineri_deponent"), r.retineri);
        ds.setValue(QStringLiteral("de_plata_deponent"), r.dePlata);
        // kept as the clerk adjusted it, but not without a word: the consignor would owe the house
        if (r.dePlata < 0) {
            // Only a warning, and the post goes on. With a price of 100 and deductions of 120 it
            // shows -20 to pay, and the price is printed as the sum of the two results, 120 +
            // (-20).
            ui::dialogs().warning(
                QStringLiteral("Atentie! Retinerile lotului \"%1\" din licitatia %2 (%3) depasesc pretul adjudecat "
                               "(%4): de plata deponentului %5.")
                    .arg(ds.value(QStringLiteral("articol")).toString(),
                         ds.value(QStringLiteral("licitatie")).toString(), QString::number(r.retineri, 'f', 2),
                         QString::number(r.retineri + r.dePlata, 'f', 2), QString::number(r.dePlata, 'f', 2)));
        }
    };
    s.okObjectName = QStringLiteral("btnOK");
    s.cancelButton = true;
    s.translate = false;
    return s;
}

} // namespace

Tfrmdoc_sursa_licitatie::Tfrmdoc_sursa_licitatie(QWidget* parent) : NomenclatureForm(docSursaLicitatie(), parent)
{
    setObjectName(QStringLiteral("frmdoc_sursa_licitatie"));
    okButton()->setText(QStringLiteral("OK"));
    chkDispozitiePlata = new QCheckBox(QStringLiteral("Dispozitie de Plata"), this);
    chkDispozitiePlata->setObjectName(QStringLiteral("chkDispozitiePlata"));
    // Position 0 puts the payment order box ahead of the buttons in the row.
    buttonRow()->insertWidget(0, chkDispozitiePlata);
    resize(1250, 520);
}

void Tfrmdoc_sursa_licitatie::formShow()
{
    // Ticked again at each showing, so a choice from an earlier invoice does not carry over.
    chkDispozitiePlata->setChecked(true);
    NomenclatureForm::formShow();
}

// The base class's Ok handling runs only after the server call succeeds. On a failure the error is
// reported and the dialog stays open, with the clerk's ticks and corrections still in the work
// table.
void Tfrmdoc_sursa_licitatie::pressOk()
{
    const bool generated = core::runReported([this] {
        Dataset* ds = dataset();
        // A row still being edited exists only in the dataset, while the server reads the table;
        // without this post the last tick or amount would be missed.
        if (ds->isOpen() && ds->isEditing())
            ds->post();
        core::dmYRK->pgConn->exec(QString::fromLatin1(kGenerare),
                                  docbase::keyParams(factura).set(QStringLiteral("da_nu_incasare"),
                                                                  chkDispozitiePlata->isChecked(), ParamType::Bool));
    });
    if (generated)
        NomenclatureForm::pressOk();
}

// ------------------------------------------------------------------ registration

void registerTravelActions()
{
    // The names registered here must match, letter for letter, those the actions ask for, as forms
    // are found by text and a mismatch shows only at run time.
    ui::FormRegistry& forms = ui::FormRegistry::instance();
    forms.registerForm(QStringLiteral("TfrmFurnizorSelect"), [] {
        auto* f = new documents::TfrmSelectFurnizor(furnizorSelect(), nullptr);
        f->btnSelectieMultipla->setText(QStringLiteral("Selectie multipla"));
        return f;
    });
    // One class serves both editors under two names and captions; the name also gives the window
    // its object name.
    forms.registerForm(QStringLiteral("TfrmTurismFurnizori"), [] {
        return new TourismSupplierLines(QStringLiteral("TfrmTurismFurnizori"), QStringLiteral("Furnizori turism"));
    });
    forms.registerForm(QStringLiteral("TfrmFurnizoriDinTurism"), [] {
        return new TourismSupplierLines(QStringLiteral("TfrmFurnizoriDinTurism"),
                                        QStringLiteral("Furnizori din turism"));
    });
    ui::registerFormClass<Tfrmdoc_sursa_licitatie>(QStringLiteral("Tfrmdoc_sursa_licitatie"));

    docbase::ActionRegistry& actions = docbase::ActionRegistry::instance();
    // Actions are found by these captions, so changing a text here cuts the link with whatever
    // asks for it by that text.
    actions.add(QStringLiteral("din Licitatii"), dinLicitatii);
    actions.add(QStringLiteral("din Clienti Turism"), dinClientiTurism);
    actions.add(QStringLiteral("Generare replica factura Turism"), replicaFacturaTurism);
}

} // namespace yrk::addons
