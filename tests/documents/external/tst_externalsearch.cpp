// The search lists of the external invoices and the customs declarations:
// the editor's own list from "De la:" on, filtered by a column; a search
// reads the list again and the editor follows it, nothing closes; typing in
// the editor is never dropped by the list; a cell typed in the editor's grid
// is not lost by closing it.
#include "core/globals.h"
#include "docbase/documenteditorform.h"
#include "docbase/editorlistcompanion.h"
#include "docbase/gridlistbar.h"
#include "docbase/searchlistform.h"
#include "documents/external/frmfurnizorfacturiexterne_cauta.h"
#include "documents/external/viewers.h"
#include "invoices/invoicefixture.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/navigator.h"
#include "platform/ui/dbcontrols.h"
#include "support/screenshot.h"
#include "support/testmain.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

using namespace yrk;
using namespace yrk::test;

namespace {

// Checks the document editors and the search lists they open, against a handful of documents
// inserted anew before each test row. openBoth shows an editor on one document, opens its list
// through the editor's own entry and keeps the list in one of two pointers, by its kind. The tests
// then click, filter and type as a user would, and compare what the editor's dataset, the dialogs,
// the recorded shell calls and the tables hold. A list of the companion kind shows the editor's
// own dataset, so a move in one is a move in the other. Dialogs are cleared before the steps whose
// messages are compared exactly.
const char* kDocuments = R"(
insert into partener (partener, da_nu_furnizor, tara) values ('TEST EXTERN GMBH', true, 'DEU');
insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, emitent, operator) values
 ('2024-03-01', 'FactFE', 'E1', 'TEST EXTERN GMBH', 'EUR', 4.9, 'YRK', 'YRK'),
 ('2024-03-02', 'FactFE', 'E2', 'TEST EXTERN GMBH', 'EUR', 4.9, 'YRK', 'YRK'),
 ('2024-03-01', 'DVI', 'D1', 'TEST EXTERN GMBH', 'RON', 1, 'YRK', 'YRK'),
 ('2024-03-02', 'DVI', 'D2', 'TEST EXTERN GMBH', 'RON', 1, 'YRK', 'YRK');
)";

} // namespace

// Qt Test runs init and cleanup around each data row, so every row works on a newly started
// fixture. When openBoth has passed, exactly one of m_list and m_companion is set, and a test that
// serves both kinds must ask which before it uses either. m_ed has to be set before shown or
// partnerRows is called, as both read its dataset.
class TstExternalSearch : public QObject {
    Q_OBJECT
private slots:
    // Done once for the whole run and before any test: the forms are looked up by class name in
    // FormRegistry, so their classes have to be registered first.
    void initTestCase() { registerAllForms(); }
    void init()
    {
        // The fixture has to be started before anything is inserted through it.
        m_fx.start();
        m_fx.exec(QString::fromLatin1(kDocuments));
        // Set again before each row, because a global outlives the fixture and would otherwise
        // carry over whatever the previous row left in it.
        core::gSchimbarePunctLucru = true;
    }
    void cleanup() { m_fx.stop(); }

    void searchKeepsTheEditorOpen_data();
    void searchKeepsTheEditorOpen();
    void listFiltersAndExports_data();
    void listFiltersAndExports();
    void deleteWaitsForTheEditorsTyping_data();
    void deleteWaitsForTheEditorsTyping();
    void aTypedCellIsNotLostOnClose_data();
    void aTypedCellIsNotLostOnClose();
    void invoicesWithTheirDeclarations();
    void editorsOpenWithinTheScreen_data();
    void editorsOpenWithinTheScreen();

private:
    // The editor shown on a document of the type, its list shown from the
    // editor's " Cautare"; the internal invoices' list searched over March
    // 2024, the others read from 1 March 2024 on.
    void openBoth(const QString& editorClass, const QString& tipDoc, const QString& nrDoc);
    // Reads the dataset's current record, not the editor's widgets, so it tells where the editor
    // stands after a move made in the list.
    QString shown() { return m_ed->dsDoc->value(QStringLiteral("nr_doc")).toString(); }
    // The numbers of the list's rows of the fixture's partner, in order.
    QStringList partnerRows();

