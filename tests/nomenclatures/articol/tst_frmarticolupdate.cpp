// The article update grid: the saved layout of "ArticolUpdate", the hidden
// inactive articles, a new article's defaults and the close guard.

#include "articolfixture.h"
#include "core/globals.h"
#include "gridtools/frmgridstyle.h"
#include "nomenclatures/articol/frmarticolupdate.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/gridlayout.h"
#include "support/testmain.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace yrk;
using namespace yrk::nomenclatures::articol;

// Drives the real article update form against the fixture's database and checks what the grid, the
// dataset, the recorded dialog messages and the stored rows show afterwards. Qt Test runs init()
// and cleanup() around each test slot, so each one works between a fresh fixture setup and
// teardown. The tests get their form from fereastra(), which sets the article before show() is
// called. The layout tests also go through the global gridtools::frmGridStyle, the window that
// writes arrangements to grid_style.
class TestFrmArticolUpdate : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void stilulSalvatRevineLaRedeschidere();
    void faraStilSalvatSeAnunta();
    void ferestraDeStiluriDejaDeschisaTreceLaGrilaArticolelor();
    void articolulInactivEsteAscuns();
    void articolNouInGrila();
    void inchidereaCuRandNesalvatEsteRefuzata();

private:
    TfrmArticolUpdate& fereastra(const QString& articol);

    test::ArticolFixture m_fx;
};

void TestFrmArticolUpdate::init()
{
    m_fx.init();
}
void TestFrmArticolUpdate::cleanup()
{
    m_fx.cleanup();
}

// Gets the form from the registry by its class name, so callers hold a reference they must not
// delete. An empty article is accepted and gives a grid with no rows.
TfrmArticolUpdate& TestFrmArticolUpdate::fereastra(const QString& articol)
{
    auto* f = ui::FormRegistry::instance().get<TfrmArticolUpdate>(QStringLiteral("TfrmArticolUpdate"));
    f->setArticol(articol);
    return *f;
}

void TestFrmArticolUpdate::stilulSalvatRevineLaRedeschidere()
{
    TfrmArticolUpdate& f = fereastra(QStringLiteral("Laptop Nordica 15"));
    f.show();
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"Nu aveti creat Style implicit la ArticolUpdate!"});
    grid::DataGrid* g = f.cxGrid1DBTableView1;
    QCOMPARE(g->recordCount(), 1);

    // the issuer arranges the row and saves it through the layout window
    g->setColumnVisibleByField(QStringLiteral("cod_art"), false);
    g->moveColumn(g->columnOfField(QStringLiteral("pret_vanz_lei")), 0);
    g->setColumnWidth(g->columnOfField(QStringLiteral("articol")), 333);
    // Snapshot of the hidden, moved and resized columns, taken before saving; it is the expected
    // value after reopening.
    const grid::GridLayout aranjat = g->currentLayout();
    f.PersonalizareClick();
    gridtools::TfrmGridStyle* stil = gridtools::frmGridStyle;
    QVERIFY(stil && stil->isVisible());
    QCOMPARE(stil->v_grid_name, QStringLiteral("ArticolUpdate"));
    stil->Salveaza();
    stil->close();
    f.close();

    // the next opening starts from the designed columns and lays the saved
    // arrangement over them, without a word
    ui::FormRegistry::instance().destroyAll();
    // The forms are destroyed first so the second opening cannot reuse a grid that still carries
    // the arrangement. The layouts window goes too, and its global is nulled because it would
    // otherwise dangle; f, g and stil are invalid from here on.
    delete gridtools::frmGridStyle;
    gridtools::frmGridStyle = nullptr;
    // Drops the message recorded by the first opening, which would make the empty-list check below
    // fail.
    m_fx.dialogs().clear();
    TfrmArticolUpdate& din_nou = fereastra(QStringLiteral("Laptop Nordica 15"));
    din_nou.show();
    QCOMPARE(m_fx.dialogs().messages(), QStringList());
    grid::DataGrid* h = din_nou.cxGrid1DBTableView1;
    // Equality alone would also hold if the snapshot had missed the changes, so the three checks
    // after it test each change by itself.
    QCOMPARE(h->currentLayout().columns, aranjat.columns);
    QVERIFY(!h->isColumnVisible(h->columnOfField(QStringLiteral("cod_art"))));
    QCOMPARE(h->visibleColumnsInViewOrder().value(0), h->columnOfField(QStringLiteral("pret_vanz_lei")));
    QCOMPARE(h->columnWidth(h->columnOfField(QStringLiteral("articol"))), 333);
    din_nou.close();
}

void TestFrmArticolUpdate::faraStilSalvatSeAnunta()
{
    // a layout of another issuer, or of another grid, is not the issuer's own
    m_fx.exec(
        "insert into grid_style (grid_name, style_name, data_creare, emitent, grid_style_string, grid_style_bytea) "
        "values ('ArticolUpdate', 'al altuia', current_date, 'OPERATOR2', ' ', '\\x7b7d'), "
        "('ArticolCautare', 'alt grid', current_date, 'YRK', ' ', '\\x7b7d')");
    TfrmArticolUpdate& f = fereastra(QStringLiteral("Laptop Nordica 15"));
    f.show();
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"Nu aveti creat Style implicit la ArticolUpdate!"});
    QCOMPARE(f.cxGrid1DBTableView1->recordCount(), 1);
    f.close();
}

