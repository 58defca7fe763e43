// The XML files of the cash registers and of the shop system, fetched from a
// real FTP server on this machine: which names are taken, where they go on
// the server, what the log keeps, and what the processing makes of them.

#include "core/frmmenufurnizor.h"
#include "ftpfixture.h"
#include "importers/xmlftp.h"
#include "importsfixture.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/form.h"
#include "support/testmain.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QStringEncoder>
#include <QTcpServer>
#include <QTest>

using namespace yrk;
using importers::XmlFtpImportForm;

namespace {

// Returns the file's raw bytes, with no decoding, so the server gets a sample in whatever encoding
// it was saved in. YRK_SOURCE_DIR is joined to the path by the preprocessor, so it has to be
// defined as a string literal.
QByteArray readSample(const char* name)
{
    QFile f(QStringLiteral(YRK_SOURCE_DIR "/db/samples/") + QString::fromLatin1(name));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The date is fixed and the number is the one placeholder, so two receipts built with the same
// number count as the same document, whatever their file names. The article has to be one the test
// database knows: the processing test swaps it for "Nu exista" to get a refusal.
const char* const kPssBon = R"(<?xml version="1.0" encoding="UTF-8"?>
<Bon Data="2024-03-05" Numar="%1" Magazie="M02"><Linie Articol="Consultanta fiscala" Cant="1" Pret="50"/></Bon>)";

// The template is plain ASCII, so reading it as Latin-1 loses nothing. The number is put in
// afterwards as Unicode and the whole is written as UTF-8, which keeps the bytes in step with the
// encoding the template declares, even for a number such as "Piaţa-16".
QByteArray bon(const QString& nr)
{
    return QString::fromLatin1(kPssBon).arg(nr).toUtf8();
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data supplies
// the rows for the slot of the same name, and init() and cleanup() run around each row, so no row
// sees the files or log entries of another.
class TstXmlFtp : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void launchersShowTheirMembers();
    void fetchTakesItsNamesAndMovesThem_data();
    void fetchTakesItsNamesAndMovesThem();
    void refusedFileIsLoggedAndFetchedAgain();
    void failedMoveLeavesTheFileUnstored();
    void unreachableServer_data();
    void unreachableServer();
    void processingAllThenCurrent();
    void currentOnAnEmptyGridCallsNothing();
    void deletingTheLog_data();
    void deletingTheLog();
    void filterIsResetAtEachShowing();
    void textIsDecodedByItsDeclaration();
    void badProviderFilesAreLeftOnTheServer();
    void aRefusedDataKlasFileIsShownAndDeleted_data();
    void aRefusedDataKlasFileIsShownAndDeleted();
    void aPortOutOfRangeIsRefused_data();
    void aPortOutOfRangeIsRefused();
    void theStockStepTakesReceiptsWithoutAStockDate();

private:
    // The default password is the one the successful fetches log in with; only the wrong password
    // case passes another.
    void pointAt(const QString& table, const QString& address, const QString& password = QStringLiteral("parola"));

    test::ImportsFixture m_f;
    // Held by pointer so that init() can build a new server for each test and cleanup() can end it
    // before the rest of the fixture stops.
    std::unique_ptr<test::FtpServerFixture> m_ftp;
};

void TstXmlFtp::initTestCase()
{
    // Once is enough for the whole run. The tests reach the forms by class name, so the names have
    // to be registered before the first test asks for one.
    test::registerAllForms();
}

void TstXmlFtp::init()
{
    // The order matters: pointAt() runs SQL through this fixture, so it has to be started first,
    // and the address to write is asked of the server after its start.
    m_f.startAll();
    m_ftp = std::make_unique<test::FtpServerFixture>();
    // A failure here ends init(), and Qt Test then skips the test function instead of running it
    // without a server.
    QVERIFY2(m_ftp->start(), qPrintable(m_ftp->error()));
    // The two families of forms read their server from different tables. Both are pointed at the
    // same fixture, so a test can use either kind of form without further setup.
    pointAt(QStringLiteral("ws_pss"), m_ftp->address());
    pointAt(QStringLiteral("config_dataklas"), m_ftp->address());
}

void TstXmlFtp::cleanup()
{
    // Taken down in the reverse order of init().
    m_ftp.reset();
    m_f.stopAll();
}

void TstXmlFtp::pointAt(const QString& table, const QString& address, const QString& password)
{
    // There is no where clause, so the whole table gets the new address. The three values are
    // filled in by one arg() call, so a percent sign inside one of them is not taken for a
    // placeholder.
    m_f.exec(QStringLiteral("update %1 set wsdl_loc = '%2', user_n = 'yrk', psw = '%3'").arg(table, address, password));
}

void TstXmlFtp::launchersShowTheirMembers()
{
    // The members are listed in the order of the launcher's buttons, because the loop below pairs
    // them by index.
    struct Menu {
        const char* entry;
        const char* launcher;
        QStringList members;
    };
    const Menu menus[] = {
        {"Import date de la casa de marcat PSS",
         "TfrmImportDateCasaDeMarcatPSS",
         {"TfrmImportBC_CasaMarcatPSS_XML", "TfrmImportFactCI_CasaMarcatPSS_XML"}},
        {"Import XML DataKlas",
         "TfrmImportXMLDataKlas",
         {"TfrmImportXMLDataKlas_BC", "TfrmImportXMLDataKlas_FactFI", "TfrmImportXMLDataKlas_Incasari"}},
    };
    for (const auto& [entry, cls, members] : menus) {
        core::frmMenuFurnizor->openMenuEntry(QString::fromLatin1(entry));
        // The cast gives null both for a form that was not opened and for one that is not a
        // launcher, so the check below covers the two cases.
        auto* launcher =
            qobject_cast<importers::LauncherForm*>(ui::FormRegistry::instance().existing(QString::fromLatin1(cls)));
        QVERIFY2(launcher && launcher->isVisible(), entry);
        // A mismatch leaves the test at once, so the loop never indexes past the last button.
        QCOMPARE(launcher->buttons.size(), members.size());
        for (int i = 0; i < members.size(); ++i) {
            launcher->buttons[i]->click();
            ui::Form* f = ui::FormRegistry::instance().existing(members[i]);
            QVERIFY2(f && f->isVisible(), qPrintable(members[i]));
        }
    }
    // Opening the launchers and their members must not bring up a single message.
    QCOMPARE(m_f.said(), QStringList());
}

void TstXmlFtp::fetchTakesItsNamesAndMovesThem_data()
{
    // An empty folder stands for the login folder itself, where the DataKlas members look. The
    // slashes are part of the values because the test joins folder and file name directly.
    QTest::addColumn<QString>("cls");
    QTest::addColumn<QString>("folder"); // relative, with its slash
    QTest::addColumn<QString>("done");   // relative, with its slash
    QTest::addColumn<QString>("taken");  // the member's file
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("skipped"); // names left in the folder
    QTest::addColumn<QString>("log");
    QTest::addColumn<QString>("message");

    // Left behind by each member: one has another extension, the other an extension in mixed case.
    // Wholly upper or lower case is accepted, as BON_0001.XML and fact_0001.xml show below.
    const QStringList common = {QStringLiteral("citeste.txt"), QStringLiteral("mixt.Xml")};
    QTest::newRow("PSS receipts") << "TfrmImportBC_CasaMarcatPSS_XML"
                                  << "TLOGXML/"
                                  << "TLOGXML/BCasaPreluate/"
                                  << "BON_0001.XML" << readSample("pss_bon.xml") << common
                                  << "log_prosoftsolution_import_bc_xml"
                                  << "Fisierele XML pentru BCasa au fost importate!";
    QTest::newRow("PSS invoices") << "TfrmImportFactCI_CasaMarcatPSS_XML"
                                  << "INVCXML/"
                                  << "INVCXML/FactCIPreluate/"
                                  << "fact_0001.xml" << readSample("pss_factura.xml") << common
                                  << "log_prosoftsolution_import_fact_xml"
                                  << "Fisierele XML pentru FactCI au fost importate!";
    // The prefix is compared with its case.
    QTest::newRow("DataKlas receipts") << "TfrmImportXMLDataKlas_BC"
                                       << ""
                                       << "okXML/"
                                       << "bon_casa_0001.xml" << readSample("bon_casa_0001.xml")
                                       << (common + QStringList{"Bon_casa_0002.xml", "factura_furnizor_9.xml"})
                                       << "log_dataklas_import_bc_xml"
                                       << "Fisierele XML pentru BCasa/FactCI au fost importate!";
    // This member writes to the same log table as the DataKlas receipts, so the prefix of the file
    // name keeps their files apart: bon_casa_7.xml has to stay for the other member.
    QTest::newRow("DataKlas supplier invoices")
        << "TfrmImportXMLDataKlas_FactFI"
        << ""
        << "okXML/"
        << "factura_furnizor_0001.xml" << readSample("factura_furnizor_0001.xml")
        << (common + QStringList{"bon_casa_7.xml"}) << "log_dataklas_import_bc_xml"
        << "Fisierele XML pentru FactFI au fost importate!";
    // Here the expected prefix begins with a capital, so tipuri_incasari_2.xml is left although
    // only one letter differs.
    QTest::newRow("DataKlas collections")
        << "TfrmImportXMLDataKlas_Incasari"
        << ""
        << "okXML/"
        << "Tipuri_incasari_0001.xml" << readSample("Tipuri_incasari_0001.xml")
        << (common + QStringList{"tipuri_incasari_2.xml"}) << "log_dataklas_import_incasari_xml"
        << "Fisierele XML pentru incasari au fost importate!";
}

// Stored content is compared inside the database, with apostrophes doubled so the XML can stand in
// an SQL literal. The single result t|t|<null> says three things at once: the text is equal, the
// row is not processed yet, and no error was noted. A second log row would add a second result and
// fail the comparison.
void TstXmlFtp::fetchTakesItsNamesAndMovesThem()
{
    QFETCH(QString, cls);
    QFETCH(QString, folder);
    QFETCH(QString, done);
    QFETCH(QString, taken);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, skipped);
    QFETCH(QString, log);
    QFETCH(QString, message);

