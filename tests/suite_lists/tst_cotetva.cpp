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
    const db::Result r =
        conn.exec(QStringLiteral("select proc_tva from tva where gr_tva = :gr and coalesce(data_aplicare, :d) <= :d "
                                 "and coalesce(data_sf_aplicare, :d) >= :d"),
                  db::Params().set(QStringLiteral("gr"), group).set(QStringLiteral("d"), day, db::ParamType::Date));
    return r.rowCount() == 1 ? r.value(0, 0).toDouble() : -1;
}

// What a document's lines add up to in Lei: each line's quantity times
// price at the document's rate, rounded to the ban.
double linesBase(db::Connection& conn, const QString& nrDoc, const QString& lineCondition = QStringLiteral("true"))
{
    const db::Result r =
        conn.exec(QStringLiteral(
                      "select p.cant, p.pret, coalesce(d.curs, 1) from doc_poz p join doc d on d.data_doc = p.data_doc "
                      "and d.tip_doc = p.tip_doc and d.nr_doc = p.nr_doc where p.nr_doc = :nr and ")
                      + lineCondition,
                  db::Params().set(QStringLiteral("nr"), nrDoc));
    double base = 0;
    for (int i = 0; i < r.rowCount(); ++i)
        base += bani(r.value(i, 0).toDouble() * r.value(i, 1).toDouble() * r.value(i, 2).toDouble());
    return base;
}

// The first column of a result, row by row.
QStringList firstColumn(const db::Result& r)
{
    QStringList values;
    for (int i = 0; i < r.rowCount(); ++i)
        values << r.value(i, 0).toString();
    return values;
}

// The rates in force on a day, each with its group, read plainly.
QString inForceText(db::Connection& conn, const QDate& day)
{
    const db::Result r =
        conn.exec(QStringLiteral(
                      "select gr_tva, proc_tva from tva where gr_tva is not null and coalesce(data_aplicare, :d) <= :d "
                      "and coalesce(data_sf_aplicare, :d) >= :d order by gr_tva"),
                  db::Params().set(QStringLiteral("d"), day, db::ParamType::Date));
    QStringList inForce;
    for (int i = 0; i < r.rowCount(); ++i)
        inForce << QStringLiteral("%1% (grupa %2)").arg(r.value(i, 1).toDouble()).arg(r.value(i, 0).toInt());
    return inForce.join(QStringLiteral(", "));
}

// An amount as the clerk reads it: 1.434,38.
QString lei(double x)
{
    QString s = QString::number(std::abs(bani(x)), 'f', 2);
    s.replace(u'.', u',');
    for (int i = s.indexOf(u',') - 3; i > 0; i -= 3)
        s.insert(i, u'.');
    return (x < 0 ? QStringLiteral("-") : QString()) + s;
}

// The refusal of a header whose VAT is the VAT of no single rate.
QString severalRates(db::Connection& conn, double vat, double base, const QDate& day)
{
    return QStringLiteral("TVA-ul de %1 pe baza de %2 nu este TVA-ul unei singure cote in vigoare la data %3 "
                          "(cotele in vigoare la acea data: %4); un document cu TVA la mai multe cote se introduce "
                          "pe linii, cate una pentru fiecare cota")
        .arg(lei(vat), lei(base), day.toString(QStringLiteral("dd.MM.yyyy")), inForceText(conn, day));
}

// The refusal of a rate on a day, as the clerk reads it: the day, the group
// that held the rate (none for a rate the table never held) and every
// group's rate in force that day, read plainly from the table.
QString refusal(db::Connection& conn, double rate, const QDate& day, int group)
{
    return QStringLiteral("Cota de TVA %1% nu este in vigoare la data %2 (%3); cotele in vigoare la acea data: %4")
        .arg(rate)
        .arg(day.toString(QStringLiteral("dd.MM.yyyy")),
             group > 0 ? QStringLiteral("grupa %1").arg(group) : QStringLiteral("nu apartine niciunei grupe"),
             inForceText(conn, day));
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
    void rateOnTheDocumentsDay_data();
    void rateOnTheDocumentsDay();
    void importRowAtARateOutOfForceStopsTheImport();
    void amountAgainstItsRate_data();
    void amountAgainstItsRate();
    void headerOfTwoRatesIsRefused_data();
    void headerOfTwoRatesIsRefused();
    void demoSettledInFullOwesNothing_data();
    void demoSettledInFullOwesNothing();
    void headerLabelIsTheRateOfItsVat_data();
    void headerLabelIsTheRateOfItsVat();
    void everyKindMovingMoneyHasItsSide();
    void kindMovingMoneyWithoutASideIsRefused_data();
    void kindMovingMoneyWithoutASideIsRefused();
    void totalPastTheBooksIsRefused_data();
    void totalPastTheBooksIsRefused();
    void currencyInvoicesAgreeToTheBan();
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
    const db::Params p =
        db::Params().set(QStringLiteral("d"), day, db::ParamType::Date).set(QStringLiteral("gr"), group);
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
    QTest::newRow("July and August 2025, books") << QDate(2025, 7, 1) << QDate(2025, 8, 31) << 3 << "5% / 11%";
    QTest::newRow("2026, books") << QDate(2026, 1, 1) << QDate(2026, 12, 31) << 3 << "11%";
    QTest::newRow("2006, no rate of the zero group yet") << QDate(2006, 1, 1) << QDate(2006, 12, 31) << 4 << "-";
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
    const QString reverse =
        QStringLiteral("p.tip_tratare_tva in (select tip_tratare_tva from tip_tratare_tva where da_nu_taxare_inversa)");
    const db::Result docs =
        conn->exec(QStringLiteral("select distinct d.data_doc, d.nr_doc from doc d "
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
        const db::Params p =
            db::Params()
                .set(QStringLiteral("i"), QDate(day.year(), day.month(), 1), db::ParamType::Date)
                .set(QStringLiteral("s"), QDate(day.year(), day.month(), day.daysInMonth()), db::ParamType::Date)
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

// No demo row carries a rate the table does not hold on its day: the lines,
// the headers' own rates and guarantees, the customs declarations' VAT by
// their dates, the VAT of a document kept by its header against its base
// (a ban apart at most) since the standard rate's latest change, the
// articles today; in both companies. (An article
// of a group the table gives no rate today keeps its own: there is none to
// take.)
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
    union all select 'garantie ' || nr_doc, data_doc, proc_tva from doc_scadenta_gar
    union all select 'antet ' || d.nr_doc, d.data_doc,
                     coalesce((select t.proc_tva from tva t
                                where t.proc_tva <> 0 and coalesce(t.data_aplicare, d.data_doc) <= d.data_doc
                                  and coalesce(t.data_sf_aplicare, d.data_doc) >= d.data_doc
                                  and abs(coalesce(d.val_mon_marfa, d.val_mon - d.val_mon_tva) * t.proc_tva / 100
                                          - d.val_mon_tva) < 0.015
                                limit 1), -1)
      from doc d
     where coalesce(d.val_mon_tva, 0) <> 0
       and d.data_doc >= (select max(data_aplicare) from tva where gr_tva = 1)
       and not exists (select 1 from doc_poz p where (p.data_doc, p.tip_doc, p.nr_doc) = (d.data_doc, d.tip_doc, d.nr_doc))
       and not exists (select 1 from dvi_tva v where (v.data_doc, v.tip_doc, v.nr_doc) = (d.data_doc, d.tip_doc, d.nr_doc))
    union all select 'articol ' || a.articol, current_date, a.proc_tva from articol a
     where exists (select 1 from tva g
                    where g.gr_tva = (select t.gr_tva from tva t where t.proc_tva = a.proc_tva
                                       order by t.data_aplicare desc nulls last limit 1)
                      and coalesce(g.data_aplicare, current_date) <= current_date
                      and coalesce(g.data_sf_aplicare, current_date) >= current_date))
select r.sursa || ' ' || r.zi || ' ' || r.proc
  from r
 where coalesce(r.proc, 0) <> 0
   and not exists (select 1 from tva t where t.proc_tva = r.proc and coalesce(t.data_aplicare, r.zi) <= r.zi
                                         and coalesce(t.data_sf_aplicare, r.zi) >= r.zi)
 order by 1)"));
    QCOMPARE(firstColumn(r), QStringList());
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
    // the standard rate's row of the invoice's own day goes, whichever row
    // that is: the latest, or one a later rate has ended since
    QTest::newRow("EU invoice without a standard rate")
        << "AT-5501" << 0.0
        << "delete from tva t using doc d where d.nr_doc = 'AT-5501' and t.gr_tva = 1 "
           "and coalesce(t.data_aplicare, d.data_doc) <= d.data_doc and coalesce(t.data_sf_aplicare, d.data_doc) >= "
           "d.data_doc"
        << 1;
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
        conn->exec(
            QStringLiteral("insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva) "
                           "select data_doc, tip_doc, nr_doc, 99, 'Abonament mentenanta anual', 'BUC', 1, 100, :r "
                           "from doc where nr_doc = :nr"),
            p);
        QFAIL("the line was saved");
    } catch (const db::DbError& e) {
        QCOMPARE(db::userMessage(e).section(u'\n', 0, 0), QStringLiteral("Nu exista cota de TVA a grupei %1 la data %2")
                                                              .arg(group)
                                                              .arg(day.toString(QStringLiteral("dd.MM.yyyy"))));
    }
    conn->exec(QStringLiteral("rollback to savepoint inainte"));
    QCOMPARE(conn->scalar(QStringLiteral("select count(*) from doc_poz")).toInt(), lines);
    conn->exec(QStringLiteral("rollback"));
}

