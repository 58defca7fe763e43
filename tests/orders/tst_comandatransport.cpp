// Transport orders: the menu entry, a new order's defaults, the due-date
// rules, the numbering of pick-up and delivery places, the search list's
// sums in euro per kind of order, the customer invoices made from an order,
// and the two print-outs, as requests and as the forms the report service
// renders.

#include "core/frmmenufurnizor.h"
#include "core/globals.h"
#include "invoices/invoicefixture.h"
#include "nomenclatures/nomenclatureform.h"
#include "orders/frmfurnizorcomandatransport.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/grid/datagrid.h"
#include "platform/soap/fakesoaptransport.h"
#include "platform/soap/soaptransport.h"
#include "platform/ui/dbcontrols.h"
#include "report-service/reportservice.h"
#include "support/reportservicetransport.h"
#include "support/screenshot.h"
#include "support/testmain.h"

#include <QFile>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace yrk;
using orders::TfrmFurnizorComandaTransport;
using orders::TfrmFurnizorComandaTransport_Cauta;
using test::ScriptedChooser;

namespace {

// The expected days late are counted up to this date, so it has to match the day the form takes as
// today.
const QDate kAzi(2024, 3, 15); // the fixture's clock

// A complete answer to the service's printDoc call, used where only the request and the opened
// file name matter and the content of the document does not.
const QByteArray kPdfAnswer =
    R"(<?xml version="1.0" encoding="UTF-8"?><soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/"><soap:Body><ns2:printDocResponse xmlns:ns2="http://yrkWebReport/"><return>JVBERi0xLjQ=</return></ns2:printDocResponse></soap:Body></soap:Envelope>)";

// Line breaks and runs of blanks in the extracted text become single spaces, so an expected text
// is found even when the page lays its parts out with gaps or over two lines.
QString pdfText(const QByteArray& pdf)
{
    return test::pdfPagesText(pdf).simplified();
}

// The result is positive when the due date has passed: from 28.03.2018 to 15.03.2024 there are
// 2179 days. Computing it here keeps long day counts out of the expected rows.
QString days(const QDate& due)
{
    return QString::number(due.daysTo(kAzi));
}

} // namespace

// Each test runs with a fresh temporary directory, a fake SOAP transport and a freshly started
// fixture, in which the issuer right is switched on. open() puts the editor on a stored order and
// searchRows() turns the search list into comparable texts; the tests then work on the editor's
// three linked datasets, the order, its pick-up places and their delivery places.
class TstComandaTransport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void theMenuOpensTheEditorAndItsSearch();
    void aNewOrderAndItsDefaults();
    void dueDateRules_data();
    void dueDateRules();
    void placesAreNumberedAboveTheHighest();
    void searchSumsPerOrder_data();
    void searchSumsPerOrder();
    void aSettledInvoiceAddsNoDaysLate_data();
    void aSettledInvoiceAddsNoDaysLate();
    void theCurrencyIsChosenAloneItsRateTyped_data();
    void theCurrencyIsChosenAloneItsRateTyped();
    void withoutTheWorkPointRightOnlyOwnOrders();
    void customerInvoicesOfAnOrder_data();
    void customerInvoicesOfAnOrder();
    void hourAndMinutePickers();
    void printRequests_data();
    void printRequests();
    void printGuardAndFailure();
    void printOutsAreRealForms_data();
    void printOutsAreRealForms();

private:
    QStringList rows(const QString& sql) { return m_fx.rows(sql); }
    QStringList messages() { return m_fx.dialogs().messages(); }
    void open(const QString& nr, const QDate& d);
    QStringList searchRows();

    test::InvoiceFixture m_fx;
    // TMPDIR points here during a test, so files written to the temporary directory vanish with
    // it.
    std::unique_ptr<QTemporaryDir> m_tmp;
    QByteArray m_oldTmp;
    // Shared with the SOAP layer: the test keeps its own pointer to queue answers and to read the
    // requests that were sent.
    std::shared_ptr<soap::FakeSoapTransport> m_soap;
    // Belongs to the form registry; valid from init() to cleanup().
    TfrmFurnizorComandaTransport* m_ed = nullptr;
};

void TstComandaTransport::initTestCase()
{
    test::registerAllForms();
    for (const char* name : {"TfrmPartener", "TfrmTara", "TfrmOra", "TfrmMinut", "TfrmEmitenti", "TfrmGrDoc"})
        ScriptedChooser::install(QString::fromLatin1(name));
}

void TstComandaTransport::init()
{
    m_tmp = std::make_unique<QTemporaryDir>();
    m_oldTmp = qgetenv("TMPDIR");
    // The directory has to be redirected before the fixture and the forms start, so that nothing
    // picks up the old path first.
    qputenv("TMPDIR", m_tmp->path().toLocal8Bit());
    m_soap = std::make_shared<soap::FakeSoapTransport>();
    soap::setTransport(m_soap);
    m_fx.start();
    // With this right the search also lists orders of other issuers, as TR-18004 shows. Setting it
    // in each init() also undoes the test that switches it off.
    core::gSchimbarePunctLucru = true;
    // Forgets what earlier tests queued and opened; hourAndMinutePickers() compares the whole log
    // of opened choosers and needs it to start empty.
    ScriptedChooser::reset();
    m_ed =
        ui::FormRegistry::instance().get<TfrmFurnizorComandaTransport>(QStringLiteral("TfrmFurnizorComandaTransport"));
}

