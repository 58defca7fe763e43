// Closed books stay closed. With the accounts open from the lock date on
// (aplicatie.data_co of "Contabilitate"), a document dated before it, its
// lines, its postings and its links are neither written, changed, deleted
// nor moved across the date, whatever writes them: every kind of the editors
// of the program's registry by plain statements, every server function that
// writes documents, payments or postings, every editor of the registry (the
// clerk reads the refusal's sentence and keeps what he typed). What a later
// document of the open days does to a closed one still works, and the closed
// month's trial balance, postings and journals stay what they were to the
// ban. The rule follows the lock date as it is set: moved forward, cleared,
// moved back.

#include "docbase/documenteditorform.h"
#include "editorwalk.h"
#include "invoices/invoicefixture.h"
#include "payments/frmfurnizoriblocari.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/errortext.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/navigator.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/services.h"
#include "support/celltyping.h"
#include "support/testmain.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace yrk;

namespace {

const QString kRefuz =
    QStringLiteral("Operatiune refuzata! Data Document anterioara datelor de blocare (contabila/stocuri)");

// The lock date of the cases: the tests' clock stands on 15.03.2024.
const QDate kLock(2024, 3, 1);

QString sqlDate(const QDate& d)
{
    return QStringLiteral("date '%1'").arg(d.toString(Qt::ISODate));
}

} // namespace

class TstAccountingLock : public test::RegistryEditorTest {
    Q_OBJECT
private slots:
    void everyKindOfTheRegistry_data();
    void everyKindOfTheRegistry();
    void serverFunctions_data();
    void serverFunctions();
    void laterDocumentsLeaveTheClosedMonth();
    void theRuleFollowsTheLockDate();
    void everyEditorKeepsWhatWasTyped_data();
    void everyEditorKeepsWhatWasTyped();
    void everyEditorKeepsATypedLine_data();
    void everyEditorKeepsATypedLine();

private:
    void setLock(const QDate& d);
    // "" when the statement stood, else what the clerk reads of its refusal.
    QString attempt(const QString& sql);
    // A supplier invoice with one line of 100 at the standard rate of its day.
    void invoice(const QString& nr, const QDate& day, const QString& tip = QStringLiteral("FactFI"),
                 const QString& moneda = QStringLiteral("Lei"));
    // Everything stored of a document: header, lines, postings, links; not the
    // paid figures and the rest of its lines, which later documents move.
    QString digest(const QString& nr);
    // The books of February 2024: trial balance, posting lines, purchase
    // journal and the journal of VAT on payment.
    QStringList february();
};

void TstAccountingLock::setLock(const QDate& d)
{
    m_fx.exec(QStringLiteral("update aplicatie set data_co = %1 where aplicatie = 'Contabilitate'")
                  .arg(d.isValid() ? sqlDate(d) : QStringLiteral("null")));
}

QString TstAccountingLock::attempt(const QString& sql)
{
    try {
        m_fx.exec(sql);
        return {};
    } catch (const db::DbError& e) {
        return db::userMessage(e);
    }
}

void TstAccountingLock::invoice(const QString& nr, const QDate& day, const QString& tip, const QString& moneda)
{
    m_fx.exec(QStringLiteral(R"(
insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, conts_doc, conta_doc, emitent, operator)
values (%1, '%2', '%3', 'ALFA DISTRIBUTIE SRL', '%4', %5, '401', '401', 'YRK', 'YRK');
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva, conts, conta)
values (%1, '%2', '%3', 1, 'Cafea boabe Zarivo 1kg', 'KG', 2, 50, o_cota_tva_standard(%1), '371', '371');
update doc set val_mon_marfa = 100, val_mon_tva = o_cota_tva_standard(%1), val_mon = 100 + o_cota_tva_standard(%1)
 where data_doc = %1 and tip_doc = '%2' and nr_doc = '%3';
)")
                  .arg(sqlDate(day), tip, nr, moneda,
                       moneda == QLatin1String("Lei") ? QStringLiteral("1") : QStringLiteral("5")));
}

