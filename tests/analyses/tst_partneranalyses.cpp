// The analyses of one partner opened from the partner list: the reporting
// currency and rate written into data_list and what they refuse, the
// account sheet the server builds, the articles of the partner.

#include "analysesfixture.h"

#include "analyses/partneranalyses.h"
#include "nomenclatures/partener/frmpartener.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"
#include "support/screenshot.h"
#include "support/testmain.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cmath>

using namespace yrk;
using namespace yrk::analyses;

namespace {

// An invoice in EUR at 5 and one in lei half paid, of the demo supplier.
const char* const kFacturi = R"(
insert into doc (data_doc, tip_doc, nr_doc, emitent, partener, moneda, curs, val_mon, val_mon_pl)
values (date '2023-07-03', 'FactFI', 'AN-EUR1', 'YRK', 'FURNIZOR ANALIZE SA', 'EUR', 5, 100, null),
       (date '2023-07-04', 'FactFI', 'AN-LEI1', 'YRK', 'FURNIZOR ANALIZE SA', 'Lei', 1, 1000, 400),
       (date '2023-07-10', 'OP_PL', 'AN-OP2', 'YRK', 'FURNIZOR ANALIZE SA', 'Lei', 1, 400, null);
insert into doc_fin (data_doc_fin, tip_doc_fin, nr_doc_fin, data_doc_com, tip_doc_com, nr_doc_com, val_fin, val_com)
values (date '2023-07-10', 'OP_PL', 'AN-OP2', date '2023-07-04', 'FactFI', 'AN-LEI1', 400, 400);
)";

} // namespace

// The invoices are inserted again before every test and every data row, after setUp. The tests
// rely on the supplier having just these two open documents, and add any others themselves.
class TstPartnerAnalyses : public QObject {
    Q_OBJECT
    test::AnalysesFixture m_fx;

    // Opens the partner list and leaves it on the supplier, ready for alteFunctiuni to open an
    // analysis from that record. The search text must be set before cauta, which fills the list
    // that locate then looks through.
    nomenclatures::partener::TfrmPartener* listaPeFurnizor()
    {
        auto* p = m_fx.window<nomenclatures::partener::TfrmPartener>("TfrmPartener");
        p->show();
        p->setTextCautare(QStringLiteral("FURNIZOR ANALIZE SA"));
        p->cauta();
        // QVERIFY returns without a value when it fails, which does not compile in a method that
        // returns a pointer. Inside the lambda it leaves only the lambda: the failure is recorded
        // and the window is still returned.
        [&] { QVERIFY(p->dsPartener->locate("partener", "FURNIZOR ANALIZE SA")); }();
        return p;
    }

private slots:
    void init()
    {
        m_fx.setUp();
        m_fx.exec(QString::fromLatin1(kFacturi));
    }
    void cleanup() { m_fx.tearDown(); }

