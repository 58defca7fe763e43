// The steps of a clerk's keys over a document editor of the registry.

#include "editorwalk.h"

#include "core/globals.h"
#include "docbase/documenteditorform.h"
#include "docbase/editorlistcompanion.h"
#include "platform/db/dataset.h"
#include "platform/db/params.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/formatfloat.h"
#include "platform/grid/gridmodel.h"
#include "platform/grid/navigator.h"
#include "platform/ui/datebox.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/form.h"
#include "platform/ui/services.h"
#include "support/celltyping.h"
#include "support/datetyping.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace yrk::test {

namespace {

// What the server or a program's inside says, never a clerk's message.
const char* const kNotForTheClerk[] = {"ERROR",
                                       "duplicate key",
                                       "violates",
                                       "relation \"",
                                       "column \"",
                                       "syntax error",
                                       "null value in",
                                       "does not exist",
                                       "DETAIL:",
                                       "CONTEXT:",
                                       "permission denied",
                                       "setul de date",
                                       "nu are conexiune",
                                       " failed",
                                       "cannot ",
                                       "Unable"};

} // namespace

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

docbase::DocumentEditorForm* editorOf(const QString& className)
{
    return dynamic_cast<docbase::DocumentEditorForm*>(ui::FormRegistry::instance().get(className));
}

QStringList registryEditors()
{
    QStringList editors;
    for (const QString& name : ui::FormRegistry::instance().registeredNames())
        if (docbase::DocumentEditorForm* ed = editorOf(name); ed && ed->navAntet)
            editors << name;
    return editors;
}

void RegistryEditorTest::initTestCase()
{
    registerAllForms();
    m_fx.start();
    m_editors = registryEditors();
    m_fx.stop();
    QVERIFY2(m_editors.size() >= 12, qPrintable(m_editors.join(u' ')));
}

void RegistryEditorTest::cleanup()
{
    m_fx.stop();
}

void RegistryEditorTest::startWalk()
{
    m_fx.start();
    core::gSchimbarePunctLucru = true;
    core::gNrZilePrezentareDoc = 60;
}

void RegistryEditorTest::editorRows()
{
    QTest::addColumn<QString>("editor");
    for (const QString& e : m_editors)
        QTest::addRow("%s", qPrintable(e)) << e;
}

ModalCloser::ModalCloser()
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

namespace {

// A widget as the walk names it in what it reports.
QString nameOf(const QWidget* w)
{
    if (!w)
        return QStringLiteral("<none>");
    if (!w->objectName().isEmpty())
        return w->objectName();
    return w->parentWidget() ? nameOf(w->parentWidget()) + u'/' + QString::fromLatin1(w->metaObject()->className())
                             : QString::fromLatin1(w->metaObject()->className());
}

// Shown on its page: nothing between it and the editor is hidden but the
// pages of a stack not turned to.
bool onItsPage(const QWidget* w, const QWidget* top)
{
    for (const QWidget* p = w; p && p != top; p = p->parentWidget())
        if (p->isHidden() && !qobject_cast<const QStackedWidget*>(p->parentWidget()))
            return false;
    return true;
}

// The boxes bound to the header's fields, with their field.
QList<QPair<QWidget*, QString>> headerBindings(docbase::DocumentEditorForm* ed)
{
    QList<QPair<QWidget*, QString>> bound;
    QList<ui::FieldBinder*> binders;
    for (ui::FieldBinder* b : ed->findChildren<ui::FieldBinder*>())
        if (b->dataset() == ed->dsDoc)
            binders << b;
    for (QWidget* w : ed->findChildren<QWidget*>()) {
        if (!qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w) && !qobject_cast<QPlainTextEdit*>(w)
            && !qobject_cast<QLabel*>(w))
            continue;
        for (ui::FieldBinder* b : binders)
            if (const QString f = b->fieldOf(w); !f.isEmpty()) {
                bound << qMakePair(w, f);
                break;
            }
    }
    return bound;
}

QList<QWidget*> boundHeaderWidgets(docbase::DocumentEditorForm* ed)
{
    QList<QWidget*> boxes;
    for (const auto& [w, f] : headerBindings(ed))
        if (w->isVisibleTo(ed))
            boxes << w;
    return boxes;
}

const db::Field* fieldOf(docbase::DocumentEditorForm* ed, QWidget* box)
{
    if (!ed->dsDoc->isOpen())
        return nullptr;
    for (const auto& [w, f] : headerBindings(ed))
        if (w == box)
            return ed->dsDoc->findField(f);
    return nullptr;
}

bool readOnlyBox(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->isReadOnly();
    if (auto* m = qobject_cast<QPlainTextEdit*>(w))
        return m->isReadOnly();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return !c->isEditable();
    if (auto* d = qobject_cast<QDateEdit*>(w))
        return d->isReadOnly();
    return true;
}

// The boxes of the header a clerk types into: the boxes of its fields and
// the date pickers, shown on their page and open for typing.
QList<QWidget*> headerBoxes(docbase::DocumentEditorForm* ed)
{
    QList<QWidget*> boxes;
    for (const auto& [w, name] : headerBindings(ed)) {
        const db::Field* f = ed->dsDoc->findField(name);
        if (f && !f->readOnly && onItsPage(w, ed) && w->isEnabled() && !readOnlyBox(w))
            boxes << w;
    }
    for (ui::DateBox* d : ed->findChildren<ui::DateBox*>())
        if (onItsPage(d, ed) && d->isEnabled() && !d->isReadOnly() && ed->pnlAntet->isAncestorOf(d))
            boxes << d;
    return boxes;
}

// Where Tab takes the keyboard from `from`: the next widget of its window
// that takes the focus by Tab.
QWidget* nextTabStop(QWidget* from)
{
    for (QWidget* w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isVisible() && w->isEnabled()
            && w->window() == from->window() && !w->focusProxy())
            return w;
    return nullptr;
}

// The lookups of a field (its values come from a nomenclature).
bool isLookup(docbase::DocumentEditorForm* ed, QWidget* box)
{
    if (qobject_cast<ui::DbLookupEdit*>(box->parentWidget()) || qobject_cast<QComboBox*>(box))
        return true;
    auto* e = qobject_cast<ui::DbEdit*>(box);
    return e && ed->lookupButton(e->fieldName());
}

QWidget* typingTarget(QWidget* box)
{
    if (auto* c = qobject_cast<QComboBox*>(box); c && c->lineEdit())
        return c->lineEdit();
    return box;
}

void selectAllOf(QWidget* box)
{
    if (auto* e = qobject_cast<QLineEdit*>(box))
        e->selectAll();
    else if (auto* c = qobject_cast<QComboBox*>(box); c && c->lineEdit())
        c->lineEdit()->selectAll();
    else if (auto* m = qobject_cast<QPlainTextEdit*>(box))
        m->selectAll();
    else if (qobject_cast<QDateEdit*>(box))
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
}

// Leaves the box as the clerk does: Tab, or for a memo (where Tab is typed)
// a click elsewhere.
void leaveBox(QWidget* box)
{
    if (qobject_cast<QPlainTextEdit*>(box))
        box->clearFocus();
    else
        QTest::keyClick(typingTarget(box), Qt::Key_Tab);
}

QString textOf(QWidget* box)
{
    if (auto* e = qobject_cast<QLineEdit*>(box))
        return e->text();
    if (auto* d = qobject_cast<QDateEdit*>(box))
        return d->text();
    if (auto* c = qobject_cast<QComboBox*>(box))
        return c->currentText();
    if (auto* m = qobject_cast<QPlainTextEdit*>(box))
        return m->toPlainText();
    if (auto* l = qobject_cast<QLabel*>(box))
        return l->text();
    return {};
}

