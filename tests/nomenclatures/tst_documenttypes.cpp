// Document types, kinds, remarks and blank bills; cost objects and the
// fixed-asset picker: what these screens do beyond the common shape.

#include "nomfixture.h"

#include "core/globals.h"
#include "nomenclatures/chooser.h"
#include "nomenclatures/frmtip_doc.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/form.h"
#include "support/testmain.h"

#include <QPlainTextEdit>
#include <QTest>

using namespace yrk;
using namespace yrk::nomenclatures;
using yrk::test::gridColumn;
using yrk::test::whenModal;

// Drives the screens for document types, blank bills, remarks, fixed assets and cost objects
// through the fixture, which supplies the forms, the recorded dialog messages and direct SQL
// reads. A refused action is checked three ways: the exception, the message and the data left as
// it was. Tests that open a chooser register a whenModal handler before the call that shows it,
// because that call returns after the handler has closed the form.
class TstDocumentTypes : public QObject {
    Q_OBJECT
    test::NomFixture fx;

private slots:
    void init() { fx.setUp(); }
    void cleanup() { fx.tearDown(); }

    void documentTypesCannotBeAddedOrDeleted()
    {
        NomenclatureForm* f = fx.form("TfrmTip_doc");
        f->show();
        // Taken before the append, so that a row left behind by the refusal would show as a
        // difference.
        const int before = f->dataset()->recordCount();
        QVERIFY_THROWS_EXCEPTION(db::Abort, f->dataset()->append());
        QCOMPARE(fx.dialogs().messages(), QStringList{"Nu este permisa adaugarea...!"});
        QCOMPARE(f->dataset()->recordCount(), before);
        // Back in Browse, the dataset holds no half-inserted row that a later post could write.
        QCOMPARE(f->dataset()->state(), db::Dataset::Browse);

        // Recorded messages pile up; without this the append's refusal would still be in the list
        // compared below.
        fx.dialogs().clear();
        QVERIFY(f->dataset()->locate("tip_doc", "NIR"));
        QVERIFY_THROWS_EXCEPTION(db::Abort, f->dataset()->deleteRecord());
        QCOMPARE(fx.dialogs().messages(), QStringList{"Nu este permisa stergerea...!"});
        // Read from the table and not from the dataset, so the row is known to have survived in
        // the database.
        QCOMPARE(fx.scalar("select count(*) from tip_doc where tip_doc = 'NIR'").toInt(), 1);
    }

    void onlySomeSettingsOfATypeAreEditable()
    {
        NomenclatureForm* f = fx.form("TfrmTip_doc");
        f->show();
        grid::DataGrid* g = f->grid();
        // columnOfField turns the field name into a column index, so the check does not depend on
        // the order of the columns.
        QVERIFY(g->column(g->columnOfField("denumire_doc")).readOnly);
        QVERIFY(g->column(g->columnOfField("tip_doc")).readOnly);
        QVERIFY(!g->column(g->columnOfField("da_nu_contare")).readOnly);
        QVERIFY(!g->column(g->columnOfField("nr_zile_data_doc_in_viitor")).readOnly);
    }

    void kindsOfTheTypeTheCallerNames_data()
    {
        QTest::addColumn<QString>("tipDoc");
        QTest::addColumn<QStringList>("kinds");
        QTest::newRow("supplier invoice, inactive kind left out")
            << "FactFI" << QStringList{"Taxare Inversa", "Marfa din aviz", "Autofacturare", "Servicii", "Utilitati"};
        QTest::newRow("a type without kinds") << "OP_PL" << QStringList{};
    }
    void kindsOfTheTypeTheCallerNames()
    {
        QFETCH(QString, tipDoc);
        QFETCH(QStringList, kinds);
        QStringList shown;
        // The list has to be read inside the handler, while the form is open; the comparison waits
        // until choose() has returned.
        whenModal("TfrmTipDocFel", [&](ui::Form* form) {
            auto* f = static_cast<NomenclatureForm*>(form);
            shown = gridColumn(f, "tip_doc_fel");
            f->pressOk();
        });
        const std::optional<QVariantMap> row = choose("TfrmTipDocFel", {{"vTipDoc", tipDoc}});
        QVERIFY(row.has_value()); // "Ok" returns OK even from an empty list
        // Compared as sets, so the order of the kinds is free, but a missing or an extra kind
        // fails.
        QCOMPARE(QSet<QString>(shown.begin(), shown.end()), QSet<QString>(kinds.begin(), kinds.end()));
        // For OP_PL a row does come back, with its kind empty, so a caller has to look at the
        // field and not just at whether it got a row.
        if (kinds.isEmpty())
            QVERIFY(row->value("tip_doc_fel").toString().isEmpty());
    }

