// Procurement requests and offers: the order that started last on every
// showing, another order chosen (its code bound, whatever it holds), the
// lines and messages written with their order, and the print-out of every
// request beside every offer for its article by the templates' count.

#include "core/frmmenufurnizor.h"
#include "core/globals.h"
#include "invoices/invoicefixture.h"
#include "orders/frmcerereaprovizionare.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"
#include "platform/report/recordingreportrunner.h"
#include "platform/ui/dbcontrols.h"
#include "support/testmain.h"

#include <QDir>
#include <QScopeGuard>
#include <QTest>

using namespace yrk;
using orders::TfrmAproviz_msg;
using orders::TfrmCerereAprovizionare;
using test::ScriptedChooser;

// The slots share one fixture and one form pointer: init() starts the fixture and takes the form
// from the registry, cleanup() lets both go, so no slot depends on what an earlier one typed. A
// slot acts through the form, its datasets and its grids, and then rows() asks the database
// directly, which tells a value merely shown from one that was stored.
class TstCerereAprovizionare : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void everyShowingStartsOnTheLatestOrder();
    void anotherOrderIsReadByItsBoundCode();
    void withoutAnyOrderTheListsAreEmpty();
    void newLinesBelongToTheOrderShown();
    void messagesOfTheOrder();
    void printPairsEachRequestWithEachOffer_data();
    void printPairsEachRequestWithEachOffer();
    void printRefusedWhileALineIsUnsaved();

private:
    QStringList rows(const QString& sql) { return m_fx.rows(sql); }
    QStringList messages() { return m_fx.dialogs().messages(); }
    // Rows are read by number through textAt(), not by stepping through the records, and come back
    // in dataset order. An open dataset without rows gives an empty list, so comparing the result
    // checks the count and the order as well as the texts.
    static QStringList column(const db::Dataset& d, const char* field)
    {
        QStringList out;
        for (int i = 0; i < d.recordCount(); ++i)
            out << d.textAt(i, d.field(QString::fromLatin1(field)).index());
        return out;
    }

    test::InvoiceFixture m_fx;
    // Borrowed from the form registry, never deleted here. It can be used only between init() and
    // cleanup().
    TfrmCerereAprovizionare* m_f = nullptr;
};

void TstCerereAprovizionare::initTestCase()
{
    test::registerAllForms();
    // These are the choosers opened by the order button and by the two article and supplier
    // columns. A test queues the row to be chosen with ScriptedChooser::answer() before it
    // triggers the button or the column.
    for (const char* name : {"TfrmCom_int", "TfrmArticol", "TfrmPartener"})
        ScriptedChooser::install(QString::fromLatin1(name));
}

void TstCerereAprovizionare::init()
{
    m_fx.start();
    m_f = ui::FormRegistry::instance().get<TfrmCerereAprovizionare>(QStringLiteral("TfrmCerereAprovizionare"));
}

void TstCerereAprovizionare::cleanup()
{
    // The pointer is dropped before the fixture stops, so nothing in this class still points at a
    // form once its surroundings are gone.
    m_f = nullptr;
    m_fx.stop();
}

void TstCerereAprovizionare::everyShowingStartsOnTheLatestOrder()
{
    // This test goes in through the menu caption, so the caption and the form behind it are
    // checked together; the other tests call show() directly.
    core::frmMenuFurnizor->openMenuEntry(QStringLiteral("Cerere oferta aprovizionare"));
    QVERIFY(m_f->isVisible());
    QCOMPARE(messages(), QStringList());
    // No order has been chosen at this point, so the code can only come from the form's own pick
    // on being shown.
    QCOMPARE(m_f->comanda(), QStringLiteral("TUR-ANTALYA-09"));
    QCOMPARE(m_f->edtComInt->text(), QStringLiteral("TUR-ANTALYA-09"));
    QCOMPARE(m_f->edtDenComanda->text(), QStringLiteral("Sejur Antalya septembrie"));
    QCOMPARE(m_f->edtPunctLucru->text(), QStringLiteral("Sediu Bucuresti"));
    QCOMPARE(column(*m_f->dsCerere, "scv"), (QStringList{"1", "2", "3"}));
    // The list is compared row by row: ALFA DISTRIBUTIE SRL stands twice because it has two
    // offers, first and third.
    QCOMPARE(column(*m_f->dsOferta, "furnizor"),
             (QStringList{"ALFA DISTRIBUTIE SRL", "BETA IMPORT SRL", "ALFA DISTRIBUTIE SRL"}));

    // The answer has to be queued before the click, because the chooser is asked while the click
    // is being handled.
    ScriptedChooser::answer(QStringLiteral("TfrmCom_int"), QVariantMap{{"com_int", "INV-DEPOZIT"}});
    m_f->findChild<QPushButton*>(QStringLiteral("btnCautaComanda"))->click();
    QCOMPARE(m_f->comanda(), QStringLiteral("INV-DEPOZIT"));
    // Closing and showing again must forget INV-DEPOZIT: the chosen order lasts for one showing,
    // and the next starts from the latest order again.
    m_f->close();
    m_f->show();
    QCOMPARE(m_f->comanda(), QStringLiteral("TUR-ANTALYA-09"));
}