QString selectedOf(QWidget* box)
{
    if (auto* e = qobject_cast<QLineEdit*>(box))
        return e->selectedText();
    if (auto* m = qobject_cast<QPlainTextEdit*>(box))
        return m->textCursor().selectedText();
    if (auto* e = box->findChild<QLineEdit*>())
        return e->selectedText();
    return {};
}

// What a clerk types into or presses: the widgets that stand between a box
// and a label further off.
bool isControl(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w)
           || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QPlainTextEdit*>(w)
           || qobject_cast<const QAbstractButton*>(w);
}

QString shownText(const QLabel* l)
{
    QString t = l->text().remove(u'&').trimmed();
    while (t.endsWith(u':'))
        t.chop(1);
    return t.trimmed();
}

// The row of boxes a widget stands in (a box with its "..." by the whole):
// the box layout that holds it, or null.
const QBoxLayout* rowOf(const QWidget* w)
{
    const std::function<const QBoxLayout*(const QLayout*, const QWidget*)> find =
        [&find](const QLayout* l, const QWidget* item) -> const QBoxLayout* {
        if (!l)
            return nullptr;
        if (l->indexOf(const_cast<QWidget*>(item)) >= 0)
            return qobject_cast<const QBoxLayout*>(l);
        for (int i = 0; i < l->count(); ++i)
            if (const QBoxLayout* b = find(l->itemAt(i)->layout(), item))
                return b;
        return nullptr;
    };
    for (const QWidget* item = w; item && item->parentWidget() && !item->isWindow(); item = item->parentWidget())
        if (const QLayout* l = item->parentWidget()->layout();
            l && (l->indexOf(const_cast<QWidget*>(item)) >= 0 || find(l, item)))
            return find(l, item);
    return nullptr;
}

// The caption the clerk reads beside a box, as the window shows it: the
// label on the box's line nearest on its left with no other control between
// (the boxes of its own row, which the label names together, aside);
// else a label standing alone just above it; else the title of the frame
// around it. Read from the screen, not from what the program knows of the
// box, so that a message naming anything else is caught.
QString captionBeside(QWidget* box)
{
    QWidget* window = box->window();
    const auto at = [window](const QWidget* w) { return QRect(w->mapTo(window, QPoint(0, 0)), w->size()); };
    const QRect me = at(box);
    const auto onLineOf = [](const QRect& r, const QRect& of) {
        return r.top() <= of.center().y() && r.bottom() >= of.center().y();
    };
    const QWidget* left = nullptr;
    QList<const QWidget*> shown;
    const QBoxLayout* row = rowOf(box);
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || w == box || box->isAncestorOf(w) || w->isAncestorOf(box))
            continue;
        const auto* l = qobject_cast<const QLabel*>(w);
        if (l ? shownText(l).isEmpty() : !isControl(w))
            continue;
        shown << w;
        const QRect r = at(w);
        if (!l && row && rowOf(w) == row)
            continue;
        if (r.right() <= me.left() + 2 && onLineOf(r, me) && (!left || r.right() > at(left).right()))
            left = w;
    }
    if (auto* l = qobject_cast<const QLabel*>(left))
        return shownText(l);
    const QWidget* above = nullptr;
    for (const QWidget* w : shown) {
        const QRect r = at(w);
        if (r.bottom() <= me.top() + 2 && r.left() < me.right() && r.right() > me.left()
            && (!above || r.bottom() > at(above).bottom()))
            above = w;
    }
    if (auto* l = qobject_cast<const QLabel*>(above)) {
        // a row's own label has its box on its right: it names that box
        const QRect r = at(l);
        const bool rowLabel = std::any_of(shown.begin(), shown.end(), [&](const QWidget* w) {
            return isControl(w) && at(w).left() >= r.right() - 2 && onLineOf(at(w), r);
        });
        if (!rowLabel)
            return shownText(l);
    }
    for (QWidget* p = box->parentWidget(); p && p != window; p = p->parentWidget())
        if (auto* g = qobject_cast<QGroupBox*>(p); g && !g->title().trimmed().isEmpty())
            return g->title().remove(u'&').trimmed();
    return {};
}

// The grids of the editor that take new lines by their navigator's "+".
QList<grid::DataGrid*> writableGrids(docbase::DocumentEditorForm* ed)
{
    QList<grid::DataGrid*> grids;
    for (grid::DataGrid* g : ed->findChildren<grid::DataGrid*>()) {
        grid::Navigator* nav = g->navigator();
        QToolButton* plus = nav ? nav->button(grid::Navigator::Insert) : nullptr;
        if (plus && !plus->isHidden() && !nav->isHidden() && onItsPage(g, ed) && g->dataset()
            && !g->dataset()->isReadOnly() && g->options().editable)
            grids << g;
    }
    return grids;
}

// The column of the new line the keyboard should be in: the first the clerk
// types, passing over those the line's defaults filled.
int firstCellToType(grid::DataGrid* g)
{
    int first = -1;
    for (int c : g->visibleColumnsInViewOrder()) {
        const QModelIndex i = g->model()->indexOfPosition(g->currentPosition(), c);
        if (!(i.flags() & Qt::ItemIsEditable))
            continue;
        if (first < 0)
            first = c;
        if (i.data(Qt::EditRole).toString().isEmpty())
            return c;
    }
    return first;
}

// Every figure and text the editor shows outside its grids, by widget.
QMap<QString, QString> shownFigures(docbase::DocumentEditorForm* ed)
{
    QMap<QString, QString> shown;
    for (QWidget* w : ed->findChildren<QWidget*>()) {
        if (!qobject_cast<QLineEdit*>(w) && !qobject_cast<QLabel*>(w))
            continue;
        // the record counter tells a place in the list, no figure
        if (!w->isVisibleTo(ed) || (qobject_cast<QLabel*>(w) && w->objectName().isEmpty()) || w == ed->lblInregistrare)
            continue;
        bool inGrid = false;
        for (QWidget* p = w->parentWidget(); p && p != ed; p = p->parentWidget())
            if (qobject_cast<grid::DataGrid*>(p) || qobject_cast<grid::Navigator*>(p) || qobject_cast<QDateEdit*>(p))
                inGrid = true;
        if (!inGrid)
            shown.insert(nameOf(w), textOf(w));
    }
    return shown;
}

} // namespace

QStringList typedHeaderFields(docbase::DocumentEditorForm* ed)
{
    QStringList fields;
    for (const auto& [w, f] : headerBindings(ed))
        if (!qobject_cast<QLabel*>(w))
            fields << f.toLower();
    return fields;
}

void EditorWalk::answerAnything()
{
    for (int i = 0; i < 8; ++i) {
        m_fx.dialogs().answerQuestion(false);
        m_fx.dialogs().answerFile(QString());
        m_fx.dialogs().answerInput(std::nullopt);
    }
}

void EditorWalk::checkMessages(const QString& where)
{
    const QStringList bad = serverWords(m_fx.dialogs().messages());
    if (!bad.isEmpty())
        m_wrong << where + QStringLiteral(" showed: ") + bad.join(u'/');
}