    InvoiceFixture m_fx;
    docbase::DocumentEditorForm* m_ed = nullptr;
    docbase::SearchListForm* m_list = nullptr;           // the newer list
    docbase::EditorListCompanion* m_companion = nullptr; // the editor's own list
};

// The key is set before show, so that the editor opens on that document. The list is then reached
// the way a user reaches it, through the editor's entry, and its class is taken from the editor's
// spec, so the same helper serves every editor tested here.
void TstExternalSearch::openBoth(const QString& editorClass, const QString& tipDoc, const QString& nrDoc)
{
    m_ed = ui::FormRegistry::instance().get<docbase::DocumentEditorForm>(editorClass);
    QVERIFY(m_ed);
    m_ed->setDocumentKey(QDate(2024, 3, 1), tipDoc, nrDoc);
    m_ed->show();
    m_ed->runEntry(QStringLiteral("Cautare"));
    // Asks for the form that is already there and does not create one: a null here means the entry
    // opened no list.
    ui::Form* list = ui::FormRegistry::instance().existing(m_ed->spec().searchListClass);
    QVERIFY(list && list->isVisible());
    // A qobject_cast to the wrong class gives null, so one of the two pointers is set and the
    // other is cleared, even when an earlier row had left a value in it.
    m_list = qobject_cast<docbase::SearchListForm*>(list);
    m_companion = qobject_cast<docbase::EditorListCompanion*>(list);
    if (m_list) {
        // The period goes in before the click, since the search takes its dates from the form.
        // This list has both ends, 1 to 31 March; the companion below has a first day and no last
        // one.
        m_list->setPeriod(QDate(2024, 3, 1), QDate(2024, 3, 31));
        m_list->btnCauta->click();
    } else {
        QVERIFY(m_companion);
        m_companion->DataDeLa->setDate(QDate(2024, 3, 1));
        m_companion->btnCauta->click();
    }
}

// Walks the rows by index with valueAt and leaves the current record alone, so it can be called
// between two moves without disturbing what shown returns. Keeping just the fixture's partner
// makes the result independent of other documents in the list: for FactFE it starts as E1, E2.
QStringList TstExternalSearch::partnerRows()
{
    QStringList rows;
    db::Dataset& ds = *m_ed->dsDoc;
    for (int r = 0; r < ds.recordCount(); ++r)
        if (ds.valueAt(r, ds.field(QStringLiteral("partener")).index()).toString() == QLatin1String("TEST EXTERN GMBH"))
            rows << ds.valueAt(r, ds.field(QStringLiteral("nr_doc")).index()).toString();
    return rows;
}

// The guard column holds the text each editor shows when a search would drop unsaved typing; the
// two editors word it differently, so it cannot be one constant in the test.
void TstExternalSearch::searchKeepsTheEditorOpen_data()
{
    QTest::addColumn<QString>("editorClass");
    QTest::addColumn<QString>("tipDoc");
    QTest::addColumn<QString>("guard");
    QTest::newRow("external invoices") << "TfrmFurnizorFacturiExterne"
                                       << "FactFE"
                                       << "Apasati Commit sau RollBack..";
    QTest::newRow("customs declarations") << "TfrmDVI"
                                          << "DVI"
                                          << "Tastati Commit sau RollBack..";
}

