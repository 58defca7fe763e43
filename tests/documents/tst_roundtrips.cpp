// A clerk at a branch reaches the database over a slow link: what counts is
// how many times each of his actions waits for the server. The round trips
// of the editors' everyday actions are counted (never timed) and held to
// their budgets on the invoice editor and two other editors of the registry:
// a line changed and posted, the header changed and saved, the search list
// moved to another document with the editor following it (the search list,
// or the editor's own when its header is the list). A list that shows
// the editor's documents learns of a save by the saved row alone. Opening a
// document with its lines is held to its budget on every editor of the
// registry.

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "docbase/documenteditorform.h"
#include "docbase/editorlistcompanion.h"
#include "docbase/searchlistform.h"
#include "editorwalk.h"
#include "invoices/invoicefixture.h"
#include "orders/frmcmrfurn.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/dbcontrols.h"
#include "support/testmain.h"
#include "support/tripcount.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QTest>

using namespace yrk;

namespace {

using test::TripCount;

// The editors the budgets are held on: the invoice editor and two others of
// the registry, one with a search list of its own and one without.
const QStringList kEditors = {QStringLiteral("TfrmFurnizorFactFI"), QStringLiteral("TfrmFurnizorFacturiInterne"),
                              QStringLiteral("TfrmAVZ_F")};

// A row of data for each editor the budgets are held on.
void budgetEditorRows()
{
    QTest::addColumn<QString>("editor");
    for (const QString& e : kEditors)
        QTest::addRow("%s", qPrintable(e)) << e;
}

constexpr qint64 kPostLineBudget = 4;
constexpr qint64 kSaveHeaderBudget = 4;
constexpr qint64 kMoveListBudget = 6;

// Opening a document with its lines: the editor's first showing (the lists
// of the session's lookups, a lookup read once a session, ride with it) and
// another document opened in the editor already shown, or shown again.
constexpr qint64 kFirstShowingBudget = 2;
constexpr qint64 kOpenDocumentBudget = 4;
// The same on every editor of the registry whose documents have lines,
// each action of the clerk that opens one (the showing, the search that
// shows nothing before it, another document handed over).
constexpr qint64 kEveryEditorOpeningBudget = 3;

// A filter typed key by key, each key within the pause of the one before:
// whether the typing waited for the server not once.
bool typedWithinThePause(QLineEdit* filter, const QString& text, test::FixedClock& clock, const QString& what)
{
    TripCount count;
    for (const QChar c : text) {
        QTest::keyClicks(filter, QString(c));
        clock.advance(ui::kTypingPauseMs / 2);
        QCoreApplication::processEvents();
    }
    qInfo("%s: type a filter of %lld letters %lld trips", qPrintable(what), qint64(text.size()), count.trips());
    return count.within(0);
}

// A copy of a document and its lines numbered `nr_doc` + "B", beside it.
void copyBeside(test::InvoiceFixture& fx, const QString& key)
{
    fx.exec(QStringLiteral(
                "insert into doc select (jsonb_populate_record(null::doc, to_jsonb(d) || jsonb_build_object('nr_doc', "
                "d.nr_doc || 'B', 'doc_id', (select max(doc_id) from doc) + 1))).* from doc d where %1; "
                "insert into doc_poz select (jsonb_populate_record(null::doc_poz, to_jsonb(p) || "
                "jsonb_build_object('nr_doc', p.nr_doc || 'B'))).* from doc_poz p where %1")
                .arg(key));
}

// The key of the row the dataset stands on, as a condition.
QString keyCondition(const db::Dataset& ds)
{
    return QStringLiteral("data_doc = '%1' and tip_doc = '%2' and nr_doc = '%3'")
        .arg(ds.value(QStringLiteral("data_doc")).toDate().toString(Qt::ISODate),
             ds.value(QStringLiteral("tip_doc")).toString(), ds.value(QStringLiteral("nr_doc")).toString());
}

// A header field of the document's own table the clerk may type free text
// in, present in every editor's header.
QString freeTextField(const db::Dataset& doc)
{
    for (const char* name : {"obs_txt", "nr_doc_scanat", "partener_persoana_contact", "cine_preda"})
        if (const db::Field* f = doc.findField(QString::fromLatin1(name));
            f && f->belongsToUpdateTable() && !f->readOnly)
            return f->name();
    return {};
}

// The line's field the clerk changes: its quantity, else its price.
QString changedLineField(const db::Dataset& lines)
{
    for (const char* name : {"cant", "pret"})
        if (const db::Field* f = lines.findField(QString::fromLatin1(name));
            f && f->belongsToUpdateTable() && !f->readOnly)
            return f->name();
    return {};
}

// The number of another document of the list the clerk types into its
// filter: one the document the list stands on does not begin with, so that
// the typing leaves it; the editor's own sibling ("...B") first.
QString otherNumber(const db::Dataset& rows, const QString& current)
{
    QString found;
    for (int r = 0; r < rows.recordCount(); ++r) {
        const QString nr = rows.valueAt(r, rows.findField(QStringLiteral("nr_doc"))->index()).toString();
        if (nr.isEmpty() || current.startsWith(nr, Qt::CaseInsensitive))
            continue;
        if (nr.startsWith(current) || found.isEmpty())
            found = nr;
    }
    return found;
}

} // namespace

