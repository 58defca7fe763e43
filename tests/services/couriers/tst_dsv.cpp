// The logistics provider over SFTP: the delivery order uploaded and
// recorded only once it is on the server, the host key trusted on first use
// and a changed key refused, the answers stored and archived together, and
// the processing failures listed.

#include "courierfixture.h"

#include "platform/db/error.h"
#include "support/testmain.h"

#include <QStringEncoder>
#include <QTest>

using namespace yrk;
using namespace yrk::services::couriers;

namespace {

// Runs f and hands back the text of the db::UserError it throws. With no error it returns
// "<nimic>", so a refusal that never came shows up as a readable mismatch. An exception of another
// type is not caught here and ends the test as a failure.
QString caught(const std::function<void()>& f)
{
    try {
        f();
    } catch (const db::UserError& e) {
        return e.message();
    }
    return QStringLiteral("<nimic>");
}

// The id is pasted in without XML escaping, so callers must pass plain text; the tests use
// numbers.
QByteArray desadv(const QString& docId)
{
    return ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><DESADV><Header><DocumentId>" + docId
            + "</DocumentId><Shipped>2024-03-15</Shipped></Header></DESADV>")
        .toUtf8();
}

} // namespace

// QtTest calls init() and cleanup() around each test function and each data row, so a test starts
// with a fixture of its own. Inside one test the fixture keeps its state, and the later steps lean
// on what earlier calls left in the database, on the SFTP double and in the dialogs.
class TstDsv : public QObject {
    Q_OBJECT

private slots:
    void init() { m_f = std::make_unique<test::CourierFixture>(); }
    void cleanup() { m_f.reset(); }

    void orderIsUploadedThenRecorded();
    void orderRefusalsBeforeTheServer_data();
    void orderRefusalsBeforeTheServer();
    void aFailedUploadRecordsNothing();
    void aChangedHostKeyIsRefused();
    void answersAreStoredArchivedAndProcessed();
    void aFileThatCannotBeMovedIsNotStored();
    void providerFilesAreTakenWholeOrLeftOnTheServer();

private:
    // first() needs a row to exist, so this cannot be called once a setup has deleted document
    // A'7. The doubled quote is SQL escaping for the single one in the number.
    QString docId() const { return m_f->rows(QStringLiteral("select doc_id from doc where nr_doc = 'A''7'")).first(); }
    // The document number holds an apostrophe, so each order also checks that the value gets
    // through the SQL intact. Refusals come out as exceptions; wrap the call in caught() when one
    // is expected.
    void send()
    {
        m_f->proc->trimite_XML_comanda_livrare_DSV(QDate(2024, 3, 14), QStringLiteral("AvizCl"), QStringLiteral("A'7"));
    }

    std::unique_ptr<test::CourierFixture> m_f;
};

