// Procurement needs: the pickers' periods, the runs listed from thirty days
// back, a run computed from sales and stock (and refused while it has
// lines), the approval rule, and the supplier orders generated for the
// ticked suppliers with the chooser that lists them all on every showing.

#include "core/dmyrk.h"
#include "core/frmmenufurnizor.h"
#include "core/globals.h"
#include "invoices/invoicefixture.h"
#include "orders/frmanalizanecesaraprovizionat.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"
#include "support/gridtyping.h"
#include "support/testmain.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

using namespace yrk;
using orders::TfrmAnalizaNecesarAprovizionat;
using orders::TfrmFurnizor_select;
using orders::TfrmNecesar_Cauta;

// Each test gets a freshly started fixture from init() and gives it back in cleanup(). Several
// tests lean on data the started database already holds: a run from 01.01.2027 with three lines,
// water and coffee bought from ALFA DISTRIBUTIE SRL and tea from BETA IMPORT SRL, none of them
// ordered yet. Changing that data changes the expected lists below.
class TstNecesarAprovizionat : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void periodsOfThePickers_data();
    void periodsOfThePickers();
    void theMenuShowsTheRunsFromThirtyDaysBack();
    void aRunIsComputedFromSalesAndStockOnce();
    void approvalRule_data();
    void approvalRule();
    void typedQuantitiesAreFiniteNumbers_data();
    void typedQuantitiesAreFiniteNumbers();
    void ordersForTheTickedSuppliers();
    void noSupplierTickedRunsNothing();
    void multipleSelectionNarrowsOnlyThatShowing();

private:
    // Gives one string per record with the columns joined by '|'. A null prints as "<null>" and a
    // boolean as t or f, so the expected lists can tell a null from an empty text.
    QStringList rows(const QString& sql) { return m_fx.rows(sql); }
    QStringList messages() { return m_fx.dialogs().messages(); }
    // Stands on the run that starts on `incep`.
    void stand(const QDate& incep);
    // Runs "Genereaza Comenzi"; `pick` acts in the chooser before "Accepta"
    // (nothing: the chooser is cancelled). Returns the suppliers it offered.
    QStringList genereazaComenzi(const std::function<void(TfrmFurnizor_select*)>& pick);
    // to_regclass gives null for a table that does not exist, so isNull() here means the temporary
    // table is gone. The query has to run on the program's own connection, because a temporary
    // table is visible only to the session that created it.
    QVariant tempTable()
    {
        return core::dmYRK->pgConn->scalar(QStringLiteral("select to_regclass('temp_partener_listare')::text"));
    }
    // Collects one field over all the records in the dataset's current order, so the comparisons
    // check the sorting as well as the content. A null field comes out as an empty string, unlike
    // in rows().
    static QStringList column(const db::Dataset& d, const char* field)
    {
        QStringList out;
        for (int i = 0; i < d.recordCount(); ++i)
            out << d.textAt(i, d.field(QString::fromLatin1(field)).index());
        return out;
    }

    test::InvoiceFixture m_fx;
    // Borrowed from the form registry, not owned: init() fetches it once the fixture has started
    // and cleanup() drops it before the fixture stops.
    TfrmAnalizaNecesarAprovizionat* m_f = nullptr;
};

void TstNecesarAprovizionat::initTestCase()
{
    test::registerAllForms();
}

void TstNecesarAprovizionat::init()
{
    m_fx.start();
    m_f = ui::FormRegistry::instance().get<TfrmAnalizaNecesarAprovizionat>(
        QStringLiteral("TfrmAnalizaNecesarAprovizionat"));
}

void TstNecesarAprovizionat::cleanup()
{
    m_f = nullptr;
    m_fx.stop();
}

// The messages are cleared last, so whatever showing the form or moving to the run reported does
// not count in the caller's checks. A failed QVERIFY returns only from this helper, and the test
// that called it carries on.
void TstNecesarAprovizionat::stand(const QDate& incep)
{
    if (!m_f->isVisible())
        m_f->show();
    QVERIFY(m_f->dsnec_aprov_statistic_m->locate(QStringLiteral("data_incep_crt"), incep));
    m_fx.dialogs().clear();
}

