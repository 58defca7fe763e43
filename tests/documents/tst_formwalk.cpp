// Every form of the program's registry walked by a clerk's keys: each form
// that opens is opened and closed, the program never ends and no message
// shows the server's words or a table's. The forms are read from the
// registry, so a form added later is walked as well. A document whose
// header names a base document the books do not hold is not written, in
// every editor whose header has the base's box. (The editors' headers:
// tst_headerwalk; their lines: tst_linewalk.)

#include "core/globals.h"
#include "docbase/documenteditorform.h"
#include "editorwalk.h"
#include "invoices/invoicefixture.h"
#include "platform/db/dataset.h"
#include "platform/ui/form.h"
#include "platform/ui/services.h"
#include "support/testmain.h"

#include <QApplication>
#include <QTest>

using namespace yrk;

class TstFormWalk : public test::RegistryEditorTest {
    Q_OBJECT
private slots:
    void everyFormOpensAndCloses();
    void aBaseThatIsNoDocumentIsRefused_data();
    void aBaseThatIsNoDocumentIsRefused();
};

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

void TstFormWalk::aBaseThatIsNoDocumentIsRefused_data()
{
    // the editors whose header has a box for the base document's number
    QStringList withBase;
    m_fx.start();
    for (const QString& e : m_editors)
        if (test::typedHeaderFields(test::editorOf(e)).contains(QStringLiteral("nr_doc_baza")))
            withBase << e;
    m_fx.stop();
    QVERIFY(!withBase.isEmpty());
    QTest::addColumn<QString>("editor");
    for (const QString& e : withBase)
        QTest::addRow("%s", qPrintable(e)) << e;
}

// A new document naming as its base a document the books do not hold is
// not written, and the clerk is told which; naming one they hold, it is.
void TstFormWalk::aBaseThatIsNoDocumentIsRefused()
{
    QFETCH(QString, editor);
    startWalk();
    test::ModalCloser closer;
    test::EditorWalk walk(m_fx);
    docbase::DocumentEditorForm* ed = walk.openEditor(editor);
    QVERIFY(walk.newHeader(ed));
    db::Dataset& d = *ed->dsDoc;
    const QDate today = ui::clock().today();
    d.setValue(QStringLiteral("data_doc_baza"), today);
    d.setValue(QStringLiteral("tip_doc_baza"), QStringLiteral("Cmd_F"));
    d.setValue(QStringLiteral("nr_doc_baza"), QStringLiteral("NU-EXISTA"));
    QVERIFY(!walk.saveNewDocument(ed));
    QCOMPARE(m_fx.dialogs().messages(),
             QStringList{QStringLiteral("Documentul de baza Cmd_F NU-EXISTA din %1 nu exista: nu s-a scris nimic. "
                                        "Alegeti documentul de baza sau stergeti-l.")
                             .arg(today.toString(QStringLiteral("dd.MM.yyyy")))});
    QCOMPARE(m_fx.value("select count(*) from doc where nr_doc = 'FW-1'"), QStringLiteral("0"));

    // a base the books hold: the demo's first supplier order
    const QStringList base = m_fx.rows(
        QStringLiteral("select data_doc, nr_doc from doc where tip_doc = 'Cmd_F' order by data_doc, nr_doc limit 1"));
    QVERIFY(!base.isEmpty());
    QVERIFY(walk.newHeader(ed));
    d.setValue(QStringLiteral("data_doc_baza"), QDate::fromString(base[0].section(u'|', 0, 0), Qt::ISODate));
    d.setValue(QStringLiteral("tip_doc_baza"), QStringLiteral("Cmd_F"));
    d.setValue(QStringLiteral("nr_doc_baza"), base[0].section(u'|', 1));
    QVERIFY2(walk.saveNewDocument(ed), qPrintable(m_fx.dialogs().messages().join(u'\n')));
    QCOMPARE(
        m_fx.rows(QStringLiteral("select concat_ws('|', data_doc_baza, nr_doc_baza) from doc where nr_doc = 'FW-1'")),
        base);
}

YRK_TEST_MAIN(TstFormWalk)
#include "tst_formwalk.moc"
