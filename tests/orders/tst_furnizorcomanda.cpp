// The older supplier order editor: its list of orders after a date, the
// date of every save, the date pickers, the order emptied after being
// unlinked (all or nothing), the generated documents, the report project's
// order and its mail; and the two small lists of the orders: the routes and
// the partner's orders and contracts valid at a date.

#include "core/errorreport.h"
#include "core/globals.h"
#include "invoices/invoicefixture.h"
#include "nomenclatures/frmsalsearchall.h"
#include "nomenclatures/nomenclatureform.h"
#include "orders/frmfurnizorcomanda.h"
#include "orders/orderactions.h"
#include "orders/orderlists.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"
#include "platform/report/recordingreportrunner.h"
#include "services/mail/frmmailutilities.h"
#include "services/mail/smtpsink.h"
#include "support/gridtyping.h"
#include "support/testmain.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace yrk;
using orders::TfrmFurnizorComanda;
using test::ScriptedChooser;

// Drives the supplier order editor as a user would and judges it by what it leaves behind: the
// recorded dialog messages, the editor's datasets and the rows read back from the database. Before
// each test init() starts the fixture and takes the editor from the form registry; cleanup()
// undoes this in reverse. Most editor tests call stand() to show the form and select an order,
// then run a menu entry or change a field. A test on an order older than the default list start
// must widen core::gNrZilePrezentareDoc before stand() shows the form. The last tests open the
// route and order/contract choosers directly, without the editor.
class TstFurnizorComanda : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listStartsAfterItsDate();
    void everySaveMovesTheChronoDate();
    void currencyTakenBeforeItsRate_data();
    void currencyTakenBeforeItsRate();
    void datePickersShowTodayAndWriteWhenPicked();
    void emptyingUnlinksAndDeletesTheLines();
    void emptyingFailingMidwayLeavesEveryRow();
    void emptyingRefusedAtAnUnlinkStepNamesIt_data();
    void emptyingRefusedAtAnUnlinkStepNamesIt();
    void generatedDocumentsOfAnOrderInTheList();
    void projectPrintAndComponents();
    void projectMail_data();
    void projectMail();
    void componentCopy_data();
    void componentCopy();
    void componentCopyRefusedOnALineWithComponents();
    void typedQuantitiesAreFiniteNumbers_data();
    void typedQuantitiesAreFiniteNumbers();

    void routes();
    void routeWorkPointNeedsTheRight();
    void orderOrContractChooser_data();
    void orderOrContractChooser();

private:
    QStringList rows(const QString& sql) { return m_fx.rows(sql); }
    QString value(const QString& sql) { return m_fx.value(sql); }
    QStringList messages() { return m_fx.dialogs().messages(); }
    void stand(const QString& nr);

    test::InvoiceFixture m_fx;
    // Borrowed from the form registry for the length of one test; cleanup() nulls it before the
    // fixture stops, so it must not be kept or deleted here.
    TfrmFurnizorComanda* m_ed = nullptr;
    // Stands in as the temporary directory of one test; QTemporaryDir removes the folder and its
    // files when reset.
    std::unique_ptr<QTemporaryDir> m_tmp;
    QByteArray m_oldTmp;
};

// Runs once, ahead of every init(), because init() and the tests look their forms up in the
// registry by class name.
void TstFurnizorComanda::initTestCase()
{
    test::registerAllForms();
}

void TstFurnizorComanda::init()
{
    m_tmp = std::make_unique<QTemporaryDir>();
    m_oldTmp = qgetenv("TMPDIR");
    // Qt reads TMPDIR for its temporary path on Unix, so files written there land in this test's
    // own folder. It is set before the fixture starts, and projectMail() relies on it when it
    // checks where the generated file lies.
    qputenv("TMPDIR", m_tmp->path().toLocal8Bit());
    m_fx.start();
    core::gSchimbarePunctLucru = true;
    core::gNrZilePrezentareDoc = 3; // the list starts after 12.03.2024
    m_ed = ui::FormRegistry::instance().get<TfrmFurnizorComanda>(QStringLiteral("TfrmFurnizorComanda"));
}

