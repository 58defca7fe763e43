// Every form of the program's registry walked by a clerk's keys. Each form
// that opens is opened and closed. Each document editor begins a new
// document with its header's "+", is typed a day that is none
// ("31.02.2026") into every date box of its header, key by key: the box
// refuses it naming its caption, keeps the text selected and keeps the
// keyboard, and Escape gives its date back; the new document is given up;
// another is saved and deleted by the navigator; the editor reads its
// documents again and is closed. The program never
// ends, and no message shows the server's words or a table's. The forms are
// read from the registry, so a form added later is walked as well.

#include "core/globals.h"
#include "docbase/documenteditorform.h"
#include "docbase/editorlistcompanion.h"
#include "invoices/invoicefixture.h"
#include "platform/db/dataset.h"
#include "platform/ui/datebox.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/services.h"
#include "support/datetyping.h"
#include "support/testmain.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace yrk;

namespace {

// What the server or a program's inside says, never a clerk's message.
const char* const kNotForTheClerk[] = {"ERROR", "duplicate key", "violates", "relation \"", "column \"",
                                       "syntax error", "null value in", "does not exist", "DETAIL:", "CONTEXT:",
                                       "permission denied", "setul de date", "nu are conexiune", " failed",
                                       "cannot ", "Unable"};

// The messages of `all` that a clerk must not read.
QStringList serverWords(const QStringList& all)
{
    QStringList bad;
    for (const QString& m : all)
        for (const char* w : kNotForTheClerk)
            if (m.contains(QLatin1String(w))) {
                bad << m;
                break;
            }
    return bad;
}

// A window that waits for the clerk while the walk goes on (a form a showing
// opens modally, a menu) is closed as the clerk would close it.
class ModalCloser : public QObject {
public:
    ModalCloser()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [] {
            if (QWidget* m = QApplication::activeModalWidget()) {
                if (auto* f = qobject_cast<ui::Form*>(m)) {
                    f->setModalResult(ui::ModalResult::Cancel);
                    if (f->isVisible())
                        f->hide();
                } else if (auto* d = qobject_cast<QDialog*>(m)) {
                    d->reject();
                } else {
                    m->hide();
                }
            }
            if (QWidget* p = QApplication::activePopupWidget())
                p->hide();
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
};

docbase::DocumentEditorForm* editorOf(const QString& className)
{
    return dynamic_cast<docbase::DocumentEditorForm*>(ui::FormRegistry::instance().get(className));
}

// The date boxes of the header a clerk types into: the field boxes of a date
// field and the pickers, shown and open for typing.
QList<QWidget*> headerDateBoxes(docbase::DocumentEditorForm* ed)
{
    QList<QWidget*> boxes;
    for (ui::DbEdit* e : ed->findChildren<ui::DbEdit*>()) {
        const db::Field* f = e->dataset() == ed->dsDoc ? ed->dsDoc->findField(e->fieldName()) : nullptr;
        if (f && f->type() == db::FieldType::Date && e->isVisibleTo(ed) && e->isEnabled() && !e->isReadOnly())
            boxes << e;
    }
    for (ui::DateBox* d : ed->findChildren<ui::DateBox*>())
        if (d->isVisibleTo(ed) && d->isEnabled() && !d->isReadOnly() && ed->pnlAntet->isAncestorOf(d))
            boxes << d;
    return boxes;
}

QString textOf(QWidget* box)
{
    if (auto* e = qobject_cast<QLineEdit*>(box))
        return e->text();
    if (auto* d = qobject_cast<QDateEdit*>(box))
        return d->text();
    return {};
}

QString selectedOf(QWidget* box)
{
    if (auto* e = qobject_cast<QLineEdit*>(box))
        return e->selectedText();
    if (auto* e = box->findChild<QLineEdit*>())
        return e->selectedText();
    return {};
}

QString captionOf(QWidget* box)
{
    if (auto* d = qobject_cast<ui::DateBox*>(box))
        return d->caption();
    auto* e = static_cast<ui::DbEdit*>(box);
    return e->dataset()->fieldCaption(e->fieldName());
}

} // namespace

class TstFormWalk : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void everyFormOpensAndCloses();
    void everyEditorRefusesAWrongDayWhereTyped_data();
    void everyEditorRefusesAWrongDayWhereTyped();

private:
    // Answers enough questions (No) and file choices (none) for a step that
    // may ask, so that a form's own question never stops the walk.
    void answerAnything();
    void checkMessages(const QString& where);

