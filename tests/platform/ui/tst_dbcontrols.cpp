// The data-aware controls: what a box shows for each kind of field, what a
// typed value becomes, what happens to a value the field refuses, and how
// the boxes follow the dataset's record and state.

#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/ui/dbcontrols.h"
#include "support/testdatabase.h"
#include "support/testmain.h"
#include "support/ui_doubles.h"

#include <QFormLayout>
#include <QLabel>
#include <QTest>

using namespace yrk;
using db::Dataset;

namespace {

// F1 has every column filled; F2 has only its key, activ = false and moneda = EUR, so it stands
// for null fields. The tests lean on the column sizes: varchar(10) refuses an eleventh character,
// and numeric(15,2) leaves 15 - 2 = 13 digits before the decimal point.
const char* const kFixture = R"(
create table t_doc (nr_doc varchar(10) primary key, data_doc date, valoare numeric(15,2), cant integer,
                    obs text, activ boolean, moneda varchar(3), creat timestamp);
insert into t_doc values ('F1', '2024-03-05', 1234.5, 3, 'prima', true, 'Lei', '2024-03-05 10:30:00'),
                         ('F2', null, null, null, null, false, 'EUR', null);
)";

} // namespace

// Qt Test calls init() and cleanup() around every slot and every data row, so each run has its own
// database, connection and dialog doubles. A slot ending in _data fills the table for the slot of
// the same name. The class is declared in a .cpp, so the moc include at the end has to stay.
class TstDbControls : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void boxesShowTheCurrentRecord();
    void typedValuesBecomeFieldValues_data();
    void typedValuesBecomeFieldValues();
    void aRefusedValueStaysTypedADateToo();
    void fieldPropertiesRuleTheBox();
    void otherControlsWriteTheirFields();
    void navigatorGuardsAndPosts();
    void exceptionsAreReported_data();
    void exceptionsAreReported();

private:
    // The caller owns the dataset, which holds a bare pointer to m_conn. Keep it local to the
    // test, so that it is gone before cleanup() drops the connection.
    std::unique_ptr<Dataset> docs();

    std::unique_ptr<test::TestDatabase> m_db;
    std::unique_ptr<db::Connection> m_conn;
    // Collects the messages the controls would show and answers their questions, so no test waits
    // on a real dialog. The messages add up within a test until clear() is called.
    std::unique_ptr<test::InstallDoubles> m_ui;
};

// The doubles go in first, before anything that could show a message. The fixture creates t_doc,
// so it needs a database that does not have that table yet.
void TstDbControls::init()
{
    m_ui = std::make_unique<test::InstallDoubles>();
    m_db = std::make_unique<test::TestDatabase>();
    m_conn = m_db->connect();
    m_conn->execRaw(kFixture);
}

// The connection goes before the database it is connected to.
void TstDbControls::cleanup()
{
    m_conn.reset();
    m_db.reset();
    m_ui.reset();
}

// The order by makes F1 the current record after open(), which the tests count on when they read a
// value or query where nr_doc = 'F1'. The update table and its key column tell post() which row to
// write.
std::unique_ptr<Dataset> TstDbControls::docs()
{
    auto ds = std::make_unique<Dataset>(m_conn.get());
    ds->setSql(QStringLiteral("select * from t_doc order by nr_doc"));
    ds->setUpdateTable(QStringLiteral("t_doc"), {QStringLiteral("nr_doc")});
    ds->open();
    return ds;
}

