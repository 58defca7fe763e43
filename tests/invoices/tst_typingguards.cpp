// What the clerk types in a grid's cell, driven by keys: Tab between the
// quantity and the price of an invoice line, letters refused by the column's
// label, and a cell still open counting as an unsaved edit for the guards of
// every window that edits rows in a grid.

#include "analysisframe/analysisform.h"
#include "core/frmmenufurnizor.h"
#include "core/globals.h"
#include "docbase/documenteditorform.h"
#include "invoicefixture.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/navigator.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/services.h"
#include "support/testmain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

using namespace yrk;

namespace {

const QString kInvoice = QStringLiteral("TAB-1");

// The widget the keys go to.
QWidget* keyboard()
{
    return QApplication::focusWidget();
}

// The first visible cell of the grid's first record that takes text (a text
// field of the grid's dataset), a plain one before one with a lookup button;
// invalid when none.
QModelIndex firstTextCell(grid::DataGrid* g)
{
    if (!g->dataset() || !g->dataset()->isOpen() || g->recordCount() == 0)
        return {};
    for (const bool lookup : {false, true})
        for (int c : g->visibleColumnsInViewOrder()) {
            const QModelIndex i = g->model()->indexOfPosition(0, c);
            const db::Field* f = g->model()->field(c);
            if ((i.flags() & Qt::ItemIsEditable) && f && f->type() == db::FieldType::String && f->size() >= 5
                && (g->column(c).kind == grid::ColumnSpec::Ellipsis) == lookup)
                return i;
        }
    return {};
}

// Opens the cell with a double click and types `text` into it, leaving it open.
void typeInOpenCell(grid::DataGrid* g, const QModelIndex& cell, const QString& text)
{
    QTreeView* v = g->view();
    v->scrollTo(cell);
    const QPoint at = v->visualRect(cell).center();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, at);
    QTRY_VERIFY(v->indexWidget(cell));
    QTRY_VERIFY(keyboard() && (keyboard() == v->indexWidget(cell) || v->indexWidget(cell)->isAncestorOf(keyboard())));
    if (auto* line = qobject_cast<QLineEdit*>(keyboard()))
        line->selectAll();
    QTest::keyClicks(keyboard(), text);
}

} // namespace

class TstTypingGuards : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void tabBetweenQuantityAndPrice_data();
    void tabBetweenQuantityAndPrice();
    void lettersInQuantityOrPrice_data();
    void lettersInQuantityOrPrice();
    void analysisGuardsSeeAnOpenCell_data();
    void analysisGuardsSeeAnOpenCell();
    void editorGuardsSeeAnOpenCell_data();
    void editorGuardsSeeAnOpenCell();
    void plusAndClickPutTheKeyboardInTheLines();

private:
    // The invoice editor of `className` on TAB-1, whose line holds an article
    // and neither quantity nor price.
    docbase::DocumentEditorForm* openInvoice(const QString& className);
    QStringList messages() { return m_fx.dialogs().messages(); }
    // The editor shown on `key` (date, number) of its kind, or on the first
    // document it lists whose lines take text; the first text cell of that
    // document's first line (invalid when none), `key` then naming it.
    QModelIndex showWithLines(docbase::DocumentEditorForm* ed, QStringList& key);
    // The latest document of the editor's kind that has lines (empty: none).
    QStringList documentWithLines(const docbase::DocumentEditorForm* ed);

    test::InvoiceFixture m_fx;
};

void TstTypingGuards::initTestCase()
{
    test::registerAllForms();
}

void TstTypingGuards::init()
{
    m_fx.start();
}

void TstTypingGuards::cleanup()
{
    m_fx.stop();
}