void TstComandaTransport::cleanup()
{
    // The steps of init() are undone in an order that matters: the form and the fixture go first,
    // then the transport they could still use, and the directory last, after TMPDIR no longer
    // points at it.
    m_ed = nullptr;
    m_fx.stop();
    soap::setTransport(nullptr);
    m_soap.reset();
    qputenv("TMPDIR", m_oldTmp);
    m_tmp.reset();
}

// Puts the editor on one order of kind Cmd_F. The key has to be set before the form is shown or
// reopened, because that is when the order is read by it.
void TstComandaTransport::open(const QString& nr, const QDate& d)
{
    m_ed->setDocumentKey(d, QStringLiteral("Cmd_F"), nr);
    // Showing a form that is already visible would not read anything again, so then the document
    // is reopened explicitly.
    if (m_ed->isVisible())
        m_ed->reopenDocument();
    else
        m_ed->show();
    // Exactly one row: a wrong date or number would leave the editor empty, and the later steps
    // would fail for a reason hard to see.
    QVERIFY2(m_ed->dsDoc->recordCount() == 1, qPrintable(nr));
    m_fx.dialogs().clear();
}

// Runs the search and gives one text per order: its number, eight sums, the client's and the
// carrier's days late, and the issuer. Counted from zero the days are parts 9 and 10, which other
// tests rely on, so new fields may not be put in between.
QStringList TstComandaTransport::searchRows()
{
    auto* list = ui::FormRegistry::instance().get<TfrmFurnizorComandaTransport_Cauta>(
        QStringLiteral("TfrmFurnizorComandaTransport_Cauta"));
    list->btnCauta->click();
    QStringList out;
    db::Dataset& d = *list->list();
    // Sums get two decimals, and a null becomes "-", so that a missing sum can't pass for 0.00.
    const auto n = [&](int r, const char* f) {
        const QVariant v = d.valueAt(r, d.field(QString::fromLatin1(f)).index());
        return v.isNull() ? QStringLiteral("-") : QString::number(v.toDouble(), 'f', 2);
    };
    // Days late are left as they come, without decimals; here "-" means that nothing is overdue or
    // left to settle.
    const auto z = [&](int r, const char* f) {
        const QVariant v = d.valueAt(r, d.field(QString::fromLatin1(f)).index());
        return v.isNull() ? QStringLiteral("-") : v.toString();
    };
    for (int r = 0; r < d.recordCount(); ++r) {
        out << QStringList{d.textAt(r, d.field("nr_doc").index()),
                           n(r, "val_transport"),
                           n(r, "val_asigurare"),
                           n(r, "suma_facturata_client"),
                           n(r, "suma_facturata_furnizor"),
                           n(r, "incasat_client"),
                           n(r, "platit_furnizor"),
                           n(r, "rest_de_incasat_client"),
                           n(r, "rest_de_platit_furnizor"),
                           z(r, "zile_intirziere_client"),
                           z(r, "zile_intarziere_furnizor"),
                           d.textAt(r, d.field("emitent").index())}
                   .join(u'|');
    }
    return out;
}

// ---------------------------------------------------------------------------

void TstComandaTransport::theMenuOpensTheEditorAndItsSearch()
{
    core::frmMenuFurnizor->openMenuEntry(QStringLiteral("Comenzi de Transport"));
    // existing() doesn't have to find a form, hence the null check: the menu entry itself must
    // have brought up the search next to the editor.
    auto* list = ui::FormRegistry::instance().existing(QStringLiteral("TfrmFurnizorComandaTransport_Cauta"));
    QVERIFY(list && list->isVisible());
    QVERIFY(m_ed->isVisible());
    // Nothing is read before the search.
    QVERIFY(!static_cast<TfrmFurnizorComandaTransport_Cauta*>(list)->list()->isOpen());
    // Both a closed and an open but empty order dataset are accepted; what matters is that no
    // order is shown yet.
    QVERIFY(!m_ed->dsDoc->isOpen() || m_ed->dsDoc->recordCount() == 0);

    // "Editeaza" opens the current order with its places.
    auto* cauta = static_cast<TfrmFurnizorComandaTransport_Cauta*>(list);
    cauta->btnCauta->click();
    // The button works on the current row of the list, so the order has to be found first.
    QVERIFY(cauta->list()->locate(QStringLiteral("nr_doc"), QStringLiteral("TR-18001")));
    cauta->btnEditeaza->click();
    QCOMPARE(messages(), QStringList());
    QCOMPARE(m_ed->dsDoc->value("nr_doc").toString(), QStringLiteral("TR-18001"));
    QCOMPARE(m_ed->dsDocPoz->recordCount(), 2);
    // These two are the delivery places of pick-up place 1 only; place 2 has one of its own, which
    // shows when the editor stands on it.
    QCOMPARE(m_ed->dsDocPozTransportLivrare->recordCount(), 2);
    // From 1 to 31 March 2018 there are 30 days; the box is filled from the two stored dates.
    QCOMPARE(m_ed->edtZileScadenta->value(), 30);
    test::keepScreenshot(m_ed, QStringLiteral("comanda_transport"));
    test::keepScreenshot(cauta, QStringLiteral("comanda_transport_cauta"));

    // The search is refused while a place is being typed.
    m_ed->dsDocPoz->edit();
    m_ed->dsDocPoz->setValue("obs_incarcare", QStringLiteral("nou"));
    m_ed->runEntry(QStringLiteral("Cautare"));
    QCOMPARE(messages(), QStringList{"Apasati Commit sau RollBack.."});
    // The edit is given up so that nothing unsaved is left when the form closes.
    m_ed->dsDocPoz->cancel();
}

