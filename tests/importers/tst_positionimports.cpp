// The import actions of the invoice editor, run on an open invoice: loaders
// shown modally, importers shown beside the editor, pasted positions, text
// files of codes and tourism statements, the IATA settlement files.

#include "core/dmyrk.h"
#include "docbase/documentaction.h"
#include "importers/frmimportdocpozfromclipboard.h"
#include "importers/iata.h"
#include "importers/importexcelform.h"
#include "importers/members.h"
#include "importsfixture.h"
#include "platform/db/error.h"
#include "platform/ui/form.h"
#include "support/testmain.h"
#include "support/twoclerks.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace yrk;
using importers::ImportExcelForm;

// Drives the invoice editor's import actions from start to finish: an action is run by its
// registered id against an open invoice, files and texts are fed in, and the messages shown and
// the rows written to doc_poz are compared with what is expected. A fixture shared by the tests
// holds the database, the scripted dialogs and the editor context, and is started and stopped
// around each test. Modal loaders block the action, so a test queues its clicks before running it;
// importers shown beside the editor, and the paste window, are clicked after the action has
// returned. Reading the messages also clears them, so each comparison covers only what was said
// since the last one. Text-file and settlement imports need a file answer queued before the action
// runs.
class TstPositionImports : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void everyImportEntryHasItsAction();
    void loaders_data();
    void loaders();
    void loaderRefusesAnInvoiceWithPositions();
    void cancelledLoaderImportsNothing();
    void okOfAStayingLoaderNeedsALoad();
    void anotherClerksLoadIsNotImported();
    void ownCompanyGate();
    void directImporterFollowsTheEditor();
    void directImporterChecks();
    void twoClerksDirectImportsEachIntoTheirInvoice();
    void pasted_data();
    void pasted();
    void pastedAdvanceService_data();
    void pastedAdvanceService();
    void codesFromATextFile();
    void tourismStatements();
    void iataOlderLayout();
    void iataNewerLayoutAndCancel();
    void olderEditorPaste_data();
    void olderEditorPaste();
    void mondialTextOnlyInTheOlderEditor();
    void iataInTheOlderEditor();
    void textImportTellsItsStepsInBothEditors_data();
    void textImportTellsItsStepsInBothEditors();
    void lineThatCannotBeReadStopsTheImport_data();
    void lineThatCannotBeReadStopsTheImport();

private:
    // Runs an action; what it threw as "error: text".
    void run(const QString& id);
    // The same, a server's refusal too (the program's error box shows it).
    void runShowingRefusals(const QString& id);
    // When `cls` shows (modally), answers the file dialog with `path` and
    // presses its load button, then `then`.
    void whenShown(const QString& cls, const QString& path, std::function<void(ImportExcelForm*)> then = {});
    QStringList said();
    QStringList positions();

    // Shared by the test functions and started anew by init() for each run, so changes a test
    // makes to tables, to the editor's form name or to the queued file answers are meant to last
    // only until cleanup(). The _data functions run before init() and must not use it.
    test::ImportsFixture m_f;
};

// The forms have to be registered once before any action runs, because the actions and the tests
// both reach their windows by class name through FormRegistry.
void TstPositionImports::initTestCase()
{
    test::registerAllForms();
}

// Qt Test calls this before each test function and again for each data row, so every row of a
// table-driven test starts with its own open invoice. Without arguments openInvoice() gives T1 of
// type FactFI dated 2024-03-01, the key the queries below rely on.
void TstPositionImports::init()
{
    m_f.startAll();
    m_f.openInvoice();
}

void TstPositionImports::cleanup()
{
    m_f.stopAll();
}

// Abort ends an action silently, and a UserError becomes an error message that said() can read
// later. A DbError that is neither of these is let through, so a refusal by the server fails the
// test unless the caller catches it.
void TstPositionImports::run(const QString& id)
{
    try {
        docbase::runAction(id, m_f.ctx());
    } catch (const db::Abort&) {
    } catch (const db::UserError& e) {
        m_f.dialogs().error(e.message());
    }
}

// Built on run(), so Abort and UserError are already dealt with there; only what escapes as a
// DbError is turned into an error message here. Use it where the refusal text comes from the
// database and has to be compared like other messages.
void TstPositionImports::runShowingRefusals(const QString& id)
{
    try {
        run(id);
    } catch (const db::DbError& e) {
        m_f.dialogs().error(e.message());
    }
}

// Must be called before run(): a modal loader keeps the action from returning, so the clicks have
// to be waiting in the event queue. The timer fires at the first turn of the event loop, which is
// the loader's own modal loop.
void TstPositionImports::whenShown(const QString& cls, const QString& path, std::function<void(ImportExcelForm*)> then)
{
    // The lambda runs after this method has returned, so the class name, path and follow-up are
    // captured by value; references to the parameters would dangle.
    QTimer::singleShot(0, [this, cls, path, then] {
        auto* f = qobject_cast<ImportExcelForm*>(ui::FormRegistry::instance().existing(cls));
        QVERIFY(f && f->isModal());
        // The answer is queued before the click because btnLoad asks for the file while the click
        // is still being handled. An empty path stands for a cancelled choice.
        m_f.dialogs().answerFile(path);
        f->btnLoad->click();
        if (then)
            then(f);
    });
}

// Gives the messages since the last call, each as "kind: text", and then empties the record. File
// dialogs are left out, so a test that must prove no file was asked for has to look at calls()
// itself. A bare said() throws away messages that do not matter to the next check.
QStringList TstPositionImports::said()
{
    QStringList out;
    for (const test::DialogCall& c : m_f.dialogs().calls())
        if (c.kind != QLatin1String("openFile"))
            out << c.kind + QStringLiteral(": ") + c.text;
    m_f.dialogs().clear();
    return out;
}

// Reads T1 straight from the table, not from the editor's dataset. Each row is
// "scv|articol|cant|pret|detaliu|lot"; a missing detail or lot reads as empty, whereas a missing
// quantity or price shows as <null>, so the two cases look different in the expected rows.
QStringList TstPositionImports::positions()
{
    return m_f.rows(QStringLiteral("select scv, articol, cant, pret, coalesce(detaliu_articol, ''), coalesce(lot, '') "
                                   "from doc_poz where nr_doc = 'T1' and tip_doc = 'FactFI' order by scv"));
}

// Checks only that each id is registered, without running it. The ids are compared exactly,
// including oddities such as the two spaces in "Excel -  Vavaro eTransport", so rewording one here
// or in the registration breaks the match.
void TstPositionImports::everyImportEntryHasItsAction()
{
    for (const char* id : {"Import pozitii factura",
                           "Import pozitii factura din excel",
                           "Import pozitii factura prin coduri",
                           "Import pozitii factura prin coduri (excel)",
                           "Import pozitii factura prin cod art",
                           "Import pozitii excel prin cod bare/cod producator",
                           "Import pozitii factura din Excel -  Vavaro eTransport",
                           "Import pozitii factura Vuvudazo",
                           "Import pozitii factura Odeon",
                           "Import factura IATA",
                           "Import factura IATA - plati CARD",
                           "Import factura GoGlobal",
                           "Import factura GOTHAER",
                           "Import factura BlueAir",
                           "Import facturi cu id_serviciu",
                           "Import factura Kourkounis / Thassos",
                           "Import factura asigurari Mondial din Excel",
                           "Import factura Mondial din Excel_2020",
                           "Import Factura Eurolife din Excel",
                           "Import facturi WHITE DECOR"})
        QVERIFY2(docbase::ActionRegistry::instance().contains(QString::fromUtf8(id)), id);
}