// Goes through one session with the list: open, move, search again, close and reopen, then search
// while a record is being edited. The order matters, because the last part relies on the 1 March
// date and the documents set up by the parts before it.
void TstExternalSearch::searchKeepsTheEditorOpen()
{
    QFETCH(QString, editorClass);
    QFETCH(QString, tipDoc);
    QFETCH(QString, guard);
    // The two documents of the tested type in kDocuments, by date: D1 and D2 for a declaration, E1
    // and E2 otherwise.
    const QString first = tipDoc == QLatin1String("DVI") ? QStringLiteral("D1") : QStringLiteral("E1");
    const QString second = tipDoc == QLatin1String("DVI") ? QStringLiteral("D2") : QStringLiteral("E2");
    openBoth(editorClass, tipDoc, first);
    QVERIFY(m_ed->isVisible());
    QVERIFY(m_companion->isVisible());
    // the list is the editor's own, from the chosen day on
    QCOMPARE(m_companion->grid->dataset(), m_ed->dsDoc);
    QCOMPARE(m_ed->listFrom(), QDate(2024, 3, 1));
    QCOMPARE(partnerRows(), (QStringList{first, second}));
    // Puts the shared dataset on the first document, so that the next move has a known place to
    // start from and must end on the second.
    QVERIFY(m_ed->dsDoc->locate(QStringLiteral("nr_doc"), first));
    // currentRow counts from zero and the label from one, hence the + 1. The figures are taken
    // from the dataset and not written out, since the list may hold documents besides the
    // fixture's: row 0 of 2 would read "Inreg.1 din 2".
    QCOMPARE(m_ed->lblInregistrare->text(),
             QStringLiteral("Inreg.%1 din %2").arg(m_ed->dsDoc->currentRow() + 1).arg(m_ed->dsDoc->recordCount()));

    // the editor follows the list, its counter too
    m_companion->grid->next();
    QCOMPARE(shown(), second);
    QCOMPARE(m_ed->lblInregistrare->text(),
             QStringLiteral("Inreg.%1 din %2").arg(m_ed->dsDoc->currentRow() + 1).arg(m_ed->dsDoc->recordCount()));

    // a document added elsewhere comes with the next search; a document
    // before the chosen day does not
    m_fx.exec(QStringLiteral("insert into doc (data_doc, tip_doc, nr_doc, partener) values "
                             "('2024-03-03', '%1', 'X3', 'TEST EXTERN GMBH'),"
                             "('2024-02-28', '%1', 'X0', 'TEST EXTERN GMBH')")
                  .arg(tipDoc));
    // X3 is dated 3 March and X0 28 February, so a search from 1 March must bring the first and
    // leave out the second. A search that ignored the date would give four rows, one that did not
    // read again would give two.
    m_companion->btnCauta->click();
    QVERIFY(m_ed->isVisible());
    QVERIFY(m_companion->isVisible());
    QCOMPARE(partnerRows(), (QStringList{first, second, "X3"}));
    QVERIFY(m_fx.dialogs().messages().isEmpty());
    keepScreenshot(m_companion, m_companion->metaObject()->className() + QStringLiteral("_") + tipDoc);

    // closed and shown again, the list keeps the chosen day
    m_companion->close();
    m_ed->runEntry(QStringLiteral("Cautare"));
    QCOMPARE(m_companion->DataDeLa->date(), QDate(2024, 3, 1));

    // typing in the editor stays, and so does the list
    m_ed->dsDoc->edit();
    m_ed->dsDoc->setValue(QStringLiteral("obs_txt"), QStringLiteral("nesalvat"));
    // The earlier day would bring X0 in if the search ran. As it is refused, listFrom must still
    // say 1 March although the date box now shows 1 February.
    m_companion->DataDeLa->setDate(QDate(2024, 2, 1));
    m_companion->btnCauta->click();
    // Checked before last() is called, because taking the last element of an empty list is not
    // allowed.
    QVERIFY(!m_fx.dialogs().messages().isEmpty());
    // Both sides are trimmed, so blanks around the message do not count, while its words and dots
    // do.
    QCOMPARE(m_fx.dialogs().messages().last().trimmed(), guard.trimmed());
    QVERIFY(m_ed->isVisible());
    QVERIFY(m_companion->isVisible());
    QCOMPARE(m_ed->listFrom(), QDate(2024, 3, 1));
    QVERIFY(m_ed->dsDoc->isEditing());
    QCOMPARE(m_ed->dsDoc->value(QStringLiteral("obs_txt")).toString(), QStringLiteral("nesalvat"));
    // the list deletes nothing: it only moves the editor
    QVERIFY(!m_companion->grid->navigator()->button(grid::Navigator::Delete)->isEnabled());
    // Drops the pending change, so that the test does not end with a record still in edit.
    m_ed->dsDoc->cancel();
}

void TstExternalSearch::listFiltersAndExports_data()
{
    QTest::addColumn<QString>("editorClass");
    QTest::addColumn<QString>("tipDoc");
    QTest::newRow("external invoices") << "TfrmFurnizorFacturiExterne"
                                       << "FactFE";
    QTest::newRow("customs declarations") << "TfrmDVI"
                                          << "DVI";
}