void TstComandaTransport::aNewOrderAndItsDefaults()
{
    // An existing order is opened only to have the dataset open; the new one is appended next to
    // it.
    open(QStringLiteral("TR-18002"), QDate(2018, 3, 10));
    db::Dataset& d = *m_ed->dsDoc;
    d.append();
    // Just the number and the carrier are given. Whatever else the query below finds has been
    // filled in by the form or the database.
    d.setValue("nr_doc", QStringLiteral("TR-NOU"));
    d.setValue("partener", QStringLiteral("KUONI AG"));
    d.post();
    // Joining with || gives null as soon as one part is null, so a single missing default would
    // spoil the whole text and fail the comparison. data_crono is tested only for being set,
    // because its exact time is of no interest.
    QCOMPARE(rows("select data_doc || '|' || tip_doc || '|' || tip_doc_fel || '|' || moneda || '|' || curs || '|' "
                  "|| emitent || '|' || operator || '|' || eu_punct_lucru || '|' || data_emitere || '|' "
                  "|| data_scadenta || '|' || adr_livrare_nr_strada || '|' || (data_crono is not null) "
                  "from doc where nr_doc = 'TR-NOU'"),
             QStringList{"2024-03-15|Cmd_F|Transport|Lei|1|YRK|YRK|Sediu Bucuresti|2024-03-15|2024-03-15|"
                         "Plata in 30 de zile de la primirea facturii si a CMR-ului semnat.|true"});
}

// The rules of the due date, each a step on an order opened as it is stored:
// the due date and days it leaves and the message it shows.
void TstComandaTransport::dueDateRules_data()
{
    // step names the action, input its value, and the last three columns what must be left: the
    // due date, the days box and the message, empty for none.
    QTest::addColumn<QString>("nr");
    QTest::addColumn<QDate>("data");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QVariant>("input");
    QTest::addColumn<QDate>("scadenta");
    QTest::addColumn<int>("zile");
    QTest::addColumn<QString>("message");

    const QDate d1(2018, 3, 1), d2(2018, 3, 10);
    const QString msg = QStringLiteral("Data Scadentei trebuie sa fie ulterioara datei comenzii");
    QTest::newRow("opened: the days between the dates")
        << "TR-18001" << d1 << "none" << QVariant() << QDate(2018, 3, 31) << 30 << "";
    // The order moves from 1 to 5 March and the due date goes along, 5 March + 30 days = 4 April:
    // the days are kept and the date is recomputed.
    QTest::newRow("order date moved: the due date follows")
        << "TR-18001" << d1 << "data_doc" << QVariant(QDate(2018, 3, 5)) << QDate(2018, 4, 4) << 30 << "";
    // 20 February lies before the order's date, so the days are not recounted to a negative
    // number: the box stays at 30, the date stays as typed and the user is warned.
    QTest::newRow("due date before the order: warned, kept")
        << "TR-18001" << d1 << "data_scadenta" << QVariant(QDate(2018, 2, 20)) << QDate(2018, 2, 20) << 30 << msg;
    // Here the date leads and the days follow: from 1 March to 10 April there are 40.
    QTest::newRow("due date later: days recounted")
        << "TR-18001" << d1 << "data_scadenta" << QVariant(QDate(2018, 4, 10)) << QDate(2018, 4, 10) << 40 << "";
    // Typing days works the other way round: 1 March + 10 days = 11 March.
    QTest::newRow("days typed: the due date follows")
        << "TR-18001" << d1 << "zile" << QVariant(10) << QDate(2018, 3, 11) << 10 << "";
    // The carrier's usual 30 days are counted from the order's own date: 10 March + 30 = 9 April.
    QTest::newRow("carrier with days: due date from them")
        << "TR-18002" << d2 << "caraus" << QVariant(QStringLiteral("LUFTHANSA AG|30")) << QDate(2018, 4, 9) << 30 << "";
    // Nothing after the bar means that the partner has no usual days, and the due date already
    // there must survive the choice.
    QTest::newRow("carrier without days: due date kept")
        << "TR-18001" << d1 << "caraus" << QVariant(QStringLiteral("KUONI AG|")) << QDate(2018, 3, 31) << 30 << "";
    // On a new order the due date equals the order's date, so the days are 0 even though the order
    // opened before it had others.
    QTest::newRow("new order: leaving the date sets both dates")
        << "TR-18002" << d2 << "nou" << QVariant(QDate(2024, 3, 20)) << QDate(2024, 3, 20) << 0 << "";
}