// Each row pairs an action with its loader window and the column that identifies the article. The
// successful rows share one expected result, because whatever the key is, the position has to
// carry the article's name.
void TstPositionImports::loaders_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("loader");
    QTest::addColumn<QString>("keyColumn");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("rows");

    const QString loaded = QStringLiteral("information: Fisierul Excel a fost importat!");
    // The second workbook line in loaders() stops after the price, so its detail and lot are
    // expected empty. The first line's lot is typed as " L1 " and expected as "L1", so the loaders
    // trim it.
    const QStringList two = {"1|Laptop Nordica 15|2|1500|seria 9|L1", "2|Mouse Nordica fara fir|3|20||"};
    QTest::newRow("by key") << "Import pozitii factura din excel"
                            << "TfrmImportDocPozFromExcel"
                            << "Articol"
                            << "Laptop Nordica 15" << QStringList{loaded, "information: Import realizat!"} << two;
    // The message names row 2 because the workbook's header is row 1. The second line holds a
    // valid article, yet no rows are expected: one unknown article keeps the whole workbook out.
    QTest::newRow("by key, unknown article")
        << "Import pozitii factura din excel"
        << "TfrmImportDocPozFromExcel"
        << "Articol"
        << "Laptop inexistent"
        << QStringList{loaded,
                       "information: Import nerealizat! Randul 2: articolul Laptop inexistent nu este introdus in "
                       "baza de date!"}
        << QStringList();
    QTest::newRow("by code") << "Import pozitii factura prin coduri (excel)"
                             << "TfrmImportDocPozPrinCoduriExcel"
                             << "Cod"
                             << "LAP015" << QStringList{loaded, "information: Import realizat!"} << two;
    QTest::newRow("by producer code") << "Import pozitii excel prin cod bare/cod producator"
                                      << "TfrmImportDocPozFromExcelVaru"
                                      << "Cod bare"
                                      << "NRD-15-16" << QStringList{loaded, "information: Import realizat!"} << two;
    QTest::newRow("Vavaro, temporary table")
        << "Import pozitii factura din Excel -  Vavaro eTransport"
        << "TfrmImportDocPozDinExcelVavaroEtransp"
        << "Articol"
        << "Laptop Nordica 15" << QStringList{loaded, "information: Import realizat!"} << two;
    QTest::newRow("Odeon") << "Import pozitii factura Odeon"
                           << "TfrmImportDocPozDinExcelOdeon"
                           << "Articol"
                           << "Laptop Nordica 15" << QStringList{loaded, "information: Import realizat!"} << two;
}

// Loads the same two-line workbook through each loader, with only the key column changing. The
// loader has to close by itself after a good load, since nothing here presses OK.
void TstPositionImports::loaders()
{
    QFETCH(QString, action);
    QFETCH(QString, loader);
    QFETCH(QString, keyColumn);
    QFETCH(QString, key);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, rows);
    // The second line must be identified in the same way as the first: by name under "Articol", by
    // article code under "Cod", and otherwise by producer code.
    const QString second = keyColumn == QLatin1String("Articol") ? QStringLiteral("Mouse Nordica fara fir")
                           : keyColumn == QLatin1String("Cod")   ? QStringLiteral("MOU001")
                                                                 : QStringLiteral("NRD-MS1");
    whenShown(loader, m_f.xlsx(QStringLiteral("p.xlsx"), {{keyColumn, "Cant", "Pret", "Detaliu articol", "Lot"},
                                                          {key, 2.0, 1500.0, "seria 9", " L1 "},
                                                          {second, 3.0, 20.0}}));
    run(action);
    QCOMPARE(said(), messages);
    QCOMPARE(positions(), rows);
    // The editor's own dataset must show the new rows without the test reopening it; comparing
    // only the table would miss an import that forgot to refresh the editor.
    QCOMPARE(m_f.positions().recordCount(), int(rows.size()));
}

// No clicks are queued, because the refusal has to come before a loader opens. If a loader did
// open, run() would wait in its modal loop.
void TstPositionImports::loaderRefusesAnInvoiceWithPositions()
{
    m_f.exec(QStringLiteral("insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol) values ('2024-03-01', "
                            "'FactFI', 'T1', 1, 'Laptop Nordica 15')"));
    run(QStringLiteral("Import pozitii factura din excel"));
    run(QStringLiteral("Import pozitii excel prin cod bare/cod producator"));
    // The two actions word the same refusal differently, so both texts are spelled out.
    QCOMPARE(said(), QStringList({"information: Pentru import, factura nu trebuie sa aiba deja pozitii!",
                                  "information: Pentru import, factura nu trebuie sa aiba pozitii inserate!"}));
    // Looks the window up with existing(), which is expected to give null here; this shows the
    // loader was not even created, rather than created and hidden.
    QVERIFY(!ui::FormRegistry::instance().existing(QStringLiteral("TfrmImportDocPozFromExcel")));
}

void TstPositionImports::cancelledLoaderImportsNothing()
{
    // An earlier load stays staged; a cancelled choice must not import it.
    whenShown(QStringLiteral("TfrmImportDocPozFromExcel"),
              m_f.xlsx(QStringLiteral("p.xlsx"), {{"Articol", "Cant"}, {"Laptop Nordica 15", 1.0}}));
    // The invoice row is removed before the action starts, so the workbook is loaded and staged
    // while T1 is not there to receive it. How that import ends is not checked; its messages are
    // dropped by the bare said() below.
    m_f.exec(QStringLiteral("delete from doc where nr_doc = 'T1'"));
    run(QStringLiteral("Import pozitii factura din excel"));
    said();
    m_f.openInvoice();
    // The empty path is a cancelled file choice, made while the row of the earlier load is still
    // staged.
    whenShown(QStringLiteral("TfrmImportDocPozFromExcel"), QString());
    run(QStringLiteral("Import pozitii factura din excel"));
    QCOMPARE(said(), QStringList({"error: Nu s-a ales nici un fisier..."}));
    QCOMPARE(positions(), QStringList());
    // The single staged row is the one from the first load: the cancelled choice neither replaced
    // nor cleared it. That makes the empty position list above meaningful, because there was
    // something that could have been imported by mistake.
    QCOMPARE(m_f.sessionRows(QStringLiteral("select t.* from pg_temp.temp_importdocpozexcel t order by t.ctid")),
             QStringList({"Laptop Nordica 15|1"}));
}

// This loader differs from the ones in loaders(): a load leaves it open and OK does the import.
// whenShown() does not fit, since it presses the load button first and the test needs OK pressed
// before any load.
void TstPositionImports::okOfAStayingLoaderNeedsALoad()
{
    // "OK" before a load: refused, the window stays; then a load and OK.
    QTimer::singleShot(0, [this] {
        auto* f = qobject_cast<ImportExcelForm*>(
            ui::FormRegistry::instance().existing(QStringLiteral("TfrmImportPozitiiExcelCmd_C")));
        // The first OK has nothing loaded behind it, so it must show a message and leave the
        // window open; a closed window would make the load that follows impossible.
        f->btnOk->click();
        QVERIFY(f->isVisible());
        m_f.dialogs().answerFile(m_f.xlsx(QStringLiteral("c.xlsx"), {{"Cod", "Cant", "Pret"}, {"LAP015", 1.0, 7.0}}));
        f->btnLoad->click();
        QVERIFY(f->isVisible());
        f->btnOk->click();
    });
    run(QStringLiteral("Import pozitii factura prin cod art"));
    QCOMPARE(said(),
             QStringList({"information: Incarcati intai fisierul Excel!",
                          "information: Fisierul Excel a fost importat!", "information: S-au importat pozitiile!"}));
    QCOMPARE(positions(), QStringList({"1|Laptop Nordica 15|1|7||"}));
    // Closing the window without OK imports nothing.
    QTimer::singleShot(
        0, [] { ui::FormRegistry::instance().existing(QStringLiteral("TfrmImportPozitiiExcelCmd_C"))->close(); });
    // Closing the window has to end the modal loop without a message. The single position left
    // from the first import must still be alone, which shows that closing does not import the
    // staged row a second time.
    run(QStringLiteral("Import pozitii factura prin cod art"));
    QCOMPARE(said(), QStringList());
    QCOMPARE(positions().size(), 1);
}

// Interleaves two clerks inside one modal loop: the first loads and waits, the second loads, the
// first presses OK. Both use the temporary table name temp_importdocpozexcel_cmdc, so the test
// passes only if that name leads to different rows in each session.
void TstPositionImports::anotherClerksLoadIsNotImported()
{
    // While the first clerk's loader waits for his OK, a second clerk loads
    // his own workbook through a loader of the same kind: each session keeps
    // its own rows, and the first clerk's OK imports his.
    test::TwoClerks<core::TdmYRK> clerks(m_f.db(), core::dmYRK, [](core::TdmYRK& m) {
        // Lists the connections of the data module that have to be separate for each clerk. One
        // left out would stay common to both and could hide a mix-up of their temporary tables.
        return QList<db::Connection*>{m.conYRK, m.pgConn, m.pgConnGrid};
    });
    QStringList stagedB;
    QTimer::singleShot(0, [&] {
        auto* f = qobject_cast<ImportExcelForm*>(
            ui::FormRegistry::instance().existing(QStringLiteral("TfrmImportPozitiiExcelCmd_C")));
        m_f.dialogs().answerFile(m_f.xlsx(QStringLiteral("a.xlsx"), {{"Cod", "Cant", "Pret"}, {"LAP015", 1.0, 7.0}}));
        f->btnLoad->click();
        clerks.as(1, [&] {
            // The registry already holds the first clerk's window for this class, so the second
            // clerk's is built directly from the same member description. It is never shown;
            // loadFile() is called on it in place of a button click.
            ImportExcelForm other(*importers::findMember(QStringLiteral("TfrmImportPozitiiExcelCmd_C")));
            m_f.dialogs().answerFile(
                m_f.xlsx(QStringLiteral("b.xlsx"), {{"Cod", "Cant", "Pret"}, {"MOU001", 9.0, 3.0}}));
            QVERIFY(other.loadFile());
            // core::dmYRK is read inside as(), so the query goes through the second clerk's
            // connection. The rows are copied to stagedB and compared later, after the modal loop
            // has ended.
            const db::Result r = core::dmYRK->pgConn->execRaw(
                QStringLiteral("select cod, cant, pret from temp_importdocpozexcel_cmdc order by ctid"));
            for (int row = 0; row < r.rowCount(); ++row)
                stagedB << r.text(row, 0) + u'|' + r.text(row, 1) + u'|' + r.text(row, 2);
        });
        // Pressed after as() has returned, so the import runs as the first clerk again, although
        // the last load was the second clerk's.
        f->btnOk->click();
    });
    run(QStringLiteral("Import pozitii factura prin cod art"));
    // There are two load messages, one for each clerk, but one import message, because the second
    // clerk never imports.
    QCOMPARE(said(),
             QStringList({"information: Fisierul Excel a fost importat!",
                          "information: Fisierul Excel a fost importat!", "information: S-au importat pozitiile!"}));
    QCOMPARE(stagedB, QStringList{"MOU001|9|3"});
    QCOMPARE(positions(), QStringList({"1|Laptop Nordica 15|1|7||"}));
    // The first clerk's staged row is still LAP015 after his OK, whereas stagedB holds MOU001: two
    // sets of rows under one table name.
    QCOMPARE(m_f.sessionRows(QStringLiteral("select cod, cant, pret from temp_importdocpozexcel_cmdc order by ctid")),
             QStringList{"LAP015|1|7"});
}

