/*
 * Changes the prices of an invoice already entered, either by one percentage for the whole
 * document or by a new price typed per position. The second way copies the positions into a
 * temporary table, lets TfrmModif_pret edit pret_nou there and then calls a server function on the
 * same connection to carry the prices on. That order matters: the table must exist before the
 * dialog opens, and the server is called only after Ok. modificarePretCascada serves the newer
 * editor and passes the older one to modificarePretFacturaSiNir, which has a work table and a
 * server function of its own.
 */
#include "pricetools.h"

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "core/globals.h"
#include "core/lockdates.h"
#include "formhelpers.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/errortext.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/services.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace yrk::invoicetools {

namespace {

using docbase::DocumentContext;
using docbase::DocumentKey;

// "Marire Pret cu Procent".
void marirePret(DocumentContext& ctx)
{
    const DocumentKey key = requireInvoice(ctx);
    ui::WaitCursor wait;
    auto* dlg = form<TfrmPreluareProcent>("TfrmPreluareProcent");
    if (dlg->showModal() != ui::ModalResult::Ok)
        return;
    // procent() throws db::UserError for text that is not a number, before the server is called,
    // so a mistyped value changes no price.
    const double procent = dlg->procent();
    // The function both raises the prices and reports whether it did. False, or a null result,
    // ends the action without a message and without a refresh.
    const bool schimbat =
        core::dmYRK->pgConn
            ->scalar(QStringLiteral("select o_marire_pret_cu_procent(:pdatadoc, :ptipdoc, :pnrdoc, :pprocent)"),
                     db::Params()
                         .set(QStringLiteral("pdatadoc"), key.dataDoc, db::ParamType::Date)
                         .set(QStringLiteral("ptipdoc"), key.tipDoc, db::ParamType::Text)
                         .set(QStringLiteral("pnrdoc"), key.nrDoc, db::ParamType::Text)
                         .set(QStringLiteral("pprocent"), procent, db::ParamType::Float8))
            .toBool();
    if (!schimbat)
        return;
    ui::dialogs().information(QStringLiteral("Preturile au fost schimbate!"));
    ctx.refreshAndRecalc();
}

// The older editor's "Modificare Pret pe Factura si NIR asociat": the work
// table holds whole positions, there is no lock-date test, and the message
// names the goods receipt made from the invoice.
void modificarePretFacturaSiNir(DocumentContext& ctx, const DocumentKey& key)
{
    db::Connection& conn = *core::dmYRK->pgConn;
    {
        // PostgreSQL runs table definitions inside transactions too, so an error in any of these
        // steps takes back the drop as well as the new table.
        db::Transaction tx(conn);
        // Naming pg_temp limits the drop to this session's own table; a permanent table of the
        // same name is left alone. The drop is needed because a temporary table lives until the
        // session ends, so an earlier run may have left one.
        conn.exec(QStringLiteral("drop table if exists pg_temp.temp_FactFI;"));
        conn.exec(QStringLiteral("create temp table temp_FactFI (like doc_poz)"));
        // pret_nou has to be the last column: the insert below names no columns and relies on
        // doc_poz.* followed by the price. It starts equal to pret, so a row the user does not
        // touch keeps its old price.
        conn.exec(QStringLiteral("alter table temp_FactFI add column pret_nou float8"));
        conn.exec(QStringLiteral(R"(insert into temp_FactFI
select doc_poz.*, doc_poz.pret::float8
  from doc_poz
 where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc)"),
                  keyParams(key));
        // The copy made with "like" brings no primary key along. The dialog saves rows by scv, so
        // the key makes sure that one saved row matches one position; a repeated scv stops the
        // preparation here.
        conn.exec(QStringLiteral("alter table temp_FactFI add constraint temp_factFI_pkey primary key (scv)"));
        tx.commit();
    }
    auto* dlg = form<TfrmModif_pret>("TfrmModif_pret");
    // The same dialog class serves both work tables, so the table is named before each showing.
    // Here the current price is in pret, not in pret_actual.
    dlg->useTable(QStringLiteral("temp_FactFI"), QStringLiteral("pret"));
    // Prices typed before leaving without Ok remain in the work table but go no further, and the
    // next run drops that table.
    if (dlg->showModal() != ui::ModalResult::Ok)
        return;
    QString nir;
    {
        ui::WaitCursor wait;
        try {
            // The call carries neither key nor prices; what the user typed is in temp_FactFI,
            // visible to this connection alone. A refusal is shown and ends the action before the
            // editor is reread.
            conn.exec(QStringLiteral("select * from o_gen_generare_modif_nir()"));
        } catch (const db::DbError& e) {
            ui::dialogs().information(db::userMessage(e));
            return;
        }
        // Only the first receipt by date and number is named, even if the invoice has several;
        // with none, the message ends after the word NIR.
        nir = conn.scalar(QStringLiteral(R"(select nr_doc from doc_creare
 where tip_doc = 'NIR' and data_doc_sursa = :data_doc and tip_doc_sursa = 'FactFI' and nr_doc_sursa = :nr_doc
 order by data_doc, nr_doc limit 1)"),
                          keyParams(key))
                  .toString();
    }
    ctx.refreshAndRecalc();
    ui::dialogs().information(QStringLiteral("S-au modificat preturile pe NIR ") + nir);
}

// "Modificare Pret in cascada pe NIR-uri generate": the work table of the
// invoice's prices, the new prices typed, then the server carries them. The
// work tables are the session's own (temporary, found before any table of
// that name): two clerks changing prices at once never type into, or apply,
// each other's rows.
void modificarePretCascada(DocumentContext& ctx)
{
    const DocumentKey key = requireInvoice(ctx);
    if (olderEditor(ctx)) {
        modificarePretFacturaSiNir(ctx, key);
        return;
    }
    core::readLockDates(); // the date in force
    // The comparison is strict: an invoice dated the day before the lock date is refused, one
    // dated on that very day passes. An invalid lock date means there is no limit.
    if (core::gDataCoContabilitate.isValid() && key.dataDoc < core::gDataCoContabilitate)
        throw db::UserError(QStringLiteral("Factura este anterioara inchiderii lunii contabile!"));
    db::Connection& conn = *core::dmYRK->pgConn;
    {
        db::Transaction tx(conn);
        conn.exec(QStringLiteral("drop table if exists pg_temp.afactfi_conv_pret;"));
        // This table has just the columns the dialog shows, and both prices start from pret, so an
        // untouched row ends with pret_nou equal to pret_actual.
        conn.exec(QStringLiteral(R"(create temp table afactfi_conv_pret (
    data_doc date, tip_doc varchar(7), scv integer, articol varchar(200),
    pret_actual double precision, pret_nou float8))"));
        conn.exec(
            QStringLiteral(R"(insert into afactfi_conv_pret (data_doc, tip_doc, scv, articol, pret_actual, pret_nou)
select data_doc, tip_doc, scv, articol, pret, pret::float8
  from doc_poz
 where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc
 order by scv)"),
            db::Params()
                .set(QStringLiteral("data_doc"), key.dataDoc, db::ParamType::Date)
                .set(QStringLiteral("tip_doc"), key.tipDoc, db::ParamType::Text)
                .set(QStringLiteral("nr_doc"), key.nrDoc, db::ParamType::Text));
        conn.exec(
            QStringLiteral("alter table afactfi_conv_pret add constraint afactfi_conv_pret_pkey primary key (scv)"));
        // The commit comes before the dialog, so no transaction stays open while the user is
        // typing.
        tx.commit();
    }
    auto* dlg = form<TfrmModif_pret>("TfrmModif_pret");
    dlg->useTable(QStringLiteral("afactfi_conv_pret"), QStringLiteral("pret_actual"));
    if (dlg->showModal() != ui::ModalResult::Ok)
        return;
    ui::WaitCursor wait;
    try {
        // The new prices are not arguments here: they stay in afactfi_conv_pret, which exists for
        // this connection alone, so the call has to go through the one that created it. The
        // returned nr is not used.
        conn.exec(QStringLiteral("select nr from o_actualizare_pret_pe_nir_cascade(:pemitent, :pdatadoc, :pnrdoc)"),
                  db::Params()
                      .set(QStringLiteral("pemitent"), core::gEmitent, db::ParamType::Text)
                      .set(QStringLiteral("pdatadoc"), key.dataDoc, db::ParamType::Date)
                      .set(QStringLiteral("pnrdoc"), key.nrDoc, db::ParamType::Text));
    } catch (const db::DbError& e) {
        ui::dialogs().information(db::userMessage(QStringLiteral("Nu s-au modificat preturile"), e));
        return;
    }
    // Positions in edit are not reread, so that the unsaved line survives; the recalculation still
    // runs.
    if (ctx.positions && ctx.positions->isOpen() && !ctx.positions->isEditing())
        ctx.positions->refresh();
    if (ctx.recalc)
        ctx.recalc();
    ui::dialogs().information(QStringLiteral("Preturile au fost modificate!"));
}

// Builds a grid column whose caption is the field name itself. Columns are read-only by default,
// and in the price grid pret_nou is the one that asks to be editable.
grid::ColumnSpec column(const char* field, bool readOnly = true)
{
    grid::ColumnSpec c;
    c.field = QString::fromLatin1(field);
    c.caption = c.field;
    c.readOnly = readOnly;
    return c;
}

} // namespace

