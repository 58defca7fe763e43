// The treasury export: which documents go to TINA, as what, with which
// amounts and invoices, the exact request, and what is logged and returned
// for every kind of answer.

#include "platform/db/connection.h"
#include "platform/db/result.h"
#include "platform/soap/fakesoaptransport.h"
#include "services/treasury/tinaexport.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QTest>
#include <memory>

using namespace yrk;
using services::treasury::TinaExport;
using soap::FakeSoapTransport;

namespace {

// A legal-person customer, two of its invoices that came from TINA (the
// second without a due date), one that did not, and a supplier invoice from
// TINA.
const char* const kFixture = R"(
insert into partener (partener, da_nu_persoana_juridica, cod_cci, adresa, cod_postal_adresa, reg_comert_jud,
                      reg_comert_nr, reg_comert_data)
values ('Alfa&Beta <X>', true, 'RO123456', 'Str. Lunga 1', '500001', 'J08', '77', '2005-01-01'),
       ('Ion Popescu', false, '1800101080011', 'Str. Scurta 2', '500002', null, null, null);
-- the kinds of payment the service knows that the demo's catalogue lacks,
-- and one it does not know
insert into tip_doc (tip_doc, denumire_doc)
values ('PVComp', 'Proces verbal de compensare'), ('CardINC', 'Incasare cu cardul'),
       ('DI_Casa', 'Dispozitie de incasare'), ('Foaie', 'Foaie de parcurs')
on conflict (tip_doc) do nothing;
insert into doc (data_doc, tip_doc, nr_doc, partener, operator, doc_id_ext, moneda, val_mon, data_scadenta)
values ('2013-02-10', 'FactCI', '501', 'Alfa&Beta <X>', 'Tina', 9001, 'Lei', 100, '2013-03-10'),
       ('2013-02-11', 'FactCI', '502', 'Alfa&Beta <X>', 'Tina', 9002, 'Lei', 50, null),
       ('2013-02-12', 'FactCI', '503', 'Alfa&Beta <X>', 'Yrk', null, 'Lei', 70, null),
       ('2013-02-13', 'FactFI', '601', 'Alfa&Beta <X>', 'Tina', 9101, 'eur', 80, '2013-04-01');
insert into doc (data_doc, tip_doc, nr_doc, partener, operator, moneda, val_mon, cont_banca_eu, cont_banca,
                 reprezentind)
values ('2013-03-05', 'OP_INC', '123', 'Alfa&Beta <X>', 'Yrk', 'Lei', 150, 'RO49AAAA1B31007593840000',
        'RO09BCYP0000001234567890', 'Plata facturi');
)";

// The date of payment order 123 in the fixture. link() and several SQL texts repeat it as a
// literal, so a change here has to be made there as well.
const QDate kDate(2013, 3, 5);

// Builds a SOAP 1.1 reply whose element name is the operation plus "Response", which the export
// checks against the call it made. Code and message are inserted unescaped, so they must be legal
// XML text.
QByteArray answer(const QString& operation, const QString& code, const QString& message)
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope "
                           "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>"
                           "<ns1:%1Response xmlns:ns1=\"urn:YrkTinaImport\"><return><errorCode>%2</errorCode>"
                           "<message>%3</message></return></ns1:%1Response></SOAP-ENV:Body></SOAP-ENV:Envelope>")
                .arg(operation, code, message))
        .toUtf8();
}

QByteArray accepted(const QString& operation)
{
    // Acceptance is error code 0. The message is empty, as it is for a success, and the export
    // then returns an empty string.
    return answer(operation, QStringLiteral("0"), QString());
}

// The opening that every expected request shares. The envelopes are compared as bytes, so the
// order of the namespace declarations matters as much as their values.
const QByteArray kHead =
    R"(<?xml version="1.0" encoding="UTF-8"?><soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/" xmlns:xsd="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:soapenc="http://schemas.xmlsoap.org/soap/encoding/"><soap:Body>)";