// The filter narrows the loaded rows by the chosen column, in any letter
// case, without reading again; the export pair opens nothing before an
// export and then the file written.
void TstExternalSearch::listFiltersAndExports()
{
    // A second partner with one document, Z9, gives the filter something to leave out and
    // something else to find.
    QFETCH(QString, editorClass);
    QFETCH(QString, tipDoc);
    m_fx.exec(QStringLiteral("insert into partener (partener, da_nu_furnizor) values ('ALT FURNIZOR SRL', true);"
                             "insert into doc (data_doc, tip_doc, nr_doc, partener) values "
                             "('2024-03-04', '%1', 'Z9', 'ALT FURNIZOR SRL')")
                  .arg(tipDoc));
    openBoth(editorClass, tipDoc, tipDoc == QLatin1String("DVI") ? QStringLiteral("D1") : QStringLiteral("E1"));
    QCOMPARE(m_companion->cmbColoana->currentText(), QStringLiteral("nr_doc"));
    QStringList items;
    for (int i = 0; i < m_companion->cmbColoana->count(); ++i)
        items << m_companion->cmbColoana->itemText(i);
    // The order is compared too: nr_doc stands first and is also the column chosen when the list
    // opens.
    QCOMPARE(items, (QStringList{"nr_doc", "data_doc", "partener", "moneda"}));
    // Kept as a number to return to, because the list may hold more than the three documents of
    // this test.
    const int loaded = m_ed->dsDoc->recordCount();
    m_companion->cmbColoana->setCurrentText(QStringLiteral("partener"));
    // The small letters and the blank at the end are both part of the check. "TEST EXTERN GMBH"
    // has no blank after "TEST EXT", so the two rows are found only if case and the trailing blank
    // are ignored.
    m_companion->edtFiltru->setText(QStringLiteral("test ext "));
    QCOMPARE(m_companion->grid->recordCount(), 2);
    m_companion->edtFiltru->setText(QStringLiteral("alt"));
    QCOMPARE(m_companion->grid->recordCount(), 1);
    // The first row of the filtered grid is Z9, and the editor must land there, not on the first
    // row of the whole dataset.
    m_companion->grid->first();
    QCOMPARE(shown(), QStringLiteral("Z9"));
    m_companion->edtFiltru->clear();
    QCOMPARE(m_companion->grid->recordCount(), loaded);
    QCOMPARE(m_ed->dsDoc->recordCount(), loaded);

    QVERIFY(m_companion->exportBar);
    QCOMPARE(m_companion->exportBar->btnExportGrid->text(), QStringLiteral("E&xportGrid"));
    QCOMPARE(m_companion->exportBar->btnDeschide->text(), QStringLiteral("&Deschide"));
    m_fx.dialogs().clear();
    m_companion->exportBar->btnDeschide->click(); // nothing exported yet
    QVERIFY(m_fx.ui().shell().calls().isEmpty());
    // The path is written straight into the label, where the open button looks for the last
    // exported file, so no real export is needed. The shell's answer is set before the click, as
    // the button acts on it at once; with 2 the bar reports that the file does not exist.
    m_companion->exportBar->lblUltimulFisier->setText(QStringLiteral("/tmp/lista.xlsx"));
    m_fx.ui().shell().setResult(2);
    m_companion->exportBar->btnDeschide->click();
    QCOMPARE(m_fx.ui().shell().calls().size(), 1);
    QCOMPARE(m_fx.ui().shell().calls()[0].file, QStringLiteral("/tmp/lista.xlsx"));
    // The list was cleared before the first click, so this single message also shows that the
    // click with nothing exported said nothing.
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"Fisier Inexistent!"});
}

// The internal invoices open the newer list, the other two the editor's own, so the rows cover
// both ways a list treats its Delete button.
void TstExternalSearch::deleteWaitsForTheEditorsTyping_data()
{
    QTest::addColumn<QString>("editorClass");
    QTest::addColumn<QString>("tipDoc");
    QTest::addColumn<QString>("nrDoc");
    QTest::newRow("internal invoices") << "TfrmFurnizorFactFI"
                                       << "FactFI"
                                       << "I1";
    QTest::newRow("external invoices") << "TfrmFurnizorFacturiExterne"
                                       << "FactFE"
                                       << "E1";
    QTest::newRow("customs declarations") << "TfrmDVI"
                                          << "DVI"
                                          << "D1";
}

