// The reports the supplier document editors open on their invoice: the
// entries their actions switch on, the labels of the goods per layout, the
// lines an outsourced warehouse receives, the revaluation at new rates and
// the purchase prices beside each earlier supplier's.

#include "analysesfixture.h"

#include "analyses/documentreports.h"
#include "core/dmyrk.h"
#include "docbase/documentaction.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"
#include "platform/report/labelsheet.h"
#include "platform/report/recordingreportrunner.h"
#include "support/screenshot.h"
#include "support/testmain.h"

#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace yrk;
using namespace yrk::analyses;

namespace {

// An invoice of coffee in two lines of one package group and a gift set;
// before it, the coffee was bought from two suppliers (the earlier supplier's
// older invoice no longer counts).
const char* const kFacturi = R"(
insert into doc (data_doc, tip_doc, nr_doc, emitent, partener, moneda, curs, transport_nr)
values (date '2023-09-01', 'FactFI', 'AN-FI1', 'YRK', 'FURNIZOR ANALIZE SA', 'Lei', 1, 'W35'),
       (date '2023-08-01', 'FactFI', 'AN-FI0', 'YRK', 'FURNIZOR ANALIZE SA', 'Lei', 1, null),
       (date '2023-05-01', 'FactFI', 'AN-FI00', 'YRK', 'FURNIZOR ANALIZE SA', 'Lei', 1, null),
       (date '2023-07-15', 'FactFI', 'AN-FI0B', 'YRK', 'O''BRIEN TRADING SRL', 'Lei', 1, null);
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva, nr_pachete, locatie_magazie)
values (date '2023-09-01', 'FactFI', 'AN-FI1', 1, 'Cafea boabe Zarivo 1kg', 'KG', 10, 50, 9, 2, 'A1'),
       (date '2023-09-01', 'FactFI', 'AN-FI1', 2, 'Cafea boabe Zarivo 1kg', 'KG', 5, 50, 9, 2, 'A1'),
       (date '2023-09-01', 'FactFI', 'AN-FI1', 3, 'Set cafea cadou', 'BUC', 3, 40, 19, 1, 'B2'),
       (date '2023-08-01', 'FactFI', 'AN-FI0', 1, 'Cafea boabe Zarivo 1kg', 'KG', 1, 45, 9, null, null),
       (date '2023-08-01', 'FactFI', 'AN-FI0', 2, 'Cafea boabe Zarivo 1kg', 'KG', 1, 47, 9, null, null),
       (date '2023-05-01', 'FactFI', 'AN-FI00', 1, 'Cafea boabe Zarivo 1kg', 'KG', 1, 60, 9, null, null),
       (date '2023-07-15', 'FactFI', 'AN-FI0B', 1, 'Cafea boabe Zarivo 1kg', 'KG', 2, 44, 9, null, null);
update articol set moneda = 'EUR', pret_intrare_mon = 8 where articol = 'Set cafea cadou';
update articol set moneda = 'Lei' where articol = 'Cafea boabe Zarivo 1kg'
)";

// The part of a document editor that the actions need: header and lines of one invoice, opened on
// the application's connection. Build it after init(), and keep it alive while an action uses ctx.
struct Context {
    db::Dataset header;
    db::Dataset positions;
    docbase::DocumentContext ctx;
    explicit Context(const QString& nr)
    {
        header.setConnection(core::dmYRK->pgConn);
        header.setSql(QStringLiteral("select * from doc where tip_doc = 'FactFI' and nr_doc = :nr"));
        header.setParam(QStringLiteral("nr"), nr);
        header.open();
        positions.setConnection(core::dmYRK->pgConn);
        // Ordered by line number, so the positions come in the order of the invoice.
        positions.setSql(
            QStringLiteral("select * from doc_poz where tip_doc = 'FactFI' and nr_doc = :nr order by scv"));
        positions.setParam(QStringLiteral("nr"), nr);
        positions.open();
        ctx.formName = QStringLiteral("frmFurnizorFacturiInterne");
        // ctx points into this object, so a copy of a Context would still refer to the datasets of
        // the original.
        ctx.header = &header;
        ctx.positions = &positions;
    }
};

// Turns each record into one text of the chosen fields. A null becomes an empty text but keeps its
// separator, so a row that ends in three nulls ends in three blanks.
QStringList rows(db::Dataset* ds, const QStringList& fields)
{
    QStringList out;
    for (int r = 0; r < ds->recordCount(); ++r) {
        QStringList cells;
        for (const QString& f : fields)
            cells << ds->valueAt(r, ds->field(f).index()).toString();
        out << cells.join(u' ');
    }
    return out;
}

} // namespace

