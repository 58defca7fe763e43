// The main menu window: the granted tree, the dispatch of its entries, the
// caption prefix of every window and the lock-dates window it fills.

#include "core/dmyrk.h"
#include "core/frmmenufurnizor.h"
#include "core/globals.h"
#include "core/startup.h"
#include "corefixture.h"
#include "platform/db/dataset.h"
#include "platform/db/result.h"
#include "platform/ui/datebox.h"
#include "support/screenshot.h"
#include "support/testdatabase.h"
#include "support/testmain.h"
#include "support/ui_doubles.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <memory>

using namespace yrk;
using namespace yrk::core;
using yrk::test::TestDatabase;

namespace {

// What the dummy screens report: the order they were made and shown in.
QStringList g_created;
// Both lists are filled by the dummy screens and emptied in init() and again at the end of
// start(), so a test sees only what it opened itself.
QStringList g_shown;

class DummyScreen : public ui::Form {
public:
    explicit DummyScreen(QString name) : m_name(std::move(name))
    {
        setWindowTitle(m_name);
        // Recorded in the constructor, while showing is recorded in formShow(), so the two orders
        // can be compared separately.
        g_created << m_name;
    }
    QString formName() const override { return m_name; }

protected:
    // Showing is noted apart from creation because an entry may bring its windows to the front in
    // another order than it made them.
    void formShow() override { g_shown << m_name; }

private:
    QString m_name;
};

// The report catalogue's two datasets are what the menu parameterises.
class DummyRaport : public DummyScreen {
public:
    DummyRaport() : DummyScreen(QStringLiteral("TfrmRaport"))
    {
        // The datasets have no connection, since the tests only read back their parameters. The
        // form is their parent, which frees them with it and lets ds() find them by name.
        for (const char* name : {"dsRaport_Clasa", "dsRaport"})
            (new db::Dataset(nullptr, this))->setObjectName(QString::fromLatin1(name));
    }
    // Gives null when the form has no dataset of that name.
    db::Dataset* ds(const char* name) const { return findChild<db::Dataset*>(QString::fromLatin1(name)); }
};

class DummyBlocari : public DummyScreen {
public:
    DummyBlocari() : DummyScreen(QStringLiteral("TfrmFurnizoriBlocari"))
    {
        for (const char* name : {"DBText1", "DBText2", "DBText3"})
            (new QLabel(this))->setObjectName(QString::fromLatin1(name));
    }
};

void registerDummy(const QString& name)
{
    // The name is captured by value because the factory runs long after this call, when the
    // reference may no longer be valid.
    ui::FormRegistry::instance().registerForm(name, [name] { return new DummyScreen(name); });
}

// The labels of the tree, indented two blanks a level, in tree order.
QStringList treeOutline(const QTreeWidget* tree)
{
    QStringList lines;
    // The iterator visits a parent before its children and wants a tree that is not const. The
    // cast is harmless here because the walk only reads.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it) {
        int depth = 0;
        // The depth is the number of ancestors, so a top-level entry gets no blanks and an entry
        // two levels down gets four.
        for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent())
            ++depth;
        lines << QString(depth * 2, u' ') + (*it)->text(0);
    }
    return lines;
}

QTreeWidgetItem* nodeWithId(const QTreeWidget* tree, const QString& id)
{
    // The search goes by the stored id and not by the label, since two nodes may show the same
    // label. The first match in tree order wins, and null means there is none.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it)
        if (TfrmMenuFurnizor::nodeId(*it) == id)
            return *it;
    return nullptr;
}

// Menu entries of their own, granted to the issuer MENIU only, whose language
// "XX" gives two top-level entries the same label.
const char* const kTestMenu = R"(
insert into emitent (emitent, lang) values ('MENIU', 'XX');
insert into lang (lang, lang_den) values ('XX', 'Test');
insert into menuyrk (aplicatie, menuyrk, menuyrk_sup, scv) values
 ('Furnizori', 'T Grup A', null, 1), ('Furnizori', 'T Grup B', null, 2), ('Furnizori', 'T Grup C', null, 3),
 ('Furnizori', 'T Grup D', null, 4);
insert into menuyrk (aplicatie, menuyrk, menuyrk_sup, scv) values
 ('Furnizori', 'T Unu', 'T Grup A', 1), ('Furnizori', 'T Doi', 'T Grup B', 1),
 ('Furnizori', 'T Trei', 'T Grup C', 1), ('Furnizori', 'T Patru', 'T Grup C', 2),
 ('Furnizori', 'T Frunza acordata', 'T Grup D', 1), ('Furnizori', 'T Frunza neacordata', 'T Grup D', 2),
 ('Furnizori', 'T Mijloc neacordat', 'T Grup D', 3);
insert into menuyrk (aplicatie, menuyrk, menuyrk_sup, scv) values
 ('Furnizori', 'T Adanc', 'T Mijloc neacordat', 1);
