// The issued customer documents over the demo's June 2014: each code's
// project, layout and rows in their order; the workbook groups and the codes
// printed without one; the delivery-note cost list (philatelic prices,
// stock cost with and without discharges, the warehouse chooser); hidden
// ticked boxes; the place and partner choosers kept beside the code's own
// where, and a cancelled chooser.

#include "core/corefixture.h"
#include "core/dmyrk.h"
#include "core/globals.h"
#include "core/lists/listsfixture.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportoutput.h"
#include "platform/report/reportproject.h"
#include "platform/soap/soaptransport.h"
#include "platform/xlsx/reader.h"
#include "receivablesfixture.h"
#include "reports/frmexportexcel.h"
#include "reports/optionaldateedit.h"
#include "suite_lists/frmlist_clienti_emise.h"
#include "support/testmain.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QPushButton>
#include <QTest>

using namespace yrk;
using suite_lists::TfrmList_Clienti_Emise;

namespace {

// Whole-month bounds that open() puts on the form. The demo's three notes and two invoices all
// fall inside them, while the lot added by kDischarge enters on 2 May, before the period.
const QDate kJune(2014, 6, 1);
const QDate kJuneEnd(2014, 6, 30);

// Turns a dataset into one "a|b|c" string per row, so a failed QCOMPARE prints readable rows.
// Nothing is sorted here: the row order is part of what gets compared. A null dataset yields a
// single "<no connection>" row, so a wrong connection name fails as a mismatch instead of a crash.
QStringList rowsInOrder(const report::ReportData* data, const QStringList& columns)
{
    QStringList out;
    if (!data)
        return {QStringLiteral("<no connection>")};
    for (int r = 0; r < data->rowCount(); ++r) {
        QStringList cells;
        for (const QString& c : columns) {
            const QVariant v = data->value(r, c);
            // Only floating-point cells are fixed at two decimals, so 300.0 reads "300.00" while
            // an integer such as scv stays "1". Expected rows have to follow the same split.
            const bool number = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
            cells << (number ? QString::number(v.toDouble(), 'f', 2) : v.toString());
        }
        out << cells.join(u'|');
    }
    return out;
}

// Three mice of AV-14001 taken from a lot that came in at 60 lei.
const char* kDischarge = R"(
insert into doc (data_doc, tip_doc, nr_doc, partener, magazie_dest, moneda, curs, val_mon, data_stoc)
values (date '2014-05-02', 'NIR', 'NIR-JV1', 'BETA IMPORT SRL', 'M01', 'Lei', 1, 600, timestamp '2014-05-02 10:00');
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva, magazie)
values (date '2014-05-02', 'NIR', 'NIR-JV1', 1, 'Mouse Nordica fara fir', 'BUC', 10, 60, 24, 'M01');
update doc set data_stoc = timestamp '2014-06-05 10:00' where nr_doc = 'AV-14001';
insert into stoc (magazie, articol, data_doc_intrare, tip_doc_intrare, nr_doc_intrare, scv_intrare, cant_intrata,
                  cant_sold, pret_lei)
values ('M01', 'Mouse Nordica fara fir', date '2014-05-02', 'NIR', 'NIR-JV1', 1, 10, 7, 60);
insert into stoc_miscare (id_stoc, data_doc, tip_doc, nr_doc, scv, cant, pret_lei)
select id_stoc, date '2014-05-02', 'NIR', 'NIR-JV1', 1, 10, 60 from stoc where nr_doc_intrare = 'NIR-JV1'
union all
select id_stoc, date '2014-06-05', 'AVZ_C', 'AV-14001', 1, -3, 60 from stoc where nr_doc_intrare = 'NIR-JV1';
)";

// The report service as the notice reaches it: the request kept, a fault
// answered.
class RecordingService : public soap::SoapTransport {
public:
    // Ignores the address and replies with the same SOAP fault to whatever is posted, so a caller
    // always takes its error path. The envelope is stored first, for the test to search as text.
    QByteArray post(const QUrl&, const QString&, const QByteArray& envelope, int, soap::SoapVersion) override
    {
        requests << QString::fromUtf8(envelope);
        return R"(<?xml version="1.0"?><soapenv:Envelope xmlns:soapenv="http://schemas.xmlsoap.org/soap/envelope/"><soapenv:Body><soapenv:Fault><faultcode>soapenv:Server</faultcode><faultstring>Raportul nu poate fi generat</faultstring></soapenv:Fault></soapenv:Body></soapenv:Envelope>)";
    }
    // One entry per post(), in order of arrival.
    QStringList requests;
};

} // namespace

