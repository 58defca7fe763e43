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
#include "editorwalk.h"
#include "invoices/invoicefixture.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/navigator.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/services.h"
#include "support/celltyping.h"
#include "support/datetyping.h"
#include "support/testmain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

using namespace yrk;

namespace {

const QString kPartener = QStringLiteral("ALFA DISTRIBUTIE SRL");
const QString kArticolNume = QStringLiteral("Consultanta fiscala");
const QString kArticolCod = QStringLiteral("APA050");

// The nomenclature's values a line of `articol` takes, as the line is read
// back: article, quantity, price (an SQL literal), unit, VAT, debit and
// credit account. The article holds today's rate; a line of the document's
// day takes the rate its group has on that day.
QString expectedLine(test::InvoiceFixture& fx, const QString& articol, const QString& cant, const QString& pret,
                     const QDate& day)
{
    return fx
        .rows(QStringLiteral("select concat_ws('|', articol, %1::float8, %2::float8, um, "
                             "o_cota_tva_preluata(proc_tva, current_date, date '%4', gr_tva)::float8, "
                             "conts_cump, conta_cump) from articol where articol = '%3'")
                  .arg(cant, pret, articol, day.toString(Qt::ISODate)))
        .value(0);
}

// A row per editor.
void addEditorRows(const QStringList& editors)
{
    QTest::addColumn<QString>("editor");
    for (const QString& e : editors)
        QTest::addRow("%s", qPrintable(e)) << e;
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
    void valuesTheColumnsCannotHoldAreRefused_data();
    void valuesTheColumnsCannotHoldAreRefused();
    void lineTheTotalsCannotHoldIsNotWritten_data();
    void lineTheTotalsCannotHoldIsNotWritten();
    void taxTypedByNameBringsItsAccounts_data();
    void taxTypedByNameBringsItsAccounts();
    void saveAgainstAHeldDocumentEndsAtTheBound_data();
    void saveAgainstAHeldDocumentEndsAtTheBound();

private:
    // Starts the program and opens `className` on a new saved document of
    // its own type, dated today, of the partner kPartener; nullptr when the
    // editor does not show it.
    docbase::DocumentEditorForm* openDocument(const QString& className, const QString& nr);
    QString lines(const QString& nr);
    QStringList linesWhere(const QString& condition);
    // The document's header and lines as stored, every column.
    QString stored(const QString& nr, const QString& positions = QStringLiteral("doc_poz"));

    test::InvoiceFixture m_fx;
    QStringList m_typed;       // editors whose lines the clerk types
    QStringList m_withLines;   // of them, those whose lines name an article
    QStringList m_withDueDate; // editors with a due date box in the header
};

// How long a statement of the program waits for a row another session holds.
constexpr int kLockBoundMs = 400;

void TstEditorLines::initTestCase()
{
    db::Connection::setLockTimeout(kLockBoundMs);
    test::registerAllForms();
    m_fx.start();
    for (const QString& name : ui::FormRegistry::instance().registeredNames()) {
        docbase::DocumentEditorForm* ed = test::editorOf(name);
        // the editors whose lines the clerk types
        if (!ed || !ed->gridPoz || !ed->gridPoz->isVisibleTo(ed) || ed->dsDocPoz->isReadOnly()
            || !ed->gridPoz->options().editable)
            continue;
        m_typed << name;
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
    docbase::DocumentEditorForm* ed = test::editorOf(className);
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
        auto* list =
            dynamic_cast<docbase::EditorListCompanion*>(ui::FormRegistry::instance().get(ed->spec().searchListClass));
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
    return linesWhere(QStringLiteral("nr_doc = '%1'").arg(nr)).join(u'\n');
}

QStringList TstEditorLines::linesWhere(const QString& condition)
{
    return m_fx.rows(QStringLiteral("select concat_ws('|', articol, cant::float8, pret::float8, um, proc_tva::float8, "
                                    "conts, conta) from doc_poz where %1 order by scv")
                         .arg(condition));
}

QString TstEditorLines::stored(const QString& nr, const QString& positions)
{
    return m_fx
        .rows(QStringLiteral("select d::text from doc d where nr_doc = '%1' union all "
                             "(select p::text from %2 p where nr_doc = '%1' order by p::text)")
                  .arg(nr, positions))
        .join(u'\n');
}

void TstEditorLines::articleTypedTakesTheNomenclature_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<bool>("shown");
    for (const QString& e : m_withLines) {
        QTest::addRow("%s, a new document", qPrintable(e)) << e << false;
        QTest::addRow("%s, a document with lines", qPrintable(e)) << e << true;
    }
}

// A line typed on a new document of today, and on a document with lines the
// editor shows (of its own day, which may be before or after a change of
// rate): the line takes the rate of its document's day.
void TstEditorLines::articleTypedTakesTheNomenclature()
{
    QFETCH(QString, editor);
    QFETCH(bool, shown);
    docbase::DocumentEditorForm* ed = nullptr;
    if (shown) {
        m_fx.start();
        core::gSchimbarePunctLucru = true;
        m_fx.addDocumentsWithLines();
        ed = m_fx.openEditorOnLines(editor);
    } else {
        ed = openDocument(editor, QStringLiteral("EL-1"));
    }
    QVERIFY2(ed, qPrintable(m_fx.dialogs().messages().join(u'\n')));
    const QString key = test::keyOf(ed);
    const QDate day = ed->dsDoc->value(QStringLiteral("data_doc")).toDate();
    const int before = ed->dsDocPoz->recordCount();
    QStringList expected = linesWhere(key);
    QCOMPARE(int(expected.size()), before);
    grid::DataGrid* g = ed->gridPoz;
    test::showPageOf(g);

    // a line by its article's name
    test::insertLine(g);
    QVERIFY(ed->dsDocPoz->state() == db::Dataset::Insert);
    QVERIFY(test::typeCell(g, QStringLiteral("articol"), kArticolNume));
    QVERIFY(test::typeCell(g, QStringLiteral("cant"), QStringLiteral("6")));
    const bool cuPret = g->columnOfField(QStringLiteral("pret")) >= 0;
    if (cuPret)
        QVERIFY(test::typeCell(g, QStringLiteral("pret"), QStringLiteral("100")));
    expected << expectedLine(m_fx, kArticolNume, QStringLiteral("6"),
                             cuPret ? QStringLiteral("100") : QStringLiteral("null"), day);
    g->navigator()->button(grid::Navigator::Post)->click();
    QVERIFY2(ed->dsDocPoz->state() == db::Dataset::Browse, qPrintable(m_fx.dialogs().messages().join(u'\n')));

    // a line by its article's code, where the editor has the code box
    if (auto* cod = ed->findChild<QLineEdit*>(QStringLiteral("CodArt"))) {
        cod->setFocus();
        QTest::keyClicks(cod, kArticolCod);
        QTest::keyClick(cod, Qt::Key_Tab);
        QCOMPARE(ed->dsDocPoz->state(), db::Dataset::Insert);
        g->view()->setFocus();
        QVERIFY(test::typeCell(g, QStringLiteral("cant"), QStringLiteral("24")));
        QVERIFY(test::typeCell(g, QStringLiteral("pret"), QStringLiteral("1,55")));
        g->navigator()->button(grid::Navigator::Post)->click();
        QVERIFY2(ed->dsDocPoz->state() == db::Dataset::Browse, qPrintable(m_fx.dialogs().messages().join(u'\n')));
        expected << expectedLine(
            m_fx, m_fx.value(QStringLiteral("select articol from articol where cod_art = '%1'").arg(kArticolCod)),
            QStringLiteral("24"), QStringLiteral("1.55"), day);
    }
    QCOMPARE(m_fx.dialogs().messages(), QStringList());
    QCOMPARE(linesWhere(key), expected);
    QCOMPARE(ed->dsDocPoz->recordCount(), int(expected.size()));
}

void TstEditorLines::unknownArticleIsRefusedWhereTyped_data()
{
    addEditorRows(m_withLines);
}

void TstEditorLines::unknownArticleIsRefusedWhereTyped()
{
    QFETCH(QString, editor);
    docbase::DocumentEditorForm* ed = openDocument(editor, QStringLiteral("EL-2"));
    QVERIFY2(ed, qPrintable(m_fx.dialogs().messages().join(u'\n')));
    grid::DataGrid* g = ed->gridPoz;
    test::showPageOf(g);
    const QString caption = g->column(g->columnOfField(QStringLiteral("articol"))).caption;
    test::insertLine(g);
    m_fx.dialogs().clear();
    QVERIFY(test::typeCell(g, QStringLiteral("articol"), QStringLiteral("Ceai verde inexistent")));
    const QString refuz = caption + QStringLiteral(": articolul 'Ceai verde inexistent' nu exista in nomenclator");
    QTRY_VERIFY2(m_fx.dialogs().messages().count(refuz) == 1 && m_fx.dialogs().lastMessage() == refuz,
                 qPrintable(m_fx.dialogs().messages().join(u'\n')));

    // the cell is open again on what was typed; no save takes the line
    QTreeView* v = g->view();
    QCOMPARE(test::cellText(v), QStringLiteral("Ceai verde inexistent"));
    QVERIFY(!ed->mayLeaveDocument());
    QTRY_COMPARE(m_fx.dialogs().messages().count(refuz), 2);
    QVERIFY(ed->dsDocPoz->value(QStringLiteral("articol")).isNull());
    QCOMPARE(lines(QStringLiteral("EL-2")), QString());
    QCOMPARE(test::cellText(v), QStringLiteral("Ceai verde inexistent"));

    // given up with Escape, nothing is saved
    QTest::keyClick(test::cellBox(v), Qt::Key_Escape);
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
        grid::DataGrid* g = test::editorOf(e)->gridPoz;
        if (g->columnOfField(QStringLiteral("conts")) < 0 || g->columnOfField(QStringLiteral("conta")) < 0)
            continue;
        QTest::addRow("%s, neither", qPrintable(e)) << e << "null"
                                                    << "null"
                                                    << "contul debit si contul credit";
        QTest::addRow("%s, no credit", qPrintable(e)) << e << "'628'"
                                                      << "null"
                                                      << "contul credit";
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
    test::insertLine(g);
    QVERIFY(test::typeCell(g, QStringLiteral("articol"), kArticolNume));
    QVERIFY(test::typeCell(g, QStringLiteral("cant"), QStringLiteral("6")));
    m_fx.dialogs().clear();
    g->navigator()->button(grid::Navigator::Post)->click();
    QCOMPARE(m_fx.dialogs().messages(),
             QStringList{QStringLiteral("Pozitia 1 (%1) nu are completat %2: documentul nu se poate conta.")
                             .arg(kArticolNume, lipsa)});
    QCOMPARE(m_fx.rows(QStringLiteral("select scv, articol, conts, conta from doc_poz where nr_doc = 'EL-4'")),
             QStringList{QStringLiteral("1|%1|%2|<null>")
                             .arg(kArticolNume,
                                  conts == QLatin1String("null") ? QStringLiteral("<null>") : QStringLiteral("628"))});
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
             QStringList{QStringLiteral("%1|%2|30").arg(data.toString(Qt::ISODate), scadenta.toString(Qt::ISODate))});
    // the days shown are the stored dates' days
    for (const char* days : {"ZileScadenta", "edtZileScadenta"}) {
        if (auto* e = ed->findChild<QLineEdit*>(QString::fromLatin1(days)))
            QCOMPARE(e->text(), QStringLiteral("30"));
        if (auto* s = ed->findChild<QSpinBox*>(QString::fromLatin1(days)))
            QCOMPARE(s->value(), 30);
    }
}