// The collection request of payment order 123 of the fixture: its number,
// its value and the invoices it settles, as TINA receives them.
QByteArray collectionRequest(const QByteArray& id, const QByteArray& number, const QByteArray& value, int count,
                             const QByteArray& invoices)
{
    // Everything not passed in is fixed to the fixture: date, currency, accounts and customer. The
    // id and the number are separate arguments because the negative half of a split export adds a
    // 0 to both. count has to agree with the number of items in invoices. The first bankAccount is
    // the document's cont_banca_eu and the one under clientInfo is its cont_banca. The
    // registration number joins three partener columns with slashes.
    return kHead
           + R"(<ns1:docIncasareInsert xmlns:ns1="urn:YrkTinaImport" soap:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/">)"
             R"(<auth xsi:type="ns1:auth"><username xsi:type="xsd:string">yrk_tina</username><password xsi:type="xsd:string">tina_demo</password></auth>)"
             R"(<incDocInfo xsi:type="ns1:incDocInfo"><documentId xsi:type="xsd:string">)"
           + id
           + R"(</documentId>)"
             R"(<docType xsi:type="xsd:string">paymentOrder</docType><docNumber xsi:type="xsd:long">)"
           + number
           + R"(</docNumber>)"
             R"(<docSeries xsi:type="xsd:string"/><docDate xsi:type="xsd:date">2013-03-05</docDate>)"
             R"(<currency xsi:type="xsd:string">RON</currency><value xsi:type="xsd:double">)"
           + value
           + R"(</value>)"
             R"(<bankAccount xsi:type="xsd:string">RO49AAAA1B31007593840000</bankAccount>)"
             R"(<explanations xsi:type="xsd:string">Plata facturi</explanations><comments xsi:type="xsd:string"/></incDocInfo>)"
             R"(<clientInfo xsi:type="ns1:clientInfo"><clientType xsi:type="xsd:string">legalEntity</clientType>)"
             R"(<firstName xsi:type="xsd:string"/><lastName xsi:type="xsd:string"/>)"
             R"(<PNC xsi:type="xsd:string"/><alias xsi:type="xsd:string"/>)"
             R"(<company xsi:type="xsd:string">Alfa-Beta &amp;lt;X&amp;gt;</company>)"
             R"(<prefix xsi:type="xsd:string"/><suffix xsi:type="xsd:string"/>)"
             R"(<address xsi:type="xsd:string">Str. Lunga 1</address><zipCode xsi:type="xsd:string">500001</zipCode>)"
             R"(<fiscalCode xsi:type="xsd:string">RO123456</fiscalCode><regNo xsi:type="xsd:string">J08/77/2005-01-01</regNo>)"
             R"(<bankAccount xsi:type="xsd:string">RO09BCYP0000001234567890</bankAccount></clientInfo>)"
             R"(<clInvoices xsi:type="soapenc:Array" soapenc:arrayType="ns1:clInvoice[)"
           + QByteArray::number(count) + R"(]">)" + invoices
           + R"(</clInvoices></ns1:docIncasareInsert></soap:Body></soap:Envelope>)";
}

// One settled invoice of a collection request.
QByteArray clInvoice(const QByteArray& tinaId, const QByteArray& number, const QByteArray& date,
                     const QByteArray& dueDate, const QByteArray& value)
{
    // tinaId is the invoice's doc_id_ext. Despite its name, totalValue carries the amount settled
    // by this document and not the invoice's own total: 80 settled on invoice 501, which is worth
    // 100, is sent as 80. An invoice without a due date is sent with 1899-12-30.
    return R"(<item xsi:type="ns1:clInvoice"><tinaId xsi:type="xsd:long">)" + tinaId
           + R"(</tinaId><number xsi:type="xsd:string">)" + number + R"(</number><date xsi:type="xsd:date">)" + date
           + R"(</date><dueDate xsi:type="xsd:date">)" + dueDate + R"(</dueDate><totalValue xsi:type="xsd:double">)"
           + value + R"(</totalValue><currency xsi:type="xsd:string">RON</currency></item>)";
}

} // namespace

// The tests call docFinUpdInsTina() and then compare up to four traces of it: the returned text,
// the requests recorded by the fake, the rows in doc_web_service and the rows in log_tina. Each
// case starts from a new database holding the fixture.
class TstTinaExport : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void collectionIsSentByteForByte();
    void positiveAndNegativeSettlementsGoAsTwoMessages();
    void settledSumsTravelAsTheAmountsTheyStandFor();
    void directionAndKindFollowTheDocumentAndItsInvoices_data();
    void directionAndKindFollowTheDocumentAndItsInvoices();
    void documentsNotForTinaSendNothing_data();
    void documentsNotForTinaSendNothing();
    void everyFailureIsLoggedAndReturned_data();
    void everyFailureIsLoggedAndReturned();
    void aRefusedFirstMessageStopsTheExport();
    void anIndividualIsSentByName();
    void helpers();

private:
    void link(const QString& tipCom, const QString& nrCom, const QString& dataCom, double value);
    QStringList outcomes() const;
    QStringList logKinds() const;

    std::unique_ptr<test::TestDatabase> m_db;
    std::unique_ptr<db::Connection> m_conn;
    std::shared_ptr<FakeSoapTransport> m_fake;
    std::unique_ptr<TinaExport> m_export;
};

void TstTinaExport::init()
{
    m_db = std::make_unique<test::TestDatabase>();
    m_conn = m_db->connect();
    // The fixture leaves payment order 123 without any settlement. A test that wants an insert
    // message must call link() first, because an unlinked document is exported as a cancellation.
    m_conn->execRaw(QString::fromUtf8(kFixture));
    m_fake = std::make_shared<FakeSoapTransport>();
    m_export = std::make_unique<TinaExport>(*m_conn, m_fake);
}

void TstTinaExport::cleanup()
{
    // The export was built on *m_conn, and the connection on the test database, so they are
    // released in the reverse order of init().
    m_export.reset();
    m_conn.reset();
    m_db.reset();
}