class TstRoundTrips : public test::RegistryEditorTest {
    Q_OBJECT
private slots:
    void actionsKeepTheirBudgets_data();
    void actionsKeepTheirBudgets();
    void linkDroppedInALinesPost_data();
    void linkDroppedInALinesPost();
    void typingInAHeaderWaitsForNothing_data();
    void typingInAHeaderWaitsForNothing();
    void typingAFilterWaitsForNothing_data();
    void typingAFilterWaitsForNothing();
    void openingKeepsItsBudget_data();
    void openingKeepsItsBudget();
    void everyEditorOpensWithinItsBudget_data();
    void everyEditorOpensWithinItsBudget();
    void typingAFilterOverAMasterWaitsForNothing_data();
    void typingAFilterOverAMasterWaitsForNothing();

private:
    docbase::DocumentEditorForm* openOnLines(const QString& editor);
};

docbase::DocumentEditorForm* TstRoundTrips::openOnLines(const QString& editor)
{
    startWalk();
    m_fx.addDocumentsWithLines();
    // a second document of each kind beside it, for the list to move to
    m_fx.exec(QStringLiteral(
        "insert into doc select (jsonb_populate_record(null::doc, to_jsonb(d) || jsonb_build_object('nr_doc', "
        "d.nr_doc || 'B', 'doc_id', (select max(doc_id) from doc) + row_number() over ()))).* from doc d "
        "where d.nr_doc like 'LN-%'; "
        "insert into doc_poz select (jsonb_populate_record(null::doc_poz, to_jsonb(p) || "
        "jsonb_build_object('nr_doc', p.nr_doc || 'B'))).* from doc_poz p where p.nr_doc like 'LN-%'"));
    docbase::DocumentEditorForm* ed = m_fx.openEditorOnLines(editor);
    QCoreApplication::processEvents();
    return ed;
}

void TstRoundTrips::actionsKeepTheirBudgets_data()
{
    budgetEditorRows();
}

void TstRoundTrips::actionsKeepTheirBudgets()
{
    QFETCH(QString, editor);
    QVERIFY(m_editors.contains(editor));
    docbase::DocumentEditorForm* ed = openOnLines(editor);
    QVERIFY2(ed, "the editor shows no document with lines");
    db::Dataset& lines = *ed->dsDocPoz;
    db::Dataset& doc = *ed->dsDoc;

    // a line's quantity one more, posted
    const QString lineField = changedLineField(lines);
    QVERIFY(!lineField.isEmpty());
    lines.edit();
    lines.setValue(lineField, lines.value(lineField).toDouble() + 1);
    {
        TripCount count;
        lines.post();
        QCoreApplication::processEvents();
        qInfo("%s: post a line %lld trips", qPrintable(editor), count.trips());
        QVERIFY(count.within(kPostLineBudget));
        QCOMPARE(count.sessions(), 0);
    }
    QCOMPARE(lines.state(), db::Dataset::Browse);

    // the header's free text changed, saved
    const QString headerField = freeTextField(doc);
    QVERIFY(!headerField.isEmpty());
    doc.edit();
    doc.setValue(headerField, QStringLiteral("legatura lenta"));
    {
        TripCount count;
        doc.post();
        QCoreApplication::processEvents();
        qInfo("%s: save the header %lld trips", qPrintable(editor), count.trips());
        QVERIFY(count.within(kSaveHeaderBudget));
    }
    QCOMPARE(doc.value(headerField).toString(), QStringLiteral("legatura lenta"));

    // the list moved to another document, the editor following it
    auto* search =
        dynamic_cast<docbase::SearchListForm*>(ui::FormRegistry::instance().existing(ed->spec().searchListClass));
    db::Dataset& rows = search ? *search->list() : doc;
    QVERIFY2(rows.isOpen() && rows.recordCount() > 1, "the list holds one document");
    const int other = rows.currentRow() == 0 ? 2 : 1;
    {
        TripCount count;
        rows.setRecNo(other);
        QCoreApplication::processEvents();
        qInfo("%s: move the list %lld trips", qPrintable(editor), count.trips());
        QVERIFY(count.within(kMoveListBudget));
    }
    QCOMPARE(doc.value(QStringLiteral("nr_doc")), rows.value(QStringLiteral("nr_doc")));
}

