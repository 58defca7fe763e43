// Work points, own bank accounts, cash desks, warehouses, issuers and places:
// what each of these screens does beyond the common shape.

#include "nomfixture.h"

#include "core/globals.h"
#include "nomenclatures/chooser.h"
#include "nomenclatures/frmeu_banca.h"
#include "nomenclatures/frmeu_punct_lucru.h"
#include "nomenclatures/nomenclatureform.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/navigator.h"
#include "support/testmain.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace yrk;
using namespace yrk::nomenclatures;
using yrk::test::gridColumn;
using yrk::test::whenModal;

namespace {

// The account that one issuer may not see. It is compared with the grid's text, so it has to be
// written exactly as stored.
const char kEuroAccount[] = "RO32BTRLEURCRT0012345602";

// Only registers the handler, so it must be called before the lookup that opens the chooser. The
// name is captured by value because the handler runs after this function has returned, when the
// reference may no longer be valid.
void pickWorkPoint(const QString& workPoint)
{
    whenModal("TfrmEu_punct_lucru", [workPoint](ui::Form* form) {
        auto* f = static_cast<NomenclatureForm*>(form);
        QVERIFY(f->dataset()->locate("eu_punct_lucru", workPoint));
        f->pressOk();
    });
}

} // namespace

// What many of these screens show or allow depends on the issuer, so a test first calls fx.setUp()
// with the issuer it needs and only then asks for a form. After that it drives the screen through
// its dataset and grid, answers choosers with handlers registered in advance, and reads messages
// and shell requests from the recorders of the fixture.
class TstCompany : public QObject {
    Q_OBJECT
    test::NomFixture fx;

private slots:
    void init()
    {
        // Each case names the issuer it runs as.
    }
    // Torn down here even though the setup is done in the tests themselves, so a test has to call
    // setUp() once before it uses anything of the fixture.
    void cleanup() { fx.tearDown(); }

    // ------------------------------------------------------------ TfrmEu_Banca

    void euBancaHidesTheAccountsForbiddenToTheIssuer_data()
    {
        // The same account is expected or not depending on the issuer alone.
        QTest::addColumn<QString>("emitent");
        QTest::addColumn<bool>("seesEuroAccount");
        QTest::newRow("forbidden to him") << "OPERATOR2" << false;
        QTest::newRow("another issuer") << "YRK" << true;
    }
    void euBancaHidesTheAccountsForbiddenToTheIssuer()
    {
        QFETCH(QString, emitent);
        QFETCH(bool, seesEuroAccount);
        fx.setUp(emitent);
        NomenclatureForm* f = fx.form("TfrmEu_Banca");
        // The value has to be set before show(), since the point is that showing the screen
        // replaces it.
        f->dataset()->setParam("puser", "somebody else"); // replaced by the issuer on show
        f->show();
        QCOMPARE(gridColumn(f, "cont_banca").contains(kEuroAccount), seesEuroAccount);
        // This account is visible to both issuers, so a missing euro account cannot be explained
        // by an empty list.
        QCOMPARE(gridColumn(f, "cont_banca").contains("RO12BTRLRONCRT0012345601"), true);

        // A chooser fed by the list offers the same accounts.
        QStringList offered;
        // The screen is closed before it is opened again, this time as a chooser.
        f->close();
        whenModal("TfrmEu_Banca", [&](ui::Form* form) {
            offered = gridColumn(static_cast<NomenclatureForm*>(form), "cont_banca");
            form->close();
        });
        // The result is ignored, as the handler closes without choosing; only the accounts it
        // collected matter.
        choose("TfrmEu_Banca");
        QCOMPARE(offered.contains(kEuroAccount), seesEuroAccount);
    }

    void euBancaWarnsOnceAboutAWrongIbanAndStillStoresIt()
    {
        fx.setUp();
        NomenclatureForm* f = fx.form("TfrmEu_Banca");
        f->show();
        QVERIFY(f->dataset()->locate("cont_banca", "RO34RNCB0082044123450001"));
        f->dataset()->edit();
        // Only the check digits change, from 34 to 35. The rest of the number is the same, so the
        // checksum can no longer be right.
        f->dataset()->setValue("cont_banca", "RO35RNCB0082044123450001");
        // The warning comes when the value is set, before any post, and there is exactly one.
        QCOMPARE(fx.dialogs().messages(), QStringList{"IBAN-ul introdus este incorect!"});
        // A wrong number is a warning and not a refusal, so the post goes through.
        f->dataset()->post();
        QCOMPARE(fx.scalar("select count(*) from eu_banca where cont_banca = 'RO35RNCB0082044123450001'").toInt(), 1);

        // Cleared so that the last check sees only what the correction causes.
        fx.dialogs().clear();
        f->dataset()->edit();
        f->dataset()->setValue("cont_banca", "RO34RNCB0082044123450001");
        // Going back to the valid number gives no message.
        QVERIFY(fx.dialogs().messages().isEmpty());
    }