    // The fetch does not create the done folder, and without it the move fails, so it has to be
    // there first.
    m_ftp->mkdir(done);
    m_ftp->put(folder + taken, content);
    for (const QString& s : skipped)
        m_ftp->put(folder + s, "<nu/>");
    XmlFtpImportForm* f = m_f.shown<XmlFtpImportForm>(cls);
    QVERIFY(f);
    f->btnFetch->click();
    // Skipped names are not failures: the message stays an "information" and does not mention
    // them.
    QCOMPARE(m_f.said(), QStringList{QStringLiteral("information: ") + message});

    // Moved into the done folder, the others left where they were.
    QVERIFY(m_ftp->exists(done + taken));
    QVERIFY(!m_ftp->exists(folder + taken));
    for (const QString& s : skipped)
        QVERIFY2(m_ftp->exists(folder + s), qPrintable(s));
    // Stored whole, unprocessed, and shown.
    QCOMPARE(
        m_f.rows(QStringLiteral("select %1 = '%2', data_preluare is null, err_preluare from %3")
                     .arg(f->spec().xmlColumn, QString::fromUtf8(content).replace(u'\'', QStringLiteral("''")), log)),
        QStringList{QStringLiteral("t|t|<null>")});
    // The grid is not refreshed by the test, so this also shows that the fetch reloads it. One
    // record means the skipped names left no trace in the log.
    QCOMPARE(f->grdLog->recordCount(), 1);
}