void TstRoundTrips::linkDroppedInALinesPost_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("dropBefore"); // the statement the link drops before
    for (const QString& e : kEditors) {
        QTest::addRow("%s, before the write", qPrintable(e)) << e << "update doc_poz";
        QTest::addRow("%s, before the COMMIT", qPrintable(e)) << e << "COMMIT";
    }
}

// The link to the server drops while a line is being saved, before its
// write leaves or between the write and its COMMIT: the line is stored
// whole or not at all (here not at all), the clerk reads in Romanian that
// the link broke, the typed quantity stays in the line; the next save opens
// a new session and stores it.
void TstRoundTrips::linkDroppedInALinesPost()
{
    QFETCH(QString, editor);
    QFETCH(QString, dropBefore);
    docbase::DocumentEditorForm* ed = openOnLines(editor);
    QVERIFY(ed);
    db::Dataset& lines = *ed->dsDocPoz;
    const QString field = changedLineField(lines);
    const QString where =
        test::keyOf(ed) + QStringLiteral(" and scv = %1").arg(lines.value(QStringLiteral("scv")).toInt());
    const QString stored = m_fx.value(QStringLiteral("select %1 from doc_poz where %2").arg(field, where));
    const double typed = stored.toDouble() + 1;
    db::Connection* conn = lines.connection();
    const QString pid = conn->scalar(QStringLiteral("select pg_backend_pid()")).toString();

    bool dropped = false;
    db::Connection::setStatementListener([&](const QByteArray& sql) {
        if (dropped || !sql.startsWith(dropBefore.toUtf8()))
            return;
        dropped = true;
        m_fx.exec(QStringLiteral("select pg_terminate_backend(%1)").arg(pid));
    });
    const auto quiet = qScopeGuard([] { db::Connection::setStatementListener(nullptr); });
    m_fx.dialogs().clear();
    lines.edit();
    lines.setValue(field, typed);
    // as the grid's save reports what it meets
    core::runReported([&] { ed->gridPoz->postRecord(); });
    db::Connection::setStatementListener(nullptr);
    QVERIFY(dropped);

    QCOMPARE(m_fx.value(QStringLiteral("select %1 from doc_poz where %2").arg(field, where)), stored);
    const QStringList said = m_fx.dialogs().messages();
    QCOMPARE(said.size(), 1);
    QVERIFY2(said.first().contains(QLatin1String("Legatura cu serverul")), qPrintable(said.first()));
    QVERIFY2(test::serverWords(said).isEmpty(), qPrintable(said.first()));
    QVERIFY(lines.isEditing());
    QCOMPARE(lines.value(field).toDouble(), typed);

    // a new session, the same line saved
    m_fx.dialogs().clear();
    core::runReported([&] { ed->gridPoz->postRecord(); });
    QCOMPARE(m_fx.dialogs().messages(), QStringList());
    QCOMPARE(lines.state(), db::Dataset::Browse);
    QCOMPARE(m_fx.value(QStringLiteral("select %1 from doc_poz where %2").arg(field, where)).toDouble(), typed);
    QVERIFY(conn->scalar(QStringLiteral("select pg_backend_pid()")).toString() != pid);
}

void TstRoundTrips::typingInAHeaderWaitsForNothing_data()
{
    editorRows();
}

