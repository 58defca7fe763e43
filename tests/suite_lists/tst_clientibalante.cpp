// The customer balances over March 2019: each code's layout, connection,
// period and rows (in their order), its lei variant; the boxes each code
// shows; the account choosers (accounts whose texts join alike stay apart,
// a cancelled chooser lists every account); the workbooks (own statement
// without choosers, or the list as printed, a cancelled chooser exporting
// nothing); a layout's error shown; the trial of the choosers; the routes of
// the catalogue.

#include "core/corefixture.h"
#include "core/lists/listsfixture.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportoutput.h"
#include "platform/report/reportproject.h"
#include "platform/xlsx/reader.h"
#include "receivablesfixture.h"
#include "suite_lists/frmlist_clienti_balante.h"
#include "support/testmain.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace yrk;
using suite_lists::TfrmList_Clienti_Balante;

namespace {

const QDate kStart(2019, 3, 1);
const QDate kEnd(2019, 3, 31);

// Two customers of their own: DELTA owes 600 lei of a February invoice (300
// of it collected in March) and a March invoice of 500 lei on account 411
// analytic 1.01; EPSILON a March invoice of 200 euro on 4111 analytic .01
// (the two accounts join to the same text). DELTA also sold goods to the
// company (a supplier invoice, never a customer's balance) and paid an
// advance of 250 lei in February; EPSILON one of 100 euro in March. An
// invoice of April is after the period.
const char* kBalances = R"(
insert into partener (partener, cod_cci, da_nu_client, da_nu_furnizor, gr_partener)
values ('BALANTA DELTA SRL', 'RO1900001', true, true, 'CLIENTI'),
       ('BALANTA EPSILON SRL', 'RO1900002', true, false, 'CLIENTI');
insert into partener_conversie (partener_vechi, partener_nou)
values ('BALANTA EPSILON SRL', 'BALANTA DELTA SRL'), ('BALANTA DELTA SRL', 'BALANTA DELTA SRL');
insert into curs (data_curs, moneda, curs_bnr, curs_contabil, curs_vinzare, curs_vama)
values (date '2019-03-29', 'EUR', 4.76, 4.76, 4.80, 4.76) on conflict (data_curs, moneda) do nothing;
insert into doc (data_doc, tip_doc, nr_doc, emitent, operator, partener, moneda, curs, val_mon, conts_doc, conta_doc,
                 conts_avans, conta_avans, tip_doc_fel)
values (date '2019-02-10', 'FactCI', 'BAL-1901', 'YRK', 'YRK', 'BALANTA DELTA SRL', 'Lei', 1, 1000, '4111', '4111.09',
        null, null, 'Marfa'),
       (date '2019-03-05', 'FactCI', 'BAL-1902', 'YRK', 'YRK', 'BALANTA DELTA SRL', 'Lei', 1, 500, '411', '1.01',
        null, null, 'Servicii'),
       (date '2019-03-10', 'FactCI', 'BAL-1903', 'YRK', 'YRK', 'BALANTA EPSILON SRL', 'EUR', 4.70, 200, '4111', '.01',
        null, null, 'Marfa'),
       (date '2019-04-05', 'FactCI', 'BAL-1904', 'YRK', 'YRK', 'BALANTA DELTA SRL', 'Lei', 1, 90, '4111', '4111.09',
        null, null, 'Marfa'),
       (date '2019-03-07', 'FactFI', 'BAL-1905', 'YRK', 'YRK', 'BALANTA DELTA SRL', 'Lei', 1, 700, '401', '401',
        null, null, null),
       (date '2019-02-20', 'OP_INC', 'BAL-19P1', 'YRK', 'YRK', 'BALANTA DELTA SRL', 'Lei', 1, 400, '5121', '5121',
        null, null, null),
       (date '2019-03-15', 'OP_INC', 'BAL-19P2', 'YRK', 'YRK', 'BALANTA DELTA SRL', 'Lei', 1, 300, '5121', '5121',
        null, null, null),
       (date '2019-02-25', 'OP_INC', 'BAL-19A1', 'YRK', 'YRK', 'BALANTA DELTA SRL', 'Lei', 1, 250, '5121', '5121',
        '419', '419.01', null),
       (date '2019-03-12', 'OP_INC', 'BAL-19A2', 'YRK', 'YRK', 'BALANTA EPSILON SRL', 'EUR', 4.75, 100, '5124',
        '5124.EUR', '419', '419.EUR', null);
insert into doc_fin (data_doc_fin, tip_doc_fin, nr_doc_fin, data_doc_com, tip_doc_com, nr_doc_com, val_fin, val_com,
                     data_repartizare, da_nu_garantie)
values (date '2019-02-20', 'OP_INC', 'BAL-19P1', date '2019-02-10', 'FactCI', 'BAL-1901', 400, 400, date '2019-02-20',
        false),
       (date '2019-03-15', 'OP_INC', 'BAL-19P2', date '2019-02-10', 'FactCI', 'BAL-1901', 300, 300, date '2019-03-15',
        false);
)";