// The click does not return until the chooser is closed, so the chooser has to be driven from
// inside the click. A zero timer does it: it fires in the event loop that the modal window runs.
QStringList TstNecesarAprovizionat::genereazaComenzi(const std::function<void(TfrmFurnizor_select*)>& pick)
{
    auto* chooser = ui::FormRegistry::instance().get<TfrmFurnizor_select>(QStringLiteral("TfrmFurnizor_select"));
    QStringList offered;
    bool shown = false;
    // A timer of this call only: a chooser never shown leaves nothing behind.
    QTimer timer;
    timer.setSingleShot(true);
    // The chooser is the context object of the connection, and the lambda works on locals of this
    // call by reference. That holds because the timer is itself a local and dies before they do.
    QObject::connect(&timer, &QTimer::timeout, chooser, [&] {
        shown = true;
        // Read before `pick` acts, so the returned list is what the chooser offered on showing,
        // whatever `pick` filters or ticks afterwards.
        offered = column(*chooser->dsFurnizori, "partener");
        if (pick) {
            pick(chooser);
            // Runs even when a QVERIFY inside `pick` fails, since that only leaves the lambda. The
            // chooser is therefore closed on both branches and the click can return.
            chooser->Accepta();
        } else {
            chooser->close();
        }
    });
    // Has to be started before the click; after it the chooser would already be waiting for a
    // user.
    timer.start(0);
    m_f->findChild<QPushButton*>(QStringLiteral("btnGenereazaComenzi"))->click();
    // The marker tells a chooser that never opened from one that opened with an empty list.
    if (!shown)
        offered << QStringLiteral("<not shown>");
    return offered;
}

// The need covers the whole calendar month after today and the analysis the whole month that
// contains today. The rows sit where month arithmetic goes wrong: from 31.01.2025 the next month
// has no 31st, so the need must be 01.02.2025-28.02.2025, and from 31.12.2024 it must move into
// January 2025.
void TstNecesarAprovizionat::periodsOfThePickers_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("need");
    QTest::addColumn<QString>("analysis");
    QTest::newRow("mid-month") << QDate(2025, 4, 15) << "01.05.2025-31.05.2025"
                               << "01.04.2025-30.04.2025";
    QTest::newRow("a month's last day") << QDate(2025, 1, 31) << "01.02.2025-28.02.2025"
                                        << "01.01.2025-31.01.2025";
    QTest::newRow("January of a leap year") << QDate(2024, 1, 10) << "01.02.2024-29.02.2024"
                                            << "01.01.2024-31.01.2024";
    QTest::newRow("leap February's last day") << QDate(2024, 2, 29) << "01.03.2024-31.03.2024"
                                              << "01.02.2024-29.02.2024";
    QTest::newRow("December") << QDate(2024, 12, 31) << "01.01.2025-31.01.2025"
                              << "01.12.2024-31.12.2024";
}

// The same two periods are checked twice, first from the plain function and then from the form's
// date pickers, so a form that fills its pickers in another way is caught too.
void TstNecesarAprovizionat::periodsOfThePickers()
{
    QFETCH(QDate, today);
    const auto text = [](const QDate& a, const QDate& b) {
        return a.toString(QStringLiteral("dd.MM.yyyy")) + u'-' + b.toString(QStringLiteral("dd.MM.yyyy"));
    };
    const orders::NecesarPerioade p = orders::necesarPerioade(today);
    QTEST(text(p.incepCrt, p.sfCrt), "need");
    QTEST(text(p.incepAnaliza, p.sfAnaliza), "analysis");

    // The clock is set before show() so that the form takes its dates from the day under test.
    m_fx.ui().clock().setNow(QDateTime(today, QTime(9, 0)));
    m_f->show();
    // Pickers 0 and 1 hold the start and end of the need, 2 and 3 those of the analysis.
    // dataAleasa() is called with the same indexes further down.
    QTEST(text(m_f->pickers[0]->date(), m_f->pickers[1]->date()), "need");
    QTEST(text(m_f->pickers[2]->date(), m_f->pickers[3]->date()), "analysis");
}

