// The statements of account e-mailed to suppliers: the partners the search
// finds, what is sent for the selected rows and in which order, the log row
// of every attempt, the stamp of the partners that got theirs, the memo,
// the statement the report service renders, and the failures of the mail
// server (refused recipient, server down, time-out) and of the service.

#include "analysesfixture.h"

#include "analyses/confirmaresold.h"
#include "core/dmyrk.h"
#include "core/frmmenufurnizor.h"
#include "core/frmprocedures.h"
#include "core/globals.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/gridmodel.h"
#include "platform/soap/fakesoaptransport.h"
#include "platform/soap/soaptransport.h"
#include "report-service/reportservice.h"
#include "services/mail/frmmailutilities.h"
#include "services/mail/smtpsink.h"
#include "services/mail/smtptransport.h"
#include "support/screenshot.h"
#include "support/testmain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>
#include <QTreeView>

using namespace yrk;
using namespace yrk::analyses;
using services::mail::SmtpDelivery;

namespace {

// Three suppliers with a rest to pay at the end of June 2023: one whose name
// holds a quote, one with an address, one without.
const char* const kFacturi = R"(
insert into partener (partener, da_nu_furnizor, da_nu_persoana_juridica, email_adr)
values ('O''NEILL ANALIZE SRL', true, true, 'contabil@oneill-analize.ro');
insert into doc (data_doc, tip_doc, nr_doc, emitent, partener, moneda, curs, val_mon, data_scadenta)
values (date '2023-06-10', 'FactFI', 'AN-S1', 'YRK', 'FURNIZOR ANALIZE SA', 'Lei', 1, 1190, date '2023-06-20'),
       (date '2023-06-12', 'FactFI', 'AN-S2', 'YRK', 'FURNIZOR ANALIZE SA', 'Lei', 1, 238, date '2023-07-12'),
       (date '2023-06-11', 'FactFI', 'AN-S3', 'YRK', 'FURNIZOR ANALIZE FARA EMAIL SA', 'Lei', 1, 500, date '2023-06-25'),
       (date '2023-06-14', 'FactFI', 'AN-S4', 'YRK', 'O''NEILL ANALIZE SRL', 'Lei', 1, 75.5, date '2023-06-30');
)";

// The report service of this machine, answering in the test's own process
// from the test database.
class ServiceTransport : public soap::SoapTransport {
public:
    // The service opens the same database as the fixture, so the statements it renders show the
    // invoices the test inserted.
    explicit ServiceTransport(const db::ConnectionParams& p) : m_service(p, {p.database}) {}
    // Only the envelope matters: address, action, time limit and protocol version are ignored, and
    // the answer is made by a direct call without any network.
    QByteArray post(const QUrl&, const QString&, const QByteArray& envelope, int, soap::SoapVersion) override
    {
        // Counted before the failure check, so failAt is counted from 1 and a call that fails is
        // still included in calls.
        ++calls;
        if (failAt == calls)
            throw soap::TransportError(soap::TransportError::Timeout, "Serviciul nu a raspuns la timp.");
        return m_service.handle(envelope).body;
    }
    int calls = 0;
    // Number of the call that times out. Zero never matches, because calls is already at least 1
    // when the two are compared.
    int failAt = 0;

private:
    reportservice::ReportService m_service;
};

// Takes every delivery as successful and keeps it in sending order, so a test can look at the
// envelope and the message afterwards.
class RecordingSmtp : public services::mail::SmtpTransport {
public:
    void deliver(const SmtpDelivery& d) override { sent << d; }
    QList<SmtpDelivery> sent;
};

} // namespace

// Drives the statement window from search to mail. In most tests both outer ends are replaced, the
// report service by one in this process and the mail client by a recorder; two tests put the real
// mail client back.
class TstConfirmareSold : public QObject {
    Q_OBJECT
    test::AnalysesFixture m_fx;
    // Also installed as the global SOAP transport. The typed pointer is kept so that tests can
    // read calls and set failAt.
    std::shared_ptr<ServiceTransport> m_service;
    std::shared_ptr<RecordingSmtp> m_smtp;