// Makes payment order 123 settle an invoice for the given amount, whose sign decides which half of
// a split export it goes to. The date, type and number together must match a fixture invoice.
void TstTinaExport::link(const QString& tipCom, const QString& nrCom, const QString& dataCom, double value)
{
    // The type is copied from doc, so a test that changes the document's type must do so before
    // linking. Without a matching document the select yields nothing and the insert adds no row,
    // with no error.
    m_conn->exec(
        QStringLiteral("insert into doc_fin (data_doc_fin, tip_doc_fin, nr_doc_fin, data_doc_com, tip_doc_com, "
                       "nr_doc_com, val_fin, val_com) select data_doc, tip_doc, nr_doc, :dc, :tc, :nc, :v, :v "
                       "from doc where data_doc = '2013-03-05' and nr_doc = '123'"),
        {{QStringLiteral("dc"), dataCom},
         {QStringLiteral("tc"), tipCom},
         {QStringLiteral("nc"), nrCom},
         {QStringLiteral("v"), value}});
}

// "metoda|error" of every outcome row, in order.
QStringList TstTinaExport::outcomes() const
{
    // Each string holds six fields: date, document type, number, service, method and error. A null
    // error is turned into empty text, so a success reads as a line ending in "|". Ordering by the
    // id keeps the lines in the order they were written.
    const db::Result r = m_conn->exec(
        QStringLiteral("select data_doc, tip_doc, nr_doc, web_service, metoda, coalesce(web_service_err, '') as err "
                       "from doc_web_service order by id_doc_web_service"));
    QStringList out;
    for (int i = 0; i < r.rowCount(); ++i) {
        out.append(r.value(i, QStringLiteral("data_doc")).toDate().toString(Qt::ISODate) + u'|' + r.text(i, 1) + u'|'
                   + r.text(i, 2) + u'|' + r.text(i, 3) + u'|' + r.text(i, 4) + u'|' + r.text(i, 5));
    }
    return out;
}

QStringList TstTinaExport::logKinds() const
{
    // "C" marks a logged request and "R" the reply to it, so a complete exchange gives C, R and an
    // unanswered one gives C alone.
    const db::Result r = m_conn->exec(QStringLiteral("select tip_cerere from log_tina order by id_log_tina"));
    QStringList out;
    for (int i = 0; i < r.rowCount(); ++i)
        out.append(r.text(i, 0));
    return out;
}

void TstTinaExport::collectionIsSentByteForByte()
{
    // The two settlements add up to 150, which is also the document's own value. Both are
    // positive, so they travel in a single message.
    link(QStringLiteral("FactCI"), QStringLiteral("501"), QStringLiteral("2013-02-10"), 100);
    link(QStringLiteral("FactCI"), QStringLiteral("502"), QStringLiteral("2013-02-11"), 50);
    m_fake->answer(accepted(QStringLiteral("docIncasareInsert")));

    // An empty result means success. Any failure comes back as text and not as an exception.
    QCOMPARE(m_export->docFinUpdInsTina(kDate, QStringLiteral("OP_INC"), QStringLiteral("123")), QString());

    QCOMPARE(m_fake->requests().size(), 1);
    // The pointer behind the fake is shared with the export, so what was really sent can be read
    // here without a server.
    const FakeSoapTransport::Request& sent = m_fake->lastRequest();
    QCOMPARE(sent.url.toString(), QStringLiteral("http://127.0.0.1:18089/tina/plugins/import.php"));
    QCOMPARE(sent.soapAction, QStringLiteral("urn:YrkTinaImport#docIncasareInsert"));
    QVERIFY(sent.timeoutMs > 0);
    // The company name reaches TINA with the database's hyphen and its own
    // entity references, escaped once more by the message.
    const QByteArray expected = collectionRequest("2013-03-5OP_INC123", "123", "150", 2,
                                                  clInvoice("9001", "501", "2013-02-10", "2013-03-10", "100")
                                                      + clInvoice("9002", "502", "2013-02-11", "1899-12-30", "50"));
    // A comparison of the whole envelope also catches a change in element order, type attributes
    // or escaping, which searches for single elements would miss.
    QCOMPARE(sent.envelope, expected);

    QCOMPARE(outcomes(), QStringList{QStringLiteral("2013-03-05|OP_INC|123|Tina|docIncasareInsert|")});
    // One request and its reply give two log rows, in that order.
    QCOMPARE(logKinds(), (QStringList{QStringLiteral("C"), QStringLiteral("R")}));
    const db::Result log = m_conn->exec(QStringLiteral("select cerere from log_tina order by id_log_tina"));
    // The log keeps the request as sent, its password shown as "***".
    QCOMPARE(log.text(0, 0), QString::fromUtf8(expected).replace(QStringLiteral(">tina_demo</password>"),
                                                                 QStringLiteral(">***</password>"))
                                 + QStringLiteral("\r\n"));
    // The count covers all log rows, so the password may not appear in a reply or in a further row
    // either.
    QCOMPARE(m_conn->exec(QStringLiteral("select count(*) from log_tina where cerere like '%tina_demo%'")).text(0, 0),
             QStringLiteral("0"));
    // The reply is kept as received, with a line end added just as for the request.
    QCOMPARE(log.text(1, 0), QString::fromUtf8(accepted(QStringLiteral("docIncasareInsert"))) + QStringLiteral("\r\n"));
    QCOMPARE(m_export->semn(), QStringLiteral("pozitiv"));
}

