// The report catalogue: its filter by state and class, the class list, the
// double click, the dispatch of each kind of code (the form it shows and how,
// the message, or silence) and the Intrastat XML export.

#include "core/corefixture.h"
#include "core/dmyrk.h"
#include "core/globals.h"
#include "listbase/listform.h"
#include "platform/soap/fakesoaptransport.h"
#include "reports/frmdialoglistadeclaratieintrastat.h"
#include "reports/frmraport.h"
#include "reportsfixture.h"
#include "support/testmain.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace yrk;
using test::ModalScript;

// The tests work through the catalogue form, m_fx->raport(). Modal forms are answered by handlers
// queued in m_script before the click that opens them; message and file dialogs, print runs and
// shell calls are recorded by the fixture and compared afterwards.
class TestRaport : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void filterByStateAndClass_data();
    void filterByStateAndClass();
    void classListHasTheClassesOfDiscontinuedReports();
    void doubleClickTogglesOnlyDiscontinued();
    void everyShowStartsFromEveryClassAndCountsTheRows();

    void dispatch_data();
    void dispatch();
    void restAfterBillsPrintsItsStoredListUnshown();
    void upsideDownPeriod_data();
    void upsideDownPeriod();
    void intrastatPrintOutThroughTheReportService();

    void xmlExportOnlyOnTheIntrastatRow();
    void xmlExportCancelled_data();
    void xmlExportCancelled();
    void xmlExportWritesTheChosenMonth();
    void xmlExportThatCannotWriteSaysSo();

private:
    // Declared before the script, so the script is destroyed first even if cleanup() did not do
    // it.
    std::unique_ptr<test::ReportsFixture> m_fx;
    std::unique_ptr<ModalScript> m_script;
};

// Runs before every data row too, not just before every function, so each row of dispatch() meets
// an empty script and dialog and run counts that start at zero.
void TestRaport::init()
{
    m_fx = std::make_unique<test::ReportsFixture>();
    m_script = std::make_unique<ModalScript>();
}

// Runs after failed tests as well. The script is dropped while the fixture it worked with still
// exists.
void TestRaport::cleanup()
{
    m_script.reset();
    m_fx.reset();
}

// ---------------------------------------------------------------------------

void TestRaport::filterByStateAndClass_data()
{
    // "condition" is a piece of SQL that the test puts after "and", so a row without any
    // restriction needs "true" rather than an empty text. For the withdrawn class both states are
    // tried, since its button exists even when only active reports are listed.
    QTest::addColumn<bool>("all");
    QTest::addColumn<QString>("clasa");
    QTest::addColumn<QString>("condition");
    QTest::newRow("active, every class") << false << "Toate Clasele"
                                         << "not discontinued";
    QTest::newRow("every report, every class") << true << "Toate Clasele"
                                               << "true";
    QTest::newRow("active of a class") << false << "Avansuri"
                                       << "not discontinued and clasa = 'Avansuri'";
    QTest::newRow("every report of a class") << true << "Avansuri"
                                             << "clasa = 'Avansuri'";
    QTest::newRow("active of a withdrawn class") << false << "Arhiva"
                                                 << "not discontinued and clasa = 'Arhiva'";
    QTest::newRow("every report of a withdrawn class") << true << "Arhiva"
                                                       << "clasa = 'Arhiva'";
}

void TestRaport::filterByStateAndClass()
{
    QFETCH(bool, all);
    QFETCH(QString, clasa);
    QFETCH(QString, condition);
    reports::TfrmRaport& r = m_fx->raport();
    (all ? r.rbAll : r.rbActive)->click();
    // The state was clicked first and the class comes second, so the list is right only if
    // choosing a class keeps the state filter. Buttons are found by their text; for "Toate
    // Clasele" this clicks the button already chosen.
    for (QRadioButton* b : r.classButtons())
        if (b->text() == clasa)
            b->click();
    QStringList listed;
    // The rows are collected in the order of the dataset and compared with an SQL list sorted by
    // den_raport, so a wrong order fails as well as a wrong filter.
    for (r.dsRaport->first(); !r.dsRaport->eof(); r.dsRaport->next())
        listed << r.dsRaport->value("raport").toString();
    const QStringList expected = m_fx->column("select raport from raport where aplicatie = 'Furnizori' and " + condition
                                              + " order by den_raport");
    QCOMPARE(listed, expected);
}

