// The travel agency and the auction house: the voucher nomenclatures, the
// voucher editor with its list and print-out, the voucher analysis, the
// ticket chooser, the invoice positions from tourism and auction sales and
// the replica, the reservation to-do list and the flight-schedule import;
// each with the rows it leaves behind.

#include "addonsfixture.h"

#include "addons/frmanalizavouchere_turism.h"
#include "addons/frmbilete.h"
#include "addons/frmvoucher_turism.h"
#include "addons/frmvoucher_turism_cauta.h"
#include "addons/reservationforms.h"
#include "addons/travelactions.h"
#include "core/dmyrk.h"
#include "core/globals.h"
#include "documents/frmselectfurnizor.h"
#include "documents/registerforms.h"
#include "importers/frmalegedata.h"
#include "importers/registerforms.h"
#include "invoices/frmfurnizorfactfi.h"
#include "invoices/registerforms.h"
#include "nomenclatures/frmcom_int.h"
#include "nomenclatures/nomenclatureform.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"
#include "platform/report/recordingreportrunner.h"
#include "support/heldtable.h"
#include "support/screenshot.h"
#include "support/testmain.h"
#include "support/twoclerks.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace yrk;
using namespace yrk::addons;

namespace {

// The clock is set to 09:30 on this day before each test, so dates that expected values take from
// "today" follow from it. The voucher list starts at 2026-05-11 (30 days earlier), a cancellation
// or a printing is stamped 2026-06-10, and the auction's date range ends there. Moving the
// constant means reworking those literals.
const QDate kAzi(2026, 6, 10);

} // namespace

// Tests of the travel and auction windows against a real database. A typical slot opens a window
// through the fixture, drives it by its buttons and datasets, then reads the rows back with q() or
// own() instead of trusting the screen. Rows such as V-9001 to V-9003 or TUR-9001 come from the
// demo data; the rest is inserted by the slot itself. Each slot gets its own init() and cleanup(),
// so none may rely on what another left behind.
class TstTravel : public QObject {
    Q_OBJECT
    test::AddonsFixture m_fx;
    // Replaced in init(), which deletes the previous test's directory with its files. A path
    // returned by file() is therefore good for one test.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The working directory as it was before init() moved it to the checkout; cleanup() puts it
    // back.
    QString m_cwd;

    // Reads through the fixture's session, not the program's, so an edit still pending in a form
    // does not show here. Several rows come back joined with '|', as in "0|0" for two rows.
    QString q(const QString& sql, const db::Params& p = {}) { return m_fx.joined(sql, p); }
    // The same on the program's own session, which alone sees its work tables.
    QString own(const QString& sql)
    {
        // Reads the first column only. A null is spelled "<null>" so that it differs from an empty
        // text, and a query without rows gives an empty string.
        const db::Result r = core::dmYRK->pgConn->exec(sql);
        QStringList values;
        for (int row = 0; row < r.rowCount(); ++row)
            values << (r.isNull(row, 0) ? QStringLiteral("<null>") : r.text(row, 0));
        return values.join(u'|');
    }
    QString file(const QString& name, const QByteArray& content)
    {
        // The file is closed when f goes out of scope at the return, so the content is on disk
        // before the caller hands the path to an import.
        const QString path = m_dir->filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return path;
    }
    TfrmVoucher_turism* voucherEditor()
    {
        // Shown before it is returned because the tests read dsDoc straight away, and the list is
        // expected to be loaded by then.
        auto* e = m_fx.window<TfrmVoucher_turism>("TfrmVoucher_turism");
        e->show();
        return e;
    }
    // The voucher's header and detail as one line, to read back after a step.
    QString voucherRow(const QString& nr)
    {
        // The order is customer, print date, cancellation date, hotel, nights. Each nullable part
        // has its own coalesce because in SQL one null operand of || would make the whole line
        // null. The left join keeps a voucher without detail: just after its header is posted it
        // reads "POPESCU ION - - - -".
        return q(
            "select coalesce(d.partener, '-') || ' ' || coalesce(d.data_listare::date::text, '-') || ' ' "
            "|| coalesce(d.data_anulare::date::text, '-') || ' ' || coalesce(v.hotel, '-') || ' ' "
            "|| coalesce(v.nr_nopti::text, '-') from doc d left join doc_voucher v using (data_doc, tip_doc, nr_doc) "
            "where d.tip_doc = 'VOUCHER' and d.nr_doc = :nr",
            db::Params().set("nr", nr));
    }
    // A supplier invoice of the test, shown in the newer editor.
    invoices::TfrmFurnizorFactFI* invoice(const QString& nr, const QString& partener, const QString& moneda,
                                          const QString& fel = QStringLiteral("Normala"))
    {
        // Written straight to the table, bypassing the editor, with a rate of 1 and the fixed date
        // 2026-06-01. The key given to the editor below must use the same date, type and number,
        // or it would open on another document.
        m_fx.exec("insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, tip_doc_fel, emitent) "
                  "values (date '2026-06-01', 'FactFI', :nr, :p, :m, 1, :fel, 'YRK')",
                  db::Params().set("nr", nr).set("p", partener).set("m", moneda).set("fel", fel));
        auto* ed = m_fx.window<invoices::TfrmFurnizorFactFI>("TfrmFurnizorFactFI");
        ed->setDocumentKey(QDate(2026, 6, 1), QStringLiteral("FactFI"), nr);
        // Calling show() on a visible widget does nothing in Qt, so an editor left open by an
        // earlier call would keep its old document. The show sequence is run by hand in that case
        // to load the new key.
        if (ed->isVisible())
            ed->runShowSequence();
        else
            ed->show();
        return ed;
    }
    QString positions(const QString& nr)
    {
        // One position reads "articol cant pret proc_tva cod_colet/nr_pachete", for example
        // "Cazare 2 300 21 -/-", with positions in scv order. A null VAT rate prints as 0, so this
        // text cannot tell the two apart.
        return q("select coalesce(articol, '-') || ' ' || cant || ' ' || pret || ' ' || coalesce(proc_tva, 0) || ' ' "
                 "|| coalesce(cod_colet, '-') || '/' || coalesce(nr_pachete::text, '-') from doc_poz "
                 "where tip_doc = 'FactFI' and nr_doc = :nr order by scv",
                 db::Params().set("nr", nr));
    }

private slots:
    // Runs before each slot and each data row. The fixture comes first because the form
    // registrations, the globals and the clock are set on top of what it prepares.
    void init()
    {
        m_fx.setUp();
        invoices::registerForms();
        documents::registerForms();
        importers::registerForms();
        m_dir = std::make_unique<QTemporaryDir>();
        // With the clock on 2026-06-10 these 30 days make the voucher list start on 2026-05-11,
        // which newVoucher() checks.
        core::gNrZilePrezentareDoc = 30;
        // The analysis and the ticket chooser are both expected to open on this date, and the demo
        // ticket issued before it shows up only after the date is moved back.
        core::gDataCoContabilitate = QDate(2025, 1, 1);
        m_fx.clock().setNow(QDateTime(kAzi, QTime(9, 30)));
        // the report projects are read from the checkout
        m_cwd = QDir::currentPath();
        // The old directory has to be read before this line, since cleanup() restores from m_cwd.
        QDir::setCurrent(QStringLiteral(YRK_SOURCE_DIR));
    }
    // Qt Test calls this after a failed slot as well, so a test that stops halfway does not leave
    // the next one in the wrong directory or with windows open.
    void cleanup()
    {
        QDir::setCurrent(m_cwd);
        // Hidden, not closed: a form with a pending edit refuses to close, and a test that failed
        // mid-edit would leave one in that state. The windows go before tearDown() so that none is
        // still showing when the fixture is taken down.
        for (QWidget* w : QApplication::topLevelWidgets())
            w->hide();
        m_fx.tearDown();
    }

    // ------------------------------------------------------------ nomenclatures

