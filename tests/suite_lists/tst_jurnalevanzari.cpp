// The sales journal over the demo's invoices of 2006 and 2014: each code's
// layout, rows and their order, the standard rate named in the heading, the
// work-point filter of the register before 2007 (bound, a quote in a name
// included), the checks that refuse a period (with nothing written), the
// question about invoices never printed, the workbooks of the period chosen,
// the group's register and the way from the catalogue.

#include "core/corefixture.h"
#include "core/dmyrk.h"
#include "core/globals.h"
#include "platform/db/connection.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportoutput.h"
#include "platform/report/reportproject.h"
#include "platform/xlsx/reader.h"
#include "receivablesfixture.h"
#include "reports/frmraport.h"
#include "suite_lists/frmdanulistare.h"
#include "suite_lists/frmdoc_tva_la_incasare.h"
#include "suite_lists/frmlist_jurnale_vanzari.h"
#include "support/testmain.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace yrk;
using suite_lists::TfrmDaNuListare;
using suite_lists::TfrmDoc_TVA_la_incasare;
using suite_lists::TfrmList_Jurnale_Vanzari;

namespace {

const QDate kMarch14(2014, 3, 1);
const QDate kMarch14End(2014, 3, 31);
const QDate kNov06(2006, 11, 1);
const QDate kNov06End(2006, 11, 30);

// The rows a connection handed to the layout, in its order.
QStringList rowsInOrder(const report::ReportData* data, const QStringList& columns)
{
    QStringList out;
    if (!data)
        return {QStringLiteral("<no connection>")};
    for (int r = 0; r < data->rowCount(); ++r) {
        QStringList cells;
        for (const QString& c : columns) {
            const QVariant v = data->value(r, c);
            const bool number = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
            cells << (number ? QString::number(v.toDouble(), 'f', 2) : v.toString());
        }
        out << cells.join(u'|');
    }
    return out;
}

} // namespace

class TestJurnaleVanzari : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void eachCode_data();
    void eachCode();
    void amountsByRate();
    void standardRate_data();
    void standardRate();
    void workPointsAreBound();
    void checksRefuse_data();
    void checksRefuse();
    void collectionJournal();
    void unprintedInvoices_data();
    void unprintedInvoices();
    void workbooksOfThePeriod_data();
    void workbooksOfThePeriod();
    void groupRegister();
    void fromTheCatalogue();

private:
    TfrmList_Jurnale_Vanzari& open(const QString& code, const QDate& start, const QDate& end);
    void collectingCompany();

    std::unique_ptr<test::ReceivablesFixture> m_fx;
};

void TestJurnaleVanzari::init()
{
    m_fx = std::make_unique<test::ReceivablesFixture>();
}

void TestJurnaleVanzari::cleanup()
{
    m_fx.reset();
}

TfrmList_Jurnale_Vanzari& TestJurnaleVanzari::open(const QString& code, const QDate& start, const QDate& end)
{
    auto& f = m_fx->form<TfrmList_Jurnale_Vanzari>(code, "TfrmList_Jurnale_Vanzari");
    f.cxDateEdit1->setDate(start);
    f.cxDateEdit2->setDate(end);
    return f;
}

// The company applies VAT on collection from 2012.
void TestJurnaleVanzari::collectingCompany()
{
    test::execSql(m_fx->reports().database(),
                  "insert into eu_cifra_afaceri (data_schimbare_plafon, da_nu_tva_la_incasare, cifra_afaceri) "
                  "values (date '2012-01-01', true, 1000000)");
}

