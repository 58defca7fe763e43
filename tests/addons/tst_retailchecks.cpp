// The retail checks and corrections and the stock per supplier, on the demo
// shop: what each search writes and calls, the rows it shows, what the
// corrections leave in the articles.

#include "addonsfixture.h"

#include "addons/frmstoccurentcumulatfz.h"
#include "addons/retailchecks.h"
#include "addons/retailcorrections.h"
#include "core/dmyrk.h"
#include "core/frmmenufurnizor.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"
#include "support/testmain.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace yrk;
using namespace yrk::addons;

namespace {

// Keeps the values that begin with "Magazin", in grid order and with duplicates, so other rows of
// the demo data do not disturb the comparisons. A grid without such rows gives an empty list,
// which several tests below expect after a correction.
QStringList shopRows(grid::DataGrid* g, const QString& field = QStringLiteral("articol"))
{
    QStringList v;
    for (const QString& s : test::gridColumn(g, field))
        if (s.startsWith(QLatin1String("Magazin")))
            v << s;
    return v;
}

} // namespace

class TstRetailChecks : public QObject {
    Q_OBJECT
    test::AddonsFixture m_fx;

private slots:
    // Qt Test calls init and cleanup around each test function and around each data row, so what
    // one test writes to the articles is not meant to be seen by the next.
    void init() { m_fx.setUp(); }
    void cleanup() { m_fx.tearDown(); }

    void theShopEntriesOfTheMenuOpenTheirWindows()
    {
        const QStringList ids = {"Analiza adaosuri",
                                 "Analiza Promotii",
                                 "Analiza cod_ean dublate",
                                 "Monitorizare erori CodBare, PretVanz NIR, %Adaos",
                                 "Corectare preturi de vanzare lipsa",
                                 "Corectare coduri de bare lipsa",
                                 "Inventariere PAD",
                                 "Stoc curent cumulat pe furnizori"};
        // Counts matched menu entries rather than ids: an id gone from the dispatch table gives 7
        // instead of 8, and an entry listed twice gives 9.
        int found = 0;
        for (const auto& e : core::TfrmMenuFurnizor::dispatchTable()) {
            if (!ids.contains(e.id))
                continue;
            ++found;
            for (const QString& name : e.create) {
                ui::Form* f = ui::FormRegistry::instance().get(name);
                QVERIFY2(f, qPrintable(e.id + QStringLiteral(": ") + name));
                // The class name carries its namespace, so the test compares the end, "::" plus
                // the registered name. A form registered under another class's name fails here
                // even though the registry returned an object.
                QVERIFY(QString::fromLatin1(f->metaObject()->className()).endsWith(QStringLiteral("::") + name));
            }
        }
        QCOMPARE(found, ids.size());
    }

    void marginsShowTheLinesOutOfRangeAndAPriceCorrectionReadsThemAgain()
    {
        auto* f = m_fx.window<TfrmAnalizaAdaosuri>("TfrmAnalizaAdaosuri");
        QVERIFY(f);
        f->show();
        f->searchButton->click();
        // The override cursor must be gone once the search returns. A search that sets a wait
        // cursor has to restore it on each way out, and the other tests repeat this check after
        // failures too.
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(shopRows(f->cxGrid1), QStringList{QStringLiteral("Magazin Biscuiti Aurora 200g")});
        QCOMPARE(f->cxGrid1->footerText("val_adaos").isEmpty(), false);

        // The article of the current row, of which only the sale price edits.
        QVERIFY(f->dsViewAnalizaAdaosuriVaru->locate("articol", "Magazin Biscuiti Aurora 200g"));
        // The article dataset follows the current row of the analysis: after locate moves the
        // analysis, dsArticol already holds the same article without another call.
        QCOMPARE(f->dsArticol->value("articol").toString(), QStringLiteral("Magazin Biscuiti Aurora 200g"));
        QVERIFY(f->cxGrid2->column(f->cxGrid2->columnOfField("cod_bare")).readOnly);
        QVERIFY(!f->cxGrid2->column(f->cxGrid2->columnOfField("pret_vanz_lei")).readOnly);
        f->dsArticol->edit();
        f->dsArticol->setValue("pret_vanz_lei", 74.97); // 63 without VAT: 26% on 50
        // No search is clicked after this post. The empty list compared further down therefore
        // shows that posting the article is itself enough to read the analysis again.
        f->dsArticol->post();
        // Read through SQL and not from the dataset, so the comparison proves the price reached
        // the table and not just the form's buffer.
        QCOMPARE(
            m_fx.scalar("select pret_vanz_lei from articol where articol = 'Magazin Biscuiti Aurora 200g'").toDouble(),
            74.97);
        // Back within the admitted deviation: gone from the analysis.
        QCOMPARE(shopRows(f->cxGrid1), QStringList());

        // The form is still used after close, for its datasets and its spec, so closing must shut
        // the datasets without deleting the form.
        f->close();
        QVERIFY(!f->dsViewAnalizaAdaosuriVaru->isOpen());
        QVERIFY(!f->dsArticol->isOpen());
        // The promotions share the layout name.
        QCOMPARE(TfrmAnalizaPromotii::description().gridStyleName, f->spec().gridStyleName);
    }