    void nomenclatureListsActiveThenRetiredRows_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("active");
        QTest::addColumn<QString>("retired");
        // The active names are joined with '|' in the order the grid shows them. Each nomenclature
        // has exactly one retired row, which lets the test compare that column both with the whole
        // list and with the chosen row.
        QTest::newRow("localit") << "TfrmVouch_localit"
                                 << "localitate"
                                 << "Antalya|Nisipurile de Aur|Palma de Mallorca|Rimini"
                                 << "Mamaia";
        QTest::newRow("hotel") << "TfrmVouch_hotel"
                               << "hotel"
                               << "Hotel Marina Golden|Hotel Playa Azul|Hotel Riviera Rimini"
                               << "Hotel Vechi Mamaia";
        QTest::newRow("cazare") << "TfrmVouch_cazare"
                                << "cazare"
                                << "Apartament|Camera dubla|Camera single"
                                << "Camera tripla";
        QTest::newRow("masa") << "TfrmVouch_masa"
                              << "masa"
                              << "All inclusive|Demipensiune|Mic dejun"
                              << "Pensiune completa";
        QTest::newRow("transfer") << "TfrmVouch_transfer"
                                  << "transfer"
                                  << "Aeroport - hotel - aeroport|Fara transfer"
                                  << "Autocar";
        QTest::newRow("companie_aeriana") << "TfrmVouch_companie_aeriana"
                                          << "companie_aeriana"
                                          << "Air Carpatia|Blue Sky Airlines"
                                          << "Vechi Air";
    }
    // Every showing starts on the active rows; "QueryInactive" lists the
    // retired ones, which can be picked from there; closing with an edit
    // pending is refused in every member and the edit stays.
    void nomenclatureListsActiveThenRetiredRows()
    {
        QFETCH(QString, form);
        QFETCH(QString, field);
        QFETCH(QString, active);
        QFETCH(QString, retired);
        nomenclatures::NomenclatureForm* f = m_fx.form(form);
        QVERIFY(f);
        f->show();
        QCOMPARE(test::gridColumn(f, field).join(u'|'), active);
        // After the switch the retired row is also the current one, so chosenRow() hands it over
        // without a further click. That is what makes a retired value pickable.
        f->findChild<QPushButton*>("btnQueryInactive")->click();
        QCOMPARE(test::gridColumn(f, field).join(u'|'), retired);
        QCOMPARE(f->chosenRow().value(field).toString(), retired);
        f->findChild<QPushButton*>("btnQuery")->click();
        QCOMPARE(test::gridColumn(f, field).join(u'|'), active);
        // The form is left on the retired list on purpose; otherwise the next showing would have
        // nothing to reset.
        f->findChild<QPushButton*>("btnQueryInactive")->click();
        f->hide();
        f->show();
        QCOMPARE(test::gridColumn(f, field).join(u'|'), active);

        f->dataset()->edit();
        f->dataset()->setValue(field, QStringLiteral("Nou"));
        // Earlier messages are dropped so that the comparison below sees the refusal of close()
        // and nothing else.
        m_fx.dialogs().clear();
        f->close();
        QVERIFY(f->isVisible());
        QCOMPARE(m_fx.dialogs().messages(), QStringList{"Apasati Commit sau RollBack.."});
        QCOMPARE(f->dataset()->state(), db::Dataset::Edit);
        // With the edit cancelled the form is back in browse state, and the same close() that was
        // refused above now succeeds.
        f->dataset()->cancel();
        QVERIFY(f->close());
        // nothing of the refused close was written
        QCOMPARE(q(QStringLiteral("select count(*) from vouch_%1 where %2 = 'Nou'").arg(form.mid(10), field)),
                 QStringLiteral("0"));
    }

    // A new row is active; retiring it moves it to the retired list.
    void retiringARow()
    {
        // The test does not set "discontinued" on the new row, so the "false" read back is a
        // default and not something it wrote itself.
        nomenclatures::NomenclatureForm* f = m_fx.form("TfrmVouch_masa");
        f->show();
        f->dataset()->append();
        f->dataset()->setValue("masa", QStringLiteral("Fara masa"));
        f->dataset()->post();
        QCOMPARE(q("select discontinued::text from vouch_masa where masa = 'Fara masa'"), QStringLiteral("false"));
        // The row is looked up again instead of being assumed current after the post, so the edit
        // below surely retires this row.
        QVERIFY(f->dataset()->locate("masa", QStringLiteral("Fara masa")));
        f->dataset()->edit();
        f->dataset()->setValue("discontinued", true);
        f->dataset()->post();
        // The retired list now holds two rows, the new one sorted before the demo's "Pensiune
        // completa".
        f->queryInactive();
        QCOMPARE(test::gridColumn(f, "masa").join(u'|'), QStringLiteral("Fara masa|Pensiune completa"));
    }

    // In the hotel form, picking a locality overwrites both the locality and
    // the country of the hotel row, from either cell.
    void hotelLocalityBringsItsCountry()
    {
        nomenclatures::NomenclatureForm* f = m_fx.form("TfrmVouch_hotel");
        f->show();
        QVERIFY(f->dataset()->locate("hotel", QStringLiteral("Hotel Playa Azul")));
        for (const char* cell : {"localitate", "tara"}) {
            // The callback must be registered before runLookup(), which does not return until the
            // modal form is closed. The callback picks the row and presses Ok from inside that
            // wait.
            test::whenModal("TfrmVouch_localit", [](ui::Form* form) {
                auto* l = static_cast<nomenclatures::NomenclatureForm*>(form);
                QVERIFY(l->dataset()->locate("localitate", QStringLiteral("Antalya")));
                l->pressOk();
            });
            f->runLookup(cell);
            QCOMPARE(f->dataset()->value("localitate").toString(), QStringLiteral("Antalya"));
            QCOMPARE(f->dataset()->value("tara").toString(), QStringLiteral("TUR"));
            // Cancelling brings back the stored "Palma de Mallorca" and "ESP", so the second cell
            // starts from the old values and has to prove itself instead of finding Antalya
            // already there.
            f->dataset()->cancel();
        }
        // not posted by the lookup
        QCOMPARE(q("select localitate || ' ' || tara from vouch_hotel where hotel = 'Hotel Playa Azul'"),
                 QStringLiteral("Palma de Mallorca ESP"));
    }

    // ------------------------------------------------------------ the voucher

    // The list from today less the issuer's days, on the newest voucher; a
    // new voucher's defaults and number; the customer required; the detail
    // with its nights.
    void newVoucher()
    {
        // Walks one voucher through its life: the list as opened, the defaults of an appended row,
        // a refused post, the completed header, then the detail.
        TfrmVoucher_turism* e = voucherEditor();
        // 2026-06-10 less 30 days is 2026-05-11. The three demo vouchers fall inside that range,
        // and the list opens on the last of them, hence "Inreg.3  din 3".
        QCOMPARE(e->deLa(), QDate(2026, 5, 11));
        QCOMPARE(e->dsDoc->recordCount(), 3);
        QCOMPARE(e->dsDoc->value("nr_doc").toString(), QStringLiteral("V-9003"));
        QCOMPARE(e->lblInregistrare->text(), QStringLiteral("Inreg.3  din 3"));
        QCOMPARE(e->dsDoc_voucher->value("hotel").toString(), QStringLiteral("Hotel Riviera Rimini"));
        test::keepScreenshot(e, "voucher_editor");

        e->dsDoc->append();
        QCOMPARE(e->dsDoc->value("tip_doc").toString(), QStringLiteral("VOUCHER"));
        QCOMPARE(e->dsDoc->value("data_doc").toDate(), kAzi);
        QCOMPARE(e->dsDoc->value("emitent").toString(), QStringLiteral("YRK"));
        QCOMPARE(e->dsDoc->value("operator").toString(), QStringLiteral("YRK"));
        QCOMPARE(e->dsDoc->value("eu_punct_lucru").toString(), QStringLiteral("Sediu Bucuresti"));
        QCOMPARE(e->dsDoc->value("moneda").toString(), QStringLiteral("Lei"));
        QCOMPARE(e->dsDoc->value("da_nu_emis_calculator").toBool(), true);
        QCOMPARE(e->dsDoc->value("da_nu_dvi").toBool(), true);
        QCOMPARE(e->dsDoc->value("da_nu_contare").toBool(), false);
        // numbered at once, from the voucher series alone (no warehouse)
        const QString nr = e->dsDoc->value("nr_doc").toString();
        // The number exists before the post. It is kept in nr because the row is read back by it
        // after the customer has been filled in.
        QVERIFY(!nr.isEmpty());
        QCOMPARE(q("select magazie from serie_doc where tip_doc = 'VOUCHER'"), QString());

        try {
            e->dsDoc->post();
            QFAIL("posted without a customer");
        } catch (const db::UserError& err) {
            QCOMPARE(err.message(), QStringLiteral("completati client !"));
        }
        // A refused post leaves the row in Insert with its values, so the user can add the
        // customer and post the same row again. The count of 3 shows that the refusal wrote
        // nothing.
        QCOMPARE(e->dsDoc->state(), db::Dataset::Insert);
        QCOMPARE(q("select count(*) from doc where tip_doc = 'VOUCHER'"), QStringLiteral("3"));
        e->dsDoc->setValue("partener", QStringLiteral("POPESCU ION"));
        e->dsDoc->post();
        QCOMPARE(voucherRow(nr), QStringLiteral("POPESCU ION - - - -"));
        QCOMPARE(e->lblInregistrare->text(), QStringLiteral("Inreg.4  din 4"));

        // The test sets no key on the detail. voucherRow() joins on date, type and number, so
        // finding the hotel there proves that the detail took the key of its header.
        e->dsDoc_voucher->append();
        e->dsDoc_voucher->setValue("hotel", QStringLiteral("Hotel Playa Azul"));
        e->dsDoc_voucher->setValue("data_sosire", QDate(2026, 7, 1));
        e->dsDoc_voucher->setValue("data_plecare", QDate(2026, 7, 4));
        e->dsDoc_voucher->post();
        // Arrival 1 July and departure 4 July give 3 nights, computed by the editor, since the
        // test does not set nr_nopti.
        QCOMPARE(voucherRow(nr), QStringLiteral("POPESCU ION - - Hotel Playa Azul 3"));
    }

    // The rows cover an ordinary stay, one night, a stay of no nights and reversed dates. Equal
    // dates count as valid and store 0; only a departure before the arrival leaves the old number
    // alone.
    void nights_data()
    {
        QTest::addColumn<QDate>("sosire");
        QTest::addColumn<QDate>("plecare");
        QTest::addColumn<QVariant>("nopti");
        QTest::newRow("three") << QDate(2026, 7, 1) << QDate(2026, 7, 4) << QVariant(3);
        QTest::newRow("next day") << QDate(2026, 7, 1) << QDate(2026, 7, 2) << QVariant(1);
        QTest::newRow("same day") << QDate(2026, 7, 1) << QDate(2026, 7, 1) << QVariant(0);
        // The 4 is not computed from these dates, whose distance is 3 days. It is the number
        // already stored for V-9003, which must survive.
        QTest::newRow("departure before arrival") << QDate(2026, 7, 4) << QDate(2026, 7, 1) << QVariant(4);
    }
    // The nights are the days between the dates; a departure before the
    // arrival changes nothing (the stored 4 nights stay).
    void nights()
    {
        QFETCH(QDate, sosire);
        QFETCH(QDate, plecare);
        QFETCH(QVariant, nopti);
        TfrmVoucher_turism* e = voucherEditor();
        QVERIFY(e->dsDoc->locate("nr_doc", QStringLiteral("V-9003")));
        e->dsDoc_voucher->edit();
        // the departure first: against the stored arrival (01.09) it comes before
        e->dsDoc_voucher->setValue("data_plecare", plecare);
        // At this point only the departure has changed. With 4 July against the stored 1 September
        // the dates are reversed, so the stored 4 must still stand. The next line sets the
        // arrival, which makes the pair valid in the first three cases and triggers the count.
        QCOMPARE(e->dsDoc_voucher->value("nr_nopti").toInt(), 4);
        e->dsDoc_voucher->setValue("data_sosire", sosire);
        e->dsDoc_voucher->post();
        QCOMPARE(q("select nr_nopti from doc_voucher where nr_doc = 'V-9003'"), nopti.toString());
    }

    // Three clicks on the same button: answered no, answered yes, and answered yes again a day
    // later. Only the second may change the row.
    void cancel()
    {
        TfrmVoucher_turism* e = voucherEditor();
        QVERIFY(e->dsDoc->locate("nr_doc", QStringLiteral("V-9001")));
        m_fx.dialogs().answerQuestion(false);
        e->actionButton(QStringLiteral("Anulare"))->click();
        QCOMPARE(voucherRow("V-9001"), QStringLiteral("VASILESCU ANA 2026-06-02 - Hotel Playa Azul 7"));
        m_fx.dialogs().answerQuestion(true);
        e->actionButton(QStringLiteral("Anulare"))->click();
        QCOMPARE(voucherRow("V-9001"), QStringLiteral("VASILESCU ANA 2026-06-02 2026-06-10 Hotel Playa Azul 7"));
        // The clock moves to 11 June so that a repeated cancellation would be visible: had it been
        // accepted, the stored date would change from 2026-06-10 to 2026-06-11.
        m_fx.clock().setNow(QDateTime(kAzi.addDays(1), QTime(8, 0)));
        m_fx.dialogs().answerQuestion(true);
        e->actionButton(QStringLiteral("Anulare"))->click();
        // The messages are not cleared between the clicks, so the list covers all three. The third
        // click still asks its question first and reports that the voucher is already cancelled
        // only after the yes.
        QCOMPARE(m_fx.dialogs().messages(),
                 (QStringList{"Aceasta functie este ireversibila! Sunteti sigur ca doriti anularea facturii?",
                              "Aceasta functie este ireversibila! Sunteti sigur ca doriti anularea facturii?",
                              "Aceasta functie este ireversibila! Sunteti sigur ca doriti anularea facturii?",
                              "Documentul este deja anulat..."}));
        QCOMPARE(voucherRow("V-9001"), QStringLiteral("VASILESCU ANA 2026-06-02 2026-06-10 Hotel Playa Azul 7"));
    }

    // An empty message stands for a deletion that must succeed. The texts are compared exactly,
    // down to the trailing blank of the first one.
    void deleteRules_data()
    {
        QTest::addColumn<QString>("nr");
        QTest::addColumn<QString>("message");
        QTest::newRow("on computer and printed") << "V-9001"
                                                 << "Nu se pot sterge Vouchere pe Calculator si Listate ";
        QTest::newRow("cancelled") << "V-9002"
                                   << "Nu se pot sterge Vouchere Anulate";
        QTest::newRow("not on computer") << "V-9003"
                                         << "";
    }
    void deleteRules()
    {
        QFETCH(QString, nr);
        QFETCH(QString, message);
        TfrmVoucher_turism* e = voucherEditor();
        QVERIFY(e->dsDoc->locate("nr_doc", nr));
        if (message.isEmpty()) {
            // The test deletes the header alone; the detail row has to disappear without being
            // deleted separately.
            e->dsDoc->deleteRecord();
            // the detail goes with its voucher
            QCOMPARE(q("select count(*) from doc where nr_doc = :nr", db::Params().set("nr", nr)), QStringLiteral("0"));
            QCOMPARE(q("select count(*) from doc_voucher where nr_doc = :nr", db::Params().set("nr", nr)),
                     QStringLiteral("0"));
            return;
        }
        try {
            e->dsDoc->deleteRecord();
            QFAIL("deleted");
        } catch (const db::UserError& err) {
            QCOMPARE(err.message(), message);
        }
        // After a refusal the detail must still be there. A check that came only after the
        // detail's removal would leave a header without one.
        QCOMPARE(q("select count(*) from doc_voucher where nr_doc = :nr", db::Params().set("nr", nr)),
                 QStringLiteral("1"));
    }

    // The print request; the voucher counts as printed only once a layout ran.
    void print()
    {
        // From here to the end of the slot report runs go to the recorder, which keeps each
        // request. With rendering on it also keeps the text of the run, which the checks below
        // search.
        report::InstallRecordingReportRunner rec;
        rec->setRendering(true);
        TfrmVoucher_turism* e = voucherEditor();
        QVERIFY(e->dsDoc->locate("nr_doc", QStringLiteral("V-9002")));

        // one template: its layout without asking
        e->printVoucher();
        QCOMPARE(rec->count(), 1);
        QCOMPARE(rec->lastRequest().project, QStringLiteral("rpt_yrk\\Rv_Voucher_turism.rav"));
        QCOMPARE(rec->lastRequest().layout, QStringLiteral("STANDARD"));
        const report::ReportData* rows = rec->lastRequest().connection(QStringLiteral("RvDSCVoucher"));
        QVERIFY(rows);
        // Exactly one row reaches the layout. The licence text and the country name are part of
        // that row, so the layout does not have to look anything up.
        QCOMPARE(rows->rowCount(), 1);
        QCOMPARE(rows->value(0, "nr_licenta_turism").toString(), QStringLiteral("Licenta de turism nr. 4512/2019"));
        QCOMPARE(rows->value(0, "den_tara").toString(), QStringLiteral("Bulgaria"));
        const QString text = rec->runs().last().text;
        for (const char* s : {"VOUCHER V-9002", "Licenta de turism nr. 4512/2019", "POPESCU ION", "Hotel Marina Golden",
                              "10.08.2026", "15.08.2026", "Demipensiune"})
            QVERIFY2(text.contains(QLatin1String(s)), s);
        // Printing stamps the day of the clock, 2026-06-10, as the print date. V-9002 was
        // cancelled on 2026-06-06 and prints all the same, with its cancellation date unchanged.
        // Its 5 nights run from 10 to 15 August.
        QCOMPARE(voucherRow("V-9002"), QStringLiteral("POPESCU ION 2026-06-10 2026-06-06 Hotel Marina Golden 5"));

        // several templates, the chooser cancelled: nothing printed, and not marked printed
        QVERIFY(e->dsDoc->locate("nr_doc", QStringLiteral("V-9003")));
        // A further template for VOUCHER is what brings up the chooser; with a single one the
        // layout was taken without asking. The count of 1 after the cancelled chooser is still the
        // run of V-9002.
        m_fx.exec("insert into raport_tipizate (tipizat, raport, den_raport) values ('VOUCHER', 'STANDARD', 'Copie')");
        test::whenModal("TfrmAlegeTipizat", [](ui::Form* f) { f->close(); });
        e->printVoucher();
        QCOMPARE(rec->count(), 1);
        QCOMPARE(voucherRow("V-9003"), QStringLiteral("VASILESCU ANA - - Hotel Riviera Rimini 4"));

        // no template: the STANDARD layout; a layout that cannot run marks nothing
        m_fx.exec("delete from raport_tipizate where tipizat = 'VOUCHER'");
        // V-9003 has no country and would stop before any layout runs. It is given one here so
        // that the printing gets as far as the run that is told to fail.
        m_fx.exec("update doc_voucher set tara = 'BGR' where nr_doc = 'V-9003'");
        rec->failNextRun(QStringLiteral("imprimanta lipseste"));
        // The failure reaches the caller as an exception, and the print date is still empty
        // afterwards. The stamp must therefore come after a successful run, not before it.
        QVERIFY_THROWS_EXCEPTION(std::exception, e->printVoucher());
        QCOMPARE(voucherRow("V-9003"), QStringLiteral("VASILESCU ANA - - Hotel Riviera Rimini 4"));
        m_fx.exec("update doc_voucher set tara = null where nr_doc = 'V-9003'");
        // a voucher without a known country has nothing to print: nothing
        // runs and it is not marked printed, so it can still be deleted
        rec->setRendering(false);
        // Compared with a count taken now, not with a fixed number, so the check does not depend
        // on whether the failed run above was counted.
        const int runs = rec->count();
        e->printVoucher();
        QCOMPARE(rec->count(), runs);
        QCOMPARE(voucherRow("V-9003"), QStringLiteral("VASILESCU ANA - - Hotel Riviera Rimini 4"));
        // A voucher made on the computer cannot be deleted once it is printed, as V-9001 shows in
        // deleteRules(). With this flag set, the deletion below succeeds only if no print date was
        // stamped.
        m_fx.exec("update doc set da_nu_emis_calculator = true where nr_doc = 'V-9003'");
        // The flag was changed by another session, so the editor has to read its rows again before
        // the delete rule can see it.
        e->dsDoc->refresh();
        QVERIFY(e->dsDoc->locate("nr_doc", QStringLiteral("V-9003")));
        e->dsDoc->deleteRecord();
        QCOMPARE(q("select count(*) from doc where nr_doc = 'V-9003'"), QStringLiteral("0"));
    }

    // Closing mid-edit is refused with the editor's own wording; nothing is
    // written.
    void closingWhileEditing_data()
    {
        QTest::addColumn<bool>("detail");
        QTest::newRow("header") << false;
        QTest::newRow("detail") << true;
    }
    void closingWhileEditing()
    {
        QFETCH(bool, detail);
        TfrmVoucher_turism* e = voucherEditor();
        QVERIFY(e->dsDoc->locate("nr_doc", QStringLiteral("V-9003")));
        // Header and detail are separate datasets, and a pending edit in either must block the
        // closing. The edited field follows the dataset: hotel for the detail, obs_txt for the
        // header.
        db::Dataset* ds = detail ? e->dsDoc_voucher : e->dsDoc;
        ds->edit();
        ds->setValue(detail ? "hotel" : "obs_txt", QStringLiteral("Nou"));
        m_fx.dialogs().clear();
        e->close();
        QVERIFY(e->isVisible());
        QCOMPARE(m_fx.dialogs().messages(), QStringList{"Apasati Commit sau RollBack.."});
        ds->cancel();
        QVERIFY(e->close());
        // One query looks for the value in both places, so it serves both data rows. The edit was
        // cancelled, and "Nou" must not have reached either table.
        QCOMPARE(q("select count(*) from doc d join doc_voucher v using (data_doc, tip_doc, nr_doc) "
                   "where d.nr_doc = 'V-9003' and (d.obs_txt = 'Nou' or v.hotel = 'Nou')"),
                 QStringLiteral("0"));
    }

    // The STANDARD layout lays a voucher out on one page: agency, licence,
    // traveller, dates and services.
    void voucherPrintOut()
    {
        TfrmVoucher_turism* e = voucherEditor();
        QVERIFY(e->dsDoc->locate("nr_doc", QStringLiteral("V-9001")));
        {
            // The recorder lives only inside these braces. printVoucher() is called to load V-9001
            // into dsView_voucher without a real print; once the recorder is gone, the run below
            // goes through the normal runner and writes a PDF.
            report::InstallRecordingReportRunner rec;
            e->printVoucher();
        }
        const QString pdf = m_dir->filePath(QStringLiteral("voucher.pdf"));
        report::ReportRun run(QStringLiteral("rpt_yrk\\Rv_Voucher_turism.rav"));
        run.setDataConnection(QStringLiteral("RvDSCVoucher"), e->dsView_voucher);
        run.setOutputFile(pdf);
        run.execute(QStringLiteral("STANDARD"));
        // The size only shows that a document was really produced, not what is on it. Its
        // appearance is left to a person, who gets a copy when YRK_SCREENSHOTS names a directory.
        QVERIFY(QFileInfo(pdf).size() > 1000);
        const QByteArray dir = qgetenv("YRK_SCREENSHOTS");
        if (!dir.isEmpty())
            QFile::copy(pdf, QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("voucher.pdf")));
    }

    // The pickers: a hotel brings its locality and country into the voucher.
    void pickers()
    {
        TfrmVoucher_turism* e = voucherEditor();
        QVERIFY(e->dsDoc->locate("nr_doc", QStringLiteral("V-9003")));
        // Registered before the click because the click does not return until the picker is
        // closed.
        test::whenModal("TfrmVouch_hotel", [](ui::Form* form) {
            auto* h = static_cast<nomenclatures::NomenclatureForm*>(form);
            QVERIFY(h->dataset()->locate("hotel", QStringLiteral("Hotel Marina Golden")));
            h->pressOk();
        });
        e->lookupButton(QStringLiteral("hotel"))->click();
        // The lookup opens the detail for editing and fills it but does not post, so the user can
        // still cancel. V-9003 had no country, so the BGR read back below was brought by the
        // hotel.
        QCOMPARE(e->dsDoc_voucher->state(), db::Dataset::Edit);
        e->dsDoc_voucher->post();
        QCOMPARE(q("select hotel || ' ' || localitate || ' ' || tara from doc_voucher where nr_doc = 'V-9003'"),
                 QStringLiteral("Hotel Marina Golden Nisipurile de Aur BGR"));
    }

    // The list beside the editor is the editor's own list; its filter
    // narrows the grid only.
    void searchList()
    {
        // The editor is opened first because the list has no rows of its own: its grid is bound to
        // the editor's dsDoc, as the pointer comparison below confirms.
        TfrmVoucher_turism* e = voucherEditor();
        auto* c = m_fx.window<TfrmVoucher_turism_Cauta>("TfrmVoucher_turism_Cauta");
        c->show();
        QCOMPARE(c->cmbColoana->currentText(), QStringLiteral("nr_doc"));
        c->cmbColoana->setCurrentText(QStringLiteral("partener"));
        // The blanks and the lower case are deliberate. " pop " must still find POPESCU ION, so
        // the filter ignores surrounding blanks and letter case. The other two vouchers belong to
        // VASILESCU ANA.
        c->edtFiltru->setText(QStringLiteral(" pop "));
        QCOMPARE(test::gridColumn(c->grid, "nr_doc"), QStringList{"V-9002"});
        QCOMPARE(c->grid->dataset(), e->dsDoc);
        c->edtFiltru->clear();
        QCOMPARE(test::gridColumn(c->grid, "nr_doc").size(), 3);
        test::keepScreenshot(c, "voucher_list");
    }

    // ------------------------------------------------------------ analysis

    void analysis()
    {
        m_fx.exec(test::kBlocareDemo);
        auto* a = m_fx.window<TfrmAnalizaVouchere_turism>("TfrmAnalizaVouchere_turism");
        a->show();
        // The first showing proposes the whole month of January 2025. The period is then set to
        // June 2026, where the demo vouchers lie.
        QCOMPARE(a->periodStart(), QDate(2025, 1, 1));
        QCOMPARE(a->periodEnd(), QDate(2025, 1, 31));
        a->setPeriod(QDate(2026, 6, 1), QDate(2026, 6, 30));
        {
            // the vouchers are read while the bar moves: another session
            // holds them until the bar has moved
            test::HeldTable held(m_fx.database(), "doc_voucher", a->Panel1);
            a->searchImage->click();
            QVERIFY2(held.letGoForTheBar(), qPrintable(QString("frames seen: %1").arg(held.framesSeen())));
        }
        // the cancelled voucher is listed; the one without country is not
        QCOMPARE(test::gridColumn(a->cxGrid1, "nr_doc"), (QStringList{"V-9001", "V-9002"}));
        QVERIFY(!a->Panel1->isVisible());
        QVERIFY(!QApplication::overrideCursor());
        a->cmbColoana->setCurrentText(QStringLiteral("hotel"));
        // "hotel p" matches Hotel Playa Azul and not Hotel Marina Golden, whatever the letter
        // case.
        a->edtFiltru->setText(QStringLiteral("hotel p"));
        QCOMPARE(test::gridColumn(a->cxGrid1, "nr_doc"), QStringList{"V-9001"});
        test::keepScreenshot(a, "voucher_analysis");
        // Unlike the nomenclatures, which start over at each showing, the analysis keeps the
        // period the user has set.
        a->hide();
        a->show();
        QCOMPARE(a->periodStart(), QDate(2026, 6, 1));
        QCOMPARE(a->periodEnd(), QDate(2026, 6, 30));

        // a search that fails still hides the animation and gives the cursor back
        m_fx.exec("alter table doc_voucher rename to doc_voucher_x");
        m_fx.dialogs().clear();
        a->searchImage->click();
        QCOMPARE(m_fx.dialogs().messages().size(), 1);
        QVERIFY(!a->Panel1->isVisible());
        QVERIFY(!QApplication::overrideCursor());
        m_fx.exec("alter table doc_voucher_x rename to doc_voucher");
    }

    // ------------------------------------------------------------ tickets

    // Every showing lists the tickets from the accounting close on; a ticket
    // issued earlier is offered once the date is moved back and searched.
    void ticketChooser()
    {
        m_fx.exec(test::kBlocareDemo);
        auto* b = m_fx.window<TfrmBilete>("TfrmBilete");
        b->show();
        QCOMPARE(b->cxDateEdit1->date(), QDate(2025, 1, 1));
        // Two tickets were issued from 1 January 2025 on. Moving the date to December 2024 brings
        // in a third.
        QCOMPARE(test::gridColumn(b->grid(), "ticket"), (QStringList{"0811234567890", "0811234567891"}));
        b->cxDateEdit1->setDate(QDate(2024, 12, 1));
        b->btnCauta->click();
        QCOMPARE(test::gridColumn(b->grid(), "ticket").size(), 3);
        test::keepScreenshot(b, "tickets");
        // Hidden with the earlier date still set, so going back from three tickets to two proves
        // that a new showing resets the date and reads the list again.
        b->hide();
        b->show();
        QCOMPARE(test::gridColumn(b->grid(), "ticket").size(), 2);
        b->hide();
    }

    // The lot of an invoice position: the chosen ticket replaces the lot
    // there was, and the position is left for the user to post.
    void ticketIntoTheLot()
    {
        invoices::TfrmFurnizorFactFI* ed = invoice("BIL-1", "AIR ALFA", "Lei");
        m_fx.exec("insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva, lot) "
                  "values (date '2026-06-01', 'FactFI', 'BIL-1', 1, 'Bilet avion', 'BUC', 1, 100, 0, 'VECHI')");
        // The position was inserted behind the editor's back, after it had opened the invoice, so
        // it has to be read before the grid has a row to work on.
        ed->dsDocPoz->refresh();
        const int col = ed->gridPoz->columnOfField(QStringLiteral("lot"));
        QVERIFY(ed->gridPoz->column(col).ellipsisEnabled());
        test::whenModal("TfrmBilete", [](ui::Form* form) {
            auto* b = static_cast<TfrmBilete*>(form);
            QVERIFY(b->dataset()->locate("ticket", QStringLiteral("0811234567891")));
            b->pressOk();
        });
        // Calls the handler of the column directly, in place of a click on the small button in the
        // cell.
        ed->gridPoz->column(col).onEllipsis();
        QCOMPARE(ed->dsDocPoz->value("lot").toString(), QStringLiteral("0811234567891"));
        QCOMPARE(ed->dsDocPoz->state(), db::Dataset::Edit);
        // The new ticket sits in the edited row while the table still holds "VECHI". Posting is
        // the user's step, and the cancel below drops the change.
        QCOMPARE(q("select lot from doc_poz where nr_doc = 'BIL-1'"), QStringLiteral("VECHI"));
        ed->dsDocPoz->cancel();
    }

    // ------------------------------------------------------------ tourism positions

    void tourismPosition_data()
    {
        // Each row gives the forecast value and its VAT in currency and in lei, then the rest
        // still to be invoiced in both, and the invoice's currency. The rate comes from value and
        // VAT, the price from the rest.
        QTest::addColumn<double>("val");
        QTest::addColumn<double>("tva");
        QTest::addColumn<double>("valLei");
        QTest::addColumn<double>("tvaLei");
        QTest::addColumn<double>("rest");
        QTest::addColumn<double>("restLei");
        QTest::addColumn<QString>("moneda");
        QTest::addColumn<QString>("expected"); // cant pret proc_tva, or the refusal
        // 399 / 2100 gives 19 percent, and the rest of 2100 becomes the price of one piece.
        QTest::newRow("lei, 19%") << 2100.0 << 399.0 << 2100.0 << 399.0 << 2100.0 << 2100.0 << "Lei"
                                  << "1 2100 19";
        // The sign goes to the quantity: a rest of -120 becomes -1 piece at 120, which keeps the
        // product at -120 without a negative price.
        QTest::newRow("negative: quantity -1, price positive")
            << -120.0 << 0.0 << -120.0 << 0.0 << -120.0 << -120.0 << "Lei"
            << "-1 120 0";
        // The price is the rest in the invoice's own currency: 300 for EUR here and 1500 for Lei
        // in the next row, from the same line. The full value of 350 is not used, since 50 of it
        // is no longer open.
        QTest::newRow("currency invoice takes the currency rest")
            << 350.0 << 0.0 << 1750.0 << 0.0 << 300.0 << 1500.0 << "EUR"
            << "1 300 0";
        QTest::newRow("lei invoice takes the lei rest") << 350.0 << 0.0 << 1750.0 << 0.0 << 300.0 << 1500.0 << "Lei"
                                                        << "1 1500 0";
        // 25 / 200 is 12.5 and becomes 12, while 27 / 200 in the next row is 13.5 and becomes 14.
        // Ordinary rounding would give 13 and 14, so both rows are needed to tell the rules apart.
        QTest::newRow("a half rounds to even (12.5)") << 200.0 << 25.0 << 200.0 << 25.0 << 200.0 << 200.0 << "Lei"
                                                      << "1 200 12";
        QTest::newRow("a half rounds to even (13.5)") << 200.0 << 27.0 << 200.0 << 27.0 << 200.0 << 200.0 << "Lei"
                                                      << "1 200 14";
        // The lei value is 0 and cannot be divided by, so the rate falls back to the currency
        // pair: 9 / 100 gives 9 percent.
        QTest::newRow("no lei value: the currency values") << 100.0 << 9.0 << 0.0 << 0.0 << 100.0 << 0.0 << "EUR"
                                                           << "1 100 9";
        // Neither pair offers a value to divide by, yet there is VAT. Guessing a rate of 0 would
        // lose the 9, so the line is refused with its document and number in the message.
        QTest::newRow("VAT without any value: refused") << 0.0 << 9.0 << 0.0 << 0.0 << 0.0 << 0.0 << "Lei"
                                                        << "Linia 4 a documentului TUR-1 are TVA fara valoare: cota "
                                                           "TVA nu se poate calcula";
    }
    void tourismPosition()
    {
        QFETCH(double, val);
        QFETCH(double, tva);
        QFETCH(double, valLei);
        QFETCH(double, tvaLei);
        QFETCH(double, rest);
        QFETCH(double, restLei);
        QFETCH(QString, moneda);
        QFETCH(QString, expected);
        const QVariantMap line{{"val_furn_previz", val},
                               {"val_tva_furn_previz", tva},
                               {"val_furn_previz_lei", valLei},
                               {"val_tva_furn_previz_lei", tvaLei},
                               {"rest_furn_previz", rest},
                               {"rest_furn_previz_lei", restLei},
                               {"articol", "Cazare"},
                               {"detaliu_articol", "Rimini"},
                               {"nr_doc", "TUR-1"},
                               {"scv", 4},
                               {"conts_cump", "628"},
                               {"conta_cump", "628.01"}};
        // Both outcomes are checked against the same column. If a line that should be refused
        // returned a position, its "cant pret proc_tva" text would differ from the refusal and
        // fail here.
        try {
            const QVariantMap p = addons::tourismPosition(line, moneda);
            QCOMPARE(QStringLiteral("%1 %2 %3")
                         .arg(p.value("cant").toDouble())
                         .arg(p.value("pret").toDouble())
                         .arg(p.value("proc_tva").toDouble()),
                     expected);
            QCOMPARE(p.value("detaliu_articol").toString(), QStringLiteral("Rimini F.TUR-1"));
            // cod_colet and nr_pachete carry the source document and its line, so the invoice
            // position can be traced back to the tourism line it came from.
            QCOMPARE(p.value("cod_colet").toString(), QStringLiteral("TUR-1"));
            QCOMPARE(p.value("nr_pachete").toInt(), 4);
            // The account is taken from conta_cump (628.01), not from the shorter conts_cump (628)
            // next to it.
            QCOMPARE(p.value("conta").toString(), QStringLiteral("628.01"));
        } catch (const db::UserError& e) {
            QCOMPARE(e.message(), expected);
        }
    }

    // "din Clienti Turism": the suppliers ticked, then one position per
    // "Ok" from the current line, each read back; the twins of the older
    // editor are the same windows under their own names.
    void tourismPositionsFromTheInvoice()
    {
        invoices::TfrmFurnizorFactFI* ed = invoice("HG-1", "HOTEL GAMA", "Lei");
        QVERIFY(ed->menuAction(QStringLiteral("din Clienti Turism"))->isEnabled());
        // The search text narrows the suppliers before the multiple selection ticks them. The
        // callback has to be in place before trigger(), which waits for this dialog.
        test::whenModal("TfrmSelectFurnizor", [](ui::Form* form) {
            auto* f = static_cast<documents::TfrmSelectFurnizor*>(form);
            f->setSearchText(QStringLiteral("HOTEL G"));
            f->btnSelectieMultipla->click();
            f->pressOk();
        });
        ed->menuAction(QStringLiteral("din Clienti Turism"))->trigger();
        auto* lines = m_fx.window<TourismSupplierLines>("TfrmTurismFurnizori");
        QVERIFY(lines->isVisible());
        QCOMPARE(test::gridColumn(lines->cxGrid1, "nr_doc"), (QStringList{"TUR-9001", "TUR-9001"}));
        test::keepScreenshot(lines, "tourism_lines");
        // Both lines carry the same document number, so scv is needed to tell them apart. Each Ok
        // turns only the current line into a position.
        QVERIFY(lines->dsFurnizor->locate({"nr_doc", "scv"}, {"TUR-9001", 1}));
        lines->btnOk->click();
        QVERIFY(lines->dsFurnizor->locate({"nr_doc", "scv"}, {"TUR-9001", 2}));
        lines->btnOk->click();
        // the hotel's VAT the demo forecast, at the standard rate of its day
        QCOMPARE(positions("HG-1"),
                 QStringLiteral("Pachet turistic 1 2100 %1 TUR-9001/1|Pachet turistic -1 120 0 TUR-9001/2")
                     .arg(q("select o_cota_tva(date '2026-05-12', 1)")));
        QCOMPARE(q("select detaliu_articol || ' ' || coalesce(cod_rezervare_furn, '-') from doc_poz "
                   "where nr_doc = 'HG-1' order by scv"),
                 QStringLiteral("Cazare Rimini F.TUR-9001 HG-5512|Anulare excursie F.TUR-9001 HG-5513"));
        // shown again, the invoiced lines have no rest left
        lines->hide();
        lines->show();
        QCOMPARE(q("select rest_furn_previz from view_turism_client_furnizor where nr_doc = 'TUR-9001' order by scv"),
                 QStringLiteral("0|0"));
        lines->hide();

        // a line with VAT and no value to divide it by is refused, nothing written
        m_fx.exec("update doc_poz set val_furn_previz = 0, val_tva_furn_previz = 5 "
                  "where nr_doc = 'TUR-9002' and tip_doc = 'FactCI'");
        test::whenModal("TfrmSelectFurnizor", [](ui::Form* form) {
            auto* f = static_cast<documents::TfrmSelectFurnizor*>(form);
            f->setSearchText(QStringLiteral("AIR"));
            f->btnSelectieMultipla->click();
            f->pressOk();
        });
        ed->menuAction(QStringLiteral("din Clienti Turism"))->trigger();
        QVERIFY(lines->dsFurnizor->locate("nr_doc", QStringLiteral("TUR-9002")));
        m_fx.dialogs().clear();
        lines->btnOk->click();
        QCOMPARE(m_fx.dialogs().messages().size(), 1);
        QVERIFY(m_fx.dialogs().messages().first().contains(QLatin1String("are TVA fara valoare")));
        QCOMPARE(q("select count(*) from doc_poz where nr_doc = 'HG-1'"), QStringLiteral("2"));
        // Browse state shows that the refusal left no half-filled position open in the editor,
        // where a later post could have stored it.
        QCOMPARE(ed->dsDocPoz->state(), db::Dataset::Browse);
        lines->hide();
    }

    // ------------------------------------------------------------ auctions

    void auctionRefusedUnlessSelfInvoice()
    {
        // invoice() creates the document with the kind "Normala" unless told otherwise, and that
        // is what gets it refused here. auctionSelfInvoice() passes "Autofacturare".
        invoices::TfrmFurnizorFactFI* ed = invoice("LIC-N", "POPESCU ION", "Lei");
        m_fx.dialogs().clear();
        ed->menuAction(QStringLiteral("din Licitatii"))->trigger();
        QCOMPARE(m_fx.dialogs().messages(), QStringList{"Functia se executa pt facturi cu tip Autofacturare!"});
        QCOMPARE(q("select count(*) from doc_poz where nr_doc = 'LIC-N'"), QStringLiteral("0"));
        // refused before anything is written
        QCOMPARE(
            core::dmYRK->pgConn->scalar("select count(*) from pg_tables where tablename = 'temp_doc_sursa'").toInt(),
            0);
        QCOMPARE(q("select count(*) from licitatie_lot where nr_doc_deponent is not null"), QStringLiteral("0"));
    }

    void auctionRetentions_data()
    {
        QTest::addColumn<double>("pret");
        QTest::addColumn<QVariant>("rama");
        QTest::addColumn<QVariant>("restaurare");
        QTest::addColumn<double>("retineri");
        QTest::addColumn<double>("plata");
        QTest::addColumn<double>("rate"); // the standard rate of the auction's day
        // commission 1000, its VAT 190, resale right 150 in every row
        // 1000 + 190 + 150 + 100 x 1,24 = 1464
        QTest::newRow("frame with VAT") << 10000.0 << QVariant(100.0) << QVariant(0.0) << 1464.0 << 8536.0 << 24.0;
        // 1000 + 190 + 150 + 100 x 1,21 = 1461
        QTest::newRow("frame with VAT at 21%")
            << 10000.0 << QVariant(100.0) << QVariant(0.0) << 1461.0 << 8539.0 << 21.0;
        // Without frame and restoration only 1000 + 190 + 150 = 1340 is retained, and 10000 - 1340
        // = 8660 is paid. A null must not spoil the sum.
        QTest::newRow("empty amounts count as 0") << 10000.0 << QVariant() << QVariant() << 1340.0 << 8660.0 << 24.0;
        // The frame with VAT is 0.01 x 1.24 = 0.0124 and the restoration 0.005, so the sum is
        // 1340.0174. It is rounded once at the end to 1340.02, and 5000 - 1340.0174 = 3659.9826
        // becomes 3659.98.
        QTest::newRow("four decimals kept until stored")
            << 5000.0 << QVariant(0.01) << QVariant(0.005) << 1340.02 << 3659.98 << 24.0;
    }
    void auctionRetentions()
    {
        QFETCH(double, pret);
        QFETCH(QVariant, rama);
        QFETCH(QVariant, restaurare);
        QFETCH(double, retineri);
        QFETCH(double, plata);
        QFETCH(double, rate);
        // The order is hammer price, commission, its VAT, resale right, frame, restoration, rate.
        // The rate applies to the frame alone: the commission's VAT arrives ready-made and the
        // restoration is added as it is.
        const AuctionSettlement s = auctionSettlement(pret, 1000.0, 190.0, 150.0, rama, restaurare, rate);
        QCOMPARE(s.retineri, retineri);
        QCOMPARE(s.dePlata, plata);
    }

    // "din Licitatii": the consignor's delivered lots, adjusted and ticked in
    // the dialog, become the self-invoice's positions; the editor comes back
    // on the invoice.
    void auctionSelfInvoice()
    {
        invoices::TfrmFurnizorFactFI* ed = invoice("LIC-1", "POPESCU ION", "Lei", "Autofacturare");
        // Filled inside the dialog's callback and compared after it has closed. Capturing them by
        // reference is sound because trigger() returns only when the dialog is done.
        QString listed, afterEdit, overdrawn;
        QStringList warned;
        test::whenModal("Tfrmdoc_sursa_licitatie", [&](ui::Form* form) {
            auto* d = static_cast<Tfrmdoc_sursa_licitatie*>(form);
            QVERIFY(d->chkDispozitiePlata->isChecked());
            listed = test::gridColumn(d->grid(), "articol").join(u'|');
            // retentions beyond the hammer price are kept, with a warning naming the lot
            QVERIFY(d->dataset()->locate("articol", QStringLiteral("Peisaj de iarna, ulei pe panza")));
            m_fx.dialogs().clear();
            d->dataset()->edit();
            d->dataset()->setValue("restaurare", 9000.0);
            d->dataset()->post();
            warned = m_fx.dialogs().messages();
            // Read on the program's own connection, because temp_doc_sursa is a work table of that
            // session. The row can be read here since it has just been posted.
            overdrawn = core::dmYRK->pgConn
                            ->scalar("select retineri_deponent || ' ' || de_plata_deponent from temp_doc_sursa "
                                     "where articol = 'Peisaj de iarna, ulei pe panza'")
                            .toString();
            QVERIFY(d->dataset()->locate("articol", QStringLiteral("Natura statica cu flori")));
            d->dataset()->edit();
            d->dataset()->setValue("rama", 50.0);
            // Only this lot is ticked. The landscape was edited and posted too but not selected,
            // so it must not reach the invoice.
            d->dataset()->setValue("selectat", true);
            d->dataset()->post();
            afterEdit = core::dmYRK->pgConn
                            ->scalar("select retineri_deponent || ' ' || de_plata_deponent || ' ' || selectat "
                                     "from temp_doc_sursa where articol = 'Natura statica cu flori'")
                            .toString();
            test::keepScreenshot(d, "auction_lots");
            // The box starts ticked; clearing it must arrive on the lot as da_nu_dispozitie_plata
            // = false, which is read back below.
            d->chkDispozitiePlata->setChecked(false);
            d->pressOk();
        });
        ed->menuAction(QStringLiteral("din Licitatii"))->trigger();
        QCOMPARE(listed, QStringLiteral("Peisaj de iarna, ulei pe panza|Natura statica cu flori"));
        // the frames kept with their VAT at the standard rate of the auction's
        // day (the demo's lots: 21 %): 400 + 76 + 60 + 50 x 1,21 + 250,50 =
        // 847,00, of 4.000,00 hammer price 3.153,00 paid
        QCOMPARE(afterEdit, QStringLiteral("847.00 3153.00 true"));
        // 1.000 + 190 + 150 + 100 x 1,21 + 9.000 = 10.461,00
        QCOMPARE(warned,
                 QStringList{"Atentie! Retinerile lotului \"Peisaj de iarna, ulei pe panza\" din licitatia L26 "
                             "(10461.00) depasesc pretul adjudecat (10000.00): de plata deponentului -461.00."});
        QCOMPARE(overdrawn, QStringLiteral("10461.00 -461.00"));
        // The position carries the hammer price of 4000, not the 3153 to be paid, as one piece
        // without VAT. cod_colet and nr_pachete stay empty because no tourism line is behind it.
        QCOMPARE(positions("LIC-1"), QStringLiteral("Natura statica cu flori 1 4000 0 -/-"));
        // The lot now names the invoice of its consignor. This mark is what keeps it out of the
        // next selection.
        QCOMPARE(q("select nr_doc_deponent || ' ' || da_nu_dispozitie_plata || ' ' || rama from licitatie_lot "
                   "where nr_doc_deponent is not null"),
                 QStringLiteral("LIC-1 false 50.00"));
        QCOMPARE(q("select data_incep || ' ' || data_sf from data_list"), QStringLiteral("2011-01-01 2026-06-10"));
        QCOMPARE(ed->dsDoc->value("nr_doc").toString(), QStringLiteral("LIC-1"));
        QCOMPARE(ed->dsDocPoz->recordCount(), 1);
        QCOMPARE(
            core::dmYRK->pgConn->scalar("select count(*) from pg_tables where tablename = 'temp_doc_sursa'").toInt(),
            0);

        // cancelled: nothing written; the lot already invoiced is not offered again
        test::whenModal("Tfrmdoc_sursa_licitatie", [&](ui::Form* form) {
            auto* d = static_cast<Tfrmdoc_sursa_licitatie*>(form);
            listed = test::gridColumn(d->grid(), "articol").join(u'|');
            form->close();
        });
        ed->menuAction(QStringLiteral("din Licitatii"))->trigger();
        QCOMPARE(listed, QStringLiteral("Peisaj de iarna, ulei pe panza"));
        QCOMPARE(positions("LIC-1"), QStringLiteral("Natura statica cu flori 1 4000 0 -/-"));
    }

    // ------------------------------------------------------------ replica

    void replica()
    {
        invoices::TfrmFurnizorFactFI* ed = invoice("RT-1", "HOTEL GAMA", "Lei");
        m_fx.exec("insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva) "
                  "values (date '2026-06-01', 'FactFI', 'RT-1', 1, 'Cazare', 'BUC', 2, 300, "
                  "o_cota_tva(date '2026-06-01', 1))");
        // Prepares the answer to the date dialog, which must propose the invoice's own date. The
        // new date is captured by value because the inner callback runs only after pick() has
        // returned.
        auto pick = [](const QDate& d) {
            test::whenModal("TfrmAlegeData", [d](ui::Form* form) {
                auto* a = static_cast<importers::TfrmAlegeData*>(form);
                QCOMPARE(a->cxDateEdit1->date(), QDate(2026, 6, 1));
                a->cxDateEdit1->setDate(d);
                a->cxButton1->click();
            });
        };
        pick(QDate(2026, 6, 20));
        m_fx.dialogs().clear();
        ed->menuAction(QStringLiteral("Generare replica factura Turism"))->trigger();
        QCOMPARE(m_fx.dialogs().messages(), QStringList{"Facturile au fost generate!"});
        // The replica's number is the original's with a T added. It is dated 20 June, yet its
        // positions keep the VAT rate of 1 June, copied from the original.
        QCOMPARE(positions("RT-1T"),
                 QStringLiteral("Cazare 2 300 %1 -/-").arg(q("select o_cota_tva(date '2026-06-01', 1)")));
        QCOMPARE(ed->dsDoc->value("nr_doc").toString(), QStringLiteral("RT-1T"));
        QCOMPARE(ed->dsDoc->value("data_doc").toDate(), QDate(2026, 6, 20));

        // a second replica of the same invoice is refused; the editor stays where it was
        ed->setDocumentKey(QDate(2026, 6, 1), QStringLiteral("FactFI"), QStringLiteral("RT-1"));
        ed->reopenDocument();
        pick(QDate(2026, 6, 20));
        m_fx.dialogs().clear();
        ed->menuAction(QStringLiteral("Generare replica factura Turism"))->trigger();
        QCOMPARE(m_fx.dialogs().messages().size(), 1);
        QVERIFY(m_fx.dialogs().messages().first().startsWith(QLatin1String("Nu s-au generat facturi")));
        QVERIFY(m_fx.dialogs().messages().first().contains(QLatin1String("exista deja")));
        QCOMPARE(ed->dsDoc->value("nr_doc").toString(), QStringLiteral("RT-1"));
        // The pattern matches both RT-1 and RT-1T, so 2 means the original and a single replica.
        QCOMPARE(q("select count(*) from doc where nr_doc like 'RT-1%'"), QStringLiteral("2"));
    }

    // ------------------------------------------------------------ reservations

    void toDoList()
    {
        // The two tasks of REZ-T1 are inserted with the later deadline first, so the expected
        // order, 2 August before 11 August, cannot come from the order of insertion.
        m_fx.exec("insert into com_int (com_int, den_comanda, data_incep, data_sf) values "
                  "('REZ-T1', 'Sejur Rimini', date '2026-09-01', date '2026-09-05'), "
                  "('REZ-T2', 'Sejur Antalya', date '2026-10-01', date '2026-10-08')");
        m_fx.exec("insert into to_do_list_ag_turism_rezervare (com_int, operatie, data_limita_rezolvare) values "
                  "('REZ-T1', 'Plata avans hotel', date '2026-08-11'), "
                  "('REZ-T1', 'Confirmare rezervare hotel', date '2026-08-02'), "
                  "('REZ-T2', 'Emitere bilete avion', date '2026-09-17')");
        // The to-do window takes its reservation from the current row of the orders window. That
        // window must therefore be open and standing on REZ-T1 before the list is shown.
        auto* comenzi = m_fx.window<nomenclatures::TfrmCom_int>("TfrmCom_int");
        comenzi->show();
        comenzi->setCautare(QStringLiteral("REZ"), QStringLiteral("com_int"),
                            nomenclatures::CautareComInt::Pozitie::Inceput);
        comenzi->setDoarDeschise(false);
        QVERIFY(comenzi->dataset()->locate("com_int", QStringLiteral("REZ-T1")));
        auto* t = m_fx.window<TfrmToDoListAgTurismRezervare>("TfrmToDoListAgTurismRezervare");
        t->show();
        QCOMPARE(t->lblAgent->text(), QStringLiteral("Agent YRK"));
        QCOMPARE(test::gridColumn(t, "operatie"), (QStringList{"Confirmare rezervare hotel", "Plata avans hotel"}));
        QCOMPARE(test::gridColumn(t, "den_comanda").first(), QStringLiteral("Sejur Rimini"));
        test::keepScreenshot(t, "todo_list");
        // a row added here belongs to the reservation listed
        t->dataset()->append();
        test::whenModal("TfrmToDoListTipOpRezervare", [](ui::Form* form) {
            auto* o = static_cast<nomenclatures::NomenclatureForm*>(form);
            QVERIFY(o->dataset()->locate("operatie", QStringLiteral("Trimitere voucher client")));
            o->pressOk();
        });
        t->runLookup(QStringLiteral("operatie"));
        t->dataset()->setValue("data_limita_rezolvare", QDate(2026, 8, 29));
        t->dataset()->post();
        // The test did not set com_int on the new row; it comes from the reservation the list was
        // opened for. The deadline of 29 August is the latest of the three, so the row also stands
        // last.
        QCOMPARE(q("select com_int from to_do_list_ag_turism_rezervare where operatie = 'Trimitere voucher client'"),
                 QStringLiteral("REZ-T1"));
        QCOMPARE(test::gridColumn(t, "operatie").last(), QStringLiteral("Trimitere voucher client"));
        // Hidden so that the next show() is a real showing: the list follows the orders window
        // when it is shown, and show() on a visible window would do nothing.
        t->hide();
        // another reservation, another list
        QVERIFY(comenzi->dataset()->locate("com_int", QStringLiteral("REZ-T2")));
        t->show();
        QCOMPARE(test::gridColumn(t, "operatie"), QStringList{"Emitere bilete avion"});
        t->hide();
        comenzi->hide();
    }

    void flightImport()
    {
        // One window goes through a sequence of files, and each check builds on the schedule left
        // by the step before. After a refused file the count must still be 4 from the first load.
        auto* f = m_fx.window<TfrmImportCurseAvioaneExcel>("TfrmImportCurseAvioaneExcel");
        f->show();
        test::keepScreenshot(f, "flight_import");
        // The table name has no schema, so on the program's session it resolves to the temporary
        // table of the loaded schedule, which PostgreSQL finds before the one in public.
        const QString acurse =
            QStringLiteral("select coalesce(zi, '-') || ' ' || coalesce(nrcursa, '-') || ' ' || coalesce(sosire, '-') "
                           "from acurse_avion order by zi, nrcursa");
        // Clears the messages, prepares the answer to the file dialog, presses the button and
        // returns just the messages of this import. An empty path stands for a dialog that was
        // cancelled.
        auto import = [&](const QString& path) {
            m_fx.dialogs().clear();
            m_fx.dialogs().answerFile(path);
            f->btnImporta->click();
            return m_fx.dialogs().messages();
        };
        QCOMPARE(import(QStringLiteral(YRK_SOURCE_DIR "/db/samples/curse_avion.csv")),
                 QStringList{"Fisierul a fost importat!"});
        QCOMPARE(own("select count(*) from acurse_avion"), QStringLiteral("4"));
        QCOMPARE(own(acurse + " limit 1"), QStringLiteral("2026-07-03 RO301 09:05"));
        // the schedule is the session's own: no other session sees it
        QCOMPARE(q("select count(*) from public.acurse_avion"), QStringLiteral("0"));

        // too wide: refused before the table is touched
        const QStringList wide = import(file("lat.csv", "zi,avion,nrcursa,ruta,plecare,sosire,pret\n"
                                                        "2026-08-01,A321,RO777,OTP-LCA,06:00,08:10,300\n"));
        QCOMPARE(wide.size(), 1);
        QVERIFY2(wide.first().contains(QLatin1String("7 coloane")), qPrintable(wide.first()));
        QCOMPARE(own("select count(*) from acurse_avion"), QStringLiteral("4"));
        // unreadable: refused, the last load kept
        QCOMPARE(
            import(file("vechi.xls", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(64, '\0'))).size(),
            1);
        QCOMPARE(own("select count(*) from acurse_avion"), QStringLiteral("4"));
        // no file chosen
        QCOMPARE(import(QString()), QStringList{"Nu s-a ales niciun fisier..."});

        // the orders of the flights
        m_fx.dialogs().clear();
        f->btnInsereaza->click();
        QCOMPARE(m_fx.dialogs().messages(), QStringList{"Comenzile au fost inserate!"});
        // The order's code is the flight number with the day, RO301-20260703. The departure
        // airport OTP is the first half of the route OTP-ATH, and "Vineri" is right because 3 July
        // 2026 is a Friday.
        QCOMPARE(q("select com_int || ' ' || den_comanda || ' ' || aeroport_plecare || ' ' || ora_sosire || ' ' "
                   "|| zi_din_saptamana || ' ' || emitent_com_int from com_int where com_int like 'RO301-%'"),
                 QStringLiteral("RO301-20260703 Cursa RO301 OTP-ATH A320 OTP 09:05 Vineri YRK"));
        // The pattern covers the first nine days of July 2026, where the four flights of the
        // sample file lie.
        QCOMPARE(q("select count(*) from com_int where com_int like 'RO%-2026070%'"), QStringLiteral("4"));

        // a header only: an empty table and still the success message
        QCOMPARE(import(file("gol.csv", "zi,avion,nrcursa,ruta,plecare,sosire\n")),
                 QStringList{"Fisierul a fost importat!"});
        QCOMPARE(own("select count(*) from acurse_avion"), QStringLiteral("0"));

        // a day that is no date: nothing inserted, the server's word after the message
        import(file("rau.csv", "zi,avion,nrcursa,ruta,plecare,sosire\nluni,A320,RO901,OTP-ATH,07:00,09:00\n"));
        m_fx.dialogs().clear();
        f->btnInsereaza->click();
        QCOMPARE(m_fx.dialogs().messages().size(), 1);
        QVERIFY(m_fx.dialogs().messages().first().startsWith(QLatin1String("Nu s-au inserat comenzile")));
        QVERIFY(m_fx.dialogs().messages().first().contains(QLatin1String("RO901")));
        QCOMPARE(q("select count(*) from com_int where com_int like 'RO901%'"), QStringLiteral("0"));

        // Sends the label's signal directly, as a click on its link would. The fixture's shell
        // records which file was to be opened.
        f->labelYrkhelp->linkActivated(QStringLiteral("model"));
        QVERIFY(m_fx.shell().calls().last().file.contains(QLatin1String("help_yrk/ModelImportCurseAvioane.csv")));
    }

    // A clerk who pressed "Insereaza Comenzi" before loading (nothing to
    // insert), then loads his schedule and presses it again, gets his orders:
    // the server's statement reads the schedule just loaded, not the empty
    // table it found the first time, though his session had made a work table
    // of its own before (as a list's chooser does).
    void flightOrdersAfterAnInsertBeforeTheLoad()
    {
        auto* f = m_fx.window<TfrmImportCurseAvioaneExcel>("TfrmImportCurseAvioaneExcel");
        f->show();
        // In PostgreSQL a session gets its temporary schema with its first temporary table. Here
        // the schema exists before the first insertion, and the schedule's table appears in it
        // only later, which is the order of events this test is about.
        core::dmYRK->pgConn->exec(QStringLiteral("create temp table temp_mag_listare (magazie text)"));
        m_fx.dialogs().clear();
        f->btnInsereaza->click();
        QCOMPARE(m_fx.dialogs().messages(), QStringList{"Comenzile au fost inserate!"});
        // The insertion reported success and made no orders, because the schedule it found was
        // empty. The second press must not repeat that result.
        QCOMPARE(q("select count(*) from com_int where com_int like 'RO%-2026070%'"), QStringLiteral("0"));
        m_fx.dialogs().clear();
        m_fx.dialogs().answerFile(QStringLiteral(YRK_SOURCE_DIR "/db/samples/curse_avion.csv"));
        f->btnImporta->click();
        f->btnInsereaza->click();
        QCOMPARE(m_fx.dialogs().messages(), QStringList({"Fisierul a fost importat!", "Comenzile au fost inserate!"}));
        QCOMPARE(q("select count(*) from com_int where com_int like 'RO%-2026070%'"), QStringLiteral("4"));
    }

    // Clerk A loads his schedule and leaves it waiting; clerk B loads his own
    // and inserts its orders; then A inserts: each clerk's orders are those
    // of his own schedule, issued by him.
    void twoClerksInsertTheirOwnFlights()
    {
        // Gives the test two sets of database connections, each belonging to one clerk. The listed
        // connections are the ones whose open transactions are counted further down.
        test::TwoClerks<core::TdmYRK> clerks(m_fx.database(), core::dmYRK, [](core::TdmYRK& m) {
            return QList<db::Connection*>{m.conYRK, m.pgConn, m.pgConnGrid};
        });
        auto* a = m_fx.window<TfrmImportCurseAvioaneExcel>("TfrmImportCurseAvioaneExcel");
        a->show();
        m_fx.dialogs().clear();
        m_fx.dialogs().answerFile(QStringLiteral(YRK_SOURCE_DIR "/db/samples/curse_avion.csv"));
        a->btnImporta->click();
        clerks.as(1, [&] {
            // The issuer is a global of the process, not of a session, so it has to be switched by
            // hand for clerk B. The guard restores it on leaving the block, also after an early
            // return; otherwise A's orders would be issued as YRK_EN.
            const QString issuer = core::gEmitent;
            const auto back = qScopeGuard([issuer] { core::gEmitent = issuer; });
            core::gEmitent = QStringLiteral("YRK_EN");
            // B's window is a local of this block. Declared after the guard, it is destroyed
            // before the issuer is switched back.
            TfrmImportCurseAvioaneExcel b;
            m_fx.dialogs().answerFile(file("b.csv", "zi,avion,nrcursa,ruta,plecare,sosire\n"
                                                    "2026-08-01,A321,RO777,OTP-LCA,06:00,08:10\n"));
            b.btnImporta->click();
            b.btnInsereaza->click();
        });
        // Neither clerk may leave a transaction open: it could hold locks the other one runs into.
        QCOMPARE(clerks.openTransactions(0), 0);
        QCOMPARE(clerks.openTransactions(1), 0);
        // B's insertion made B's order only; A's schedule still waits for A.
        QCOMPARE(q("select com_int || ' ' || emitent_com_int from com_int where com_int like 'RO%-2026%' "
                   "order by com_int"),
                 QStringLiteral("RO777-20260801 YRK_EN"));
        QCOMPARE(own("select count(*) from acurse_avion"), QStringLiteral("4"));
        a->btnInsereaza->click();
        // The messages of both clerks come in one list, in the order of the clicks: A loads, B
        // loads, B inserts, A inserts.
        QCOMPARE(m_fx.dialogs().messages(),
                 QStringList({"Fisierul a fost importat!", "Fisierul a fost importat!", "Comenzile au fost inserate!",
                              "Comenzile au fost inserate!"}));
        // A's four orders carry YRK and B's one carries YRK_EN. Had both read a common schedule,
        // RO777 would appear under A or A's flights under B.
        QCOMPARE(q("select com_int || ' ' || aeroport_destinatie || ' ' || emitent_com_int from com_int "
                   "where com_int like 'RO%-2026%' order by com_int"),
                 QStringLiteral("RO301-20260703 ATH YRK|RO302-20260703 OTP YRK|RO411-20260705 PMI YRK|"
                                "RO412-20260705 OTP YRK|RO777-20260801 LCA YRK_EN"));
        QCOMPARE(q("select count(*) from public.acurse_avion"), QStringLiteral("0"));
    }

    // The menu entries and the internal orders' buttons open the windows.
    void reachable()
    {
        // Windows are opened by name, so a missing registration would not stop the program from
        // compiling. The name is passed as the message so that a failure says which one is absent.
        for (const char* c :
             {"TfrmVoucher_turism", "TfrmVoucher_turism_Cauta", "TfrmAnalizaVouchere_turism",
              "TfrmToDoListAgTurismRezervare", "TfrmImportCurseAvioaneExcel", "TfrmBilete", "TfrmFurnizorSelect",
              "TfrmFurnizoriDinTurism", "TfrmTurismFurnizori", "Tfrmdoc_sursa_licitatie"})
            QVERIFY2(ui::FormRegistry::instance().isRegistered(QString::fromLatin1(c)), c);
        auto* comenzi = m_fx.window<nomenclatures::TfrmCom_int>("TfrmCom_int");
        QVERIFY(comenzi->findChild<QPushButton*>("btnToDoList")->isEnabled());
        QVERIFY(comenzi->findChild<QPushButton*>("btnImportCurseAvioane")->isEnabled());
        // These texts are the keys the tests above pass to menuAction(); a reworded menu entry has
        // to be changed in both places.
        for (const char* a : {"din Licitatii", "din Clienti Turism", "Generare replica factura Turism"})
            QVERIFY2(docbase::ActionRegistry::instance().contains(QString::fromLatin1(a)), a);
    }
};

// Provides the program's entry point for this class. The moc output is included after it because a
// class with Q_OBJECT defined in a .cpp file needs its generated code in the same translation
// unit.
YRK_TEST_MAIN(TstTravel)
#include "tst_travel.moc"
