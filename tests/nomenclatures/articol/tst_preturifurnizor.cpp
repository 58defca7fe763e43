// The supplier price list of the menu and the picker of one partner's
// articles.

#include "articolfixture.h"
#include "core/globals.h"
#include "nomenclatures/articol/frmarticol.h"
#include "nomenclatures/chooser.h"
#include "nomenclatures/nomenclatureform.h"
#include "nomenclatures/registerforms.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"
#include "support/testmain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

using namespace yrk;
using namespace yrk::nomenclatures;
using namespace yrk::nomenclatures::articol;
using yrk::test::cuFereastraModala;

namespace {

// Turns each dataset row into one text with the fields in the order asked for, so that a test can
// compare content and row order at once. A null prints as "<null>" and can't be mistaken for an
// empty text.
QStringList randuri(db::Dataset* ds, const QStringList& campuri)
{
    QStringList r;
    for (int i = 0; i < ds->recordCount(); ++i) {
        QStringList v;
        for (const QString& c : campuri)
            v << (ds->isNullAt(i, ds->field(c).index()) ? QStringLiteral("<null>")
                                                        : ds->textAt(i, ds->field(c).index()));
        r << v.join(u'|');
    }
    return r;
}

// Picks `articol` in the search list the code under test shows.
void alegeArticolul(const QString& articol)
{
    // Only prepares the answer: the handler runs when the search list is shown, after this
    // function has returned. That is why the name is captured by value and why the call must come
    // before the lookup that opens the list.
    cuFereastraModala("TfrmArticol", [articol](ui::Form* w) {
        auto* lista = static_cast<TfrmArticol*>(w);
        lista->cxComboBox_Criteriu->setCurrentText("articol");
        lista->cxComboBox_Cauta->setCurrentText("Inceput");
        // A part of the name will do if it leads to the wanted article: "Monitor" picks Monitor
        // Nordica 24 in articolulAles.
        lista->cxTextEdit1->setText(articol);
        lista->rbActive->setChecked(true);
        // The criteria must be set before the search, and the search must run before OK, which
        // takes the article found.
        lista->cxButton_CautaClick();
        lista->cxButton_OkClick();
    });
}

} // namespace

// QtTest runs init and cleanup around each test function and each data row, so the changes a test
// makes to the prices are handled by the fixture and not by the test itself.
class TestPreturiFurnizor : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void doarPreturileFurnizorilor();
    void monedaAleasaNuSchimbaCursulSiPretul();
    void articolulAles();
    void deschidereInainteDeExportNuFaceNimic();

    void articoleleUnuiPartener();
    void articolAlesInListaPartenerului_data();
    void articolAlesInListaPartenerului();

private:
    test::ArticolFixture m_fx;
};

void TestPreturiFurnizor::init()
{
    m_fx.init();
    // The currency list has to be registered before monedaAleasaNuSchimbaCursulSiPretul can open
    // it by its class name.
    nomenclatures::registerCurrencyForms();
}

void TestPreturiFurnizor::cleanup()
{
    m_fx.cleanup();
}

// The expected list also fixes the order, by partner and then by article. One article may appear
// under several partners, as the coffee does.
void TestPreturiFurnizor::doarPreturileFurnizorilor()
{
    NomenclatureForm* f = nomenclatureForm("TfrmPreturi_Furnizor");
    f->show();
    // GAMMA RETAIL SRL has only a customer price
    QCOMPARE(randuri(f->dataset(), {"partener", "articol", "pret_la_furnizor"}),
             (QStringList{"ALFA DISTRIBUTIE SRL|Apa minerala Montebrun 0.5L|18.6",
                          "ALFA DISTRIBUTIE SRL|Cafea boabe Zarivo 1kg|58", "BETA IMPORT SRL|Laptop Nordica 15|495",
                          "O'BRIEN TRADING SRL|Cafea boabe Zarivo 1kg|11.5",
                          "O'BRIEN TRADING SRL|Mouse Nordica fara fir|1.1"}));
    f->close();
}

void TestPreturiFurnizor::monedaAleasaNuSchimbaCursulSiPretul()
{
    NomenclatureForm* f = nomenclatureForm("TfrmPreturi_Furnizor");
    f->show();
    // The lookup writes into the current row, so the row has to be found first.
    QVERIFY(f->dataset()->locate("articol", "Cafea boabe Zarivo 1kg"));
    // Registered before runLookup, because the currency list is modal and the test can't act on it
    // from outside while it is open.
    cuFereastraModala("TfrmMoneda", [](ui::Form* w) {
        auto* monede = static_cast<NomenclatureForm*>(w);
        QVERIFY(monede->dataset()->locate("moneda", "EUR"));
        monede->pressOk();
    });
    f->runLookup("moneda");
    // The check below reads the table, so the edited row must be posted first.
    f->dataset()->post();
    // Only the currency changes: the rate remains 1 and the lei price 58. concat_ws skips nulls,
    // so a column that was lost would shorten the text and fail the comparison.
    QCOMPARE(m_fx.column("select concat_ws('|', moneda, curs, pret_la_furnizor_lei, data_pret) from partener_articol "
                         "where partener = 'ALFA DISTRIBUTIE SRL' and articol = 'Cafea boabe Zarivo 1kg'"),
             QStringList{"EUR|1|58|2025-03-01"});
    f->close();
}

