// Two copies of the program on one invoice. The other clerk saves the
// invoice's observations first; this clerk, whose editor still shows the
// invoice as it was, saves his own: the save is refused with a message, the
// other's text stays in the table, this clerk's text stays in his box to be
// compared, and Anulare then Reimprospatare show the other's. A clerk's own
// saves one after the other (the header, a line that moves the totals the
// database keeps on the header, the header again) are never refused.

#include "docbase/documenteditorform.h"
#include "invoicefixture.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/services.h"
#include "support/testmain.h"

#include <QTest>
#include <QToolButton>

using namespace yrk;
using docbase::DocumentEditorForm;

namespace {

const char* const kRefusal =
    "Documentul a fost modificat de alt utilizator dupa ce l-ati citit: salvarea a fost refuzata si nimic nu s-a "
    "scris. Valorile tastate de dumneavoastra au ramas pe ecran; apasati Anulare, apoi Reimprospatare, pentru a "
    "vedea documentul asa cum l-a salvat celalalt utilizator.";

// An invoice of the kind of the day before the clock's, with one line.
QString anInvoice(const QDate& day, const QString& tipDoc)
{
    return QStringLiteral(R"(
insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, eu_punct_lucru, magazie_sursa)
values ('%1', '%2', 'T-DOI-1', 'BETA IMPORT SRL', 'Lei', 1, 'Sediu Bucuresti', 'M01');
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, cant, pret, proc_tva)
values ('%1', '%2', 'T-DOI-1', 1, 'Mouse Nordica fara fir', 1, 10, o_cota_tva_standard('%1'));
)")
        .arg(day.toString(Qt::ISODate), tipDoc);
}

} // namespace

class TstSaveOverAnotherClerk : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::registerAllForms(); }
    void init() { m_fx.start(); }
    void cleanup() { m_fx.stop(); }

    void invoiceEditors_data();
    void invoiceEditors();

private:
    // What the clerk types into the observations' box, then "Salvare".
    void typeAndSave(DocumentEditorForm* ed, const QString& text);
    QString stored() { return m_fx.value("select coalesce(obs_txt, '') from doc where nr_doc = 'T-DOI-1'"); }

    test::InvoiceFixture m_fx;
};

void TstSaveOverAnotherClerk::typeAndSave(DocumentEditorForm* ed, const QString& text)
{
    ui::DbEdit* box = ed->edit(QStringLiteral("obs_txt"));
    QVERIFY(box);
    box->setFocus();
    box->setText(text);
    box->setModified(true);
    QVERIFY(box->commit());
    ed->navAntet->button(ui::RecordNavigator::Post)->click();
    QTest::qWait(20);
}

void TstSaveOverAnotherClerk::invoiceEditors_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("tipDoc");
    QTest::addColumn<bool>("serverTotals"); // the database keeps the header's totals from the lines
    QTest::newRow("older internal editor") << "TfrmFurnizorFacturiInterne"
                                           << "FactFI" << false;
    QTest::newRow("newer internal editor") << "TfrmFurnizorFactFI"
                                           << "FactFI" << false;
    QTest::newRow("external editor") << "TfrmFurnizorFacturiExterne"
                                     << "FactFE" << true;
}

void TstSaveOverAnotherClerk::invoiceEditors()
{
    QFETCH(QString, editor);
    QFETCH(QString, tipDoc);
    QFETCH(bool, serverTotals);
    const QDate day = ui::clock().today().addDays(-1);
    m_fx.exec(anInvoice(day, tipDoc));
    auto* ed = ui::FormRegistry::instance().get<DocumentEditorForm>(editor);
    QVERIFY(ed);
    ed->setDocumentKey(day, tipDoc, QStringLiteral("T-DOI-1"));
    ed->show();
    db::Dataset& doc = *ed->dsDoc;
    QCOMPARE(doc.value("nr_doc").toString(), QStringLiteral("T-DOI-1"));
    ui::DbEdit* box = ed->edit(QStringLiteral("obs_txt"));
    QVERIFY(box);
    QCOMPARE(box->text(), QString());

    // the other copy of the program, on a session of its own, saves first
    auto other = m_fx.db().connect();
    other->exec(QStringLiteral("update doc set obs_txt = 'scris de A' where nr_doc = 'T-DOI-1'"));

    m_fx.dialogs().clear();
    typeAndSave(ed, QStringLiteral("scris de B"));
    QCOMPARE(m_fx.dialogs().messages(), QStringList{kRefusal});
    QCOMPARE(stored(), QStringLiteral("scris de A"));
    QCOMPARE(box->text(), QStringLiteral("scris de B"));
    QCOMPARE(doc.state(), db::Dataset::Edit);

    // Anulare, then Reimprospatare: the other's text
    m_fx.dialogs().clear();
    m_fx.dialogs().answerQuestion(true); // where the editor asks before dropping the edit
    ed->navAntet->button(ui::RecordNavigator::Cancel)->click();
    ed->navAntet->button(ui::RecordNavigator::Refresh)->click();
    QCOMPARE(doc.state(), db::Dataset::Browse);
    QCOMPARE(box->text(), QStringLiteral("scris de A"));
    QCOMPARE(doc.value("nr_doc").toString(), QStringLiteral("T-DOI-1"));
    m_fx.dialogs().clear();

    // this clerk's own saves one after the other
    typeAndSave(ed, QStringLiteral("scris de B"));
    QCOMPARE(stored(), QStringLiteral("scris de B"));
    const QString totalBefore = m_fx.value("select val_mon from doc where nr_doc = 'T-DOI-1'");
    db::Dataset& poz = *ed->dsDocPoz;
    poz.edit();
    poz.setValue(QStringLiteral("cant"), 3.0);
    poz.post();
    QTest::qWait(20);
    if (serverTotals)
        QVERIFY(m_fx.value("select val_mon from doc where nr_doc = 'T-DOI-1'") != totalBefore);
    typeAndSave(ed, QStringLiteral("scris de B, a doua oara"));
    QVERIFY2(m_fx.dialogs().messages().isEmpty(), qPrintable(m_fx.dialogs().messages().join(u'\n')));
    QCOMPARE(stored(), QStringLiteral("scris de B, a doua oara"));
    QCOMPARE(doc.state(), db::Dataset::Browse);
}

YRK_TEST_MAIN(TstSaveOverAnotherClerk)
#include "tst_saveoveranotherclerk.moc"