// The first button stands for every class and is not in the table, so it is checked apart and the
// rest is compared from the second one on. The SQL has no condition on "discontinued", which is
// what brings in the classes whose reports are all withdrawn.
void TestRaport::classListHasTheClassesOfDiscontinuedReports()
{
    QStringList classes;
    for (QRadioButton* b : m_fx->raport().classButtons())
        classes << b->text();
    // value(0) gives an empty text on an empty list, so a missing button fails the comparison
    // instead of reading outside the list.
    QCOMPARE(classes.value(0), QString("Toate Clasele"));
    QVERIFY(classes.contains("Arhiva"));
    QCOMPARE(classes.mid(1), m_fx->column("select distinct clasa from raport where aplicatie = 'Furnizori' "
                                          "and clasa is not null order by clasa"));
    // The state of a fresh showing: every class, active reports only.
    QVERIFY(m_fx->raport().classButtons().value(0)->isChecked());
    QVERIFY(m_fx->raport().rbActive->isChecked());
}

void TestRaport::doubleClickTogglesOnlyDiscontinued()
{
    reports::TfrmRaport& r = m_fx->raport();
    m_fx->selectCode("FurnCmdTr");
    // A double click on another column must leave the dataset in Browse; only the "discontinued"
    // column starts an edit.
    r.cellDoubleClicked("den_raport");
    QCOMPARE(r.dsRaport->state(), db::Dataset::Browse);
    r.cellDoubleClicked("discontinued");
    // The double click both opens the edit and turns the value over, here from false to true, but
    // only in the dataset's row buffer. The two queries below show the table before and after
    // post().
    QCOMPARE(r.dsRaport->state(), db::Dataset::Edit);
    QCOMPARE(r.dsRaport->value("discontinued").toBool(), true);
    // Left unposted until the navigator's post.
    QCOMPARE(m_fx->column("select discontinued::text from raport where raport = 'FurnCmdTr'"), QStringList{"false"});
    r.dsRaport->post();
    QCOMPARE(m_fx->column("select discontinued::text from raport where raport = 'FurnCmdTr'"), QStringList{"true"});
}

void TestRaport::everyShowStartsFromEveryClassAndCountsTheRows()
{
    reports::TfrmRaport& r = m_fx->raport();
    auto* label = r.findChild<QLabel*>("Label1");
    QVERIFY(label);
    // The expected counts are read from the table instead of being written here, so reports added
    // to the demo data do not break the test.
    const QString active = m_fx->column("select count(*) from raport where aplicatie = 'Furnizori' "
                                        "and not discontinued")
                               .value(0);
    const QString ofClass = m_fx->column("select count(*) from raport where aplicatie = 'Furnizori' "
                                         "and not discontinued and clasa = 'Avansuri'")
                                .value(0);
    // The label reads "Inreg.", the position, two blanks, "din" and the count of the filtered
    // rows. Both blanks belong to the text.
    QCOMPARE(label->text(), "Inreg.1  din " + active);
    for (QRadioButton* b : r.classButtons())
        if (b->text() == "Avansuri")
            b->click();
    QCOMPARE(label->text(), "Inreg.1  din " + ofClass);
    // Moving on changes the position but not the count. This needs a class with at least two
    // active reports, which "Avansuri" has to keep.
    r.dsRaport->next();
    QCOMPARE(label->text(), "Inreg.2  din " + ofClass);
    // Shown again, the catalogue lists every class again.
    r.hide();
    r.show();
    // The button and the rows are checked separately, because a button set back without a new
    // filter would still leave the rows of "Avansuri".
    QVERIFY(r.classButtons().value(0)->isChecked());
    QCOMPARE(r.classButtons().value(0)->text(), QString("Toate Clasele"));
    QCOMPARE(QString::number(r.dsRaport->recordCount()), active);
    // ... from its first report, whatever class was chosen before.
    QCOMPARE(label->text(), "Inreg.1  din " + active);
    // The list is sorted by den_raport, so its first row must hold the smallest name among the
    // active reports.
    QCOMPARE(
        r.dsRaport->value("den_raport").toString(),
        m_fx->column("select min(den_raport) from raport where aplicatie = 'Furnizori' and not discontinued").value(0));
}

// ---------------------------------------------------------------------------