void TstNecesarAprovizionat::theMenuShowsTheRunsFromThirtyDaysBack()
{
    // 15.03.2024 less 30 days is 14.02.2024: a run starting that day is left out.
    m_fx.exec(
        QStringLiteral("insert into nec_aprov_statistic_m (data_incep_crt, data_sf_crt) values "
                       "('2024-02-14', '2024-03-13'), ('2024-02-15', '2024-03-14'), ('2024-04-01', '2024-04-30')"));
    core::frmMenuFurnizor->openMenuEntry(QStringLiteral("Analiza Necesar de Aprovizionat"));
    QVERIFY(m_f->isVisible());
    // existing() is used in place of get<>(), so the test sees whether the menu entry itself
    // brought the search window up. The pointer is checked before use because the window may not
    // be there.
    auto* cauta = qobject_cast<TfrmNecesar_Cauta*>(ui::FormRegistry::instance().existing("TfrmNecesar_Cauta"));
    QVERIFY(cauta && cauta->isVisible());
    QCOMPARE(cauta->dtpDeLa->date(), QDate(2024, 2, 14));
    // The comparison with the picker's date is strict: 14.02.2024 itself is dropped and 15.02.2024
    // stays. There is no upper limit, so the 2027 run the database came with is listed as well.
    QCOMPARE(column(*m_f->dsnec_aprov_statistic_m, "data_incep_crt"),
             (QStringList{"2024-02-15", "2024-04-01", "2027-01-01"}));
    // The search list walks the same runs; the lines follow.
    cauta->dtpDeLa->setDate(QDate(2024, 3, 31));
    // The new date takes effect through this search. With 31.03.2024 chosen, the run of 15.02
    // falls out and the one of 01.04, a day later, remains.
    cauta->cauta();
    QCOMPARE(column(*m_f->dsnec_aprov_statistic_m, "data_incep_crt"), (QStringList{"2024-04-01", "2027-01-01"}));
    // Moves to the 2027 run, the only listed one with lines, to show that the lines dataset
    // follows the current run.
    m_f->dsnec_aprov_statistic_m->last();
    QCOMPARE(column(*m_f->dsnec_aprov_statistic, "articol"),
             (QStringList{"Apa minerala Montebrun 0.5L", "Cafea boabe Zarivo 1kg", "Ceai d'Orient 50g"}));
}

