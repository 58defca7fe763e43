// Every document editor of the program's registry, opened as the clerk
// opens it under the test clock on the test's documents, shows a document
// with its stored lines, and "+" in its grid takes a line that its Cancel
// gives back; the authors' contracts, older and newer screen, show their
// titles and authors as stored.

#include "addons/frmcontractedrepturiautor.h"
#include "addons/frmcontractedrepturiautornou.h"
#include "core/globals.h"
#include "docbase/documenteditorform.h"
#include "editorwalk.h"
#include "invoices/invoicefixture.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/navigator.h"
#include "platform/ui/dbcontrols.h"
#include "support/celltyping.h"
#include "support/testmain.h"

#include <QTest>
#include <QToolButton>
#include <QTreeView>

using namespace yrk;

class TstEditorsShowLines : public test::RegistryEditorTest {
    Q_OBJECT
private slots:
    void everyEditorShowsADocumentWithLines_data();
    void everyEditorShowsADocumentWithLines();
    void authorsContractsShowTheirTitles();
};

void TstEditorsShowLines::everyEditorShowsADocumentWithLines_data()
{
    editorRows();
}

// Every document editor, opened as the clerk opens it under the test clock
// on the test's documents, shows a document with its stored lines; "+" in
// its grid puts a new line there for typing and the grid's Cancel takes it
// back, nothing written. An editor whose lines are read from elsewhere
// (an inventory's from the stock) takes no line by "+".
void TstEditorsShowLines::everyEditorShowsADocumentWithLines()
{
    QFETCH(QString, editor);
    m_fx.start();
    core::gSchimbarePunctLucru = true;
    m_fx.addDocumentsWithLines();
    docbase::DocumentEditorForm* shown = test::editorOf(editor);
    QVERIFY(shown);
    // the lines as the editor shows them: its grid, or the boxes of its
    // positions
    bool boxes = false;
    for (ui::DbEdit* e : shown->findChildren<ui::DbEdit*>())
        boxes = boxes || e->dataset() == shown->dsDocPoz;
    if (!shown->gridPoz->isVisibleTo(shown) && !boxes)
        QSKIP(qPrintable(editor + QStringLiteral(": its documents have no lines (it shows no positions)")));
    docbase::DocumentEditorForm* ed = m_fx.openEditorOnLines(editor);
    QVERIFY2(ed, qPrintable(editor + QStringLiteral(": ") + m_fx.dialogs().messages().join(u'\n')));
    QCOMPARE(m_fx.dialogs().messages(), QStringList());
    const QString key = test::keyOf(ed);
    const QString count = QStringLiteral("select count(*) from %1 where %2").arg(ed->spec().positionsTable, key);
    const int stored = m_fx.value(count).toInt();
    QVERIFY2(stored > 0, qPrintable(key));
    QCOMPARE(ed->dsDocPoz->recordCount(), stored);
    if (!ed->gridPoz->isVisibleTo(ed))
        return;
    grid::DataGrid* g = ed->gridPoz;
    test::showPageOf(g);
    QCOMPARE(g->view()->model()->rowCount(), stored);

    test::insertLine(g);
    if (ed->dsDocPoz->isReadOnly() || !g->options().editable) {
        QCOMPARE(ed->dsDocPoz->state(), db::Dataset::Browse);
    } else {
        QCOMPARE(ed->dsDocPoz->state(), db::Dataset::Insert);
        QCOMPARE(g->view()->model()->rowCount(), stored + 1);
        QVERIFY(g->view()->hasFocus() || test::openCellEditor(g->view()));
        g->navigator()->button(grid::Navigator::Cancel)->click();
        QCOMPARE(ed->dsDocPoz->state(), db::Dataset::Browse);
        QCOMPARE(g->view()->model()->rowCount(), stored);
    }
    QCOMPARE(m_fx.dialogs().messages(), QStringList());
    QCOMPARE(m_fx.value(count).toInt(), stored);
}

// The authors' contracts, older and newer screen, shown as the clerk opens
// them under the test clock: the older lists the contracts of the year
// before, one row per title, and follows the current contract with its
// titles as stored; the newer lists the titles, the current one with its
// authors.
void TstEditorsShowLines::authorsContractsShowTheirTitles()
{
    m_fx.start();
    m_fx.addDocumentsWithLines();
    auto* vechi = dynamic_cast<addons::TfrmContracteDrepturiAutor_Nou*>(
        ui::FormRegistry::instance().get(QStringLiteral("TfrmContracteDrepturiAutor_Nou")));
    QVERIFY(vechi);
    vechi->show();
    vechi->search();
    QVERIFY(vechi->dsDoc->locate(QStringLiteral("nr_doc"), QStringLiteral("LN-Autor")));
    const int titluri = m_fx.value(QStringLiteral("select count(*) from doc_poz where nr_doc = 'LN-Autor'")).toInt();
    QVERIFY(titluri > 0);
    QCOMPARE(vechi->dsDocPoz->recordCount(), titluri);
    QCOMPARE(m_fx.dialogs().messages(), QStringList());

    auto* nou = dynamic_cast<addons::TfrmContracteDrepturiAutorNou*>(
        ui::FormRegistry::instance().get(QStringLiteral("TfrmContracteDrepturiAutorNou")));
    QVERIFY(nou);
    nou->show();
    QVERIFY(!nou->dsDoc->isEmpty());
    for (int row = 1; row <= nou->dsDoc->recordCount() && nou->dsDocPoz->isEmpty(); ++row)
        nou->dsDoc->setRecNo(row);
    const QString carte = nou->dsDoc->value(QStringLiteral("carte")).toString();
    const QString autori = QStringLiteral("select count(*) from articol_autor_carte where articol = '%1'").arg(carte);
    QCOMPARE(nou->dsDocPoz->recordCount(), m_fx.value(autori).toInt());
    QVERIFY2(!nou->dsDocPoz->isEmpty(), qPrintable(carte));
    QCOMPARE(m_fx.dialogs().messages(), QStringList());
}

YRK_TEST_MAIN(TstEditorsShowLines)
#include "tst_editorsshowlines.moc"