// Qt Test runs init() and cleanup() around each data row, so counts and messages start from zero
// every time. A test opens its list through open(), sets the boxes, scripts any dialog, clicks the
// print button, and then reads what the recording runner was asked to print.
class TestClientiEmise : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void eachCode_data();
    void eachCode();
    void workbookGroups_data();
    void workbookGroups();
    void costList_data();
    void costList();
    void hiddenBoxesDoNotAct();
    void choosersBesideTheWhere_data();
    void choosersBesideTheWhere();
    void fromTheCatalogue();
    void excelNotesNotInvoiced();
    void interestNotice();

private:
    // Returns the form for the code with June 2014 already set. The reference is meant for use
    // within the current test only, as cleanup() drops the fixture.
    TfrmList_Clienti_Emise& open(const QString& code);
    // Records print requests in place of a printer. Its count adds up over one test, which is why
    // hiddenBoxesDoNotAct() expects 2 after its second list.
    report::RecordingReportRunner& runner() { return m_fx->reports().runner(); }
    QStringList messages() { return m_fx->reports().dialogs().messages(); }

    // Exists only between init() and cleanup(); the helpers above dereference it unchecked.
    std::unique_ptr<test::ReceivablesFixture> m_fx;
};

void TestClientiEmise::init()
{
    // Rebuilt per row because rows change data. costList() runs kDischarge for two rows and then
    // expects its last row to show no discharge again, so those inserts must not outlive their
    // row.
    m_fx = std::make_unique<test::ReceivablesFixture>();
}

void TestClientiEmise::cleanup()
{
    // Qt Test calls this after a failed row too, so a failure does not hand its fixture to the
    // next row.
    m_fx.reset();
}

TfrmList_Clienti_Emise& TestClientiEmise::open(const QString& code)
{
    // The dates are set after the form has been obtained, so they replace whatever period it
    // starts with.
    auto& f = m_fx->form<TfrmList_Clienti_Emise>(code, "TfrmList_Clienti_Emise");
    f.cxDateEdit1->setDate(kJune);
    f.cxDateEdit2->setDate(kJuneEnd);
    return f;
}