void TestRaport::dispatch_data()
{
    // Each row names a code, the forms it must show in order and the messages it must give.
    // "state" is filled only for TfrmListeFurnizori_Balante, the one form whose look depends on
    // the code here; for the others it stays empty. Empty forms together with empty messages mean
    // that the code is accepted in silence.
    QTest::addColumn<QString>("aplicatie");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("forms"); // shown modally, in order
    QTest::addColumn<QString>("state");     // of the list form when it was shown
    QTest::addColumn<QStringList>("messages");
    const QString wip = "Functie in curs de elaborare....";
    // The state text joins the visibility of the start date with the caption of the end date. A
    // balance of a period shows both dates, while the balance at a date in the next row hides the
    // start and changes the caption to "Data Sold :".
    QTest::newRow("balance") << "Furnizori"
                             << "FurnBalFD6R2" << QStringList{"TfrmListeFurnizori_Balante"}
                             << "start shown, DataSfirsitBalanta" << QStringList{};
    QTest::newRow("balance at a date") << "Furnizori"
                                       << "FurnSoldAvansD" << QStringList{"TfrmListeFurnizori_Balante"}
                                       << "start hidden, Data Sold :" << QStringList{};
    QTest::newRow("positions at a date") << "Furnizori"
                                         << "FurnRestLeasingC" << QStringList{"TfrmListeFurnLaData"} << ""
                                         << QStringList{};
    QTest::newRow("orders by week") << "Furnizori"
                                    << "FurnCmdTr" << QStringList{"TfrmComF_select"} << "" << QStringList{};
    QTest::newRow("rest after bills") << "Furnizori"
                                      << "FZFNeplFurnEfecteD" << QStringList{"TfrmListRestPlEfecte"} << ""
                                      << QStringList{};
    // With the month dialog cancelled the dispatch ends there: no further form, no message and no
    // print run.
    QTest::newRow("Intrastat print-out, month dialog cancelled")
        << "Furnizori"
        << "DeclaratieIntrastat" << QStringList{"TfrmDialogListaDeclaratieIntrastat"} << "" << QStringList{};
    QTest::newRow("orders accepted silently") << "Furnizori"
                                              << "FurnComenziD" << QStringList{} << "" << QStringList{};
    QTest::newRow("payments of a period")
        << "Furnizori"
        << "FZPlatiFurnD" << QStringList{"TfrmListeFurnizori_PerFin"} << "" << QStringList{};
    // The form is shown for this code too. That it prints nothing appears only after its OK
    // button, which codeWithoutListRunsNothing in the payments test presses.
    QTest::newRow("payments, code without a list")
        << "Furnizori"
        << "FZPlatiContFurnC" << QStringList{"TfrmListeFurnizori_PerFin"} << "" << QStringList{};
    QTest::newRow("purchases of a period")
        << "Furnizori"
        << "FurnIntrCPD10R1" << QStringList{"TfrmListeFurnizori_PerCom"} << "" << QStringList{};
    QTest::newRow("rests to pay") << "Furnizori"
                                  << "FZFNepl30FurnD" << QStringList{"TfrmListeFurnizori_RestComFin"} << ""
                                  << QStringList{};
    // This code is not in the demo catalogue; dispatch() inserts it before selecting it.
    QTest::newRow("unknown supplier code") << "Furnizori"
                                           << "FurnNimic" << QStringList{} << "" << QStringList{wip};
    QTest::newRow("debtor balance after the suppliers' message") << "Furnizori"
                                                                 << "LBalD" << QStringList{} << "" << QStringList{wip};
    // Here the message carries the code itself, unlike the fixed text of the supplier codes.
    QTest::newRow("customer code") << "Clienti"
                                   << "CLNimic" << QStringList{} << ""
                                   << QStringList{"Lista in curs de elaborare. Lista=CLNimic"};
    QTest::newRow("customer code accepted silently") << "Clienti"
                                                     << "LIncantR" << QStringList{} << "" << QStringList{};
    QTest::newRow("costing") << "Postcalcul"
                             << "LPostPerD" << QStringList{} << "" << QStringList{"In curs de elaborare!"};
    QTest::newRow("fixed assets") << "Mijloace Fixe"
                                  << "LMiFix" << QStringList{} << "" << QStringList{};
    QTest::newRow("an application of no section") << "Tezaur"
                                                  << "TZ1" << QStringList{} << "" << QStringList{};
}