void TstCerereAprovizionare::anotherOrderIsReadByItsBoundCode()
{
    // Inside the SQL literals an apostrophe is doubled, so 'O''NEIL-1' stores O'NEIL-1. The
    // apostrophes in the code, the name and the article are the point of the test: a code pasted
    // into a query as it stands would end the literal early and the query would fail.
    m_fx.exec(QStringLiteral("insert into com_int (com_int, den_comanda, data_incep, eu_punct_lucru) "
                             "values ('O''NEIL-1', 'Comanda O''Neil', date '2024-05-01', 'Sediu Bucuresti');"
                             "insert into aproviz_cerere (com_int, scv, articol, data_cerere_aproviz, cant_necesara) "
                             "values ('O''NEIL-1', 1, 'Ceai d''Orient 50g', date '2024-05-02', 30)"));
    m_f->show();
    ScriptedChooser::answer(QStringLiteral("TfrmCom_int"), QVariantMap{{"com_int", "O'NEIL-1"}});
    // The order is chosen explicitly, so the result doesn't depend on which order the form started
    // with.
    m_f->CautaComanda();
    QCOMPARE(messages(), QStringList());
    QCOMPARE(m_f->comanda(), QStringLiteral("O'NEIL-1"));
    QCOMPARE(m_f->edtDenComanda->text(), QStringLiteral("Comanda O'Neil"));
    QCOMPARE(column(*m_f->dsCerere, "articol"), QStringList{"Ceai d'Orient 50g"});
    // Only a request line was inserted for this order, so an empty offer list shows that the
    // offers were read again for the new code and are not left over from the order shown before.
    QCOMPARE(m_f->dsOferta->recordCount(), 0);

    // A cancelled choice keeps the order.
    ScriptedChooser::answer(QStringLiteral("TfrmCom_int"), std::nullopt);
    // With std::nullopt as the answer the chooser returns no row, and CautaComanda() must then
    // leave the code alone instead of emptying it.
    m_f->CautaComanda();
    QCOMPARE(m_f->comanda(), QStringLiteral("O'NEIL-1"));
}

void TstCerereAprovizionare::withoutAnyOrderTheListsAreEmpty()
{
    // CASCADE also empties the tables that refer to com_int by a foreign key. It has to run before
    // show(), because the starting order is looked up on showing.
    m_fx.exec(QStringLiteral("truncate com_int cascade"));
    m_f->show();
    QCOMPARE(messages(), QStringList());
    QCOMPARE(m_f->comanda(), QString());
    QCOMPARE(m_f->edtComInt->text(), QString());
    // Open with no rows is not the same as closed: with an empty order code the queries still run
    // and simply find nothing, so the grids stay usable.
    QVERIFY(m_f->dsCerere->isOpen());
    QCOMPARE(m_f->dsCerere->recordCount(), 0);
    QCOMPARE(m_f->dsOferta->recordCount(), 0);
}