// A rate typed on a document of a day, in every shape a document carries
// one: a line, the VAT of a document kept by its header (500 Lei of base),
// a guarantee, a customs declaration's VAT, and a storno line of the first
// day of the new rates naming a document of the last day of the old ones.
// The rate is the one a group holds on a day of the table ("day of rate"),
// or 7 %, which the table never held (group 0). Accepted where the table
// holds it on the document's day, or, for the storno, on the day of the
// document it corrects; refused otherwise with the day, the group and the
// rates in force, and nothing saved.
void TestCoteTva::rateOnTheDocumentsDay_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QDate>("day");     // the document's
    QTest::addColumn<int>("group");     // 0: a rate never held
    QTest::addColumn<QDate>("rateDay"); // the group's rate on this day
    QTest::addColumn<bool>("accepted");
    const QDate before(2025, 7, 31), after(2025, 8, 1);
    for (const char* shape : {"line", "header", "guarantee", "customs"}) {
        const auto row = [&](const char* what) -> QTestData& {
            return QTest::addRow("%s, %s", shape, what) << QString::fromLatin1(shape);
        };
        row("standard of its day, before the change") << before << 1 << before << true;
        row("standard of its day, after the change") << after << 1 << after << true;
        row("standard ended the day before") << after << 1 << before << false;
        row("standard not yet in force") << before << 1 << after << false;
        row("reduced ended the day before") << after << 2 << before << false;
        row("reduced of its day") << after << 2 << after << true;
        row("books ended the day before") << after << 3 << before << false;
        row("books of its day") << after << 3 << after << true;
        row("books of their day, before the change") << before << 3 << before << true;
        row("a rate never held, after") << after << 0 << after << false;
        row("a rate never held, before") << before << 0 << before << false;
    }
    QTest::newRow("storno, the rate of the corrected document's day") << "storno" << after << 1 << before << true;
    QTest::newRow("storno, books of the corrected document's day") << "storno" << after << 3 << before << true;
    QTest::newRow("storno, the rate of its own day") << "storno" << after << 1 << after << true;
    QTest::newRow("storno, a rate ended before the corrected day")
        << "storno" << after << 1 << QDate(2016, 6, 30) << false;
    QTest::newRow("storno, a rate never held") << "storno" << after << 0 << after << false;
    // a line of a day before the change typed at its article's rate of
    // today: refused as typed, never stored at another rate
    QTest::newRow("article's rate of today, before the change")
        << "article" << QDate(2025, 7, 15) << 1 << after << false;
}