void TestRaport::dispatch()
{
    QFETCH(QString, aplicatie);
    QFETCH(QString, code);
    QFETCH(QStringList, forms);
    QFETCH(QString, state);
    QFETCH(QStringList, messages);
    reports::TfrmRaport& r = m_fx->raport();
    // The demo catalogue is used as it is for the supplier codes except FurnNimic; the rest need a
    // row first. "on conflict do nothing" keeps a row that already exists, so a code may be in the
    // table or not.
    if (aplicatie != "Furnizori" || code == "FurnNimic") {
        test::execSql(m_fx->database(), QString("insert into raport (raport, den_raport, aplicatie, clasa) values "
                                                "('%1', 'Lista de proba', '%2', 'Proba') on conflict do nothing")
                                            .arg(code, aplicatie));
        // Both the report list and the class list depend on the application, so both get the new
        // parameter. Hiding and showing the form then makes the catalogue start again from it,
        // before selectCode() looks for the row.
        for (db::Dataset* ds : {r.dsRaport, r.dsRaport_Clasa})
            ds->setParam("aplicatie", aplicatie);
        r.hide();
        r.show();
    }
    // Selected after the optional new showing, because a showing puts the catalogue back on its
    // first report.
    m_fx->selectCode(code);
    QString seen;
    for (const QString& f : forms)
        m_script->expect(f, [&seen](ui::Form& form) {
            // The cast gives null for forms that are not list forms, such as a month dialog, so
            // the pointer is tested before use. The handler writes into "seen" by reference, which
            // is sound because the click below returns before the variable goes out of scope.
            auto* list = qobject_cast<listbase::TListForm*>(&form);
            if (list && form.formName() == "TfrmListeFurnizori_Balante")
                seen = QString("start %1, %2")
                           .arg(list->cxDateEdit1->isVisibleTo(list) ? "shown" : "hidden", list->Label2->text());
            // Every form is cancelled, so this test checks only what is shown; that is also why
            // the number of runs must be 0 for every row.
            form.setModalResult(ui::ModalResult::Cancel);
        });
    r.BitBtn1->click();

    // Compared as a list, so the order of the forms counts and a form missing or shown twice fails
    // as well.
    QCOMPARE(m_script->shownNames(), forms);
    // Catches a modal form that opened without a handler queued for it.
    QCOMPARE(m_script->unexpected(), QStringList());
    QCOMPARE(seen, state);
    QCOMPARE(m_fx->dialogs().messages(), messages);
    QCOMPARE(m_fx->runner().count(), 0);
    // The catalogue keeps the dispatched row.
    QCOMPARE(r.catalogueRow().raport, code);
}

// The counterpart of FZFNeplFurnEfecteD in the dispatch table: that code shows the form, while
// this one prints through the same form without showing it. The form is therefore fetched from the
// registry at the end, to check that it stayed hidden and closed its datasets.
void TestRaport::restAfterBillsPrintsItsStoredListUnshown()
{
    m_fx->selectCode("FZFNeplFurnEfecteC");
    m_fx->raport().BitBtn1->click();
    QCOMPARE(m_script->shownNames(), QStringList());
    QCOMPARE(m_fx->dialogs().messages(), QStringList());
    QCOMPARE(m_fx->runner().count(), 1);
    const report::ReportRequest& req = m_fx->runner().lastRequest();
    QCOMPARE(req.project, QString("rpt_yrk\\Rv_ListRestPlataEfecte.rav"));
    QCOMPARE(req.layout, QString("FZFNeplFurnEfecteC"));
    const report::ReportData* rows = req.connection("RvConRestPlata");
    QVERIFY(rows);
    // Documents whose rest is settled by the expected bills are left out;
    // the summary prints their suppliers' sums, so the rows are read.
    QStringList numbers;
    for (int i = 0; i < rows->rowCount(); ++i)
        numbers << rows->value(i, "nr_doc").toString();
    // Both sides are needed: OL-1002 shows that the report has rows at all, OL-1003 that settled
    // documents are taken out. The message lists the numbers found, for a failure on changed demo
    // data.
    QVERIFY2(numbers.contains("OL-1002"), qPrintable(numbers.join(u' ')));
    QVERIFY(!numbers.contains("OL-1003"));
    const QString text = m_fx->runner().runs().last().text;
    QVERIFY(text.contains("Rest de plata furnizori dupa efecte - centralizat"));
    auto* form = ui::FormRegistry::instance().get<listbase::TListForm>("TfrmListRestPlEfecte");
    QVERIFY(!form->isVisible());
    QVERIFY(!form->dataset("dsRestPlata")->isOpen());
    QVERIFY(!form->dseu()->isOpen());
}

