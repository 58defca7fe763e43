// VAT treatment and deductibility types, the VATEX chooser, the budget
// lookups, delivery modes, reservation operation types and fixed-asset exit
// types: what each of these screens does beyond the common shape.

#include "nomfixture.h"

#include "core/dmyrk.h"
#include "core/globals.h"
#include "nomenclatures/chooser.h"
#include "nomenclatures/frmtip_ies_mif.h"
#include "nomenclatures/frmtodolisttipoprezervare.h"
#include "nomenclatures/frmvatexeu.h"
#include "nomenclatures/nomenclatureform.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/navigator.h"
#include "support/testmain.h"

#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace yrk;
using namespace yrk::nomenclatures;
using yrk::test::gridColumn;
using yrk::test::whenModal;

// The tests open the screens by class name and check what the grid lists, what may be edited and
// what a chooser hands back. Where a choice or an edit is saved, the table is read with SQL as
// well.
class TstVatAndLookups : public QObject {
    Q_OBJECT
    test::NomFixture fx;

private slots:
    void init() { fx.setUp(); }
    void cleanup() { fx.tearDown(); }

    // ------------------------------------------------------------ VAT treatment

    void olderVatTreatmentPickerListsActiveTypesAndChangesNothing()
    {
        NomenclatureForm* f = fx.form("TfrmTip_tratare_tva");
        f->show();
        QVERIFY(!gridColumn(f, "tip_tratare_tva").contains("V5"));
        // The picker is closed to changes at three levels: the dataset is read-only, the grid does
        // not edit, and the navigator lacks the insert and post buttons.
        QVERIFY(f->dataset()->isReadOnly());
        QVERIFY(!f->grid()->options().editable);
        const auto buttons = f->grid()->navigator()->buttons();
        QVERIFY(!buttons.contains(grid::Navigator::Insert));
        QVERIFY(!buttons.contains(grid::Navigator::Post));
    }

    void newerVatTreatmentFormListsInactiveTypesAndAddsOnes()
    {
        NomenclatureForm* f = fx.form("TfrmTipTratareTVA");
        f->show();
        QVERIFY(gridColumn(f, "tip_tratare_tva").contains("V5"));
        f->grid()->appendRecord();
        f->dataset()->setValue("tip_tratare_tva", "SDD");
        f->dataset()->setValue("den_tip_tratare_tva", "Scutit cu drept de deducere");
        f->dataset()->post();
        // Read from the table and not from the dataset, to show that post() really saved the new
        // type.
        QCOMPARE(fx.scalar("select den_tip_tratare_tva from tip_tratare_tva where tip_tratare_tva = 'SDD'").toString(),
                 QString("Scutit cu drept de deducere"));
        // No guard: closes with the row in edit.
        f->dataset()->edit();
        // The change is left unposted on purpose: close() must still succeed here, while the
        // deductibility form below refuses in a similar state.
        f->dataset()->setValue("da_nu_tva_zero", true);
        QVERIFY(f->close());
    }

    void aTypeMayBeItsOwnParent()
    {
        NomenclatureForm* f = fx.form("TfrmTipTratareTVA");
        f->show();
        QVERIFY(f->dataset()->locate("tip_tratare_tva", "N"));
        // The parent is chosen in a screen of another class, which lists the inactive V5 too. The
        // handler must be set before runLookup() opens that screen.
        whenModal("TfrmTipTratareTVAsup", [](ui::Form* form) {
            auto* s = static_cast<NomenclatureForm*>(form);
            QVERIFY(gridColumn(s, "tip_tratare_tva").contains("V5")); // no filter here
            QVERIFY(s->dataset()->locate("tip_tratare_tva", "N"));
            s->pressOk();
        });
        f->runLookup("tip_tratare_tva_sup");
        // The lookup only fills the field, so the row has to be posted before the SQL below can
        // see the parent.
        f->dataset()->post();
        QCOMPARE(fx.scalar("select tip_tratare_tva_sup from tip_tratare_tva where tip_tratare_tva = 'N'").toString(),
                 QString("N"));
    }