void TestClientiEmise::eachCode_data()
{
    // The values streamed into each row must follow this column order and these types, and QFETCH
    // must use the same names. Qt Test checks both at run time, not at compile time.
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("project");
    QTest::addColumn<QString>("layout"); // empty: nothing printed
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("rows");
    // Bare project names; eachCode() adds the "rpt_yrk/" folder and the ".rav" ending before
    // comparing.
    const QString emise = "Rv_Clienti_Emise", adaos = "Rv_Clienti_Adaos_Comercial", sah = "Rv_Clienti_Sah";
    const QString avize = "RvView_avize";
    // The notes by place (DEPOZIT before MAGAZIN PH), partner and date.
    QTest::newRow("notes by client and product")
        << "CLAvExpClientProdusD" << emise << "CLAvExpClientProdusD" << avize
        << QStringList{"nr_doc", "loc", "valoare", "nr_doc_factura"}
        << QStringList{"AV-14001|DEPOZIT|300.00|JV-14010", "AV-14003|DEPOZIT|50.00|", "AV-14002|MAGAZIN PH|200.00|"};
    // The layout has its own column because it may differ from the code: here CLAvExpPctLucruCli
    // prints layout CLAvExpClientPctLucruC.
    QTest::newRow("notes by work point") << "CLAvExpPctLucruCli" << emise << "CLAvExpClientPctLucruC" << avize
                                         << QStringList{"nr_doc"} << QStringList{"AV-14001", "AV-14003", "AV-14002"};
    QTest::newRow("notes by work point, detail")
        << "CLAvExpPctLucruCliD" << emise << "CLAvExpClientPctLucruD" << avize << QStringList{"nr_doc"}
        << QStringList{"AV-14001", "AV-14003", "AV-14002"};
    // AV-14001 is missing because it already carries invoice JV-14010, as the first row shows.
    QTest::newRow("notes not invoiced") << "CLAvExp" << emise << "CLAvExp" << avize << QStringList{"nr_doc"}
                                        << QStringList{"AV-14003", "AV-14002"};
    // A second code printing the CLAvExp layout; in this data both give the same two notes.
    QTest::newRow("notes not invoiced, without partner order")
        << "CLAvExpNefacturate" << emise << "CLAvExp" << avize << QStringList{"nr_doc"}
        << QStringList{"AV-14003", "AV-14002"};
    QTest::newRow("notes without invoice")
        << "AvFaraFacturare" << emise << "AvFaraFacturare" << avize << QStringList{"nr_doc", "tip_doc_fel"}
        << QStringList{"AV-14003|Fara factura"};
    QTest::newRow("documents by client") << "CLFEmCliD11R11" << emise << "CLFEmCliD11R11"
                                         << "RvCon_Doc"
                                         << QStringList{"nr_doc", "partener", "gr_partener", "an_doc", "luna_doc"}
                                         << QStringList{"JV-14010|ALFA DISTRIBUTIE SRL|DISTRIBUITORI|2014|6",
                                                        "JV-14011|BETA IMPORT SRL|IMPORTATORI|2014|6"};
    // A single collection document, JV-14P03, settles both invoices and so appears twice. The
    // amounts include 24% VAT: 300 x 1.24 = 372 and 500 x 1.24 = 620.
    QTest::newRow("collections") << "CLFEmIncas" << emise << "CLFEmIncas"
                                 << "Rvview_doc_com_doc_fin" << QStringList{"nr_doc", "nr_doc_fin", "val_mon"}
                                 << QStringList{"JV-14010|JV-14P03|372.00", "JV-14011|JV-14P03|620.00"};
    // Goods 100 and subcontracting 400 make 500, and with 24% VAT the invoice total of 620.
    // JV-14010 has no subcontracting and does not appear.
    QTest::newRow("subcontracting") << "CLFEmSubc" << emise << "CLFEmSubc"
                                    << "RvDoc_Subc" << QStringList{"nr_doc", "val_marfa", "val_subc", "val_mon"}
                                    << QStringList{"JV-14011|100.00|400.00|620.00"};
    // Each margin equals the full sale value, since no stock cost is deducted in the plain demo
    // data.
    QTest::newRow("margins by warehouse")
        << "CLAdaosGestD" << adaos << "CLAdaosGestD"
        << "Rvcon_view_adaos_sum_art" << QStringList{"nr_doc", "scv", "val_vanzare_lei", "val_adaos_lei"}
        << QStringList{"JV-14010|1|300.00|300.00", "JV-14011|1|100.00|100.00", "JV-14011|2|400.00|400.00"};
    QTest::newRow("margins by group of partners and products")
        << "CLAdaosGrPartGrProdC" << adaos << "CLAdaosGrPartenerGrProdusC"
        << "Rvcon_view_adaos_sum_art" << QStringList{"nr_doc", "scv"}
        << QStringList{"JV-14010|1", "JV-14011|2", "JV-14011|1"};
    // The 400.00 line precedes the 100.00 one because income account 704 sorts before 707,
    // although its scv is the higher one.
    QTest::newRow("chessboard") << "CLSahMonContCliD7R3" << sah << "CLSahMonContCliD7R3"
                                << "RvCon_view_doc_poz"
                                << QStringList{"nr_doc", "conts_doc", "conta_doc", "conts_venit", "val_poz_lei"}
                                << QStringList{"JV-14010|4111|4111|707|300.00", "JV-14011|4111|4111.01|704|400.00",
                                               "JV-14011|4111|4111.01|707|100.00"};
    QTest::newRow("chessboard with VAT") << "CLSahMonContTVA" << sah << "CLSahMonContTva"
                                         << "RvCon_view_doc_poz" << QStringList{"nr_doc", "conts_venit", "proc_tva"}
                                         << QStringList{"JV-14010|707|24.00", "JV-14011|704|24.00",
                                                        "JV-14011|707|24.00"};
    QTest::newRow("chessboard by work point")
        << "CLSahContC7R5" << sah << "CLSahContC7R5"
        << "RvCon_view_doc_poz" << QStringList{"nr_doc", "eu_punct_lucru"}
        << QStringList{"JV-14010|Sediu Bucuresti", "JV-14011|Sediu Bucuresti", "JV-14011|Sediu Bucuresti"};
    // A code that prints nothing. The empty layout makes eachCode() stop once it has seen no
    // message, the period stored and no print request.
    QTest::newRow("no list") << "CLFEmComandaGrcCR7"
                             << ""
                             << ""
                             << "" << QStringList{} << QStringList{};
}