void TstComandaTransport::dueDateRules()
{
    QFETCH(QString, nr);
    QFETCH(QDate, data);
    QFETCH(QString, step);
    QFETCH(QVariant, input);
    QFETCH(QDate, scadenta);
    QFETCH(int, zile);
    QFETCH(QString, message);
    open(nr, data);
    db::Dataset& d = *m_ed->dsDoc;
    if (step == QLatin1String("data_doc")) {
        // Setting a value in the dataset is not the same as leaving the field on the screen, so
        // the handler for leaving it is called by hand right after.
        d.edit();
        d.setValue("data_doc", input);
        m_ed->dataDocIesire();
    } else if (step == QLatin1String("data_scadenta")) {
        d.edit();
        d.setValue("data_scadenta", input);
        m_ed->dataScadentaIesire();
    } else if (step == QLatin1String("zile")) {
        // There is no edit() here: only the box is changed, and the handler has to carry the days
        // over into the order's due date itself.
        m_ed->edtZileScadenta->setValue(input.toInt());
        m_ed->zileScadentaIesire();
    } else if (step == QLatin1String("caraus")) {
        // "partner|usual days to pay" as the partner chooser's row brings them
        const QString partener = input.toString().section(u'|', 0, 0);
        const QString nrZile = input.toString().section(u'|', 1);
        ScriptedChooser::answer(
            QStringLiteral("TfrmPartener"),
            QVariantMap{{"partener", partener},
                        {"nr_zile_scadenta_default", nrZile.isEmpty() ? QVariant() : QVariant(nrZile.toInt())}});
        m_ed->lookupButton(QStringLiteral("partener"))->click();
        QCOMPARE(d.value("partener").toString(), partener);
    } else if (step == QLatin1String("nou")) {
        d.append();
        d.setValue("data_doc", input);
        m_ed->dataDocIesire();
        // The date of issue follows the order's date only in this step, which is why it is checked
        // here and not with the common results.
        QCOMPARE(d.value("data_emitere").toDate(), input.toDate());
    }
    QCOMPARE(d.value("data_scadenta").toDate(), scadenta);
    QCOMPARE(m_ed->edtZileScadenta->value(), zile);
    QCOMPARE(messages(), message.isEmpty() ? QStringList() : QStringList{message});
    // What the rules leave is what is saved.
    if (d.state() == db::Dataset::Edit) {
        d.post();
        QCOMPARE(m_fx.value(QStringLiteral("select data_scadenta from doc where nr_doc = '%1'").arg(nr)),
                 scadenta.toString(Qt::ISODate));
    }
}

void TstComandaTransport::placesAreNumberedAboveTheHighest()
{
    open(QStringLiteral("TR-18001"), QDate(2018, 3, 1));
    db::Dataset& inc = *m_ed->dsDocPoz;
    db::Dataset& liv = *m_ed->dsDocPozTransportLivrare;
    // Delivery place 1 of pick-up place 1 goes; a new one takes 3, not 2.
    QVERIFY(inc.locate(QStringLiteral("scv"), 1));
    QVERIFY(liv.locate(QStringLiteral("scv_det"), 1));
    liv.deleteRecord();
    liv.append();
    QCOMPARE(liv.value("scv").toInt(), 1);
    // Place 1 was deleted and place 2 remains, so the next number is 2 + 1 = 3. Counting the rows
    // would have given 2, which is taken.
    QCOMPARE(liv.value("scv_det").toInt(), 3);
    liv.setValue("oras_livrare", QStringLiteral("Lugoj"));
    liv.post();
    // Pick-up place 1 goes with its delivery places; a new one takes 3.
    QVERIFY(inc.locate(QStringLiteral("scv"), 1));
    // Deleting the pick-up place also takes away its delivery places 2 and 3, as the query at the
    // end finds none numbered under 1.
    inc.deleteRecord();
    inc.append();
    // The same rule one level up: place 2 is the highest left, so the new one is 3 and the freed 1
    // isn't used again.
    QCOMPARE(inc.value("scv").toInt(), 3);
    inc.setValue("oras_incarcare", QStringLiteral("Deva"));
    inc.post();
    // The second delivery place of pick-up place 2 is numbered 2 under it.
    QVERIFY(inc.locate(QStringLiteral("scv"), 2));
    liv.append();
    // Numbers of delivery places start over under each pick-up place: place 2 already had one, so
    // the new one is 2, whatever was numbered under place 1.
    QCOMPARE(liv.value("scv_det").toInt(), 2);
    liv.setValue("oras_livrare", QStringLiteral("Szolnok"));
    liv.post();
    QCOMPARE(messages(), QStringList());
    // coalesce keeps a place without a town visible, since joining a null would blank the whole
    // row.
    QCOMPARE(rows("select scv || '|' || coalesce(oras_incarcare, '') from doc_poz_transport "
                  "where nr_doc = 'TR-18001' order by scv"),
             (QStringList{"2|Sebes", "3|Deva"}));
    QCOMPARE(rows("select scv || '.' || scv_det || '|' || oras_livrare from doc_poz_transport_livrare "
                  "where nr_doc = 'TR-18001' order by scv, scv_det"),
             (QStringList{"2.1|Szeged", "2.2|Szolnok"}));
    QCOMPARE(liv.recordCount(), 2);
}

// The sums of each order in euro: the order's amounts at its own rate, the
// invoices at theirs, over the euro's rate of their day (1 without one);
// days late only where something is left to collect or to pay.
void TstComandaTransport::searchSumsPerOrder_data()
{
    QTest::addColumn<QString>("nr");
    QTest::addColumn<QString>("expected");
    // nr | de facturat client | de facturat caraus | facturat client | facturat caraus | incasat | platit |
    // rest incasat | rest plata | zile client | zile caraus | emitent
    QTest::newRow("client invoice partly collected and overdue, carrier paid")
        << "TR-18001"
        << "TR-18001|1000.00|800.00|1000.00|800.00|400.00|800.00|600.00|0.00|" + days(QDate(2018, 3, 28)) + "|-|YRK";
    // An order without invoices must neither drop out of the list nor show blanks: its invoice
    // sums are 0.00, its days "-".
    QTest::newRow("no invoice: listed once, all zero")
        << "TR-18002"
        << "TR-18002|500.00|400.00|0.00|0.00|0.00|0.00|0.00|0.00|-|-|YRK";
    // The client's invoice is for 4660 Lei on a day without a euro rate, so it is divided by 1 and
    // stays 4660.00. It is collected in full, hence no days late for the client, while the
    // carrier's unpaid 800 is counted from 15 April.
    QTest::newRow("collected in full though overdue; a day without a euro rate")
        << "TR-18003"
        << "TR-18003|1000.00|800.00|4660.00|800.00|4660.00|0.00|0.00|800.00|-|" + days(QDate(2018, 4, 15)) + "|YRK";
    QTest::newRow("another issuer's order")
        << "TR-18004"
        << "TR-18004|200.00|150.21|200.00|0.00|0.00|0.00|200.00|0.00|" + days(QDate(2018, 3, 31)) + "|-|YRK_EN";
}