// Letters typed into a header box, and the box left, wait for the server
// not once, in every editor of the registry: the figures the editor shows
// stand as they were read for the document until it is saved or read again.
void TstRoundTrips::typingInAHeaderWaitsForNothing()
{
    QFETCH(QString, editor);
    docbase::DocumentEditorForm* ed = openOnLines(editor);
    if (!ed)
        QSKIP("the editor shows no document with lines");
    db::Dataset& doc = *ed->dsDoc;
    const auto typable = [&](const QString& f) {
        const db::Field* field = doc.findField(f);
        ui::DbEdit* box = ed->edit(f);
        return field && field->belongsToUpdateTable() && !field->readOnly && field->type() == db::FieldType::String
               && box && box->isVisibleTo(ed) && box->isEnabled() && !box->isReadOnly() && !ed->lookupButton(f);
    };
    // a box of free text, else any box of text the clerk types without a
    // chooser
    QString field = freeTextField(doc);
    for (const QString& f : test::typedHeaderFields(ed))
        if (!typable(field) && typable(f))
            field = f;
    if (!typable(field))
        QSKIP("the header has no box of text");
    ui::DbEdit* box = ed->edit(field);
    const QString before = doc.value(field).toString();
    box->setFocus();
    {
        TripCount count;
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClicks(box, QStringLiteral(" tastat"));
        QTest::keyClick(box, Qt::Key_Tab);
        QCoreApplication::processEvents();
        qInfo("%s: type into the header %lld trips", qPrintable(editor), count.trips());
        QVERIFY(count.within(0));
    }
    QCOMPARE(doc.value(field).toString(), before + QStringLiteral(" tastat"));
    doc.cancel();
}

void TstRoundTrips::typingAFilterWaitsForNothing_data()
{
    budgetEditorRows();
}

// A filter typed key by key into the list the editor follows waits for the
// server not once: the editor follows the filtered list once the typing
// pauses, to the one document the list then stands on, as a move of the
// list does; a line being typed in the editor keeps it where it is.
void TstRoundTrips::typingAFilterWaitsForNothing()
{
    QFETCH(QString, editor);
    QVERIFY(m_editors.contains(editor));
    docbase::DocumentEditorForm* ed = openOnLines(editor);
    QVERIFY2(ed, "the editor shows no document with lines");
    db::Dataset& doc = *ed->dsDoc;
    test::FixedClock& clock = m_fx.ui().clock();

    // the list the editor follows: its search list, or the editor's own
    // list when its header is that list
    ui::Form* list = ui::FormRegistry::instance().get(ed->spec().searchListClass);
    auto* search = dynamic_cast<docbase::SearchListForm*>(list);
    auto* companion = dynamic_cast<docbase::EditorListCompanion*>(list);
    QVERIFY2(search || companion, qPrintable(ed->spec().searchListClass));
    list->show();
    QCoreApplication::processEvents();
    db::Dataset& rows = search ? *search->list() : doc;
    QVERIFY(rows.isOpen());
    QLineEdit* filter = nullptr;
    if (search) {
        const int column = search->grid()->columnOfField(QStringLiteral("nr_doc"));
        filter = search->grid()->findChild<QLineEdit*>(QStringLiteral("filterRow_%1").arg(column));
    } else {
        companion->cmbColoana->setCurrentText(QStringLiteral("nr_doc"));
        filter = companion->edtFiltru;
    }
    QVERIFY(filter);
    const QString shown = doc.value(QStringLiteral("nr_doc")).toString();
    const QString typed = otherNumber(rows, shown);
    QVERIFY2(typed.size() > 3, qPrintable(typed));

    // a line being typed in the editor: the filter leads the list away, and
    // once the typing pauses the editor's guard speaks before it would
    // leave; the editor stays on its document, the line as typed
    db::Dataset& lines = *ed->dsDocPoz;
    const QString lineField = changedLineField(lines);
    QVERIFY(!lineField.isEmpty());
    lines.edit();
    const double typedValue = lines.value(lineField).toDouble() + 1;
    lines.setValue(lineField, typedValue);
    m_fx.dialogs().clear();
    filter->setFocus();
    QTest::keyClicks(filter, typed);
    QCOMPARE(m_fx.dialogs().messages(), QStringList());
    clock.advance(ui::kTypingPauseMs);
    QCoreApplication::processEvents();
    QCOMPARE(m_fx.dialogs().messages().size(), 1);
    QCOMPARE(doc.value(QStringLiteral("nr_doc")).toString(), shown);
    QVERIFY(lines.isEditing());
    QCOMPARE(lines.value(lineField).toDouble(), typedValue);
    lines.cancel();
    // the filter emptied, the list back on the editor's document
    filter->selectAll();
    QTest::keyClick(filter, Qt::Key_Backspace);
    clock.advance(ui::kTypingPauseMs);
    QVERIFY(rows.locate({QStringLiteral("nr_doc")}, {shown}));
    QCoreApplication::processEvents();
    QCOMPARE(doc.value(QStringLiteral("nr_doc")).toString(), shown);

    // the filter typed key by key, each key within the pause of the one
    // before: the list moves, the editor waits
    QVERIFY(typedWithinThePause(filter, typed, clock, editor));
    QCOMPARE(doc.value(QStringLiteral("nr_doc")).toString(), shown);
    {
        TripCount count;
        clock.advance(ui::kTypingPauseMs - ui::kTypingPauseMs / 2);
        QCoreApplication::processEvents();
        qInfo("%s: the editor follows the filtered list %lld trips", qPrintable(editor), count.trips());
        QVERIFY(count.within(kMoveListBudget));
    }
    QVERIFY2(rows.value(QStringLiteral("nr_doc")).toString().startsWith(typed, Qt::CaseInsensitive),
             qPrintable(rows.value(QStringLiteral("nr_doc")).toString()));
    QCOMPARE(doc.value(QStringLiteral("nr_doc")), rows.value(QStringLiteral("nr_doc")));
    QCOMPARE(ed->dsDocPoz->param(QStringLiteral("nr_doc")).toString(), rows.value(QStringLiteral("nr_doc")).toString());
}

