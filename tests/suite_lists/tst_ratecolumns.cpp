// The VAT journals' rate columns: no layout names a rate of its own, and a
// journal printed over a period across the last change of rates in `tva`,
// and over the month the change starts, prints a column for each rate of
// its documents, captioned with that rate, and each document's base and VAT
// under the caption of the rate they are at, read from the printed PDF by
// the words' positions. A few documents of the days around the change,
// lines and one kept by its header, stand beside the demo's.

#include "core/dmyrk.h"
#include "platform/db/connection.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportoutput.h"
#include "platform/report/reportproject.h"
#include "receivablesfixture.h"
#include "reports/frmlistefurnizori_percom.h"
#include "reports/reportsfixture.h"
#include "suite_lists/frmlist_jurnale_vanzari.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QDateEdit>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <cmath>
#include <memory>

using namespace yrk;

namespace {

// A rate as the journals caption it: 21%, 5,5%.
QString rateText(double rate)
{
    return QString::number(rate, 'g', 6).replace(u'.', u',') + u'%';
}

double amountValue(const QString& a)
{
    return QString(a).remove(u'.').replace(u',', u'.').toDouble();
}

// Every text of a layout file that prints, with where it stands.
void printedTexts(const QJsonValue& v, const QString& where, QStringList& out)
{
    static const QStringList printing{"caption", "header", "footer",    "title",     "lines",
                                      "totals",  "none",   "emptyText", "pageFooter"};
    if (v.isArray()) {
        for (const QJsonValue& e : v.toArray())
            printedTexts(e, where, out);
    } else if (v.isObject()) {
        const QJsonObject o = v.toObject();
        const QString name = o.value(QStringLiteral("name")).toString();
        for (auto it = o.begin(); it != o.end(); ++it) {
            const QString here = name.isEmpty() ? where : where + u'/' + name;
            if (printing.contains(it.key()) && it.value().isString())
                out << here + QStringLiteral(": ") + it.value().toString();
            else if (printing.contains(it.key()) && it.value().isArray())
                for (const QJsonValue& line : it.value().toArray())
                    out << here + QStringLiteral(": ") + line.toString();
            else
                printedTexts(it.value(), here, out);
        }
    }
}

// The amounts of a document by rate: "Baza 21%" → 500.00, "TVA 21%" → 105.00.
using ByRate = QMap<QString, double>;

// The journal's rate columns as printed: each "Baza x%" or "TVA x%" caption
// at the right edge of its column (amounts stand right-aligned, as their
// captions do), and each document's amounts under them, read from the rows
// that name the document.
struct PrintedJournal {
    QMap<QString, double> edges;     // caption → right edge
    QMap<QString, ByRate> documents; // nr_doc → caption → amount
};

PrintedJournal readJournal(const QByteArray& pdf, const QStringList& numbers)
{
    static const QRegularExpression amountWord(QStringLiteral(R"(^-?\d{1,3}(?:\.\d{3})*,\d{2}$)"));
    static const QRegularExpression rateWord(QStringLiteral(R"(^\d+(?:,\d+)?%$)"));
    using Word = test::PdfWord;
    PrintedJournal out;
    const QList<QList<Word>> lines = test::pdfLines(pdf);
    for (const QList<Word>& l : lines)
        for (qsizetype w = 1; w < l.size(); ++w)
            if (rateWord.match(l[w].text).hasMatch()
                && (l[w - 1].text == QLatin1String("Baza") || l[w - 1].text == QLatin1String("TVA")))
                out.edges[l[w - 1].text + u' ' + l[w].text] = l[w].box.right();
    for (const QList<Word>& l : lines) {
        QString number;
        for (const Word& w : l)
            if (numbers.contains(w.text))
                number = w.text;
        if (l.first().text.startsWith(QLatin1String("Total")))
            continue;
        for (const Word& w : l) {
            if (!amountWord.match(w.text).hasMatch())
                continue;
            for (auto e = out.edges.cbegin(); e != out.edges.cend(); ++e) {
                if (std::abs(w.box.right() - e.value()) >= 2.5)
                    continue;
                if (!number.isEmpty())
                    out.documents[number][e.key()] += amountValue(w.text);
            }
        }
    }
    return out;
}

// The days either side of the company's latest change of its standard rate.
struct Change {
    QDate day;
    QDate before() const { return day.addDays(-10); }
    QDate after() const { return day.addDays(10); }
};

// The documents of a journal's period by number, each with its bases and
// VAT by rate, summed from its lines in Lei at its own rate (a document
// kept without lines from its header, its rate read from its VAT against
// its base); the documents in reverse charge or from the EU stand in
// columns of their own and are left out here. `documents` is a statement
// "d" of the documents, `headerBase` a header's base.
QString byRate(const char* documents, const char* headerBase)
{
    return QStringLiteral("with d as (%1)").arg(QString::fromLatin1(documents))
           + QStringLiteral(R"(
select d.nr_doc, p.proc_tva, sum(round((p.cant * p.pret * coalesce(d.curs, 1))::numeric, 2)),
       sum(round((p.cant * p.pret * coalesce(d.curs, 1) * p.proc_tva / 100)::numeric, 2))
  from d join doc_poz p on p.data_doc = d.data_doc and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc
 where coalesce(p.proc_tva, 0) <> 0
 group by d.nr_doc, p.proc_tva
union all
select d.nr_doc, round(h.t / h.b * 100), h.b, h.t
  from d cross join lateral (
       select round((%1 * coalesce(d.curs, 1))::numeric, 2) as b,
              round((coalesce(d.val_mon_tva, 0) * coalesce(d.curs, 1))::numeric, 2) as t) h
 where not exists (select 1 from doc_poz p where p.data_doc = d.data_doc and p.tip_doc = d.tip_doc
                                              and p.nr_doc = d.nr_doc)
   and h.b <> 0 and h.t <> 0)")
                 .arg(QString::fromLatin1(headerBase));
}

const char* kPurchases = R"(
select d.* from doc d join tip_doc t on t.tip_doc = d.tip_doc and t.urm_plata
 where d.da_nu_jurnal_tva and d.data_anulare is null and not coalesce(d.da_nu_ue, false)
   and d.data_doc between :s and :e
   and not exists (select 1 from dvi_tva v where v.data_doc = d.data_doc and v.tip_doc = d.tip_doc and v.nr_doc = d.nr_doc)
   and not exists (select 1 from doc_poz p left join articol a on a.articol = p.articol
                     join tip_tratare_tva tt on tt.tip_tratare_tva = coalesce(p.tip_tratare_tva, a.tip_tratare_tva,
                                                                               d.tip_tratare_tva)
                    where p.data_doc = d.data_doc and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc
                      and tt.da_nu_taxare_inversa)
   and not exists (select 1 from tip_tratare_tva tt where tt.tip_tratare_tva = d.tip_tratare_tva
                      and tt.da_nu_taxare_inversa))";