// The order matters: the editor pointer is dropped first, the fixture stops while TMPDIR still
// names an existing folder, and only then is the variable put back and the folder deleted.
void TstFurnizorComanda::cleanup()
{
    m_ed = nullptr;
    m_fx.stop();
    qputenv("TMPDIR", m_oldTmp);
    m_tmp.reset();
}

// Shows the editor if it is hidden and moves its order list to the given number. The order must
// fall inside the list's period or locate() fails. Messages recorded so far are cleared at the
// end, so a test compares only what its own action says; the tests script their dialog answers
// after this call.
void TstFurnizorComanda::stand(const QString& nr)
{
    if (!m_ed->isVisible())
        m_ed->show();
    QVERIFY(m_ed->dsDoc->locate(QStringLiteral("nr_doc"), nr));
    m_fx.dialogs().clear();
}

void TstFurnizorComanda::listStartsAfterItsDate()
{
    m_ed->show();
    // The fixture's day is 15.03.2024 and init() asks for 3 days, so the start is 15 - 3 = 12
    // March. The start day itself is excluded.
    QCOMPARE(m_ed->dupa(), QDate(2024, 3, 12));
    QStringList nrs;
    for (int i = 0; i < m_ed->dsDoc->recordCount(); ++i) {
        // Record numbers start at 1 while the loop counts from 0.
        m_ed->dsDoc->setRecNo(i + 1);
        nrs << m_ed->dsDoc->value("nr_doc").toString();
    }
    // OB-101 is dated on the start: left out.
    QCOMPARE(nrs, QStringList{"DC-101"});
    QCOMPARE(m_ed->lblInregistrare->text(), QStringLiteral("Inreg.1 din 1"));
}

// Saves the same order twice with the clock moved in between, so the stored time can only match if
// the second save stamped it again. The rate is checked along the way: 3 entered together with the
// currency Lei ends in the table as 1.
void TstFurnizorComanda::everySaveMovesTheChronoDate()
{
    stand(QStringLiteral("DC-101"));
    m_ed->dsDoc->edit();
    m_ed->dsDoc->setValue("obs_txt", QStringLiteral("prima"));
    m_ed->dsDoc->setValue("moneda", QStringLiteral("Lei"));
    m_ed->dsDoc->setValue("curs", 3.0);
    m_ed->dsDoc->post();
    m_fx.ui().clock().setNow(QDateTime(QDate(2024, 3, 15), QTime(11, 45)));
    m_ed->dsDoc->edit();
    m_ed->dsDoc->setValue("obs_txt", QStringLiteral("a doua"));
    m_ed->dsDoc->post();
    QCOMPARE(rows("select to_char(data_crono, 'dd.mm.yyyy hh24:mi'), curs::text from doc where nr_doc = 'DC-101'"),
             QStringList{"15.03.2024 11:45|1"});
}

void TstFurnizorComanda::currencyTakenBeforeItsRate_data()
{
    QTest::addColumn<QVariant>("rate"); // the rate chooser's curs_bnr: null = none that day, "cancel"
    QTest::addColumn<QString>("after"); // moneda|curs, in the editor and in the table
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("EUR at its rate") << QVariant(4.9481) << "EUR|4.9481" << QStringList{};
    // A null QVariant that still has the type double: the chooser answers, but with no rate. EUR
    // is then given up again and the starting pair, USD at 4.2, comes back with a message.
    QTest::newRow("EUR without a rate: the order keeps its currency and rate")
        << QVariant(QMetaType(QMetaType::Double)) << "USD|4.2"
        << QStringList{"Completati cursul monedei facturii la data facturii!"};
    QTest::newRow("rate chooser cancelled: the currency taken at 1 stays")
        << QVariant(QStringLiteral("cancel")) << "EUR|1" << QStringList{};
}