void TstRoundTrips::openingKeepsItsBudget_data()
{
    budgetEditorRows();
}

// The clerk opens a document with its lines: from the search list's
// "Editeaza" (or, where the header is the list of a period, the editor and
// its list from the menu, standing on the period's first document), each
// showing in a fixed number of round trips, whatever the rows of the list;
// then another document handed over to the editor already shown, and the
// editor closed and opened again.
void TstRoundTrips::openingKeepsItsBudget()
{
    QFETCH(QString, editor);
    QVERIFY(m_editors.contains(editor));
    startWalk();
    m_fx.addDocumentsWithLines();
    auto* ed = dynamic_cast<docbase::DocumentEditorForm*>(ui::FormRegistry::instance().get(editor));
    QVERIFY(ed);
    ui::Form* list = ui::FormRegistry::instance().get(ed->spec().searchListClass);
    auto* search = dynamic_cast<docbase::SearchListForm*>(list);
    auto* companion = dynamic_cast<docbase::EditorListCompanion*>(list);
    QVERIFY(search || companion);
    const auto withLines = [&](const db::Dataset& ds) {
        return m_fx.value(QStringLiteral("select count(*) from doc_poz where %1").arg(keyCondition(ds))).toInt() > 0;
    };
    const auto showsLines = [ed] { return ed->dsDocPoz->isOpen() && !ed->dsDocPoz->isEmpty(); };

    QString opened; // "tip_doc nr_doc" of the document the first showing stands on
    if (search) {
        search->show();
        search->btnCauta->click();
        db::Dataset& rows = *search->list();
        for (int row = 1; row <= rows.recordCount() && !withLines(rows); ++row)
            rows.setRecNo(row);
        QVERIFY2(rows.recordCount() > 0 && withLines(rows), "the list holds no document with lines");
        opened = rows.value(QStringLiteral("nr_doc")).toString();
        copyBeside(m_fx, keyCondition(rows));
    } else {
        // the period's list holds several invoices: none of them is read
        // again row by row
        for (const char* suffix : {"", "B"})
            copyBeside(m_fx, QStringLiteral("nr_doc = 'LN-%1%2'").arg(ed->spec().tipDoc, QLatin1String(suffix)));
    }
    {
        TripCount count;
        if (search) {
            search->Editeaza();
        } else {
            // as the menu opens them: the editor, then its list
            ed->show();
            companion->show();
        }
        QCoreApplication::processEvents();
        qInfo("%s: first showing %lld trips", qPrintable(editor), count.trips());
        QVERIFY(count.within(kFirstShowingBudget));
        QCOMPARE(count.sessions(), 0);
    }
    QVERIFY(ed->isVisible());
    QVERIFY2(showsLines(), "the editor shows no lines");
    if (search)
        QCOMPARE(ed->dsDoc->value(QStringLiteral("nr_doc")).toString(), opened);
    else
        QVERIFY(ed->dsDoc->recordCount() >= 3);

    // another document handed over to the editor shown (where the header
    // is the period's list: the list read again, on its first document)
    const QDate data = ed->dsDoc->value(QStringLiteral("data_doc")).toDate();
    const QString tip = ed->dsDoc->value(QStringLiteral("tip_doc")).toString();
    const QString other = ed->dsDoc->value(QStringLiteral("nr_doc")).toString() + u'B';
    {
        TripCount count;
        ed->setDocumentKey(data, tip, other);
        ed->reopenDocument();
        QCoreApplication::processEvents();
        qInfo("%s: another document opened %lld trips", qPrintable(editor), count.trips());
        QVERIFY(count.within(kOpenDocumentBudget));
    }
    QVERIFY2(showsLines(), "the editor shows no lines");
    if (search)
        QCOMPARE(ed->dsDoc->value(QStringLiteral("nr_doc")).toString(), other);

    // closed and opened again: the session's lookups are not read again
    QVERIFY(ed->close());
    QVERIFY(!ed->isVisible());
    {
        TripCount count;
        if (search) {
            search->Editeaza();
        } else {
            ed->show();
            companion->show();
        }
        QCoreApplication::processEvents();
        qInfo("%s: shown again %lld trips", qPrintable(editor), count.trips());
        QVERIFY(count.within(kOpenDocumentBudget));
    }
    QVERIFY2(showsLines(), "the editor shows no lines");
}