    // Qt Test runs the test of the same name once for each row. A refused row expects its message
    // and "Lei 1", the values data_list held before. An accepted row expects no message and the
    // new currency and rate.
    void referenceCurrencyAndRate_data()
    {
        QTest::addColumn<QString>("moneda");
        QTest::addColumn<QString>("curs");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("dataList");
        const QString moneda = QStringLiteral("Completati moneda de referinta !");
        const QString curs = QStringLiteral("Completati cursul de referinta pozitiv !");
        // The rows about the currency carry a good rate, and those about the rate carry a good
        // currency, so each can bring up only its own message.
        QTest::newRow("no currency") << ""
                                     << "5" << moneda << "Lei 1";
        QTest::newRow("blank currency") << "  "
                                        << "5" << moneda << "Lei 1";
        QTest::newRow("no rate") << "EUR"
                                 << "" << curs << "Lei 1";
        QTest::newRow("zero") << "EUR"
                              << "0" << curs << "Lei 1";
        QTest::newRow("negative") << "EUR"
                                  << "-1" << curs << "Lei 1";
        // text that is no number is refused like a rate that is not positive
        QTest::newRow("not a number") << "EUR"
                                      << "cinci" << curs << "Lei 1";
        // Qt reads "nan" and "inf" as numbers without an error, so a successful conversion is not
        // enough to accept a rate. A NaN also makes every comparison with zero false, so a test
        // written as "not positive" and one written as "zero or less" would treat it differently.
        QTest::newRow("nan") << "EUR"
                             << "nan" << curs << "Lei 1";
        QTest::newRow("inf") << "EUR"
                             << "inf" << curs << "Lei 1";
        // Too large for a double, so the conversion overflows instead of giving a usable rate.
        QTest::newRow("beyond a double") << "EUR"
                                         << "1e999" << curs << "Lei 1";
        // a rate no amount can be divided by: refused before the period row
        QTest::newRow("below the smallest rate") << "EUR"
                                                 << "0,000000000000001" << curs << "Lei 1";
        // Positive, but below about 2.2e-308, the smallest double of full precision. A test for
        // greater than zero alone would let it through.
        QTest::newRow("a denormal rate") << "EUR"
                                         << "1e-320" << curs << "Lei 1";
        // This row and the next stand on either side of the limit: 0.00009 is refused and 0.0001
        // is accepted, so the limit itself is a valid rate.
        QTest::newRow("just below the smallest rate") << "EUR"
                                                      << "0,00009" << curs << "Lei 1";
        QTest::newRow("the smallest rate") << "EUR"
                                           << "0,0001"
                                           << ""
                                           << "EUR 0.0001";
        QTest::newRow("positive") << "EUR"
                                  << "5"
                                  << ""
                                  << "EUR 5";
        // The comma typed by the user is read as the decimal sign, and the rate is stored as 4.5.
        QTest::newRow("decimal comma") << "USD"
                                       << "4,5"
                                       << ""
                                       << "USD 4.5";
    }
    void referenceCurrencyAndRate()
    {
        QFETCH(QString, moneda);
        QFETCH(QString, curs);
        QFETCH(QString, message);
        QFETCH(QString, dataList);
        // Known values are written first, so that after a refusal the test can tell an untouched
        // row from one partly written.
        m_fx.exec("update data_list set moneda_raportare = 'Lei', curs_raportare = 1");
        auto* f = m_fx.window<TfrmRestIncPlCrt>("TfrmRestIncPlCrt");
        // The window is opened here without the partner list, so the test sets the partner itself,
        // before the showing.
        f->result->setParam("ppartener", "FURNIZOR ANALIZE SA");
        f->show();
        QCOMPARE(f->Edit2->text(), QStringLiteral("Lei"));
        QCOMPARE(f->Edit3->text(), QStringLiteral("1"));
        f->Edit2->setText(moneda);
        f->Edit3->setText(curs);
        // Messages from the opening are dropped, so the last message can come only from the click.
        // For an accepted rate it stays empty, as the data row expects.
        m_fx.dialogs().clear();
        f->searchButton->click();
        QCOMPARE(m_fx.dialogs().lastMessage(), message);
        QCOMPARE(m_fx.joined("select moneda_raportare || ' ' || curs_raportare from data_list"), dataList);
        QVERIFY(!QApplication::overrideCursor());
        // Only an accepted pair has to leave the rows open; after a refusal their state is not
        // checked.
        if (message.isEmpty())
            QVERIFY(f->result->isOpen());
    }

    void restRevaluedIntoTheReportingCurrencyFromThePartnerList()
    {
        auto* p = listaPeFurnizor();
        // Set at the end of the callback. A failed check inside the lambda leaves only the lambda,
        // and a window that never opened would run none of them, so the test looks at this flag
        // afterwards.
        bool ran = false;
        // Registered before alteFunctiuni is called, because that call returns only after the
        // modal window has closed. The callback works on the window in the meantime.
        test::whenModal("TfrmRestIncPlCrt", [&](ui::Form* w) {
            // Closes the window when the lambda is left, also by a failed check. Otherwise the
            // modal window would stay open and the test would hang.
            test::ClosesOnExit closer{w};
            auto* f = qobject_cast<TfrmRestIncPlCrt*>(w);
            QVERIFY(f);
            QCOMPARE(f->Edit2->text(), QStringLiteral("Lei"));
            QCOMPARE(test::gridColumn(f->cxGrid1, "nr_doc"), (QStringList{"AN-EUR1", "AN-LEI1"}));
            f->Edit2->setText(QStringLiteral("EUR"));
            f->Edit3->setText(QStringLiteral("5"));
            f->searchButton->click();
            QVERIFY(f->result->locate("nr_doc", "AN-EUR1"));
            // revalued at the rate of the day, then divided by the reporting rate
            const double reev = f->result->value("rest_mon_com_reev_lei").toDouble();
            // The day's rate is not known beforehand, so it is taken from the row itself. With a
            // rate of 4.97654 the 100 EUR give 497.65 lei after rounding to two decimals, and
            // divided by the reporting rate of 5 they give 99.53.
            QCOMPARE(reev, std::round(100 * f->result->value("curs_reevaluare").toDouble() * 100) / 100);
            QCOMPARE(f->result->value("rest_mon_com_mon_raportare").toDouble(), std::round(reev / 5 * 100) / 100);
            QVERIFY(f->result->locate("nr_doc", "AN-LEI1"));
            QCOMPARE(f->result->value("rest_mon_com_lei").toDouble(), 600.0);
            // The invoice of 1000 has 400 paid, so 600 lei remain, and 600 / 5 = 120 EUR.
            QCOMPARE(f->result->value("rest_mon_com_mon_raportare").toDouble(), 120.0);
            QCOMPARE(f->result->value("moneda_raportare").toString(), QStringLiteral("EUR"));
            QCOMPARE(f->result->value("an_ins_partener").toInt(), 2021);
            test::keepScreenshot(f, QStringLiteral("rest_inc_pl_crt"));
            ran = true;
            f->close();
        });
        p->alteFunctiuni(QStringLiteral("RestDeIncasatCurent"));
        QVERIFY(ran);
        // The next opening shows "Lei" and "1" again, the documents still
        // in the reporting currency last written.
        test::whenModal("TfrmRestIncPlCrt", [&](ui::Form* w) {
            test::ClosesOnExit closer{w};
            auto* f = qobject_cast<TfrmRestIncPlCrt*>(w);
            QCOMPARE(f->Edit2->text(), QStringLiteral("Lei"));
            QCOMPARE(f->Edit3->text(), QStringLiteral("1"));
            QVERIFY(f->result->locate("nr_doc", "AN-EUR1"));
            // The rows take their rate from data_list, where the first opening left 5, and not
            // from the edit showing 1. The two agree again only after a search writes the edits.
            QCOMPARE(f->result->value("curs_raportare").toDouble(), 5.0);
            f->close();
        });
        p->alteFunctiuni(QStringLiteral("RestDeIncasatCurent"));
    }