void TstTinaExport::positiveAndNegativeSettlementsGoAsTwoMessages()
{
    // A document with settlements of both signs is split. The positive half carries 100 and the
    // negative half -30, and the net 70 is never sent.
    link(QStringLiteral("FactCI"), QStringLiteral("501"), QStringLiteral("2013-02-10"), 100);
    link(QStringLiteral("FactCI"), QStringLiteral("502"), QStringLiteral("2013-02-11"), -30);
    // One answer is needed for each half, since the second message goes out only after the first
    // was accepted.
    m_fake->answer(accepted(QStringLiteral("docIncasareInsert")));
    m_fake->answer(accepted(QStringLiteral("docIncasareInsert")));

    QCOMPARE(m_export->docFinUpdInsTina(kDate, QStringLiteral("OP_INC"), QStringLiteral("123")), QString());

    QCOMPARE(m_fake->requests().size(), 2);
    const QByteArray first = m_fake->requests().at(0).envelope;
    const QByteArray second = m_fake->requests().at(1).envelope;
    QVERIFY(first.contains(R"(<documentId xsi:type="xsd:string">2013-03-5OP_INC123</documentId>)"));
    QVERIFY(first.contains(R"(<docNumber xsi:type="xsd:long">123</docNumber>)"));
    QVERIFY(first.contains(R"(<value xsi:type="xsd:double">100</value>)"));
    QVERIFY(first.contains(R"(soapenc:arrayType="ns1:clInvoice[1]")"));
    QVERIFY(first.contains(R"(<number xsi:type="xsd:string">501</number>)"));
    // The negative half needs an identity of its own, so a 0 is added to the document number: 123
    // becomes 1230, both in the id and in docNumber.
    QVERIFY(second.contains(R"(<documentId xsi:type="xsd:string">2013-03-5OP_INC1230</documentId>)"));
    QVERIFY(second.contains(R"(<docNumber xsi:type="xsd:long">1230</docNumber>)"));
    QVERIFY(second.contains(R"(<value xsi:type="xsd:double">-30</value>)"));
    QVERIFY(second.contains(R"(<totalValue xsi:type="xsd:double">-30</totalValue>)"));
    QVERIFY(second.contains(R"(<number xsi:type="xsd:string">502</number>)"));
    // Both outcomes are recorded under the real number 123. The added 0 exists only in the
    // messages.
    QCOMPARE(outcomes(), (QStringList{QStringLiteral("2013-03-05|OP_INC|123|Tina|docIncasareInsert|"),
                                      QStringLiteral("2013-03-05|OP_INC|123|Tina|docIncasareInsert|")}));
    // Two messages, each with a request row and a reply row, give four.
    QCOMPARE(logKinds().size(), 4);
}

// Two settlements of 10.10 and 20.20 make 30.30, not the binary sum's
// 30.299999999999997: the half's total is kept at the cent and every double
// of the request carries at most 15 significant digits.
void TstTinaExport::settledSumsTravelAsTheAmountsTheyStandFor()
{
    // A third invoice from TINA is needed so that the negative half has one of its own. Its
    // missing due date appears in the expected item as 1899-12-30.
    m_conn->execRaw("insert into doc (data_doc, tip_doc, nr_doc, partener, operator, doc_id_ext, moneda, val_mon) "
                    "values ('2013-02-14', 'FactCI', '504', 'Alfa&Beta <X>', 'Tina', 9004, 'Lei', 0.3)");
    link(QStringLiteral("FactCI"), QStringLiteral("501"), QStringLiteral("2013-02-10"), 10.10);
    link(QStringLiteral("FactCI"), QStringLiteral("502"), QStringLiteral("2013-02-11"), 20.20);
    // In binary, 0.1 + 0.2 is 0.30000000000000004. The invoice line and the total must both be
    // sent as -0.3.
    link(QStringLiteral("FactCI"), QStringLiteral("504"), QStringLiteral("2013-02-14"), -(0.1 + 0.2));
    m_fake->answer(accepted(QStringLiteral("docIncasareInsert")));
    m_fake->answer(accepted(QStringLiteral("docIncasareInsert")));

    QCOMPARE(m_export->docFinUpdInsTina(kDate, QStringLiteral("OP_INC"), QStringLiteral("123")), QString());

    QCOMPARE(m_fake->requests().size(), 2);
    // Trailing zeros are dropped as well: 10.10 is sent as 10.1, and the total as 30.3.
    QCOMPARE(m_fake->requests().at(0).envelope,
             collectionRequest("2013-03-5OP_INC123", "123", "30.3", 2,
                               clInvoice("9001", "501", "2013-02-10", "2013-03-10", "10.1")
                                   + clInvoice("9002", "502", "2013-02-11", "1899-12-30", "20.2")));
    QCOMPARE(m_fake->requests().at(1).envelope,
             collectionRequest("2013-03-5OP_INC1230", "1230", "-0.3", 1,
                               clInvoice("9004", "504", "2013-02-14", "1899-12-30", "-0.3")));
}

