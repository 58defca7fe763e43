// A clerk at a branch reaches the database over a slow link: what counts is
// how many times each of his actions waits for the server. The round trips
// of the editors' everyday actions are counted (never timed) and held to
// their budgets on the invoice editor and two other editors of the registry:
// a line changed and posted, the header changed and saved, the search list
// moved to another document with the editor following it (the search list,
// or the editor's own when its header is the list). A list that shows
// the editor's documents learns of a save by the saved row alone.

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "docbase/documenteditorform.h"
#include "docbase/searchlistform.h"
#include "editorwalk.h"
#include "invoices/invoicefixture.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"
#include "support/testmain.h"
#include "support/tripcount.h"

#include <QApplication>
#include <QScopeGuard>
#include <QTest>

using namespace yrk;

namespace {

using test::TripCount;

// The editors the budgets are held on: the invoice editor and two others of
// the registry, one with a search list of its own and one without.
const QStringList kEditors = {QStringLiteral("TfrmFurnizorFactFI"), QStringLiteral("TfrmFurnizorFacturiInterne"),
                              QStringLiteral("TfrmAVZ_F")};

constexpr qint64 kPostLineBudget = 4;
constexpr qint64 kSaveHeaderBudget = 4;
constexpr qint64 kMoveListBudget = 6;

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

} // namespace

class TstRoundTrips : public test::RegistryEditorTest {
    Q_OBJECT
private slots:
    void actionsKeepTheirBudgets_data();
    void actionsKeepTheirBudgets();
    void linkDroppedInALinesPost_data();
    void linkDroppedInALinesPost();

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
    QTest::addColumn<QString>("editor");
    for (const QString& e : kEditors)
        QTest::addRow("%s", qPrintable(e)) << e;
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

YRK_TEST_MAIN(TstRoundTrips)
#include "tst_roundtrips.moc"