QString TstAccountingLock::digest(const QString& nr)
{
    return m_fx.value(QStringLiteral(R"(
select md5(coalesce((select string_agg((to_jsonb(d) - '{val_mon_pl,ult_actualiz_fin}'::text[])::text, '/' order by d::text)
                        from doc d where d.nr_doc = '%1'), '')
           || coalesce((select string_agg((to_jsonb(p) - 'cant_sold')::text, '/' order by p::text)
                         from doc_poz p where p.nr_doc = '%1'), '')
           || coalesce((select string_agg(c::text, '/' order by c::text) from doc_contare c where c.nr_doc = '%1'), '')
           || coalesce((select string_agg(f::text, '/' order by f::text) from doc_fin f
                         where '%1' in (f.nr_doc_fin, f.nr_doc_com)), ''))
)")
                          .arg(nr));
}

QStringList TstAccountingLock::february()
{
    m_fx.exec(QStringLiteral("update data_list set data_incep = date '2024-02-01', data_sf = date '2024-02-29'"));
    QStringList out;
    out << QStringLiteral("balance:")
        << m_fx.rows(QStringLiteral("select conts, conta, faza, round(sum(db_lei)::numeric, 2), "
                                    "round(sum(cr_lei)::numeric, 2) from o_contab_bal_rulaje(date '2024-01-01', "
                                    "date '2024-02-01', date '2024-02-29') group by 1, 2, 3 order by 1, 2, 3"));
    out << QStringLiteral("postings:")
        << m_fx.rows(QStringLiteral("select v.data_doc, v.tip_doc, v.nr_doc, v.conts, v.conta, v.conts_coresp, "
                                    "v.conta_coresp, round(v.valoare_lei::numeric, 2) from o_contab_det(date "
                                    "'2024-02-01', date '2024-02-29') v order by 1, 2, 3, 4, 5, 6, 7, 8"));
    out << QStringLiteral("purchases:")
        << m_fx.rows(QStringLiteral("select b::text from view_jurnal_cump_baza b order by 1"));
    out << QStringLiteral("VAT on payment:")
        << m_fx.rows(QStringLiteral("select j::text from view_jurnal_cump_plati j order by 1"));
    return out;
}

// ------------------------------------------------------------------ every kind

void TstAccountingLock::everyKindOfTheRegistry_data()
{
    QTest::addColumn<QString>("kind");
    m_fx.start();
    QStringList kinds;
    for (const QString& name : m_editors)
        if (docbase::DocumentEditorForm* ed = test::editorOf(name)) {
            const QString kind = ed->spec().tipDoc;
            if (!kind.isEmpty() && !kinds.contains(kind))
                kinds << kind;
        }
    m_fx.stop();
    QVERIFY2(kinds.size() >= 8, qPrintable(kinds.join(u' ')));
    // and the kinds the server functions write: receipts, payments, notes,
    // sales invoices
    for (const char* k : {"NIR", "OP_PL", "NC", "FactCI"})
        if (!kinds.contains(QLatin1String(k)))
            kinds << QString::fromLatin1(k);
    for (const QString& k : kinds)
        QTest::newRow(qPrintable(k)) << k;
}