bool isAmount(const QString& column)
{
    return column.startsWith("sold") || column.startsWith("val") || column == "incasare" || column == "plata"
           || column.startsWith("avans") || column.startsWith("repartizare");
}

// The rows of a connection that belong to the two customers above, in the
// order the layout gets them: the columns joined by "|", amounts with two
// decimals.
QStringList ours(const report::ReportData* data, const QStringList& columns)
{
    if (!data)
        return {"<no connection>"};
    QStringList out;
    for (int r = 0; r < data->rowCount(); ++r) {
        QStringList cells;
        bool mine = false;
        for (int i = 0; i < data->columnCount(); ++i) {
            const QString v = data->value(r, i).toString();
            mine = mine || v.startsWith("BALANTA ") || v.startsWith("BAL-19");
        }
        if (!mine)
            continue;
        for (const QString& c : columns) {
            const QVariant v = data->value(r, c);
            cells << (isAmount(c) && !v.isNull() ? QString::number(v.toDouble(), 'f', 2) : v.toString());
        }
        out << cells.join(u'|');
    }
    return out;
}

// The analytic accounts only the two customers' invoices are on.
const QStringList& ourAccounts()
{
    static const QStringList accounts{"1.01", ".01", "4111.09"};
    return accounts;
}

// The cells of a workbook's rows that belong to the two customers (by name,
// document or account), the header first.
QStringList sheet(const QString& file, int columns)
{
    QStringList out;
    const auto rows = xlsx::Reader::readFirstSheet(file);
    for (size_t r = 0; r < rows.size(); ++r) {
        QStringList cells;
        bool mine = r == 0;
        for (int c = 0; c < columns && c < rows[r].size(); ++c) {
            const QVariant v = rows[r].value(c);
            QString cell = v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', 2) : v.toString();
            if (cell.size() > 10 && cell.at(4) == u'-')
                cell = cell.left(10); // a date without its time
            cells << cell;
            mine = mine || cell.startsWith("BALANTA ") || cell.startsWith("BAL-19") || ourAccounts().contains(cell);
        }
        if (mine)
            out << cells.join(u'|');
    }
    return out;
}

} // namespace

class TestClientiBalante : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void eachCode_data();
    void eachCode();
    void boxesPerCode_data();
    void boxesPerCode();
    void balanceAtADate();
    void invoiceWithoutAccount();
    void groups_data();
    void groups();
    void accounts_data();
    void accounts();
    void workbooks_data();
    void workbooks();
    void cancelledChooserExportsNothing();
    void hiddenExportBoxPrints();
    void layoutErrorShown();
    void choosersTrial_data();
    void choosersTrial();
    void fromTheCatalogue();

private:
    TfrmList_Clienti_Balante& open(const QString& code, const QDate& start = kStart, const QDate& end = kEnd);
    report::RecordingReportRunner& runner() { return m_fx->reports().runner(); }
    QStringList messages() { return m_fx->reports().dialogs().messages(); }
    // data_list without the two dates of today: data_sf, data_sf_f and the
    // balance period.
    QString period()
    {
        const QStringList d = m_fx->reports().dataList().split(u' ');
        return QStringList{d.value(1), d.value(3), d.value(4), d.value(5)}.join(u' ');
    }

    std::unique_ptr<test::ReceivablesFixture> m_fx;
};

// One company for the whole program: the lists change nothing but the
// period table, which every run writes anew.
void TestClientiBalante::initTestCase()
{
    m_fx = std::make_unique<test::ReceivablesFixture>();
    test::execSql(m_fx->reports().database(), kBalances);
}

void TestClientiBalante::cleanupTestCase()
{
    m_fx.reset();
}

void TestClientiBalante::init()
{
    m_fx->newScript();
    runner().clear();
    m_fx->reports().dialogs().clear();
}

TfrmList_Clienti_Balante& TestClientiBalante::open(const QString& code, const QDate& start, const QDate& end)
{
    auto& f = m_fx->form<TfrmList_Clienti_Balante>(code, "TfrmList_Clienti_Balante");
    f.cxDateEdit1->setDate(start);
    f.cxDateEdit2->setDate(end);
    return f;
}

// ---------------------------------------------------------------------------