// The older editor takes the chosen currency at 1 before it asks the rate;
// a currency with no rate that day is not left on the order at 1.
void TstFurnizorComanda::currencyTakenBeforeItsRate()
{
    QFETCH(QVariant, rate);
    QFETCH(QString, after);
    // The starting pair differs from every other outcome, so the three cases can be told apart:
    // EUR|4.9481 with a rate, USD|4.2 when put back, EUR|1 when the rate chooser is cancelled.
    m_fx.exec(QStringLiteral("update doc set moneda = 'USD', curs = 4.2 where nr_doc = 'DC-101'"));
    stand(QStringLiteral("DC-101"));
    // Both answers must be scripted beforehand, since the choosers are asked inside
    // lookupHeader().
    ScriptedChooser::answerCurrency(QStringLiteral("EUR"), rate);
    m_ed->lookupHeader(QStringLiteral("moneda"));
    QTEST(messages(), "messages");
    db::Dataset& d = *m_ed->dsDoc;
    QCOMPARE(d.value("moneda").toString() + u'|' + QString::number(d.value("curs").toDouble()), after);
    d.post();
    // The cast to float8 prints the shortest form of the number, without padding zeros, so 4.2 in
    // the table reads the same as the text built from the editor's value.
    QCOMPARE(rows("select moneda, curs::float8::text from doc where nr_doc = 'DC-101'"), QStringList{after});
}

void TstFurnizorComanda::datePickersShowTodayAndWriteWhenPicked()
{
    stand(QStringLiteral("DC-101"));
    for (QDateEdit* p : m_ed->dtp)
        QCOMPARE(p->date(), QDate(2024, 3, 15));
    // The pickers show today although the order has no delivery date. Showing it must not write
    // it, so the column is still null here and reads as "-".
    QCOMPARE(value("select coalesce(data_livrare::text, '-') from doc where nr_doc = 'DC-101'"), QStringLiteral("-"));
    // A date the user picks writes the order's field.
    QDateEdit* livrare = m_ed->dtp[6];
    // A widget gets keyboard focus only in an active window, and the focus may arrive through the
    // event loop, hence the waiting check below. The date is set with the picker focused, as it
    // would be when a user picks it.
    QApplication::setActiveWindow(m_ed);
    livrare->setFocus();
    QTRY_VERIFY(livrare->hasFocus());
    livrare->setDate(QDate(2024, 4, 2));
    // Picking the date only puts the order into editing; the table changes with the post that
    // follows.
    QVERIFY(m_ed->dsDoc->isEditing());
    m_ed->dsDoc->post();
    QCOMPARE(value("select data_livrare::text from doc where nr_doc = 'DC-101'"), QStringLiteral("2024-04-02"));
}

void TstFurnizorComanda::emptyingUnlinksAndDeletesTheLines()
{
    core::gNrZilePrezentareDoc = 30;
    // Bases AV-201 on the order, so that there is a doc_baza link to remove and its zero count at
    // the end means something.
    m_fx.exec(
        QStringLiteral("update doc set data_doc_baza = '2024-03-01', tip_doc_baza = 'Cmd_F', nr_doc_baza = 'CF-101' "
                       "where nr_doc = 'AV-201'"));
    stand(QStringLiteral("CF-101"));
    m_fx.dialogs().answerQuestion(true);
    m_ed->runEntry(QStringLiteral("Stergere Comanda"));
    QCOMPARE(messages(), QStringList{"Aceasta functie este ireversibila! Sigur doriti stergerea comenzii?"});
    // Five counts in one row: the order's header, its lines, the documents recorded as made from
    // it, the lines taken from it and the documents based on it. The expected 1|0|0|0|0 says that
    // the header stays and everything else is removed or unlinked.
    QCOMPARE(rows("select (select count(*) from doc where nr_doc = 'CF-101') || '|' || "
                  "(select count(*) from doc_poz where nr_doc = 'CF-101') || '|' || "
                  "(select count(*) from doc_creare where nr_doc_sursa = 'CF-101') || '|' || "
                  "(select count(*) from doc_poz where nr_doc_initial = 'CF-101') || '|' || "
                  "(select count(*) from doc where nr_doc_baza = 'CF-101')"),
             QStringList{"1|0|0|0|0"});
    QVERIFY(m_ed->dsDocPoz->isEmpty());
}