void TstXmlFtp::refusedFileIsLoggedAndFetchedAgain()
{
    m_ftp->mkdir(QStringLiteral("TLOGXML/BCasaPreluate"));
    // The name qualifies for the fetch, so the refusal comes from the content, which breaks off
    // inside an attribute.
    m_ftp->put(QStringLiteral("TLOGXML/stricat.xml"), "<Bon Data=");
    XmlFtpImportForm* f = m_f.shown<XmlFtpImportForm>(QStringLiteral("TfrmImportBC_CasaMarcatPSS_XML"));
    f->btnFetch->click();
    // A refused file is not reported as imported.
    const QStringList said = m_f.said();
    QCOMPARE(said.size(), 1);
    QVERIFY2(said.first().startsWith(QStringLiteral("warning: Fisiere XML preluate: 0. Nepreluate, raman pe serverul "
                                                    "FTP: 1.\nstricat.xml: Fisierul stricat.xml nu este")),
             qPrintable(said.first()));
    QVERIFY(m_ftp->exists(QStringLiteral("TLOGXML/stricat.xml")));
    // With no document type to read, tip_doc holds the file name. The 43 characters are the 15 of
    // "XML nepreluat! " plus the 28 of "Fisierul stricat.xml nu este"; the parser's own wording
    // after them is left out of the comparison.
    const QStringList rows =
        m_f.rows(QStringLiteral("select tip_doc, xml_prosoftsolution, data_doc is null, left(err_preluare, 43) from "
                                "log_prosoftsolution_import_bc_xml"));
    QCOMPARE(rows, QStringList{"stricat.xml|<Bon Data=|t|XML nepreluat! Fisierul stricat.xml nu este"});
    // The next fetch tries it again.
    f->btnFetch->click();
    // A new attempt adds its own row and leaves the earlier one, so the count goes from 1 to 2.
    QCOMPARE(m_f.value(QStringLiteral("select count(*) from log_prosoftsolution_import_bc_xml")), QStringLiteral("2"));
}

void TstXmlFtp::failedMoveLeavesTheFileUnstored()
{
    // No done folder: the move fails, so the file is not kept as stored.
    m_ftp->put(QStringLiteral("TLOGXML/bon1.xml"), bon(QStringLiteral("B-1")));
    XmlFtpImportForm* f = m_f.shown<XmlFtpImportForm>(QStringLiteral("TfrmImportBC_CasaMarcatPSS_XML"));
    f->btnFetch->click();
    const QStringList said = m_f.said();
    QCOMPARE(said.size(), 1);
    // Only the start is compared; the reason for the failed move follows the colon and is left
    // open.
    QVERIFY2(said.first().startsWith(QStringLiteral("warning: Fisiere XML preluate: 0. Nepreluate, raman pe serverul "
                                                    "FTP: 1.\nbon1.xml: ")),
             qPrintable(said.first()));
    QVERIFY(m_ftp->exists(QStringLiteral("TLOGXML/bon1.xml")));
    // The receipt itself is valid, yet nr_doc is null: what was stored for B-1 did not survive the
    // failed move, and a refusal row with the file name took its place. The 15 characters compared
    // include the space after the exclamation mark.
    QCOMPARE(m_f.rows(QStringLiteral("select tip_doc, nr_doc, left(err_preluare, 15) from "
                                     "log_prosoftsolution_import_bc_xml")),
             QStringList{"bon1.xml|<null>|XML nepreluat! "});
    // Once the folder is there, the same file is stored and moved.
    m_ftp->mkdir(QStringLiteral("TLOGXML/BCasaPreluate"));
    // Were anything of B-1 still stored from the first attempt, this fetch would refuse it as a
    // document already taken.
    f->btnFetch->click();
    QVERIFY(m_ftp->exists(QStringLiteral("TLOGXML/BCasaPreluate/bon1.xml")));
    QCOMPARE(
        m_f.rows(QStringLiteral("select nr_doc from log_prosoftsolution_import_bc_xml where err_preluare is null")),
        QStringList{"B-1"});
}

