// Every financial document kind of the company's catalogue (class
// 'Financiar'), read from it at run time, posted the way it pays or
// collects, against a table of its own of the side of the partner's account
// each kind moves: one document of each paying a supplier's invoice and one
// paying a customer's, its posting lines, the invoice's rest and the
// partner's account read back; the same kinds without a link; the authors'
// account against the authors' balance. And the trial
// balance, read twice in one message and through a cursor opened before a
// write, against the postings as they then stand.

#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/errortext.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QHash>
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

// The financial kinds of the catalogue.
const char* const kKinds = "select tip_doc from tip_doc where clasa = 'Financiar' order by tip_doc";

// The side of the partner's account each financial kind moves, as the
// accountant books it. 'D' debits it: a payment settles a supplier's
// invoice and refunds a customer's, and unlinked it is an advance paid (a
// set-off, an expense report paying what its holder paid, a payment to an
// author are payments). 'C' credits it: a collection settles a customer's
// invoice and refunds a supplier's, unlinked it is an advance received (an
// obligation to an author credits him). '?': an accounting note says
// nothing of a partner; it moves no rest and posts on no account.
const QHash<QString, char> kSide{
    {QStringLiteral("BO_PL"), 'D'},  {QStringLiteral("CEC_PL"), 'D'}, {QStringLiteral("Ch_PL"), 'D'},
    {QStringLiteral("OP_PL"), 'D'},  {QStringLiteral("DIV_PL"), 'D'}, {QStringLiteral("Reg_PL"), 'D'},
    {QStringLiteral("Comp"), 'D'},   {QStringLiteral("Decont"), 'D'}, {QStringLiteral("DA_Pl"), 'D'},
    {QStringLiteral("Ch_INC"), 'C'}, {QStringLiteral("OP_INC"), 'C'}, {QStringLiteral("DA_Obl"), 'C'},
    {QStringLiteral("NC"), '?'}};

// The catalogue's financial kinds, each with its side from the table; a
// kind of either that the other lacks is a fault of its own.
QList<QPair<QString, char>> financialKinds(db::Connection& conn, QStringList& wrong)
{
    const db::Result r = conn.exec(QString::fromLatin1(kKinds));
    QList<QPair<QString, char>> kinds;
    QStringList seen;
    for (int i = 0; i < r.rowCount(); ++i) {
        const QString kind = r.value(i, 0).toString();
        seen << kind;
        if (!kSide.contains(kind))
            wrong << QStringLiteral("%1: a financial kind nobody said the side of").arg(kind);
        else
            kinds << qMakePair(kind, kSide.value(kind));
    }
    for (auto it = kSide.cbegin(); it != kSide.cend(); ++it)
        if (!seen.contains(it.key()))
            wrong << QStringLiteral("%1: not a financial kind of the catalogue").arg(it.key());
    return kinds;
}

// The financial documents' own account: the cash payment's, the same for
// every kind.
const char* const kTill = "select conts_doc, conta_doc from regula_contare where tip_doc = 'Ch_PL' and moneda = 'Lei'";

// The posting lines of one document on its own day: debit, credit and value,
// an empty side as "?".
const char* const kDocLines = R"(
select coalesce(v.conta, '?') || '|' || coalesce(v.conta_coresp, '?') || '|'
       || to_char(v.valoare_lei, 'FM999999990.00')
  from doc d
 cross join lateral o_contab_det(d.data_doc, d.data_doc) v
 where d.tip_doc = :kind and d.nr_doc = :nr and v.tip_doc = d.tip_doc and v.nr_doc = d.nr_doc
 order by 1)";

// The posting lines of one document dated on a day (a payment's lines of
// the day a link of it is allocated are dated then), written the same way.
const char* const kLinesOn = R"(
select coalesce(v.conta, '?') || '|' || coalesce(v.conta_coresp, '?') || '|'
       || to_char(v.valoare_lei, 'FM999999990.00')
  from o_contab_det(:zi, :zi) v
 where v.tip_doc = :kind and v.nr_doc = :nr
 order by 1)";

QStringList column(const db::Result& r)
{
    QStringList out;
    for (int i = 0; i < r.rowCount(); ++i)
        out << r.value(i, 0).toString();
    return out;
}

const QString kPartner = QStringLiteral("T PLATI DIVERSE SRL");

// A partner of the test's own (a copy of a partner of the demo's with its
// supplier and customer accounts in Lei), so that nothing else stands on
// its accounts.
const char* const kNewPartner = R"(
create temporary table t_sursa as
select partener from part_mon_conta
 where moneda = 'Lei' and conts_furn is not null and conts_client is not null
 order by partener limit 1;