void TstCerereAprovizionare::newLinesBelongToTheOrderShown()
{
    m_f->show();
    // An order other than the starting one is chosen first. Otherwise a new line that took the
    // starting order's code by mistake would pass unnoticed.
    ScriptedChooser::answer(QStringLiteral("TfrmCom_int"), QVariantMap{{"com_int", "INV-DEPOZIT"}});
    m_f->CautaComanda();

    db::Dataset& c = *m_f->dsCerere;
    c.append();
    // The code is already there right after append(), before any field is set; the test never
    // writes com_int itself.
    QCOMPARE(c.value("com_int").toString(), QStringLiteral("INV-DEPOZIT"));
    c.setValue("scv", 1);
    ScriptedChooser::answer(QStringLiteral("TfrmArticol"), QVariantMap{{"articol", "Monitor Nordica 24"}});
    // The column is found by its field name, so moving columns in the grid doesn't break the test.
    // onEllipsis() asks the scripted chooser and brings the article into the line being typed.
    m_f->gridCerere->column(m_f->gridCerere->columnOfField(QStringLiteral("articol"))).onEllipsis();
    c.setValue("data_cerere_aproviz", QDate(2024, 3, 15));
    c.setValue("cant_necesara", 4);
    c.post();

    db::Dataset& o = *m_f->dsOferta;
    o.append();
    ScriptedChooser::answer(QStringLiteral("TfrmPartener"), QVariantMap{{"partener", "O'BRIEN TRADING SRL"}});
    // The supplier has an apostrophe in its name, so it must pass from the chooser through the
    // dataset to the table unchanged.
    m_f->gridOferta->column(m_f->gridOferta->columnOfField(QStringLiteral("furnizor"))).onEllipsis();
    ScriptedChooser::answer(QStringLiteral("TfrmArticol"), QVariantMap{{"articol", "Monitor Nordica 24"}});
    m_f->gridOferta->column(m_f->gridOferta->columnOfField(QStringLiteral("articol"))).onEllipsis();
    o.setValue("data_oferta_aproviz", QDate(2024, 3, 16));
    // The price is given with three decimals on purpose: 119.999 is read back from the table as
    // 120.00, rounded to two decimals, while the quantity 4 comes back with five, as 4.00000.
    o.setValue("pret_oferta", 119.999);
    o.post();

    QCOMPARE(rows("select com_int, scv, articol, data_cerere_aproviz, cant_necesara from aproviz_cerere "
                  "where com_int = 'INV-DEPOZIT'"),
             QStringList{"INV-DEPOZIT|1|Monitor Nordica 24|2024-03-15|4.00000"});
    QCOMPARE(rows("select com_int, furnizor, articol, data_oferta_aproviz, pret_oferta from aproviz_oferta "
                  "where com_int = 'INV-DEPOZIT'"),
             QStringList{"INV-DEPOZIT|O'BRIEN TRADING SRL|Monitor Nordica 24|2024-03-16|120.00"});
    // The latest order's lines were not touched.
    QCOMPARE(rows("select count(*) from aproviz_cerere where com_int = 'TUR-ANTALYA-09'"), QStringList{"3"});
}

void TstCerereAprovizionare::messagesOfTheOrder()
{
    m_f->show();
    auto* msg = ui::FormRegistry::instance().get<TfrmAproviz_msg>(QStringLiteral("TfrmAproviz_msg"));
    QVERIFY(msg);
    // The message form learns its order only from fcomanda, so it must be set before show(), which
    // is when the messages are read.
    msg->fcomanda = m_f->comanda();
    msg->show();
    QCOMPARE(column(*msg->dsMsg, "msg_aproviz"), QStringList{"Cereti oferte pentru apa pana vineri."});
    db::Dataset& d = *msg->dsMsg;
    d.append();
    // Sender and order are filled in on append(); the test supplies just the recipient and the
    // text.
    QCOMPARE(d.value("de_la_cine").toString(), QStringLiteral("YRK"));
    QCOMPARE(d.value("com_int").toString(), QStringLiteral("TUR-ANTALYA-09"));
    d.setValue("catre_cine", QStringLiteral("OPERATOR2"));
    d.setValue("msg_aproviz", QStringLiteral("Am primit doua oferte."));
    d.post();
    msg->close();
    // The reference d is still usable because close() ends the showing and not the form's life;
    // what is checked is that closing the form also closes its query.
    QVERIFY(!d.isOpen());
    // The test never sets data_msg, yet the new message carries 2024-03-15 10:30, the fixture's
    // time. Ordered by that field it comes before the message stored earlier, which is dated
    // 2025-08-06.
    QCOMPARE(rows("select to_char(data_msg, 'YYYY-MM-DD HH24:MI'), de_la_cine, catre_cine, msg_aproviz "
                  "from aproviz_msg where com_int = 'TUR-ANTALYA-09' order by data_msg"),
             (QStringList{"2024-03-15 10:30|YRK|OPERATOR2|Am primit doua oferte.",
                          "2025-08-06 09:30|YRK|OPERATOR2|Cereti oferte pentru apa pana vineri."}));
}