// A document of the kind a day before, on and after the lock date, each
// with a line and a free posting line, written while the accounts were
// open; then the lock: every write of the one before is refused and leaves
// it as it was, every write of the others stands; a document moved across
// the date either way is refused, one moved within the open days stands.
void TstAccountingLock::everyKindOfTheRegistry()
{
    QFETCH(QString, kind);
    m_fx.start();
    const QList<QPair<QString, QDate>> days{{QStringLiteral("before"), kLock.addDays(-1)},
                                            {QStringLiteral("on"), kLock},
                                            {QStringLiteral("after"), kLock.addDays(1)}};
    const auto write = [&](const QString& nr, const QDate& day) {
        m_fx.exec(QStringLiteral(R"(
insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, emitent, operator)
values (%1, '%2', '%3', 'ALFA DISTRIBUTIE SRL', 'Lei', 1, 'YRK', 'YRK');
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva)
values (%1, '%2', '%3', 1, 'Cafea boabe Zarivo 1kg', 'KG', 1, 10, o_cota_tva_standard(%1));
insert into doc_contare (data_doc, tip_doc, nr_doc, scv, explicatie, conts_db, conta_db, conts_cr, conta_cr,
                         moneda_db, valoare_db, moneda_cr, valoare_cr, valoare_lei)
values (%1, '%2', '%3', 1, 'Nota', '371', '371', '401', '401', 'Lei', 10, 'Lei', 10, 10);
)")
                      .arg(sqlDate(day), kind, nr));
    };
    for (const auto& [name, day] : days)
        write(QStringLiteral("LK-") + name, day);
    write(QStringLiteral("LK-out"), kLock.addDays(-2));
    write(QStringLiteral("LK-in"), kLock.addDays(2));
    setLock(kLock);

    QStringList wrong;
    const auto expect = [&](const QString& what, const QString& sql, bool refused) {
        const QString got = attempt(sql);
        if (got != (refused ? kRefuz : QString()))
            wrong << QStringLiteral("%1: %2").arg(what, got.isEmpty() ? QStringLiteral("written") : got);
    };
    for (const auto& [name, day] : days) {
        const QString nr = QStringLiteral("LK-") + name;
        const bool closed = day < kLock;
        const QString key =
            QStringLiteral("data_doc = %1 and tip_doc = '%2' and nr_doc = '%3'").arg(sqlDate(day), kind, nr);
        const QString before = digest(nr);
        const QList<QPair<QString, QString>> writes{
            {QStringLiteral("new document"),
             QStringLiteral("insert into doc (data_doc, tip_doc, nr_doc, partener) values (%1, '%2', '%3-2', "
                            "'ALFA DISTRIBUTIE SRL')")
                 .arg(sqlDate(day), kind, nr)},
            {QStringLiteral("header changed"), QStringLiteral("update doc set obs_txt = 'schimbat' where ") + key},
            {QStringLiteral("paid figure moved"),
             QStringLiteral("update doc set val_mon_pl = 5, ult_actualiz_fin = localtimestamp where ") + key},
            {QStringLiteral("paid figure and amount"),
             QStringLiteral("update doc set val_mon_pl = 6, val_mon = 1 where ") + key},
            {QStringLiteral("rest of a line moved"), QStringLiteral("update doc_poz set cant_sold = 0.5 where ") + key},
            {QStringLiteral("line changed"), QStringLiteral("update doc_poz set cant = 2 where ") + key},
            {QStringLiteral("line added"),
             QStringLiteral("insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, cant, pret, proc_tva) "
                            "values (%1, '%2', '%3', 2, 'Cafea boabe Zarivo 1kg', 1, 5, o_cota_tva_standard(%1))")
                 .arg(sqlDate(day), kind, nr)},
            {QStringLiteral("posting changed"),
             QStringLiteral("update doc_contare set valoare_db = 11, valoare_cr = 11, valoare_lei = 11 where ") + key},
            {QStringLiteral("posting booked before the lock"),
             QStringLiteral("update doc_contare set data_contare = %1 where ").arg(sqlDate(kLock.addDays(-1))) + key},
            {QStringLiteral("posting deleted"), QStringLiteral("delete from doc_contare where ") + key},
            {QStringLiteral("line deleted"), QStringLiteral("delete from doc_poz where ") + key},
            {QStringLiteral("document deleted"), QStringLiteral("delete from doc where ") + key},
        };
        for (const auto& [what, sql] : writes) {
            // the paid figure and the rest a later document moves are no
            // change of the books; a free line booked on a closed day is
            // one, whatever its document's day
            const bool moves =
                what == QLatin1String("paid figure moved") || what == QLatin1String("rest of a line moved");
            const bool refused = closed ? !moves : what == QLatin1String("posting booked before the lock");
            expect(QStringLiteral("%1 %2, %3").arg(kind, name, what), sql, refused);
        }
        if (closed && digest(nr) != before)
            wrong << QStringLiteral("%1 %2: the refused writes changed the document").arg(kind, name);
        if (closed
            && m_fx.value(QStringLiteral("select val_mon_pl || ' ' || (select string_agg(cant_sold::text, ' ') "
                                         "from doc_poz p where p.nr_doc = d.nr_doc) from doc d where ")
                          + key)
                   != QLatin1String("5 0.5"))
            wrong << QStringLiteral("%1 %2: the paid figure and the rest a later document moves did not move")
                         .arg(kind, name);
        // the figures as its links and generations keep them again
        expect(QStringLiteral("%1 %2, the figures put back").arg(kind, name),
               QStringLiteral("update doc set val_mon_pl = 0 where %1; update doc_poz set cant_sold = null where %1")
                   .arg(key),
               false);
    }
    // across the date, either way; within the open days
    const auto move = [&](const QString& nr, const QDate& from, const QDate& to) {
        return QStringLiteral("update doc set data_doc = %1 where data_doc = %2 and tip_doc = '%3' and nr_doc = '%4'")
            .arg(sqlDate(to), sqlDate(from), kind, nr);
    };
    expect(kind + QStringLiteral(" moved out of the closed days"),
           move(QStringLiteral("LK-out"), kLock.addDays(-2), kLock.addDays(5)), true);
    expect(kind + QStringLiteral(" moved into the closed days"),
           move(QStringLiteral("LK-in"), kLock.addDays(2), kLock.addDays(-5)), true);
    expect(kind + QStringLiteral(" moved within the open days"),
           move(QStringLiteral("LK-in"), kLock.addDays(2), kLock.addDays(6)), false);
    QCOMPARE(m_fx.value(QStringLiteral("select count(*) from doc_poz where nr_doc = 'LK-in' and data_doc = %1")
                            .arg(sqlDate(kLock.addDays(6)))),
             QStringLiteral("1")); // its lines went with it
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
}

