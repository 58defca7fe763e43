/*
 * Lets the user enter new exchange rates per currency and then starts the server function that
 * updates the article prices. Each showing rebuilds the temporary table temp_art from the articles
 * and opens it in the grid, the rates are posted into it, the button calls the function, and
 * closing drops the table. Everything must run on the dataset's own connection, because a
 * PostgreSQL temporary table exists only for the session that created it.
 */
#include "nomenclatures/articol/frmarticol_act_pret.h"

#include "core/dmyrk.h"
#include "core/traducere.h"
#include "platform/db/error.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/navigator.h"
#include "platform/ui/services.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace yrk::nomenclatures::articol {

namespace {

// One row per currency some article is priced in, with the highest rate its
// articles carry. A table left by an earlier opening in this session goes
// first.
const QString kSqlPgSQL1 = QStringLiteral(R"(drop table if exists pg_temp.temp_art;
create temp table temp_art as
select articol.moneda, max(articol.curs_de_schimb) as curs_vechi, cast(null as float8) as curs_nou
  from articol
 group by articol.moneda
having articol.moneda <> 'Lei' and articol.moneda <> '')");
const QString kSqlArtPret = QStringLiteral(R"(select * from temp_art order by moneda)");
// Takes no arguments, so nothing typed in the window travels with the call; a rate is on the
// server only after its row was posted.
const QString kSqlPgSQL2 = QStringLiteral(R"(select * from o_gen_actualizare_articol_pret_mon())");
const QString kSqlPgSQL3 = QStringLiteral(R"(drop table if exists pg_temp.temp_art)");

} // namespace

Tfrmarticol_act_pret::Tfrmarticol_act_pret(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmarticol_act_pret"));
    setWindowTitle(QStringLiteral("Actualizare preturi la curs"));

    dsArt_pret = new db::Dataset(core::dmYRK ? core::dmYRK->pgConn : nullptr, this);
    dsArt_pret->setObjectName(QStringLiteral("dsArt_pret"));
    dsArt_pret->setSql(kSqlArtPret);
    // moneda can serve as key because temp_art is grouped by it and so holds each currency once.
    dsArt_pret->setUpdateTable(QStringLiteral("temp_art"), {QStringLiteral("moneda")});
    dsArt_pret->setRefreshAfterPost(true);
    // the currencies come from the articles: no row is added by hand
    dsArt_pret->beforeInsert = [](db::Dataset&) { throw db::Abort(); };

    auto* main = new QVBoxLayout(this);
    cxGrid1DBTableView1 = new grid::DataGrid(this);
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1DBTableView1->setDataset(dsArt_pret);
    grid::GridDescription d;
    grid::ColumnSpec moneda{QStringLiteral("moneda")};
    moneda.readOnly = true;
    // Articles in EUR at 4.90 and 5.00 give one row with curs_vechi 5.00 and curs_nou null; only
    // curs_nou can be typed in.
    grid::ColumnSpec vechi{QStringLiteral("curs_vechi")};
    vechi.readOnly = true;
    d.columns = {moneda, vechi, grid::ColumnSpec{QStringLiteral("curs_nou")}};
    d.options.navigator = true;
    d.options.appendAllowed = false;
    d.options.deleteAllowed = false;
    cxGrid1DBTableView1->setup(d);
    cxGrid1DBTableView1->setGridStyle(grid::standardYrk());
    if (grid::Navigator* nav = cxGrid1DBTableView1->navigator()) {
        using B = grid::Navigator::Button;
        nav->setButtons({B::First, B::Prior, B::Next, B::Last, B::Edit, B::Post, B::Cancel, B::Refresh});
    }
    main->addWidget(cxGrid1DBTableView1, 1);

    auto* jos = new QHBoxLayout;
    auto* actualizeaza = new QPushButton(QStringLiteral("Actualizeaza"), this);
    actualizeaza->setObjectName(QStringLiteral("cxButton1"));
    connect(actualizeaza, &QPushButton::clicked, this,
            [this] { cxGrid1DBTableView1->guarded([this] { cxButton1Click(); }); });
    jos->addStretch();
    jos->addWidget(actualizeaza);
    main->addLayout(jos);
}

Tfrmarticol_act_pret::~Tfrmarticol_act_pret() = default;

void Tfrmarticol_act_pret::formShow()
{
    cxGrid1DBTableView1->guarded([this] {
        // The dataset is closed before the table under it is dropped and created again, and opened
        // only once the new one exists. Rates typed at an earlier showing are lost.
        dsArt_pret->close();
        dsArt_pret->connection()->execRaw(kSqlPgSQL1);
        dsArt_pret->open();
    });
}

void Tfrmarticol_act_pret::formActivate()
{
    core::traducereLaActivare(this);
}

void Tfrmarticol_act_pret::cxButton1Click()
{
    // A rate still being edited exists only in the window, so the update would run without it; the
    // user has to save or cancel first.
    if (dsArt_pret->isEditing()) {
        ui::dialogs().information(QStringLiteral("Apasati commit sau rollback inainte de actualizare"));
        return;
    }
    {
        ui::WaitCursor wait;
        dsArt_pret->connection()->exec(kSqlPgSQL2);
    }
    // Reached only if the statement did not throw.
    ui::dialogs().information(QStringLiteral("Actualizare incheiata"));
}

void Tfrmarticol_act_pret::formClose()
{
    // The pending edit is cancelled and the dataset closed before the table they refer to is
    // dropped.
    if (dsArt_pret->isEditing())
        dsArt_pret->cancel();
    dsArt_pret->close();
    try {
        dsArt_pret->connection()->execRaw(kSqlPgSQL3);
    } catch (const db::DbError&) {
        // the session's table goes with the session anyway
    }
}

} // namespace yrk::nomenclatures::articol
