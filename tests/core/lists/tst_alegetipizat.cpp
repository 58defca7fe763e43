// The print-template chooser and the four rules the print buttons apply to
// its templates: none, one, several (pick or cancel), the currency flag, the
// report-service-first rule, the exactly-one rule and the template combo.

#include "core/corefixture.h"
#include "core/dmyrk.h"
#include "core/frmalegetipizat.h"
#include "listsfixture.h"
#include "platform/db/error.h"
#include "platform/grid/datagrid.h"
#include "support/testmain.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <memory>

using namespace yrk;
using namespace yrk::core;
using test::ModalScript;

namespace {

// Templates of this test besides the demo ones (FactFI, NIR, Cmd_F).
const char* kTemplates = R"(
insert into raport_tipizate (tipizat, raport, den_raport, r_java_service, da_nu_r_java_service, da_nu_valuta, discontinued)
values ('Ce_Of', 'OfertaLei', 'Oferta', null, false, false, false),
       ('Ce_Of', null, 'Oferta valuta', 'OfertaValuta', true, true, false),
       ('EtichetaArt', null, 'Eticheta', 'EtichetaStandard', true, false, false),
       ('CodBareArt', null, 'Cod bare A', 'CodBareA', true, false, false),
       ('CodBareArt', null, 'Cod bare B', 'CodBareB', true, false, false),
       ('Extr_CS_F', 'ExtrasLocal', 'A local', null, false, false, false),
       ('Extr_CS_F', null, 'C serviciu', 'ExtrasC', true, false, false),
       ('Extr_CS_F', null, 'B serviciu', 'ExtrasB', true, false, false);
)";

// Moves the dialog's cursor to the template named `den` and presses "Ok".
ModalScript::Action pick(const QString& den)
{
    // The name is copied into the step, which runs after pick() has returned.
    return [den](ui::Form& form) {
        auto& dialog = static_cast<TfrmAlegeTipizat&>(form);
        // A failed check leaves just this lambda with the dialog still open; the script then
        // cancels the dialog, so the test does not hang.
        QVERIFY(dialog.dsTipizat->locate("den_raport", den));
        dialog.okButton()->click();
    };
}

} // namespace

// Each test gets its own data module, templates and dialog script. The choosing functions are
// called as the print buttons would call them, and the script answers or reports any dialog they
// show.
class TestAlegeTipizat : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void countRule_data();
    void countRule();
    void withdrawnTemplateIsNotOfferedAgain();
    void reportServiceFirst_data();
    void reportServiceFirst();
    void exactlyOne_data();
    void exactlyOne();
    void templateCombo_data();
    void templateCombo();
    void dialogShowsItsColumns();

private:
    std::unique_ptr<test::ListsFixture> m_fx;
    std::unique_ptr<ModalScript> m_script;
};

void TestAlegeTipizat::init()
{
    m_fx = std::make_unique<test::ListsFixture>();
    // These rows change the database, so the fixture's reuse of an unchanged one does not carry
    // them into the next test, where they would be inserted twice.
    test::execSql(m_fx->database(), kTemplates);
    m_script = std::make_unique<ModalScript>();
}

void TestAlegeTipizat::cleanup()
{
    // The script goes first, so its timer cannot look at forms while the fixture destroys them.
    m_script.reset();
    m_fx.reset();
}

// ---------------------------------------------------------------------------

void TestAlegeTipizat::countRule_data()
{
    QTest::addColumn<QString>("tipizat");
    QTest::addColumn<bool>("moneda");
    QTest::addColumn<QString>("pickInDialog"); // empty: no dialog expected; "<cancel>": closed
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("raport");
    QTest::addColumn<QString>("rJavaService");

    // No row is added for this name, so the choice falls back to the built-in default and no
    // dialog is shown.
    QTest::newRow("no template: the built-in default")
        << "Cmd_L_F" << false << "" << int(TemplateChoice::BuiltInDefault) << ""
        << "";
    // Ce_Of has two templates, but only one without the currency flag; the flag narrows the list
    // before the rows are counted, so nothing is asked.
    QTest::newRow("one template, local project") << "Ce_Of" << false << "" << int(TemplateChoice::Chosen) << "OfertaLei"
                                                 << "";
    QTest::newRow("one template for a foreign currency, report service")
        << "Ce_Of" << true << "" << int(TemplateChoice::Chosen) << ""
        << "OfertaValuta";
    QTest::newRow("several: the row picked")
        << "FactFI" << false << "Factura furnizor (proiect local)" << int(TemplateChoice::Chosen) << "Report1"
        << "";
    QTest::newRow("several in a foreign currency: the row picked")
        << "FactFI" << true << "Factura furnizor valuta (serviciu rapoarte)" << int(TemplateChoice::Chosen) << ""
        << "FactFI_Valuta";
    // Closing the dialog must be told apart from having no template: the outcome is Cancelled, not
    // the built-in default.
    QTest::newRow("several: cancelled") << "NIR" << false << "<cancel>" << int(TemplateChoice::Cancelled) << ""
                                        << "";
}

