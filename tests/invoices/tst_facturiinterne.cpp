// The older internal invoice editor beside the newer one: the period list
// it walks and its companion list, its own sums and totals, the cancel
// question, the date pickers, and payments generated from it.

#include "core/globals.h"
#include "docbase/documentaction.h"
#include "invoicefixture.h"
#include "invoices/frmfurnizorfactfi.h"
#include "invoices/frmfurnizorfacturiinterne.h"
#include "invoices/frmfurnizorfacturiinterne_cauta.h"
#include "payments/frmfurnizoricontare.h"
#include "payments/paymentgenerator.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/formatfloat.h"
#include "platform/ui/dbcontrols.h"
#include "support/datetyping.h"
#include "support/screenshot.h"
#include "support/testmain.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace yrk;
using invoices::TfrmFurnizorFacturiInterne;
using invoices::TfrmFurnizorFacturiInterne_Cauta;

namespace {

// Invoices around the clock's day (15.03.2024) at two work points.
const char* const kInvoices = R"(
insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, eu_punct_lucru, val_mon, val_mon_tva, val_mon_marfa)
values ('2024-03-01', 'FactFI', 'OLD-1', 'ALFA DISTRIBUTIE SRL', 'Lei', 1, 'Sediu Bucuresti', 10, 0, 10),
       ('2024-03-06', 'FactFI', 'P-1', 'ALFA DISTRIBUTIE SRL', 'Lei', 1, 'Sediu Bucuresti', 119, 19, 100),
       ('2024-03-14', 'FactFI', 'P-2', 'ALFA DISTRIBUTIE SRL', 'Lei', 1, 'Sediu Bucuresti', 0.02, 0, 0.02),
       ('2024-03-12', 'FactFI', 'Q-1', 'ALFA DISTRIBUTIE SRL', 'Lei', 1, 'Punct Lucru Ploiesti', 50, 0, 50),
       ('2024-03-13', 'NIR', 'N-1', 'ALFA DISTRIBUTIE SRL', 'Lei', 1, 'Sediu Bucuresti', 5, 0, 5);
)";

QString num(double v)
{
    return QString::number(v, 'f', 2);
}

} // namespace

class TstFacturiInterne : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void olderGridAndPrintImages();
    void periodListOfTheWorkPoint_data();
    void periodListOfTheWorkPoint();
    void companionListChoosesAPeriodUntilTheNextShowing();
    void companionFilterByColumn();
    void sumsBesideTheNewerEditor_data();
    void sumsBesideTheNewerEditor();
    void totalsToFourDecimals();
    void cancelAsksFirst();
    void datePickers();
    void headerDateRefusedByItsLabel_data();
    void headerDateRefusedByItsLabel();
    void savedPositionKeepsItsPlace();
    void duplicatedPositionTakesTheNextNumber();
    void directPaymentsNeedARestToFourDecimals();
    void postingWindowEditsTheEditorsRecord();
    void chequeGeneratedFromTheOlderEditor();
    void settlementPaymentPostsToTheCashJournal();

private:
    TfrmFurnizorFacturiInterne* show();
    db::Dataset& doc() { return *m_ed->dsDoc; }

    test::InvoiceFixture m_fx;
    TfrmFurnizorFacturiInterne* m_ed = nullptr;
};

void TstFacturiInterne::initTestCase()
{
    test::registerAllForms();
}

void TstFacturiInterne::init()
{
    grid::formatSettings() = grid::FormatSettings();
    m_fx.start();
    m_fx.exec(QString::fromLatin1(kInvoices));
    core::gNrZilePrezentareDoc = 10;
    core::gSchimbarePunctLucru = false;
    m_ed = nullptr;
}

void TstFacturiInterne::cleanup()
{
    m_ed = nullptr;
    m_fx.stop();
}

TfrmFurnizorFacturiInterne* TstFacturiInterne::show()
{
    m_ed = ui::FormRegistry::instance().get<TfrmFurnizorFacturiInterne>(QStringLiteral("TfrmFurnizorFacturiInterne"));
    if (m_ed->isVisible())
        m_ed->runShowSequence();
    else
        m_ed->show();
    return m_ed;
}

