// The customer sales lists over the demo's June 2014 invoices: each code's
// project, layout, statement and rows in their order; the choosers (their
// condition before a top list's grouping, the place chooser only where the
// list is narrowed by places, a cancelled chooser); the workbooks, holding
// the code's own list for the chosen period, never narrowed.

#include "core/corefixture.h"
#include "core/dmyrk.h"
#include "platform/report/recordingreportrunner.h"
#include "platform/report/reportdata.h"
#include "platform/xlsx/reader.h"
#include "receivablesfixture.h"
#include "saleslistcases.h"
#include "suite_lists/frmlist_clienti_vinzari.h"
#include "support/testmain.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTest>
#include <cmath>

using namespace yrk;
using test::rowsInOrder;

namespace {

// The second invoice sold by an agent from the depot, its service with a
// 10% discount; the first invoice's mice came from a lot bought of BETA
// IMPORT at 60 lei.
const char* kSales = R"(
update doc set comisionar = 'YRK' where nr_doc = 'JV-14011';
update doc set data_stoc = timestamp '2014-06-06 10:00' where nr_doc = 'JV-14010';
update doc_poz set loc = 'DEPOZIT' where nr_doc = 'JV-14011';
update doc_poz set proc_discont_emitent = 10 where nr_doc = 'JV-14011' and scv = 2;
insert into doc (data_doc, tip_doc, nr_doc, partener, magazie_dest, moneda, curs, val_mon, data_stoc)
values (date '2014-05-02', 'NIR', 'NIR-SV1', 'BETA IMPORT SRL', 'M01', 'Lei', 1, 600, timestamp '2014-05-02 10:00');
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva, magazie)
values (date '2014-05-02', 'NIR', 'NIR-SV1', 1, 'Mouse Nordica fara fir', 'BUC', 10, 60, 24, 'M01');
insert into stoc (magazie, articol, data_doc_intrare, tip_doc_intrare, nr_doc_intrare, scv_intrare, cant_intrata,
                  cant_sold, pret_lei)
values ('M01', 'Mouse Nordica fara fir', date '2014-05-02', 'NIR', 'NIR-SV1', 1, 10, 7, 60);
insert into stoc_miscare (id_stoc, data_doc, tip_doc, nr_doc, scv, cant, pret_lei)
select id_stoc, date '2014-05-02', 'NIR', 'NIR-SV1', 1, 10, 60 from stoc where nr_doc_intrare = 'NIR-SV1'
union all
select id_stoc, date '2014-06-06', 'FactCI', 'JV-14010', 1, -3, 60 from stoc where nr_doc_intrare = 'NIR-SV1';
)";

} // namespace

// Qt Test runs each _data slot once, then calls init(), the test and cleanup() for every row it
// added, so each row works on a newly built fixture. The _data slots run before init() and must
// not touch m_fx. eachCode, choosers and workbooks leave the work to the shared checks in
// namespace test; leiColumnsAtEachDocumentsRate opens the lists itself and compares their columns
// with totals computed straight from doc and doc_poz.
class TestClientiVinzari : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // Qt Test ties a table to its test by name alone: X_data() feeds X(). Renaming one without the
    // other leaves the test with no row to fetch from.
    void eachCode_data();
    void eachCode();
    void choosers_data();
    void choosers();
    void workbooks_data();
    void workbooks();
    void fromTheCatalogue();
    void leiColumnsAtEachDocumentsRate();

private:
    // Held from init() to cleanup(); null outside them, so also while the _data slots run.
    std::unique_ptr<test::ReceivablesFixture> m_fx;
};

// The fixture has to be complete before kSales runs: its updates find JV-14010 and JV-14011 by
// number, and an SQL update that matches no row raises no error, so the loss would only show later
// as wrong rows.
void TestClientiVinzari::init()
{
    m_fx = std::make_unique<test::ReceivablesFixture>();
    test::execSql(m_fx->reports().database(), kSales);
}

// Called after a failed row too. The fixture is dropped here because the assignment in init()
// would build the new one while the old one was still alive.
void TestClientiVinzari::cleanup()
{
    m_fx.reset();
}