void TstDsv::orderIsUploadedThenRecorded()
{
    send();
    const QString id = docId();
    // One arg() call fills both %1 places with the document id. The middle part is the sending
    // time, 2024-03-15 10:30:00, written without separators.
    const QString path = QStringLiteral("/inbox/DSV_INSDES0100_%1_20240315103000_%1.xml").arg(id);
    QCOMPARE(m_f->sftp->files.keys(), QStringList{path});
    QCOMPARE(m_f->sftp->connections, QStringList{QStringLiteral("yrk.dsv@127.0.0.1:10023")});
    const QByteArray xml = m_f->sftp->files.value(path);
    // Compared byte for byte, so element order and the lack of white space count. The apostrophes
    // in A'7 and O'Brien stay as they are, and DocumentDate is the date of the document (14
    // March), not the day of sending.
    QCOMPARE(
        xml,
        QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><INSDES><Header><DocumentId>") + id.toUtf8()
            + "</DocumentId><DocumentType>AvizCl</DocumentType><DocumentNumber>A'7</DocumentNumber>"
              "<DocumentDate>2024-03-14</DocumentDate><Warehouse>DSV</Warehouse><Consignee><Name>Client O'Brien</Name>"
              "</Consignee></Header><Lines><Line><LineNo>1</LineNo><Article>Surub M6</Article><Unit>buc</Unit>"
              "<Quantity>100</Quantity></Line><Line><LineNo>2</LineNo><Article>Piulita M6</Article><Unit>buc</Unit>"
              "<Quantity>40</Quantity></Line></Lines></INSDES>");
    QCOMPARE(m_f->rows(QStringLiteral("select data_doc, tip_doc, nr_doc, firma_externalizare_stoc, "
                                      "data_comanda_livrare is not null from doc_stoc_extern")),
             QStringList{QStringLiteral("2024-03-14|AvizCl|A'7|DSV|t")});
    // The first connection leaves this row behind, keyed to host and port. Later connections are
    // compared with it, which is what aChangedHostKeyIsRefused() relies on.
    QCOMPARE(m_f->rows(QStringLiteral("select host, port, key_type, fingerprint from servicii_ssh_host_key")),
             QStringList{QStringLiteral("127.0.0.1|10023|ssh-ed25519|SHA256:demo-host-key")});

    // Sent again a minute later: a second file, the same record.
    m_f->doubles->clock().setNow(QDateTime(QDate(2024, 3, 15), QTime(10, 31)));
    send();
    QCOMPARE(m_f->sftp->files.size(), 2);
    QCOMPARE(m_f->rows(QStringLiteral("select count(*) from doc_stoc_extern")), QStringList{QStringLiteral("1")});
}

// Each row breaks one precondition with its SQL and gives the exact message expected, down to the
// double space in the text about credentials.
void TstDsv::orderRefusalsBeforeTheServer_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("message");
    QTest::newRow("no document") << "delete from doc where nr_doc = 'A''7'"
                                 << "(TfrmProc.trimite_XML_comanda_livrare_DSV) Documentul nu a fost gasit!";
    QTest::newRow("warehouse not outsourced")
        << "update doc set magazie_sursa = 'M1' where nr_doc = 'A''7'"
        << "La firma externalizatoare DSV (tabela firma_servicii_web) nu aveti configurata magazia M1";
    QTest::newRow("no password")
        << "update firma_servicii_web set user_pass = null where firma = 'DSV'"
        << "Nu aveti completate credentialele de acces pentru partenerul caruia i s-a  externalizat "
           "stocul (tabela firma_servicii_web)";
    QTest::newRow("no lines") << "delete from doc_poz where nr_doc = 'A''7'"
                              << "Eroare din procedura =Documentul AvizCl A'7 nu are pozitii.";
}

void TstDsv::orderRefusalsBeforeTheServer()
{
    QFETCH(QString, setup);
    QFETCH(QString, message);
    // The damage is done after init() has built the fixture and before the order is sent, so it
    // touches this row only.
    m_f->conn->execRaw(setup);
    QCOMPARE(caught([&] { send(); }), message);
    // An empty connection list shows that the check came before any contact with the server, so a
    // refused order cannot leave a file there.
    QCOMPARE(m_f->sftp->connections, QStringList());
    QCOMPARE(m_f->rows(QStringLiteral("select count(*) from doc_stoc_extern")), QStringList{QStringLiteral("0")});
}