void TestClientiBalante::eachCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("lei");
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("rows");
    const QString bal = "RvDSCview_partener_bal", cont = "RvDSCview_partener_bal_cont", av = "RvConview_balanta_avans";
    const QStringList docCols{"nr_doc", "partener", "sold_initial", "val_mon", "incasare", "sold_final"};
    // By currency first: the euro invoice before those in lei.
    const QStringList docs{"BAL-1903|BALANTA EPSILON SRL|0.00|200.00|0.00|200.00",
                           "BAL-1901|BALANTA DELTA SRL|600.00|0.00|300.00|300.00",
                           "BAL-1902|BALANTA DELTA SRL|0.00|500.00|0.00|500.00"};
    const QStringList docsLei{"BAL-1903|BALANTA EPSILON SRL|0.00|940.00|0.00|940.00",
                              "BAL-1901|BALANTA DELTA SRL|600.00|0.00|300.00|300.00",
                              "BAL-1902|BALANTA DELTA SRL|0.00|500.00|0.00|500.00"};
    // The supplier invoice of DELTA and the April invoice are never listed.
    QTest::newRow("by partner, summed") << "CLBalCCli31R3" << false << bal << docCols << docs;
    QTest::newRow("by partner, summed, lei") << "CLBalCCli31R3" << true << bal << docCols << docsLei;
    QTest::newRow("by partner, detailed") << "CLBalD31R2" << false << bal << docCols << docs;
    QTest::newRow("by partner, detailed, lei") << "CLBalD31R2" << true << bal << docCols << docsLei;
    QTest::newRow("by partner, company") << "CLBalSocCli31R4" << false << bal << docCols << docs;
    QTest::newRow("by document group, detailed")
        << "CLBalGrFactD" << false << bal << QStringList{"nr_doc", "gr_doc"}
        << QStringList{"BAL-1903|Marfa", "BAL-1901|Marfa", "BAL-1902|Servicii"};
    QTest::newRow("by document group, summed") << "CLBalGrFactC" << false << bal << QStringList{"nr_doc", "gr_doc"}
                                               << QStringList{"BAL-1903|Marfa", "BAL-1901|Marfa", "BAL-1902|Servicii"};
    // EPSILON was taken over by DELTA.
    QTest::newRow("by conversion group") << "CLBalDGrup" << false << bal << QStringList{"nr_doc", "partener_nou"}
                                         << QStringList{"BAL-1903|BALANTA DELTA SRL", "BAL-1901|BALANTA DELTA SRL",
                                                        "BAL-1902|BALANTA DELTA SRL"};
    QTest::newRow("with collections") << "CLBalCIncas" << false << bal
                                      << QStringList{"moneda",  "partener", "nr_documente", "sold_initial",
                                                     "val_mon", "incasare", "sold_final",   "sold_final_lei"}
                                      << QStringList{"EUR|BALANTA EPSILON SRL|1|0.00|200.00|0.00|200.00|940.00",
                                                     "Lei|BALANTA DELTA SRL|2|600.00|500.00|300.00|800.00|800.00"};
    const QStringList contCols{"conts_doc", "conta_doc", "nr_doc", "sold_final", "sold_final_reevaluat"};
    const QStringList conts{"411|1.01|BAL-1902|500.00|500.00", "4111|.01|BAL-1903|200.00|952.00",
                            "4111|4111.09|BAL-1901|300.00|300.00"};
    QTest::newRow("by account, summed") << "CLBalCCont31R7" << false << cont << contCols << conts;
    QTest::newRow("by account, summed, lei")
        << "CLBalCCont31R7" << true << cont << contCols
        << QStringList{"411|1.01|BAL-1902|500.00|500.00", "4111|.01|BAL-1903|940.00|952.00",
                       "4111|4111.09|BAL-1901|300.00|300.00"};
    QTest::newRow("by account, detailed")
        << "CLBalDCont31R6" << false << cont << QStringList{"conta_doc", "nr_doc", "cod_cci", "data_sf_bal"}
        << QStringList{"1.01|BAL-1902|RO1900001|2019-03-31", ".01|BAL-1903|RO1900002|2019-03-31",
                       "4111.09|BAL-1901|RO1900001|2019-03-31"};
    QTest::newRow("by account, detailed, lei")
        << "CLBalDCont31R6" << true << cont << QStringList{"conta_doc", "nr_doc", "val_mon", "cod_cci"}
        << QStringList{"1.01|BAL-1902|500.00|RO1900001", ".01|BAL-1903|940.00|RO1900002",
                       "4111.09|BAL-1901|0.00|RO1900001"};
    QTest::newRow("by account, company") << "CLBalSocCont31R5" << false << cont << contCols << conts;
    QTest::newRow("by account and group, summed")
        << "CLBalCContGrup" << false << cont << QStringList{"conta_doc", "partener_grup", "nr_doc"}
        << QStringList{"1.01|BALANTA DELTA SRL|BAL-1902", ".01|BALANTA DELTA SRL|BAL-1903",
                       "4111.09|BALANTA DELTA SRL|BAL-1901"};
    QTest::newRow("by account and group, detailed")
        << "CLBalDContGrup" << false << cont << QStringList{"conta_doc", "partener_grup", "nr_doc"}
        << QStringList{"1.01|BALANTA DELTA SRL|BAL-1902", ".01|BALANTA DELTA SRL|BAL-1903",
                       "4111.09|BALANTA DELTA SRL|BAL-1901"};
    QTest::newRow("by account and paying partner")
        << "CLBalDContPL" << false << cont << QStringList{"conta_doc", "partenerpl", "nr_doc", "sold_initial"}
        << QStringList{"1.01|BALANTA DELTA SRL|BAL-1902|0.00", ".01|BALANTA EPSILON SRL|BAL-1903|0.00",
                       "4111.09|BALANTA DELTA SRL|BAL-1901|600.00"};
    const QStringList avCols{"nr_doc", "conta_avans", "sold_initial", "avans_perioada", "sold_final"};
    const QStringList advances{"BAL-19A2|419.EUR|0.00|100.00|100.00", "BAL-19A1|419.01|250.00|0.00|250.00"};
    QTest::newRow("advances, detailed") << "CLBalAvansD" << false << av << avCols << advances;
    QTest::newRow("advances, detailed, lei")
        << "CLBalAvansD" << true << av << avCols
        << QStringList{"BAL-19A2|419.EUR|0.00|475.00|475.00", "BAL-19A1|419.01|250.00|0.00|250.00"};
    QTest::newRow("advances, summed") << "CLBalAvansC" << false << av << avCols << advances;
    QTest::newRow("advances, summed, lei") << "CLBalAvansC" << true << av << QStringList{"nr_doc", "sold_final"}
                                           << QStringList{"BAL-19A2|475.00", "BAL-19A1|250.00"};
    QTest::newRow("advances by account") << "CLBalAvansCont" << false << av << avCols << advances;
    QTest::newRow("advances at a date, detailed") << "CLSoldAvansD" << false << av << avCols << advances;
    QTest::newRow("advances at a date, detailed, lei")
        << "CLSoldAvansD" << true << av << QStringList{"nr_doc", "avans_perioada", "sold_final"}
        << QStringList{"BAL-19A2|475.00|475.00", "BAL-19A1|0.00|250.00"};
    QTest::newRow("advances at a date, per customer")
        << "CLSoldAvansC" << false << av << QStringList{"partener", "conta_avans", "sold_final", "sold_final_reevaluat"}
        << QStringList{"BALANTA EPSILON SRL|419.EUR|100.00|476.00", "BALANTA DELTA SRL|419.01|250.00|250.00"};
    QTest::newRow("advances at a date, per customer, lei")
        << "CLSoldAvansC" << true << av << QStringList{"partener", "sold_final"}
        << QStringList{"BALANTA EPSILON SRL|475.00", "BALANTA DELTA SRL|250.00"};
}

