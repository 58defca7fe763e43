// The rate an article brings onto a line of another day is its group's rate
// of that day, by every path that brings one: the line's article picked,
// the invoices' sheet import, the text journal import and the generation of
// an invoice from an order. A book, a reduced-rate and a standard article,
// on the last day of the old rates and the first of the new ones, read from
// the company's table. An article whose rate two groups share and whose
// group is not known is never given a guessed rate: the clerk reads the
// choices (the pick), or the line is refused naming them.

#include "core/pg.h"
#include "docbase/articlepick.h"
#include "invoices/invoicefixture.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/errortext.h"
#include "support/testmain.h"

#include <QTest>

using namespace yrk;

class TstArticleRate : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void rateOfTheArticlesGroup_data();
    void rateOfTheArticlesGroup();

private:
    // The rate a path gives a line of `articol` on `day`; a refusal's text
    // in `refusal`.
    QVariant rateBy(const QString& path, const QString& articol, const QDate& day, QString& refusal);
    // The first day of the rates the books and the reduced rate took last.
    QDate changeDay();
    // The rate of a group on a day, read plainly from the table.
    double tableRate(int group, const QDate& day);
    // What a line of a rate two groups share is refused with on a day.
    QString sharedRateRefusal(double rate, const QDate& day);

    test::InvoiceFixture m_fx;
    int m_doc = 0;
};

void TstArticleRate::initTestCase()
{
    m_fx.start();
}

void TstArticleRate::cleanupTestCase()
{
    m_fx.stop();
}

QDate TstArticleRate::changeDay()
{
    return QDate::fromString(m_fx.value(QStringLiteral("select max(data_aplicare) from tva where gr_tva = 3")),
                             Qt::ISODate);
}

double TstArticleRate::tableRate(int group, const QDate& day)
{
    const QStringList r = m_fx.rows(QStringLiteral("select proc_tva from tva where gr_tva = %1 "
                                                   "and coalesce(data_aplicare, date '%2') <= date '%2' "
                                                   "and coalesce(data_sf_aplicare, date '%2') >= date '%2'")
                                        .arg(group)
                                        .arg(day.toString(Qt::ISODate)));
    return r.size() == 1 ? r.first().toDouble() : -1;
}

QString TstArticleRate::sharedRateRefusal(double rate, const QDate& day)
{
    // the groups holding the rate today, each with its rate of the day
    const QStringList groups = m_fx.rows(QStringLiteral("select distinct gr_tva from tva where proc_tva = %1 "
                                                        "and coalesce(data_aplicare, current_date) <= current_date "
                                                        "and coalesce(data_sf_aplicare, current_date) >= current_date "
                                                        "order by 1")
                                             .arg(rate));
    QStringList choices;
    for (const QString& g : groups)
        choices << QStringLiteral("%1% (grupa %2)").arg(tableRate(g.toInt(), day)).arg(g);
    return QStringLiteral("Cota de TVA %1% apartine mai multor grupe de TVA, care la data %2 au cote diferite: %3. "
                          "Alegeti cota liniei sau completati grupa de TVA a articolului")
        .arg(rate)
        .arg(day.toString(QStringLiteral("dd.MM.yyyy")), choices.join(QStringLiteral(", ")));
}

QVariant TstArticleRate::rateBy(const QString& path, const QString& articol, const QDate& day, QString& refusal)
{
    const QString nr = QStringLiteral("RG-%1").arg(++m_doc);
    const QString iso = day.toString(Qt::ISODate);
    const QString line = QStringLiteral("select proc_tva from doc_poz where nr_doc = '%1'").arg(nr);
    try {
        if (path == QLatin1String("pick")) {
            m_fx.exec(QStringLiteral("insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, emitent) "
                                     "values ('%1', 'FactFI', '%2', 'TAROM SA', 'Lei', 1, 'YRK')")
                          .arg(iso, nr));
            db::Dataset p(&core::pg());
            p.setSql(QStringLiteral("select * from doc_poz where nr_doc = :nr"));
            p.setParam(QStringLiteral("nr"), nr, db::ParamType::Text);
            p.open();
            p.append();
            p.setValue(QStringLiteral("data_doc"), day);
            m_fx.dialogs().clear();
            docbase::takeNamedArticleFields(p, articol);
            refusal = m_fx.dialogs().lastMessage();
            const QVariant rate = p.value(QStringLiteral("proc_tva"));
            p.cancel();
            return rate;
        }
        if (path == QLatin1String("sheet import")) {
            m_fx.exec(QStringLiteral("drop table if exists imp_rg; create table imp_rg (furnizor text, nr_doc text, "
                                     "data_doc text, articol text, cant text, pret text, proc_tva text); "
                                     "insert into imp_rg values ('TAROM SA', '%1', '%2', '%3', '1', '100', null)")
                          .arg(nr, day.toString(QStringLiteral("dd.MM.yyyy")), articol));
            m_fx.exec(QStringLiteral("select o_import_facturi_din_tabela('YRK', 'imp_rg')"));
        } else if (path == QLatin1String("text import")) {
            m_fx.exec(QStringLiteral("drop table if exists imp_rg_txt; create table imp_rg_txt (rand text); "
                                     "insert into imp_rg_txt values ('TAROM SA' || E'\\t' || '%1' || E'\\t' || '%2' "
                                     "|| E'\\t' || '%3' || E'\\t1\\t100\\t')")
                          .arg(nr, day.toString(QStringLiteral("dd.MM.yyyy")), articol));
            m_fx.exec(QStringLiteral("select o_import_jurnal('YRK', 'imp_rg_txt', null, null)"));
        } else {
            // an order's line without a rate, generated into an invoice of the day
            m_fx.exec(QStringLiteral("insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, emitent) "
                                     "values ('%1', 'Cmd_F', 'S%2', 'TAROM SA', 'Lei', 1, 'YRK'), "
                                     "('%1', 'FactFI', '%2', 'TAROM SA', 'Lei', 1, 'YRK'); "
                                     "insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret) "
                                     "select '%1', 'Cmd_F', 'S%2', 1, articol, um, 1, 100 from articol "
                                     "where articol = '%3'")
                          .arg(iso, nr, articol));
            m_fx.exec(QStringLiteral("select o_gen_generare_doc_poz_din_rest_doc_in_doc_initial('%1', 'Cmd_F', 'S%2', "
                                     "'%1', 'FactFI', '%2')")
                          .arg(iso, nr));
        }
    } catch (const db::DbError& e) {
        refusal = db::userMessage(e).section(u'\n', 0, 0);
        return {};
    }
    const QStringList r = m_fx.rows(line);
    return r.size() == 1 ? QVariant(r.first().toDouble()) : QVariant();
}

