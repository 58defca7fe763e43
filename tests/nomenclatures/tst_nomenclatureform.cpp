// The shape every master-data screen shares, on the counties screen (state
// guard, quick search, a lookup), the zones screen (no guard) and a few
// descriptions made up here for the guards no screen of this group uses.

#include "nomfixture.h"

#include "core/globals.h"
#include "nomenclatures/chooser.h"
#include "nomenclatures/nomenclatureform.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/navigator.h"
#include "support/testmain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <stdexcept>

using namespace yrk;
using namespace yrk::nomenclatures;
using yrk::test::gridColumn;
using yrk::test::whenModal;

namespace {

// Presses the OK button itself instead of calling the form's code, so that the close guard has its
// say as it does for a user.
void clickOk(ui::Form* f)
{
    f->findChild<QPushButton*>(QStringLiteral("cxButton1"))->click();
}

// The grid filter's condition on the inactive flag.
std::optional<grid::FilterHandle> inactiveCondition(NomenclatureForm* f)
{
    // The condition is looked up by its field because a search adds another entry to the same
    // filter. The handle returned lets a test switch just this condition off; without such a
    // condition the result is empty.
    for (const auto& e : f->grid()->filter().entries())
        if (e.condition.field == QLatin1String("discontinued"))
            return e.handle;
    return std::nullopt;
}

// A minimal screen over the zones table that differs only in its guard. The class name is what
// registerNomenclature() and fx.form() are matched by, and guardMessage is left unset so that a
// test sees the guard's default wording unless it gives its own.
NomenclatureSpec zonesWith(CloseGuard guard, const QString& className)
{
    NomenclatureSpec s;
    s.className = className;
    s.caption = className;
    s.datasetName = QStringLiteral("dsZonaTest");
    s.sql = QStringLiteral("select * from zona order by zona");
    s.updateTable = QStringLiteral("zona");
    s.keyFields = {QStringLiteral("zona")};
    s.guard = guard;
    return s;
}

} // namespace

// The screens are built from descriptions: fx.form() gives the window for a class name, the
// dataset loads the rows, and the grid filters them by the inactive flag and the quick search.
// choose() runs the same window modally and hands back the row under the cursor. The tests
// therefore often compare three places: the grid, the dataset and the table itself.
class TstNomenclatureForm : public QObject {
    Q_OBJECT
    test::NomFixture fx;

private slots:
    void init() { fx.setUp(); }
    void cleanup() { fx.tearDown(); }

    void showOpensTheTableWithInactiveRowsHidden()
    {
        fx.exec("update judet set discontinued = true where judet = 'Bacau'");
        NomenclatureForm* f = fx.form("TfrmJudet");
        // The window's name is the class name without its leading T.
        QCOMPARE(f->objectName(), QString("frmJudet"));
        QCOMPARE(f->dataset()->objectName(), QString("dsJudet"));
        f->show();
        QVERIFY(f->dataset()->isOpen());
        // The query loads every county; the grid hides the inactive one.
        QCOMPARE(f->dataset()->recordCount(), 16);
        QCOMPARE(f->grid()->recordCount(), 15);
        QVERIFY(!gridColumn(f, "judet").contains("Bacau"));
    }

    void postingARowInactiveHidesItAndSwitchingTheConditionOffShowsIt()
    {
        NomenclatureForm* f = fx.form("TfrmJudet");
        f->show();
        QVERIFY(f->dataset()->locate("judet", "Prahova"));
        f->dataset()->edit();
        f->dataset()->setValue("discontinued", true);
        f->dataset()->post();
        // Posting makes the grid apply its filter to the changed row again, with no reload in
        // between.
        QVERIFY(!gridColumn(f, "judet").contains("Prahova"));
        QCOMPARE(fx.scalar("select discontinued from judet where judet = 'Prahova'").toBool(), true);

        const auto condition = inactiveCondition(f);
        QVERIFY(condition);
        // The inactive condition is the first entry of the filter, and it keeps the rows whose
        // flag is False.
        QCOMPARE(f->grid()->filter().entries().front().condition.displayText, QString("False"));
        // Switched off by its handle, the condition stays in the filter but no longer hides
        // anything, so the inactive county comes back.
        f->grid()->setFilterConditionEnabled(*condition, false);
        QVERIFY(gridColumn(f, "judet").contains("Prahova"));
    }