// Covers two points of failure, the write and the connection. Both must surface with the "Err
// SFTP:" prefix and leave doc_stoc_extern empty, since a row there means that the order reached
// the provider.
void TstDsv::aFailedUploadRecordsNothing()
{
    m_f->sftp->failUploadWith = QStringLiteral("nu se poate scrie fisierul (Quota exceeded)");
    QCOMPARE(caught([&] { send(); }), QStringLiteral("Err SFTP:nu se poate scrie fisierul (Quota exceeded)"));
    QCOMPARE(m_f->rows(QStringLiteral("select count(*) from doc_stoc_extern")), QStringList{QStringLiteral("0")});

    // The upload error is cleared first, so the next message can only come from the failed
    // connection.
    m_f->sftp->failUploadWith.clear();
    m_f->sftp->unreachable = true;
    QCOMPARE(caught([&] { send(); }),
             QStringLiteral("Err SFTP:Serverul SFTP 127.0.0.1:10023 nu poate fi contactat (Connection refused)"));
    QCOMPARE(m_f->rows(QStringLiteral("select count(*) from doc_stoc_extern")), QStringList{QStringLiteral("0")});

    // A port written in the address is the one used.
    m_f->sftp->unreachable = false;
    // The address now holds its own port, so 2222 must replace the 10023 seen in the other tests.
    m_f->conn->execRaw(
        QStringLiteral("update firma_servicii_web set adresa_ip = 'localhost:2222' where firma = 'DSV'"));
    send();
    QCOMPARE(m_f->sftp->connections.last(), QStringLiteral("yrk.dsv@localhost:2222"));
}

void TstDsv::aChangedHostKeyIsRefused()
{
    send();
    // The first send() stored the demo key for this host and port; from here on the server
    // presents another one under the same address.
    m_f->sftp->fingerprint = QStringLiteral("SHA256:another-machine");
    QCOMPARE(caught([&] { send(); }),
             QStringLiteral(
                 "Err SFTP:Cheia serverului SFTP 127.0.0.1:10023 s-a schimbat (ssh-ed25519 SHA256:another-machine, "
                 "cunoscuta ssh-ed25519 SHA256:demo-host-key); conexiunea a fost refuzata."));
    // Still the one file from the first order, so nothing was written after the key mismatch.
    QCOMPARE(m_f->sftp->files.size(), 1);
    // Gives the download something to fetch. With an empty out-box the zero count below would hold
    // even if the key were not checked.
    m_f->sftp->files.insert(QStringLiteral("/outbox/DSV_DESADV_1.xml"), desadv(docId()));
    QVERIFY(
        caught([&] { m_f->proc->preluare_mesaje_DSV(); }).startsWith(QStringLiteral("Err SFTP:Cheia serverului SFTP")));
    QCOMPARE(m_f->rows(QStringLiteral("select count(*) from mesaje_externe")), QStringList{QStringLiteral("0")});
}

