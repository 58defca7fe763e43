// The customer lists: every customer once with its default bank account,
// its contact persons with their work points, its last open contract; the
// export, and the way from the customers' catalogue.

#include "core/corefixture.h"
#include "listbase/listform.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportoutput.h"
#include "platform/report/reportproject.h"
#include "platform/xlsx/reader.h"
#include "reports/reportsfixture.h"
#include "suite_lists/registerforms.h"
#include "support/testmain.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QTest>

using namespace yrk;

namespace {

// Presses OK on the customer list form for each catalogue code and compares the rows handed to the
// report, joined with '|', with rows a query reads straight from the tables. init makes a fixture
// and a script anew for each test; form() then selects the code and shows the form, in that order.
// A click on BitBtn2 ends in a request at the fixture's runner or, with chbxls ticked, in a
// workbook and no print, so the tests read the runner and the dialogs' messages after the click.
QStringList rowsOf(const report::ReportData* data, const QStringList& columns)
{
    QStringList out;
    // A connection the request lacks gives one marker row, so the comparison fails with a readable
    // text instead of a null being dereferenced.
    if (!data)
        return {QStringLiteral("<no connection>")};
    for (int r = 0; r < data->rowCount(); ++r) {
        QStringList cells;
        // Cells come by column name in the order asked for, and an empty value leaves an empty
        // cell: a customer without an account gives 'NAME|'.
        for (const QString& c : columns)
            cells << data->value(r, c).toString();
        out << cells.join(u'|');
    }
    return out;
}

} // namespace

class TestListParteneri : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void eachList_data();
    void eachList();
    void customerWithoutDefaultAccountStays();
    void lastOpenContract();
    void exportAndCancelledExport();
    void fromTheCustomersCatalogue();

private:
    listbase::TListForm& form(const QString& code);

    std::unique_ptr<test::ReportsFixture> m_fx;
    std::unique_ptr<test::ModalScript> m_script;
};

void TestListParteneri::init()
{
    m_fx = std::make_unique<test::ReportsFixture>();
    suite_lists::registerForms();
    m_script = std::make_unique<test::ModalScript>();
    // Copies the customers' catalogue rows under a second application, so a code such as Clienti
    // stands there twice and no longer names one row by itself. The copies differ in aplicatie and
    // in the ending of den_raport.
    test::execSql(m_fx->database(), "insert into raport (raport, den_raport, aplicatie, clasa) select raport, "
                                    "den_raport || ' (furnizori)', 'Furnizori', clasa from raport where aplicatie = "
                                    "'Clienti' and raport like 'Clienti%'");
}

void TestListParteneri::cleanup()
{
    m_script.reset();
    m_fx.reset();
}

listbase::TListForm& TestListParteneri::form(const QString& code)
{
    // init adds catalogue rows by SQL, past the dataset, so the catalogue is read again before a
    // code is looked up in it.
    m_fx->raport().query();
    m_fx->selectCode(code);
    auto* f = ui::FormRegistry::instance().get<listbase::TListForm>("TfrmListParteneri");
    f->show();
    return *f;
}

void TestListParteneri::eachList_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QString>("expected"); // the same rows from the tables
    QTest::addColumn<QString>("printed");
    // The left join keeps a customer without a default account, and concat writes the null account
    // as nothing. The conditions on the account belong in the join: in the where clause they would
    // drop that customer.
    QTest::newRow("customers") << "Clienti"
                               << "ListParteneri"
                               << "RvCon_partener" << QStringList{"partener", "cont_banca"}
                               << "select concat(p.partener, '|', b.cont_banca) from partener p left join "
                                  "partener_banca b on b.partener = p.partener and b.da_nu_implicit and not "
                                  "b.discontinued where p.da_nu_client and not p.discontinued order by p.partener"
                               << "Lista clientilor";
    // The layout does not bear the code's name: ClientiContacte prints ClientiContacteYRK, which
    // is also the code of the next row, with another layout. Taking a code for a layout fails
    // here.
    QTest::newRow("contacts") << "ClientiContacte"
                              << "ClientiContacteYRK"
                              << "RvConPartener_contact"
                              << QStringList{"partener", "persoana_contact", "partener_punct_lucru"}
                              << "select concat(p.partener, '|', c.persoana_contact, '|', c.partener_punct_lucru) "
                                 "from partener p left join partener_contact c on c.partener = p.partener and not "
                                 "c.discontinued where p.da_nu_client and not p.discontinued order by p.partener, "
                                 "c.persoana_contact"
                              << "Clienti, persoane de contact si puncte de lucru";
    // The contract is not among the columns compared; lastOpenContract covers it with contracts of
    // its own.
    QTest::newRow("contacts and contract") << "ClientiContacteYRK"
                                           << "ListaClientiYRK"
                                           << "RvDSCpartener_contact_yrk" << QStringList{"partener", "persoana_contact"}
                                           << "select concat(p.partener, '|', c.persoana_contact) from partener p "
                                              "left join partener_contact c on c.partener = p.partener and not "
                                              "c.discontinued where p.da_nu_client and not p.discontinued order by "
                                              "p.partener, c.persoana_contact"
                                           << "Clienti, persoane de contact si ultimul contract";
}

