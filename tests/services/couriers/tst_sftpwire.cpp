// The logistics exchange over real SFTP (libssh on both sides, the server on
// 127.0.0.1): the order lands in the in-box, the answers move to the archive,
// the host key is kept on first use and a different one refused, a wrong
// password is reported.

#include "courierfixture.h"
#include "sftpserver.h"

#include "platform/db/error.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace yrk;
using namespace yrk::services::couriers;

// Runs the order and answer exchange against a real in-process SFTP server, checking both the
// server's folders and the database. The init step starts the server, points the courier's
// database row at its port and gives the object under test a libssh transport, while its HTTP and
// SOAP transports stay those of the fixture. One test follows the whole path: order out, answers
// in, files archived. The other two provoke a refusal and check that it surfaces as a
// db::UserError. Qt Test runs init and cleanup around each test, so tables and folders do not
// carry over.
class TstSftpWire : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_f = std::make_unique<test::CourierFixture>();
        // The server must be running before the update below, which needs its port.
        m_server = std::make_unique<test::SftpServer>(QStringLiteral("yrk.dsv"), QStringLiteral("dsv_demo"));
        m_f->conn->exec(QStringLiteral("update firma_servicii_web set adresa_ip = :a where firma = 'DSV'"),
                        {{QStringLiteral("a"), QStringLiteral("127.0.0.1:%1").arg(m_server->port())}});
        // Replaces the fixture's own object, so the timeout has to be set after this line, on the
        // new one.
        m_f->proc =
            std::make_unique<TfrmProc>(*m_f->conn, m_f->http, m_f->soap, std::make_shared<LibsshSftpTransport>());
        m_f->proc->timeoutMs = 10000;
    }
    void cleanup()
    {
        // The fixture owns the client side and goes first, while the server is still up.
        m_f.reset();
        m_server.reset();
    }

    void orderAndAnswersTravelOverSftp()
    {
        // The apostrophe in the document number checks that it is passed to SQL as data; the
        // literal query further down has to double it.
        m_f->proc->trimite_XML_comanda_livrare_DSV(QDate(2024, 3, 14), QStringLiteral("AvizCl"), QStringLiteral("A'7"));
        const QStringList inbox = QDir(m_server->local(QStringLiteral("/inbox"))).entryList(QDir::Files);
        QCOMPARE(inbox.size(), 1);
        QVERIFY(inbox.first().startsWith(QStringLiteral("DSV_INSDES0100_")));
        QFile order(m_server->local(QStringLiteral("/inbox/")) + inbox.first());
        QVERIFY(order.open(QIODevice::ReadOnly));
        QVERIFY(order.readAll().contains("<Article>Surub M6</Article>"));
        // Nothing was seeded in this table, so the row can only come from this first connection.
        QCOMPARE(m_f->rows(QStringLiteral("select host, port::text, fingerprint from servicii_ssh_host_key")),
                 QStringList{QStringLiteral("127.0.0.1|%1|%2").arg(m_server->port()).arg(m_server->fingerprint())});
        QCOMPARE(m_f->rows(QStringLiteral("select count(*) from doc_stoc_extern")), QStringList{QStringLiteral("1")});

        // Five answers: the listing comes in several batches.
        const QString docId = m_f->rows(QStringLiteral("select doc_id from doc where nr_doc = 'A''7'")).first();
        for (int i = 1; i <= 5; ++i) {
            // Each QFile closes at the end of its pass, so the content is on disk before the
            // pick-up starts.
            QFile f(m_server->local(QStringLiteral("/outbox/DSV_DESADV_%1.xml").arg(i)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QStringLiteral("<DESADV><DocumentId>%1</DocumentId><Nota>Ştampilă %2</Nota></DESADV>")
                        .arg(docId)
                        .arg(i)
                        .toUtf8());
        }
        m_f->proc->preluare_mesaje_DSV();
        QCOMPARE(QDir(m_server->local(QStringLiteral("/outbox"))).entryList(QDir::Files), QStringList());
        QCOMPARE(QDir(m_server->local(QStringLiteral("/outbox_archive"))).entryList(QDir::Files).size(), 5);
        QCOMPARE(m_f->rows(QStringLiteral(
                     "select nume_fisier, data_preluare_in_yrk is not null from mesaje_externe order by nume_fisier")),
                 (QStringList{QStringLiteral("DSV_DESADV_1.xml|t"), QStringLiteral("DSV_DESADV_2.xml|t"),
                              QStringLiteral("DSV_DESADV_3.xml|t"), QStringLiteral("DSV_DESADV_4.xml|t"),
                              QStringLiteral("DSV_DESADV_5.xml|t")}));
        // The non-ASCII letters show that the UTF-8 bytes survive the download and the storing
        // unchanged.
        QCOMPARE(m_f->rows(QStringLiteral(
                               "select continut_fisier from mesaje_externe where nume_fisier = 'DSV_DESADV_2.xml'"))
                     .first(),
                 QStringLiteral("<DESADV><DocumentId>%1</DocumentId><Nota>Ştampilă 2</Nota></DESADV>").arg(docId));
        // One message for the whole run, not one per file.
        QCOMPARE(m_f->doubles->dialogs().messages(), QStringList{QStringLiteral("Mesaje Preluate!")});
    }

    void aDifferentHostKeyIsRefusedBeforeTheLogin()
    {
        // The row must carry this run's port, since a key stored for another port would leave the
        // server looking new.
        m_f->conn->exec(QStringLiteral("insert into servicii_ssh_host_key (host, port, key_type, fingerprint) "
                                       "values ('127.0.0.1', :p, 'ssh-ed25519', 'SHA256:cheia-veche')"),
                        {{QStringLiteral("p"), m_server->port()}});
        try {
            m_f->proc->trimite_XML_comanda_livrare_DSV(QDate(2024, 3, 14), QStringLiteral("AvizCl"),
                                                       QStringLiteral("A'7"));
            // QFAIL records the failure and returns, so the folder and table checks after the
            // block are reached through the catch.
            QFAIL("a changed host key was accepted");
        } catch (const db::UserError& e) {
            QCOMPARE(e.message(),
                     QStringLiteral("Err SFTP:Cheia serverului SFTP 127.0.0.1:%1 s-a schimbat (ssh-ed25519 %2, "
                                    "cunoscuta ssh-ed25519 SHA256:cheia-veche); conexiunea a fost refuzata.")
                         .arg(m_server->port())
                         .arg(m_server->fingerprint()));
        }
        QCOMPARE(QDir(m_server->local(QStringLiteral("/inbox"))).entryList(QDir::Files), QStringList());
        // A refused order leaves no row, against the one row a delivered order leaves.
        QCOMPARE(m_f->rows(QStringLiteral("select count(*) from doc_stoc_extern")), QStringList{QStringLiteral("0")});
    }

    void aWrongPasswordIsReported()
    {
        m_f->conn->execRaw(QStringLiteral("update firma_servicii_web set user_pass = 'gresit' where firma = 'DSV'"));
        try {
            m_f->proc->preluare_mesaje_DSV();
            QFAIL("a wrong password was accepted");
        } catch (const db::UserError& e) {
            // Only the start is compared, which leaves the rest of the text free to vary.
            QVERIFY2(e.message().startsWith(
                         QStringLiteral("Err SFTP:Serverul SFTP 127.0.0.1 a refuzat utilizatorul yrk.dsv")),
                     qPrintable(e.message()));
        }
        // The refusal travels as an exception alone; no dialog is shown as well.
        QCOMPARE(m_f->doubles->dialogs().messages(), QStringList());
    }

private:
    std::unique_ptr<test::CourierFixture> m_f;
    std::unique_ptr<test::SftpServer> m_server;
};

YRK_TEST_MAIN(TstSftpWire)
#include "tst_sftpwire.moc"