// Each code prints its own layout of the project over its connection, with
// the company and the period beside it, and the rows in their order; the
// layout lays out with what the list hands it.
void TestClientiBalante::eachCode()
{
    QFETCH(QString, code);
    QFETCH(bool, lei);
    QFETCH(QString, connection);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, rows);
    auto& f = open(code);
    if (lei)
        QVERIFY(f.chbLei->isVisibleTo(&f));
    f.chbLei->setChecked(lei);
    f.BitBtn2->click();
    f.chbLei->setChecked(false);
    QCOMPARE(messages(), QStringList());
    QCOMPARE(runner().count(), 1);
    const report::ReportRequest& req = runner().lastRequest();
    QCOMPARE(QString(req.project).replace(u'\\', u'/'), QString("rpt_yrk/Rv_Balante_Clienti.rav"));
    QCOMPARE(req.layout, code);
    QCOMPARE(req.param("ConversieLei"), lei ? QString("-Conversie Lei-") : QString());
    QCOMPARE(req.param("Rpt_filtrat"), QString());
    QVERIFY(req.connection("RvDSCeu") && req.connection("RvDscData_list"));
    // The opening balance is the one at the day before the start.
    QCOMPARE(period(), QString("2019-02-28 2019-02-28 2019-03-01 2019-03-31"));
    QCOMPARE(ours(req.connection(connection), columns), rows);
    const auto out =
        report::renderReport(report::ReportProject::load(req.project).layout(req.layout), req.connections, req.params);
    if (const QString dir = qEnvironmentVariable("YRK_TEST_PRINTOUTS"); !dir.isEmpty()) {
        QFile pdf(dir + "/" + code + (lei ? "_lei" : "") + ".pdf");
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        pdf.write(report::toPdf(out));
        f.layout()->activate();
        f.grab().save(dir + "/TfrmList_Clienti_Balante.png");
    }
}

// ---------------------------------------------------------------------------