// Follows one run through its life: created, computed cumulated, refused a second time, emptied,
// computed per work point, deleted. The sales give coffee 500 + 7 = 507 and water 100000 inside
// the analysis period. The 99 teas are dated 01.03.2024, one day after it ends, and must not
// appear in any line.
void TstNecesarAprovizionat::aRunIsComputedFromSalesAndStockOnce()
{
    // February's sales: coffee at the head office and at Ploiesti, water at Ploiesti.
    m_fx.exec(QStringLiteral(R"(
insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, eu_punct_lucru)
values ('2024-02-10', 'FactCI', 'T-V1', 'GAMMA RETAIL SRL', 'Lei', 1, 'Sediu Bucuresti'),
       ('2024-02-20', 'FactCI', 'T-V2', 'GAMMA RETAIL SRL', 'Lei', 1, 'Punct Lucru Ploiesti'),
       ('2024-03-01', 'FactCI', 'T-V3', 'GAMMA RETAIL SRL', 'Lei', 1, 'Sediu Bucuresti');
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva)
values ('2024-02-10', 'FactCI', 'T-V1', 1, 'Cafea boabe Zarivo 1kg', 'KG', 500, 75, 9),
       ('2024-02-20', 'FactCI', 'T-V2', 1, 'Cafea boabe Zarivo 1kg', 'KG', 7, 75, 9),
       ('2024-02-20', 'FactCI', 'T-V2', 2, 'Apa minerala Montebrun 0.5L', 'BUC', 100000, 3, 9),
       ('2024-03-01', 'FactCI', 'T-V3', 1, 'Ceai d''Orient 50g', 'BUC', 99, 9, 9);
)"));
    m_f->show();
    db::Dataset& r = *m_f->dsnec_aprov_statistic_m;
    r.append();
    // In the order of the pickers: start and end of the need, then start and end of the analysis.
    // The four values go through dataAleasa() as if chosen in the form, while the new record is
    // still being inserted.
    const QDate dates[4] = {QDate(2024, 3, 1), QDate(2024, 3, 31), QDate(2024, 2, 1), QDate(2024, 2, 29)};
    for (int i = 0; i < 4; ++i)
        m_f->dataAleasa(i, dates[i]);
    r.post();
    // The test never sets `emitent`; saving the run must fill it with the current user.
    QCOMPARE(rows("select emitent from nec_aprov_statistic_m where data_incep_crt = '2024-03-01'"), QStringList{"YRK"});

    m_f->findChild<QPushButton*>(QStringLiteral("btnGenereazaNecesarCumulat"))->click();
    QCOMPARE(messages(), QStringList());
    // Generating must leave the same run current, since the checks and clicks that follow work on
    // the current record.
    QCOMPARE(r.value("data_incep_crt").toDate(), QDate(2024, 3, 1));
    // The cumulated run keeps the user who generated it.
    QCOMPARE(rows("select emitent from nec_aprov_statistic_m where data_incep_crt = '2024-03-01'"), QStringList{"YRK"});
    QCOMPARE(r.value("emitent").toString(), QStringLiteral("YRK"));
    // Stock levels are not fixed here, so the rule is recomputed in SQL and each comparison prints
    // t. The proposal is sales less stock less what is already ordered, not below 0 and not above
    // the recommended stock; a null recommended stock counts as infinity, meaning no ceiling. The
    // approved quantity starts equal to the proposal. %1 is the stock column to subtract, which
    // differs between the two ways of computing.
    const QString lines =
        QStringLiteral("select eu_punct_lucru, articol, cant_statistica, "
                       "nec_aprov_propus = least(greatest(cant_statistica - %1 - cant_comandata, 0), "
                       "                         coalesce(cant_stoc_recomandat, 'infinity')), "
                       "nec_aprov_aprobat = nec_aprov_propus, stoc_crt = stoc_crt_pl + stoc_crt_sediu "
                       "from nec_aprov_statistic where data_incep_crt = '2024-03-01' order by articol, eu_punct_lucru");
    // Cumulated lines add up all work points and subtract the whole stock, `stoc_crt`. Their work
    // point is an empty text, not null, which would print as "<null>".
    QCOMPARE(rows(lines.arg("stoc_crt")),
             (QStringList{"|Apa minerala Montebrun 0.5L|100000|t|t|t", "|Cafea boabe Zarivo 1kg|507|t|t|t"}));
    // Checks that the form reloaded its lines after the computation, apart from what is in the
    // database.
    QCOMPARE(m_f->dsnec_aprov_statistic->recordCount(), 2);
    // The water's proposal stops at its maximum stock.
    QCOMPARE(rows("select nec_aprov_propus = cant_stoc_recomandat from nec_aprov_statistic "
                  "where data_incep_crt = '2024-03-01' and articol like 'Apa%'"),
             QStringList{"t"});

    // A run with lines is not computed again.
    m_f->findChild<QPushButton*>(QStringLiteral("btnGenereazaNecesarPePunctedeLucru"))->click();
    // The refusal comes before anything is written: the two lines are still there and no third one
    // was added.
    QCOMPARE(messages(), QStringList{"Stergeti mai intii pozitiile necesarului!"});
    QCOMPARE(rows("select count(*) from nec_aprov_statistic where data_incep_crt = '2024-03-01'"), QStringList{"2"});

    // Emptied, it is computed per work point.
    m_fx.dialogs().clear();
    // Removes only the lines and keeps the run, which is what makes the next computation possible.
    m_f->findChild<QPushButton*>(QStringLiteral("btnStergerepozitiinecesar"))->click();
    QCOMPARE(m_f->dsnec_aprov_statistic->recordCount(), 0);
    m_f->findChild<QPushButton*>(QStringLiteral("btnGenereazaNecesarPePunctedeLucru"))->click();
    QCOMPARE(messages(), QStringList());
    // The same sales now stay apart by work point, 500 coffees at the head office and 7 at
    // Ploiesti, and each line subtracts only its own point's stock, `stoc_crt_pl`.
    QCOMPARE(rows(lines.arg("stoc_crt_pl")),
             (QStringList{"Punct Lucru Ploiesti|Apa minerala Montebrun 0.5L|100000|t|t|t",
                          "Punct Lucru Ploiesti|Cafea boabe Zarivo 1kg|7|t|t|t",
                          "Sediu Bucuresti|Cafea boabe Zarivo 1kg|500|t|t|t"}));
    QCOMPARE(m_f->dsnec_aprov_statistic->recordCount(), 3);

    // Deleting the run asks nothing and takes its lines.
    m_fx.dialogs().clear();
    // The run is looked up again before deleting, so the button acts on this run and not on the
    // one from 2027.
    QVERIFY(r.locate("data_incep_crt", QDate(2024, 3, 1)));
    m_f->findChild<QPushButton*>(QStringLiteral("btnStergereNecesar"))->click();
    QCOMPARE(messages(), QStringList());
    QCOMPARE(rows("select count(*) from nec_aprov_statistic_m where data_incep_crt = '2024-03-01'"), QStringList{"0"});
    QCOMPARE(rows("select count(*) from nec_aprov_statistic where data_incep_crt = '2024-03-01'"), QStringList{"0"});
    QCOMPARE(column(r, "data_incep_crt"), QStringList{"2027-01-01"});
}