void TestJurnaleVanzari::eachCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<bool>("a3");
    QTest::addColumn<QString>("layout"); // empty: nothing printed
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QStringList>("rows"); // nr_doc, in the printed order
    QTest::addColumn<QString>("tvamare");

    const QString j = "RvDSCView_jurnal_vinz2007";
    const QString old = "RvDSCView_jurnal_vinz";
    // By work point, then rate, then date: Ploiesti before the seat, the
    // exempt lei twin before the 24% invoice.
    QTest::newRow("by date") << "CLJurnVData" << kMarch14 << kMarch14End << false << "CLJurnV2007" << j
                             << QStringList{"JV-14002", "JV-14003", "JV-14001"} << "Cota de 24%";
    QTest::newRow("by number") << "CLJurnVNrDoc11R2" << kMarch14 << kMarch14End << false << "CLJurnV2007" << j
                               << QStringList{"JV-14001", "JV-14002", "JV-14003"} << "Cota de 24%";
    QTest::newRow("by place and date") << "CLJurnVDataLoc" << kMarch14 << kMarch14End << false << "CLJurnV2007Loc" << j
                                       << QStringList{"JV-14002", "JV-14001", "JV-14003"} << "Cota de 24%";
    QTest::newRow("by place and number") << "CLJurnVNrDoc11R2Loc" << kMarch14 << kMarch14End << false
                                         << "CLJurnV2007Loc" << j << QStringList{"JV-14002", "JV-14001", "JV-14003"}
                                         << "Cota de 24%";
    QTest::newRow("by warehouse") << "CLJurnVMag" << kMarch14 << kMarch14End << false << "CLJurnVMag" << j
                                  << QStringList{"JV-14001", "JV-14003", "JV-14002"} << "Cota de 24%";
    QTest::newRow("tourism") << "CLJurnVTurism" << kMarch14 << kMarch14End << false << "CLJurnVTurism" << j
                             << QStringList{"JV-14001", "JV-14002", "JV-14003"} << "Cota de 24%";
    QTest::newRow("consignment") << "CLJurnVConsignatie" << kMarch14 << kMarch14End << false << "CLJurnVConsignatie"
                                 << j << QStringList{"JV-14002", "JV-14001", "JV-14003"} << "Cota de 24%";
    QTest::newRow("by client from 2007") << "CLJurnVClient" << kMarch14 << kMarch14End << false << ""
                                         << "" << QStringList{} << "";
    QTest::newRow("warehouse export code") << "CLJurnVMag11R10" << kMarch14 << kMarch14End << false << ""
                                           << "" << QStringList{} << "";
    QTest::newRow("before 2007 by date") << "CLJurnVData" << kNov06 << kNov06End << false << "CLJurnVNrDoc11R2" << old
                                         << QStringList{"JV-06002", "JV-06001"} << "Cota de 19%";
    QTest::newRow("before 2007 by number") << "CLJurnVNrDoc11R2" << kNov06 << kNov06End << false << "CLJurnVNrDoc11R2"
                                           << old << QStringList{"JV-06001", "JV-06002"} << "Cota de 19%";
    QTest::newRow("before 2007 by client A4") << "CLJurnVClient" << kNov06 << kNov06End << false << "CLJurnVNrDocA4"
                                              << old << QStringList{"JV-06001", "JV-06002"} << "Cota de 19%";
    QTest::newRow("before 2007 by client A3") << "CLJurnVClient" << kNov06 << kNov06End << true << "CLJurnVNrDoc11R2"
                                              << old << QStringList{"JV-06001", "JV-06002"} << "Cota de 19%";
    QTest::newRow("before 2007 by warehouse") << "CLJurnVMag" << kNov06 << kNov06End << false << ""
                                              << "" << QStringList{} << "";
}

