// Internal orders: the order search with its open-orders condition, the
// grid filter of inactive orders, the parent chooser, and the bulk
// correction of destinations on the session's own table.

#include "nomfixture.h"

#include "core/globals.h"
#include "gridtools/frmgridstyle.h"
#include "nomenclatures/frmcom_int.h"
#include "nomenclatures/frmcorectiedestinatie.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/form.h"
#include "support/testmain.h"

#include <QPushButton>
#include <QTest>

using namespace yrk;
using namespace yrk::nomenclatures;
using yrk::test::gridColumn;
using P = CautareComInt::Pozitie;

// The first half drives the order search: setCautare() sets text, column and position, cauta()
// runs it, and the grid shows what its own filter leaves. The second half works on the destination
// list, where pregateste() fills a temporary table, the user completes its rows, and corecteaza()
// carries them over to com_int.
class TstInternalOrders : public QObject {
    Q_OBJECT
    test::NomFixture fx;

    TfrmCom_int* comInt() { return ui::FormRegistry::instance().get<TfrmCom_int>("TfrmCom_int"); }

private slots:
    void init()
    {
        fx.setUp();
        // The close date is a global the open-orders condition depends on. It is set again before
        // each test because one of them moves it.
        core::gDataCoContabilitate = QDate(2024, 9, 30);
    }
    void cleanup() { fx.tearDown(); }

    void theGridStaysEmptyUntilTheFirstSearch()
    {
        TfrmCom_int* f = comInt();
        f->show();
        // show() does not run the query, so a test must call cauta() before it can read, append or
        // edit.
        QVERIFY(!f->dsCom_int()->isOpen());
        QVERIFY(gridColumn(f, "com_int").isEmpty());
    }

    // An order is open when it has no end or ends on or after the close date.
    void openOrdersAtTheCloseDate_data()
    {
        // An empty string stands for an order without an end and is turned into a null parameter
        // below.
        QTest::addColumn<QString>("dataSf");
        QTest::addColumn<bool>("listed");
        QTest::newRow("ends on the close date") << "2024-09-30" << true;
        QTest::newRow("ends the day before") << "2024-09-29" << false;
        QTest::newRow("no end") << QString() << true;
    }
    void openOrdersAtTheCloseDate()
    {
        QFETCH(QString, dataSf);
        QFETCH(bool, listed);
        // The parameter type is given explicitly because an empty QVariant carries none that the
        // server could be told.
        fx.exec("insert into com_int (com_int, data_sf) values ('PROBA-X', :d)",
                db::Params().set("d", dataSf.isEmpty() ? QVariant() : QVariant(QDate::fromString(dataSf, Qt::ISODate)),
                                 db::ParamType::Date));
        TfrmCom_int* f = comInt();
        f->show();
        f->setCautare("proba", "com_int", P::Inceput);
        f->cauta();
        // With the close date 30.09.2024, an order ending that day is listed and one ending on
        // 29.09.2024 is not.
        QCOMPARE(gridColumn(f, "com_int").contains("PROBA-X"), listed);
        f->setDoarDeschise(false); // a click on "Toate comenzile" searches again
        // The order that ended the day before now appears too, so it was the end date that kept it
        // out and not the pattern "proba%".
        QVERIFY(gridColumn(f, "com_int").contains("PROBA-X"));
    }

