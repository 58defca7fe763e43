// The article nomenclature sent to the shops' cash registers, against a real
// FTP server on this machine: what blocks it, what is logged, and the name
// the file carries on the server at each step.

#include "ftpfixture.h"
#include "importers/pssnomenclature.h"
#include "importsfixture.h"
#include "platform/ui/form.h"
#include "support/testmain.h"

#include <QPushButton>
#include <QTcpServer>
#include <QTest>

using namespace yrk;
using importers::TfrmTransmitereArtCasaDeMarcatPSS;

// Drives the form's send button from the database state each case sets up, then compares the
// messages shown, the files in the server's HOSTXML folder and the rows of
// log_prosoftsolution_memorare_xml. init() starts the fixtures and points ws_pss at the new
// server, so a case only adds its own articles, folder or address before it calls form() and
// clicks. Results are read straight after click(), with no waiting in between. The cases share m_f
// and m_ftp, which cleanup() stops after each case, data rows included.
class TstPssNomenclature : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void barCodeGate_data();
    void barCodeGate();
    void nothingToSendConnectsNothing();
    void unreachableServerLogsNothing();
    void failedUploadKeepsTheLogRow();

private:
    // A stockable article received by a goods receipt into WAREHOUSE.
    void receive(const QString& articol, const QString& codBare, const QString& warehouse);
    TfrmTransmitereArtCasaDeMarcatPSS* form();
    void pointAt(const QString& address);

    test::ImportsFixture m_f;
    std::unique_ptr<test::FtpServerFixture> m_ftp;
};

void TstPssNomenclature::initTestCase()
{
    test::registerAllForms();
}

// Qt Test runs this before each test function and before each data row of barCodeGate(), so every
// row meets a newly started server that has no HOSTXML folder yet.
void TstPssNomenclature::init()
{
    m_f.startAll();
    m_ftp = std::make_unique<test::FtpServerFixture>();
    QVERIFY2(m_ftp->start(), qPrintable(m_ftp->error()));
    pointAt(m_ftp->address());
    // The demo's own register shop holds articles the register refuses;
    // each test says whether it counts.
    m_f.exec(QStringLiteral("insert into magazie (magazie, den_magazie) values ('AUCHT', 'Magazin Auchan');"
                            "delete from magazie_retail_varu where magazie = 'M02'"));
}

void TstPssNomenclature::cleanup()
{
    m_ftp.reset();
    m_f.stopAll();
}

// An update adds no row, so ws_pss must already hold one. A case may call this again after init()
// to replace the address, as long as it does so before the click.
void TstPssNomenclature::pointAt(const QString& address)
{
    m_f.exec(QStringLiteral("update ws_pss set wsdl_loc = '%1', user_n = 'yrk', psw = 'parola'").arg(address));
}

// The date, type and number are the same in doc and doc_poz, which ties the line to its receipt.
// They are constants, as is cod_art, so a second call in one case would insert the same receipt
// again.
void TstPssNomenclature::receive(const QString& articol, const QString& codBare, const QString& warehouse)
{
    m_f.exec(QStringLiteral(R"(
insert into articol (articol, um, proc_tva, cod_art, cod_bare, pret_vanz_lei, da_nu_stocabil)
values ('%1', 'BUC', 19, 'PSS-1', '%2', 11.9, true);
insert into doc (data_doc, tip_doc, nr_doc, partener, magazie_sursa, tip_doc_fel, moneda, curs)
values (date '2024-03-05', 'NIR', 'PSS-N1', 'ALFA DISTRIBUTIE SRL', '%3', 'Marfa', 'Lei', 1);
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva)
values (date '2024-03-05', 'NIR', 'PSS-N1', 1, '%1', 'BUC', 5, 8, 19);
)")
                 .arg(articol, codBare, warehouse));
}

TfrmTransmitereArtCasaDeMarcatPSS* TstPssNomenclature::form()
{
    auto* f = m_f.shown<TfrmTransmitereArtCasaDeMarcatPSS>(QStringLiteral("TfrmTransmitereArtCasaDeMarcatPSS"));
    // Limits how long a case can hang on the server to 1.5 seconds; it has to be set before the
    // caller clicks.
    f->ftpTimeoutMs = 1500;
    return f;
}

void TstPssNomenclature::barCodeGate_data()
{
    QTest::addColumn<QString>("codBare");
    QTest::addColumn<QString>("warehouse");
    QTest::addColumn<bool>("demoShop");
    QTest::addColumn<bool>("blocked");
    QTest::newRow("12 digits in a register shop") << "594000000021"
                                                  << "AUCHT" << false << true;
    QTest::newRow("wrong check digit") << "5940000000218"
                                       << "AUCHT" << false << true;
    QTest::newRow("letters") << "59400000002X9"
                             << "AUCHT" << false << true;
    // The EAN-13 sum of 594000000021, with weights 1 and 3 in turn, is 5+27+4+2+3 = 41, so the
    // check digit is 9. The same code ending in 8 is the refused row above.
    QTest::newRow("right check digit") << "5940000000219"
                                       << "AUCHT" << false << false;
    // The code is the one refused in the first row; only the receiving warehouse differs, so this
    // pair shows that the gate depends on where the goods are.
    QTest::newRow("12 digits outside the register shops") << "594000000021"
                                                          << "M01" << false << false;
    // The received article is valid here, so the block can only come from the articles of M02,
    // which init() took out of magazie_retail_varu.
    QTest::newRow("the demo shop's refused articles") << "5940000000219"
                                                      << "AUCHT" << true << true;
}