// Runs the same delete twice. With unsaved typing in the editor it must change nothing, in the
// table or in the typed text; once the record is posted, it must ask and then remove the document.
void TstExternalSearch::deleteWaitsForTheEditorsTyping()
{
    QFETCH(QString, editorClass);
    QFETCH(QString, tipDoc);
    QFETCH(QString, nrDoc);
    // kDocuments has no internal invoice, so I1 is added here. It is added for every row and does
    // no harm to the others, which list different document types.
    m_fx.exec("insert into doc (data_doc, tip_doc, nr_doc, partener) values "
              "('2024-03-01', 'FactFI', 'I1', 'TEST EXTERN GMBH')");
    openBoth(editorClass, tipDoc, nrDoc);
    if (m_list && tipDoc == QLatin1String("FactFI")) { // the newer list closes its editor on a search
        m_list->btnEditeaza->click();
    }
    QCOMPARE(shown(), nrDoc);
    m_ed->dsDoc->edit();
    m_ed->dsDoc->setValue(QStringLiteral("obs_txt"), QStringLiteral("de pastrat"));
    m_fx.dialogs().clear();
    // The editor's own list deletes nothing; the newer list asks the
    // editor's guard first.
    QToolButton* del = m_list ? m_list->grid()->navigator()->button(grid::Navigator::Delete)
                              : m_companion->grid->navigator()->button(grid::Navigator::Delete);
    if (m_companion)
        QVERIFY(!del->isEnabled());
    // In Qt, click() on a disabled button does nothing, so the companion's row expects no dialog
    // at all, while the newer list's expects the one message of the guard.
    del->click();
    // the guard speaks (or nothing does), no question is asked and nothing is deleted
    QCOMPARE(m_fx.dialogs().calls().size(), m_list ? 1 : 0);
    if (m_list)
        QVERIFY(m_fx.dialogs().calls().first().kind != QLatin1String("question"));
    // Counted in the table and not in the dataset, so a row merely missing from the screen, or a
    // delete not yet shown, cannot mislead the check.
    QCOMPARE(m_fx.value(QStringLiteral("select count(*) from doc where nr_doc = '%1'").arg(nrDoc)),
             QStringLiteral("1"));
    QVERIFY(m_ed->dsDoc->isEditing());
    QCOMPARE(m_ed->dsDoc->value(QStringLiteral("obs_txt")).toString(), QStringLiteral("de pastrat"));

    // posted, the delete asks and goes: the list's, or the editor's navigator
    m_ed->dsDoc->post();
    QCOMPARE(m_fx.value(QStringLiteral("select obs_txt from doc where nr_doc = '%1'").arg(nrDoc)),
             QStringLiteral("de pastrat"));
    m_fx.dialogs().clear();
    // The answer is given in advance, because the question is put and answered inside the click
    // that follows.
    m_fx.dialogs().answerQuestion(true);
    if (m_companion)
        del = m_ed->navAntet->button(ui::RecordNavigator::Delete);
    del->click();
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"Stergeti inregistrarea?"});
    QCOMPARE(m_fx.value(QStringLiteral("select count(*) from doc where nr_doc = '%1'").arg(nrDoc)),
             QStringLiteral("0"));
}

// saved is a query and not a value, since the lines live in different tables: an invoice's
// quantity in doc_poz, a declaration's tax amount in dvi_chelt.
void TstExternalSearch::aTypedCellIsNotLostOnClose_data()
{
    QTest::addColumn<QString>("editorClass");
    QTest::addColumn<QString>("tipDoc");
    QTest::addColumn<QString>("nrDoc");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("saved"); // the typed value as the table keeps it
    QTest::newRow("internal invoices") << "TfrmFurnizorFactFI"
                                       << "FactFI"
                                       << "I1"
                                       << "cant"
                                       << "select cant from doc_poz where nr_doc = 'I1'";
    QTest::newRow("external invoices") << "TfrmFurnizorFacturiExterne"
                                       << "FactFE"
                                       << "E1"
                                       << "cant"
                                       << "select cant from doc_poz where nr_doc = 'E1'";
    QTest::newRow("customs declarations") << "TfrmDVI"
                                          << "DVI"
                                          << "D1"
                                          << "valoare"
                                          << "select valoare from dvi_chelt where nr_doc = 'D1'";
}