    void accountSheetIsBuiltByTheServerForThePartner()
    {
        auto* p = listaPeFurnizor();
        bool ran = false;
        test::whenModal("TfrmFisaClientS", [&](ui::Form* w) {
            test::ClosesOnExit closer{w};
            auto* f = qobject_cast<QueryAnalysis*>(w);
            QVERIFY(f);
            // Only the invoices have rows of their own. The payment AN-OP2 appears on the row of
            // the invoice it paid, in the fields ending in _inc.
            QCOMPARE(test::gridColumn(f->cxGrid1, "nr_doc"), (QStringList{"AN-EUR1", "AN-LEI1"}));
            QVERIFY(f->result->locate("nr_doc", "AN-LEI1"));
            QCOMPARE(f->result->value("nr_doc_inc").toString(), QStringLiteral("AN-OP2"));
            QCOMPARE(f->result->value("val_mon_inc").toDouble(), 400.0);
            // The balance runs on from row to row, so the second row includes the first invoice.
            // That one enters with 100, its amount in EUR; at its rate of 5 it would be 500 and
            // the balance 1100.
            QCOMPARE(f->result->value("sold").toDouble(), 700.0); // 100 + 1000 - 400
            QVERIFY(f->cxGrid1->footerText("val_mon").contains(QStringLiteral("1")));
            QCOMPARE(f->cxGrid1->footerText("val_mon_inc"), QStringLiteral("400.00"));
            test::keepScreenshot(f, QStringLiteral("fisa_client"));
            ran = true;
            f->close();
        });
        p->alteFunctiuni(QStringLiteral("FisaClient"));
        QVERIFY(ran);
        // The sheet is a table filled on the server, and its two rows, one for each invoice, are
        // still there after the window has closed.
        QCOMPARE(m_fx.scalar("select count(*) from fisa_client").toInt(), 2);
    }

    void articlesOfThePartnerAreTheStockableOnes()
    {
        // One article of each kind is taken from the database, not named in the test. The ordering
        // makes the choice the same on every run over the same data.
        const QString stocabil =
            m_fx.scalar("select articol from articol where da_nu_stocabil order by articol limit 1").toString();
        const QString serviciu =
            m_fx.scalar("select articol from articol where not da_nu_stocabil order by articol limit 1").toString();
        // Both must exist: with an empty name the later check that the service is not listed would
        // pass without proving anything.
        QVERIFY(!stocabil.isEmpty() && !serviciu.isEmpty());
        // One note carries both articles, so the partner, date and document are the same for the
        // two lines and cannot explain why only one is listed. The names are passed as parameters,
        // so a quote in a name does not break the statement.
        m_fx.exec("insert into doc (data_doc, tip_doc, nr_doc, emitent, partener, moneda, curs) "
                  "values (date '2023-08-01', 'AVZ_F', 'AN-AVZ-9', 'YRK', 'FURNIZOR ANALIZE SA', 'Lei', 1);"
                  "insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, cant, pret) "
                  "values (date '2023-08-01', 'AVZ_F', 'AN-AVZ-9', 1, :a, 3, 10), "
                  "       (date '2023-08-01', 'AVZ_F', 'AN-AVZ-9', 2, :b, 1, 10)",
                  db::Params().set("a", stocabil).set("b", serviciu));
        auto* p = listaPeFurnizor();
        bool ran = false;
        test::whenModal("TfrmProduseVandute", [&](ui::Form* w) {
            test::ClosesOnExit closer{w};
            auto* f = qobject_cast<QueryAnalysis*>(w);
            const QStringList articole = test::gridColumn(f->cxGrid1, "articol");
            QVERIFY(articole.contains(stocabil));
            QVERIFY(!articole.contains(serviciu));
            QVERIFY(f->result->locate("nr_doc", "AN-AVZ-9"));
            QCOMPARE(f->result->value("cant_pe_traseu").toDouble(), 3.0);
            ran = true;
            f->close();
        });
        p->alteFunctiuni(QStringLiteral("ProduseVandute"));
        QVERIFY(ran);
    }
};

YRK_TEST_MAIN(TstPartnerAnalyses)
#include "tst_partneranalyses.moc"
