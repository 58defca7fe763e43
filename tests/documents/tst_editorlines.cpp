// Every document editor of the program with a positions grid, typed into as
// the clerk types: a line's article by its name, and by its code where the
// editor has a code box, brings the nomenclature's unit, VAT and accounts; a
// name the nomenclature does not have is refused where it was typed; a due
// date typed on a new document stays through every box passed after it. The
// editors are read from the program's registry of screens, so an editor
// added later is tried as well.

#include "core/globals.h"
#include "docbase/documenteditorform.h"
#include "docbase/editorlistcompanion.h"
#include "invoices/invoicefixture.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/navigator.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/services.h"
#include "support/datetyping.h"
#include "support/testmain.h"

#include <QApplication>
#include <QPushButton>
#include <QToolButton>
#include <QLineEdit>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QTreeView>

using namespace yrk;

namespace {

const QString kPartener = QStringLiteral("ALFA DISTRIBUTIE SRL");
const QString kArticolNume = QStringLiteral("Consultanta fiscala");
const QString kArticolCod = QStringLiteral("APA050");

docbase::DocumentEditorForm* editorOf(const QString& className)
{
    return dynamic_cast<docbase::DocumentEditorForm*>(ui::FormRegistry::instance().get(className));
}

// The editor of the grid's cell being typed in, if one is open.
QWidget* openCellEditor(QTreeView* v)
{
    QWidget* w = QApplication::focusWidget();
    return w && v->viewport()->isAncestorOf(w) ? w : nullptr;
}

// Types `text` key by key into the cell of `field` on the grid's current
// line and leaves it with Tab, as the clerk does: with a cell being typed in
// he reaches the field's cell by Tab, otherwise he opens it; false when no
// editor opened on it.
bool typeCell(grid::DataGrid* g, const QString& field, const QString& text)
{
    QTreeView* v = g->view();
    const int column = g->columnOfField(field);
    QWidget* editor = openCellEditor(v);
    if (!editor) {
        const QModelIndex cell = v->currentIndex().siblingAtColumn(column);
        if (!cell.isValid())
            return false;
        v->setCurrentIndex(cell);
        v->edit(cell);
        editor = openCellEditor(v);
    }
    for (int i = 0; i < 100 && editor && v->currentIndex().column() != column; ++i) {
        QTest::keyClick(editor, Qt::Key_Tab);
        editor = openCellEditor(v);
    }
    if (!editor || v->currentIndex().column() != column)
        return false;
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Tab);
    return true;
}

// The line box of the cell editor open on the view's current cell, once it
// is open again (a refused text reopens it after its message).
QLineEdit* cellBox(QTreeView* v)
{
    if (!QTest::qWaitFor([v] { return v->indexWidget(v->currentIndex()) != nullptr; }))
        return nullptr;
    QWidget* w = v->indexWidget(v->currentIndex());
    if (auto* box = qobject_cast<QLineEdit*>(w))
        return box;
    return w->findChild<QLineEdit*>();
}

QString cellText(QTreeView* v)
{
    QLineEdit* box = cellBox(v);
    return box ? box->text() : QStringLiteral("<no cell editor>");
}

// The page holding the grid is the one shown, as the clerk turns to it.
void showGrid(QWidget* g)
{
    for (QWidget* w = g; w && w->parentWidget(); w = w->parentWidget())
        if (auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget()))
            stack->setCurrentWidget(w);
}

// The nomenclature's values a line of `articol` takes, as the line is read
// back: article, quantity, price (an SQL literal), unit, VAT, debit and
// credit account. The article holds today's rate; a line of the document's
// day takes the rate its group has on that day.
QString expectedLine(test::InvoiceFixture& fx, const QString& articol, const QString& cant, const QString& pret)
{
    return fx.rows(QStringLiteral("select concat_ws('|', articol, %1::float8, %2::float8, um, "
                                  "o_cota_tva_preluata(proc_tva, current_date, date '%4')::float8, "
                                  "conts_cump, conta_cump) from articol where articol = '%3'")
                       .arg(cant, pret, articol, ui::clock().today().toString(Qt::ISODate)))
        .value(0);
}

} // namespace