void TestCoteTva::rateOnTheDocumentsDay()
{
    QFETCH(QString, shape);
    QFETCH(QDate, day);
    QFETCH(int, group);
    QFETCH(QDate, rateDay);
    QFETCH(bool, accepted);
    test::TestDatabase db(test::TestDatabase::Reuse::Restored);
    auto conn = db.connect();
    const double rate = group > 0 ? tableRate(*conn, rateDay, group) : 7.0;
    QVERIFY(rate > 0);
    const double saved = rate;
    // a book: its rate of today is none that a row types on a day that refuses it
    const QString article = shape == QLatin1String("article") ? QStringLiteral("Abonament mentenanta anual")
                                                              : QStringLiteral("Carte Ecouri");
    const double vat = bani(500 * rate / 100);
    const QString tipDoc = shape == QLatin1String("customs") ? QStringLiteral("DVI") : QStringLiteral("FactFI");
    const db::Params p = db::Params()
                             .set(QStringLiteral("d"), day, db::ParamType::Date)
                             .set(QStringLiteral("b"), QDate(2025, 7, 31), db::ParamType::Date)
                             .set(QStringLiteral("t"), tipDoc)
                             .set(QStringLiteral("r"), rate)
                             .set(QStringLiteral("a"), article)
                             .set(QStringLiteral("v"), vat);
    // What the document's rate stands in, read back as it was saved.
    QString readBack;
    if (shape == QLatin1String("line") || shape == QLatin1String("storno") || shape == QLatin1String("article"))
        readBack = QStringLiteral("select proc_tva from doc_poz where nr_doc = 'COTA-1'");
    else if (shape == QLatin1String("header"))
        readBack =
            QStringLiteral("select val_mon_tva / (val_mon - val_mon_tva) * 100 from doc where nr_doc = 'COTA-1'");
    else if (shape == QLatin1String("guarantee"))
        readBack = QStringLiteral("select proc_tva from doc_scadenta_gar where nr_doc = 'COTA-1'");
    else
        readBack = QStringLiteral("select proc_tva from dvi_tva where nr_doc = 'COTA-1'");

    conn->exec(QStringLiteral("begin"));
    if (shape == QLatin1String("storno"))
        conn->exec(
            QStringLiteral("insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, val_mon, val_mon_tva) "
                           "values (:b, 'FactFI', 'COTA-0', 'TAROM SA', 'Lei', 1, 500 + :v, :v)"),
            p);
    conn->exec(QStringLiteral("savepoint inainte"));
    try {
        if (shape == QLatin1String("header")) {
            conn->exec(QStringLiteral("insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, val_mon, "
                                      "val_mon_tva) values (:d, :t, 'COTA-1', 'TAROM SA', 'Lei', 1, 500 + :v, :v)"),
                       p);
            // read when the transaction ends, once the lines are in: asked for now
            conn->exec(QStringLiteral("set constraints all immediate"));
        } else if (shape == QLatin1String("storno")) {
            conn->exec(QStringLiteral("insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, val_mon, "
                                      "val_mon_tva, data_doc_baza, tip_doc_baza, nr_doc_baza) "
                                      "values (:d, :t, 'COTA-1', 'TAROM SA', 'Lei', 1, -500 - :v, -:v, :b, 'FactFI', "
                                      "'COTA-0')"),
                       p);
            conn->exec(QStringLiteral(
                           "insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva) "
                           "values (:d, :t, 'COTA-1', 1, :a, 'BUC', -1, 500, :r)"),
                       p);
        } else {
            conn->exec(QStringLiteral("insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs) "
                                      "values (:d, :t, 'COTA-1', 'TAROM SA', 'Lei', 1)"),
                       p);
            if (shape == QLatin1String("line") || shape == QLatin1String("article"))
                conn->exec(
                    QStringLiteral("insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, "
                                   "proc_tva) values (:d, :t, 'COTA-1', 1, :a, 'BUC', 1, 500, :r)"),
                    p);
            else if (shape == QLatin1String("guarantee"))
                conn->exec(QStringLiteral("insert into doc_scadenta_gar (data_doc, tip_doc, nr_doc, data_scadenta_gar, "
                                          "val_mon_gar, proc_tva, val_mon_gar_tva) values (:d, :t, 'COTA-1', :d, "
                                          "500 + :v, :r, :v)"),
                           p);
            else
                conn->exec(QStringLiteral("insert into dvi_tva (data_doc, tip_doc, nr_doc, proc_tva, "
                                          "val_baza_impozitare_tva, val_tva) values (:d, :t, 'COTA-1', :r, 500, :v)"),
                           p);
        }
        QVERIFY2(accepted, "refused rate saved");
        QCOMPARE(bani(conn->scalar(readBack).toDouble()), saved);
    } catch (const db::DbError& e) {
        const QString message = db::userMessage(e).section(u'\n', 0, 0);
        conn->exec(QStringLiteral("rollback to savepoint inainte"));
        QVERIFY2(!accepted, qPrintable(message));
        // a header states no rate but its amounts: amounts that are no
        // rate's of any day are refused as the VAT of several rates
        QCOMPARE(message, shape == QLatin1String("header") && group == 0 ? severalRates(*conn, vat, 500, day)
                                                                         : refusal(*conn, rate, day, group));
        QCOMPARE(conn->scalar(QStringLiteral("select count(*) from doc where nr_doc = 'COTA-1'")).toInt(), 0);
        QCOMPARE(conn->scalar(readBack).isNull(), true);
    }
    conn->exec(QStringLiteral("rollback"));
}

// A row of an invoice import at a rate the table does not hold on the
// invoice's day stops the import, names its row, and leaves no invoice of
// the file; the same file at the rate of the day is imported.
void TestCoteTva::importRowAtARateOutOfForceStopsTheImport()
{
    test::TestDatabase db(test::TestDatabase::Reuse::Restored);
    auto conn = db.connect();
    const QDate day(2025, 8, 1);
    const double ended = tableRate(*conn, day.addDays(-1), 1);
    const double inForce = tableRate(*conn, day, 1);
    QVERIFY(ended > 0 && inForce > 0 && ended != inForce);
    const auto stage = [&](double secondRate) {
        conn->exec(QStringLiteral("drop table if exists imp_cote"));
        conn->exec(QStringLiteral("create table imp_cote (furnizor text, nr_doc text, data_doc text, articol text, "
                                  "cant text, pret text, proc_tva text)"));
        conn->exec(
            QStringLiteral("insert into imp_cote values ('TAROM SA', 'IMP-C1', :z, 'Abonament mentenanta anual', "
                           "'1', '100', :r1), ('TAROM SA', 'IMP-C2', :z, 'Abonament mentenanta anual', '2', "
                           "'50', :r2)"),
            db::Params()
                .set(QStringLiteral("z"), day.toString(QStringLiteral("dd.MM.yyyy")))
                .set(QStringLiteral("r1"), QString::number(inForce))
                .set(QStringLiteral("r2"), QString::number(secondRate)));
    };
    const QString imported = QStringLiteral("select string_agg(d.nr_doc || ' ' || p.proc_tva, ', ' order by d.nr_doc) "
                                            "from doc d join doc_poz p using (data_doc, tip_doc, nr_doc) "
                                            "where d.nr_doc like 'IMP-C%'");
    stage(ended);
    try {
        conn->exec(QStringLiteral("select o_import_facturi_din_tabela('YRK', 'imp_cote')"));
        QFAIL("the import went through");
    } catch (const db::DbError& e) {
        QCOMPARE(db::userMessage(e).section(u'\n', 0, 0), QStringLiteral("Randul 3: ") + refusal(*conn, ended, day, 1));
    }
    QVERIFY(conn->scalar(imported).isNull());
    stage(inForce);
    QCOMPARE(conn->scalar(QStringLiteral("select o_import_facturi_din_tabela('YRK', 'imp_cote')")).toInt(), 2);
    QCOMPARE(conn->scalar(imported).toString(), QStringLiteral("IMP-C1 %1, IMP-C2 %1").arg(inForce));
}