const char* kSales = R"(
select d.* from doc d
 where d.tip_doc = 'FactCI' and d.data_anulare is null and coalesce(d.da_nu_jurnal_tva, true)
   and d.data_doc between :s and :e and coalesce(d.tip_doc_fel, '') <> 'Taxare Inversa'
   and not exists (select 1 from doc_poz p join tip_tratare_tva tt
                                 on tt.tip_tratare_tva = coalesce(p.tip_tratare_tva, d.tip_tratare_tva)
                    where p.data_doc = d.data_doc and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc
                      and tt.da_nu_taxare_inversa)
   and not exists (select 1 from tip_tratare_tva tt where tt.tip_tratare_tva = d.tip_tratare_tva
                      and tt.da_nu_taxare_inversa))";

} // namespace

class TestRateColumns : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void noLayoutNamesARate();
    void journalsPrintEachAmountUnderItsRate_data();
    void journalsPrintEachAmountUnderItsRate();

private:
    Change change();
    void addDocuments(const Change& c);

    std::unique_ptr<test::ReceivablesFixture> m_fx;
};

void TestRateColumns::init()
{
    m_fx = std::make_unique<test::ReceivablesFixture>();
}

void TestRateColumns::cleanup()
{
    m_fx.reset();
}

Change TestRateColumns::change()
{
    return Change{core::dmYRK->conYRK
                      ->scalar(QStringLiteral("select max(data_aplicare) from tva where gr_tva = 1 "
                                              "and data_aplicare <= current_date"))
                      .toDate()};
}