// ------------------------------------------------------------------ server functions

void TstAccountingLock::serverFunctions_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<bool>("refused");
    // %1 the day of the document the function writes; LK-F is a closed
    // supplier invoice of 20.02.2024, LK-E one in euro, LK-O a closed order
    // and LK-T an open invoice of 05.03.2024.
    const QString payment = QStringLiteral(
        "select o_ins_doc_financiar('YRK', %1, 'OP_PL', 'LK-P', date '2024-02-20', 'FactFI', 'LK-F', 50)");
    const QString storno = QStringLiteral(
        "select o_fact_copiere_doc_rosu_negru(%1, 'FactFI', 'LK-S', date '2024-02-20', 'FactFI', 'LK-F', 'YRK', null, "
        "true)");
    const QString copy = QStringLiteral(
        "select o_fact_copiere_doc_rosu_negru(%1, 'FactFI', 'LK-C', date '2024-02-20', 'FactFI', 'LK-F', 'YRK', null, "
        "false)");
    const QString receipt = QStringLiteral(
        "select o_gen_generare_NIR(%1, 'NIR', 'LK-N', 'M01', 'YRK', 'YRK', date '2024-02-20', 'FactFI', 'LK-F')");
    for (const auto& [name, sql] :
         {std::pair{"payment of a closed invoice", payment}, std::pair{"storno of a closed invoice", storno},
          std::pair{"copy of a closed invoice", copy}, std::pair{"receipt of a closed invoice", receipt}}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, dated before the lock").arg(QLatin1String(name))))
            << sql << kLock.addDays(-1) << true;
        QTest::newRow(qPrintable(QStringLiteral("%1, dated on the lock").arg(QLatin1String(name))))
            << sql << kLock << false;
        QTest::newRow(qPrintable(QStringLiteral("%1, dated after the lock").arg(QLatin1String(name))))
            << sql << kLock.addDays(4) << false;
    }
    QTest::newRow("VAT documents of a closed invoice in euro")
        << QStringLiteral("select * from o_generare_factfi_tva_valuta(date '2024-02-20', 'FactFE', 'LK-E', 'YRK')")
        << QDate() << true;
    QTest::newRow("VAT documents of an open invoice in euro")
        << QStringLiteral("select * from o_generare_factfi_tva_valuta(date '2024-03-05', 'FactFE', 'LK-E2', 'YRK')")
        << QDate() << false;
    QTest::newRow("lines generated from a closed order into an open invoice")
        << QStringLiteral("select * from o_gen_generare_doc_poz_din_rest_doc_in_doc_initial(date '2024-02-20', "
                          "'Cmd_F', 'LK-O', date '2024-03-05', 'FactFI', 'LK-T')")
        << QDate() << false;
    QTest::newRow("lines generated from an open order into a closed invoice")
        << QStringLiteral("select * from o_gen_generare_doc_poz_din_rest_doc_in_doc_initial(date '2024-03-05', "
                          "'Cmd_F', 'LK-O2', date '2024-02-20', 'FactFI', 'LK-F')")
        << QDate() << true;
    QTest::newRow("a closed payment's link removed")
        << QStringLiteral("delete from doc_fin where nr_doc_fin = 'LK-P0'") << QDate() << true;
    QTest::newRow("a closed invoice reduced by an open credit note")
        << QStringLiteral("insert into doc_dimin (data_doc_rosu, tip_doc_rosu, nr_doc_rosu, data_doc_negru, "
                          "tip_doc_negru, nr_doc_negru, val_dimin) values (date '2024-03-05', 'FactFI', 'LK-T', "
                          "date '2024-02-20', 'FactFI', 'LK-F', 10)")
        << QDate() << false;
    QTest::newRow("an open invoice reduced by a closed credit note")
        << QStringLiteral("insert into doc_dimin (data_doc_rosu, tip_doc_rosu, nr_doc_rosu, data_doc_negru, "
                          "tip_doc_negru, nr_doc_negru, val_dimin) values (date '2024-02-20', 'FactFI', 'LK-F', "
                          "date '2024-03-05', 'FactFI', 'LK-T', 10)")
        << QDate() << true;
}