void TstRoundTrips::everyEditorOpensWithinItsBudget_data()
{
    editorRows();
}

// Every editor of the registry whose documents have lines opens one within
// the budget of a document opened over a slow link: as the clerk opens it
// (from its search list's "Editeaza"; the editor and its list from the
// menu; the editor and its own "Cauta"), then another document handed over
// to the editor shown. Each time the editor shows the document and all its
// stored lines.
void TstRoundTrips::everyEditorOpensWithinItsBudget()
{
    QFETCH(QString, editor);
    startWalk();
    m_fx.addDocumentsWithLines();
    auto* ed = dynamic_cast<docbase::DocumentEditorForm*>(ui::FormRegistry::instance().get(editor));
    QVERIFY(ed);
    bool boxes = false;
    for (ui::DbEdit* e : ed->findChildren<ui::DbEdit*>())
        boxes = boxes || e->dataset() == ed->dsDocPoz;
    if (!ed->gridPoz->isVisibleTo(ed) && !boxes)
        QSKIP("its documents have no lines");
    const QString table = ed->spec().positionsTable;
    const auto storedLines = [&](const db::Dataset& ds) {
        return m_fx.value(QStringLiteral("select count(*) from %1 where %2").arg(table, keyCondition(ds))).toInt();
    };
    // the document the header stands on, shown with all its stored lines
    const auto showsItsLines = [&] {
        return ed->isVisible() && ed->dsDoc->isOpen() && ed->dsDoc->currentRow() >= 0 && ed->dsDocPoz->isOpen()
               && !ed->dsDocPoz->isEmpty() && ed->dsDocPoz->recordCount() == storedLines(*ed->dsDoc)
               && ed->dsDocPoz->param(QStringLiteral("nr_doc")) == ed->dsDoc->value(QStringLiteral("nr_doc"));
    };
    // a list (the search list's, or the header's own) moved, uncounted, to
    // a document with lines
    const auto standOnLines = [&](db::Dataset& rows) {
        for (int row = 1; row <= rows.recordCount() && storedLines(rows) == 0; ++row)
            rows.setRecNo(row);
        QCoreApplication::processEvents();
        return rows.recordCount() > 0 && storedLines(rows) > 0;
    };
    ui::Form* list = ui::FormRegistry::instance().get(ed->spec().searchListClass);
    auto* search = dynamic_cast<docbase::SearchListForm*>(list);
    auto* companion = dynamic_cast<docbase::EditorListCompanion*>(list);
    if (search) {
        search->show();
        search->btnCauta->click();
        QVERIFY2(standOnLines(*search->list()), "the search list holds no document with lines");
    }
    {
        TripCount count;
        if (search) {
            search->Editeaza();
        } else {
            ed->show();
            if (companion)
                companion->show();
        }
        QCoreApplication::processEvents();
        qInfo("%s: first showing %lld trips", qPrintable(editor), count.trips());
        QVERIFY(count.within(kEveryEditorOpeningBudget));
        QCOMPARE(count.sessions(), 0);
    }
    // an editor that shows nothing before a search: its list's magnifier,
    // or its own "Cauta"
    if (!search && (!ed->dsDoc->isOpen() || ed->dsDoc->isEmpty())) {
        TripCount count;
        if (companion)
            companion->btnCauta->click();
        else if (QPushButton* cauta = ed->actionButton(QStringLiteral("Cauta")))
            cauta->click();
        QCoreApplication::processEvents();
        qInfo("%s: the search %lld trips", qPrintable(editor), count.trips());
        QVERIFY(count.within(kEveryEditorOpeningBudget));
    }
    QCOMPARE(m_fx.dialogs().messages(), QStringList());
    if (search)
        QCOMPARE(ed->dsDoc->value(QStringLiteral("nr_doc")), search->list()->value(QStringLiteral("nr_doc")));
    else
        QVERIFY2(standOnLines(*ed->dsDoc), "the editor lists no document with lines");
    QVERIFY2(showsItsLines(), qPrintable(keyCondition(*ed->dsDoc)));

    // a copy of the document shown and its lines, "...B", beside it (one
    // transaction: a document is checked with its lines)
    QString copy =
        QStringLiteral(
            "insert into doc select (jsonb_populate_record(null::doc, to_jsonb(d) || jsonb_build_object('nr_doc', "
            "d.nr_doc || 'B', 'doc_id', (select max(doc_id) from doc) + 1))).* from doc d where %1")
            .arg(keyCondition(*ed->dsDoc));
    for (const QString& t : QSet<QString>{QStringLiteral("doc_poz"), table})
        copy += QStringLiteral("; insert into %1 select (jsonb_populate_record(null::%1, to_jsonb(p) || "
                               "jsonb_build_object('nr_doc', p.nr_doc || 'B'))).* from %1 p where %2")
                    .arg(t, keyCondition(*ed->dsDoc));
    m_fx.exec(copy);

    // the copy of the document shown handed over to the editor shown (a
    // header that lists documents reads its list again; one that does not
    // stand on the copy then is moved there, uncounted)
    const QDate data = ed->dsDoc->value(QStringLiteral("data_doc")).toDate();
    const QString tip = ed->dsDoc->value(QStringLiteral("tip_doc")).toString();
    const QString other = ed->dsDoc->value(QStringLiteral("nr_doc")).toString() + u'B';
    QVERIFY2(m_fx.value(QStringLiteral("select count(*) from doc where data_doc = '%1' and tip_doc = '%2' and nr_doc "
                                       "= '%3'")
                            .arg(data.toString(Qt::ISODate), tip, other))
                 == QLatin1String("1"),
             qPrintable(other));
    {
        TripCount count;
        ed->setDocumentKey(data, tip, other);
        ed->reopenDocument();
        QCoreApplication::processEvents();
        qInfo("%s: another document opened %lld trips", qPrintable(editor), count.trips());
        QVERIFY(count.within(kEveryEditorOpeningBudget));
    }
    QCOMPARE(m_fx.dialogs().messages(), QStringList());
    if (ed->dsDoc->value(QStringLiteral("nr_doc")).toString() != other)
        QVERIFY2(ed->dsDoc->locate({QStringLiteral("data_doc"), QStringLiteral("tip_doc"), QStringLiteral("nr_doc")},
                                   {data, tip, other}),
                 "the list read again does not hold the document handed over");
    QCoreApplication::processEvents();
    QCOMPARE(ed->dsDoc->value(QStringLiteral("nr_doc")).toString(), other);
    QVERIFY2(showsItsLines(), qPrintable(keyCondition(*ed->dsDoc)));
}