// The action first looks at the company code in eu and is refused with an error before any loader
// opens. After the code is changed, the next run goes through with nothing restarted, so the code
// is not kept from the first run.
void TstPositionImports::ownCompanyGate()
{
    run(QStringLiteral("Import pozitii factura Vuvudazo"));
    // The space at the end belongs to the program's text; the comparison is exact.
    QCOMPARE(said(), QStringList({"error: Aceasta functie nu este dedicata firmei dumneavoastra! "}));
    m_f.exec(QStringLiteral("update eu set cod_cci = 'RO6149401'"));
    whenShown(QStringLiteral("TfrmImportDocPozDinExcelVuvudazo"),
              m_f.xlsx(QStringLiteral("v.xlsx"), {{"Articol", "Cant", "Pret"}, {"Laptop Nordica 15", 1.0, 5.0}}));
    run(QStringLiteral("Import pozitii factura Vuvudazo"));
    QCOMPARE(said(), QStringList({"information: Fisierul Excel a fost importat!", "information: Import realizat!"}));
}

// The importer stays open beside the editor and takes its target invoice from the editor's state
// at the moment the import button is pressed, not from when it was opened or loaded.
void TstPositionImports::directImporterFollowsTheEditor()
{
    run(QStringLiteral("Import factura GOTHAER"));
    auto* f = ui::FormRegistry::instance().get<ImportExcelForm>(QStringLiteral("TfrmImportFacturiGOTHAER"));
    // Being visible but not modal is what lets run() return, so the buttons can be clicked in
    // plain sequence without a timer.
    QVERIFY(f->isVisible() && !f->isModal());
    m_f.dialogs().answerFile(
        m_f.xlsx(QStringLiteral("g.xlsx"), {{"Articol", "Cant", "Pret"}, {"Consultanta fiscala", 1.0, 300.0}}));
    f->btnLoad->click();
    f->btnAction->click();
    QCOMPARE(said(), QStringList({"information: Fisierul Excel a fost importat!", "information: Import realizat!"}));
    QCOMPARE(positions(), QStringList({"1|Consultanta fiscala|1|300||"}));
    QCOMPARE(m_f.refreshes(), 1);
    // The editor moves to another invoice: the same rows go into that one.
    m_f.exec(QStringLiteral("insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs) values ('2024-03-02', "
                            "'FactFI', 'T2', 'ALFA DISTRIBUTIE SRL', 'Lei', 1)"));
    // Moves the editor as a user would: close the header, set the day and number of T2, open it
    // again. The importer gets no call about this and has to notice by itself.
    m_f.ctx().header->close();
    m_f.ctx().header->setParam(QStringLiteral("data_doc"), QDate(2024, 3, 2));
    m_f.ctx().header->setParam(QStringLiteral("nr_doc"), QStringLiteral("T2"));
    m_f.ctx().header->open();
    // Imported without a new load: the line staged for T1 is still there and is now written to T2.
    f->btnAction->click();
    QCOMPARE(m_f.value(QStringLiteral("select count(*) from doc_poz where nr_doc = 'T2'")), QStringLiteral("1"));
    // A failure leaves the editor as it was.
    m_f.exec(QStringLiteral("delete from doc where nr_doc = 'T2'"));
    said();
    // T2 has been deleted from the table, though the editor still points to it, so the import
    // finds no document. The message names type, number and day of the invoice the importer aimed
    // at.
    f->btnAction->click();
    QCOMPARE(said(),
             QStringList({"information: Nu s-a generat nici un document: Documentul FactFI T2 din 02.03.2024 nu "
                          "exista"}));
    // Two successful imports, two refreshes; the failed third one must not add another.
    QCOMPARE(m_f.refreshes(), 2);
}

// Clerk A loads his workbook into the importer beside his invoice T1 and
// leaves it waiting; clerk B loads his own into the same importer and imports
// it into his invoice T2; then A imports: each invoice holds only its own
// clerk's lines.
void TstPositionImports::twoClerksDirectImportsEachIntoTheirInvoice()
{
    // Clerk 0 is the one the test starts as, and clerk 1 is entered through as(). The lambda names
    // the connections each of them needs for himself.
    test::TwoClerks<core::TdmYRK> clerks(m_f.db(), core::dmYRK, [](core::TdmYRK& m) {
        return QList<db::Connection*>{m.conYRK, m.pgConn, m.pgConnGrid};
    });
    m_f.exec(QStringLiteral("insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs) values ('2024-03-02', "
                            "'FactFI', 'T2', 'BETA IMPORT SRL', 'Lei', 1)"));
    // Both clerks use the one editor context of the fixture, so whoever acts next must first point
    // it to his invoice. Skipping this before the last import would send the first clerk's lines
    // to T2.
    auto showInvoice = [this](const QDate& day, const QString& nr) {
        m_f.ctx().header->close();
        m_f.ctx().header->setParam(QStringLiteral("data_doc"), day);
        m_f.ctx().header->setParam(QStringLiteral("nr_doc"), nr);
        m_f.ctx().header->open();
    };
    run(QStringLiteral("Import factura GOTHAER"));
    auto* a = ui::FormRegistry::instance().get<ImportExcelForm>(QStringLiteral("TfrmImportFacturiGOTHAER"));
    m_f.dialogs().answerFile(m_f.xlsx(
        QStringLiteral("a.xlsx"),
        {{"Articol", "Cant", "Pret"}, {"Consultanta fiscala", 1.0, 300.0}, {"Laptop Nordica 15", 2.0, 2500.0}}));
    a->btnLoad->click();
    clerks.as(1, [&] {
        showInvoice(QDate(2024, 3, 2), QStringLiteral("T2"));
        ImportExcelForm b(*importers::findMember(QStringLiteral("TfrmImportFacturiGOTHAER")));
        // The action normally ties the importer to the editor; this form is built by hand, so it
        // has to be given the context itself before its import can know the target invoice.
        b.setDocument(m_f.ctx());
        m_f.dialogs().answerFile(
            m_f.xlsx(QStringLiteral("b.xlsx"), {{"Articol", "Cant", "Pret"}, {"Mouse Nordica fara fir", 9.0, 40.0}}));
        QVERIFY(b.loadFile());
        b.runAction();
    });
    // Checked between the two imports: neither the waiting load of the first clerk nor the
    // finished import of the second may leave a transaction open, as that could hold locks against
    // the other clerk.
    QCOMPARE(clerks.openTransactions(0), 0);
    QCOMPARE(clerks.openTransactions(1), 0);
    showInvoice(QDate(2024, 3, 1), QStringLiteral("T1"));
    a->btnAction->click();
    // The order follows the interleaving: first clerk's load, second clerk's load, second clerk's
    // import, first clerk's import.
    QCOMPARE(said(), QStringList({"information: Fisierul Excel a fost importat!",
                                  "information: Fisierul Excel a fost importat!", "information: Import realizat!",
                                  "information: Import realizat!"}));
    QCOMPARE(m_f.rows(QStringLiteral("select nr_doc, scv, articol, cant, pret from doc_poz where tip_doc = 'FactFI' "
                                     "and nr_doc in ('T1', 'T2') order by nr_doc, scv")),
             QStringList({"T1|1|Consultanta fiscala|1|300", "T1|2|Laptop Nordica 15|2|2500",
                          "T2|1|Mouse Nordica fara fir|9|40"}));
    // Three lines were staged in all, yet the shared count must be 0: the staging rows belong to
    // each clerk's session.
    QCOMPARE(m_f.sharedCount(QStringLiteral("temp_gothaer")), 0);
}

