/*
 * Exercises modal and non-modal forms, the button that Enter presses, the registry that builds
 * forms on demand, and the hooks run when a window becomes active. TfrmSample gives the tests
 * switches that steer a form's virtual methods and counters that show how often they ran. Modal
 * tests queue their steps with whenModal before calling showModal, because that call returns only
 * once the modal wait is over. The registry and the exception reporter are shared by the whole
 * process, so cleanup resets them between tests, while activation hooks are removed by the tests
 * that add them.
 */
#include "platform/ui/form.h"
#include "support/datetyping.h"
#include "support/testmain.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

using yrk::ui::Form;
using yrk::ui::FormRegistry;
using yrk::ui::ModalResult;

namespace yrk::sample {

// The switches can be flipped while the form is open, so one modal run can go through a refused
// close and then an accepted one.
class TfrmSample : public Form {
    Q_OBJECT
public:
    bool allowClose = true;
    // Tested before allowClose in formCloseQuery, so a throw happens whatever allowClose says.
    bool throwOnCloseQuery = false;
    int shows = 0;
    int activations = 0;
    // Grows only for a close that goes through: a refused or throwing query leaves it as it was.
    int closes = 0;

protected:
    void formShow() override { ++shows; }
    void formActivate() override { ++activations; }
    bool formCloseQuery() override
    {
        if (throwOnCloseQuery)
            throw std::runtime_error("Tastati Commit sau RollBack");
        return allowClose;
    }
    void formClose() override { ++closes; }
};

// A second form class, so that a typed registry lookup can be asked for the wrong one.
class TfrmOther : public Form {
    Q_OBJECT
};

} // namespace yrk::sample

using yrk::sample::TfrmOther;
using yrk::sample::TfrmSample;

// Runs `action` once the modal loop below has started.
template <class F> void whenModal(F action)
{
    // A zero timeout waits for the next event loop pass, which is the one showModal starts. Call
    // this before showModal. The action may capture the caller's locals by reference, since that
    // stack frame is still held by showModal when the action runs.
    QTimer::singleShot(0, action);
}

class TstUiForm : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function, and after each row of a data-driven one, also
    // when the test failed.
    void cleanup();

    void formNameIsTheClassNameWithoutNamespace();

    void showModalEndsWith_data();
    void showModalEndsWith();
    void refusedCloseKeepsModalFormOpen();
    void throwingCloseQueryKeepsFormOpenAndIsReported();
    void formDeletedWhileModalEndsTheWait();
    void showModalTwiceAtOnceIsRefused();
    void closingNonModalFormOnlyHidesIt();
    void formShowRunsOnEveryShow();
    void enterPressesTheFocusedOrDefaultButton_data();
    void enterPressesTheFocusedOrDefaultButton();

    void registryCreatesOnFirstUseOnly();
    void registryRecreatesAfterDestroyAllOrDeletion();
    void registryUnknownOrFailingFactoryGivesNull();

    void activationHookSeesEveryActivationOnce();
    void activationHookSeesPlainWindows();
    void removedOrThrowingHooksDoNotStopOthers();
};

void TstUiForm::cleanup()
{
    FormRegistry::instance().destroyAll();
    // The tests' reporters capture locals by reference, so one left installed would refer to dead
    // variables once its test had returned.
    yrk::ui::setExceptionReporter({});
}

void TstUiForm::formNameIsTheClassNameWithoutNamespace()
{
    TfrmSample form;
    QCOMPARE(form.formName(), QStringLiteral("TfrmSample"));
    // Built without a parent, the form is a top-level window of its own.
    QVERIFY(form.isWindow());
}

void TstUiForm::showModalEndsWith_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<ModalResult>("expected");
    QTest::newRow("OK") << "ok" << ModalResult::Ok;
    QTest::newRow("Cancel") << "cancel" << ModalResult::Cancel;
    QTest::newRow("close box") << "close" << ModalResult::Cancel;
    // A form that disappears without a result counts as cancelled, just like one closed by its
    // close box.
    QTest::newRow("hidden by code") << "hide" << ModalResult::Cancel;
}

