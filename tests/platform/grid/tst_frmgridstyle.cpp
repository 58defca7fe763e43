/*
 * Exercises a window that keeps grid arrangements as rows of the grid_style table: saving writes a
 * DataGrid's current layout into a row, and restoring applies a row's layout to the grid. Before
 * each test init() clears the table and builds the dataset, a grid on it and the form; cleanup()
 * drops them in reverse. A test typically seeds rows with insertRow(), ties the form to a grid
 * name and a grid, clicks a button or calls a gridtools function, and then checks three places:
 * the grid's layout, the recorded dialog messages and the table as read by rows(). Ownership runs
 * through many of the cases, with "YRK" as the current issuer and "ALT" as somebody else.
 */
#include "core/globals.h"
#include "gridfixture.h"
#include "gridtools/frmgridstyle.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/navigator.h"
#include "support/testmain.h"
#include "support/ui_doubles.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using namespace yrk;
using namespace yrk::grid;
using yrk::gridtools::TfrmGridStyle;

namespace {

// The refusal texts are compared word for word and as part of the complete message list, so a
// changed text or one dialog too many fails the test.
const QString kModificare = QStringLiteral("Nu puteti modifica o inregistare creata de alt emitent!");
const QString kStergere = QStringLiteral("Nu puteti sterge o inregistare creata de alt emitent!");

} // namespace

// The saved-layouts window and the restore of the latest layout.
class TstFrmGridStyle : public QObject {
    Q_OBJECT
    std::unique_ptr<test::GridFixture> m_fx;
    std::unique_ptr<test::InstallDoubles> m_doubles;
    // The grid is given this dataset as a raw pointer, and the form is given the grid the same
    // way. Whatever is pointed to has to outlive its user, which is why cleanup() resets form,
    // grid and dataset in that order.
    std::unique_ptr<db::Dataset> m_ds;
    std::unique_ptr<DataGrid> m_grid;
    std::unique_ptr<TfrmGridStyle> m_form;

    test::DialogsDouble& dialogs() { return m_doubles->dialogs(); }
    // Columns are addressed by field name and looked up at the moment of use, so a test need not
    // know the declared order or keep an index across moveColumn().
    int col(const char* field) const { return m_grid->columnOfField(QString::fromLatin1(field)); }

    // Grids made here share m_ds and the same column set, so a layout taken from one can be
    // applied to another and compared as a whole.
    std::unique_ptr<DataGrid> makeGrid() const
    {
        auto g = std::make_unique<DataGrid>();
        g->setColumns(test::GridFixture::columns());
        g->setDataset(m_ds.get());
        return g;
    }
    // An arrangement far from the declared one.
    static void arrange(DataGrid& g)
    {
        g.moveColumn(g.columnOfField("pret"), 0);
        g.setColumnVisibleByField("obs", false);
        g.setColumnWidth(g.columnOfField("den"), 151);
        g.setSortKeys({{g.columnOfField("den"), Qt::DescendingOrder}});
        g.setGrouping({"partener"});
        g.setFilterCaseInsensitive(true);
        g.addFilterCondition("den", FilterOperator::Like, "%a%", "%a%");
        g.setSummaries({{"pret", SummaryKind::Sum, ",0.00", SummarySpec::Footer}});
    }
    // Builds the bytes of a layout on a throwaway grid, leaving m_grid untouched. The same
    // function and dataset must give identical bytes on repeated calls: tests store one result and
    // later compare the row with a second one. Lambdas passed as how must not capture, since it is
    // a plain function pointer.
    static QByteArray layoutBytes(void (*how)(DataGrid&), const std::unique_ptr<db::Dataset>& ds)
    {
        DataGrid g;
        g.setColumns(test::GridFixture::columns());
        g.setDataset(ds.get());
        how(g);
        return g.currentLayout().toBytes();
    }
    // Writes a row straight to the table, past the form and its ownership check, which is how rows
    // of other issuers get there. Owner, text and bytes may be null variants, so their parameter
    // types are stated explicitly. A null emitent gives a row without owner.
    void insertRow(const QString& grid, const QString& name, const QVariant& emitent, const QDate& created,
                   const QVariant& text, const QVariant& bytes, bool inactive = false)
    {
        db::Params p;
        p.set("g", grid).set("s", name).set("e", emitent, db::ParamType::Text).set("d", created);
        p.set("t", text, db::ParamType::Text).set("b", bytes, db::ParamType::Bytea).set("x", inactive);
        m_fx->conn()->exec("insert into grid_style (grid_name, style_name, emitent, data_creare, grid_style_string, "
                           "grid_style_bytea, discontinued) values (:g, :s, :e, :d, :t, :b, :x)",
                           p);
    }
    // Reads over the connection rather than from the form's dataset, so it shows what really
    // reached the table. Row numbers in the tests follow the alphabetical order of style_name:
    // with "articole" and "factura" stored, row 0 is "articole", whatever the order of insertion.
    db::Result rows() const
    {
        return m_fx->conn()->exec("select grid_name, style_name, data_creare, emitent, grid_style_string, "
                                  "discontinued, grid_style_bytea from grid_style order by style_name");
    }
    // The name and the grid are set before show(), because the label and the list are expected to
    // match them as soon as the window is up.
    void showFor(const QString& gridName, DataGrid* grid)
    {
        m_form->v_grid_name = gridName;
        m_form->v_grid = grid;
        m_form->show();
    }
    void current(const QString& styleName) { QVERIFY(m_form->ds_style->locate("style_name", styleName)); }
    // Restoring leaves group footers on Always, whatever mode was saved, so a restored grid equals
    // the stored layout only after this change. The parameter is a copy, so the caller's saved
    // layout stays as it was.
    static GridLayout withFootersAlways(GridLayout l)
    {
        l.groupFooters = GroupFooterMode::Always;
        return l;
    }

private slots:
    void initTestCase() { m_fx = std::make_unique<test::GridFixture>(); }
    void cleanupTestCase() { m_fx.reset(); }

