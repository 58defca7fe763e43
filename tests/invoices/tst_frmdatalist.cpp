// The period dialogs: the month of the invoice proposed, the period stored
// for the application after "Ok" and left as it was otherwise.

#include "core/dmyrk.h"
#include "invoicefixture.h"
#include "invoices/frmdatalist.h"
#include "platform/db/dataset.h"
#include "support/testmain.h"

#include <QDateEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace yrk;
using invoices::TfrmData_list;
using invoices::TfrmDataList;

namespace {

// The older editor, as far as the dialog sees it: its header's current invoice.
class OlderEditor : public ui::Form {
public:
    OlderEditor()
    {
        // The dataset is parented to the form and opened in the constructor, so the form has a
        // current row dated 2023-11-20 from the moment it exists, without an invoice in the
        // database.
        auto* ds = new db::Dataset(core::dmYRK->pgConn, this);
        ds->setObjectName(QStringLiteral("dsDoc"));
        ds->setSql(QStringLiteral("select date '2023-11-20' as data_doc"));
        ds->open();
    }
    QString formName() const override { return QStringLiteral("TfrmFurnizorFacturiInterne"); }
};

} // namespace

class TstFrmDataList : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void proposesTheMonthOfTheInvoice_data();
    void proposesTheMonthOfTheInvoice();
    void okStoresThePeriod();
    void closingLeavesThePeriod();
    void olderEditorsInvoice();

private:
    // Joins the three stored columns with bars, as in 2024-01-01|2024-01-31|2020-01-01. Without a
    // row in data_list, value(0) gives an empty string and the comparison simply fails.
    QString period()
    {
        return m_fx.rows(QStringLiteral("select data_incep, data_sf, data_incep_f from data_list")).value(0);
    }
    test::InvoiceFixture m_fx;
};

void TstFrmDataList::initTestCase()
{
    test::registerAllForms();
}

void TstFrmDataList::init()
{
    m_fx.start();
    // Known values before each test let a comparison tell a stored period from an untouched one;
    // data_incep_f has a year of its own, so a write reaching it would show.
    m_fx.exec(QStringLiteral("update data_list set data_incep = date '2024-01-01', data_sf = date '2024-01-31', "
                             "data_incep_f = date '2020-01-01'"));
}

void TstFrmDataList::cleanup()
{
    m_fx.stop();
}

void TstFrmDataList::proposesTheMonthOfTheInvoice_data()
{
    QTest::addColumn<QDate>("invoice");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    // The last day has to be worked out per month: 29 for February 2024, 28 for 2023. December
    // must also stay within its own year.
    QTest::newRow("February of a leap year") << QDate(2024, 2, 15) << QDate(2024, 2, 1) << QDate(2024, 2, 29);
    QTest::newRow("February of another year") << QDate(2023, 2, 28) << QDate(2023, 2, 1) << QDate(2023, 2, 28);
    QTest::newRow("December") << QDate(2024, 12, 31) << QDate(2024, 12, 1) << QDate(2024, 12, 31);
}

void TstFrmDataList::proposesTheMonthOfTheInvoice()
{
    QFETCH(QDate, invoice);
    auto* f = ui::FormRegistry::instance().get<TfrmDataList>(QStringLiteral("TfrmDataList"));
    f->vDataDoc = invoice;
    f->show();
    QTEST(f->DataInceput->date(), "from");
    QTEST(f->DataSfarsit->date(), "to");
    f->close();
}

void TstFrmDataList::okStoresThePeriod()
{
    auto* f = ui::FormRegistry::instance().get<TfrmDataList>(QStringLiteral("TfrmDataList"));
    f->vDataDoc = QDate(2024, 2, 15);
    // showModal blocks until the dialog ends, so the typing is queued beforehand and runs from the
    // dialog's own event loop.
    QTimer::singleShot(0, f, [f] {
        f->DataInceput->setDate(QDate(2024, 2, 10));
        f->DataSfarsit->setDate(QDate(2024, 3, 5));
        f->btnOk->click();
    });
    QCOMPARE(f->showModal(), ui::ModalResult::Ok);
    f->scriePerioada();
    // only the two dates change, for the whole application
    QCOMPARE(period(), QStringLiteral("2024-02-10|2024-03-05|2020-01-01"));
}

void TstFrmDataList::closingLeavesThePeriod()
{
    auto* f = ui::FormRegistry::instance().get<TfrmDataList>(QStringLiteral("TfrmDataList"));
    f->vDataDoc = QDate(2024, 2, 15);
    QTimer::singleShot(0, f, [f] {
        f->DataInceput->setDate(QDate(2024, 2, 10));
        f->close();
    });
    // Closed without the button, the dialog answers Cancel, and the date changed in its box must
    // not reach data_list.
    QCOMPARE(f->showModal(), ui::ModalResult::Cancel);
    QCOMPARE(period(), QStringLiteral("2024-01-01|2024-01-31|2020-01-01"));
}

void TstFrmDataList::olderEditorsInvoice()
{
    auto* f = ui::FormRegistry::instance().get<TfrmData_list>(QStringLiteral("TfrmData_list"));
    // without the older editor: the current month
    f->show();
    // The expected day is a fixed one, so the program's current date has to lie in March 2024,
    // whatever the machine's calendar says.
    QCOMPARE(f->DataInceput->date(), QDate(2024, 3, 1));
    f->close();
    ui::registerFormClass<OlderEditor>(QStringLiteral("TfrmFurnizorFacturiInterne"));
    // Creates the editor once the first half has run without it; its invoice of 20 November then
    // gives 1 to 30 November.
    ui::FormRegistry::instance().get(QStringLiteral("TfrmFurnizorFacturiInterne"));
    f->show();
    QCOMPARE(f->DataInceput->date(), QDate(2023, 11, 1));
    QCOMPARE(f->DataSfarsit->date(), QDate(2023, 11, 30));
    f->close();
}

YRK_TEST_MAIN(TstFrmDataList)
#include "tst_frmdatalist.moc"
