// The own company: audited turnover and pro-rata, the activity codes of the
// own fiscal code, the own-company form, and the screens other screens open
// by name.

#include "nomfixture.h"

#include "core/globals.h"
#include "nomenclatures/chooser.h"
#include "nomenclatures/eu/frmeu.h"
#include "nomenclatures/eu/registerforms.h"
#include "nomenclatures/nomenclatureform.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/ui/form.h"
#include "support/testmain.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLocale>
#include <QPushButton>
#include <QTest>

using namespace yrk;
using namespace yrk::nomenclatures;
using yrk::test::whenModal;

namespace {
// Gives one text per audit row, in the order of the ids, so a comparison with a list also catches
// an extra or a missing row. A null in one of the columns would make the whole text null.
const char kAudit[] = "select actiune || '|' || emitent || '|' || eu_punct_lucru || '|' || obs "
                      "from actiuni_baza_date order by id_actiuni_baza_date";
}

// The tests change data through the screens' datasets, as a user would, and then read the tables
// with SQL to see what was really stored.
class TstOwnCompany : public QObject {
    Q_OBJECT
    test::NomFixture fx;

private slots:
    // Romanian formatting writes a decimal comma, the form in which the audited pro-rata 92,5 is
    // expected.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Romanian, QLocale::Romania)); }
    // The default locale holds for the whole process, so it is put back to C after the last test.
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }
    void init()
    {
        fx.setUp();
        // The tests find these screens by class name, so they must be registered before a test
        // body runs.
        eu::registerForms();
    }
    void cleanup() { fx.tearDown(); }

    void aTurnoverChangeIsAuditedWithTheChange()
    {
        NomenclatureForm* f = fx.form("TfrmEuCifraAfaceri");
        f->show();
        QCOMPARE(f->dataset()->value("data_schimbare_plafon").toDate(), QDate(2023, 1, 1)); // oldest first
        f->dataset()->append();
        f->dataset()->setValue("data_schimbare_plafon", QDate(2024, 2, 1));
        f->dataset()->setValue("da_nu_tva_la_incasare", true);
        f->dataset()->setValue("cifra_afaceri", 300000);
        f->dataset()->post();
        // Exactly one row is expected for the whole append. Its last part holds the three values
        // set above, in that order: the date as dd.mm.yyyy, the flag as True, and the amount.
        QCOMPARE(fx.column(kAudit), QStringList{"adaugare/modificare in eu_cifra_afaceri|YRK|Sediu Bucuresti|"
                                                "01.02.2024 True 300000"});
    }

    void aRefusedChangeLeavesNoAuditRow()
    {
        NomenclatureForm* f = fx.form("TfrmEuCifraAfaceri");
        f->show();
        f->dataset()->append();
        f->dataset()->setValue("data_schimbare_plafon", QDate(2024, 1, 1)); // already there
        // The refusal comes from the database at post(), not from setValue(), so the audit must
        // not be written ahead of a successful save.
        QVERIFY_THROWS_EXCEPTION(db::DbError, f->dataset()->post());
        QVERIFY(fx.column(kAudit).isEmpty());
    }

    void deletingAProRataIsAuditedWithTheDeletedValues()
    {
        NomenclatureForm* f = fx.form("TfrmEuPRORATA");
        f->show();
        QCOMPARE(f->dataset()->value("data_prorata").toDate(), QDate(2025, 1, 1)); // newest first
        // Showing the form leaves it on the first record, the newest, so the row of 2025-01-01 is
        // the one deleted and audited. The older one remains, as the count below checks.
        f->dataset()->deleteRecord();
        QCOMPARE(fx.column(kAudit), QStringList{"stergere in eu_prorata|YRK|Sediu Bucuresti|01.01.2025 92,5"});
        QCOMPARE(fx.scalar("select count(*) from eu_prorata").toInt(), 1);
    }

    void activityCodesBelongToTheOwnFiscalCode()
    {
        NomenclatureForm* f = fx.form("TfrmEu_caen");
        f->show();
        f->dataset()->append();
        // The new row already carries the own fiscal code before anything is typed.
        QCOMPARE(f->dataset()->value("cod_cci").toString(), QString("12345674"));
        // The field refuses another code at once, before post(). The user sees the message, the
        // assignment ends with db::Abort, and the old value stays.
        QVERIFY_THROWS_EXCEPTION(db::Abort, f->dataset()->setValue("cod_cci", "RO99999999"));
        QCOMPARE(fx.dialogs().messages(), QStringList{"trebuie sa aveti cod_cci declarat in tabela eu"});
        QCOMPARE(f->dataset()->value("cod_cci").toString(), QString("12345674"));
        f->dataset()->setValue("cod_caen", "4941");
        f->dataset()->post();
        // The row is located again after the save. The test never sets the description, so it has
        // to come from the activity code 4941.
        QVERIFY(f->dataset()->locate("cod_caen", "4941"));
        QCOMPARE(f->dataset()->value("descriere").toString(), QString("Transporturi rutiere de marfuri"));
    }

    // The lookups of the article, partner, place and invoice screens name
    // these screens; each opens as a chooser now.
    void theScreensOtherScreensOpenByName_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QVariantMap>("context");
        for (const char* c : {"TfrmCom_int", "TfrmGrDoc", "TfrmObiect_urm_chelt", "TfrmEu_caen", "Tfrmcaen", "TfrmObs",
                              "TfrmMetoda_Stoc", "TfrmTip_Contabilitate", "TfrmSIRUTA", "TfrmMifix"})
            QTest::newRow(c) << QString(c) << QVariantMap{};
        // The one screen here opened with a context value, the document type in vTipDoc.
        QTest::newRow("TfrmTipDocFel") << QString("TfrmTipDocFel") << QVariantMap{{"vTipDoc", "FactFI"}};
    }
    void theScreensOtherScreensOpenByName()
    {
        QFETCH(QString, className);
        QFETCH(QVariantMap, context);
        QVERIFY(ui::FormRegistry::instance().isRegistered(className));
        // Checked first, so that a screen nobody registered is reported as such and not as a
        // failed choice.
        whenModal(className, [](ui::Form* form) { form->setModalResult(ui::ModalResult::Ok); });
        // The handler has to be in place before this call, because choose() does not return until
        // the modal form is closed. Ok must yield a row.
        QVERIFY(choose(className, context).has_value());
    }

    void theStockMethodsTheReceiptsRead()
    {
        NomenclatureForm* f = fx.form("TfrmMetoda_Stoc");
        f->show();
        QCOMPARE(test::gridColumn(f, "metoda_stoc"), (QStringList{"FIFO", "LIFO", "CMP"}));
    }

    // ------------------------------------------------------------ TfrmEu

    void showingTheOwnCompanyFillsTheRegistryLists()
    {
        auto* f = ui::FormRegistry::instance().get<eu::TfrmEu>("TfrmEu");
        f->show();
        QCOMPARE(f->dsEu->value("eu").toString(), QString("ZARIVO COMERT SRL"));
        // Each list must be open and hold rows. On failure the dataset's object name tells which
        // one did not.
        for (db::Dataset* ds :
             {f->dsRgTipAngajator, f->dsRgFormaOrg, f->dsRgTipSocietate, f->dsRgFormaProprietate, f->dsRgTiipActIdPf})
            QVERIFY2(ds->isOpen() && ds->recordCount() > 0, qPrintable(ds->objectName()));
        QCOMPARE(f->listaReges("reges_cod_act_id_pf")->count(), 2);
        QVERIFY(!f->gbReges()->isVisible());
        f->comutaReges();
        QVERIFY(f->gbReges()->isVisible());
        // QRect::bottom() is the last row inside the box, so + 1 gives the first row below it and
        // + 2 the gap. A box at y 100 with height 50 has bottom 149, which puts the button at 152.
        // mapTo() gives the button's place in form coordinates.
        QCOMPARE(f->gbReges()->geometry().bottom() + 1 + 2, f->buton("Reges")->mapTo(f, QPoint(0, 0)).y());
        f->comutaReges();
        QVERIFY(!f->gbReges()->isVisible());
    }

    void aChosenStockMethodGoesIntoTheRecord()
    {
        auto* f = ui::FormRegistry::instance().get<eu::TfrmEu>("TfrmEu");
        f->show();
        whenModal("TfrmMetoda_Stoc", [](ui::Form* form) {
            auto* m = static_cast<NomenclatureForm*>(form);
            // The handler runs while alege() below is waiting for the modal form. It moves to CMP,
            // so the value that comes back is the chosen row's and not simply the first one's,
            // FIFO.
            QVERIFY(m->dataset()->locate("metoda_stoc", "CMP"));
            m->pressOk();
        });
        f->alege("metoda_stoc");
        // The choice only puts the record in edit. Nothing reaches the table until post().
        QVERIFY(f->dsEu->isEditing());
        f->dsEu->post();
        QCOMPARE(fx.scalar("select metoda_stoc from eu").toString(), QString("CMP"));
    }
};

YRK_TEST_MAIN(TstOwnCompany)
#include "tst_owncompany.moc"