// ------------------------------------------------------------------ TfrmPreluareProcent

TfrmPreluareProcent::TfrmPreluareProcent(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmPreluareProcent"));
    setWindowTitle(QStringLiteral("Procent"));
    edtProcent = new QLineEdit(this);
    edtProcent->setObjectName(QStringLiteral("edtProcent"));
    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, [this] { setModalResult(ui::ModalResult::Ok); });
    auto* f = new QFormLayout;
    f->addRow(QStringLiteral("Procent"), edtProcent);
    auto* l = new QVBoxLayout(this);
    l->addLayout(f);
    l->addWidget(btnOk, 0, Qt::AlignRight);
}

// The dialog may be shown again after an earlier use, so the proposal is set on each showing and
// not in the constructor. The text is selected, so that typing replaces it.
void TfrmPreluareProcent::formShow()
{
    edtProcent->setText(QStringLiteral("24"));
    edtProcent->selectAll();
    edtProcent->setFocus();
}

double TfrmPreluareProcent::procent() const
{
    bool ok = true;
    const QVariant v = ui::parseFieldText(edtProcent->text().trimmed(), db::FieldType::Float, ok);
    // A text that parses to null is refused like one that does not parse, so the caller always
    // gets a real number.
    if (!ok || v.isNull())
        throw db::UserError(QStringLiteral("'%1' nu este o valoare valida").arg(edtProcent->text()));
    return v.toDouble();
}