    test::InvoiceFixture m_fx;
    QStringList m_editors;
};

void TstFormWalk::initTestCase()
{
    test::registerAllForms();
    m_fx.start();
    for (const QString& name : ui::FormRegistry::instance().registeredNames())
        if (docbase::DocumentEditorForm* ed = editorOf(name); ed && ed->navAntet)
            m_editors << name;
    m_fx.stop();
    QVERIFY2(m_editors.size() >= 12, qPrintable(m_editors.join(u' ')));
}

void TstFormWalk::cleanup()
{
    m_fx.stop();
}

void TstFormWalk::answerAnything()
{
    for (int i = 0; i < 8; ++i) {
        m_fx.dialogs().answerQuestion(false);
        m_fx.dialogs().answerFile(QString());
        m_fx.dialogs().answerInput(std::nullopt);
    }
}

void TstFormWalk::checkMessages(const QString& where)
{
    const QStringList bad = serverWords(m_fx.dialogs().messages());
    QVERIFY2(bad.isEmpty(), qPrintable(where + QStringLiteral(": ") + bad.join(u'\n')));
}

void TstFormWalk::everyFormOpensAndCloses()
{
    m_fx.start();
    core::gSchimbarePunctLucru = true;
    ModalCloser closer;
    QStringList opened;
    for (const QString& name : ui::FormRegistry::instance().registeredNames()) {
        m_fx.dialogs().clear();
        answerAnything();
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
        checkMessages(name);
        m_fx.dialogs().clear();
    }
    qInfo("%lld forms opened", qlonglong(opened.size()));
    QVERIFY(opened.size() > 100);
}

void TstFormWalk::everyEditorRefusesAWrongDayWhereTyped_data()
{
    QTest::addColumn<QString>("editor");
    for (const QString& e : m_editors)
        QTest::addRow("%s", qPrintable(e)) << e;
}

