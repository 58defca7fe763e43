/*
 * Runs the whole program in-process on a throwaway database, with its choosers answered from a
 * script, so that invoice tests can drive real screens. Answers are queued per class name in one
 * process-wide script; a chooser takes its next answer when it is shown and logs the showing
 * there. start() empties that script, so answers must be queued after it. addDocumentsWithLines()
 * needs the database that start() creates, and openEditorOnLines() then walks the datasets until
 * line records appear. stop() tears everything down and also runs from the destructor.
 */
#include "invoicefixture.h"

#include "app/registerall.h"

#include "core/frmmenufurnizor.h"
#include "core/globals.h"
#include "core/startup.h"
#include "docbase/documenteditorform.h"
#include "docbase/editorlistcompanion.h"
#include "docbase/searchlistform.h"
#include "platform/db/connection.h"
#include "platform/ui/qttexts.h"
#include "platform/ui/services.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace yrk::test {

namespace {

// Answers form one first-in, first-out queue per class name, while shown is a single log across
// all classes, so it keeps the order in which different choosers appeared.
struct Script {
    QHash<QString, QQueue<std::optional<QVariantMap>>> answers;
    QStringList shown;
};

Script& script()
{
    static Script s;
    return s;
}

QString describe(const QVariantMap& m)
{
    // QVariantMap iterates in key order, so the text does not depend on insertion order: b=2 and
    // a=1 give "{a=1, b=2}", and an empty map gives "{}".
    QStringList parts;
    for (auto it = m.begin(); it != m.end(); ++it)
        parts << it.key() + u'=' + it.value().toString();
    return u'{' + parts.join(QStringLiteral(", ")) + u'}';
}

} // namespace

void ScriptedChooser::setChooserContext(const QVariantMap& context)
{
    m_context = context;
}

void ScriptedChooser::formShow()
{
    Script& s = script();
    s.shown << m_className + u' ' + describe(m_context);
    std::optional<QVariantMap> row;
    // The contains() test comes first because operator[] on the hash would insert an empty queue,
    // and dequeue() must not be called on an empty one.
    if (s.answers.contains(m_className) && !s.answers[m_className].isEmpty())
        row = s.answers[m_className].dequeue();
    else
        s.shown.last() += QStringLiteral(" (unscripted)");
    // Also clears the row of an earlier showing. A scripted nullopt and a missing answer both end
    // in Cancel with an empty row and differ only in the log's suffix; a scripted empty map still
    // closes with OK.
    m_row = row.value_or(QVariantMap());
    const ui::ModalResult result = row ? ui::ModalResult::Ok : ui::ModalResult::Cancel;
    // The result is set from the event loop, after formShow() has returned, not in the middle of
    // the showing. With this as context object, the timer does nothing if the chooser is destroyed
    // first.
    QTimer::singleShot(0, this, [this, result] { setModalResult(result); });
}

void ScriptedChooser::install(const QString& className)
{
    ui::FormRegistry::instance().registerForm(className, [className] { return new ScriptedChooser(className); });
}

void ScriptedChooser::answer(const QString& className, std::optional<QVariantMap> row)
{
    script().answers[className].enqueue(std::move(row));
}

void ScriptedChooser::answerCurrency(const QString& moneda, const QVariant& rate)
{
    install(QStringLiteral("TfrmMoneda"));
    install(QStringLiteral("TfrmMonedaCurs"));
    answer(QStringLiteral("TfrmMoneda"), QVariantMap{{QStringLiteral("moneda"), moneda}});
    // The type decides, not the text: whatever string is passed cancels the rate chooser. A rate
    // of 4.97 queues the row curs_bnr=4.97, and a typed null queues a row with a null rate.
    // QVariant() queues nothing, so with no earlier answer left the showing is logged as
    // unscripted.
    if (rate.typeId() == QMetaType::QString)
        answer(QStringLiteral("TfrmMonedaCurs"), std::nullopt);
    else if (rate.isValid())
        answer(QStringLiteral("TfrmMonedaCurs"), QVariantMap{{QStringLiteral("curs_bnr"), rate}});
}

QStringList ScriptedChooser::shown()
{
    return script().shown;
}

void ScriptedChooser::reset()
{
    script() = Script();
}

void registerAllForms()
{
    app::registerAllForms();
}

InvoiceFixture::InvoiceFixture() = default;

InvoiceFixture::~InvoiceFixture()
{
    stop();
}

