// Caption translation of a window into the issuer's caption language.

#include "core/dmyrk.h"
#include "core/globals.h"
#include "core/traducere.h"
#include "corefixture.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"
#include "support/testdatabase.h"
#include "support/testmain.h"
#include "support/ui_doubles.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

using namespace yrk;
using namespace yrk::core;
using yrk::test::TestDatabase;

namespace {

// A window with one control of every kind, each captioned "Salvare" unless
// set otherwise.
struct SampleWindow : QWidget {
    // Each control is handed to the window through the layout, which makes the window its parent.
    // They are all destroyed with the window, and the pointers kept below own nothing.
    SampleWindow()
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(button = new QPushButton("Salvare"));
        layout->addWidget(tool = new QToolButton);
        tool->setText("Salvare");
        layout->addWidget(label = new QLabel("Salvare"));
        layout->addWidget(group = new QGroupBox("Salvare"));
        layout->addWidget(check = new QCheckBox("Salvare"));
        layout->addWidget(radio = new QRadioButton("Salvare"));
        layout->addWidget(edit = new QLineEdit("Salvare"));
        layout->addWidget(tabs = new QTabWidget);
        tabs->addTab(new QWidget, "Salvare");
        tabs->addTab(new QWidget, "Cauta");
        layout->addWidget(table = new QTableWidget(0, 2));
        // This call creates the header items. Without it horizontalHeaderItem() returns null and
        // captions() would dereference it. The table needs no rows for that.
        table->setHorizontalHeaderLabels({"Salvare", "Pret"});
        layout->addWidget(tree = new QTreeWidget);
        tree->setHeaderLabels({"Iesire"});
    }
    // The order is fixed: everyKindOfControl() compares by position, so a control added here needs
    // its expected text at the same place there. The edit box and radio button are included to
    // show that they keep their text.
    QStringList captions() const
    {
        return {button->text(),
                tool->text(),
                label->text(),
                group->title(),
                check->text(),
                radio->text(),
                edit->text(),
                tabs->tabText(0),
                tabs->tabText(1),
                table->horizontalHeaderItem(0)->text(),
                table->horizontalHeaderItem(1)->text(),
                tree->headerItem()->text(0)};
    }
    QPushButton* button;
    QToolButton* tool;
    QLabel* label;
    QGroupBox* group;
    QCheckBox* check;
    QRadioButton* radio;
    QLineEdit* edit;
    QTabWidget* tabs;
    QTableWidget* table;
    QTreeWidget* tree;
};

} // namespace

// init() and cleanup() run around every test function, and around every data row of a data-driven
// one, so a test may change the globals, the connection or the table without undoing it.
class TestTraducere : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void everyKindOfControl();
    void dataGridColumnCaptions();
    void lookupIgnoresCaseAndBlanks_data();
    void lookupIgnoresCaseAndBlanks();
    void emptyLanguageReadsNothing();
    void collectsMissingCaptions();
    void databaseErrorLeavesTheWindowAsItWas();
    void aWindowReadsTheTableOnce();
    void aStoppedDatabaseSaysSoOnce();
    void nullWindow();

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<test::InstallDoubles> m_ui;
};

// The test database has to exist before dmYRK gets its parameters. setParams() does not connect:
// emptyLanguageReadsNothing() relies on the connection still being closed after it. The language
// set here is what the lookups match against the lang column.
void TestTraducere::init()
{
    resetGlobals();
    m_ui = std::make_unique<test::InstallDoubles>();
    m_db = std::make_unique<TestDatabase>();
    dmYRK = new TdmYRK();
    dmYRK->pgConn->setParams(m_db->params());
    gLimba = QStringLiteral("EN");
}

// dmYRK goes before m_db because its connection points at that database. gTraducere is created by
// the first activation and remembers what it read for a window, so it must not reach the next
// test. Setting it to null prevents reuse of a deleted object. Tests that never create it simply
// delete null.
void TestTraducere::cleanup()
{
    delete dmYRK;
    delete gTraducere;
    gTraducere = nullptr;
    m_db.reset();
    m_ui.reset();
}

// No rows are inserted here: the translations of "Salvare", "Cauta" and "Iesire" come with the
// test database.
void TestTraducere::everyKindOfControl()
{
    SampleWindow w;
    traducereLaActivare(&w);
    QVERIFY(gTraducere);
    QCOMPARE(w.captions(), (QStringList{
                               "Save",    // push button
                               "Save",    // tool button
                               "Save",    // label
                               "Save",    // group box
                               "Save",    // check box
                               "Salvare", // option buttons are not translated
                               "Salvare", // nor edit boxes
                               "Save",    // tab pages
                               "Search",
                               "Save", // grid column headers
                               "Pret", // no row: stays as drawn
                               "Exit",
                           }));
    // The dataset is only open while the captions are being read. The rows are not left open
    // behind the window.
    QVERIFY(!dmYRK->dsTraducerePg->isOpen());
    QVERIFY(m_ui->dialogs().messages().isEmpty());

    // activated again: the translated captions are looked up and left alone
    traducereLaActivare(&w);
    QCOMPARE(w.captions().first(), QStringLiteral("Save"));
}

