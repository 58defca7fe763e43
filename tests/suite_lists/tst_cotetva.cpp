// The VAT rates the books compute with, read from the company's table tva:
// the rate of a group on a day, the VAT an intra-community purchase
// self-assesses, the reverse-charge columns of the purchase journal, the
// demo's lines against the rates in force on their days, and a line refused
// where its group has no rate.

#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/errortext.h"
#include "platform/db/params.h"
#include "platform/db/result.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QTest>
#include <cmath>

using namespace yrk;

namespace {

// Half away from zero to the ban, as the books round.
double bani(double x)
{
    return std::round(x * 100.0 + (x >= 0 ? 1e-7 : -1e-7)) / 100.0;
}

QString money(double x)
{
    return QString::number(bani(x), 'f', 2);
}

// The rate of a group on a day as the table lists it, read plainly: the row
// whose period holds the day.
double tableRate(db::Connection& conn, const QDate& day, int group)
{
    const db::Result r = conn.exec(
        QStringLiteral("select proc_tva from tva where gr_tva = :gr and coalesce(data_aplicare, :d) <= :d "
                       "and coalesce(data_sf_aplicare, :d) >= :d"),
        db::Params().set(QStringLiteral("gr"), group).set(QStringLiteral("d"), day, db::ParamType::Date));
    return r.rowCount() == 1 ? r.value(0, 0).toDouble() : -1;
}

// What a document's lines add up to in Lei: each line's quantity times
// price at the document's rate, rounded to the ban.
double linesBase(db::Connection& conn, const QString& nrDoc, const QString& lineCondition = QStringLiteral("true"))
{
    const db::Result r = conn.exec(
        QStringLiteral("select p.cant, p.pret, coalesce(d.curs, 1) from doc_poz p join doc d on d.data_doc = p.data_doc "
                       "and d.tip_doc = p.tip_doc and d.nr_doc = p.nr_doc where p.nr_doc = :nr and ")
            + lineCondition,
        db::Params().set(QStringLiteral("nr"), nrDoc));
    double base = 0;
    for (int i = 0; i < r.rowCount(); ++i)
        base += bani(r.value(i, 0).toDouble() * r.value(i, 1).toDouble() * r.value(i, 2).toDouble());
    return base;
}

} // namespace

class TestCoteTva : public QObject {
    Q_OBJECT

private slots:
    void rateOfGroupOnItsDay_data();
    void rateOfGroupOnItsDay();
    void ratesOfAPeriod_data();
    void ratesOfAPeriod();
    void intraCommunityPurchaseSelfAssesses_data();
    void intraCommunityPurchaseSelfAssesses();
    void reverseChargeStandsInItsColumns();
    void demoLinesCarryRatesInForce_data();
    void demoLinesCarryRatesInForce();
    void lineWhereItsGroupHasNoRateIsRefused_data();
    void lineWhereItsGroupHasNoRateIsRefused();
};

// The demo's table: 19 % and 9 % up to 31.07.2025, 21 % and 11 % from
// 01.08.2025; the standard rate's older rows (24 % from 01.07.2010, 20 % in
// 2016, 19 % before).
void TestCoteTva::rateOfGroupOnItsDay_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<int>("group");
    QTest::addColumn<double>("rate");
    QTest::addColumn<QString>("label"); // the standard rate's, on group 1
    QTest::newRow("standard, last day of 19 %") << QDate(2025, 7, 31) << 1 << 19.0 << "Cota de 19%";
    QTest::newRow("standard, first day of 21 %") << QDate(2025, 8, 1) << 1 << 21.0 << "Cota de 21%";
    QTest::newRow("standard, a year on") << QDate(2026, 8, 1) << 1 << 21.0 << "Cota de 21%";
    QTest::newRow("reduced, last day of 9 %") << QDate(2025, 7, 31) << 2 << 9.0 << "";
    QTest::newRow("reduced, first day of 11 %") << QDate(2025, 8, 1) << 2 << 11.0 << "";
    QTest::newRow("lower, its last day") << QDate(2025, 7, 31) << 3 << 5.0 << "";
    QTest::newRow("standard, before 01.07.2010") << QDate(2010, 6, 30) << 1 << 19.0 << "Cota de 19%";
    QTest::newRow("standard, 2016") << QDate(2016, 12, 31) << 1 << 20.0 << "Cota de 20%";
}