// The amounts below come from three invoice lines, all with 24% VAT: JV-14010 sells three mice at
// 100 to ALFA DISTRIBUTIE, JV-14011 one mouse at 100 and one service at 400 to BETA IMPORT. A
// change to kSales has to be followed through every row here.
void TestClientiVinzari::eachCode_data()
{
    // The columns must exist before the first newRow(). Values are streamed by position: five
    // strings (code, project, layout, connection, statement), then the columns to read and the
    // rows expected, with the cells of a row joined by '|'.
    test::addCodeColumns();
    const QString sales = "Rv_Clienti_Vinzari", top = "Rv_Clienti_Top_Vanzari";
    const QString doc = "RvConView_doc_poz";
    // The code prints through another code's layout, so the two names differ. The service sorts
    // before the mice by article, and the mice follow by date. The 10% discount does not touch
    // val_poz_lei: the service still counts 400.00 here, and only the discount lists below show
    // 360.00.
    QTest::newRow("subsidies print the product list by article")
        << "CLVanzSubventii" << sales << "CLVanzProdC25R3" << doc
        << "select * from view_doc_poz_cl order by articol, data_doc, tip_doc, "
           "nr_doc, scv"
        << QStringList{"nr_doc", "scv", "articol", "val_poz_lei"}
        << QStringList{"JV-14011|2|Consultanta fiscala|400.00", "JV-14010|1|Mouse Nordica fara fir|300.00",
                       "JV-14011|1|Mouse Nordica fara fir|100.00"};
    // PostgreSQL puts nulls after the values in an ascending order, which is why JV-14010, sold
    // without an agent, closes the list. val_poz_tot includes VAT: 100 x 1.24 = 124, 400 x 1.24 =
    // 496 and 300 x 1.24 = 372.
    QTest::newRow("by agent and client: no agent last")
        << "CLVanzCsCliC25R13" << sales << "CLVanzCsCliC25R13" << doc
        << "select * from view_doc_poz_cl order by comisionar, partener, "
           "data_doc, tip_doc, nr_doc, scv"
        << QStringList{"nr_doc", "scv", "comisionar", "val_poz_tot"}
        << QStringList{"JV-14011|1|YRK|124.00", "JV-14011|2|YRK|496.00", "JV-14010|1||372.00"};
    // Only the service carries a discount, so it is the one line listed: 400 before it, 10% or 40
    // off, 360 left. data_incep repeats the first day of the period on the row.
    QTest::newRow("discounts") << "CLVanzRabat" << sales << "CLVanzRabat"
                               << "rvconview_doc_poz_rabat"
                               << "select * from view_doc_poz_rabat order by articol, "
                                  "partener,data_doc, tip_doc, "
                                  "nr_doc, scv"
                               << QStringList{"nr_doc", "valoarefararabat", "rabat", "valoare", "data_incep"}
                               << QStringList{"JV-14011|400.00|40.00|360.00|2014-06-01"};
    // The same single line through the grouped statement, so the sums equal the line's own 360 and
    // 40. data_incep and data_sf are in the group by because the select names them outside an
    // aggregate, which SQL requires.
    QTest::newRow("discounts summed") << "CLVanzRabatC" << sales << "CLVanzRabatC"
                                      << "rvconview_doc_poz_rabat"
                                      << "select articol, partener, sum(cant) as cant, sum(valoare) as "
                                         "valoare, sum(rabat) as rabat, "
                                         "sum(valoarefararabat) as valoarefararabat, data_incep, data_sf from "
                                         "view_doc_poz_rabat group by "
                                         "articol,partener,data_incep,data_sf order by articol, partener"
                                      << QStringList{"articol", "partener", "valoare", "rabat"}
                                      << QStringList{"Consultanta fiscala|BETA IMPORT SRL|360.00|40.00"};
    // BETA IMPORT's two lines add up to 100 + 400 = 500 and come before ALFA DISTRIBUTIE's 300,
    // since the order is by value, descending. The partner's name only decides between equal sums.
    QTest::newRow("top clients") << "CLVanzTopCliC30R5" << top << "CLVanzTopCliC30R5"
                                 << "RvConTop_Vanzari"
                                 << "select partener, sum(view_doc_poz.cant) as cant_sum, "
                                    "sum(view_doc_poz.val_poz_lei) "
                                    "as val_sum, data_incep_list, data_sf_list from view_doc_poz where "
                                    "view_doc_poz.urm_incasare group by partener "
                                    ",data_incep_list,data_sf_list order "
                                    "by val_sum desc, partener"
                                 << QStringList{"partener", "val_sum"}
                                 << QStringList{"BETA IMPORT SRL|500.00", "ALFA DISTRIBUTIE SRL|300.00"};
    // Two products sold for 400 each: the article decides.
    QTest::newRow("top products, tied") << "CLVanzTopProd30R9" << top << "CLVanzTopProd30R9"
                                        << "RvConTop_Vanzari_produse"
                                        << "" << QStringList{"articol", "cant_sum", "val_sum"}
                                        << QStringList{"Consultanta fiscala|1.00|400.00",
                                                       "Mouse Nordica fara fir|4.00|400.00"};
    // The margin comes from the lot: three mice cost 3 x 60 = 180 and sold for 300, which leaves
    // 120, or 120 / 180 = 66.67% of the cost. JV-14011's mouse has no stock movement in kSales, so
    // its 100 is not in the supplier's 300.
    QTest::newRow("top suppliers with margin")
        << "CLVanzTopFurnAdC30R7" << top << "CLVanzTopFurnAdC30R7"
        << "RvCTop_Vanzari_Furnizor"
        << "" << QStringList{"furnizor", "val_stoc_pret_intrare_lei", "val_adaos_lei", "valoare", "proc_adaos"}
        << QStringList{"BETA IMPORT SRL|180.00|120.00|300.00|66.67"};
    // Shares its connection with the row above and differs in code and layout; the value and the
    // percentage must therefore be the same in both.
    QTest::newRow("top suppliers") << "CLVanzTopFurnC30R6" << top << "CLVanzTopFurnC30R6"
                                   << "RvCTop_Vanzari_Furnizor"
                                   << "" << QStringList{"furnizor", "valoare", "proc_adaos"}
                                   << QStringList{"BETA IMPORT SRL|300.00|66.67"};
}

