// The date box of every screen, typed into as the clerk types: a whole date
// over the selected one or into an empty box is that day (never one cut to
// the month the box held before), a day that does not exist is refused with
// a message naming the box and the box keeps its date; typing into one part,
// the arrows, the calendar, Enter, paste and a click elsewhere keep working.

#include "platform/ui/datebox.h"
#include "support/datetyping.h"
#include "support/screenshot.h"
#include "support/testmain.h"
#include "support/ui_doubles.h"

#include <QCalendarWidget>
#include <QClipboard>
#include <QDialog>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QToolButton>

using namespace yrk;

namespace {

// A period panel: the box under its caption, a box after it for Tab, and a
// search button that takes no focus and reads the box when clicked.
struct Panel {
    QDialog window;
    ui::DateBox* box = nullptr;
    QLineEdit* next = nullptr;
    QToolButton* search = nullptr;
    QPushButton* ok = nullptr;
    QList<QDate> searched; // the dates the button read

    explicit Panel(bool mayBeEmpty = false)
    {
        auto* l = new QFormLayout(&window);
        box = ui::dateBox(&window, "cxDateEdit2");
        if (mayBeEmpty) {
            box->setMinimumDate(QDate(1900, 1, 1));
            box->setSpecialValueText(QStringLiteral(" "));
        }
        l->addRow(QStringLiteral("DataSfarsit:"), box);
        next = new QLineEdit(&window);
        l->addRow(QStringLiteral("Partener"), next);
        search = new QToolButton(&window);
        QObject::connect(search, &QToolButton::clicked, &window, [this] { searched << box->date(); });
        l->addRow(search);
        ok = new QPushButton(QStringLiteral("Ok"), &window);
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, &window, &QDialog::accept);
        l->addRow(ok);
        window.show();
    }
};

const QDate kNov30(2026, 11, 30);
const QDate kMay31(2026, 5, 31);

} // namespace

class TstDateBox : public QObject {
    Q_OBJECT
private slots:
    void init() { m_ui = std::make_unique<test::InstallDoubles>(); }
    void cleanup() { m_ui.reset(); }

    void typedDates_data();
    void typedDates();
    void enterReadsTheDateOrKeepsTheWindow();
    void aClickElsewhereReadsTheDateFirst();
    void emptiedBox();
    void pastedMoment();
    void partsArrowsAndCalendarStillWork();

private:
    QStringList messages() const { return m_ui->dialogs().messages(); }
    std::unique_ptr<test::InstallDoubles> m_ui;
};

void TstDateBox::typedDates_data()
{
    QTest::addColumn<QDate>("held"); // null: an empty box
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("date"); // what the box then holds
    QTest::addColumn<QString>("message");
    const QString refused = QStringLiteral("'%1' nu este o data valida pentru campul DataSfarsit");
    QTest::newRow("31 May over 30 November") << kNov30 << "31.05.2026" << kMay31 << "";
    QTest::newRow("eight digits over 30 November") << kNov30 << "31052026" << kMay31 << "";
    QTest::newRow("slashes over 30 November") << kNov30 << "31/05/2026" << kMay31 << "";
    QTest::newRow("short day, month and year") << kNov30 << "1.5.26" << QDate(2026, 5, 1) << "";
    QTest::newRow("31 January over 30 November") << kNov30 << "31.01.2027" << QDate(2027, 1, 31) << "";
    QTest::newRow("into an empty box") << QDate() << "31.05.2026" << kMay31 << "";
    QTest::newRow("eight digits into an empty box") << QDate() << "31052026" << kMay31 << "";
    QTest::newRow("31 November") << kNov30 << "31.11.2026" << kNov30 << refused.arg("31.11.2026");
    QTest::newRow("day 0") << kNov30 << "00.05.2026" << kNov30 << refused.arg("00.05.2026");
    QTest::newRow("month 13") << kNov30 << "31.13.2026" << kNov30 << refused.arg("31.13.2026");
    QTest::newRow("letters") << kNov30 << "abc" << kNov30 << refused.arg("abc");
    QTest::newRow("half a date") << kNov30 << "31.05" << kNov30 << refused.arg("31.05");
    QTest::newRow("31 November into an empty box") << QDate() << "31.11.2026" << QDate() << refused.arg("31.11.2026");
    // a date with its time, the ":" typed with Shift: the day is the date
    QTest::newRow("with a morning time") << kNov30 << "31.05.2026 10:00" << kMay31 << "";
    QTest::newRow("with the last minute") << kNov30 << "31.05.2026 23:59" << kMay31 << "";
    QTest::newRow("with seconds, into an empty box") << QDate() << "31.05.2026 10:00:30" << kMay31 << "";
    QTest::newRow("a trailing space") << kNov30 << "31.05.2026 " << kMay31 << "";
    QTest::newRow("an hour that is none") << kNov30 << "31.05.2026 24:00" << kNov30 << refused.arg("31.05.2026 24:00");
    QTest::newRow("a letter after the date") << kNov30 << "31.05.2026x" << kNov30 << refused.arg("31.05.2026x");
    QTest::newRow("a capital letter after the date")
        << kNov30 << "31.05.2026 A" << kNov30 << refused.arg("31.05.2026 A");
    QTest::newRow("a sign after the date") << kNov30 << "31.05.2026!" << kNov30 << refused.arg("31.05.2026!");
}

