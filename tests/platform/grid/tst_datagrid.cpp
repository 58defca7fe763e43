#include "gridfixture.h"
#include "platform/db/error.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/navigator.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/form.h"
#include "platform/ui/services.h"
#include "support/testmain.h"
#include "support/tripcount.h"
#include "support/ui_doubles.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

using namespace yrk;
using namespace yrk::grid;

Q_DECLARE_METATYPE(yrk::grid::FilterOperator)

// The grid over a dataset: filter, sort, grouping with totals, selection,
// navigation, editing, incremental search and layouts.
class TstDataGrid : public QObject {
    Q_OBJECT
    std::unique_ptr<test::GridFixture> m_fx;
    std::unique_ptr<test::InstallDoubles> m_doubles;
    std::unique_ptr<db::Dataset> m_ds;
    std::unique_ptr<DataGrid> m_grid;
    std::unique_ptr<QWidget> m_window; // holds the grid of the key tests
    QLineEdit* m_box = nullptr;        // a box of that window beside the grid

    void makeGrid(const GridOptions& options)
    {
        m_grid = std::make_unique<DataGrid>();
        GridDescription d;
        d.columns = test::GridFixture::columns();
        d.options = options;
        m_grid->setup(d);
        m_grid->setDataset(m_ds.get());
        m_grid->resize(900, 400);
        m_grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
    }
    QStringList codes() const { return test::GridFixture::codes(*m_grid); }
    QString currentCode() const { return m_ds->field("cod").asString(); }
    int col(const char* field) const { return m_grid->columnOfField(QString::fromLatin1(field)); }
    QToolButton* navButton(const char* name) const
    {
        return m_grid->navigator()->findChild<QToolButton*>(QString::fromLatin1(name));
    }
    QString counter() const { return m_grid->navigator()->counter()->text(); }
    // The grid of the key tests, in a window with a box after it: Partener
    // read-only, Cant hidden.
    void makeTabGrid(bool cantHidden = true, bool navigator = false)
    {
        m_window = std::make_unique<QWidget>();
        auto* lay = new QVBoxLayout(m_window.get());
        m_grid = std::make_unique<DataGrid>();
        GridDescription d;
        d.columns = test::GridFixture::columns();
        d.columns[2].readOnly = true;
        d.columns[4].visible = !cantHidden;
        d.options.navigator = navigator;
        m_grid->setup(d);
        m_grid->setDataset(m_ds.get());
        lay->addWidget(m_grid.get());
        m_box = new QLineEdit(m_window.get());
        lay->addWidget(m_box);
        m_window->resize(1100, 400);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }
    // Opens the cell for typing, as a double click does; its editor.
    QWidget* openCell(int row, const QString& field)
    {
        QTreeView* v = m_grid->view();
        const QModelIndex cell = m_grid->model()->indexOfPosition(row, m_grid->columnOfField(field));
        v->setFocus();
        v->setCurrentIndex(cell);
        v->edit(cell);
        QWidget* editor = v->indexWidget(cell);
        if (editor)
            editor->setFocus();
        return editor && editor->focusProxy() ? editor->focusProxy() : editor;
    }
    // A cell of the grid's record as the table holds it.
    QString storedText(int row, const QString& field) const
    {
        const int nr = m_ds->valueAt(m_grid->model()->datasetRowAt(row), m_ds->field("nr").index()).toInt();
        return m_fx->scalar(QStringLiteral("select %1::text from t_art where nr = %2").arg(field).arg(nr)).toString();
    }

private slots:
    void initTestCase() { m_fx = std::make_unique<test::GridFixture>(); }
    void cleanupTestCase() { m_fx.reset(); }

    void init()
    {
        m_fx->reset();
        m_doubles = std::make_unique<test::InstallDoubles>();
        m_ds = m_fx->articles();
        makeGrid(GridOptions{});
    }
    void cleanup()
    {
        m_grid.reset();
        m_window.reset();
        m_ds.reset();
        m_doubles.reset();
    }

    // ------------------------------------------------------------ filter