insert into partener
select (jsonb_populate_record(null::partener,
                              to_jsonb(p)
                              || jsonb_build_object('partener', 'T PLATI DIVERSE SRL',
                                                    'partener_id', (select max(partener_id) + 1 from partener)))).*
  from partener p join t_sursa s on s.partener = p.partener;
insert into part_mon_conta
select (jsonb_populate_record(null::part_mon_conta,
                              to_jsonb(m) || jsonb_build_object('partener', 'T PLATI DIVERSE SRL'))).*
  from part_mon_conta m join t_sursa s on s.partener = m.partener;
drop table t_sursa;
)";

// The test's partner made, with its supplier's and customer's accounts in
// Lei: conts_furn, conta_furn, conts_client, conta_client.
db::Result newPartner(db::Connection& conn)
{
    conn.execRaw(kNewPartner);
    return conn.exec(QStringLiteral("select conts_furn, conta_furn, conts_client, conta_client "
                                    "from part_mon_conta where partener = :p and moneda = 'Lei'"),
                     db::Params().set("p", kPartner));
}

// The partner's side of the ledger for one of its accounts: debit less
// credit over every posting line of the test's month naming the partner.
const char* const kLedger = R"(
select coalesce(sum(case when v.conts = :conts and v.conta = :conta then v.valoare_lei else 0 end)
                - sum(case when v.conts_coresp = :conts and v.conta_coresp = :conta then v.valoare_lei else 0 end), 0)
  from o_contab_det(date '2025-03-01', date '2025-03-31') v
 where v.partener = :p)";

// What the partner's documents of a type have left to pay or collect.
const char* const kRest = R"(
select coalesce(sum(rest_mon_com), 0) from view_doc_com_rest_curent where partener = :p and tip_doc = :tip)";

struct Side {
    QString invoiceType;  // FactFI or FactCI
    QString prefix;       // of the invoices' numbers
    QString conts, conta; // the invoice's account: the partner's, as part_mon_conta names it
    int sign;             // the ledger's balance of the account as a rest: credit for a supplier
};

} // namespace

class TestFinancialKinds : public QObject {
    Q_OBJECT

private slots:
    void everyKindSettlesOrRefunds();
    void unlinkedDocumentsGoTheirWayOrNowhere();
    void laterAllocationMovesTheAdvanceEachKindsWay();
    void authorsAccountHoldsWhatIsLeftToPay();
    void trialBalanceReadsTheDataAsItStands();
    void aKindThatMovesMoneyHasItsSide_data();
    void aKindThatMovesMoneyHasItsSide();
    void advancesStandTheirKindsWayInTheRests();
};

// ---------------------------------------------------------------------------

