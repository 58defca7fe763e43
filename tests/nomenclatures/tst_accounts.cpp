// Account choosers, taxes, purchase-journal columns, fixed accounts and
// sundry debtors: what each of these screens does beyond the common shape.

#include "nomfixture.h"

#include "nomenclatures/chooser.h"
#include "nomenclatures/frmconta.h"
#include "nomenclatures/nomenclatureform.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/navigator.h"
#include "support/testmain.h"

#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

using namespace yrk;
using namespace yrk::nomenclatures;
using yrk::test::gridColumn;
using yrk::test::whenModal;

// Screens are used either directly, through fx.form() and show(), or as choosers, through choose()
// with a handler registered beforehand by whenModal(). The narrowing values go in as context and
// must be set before the screen is shown. Lookups started with runLookup() open a second chooser
// on top and copy its row back into the first dataset, where it waits for a post.
class TstAccounts : public QObject {
    Q_OBJECT
    test::NomFixture fx;

private slots:
    void init() { fx.setUp(); }
    void cleanup() { fx.tearDown(); }

    // ------------------------------------------------------------ TfrmConta

    void contaListsEveryCurrencyWithoutTheInactiveAccounts()
    {
        // No context is given, so the list is the complete one: accounts in euro are present,
        // while the inactive 371.03 and 411.USD are not.
        NomenclatureForm* f = fx.form("TfrmConta");
        f->show();
        const QStringList accounts = gridColumn(f, "conta");
        QVERIFY(accounts.contains("401.EUR"));
        QVERIFY(accounts.contains("5124.EUR"));
        QVERIFY(!accounts.contains("371.03"));
        QVERIFY(!accounts.contains("411.USD"));
        // The list is closed to changes twice: the dataset is read-only and the navigator has no
        // button that would change a row.
        QVERIFY(f->dataset()->isReadOnly());
        const auto buttons = f->grid()->navigator()->buttons();
        QVERIFY(!buttons.contains(grid::Navigator::Insert));
        QVERIFY(!buttons.contains(grid::Navigator::Delete));
        QVERIFY(!buttons.contains(grid::Navigator::Edit));
        QVERIFY(!buttons.contains(grid::Navigator::Post));
    }

    void contaTypingInTheFilterRowNarrowsAtOnce()
    {
        NomenclatureForm* f = fx.form("TfrmConta");
        f->show();
        // Focus can be checked only once the window is active, and activation comes through the
        // event loop.
        QVERIFY(QTest::qWaitForWindowActive(f));
        // The cursor starts in the first cell of the filter row, so the user can type without
        // clicking.
        QCOMPARE(QApplication::focusWidget(), f->grid()->findChild<QLineEdit*>("filterRow_0"));
        // The filter works on the synthetic column: 401 keeps the account 401 and its analytics in
        // euro and dollars. No Enter key is sent before the list is read.
        f->grid()->setFilterRowText("conts", "401");
        QCOMPARE(gridColumn(f, "conta"), (QStringList{"401", "401.EUR", "401.USD"}));
    }

    void contaF2PressesOkAndGivesThePair()
    {
        whenModal("TfrmConta", [](ui::Form* form) {
            auto* f = static_cast<TfrmConta*>(form);
            // An account is found by the pair, synthetic and analytic together.
            QVERIFY(f->dsConta()->locate({"conts", "conta"}, {"5311", "5311.02"}));
            // The key goes to the grid's view, because F2 has to work while the user is moving
            // through the rows. It must have the effect of OK, otherwise choose() would return
            // nothing.
            QTest::keyClick(f->grid()->view(), Qt::Key_F2);
        });
        const auto row = choose("TfrmConta");
        QVERIFY(row);
        QCOMPARE(row->value("conts").toString(), QString("5311"));
        QCOMPARE(row->value("conta").toString(), QString("5311.02"));
    }