void TstAccountingLock::serverFunctions()
{
    QFETCH(QString, call);
    QFETCH(QDate, day);
    QFETCH(bool, refused);
    m_fx.start();
    invoice(QStringLiteral("LK-F"), QDate(2024, 2, 20));
    invoice(QStringLiteral("LK-E"), QDate(2024, 2, 20), QStringLiteral("FactFE"), QStringLiteral("EUR"));
    invoice(QStringLiteral("LK-E2"), QDate(2024, 3, 5), QStringLiteral("FactFE"), QStringLiteral("EUR"));
    invoice(QStringLiteral("LK-O"), QDate(2024, 2, 20), QStringLiteral("Cmd_F"));
    invoice(QStringLiteral("LK-O2"), QDate(2024, 3, 5), QStringLiteral("Cmd_F"));
    m_fx.exec(QStringLiteral("insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs) values "
                             "(date '2024-03-05', 'FactFI', 'LK-T', 'ALFA DISTRIBUTIE SRL', 'Lei', 1)"));
    m_fx.exec(QStringLiteral("select o_ins_doc_financiar('YRK', date '2024-02-25', 'OP_PL', 'LK-P0', "
                             "date '2024-02-20', 'FactFI', 'LK-F', 10)"));
    setLock(kLock);
    const QString closed = digest(QStringLiteral("LK-F"));
    const QString linesBefore = m_fx.value(QStringLiteral("select string_agg(p::text, '/' order by p.scv) from "
                                                          "doc_poz p where nr_doc = 'LK-F'"));
    const QString stored = m_fx.value(QStringLiteral("select count(*) from doc"));
    const QString got = attempt(day.isValid() ? call.arg(sqlDate(day)) : call);
    if (refused) {
        QCOMPARE(got, kRefuz);
        QCOMPARE(m_fx.value(QStringLiteral("select count(*) from doc")), stored); // nothing written
    } else {
        QCOMPARE(got, QString());
    }
    // The closed invoice keeps its lines and postings whatever was done
    const QString lines = QStringLiteral("select string_agg(p::text, '/' order by p.scv) from doc_poz p "
                                         "where nr_doc = 'LK-F'");
    QCOMPARE(m_fx.value(lines), linesBefore);
    if (refused)
        QCOMPARE(digest(QStringLiteral("LK-F")), closed);
}

// ------------------------------------------------------------------ later documents

