// The guarantee-fund reports: the requests (SOAP 1.2, the end date with the
// local offset), the rows stored, and a table left as it was by every
// failure.

#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/result.h"
#include "platform/soap/fakesoaptransport.h"
#include "services/treasury/stimafetch.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QTest>

using namespace yrk;
using services::treasury::StimaFetch;
using soap::FakeSoapTransport;

namespace {

// Builds one record of a report. The first amount is the caller's text and the other eleven are
// their position counted from 1, so intrari_euro_pf (i = 2) is 3 and iesiri_euro_pj (i = 11) is
// 12, which explains the "1.5|3|12" in the expected rows. Arguments go in unescaped, so they must
// already be legal XML text.
QByteArray row(const QString& cont, const QString& nume, const QString& sursa, const QString& firstAmount = "1.5")
{
    // The blanks around the account and after the source are part of the check: the expected rows
    // have none, so they match only if the fetch trims both fields. The diffgr prefix is declared
    // by report(), so a record is well-formed only inside it.
    QString r =
        QStringLiteral("<Table diffgr:id=\"x\"><cont> %1 </cont><cont_nume>%2</cont_nume><sursa_nume>%3 </sursa_nume>")
            .arg(cont, nume, sursa);
    // The elements say "euro" where the table columns that rows() reads say "eur", so the fetch
    // has to map one spelling to the other.
    const char* names[] = {"intrari_lei_pf", "intrari_usd_pf",  "intrari_euro_pf", "intrari_lei_pj",
                           "intrari_usd_pj", "intrari_euro_pj", "iesiri_lei_pf",   "iesiri_usd_pf",
                           "iesiri_euro_pf", "iesiri_lei_pj",   "iesiri_usd_pj",   "iesiri_euro_pj"};
    for (int i = 0; i < 12; ++i) {
        const QString v = i == 0 ? firstAmount : QString::number(i + 1);
        r += QStringLiteral("<%1>%2</%1>").arg(QString::fromLatin1(names[i]), v);
    }
    return (r + QStringLiteral("</Table>")).toUtf8();
}

// Wraps the records as a SOAP 1.2 response with a schema first and the diffgram after it. With no
// records the NewDataSet is empty, and the tests count that as a good report that adds no rows,
// not as a failure.
QByteArray report(const QString& operation, const QByteArray& rows)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
           "xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
           "<soap:Body><"
           + operation.toUtf8() + "Response xmlns=\"http://schemas.xmlsoap.org/wsdl/\"><" + operation.toUtf8()
           + "Result><xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" id=\"NewDataSet\"/>"
             "<diffgr:diffgram xmlns:diffgr=\"urn:schemas-microsoft-com:xml-diffgram-v1\"><NewDataSet>"
           + rows + "</NewDataSet></diffgr:diffgram></" + operation.toUtf8() + "Result></" + operation.toUtf8()
           + "Response></soap:Body></soap:Envelope>";
}

} // namespace

class TstStimaFetch : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around each test function and around each row of a
    // data-driven one, so no table, queued answer or recorded request carries over from one case
    // to the next.
    void init();
    void cleanup();
    void bothReportsAreFetchedAndStored();
    void aSecondFetchReplacesTheRows();
    void failuresLeaveTheTableAsItWas_data();
    void failuresLeaveTheTableAsItWas();
    void missingConfigurationCallsNothing();
    void endDateCarriesTheLocalOffset();
    void theTableNameIsReadAsTheDatabaseReadsIt_data();
    void theTableNameIsReadAsTheDatabaseReadsIt();

private:
    QStringList rows(const QString& table) const;

    std::unique_ptr<test::TestDatabase> m_db;
    std::unique_ptr<db::Connection> m_conn;
    std::shared_ptr<FakeSoapTransport> m_fake;
};

void TstStimaFetch::init()
{
    m_db = std::make_unique<test::TestDatabase>();
    m_conn = m_db->connect();
    // The fake is shared with the StimaFetch under test. The test keeps its own pointer so that it
    // can queue answers before the call and read the recorded requests after it.
    m_fake = std::make_shared<FakeSoapTransport>();
}

void TstStimaFetch::cleanup()
{
    // The connection is closed before the test database it was opened on is released.
    m_conn.reset();
    m_db.reset();
}