// Covers the refusal when the invoice has positions, then an import with an unknown article. The
// two actions give the same words, but one as information and the other as an error, so the kind
// is part of the check.
void TstPositionImports::directImporterChecks()
{
    m_f.exec(QStringLiteral("insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol) values ('2024-03-01', "
                            "'FactFI', 'T1', 1, 'Laptop Nordica 15')"));
    run(QStringLiteral("Import factura BlueAir"));
    run(QStringLiteral("Import factura asigurari Mondial din Excel"));
    QCOMPARE(said(), QStringList({"information: Factura are deja pozitii!", "error: Factura are deja pozitii!"}));
    QVERIFY(!ui::FormRegistry::instance().existing(QStringLiteral("TfrmImportFacturiBlueAir")));
    m_f.exec(QStringLiteral("delete from doc_poz"));
    run(QStringLiteral("Import factura BlueAir"));
    auto* f = ui::FormRegistry::instance().get<ImportExcelForm>(QStringLiteral("TfrmImportFacturiBlueAir"));
    // The load itself succeeds, because the article is looked up only when the import button is
    // pressed. "Bilet" stands on row 2, under the header, and nothing is written.
    m_f.dialogs().answerFile(m_f.xlsx(QStringLiteral("b.xlsx"), {{"Articol", "Cant"}, {"Bilet", 1.0}}));
    f->btnLoad->click();
    f->btnAction->click();
    QCOMPARE(said(), QStringList({"information: Fisierul Excel a fost importat!",
                                  "information: Nu s-au importat pozitiile! Randul 2: articolul Bilet nu este introdus "
                                  "in baza de date!"}));
    QCOMPARE(positions(), QStringList());
}

// A pasted line needs at least 14 tab-separated columns: article, quantity, price, three detail
// parts in 4 to 6, lot in 11, start and end dates in 13 and 14. Each failing row expects no
// positions, even where the lines before the bad one were good.
void TstPositionImports::pasted_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("rows");

    // The decimal comma in "1500,5" is expected as 1500.5, the detail parts A, B, C are joined as
    // "A* B* C", and the lot "  L7  " loses its spaces.
    const QString l1 = "Laptop Nordica 15\t2\t1500,5\tA\tB\tC\tACT\t\t\t\t  L7  \t\t\t";
    // Has 15 columns, and the extra one is accepted. Empty quantity and price become null, and
    // empty detail parts still leave their separators, which gives "x* * ".
    const QString l2 = "Mouse Nordica fara fir\t\t\tx\t\t\t\t\t\t\t\t\t01.03.2024\t31.03.2024\textra";
    QTest::newRow("two lines, trailing line break")
        << l1 + "\n" + l2 + "\n"
        << "S-au importat datele!"
        << QStringList{"1|Laptop Nordica 15|2|1500.5|A* B* C|L7", "2|Mouse Nordica fara fir|<null>|<null>|x* * |"};
    // An empty text counts as a success with nothing to import, not as a line with too few
    // columns.
    QTest::newRow("empty memo") << ""
                                << "S-au importat datele!" << QStringList();
    QTest::newRow("13 columns") << l1 + "\n" + QString(l2).section(u'\t', 0, 12)
                                << "Numarul de coloane trebuie sa fie 14. Numar de coloane actual=13, la linia=2"
                                << QStringList();
    QTest::newRow("empty line inside") << l1 + "\n\n" + l2
                                       << "Numarul de coloane trebuie sa fie 14. Numar de coloane actual=1, la linia=2"
                                       << QStringList();
    QTest::newRow("discontinued article on the third line")
        << l1 + "\n" + l2 + "\nCafea macinata veche 250g\t1\t1\t\t\t\t\t\t\t\t\t\t\t"
        << "Articolul Cafea macinata veche 250g nu este introdus in baza de date!, la linia=3" << QStringList();
    QTest::newRow("quantity") << "Laptop Nordica 15\tdoi\t1\t\t\t\t\t\t\t\t\t\t\t"
                              << "Cantitate eronata=doi, la linia=1" << QStringList();
    QTest::newRow("price") << "Laptop Nordica 15\t1\t1x\t\t\t\t\t\t\t\t\t\t\t"
                           << "Pret eronat=1x, la linia=1" << QStringList();
    QTest::newRow("start date") << "Laptop Nordica 15\t1\t1\t\t\t\t\t\t\t\t\t\t32.01.2024\t"
                                << "Data inceput eronata=32.01.2024, la linia=1" << QStringList();
    QTest::newRow("end date") << "Laptop Nordica 15\t1\t1\t\t\t\t\t\t\t\t\t\t\tieri"
                              << "Data sfarsit eronata=ieri, la linia=1" << QStringList();
    // The length 4 is given explicitly for the raw bytes, and a null character plus 100000 letters
    // follow. There is a single tab in all this, hence 2 columns; the text must be refused by its
    // column count rather than cut at the null character.
    QTest::newRow("binary garbage") << QString::fromLatin1("\x01\x02\tx", 4) + QChar(0) + QString(100000, u'z')
                                    << "Numarul de coloane trebuie sa fie 14. Numar de coloane actual=2, la linia=1"
                                    << QStringList();
    // 120 characters exceed the column's 100. The good first line must not remain either.
    QTest::newRow("a detail longer than its column")
        << l1 + "\n" + "Laptop Nordica 15\t1\t1\t" + QString(120, u'd') + "\t\t\t\t\t\t\t\t\t\t"
        << "detaliu_articol nu poate depasi 100 caractere!" << QStringList();
}

// Success and refusal both arrive as an information message, so the text and the resulting rows
// are what tell them apart.
void TstPositionImports::pasted()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(QStringList, rows);
    run(QStringLiteral("Import pozitii factura"));
    auto* f = ui::FormRegistry::instance().get<importers::TfrmImportDocPozFromClipBoard>(
        QStringLiteral("TfrmImportDocPozFromClipBoard"));
    QVERIFY(f->isVisible());
    f->Memo1->setPlainText(text);
    f->btnPreluare->click();
    QCOMPARE(said(), QStringList{"information: " + message});
    QCOMPARE(positions(), rows);
    QCOMPARE(m_f.positions().recordCount(), int(rows.size()));
    // The window keeps the pasted text after success and after failure, so a clerk can correct a
    // bad line and press again. That same kept text is what makes the second press below a real
    // attempt to import twice.
    QCOMPARE(f->Memo1->toPlainText(), text);
    // A document that has positions takes no paste.
    if (!rows.isEmpty()) {
        f->btnPreluare->click();
        QCOMPARE(said(), QStringList{"information: Pentru import, factura nu trebuie sa aiba deja pozitii!"});
        QCOMPARE(positions(), rows);
    }
}

// The expected row is "conts|conta|data_incep|data_sf". Without a start date the line goes to 471
// with a period filled in; with one, it goes to 628 and the missing end date stays null.
void TstPositionImports::pastedAdvanceService_data()
{
    QTest::addColumn<QDate>("dataDoc");
    QTest::addColumn<QString>("incep");
    QTest::addColumn<QString>("row");
    QTest::newRow("15 January") << QDate(2023, 1, 15) << ""
                                << "471|.|2023-02-01|2023-02-27";
    // An invoice of 31 January gets a period in March, not February, and the period ends on the
    // 30th. For 15 January it is 1 to 27 February. In both cases the end is one day before the
    // last day of the month.
    QTest::newRow("31 January") << QDate(2023, 1, 31) << ""
                                << "471|.|2023-03-01|2023-03-30";
    QTest::newRow("dates given") << QDate(2023, 1, 15) << "10.01.2023"
                                 << "628|628.01|2023-01-10|<null>";
}