class TstEditorLines : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void articleTypedTakesTheNomenclature_data();
    void articleTypedTakesTheNomenclature();
    void unknownArticleIsRefusedWhereTyped_data();
    void unknownArticleIsRefusedWhereTyped();
    void lineWithoutAccountsIsNamed_data();
    void lineWithoutAccountsIsNamed();
    void typedDueDateSurvivesTheHeader_data();
    void typedDueDateSurvivesTheHeader();

private:
    // Starts the program and opens `className` on a new saved document of
    // its own type, dated today, of the partner kPartener; nullptr when the
    // editor does not show it.
    docbase::DocumentEditorForm* openDocument(const QString& className, const QString& nr);
    QString lines(const QString& nr);

    test::InvoiceFixture m_fx;
    QStringList m_withLines;    // editors whose lines name an article
    QStringList m_withDueDate;  // editors with a due date box in the header
};

void TstEditorLines::initTestCase()
{
    test::registerAllForms();
    m_fx.start();
    for (const QString& name : ui::FormRegistry::instance().registeredNames()) {
        docbase::DocumentEditorForm* ed = editorOf(name);
        // the editors whose lines the clerk types
        if (!ed || !ed->gridPoz || !ed->gridPoz->isVisibleTo(ed) || ed->dsDocPoz->isReadOnly()
            || !ed->gridPoz->options().editable)
            continue;
        if (ed->gridPoz->columnOfField(QStringLiteral("articol")) >= 0)
            m_withLines << name;
        if (ed->edit(QStringLiteral("data_scadenta")))
            m_withDueDate << name;
    }
    m_fx.stop();
    qInfo("%s | %s", qPrintable(m_withLines.join(u' ')), qPrintable(m_withDueDate.join(u' ')));
    QVERIFY2(m_withLines.size() >= 8, qPrintable(m_withLines.join(u' ')));
    QVERIFY(m_withDueDate.contains(QStringLiteral("TfrmFurnizorFacturiInterne")));
}

void TstEditorLines::cleanup()
{
    m_fx.stop();
}

docbase::DocumentEditorForm* TstEditorLines::openDocument(const QString& className, const QString& nr)
{
    m_fx.start();
    core::gSchimbarePunctLucru = true;
    docbase::DocumentEditorForm* ed = editorOf(className);
    if (!ed)
        return nullptr;
    ed->show();
    ed->activateWindow();
    QApplication::setActiveWindow(ed);
    // an editor that shows nothing before a search: its own "Cauta", or the
    // magnifier of its search list
    if (!ed->dsDoc->isOpen() && ed->actionButton(QStringLiteral("Cauta")))
        ed->actionButton(QStringLiteral("Cauta"))->click();
    if (!ed->dsDoc->isOpen()) {
        auto* list = dynamic_cast<docbase::EditorListCompanion*>(
            ui::FormRegistry::instance().get(ed->spec().searchListClass));
        if (list) {
            list->show();
            list->btnCauta->click();
        }
    }
    // a new document by the header's "+", the editor's own values kept
    ed->navAntet->button(ui::RecordNavigator::Insert)->click();
    db::Dataset& d = *ed->dsDoc;
    if (d.state() != db::Dataset::Insert) {
        qInfo("%s: open %d state %d", qPrintable(className), int(d.isOpen()), int(d.state()));
        return nullptr;
    }
    const auto fill = [&d](const char* field, const QVariant& v) {
        if (d.findField(QString::fromLatin1(field)) && d.field(QString::fromLatin1(field)).isNull())
            d.setValue(QString::fromLatin1(field), v);
    };
    fill("data_doc", ui::clock().today());
    d.setValue(QStringLiteral("nr_doc"), nr);
    fill("partener", kPartener);
    fill("moneda", QStringLiteral("Lei"));
    fill("curs", 1);
    ed->navAntet->button(ui::RecordNavigator::Post)->click();
    if (d.state() != db::Dataset::Browse || d.value(QStringLiteral("nr_doc")).toString() != nr)
        return nullptr;
    return ed;
}