QStringList TstStimaFetch::rows(const QString& table) const
{
    // The table name is pasted in without quotes, because an identifier cannot be a bound
    // parameter. PostgreSQL therefore folds it to lower case, and "TmpStima" reads tmpstima.
    const db::Result r = m_conn->exec(QStringLiteral("select stima_cont, stima_cont_nume, stima_sursa, intrari_lei_pf, "
                                                     "intrari_eur_pf, iesiri_eur_pj, data_end from %1")
                                          .arg(table)); // as a plain select names it
    QStringList out;
    for (int i = 0; i < r.rowCount(); ++i) {
        QStringList cols;
        for (int c = 0; c < r.columnCount(); ++c)
            cols.append(r.text(i, c));
        out.append(cols.join(u'|'));
    }
    return out;
}

void TstStimaFetch::bothReportsAreFetchedAndStored()
{
    // Answers are used in the order they are queued, so R38 comes before R39. The apostrophe in
    // the account name shows that quotes in the data reach the table unchanged.
    m_fake->answer(
        report(QStringLiteral("Get_R38"), row("5121", "Conturi l'ei", "Banca A") + row("5124", "Valuta", "B")));
    m_fake->answer(report(QStringLiteral("Get_R39"), row("461", "Debitori", "C", "-2.25")));
    StimaFetch fetch(*m_conn, m_fake);
    fetch.StimaGetR38R39(QDate(2013, 3, 31), QStringLiteral("TmpStima"));

    QCOMPARE(m_fake->requests().size(), 2);
    const auto& first = m_fake->requests().at(0);
    QCOMPARE(first.url.toString(), QStringLiteral("http://127.0.0.1:18090/FGCR_WS.asmx"));
    QCOMPARE(first.version, soap::SoapVersion::Soap12);
    QCOMPARE(first.soapAction, QStringLiteral("http://schemas.xmlsoap.org/wsdl/Get_R38"));
    QCOMPARE(first.timeoutMs, 600000);
    // The end date is taken from dataEndText() because its offset depends on the time zone of the
    // machine running the test. The exact text is pinned separately in
    // endDateCarriesTheLocalOffset().
    const QByteArray expected =
        R"(<?xml version="1.0" encoding="UTF-8"?><soap:Envelope xmlns:soap="http://www.w3.org/2003/05/soap-envelope"><soap:Body>)"
        R"(<Get_R38 xmlns="http://schemas.xmlsoap.org/wsdl/"><dataEnd>)"
        + StimaFetch::dataEndText(QDate(2013, 3, 31)).toUtf8() + "</dataEnd></Get_R38></soap:Body></soap:Envelope>";
    QCOMPARE(first.envelope, expected);
    QCOMPARE(m_fake->requests().at(1).soapAction, QStringLiteral("http://schemas.xmlsoap.org/wsdl/Get_R39"));

    // Both reports land in the same table, R38 rows first, and each row gets the requested end
    // date. The -2.25 shows that a negative amount is accepted.
    QCOMPARE(rows(QStringLiteral("TmpStima")),
             (QStringList{QStringLiteral("5121|Conturi l'ei|Banca A|1.5|3|12|2013-03-31"),
                          QStringLiteral("5124|Valuta|B|1.5|3|12|2013-03-31"),
                          QStringLiteral("461|Debitori|C|-2.25|3|12|2013-03-31")}));
}

void TstStimaFetch::aSecondFetchReplacesTheRows()
{
    // The first fetch has a row only in R38 and the second only in R39, with a later end date. A
    // row left over from the first fetch would show up as an extra line.
    StimaFetch fetch(*m_conn, m_fake);
    m_fake->answer(report(QStringLiteral("Get_R38"), row("5121", "A", "S")));
    m_fake->answer(report(QStringLiteral("Get_R39"), QByteArray()));
    fetch.StimaGetR38R39(QDate(2013, 3, 31), QStringLiteral("tmp_stima"));
    m_fake->answer(report(QStringLiteral("Get_R38"), QByteArray()));
    m_fake->answer(report(QStringLiteral("Get_R39"), row("462", "B", "T")));
    fetch.StimaGetR38R39(QDate(2013, 4, 30), QStringLiteral("tmp_stima"));
    QCOMPARE(rows(QStringLiteral("tmp_stima")), QStringList{QStringLiteral("462|B|T|1.5|3|12|2013-04-30")});
}