// Types into a cell without leaving it and then closes the editor. The close must first move the
// text into the record and then refuse, because the record is now in edit. No search list takes
// part, so the editor is opened directly and not through openBoth.
void TstExternalSearch::aTypedCellIsNotLostOnClose()
{
    QFETCH(QString, editorClass);
    QFETCH(QString, tipDoc);
    QFETCH(QString, nrDoc);
    QFETCH(QString, field);
    QFETCH(QString, saved);
    // Every tested document gets exactly one line, so row 0 is the one under test. Its starting
    // values are 1 and 100, so a 7 found later can only come from the typing.
    m_fx.exec("insert into doc (data_doc, tip_doc, nr_doc, partener) values "
              "('2024-03-01', 'FactFI', 'I1', 'TEST EXTERN GMBH');"
              "insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret) values "
              "('2024-03-01', 'FactFI', 'I1', 1, 'Laptop Nordica 15', 'BUC', 1, 100),"
              "('2024-03-01', 'FactFE', 'E1', 1, 'Laptop Nordica 15', 'BUC', 1, 100);"
              "insert into dvi_chelt (data_doc, tip_doc, nr_doc, imp_taxa, valoare) values "
              "('2024-03-01', 'DVI', 'D1', 'Taxa vamala', 100)");
    m_ed = ui::FormRegistry::instance().get<docbase::DocumentEditorForm>(editorClass);
    m_ed->setDocumentKey(QDate(2024, 3, 1), tipDoc, nrDoc);
    m_ed->show();
    grid::DataGrid* g = m_ed->gridPoz;
    QCOMPARE(g->dataset()->recordCount(), 1);
    const int col = g->columnOfField(field);
    // A missing column would give an invalid model index, and every step after this one would then
    // work on nothing.
    QVERIFY(col >= 0);
    QTreeView* view = g->view();
    const QModelIndex cell = view->model()->index(0, col);
    view->setCurrentIndex(cell);
    view->edit(cell);
    auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(cell));
    QVERIFY(editor);
    // Sets the text in the open cell editor with no Enter and no change of focus. At this point
    // the 7 exists only in the widget and the dataset still has the old value.
    editor->setText(QStringLiteral("7"));
    m_fx.dialogs().clear();
    QVERIFY(!m_ed->close());
    QVERIFY(m_ed->isVisible());
    QCOMPARE(m_fx.dialogs().messages().size(), 1);
    QVERIFY(m_ed->dsDocPoz->isEditing());
    // The refused close has already carried the 7 into the line, so posting it is all that is left
    // to do before the editor may close.
    QCOMPARE(m_ed->dsDocPoz->value(field).toDouble(), 7.0);
    m_ed->dsDocPoz->post();
    QCOMPARE(m_fx.value(saved), QStringLiteral("7"));
    QVERIFY(m_ed->close());
}