// Proves that the unlinking and the delete share one transaction: the delete comes last, so by the
// time it fails the earlier steps have already run and must be rolled back.
void TstFurnizorComanda::emptyingFailingMidwayLeavesEveryRow()
{
    core::gNrZilePrezentareDoc = 30;
    // The last step, the delete of the lines, fails on the server.
    m_fx.exec(QStringLiteral(R"(
create function t_refuz() returns trigger language plpgsql as $$
begin raise exception 'pozitia % este blocata', old.scv; end $$;
create trigger t_refuz before delete on doc_poz for each row when (old.nr_doc = 'CF-101') execute function t_refuz();
)"));
    stand(QStringLiteral("CF-101"));
    m_fx.dialogs().answerQuestion(true);
    m_ed->runEntry(QStringLiteral("Stergere Comanda"));
    const QStringList m = messages();
    // The three are the confirmation question, the server's own error and the refusal. The trigger
    // fires per row and raises on the first line deleted, which is why the text names position 1.
    QCOMPARE(m.size(), 3);
    QVERIFY2(m.at(1).contains(QStringLiteral("pozitia 1 este blocata")), qPrintable(m.at(1)));
    QCOMPARE(m.at(2), QStringLiteral("Se refuza stergerea comenzii !"));
    // Nothing of the earlier unlinking stands.
    QCOMPARE(rows("select (select count(*) from doc_poz where nr_doc = 'CF-101') || '|' || "
                  "(select count(*) from doc_creare where nr_doc_sursa = 'CF-101') || '|' || "
                  "(select count(*) from doc_poz where nr_doc_initial = 'CF-101')"),
             QStringList{"2|1|2"});
    // The editor must agree with the table after the rollback and still show both lines.
    QCOMPARE(m_ed->dsDocPoz->recordCount(), 2);
}

// Each unlinking step refused on the server: its own sentence, then the
// refusal; the steps before it are undone with it and the lines stay.
void TstFurnizorComanda::emptyingRefusedAtAnUnlinkStepNamesIt_data()
{
    // The text is spliced between the trigger's name and its function. Its "when" condition limits
    // the failure to rows tied to CF-101, so each case stops exactly one step and leaves other
    // statements alone.
    QTest::addColumn<QString>("trigger"); // on which table and event, for the order's rows
    QTest::addColumn<QString>("said");
    QTest::newRow("the documents made from it")
        << "before delete on doc_creare for each row when (old.nr_doc_sursa = 'CF-101')"
        << "Nu se poate sterge aceasta comanda din doc_creare";
    QTest::newRow("the documents based on it") << "before update on doc for each row when (old.nr_doc_baza = 'CF-101')"
                                               << "Nu se poate elimina aceasta comanda din doc_baza";
    QTest::newRow("the lines taken from it")
        << "before update on doc_poz for each row when (old.nr_doc_initial = 'CF-101')"
        << "Nu se poate elimina aceasta comanda din doc_initial";
}

void TstFurnizorComanda::emptyingRefusedAtAnUnlinkStepNamesIt()
{
    QFETCH(QString, trigger);
    QFETCH(QString, said);
    core::gNrZilePrezentareDoc = 30;
    // Without this link no doc row would name CF-101 as its base, the trigger of the second case
    // would never fire and the order would be emptied.
    m_fx.exec(
        QStringLiteral("update doc set data_doc_baza = '2024-03-01', tip_doc_baza = 'Cmd_F', nr_doc_baza = 'CF-101' "
                       "where nr_doc = 'AV-201'"));
    // A plain "create" without "or replace": each data row needs a database that does not yet hold
    // t_refuz.
    m_fx.exec(QStringLiteral("create function t_refuz() returns trigger language plpgsql as $$ "
                             "begin raise exception 'refuzat'; end $$; "
                             "create trigger t_refuz %1 execute function t_refuz();")
                  .arg(trigger));
    // One query for the state before and after, so the test compares the two and does not depend
    // on fixed counts. It covers the lines and all three kinds of link, whichever step is refused.
    const QString links = QStringLiteral("select (select count(*) from doc_poz where nr_doc = 'CF-101') || '|' || "
                                         "(select count(*) from doc_creare where nr_doc_sursa = 'CF-101') || '|' || "
                                         "(select count(*) from doc where nr_doc_baza = 'CF-101') || '|' || "
                                         "(select count(*) from doc_poz where nr_doc_initial = 'CF-101')");
    const QStringList before = rows(links);
    stand(QStringLiteral("CF-101"));
    m_fx.dialogs().answerQuestion(true);
    m_ed->runEntry(QStringLiteral("Stergere Comanda"));
    QCOMPARE(messages(), (QStringList{"Aceasta functie este ireversibila! Sigur doriti stergerea comenzii?", said,
                                      "Se refuza stergerea comenzii !"}));
    QCOMPARE(rows(links), before);
    QCOMPARE(m_ed->dsDocPoz->recordCount(), 2);
}

void TstFurnizorComanda::generatedDocumentsOfAnOrderInTheList()
{
    core::gNrZilePrezentareDoc = 30;
    // A note made from the order that is gone since: not listed.
    m_fx.exec(QStringLiteral(
        "insert into doc_creare (data_doc, tip_doc, nr_doc, data_doc_sursa, tip_doc_sursa, nr_doc_sursa) "
        "select '2024-03-07', 'AVZ_F', 'AV-202', '2024-03-01', 'Cmd_F', 'CF-101'"));
    // With the AV-202 document gone, AV-201 is the one document made from the order that still
    // exists, which gives the single record expected below.
    m_fx.exec(QStringLiteral("delete from doc where nr_doc = 'AV-202'"));
    stand(QStringLiteral("CF-101"));
    m_ed->runEntry(QStringLiteral("Documente Generate"));
    // Read after runEntry(), which returns while the search window is still open; the pointer is
    // tested before it is used.
    nomenclatures::TfrmSalSearchAll* f = m_ed->frmCauta_facturi;
    QVERIFY(f && f->isVisible());
    QCOMPARE(f->windowTitle(), QStringLiteral("Cauta facturi"));
    QCOMPARE(f->dsSearch()->recordCount(), 1);
    QCOMPARE(f->dsSearch()->value("nr_doc").toString(), QStringLiteral("AV-201"));
}

void TstFurnizorComanda::projectPrintAndComponents()
{
    // the program's own report project, found as the program finds it
    const QString previousDir = QDir::currentPath();
    // The report project is looked for relative to the current directory, so the test moves to the
    // source tree. The guard on the next lines moves back even when a failed check returns early.
    QDir::setCurrent(QStringLiteral(YRK_SOURCE_DIR));
    const auto back = qScopeGuard([&] { QDir::setCurrent(previousDir); });
    report::InstallRecordingReportRunner runner;
    // The checks below read the text of each run, not just which layout was asked for, so the
    // recording runner has to render.
    runner->setRendering(true);
    m_fx.exec(QStringLiteral("update raport_tipizate set discontinued = true where tipizat = 'Cmd_F'"));
    stand(QStringLiteral("DC-101"));
    m_ed->runEntry(QStringLiteral("PrintComanda"));
    m_ed->runEntry(QStringLiteral("PrintCdaMedia"));
    // Joined into one string so that a failure prints every unexpected message at once.
    QCOMPARE(messages().join(QStringLiteral(" / ")), QString());
    QCOMPARE(runner->count(), 2);
    QCOMPARE(runner->runs().at(0).request.layout, QStringLiteral("Report1"));
    QVERIFY(runner->runs().at(0).text.contains(QStringLiteral("Set cafea cadou")));
    QVERIFY(runner->runs().at(0).text.contains(QStringLiteral("DELTA CONSTRUCT SRL")));
    // The second entry uses another layout of the project, and its text reaches down to the
    // components: the tea is a part of the gift set on the order's line, not an ordered article.
    QCOMPARE(runner->runs().at(1).request.layout, QStringLiteral("DB_MEDIA"));
    QVERIFY(runner->runs().at(1).text.contains(QStringLiteral("Ceai d'Orient 50g")));
}

void TstFurnizorComanda::projectMail_data()
{
    QTest::addColumn<QString>("nr");
    QTest::addColumn<QStringList>("sinkOptions");
    QTest::addColumn<QString>("message");
    // The number of rows expected in doc_email: a mail is recorded there only when it was really
    // sent.
    QTest::addColumn<int>("rows");
    QTest::newRow("sent") << "OB-101" << QStringList() << "e-Mail transmis" << 1;
    QTest::newRow("recipient refused") << "OB-101" << QStringList{"--reject-rcpt"}
                                       << "Eroare trimitere! e-Mail netransmis!" << 0;
    QTest::newRow("supplier without address")
        << "DC-101" << QStringList() << "Eroare trimitere! e-Mail netransmis!" << 0;
}

void TstFurnizorComanda::projectMail()
{
    QFETCH(QString, nr);
    QFETCH(QStringList, sinkOptions);
    QFETCH(QString, message);
    // This local hides the member function rows() for the rest of the test, so the queries below
    // go through value().
    QFETCH(int, rows);
    // OB-101 is dated 12 March, the excluded start day of the default 3-day list, so a wider
    // period is needed to select it.
    core::gNrZilePrezentareDoc = 30;
    const QString previousDir = QDir::currentPath();
    QDir::setCurrent(QStringLiteral(YRK_SOURCE_DIR));
    const auto back = qScopeGuard([&] { QDir::setCurrent(previousDir); });
    // The local mail server has to be running first, because its port is only known then and is
    // written into the issuer's settings on the next line.
    test::SmtpSink sink(sinkOptions);
    m_fx.exec(QStringLiteral("update emitent set em_outgoing_email_port = %1 where emitent = 'YRK'").arg(sink.port));
    m_fx.exec(
        QStringLiteral("update partener set email_adr = 'sales@obrien.ro' where partener = 'O''BRIEN TRADING SRL'"));
    stand(nr);
    m_ed->runEntry(QStringLiteral("EmailComanda"));
    QCOMPARE(messages(), QStringList{message});
    // The project wrote the order into the user's own print folder.
    QVERIFY(TfrmFurnizorComanda::fisierMail().startsWith(m_tmp->path()));
    // The file is expected in all three cases: the document is generated even when the mail then
    // fails.
    QVERIFY(QFile(TfrmFurnizorComanda::fisierMail()).size() > 0);
    QCOMPARE(value("select count(*) from doc_email"), QString::number(rows));
    if (rows == 1) {
        QCOMPARE(sink.messages().size(), 1);
        QCOMPARE(sink.messages().first().value("rcpt_tos").toArray(), QJsonArray{"sales@obrien.ro"});
        QCOMPARE(sink.messages().first().value("subject").toString(),
                 QStringLiteral("Trimitere Comanda Furnizor prin email"));
        const QJsonArray att = sink.messages().first().value("attachments").toArray();
        QCOMPARE(att.size(), 1);
        QCOMPARE(att.first().toObject().value("filename").toString(), QStringLiteral("cmd_f.pdf"));
    }
}

// ------------------------------------------------------------------ routes and the chooser

namespace {

const QString kComponents =
    QStringLiteral("select scv || '|' || scv_component || '|' || articol || '|' || cant from doc_poz_component "
                   "where nr_doc = 'DC-101' order by scv, scv_component");

} // namespace

void TstFurnizorComanda::componentCopy_data()
{
    QTest::addColumn<QStringList>("ticks");
    QTest::addColumn<bool>("posted");
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<QStringList>("line2"); // the components line 2 ends with
    QTest::newRow("one article: its components times the line's quantity")
        << QStringList{"Set cafea cadou"} << true << QStringList{}
        << QStringList{"2|1|Cafea boabe Zarivo 1kg|3", "2|2|Ceai d'Orient 50g|6"};
    QTest::newRow("none ticked copies nothing") << QStringList{} << true << QStringList{} << QStringList{};
    QTest::newRow("two ticked")
        << QStringList{"Laptop Nordica 15", "Set cafea cadou"} << true
        << QStringList{"trebuie sa alegeti doar un articol, al carui componenta va fi copiata la pozitia comenzii!"}
        << QStringList{};
    // The tick is set but not posted when OK is pressed, so the chooser asks for a commit or
    // rollback and copies nothing.
    QTest::newRow("a tick not written yet")
        << QStringList{"Set cafea cadou"} << false << QStringList{"Tastati Commit sau RollBack..."} << QStringList{};
}

// "nan" or "inf" typed as a line's quantity is refused with the column's name;
// the line keeps what it had.
void TstFurnizorComanda::typedQuantitiesAreFiniteNumbers_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("nan") << "nan";
    QTest::newRow("inf") << "inf";
}