void TstFormWalk::everyEditorRefusesAWrongDayWhereTyped()
{
    QFETCH(QString, editor);
    m_fx.start();
    core::gSchimbarePunctLucru = true;
    core::gNrZilePrezentareDoc = 60;
    ModalCloser closer;
    docbase::DocumentEditorForm* ed = editorOf(editor);
    QVERIFY(ed);
    answerAnything();
    ed->show();
    ed->activateWindow();
    QApplication::setActiveWindow(ed);
    // an editor that shows nothing before a search: its own "Cauta", or the
    // magnifier of its search list
    if (!ed->dsDoc->isOpen() && ed->actionButton(QStringLiteral("Cauta")))
        ed->actionButton(QStringLiteral("Cauta"))->click();
    if (!ed->dsDoc->isOpen()) {
        if (auto* list = dynamic_cast<docbase::EditorListCompanion*>(
                ui::FormRegistry::instance().get(ed->spec().searchListClass))) {
            list->show();
            list->btnCauta->click();
        }
    }
    checkMessages(editor + QStringLiteral(" shown"));
    m_fx.dialogs().clear();
    answerAnything();
    QApplication::setActiveWindow(ed);
    QToolButton* plus = ed->navAntet->button(ui::RecordNavigator::Insert);
    QVERIFY(plus);
    plus->click();
    checkMessages(editor + QStringLiteral(" +"));
    if (ed->dsDoc->state() == db::Dataset::Insert) {
        for (QWidget* box : headerDateBoxes(ed)) {
            const QString caption = captionOf(box);
            m_fx.dialogs().clear();
            answerAnything();
            test::focusBox(box);
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            test::typeKeys(box, QStringLiteral("31.02.2026"));
            QTest::keyClick(box, Qt::Key_Tab);
            const QString where = editor + u' ' + box->objectName();
            QVERIFY2(m_fx.dialogs().messages().contains(
                         QStringLiteral("'31.02.2026' nu este o data valida pentru campul %1").arg(caption)),
                     qPrintable(where + QStringLiteral(": ") + m_fx.dialogs().messages().join(u'\n')));
            // the text stays where it was typed, selected, with the keyboard
            QCOMPARE(textOf(box), QStringLiteral("31.02.2026"));
            QTRY_VERIFY2(box->hasFocus(), qPrintable(where));
            QCOMPARE(selectedOf(box), QStringLiteral("31.02.2026"));
            checkMessages(where);
            QTest::keyClick(box, Qt::Key_Escape);
            QVERIFY2(textOf(box) != QLatin1String("31.02.2026"), qPrintable(where));
        }
        m_fx.dialogs().clear();
        m_fx.dialogs().answerQuestion(true);
        answerAnything();
        if (QToolButton* cancel = ed->navAntet->button(ui::RecordNavigator::Cancel))
            cancel->click();
        if (ed->dsDoc->isEditing())
            ed->dsDoc->cancel();
        checkMessages(editor + QStringLiteral(" cancel"));
    }
    // A new document saved, then deleted by the header's navigator: the
    // program goes on and the document is gone.
    m_fx.dialogs().clear();
    answerAnything();
    QApplication::setActiveWindow(ed);
    plus->click();
    db::Dataset& d = *ed->dsDoc;
    if (d.state() == db::Dataset::Insert) {
        const auto fill = [&d](const char* field, const QVariant& v) {
            if (d.findField(QString::fromLatin1(field)) && d.field(QString::fromLatin1(field)).isNull())
                d.setValue(QString::fromLatin1(field), v);
        };
        fill("data_doc", ui::clock().today());
        if (d.findField(QStringLiteral("nr_doc")))
            d.setValue(QStringLiteral("nr_doc"), QStringLiteral("FW-1"));
        fill("partener", QStringLiteral("ALFA DISTRIBUTIE SRL"));
        fill("moneda", QStringLiteral("Lei"));
        fill("curs", 1);
        if (QToolButton* post = ed->navAntet->button(ui::RecordNavigator::Post))
            post->click();
        if (d.isEditing())
            d.cancel();
        checkMessages(editor + QStringLiteral(" saved"));
        if (d.state() == db::Dataset::Browse && d.value(QStringLiteral("nr_doc")).toString() == QLatin1String("FW-1")
            && m_fx.value("select count(*) from doc where nr_doc = 'FW-1'") == QLatin1String("1")) {
            m_fx.dialogs().clear();
            m_fx.dialogs().answerQuestion(true);
            answerAnything();
            if (QToolButton* del = ed->navAntet->button(ui::RecordNavigator::Delete))
                del->click();
            checkMessages(editor + QStringLiteral(" deleted"));
            QVERIFY2(m_fx.value("select count(*) from doc where nr_doc = 'FW-1'") == QLatin1String("0"),
                     qPrintable(editor + QStringLiteral(": ") + m_fx.dialogs().messages().join(u'\n')));
            QVERIFY(d.isEmpty() || d.value(QStringLiteral("nr_doc")).toString() != QLatin1String("FW-1"));
        }
    }
    m_fx.dialogs().clear();
    answerAnything();
    if (QToolButton* refresh = ed->navAntet->button(ui::RecordNavigator::Refresh))
        refresh->click();
    checkMessages(editor + QStringLiteral(" refresh"));
    ed->close();
    if (ed->isVisible())
        ed->hide();
    checkMessages(editor + QStringLiteral(" closed"));
}

YRK_TEST_MAIN(TstFormWalk)
#include "tst_formwalk.moc"