void TestJurnaleVanzari::eachCode()
{
    QFETCH(QString, code);
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(bool, a3);
    QFETCH(QString, layout);
    QFETCH(QString, connection);
    QFETCH(QStringList, rows);
    QFETCH(QString, tvamare);
    auto& f = open(code, start, end);
    (a3 ? f.rbA3 : f.rbA4)->setChecked(true);
    f.BitBtn2->click();
    QCOMPARE(m_fx->reports().dialogs().messages(), QStringList());
    // The period is written whether or not anything is printed.
    QCOMPARE(m_fx->reports().dataList().section(u' ', 0, 1),
             start.toString(Qt::ISODate) + " " + end.toString(Qt::ISODate));
    QCOMPARE(m_fx->reports().dataList().section(u' ', 3, 3), start.addDays(-1).toString(Qt::ISODate));
    if (layout.isEmpty()) {
        QCOMPARE(m_fx->reports().runner().count(), 0);
        return;
    }
    QCOMPARE(m_fx->reports().runner().count(), 1);
    const report::ReportRequest& req = m_fx->reports().runner().lastRequest();
    QVERIFY2(QString(req.project).replace(u'\\', u'/').endsWith("rpt_yrk/Rv_Jurnale_Vinzari.rav"),
             qPrintable(req.project));
    QCOMPARE(req.layout, layout);
    QCOMPARE(req.param("tvamare"), tvamare);
    QCOMPARE(rowsInOrder(req.connection(connection), {"nr_doc"}), rows);
    QVERIFY(req.connection("RvDSCEu") && req.connection("RvDSCData_list"));
    // The layout runs on what it was handed.
    const auto out =
        report::renderReport(report::ReportProject::load(req.project).layout(req.layout), req.connections, req.params);
    const QString dir = qEnvironmentVariable("YRK_TEST_PRINTOUTS");
    if (!dir.isEmpty()) {
        QFile pdf(dir + "/" + code + (start.year() < 2007 ? "_2006" : "") + (a3 ? "_A3" : "") + ".pdf");
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        pdf.write(report::toPdf(out));
        f.grab().save(dir + "/TfrmList_Jurnale_Vanzari.png");
    }
}

// The bases and VAT by rate of the 2014 invoices.
void TestJurnaleVanzari::amountsByRate()
{
    auto& f = open("CLJurnVNrDoc11R2", kMarch14, kMarch14End);
    f.BitBtn2->click();
    const report::ReportRequest& req = m_fx->reports().runner().lastRequest();
    QCOMPARE(rowsInOrder(req.connection("RvDSCView_jurnal_vinz2007"),
                         {"nr_doc", "val_doc", "val_baza1", "val_tva1", "val_baza2", "val_tva2", "neimpozabile",
                          "gr_proc_tva", "partener_punct_lucru", "eu_punct_lucru"}),
             (QStringList{"JV-14001|1240.00|1000.00|240.00|0.00|0.00|0.00|24||Sediu Bucuresti",
                          "JV-14002|838.00|500.00|120.00|200.00|18.00|0.00|24||Punct Lucru Ploiesti",
                          "JV-14003|450.00|0.00|0.00|0.00|0.00|450.00|0||Sediu Bucuresti"}));
}

void TestJurnaleVanzari::standardRate_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QString>("text");
    QTest::newRow("2009") << QDate(2009, 1, 1) << "Cota de 19%";
    QTest::newRow("day before 24%") << QDate(2010, 6, 30) << "Cota de 19%";
    QTest::newRow("first day of 24%") << QDate(2010, 7, 1) << "Cota de 24%";
    QTest::newRow("last day of 24%") << QDate(2015, 12, 31) << "Cota de 24%";
    QTest::newRow("first day of 20%") << QDate(2016, 1, 1) << "Cota de 20%";
    QTest::newRow("2016") << QDate(2016, 6, 1) << "Cota de 20%";
    QTest::newRow("last day of 20%") << QDate(2016, 12, 31) << "Cota de 20%";
    QTest::newRow("2017") << QDate(2017, 1, 1) << "Cota de 19%";
    QTest::newRow("last day of 19%") << QDate(2025, 7, 31) << "Cota de 19%";
    QTest::newRow("first day of 21%") << QDate(2025, 8, 1) << "Cota de 21%";
}

void TestJurnaleVanzari::standardRate()
{
    QFETCH(QDate, start);
    QFETCH(QString, text);
    QCOMPARE(TfrmList_Jurnale_Vanzari::tvaMare(start), text);
    // As the heading gets it, by the start of the period.
    auto& f = open("CLJurnVNrDoc11R2", start, start.addDays(5));
    f.BitBtn2->click();
    QCOMPARE(m_fx->reports().dialogs().messages(), QStringList());
    QCOMPARE(m_fx->reports().runner().lastRequest().param("tvamare"), text);
}