    void euBancaAFailingIbanCheckKeepsThePreviousNumber()
    {
        fx.setUp();
        // The check of the account number is done by this server function. Dropping it makes the
        // check itself fail, which is different from a number found to be wrong.
        fx.exec("drop function o_verif_iban(text)");
        NomenclatureForm* f = fx.form("TfrmEu_Banca");
        f->show();
        QVERIFY(f->dataset()->locate("cont_banca", "RO34RNCB0082044123450001"));
        f->dataset()->edit();
        // The database error comes out of setValue() to the caller and is not turned into the
        // warning about a wrong number.
        QVERIFY_THROWS_EXCEPTION(db::DbError, f->dataset()->setValue("cont_banca", "RO35RNCB0082044123450001"));
        // The check runs before the new value is kept, so after an error the field still holds the
        // old number.
        QCOMPARE(f->dataset()->value("cont_banca").toString(), QString("RO34RNCB0082044123450001"));
    }

    void aNewCashDeskOrBankAccountStartsOnTheIssuersWorkPoint_data()
    {
        // The two screens share the rule, so the same steps are run on both.
        QTest::addColumn<QString>("screen");
        QTest::newRow("cash desk") << "TfrmCasa";
        QTest::newRow("own bank account") << "TfrmEu_Banca";
    }
    void aNewCashDeskOrBankAccountStartsOnTheIssuersWorkPoint()
    {
        QFETCH(QString, screen);
        fx.setUp("OPERATOR2");
        NomenclatureForm* f = fx.form(screen);
        f->show();
        // Appending through the grid is what the user does; the starting value must be there
        // without anything being typed.
        f->grid()->appendRecord();
        QCOMPARE(f->dataset()->value("eu_punct_lucru").toString(), QString("Punct Lucru Ploiesti"));
        // The value filled in at the start does not count as a change, so a new row that nobody
        // touched is not treated as pending work.
        QVERIFY(!f->dataset()->isModified());
    }

    void choosingAWorkPointNeedsTheRightOnCashDesksAndBankAccountsOnly_data()
    {
        // key and keyValue find the row to change. accepted tells whether the work point may be
        // replaced by this issuer on this screen.
        QTest::addColumn<QString>("emitent");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("keyValue");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("cash desk, no right") << "OPERATOR2"
                                             << "TfrmCasa"
                                             << "casa"
                                             << "Casa Lei" << false;
        // The same row as in the case before; only the issuer differs, so the outcome depends on
        // the right.
        QTest::newRow("cash desk, with the right") << "YRK"
                                                   << "TfrmCasa"
                                                   << "casa"
                                                   << "Casa Lei" << true;
        QTest::newRow("bank account, no right") << "OPERATOR2"
                                                << "TfrmEu_Banca"
                                                << "cont_banca"
                                                << "RO34RNCB0082044123450001" << false;
        // The issuer without the right is still accepted here, because warehouses do not ask for
        // it.
        QTest::newRow("warehouse, no right asked") << "OPERATOR2"
                                                   << "TfrmMagazie"
                                                   << "magazie"
                                                   << "M01" << true;
    }
    void choosingAWorkPointNeedsTheRightOnCashDesksAndBankAccountsOnly()
    {
        QFETCH(QString, emitent);
        QFETCH(QString, screen);
        QFETCH(QString, key);
        QFETCH(QString, keyValue);
        QFETCH(bool, accepted);
        fx.setUp(emitent);
        NomenclatureForm* f = fx.form(screen);
        f->show();
        QVERIFY(f->dataset()->locate(key, keyValue));
        // Kept in order to show that a refusal leaves the row as it was.
        const QString before = f->dataset()->value("eu_punct_lucru").toString();
        // Registered before runLookup(), in the refused cases as well, so that the steps are the
        // same for all the rows.
        pickWorkPoint("Punct Lucru Ploiesti");
        f->runLookup("eu_punct_lucru");
        // The accepted change is checked in the dataset only; it is not posted.
        if (accepted) {
            QCOMPARE(f->dataset()->value("eu_punct_lucru").toString(), QString("Punct Lucru Ploiesti"));
            QVERIFY(fx.dialogs().messages().isEmpty());
        } else {
            // A refusal must not leave the dataset in edit state, where closing the screen could
            // find a pending change the user never made.
            QCOMPARE(f->dataset()->state(), db::Dataset::Browse);
            QCOMPARE(f->dataset()->value("eu_punct_lucru").toString(), before);
            QCOMPARE(fx.dialogs().messages(), QStringList{"Sunteti utilizator fara drept schimbare punct de lucru!"});
        }
    }