void TestFrmArticolUpdate::ferestraDeStiluriDejaDeschisaTreceLaGrilaArticolelor()
{
    TfrmArticolUpdate& f = fereastra(QStringLiteral("Laptop Nordica 15"));
    f.show();
    m_fx.exec(
        "insert into grid_style (grid_name, style_name, data_creare, emitent, grid_style_string, grid_style_bytea) "
        "values ('FactFI', 'factura', '2024-01-10', 'YRK', ' ', '\\x7b7d'), "
        "('ArticolUpdate', 'articole', '2024-01-11', 'YRK', ' ', '\\x7b7d')");
    // the layouts window is still open on another screen's grid
    grid::DataGrid altaGrila;
    gridtools::afiseazaStiluriGrid(QStringLiteral("FactFI"), &altaGrila);
    gridtools::TfrmGridStyle* stil = gridtools::frmGridStyle;
    QCOMPARE(stil->ds_style->value("style_name").toString(), QStringLiteral("factura"));

    grid::DataGrid* g = f.cxGrid1DBTableView1;
    g->setColumnWidth(g->columnOfField(QStringLiteral("articol")), 277);
    // The window is already open on FactFI, so this must switch its name, its rows and its target
    // grid together; stil still points to the same window.
    f.PersonalizareClick();
    QVERIFY(stil->isVisible());
    QCOMPARE(stil->lblGridName->text(), QStringLiteral("ArticolUpdate"));
    QCOMPARE(stil->ds_style->recordCount(), 1);
    QCOMPARE(stil->ds_style->value("style_name").toString(), QStringLiteral("articole"));

    stil->btnSalveaza->click();
    // The save must leave the FactFI row with its inserted bytes; a window still tied to the
    // earlier grid would overwrite them.
    QCOMPARE(m_fx.column("select grid_name || '|' || style_name || '|' || encode(grid_style_bytea, 'hex') "
                         "from grid_style where grid_name = 'FactFI'"),
             QStringList{"FactFI|factura|7b7d"});
    const QVariant salvat = m_fx.scalar(
        "select grid_style_bytea from grid_style where grid_name = 'ArticolUpdate' and style_name = 'articole'");
    // Compares parsed layouts, not raw bytes, so the 277 width has to survive the round trip.
    QCOMPARE(grid::GridLayout::fromBytes(salvat.toByteArray()), g->currentLayout());
    stil->close();
    f.close();
}

void TestFrmArticolUpdate::articolulInactivEsteAscuns()
{
    TfrmArticolUpdate& f = fereastra(QStringLiteral("Cafea macinata veche 250g"));
    f.show();
    // The dataset does load the inactive article; only the grid's filter hides it, so clearing
    // that filter takes the count from 0 to 1.
    QCOMPARE(f.dsArticolUpdate->recordCount(), 1);
    QCOMPARE(f.cxGrid1DBTableView1->recordCount(), 0);
    f.cxGrid1DBTableView1->clearFilter();
    QCOMPARE(f.cxGrid1DBTableView1->recordCount(), 1);
    f.close();
}

void TestFrmArticolUpdate::articolNouInGrila()
{
    TfrmArticolUpdate& f = fereastra(QString());
    f.show();
    QCOMPARE(f.cxGrid1DBTableView1->recordCount(), 0);
    db::Dataset& ds = *f.dsArticolUpdate;
    ds.insert();
    // The insertion time is filled by insert() itself, before any post.
    QCOMPARE(ds.field("data_ins").asDateTime(), m_fx.clock().now());
    ds.setValue("articol", "Articol din grila");
    ds.setValue("um", "BUC");
    ds.setValue("proc_tva", 21);
    ds.setValue("cod_bare", " ");
    // Changed between insert() and post(), so the stored OPERATOR2 shows that the issuer is taken
    // when posting.
    core::gEmitent = QStringLiteral("OPERATOR2");
    ds.post();
    // concat_ws skips nulls, so a flag left null would shorten the string and fail the comparison.
    // The bar code needs coalesce to stay visible: the single space set above is stored as null.
    QCOMPARE(m_fx.column("select concat_ws('|', da_nu_stocabil, da_nu_listare_catalog, da_nu_serial_no, apare_furn, "
                         "apare_client, apare_cump_casa, da_nu_produs_finit, da_nu_component, discontinued, "
                         "coalesce(cod_bare, '<null>'), emitent) from articol where articol = 'Articol din grila'"),
             QStringList{"t|t|t|t|t|t|t|t|f|<null>|OPERATOR2"});
    f.close();
}

void TestFrmArticolUpdate::inchidereaCuRandNesalvatEsteRefuzata()
{
    TfrmArticolUpdate& f = fereastra(QStringLiteral("Laptop Nordica 15"));
    f.show();
    // Entering edit state is enough to block closing, even with no value changed; cancel() leaves
    // that state and the second close() succeeds.
    f.dsArticolUpdate->edit();
    f.close();
    QVERIFY(f.isVisible());
    QCOMPARE(m_fx.dialogs().lastMessage(), QStringLiteral("Apasati Commit sau RollBack.."));
    f.dsArticolUpdate->cancel();
    f.close();
    QVERIFY(!f.isVisible());
}

// The .moc include that follows is needed because the Q_OBJECT class is declared in a .cpp file.
YRK_TEST_MAIN(TestFrmArticolUpdate)
#include "tst_frmarticolupdate.moc"