// The older grid has its own columns, in its order, captioned by their names
// (no excise code); the invoice and its receipt print from the two images,
// with no list of service templates beside them.
void TstFacturiInterne::olderGridAndPrintImages()
{
    show();
    QStringList fields, captions;
    for (int c = 0; c < m_ed->gridPoz->columnCount(); ++c) {
        fields << m_ed->gridPoz->column(c).field;
        captions << m_ed->gridPoz->column(c).caption;
    }
    QCOMPARE(fields.size(), 46);
    QCOMPARE(fields.mid(0, 8),
             (QStringList{"scv", "articol", "detaliu_articol", "um", "cant", "pret", "val_poz_recalc", "proc_tva"}));
    QCOMPARE(captions.mid(5, 3), (QStringList{"pret", "val_poz", "proc_tva"}));
    QCOMPARE(captions.at(fields.indexOf("nr_pachete")), QStringLiteral("nr_colete"));
    QCOMPARE(captions.at(fields.indexOf("locatie_magazie")), QStringLiteral("loc_colet"));
    QCOMPARE(fields.last(), QStringLiteral("detaliu_text"));
    QVERIFY(!fields.contains("acciza_id"));
    QVERIFY(!fields.contains("cod_art"));
    QVERIFY(!m_ed->cmbTipizat);
    test::keepScreenshot(m_ed, QStringLiteral("TfrmFurnizorFacturiInterne"));
    for (const char* caption : {"Print Factura", "Print NIR", "&DuplicarePozitieFactura"}) {
        QPushButton* b = m_ed->actionButton(QString::fromLatin1(caption));
        QVERIFY2(b && b->isEnabled(), caption);
    }
    // the older captions of the same boxes
    QStringList labels;
    for (QLabel* l : m_ed->pnlAntet->findChildren<QLabel*>())
        labels << l->text();
    for (const char* caption :
         {"Data", "PLPartener", "Mag", "PunctLucru", "%TVA", "Observatii", "Data Scadenta", "Zile Scadenta",
          "INCOTERMS", "Crit.Gr.Factura", "Com_int", "Tip factura", "Factura cu tva la incasare"})
        QVERIFY2(labels.contains(QString::fromLatin1(caption)), caption);
    for (const char* newer : {"DataDoc", "PL Partener", "Magazie", "Obs", "GrFactura"})
        QVERIFY2(!labels.contains(QString::fromLatin1(newer)), newer);
    // the older print says so without a receipt
    m_fx.dialogs().clear();
    m_ed->actionButton(QStringLiteral("Print NIR"))->click();
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"Nu exista NIR asociat acestei facturi"});
}

void TstFacturiInterne::periodListOfTheWorkPoint_data()
{
    QTest::addColumn<bool>("anyWorkPoint");
    QTest::addColumn<QString>("invoices");
    QTest::newRow("own work point") << false << "P-1,P-2";
    QTest::newRow("every work point") << true << "P-1,Q-1,P-2";
}

// The list holds the internal invoices of the last ten days; the editor
// stands on the first and walks the list with its navigator.
void TstFacturiInterne::periodListOfTheWorkPoint()
{
    QFETCH(bool, anyWorkPoint);
    QFETCH(QString, invoices);
    core::gSchimbarePunctLucru = anyWorkPoint;
    show();
    QStringList nrs;
    for (int i = 0; i < doc().recordCount(); ++i)
        nrs << doc().valueAt(i, doc().field("nr_doc").index()).toString();
    QCOMPARE(nrs.join(u','), invoices);
    QCOMPARE(doc().value("nr_doc").toString(), QStringLiteral("P-1"));
    QCOMPARE(m_ed->lblInregistrare->text(), QStringLiteral("Inreg.1 din %1").arg(nrs.size()));
    m_ed->navAntet->button(ui::RecordNavigator::Next)->click();
    QCOMPARE(doc().value("nr_doc").toString(), nrs.at(1));
    QCOMPARE(m_ed->lblInregistrare->text(), QStringLiteral("Inreg.2 din %1").arg(nrs.size()));
    QVERIFY(!m_ed->navAntet->button(ui::RecordNavigator::First)->isHidden());
    QCOMPARE(m_ed->navAntet->button(ui::RecordNavigator::Edit)->toolTip(), QStringLiteral("Modificare"));
}

