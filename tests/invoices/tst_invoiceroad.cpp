// The road of an internal supplier invoice through the program: from the
// main menu's entry to the search list, the invoice opened in the editor,
// two positions added through the article picker, the header saved, and
// what the database holds afterwards.

#include "core/frmmenufurnizor.h"
#include "core/globals.h"
#include "invoicefixture.h"
#include "invoices/frmfurnizorfactfi.h"
#include "invoices/frmfurnizorfactfi_cauta.h"
#include "nomenclatures/articol/frmarticol.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/dbcontrols.h"
#include "support/testmain.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cmath>

using namespace yrk;
using invoices::TfrmFurnizorFactFI;
using invoices::TfrmFurnizorFactFI_Cauta;

class TstInvoiceRoad : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fromTheMenuToTheDatabase();

private:
    // Picks `text` in the real article list as a user would: types it,
    // searches, presses "Ok".
    void pickArticle(TfrmFurnizorFactFI* ed, const QString& text);
    test::InvoiceFixture m_fx;
};

void TstInvoiceRoad::initTestCase()
{
    test::registerAllForms();
}

void TstInvoiceRoad::init()
{
    m_fx.start();
    // the supplier's invoice as the mail brought it: no positions yet
    m_fx.exec(QStringLiteral(
        "insert into doc (data_doc, tip_doc, nr_doc, partener, eu_punct_lucru, moneda, curs, emitent, operator) "
        "values (date '2024-03-12', 'FactFI', 'ALF-77', 'ALFA DISTRIBUTIE SRL', 'Sediu Bucuresti', 'Lei', 1, 'YRK', "
        "'YRK');"
        "update articol set pret_intrare_lei = 60, pret_intrare_mon = 60, moneda = 'Lei' "
        "where articol = 'Mouse Nordica fara fir'"));
}

void TstInvoiceRoad::cleanup()
{
    m_fx.stop();
}

void TstInvoiceRoad::pickArticle(TfrmFurnizorFactFI* ed, const QString& text)
{
    QTimer::singleShot(0, [text] {
        auto* picker = ui::FormRegistry::instance().existing(QStringLiteral("TfrmArticol"));
        auto* art = qobject_cast<nomenclatures::articol::TfrmArticol*>(picker);
        QVERIFY(art && art->isVisible());
        art->cxComboBox_Criteriu->setCurrentText(QStringLiteral("articol"));
        art->cxTextEdit1->setText(text);
        art->cxButton_CautaClick();
        art->cxButton_OkClick();
    });
    ed->gridPoz->column(ed->gridPoz->columnOfField(QStringLiteral("articol"))).onEllipsis();
}

void TstInvoiceRoad::fromTheMenuToTheDatabase()
{
    core::gFacturiExterne = true;
    core::frmMenuFurnizor->openMenuEntry(QStringLiteral("FacturiInterne"));
    QVERIFY(core::gFacturiInterne);
    QVERIFY(!core::gFacturiExterne);
    auto* list = qobject_cast<TfrmFurnizorFactFI_Cauta*>(
        ui::FormRegistry::instance().existing(QStringLiteral("TfrmFurnizorFactFI_Cauta")));
    QVERIFY(list && list->isVisible());

    list->DataInceput->setDate(QDate(2024, 3, 1));
    list->btnCauta->click();
    QCOMPARE(list->dsFactFI()->recordCount(), 1);
    list->btnEditeaza->click();
    auto* ed = invoices::frmFurnizorFactFI;
    QVERIFY(ed && ed->isVisible());
    QCOMPARE(ed->dsDoc->value(QStringLiteral("nr_doc")).toString(), QStringLiteral("ALF-77"));

    // the first line: the supplier's coffee, priced by the server from his list
    pickArticle(ed, QStringLiteral("Cafea boabe"));
    db::Dataset& poz = *ed->dsDocPoz;
    QCOMPARE(poz.state(), db::Dataset::Insert);
    poz.setValue(QStringLiteral("cant"), 10.0);
    poz.post();
    // the second, on a new line: a mouse at its purchase price, the line value typed
    ed->gridPoz->appendRecord();
    pickArticle(ed, QStringLiteral("Mouse Nordica"));
    poz.setValue(QStringLiteral("cant"), 3.0);
    poz.setValue(QStringLiteral("val_poz_recalc"), 180.0);
    ed->gridPoz->postRecord();
    QVERIFY2(m_fx.dialogs().messages().isEmpty(), qPrintable(m_fx.dialogs().messages().join(u'\n')));

    // the articles at their groups' rates of the invoice's day, as the
    // company's table lists them: the coffee's reduced one, the mouse's
    // standard one
    const double reduced = m_fx.rows("select o_cota_tva('2024-03-12', 2)").value(0).toDouble();
    const double standard = m_fx.rows("select o_cota_tva('2024-03-12', 1)").value(0).toDouble();
    QCOMPARE(
        m_fx.rows("select scv, articol, um, cant, pret, val_poz_recalc, proc_tva, conts, conta, proc_discont_emitent "
                  "from doc_poz where nr_doc = 'ALF-77' order by scv"),
        (QStringList{QStringLiteral("1|Cafea boabe Zarivo 1kg|KG|10|58|<null>|%1|371|371.01|3.33").arg(reduced),
                     QStringLiteral("2|Mouse Nordica fara fir|BUC|3|60|180|%1|371|371.01|0").arg(standard)}));
    // 580 and 180 at those rates
    const double vat = std::round(580 * reduced) / 100 + std::round(180 * standard) / 100;
    const QString vatText = QString::number(vat), totalText = QString::number(760 + vat);
    QCOMPARE(ed->dsDocPozSum->value(QStringLiteral("marfa_sum")).toDouble(), 760.0);
    QCOMPARE(ed->dsDocPozSum->value(QStringLiteral("tva_sum")).toDouble(), vat);
    QCOMPARE(ed->dsDocPozSum->value(QStringLiteral("doc_sum")).toDouble(), 760 + vat);

    // the supplier's stated totals typed in the header, then saved
    for (const auto& [field, text] :
         {std::pair{"val_mon", totalText}, {"val_mon_tva", vatText}, {"val_mon_marfa", QStringLiteral("760")}}) {
        ui::DbEdit* box = ed->edit(QString::fromLatin1(field));
        box->setText(text);
        box->setModified(true);
        QVERIFY(box->commit());
    }
    ed->navAntet->button(ui::RecordNavigator::Post)->click();
    QVERIFY2(m_fx.dialogs().messages().isEmpty(), qPrintable(m_fx.dialogs().messages().join(u'\n')));
    QCOMPARE(ed->dsCalcule->totals.difDocCalc, 0.0);
    QCOMPARE(ed->dsCalcule->totals.difTvaCalc, 0.0);
    QCOMPARE(ed->dsCalcule->totals.difMarfaCalc, 0.0);
    QCOMPARE(ed->dsCalcule->totals.valRest, 760 + vat);

    QCOMPARE(m_fx.rows("select val_mon, val_mon_tva, val_mon_marfa, data_emitere, data_scadenta, conts_doc, conta_doc, "
                       "conts_doc_tva, jurnal, magazie_sursa from doc where nr_doc = 'ALF-77'"),
             QStringList{totalText + "|" + vatText + "|760|2024-03-12|2024-03-12|401|401|4426|JC|M01"});

    // the list, searched again, shows what is left to pay
    ed->close();
    list->btnCauta->click();
    QCOMPARE(list->dsFactFI()->value(QStringLiteral("rest_de_plata")).toDouble(), 760 + vat);
}

YRK_TEST_MAIN(TstInvoiceRoad)
#include "tst_invoiceroad.moc"