void TestClientiBalante::boxesPerCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("shown"); // of chbxls, chc, chbLei: the ones shown
    QTest::newRow("by partner, summed") << "CLBalCCli31R3"
                                        << "chbxls chbLei";
    QTest::newRow("by account, summed") << "CLBalCCont31R7"
                                        << "chbxls chc chbLei";
    QTest::newRow("by account, detailed") << "CLBalDCont31R6"
                                          << "chbxls chc chbLei";
    QTest::newRow("by account and group") << "CLBalCContGrup"
                                          << "chbxls";
    QTest::newRow("by account and group, detailed") << "CLBalDContGrup"
                                                    << "";
    QTest::newRow("by paying partner") << "CLBalDContPL"
                                       << "";
    QTest::newRow("by account, company") << "CLBalSocCont31R5"
                                         << "chbxls";
    QTest::newRow("with collections") << "CLBalCIncas"
                                      << "chbxls";
    QTest::newRow("by document group") << "CLBalGrFactD"
                                       << "";
    QTest::newRow("by conversion group") << "CLBalDGrup"
                                         << "";
    QTest::newRow("company") << "CLBalSocCli31R4"
                             << "";
    QTest::newRow("advances by account") << "CLBalAvansCont"
                                         << "chbxls chc";
    QTest::newRow("advances at a date") << "CLSoldAvansD"
                                        << "chbxls chc chbLei";
}

void TestClientiBalante::boxesPerCode()
{
    QFETCH(QString, code);
    QFETCH(QString, shown);
    auto& f = open(code);
    QStringList got;
    for (QCheckBox* b : {f.chbxls, f.chc, f.chbLei})
        if (b->isVisibleTo(&f))
            got << b->objectName();
    QCOMPARE(got.join(u' '), shown);
    QVERIFY(f.chp->isVisibleTo(&f) && f.chgrp->isVisibleTo(&f));
}

// The advances at a date: the balance period is the month of the end date,
// whatever the start showed, and the start is left there.
void TestClientiBalante::balanceAtADate()
{
    auto& f = open("CLSoldAvansD", QDate(2018, 7, 1), QDate(2019, 3, 15));
    f.BitBtn2->click();
    QCOMPARE(messages(), QStringList());
    QCOMPARE(period(), QString("2019-02-28 2019-02-28 2019-03-01 2019-03-15"));
    QCOMPARE(f.cxDateEdit1->date(), QDate(2019, 3, 1));
    QCOMPARE(ours(runner().lastRequest().connection("RvConview_balanta_avans"), {"nr_doc", "sold_final"}),
             (QStringList{"BAL-19A2|100.00", "BAL-19A1|250.00"}));
}

// ---------------------------------------------------------------------------

// A customer's invoice without an account is listed under the customers'
// account, never under the suppliers' 401.
void TestClientiBalante::invoiceWithoutAccount()
{
    test::execSql(m_fx->reports().database(),
                  "insert into doc (data_doc, tip_doc, nr_doc, emitent, operator, partener, moneda, curs, val_mon) "
                  "values (date '2019-03-20', 'FactCI', 'BAL-1906', 'YRK', 'YRK', 'BALANTA DELTA SRL', 'Lei', 1, 80)");
    open("CLBalCCont31R7").BitBtn2->click();
    test::execSql(m_fx->reports().database(), "delete from doc where nr_doc = 'BAL-1906'");
    QCOMPARE(messages(), QStringList());
    const QStringList rows =
        ours(runner().lastRequest().connection("RvDSCview_partener_bal_cont"), {"conts_doc", "conta_doc", "nr_doc"});
    QVERIFY2(rows.contains("4111|4111|BAL-1906"), qPrintable(rows.join(u',')));
}

void TestClientiBalante::groups_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("group");   // ticked
    QTest::addColumn<QString>("created"); // the chooser's table, from
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QStringList>("rows"); // ours
    // EPSILON is counted under DELTA, which took it over.
    QTest::newRow("conversion groups") << "CLBalDGrup"
                                       << "BALANTA DELTA SRL"
                                       << "from Partener_conversie"
                                       << "RvDSCview_partener_bal" << QStringList{"BAL-1903", "BAL-1901", "BAL-1902"};
    QTest::newRow("conversion groups by account")
        << "CLBalDContGrup"
        << "BALANTA DELTA SRL"
        << "from Partener_conversie"
        << "RvDSCview_partener_bal_cont" << QStringList{"BAL-1902", "BAL-1903", "BAL-1901"};
    QTest::newRow("partner groups") << "CLBalD31R2"
                                    << "CLIENTI"
                                    << "from gr_partener"
                                    << "RvDSCview_partener_bal" << QStringList{"BAL-1903", "BAL-1901", "BAL-1902"};
}