void TstFurnizorComanda::typedQuantitiesAreFiniteNumbers()
{
    QFETCH(QString, typed);
    stand(QStringLiteral("DC-101"));
    const QStringList before = rows("select scv, cant from doc_poz where nr_doc = 'DC-101' order by scv");
    QVERIFY(!before.isEmpty());
    m_fx.dialogs().clear();
    QVERIFY(test::typeIntoCell(m_ed->gridPoz, 0, "cant", typed));
    // Waits, because the message may come only once the event loop has handled the typing.
    QTRY_COMPARE(messages(), QStringList{"'" + typed + "' nu este o valoare valida pentru campul cant"});
    // The refused text is still in the cell editor; Escape abandons it, and the dataset must then
    // be out of editing with the stored quantities unchanged.
    test::escapeCellEditor(m_ed->gridPoz);
    QVERIFY(!m_ed->dsDocPoz->isEditing());
    QCOMPARE(rows("select scv, cant from doc_poz where nr_doc = 'DC-101' order by scv"), before);
}

void TstFurnizorComanda::componentCopy()
{
    QFETCH(QStringList, ticks);
    QFETCH(bool, posted);
    QFETCH(QStringList, said);
    QFETCH(QStringList, line2);
    m_fx.exec(QStringLiteral(R"(
insert into articol_component (articol, scv, articol_component, cant) values ('Laptop Nordica 15', 1, 'Mouse Nordica fara fir', 1);
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva)
values (date '2024-03-13', 'Cmd_F', 'DC-101', 2, 'Set cafea cadou', 'BUC', 3, 45.5, 19);
)"));
    const QStringList before = rows(kComponents);
    stand(QStringLiteral("DC-101"));
    QVERIFY(m_ed->dsDocPoz->locate(QStringLiteral("scv"), 2));
    QCOMPARE(m_ed->gridPoz->toolTip(), QStringLiteral("F1=Vizualizare Componenta; drMouse=Copiere Componenta"));
    auto* chooser = ui::FormRegistry::instance().get<orders::TfrmArticol_component_aleg>(
        QStringLiteral("TfrmArticol_component_aleg"));
    QStringList offered;
    // Queued before the chooser opens and run by the chooser's own event loop, because the right
    // click below returns only after it has closed. That is also why the lambda may capture the
    // test's locals by reference.
    QTimer::singleShot(0, chooser, [&] {
        db::Dataset& ds = *chooser->dataset();
        for (int i = 0; i < ds.recordCount(); ++i) {
            ds.setRecNo(i + 1);
            offered << ds.value("articol").toString() + u'|' + ds.value("selectat").toString();
        }
        for (const QString& a : ticks) {
            QVERIFY(ds.locate(QStringLiteral("articol"), a));
            ds.edit();
            ds.setValue(QStringLiteral("selectat"), true);
            if (posted)
                ds.post();
        }
        chooser->pressOk();
        // A refused choice leaves the chooser open; the buyer gives up.
        if (chooser->isVisible()) {
            // A tick still being edited is dropped before closing, so the chooser does not close
            // on a pending change.
            if (ds.isEditing())
                ds.cancel();
            chooser->close();
        }
    });
    // Emits the grid's signal directly in place of a right click; the whole choice happens inside
    // this call, and the checks start after it.
    emit m_ed->gridPoz->customContextMenuRequested(QPoint(5, 5));
    QCOMPARE(offered, (QStringList{"Laptop Nordica 15|false", "Set cafea cadou|false"}));
    QCOMPARE(messages(), said);
    QCOMPARE(rows(kComponents), before + line2);
}

