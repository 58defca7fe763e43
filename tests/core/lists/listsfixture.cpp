/*
 * Builds the data module on a test database for the list and chooser tests, and answers their
 * modal dialogs from a queue of steps. A test queues steps with expect(), then calls code that
 * blocks in a dialog; the script's timer keeps firing inside that dialog's event loop, and poll()
 * runs the next step on it. The helpers at the end make such steps or read datasets as text.
 */
#include "listsfixture.h"

#include "core/dmyrk.h"
#include "core/globals.h"
#include "core/registerforms.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

namespace yrk::test {

ListsFixture::ListsFixture()
{
    core::resetGlobals();
    m_ui = std::make_unique<InstallDoubles>();
    // The lists read; a run that wrote only the period row leaves a
    // database the next test may take, and the module's sessions on it
    // (kept by the test programs' session keeper) serve the next module.
    m_db = std::make_unique<TestDatabase>(TestDatabase::Reuse::WhileUnchanged);
    core::dmYRK = new core::TdmYRK();
    // The three connections get the same parameters before any form is registered.
    for (db::Connection* c : {core::dmYRK->conYRK, core::dmYRK->pgConn, core::dmYRK->pgConnGrid})
        c->setParams(m_db->params());
    core::registerForms();
}

ListsFixture::~ListsFixture()
{
    // Teardown order matters: forms go first, while the data module they work through still
    // exists, then the module, and the database last.
    ui::FormRegistry::instance().destroyAll();
    delete core::dmYRK;
    core::dmYRK = nullptr;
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
    // Set before the action runs, so that later ticks skip this form while it closes. The QPointer
    // clears itself when a form is deleted, so a new form at the same address is still answered.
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
    // Taken off the queue first, so the action may queue further steps without touching the one
    // that is running.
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
            QTest::qFail(qPrintable(QStringLiteral("no row %1 in %2").arg(keys.at(i), chooser.formName())), __FILE__,
                         __LINE__);
        ds.edit();
        ds.setValue(QStringLiteral("da_nu_listare"), true);
        // With three keys and postLast false, rows 0 and 1 are posted (1 < 3, 2 < 3) and row 2 is
        // not (3 < 3 fails), so it stays in the edit buffer.
        if (postLast || i + 1 < keys.size())
            ds.post();
    }
}

ModalScript::Action tickAndAccept(const QStringList& keys)
{
    // The keys are captured by value because the step runs later, from poll().
    return [keys](ui::Form& form) {
        auto& chooser = static_cast<core::TfrmMultiSelect&>(form);
        tick(chooser, keys, false);
        chooser.acceptButton()->click();
    };
}

ModalScript::Action accept()
{
    // The cast relies on the step being queued under the name of a chooser; poll() runs it only on
    // a form of that name.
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
