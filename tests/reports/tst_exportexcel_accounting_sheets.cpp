// The Excel-export members over the accounting period views, on June 2009
// of the demo (the travel agency's note, with costs and revenues booked in
// advance): the account sheets with their running sums and balances, and
// the balances of 471 and 472 listed by their own buttons.

#include "core/dmyrk.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "reports/exportexcel_accounting_sheets.h"
#include "reports/reportsfixture.h"
#include "support/testmain.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace yrk;

class TestExportExcelAccountingSheets : public QObject {
    Q_OBJECT

private slots:
    void init() { m_fx = std::make_unique<test::ReportsFixture>(); }
    void cleanup() { m_fx.reset(); }

    void accountSheets_data();
    void accountSheets();
    void advanceBalancesByTheirButtons();

private:
    // The rows of the open list, the columns joined by "|".
    static QStringList rows(db::Dataset* ds, const QStringList& columns);
    std::unique_ptr<test::ReportsFixture> m_fx;
};

QStringList TestExportExcelAccountingSheets::rows(db::Dataset* ds, const QStringList& columns)
{
    QStringList out;
    for (ds->first(); !ds->eof(); ds->next()) {
        QStringList parts;
        for (const QString& c : columns) {
            const QVariant v = ds->value(c);
            parts << (v.isNull()                        ? QString()
                      : v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', 2)
                                                        : v.toString());
        }
        out << parts.join('|');
    }
    return out;
}

void TestExportExcelAccountingSheets::accountSheets_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QStringList>("expected");
    // The movements in order with what was debited and credited up to each,
    // the opening and the final balance on every line.
    QTest::newRow("deferred accounts") << "47"
                                       << QStringList{"471|TUR-NC1|500.00|0.00|500.00|0.00|0.00|300.00|0.00",
                                                      "471|TUR-NC2|0.00|200.00|500.00|200.00|0.00|300.00|0.00",
                                                      "472|TUR-NC1|0.00|1200.00|0.00|1200.00|0.00|0.00|1200.00"};
    // The account of the prefix only; one moved on two lines of a document
    // against the same account is one line.
    QTest::newRow("services") << "628"
                              << QStringList{"628|TUR-NC1|2900.00|0.00|2900.00|0.00|0.00|3100.00|0.00",
                                             "628|TUR-NC2|200.00|0.00|3100.00|0.00|0.00|3100.00|0.00"};
}

void TestExportExcelAccountingSheets::accountSheets()
{
    QFETCH(QString, prefix);
    QFETCH(QStringList, expected);
    auto* f = ui::FormRegistry::instance().get<reports::TfrmExportExcel>("TfrmExportExcelViewContaSoldPerIncep");
    QVERIFY(f);
    f->show();
    f->setDates(QDate(2009, 6, 1), QDate(2009, 6, 30));
    f->cxTextEdit1->setText(prefix);
    f->findChild<QPushButton*>("cxButton2")->click();
    QCOMPARE(m_fx->dialogs().messages(), QStringList());
    QCOMPARE(m_fx->dataList().split(' ').mid(0, 2), (QStringList{"2009-06-01", "2009-06-30"}));
    QCOMPARE(rows(f->dsList, {"conts", "nr_doc", "valoare_db_lei", "valoare_cr_lei", "cumul_db_lei", "cumul_cr_lei",
                              "sold_init_db_lei", "sold_final_db_lei", "sold_final_cr_lei"}),
             expected);
    f->close();
}

void TestExportExcelAccountingSheets::advanceBalancesByTheirButtons()
{
    auto* f = ui::FormRegistry::instance().get<reports::TfrmExpExcelCheltVenAvans>("TfrmExpExcelCheltVenAvans");
    QVERIFY(f);
    f->show();
    QVERIFY(!f->searchButton || !f->searchButton->isVisibleTo(f));
    QCOMPARE(f->btn471->text(), QString("471"));
    QCOMPARE(f->btn472->text(), QString("472"));
    f->dataSfarsit->setValue(QDate(2009, 6, 27));
    f->btn471->click();
    QCOMPARE(m_fx->dialogs().messages(), QStringList());
    QCOMPARE(m_fx->dataList().split(' ').value(1), QString("2009-06-27"));
    // Before the consumption of the 28th.
    QCOMPARE(rows(f->dsList, {"conts", "com_int", "nr_doc", "valoare471_lei"}),
             QStringList{"471|TUR-0901|TUR-NC1|500.00"});
    f->dataSfarsit->setValue(QDate(2009, 6, 30));
    f->btn472->click();
    QCOMPARE(rows(f->dsList, {"conts", "com_int", "nr_doc", "valoare472_lei", "profit"}),
             QStringList{"472|TUR-0902|TUR-NC1|1200.00|1200.00"});
    f->close();
}

YRK_TEST_MAIN(TestExportExcelAccountingSheets)
#include "tst_exportexcel_accounting_sheets.moc"