// Every place a rate is stored beside an amount, on both sides of
// 01.08.2025 (the standard rate from 19 % to 21 %, the reduced from 9 % to
// 11 %): the amount must be its base at its rate, within the rounding the
// document's kind allows (a ban; a customs declaration the leu). A line
// stores no amount: its VAT is read back at its rate. A header kept by
// itself names no rate: its amounts must be a rate's of its day. A refusal
// names what is wrong and leaves nothing saved:
//   amount  - the amount and the VAT its rate gives;
//   rate    - a rate not in force on the day, as every rate typed;
//   several - a header's VAT of no single rate.
void TestCoteTva::amountAgainstItsRate_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<double>("rate"); // the label; for a header the rate its amounts state
    QTest::addColumn<double>("base"); // a guarantee's with its VAT
    QTest::addColumn<double>("vat");
    QTest::addColumn<QString>("refused"); // "" accepted, else amount / rate / several
    const QDate before(2025, 7, 31), after(2025, 8, 1);
    for (const char* place : {"guarantee", "header guarantee"}) {
        const auto row = [&](const char* what) -> QTestData& {
            return QTest::addRow("%s, %s", place, what) << QString::fromLatin1(place);
        };
        row("21 % carrying 19 % of its amount") << after << 21.0 << 1434.38 << 229.02 << "amount";
        row("21 % carrying 21 %") << after << 21.0 << 1434.38 << 248.94 << "";
        row("21 % a ban off") << after << 21.0 << 1434.38 << 248.95 << "";
        row("21 % two bani off") << after << 21.0 << 1434.38 << 248.96 << "amount";
        row("19 % carrying 19 % on its last day") << before << 19.0 << 1434.38 << 229.02 << "";
        row("19 % carrying 21 % on its last day") << before << 19.0 << 1434.38 << 248.94 << "amount";
        row("19 % after its end") << after << 19.0 << 1434.38 << 229.02 << "rate";
        row("11 % carrying 11 %") << after << 11.0 << 1110.0 << 110.0 << "";
        row("9 % carrying 9 % on its last day") << before << 9.0 << 1090.0 << 90.0 << "";
        row("11 % carrying 9 %") << after << 11.0 << 1110.0 << 99.0 << "amount";
        row("no rate carrying VAT") << after << 0.0 << 1434.38 << 248.94 << "amount";
    }
    const auto customs = [&](const char* what) -> QTestData& {
        return QTest::addRow("customs VAT, %s", what) << QStringLiteral("customs");
    };
    customs("21 % carrying 190,00 on 1.000,00") << after << 21.0 << 1000.0 << 190.0 << "amount";
    customs("21 % carrying 21 %") << after << 21.0 << 1000.0 << 210.0 << "";
    customs("21 % to the leu") << after << 21.0 << 1000.4 << 211.0 << "";
    customs("21 % more than a leu off") << after << 21.0 << 1000.0 << 211.5 << "amount";
    customs("19 % carrying 19 % on its last day") << before << 19.0 << 1000.0 << 190.0 << "";
    customs("19 % carrying 21 % on its last day") << before << 19.0 << 1000.0 << 210.0 << "amount";
    customs("11 % carrying 11 %") << after << 11.0 << 1000.0 << 110.0 << "";
    customs("9 % carrying 9 % on its last day") << before << 9.0 << 1000.0 << 90.0 << "";
    customs("11 % carrying 9 %") << after << 11.0 << 1000.0 << 90.0 << "amount";
    customs("9 % after its end") << after << 9.0 << 1000.0 << 90.0 << "rate";
    const auto line = [&](const char* what) -> QTestData& {
        return QTest::addRow("line, %s", what) << QStringLiteral("line");
    };
    line("21 %") << after << 21.0 << 1434.38 << 301.22 << "";
    line("19 % on its last day") << before << 19.0 << 1434.38 << 272.53 << "";
    line("11 %") << after << 11.0 << 1000.0 << 110.0 << "";
    line("19 % after its end") << after << 19.0 << 1434.38 << 272.53 << "rate";
    line("21 % before it") << QDate(2025, 7, 15) << 21.0 << 1434.38 << 301.22 << "rate";
    const auto header = [&](const char* what) -> QTestData& {
        return QTest::addRow("header, %s", what) << QStringLiteral("header");
    };
    header("21 % of its base") << after << 21.0 << 1000.0 << 210.0 << "";
    header("19 % of its base on its last day") << before << 19.0 << 1000.0 << 190.0 << "";
    header("19 % of its base after its end") << after << 19.0 << 1000.0 << 190.0 << "rate";
    header("21 % of its base before it") << before << 21.0 << 1000.0 << 210.0 << "rate";
    header("9 % of its base after its end") << after << 9.0 << 1000.0 << 90.0 << "rate";
    header("no rate's VAT") << after << 0.0 << 1000.0 << 211.5 << "several";
}

void TestCoteTva::amountAgainstItsRate()
{
    QFETCH(QString, place);
    QFETCH(QDate, day);
    QFETCH(double, rate);
    QFETCH(double, base);
    QFETCH(double, vat);
    QFETCH(QString, refused);
    test::TestDatabase db(test::TestDatabase::Reuse::Restored);
    auto conn = db.connect();
    const QString tipDoc = place == QLatin1String("customs") ? QStringLiteral("DVI") : QStringLiteral("FactFI");
    const db::Params p = db::Params()
                             .set(QStringLiteral("d"), day, db::ParamType::Date)
                             .set(QStringLiteral("t"), tipDoc)
                             .set(QStringLiteral("r"), rate)
                             .set(QStringLiteral("b"), base)
                             .set(QStringLiteral("v"), vat);
    // the amount as it was saved
    QString readBack;
    if (place == QLatin1String("line"))
        readBack = QStringLiteral("select sum(tva) from doc d cross join lateral o_doc_poz_tva(d.data_doc, d.tip_doc, "
                                  "d.nr_doc, d.tip_doc_fel, d.tip_tratare_tva) where d.nr_doc = 'COTA-2'");
    else if (place == QLatin1String("header"))
        readBack = QStringLiteral("select val_mon_tva from doc where nr_doc = 'COTA-2'");
    else if (place == QLatin1String("guarantee"))
        readBack = QStringLiteral("select val_mon_gar_tva from doc_scadenta_gar where nr_doc = 'COTA-2'");
    else if (place == QLatin1String("header guarantee"))
        readBack = QStringLiteral("select val_mon_gar_tva from doc where nr_doc = 'COTA-2'");
    else
        readBack = QStringLiteral("select val_tva from dvi_tva where nr_doc = 'COTA-2'");

    conn->exec(QStringLiteral("begin"));
    conn->exec(QStringLiteral("savepoint inainte"));
    try {
        if (place == QLatin1String("header")) {
            conn->exec(
                QStringLiteral("insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, val_mon, "
                               "val_mon_tva) values (:d, :t, 'COTA-2', 'TAROM SA', 'Lei', 1, :b::float8 + :v, :v)"),
                p);
            conn->exec(QStringLiteral("set constraints all immediate"));
        } else if (place == QLatin1String("header guarantee")) {
            conn->exec(
                QStringLiteral("insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, val_mon_gar, "
                               "val_mon_gar_tva, proc_tva, data_scadenta_gar) "
                               "values (:d, :t, 'COTA-2', 'TAROM SA', 'Lei', 1, :b, :v, nullif(:r, 0), :d)"),
                p);
        } else {
            conn->exec(QStringLiteral("insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs) "
                                      "values (:d, :t, 'COTA-2', 'TAROM SA', 'Lei', 1)"),
                       p);
            if (place == QLatin1String("line"))
                conn->exec(
                    QStringLiteral("insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, "
                                   "proc_tva) values (:d, :t, 'COTA-2', 1, 'Carte Ecouri', 'BUC', 1, :b, :r)"),
                    p);
            else if (place == QLatin1String("guarantee"))
                conn->exec(QStringLiteral("insert into doc_scadenta_gar (data_doc, tip_doc, nr_doc, data_scadenta_gar, "
                                          "val_mon_gar, proc_tva, val_mon_gar_tva) values (:d, :t, 'COTA-2', :d, :b, "
                                          "nullif(:r, 0), :v)"),
                           p);
            else
                conn->exec(QStringLiteral("insert into dvi_tva (data_doc, tip_doc, nr_doc, proc_tva, "
                                          "val_baza_impozitare_tva, val_tva) values (:d, :t, 'COTA-2', :r, :b, :v)"),
                           p);
        }
        QVERIFY2(refused.isEmpty(), "refused amount saved");
        QCOMPARE(bani(conn->scalar(readBack).toDouble()), vat);
    } catch (const db::DbError& e) {
        const QString message = db::userMessage(e).section(u'\n', 0, 0);
        conn->exec(QStringLiteral("rollback to savepoint inainte"));
        QVERIFY2(!refused.isEmpty(), qPrintable(message));
        QString expected;
        if (refused == QLatin1String("rate")) {
            expected = refusal(*conn, rate, day,
                               conn->scalar(QStringLiteral("select gr_tva from tva where proc_tva = :r "
                                                           "order by data_aplicare desc nulls last "
                                                           "limit 1"),
                                            p)
                                   .toInt());
        } else if (refused == QLatin1String("several")) {
            expected = severalRates(*conn, vat, base, day);
        } else {
            const bool gross = place != QLatin1String("customs");
            const QString what =
                place == QLatin1String("customs")     ? QStringLiteral("Declaratia vamala COTA-2, TVA la %1%").arg(rate)
                : place == QLatin1String("guarantee") ? QStringLiteral("Garantia documentului COTA-2 scadenta la %1")
                                                            .arg(day.toString(QStringLiteral("dd.MM.yyyy")))
                                                      : QStringLiteral("Garantia documentului COTA-2");
            expected = QStringLiteral("%1: TVA-ul de %2 nu este %3% din %4%5; la aceasta cota TVA-ul este %6")
                           .arg(what, lei(vat))
                           .arg(rate)
                           .arg(lei(base), gross ? QStringLiteral(" (cu TVA)") : QString(),
                                lei(gross ? base * rate / (100 + rate) : base * rate / 100));
        }
        QCOMPARE(message, expected);
        QCOMPARE(conn->scalar(QStringLiteral("select count(*) from doc where nr_doc = 'COTA-2'")).toInt(), 0);
        QCOMPARE(conn->scalar(readBack).isNull(), true);
    }
    conn->exec(QStringLiteral("rollback"));
}