    void vatexChooserGivesItsCodeOnOkAndNothingOnTheCloseBox()
    {
        NomenclatureForm* f = fx.form("TfrmTipTratareTVA");
        f->show();
        // This row already has a code, VATEX-EU-G, so a lookup that wrongly cleared or replaced it
        // would be noticed.
        QVERIFY(f->dataset()->locate("tip_tratare_tva", "EXP"));

        whenModal("TfrmVatexEU", [](ui::Form* form) { form->close(); });
        f->runLookup("vatex_code");
        // Closing the chooser without a choice must not even start an edit, so the state is
        // checked as well as the value.
        QCOMPARE(f->dataset()->state(), db::Dataset::Browse);
        QCOMPARE(f->dataset()->value("vatex_code").toString(), QString("VATEX-EU-G"));
        // Closing it leaves the general database alone until the next query.
        QVERIFY(!core::dmYRK->pgConYrkGen->isOpen());

        // Starts as a text the form would not show, so the check further down fails if the handler
        // never runs.
        QString onShow = "?";
        whenModal("TfrmVatexEU", [&](ui::Form* form) {
            auto* v = static_cast<TfrmVatexEU*>(form);
            onShow = v->vVatexCode;
            QVERIFY(v->dsVatexEU()->locate("vatex_code", "VATEX-EU-143"));
            v->findChild<QPushButton*>("cxButton1")->click();
        });
        auto* vatex = ui::FormRegistry::instance().get<TfrmVatexEU>("TfrmVatexEU");
        // The registry gives the same form object that the lookup will open. The leftover code
        // must be cleared before the form appears, or it could pass for a new choice.
        vatex->vVatexCode = "VATEX-EU-O"; // left from an earlier use
        f->runLookup("vatex_code");
        // QString treats null and empty as equal, so either one counts as cleared.
        QCOMPARE(onShow, QString());
        QCOMPARE(f->dataset()->value("vatex_code").toString(), QString("VATEX-EU-143"));
    }

    void deductibilityTypesAreGuardedWithoutAnInactiveFilter()
    {
        NomenclatureForm* f = fx.form("TfrmTip_deductibilitate");
        f->show();
        QCOMPARE(gridColumn(f, "tip_deductibilitate"), (QStringList{"N", "P", "T"}));
        f->grid()->appendRecord();
        // An appended row that was not posted keeps the form open: close() returns false and the
        // message asks for a commit or a rollback.
        QVERIFY(!f->close());
        QCOMPARE(fx.dialogs().messages(), QStringList{"Apasati Commit sau RollBack.."});
    }

    // ------------------------------------------------------------ budget

    void budgetLookupOffersTheLatestBudgetsSourcesAndChaptersOnce()
    {
        NomenclatureForm* f = fx.form("Tfrmbuget_lookup");
        f->show();
        QStringList pairs;
        const QStringList sources = gridColumn(f, "sursa_finantare");
        const QStringList chapters = gridColumn(f, "capitol_bugetar");
        // Joins the two columns row by row, because what must be unique is the pair: "Buget local"
        // rightly appears twice, with chapters 51.01 and 65.02.03.
        for (int i = 0; i < sources.size(); ++i)
            pairs << sources[i] + u'/' + chapters[i];
        QCOMPARE(pairs, (QStringList{"Buget local/51.01", "Buget local/65.02.03", "Venituri proprii/66.02"}));
        // The screen may have no navigator, a hidden one or one without buttons. The null check
        // comes first because the other two use the pointer.
        QVERIFY(!f->grid()->navigator() || f->grid()->navigator()->isHidden()
                || f->grid()->navigator()->buttons().isEmpty());
    }

    void budgetLookupIsEmptyWithoutABudget()
    {
        // Done before the form is opened, so its query finds no budget document at all.
        fx.exec("delete from doc where tip_doc = 'BVC_B'");
        NomenclatureForm* f = fx.form("Tfrmbuget_lookup");
        f->show();
        QCOMPARE(f->grid()->recordCount(), 0);
    }

    void budgetChaptersShowOnlyActiveOnesOnEveryShow()
    {
        NomenclatureForm* f = fx.form("Tfrmcapitol_bugetar");
        f->show();
        QVERIFY(!gridColumn(f, "capitol_bugetar").contains("70.02"));
        // Switches off the grid's filter conditions, as a user could, which brings the inactive
        // 70.02 into view.
        for (const auto& e : f->grid()->filter().entries())
            f->grid()->setFilterConditionEnabled(e.handle, false);
        QVERIFY(gridColumn(f, "capitol_bugetar").contains("70.02"));
        f->close();
        // The same form object is shown again, so the filter must be set on each show and not just
        // when the form is created.
        f->show();
        QVERIFY(!gridColumn(f, "capitol_bugetar").contains("70.02"));
        QVERIFY(!f->grid()->options().appendAllowed);
    }

