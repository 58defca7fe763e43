// Every form of the program's registry walked by a clerk's keys. Each form
// that opens is opened and closed. Each document editor: its header's "+"
// puts the keyboard in the new header's first box; into every box of the
// header what its field cannot hold is typed key by key (letters in a
// number, a day that is none, a text one character past its column):
// refused naming the box's caption, the text kept selected with the
// keyboard, nothing written; the new document is given up; another is typed
// with right values and saved, and what the editor then shows is what the
// database holds, as the same document read again and after its refresh
// shows it; it is deleted, the editor refreshed and closed. The program
// never ends, and no message shows the server's words or a table's. The
// forms and boxes are read from the registry, the screens and the datasets'
// fields, so what is added later is walked as well. (The lines' grids:
// tst_linewalk.)

#include "core/globals.h"
#include "docbase/documenteditorform.h"
#include "editorwalk.h"
#include "invoices/invoicefixture.h"
#include "platform/db/dataset.h"
#include "platform/ui/form.h"
#include "support/testmain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

using namespace yrk;

class TstFormWalk : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void everyFormOpensAndCloses();
    void everyEditorsHeaderWalkedByTheKeys_data();
    void everyEditorsHeaderWalkedByTheKeys();

private:
    test::InvoiceFixture m_fx;
    QStringList m_editors;
};

void TstFormWalk::initTestCase()
{
    test::registerAllForms();
    m_fx.start();
    m_editors = test::registryEditors();
    m_fx.stop();
    QVERIFY2(m_editors.size() >= 12, qPrintable(m_editors.join(u' ')));
}

void TstFormWalk::cleanup()
{
    m_fx.stop();
}

void TstFormWalk::everyFormOpensAndCloses()
{
    m_fx.start();
    core::gSchimbarePunctLucru = true;
    test::ModalCloser closer;
    test::EditorWalk walk(m_fx);
    QStringList opened;
    for (const QString& name : ui::FormRegistry::instance().registeredNames()) {
        m_fx.dialogs().clear();
        walk.answerAnything();
        ui::Form* f = ui::FormRegistry::instance().get(name);
        QVERIFY2(f, qPrintable(name));
        f->show();
        QCoreApplication::processEvents();
        if (f->isVisible())
            opened << name;
        f->close();
        if (f->isVisible())
            f->hide();
        QCoreApplication::processEvents();
        walk.checkMessages(name);
        m_fx.dialogs().clear();
    }
    qInfo("%lld forms opened", qlonglong(opened.size()));
    QVERIFY(opened.size() > 100);
    QVERIFY2(walk.wrong().isEmpty(), qPrintable(walk.wrong().join(u'\n')));
}

void TstFormWalk::everyEditorsHeaderWalkedByTheKeys_data()
{
    QTest::addColumn<QString>("editor");
    for (const QString& e : m_editors)
        QTest::addRow("%s", qPrintable(e)) << e;
}

void TstFormWalk::everyEditorsHeaderWalkedByTheKeys()
{
    QFETCH(QString, editor);
    QElapsedTimer took;
    took.start();
    m_fx.start();
    core::gSchimbarePunctLucru = true;
    core::gNrZilePrezentareDoc = 60;
    test::ModalCloser closer;
    test::EditorWalk walk(m_fx);
    docbase::DocumentEditorForm* ed = test::editorOf(editor);
    QVERIFY(ed);
    walk.answerAnything();
    walk.showEditor(ed);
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

YRK_TEST_MAIN(TstFormWalk)
#include "tst_formwalk.moc"