void TstXmlFtp::unreachableServer_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("wrong password") << "password";
    QTest::newRow("nothing listening") << "closed";
    QTest::newRow("server that never answers") << "silent";
}

void TstXmlFtp::unreachableServer()
{
    QFETCH(QString, how);
    m_ftp->mkdir(QStringLiteral("TLOGXML/BCasaPreluate"));
    m_ftp->put(QStringLiteral("TLOGXML/bon1.xml"), bon(QStringLiteral("B-1")));
    // Clients can connect to it, but nothing ever writes the FTP greeting, so the fetch can end
    // only by its timeout. It is declared out here to stay alive through the click.
    QTcpServer silent;
    if (how == QLatin1String("password")) {
        pointAt(QStringLiteral("ws_pss"), m_ftp->address(), QStringLiteral("gresita"));
    } else {
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        // Read before the close, because a closed server reports port 0. For the "closed" case
        // this gives a port that was free a moment ago and has no listener now.
        const quint16 port = silent.serverPort();
        if (how == QLatin1String("closed"))
            silent.close();
        pointAt(QStringLiteral("ws_pss"), QStringLiteral("127.0.0.1:%1").arg(port));
    }
    XmlFtpImportForm* f = m_f.shown<XmlFtpImportForm>(QStringLiteral("TfrmImportBC_CasaMarcatPSS_XML"));
    // Has to be set before the click, which runs the whole fetch. The limit of 20000 ms below
    // leaves room for several waits of 1500 ms in a row, but not for a fetch that hangs.
    f->ftpTimeoutMs = 1500;
    QElapsedTimer t;
    t.start();
    f->btnFetch->click();
    QVERIFY(t.elapsed() < 20000);
    const QStringList s = m_f.said();
    QCOMPARE(s.size(), 1);
    // "error: " is 7 characters long, so a size above 10 asks for at least 4 characters of actual
    // text.
    QVERIFY2(s.first().startsWith(QLatin1String("error: ")) && s.first().size() > 10, qPrintable(s.first()));
    QVERIFY(m_ftp->exists(QStringLiteral("TLOGXML/bon1.xml")));
    // No file was reached, so nothing is logged, unlike a refused file, which gets a row.
    QCOMPARE(m_f.value(QStringLiteral("select count(*) from log_prosoftsolution_import_bc_xml")), QStringLiteral("0"));
}

void TstXmlFtp::processingAllThenCurrent()
{
    m_ftp->mkdir(QStringLiteral("TLOGXML/BCasaPreluate"));
    m_ftp->put(QStringLiteral("TLOGXML/b1.xml"), bon(QStringLiteral("B-1")));
    m_ftp->put(QStringLiteral("TLOGXML/b2.xml"), bon(QStringLiteral("B-2")));
    XmlFtpImportForm* f = m_f.shown<XmlFtpImportForm>(QStringLiteral("TfrmImportBC_CasaMarcatPSS_XML"));
    f->btnFetch->click();
    // Discards the message of the fetch; otherwise it would stand beside the "OK" checked further
    // down.
    m_f.said();
    QCOMPARE(f->grdLog->recordCount(), 2);
    // A row the function refuses keeps its reason; the others are processed.
    m_f.exec(QStringLiteral("update log_prosoftsolution_import_bc_xml set xml_prosoftsolution = "
                            "replace(xml_prosoftsolution, 'Consultanta fiscala', 'Nu exista') where nr_doc = 'B-2'"));
    // One "OK" is expected although B-2 is refused: the refusal is told in the log row and not in
    // the message.
    f->btnAll->click();
    QCOMPARE(m_f.said(), QStringList{"information: OK"});
    // B-2 keeps an empty data_preluare, which leaves it open for another attempt. The dash stands
    // for a row without an error, and 30 characters reach just past the name of the article.
    QCOMPARE(m_f.rows(QStringLiteral("select nr_doc, data_preluare is not null, coalesce(left(err_preluare, 30), '-') "
                                     "from log_prosoftsolution_import_bc_xml order by nr_doc")),
             (QStringList{"B-1|t|-", "B-2|f|Linia 1: articolul Nu exista n"}));
    // The receipt was made and taken out of stock by the stock step.
    QCOMPARE(m_f.rows(QStringLiteral("select nr_doc, partener is null, data_stoc is not null from doc where tip_doc = "
                                     "'B_Casa' order by nr_doc")),
             QStringList{"B-1|t|t"});
    // B-1 is now processed and falls out of the grid's filter. B-2 is the only row left, which
    // makes it the current one for the button below.
    QCOMPARE(f->grdLog->recordCount(), 1);

    // Mended in the log, the current row is processed on its own.
    m_f.exec(QStringLiteral("update log_prosoftsolution_import_bc_xml set xml_prosoftsolution = "
                            "replace(xml_prosoftsolution, 'Nu exista', 'Consultanta fiscala') where nr_doc = 'B-2'"));
    f->btnCurrent->click();
    QCOMPARE(m_f.said(), QStringList{"information: OK"});
    QCOMPARE(m_f.rows(QStringLiteral("select nr_doc, data_stoc is not null from doc where tip_doc = 'B_Casa' order by "
                                     "nr_doc")),
             (QStringList{"B-1|t", "B-2|t"}));
}