// Most tests open a report through its action, as the editor does, and then read the window's
// dataset. The invoices inserted in init() are common to all of them.
class TstDocumentReports : public QObject {
    Q_OBJECT
    test::AnalysesFixture m_fx;

private slots:
    void init()
    {
        // The tables and the connection come from setUp(), so the invoices can only be inserted
        // after it.
        m_fx.setUp();
        m_fx.exec(QString::fromLatin1(kFacturi));
    }
    void cleanup() { m_fx.tearDown(); }

    void theEditorsEntriesAreSwitchedOn()
    {
        // Two ids differ in their capitals only; each has to be registered under its own spelling.
        // A missing one is named in the failure.
        for (const char* id : {"Listare etichete cod bare", "Receptie depozit externalizat",
                               "Receptie Depozit Externalizat", "Diferente preturi achizitie", "Furnizor_dif_curs"})
            QVERIFY2(docbase::ActionRegistry::instance().contains(QString::fromLatin1(id)), id);
    }

    // For a number of labels asked for, mici is the pairs the small layout prints and mari the
    // single labels of the other two. Pairs round up, so 3 labels need 2 pairs, and 4 need 2 as
    // well.
    void labelsPerLayout_data()
    {
        QTest::addColumn<int>("nrEtichete");
        QTest::addColumn<int>("mici");
        QTest::addColumn<int>("mari");
        QTest::newRow("none") << 0 << 0 << 0;
        QTest::newRow("one") << 1 << 1 << 1;
        QTest::newRow("three") << 3 << 2 << 3;
        QTest::newRow("four") << 4 << 2 << 4;
    }
    void labelsPerLayout()
    {
        QFETCH(int, nrEtichete);
        QFETCH(int, mici);
        QFETCH(int, mari);
        QTemporaryDir dir;
        auto printer = std::make_shared<report::PdfLabelPrinter>(dir.filePath("etichete.pdf"));
        report::setLabelPrinter(printer);
        // A failed check returns from the test at once, so the global printer is put back by a
        // destructor rather than by a last line.
        struct Restore {
            ~Restore() { report::setLabelPrinter(nullptr); }
        } restore;

        Context c(QStringLiteral("AN-FI1"));
        // Opens the window on the invoice in ctx; it is not modal, so the test goes on and fetches
        // it from the registry.
        docbase::runAction(QStringLiteral("Listare etichete cod bare"), c.ctx);
        auto* f = m_fx.window<TfrmListare_etichete_cod_bare>("TfrmListare_etichete_cod_bare");
        QVERIFY(f->isVisible());
        db::Dataset* ds = f->dsEtichete;
        // The document's lines grouped by article, code, week, packages and place.
        QCOMPARE(rows(ds, {"articol", "week", "nr_pachete", "locatie_magazie", "cant", "nr_etichete"}),
                 (QStringList{"Cafea boabe Zarivo 1kg W35 2 A1 15 0", "Set cafea cadou W35 1 B2 3 0"}));
        ds->first();
        ds->edit();
        // Only the coffee row gets a number; the gift set stays at 0 and so adds nothing to the
        // counts below.
        ds->setValue("nr_etichete", nrEtichete);
        ds->post();
        // The row read back after the edit carries the new pair count.
        QCOMPARE(ds->value("nr_perechi").toInt(), mici);

        const QList<QAction*> items = f->menuZezezo->actions();
        QCOMPARE(items.size(), 3);
        QCOMPARE(items[0]->text(), QStringLiteral("Listeaza etichete ZEZEZO mici (12etichete/paginaA4)"));
        items[0]->trigger();
        QCOMPARE(printer->lastSheet, QStringLiteral("ZezezoS"));
        // One record for each pair, so the size is that of nr_perechi, not of nr_etichete.
        QCOMPARE(printer->lastLabels.size(), mici);
        items[1]->trigger();
        QCOMPARE(printer->lastSheet, QStringLiteral("ZezezoS1mic"));
        QCOMPARE(printer->lastLabels.size(), mari);
        items[2]->trigger();
        QCOMPARE(printer->lastSheet, QStringLiteral("ZezezoS1M"));
        QCOMPARE(printer->lastLabels.size(), mari);
        // With no label asked for there is no first label to look at.
        if (mari > 0) {
            QCOMPARE(printer->lastLabels[0].lines,
                     (QStringList{"Cafea boabe Zarivo 1kg", "Week: W35", "Colete: 2   Loc: A1"}));
            QVERIFY(test::pdfText(printer->path()).contains(QStringLiteral("Cafea boabe Zarivo 1kg")));
        }
        if (nrEtichete == 4) {
            // Each print replaces the PDF, and the last one came from the third entry, so the
            // small layout is printed again for its picture.
            items[0]->trigger();
            test::pdfScreenshot(printer->path(), QStringLiteral("etichete_zezezo_mici"));
            items[2]->trigger();
            test::pdfScreenshot(printer->path(), QStringLiteral("etichete_zezezo_mare"));
            test::keepScreenshot(f, QStringLiteral("listare_etichete_cod_bare"));
        }
        // The rows live in this connection's own temporary table.
        QVERIFY(m_fx.scalar("select to_regclass('temp_listare_coduri_bare') is null").toBool());
    }