void TestClientiEmise::eachCode()
{
    QFETCH(QString, code);
    QFETCH(QString, project);
    QFETCH(QString, layout);
    QFETCH(QString, connection);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, rows);
    auto& f = open(code);
    f.BitBtn2->click();
    // Compared before anything else, so that an unexpected dialog shows its text instead of a bare
    // count mismatch further down.
    QCOMPARE(messages(), QStringList());
    // Only the first two space-separated fields are compared, which are the start and end of the
    // period; anything after them is ignored.
    QCOMPARE(m_fx->reports().dataList().section(u' ', 0, 1), QString("2014-06-01 2014-06-30"));
    if (layout.isEmpty()) {
        QCOMPARE(runner().count(), 0);
        return;
    }
    QCOMPARE(runner().count(), 1);
    const report::ReportRequest& req = runner().lastRequest();
    // The path may hold backslashes. They are normalised on a copy because QString::replace
    // changes the string in place.
    QCOMPARE(QString(req.project).replace(u'\\', u'/'), "rpt_yrk/" + project + ".rav");
    QCOMPARE(req.layout, layout);
    // Empty as long as no chooser narrows the list; choosersBesideTheWhere() expects "(F)" here
    // instead.
    QCOMPARE(req.param("Rpt_filtrat"), QString());
    QCOMPARE(rowsInOrder(req.connection(connection), columns), rows);
    QVERIFY(req.connection("RvCon_eu") && req.connection("RvCon_data_list"));
    // The recorded request is laid out for real, with its own connections and parameters. The
    // output is not compared, only written to disk on request below.
    const auto out =
        report::renderReport(report::ReportProject::load(req.project).layout(req.layout), req.connections, req.params);
    // Optional: names an existing folder to receive the printouts. Each code gets its own PDF,
    // whereas the form picture has a fixed name, so each row overwrites the one before.
    const QString dir = qEnvironmentVariable("YRK_TEST_PRINTOUTS");
    if (!dir.isEmpty()) {
        QFile pdf(dir + "/" + code + ".pdf");
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        pdf.write(report::toPdf(out));
        f.grab().save(dir + "/TfrmList_Clienti_Emise.png");
    }
}

void TestClientiEmise::workbookGroups_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("header"); // the first columns of the workbook
    QTest::addColumn<int>("rows");       // -1: no workbook, printed
    // Row counts leave out the header line. These three are the same June notes that the printed
    // list gives.
    QTest::newRow("X1 notes") << "CLAvExpClientProdusC"
                              << "data_doc" << 3;
    // Three rows, though the printed AvFaraFacturare list holds only AV-14003: the workbook
    // follows its group's list, not the selection of the print.
    QTest::newRow("X2 notes without invoice, summed") << "AvFaraFacturare"
                                                      << "data_doc" << 3;
    QTest::newRow("X3 documents") << "CLFEmCliC"
                                  << "data_doc" << 2;
    QTest::newRow("X8 notes by invoice") << "CLAvExp"
                                         << "loc" << 3;
    // Summed by partner, so the single subcontracting invoice gives one row and the first column
    // is the partner, not a date.
    QTest::newRow("X7 subcontracting summed") << "CLFEmSubcC"
                                              << "partener" << 1;
    QTest::newRow("tax on margins prints") << "CLImpAdComGD28R10"
                                           << "" << -1;
    QTest::newRow("notes by group of partners prints") << "CLAvExpCritProdusC"
                                                       << "" << -1;
}