// The grids of the screens are data grids: their captions live in the grid's
// own columns, declared or taken from the dataset's fields.
void TestTraducere::dataGridColumnCaptions()
{
    // The second column declares no caption and shows its field name, so the row is keyed by
    // "moneda".
    test::execSql(*m_db, "insert into den_frm_lang (lang, den, den_lang) values ('EN', 'moneda', 'Currency')");
    // Declared before the window, so the grid that uses it is destroyed first.
    db::Dataset ds(dmYRK->pgConn);
    ds.setSql("select 'Salvare'::text as salvare, 'EUR'::text as moneda, 1.5::float8 as pret");
    ds.open();
    QWidget w;
    auto* layout = new QVBoxLayout(&w);
    auto* grid = new grid::DataGrid;
    layout->addWidget(grid);
    grid::GridDescription d;
    grid::ColumnSpec salvare;
    salvare.field = "salvare";
    salvare.caption = "Salvare";
    grid::ColumnSpec moneda; // captioned by its field
    moneda.field = "moneda";
    grid::ColumnSpec pret;
    pret.field = "pret";
    pret.caption = "Pret";
    // This order gives the indexes used below: 0 is salvare, 1 is moneda, 2 is pret.
    d.columns = {salvare, moneda, pret};
    grid->setup(d);
    grid->setDataset(&ds);

    traducereLaActivare(&w);
    QVERIFY(m_ui->dialogs().messages().isEmpty());
    // Read through the view's model, so this checks what the header really displays.
    QStringList shown;
    for (int c = 0; c < grid->columnCount(); ++c)
        shown << grid->view()->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(shown, (QStringList{"Save", "Currency", "Pret"}));
    // the grid itself knows the new captions (grouping, filter panel, export)
    QCOMPARE(grid->model()->caption(0), QStringLiteral("Save"));
    QCOMPARE(grid->column(1).caption, QStringLiteral("Currency"));

    // activated again: the translated captions stay
    traducereLaActivare(&w);
    QCOMPARE(grid->model()->caption(0), QStringLiteral("Save"));
}

// An expected text equal to the caption means that no row may match.
void TestTraducere::lookupIgnoresCaseAndBlanks_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("expected");
    QTest::newRow("as stored") << "Salvare"
                               << "Save";
    QTest::newRow("capitals") << "SALVARE"
                              << "Save";
    // Blanks and case are ignored together: "  salvare  " finds "Salvare", and the result is
    // "Save" without the outer blanks.
    QTest::newRow("blanks around") << "  salvare  "
                                   << "Save";
    // Here the stored key is the untidy side, '  Inchide FEREASTRA '. The translation is used
    // exactly as stored, with its double blank and its trailing one.
    QTest::newRow("row stored with blanks and capitals") << "inchide fereastra"
                                                         << "Close  Window ";
    // The rows for this word are under 'FR' and 'en', while the language is "EN": unlike the
    // caption, the language is compared with its case.
    QTest::newRow("other language only") << "Furnizor"
                                         << "Furnizor";
    // Only outer blanks are dropped, so "Sal vare" does not become "Salvare".
    QTest::newRow("inner blank differs") << "Sal vare"
                                         << "Sal vare";
    QTest::newRow("no row") << "Necunoscut"
                            << "Necunoscut";
    // The quote is doubled only in the insert below. The caption carries a single one, which must
    // reach the lookup intact.
    QTest::newRow("apostrophe") << "Data d'emitere"
                                << "Issue date";
}

void TestTraducere::lookupIgnoresCaseAndBlanks()
{
    QFETCH(QString, caption);
    QFETCH(QString, expected);
    test::execSql(*m_db, R"(
insert into den_frm_lang (lang, den, den_lang) values
 ('EN', '  Inchide FEREASTRA ', 'Close  Window '),
 ('FR', 'Furnizor', 'Fournisseur'),
 ('en', 'Furnizor', 'supplier'),
 ('EN', 'Data d''emitere', 'Issue date');
)");
    QWidget w;
    auto* label = new QLabel(caption, &w);
    auto* button = new QPushButton(caption, &w);
    traducereLaActivare(&w);
    QCOMPARE(label->text(), expected);
    QCOMPARE(button->text(), expected); // a label and a button share the translation
}