bool EditorWalk::newHeader(docbase::DocumentEditorForm* ed)
{
    m_fx.dialogs().clear();
    answerAnything();
    QApplication::setActiveWindow(ed);
    QToolButton* plus = ed->navAntet->button(ui::RecordNavigator::Insert);
    if (!plus) {
        m_wrong << QStringLiteral("no + in the header");
        return false;
    }
    plus->click();
    checkMessages(QStringLiteral("+"));
    if (ed->dsDoc->state() != db::Dataset::Insert)
        return false;
    // the keyboard in a box of the new header, open for typing
    const auto inHeader = [ed] {
        QWidget* f = QApplication::focusWidget();
        return f && ed->pnlAntet->isAncestorOf(f) && !readOnlyBox(f);
    };
    if (!QTest::qWaitFor(inHeader, 1000))
        m_wrong << QStringLiteral("+ of the header: the keyboard is in %1").arg(nameOf(QApplication::focusWidget()));
    return true;
}

void EditorWalk::refuseInHeader(docbase::DocumentEditorForm* ed)
{
    const QString before = storedDocuments();
    const QList<QWidget*> boxes = headerBoxes(ed);
    for (QWidget* box : boxes)
        refuseInBox(ed, box);
    if (storedDocuments() != before)
        m_wrong << QStringLiteral("a refused value wrote to the database");
    reached << QStringLiteral("%1 header boxes").arg(boxes.size());
    m_fx.dialogs().clear();
    m_fx.dialogs().answerQuestion(true);
    answerAnything();
    if (QToolButton* cancel = ed->navAntet->button(ui::RecordNavigator::Cancel))
        cancel->click();
    if (ed->dsDoc->isEditing())
        ed->dsDoc->cancel();
    checkMessages(QStringLiteral("cancel"));
}

void EditorWalk::acceptInHeader(docbase::DocumentEditorForm* ed)
{
    for (QWidget* box : headerBoxes(ed))
        if (ed->dsDoc->state() == db::Dataset::Insert)
            acceptInBox(ed, box);
}

bool EditorWalk::saveNewDocument(docbase::DocumentEditorForm* ed)
{
    db::Dataset& d = *ed->dsDoc;
    if (d.state() != db::Dataset::Insert)
        return false;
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
    m_fx.dialogs().clear();
    answerAnything();
    if (QToolButton* post = ed->navAntet->button(ui::RecordNavigator::Post))
        post->click();
    checkMessages(QStringLiteral("saved"));
    const bool saved = d.state() == db::Dataset::Browse
                       && d.value(QStringLiteral("nr_doc")).toString() == QLatin1String("FW-1")
                       && m_fx.value("select count(*) from doc where nr_doc = 'FW-1'") == QLatin1String("1");
    if (!saved) {
        m_wrong << QStringLiteral("the new document is not saved: ") + m_fx.dialogs().messages().join(u'/');
        if (d.isEditing())
            d.cancel();
        return false;
    }
    reached << QStringLiteral("saved");
    return true;
}

void EditorWalk::deleteNewDocument(docbase::DocumentEditorForm* ed)
{
    db::Dataset& d = *ed->dsDoc;
    QToolButton* del = ed->navAntet->button(ui::RecordNavigator::Delete);
    if (!del || !del->isVisibleTo(ed) || !d.isOpen() || !d.locate(QStringLiteral("nr_doc"), QStringLiteral("FW-1"))) {
        reached << QStringLiteral("no delete in the header, or the document not shown");
        return;
    }
    m_fx.dialogs().clear();
    m_fx.dialogs().answerQuestion(true);
    answerAnything();
    del->click();
    checkMessages(QStringLiteral("deleted"));
    if (m_fx.value("select count(*) from doc where nr_doc = 'FW-1'") != QLatin1String("0"))
        m_wrong << QStringLiteral("the new document is not deleted: ") + m_fx.dialogs().messages().join(u'/');
    else
        reached << QStringLiteral("deleted");
    if (d.isOpen() && !d.isEmpty() && d.value(QStringLiteral("nr_doc")).toString() == QLatin1String("FW-1"))
        m_wrong << QStringLiteral("the deleted document is still shown");
}

void EditorWalk::refreshAndClose(docbase::DocumentEditorForm* ed)
{
    m_fx.dialogs().clear();
    answerAnything();
    if (QToolButton* refresh = ed->navAntet->button(ui::RecordNavigator::Refresh))
        refresh->click();
    checkMessages(QStringLiteral("refresh"));
    ed->close();
    if (ed->isVisible())
        ed->hide();
    checkMessages(QStringLiteral("closed"));
}

void EditorWalk::refuseInNewLines(docbase::DocumentEditorForm* ed)
{
    for (grid::DataGrid* g : writableGrids(ed)) {
        const QString before = storedDocuments();
        const int cells = refuseInNewLine(ed, g);
        if (cells >= 0)
            reached << QStringLiteral("%1 + (%2 cells)").arg(g->objectName()).arg(cells);
        checkMessages(g->objectName() + QStringLiteral(" +"));
        if (storedDocuments() != before)
            m_wrong << g->objectName() + QStringLiteral(": a refused value wrote to the database");
    }
    if (ed->dsDoc->isEditing()) {
        m_fx.dialogs().clear();
        answerAnything();
        ed->navAntet->button(ui::RecordNavigator::Post)->click();
    }
}

bool EditorWalk::retypeShownLines(docbase::DocumentEditorForm* ed)
{
    if (!ed->dsDoc->isOpen() || ed->dsDoc->isEmpty() || ed->dsDoc->state() != db::Dataset::Browse)
        return false;
    bool any = false;
    for (grid::DataGrid* g : writableGrids(ed)) {
        if (g->recordCount() == 0)
            continue;
        const int cells = retypeFirstLine(ed, g);
        reached << QStringLiteral("%1 line retyped (%2 cells)").arg(g->objectName()).arg(cells);
        checkMessages(g->objectName() + QStringLiteral(" line retyped"));
        any = true;
    }
    return any;
}

docbase::DocumentEditorForm* EditorWalk::openEditor(const QString& className)
{
    docbase::DocumentEditorForm* ed = editorOf(className);
    if (ed) {
        answerAnything();
        showEditor(ed);
    }
    return ed;
}

void EditorWalk::showEditor(docbase::DocumentEditorForm* ed)
{
    ed->show();
    ed->activateWindow();
    QApplication::setActiveWindow(ed);
    // an editor that shows nothing before a search: its own "Cauta", or the
    // magnifier of its search list; the list is open beside the editor as
    // the clerk works, its columns showing the editor's fields
    const auto showsNothing = [ed] { return !ed->dsDoc->isOpen() || ed->dsDoc->isEmpty(); };
    if (showsNothing() && ed->actionButton(QStringLiteral("Cauta")))
        ed->actionButton(QStringLiteral("Cauta"))->click();
    if (auto* list =
            dynamic_cast<docbase::EditorListCompanion*>(ui::FormRegistry::instance().get(ed->spec().searchListClass))) {
        list->show();
        if (showsNothing())
            list->btnCauta->click();
    }
    ed->raise();
    QApplication::setActiveWindow(ed);
    (void)QTest::qWaitForWindowActive(ed, 1000);
}

QString EditorWalk::storedDocuments()
{
    return m_fx.value("select md5(coalesce(string_agg(r, ',' order by r), '')) from ("
                      "select d::text as r from doc d union all select p::text from doc_poz p) t");
}

