// One day decides when an allocation counts. The demo's advance OL-AV01 to
// TAROM SA is set against the invoice OL-1001 on a day after the payment
// (its data_repartizare): before that day the money is an open advance and
// the invoice is owed whole; from that day the invoice is paid by the
// allocation and the advance is used by it. Every list that reads the
// allocation (the rest to pay, the supplier balances, the advance balances,
// the rests beside the advances, the payments of a period) and the ledger
// (the invoice's account, the payment's advance account) count it on that
// one day, at every date around it, so that the rest less the open advance is
// the ledger's balance. And the same rule in the ledger on a fixture of the
// test's own: an advance in euro, paid at one rate, set against an invoice
// of another rate, posts the exchange difference on the day of the
// allocation.

#include "platform/db/connection.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QTest>
#include <cmath>

using namespace yrk;

namespace {

qint64 cents(const QVariant& v)
{
    return std::llround(v.toDouble() * 100.0);
}

QString lei(qint64 c)
{
    return QString::number(c / 100.0, 'f', 2);
}

// The documents of the case, as the demo holds them.
struct Allocation {
    QDate invoiceDay;       // OL-1001
    QDate paymentDay;       // OL-AV01
    QDate allocatedOn;      // the link's data_repartizare
    qint64 invoice;         // OL-1001's value, VAT included
    qint64 paid;            // OL-AV01's value
    qint64 allocated;       // the part of it set against OL-1001
    QString invoiceAccount; // OL-1001's account (conta_doc)
    QString advanceAccount; // OL-AV01's advance account (conta_avans)
};

// Each list's figures for the two documents at the day :d, the period being
// the month up to that day (every period of the lists: the documents', the
// payments', the balances').
const char* const kLists = R"(
select (select coalesce(sum(rest_mon_com), 0) from view_doc_com_rest
         where tip_doc = 'FactFI' and nr_doc = 'OL-1001') as rest,
       (select coalesce(sum(sold_final), 0) from view_partener_bal
         where tip_doc = 'FactFI' and nr_doc = 'OL-1001') as sold_factura,
       (select coalesce(sum(plata), 0) from view_partener_bal
         where tip_doc = 'FactFI' and nr_doc = 'OL-1001') as platit_in_perioada,
       (select coalesce(sum(sold_final), 0) from view_partener_bal_cont
         where tip_doc = 'FactFI' and nr_doc = 'OL-1001') as sold_factura_cont,
       (select coalesce(sum(sold_final), 0) from view_balanta_avans
         where tip_doc = 'OP_PL' and nr_doc = 'OL-AV01') as avans_deschis,
       (select coalesce(sum(repartizare_avans_perioada), 0) from view_balanta_avans
         where tip_doc = 'OP_PL' and nr_doc = 'OL-AV01') as avans_repartizat_in_perioada,
       (select coalesce(sum(rest_mon_com), 0) from view_doc_com_rest_cu_avans
         where tip_doc = 'OP_PL' and nr_doc = 'OL-AV01') as avans_langa_resturi,
       (select coalesce(sum(rest_mon_com), 0) from view_doc_com_rest_cu_avans
         where tip_doc = 'FactFI' and nr_doc = 'OL-1001') as rest_langa_avansuri,
       (select coalesce(sum(val_com), 0) from view_inc_pl_per
         where tip_doc_fin = 'OP_PL' and nr_doc_fin = 'OL-AV01' and nr_doc_com = 'OL-1001') as plata_perioadei
)";

// The ledger up to the day :d: the balance of the invoice's account (on the
// credit side) and of the advance account (on the debit side), over the
// lines of the two documents.
const char* const kLedger = R"(
select coalesce(sum(valoare_lei) filter (where conta_coresp = :cont_factura), 0)
           - coalesce(sum(valoare_lei) filter (where conta = :cont_factura), 0) as factura,
       coalesce(sum(valoare_lei) filter (where conta = :cont_avans), 0)
           - coalesce(sum(valoare_lei) filter (where conta_coresp = :cont_avans), 0) as avans
  from o_contab_det(date '1900-01-01', :d)
 where (tip_doc, nr_doc) in (('FactFI', 'OL-1001'), ('OP_PL', 'OL-AV01'))
)";

} // namespace