// The group lists offer the partners that took others over as groups; the
// other lists the partner groups.
void TestClientiBalante::groups()
{
    QFETCH(QString, code);
    QFETCH(QString, group);
    QFETCH(QString, created);
    QFETCH(QString, connection);
    QFETCH(QStringList, rows);
    auto& f = open(code);
    f.chgrp->setChecked(true);
    m_fx->script().expect("TfrmGrupe_partener_select", test::tickAndAccept({group}));
    f.BitBtn2->click();
    f.chgrp->setChecked(false);
    QCOMPARE(m_fx->script().shownNames(), QStringList{"TfrmGrupe_partener_select"});
    QVERIFY2(m_fx->script().shown().first().createSql.contains(created),
             qPrintable(m_fx->script().shown().first().createSql));
    QCOMPARE(messages(), QStringList());
    QCOMPARE(runner().count(), 1);
    QCOMPARE(runner().lastRequest().param("Rpt_filtrat"), QString("(F)"));
    QCOMPARE(ours(runner().lastRequest().connection(connection), {"nr_doc"}), rows);
}

void TestClientiBalante::accounts_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("account"); // the synthetic account ticked; "": cancelled
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QStringList>("rows"); // nr_doc of every row listed, ours or not
    QTest::addColumn<QString>("created");  // the chooser's table, from
    // '411' '1.01' and '4111' '.01' both join to '4111.01': only the pair
    // ticked is listed.
    QTest::newRow("documents, one account") << "CLBalCCont31R7"
                                            << "411"
                                            << "RvDSCview_partener_bal_cont" << QStringList{"BAL-1902"}
                                            << "from view_partener_bal_cont where case when urm_incasare";
    QTest::newRow("documents, detailed, one account")
        << "CLBalDCont31R6"
        << "411"
        << "RvDSCview_partener_bal_cont" << QStringList{"BAL-1902"} << "from view_partener_bal_cont";
    QTest::newRow("documents, cancelled: every account")
        << "CLBalCCont31R7"
        << ""
        << "RvDSCview_partener_bal_cont" << QStringList{"BAL-1902", "BAL-1903", "BAL-1901"} << "";
    QTest::newRow("advances, one account") << "CLBalAvansD"
                                           << "419"
                                           << "RvConview_balanta_avans" << QStringList{"BAL-19A1"}
                                           << "from view_balanta_avans where  clientfurnizor='Clienti'";
    QTest::newRow("advances by account, one account")
        << "CLBalAvansCont"
        << "419"
        << "RvConview_balanta_avans" << QStringList{"BAL-19A1"} << "from view_balanta_avans";
}

void TestClientiBalante::accounts()
{
    QFETCH(QString, code);
    QFETCH(QString, account);
    QFETCH(QString, connection);
    QFETCH(QStringList, rows);
    QFETCH(QString, created);
    auto& f = open(code);
    QVERIFY(f.chc->isVisibleTo(&f));
    f.chc->setChecked(true);
    m_fx->script().expect("TfrmContsConta_Select", account.isEmpty() ? test::cancel() : test::tickAndAccept({account}));
    f.BitBtn2->click();
    f.chc->setChecked(false);
    QCOMPARE(m_fx->script().shownNames(), QStringList{"TfrmContsConta_Select"});
    QVERIFY(m_fx->script().shown().first().createSql.contains(created));
    QCOMPARE(messages(), QStringList());
    QCOMPARE(runner().count(), 1);
    const report::ReportData* data = runner().lastRequest().connection(connection);
    QVERIFY(data);
    QStringList got;
    for (int r = 0; r < data->rowCount(); ++r)
        if (data->value(r, "nr_doc").toString().startsWith("BAL-19") || !account.isEmpty())
            got << data->value(r, "nr_doc").toString();
    QCOMPARE(got, rows);
}

// ---------------------------------------------------------------------------