    // setCautare() lower-cases the text and puts the percent sign where the rest of the name may
    // stand: "E1" at the end becomes "%e1", "ANTALYA" in the middle "%antalya%". Without a
    // position the pattern is empty and finds nothing.
    void thePositionShapesTheCaseInsensitivePattern_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pozitie");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("end") << "E1" << int(P::Sfarsit) << "%e1" << QStringList{"INV-DEPOZIT-E1"};
        QTest::newRow("start") << "inv" << int(P::Inceput) << "inv%"
                               << QStringList{"INV-DEPOZIT", "INV-DEPOZIT-E1", "INV-DEPOZIT-E2"};
        QTest::newRow("middle") << "ANTALYA" << int(P::Mijloc) << "%antalya%"
                                << QStringList{"TUR-ANTALYA-08", "TUR-ANTALYA-09"};
        QTest::newRow("no position") << "inv" << int(P::Niciuna) << "" << QStringList{};
        QTest::newRow("a quote is only text") << "o'" << int(P::Mijloc) << "%o'%" << QStringList{};
    }
    void thePositionShapesTheCaseInsensitivePattern()
    {
        QFETCH(QString, text);
        QFETCH(int, pozitie);
        QFETCH(QString, model);
        QFETCH(QStringList, found);
        // Moved back from the date set in init(), so that orders ending during 2024 count as open
        // and the pattern decides what is found.
        core::gDataCoContabilitate = QDate(2024, 1, 1);
        TfrmCom_int* f = comInt();
        f->show();
        f->setCautare(text, "com_int", P(pozitie));
        QCOMPARE(f->model(), model);
        f->cauta();
        // Separates "nothing found" from a failed statement, which matters for the row with the
        // quote.
        QVERIFY(fx.dialogs().messages().isEmpty());
        QCOMPARE(gridColumn(f, "com_int"), found);
    }

    void anInactiveOrderIsHiddenHereButOfferedAsParent()
    {
        TfrmCom_int* f = comInt();
        f->show();
        // Drops the end-date condition, so that only the inactive flag can hide the order searched
        // for.
        f->setDoarDeschise(false);
        f->setCautare("veche", "com_int", P::Inceput);
        f->cauta();
        // The query does return the order; the grid's filter hides it. Moving that condition into
        // the statement would make this count 0.
        QCOMPARE(f->dsCom_int()->recordCount(), 1);
        QVERIFY(gridColumn(f, "com_int").isEmpty());

        auto* sup = ui::FormRegistry::instance().get<TfrmCom_int_sup>("TfrmCom_int_sup");
        sup->show();
        sup->setDoarDeschise(false);
        // The parent chooser searches the order's description here, and its grid has no such
        // filter, so the same order is offered.
        sup->setCautare("retrasa", "den_comanda", P::Mijloc);
        sup->cauta();
        QCOMPARE(gridColumn(sup, "com_int"), QStringList{"VECHE-2019"});
        QVERIFY(sup->dsCom_int_sup()->isReadOnly());
    }

    void aNewOrderTakesTheWorkPointAndTheIssuer()
    {
        // init() has already set the fixture up for the default user, so it is taken down first
        // and started again as OPERATOR2.
        fx.tearDown();
        fx.setUp("OPERATOR2");
        TfrmCom_int* f = comInt();
        f->show();
        // An empty text with the position at the start gives the pattern "%". The search is needed
        // because the dataset is closed until then and append() needs it open.
        f->setCautare("", "com_int", P::Inceput);
        f->cauta();
        f->dsCom_int()->append();
        // Both values are filled in by the append itself; nothing is posted in this test.
        QCOMPARE(f->dsCom_int()->value("eu_punct_lucru").toString(), QString("Punct Lucru Ploiesti"));
        QCOMPARE(f->dsCom_int()->value("emitent_com_int").toString(), QString("OPERATOR2"));
    }

    void pickingTheParentOrderFillsComIntSup()
    {
        TfrmCom_int* f = comInt();
        f->show();
        f->setCautare("INV-DEPOZIT-E2", "com_int", P::Inceput);
        f->cauta();
        // The action is registered first because runLookup() shows the chooser modally and returns
        // only once it is closed. Inside, the chooser needs its own search before OK has a row to
        // take.
        test::whenModal("TfrmCom_int_sup", [](ui::Form* form) {
            auto* sup = static_cast<TfrmCom_int_sup*>(form);
            sup->setCautare("CHELT", "com_int", P::Inceput);
            sup->cauta();
            sup->pressOk();
        });
        f->runLookup("com_int_sup");
        QCOMPARE(f->dsCom_int()->value("com_int_sup").toString(), QString("CHELT-GENERALE"));
        // The chosen key is only written into the current row, which stays in edit for the user to
        // post or cancel.
        QVERIFY(f->dsCom_int()->isEditing());
    }

    // ------------------------------------------------------------ destinations

    void aCorrectionNeedsAllThreeValues()
    {
        auto* c = ui::FormRegistry::instance().get<TfrmCorectieDestinatie>("TfrmCorectieDestinatie");
        // Fills the list of destinations; each row pairs the old group, country and city with
        // three empty fields for the corrected ones.
        c->pregateste();
        db::Dataset* ds = c->dsTempCordest();
        QCOMPARE(ds->recordCount(), 3);
        QVERIFY(ds->locate("oras_destinatie", "antalya"));
        ds->edit();
        ds->setValue("gr_com_int_corectat", "Turcia");
        ds->setValue("tara_destinatie_corectat", "Turcia");
        try {
            ds->post();
            // QFAIL is reached only if post() lets the incomplete row through. Here the city is
            // missing, but the message names all three fields.
            QFAIL("posted with a correction missing");
        } catch (const db::UserError& e) {
            QCOMPARE(
                e.message(),
                QString("Trebuie sa corectati toate informatiile (DestinatieCorectata,TaraCorectata,OrasCorectat) !"));
        }
        // The refused row stays in edit, so the two values already typed are not lost.
        QVERIFY(ds->isEditing());
    }

    void correctingRewritesEveryOrderOfTheOldDestinationOnly()
    {
        // This order shares country and city with TUR-ANTALYA-09 and differs only in having no
        // group. In SQL null = null is not true, so a plain comparison of the group would never
        // find it again.
        fx.exec("insert into com_int (com_int, gr_com_int, tara_destinatie, oras_destinatie) "
                "values ('TUR-FARA-GRUP', null, 'turcia', 'antalya')");
        auto* c = ui::FormRegistry::instance().get<TfrmCorectieDestinatie>("TfrmCorectieDestinatie");
        // Shown first, so that the later check for a hidden window means something.
        c->show();
        c->pregateste();
        db::Dataset* ds = c->dsTempCordest();
        ds->first();
        // Looks for the row without a group by hand, as the city alone would also fit the row that
        // has one. If none is found the loop stops at the end, and the next check reads the city
        // of the row it stopped on.
        while (!ds->eof() && !ds->field("gr_com_int").isNull())
            ds->next();
        QCOMPARE(ds->value("oras_destinatie").toString(), QString("antalya"));
        ds->edit();
        ds->setValue("gr_com_int_corectat", "Turcia");
        ds->setValue("tara_destinatie_corectat", "Turcia");
        ds->setValue("oras_destinatie_corectat", "Antalya");
        // Stores the correction in the temporary table only; com_int changes in corecteaza().
        ds->post();
        c->corecteaza();
        QVERIFY(!c->isVisible());
        // Sorted by com_int, TUR-ANTALYA-09 comes first and keeps "turcia" and "antalya", since
        // its old destination had a group and was not the corrected one. TUR-FARA-GRUP takes all
        // three new values. A group left null would make its whole joined text null.
        QCOMPARE(fx.column("select gr_com_int || '|' || tara_destinatie || '|' || oras_destinatie from com_int "
                           "where com_int in ('TUR-FARA-GRUP', 'TUR-ANTALYA-09') order by com_int"),
                 (QStringList{"Turcia|turcia|antalya", "Turcia|Turcia|Antalya"}));
    }

    void theCorrectionListBelongsToOneSession()
    {
        auto* c = ui::FormRegistry::instance().get<TfrmCorectieDestinatie>("TfrmCorectieDestinatie");
        c->pregateste();
        // another workstation sees no such table, and starting its own
        // correction cannot empty this one
        QVERIFY(fx.scalar("select to_regclass('temp_cordest')").isNull());
        fx.exec("create temporary table temp_cordest (scv integer)");
        // A second run in the same session rebuilds the list: 3 rows again, neither an error about
        // an existing table nor 6 rows.
        c->pregateste();
        QCOMPARE(c->dsTempCordest()->recordCount(), 3);
    }

    // The layouts button works on this window's own grid, under its name,
    // whatever grid the layouts window served before.
    void theLayoutsButtonPassesItsOwnGrid()
    {
        TfrmCom_int* f = comInt();
        f->show();
        grid::DataGrid other;
        // Leaves the layouts window pointing at another grid and name, so the button has to
        // replace both.
        gridtools::afiseazaStiluriGrid(QStringLiteral("AltGrid"), &other);
        auto* b = f->findChild<QPushButton*>(QStringLiteral("btnGridStyle"));
        QVERIFY(b && b->isEnabled());
        b->click();
        QCOMPARE(fx.dialogs().messages(), QStringList{});
        QVERIFY(gridtools::frmGridStyle->isVisible());
        QCOMPARE(gridtools::frmGridStyle->v_grid_name, QStringLiteral("ComInt"));
        QCOMPARE(gridtools::frmGridStyle->v_grid.data(), f->grid());
        // The layouts window is global and outlives the test; it is closed so that it does not
        // stay open for the next one.
        gridtools::frmGridStyle->close();
    }
};

YRK_TEST_MAIN(TstInternalOrders)
#include "tst_internalorders.moc"