// A closed February invoice paid, reduced and reversed in March: each
// stands, the invoice's paid and rest figures move, and February's trial
// balance, postings, purchase journal and journal of VAT on payment are
// what they were, to the ban; so are they after every refused attempt.
void TstAccountingLock::laterDocumentsLeaveTheClosedMonth()
{
    m_fx.start();
    invoice(QStringLiteral("LK-F"), QDate(2024, 2, 20));
    m_fx.exec(QStringLiteral("update doc set da_nu_tva_la_incasare = true where nr_doc = 'LK-F'"));
    invoice(QStringLiteral("LK-G"), QDate(2024, 2, 21));
    setLock(kLock);
    const QStringList books = february();
    QVERIFY(books.join(u'\n').contains(QStringLiteral("LK-F")));

    QCOMPARE(attempt(QStringLiteral("update doc_poz set cant = 3 where nr_doc = 'LK-F'")), kRefuz);
    QCOMPARE(attempt(QStringLiteral("update doc set data_doc = date '2024-03-02' where nr_doc = 'LK-G'")), kRefuz);
    QCOMPARE(attempt(QStringLiteral("delete from doc where nr_doc = 'LK-G'")), kRefuz);

    const double total = m_fx.value(QStringLiteral("select val_mon from doc where nr_doc = 'LK-F'")).toDouble();
    QCOMPARE(attempt(QStringLiteral("select o_ins_doc_financiar('YRK', date '2024-03-10', 'OP_PL', 'LK-P', "
                                    "date '2024-02-20', 'FactFI', 'LK-F', 40)")),
             QString());
    QCOMPARE(attempt(QStringLiteral("select o_fact_copiere_doc_rosu_negru(date '2024-03-11', 'FactFI', 'LK-S', "
                                    "date '2024-02-21', 'FactFI', 'LK-G', 'YRK', null, true)")),
             QString());
    QCOMPARE(attempt(QStringLiteral("update doc set data_doc_baza = date '2024-02-21', tip_doc_baza = 'FactFI', "
                                    "nr_doc_baza = 'LK-G' where nr_doc = 'LK-S'")),
             QString());
    QCOMPARE(attempt(QStringLiteral("insert into doc_dimin (data_doc_rosu, tip_doc_rosu, nr_doc_rosu, data_doc_negru, "
                                    "tip_doc_negru, nr_doc_negru, val_dimin) select data_doc, tip_doc, nr_doc, "
                                    "date '2024-02-21', 'FactFI', 'LK-G', -val_mon from doc where nr_doc = 'LK-S'")),
             QString());
    // paid and rest of the closed invoice moved
    QCOMPARE(m_fx.value(QStringLiteral("select val_mon_pl from doc where nr_doc = 'LK-F'")), QStringLiteral("40"));
    QCOMPARE(m_fx.value(QStringLiteral("select val_mon - val_mon_pl from doc where nr_doc = 'LK-F'")).toDouble(),
             total - 40);
    QVERIFY(m_fx.value(QStringLiteral("select val_mon_dimin_negru from doc where nr_doc = 'LK-G'")).toDouble() != 0);
    // and the payment, once made, is the open month's to take back
    QCOMPARE(attempt(QStringLiteral("delete from doc_fin where nr_doc_fin = 'LK-P'")), QString());
    QCOMPARE(m_fx.value(QStringLiteral("select val_mon_pl from doc where nr_doc = 'LK-F'")), QStringLiteral("0"));

    const QStringList after = february();
    QCOMPARE(after, books);
}

// ------------------------------------------------------------------ the date as set