void TestClientiBalante::workbooks_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("lei");
    QTest::addColumn<QString>("partner"); // ticked in the partner chooser; "": no chooser shown
    QTest::addColumn<int>("columns");
    QTest::addColumn<QStringList>("rows"); // header, then our rows
    QTest::addColumn<QString>("period");   // data_list afterwards (without today)
    const QString period = "2019-02-28 2019-02-28 2019-03-01 2019-03-31";
    // Its own statement: no chooser, every customer.
    QTest::newRow("by partner, summed") << "CLBalCCli31R3" << false << "" << 6
                                        << QStringList{"moneda|partener|sold_initial|val_mon|incasare|sold_final",
                                                       "EUR|BALANTA EPSILON SRL|0.00|200.00|0.00|200.00",
                                                       "Lei|BALANTA DELTA SRL|600.00|500.00|300.00|800.00"}
                                        << period;
    QTest::newRow("by partner, summed, lei") << "CLBalCCli31R3" << true << "" << 6
                                             << QStringList{"moneda|partener|sold_initial|val_mon|incasare|sold_final",
                                                            "EUR|BALANTA EPSILON SRL|0.00|940.00|0.00|940.00",
                                                            "Lei|BALANTA DELTA SRL|600.00|500.00|300.00|800.00"}
                                             << period;
    // The list as printed: the partner chooser narrows it.
    QTest::newRow("by partner, detailed, one partner")
        << "CLBalD31R2" << false << "BALANTA EPSILON SRL" << 3
        << QStringList{"data_doc|tip_doc|nr_doc", "2019-03-10|FactCI|BAL-1903"} << period;
    QTest::newRow("advances per customer")
        << "CLSoldAvansC" << false << "" << 2
        << QStringList{"clientfurnizor|partener", "Clienti|BALANTA EPSILON SRL", "Clienti|BALANTA DELTA SRL"} << period;
    QTest::newRow("by account, company") << "CLBalSocCont31R5" << false << "" << 4
                                         << QStringList{"conts_doc|conta_doc|moneda|sold_initial", "411|1.01|Lei|0.00",
                                                        "4111|.01|EUR|0.00", "4111|4111.09|Lei|600.00"}
                                         << period;
    QTest::newRow("by account, summed") << "CLBalCCont31R7" << false << "" << 5
                                        << QStringList{"conts_doc|conta_doc|moneda|partener|sold_initial",
                                                       "411|1.01|Lei|BALANTA DELTA SRL|0.00",
                                                       "4111|.01|EUR|BALANTA EPSILON SRL|0.00",
                                                       "4111|4111.09|Lei|BALANTA DELTA SRL|600.00"}
                                        << period;
    // The detailed list by account as printed, one partner; the period table
    // is left with the end of the balance period as its end.
    QTest::newRow("by account, detailed, one partner")
        << "CLBalDCont31R6" << false << "BALANTA DELTA SRL" << 3
        << QStringList{"conts_doc|conta_doc|moneda", "411|1.01|Lei", "4111|4111.09|Lei"}
        << "2019-03-31 2019-03-31 2019-03-01 2019-03-31";
}

// With "Export Excel" ticked (and "Selectie parteneri"), a code with its own
// workbook statement writes it for the period without a chooser; a code
// exporting its printed list shows the chooser and exports what it chose.
// Nothing is printed either way.
void TestClientiBalante::workbooks()
{
    QFETCH(QString, code);
    QFETCH(bool, lei);
    QFETCH(QString, partner);
    QFETCH(int, columns);
    QFETCH(QStringList, rows);
    QFETCH(QString, period);
    auto& f = open(code);
    QVERIFY(f.chbxls->isVisibleTo(&f));
    f.chbxls->setChecked(true);
    f.chp->setChecked(true);
    f.chbLei->setChecked(lei);
    const QString file = m_fx->reports().exportDir() + "/Balanta";
    m_fx->reports().dialogs().answerFile(file);
    if (!partner.isEmpty())
        m_fx->script().expect("TfrmPartener_select", test::tickAndAccept({partner}));
    f.BitBtn2->click();
    for (QCheckBox* b : {f.chbxls, f.chp, f.chbLei})
        b->setChecked(false);
    QCOMPARE(m_fx->script().shownNames(), partner.isEmpty() ? QStringList() : QStringList{"TfrmPartener_select"});
    QCOMPARE(messages(), QStringList{"Exportat in " + file + ".xlsx"});
    QCOMPARE(runner().count(), 0);
    QCOMPARE(this->period(), period);
    QCOMPARE(sheet(file + ".xlsx", columns), rows);
}

// A cancelled partner chooser ends a workbook of the printed list: no
// workbook, no earlier statement exported in its place.
void TestClientiBalante::cancelledChooserExportsNothing()
{
    auto& f = open("CLBalD31R2");
    f.chbxls->setChecked(true);
    f.chp->setChecked(true);
    const QString file = m_fx->reports().exportDir() + "/Anulat";
    m_fx->reports().dialogs().answerFile(file);
    m_fx->script().expect("TfrmPartener_select", test::cancel());
    f.BitBtn2->click();
    f.chbxls->setChecked(false);
    f.chp->setChecked(false);
    QCOMPARE(m_fx->script().shownNames(), QStringList{"TfrmPartener_select"});
    QCOMPARE(messages(), QStringList());
    QCOMPARE(runner().count(), 0);
    QVERIFY(!QFile::exists(file + ".xlsx"));
}

// "Export Excel" ticked for a code with a workbook, then the form opened for
// one without: the box is hidden and unticked, and OK prints.
void TestClientiBalante::hiddenExportBoxPrints()
{
    auto& first = open("CLBalD31R2");
    first.chbxls->setChecked(true);
    auto& f = open("CLBalGrFactD");
    QVERIFY(!f.chbxls->isVisibleTo(&f));
    QVERIFY(!f.chbxls->isChecked());
    f.BitBtn2->click();
    QCOMPARE(messages(), QStringList());
    QCOMPARE(runner().count(), 1);
    QCOMPARE(runner().lastRequest().layout, QString("CLBalGrFactD"));
}