void TstComandaTransport::searchSumsPerOrder()
{
    QFETCH(QString, nr);
    QFETCH(QString, expected);
    const QStringList all = searchRows();
    // The pattern is tied to the start of the row and to the bar, so only this order matches.
    // Comparing with a one-element list also fails when an order with several invoices or places
    // is listed twice.
    QCOMPARE(all.filter(QRegularExpression(QStringLiteral("^") + nr + QStringLiteral("\\|"))), QStringList{expected});
    // Every transport order, once, in date order.
    QStringList numbers;
    for (const QString& r : all)
        numbers << r.section(u'|', 0, 0);
    QCOMPARE(numbers, (QStringList{"TR-18001", "TR-18002", "TR-18003", "TR-18004"}));
}

void TstComandaTransport::aSettledInvoiceAddsNoDaysLate_data()
{
    QTest::addColumn<QString>("nr");
    QTest::addColumn<QString>("invoice"); // the kind of the invoice settled in full, overdue since 10.03.2018
    QTest::addColumn<QString>("settlement");
    QTest::addColumn<QString>("partner");
    // Only the two parts with days are compared, since the extra invoice also changes the sums.
    QTest::addColumn<QString>("expected"); // zile client | zile caraus
    // TR-18001: the client's CT-18001 is partly collected, due 28.03.2018.
    QTest::newRow("client invoice collected in full") << "TR-18001"
                                                      << "FactCI"
                                                      << "OP_INC"
                                                      << "PACIFIC TRADING INC" << days(QDate(2018, 3, 28)) + "|-";
    // TR-18003: the carrier's FT-18003 is unpaid, due 15.04.2018.
    QTest::newRow("carrier invoice paid in full") << "TR-18003"
                                                  << "FactFI"
                                                  << "OP_PL"
                                                  << "LUFTHANSA AG"
                                                  << "-|" + days(QDate(2018, 4, 15));
}

// An invoice settled in full adds no days late to its order, even overdue
// and beside another invoice that is still open.
void TstComandaTransport::aSettledInvoiceAddsNoDaysLate()
{
    QFETCH(QString, nr);
    QFETCH(QString, invoice);
    QFETCH(QString, settlement);
    QFETCH(QString, partner);
    QFETCH(QString, expected);
    // An invoice is joined to its order by date, kind and number together, so the order's exact
    // date is needed beside its number.
    const QDate orderDate = nr == QLatin1String("TR-18001") ? QDate(2018, 3, 1) : QDate(2018, 3, 12);
    // Three rows are written: an invoice of 100 Lei due on 10.03.2018 that names the order as its
    // base, a payment of 100, and the doc_fin row that applies the whole payment to the invoice.
    m_fx.exec(QStringLiteral(R"(
insert into doc (data_doc, tip_doc, nr_doc, emitent, operator, eu_punct_lucru, partener, moneda, curs, val_mon,
                 val_mon_tva, val_mon_marfa, data_emitere, data_scadenta, data_doc_baza, tip_doc_baza, nr_doc_baza,
                 da_nu_contare, data_crono)
values (date '2018-03-05', '%1', 'ACHITAT-1', 'YRK', 'YRK', 'Sediu Bucuresti', '%3', 'Lei', 1, 100, 0, 100,
        date '2018-03-05', date '2018-03-10', date '%4', 'Cmd_F', '%5', true, timestamp '2018-03-05 10:00'),
       (date '2018-03-12', '%2', 'ACHITAT-2', 'YRK', 'YRK', 'Sediu Bucuresti', '%3', 'Lei', 1, 100, null, null,
        null, null, null, null, null, true, timestamp '2018-03-12 10:00');
insert into doc_fin (data_doc_fin, tip_doc_fin, nr_doc_fin, data_doc_com, tip_doc_com, nr_doc_com, val_fin, val_com,
                     data_repartizare, da_nu_garantie)
values (date '2018-03-12', '%2', 'ACHITAT-2', date '2018-03-05', '%1', 'ACHITAT-1', 100, 100, date '2018-03-12', false);
)")
                  .arg(invoice, settlement, partner, orderDate.toString(Qt::ISODate), nr));
    // This checks the ground for the test: the insert never sets the collected or paid amount, so
    // the 100 must have been worked out by the database. Adding both fields serves the client's
    // and the carrier's case alike, one of them being empty.
    QCOMPARE(rows(QStringLiteral("select coalesce(val_mon_inc, 0) + coalesce(val_mon_pl, 0) from doc "
                                 "where nr_doc = 'ACHITAT-1'")),
             QStringList{"100"});
    const QStringList row = searchRows().filter(QRegularExpression(QStringLiteral("^") + nr + QStringLiteral("\\|")));
    QCOMPARE(row.size(), 1);
    // The settled invoice fell due on 10 March, before the open one, so counting it would give
    // more days than expected here.
    QCOMPARE(row.first().section(u'|', 9, 10), expected);
}

void TstComandaTransport::theCurrencyIsChosenAloneItsRateTyped_data()
{
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QString>("after"); // moneda|curs, in the editor and in the table
    QTest::newRow("another currency, at 1") << "USD"
                                            << "USD|1";
    QTest::newRow("Lei at 1") << "Lei"
                              << "Lei|1";
}