void TstTinaExport::directionAndKindFollowTheDocumentAndItsInvoices_data()
{
    // The rule behind the rows: the settled invoice chooses the operation, FactCI giving a
    // collection and FactFI a payment, while the document type gives docType. When the two point
    // in opposite directions the amounts change sign, so 150 is sent as -150 and semn is
    // "negativ". With no invoice at all, the document type alone chooses the operation.
    QTest::addColumn<QString>("tipDoc");
    QTest::addColumn<QString>("invoice"); // "FactCI 501", "FactFI 601" or "" (no link)
    QTest::addColumn<QStringList>("operations");
    QTest::addColumn<QString>("docType");
    // A document that is not split sends its own value, here 150, although only 80 is settled. In
    // a split export each half sends the sum of its settlements instead.
    QTest::addColumn<QString>("value"); // the document's value as sent
    QTest::addColumn<QString>("semn");

    QTest::newRow("collection of a customer invoice")
        << "OP_INC"
        << "FactCI 501" << QStringList{"docIncasareInsert"} << "paymentOrder"
        << "150"
        << "pozitiv";
    QTest::newRow("receipt of a customer invoice") << "Ch_INC"
                                                   << "FactCI 501" << QStringList{"docIncasareInsert"} << "receipt"
                                                   << "150"
                                                   << "pozitiv";
    QTest::newRow("compensation of a customer invoice")
        << "PVComp"
        << "FactCI 501" << QStringList{"docIncasareInsert"} << "tradeExchange"
        << "150"
        << "pozitiv";
    QTest::newRow("payment of a supplier invoice") << "OP_PL"
                                                   << "FactFI 601" << QStringList{"docPlataInsert"} << "paymentOrder"
                                                   << "150"
                                                   << "pozitiv";
    QTest::newRow("cheque paying a supplier invoice") << "CEC_PL"
                                                      << "FactFI 601" << QStringList{"docPlataInsert"} << "cheque"
                                                      << "150"
                                                      << "pozitiv";
    // A payment order settling a customer invoice is still a collection to TINA, only with
    // negative amounts. It is not sent as docPlataInsert.
    QTest::newRow("payment order paying back a customer")
        << "OP_PL"
        << "FactCI 501" << QStringList{"docIncasareInsert"} << "paymentOrder"
        << "-150"
        << "negativ";
    QTest::newRow("collection from a supplier") << "OP_INC"
                                                << "FactFI 601" << QStringList{"docPlataInsert"} << "paymentOrder"
                                                << "-150"
                                                << "negativ";
    // The message is still sent when the type has no counterpart for the operation. Its docType is
    // then an empty element, and the document is not refused.
    QTest::newRow("card collection from a supplier has no payment kind")
        << "CardINC"
        << "FactFI 601" << QStringList{"docPlataInsert"} << ""
        << "-150"
        << "negativ";
    // Settling nothing any more, a collection is cancelled as a collection
    // (both ids, as a split export would have sent both).
    QTest::newRow("collection settling nothing") << "OP_INC"
                                                 << "" << QStringList{"docIncasareCancel", "docIncasareCancel"} << ""
                                                 << ""
                                                 << "pozitiv";
    // The docType and value columns are empty in the cancellation rows because the test returns
    // before it reads them.
    QTest::newRow("payment settling nothing") << "OP_PL"
                                              << "" << QStringList{"docPlataCancel", "docPlataCancel"} << ""
                                              << ""
                                              << "pozitiv";
}

