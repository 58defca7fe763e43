// Currencies: the national bank's rates import, the rate history of a
// currency, and a document's currency and rate through the two choosers.

#include "nomfixture.h"

#include "nomenclatures/chooser.h"
#include "nomenclatures/frmmoneda.h"
#include "nomenclatures/frmmonedacurs.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/form.h"
#include "support/testmain.h"

#include <QDateEdit>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace yrk;
using namespace yrk::nomenclatures;
using yrk::test::gridColumn;
using yrk::test::whenModal;

namespace {

// Two days, so that taking the wrong day or both would show. The first also holds a rate quoted
// per 100 units (HUF) and a currency outside the application's list (AUD); the second holds EUR
// alone, at another rate.
const char kTwoDays[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                        "<DataSet xmlns=\"http://www.bnr.ro/xsd\">\n"
                        "  <Header><Publisher>National Bank of Romania</Publisher></Header>\n"
                        "  <Body>\n"
                        "    <OrigCurrency>RON</OrigCurrency>\n"
                        "    <Cube date=\"2025-03-14\">\n"
                        "      <Rate currency=\"EUR\">4.9763</Rate>\n"
                        "      <Rate currency=\"USD\">4.5781</Rate>\n"
                        "      <Rate currency=\"HUF\" multiplier=\"100\">1.2493</Rate>\n"
                        "      <Rate currency=\"AUD\">2.8851</Rate>\n"
                        "    </Cube>\n"
                        "    <Cube date=\"2025-03-17\">\n"
                        "      <Rate currency=\"EUR\">4.9770</Rate>\n"
                        "    </Cube>\n"
                        "  </Body>\n"
                        "</DataSet>\n";

} // namespace

// Covers the way a rate gets into the curs table and back out to a document. The import tests
// write a rates file, point the configuration at it, show the currency form, set the date and
// import, then compare the table and the recorded dialogs. The chooser tests register a handler
// for each modal form and then call the routine that opens them; the handlers play the user and
// must close the form, or the call would not return.
class TstFrmMoneda : public QObject {
    Q_OBJECT
    test::NomFixture fx;
    std::unique_ptr<QTemporaryDir> m_dir;

    // A rates file the database server can read, set as the rates source.
    QString useRatesFile(const QByteArray& content, const QString& name = QStringLiteral("curs.xml"))
    {
        const QString path = m_dir->filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        f.close();
        // Readable by everyone, because the database server may run under another account than the
        // test.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        // The import finds its file through this setting, so it has to be in place before an
        // import starts.
        fx.exec("update config_yrk set sursa_curs_bnr = :path", db::Params{{"path", path}});
        return path;
    }

    // Showing the form puts today in the rate date, so a test that needs another date sets it
    // after this call.
    TfrmMoneda* shownMoneda()
    {
        auto* f = ui::FormRegistry::instance().get<TfrmMoneda>("TfrmMoneda");
        f->show();
        return f;
    }

    // Gives one text per stored rate, such as "EUR 4.9763", sorted by currency. The database turns
    // the number into text, so the stored digits are compared exactly, and a rate stored twice
    // would be listed twice.
    QStringList ratesOf(const QString& date)
    {
        return fx.column("select moneda || ' ' || curs_bnr from curs where data_curs = :d order by moneda",
                         db::Params{{"d", date}});
    }

private slots:
    void init()
    {
        fx.setUp();
        // QTemporaryDir replaces the XXXXXX with characters of its own, so each test gets a fresh
        // folder.
        m_dir = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/nom-curs-XXXXXX"));
        // QTemporaryDir makes its folder accessible to the owner alone. Another account needs the
        // execute permission on the folder to reach a file in it, however readable the file itself
        // is.
        QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                 | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    }
    void cleanup()
    {
        fx.tearDown();
        m_dir.reset();
    }