    void promotionsWriteThePeriodThenReadTheView()
    {
        auto* f = m_fx.window<TfrmAnalizaPromotii>("TfrmAnalizaPromotii");
        // The clock is moved after the window is obtained and before it is shown. The proposed
        // period has to follow the date at showing: 14 February 2025 gives 1 to 28 February.
        m_fx.clock().setNow(QDateTime(QDate(2025, 2, 14), QTime(9, 0)));
        f->show();
        QCOMPARE(f->periodStart(), QDate(2025, 2, 1));
        QCOMPARE(f->periodEnd(), QDate(2025, 2, 28));
        f->searchImage->click();
        // Rows of the result would be joined by "|", so this single pair also proves that
        // data_list holds one row. The second search below must replace it and not add to it.
        QCOMPARE(m_fx.joined("select data_incep || ' ' || data_sf from data_list"),
                 QStringLiteral("2025-02-01 2025-02-28"));
        QCOMPARE(f->cxGrid1->recordCount(), 0);

        // Changing the period alone is not what the test relies on: the search that follows writes
        // the new dates first and then reads the view, which takes its period from data_list.
        f->setPeriod(QDate(2025, 3, 1), QDate(2025, 3, 31));
        f->searchImage->click();
        QCOMPARE(m_fx.joined("select data_incep || ' ' || data_sf from data_list"),
                 QStringLiteral("2025-03-01 2025-03-31"));
        QCOMPARE(test::gridColumn(f->cxGrid1, "articol_promotie"),
                 QStringList{QStringLiteral("Magazin Ciocolata Aurora 100g")});
        QCOMPARE(f->dsVviewVaruPromotiiInPerioada->value("val_finala").toDouble(), 595.0);
        QCOMPARE(f->cxGrid1->footerText("promotie"), QStringLiteral("119"));
        QVERIFY(!QApplication::overrideCursor());
    }

    void duplicateEansAreCheckedForTheIssuerAndListedEvenAfterAFailure()
    {
        auto* f = m_fx.window<TfrmAnalizaCodEanDublate>("TfrmAnalizaCodEanDublate");
        f->show();
        f->searchButton->click();
        // Both articles of the duplicated pair are expected, not just the second one found.
        QCOMPARE(shopRows(f->cxGrid1),
                 (QStringList{QStringLiteral("Magazin Acadele Capsuni"), QStringLiteral("Magazin Acadele Vanilie")}));
        QCOMPARE(test::gridColumn(f->cxGrid1, "stoc").first(), QStringLiteral("M02: 150"));

        // The function receives the issuer.
        m_fx.exec("create or replace function o_varu_verif_cod_ean_dublate(pemitent text) returns boolean "
                  "language sql as $$ delete from prez_codean_duble; "
                  "insert into prez_codean_duble (articol) values (pemitent); select true $$");
        // The replaced function empties the table and inserts its own argument as the article, so
        // the grid shows exactly what the form passed: YRK.
        f->searchButton->click();
        QCOMPARE(test::gridColumn(f->cxGrid1, "articol"), QStringList{QStringLiteral("YRK")});

        // A failing check is said; the list of the table is shown all the same.
        m_fx.exec("create or replace function o_varu_verif_cod_ean_dublate(pemitent text) returns boolean "
                  "language plpgsql as $$ begin raise exception 'Verificare imposibila'; end $$");
        // Cleared so that the size of 1 below counts messages of the failing search alone.
        m_fx.dialogs().clear();
        f->searchButton->click();
        QCOMPARE(m_fx.dialogs().messages().size(), 1);
        QVERIFY2(m_fx.dialogs().lastMessage().contains(QStringLiteral("Verificare imposibila")),
                 qPrintable(m_fx.dialogs().lastMessage()));
        QVERIFY(f->dsPrezCodeanDuble->isOpen());
        // The failing function raises before it touches the table, so the row left by the previous
        // search, YRK, is still there to be listed.
        QCOMPARE(test::gridColumn(f->cxGrid1, "articol"), QStringList{QStringLiteral("YRK")});
        QVERIFY(!QApplication::overrideCursor());
    }