void TstCerereAprovizionare::printPairsEachRequestWithEachOffer_data()
{
    // An empty string means that no template is inserted, and a leading minus that it is inserted
    // as discontinued.
    QTest::addColumn<QString>("templates");
    QTest::addColumn<QString>("layout");
    QTest::newRow("no template: the project's own") << ""
                                                    << "Report1";
    QTest::newRow("one template: its report") << "Report1"
                                              << "Report1";
    QTest::newRow("one withdrawn template: the project's own") << "-Report1"
                                                               << "Report1";
}

void TstCerereAprovizionare::printPairsEachRequestWithEachOffer()
{
    QFETCH(QString, templates);
    QFETCH(QString, layout);
    // Only the emptiness and the first character of the string count here: "-Report1" gives
    // discontinued = true, "Report1" gives false, and the stored report name is Report1 in both
    // cases.
    if (!templates.isEmpty())
        m_fx.exec(QStringLiteral("insert into raport_tipizate (tipizat, raport, den_raport, discontinued) "
                                 "values ('Ce_Of', 'Report1', 'Cerere oferta', %1)")
                      .arg(templates.startsWith(u'-') ? "true" : "false"));
    // The project path in the request is relative, so the test works from the source directory.
    // The scope guard puts the old directory back even when a failed check leaves the function
    // early, which keeps the following tests where they expect to be.
    const QString previousDir = QDir::currentPath();
    QDir::setCurrent(QStringLiteral(YRK_SOURCE_DIR));
    const auto back = qScopeGuard([&] { QDir::setCurrent(previousDir); });
    report::InstallRecordingReportRunner runner;
    // Rendering is switched on because the checks at the end read the text of the print-out, not
    // just the request.
    runner->setRendering(true);
    m_f->show();
    m_f->findChild<QPushButton*>(QStringLiteral("btnListare"))->click();
    QCOMPARE(messages(), QStringList());
    // The count is checked before lastRequest() is used, so there is exactly one run to look at.
    QCOMPARE(runner->count(), 1);
    const report::ReportRequest& r = runner->lastRequest();
    QCOMPARE(r.layout, layout);
    QCOMPARE(r.project, QStringLiteral("rpt_yrk\\Rv_Cerere_Oferta.rav"));
    // Two requests of the water and two offers for it: four pairs; the coffee
    // nobody offered and the tea nobody asked for stay out.
    const report::ReportData* pairs = r.connection(QStringLiteral("dsListareCerere"));
    QVERIFY(pairs);
    // The pairs are compared in order as well: by request number first, then by supplier.
    QStringList got;
    for (int i = 0; i < pairs->rowCount(); ++i)
        got << pairs->value(i, QStringLiteral("scv")).toString() + u'|'
                   + pairs->value(i, QStringLiteral("articol")).toString() + u'|'
                   + pairs->value(i, QStringLiteral("furnizor")).toString();
    QCOMPARE(got, (QStringList{"1|Apa minerala Montebrun 0.5L|ALFA DISTRIBUTIE SRL",
                               "1|Apa minerala Montebrun 0.5L|BETA IMPORT SRL",
                               "2|Apa minerala Montebrun 0.5L|ALFA DISTRIBUTIE SRL",
                               "2|Apa minerala Montebrun 0.5L|BETA IMPORT SRL"}));
    const QString text = runner->runs().last().text;
    QVERIFY2(text.contains(QStringLiteral("CERERE DE OFERTA - APROVIZIONARE")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("TUR-ANTALYA-09")));
    // The two articles without a counterpart must be missing from the printed text too, not only
    // from the rows handed to the report.
    QVERIFY(!text.contains(QStringLiteral("Ceai d'Orient")));
    QVERIFY(!text.contains(QStringLiteral("Cafea boabe")));
    // The print query is closed again.
    QVERIFY(!m_f->dsListareCerere->isOpen());
}

void TstCerereAprovizionare::printRefusedWhileALineIsUnsaved()
{
    report::InstallRecordingReportRunner runner;
    m_f->show();
    // A bare append() is enough to leave the offer list with an unsaved line; nothing needs to be
    // typed for printing to be refused.
    m_f->dsOferta->append();
    m_f->Listare();
    QCOMPARE(messages(), QStringList{"Tastati Commit sau RollBack"});
    QCOMPARE(runner->count(), 0);
    // The refusal neither saves nor drops the line: the user still has it open and decides what to
    // do with it.
    QVERIFY(m_f->dsOferta->isEditing());
}

YRK_TEST_MAIN(TstCerereAprovizionare)
#include "tst_cerereaprovizionare.moc"
