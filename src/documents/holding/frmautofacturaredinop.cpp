/*
 * Feeds the shared payment-order list with one query and adds a button that, after a confirmation,
 * has the server generate the invoice for the current row and then reads the list again.
 */
#include "frmautofacturaredinop.h"

#include "core/dmyrk.h"
#include "core/globals.h"
#include "platform/db/connection.h"
#include "platform/ui/services.h"

namespace yrk::documents::holding {

namespace {

// Comparing the full value with the advance keeps orders that are advance and nothing else: 500
// against 500 is listed, 500 against 300 is not. A missing advance counts as 0, so it matches only
// an order whose value is 0.
const QString kAvansuriSql = QStringLiteral(R"(
select d.partener, d.val_mon_avans, d.moneda, d.reprezentind, d.nr_nir_client as detalii_text,
       d.data_doc, d.tip_doc, d.nr_doc
  from doc d
 where d.tip_doc = 'OP_PL'
   and d.val_mon = coalesce(d.val_mon_avans, 0)
   and coalesce(d.partener, '') <> ''
   and d.da_nu_direct = false
 order by d.partener, d.data_doc, d.nr_doc
)");

std::vector<grid::ColumnSpec> coloane()
{
    std::vector<grid::ColumnSpec> v;
    for (const char* f :
         {"partener", "val_mon_avans", "moneda", "reprezentind", "detalii_text", "data_doc", "tip_doc", "nr_doc"}) {
        grid::ColumnSpec c;
        c.field = QString::fromLatin1(f);
        v.push_back(c);
    }
    return v;
}

} // namespace

TfrmAutofacturareDinOP::TfrmAutofacturareDinOP(QWidget* parent)
    : PaymentOrderListForm("frmAutofacturareDinOP", QStringLiteral("Autofacturare din OP-uri"), kAvansuriSql, coloane(),
                           false, parent)
{
    btnGenerareAutofacturare = addButton(QStringLiteral("Generare Autofacturare"), "btnGenerareAutofacturare",
                                         [this] { GenerareAutofacturare(); });
}

// A list that is already open is refreshed, so a second showing picks up new orders without
// opening it twice.
void TfrmAutofacturareDinOP::formShow()
{
    if (list()->isOpen())
        list()->refresh();
    else
        list()->open();
}

void TfrmAutofacturareDinOP::GenerareAutofacturare()
{
    db::Dataset& ds = *list();
    if (!ds.isOpen() || ds.isEmpty())
        return;
    if (!ui::dialogs().question(QStringLiteral("Sunteti sigur ca doriti autofacturarea la furnizorul: ")
                                + ds.value(QStringLiteral("partener")).toString()))
        return;
    // If the server call fails, the exception skips both the success message and the refresh.
    core::dmYRK->pgConn->exec(
        QStringLiteral("select o_generare_autofactura_furnizori(:pdatadoc, :ptipdoc, :pnrdoc, :pemitent)"),
        db::Params()
            .set(QStringLiteral("pdatadoc"), ds.value(QStringLiteral("data_doc")), db::ParamType::Date)
            .set(QStringLiteral("ptipdoc"), ds.value(QStringLiteral("tip_doc")))
            .set(QStringLiteral("pnrdoc"), ds.value(QStringLiteral("nr_doc")))
            .set(QStringLiteral("pemitent"), core::gEmitent));
    ui::dialogs().information(QStringLiteral("Factura a fost Generata!"));
    ds.refresh();
}

} // namespace yrk::documents::holding