// The invoices with the declarations made from them: one row per
// declaration, the count and the value in the footer, moves and refresh
// only, the export pair and a "PRINT" that prints nothing.
void TstExternalSearch::invoicesWithTheirDeclarations()
{
    // documents of a year no other row reaches: the list runs from a date on
    m_fx.exec("insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, val_mon) values "
              "('2031-03-01', 'FactFE', 'E8', 'TEST EXTERN GMBH', 'EUR', 4.9, 100),"
              "('2031-03-02', 'FactFE', 'E9', 'TEST EXTERN GMBH', 'EUR', 4.9, 50),"
              "('2031-03-01', 'DVI', 'D8', 'TEST EXTERN GMBH', 'RON', 1, 0),"
              "('2031-03-02', 'DVI', 'D9', 'TEST EXTERN GMBH', 'RON', 1, 0);"
              "insert into doc_creare (data_doc, tip_doc, nr_doc, data_doc_sursa, tip_doc_sursa, nr_doc_sursa) values "
              "('2031-03-01', 'DVI', 'D8', '2031-03-01', 'FactFE', 'E8'),"
              "('2031-03-02', 'DVI', 'D9', '2031-03-01', 'FactFE', 'E8')");
    openBoth(QStringLiteral("TfrmFurnizorFacturiExterne"), QStringLiteral("FactFE"), QStringLiteral("E1"));
    // The cast is needed for btnFactFEDVI, which the test reaches through this list's own class.
    auto* cauta = qobject_cast<documents::external::TfrmFurnizorFacturiExterne_Cauta*>(m_companion);
    QVERIFY(cauta);
    cauta->btnFactFEDVI->click();
    auto* v = ui::FormRegistry::instance().get<documents::external::TfrmFactFE_DVIasociat>(
        QStringLiteral("TfrmFactFE_DVIasociat"));
    QVERIFY(v->isVisible());
    QCOMPARE(v->DeLa->date(), QDate(2024, 3, 1)); // the search list's date
    v->DeLa->setDate(QDate(2031, 1, 1));
    v->btnCauta->click();
    QStringList rows;
    db::Dataset& ds = *v->dsFactFEDVI;
    for (ds.first(); !ds.eof(); ds.next())
        rows << ds.value(QStringLiteral("nr_doc")).toString() + u'|' + ds.value(QStringLiteral("nr_dvi")).toString();
    QCOMPARE(rows, (QStringList{"E8|D8", "E8|D9", "E9|"}));
    // The value is summed over rows, not over invoices: E8 stands twice, once for D8 and once for
    // D9, so 100 + 100 + 50 gives 250. The count below follows the same rule, with 3 rows for 2
    // invoices.
    QCOMPARE(v->grid->footerText(QStringLiteral("val_mon")), QStringLiteral("250.00"));
    QCOMPARE(v->grid->footerText(QStringLiteral("nr_doc")), QStringLiteral("3"));
    QCOMPARE(v->grid->navigator()->buttons(),
             (QList<grid::Navigator::Button>{grid::Navigator::First, grid::Navigator::Prior, grid::Navigator::Next,
                                             grid::Navigator::Last, grid::Navigator::Refresh}));
    QCOMPARE(v->exportBar->btnExportGrid->text(), QStringLiteral("E&xportGrid"));
    QCOMPARE(v->exportBar->btnDeschide->text(), QStringLiteral("&Deschide"));
    QCOMPARE(v->exportBar->btnPrint->text(), QStringLiteral("PRINT"));
    keepScreenshot(v, QStringLiteral("TfrmFactFE_DVIasociat"));
    m_fx.dialogs().clear();
    v->exportBar->btnPrint->click();
    v->exportBar->btnDeschide->click(); // nothing exported yet
    // calls() holds questions as well as messages, so neither button may have opened a dialog of
    // any kind.
    QVERIFY(m_fx.dialogs().calls().isEmpty());
    QVERIFY(m_fx.ui().shell().calls().isEmpty());
    v->close();
}

void TstExternalSearch::editorsOpenWithinTheScreen_data()
{
    QTest::addColumn<QString>("editorClass");
    QTest::addColumn<QString>("tipDoc");
    QTest::addColumn<QString>("nrDoc");
    QTest::newRow("internal invoices") << "TfrmFurnizorFactFI"
                                       << "FactFI"
                                       << "I1";
    QTest::newRow("older internal invoices") << "TfrmFurnizorFacturiInterne"
                                             << "FactFI"
                                             << "I1";
    QTest::newRow("external invoices") << "TfrmFurnizorFacturiExterne"
                                       << "FactFE"
                                       << "E1";
    QTest::newRow("customs declarations") << "TfrmDVI"
                                          << "DVI"
                                          << "D1";
}