void TstFacturiInterne::companionListChoosesAPeriodUntilTheNextShowing()
{
    show();
    auto* list = ui::FormRegistry::instance().get<TfrmFurnizorFacturiInterne_Cauta>(
        QStringLiteral("TfrmFurnizorFacturiInterne_Cauta"));
    list->show();
    QCOMPARE(list->grid->dataset(), m_ed->dsDoc);
    QCOMPARE(list->DataDeLa->date(), QDate(2024, 3, 5));
    QCOMPARE(list->DataLa->date(), QDate(2024, 3, 15));
    list->DataDeLa->setDate(QDate(2024, 2, 1));
    list->btnCauta->click();
    QCOMPARE(doc().recordCount(), 3);
    QCOMPARE(doc().value("nr_doc").toString(), QStringLiteral("OLD-1"));
    // moving in the list moves the editor
    list->grid->dataset()->last();
    QCOMPARE(m_ed->dsDoc->value("nr_doc").toString(), QStringLiteral("P-2"));
    // a new showing of the editor goes back to the default period
    m_ed->hide();
    show();
    QCOMPARE(doc().recordCount(), 2);
    QCOMPARE(doc().value("nr_doc").toString(), QStringLiteral("P-1"));
    // the editor's close closes its companion
    m_ed->close();
    QVERIFY(!list->isVisible());
}

void TstFacturiInterne::companionFilterByColumn()
{
    core::gSchimbarePunctLucru = true;
    show();
    auto* list = ui::FormRegistry::instance().get<TfrmFurnizorFacturiInterne_Cauta>(
        QStringLiteral("TfrmFurnizorFacturiInterne_Cauta"));
    list->show();
    list->edtFiltru->setText(QStringLiteral(" q"));
    QCOMPARE(list->grid->recordCount(), 1);
    list->edtFiltru->clear();
    QCOMPARE(list->grid->recordCount(), 3);
    list->close();
}

void TstFacturiInterne::sumsBesideTheNewerEditor_data()
{
    QTest::addColumn<QString>("positions"); // cant, pret, proc_tva, treatment per line
    QTest::addColumn<QString>("newer");     // doc_sum|tva_sum|tva_sum_invers
    QTest::addColumn<QString>("older");
    // a treatment the treatments table does not mark is no reverse charge
    // in either editor, as for the rest and the postings
    QTest::newRow("reverse charge spelt in capitals") << "1,100,19,'TAXINVERSA'"
                                                      << "119.00|19.00|0.00"
                                                      << "119.00|19.00|0.00";
    QTest::newRow("reverse charge by its name") << "1,100,19,'TaxInversa'"
                                                << "100.00|0.00|19.00"
                                                << "100.00|0.00|19.00";
    QTest::newRow("no treatment") << "1,100,19,null"
                                  << "119.00|19.00|0.00"
                                  << "119.00|19.00|0.00";
    QTest::newRow("each line at cents before the lines are added, in both") << "1,0.005,0,null;1,0.005,0,null"
                                                                            << "0.02|0.00|0.00"
                                                                            << "0.02|0.00|0.00";
}