    void showPutsTodayInTheRateDate()
    {
        TfrmMoneda* f = shownMoneda();
        // Today is the fixed date the fixture works with, not the machine's, so the expected value
        // holds on whichever day the test runs.
        QCOMPARE(f->dataCurs(), QDate(2024, 3, 15));
        QCOMPARE(f->cxDataCurs()->text(), QString("15.03.2024"));
        // Inactive currencies stay out of the chooser.
        QCOMPARE(gridColumn(f, "moneda"), (QStringList{"CHF", "EUR", "GBP", "HUF", "Lei", "MDL", "USD"}));
    }

    void importStoresTheDaysRatesOfTheListedCurrenciesPerUnit()
    {
        useRatesFile(kTwoDays);
        TfrmMoneda* f = shownMoneda();
        f->setDataCurs(QDate(2025, 3, 14));
        // Goes through the button, which also covers its connection to the import; other tests
        // call importNationalBankRates directly. HUF comes as 1.2493 for 100 units and is stored
        // as 1.2493 / 100 = 0.012493.
        f->findChild<QPushButton*>("cxButton4")->click();
        // AUD is not a currency of the list; HUF is quoted per 100.
        QCOMPARE(ratesOf("2025-03-14"), (QStringList{"EUR 4.9763", "HUF 0.012493", "USD 4.5781"}));
        // The file's other day is left alone: an import stores the chosen date and nothing else.
        QCOMPARE(ratesOf("2025-03-17"), QStringList{});
        QCOMPARE(fx.dialogs().messages(), QStringList{"S-au actualizat cursurile valutare pentru data 14.03.2025"});
    }

    void importOfADayTheFileDoesNotHoldStoresNothingAndSaysSo()
    {
        useRatesFile(kTwoDays);
        TfrmMoneda* f = shownMoneda();
        // A day between the two in the file; the import must not fall back on the nearest one.
        f->setDataCurs(QDate(2025, 3, 15));
        f->importNationalBankRates();
        QCOMPARE(fx.scalar("select count(*) from curs where data_curs = '2025-03-15'").toInt(), 0);
        QCOMPARE(fx.dialogs().messages(), QStringList{"S-au actualizat cursurile valutare pentru data 15.03.2025"});
    }

    void importWithoutADateIsRefused()
    {
        useRatesFile(kTwoDays);
        // The table may already hold rates, so the count is compared with the one before and not
        // with zero.
        const int rates = fx.scalar("select count(*) from curs").toInt();
        TfrmMoneda* f = shownMoneda();
        // A null QDate stands for an emptied date field.
        f->setDataCurs(QDate());
        f->findChild<QPushButton*>("cxButton4")->click();
        QCOMPARE(fx.dialogs().calls().size(), 1);
        QCOMPARE(fx.dialogs().calls().front().kind, QString("error"));
        QCOMPARE(fx.dialogs().lastMessage(), QString("Data curs trebuie completata."));
        QCOMPARE(fx.scalar("select count(*) from curs").toInt(), rates);
    }