// No QFETCH here: the row's columns were declared by addCodeColumns(), and checkCode() gets
// nothing but the fixture, so it has to read them from the current row itself.
void TestClientiVinzari::eachCode()
{
    test::checkCode(*m_fx);
}

// Each row names a code, the selection box to tick, the chooser expected to open and the key
// picked in it, then what the list should hold afterwards. The box is given by its object name:
// chp goes with the partner chooser, chloc with the place chooser.
void TestClientiVinzari::choosers_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("chooser"); // "": none shown
    QTest::addColumn<QString>("key");     // "": cancelled
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QString>("where"); // what the statement holds
    QTest::addColumn<QStringList>("rows");
    // ALFA DISTRIBUTIE bought on JV-14010 only, so one line is left of three. The expected text
    // runs on to "order by", which pins the condition between the view and the sorting; the blank
    // after "view_doc_poz_cl." belongs to that text.
    QTest::newRow("sales, one client") << "CLVanzCliC25R8"
                                       << "chp"
                                       << "TfrmPartener_select"
                                       << "ALFA DISTRIBUTIE SRL"
                                       << "RvConView_doc_poz"
                                       << "from view_doc_poz_cl where view_doc_poz_cl. partener in (select "
                                          "partener from temp_partener_listare where da_nu_listare) order by"
                                       << QStringList{"JV-14010"};
    // The one discounted line was moved to DEPOZIT by kSales, so choosing MAGAZIN PH leaves the
    // list without rows. The condition has to be in the statement all the same.
    QTest::newRow("discounts, one place") << "CLVanzRabat"
                                          << "chloc"
                                          << "TfrmLoc_select"
                                          << "MAGAZIN PH"
                                          << "rvconview_doc_poz_rabat"
                                          << "loc in (select loc from" << QStringList{};
    // The chooser does open here, unlike in the last row of this table, where ticking the same box
    // must show none.
    QTest::newRow("sales, place cancelled") << "CLVanzProdC25R3"
                                            << "chloc"
                                            << "TfrmLoc_select"
                                            << ""
                                            << ""
                                            << "" << QStringList{};
    // The partner condition stands before the grouping.
    QTest::newRow("top clients, one client") << "CLVanzTopCliC30R5"
                                             << "chp"
                                             << "TfrmPartener_select"
                                             << "ALFA DISTRIBUTIE SRL"
                                             << "RvConTop_Vanzari"
                                             << "where view_doc_poz.urm_incasare and case when view_doc_poz.partener "
                                                "in (select partener from "
                                                "temp_partener_listare where da_nu_listare) then true else false end "
                                                "group by partener"
                                             << QStringList{"ALFA DISTRIBUTIE SRL"};
    // The expected text goes straight from urm_incasare to "group", so a place condition slipped
    // in between would break the match. Both clients stay, in the order of their sums.
    QTest::newRow("top clients ignore the places")
        << "CLVanzTopCliC30R5"
        << "chloc"
        << ""
        << ""
        << "RvConTop_Vanzari"
        << "where view_doc_poz.urm_incasare group" << QStringList{"BETA IMPORT SRL", "ALFA DISTRIBUTIE SRL"};
}