void TstFacturiInterne::sumsBesideTheNewerEditor()
{
    QFETCH(QString, positions);
    int scv = 0;
    for (const QString& line : positions.split(u';', Qt::SkipEmptyParts)) {
        const QStringList v = line.split(u',');
        m_fx.exec(QStringLiteral("insert into doc_poz (data_doc, tip_doc, nr_doc, scv, cant, pret, proc_tva, "
                                 "tip_tratare_tva) values (date '2024-03-06', 'FactFI', 'P-1', %1, %2, %3, %4, %5)")
                      .arg(++scv)
                      .arg(v[0], v[1], v[2], v[3]));
    }
    auto sums = [](const db::Dataset& s) {
        return QStringList{num(s.value("doc_sum").toDouble()), num(s.value("tva_sum").toDouble()),
                           num(s.value("tva_sum_invers").toDouble())}
            .join(u'|');
    };
    show();
    QTEST(sums(*m_ed->dsDocPozSum), "older");

    auto* newer = ui::FormRegistry::instance().get<invoices::TfrmFurnizorFactFI>(QStringLiteral("TfrmFurnizorFactFI"));
    newer->setDocumentKey(QDate(2024, 3, 6), QStringLiteral("FactFI"), QStringLiteral("P-1"));
    newer->show();
    QTEST(sums(*newer->dsDocPozSum), "newer");
    newer->close();
}

void TstFacturiInterne::totalsToFourDecimals()
{
    // its VAT, the goods' at the standard rate of its day
    m_fx.exec("update doc set val_mon = 10.123456, val_mon_marfa = 10.123456, "
              "val_mon_tva = round((10.123456 * o_cota_tva(data_doc, 1) / 100)::numeric, 2) where nr_doc = 'P-1'");
    show();
    QCOMPARE(m_ed->dsCalcule->totals.difDocCalc, 10.1235);
    // the rest is the invoice's current rest, the lists' one, kept in bani
    QCOMPARE(m_ed->dsCalcule->totals.valRest, 10.12);
    // an exact half goes to the even neighbour
    m_fx.exec("update doc set val_mon = 0.00025 where nr_doc = 'P-1'");
    m_ed->runShowSequence();
    QCOMPARE(m_ed->dsCalcule->totals.difDocCalc, 0.0002);
    QCOMPARE(m_ed->dsCalcule->totals.valRest, 0.0);
}

void TstFacturiInterne::cancelAsksFirst()
{
    show();
    doc().edit();
    doc().setValue("obs_txt", QStringLiteral("de pastrat"));
    m_fx.dialogs().answerQuestion(false);
    m_ed->navAntet->button(ui::RecordNavigator::Cancel)->click();
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"Renunti la ce ai introdus?"});
    QVERIFY(doc().isEditing());
    QCOMPARE(doc().value("obs_txt").toString(), QStringLiteral("de pastrat"));
    m_fx.dialogs().answerQuestion(true);
    m_ed->navAntet->button(ui::RecordNavigator::Cancel)->click();
    QVERIFY(!doc().isEditing());
    QVERIFY(doc().value("obs_txt").isNull());
}

void TstFacturiInterne::datePickers()
{
    show();
    // a saved invoice keeps its dates
    m_ed->dataAleasa(QDate(2024, 3, 20));
    QCOMPARE(doc().value("data_doc").toDate(), QDate(2024, 3, 6));
    QVERIFY(!doc().isEditing());
    m_ed->dataIncotermsAleasa(QDate(2024, 3, 21));
    QVERIFY(doc().isEditing());
    QCOMPARE(doc().value("data_incarcare").toDate(), QDate(2024, 3, 21));
    doc().cancel();
    // a new one takes the picked day three times
    m_ed->navAntet->button(ui::RecordNavigator::Insert)->click();
    m_ed->dataAleasa(QDate(2024, 3, 20));
    for (const char* f : {"data_doc", "data_emitere", "data_scadenta"})
        QCOMPARE(doc().value(f).toDate(), QDate(2024, 3, 20));
    doc().cancel();
}

// The header's date box, captioned "Data" in this editor: a day that does not
// exist is refused naming the box, which keeps it typed until Escape; the
// box emptied and the invoice saved is refused the same way, in Romanian
// alone, and nothing reaches the table.
void TstFacturiInterne::headerDateRefusedByItsLabel_data()
{
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<QString>("held"); // what the box shows before the refusal and after Escape
    QTest::newRow("a saved invoice") << false << "06.03.2024";
    QTest::newRow("a new invoice") << true << "";
}