    void contaVContsNarrowsTheListAndIsClearedOnClose()
    {
        QStringList shown;
        whenModal("TfrmConta", [&](ui::Form* form) {
            auto* f = static_cast<TfrmConta*>(form);
            shown = gridColumn(f, "conta");
            f->pressOk();
        });
        // the synthetic accounts of three digits from 41: the customers
        // (411) and the invoices still to be made (418)
        QVERIFY(choose("TfrmConta", {{"vConts", "41_"}}));
        QCOMPARE(shown, (QStringList{"411", "411.EUR", "418"}));
        // The registry hands back the same form object after it was closed, so a pattern left in
        // vConts would also narrow the next use of the chooser.
        QCOMPARE(ui::FormRegistry::instance().get<TfrmConta>("TfrmConta")->vConts, QString());

        // The next use, without a pattern, lists every account again.
        whenModal("TfrmConta", [&](ui::Form* form) {
            shown = gridColumn(static_cast<TfrmConta*>(form), "conta");
            form->close();
        });
        choose("TfrmConta");
        QVERIFY(shown.contains("401"));
    }

    // ------------------------------------------------------------ TfrmConta_part

    void contaPartListsThePrefixInTheCurrencyAndLeiInactiveIncluded()
    {
        // Inserted before the chooser opens. Unlike TfrmConta, this list must show inactive
        // accounts too.
        fx.exec("insert into conta (conts, conta, moneda, den_conta, discontinued) "
                "values ('411', '411.VECHI', 'Lei', 'Clienti vechi', true)");
        QStringList shown;
        whenModal("TfrmConta_part", [&](ui::Form* form) {
            auto* f = static_cast<NomenclatureForm*>(form);
            shown = gridColumn(f, "conta");
            QVERIFY(f->dataset()->locate("conta", "411.EUR"));
            f->pressOk();
        });
        // The per cent sign matches any ending, so 411% covers both 411 and 4111. The currency
        // admits EUR and, besides it, Lei.
        const auto row = choose("TfrmConta_part", {{"conts", "411%"}, {"moneda", "EUR"}});
        // 411.VECHI is here although inactive. 411.USD is inactive as well, so it is its currency
        // that keeps it out.
        QCOMPARE(shown, (QStringList{"411", "411.EUR", "411.VECHI", "4111", "4111.01"}));
        QVERIFY(row);
        QCOMPARE(row->value("conts").toString(), QString("411"));
        QCOMPARE(row->value("conta").toString(), QString("411.EUR"));
    }

    void contaPartQuickSearchNarrowsTheSyntheticAccount()
    {
        NomenclatureForm* f = fx.form("TfrmConta_part");
        // A lone per cent sign accepts every synthetic account, which leaves the narrowing to the
        // search text below.
        f->setChooserContext({{"conts", "%"}, {"moneda", "EUR"}});
        f->show();
        // The remaining accounts all have a synthetic account that begins with 40. 401.USD is
        // missing because the currency condition still applies alongside the search.
        f->setSearchText("40");
        // 4091: the advances paid to suppliers, Lei and euro
        QCOMPARE(gridColumn(f, "conta"),
                 (QStringList{"401", "401.EUR", "404", "404.GAR", "408", "408.ALFA", "4091.01", "4091.EUR"}));
    }

    // ------------------------------------------------------------ TfrmImp_taxa

    void impTaxaEitherAccountColumnCopiesThePair_data()
    {
        // The lookup can be started from either of the two account columns, and both must give the
        // same stored pair.
        QTest::addColumn<QString>("column");
        QTest::newRow("synthetic") << "conts";
        QTest::newRow("analytic") << "conta";
    }
    void impTaxaEitherAccountColumnCopiesThePair()
    {
        QFETCH(QString, column);
        NomenclatureForm* f = fx.form("TfrmImp_taxa");
        f->show();
        QVERIFY(f->dataset()->locate("imp_taxa", "Taxa vamala"));
        whenModal("TfrmConta", [](ui::Form* form) {
            auto* c = static_cast<TfrmConta*>(form);
            QVERIFY(c->dsConta()->locate({"conts", "conta"}, {"446", "446.02"}));
            c->pressOk();
        });
        // Opens TfrmConta and returns after the handler has picked 446.02; the row is then changed
        // but not yet saved.
        f->runLookup(column);
        f->dataset()->post();
        // Both columns are read back, to catch a lookup that fills only the column it was started
        // from.
        QCOMPARE(fx.scalar("select conts || '/' || conta from imp_taxa where imp_taxa = 'Taxa vamala'").toString(),
                 QString("446/446.02"));
    }