// The wrong text typed key by key into the box and left with Tab: refused
// naming the box's caption, the text still there, selected, the keyboard
// kept; Escape drops it.
void EditorWalk::refuseInBox(docbase::DocumentEditorForm* ed, QWidget* box)
{
    test::showPageOf(box);
    // a box the screen shows no caption for is named by the name it gives
    // the box for assistive tools
    QString caption = captionBeside(box);
    for (const QWidget* w = box; caption.isEmpty() && w && !w->isWindow(); w = w->parentWidget())
        caption = w->accessibleName();
    const db::Field* f = fieldOf(ed, box);
    if (caption.isEmpty())
        m_wrong << nameOf(box) + QStringLiteral(": no caption beside it on the screen");
    const std::optional<test::Refusal> r =
        f ? test::refusalFor(*f, caption, false)
          : test::refusalFor(db::FieldType::Date, 0, caption, false); // a date picker
    if (!r)
        return;
    const QString where = nameOf(box) + u' ' + r->typed.left(12);
    QWidget* keys = typeInBox(ed, box, r->typed);
    (void)QTest::qWaitFor([box] { return box->hasFocus() || box->isAncestorOf(QApplication::focusWidget()); }, 500);
    if (m_fx.dialogs().messages() != QStringList{r->said})
        m_wrong << where + QStringLiteral(" said: ") + m_fx.dialogs().messages().join(u'/');
    if (textOf(box) != r->typed)
        m_wrong << where + QStringLiteral(" kept: ") + textOf(box).left(20);
    else if (selectedOf(box) != r->typed)
        m_wrong << where + QStringLiteral(" selected: ") + selectedOf(box).left(20);
    if (!(box->hasFocus() || box->isAncestorOf(QApplication::focusWidget())))
        m_wrong << where + QStringLiteral(" keyboard in ") + nameOf(QApplication::focusWidget());
    checkMessages(where);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : keys, Qt::Key_Escape);
    if (textOf(box) == r->typed)
        m_wrong << where + QStringLiteral(" stays after Escape");
}

QWidget* EditorWalk::typeInBox(docbase::DocumentEditorForm* ed, QWidget* box, const QString& text)
{
    test::showPageOf(box);
    (void)QTest::qWaitForWindowActive(ed, 1000);
    QWidget* keys = typingTarget(box);
    test::focusBox(keys);
    // what reaching the box said (an unsaved header's guard) is not what
    // the box says of the text
    m_fx.dialogs().clear();
    answerAnything();
    selectAllOf(box);
    if (text.isEmpty())
        QTest::keyClick(keys, Qt::Key_Delete);
    else
        test::typeKeys(keys, text);
    leaveBox(box);
    return keys;
}

// A value the field holds, typed key by key and left with Tab: taken
// without a word. The box's own value is typed again; an empty box takes a
// day, the number 1 or a text as long as its column (a box whose values come
// from a nomenclature is left empty), and is emptied again after, as a clerk
// who changed his mind: what he typed there named nothing of the document.
void EditorWalk::acceptInBox(docbase::DocumentEditorForm* ed, QWidget* box)
{
    const db::Field* f = fieldOf(ed, box);
    QString typed = textOf(box);
    const bool wasEmpty = typed.isEmpty();
    if (wasEmpty) {
        const db::FieldType type = f ? f->type() : db::FieldType::Date;
        if (type == db::FieldType::Date || type == db::FieldType::DateTime)
            typed = ui::clock().today().toString(QStringLiteral("dd.MM.yyyy"));
        else if (type == db::FieldType::String && !isLookup(ed, box))
            typed = QString(f->size() > 0 ? f->size() : 1, u'x');
        else if (type == db::FieldType::Integer || type == db::FieldType::LargeInt || type == db::FieldType::Float
                 || type == db::FieldType::Numeric)
            typed = QStringLiteral("1");
    }
    if (typed.isEmpty() || !box->isVisible() || !box->isEnabled())
        return;
    const QString where = nameOf(box) + QStringLiteral(" right ") + typed.left(12);
    const auto type = [&](const QString& text) {
        typeInBox(ed, box, text);
        QCoreApplication::processEvents();
    };
    // Tab out of the header or the lines with the record unsaved: the
    // editor's own guard says so and keeps the keyboard there; Tab to the
    // next box of the header says nothing
    const bool leavesHeader = !ed->pnlAntet->isAncestorOf(nextTabStop(typingTarget(box)));
    const auto said = [this, ed, leavesHeader] {
        QStringList m = m_fx.dialogs().messages();
        if (leavesHeader) {
            m.removeAll(ed->spec().headerGuardText);
            m.removeAll(ed->spec().gridGuardText);
        }
        return m;
    };
    type(typed);
    if (!said().isEmpty())
        m_wrong << where + QStringLiteral(" said: ") + said().join(u'/');
    if (f) {
        bool ok = false;
        const QVariant v = ui::parseFieldText(typed, f->type(), ok);
        const QVariant now = ed->dsDoc->isOpen() ? f->value() : QVariant();
        if (ok && ed->dsDoc->isEditing() && now != v && f->type() != db::FieldType::DateTime)
            m_wrong << where + QStringLiteral(" holds ") + now.toString().left(20);
    }
    checkMessages(where);
    if (wasEmpty && f && ed->dsDoc->state() == db::Dataset::Insert) {
        type(QString());
        if (!said().isEmpty())
            m_wrong << where + QStringLiteral(" emptied, said: ") + said().join(u'/');
    }
}

// "+" in the grid: a new line, the keyboard in its first cell to type; into
// each cell the clerk may type, what its column cannot hold: refused naming
// the column, the text kept in the cell; the line given up. The cells tried,
// or -1 when the grid took no new line.
int EditorWalk::refuseInNewLine(docbase::DocumentEditorForm* ed, grid::DataGrid* g)
{
    const QString name = g->objectName().isEmpty() ? QStringLiteral("grid") : g->objectName();
    test::showPageOf(g);
    QApplication::setActiveWindow(ed);
    m_fx.dialogs().clear();
    answerAnything();
    db::Dataset* ds = g->dataset();
    g->navigator()->button(grid::Navigator::Insert)->click();
    if (ds->state() != db::Dataset::Insert) {
        // a line that needs another first is refused saying so; none
        // without a word
        if (m_fx.dialogs().messages().isEmpty())
            m_wrong << name + QStringLiteral(" +: no new line, and no word why");
        else
            reached << name + QStringLiteral(" + refused: ") + m_fx.dialogs().messages().join(u'/');
        return -1;
    }
    QTreeView* v = g->view();
    const int expected = firstCellToType(g);
    if (!test::openCellEditor(v) || v->currentIndex().row() != g->currentPosition()
        || v->currentIndex().column() != expected)
        m_wrong << name
                       + QStringLiteral(" +: the keyboard is in %1 (column %2), not in the new line's column %3")
                             .arg(nameOf(QApplication::focusWidget()))
                             .arg(v->currentIndex().column())
                             .arg(expected);
    int cells = 0;
    // from the first cell to type on, as Tab walks them: those before it
    // the line's defaults filled (its number)
    const QList<int> order = g->visibleColumnsInViewOrder();
    for (int c : order.mid(std::max(0, int(order.indexOf(expected))))) {
        const grid::ColumnSpec& col = g->column(c);
        const db::Field* f = ds->findField(col.field);
        const QModelIndex cell = g->model()->indexOfPosition(g->currentPosition(), c);
        if (col.readOnly || !f || f->readOnly || !(cell.flags() & Qt::ItemIsEditable))
            continue;
        // the column's heading as the grid's header shows it
        const std::optional<test::Refusal> r =
            test::refusalFor(*f, v->model()->headerData(cell.column(), Qt::Horizontal).toString(), true);
        if (!r)
            continue;
        ++cells;
        const QString where = name + u' ' + col.field + u' ' + r->typed.left(12);
        m_fx.dialogs().clear();
        answerAnything();
        if (!test::typeCell(g, col.field, r->typed)) {
            m_wrong << where + QStringLiteral(": no cell to type in");
            continue;
        }
        (void)QTest::qWaitFor([this] { return !m_fx.dialogs().messages().isEmpty(); }, 1000);
        if (m_fx.dialogs().messages() != QStringList{r->said})
            m_wrong << where + QStringLiteral(" said: ") + m_fx.dialogs().messages().join(u'/');
        QLineEdit* box = test::cellBox(v, 1000);
        if (!box || box->text() != r->typed)
            m_wrong << where + QStringLiteral(" kept: ") + (box ? box->text().left(20) : QStringLiteral("<no cell>"));
        checkMessages(where);
        if (box)
            QTest::keyClick(box, Qt::Key_Escape);
        (void)QTest::qWaitFor([v] { return !v->indexWidget(v->currentIndex()); }, 1000);
        if (ds->state() != db::Dataset::Insert)
            break;
    }
    m_fx.dialogs().clear();
    m_fx.dialogs().answerQuestion(true);
    answerAnything();
    if (ds->isEditing())
        g->navigator()->button(grid::Navigator::Cancel)->click();
    if (ds->isEditing())
        ds->cancel();
    return cells;
}