void TstFacturiInterne::headerDateRefusedByItsLabel()
{
    QFETCH(bool, isNew);
    QFETCH(QString, held);
    const QString stored = "select data_doc || ' ' || nr_doc from doc where tip_doc = 'FactFI' order by 1";
    const QStringList before = m_fx.rows(stored);
    show();
    QVERIFY(doc().locate("nr_doc", "P-1"));
    if (isNew) {
        m_ed->navAntet->button(ui::RecordNavigator::Insert)->click();
        doc().setValue("partener", QStringLiteral("ALFA DISTRIBUTIE SRL"));
        doc().setValue("nr_doc", QStringLiteral("P-9"));
    }
    ui::DbEdit* box = m_ed->edit("data_doc");
    QVERIFY(box);
    QCOMPARE(box->text(), held);

    test::focusBox(box);
    box->selectAll();
    test::typeKeys(box, "31.02.2026");
    QTest::keyClick(box, Qt::Key_Tab);
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"'31.02.2026' nu este o data valida pentru campul Data"});
    // the text stays typed, with the keyboard, for correction; Escape gives
    // the box its date back
    QCOMPARE(box->text(), QStringLiteral("31.02.2026"));
    QTRY_VERIFY(box->hasFocus());
    QTest::keyClick(box, Qt::Key_Escape);
    QCOMPARE(box->text(), held);

    m_fx.dialogs().clear();
    test::focusBox(box);
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClick(box, Qt::Key_Tab);
    m_ed->navAntet->button(ui::RecordNavigator::Post)->click();
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"Campul Data trebuie completat."});
    QVERIFY(doc().isEditing());
    doc().cancel();
    QCOMPARE(m_fx.rows(stored), before);
}

// A saved line leaves the grid on it and the list where it was: the header
// is not read again.
void TstFacturiInterne::savedPositionKeepsItsPlace()
{
    m_fx.exec("insert into doc_poz (data_doc, tip_doc, nr_doc, scv, cant, pret, proc_tva) values "
              "('2024-03-06', 'FactFI', 'P-1', 1, 1, 100, 19), ('2024-03-06', 'FactFI', 'P-1', 2, 1, 10, 19)");
    show();
    m_fx.exec("update doc set obs_txt = 'schimbat pe server' where nr_doc = 'P-1'");
    db::Dataset& p = *m_ed->dsDocPoz;
    p.first();
    p.edit();
    p.setValue("cant", 2);
    p.post();
    QCOMPARE(p.value("scv").toInt(), 1);
    QCOMPARE(num(m_ed->dsDocPozSum->value("doc_sum").toDouble()), QStringLiteral("249.90"));
    QVERIFY(doc().value("obs_txt").isNull());
    QCOMPARE(m_ed->lblInregistrare->text(), QStringLiteral("Inreg.1 din 2"));
}

// "&DuplicarePozitieFactura" copies the line under the next free number, so
// the copy saves at once.
void TstFacturiInterne::duplicatedPositionTakesTheNextNumber()
{
    m_fx.exec("insert into doc_poz (data_doc, tip_doc, nr_doc, scv, cant, pret, proc_tva) values "
              "('2024-03-06', 'FactFI', 'P-1', 1, 1, 100, 19), ('2024-03-06', 'FactFI', 'P-1', 7, 2, 10, 19)");
    show();
    m_ed->dsDocPoz->first();
    m_ed->btnDuplicarePozitie->click();
    QCOMPARE(m_ed->dsDocPoz->value("scv").toInt(), 8);
    m_ed->dsDocPoz->post();
    QCOMPARE(m_fx.rows("select scv, cant, pret from doc_poz where nr_doc = 'P-1' order by scv"),
             (QStringList{"1|1|100", "7|2|10", "8|1|100"}));
}