void TestRaport::upsideDownPeriod_data()
{
    // "refused" tells the two outcomes apart: a message with nothing printed or written, or a
    // normal print with the same two dates.
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("form");
    QTest::addColumn<bool>("refused");
    QTest::newRow("supplier balance") << "FurnBal408D"
                                      << "TfrmListeFurnizori_Balante" << true;
    QTest::newRow("purchase journal") << "FurnJurnalCump4R1"
                                      << "TfrmListeFurnizori_PerCom" << true;
    QTest::newRow("payments") << "FZPlatiFurnD"
                              << "TfrmListeFurnizori_PerFin" << true;
    // Two end dates, of invoices and of payments: no period to turn over.
    QTest::newRow("rests, payments counted to an earlier date") << "FZFNeplFurnD"
                                                                << "TfrmListeFurnizori_RestComFin" << false;
}

// A period typed upside down is refused before anything is written.
void TestRaport::upsideDownPeriod()
{
    QFETCH(QString, code);
    QFETCH(QString, form);
    QFETCH(bool, refused);
    // Read before the form opens, so that a refused period can be shown to have left the stored
    // dates as they were.
    const QString before = m_fx->dataList();
    m_fx->selectCode(code);
    m_script->expect(form, [](ui::Form& f) {
        // An unchecked cast: every form named in the data rows must derive from TListForm.
        auto& list = static_cast<listbase::TListForm&>(f);
        // The start is set to 31 March and the end to 1 March 2013, then the OK button is pressed
        // from inside the handler, while the form is still modal.
        list.cxDateEdit1->setDate(QDate(2013, 3, 31));
        list.cxDateEdit2->setDate(QDate(2013, 3, 1));
        list.BitBtn2->click();
    });
    m_fx->raport().BitBtn1->click();
    QCOMPARE(m_script->unexpected(), QStringList());
    if (refused) {
        QCOMPARE(m_fx->dialogs().messages(), QStringList{"Data de inceput trebuie sa fie anterioara datei de sfarsit"});
        QCOMPARE(m_fx->runner().count(), 0);
        QCOMPARE(m_fx->dataList(), before);
    } else {
        // The same two dates are accepted here and lead to exactly one print run.
        QCOMPARE(m_fx->dialogs().messages(), QStringList());
        QCOMPARE(m_fx->runner().count(), 1);
    }
}