void TstPositionImports::pastedAdvanceService()
{
    QFETCH(QDate, dataDoc);
    QFETCH(QString, incep);
    QFETCH(QString, row);
    // The article must be marked as an advance service before the paste, since the flag is what
    // brings in the period and the 471 account.
    m_f.exec(
        QStringLiteral("update articol set da_nu_serviciu_anticipat = true where articol = 'Consultanta fiscala'"));
    // init() has already opened T1 with its usual date. It has to be removed so that the same
    // number can be opened on the day this row needs.
    m_f.exec(QStringLiteral("delete from doc where nr_doc = 'T1'"));
    m_f.openInvoice(QStringLiteral("T1"), dataDoc);
    run(QStringLiteral("Import pozitii factura"));
    auto* f = ui::FormRegistry::instance().get<importers::TfrmImportDocPozFromClipBoard>(
        QStringLiteral("TfrmImportDocPozFromClipBoard"));
    // The start date goes into column 13 and column 14 stays empty, so the line has the 14 columns
    // the paste demands even when no date is given.
    f->Memo1->setPlainText("Consultanta fiscala\t1\t100\t\t\t\t\t\t\t\t\t\t" + incep + "\t");
    f->btnPreluare->click();
    QCOMPARE(said(), QStringList{"information: S-au importat datele!"});
    QCOMPARE(m_f.rows(QStringLiteral("select conts, conta, data_incep, data_sf from doc_poz where nr_doc = 'T1'")),
             QStringList{row});
}

namespace {

// The message that tells the clerk the steps of a text file's import: the
// file, its count of lines, the writing, and the outcome.
QString stepsOf(const QString& path, int lines, const QString& outcome)
{
    // The text is compared character by character, so its quirks are kept: for two lines it reads
    // "S-au preluat2 inregistrari", with no space before the number. The outcome follows the last
    // line break and may itself span two lines.
    return QStringLiteral("information: Se preia fisierul ") + path
           + QStringLiteral("\nS-a preluat fisierul TXT\nS-au preluat") + QString::number(lines)
           + QStringLiteral(" inregistrari din fisierul TXT\nSe incearca scrierea in baza de date YRK\n") + outcome;
}

} // namespace

// Follows the import by codes through a wrong extension, an unknown code, a good file and a
// cancelled choice, in that order; the later checks build on the rows the earlier steps left.
void TstPositionImports::codesFromATextFile()
{
    // The extension test is case-sensitive: "coduri.TXT" is refused although its content would be
    // valid.
    m_f.dialogs().answerFile(m_f.file(QStringLiteral("coduri.TXT"), "LAP015\t1\n"));
    run(QStringLiteral("Import pozitii factura prin coduri"));
    QCOMPARE(said(), QStringList({"information: Fisierul de import trebuie sa aiba extensia .txt !"}));
    // The first line is good and the second has an unknown code; nothing may be written. These
    // files have no header, so the row number in the message is the plain line number.
    m_f.dialogs().answerFile(m_f.file(QStringLiteral("rau.txt"), "LAP015\t1\nNUEXISTA\t2\n"));
    run(QStringLiteral("Import pozitii factura prin coduri"));
    QCOMPARE(said(), QStringList({stepsOf(m_f.path(QStringLiteral("rau.txt")), 2,
                                          "Randul 2: articolul NUEXISTA nu este introdus in baza de date!\n"
                                          "Import nerealizat"),
                                  "information: Nu s-a importat nimic!", "information: GATA!"}));
    QCOMPARE(positions(), QStringList());
    // Shows the defaults for short lines: "MOU001" alone becomes quantity 1 with a null price,
    // while "10,5" is read as 10.5.
    m_f.dialogs().answerFile(m_f.file(QStringLiteral("bun.txt"), "LAP015\t2\t10,5\nMOU001\n"));
    run(QStringLiteral("Import pozitii factura prin coduri"));
    QCOMPARE(said(),
             QStringList({stepsOf(m_f.path(QStringLiteral("bun.txt")), 2, "Import realizat"), "information: GATA!"}));
    QCOMPARE(positions(), QStringList({"1|Laptop Nordica 15|2|10.5||", "2|Mouse Nordica fara fir|1|<null>||"}));
    // A cancelled choice stops before the work table is replaced.
    m_f.exec(QStringLiteral("delete from doc_poz"));
    m_f.dialogs().answerFile(QString());
    run(QStringLiteral("Import pozitii factura prin coduri"));
    QCOMPARE(said(), QStringList());
    // The two rows are those of bun.txt, still in the work table after the cancelled choice. The
    // shared count below must be 0, because the work table belongs to the session.
    QCOMPARE(m_f.table(QStringLiteral("temp_impcod")).size(), 2);
    QCOMPARE(m_f.sharedCount(QStringLiteral("temp_impcod")), 0);
}

// Two statement layouts with a header line each. The first takes the booking number from the
// middle of "GG-12345-A"; the second ties each line to an internal order, which has to exist
// beforehand.
void TstPositionImports::tourismStatements()
{
    const QByteArray go = "Rezervare\tAgent\tOras\tHotel\tClient\tx\tAg2\tValoare\tMoneda\n"
                          "GG-12345-A\ta\tRoma\tHotel Roma\tIon Pop\t\tb\t120.50\tEUR\n"
                          "GG-999-B\ta\tParis\tHotel Paris\tAna Dan\t\tb\t-30\tEUR\n"
                          // written with a decimal comma: never 123450
                          "GG-77-C\ta\tOslo\tHotel Oslo\tDan Pop\t\tb\t1.234,50\tEUR\n";
    m_f.dialogs().answerFile(m_f.file(QStringLiteral("go.txt"), go));
    run(QStringLiteral("Import factura GoGlobal"));
    // A negative value turns into quantity -1 with a positive price: -30 gives -1 and 30. The
    // value "1.234,50" is read with the point as thousands mark, giving 1234.5.
    QCOMPARE(
        m_f.rows(QStringLiteral("select scv, articol, detaliu_articol, cant, pret, cod_rezervare_furn, "
                                "tip_tratare_tva, activitate, conts from doc_poz where nr_doc = 'T1' order by scv")),
        QStringList({"1|Servicii turistice|Ion Pop Hotel Roma|1|120.5|12345|TVAInclus|OT|604",
                     "2|Servicii turistice|Ana Dan Hotel Paris|-1|30|999|TVAInclus|OT|604",
                     "3|Servicii turistice|Dan Pop Hotel Oslo|1|1234.5|77|TVAInclus|OT|604"}));
    // Clears the positions for the next statement and adds only CI-1, so that the CI-9 line of the
    // file refers to an order that is missing.
    m_f.exec(QStringLiteral("delete from doc_poz; insert into com_int (com_int) values ('CI-1')"));
    QByteArray kk = "Loc\tAg\tHotel\tCom\tNume\t6\t7\t8\tIn\t10\tOut\t12\t13\t14\t15\tValoare\t17\n";
    kk += "Thassos\tA\tH1\tCI-1\tPop Ion\t\t\t\t2024-03-01\t\t2024-03-05\t\t\t\t\t200\t\n";
    kk += "Thassos\tA\tH2\tCI-9\tDan Ana\t\t\t\t2024-03-01\t\t2024-03-05\t\t\t\t\t100\t\n";
    m_f.dialogs().answerFile(m_f.file(QStringLiteral("kk.txt"), kk));
    run(QStringLiteral("Import factura Kourkounis / Thassos"));
    // One missing order holds back the whole file, including the line for CI-1, which exists. As
    // this is the first reading of messages in the test, it also shows that the GoGlobal import
    // before it finished without saying anything.
    QCOMPARE(said(), QStringList({"information: Comenzi lipsa CI-9;"}));
    QCOMPARE(positions(), QStringList());
    m_f.exec(QStringLiteral("insert into com_int (com_int) values ('CI-9')"));
    m_f.dialogs().answerFile(m_f.file(QStringLiteral("kk.txt"), kk));
    run(QStringLiteral("Import factura Kourkounis / Thassos"));
    QCOMPARE(m_f.rows(QStringLiteral("select scv, articol, detaliu_articol, cant, pret, com_int from doc_poz where "
                                     "nr_doc = 'T1' order by scv")),
             QStringList({"1|SERVICII TURISTICE|Pop Ion-H1|1|200|CI-1", "2|SERVICII TURISTICE|Dan Ana-H2|1|100|CI-9"}));
    // A statement of only its header writes nothing.
    m_f.exec(QStringLiteral("delete from doc_poz"));
    m_f.dialogs().answerFile(m_f.file(QStringLiteral("h.txt"), "Rezervare\tAgent\n"));
    run(QStringLiteral("Import factura GoGlobal"));
    QCOMPARE(positions(), QStringList());
}

namespace {

// A fixed-width line: each text at its 1-based column.
QString fixed(std::initializer_list<std::pair<int, QString>> fields)
{
    // Starts from 260 blanks and overwrites in place, so the columns after a text do not shift:
    // {12, "1234567890"} fills columns 12 to 21. Fields may be given in any order, but overlapping
    // ones overwrite each other.
    QString line(260, u' ');
    for (const auto& [start, text] : fields)
        line.replace(start - 1, text.size(), text);
    // With nothing but blanks the result is an empty string; otherwise the line keeps its full
    // width, trailing blanks included.
    return line.trimmed().isEmpty() ? QString() : line;
}

} // namespace