void TestCoteTva::rateOfGroupOnItsDay()
{
    QFETCH(QDate, day);
    QFETCH(int, group);
    QFETCH(double, rate);
    QFETCH(QString, label);
    test::TestDatabase db(test::TestDatabase::Reuse::WhileUnchanged);
    auto conn = db.connect();
    const db::Params p = db::Params().set(QStringLiteral("d"), day, db::ParamType::Date).set(QStringLiteral("gr"), group);
    QCOMPARE(tableRate(*conn, day, group), rate);
    QCOMPARE(conn->scalar(QStringLiteral("select o_cota_tva(:d, :gr)"), p).toDouble(), rate);
    if (!label.isEmpty())
        QCOMPARE(conn->scalar(QStringLiteral("select o_cota_tva_mare_eticheta(:d)"), p).toString(), label);
}

// The rates of a group over a period, as the journals caption their columns:
// both across the change, none where the group had no rate.
void TestCoteTva::ratesOfAPeriod_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("rates"); // "-": none
    QTest::newRow("July 2025, reduced") << QDate(2025, 7, 1) << QDate(2025, 7, 31) << 2 << "9%";
    QTest::newRow("July and August 2025, reduced") << QDate(2025, 7, 1) << QDate(2025, 8, 31) << 2 << "9% / 11%";
    QTest::newRow("July and August 2025, standard") << QDate(2025, 7, 1) << QDate(2025, 8, 31) << 1 << "19% / 21%";
    QTest::newRow("2026, standard") << QDate(2026, 1, 1) << QDate(2026, 12, 31) << 1 << "21%";
    QTest::newRow("2026, lower") << QDate(2026, 1, 1) << QDate(2026, 12, 31) << 3 << "-";
}

void TestCoteTva::ratesOfAPeriod()
{
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(int, group);
    QFETCH(QString, rates);
    test::TestDatabase db(test::TestDatabase::Reuse::WhileUnchanged);
    auto conn = db.connect();
    QCOMPARE(conn->scalar(QStringLiteral("select coalesce(o_cote_tva_perioada(:i, :s, :gr), '-')"),
                          db::Params()
                              .set(QStringLiteral("i"), start, db::ParamType::Date)
                              .set(QStringLiteral("s"), end, db::ParamType::Date)
                              .set(QStringLiteral("gr"), group))
                 .toString(),
             rates);
}

// An invoice from the European Union self-assesses its base in Lei at the
// standard rate of its day: posted deductible (4426) against collected
// (4427), and in the purchase journal's intra-community column. A copy of
// AT-5501 dated on each side of the change, and AT-5501 itself (100 x 2,50
// and 40 x 5,375 EUR at 4,97: 1.242,50 + 1.068,55 = 2.311,05 Lei; x 21 % =
// 485,32).
void TestCoteTva::intraCommunityPurchaseSelfAssesses_data()
{
    QTest::addColumn<QDate>("day"); // of the copy; null: AT-5501 as the demo has it
    QTest::newRow("the last day of 19 %") << QDate(2025, 7, 31);
    QTest::newRow("the first day of 21 %") << QDate(2025, 8, 1);
    QTest::newRow("AT-5501") << QDate();
}

void TestCoteTva::intraCommunityPurchaseSelfAssesses()
{
    QFETCH(QDate, day);
    test::TestDatabase db(test::TestDatabase::Reuse::Restored);
    auto conn = db.connect();
    QString nr = QStringLiteral("AT-5501");
    if (day.isValid()) {
        nr = QStringLiteral("UE-COPIE");
        const db::Params p =
            db::Params().set(QStringLiteral("d"), day, db::ParamType::Date).set(QStringLiteral("nr"), nr);
        conn->exec(QStringLiteral("create temp table c_doc as select * from doc where nr_doc = 'AT-5501'"));
        conn->exec(QStringLiteral("create temp table c_poz as select * from doc_poz where nr_doc = 'AT-5501'"));
        // nothing paid yet, so that what it shows paid is its links'
        conn->exec(QStringLiteral("update c_doc set data_doc = :d, nr_doc = :nr, data_scadenta = :d, val_mon_pl = 0, "
                                  "val_mon_inc = 0, val_mon_pl_gar = 0, val_mon_inc_gar = 0, "
                                  "doc_id = (select max(doc_id) + 1 from doc)"),
                   p);
        conn->exec(QStringLiteral("update c_poz set data_doc = :d, nr_doc = :nr"), p);
        conn->exec(QStringLiteral("insert into doc select * from c_doc"));
        conn->exec(QStringLiteral("insert into doc_poz select * from c_poz"));
    } else {
        day = conn->scalar(QStringLiteral("select data_doc from doc where nr_doc = 'AT-5501'")).toDate();
    }
    const double base = linesBase(*conn, nr);
    const double rate = tableRate(*conn, day, 1);
    QVERIFY(rate > 0);
    const QString expected = money(base * rate / 100);

    const db::Params p = db::Params().set(QStringLiteral("d"), day, db::ParamType::Date).set(QStringLiteral("nr"), nr);
    QCOMPARE(conn->scalar(QStringLiteral("select to_char(sum(valoare_lei), 'FM9999990.00') from o_contab_det(:d, :d) "
                                         "where nr_doc = :nr and conts = '4426' and conts_coresp = '4427'"),
                          p)
                 .toString(),
             expected);
    conn->exec(QStringLiteral("update data_list set data_incep = :d, data_sf = :d"), p);
    QCOMPARE(conn->scalar(QStringLiteral("select coalesce(val_tva_intracomunitara, 0) "
                                         "+ coalesce(val_tva_intracomunitara_servicii, 0) "
                                         "from view_jurnal_cump2007 where nr_doc = :nr"),
                          p)
                 .toDouble(),
             expected.toDouble());
}

