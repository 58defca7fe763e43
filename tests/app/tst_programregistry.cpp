// The program's tables read from the program itself, so that no test keeps a
// copy of them: every entry of the main menu's dispatch opens screens the
// program has, and every button, popup entry and popup check of every
// document editor in the registry names an action the program has (an id
// the program lacks only greys the entry out, which no editor's own test
// would notice).

#include "core/frmmenufurnizor.h"
#include "docbase/documenteditorform.h"
#include "invoices/invoicefixture.h"
#include "platform/ui/form.h"
#include "support/testmain.h"

#include <QTest>

using namespace yrk;

namespace {

// "caption -> id" of every entry below `entries` whose action the editor
// lacks, its popup check's included; `path` names where the entry stands.
void collectMissing(const docbase::DocumentEditorForm& editor, const std::vector<docbase::ActionEntry>& entries,
                    const QString& path, QStringList& missing)
{
    for (const docbase::ActionEntry& e : entries) {
        const QString here = path + QStringLiteral(" / ") + e.caption;
        if (!e.popupCheck.isEmpty() && !editor.hasAction(e.popupCheck))
            missing << here + QStringLiteral(" (check) -> ") + e.popupCheck;
        if (e.children.empty()) {
            if (!editor.hasAction(e.actionId()))
                missing << here + QStringLiteral(" -> ") + e.actionId();
        } else {
            collectMissing(editor, e.children, here, missing);
        }
    }
}

} // namespace

class TstProgramRegistry : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void everyMenuEntryOpensScreensOfTheProgram();
    void everyEditorEntryNamesAnActionOfTheProgram();

private:
    test::InvoiceFixture m_fx;
};

void TstProgramRegistry::initTestCase()
{
    test::registerAllForms();
    m_fx.start();
}

void TstProgramRegistry::cleanupTestCase()
{
    m_fx.stop();
}

void TstProgramRegistry::everyMenuEntryOpensScreensOfTheProgram()
{
    ui::FormRegistry& registry = ui::FormRegistry::instance();
    QStringList missing;
    for (const core::TfrmMenuFurnizor::DispatchEntry& e : core::TfrmMenuFurnizor::dispatchTable()) {
        for (const QString& name : e.create)
            if (!registry.get(name))
                missing << e.id + QStringLiteral(" -> ") + name;
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u'\n')));
}

void TstProgramRegistry::everyEditorEntryNamesAnActionOfTheProgram()
{
    ui::FormRegistry& registry = ui::FormRegistry::instance();
    QStringList editors, missing;
    for (const QString& name : registry.registeredNames()) {
        const auto* editor = dynamic_cast<docbase::DocumentEditorForm*>(registry.get(name));
        if (!editor)
            continue;
        editors << name;
        const docbase::EditorSpec& spec = editor->spec();
        collectMissing(*editor, spec.buttons, name, missing);
        collectMissing(*editor, spec.menu, name + QStringLiteral(" / Menu"), missing);
        collectMissing(*editor, spec.positionButtons, name, missing);
        if (!spec.templateKind.isEmpty())
            collectMissing(*editor, spec.templateButtons, name, missing);
    }
    // the walk reached the editors at all: the invoices' is one of them
    QVERIFY2(editors.contains(QStringLiteral("TfrmFurnizorFactFI")), qPrintable(editors.join(u' ')));
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u'\n')));
}

YRK_TEST_MAIN(TstProgramRegistry)
#include "tst_programregistry.moc"