void TstXmlFtp::currentOnAnEmptyGridCallsNothing()
{
    // The row is marked as processed, so the table is not empty while the grid is.
    m_f.exec(
        QStringLiteral("insert into log_dataklas_import_bc_xml (data_log, data_doc, tip_doc, nr_doc, xml_dataklas, "
                       "data_preluare) values ('1', date '2024-03-01', 'B_Casa', 'X', '<x/>', now())"));
    XmlFtpImportForm* f = m_f.shown<XmlFtpImportForm>(QStringLiteral("TfrmImportXMLDataKlas_BC"));
    QCOMPARE(f->grdLog->recordCount(), 0); // the processed row is filtered out
    f->btnCurrent->click();
    // Not even an "OK" is shown: with no current row the button does nothing at all. The count
    // below makes sure the hidden row was not processed instead.
    QCOMPARE(m_f.said(), QStringList());
    QCOMPARE(m_f.value(QStringLiteral("select count(*) from doc where tip_doc = 'B_Casa'")), QStringLiteral("0"));
}

void TstXmlFtp::deletingTheLog_data()
{
    // The same three rows are put in each time; the cases differ in which of them may go.
    QTest::addColumn<QString>("cls");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("left"); // tip_doc|processed of the rows left
    QTest::newRow("PSS receipts: everything")
        << "TfrmImportBC_CasaMarcatPSS_XML" << true << "Sunteti sigur ca doriti stergerea log-ului ?" << QStringList();
    QTest::newRow("PSS receipts: No keeps everything")
        << "TfrmImportBC_CasaMarcatPSS_XML" << false << "Sunteti sigur ca doriti stergerea log-ului ?"
        << QStringList{"B_Casa|f", "B_Casa|t", "FactFI|f"};
    // The log table is shared, so this member removes only its own unprocessed rows: the processed
    // receipt and the supplier invoice stay.
    QTest::newRow("DataKlas receipts: their unprocessed rows")
        << "TfrmImportXMLDataKlas_BC" << true
        << "Sunteti sigur ca doriti stergerea XML-urilor pentru FactCI si BC nepreluate?"
        << QStringList{"B_Casa|t", "FactFI|f"};
    QTest::newRow("DataKlas supplier invoices: their unprocessed rows")
        << "TfrmImportXMLDataKlas_FactFI" << true
        << "Sunteti sigur ca doriti stergerea XML-urilor pentru FactFI nepreluate?"
        << QStringList{"B_Casa|f", "B_Casa|t"};
}

void TstXmlFtp::deletingTheLog()
{
    QFETCH(QString, cls);
    QFETCH(bool, yes);
    QFETCH(QString, question);
    QFETCH(QStringList, left);
    XmlFtpImportForm* f = m_f.shown<XmlFtpImportForm>(cls);
    // The table name comes from the form, so the form has to be shown before the rows are put in.
    // The delete therefore also has to work for rows that came after the grid was first loaded.
    const QString log = f->spec().logTable;
    // One unprocessed receipt, one processed receipt and one unprocessed supplier invoice. The
    // values '1' to '3' in data_log fix the order in which the remaining rows are read back.
    m_f.exec(QStringLiteral("insert into %1 (data_log, tip_doc, nr_doc, data_preluare) values ('1', 'B_Casa', 'A', "
                            "null), ('2', 'B_Casa', 'B', now()), ('3', 'FactFI', 'C', null)")
                 .arg(log));
    // Set before the click, because the question is asked and answered while the click is still
    // running.
    m_f.dialogs().answerQuestion(yes);
    f->btnDelete->click();
    QCOMPARE(m_f.said(), QStringList{QStringLiteral("question: ") + question});
    QCOMPARE(m_f.rows(QStringLiteral("select tip_doc, data_preluare is not null from %1 order by data_log").arg(log)),
             left);
}