void TestRaport::intrastatPrintOutThroughTheReportService()
{
    // The report service is addressed through these globals, so they are set before the dialog
    // opens. No real connection is made, because the fake transport below takes the request.
    core::gEmitent = "YRK";
    core::gParola = "kqz";
    core::gBazaDate = "yrk1";
    core::gProtocolRapoarte = "http";
    core::gServerRapoarte = "127.0.0.1:8081";
    QTemporaryDir temp;
    // The old value is kept so that the guard can put it back; the new folder is deleted with
    // "temp" at the end of the test, together with what was written into it.
    const QByteArray oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", temp.path().toLocal8Bit());
    auto fake = std::make_shared<soap::FakeSoapTransport>();
    soap::setTransport(fake);
    // A guard rather than plain lines at the end, because a failed check returns early and would
    // leave the fake transport and the folder in place for the next test. Declared after "temp",
    // it also runs before the folder is removed.
    const auto back = qScopeGuard([&] {
        soap::setTransport(nullptr);
        qputenv("TMPDIR", oldTmp);
    });
    // The answer is queued before the click, since the request is sent and answered while the
    // click is being handled.
    fake->answer(
        R"(<?xml version="1.0" encoding="UTF-8"?><soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/"><soap:Body><ns2:printRaportDoiParamResponse xmlns:ns2="http://yrkWebReport/"><return>JVBERi0xLjQ=</return></ns2:printRaportDoiParamResponse></soap:Body></soap:Envelope>)");

    m_fx->selectCode("DeclaratieIntrastat");
    m_script->expect("TfrmDialogListaDeclaratieIntrastat", [](ui::Form& f) {
        auto& d = static_cast<reports::TfrmDialogListaDeclaratieIntrastat&>(f);
        // A day in the middle of the month, to show that the whole month is taken: 10.02.2024
        // becomes 01.02.2024 to 29.02.2024, with the leap day.
        d.cxDateEdit1->setDate(QDate(2024, 2, 10));
        d.btnOk->click();
    });
    m_fx->raport().BitBtn1->click();

    QCOMPARE(m_script->shownNames(), QStringList{"TfrmDialogListaDeclaratieIntrastat"});
    QCOMPARE(fake->requests().size(), 1);
    const QString envelope = QString::fromUtf8(fake->lastRequest().envelope);
    QVERIFY2(envelope.contains("<reportName>rDeclaratieIntrastat</reportName>"), qPrintable(envelope));
    QVERIFY(envelope.contains("  where data_doc between '01.02.2024' and '29.02.2024' "));
    // The document must be opened exactly once through the shell; the fixture records the call
    // instead of starting a viewer.
    QCOMPARE(m_fx->lists().shell().calls().size(), 1);
    QCOMPARE(m_fx->lists().shell().calls().value(0).verb.toLower(), QString("open"));
    QVERIFY(m_fx->lists().shell().calls().value(0).file.endsWith("rDeclaratieIntrastat.pdf"));
    // The first 21 characters are the first two dates: 10 for each and one for the blank between
    // them. The Intrastat month goes there, while the payments of a period use the third and
    // fourth.
    QCOMPARE(m_fx->dataList().left(21), QString("2024-02-01 2024-02-29"));
}

// ---------------------------------------------------------------------------

void TestRaport::xmlExportOnlyOnTheIntrastatRow()
{
    const QString before = m_fx->dataList();
    m_fx->selectCode("FurnBal408C");
    m_fx->raport().cxButton1->click();
    QCOMPARE(m_script->shownNames(), QStringList());
    QVERIFY(m_fx->dialogs().calls().isEmpty());
    QCOMPARE(m_fx->dataList(), before);
}

void TestRaport::xmlExportCancelled_data()
{
    // The export asks twice, first for the month and then for the file, and each question can be
    // cancelled. The second row has to accept the month to reach the save dialog.
    QTest::addColumn<bool>("monthAccepted");
    QTest::newRow("month dialog cancelled") << false;
    QTest::newRow("save dialog cancelled") << true;
}

void TestRaport::xmlExportCancelled()
{
    QFETCH(bool, monthAccepted);
    m_fx->selectCode("DeclaratieIntrastat");
    m_script->expect("TfrmDialogListaDeclaratieIntrastat", [monthAccepted](ui::Form& f) {
        if (monthAccepted)
            static_cast<reports::TfrmDialogListaDeclaratieIntrastat&>(f).btnOk->click();
        else
            f.close();
    });
    // An empty file name stands for a cancelled save dialog. It is queued only when that dialog
    // will come.
    if (monthAccepted)
        m_fx->dialogs().answerFile("");
    m_fx->raport().cxButton1->click();
    QCOMPARE(m_script->shownNames(), QStringList{"TfrmDialogListaDeclaratieIntrastat"});
    // The month dialog is a form and is counted by the script; only the save dialog appears among
    // these calls. So there is one call after an accepted month and none after a cancelled one.
    QCOMPARE(m_fx->dialogs().calls().size(), monthAccepted ? 1 : 0);
    QCOMPARE(m_fx->dialogs().messages(), QStringList());
    QVERIFY(!QDir(m_fx->exportDir() + "/DeclIntrastatFiles").exists("DeclaratieIntrastat.xml"));
}