docbase::DocumentEditorForm* TstTypingGuards::openInvoice(const QString& className)
{
    const QString day = ui::clock().today().toString(Qt::ISODate);
    m_fx.exec(QStringLiteral("insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs) "
                             "values ('%1', 'FactFI', '%2', 'ALFA DISTRIBUTIE SRL', 'Lei', 1)")
                  .arg(day, kInvoice));
    m_fx.exec(QStringLiteral("insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, proc_tva) "
                             "values ('%1', 'FactFI', '%2', 1, 'Apa minerala Montebrun 0.5L', 'BUC', 9)")
                  .arg(day, kInvoice));
    auto* ed = ui::FormRegistry::instance().get<docbase::DocumentEditorForm>(className);
    if (!ed)
        return nullptr;
    ed->setDocumentKey(ui::clock().today(), QStringLiteral("FactFI"), kInvoice);
    ed->show();
    if (!QTest::qWaitForWindowExposed(ed))
        return nullptr;
    ed->activateWindow();
    if (!QTest::qWaitForWindowActive(ed))
        return nullptr;
    ed->dsDoc->locate(QStringLiteral("nr_doc"), kInvoice);
    return ed;
}

QStringList TstTypingGuards::documentWithLines(const docbase::DocumentEditorForm* ed)
{
    const QStringList found =
        m_fx.rows(QStringLiteral("select d.data_doc, d.nr_doc from doc d where d.tip_doc = '%1' and exists "
                                 "(select 1 from doc_poz p where p.data_doc = d.data_doc and p.tip_doc = d.tip_doc "
                                 "and p.nr_doc = d.nr_doc) order by d.data_doc desc, d.nr_doc limit 1")
                      .arg(ed->spec().tipDoc));
    return found.isEmpty() ? QStringList() : found.first().split(u'|');
}

QModelIndex TstTypingGuards::showWithLines(docbase::DocumentEditorForm* ed, QStringList& key)
{
    ed->setDocumentKey(QDate::fromString(key[0], Qt::ISODate), ed->spec().tipDoc, key[1]);
    if (ed->isVisible())
        ed->runShowSequence();
    ed->show();
    if (!QTest::qWaitForWindowExposed(ed))
        return {};
    ed->activateWindow();
    if (!QTest::qWaitForWindowActive(ed) || !ed->dsDoc->isOpen())
        return {};
    QModelIndex cell;
    if (ed->dsDoc->locate(QStringLiteral("nr_doc"), key[1]))
        cell = firstTextCell(ed->gridPoz);
    for (int r = 1; !cell.isValid() && r <= std::min(ed->dsDoc->recordCount(), 100); ++r) {
        ed->dsDoc->setRecNo(r);
        cell = firstTextCell(ed->gridPoz);
    }
    if (cell.isValid())
        key = QStringList{ed->dsDoc->value(QStringLiteral("data_doc")).toDate().toString(Qt::ISODate),
                          ed->dsDoc->value(QStringLiteral("nr_doc")).toString()};
    return cell;
}

// Double click on the quantity, 24, Tab, 1,55, Tab, the line saved: both
// values are the line's, in the older editor and in the newer one.
void TstTypingGuards::tabBetweenQuantityAndPrice_data()
{
    QTest::addColumn<QString>("editor");
    QTest::newRow("older") << "TfrmFurnizorFacturiInterne";
    QTest::newRow("newer") << "TfrmFurnizorFactFI";
}

void TstTypingGuards::tabBetweenQuantityAndPrice()
{
    QFETCH(QString, editor);
    docbase::DocumentEditorForm* ed = openInvoice(editor);
    QVERIFY(ed);
    grid::DataGrid* g = ed->gridPoz;
    QCOMPARE(g->recordCount(), 1);
    typeInOpenCell(g, g->model()->indexOfPosition(0, g->columnOfField("cant")), "24");
    QTest::keyClick(keyboard(), Qt::Key_Tab);
    const QModelIndex pret = g->model()->indexOfPosition(0, g->columnOfField("pret"));
    QCOMPARE(g->view()->currentIndex(), pret);
    QVERIFY(g->view()->indexWidget(pret));
    QTest::keyClicks(keyboard(), "1,55");
    QTest::keyClick(keyboard(), Qt::Key_Tab);
    g->navigator()->button(grid::Navigator::Post)->click();
    QVERIFY2(messages().isEmpty(), qPrintable(messages().join(u'\n')));
    QCOMPARE(m_fx.rows(QStringLiteral("select cant, pret from doc_poz where nr_doc = '%1'").arg(kInvoice)),
             QStringList{"24|1.55"});
}