    // The text is a pattern tied to the beginning of the value, with case ignored. So "ova" finds
    // nothing and "%ova" finds Prahova, while in "b_h" the underscore takes the place of the i in
    // Bihor. The last row searches the zone but still compares the counties shown.
    void quickSearch_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("lower case") << "judet"
                                    << "bu" << QStringList{"Bucuresti", "Buzau"};
        QTest::newRow("upper case") << "judet"
                                    << "BU" << QStringList{"Bucuresti", "Buzau"};
        QTest::newRow("beginning only") << "judet"
                                        << "ova" << QStringList{};
        QTest::newRow("percent is a wildcard") << "judet"
                                               << "%ova" << QStringList{"Prahova"};
        QTest::newRow("underscore is one character") << "judet"
                                                     << "b_h" << QStringList{"Bihor"};
        QTest::newRow("on the zone") << "zona"
                                     << "MOLD" << QStringList{"Bacau", "Galati", "Iasi"};
    }
    void quickSearch()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QStringList, shown);
        NomenclatureForm* f = fx.form("TfrmJudet");
        f->show();
        // The column has to be chosen before the text, because changing it clears the search box.
        f->setSearchField(field);
        f->setSearchText(text);
        QCOMPARE(gridColumn(f, "judet"), shown);
    }

    void quickSearchKeepsInactiveRowsHidden()
    {
        fx.exec("update judet set discontinued = true where judet = 'Buzau'");
        NomenclatureForm* f = fx.form("TfrmJudet");
        f->show();
        f->setSearchText("bu");
        // Buzau matches "bu" as well; it is missing because the search condition is added to the
        // inactive one and does not replace it.
        QCOMPARE(gridColumn(f, "judet"), QStringList{"Bucuresti"});
        // An empty text matches every active row.
        f->setSearchText("");
        QCOMPARE(f->grid()->recordCount(), 15);
    }

    void searchBoxHasTheFocusOnShow()
    {
        NomenclatureForm* f = fx.form("TfrmJudet");
        f->show();
        // The focus can be asked for only once the window is active; before that focusWidget() may
        // be null.
        QVERIFY(QTest::qWaitForWindowActive(f));
        QCOMPARE(QApplication::focusWidget(), f->findChild<QLineEdit*>("cxTextEdit1"));
        auto* combo = f->findChild<QComboBox*>("cxComboBox1");
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->currentText(), QString("judet"));
    }

    void choosingAnotherSearchColumnClearsTheText()
    {
        NomenclatureForm* f = fx.form("TfrmJudet");
        f->show();
        f->setSearchText("pra");
        QCOMPARE(gridColumn(f, "judet"), QStringList{"Prahova"});
        f->setSearchField("zona");
        QCOMPARE(f->searchText(), QString());
        // With the text gone the whole list is back; left in place, "pra" would now be looked for
        // among the zones.
        QCOMPARE(f->grid()->recordCount(), 16);
        f->setSearchText("ban");
        // "ban" matches the zone Banat, to which Timis belongs.
        QCOMPARE(gridColumn(f, "judet"), QStringList{"Timis"});
        // One search condition at a time, next to the inactive one.
        QCOMPARE(int(f->grid()->filter().entries().size()), 2);
    }

    void hiddenAndShownAgainKeepsTheSearchAndSeesOtherUsersRows()
    {
        NomenclatureForm* f = fx.form("TfrmJudet");
        f->show();
        f->setSearchText("b");
        const int before = f->grid()->recordCount();
        // Closing only hides the window, so the object keeps its search text for the next show().
        f->close();
        QVERIFY(!f->isVisible());
        // Of the two new counties only Braila fits the search "b". The count must grow by exactly
        // one: the rows are read again and the kept search is applied to them.
        fx.exec("insert into judet (judet, zona) values ('Braila', 'Muntenia'), ('Vaslui', 'Moldova')");
        f->show();
        QCOMPARE(f->searchText(), QString("b"));
        QCOMPARE(f->grid()->recordCount(), before + 1);
        QVERIFY(gridColumn(f, "judet").contains("Braila"));
    }

    void stateGuardRefusesToCloseRightAfterInsert()
    {
        NomenclatureForm* f = fx.form("TfrmJudet");
        f->show();
        f->grid()->navigator()->button(grid::Navigator::Insert)->click();
        QCOMPARE(f->dataset()->state(), db::Dataset::Insert);
        // Being in insert state is enough for this guard, even though nothing has been typed.
        QVERIFY(!f->close());
        QVERIFY(f->isVisible());
        QCOMPARE(fx.dialogs().messages(), QStringList{"Apasati Commit sau RollBack.."});
        f->grid()->navigator()->button(grid::Navigator::Cancel)->click();
        QVERIFY(f->close());
        // Still the 16 sample counties: neither the refused close nor the cancel wrote the empty
        // row.
        QCOMPARE(fx.scalar("select count(*) from judet").toInt(), 16);
    }

    void okIsRefusedUnderTheStateGuardWhileANewRowIsUnposted()
    {
        bool refused = false;
        // Runs while choose() is waiting in the modal window. The first OK must leave the window
        // open; after the cancel and the move to Iasi the second one closes it. The result of the
        // first click is carried out in refused and checked after choose() returns.
        whenModal("TfrmJudet", [&](ui::Form* form) {
            auto* f = static_cast<NomenclatureForm*>(form);
            f->grid()->insertRecord();
            f->dataset()->setValue("judet", "Vrancea");
            clickOk(f);
            refused = f->isVisible() && f->isModal();
            // Takes the dataset out of insert state, without which the second OK would be refused
            // too.
            f->dataset()->cancel();
            QVERIFY(f->dataset()->locate("judet", "Iasi"));
            clickOk(f);
        });
        const auto row = choose("TfrmJudet");
        QVERIFY(refused);
        QCOMPARE(fx.dialogs().messages(), QStringList{"Apasati Commit sau RollBack.."});
        QVERIFY(row);
        QCOMPARE(row->value("judet").toString(), QString("Iasi"));
        // The whole row is handed over, not only its key.
        QCOMPARE(row->value("cod_judet").toString(), QString("IS"));
    }

    // Without a guard OK accepts the row as it stands on screen, typed values included, and posts
    // nothing. A caller can thus receive a zone that the table does not have.
    void chooserWithoutGuardHandsOverTheUnpostedRow()
    {
        whenModal("TfrmZona", [](ui::Form* form) {
            auto* f = static_cast<NomenclatureForm*>(form);
            f->grid()->appendRecord();
            f->dataset()->setValue("zona", "Maramures");
            clickOk(f);
        });
        const auto row = choose("TfrmZona");
        QVERIFY(row);
        QCOMPARE(row->value("zona").toString(), QString("Maramures"));
        QCOMPARE(fx.scalar("select count(*) from zona where zona = 'Maramures'").toInt(), 0);
    }

    void chooserClosedWithTheCloseBoxGivesNothing()
    {
        whenModal("TfrmJudet", [](ui::Form* f) { f->close(); });
        // A closed chooser gives an empty result, which a caller must tell apart from a row with
        // empty values.
        QVERIFY(!choose("TfrmJudet"));
        QVERIFY(fx.dialogs().messages().isEmpty());
    }

    void enterInTheSearchBoxPressesOk()
    {
        whenModal("TfrmJudet", [](ui::Form* form) {
            auto* f = static_cast<NomenclatureForm*>(form);
            auto* box = f->findChild<QLineEdit*>("cxTextEdit1");
            // Typing narrows the grid to Timis and makes it the current row, so Return can confirm
            // it without the list being touched.
            QTest::keyClicks(box, "tim");
            QTest::keyClick(box, Qt::Key_Return);
        });
        const auto row = choose("TfrmJudet");
        QVERIFY(row);
        QCOMPARE(row->value("judet").toString(), QString("Timis"));
    }

    void captionsAreTranslatedOnActivationUnlessTheScreenDoesNot_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("ok");
        QTest::newRow("translated") << "TfrmJudet"
                                    << "Accept";
        QTest::newRow("not translated") << "TfrmBanca_centrala"
                                        << "Ok";
    }
    void captionsAreTranslatedOnActivationUnlessTheScreenDoesNot()
    {
        QFETCH(QString, screen);
        QFETCH(QString, ok);
        // The dictionary is keyed by the lower-case caption, so 'ok' serves the button reading
        // "Ok". The entry and the language must both be in place before the form is activated.
        fx.exec("insert into den_frm_lang (lang, den, den_lang) values ('EN', 'ok', 'Accept')");
        core::gLimba = "EN";
        NomenclatureForm* f = fx.form(screen);
        f->show();
        // The captions are changed on activation, not by show(), so the text is read only after
        // the window is active.
        QVERIFY(QTest::qWaitForWindowActive(f));
        QCOMPARE(f->findChild<QPushButton*>("cxButton1")->text(), ok);
    }

    void chooserRefusesUnknownNames()
    {
        // The field name is misspelt on purpose. A wrong field is reported as
        // std::invalid_argument and an unknown screen as db::UserError, so callers catch them
        // differently.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, choose("TfrmJudet", {{"judt", "Iasi"}}));
        QVERIFY_THROWS_EXCEPTION(db::UserError, choose("TfrmNuExista"));
    }

    void lookupCopiesTheChosenKeyAndLeavesTheRowInEdit()
    {
        NomenclatureForm* f = fx.form("TfrmJudet");
        f->show();
        QVERIFY(f->dataset()->locate("judet", "Dolj"));
        // Registered before runLookup(), which does not return until the zones window is closed.
        whenModal("TfrmZona", [](ui::Form* form) {
            auto* z = static_cast<NomenclatureForm*>(form);
            QVERIFY(z->dataset()->locate("zona", "Banat"));
            clickOk(z);
        });
        f->runLookup("zona");
        QCOMPARE(f->dataset()->state(), db::Dataset::Edit);
        QCOMPARE(f->dataset()->value("zona").toString(), QString("Banat"));
        // The table still has the old zone: the lookup changes the row on screen, and only post()
        // stores it.
        QCOMPARE(fx.scalar("select zona from judet where judet = 'Dolj'").toString(), QString("Oltenia"));
        f->dataset()->post();
        QCOMPARE(fx.scalar("select zona from judet where judet = 'Dolj'").toString(), QString("Banat"));
    }

    void lookupClosedWithoutOkLeavesTheRowUntouched()
    {
        NomenclatureForm* f = fx.form("TfrmJudet");
        f->show();
        QVERIFY(f->dataset()->locate("judet", "Dolj"));
        whenModal("TfrmZona", [](ui::Form* z) { z->close(); });
        f->runLookup("zona");
        // The row is put in edit only after a choice was made. Were it done before the chooser
        // opened, giving up would leave the row in edit and trip the state guard on closing.
        QCOMPARE(f->dataset()->state(), db::Dataset::Browse);
        QCOMPARE(f->dataset()->value("zona").toString(), QString("Oltenia"));
    }

    // A pending edit survives a close without guard and is stored later, not lost. An appended row
    // with nothing typed is dropped instead of posted, and the form is back in browse state after
    // show().
    void showSettlesAnEditLeftPendingByAFormWithoutGuard()
    {
        NomenclatureForm* f = fx.form("TfrmZona");
        f->show();
        QVERIFY(f->dataset()->locate("zona", "Banat"));
        f->dataset()->edit();
        f->dataset()->setValue("zona", "Banatul");
        QVERIFY(f->close()); // no guard: the edit stays pending
        // Closing did not post: the new name is not in the table yet.
        QCOMPARE(fx.scalar("select count(*) from zona where zona = 'Banatul'").toInt(), 0);
        f->grid()->appendRecord(); // nothing typed
        f->show();
        QCOMPARE(fx.scalar("select count(*) from zona where zona = 'Banatul'").toInt(), 1);
        QCOMPARE(f->dataset()->state(), db::Dataset::Browse);
    }

    void modifiedGuardCountsOnlyAChangedValue()
    {
        // The description must be registered before fx.form() can find a screen by that name.
        registerNomenclature(zonesWith(CloseGuard::Modified, "TfrmZonaModificat"));
        NomenclatureForm* f = fx.form("TfrmZonaModificat");
        f->show();
        const int rows = f->dataset()->recordCount();
        f->grid()->insertRecord();
        // The state guard would refuse here, because the dataset is in insert state; this guard
        // looks at whether a value was changed.
        QVERIFY(f->close()); // nothing typed: closes
        f->show();           // and the empty row is gone
        QCOMPARE(f->dataset()->recordCount(), rows);
        QCOMPARE(f->dataset()->state(), db::Dataset::Browse);

        f->grid()->insertRecord();
        f->dataset()->setValue("zona", "Nord");
        QVERIFY(!f->close());
        // The default wording of this guard ends in three dots, while the shared one ends in two.
        QCOMPARE(fx.dialogs().messages(), QStringList{"Tastati Commit sau RollBack..."});
    }

    // State and Modified take the wording given in the description. Shared is given none and
    // answers with its own fixed text.
    void guardWordings_data()
    {
        QTest::addColumn<int>("guard");
        QTest::addColumn<QString>("wording");
        QTest::addColumn<QString>("message");
        QTest::newRow("state, other wording") << int(CloseGuard::State) << "Tastati Comit sau RollBack.."
                                              << "Tastati Comit sau RollBack..";
        QTest::newRow("shared") << int(CloseGuard::Shared) << ""
                                << "Tastati Commit sau RollBack..";
        QTest::newRow("modified, other wording") << int(CloseGuard::Modified) << "Apasati Commit sau RollBack.."
                                                 << "Apasati Commit sau RollBack..";
    }
    void guardWordings()
    {
        QFETCH(int, guard);
        QFETCH(QString, wording);
        QFETCH(QString, message);
        NomenclatureSpec s = zonesWith(CloseGuard(guard), "TfrmZonaGarda");
        s.guardMessage = wording;
        // Each data row registers the same class name again with another guard and wording, so the
        // test also relies on the latest registration being the one used.
        registerNomenclature(s);
        NomenclatureForm* f = fx.form("TfrmZonaGarda");
        f->show();
        f->grid()->insertRecord();
        // The inserted row alone would satisfy the state guard, but the modified guard needs a
        // changed value before it refuses.
        f->dataset()->setValue("zona", "Nord");
        QVERIFY(!f->close());
        QCOMPARE(fx.dialogs().messages(), QStringList{message});
    }

    void closingDatasetGuardClosesTheListAndTheNextShowReadsItAgain()
    {
        registerNomenclature(zonesWith(CloseGuard::CloseDataset, "TfrmZonaInchisa"));
        NomenclatureForm* f = fx.form("TfrmZonaInchisa");
        f->show();
        f->grid()->insertRecord();
        // This guard does not ask: the unposted row is given up together with the dataset, and no
        // message is expected from the user's side.
        QVERIFY(f->close());
        QVERIFY(!f->dataset()->isOpen());
        f->show();
        // The 9 zones of the sample data, read again, without the abandoned row.
        QCOMPARE(f->dataset()->recordCount(), 9);
    }

    void aQueryThatFailsShowsTheErrorAndAnEmptyGrid()
    {
        // Renamed before the first show(), so the screen's query names a table that no longer
        // exists.
        fx.exec("alter table zona rename to zona_veche");
        NomenclatureForm* f = fx.form("TfrmZona");
        f->show();
        // The failure must not keep the window from opening; the user gets one error dialog and an
        // empty grid.
        QVERIFY(f->isVisible());
        QCOMPARE(f->grid()->recordCount(), 0);
        QCOMPARE(fx.dialogs().calls().size(), 1);
        QCOMPARE(fx.dialogs().calls().front().kind, QString("error"));
        // in Romanian, never the server's words naming the table
        QVERIFY(fx.dialogs().lastMessage().contains(
            QStringLiteral("Programul cere o tabela sau o coloana care nu exista in aceasta baza de date")));
        QVERIFY(!fx.dialogs().lastMessage().contains("zona"));
    }

    void aPostRefusedByTheServerKeepsTheRowInEdit()
    {
        NomenclatureForm* f = fx.form("TfrmJudet");
        f->show();
        f->grid()->insertRecord();
        f->dataset()->setValue("judet", "Valcea");
        f->dataset()->setValue("zona", "Atlantida"); // no such zone
        // guarded() turns the error thrown by post() into a false result, so the test can go on
        // and look at the row.
        QVERIFY(!f->grid()->guarded([f] { f->dataset()->post(); }));
        // The row is still being inserted with what was typed, so the user can correct the zone
        // and post again. Nothing reached the table.
        QCOMPARE(f->dataset()->state(), db::Dataset::Insert);
        QCOMPARE(f->dataset()->value("judet").toString(), QString("Valcea"));
        QCOMPARE(fx.scalar("select count(*) from judet where judet = 'Valcea'").toInt(), 0);
    }
};

YRK_TEST_MAIN(TstNomenclatureForm)
#include "tst_nomenclatureform.moc"