// "Moneda" takes the currency alone, at the rate 1: the rate is typed, no
// rate list is asked.
void TstComandaTransport::theCurrencyIsChosenAloneItsRateTyped()
{
    QFETCH(QString, currency);
    QFETCH(QString, after);
    open(QStringLiteral("TR-18001"), QDate(2018, 3, 1));
    // A rate the rate chooser would give, were it asked.
    ScriptedChooser::answerCurrency(currency, 4.3);
    QToolButton* moneda = m_ed->lookupButton(QStringLiteral("moneda"));
    QVERIFY(moneda && moneda->isEnabled());
    moneda->click();
    QCOMPARE(messages(), QStringList{});
    db::Dataset& d = *m_ed->dsDoc;
    // Going through a double writes the rate as "1", without the zeros the column might add.
    QCOMPARE(d.value("moneda").toString() + u'|' + QString::number(d.value("curs").toDouble()), after);
    d.post();
    QCOMPARE(rows("select moneda, curs::float8::text from doc where nr_doc = 'TR-18001'"), QStringList{after});
}

void TstComandaTransport::withoutTheWorkPointRightOnlyOwnOrders()
{
    // The search has to read the right when it runs, since it is switched off here after the
    // fixture has started.
    core::gSchimbarePunctLucru = false;
    QStringList numbers;
    for (const QString& r : searchRows())
        numbers << r.section(u'|', 0, 0);
    QCOMPARE(numbers, (QStringList{"TR-18001", "TR-18002", "TR-18003"}));

    // With another issuer signed in the list turns round completely: its single order appears and
    // the three of YRK are gone.
    core::gEmitent = QStringLiteral("YRK_EN");
    numbers.clear();
    for (const QString& r : searchRows())
        numbers << r.section(u'|', 0, 0);
    QCOMPARE(numbers, QStringList{"TR-18004"});

    // The issuer is a value, never a part of the statement.
    core::gEmitent = QStringLiteral("YRK' or 'a'='a");
    QCOMPARE(searchRows(), QStringList());
    QCOMPARE(messages(), QStringList());
    // The issuer is put back by hand here, while the right switched off above is set again by
    // init().
    core::gEmitent = QStringLiteral("YRK");
}

void TstComandaTransport::customerInvoicesOfAnOrder_data()
{
    // Each expected row reads partner, invoice, currency, its value, collected and left, the
    // euro's rate of the day, the same three sums in euro, and the days late.
    QTest::addColumn<QString>("nr");
    QTest::addColumn<QDate>("data");
    QTest::addColumn<QStringList>("expected");
    // The invoice is in euro itself, so its sums in euro equal the original ones: 1000, 400 and
    // 600.
    QTest::newRow("an invoice in euro, partly collected")
        << "TR-18001" << QDate(2018, 3, 1)
        << QStringList{"PACIFIC TRADING INC|CT-18001|EUR|1000.00|400.00|600.00|4.66|1000.00|400.00|600.00|"
                       + days(QDate(2018, 3, 28))};
    // The days are shown here although nothing is left to collect, unlike the search list, which
    // gives none for a settled invoice. The missing rate stays "-", and 4660 divided by 1 stays
    // 4660.
    QTest::newRow("no euro rate on the invoice's day: divided by 1")
        << "TR-18003" << QDate(2018, 3, 12)
        << QStringList{"PACIFIC TRADING INC|CT-18003|Lei|4660.00|4660.00|0.00|-|4660.00|4660.00|0.00|"
                       + days(QDate(2018, 3, 27))};
    // An order without invoices still gives one row with its eleven fields null, not an empty
    // list.
    QTest::newRow("none: a single empty row")
        << "TR-18002" << QDate(2018, 3, 10) << QStringList{"-|-|-|-|-|-|-|-|-|-|-"};
}

void TstComandaTransport::customerInvoicesOfAnOrder()
{
    QFETCH(QString, nr);
    QFETCH(QDate, data);
    QFETCH(QStringList, expected);
    open(nr, data);
    // The entry opens a list form of its own, which is then fetched by its name; its rows belong
    // to the order open in the editor.
    m_ed->runEntry(QStringLiteral("FacturiClientGenerate"));
    QCOMPARE(messages(), QStringList());
    nomenclatures::NomenclatureForm* f =
        nomenclatures::nomenclatureForm(QStringLiteral("TfrmGenerate_din_ComandaTransport"));
    QVERIFY(f && f->isVisible());
    db::Dataset& d = *f->dataset();
    QStringList got;
    for (int r = 0; r < d.recordCount(); ++r) {
        QStringList cells;
        for (const char* c :
             {"partener", "nr_fact", "moneda_fact", "val_fact", "inc_pl_fact", "rest_fact", "curseur_fact",
              "val_fact_eur", "inc_pl_fact_eur", "rest_fact_eur", "zile_intarziere_fact"}) {
            const QVariant v = d.valueAt(r, d.field(QString::fromLatin1(c)).index());
            // The sums are recognised by their field names as well as by type, so that they get
            // two decimals even if the value arrives as something other than a double. The rate is
            // left out of this and keeps its own digits, such as 4.66; so do the days.
            const bool number = v.typeId() == QMetaType::Double || QByteArray(c).contains("fact_eur")
                                || QByteArray(c).startsWith("val_") || QByteArray(c).endsWith("pl_fact")
                                || QByteArray(c).startsWith("rest_");
            cells << (v.isNull()                                  ? QStringLiteral("-")
                      : number && QByteArray(c) != "curseur_fact" ? QString::number(v.toDouble(), 'f', 2)
                                                                  : v.toString());
        }
        got << cells.join(u'|');
    }
    QCOMPARE(got, expected);
}