    void filterConditions_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<FilterOperator>("op");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("caseInsensitive");
        QTest::addColumn<QStringList>("expected");
        using O = FilterOperator;
        QTest::newRow("text equal, case kept") << "den" << O::Equal << QVariant("Alfa") << false << QStringList{"A1"};
        QTest::newRow("text equal, any case") << "den" << O::Equal << QVariant("ALFA") << true << QStringList{"A1"};
        QTest::newRow("like a prefix, any case")
            << "den" << O::Like << QVariant("alfa%") << true << QStringList{"A1", "A2"};
        QTest::newRow("like a prefix, case kept")
            << "den" << O::Like << QVariant("alfa%") << false << QStringList{"A2"};
        QTest::newRow("underscore is any one character")
            << "cod" << O::Like << QVariant("C_1") << true << QStringList{"C_1", "C11"};
        QTest::newRow("percent inside") << "den" << O::Like << QVariant("%m%") << true
                                        << QStringList{"A2", "C_1", "C11"};
        QTest::newRow("not like") << "den" << O::NotLike << QVariant("g%") << true << QStringList{"A1", "A2", "B1"};
        QTest::newRow("amount equal") << "pret" << O::Equal << QVariant(20) << true << QStringList{"A2"};
        QTest::newRow("amount greater") << "pret" << O::Greater << QVariant(10) << true
                                        << QStringList{"A1", "A2", "C11"};
        QTest::newRow("amount typed with a decimal comma")
            << "pret" << O::Equal << QVariant("10,50") << true << QStringList{"A1"};
        QTest::newRow("flag false") << "activ" << O::Equal << QVariant(false) << true << QStringList{"B1", "C11"};
        QTest::newRow("date from") << "data_doc" << O::GreaterEqual << QVariant(QDate(2024, 3, 2)) << true
                                   << QStringList{"A2", "C11"};
        QTest::newRow("date typed") << "data_doc" << O::Equal << QVariant("01.03.2024") << true << QStringList{"A1"};
        QTest::newRow("is null") << "pret" << O::IsNull << QVariant() << true << QStringList{"C_1"};
        QTest::newRow("is not null") << "obs" << O::IsNotNull << QVariant() << true << QStringList{"A2", "C_1"};
        QTest::newRow("like on an amount matches what the grid shows")
            << "pret" << O::Like << QVariant("1%") << true << QStringList{"A1", "C11"};
        QTest::newRow("null matches no pattern")
            << "obs" << O::Like << QVariant("%") << true << QStringList{"A2", "C_1"};
        QTest::newRow("equal to null") << "pret" << O::Equal << QVariant() << true << QStringList{"C_1"};
        QTest::newRow("a column that is not there lets nothing through")
            << "nu_exista" << O::Equal << QVariant(1) << true << QStringList();
    }
    void filterConditions()
    {
        QFETCH(QString, field);
        QFETCH(FilterOperator, op);
        QFETCH(QVariant, value);
        QFETCH(bool, caseInsensitive);
        m_grid->setFilterCaseInsensitive(caseInsensitive);
        m_grid->addFilterCondition(field, op, value);
        QTEST(codes(), "expected");
        // The dataset keeps all its rows: the filter is the grid's.
        QCOMPARE(m_ds->recordCount(), 5);
    }

    void conditionsAreJoinedByAndAndSwitchedOffInThePanel()
    {
        m_grid->addFilterCondition("activ", FilterOperator::Equal, true, "True");
        const FilterHandle g = m_grid->addFilterCondition("den", FilterOperator::Like, "g%", "g%");
        QCOMPARE(codes(), QStringList{"C_1"});

        auto* panel = m_grid->findChild<QFrame*>("filterPanel");
        QVERIFY(panel->isVisible());
        auto* box = panel->findChild<QCheckBox*>(QStringLiteral("filterCondition_%1").arg(g));
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("[Denumire] like g%"));
        QVERIFY(box->isChecked());
        box->click();
        QTRY_COMPARE(codes(), (QStringList{"A1", "A2", "C_1"}));
        QVERIFY(!m_grid->filter().find(g)->enabled);
        auto* again = panel->findChild<QCheckBox*>(QStringLiteral("filterCondition_%1").arg(g));
        QVERIFY(again && !again->isChecked());

        panel->findChild<QCheckBox*>("filterActive")->click();
        QTRY_COMPARE(codes().size(), 5);
        QVERIFY(!m_grid->isFilterActive());
    }

    void codeRemovesItsOwnConditionByHandle()
    {
        m_grid->addFilterCondition("activ", FilterOperator::Equal, true, "True");
        const FilterHandle search = m_grid->addFilterCondition("den", FilterOperator::Like, "b%");
        QCOMPARE(codes(), QStringList());
        QVERIFY(m_grid->removeFilterCondition(search));
        QCOMPARE(codes(), (QStringList{"A1", "A2", "C_1"}));
        QVERIFY(!m_grid->removeFilterCondition(search));
        m_grid->addFilterCondition("den", FilterOperator::Like, "A%");
        QCOMPARE(codes(), (QStringList{"A1", "A2"}));
    }

    void filterRowAppliesAsTyped()
    {
        GridOptions o;
        o.filterRow = true;
        makeGrid(o);
        auto* den = m_grid->findChild<QLineEdit*>(QStringLiteral("filterRow_%1").arg(col("den")));
        auto* pret = m_grid->findChild<QLineEdit*>(QStringLiteral("filterRow_%1").arg(col("pret")));
        QVERIFY(den && pret && den->isVisible());
        // the captions stay readable above the filter row
        QHeaderView* header = m_grid->view()->header();
        QWidget* row = m_grid->findChild<QWidget*>(QStringLiteral("filterRow"));
        QVERIFY(header->isVisible() && header->height() > 0);
        QCOMPARE(header->geometry().bottom() + 1, row->geometry().top());
        QTest::keyClicks(den, "ga");
        QCOMPARE(codes(), (QStringList{"C_1", "C11"}));
        QTest::keyClicks(pret, "100");
        QCOMPARE(codes(), QStringList{"C11"});
        den->selectAll();
        QTest::keyClick(den, Qt::Key_Delete);
        QCOMPARE(codes(), QStringList{"C11"});
        QCOMPARE(m_grid->filterRowText("den"), QString());
        QCOMPARE(m_grid->filterRowText("pret"), QStringLiteral("100"));
    }

    // A whole date the calendar does not have is told to the clerk when he is
    // done with the cell (Enter), not at each key of it; a date that exists,
    // or the start of one, filters without a word.
    void filterRowTellsADayThatDoesNotExist_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("a day of the rows") << "01.03.2024" << QStringList{"A1"} << QStringList();
        QTest::newRow("the start of a date") << "0" << QStringList{"A1", "A2", "C11"} << QStringList();
        QTest::newRow("31 February") << "31.02.2024" << QStringList()
                                     << QStringList{"Data 31.02.2024 nu exista in calendar (filtrul coloanei Data)."};
        QTest::newRow("month 13, six digits")
            << "011324" << QStringList() << QStringList{"Data 011324 nu exista in calendar (filtrul coloanei Data)."};
    }
    void filterRowTellsADayThatDoesNotExist()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, messages);
        GridOptions o;
        o.filterRow = true;
        makeGrid(o);
        auto* data = m_grid->findChild<QLineEdit*>(QStringLiteral("filterRow_%1").arg(col("data_doc")));
        QVERIFY(data);
        data->setFocus();
        QTest::keyClicks(data, typed);
        QCOMPARE(m_doubles->dialogs().messages(), QStringList());
        QTest::keyClick(data, Qt::Key_Return);
        QCOMPARE(m_doubles->dialogs().messages(), messages);
        QTEST(codes(), "expected");
        QCOMPARE(m_grid->filterRowText("data_doc"), typed); // what was typed stays in the cell
        // left again without a change: nothing said twice
        QTest::keyClick(data, Qt::Key_Return);
        QCOMPARE(m_doubles->dialogs().messages(), messages);
    }

    // ------------------------------------------------------------ sort

    void headerClickSorts()
    {
        QHeaderView* h = m_grid->view()->header();
        const QPoint pret(h->sectionViewportPosition(col("pret")) + 5, h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, pret);
        QCOMPARE(codes(), (QStringList{"C_1", "B1", "A1", "A2", "C11"})); // an empty amount first
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, pret);
        QCOMPARE(codes(), (QStringList{"C11", "A2", "A1", "B1", "C_1"}));
        m_grid->setSort("den", Qt::AscendingOrder);
        QCOMPARE(codes(), (QStringList{"A1", "A2", "B1", "C_1", "C11"}));
        QCOMPARE(h->sortIndicatorSection(), col("den"));
    }

    // ------------------------------------------------------------ grouping and totals

    void groupsCarryTheirTotals()
    {
        m_grid->setSummaries({{"pret", SummaryKind::Sum, ",0.00", SummarySpec::GroupFooter},
                              {"cod", SummaryKind::Count, "", SummarySpec::GroupFooter},
                              {"pret", SummaryKind::Sum, "", SummarySpec::Footer}});
        m_grid->setGroupFooterMode(GroupFooterMode::Always);
        m_grid->setGrouping({"partener"});
        GridModel* m = m_grid->model();
        QCOMPARE(m->rowCount(), 4); // P1, its footer, P2, its footer
        const QModelIndex p1 = m->index(0, 0);
        QCOMPARE(m->groupText(p1), QStringLiteral("Partener : P1"));
        QCOMPARE(m->rowCount(p1), 3);
        QCOMPARE(m->kind(m->index(1, 0)), GridModel::NodeKind::GroupFooter);
        QCOMPARE(m->groupFooterText(m->index(1, 0), col("pret")), QStringLiteral("115.75"));
        QCOMPARE(m->groupFooterText(m->index(1, 0), col("cod")), QStringLiteral("3"));
        QCOMPARE(m->groupFooterText(m->index(3, 0), col("pret")), QStringLiteral("20.00"));
        QCOMPARE(m->groupFooterText(m->index(3, 0), col("cod")), QStringLiteral("2"));
        QCOMPARE(m_grid->footerText("pret"), QStringLiteral("135.75")); // the column's own mask
        QCOMPARE(codes(), (QStringList{"A1", "B1", "C11", "A2", "C_1"}));

        // Footers shown only with their group open.
        m_grid->setGroupFooterMode(GroupFooterMode::WhenExpanded);
        m_grid->collapseAll();
        QVERIFY(m_grid->view()->isRowHidden(1, {}));
        m_grid->expandAll();
        QVERIFY(!m_grid->view()->isRowHidden(1, {}));
        QVERIFY(m_grid->view()->isExpanded(m->index(0, 0)));

        // Totals follow the filter; open groups stay open.
        m_grid->addFilterCondition("activ", FilterOperator::Equal, true);
        QCOMPARE(m->groupFooterText(m->index(1, 0), col("pret")), QStringLiteral("10.50"));
        QCOMPARE(m->groupFooterText(m->index(1, 0), col("cod")), QStringLiteral("1"));
        QCOMPARE(m_grid->footerText("pret"), QStringLiteral("30.50"));
        QVERIFY(m_grid->view()->isExpanded(m->index(2, 0)));
    }

    void groupsNestAndTotalsAddUp()
    {
        m_grid->setSummaries({{"cant", SummaryKind::Sum, "0", SummarySpec::GroupFooter}});
        m_grid->setGroupFooterMode(GroupFooterMode::Always);
        m_grid->setGrouping({"partener", "activ"});
        GridModel* m = m_grid->model();
        const QModelIndex p1 = m->index(0, 0);
        // P1: inactive (B1, C11), its footer, active (A1), its footer.
        QCOMPARE(m->rowCount(p1), 4);
        QCOMPARE(m->groupText(m->index(0, 0, p1)), QStringLiteral("Activ : False"));
        QCOMPARE(m->groupFooterText(m->index(1, 0, p1), col("cant")), QStringLiteral("5"));
        QCOMPARE(m->groupFooterText(m->index(3, 0, p1), col("cant")), QStringLiteral("2"));
        QCOMPARE(m->groupFooterText(m->index(1, 0), col("cant")), QStringLiteral("7"));
        QCOMPARE(m->groupPath(m->index(2, 0, p1)), (QVariantList{"P1", true}));
    }

    // ------------------------------------------------------------ selection and columns

    void selectionComesBackInTheOrderMade()
    {
        GridOptions o;
        o.multiSelect = true;
        makeGrid(o);
        QItemSelectionModel* sm = m_grid->view()->selectionModel();
        GridModel* m = m_grid->model();
        sm->clearSelection();
        for (int p : {3, 0, 2})
            sm->select(m->indexOfPosition(p), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QCOMPARE(m_grid->selectedDatasetRows(), (QList<int>{3, 0, 2}));
        sm->select(m->indexOfPosition(0), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        QCOMPARE(m_grid->selectedDatasetRows(), (QList<int>{3, 2}));
        // Re-sorting keeps the records and their order.
        m_grid->setSort("den", Qt::DescendingOrder);
        QCOMPARE(m_grid->selectedDatasetRows(), (QList<int>{3, 2}));
    }

    void columnsShownAndHiddenByField()
    {
        QVERIFY(m_grid->setColumnVisibleByField("pret", false));
        QVERIFY(m_grid->view()->isColumnHidden(col("pret")));
        QVERIFY(!m_grid->visibleColumnsInViewOrder().contains(col("pret")));
        QVERIFY(m_grid->setColumnVisibleByField("PRET", true));
        QVERIFY(!m_grid->view()->isColumnHidden(col("pret")));
        QVERIFY(!m_grid->setColumnVisibleByField("nu_exista", false));
    }

    // ------------------------------------------------------------ navigation and editing

    void navigatorMovesInViewOrderAndCounts()
    {
        GridOptions o;
        o.navigator = true;
        makeGrid(o);
        QCOMPARE(counter(), QStringLiteral("1 / 5"));
        QCOMPARE(m_grid->navigator()->hint(Navigator::Post), QStringLiteral("Salvare"));
        QCOMPARE(m_grid->navigator()->hint(Navigator::Cancel), QStringLiteral("Anulare"));
        navButton("navNext")->click();
        QCOMPARE(counter(), QStringLiteral("2 / 5"));
        m_grid->setSort("cod", Qt::DescendingOrder); // C_1 C11 B1 A2 A1 in some order of the last two letters
        navButton("navLast")->click();
        QCOMPARE(currentCode(), QStringLiteral("A1"));
        QCOMPARE(counter(), QStringLiteral("5 / 5"));
        m_grid->addFilterCondition("activ", FilterOperator::Equal, false);
        QCOMPARE(counter(), QStringLiteral("1 / 2")); // its record filtered out, the first one is current
        navButton("navLast")->click();
        QCOMPARE(counter(), QStringLiteral("2 / 2"));

        // Down on the last record appends a new one below it.
        m_grid->view()->setFocus();
        QTest::keyClick(m_grid->view(), Qt::Key_Down);
        QCOMPARE(m_ds->state(), db::Dataset::Insert);
        QCOMPARE(counter(), QStringLiteral("3 / 3"));
        QVERIFY(navButton("navPost")->isEnabled());
        navButton("navCancel")->click();
        QCOMPARE(m_ds->state(), db::Dataset::Browse);
        QCOMPARE(counter(), QStringLiteral("2 / 2")); // back on the record it was appended after
        QCOMPARE(currentCode(), QStringLiteral("B1"));
    }

    // Every button of the bar shows a glyph some installed font has: a
    // missing one would leave an empty box where "first" or "last" stands.
    void navigatorGlyphsAreInTheFonts()
    {
        GridOptions o;
        o.navigator = true;
        makeGrid(o);
        const QStringList families = QFontDatabase::families();
        for (Navigator::Button b : Navigator::allButtons()) {
            const QString glyph = m_grid->navigator()->button(b)->text();
            QVERIFY(!glyph.isEmpty());
            for (const uint c : glyph.toUcs4()) {
                const bool found = std::any_of(families.begin(), families.end(),
                                               [c](const QString& f) { return QFontMetrics(QFont(f)).inFontUcs4(c); });
                QVERIFY2(found, qPrintable(QString::number(c, 16)));
            }
        }
    }

    void editsGoThroughTheDataset()
    {
        GridOptions o;
        o.navigator = true;
        makeGrid(o);
        GridModel* m = m_grid->model();
        QVERIFY(m->setData(m->indexOfPosition(1, col("den")), "Alfa noua"));
        QCOMPARE(m_ds->state(), db::Dataset::Edit);
        QCOMPARE(currentCode(), QStringLiteral("A2"));
        navButton("navPost")->click();
        QCOMPARE(m_fx->scalar("select den from t_art where nr = 2").toString(), QStringLiteral("Alfa noua"));
        QVERIFY(m->setData(m->indexOfPosition(0, col("activ")), Qt::Unchecked, Qt::CheckStateRole));
        m_grid->postRecord();
        QCOMPARE(m_fx->scalar("select activ from t_art where nr = 1").toBool(), false);
    }

    void aWrittenRecordTakesItsPlaceInTheFilterAndOrder()
    {
        m_grid->addFilterCondition("activ", FilterOperator::Equal, true);
        m_grid->setSort("den", Qt::AscendingOrder);
        GridModel* m = m_grid->model();
        QCOMPARE(codes(), (QStringList{"A1", "A2", "C_1"}));
        QVERIFY(m->setData(m->indexOfPosition(0, col("den")), "Zeta"));
        m_grid->postRecord();
        QTRY_COMPARE(codes(), (QStringList{"A2", "C_1", "A1"}));
        QCOMPARE(currentCode(), QStringLiteral("A1"));
        QVERIFY(m->setData(m->indexOfPosition(1, col("activ")), Qt::Unchecked, Qt::CheckStateRole));
        m_grid->postRecord();
        QTRY_COMPARE(codes(), (QStringList{"A2", "A1"}));
        QCOMPARE(m_fx->scalar("select activ from t_art where cod = 'C_1'").toBool(), false);
    }

    // Text that is no finite number: "nan" and "inf" read as doubles, but are no amount.
    void aRefusedValueKeepsWhatWasTypedAndSaysWhy_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("words") << "abc";
        QTest::newRow("nan") << "nan";
        QTest::newRow("inf") << "inf";
        QTest::newRow("-inf") << "-inf";
    }
    // A record written that the filter drops: the grid hands its dataset
    // its first record, unless the grid only shows a list whose current
    // record another window edits, where the written record stays current,
    // also when the list is read again; a filter the user sets makes the
    // first record it lets through current either way, at once or, where
    // the record moves once the filter's typing pauses, when the screen
    // says so.
    void aWrittenRecordOutOfTheFilter_data()
    {
        QTest::addColumn<bool>("keepsDatasetRecord");
        QTest::addColumn<bool>("filterMovesRecordLater");
        QTest::addColumn<QString>("current");
        // active records A1, A2, C_1 (by nr); A1 made inactive leaves A2, C_1
        QTest::newRow("the grid's first record") << false << false << "A2";
        QTest::newRow("the record written") << true << false << "A1";
        QTest::newRow("the record written, the filter's move later") << true << true << "A1";
    }

    void aWrittenRecordOutOfTheFilter()
    {
        QFETCH(bool, keepsDatasetRecord);
        QFETCH(bool, filterMovesRecordLater);
        QFETCH(QString, current);
        GridOptions o;
        o.keepsDatasetRecord = keepsDatasetRecord;
        o.filterMovesRecordLater = filterMovesRecordLater;
        makeGrid(o);
        m_grid->addFilterCondition("activ", FilterOperator::Equal, true);
        QCOMPARE(codes(), (QStringList{"A1", "A2", "C_1"}));
        QCOMPARE(currentCode(), QStringLiteral("A1"));
        GridModel* m = m_grid->model();
        QVERIFY(m->setData(m->indexOfPosition(0, col("activ")), Qt::Unchecked, Qt::CheckStateRole));
        m_grid->postRecord();
        QTRY_COMPARE(codes(), (QStringList{"A2", "C_1"}));
        QCOMPARE(currentCode(), current);
        // the grid shows a current row only when it is the dataset's
        QCOMPARE(m_grid->view()->currentIndex().isValid(), !keepsDatasetRecord);
        QCOMPARE(m_fx->scalar("select activ from t_art where cod = 'A1'").toBool(), false);
        m_ds->refresh();
        QCOMPARE(codes(), (QStringList{"A2", "C_1"}));
        QCOMPARE(currentCode(), current);
        QCOMPARE(m_grid->view()->currentIndex().isValid(), !keepsDatasetRecord);
        m_grid->addFilterCondition("cod", FilterOperator::Like, QStringLiteral("C%"));
        QCOMPARE(codes(), QStringList{"C_1"});
        if (filterMovesRecordLater) {
            // the record stays until the screen moves it
            QCOMPARE(currentCode(), current);
            QVERIFY(!m_grid->view()->currentIndex().isValid());
            m_grid->moveToFirstShown();
        }
        QCOMPARE(currentCode(), QStringLiteral("C_1"));
        QVERIFY(m_grid->view()->currentIndex().isValid());
        // a record the filter lets through stays where it is
        m_grid->moveToFirstShown();
        QCOMPARE(currentCode(), QStringLiteral("C_1"));
    }

    // A filter typed key by key in the filter row of a grid whose dataset
    // other datasets follow: the record (and what follows it) stays while
    // the filter is typed, so that nothing is read at the keys, and moves to
    // the first record the filter lets through once the typing pauses, the
    // follower reading that record's rows once; a window whose guard keeps
    // the record keeps it. Without an open follower the record moves at each
    // key, as it always did; a key in the grid is followed at once.
    void aTypedFilterOverAMasterMovesItOnceTheTypingPauses_data()
    {
        QTest::addColumn<bool>("follower"); // a dataset follows the grid's
        QTest::addColumn<bool>("followerOpen");
        QTest::addColumn<bool>("windowLetsGo");
        QTest::addColumn<QString>("whileTyped"); // the record while the filter is typed
        QTest::addColumn<QString>("atThePause");
        QTest::newRow("no follower") << false << false << true << "C11"
                                     << "C11";
        QTest::newRow("a follower closed") << true << false << true << "C11"
                                           << "C11";
        QTest::newRow("a follower open") << true << true << true << "A1"
                                         << "C11";
        QTest::newRow("a follower open, the window keeps the record") << true << true << false << "A1"
                                                                      << "A1";
    }

    void aTypedFilterOverAMasterMovesItOnceTheTypingPauses()
    {
        QFETCH(bool, follower);
        QFETCH(bool, followerOpen);
        QFETCH(bool, windowLetsGo);
        QFETCH(QString, whileTyped);
        QFETCH(QString, atThePause);
        // the grid in a window whose guard is asked before the record goes
        struct Window : ui::Form {
            bool letsGo = true;
            int asked = 0;
            bool mayLeaveRecord(const db::Dataset&) override
            {
                ++asked;
                return letsGo;
            }
        };
        m_grid.reset();
        auto window = std::make_unique<Window>();
        window->letsGo = windowLetsGo;
        auto* lay = new QVBoxLayout(window.get());
        auto* grid = new DataGrid(window.get());
        GridDescription d;
        d.columns = test::GridFixture::columns();
        d.options.filterRow = true;
        grid->setup(d);
        grid->setDataset(m_ds.get());
        lay->addWidget(grid);
        window->resize(900, 400);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));

        db::Dataset detail(m_fx->conn());
        detail.setSql(QStringLiteral("select cod, den from t_art where cod = :cod"));
        detail.setParam(QStringLiteral("cod"), QVariant(), db::ParamType::Text);
        if (follower)
            detail.setMaster(m_ds.get(), {{QStringLiteral("cod"), QStringLiteral("cod")}});
        if (followerOpen)
            detail.open();
        QCOMPARE(currentCode(), QStringLiteral("A1"));
        const auto followed = [&] {
            return !followerOpen || (detail.recordCount() == 1 && detail.value(QStringLiteral("cod")) == currentCode());
        };
        QVERIFY(followed());

        auto* cod = grid->findChild<QLineEdit*>(QStringLiteral("filterRow_%1").arg(grid->columnOfField("cod")));
        QVERIFY(cod);
        test::FixedClock& clock = m_doubles->clock();
        cod->setFocus();
        {
            test::TripCount count;
            for (const QChar c : QStringLiteral("C1")) {
                QTest::keyClicks(cod, QString(c));
                clock.advance(ui::kTypingPauseMs / 2);
                QCoreApplication::processEvents();
            }
            QVERIFY(count.within(0));
        }
        QCOMPARE(test::GridFixture::codes(*grid), QStringList{"C11"});
        QCOMPARE(currentCode(), whileTyped);
        QVERIFY(followed());
        QCOMPARE(window->asked, 0);
        {
            test::TripCount count;
            clock.advance(ui::kTypingPauseMs);
            QCoreApplication::processEvents();
            QVERIFY(count.within(followerOpen && windowLetsGo ? 1 : 0));
        }
        QCOMPARE(currentCode(), atThePause);
        QVERIFY(followed());
        QCOMPARE(window->asked, followerOpen ? 1 : 0);
        // the grid shows the record as current only where the filter lets it through
        QCOMPARE(grid->view()->currentIndex().isValid(), atThePause == QStringLiteral("C11"));

        // a key in the grid: the record and what follows it move at once
        cod->selectAll();
        QTest::keyClick(cod, Qt::Key_Backspace);
        clock.advance(ui::kTypingPauseMs);
        QCoreApplication::processEvents();
        QCOMPARE(test::GridFixture::codes(*grid).size(), 5);
        grid->view()->setFocus();
        m_ds->locate(QStringLiteral("cod"), QStringLiteral("A1"));
        QTest::keyClick(grid->view(), Qt::Key_Down);
        QCOMPARE(currentCode(), QStringLiteral("A2"));
        QVERIFY(followed());

        // the window acting before the pause (its guards hand over what is
        // typed) acts on the record the grid shows, or on none when its
        // guard keeps the record
        window->asked = 0;
        cod->setFocus();
        QTest::keyClicks(cod, QStringLiteral("C1"));
        bool kept = false;
        try {
            window->commitTyping();
        } catch (const db::Abort&) {
            kept = true;
        }
        QCOMPARE(kept, followerOpen && !windowLetsGo);
        QCOMPARE(currentCode(), followerOpen && !windowLetsGo ? QStringLiteral("A2") : QStringLiteral("C11"));
        QVERIFY(followed());
        QCOMPARE(window->asked, followerOpen ? 1 : 0);
        clock.advance(ui::kTypingPauseMs);
        QCOMPARE(window->asked, followerOpen ? 1 : 0);
    }

    void aRefusedValueKeepsWhatWasTypedAndSaysWhy()
    {
        QFETCH(QString, typed);
        const QString said = "'" + typed + "' nu este o valoare valida pentru campul Pret";
        QTreeView* v = m_grid->view();
        const QModelIndex pret = m_grid->model()->indexOfPosition(0, col("pret"));
        v->setCurrentIndex(pret);
        v->edit(pret);
        auto* editor = qobject_cast<QLineEdit*>(v->indexWidget(pret));
        QVERIFY(editor);
        editor->setText(typed);
        try {
            m_grid->postRecord();
            QFAIL("a text was taken for an amount");
        } catch (const db::UserError& e) {
            QCOMPARE(e.message(), said);
        }
        QCOMPARE(qobject_cast<QLineEdit*>(v->indexWidget(pret))->text(), typed);

        // Committed by Enter: the message, then the editor again with the text.
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(m_doubles->dialogs().messages(), QStringList{said});
        QTRY_VERIFY(qobject_cast<QLineEdit*>(v->indexWidget(pret)));
        QCOMPARE(qobject_cast<QLineEdit*>(v->indexWidget(pret))->text(), typed);
        QCOMPARE(m_fx->scalar("select pret from t_art where nr = 1").toDouble(), 10.5);
    }

    // A date typed into a date cell as the clerk types it is that day; a day
    // that does not exist is refused with the field's name and the record
    // keeps its date.
    void aDateTypedInACellIsThatDay_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("stored"); // null: refused
        QTest::newRow("points") << "31.05.2024" << QDate(2024, 5, 31);
        QTest::newRow("digits alone") << "31052024" << QDate(2024, 5, 31);
        QTest::newRow("slashes") << "31/05/2024" << QDate(2024, 5, 31);
        QTest::newRow("short day, month and year") << "1.5.24" << QDate(2024, 5, 1);
        QTest::newRow("pasted with a time") << "31.05.2024 10:00" << QDate(2024, 5, 31);
        QTest::newRow("31 April") << "31.04.2024" << QDate();
        QTest::newRow("month 13") << "31.13.2024" << QDate();
    }
    void aDateTypedInACellIsThatDay()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, stored);
        const QString code = currentCode();
        const QDate before = m_ds->field("data_doc").asDate();
        QTreeView* v = m_grid->view();
        const QModelIndex cell = m_grid->model()->indexOfPosition(0, col("data_doc"));
        v->setCurrentIndex(cell);
        v->edit(cell);
        auto* editor = qobject_cast<QLineEdit*>(v->indexWidget(cell));
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, typed);
        QTest::keyClick(editor, Qt::Key_Return);
        if (!stored.isValid()) {
            QTRY_COMPARE(m_doubles->dialogs().messages(),
                         QStringList{"'" + typed + "' nu este o valoare valida pentru campul Data"});
            QCOMPARE(m_ds->field("data_doc").asDate(), before);
            return;
        }
        m_grid->postRecord();
        QVERIFY(m_doubles->dialogs().messages().isEmpty());
        QCOMPARE(m_fx->scalar("select data_doc from t_art where cod = '" + code + "'").toDate(), stored);
    }

    // ------------------------------------------------------------ keys

    // Tab and Shift+Tab in an open cell: what was typed goes into the
    // record, the next (previous) editable cell in the order shown opens,
    // past a record's last cell the next record's first; the read-only
    // Partener, the hidden Cant and the check box Activ take no typing. The
    // keys typed next land in the cell that opened, and both reach the table.
    void tabMovesToTheNextEditableCell_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("backwards");
        QTest::addColumn<int>("toRow");
        QTest::addColumn<QString>("toField");
        QTest::addColumn<QString>("typedThere");
        // what the table holds afterwards in the two cells, as text
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("storedThere");
        QTest::newRow("over a read-only column") << 0 << "den"
                                                 << "Nou" << false << 0 << "pret"
                                                 << "7,5"
                                                 << "Nou"
                                                 << "7.50";
        QTest::newRow("over a hidden column") << 1 << "pret"
                                              << "1,55" << false << 1 << "data_doc"
                                              << "01.02.2024"
                                              << "1.55"
                                              << "2024-02-01";
        QTest::newRow("back over a read-only column") << 2 << "pret"
                                                      << "3" << true << 2 << "den"
                                                      << "Beta noua"
                                                      << "3.00"
                                                      << "Beta noua";
        QTest::newRow("from the last cell to the next record") << 0 << "obs"
                                                               << "nota" << false << 1 << "cod"
                                                               << "Z2"
                                                               << "nota"
                                                               << "Z2";
        QTest::newRow("back from the first cell to the record before") << 1 << "cod"
                                                                       << "Z2" << true << 0 << "obs"
                                                                       << "nota"
                                                                       << "Z2"
                                                                       << "nota";
    }
    void tabMovesToTheNextEditableCell()
    {
        QFETCH(int, row);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(bool, backwards);
        QFETCH(int, toRow);
        QFETCH(QString, toField);
        QFETCH(QString, typedThere);
        QFETCH(QString, stored);
        QFETCH(QString, storedThere);
        makeTabGrid();
        QWidget* editor = openCell(row, field);
        QVERIFY(editor);
        QTest::keyClicks(editor, typed);
        QTest::keyClick(editor, backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                        backwards ? Qt::ShiftModifier : Qt::NoModifier);
        QTreeView* v = m_grid->view();
        const QModelIndex there = m_grid->model()->indexOfPosition(toRow, m_grid->columnOfField(toField));
        QCOMPARE(v->currentIndex(), there);
        QVERIFY(v->indexWidget(there));
        QTRY_VERIFY(v->indexWidget(there)->isAncestorOf(QApplication::focusWidget())
                    || v->indexWidget(there) == QApplication::focusWidget());
        QTest::keyClicks(QApplication::focusWidget(), typedThere);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        m_grid->postRecord();
        QCOMPARE(storedText(row, field), stored);
        QCOMPARE(storedText(toRow, toField), storedThere);
        QCOMPARE(m_doubles->dialogs().messages(), QStringList());
    }

    // Past the last editable cell of the grid (or before its first) the
    // cell's text is written and the cell stays, closed; Tab on the grid
    // without an open cell moves as it does with one, and leaves the grid
    // past its end.
    void tabAtTheEndsOfTheGrid()
    {
        makeTabGrid();
        QTreeView* v = m_grid->view();
        QWidget* editor = openCell(4, "obs");
        QTest::keyClicks(editor, "ultima");
        QTest::keyClick(editor, Qt::Key_Tab);
        const QModelIndex last = m_grid->model()->indexOfPosition(4, col("obs"));
        QCOMPARE(v->currentIndex(), last);
        QVERIFY(!v->indexWidget(last));
        QCOMPARE(QApplication::focusWidget(), v);
        editor = openCell(0, "cod");
        QTest::keyClick(editor, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(v->currentIndex(), m_grid->model()->indexOfPosition(0, col("cod")));
        QVERIFY(!v->indexWidget(v->currentIndex()));
        m_grid->postRecord();
        QCOMPARE(storedText(4, "obs"), QStringLiteral("ultima"));

        v->setCurrentIndex(m_grid->model()->indexOfPosition(3, col("data_doc")));
        QTest::keyClick(v, Qt::Key_Tab);
        QCOMPARE(v->currentIndex(), m_grid->model()->indexOfPosition(3, col("obs")));
        QTest::keyClick(v, Qt::Key_Tab);
        QCOMPARE(v->currentIndex(), m_grid->model()->indexOfPosition(4, col("cod")));
        QTest::keyClick(v, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(v->currentIndex(), m_grid->model()->indexOfPosition(3, col("obs")));
        v->setCurrentIndex(m_grid->model()->indexOfPosition(4, col("obs")));
        QTest::keyClick(v, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != v);
    }

    // Letters in an amount, a count or a date, or a number the column would
    // show as 0: the message names the column
    // as captioned, the cell opens again with the text, the record keeps its
    // value; the text stays an unsaved edit that stops whatever would write
    // the record until it is mended.
    void aRefusedValueStaysInItsCell_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("mended");
        QTest::addColumn<QString>("stored"); // the mended value, as the table holds it
        QTest::newRow("letters in a price") << "pret"
                                            << "12a"
                                            << "'12a' nu este o valoare valida pentru campul Pret"
                                            << "12"
                                            << "12.00";
        QTest::newRow("letters in a count") << "cant"
                                            << "doi"
                                            << "'doi' nu este o valoare valida pentru campul Cant"
                                            << "2"
                                            << "2";
        QTest::newRow("a day no month has") << "data_doc"
                                            << "31.02.2024"
                                            << "'31.02.2024' nu este o valoare valida pentru campul Data"
                                            << "29.02.2024"
                                            << "2024-02-29";
        // kept, it would read 0 in the cell
        QTest::newRow("below the column's decimals")
            << "pret"
            << "0,0000001"
            << "'0,0000001' este mai mic decat arata campul Pret (s-ar vedea 0.00)"
            << "0,01"
            << "0.01";
    }
    void aRefusedValueStaysInItsCell()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, said);
        QFETCH(QString, mended);
        QFETCH(QString, stored);
        makeTabGrid(false);
        const QString before = storedText(1, field);
        QWidget* editor = openCell(1, field);
        QTest::keyClicks(editor, typed);
        QTest::keyClick(editor, Qt::Key_Tab);
        QTreeView* v = m_grid->view();
        const QModelIndex cell = m_grid->model()->indexOfPosition(1, m_grid->columnOfField(field));
        QTRY_COMPARE(m_doubles->dialogs().messages(), QStringList{said});
        QTRY_VERIFY(qobject_cast<QLineEdit*>(v->indexWidget(cell)));
        QCOMPARE(qobject_cast<QLineEdit*>(v->indexWidget(cell))->text(), typed);
        QCOMPARE(v->currentIndex(), cell);
        QVERIFY(!m_ds->isEditing());
        // a guard before a save, a search or a close is refused
        m_doubles->dialogs().clear();
        QVERIFY_THROWS_EXCEPTION(db::Abort, m_grid->commitTyping());
        QTRY_COMPARE(m_doubles->dialogs().messages(), QStringList{said});
        QTRY_VERIFY(qobject_cast<QLineEdit*>(v->indexWidget(cell)));
        QCOMPARE(storedText(1, field), before);
        auto* again = qobject_cast<QLineEdit*>(v->indexWidget(cell));
        QCOMPARE(again->text(), typed);
        again->setFocus();
        again->selectAll();
        QTest::keyClicks(again, mended);
        QTest::keyClick(again, Qt::Key_Return);
        m_grid->postRecord();
        QCOMPARE(storedText(1, field), stored);
    }

    // A column whose value only its picker gives (its cells take no
    // typing) opens the picker from the current cell: Ctrl+Enter, or a click
    // on the "..." at the cell's right end; a click elsewhere in the cell,
    // or a picker that is off now, opens nothing.
    void aPickerOpensWhereTheCellTakesNoTyping_data()
    {
        QTest::addColumn<QString>("how"); // "key", "button", "cell"
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("opened");
        QTest::newRow("Ctrl+Enter") << "key" << true << 1;
        QTest::newRow("the button") << "button" << true << 1;
        QTest::newRow("the cell's text") << "cell" << true << 0;
        QTest::newRow("a picker that is off") << "key" << false << 0;
        QTest::newRow("its button when off") << "button" << false << 0;
    }
    void aPickerOpensWhereTheCellTakesNoTyping()
    {
        QFETCH(QString, how);
        QFETCH(bool, enabled);
        makeTabGrid(false); // Partener read-only
        int openedNow = 0;
        ColumnSpec& partener = m_grid->column(col("partener"));
        partener.kind = ColumnSpec::Ellipsis;
        partener.onEllipsis = [&openedNow] { ++openedNow; };
        partener.ellipsisEnabled = [enabled] { return enabled; };
        QTreeView* v = m_grid->view();
        const QModelIndex cell = m_grid->model()->indexOfPosition(1, col("partener"));
        QVERIFY(!(cell.flags() & Qt::ItemIsEditable));
        QVERIFY(m_grid->opensPickerOnly(cell));
        v->setFocus();
        v->setCurrentIndex(cell);
        const QRect r = v->visualRect(cell);
        if (how == QLatin1String("key"))
            QTest::keyClick(v, Qt::Key_Return, Qt::ControlModifier);
        else
            QTest::mouseClick(v->viewport(), Qt::LeftButton, {},
                              how == QLatin1String("button") ? QPoint(r.right() - 3, r.center().y())
                                                             : QPoint(r.left() + 3, r.center().y()));
        QTest::qWait(50);
        QFETCH(int, opened);
        QCOMPARE(openedNow, opened);
        QCOMPARE(m_doubles->dialogs().messages(), QStringList());
        // an editable cell is no picker's alone
        QVERIFY(!m_grid->opensPickerOnly(m_grid->model()->indexOfPosition(1, col("pret"))));
    }

    // The "..." a picker's current cell shows stands beside its value, never
    // over it: a number at the cell's right end is read whole (2000, not 20).
    void aPickerButtonLeavesTheValueWhole()
    {
        makeTabGrid(false);
        ColumnSpec& pret = m_grid->column(col("pret"));
        pret.readOnly = true;
        pret.kind = ColumnSpec::Ellipsis;
        pret.onEllipsis = [] {};
        QTreeView* v = m_grid->view();
        const QModelIndex cell = m_grid->model()->indexOfPosition(1, col("pret"));
        QVERIFY(m_grid->opensPickerOnly(cell));
        // wide enough for the value and the button side by side
        v->header()->resizeSection(col("pret"), 100);
        const QRect r = v->visualRect(cell);
        // how wide the value's ink is in the cell, up to the column x
        const auto inkWidth = [&](int right) {
            const QImage img = v->viewport()->grab().toImage();
            int first = -1, last = -1;
            for (int x = r.left() + 1; x < right; ++x)
                for (int y = r.top() + 2; y < r.bottom() - 1; ++y)
                    if (QColor(img.pixel(x, y)).lightness() < 90) {
                        if (first < 0)
                            first = x;
                        last = x;
                        break;
                    }
            return first < 0 ? 0 : last - first + 1;
        };
        v->setCurrentIndex(m_grid->model()->indexOfPosition(0, col("pret")));
        QTest::qWait(20);
        const int whole = inkWidth(r.right());
        QVERIFY(whole > 0);
        v->setFocus();
        v->setCurrentIndex(cell);
        QTest::qWait(20);
        // all of it left of the button
        QCOMPARE(inkWidth(r.right() - std::max(16, r.height()) + 1), whole);
    }

    // A field shown in a box and in a grid's column: what the box refuses
    // names the box's label, what the cell refuses the column's heading,
    // whichever of the two came last, the value checked by its column's
    // size as well as read.
    void aBoxAndAColumnOfOneFieldEachNameItTheirWay_data()
    {
        QTest::addColumn<bool>("gridFirst");
        QTest::newRow("the grid made first") << true;
        QTest::newRow("the box made first") << false;
    }
    void aBoxAndAColumnOfOneFieldEachNameItTheirWay()
    {
        QFETCH(bool, gridFirst);
        QWidget window;
        auto* form = new QFormLayout(&window);
        const auto makeGrid = [&] {
            auto* g = new DataGrid(&window);
            GridDescription d;
            d.columns = test::GridFixture::columns();
            g->setup(d);
            g->setDataset(m_ds.get());
            form->addRow(g);
            return g;
        };
        DataGrid* g = gridFirst ? makeGrid() : nullptr;
        auto* box = new ui::DbEdit(m_ds.get(), QStringLiteral("den"), &window);
        form->addRow(QStringLiteral("Numele articolului:"), box);
        if (!gridFirst)
            g = makeGrid();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QString tooLong(51, u'x');
        box->setText(tooLong);
        QVERIFY(!box->commit());
        QCOMPARE(m_doubles->dialogs().messages(), QStringList{"Numele articolului nu poate depasi 50 caractere!"});
        box->showValue();
        if (m_ds->isEditing())
            m_ds->cancel();
        m_doubles->dialogs().clear();
        const QModelIndex cell = g->model()->indexOfPosition(0, g->columnOfField("den"));
        QString said;
        try {
            g->model()->setData(cell, tooLong, Qt::EditRole);
        } catch (const db::UserError& e) {
            said = e.message();
        }
        QCOMPARE(said, QStringLiteral("Denumire nu poate depasi 50 caractere!"));
        if (m_ds->isEditing())
            m_ds->cancel();
        // a message of the dataset's own, outside any writing: the box's
        QCOMPARE(m_ds->fieldCaption(QStringLiteral("den")), QStringLiteral("Numele articolului"));
    }

    // The navigator's "+" pressed while a box of the window has the focus:
    // the keys typed next go into the new record's first editable cell, not
    // into the box; a click on a cell puts the keyboard in that cell.
    void plusAndClickPutTheKeyboardInTheGrid()
    {
        makeTabGrid(true, true);
        QTreeView* v = m_grid->view();
        m_box->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), m_box);
        navButton("navInsert")->click();
        QCOMPARE(m_ds->state(), db::Dataset::Insert);
        const int added = m_grid->currentPosition();
        QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget() != m_box);
        QCOMPARE(v->currentIndex(), m_grid->model()->indexOfPosition(added, col("cod")));
        m_ds->field("nr").setValue(6); // the key, which the grid does not show
        QTest::keyClicks(QApplication::focusWidget(), "N1");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), "Nou");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(m_box->text(), QString());
        QCOMPARE(m_ds->state(), db::Dataset::Insert);
        m_grid->postRecord();
        QCOMPARE(
            m_fx->scalar("select string_agg(nr || '|' || cod || '|' || coalesce(den, ''), ',') from t_art where nr > 5")
                .toString(),
            QStringLiteral("6|N1|Nou"));

        m_box->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), m_box);
        const QModelIndex cell = m_grid->model()->indexOfPosition(2, col("den"));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(cell).center());
        QCOMPARE(QApplication::focusWidget(), v);
        QCOMPARE(v->currentIndex(), cell);
        QTest::keyClicks(v, "X");
        QTRY_VERIFY(qobject_cast<QLineEdit*>(v->indexWidget(cell)));
        QCOMPARE(qobject_cast<QLineEdit*>(v->indexWidget(cell))->text(), QStringLiteral("X"));
        QCOMPARE(m_box->text(), QString());
    }

    // A new record typed, then a click on a cell of another record: the new
    // record is written on leaving it, and the cell clicked is the current
    // one afterwards, however the screen reads its rows again once the write
    // stood (nothing, all of them, or all of them and back to the written
    // record); the next key typed goes into that cell.
    void aClickOnAnotherRecordKeepsItsCellAfterTheWrite_data()
    {
        QTest::addColumn<int>("afterPost");
        QTest::newRow("rows kept") << 0;
        QTest::newRow("rows read again") << 1;
        QTest::newRow("rows read again, cursor on the written one") << 2;
    }
    void aClickOnAnotherRecordKeepsItsCellAfterTheWrite()
    {
        QFETCH(int, afterPost);
        if (afterPost > 0)
            m_ds->afterPost = [afterPost](db::Dataset& ds) {
                const QVariant nr = ds.value("nr");
                ds.refresh();
                if (afterPost == 2)
                    ds.locate("nr", nr);
            };
        makeTabGrid(false);
        QTreeView* v = m_grid->view();
        m_grid->setFocus();
        m_ds->setRecNo(2);
        m_grid->insertRecord();
        m_grid->focusNewRecord();
        QCOMPARE(m_ds->state(), db::Dataset::Insert);
        m_ds->field("nr").setValue(6); // the key, which the grid does not show
        QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget() != v);
        QTest::keyClicks(QApplication::focusWidget(), "N1");

        const int clickedPos = 3;
        const int clickedNr =
            m_ds->valueAt(m_grid->model()->datasetRowAt(clickedPos), m_ds->field("nr").index()).toInt();
        const QModelIndex cell = m_grid->model()->indexOfPosition(clickedPos, col("cant"));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(cell).center());
        QCOMPARE(m_fx->scalar("select cod from t_art where nr = 6").toString(), QStringLiteral("N1"));
        QTRY_COMPARE(m_ds->state(), db::Dataset::Browse);
        QTest::qWait(0); // the grid places the written record once the events under way are done
        QCOMPARE(m_ds->field("nr").asInt(), clickedNr);
        QCOMPARE(v->currentIndex().column(), col("cant"));
        QCOMPARE(m_grid->model()->datasetRow(v->currentIndex()), m_ds->currentRow());
        QTest::keyClicks(v, "7");
        QTRY_VERIFY(v->indexWidget(v->currentIndex()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        m_grid->postRecord();
        QCOMPARE(m_fx->scalar(QStringLiteral("select cant from t_art where nr = %1").arg(clickedNr)).toInt(), 7);
        QCOMPARE(m_fx->scalar("select count(*) from t_art").toInt(), 6);
    }

    void deleteAsksFirst()
    {
        GridOptions o;
        o.navigator = true;
        makeGrid(o);
        navButton("navNext")->click();
        m_doubles->dialogs().answerQuestion(false);
        navButton("navDelete")->click();
        QCOMPARE(m_doubles->dialogs().messages(), QStringList{"Stergeti inregistrarea?"});
        QCOMPARE(m_fx->scalar("select count(*) from t_art").toInt(), 5);
        m_doubles->dialogs().answerQuestion(true);
        navButton("navDelete")->click();
        QCOMPARE(m_fx->scalar("select count(*) from t_art where cod = 'A2'").toInt(), 0);
        QCOMPARE(codes(), (QStringList{"A1", "B1", "C_1", "C11"}));
        QCOMPARE(counter(), QStringLiteral("2 / 4"));
    }

    // ------------------------------------------------------------ incremental search

    void incrementalSearchFindsTheFirstMatch()
    {
        GridOptions o;
        o.incrementalSearch = true;
        o.editable = false;
        makeGrid(o);
        QTreeView* v = m_grid->view();
        v->setFocus();
        v->setCurrentIndex(m_grid->model()->indexOfPosition(0, col("den")));
        QTest::keyClicks(v, "ga");
        QCOMPARE(currentCode(), QStringLiteral("C_1"));
        QCOMPARE(m_grid->incrementalSearchText(), QStringLiteral("ga"));
        QTest::keyClick(v, Qt::Key_X); // "gax" matches nothing and is refused
        QCOMPARE(m_grid->incrementalSearchText(), QStringLiteral("ga"));
        QCOMPARE(currentCode(), QStringLiteral("C_1"));
        QTest::keyClicks(v, "mm");
        QCOMPARE(currentCode(), QStringLiteral("C11"));
        QTest::keyClick(v, Qt::Key_Backspace);
        QCOMPARE(m_grid->incrementalSearchText(), QStringLiteral("gam"));
        QCOMPARE(currentCode(), QStringLiteral("C11"));
        QTest::keyClick(v, Qt::Key_Escape);
        QCOMPARE(m_grid->incrementalSearchText(), QString());
    }

    // ------------------------------------------------------------ layouts

    void layoutComesBackAsSaved()
    {
        m_grid->moveColumn(col("pret"), 0);
        m_grid->setColumnVisibleByField("obs", false);
        m_grid->setColumnWidth(col("den"), 177);
        m_grid->setSortKeys({{col("den"), Qt::DescendingOrder}, {col("cod"), Qt::AscendingOrder}});
        m_grid->setGrouping({"partener"});
        m_grid->setFilterCaseInsensitive(true);
        m_grid->addFilterCondition("activ", FilterOperator::Equal, true, "True");
        const FilterHandle off =
            m_grid->addFilterCondition("data_doc", FilterOperator::GreaterEqual, QDate(2024, 3, 2));
        m_grid->setFilterConditionEnabled(off, false);
        m_grid->setSummaries({{"pret", SummaryKind::Sum, ",0.00", SummarySpec::GroupFooter},
                              {"cant", SummaryKind::Max, "", SummarySpec::Footer}});
        m_grid->setGroupFooterMode(GroupFooterMode::Always);
        const GridLayout saved = m_grid->currentLayout();
        const QByteArray bytes = saved.toBytes();

        DataGrid other;
        other.setColumns(test::GridFixture::columns());
        other.setDataset(m_ds.get());
        const auto restored = GridLayout::fromBytes(bytes);
        QVERIFY(restored);
        QCOMPARE(*restored, saved);
        other.applyLayout(*restored);
        QCOMPARE(other.currentLayout(), saved);
        QCOMPARE(test::GridFixture::codes(other), codes());
        QCOMPARE(other.visibleColumnsInViewOrder().first(), col("pret"));
        QCOMPARE(other.footerText("cant"), QStringLiteral("3"));

        QString why;
        QVERIFY(!GridLayout::fromBytes("[General]\nx=1\n", &why));
        QVERIFY(!why.isEmpty());
    }
};

YRK_TEST_MAIN(TstDataGrid)
#include "tst_datagrid.moc"