// The column that rows are compared on depends on the connection. A top list is grouped by client
// and has no invoice number, so names starting with RvConTop use partener; the others use nr_doc.
// startsWith() is case-sensitive, and rvconview_doc_poz_rabat falls to nr_doc as it should.
void TestClientiVinzari::choosers()
{
    QFETCH(QString, code);
    QFETCH(QString, box);
    QFETCH(QString, chooser);
    QFETCH(QString, key);
    QFETCH(QString, connection);
    QFETCH(QString, where);
    QFETCH(QStringList, rows);
    test::checkChooser(*m_fx, code, box, chooser, key, connection, where,
                       connection.startsWith("RvConTop") ? "partener" : "nr_doc", rows);
}

void TestClientiVinzari::workbooks_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("sheet"); // header, then rows (first columns); empty: printed
    // One cell per sheet row, from the first column: the header, then the dates of the three
    // lines, JV-14011's date twice because it has two. Were the list narrowed to a client, some of
    // them would be gone.
    QTest::newRow("detail by product: every client, no chooser")
        << "CLVanzCliProdD25R10" << QStringList{"data_doc", "2014-06-06", "2014-06-25", "2014-06-25"};
    // Summed by agent and article: YRK sold the service and a mouse, which makes two rows, and the
    // mice sold without an agent make the third, with an empty first cell.
    QTest::newRow("agent and article summed") << "CLVanzCsProdC25R12" << QStringList{"comisionar", "YRK", "YRK", ""};
    QTest::newRow("top suppliers with margin") << "CLVanzTopFurnAdC30R7" << QStringList{"furnizor", "BETA IMPORT SRL"};
    QTest::newRow("product list prints") << "CLVanzProdC25R3" << QStringList{};
}

// With "Export Excel" (and "Selectie parteneri" ticked) a code with a
// workbook writes its own list for the chosen period, whatever period an
// earlier list wrote, and prints nothing; a code without one prints.
void TestClientiVinzari::workbooks()
{
    QFETCH(QString, code);
    QFETCH(QStringList, sheet);
    test::checkWorkbook(*m_fx, code, sheet);
}

// Both invoices left from warehouse M01, so the list has a single row of 300 + 500 = 800. This
// code is not among the rows of eachCode_data().
void TestClientiVinzari::fromTheCatalogue()
{
    test::checkFromCatalogue(*m_fx, "CLVanzTopMagC30R8", "Rv_Clienti_Top_Vanzari", "RvCon_Top_Vanzari_mag",
                             {"magazie_sursa", "val_sum"}, {"M01|800.00"});
}