// The register before 2007 filters by the work points chosen, at both
// levels; none chosen is " true". A name with a quote is a value like any
// other.
void TestJurnaleVanzari::workPointsAreBound()
{
    QCOMPARE(TfrmList_Jurnale_Vanzari::workPointCondition({}), QString(" true"));
    QCOMPARE(TfrmList_Jurnale_Vanzari::workPointCondition({"A", "B"}),
             QString(" (  eu_punct_lucru=:pl0 or eu_punct_lucru=:pl1 )"));
    test::execSql(m_fx->reports().database(), R"(
insert into eu_punct_lucru (eu_punct_lucru, tip_punct_lucru, discontinued) values ('Punct O''Neil', 'Magazin', false);
insert into doc (data_doc, tip_doc, nr_doc, partener, eu_punct_lucru, magazie_sursa, moneda, curs, val_mon,
                 data_listare, da_nu_contare)
values (date '2006-11-25', 'FactCI', 'JV-06003', 'ALFA DISTRIBUTIE SRL', 'Punct O''Neil', 'M01', 'Lei', 1, 119,
        timestamp '2006-11-25 10:00', true);
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva)
values (date '2006-11-25', 'FactCI', 'JV-06003', 1, 'Mouse Nordica fara fir', 'BUC', 1, 100, 19))");
    const auto run = [&](const QStringList& points) -> QStringList {
        auto& f = open("CLJurnVData", kNov06, kNov06End);
        for (int i = 0; i < f.lstPunct_lucru->count(); ++i)
            f.lstPunct_lucru->item(i)->setSelected(points.contains(f.lstPunct_lucru->item(i)->text()));
        f.BitBtn2->click();
        if (!m_fx->reports().dialogs().messages().isEmpty())
            return m_fx->reports().dialogs().messages();
        return rowsInOrder(m_fx->reports().runner().lastRequest().connection("RvDSCView_jurnal_vinz"),
                           {"nr_doc", "eu_punct_lucru"});
    };
    QCOMPARE(run({}),
             (QStringList{"JV-06002|Punct Lucru Ploiesti", "JV-06003|Punct O'Neil", "JV-06001|Sediu Bucuresti"}));
    QCOMPARE(run({"Punct O'Neil"}), QStringList{"JV-06003|Punct O'Neil"});
    QCOMPARE(run({"Sediu Bucuresti", "Punct O'Neil"}),
             (QStringList{"JV-06003|Punct O'Neil", "JV-06001|Sediu Bucuresti"}));
    // The list is filled afresh at each showing: the choice goes.
    auto& f = open("CLJurnVData", kNov06, kNov06End);
    QCOMPARE(f.lstPunct_lucru->selectedItems().size(), 0);
    QCOMPARE(f.lstPunct_lucru->count(), 3); // the discontinued depot is not offered
    QVERIFY(!f.chbLeiVechi->isVisibleTo(&f) && !f.chbLeiVechi->isChecked());
}