// Refusal needs two things together: a proposal that has reached the maximum and an approved
// quantity above it. With a maximum of 200, approving 250 is refused for a proposal of 200 but
// accepted for one of 150, so the maximum alone does not limit what may be approved.
void TstNecesarAprovizionat::approvalRule_data()
{
    QTest::addColumn<double>("propus");
    QTest::addColumn<QVariant>("recomandat");
    QTest::addColumn<double>("aprobat");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("proposal at the maximum, approved above it") << 200.0 << QVariant(200.0) << 250.0 << false;
    QTest::newRow("proposal at the maximum, approved at it") << 200.0 << QVariant(200.0) << 200.0 << true;
    QTest::newRow("proposal at the maximum, approved below it") << 200.0 << QVariant(200.0) << 150.0 << true;
    QTest::newRow("proposal below the maximum, approved above it") << 150.0 << QVariant(200.0) << 250.0 << true;
    // The invalid QVariant is written to the database as null, which stands for an article with no
    // maximum.
    QTest::newRow("no maximum") << 200.0 << QVariant() << 900.0 << true;
}

void TstNecesarAprovizionat::approvalRule()
{
    QFETCH(double, propus);
    QFETCH(QVariant, recomandat);
    QFETCH(double, aprobat);
    QFETCH(bool, accepted);
    // Written straight to the table before stand() opens the form, so the form loads these values.
    // The approved quantity starts at 10, which no row tests, so the value stored at the end shows
    // whether the change went through.
    m_fx.exec(QStringLiteral("update nec_aprov_statistic set nec_aprov_propus = %1, nec_aprov_aprobat = 10, "
                             "cant_stoc_recomandat = %2 where articol = 'Cafea boabe Zarivo 1kg'")
                  .arg(propus)
                  .arg(recomandat.isValid() ? QString::number(recomandat.toDouble()) : QStringLiteral("null")));
    stand(QDate(2027, 1, 1));
    db::Dataset& l = *m_f->dsnec_aprov_statistic;
    QVERIFY(l.locate("articol", QStringLiteral("Cafea boabe Zarivo 1kg")));
    l.edit();
    l.setValue("nec_aprov_aprobat", aprobat);
    if (accepted) {
        l.post();
        QCOMPARE(messages(), QStringList());
    } else {
        // A refused post throws db::Abort after its message. The edit is also given up: the
        // dataset leaves edit mode and shows 10 again, so the rejected value cannot be saved by a
        // later post.
        QVERIFY_THROWS_EXCEPTION(db::Abort, l.post());
        QCOMPARE(messages(), QStringList{"Valoare neacceptata! Depasiti stocul maxim!"});
        QVERIFY(!l.isEditing());
        QCOMPARE(l.value("nec_aprov_aprobat").toDouble(), 10.0);
    }
    QCOMPARE(rows("select nec_aprov_aprobat from nec_aprov_statistic where articol = 'Cafea boabe Zarivo 1kg'"),
             QStringList{QString::number(accepted ? aprobat : 10.0)});
}

// "nan" or "inf" typed as an approved quantity is refused naming the column
// as the grid captions it and stored nowhere, so no order line can take it.
void TstNecesarAprovizionat::typedQuantitiesAreFiniteNumbers_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("nan") << "nan";
    QTest::newRow("inf") << "inf";
    QTest::newRow("-Infinity") << "-Infinity";
}