// The first line of the grid, each cell the clerk may type typed again as
// it stands, key by key: taken without a word, the line saved. The cells
// typed.
int EditorWalk::retypeFirstLine(docbase::DocumentEditorForm* ed, grid::DataGrid* g)
{
    const QString name = g->objectName().isEmpty() ? QStringLiteral("grid") : g->objectName();
    test::showPageOf(g);
    QApplication::setActiveWindow(ed);
    g->first();
    QTreeView* v = g->view();
    v->setFocus();
    db::Dataset* ds = g->dataset();
    int cells = 0;
    for (int c : g->visibleColumnsInViewOrder()) {
        const grid::ColumnSpec& col = g->column(c);
        const db::Field* f = ds->findField(col.field);
        const QModelIndex cell = g->model()->indexOfPosition(g->currentPosition(), c);
        if (col.readOnly || !f || f->readOnly || !(cell.flags() & Qt::ItemIsEditable)
            || f->type() == db::FieldType::Boolean)
            continue;
        v->setCurrentIndex(cell);
        v->edit(cell);
        QLineEdit* box = test::cellBox(v, 500);
        if (!box)
            continue;
        const QString typed = box->text();
        if (typed.isEmpty()) {
            QTest::keyClick(box, Qt::Key_Escape);
            continue;
        }
        ++cells;
        m_fx.dialogs().clear();
        answerAnything();
        box->selectAll();
        QTest::keyClicks(box, typed);
        QTest::keyClick(box, Qt::Key_Return);
        QCoreApplication::processEvents();
        if (!m_fx.dialogs().messages().isEmpty())
            m_wrong << name + u' ' + col.field + QStringLiteral(" retyped '") + typed + QStringLiteral("' said: ")
                           + m_fx.dialogs().messages().join(u'/');
        if (QWidget* open = v->indexWidget(v->currentIndex()))
            QTest::keyClick(open, Qt::Key_Escape);
    }
    m_fx.dialogs().clear();
    answerAnything();
    if (ds->isEditing())
        g->navigator()->button(grid::Navigator::Post)->click();
    if (ds->isEditing()) {
        m_wrong << name + QStringLiteral(" retyped line not saved: ") + m_fx.dialogs().messages().join(u'/');
        ds->cancel();
    }
    if (ed->dsDoc->isEditing()) {
        ed->navAntet->button(ui::RecordNavigator::Post)->click();
        if (ed->dsDoc->isEditing()) {
            m_wrong << name + QStringLiteral(" header not saved after the line: ")
                           + m_fx.dialogs().messages().join(u'/');
            ed->dsDoc->cancel();
        }
    }
    return cells;
}

QString keyOf(docbase::DocumentEditorForm* ed)
{
    const db::Dataset& d = *ed->dsDoc;
    return QStringLiteral("data_doc = '%1' and tip_doc = '%2' and nr_doc = '%3'")
        .arg(d.value(QStringLiteral("data_doc")).toDate().toString(Qt::ISODate),
             d.value(QStringLiteral("tip_doc")).toString(), d.value(QStringLiteral("nr_doc")).toString());
}