void TstTinaExport::directionAndKindFollowTheDocumentAndItsInvoices()
{
    QFETCH(QString, tipDoc);
    QFETCH(QString, invoice);
    QFETCH(QStringList, operations);
    QFETCH(QString, docType);
    QFETCH(QString, value);
    QFETCH(QString, semn);

    // This must come before link(), which copies the type from doc into doc_fin.
    m_conn->exec(QStringLiteral("update doc set tip_doc = :t where data_doc = '2013-03-05' and nr_doc = '123'"),
                 {{QStringLiteral("t"), tipDoc}});
    if (!invoice.isEmpty()) {
        // The invoice text splits at the blank into type and number. The date follows from the
        // type, because only 501 and 601 are used here and each has its own date in the fixture.
        const QString tip = invoice.section(u' ', 0, 0);
        link(tip, invoice.section(u' ', 1),
             tip == QLatin1String("FactCI") ? QStringLiteral("2013-02-10") : QStringLiteral("2013-02-13"), 80);
    }
    for (const QString& op : operations)
        m_fake->answer(accepted(op));

    QCOMPARE(m_export->docFinUpdInsTina(kDate, tipDoc, QStringLiteral("123")), QString());

    QStringList sent;
    // The operation is the part of the SOAP action after "#", so docIncasareInsert is compared
    // without its namespace.
    for (const auto& r : m_fake->requests())
        sent.append(r.soapAction.section(u'#', 1));
    QCOMPARE(sent, operations);
    QStringList expectedOutcomes;
    for (const QString& op : operations)
        expectedOutcomes.append(QStringLiteral("2013-03-05|%1|123|Tina|%2|").arg(tipDoc, op));
    QCOMPARE(outcomes(), expectedOutcomes);
    QCOMPARE(m_export->semn(), semn);
    const QByteArray envelope = m_fake->requests().first().envelope;
    // A cancellation has no value or invoices to compare, only the id. The first message names the
    // plain document and the last one the id with the added 0, so both halves of an earlier split
    // are withdrawn.
    if (operations.first().endsWith(QLatin1String("Cancel"))) {
        QVERIFY(
            envelope.contains("<documentId xsi:type=\"xsd:string\">2013-03-5" + tipDoc.toUtf8() + "123</documentId>"));
        QVERIFY(m_fake->requests().last().envelope.contains("2013-03-5" + tipDoc.toUtf8() + "1230</documentId>"));
        return;
    }
    // An empty text is written as a self-closed element and not as an opening and closing pair, so
    // the two cases need different search strings.
    const QByteArray docTypeElement = docType.isEmpty()
                                          ? QByteArray(R"(<docType xsi:type="xsd:string"/>)")
                                          : "<docType xsi:type=\"xsd:string\">" + docType.toUtf8() + "</docType>";
    QVERIFY2(envelope.contains(docTypeElement), envelope);
    QVERIFY2(envelope.contains("<value xsi:type=\"xsd:double\">" + value.toUtf8() + "</value>"), envelope);
    // link() stored 80 in every row. The minus sign comes from the export, when the document runs
    // against the direction of its invoice.
    const QByteArray amount = semn == QLatin1String("negativ") ? "-80" : "80";
    QVERIFY2(envelope.contains("<totalValue xsi:type=\"xsd:double\">" + amount + "</totalValue>"), envelope);
    // A payment carries its number as text, and no series.
    if (operations.first() == QLatin1String("docPlataInsert")) {
        QVERIFY(envelope.contains(R"(<docNumber xsi:type="xsd:string">123</docNumber>)"));
        QVERIFY(!envelope.contains("docSeries"));
        // The supplier block starts directly with the alias, without the client type and the first
        // and last name that a collection sends.
        QVERIFY(envelope.contains(R"(<supplierInfo xsi:type="ns1:supplierInfo"><alias)"));
        // Invoices of a payment travel as fnInvoice items, where a collection uses clInvoice.
        QVERIFY(envelope.contains(R"(soapenc:arrayType="ns1:fnInvoice[1]")"));
    }
}

void TstTinaExport::documentsNotForTinaSendNothing_data()
{
    // No row may send or record anything, but the result separates two outcomes: empty text when
    // the document is simply not meant for TINA, and a message when it could not be handled.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("tipDoc");
    QTest::addColumn<QString>("nrDoc");
    QTest::addColumn<QString>("result");

    // The fixture's unlinked order would otherwise send two cancellations, so zero requests shows
    // that the missing configuration ends the export before that step.
    QTest::newRow("no TINA service configured") << "delete from web_service where web_service = 'TinaImportDocFin'"
                                                << "OP_INC"
                                                << "123"
                                                << "";
    QTest::newRow("document that came from TINA") << "update doc set operator = 'Tina' where nr_doc = '123'"
                                                  << "OP_INC"
                                                  << "123"
                                                  << "";
    // Invoice 503 has another operator and no external id. A document that settles only such
    // invoices is left alone, which differs from one settling nothing, where cancellations are
    // sent.
    QTest::newRow("only invoices from elsewhere settled")
        << "insert into doc_fin (data_doc_fin, tip_doc_fin, nr_doc_fin, data_doc_com, tip_doc_com, nr_doc_com, "
           "val_com) "
           "values ('2013-03-05', 'OP_INC', '123', '2013-02-12', 'FactCI', '503', 70)"
        << "OP_INC"
        << "123"
        << "";
    // This type is skipped with an empty result, whereas the unknown type in the last row returns
    // an error.
    QTest::newRow("cash-desk type") << "update doc set tip_doc = 'DI_Casa' where nr_doc = '123'"
                                    << "DI_Casa"
                                    << "123"
                                    << "";
    // The message writes the date as day.month.year, unlike the ISO dates in the requests.
    QTest::newRow("missing document")
        << ""
        << "OP_INC"
        << "999"
        << "Web_Service err(YRK): data_doc=05.03.2013 tip_doc=OP_INC nr_doc=999 inexistent in doc";
    QTest::newRow("type TINA does not know")
        << "update doc set tip_doc = 'Foaie' where nr_doc = '123'"
        << "Foaie"
        << "123"
        << "Web_Service err(YRK): data_doc=05.03.2013 tip_doc=Foaie nr_doc=123 nu se poate face conversia la tipul de "
           "document din serviciul WEB";
}