void TstNecesarAprovizionat::typedQuantitiesAreFiniteNumbers()
{
    QFETCH(QString, typed);
    stand(QDate(2027, 1, 1));
    // Taken over all the lines, so the final comparison also catches a value that landed on
    // another article.
    const QStringList before = rows("select articol, nec_aprov_aprobat from nec_aprov_statistic order by articol");
    const int row = test::rowShowing(m_f->gridNecesar, "articol", "Cafea boabe Zarivo 1kg");
    QVERIFY(row >= 0);
    QVERIFY(test::typeIntoCell(m_f->gridNecesar, row, "nec_aprov_aprobat", typed));
    // Retried for a while, because the message may come only after the event loop has handled the
    // typed keys.
    QTRY_COMPARE(messages(), QStringList{"'" + typed + "' nu este o valoare valida pentru campul aprobat"});
    // The cell editor is left by Escape before the dataset is checked; the refused text must leave
    // no edit open behind it.
    test::escapeCellEditor(m_f->gridNecesar);
    QVERIFY(!m_f->dsnec_aprov_statistic->isEditing());
    QCOMPARE(rows("select articol, nec_aprov_aprobat from nec_aprov_statistic order by articol"), before);
}

// Generates orders twice for one run, first for ALFA and then for BETA, to show that each pass
// orders only for the ticked supplier and that the second needs the user's consent.
void TstNecesarAprovizionat::ordersForTheTickedSuppliers()
{
    stand(QDate(2027, 1, 1));
    const QStringList offered = genereazaComenzi([](TfrmFurnizor_select* c) {
        db::Dataset& d = *c->dsFurnizori;
        QVERIFY(d.locate("partener", QStringLiteral("ALFA DISTRIBUTIE SRL")));
        // The tick is left unposted on purpose of the check: accepting the chooser must count it
        // even while the record is still being edited.
        d.edit();
        d.setValue("da_nu_listare", true);
    });
    QCOMPARE(offered, (QStringList{"ALFA DISTRIBUTIE SRL", "BETA IMPORT SRL"}));
    QCOMPARE(messages(), QStringList());
    // The temporary table must not outlive the generation, and this is checked again after every
    // way out of the chooser.
    QVERIFY(tempTable().isNull());
    // One order for the ticked supplier with its approved lines.
    QCOMPARE(rows("select d.partener, d.data_doc = current_date, p.scv, p.articol, p.cant, p.pret "
                  "from doc d join doc_poz p using (data_doc, tip_doc, nr_doc) "
                  "where d.tip_doc = 'Cmd_F' and d.obs_txt = 'Necesar 01.01.2027 - 31.01.2027' order by p.scv"),
             (QStringList{"ALFA DISTRIBUTIE SRL|t|1|Apa minerala Montebrun 0.5L|400|2.1",
                          "ALFA DISTRIBUTIE SRL|t|2|Cafea boabe Zarivo 1kg|40|60"}));
    // The order number is given by the program, so it is read back and then expected on both ALFA
    // lines. The BETA line keeps a null, as nothing was ordered from it.
    const QString nr = m_fx.value("select nr_doc from doc where tip_doc = 'Cmd_F' and obs_txt like 'Necesar %'");
    QCOMPARE(rows("select furnizor, nr_comanda_furnizor from nec_aprov_statistic order by articol"),
             (QStringList{"ALFA DISTRIBUTIE SRL|" + nr, "ALFA DISTRIBUTIE SRL|" + nr, "BETA IMPORT SRL|<null>"}));
    // The form's own lines must show the new number without being reopened by the user. The null
    // appears here as an empty text because column() reads it.
    QCOMPARE(column(*m_f->dsnec_aprov_statistic, "nr_comanda_furnizor"), (QStringList{nr, nr, QString()}));
    QCOMPARE(m_f->dsnec_aprov_statistic_m->value("obs").toString(), QStringLiteral("Comenzi generate"));

    // Orders were made: the user is asked; No stops before the chooser.
    m_fx.dialogs().answerQuestion(false);
    QCOMPARE(genereazaComenzi({}), QStringList{"<not shown>"});
    QCOMPARE(messages(), QStringList{"S-au generat deja comenzi - doriti sa continuati oricum ?"});
    // Yes: every supplier again, none ticked.
    m_fx.dialogs().clear();
    m_fx.dialogs().answerQuestion(true);
    QStringList ticked;
    QCOMPARE(genereazaComenzi([&](TfrmFurnizor_select* c) {
                 // Read before this test ticks anything, so it shows that ALFA's tick from the
                 // first pass was not kept.
                 ticked = column(*c->dsFurnizori, "da_nu_listare");
                 QVERIFY(c->dsFurnizori->locate("partener", QStringLiteral("BETA IMPORT SRL")));
                 c->dsFurnizori->edit();
                 c->dsFurnizori->setValue("da_nu_listare", true);
             }),
             (QStringList{"ALFA DISTRIBUTIE SRL", "BETA IMPORT SRL"}));
    QCOMPARE(ticked, (QStringList{"f", "f"}));
    // ALFA still has one order: going on after the question adds orders for the newly ticked
    // supplier and does not repeat the earlier ones.
    QCOMPARE(rows("select partener, count(*) from doc where tip_doc = 'Cmd_F' and obs_txt like 'Necesar %' "
                  "group by partener order by partener"),
             (QStringList{"ALFA DISTRIBUTIE SRL|1", "BETA IMPORT SRL|1"}));
    QVERIFY(tempTable().isNull());
}