void TstAccountingLock::theRuleFollowsTheLockDate()
{
    m_fx.start();
    invoice(QStringLiteral("LK-J"), QDate(2024, 1, 15));
    invoice(QStringLiteral("LK-F"), QDate(2024, 2, 15));
    invoice(QStringLiteral("LK-M"), QDate(2024, 3, 15));
    const auto change = [&](const QString& nr) {
        return attempt(QStringLiteral("update doc_poz set cant = cant + 1 where nr_doc = '%1'").arg(nr));
    };
    // typed in the future: today's documents are closed too
    setLock(QDate(2030, 1, 1));
    QCOMPARE(change(QStringLiteral("LK-M")), kRefuz);
    QCOMPARE(attempt(QStringLiteral("insert into doc (data_doc, tip_doc, nr_doc) values (current_date, 'FactFI', "
                                    "'LK-T')")),
             kRefuz);
    // cleared: nothing is closed
    setLock(QDate());
    QCOMPARE(change(QStringLiteral("LK-J")), QString());
    // 1 March; then moved back to 1 February: February opens again, January
    // stays closed
    setLock(kLock);
    QCOMPARE(change(QStringLiteral("LK-F")), kRefuz);
    QCOMPARE(change(QStringLiteral("LK-M")), QString());
    setLock(QDate(2024, 2, 1));
    QCOMPARE(change(QStringLiteral("LK-F")), QString());
    QCOMPARE(change(QStringLiteral("LK-J")), kRefuz);
    QCOMPARE(m_fx.rows(QStringLiteral("select nr_doc, cant from doc_poz where nr_doc like 'LK-%' order by 1")),
             (QStringList{"LK-F|3", "LK-J|3", "LK-M|3"}));
    // the lock dates window shows the last closed day in force
    auto* w = ui::FormRegistry::instance().get<payments::TfrmFurnizoriBlocari>(QStringLiteral("TfrmFurnizoriBlocari"));
    QVERIFY(w);
    w->show();
    QCOMPARE(w->DBText1->text(), QStringLiteral("31.01.2024"));
    setLock(QDate());
    w->btnQuery->click();
    QCOMPARE(w->DBText1->text(), QString());
    w->close();
}

// ------------------------------------------------------------------ the editors

void TstAccountingLock::everyEditorKeepsWhatWasTyped_data()
{
    editorRows();
}

// In every editor of the registry a new document of today, the day before
// the lock date, is saved: the clerk reads the refusal's sentence, the
// header keeps what he typed and nothing is stored; on the lock date the
// same document is saved; closed again, it is not deleted.
void TstAccountingLock::everyEditorKeepsWhatWasTyped()
{
    QFETCH(QString, editor);
    startWalk();
    test::ModalCloser closer;
    test::EditorWalk walk(m_fx);
    docbase::DocumentEditorForm* ed = walk.openEditor(editor);
    QVERIFY(ed);
    const QDate today = ui::clock().today();
    setLock(today.addDays(1));
    if (!walk.newHeader(ed))
        QSKIP("the editor takes no new header");
    db::Dataset& d = *ed->dsDoc;
    d.setValue(QStringLiteral("data_doc"), today);
    if (d.findField(QStringLiteral("nr_doc")))
        d.setValue(QStringLiteral("nr_doc"), QStringLiteral("FW-1"));
    for (const auto& [field, value] :
         {std::pair{"partener", QVariant(QStringLiteral("ALFA DISTRIBUTIE SRL"))},
          std::pair{"moneda", QVariant(QStringLiteral("Lei"))}, std::pair{"curs", QVariant(1)}})
        if (d.findField(QString::fromLatin1(field)) && d.field(QString::fromLatin1(field)).isNull())
            d.setValue(QString::fromLatin1(field), value);
    const QVariant partener =
        d.findField(QStringLiteral("partener")) ? d.value(QStringLiteral("partener")) : QVariant();
    m_fx.dialogs().clear();
    walk.answerAnything();
    QToolButton* post = ed->navAntet->button(ui::RecordNavigator::Post);
    QVERIFY(post);
    post->click();
    QVERIFY2(m_fx.dialogs().messages().contains(kRefuz), qPrintable(m_fx.dialogs().messages().join(u'/')));
    QCOMPARE(test::serverWords(m_fx.dialogs().messages()), QStringList());
    QCOMPARE(d.state(), db::Dataset::Insert);
    QCOMPARE(d.value(QStringLiteral("data_doc")).toDate(), today);
    QCOMPARE(d.value(QStringLiteral("nr_doc")).toString(), QStringLiteral("FW-1"));
    if (partener.isValid())
        QCOMPARE(d.value(QStringLiteral("partener")), partener);
    QCOMPARE(m_fx.value(QStringLiteral("select count(*) from doc where nr_doc = 'FW-1'")), QStringLiteral("0"));
    // on the lock date the document the clerk kept is saved as typed
    setLock(today);
    m_fx.dialogs().clear();
    post->click();
    QCOMPARE(
        m_fx.value(
            QStringLiteral("select count(*) from doc where nr_doc = 'FW-1' and data_doc = %1").arg(sqlDate(today))),
        QStringLiteral("1"));
    QCOMPARE(d.state(), db::Dataset::Browse);
    // closed again, the saved document is not deleted: the sentence, and the
    // document stays stored and shown
    setLock(today.addDays(1));
    QToolButton* del = ed->navAntet->button(ui::RecordNavigator::Delete);
    if (del && del->isVisibleTo(ed) && del->isEnabled()) {
        m_fx.dialogs().clear();
        m_fx.dialogs().answerQuestion(true);
        walk.answerAnything();
        del->click();
        QVERIFY2(m_fx.dialogs().messages().contains(kRefuz), qPrintable(m_fx.dialogs().messages().join(u'/')));
        QCOMPARE(m_fx.value(QStringLiteral("select count(*) from doc where nr_doc = 'FW-1'")), QStringLiteral("1"));
        QCOMPARE(d.value(QStringLiteral("nr_doc")).toString(), QStringLiteral("FW-1"));
        qInfo("%s: the delete refused", qPrintable(editor));
    }
}