void InvoiceFixture::start(const QString& emitent)
{
    core::resetGlobals();
    ScriptedChooser::reset();
    m_ui = std::make_unique<InstallDoubles>();
    m_dir = std::make_unique<QTemporaryDir>();
    m_db = std::make_unique<TestDatabase>();
    {
        // The configuration row must name the test's own server before runStartup() is called
        // below.
        const db::ConnectionParams p = m_db->params();
        m_db->exec(QStringLiteral("update config_yrk set ip_yrk_gen = :host, port_yrk_gen = :port"),
                   db::Params().set(QStringLiteral("host"), p.host).set(QStringLiteral("port"), p.port));
    }
    core::TfrmMenuFurnizor::terminate = [](int) {};
    core::StartupOptions options;
    // Without its own event loop runStartup() hands control back, and the test drives the screens
    // itself.
    options.enterEventLoop = false;
    options.lockDirectory = m_dir->path();
    options.iconDirectory = m_dir->path();
    const db::ConnectionParams p = m_db->params();
    const int rc =
        core::runStartup({p.host, p.database, emitent, QStringLiteral("kqz"), QString::number(p.port)}, options);
    // QFAIL returns from start() here, so m_started stays false and stop() skips the core
    // shutdown.
    if (rc != core::kExitOk)
        QFAIL("the program did not start on the test database");
    m_started = true;
    // Captions as the screens write them; Qt's own texts and the numbers and
    // dates QLocale writes as the tests of the screens expect them.
    core::gLimba.clear();
    ui::useRomanian(false);
    // Drops what startup itself recorded, so a test sees only the dialogs it causes.
    m_ui->dialogs().clear();
}

void InvoiceFixture::stop()
{
    // Screens go before the core, and both before the database, the directory and the doubles. A
    // second call is harmless: the flag is down and resetting an empty pointer does nothing.
    if (m_started) {
        ui::FormRegistry::instance().destroyAll();
        core::shutdownCore();
        core::TfrmMenuFurnizor::terminate = nullptr;
        m_started = false;
    }
    m_db.reset();
    m_dir.reset();
    m_ui.reset();
}

namespace {

// A kind of document the demo leaves without lines in the editors' period:
// the number its copy takes and which demo documents are of that kind.
struct KindWithLines {
    const char* nrDoc;
    // Pasted as text into the where clause of a query over doc, so it may refer to the document
    // only through the alias d.
    const char* kind;  // a condition on doc d
    int yearsBack = 0; // dated so many years before the clock's day
};

const KindWithLines kKindsWithLines[] = {
    // the invoice editors (old and new): an internal supplier's invoice in
    // Lei, whose value is its lines', with no guarantee
    {"LN-FactFI", "d.tip_doc = 'FactFI' and d.tip_doc_fel is null and d.moneda = 'Lei' "
                  "and d.val_mon > 0 and d.val_mon = o_doc_valoare_pozitii(d.data_doc, d.tip_doc, d.nr_doc) "
                  "and coalesce(d.val_mon_gar, 0) = 0"},
    {"LN-Livrari", "d.tip_doc = 'Contr_F' and d.tip_doc_fel = 'Livrari'"},
    {"LN-Servicii", "d.tip_doc = 'Contr_F' and d.tip_doc_fel = 'ServiciiPer'"},
    {"LN-Leasing", "d.tip_doc = 'Contr_F' and d.tip_doc_fel = 'Leasing'"},
    // its lines are its places of loading
    {"LN-Transport", "d.tip_doc = 'Cmd_F' and d.tip_doc_fel = 'Transport'"},
    // an author's contract, one line per title: its list opens on the year
    // before the clock's
    {"LN-Autor", "d.tip_doc = 'Contr_F' and d.tip_doc_fel = 'AUTOR'", 1},
    // a shop's inventory: its lines are the book and the counted quantities
    {"LN-Inv", "d.tip_doc = 'Inv'"},
};

} // namespace