void TstComandaTransport::hourAndMinutePickers()
{
    open(QStringLiteral("TR-18001"), QDate(2018, 3, 1));
    // One answer is queued for each chooser, and the three columns below lie in two different
    // grids.
    ScriptedChooser::answer(QStringLiteral("TfrmOra"), QVariantMap{{"ora", 6}});
    ScriptedChooser::answer(QStringLiteral("TfrmMinut"), QVariantMap{{"minut", 45}});
    ScriptedChooser::answer(QStringLiteral("TfrmTara"), QVariantMap{{"tara", "AT"}});
    const auto ellipsis = [](grid::DataGrid* g, const char* field) {
        g->column(g->columnOfField(QString::fromLatin1(field))).onEllipsis();
    };
    ellipsis(m_ed->gridPoz, "ora_incarcare_sf");
    ellipsis(m_ed->gridLivrare, "minut_livrare_incep");
    ellipsis(m_ed->gridLivrare, "tara_livrare");
    // The pickers leave both datasets in an edit, and each has to be saved on its own before the
    // tables are read.
    m_ed->dsDocPoz->post();
    m_ed->dsDocPozTransportLivrare->post();
    // The log lists the choosers in the order of the three clicks, so a column joined to the wrong
    // chooser is found even if it would write a plausible value.
    QCOMPARE(ScriptedChooser::shown(), (QStringList{"TfrmOra {}", "TfrmMinut {}", "TfrmTara {}"}));
    QCOMPARE(rows("select ora_incarcare_sf from doc_poz_transport where nr_doc = 'TR-18001' and scv = 1"),
             QStringList{"6"});
    QCOMPARE(rows("select minut_livrare_incep || '|' || tara_livrare from doc_poz_transport_livrare "
                  "where nr_doc = 'TR-18001' and scv = 1 and scv_det = 1"),
             QStringList{"45|AT"});
    // The hour list as a screen: ordered, and not closed while a row is typed.
    const auto ora = orders::specTfrmOra();
    // The text is compared to the letter, the two blanks after "from" included.
    QCOMPARE(ora.sql, QStringLiteral("select * from  ora order by ora"));
    QCOMPARE(orders::specTfrmMinut().sql, QStringLiteral("select * from  minut order by minut"));
    QCOMPARE(rows("select count(*) || '|' || min(ora) || '|' || max(ora) from ora"), QStringList{"24|0|23"});
    QCOMPARE(rows("select count(*) || '|' || min(minut) || '|' || max(minut) from minut"), QStringList{"60|0|59"});

    // The real hour list: read when shown, and not closed while a row is typed.
    nomenclatures::NomenclatureForm list(ora);
    list.show();
    QVERIFY(list.dataset()->isOpen());
    QCOMPARE(list.dataset()->recordCount(), 24);
    list.dataset()->edit();
    list.dataset()->setValue("ora", 7);
    m_fx.dialogs().clear();
    // close() reports whether the form did close: with a row being edited it must refuse, and
    // after cancel() it must go through.
    QVERIFY(!list.close());
    QCOMPARE(messages(), QStringList{"Apasati Commit sau RollBack.."});
    list.dataset()->cancel();
    QVERIFY(list.close());
}

void TstComandaTransport::printRequests_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("report");
    QTest::newRow("order") << "Print Comanda Transport"
                           << "rCmd_Transport_Zazo";
    QTest::newRow("annex") << "Print Anexa Comanda Transport"
                           << "rAnexa_Cmd_Transport_Zazo";
}

void TstComandaTransport::printRequests()
{
    QFETCH(QString, button);
    QFETCH(QString, report);
    open(QStringLiteral("TR-18001"), QDate(2018, 3, 1));
    // The answer has to be waiting before the click, because the request is sent while the click
    // is handled.
    m_soap->answer(kPdfAnswer);
    m_ed->actionButton(button)->click();
    QCOMPARE(messages(), QStringList());
    // One click must make one request; the content is then read from the last one.
    QCOMPARE(m_soap->requests().size(), 1);
    const QString envelope = QString::fromUtf8(m_soap->lastRequest().envelope);
    QVERIFY2(envelope.contains("<reportName>" + report + "</reportName>"), qPrintable(envelope));
    QVERIFY(envelope.contains("<nrDoc>TR-18001</nrDoc>"));
    QVERIFY(envelope.contains("<tipDoc>Cmd_F</tipDoc>"));
    // The order's date goes out as noon of that day. Only the beginning is compared, so whatever
    // follows the seconds doesn't matter.
    QVERIFY(envelope.contains("<dataDoc>2018-03-01T12:00:00"));
    QVERIFY(envelope.contains("<marcheazaListare>true</marcheazaListare>"));
    // The fixture records calls to the shell, so no viewer opens and the test can see which file
    // would have been shown.
    const QList<test::ShellCall>& shell = m_fx.ui().shell().calls();
    QCOMPARE(shell.size(), 1);
    QCOMPARE(shell.first().verb, QStringLiteral("open"));
    // Only the end of the path is checked, because the directory differs from run to run.
    QVERIFY(shell.first().file.endsWith(report + ".pdf"));
}