    // Opens the window and searches with both dates at 30 June 2023, the day for which the
    // invoices above leave a rest to pay. The rows are loaded when it returns, but which are
    // selected is left to the caller.
    TfrmConfirmareSoldFurnizor* cauta()
    {
        auto* f = m_fx.window<TfrmConfirmareSoldFurnizor>("TfrmConfirmareSoldFurnizor");
        f->show();
        f->cxDateEdit1->setDate(QDate(2023, 6, 30));
        f->cxDateEdit2->setDate(QDate(2023, 6, 30));
        f->btnCauta->click();
        return f;
    }

    // Selects the rows of these partners, in this order.
    void selecteaza(TfrmConfirmareSoldFurnizor* f, const QStringList& parteneri)
    {
        QItemSelectionModel* sm = f->cxGrid1->view()->selectionModel();
        // Starts from nothing, so a row the search or an earlier step left selected is not mailed
        // as well.
        sm->clearSelection();
        for (const QString& p : parteneri) {
            int pos = -1;
            for (int i = 0; i < f->cxGrid1->recordCount(); ++i)
                if (f->dsConfirmariSold->valueAt(i, f->dsConfirmariSold->field("partener").index()).toString() == p)
                    pos = i;
            // On a missing partner this leaves the helper only; the test is marked as failed, but
            // its caller goes on.
            QVERIFY2(pos >= 0, qPrintable(p));
            // Rows are added one at a time because the order of selection is the order of sending.
            // The record position is turned into an index of the grid's model first.
            sm->select(f->cxGrid1->model()->indexOfPosition(pos),
                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    // One text per log row: partner, address, list, periodicity and outcome, in the order the rows
    // were written. A null in a concatenation would make the whole text null, so a missing address
    // is shown as "-" and a missing error as "trimis".
    QString logRows()
    {
        return m_fx.joined("select partener || ' ' || coalesce(email_adr, '-') || ' ' || lista || ' ' || "
                           "periodicitate || ' ' || coalesce(eroare, 'trimis') from cron_mail_log "
                           "where partener like '%ANALIZE%' order by id_cron_mail_log");
    }

    // Sorted by name, so it tells who was stamped but not in which order.
    QString stamped()
    {
        return m_fx.joined("select partener from partener where data_email_confirmare_sold_cl is not null "
                           "and partener like '%ANALIZE%' order by partener");
    }

private slots:
    void init()
    {
        m_fx.setUp();
        m_fx.exec(QString::fromLatin1(kFacturi));
        // The window and the service must mean the same database, so the global name follows the
        // fixture's and can only be set after setUp().
        core::gBazaDate = m_fx.database().name();
        core::gServerRapoarte = QStringLiteral("127.0.0.1:8090");
        // The issuer's report-service password, as the demo keeps it.
        core::gEmitent = QStringLiteral("YRK");
        core::gParola = QStringLiteral("kqz");
        // A new service and a new recorder for each test, so calls, failAt and the list of sent
        // mails start from zero.
        m_service = std::make_shared<ServiceTransport>(m_fx.database().params());
        soap::setTransport(m_service);
        m_smtp = std::make_shared<RecordingSmtp>();
        services::mail::mailUtilities().setTransport(m_smtp);
        // A fixed boundary in place of a generated one, so that a test can look for it in the
        // message.
        services::mail::mailUtilities().setBoundaryGenerator([] { return QByteArray("GRANITA"); });
    }
    // Qt Test calls this after a failed test too, so the process-wide transports and the time
    // limit are put back here and not at the end of each test.
    void cleanup()
    {
        soap::setTransport(nullptr);
        services::mail::mailUtilities().setTransport(nullptr);
        services::mail::mailUtilities().setTimeoutMs(60000);
        m_fx.tearDown();
    }

    void theMenuEntryOpensTheStatements()
    {
        // Without the flag a table that lacks the entry would pass, since the loop would check
        // nothing.
        bool found = false;
        for (const auto& e : core::TfrmMenuFurnizor::dispatchTable())
            if (e.id == QLatin1String("Extras de cont")) {
                found = true;
                QCOMPARE(e.create, QStringList{QStringLiteral("TfrmConfirmareSoldFurnizor")});
                // The entry holds just a class name; this proves that a form is registered under
                // it.
                QVERIFY(ui::FormRegistry::instance().get(e.create.first()));
            }
        QVERIFY(found);
    }

    void showAndSearch()
    {
        // Set before show(), which fills in the dates: on 14 July both are proposed as 30 June,
        // the last day of the month before.
        m_fx.clock().setNow(QDateTime(QDate(2023, 7, 14), QTime(9, 0)));
        auto* f = m_fx.window<TfrmConfirmareSoldFurnizor>("TfrmConfirmareSoldFurnizor");
        f->show();
        QCOMPARE(f->cxDateEdit1->date(), QDate(2023, 6, 30));
        QCOMPARE(f->cxDateEdit2->date(), QDate(2023, 6, 30));
        QCOMPARE(f->cxComboBox1->currentText(), QStringLiteral("ExtrasContFurnizorDetaliat"));
        QVERIFY(f->chkSendNou->isChecked());
        f->btnCauta->click();
        // The search leaves its two dates in data_list. A second row there would add a "|" and
        // fail the comparison.
        QCOMPARE(m_fx.joined("select data_sf || ' ' || data_sf_f from data_list"),
                 QStringLiteral("2023-06-30 2023-06-30"));
        // The filter keeps the three suppliers of this test and drops others that the database may
        // hold.
        const QStringList parteneri = test::gridColumn(f->cxGrid1, "partener").filter(QStringLiteral("ANALIZE"));
        QCOMPARE(parteneri,
                 (QStringList{"FURNIZOR ANALIZE FARA EMAIL SA", "FURNIZOR ANALIZE SA", "O'NEILL ANALIZE SRL"}));
        QVERIFY(f->dsConfirmariSold->locate("partener", "FURNIZOR ANALIZE SA"));
        // Both invoices of the supplier together: 1190 + 238 = 1428.
        QCOMPARE(f->dsConfirmariSold->value("rest_lei_reevaluat").toDouble(), 1428.0);
        // From the due date of AN-S1, 20 June, to 30 June is 10 days. AN-S2 is due on 12 July and
        // is not late yet.
        QCOMPARE(f->dsConfirmariSold->value("max_zile_intirz").toInt(), 10);
        test::keepScreenshot(f, QStringLiteral("extras_de_cont"));
    }

    // Three partners, the middle one without an address, selected in another order than the grid
    // shows. The outcome is then followed through the mails, the log, the stamps and the memo.
    void sendsTheSelectedRowsInTheOrderChosen()
    {
        auto* f = cauta();
        // An address corrected in the grid is the one used; partener keeps its own.
        QVERIFY(f->dsConfirmariSold->locate("partener", "FURNIZOR ANALIZE SA"));
        f->dsConfirmariSold->edit();
        // The edit is not posted by the test, yet the changed address has to reach the mail.
        f->dsConfirmariSold->setValue("email_adr", "plati@analize-furnizor.ro");
        selecteaza(f, {"O'NEILL ANALIZE SRL", "FURNIZOR ANALIZE FARA EMAIL SA", "FURNIZOR ANALIZE SA"});
        f->btnTrimite->click();

        // Two mails for three rows, as the partner without an address gets none. If the count is
        // off, the dialogs shown so far are printed with the failure.
        QVERIFY2(m_smtp->sent.size() == 2, qPrintable(m_fx.dialogs().messages().join(u'|')));
        QCOMPARE(m_smtp->sent[0].recipients, QList<QByteArray>{"contabil@oneill-analize.ro"});
        QCOMPARE(m_smtp->sent[1].recipients, QList<QByteArray>{"plati@analize-furnizor.ro"});
        QCOMPARE(m_smtp->sent[0].host, QStringLiteral("127.0.0.1"));
        QCOMPARE(m_smtp->sent[0].port, 2525);
        QCOMPARE(m_smtp->sent[0].mailFrom, QByteArray("yrk@zarivo.example"));
        // The company name in the subject is read from the database, not fixed here.
        const QString eu = m_fx.scalar("select eu from eu").toString();
        const QByteArray msg = m_smtp->sent[0].message;
        QVERIFY2(msg.contains("Subject: Extras de Cont - " + eu.toUtf8()), msg.left(600).constData());
        // the body configured for the statements
        QVERIFY(msg.contains("Buna ziua, va rugam sa confirmati soldul din extrasul de cont atasat."));
        QVERIFY(msg.contains("ExtrasContD.pdf"));
        QVERIFY(msg.contains("--GRANITA"));

        // The partner without an address still gets a log row, between the two that were sent, so
        // the log follows the selection.
        QCOMPARE(
            logRows(),
            QStringLiteral("O'NEILL ANALIZE SRL contabil@oneill-analize.ro ExtrasContFurnizorDetaliat Manual trimis|"
                           "FURNIZOR ANALIZE FARA EMAIL SA - ExtrasContFurnizorDetaliat Manual eroare|"
                           "FURNIZOR ANALIZE SA plati@analize-furnizor.ro ExtrasContFurnizorDetaliat Manual trimis"));
        QCOMPARE(stamped(), QStringLiteral("FURNIZOR ANALIZE SA|O'NEILL ANALIZE SRL"));
        // The address typed in the grid served for the mail only; the partner's record still holds
        // the old one.
        QCOMPARE(m_fx.scalar("select email_adr from partener where partener = 'FURNIZOR ANALIZE SA'").toString(),
                 QStringLiteral("oferte@analize-furnizor.ro"));
        const QStringList memo = f->cxMemoErr->toPlainText().split(u'\n');
        QCOMPARE(memo.first(), QStringLiteral("O'NEILL ANALIZE SRL"));
        // The failed partner is reported right after the first one, so the memo is written in
        // sending order as well.
        QCOMPARE(memo.at(1), QStringLiteral("Mail NETRANSMIS la partenerul FURNIZOR ANALIZE FARA EMAIL SA"));
        QVERIFY(memo.contains(QStringLiteral("FURNIZOR ANALIZE SA")));
        // The closing count is that of mails sent: three rows were tried and it says 2.
        QCOMPARE(memo.mid(memo.size() - 3), (QStringList{"", "-----------------------------------",
                                                         "S-a incercat transmiterea pentru  2 e-mail-uri."}));
        // Each statement went to the service for its own partner.
        QCOMPARE(m_service->calls, 3);
    }

    // Reads the statement back from the PDF on disk, with one partner selected so that the file
    // can only be that partner's.
    void theStatementIsARealPrintOut()
    {
        auto* f = cauta();
        selecteaza(f, {"FURNIZOR ANALIZE SA"});
        f->btnTrimite->click();
        const QString pdf = core::procedures().fncGetTempDirectory() + QStringLiteral("ExtrasContD.pdf");
        QVERIFY(QFile::exists(pdf));
        const QString text = test::pdfText(pdf);
        const QString eu = m_fx.scalar("select eu from eu").toString();
        // Both invoice numbers and their total, written the Romanian way with a point for
        // thousands and a comma for decimals.
        for (const QString& s : {QStringLiteral("EXTRAS DE CONT"), eu, QStringLiteral("FURNIZOR ANALIZE SA"),
                                 QStringLiteral("AN-S1"), QStringLiteral("AN-S2"), QStringLiteral("1.428,00")})
            QVERIFY2(text.contains(s), qPrintable(s + QStringLiteral(" in ") + text.left(800)));
        // AN-S3 belongs to the other supplier, so finding it would mean the statement is not
        // limited to its partner.
        QVERIFY(!text.contains(QStringLiteral("AN-S3")));
        test::pdfScreenshot(pdf, QStringLiteral("extras_de_cont_pdf"));
        // The attachment is that file.
        QFile f2(pdf);
        QVERIFY(f2.open(QIODevice::ReadOnly));
        // 57 bytes make 76 base64 characters, the usual length of one line in a mail. The first 60
        // of them lie within that line, so no line break can spoil the search.
        QVERIFY(m_smtp->sent.value(0).message.contains(f2.readAll().left(57).toBase64().left(60)));
    }

    void theBodyIsTheConfiguredOneUnlessEmpty_data()
    {
        QTest::addColumn<QVariant>("configured");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray implicit("Stimate partener, \r\nAtasat va transmitem prezenta informare.\r\n"
                                  "In asteptarea raspunsului d-voastra,\r\n\r\n\r\nVa multumim.");
        // Null and empty both fall back to the same built-in text, with CRLF line ends as mail
        // needs them.
        QTest::newRow("null") << QVariant() << implicit;
        QTest::newRow("empty") << QVariant(QString()) << implicit;
        QTest::newRow("configured") << QVariant(QStringLiteral("Va rugam confirmati soldul."))
                                    << QByteArray("Va rugam confirmati soldul.");
    }
    void theBodyIsTheConfiguredOneUnlessEmpty()
    {
        QFETCH(QVariant, configured);
        QFETCH(QByteArray, expected);
        // The type is given explicitly because the null case is an invalid QVariant, which carries
        // no type of its own.
        m_fx.exec("update config_yrk set text_body_mail_confirmare_sold = :t",
                  db::Params().set("t", configured, db::ParamType::Text));
        auto* f = cauta();
        selecteaza(f, {"FURNIZOR ANALIZE SA"});
        f->btnTrimite->click();
        QCOMPARE(m_smtp->sent.size(), 1);
        QVERIFY(m_smtp->sent[0].message.contains(expected));
    }

    // An empty selection is not an error: no mail and no log row, but the memo still gets its
    // closing lines with a count of 0.
    void nothingSelectedSendsNothing()
    {
        auto* f = cauta();
        f->cxGrid1->view()->selectionModel()->clearSelection();
        f->btnTrimite->click();
        QCOMPARE(m_smtp->sent.size(), 0);
        QCOMPARE(
            f->cxMemoErr->toPlainText(),
            QStringLiteral("\n-----------------------------------\nS-a incercat transmiterea pentru  0 e-mail-uri."));
        QCOMPARE(logRows(), QString());
    }

    // Unlike a mail failure, a failure of the report service ends the whole run. What was done for
    // the partner before stays: its mail, log row and stamp.
    void aServiceFaultStopsAtThatPartnerKeepingTheRowsBefore()
    {
        auto* f = cauta();
        selecteaza(f, {"O'NEILL ANALIZE SRL", "FURNIZOR ANALIZE SA"});
        // The search makes no call to the service, so call 2 is the statement of the second
        // partner selected.
        m_service->failAt = 2;
        // Drops earlier messages, so the one checked below comes from this run.
        m_fx.dialogs().clear();
        f->btnTrimite->click();
        QVERIFY(!m_fx.dialogs().lastMessage().isEmpty());
        QCOMPARE(m_smtp->sent.size(), 1);
        QCOMPARE(
            logRows(),
            QStringLiteral("O'NEILL ANALIZE SRL contabil@oneill-analize.ro ExtrasContFurnizorDetaliat Manual trimis"));
        QCOMPARE(stamped(), QStringLiteral("O'NEILL ANALIZE SRL"));
        // Just the first name: the run broke off before the closing lines with the count were
        // written.
        QCOMPARE(f->cxMemoErr->toPlainText(), QStringLiteral("O'NEILL ANALIZE SRL"));
    }

    void theMailServersFailuresAreLoggedAndTheLoopGoesOn_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("recipient refused") << "reject";
        QTest::newRow("server down") << "down";
        QTest::newRow("time-out") << "timeout";
    }
    // Uses the real mail client against three kinds of local server. Each failure must be logged
    // for both partners, which shows that the first one did not stop the loop.
    void theMailServersFailuresAreLoggedAndTheLoopGoesOn()
    {
        QFETCH(QString, failure);
        services::mail::mailUtilities().setTransport(nullptr); // the real client, to this machine
        std::unique_ptr<test::SmtpSink> sink;
        // Declared outside the branch so that it goes on listening while the mails are tried.
        QTcpServer silent;
        int port = 0;
        if (failure == QLatin1String("reject")) {
            sink = std::make_unique<test::SmtpSink>(QStringList{QStringLiteral("--reject-rcpt")});
            port = sink->port;
        } else if (failure == QLatin1String("down")) {
            // Lets the system pick a free port and closes it again, so that a connection to it is
            // refused.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            port = probe.serverPort();
            probe.close();
        } else {
            // accepts the connection and never greets
            QVERIFY(silent.listen(QHostAddress::LocalHost));
            port = silent.serverPort();
            // Keeps the wait for each of the two partners short; cleanup() sets the limit back to
            // 60000.
            services::mail::mailUtilities().setTimeoutMs(1500);
        }
        // The client takes its port from the issuer's row, so this update is what leads it to the
        // server prepared above.
        m_fx.exec("update emitent set em_outgoing_email_port = :p where emitent = 'YRK'",
                  db::Params().set("p", port, db::ParamType::Int4));
        auto* f = cauta();
        f->chkSendNou->setChecked(false);
        selecteaza(f, {"FURNIZOR ANALIZE SA", "O'NEILL ANALIZE SRL"});
        f->btnTrimite->click();
        QCOMPARE(
            logRows(),
            QStringLiteral("FURNIZOR ANALIZE SA oferte@analize-furnizor.ro ExtrasContFurnizorDetaliat Manual eroare|"
                           "O'NEILL ANALIZE SRL contabil@oneill-analize.ro ExtrasContFurnizorDetaliat Manual eroare"));
        // A partner whose mail failed must not be stamped as having received it.
        QCOMPARE(stamped(), QString());
        const QString memo = f->cxMemoErr->toPlainText();
        QVERIFY(memo.startsWith(QStringLiteral("Mail NETRANSMIS la partenerul FURNIZOR ANALIZE SA\n")));
        QVERIFY2(memo.contains(QStringLiteral("ERROR: PORT ") + QString::number(port)), qPrintable(memo));
        QVERIFY(memo.contains(QStringLiteral("Mail NETRANSMIS la partenerul O'NEILL ANALIZE SRL")));
        // Two partners were tried, yet the count is 0, since neither mail went out.
        QVERIFY(memo.endsWith(QStringLiteral("S-a incercat transmiterea pentru  0 e-mail-uri.")));
        // Only the refusing server is a sink that can be asked; it must not have accepted a
        // message without a recipient.
        if (sink)
            QCOMPARE(sink->messages().size(), 0);
    }

    // The whole way once with nothing recorded in between: the mail goes over a socket to a local
    // server, which then reports what it received.
    void theSinkReceivesTheStatement()
    {
        services::mail::mailUtilities().setTransport(nullptr);
        test::SmtpSink sink;
        m_fx.exec("update emitent set em_outgoing_email_port = :p where emitent = 'YRK'",
                  db::Params().set("p", sink.port, db::ParamType::Int4));
        auto* f = cauta();
        selecteaza(f, {"FURNIZOR ANALIZE SA"});
        f->btnTrimite->click();
        QCOMPARE(sink.messages().size(), 1);
        const QJsonObject m = sink.messages().first();
        QCOMPARE(m.value("subject").toString(), QStringLiteral("Extras de Cont - ZARIVO COMERT SRL"));
        QCOMPARE(m.value("rcpt_tos").toArray().first().toString(), QStringLiteral("oferte@analize-furnizor.ro"));
        const QJsonObject a = m.value("attachments").toArray().first().toObject();
        QCOMPARE(a.value("filename").toString(), QStringLiteral("ExtrasContD.pdf"));
        // The attachment is decoded and must begin with the signature of a PDF file, so a damaged
        // encoding or an error text in its place would fail.
        QVERIFY(QByteArray::fromBase64(a.value("data").toString().toLatin1()).startsWith("%PDF"));
        QCOMPARE(stamped(), QStringLiteral("FURNIZOR ANALIZE SA"));
    }
};

YRK_TEST_MAIN(TstConfirmareSold)
#include "tst_confirmaresold.moc"