// Letters in the quantity or the price: the message names the column as the
// grid captions it, the cell keeps the text, and leaving the document is
// refused until the text is mended; Escape drops it and the line stays as
// stored.
void TstTypingGuards::lettersInQuantityOrPrice_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("said");
    QTest::newRow("older, quantity") << "TfrmFurnizorFacturiInterne"
                                     << "cant"
                                     << "'2 buc' nu este o valoare valida pentru campul cant";
    QTest::newRow("older, price") << "TfrmFurnizorFacturiInterne"
                                  << "pret"
                                  << "'2 buc' nu este o valoare valida pentru campul pret";
    QTest::newRow("newer, quantity") << "TfrmFurnizorFactFI"
                                     << "cant"
                                     << "'2 buc' nu este o valoare valida pentru campul Cant";
    QTest::newRow("newer, price") << "TfrmFurnizorFactFI"
                                  << "pret"
                                  << "'2 buc' nu este o valoare valida pentru campul Pret";
}

void TstTypingGuards::lettersInQuantityOrPrice()
{
    QFETCH(QString, editor);
    QFETCH(QString, field);
    QFETCH(QString, said);
    docbase::DocumentEditorForm* ed = openInvoice(editor);
    QVERIFY(ed);
    grid::DataGrid* g = ed->gridPoz;
    const QModelIndex cell = g->model()->indexOfPosition(0, g->columnOfField(field));
    const QString stored = QStringLiteral("select coalesce(cant::text, '-') || '|' || coalesce(pret::text, '-') "
                                          "from doc_poz where nr_doc = '%1'")
                               .arg(kInvoice);
    typeInOpenCell(g, cell, "2 buc");
    QTest::keyClick(keyboard(), Qt::Key_Tab);
    QTRY_COMPARE(messages(), QStringList{said});
    QTRY_VERIFY(qobject_cast<QLineEdit*>(g->view()->indexWidget(cell)));
    QCOMPARE(qobject_cast<QLineEdit*>(g->view()->indexWidget(cell))->text(), QStringLiteral("2 buc"));
    // leaving the document asks for the text to be mended first
    m_fx.dialogs().clear();
    ed->close();
    QTRY_COMPARE(messages(), QStringList{said});
    QVERIFY(ed->isVisible());
    QCOMPARE(m_fx.rows(stored), QStringList{"-|-"});
    QTRY_VERIFY(g->view()->indexWidget(cell));
    QTest::keyClick(keyboard(), Qt::Key_Escape);
    QTRY_VERIFY(!g->view()->indexWidget(cell));
    QVERIFY(!ed->dsDocPoz->isEditing());
    QCOMPARE(m_fx.rows(stored), QStringList{"-|-"});
}

// Every analysis whose rows the clerk edits (enumerated from the program's
// forms): a text typed in a cell that is still open is an unsaved edit for
// the search, for closing the window and for ending the program, as it is
// once written; the text stays in its row.
void TstTypingGuards::analysisGuardsSeeAnOpenCell_data()
{
    QTest::addColumn<QString>("guard");
    QTest::newRow("search") << "search";
    QTest::newRow("close") << "close";
    QTest::newRow("ending the program") << "program";
}

void TstTypingGuards::analysisGuardsSeeAnOpenCell()
{
    QFETCH(QString, guard);
    ui::FormRegistry& registry = ui::FormRegistry::instance();
    int asked = 0;
    for (const QString& name : registry.registeredNames()) {
        auto* f = qobject_cast<analysisframe::AnalysisForm*>(registry.get(name));
        if (!f || f->spec().unsavedEdits.isEmpty())
            continue;
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
        // every document of the company
        const QStringList span = m_fx.rows(QStringLiteral("select min(data_doc), max(data_doc) from doc"));
        f->setPeriod(QDate::fromString(span.first().section(u'|', 0, 0), Qt::ISODate),
                     QDate::fromString(span.first().section(u'|', 1, 1), Qt::ISODate));
        f->search();
        const QModelIndex cell = firstTextCell(f->cxGrid1);
        QVERIFY2(cell.isValid(), qPrintable(name + ": no row to type in"));
        db::Dataset* ds = f->cxGrid1->dataset();
        const QString field = f->cxGrid1->column(cell.column()).field;
        m_fx.dialogs().clear();
        typeInOpenCell(f->cxGrid1, cell, QStringLiteral("51.01"));
        QStringList said{f->spec().unsavedEdits};
        if (guard == QLatin1String("search")) {
            (f->searchImage ? static_cast<QAbstractButton*>(f->searchImage) : f->searchButton)->click();
        } else if (guard == QLatin1String("close")) {
            f->close();
        } else {
            QVERIFY2(core::anyPendingEdit(), qPrintable(name)); // the menu then refuses to end
            said.clear();
        }
        QVERIFY2(messages() == said, qPrintable(name + ": " + messages().join(u'\n')));
        QVERIFY2(f->isVisible(), qPrintable(name));
        QVERIFY2(ds->isEditing(), qPrintable(name));
        QCOMPARE(ds->value(field).toString(), QStringLiteral("51.01"));
        ds->cancel();
        f->close();
        QVERIFY2(!f->isVisible(), qPrintable(name));
        ++asked;
    }
    QVERIFY(asked > 0);
}