void TstUiForm::showModalEndsWith()
{
    QFETCH(QString, how);
    QFETCH(ModalResult, expected);

    TfrmSample form;
    bool wasModal = false;
    whenModal([&] {
        // Sampled inside the loop, because the form is no longer modal or visible once showModal
        // has returned. The value is checked afterwards in the test function itself.
        wasModal = form.isModal() && form.isVisible() && form.windowModality() == Qt::ApplicationModal;
        if (how == "ok")
            form.setModalResult(ModalResult::Ok);
        else if (how == "cancel")
            form.setModalResult(ModalResult::Cancel);
        else if (how == "close")
            form.close();
        else
            form.hide();
    });
    QCOMPARE(form.showModal(), expected);
    QVERIFY(wasModal);
    // The result stays readable after the loop ends; it goes back to None only at the next
    // showModal, as the second run shows.
    QCOMPARE(form.modalResult(), expected);
    QVERIFY(!form.isVisible());
    QVERIFY(!form.isModal());
    QCOMPARE(form.windowModality(), Qt::NonModal);

    // The same form can be shown modally again and starts with no result.
    whenModal([&] {
        QCOMPARE(form.modalResult(), ModalResult::None);
        form.setModalResult(ModalResult::Ok);
    });
    QCOMPARE(form.showModal(), ModalResult::Ok);
}

void TstUiForm::refusedCloseKeepsModalFormOpen()
{
    TfrmSample form;
    form.allowClose = false;
    bool stillOpen = false;
    // Starts as Ok so that the later check for None passes only if the queued step really stored
    // what the form reported.
    ModalResult resultAfterRefusal = ModalResult::Ok;
    whenModal([&] {
        form.setModalResult(ModalResult::Ok);
        form.close();
        // Read straight after the refused close, before the form is allowed to close below.
        stillOpen = form.isVisible() && form.isModal();
        resultAfterRefusal = form.modalResult();
        form.allowClose = true;
        // The refusal wiped the first Ok, so it has to be set again now that the query agrees.
        form.setModalResult(ModalResult::Ok);
    });
    QCOMPARE(form.showModal(), ModalResult::Ok);
    QVERIFY(stillOpen);
    QCOMPARE(resultAfterRefusal, ModalResult::None);
    // Counts the accepted close alone, although closing was also tried while allowClose was false.
    QCOMPARE(form.closes, 1);
}

void TstUiForm::throwingCloseQueryKeepsFormOpenAndIsReported()
{
    QStringList reported;
    // The reporter receives an exception_ptr, which gives up its message only when rethrown and
    // caught by type.
    yrk::ui::setExceptionReporter([&](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            reported << QString::fromUtf8(e.what());
        }
    });
    TfrmSample form;
    form.throwOnCloseQuery = true;
    bool stillOpen = false;
    whenModal([&] {
        // The exception must not leave close(): the lines after it still have to run to record the
        // state and end the loop. A throwing query acts as a refusal.
        form.close();
        stillOpen = form.isVisible();
        form.throwOnCloseQuery = false;
        // With the switch off, the query returns allowClose, still true, so this close goes
        // through. No result was set, hence Cancel.
        form.close();
    });
    QCOMPARE(form.showModal(), ModalResult::Cancel);
    QVERIFY(stillOpen);
    QCOMPARE(reported, QStringList{"Tastati Commit sau RollBack"});
    QCOMPARE(form.closes, 1);
}

void TstUiForm::formDeletedWhileModalEndsTheWait()
{
    // On the heap because the queued step deletes it; the QPointer turns null when that happens.
    QPointer<TfrmSample> form = new TfrmSample;
    whenModal([&] { delete form.data(); });
    // The form is destroyed while its own showModal is still on the stack. Whatever showModal does
    // after its loop must first find out whether the object still exists, and it answers Cancel
    // when it does not.
    QCOMPARE(form->showModal(), ModalResult::Cancel);
    QVERIFY(form.isNull());
}

void TstUiForm::showModalTwiceAtOnceIsRefused()
{
    TfrmSample form;
    ModalResult nested = ModalResult::Ok;
    whenModal([&] {
        // Must be announced before the call that logs it. Qt Test also fails the test if the
        // warning never comes, so this checks the message as well as silencing it.
        QTest::ignoreMessage(QtWarningMsg, "yrk::ui: TfrmSample is already shown modally");
        // The inner call returns None at once and leaves the outer wait running, which the next
        // line then ends with Ok.
        nested = form.showModal();
        form.setModalResult(ModalResult::Ok);
    });
    QCOMPARE(form.showModal(), ModalResult::Ok);
    QCOMPARE(nested, ModalResult::None);
}