void TstDsv::answersAreStoredArchivedAndProcessed()
{
    // The order must go out first: it creates the doc_stoc_extern row that the good advice then
    // confirms.
    send();
    const QString id = docId();
    // Four outcomes in one run: an advice for a known document, one for an unknown document under
    // a lower-case name, a file that is not an advice, and an advice with broken XML.
    m_f->sftp->files.insert(QStringLiteral("/outbox/DSV_DESADV_ok.xml"), desadv(id));
    m_f->sftp->files.insert(QStringLiteral("/outbox/dsv_desadv_unknown.xml"), desadv(QStringLiteral("999999")));
    m_f->sftp->files.insert(QStringLiteral("/outbox/DSV_STOCK_1.xml"), "<STOCK/>");
    m_f->sftp->files.insert(QStringLiteral("/outbox/DSV_DESADV_broken.xml"), "<DESADV><Header>");

    m_f->proc->preluare_mesaje_DSV();

    QCOMPARE(m_f->sftp->files.keys().filter(QStringLiteral("/outbox/")), QStringList());
    // All four files are archived, including the two that fail. A processing error is kept in
    // err_msg and does not hold the file back on the server.
    QCOMPARE(m_f->sftp->files.keys().filter(QStringLiteral("/outbox_archive/")).size(), 4);
    // The stock file has neither a processing date nor an error: it is stored but not treated as
    // an advice. The lower-case name does get an error, so names are matched regardless of case.
    // The expected order puts capitals before small letters, which depends on the collation of the
    // test database.
    QCOMPARE(
        m_f->rows(
            QStringLiteral("select nume_fisier, de_la_cine, data_preluare_in_yrk is not null, coalesce(err_msg, '') "
                           "from mesaje_externe order by nume_fisier")),
        (QStringList{
            QStringLiteral("DSV_DESADV_broken.xml|DSV|f|Fisierul DSV_DESADV_broken.xml nu este un document XML valid."),
            QStringLiteral("DSV_DESADV_ok.xml|DSV|t|"), QStringLiteral("DSV_STOCK_1.xml|DSV|f|"),
            QStringLiteral("dsv_desadv_unknown.xml|DSV|f|Fisierul dsv_desadv_unknown.xml indica documentul 999999 care "
                           "nu exista.")}));
    QCOMPARE(m_f->rows(QStringLiteral("select data_confirmare_livrare is not null from doc_stoc_extern")),
             QStringList{QStringLiteral("t")});
    // Only the two failures are listed; the stock file is left out because it was not a failure.
    QCOMPARE(m_f->doubles->dialogs().messages(),
             QStringList{QStringLiteral(
                 "Mesaje Preluate!\n\nNu au putut fi prelucrate:\n"
                 "DSV_DESADV_broken.xml: Fisierul DSV_DESADV_broken.xml nu este un document XML valid.\n"
                 "dsv_desadv_unknown.xml: Fisierul dsv_desadv_unknown.xml indica documentul 999999 care nu exista.")});

    // An empty out-box still offers the unprocessed advices again.
    m_f->doubles->dialogs().clear();
    // Repairs the stored content of the broken advice, not a file on the server. The id now sits
    // directly under DESADV with no Header, and must still be found.
    m_f->conn->execRaw(
        QStringLiteral("update mesaje_externe set continut_fisier = '<DESADV><DocumentId>%1</DocumentId></DESADV>' "
                       "where nume_fisier = 'DSV_DESADV_broken.xml'")
            .arg(id));
    m_f->proc->preluare_mesaje_DSV();
    // Only the first line is compared here; the count below shows the result: DSV_DESADV_ok.xml
    // from the first run plus the repaired one makes 2.
    QCOMPARE(m_f->doubles->dialogs().messages().first().section(u'\n', 0, 0), QStringLiteral("Mesaje Preluate!"));
    QCOMPARE(m_f->rows(QStringLiteral("select count(*) from mesaje_externe where data_preluare_in_yrk is not null")),
             QStringList{QStringLiteral("2")});
}

void TstDsv::aFileThatCannotBeMovedIsNotStored()
{
    // The A and B prefixes fix the order of the run: A is finished before the move of B fails.
    m_f->sftp->files.insert(QStringLiteral("/outbox/A_DESADV.xml"), desadv(QStringLiteral("1")));
    m_f->sftp->files.insert(QStringLiteral("/outbox/B_DESADV.xml"), desadv(QStringLiteral("2")));
    m_f->sftp->failRenameOf = QStringLiteral("/outbox/B_DESADV.xml");
    QCOMPARE(caught([&] { m_f->proc->preluare_mesaje_DSV(); }),
             QStringLiteral("Err SFTP:fisierul /outbox/B_DESADV.xml nu poate fi mutat in /outbox_archive/B_DESADV.xml "
                            "(Permission denied)"));
    // A stays stored although the run ends in an error, so files are kept one by one and not as a
    // batch. B has no row and is still in /outbox, so a later run can take it without making a
    // duplicate.
    QCOMPARE(m_f->rows(QStringLiteral("select nume_fisier from mesaje_externe")),
             QStringList{QStringLiteral("A_DESADV.xml")});
    QVERIFY(m_f->sftp->files.contains(QStringLiteral("/outbox/B_DESADV.xml")));
    QVERIFY(m_f->sftp->files.contains(QStringLiteral("/outbox_archive/A_DESADV.xml")));
    QCOMPARE(m_f->doubles->dialogs().messages(), QStringList());
}