YRK_TEST_MAIN(TstRoundTrips)
#include "tst_roundtrips.moc"

void TstRoundTrips::typingAFilterOverAMasterWaitsForNothing_data()
{
    QTest::addColumn<QString>("field"); // of the notes' grid, typed into its filter row
    QTest::addColumn<QString>("from");  // the note the screen stands on
    QTest::addColumn<QString>("to");    // the note the typed filter lets through
    QTest::newRow("note's number") << "nr_doc"
                                   << "CMR-1001"
                                   << "CMR-1002";
    QTest::newRow("note's number, from the second") << "nr_doc"
                                                    << "CMR-1002"
                                                    << "CMR-1001";
}

// The consignment notes' screen lists the notes in a grid with a filter row,
// the note's lines and its generated documents following the note the grid
// stands on. A filter typed key by key there waits for the server not once:
// the lines and documents follow once the typing pauses, those of the one
// note the grid then stands on; a line being typed keeps the note, the
// screen's guard asking first.
void TstRoundTrips::typingAFilterOverAMasterWaitsForNothing()
{
    QFETCH(QString, field);
    QFETCH(QString, from);
    QFETCH(QString, to);
    startWalk();
    auto* f = ui::FormRegistry::instance().get<orders::TfrmCMRfurn>(QStringLiteral("TfrmCMRfurn"));
    QVERIFY(f);
    f->show();
    f->dtpCautare->setDate(QDate(2024, 3, 5));
    f->runEntry(QStringLiteral("Cauta"));
    QCoreApplication::processEvents();
    db::Dataset& notes = *f->dsDoc;
    db::Dataset& lines = *f->dsDocPoz;
    db::Dataset& made = *f->dsDocCreare;
    QVERIFY(notes.isOpen() && lines.isOpen() && made.isOpen());
    QVERIFY2(notes.locate(QStringLiteral("nr_doc"), from), qPrintable(from));
    QVERIFY(notes.locate(QStringLiteral("nr_doc"), to));
    QVERIFY(notes.locate(QStringLiteral("nr_doc"), from));
    QCoreApplication::processEvents();
    test::FixedClock& clock = m_fx.ui().clock();
    // the lines and documents shown are those of the note `nr`, all of them
    const auto follow = [&](const QString& nr) {
        QCOMPARE(notes.value(QStringLiteral("nr_doc")).toString(), nr);
        QCOMPARE(lines.param(QStringLiteral("nr_doc")).toString(), nr);
        QCOMPARE(made.param(QStringLiteral("nr_doc")).toString(), nr);
        QCOMPARE(lines.recordCount(),
                 m_fx.value(QStringLiteral("select count(*) from doc_poz where %1").arg(keyCondition(notes))).toInt());
        for (int r = 0; r < lines.recordCount(); ++r)
            QCOMPARE(lines.valueAt(r, lines.field(QStringLiteral("nr_doc")).index()).toString(), nr);
    };
    follow(from);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(lines.recordCount() > 0);
    const int column = f->gridDoc->columnOfField(field);
    auto* filter = f->gridDoc->findChild<QLineEdit*>(QStringLiteral("filterRow_%1").arg(column));
    QVERIFY(filter);

    // a line being typed: the filter leads away from the note, and once the
    // typing pauses the screen's guard speaks before the note would go; the
    // note stays, the line as typed
    lines.edit();
    const double typedValue = lines.value(QStringLiteral("cant")).toDouble() + 1;
    lines.setValue(QStringLiteral("cant"), typedValue);
    m_fx.dialogs().clear();
    filter->setFocus();
    QTest::keyClicks(filter, to);
    QCOMPARE(m_fx.dialogs().messages(), QStringList());
    clock.advance(ui::kTypingPauseMs);
    QCoreApplication::processEvents();
    QCOMPARE(m_fx.dialogs().messages().size(), 1);
    QCOMPARE(notes.value(QStringLiteral("nr_doc")).toString(), from);
    QVERIFY(lines.isEditing());
    QCOMPARE(lines.value(QStringLiteral("cant")).toDouble(), typedValue);
    lines.cancel();
    follow(from);
    if (QTest::currentTestFailed())
        return;
    filter->selectAll();
    QTest::keyClick(filter, Qt::Key_Backspace);
    clock.advance(ui::kTypingPauseMs);
    QCoreApplication::processEvents();
    QCOMPARE(notes.value(QStringLiteral("nr_doc")).toString(), from);

    // the filter typed key by key, each key within the pause of the one
    // before: nothing is read, the note and what follows it stay
    QVERIFY(typedWithinThePause(filter, to, clock, field));
    follow(from);
    if (QTest::currentTestFailed())
        return;
    {
        TripCount count;
        clock.advance(ui::kTypingPauseMs - ui::kTypingPauseMs / 2);
        QCoreApplication::processEvents();
        qInfo("%s: the lines follow the filtered notes %lld trips", qPrintable(field), count.trips());
        QVERIFY(count.within(kMoveListBudget));
    }
    follow(to);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_fx.dialogs().messages().size(), 1);
    f->close();
}