QString TstEditorLines::lines(const QString& nr)
{
    return m_fx.rows(QStringLiteral("select concat_ws('|', articol, cant::float8, pret::float8, um, proc_tva::float8, "
                                    "conts, conta) from doc_poz where nr_doc = '%1' order by scv")
                         .arg(nr))
        .join(u'\n');
}

// A row per editor.
static void addEditorRows(const QStringList& editors)
{
    QTest::addColumn<QString>("editor");
    for (const QString& e : editors)
        QTest::addRow("%s", qPrintable(e)) << e;
}

void TstEditorLines::articleTypedTakesTheNomenclature_data()
{
    addEditorRows(m_withLines);
}

void TstEditorLines::articleTypedTakesTheNomenclature()
{
    QFETCH(QString, editor);
    docbase::DocumentEditorForm* ed = openDocument(editor, QStringLiteral("EL-1"));
    QVERIFY2(ed, qPrintable(m_fx.dialogs().messages().join(u'\n')));
    grid::DataGrid* g = ed->gridPoz;
    showGrid(g);
    QStringList expected;

    // a line by its article's name
    g->view()->setFocus();
    QTest::keyClick(g->view(), Qt::Key_Insert);
    QVERIFY(ed->dsDocPoz->state() == db::Dataset::Insert);
    QVERIFY(typeCell(g, QStringLiteral("articol"), kArticolNume));
    QVERIFY(typeCell(g, QStringLiteral("cant"), QStringLiteral("6")));
    const bool cuPret = g->columnOfField(QStringLiteral("pret")) >= 0;
    if (cuPret)
        QVERIFY(typeCell(g, QStringLiteral("pret"), QStringLiteral("100")));
    expected << expectedLine(m_fx, kArticolNume, QStringLiteral("6"), cuPret ? QStringLiteral("100") : QStringLiteral("null"));
    g->navigator()->button(grid::Navigator::Post)->click();
    QVERIFY2(ed->dsDocPoz->state() == db::Dataset::Browse, qPrintable(m_fx.dialogs().messages().join(u'\n')));

    // a line by its article's code, where the editor has the code box
    if (auto* cod = ed->findChild<QLineEdit*>(QStringLiteral("CodArt"))) {
        cod->setFocus();
        QTest::keyClicks(cod, kArticolCod);
        QTest::keyClick(cod, Qt::Key_Tab);
        QCOMPARE(ed->dsDocPoz->state(), db::Dataset::Insert);
        g->view()->setFocus();
        QVERIFY(typeCell(g, QStringLiteral("cant"), QStringLiteral("24")));
        QVERIFY(typeCell(g, QStringLiteral("pret"), QStringLiteral("1,55")));
        g->navigator()->button(grid::Navigator::Post)->click();
        QVERIFY2(ed->dsDocPoz->state() == db::Dataset::Browse, qPrintable(m_fx.dialogs().messages().join(u'\n')));
        expected << expectedLine(
            m_fx, m_fx.value(QStringLiteral("select articol from articol where cod_art = '%1'").arg(kArticolCod)),
            QStringLiteral("24"), QStringLiteral("1.55"));
    }
    QCOMPARE(m_fx.dialogs().messages(), QStringList());
    QCOMPARE(lines(QStringLiteral("EL-1")), expected.join(u'\n'));
    QCOMPARE(ed->dsDocPoz->recordCount(), int(expected.size()));
}

void TstEditorLines::unknownArticleIsRefusedWhereTyped_data()
{
    articleTypedTakesTheNomenclature_data();
}