void TstFurnizorComanda::componentCopyRefusedOnALineWithComponents()
{
    // Line 1 of the demo order has its components already.
    const QStringList before = rows(kComponents);
    QVERIFY(!before.isEmpty());
    stand(QStringLiteral("DC-101"));
    QVERIFY(m_ed->dsDocPoz->locate(QStringLiteral("scv"), 1));
    // No timer is queued this time: the refusal has to come before any chooser opens, as nobody
    // would be there to close it.
    emit m_ed->gridPoz->customContextMenuRequested(QPoint(5, 5));
    QCOMPARE(messages(), QStringList{"Exista componenta pentru articolul de pe aceasta pozitie a comenzii !"});
    QCOMPARE(rows(kComponents), before);
    // The chooser may never have been created or may exist hidden; both mean that it was not
    // opened.
    QVERIFY(!ui::FormRegistry::instance().existing(QStringLiteral("TfrmArticol_component_aleg"))
            || !ui::FormRegistry::instance().existing(QStringLiteral("TfrmArticol_component_aleg"))->isVisible());
}

void TstFurnizorComanda::routes()
{
    auto* f = ui::FormRegistry::instance().get<orders::TfrmRuta>(QStringLiteral("TfrmRuta"));
    // Fires once showModal() is running its event loop; queued any later, it would never get the
    // chance to press OK.
    QTimer::singleShot(0, f, [f] {
        f->dataset()->locate(QStringLiteral("ruta"), QStringLiteral("Bucuresti - Ploiesti"));
        f->pressOk();
    });
    QCOMPARE(f->showModal(), ui::ModalResult::Ok);
    // The retired route is filtered out of the grid.
    QCOMPARE(f->grid()->recordCount(), 3);
    // The table holds 4 routes against 3 in the grid, which shows that the missing one is filtered
    // and not deleted.
    QCOMPARE(value("select count(*) from ruta"), QStringLiteral("4"));
    QCOMPARE(f->chosenRow().value("ruta").toString(), QStringLiteral("Bucuresti - Ploiesti"));
}