    void theErrorMonitorReadsAgainAtEverySearch()
    {
        auto* f = m_fx.window<TfrmMonitorizareEroriCBPretVanz>("TfrmMonitorizareEroriCBPretVanz");
        f->show();
        // The label belongs to a finished search: hidden when the window opens, visible after the
        // first search, and hidden again when the window is closed and reopened at the end of this
        // test.
        QVERIFY(!f->lblCorectare->isVisible());
        f->searchButton->click();
        QVERIFY(f->lblCorectare->isVisible());
        QCOMPARE(f->cxGrid1->grouping(), QStringList{QStringLiteral("eroare")});
        // The column grouped by is taken out of the visible columns, its value being shown by the
        // group rows.
        QVERIFY(!f->cxGrid1->isColumnVisible(f->cxGrid1->columnOfField("eroare")));
        QCOMPARE(shopRows(f->cxGrid1),
                 (QStringList{QStringLiteral("Magazin Napolitane 50g"), QStringLiteral("Magazin Suc Portocale 1L")}));

        // Corrected meanwhile: a second search no longer shows it.
        m_fx.exec("update articol set cod_bare = '5940000000134' where articol = 'Magazin Napolitane 50g'");
        f->searchButton->click();
        QCOMPARE(shopRows(f->cxGrid1), QStringList{QStringLiteral("Magazin Suc Portocale 1L")});

        f->close();
        QVERIFY(!f->dsMonitorizareEroriVaru->isOpen());
        // Showing the same form object a second time must start it afresh; a label left visible
        // from the earlier search would fail the next check.
        f->show();
        QVERIFY(!f->lblCorectare->isVisible());
    }

    void nonConformingBarCodes_data()
    {
        QTest::addColumn<QString>("articol");
        QTest::addColumn<bool>("listed");
        QTest::newRow("good code and price") << "Magazin Ciocolata Aurora 100g" << false;
        QTest::newRow("no sale price") << "Magazin Suc Portocale 1L" << true;
        QTest::newRow("no bar code") << "Magazin Napolitane 50g" << true;
        QTest::newRow("12 digits") << "Magazin Guma Menta" << true;
        QTest::newRow("letters") << "Magazin Bomboane Fructe" << true;
        QTest::newRow("wrong check digit") << "Magazin Acadele Vanilie" << true;
        QTest::newRow("right check digit") << "Magazin Acadele Capsuni" << false;
        QTest::newRow("price 0") << "Magazin Biscuiti Aurora 200g" << true;
        // This article is expected to stay out of the list because of where it was received,
        // whatever its code and price are.
        QTest::newRow("not received in a shop") << "Cafea boabe Zarivo 1kg" << false;
    }
    void nonConformingBarCodes()
    {
        QFETCH(QString, articol);
        QFETCH(bool, listed);
        // Runs for each data row, though just the "price 0" row depends on it. It lets the test
        // tell a price of 0 from a price that is missing.
        m_fx.exec("update articol set pret_vanz_lei = 0 where articol = 'Magazin Biscuiti Aurora 200g'");
        auto* f = m_fx.window<TfrmArticoleCodBareNeconforme>("TfrmArticoleCodBareNeconforme");
        f->show();
        // The list is open as soon as the window is shown; this form needs no search click.
        QVERIFY(f->dsArtCodBare->isOpen());
        QCOMPARE(test::gridColumn(f->cxGrid1, "articol").contains(articol), listed);
        QCOMPARE(f->lblVerificati->text(),
                 QStringLiteral("Verificati articolele din grid  inainte de a exporta Nomenclatorul"));
        f->close();
        QVERIFY(!f->dsArtCodBare->isOpen());
    }

    void missingRetailPricesComeFromTheReceiptsOnce()
    {
        auto* f = m_fx.window<TfrmCorectarePreturiVanzareLipsa>("TfrmCorectarePreturiVanzareLipsa");
        f->show();
        // Before any search the work table is empty: nothing is corrected.
        f->btnCorectare->click();
        // The message appears even when there was nothing to correct, so it cannot serve as proof
        // of a change. The price is therefore read from the table next.
        QCOMPARE(m_fx.dialogs().messages(), QStringList{QStringLiteral("Preturile au fost actualizate")});
        // coalesce turns a missing price into visible text; without it the null would vanish in
        // the joined string.
        QCOMPARE(m_fx.joined("select coalesce(pret_amanunt::text, '<null>') from articol "
                             "where articol = 'Magazin Suc Portocale 1L'"),
                 QStringLiteral("<null>"));

        f->btnCauta->click();
        QCOMPARE(shopRows(f->cxGrid1), QStringList{QStringLiteral("Magazin Suc Portocale 1L")});
        // The correction works from the rows the search left in the work table, which is why the
        // same button that changed nothing above now writes 6.5.
        f->btnCorectare->click();
        QCOMPARE(m_fx.scalar("select pret_amanunt from articol where articol = 'Magazin Suc Portocale 1L'").toDouble(),
                 6.5);
        // The hash covers whole article rows, so a change in any column of any article would show.
        // The order by keeps the hash the same for the same data.
        const QString before = m_fx.joined("select md5(string_agg(a::text, ',' order by articol)) from articol a");
        f->btnCorectare->click();
        QCOMPARE(m_fx.joined("select md5(string_agg(a::text, ',' order by articol)) from articol a"), before);

        // Every search reads the receipts again.
        f->btnCauta->click();
        QCOMPARE(shopRows(f->cxGrid1), QStringList());
        f->close();
        QVERIFY(!f->dsAPretNir->isOpen());
    }