namespace {

// A figure as the screen writes it, read back; nullopt for a text.
std::optional<double> figureOf(QString shown)
{
    shown.remove(grid::formatSettings().thousandSeparator);
    shown.replace(grid::formatSettings().decimalSeparator, u'.');
    bool ok = false;
    const double v = shown.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

bool sameCents(double a, double b)
{
    return std::abs(a - b) < 0.005;
}

// The line's field the clerk changes: its quantity, else its price; none
// when the grid takes neither.
QString lineFieldToType(docbase::DocumentEditorForm* ed)
{
    grid::DataGrid* g = ed->gridPoz;
    if (!g || !writableGrids(ed).contains(g) || g->recordCount() == 0 || !ed->dsDoc->isOpen()
        || ed->dsDoc->state() != db::Dataset::Browse)
        return {};
    for (const QString& f : {QStringLiteral("cant"), QStringLiteral("pret")}) {
        const int c = g->columnOfField(f);
        const db::Field* df = ed->dsDocPoz->findField(f);
        if (c >= 0 && !g->column(c).readOnly && df && !df->readOnly && df->belongsToUpdateTable())
            return f;
    }
    return {};
}

// Whether the clerk types the document's value himself (an invoice's total
// from its paper, a contract's agreed value), in a box of the header on any
// of its pages.
bool valueTypedByTheClerk(docbase::DocumentEditorForm* ed)
{
    for (ui::DbEdit* e : ed->findChildren<ui::DbEdit*>())
        if (e->dataset() == ed->dsDoc && !e->isReadOnly()
            && e->fieldName().compare(QLatin1String("val_mon"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The figures other than nought the editor shows outside the header's stored
// row (its boxes are that row, compared with it by the walk), by widget:
// those that may show a total of the lines.
QMap<QString, double> figuresOutsideTheHeader(docbase::DocumentEditorForm* ed)
{
    QStringList headerBoxNames;
    for (QWidget* w : boundHeaderWidgets(ed))
        headerBoxNames << nameOf(w);
    QMap<QString, double> figures;
    const QMap<QString, QString> shown = shownFigures(ed);
    for (auto it = shown.cbegin(); it != shown.cend(); ++it)
        if (const std::optional<double> v = figureOf(it.value());
            v && !sameCents(*v, 0) && !headerBoxNames.contains(it.key()))
            figures.insert(it.key(), *v);
    return figures;
}

// The totals the document's lines make, worked out here from the lines as
// stored: each line's value and VAT at cents, as decimals, then added up.
EditorWalk::Totals linesTotals(InvoiceFixture& fx, const QString& key)
{
    const QStringList r = fx.rows(
        QStringLiteral("select coalesce(sum(round(coalesce(cant, 0)::numeric * coalesce(pret, 0)::numeric, 2)), 0), "
                       "coalesce(sum(round(coalesce(cant, 0)::numeric * coalesce(pret, 0)::numeric "
                       "* coalesce(proc_tva, 0)::numeric / 100, 2)), 0) from doc_poz where %1")
            .arg(key));
    EditorWalk::Totals t;
    t.goods = r.value(0).section(u'|', 0, 0).toDouble();
    t.vat = r.value(0).section(u'|', 1, 1).toDouble();
    t.total = t.goods + t.vat;
    return t;
}

} // namespace

bool EditorWalk::clickAnotherLine(docbase::DocumentEditorForm* ed)
{
    grid::DataGrid* g = ed->gridPoz;
    db::Dataset* ds = ed->dsDocPoz;
    const QString field = lineFieldToType(ed);
    if (field.isEmpty())
        return false;
    QTreeView* v = g->view();
    test::showPageOf(g);
    QApplication::setActiveWindow(ed);
    g->first();
    v->setFocus();
    m_fx.dialogs().clear();
    answerAnything();
    const int linesBefore = ds->recordCount();
    g->navigator()->button(grid::Navigator::Insert)->click();
    if (ds->state() != db::Dataset::Insert)
        return false;
    const int first = firstCellToType(g);
    const int clickedPos = g->currentPosition() + 1;
    const int clickedRow = g->model()->datasetRowAt(clickedPos);
    const int clickedColumn = g->columnOfField(field);
    if (first < 0 || clickedRow < 0 || clickedColumn < 0) {
        ds->cancel();
        return false;
    }
    // the line below's value of the first cell (an article the document has)
    const QString typed = g->model()->index(clickedPos, first).data(Qt::EditRole).toString();
    QStringList key;
    for (const QString& k : ds->keyFields())
        key << ds->valueAt(clickedRow, ds->field(k).index()).toString();
    const QString where =
        QStringLiteral("%1 new line '%2', click on %3 of the line below").arg(g->objectName(), typed, field);
    if (!test::typeCell(g, g->column(first).field, typed)) {
        m_wrong << where + QStringLiteral(": no cell to type in");
        ds->cancel();
        return true;
    }
    QModelIndex cell = g->model()->indexOfPosition(clickedPos, clickedColumn);
    v->scrollTo(cell);
    cell = g->model()->indexOfPosition(clickedPos, clickedColumn);
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(cell).center());
    QTest::qWait(0); // what the grid does once the events under way are done
    checkMessages(where);
    if (ds->isEditing() || ds->recordCount() != linesBefore + 1) {
        // a line its editor refuses to save yet: said, and the clerk stays on it
        reached << QStringLiteral("new line not saved on a click: ") + m_fx.dialogs().messages().join(u'/');
        if (ds->isEditing())
            ds->cancel();
        return true;
    }
    QStringList now;
    for (const QString& k : ds->keyFields())
        now << ds->value(k).toString();
    const QModelIndex current = v->currentIndex();
    if (now != key || g->model()->datasetRow(current) != ds->currentRow() || current.column() != clickedColumn)
        m_wrong << where
                       + QStringLiteral(": the current line is %1 in column %2, not %3 in column %4")
                             .arg(now.join(u'/'))
                             .arg(current.column())
                             .arg(key.join(u'/'))
                             .arg(clickedColumn);
    else
        reached << QStringLiteral("clicked line kept");
    return true;
}

EditorWalk::LineTyped EditorWalk::typeIntoLine(docbase::DocumentEditorForm* ed, const QString& field,
                                               const QString& typed, const QString& where)
{
    grid::DataGrid* g = ed->gridPoz;
    db::Dataset* ds = ed->dsDocPoz;
    m_fx.dialogs().clear();
    answerAnything();
    if (!test::typeCell(g, field, typed)) {
        m_wrong << where + QStringLiteral(": no cell to type in");
        return LineTyped::NoCell;
    }
    if (QWidget* open = test::openCellEditor(g->view()))
        QTest::keyClick(open, Qt::Key_Escape);
    if (ds->isEditing())
        g->navigator()->button(grid::Navigator::Post)->click();
    if (ed->dsDoc->isEditing())
        ed->navAntet->button(ui::RecordNavigator::Post)->click();
    checkMessages(where);
    if (ds->isEditing() || ed->dsDoc->isEditing()) {
        m_wrong << where + QStringLiteral(": not saved: ") + m_fx.dialogs().messages().join(u'/');
        if (ds->isEditing())
            ds->cancel();
        if (ed->dsDoc->isEditing())
            ed->dsDoc->cancel();
        return LineTyped::NotSaved;
    }
    return LineTyped::Saved;
}

bool EditorWalk::changeShownLine(docbase::DocumentEditorForm* ed)
{
    grid::DataGrid* g = ed->gridPoz;
    db::Dataset* ds = ed->dsDocPoz;
    const QString field = lineFieldToType(ed);
    if (field.isEmpty())
        return false;
    const QString key = keyOf(ed);
    // the lines' value, with VAT and the base alone
    const bool docPoz = ed->spec().positionsTable == QLatin1String("doc_poz");
    const auto linesValue = [&] {
        const Totals t = linesTotals(m_fx, key);
        return qMakePair(t.total, t.goods);
    };
    const auto storedValue = [&] { return m_fx.value(QStringLiteral("select val_mon from doc where %1").arg(key)); };
    const auto before = docPoz ? linesValue() : qMakePair(0.0, 0.0);
    const QString storedBefore = storedValue();
    const bool typedByTheClerk = valueTypedByTheClerk(ed);
    // the boxes and labels outside the header's stored row that showed the
    // lines' value, with VAT or without (the stored value is compared with
    // the lines below)
    QMap<QString, bool> showedTotal; // widget, with VAT
    if (docPoz) {
        const QMap<QString, double> shownBefore = figuresOutsideTheHeader(ed);
        for (auto it = shownBefore.cbegin(); it != shownBefore.cend(); ++it) {
            if (sameCents(it.value(), before.first))
                showedTotal.insert(it.key(), true);
            else if (sameCents(it.value(), before.second))
                showedTotal.insert(it.key(), false);
        }
    }

    test::showPageOf(g);
    QApplication::setActiveWindow(ed);
    g->first();
    g->view()->setFocus();
    const double was = ds->value(field).toDouble();
    const QString typed = QString::number(was + 1, 'f', 2).replace(u'.', grid::formatSettings().decimalSeparator);
    const QString where = QStringLiteral("%1 %2 '%3'").arg(g->objectName(), field, typed);
    if (const LineTyped t = typeIntoLine(ed, field, typed, where); t != LineTyped::Saved)
        return t == LineTyped::NotSaved;
    if (m_fx.rows(QStringLiteral("select 1 from %1 where %2 and abs(%3 - %4) < 0.005")
                      .arg(ed->spec().positionsTable, key, field)
                      .arg(was + 1))
            .isEmpty())
        m_wrong << where + QStringLiteral(": no line stored with it");
    reached << QStringLiteral("%1 changed").arg(field);
    if (!docPoz)
        return true;
    const auto after = linesValue();
    // the totals shown follow the lines
    const QMap<QString, QString> shownAfter = shownFigures(ed);
    const QString stored = storedValue();
    for (auto it = showedTotal.cbegin(); it != showedTotal.cend(); ++it) {
        const double expected = it.value() ? after.first : after.second;
        const std::optional<double> v = figureOf(shownAfter.value(it.key()));
        // a figure that follows the typed value (the rest of it to pay)
        const bool followsTyped = typedByTheClerk && v && sameCents(*v, stored.toDouble());
        if (!followsTyped && (!v || !sameCents(*v, expected)))
            m_wrong << QStringLiteral("%1: %2 shows '%3', the lines make %4")
                           .arg(where, it.key(), shownAfter.value(it.key()))
                           .arg(expected, 0, 'f', 2);
    }
    // the stored value is the lines' (with VAT, or without where it was so),
    // unless the clerk types it (an invoice's total from its paper) or it is
    // a contract's: the value agreed, shown and never worked out from the
    // lines, which name prices for deliveries still to come
    const bool agreed = ed->dsDoc->value(QStringLiteral("tip_doc")).toString() == QLatin1String("Contr_F");
    if (!typedByTheClerk && !agreed && ed->dsDoc->findField(QStringLiteral("val_mon"))) {
        const bool net = storedBefore != QLatin1String("<null>") && sameCents(storedBefore.toDouble(), before.second)
                         && !sameCents(storedBefore.toDouble(), before.first);
        const double expected = net ? after.second : after.first;
        if (stored == QLatin1String("<null>") || !sameCents(stored.toDouble(), expected)
            || stored.section(u'.', 1).size() > 2) // a value of cents, as the server writes it
            m_wrong << QStringLiteral("%1: the document's value stored %2 (before %3), the lines make %4")
                           .arg(where, stored, storedBefore)
                           .arg(expected, 0, 'f', 2);
    }
    reached << QStringLiteral("%1 totals shown").arg(showedTotal.size());
    return true;
}

namespace {

// A line of a case: quantity and price in thousandths.
struct RoundingLine {
    qint64 cant;
    qint64 pret;
};

struct RoundingCase {
    const char* name;
    QList<RoundingLine> lines;
    bool reducedRate; // else the standard rate of the document's day
};

// Lines whose values the float's sum and the sum rounded once would put a
// cent away from the lines the clerk reads.
const QList<RoundingCase>& roundingCases()
{
    static const QList<RoundingCase> cases{
        {"0,1 + 0,7", {{1000, 100}, {1000, 700}}, false},
        {"2,675", {{1000, 2675}}, false},
        {"0,125 twice", {{1000, 125}, {1000, 125}}, false},
        {"24 x 1,55 + 1 x 2,675, reduced rate", {{24000, 1550}, {1000, 2675}}, true},
    };
    return cases;
}

// n / d rounded to the nearest whole, a half away from zero, as on paper.
qint64 roundedDivision(qint64 n, qint64 d)
{
    const qint64 q = (std::abs(n) * 2 + d) / (2 * d);
    return n < 0 ? -q : q;
}

// The totals of a case's lines at a rate, in cents, worked out by hand's
// rule: each line's value and VAT at cents, then added up.
EditorWalk::Totals caseTotals(const RoundingCase& c, double rate)
{
    const qint64 rateHundredths = qRound64(rate * 100);
    qint64 goods = 0;
    qint64 vat = 0;
    for (const RoundingLine& l : c.lines) {
        const qint64 product = l.cant * l.pret; // millionths
        goods += roundedDivision(product, 10000);
        vat += roundedDivision(product * rateHundredths, 100000000);
    }
    return {goods / 100.0, vat / 100.0, (goods + vat) / 100.0};
}

QString thousandths(qint64 v)
{
    return QString::number(v / 1000.0, 'f', 3);
}

} // namespace

bool EditorWalk::roundingLines(docbase::DocumentEditorForm* ed, const PrintCheck& printed)
{
    grid::DataGrid* g = ed->gridPoz;
    db::Dataset* ds = ed->dsDocPoz;
    const QString field = lineFieldToType(ed);
    if (field.isEmpty() || ed->spec().positionsTable != QLatin1String("doc_poz"))
        return false;
    const QString key = keyOf(ed);
    const QString day = ed->dsDoc->value(QStringLiteral("data_doc")).toDate().toString(Qt::ISODate);
    // the rates of the document's day, from the company's table
    const QString inForce =
        QStringLiteral("from tva where not discontinued and date '%1' between "
                       "coalesce(data_aplicare, '-infinity') and coalesce(data_sf_aplicare, 'infinity')")
            .arg(day);
    const double standard = m_fx.value(QStringLiteral("select max(proc_tva) ") + inForce).toDouble();
    const double reduced =
        m_fx.value(
                QStringLiteral("select max(proc_tva) %1 and proc_tva > 0 and proc_tva < %2").arg(inForce).arg(standard))
            .toDouble();
    const bool ownValue =
        valueTypedByTheClerk(ed) || ed->dsDoc->value(QStringLiteral("tip_doc")).toString() == QLatin1String("Contr_F");
    const bool storesValue = !ownValue && ed->dsDoc->findField(QStringLiteral("val_mon"));
    const QString first = m_fx.value(QStringLiteral("select min(scv) from doc_poz where %1").arg(key));
    const QString stored = QStringLiteral("select val_mon, val_mon_marfa, val_mon_tva from doc where %1").arg(key);
    const Totals linesBefore = linesTotals(m_fx, key);
    const bool netStored = [&] {
        const QString v = m_fx.value(stored);
        return v != QLatin1String("<null>") && sameCents(v.toDouble(), linesBefore.goods)
               && !sameCents(v.toDouble(), linesBefore.total);
    }();

    // the boxes and labels outside the header's stored row that show the
    // lines' total, goods value or VAT: which of the three each showed (all
    // those it equalled)
    enum Kind { Total = 1, Goods = 2, Vat = 4 };
    const auto kindsOf = [](double v, const Totals& t) {
        return (sameCents(v, t.total) ? Total : 0) | (sameCents(v, t.goods) ? Goods : 0)
               | (sameCents(v, t.vat) ? Vat : 0);
    };
    QMap<QString, int> totalsBefore; // widget, the kinds it showed
    {
        const QMap<QString, double> shown = figuresOutsideTheHeader(ed);
        for (auto it = shown.cbegin(); it != shown.cend(); ++it)
            if (const int kinds = kindsOf(it.value(), linesBefore))
                totalsBefore.insert(it.key(), kinds);
    }
    int checked = 0;
    for (const RoundingCase& c : roundingCases()) {
        const double rate = c.reducedRate ? reduced : standard;
        const Totals expected = caseTotals(c, rate);
        const QString where =
            QStringLiteral("%1 lines %2 at %3 %").arg(g->objectName(), QLatin1String(c.name)).arg(rate);
        // the case's lines beside the first, which the clerk types, one more
        // than its value standing there before
        const RoundingLine head = c.lines.first();
        const qint64 typedValue = field == QLatin1String("cant") ? head.cant : head.pret;
        try {
            QString sql =
                QStringLiteral("delete from doc_poz where %1 and scv <> %2;"
                               "update doc_poz set cant = %3, pret = %4, proc_tva = %5 where %1 and scv = %2;")
                    .arg(key, first, thousandths(field == QLatin1String("cant") ? head.cant + 1000 : head.cant),
                         thousandths(field == QLatin1String("pret") ? head.pret + 1000 : head.pret))
                    .arg(rate);
            for (int i = 1; i < c.lines.size(); ++i)
                sql += QStringLiteral("insert into doc_poz select (jsonb_populate_record(null::doc_poz, to_jsonb(p) || "
                                      "jsonb_build_object('scv', p.scv + %2, 'cant', %3, 'pret', %4))).* "
                                      "from doc_poz p where %1 and p.scv = %5;")
                           .arg(key)
                           .arg(i)
                           .arg(thousandths(c.lines[i].cant), thousandths(c.lines[i].pret), first);
            m_fx.exec(sql);
        } catch (const std::exception& e) {
            m_wrong << where + QStringLiteral(": the lines could not be put on the document: ")
                           + QString::fromUtf8(e.what());
            return true;
        }
        ds->refresh();
        g->first();
        test::showPageOf(g);
        QApplication::setActiveWindow(ed);
        g->view()->setFocus();
        const QString typed =
            QString::number(typedValue / 1000.0, 'f', 3).replace(u'.', grid::formatSettings().decimalSeparator);
        if (typeIntoLine(ed, field, typed, where) != LineTyped::Saved)
            return true;
        // the lines stored are the case's, and make its totals
        const Totals lines = linesTotals(m_fx, key);
        if (!sameCents(lines.goods, expected.goods) || !sameCents(lines.vat, expected.vat))
            m_wrong << where
                           + QStringLiteral(": the lines stored make %1 / %2, the case %3 / %4")
                                 .arg(lines.goods, 0, 'f', 2)
                                 .arg(lines.vat, 0, 'f', 2)
                                 .arg(expected.goods, 0, 'f', 2)
                                 .arg(expected.vat, 0, 'f', 2);
        // shown: every box that showed a total of the lines (the goods
        // value, the VAT or the total) shows the case's
        const QMap<QString, QString> shown = shownFigures(ed);
        for (auto it = totalsBefore.cbegin(); it != totalsBefore.cend(); ++it) {
            const std::optional<double> v = figureOf(shown.value(it.key()));
            if (!v || !(kindsOf(*v, expected) & it.value()))
                m_wrong << QStringLiteral("%1: %2 shows '%3', the lines make %4 / %5 / %6")
                               .arg(where, it.key(), shown.value(it.key()))
                               .arg(expected.goods, 0, 'f', 2)
                               .arg(expected.vat, 0, 'f', 2)
                               .arg(expected.total, 0, 'f', 2);
        }
        // stored: the header's value, goods value and VAT, where the
        // database keeps them from the lines
        if (storesValue) {
            const QStringList v = m_fx.rows(stored).value(0).split(u'|');
            const double want = netStored ? expected.goods : expected.total;
            const auto off = [](const QString& got, double want) {
                return got == QLatin1String("<null>") || !sameCents(got.toDouble(), want);
            };
            if (off(v.value(0), want) || (v.value(1) != QLatin1String("<null>") && off(v.value(1), expected.goods))
                || (v.value(2) != QLatin1String("<null>") && !netStored && off(v.value(2), expected.vat)))
                m_wrong << QStringLiteral("%1: stored %2 (value / goods / VAT), the lines make %3 / %4 / %5")
                               .arg(where, v.join(QStringLiteral(" / ")))
                               .arg(want, 0, 'f', 2)
                               .arg(expected.goods, 0, 'f', 2)
                               .arg(expected.vat, 0, 'f', 2);
        }
        if (printed)
            for (const QString& p : printed(ed, expected, ownValue))
                m_wrong << where + QStringLiteral(", printed: ") + p;
        ++checked;
    }
    reached << QStringLiteral("%1 rounding cases, %2 totals shown").arg(checked).arg(totalsBefore.size());
    return true;
}

// What the editor shows of the document (every box and label outside the
// grids) is what the database holds: the header's stored columns as read
// now, and all of it as the editor shows the same document read again from
// the database, and after its ↻.
void EditorWalk::compareWithTheDatabase(docbase::DocumentEditorForm* ed, const QString& after)
{
    db::Dataset& d = *ed->dsDoc;
    if (!d.isOpen() || d.isEmpty() || d.isEditing())
        return;
    const QString key =
        QStringLiteral("data_doc = '%1' and tip_doc = '%2' and nr_doc = '%3'")
            .arg(d.value(QStringLiteral("data_doc")).toDate().toString(Qt::ISODate),
                 d.value(QStringLiteral("tip_doc")).toString(), d.value(QStringLiteral("nr_doc")).toString());
    // the header's boxes against the stored row
    for (QWidget* box : boundHeaderWidgets(ed)) {
        const db::Field* f = fieldOf(ed, box);
        if (!f || !f->belongsToUpdateTable() || box->hasFocus())
            continue;
        const QString stored =
            m_fx.value(QStringLiteral("select %1::text from doc where %2").arg(f->tableColumn(), key));
        const QString shown = textOf(box);
        bool ok = false;
        QString plain = shown;
        if (f->type() == db::FieldType::Float || f->type() == db::FieldType::Numeric) {
            // as the screen's number masks write it
            plain.remove(grid::formatSettings().thousandSeparator);
            plain.replace(grid::formatSettings().decimalSeparator, u'.');
        }
        const QVariant s = ui::parseFieldText(plain, f->type(), ok);
        bool same = false;
        switch (f->type()) {
        case db::FieldType::Float:
        case db::FieldType::Numeric:
        case db::FieldType::Integer:
        case db::FieldType::LargeInt:
            same = stored == QLatin1String("<null>") ? shown.isEmpty()
                                                     : ok && std::abs(s.toDouble() - stored.toDouble()) < 0.005;
            break;
        case db::FieldType::Date:
            same =
                stored == QLatin1String("<null>") ? shown.isEmpty() : ok && s.toDate().toString(Qt::ISODate) == stored;
            break;
        case db::FieldType::String:
        case db::FieldType::Memo:
            same = stored == QLatin1String("<null>") ? shown.isEmpty() : shown == stored;
            break;
        default:
            same = true;
        }
        if (!same)
            m_wrong << after + u' ' + nameOf(box) + QStringLiteral(" shows '") + shown + QStringLiteral("', stored '")
                           + stored + u'\'';
    }
    // all it shows, against what it shows after its ↻ and of the same
    // document read again
    const QMap<QString, QString> shown = shownFigures(ed);
    const auto differences = [&shown](const QMap<QString, QString>& now) {
        QStringList diff;
        for (auto it = shown.cbegin(); it != shown.cend(); ++it)
            if (now.value(it.key()) != it.value())
                diff << QStringLiteral("%1 '%2' then '%3'").arg(it.key(), it.value(), now.value(it.key()));
        return diff;
    };
    const QDate dataDoc = d.value(QStringLiteral("data_doc")).toDate();
    const QString tip = d.value(QStringLiteral("tip_doc")).toString();
    const QString nr = d.value(QStringLiteral("nr_doc")).toString();
    const auto standOnIt = [&] {
        return d.isOpen()
               && d.locate({QStringLiteral("data_doc"), QStringLiteral("tip_doc"), QStringLiteral("nr_doc")},
                           {dataDoc, tip, nr});
    };
    if (QToolButton* refresh = ed->navAntet->button(ui::RecordNavigator::Refresh)) {
        m_fx.dialogs().clear();
        answerAnything();
        refresh->click();
        checkMessages(after + QStringLiteral(" refresh"));
        // an editor reading its document by its key stays on it; one whose
        // header is a list of a period reads the period again
        bool byKey = false;
        for (const QString& p : db::translateParams(d.sql()).names)
            byKey = byKey || p.toLower().endsWith(QLatin1String("nr_doc"));
        if (d.isOpen() && d.value(QStringLiteral("nr_doc")).toString() != nr) {
            if (byKey)
                m_wrong << after + QStringLiteral(", refreshed: the editor left the document for ")
                               + d.value(QStringLiteral("nr_doc")).toString();
            else
                reached << QStringLiteral("the list read again by its period does not hold it");
        }
        if (standOnIt())
            for (const QString& diff : differences(shownFigures(ed)))
                m_wrong << after + QStringLiteral(", refreshed: ") + diff;
    }
    m_fx.dialogs().clear();
    answerAnything();
    ed->close();
    if (ed->isVisible())
        ed->hide();
    ed->setDocumentKey(dataDoc, tip, nr);
    showEditor(ed);
    checkMessages(after + QStringLiteral(" read again"));
    if (!standOnIt()) {
        reached << QStringLiteral("not shown again by its key");
        return; // an editor that shows its documents by a search
    }
    for (const QString& diff : differences(shownFigures(ed)))
        m_wrong << after + QStringLiteral(", read again: ") + diff;
}

} // namespace yrk::test