    void theReceptionListsTheStockableLines()
    {
        // Changed before the action runs, since the window reads its lines as it opens.
        m_fx.exec("update articol set da_nu_stocabil = false where articol = 'Set cafea cadou'");
        Context c(QStringLiteral("AN-FI1"));
        docbase::runAction(QStringLiteral("Receptie depozit externalizat"), c.ctx);
        auto* f = m_fx.window<QueryAnalysis>("TfrmReceptieDepozitExternalizat");
        QVERIFY(f->isVisible());
        QCOMPARE(f->exportPair->exportButton->text(), QStringLiteral("Export"));
        // The gift set is gone and the numbering runs 1, 2. The coffee lines stay apart as 10 and
        // 5, unlike on the labels, where they are added up.
        QCOMPARE(rows(f->result, {"nr_crt", "articol", "cant", "partener"}),
                 (QStringList{"1 Cafea boabe Zarivo 1kg 10 FURNIZOR ANALIZE SA",
                              "2 Cafea boabe Zarivo 1kg 5 FURNIZOR ANALIZE SA"}));
        test::keepScreenshot(f, QStringLiteral("receptie_depozit_externalizat"));
    }

    // Each line of the invoice is repeated for each supplier the article was bought from before,
    // with that supplier's price and the difference.
    void purchasePricesBesideEachEarlierSupplier()
    {
        Context c(QStringLiteral("AN-FI1"));
        docbase::runAction(QStringLiteral("Diferente preturi achizitie"), c.ctx);
        auto* f = m_fx.window<QueryAnalysis>("TfrmDiferentePreturiAchizitie");
        QVERIFY(f->isVisible());
        // The first supplier counts with the August invoice, and there with 47 rather than 45; the
        // 60 from May is passed over. So 50 - 47 = 3, and 50 - 44 = 6 for the other. The gift set
        // has no earlier purchase and keeps one row with empty cells.
        QCOMPARE(rows(f->result, {"scv", "articol", "pret", "partener_anterior", "pret_anterior", "dif_pret"}),
                 (QStringList{"1 Cafea boabe Zarivo 1kg 50 FURNIZOR ANALIZE SA 47 3",
                              "1 Cafea boabe Zarivo 1kg 50 O'BRIEN TRADING SRL 44 6",
                              "2 Cafea boabe Zarivo 1kg 50 FURNIZOR ANALIZE SA 47 3",
                              "2 Cafea boabe Zarivo 1kg 50 O'BRIEN TRADING SRL 44 6", "3 Set cafea cadou 40   "}));
        QVERIFY(!f->cxGrid1->isColumnVisible(f->cxGrid1->columnOfField("nr_doc")));
        test::keepScreenshot(f, QStringLiteral("diferente_preturi_achizitie"));
    }

    // An invoice in EUR at 5 against earlier invoices in Lei and in USD at 4:
    // every earlier price in EUR at the two invoices' rates.
    void purchasePricesComparedInTheInvoicesCurrency()
    {
        // The first supplier also sold the gift set on 1 September, for 40 Lei. The USD invoice of
        // 21 September is later, so that is the one compared.
        m_fx.exec(QStringLiteral(R"(
insert into doc (data_doc, tip_doc, nr_doc, emitent, partener, moneda, curs)
values (date '2023-10-02', 'FactFI', 'AN-FI2', 'YRK', 'FURNIZOR ANALIZE SA', 'EUR', 5),
       (date '2023-09-20', 'FactFI', 'AN-FI2L', 'YRK', 'O''BRIEN TRADING SRL', 'Lei', 1),
       (date '2023-09-21', 'FactFI', 'AN-FI2U', 'YRK', 'FURNIZOR ANALIZE SA', 'USD', 4);
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva)
values (date '2023-10-02', 'FactFI', 'AN-FI2', 1, 'Set cafea cadou', 'BUC', 1, 500, 19),
       (date '2023-09-20', 'FactFI', 'AN-FI2L', 1, 'Set cafea cadou', 'BUC', 1, 2450, 19),
       (date '2023-09-21', 'FactFI', 'AN-FI2U', 1, 'Set cafea cadou', 'BUC', 1, 600, 19))"));
        Context c(QStringLiteral("AN-FI2"));
        docbase::runAction(QStringLiteral("Diferente preturi achizitie"), c.ctx);
        auto* f = m_fx.window<QueryAnalysis>("TfrmDiferentePreturiAchizitie");
        // 600 USD at 4 are 2400 Lei, at 5 Lei for one EUR 480, which leaves 20. 2450 Lei are 490
        // EUR, which leaves 10.
        QCOMPARE(rows(f->result, {"scv", "articol", "pret", "partener_anterior", "pret_anterior", "dif_pret"}),
                 (QStringList{"1 Set cafea cadou 500 FURNIZOR ANALIZE SA 480 20",
                              "1 Set cafea cadou 500 O'BRIEN TRADING SRL 490 10"}));
        // The difference is the price less the earlier price, in one currency.
        for (int r = 0; r < f->result->recordCount(); ++r) {
            const double pret = f->result->valueAt(r, f->result->field("pret").index()).toDouble();
            const double anterior = f->result->valueAt(r, f->result->field("pret_anterior").index()).toDouble();
            QCOMPARE(f->result->valueAt(r, f->result->field("dif_pret").index()).toDouble(), pret - anterior);
        }
    }