    // ------------------------------------------------------------ TfrmCol_jurnal_c

    void colJurnalCOffersOnlyActivePurchaseColumns()
    {
        NomenclatureForm* f = fx.form("TfrmCol_jurnal_c");
        f->show();
        // The numbers 5 and 7 are absent from the list of columns.
        QCOMPARE(gridColumn(f, "col_jurnal_v"), (QStringList{"1", "2", "3", "4", "6", "8"}));
        // The whole button list is compared, order included: the four moves and nothing that
        // changes data.
        QCOMPARE(f->grid()->navigator()->buttons(),
                 (QList<grid::Navigator::Button>{grid::Navigator::First, grid::Navigator::Prior, grid::Navigator::Next,
                                                 grid::Navigator::Last}));
    }

    // ------------------------------------------------------------ TfrmCont_fix_spec

    void contFixSpecListsTheAccountsOfAFunction()
    {
        QStringList shown;
        whenModal("TfrmCont_fix_spec", [&](ui::Form* form) {
            shown = gridColumn(static_cast<NomenclatureForm*>(form), "conts");
            form->close();
        });
        // pfunc is a pattern too: its ending is open, so functions sharing the beginning
        // "Diferente de curs " are taken together, here with the accounts 665 and 765.
        QVERIFY(!choose("TfrmCont_fix_spec", {{"pfunc", "Diferente de curs %"}}));
        // Sorted so that the comparison does not depend on the order of the grid.
        shown.sort();
        QCOMPARE(shown, (QStringList{"665", "765"}));
    }

    // ------------------------------------------------------------ TfrmDeb_Cred

    void debCredPostingShowsThePartnersFiscalCode()
    {
        // The first partner by name is taken from the data, so the test does not rely on a
        // particular partner being there.
        const QString partner = fx.scalar("select partener from partener order by partener limit 1").toString();
        const QString fiscalCode =
            fx.scalar("select cod_cci from partener where partener = :p", db::Params{{"p", partner}}).toString();
        // With no partner in the table the name would be empty and the checks below would mean
        // nothing.
        QVERIFY(!partner.isEmpty());
        NomenclatureForm* f = fx.form("TfrmDeb_Cred");
        f->show();
        f->grid()->appendRecord();
        f->dataset()->setValue("partener", partner);
        f->dataset()->setValue("conts", "461");
        f->dataset()->setValue("conta", "461");
        // While the row is being typed the fiscal code is still empty, because it is not entered
        // here: it belongs to the partner and is shown only after the post.
        QVERIFY(f->dataset()->findField("cod_cci")->value().isNull());
        f->dataset()->post();
        // The row is looked up again after the post before its fiscal code is read.
        QVERIFY(f->dataset()->locate("partener", partner));
        QCOMPARE(f->dataset()->value("cod_cci").toString(), fiscalCode);
        // Exactly once: the saved row must not appear a second time beside the one that was typed.
        QCOMPARE(gridColumn(f, "cod_cci").count(fiscalCode), 1);
    }

    void debCredAPartnerMissingFromThePartnersShowsNoFiscalCode()
    {
        // Inserted directly in SQL, with a partner name that is not among the partners. The row
        // must still be listed, with an empty fiscal code; a query that kept only matching
        // partners would lose it.
        fx.exec("insert into deb_cred (partener, conts, conta) values ('NIMENI SRL', '462', '462')");
        NomenclatureForm* f = fx.form("TfrmDeb_Cred");
        f->show();
        QVERIFY(f->dataset()->locate("partener", "NIMENI SRL"));
        QVERIFY(f->dataset()->value("cod_cci").isNull());
    }
};

YRK_TEST_MAIN(TstAccounts)
#include "tst_accounts.moc"