void TstFacturiInterne::directPaymentsNeedARestToFourDecimals()
{
    m_fx.exec("update doc set val_mon = 0.00001 where nr_doc = 'P-1'");
    show();
    m_ed->actionButton(QStringLiteral(" Plati Directe"))->click();
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"Nu se mai pot face Plati pe aceasta factura!"});
}

// " Contare" opens the older posting window on the editor's own record and
// with the note of the invoice.
void TstFacturiInterne::postingWindowEditsTheEditorsRecord()
{
    show();
    m_ed->actionButton(QStringLiteral(" Contare"))->click();
    auto* w =
        ui::FormRegistry::instance().get<payments::TfrmFurnizori_Contare>(QStringLiteral("TfrmFurnizori_Contare"));
    QVERIFY(w->isVisible());
    QCOMPARE(w->dsDoc, m_ed->dsDoc);
    QVERIFY(w->dsNotaC->isOpen());
    w->close();
}

void TstFacturiInterne::chequeGeneratedFromTheOlderEditor()
{
    show();
    QTimer::singleShot(0, [] {
        auto* g =
            ui::FormRegistry::instance().get<payments::TfrmFactPlataCEC_PL>(QStringLiteral("TfrmFactPlataCEC_PL"));
        QCOMPARE(g->windowTitle(), QStringLiteral("frmFactPlataCEC_BO_PL"));
        QCOMPARE(g->date("DataDoc")->date(), QDate(2024, 3, 6));
        g->text("NrDoc")->setText("CEC-7");
        g->text("ValoarePlata")->setText("100");
        g->btnGenereaza->click();
    });
    docbase::DocumentContext ctx = m_ed->context();
    docbase::runAction(QStringLiteral("CEC-uri"), ctx);
    QCOMPARE(core::gTipDocPlata, QStringLiteral("CEC_PL"));
    QCOMPARE(m_fx.rows("select tip_doc, val_mon, reprezentind from doc where nr_doc = 'CEC-7'"),
             QStringList{"CEC_PL|100|FactFI P-1/06.03.2024"});
    QCOMPARE(m_fx.rows("select val_fin, val_com from doc_fin where nr_doc_fin = 'CEC-7' and nr_doc_com = 'P-1'"),
             QStringList{"100|100"});
}

// "Din Deconturi" of the older editor writes through its own form, to the
// journal "Casa" whatever the invoice's.
void TstFacturiInterne::settlementPaymentPostsToTheCashJournal()
{
    m_fx.exec("update doc set jurnal = 'JC' where nr_doc = 'P-1'");
    // the treasury advances' account the clerk types, in the company's chart
    m_fx.exec(
        "insert into conts (conts, den_conts, tip_conts, prez_sold_bal) "
        "values ('542', 'Avansuri de trezorerie', 'Activ', 'D'); "
        "insert into conta (conts, conta, moneda, den_conta) values ('542', '542', 'Lei', 'Avansuri de trezorerie')");
    show();
    QString shown;
    QTimer::singleShot(0, [&shown] {
        auto* g = qobject_cast<payments::TfrmFactPlata_Decont*>(QApplication::activeModalWidget());
        if (!g)
            return;
        shown = g->objectName();
        g->text("Debitor")->setText("POPESCU ION");
        g->text("conts_doc")->setText("542");
        g->text("conta_doc")->setText("542");
        g->text("Valoare")->setText("19");
        g->btnGenereaza->click();
    });
    docbase::DocumentContext ctx = m_ed->context();
    docbase::runAction(QStringLiteral("Din Deconturi"), ctx);
    QCOMPARE(shown, QStringLiteral("frmFactPlata_Decont"));
    QCOMPARE(
        m_fx.rows("select d.jurnal, d.val_mon, d.deb_cred from doc d join doc_fin f on f.data_doc_fin = d.data_doc "
                  "and f.tip_doc_fin = d.tip_doc and f.nr_doc_fin = d.nr_doc where f.nr_doc_com = 'P-1'"),
        QStringList{"Casa|19|POPESCU ION"});
}

YRK_TEST_MAIN(TstFacturiInterne)
#include "tst_facturiinterne.moc"