// For every kind: an invoice of 1,000.00 Lei of a supplier and one of a
// customer, each paid by a document of the kind of 300.00 Lei made the way
// the invoice editor makes a sundry payment (o_ins_doc_financiar), on the
// till's account. A kind that debits the partner settles the supplier (the
// invoice's rest drops by 300.00 to 700.00, the payment debits 401 and
// credits the till) and refunds the customer (the rest grows to 1,300.00,
// 4111 debited); one that credits him the other way round; the accounting
// note moves neither rest and posts its 300.00 on no account. Either way
// the partner's account moves with the rest, and after every document the
// partner's 401 (credit) and 4111 (debit) hold what the rests say.
void TestFinancialKinds::everyKindSettlesOrRefunds()
{
    test::TestDatabase db;
    auto conn = db.connect();
    const db::Result pm = newPartner(*conn);
    QCOMPARE(pm.rowCount(), 1);
    const QList<Side> sides{
        {QStringLiteral("FactFI"), QStringLiteral("TF-"), pm.value(0, 0).toString(), pm.value(0, 1).toString(), -1},
        {QStringLiteral("FactCI"), QStringLiteral("TC-"), pm.value(0, 2).toString(), pm.value(0, 3).toString(), 1}};

    const db::Result own = conn->exec(QString::fromLatin1(kTill));
    QCOMPARE(own.rowCount(), 1);
    const QString till = own.value(0, 1).toString();

    QStringList wrong;
    const QList<QPair<QString, char>> kinds = financialKinds(*conn, wrong);
    QVERIFY(kinds.size() >= 13);
    for (const auto& [kind, side] : kinds) {
        for (const Side& s : sides) {
            const QString nr = s.prefix + kind;
            const db::Params acc =
                db::Params().set("conts", s.conts).set("conta", s.conta).set("p", kPartner).set("tip", s.invoiceType);
            // the invoice: 1,000.00 Lei, one line without VAT
            conn->exec(QStringLiteral(R"(
insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, val_mon, val_mon_tva, da_nu_contare, conts_doc,
                 conta_doc, emitent, operator)
values (date '2025-03-03', :tip, :nr, :p, 'Lei', 1, 1000, 0, true, :conts, :conta, 'YRK', 'YRK'))"),
                       db::Params(acc).set("nr", nr));
            conn->exec(QStringLiteral(R"(
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, cant, pret, proc_tva, conts, conta, conts_venit,
                     conta_venit)
values (date '2025-03-03', :tip, :nr, 1, 'Servicii', 1, 1000, 0, '628', '628', '704', '704'))"),
                       db::Params().set("tip", s.invoiceType).set("nr", nr));
            const qint64 restBefore = cents(conn->scalar(QString::fromLatin1(kRest), acc));
            const qint64 ledgerBefore = s.sign * cents(conn->scalar(QString::fromLatin1(kLedger), acc));
            // the invoice alone: its account holds what is left
            if (ledgerBefore != restBefore)
                wrong << QStringLiteral("%1 %2 before %3: account %4, rests %5")
                             .arg(s.invoiceType, nr, kind, lei(ledgerBefore), lei(restBefore));
            const QString nrFin = QStringLiteral("P-") + nr;
            conn->exec(QStringLiteral("select o_ins_doc_financiar('YRK', date '2025-03-10', :kind, :nrfin, "
                                      "date '2025-03-03', :tip, :nr, 300)"),
                       db::Params().set("kind", kind).set("nrfin", nrFin).set("tip", s.invoiceType).set("nr", nr));
            conn->exec(
                QStringLiteral("update doc set conts_doc = :conts, conta_doc = :conta "
                               "where tip_doc = :kind and nr_doc = :nr"),
                db::Params().set("conts", own.value(0, 0)).set("conta", till).set("kind", kind).set("nr", nrFin));
            const qint64 restAfter = cents(conn->scalar(QString::fromLatin1(kRest), acc));
            const qint64 ledgerAfter = s.sign * cents(conn->scalar(QString::fromLatin1(kLedger), acc));
            // 300.00 on the invoice's rest: down where the kind goes the
            // invoice's way (a debit settles a supplier's invoice, a credit
            // a customer's), up where it goes against it
            const bool supplier = s.invoiceType == QLatin1String("FactFI");
            const qint64 expected = side == '?' ? 0 : ((side == 'D') == supplier ? -30000 : 30000);
            if (restAfter - restBefore != expected)
                wrong << QStringLiteral("%1 (%2) on %3: the rest moved by %4")
                             .arg(kind, QChar::fromLatin1(side), nr, lei(restAfter - restBefore));
            // the partner's account with it
            if (ledgerAfter != restAfter)
                wrong << QStringLiteral("%1 on %2: account %3 (was %4), rests %5 (were %6)")
                             .arg(kind, nr, lei(ledgerAfter), lei(ledgerBefore), lei(restAfter), lei(restBefore));
            // the payment's own lines: the partner's account on its side
            const QString line = side == 'D'   ? s.conta + QLatin1Char('|') + till
                                 : side == 'C' ? till + QLatin1Char('|') + s.conta
                                               : QStringLiteral("?|?");
            const QStringList got =
                column(conn->exec(QString::fromLatin1(kDocLines), db::Params().set("kind", kind).set("nr", nrFin)));
            if (got != QStringList{line + QStringLiteral("|300.00")})
                wrong << QStringLiteral("%1 on %2 posts %3").arg(kind, nr, got.join(QLatin1Char(' ')));
        }
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));

    // The sundry payment as the clerk makes it: 1,000.00 of a supplier's
    // invoice debits the supplier's account, crediting the kind's own.
    const db::Result rule = conn->exec(
        QStringLiteral("select conts_doc, conta_doc from regula_contare where tip_doc = 'DIV_PL' and moneda = 'Lei'"));
    QCOMPARE(rule.rowCount(), 1);
    conn->exec(QStringLiteral(R"(
insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, val_mon, val_mon_tva, da_nu_contare, conts_doc,
                 conta_doc, emitent, operator)
values (date '2025-03-03', 'FactFI', 'TF-DIV-2', :p, 'Lei', 1, 1000, 0, true, :conts, :conta, 'YRK', 'YRK');
)"),
               db::Params().set("p", kPartner).set("conts", sides[0].conts).set("conta", sides[0].conta));
    const QString nr = conn->scalar(QStringLiteral("select o_ins_doc_financiar('YRK', date '2025-03-14', 'DIV_PL', "
                                                   "null, date '2025-03-03', 'FactFI', 'TF-DIV-2', 1000)"))
                           .toString();
    const db::Result lines = conn->exec(QStringLiteral(R"(
select conta || '|' || conta_coresp || '|' || to_char(valoare_lei, 'FM999999990.00')
  from o_contab_det(date '2025-03-14', date '2025-03-14')
 where tip_doc = 'DIV_PL' and nr_doc = :nr)"),
                                        db::Params().set("nr", nr));
    QCOMPARE(lines.rowCount(), 1);
    QCOMPARE(lines.value(0, 0).toString(),
             sides[0].conta + QLatin1Char('|') + rule.value(0, 1).toString() + QStringLiteral("|1000.00"));
}