void TstComandaTransport::printGuardAndFailure()
{
    open(QStringLiteral("TR-18001"), QDate(2018, 3, 1));
    // A delivery place being typed: nothing is printed.
    m_ed->dsDocPozTransportLivrare->edit();
    m_ed->dsDocPozTransportLivrare->setValue("obs_livrare", QStringLiteral("poarta 3"));
    m_ed->actionButton(QStringLiteral("Print Comanda Transport"))->click();
    QCOMPARE(messages(), QStringList{"Tastati Commit sau RollBack.."});
    QCOMPARE(m_soap->requests().size(), 0);
    m_ed->dsDocPozTransportLivrare->cancel();
    // The refusal is cleared, so that the count of messages below covers the failed print alone.
    m_fx.dialogs().clear();

    // The service fails: the header still shows what the database holds now.
    m_fx.exec(QStringLiteral("update doc set adr_livrare_strada = 'Frigorific 13.6 m' where nr_doc = 'TR-18001'"));
    m_soap->fail(
        soap::TransportError(soap::TransportError::Unreachable, QStringLiteral("Serviciul de rapoarte nu raspunde")));
    m_ed->actionButton(QStringLiteral("Print Anexa Comanda Transport"))->click();
    QCOMPARE(messages().size(), 1);
    // The transport's own text must reach the user, but it may be wrapped in other words, so it is
    // searched for and not compared whole.
    QVERIFY2(messages().first().contains("Serviciul de rapoarte nu raspunde"), qPrintable(messages().first()));
    QCOMPARE(m_ed->dsDoc->value("adr_livrare_strada").toString(), QStringLiteral("Frigorific 13.6 m"));
    // Without an answer there is no document, so nothing may be opened, and the order must not be
    // marked as listed.
    QCOMPARE(m_fx.ui().shell().calls().size(), 0);
    QCOMPARE(m_fx.value("select data_listare is null from doc where nr_doc = 'TR-18001'"), QStringLiteral("t"));
}

void TstComandaTransport::printOutsAreRealForms_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QStringList>("texts");
    // These texts are expected in both print-outs, with dates as day.month.year and a comma before
    // the decimals. The last one also checks that the order fits on a single page.
    const QStringList common = {"ZARIVO COMERT SRL",
                                "TR-18001",
                                "01.03.2018",
                                "LUFTHANSA AG",
                                "PACIFIC TRADING INC",
                                "Str. Fabricii 3, Sibiu 550018, Sibiu, RO",
                                "05.03.2018 08:00 - 05.03.2018 12:30",
                                "Kossuth utca 5, Szeged 6720, Csongrad, HU",
                                "08.03.2018 09:00 - 08.03.2018 12:00",
                                "800,00 EUR",
                                "Pagina 1 din 1"};
    QTest::newRow("order") << "rCmd_Transport_Zazo"
                           << (QStringList{"COMANDA DE TRANSPORT", "DE122119035", "INCARCARE 1", "INCARCARE 2",
                                           "DESCARCARE 1.2", "DESCARCARE 2.1", "SB-12-TCL / Ion Marin / 0744 100 200",
                                           "Scadenta: 31.03.2018"}
                               + common);
    // The annex row asks for two more amounts than the order row, 1.000,00 and 50,00, next to the
    // 800,00 they have in common.
    QTest::newRow("annex") << "rAnexa_Cmd_Transport_Zazo"
                           << (QStringList{"ANEXA LA COMANDA DE TRANSPORT", "Incarcare 1", "Descarcare 1.2",
                                           "Descarcare 2.1", "1.000,00 EUR", "50,00 EUR"}
                               + common);
}

void TstComandaTransport::printOutsAreRealForms()
{
    QFETCH(QString, report);
    QFETCH(QStringList, texts);
    // The sign-in lasts as long as this object, so it has to stay in scope until the print-out has
    // been made.
    const test::DemoSignIn signIn;
    // Replaces the fake transport from init() for this test only. It gets the connection of the
    // fixture's database, and gBazaDate its name, so the print-out is made from the same rows the
    // form shows. cleanup() takes the transport out again.
    soap::setTransport(std::make_shared<test::ServiceTransport>(m_fx.db().params()));
    core::gBazaDate = m_fx.db().name();
    open(QStringLiteral("TR-18001"), QDate(2018, 3, 1));
    m_ed->runEntry(report == QLatin1String("rCmd_Transport_Zazo") ? QStringLiteral("Print Comanda Transport")
                                                                  : QStringLiteral("Print Anexa Comanda Transport"));
    QCOMPARE(messages(), QStringList());
    QCOMPARE(m_fx.ui().shell().calls().size(), 1);
    // The file is the one the form asked the shell to open, so its path is checked along with its
    // content.
    QFile f(m_fx.ui().shell().calls().first().file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    // A copy of the print-out is kept only when the variable names a directory. If the copy can't
    // be written the test goes on, since it is meant for looking at and checks nothing.
    if (const QByteArray dir = qgetenv("YRK_SCREENSHOTS"); !dir.isEmpty()) {
        QFile keep(QString::fromLocal8Bit(dir) + u'/' + report + QStringLiteral(".pdf"));
        if (keep.open(QIODevice::WriteOnly))
            keep.write(pdf);
    }
    const QString text = pdfText(pdf);
    // A text that isn't found is reported together with the whole text of the document, which
    // shows whether it is missing or just written differently.
    for (const QString& t : texts)
        QVERIFY2(text.contains(t), qPrintable(t + QStringLiteral(" not in: ") + text));
    // Printed and marked as listed; the header shows the mark.
    QCOMPARE(m_fx.value("select data_listare is not null from doc where nr_doc = 'TR-18001'"), QStringLiteral("t"));
    // The mark is set in the database, so the header has it only because the form reads the order
    // again after printing.
    QVERIFY(!m_ed->dsDoc->value("data_listare").isNull());
}

YRK_TEST_MAIN(TstComandaTransport)
#include "tst_comandatransport.moc"