// With "Export Excel" a code of a workbook group writes the group's list and
// prints nothing; a code without one prints as usual.
void TestClientiEmise::workbookGroups()
{
    QFETCH(QString, code);
    QFETCH(QString, header);
    QFETCH(int, rows);
    auto& f = open(code);
    f.chbxls->setChecked(true);
    // Given without an ending; the message and the file read back both carry ".xlsx", so it is
    // added after the dialog.
    const QString file = m_fx->reports().exportDir() + "/Emise";
    // The answer has to be queued before the click, because the save dialog is asked for while the
    // click is still being handled. A code that prints gets no answer.
    if (rows >= 0)
        m_fx->reports().dialogs().answerFile(file);
    f.BitBtn2->click();
    // Cleared before the first QCOMPARE, which returns from the function on failure and would
    // leave the box ticked.
    f.chbxls->setChecked(false);
    if (rows < 0) {
        QCOMPARE(messages(), QStringList());
        QCOMPARE(runner().count(), 1);
        return;
    }
    QCOMPARE(messages(), QStringList{"Exportat in " + file + ".xlsx"});
    QCOMPARE(runner().count(), 0);
    // The first sheet row holds the headings, hence the minus one in the row count.
    const auto sheet = xlsx::Reader::readFirstSheet(file + ".xlsx");
    QCOMPARE(sheet.front().value(0).toString(), header);
    QCOMPARE(int(sheet.size()) - 1, rows);
}

void TestClientiEmise::costList_data()
{
    QTest::addColumn<bool>("discharged");
    QTest::addColumn<QString>("warehouses"); // "": chooser not used; "-": cancelled
    QTest::addColumn<QStringList>("rows");
    // The note of 5 June takes the year's price (before 15 June), the one of
    // 20 June the new one; an undischarged line costs 0.
    const QStringList all{"AV-14001|M02|300.00|150.00|450.00|0.00|0.00", "AV-14002|M01|200.00|150.00|300.00|0.00|0.00",
                          "AV-14003|fara|50.00|180.00|180.00|0.00|0.00"};
    QTest::newRow("all, nothing discharged") << false << "" << all;
    QStringList costed = all;
    // The discharge takes 3 pieces at 60 lei, so the last two cells become 3.00 and 180.00. The
    // philatelic value stays at 3 x 150 = 450.
    costed[0] = "AV-14001|M02|300.00|150.00|450.00|3.00|180.00";
    QTest::newRow("all, one line discharged") << true << "" << costed;
    // The filter works on the note's destination, M02, not on M01, where the discharged lot is
    // held.
    QTest::newRow("chosen warehouse") << true << "M02" << QStringList{costed[0]};
    // Closing this chooser still prints, with no warehouse filter. The place chooser behaves
    // differently: cancelled, it prints nothing.
    QTest::newRow("chooser closed: every warehouse") << false << "-" << all;
}

void TestClientiEmise::costList()
{
    QFETCH(bool, discharged);
    QFETCH(QString, warehouses);
    QFETCH(QStringList, rows);
    if (discharged)
        test::execSql(m_fx->reports().database(), kDischarge);
    auto& f = open("CLAvExpMagCost");
    // Only its own chooser is offered.
    QVERIFY(f.chmag->isVisibleTo(&f));
    // isVisibleTo() asks whether the box would show if the form did, so the check does not depend
    // on the form being on screen.
    for (QCheckBox* b : {f.chp, f.chgrp, f.chloc, f.chbxls, f.ChCont})
        QVERIFY(!b->isVisibleTo(&f));
    // Ticked for a warehouse name and for "-" alike; the two differ only in how the scripted
    // chooser is answered.
    f.chmag->setChecked(!warehouses.isEmpty());
    if (warehouses == "-")
        m_fx->script().expect("TfrmMag_select", [](ui::Form& c) { c.close(); });
    else if (!warehouses.isEmpty())
        m_fx->script().expect("TfrmMag_select", test::tickAndAccept({warehouses}));
    f.BitBtn2->click();
    f.chmag->setChecked(false);
    QCOMPARE(messages(), QStringList());
    QCOMPARE(runner().count(), 1);
    const report::ReportRequest& req = runner().lastRequest();
    QCOMPARE(req.layout, QString("CLAvExpMagCost"));
    QStringList got =
        rowsInOrder(req.connection("RvDSC_avize_pret_cost"), {"nr_doc", "magazie_dest", "val_avz", "pret_filatelic",
                                                              "val_filatelica", "cant_scazuta_stoc", "val_stoc"});
    // Only the content matters in this test. Each row starts with the note number, so sorting as
    // text gives the order in which the expected rows are written.
    got.sort();
    QCOMPARE(got, rows);
    // Result discarded: this only runs the layout against the connections it was given.
    report::renderReport(report::ReportProject::load(req.project).layout(req.layout), req.connections, req.params);
}

