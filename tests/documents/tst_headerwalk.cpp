// The header of every document editor of the program's registry walked by
// a clerk's keys. Its "+" puts the keyboard in the new header's first box;
// into every box of the header what its field cannot hold is typed key by
// key (letters in a number, a day that is none, a text one character past
// its column): refused naming the caption the screen shows beside the box
// (read from the window, whatever else shows the same field, such as the
// editor's search list open beside it), the text kept selected with
// the keyboard, nothing written; the new document is given up. Another is
// typed with right values and saved, and what the editor then shows is what
// the database holds, after its refresh and as the same document read again
// shows it; it is deleted, the editor refreshed and closed. The program
// never ends, and no message shows the server's words or a table's. The
// editors and boxes are read from the registry, the screens and the
// datasets' fields, so what is added later is walked as well.

#include "docbase/documenteditorform.h"
#include "editorwalk.h"
#include "invoices/invoicefixture.h"
#include "support/testmain.h"

#include <QElapsedTimer>
#include <QTest>

using namespace yrk;

class TstHeaderWalk : public test::RegistryEditorTest {
    Q_OBJECT
private slots:
    void everyEditorsHeaderWalkedByTheKeys_data();
    void everyEditorsHeaderWalkedByTheKeys();
};

void TstHeaderWalk::everyEditorsHeaderWalkedByTheKeys_data()
{
    editorRows();
}

void TstHeaderWalk::everyEditorsHeaderWalkedByTheKeys()
{
    QFETCH(QString, editor);
    QElapsedTimer took;
    took.start();
    startWalk();
    test::ModalCloser closer;
    test::EditorWalk walk(m_fx);
    docbase::DocumentEditorForm* ed = walk.openEditor(editor);
    QVERIFY(ed);
    walk.checkMessages(QStringLiteral("shown"));
    if (walk.newHeader(ed))
        walk.refuseInHeader(ed);
    if (walk.newHeader(ed)) {
        walk.acceptInHeader(ed);
        if (walk.saveNewDocument(ed)) {
            walk.compareWithTheDatabase(ed, QStringLiteral("saved"));
            walk.deleteNewDocument(ed);
        }
    }
    walk.refreshAndClose(ed);
    qInfo("%s (%lld ms): %s", qPrintable(editor), qlonglong(took.elapsed()),
          qPrintable(walk.reached.join(QStringLiteral(", "))));
    QVERIFY2(walk.wrong().isEmpty(), qPrintable(walk.wrong().join(u'\n')));
}

YRK_TEST_MAIN(TstHeaderWalk)
#include "tst_headerwalk.moc"
