// DSV, the logistics provider that keeps a warehouse's stock: delivery
// orders uploaded as XML files, despatch confirmations fetched back, over
// SFTP.

#include "services/couriers/frmproc.h"

#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/errortext.h"
#include "platform/db/result.h"
#include "platform/ui/services.h"

#include <QStringDecoder>
#include <QUrl>

namespace yrk::services::couriers {

namespace {

// Exchanges files with one provider in two directions, with the database supplying and receiving
// their contents. Sending looks up the document and the account, lets a database function build
// the XML, then uploads it inside the transaction that records the hand-over. Fetching first
// stores the out-box files and moves them to an archive folder, then has the database process the
// stored messages still marked as not taken in, including those left by an earlier run. Both
// directions connect through connectDsv, which needs an account row that requireCredentials has
// already checked.
const int kDefaultPort = 10023;
const QString kCredentials = QStringLiteral("Nu aveti completate credentialele de acces pentru partenerul caruia "
                                            "i s-a  externalizat stocul (tabela firma_servicii_web)");

struct Server {
    QString host;
    int port = kDefaultPort;
};

// `adresa_ip` is a host, optionally followed by ":" and a port.
Server serverOf(const QString& adresa)
{
    // The scheme is added so that QUrl can split host from port: "host:2222" gives "host" and
    // 2222, while "host" alone gives the default 10023.
    const QUrl url(QStringLiteral("sftp://") + adresa.trimmed());
    Server s;
    // Text that QUrl cannot parse is used whole as the host name, so a bad address is not rejected
    // here but left to the connect.
    s.host = url.isValid() && !url.host().isEmpty() ? url.host() : adresa.trimmed();
    s.port = url.port(kDefaultPort);
    return s;
}

// Reads row 0, so the caller must first have checked that the account row exists. A null in one of
// the three columns ends the work before a connection is tried.
void requireCredentials(const db::Result& r)
{
    for (const char* column : {"adresa_ip", "user_name", "user_pass"}) {
        if (r.value(0, QString::fromLatin1(column)).isNull())
            throw db::UserError(kCredentials);
    }
}

// A provider file's text: UTF-8 unless a byte-order mark names UTF-16 or
// UTF-32 (the mark is not part of the text).
QString providerText(const QByteArray& bytes)
{
    // encodingForData gives no value when it finds no mark, and then UTF-8 applies. The bytes FF
    // FE 41 00, for example, are read as little-endian UTF-16 and give "A".
    QStringDecoder decoder(QStringConverter::encodingForData(bytes).value_or(QStringConverter::Utf8));
    return decoder.decode(bytes);
}

} // namespace

// Trust on first use: the first key a host shows is kept; a different key
// later is refused, since it may be another machine posing as the provider.
static HostKeyCheck hostKeyCheck(db::Connection& conn, const Server& server)
{
    // The check accepts a key by returning and refuses it by throwing. The connection is captured
    // by reference and must outlive the check; the server is copied because connectDsv holds it in
    // a local variable.
    return [&conn, server](const QString& keyType, const QString& fingerprint) {
        const db::Params key{{QStringLiteral("host"), server.host}, {QStringLiteral("port"), server.port}};
        const db::Result known = conn.exec(QStringLiteral("select key_type, fingerprint from servicii_ssh_host_key "
                                                          "where host = :host and port = :port"),
                                           key);
        // Keys are kept per host and port, so the same host on another port counts as a new server
        // and gets a row of its own.
        if (known.rowCount() == 0) {
            db::Params p = key;
            p.set(QStringLiteral("key_type"), keyType).set(QStringLiteral("fingerprint"), fingerprint);
            conn.exec(QStringLiteral("insert into servicii_ssh_host_key (host, port, key_type, fingerprint) "
                                     "values (:host, :port, :key_type, :fingerprint)"),
                      p);
            return;
        }
        const QString expected = known.value(0, QStringLiteral("fingerprint")).toString();
        // Only the fingerprint decides; the key type is there for the message. The stored row is
        // left unchanged, so the same mismatch is refused again at the next attempt.
        if (expected != fingerprint) {
            throw SftpError(
                QStringLiteral("Cheia serverului SFTP %1:%2 s-a schimbat (%3 %4, cunoscuta %5 %6); "
                               "conexiunea a fost refuzata.")
                    .arg(server.host)
                    .arg(server.port)
                    .arg(keyType, fingerprint, known.value(0, QStringLiteral("key_type")).toString(), expected));
        }
    };
}

// A session with the provider's server, as the account row gives it.
static std::unique_ptr<SftpSession> connectDsv(db::Connection& conn, SftpTransport& sftp, const db::Result& cont,
                                               int timeoutMs)
{
    const Server server = serverOf(cont.value(0, QStringLiteral("adresa_ip")).toString());
    return sftp.connect(server.host, server.port, cont.value(0, QStringLiteral("user_name")).toString(),
                        cont.value(0, QStringLiteral("user_pass")).toString(), hostKeyCheck(conn, server), timeoutMs);
}

// Everything that can be checked locally comes before the connection: the document, the account,
// its credentials and the generated XML. Those failures lie outside the try block and so keep
// their own wording, without the SFTP prefix.
void TfrmProc::trimite_XML_comanda_livrare_DSV(const QDate& dataDoc, const QString& tipDoc, const QString& nrDoc)
{
    const db::Params docKey{
        {QStringLiteral("data_doc"), dataDoc}, {QStringLiteral("tip_doc"), tipDoc}, {QStringLiteral("nr_doc"), nrDoc}};
    const db::Result doc = m_conn.exec(
        QStringLiteral("select * from doc where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc"),
        docKey);
    if (doc.rowCount() == 0)
        throw db::UserError(QStringLiteral("(TfrmProc.trimite_XML_comanda_livrare_DSV) Documentul nu a fost gasit!"));
    const QString magazie = doc.value(0, QStringLiteral("magazie_sursa")).toString();
    const QString docId = doc.value(0, QStringLiteral("doc_id")).toString();
    // The account is chosen by the document's source warehouse, whereas preluare_mesaje_DSV
    // chooses it by firm name.
    const db::Result cont = m_conn.exec(QStringLiteral("select * from firma_servicii_web where magazie = :pmagazie"),
                                        {{QStringLiteral("pmagazie"), magazie}});
    if (cont.rowCount() == 0) {
        throw db::UserError(
            QStringLiteral("La firma externalizatoare DSV (tabela firma_servicii_web) nu aveti configurata magazia ")
            + magazie);
    }
    requireCredentials(cont);
    const db::Result aviz =
        m_conn.exec(QStringLiteral("select * from o_externalizare_aviz_dsv(:pdatadoc, :ptipdoc, :pnrdoc)"),
                    {{QStringLiteral("pdatadoc"), dataDoc},
                     {QStringLiteral("ptipdoc"), tipDoc},
                     {QStringLiteral("pnrdoc"), nrDoc}});
    // The database function reports a refusal in the perr column of its result, so a non-null
    // value has to stop the upload here.
    if (!aviz.value(0, QStringLiteral("perr")).isNull())
        throw db::UserError(QStringLiteral("Eroare din procedura =")
                            + aviz.value(0, QStringLiteral("perr")).toString());
    const QByteArray xml = aviz.value(0, QStringLiteral("aviz_xml_dsv")).toString().toUtf8();

    try {
        const std::unique_ptr<SftpSession> session = connectDsv(m_conn, sftp(), cont, timeoutMs);
        // The hand-over is recorded only once the file is on the server.
        db::Transaction tx(m_conn);
        // Sending the same document again meets the existing row and updates it, where a plain
        // insert would fail on the duplicate key.
        m_conn.exec(QStringLiteral(R"(
insert into doc_stoc_extern (data_doc, tip_doc, nr_doc, firma_externalizare_stoc)
values (:data_doc, :tip_doc, :nr_doc, 'DSV')
on conflict (data_doc, tip_doc, nr_doc) do update set firma_externalizare_stoc = excluded.firma_externalizare_stoc)"),
                    docKey);
        // With doc_id 77 the name is DSV_INSDES0100_77_, fourteen digits of date and time, then
        // _77.xml, so a repeat sent in a later second gets a different name.
        const QString path = QStringLiteral("/inbox/DSV_INSDES0100_") + docId + u'_'
                             + ui::clock().now().toString(QStringLiteral("yyyyMMddHHmmss")) + u'_' + docId
                             + QStringLiteral(".xml");
        // The upload must stay between the insert and the commit: if it throws, the commit is not
        // reached and the document is not recorded as handed over.
        session->upload(path, xml);
        tx.commit();
    } catch (const std::exception& e) {
        throw db::UserError(QStringLiteral("Err SFTP:") + failureText(e));
    }
}

// Works in two passes: out-box to mesaje_externe, then mesaje_externe to the database function
// that reads confirmations. An SFTP failure in the first pass throws and skips the second, but
// files already committed stay stored and are picked up by the next successful run.
void TfrmProc::preluare_mesaje_DSV()
{
    const db::Result cont =
        m_conn.exec(QStringLiteral("select * from firma_servicii_web where firma = :pFirma limit 1"),
                    {{QStringLiteral("pFirma"), QStringLiteral("DSV")}});
    if (cont.rowCount() == 0)
        throw db::UserError(
            QStringLiteral("La firma externalizatoare DSV (tabela firma_servicii_web) nu aveti firma DSV."));
    requireCredentials(cont);
    // Files the database refuses stay in the out-box and are named at the end.
    QStringList notTaken;
    try {
        const std::unique_ptr<SftpSession> session = connectDsv(m_conn, sftp(), cont, timeoutMs);
        for (const QString& name : session->list(QStringLiteral("/outbox"))) {
            if (name == QLatin1String(".") || name == QLatin1String(".."))
                continue;
            const QByteArray bytes = session->download(QStringLiteral("/outbox/") + name);
            // Stored and moved together: a file whose move fails stays in the
            // out-box and is not stored twice at the next fetch.
            try {
                // One transaction per file, so a file the database refuses does not undo the ones
                // before it.
                db::Transaction tx(m_conn);
                m_conn.exec(QStringLiteral("insert into mesaje_externe (nume_fisier, continut_fisier, de_la_cine) "
                                           "values (:nume, :continut, 'DSV')"),
                            {{QStringLiteral("nume"), name}, {QStringLiteral("continut"), providerText(bytes)}});
                session->rename(QStringLiteral("/outbox/") + name, QStringLiteral("/outbox_archive/") + name);
                tx.commit();
            } catch (const db::DbError& e) {
                // Only database errors are handled per file. An SFTP error from the download or
                // the move goes to the outer catch and ends the whole fetch.
                notTaken.append(name + db::userMessage(QStringLiteral(": "), e));
            }
        }
    } catch (const std::exception& e) {
        throw db::UserError(QStringLiteral("Err SFTP:") + failureText(e));
    }

    // Other file names are stored but not processed here; ilike ignores case. The timestamp serves
    // as the row's key and travels as text, because QDateTime holds milliseconds while PostgreSQL
    // keeps microseconds, and a rounded value would no longer match in the update below.
    const db::Result pending = m_conn.exec(
        QStringLiteral("select data_preluare_fisier::text as cheie, nume_fisier from mesaje_externe "
                       "where de_la_cine = 'DSV' and data_preluare_in_yrk is null and nume_fisier ilike '%DESADV%' "
                       "order by data_preluare_fisier"));
    QStringList failures;
    for (int r = 0; r < pending.rowCount(); ++r) {
        const QString key = pending.value(r, QStringLiteral("cheie")).toString();
        try {
            db::Transaction tx(m_conn);
            m_conn.exec(QStringLiteral("select o_dsv_preluare_xml_conf_livrare(:pdatapreluarefisier)"),
                        {{QStringLiteral("pdatapreluarefisier"), key}});
            tx.commit();
        } catch (const db::DbError& e) {
            failures.append(pending.value(r, QStringLiteral("nume_fisier")).toString() + QStringLiteral(": ")
                            + db::userMessage(e));
            // By now the transaction object of the try block is gone, so this update is not part
            // of the failed work. It sets only err_msg, which leaves the row pending and lets the
            // next run try it again.
            m_conn.exec(QStringLiteral("update mesaje_externe set err_msg = :err "
                                       "where data_preluare_fisier = :cheie::timestamp"),
                        {{QStringLiteral("err"), db::userMessage(e)}, {QStringLiteral("cheie"), key}});
        }
    }
    QString report = QStringLiteral("Mesaje Preluate!");
    if (!notTaken.isEmpty())
        report += QStringLiteral("\n\nNu au fost preluate (raman in /outbox):\n") + notTaken.join(u'\n');
    if (!failures.isEmpty())
        report += QStringLiteral("\n\nNu au putut fi prelucrate:\n") + failures.join(u'\n');
    // A problem in either pass turns the message into a warning, though the other files may have
    // gone through.
    if (notTaken.isEmpty() && failures.isEmpty())
        ui::dialogs().information(report);
    else
        ui::dialogs().warning(report);
}

} // namespace yrk::services::couriers