class TestAllocationDate : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void countsOnceAtEveryDate_data();
    void countsOnceAtEveryDate();
    void euroAdvanceMovesOnTheDayOfItsAllocation();

private:
    Allocation m_case;
};

void TestAllocationDate::initTestCase()
{
    test::TestDatabase db(test::TestDatabase::Reuse::WhileUnchanged);
    auto conn = db.connect();
    const db::Result r = conn->exec(QStringLiteral(R"(
        select c.data_doc as zi_factura, p.data_doc as zi_plata, f.data_repartizare,
               c.val_mon as factura, p.val_mon as platit, f.val_com as repartizat,
               c.conta_doc as cont_factura, p.conta_avans as cont_avans
          from doc_fin f
          join doc p on p.data_doc = f.data_doc_fin and p.tip_doc = f.tip_doc_fin and p.nr_doc = f.nr_doc_fin
          join doc c on c.data_doc = f.data_doc_com and c.tip_doc = f.tip_doc_com and c.nr_doc = f.nr_doc_com
         where p.tip_doc = 'OP_PL' and p.nr_doc = 'OL-AV01' and c.tip_doc = 'FactFI' and c.nr_doc = 'OL-1001')"));
    QCOMPARE(r.rowCount(), 1);
    m_case = {r.value(0, "zi_factura").toDate(),
              r.value(0, "zi_plata").toDate(),
              r.value(0, "data_repartizare").toDate(),
              cents(r.value(0, "factura")),
              cents(r.value(0, "platit")),
              cents(r.value(0, "repartizat")),
              r.value(0, "cont_factura").toString(),
              r.value(0, "cont_avans").toString()};
    // The case the rows below stand on: the invoice, then the advance, then
    // the allocation, each on a day of its own; a part of the advance only.
    QVERIFY(m_case.invoiceDay < m_case.paymentDay);
    QVERIFY(m_case.paymentDay < m_case.allocatedOn.addDays(-1));
    QVERIFY(m_case.allocated > 0 && m_case.allocated < m_case.paid);
    QVERIFY(!m_case.advanceAccount.isEmpty() && m_case.advanceAccount != m_case.invoiceAccount);
}

void TestAllocationDate::countsOnceAtEveryDate_data()
{
    // The day, counted from the payment's or from the allocation's.
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("days");
    QTest::newRow("the day before the payment") << "payment" << -1;
    QTest::newRow("the payment's day") << "payment" << 0;
    QTest::newRow("the day before the allocation") << "allocation" << -1;
    QTest::newRow("the allocation's day") << "allocation" << 0;
    QTest::newRow("a month after the allocation") << "allocation" << 31;
}

void TestAllocationDate::countsOnceAtEveryDate()
{
    QFETCH(QString, from);
    QFETCH(int, days);
    const Allocation& a = m_case;
    const QDate day = (from == "payment" ? a.paymentDay : a.allocatedOn).addDays(days);
    const QDate monthStart(day.year(), day.month(), 1);

    // Worked out from the documents: the advance is paid from its day on;
    // the allocation counts from its day on, and in the period of that day.
    const qint64 paid = day >= a.paymentDay ? a.paid : 0;
    const qint64 counted = day >= a.allocatedOn ? a.allocated : 0;
    const qint64 countedInPeriod = a.allocatedOn >= monthStart && a.allocatedOn <= day ? a.allocated : 0;
    const qint64 owed = a.invoice - counted;
    const qint64 openAdvance = paid - counted;

    test::TestDatabase db(test::TestDatabase::Reuse::WhileUnchanged);
    auto conn = db.connect();
    conn->exec(QStringLiteral("update data_list set data_incep = :incep, data_sf = :d, data_incep_f = :incep, "
                              "data_sf_f = :d, data_incep_bal = :incep, data_sf_bal = :d"),
               db::Params().set("incep", monthStart).set("d", day));
    const db::Result l = conn->exec(QString::fromLatin1(kLists));
    const db::Result g = conn->exec(
        QString::fromLatin1(kLedger),
        db::Params().set("d", day).set("cont_factura", a.invoiceAccount).set("cont_avans", a.advanceAccount));

    QStringList wrong;
    const auto check = [&](const QString& what, qint64 got, qint64 expected) {
        if (got != expected)
            wrong << QStringLiteral("%1: %2, expected %3").arg(what, lei(got), lei(expected));
    };
    const auto lv = [&](const char* c) { return cents(l.value(0, QString::fromLatin1(c))); };
    check("rest to pay of OL-1001", lv("rest"), owed);
    check("supplier balance of OL-1001", lv("sold_factura"), owed);
    check("supplier balance per account of OL-1001", lv("sold_factura_cont"), owed);
    check("paid on OL-1001 in the period", lv("platit_in_perioada"), countedInPeriod);
    check("open advance OL-AV01", lv("avans_deschis"), openAdvance);
    check("advance allocated in the period", lv("avans_repartizat_in_perioada"), countedInPeriod);
    check("OL-AV01 beside the rests", lv("avans_langa_resturi"), -openAdvance);
    check("OL-1001 beside the advances", lv("rest_langa_avansuri"), owed);
    check("payments of the period on OL-1001", lv("plata_perioadei"), countedInPeriod);
    check("ledger: " + a.invoiceAccount + " owed on OL-1001", cents(g.value(0, "factura")), owed);
    check("ledger: advance on " + a.advanceAccount, cents(g.value(0, "avans")), openAdvance);
    // What an accountant checks: what is owed less the open advance, as the
    // lists give them, is the ledger's net balance of the two accounts.
    check("rest less open advance against the ledger", lv("rest") - lv("avans_deschis"),
          cents(g.value(0, "factura")) - cents(g.value(0, "avans")));
    QVERIFY2(wrong.isEmpty(), qPrintable(day.toString(Qt::ISODate) + u'\n' + wrong.join(u'\n')));
}

// An advance of 500 EUR paid at 5.00 (2,500.00 Lei on the advance account),
// of which 300 EUR are set ten days later against an invoice of 300 EUR
// booked at 4.90 (1,470.00 Lei): on the payment's day the ledger holds
// 2,500.00 on the advance account and nothing paid on the invoice; on the allocation's day
// the invoice is cleared by 1,470.00, the advance loses the 1,500.00 that 300
// EUR of it cost, and the 30.00 between them is a loss on exchange.
void TestAllocationDate::euroAdvanceMovesOnTheDayOfItsAllocation()
{
    test::TestDatabase db;
    auto conn = db.connect();
    const QDate invoiceDay(2021, 3, 1);
    const QDate paymentDay(2021, 3, 5);
    const QDate allocatedOn(2021, 3, 15);
    const db::Params days = db::Params().set("fact", invoiceDay).set("plata", paymentDay).set("rep", allocatedOn);
    db.exec(QStringLiteral(R"(
        insert into doc (data_doc, tip_doc, nr_doc, emitent, operator, partener, moneda, curs, val_mon, val_mon_tva,
                         conts_doc, conta_doc, conts_direct_coresp, conta_direct_coresp, conts_avans, conta_avans,
                         da_nu_contare)
        values (:fact, 'FactFI', 'AD-F1', 'YRK', 'YRK', 'HOTELBEDS SL', 'EUR', 4.90, 300, 0, '401', '401.EUR',
                '628', '628.01', null, null, true),
               (:plata, 'OP_PL', 'AD-P1', 'YRK', 'YRK', 'HOTELBEDS SL', 'EUR', 5.00, 500, null, '5124', '5124.EUR',
                null, null, '4091', '4091.EUR', true))"),
            days);
    db.exec(QStringLiteral(R"(
        insert into doc_fin (data_doc_fin, tip_doc_fin, nr_doc_fin, data_doc_com, tip_doc_com, nr_doc_com, val_fin,
                             val_com, data_repartizare, da_nu_garantie)
        values (:plata, 'OP_PL', 'AD-P1', :fact, 'FactFI', 'AD-F1', 300, 300, :rep, false))"),
            days);

    // The lines of the advance, by day and account pair, in Lei.
    const auto lines = [&](const QDate& from, const QDate& to) {
        const db::Result r = conn->exec(QStringLiteral(R"(
            select data_doc::text || ' ' || conta || ' = ' || conta_coresp || ' '
                   || to_char(valoare_lei, 'FM999990.00') || ' ' || coalesce(moneda, '') || ' '
                   || to_char(valoare, 'FM999990.00') || ' / ' || coalesce(moneda_coresp, '') || ' '
                   || to_char(valoare_coresp, 'FM999990.00')
              from o_contab_det(:a, :b)
             where tip_doc = 'OP_PL' and nr_doc = 'AD-P1'
             order by 1)"),
                                        db::Params().set("a", from).set("b", to));
        QStringList out;
        for (int i = 0; i < r.rowCount(); ++i)
            out << r.value(i, 0).toString();
        return out;
    };
    const QString nef = conn->scalar(QStringLiteral("select conta from cont_fix "
                                                    "where functionalitate_conts = 'Diferente de curs nefavorabile'"))
                            .toString();
    QVERIFY(!nef.isEmpty());
    // The payment's day: 500 EUR at 5.00 on the advance account, the 300
    // EUR set against the invoice later and the 200 EUR left.
    QCOMPARE(lines(paymentDay, allocatedOn.addDays(-1)),
             (QStringList{"2021-03-05 4091.EUR = 5124.EUR 1000.00 EUR 200.00 / EUR 200.00",
                          "2021-03-05 4091.EUR = 5124.EUR 1500.00 EUR 300.00 / EUR 300.00"}));
    // The allocation's day: 300 EUR of the invoice cleared at its rate, the
    // advance credited at the payment's, the difference a loss.
    QStringList onTheDay{"2021-03-15 401.EUR = 4091.EUR 1470.00 EUR 300.00 / EUR 300.00",
                         "2021-03-15 " + nef + " = 4091.EUR 30.00 Lei 30.00 / Lei 30.00"};
    onTheDay.sort();
    QCOMPARE(lines(allocatedOn, allocatedOn), onTheDay);
    // A period holding both days holds both, once.
    QCOMPARE(lines(invoiceDay, allocatedOn).size(), 4);

    // The lists on the day before the allocation and on its day: the
    // invoice whole, then 300 EUR less; the advance whole, then 200 EUR.
    for (const QDate& day : {allocatedOn.addDays(-1), allocatedOn}) {
        conn->exec(QStringLiteral("update data_list set data_incep = :incep, data_sf = :d, data_incep_f = :incep, "
                                  "data_sf_f = :d, data_incep_bal = :incep, data_sf_bal = :d"),
                   db::Params().set("incep", QDate(2021, 3, 1)).set("d", day));
        const bool allocated = day >= allocatedOn;
        QCOMPARE(cents(conn->scalar(QStringLiteral("select rest_mon_com from view_doc_com_rest "
                                                   "where tip_doc = 'FactFI' and nr_doc = 'AD-F1'"))),
                 allocated ? 0 : 30000);
        QCOMPARE(cents(conn->scalar(QStringLiteral("select sold_final from view_balanta_avans "
                                                   "where tip_doc = 'OP_PL' and nr_doc = 'AD-P1'"))),
                 allocated ? 20000 : 50000);
    }
}

YRK_TEST_MAIN(TestAllocationDate)
#include "tst_allocationdate.moc"
