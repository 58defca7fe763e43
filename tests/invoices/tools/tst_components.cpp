// The components of a position: component lines follow the position, are
// numbered after the last one and take the picked article's unit.

#include "invoices/tools/frmdocpozcomponent.h"
#include "payments/frmdocpozdetpostc.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"
#include "support/testmain.h"
#include "toolsfixture.h"

#include <QTest>

using namespace yrk;
using test::ScriptedChooser;

// One fixture serves both tests: init() and cleanup() start and stop the program around each,
// while the scripted article chooser is installed once.
class TstComponents : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void componentsOfAPosition();
    void olderEditorsCostLinesAreTheSameScreen();

private:
    test::ToolsFixture m_fx;
};

void TstComponents::initTestCase()
{
    test::registerAllForms();
    ScriptedChooser::install("TfrmArticol");
}

void TstComponents::init()
{
    m_fx.startTools();
    m_fx.invoice("F1", 100);
    m_fx.exec("insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, cant, pret) values "
              "('2024-03-10', 'FactFI', 'F1', 1, 'Mouse Nordica fara fir', 1, 100), "
              "('2024-03-10', 'FactFI', 'F1', 2, 'Laptop Nordica 15', 1, 100)");
    m_fx.open("F1");
}

void TstComponents::cleanup()
{
    m_fx.stop();
}

void TstComponents::componentsOfAPosition()
{
    // The numbers 1 and 4 leave a gap, so the next line shows the rule: 5 is the highest plus one,
    // where counting would give 3 and filling the gap 2.
    m_fx.exec("insert into doc_poz_component (data_doc, tip_doc, nr_doc, scv, scv_component, articol, cant) values "
              "('2024-03-10', 'FactFI', 'F1', 1, 1, 'Cafea boabe Zarivo 1kg', 2), "
              "('2024-03-10', 'FactFI', 'F1', 1, 4, 'Apa minerala Montebrun 0.5L', 1)");
    auto* w = ui::FormRegistry::instance().get<invoicetools::TfrmDoc_poz_component>("TfrmDoc_poz_component");
    db::Dataset& poz = *m_fx.editor()->dsDocPoz;
    poz.first();
    // The screen gets the editor's own position dataset, so moving that dataset is what changes
    // the lines shown.
    w->follow(&poz);
    w->show();
    db::Dataset& ds = *w->dsDoc_poz_component;
    QCOMPARE(ds.recordCount(), 2);
    ds.append();
    QCOMPARE(ds.value("scv_component").toInt(), 5);
    // The answer is set before lookup(), which asks the chooser for the article during the call.
    ScriptedChooser::answer("TfrmArticol", QVariantMap{{"articol", "Laptop Nordica 15"}, {"um", "BUC"}});
    w->lookup("articol");
    ds.setValue("cant", 1);
    ds.post();
    // The first two lines were inserted without a unit and keep null; only the picked article
    // brings one, BUC.
    QCOMPARE(
        m_fx.rows(
            "select scv, scv_component, articol, um from doc_poz_component where nr_doc = 'F1' order by scv_component"),
        (QStringList{"1|1|Cafea boabe Zarivo 1kg|<null>", "1|4|Apa minerala Montebrun 0.5L|<null>",
                     "1|5|Laptop Nordica 15|BUC"}));
    // the lines follow the position
    poz.next();
    QCOMPARE(ds.recordCount(), 0);
}

void TstComponents::olderEditorsCostLinesAreTheSameScreen()
{
    // qobject_cast gives null for another type, so this checks which class the older name creates.
    auto* older = ui::FormRegistry::instance().get("TfrmDoc_poz_det_postc");
    QVERIFY(qobject_cast<payments::TfrmDocPozDetPostc*>(older));
}

YRK_TEST_MAIN(TstComponents)
#include "tst_components.moc"