    void missingBarCodesAreMadeByTheServer()
    {
        auto* f = m_fx.window<TfrmCorectareCodurideBareLipsa>("TfrmCorectareCodurideBareLipsa");
        // The button is clicked without showing the window first: the correction must not depend
        // on anything prepared at showing.
        f->btnCorecteaza->click();
        QCOMPARE(m_fx.dialogs().messages(), QStringList{QStringLiteral("OK")});
        const QString cod = m_fx.joined("select cod_bare from articol where articol = 'Magazin Napolitane 50g'");
        QCOMPARE(cod.size(), 13);
        QVERIFY(cod.startsWith(QLatin1String("29")));
        // The server's check function returns the digit it computes for the code, and that must
        // equal the thirteenth character. The length of 13 is checked first, so right(1) is indeed
        // the check digit.
        QCOMPARE(m_fx.joined("select o_verif_cod_bare(:c)", {{"c", cod}}), cod.right(1));
        QVERIFY(!QApplication::overrideCursor());
    }

    void stockPerSupplierForThePeriod()
    {
        auto* f = m_fx.window<TfrmStocCurentCumulatFz>("TfrmStocCurentCumulatFz");
        m_fx.clock().setNow(QDateTime(QDate(2025, 3, 20), QTime(9, 0)));
        f->show();
        // 20 March 2025 gives the whole of March, including the days after today.
        QCOMPARE(f->periodStart(), QDate(2025, 3, 1));
        QCOMPARE(f->periodEnd(), QDate(2025, 3, 31));
        f->searchButton->click();
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(m_fx.joined("select data_incep || ' ' || data_sf from data_list"),
                 QStringLiteral("2025-03-01 2025-03-31"));
        QVERIFY(f->dsStocCurentCumFz->locate("articol", "Magazin Biscuiti Aurora 200g"));
        db::Dataset* ds = f->dsStocCurentCumFz;
        QCOMPARE(ds->value("furnizor").toString(), QStringLiteral("ALFA DISTRIBUTIE SRL"));
        QCOMPARE(ds->value("intrari").toDouble(), 30.0);
        QCOMPARE(ds->value("iesiri").toDouble(), 4.0);
        // The current stock is what came in less what went out: 30 - 4 = 26.
        QCOMPARE(ds->value("stoc_curent").toDouble(), 26.0);
        QCOMPARE(ds->value("de_aprovizionat").toDouble(), 24.0);
        QCOMPARE(ds->value("cant_vanz_perioada").toDouble(), 4.0);
        QCOMPARE(ds->field("data_incep").asDate(), QDate(2025, 3, 1));

        // A period that sold nothing of it.
        f->setPeriod(QDate(2025, 4, 1), QDate(2025, 4, 30));
        f->searchButton->click();
        QVERIFY(ds->locate("articol", "Magazin Biscuiti Aurora 200g"));
        // The article stays in the result with 0 sold, and is not dropped, when the period has no
        // sales of it.
        QCOMPARE(ds->value("cant_vanz_perioada").toDouble(), 0.0);
        QCOMPARE(ds->field("data_sf").asDate(), QDate(2025, 4, 30));

        // A server error leaves the result closed and the period written.
        f->setPeriod(QDate(2025, 5, 31), QDate(2025, 5, 1));
        m_fx.dialogs().clear();
        // The reversed period, 31 May to 1 May, makes the server refuse. The dates were written
        // before the failing call and stay in data_list, as the last comparison shows.
        f->searchButton->click();
        QCOMPARE(m_fx.dialogs().messages().size(), 1);
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(!ds->isOpen());
        QCOMPARE(m_fx.joined("select data_incep || ' ' || data_sf from data_list"),
                 QStringLiteral("2025-05-31 2025-05-01"));
    }
};

// The class with Q_OBJECT is defined in this source file, so the generated .moc has to be included
// after the class definition.
YRK_TEST_MAIN(TstRetailChecks)
#include "tst_retailchecks.moc"