// The invoice's day selects the layout: 30 June 2016 is the last day of the older one. Amounts are
// digits in hundredths with the sign at the end, so "0000030000+" is 300.00.
void TstPositionImports::iataOlderLayout()
{
    m_f.exec(QStringLiteral("delete from doc where nr_doc = 'T1'"));
    m_f.openInvoice(QStringLiteral("T1"), QDate(2016, 6, 30), QStringLiteral("IATA"));
    // A ticket with VAT 0 (total - taxes), a refund with VAT, an excluded airline, a line in another currency.
    const QString ticket = fixed({{1, "081"},
                                  {12, "1234567890"},
                                  {25, "X"},
                                  {40, "RON"},
                                  {80, "0000005000+"},
                                  {122, "00000000+"},
                                  {132, "0000030000+"},
                                  {171, "0000000+"}});
    // The total ends in "-", which gives the ticket quantity -1; its price is 132.00 - 12.00 =
    // 120.00. The tax field ends in "+", so the airport tax stays a position of quantity 1 and
    // price 12.00.
    const QString refund = fixed({{1, "220"},
                                  {12, "5555555555"},
                                  {25, "X"},
                                  {40, "RON"},
                                  {80, "0000001200+"},
                                  {122, "00002000+"},
                                  {132, "0000013200-"},
                                  {171, "0000000+"}});
    // This line and the next are well formed and differ from a bookable ticket in one thing each,
    // the airline 281 and the currency EUR, so each skip has a single possible cause.
    const QString excluded = fixed({{1, "281"}, {12, "9999999999"}, {25, "X"}, {40, "RON"}, {132, "0000010000+"}});
    const QString other = fixed({{1, "081"}, {12, "7777777777"}, {25, "X"}, {40, "EUR"}, {132, "0000010000+"}});
    m_f.dialogs().answerFile(m_f.file(QStringLiteral("iata.txt"),
                                      (ticket + "\n" + refund + "\n" + excluded + "\n" + other + "\n").toLatin1()));
    run(QStringLiteral("Import factura IATA"));
    QCOMPARE(said(), QStringList({"information: S-a terminat importul."}));
    QCOMPARE(m_f.rows(QStringLiteral(
                 "select scv, articol, cant, round(pret::numeric, 2), proc_tva, coalesce(tip_tratare_tva, ''), "
                 "conts, detaliu_articol, lot from doc_poz where nr_doc = 'T1' order by scv")),
             QStringList(
                 {"1|ticketing|1|250.00|0|SDD|604|081|1234567890", "2|Taxa aeroport|1|50.00|0||604|081|1234567890",
                  "3|ticketing|-1|120.00|0|SDD|604|220|5555555555", "4|Taxa aeroport|1|12.00|0||604|220|5555555555"}));
    // All four lines of the file are in the work table, including the two that gave no position:
    // the selection happens after staging, not while reading.
    QCOMPARE(m_f.table(QStringLiteral("fact_iata")).size(), 4);
    QCOMPARE(m_f.sharedCount(QStringLiteral("fact_iata")), 0);
}

// The steps share one invoice, so the counts at the end depend on the imports before them. From 1
// July 2016 the newer layout applies: lines start with "TKT" and amounts carry no trailing sign.
void TstPositionImports::iataNewerLayoutAndCancel()
{
    m_f.exec(QStringLiteral("delete from doc where nr_doc = 'T1'"));
    m_f.openInvoice(QStringLiteral("T1"), QDate(2016, 7, 1), QStringLiteral("TAROM SA"));
    // Amounts are again in hundredths. The ticket's price is 100.00 from column 72 less 10.00 from
    // column 89, that is 90; the tax of 20 comes from column 155. The 50.00 at column 236 shows up
    // only in the card import further down.
    const QString own = fixed({{1, "TKT"},
                               {4, "281"},
                               {47, "1111111111"},
                               {68, "RON"},
                               {72, "000000010000"},
                               {89, "00000001000"},
                               {155, "00000002000"},
                               {236, "000000005000"}});
    // With TAROM SA as the invoice's partner, airline 281 is the one taken and 081 is dropped, the
    // reverse of the test with partner IATA.
    const QString foreign = fixed({{1, "TKT"}, {4, "081"}, {47, "2222222222"}, {68, "RON"}, {72, "000000099900"}});
    m_f.dialogs().answerFile(m_f.file(QStringLiteral("iata2.txt"), (own + "\n" + foreign + "\n").toLatin1()));
    run(QStringLiteral("Import factura IATA"));
    QCOMPARE(said(), QStringList({"information: S-a terminat importul."}));
    QCOMPARE(
        m_f.rows(QStringLiteral("select scv, articol, cant, pret, lot from doc_poz where nr_doc = 'T1' order by scv")),
        QStringList({"1|ticketing|1|90|1111111111", "2|Taxa aeroport|1|20|1111111111"}));
    // One own company books every ticket of the invoice on one account.
    m_f.exec(QStringLiteral("update eu set cod_cci = '17043146'"));
    m_f.dialogs().answerFile(m_f.file(QStringLiteral("iata2.txt"), (own + "\n").toLatin1()));
    run(QStringLiteral("Import factura IATA - plati CARD"));
    // T1 already held two positions, and exactly three are expected, numbered from 1: this import
    // replaces the earlier ones instead of adding to them.
    QCOMPARE(m_f.rows(QStringLiteral(
                 "select scv, articol, pret, conts, conta from doc_poz where nr_doc = 'T1' order by scv")),
             QStringList({"1|ticketing|90|628|.BILETE GDS", "2|Taxa aeroport|20|628|.BILETE GDS",
                          "3|cheltuiala bilete GDS|50|628|.BILETE GDS"}));
    // A file that is no text, or amounts that are no amounts: a message, no position.
    said();
    // The bytes FF and FE cannot occur in UTF-8, so the file is refused while being read, with its
    // path and line number in the message. This is a UserError, which run() turns into a message.
    m_f.dialogs().answerFile(m_f.file(QStringLiteral("bin.txt"), QByteArray("TKT281\xFF\xFE\n")));
    run(QStringLiteral("Import factura IATA"));
    QCOMPARE(said(),
             QStringList({"error: Fisierul " + QDir::toNativeSeparators(m_f.path(QStringLiteral("bin.txt")))
                          + ", linia 1: textul nu este scris in UTF-8. Salvati fisierul cu codificarea UTF-8."}));
    const QString garbage = fixed({{1, "TKT"}, {4, "281"}, {68, "RON"}, {72, "00000x0100+-"}});
    m_f.dialogs().answerFile(m_f.file(QStringLiteral("g.txt"), (garbage + "\n").toLatin1()));
    // The action is called directly, because run() would let this DbError escape and end the test.
    // QFAIL is reached only if the bad amount was accepted.
    try {
        docbase::runAction(QStringLiteral("Import factura IATA"), m_f.ctx());
        QFAIL("an amount that is no amount was taken");
    } catch (const db::DbError& e) {
        QCOMPARE(e.message(), QStringLiteral("Randul 1, coloana val_bilet_net: suma 00000x0100+- din fisierul IATA nu "
                                             "este o suma valida"));
    }
    // The three positions of the card import must survive both refused files, so an import may not
    // clear the invoice before the new file has proved readable.
    QCOMPARE(m_f.value(QStringLiteral("select count(*) from doc_poz where nr_doc = 'T1'")), QStringLiteral("3"));
    // A cancelled choice leaves the work table and the invoice alone.
    said();
    m_f.dialogs().answerFile(QString());
    run(QStringLiteral("Import factura IATA"));
    QCOMPARE(said(), QStringList());
    // One staged row must remain after the cancelled choice, as the files staged before it had one
    // line each; the table may not be emptied before a file has been chosen.
    QCOMPARE(m_f.table(QStringLiteral("fact_iata")).size(), 1);
    QCOMPARE(m_f.value(QStringLiteral("select count(*) from doc_poz where nr_doc = 'T1'")), QStringLiteral("3"));
}

// ------------------------------------------------------------ the older editor