void TstEditorLines::unknownArticleIsRefusedWhereTyped()
{
    QFETCH(QString, editor);
    docbase::DocumentEditorForm* ed = openDocument(editor, QStringLiteral("EL-2"));
    QVERIFY2(ed, qPrintable(m_fx.dialogs().messages().join(u'\n')));
    grid::DataGrid* g = ed->gridPoz;
    showGrid(g);
    const QString caption = g->column(g->columnOfField(QStringLiteral("articol"))).caption;
    g->view()->setFocus();
    QTest::keyClick(g->view(), Qt::Key_Insert);
    m_fx.dialogs().clear();
    QVERIFY(typeCell(g, QStringLiteral("articol"), QStringLiteral("Ceai verde inexistent")));
    const QString refuz = caption + QStringLiteral(": articolul 'Ceai verde inexistent' nu exista in nomenclator");
    QTRY_VERIFY2(m_fx.dialogs().messages().count(refuz) == 1 && m_fx.dialogs().lastMessage() == refuz,
                 qPrintable(m_fx.dialogs().messages().join(u'\n')));

    // the cell is open again on what was typed; no save takes the line
    QTreeView* v = g->view();
    QCOMPARE(cellText(v), QStringLiteral("Ceai verde inexistent"));
    QVERIFY(!ed->mayLeaveDocument());
    QTRY_COMPARE(m_fx.dialogs().messages().count(refuz), 2);
    QVERIFY(ed->dsDocPoz->value(QStringLiteral("articol")).isNull());
    QCOMPARE(lines(QStringLiteral("EL-2")), QString());
    QCOMPARE(cellText(v), QStringLiteral("Ceai verde inexistent"));

    // given up with Escape, nothing is saved
    QTest::keyClick(cellBox(v), Qt::Key_Escape);
    QTRY_VERIFY(!v->indexWidget(v->currentIndex()));
    if (ed->dsDocPoz->isEditing())
        g->navigator()->button(grid::Navigator::Cancel)->click();
    QVERIFY(ed->mayLeaveDocument());
    QCOMPARE(lines(QStringLiteral("EL-2")), QString());
}

void TstEditorLines::lineWithoutAccountsIsNamed_data()
{
    // the editors whose lines show the accounts they are posted to
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("conts");
    QTest::addColumn<QString>("conta");
    QTest::addColumn<QString>("lipsa");
    m_fx.start();
    for (const QString& e : m_withLines) {
        grid::DataGrid* g = editorOf(e)->gridPoz;
        if (g->columnOfField(QStringLiteral("conts")) < 0 || g->columnOfField(QStringLiteral("conta")) < 0)
            continue;
        QTest::addRow("%s, neither", qPrintable(e)) << e << "null" << "null" << "contul debit si contul credit";
        QTest::addRow("%s, no credit", qPrintable(e)) << e << "'628'" << "null" << "contul credit";
    }
    m_fx.stop();
}

// The article typed brings no account, or only its debit one: the line is
// saved as typed and the clerk is told which account it lacks.
void TstEditorLines::lineWithoutAccountsIsNamed()
{
    QFETCH(QString, editor);
    QFETCH(QString, conts);
    QFETCH(QString, conta);
    QFETCH(QString, lipsa);
    docbase::DocumentEditorForm* ed = openDocument(editor, QStringLiteral("EL-4"));
    QVERIFY2(ed, qPrintable(m_fx.dialogs().messages().join(u'\n')));
    m_fx.exec(QStringLiteral("update articol set conts_cump = %1, conta_cump = %2 where articol = '%3'")
                  .arg(conts, conta, kArticolNume));
    grid::DataGrid* g = ed->gridPoz;
    showGrid(g);
    g->view()->setFocus();
    QTest::keyClick(g->view(), Qt::Key_Insert);
    QVERIFY(typeCell(g, QStringLiteral("articol"), kArticolNume));
    QVERIFY(typeCell(g, QStringLiteral("cant"), QStringLiteral("6")));
    m_fx.dialogs().clear();
    g->navigator()->button(grid::Navigator::Post)->click();
    QCOMPARE(m_fx.dialogs().messages(),
             QStringList{QStringLiteral("Pozitia 1 (%1) nu are completat %2: documentul nu se poate conta.")
                             .arg(kArticolNume, lipsa)});
    QCOMPARE(m_fx.rows(QStringLiteral("select scv, articol, conts, conta from doc_poz where nr_doc = 'EL-4'")),
             QStringList{QStringLiteral("1|%1|%2|<null>").arg(kArticolNume, conts == QLatin1String("null")
                                                                               ? QStringLiteral("<null>")
                                                                               : QStringLiteral("628"))});
}