// A box ticked for one list and hidden for the next does not act there:
// "Export Excel" on the cost list, "Selectie cont contabil" on the summed
// subcontracting list.
void TestClientiEmise::hiddenBoxesDoNotAct()
{
    auto& f = open("CLAvExpClientProdusD");
    f.chbxls->setChecked(true);
    open("CLAvExpMagCost").BitBtn2->click();
    QCOMPARE(messages(), QStringList()); // no save dialog, no export
    QCOMPARE(runner().count(), 1);
    QCOMPARE(runner().lastRequest().layout, QString("CLAvExpMagCost"));

    auto& s = open("CLFEmSubc");
    // Confirms that the box is offered on this list, so that its absence on the next one means
    // something.
    QVERIFY(s.ChCont->isVisibleTo(&s));
    s.ChCont->setChecked(true);
    auto& c = open("CLFEmSubcC");
    QVERIFY(!c.ChCont->isVisibleTo(&c) && !c.ChCont->isChecked());
    c.BitBtn2->click();
    // No chooser was scripted, and none may have opened: the tick made on the previous list must
    // not carry over.
    QCOMPARE(m_fx->script().shownNames(), QStringList());
    // The cost list above and this one.
    QCOMPARE(runner().count(), 2);
    QCOMPARE(rowsInOrder(runner().lastRequest().connection("RvDoc_Subc"), {"nr_doc"}), QStringList{"JV-14011"});
}

void TestClientiEmise::choosersBesideTheWhere_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("chooser");
    QTest::addColumn<QString>("key"); // "": cancelled
    QTest::addColumn<QStringList>("rows");
    // AV-14001 is also at DEPOZIT but invoiced. Its absence shows that the place is added to the
    // code's own condition and does not replace it.
    QTest::newRow("not invoiced, one place") << "CLAvExp"
                                             << "TfrmLoc_select"
                                             << "DEPOZIT" << QStringList{"AV-14003"};
    QTest::newRow("not invoiced, one partner") << "CLAvExp"
                                               << "TfrmPartener_select"
                                               << "GAMMA RETAIL SRL" << QStringList{"AV-14002"};
    // The one note without invoice is at DEPOZIT, so the two conditions leave nothing. The empty
    // list is still sent to print, unlike after a cancelled chooser.
    QTest::newRow("without invoice, another place") << "AvFaraFacturare"
                                                    << "TfrmLoc_select"
                                                    << "MAGAZIN PH" << QStringList{};
    // The rows are not looked at here; the test returns once it has seen that nothing was printed.
    QTest::newRow("cancelled place chooser") << "CLAvExp"
                                             << "TfrmLoc_select"
                                             << "" << QStringList{};
}

// The place and partner choosers narrow the code's own where; a cancelled
// chooser prints nothing.
void TestClientiEmise::choosersBesideTheWhere()
{
    QFETCH(QString, code);
    QFETCH(QString, chooser);
    QFETCH(QString, key);
    QFETCH(QStringList, rows);
    auto& f = open(code);
    // Any chooser name other than the place one selects the partner box, so a third chooser would
    // need its own case.
    QCheckBox* box = chooser == "TfrmLoc_select" ? f.chloc : f.chp;
    box->setChecked(true);
    if (key.isEmpty())
        m_fx->script().expect(chooser, [](ui::Form& c) { c.close(); });
    else
        m_fx->script().expect(chooser, test::tickAndAccept({key}));
    f.BitBtn2->click();
    box->setChecked(false);
    QCOMPARE(m_fx->script().shownNames(), QStringList{chooser});
    QCOMPARE(messages(), QStringList());
    if (key.isEmpty()) {
        QCOMPARE(runner().count(), 0);
        return;
    }
    QCOMPARE(runner().count(), 1);
    // Tells the printed list that a filter was applied; eachCode() expects it empty.
    QCOMPARE(runner().lastRequest().param("Rpt_filtrat"), QString("(F)"));
    QCOMPARE(rowsInOrder(runner().lastRequest().connection("RvView_avize"), {"nr_doc"}), rows);
}

