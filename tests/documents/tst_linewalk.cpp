// The lines of every document editor of the program's registry walked by a
// clerk's keys. The test's documents give every editor a document with
// lines, and the editor is brought to one as the clerk brings it. The first
// line of each grid of it has its cells typed again as they stand, key by
// key, and is saved: taken without a word, and what the editor then shows
// is what the database holds, as the same document read again and after its
// refresh shows it. Then its quantity (or price) is one more: the totals it
// shows and the value stored are those its lines in the database make. A new
// document is saved; "+" in each of its grids puts the keyboard in the new
// line's first cell; into every cell of the new line what its column cannot
// hold is typed (letters in a number, a day that is none, a text one
// character past its column): refused naming the column, the text kept in
// the cell, nothing written; the line is given up, the document deleted and
// the editor closed. The program never ends, and no message shows the
// server's words or a table's. The editors, grids and columns are read from
// the registry, the screens and the datasets' fields, so what is added
// later (and every editor whose test document has lines) is walked as well.

#include "docbase/documenteditorform.h"
#include "editorwalk.h"
#include "invoices/invoicefixture.h"
#include "support/testmain.h"

#include <QElapsedTimer>
#include <QTest>

using namespace yrk;

class TstLineWalk : public test::RegistryEditorTest {
    Q_OBJECT
private slots:
    void everyEditorsLinesWalkedByTheKeys_data();
    void everyEditorsLinesWalkedByTheKeys();
};

void TstLineWalk::everyEditorsLinesWalkedByTheKeys_data()
{
    editorRows();
}

void TstLineWalk::everyEditorsLinesWalkedByTheKeys()
{
    QFETCH(QString, editor);
    QElapsedTimer took;
    took.start();
    startWalk();
    m_fx.addDocumentsWithLines();
    test::ModalCloser closer;
    test::EditorWalk walk(m_fx);
    walk.answerAnything();
    docbase::DocumentEditorForm* ed = m_fx.openEditorOnLines(editor);
    if (!ed) {
        // an editor whose documents show no lines: walked on what it shows
        ed = test::editorOf(editor);
        QVERIFY(ed);
        walk.showEditor(ed);
        walk.reached << QStringLiteral("no document with lines");
    }
    walk.checkMessages(QStringLiteral("shown"));
    if (walk.retypeShownLines(ed))
        walk.compareWithTheDatabase(ed, QStringLiteral("lines retyped"));
    walk.answerAnything();
    if (walk.changeShownLine(ed))
        walk.compareWithTheDatabase(ed, QStringLiteral("line changed"));
    if (walk.newHeader(ed) && walk.saveNewDocument(ed)) {
        walk.refuseInNewLines(ed);
        walk.compareWithTheDatabase(ed, QStringLiteral("lines given up"));
        walk.deleteNewDocument(ed);
    }
    walk.refreshAndClose(ed);
    qInfo("%s (%lld ms): %s", qPrintable(editor), qlonglong(took.elapsed()),
          qPrintable(walk.reached.join(QStringLiteral(", "))));
    QVERIFY2(walk.wrong().isEmpty(), qPrintable(walk.wrong().join(u'\n')));
}

YRK_TEST_MAIN(TstLineWalk)
#include "tst_linewalk.moc"