void TestPreturiFurnizor::articolulAles()
{
    NomenclatureForm* f = nomenclatureForm("TfrmPreturi_Furnizor");
    f->show();
    f->dataset()->append();
    f->dataset()->setValue("partener", "BETA IMPORT SRL");
    f->dataset()->setValue("pret_la_furnizor", 110);
    // Partner and price are set directly, while the article goes through the search list; its
    // handler must be in place before runLookup opens it.
    alegeArticolul("Monitor");
    f->runLookup("articol");
    f->dataset()->post();
    QCOMPARE(m_fx.column("select articol from partener_articol where partener = 'BETA IMPORT SRL' order by 1"),
             (QStringList{"Laptop Nordica 15", "Monitor Nordica 24"}));
    f->close();
}

void TestPreturiFurnizor::deschidereInainteDeExportNuFaceNimic()
{
    NomenclatureForm* f = nomenclatureForm("TfrmPreturi_Furnizor");
    f->show();
    // Called with no export done before it: the call has to return without a message, which the
    // empty list of recorded dialogs proves.
    f->openExportedFile();
    QCOMPARE(m_fx.dialogs().messages(), QStringList());
    f->close();
}

void TestPreturiFurnizor::articoleleUnuiPartener()
{
    // Done before the form opens, so that its query already meets the inactive article. Of the two
    // articles that this partner supplies, one is left.
    m_fx.exec("update articol set discontinued = true where articol = 'Apa minerala Montebrun 0.5L'");
    NomenclatureForm* f = nomenclatureForm("TfrmArticolPartener_articol");
    // The partner is handed over before show, so that the list opens with that partner's articles
    // only.
    f->setChooserContext({{"partener", "ALFA DISTRIBUTIE SRL"}});
    f->show();
    // the article that became inactive is gone; the article's own codes come along
    QCOMPARE(randuri(f->dataset(), {"articol", "cod_art", "cod_ean"}),
             QStringList{"Cafea boabe Zarivo 1kg|CAF001|5940000000011"});
    f->close();
}

void TestPreturiFurnizor::articolAlesInListaPartenerului_data()
{
    QTest::addColumn<QString>("articol");
    QTest::addColumn<QString>("rand"); // articol|moneda|curs|data_pret|cod_bare|emitent

    QTest::newRow("an article with currency, rate and codes")
        << "Laptop Nordica 15"
        << "Laptop Nordica 15|EUR|4.9765|2025-03-13|4006381333931|YRK";
    // This article brings its own currency and price date, but the rate 7 and the code COD-VECHI
    // stay from the row, so missing values don't erase what is there. The last column changes in
    // both cases.
    QTest::newRow("an article without a rate or bar code keeps the row's")
        << "Transport marfa intern"
        << "Transport marfa intern|Lei|7|2025-01-10|COD-VECHI|YRK";
}

void TestPreturiFurnizor::articolAlesInListaPartenerului()
{
    QFETCH(QString, articol);
    QFETCH(QString, rand);
    // Puts recognisable values into the row, so that the result shows which columns the chosen
    // article replaced and which were kept.
    m_fx.exec("update partener_articol set curs = 7, cod_bare = 'COD-VECHI', emitent = 'OPERATOR2' "
              "where partener = 'ALFA DISTRIBUTIE SRL' and articol = 'Cafea boabe Zarivo 1kg'");
    NomenclatureForm* f = nomenclatureForm("TfrmArticolPartener_articol");
    f->setChooserContext({{"partener", "ALFA DISTRIBUTIE SRL"}});
    f->show();
    QVERIFY(f->dataset()->locate("articol", "Cafea boabe Zarivo 1kg"));
    alegeArticolul(articol);
    // Presses the button of the grid cell, which takes the path a user takes, while articolulAles
    // calls the lookup directly.
    f->grid()->column(f->grid()->columnOfField("articol")).onEllipsis();
    f->dataset()->post();
    // Searches by the new article, so the query finds a row only if the article itself was
    // replaced. The name is passed as a parameter and needs no quoting.
    QCOMPARE(m_fx.column("select concat_ws('|', articol, moneda, curs, data_pret, cod_bare, emitent) "
                         "from partener_articol where partener = 'ALFA DISTRIBUTIE SRL' and articol = :a",
                         db::Params().set("a", articol)),
             QStringList{rand});
    f->close();
}

YRK_TEST_MAIN(TestPreturiFurnizor)
#include "tst_preturifurnizor.moc"