    // Order matters here: the table is emptied before the form can list it, makeGrid() needs m_ds,
    // and the issuer is set after resetGlobals(), which would otherwise undo it. The form gets its
    // connection last, before any test shows it.
    void init()
    {
        m_fx->reset();
        m_fx->conn()->execRaw("delete from grid_style");
        core::resetGlobals();
        core::gEmitent = "YRK";
        m_doubles = std::make_unique<test::InstallDoubles>(); // today is 15.03.2024
        m_ds = m_fx->articles();
        m_grid = makeGrid();
        m_form = std::make_unique<TfrmGridStyle>();
        m_form->setConnection(m_fx->conn());
    }
    void cleanup()
    {
        m_form.reset();
        m_grid.reset();
        m_ds.reset();
        m_doubles.reset();
    }

    // With no row to overwrite, saving inserts one. The date comes from the installed double and
    // the issuer from gEmitent. The style name is left blank; this comparison accepts both null
    // and an empty string, since QString treats them as equal.
    void saveIntoAnEmptyListMakesARowOfTheIssuer()
    {
        arrange(*m_grid);
        showFor("FactFI", m_grid.get());
        QCOMPARE(m_form->lblGridName->text(), QStringLiteral("FactFI"));
        m_form->btnSalveaza->click();
        QCOMPARE(dialogs().messages(), QStringList());
        const db::Result r = rows();
        QCOMPARE(r.rowCount(), 1);
        QCOMPARE(r.value(0, "grid_name").toString(), QStringLiteral("FactFI"));
        QCOMPARE(r.value(0, "style_name").toString(), QString());
        QCOMPARE(r.value(0, "data_creare").toDate(), QDate(2024, 3, 15));
        QCOMPARE(r.value(0, "emitent").toString(), QStringLiteral("YRK"));
        // A single space in the text column accompanies a layout held in the bytes column. The
        // restore test relies on this value staying put, and the conversion test on it replacing
        // the older text.
        QCOMPARE(r.value(0, "grid_style_string").toString(), QStringLiteral(" "));
        QCOMPARE(r.value(0, "discontinued").toBool(), false);
        QCOMPARE(GridLayout::fromBytes(r.value(0, "grid_style_bytea").toByteArray()), m_grid->currentLayout());
    }

    void restoreGivesBackWhatWasSaved()
    {
        arrange(*m_grid);
        const GridLayout saved = m_grid->currentLayout();
        showFor("FactFICauta", m_grid.get());
        m_form->btnSalveaza->click();

        m_grid->clearFilter();
        m_grid->setGrouping({});
        m_grid->clearSort();
        m_grid->setSummaries({});
        m_grid->setColumnVisibleByField("obs", true);
        m_grid->moveColumn(col("pret"), 3);
        // Makes sure the undoing above had an effect; if the layout still equalled the saved one,
        // the comparison after the restore would pass without anything being restored.
        QVERIFY(m_grid->currentLayout() != saved);

        m_form->btnRestaureaza->click();
        QCOMPARE(dialogs().messages(), QStringList());
        QCOMPARE(m_grid->currentLayout(), withFootersAlways(saved));
        QCOMPARE(rows().value(0, "grid_style_string").toString(), QStringLiteral(" "));
    }