void TstTinaExport::documentsNotForTinaSendNothing()
{
    QFETCH(QString, setup);
    QFETCH(QString, tipDoc);
    QFETCH(QString, nrDoc);
    QFETCH(QString, result);
    if (!setup.isEmpty())
        m_conn->execRaw(setup);
    // No answer is queued for these cases, because a correct run never reaches the transport.
    QCOMPARE(m_export->docFinUpdInsTina(kDate, tipDoc, nrDoc), result);
    QCOMPARE(m_fake->requests().size(), 0);
    // The rows that return a message leave no trace here either. Outcomes are recorded for calls
    // to the service, not for documents rejected beforehand.
    QCOMPARE(outcomes(), QStringList());
    QCOMPARE(logKinds(), QStringList());
}

void TstTinaExport::everyFailureIsLoggedAndReturned_data()
{
    QTest::addColumn<QByteArray>("reply"); // empty: a time-out
    QTest::addColumn<QString>("error");
    // "R" is expected whenever bytes came back, even if they could not be parsed. Only the
    // time-out leaves the request alone in the log.
    QTest::addColumn<QStringList>("logged");

    // Any code other than 0 is a refusal, and the service's own message becomes the result
    // unchanged.
    QTest::newRow("refusal") << answer(QStringLiteral("docIncasareInsert"), QStringLiteral("12"),
                                       QStringLiteral("Documentul exista deja"))
                             << "Documentul exista deja" << QStringList{"C", "R"};
    QTest::newRow("fault") << soap::faultEnvelope(QStringLiteral("SOAP-ENV:Server"), QStringLiteral("Baza TINA oprita"))
                           << "Baza TINA oprita" << QStringList{"C", "R"};
    QTest::newRow("time-out") << QByteArray() << "Serviciul web 127.0.0.1 nu a raspuns in 60 secunde."
                              << QStringList{"C"};
    QTest::newRow("not XML")
        << QByteArray("Service Unavailable")
        << "Mesajul serviciului web nu este un document XML valid: Start tag expected. (linia 1, coloana 1)."
        << QStringList{"C", "R"};
    QTest::newRow("HTML page") << QByteArray("<html><body><h1>502 Bad Gateway</h1></body></html>")
                               << "Mesajul serviciului web nu este un mesaj SOAP (lipseste Envelope/Body)."
                               << QStringList{"C", "R"};
    // This reply is well-formed and carries error code 0, but it belongs to another operation. It
    // must not pass as an acceptance.
    QTest::newRow("other operation")
        << accepted(QStringLiteral("docPlataInsert"))
        << "Raspunsul serviciului web nu este cel asteptat: s-a primit docPlataInsertResponse "
           "in loc de docIncasareInsertResponse."
        << QStringList{"C", "R"};
    // An answer without an error code counts as a failure, so silence about the outcome is never
    // read as success. The reply also uses a different envelope prefix, which has to be recognised
    // by its namespace.
    QTest::newRow("missing result") << QByteArray(
        R"(<e:Envelope xmlns:e="http://schemas.xmlsoap.org/soap/envelope/"><e:Body><docIncasareInsertResponse/></e:Body></e:Envelope>)")
                                    << "Raspunsul serviciului TINA la docIncasareInsert nu contine codul de eroare."
                                    << QStringList{"C", "R"};
    // Cutting the valid reply after 120 bytes ends it inside the opening tags, so the parser
    // reports column 120.
    QTest::newRow("truncated") << accepted(QStringLiteral("docIncasareInsert")).left(120)
                               << "Mesajul serviciului web nu este un document XML valid: Premature end of document. "
                                  "(linia 1, coloana 120)."
                               << QStringList{"C", "R"};
}

void TstTinaExport::everyFailureIsLoggedAndReturned()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, error);
    QFETCH(QStringList, logged);
    // A single positive settlement keeps the export to one message, so one reply is enough and one
    // outcome row is expected.
    link(QStringLiteral("FactCI"), QStringLiteral("501"), QStringLiteral("2013-02-10"), 100);
    if (reply.isEmpty())
        m_fake->fail(soap::TransportError(soap::TransportError::Timeout,
                                          QStringLiteral("Serviciul web 127.0.0.1 nu a raspuns in 60 secunde.")));
    else
        m_fake->answer(reply);

    QCOMPARE(m_export->docFinUpdInsTina(kDate, QStringLiteral("OP_INC"), QStringLiteral("123")), error);
    // The text stored with the outcome is the same as the one returned, so a failure can be found
    // later from the table alone.
    QCOMPARE(outcomes(), QStringList{QStringLiteral("2013-03-05|OP_INC|123|Tina|docIncasareInsert|") + error});
    QCOMPARE(logKinds(), logged);
    // The password must also be hidden when the exchange fails, since the request is logged in
    // those cases too.
    QCOMPARE(m_conn->exec(QStringLiteral("select count(*) from log_tina where cerere like '%tina_demo%'")).text(0, 0),
             QStringLiteral("0"));
}