void TstAccountingLock::everyEditorKeepsATypedLine_data()
{
    editorRows();
}

// In every editor that shows a document with lines, once its day is
// closed, a quantity typed into its first line is refused with the
// sentence: the line keeps the quantity typed, the stored line is as it was;
// with the lock moved back past the day, the same line is saved.
void TstAccountingLock::everyEditorKeepsATypedLine()
{
    QFETCH(QString, editor);
    startWalk();
    test::ModalCloser closer;
    m_fx.addDocumentsWithLines();
    docbase::DocumentEditorForm* ed = m_fx.openEditorOnLines(editor);
    if (!ed)
        QSKIP("the editor shows no document with lines");
    if (ed->spec().positionsTable != QLatin1String("doc_poz"))
        QSKIP("the editor's lines are not a document's lines");
    grid::DataGrid* g = ed->gridPoz;
    db::Dataset* ds = ed->dsDocPoz;
    const int c = g ? g->columnOfField(QStringLiteral("cant")) : -1;
    if (c < 0 || g->column(c).readOnly || !ds->findField(QStringLiteral("cant"))
        || ds->field(QStringLiteral("cant")).readOnly || !ds->field(QStringLiteral("cant")).belongsToUpdateTable())
        QSKIP("the editor's lines take no quantity");
    const QDate day = ed->dsDoc->value(QStringLiteral("data_doc")).toDate();
    const QString key = test::keyOf(ed);
    const QString stored = QStringLiteral("select string_agg(p::text, '/' order by p.scv) from doc_poz p where ") + key;
    const QString before = m_fx.value(stored);
    setLock(day.addDays(1));
    test::showPageOf(g);
    m_fx.dialogs().clear();
    QVERIFY(test::typeCell(g, QStringLiteral("cant"), QStringLiteral("7")));
    if (ds->isEditing())
        g->navigator()->button(grid::Navigator::Post)->click();
    QVERIFY2(m_fx.dialogs().messages().contains(kRefuz), qPrintable(m_fx.dialogs().messages().join(u'/')));
    QCOMPARE(test::serverWords(m_fx.dialogs().messages()), QStringList());
    QVERIFY(ds->isEditing());
    QCOMPARE(ds->value(QStringLiteral("cant")).toDouble(), 7.0);
    QCOMPARE(m_fx.value(stored), before);
    // the lock moved back past the day: the line typed is saved
    setLock(day);
    m_fx.dialogs().clear();
    g->navigator()->button(grid::Navigator::Post)->click();
    QVERIFY2(!ds->isEditing(), qPrintable(m_fx.dialogs().messages().join(u'/')));
    QVERIFY(m_fx.value(stored) != before);
}

YRK_TEST_MAIN(TstAccountingLock)
#include "tst_accountinglock.moc"