// An editor opens within the screen's working area with every button inside
// it; on a screen of 1280 x 800 its positions grid shows ten rows or more.
// With YRK_SCREENSHOTS naming a folder each editor is left there as a PNG.
void TstExternalSearch::editorsOpenWithinTheScreen()
{
    QFETCH(QString, editorClass);
    QFETCH(QString, tipDoc);
    QFETCH(QString, nrDoc);
    m_fx.exec("insert into doc (data_doc, tip_doc, nr_doc, partener) values "
              "('2024-03-01', 'FactFI', 'I1', 'TEST EXTERN GMBH')");
    m_ed = ui::FormRegistry::instance().get<docbase::DocumentEditorForm>(editorClass);
    m_ed->setDocumentKey(QDate(2024, 3, 1), tipDoc, nrDoc);
    m_ed->show();
    // Sizes and positions are settled only when the window is really on the screen, so all the
    // measuring waits for it.
    QVERIFY(QTest::qWaitForWindowExposed(m_ed));
    keepScreenshot(m_ed, editorClass);
    const QRect area = m_ed->screen()->availableGeometry();
    QVERIFY2(m_ed->width() <= area.width() && m_ed->height() <= area.height(),
             qPrintable(QStringLiteral("%1x%2 in %3x%4")
                            .arg(m_ed->width())
                            .arg(m_ed->height())
                            .arg(area.width())
                            .arg(area.height())));
    // Checked apart from the size, since a window small enough for the screen could still be
    // placed with its corner off it.
    QVERIFY(area.contains(m_ed->geometry().topLeft()));
    for (QPushButton* b : m_ed->findChildren<QPushButton*>()) {
        // findChildren goes down through all levels, so it also finds buttons on hidden pages and
        // in other windows that belong to the editor. Neither has a place inside this window to be
        // measured.
        if (!b->isVisibleTo(m_ed) || b->window() != m_ed)
            continue;
        // A button's own position is relative to its direct parent, so it is translated into the
        // editor's coordinates before the two rectangles are compared.
        const QRect r(b->mapTo(m_ed, QPoint(0, 0)), b->size());
        QVERIFY2(m_ed->rect().contains(r), qPrintable(b->text()));
    }
    // the counter of a list editor is read whole
    if (QLabel* counter = m_ed->lblInregistrare) {
        const QRect r(counter->mapTo(m_ed, QPoint(0, 0)), counter->size());
        QVERIFY2(m_ed->rect().contains(r) && counter->width() >= counter->sizeHint().width(),
                 qPrintable(counter->text()));
    }
    // the dates of the document are read whole in their boxes
    for (const char* field : {"data_doc", "data_scadenta", "data_emitere"}) {
        // Not every editor has all three fields; an absent or hidden one is passed over and does
        // not fail the test.
        ui::DbEdit* date = m_ed->edit(QString::fromLatin1(field));
        if (!date || !date->isVisibleTo(m_ed))
            continue;
        // The width is measured with the box's own font, for a date of ten characters, plus 8
        // pixels.
        const int needed = date->fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000")) + 8;
        QVERIFY2(date->width() >= needed,
                 qPrintable(QStringLiteral("%1: %2 < %3").arg(field).arg(date->width()).arg(needed)));
    }
    // so is the partner's name
    if (ui::DbEdit* partner = m_ed->edit(QStringLiteral("partener"))) {
        const int needed = partner->fontMetrics().horizontalAdvance(QStringLiteral("TEST EXTERN GMBH")) + 8;
        QVERIFY2(partner->width() >= needed, qPrintable(QStringLiteral("%1 < %2").arg(partner->width()).arg(needed)));
    }
    // A screen 800 high may lose some height to panels, so the limit leaves 40 pixels for them. On
    // a smaller working area the rows are not counted.
    if (area.height() >= 760) {
        QTreeView* view = m_ed->gridPoz->view();
        // The row height is estimated from the font, and the lower bound of 1 keeps the division
        // below from dividing by zero. With a font 16 high a row takes 20, so ten rows need a
        // viewport of at least 200.
        const int rowHeight = std::max(1, view->fontMetrics().height() + 4);
        QVERIFY2(view->viewport()->height() / rowHeight >= 10, qPrintable(QString::number(view->viewport()->height())));
    }
    QVERIFY(m_ed->close());
}

// A class with Q_OBJECT defined in a .cpp file needs its generated .moc included after it, or the
// program does not link.
YRK_TEST_MAIN(TstExternalSearch)
#include "tst_externalsearch.moc"
