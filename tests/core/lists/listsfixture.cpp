#include "listsfixture.h"

#include "core/dmyrk.h"
#include "core/globals.h"
#include "core/registerforms.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <libpq-fe.h>

#include <utility>

namespace yrk::test {

namespace {

// The module's sessions on the company database, in the order it lists them.
constexpr std::array<db::Connection* core::TdmYRK::*, 3> kSessions = {
    &core::TdmYRK::conYRK, &core::TdmYRK::pgConn, &core::TdmYRK::pgConnGrid};

// The sessions handed from one test to the next, and the database they are
// on. Owned while no module holds them; ended when the program ends, before
// its databases are dropped.
struct KeptSessions {
    QString database;
    std::array<db::Connection*, 3> sessions{};

    void clear()
    {
        for (db::Connection*& c : sessions) {
            delete c;
            c = nullptr;
        }
        database.clear();
    }
};

KeptSessions& kept()
{
    static KeptSessions all;
    static const bool ended = (qAddPostRoutine([] { kept().clear(); }), true);
    Q_UNUSED(ended);
    return all;
}

// Whether the server still answers the session (an empty statement).
bool answers(db::Connection& c)
{
    if (!c.isOpen() || PQstatus(c.handle()) != CONNECTION_OK)
        return false;
    PGresult* r = PQexec(c.handle(), "");
    const bool ok = PQresultStatus(r) == PGRES_EMPTY_QUERY;
    PQclear(r);
    return ok;
}

// Puts the kept sessions on `database` in the module's place. The module's
// own connections stay, unused: a statement that still names one opens a
// session of its own, as it would without the kept ones.
void lend(core::TdmYRK& module, const QString& database)
{
    KeptSessions& k = kept();
    if (k.database != database)
        k.clear();
    k.database = database;
    for (size_t i = 0; i < kSessions.size(); ++i) {
        db::Connection* session = std::exchange(k.sessions[i], nullptr);
        if (!session)
            continue;
        if (!answers(*session)) {
            delete session; // ended by the server meanwhile: the module opens its own
            continue;
        }
        db::Connection* own = module.*kSessions[i];
        session->setObjectName(own->objectName());
        session->setParams(own->params());
        session->setConnectOnFirstUse(own->connectOnFirstUse());
        session->afterConnect = own->afterConnect;
        session->setParent(&module);
        for (db::Dataset* ds : module.findChildren<db::Dataset*>())
            if (ds->connection() == own)
                ds->setConnection(session);
        for (db::Command* command :
             {&module.o_anaf_json_orm, &module.PgSQL_SuperLoginLogApl, &module.oSuperLoginLogApl})
            if (command->connection() == own)
                command->setConnection(session);
        module.*kSessions[i] = session;
    }
}

// Leaves a session the test is done with as a new one starts, when it can
// serve the next test: open, on the test's database as the fixture pointed
// it, no transaction. DISCARD ALL drops the temporary tables, the settings,
// the prepared statements and cursors, the advisory locks and the LISTENs;
// the connection forgets what the test gave it (signal receivers, properties
// such as the wait for shared rows, children, the module's connect hook).
// The program's layer prepares no named statement; of the catalogue it keeps
// the tables' identities, and a temporary table made again by the same
// statement has the same columns under the same name.
bool renew(db::Connection& c, const db::ConnectionParams& params)
{
    if (!c.isOpen() || c.transactionDepth() != 0 || !c.connectionString().isEmpty()
        || c.params().conninfo() != params.conninfo())
        return false;
    if (PQstatus(c.handle()) != CONNECTION_OK || PQtransactionStatus(c.handle()) != PQTRANS_IDLE)
        return false;
    try {
        c.execRaw(QStringLiteral("discard all"));
    } catch (const db::DbError&) {
        return false;
    }
    while (PGnotify* n = PQnotifies(c.handle()))
        PQfreemem(n);
    c.disconnect();
    for (const QByteArray& name : c.dynamicPropertyNames())
        c.setProperty(name.constData(), QVariant());
    const QObjectList children = c.children();
    qDeleteAll(children);
    c.afterConnect = nullptr;
    return true;
}

} // namespace

ListsFixture::ListsFixture()
{
    core::resetGlobals();
    m_ui = std::make_unique<InstallDoubles>();
    // The lists read; a run that wrote only the period row leaves a
    // database the next test may take, with the sessions the run left.
    m_db = std::make_unique<TestDatabase>(TestDatabase::Reuse::WhileUnchanged);
    core::dmYRK = new core::TdmYRK();
    for (db::Connection* c : {core::dmYRK->conYRK, core::dmYRK->pgConn, core::dmYRK->pgConnGrid})
        c->setParams(m_db->params());
    lend(*core::dmYRK, m_db->name());
    m_module = core::dmYRK;
    for (size_t i = 0; i < kSessions.size(); ++i)
        m_sessions[i] = core::dmYRK->*kSessions[i];
    core::registerForms();
}

ListsFixture::~ListsFixture()
{
    ui::FormRegistry::instance().destroyAll();
    // The sessions still the module's leave it before it goes; a module the
    // test deleted or replaced took its sessions with it.
    std::array<db::Connection*, 3> taken{};
    if (core::dmYRK && core::dmYRK == m_module)
        for (size_t i = 0; i < kSessions.size(); ++i)
            if (m_sessions[i] && core::dmYRK->*kSessions[i] == m_sessions[i]) {
                taken[i] = m_sessions[i];
                taken[i]->setParent(nullptr);
            }
    delete core::dmYRK;
    core::dmYRK = nullptr;
    KeptSessions& k = kept();
    QList<int> pids;
    for (size_t i = 0; i < kSessions.size(); ++i) {
        if (!taken[i])
            continue;
        if (k.database == m_db->name() && !k.sessions[i] && renew(*taken[i], m_db->params())) {
            k.sessions[i] = taken[i];
            pids << PQbackendPID(taken[i]->handle());
        } else {
            delete taken[i];
        }
    }
    m_db->keepSessions(pids);
    m_db.reset();
    m_ui.reset();
    core::resetGlobals();
}

// ---------------------------------------------------------------------------

ModalScript::ModalScript() : m_handled(qobject_cast<ui::Form*>(QApplication::activeModalWidget()))
{
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, &ModalScript::poll);
    m_timer.start();
}