    // ------------------------------------------------------------ TfrmEmitenti

    void emitentiCannotBeEdited()
    {
        fx.setUp();
        NomenclatureForm* f = fx.form("TfrmEmitenti");
        f->show();
        // Editing is shut off in three places: in the dataset, in the grid's options and, for new
        // rows, in the navigator.
        QVERIFY(f->dataset()->isReadOnly());
        QVERIFY(!f->grid()->options().editable);
        QVERIFY(!f->grid()->navigator()->buttons().contains(grid::Navigator::Insert));
        // The expected list is read from the table and not written out, so adding an issuer to the
        // test data does not break it. It also fixes the order, by name.
        QCOMPARE(gridColumn(f, "emitent"),
                 fx.column("select emitent from emitent where not discontinued order by emitent"));
    }

    // ------------------------------------------------------------ work points

    void olderWorkPointChooserListsInactiveWorkPointsToo()
    {
        fx.setUp();
        // The two screens list the same work points but treat inactive ones differently. Depozit
        // Chiajna is inactive: offered by this older chooser, hidden in the ordinary list.
        NomenclatureForm* lookup = fx.form("TfrmEu_punct_lucru_lookup");
        lookup->show();
        QVERIFY(gridColumn(lookup, "eu_punct_lucru").contains("Depozit Chiajna"));
        NomenclatureForm* workPoints = fx.form("TfrmEu_punct_lucru");
        workPoints->show();
        QVERIFY(!gridColumn(workPoints, "eu_punct_lucru").contains("Depozit Chiajna"));
    }

    void aNewEmergencyPeriodTakesTheWorkPointAndTheIssuer()
    {
        fx.setUp("OPERATOR2");
        // Taken from the registry with its own type, because the test needs the second dataset and
        // the second grid of the form.
        auto* f = ui::FormRegistry::instance().get<TfrmEu_punct_lucru>("TfrmEu_punct_lucru");
        f->show();
        // The current work point decides which periods the second dataset holds and which work
        // point a new period will belong to, so it is set before the append.
        QVERIFY(f->dsEu_punct_lucru()->locate("eu_punct_lucru", "Sediu Bucuresti"));
        // One period exists already, which shows that the detail rows have followed the move to
        // this work point.
        QCOMPARE(f->dsEu_punct_lucru_perioade_covid()->recordCount(), 1);
        f->cxGrid2()->appendRecord();
        // Only the starting date is typed; the other two values are left to the form.
        f->dsEu_punct_lucru_perioade_covid()->setValue("data_incep_covid", QDate(2021, 1, 4));
        f->dsEu_punct_lucru_perioade_covid()->post();
        // The work point comes from the row selected in the first grid and the issuer from the one
        // the test runs as.
        QCOMPARE(fx.column("select eu_punct_lucru || '/' || emitent from eu_punct_lucru_perioade_covid "
                           "where data_incep_covid = '2021-01-04'"),
                 QStringList{"Sediu Bucuresti/OPERATOR2"});
    }