    // Enters a new rate for the one foreign currency on the invoice and checks the recalculated
    // prices and the report they go to. A second run covers an invoice without foreign currency.
    void revaluationAtTheNewRates()
    {
        auto runner = std::make_shared<report::RecordingReportRunner>();
        report::setReportRunner(runner);
        // Puts the global runner back however the test ends, as a failed check returns early.
        struct Restore {
            ~Restore() { report::setReportRunner(nullptr); }
        } restore;
        Context c(QStringLiteral("AN-FI1"));
        bool ran = false;
        // Arranged before runAction(), which returns only when the modal window has closed.
        test::whenModal("TfrmFurnizor_dif_curs", [&](ui::Form* w) {
            test::ClosesOnExit closer{w};
            auto* f = qobject_cast<TfrmFurnizor_dif_curs*>(w);
            // The currencies come from the articles, not from the invoice, which is in Lei. Lei
            // itself is not listed, and the new rate starts at 0.
            QCOMPARE(rows(f->dsTempFl, {"moneda", "curs_nou"}), QStringList{"EUR 0"});
            f->dsTempFl->edit();
            // Left unposted, so the click has to take over the rate that is still being edited.
            f->dsTempFl->setValue("curs_nou", 5);
            f->btnAccepta->click();
            // The gift set costs 8 EUR, at 5 that is 40, and 3 pieces make 120. The coffee is
            // priced in Lei and keeps its 50, so 10 and 5 kg give 500 and 250.
            QCOMPARE(rows(f->ADODataSet2, {"scv", "moneda", "pret1", "pret_calculat", "valoare_calculata"}),
                     (QStringList{"1 Lei 50 50 500", "2 Lei 50 50 250", "3 EUR 40 40 120"}));
            // The recorder takes the request without printing, so the report can be checked by its
            // project and layout names.
            QCOMPARE(runner->count(), 1);
            QCOMPARE(runner->lastRequest().layout, QStringLiteral("Report1"));
            QCOMPARE(runner->lastRequest().project, QStringLiteral("rpt_yrk\\Rv_Furnizor_Facturi_Interne.rav"));
            test::keepScreenshot(f, QStringLiteral("furnizor_dif_curs"));
            ran = true;
        });
        docbase::runAction(QStringLiteral("Furnizor_dif_curs"), c.ctx);
        QVERIFY(ran);
        // to_regclass gives null for a name that this session cannot resolve, where a plain select
        // from the table would raise an error.
        QVERIFY(m_fx.scalar("select to_regclass('temp_fl') is null").toBool());

        // Nothing in a foreign currency: said, and the grid stays empty.
        m_fx.exec("update articol set moneda = 'Lei' where articol = 'Set cafea cadou'");
        // The whole list of messages is compared at the end, so those of the first run have to go.
        m_fx.dialogs().clear();
        test::whenModal("TfrmFurnizor_dif_curs", [&](ui::Form* w) {
            test::ClosesOnExit closer{w};
            auto* f = qobject_cast<TfrmFurnizor_dif_curs*>(w);
            // The window still opens, but with no currency to ask a rate for.
            QCOMPARE(f->dsTempFl->recordCount(), 0);
        });
        docbase::runAction(QStringLiteral("Furnizor_dif_curs"), c.ctx);
        QCOMPARE(m_fx.dialogs().messages(), QStringList{QStringLiteral("Nu exista articole in valuta!")});
    }
};

YRK_TEST_MAIN(TstDocumentReports)
#include "tst_documentreports.moc"