// Every month holding lines whose treatment the treatments table marks as
// reverse charge: each such document of the purchase journal stands in its
// reverse-charge columns (its base, and its base at the standard rate of its
// day), none of it under the standard rate, where only its other lines at
// that rate stand. November's DLC01129 and DLC01135
// and October's DLC01117 and DLC01123 among them.
void TestCoteTva::reverseChargeStandsInItsColumns()
{
    test::TestDatabase db(test::TestDatabase::Reuse::WhileUnchanged);
    auto conn = db.connect();
    const QString reverse = QStringLiteral(
        "p.tip_tratare_tva in (select tip_tratare_tva from tip_tratare_tva where da_nu_taxare_inversa)");
    const db::Result docs = conn->exec(QStringLiteral("select distinct d.data_doc, d.nr_doc from doc d "
                                                      "join doc_poz p on p.data_doc = d.data_doc and p.tip_doc = d.tip_doc "
                                                      "and p.nr_doc = d.nr_doc join tip_doc t on t.tip_doc = d.tip_doc "
                                                      "where t.urm_plata and d.da_nu_jurnal_tva and not d.da_nu_ue "
                                                      "and d.data_anulare is null and ")
                                       + reverse + QStringLiteral(" order by 1, 2"));
    QStringList seen;
    for (int i = 0; i < docs.rowCount(); ++i) {
        const QDate day = docs.value(i, 0).toDate();
        const QString nr = docs.value(i, 1).toString();
        seen << nr;
        const double base = linesBase(*conn, nr, reverse);
        const double rate = tableRate(*conn, day, 1);
        // the document's other lines at the standard rate stay under it
        const double standard =
            linesBase(*conn, nr, QStringLiteral("not coalesce(%1, false) and p.proc_tva = %2").arg(reverse).arg(rate));
        const db::Params p = db::Params()
                                 .set(QStringLiteral("i"), QDate(day.year(), day.month(), 1), db::ParamType::Date)
                                 .set(QStringLiteral("s"), QDate(day.year(), day.month(), day.daysInMonth()),
                                      db::ParamType::Date)
                                 .set(QStringLiteral("nr"), nr);
        conn->exec(QStringLiteral("update data_list set data_incep = :i, data_sf = :s"), p);
        const QString row = conn->scalar(QStringLiteral("select coalesce(baza_tva_std, 0)::numeric(18,2) || '|' "
                                                        "|| val_baza_taxa_inversa || '|' || val_tva_taxa_inversa "
                                                        "from view_jurnal_cump2007 where nr_doc = :nr"),
                                         p)
                                .toString();
        QCOMPARE(row, QStringLiteral("%1|%2|%3").arg(money(standard), money(base), money(base * rate / 100)));
    }
    for (const char* nr : {"DLC01117", "DLC01123", "DLC01129", "DLC01135"})
        QVERIFY2(seen.contains(QString::fromLatin1(nr)), nr);
}

// No demo row carries a rate the table had ended by its day: a rate some row
// of tva held up to an earlier day and no row holds on this one. The lines
// and headers by their dates, the customs declarations' VAT, the articles
// today; in both companies. (An article of a group the table gives no rate
// today, a book at the lower rate, keeps its own: there is none to take.)
void TestCoteTva::demoLinesCarryRatesInForce_data()
{
    QTest::addColumn<QString>("templateName");
    QTest::newRow("yrk1") << test::TestDatabase::templateName();
    QTest::newRow("yrk2") << qEnvironmentVariable("YRK_TEST_TEMPLATE2", "yrk2_tpl");
}