void TstXmlFtp::filterIsResetAtEachShowing()
{
    // One row the filter lets through and one it hides, so the counts 1 and 2 tell whether the
    // filter is on.
    m_f.exec(
        QStringLiteral("insert into log_prosoftsolution_import_fact_xml (data_log, tip_doc, nr_doc, data_preluare) "
                       "values ('1', 'FactCI', 'A', null), ('2', 'FactCI', 'B', now())"));
    XmlFtpImportForm* f = m_f.shown<XmlFtpImportForm>(QStringLiteral("TfrmImportFactCI_CasaMarcatPSS_XML"));
    QCOMPARE(f->grdLog->recordCount(), 1);
    f->grdLog->clearFilter();
    QCOMPARE(f->grdLog->recordCount(), 2);
    // Closing does not destroy the form: the same object is shown again, and only the second
    // showing can have put the filter back.
    f->close();
    f->show();
    QCOMPARE(f->grdLog->recordCount(), 1);
    QVERIFY(f->grdLog->isFilterActive());
}

void TstXmlFtp::textIsDecodedByItsDeclaration()
{
    m_ftp->mkdir(QStringLiteral("okXML"));
    // "ş" in code page 1250, as the declaration says.
    const QByteArray cp1250 = "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n<Document Tip=\"B_Casa\" "
                              "Data=\"2024-03-06\" Numar=\"Bra\xba"
                              "ov\" Magazie=\"M02\"><Linie Articol=\"Consultanta fiscala\" Cant=\"1\" "
                              "Pret=\"1\"/></Document>";
    // Byte 0xBA is "ş" (U+015F) in code page 1250 but "º" in Latin-1, so a wrong decoder would
    // show up in the stored number.
    m_ftp->put(QStringLiteral("bon_casa_1.xml"), cp1250);
    // A byte-order mark wins over everything else.
    QByteArray utf16 = QByteArray("\xFF\xFE");
    // The declaration names no encoding, which by the XML rules would mean UTF-8; only the mark FF
    // FE tells that the text is UTF-16.
    const QString text = QStringLiteral("<?xml version=\"1.0\"?><Document Tip=\"B_Casa\" Data=\"2024-03-07\" "
                                        "Numar=\"Pia\u021Ba\" Magazie=\"M02\"/>");
    // Two bytes for each code unit, without the closing zero. utf16() gives the machine's own byte
    // order, which has to be little-endian to agree with the mark.
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    m_ftp->put(QStringLiteral("bon_casa_2.xml"), utf16);
    m_f.shown<XmlFtpImportForm>(QStringLiteral("TfrmImportXMLDataKlas_BC"))->btnFetch->click();
    m_f.said();
    QCOMPARE(
        m_f.rows(QStringLiteral("select nume_fisier, nr_doc from log_dataklas_import_bc_xml order by nume_fisier")),
        (QStringList{QStringLiteral("bon_casa_1.xml|Bra\u015Fov"), QStringLiteral("bon_casa_2.xml|Pia\u021Ba")}));
}

