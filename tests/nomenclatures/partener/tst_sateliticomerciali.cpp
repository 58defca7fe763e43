// Accounts per currency and the commercial nomenclatures of a partner: the
// account chooser narrowed to the column's kind and the row's currency, the
// price policies that can be edited but not added, the list's menu of
// per-partner screens.

#include "partenerfixture.h"

#include "nomenclatures/chooser.h"
#include "nomenclatures/partener/frmpartener.h"
#include "nomenclatures/partener/frmpartenerforma.h"
#include "nomenclatures/partener/panoupartener.h"
#include "nomenclatures/partener/satelitpartener.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/navigator.h"
#include "support/testmain.h"

#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

using namespace yrk;
using namespace yrk::nomenclatures::partener;
using yrk::test::whenModal;

// The screens are opened in two ways. Those taken from the fixture or the registry are shown
// without blocking and driven directly. A chooser opened from them is modal, so its handler is
// registered with whenModal() before the call that opens it. Changes made through a chooser stay
// in the dataset until a post, and the tests look at the database after that.
class TestSatelitiComerciali : public QObject {
    Q_OBJECT

private slots:
    void init() { fx.setUp(); }
    void cleanup() { fx.tearDown(); }

    void accountChooserFollowsKindAndCurrency_data();
    void accountChooserFollowsKindAndCurrency();
    void pricePoliciesAreEditedNotAdded();
    void listMenuOpensOnlyScreensThatExist();
    void panelEditsThePartnerRowOfTheDetailForm();

private:
    test::PartenerFixture fx;
};

// moneda selects the row to work on and coloana the column whose chooser is opened. conturi is the
// list the chooser must offer; conts and conta are the pair that must end up in the row.
void TestSatelitiComerciali::accountChooserFollowsKindAndCurrency_data()
{
    QTest::addColumn<QString>("moneda");
    QTest::addColumn<QString>("coloana");
    QTest::addColumn<QStringList>("conturi");
    QTest::addColumn<QString>("conts");
    QTest::addColumn<QString>("conta");
    // the Lei analytics of the synthetic accounts a supplier settles on, with
    // the euro one; 4091 holds the advances paid to suppliers
    const QStringList furnizor{"401", "401.EUR", "404", "404.GAR", "408", "408.ALFA", "4091.01", "4091.EUR"};
    // Started from the analytic column: picking 401.EUR must also fill the synthetic account with
    // 401.
    QTest::newRow("supplier, euro") << "EUR"
                                    << "conta_furn" << furnizor << "401"
                                    << "401.EUR";
    // Started from the synthetic column, on a Lei row: the euro account 411.EUR is not offered.
    QTest::newRow("customer, lei") << "Lei"
                                   << "conts_client" << QStringList{"411", "4111", "4111.01"} << "411"
                                   << "411";
    // The avzf columns use the supplier accounts, so the list is the same as in the first case.
    QTest::newRow("delivery notes, euro") << "EUR"
                                          << "conts_avzf" << furnizor << "401"
                                          << "401.EUR";
}

void TestSatelitiComerciali::accountChooserFollowsKindAndCurrency()
{
    QFETCH(QString, moneda);
    QFETCH(QString, coloana);
    QFETCH(QStringList, conturi);
    QFETCH(QString, conts);
    QFETCH(QString, conta);
    auto* f = static_cast<TfrmPartenerConta*>(fx.form(QStringLiteral("TfrmPartenerConta")));
    // Set before show(), so that the screen opens on this partner's rows.
    f->setChooserContext({{QStringLiteral("partener"), QStringLiteral("ALFA DISTRIBUTIE SRL")}});
    f->show();
    // The current row decides the currency the chooser is narrowed to, and it is also the row that
    // receives the pair.
    QVERIFY(f->dsPart_mon_conta()->locate(QStringLiteral("moneda"), moneda));
    QStringList listat;
    whenModal("TfrmConta_part", [&](ui::Form* c) {
        auto* chooser = static_cast<nomenclatures::NomenclatureForm*>(c);
        listat = test::gridColumn(chooser, QStringLiteral("conta"));
        chooser->dataset()->locate(QStringLiteral("conta"), conta);
        chooser->pressOk();
    });
    // Opens TfrmConta_part and returns only after the handler above has pressed OK, so listat is
    // filled from here on.
    f->alegeCont(coloana);
    QCOMPARE(listat, conturi);
    // "conts_" and "conta_" are both six characters long, so what is left is the kind:
    // "conta_furn" gives "furn" and "conts_avzf" gives "avzf". Both columns of the pair are then
    // built from it.
    const QString pereche = coloana.mid(6);
    db::Dataset* ds = f->dsPart_mon_conta();
    QCOMPARE(ds->value(QStringLiteral("conts_") + pereche).toString(), conts);
    QCOMPARE(ds->value(QStringLiteral("conta_") + pereche).toString(), conta);
    // The choice only changed the row in the dataset; the post writes it to the table, where the
    // next query reads it.
    ds->post();
    // The column name is put in with arg() because SQL cannot bind a name as a parameter; the
    // currency is a value and is bound.
    QCOMPARE(fx.scalar(QStringLiteral("select conta_%1 from part_mon_conta where partener = 'ALFA DISTRIBUTIE SRL' "
                                      "and moneda = :m")
                           .arg(pereche),
                       db::Params().set(QStringLiteral("m"), moneda))
                 .toString(),
             conta);
    f->close();
}