insert into menuyrk_lang (aplicatie, menuyrk, lang, menuyrk_lang) values
 ('Furnizori', 'T Grup A', 'XX', 'Grup'), ('Furnizori', 'T Grup C', 'XX', 'Grup'),
 ('Furnizori', 'T Grup B', 'XX', 'Beta');
insert into emitent_menuyrk (emitent, aplicatie, menuyrk) values
 ('MENIU', 'Furnizori', 'T Grup A'), ('MENIU', 'Furnizori', 'T Grup B'), ('MENIU', 'Furnizori', 'T Grup C'),
 ('MENIU', 'Furnizori', 'T Grup D'),
 ('MENIU', 'Furnizori', 'T Unu'), ('MENIU', 'Furnizori', 'T Doi'), ('MENIU', 'Furnizori', 'T Trei'),
 ('MENIU', 'Furnizori', 'T Patru'), ('MENIU', 'Furnizori', 'T Frunza acordata'),
 ('MENIU', 'Furnizori', 'T Adanc');
)";

// What stands between a company's stored menu and the dispatch table, one
// line each: an entry with an empty id, two entries the clerk reads as one
// label in a language (the tree is built by label: the second is never
// reached), an entry the dispatch reads (one with nothing below it) that no
// row of the table opens, and, with `everyRowStored`, a row of the table
// that no entry of the menu names.
QStringList menuAgainstDispatch(const TestDatabase& db, const std::vector<TfrmMenuFurnizor::DispatchEntry>& table,
                                bool everyRowStored)
{
    // Ids are compared exactly, with case and trailing blanks counting as differences.
    QSet<QString> dispatched;
    for (const auto& e : table)
        dispatched.insert(e.id);
    QStringList problems;
    // The second column turns a missing parent into an empty text, and the third tells whether
    // anything hangs below the entry. The fixed order by parent, scv and id keeps the list of
    // problems the same from run to run.
    const db::Result entries = db.exec(QStringLiteral(R"(
select m.menuyrk, coalesce(m.menuyrk_sup, ''),
       exists (select 1 from menuyrk c where c.aplicatie = m.aplicatie and c.menuyrk_sup = m.menuyrk)
  from menuyrk m where m.aplicatie = 'Furnizori' order by 2, m.scv, 1)"));
    QSet<QString> stored;
    for (int i = 0; i < entries.rowCount(); ++i) {
        const QString id = entries.value(i, 0).toString();
        const QString where = QStringLiteral("\"%1\" (below \"%2\")").arg(id, entries.value(i, 1).toString());
        stored.insert(id);
        // An empty id without a row in the table is reported here and again by the next check, so
        // it gives two lines.
        if (id.trimmed().isEmpty())
            problems << where + QStringLiteral(": an empty id");
        // An entry with something below it is a group that only holds others, so it needs no row
        // in the table.
        if (!entries.value(i, 2).toBool() && !dispatched.contains(id))
            problems << where + QStringLiteral(": no row of the dispatch table opens it");
    }
    // Each language used by an issuer is looked at, with RO for an issuer that has none. An entry
    // without a translation counts under its own id. Labels are compared in lower case and without
    // outer blanks, so "DVI" and "dvi " fall together, and the line names the ids in byte order,
    // which puts capitals first.
    const db::Result same = db.exec(QStringLiteral(R"(
with langs as (select distinct coalesce(lang, 'RO') as lang from emitent),
     labels as (select g.lang, m.menuyrk, coalesce(l.menuyrk_lang, m.menuyrk) as label
                  from menuyrk m cross join langs g
                  left join menuyrk_lang l on l.aplicatie = m.aplicatie and l.menuyrk = m.menuyrk and l.lang = g.lang
                 where m.aplicatie = 'Furnizori')
select string_agg('"' || menuyrk || '"', ' and ' order by menuyrk collate "C") || ': one label in language ' || lang
  from labels group by lang, lower(btrim(label)) having count(*) > 1 order by 1)"));
    for (int i = 0; i < same.rowCount(); ++i)
        problems << same.value(i, 0).toString();
    // Left out for a company whose menu need not use every screen. These lines come last, and the
    // expected lists of the tests rely on that order.
    if (everyRowStored)
        for (const auto& e : table)
            if (!stored.contains(e.id))
                problems << QStringLiteral("dispatch row \"%1\": no entry of the stored menu has its id").arg(e.id);
    return problems;
}

} // namespace

class TestMenuFurnizor : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void treeByLabelAcrossBranches();
    void nodeRecordsKeepTheUntranslatedEntry();
    void demoMenuOfALimitedIssuer();
    void noGrantedEntry();

    void everyMenuIdIsDispatched();
    void storedMenuAgainstTheDispatch_data();
    void storedMenuAgainstTheDispatch();
    void unknownStoredEntryTellsTheClerk();
    void clickOpensTheScreen_data();
    void clickOpensTheScreen();
    void importersReuseOneWindow();
    void pairsComeToTheFrontInOrder();
    void necesarCreatedAndShownInDifferentOrders();
    void reportCatalogueParametersEveryClick();
    void reportLauncherField();
    void groupNodeOrMissingScreenOpensNothing();

    void captionPrefix_data();
    void captionPrefix();
    void lockDatesWindowFilled();

    void qtTextsFollowTheIssuer_data();
    void qtTextsFollowTheIssuer();

private:
    void start(const QString& emitent);

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<test::InstallDoubles> m_ui;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestMenuFurnizor::initTestCase()
{
    // Registered once for the whole run. TfrmFurnizoriTurismExcel is left out on purpose of the
    // list, as groupNodeOrMissingScreenOpensNothing() needs an entry whose screen is missing.
    for (const char* name :
         {"TfrmFurnizoriTurism", "TfrmFurnizorFacturiInterne", "TfrmFurnizorFacturiInterne_Cauta", "TfrmNecesar_Cauta",
          "TfrmAnalizaNecesarAprovizionat", "TfrmRaportNou", "TfrmFurnizorFactFI_Cauta"})
        registerDummy(QString::fromLatin1(name));
    // These two screens need classes of their own because the menu reaches into their datasets and
    // labels.
    ui::registerFormClass<DummyRaport>(QStringLiteral("TfrmRaport"));
    ui::registerFormClass<DummyBlocari>(QStringLiteral("TfrmFurnizoriBlocari"));
}

void TestMenuFurnizor::init()
{
    resetGlobals();
    g_created.clear();
    g_shown.clear();
    m_ui = std::make_unique<test::InstallDoubles>();
    m_dir = std::make_unique<QTemporaryDir>();
    m_db = std::make_unique<TestDatabase>();
    // Done before any test starts the core, so that the general database is also looked for on the
    // test server.
    test::pointGeneralDatabaseAtTestServer(*m_db);
    // While a test runs, a request to end the program does nothing, so it cannot take the test run
    // down with it.
    TfrmMenuFurnizor::terminate = [](int) {};
}

void TestMenuFurnizor::cleanup()
{
    // The core is shut down while the database and the do-nothing terminate are still there. Only
    // then are the hook, the database and the dialog doubles taken away.
    shutdownCore();
    TfrmMenuFurnizor::terminate = nullptr;
    m_db.reset();
    m_ui.reset();
}

void TestMenuFurnizor::start(const QString& emitent)
{
    // The tree is built during this call, so rows that a test adds to the menu or grant tables
    // must be in the database before start().
    QCOMPARE(test::startCore(*m_db, emitent, *m_dir), kExitOk);
    QVERIFY(frmMenuFurnizor);
    // the lock-dates window is made while the menu is shown
    g_created.clear();
    g_shown.clear();
}

// ------------------------------------------------------------------ tree

void TestMenuFurnizor::treeByLabelAcrossBranches()
{
    // The granted leaves are T Unu, T Doi, T Trei, T Patru, T Frunza acordata and T Adanc. Grup A
    // and Grup C share the label "Grup" in language XX, and Grup B becomes "Beta".
    test::execSql(*m_db, kTestMenu);
    start("MENIU");

    // T Frunza neacordata does not appear: it has no grant and no granted leaf below it. T Mijloc
    // neacordat has no grant either, but it is needed as the way to T Adanc.
    QCOMPARE(treeOutline(frmMenuFurnizor->TreeView1), (QStringList{
                                                          "Grup",
                                                          "  T Unu",
                                                          // the second path of the later "Grup" entry
                                                          // attaches to the first node of that label
                                                          "  T Patru",
                                                          "Beta",
                                                          "  T Doi",
                                                          // the first path of the later "Grup" entry
                                                          // makes a top-level node of its own
                                                          "Grup",
                                                          "  T Trei",
                                                          "T Grup D",
                                                          "  T Frunza acordata",
                                                          // shown: its leaf is granted, the middle is not
                                                          "  T Mijloc neacordat",
                                                          "    T Adanc",
                                                      }));
    QVERIFY(frmMenuFurnizor->menuBuilt());
    // The language comes from the issuer's own row, where MENIU has XX.
    QCOMPARE(gLimba, QStringLiteral("XX"));
}

void TestMenuFurnizor::nodeRecordsKeepTheUntranslatedEntry()
{
    test::execSql(*m_db, kTestMenu);
    start("MENIU");

    const QTreeWidgetItem* first = frmMenuFurnizor->TreeView1->topLevelItem(0);
    QCOMPARE(first->text(0), QStringLiteral("Grup"));
    // The nodes at 0 and 2 both read "Grup" on screen. Only the stored id tells them apart, T Grup
    // A for the first and T Grup C for the third, so the dispatch has to go by the id.
    QCOMPARE(TfrmMenuFurnizor::nodeId(first), QStringLiteral("T Grup A"));
    QCOMPARE(TfrmMenuFurnizor::nodeId(frmMenuFurnizor->TreeView1->topLevelItem(2)), QStringLiteral("T Grup C"));
    QCOMPARE(TfrmMenuFurnizor::nodeId(frmMenuFurnizor->TreeView1->topLevelItem(1)), QStringLiteral("T Grup B"));
    QVERIFY(gNodMeniu);
    // After the build the global refers to the last node of the outline, T Adanc.
    QCOMPARE(gNodMeniu->ID, QStringLiteral("T Adanc"));
}

void TestMenuFurnizor::demoMenuOfALimitedIssuer()
{
    start("OPERATOR2");
    // "Import Facturi" is granted, its top-level group is not: it is missing
    QCOMPARE(treeOutline(frmMenuFurnizor->TreeView1), (QStringList{
                                                          "Facturi furnizori",
                                                          "  FacturiInterne",
                                                          "  Facturi Externe",
                                                          "  Generare Facturi din Avize",
                                                          "Avize si DVI",
                                                          "  Avize Furnizor",
                                                          "  DVI",
                                                          "Rapoarte",
                                                          "  Liste",
                                                          "  Extras de cont",
                                                      }));
}

void TestMenuFurnizor::noGrantedEntry()
{
    // Only the grants of this issuer are removed, so the start itself still succeeds and the menu
    // finds nothing to show.
    test::execSql(*m_db, "delete from emitent_menuyrk where emitent = 'OPERATOR2'");
    start("OPERATOR2");

    QCOMPARE(m_ui->dialogs().messages(),
             QStringList{"Nu aveti acordate drepturi detaliate pentru modulul Furnizori !"});
    QCOMPARE(frmMenuFurnizor->TreeView1->topLevelItemCount(), 0);
    QVERIFY(!frmMenuFurnizor->menuBuilt());
    // The menu dataset must not stay open after it came back empty.
    QVERIFY(!frmMenuFurnizor->dsMeniu->isOpen());

    // and no caption prefix for the rest of the run
    QWidget w;
    w.setWindowTitle("Facturi");
    // With a built menu this call would put the database name in front of the title, as
    // captionPrefix() checks. Here the title has to come out unchanged.
    ui::notifyActivated(&w);
    QCOMPARE(w.windowTitle(), QStringLiteral("Facturi"));
}

// ------------------------------------------------------------------ dispatch

void TestMenuFurnizor::everyMenuIdIsDispatched()
{
    // Whether each entry's screens are in the program is asked of the
    // program itself (tests/app); here, the table's own shape: every entry
    // opens something, brings to the front what it made, and no id is there
    // twice (the second entry would never be reached).
    QSet<QString> seen;
    for (const auto& e : TfrmMenuFurnizor::dispatchTable()) {
        QVERIFY2(!e.create.isEmpty(), qPrintable(e.id));
        // Compared as sets because the order may differ: one entry shows its two windows in the
        // reverse of the order it creates them.
        QCOMPARE(QSet<QString>(e.show.begin(), e.show.end()), QSet<QString>(e.create.begin(), e.create.end()));
        QVERIFY2(!seen.contains(e.id), qPrintable(e.id));
        seen.insert(e.id);
    }

    // both author-contract entries open one window
    auto formsOf = [](const QString& id) {
        // Takes the first row with exactly this id and gives an empty list when there is none.
        for (const auto& e : TfrmMenuFurnizor::dispatchTable())
            if (e.id == id)
                return e.create;
        return QStringList();
    };
    QCOMPARE(formsOf("Contracte Drept Autor"), formsOf("Contracte Drepturi Autor nou"));
    // The blank at the end belongs to the id. Without it the text would name a different entry,
    // because ids are matched exactly.
    QCOMPARE(formsOf("Contracte Drepturi Autor "), QStringList{"TfrmContracteDrepturiAutor_Nou"});
}

// Every entry of the stored menu that the dispatch reads opens a row of the
// dispatch table, in both demo companies, and every row of the table is an
// entry of the demo's menu; a misspelt id on either side, an empty id and a
// second entry of one label are each named.
void TestMenuFurnizor::storedMenuAgainstTheDispatch_data()
{
    QTest::addColumn<QString>("templateName");
    QTest::addColumn<QString>("change");   // SQL on the stored menu
    QTest::addColumn<QString>("misspelt"); // a dispatch row's id, "id|as misspelt"
    QTest::addColumn<QStringList>("problems");
    const QString first = TestDatabase::templateName();
    // The untouched first company has to come out without a problem in both directions, which
    // gives the later rows a clean base: what they report comes from their one change.
    QTest::newRow("yrk1") << first << ""
                          << "" << QStringList();
    // The second company's template can be named in the environment and is yrk2_tpl otherwise.
    QTest::newRow("yrk2") << qEnvironmentVariable("YRK_TEST_TEMPLATE2", "yrk2_tpl") << ""
                          << "" << QStringList();
    // One misspelt entry gives two lines: nothing opens the changed id, and the row for the
    // correct id has lost its entry.
    QTest::newRow("a stored entry misspelt")
        << first << "update menuyrk set menuyrk = 'Facturi Externee' where menuyrk = 'Facturi Externe'"
        << ""
        << QStringList{"\"Facturi Externee\" (below \"Facturi furnizori\"): no row of the dispatch table opens it",
                       "dispatch row \"Facturi Externe\": no entry of the stored menu has its id"};
    // The same pair of problems from the other side. A single capital letter is enough, since ids
    // are compared with case.
    QTest::newRow("a dispatch row misspelt")
        << first << ""
        << "Extras de cont|Extras de Cont"
        << QStringList{"\"Extras de cont\" (below \"Rapoarte\"): no row of the dispatch table opens it",
                       "dispatch row \"Extras de Cont\": no entry of the stored menu has its id"};
    // Two lines are expected for one entry, because the empty id is reported as such and also has
    // no row to open it.
    QTest::newRow("an empty id") << first
                                 << "insert into menuyrk (aplicatie, menuyrk, menuyrk_sup, scv) "
                                    "values ('Furnizori', '', 'Rapoarte', 99)"
                                 << ""
                                 << QStringList{"\"\" (below \"Rapoarte\"): an empty id",
                                                "\"\" (below \"Rapoarte\"): no row of the dispatch table opens it"};
    // As an id, "dvi " differs from "DVI" and has no row. As a label it is the same once case and
    // outer blanks are ignored, so the entry is reported for both reasons.
    QTest::newRow("a second entry of one label")
        << first
        << "insert into menuyrk (aplicatie, menuyrk, menuyrk_sup, scv) values ('Furnizori', 'dvi ', 'Rapoarte', 99)"
        << ""
        << QStringList{"\"dvi \" (below \"Rapoarte\"): no row of the dispatch table opens it",
                       "\"DVI\" and \"dvi \": one label in language RO"};
}

void TestMenuFurnizor::storedMenuAgainstTheDispatch()
{
    QFETCH(QString, templateName);
    QFETCH(QString, change);
    QFETCH(QString, misspelt);
    QFETCH(QStringList, problems);
    // Each row picks its own template, so the test works on a database of its own and not on the
    // one made in init().
    TestDatabase db(TestDatabase::Reuse::Restored, templateName);
    if (!change.isEmpty())
        test::execSql(db, change);
    // A copy of the program's table, so the misspelling below does not reach the other tests.
    std::vector<TfrmMenuFurnizor::DispatchEntry> table = TfrmMenuFurnizor::dispatchTable();
    // The text before the bar picks the row and the text after it becomes the new id: "Extras de
    // cont|Extras de Cont" changes just the last word.
    if (!misspelt.isEmpty())
        for (auto& e : table)
            if (e.id == misspelt.section(u'|', 0, 0))
                e.id = misspelt.section(u'|', 1);
    // The check for rows without an entry is made only for the first company, so a screen that the
    // second one does not use is no problem.
    QCOMPARE(menuAgainstDispatch(db, table, templateName == TestDatabase::templateName()), problems);
}

// A stored entry the program does not know, clicked: the clerk is told which
// entry opens nothing, the log says so, nothing opens; a group entry still
// opens nothing without a word.
void TestMenuFurnizor::unknownStoredEntryTellsTheClerk()
{
    // The entry is added to the menu and also granted to YRK, since without the grant it would not
    // appear in the tree. The scv of 99 is meant to put it after its siblings.
    test::execSql(*m_db, "insert into menuyrk (aplicatie, menuyrk, menuyrk_sup, scv) "
                         "values ('Furnizori', 'Facturi Externee', 'Facturi furnizori', 99); "
                         "insert into emitent_menuyrk (emitent, aplicatie, menuyrk) "
                         "values ('YRK', 'Furnizori', 'Facturi Externee')");
    start("YRK");
    QTreeWidget* tree = frmMenuFurnizor->TreeView1;
    QTreeWidgetItem* item = nodeWithId(tree, "Facturi Externee");
    // It must be a leaf: a node with children counts as a group and opens nothing without telling
    // anyone.
    QVERIFY(item && item->childCount() == 0);
    // Announced before the click. Qt Test fails the test if the expected warning does not come, so
    // this also checks that the log names the entry.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Facturi Externee.*no screen"));
    emit tree->itemClicked(item, 0);
    QVERIFY(g_created.isEmpty());
    QCOMPARE(m_ui->dialogs().messages(),
             QStringList{"Intrarea de meniu \"Facturi Externee\" nu deschide niciun ecran al acestui program. "
                         "Anuntati administratorul programului."});

    // The message count stays at 1, the one from the unknown entry, so the group click added none.
    emit tree->itemClicked(nodeWithId(tree, "Facturi furnizori"), 0);
    QVERIFY(g_created.isEmpty());
    QCOMPARE(m_ui->dialogs().messages().size(), 1);
}

void TestMenuFurnizor::clickOpensTheScreen_data()
{
    // Zero can stand for a click because neither of the two key codes used is zero.
    QTest::addColumn<int>("key"); // 0: a click
    QTest::newRow("click") << 0;
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
}

void TestMenuFurnizor::clickOpensTheScreen()
{
    QFETCH(int, key);
    start("YRK");
    QTreeWidget* tree = frmMenuFurnizor->TreeView1;
    QTreeWidgetItem* item = nodeWithId(tree, "Import Facturi Turism");
    QVERIFY(item && item->parent());
    // the clerk opens its group (→), then walks down to it
    tree->expandItem(item->parent());
    tree->setCurrentItem(item);
    // Qt marks keys of the numeric pad with a modifier, so the keypad Enter is sent with it to
    // look like the real key.
    if (key)
        QTest::keyClick(tree, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    else
        emit tree->itemClicked(item, 0);

    ui::Form* importer = ui::FormRegistry::instance().existing("TfrmFurnizoriTurism");
    QVERIFY(importer && importer->isVisible());
    // The importer window serves several entries, and the global tells it which kind of import was
    // asked for.
    QCOMPARE(gTipImport, QStringLiteral("facturi"));
    QCOMPARE(g_created, QStringList{"TfrmFurnizoriTurism"});

    // Enter on a group entry opens nothing, as a click does not
    if (key) {
        // Emptied so that the check below speaks only of the group entry and not of the importer
        // opened above.
        g_created.clear();
        QTreeWidgetItem* group = nodeWithId(tree, "Turism");
        QVERIFY(group && group->childCount() > 0);
        tree->setCurrentItem(group);
        QTest::keyClick(tree, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QVERIFY(g_created.isEmpty());
    }
}

void TestMenuFurnizor::importersReuseOneWindow()
{
    start("YRK");
    frmMenuFurnizor->openMenuEntry("Import Facturi Turism");
    ui::Form* first = ui::FormRegistry::instance().existing("TfrmFurnizoriTurism");
    QVERIFY(first);
    QCOMPARE(gTipImport, QStringLiteral("facturi"));

    // Both entries name the same form, so the second one must find the open window. Only
    // gTipImport changes, from "facturi" to "avize".
    frmMenuFurnizor->openMenuEntry("Import Avize Turism");
    QCOMPARE(ui::FormRegistry::instance().existing("TfrmFurnizoriTurism"), first);
    QCOMPARE(gTipImport, QStringLiteral("avize"));
    // Two entries were opened but one name is in the list, so the second did not build a window,
    // not even one that was thrown away.
    QCOMPARE(g_created, QStringList{"TfrmFurnizoriTurism"});
}

void TestMenuFurnizor::pairsComeToTheFrontInOrder()
{
    start("YRK");
    // Set the wrong way round first, so the entry has to clear this flag as well as set
    // gFacturiInterne.
    gFacturiExterne = true;
    frmMenuFurnizor->openMenuEntry("Facturi Interne");
    // The names appear in the same order in both lists, so the search window is shown last and
    // ends up in front.
    QCOMPARE(g_created, (QStringList{"TfrmFurnizorFacturiInterne", "TfrmFurnizorFacturiInterne_Cauta"}));
    QCOMPARE(g_shown, (QStringList{"TfrmFurnizorFacturiInterne", "TfrmFurnizorFacturiInterne_Cauta"}));
    QCOMPARE(gFacturiInterne, true);
    QCOMPARE(gFacturiExterne, false);

    gFacturiExterne = true;
    gFacturiInterne = false;
    // A second id, written without the blank, has to set the two flags in the same way. They are
    // turned round above because the first entry had already left them right.
    frmMenuFurnizor->openMenuEntry("FacturiInterne");
    QCOMPARE(gFacturiInterne, true);
    QCOMPARE(gFacturiExterne, false);
}

void TestMenuFurnizor::necesarCreatedAndShownInDifferentOrders()
{
    start("YRK");
    frmMenuFurnizor->openMenuEntry("Analiza Necesar de Aprovizionat");
    // The search window is made first but shown last, so it is the one in front. This entry is why
    // creation and showing are kept as two lists.
    QCOMPARE(g_created, (QStringList{"TfrmNecesar_Cauta", "TfrmAnalizaNecesarAprovizionat"}));
    QCOMPARE(g_shown, (QStringList{"TfrmAnalizaNecesarAprovizionat", "TfrmNecesar_Cauta"}));
}

void TestMenuFurnizor::reportCatalogueParametersEveryClick()
{
    start("YRK");
    frmMenuFurnizor->openMenuEntry("Liste");
    // The registry gives back a plain form, and the cast is needed to reach the ds() helper of the
    // dummy. A null result would mean that another class was made.
    auto* raport = dynamic_cast<DummyRaport*>(ui::FormRegistry::instance().existing("TfrmRaport"));
    QVERIFY(raport);
    QCOMPARE(gAplicatieRaport, QStringLiteral("Furnizori"));
    QCOMPARE(raport->ds("dsRaport_Clasa")->param("aplicatie").toString(), QStringLiteral("Furnizori"));
    QCOMPARE(raport->ds("dsRaport")->param("aplicatie").toString(), QStringLiteral("Furnizori"));
    // Only the end of the title is compared, since the database name may stand in front of it once
    // the window has been activated.
    QVERIFY(raport->windowTitle().endsWith("Liste Furnizori"));

    // a second click sets them again on the same window
    raport->setWindowTitle("Altceva");
    // Title, parameter and global are all given other values first, so the second click has to
    // write each of them again and cannot pass on what the first one left.
    raport->ds("dsRaport")->setParam("aplicatie", "Clienti");
    gAplicatieRaport = "Clienti";
    frmMenuFurnizor->openMenuEntry("Liste");
    // The same pointer shows that the settings were renewed on the open window and not on a new
    // one.
    QCOMPARE(ui::FormRegistry::instance().existing("TfrmRaport"), raport);
    QCOMPARE(raport->ds("dsRaport")->param("aplicatie").toString(), QStringLiteral("Furnizori"));
    QVERIFY(raport->windowTitle().endsWith("Liste Furnizori"));
}

void TestMenuFurnizor::reportLauncherField()
{
    start("YRK");
    frmMenuFurnizor->openMenuEntry("Liste Noi");
    ui::Form* launcher = ui::FormRegistry::instance().existing("TfrmRaportNou");
    QVERIFY(launcher && launcher->isVisible());
    QCOMPARE(gAplicatieRaport, QStringLiteral("Furnizori"));
    // The launcher is told the application through a property as well as through the global. The
    // dummy declares no such property, so the value can only have been attached to it from
    // outside.
    QCOMPARE(launcher->property("paramAplicatie").toString(), QStringLiteral("Furnizori"));
}

void TestMenuFurnizor::groupNodeOrMissingScreenOpensNothing()
{
    start("YRK");
    // A value that no entry sets, so any write to gTipImport would be noticed.
    gTipImport = "neschimbat";
    frmMenuFurnizor->openMenuEntry("Turism"); // a group entry
    QVERIFY(g_created.isEmpty());

    // a screen not built into this program: nothing opens, nothing changes
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Import Facturi Turism Excel.*TfrmFurnizoriTurismExcel"));
    // The form of this entry is not registered. The check for it must come before the entry's
    // settings are applied, since gTipImport has to keep its value. Only the log is told, with no
    // dialog, unlike an id that has no row at all.
    frmMenuFurnizor->openMenuEntry("Import Facturi Turism Excel");
    QVERIFY(g_created.isEmpty());
    QCOMPARE(gTipImport, QStringLiteral("neschimbat"));
    QVERIFY(m_ui->dialogs().messages().isEmpty());
}

// ------------------------------------------------------------------ caption prefix and lock dates

void TestMenuFurnizor::captionPrefix_data()
{
    // The name of the test database is not known when the rows are written, so they use marks: %1
    // for the upper-case name and %2 for the lower-case one.
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("expected"); // %1 stands for the upper-cased database name
    QTest::newRow("prefixed") << "Facturi"
                              << "%1 - Facturi";
    // A title that already has the name anywhere in it is left alone, not only one that starts
    // with it.
    QTest::newRow("name already inside") << "Lista %1 pe luna"
                                         << "Lista %1 pe luna";
    // The search for the name respects case, so a lower-case name in the title does not stop the
    // prefix.
    QTest::newRow("lower-case name is no match") << "Lista %2"
                                                 << "%1 - Lista %2";
    // Even an empty title gets the prefix, together with its dash and the blank at the end.
    QTest::newRow("empty caption") << ""
                                   << "%1 - ";
}

void TestMenuFurnizor::captionPrefix()
{
    QFETCH(QString, caption);
    QFETCH(QString, expected);
    start("YRK");
    // gBazaDate has its value only after start(), so the marks are filled in here and not in the
    // data rows.
    const QString upper = gBazaDate.toUpper();
    const QString lower = gBazaDate.toLower();

    // The text is taken by value because replace() changes the string it works on, and both
    // caption and expected are needed unchanged.
    auto fill = [&](QString text) { return text.replace("%1", upper).replace("%2", lower); };

    QWidget w;
    w.setWindowTitle(fill(caption));
    ui::notifyActivated(&w);
    QCOMPARE(w.windowTitle(), fill(expected));
    // once only
    ui::notifyActivated(&w);
    // The first call put the name into the title, so the second finds it there and adds nothing.
    QCOMPARE(w.windowTitle(), fill(expected));
    ui::notifyActivated(nullptr); // nothing active: nothing happens
}

void TestMenuFurnizor::lockDatesWindowFilled()
{
    // Inserted before start(), because the window is made and filled while the menu is shown.
    test::execSql(*m_db, QString::fromLatin1(test::kBlocareDemo));
    start("YRK");
    ui::Form* blocari = ui::FormRegistry::instance().existing("TfrmFurnizoriBlocari");
    QVERIFY(blocari);
    // The window exists from the start but stays hidden until its own menu entry is opened.
    QVERIFY(!blocari->isVisible());
    auto text = [blocari](const char* name) { return blocari->findChild<QLabel*>(name)->text(); };
    // The first two labels show the day before the stored date, so 01.01.2025 becomes 31.12.2024
    // and 01.12.2024 becomes 30.11.2024. The third date is already the last locked day and is
    // shown as it is.
    QCOMPARE(text("DBText1"), QStringLiteral("31.12.2024")); // accounting closed 01.01.2025
    QCOMPARE(text("DBText2"), QStringLiteral("30.11.2024")); // cost accounting closed 01.12.2024
    QCOMPARE(text("DBText3"), QStringLiteral("31.12.2024")); // suppliers locked up to that day

    frmMenuFurnizor->openMenuEntry("Blocari");
    // The entry must show the window that was filled at the start. A new one would have empty
    // labels.
    QCOMPARE(ui::FormRegistry::instance().existing("TfrmFurnizoriBlocari"), blocari);
    QVERIFY(blocari->isVisible());
}

// What Qt itself shows follows the issuer's language: Romanian for the
// program's own, English for an issuer whose captions are English.
void TestMenuFurnizor::qtTextsFollowTheIssuer_data()
{
    QTest::addColumn<QString>("emitent");
    QTest::addColumn<QStringList>("buttons"); // of a question box: yes, no
    // The separators are left out and the order counts. The ampersands stay in the texts, so the
    // access keys are compared too.
    QTest::addColumn<QStringList>("menu");    // of a date box, without the shortcuts
    QTest::addColumn<QString>("month");       // November in the calendar
    // The Romanian texts are written without diacritics. Sterge has no ampersand, just as Delete
    // has none in English.
    QTest::newRow("YRK") << "YRK" << QStringList{"&Da", "&Nu"}
                         << QStringList{"&Anuleaza", "&Refa",           "&Taie",   "&Copiaza", "&Lipeste",
                                        "Sterge",    "&Selecteaza tot", "&Creste", "&Scade"}
                         << "noiembrie";
    // The last two entries are the step actions that Qt adds to the menu of a spin box, which the
    // date box is built on.
    QTest::newRow("YRK_EN") << "YRK_EN" << QStringList{"&Yes", "&No"}
                            << QStringList{"&Undo",  "&Redo",       "Cu&t",     "&Copy",     "&Paste",
                                           "Delete", "&Select All", "&Step up", "Step &down"}
                            << "November";
}

void TestMenuFurnizor::qtTextsFollowTheIssuer()
{
    QFETCH(QString, emitent);
    QFETCH(QStringList, buttons);
    QFETCH(QStringList, menu);
    QFETCH(QString, month);
    start(emitent);

    // The box is made after start() because the button texts are translated when the buttons are
    // created, and the issuer's language has to be in place by then.
    QMessageBox question(QMessageBox::Question, "Intrebare", "Salvati?", QMessageBox::Yes | QMessageBox::No);
    QCOMPARE((QStringList{question.button(QMessageBox::Yes)->text(), question.button(QMessageBox::No)->text()}),
             buttons);
    // The texts are already checked above. The box is shown only so that a screenshot can be kept,
    // and qWaitForWindowExposed makes sure there is something on screen to capture.
    question.show();
    QVERIFY(QTest::qWaitForWindowExposed(&question));
    test::keepScreenScreenshot("question-" + emitent);
    question.close();

    QWidget window;
    auto* box = ui::dateBox(&window, "cxDateEdit1");
    // A fixed day in November, so the month name expected below does not depend on today's date.
    box->setDate(QDate(2026, 11, 15));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // the right-click menu, read while it is open, then closed
    QStringList shown;
    // The menu runs its own event loop and sendEvent() below does not return until it is closed.
    // The timer is therefore set up first and fires inside that loop, where the open menu can be
    // read.
    QTimer::singleShot(0, &window, [&shown, emitent] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // Without a popup the list stays empty, and the comparison after the event fails.
        if (!popup)
            return;
        for (const QAction* a : popup->actions())
            if (!a->isSeparator())
                shown << a->text().section(u'\t', 0, 0);
        test::keepScreenScreenshot("dateboxmenu-" + emitent);
        // Closing the menu ends its event loop and lets the test go on.
        popup->close();
    });
    // The event carries the same point twice, within the box and on the screen, because the menu
    // is placed by the screen position.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), box->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(box, &click);
    QCOMPARE(shown, menu);
    // the calendar names its month in the same language
    auto* monthButton = box->calendarWidget()->findChild<QToolButton*>("qt_calendar_monthbutton");
    QVERIFY(monthButton);
    QCOMPARE(monthButton->text(), month);
    // The arrow that drops the calendar sits at the right edge, so the click goes 6 pixels in from
    // that edge and halfway down the box.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 6, box->height() / 2));
    // The calendar may take a moment to appear, so the check is repeated until it is visible or
    // the time runs out.
    QTRY_VERIFY(box->calendarWidget()->isVisible());
    test::keepScreenScreenshot("calendar-" + emitent);
    // The calendar sits inside a popup window of its own, and that window has to be closed, not
    // just the calendar widget.
    box->calendarWidget()->window()->close();
}

YRK_TEST_MAIN(TestMenuFurnizor)
#include "tst_menu.moc"