void TstStimaFetch::failuresLeaveTheTableAsItWas_data()
{
    // In the r39 column, "x" asks for a well-formed R39 report without records. Rows that use it
    // therefore expect their error to come from R38.
    QTest::addColumn<QByteArray>("r38");
    QTest::addColumn<QByteArray>("r39"); // empty: a time-out
    QTest::addColumn<QString>("message");

    QTest::newRow("fault") << soap::fault12Envelope(QStringLiteral("soap:Receiver"), QStringLiteral("Data invalida"))
                           << QByteArray("x") << "Data invalida";
    // The first report is complete and has a row, yet the old table must survive. The stored rows
    // may be replaced only once both reports have been received.
    QTest::newRow("time-out on the second report") << report(QStringLiteral("Get_R38"), row("1", "a", "b"))
                                                   << QByteArray() << "Serviciul web nu a raspuns in 600 secunde.";
    // The amount is text that would end the statement if it were pasted into SQL. It must be
    // refused as a number, with a message naming the report, the row counted from 1, the account
    // and the column.
    QTest::newRow("amount that is not a number")
        << report(QStringLiteral("Get_R38"), row("5121", "A", "S", "1); drop table doc; --")) << QByteArray("x")
        << "Raspunsul Get_R38, randul 1 (cont \"5121\"): valoarea intrari_lei_pf \"1); drop table doc; --\" nu este un "
           "numar.";
    // An empty amount is an error and is not read as zero.
    QTest::newRow("empty amount")
        << report(QStringLiteral("Get_R38"), row("5121", "A", "S", "")) << QByteArray("x")
        << "Raspunsul Get_R38, randul 1 (cont \"5121\"): valoarea intrari_lei_pf \"\" nu este un numar.";
    QTest::newRow("result without the data part") << QByteArray(
        R"(<soap:Envelope xmlns:soap="http://www.w3.org/2003/05/soap-envelope"><soap:Body><Get_R38Response><Get_R38Result><schema/></Get_R38Result></Get_R38Response></soap:Body></soap:Envelope>)")
                                                  << QByteArray("x")
                                                  << "Raspunsul Get_R38 nu are forma asteptata: lipseste partea de "
                                                     "date de dupa schema.";
    QTest::newRow("not XML")
        << QByteArray("Runtime Error") << QByteArray("x")
        << "Mesajul serviciului web nu este un document XML valid: Start tag expected. (linia 1, coloana 1).";
}

void TstStimaFetch::failuresLeaveTheTableAsItWas()
{
    QFETCH(QByteArray, r38);
    QFETCH(QByteArray, r39);
    QFETCH(QString, message);
    // The table exists beforehand with one old row, dated two months before the requested date.
    // Dropping, emptying or adding to it would break the comparison at the end.
    m_conn->execRaw(QStringLiteral("create table tmp_stima (stima_cont varchar(20), stima_cont_nume varchar(500), "
                                   "stima_sursa varchar(100), intrari_lei_pf float8, intrari_eur_pf float8, "
                                   "iesiri_eur_pj float8, data_end date); "
                                   "insert into tmp_stima values ('vechi', 'V', 'W', 1, 2, 3, '2013-01-31')"));
    m_fake->answer(r38);
    if (r39.isEmpty())
        m_fake->fail(soap::TransportError(soap::TransportError::Timeout,
                                          QStringLiteral("Serviciul web nu a raspuns in 600 secunde.")));
    else
        m_fake->answer(r39 == "x" ? report(QStringLiteral("Get_R39"), QByteArray()) : r39);
    StimaFetch fetch(*m_conn, m_fake);
    QString caught;
    // Failures arrive as either of two exception types, and both handlers keep only the text. If
    // nothing is thrown, caught stays empty and the comparison with the expected message fails.
    try {
        fetch.StimaGetR38R39(QDate(2013, 3, 31), QStringLiteral("tmp_stima"));
    } catch (const db::UserError& e) {
        caught = e.message();
    } catch (const soap::SoapError& e) {
        caught = e.message();
    }
    QCOMPARE(caught, message);
    QCOMPARE(rows(QStringLiteral("tmp_stima")), QStringList{QStringLiteral("vechi|V|W|1|2|3|2013-01-31")});
    QCOMPARE(m_conn->scalar(QStringLiteral("select count(*) from doc")).toInt() >= 0, true);
}

void TstStimaFetch::missingConfigurationCallsNothing()
{
    // The test database is delivered with this service configured, as the other tests rely on, so
    // the row has to be removed to reach this case.
    m_conn->execRaw(QStringLiteral("delete from web_service where web_service = 'StimaSoft R38R39'"));
    StimaFetch fetch(*m_conn, m_fake);
    try {
        fetch.StimaGetR38R39(QDate(2013, 3, 31), QStringLiteral("tmp_stima"));
        QFAIL("the fetch went on without its configuration");
    } catch (const db::UserError& e) {
        QCOMPARE(e.message(),
                 QStringLiteral("In tabela web_service nu este configurat serviciul \"StimaSoft R38R39\"."));
    }
    // The configuration is looked up before the first call, so a missing entry costs no request.
    QCOMPARE(m_fake->requests().size(), 0);
}

void TstStimaFetch::endDateCarriesTheLocalOffset()
{
    qputenv("TZ", "Europe/Bucharest");
    // The offset belongs to the date itself and not to today: April falls in summer time and gives
    // +03:00, while January below gives +02:00.
    QCOMPARE(StimaFetch::dataEndText(QDate(2013, 4, 15)), QStringLiteral("2013-04-15T00:00:00.000+03:00"));
    // Summer time begins at three in the morning: midnight is still winter.
    QCOMPARE(StimaFetch::dataEndText(QDate(2013, 3, 31)), QStringLiteral("2013-03-31T00:00:00.000+02:00"));
    QCOMPARE(StimaFetch::dataEndText(QDate(2013, 1, 15)), QStringLiteral("2013-01-15T00:00:00.000+02:00"));
    // A zero offset is written as "Z" and not as "+00:00".
    qputenv("TZ", "UTC");
    QCOMPARE(StimaFetch::dataEndText(QDate(2013, 1, 15)), QStringLiteral("2013-01-15T00:00:00.000Z"));
    qunsetenv("TZ");
}

void TstStimaFetch::theTableNameIsReadAsTheDatabaseReadsIt_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("table"); // empty: the name is refused
    // PostgreSQL folds unquoted names to lower case, so the fetch must create the table under the
    // folded name for a plain select to find it.
    QTest::newRow("mixed case") << "TmpStima"
                                << "public.tmpstima";
    QTest::newRow("schema and table") << "Public.TMP_Stima"
                                      << "public.tmp_stima";
    QTest::newRow("spaces around") << " tmp_stima "
                                   << "public.tmp_stima";
    QTest::newRow("quote and space") << "tmp_stima \"r38\""
                                     << "";
    QTest::newRow("a statement") << "tmp_stima; drop table doc"
                                 << "";
    QTest::newRow("three parts") << "a.b.c"
                                 << "";
    QTest::newRow("leading digit") << "1stima"
                                   << "";
    QTest::newRow("empty part") << "public."
                                << "";
}