    void workPointExportWritesTheFileAndDeschideReportsTheShellsAnswer_data()
    {
        // Each low code has its own message. An empty message means that none may appear, as in
        // the last row, where 42 is taken as success.
        QTest::addColumn<int>("shellResult");
        QTest::addColumn<QString>("message");
        QTest::newRow("0") << 0 << "Insuficienta memorie sau resurse system!";
        QTest::newRow("2") << 2 << "Fisier Inexistent!";
        QTest::newRow("3") << 3 << "Director Inexistent!";
        QTest::newRow("5") << 5 << "Nu aveti acces asupra fisierului!";
        QTest::newRow("8") << 8 << "Insuficienta memorie!";
        QTest::newRow("26") << 26 << "Sharing violation!";
        QTest::newRow("27") << 27 << "Aplicatie asocitata in mod eronat!";
        QTest::newRow("31") << 31 << "Nu exista nici o alplicatie asociata acestui tip de fisier!";
        QTest::newRow("success") << 42 << "";
    }
    void workPointExportWritesTheFileAndDeschideReportsTheShellsAnswer()
    {
        QFETCH(int, shellResult);
        QFETCH(QString, message);
        fx.setUp();
        // Removed together with the exported file when the test function ends, which happens once
        // per data row.
        QTemporaryDir dir;
        NomenclatureForm* f = fx.form("TfrmEu_punct_lucru");
        f->show();
        QCOMPARE(f->findChild<QLabel*>("lblUltimulFisier")->text(), QString("Ultimul fisier exportat:"));
        QCOMPARE(f->findChild<QPushButton*>("btnExportGrid")->text(), QString("E&xportGrid"));

        // "Deschide" with nothing exported yet does nothing.
        f->findChild<QPushButton*>("btnDeschide")->click();
        // With no file exported there is nothing to open, so the shell must not be called at all.
        QVERIFY(fx.shell().calls().isEmpty());

        // The answer to the file dialog is prepared before the click that asks for it. It has no
        // extension, so the export has to add one.
        fx.dialogs().answerFile(dir.filePath("puncte"));
        // The export first opens a modal form of its own; this handler presses its button and has
        // to be registered before the click below.
        whenModal("Tfrm_Export_Grid", [](ui::Form* d) { d->findChild<QPushButton*>("btnExporta")->click(); });
        f->findChild<QPushButton*>("btnExportGrid")->click();
        const QString file = dir.filePath("puncte.xlsx");
        // The file is really written: "puncte" has become "puncte.xlsx" on disk.
        QVERIFY(QFile::exists(file));
        // The form remembers the full name with the extension, and btnDeschide opens exactly this
        // file.
        QCOMPARE(f->lastExportedFile(), file);
        QCOMPARE(f->findChild<QLabel*>("lblExportString")->text(), file);

        // Messages left by the export are dropped, so that the last check sees only those about
        // opening.
        fx.dialogs().clear();
        // Has to be set before the click, because the form reads the shell's answer during the
        // call.
        fx.shell().setResult(shellResult);
        f->findChild<QPushButton*>("btnDeschide")->click();
        QCOMPARE(fx.shell().calls().size(), 1);
        QCOMPARE(fx.shell().calls().front().verb, QString("Open"));
        QCOMPARE(fx.shell().calls().front().file, file);
        // The empty text becomes an empty list. A list holding one empty text would instead expect
        // a blank message to be shown.
        QCOMPARE(fx.dialogs().messages(), message.isEmpty() ? QStringList{} : QStringList{message});
    }

    // ------------------------------------------------------------ places

    void placesHideInactiveOnesInBothGrids()
    {
        fx.setUp();
        // Two screens over the same places: one to maintain them, the other to choose a parent.
        NomenclatureForm* places = fx.form("TfrmLoc");
        places->show();
        NomenclatureForm* parents = fx.form("TfrmLoc_sup");
        parents->show();
        QCOMPARE(gridColumn(places, "loc"), (QStringList{"ADMINISTRATIV", "DEPOZIT", "GENERAL", "MAGAZIN PH"}));
        // Compared with the first grid, so the two lists must agree in content and in order.
        QCOMPARE(gridColumn(parents, "loc"), gridColumn(places, "loc"));
    }

    // No rule prevents a place from pointing to itself. Code that walks from a place to its parent
    // therefore has to expect a row that is its own parent and stop there.
    void aPlaceMayBeChosenAsItsOwnParent()
    {
        fx.setUp();
        NomenclatureForm* places = fx.form("TfrmLoc");
        places->show();
        QVERIFY(places->dataset()->locate("loc", "DEPOZIT"));
        whenModal("TfrmLoc_sup", [](ui::Form* form) {
            auto* f = static_cast<NomenclatureForm*>(form);
            QVERIFY(f->dataset()->locate("loc", "DEPOZIT"));
            f->pressOk();
        });
        places->runLookup("loc_sup");
        // The lookup only fills the field; the post must be accepted as well for the value to
        // reach the table.
        places->dataset()->post();
        QCOMPARE(fx.scalar("select loc_sup from loc where loc = 'DEPOZIT'").toString(), QString("DEPOZIT"));
    }

    // The parent chooser is also a screen where places can be changed. The accounts go to the
    // place that is current in it, not to the place for which a parent might be sought.
    void theParentChooserSetsTheStockAccountsOfThePlaceShownInIt()
    {
        fx.setUp();
        NomenclatureForm* parents = fx.form("TfrmLoc_sup");
        parents->show();
        QVERIFY(parents->dataset()->locate("loc", "ADMINISTRATIV"));
        whenModal("TfrmConta", [](ui::Form* form) {
            auto* f = static_cast<NomenclatureForm*>(form);
            QVERIFY(f->dataset()->locate({"conts", "conta"}, {"371", "371.02"}));
            f->pressOk();
        });
        // Started from the analytic column, the lookup must fill conts_gest as well as conta_gest.
        parents->runLookup("conta_gest");
        parents->dataset()->post();
        // Both columns are joined in one text; if either were null the result would be null and
        // the comparison would fail.
        QCOMPARE(fx.scalar("select conts_gest || '/' || conta_gest from loc where loc = 'ADMINISTRATIV'").toString(),
                 QString("371/371.02"));
    }
};

YRK_TEST_MAIN(TstCompany)
#include "tst_company.moc"