void TestJurnaleVanzari::checksRefuse_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<bool>("collecting");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("message");
    const QString tooEarly = "Jurnalul de Vanzari cu TVA la Incasare se aplica dupa data de 1.1.2013";
    const QString collects = "Firma aplica TVA la incasare! Selectati jurnalul corespunzator!";
    const QString month = "Jurnalul de Vanzari cu TVA la Incasare se aplica numai pe o luna intreaga!";
    const QString never =
        "Nu sunteti si nu ati fost vreodata firma care  aplica TVA la incasare! Selectati jurnalul corespunzator!";
    const QString external = "Exista Facturi Clienti Externe fara Factura Corespondenta in Lei sau cu valori in lei "
                             "modificate ! Jurnal de vinzari incorect! Nu se executa!";
    QTest::newRow("collection before 2013")
        << "CLJurnVTVALaIncasare" << QDate(2012, 12, 1) << QDate(2012, 12, 31) << true << "" << tooEarly;
    QTest::newRow("collecting company, ordinary journal into 2013")
        << "CLJurnVData" << QDate(2012, 12, 1) << QDate(2013, 1, 31) << true << "" << collects;
    QTest::newRow("collecting company, 2014") << "CLJurnVMag" << kMarch14 << kMarch14End << true << "" << collects;
    QTest::newRow("collection, not a whole month")
        << "CLJurnVTVALaIncasare" << QDate(2013, 3, 1) << QDate(2013, 3, 30) << true << "" << month;
    QTest::newRow("collection, a month and a day")
        << "CLJurnVTVALaIncasare" << QDate(2013, 3, 1) << QDate(2013, 4, 1) << true << "" << month;
    QTest::newRow("collection, never collecting")
        << "CLJurnVTVALaIncasare" << QDate(2013, 3, 1) << QDate(2013, 3, 31) << false << "" << never;
    QTest::newRow("external invoice without its twin")
        << "CLJurnVData" << QDate(2014, 5, 1) << QDate(2014, 5, 31) << false << "" << external;
    QTest::newRow("twin of another value") << "CLJurnVData" << kMarch14 << kMarch14End << false
                                           << "update doc set val_mon = 448.90 where nr_doc = 'JV-14003'" << external;
    QTest::newRow("twin cancelled")
        << "CLJurnVData" << kMarch14 << kMarch14End << false
        << "update doc set data_anulare = timestamp '2014-03-25 10:00' where nr_doc = 'JV-14003'" << external;
}

// A refused run shows its text and leaves the period table as it was.
void TestJurnaleVanzari::checksRefuse()
{
    QFETCH(QString, code);
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(bool, collecting);
    QFETCH(QString, setup);
    QFETCH(QString, message);
    if (collecting)
        collectingCompany();
    if (!setup.isEmpty())
        test::execSql(m_fx->reports().database(), setup);
    const QString before = m_fx->reports().dataList();
    auto& f = open(code, start, end);
    f.BitBtn2->click();
    QCOMPARE(m_fx->reports().dialogs().messages(), QStringList{message});
    QCOMPARE(m_fx->reports().runner().count(), 0);
    QCOMPARE(m_fx->reports().dataList(), before);
    QCOMPARE(m_fx->script().shownNames(), QStringList());
}