// The controls stand on the stack after their parent w, so they are destroyed first and leave it;
// declared before w, they would be deleted by it as children. The dataset comes first of all and
// outlives them.
void TstDbControls::boxesShowTheCurrentRecord()
{
    auto ds = docs();
    QWidget w;
    ui::DbEdit data(ds.get(), QStringLiteral("data_doc"), &w);
    ui::DbEdit valoare(ds.get(), QStringLiteral("valoare"), &w);
    valoare.setDisplayFormat(QStringLiteral("#,##0.00"));
    ui::DbLabel moneda(ds.get(), QStringLiteral("moneda"), &w);
    ui::DbCheckBox activ(ds.get(), QStringLiteral("activ"), QStringLiteral("Activ"), &w);
    ui::DbMemo obs(ds.get(), QStringLiteral("obs"), &w);
    ui::DbEdit creat(ds.get(), QStringLiteral("creat"), &w);

    QCOMPARE(data.text(), QStringLiteral("05.03.2024"));
    QCOMPARE(valoare.text(), QStringLiteral("1,234.50"));
    QCOMPARE(moneda.text(), QStringLiteral("Lei"));
    QVERIFY(activ.isChecked());
    QCOMPARE(obs.toPlainText(), QStringLiteral("prima"));
    QCOMPARE(creat.text(), QStringLiteral("05.03.2024 10:30:00"));

    // On to F2. No control is called here: each follows the dataset by itself, and a null shows as
    // empty text.
    ds->next();
    QCOMPARE(data.text(), QString());
    QCOMPARE(valoare.text(), QString());
    QCOMPARE(moneda.text(), QStringLiteral("EUR"));
    QVERIFY(!activ.isChecked());
    QCOMPARE(obs.toPlainText(), QString());

    // With no record open the label empties and the box takes no typing.
    ds->close();
    QCOMPARE(moneda.text(), QString());
    QVERIFY(data.isReadOnly());
}

// The type of the "stored" variant chooses how the test compares, and an empty QVariant means the
// field must be null.
void TstDbControls::typedValuesBecomeFieldValues_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("stored");

    QTest::newRow("date dd.mm.yyyy") << "data_doc"
                                     << "07.04.2024" << QVariant(QDate(2024, 4, 7));
    QTest::newRow("date iso") << "data_doc"
                              << "2024-04-07" << QVariant(QDate(2024, 4, 7));
    QTest::newRow("date two-digit year") << "data_doc"
                                         << "07.04.24" << QVariant(QDate(2024, 4, 7));
    // read in a window around today, never decades ahead
    QTest::newRow("date two-digit year 85") << "data_doc"
                                            << "05.03.85" << QVariant(QDate(1985, 3, 5));
    QTest::newRow("number with a decimal comma") << "valoare"
                                                 << "12,5" << QVariant(12.5);
    // This row and the next give the same 1234.56: when both separators occur, the later one marks
    // the decimals.
    QTest::newRow("number with both separators") << "valoare"
                                                 << "1.234,56" << QVariant(1234.56);
    QTest::newRow("number with thousands commas") << "valoare"
                                                  << "1,234.56" << QVariant(1234.56);
    QTest::newRow("integer") << "cant"
                             << "12" << QVariant(qlonglong(12));
    // Emptying a box stores null, not an empty string.
    QTest::newRow("empty text is null") << "obs"
                                        << "" << QVariant();
    // An apostrophe ends an SQL string literal, so this value must come through post() and the
    // reopening whole.
    QTest::newRow("text with an apostrophe") << "obs"
                                             << "D'Arc" << QVariant(QStringLiteral("D'Arc"));
}

void TstDbControls::typedValuesBecomeFieldValues()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QVariant, stored);
    auto ds = docs();
    ui::DbEdit box(ds.get(), field);
    // Counts the calls of onValueTyped: setText() and commit() together must make exactly one.
    int typedSignals = 0;
    box.onValueTyped = [&] { ++typedSignals; };
    box.setText(typed);
    QVERIFY(box.commit());
    QCOMPARE(ds->state(), Dataset::Edit);
    // Run before and after the round trip through the database. Null is tested first, since an
    // empty QVariant has no type to compare by; numbers are converted first, so the variant type
    // the dataset returns does not matter. A failing QCOMPARE returns from the lambda only.
    auto check = [&] {
        const QVariant v = ds->value(field);
        if (stored.isNull())
            QVERIFY(v.isNull());
        else if (stored.typeId() == QMetaType::Double)
            QCOMPARE(v.toDouble(), stored.toDouble());
        else if (stored.typeId() == QMetaType::LongLong)
            QCOMPARE(v.toLongLong(), stored.toLongLong());
        else
            QCOMPARE(v, stored);
    };
    check();
    QCOMPARE(typedSignals, 1);
    // what was stored is what the database keeps
    ds->post();
    // Reopening runs the select again, so the second check reads the row from the database and not
    // the value still held in the dataset.
    ds->close();
    ds->open();
    check();
}