// A document kept by its header whose VAT is that of lines of two rates
// (100 at 21 % and 100 at 11 % kept as 200 and 32; before the change 100 at
// 19 % and 100 at 9 %, 200 and 28) is refused with a message that says a
// header cannot state two rates and names the rates in force on its day.
void TestCoteTva::headerOfTwoRatesIsRefused_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<int>("first"); // the groups of the two halves
    QTest::addColumn<int>("second");
    QTest::newRow("21 % and 11 %") << QDate(2025, 8, 1) << 1 << 2;
    QTest::newRow("19 % and 9 %") << QDate(2025, 7, 31) << 1 << 2;
    QTest::newRow("21 % and 11 %, a year on") << QDate(2026, 8, 3) << 1 << 2;
}

void TestCoteTva::headerOfTwoRatesIsRefused()
{
    QFETCH(QDate, day);
    QFETCH(int, first);
    QFETCH(int, second);
    test::TestDatabase db(test::TestDatabase::Reuse::Restored);
    auto conn = db.connect();
    const double vat = bani(100 * tableRate(*conn, day, first) / 100) + bani(100 * tableRate(*conn, day, second) / 100);
    conn->exec(QStringLiteral("begin"));
    try {
        conn->exec(
            QStringLiteral("insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, val_mon, val_mon_tva) "
                           "values (:d, 'FactFI', 'COTA-3', 'TAROM SA', 'Lei', 1, 200 + :v, :v)"),
            db::Params().set(QStringLiteral("d"), day, db::ParamType::Date).set(QStringLiteral("v"), vat));
        conn->exec(QStringLiteral("commit"));
        QFAIL("the header was saved");
    } catch (const db::DbError& e) {
        QCOMPARE(db::userMessage(e).section(u'\n', 0, 0), severalRates(*conn, vat, 200, day));
    }
    conn->exec(QStringLiteral("rollback"));
    QCOMPARE(conn->scalar(QStringLiteral("select count(*) from doc where nr_doc = 'COTA-3'")).toInt(), 0);
}

// Every document of the standard rate's latest period that the demo settles
// in full (payment links and credit notes reducing it as much as it is
// worth, as the demo typed them) owes nothing, whatever rate its day took
// it to: what settles it moved with it. A document paid in part owes a part
// of its value, never a few bani left by a change of rate. Read from the
// links, the notes and the documents' values, in both companies.
void TestCoteTva::demoSettledInFullOwesNothing_data()
{
    demoLinesCarryRatesInForce_data();
}