// The journal of VAT on collection of a collecting company: the invoices
// that should carry it and do not are shown, and the journal runs on; the
// month's invoices with their collections of the month. A collecting
// company's ordinary journal of 2012 still runs.
void TestJurnaleVanzari::collectionJournal()
{
    collectingCompany();
    test::execSql(m_fx->reports().database(), R"(
insert into doc (data_doc, tip_doc, nr_doc, partener, eu_punct_lucru, magazie_sursa, moneda, curs, val_mon,
                 data_listare, da_nu_contare, da_nu_tva_la_incasare, tip_doc_fel)
values (date '2013-03-10', 'FactCI', 'TI-13001', 'ALFA DISTRIBUTIE SRL', 'Sediu Bucuresti', 'M01', 'Lei', 1, 124,
        timestamp '2013-03-10 10:00', true, true, null),
       (date '2013-03-11', 'FactCI', 'TI-13002', 'GAMMA RETAIL SRL', 'Sediu Bucuresti', 'M01', 'Lei', 1, 124,
        timestamp '2013-03-11 10:00', true, false, null),
       (date '2013-03-12', 'FactCI', 'TI-13003', 'GAMMA RETAIL SRL', 'Sediu Bucuresti', 'M01', 'Lei', 1, 124,
        timestamp '2013-03-12 10:00', true, false, 'Taxare Inversa'),
       (date '2013-03-20', 'OP_INC', 'TI-13P01', 'ALFA DISTRIBUTIE SRL', 'Sediu Bucuresti', null, 'Lei', 1, 62,
        null, true, false, null);
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva)
values (date '2013-03-10', 'FactCI', 'TI-13001', 1, 'Mouse Nordica fara fir', 'BUC', 1, 100, 24),
       (date '2013-03-11', 'FactCI', 'TI-13002', 1, 'Mouse Nordica fara fir', 'BUC', 1, 100, 24),
       (date '2013-03-12', 'FactCI', 'TI-13003', 1, 'Mouse Nordica fara fir', 'BUC', 1, 100, 24);
insert into doc_fin (data_doc_fin, tip_doc_fin, nr_doc_fin, data_doc_com, tip_doc_com, nr_doc_com, val_fin, val_com)
values (date '2013-03-20', 'OP_INC', 'TI-13P01', date '2013-03-10', 'FactCI', 'TI-13001', 62, 62))");
    QStringList listed;
    m_fx->script().expect("TfrmDoc_TVA_la_incasare", [&](ui::Form& form) {
        auto& w = static_cast<TfrmDoc_TVA_la_incasare&>(form);
        db::Dataset* ds = w.dsdocTVA_la_incasare;
        for (ds->first(); !ds->eof(); ds->next())
            listed << ds->value("nr_doc").toString();
        w.close();
    });
    auto& f = open("CLJurnVTVALaIncasare", QDate(2013, 3, 1), QDate(2013, 3, 31));
    f.BitBtn2->click();
    QCOMPARE(m_fx->script().shownNames(), QStringList{"TfrmDoc_TVA_la_incasare"});
    QCOMPARE(listed, QStringList{"TI-13002"}); // reverse charge never carries it
    QCOMPARE(m_fx->reports().dialogs().messages(), QStringList());
    QCOMPARE(m_fx->reports().runner().count(), 1);
    const report::ReportRequest& req = m_fx->reports().runner().lastRequest();
    QCOMPARE(req.layout, QString("CLJurnVIncas"));
    QCOMPARE(req.param("tvamare"), QString("Cota de 24%"));
    QCOMPARE(rowsInOrder(req.connection("RvDSCview_jurnal_vinz_incas"),
                         {"nr_doc", "nr_doc_fin", "val_incasata", "val_tva_incasata"}),
             (QStringList{"TI-13001||0.00|0.00", "TI-13001|TI-13P01|62.00|12.00", "TI-13002||0.00|0.00",
                          "TI-13003||0.00|0.00"}));
    report::renderReport(report::ReportProject::load(req.project).layout(req.layout), req.connections, req.params);

    // The ordinary journal of a period before VAT on collection.
    m_fx->newScript();
    auto& g = open("CLJurnVData", QDate(2012, 11, 1), QDate(2012, 11, 30));
    g.BitBtn2->click();
    QCOMPARE(m_fx->reports().dialogs().messages(), QStringList());
    QCOMPARE(m_fx->reports().runner().count(), 2);
}

void TestJurnaleVanzari::unprintedInvoices_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("Ok lists them") << true;
    QTest::newRow("Cancel stops") << false;
}

// An invoice of the period never printed: the question; Ok prints it with
// the others, Cancel ends without a message, a print or the period written.
void TestJurnaleVanzari::unprintedInvoices()
{
    QFETCH(bool, ok);
    QString question;
    m_fx->script().expect("TfrmDaNuListare", [&](ui::Form& form) {
        auto& q = static_cast<TfrmDaNuListare&>(form);
        question = q.lblExport->text();
        (ok ? q.cxButton1 : q.cxButton2)->click();
    });
    const QString before = m_fx->reports().dataList();
    auto& f = open("CLJurnVData", QDate(2014, 4, 1), QDate(2014, 4, 30));
    f.BitBtn2->click();
    QCOMPARE(m_fx->script().shownNames(), QStringList{"TfrmDaNuListare"});
    QCOMPARE(question, QString("Exista Documente Nelistate... Continuati?"));
    QCOMPARE(m_fx->reports().dialogs().messages(), QStringList());
    if (!ok) {
        QCOMPARE(m_fx->reports().runner().count(), 0);
        QCOMPARE(m_fx->reports().dataList(), before);
        return;
    }
    QCOMPARE(m_fx->reports().runner().count(), 1);
    QCOMPARE(rowsInOrder(m_fx->reports().runner().lastRequest().connection("RvDSCView_jurnal_vinz2007"), {"nr_doc"}),
             QStringList{"JV-14004"});
}