void TestAlegeTipizat::countRule()
{
    QFETCH(QString, tipizat);
    QFETCH(bool, moneda);
    QFETCH(QString, pickInDialog);
    QFETCH(int, outcome);
    QFETCH(QString, raport);
    QFETCH(QString, rJavaService);

    // The step has to be queued before the call below, which does not return while the dialog is
    // open.
    if (pickInDialog == "<cancel>")
        m_script->expect("TfrmAlegeTipizat", [](ui::Form& f) { f.close(); });
    else if (!pickInDialog.isEmpty())
        m_script->expect("TfrmAlegeTipizat", pick(pickInDialog));

    const TemplateChoice choice = chooseTemplateByCount(tipizat, moneda);

    // The two checks complement each other: the first catches a dialog that should not have
    // appeared, the second an expected one that did not.
    QCOMPARE(m_script->unexpected(), QStringList());
    QCOMPARE(m_script->pending(), 0);
    QCOMPARE(int(choice.outcome), outcome);
    QCOMPARE(choice.tipizat.raport, raport);
    QCOMPARE(choice.tipizat.r_java_service, rJavaService);
    // The flag must be set exactly in the rows that expect a service name.
    QCOMPARE(choice.tipizat.da_nu_r_java_service, !rJavaService.isEmpty());
    // The dataset belongs to a form that outlives the call, so it has to be closed again whether a
    // dialog was shown or not.
    QVERIFY(!frmAlegeTipizat->dsTipizat->isOpen());
}

void TestAlegeTipizat::withdrawnTemplateIsNotOfferedAgain()
{
    m_script->expect("TfrmAlegeTipizat", [](ui::Form& f) {
        auto& dialog = static_cast<TfrmAlegeTipizat&>(f);
        db::Dataset& ds = *dialog.dsTipizat;
        QVERIFY(ds.locate("den_raport", "Factura furnizor (serviciu rapoarte)"));
        ds.edit();
        // Nothing here posts the edit. The second choice finds a single template only if leaving
        // the row or pressing "Ok" saved it.
        ds.setValue("discontinued", true);
        QVERIFY(ds.locate("den_raport", "Factura furnizor (proiect local)"));
        dialog.okButton()->click();
    });
    const TemplateChoice first = chooseTemplateByCount("FactFI", false);
    QCOMPARE(first.tipizat.raport, QString("Report1"));

    // Only one active template is left: it prints without asking.
    const TemplateChoice second = chooseTemplateByCount("FactFI", false);
    // No second step was queued, so another dialog would have been cancelled and listed here.
    QCOMPARE(m_script->unexpected(), QStringList());
    QCOMPARE(int(second.outcome), int(TemplateChoice::Chosen));
    QCOMPARE(second.tipizat.raport, QString("Report1"));
}

void TestAlegeTipizat::reportServiceFirst_data()
{
    QTest::addColumn<QString>("tipizat");
    QTest::addColumn<bool>("moneda");
    QTest::addColumn<QString>("expected"); // empty: none
    // By name "A local" comes first but has no service, and "B serviciu" precedes "C serviciu"
    // although it was inserted after it, so the answer is ExtrasB.
    QTest::newRow("first by name among the service templates") << "Extr_CS_F" << false << "ExtrasB";
    QTest::newRow("goods receipt") << "NIR" << false << "NIR_Standard";
    // Its one service template carries the currency flag, so with moneda false nothing is left.
    QTest::newRow("local templates only") << "Ce_Of" << false << "";
    QTest::newRow("no template") << "Cmd_L_F" << false << "";
}

void TestAlegeTipizat::reportServiceFirst()
{
    QFETCH(QString, tipizat);
    QFETCH(bool, moneda);
    QFETCH(QString, expected);
    const std::optional<PrintTemplate> t = firstReportServiceTemplate(tipizat, moneda);
    QCOMPARE(t.has_value(), !expected.isEmpty());
    if (t)
        QCOMPARE(t->r_java_service, expected);
    // This rule settles on a template by itself; several candidates must not bring up the dialog.
    QCOMPARE(m_script->shownNames(), QStringList());
}