// An error of the layout is shown to the user, not dropped.
void TestClientiBalante::layoutErrorShown()
{
    for (const QString code : {"CLBalCCli31R3", "CLBalSocCli31R4"}) {
        auto& f = open(code);
        runner().failNextRun("Raportul " + code + " nu poate fi generat");
        f.BitBtn2->click();
        QCOMPARE(messages(), QStringList{"Raportul " + code + " nu poate fi generat"});
        m_fx->reports().dialogs().clear();
    }
}

// ---------------------------------------------------------------------------

void TestClientiBalante::choosersTrial_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("two partners")
        << "CLBalCCont31R7" << QStringList{"chp"}
        << QStringList{"vwhere= view_partener_bal_cont.partener in (select partener from partener where "
                       "partener.partener in ('BALANTA DELTA SRL','BALANTA EPSILON SRL')) "};
    QTest::newRow("a group and an account")
        << "CLBalCCont31R7" << QStringList{"chgrp", "chc"}
        << QStringList{"vwhere= view_partener_bal_cont.partener in (select partener from partener where "
                       "partener.gr_partener in ('CLIENTI')) and (view_partener_bal_cont.conts_doc,"
                       "view_partener_bal_cont.conta_doc) in (select conts,conta from temp_cont_listare where "
                       "da_nu_listare) "};
    QTest::newRow("no box") << "CLBalCCont31R7" << QStringList{} << QStringList{"vwhere="};
    QTest::newRow("another code: nothing") << "CLBalDCont31R6" << QStringList{"chp"} << QStringList{};
}

// "OK ListariNoi" shows the condition the choosers give and prints nothing;
// the partner table is the session's own and is gone afterwards.
void TestClientiBalante::choosersTrial()
{
    QFETCH(QString, code);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, messages);
    auto& f = open(code);
    for (const QString& b : boxes)
        f.findChild<QCheckBox*>(b)->setChecked(true);
    if (boxes.contains("chgrp"))
        m_fx->script().expect("TfrmGrupe_partener_select", test::tickAndAccept({"CLIENTI"}));
    if (boxes.contains("chp") && !messages.isEmpty())
        m_fx->script().expect("TfrmPartener_select", test::tickAndAccept({"BALANTA DELTA SRL", "BALANTA EPSILON SRL"}));
    if (boxes.contains("chc"))
        m_fx->script().expect("TfrmContsConta_Select", test::tickAndAccept({"411"}));
    f.cxButton1->click();
    for (const QString& b : boxes)
        f.findChild<QCheckBox*>(b)->setChecked(false);
    QCOMPARE(this->messages(), messages);
    QCOMPARE(runner().count(), 0);
    QCOMPARE(m_fx->reports().column("select count(*) from pg_tables where tablename = 'temp_partener_listare'"),
             QStringList{"0"});
    for (const test::ModalScript::Shown& shown : m_fx->script().shown())
        QVERIFY2(shown.createSql.startsWith("create temp table "), qPrintable(shown.createSql));
    if (!messages.isEmpty())
        QCOMPARE(period(), QString("2019-02-28 2019-02-28 2019-03-01 2019-03-31"));
}

// ---------------------------------------------------------------------------

// The catalogue opens the balances with the start date shown and the end
// captioned for a balance; after the advances at a date the start date is
// hidden and the end captioned "Data Sold :" until a balance code shows it
// again.
void TestClientiBalante::fromTheCatalogue()
{
    struct Step {
        const char* code;
        bool startShown; // when the form is shown
        const char* endCaption;
    };
    const Step steps[] = {{"CLBalD31R2", true, "DataSfirsitBalanta "},
                          {"CLSoldAvansC", true, "DataSfirsitBalanta "},
                          {"CLSoldAvansD", false, "Data Sold :"},
                          {"CLBalAvansCont", true, "DataSfirsitBalanta "}};
    for (const Step& s : steps) {
        test::ModalScript& script = m_fx->newScript();
        m_fx->reports().selectCode(s.code);
        bool startShown = false;
        QString caption;
        script.expect("TfrmList_Clienti_Balante", [&](ui::Form& form) {
            auto& f = static_cast<TfrmList_Clienti_Balante&>(form);
            startShown = f.findChild<QWidget*>("DateTimePicker1")->isVisibleTo(&f) && f.Label1->isVisibleTo(&f);
            caption = f.Label2->text();
            f.cxDateEdit1->setDate(kStart);
            f.cxDateEdit2->setDate(kEnd);
            f.BitBtn2->click();
        });
        runner().clear();
        m_fx->reports().raport().BitBtn1->click();
        QCOMPARE(script.shownNames(), QStringList{"TfrmList_Clienti_Balante"});
        QCOMPARE(startShown, s.startShown);
        QCOMPARE(caption, QString(s.endCaption));
        QCOMPARE(messages(), QStringList());
        QCOMPARE(runner().count(), 1);
        QCOMPARE(runner().lastRequest().layout, QString(s.code));
    }
}

YRK_TEST_MAIN(TestClientiBalante)
#include "tst_clientibalante.moc"