void TstEditorLines::valuesTheColumnsCannotHoldAreRefused_data()
{
    addEditorRows(m_typed);
}

// Every number, date and text cell of a line the clerk can type, given what
// its column cannot hold (letters, NaN, a fraction in a whole number, a number
// past the column's digits or past what the books' totals hold, a day the
// calendar does not have, a text one character longer than the column):
// refused in the cell, naming the column, and nothing of the document moves.
// A text pasted into the header's remarks longer than their column is refused
// whole too, not cut. An editor whose lines name no article (a customs
// declaration's taxes, a transport order's places) is tried on the first
// line of a document it shows with lines.
void TstEditorLines::valuesTheColumnsCannotHoldAreRefused()
{
    QFETCH(QString, editor);
    QString nr = QStringLiteral("EL-7");
    docbase::DocumentEditorForm* ed = nullptr;
    if (m_withLines.contains(editor)) {
        ed = openDocument(editor, nr);
        QVERIFY2(ed, qPrintable(m_fx.dialogs().messages().join(u'\n')));
        grid::DataGrid* g = ed->gridPoz;
        test::insertLine(g);
        QVERIFY(test::typeCell(g, QStringLiteral("articol"), kArticolNume));
        QVERIFY(test::typeCell(g, QStringLiteral("cant"), QStringLiteral("6")));
        if (g->columnOfField(QStringLiteral("pret")) >= 0)
            QVERIFY(test::typeCell(g, QStringLiteral("pret"), QStringLiteral("100")));
        g->navigator()->button(grid::Navigator::Post)->click();
        QVERIFY2(ed->dsDocPoz->state() == db::Dataset::Browse, qPrintable(m_fx.dialogs().messages().join(u'\n')));
    } else {
        m_fx.start();
        core::gSchimbarePunctLucru = true;
        m_fx.addDocumentsWithLines();
        ed = m_fx.openEditorOnLines(editor);
        QVERIFY2(ed, qPrintable(m_fx.dialogs().messages().join(u'\n')));
        nr = ed->dsDoc->value(QStringLiteral("nr_doc")).toString();
        test::showPageOf(ed->gridPoz);
        ed->gridPoz->view()->setFocus();
        ed->gridPoz->view()->setCurrentIndex(ed->gridPoz->view()->model()->index(0, 0));
    }
    grid::DataGrid* g = ed->gridPoz;
    const QString positions = ed->spec().positionsTable;
    const QString before = stored(nr, positions);
    QTreeView* v = g->view();

    // What each column of the lines' table holds, as the catalogue says:
    // digits before the decimal point of a numeric(p, s); a number of the
    // server's own range goes into the totals, numeric(15,2); a text's width.
    const QString table = ed->spec().positionsTable;
    QStringList tried, wrong;
    for (int c = 0; c < g->columnCount(); ++c) {
        const grid::ColumnSpec& col = g->column(c);
        const db::Field* f = ed->dsDocPoz->findField(col.field);
        if (!col.visible || col.readOnly || !f || f->readOnly || !f->belongsToUpdateTable())
            continue;
        const QString kind = m_fx.value(
            QStringLiteral("select concat_ws(';', data_type, coalesce((numeric_precision - numeric_scale)::text, ''), "
                           "coalesce(character_maximum_length::text, '')) "
                           "from information_schema.columns where table_name = '%1' and column_name = '%2'")
                .arg(table, f->tableColumn()));
        const QStringList k = kind.split(u';');
        const QString caption = !col.caption.isEmpty()       ? col.caption
                                : !f->displayLabel.isEmpty() ? f->displayLabel
                                                             : col.field;
        QList<QPair<QString, QString>> cases; // typed, said
        if (k[0] == QLatin1String("numeric") || k[0] == QLatin1String("double precision")
            || k[0] == QLatin1String("real")) {
            const int digits = k.value(1).isEmpty() ? 13 : k.value(1).toInt();
            const auto tooBig = [&](const QString& typed) {
                return QStringLiteral("Valoarea %1 nu incape in campul %2: sunt admise numere de cel mult %3 cifre "
                                      "inainte de virgula.")
                    .arg(typed, caption)
                    .arg(digits);
            };
            for (const char* letters : {"abc", "NaN"})
                cases << qMakePair(QString::fromLatin1(letters),
                                   QStringLiteral("'%1' nu este o valoare valida pentru campul %2")
                                       .arg(QString::fromLatin1(letters), caption));
            for (const QString& big : {QStringLiteral("1e308"), QStringLiteral("-1e308"), QString(digits + 1, u'9')})
                cases << qMakePair(big, tooBig(big));
        } else if (k[0] == QLatin1String("integer") || k[0] == QLatin1String("smallint")
                   || k[0] == QLatin1String("bigint")) {
            for (const char* letters : {"abc", "1,5"})
                cases << qMakePair(QString::fromLatin1(letters),
                                   QStringLiteral("'%1' nu este o valoare valida pentru campul %2")
                                       .arg(QString::fromLatin1(letters), caption));
        } else if (k[0] == QLatin1String("date")) {
            // a cell words it as for any value it cannot read
            cases << qMakePair(QStringLiteral("31.02.2026"),
                               QStringLiteral("'31.02.2026' nu este o valoare valida pentru campul %1").arg(caption));
        } else if (k[0] == QLatin1String("character varying") && !k.value(2).isEmpty()) {
            const int width = k.value(2).toInt();
            cases << qMakePair(QString(width + 1, u'x'),
                               QStringLiteral("%1 nu poate depasi %2 caractere!").arg(caption).arg(width));
        }
        for (const auto& [typed, said] : cases) {
            m_fx.dialogs().clear();
            tried << col.field + u' ' + typed.left(20);
            if (!test::typeCell(g, col.field, typed)) {
                wrong << col.field + QStringLiteral(": no cell to type in");
                continue;
            }
            QTest::qWaitFor([this] { return !m_fx.dialogs().messages().isEmpty(); }, 1000);
            if (m_fx.dialogs().messages() != QStringList{said})
                wrong << col.field + u' ' + typed.left(20) + QStringLiteral(" -> ")
                             + m_fx.dialogs().messages().join(u'/');
            // the cell is given up as the clerk gives it up
            if (QLineEdit* box = test::cellBox(v))
                QTest::keyClick(box, Qt::Key_Escape);
            QTRY_VERIFY(!v->indexWidget(v->currentIndex()));
        }
    }
    if (ed->dsDocPoz->isEditing())
        g->navigator()->button(grid::Navigator::Cancel)->click();
    qInfo("%s: %s", qPrintable(editor), qPrintable(tried.join(u',')));
    QVERIFY2(tried.size() >= 5, qPrintable(tried.join(u',')));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    QCOMPARE(stored(nr, positions), before);

    // ten thousand characters pasted into the remarks
    if (QLineEdit* obs = ed->edit(QStringLiteral("obs_txt"))) {
        m_fx.dialogs().clear();
        const QString pasted(10000, u'o');
        test::focusBox(obs);
        obs->selectAll();
        obs->insert(pasted);
        QTest::keyClick(obs, Qt::Key_Tab);
        QCOMPARE(m_fx.dialogs().messages(), QStringList{QStringLiteral("%1 nu poate depasi 200 caractere!")
                                                            .arg(ed->dsDoc->fieldCaption(QStringLiteral("obs_txt")))});
        QCOMPARE(obs->text(), pasted);
        if (ed->dsDoc->isEditing())
            ed->dsDoc->cancel();
        QCOMPARE(stored(nr, positions), before);
    }
}