void TestAlegeTipizat::exactlyOne_data()
{
    QTest::addColumn<QString>("tipizat");
    QTest::addColumn<QString>("expected"); // empty: refused
    QTest::newRow("one") << "EtichetaArt"
                         << "EtichetaStandard";
    // Two active templates are refused just as none is: this rule does not ask the user to pick.
    QTest::newRow("two") << "CodBareArt"
                         << "";
    QTest::newRow("none") << "COD_B"
                          << "";
}

void TestAlegeTipizat::exactlyOne()
{
    QFETCH(QString, tipizat);
    QFETCH(QString, expected);
    if (!expected.isEmpty()) {
        QCOMPARE(onlyTemplate(tipizat, false).r_java_service, expected);
        return;
    }
    try {
        // The result is dropped because the call is expected to throw; reaching the next line is
        // the failure.
        onlyTemplate(tipizat, false);
        QFAIL("a template was accepted");
    } catch (const db::UserError& e) {
        // The message ends with the name asked for, so the user can tell which templates to put
        // right.
        QCOMPARE(e.message(), "In tabela raport_tipizate trebuie sa aveti un singur raport activ cu numele " + tipizat);
    }
    // Also holds after the exception: the refusal must not leave the dataset open.
    QVERIFY(!frmAlegeTipizat->dsTipizat->isOpen());
}

void TestAlegeTipizat::templateCombo_data()
{
    QTest::addColumn<QString>("tipizat");
    QTest::addColumn<bool>("moneda");
    QTest::addColumn<QStringList>("items");
    // The rows were inserted as ExtrasC, then ExtrasB, so this order shows that the list is
    // sorted; "A local" is left out because it has no service.
    QTest::newRow("service templates in name order") << "Extr_CS_F" << false << QStringList{"ExtrasB", "ExtrasC"};
    QTest::newRow("orders") << "Cmd_F" << false << QStringList{"Cmd_F_Standard"};
    QTest::newRow("foreign-currency invoices") << "FactFI" << true << QStringList{"FactFI_Valuta"};
    QTest::newRow("local templates only") << "Ce_Of" << false << QStringList{};
}

void TestAlegeTipizat::templateCombo()
{
    QFETCH(QString, tipizat);
    QFETCH(bool, moneda);
    QFETCH(QStringList, items);
    QComboBox combo;
    // A leftover from an earlier document, which the filling must remove even when it has nothing
    // to put in its place.
    combo.addItem("de la documentul anterior");
    fillTemplateCombo(&combo, tipizat, moneda);
    QStringList got;
    for (int i = 0; i < combo.count(); ++i)
        got << combo.itemText(i);
    QCOMPARE(got, items);
    // A filled combo starts on its first template; an empty one has no current item, which Qt
    // reports as -1.
    QCOMPARE(combo.currentIndex(), items.isEmpty() ? -1 : 0);
}

void TestAlegeTipizat::dialogShowsItsColumns()
{
    QStringList captions;
    QStringList editable;
    // Capturing the two lists by reference works because the step runs inside
    // chooseTemplateByCount() below, while both still exist.
    m_script->expect("TfrmAlegeTipizat", [&](ui::Form& f) {
        auto& dialog = static_cast<TfrmAlegeTipizat&>(f);
        grid::GridModel& m = *dialog.grid()->model();
        for (int col = 0; col < m.columnCount(); ++col) {
            if (!dialog.grid()->isColumnVisible(col))
                continue;
            captions << m.caption(col);
            // The first row stands for its column, so FactFI must offer at least one row here.
            const QModelIndex cell = m.indexOfPosition(0, col);
            // Either flag counts as editable, since a check box column can be changed by ticking
            // without being open to typing.
            if (m.flags(cell) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable))
                editable << m.caption(col);
        }
        f.close();
    });
    // FactFI is used because it has several templates, so the dialog is sure to be shown; the
    // choice itself is of no interest.
    chooseTemplateByCount("FactFI", false);
    QCOMPARE(frmAlegeTipizat->windowTitle(), QString("frmAlegeTipizat"));
    QCOMPARE(captions, QStringList({"DenumireRaport", "Raport", "Tipizat", "Valuta", "Email", "Inactiv"}));
    QCOMPARE(editable, QStringList({"DenumireRaport", "Inactiv"}));
}

YRK_TEST_MAIN(TestAlegeTipizat)
#include "tst_alegetipizat.moc"