    void importFailuresAreShownAndStoreNothing_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<QString>("messageStart");
        // The message goes on after this text, so the test compares its beginning only.
        QTest::newRow("missing file") << QByteArray() << false << "Fisierul cursurilor BNR nu exista: ";
        QTest::newRow("malformed") << QByteArray("<DataSet><Body><Cube date=\"2025-03-14\">") << true
                                   << "Fisierul cursurilor BNR nu este un XML valid: ";
        // Well-formed XML with a different root element, so it passes the parser and is refused
        // for its structure.
        QTest::newRow("another document") << QByteArray("<Rates><Rate currency=\"EUR\">4.97</Rate></Rates>") << true
                                          << "Fisierul cursurilor BNR nu are formatul BNR: lipseste elementul DataSet.";
        // A decimal comma is refused outright rather than read as 4 or 497, and the message names
        // the currency, the day and the text found.
        QTest::newRow("rate with a comma")
            << QByteArray("<DataSet><Body><Cube date=\"2025-03-14\"><Rate currency=\"EUR\">4,97</Rate></Cube></Body>"
                          "</DataSet>")
            << true << "Cursul monedei EUR din 2025-03-14 nu este un numar: \"4,97\".";
    }
    void importFailuresAreShownAndStoreNothing()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, fileExists);
        QFETCH(QString, messageStart);
        // The file is written and configured even for the missing-file case, then removed, so the
        // setting points at a path where nothing is left.
        const QString path = useRatesFile(content);
        if (!fileExists)
            QFile::remove(path);
        TfrmMoneda* f = shownMoneda();
        f->setDataCurs(QDate(2025, 3, 14));
        f->importNationalBankRates();
        QCOMPARE(fx.dialogs().calls().size(), 1);
        QCOMPARE(fx.dialogs().calls().front().kind, QString("error"));
        // On failure the message actually shown is printed, which a bare QVERIFY would not do.
        QVERIFY2(fx.dialogs().lastMessage().startsWith(messageStart), qPrintable(fx.dialogs().lastMessage()));
        QCOMPARE(fx.scalar("select count(*) from curs where data_curs = '2025-03-14'").toInt(), 0);
    }

    void importingADayAlreadyStoredIsReportedNotPassedOffAsDone()
    {
        useRatesFile(kTwoDays);
        TfrmMoneda* f = shownMoneda();
        f->setDataCurs(QDate(2025, 3, 14));
        f->importNationalBankRates();
        // Drops the first import's message, so that the single call counted below belongs to the
        // second import.
        fx.dialogs().clear();
        f->importNationalBankRates();
        QCOMPARE(fx.dialogs().calls().size(), 1);
        QCOMPARE(fx.dialogs().calls().front().kind, QString("error"));
        // The rates of the first import are still there, once each: the repeated import neither
        // changed nor doubled them.
        QCOMPARE(ratesOf("2025-03-14"), (QStringList{"EUR 4.9763", "HUF 0.012493", "USD 4.5781"}));
    }

    void rateHistoryListsTheCurrentCurrencyNewestFirstAndCannotBeEdited()
    {
        TfrmMoneda* f = shownMoneda();
        // The history is that of the currency list's current row, so the row is chosen before the
        // button is pressed.
        QVERIFY(f->dsMoneda()->locate("moneda", "USD"));
        f->findChild<QPushButton*>("cxButton2")->click();
        NomenclatureForm* curs = fx.form("TfrmCurs");
        QVERIFY(curs->isVisible());
        // Not modal, so the currency list can move to another row while the history is open, as
        // the end of this test does.
        QVERIFY(!curs->isModal());
        // The expected dates come from the table, written the way the grid shows them. The order
        // is by the date itself; sorted as text, 02.01.2025 would come before 15.03.2024.
        const QStringList newestFirst =
            fx.column("select to_char(data_curs, 'DD.MM.YYYY') from curs where moneda = 'USD' order by data_curs desc");
        // With one or two rows the order would prove little, so enough history is required first.
        QVERIFY(newestFirst.size() >= 4);
        QCOMPARE(gridColumn(curs, "data_curs"), newestFirst);
        QStringList currencies = gridColumn(curs, "moneda");
        // With duplicates removed, a column that holds USD in every row shrinks to one entry; a
        // row of another currency would leave a second.
        currencies.removeDuplicates();
        QCOMPARE(currencies, QStringList{"USD"});
        QVERIFY(curs->dataset()->isReadOnly());
        QVERIFY(!curs->grid()->options().editable);

        // Asked again for another currency while still open: it follows.
        QVERIFY(f->dsMoneda()->locate("moneda", "GBP"));
        // The same window is still held in curs, so the new content shows that it was reloaded in
        // place.
        f->showRateHistory();
        currencies = gridColumn(curs, "moneda");
        currencies.removeDuplicates();
        QCOMPARE(currencies, QStringList{"GBP"});
    }

    // ------------------------------------------------------------ a document's currency and rate

    void leiNeverAsksForARate()
    {
        whenModal("TfrmMoneda", [](ui::Form* form) {
            auto* f = static_cast<TfrmMoneda*>(form);
            QVERIFY(f->dsMoneda()->locate("moneda", "Lei"));
            f->pressOk();
        });
        const auto chosen = chooseCurrencyAndRate(QDate(2025, 3, 12));
        QVERIFY(chosen);
        QCOMPARE(chosen->moneda, QString("Lei"));
        QCOMPARE(chosen->curs, 1.0);
        // The rate chooser does not even exist afterwards: for Lei the rate 1 is given without
        // opening it.
        QVERIFY(!ui::FormRegistry::instance().existing("TfrmMonedaCurs"));
    }

    void aStoredRateOfTheDocumentDateIsTaken()
    {
        whenModal("TfrmMoneda", [](ui::Form* form) {
            auto* f = static_cast<TfrmMoneda*>(form);
            QVERIFY(f->dsMoneda()->locate("moneda", "EUR"));
            f->pressOk();
        });
        // Both handlers are registered up front, because one call opens the two forms in turn and
        // leaves no chance to register the second in between.
        whenModal("TfrmMonedaCurs", [](ui::Form* form) {
            auto* f = static_cast<TfrmMonedaCurs*>(form);
            // One record means that the list is narrowed to the chosen currency on the document's
            // date.
            QCOMPARE(f->dsMonedaCurs()->recordCount(), 1);
            f->pressOk();
        });
        const auto chosen = chooseCurrencyAndRate(QDate(2025, 3, 12));
        QVERIFY(chosen);
        QCOMPARE(chosen->moneda, QString("EUR"));
        QCOMPARE(chosen->curs, 4.9769);
        // With a stored rate there is no prompt to fill one in.
        QVERIFY(fx.dialogs().messages().isEmpty());
    }

    void aMissingRateIsEnteredOnANewRowOfTheDocumentDate()
    {
        QString shownCurrency;
        QDate shownDate;
        whenModal("TfrmMonedaCurs", [&](ui::Form* form) {
            auto* f = static_cast<TfrmMonedaCurs*>(form);
            db::Dataset* ds = f->dsMonedaCurs();
            // No EUR rate is stored for this date, so the chooser opens with a new row already
            // started; its currency and date are noted here and checked after the call.
            QCOMPARE(ds->state(), db::Dataset::Insert);
            shownCurrency = ds->value("moneda").toString();
            shownDate = ds->value("data_curs").toDate();
            // Cancel is refused while the new row is pending.
            f->findChild<QPushButton*>("btnCancel")->click();
            QVERIFY(f->isVisible());
            ds->setValue("curs_bnr", 4.9811);
            // Posting first matters: with the row no longer pending, OK can return it as the
            // chosen rate.
            ds->post();
            f->pressOk();
        });
        const auto rate = chooseRate("EUR", QDate(2025, 3, 20), "Completati cursul monedei facturii la data facturii!");
        QVERIFY(rate);
        QCOMPARE(*rate, 4.9811);
        QCOMPARE(shownCurrency, QString("EUR"));
        QCOMPARE(shownDate, QDate(2025, 3, 20));
        // The first message comes as the chooser opens, the second from the refused Cancel. The
        // text passed to chooseRate is absent, because a rate was given.
        QCOMPARE(fx.dialogs().messages(), (QStringList{"Completati cursul valutar al monedei la data documentului!",
                                                       "Apasati Commit sau RollBack.."}));
        QCOMPARE(fx.scalar("select curs_bnr from curs where moneda = 'EUR' and data_curs = '2025-03-20'").toDouble(),
                 4.9811);
    }

    void theNewRateRowTakesTheDocumentsCurrencyNotTheOneLastSeenInTheCurrencyList()
    {
        // The currency list was last left on GBP; the document is in USD.
        TfrmMoneda* moneda = shownMoneda();
        // Leaves the currency list on a currency other than the document's; a new row filled from
        // that list would show GBP instead of USD.
        QVERIFY(moneda->dsMoneda()->locate("moneda", "GBP"));
        moneda->close();
        QString newRowCurrency;
        whenModal("TfrmMonedaCurs", [&](ui::Form* form) {
            auto* f = static_cast<TfrmMonedaCurs*>(form);
            newRowCurrency = f->dsMonedaCurs()->value("moneda").toString();
            // Drops the pending row, so OK finds no rate to return.
            f->dsMonedaCurs()->cancel();
            f->pressOk();
        });
        const auto rate = chooseRate("USD", QDate(2025, 3, 20), "Completati cursul monedei facturii la data facturii!");
        QCOMPARE(newRowCurrency, QString("USD"));
        // OK without a rate row: the document falls back to 1 and is told.
        QVERIFY(rate);
        QCOMPARE(*rate, 1.0);
        // The text passed to chooseRate is shown in this case, when OK is pressed without a rate.
        QCOMPARE(fx.dialogs().messages().last(), QString("Completati cursul monedei facturii la data facturii!"));
    }

    // However a document editor reaches the rate chooser, its first use
    // already offers the missing rate's row.
    void theFirstUseOffersTheMissingRate_data()
    {
        QTest::addColumn<bool>("throughChooser");
        QTest::newRow("the chooser protocol, with the date and currency as context") << true;
        QTest::newRow("the rate routine") << false;
    }
    void theFirstUseOffersTheMissingRate()
    {
        QFETCH(bool, throughChooser);
        // If the form already existed, the first pass would not be a first use and the test would
        // prove nothing.
        QVERIFY(!ui::FormRegistry::instance().existing("TfrmMonedaCurs"));
        // The second date repeats the check once the form has been used, so a row offered on the
        // first opening alone would fail too.
        for (const QDate date : {QDate(2025, 3, 20), QDate(2025, 3, 21)}) {
            // Each pass expects a single prompt, so the messages of the pass before are dropped.
            fx.dialogs().clear();
            bool offered = false;
            QStringList toldAtShow;
            whenModal("TfrmMonedaCurs", [&](ui::Form* form) {
                db::Dataset* ds = static_cast<TfrmMonedaCurs*>(form)->dsMonedaCurs();
                offered = ds->state() == db::Dataset::Insert && ds->value("moneda").toString() == "EUR"
                          && ds->value("data_curs").toDate() == date;
                // Copied while the form is open, which shows that the prompt came before any
                // action of the user.
                toldAtShow = fx.dialogs().messages();
                // Without an offered row nothing is written, but OK is still pressed below, so the
                // form closes and the test fails on its own check instead of hanging.
                if (offered) {
                    ds->setValue("curs_bnr", 4.97);
                    ds->post();
                }
                static_cast<TfrmMonedaCurs*>(form)->pressOk();
            });
            double rate = 0;
            if (throughChooser) {
                // Through the general chooser the date and currency travel as context, and the
                // rate is read from the returned row's curs_bnr.
                const auto row = choose("TfrmMonedaCurs", {{"data_curs", date}, {"moneda", "EUR"}});
                QVERIFY(row);
                rate = row->value("curs_bnr").toDouble();
            } else {
                // A missing result becomes 0, which cannot match the 4.97 expected below.
                rate = chooseRate("EUR", date, "x").value_or(0);
            }
            // Prints the date, since the loop would otherwise not tell which of the two passes
            // failed.
            QVERIFY2(offered, qPrintable(date.toString(Qt::ISODate)));
            QCOMPARE(toldAtShow, QStringList{"Completati cursul valutar al monedei la data documentului!"});
            QCOMPARE(rate, 4.97);
            QCOMPARE(
                fx.scalar("select curs_bnr from curs where moneda = 'EUR' and data_curs = :d", db::Params{{"d", date}})
                    .toDouble(),
                4.97);
        }
    }

    void closingTheRateChooserGivesNoRate()
    {
        // Closing the form is not the same as OK without a rate: here the result is empty, there
        // it is 1.
        whenModal("TfrmMonedaCurs", [](ui::Form* form) { form->close(); });
        QVERIFY(!chooseRate("CHF", QDate(2025, 3, 13), "x"));
    }
};

YRK_TEST_MAIN(TstFrmMoneda)
#include "tst_frmmoneda.moc"