void TestCoteTva::demoSettledInFullOwesNothing()
{
    QFETCH(QString, templateName);
    test::TestDatabase db(test::TestDatabase::Reuse::WhileUnchanged, templateName);
    auto conn = db.connect();
    const db::Result r = conn->exec(QStringLiteral(R"(
select d.nr_doc || ' ' || round(x.rest, 2)
  from doc d
  join tip_doc t on t.tip_doc = d.tip_doc
 cross join lateral (
    select d.val_mon::numeric
           - case when d.tip_doc_fel = 'Taxare Inversa' then coalesce(d.val_mon_tva, 0)::numeric else 0 end
           - coalesce((select sum(f.val_com)::numeric from doc_fin f
                        where (f.data_doc_com, f.tip_doc_com, f.nr_doc_com) = (d.data_doc, d.tip_doc, d.nr_doc)
                          and not coalesce(f.da_nu_garantie, false)), 0)
           - coalesce((select sum(m.val_dimin)::numeric from doc_dimin m
                        where (m.data_doc_negru, m.tip_doc_negru, m.nr_doc_negru) = (d.data_doc, d.tip_doc, d.nr_doc)), 0)
           as rest) x
 where (t.urm_plata or t.urm_incasare) and d.val_mon > 0 and d.data_anulare is null
   and (exists (select 1 from doc_fin f where (f.data_doc_com, f.tip_doc_com, f.nr_doc_com) = (d.data_doc, d.tip_doc, d.nr_doc))
        or exists (select 1 from doc_dimin m where (m.data_doc_negru, m.tip_doc_negru, m.nr_doc_negru) = (d.data_doc, d.tip_doc, d.nr_doc)))
   and d.data_doc >= (select max(data_aplicare) from tva where gr_tva = 1)
   and abs(x.rest) >= 0.005 and abs(x.rest) < d.val_mon::numeric / 100
 order by 1)"));
    QCOMPARE(firstColumn(r), QStringList());
}

namespace {

// The first day of the standard rate's latest change, read from the table.
QDate latestChange(db::Connection& conn)
{
    return conn.scalar(QStringLiteral("select max(data_aplicare) from tva where gr_tva = 1")).toDate();
}

} // namespace

// A document kept by its header labels its VAT with a rate (doc.proc_tva,
// the column the purchase journal files it under): the VAT must be its base
// at that rate, within the kind's rounding, on either side of the change of
// rates, or the document is refused naming the label, the VAT, the base and
// the VAT the label gives. The label is the rate of one group on the day,
// the VAT another's (or the same's, a ban off); 1.000 Lei of base.
void TestCoteTva::headerLabelIsTheRateOfItsVat_data()
{
    QTest::addColumn<bool>("before"); // the last day of the old rates, else the first of the new
    QTest::addColumn<int>("labelGroup");
    QTest::addColumn<int>("vatGroup");
    QTest::addColumn<double>("off");  // added to the VAT
    QTest::addColumn<bool>("update"); // the label changed on a saved header
    for (const bool before : {true, false}) {
        const char* day = before ? "the last day of the old rates" : "the first day of the new rates";
        for (int label = 1; label <= 3; ++label)
            for (int vat = 1; vat <= 3; ++vat)
                QTest::addRow("%s, label of group %d, VAT of group %d", day, label, vat)
                    << before << label << vat << 0.0 << false;
        QTest::addRow("%s, standard label, a ban off", day) << before << 1 << 1 << 0.01 << false;
        QTest::addRow("%s, a saved header's label changed to the books'", day) << before << 3 << 1 << 0.0 << true;
    }
}

void TestCoteTva::headerLabelIsTheRateOfItsVat()
{
    QFETCH(bool, before);
    QFETCH(int, labelGroup);
    QFETCH(int, vatGroup);
    QFETCH(double, off);
    QFETCH(bool, update);
    test::TestDatabase db(test::TestDatabase::Reuse::Restored);
    auto conn = db.connect();
    const QDate change = latestChange(*conn);
    QVERIFY(change.isValid());
    const QDate day = before ? change.addDays(-1) : change;
    const double label = tableRate(*conn, day, labelGroup);
    const double vat = bani(1000 * tableRate(*conn, day, vatGroup) / 100) + off;
    QVERIFY(label > 0 && vat > 0);
    const double labelled = bani(1000 * label / 100);
    const bool accepted = std::abs(vat - labelled) <= 0.01 + 1e-9;
    const db::Params p = db::Params()
                             .set(QStringLiteral("d"), day, db::ParamType::Date)
                             .set(QStringLiteral("r"), update ? tableRate(*conn, day, vatGroup) : label)
                             .set(QStringLiteral("l"), label)
                             .set(QStringLiteral("v"), vat);
    conn->exec(QStringLiteral("begin"));
    try {
        conn->exec(QStringLiteral("insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, val_mon, "
                                  "val_mon_tva, proc_tva) values (:d, 'FactFI', 'COTA-5', 'TAROM SA', 'Lei', 1, "
                                  ":v::float8 + 1000, :v, :r)"),
                   p);
        if (update) {
            conn->exec(QStringLiteral("set constraints all immediate"));
            conn->exec(QStringLiteral("set constraints all deferred"));
            conn->exec(QStringLiteral("update doc set proc_tva = :l where nr_doc = 'COTA-5'"), p);
        }
        conn->exec(QStringLiteral("commit"));
        QVERIFY2(accepted, "a label not of its VAT saved");
        QCOMPARE(conn->scalar(QStringLiteral("select proc_tva from doc where nr_doc = 'COTA-5'")).toDouble(), label);
    } catch (const db::DbError& e) {
        const QString message = db::userMessage(e).section(u'\n', 0, 0);
        conn->exec(QStringLiteral("rollback"));
        QVERIFY2(!accepted, qPrintable(message));
        QCOMPARE(message, QStringLiteral("Documentul COTA-5 din %1, TVA la %2%: TVA-ul de %3 nu este %2% din 1.000,00; "
                                         "la aceasta cota TVA-ul este %4")
                              .arg(day.toString(QStringLiteral("dd.MM.yyyy")))
                              .arg(label)
                              .arg(lei(vat), lei(labelled)));
        QCOMPARE(conn->scalar(QStringLiteral("select count(*) from doc where nr_doc = 'COTA-5'")).toInt(), 0);
    }
}

// Every kind of document that moves money, by its class however typed or by
// any of its payment and collection flags, names the side of the partner's
// account it moves (the accounting note alone posts only its own lines), in
// both companies; and none of the demo's payments posts a side without its
// account.
void TestCoteTva::everyKindMovingMoneyHasItsSide()
{
    for (const QString& templateName :
         {test::TestDatabase::templateName(), qEnvironmentVariable("YRK_TEST_TEMPLATE2", "yrk2_tpl")}) {
        test::TestDatabase db(test::TestDatabase::Reuse::WhileUnchanged, templateName);
        auto conn = db.connect();
        QVERIFY(
            conn->scalar(QStringLiteral("select count(*) from tip_doc where plata_debcred or incasare_debcred")).toInt()
            > 0);
        QCOMPARE(firstColumn(conn->exec(QStringLiteral(
                     "select tip_doc from tip_doc where sens_partener is null and tip_doc <> 'NC' "
                     "and (upper(regexp_replace(coalesce(clasa, ''), '\\s', '', 'g')) = 'FINANCIAR' or plata_b "
                     "or plata_c or plata_debcred or incasare_b or incasare_c or incasare_debcred) order by 1"))),
                 QStringList());
        QCOMPARE(
            firstColumn(conn->exec(QStringLiteral(
                "select distinct c.tip_doc || ' ' || c.nr_doc from o_contab_det(date '2000-01-01', current_date) c "
                "join tip_doc t on t.tip_doc = c.tip_doc where t.tip_doc <> 'NC' "
                "and (t.plata_debcred or t.incasare_debcred or t.clasa = 'Financiar') "
                "and (coalesce(c.conts, '') = '' or coalesce(c.conts_coresp, '') = '') order by 1"))),
            QStringList());
    }
}

// A new kind that moves money without a side is refused, naming what moves
// money in it, whatever its class text or flag; with a side it stands, its
// class written as every reader compares it. So is a side taken off a kind
// that pays.
void TestCoteTva::kindMovingMoneyWithoutASideIsRefused_data()
{
    QTest::addColumn<QString>("values"); // the kind's columns set: "column = value, ..."
    QTest::addColumn<QString>("what");   // what moves money, as the refusal names it
    QTest::newRow("class in lower case") << "clasa = 'financiar'"
                                         << "clasa Financiar";
    QTest::newRow("class with blanks") << "clasa = ' Financiar '"
                                       << "clasa Financiar";
    QTest::newRow("sundry payment") << "clasa = 'Diverse', plata_debcred = true"
                                    << "plata diversa";
    QTest::newRow("sundry collection") << "clasa = 'Diverse', incasare_debcred = true"
                                       << "incasare diversa";
    QTest::newRow("bank payment") << "clasa = null, plata_b = true"
                                  << "plata prin banca";
    QTest::newRow("cash collection") << "clasa = 'Comercial', incasare_c = true"
                                     << "incasare prin casa";
    QTest::newRow("a sundry payment's side taken off") << "DIV_PL"
                                                       << "clasa Financiar, plata diversa";
}

void TestCoteTva::kindMovingMoneyWithoutASideIsRefused()
{
    QFETCH(QString, values);
    QFETCH(QString, what);
    test::TestDatabase db(test::TestDatabase::Reuse::Restored);
    auto conn = db.connect();
    const bool existing = !values.contains(u'=');
    const QString kind = existing ? values : QStringLiteral("X_PL");
    const QString insert = QStringLiteral("insert into tip_doc (tip_doc) values ('X_PL')");
    const QString set = existing
                            ? QStringLiteral("update tip_doc set sens_partener = null where tip_doc = '%1'").arg(kind)
                            : QStringLiteral("update tip_doc set %1 where tip_doc = 'X_PL'").arg(values);
    const QString side = QStringLiteral("select (select coalesce(sens_partener, '-') || ' ' || coalesce(clasa, '-') "
                                        "from tip_doc where tip_doc = '%1')")
                             .arg(kind);
    const QString before = conn->scalar(side).toString();
    conn->exec(QStringLiteral("begin"));
    try {
        if (!existing)
            conn->exec(insert);
        conn->exec(set);
        QFAIL("a kind moving money saved without a side");
    } catch (const db::DbError& e) {
        QCOMPARE(
            db::userMessage(e).section(u'\n', 0, 0),
            QStringLiteral("Tipul de document %1 misca bani (%2): completati sensul contului partenerului, D pentru "
                           "o plata (debiteaza contul partenerului) sau C pentru o incasare (il crediteaza)")
                .arg(kind, what));
    }
    conn->exec(QStringLiteral("rollback"));
    QCOMPARE(conn->scalar(side).toString(), before);
    if (existing)
        return;
    // with its side the kind stands, its class as the readers compare it
    const QString sens = values.contains(QLatin1String("incasare")) ? QStringLiteral("C") : QStringLiteral("D");
    conn->exec(insert);
    conn->exec(QStringLiteral("update tip_doc set %1, sens_partener = '%2' where tip_doc = 'X_PL'").arg(values, sens));
    const QString clasa = values.contains(QLatin1String("inanciar")) ? QStringLiteral("Financiar")
                          : values.section(u'\'', 1, 1).isEmpty()    ? QStringLiteral("-")
                                                                     : values.section(u'\'', 1, 1);
    QCOMPARE(conn->scalar(side).toString(), sens + u' ' + clasa);
}

// Every amount a document states fits the books' totals (at most 13 digits
// before the decimal point), whatever writes it: a header's value, VAT,
// goods value and guarantee, a guarantee of its schedule, a customs
// declaration's taxes (each fits, their sum does not) and VAT, a currency
// document's value in lei, an external invoice's total from its lines.
// Refused naming the document, the amount's caption and the amount, and
// nothing written; the largest amount that fits is kept.
void TestCoteTva::totalPastTheBooksIsRefused_data()
{
    QTest::addColumn<QString>("sql"); // :v the amount, :d the day
    QTest::addColumn<QString>("tipDoc");
    QTest::addColumn<QString>("caption"); // empty: accepted
    QTest::addColumn<double>("value");    // :v
    QTest::addColumn<double>("amount");   // as the refusal names it, or the value kept
    const double most = 9999999999999.99, past = 10710000000000.0;
    const QString header = QStringLiteral("insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, %1) "
                                          "values (:d, '%2', 'TOT-1', 'TAROM SA', '%3', %4, %5)");
    QTest::newRow("an order's value") << header.arg("val_mon", "Cmd_F", "Lei", "1", ":v") << "Cmd_F"
                                      << "Valoarea documentului" << past << past;
    QTest::newRow("the largest value that fits") << header.arg("val_mon", "Cmd_F", "Lei", "1", ":v") << "Cmd_F"
                                                 << "" << most << most;
    QTest::newRow("an invoice's goods value") << header.arg("val_mon_marfa", "FactFI", "Lei", "1", ":v") << "FactFI"
                                              << "Valoarea fara TVA" << past << past;
    QTest::newRow("an invoice's VAT") << header.arg("val_mon_tva", "FactFI", "Lei", "1", ":v") << "FactFI"
                                      << "TVA-ul" << past << past;
    QTest::newRow("a header's guarantee") << header.arg("val_mon_gar", "FactFI", "Lei", "1", ":v") << "FactFI"
                                          << "Garantia" << past << past;
    QTest::newRow("a value in euro past the books in lei")
        << header.arg("val_mon", "FactFI", "EUR", "5", ":v") << "FactFI"
        << "Valoarea documentului in lei" << 3000000000000.0 << 15000000000000.0;
    QTest::newRow("a guarantee of the schedule")
        << header.arg("val_mon", "FactFI", "Lei", "1", "0")
               + QStringLiteral("; insert into doc_scadenta_gar (data_doc, tip_doc, nr_doc, data_scadenta_gar, "
                                "val_mon_gar) values (:d, 'FactFI', 'TOT-1', :d, :v)")
        << "FactFI"
        << "Garantia" << past << past;
    QTest::newRow("a customs declaration's taxes")
        << header.arg("val_mon", "DVI", "Lei", "1", "0")
               + QStringLiteral("; insert into dvi_chelt (data_doc, tip_doc, nr_doc, imp_taxa, valoare) values "
                                "(:d, 'DVI', 'TOT-1', 'Taxa vamala', 9999999999999), "
                                "(:d, 'DVI', 'TOT-1', 'Comision vamal', 9999999999999)")
        << "DVI"
        << "Valoarea documentului" << 0.0 << 19999999999998.0;
    QTest::newRow("a customs declaration's tax")
        << header.arg("val_mon", "DVI", "Lei", "1", "0")
               + QStringLiteral("; insert into dvi_chelt (data_doc, tip_doc, "
                                "nr_doc, imp_taxa, valoare) values (:d, 'DVI', "
                                "'TOT-1', 'Taxa vamala', :v)")
        << "DVI"
        << "Taxa vamala" << past << past;
    QTest::newRow("an external invoice's total from its lines")
        << header.arg("val_mon", "FactFE", "Lei", "1", "0")
               + QStringLiteral(
                   "; insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva) "
                   "values (:d, 'FactFE', 'TOT-1', 1, 'Abonament mentenanta anual', 'BUC', 1, "
                   "9000000000000, 0), (:d, 'FactFE', 'TOT-1', 2, 'Abonament mentenanta anual', 'BUC', 1, "
                   "9000000000000, 0)")
        << "FactFE"
        << "Valoarea fara TVA" << 0.0 << 18000000000000.0;
}

void TestCoteTva::totalPastTheBooksIsRefused()
{
    QFETCH(QString, sql);
    QFETCH(QString, tipDoc);
    QFETCH(QString, caption);
    QFETCH(double, value);
    QFETCH(double, amount);
    test::TestDatabase db(test::TestDatabase::Reuse::Restored);
    auto conn = db.connect();
    const QDate day = latestChange(*conn);
    const db::Params p =
        db::Params().set(QStringLiteral("d"), day, db::ParamType::Date).set(QStringLiteral("v"), value);
    conn->exec(QStringLiteral("begin"));
    try {
        for (const QString& statement : sql.split(QStringLiteral("; ")))
            conn->exec(statement, p);
        conn->exec(QStringLiteral("commit"));
        QVERIFY2(caption.isEmpty(), "an amount past the books saved");
        QCOMPARE(conn->scalar(QStringLiteral("select val_mon::numeric(15,2)::text from doc where nr_doc = 'TOT-1'"))
                     .toString(),
                 QString::number(amount, 'f', 2));
    } catch (const db::DbError& e) {
        const QString message = db::userMessage(e).section(u'\n', 0, 0);
        conn->exec(QStringLiteral("rollback"));
        QVERIFY2(!caption.isEmpty(), qPrintable(message));
        QCOMPARE(message, QStringLiteral("Documentul %1 TOT-1 din %2: %3 de %4 nu incape in registre (sunt admise cel "
                                         "mult 13 cifre inainte de virgula); nu s-a scris nimic")
                              .arg(tipDoc, day.toString(QStringLiteral("dd.MM.yyyy")), caption, lei(amount)));
        QCOMPARE(conn->scalar(QStringLiteral("select count(*) from doc where nr_doc = 'TOT-1'")).toInt(), 0);
    }
}

// Supplier invoices in euro and in dollars, of lines with odd cents at the
// rates in force on their day (each group's, read from the table), at
// several exchange rates: one left unpaid, one paid in full at another
// rate, one paid in part. One rounding rule, each line's base and VAT in Lei
// to the ban: what the lines post on the supplier's account, the purchase
// journal's value in Lei and the rest list's value in Lei are equal to the
// ban; what the rest list leaves unpaid in Lei is what the supplier's 401
// holds in the trial balance (a document paid in full closes it, its
// exchange difference apart).
void TestCoteTva::currencyInvoicesAgreeToTheBan()
{
    test::TestDatabase db(test::TestDatabase::Reuse::Restored);
    auto conn = db.connect();
    const QDate day = latestChange(*conn).addDays(40);
    const QDate first(day.year(), day.month(), 1), last(day.year(), day.month(), day.daysInMonth());
    const db::Params p = db::Params()
                             .set(QStringLiteral("d"), day, db::ParamType::Date)
                             .set(QStringLiteral("i"), first, db::ParamType::Date)
                             .set(QStringLiteral("s"), last, db::ParamType::Date);
    conn->exec(QStringLiteral("insert into partener (partener, da_nu_furnizor, da_nu_persoana_juridica) "
                              "values ('VALUTA PROBA SRL', true, true)"));
    // the rates of the day, every group's, read from the table
    const QStringList rates = firstColumn(conn->exec(
        QStringLiteral(
            "select distinct proc_tva from o_tva_zi(:d) where gr_tva is not null and proc_tva <> 0 order by 1"),
        p));
    QVERIFY(rates.size() >= 2);
    struct Invoice {
        const char* nr;
        const char* moneda;
        double curs;
        double paid;    // of its value, in its currency; < 0: all of it
        double payRate; // the payment's
    };
    const Invoice invoices[] = {{"VAL-E1", "EUR", 4.9731, 0, 0},
                                {"VAL-E2", "EUR", 5.0877, -1, 5.1003},
                                {"VAL-U1", "USD", 4.3219, 100, 4.4011},
                                {"VAL-U2", "USD", 4.6183, 0, 0}};
    const struct {
        double cant, pret;
    } lines[] = {{3, 12.345}, {7, 0.335}, {1, 99.995}, {13, 1.115}, {17, 0.0651}, {2, 0.125}};
    for (const Invoice& f : invoices) {
        const db::Params q = db::Params(p)
                                 .set(QStringLiteral("nr"), QString::fromLatin1(f.nr))
                                 .set(QStringLiteral("m"), QString::fromLatin1(f.moneda))
                                 .set(QStringLiteral("k"), f.curs);
        conn->exec(
            QStringLiteral("insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, conts_doc, "
                           "conta_doc, da_nu_jurnal_tva) values (:d, 'FactFI', :nr, 'VALUTA PROBA SRL', :m::text, "
                           ":k, '401', '401.' || :m::text, true)"),
            q);
        int scv = 0;
        for (const auto& l : lines) {
            conn->exec(QStringLiteral("insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, "
                                      "proc_tva, conts, conta) values (:d, 'FactFI', :nr, :scv, 'Surub inox M6', "
                                      "'BUC', :c, :p, :r, '371', '371.01')"),
                       db::Params(q)
                           .set(QStringLiteral("scv"), scv + 1)
                           .set(QStringLiteral("c"), l.cant)
                           .set(QStringLiteral("p"), l.pret)
                           .set(QStringLiteral("r"), rates.at(scv % rates.size()).toDouble()));
            ++scv;
        }
        conn->exec(QStringLiteral("select o_doc_valori_din_pozitii(:d, 'FactFI', :nr)"), q);
        if (f.paid == 0)
            continue;
        const db::Params r = db::Params(q)
                                 .set(QStringLiteral("pl"), QStringLiteral("PL-") + QString::fromLatin1(f.nr))
                                 .set(QStringLiteral("pk"), f.payRate)
                                 .set(QStringLiteral("v"), f.paid);
        conn->exec(QStringLiteral(
                       "insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, conts_doc, "
                       "conta_doc, val_mon) select :d, 'OP_PL', :pl::text, 'VALUTA PROBA SRL', :m::text, :pk, '5124', "
                       "'5124.' || :m::text, case when :v::float8 < 0 then val_mon else :v::float8 end from doc "
                       "where nr_doc = :nr::text"),
                   r);
        conn->exec(
            QStringLiteral("insert into doc_fin (data_doc_fin, tip_doc_fin, nr_doc_fin, data_doc_com, tip_doc_com, "
                           "nr_doc_com, val_fin, val_com) select :d, 'OP_PL', :pl::text, :d, 'FactFI', :nr::text, "
                           "val_mon, val_mon from doc where nr_doc = :pl::text"),
            r);
    }
    conn->exec(QStringLiteral("update data_list set data_incep = :i, data_sf = :s, data_incep_f = :i, data_sf_f = :s"),
               p);

    // each invoice: its lines on the supplier's account, the journal, the rest list
    const db::Result each = conn->exec(QStringLiteral(R"(
select d.nr_doc,
       (select sum(c.valoare_lei)::numeric(18,2) from o_contab_det(:i, :s) c
         where c.nr_doc = d.nr_doc and c.tip_doc = 'FactFI' and c.conts_coresp = '401'),
       (select sum(j.baza + j.tva)::numeric(18,2) from view_jurnal_cump_linii j where j.nr_doc = d.nr_doc),
       (select r.val_lei_contabil from view_doc_com_rest r where r.nr_doc = d.nr_doc and r.tip_doc = d.tip_doc),
       (select r.rest_lei_contabil from view_doc_com_rest r where r.nr_doc = d.nr_doc and r.tip_doc = d.tip_doc),
       (select r.rest_mon_com from view_doc_com_rest r where r.nr_doc = d.nr_doc and r.tip_doc = d.tip_doc)
  from doc d where d.partener = 'VALUTA PROBA SRL' and d.tip_doc = 'FactFI' order by 1)"),
                                       p);
    QCOMPARE(each.rowCount(), int(std::size(invoices)));
    for (int i = 0; i < each.rowCount(); ++i) {
        const QString nr = each.value(i, 0).toString();
        const QString posted = each.value(i, 1).toString();
        QVERIFY2(!posted.isEmpty(), qPrintable(nr));
        QCOMPARE(nr + u' ' + each.value(i, 2).toString(), nr + u' ' + posted);
        QCOMPARE(nr + u' ' + each.value(i, 3).toString(), nr + u' ' + posted);
        // unpaid: all of it; paid in full: nothing
        const Invoice& f = invoices[i];
        if (f.paid == 0)
            QCOMPARE(nr + u' ' + each.value(i, 4).toString(), nr + u' ' + posted);
        if (f.paid < 0) {
            QCOMPARE(each.value(i, 5).toDouble(), 0.0);
            QCOMPARE(each.value(i, 4).toDouble(), 0.0);
        }
    }
    // the supplier's 401 in the trial balance against the rest list
    const QString balance = conn->scalar(QStringLiteral(R"(
select (coalesce(sum(case when c.conts_coresp = '401' then c.valoare_lei end), 0)
        - coalesce(sum(case when c.conts = '401' then c.valoare_lei end), 0))::numeric(18,2)
  from o_contab_det(:i, :s) c where c.partener = 'VALUTA PROBA SRL')"),
                                         p)
                                .toString();
    const QString unpaid =
        conn->scalar(QStringLiteral("select sum(rest_lei_contabil)::numeric(18,2) from view_doc_com_rest "
                                    "where partener = 'VALUTA PROBA SRL' and urm_plata"))
            .toString();
    QCOMPARE(balance, unpaid);
}

YRK_TEST_MAIN(TestCoteTva)
#include "tst_cotetva.moc"