void TstUiForm::closingNonModalFormOnlyHidesIt()
{
    // Held by a QPointer so that a close that deleted the form would show up as null.
    QPointer<TfrmSample> form = new TfrmSample;
    form->show();
    QVERIFY(form->close());
    QVERIFY(!form.isNull());
    QVERIFY(form->isHidden());
    QCOMPARE(form->closes, 1);
    form->allowClose = false;
    form->show();
    // A refused close returns false and leaves the form on screen.
    QVERIFY(!form->close());
    QVERIFY(form->isVisible());
    delete form.data();
}

void TstUiForm::formShowRunsOnEveryShow()
{
    TfrmSample form;
    form.show();
    form.show(); // already visible: not shown anew
    form.hide();
    form.show();
    // Three show() calls, but only the first and the one after hide() take the form from hidden to
    // visible.
    QCOMPARE(form.shows, 2);
}

void TstUiForm::enterPressesTheFocusedOrDefaultButton_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("enabled");
    // how OK is the default: "named" through setDefaultButton, "marked" by
    // QPushButton::setDefault alone, "none"
    QTest::addColumn<QString>("how");
    // the buttons pressed, in order
    QTest::addColumn<QStringList>("pressed");
    // The key and modifier columns are declared as int, and a row's values must match the column
    // types exactly, hence this constant and the int() casts in the rows.
    const int none = Qt::NoModifier;
    const QStringList ok{"OK"}, nothing;
    QTest::newRow("Return in a text box") << "text" << int(Qt::Key_Return) << none << true << "named" << ok;
    QTest::newRow("Return in a date box") << "date" << int(Qt::Key_Return) << none << true << "named" << ok;
    QTest::newRow("the keypad's Enter") << "date" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true << "named"
                                        << ok;
    // A list handles Enter itself, so the form must not also press its default button. The next
    // row applies the same to an edit box inside the list.
    QTest::newRow("a list keeps its Enter") << "list" << int(Qt::Key_Return) << none << true << "named" << nothing;
    QTest::newRow("so does a box in a list") << "inList" << int(Qt::Key_Return) << none << true << "named" << nothing;
    QTest::newRow("Ctrl+Return") << "text" << int(Qt::Key_Return) << int(Qt::ControlModifier) << true << "named"
                                 << nothing;
    // A disabled default is skipped and no other button is pressed in its place.
    QTest::newRow("a disabled button") << "text" << int(Qt::Key_Return) << none << false << "named" << nothing;
    QTest::newRow("no default button") << "text" << int(Qt::Key_Return) << none << true << "none" << nothing;
    QTest::newRow("a button marked default") << "text" << int(Qt::Key_Return) << none << true << "marked" << ok;
    QTest::newRow("marked, from a date box") << "date" << int(Qt::Key_Return) << none << true << "marked" << ok;
    // the button the keyboard is on is pressed, not the default
    QTest::newRow("on another button") << "Inchide" << int(Qt::Key_Return) << none << true << "named"
                                       << QStringList{"Inchide"};
    QTest::newRow("on it, keypad") << "Inchide" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true << "none"
                                   << QStringList{"Inchide"};
    QTest::newRow("on a tool button") << "..." << int(Qt::Key_Return) << none << true << "named" << QStringList{"..."};
    // Focus and default are the same button here. It must not be pressed once for each reason, so
    // the log has to hold a single OK.
    QTest::newRow("on the default button, once") << "OK" << int(Qt::Key_Return) << none << true << "named" << ok;
    // QCheckBox is a QAbstractButton too, but Enter on it goes to the default button and must
    // leave the box unticked.
    QTest::newRow("a check box is no button") << "check" << int(Qt::Key_Return) << none << true << "named" << ok;
}