void TestTraducere::emptyLanguageReadsNothing()
{
    // Replaces the "EN" from init(). The next init() sets it again.
    gLimba.clear();
    // not even a connection is needed
    dmYRK->pgConn->setParams(db::ConnectionParams{"127.0.0.1", 1, "yrk", "tavrel", "nicio_baza"});
    QSignalSpy opened(dmYRK->dsTraducerePg, &db::Dataset::opened);

    SampleWindow w;
    const QStringList before = w.captions();
    traducereLaActivare(&w);
    // Called directly as well, so that Traducere() itself is shown to stop on an empty language,
    // not just the activation path.
    TTraducere().Traducere(&w);
    QCOMPARE(w.captions(), before);
    QCOMPARE(opened.count(), 0);
    QVERIFY(!dmYRK->pgConn->isOpen());
    QVERIFY(m_ui->dialogs().messages().isEmpty());
}

void TestTraducere::collectsMissingCaptions()
{
    gColecteazaTraduceri = true;
    QWidget w;
    // Must be created before the button. The first caption met supplies the recorded text: den is
    // trimmed and lowered to "cont analitic", den_lang is only trimmed to "Cont Analitic".
    auto* a = new QLabel("  Cont Analitic ", &w);
    auto* b = new QPushButton("cont analitic", &w);
    new QLabel("Salvare", &w);
    traducereLaActivare(&w);

    QVERIFY(m_ui->dialogs().messages().isEmpty());
    // Exactly one row is expected, so the second spelling must not add its own.
    QCOMPARE(test::queryColumn(*m_db, "select lang || '|' || den || '|' || den_lang from den_frm_lang "
                                      "where den ilike '%analitic%'"),
             QStringList{"EN|cont analitic|Cont Analitic"});
    QCOMPARE(a->text(), QStringLiteral("  Cont Analitic "));
    // the second caption finds the row the first one recorded
    QCOMPARE(b->text(), QStringLiteral("Cont Analitic"));
}

void TestTraducere::databaseErrorLeavesTheWindowAsItWas()
{
    test::execSql(*m_db, "drop table den_frm_lang");
    SampleWindow w;
    const QStringList before = w.captions();
    traducereLaActivare(&w);
    QCOMPARE(w.captions(), before);
    // One message for the whole window, although it holds many captions to look up.
    QCOMPARE(m_ui->dialogs().calls().size(), 1);
    QCOMPARE(m_ui->dialogs().calls().first().kind, QStringLiteral("error"));
    QCOMPARE(m_ui->dialogs().lastMessage(),
             QStringLiteral("Programul cere o tabela sau o coloana care nu exista in aceasta baza de date; nu s-a "
                            "facut nimic. Anuntati administratorul."));
    QVERIFY(!dmYRK->dsTraducerePg->isOpen());
}

// Activations after the first translate from what the first one read: the
// table is read once per window, and a caption the program sets again is
// still translated.
void TestTraducere::aWindowReadsTheTableOnce()
{
    SampleWindow w;
    QSignalSpy opened(dmYRK->dsTraducerePg, &db::Dataset::opened);
    for (int i = 0; i < 3; ++i)
        traducereLaActivare(&w);
    QCOMPARE(opened.count(), 1);
    // Puts the original text back. It must become "Save" again from the remembered rows, with the
    // open count still at 1.
    w.button->setText("Salvare");
    traducereLaActivare(&w);
    QCOMPARE(w.button->text(), QStringLiteral("Save"));
    QCOMPARE(opened.count(), 1);
    // another window reads for itself
    SampleWindow other;
    traducereLaActivare(&other);
    QCOMPARE(opened.count(), 2);
    QCOMPARE(other.captions().first(), QStringLiteral("Save"));
    QVERIFY(m_ui->dialogs().messages().isEmpty());
}

// With the server gone, the closing of the error box activates the window
// again: it says so once, and the window stays usable with its captions.
void TestTraducere::aStoppedDatabaseSaysSoOnce()
{
    dmYRK->pgConn->close();
    dmYRK->pgConn->setParams(db::ConnectionParams{"127.0.0.1", 1, "yrk", "tavrel", "nicio_baza"});
    SampleWindow w;
    const QStringList before = w.captions();
    // Repeated calls stand in for the activations that follow each closed error box. Five of them
    // must still give a single message.
    for (int i = 0; i < 5; ++i)
        traducereLaActivare(&w);
    QCOMPARE(m_ui->dialogs().calls().size(), 1);
    QCOMPARE(m_ui->dialogs().calls().first().kind, QStringLiteral("error"));
    QCOMPARE(w.captions(), before);
}

// The language is "EN" here, so it is the null window, not an empty language, that prevents the
// read.
void TestTraducere::nullWindow()
{
    QSignalSpy opened(dmYRK->dsTraducerePg, &db::Dataset::opened);
    TTraducere().Traducere(nullptr);
    QCOMPARE(opened.count(), 0);
}

// The class with Q_OBJECT is declared in this .cpp, so its moc output has to be included here,
// after the declaration.
YRK_TEST_MAIN(TestTraducere)
#include "tst_traducere.moc"