void TestListParteneri::eachList()
{
    QFETCH(QString, code);
    QFETCH(QString, layout);
    QFETCH(QString, connection);
    QFETCH(QStringList, columns);
    QFETCH(QString, expected);
    QFETCH(QString, printed);
    listbase::TListForm& f = form(code);
    const QString dir = qEnvironmentVariable("YRK_TEST_PRINTOUTS");
    if (!dir.isEmpty())
        f.grab().save(dir + "/TfrmListParteneri.png");
    QVERIFY(!f.cxDateEdit1->isVisibleTo(&f) && !f.chp->isVisibleTo(&f));
    f.BitBtn2->click();
    QCOMPARE(m_fx->dialogs().messages(), QStringList());
    QCOMPARE(m_fx->runner().count(), 1);
    const report::ReportRequest& req = m_fx->runner().lastRequest();
    QCOMPARE(req.project, QString("rpt_yrk\\Rv_ListParteneri.rav"));
    QCOMPARE(req.layout, layout);
    const QStringList rows = rowsOf(req.connection(connection), columns);
    // Two empty lists would compare equal, so the demo data must give at least one row.
    QVERIFY(!rows.isEmpty());
    QCOMPARE(rows, m_fx->column(expected));
    const QString& text = m_fx->runner().runs().last().text;
    QVERIFY2(text.contains(printed), qPrintable(text));
    QVERIFY(text.contains(m_fx->column("select eu from eu").value(0)));
    if (!dir.isEmpty()) {
        QFile out(dir + "/" + code + ".pdf");
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(report::toPdf(report::renderReport(report::ReportProject::load(req.project).layout(req.layout),
                                                     req.connections, req.params)));
    }
}

void TestListParteneri::customerWithoutDefaultAccountStays()
{
    // A customer whose only account is not its default one, and one with
    // two accounts: each is listed once.
    test::execSql(m_fx->database(), R"(
        insert into partener (partener, da_nu_client, tara, discontinued) values ('OMEGA SERV SRL', true, 'ROU', false);
        insert into partener_banca (partener, banca, cont_banca, moneda, da_nu_implicit, discontinued)
        values ('OMEGA SERV SRL', 'CEC Bank', 'RO11CECE0000000000000001', 'Lei', false, false);
        update partener set da_nu_client = true where partener = 'ALFA DISTRIBUTIE SRL';)");
    listbase::TListForm& f = form("Clienti");
    f.BitBtn2->click();
    const QStringList rows = rowsOf(m_fx->runner().lastRequest().connection("RvCon_partener"), {"partener", "banca"});
    // The only account of OMEGA SERV SRL is not its default, so the bank stays empty. filter keeps
    // each row containing the name, so a customer listed twice would give two entries and fail.
    QCOMPARE(rows.filter("OMEGA SERV SRL"), QStringList{"OMEGA SERV SRL|"});
    QCOMPARE(rows.filter("ALFA DISTRIBUTIE SRL"), QStringList{"ALFA DISTRIBUTIE SRL|BCR Sucursala Unirii"});
}