// ------------------------------------------------------------------ TfrmModif_pret

TfrmModif_pret::TfrmModif_pret(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmModif_pret"));
    setWindowTitle(QStringLiteral("Modificare preturi"));
    // The dataset must use the connection that creates the work tables, because another session
    // could not see temporary tables.
    dsConvPret = new db::Dataset(core::dmYRK->pgConn, this);
    dsConvPret->setObjectName(QStringLiteral("dsConvPret"));
    useTable(QStringLiteral("afactfi_conv_pret"), QStringLiteral("pret_actual"));

    grid = new grid::DataGrid(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setDataset(dsConvPret);
    grid::GridDescription d;
    d.columns = {column("data_doc"), column("tip_doc"),     column("scv"),
                 column("articol"),  column("pret_actual"), column("pret_nou", false)};
    d.options.editable = true;
    // Each row stands for an existing position of the invoice, so rows are neither added nor
    // deleted here.
    d.options.appendAllowed = false;
    d.options.deleteAllowed = false;
    d.options.multiSelect = true;
    d.options.navigator = false;
    grid->setup(d);

    btnOk = new QPushButton(QStringLiteral("Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, [this] { setModalResult(ui::ModalResult::Ok); });
    auto* l = new QVBoxLayout(this);
    l->addWidget(grid, 1);
    l->addWidget(btnOk, 0, Qt::AlignRight);
    resize(800, 500);
}

// Points the dialog at a work table without opening it; formShow does that later. The name is
// lowered because PostgreSQL folds unquoted names when creating a table: temp_FactFI is stored as
// temp_factfi, and a quoted "temp_FactFI" would not be found. The alias pret_actual lets one set
// of grid columns serve either source of the current price.
void TfrmModif_pret::useTable(const QString& table, const QString& currentPrice)
{
    dsConvPret->close();
    const QString pret = core::dmYRK->pgConn->quoteIdentifier(currentPrice);
    dsConvPret->setSql(QStringLiteral("select data_doc, tip_doc, scv, articol, %1 as pret_actual, pret_nou from %2 "
                                      "order by scv")
                           .arg(pret, core::dmYRK->pgConn->quoteIdentifier(table.toLower())));
    // Edits go back to the same table, with scv, its primary key, picking the row.
    dsConvPret->setUpdateTable(table.toLower(), {QStringLiteral("scv")});
}

void TfrmModif_pret::formShow()
{
    core::runReported([this] {
        // The work table is dropped and made anew for each run, so the rows must be read again on
        // each showing.
        dsConvPret->close();
        dsConvPret->open();
    });
}

bool TfrmModif_pret::formCloseQuery()
{
    // The price being typed is saved before the dialog closes; a price the
    // table refuses keeps the dialog open.
    if (dsConvPret->isEditing())
        dsConvPret->post();
    return true;
}

// The forms are registered under the same names that the actions ask for, so this has to run
// before any of them is used.
void registerPriceTools()
{
    ui::registerFormClass<TfrmPreluareProcent>(QStringLiteral("TfrmPreluareProcent"));
    ui::registerFormClass<TfrmModif_pret>(QStringLiteral("TfrmModif_pret"));
    auto& r = docbase::ActionRegistry::instance();
    r.add(QStringLiteral("Marire Pret cu Procent"), marirePret, false);
    r.add(QStringLiteral("Modificare Pret in cascada pe NIR-uri generate"), modificarePretCascada, false);
}

} // namespace yrk::invoicetools