void TstDsv::providerFilesAreTakenWholeOrLeftOnTheServer()
{
    send();
    const QString id = docId();
    // Picks a real document that was never handed to DSV. The ordering makes the choice
    // repeatable, and first() needs the fixture to hold a second document.
    const QString other =
        m_f->rows(QStringLiteral(
                      "select doc_id from doc where nr_doc <> 'A''7' and doc_id is not null order by doc_id limit 1"))
            .first();
    QByteArray withNul = desadv(id);
    // The length is given because a plain "\0" literal would be read as an empty string and
    // nothing would be inserted.
    withNul.insert(withNul.indexOf("<DESADV>"), QByteArray("\0", 1));
    // In UTF-16 the plain letters of this text have a zero byte each. This file must be accepted
    // while the other is refused, so the NUL check has to look at decoded characters and not at
    // raw bytes.
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    const QString text16 = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><DESADV><Header><DocumentId>%1"
                                          "</DocumentId><Note>Braşov</Note></Header></DESADV>")
                               .arg(id);
    m_f->sftp->files.insert(QStringLiteral("/outbox/DSV_DESADV_nul.xml"), withNul);
    m_f->sftp->files.insert(QStringLiteral("/outbox/DSV_DESADV_utf16.xml"), utf16(text16));
    m_f->sftp->files.insert(QStringLiteral("/outbox/DSV_DESADV_nepredat.xml"), desadv(other));

    m_f->proc->preluare_mesaje_DSV();

    // The file the database cannot keep whole stays where it was.
    QCOMPARE(m_f->sftp->files.value(QStringLiteral("/outbox/DSV_DESADV_nul.xml")), withNul);
    QCOMPARE(m_f->sftp->files.keys().filter(QStringLiteral("/outbox/")),
             QStringList{QStringLiteral("/outbox/DSV_DESADV_nul.xml")});
    QCOMPARE(m_f->rows(QStringLiteral("select nume_fisier, data_preluare_in_yrk is not null, coalesce(err_msg, '') "
                                      "from mesaje_externe order by nume_fisier")),
             (QStringList{QStringLiteral("DSV_DESADV_nepredat.xml|f|Fisierul DSV_DESADV_nepredat.xml indica documentul "
                                         "%1, care nu a fost predat la DSV.")
                              .arg(other),
                          QStringLiteral("DSV_DESADV_utf16.xml|t|")}));
    // The stored text equals the decoded string: no byte order mark in front, the ş kept, and the
    // encoding declaration left as the provider wrote it.
    QCOMPARE(m_f->rows(QStringLiteral(
                 "select continut_fisier from mesaje_externe where nume_fisier = 'DSV_DESADV_utf16.xml'")),
             QStringList{text16});
    // Only the document handed over is confirmed; no row is made for the other.
    QCOMPARE(m_f->rows(QStringLiteral("select d.doc_id, e.data_confirmare_livrare is not null from doc_stoc_extern e "
                                      "join doc d using (data_doc, tip_doc, nr_doc)")),
             QStringList{id + QStringLiteral("|t")});
    // The two lists mean different things: files in the first have no row and are still on the
    // server, those in the second are stored and archived but could not be processed.
    QCOMPARE(
        m_f->doubles->dialogs().messages(),
        QStringList{QStringLiteral("Mesaje Preluate!\n\nNu au fost preluate (raman in /outbox):\n"
                                   "DSV_DESADV_nul.xml: Un text trimis bazei de date contine caracterul NUL (cod 0), "
                                   "pe care baza de date nu il poate pastra; operatia nu s-a facut.\n\n"
                                   "Nu au putut fi prelucrate:\n"
                                   "DSV_DESADV_nepredat.xml: Fisierul DSV_DESADV_nepredat.xml indica documentul %1, "
                                   "care nu a fost predat la DSV.")
                        .arg(other)});
}

// The class uses Q_OBJECT inside a source file, so the generated moc code has to be included after
// the class definition.
YRK_TEST_MAIN(TstDsv)
#include "tst_dsv.moc"