void TstPositionImports::olderEditorPaste_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("rows");
    // In the detail, "A    B" from column 5 is expected as "A ", with its rest cut, whereas "un
    // doi" from column 4 comes through whole; together they read "un doi* A * C".
    const QString l1 = "Laptop Nordica 15\t2\t1500\tun doi\tA    B\tC\t\t\t\t\t  L7  \t\t\t";
    QTest::newRow("went in: nothing said, details cut, lot as pasted")
        << l1 << QStringList() << QStringList{"1|Laptop Nordica 15|2|1500|un doi* A * C|  L7  "};
    QTest::newRow("13 columns") << QString(l1).section(u'\t', 0, 12)
                                << QStringList{"information: Numarul de coloane trebuie sa fie 14. Numar de coloane "
                                               "actual=13, la linia=1"}
                                << QStringList();
    QTest::newRow("article without the line")
        << l1 + "\nNimic\t1\t1\t\t\t\t\t\t\t\t\t\t\t"
        << QStringList{"information: Articolul Nimic nu este introdus in baza de date!"} << QStringList();
    QTest::newRow("quantity without the line")
        << "Laptop Nordica 15\tdoi\t1\t\t\t\t\t\t\t\t\t\t\t" << QStringList{"information: 'doi' nu este un numar valid"}
        << QStringList();
    // Words such as "inf" and "NaN" are taken as numbers by some parsers. They must be refused
    // here, or a position could hold an amount that breaks every later sum.
    QTest::newRow("infinite price") << "Laptop Nordica 15\t1\tinf\t\t\t\t\t\t\t\t\t\t\t"
                                    << QStringList{"information: 'inf' nu este un numar valid"} << QStringList();
    QTest::newRow("NaN quantity") << "Laptop Nordica 15\tNaN\t1\t\t\t\t\t\t\t\t\t\t\t"
                                  << QStringList{"information: 'NaN' nu este un numar valid"} << QStringList();
    QTest::newRow("a detail longer than its column")
        << "Laptop Nordica 15\t1\t1\t" + QString(120, u'd') + "\t\t\t\t\t\t\t\t\t\t"
        << QStringList{"information: "
                       "detaliu_articol nu poate depasi 100 caractere!"}
        << QStringList();
}

// The form name in the context decides which editor the action believes it serves, so it has to be
// set before run().
void TstPositionImports::olderEditorPaste()
{
    QFETCH(QString, text);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, rows);
    m_f.ctx().formName = QStringLiteral("frmFurnizorFacturiInterne");
    run(QStringLiteral("Import pozitii factura"));
    // The class is the same as in pasted(), but it is registered under another name. The checks
    // below make sure that the newer editor's window was not created alongside it.
    auto* f = ui::FormRegistry::instance().get<importers::TfrmImportDocPozFromClipBoard>(
        QStringLiteral("TfrmDoc_poz_ImpClipBoard"));
    QVERIFY(f->isVisible());
    QCOMPARE(f->windowTitle(), QStringLiteral("frmDoc_poz_ImpClipBoard"));
    QVERIFY(!ui::FormRegistry::instance().existing(QStringLiteral("TfrmImportDocPozFromClipBoard")));
    f->Memo1->setPlainText(text);
    f->btnPreluare->click();
    QCOMPARE(said(), messages);
    QCOMPARE(positions(), rows);
    if (!rows.isEmpty()) {
        f->btnPreluare->click();
        // The wording differs from the newer editor's refusal in its spacing and end mark, so the
        // two expected texts cannot be shared.
        QCOMPARE(said(), QStringList{"information: Pentru import,factura nu trebuie sa aiba deja pozitii"});
    }
}

// The same action id does nothing in the newer editor and imports a text file in the older one.
void TstPositionImports::mondialTextOnlyInTheOlderEditor()
{
    run(QStringLiteral("Import factura asigurari Mondial"));
    // Looks at the raw calls instead of said(), because said() leaves out file dialogs; a count of
    // 0 proves that not even a file was asked for.
    QCOMPARE(m_f.dialogs().calls().size(), 0);
    m_f.ctx().formName = QStringLiteral("frmFurnizorFacturiInterne");
    m_f.dialogs().answerFile(m_f.file(QStringLiteral("m.txt"), "NUEXISTA\t1\n"));
    run(QStringLiteral("Import factura asigurari Mondial"));
    QCOMPARE(said(), QStringList({stepsOf(m_f.path(QStringLiteral("m.txt")), 1,
                                          "Randul 1: articolul NUEXISTA nu este introdus in baza de date!\n"
                                          "Import nerealizat"),
                                  "information: Nu s-a importat numic!", "information: GATA!"}));
    m_f.dialogs().answerFile(m_f.file(QStringLiteral("m.txt"), "SRV-CF\t1\t250\n"));
    run(QStringLiteral("Import factura asigurari Mondial"));
    QCOMPARE(said(),
             QStringList({stepsOf(m_f.path(QStringLiteral("m.txt")), 1, "Import realizat"), "information: GATA!"}));
    QCOMPARE(positions(), QStringList({"1|Consultanta fiscala|1|250||"}));
    // Only the line of the second file is in the work table: each import starts it afresh, and
    // NUEXISTA from the refused file is gone.
    QCOMPARE(m_f.table(QStringLiteral("temp_mondial")), QStringList({"SRV-CF\t1\t250"}));
}

void TstPositionImports::iataInTheOlderEditor()
{
    // After the cut-off, still the older layout, at the standard rate of the
    // invoice's day (20 % in 2016: 272,00 - 24,00 of tax = 248,00 / 1,20 =
    // 206,67) and without the one-account rule.
    m_f.exec(QStringLiteral("delete from doc where nr_doc = 'T1'; update eu set cod_cci = '17043146'"));
    m_f.openInvoice(QStringLiteral("T1"), QDate(2016, 7, 1), QStringLiteral("IATA"));
    m_f.ctx().formName = QStringLiteral("frmFurnizorFacturiInterne");
    // Total 272.00 at column 132 and tax 24.00 at column 80. The tax gets its own position at rate
    // 0, while the ticket's 248.00 is taken as including 20 % and divided by 1.20.
    const QString ticket = fixed({{1, "081"},
                                  {12, "1234567890"},
                                  {25, "D"},
                                  {40, "RON"},
                                  {80, "0000002400+"},
                                  {132, "0000027200+"},
                                  {171, "0000100+"}});
    m_f.dialogs().answerFile(m_f.file(QStringLiteral("iata.txt"), (ticket + "\n").toLatin1()));
    run(QStringLiteral("Import factura IATA"));
    QCOMPARE(said(), QStringList({"information: S-a terminat importul."}));
    // The company code is the one that books everything on ".BILETE GDS" in the newer editor. Here
    // the ticket and the tax keep separate accounts, which shows that the rule does not apply.
    QCOMPARE(m_f.rows(QStringLiteral("select scv, articol, round(pret::numeric, 2), proc_tva, conts, conta from "
                                     "doc_poz where nr_doc = 'T1' order by scv")),
             QStringList({"1|ticketing|206.67|20|628|.", "2|Taxa aeroport|24.00|0|604|604.TUR"}));
}

// What the import of a text file did reaches the clerk in a message when it
// ends, in the older editor as in the newer: the file taken, the count of
// its lines, the writing and its outcome.
void TstPositionImports::textImportTellsItsStepsInBothEditors_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("nothing"); // the words of an import that wrote nothing
    // The codes import runs in both editors with the same words; the insurer's import is added
    // once, for the older editor, since the newer one ignores it.
    for (const char* editor : {"frmFurnizorFactFI", "frmFurnizorFacturiInterne"})
        QTest::addRow("codes, %s", editor) << editor << "Import pozitii factura prin coduri"
                                           << "Nu s-a importat nimic!";
    QTest::newRow("insurer's settlement, older editor") << "frmFurnizorFacturiInterne"
                                                        << "Import factura asigurari Mondial"
                                                        << "Nu s-a importat numic!";
}

void TstPositionImports::textImportTellsItsStepsInBothEditors()
{
    QFETCH(QString, editor);
    QFETCH(QString, action);
    QFETCH(QString, nothing);
    m_f.ctx().formName = editor;
    // The blank second line is counted but not refused: the message speaks of 3 lines and puts the
    // unknown code on row 3. Dropping blank lines before counting would point the clerk to the
    // wrong line.
    const QString bad = m_f.file(QStringLiteral("rau.txt"), "LAP015\t1\n\nNUEXISTA\t2\n");
    m_f.dialogs().answerFile(bad);
    run(action);
    QCOMPARE(said(), QStringList({stepsOf(bad, 3,
                                          "Randul 3: articolul NUEXISTA nu este introdus in baza de date!\n"
                                          "Import nerealizat"),
                                  "information: " + nothing, "information: GATA!"}));
    QCOMPARE(positions(), QStringList());
    const QString good = m_f.file(QStringLiteral("bun.txt"), "LAP015\t2\t10,5\nMOU001\n");
    m_f.dialogs().answerFile(good);
    run(action);
    // Only the good file's 2 lines are counted, so nothing of the refused file carries over into
    // the second import.
    QCOMPARE(said(), QStringList({stepsOf(good, 2, "Import realizat"), "information: GATA!"}));
    QCOMPARE(positions(), QStringList({"1|Laptop Nordica 15|2|10.5||", "2|Mouse Nordica fara fir|1|<null>||"}));
}

