// Posting and paying a large invoice: in a scratch company database, times
// "Contare" on a 500-line invoice (the posting window opened with the
// accounting note the database derives, then the default posting saved)
// against the note's statement run alone, and a cash payment generated with
// its link to the invoice against the same two rows inserted alone in a
// transaction that is rolled back. Then, over a month of 100,000 posting
// lines: the period posting's search ("cauta" of "Contare Documente": the
// period written, the lines read into the window's dataset) against the
// lines' statement fetched through libpq alone, and the regeneration of the
// month's 100,000 cost-accounting turnover lines (one transaction) against
// the delete and the insert ... select run alone. Prints medians and the
// ratios.
//
// Needs the local cluster (./test.sh or ./run.sh started it). The scratch
// database is cloned from YRK_BENCH_TEMPLATE (default yrk1_tpl) as
// yrk_bench_contare and dropped at the end unless YRK_BENCH_KEEP=1.
//
//   build/bench/postings/bench_postings [rounds]

#include "app/registerall.h"
#include "common/benchprogram.h"
#include "common/benchstats.h"
#include "core/dmyrk.h"
#include "core/globals.h"
#include "docbase/documentaction.h"
#include "payments/frmcontaredoc.h"
#include "payments/frmfurnizoricontare.h"
#include "payments/frmpostcrulaj.h"
#include "payments/paymentgenerator.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/ui/form.h"
#include "platform/ui/services.h"

#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace yrk;

namespace {

// Used for the clone, for the benchmark's own session, for the program started below and for the
// final drop, so both sides of every pair work on one database.
const char* const kDatabase = "yrk_bench_contare";

// The names run from 'BENCH ART 001' to 'BENCH ART 050'. The invoice lines rebuild them with 1 + s
// % 50 and the same lpad width (s = 49 gives 050, s = 50 gives 001), so count and padding must
// agree in all the scripts.
const char* const kArticles = R"(
insert into articol (articol, um, proc_tva, gr_art_contare, da_nu_stocabil, conts_cump, conta_cump)
select 'BENCH ART ' || lpad(i::text, 3, '0'), 'BUC', 19, 'MARFA', true, '371', '371.01'
  from generate_series(1, 50) i;
)";

// An invoice of 500 lines over the fifty articles, at two VAT rates.
const char* const kInvoice = R"(
insert into doc (data_doc, tip_doc, nr_doc, partener, eu_punct_lucru, moneda, curs, emitent, operator, conts_doc,
                 conta_doc, conts_doc_tva, conta_doc_tva, jurnal)
values (date '2024-06-14', 'FactFI', :nr, 'ALFA DISTRIBUTIE SRL', 'Sediu Bucuresti', 'Lei', 1, 'YRK', 'YRK', '401',
        '401', '4426', '4426', 'JC');
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva, conts, conta)
select date '2024-06-14', 'FactFI', :nr, s, 'BENCH ART ' || lpad((1 + s % 50)::text, 3, '0'), 'BUC', 1 + s % 7,
       10 + s % 13, case when s % 3 = 0 then 9 else 19 end, '371', '371.0' || (1 + s % 5)
  from generate_series(1, 500) s;
update doc d set val_mon_tva = t.tva, val_mon = t.baza + t.tva
  from (select round(sum(cant * pret * proc_tva / 100)::numeric, 2) as tva, round(sum(cant * pret)::numeric, 2) as baza
          from doc_poz where tip_doc = 'FactFI' and nr_doc = :nr) t
 where d.tip_doc = 'FactFI' and d.nr_doc = :nr;
)";

// A month of 1,000 invoices of 100 expense positions each, without VAT:
// 100,000 posting lines and as many turnover lines.
const char* const kMonth = R"(
delete from depozit_bancar;
delete from depozit_bancar_fond;
insert into doc (data_doc, tip_doc, nr_doc, partener, eu_punct_lucru, moneda, curs, emitent, conts_doc, conta_doc,
                 jurnal, com_int, loc, gr_chelt_ven_postc, da_nu_contare)
select date '2024-07-01' + (i % 31), 'FactFI', 'BM-' || i, 'ALFA DISTRIBUTIE SRL', 'Sediu Bucuresti', 'Lei', 1, 'YRK',
       '401', '401', 'JC', 'CHELT-GENERALE', 'ADMINISTRATIV', 'Cheltuieli indirecte', true
  from generate_series(1, 1000) i;
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva, conts, conta, nr_obiect)
select d.data_doc, d.tip_doc, d.nr_doc, s, 'BENCH ART ' || lpad((1 + s % 50)::text, 3, '0'), 'BUC', 1 + s % 7,
       10 + s % 13, 0, '628', '628.01', 'OB-' || (s % 20) || '-X'
  from doc d, generate_series(1, 100) s
 where d.nr_doc like 'BM-%';
)";