// Every document editor of the program (enumerated from its forms) that
// shows a document of its kind with lines (its latest, or the first one it
// lists): a text typed in a line's cell still open
// counts for closing the window, its search, printing the document and
// moving the header to another document exactly as the same text written
// with Enter does: the same answer, the text kept in its line.
void TstTypingGuards::editorGuardsSeeAnOpenCell_data()
{
    QTest::addColumn<QString>("guard");
    QTest::newRow("close") << "close";
    QTest::newRow("search") << "search";
    QTest::newRow("print") << "print";
    QTest::newRow("navigation") << "navigation";
}

void TstTypingGuards::editorGuardsSeeAnOpenCell()
{
    QFETCH(QString, guard);
    ui::FormRegistry& registry = ui::FormRegistry::instance();
    QStringList asked;
    for (const QString& name : registry.registeredNames()) {
        auto* ed = qobject_cast<docbase::DocumentEditorForm*>(registry.get(name));
        if (!ed)
            continue;
        const docbase::EditorSpec& spec = ed->spec();
        if (guard == QLatin1String("search")
            && (!ed->hasAction(QStringLiteral("Cautare")) || !ed->actionButton(QStringLiteral("Cautare"))))
            continue;
        if (guard == QLatin1String("print")
            && (spec.templateButtons.empty() || !ed->hasAction(spec.templateButtons.front().actionId())))
            continue;
        QStringList key = documentWithLines(ed);
        if (key.isEmpty())
            continue;
        db::Dataset* lines = ed->dsDocPoz;
        // The editor on the document, a text typed in the first text cell of
        // its first line, left open or written with Enter, then the guard;
        // what came of it.
        const auto attempt = [&](bool enter) -> QString {
            const QModelIndex cell = showWithLines(ed, key);
            if (!cell.isValid())
                return {};
            const QString field = ed->gridPoz->column(cell.column()).field;
            const QString scv =
                lines->valueAt(ed->gridPoz->model()->datasetRow(cell), lines->field("scv").index()).toString();
            const QString storedSql =
                QStringLiteral("select coalesce(%1::text, '-') from doc_poz where data_doc = '%2' "
                               "and tip_doc = '%3' and nr_doc = '%4' and scv = %5")
                    .arg(field, key[0], spec.tipDoc, key[1], scv);
            const QString before = m_fx.value(storedSql);
            // another document of the header's list, when it lists one
            QToolButton* move = nullptr;
            for (const auto b : {ui::RecordNavigator::Next, ui::RecordNavigator::Prior})
                if (!move && ed->navAntet->button(b)->isEnabled())
                    move = ed->navAntet->button(b);
            if (guard == QLatin1String("navigation") && !move)
                return {};
            m_fx.dialogs().clear();
            typeInOpenCell(ed->gridPoz, cell, QStringLiteral("tastat"));
            if (enter) {
                QTest::keyClick(keyboard(), Qt::Key_Return);
                QTest::qWaitFor([&] { return !ed->gridPoz->view()->indexWidget(cell); }, 2000);
            }
            if (guard == QLatin1String("close"))
                ed->close();
            else if (guard == QLatin1String("search"))
                ed->actionButton(QStringLiteral("Cautare"))->click();
            else if (guard == QLatin1String("print"))
                ed->runEntry(spec.templateButtons.front().actionId());
            else
                move->click();
            QTest::qWait(0);
            const QString outcome =
                QStringLiteral("said %1; window %2; line %3 %4; stored %5")
                    .arg(messages().join(u'/'), ed->isVisible() ? "open" : "closed",
                         lines->isEditing() ? "in edit" : "written",
                         lines->isEditing() ? lines->value(field).toString() : QString(), m_fx.value(storedSql));
            // back as it was
            if (lines->isEditing())
                lines->cancel();
            if (ed->dsDoc->isEditing())
                ed->dsDoc->cancel();
            m_fx.exec(QStringLiteral("update doc_poz set %1 = %2 where data_doc = '%3' and tip_doc = '%4' and "
                                     "nr_doc = '%5' and scv = %6")
                          .arg(field, before == QLatin1String("-") ? QStringLiteral("null") : "'" + before + "'",
                               key[0], spec.tipDoc, key[1], scv));
            ed->close();
            return outcome;
        };
        const QString written = attempt(true);
        if (written.isEmpty())
            continue;
        QVERIFY2(written.contains(QLatin1String("tastat")), qPrintable(name + ": " + written));
        QCOMPARE(attempt(false), written);
        asked << name;
    }
    qInfo() << guard << asked;
    QVERIFY(!asked.isEmpty());
}