void TestCoteTva::demoLinesCarryRatesInForce()
{
    QFETCH(QString, templateName);
    test::TestDatabase db(test::TestDatabase::Reuse::WhileUnchanged, templateName);
    auto conn = db.connect();
    const db::Result r = conn->exec(QStringLiteral(R"(
with r (sursa, zi, proc) as (
    select 'doc_poz ' || nr_doc, data_doc, proc_tva from doc_poz
    union all select 'doc ' || nr_doc, data_doc, proc_tva from doc
    union all select 'dvi_tva ' || nr_doc, data_doc, proc_tva from dvi_tva
    union all select 'articol ' || a.articol, current_date, a.proc_tva from articol a
     where exists (select 1 from tva g
                    where g.gr_tva = (select t.gr_tva from tva t where t.proc_tva = a.proc_tva
                                       order by t.data_aplicare desc nulls last limit 1)
                      and coalesce(g.data_aplicare, current_date) <= current_date
                      and coalesce(g.data_sf_aplicare, current_date) >= current_date))
select r.sursa || ' ' || r.zi || ' ' || r.proc
  from r
 where coalesce(r.proc, 0) <> 0
   and exists (select 1 from tva t where t.proc_tva = r.proc and t.data_sf_aplicare < r.zi)
   and not exists (select 1 from tva t where t.proc_tva = r.proc and coalesce(t.data_aplicare, r.zi) <= r.zi
                                         and coalesce(t.data_sf_aplicare, r.zi) >= r.zi)
 order by 1)"));
    QStringList ended;
    for (int i = 0; i < r.rowCount(); ++i)
        ended << r.value(i, 0).toString();
    QCOMPARE(ended, QStringList());
}

// A line whose rate's group has no rate on the document's day, and a line of
// an invoice from the European Union when the standard rate it self-assesses
// has none: refused with the day and the group, nothing saved.
void TestCoteTva::lineWhereItsGroupHasNoRateIsRefused_data()
{
    QTest::addColumn<QString>("nrDoc");
    QTest::addColumn<double>("rate");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("group");
    QTest::newRow("5 % after its end") << "DLC01129" << 5.0 << QString() << 3;
    QTest::newRow("EU invoice without a standard rate")
        << "AT-5501" << 0.0 << "delete from tva where gr_tva = 1 and data_sf_aplicare is null" << 1;
}

void TestCoteTva::lineWhereItsGroupHasNoRateIsRefused()
{
    QFETCH(QString, nrDoc);
    QFETCH(double, rate);
    QFETCH(QString, setup);
    QFETCH(int, group);
    test::TestDatabase db(test::TestDatabase::Reuse::Restored);
    auto conn = db.connect();
    // undone at the end, so that the books can be read again
    conn->exec(QStringLiteral("begin"));
    if (!setup.isEmpty())
        conn->exec(setup);
    const db::Params p = db::Params().set(QStringLiteral("nr"), nrDoc).set(QStringLiteral("r"), rate);
    const QDate day = conn->scalar(QStringLiteral("select data_doc from doc where nr_doc = :nr"), p).toDate();
    const int lines = conn->scalar(QStringLiteral("select count(*) from doc_poz"), p).toInt();
    conn->exec(QStringLiteral("savepoint inainte"));
    try {
        conn->exec(QStringLiteral("insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva) "
                                  "select data_doc, tip_doc, nr_doc, 99, 'Abonament mentenanta anual', 'BUC', 1, 100, :r "
                                  "from doc where nr_doc = :nr"),
                   p);
        QFAIL("the line was saved");
    } catch (const db::DbError& e) {
        QCOMPARE(db::userMessage(e).section(u'\n', 0, 0),
                 QStringLiteral("Nu exista cota de TVA a grupei %1 la data %2")
                     .arg(group)
                     .arg(day.toString(QStringLiteral("dd.MM.yyyy"))));
    }
    conn->exec(QStringLiteral("rollback to savepoint inainte"));
    QCOMPARE(conn->scalar(QStringLiteral("select count(*) from doc_poz")).toInt(), lines);
    conn->exec(QStringLiteral("rollback"));
}

YRK_TEST_MAIN(TestCoteTva)
#include "tst_cotetva.moc"