void TestRaport::xmlExportWritesTheChosenMonth()
{
    m_fx->selectCode("DeclaratieIntrastat");
    // The month dialog is accepted as it opens, so the test also fixes the month it offers: the
    // one before today's.
    m_script->expect("TfrmDialogListaDeclaratieIntrastat",
                     [](ui::Form& f) { static_cast<reports::TfrmDialogListaDeclaratieIntrastat&>(f).btnOk->click(); });
    // A name typed without its extension gets ".xml".
    const QString file = m_fx->exportDir() + "/DeclaratieIntrastat.xml";
    m_fx->dialogs().answerFile(m_fx->exportDir() + "/DeclaratieIntrastat");
    m_fx->raport().cxButton1->click();

    // Goes to the first of the month before stepping back: 2024-03-31 gives 2024-03-01 and then
    // 2024-02-01. In January the step leads to December of the year before.
    const QDate month = QDate(m_fx->today().year(), m_fx->today().month(), 1).addMonths(-1);
    QCOMPARE(m_fx->dialogs().calls().value(0).kind, QString("saveFile"));
    // The dialog proposes a file in DeclIntrastatFiles, but the answer lies one folder up; the
    // message must name the chosen file, not the proposed one.
    QCOMPARE(m_fx->dialogs().calls().value(0).text, m_fx->exportDir() + "/DeclIntrastatFiles/DeclaratieIntrastat.xml");
    QCOMPARE(m_fx->dialogs().calls().value(0).filter, QString("XML (*.xml)"));
    QCOMPARE(m_fx->dialogs().messages(), QStringList{"Fisierul se gaseste in " + file});
    QFile f(file);
    // Opened without the Text flag, so the bytes arrive unchanged. The layout separates its lines
    // with a carriage return alone, which the checks below spell out.
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray xml = f.readAll();
    QVERIFY(xml.startsWith("<?xml version=\"1.0\"?>\r<view_declaratie_intrastat>\r  <Row>\r     <data_doc>"));
    QVERIFY(xml.endsWith("  </Row>\r</view_declaratie_intrastat>\r"));
    const QString monthSql = QString("date_trunc('month', data_doc) = date '%1'").arg(month.toString(Qt::ISODate));
    // The view reads the month the dialog wrote.
    const int rows = m_fx->column("select count(*) from view_declaratie_intrastat where " + monthSql).value(0).toInt();
    // Without rows for the month, the comparison of the counts would pass on 0 and 0.
    QVERIFY(rows > 0);
    QCOMPARE(int(xml.count("  <Row>\r")), rows);
    QVERIFY(xml.contains("<nr_doc>AT-5501</nr_doc>"));
    QVERIFY(!xml.contains("<nr_doc>AT-5502</nr_doc>")); // this month's
    QVERIFY(xml.contains("<poz_tarifara>84821010</poz_tarifara>"));
    // From the first to the last day of the month: for 2024-02-01 the end is 2024-03-01 less one
    // day, 2024-02-29.
    QCOMPARE(m_fx->dataList().left(21),
             month.toString(Qt::ISODate) + " " + month.addMonths(1).addDays(-1).toString(Qt::ISODate));
    QVERIFY(!m_fx->raport().dsDeclIntrastat->isOpen());
}

void TestRaport::xmlExportThatCannotWriteSaysSo()
{
    m_fx->selectCode("DeclaratieIntrastat");
    m_script->expect("TfrmDialogListaDeclaratieIntrastat",
                     [](ui::Form& f) { static_cast<reports::TfrmDialogListaDeclaratieIntrastat&>(f).btnOk->click(); });
    const QString folder = m_fx->exportDir() + "/DeclaratieIntrastat.xml";
    // A folder with the name of the file makes the writing fail for every user, even one whom file
    // permissions would not stop.
    QVERIFY(QDir().mkpath(folder));
    m_fx->dialogs().answerFile(folder);
    m_fx->raport().cxButton1->click();
    // The save dialog comes first and the error second; there is no message that the file was
    // written.
    QCOMPARE(m_fx->dialogs().calls().size(), 2);
    QCOMPARE(m_fx->dialogs().calls().value(1).kind, QString("error"));
    // Only the beginning is compared, so the reason after the colon may be worded in any way.
    QVERIFY(m_fx->dialogs().calls().value(1).text.startsWith("Fisierul " + folder + " nu poate fi scris: "));
    // The failure must leave the form usable: the export button enabled again and the dataset
    // closed, just as after a successful export.
    QVERIFY(m_fx->raport().cxButton1->isEnabled());
    QVERIFY(!m_fx->raport().dsDeclIntrastat->isOpen());
}

// As the Q_OBJECT class lives in this .cpp, the moc output is included after the main macro.
YRK_TEST_MAIN(TestRaport)
#include "tst_raport.moc"