    void theBlankBillTypesFollowTheContract_data()
    {
        QTest::addColumn<QString>("contract");
        QTest::addColumn<QString>("offered");
        QTest::addColumn<QString>("notOffered");
        QTest::newRow("supplier contract: payment types") << "Contr_F"
                                                          << "BO_PL"
                                                          << "OP_INC";
        QTest::newRow("customer contract: collection types") << "Contr_C"
                                                             << "OP_INC"
                                                             << "BO_PL";
    }
    void theBlankBillTypesFollowTheContract()
    {
        QFETCH(QString, contract);
        QFETCH(QString, offered);
        QFETCH(QString, notOffered);
        NomenclatureForm* f = fx.form("TfrmEfecte_in_alb");
        // The context comes before append(), because the new row takes its tip_doc_contract from
        // the context's tip_doc.
        f->setChooserContext({{"data_doc", QDate(2025, 1, 15)}, {"tip_doc", contract}, {"nr_doc", "CF-12"}});
        f->show();
        f->dataset()->append();
        QCOMPARE(f->dataset()->value("tip_doc_contract").toString(), contract);
        QStringList types;
        whenModal("TfrmTip_doc_LookUp", [&](ui::Form* form) {
            auto* l = static_cast<NomenclatureForm*>(form);
            types = gridColumn(l, "tip_doc");
            // The lookup returns its current row, so the cursor is moved to the offered type
            // before OK; runLookup then leaves that type in tip_doc_alb.
            QVERIFY(l->dataset()->locate("tip_doc", offered));
            l->pressOk();
        });
        f->runLookup("tip_doc_alb");
        QVERIFY(types.contains(offered));
        QVERIFY(!types.contains(notOffered));
        QCOMPARE(f->dataset()->value("tip_doc_alb").toString(), offered);
    }

    void theTypeFilterTrimsTheTypedText()
    {
        NomenclatureForm* f = fx.form("TfrmTip_doc_LookUp");
        f->show();
        // The blanks on both sides are dropped and case is ignored: "  op_  " finds OP_INC and
        // OP_PL.
        f->setSearchText("  op_  ");
        QCOMPARE(gridColumn(f, "tip_doc"), (QStringList{"OP_INC", "OP_PL"}));
        // An empty text lifts the filter, so the grid shows as many rows as the dataset holds.
        f->setSearchText("");
        QCOMPARE(gridColumn(f, "tip_doc").size(), f->dataset()->recordCount());
    }

    void aRemarksLongTextIsEditedInTheMemo()
    {
        auto* f = ui::FormRegistry::instance().get<TfrmObs>("TfrmObs");
        f->show();
        QVERIFY(f->dsObs()->locate("cod_obs", "PLATA"));
        QCOMPARE(f->memoObs()->toPlainText(), QString("Plata prin ordin de plata in contul indicat pe factura."));
        f->memoObs()->setPlainText("Plata in 15 zile.");
        // Changing the memo's text is enough to put the dataset in edit state; no edit() call is
        // needed.
        QVERIFY(f->dsObs()->isEditing());
        f->close(); // a changed remark holds the screen
        QCOMPARE(fx.dialogs().messages(), QStringList{"Tastati Commit sau RollBack..."});
        // Posting ends the pending edit that held the screen, and the query below shows that the
        // memo's text reached the obs column.
        f->dsObs()->post();
        QCOMPARE(fx.scalar("select obs from obs where cod_obs = 'PLATA'").toString(), QString("Plata in 15 zile."));
    }

    // ------------------------------------------------------------ cost objects

    void theFixedAssetPickerLeavesOutAssetsTakenOutOfUse()
    {
        NomenclatureForm* f = fx.form("TfrmMifix");
        f->show();
        // An exact list: an asset taken out of use would appear as an extra number and fail the
        // comparison.
        QCOMPARE(gridColumn(f, "nr_inv"), (QStringList{"1001", "1002"}));
    }

    void postingAClassStampsTheIssuerAndTheTime()
    {
        // init() has already set the fixture up for its default user, so that one is torn down
        // before a second is made for OPERATOR2; cleanup() ends the second.
        fx.tearDown();
        fx.setUp("OPERATOR2");
        // The clock is fixed before the post, so the stamp is known to the second.
        fx.clock().setNow(QDateTime(QDate(2025, 4, 2), QTime(14, 5)));
        NomenclatureForm* f = fx.form("TfrmTip_obiect_urm_chelt");
        f->show();
        QVERIFY(f->dataset()->locate("tip_obiect_urm_chelt", "AUTO"));
        f->dataset()->edit();
        // The tariff is the one field set here; the issuer and the time must come from the screen
        // itself.
        f->dataset()->setValue("tarif", 1.75);
        f->dataset()->post();
        // In SQL, joining with a null gives null, so a stamp missing on either side fails the
        // comparison too.
        QCOMPARE(fx.column("select emitent_ultima_modif || '|' || data_ultima_modif from tip_obiect_urm_chelt "
                           "where tip_obiect_urm_chelt = 'AUTO'"),
                 QStringList{"OPERATOR2|2025-04-02 14:05:00"});
    }

    void anInactiveCostObjectCannotBePicked()
    {
        NomenclatureForm* f = fx.form("TfrmObiect_urm_chelt");
        f->show();
        QCOMPARE(gridColumn(f, "nr_obiect"), (QStringList{"B-101-ZRV", "BIROU-ET1", "STIV-01"}));
    }
};

// The class has Q_OBJECT and is defined in a .cpp, so the moc output must be included below or the
// program does not link.
YRK_TEST_MAIN(TstDocumentTypes)
#include "tst_documenttypes.moc"