void TstDbControls::aRefusedValueStaysTypedADateToo()
{
    auto ds = docs();
    QWidget w;
    auto* form = new QFormLayout(&w);
    auto* data = new ui::DbEdit(ds.get(), QStringLiteral("data_doc"), &w);
    // The message names the box by this label without its colon.
    form->addRow(QStringLiteral("Data factura:"), data);
    // a day that does not exist: named by the box's label, the text kept in
    // the box, selected for correction, the record on its date
    data->setText(QStringLiteral("31.02.2024"));
    QVERIFY(!data->commit());
    QCOMPARE(m_ui->dialogs().messages(), QStringList{"'31.02.2024' nu este o data valida pentru campul Data factura"});
    QCOMPARE(data->text(), QStringLiteral("31.02.2024"));
    QCOMPARE(data->selectedText(), QStringLiteral("31.02.2024"));
    QCOMPARE(ds->value(QStringLiteral("data_doc")).toDate(), QDate(2024, 3, 5));
    // a label the screen renames later is the one the message reads
    qobject_cast<QLabel*>(form->labelForField(data))->setText(QStringLiteral("Data"));
    m_ui->dialogs().clear();
    data->setText(QStringLiteral("00.03.2024"));
    QVERIFY(!data->commit());
    QCOMPARE(m_ui->dialogs().messages(), QStringList{"'00.03.2024' nu este o data valida pentru campul Data"});

    // a number the field refuses: nothing typed is lost, the box keeps it for the user to correct
    m_ui->dialogs().clear();
    auto* typedCant = new ui::DbEdit(ds.get(), QStringLiteral("cant"), &w);
    form->addRow(QStringLiteral("Cantitate"), typedCant);
    // Text that is no number gets the "valoare" wording, where a bad date gets "data".
    typedCant->setText(QStringLiteral("trei"));
    QVERIFY(!typedCant->commit());
    QCOMPARE(m_ui->dialogs().messages(), QStringList{"'trei' nu este o valoare valida pentru campul Cantitate"});
    QCOMPARE(typedCant->text(), QStringLiteral("trei"));
    typedCant->showValue();

    // a number past its column: quoted as typed, named by the label, the
    // field keeping its value
    m_ui->dialogs().clear();
    auto* valoare = new ui::DbEdit(ds.get(), QStringLiteral("valoare"), &w);
    form->addRow(QStringLiteral("Valoare factura"), valoare);
    // 24 digits, against the 13 that numeric(15,2) leaves before the decimal point.
    valoare->setText(QStringLiteral("123456789012345678901234"));
    QVERIFY(!valoare->commit());
    QCOMPARE(m_ui->dialogs().messages(),
             QStringList{"Valoarea 123456789012345678901234 nu incape in campul Valoare factura: sunt admise "
                         "numere de cel mult 13 cifre inainte de virgula."});
    QCOMPARE(valoare->text(), QStringLiteral("123456789012345678901234"));
    QCOMPARE(ds->value(QStringLiteral("valoare")).toDouble(), 1234.5);
    valoare->showValue();

    // a field whose validation refuses the value: the reason is shown, the typing kept
    m_ui->dialogs().clear();
    // The validator belongs to the field, so it rules every box on cant. "-4" is a good integer,
    // so unlike "trei" it gets past the conversion and is refused here; the text of the UserError
    // is the whole message, with no label added.
    ds->field(QStringLiteral("cant")).onValidate = [](db::Field& f) {
        if (f.asInt() < 0)
            throw db::UserError(QStringLiteral("Cantitate negativa!"));
    };
    auto* cant = new ui::DbEdit(ds.get(), QStringLiteral("cant"), &w);
    cant->setText(QStringLiteral("-4"));
    QVERIFY(!cant->commit());
    QCOMPARE(m_ui->dialogs().messages(), QStringList{"Cantitate negativa!"});
    QCOMPARE(cant->text(), QStringLiteral("-4"));
    // Escape gives the stored value back
    cant->setFocus();
    QTest::keyClick(cant, Qt::Key_Escape);
    QCOMPARE(cant->text(), QStringLiteral("3"));
}