void TestJurnaleVanzari::workbooksOfThePeriod_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QStringList>("rows"); // nr_doc in the workbook's order
    QTest::newRow("by date") << "CLJurnVData" << kMarch14 << QStringList{"JV-14002", "JV-14001", "JV-14003"};
    QTest::newRow("consignment") << "CLJurnVConsignatie" << kMarch14 << QStringList{"JV-14002", "JV-14001", "JV-14003"};
    QTest::newRow("by client") << "CLJurnVClient" << kMarch14 << QStringList{"JV-14001", "JV-14003", "JV-14002"};
    QTest::newRow("by warehouse") << "CLJurnVMag11R10" << kMarch14 << QStringList{"JV-14001", "JV-14003", "JV-14002"};
    QTest::newRow("before 2007 by client") << "CLJurnVClient" << kNov06 << QStringList{"JV-06001", "JV-06002"};
}

// Each workbook lists the period chosen now, whatever an earlier run of the
// form read (a print of 2006 first).
void TestJurnaleVanzari::workbooksOfThePeriod()
{
    QFETCH(QString, code);
    QFETCH(QDate, start);
    QFETCH(QStringList, rows);
    auto& first = open("CLJurnVData", kNov06, kNov06End);
    first.BitBtn2->click();
    QCOMPARE(m_fx->reports().runner().count(), 1);

    auto& f = open(code, start, QDate(start.year(), start.month(), start.daysInMonth()));
    f.chbxls->setChecked(true);
    const QString file = m_fx->reports().exportDir() + "/Jurnal";
    m_fx->reports().dialogs().answerFile(file);
    f.BitBtn2->click();
    f.chbxls->setChecked(false);
    QCOMPARE(m_fx->reports().dialogs().messages(), QStringList{"Exportat in " + file + ".xlsx"});
    QCOMPARE(m_fx->reports().runner().count(), 1);
    const auto sheet = xlsx::Reader::readFirstSheet(file + ".xlsx");
    const int nr = sheet.front().indexOf(QVariant("nr_doc"));
    QVERIFY(nr >= 0);
    QStringList got;
    for (size_t i = 1; i < sheet.size(); ++i)
        got << sheet[i].value(nr).toString();
    QCOMPARE(got, rows);
    if (start != kMarch14)
        return;
    // March 2014's invoices at 24 % (JV-14001 1.000,00; JV-14002 500,00) and
    // 9 % (JV-14002 200,00): a base and a VAT column per rate, numbers.
    const QVariantList& header = sheet.front();
    const int byRate = int(header.indexOf(QVariant("Baza 24%")));
    QVERIFY(byRate >= 0);
    QCOMPARE(header.mid(byRate, 4), (QVariantList{"Baza 24%", "TVA 24%", "Baza 9%", "TVA 9%"}));
    QVERIFY(!header.contains(QVariant("val_baza_cote")));
    QList<double> sums(4, 0.0);
    for (size_t i = 1; i < sheet.size(); ++i)
        for (int c = 0; c < 4; ++c) {
            const QVariant v = sheet[i].value(byRate + c);
            QVERIFY(v.isNull() || v.typeId() == QMetaType::Double);
            sums[c] += v.toDouble();
        }
    QCOMPARE(sums, (QList<double>{1500, 360, 200, 18}));
}