    void aNewDeliveryModeStartsActive()
    {
        NomenclatureForm* f = fx.form("TfrmModLivrareMarfa");
        f->show();
        QVERIFY(!gridColumn(f, "mod_livrare_marfa").contains("Posta"));
        f->grid()->appendRecord();
        // Compares the variant itself, because toBool() would also turn a missing value into
        // false.
        QCOMPARE(f->dataset()->value("discontinued"), QVariant(false));
    }

    // ------------------------------------------------------------ reservation operation types

    void reservationOperationTypesAreEditableOnlyWithTheAllWorkPointsRight_data()
    {
        QTest::addColumn<bool>("right");
        QTest::newRow("without the right") << false;
        QTest::newRow("with the right") << true;
    }
    void reservationOperationTypesAreEditableOnlyWithTheAllWorkPointsRight()
    {
        QFETCH(bool, right);
        // The right is a global variable, so it is set before the form is fetched and shown.
        core::gSchimbarePunctLucru = right;
        auto* f = ui::FormRegistry::instance().get<TfrmToDoListTipOpRezervare>("TfrmToDoListTipOpRezervare");
        f->show();
        QCOMPARE(gridColumn(f, "operatie").first(), QString("Confirmare rezervare hotel")); // by scv
        // The two flags are opposites: with the right the dataset is not read-only and the grid is
        // editable, without it the reverse.
        QCOMPARE(f->dataset()->isReadOnly(), !right);
        QCOMPARE(f->grid()->options().editable, right);
        // The column is found by its field name, so the check does not depend on the order of the
        // columns.
        const int column = f->grid()->columnOfField("to_do_list_mod_transport");
        QCOMPARE(f->grid()->column(column).pickList, (QStringList{"Autocar", "Avion", "Individual"}));
    }

    // ------------------------------------------------------------ fixed-asset exit types

    void fixedAssetExitTypesCountTheirRecords()
    {
        auto* f = ui::FormRegistry::instance().get<TfrmTip_ies_mif>("TfrmTip_ies_mif");
        QCOMPARE(f->windowTitle(), QString("Tip Iesiri Mijloace Fixe"));
        f->show();
        // Counted in the table without a condition, so the same number serves for the counter text
        // and for the check that inactive types are listed.
        const int count = fx.scalar("select count(*) from tip_ies_mif").toInt();
        QCOMPARE(f->recordCounterText(), QStringLiteral("Inreg.1  din %1").arg(count));
        // Record numbers start at 1 here: the form opens on record 1, and moving to 3 must change
        // the counter text without showing the form again.
        f->dsTip_ies_mif()->setRecNo(3);
        QCOMPARE(f->recordCounterText(), QStringLiteral("Inreg.3  din %1").arg(count));
        QCOMPARE(f->grid()->navigator()->hint(grid::Navigator::Post), QString("Salvare"));
        QCOMPARE(f->grid()->navigator()->hint(grid::Navigator::First), QString("Prima inregistrare"));
        // Inactive exit types are listed: the screen has no filter.
        QCOMPARE(f->grid()->recordCount(), count);
    }

    void fixedAssetExitTypeCancelGivesNothing()
    {
        whenModal("TfrmTip_ies_mif", [](ui::Form* form) { form->findChild<QPushButton*>("btnCancel")->click(); });
        // Cancel must give an empty result, not the row the grid happened to be on.
        QVERIFY(!choose("TfrmTip_ies_mif"));
        // The handler is set again for the second opening, this time moving to a row and pressing
        // OK.
        whenModal("TfrmTip_ies_mif", [](ui::Form* form) {
            auto* f = static_cast<TfrmTip_ies_mif*>(form);
            QVERIFY(f->dsTip_ies_mif()->locate("tip_ies_mif", "Casare"));
            form->findChild<QPushButton*>("btnOK")->click();
        });
        const auto row = choose("TfrmTip_ies_mif");
        QVERIFY(row);
        // The chooser hands back the row, from which the caller takes the value by field name.
        QCOMPARE(row->value("tip_ies_mif").toString(), QString("Casare"));
    }
};

YRK_TEST_MAIN(TstVatAndLookups)
#include "tst_vatandlookups.moc"