void TstEditorLines::lineTheTotalsCannotHoldIsNotWritten_data()
{
    QTest::addColumn<QString>("editor");
    m_fx.start();
    for (const QString& e : m_withLines)
        if (test::editorOf(e)->gridPoz->columnOfField(QStringLiteral("pret")) >= 0)
            QTest::addRow("%s", qPrintable(e)) << e;
    m_fx.stop();
}

// Each of quantity and price fits its column, their product does not fit the
// document's total: the line and the totals it would move are one write, so
// neither is stored and the clerk's line stays to be mended.
void TstEditorLines::lineTheTotalsCannotHoldIsNotWritten()
{
    QFETCH(QString, editor);
    const QString nr = QStringLiteral("EL-9");
    docbase::DocumentEditorForm* ed = openDocument(editor, nr);
    QVERIFY2(ed, qPrintable(m_fx.dialogs().messages().join(u'\n')));
    const QString before = stored(nr);
    grid::DataGrid* g = ed->gridPoz;
    test::insertLine(g);
    QVERIFY(test::typeCell(g, QStringLiteral("articol"), kArticolNume));
    QVERIFY(test::typeCell(g, QStringLiteral("cant"), QStringLiteral("999999999999")));
    QVERIFY(test::typeCell(g, QStringLiteral("pret"), QStringLiteral("999999999999")));
    m_fx.dialogs().clear();
    g->navigator()->button(grid::Navigator::Post)->click();
    // a kind whose header sums its lines is refused by the database as the
    // header's goods value is written, naming it; any other by the editor
    // as the line is
    const QString tipDoc = ed->dsDoc->value(QStringLiteral("tip_doc")).toString();
    const bool headerSumsLines =
        m_fx.value(QStringLiteral("select exists (select 1 from pg_trigger t where t.tgrelid = 'doc_poz'::regclass "
                                  "and t.tgfoid = 'o_doc_valori_trg'::regproc "
                                  "and encode(t.tgargs, 'escape') = '%1' || '\\000')")
                       .arg(tipDoc))
        == QLatin1String("t");
    const QString total =
        m_fx.value(QStringLiteral("select o_suma_cifre_text((999999999999::float8 * 999999999999::float8)::numeric)"));
    QCOMPARE(
        m_fx.dialogs().messages(),
        QStringList{
            headerSumsLines
                ? QStringLiteral("Documentul %1 %2 din %3: Valoarea fara TVA de %4 nu incape in registre "
                                 "(sunt admise cel mult 13 cifre inainte de virgula); nu s-a scris nimic")
                      .arg(tipDoc, nr,
                           ed->dsDoc->value(QStringLiteral("data_doc")).toDate().toString(QStringLiteral("dd.MM.yyyy")),
                           total)
                : QStringLiteral("Linia face totalul documentului mai mare decat pot tine registrele (cel "
                                 "mult 13 cifre inainte de virgula): nu s-a scris nimic. Verificati "
                                 "cantitatea si pretul.")});
    QCOMPARE(ed->dsDocPoz->state(), db::Dataset::Insert);
    QCOMPARE(ed->dsDocPoz->value(QStringLiteral("cant")).toDouble(), 999999999999.0);
    QCOMPARE(stored(nr), before);
    g->navigator()->button(grid::Navigator::Cancel)->click();
}