// Ten days either side of the change: a supplier's invoice at the standard
// and the reduced rate of its day on each side, and one kept by its header
// after it (its VAT at the standard rate of its day); a customer invoice at
// both rates on each side, printed already.
void TestRateColumns::addDocuments(const Change& c)
{
    db::Connection& conn = *core::dmYRK->conYRK;
    const db::Params days = db::Params{{QStringLiteral("b"), c.before()}, {QStringLiteral("a"), c.after()}};
    conn.exec(QStringLiteral(R"(
insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, val_mon, val_mon_tva, da_nu_jurnal_tva,
                 data_listare)
select x.z, x.t, x.n, (select partener from doc where tip_doc = x.t and partener is not null order by data_doc limit 1),
       'Lei', 1, x.v * (1 + o_cota_tva(x.z, 1) / 100), x.v * o_cota_tva(x.z, 1) / 100, true, x.z
  from (values (:b::date, 'FactFI', 'RC-FI-1', 0), (:a::date, 'FactFI', 'RC-FI-2', 0),
               (:a::date, 'FactFI', 'RC-FI-3', 500), (:b::date, 'FactCI', 'RC-CI-1', 0),
               (:a::date, 'FactCI', 'RC-CI-2', 0)) x(z, t, n, v))"),
              days);
    conn.exec(QStringLiteral(R"(
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva)
select x.z, x.t, x.n, x.s, (select articol from articol order by articol limit 1), 'BUC', 1, x.p, o_cota_tva(x.z, x.g)
  from (values (:b::date, 'FactFI', 'RC-FI-1', 1, 100, 1), (:b::date, 'FactFI', 'RC-FI-1', 2, 50, 2),
               (:a::date, 'FactFI', 'RC-FI-2', 1, 200, 1), (:a::date, 'FactFI', 'RC-FI-2', 2, 116, 2),
               (:b::date, 'FactCI', 'RC-CI-1', 1, 100, 1), (:b::date, 'FactCI', 'RC-CI-1', 2, 50, 2),
               (:a::date, 'FactCI', 'RC-CI-2', 1, 200, 1),
               (:a::date, 'FactCI', 'RC-CI-2', 2, 116, 2)) x(z, t, n, s, p, g))"),
              days);
}

// Captions, headings, group lines and totals of every layout file: a rate
// they print is a field's or the period's, never one typed into the file.
void TestRateColumns::noLayoutNamesARate()
{
    static const QRegularExpression placeholder(QStringLiteral(R"(\{[^{}]*\})"));
    static const QRegularExpression rate(QStringLiteral(R"(\d+(?:[.,]\d+)?\s*%)"));
    const QDir dir(QStringLiteral(YRK_SOURCE_DIR "/rpt_yrk"));
    const QStringList files = dir.entryList({QStringLiteral("*.rav")}, QDir::Files);
    QVERIFY(files.size() > 100);
    QStringList named;
    int journals = 0;
    for (const QString& f : files) {
        QFile file(dir.filePath(f));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray json = file.readAll();
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
        QVERIFY2(!doc.isNull(), qPrintable(f + u' ' + error.errorString()));
        QStringList texts;
        printedTexts(doc.object(), f, texts);
        for (const QString& t : texts)
            if (QString(t.section(QStringLiteral(": "), 1)).remove(placeholder).contains(rate))
                named << t;
        journals += int(json.count("\"keys\": true"));
    }
    QCOMPARE(named, QStringList());
    QVERIFY(journals >= 36); // the base and the VAT of eighteen journals
}

void TestRateColumns::journalsPrintEachAmountUnderItsRate_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("sales");
    QTest::addColumn<bool>("across"); // else the month from the change
    for (const bool across : {true, false}) {
        const char* when = across ? "across the change" : "after the change";
        for (const char* code : {"FurnJurnalCump4R1", "FurnJurnalCump4R", "FurnJurnalCump4R1Loc"})
            QTest::addRow("%s, %s", code, when) << QString::fromLatin1(code) << false << across;
        for (const char* code : {"CLJurnVData", "CLJurnVNrDoc11R2", "CLJurnVMag"})
            QTest::addRow("%s, %s", code, when) << QString::fromLatin1(code) << true << across;
    }
}