// The group's register: every company of the group, whole months from the
// start's first day up to the end month's last day, read without moving
// either company's period.
void TestJurnaleVanzari::groupRegister()
{
    test::TestDatabase company2(qEnvironmentVariable("YRK_TEST_TEMPLATE2", "yrk2_tpl"));
    test::TestDatabase mgm(qEnvironmentVariable("YRK_TEST_TEMPLATE_MGM", "yrk_mgm_tpl"));
    mgm.connect()->exec(R"(
update schema_name
   set schema_name = case schema_name when 'yrk1' then :db1 else :db2 end, ip_adr_interna = :host
)",
                        db::Params()
                            .set("db1", m_fx->reports().database().name())
                            .set("db2", company2.name())
                            .set("host", m_fx->reports().database().params().host));
    // On the month's last day: still inside the group's month.
    test::execSql(m_fx->reports().database(), R"(
insert into doc (data_doc, tip_doc, nr_doc, partener, eu_punct_lucru, moneda, curs, val_mon, data_listare, da_nu_contare)
values (date '2014-03-31', 'FactCI', 'JV-14099', 'ALFA DISTRIBUTIE SRL', 'Sediu Bucuresti', 'Lei', 1, 0,
        timestamp '2014-03-31 10:00', true))");
    db::Connection& mgmConn = *core::dmYRK->conYrk_mgm;
    mgmConn.close();
    mgmConn.setParams(mgm.params());
    core::gBazaDate = m_fx->reports().database().name();
    const QString before = m_fx->reports().dataList();

    auto& f = open("CLJurnV2007_Holding", QDate(2014, 3, 10), QDate(2014, 3, 20));
    f.BitBtn2->click();
    QCOMPARE(m_fx->reports().dialogs().messages(), QStringList());
    QCOMPARE(m_fx->reports().runner().count(), 1);
    const report::ReportRequest& req = m_fx->reports().runner().lastRequest();
    QCOMPARE(req.layout, QString("CLJurnV2007_Holding"));
    const report::ReportData* d = req.connection("RvDSCView_jurnal_vinz2007_holding");
    QVERIFY(d);
    QStringList got = rowsInOrder(d, {"nr_doc", "data_incep_list", "data_sf_list"});
    QCOMPARE(got.size(), 7); // the three March invoices of each company and the one of the 31st
    QCOMPARE(got.filter("JV-14099|").size(), 1);
    for (const QString& r : got)
        QVERIFY2(r.endsWith("|2014-03-01|2014-03-31"), qPrintable(r));
    QSet<QString> firms;
    for (int i = 0; i < d->rowCount(); ++i)
        firms << d->value(i, "firma").toString();
    QCOMPARE(firms.size(), 2);
    report::renderReport(report::ReportProject::load(req.project).layout(req.layout), req.connections, req.params);
    // The company's own period row: the form's period, not the group's.
    QCOMPARE(m_fx->reports().dataList().section(u' ', 0, 1), QString("2014-03-10 2014-03-20"));
    Q_UNUSED(before);
    mgmConn.close();
}

void TestJurnaleVanzari::fromTheCatalogue()
{
    m_fx->reports().selectCode("CLJurnVNrDoc11R2");
    m_fx->script().expect("TfrmList_Jurnale_Vanzari", [](ui::Form& form) {
        auto& f = static_cast<TfrmList_Jurnale_Vanzari&>(form);
        f.cxDateEdit1->setDate(kMarch14);
        f.cxDateEdit2->setDate(kMarch14End);
        f.BitBtn2->click();
    });
    m_fx->reports().raport().BitBtn1->click();
    QCOMPARE(m_fx->script().shownNames(), QStringList{"TfrmList_Jurnale_Vanzari"});
    QCOMPARE(m_fx->reports().dialogs().messages(), QStringList());
    QCOMPARE(m_fx->reports().runner().count(), 1);
    QCOMPARE(m_fx->reports().runner().lastRequest().layout, QString("CLJurnV2007"));
}

YRK_TEST_MAIN(TestJurnaleVanzari)
#include "tst_jurnalevanzari.moc"