void TstArticleRate::rateOfTheArticlesGroup_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("group");   // the article's; 0: a book whose group is not known
    QTest::addColumn<bool>("before"); // the last day of the old rates, else the first of the new
    for (const char* path : {"pick", "sheet import", "text import", "generation"}) {
        for (const bool before : {true, false}) {
            const char* day = before ? "the last day of the old rates" : "the first day of the new rates";
            QTest::addRow("%s, a book, %s", path, day) << QString::fromLatin1(path) << 3 << before;
            QTest::addRow("%s, a reduced-rate article, %s", path, day) << QString::fromLatin1(path) << 2 << before;
            QTest::addRow("%s, a standard article, %s", path, day) << QString::fromLatin1(path) << 1 << before;
            QTest::addRow("%s, a book of no group, %s", path, day) << QString::fromLatin1(path) << 0 << before;
        }
    }
}

void TstArticleRate::rateOfTheArticlesGroup()
{
    QFETCH(QString, path);
    QFETCH(int, group);
    QFETCH(bool, before);
    const QDate change = changeDay();
    QVERIFY(change.isValid());
    const QDate day = before ? change.addDays(-1) : change;
    const int articleGroup = group == 0 ? 3 : group;
    const QString articol =
        m_fx.value(QStringLiteral("select min(articol) from articol where gr_tva = %1 and not discontinued "
                                  "and proc_tva <> 0")
                       .arg(articleGroup));
    QVERIFY2(!articol.isEmpty(), "no article of the group");
    const double today =
        m_fx.value(QStringLiteral("select proc_tva from articol where articol = '%1'").arg(articol)).toDouble();
    if (group == 0) {
        // the group forgotten: today's rate alone no longer tells it
        m_fx.exec(QStringLiteral("update articol set gr_tva = null where articol = '%1'").arg(articol));
        QCOMPARE(
            m_fx.value(
                QStringLiteral("select coalesce(gr_tva::text, '-') from articol where articol = '%1'").arg(articol)),
            QStringLiteral("-"));
    }
    QString refusal;
    const QVariant rate = rateBy(path, articol, day, refusal);
    if (group == 0)
        m_fx.exec(QStringLiteral("update articol set gr_tva = %1 where articol = '%2'").arg(articleGroup).arg(articol));

    const double expected = tableRate(articleGroup, day);
    QVERIFY(expected >= 0);
    // a rate of no group known is asked for where today's rate is not the day's
    if (group == 0 && tableRate(2, day) != tableRate(3, day)) {
        const QString prefix = path == QLatin1String("sheet import")  ? QStringLiteral("Randul 2, articolul %1: ")
                               : path == QLatin1String("text import") ? QStringLiteral("Linia 1, articolul %1: ")
                                                                      : QStringLiteral("Articolul %1: ");
        QCOMPARE(refusal, prefix.arg(articol) + sharedRateRefusal(today, day));
        if (path == QLatin1String("pick"))
            QCOMPARE(rate.toDouble(), today); // kept as offered, for saving to refuse
        else
            QVERIFY(rate.isNull());
        return;
    }
    QCOMPARE(refusal, QString());
    QCOMPARE(rate.toDouble(), expected);
}

YRK_TEST_MAIN(TstArticleRate)
#include "tst_articlerate.moc"
