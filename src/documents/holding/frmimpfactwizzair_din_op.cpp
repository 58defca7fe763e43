/*
 * Shows the rows of import_wizz in a grid with some fields open for editing, and runs server
 * functions on the company database from two buttons. The constructor hands query, columns and
 * editability to PaymentOrderListForm, then adds the update key, the length check and the buttons
 * to what the base has built. Both buttons end in apel, which runs the SQL, reads the list again
 * and reports the outcome. The list is opened when the form is shown and closed with it, so
 * constructing the form reads nothing.
 */
#include "frmimpfactwizzair_din_op.h"

#include "core/dmyrk.h"
#include "core/globals.h"
#include "platform/db/connection.h"
#include "platform/db/errortext.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/services.h"

namespace yrk::documents::holding {

namespace {

// scv_id is the key the constructor gives to setUpdateTable, so it has to stay in the select; it
// also settles the order of rows that share data_op and nr_doc.
const QString kImportWizzSql = QStringLiteral(R"(
select nr_factura, data_factura, val_fact, val_tva_fact, moneda_fact, pnr,
       moneda_op, data_op, val_op, curs, detalii_op, tip_doc, nr_doc, partener, scv_id
  from import_wizz
 order by data_op, nr_doc, scv_id
)");

constexpr int kLungimePnr = 20;

std::vector<grid::ColumnSpec> coloaneWizz()
{
    const char* editabile[] = {"nr_factura", "data_factura", "val_fact", "val_tva_fact", "moneda_fact", "pnr"};
    const char* citite[] = {"moneda_op", "data_op", "val_op",   "curs",  "detalii_op",
                            "tip_doc",   "nr_doc",  "partener", "scv_id"};
    std::vector<grid::ColumnSpec> v;
    for (const char* f : editabile) {
        grid::ColumnSpec c;
        c.field = QString::fromLatin1(f);
        // the booking reference, named as its refusals name it
        if (c.field == QLatin1String("pnr"))
            c.caption = QStringLiteral("PNR");
        v.push_back(c);
    }
    for (const char* f : citite) {
        grid::ColumnSpec c;
        c.field = QString::fromLatin1(f);
        c.readOnly = true;
        v.push_back(c);
    }
    return v;
}

// Runs one server function under the hourglass; a database error is shown
// after `eroare`, success as `succes`; the list is read again either way.
void apel(db::Dataset& list, const QString& sql, const db::Params& params, const QString& succes, const QString& eroare)
{
    ui::WaitCursor wait;
    try {
        core::dmYRK->pgConn->exec(sql, params);
    } catch (const db::DbError& e) {
        // Read again before the dialog opens, so the grid behind the message already shows what
        // the server holds.
        list.refresh();
        ui::dialogs().error(db::userMessage(eroare, e));
        return;
    }
    list.refresh();
    ui::dialogs().information(succes);
}

} // namespace

TfrmImpFactWIZZAIR_din_OP::TfrmImpFactWIZZAIR_din_OP(QWidget* parent)
    : PaymentOrderListForm("frmImpFactWIZZAIR_din_OP", QStringLiteral("Import Facturi WIZZ AIR din OP"), kImportWizzSql,
                           coloaneWizz(), true, parent)
{
    list()->setUpdateTable(QStringLiteral("import_wizz"), {QStringLiteral("scv_id")});
    list()->beforePost = [](db::Dataset& ds) {
        // The limit is inclusive: 20 characters pass, 21 throw. A null field reads as an empty
        // string and passes. The message spells the number out, so it has to change together with
        // kLungimePnr.
        if (ds.value(QStringLiteral("pnr")).toString().size() > kLungimePnr)
            throw db::UserError(QStringLiteral("PNR nu poate depasi 20 caractere!"));
    };
    btnPreiaCarduriNoi =
        addButton(QStringLiteral("Preia Carduri Noi"), "btnPreiaCarduriNoi", [this] { PreiaCarduriNoi(); });
    btnGenerareFacturi =
        addButton(QStringLiteral("Generare Facturi"), "btnGenerareFacturi", [this] { GenerareFacturi(); });
}

void TfrmImpFactWIZZAIR_din_OP::formShow()
{
    list()->close();
    list()->open();
}

void TfrmImpFactWIZZAIR_din_OP::formClose()
{
    list()->close();
}

void TfrmImpFactWIZZAIR_din_OP::PreiaCarduriNoi()
{
    apel(*list(), QStringLiteral("select o_import_card_Wizz_Air_din_yrk()"), {}, QStringLiteral("Import realizat!"),
         QStringLiteral("Nu s-au importat pozitiile! "));
}

void TfrmImpFactWIZZAIR_din_OP::GenerareFacturi()
{
    apel(*list(), QStringLiteral("select o_generare_facturi_wizz_air(:pemitent)"),
         db::Params().set(QStringLiteral("pemitent"), core::gEmitent), QStringLiteral("S-au generat facturile!"),
         QStringLiteral("Nu s-au generat facturile! "));
}

} // namespace yrk::documents::holding