void TstEditorLines::taxTypedByNameBringsItsAccounts_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("taxa"); // the nomenclature's row; empty: none
    QTest::newRow("as written") << "Taxa de mediu"
                                << "Taxa de mediu";
    QTest::newRow("in other letters") << "TAXA DE MEDIU"
                                      << "Taxa de mediu";
    QTest::newRow("not in the nomenclature") << "Taxa de drum"
                                             << "";
}

// A customs declaration's tax typed by its name in a line of a declaration
// with lines is the nomenclature's tax, with the accounts it holds, as if
// chosen; a name the nomenclature does not have is refused in its cell and
// no line is written.
void TstEditorLines::taxTypedByNameBringsItsAccounts()
{
    QFETCH(QString, typed);
    QFETCH(QString, taxa);
    m_fx.start();
    core::gSchimbarePunctLucru = true;
    m_fx.addDocumentsWithLines();
    docbase::DocumentEditorForm* ed = m_fx.openEditorOnLines(QStringLiteral("TfrmDVI"));
    QVERIFY2(ed, qPrintable(m_fx.dialogs().messages().join(u'\n')));
    const QString key = test::keyOf(ed);
    const QString taxes = QStringLiteral("select concat_ws('|', imp_taxa, valoare::float8, conts, conta) "
                                         "from dvi_chelt where %1 order by imp_taxa")
                              .arg(key);
    QStringList expected = m_fx.rows(taxes);
    QVERIFY(!expected.isEmpty());
    grid::DataGrid* g = ed->gridPoz;
    test::insertLine(g);
    QCOMPARE(ed->dsDocPoz->state(), db::Dataset::Insert);
    m_fx.dialogs().clear();
    QVERIFY(test::typeCell(g, QStringLiteral("imp_taxa"), typed));
    if (taxa.isEmpty()) {
        const QString refuz = QStringLiteral("Taxa '%1' nu exista in nomenclator!").arg(typed);
        QTRY_COMPARE(m_fx.dialogs().messages(), QStringList{refuz});
        QCOMPARE(test::cellText(g->view()), typed);
        QTest::keyClick(test::cellBox(g->view()), Qt::Key_Escape);
        if (ed->dsDocPoz->isEditing())
            g->navigator()->button(grid::Navigator::Cancel)->click();
    } else {
        QVERIFY(test::typeCell(g, QStringLiteral("valoare"), QStringLiteral("125,5")));
        g->navigator()->button(grid::Navigator::Post)->click();
        QCOMPARE(m_fx.dialogs().messages(), QStringList());
        QCOMPARE(ed->dsDocPoz->state(), db::Dataset::Browse);
        expected << m_fx.rows(QStringLiteral("select concat_ws('|', imp_taxa, 125.5::float8, conts, conta) "
                                             "from imp_taxa where imp_taxa = '%1'")
                                  .arg(taxa));
        expected.sort();
    }
    QCOMPARE(m_fx.rows(taxes), expected);
}