void TstDateBox::typedDates()
{
    QFETCH(QDate, held);
    QFETCH(QString, typed);
    QFETCH(QDate, date);
    QFETCH(QString, message);
    // typed key by key, then the same text pasted over the whole date
    for (const bool pasted : {false, true}) {
        m_ui->dialogs().clear();
        Panel p(!held.isValid());
        p.box->setDate(held.isValid() ? held : p.box->minimumDate());
        QSignalSpy edited(p.box, &ui::DateBox::dateEdited);

        if (pasted) {
            QGuiApplication::clipboard()->setText(typed);
            test::focusBox(p.box);
            QTest::keyClick(p.box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(p.box, Qt::Key_V, Qt::ControlModifier);
        } else {
            test::typeDate(p.box, typed, Qt::Key_unknown);
        }
        // nothing is read, nor refused, while the clerk is still in the box
        QVERIFY2(p.box->isTyping(), pasted ? "pasted" : "typed");
        QCOMPARE(p.box->text(), typed);
        QCOMPARE(messages(), QStringList());
        if (!pasted)
            test::keepScreenshot(&p.window, QStringLiteral("datebox-typed-%1").arg(QTest::currentDataTag()));
        QTest::keyClick(p.box, Qt::Key_Tab);

        const QDate expected = date.isValid() ? date : p.box->minimumDate();
        QCOMPARE(p.box->date(), expected);
        QCOMPARE(messages(), message.isEmpty() ? QStringList() : QStringList{message});
        // the box shows the date it holds, or, refused, the text typed,
        // selected for correction; the focus goes on, or stays for the date
        // to be typed again
        if (message.isEmpty()) {
            QCOMPARE(p.box->text(), date.isValid() ? date.toString("dd.MM.yyyy") : QString(" "));
        } else {
            QCOMPARE(p.box->text(), typed);
            QVERIFY(p.box->isTyping());
            QCOMPARE(p.box->findChild<QLineEdit*>()->selectedText(), typed);
        }
        QCOMPARE(p.next->hasFocus(), message.isEmpty());
        QCOMPARE(p.box->hasFocus(), !message.isEmpty());
        QCOMPARE(edited.count(), message.isEmpty() ? 1 : 0);
    }
}

void TstDateBox::enterReadsTheDateOrKeepsTheWindow()
{
    {
        Panel p;
        p.box->setDate(kNov30);
        test::typeDate(p.box, "31.05.2026", Qt::Key_Return);
        QCOMPARE(p.box->date(), kMay31);
        QCOMPARE(p.window.result(), int(QDialog::Accepted)); // the default button ran on the day typed
        QVERIFY(messages().isEmpty());
    }
    {
        // a refused date does not press the default button
        Panel p;
        p.box->setDate(kNov30);
        test::typeDate(p.box, "31.11.2026", Qt::Key_Return);
        QCOMPARE(p.box->date(), kNov30);
        QVERIFY(p.window.isVisible());
        QCOMPARE(p.window.result(), int(QDialog::Rejected));
        QCOMPARE(messages(), QStringList{"'31.11.2026' nu este o data valida pentru campul DataSfarsit"});
    }
    {
        // Escape drops the typing
        m_ui->dialogs().clear();
        Panel p;
        p.box->setDate(kNov30);
        test::typeDate(p.box, "31.05", Qt::Key_Escape);
        QCOMPARE(p.box->date(), kNov30);
        QCOMPARE(p.box->text(), QStringLiteral("30.11.2026"));
        QVERIFY(p.window.isVisible());
        QVERIFY(messages().isEmpty());
    }
}

void TstDateBox::aClickElsewhereReadsTheDateFirst()
{
    // The search button takes no focus: the box still has it when clicked.
    Panel p;
    p.box->setDate(kNov30);
    test::typeDate(p.box, "31.05.2026", Qt::Key_unknown);
    QVERIFY(p.box->isTyping());
    test::keepScreenshot(&p.window, QStringLiteral("datebox-typing"));
    QTest::mouseClick(p.search, Qt::LeftButton);
    QCOMPARE(p.searched, QList<QDate>{kMay31});

    // a refused date: the click is not made, the box keeps its date
    test::typeDate(p.box, "31.11.2026", Qt::Key_unknown);
    QTest::mouseClick(p.search, Qt::LeftButton);
    QCOMPARE(p.searched, QList<QDate>{kMay31});
    QCOMPARE(p.box->date(), kMay31);
    QCOMPARE(messages(), QStringList{"'31.11.2026' nu este o data valida pentru campul DataSfarsit"});
}

void TstDateBox::emptiedBox()
{
    {
        // a box that must hold a date
        Panel p;
        p.box->setDate(kNov30);
        test::focusBox(p.box);
        QTest::keyClick(p.box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(p.box, Qt::Key_Backspace);
        QTest::keyClick(p.box, Qt::Key_Tab);
        QCOMPARE(p.box->date(), kNov30);
        // the box stays empty, with the keyboard, for the date to be typed
        QCOMPARE(p.box->text(), QString());
        QVERIFY(p.box->hasFocus());
        QCOMPARE(messages(), QStringList{"Completati data in campul DataSfarsit"});
        // Escape gives the date held back
        QTest::keyClick(p.box, Qt::Key_Escape);
        QCOMPARE(p.box->text(), QStringLiteral("30.11.2026"));
    }
    {
        // a box that may be empty becomes empty
        m_ui->dialogs().clear();
        Panel p(true);
        p.box->setDate(kNov30);
        test::focusBox(p.box);
        QTest::keyClick(p.box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(p.box, Qt::Key_Delete);
        QTest::keyClick(p.box, Qt::Key_Tab);
        QCOMPARE(p.box->date(), p.box->minimumDate());
        QCOMPARE(p.box->text(), QStringLiteral(" "));
        QVERIFY(messages().isEmpty());
    }
}

void TstDateBox::pastedMoment()
{
    Panel p;
    p.box->setDate(kNov30);
    QGuiApplication::clipboard()->setText(QStringLiteral(" 31.05.2026 10:00 "));
    test::focusBox(p.box);
    QTest::keyClick(p.box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(p.box, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(p.box, Qt::Key_Tab);
    QCOMPARE(p.box->date(), kMay31);
    QVERIFY(messages().isEmpty());
}

void TstDateBox::partsArrowsAndCalendarStillWork()
{
    Panel p;
    p.box->setDate(QDate(2026, 11, 15));
    QSignalSpy edited(p.box, &ui::DateBox::dateEdited);
    test::focusBox(p.box);

    // typing into the day alone
    p.box->setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClicks(p.box, "20");
    QCOMPARE(p.box->date(), QDate(2026, 11, 20));
    // the arrow steps the part the cursor is in
    p.box->setSelectedSection(QDateTimeEdit::MonthSection);
    QTest::keyClick(p.box, Qt::Key_Up);
    QCOMPARE(p.box->date(), QDate(2026, 12, 20));

    // an arrow after a whole date typed steps from the date typed
    test::typeDate(p.box, "31.05.2026", Qt::Key_Down);
    QVERIFY(!p.box->isTyping());
    QCOMPARE(p.box->date(), QDate(2026, 5, 30));

    // the calendar
    p.box->setDate(kNov30);
    edited.clear();
    QTest::mouseClick(p.box, Qt::LeftButton, {}, QPoint(p.box->width() - 6, p.box->height() / 2));
    QCalendarWidget* cal = p.box->calendarWidget();
    QTRY_VERIFY(cal->isVisible());
    cal->setSelectedDate(kMay31);
    QTest::keyClick(cal->findChild<QTableView*>(), Qt::Key_Return);
    QTRY_VERIFY(!cal->isVisible());
    QCOMPARE(p.box->date(), kMay31);
    QCOMPARE(edited.count(), 1);
    QVERIFY(messages().isEmpty());
}

YRK_TEST_MAIN(TstDateBox)
#include "tst_datebox.moc"
