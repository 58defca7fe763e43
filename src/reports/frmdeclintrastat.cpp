/*
 * Lists the receipt lines of one month that come from EU source documents, valued both at the
 * source document's exchange rate and at the rate of the receipt's date, and exports the list to a
 * file that can then be opened. A search widens the first date on screen to its whole month,
 * writes that month to the period row in data_list and opens the query, which takes its limits
 * from that row and not from parameters. The export works on the grid as it was last filled. The
 * name of the last exported file is kept in a label, from which the open button reads it.
 */
#include "reports/frmdeclintrastat.h"

#include "core/dmyrk.h"
#include "core/frmprocedures.h"
#include "gridtools/frm_export_grid.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/periodrow.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/datebox.h"
#include "platform/ui/errorreport.h"
#include "platform/ui/services.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace yrk::reports {

TfrmDeclIntrastat::TfrmDeclIntrastat(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmDeclIntrastat"));
    setWindowTitle(QStringLiteral("Declaratie Intrastat - export in Excel"));
    // This dataset uses the grid connection, and cauta() writes the period through the dataset's
    // own connection, so both always work in the same session. Without the data module the form
    // can still be built, but a search needs the connection.
    dsDeclaratieIntrastat = new db::Dataset(core::dmYRK ? core::dmYRK->pgConnGrid : nullptr, this);
    dsDeclaratieIntrastat->setObjectName(QStringLiteral("dsDeclaratieIntrastat"));
    // The price is in lei, so dividing by the source's rate gives the currency value, which is
    // then converted at the rate of the receipt's date. For 10 pieces at 50 lei, a source rate of
    // 5 and a receipt rate of 4.90, 500 lei become 100 in currency and 490 lei; with 20 lei of
    // extra costs the two totals are 510 and 520. If no rate is found for the receipt's date, the
    // source's own is used, then 1. A zero or null source rate divides as 1.
    dsDeclaratieIntrastat->setReadOnly(true);
    // Receipt lines of the period whose source document (the note or the
    // invoice the line was made from) is of an EU supplier, each once with its
    // own source line; the extra costs are the transport and discounts
    // allocated to the line.
    dsDeclaratieIntrastat->setSql(QStringLiteral(R"(
select x.*, (x.val_factfi_lei_la_curs_data_nir + x.val_alte_chelt_transport_discount_lei)::numeric(18,2) as val_factfi_lei_la_curs_data_nir_cu_transport_discount,
       (x.val_factfi_lei_la_curs_data_factfi + x.val_alte_chelt_transport_discount_lei)::numeric(18,2) as valoare_nir_t_d
  from (select n.data_doc, n.tip_doc, n.nr_doc, p.scv,
               s.data_doc as data_doc_factfi, s.tip_doc as tip_doc_factfi, s.nr_doc as nr_doc_factfi, s.da_nu_ue,
               p.articol, a.cod_nc, s.moneda as moneda_factfi, coalesce(s.curs, 1) as curs_factfi,
               (p.cant * p.pret / coalesce(nullif(s.curs, 0), 1))::numeric(18,2) as val_nir_moneda,
               (p.cant * p.pret)::numeric(18,2) as val_factfi_lei_la_curs_data_factfi,
               coalesce(o_curs_la_data(s.moneda, n.data_doc), s.curs, 1) as curs_la_data_nir,
               (p.cant * p.pret / coalesce(nullif(s.curs, 0), 1)
                * coalesce(o_curs_la_data(s.moneda, n.data_doc), s.curs, 1))::numeric(18,2) as val_factfi_lei_la_curs_data_nir,
               coalesce(t.val_lei, 0)::numeric(18,2) as val_alte_chelt_transport_discount_lei,
               (p.cant * p.pret)::numeric(18,2) as valoare_nir
          from doc n
          cross join (select data_incep, data_sf from data_list limit 1) dl
          join doc_poz p on p.data_doc = n.data_doc and p.tip_doc = n.tip_doc and p.nr_doc = n.nr_doc
          join nir_poz_doc_sursa_poz c on c.data_doc = p.data_doc and c.tip_doc = p.tip_doc and c.nr_doc = p.nr_doc
                                      and c.scv = p.scv
          join doc s on s.data_doc = c.data_doc_sursa and s.tip_doc = c.tip_doc_sursa and s.nr_doc = c.nr_doc_sursa
          left join articol a on a.articol = p.articol
          left join nir_poz_alte_chelt_transport_discount t on t.data_doc = p.data_doc and t.tip_doc = p.tip_doc
                                                           and t.nr_doc = p.nr_doc and t.scv = p.scv
         where n.tip_doc = 'NIR' and n.data_doc between dl.data_incep and dl.data_sf and p.cant > 0 and s.da_nu_ue) x
 order by x.data_doc, x.tip_doc, x.nr_doc, x.scv)"));

    auto* period = new QGroupBox(QStringLiteral(" Perioada dorita "), this);
    // Both boxes are rewritten by each search; what the user types in the second one has no effect
    // on the period.
    cxDateEdit1 = ui::dateBox(period, "cxDateEdit1");
    cxDateEdit2 = ui::dateBox(period, "cxDateEdit2");
    btnCauta = new QPushButton(QStringLiteral("Cauta"), period);
    auto* pl = new QHBoxLayout(period);
    pl->addWidget(new QLabel(QStringLiteral("DataInceput"), period));
    pl->addWidget(cxDateEdit1);
    pl->addWidget(new QLabel(QStringLiteral("DataSfarsit"), period));
    pl->addWidget(cxDateEdit2);
    pl->addWidget(btnCauta);

    grid = new grid::DataGrid(this);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setDataset(dsDeclaratieIntrastat);
    btnExportGrid = new QPushButton(QStringLiteral("Export Grid"), this);
    btnDeschide = new QPushButton(QStringLiteral("&Deschide"), this);
    btnDetalii = new QPushButton(QStringLiteral("Detalii intrastat la curs NIR"), this);
    lblFisierExportat = new QLabel(this);
    lblFisierExportat->setObjectName(QStringLiteral("lblFisierExportat"));
    connect(btnCauta, &QPushButton::clicked, this, [this] { ui::runReported([this] { cauta(); }); });
    connect(btnExportGrid, &QPushButton::clicked, this, [this] { ui::runReported([this] { exportGrid(); }); });
    connect(btnDeschide, &QPushButton::clicked, this, [this] { ui::runReported([this] { deschide(); }); });
    // The details at the receipts' rate are this window's list: the button
    // lists them for the dates on screen, as "Cauta" does.
    connect(btnDetalii, &QPushButton::clicked, this, [this] { ui::runReported([this] { cauta(); }); });

    auto* title = new QLabel(QStringLiteral("Declaratie Intrastat - export in Excel"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnExportGrid);
    buttons->addWidget(btnDeschide);
    buttons->addWidget(new QLabel(QStringLiteral("Ultimul fisier exportat:"), this));
    buttons->addWidget(lblFisierExportat, 1);
    buttons->addWidget(btnDetalii);
    auto* main = new QVBoxLayout(this);
    main->addWidget(title);
    main->addWidget(period);
    main->addWidget(grid, 1);
    main->addLayout(buttons);
    resize(1100, 600);
}

void TfrmDeclIntrastat::cauta()
{
    ui::WaitCursor wait;
    // The first box alone decides the month. With 17 February 2024 in it, start becomes 1
    // February, and one month forward and one day back gives 29 February, so month lengths, leap
    // years and the turn of the year need no special case.
    const QDate d = cxDateEdit1->date();
    const QDate start(d.year(), d.month(), 1);
    const QDate end = start.addMonths(1).addDays(-1);
    // Shows the user the full month that is really searched, in place of the dates entered.
    cxDateEdit1->setDate(start);
    cxDateEdit2->setDate(end);
    dsDeclaratieIntrastat->close();
    // The month written and the rows read in one transaction of the grid's
    // session, so another user's period cannot come between them.
    db::Connection& conn = *dsDeclaratieIntrastat->connection();
    db::Transaction tx(conn);
    // Has to come before open(), because the query joins the period row as it stands at that
    // moment. Until the commit the new period is visible to this session alone, which is why the
    // same connection must do both.
    db::writePeriodRow(conn, db::Params()
                                 .set(QStringLiteral("data_incep"), start, db::ParamType::Date)
                                 .set(QStringLiteral("data_sf"), end, db::ParamType::Date));
    dsDeclaratieIntrastat->open();
    // Committed after the rows are read; from then on data_list keeps this month, and other
    // queries that take their period from it will find it there.
    tx.commit();
}

void TfrmDeclIntrastat::exportGrid()
{
    const QString file = gridtools::exportaGrid(grid);
    // An empty name means there is no new file to show, so the label keeps the one exported
    // before.
    if (!file.isEmpty())
        lblFisierExportat->setText(file);
}

void TfrmDeclIntrastat::deschide()
{
    // The label is the sole record of the exported file, so its text must stay the bare file name,
    // with no wording added. While it is empty, nothing has been exported yet and the button does
    // nothing.
    const QString file = lblFisierExportat->text();
    if (file.isEmpty())
        return;
    // An empty text stands for success. Any other text is thrown as a user error, which leaves
    // this method for the runReported() call around the button's handler.
    const QString message = core::TfrmProcedures::shellErrorText(ui::shell().execute(QStringLiteral("Open"), file));
    if (!message.isEmpty())
        throw db::UserError(message);
}

void TfrmDeclIntrastat::formClose()
{
    // Closes the list but leaves the period row as the last search wrote it.
    dsDeclaratieIntrastat->close();
}

} // namespace yrk::reports