// Covers the two ways to end with nothing chosen, accepting with no tick and cancelling. Neither
// may write an order, put a number on a line or leave the temporary table behind.
void TstNecesarAprovizionat::noSupplierTickedRunsNothing()
{
    stand(QDate(2027, 1, 1));
    // The count is compared with itself and not with 0, so supplier orders already in the database
    // do not matter.
    const QString before = m_fx.value("select count(*) from doc where tip_doc = 'Cmd_F'");
    QCOMPARE(genereazaComenzi([](TfrmFurnizor_select*) {}), (QStringList{"ALFA DISTRIBUTIE SRL", "BETA IMPORT SRL"}));
    QCOMPARE(messages(), QStringList());
    QCOMPARE(m_fx.value("select count(*) from doc where tip_doc = 'Cmd_F'"), before);
    QCOMPARE(rows("select count(*) from nec_aprov_statistic where nr_comanda_furnizor is not null"), QStringList{"0"});
    QVERIFY(tempTable().isNull());
    // Cancelled: the same.
    QCOMPARE(genereazaComenzi({}), (QStringList{"ALFA DISTRIBUTIE SRL", "BETA IMPORT SRL"}));
    QCOMPARE(m_fx.value("select count(*) from doc where tip_doc = 'Cmd_F'"), before);
    QVERIFY(tempTable().isNull());
}

// The values seen inside the chooser are collected in locals and compared after it closes, where a
// failure ends the test itself and not just the lambda.
void TstNecesarAprovizionat::multipleSelectionNarrowsOnlyThatShowing()
{
    stand(QDate(2027, 1, 1));
    QStringList narrowed;
    QStringList filtered;
    genereazaComenzi([&](TfrmFurnizor_select* c) {
        // Typing filters the list at once, ignoring case and the leading blank: " be" leaves only
        // BETA IMPORT SRL.
        c->edtFurnizor->setText(QStringLiteral(" be"));
        filtered = column(*c->dsFurnizori, "partener");
        c->edtFurnizor->setText(QStringLiteral("alfa"));
        // Ticks the suppliers the filter left, here ALFA alone, with no tick set by hand.
        c->SelectieMultipla();
        narrowed = column(*c->dsFurnizori, "partener");
        // Activating the window again, as when the user returns to it, must not reload the full
        // list or clear the ticks. The single "t" read next proves both: one record is left and it
        // is still ticked.
        ui::notifyActivated(c);
        narrowed << column(*c->dsFurnizori, "da_nu_listare");
    });
    QCOMPARE(filtered, QStringList{"BETA IMPORT SRL"});
    QCOMPARE(narrowed, (QStringList{"ALFA DISTRIBUTIE SRL", "t"}));
    QCOMPARE(rows("select partener from doc where tip_doc = 'Cmd_F' and obs_txt like 'Necesar %'"),
             QStringList{"ALFA DISTRIBUTIE SRL"});
    // The next showing lists every supplier again.
    m_fx.dialogs().answerQuestion(true);
    QCOMPARE(genereazaComenzi({}), (QStringList{"ALFA DISTRIBUTIE SRL", "BETA IMPORT SRL"}));
}

// The class with Q_OBJECT is declared in this source file, so the generated .moc has to be
// included here as well.
YRK_TEST_MAIN(TstNecesarAprovizionat)
#include "tst_necesaraprovizionat.moc"