// ---------------------------------------------------------------------------

// A document of every kind with nothing linked, 250.00 Lei for the test's
// partner (whose accounts in Lei are its supplier's and customer's, as
// part_mon_conta names them), goes the same way as its links: a kind that
// debits the partner debits the supplier's account (an advance paid, an
// author's document off the authors' account too), one that credits him
// credits the customer's; a kind whose way nobody can tell posts with both
// sides left empty, named by the errors, never one way or the other.
void TestFinancialKinds::unlinkedDocumentsGoTheirWayOrNowhere()
{
    test::TestDatabase db;
    auto conn = db.connect();
    conn->execRaw(kNewPartner);
    const db::Result acc = conn->exec(
        QStringLiteral("select conta_furn, conta_client from part_mon_conta where partener = :p and moneda = 'Lei'"),
        db::Params().set("p", kPartner));
    QCOMPARE(acc.rowCount(), 1);
    const QString furn = acc.value(0, 0).toString();
    const QString client = acc.value(0, 1).toString();
    QVERIFY(!furn.isEmpty() && !client.isEmpty() && furn != client);
    // the documents' own account: the cash payment's, the same for every kind
    const db::Result own = conn->exec(QString::fromLatin1(kTill));
    QCOMPARE(own.rowCount(), 1);
    const QString till = own.value(0, 1).toString();

    QStringList got, expected;
    const QList<QPair<QString, char>> kinds = financialKinds(*conn, got);
    QVERIFY(kinds.size() >= 13);
    for (const auto& [kind, side] : kinds) {
        conn->exec(QStringLiteral(R"(
insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, val_mon, da_nu_contare, conts_doc, conta_doc,
                 emitent, operator)
values (date '2025-03-12', :kind, 'T-AV', :p, 'Lei', 1, 250, true, :conts, :conta, 'YRK', 'YRK'))"),
                   db::Params().set("kind", kind).set("p", kPartner).set("conts", own.value(0, 0)).set("conta", till));
        const db::Result r = conn->exec(QStringLiteral(R"(
select coalesce(conta, '?') || '|' || coalesce(conta_coresp, '?') || '|' || to_char(valoare_lei, 'FM999999990.00')
       || '|' || (eroare1 <> '' and eroare2 <> '')::text
  from o_contab_det(date '2025-03-12', date '2025-03-12')
 where tip_doc = :kind and nr_doc = 'T-AV'
 order by 1)"),
                                        db::Params().set("kind", kind));
        for (int i = 0; i < r.rowCount(); ++i)
            got << kind + QLatin1Char(' ') + r.value(i, 0).toString();
        if (side == 'D')
            expected << kind + QLatin1Char(' ') + furn + QLatin1Char('|') + till + QStringLiteral("|250.00|false");
        else if (side == 'C')
            expected << kind + QLatin1Char(' ') + till + QLatin1Char('|') + client + QStringLiteral("|250.00|false");
        else
            expected << kind + QStringLiteral(" ?|?|250.00|true");
    }
    QCOMPARE(got, expected);
}

// ---------------------------------------------------------------------------