// A small corpus of what providers get wrong: a NUL byte, UTF-16 text, a
// folder named like a file, a receipt sent twice and a file that is no XML.
void TstXmlFtp::badProviderFilesAreLeftOnTheServer()
{
    m_ftp->mkdir(QStringLiteral("TLOGXML/BCasaPreluate"));
    // Taken in a first fetch of its own, so that B-1 is already in the log when its copy arrives
    // below.
    m_ftp->put(QStringLiteral("TLOGXML/b1.xml"), bon(QStringLiteral("B-1")));
    XmlFtpImportForm* f = m_f.shown<XmlFtpImportForm>(QStringLiteral("TfrmImportBC_CasaMarcatPSS_XML"));
    f->btnFetch->click();
    QCOMPARE(m_f.said(), QStringList{"information: Fisierele XML pentru BCasa au fost importate!"});

    QByteArray withNul = bon(QStringLiteral("N-1"));
    // The length is given because a plain "\0" literal would make an empty array and insert
    // nothing.
    withNul.insert(withNul.indexOf("<Bon"), QByteArray("\0", 1));
    m_ftp->put(QStringLiteral("TLOGXML/nul.xml"), withNul);
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    // The declaration is rewritten to match the bytes, so this is a correct file in an unusual
    // encoding and the one in this batch that must be taken.
    m_ftp->put(QStringLiteral("TLOGXML/utf16.xml"),
               utf16(QString::fromUtf8(bon(QStringLiteral("Piaţa-16")))
                         .replace(QStringLiteral("encoding=\"UTF-8\""), QStringLiteral("encoding=\"UTF-16\""))));
    m_ftp->mkdir(QStringLiteral("TLOGXML/dosar.xml"));
    // Same number and date under a new name: the duplicate has to be found by the content, not by
    // the file name.
    m_ftp->put(QStringLiteral("TLOGXML/b1_din_nou.xml"), bon(QStringLiteral("B-1")));
    m_ftp->put(QStringLiteral("TLOGXML/stricat.xml"), "<Bon Data=");

    f->btnFetch->click();
    const QStringList said = m_f.said();
    QCOMPARE(said.size(), 1);
    // The first line holds the totals: 1 taken (utf16.xml) and 3 left (the copy, the NUL file and
    // the broken one). The folder dosar.xml is in neither number.
    QStringList lines = said.first().split(u'\n');
    QCOMPARE(lines.takeFirst(),
             QStringLiteral("warning: Fisiere XML preluate: 1. Nepreluate, raman pe serverul FTP: 3."));
    // Sorted so that the checks by index do not depend on the order in which the server lists its
    // files.
    lines.sort();
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0), QStringLiteral("b1_din_nou.xml: Documentul B_Casa B-1 din 05.03.2024 a fost deja preluat"));
    QCOMPARE(lines.at(1),
             QStringLiteral("nul.xml: Un text trimis bazei de date contine caracterul NUL (cod 0), pe care "
                            "baza de date nu il poate pastra; operatia nu s-a facut."));
    QVERIFY2(lines.at(2).startsWith(QStringLiteral("stricat.xml: Fisierul stricat.xml nu este un document XML valid")),
             qPrintable(lines.at(2)));

    // What was refused stays on the server as it was; the folder is left alone.
    QCOMPARE(m_ftp->read(QStringLiteral("TLOGXML/nul.xml")), withNul);
    QCOMPARE(m_ftp->list(QStringLiteral("TLOGXML")),
             (QStringList{"BCasaPreluate", "b1_din_nou.xml", "dosar.xml", "nul.xml", "stricat.xml"}));
    QCOMPARE(m_ftp->list(QStringLiteral("TLOGXML/BCasaPreluate")), (QStringList{"b1.xml", "utf16.xml"}));
    // Refused rows have no nr_doc, so the file name in tip_doc stands in for it. The "C" collation
    // sorts by bytes, which puts the capitals of B-1 and Piaţa-16 before the lower-case file names
    // on any machine. The NUL file alone has no XML stored, since the text column cannot hold that
    // character.
    QCOMPARE(m_f.rows(QStringLiteral("select coalesce(nr_doc, tip_doc), xml_prosoftsolution is null, "
                                     "coalesce(left(err_preluare, 40), '-') from log_prosoftsolution_import_bc_xml "
                                     "order by coalesce(nr_doc, tip_doc) collate \"C\"")),
             (QStringList{"B-1|f|-", "Piaţa-16|f|-", "b1_din_nou.xml|f|XML nepreluat! Documentul B_Casa B-1 din",
                          "nul.xml|t|XML nepreluat! Un text trimis bazei de d",
                          "stricat.xml|f|XML nepreluat! Fisierul stricat.xml nu e"}));

    // Processing all turns the stored files into receipts once each and
    // leaves the reasons of the refused ones as they were.
    const QStringList reasons = m_f.rows(QStringLiteral(
        "select err_preluare from log_prosoftsolution_import_bc_xml where data_doc is null order by data_log"));
    // Guards the comparison below, which would also pass on two empty lists.
    QCOMPARE(reasons.size(), 3);
    f->btnAll->click();
    QCOMPARE(m_f.said(), QStringList{"information: OK"});
    QCOMPARE(
        m_f.rows(QStringLiteral("select err_preluare from log_prosoftsolution_import_bc_xml where data_doc is null "
                                "order by data_log")),
        reasons);
    QCOMPARE(m_f.rows(QStringLiteral("select nr_doc from doc where tip_doc = 'B_Casa' order by nr_doc")),
             (QStringList{"B-1", "Piaţa-16"}));
    // The refused rows must not be marked as processed either, so only B-1 and Piaţa-16 count.
    QCOMPARE(m_f.value(QStringLiteral("select count(*) from log_prosoftsolution_import_bc_xml "
                                      "where data_preluare is not null")),
             QStringLiteral("2"));
}

void TstXmlFtp::aRefusedDataKlasFileIsShownAndDeleted_data()
{
    // The two members that share a log table are each tried as owner and as onlooker.
    QTest::addColumn<QString>("cls");
    QTest::addColumn<QString>("other"); // the member sharing the log table
    QTest::addColumn<QString>("name");
    QTest::newRow("receipts") << "TfrmImportXMLDataKlas_BC"
                              << "TfrmImportXMLDataKlas_FactFI"
                              << "bon_casa_9.xml";
    QTest::newRow("supplier invoices") << "TfrmImportXMLDataKlas_FactFI"
                                       << "TfrmImportXMLDataKlas_BC"
                                       << "factura_furnizor_9.xml";
}