void TstTinaExport::aRefusedFirstMessageStopsTheExport()
{
    link(QStringLiteral("FactCI"), QStringLiteral("501"), QStringLiteral("2013-02-10"), 100);
    link(QStringLiteral("FactCI"), QStringLiteral("502"), QStringLiteral("2013-02-11"), -30);
    m_fake->answer(
        answer(QStringLiteral("docIncasareInsert"), QStringLiteral("7"), QStringLiteral("Factura 9001 platita")));
    // This second answer is queued so that a wrongly sent negative half would succeed and be
    // noticed. It has to remain unused, which pending() confirms.
    m_fake->answer(accepted(QStringLiteral("docIncasareInsert")));

    QCOMPARE(m_export->docFinUpdInsTina(kDate, QStringLiteral("OP_INC"), QStringLiteral("123")),
             QStringLiteral("Factura 9001 platita"));
    QCOMPARE(m_fake->requests().size(), 1);
    QCOMPARE(m_fake->pending(), 1);
    // The half that was not sent gets no outcome row, so the table shows only what was attempted.
    QCOMPARE(outcomes(),
             QStringList{QStringLiteral("2013-03-05|OP_INC|123|Tina|docIncasareInsert|Factura 9001 platita")});
}

void TstTinaExport::anIndividualIsSentByName()
{
    // Invoice 501 still belongs to the other partner. The client data must follow the partner of
    // the payment document and not that of the invoice.
    m_conn->execRaw(QStringLiteral("update doc set partener = 'Ion Popescu' where nr_doc = '123'"));
    link(QStringLiteral("FactCI"), QStringLiteral("501"), QStringLiteral("2013-02-10"), 100);
    m_fake->answer(accepted(QStringLiteral("docIncasareInsert")));
    QCOMPARE(m_export->docFinUpdInsTina(kDate, QStringLiteral("OP_INC"), QStringLiteral("123")), QString());
    const QByteArray envelope = m_fake->lastRequest().envelope;
    QVERIFY(envelope.contains(R"(<clientType xsi:type="xsd:string">individual</clientType>)"));
    // The whole name goes into lastName, with no attempt to split it, and cod_cci becomes the
    // personal number in PNC instead of the fiscal code.
    QVERIFY(envelope.contains(R"(<lastName xsi:type="xsd:string">Ion Popescu</lastName>)"));
    QVERIFY(envelope.contains(R"(<PNC xsi:type="xsd:string">1800101080011</PNC>)"));
    QVERIFY(envelope.contains(R"(<company xsi:type="xsd:string"/>)"));
    // The address is sent empty although the fixture has one for this partner, so for an
    // individual it is deliberately left out of the message.
    QVERIFY(envelope.contains(R"(<address xsi:type="xsd:string"/>)"));
    QVERIFY(envelope.contains(R"(<regNo xsi:type="xsd:string"/>)"));
}

void TstTinaExport::helpers()
{
    // The month has two digits but the day is not padded: 5 March gives "2013-03-5" while 25
    // December gives "2013-12-25". The type and number follow without a separator.
    QCOMPARE(TinaExport::documentId(QDate(2013, 3, 5), QStringLiteral("OP_INC"), QStringLiteral("123")),
             QStringLiteral("2013-03-5OP_INC123"));
    QCOMPARE(TinaExport::documentId(QDate(2013, 12, 25), QStringLiteral("Ch_PL"), QStringLiteral("7")),
             QStringLiteral("2013-12-25Ch_PL7"));
    // "Lei" is translated to the ISO code RON, while "eur" is only put in upper case.
    QCOMPARE(TinaExport::currencyCode(QStringLiteral("Lei")), QStringLiteral("RON"));
    QCOMPARE(TinaExport::currencyCode(QStringLiteral("eur")), QStringLiteral("EUR"));
    // All five predefined XML entities are covered. The ampersand has to be replaced first, or the
    // ones introduced by the other replacements would be escaped again.
    QCOMPARE(TinaExport::entityEscape(QStringLiteral("A&\"'<>")), QStringLiteral("A&amp;&quot;&apos;&lt;&gt;"));
    // For a collection, OP_PL has a kind only when the last argument is true. This matches the
    // data row where a payment order pays back a customer with negative amounts.
    QCOMPARE(TinaExport::docType(true, QStringLiteral("OP_PL"), false), QString());
    QCOMPARE(TinaExport::docType(true, QStringLiteral("OP_PL"), true), QStringLiteral("paymentOrder"));
    QCOMPARE(TinaExport::docType(false, QStringLiteral("BO_PL"), false), QStringLiteral("promissoryNote"));
}

YRK_TEST_MAIN(TstTinaExport)
#include "tst_tinaexport.moc"