    // A null owner counts as another issuer, not as a row free for all. Deleting yields two
    // messages because the confirmation question comes first and the refusal follows only after it
    // is answered with yes.
    void anotherIssuersRowIsRefused_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QVariant>("owner");
        QTest::addColumn<QStringList>("messages");
        const QVariant alt("ALT");
        QTest::newRow("renaming it") << "rename" << alt << QStringList{kModificare};
        QTest::newRow("ticking inactiv") << "inactiv" << alt << QStringList{kModificare};
        QTest::newRow("saving over it") << "save" << alt << QStringList{kModificare};
        QTest::newRow("deleting it") << "delete" << alt << QStringList{"Stergeti inregistrarea?", kStergere};
        QTest::newRow("renaming a row without owner") << "rename" << QVariant() << QStringList{kModificare};
        QTest::newRow("deleting a row without owner")
            << "delete" << QVariant() << QStringList{"Stergeti inregistrarea?", kStergere};
    }
    // One stored row is attacked by four routes, and the checks at the end are shared: the message
    // list must match and the row must be unchanged in name, flag and bytes.
    void anotherIssuersRowIsRefused()
    {
        QFETCH(QString, action);
        QFETCH(QVariant, owner);
        const QByteArray theirs = layoutBytes(arrange, m_ds);
        insertRow("FactFI", "al lor", owner, QDate(2024, 1, 10), " ", theirs);
        showFor("FactFI", m_grid.get());
        DataGrid* list = m_form->gridStiluri;
        GridModel* m = list->model();
        if (action == "rename") {
            // Setting the cell only starts an edit in the list; the refusal is tied to posting, so
            // the next step has to force the post.
            QVERIFY(m->setData(m->indexOfPosition(0, list->columnOfField("style_name")), "al nostru"));
            list->guarded([&] { list->refreshData(); }); // leaving the row posts it
        } else if (action == "inactiv") {
            QVERIFY(m->setData(m->indexOfPosition(0, list->columnOfField("discontinued")), Qt::Checked,
                               Qt::CheckStateRole));
            list->guarded([&] { list->postRecord(); });
        } else if (action == "save") {
            m_form->btnSalveaza->click();
        } else {
            // The answer must be in place before the click, because the question is asked while
            // the click is being handled.
            dialogs().answerQuestion(true);
            list->navigator()->button(Navigator::Delete)->click();
        }
        QTEST(dialogs().messages(), "messages");
        const db::Result r = rows();
        QCOMPARE(r.rowCount(), 1);
        QCOMPARE(r.value(0, "style_name").toString(), QStringLiteral("al lor"));
        QCOMPARE(r.value(0, "discontinued").toBool(), false);
        QCOMPARE(r.value(0, "grid_style_bytea").toByteArray(), theirs);
        // A refused post leaves the row being edited, a refused delete in place.
        QCOMPARE(m_form->ds_style->isEditing(), action != "delete");
    }

    // Ownership restricts writing, not reading: a foreign layout is applied to the grid without
    // any message, and the row keeps its bytes.
    void anotherIssuersLayoutCanBeRestored()
    {
        const QByteArray theirs = layoutBytes(arrange, m_ds);
        insertRow("FactFI", "al lor", "ALT", QDate(2024, 1, 10), " ", theirs);
        showFor("FactFI", m_grid.get());
        m_form->btnRestaureaza->click();
        QCOMPARE(dialogs().messages(), QStringList());
        QCOMPARE(m_grid->currentLayout(), withFootersAlways(*GridLayout::fromBytes(theirs)));
        QCOMPARE(rows().value(0, "grid_style_bytea").toByteArray(), theirs);
    }

    // The older form keeps the layout as text with null bytes. Restoring an own row also rewrites
    // it to the bytes form; for a foreign row the grid changes but the row may not.
    void theOlderTextFormIsConvertedOnRestore_data()
    {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<bool>("converted");
        QTest::newRow("own row") << "YRK" << true;
        QTest::newRow("another issuer's row") << "ALT" << false;
    }
    void theOlderTextFormIsConvertedOnRestore()
    {
        QFETCH(QString, owner);
        QFETCH(bool, converted);
        const QByteArray layout = layoutBytes(arrange, m_ds);
        // The text is the very byte layout read as UTF-8, so after conversion the bytes column can
        // be compared with it exactly. The row is inserted as inactive to show that conversion
        // also clears that flag.
        insertRow("ArticolUpdate", "vechi", owner, QDate(2023, 5, 1), QString::fromUtf8(layout), QVariant(), true);
        showFor("ArticolUpdate", m_grid.get());
        m_form->btnRestaureaza->click();
        // The grid is restored either way.
        QCOMPARE(m_grid->currentLayout(), withFootersAlways(*GridLayout::fromBytes(layout)));
        const db::Result r = rows();
        if (converted) {
            QCOMPARE(dialogs().messages(), QStringList());
            QCOMPARE(r.value(0, "grid_style_string").toString(), QStringLiteral(" "));
            QCOMPARE(r.value(0, "grid_style_bytea").toByteArray(), layout);
            QCOMPARE(r.value(0, "discontinued").toBool(), false);
        } else {
            QCOMPARE(dialogs().messages(), QStringList{kModificare});
            QCOMPARE(r.value(0, "grid_style_string").toString(), QString::fromUtf8(layout));
            // isNull() is needed because toByteArray() returns an empty array both for null and
            // for empty bytes. Unlike a refused post from the list, the refused conversion must
            // leave the dataset out of edit mode.
            QVERIFY(r.isNull(0, r.columnIndex("grid_style_bytea")));
            QVERIFY(!m_form->ds_style->isEditing());
        }
    }

    // Three ways of having nothing usable: both columns null, text that does not parse as a
    // layout, and bytes that do not parse beside the usual blank text.
    void aRowWithoutAReadableLayoutIsInvalid_data()
    {
        QTest::addColumn<QVariant>("text");
        QTest::addColumn<QVariant>("bytes");
        QTest::newRow("neither form") << QVariant() << QVariant();
        QTest::newRow("text of another grid component") << QVariant("[Grid]\nColumnCount=3\n") << QVariant();
        QTest::newRow("bytes that are not a layout") << QVariant(" ") << QVariant(QByteArray("\x01\x02garbage"));
    }
    // The row belongs to the current issuer, so the only possible reason for refusing is its
    // content. Neither the grid nor the stored text may change on failure.
    void aRowWithoutAReadableLayoutIsInvalid()
    {
        QFETCH(QVariant, text);
        QFETCH(QVariant, bytes);
        insertRow("FactFI", "stricat", "YRK", QDate(2024, 1, 1), text, bytes);
        const GridLayout before = m_grid->currentLayout();
        showFor("FactFI", m_grid.get());
        m_form->btnRestaureaza->click();
        QCOMPARE(dialogs().messages(), QStringList{"Style invalid!"});
        QCOMPARE(m_grid->currentLayout(), before);
        QCOMPARE(rows().value(0, "grid_style_string"), text.isNull() ? QVariant() : text);
    }

    void restoreFromAnEmptyListIsInvalid()
    {
        showFor("FactFI", m_grid.get());
        m_form->btnRestaureaza->click();
        QCOMPARE(dialogs().messages(), QStringList{"Style invalid!"});
    }

    // The stored layout is the arranged one while m_grid is still as declared, so equality at the
    // end proves the bytes were replaced. The creation date stays 1 January 2024 instead of moving
    // to the test's today: saving over a row does not make it newer.
    void saveReactivatesAnInactiveLayout()
    {
        insertRow("FactFI", "oprit", "YRK", QDate(2024, 1, 1), " ", layoutBytes(arrange, m_ds), true);
        showFor("FactFI", m_grid.get());
        m_form->btnSalveaza->click();
        const db::Result r = rows();
        QCOMPARE(r.value(0, "discontinued").toBool(), false);
        QCOMPARE(r.value(0, "data_creare").toDate(), QDate(2024, 1, 1));
        QCOMPARE(GridLayout::fromBytes(r.value(0, "grid_style_bytea").toByteArray()), m_grid->currentLayout());
    }

    // Of the four rows, "d" belongs to another grid name and stays out of all counts. Active gives
    // "a" and "c", so the issuer does not limit the list; inactive gives "b"; all gives 3.
    void filterShowsActiveInactiveOrAll()
    {
        insertRow("FactFI", "a", "YRK", QDate(2024, 1, 1), " ", QVariant());
        insertRow("FactFI", "b", "YRK", QDate(2024, 1, 1), " ", QVariant(), true);
        insertRow("FactFI", "c", "ALT", QDate(2024, 1, 1), " ", QVariant());
        insertRow("Necesar", "d", "YRK", QDate(2024, 1, 1), " ", QVariant());
        showFor("FactFI", m_grid.get());
        QVERIFY(m_form->rbToate->isChecked());
        QCOMPARE(m_form->gridStiluri->recordCount(), 3);
        m_form->rbActive->click();
        QCOMPARE(m_form->gridStiluri->recordCount(), 2);
        m_form->rbInactive->click();
        QCOMPARE(m_form->gridStiluri->recordCount(), 1);
        m_form->rbToate->click();
        QCOMPARE(m_form->gridStiluri->recordCount(), 3);
        // Going back to all must remove the filter itself, not swap it for one that happens to
        // match everything.
        QVERIFY(!m_form->gridStiluri->isFilterActive());
    }

    // Layouts are tied to the grid name, not to the grid object. The second grid finds the first
    // one's row, takes its layout, and its own save overwrites that row, so the count stays 1 and
    // the stored grouping becomes empty.
    void twoScreensWithTheSameNameShareTheirLayouts()
    {
        arrange(*m_grid);
        showFor("FactFI", m_grid.get());
        m_form->btnSalveaza->click();
        m_form->close();

        auto other = makeGrid();
        showFor("FactFI", other.get());
        QCOMPARE(m_form->gridStiluri->recordCount(), 1);
        m_form->btnRestaureaza->click();
        QCOMPARE(other->currentLayout(), withFootersAlways(m_grid->currentLayout()));
        other->setGrouping({});
        m_form->btnSalveaza->click();
        QCOMPARE(rows().rowCount(), 1);
        QCOMPARE(GridLayout::fromBytes(rows().value(0, "grid_style_bytea").toByteArray())->groups, QStringList());
    }

    // The window is one for the whole program: shown again for another grid
    // while still open, it lists that grid's layouts and saves into them.
    void reshownForAnotherGridListsAndSavesThatGridsLayouts()
    {
        arrange(*m_grid);
        insertRow("FactFI", "factura", "YRK", QDate(2024, 1, 10), " ", layoutBytes(arrange, m_ds));
        insertRow("FactFICauta", "cautare", "YRK", QDate(2024, 1, 11), " ", QVariant());
        // afiseazaStiluriGrid() works through this global, so pointing it at m_form lets the test
        // inspect the window that the function shows.
        gridtools::frmGridStyle = m_form.get();
        gridtools::afiseazaStiluriGrid("FactFI", m_grid.get());
        QCOMPARE(m_form->ds_style->value("style_name").toString(), QStringLiteral("factura"));

        auto other = makeGrid();
        // A width of 97 sets this grid apart from the arranged one, which uses 151, so the saved
        // bytes reveal which grid was written.
        other->setColumnWidth(other->columnOfField("den"), 97);
        gridtools::afiseazaStiluriGrid("FactFICauta", other.get());
        QVERIFY(m_form->isVisible());
        QCOMPARE(m_form->lblGridName->text(), QStringLiteral("FactFICauta"));
        QCOMPARE(m_form->gridStiluri->recordCount(), 1);
        QCOMPARE(m_form->ds_style->value("style_name").toString(), QStringLiteral("cautare"));
        m_form->btnSalveaza->click();
        QCOMPARE(dialogs().messages(), QStringList());
        // "cautare" sorts before "factura", so row 0 must hold the second grid's layout and row 1
        // must still hold the bytes inserted at the start.
        const db::Result r = rows();
        QCOMPARE(r.rowCount(), 2);
        QCOMPARE(r.value(0, "style_name").toString(), QStringLiteral("cautare"));
        QCOMPARE(GridLayout::fromBytes(r.value(0, "grid_style_bytea").toByteArray()), other->currentLayout());
        QCOMPARE(r.value(1, "grid_style_bytea").toByteArray(), layoutBytes(arrange, m_ds));
    }

    // A screen that restores its latest layout while the window is open on
    // another grid's list: the list and what it saves stay that grid's.
    void restoringALatestLayoutLeavesTheOpenListToItsGrid()
    {
        insertRow("FactFI", "factura", "YRK", QDate(2024, 1, 10), " ", QVariant());
        insertRow("ArticolCautare", "articole", "YRK", QDate(2024, 1, 11), " ", layoutBytes(arrange, m_ds));
        gridtools::frmGridStyle = m_form.get();
        // The odd width marks m_grid, so the final save can be traced to it and not to the grid
        // that is restored in between.
        m_grid->setColumnWidth(col("den"), 97);
        gridtools::afiseazaStiluriGrid("FactFI", m_grid.get());

        auto articles = makeGrid();
        QVERIFY(gridtools::restaurareUltimulStil("ArticolCautare", articles.get(), gridtools::SursaStil::Bytea));
        QCOMPARE(m_form->lblGridName->text(), QStringLiteral("FactFI"));
        m_form->btnSalveaza->click();
        QCOMPARE(dialogs().messages(), QStringList());
        const db::Result r = rows();
        QCOMPARE(r.value(0, "style_name").toString(), QStringLiteral("articole"));
        QCOMPARE(r.value(0, "grid_style_bytea").toByteArray(), layoutBytes(arrange, m_ds));
        QCOMPARE(r.value(1, "style_name").toString(), QStringLiteral("factura"));
        QCOMPARE(r.value(1, "grid_name").toString(), QStringLiteral("FactFI"));
        QCOMPARE(GridLayout::fromBytes(r.value(1, "grid_style_bytea").toByteArray()), m_grid->currentLayout());
    }

    // The newest row, of 12 March, belongs to "ALT" and is passed over; of the issuer's own two,
    // 10 March beats 1 March. Only that one is grouped by partener, so the grouping tells which
    // row was taken.
    void screensRestoreTheIssuersLatestLayout()
    {
        auto sorted = [](DataGrid& g) { g.setSort("cod", Qt::DescendingOrder); };
        auto grouped = [](DataGrid& g) { g.setGrouping({"partener"}); };
        insertRow("ArticolCautare", "vechi", "YRK", QDate(2024, 3, 1), " ", layoutBytes(sorted, m_ds));
        insertRow("ArticolCautare", "nou", "YRK", QDate(2024, 3, 10), " ", layoutBytes(grouped, m_ds));
        insertRow("ArticolCautare", "strain", "ALT", QDate(2024, 3, 12), " ", layoutBytes(sorted, m_ds));
        // The restore goes through the form behind the global pointer, not through m_form, so that
        // form needs the connection before the call.
        gridtools::creazaFrmGridStyle()->setConnection(m_fx->conn());
        QVERIFY(gridtools::restaurareUltimulStil("ArticolCautare", m_grid.get(), gridtools::SursaStil::Bytea));
        QCOMPARE(m_grid->grouping(), QStringList{"partener"});
        QCOMPARE(m_grid->model()->groupFooterMode(), GroupFooterMode::Always);
        QCOMPARE(dialogs().messages(), QStringList());
        QCOMPARE(gridtools::frmGridStyle->v_grid_name, QStringLiteral("ArticolCautare"));
    }

    void latestLayoutMissing_data()
    {
        QTest::addColumn<QString>("grid");
        // The enum travels as int so that the data column needs no metatype registered for it.
        QTest::addColumn<int>("source");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("search list: nothing happens")
            << "ArticolCautare" << int(gridtools::SursaStil::Bytea) << QStringList();
        QTest::newRow("update grid: the issuer is told")
            << "ArticolUpdate" << int(gridtools::SursaStil::Text)
            << QStringList{"Nu aveti creat Style implicit la ArticolUpdate!"};
    }
    void latestLayoutMissing()
    {
        QFETCH(QString, grid);
        QFETCH(int, source);
        // Only the current form is stored, or the row belongs to someone else.
        insertRow(grid, "bytes", "YRK", QDate(2024, 3, 1), QVariant(),
                  source == 0 ? QVariant() : QVariant(QByteArray("x")));
        // This foreign row is newer and readable, so taking it by mistake would return true and
        // change the grid, and both are checked below.
        insertRow(grid, "altul", "ALT", QDate(2024, 3, 2), " ", layoutBytes(arrange, m_ds));
        gridtools::creazaFrmGridStyle()->setConnection(m_fx->conn());
        const GridLayout before = m_grid->currentLayout();
        QVERIFY(!gridtools::restaurareUltimulStil(grid, m_grid.get(), gridtools::SursaStil(source)));
        QTEST(dialogs().messages(), "messages");
        QCOMPARE(m_grid->currentLayout(), before);
    }
};

// The moc output is included after the class because Q_OBJECT is used in a .cpp, where the
// meta-object code needs the full class definition.
YRK_TEST_MAIN(TstFrmGridStyle)
#include "tst_frmgridstyle.moc"