// These boxes have no form and so no label: the message falls back on the field name, nr_doc.
void TstDbControls::fieldPropertiesRuleTheBox()
{
    auto ds = docs();
    ui::DbEdit nr(ds.get(), QStringLiteral("nr_doc"));
    // a text one character past its column is refused whole, not cut, and
    // stays typed
    m_ui->dialogs().clear();
    // Eleven characters for a varchar(10).
    nr.setText(QStringLiteral("ABCDEFGHIJK"));
    QVERIFY(!nr.commit());
    QCOMPARE(m_ui->dialogs().messages(), QStringList{"nr_doc nu poate depasi 10 caractere!"});
    QCOMPARE(nr.text(), QStringLiteral("ABCDEFGHIJK"));
    QVERIFY(ds->value(QStringLiteral("nr_doc")).toString() != QLatin1String("ABCDEFGHIJK"));
    nr.showValue();
    // Holds whether or not the refused commit left the dataset in edit state; refresh() below then
    // starts from a record that is not being edited.
    if (ds->isEditing())
        ds->cancel();
    QVERIFY(!nr.isReadOnly());
    // A plain member, so setting it tells nobody; the box, which already exists, takes it up at
    // the refresh().
    ds->field(QStringLiteral("nr_doc")).readOnly = true;
    ds->refresh();
    QVERIFY(nr.isReadOnly());
    ui::DbEdit obs(ds.get(), QStringLiteral("obs"));
    // Locks this one box, with no change to the field and no refresh.
    obs.setFieldReadOnly(true);
    QVERIFY(obs.isReadOnly());
    ds->field(QStringLiteral("moneda")).required = true;
    ds->refresh();
    ui::DbEdit moneda(ds.get(), QStringLiteral("moneda"));
    QVERIFY(moneda.property("required").toBool());
}

void TstDbControls::otherControlsWriteTheirFields()
{
    auto ds = docs();
    QWidget w;
    auto* activ = new ui::DbCheckBox(ds.get(), QStringLiteral("activ"), QStringLiteral("Activ"), &w);
    activ->click(); // a click is stored at once
    QCOMPARE(ds->state(), Dataset::Edit);
    QCOMPARE(ds->value(QStringLiteral("activ")).toBool(), false);

    auto* moneda = new ui::DbComboBox(ds.get(), QStringLiteral("moneda"), {"Lei", "EUR", "USD"}, false, &w);
    QCOMPARE(moneda->currentText(), QStringLiteral("Lei"));
    moneda->setCurrentIndex(2);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex(), so the
    // test emits it; the combo box then stores index 2, USD, without a commit().
    emit moneda->activated(2);
    QCOMPARE(ds->value(QStringLiteral("moneda")).toString(), QStringLiteral("USD"));

    auto* obs = new ui::DbMemo(ds.get(), QStringLiteral("obs"), &w);
    obs->setPlainText(QStringLiteral("rand 1\nrand 2"));
    // Unlike the check box and the combo box, the memo is stored by commit().
    QVERIFY(obs->commit());
    ds->post();
    // One post() has written all three edits. The query joins them with '|', so one comparison
    // covers them, line break included.
    QCOMPARE(
        m_conn
            ->scalar(QStringLiteral("select activ::text || '|' || moneda || '|' || obs from t_doc where nr_doc = 'F1'"))
            .toString(),
        QStringLiteral("false|USD|rand 1\nrand 2"));

    // a typed value survives the dataset entering edit state, and a cancel drops it
    auto* nr = new ui::DbEdit(ds.get(), QStringLiteral("obs"), &w);
    nr->setFocus();
    // The first key alone puts the dataset in edit state, with no commit(). Were the box reloaded
    // on that change, the "x" would be lost.
    QTest::keyClicks(nr, QStringLiteral("x"));
    QCOMPARE(ds->state(), Dataset::Edit);
    QVERIFY(nr->text().endsWith(u'x'));
    ds->cancel();
    QCOMPARE(ds->value(QStringLiteral("obs")).toString(), QStringLiteral("rand 1\nrand 2"));
}