void TstEditorLines::saveAgainstAHeldDocumentEndsAtTheBound_data()
{
    addEditorRows(m_withLines);
}

// Another clerk holds the document (his transaction has its row): the save
// waits no longer than the session's bound, says who holds what, keeps the
// typed value on the screen and writes nothing; once he lets go, the same
// save stands.
void TstEditorLines::saveAgainstAHeldDocumentEndsAtTheBound()
{
    QFETCH(QString, editor);
    const QString nr = QStringLiteral("EL-8");
    docbase::DocumentEditorForm* ed = openDocument(editor, nr);
    QVERIFY2(ed, qPrintable(m_fx.dialogs().messages().join(u'\n')));
    db::Dataset& d = *ed->dsDoc;
    const QString tip = d.value(QStringLiteral("tip_doc")).toString();
    const QString before = stored(nr);
    const std::unique_ptr<db::Connection> other = m_fx.db().connect();
    other->execRaw(QStringLiteral("begin; select 1 from doc where nr_doc = 'EL-8' for update"));
    const QString typed = QStringLiteral("Tastat cat timp documentul era tinut");
    d.setValue(QStringLiteral("obs_txt"), typed);
    m_fx.dialogs().clear();
    QElapsedTimer waited;
    waited.start();
    ed->navAntet->button(ui::RecordNavigator::Post)->click();
    const qint64 ms = waited.elapsed();
    other->execRaw(QStringLiteral("rollback"));
    QCOMPARE(m_fx.dialogs().messages(),
             QStringList{QStringLiteral("Alt utilizator lucreaza acum la documentul %1 EL-8 si il tine blocat; nu s-a "
                                        "scris nimic. Valorile introduse au ramas pe ecran: incercati din nou peste "
                                        "putin timp.")
                             .arg(tip)});
    QVERIFY2(ms >= kLockBoundMs && ms < kLockBoundMs + 3000, qPrintable(QString::number(ms)));
    QCOMPARE(d.state(), db::Dataset::Edit);
    QCOMPARE(d.value(QStringLiteral("obs_txt")).toString(), typed);
    QCOMPARE(stored(nr), before);
    QVERIFY(!QGuiApplication::overrideCursor());

    m_fx.dialogs().clear();
    ed->navAntet->button(ui::RecordNavigator::Post)->click();
    QCOMPARE(m_fx.dialogs().messages(), QStringList());
    QCOMPARE(d.state(), db::Dataset::Browse);
    QCOMPARE(m_fx.value(QStringLiteral("select obs_txt from doc where nr_doc = 'EL-8'")), typed);
}

YRK_TEST_MAIN(TstEditorLines)
#include "tst_editorlines.moc"