void TstFurnizorComanda::routeWorkPointNeedsTheRight()
{
    // Takes away the right that init() grants before every test, so nothing needs restoring here.
    core::gSchimbarePunctLucru = false;
    // The scripted chooser records being shown. Its empty list below proves that the lookup was
    // refused before the work point chooser opened, not cancelled afterwards.
    ScriptedChooser::install(QStringLiteral("TfrmEu_punct_lucru"));
    auto* f = ui::FormRegistry::instance().get<orders::TfrmRuta>(QStringLiteral("TfrmRuta"));
    f->show();
    f->dataset()->first();
    core::runReported([&] { f->runLookup(QStringLiteral("eu_punct_lucru")); });
    QCOMPARE(messages(), QStringList{"Nu sunteti un emitent cu drept de schimbare punct de lucru pe document"});
    QCOMPARE(ScriptedChooser::shown(), QStringList());
    QVERIFY(!f->dataset()->isEditing());
}

void TstFurnizorComanda::orderOrContractChooser_data()
{
    QTest::addColumn<QDate>("data");
    QTest::addColumn<QStringList>("offered");
    // CTR-24 runs through 2024; CTR-23X is cancelled; orders have no period.
    QTest::newRow("inside the contract") << QDate(
        2024, 3, 15) << QStringList{"Cmd_F CF-101", "Cmd_F CF-102", "Cmd_F CF-103", "Contr_F CTR-24"};
    QTest::newRow("the day after it ended")
        << QDate(2025, 1, 1) << QStringList{"Cmd_F CF-101", "Cmd_F CF-102", "Cmd_F CF-103"};
}