void TestListParteneri::lastOpenContract()
{
    const QString customer = m_fx->column("select partener from partener where da_nu_client and not discontinued "
                                          "order by partener limit 1")
                                 .value(0);
    // K-3 is closed and K-4 annulled, though both are later; K-1 and K-2 are open and K-2 has the
    // later date, so K-2 is expected. The customer's other contracts are deleted first, or one of
    // them could be the last open one.
    test::execSql(m_fx->database(), QString(R"(
        delete from doc where tip_doc = 'Contr_C' and partener = '%1';
        insert into doc (data_doc, tip_doc, nr_doc, partener, data_sf, data_inchidere, data_anulare) values
            (date '2023-01-10', 'Contr_C', 'K-1', '%1', date '2023-12-31', null, null),
            (date '2023-06-10', 'Contr_C', 'K-2', '%1', date '2024-06-30', null, null),
            (date '2023-09-10', 'Contr_C', 'K-3', '%1', null, date '2023-10-01', null),
            (date '2023-10-10', 'Contr_C', 'K-4', '%1', null, null, date '2023-10-11');)")
                                        .arg(customer));
    listbase::TListForm& f = form("ClientiContacteYRK");
    f.BitBtn2->click();
    QStringList rows =
        rowsOf(m_fx->runner().lastRequest().connection("RvDSCpartener_contact_yrk"), {"partener", "nr_contract"});
    // The list has a row for each contact person, so the same customer and contract can come
    // several times.
    rows.removeDuplicates();
    // The '|' after the name keeps out a customer whose name merely starts with this one.
    QCOMPARE(rows.filter(customer + "|"), QStringList{customer + "|K-2"});
}

void TestListParteneri::exportAndCancelledExport()
{
    listbase::TListForm& f = form("ClientiContacte");
    f.chbxls->setChecked(true);
    // An empty file name is the answer of a cancelled dialog: no print takes the workbook's place
    // and no message is given.
    m_fx->dialogs().answerFile("");
    f.BitBtn2->click();
    QCOMPARE(m_fx->runner().count(), 0);
    QCOMPARE(m_fx->dialogs().messages(), QStringList());

    f.show();
    const QString typed = m_fx->exportDir() + "/Contacte";
    m_fx->dialogs().answerFile(typed);
    f.BitBtn2->click();
    f.chbxls->setChecked(false);
    QCOMPARE(m_fx->runner().count(), 0);
    QCOMPARE(m_fx->dialogs().messages(), QStringList{"Exportat in " + typed + ".xlsx"});
    const auto rows = xlsx::Reader::readFirstSheet(typed + ".xlsx");
    QCOMPARE(rows.front().value(0).toString(), QString("partener"));
    // The header is the sheet's first row and is not counted. The left join counts a customer
    // without contacts once, as the list shows it.
    QCOMPARE(int(rows.size()) - 1,
             m_fx->column("select count(*) from partener p left join partener_contact c on c.partener = p.partener "
                          "and not c.discontinued where p.da_nu_client and not p.discontinued")
                 .value(0)
                 .toInt());
}

void TestListParteneri::fromTheCustomersCatalogue()
{
    reports::TfrmRaport& r = m_fx->raport();
    // Both datasets get the same application, which keeps the copies added in init out of the
    // catalogue shown.
    for (db::Dataset* ds : {r.dsRaport, r.dsRaport_Clasa})
        ds->setParam("aplicatie", "Clienti");
    // A form already visible gets no show event from show(), hence the hide first.
    r.hide();
    r.show();
    m_fx->selectCode("ClientiContacte");
    // What to do with the form is laid down before the click, since the form is dealt with while
    // the click on BitBtn1 is still running.
    m_script->expect("TfrmListParteneri", [](ui::Form& f) { static_cast<listbase::TListForm&>(f).BitBtn2->click(); });
    r.BitBtn1->click();
    QCOMPARE(m_script->shownNames(), QStringList{"TfrmListParteneri"});
    QCOMPARE(m_fx->dialogs().messages(), QStringList());
    QCOMPARE(m_fx->runner().count(), 1);
    QCOMPARE(m_fx->runner().lastRequest().layout, QString("ClientiContacteYRK"));
}

YRK_TEST_MAIN(TestListParteneri)
#include "tst_listparteneri.moc"