void TstEditorLines::typedDueDateSurvivesTheHeader_data()
{
    addEditorRows(m_withDueDate);
}

void TstEditorLines::typedDueDateSurvivesTheHeader()
{
    QFETCH(QString, editor);
    // an editor standing on a saved document takes a new one by its "+"
    docbase::DocumentEditorForm* ed = openDocument(editor, QStringLiteral("EL-0"));
    QVERIFY2(ed, qPrintable(m_fx.dialogs().messages().join(u'\n')));
    ed->navAntet->button(ui::RecordNavigator::Insert)->click();
    QCOMPARE(ed->dsDoc->state(), db::Dataset::Insert);
    const QDate data = ui::clock().today();
    const QDate scadenta = data.addDays(30);

    auto* dataDoc = qobject_cast<QLineEdit*>(ed->edit(QStringLiteral("data_doc")));
    test::focusBox(dataDoc);
    dataDoc->selectAll();
    test::typeKeys(dataDoc, data.toString(QStringLiteral("dd.MM.yyyy")));
    QTest::keyClick(dataDoc, Qt::Key_Tab);
    for (const char* f : {"nr_doc", "partener"}) {
        QLineEdit* box = ed->edit(QString::fromLatin1(f));
        test::focusBox(box);
        box->selectAll();
        QTest::keyClicks(box, f == QLatin1String("nr_doc") ? QStringLiteral("EL-3") : kPartener);
        QTest::keyClick(box, Qt::Key_Tab);
    }
    QLineEdit* due = ed->edit(QStringLiteral("data_scadenta"));
    test::focusBox(due);
    due->selectAll();
    test::typeKeys(due, scadenta.toString(QStringLiteral("dd.MM.yyyy")));
    // then every box of the header, passed with Tab
    QWidget* w = due;
    for (int i = 0; i < 120 && w && ed->pnlAntet->isAncestorOf(w); ++i) {
        QTest::keyClick(w, Qt::Key_Tab);
        w = QApplication::focusWidget();
        if (w == due)
            break;
    }
    QCOMPARE(ed->dsDoc->value(QStringLiteral("data_scadenta")).toDate(), scadenta);
    ed->navAntet->button(ui::RecordNavigator::Post)->click();
    QCOMPARE(ed->dsDoc->state(), db::Dataset::Browse);
    QCOMPARE(m_fx.rows(QStringLiteral("select data_doc, data_scadenta, data_scadenta - data_doc from doc "
                                      "where nr_doc = 'EL-3'")),
             QStringList{
                 QStringLiteral("%1|%2|30").arg(data.toString(Qt::ISODate), scadenta.toString(Qt::ISODate))});
    // the days shown are the stored dates' days
    for (const char* days : {"ZileScadenta", "edtZileScadenta"}) {
        if (auto* e = ed->findChild<QLineEdit*>(QString::fromLatin1(days)))
            QCOMPARE(e->text(), QStringLiteral("30"));
        if (auto* s = ed->findChild<QSpinBox*>(QString::fromLatin1(days)))
            QCOMPARE(s->value(), 30);
    }
}

YRK_TEST_MAIN(TstEditorLines)
#include "tst_editorlines.moc"