// Every document editor of the program on a saved document: the lines'
// navigator's "+" pressed while a header box has the keyboard puts it in the
// new line's first empty cell, so what is typed next is the line's and the
// header stays as saved; a click on a line's cell puts the keyboard there.
void TstTypingGuards::plusAndClickPutTheKeyboardInTheLines()
{
    ui::FormRegistry& registry = ui::FormRegistry::instance();
    QStringList asked;
    for (const QString& name : registry.registeredNames()) {
        auto* ed = qobject_cast<docbase::DocumentEditorForm*>(registry.get(name));
        if (!ed || !ed->gridPoz->navigator())
            continue;
        QStringList key = documentWithLines(ed);
        if (key.isEmpty())
            continue;
        const QModelIndex cell = showWithLines(ed, key);
        QToolButton* plus = ed->gridPoz->navigator()->button(grid::Navigator::Insert);
        if (!cell.isValid() || !plus || !plus->isVisible() || !plus->isEnabled())
            continue;
        ui::DbEdit* box = nullptr;
        for (ui::DbEdit* b : ed->pnlAntet->findChildren<ui::DbEdit*>())
            if (!box && b->isVisible() && b->isEnabled() && !b->isReadOnly())
                box = b;
        QVERIFY2(box, qPrintable(name));
        const QString boxText = box->text();
        box->setFocus();
        QTRY_COMPARE(keyboard(), static_cast<QWidget*>(box));
        m_fx.dialogs().clear();
        plus->click();
        QVERIFY2(ed->dsDocPoz->state() == db::Dataset::Insert, qPrintable(name + ": " + messages().join(u'/')));
        QTRY_VERIFY2(keyboard() && ed->gridPoz->isAncestorOf(keyboard()), qPrintable(name));
        const QModelIndex at = ed->gridPoz->view()->currentIndex();
        QVERIFY2(ed->gridPoz->view()->indexWidget(at), qPrintable(name));
        QVERIFY2(at.data(Qt::EditRole).toString().isEmpty(), qPrintable(name));
        QTest::keyClicks(keyboard(), "x");
        QCOMPARE(box->text(), boxText);
        QVERIFY2(!ed->dsDoc->isEditing(), qPrintable(name));
        QVERIFY2(messages().isEmpty(), qPrintable(name + ": " + messages().join(u'/')));
        ed->gridPoz->cancelRecord();

        box->setFocus();
        QTRY_COMPARE(keyboard(), static_cast<QWidget*>(box));
        QTreeView* v = ed->gridPoz->view();
        const QModelIndex target = ed->gridPoz->model()->indexOfPosition(0, cell.column());
        v->scrollTo(target);
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(target).center());
        QVERIFY2(keyboard() == v, qPrintable(name));
        QCOMPARE(v->currentIndex(), target);
        ed->close();
        asked << name;
    }
    qInfo() << asked;
    QVERIFY(!asked.isEmpty());
}

YRK_TEST_MAIN(TstTypingGuards)
#include "tst_typingguards.moc"