void TestRateColumns::journalsPrintEachAmountUnderItsRate()
{
    QFETCH(QString, code);
    QFETCH(bool, sales);
    QFETCH(bool, across);
    const Change c = change();
    QVERIFY(c.day.isValid());
    addDocuments(c);
    const QDate start = across ? QDate(c.before().year(), c.before().month(), 1) : c.day;
    const QDate end = QDate(c.after().year(), c.after().month(), 1).addMonths(1).addDays(-1);

    // What each document of the period holds at each rate.
    db::Connection& conn = *core::dmYRK->conYRK;
    const db::Result rows =
        conn.exec(sales ? byRate(kSales, "(coalesce(d.val_mon, 0) - coalesce(d.val_mon_tva, 0))")
                        : byRate(kPurchases, "coalesce(d.val_mon_marfa, d.val_mon - coalesce(d.val_mon_tva, 0))"),
                  db::Params{{QStringLiteral("s"), start}, {QStringLiteral("e"), end}});
    QMap<QString, ByRate> expected;
    QSet<QString> rates;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QString rate = rateText(rows.value(r, 1).toDouble());
        ByRate& doc = expected[rows.value(r, 0).toString()];
        doc[QStringLiteral("Baza ") + rate] += rows.value(r, 2).toDouble();
        doc[QStringLiteral("TVA ") + rate] += rows.value(r, 3).toDouble();
        rates << QStringLiteral("Baza ") + rate << QStringLiteral("TVA ") + rate;
    }
    // The documents added, those of the period (the earlier ones fall before
    // the month of the change).
    const QStringList added = sales ? QStringList{"RC-CI-1", "RC-CI-2"} : QStringList{"RC-FI-1", "RC-FI-2", "RC-FI-3"};
    for (const QString& n : added)
        QCOMPARE(expected.contains(n), across || !n.endsWith("-1"));
    // Both sides of the change hold their rates, the standard and the
    // reduced one as the rate table gives them on each side's day.
    QSet<QString> inForce;
    for (const QDate& d : across ? QList<QDate>{c.before(), c.after()} : QList<QDate>{c.after()})
        for (const int group : {1, 2}) {
            const QString rate =
                rateText(conn.scalar(QStringLiteral("select o_cota_tva(:d, :g)"),
                                     db::Params{{QStringLiteral("d"), d}, {QStringLiteral("g"), group}})
                             .toDouble());
            inForce << QStringLiteral("Baza ") + rate << QStringLiteral("TVA ") + rate;
        }
    QVERIFY2(rates.contains(inForce), qPrintable(QStringList(inForce.begin(), inForce.end()).join(u',')));
    QVERIFY(inForce.size() >= (across ? 6 : 2));

    // Printed.
    const auto run = [&](auto& f) {
        f.cxDateEdit1->setDate(start);
        f.cxDateEdit2->setDate(end);
        f.BitBtn2->click();
    };
    m_fx->reports().runner().clear();
    if (sales) {
        run(m_fx->form<suite_lists::TfrmList_Jurnale_Vanzari>(code, "TfrmList_Jurnale_Vanzari"));
    } else {
        m_fx->showCatalogue(QStringLiteral("Furnizori"));
        run(m_fx->form<reports::TfrmListeFurnizori_PerCom>(code, "TfrmListeFurnizori_PerCom"));
    }
    QCOMPARE(m_fx->reports().dialogs().messages(), QStringList());
    QCOMPARE(m_fx->reports().runner().count(), 1);
    const report::ReportRequest& req = m_fx->reports().runner().lastRequest();
    const QByteArray pdf = report::toPdf(
        report::renderReport(report::ReportProject::load(req.project).layout(req.layout), req.connections, req.params));
    const PrintedJournal printed = readJournal(pdf, expected.keys());

    // A column for each rate of the period, and each amount under its own.
    QStringList captions = printed.edges.keys();
    QStringList wanted = rates.values();
    std::sort(wanted.begin(), wanted.end());
    QCOMPARE(captions, wanted);
    QStringList wrong;
    for (auto d = expected.cbegin(); d != expected.cend(); ++d) {
        if (!printed.documents.contains(d.key())) {
            wrong << d.key() + QStringLiteral(" not printed");
            continue;
        }
        const ByRate& got = printed.documents[d.key()];
        for (const QString& caption : captions) {
            const qint64 want = std::llround(d.value().value(caption) * 100);
            const qint64 was = std::llround(got.value(caption) * 100);
            if (want != was)
                wrong << QStringLiteral("%1 %2: %3, not %4").arg(d.key(), caption).arg(was / 100.0).arg(want / 100.0);
        }
    }
    QCOMPARE(wrong, QStringList());
}

YRK_TEST_MAIN(TestRateColumns)
#include "tst_ratecolumns.moc"