// A file whose third line holds a date, a number or a code that cannot be
// read: the import stops naming line 3 and the column, and writes no
// position of the file.
void TstPositionImports::lineThatCannotBeReadStopsTheImport_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("invoice"); // "": the invoice of the fixture; else the IATA layout's
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("lines"); // the file; %1 is a day of the invoice, %2 a day that is none
    QTest::addColumn<QString>("refusal");
    const QString newer = QStringLiteral("frmFurnizorFactFI");
    const QString older = QStringLiteral("frmFurnizorFacturiInterne");
    for (const QString& editor : {newer, older}) {
        const QString codes = QStringLiteral("Import pozitii factura prin coduri");
        QTest::addRow("codes, a quantity, %s", qPrintable(editor))
            << editor << "" << codes << "LAP015\t1\nMOU001\t2\nLAP015\tdoi\n"
            << "Randul 3: cant nu este un numar (doi)";
        QTest::addRow("codes, a price, %s", qPrintable(editor))
            << editor << "" << codes << "LAP015\t1\t5\nMOU001\t2\t5\nLAP015\t1\t10,5,5\n"
            << "Randul 3: pret nu este un numar (10,5,5)";
        QTest::addRow("codes, a code, %s", qPrintable(editor))
            << editor << "" << codes << "LAP015\t1\nMOU001\t2\nLAP-NU\t1\n"
            << "Randul 3: articolul LAP-NU nu este introdus in baza de date!";
        const QString goGlobal = QStringLiteral("Import factura GoGlobal");
        QTest::addRow("GoGlobal, a value, %s", qPrintable(editor))
            << editor << "" << goGlobal
            << "Rezervare\tAgent\tOras\tHotel\tClient\tx\tAg2\tValoare\tMoneda\n"
               "GG-1-A\ta\tRoma\tHotel Roma\tIon Pop\t\tb\t120.50\tEUR\n"
               "GG-2-B\ta\tOslo\tHotel Oslo\tDan Pop\t\tb\t12o\tEUR\n"
            << "Randul 3: coloana 8 nu este un numar (12o)";
        const QString kk = QStringLiteral("Import factura Kourkounis / Thassos");
        const QString kkHeader =
            QStringLiteral("Loc\tAg\tHotel\tCom\tNume\t6\t7\t8\tIn\t10\tOut\t12\t13\t14\t15\tValoare\t17\n");
        // Both dates of the good line are %1, so they always fall on the invoice's own day,
        // whatever day the fixture or the layout has chosen.
        const QString kkGood = QStringLiteral("Thassos\tA\tH1\tCI-1\tPop Ion\t\t\t\t%1\t\t%1\t\t\t\t\t200\t\n");
        QTest::addRow("Kourkounis, a check-in, %s", qPrintable(editor))
            << editor << "" << kk
            << kkHeader + kkGood + "Thassos\tA\tH2\tCI-1\tDan Ana\t\t\t\tnu-e-data\t\t%1\t\t\t\t\t100\t\n"
            << "Randul 3: coloana 9 (check-in) nu este o data (nu-e-data)";
        // The check-in is valid and the check-out is %2, a day that does not exist. The refusal
        // carries the same %2, because the message has to quote the value as it stands in the
        // file.
        QTest::addRow("Kourkounis, a check-out, %s", qPrintable(editor))
            << editor << "" << kk
            << kkHeader + kkGood + "Thassos\tA\tH2\tCI-1\tDan Ana\t\t\t\t%1\t\t%2\t\t\t\t\t100\t\n"
            << "Randul 3: coloana 11 (check-out) nu este o data (%2)";
        // The value is "1O0" with a capital letter O, as "12o" above has a small one: near-numbers
        // that must be refused whole, not read up to the letter.
        QTest::addRow("Kourkounis, a value, %s", qPrintable(editor))
            << editor << "" << kk
            << kkHeader + kkGood + "Thassos\tA\tH2\tCI-1\tDan Ana\t\t\t\t%1\t\t%1\t\t\t\t\t1O0\t\n"
            << "Randul 3: coloana 16 nu este un numar (1O0)";
    }
    QTest::newRow("insurer's settlement, a quantity, older editor")
        << older << ""
        << "Import factura asigurari Mondial"
        << "SRV-CF\t1\t250\nSRV-CF\t1\t250\nSRV-CF\tx\t250\n"
        << "Randul 3: cant nu este un numar (x)";
    // the fixed-width settlement: an amount of the older layout, of the newer one
    QTest::newRow("IATA, older layout, older editor")
        << older << "older"
        << "Import factura IATA"
        << "older\nolder\nolder-bad\n"
        << "Randul 3, coloana bilet_total: suma 00000x0000+ din fisierul IATA nu este o suma valida";
    QTest::newRow("IATA, newer layout, newer editor")
        << newer << "newer"
        << "Import factura IATA"
        << "newer\nnewer\nnewer-bad\n"
        << "Randul 3, coloana val_bilet_net: suma 00000x010000 din fisierul IATA nu este o suma valida";
}

void TstPositionImports::lineThatCannotBeReadStopsTheImport()
{
    QFETCH(QString, editor);
    QFETCH(QString, invoice);
    QFETCH(QString, action);
    QFETCH(QString, lines);
    QFETCH(QString, refusal);
    m_f.exec(QStringLiteral("insert into com_int (com_int) values ('CI-1')"));
    if (!invoice.isEmpty()) {
        // the day the settlement's layout changed, and the day before it
        m_f.exec(QStringLiteral("delete from doc where nr_doc = 'T1'"));
        // Taking the day from kCutOff puts the two cases on either side of the change: the day
        // itself uses the newer layout and the day before it the older one.
        const QDate day =
            invoice == QLatin1String("newer") ? importers::iata::kCutOff : importers::iata::kCutOff.addDays(-1);
        m_f.openInvoice(QStringLiteral("T1"), day, QStringLiteral("IATA"));
        // The good and bad line of a layout differ in the ticket number and in one "x" within the
        // amount, so nothing else can cause the refusal. A name missing from this map would give
        // an empty line.
        const QMap<QString, QString> layout = {
            {"older", fixed({{1, "081"}, {12, "1234567890"}, {25, "X"}, {40, "RON"}, {132, "0000030000+"}})},
            {"older-bad", fixed({{1, "081"}, {12, "1234567891"}, {25, "X"}, {40, "RON"}, {132, "00000x0000+"}})},
            {"newer", fixed({{1, "TKT"}, {4, "081"}, {47, "1111111111"}, {68, "RON"}, {72, "000000010000"}})},
            {"newer-bad", fixed({{1, "TKT"}, {4, "081"}, {47, "1111111112"}, {68, "RON"}, {72, "00000x010000"}})}};
        QStringList fixedLines;
        for (const QString& l : lines.split(u'\n', Qt::SkipEmptyParts))
            fixedLines << layout.value(l);
        lines = fixedLines.join(u'\n') + u'\n';
    }
    m_f.ctx().formName = editor;
    // Read only after the invoice may have been reopened, so that the dates put into the file
    // belong to the invoice the import will see.
    const QDate day = m_f.ctx().key().dataDoc;
    // a day of the invoice's month that no month has
    const QString noDay = QStringLiteral("31.02.") + QString::number(day.year());
    // The two-argument form fills %1 and %2 in one pass. The refusal has at most the one marker
    // %2, and the single-argument arg() fills the lowest marker it finds, so the day lands there
    // correctly.
    lines = lines.arg(day.toString(QStringLiteral("dd.MM.yyyy")), noDay);
    refusal = refusal.arg(noDay);
    const QString path = m_f.file(QStringLiteral("linia3.txt"), lines.toUtf8());
    said();
    m_f.dialogs().answerFile(path);
    // The settlement's bad amounts are refused by a DbError, which run() would let through; this
    // variant turns it into a message, so all cases can be compared in the same way.
    runShowingRefusals(action);
    // The imports by codes and the insurer's one report inside the message that lists their steps,
    // followed by two short ones. The statements and the settlement give a single error message
    // instead.
    const bool textOfLines = action.contains(QLatin1String("coduri")) || action.contains(QLatin1String("Mondial"));
    const QStringList told =
        textOfLines ? QStringList({stepsOf(path, 3, refusal + "\nImport nerealizat"),
                                   action.contains(QLatin1String("Mondial")) ? "information: Nu s-a importat numic!"
                                                                             : "information: Nu s-a importat nimic!",
                                   "information: GATA!"})
                    : QStringList({"error: " + refusal});
    QCOMPARE(said(), told);
    // The good lines before the bad one must not be written either: the file goes in whole or not
    // at all.
    QCOMPARE(m_f.value(QStringLiteral("select count(*) from doc_poz where nr_doc = 'T1'")), QStringLiteral("0"));
}

// The .moc include after this is required because the Q_OBJECT class is defined in a .cpp file;
// without it the class's meta-object code would be missing.
YRK_TEST_MAIN(TstPositionImports)
#include "tst_positionimports.moc"