void ModalScript::expect(const QString& formName, Action action)
{
    m_steps.enqueue({formName, std::move(action)});
}

QStringList ModalScript::shownNames() const
{
    QStringList names;
    for (const Shown& s : m_shown)
        names << s.formName;
    return names;
}

void ModalScript::poll()
{
    auto* form = qobject_cast<ui::Form*>(QApplication::activeModalWidget());
    if (!form || !form->isVisible() || !form->isModal())
        return;
    if (form == m_handled)
        return; // still closing after its step
    m_handled = form;

    Shown seen;
    seen.formName = form->formName();
    if (auto* chooser = qobject_cast<core::TfrmMultiSelect*>(form)) {
        seen.createSql = chooser->createSql();
        seen.listSql = chooser->listSql();
        db::Dataset& ds = *chooser->listDataset();
        const QStringList keys = chooser->description().keyFields;
        if (ds.isOpen() && !keys.isEmpty())
            for (int row = 0; row < ds.recordCount(); ++row)
                seen.listed << ds.textAt(row, ds.field(keys.first()).index());
    }
    m_shown << seen;

    if (m_steps.isEmpty() || m_steps.head().formName != seen.formName) {
        m_unexpected << seen.formName;
        form->setModalResult(ui::ModalResult::Cancel);
        return;
    }
    const Step step = m_steps.dequeue();
    step.action(*form);
    // A step that left its form open would wait for ever.
    if (form->isVisible())
        QTimer::singleShot(0, form, [form] { form->setModalResult(ui::ModalResult::Cancel); });
}

// ---------------------------------------------------------------------------

void tick(core::TfrmMultiSelect& chooser, const QStringList& keys, bool postLast)
{
    db::Dataset& ds = *chooser.listDataset();
    const QString key = chooser.description().keyFields.first();
    for (int i = 0; i < keys.size(); ++i) {
        if (!ds.locate(key, keys.at(i)))
            QTest::qFail(qPrintable(QStringLiteral("no row %1 in %2").arg(keys.at(i), chooser.formName())),
                         __FILE__, __LINE__);
        ds.edit();
        ds.setValue(QStringLiteral("da_nu_listare"), true);
        if (postLast || i + 1 < keys.size())
            ds.post();
    }
}

ModalScript::Action tickAndAccept(const QStringList& keys)
{
    return [keys](ui::Form& form) {
        auto& chooser = static_cast<core::TfrmMultiSelect&>(form);
        tick(chooser, keys, false);
        chooser.acceptButton()->click();
    };
}

ModalScript::Action accept()
{
    return [](ui::Form& form) { static_cast<core::TfrmMultiSelect&>(form).acceptButton()->click(); };
}

ModalScript::Action cancel()
{
    return [](ui::Form& form) { form.close(); };
}

QStringList rows(db::Dataset& ds, const QStringList& columns)
{
    QStringList out;
    for (int row = 0; row < ds.recordCount(); ++row) {
        QStringList values;
        for (const QString& c : columns)
            values << ds.textAt(row, ds.field(c).index());
        out << values.join(u'|');
    }
    return out;
}

} // namespace yrk::test