void TstDbControls::navigatorGuardsAndPosts()
{
    auto ds = docs();
    QWidget w;
    ui::RecordNavigator nav(ds.get(), &w);
    auto* obs = new ui::DbEdit(ds.get(), QStringLiteral("obs"), &w);
    // Insert and Post trade places: browsing allows the first, an edited record the second.
    QVERIFY(nav.button(ui::RecordNavigator::Insert)->isEnabled());
    QVERIFY(!nav.button(ui::RecordNavigator::Post)->isEnabled());
    obs->setText(QStringLiteral("nou"));
    QVERIFY(obs->commit());
    QVERIFY(nav.button(ui::RecordNavigator::Post)->isEnabled());
    QVERIFY(!nav.button(ui::RecordNavigator::Insert)->isEnabled());

    // a guard that says no stops the button
    nav.beforeAction = [](ui::RecordNavigator::Button) { return false; };
    // The click reaches the guard, which returns false, so the record stays unposted in edit
    // state.
    nav.button(ui::RecordNavigator::Post)->click();
    QCOMPARE(ds->state(), Dataset::Edit);
    nav.beforeAction = nullptr;
    nav.button(ui::RecordNavigator::Post)->click();
    QCOMPARE(ds->state(), Dataset::Browse);
    QCOMPARE(m_conn->scalar(QStringLiteral("select obs from t_doc where nr_doc = 'F1'")).toString(),
             QStringLiteral("nou"));

    // delete asks first; No keeps the record
    m_ui->dialogs().answerQuestion(false);
    nav.button(ui::RecordNavigator::Delete)->click();
    QCOMPARE(m_conn->scalar(QStringLiteral("select count(*) from t_doc")).toInt(), 2);
    QCOMPARE(m_ui->dialogs().messages(), QStringList{"Stergeti inregistrarea?"});
}

void TstDbControls::exceptionsAreReported_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("a refusal: its text") << 0 << QStringList{"Nu se poate!"};
    QTest::newRow("an abort: nothing more") << 1 << QStringList{};
    QTest::newRow("anything else: its text") << 2 << QStringList{"ceva"};
}

// runReported() returns false for all three kinds of exception; they differ only in what the user
// sees. Abort stays silent, while the other two show their own text.
void TstDbControls::exceptionsAreReported()
{
    QFETCH(int, kind);
    const bool ran = ui::runReported([&] {
        if (kind == 0)
            throw db::UserError(QStringLiteral("Nu se poate!"));
        if (kind == 1)
            throw db::Abort();
        throw std::runtime_error("ceva");
    });
    QVERIFY(!ran);
    // QTEST compares with the "messages" column of the current row, so that column needs no
    // QFETCH.
    QTEST(m_ui->dialogs().messages(), "messages");
}

YRK_TEST_MAIN(TstDbControls)
#include "tst_dbcontrols.moc"