void TstStimaFetch::theTableNameIsReadAsTheDatabaseReadsIt()
{
    QFETCH(QString, name);
    QFETCH(QString, table);
    StimaFetch fetch(*m_conn, m_fake);
    if (table.isEmpty()) {
        try {
            fetch.StimaGetR38R39(QDate(2013, 3, 31), name);
            QFAIL("a name that is not a table's was used");
        } catch (const db::UserError& e) {
            QCOMPARE(
                e.message(),
                QStringLiteral("Numele tabelei pentru rapoartele R38 si R39 (\"%1\") nu este un nume de tabela valid.")
                    .arg(name));
        }
        QCOMPARE(m_fake->requests().size(), 0);
        // to_regclass gives null for a missing table instead of raising an error, so a non-null
        // value proves that doc was not dropped by the text in the name.
        QVERIFY(!m_conn->exec(QStringLiteral("select to_regclass('public.doc')")).value(0, 0).isNull());
        QCOMPARE(m_conn
                     ->exec(QStringLiteral("select count(*) from pg_tables where tablename like '%stima%' "
                                           "or tablename like '%r38%'"))
                     .value(0, 0)
                     .toInt(),
                 0);
        return;
    }
    m_fake->answer(report(QStringLiteral("Get_R38"), row("5121", "A", "S")));
    m_fake->answer(report(QStringLiteral("Get_R39"), QByteArray()));
    fetch.StimaGetR38R39(QDate(2013, 3, 31), name);
    QCOMPARE(rows(table), QStringList{QStringLiteral("5121|A|S|1.5|3|12|2013-03-31")});
    // Exactly one matching table may exist, so the fetch has left no second or working table
    // behind.
    QCOMPARE(m_conn->exec(QStringLiteral("select count(*) from pg_tables where tablename like '%stima%'"))
                 .value(0, 0)
                 .toInt(),
             1);
}

// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp and not
// in a header.
YRK_TEST_MAIN(TstStimaFetch)
#include "tst_stimafetch.moc"