QStringList InvoiceFixture::addDocumentsWithLines()
{
    QStringList made;
    for (const KindWithLines& k : kKindsWithLines) {
        // With the clock at 15.03.2024, yearsBack 0 gives that day and 1 gives 15.03.2023.
        const QDate zi = ui::clock().today().addYears(-k.yearsBack);
        const QString nr = QString::fromLatin1(k.nrDoc);
        // the latest of the kind with lines of either table
        const QString sursa =
            QStringLiteral("select d.data_doc, d.tip_doc, d.nr_doc, d.emitent, d.eu_punct_lucru from doc d where %1 "
                           "and (exists (select 1 from doc_poz p "
                           "where (p.data_doc, p.tip_doc, p.nr_doc) = (d.data_doc, d.tip_doc, d.nr_doc)) "
                           "or exists (select 1 from doc_poz_transport p "
                           "where (p.data_doc, p.tip_doc, p.nr_doc) = (d.data_doc, d.tip_doc, d.nr_doc))) "
                           "order by d.data_doc desc, d.nr_doc desc limit 1")
                .arg(QString::fromLatin1(k.kind));
        const db::Params params = db::Params().set(QStringLiteral("zi"), zi).set(QStringLiteral("nr"), nr);
        const db::Result r =
            m_db->exec(QStringLiteral("with s as (%1) select s.tip_doc, o_fact_copiere_doc_rosu_negru("
                                      "cast(:zi as date), s.tip_doc, cast(:nr as text), s.data_doc, s.tip_doc, "
                                      "s.nr_doc, s.emitent, s.eu_punct_lucru, false) from s")
                           .arg(sursa),
                       params);
        // The query yields at most one row, so another count means that no document matched.
        // qFail() is called directly because QFAIL would return without a value, and the remaining
        // kinds are still tried.
        if (r.rowCount() != 1) {
            QTest::qFail(qPrintable(QStringLiteral("the demo has no document with lines for ") + nr), __FILE__,
                         __LINE__);
            continue;
        }
        // the places of loading and their deliveries, as the source has them
        for (const char* table : {"doc_poz_transport", "doc_poz_transport_livrare"})
            m_db->exec(QStringLiteral("with s as (%1) insert into %2 select (jsonb_populate_record(null::%2, "
                                      "to_jsonb(p) || jsonb_build_object('data_doc', cast(:zi as date), "
                                      "'nr_doc', cast(:nr as text)))).* "
                                      "from %2 p join s using (data_doc, tip_doc, nr_doc)")
                           .arg(sursa, QString::fromLatin1(table)),
                       params);
        // Column 0 is the source's tip_doc, so the inventory gives "Inv LN-Inv". A kind that
        // failed above has no entry.
        made << r.text(0, 0) + u' ' + nr;
    }
    return made;
}

docbase::DocumentEditorForm* InvoiceFixture::openEditorOnLines(const QString& className)
{
    auto* ed = dynamic_cast<docbase::DocumentEditorForm*>(ui::FormRegistry::instance().get(className));
    if (!ed)
        return nullptr;
    ed->show();
    ed->activateWindow();
    QApplication::setActiveWindow(ed);
    db::Dataset& doc = *ed->dsDoc;
    // Both conditions are lambdas because each click or cursor move below can change the datasets,
    // so they must be read afresh.
    const auto empty = [&doc] { return !doc.isOpen() || doc.isEmpty(); };
    const auto withLines = [ed] { return ed->dsDocPoz->isOpen() && !ed->dsDocPoz->isEmpty(); };
    if (empty() && ed->actionButton(QStringLiteral("Cauta")))
        ed->actionButton(QStringLiteral("Cauta"))->click();
    // Evaluated after the editor's own search: once that has found documents, list is null, both
    // casts fail and the loop over the editor's own dataset runs.
    ui::Form* list = empty() ? ui::FormRegistry::instance().get(ed->spec().searchListClass) : nullptr;
    if (auto* companion = dynamic_cast<docbase::EditorListCompanion*>(list)) {
        companion->show();
        companion->btnCauta->click();
    } else if (auto* search = dynamic_cast<docbase::SearchListForm*>(list)) {
        // the list's rows, the editor following the list
        search->show();
        search->btnCauta->click();
        db::Dataset* rows = search->list();
        if (rows->isOpen() && !rows->isEmpty() && !ed->isVisible())
            search->btnEditeaza->click();
        // Record numbers start at 1, so row 0 moves to record 1. Lines are tested before each
        // move, so a document that already shows some is left in place.
        for (int row = 0; rows->isOpen() && row < rows->recordCount() && !withLines(); ++row)
            rows->setRecNo(row + 1);
        // the clerk turns back to the editor
        ed->activateWindow();
        QApplication::setActiveWindow(ed);
        return withLines() ? ed : nullptr;
    }
    // the editor's own list of documents
    for (int row = 0; doc.isOpen() && row < doc.recordCount() && !withLines(); ++row)
        doc.setRecNo(row + 1);
    // Checks the last move as well: if only the second of two documents has lines, the loop ends
    // on it and this returns the editor.
    return withLines() ? ed : nullptr;
}

void InvoiceFixture::exec(const QString& sql)
{
    m_db->execRaw(sql);
}

QStringList InvoiceFixture::rows(const QString& sql)
{
    const db::Result r = m_db->execRaw(sql);
    QStringList out;
    for (int row = 0; row < r.rowCount(); ++row) {
        QStringList cols;
        for (int c = 0; c < r.columnCount(); ++c)
            cols << (r.isNull(row, c) ? QStringLiteral("<null>") : r.text(row, c));
        // A row holding 7 and null becomes "7|<null>".
        out << cols.join(u'|');
    }
    return out;
}

QString InvoiceFixture::value(const QString& sql)
{
    const QStringList r = rows(sql);
    // No row gives a null string, whereas a null value gives the text "<null>". Of "7|Lei" only
    // "7" is returned.
    return r.isEmpty() ? QString() : r.first().section(u'|', 0, 0);
}

} // namespace yrk::test