void TstUiForm::enterPressesTheFocusedOrDefaultButton()
{
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, enabled);
    QFETCH(QString, how);
    QFETCH(QStringList, pressed);
    // True for both "named" and "marked", and also in the row where OK is disabled: being disabled
    // does not stop a button from being the default.
    const bool withDefault = how != QLatin1String("none");
    TfrmSample form;
    auto* layout = new QVBoxLayout(&form);
    auto* text = new QLineEdit(&form);
    auto* date = new QDateEdit(QDate(2026, 5, 31), &form);
    auto* list = new QListWidget(&form);
    list->addItems({"a", "b"});
    list->setCurrentRow(0);
    // A child of the list's viewport, as an item editor would be, so it is left out of the layout
    // below.
    auto* inList = new QLineEdit(list->viewport());
    auto* check = new QCheckBox("Bifa", &form);
    auto* ok = new QPushButton("OK", &form);
    auto* other = new QPushButton("Inchide", &form);
    auto* tool = new QToolButton(&form);
    tool->setText("...");
    for (QWidget* w : std::initializer_list<QWidget*>{text, date, list, check, ok, other, tool})
        layout->addWidget(w);
    ok->setEnabled(enabled);
    // Named first only to be replaced or cleared by the next call; the check on other->isDefault()
    // at the end proves that its mark was taken away.
    form.setDefaultButton(other);
    form.setDefaultButton(how == QLatin1String("named") ? ok : nullptr); // the last one named is the default
    if (how == QLatin1String("marked"))
        ok->setDefault(true);
    QStringList log;
    // The button is captured by value because the loop variable no longer exists when a click
    // arrives. Clicks are logged in order, so a double press or a wrong button both show.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{ok, other, tool})
        connect(b, &QAbstractButton::clicked, this, [&log, b] { log << b->text(); });
    // The keys are the values of the "from" column. A name missing here would give a null box.
    const QHash<QString, QWidget*> boxes{{"text", text},   {"date", date}, {"list", list},     {"inList", inList},
                                         {"check", check}, {"OK", ok},     {"Inchide", other}, {"...", tool}};
    QWidget* box = boxes.value(from);
    // Focus goes first, because the button that Enter presses depends on where the keyboard is.
    yrk::test::focusBox(box);
    QTest::keyClick(box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(log, pressed);
    QVERIFY(!check->isChecked());
    QCOMPARE(ok->isDefault(), withDefault);
    QVERIFY(!other->isDefault());
    // Also holds for "marked": the form reports a button flagged through Qt alone, without
    // setDefaultButton having named it.
    QCOMPARE(form.defaultButton(), withDefault ? ok : nullptr);
}

void TstUiForm::registryCreatesOnFirstUseOnly()
{
    auto& registry = FormRegistry::instance();
    int created = 0;
    registry.registerForm("TfrmSample", [&] {
        ++created;
        return new TfrmSample;
    });
    yrk::ui::registerFormClass<TfrmOther>("TfrmOther");

    QVERIFY(registry.isRegistered("TfrmSample"));
    QVERIFY(!registry.isRegistered("TfrmNimic"));
    QVERIFY(registry.registeredNames().contains("TfrmOther"));
    // Registering builds nothing, and existing() only looks. This has to come before the first
    // get(), which creates the form.
    QCOMPARE(registry.existing("TfrmSample"), nullptr);

    Form* first = registry.get("TfrmSample");
    QVERIFY(first);
    QCOMPARE(first->parent(), nullptr); // owned by the application, not by a caller's window
    QCOMPARE(registry.get("TfrmSample"), first);
    QCOMPARE(registry.existing("TfrmSample"), first);
    QCOMPARE(registry.get<TfrmSample>("TfrmSample"), first);
    QCOMPARE(created, 1);

    // Closing keeps the form.
    first->show();
    first->close();
    QCOMPARE(registry.get("TfrmSample"), first);
    QCOMPARE(created, 1);

    auto* other = registry.get<TfrmOther>("TfrmOther");
    QVERIFY(other);
    // The form exists under that name but is not a TfrmSample, so the typed lookup yields null
    // instead of a wrongly cast pointer.
    QCOMPARE(registry.get<TfrmSample>("TfrmOther"), nullptr); // wrong class asked for
}

void TstUiForm::registryRecreatesAfterDestroyAllOrDeletion()
{
    auto& registry = FormRegistry::instance();
    int created = 0;
    registry.registerForm("TfrmSample", [&] {
        ++created;
        return new TfrmSample;
    });
    QPointer<Form> first = registry.get("TfrmSample");
    // Destroys the forms but keeps the factories: the get() below builds a new form without
    // registering again.
    registry.destroyAll();
    QVERIFY(first.isNull());
    QCOMPARE(registry.existing("TfrmSample"), nullptr);

    QPointer<Form> second = registry.get("TfrmSample");
    QVERIFY(second);
    delete second.data(); // a form that went away behind the registry's back
    QCOMPARE(registry.existing("TfrmSample"), nullptr);
    QVERIFY(registry.get("TfrmSample"));
    // One form from the first get(), one after destroyAll and one after the direct delete; the
    // existing() calls added none.
    QCOMPARE(created, 3);
}