// The rows can be changed but the navigator offers neither Insert nor Delete. The second half
// follows a pending edit: close() is refused with a message until the post, then accepted.
void TestSatelitiComerciali::pricePoliciesAreEditedNotAdded()
{
    nomenclatures::NomenclatureForm* f = fx.form(QStringLiteral("TfrmPolitica_Pret"));
    f->show();
    const QStringList politici = test::gridColumn(f, QStringLiteral("politica_pret"));
    QVERIFY(politici.contains(QStringLiteral("STANDARD")) && politici.contains(QStringLiteral("VIP")));
    QVERIFY(!politici.contains(QStringLiteral("VECHE"))); // discontinued: hidden by the grid's filter
    grid::Navigator* nav = f->grid()->navigator();
    QVERIFY(!nav->buttons().contains(grid::Navigator::Insert));
    QVERIFY(!nav->buttons().contains(grid::Navigator::Delete));
    QVERIFY(nav->buttons().contains(grid::Navigator::Edit));

    // A changed row keeps the screen open until it is saved or dropped.
    f->dataset()->edit();
    // The edit is made on the row that is current after show(); the last query of the test expects
    // that to be STANDARD.
    f->dataset()->setValue(QStringLiteral("politica_pret_den"), QStringLiteral("Pret de lista 2024"));
    f->close();
    // close() came back with the screen still open, so the edit is not lost silently.
    QVERIFY(f->isVisible());
    QCOMPARE(fx.dialogs().messages(), QStringList{"Tastati Commit sau RollBack..."});
    // Once the row is posted nothing is pending, and the same close() succeeds.
    f->dataset()->post();
    f->close();
    QVERIFY(!f->isVisible());
    QCOMPARE(fx.scalar(QStringLiteral("select politica_pret_den from politica_pret where politica_pret = 'STANDARD'"))
                 .toString(),
             QStringLiteral("Pret de lista 2024"));
}

void TestSatelitiComerciali::listMenuOpensOnlyScreensThatExist()
{
    TfrmPartener* lista = frmPartener();
    // Emitted by hand so that the menu sets its entries as if it were being opened, without a
    // popup that would wait for the user.
    emit lista->meniu()->aboutToShow();
    QStringList active;
    for (QAction* a : lista->meniu()->actions())
        if (a->isEnabled())
            active << a->text();
    // An exact list: an entry that becomes enabled or disabled has to be reflected here.
    QCOMPARE(active, (QStringList{"Corectare da_nu_persoana_juridica", "ComisioanePeZileIntarziere"}));

    // The function is called with the text of the menu entry, so the two must stay the same.
    lista->alteFunctiuni(QStringLiteral("ComisioanePeZileIntarziere"));
    ui::Form* comis = ui::FormRegistry::instance().existing(QStringLiteral("TfrmComisNrZileInt"));
    // The pointer is tested first, as the screen may not have been created. It opens beside the
    // list and not as a modal form, which is why no handler was registered.
    QVERIFY(comis && comis->isVisible() && !comis->isModal());
    QCOMPARE(test::gridColumn(static_cast<nomenclatures::NomenclatureForm*>(comis), QStringLiteral("nr_zile_int")),
             (QStringList{"30", "60", "90"}));
    comis->close();
}

// The panel has no copy of the partner: what is chosen in it goes into the row the detail form has
// loaded, and is saved or lost together with that form's other changes.
void TestSatelitiComerciali::panelEditsThePartnerRowOfTheDetailForm()
{
    TfrmPartenerForma* forma = frmPartenerForma();
    // The partner has to be loaded first, since the panel works on the detail form's current row.
    forma->incarca(QStringLiteral("POPESCU ION"));
    auto* panou = ui::FormRegistry::instance().get<PanouPartener>(QStringLiteral("Tfrmpartener_AlteInformatii"));
    panou->show();
    whenModal("TfrmTip_Benef_taxe", [](ui::Form* f) {
        auto* c = static_cast<nomenclatures::NomenclatureForm*>(f);
        c->dataset()->locate(QStringLiteral("tip_benef_taxe"), QStringLiteral("Buget local"));
        c->pressOk();
    });
    panou->cautare(QStringLiteral("Tip benef taxe"));
    // The change is the detail form's pending edit, saved by its post.
    QCOMPARE(forma->dsPartener->state(), db::Dataset::Edit);
    QCOMPARE(panou->edit(QStringLiteral("tip_benef_taxe"))->text(), QStringLiteral("Buget local"));
    // The panel already shows the new value while the table still holds null: nothing is written
    // before the detail form saves.
    QCOMPARE(fx.scalar(QStringLiteral("select tip_benef_taxe from partener where partener = 'POPESCU ION'")).isNull(),
             true);
    // Saving in the detail form also stores what was chosen in the panel.
    forma->salvare();
    QCOMPARE(fx.scalar(QStringLiteral("select tip_benef_taxe from partener where partener = 'POPESCU ION'")).toString(),
             QStringLiteral("Buget local"));
    panou->close();
}

YRK_TEST_MAIN(TestSatelitiComerciali)
#include "tst_sateliticomerciali.moc"