void TstPssNomenclature::barCodeGate()
{
    QFETCH(QString, codBare);
    QFETCH(QString, warehouse);
    QFETCH(bool, demoShop);
    QFETCH(bool, blocked);
    if (demoShop)
        m_f.exec(QStringLiteral("insert into magazie_retail_varu (magazie) values ('M02')"));
    m_ftp->mkdir(QStringLiteral("HOSTXML"));
    receive(QStringLiteral("Ceai PSS 20 plicuri"), codBare, warehouse);
    auto* f = form();
    QCOMPARE(f->btnTransmitere->text(), QStringLiteral("Transmitere  Nomenclatoare XML prin FTP"));
    f->btnTransmitere->click();
    // existing() may give null when the list was never opened, so both branches below test the
    // pointer before they ask for visibility.
    ui::Form* list = ui::FormRegistry::instance().existing(QStringLiteral("TfrmArticoleCodBareNeconforme"));
    const QStringList files = m_ftp->list(QStringLiteral("HOSTXML"));
    const QStringList log =
        m_f.rows(QStringLiteral("select data_transmitere, xml from log_prosoftsolution_memorare_xml"));
    if (blocked) {
        QCOMPARE(m_f.said(), QStringList());
        QVERIFY(list && list->isVisible());
        QCOMPARE(files, QStringList());
        QCOMPARE(log, QStringList());
        return;
    }
    QCOMPARE(m_f.said(), QStringList{"information: Nomenclatorul a fost salvat pe FTP!"});
    QVERIFY(!list || !list->isVisible());
    // One whole file under its final name; the log row holds the same text.
    QCOMPARE(files.size(), 1);
    QVERIFY2(files.first().startsWith(QLatin1String("host")) && files.first().endsWith(QLatin1String(".xml")),
             qPrintable(files.first()));
    QCOMPARE(log.size(), 1);
    // rows() joins the columns with '|'. Section 0 is the time stamp, and section 1 up to the end
    // is the whole XML, even if the XML holds a '|' itself.
    const QString stamp = log.first().section(u'|', 0, 0);
    QCOMPARE(files.first(), QStringLiteral("host%1.xml").arg(stamp));
    const QByteArray sent = m_ftp->read(QStringLiteral("HOSTXML/") + files.first());
    // The file must start without a UTF-8 byte order mark; fromUtf8() would drop one, so the
    // comparison with the log below would not notice it.
    QVERIFY(!sent.startsWith("\xEF\xBB\xBF"));
    QCOMPARE(QString::fromUtf8(sent), log.first().section(u'|', 1));
    QVERIFY(sent.contains("CodBare=\"" + codBare.toUtf8() + "\""));
    QVERIFY(sent.contains("Denumire=\"Ceai PSS 20 plicuri\""));
    QVERIFY(sent.contains("Pret=\"11.90\""));
}

void TstPssNomenclature::nothingToSendConnectsNothing()
{
    // The folder is there, so an empty listing below means that no file was written, not that
    // there was no place for one.
    m_ftp->mkdir(QStringLiteral("HOSTXML"));
    m_f.exec(QStringLiteral("update articol set da_nu_stocabil = false"));
    form()->btnTransmitere->click();
    QCOMPARE(m_f.said(), QStringList{"error: Nu sunt articole de transmis!"});
    QCOMPARE(m_ftp->list(QStringLiteral("HOSTXML")), QStringList());
    QCOMPARE(m_f.value(QStringLiteral("select count(*) from log_prosoftsolution_memorare_xml")), QStringLiteral("0"));
}

void TstPssNomenclature::unreachableServerLogsNothing()
{
    // Listening without a port number makes the system pick a free one. Once the socket is closed
    // nothing answers there, so the connection is refused.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    pointAt(QStringLiteral("127.0.0.1:%1").arg(port));
    form()->btnTransmitere->click();
    const QStringList s = m_f.said();
    QCOMPARE(s.size(), 1);
    // Only the two ends of the message are compared; whatever stands between them is left open.
    QVERIFY2(s.first().startsWith(QLatin1String("error: Err Fatala: "))
                 && s.first().endsWith(QLatin1String("Conectarea pe FTP nu functioneaza, contactati de urgenta colegii "
                                                     "de la PSS. Marfa nu mai poate fi vanduta!")),
             qPrintable(s.first()));
    QCOMPARE(m_f.value(QStringLiteral("select count(*) from log_prosoftsolution_memorare_xml")), QStringLiteral("0"));
}

void TstPssNomenclature::failedUploadKeepsTheLogRow()
{
    // No HOSTXML folder on the server: the store is refused.
    form()->btnTransmitere->click();
    const QStringList s = m_f.said();
    QCOMPARE(s.size(), 1);
    QVERIFY2(s.first().startsWith(QLatin1String("error: Err Fatala: "))
                 && s.first().endsWith(QLatin1String("Nomenclatorul nu a putut fi scris pe FTP!")),
             qPrintable(s.first()));
    // An unreachable server leaves no log row, while a refused store leaves one with the XML in
    // it: the log row does not depend on the upload succeeding.
    QCOMPARE(m_f.value(QStringLiteral("select count(*) from log_prosoftsolution_memorare_xml where xml like "
                                      "'<?xml%'")),
             QStringLiteral("1"));
    // The form must not create the missing folder by itself.
    QVERIFY(!m_ftp->exists(QStringLiteral("HOSTXML")));
}

YRK_TEST_MAIN(TstPssNomenclature)
#include "tst_pssnomenclature.moc"