void TstUiForm::registryUnknownOrFailingFactoryGivesNull()
{
    auto& registry = FormRegistry::instance();
    QTest::ignoreMessage(QtWarningMsg, "yrk::ui: no form is registered as TfrmNimic");
    QCOMPARE(registry.get("TfrmNimic"), nullptr);

    int attempts = 0;
    // The return type is spelled out because a lambda returning nullptr would otherwise deduce
    // std::nullptr_t.
    registry.registerForm("TfrmFailing", [&]() -> Form* {
        ++attempts;
        return nullptr;
    });
    QCOMPARE(registry.get("TfrmFailing"), nullptr);
    QCOMPARE(registry.get("TfrmFailing"), nullptr);
    QCOMPARE(attempts, 2); // a failure is not remembered as a form
}

void TstUiForm::activationHookSeesEveryActivationOnce()
{
    QList<QWidget*> seen;
    const int handle = yrk::ui::addActivationHook([&](QWidget* w) { seen << w; });

    TfrmSample a;
    TfrmSample b;
    a.show();
    QVERIFY(QTest::qWaitForWindowActive(&a));
    b.show();
    QVERIFY(QTest::qWaitForWindowActive(&b));
    a.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&a));
    // Waits for the count, since a hook may run slightly after the window system reports the
    // window active. Three activations are expected: a, b, then a again.
    QTRY_COMPARE(seen.size(), 3);
    QCOMPARE(seen, (QList<QWidget*>{&a, &b, &a}));
    QCOMPARE(a.activations, 2);
    QCOMPARE(b.activations, 1);

    // Removed before `seen` goes out of scope, since the hook refers to it. A form's own
    // formActivate does not depend on hooks: b still goes from 1 to 2 below while `seen` stays at
    // 3.
    yrk::ui::removeActivationHook(handle);
    b.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&b));
    QCOMPARE(seen.size(), 3);
    QCOMPARE(b.activations, 2);
}

void TstUiForm::activationHookSeesPlainWindows()
{
    QList<QWidget*> seen;
    const int handle = yrk::ui::addActivationHook([&](QWidget* w) { seen << w; });
    // Hooks are not limited to Form; a bare QWidget is reported too.
    QWidget window;
    window.setWindowTitle("Mesaj");
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTRY_COMPARE(seen, QList<QWidget*>{&window});
    yrk::ui::removeActivationHook(handle);
}

void TstUiForm::removedOrThrowingHooksDoNotStopOthers()
{
    QStringList calls;
    int reported = 0;
    yrk::ui::setExceptionReporter([&](std::exception_ptr) { ++reported; });
    // Declared before the first hook, which captures it by reference. The real handle is filled in
    // below, before any hook runs.
    int second = 0;
    const int first = yrk::ui::addActivationHook([&](QWidget*) {
        calls << "first";
        yrk::ui::removeActivationHook(second); // removed while the hooks run: not called this time
    });
    second = yrk::ui::addActivationHook([&](QWidget*) { calls << "second"; });
    const int third = yrk::ui::addActivationHook([&](QWidget*) {
        calls << "third";
        // The exception is passed to the reporter, and the fourth hook must still be called.
        throw std::runtime_error("hook failed");
    });
    const int fourth = yrk::ui::addActivationHook([&](QWidget*) { calls << "fourth"; });

    QWidget w;
    yrk::ui::notifyActivated(nullptr); // no active window: nothing runs
    QVERIFY(calls.isEmpty());
    yrk::ui::notifyActivated(&w);
    // "second" is missing because the first hook removed it during this very round.
    QCOMPARE(calls, (QStringList{"first", "third", "fourth"}));
    QCOMPARE(reported, 1);

    // The second hook is not in this list, as the first one already removed it.
    for (int h : {first, third, fourth})
        yrk::ui::removeActivationHook(h);
    calls.clear();
    yrk::ui::notifyActivated(&w);
    QVERIFY(calls.isEmpty());
}

YRK_TEST_MAIN(TstUiForm)
#include "tst_ui_form.moc"