// Every value of every row read once, as a window that shows them would.
long readAll(const db::Result& r)
{
    // Sums the lengths of the values' text; toString makes the baseline pay for turning each value
    // into a string, not just for the transfer.
    long n = 0;
    for (int i = 0; i < r.rowCount(); ++i)
        for (int c = 0; c < r.columnCount(); ++c)
            n += r.value(i, c).toString().size();
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    // Set before QApplication is constructed, because Qt picks its platform plugin there. A value
    // already in the environment is kept; an empty one counts as unset.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // At least five rounds: an argument of 3 gives 5, 20 gives 20, and text that is not a number
    // reads as 0 and also gives 5.
    const int rounds = std::max(5, argc > 1 ? std::atoi(argv[1]) : bench::runs());

    // A session of its own, since PostgreSQL cannot drop the database a session is connected to;
    // it stays open for the drop at the end.
    db::Connection admin(QStringLiteral("admin"));
    bench::createScratch(admin, kDatabase);

    db::Connection conn(QStringLiteral("bench"));
    conn.setParams(bench::paramsFor(QString::fromLatin1(kDatabase)));
    conn.open();
    bench::execScript(conn, kArticles);
    bench::execScript(conn, kInvoice, QStringLiteral("BP-1"));
    // Gives the planner statistics on the rows just loaded, so that the plans do not depend on
    // whether autovacuum has already run.
    conn.execRaw(QStringLiteral("analyze doc; analyze doc_poz"));

    app::registerAllForms();
    QTemporaryDir lockDir;
    // lockDir is a local of main, so its directory is removed only when main returns, after the
    // core has been shut down.
    if (!bench::startProgram(QString::fromLatin1(kDatabase), lockDir))
        return 1;
    // Kept here as well as handed to the UI, so that the last message can be printed if the
    // payments fail.
    auto dialogs = std::make_shared<bench::QuietDialogs>();
    ui::setDialogs(dialogs);

    // Opened on the program's own connection, so it can exist only once startProgram has
    // succeeded. The context keeps its address and the refresh lambda a reference to it: doc must
    // outlive both.
    db::Dataset doc(core::dmYRK->pgConn);
    doc.setSql(
        QStringLiteral("select * from doc where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc"));
    doc.setParam(QStringLiteral("data_doc"), QDate(2024, 6, 14), db::ParamType::Date);
    doc.setParam(QStringLiteral("tip_doc"), QStringLiteral("FactFI"));
    doc.setParam(QStringLiteral("nr_doc"), QStringLiteral("BP-1"));
    doc.open();
    docbase::DocumentContext ctx;
    ctx.formName = QStringLiteral("frmFurnizorFactFI");
    ctx.header = &doc;
    ctx.refresh = [&doc] { doc.refresh(); };

    auto* contare =
        ui::FormRegistry::instance().get<payments::TfrmFurnizoriContare>(QStringLiteral("TfrmFurnizoriContare"));
    // One untimed run of the action, needed to obtain the note's statement from the window's
    // dataset. The text is read after close, and the same form object is reused in the timed
    // rounds.
    const QString notaSql = [&] {
        docbase::runAction(QStringLiteral("Contare"), ctx);
        contare->close();
        return contare->dsNotaC->sql();
    }();
    // The document key is given twice with equal values, under the plain names and under those
    // ending in 1, so that the statement run on conn reads the invoice the window shows.
    const db::Params key = db::Params()
                               .set(QStringLiteral("data_doc"), QDate(2024, 6, 14), db::ParamType::Date)
                               .set(QStringLiteral("tip_doc"), QStringLiteral("FactFI"))
                               .set(QStringLiteral("nr_doc"), QStringLiteral("BP-1"))
                               .set(QStringLiteral("data_doc1"), QDate(2024, 6, 14), db::ParamType::Date)
                               .set(QStringLiteral("tip_doc1"), QStringLiteral("FactFI"))
                               .set(QStringLiteral("nr_doc1"), QStringLiteral("BP-1"));
    int noteRows = 0;
    const bench::Pair posting = bench::measurePair(
        rounds,
        [&] {
            // The window is still open when the action returns, so the default posting can be
            // clicked and the note's rows counted before it is closed. Every round posts the same
            // invoice again.
            docbase::runAction(QStringLiteral("Contare"), ctx);
            contare->btnContareImplicita->click();
            noteRows = contare->dsNotaC->recordCount();
            contare->close();
            return -1.0;
        },
        [&] {
            readAll(conn.exec(notaSql, key));
            return -1.0;
        });
    std::printf("500-line invoice, %d lines in its accounting note\n", noteRows);
    bench::print("\"Contare\": window, note and default posting saved", "the note's statement alone", posting);

    // Counts the calls, not the rounds, so the check below holds however often measurePair runs
    // the lambda. It also gives each receipt its own number: BCH-1, BCH-2 and so on.
    int n = 0;
    const bench::Pair payment = bench::measurePair(
        rounds,
        [&] {
            auto* g = ui::FormRegistry::instance().get<payments::TfrmFactPlataChitanta>(
                QStringLiteral("TfrmFactPlataChitanta"));
            g->setFromInvoice(doc);
            g->show();
            g->text(QStringLiteral("NrChitanta"))->setText(QStringLiteral("BCH-%1").arg(++n));
            // The invoice's 500 lines are worth at least 10 lei each, so at least 5,000 lei before
            // VAT; payments of 1 leu do not use it up in a run of ordinary length.
            g->text(QStringLiteral("Valoare"))->setText(QStringLiteral("1"));
            g->btnGenereaza->click();
            // Reads the invoice again after the payment, so the next round starts from its current
            // row; this is part of the measured time.
            doc.refresh();
            return -1.0;
        },
        [&] {
            db::Transaction tx(conn);
            conn.exec(QStringLiteral("insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, val_mon, "
                                     "casa, emitent, operator, data_crono) values (date '2024-06-14', 'Ch_PL', "
                                     "'BASE', 'ALFA DISTRIBUTIE SRL', 'Lei', 1, 1, 'Casa Lei', 'YRK', 'YRK', now())"));
            conn.exec(QStringLiteral(
                "insert into doc_fin (data_doc_com, tip_doc_com, nr_doc_com, data_doc_fin, tip_doc_fin, nr_doc_fin, "
                "val_fin, val_com, data_repartizare) values (date '2024-06-14', 'FactFI', 'BP-1', date '2024-06-14', "
                "'Ch_PL', 'BASE', 1, 1, date '2024-06-14')"));
            // Frees the number 'BASE' for the next round and leaves no link on the invoice. The
            // baseline therefore includes no commit.
            tx.rollback();
            return -1.0;
        });
    // Counted through conn, a session other than the program's, so only committed links are seen.
    // Without this check a payment refused in a silenced dialog would be timed as if it had been
    // written.
    const QString written = conn.scalar(QStringLiteral("select count(*) from doc_fin where nr_doc_com = 'BP-1' "
                                                       "and nr_doc_fin like 'BCH-%'"))
                                .toString();
    if (written.toInt() != n) {
        std::fprintf(stderr, "payments written: %s of %d (%s)\n", qPrintable(written), n, qPrintable(dialogs->last));
        return 1;
    }
    bench::print("cash payment generated with its link", "the two rows inserted alone, rolled back", payment);

    // Loaded only now, so that the invoice and payment timings above run on small tables.
    bench::execScript(conn, kMonth);
    conn.execRaw(QStringLiteral("analyze doc; analyze doc_poz"));
    // i % 31 runs from 0 to 30, so the generated invoices fall on 1 to 31 July, all inside this
    // period; BP-1, of 14 June, stays outside.
    const QDate julyFirst(2024, 7, 1);
    const QDate julyLast(2024, 7, 31);
    auto* perioada = ui::FormRegistry::instance().get<payments::TfrmContare_Doc>(QStringLiteral("TfrmContare_Doc"));
    perioada->show();
    perioada->DataInceput->setDate(julyFirst);
    perioada->DataSfarsit->setDate(julyLast);
    int lines = 0;
    const bench::Pair search = bench::measurePair(
        rounds,
        [&] {
            perioada->Cauta();
            lines = perioada->dsview_contab_det->recordCount();
            return -1.0;
        },
        [&] {
            // No parameters are passed: the dates come from the period the search has written, so
            // a search must have run before this.
            readAll(conn.exec(perioada->dsview_contab_det->sql()));
            return -1.0;
        });
    std::printf("a month of %d posting lines\n", lines);
    bench::print("\"cauta\" of the period posting: period written, lines read", "the lines' statement alone", search);

    int turnover = 0;
    const bench::Pair regeneration = bench::measurePair(
        rounds,
        [&] {
            // Runs on conn like its baseline, so the two differ in the work done and not in the
            // session.
            turnover = payments::genereazaPostcalculRulaj(conn, julyFirst, julyLast);
            return -1.0;
        },
        [&] {
            // The delete comes first, or the previous round's lines would remain beside the new
            // ones. The two statements are sent without an enclosing transaction, unlike the
            // regeneration.
            conn.exec(QStringLiteral("delete from postcalcul_rulaj"));
            conn.exec(QStringLiteral("insert into postcalcul_rulaj select * from view_postc_rulaj_det"));
            return -1.0;
        });
    std::printf("a month of %d turnover lines\n", turnover);
    bench::print("turnover regenerated in one transaction", "the delete and the insert ... select alone", regeneration);

    // Forms are widgets, so they are destroyed while QApplication still exists, and before the
    // core they work with is shut down.
    ui::FormRegistry::instance().destroyAll();
    core::shutdownCore();
    // Only the value 1 keeps the database; unset or non-numeric text reads as 0. conn is still
    // connected here, and "with (force)" ends such sessions, which would otherwise make the drop
    // fail.
    if (qEnvironmentVariableIntValue("YRK_BENCH_KEEP") != 1)
        admin.execRaw(QStringLiteral("drop database if exists %1 with (force)").arg(QLatin1String(kDatabase)));
    return 0;
}