void TstFurnizorComanda::orderOrContractChooser()
{
    QFETCH(QDate, data);
    QFETCH(QStringList, offered);
    auto* f = nomenclatures::nomenclatureForm(QStringLiteral("TfrmComanda_ContractF"));
    QVERIFY(f);
    // Both ends of the period are the same day, so the form is asked for what is valid on that
    // single date. The context must be set before the form is shown.
    f->setChooserContext({{QStringLiteral("partener"), QStringLiteral("ALFA DISTRIBUTIE SRL")},
                          {QStringLiteral("data_doc_com1"), data},
                          {QStringLiteral("data_doc_com2"), data}});
    QStringList got;
    QTimer::singleShot(0, f, [&] {
        db::Dataset& ds = *f->dataset();
        for (int i = 0; i < ds.recordCount(); ++i) {
            ds.setRecNo(i + 1);
            got << ds.value("tip_doc").toString() + u' ' + ds.value("nr_doc").toString();
        }
        f->pressOk();
    });
    QCOMPARE(f->showModal(), ui::ModalResult::Ok);
    // The order of the list is not under test. The expected lists are written in sorted order,
    // where "Cmd_F" comes before "Contr_F".
    got.sort();
    QCOMPARE(got, offered);
}

YRK_TEST_MAIN(TstFurnizorComanda)
#include "tst_furnizorcomanda.moc"