// Reaches the form by the user's route, through the catalogue's button, instead of through open().
// The form is therefore driven inside the scripted handler, which must be registered before the
// click.
void TestClientiEmise::fromTheCatalogue()
{
    m_fx->reports().selectCode("CLAvExp");
    m_fx->script().expect("TfrmList_Clienti_Emise", [](ui::Form& form) {
        // An unchecked cast, which relies on the form name given to expect().
        auto& f = static_cast<TfrmList_Clienti_Emise&>(form);
        f.cxDateEdit1->setDate(kJune);
        f.cxDateEdit2->setDate(kJuneEnd);
        f.BitBtn2->click();
    });
    m_fx->reports().raport().BitBtn1->click();
    QCOMPARE(m_fx->script().shownNames(), QStringList{"TfrmList_Clienti_Emise"});
    QCOMPARE(messages(), QStringList());
    QCOMPARE(runner().count(), 1);
    QCOMPARE(runner().lastRequest().layout, QString("CLAvExp"));
}

// The workbook list of the notes not invoiced: the note invoiced and the one
// issued without an invoice are left out.
void TestClientiEmise::excelNotesNotInvoiced()
{
    auto* f = ui::FormRegistry::instance().get<reports::TfrmExportExcel>("TfrmExportExcelViewAvize");
    QVERIFY(f);
    f->show();
    f->dataInceput->setValue(kJune);
    f->dataSfarsit->setValue(kJuneEnd);
    f->findChild<QPushButton*>("cxButton2")->click();
    QCOMPARE(messages(), QStringList());
    QVERIFY(f->dsList->isOpen());
    QStringList got;
    // Walks the dataset in its own order with first(), eof() and next(), building the same "a|b|c"
    // form as rowsInOrder().
    for (f->dsList->first(); !f->dsList->eof(); f->dsList->next())
        got << f->dsList->value("nr_doc").toString() + "|" + f->dsList->value("loc").toString() + "|"
                   + QString::number(f->dsList->value("valoare").toDouble(), 'f', 2);
    // Of the three June notes, AV-14001 has invoice JV-14010 and AV-14003 is marked "Fara
    // factura", which leaves AV-14002.
    QCOMPARE(got, QStringList{"AV-14002|MAGAZIN PH|200.00"});
    f->close();
}

// The notice is asked of the report service under the catalogue row's
// service name, for the period chosen; what comes back wrong is shown, and
// nothing is printed from the form's own project.
void TestClientiEmise::interestNotice()
{
    // Shared, so the test can still read the requests after the transport has been taken out.
    auto service = std::make_shared<RecordingService>();
    soap::setTransport(service);
    core::gServerRapoarte = QStringLiteral("127.0.0.1:8090");
    auto& f = open("Notificare Dobanda DC");
    f.BitBtn2->click();
    // The transport is global. It is removed before the first check, since a failing QCOMPARE
    // returns at once and would leave the recorder in place for later tests.
    soap::setTransport(nullptr);
    // Also guards the first() below, which needs a non-empty list.
    QCOMPARE(service->requests.size(), 1);
    const QString& req = service->requests.first();
    // The request carries the service name rCLNotificareDobanda, not the list code the form was
    // opened with.
    QVERIFY2(req.contains("printRaportDataList") && req.contains("rCLNotificareDobanda"), qPrintable(req));
    QVERIFY2(req.contains("2014-06-01") && req.contains("2014-06-30"), qPrintable(req));
    QCOMPARE(runner().count(), 0);
    // Exactly one dialog: the fault is reported once, as an error, with the service's own text
    // inside the message.
    QCOMPARE(m_fx->reports().dialogs().calls().size(), 1);
    QCOMPARE(m_fx->reports().dialogs().calls().value(0).kind, QString("error"));
    QVERIFY2(m_fx->reports().dialogs().lastMessage().contains("Raportul nu poate fi generat"),
             qPrintable(m_fx->reports().dialogs().lastMessage()));
}

// The class with Q_OBJECT is declared in a .cpp file, so its moc output has to be included here,
// after the class, for the slots to be linked in.
YRK_TEST_MAIN(TestClientiEmise)
#include "tst_clientiemise.moc"