// Every sales list of the catalogue over the lines of the customers'
// invoices (the codes read from the catalogue's table), run on the month of
// the latest invoice in euro: a column in Lei (named so, or the workbooks'
// values with and without VAT) adds up to the month's lines at each
// invoice's own rate, and a column in the invoices' currency (a price, a
// value) stands beside the column naming it.
void TestClientiVinzari::leiColumnsAtEachDocumentsRate()
{
    db::Connection& conn = *core::dmYRK->conYRK;
    // Finds the month from the data, so the test holds no date of its own. The join on
    // urm_incasare and the test on data_anulare are repeated in the totals below, and "exists"
    // passes over an invoice without lines, which would give a month with nothing to convert. If
    // no invoice qualifies, max() is null, the date is invalid and the next check stops the test.
    const QDate start =
        conn.scalar(QStringLiteral("select date_trunc('month', max(d.data_doc))::date from doc d join tip_doc t "
                                   "on t.tip_doc = d.tip_doc and t.urm_incasare where d.moneda = 'EUR' "
                                   "and d.data_anulare is null and exists (select 1 from doc_poz p where "
                                   "p.data_doc = d.data_doc and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc)"))
            .toDate();
    QVERIFY(start.isValid());
    // The last day of the same month, whatever its length: from 2014-06-01 to 2014-07-01, less a
    // day, is 2014-06-30.
    const QDate end = start.addMonths(1).addDays(-1);
    // The month's customer lines in Lei at each invoice's rate: without VAT,
    // with it, and how many.
    const db::Result sums = conn.exec(QStringLiteral(R"(
select sum(round((p.cant * p.pret * coalesce(d.curs, 1))::numeric, 2)),
       sum(round((p.cant * p.pret * (1 + coalesce(p.proc_tva, 0) / 100) * coalesce(d.curs, 1))::numeric, 2)),
       count(*), count(*) filter (where d.moneda = 'EUR')
  from doc d join tip_doc t on t.tip_doc = d.tip_doc and t.urm_incasare
  join doc_poz p on p.data_doc = d.data_doc and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc
 where d.data_anulare is null and d.data_doc between :s and :e)"),
                                      db::Params{{QStringLiteral("s"), start}, {QStringLiteral("e"), end}});
    // The totals need at least one euro line to prove anything: at a rate of 1 the currency value
    // and the Lei value are the same. For 1 x 100 EUR at 5 with 24% VAT they hold 500.00 and
    // 620.00, while a column left in euro would add only 100.00.
    QVERIFY(sums.value(0, 3).toInt() > 0);
    // Which sum each Lei column adds up to; the view rounds each line's
    // value before its rate: a ban per line.
    const QMap<QString, double> lei{
        {"val_poz_lei", sums.value(0, 0).toDouble()},  {"valfaratva", sums.value(0, 0).toDouble()},
        {"val_fara_tva", sums.value(0, 0).toDouble()}, {"val_poz_tot_lei", sums.value(0, 1).toDouble()},
        {"valcutva", sums.value(0, 1).toDouble()},     {"val_cu_tva", sums.value(0, 1).toDouble()}};
    // One ban for each line of the month, from column 2, so 50 lines allow 0.501. The extra 0.001
    // covers the error of adding doubles.
    const double slack = 0.01 * sums.value(0, 2).toInt() + 0.001;
    // Amounts that stay in the invoice's own currency. They are not summed, since one column can
    // mix Lei and euro; the list only has to carry moneda beside them.
    const QStringList inCurrency{"pret", "val_poz", "val_poz_tot", "val_poz_tva"};

    const QStringList codes = m_fx->reports().column(QStringLiteral(
        "select raport from raport where aplicatie = 'Clienti' and clasa = 'Vanzari' and not discontinued "
        "order by raport"));
    QStringList wrong, run, workbooks;
    // Findings are gathered in "wrong" and compared once after the loop, so one run names every
    // faulty column of every code. The QCOMPARE and QVERIFY2 inside the loop are different: they
    // end the test at once, because without a list there is nothing to add up.
    for (const QString& code : codes) {
        auto& f = test::openSales(*m_fx, code, start, end);
        // codeFor() may find nothing, hence the null test before the view is read. Lists over
        // other views, such as the margins or the discounts, are passed over because the totals
        // above do not describe their rows.
        const listbase::ListCode* c = f.codeFor(code);
        if (!c || c->normal.view != QLatin1String("view_doc_poz_cl"))
            continue;
        run << code;
        // The workbook when the code has one, else the rows printed.
        QStringList header;
        QList<QVariantList> rows;
        // Messages are compared as a whole list further down, so those of the previous code have
        // to go first.
        m_fx->reports().dialogs().clear();
        if (c->exportKind != listbase::ExportKind::None) {
            workbooks << code;
            f.chbxls->setChecked(true);
            const QString file = m_fx->reports().exportDir() + u'/' + code;
            // The answer must be waiting before the click, as the click is what asks for the file.
            // The name is given without its extension; the message and the file read back both end
            // in .xlsx.
            m_fx->reports().dialogs().answerFile(file);
            f.BitBtn2->click();
            // Unticked right after the click, so that the box does not stay set for a code that
            // should print.
            f.chbxls->setChecked(false);
            QCOMPARE(m_fx->reports().dialogs().messages(),
                     QStringList{QStringLiteral("Exportat in ") + file + QStringLiteral(".xlsx")});
            const auto sheet = xlsx::Reader::readFirstSheet(file + QStringLiteral(".xlsx"));
            QVERIFY2(!sheet.empty(), qPrintable(code));
            for (const QVariant& h : sheet.front())
                header << h.toString().toLower();
            // Starts at 1 because row 0 is the header, already read into "header". The headers are
            // lower-cased there, as the keys of "lei" and the names in inCurrency are lower-case.
            for (size_t r = 1; r < sheet.size(); ++r)
                rows << sheet[r];
        } else {
            f.BitBtn2->click();
            QCOMPARE(m_fx->reports().dialogs().messages(), QStringList());
            // connection() gives a pointer that must be tested before use. The name is fixed, so a
            // code over view_doc_poz_cl that prints through another connection fails here with its
            // code as the message.
            const report::ReportData* data = m_fx->reports().runner().lastRequest().connection("RvConView_doc_poz");
            QVERIFY2(data, qPrintable(code));
            for (const QString& column : data->columns())
                header << column.toLower();
            rows = data->rows();
        }
        // Counts the Lei columns compared. Without it a list whose columns were all renamed would
        // match no key of "lei" and pass unchecked.
        int checked = 0;
        for (qsizetype i = 0; i < header.size(); ++i) {
            if (inCurrency.contains(header[i]) && !header.contains(QStringLiteral("moneda")))
                wrong << code + u' ' + header[i] + QStringLiteral(" without its currency");
            if (!lei.contains(header[i]))
                continue;
            double total = 0;
            // value(i) gives an empty QVariant when a row is shorter than the header, and that
            // adds 0 where an index would run past the end.
            for (const QVariantList& r : rows)
                total += r.value(i).toDouble();
            ++checked;
            if (std::abs(total - lei[header[i]]) > slack)
                wrong << QStringLiteral("%1 %2: %3, not %4")
                             .arg(code, header[i])
                             .arg(total, 0, 'f', 2)
                             .arg(lei[header[i]], 0, 'f', 2);
        }
        if (checked == 0)
            wrong << code + QStringLiteral(": no Lei column in ") + header.join(u',');
    }
    QCOMPARE(wrong, QStringList());
    // The four workbooks that once put a value in euro beside one in Lei.
    for (const char* code : {"CLVanzCsProdC25R12", "CLVanzCsCliC25R13", "CLVanzCsCliProd", "CLVanzCsProdD25R11"})
        QVERIFY2(workbooks.contains(QString::fromLatin1(code)), code);
    // Guards the filters above: if the catalogue query or the view's name stopped matching, the
    // loop would do nothing and "wrong" would be empty for that reason alone.
    QVERIFY(run.size() >= 20);
}

// The class has Q_OBJECT inside a .cpp, so the moc output included below is needed for its slots
// to link, and it must come after the full class definition.
YRK_TEST_MAIN(TestClientiVinzari)
#include "tst_clientivinzari.moc"