// For every kind: a document of 300.00 Lei on the till, naming an advance
// account (the one the demo's advances stand on), linked to an invoice of
// 1,000.00 Lei of the side the kind settles but allocated a week after its
// own day (the days after the demo's last document). On its day the amount
// stands on the advance account, the till against it the kind's way; on
// the day of the allocation it moves from there to the invoice's account,
// the same way. A kind whose way is not known posts both steps on no
// account.
void TestFinancialKinds::laterAllocationMovesTheAdvanceEachKindsWay()
{
    test::TestDatabase db;
    auto conn = db.connect();
    const db::Result pm = newPartner(*conn);
    QCOMPARE(pm.rowCount(), 1);
    const db::Result own = conn->exec(QString::fromLatin1(kTill));
    QCOMPARE(own.rowCount(), 1);
    const QString till = own.value(0, 1).toString();
    const db::Result adv = conn->exec(QStringLiteral(
        "select conts_avans, conta_avans from doc where conts_avans is not null and conta_avans is not null "
        "and coalesce(moneda, 'Lei') = 'Lei' order by data_doc, nr_doc limit 1"));
    QCOMPARE(adv.rowCount(), 1);
    const QString advance = adv.value(0, 1).toString();
    const QDate day = conn->scalar(QStringLiteral("select max(data_doc) + 10 from doc")).toDate();
    QVERIFY(day.isValid());
    const QDate paid = day.addDays(7);
    const QDate allocated = day.addDays(14);

    QStringList wrong;
    const QList<QPair<QString, char>> kinds = financialKinds(*conn, wrong);
    QVERIFY(kinds.size() >= 13);
    for (const auto& [kind, side] : kinds) {
        const bool customer = side == 'C';
        const QString invoiceType = customer ? QStringLiteral("FactCI") : QStringLiteral("FactFI");
        const QString account = pm.value(0, customer ? 3 : 1).toString();
        const QString nr = QStringLiteral("TA-") + kind;
        const QString nrFin = QStringLiteral("A-") + kind;
        conn->exec(QStringLiteral(R"(
insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, val_mon, val_mon_tva, da_nu_contare, conts_doc,
                 conta_doc, emitent, operator)
values (:zi, :tip, :nr, :p, 'Lei', 1, 1000, 0, true, :conts, :conta, 'YRK', 'YRK'))"),
                   db::Params()
                       .set("zi", day)
                       .set("tip", invoiceType)
                       .set("nr", nr)
                       .set("p", kPartner)
                       .set("conts", pm.value(0, customer ? 2 : 0))
                       .set("conta", account));
        conn->exec(QStringLiteral(R"(
insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, val_mon, da_nu_contare, conts_doc, conta_doc,
                 conts_avans, conta_avans, emitent, operator)
values (:zi, :kind, :nr, :p, 'Lei', 1, 300, true, :conts, :conta, :conts_av, :conta_av, 'YRK', 'YRK'))"),
                   db::Params()
                       .set("zi", paid)
                       .set("kind", kind)
                       .set("nr", nrFin)
                       .set("p", kPartner)
                       .set("conts", own.value(0, 0))
                       .set("conta", till)
                       .set("conts_av", adv.value(0, 0))
                       .set("conta_av", advance));
        conn->exec(QStringLiteral(R"(
insert into doc_fin (data_doc_fin, tip_doc_fin, nr_doc_fin, data_doc_com, tip_doc_com, nr_doc_com, val_fin, val_com,
                     data_repartizare)
values (:zi, :kind, :nrfin, :zicom, :tip, :nr, 300, 300, :rep))"),
                   db::Params()
                       .set("zi", paid)
                       .set("kind", kind)
                       .set("nrfin", nrFin)
                       .set("zicom", day)
                       .set("tip", invoiceType)
                       .set("nr", nr)
                       .set("rep", allocated));
        const auto way = [s = side](const QString& partnerSide, const QString& other) {
            return (s == 'D'   ? partnerSide + QLatin1Char('|') + other
                    : s == 'C' ? other + QLatin1Char('|') + partnerSide
                               : QStringLiteral("?|?"))
                   + QStringLiteral("|300.00");
        };
        const QStringList onPaid = column(
            conn->exec(QString::fromLatin1(kLinesOn), db::Params().set("zi", paid).set("kind", kind).set("nr", nrFin)));
        if (onPaid != QStringList{way(advance, till)})
            wrong << QStringLiteral("%1 on its day posts %2").arg(kind, onPaid.join(QLatin1Char(' ')));
        const QStringList onAllocated = column(conn->exec(
            QString::fromLatin1(kLinesOn), db::Params().set("zi", allocated).set("kind", kind).set("nr", nrFin)));
        if (onAllocated != QStringList{way(account, advance)})
            wrong << QStringLiteral("%1 on its allocation posts %2").arg(kind, onAllocated.join(QLatin1Char(' ')));
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
}

// ---------------------------------------------------------------------------