void TstXmlFtp::aRefusedDataKlasFileIsShownAndDeleted()
{
    QFETCH(QString, cls);
    QFETCH(QString, other);
    QFETCH(QString, name);
    m_ftp->mkdir(QStringLiteral("okXML"));
    // Well-formed XML with the right prefix but no number and no date. Both cases send this same
    // content, so the document type inside cannot tell whose file it is; the name has to.
    m_ftp->put(name, "<Document Tip=\"B_Casa\"/>");
    XmlFtpImportForm* f = m_f.shown<XmlFtpImportForm>(cls);
    f->btnFetch->click();
    QCOMPARE(m_f.said(),
             QStringList{QStringLiteral("warning: Fisiere XML preluate: 0. Nepreluate, raman pe serverul FTP: 1.\n%1: "
                                        "Fisierul %1: documentul nu are tipul, numarul sau data")
                             .arg(name)});
    QVERIFY(m_ftp->exists(name));
    QCOMPARE(m_f.rows(QStringLiteral("select nume_fisier, tip_doc from log_dataklas_import_bc_xml")),
             QStringList{name + QStringLiteral("|<null>")});
    // Its own member shows it; the other member of the table does not.
    QCOMPARE(f->grdLog->recordCount(), 1);
    XmlFtpImportForm* o = m_f.shown<XmlFtpImportForm>(other);
    // Loads the rows again, so that an empty grid means the filter hid the row and not that the
    // data was old.
    o->dsLog->refresh();
    QCOMPARE(o->grdLog->recordCount(), 0);
    m_f.dialogs().answerQuestion(true);
    o->btnDelete->click();
    m_f.said();
    // The onlooker's delete, though confirmed, must not reach a row that its own grid does not
    // show.
    QCOMPARE(m_f.value(QStringLiteral("select count(*) from log_dataklas_import_bc_xml")), QStringLiteral("1"));
    m_f.dialogs().answerQuestion(true);
    f->btnDelete->click();
    m_f.said();
    QCOMPARE(m_f.value(QStringLiteral("select count(*) from log_dataklas_import_bc_xml")), QStringLiteral("0"));
    // The delete reloads the grid by itself; the test does not refresh it.
    QCOMPARE(f->grdLog->recordCount(), 0);
}

void TstXmlFtp::aPortOutOfRangeIsRefused_data()
{
    // Kept as text, because two of the cases are no numbers at all. 70000 would become 4464 if it
    // were cut to 16 bits, and "21a" would become 21 if reading stopped at the letter; both have
    // to be refused instead. An empty port after the colon is an error too, not a request for the
    // default.
    QTest::addColumn<QString>("port");
    QTest::newRow("above the range") << "70000";
    QTest::newRow("zero") << "0";
    QTest::newRow("not a number") << "21a";
    QTest::newRow("empty") << "";
}

void TstXmlFtp::aPortOutOfRangeIsRefused()
{
    QFETCH(QString, port);
    m_ftp->mkdir(QStringLiteral("TLOGXML/BCasaPreluate"));
    m_ftp->put(QStringLiteral("TLOGXML/bon1.xml"), bon(QStringLiteral("B-1")));
    pointAt(QStringLiteral("ws_pss"), QStringLiteral("127.0.0.1:") + port);
    XmlFtpImportForm* f = m_f.shown<XmlFtpImportForm>(QStringLiteral("TfrmImportBC_CasaMarcatPSS_XML"));
    f->ftpTimeoutMs = 1500;
    f->btnFetch->click();
    QCOMPARE(m_f.said(),
             QStringList{QStringLiteral("error: Portul \"%1\" din adresa serverului FTP \"127.0.0.1:%1\" nu "
                                        "este un numar intre 1 si 65535.")
                             .arg(port)});
    QVERIFY(m_ftp->exists(QStringLiteral("TLOGXML/bon1.xml")));
    QCOMPARE(m_f.value(QStringLiteral("select count(*) from log_prosoftsolution_import_bc_xml")), QStringLiteral("0"));
}

void TstXmlFtp::theStockStepTakesReceiptsWithoutAStockDate()
{
    // A receipt marked as taken out in full but never entered in stock
    // (no stock date) is still discharged by the next run.
    m_ftp->mkdir(QStringLiteral("TLOGXML/BCasaPreluate"));
    m_ftp->put(QStringLiteral("TLOGXML/b1.xml"), bon(QStringLiteral("B-1")));
    XmlFtpImportForm* f = m_f.shown<XmlFtpImportForm>(QStringLiteral("TfrmImportBC_CasaMarcatPSS_XML"));
    f->btnFetch->click();
    m_f.said();
    // Calls the database function directly instead of pressing a button, so the receipt is made
    // without the stock step that follows it there.
    m_f.exec(QStringLiteral(
        "select o_import_xml_prosoftsolution_bc('YRK', data_log) from log_prosoftsolution_import_bc_xml"));
    m_f.exec(
        QStringLiteral("update doc set da_nu_scazut_total_stoc = true where tip_doc = 'B_Casa' and nr_doc = 'B-1'"));
    // Confirms the starting state: the receipt exists and has no stock date, so the date found at
    // the end can only come from the run below.
    QCOMPARE(m_f.rows(QStringLiteral("select data_stoc is null from doc where tip_doc = 'B_Casa'")), QStringList{"t"});
    f->btnAll->click();
    QCOMPARE(m_f.said(), QStringList{"information: OK"});
    QCOMPARE(m_f.rows(QStringLiteral("select data_stoc is not null from doc where tip_doc = 'B_Casa'")),
             QStringList{"t"});
}

// The Q_OBJECT class is declared in this source file, so the code moc generates for it has to be
// included here, after the class.
YRK_TEST_MAIN(TstXmlFtp)
#include "tst_xmlftp.moc"