// The demo's royalties: what the publisher owes each author and has paid
// him, on 462 ".AUT" with the author named on the document. The authors'
// balance (obligations less payments) is what the ledger's 462 ".AUT" holds
// in credit for him, and every obligation debits its expense while every
// payment credits its bank or till.
void TestFinancialKinds::authorsAccountHoldsWhatIsLeftToPay()
{
    test::TestDatabase db(test::TestDatabase::Reuse::WhileUnchanged);
    auto conn = db.connect();
    const db::Result r = conn->exec(QStringLiteral(R"(
with b as (
    select autor, sum(rest_de_plata) as rest, count(*) as n,
           min(data_doc) as incep, max(data_doc) as sf
      from view_analiza_balanta_contracte_drepturi_autor
     group by autor
), l as (
    select v.deb_cred as autor,
           sum(case when v.conts = '462' and v.conta = '.AUT' then -v.valoare_lei else 0 end)
           + sum(case when v.conts_coresp = '462' and v.conta_coresp = '.AUT' then v.valoare_lei else 0 end) as cont
      from o_contab_det((select min(incep) from b), (select max(sf) from b)) v
     group by v.deb_cred
)
select b.autor, b.n, to_char(b.rest, 'FM999999990.00'), to_char(coalesce(l.cont, 0), 'FM999999990.00')
  from b left join l on l.autor = b.autor
 order by b.autor)"));
    QVERIFY(r.rowCount() >= 2);
    for (int i = 0; i < r.rowCount(); ++i) {
        QVERIFY(r.value(i, 1).toInt() >= 2); // an obligation and a payment at least
        QCOMPARE(r.value(i, 3).toString(), r.value(i, 2).toString());
    }
    // Each of the authors' documents against the expense or the bank: the
    // side its own account takes is the other side of 462 ".AUT".
    const db::Result d = conn->exec(QStringLiteral(R"(
select b.tip_doc, b.nr_doc, b.obligatie_de_plata <> 0 as obligatie,
       count(*) filter (where v.conts = d.conts_doc and v.conts_coresp = '462') as cheltuiala,
       count(*) filter (where v.conts = '462' and v.conts_coresp = d.conts_doc) as plata,
       count(*) as linii
  from view_analiza_balanta_contracte_drepturi_autor b
  join doc d on d.data_doc = b.data_doc and d.tip_doc = b.tip_doc and d.nr_doc = b.nr_doc
 cross join lateral o_contab_det(b.data_doc, b.data_doc) v
 where v.tip_doc = b.tip_doc and v.nr_doc = b.nr_doc
 group by 1, 2, 3
 order by 1, 2)"));
    QVERIFY(d.rowCount() >= 4);
    for (int i = 0; i < d.rowCount(); ++i) {
        const QString doc = d.value(i, 0).toString() + QLatin1Char(' ') + d.value(i, 1).toString();
        const bool obligation = d.value(i, 2).toBool();
        QCOMPARE(doc + QLatin1Char(' ') + d.value(i, 3).toString() + QLatin1Char('/') + d.value(i, 4).toString()
                     + QLatin1Char('/') + d.value(i, 5).toString(),
                 doc + (obligation ? QStringLiteral(" 1/0/1") : QStringLiteral(" 0/1/1")));
    }
}

// ---------------------------------------------------------------------------

// The trial balance read in the middle of one message and through a cursor
// opened before a write of the same transaction: each reading gives the sums
// of the postings as its own statement sees them, never the sums an earlier
// reading of another state derived. The figure read is the statement the
// analytic balance prints from: the debit turnover in Lei of 5311's rows
// and its synthetic account's balance beside them. The expected one is read
// afterwards by a statement of its own, and the states differ by the free
// posting line the test writes, or the free lines it takes away.
void TestFinancialKinds::trialBalanceReadsTheDataAsItStands()
{
    test::TestDatabase db;
    auto conn = db.connect();
    // the first month of the latest year with posted documents (the sums
    // run from the year's start)
    const QDate day = conn->scalar(QStringLiteral(R"(
with d as (
    select d.data_doc from doc d join tip_doc t on t.tip_doc = d.tip_doc
     where t.da_nu_contare and d.data_anulare is null and d.data_doc <= current_date
)
select min(data_doc) from d where data_doc >= (select date_trunc('year', max(data_doc)) from d))"))
                          .toDate();
    QVERIFY(day.isValid());
    const QDate first(day.year(), day.month(), 1);
    const QDate last = first.addMonths(1).addDays(-1);
    conn->exec(QStringLiteral("update data_list set data_incep_bal = :a, data_incep = :a, data_sf = :b, "
                              "data_sf_bal = :c"),
               db::Params().set("a", first).set("b", last.addDays(-1)).set("c", last));
    // a posted document of the month to hang a free line on
    const db::Result doc = conn->exec(QStringLiteral(R"(
select d.data_doc, d.tip_doc, d.nr_doc from doc d join tip_doc t on t.tip_doc = d.tip_doc
 where t.da_nu_contare and d.data_anulare is null and coalesce(d.da_nu_contare, true)
   and d.data_doc between :a and :b
 order by d.data_doc, d.nr_doc limit 1)"),
                                      db::Params().set("a", first).set("b", last));
    QCOMPARE(doc.rowCount(), 1);
    const QString key = QStringLiteral("date '%1', '%2', '%3'")
                            .arg(doc.value(0, 0).toDate().toString(Qt::ISODate), doc.value(0, 1).toString(),
                                 doc.value(0, 2).toString());
    const QString addLine =
        QStringLiteral("insert into doc_contare (data_doc, tip_doc, nr_doc, scv, conts_db, conta_db, conts_cr, "
                       "conta_cr, valoare_lei, moneda_db, valoare_db, moneda_cr, valoare_cr, "
                       "da_nu_view_contab_det) values (%1, 9901, '5311', '5311', '5121', '5121', 1000, 'Lei', "
                       "1000, 'Lei', 1000, false)")
            .arg(key);
    const QString beside =
        QStringLiteral("select to_char(coalesce(sum(a.rulaj_db_lei), 0), 'FM999999990.00') || '|' || "
                       "to_char(coalesce(max(a.sold_db_conts), 0), 'FM999999990.00') "
                       "from view_contab_bal_balanta_a_cu_s a where a.conts = '5311'");
    const auto readAlone = [&] { return conn->scalar(beside).toString(); };

    const QString before = readAlone();
    // One message: read, write, read again.
    const QString inMessage =
        conn->execRaw(beside + QStringLiteral("; ") + addLine + QStringLiteral("; ") + beside).value(0, 0).toString();
    const QString after = readAlone();
    QVERIFY2(after != before, qPrintable(after));
    QCOMPARE(inMessage, after);
    // One message again, the free lines emptied by TRUNCATE, which counts no
    // row as written.
    const QString truncated =
        conn->execRaw(beside + QStringLiteral("; truncate doc_contare; ") + beside).value(0, 0).toString();
    const QString afterTruncate = readAlone();
    QVERIFY2(afterTruncate != after, qPrintable(afterTruncate));
    QCOMPARE(truncated, afterTruncate);
    // A cursor opened on the balance before a write of the same
    // transaction: the reading after the write sees the write.
    const QString throughCursor =
        conn->execRaw(QStringLiteral("begin; declare c cursor for ") + beside + QStringLiteral("; ") + addLine
                      + QStringLiteral("; fetch all from c; ") + beside)
            .value(0, 0)
            .toString();
    conn->execRaw(QStringLiteral("commit"));
    QCOMPARE(throughCursor, readAlone());
    QVERIFY(throughCursor != afterTruncate);
}

// ---------------------------------------------------------------------------

// The catalogue refuses a kind that moves money without the side of the
// partner's account it moves (its class says it moves money), and a cash or
// bank kind whose side is not the one its flags say; the accounting note,
// which moves no partner's account, and a kind of another class keep none.
// A refusal leaves the kind as it was.
void TestFinancialKinds::aKindThatMovesMoneyHasItsSide_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("rule"); // the rule refusing it, empty: accepted
    const QString clasa = QStringLiteral("tip_doc_sens_partener_clasa_ck");
    const QString flags = QStringLiteral("tip_doc_sens_partener_flags_ck");
    for (auto it = kSide.cbegin(); it != kSide.cend(); ++it)
        QTest::addRow("%s without its side", qPrintable(it.key()))
            << "update tip_doc set sens_partener = null where tip_doc = :k" << it.key()
            << (it.value() == '?' ? QString() : clasa);
    QTest::newRow("a new financial kind without a side")
        << "insert into tip_doc (tip_doc, clasa, grupa, denumire_doc) values (:k, 'Financiar', 'Diverse', 'Plata noua')"
        << "T_PL" << clasa;
    QTest::newRow("a new financial kind with its side")
        << "insert into tip_doc (tip_doc, clasa, grupa, denumire_doc, sens_partener) "
           "values (:k, 'Financiar', 'Diverse', 'Plata noua', 'D')"
        << "T_PL" << QString();
    QTest::newRow("an invoice's kind without a side") << "update tip_doc set sens_partener = null where tip_doc = :k"
                                                      << "FactFI" << QString();
    QTest::newRow("a bank payment collecting") << "update tip_doc set sens_partener = 'C' where tip_doc = :k"
                                               << "OP_PL" << flags;
    QTest::newRow("a cash collection paying") << "update tip_doc set sens_partener = 'D' where tip_doc = :k"
                                              << "Ch_INC" << flags;
}

void TestFinancialKinds::aKindThatMovesMoneyHasItsSide()
{
    QFETCH(QString, sql);
    QFETCH(QString, kind);
    QFETCH(QString, rule);
    test::TestDatabase db(test::TestDatabase::Reuse::Restored);
    auto conn = db.connect();
    const QString read = QStringLiteral("select coalesce(max(coalesce(sens_partener, '-')), 'none') from tip_doc "
                                        "where tip_doc = :k");
    const db::Params k = db::Params().set("k", kind);
    const QString before = conn->scalar(read, k).toString();
    try {
        conn->exec(sql, k);
        QVERIFY2(rule.isEmpty(), "the catalogue took it");
    } catch (const db::DbError& e) {
        QVERIFY2(!rule.isEmpty(), qPrintable(db::userMessage(e)));
        // a kind moving money without a side is told what to choose; a side
        // against its flags is refused by the catalogue's rule
        if (rule == QLatin1String("tip_doc_sens_partener_clasa_ck")) {
            const QString message = db::userMessage(e);
            QVERIFY2(message.startsWith(QStringLiteral("Tipul de document %1 misca bani (").arg(kind)),
                     qPrintable(message));
            QVERIFY2(message.endsWith(QStringLiteral("): completati sensul contului partenerului, D pentru o plata "
                                                     "(debiteaza contul partenerului) sau C pentru o incasare (il "
                                                     "crediteaza)")),
                     qPrintable(message));
        } else {
            QCOMPARE(db::userMessage(e), QStringLiteral("Valorile nu respecta regula %1 a tabelei tip_doc.").arg(rule));
        }
        QCOMPARE(conn->scalar(read, k).toString(), before);
    }
}

// What a partner's financial document holds beyond its links stands in the
// rests with advances on the side its kind moves, whatever means it pays or
// collects by: every kind that debits the partner as an advance paid (on
// 409, among the supplier's rests), every kind that credits him as an
// advance received (among the customer's), each at minus what is not taken
// up; the accounting note, none.
void TestFinancialKinds::advancesStandTheirKindsWayInTheRests()
{
    test::TestDatabase db;
    auto conn = db.connect();
    conn->execRaw(kNewPartner);
    conn->exec(QStringLiteral("update data_list set data_incep = date '2025-03-01', data_sf = date '2025-03-31', "
                              "data_incep_f = date '2025-03-01', data_sf_f = date '2025-03-31', "
                              "data_incep_bal = date '2025-03-01', data_sf_bal = date '2025-03-31'"));
    QStringList wrong;
    const QList<QPair<QString, char>> kinds = financialKinds(*conn, wrong);
    QCOMPARE(wrong, QStringList());
    QStringList expected;
    int n = 0;
    for (const auto& [kind, side] : kinds) {
        const QString nr = QStringLiteral("T-AV%1").arg(++n);
        conn->exec(QStringLiteral("insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, val_mon, "
                                  "emitent, operator) "
                                  "values (date '2025-03-12', :kind, :nr, :p, 'Lei', 1, 250, 'YRK', 'YRK')"),
                   db::Params().set("kind", kind).set("nr", nr).set("p", kPartner));
        if (side == 'D')
            expected << nr + QStringLiteral(" ") + kind + QStringLiteral(" plata 409 -250.00");
        else if (side == 'C')
            expected << nr + QStringLiteral(" ") + kind + QStringLiteral(" incasare -250.00");
    }
    expected.sort();
    QStringList got =
        column(conn->exec(QStringLiteral("select nr_doc || ' ' || tip_doc || ' ' "
                                         "|| case when urm_plata then 'plata ' || conts_doc else 'incasare' end "
                                         "|| ' ' || to_char(rest_mon_com, 'FM999999990.00') "
                                         "from view_doc_com_rest_cu_avans "
                                         "where partener = :p and nr_doc like 'T-AV%'"),
                          db::Params().set("p", kPartner)));
    got.sort();
    QCOMPARE(got, expected);
}

YRK_TEST_MAIN(TestFinancialKinds)
#include "tst_financialkinds.moc"
