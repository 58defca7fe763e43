// Files attached to an invoice and the components of a position: a file
// chosen from disk keeps the last three letters of its name as extension and
// opens again from the temporary folder; component lines follow the
// position, are numbered after the last one and take the picked article's
// unit.

#include "core/frmprocedures.h"
#include "invoicetools/frmcontinutdoc.h"
#include "invoicetools/frmdocpozcomponent.h"
#include "payments/frmdocpozdetpostc.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"
#include "support/testmain.h"
#include "toolsfixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace yrk;
using test::ScriptedChooser;

// Qt Test runs init and cleanup around each test function and each data row, so no test sees
// another's invoice. m_dir lives as long as the test object and is removed with it.
class TstAttachments : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void attachedFileKeepsItsExtension_data();
    void attachedFileKeepsItsExtension();
    void doubleClickOpensTheFile();
    void componentsOfAPosition();
    void olderEditorsCostLinesAreTheSameScreen();

private:
    invoicetools::TfrmContinut_Doc* openAttachments();

    test::ToolsFixture m_fx;
    QTemporaryDir m_dir;
};

void TstAttachments::initTestCase()
{
    test::registerAllForms();
    ScriptedChooser::install("TfrmArticol");
}

// Invoice F1 gets two positions because componentsOfAPosition needs one with component lines (scv
// 1) and one without (scv 2).
void TstAttachments::init()
{
    m_fx.startTools();
    m_fx.invoice("F1", 100);
    m_fx.exec("insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, cant, pret) values "
              "('2024-03-10', 'FactFI', 'F1', 1, 'Mouse Nordica fara fir', 1, 100), "
              "('2024-03-10', 'FactFI', 'F1', 2, 'Laptop Nordica 15', 1, 100)");
    m_fx.open("F1");
}

void TstAttachments::cleanup()
{
    m_fx.stop();
}

// Returns null when the action created no such form or left it hidden, so callers check the
// pointer before using it.
invoicetools::TfrmContinut_Doc* TstAttachments::openAttachments()
{
    m_fx.run("Continut Document");
    auto* f = qobject_cast<invoicetools::TfrmContinut_Doc*>(ui::FormRegistry::instance().existing("TfrmContinut_Doc"));
    return f && f->isVisible() ? f : nullptr;
}

void TstAttachments::attachedFileKeepsItsExtension_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("extensie");
    QTest::newRow("scan.pdf") << "scan.pdf" << "pdf";
    // This row tells a cut of three letters from a real suffix: offer.docx must be stored as ocx,
    // while scan.pdf gives pdf either way.
    QTest::newRow("offer.docx") << "offer.docx" << "ocx";
}

void TstAttachments::attachedFileKeepsItsExtension()
{
    QFETCH(QString, file);
    QFETCH(QString, extensie);
    QFile f(m_dir.filePath(file));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The length is passed explicitly because the content holds a zero byte: eight letters plus 00
    // and 01 make 10 bytes, and a call without the length would stop after the letters.
    f.write("continut\x00\x01", 10);
    f.close();
    invoicetools::TfrmContinut_Doc* w = openAttachments();
    QVERIFY(w);
    db::Dataset& ds = *w->dsDocText;
    ds.append();
    ds.setValue("data_text", QDate(2024, 3, 12));
    ds.setValue("descriere", QStringLiteral("Oferta"));
    // The answer has to be in place before onEllipsis, which asks for the file.
    m_fx.dialogs().answerFile(f.fileName());
    w->grid->column(w->grid->columnOfField("continut")).onEllipsis();
    ds.post();
    // The test sets neither nr_doc nor extensie, so both values come from the screen. Hex encoding
    // makes the stored bytes comparable as text, and the trailing 0001 shows that the content was
    // not cut at the zero byte.
    QCOMPARE(m_fx.rows("select nr_doc, data_text, descriere, extensie, encode(continut, 'hex') from doc_text"),
             QStringList{"F1|2024-03-12|Oferta|" + extensie + "|636f6e74696e75740001"});
    // The partner is not set here either; the dataset has to supply it for the new row.
    QCOMPARE(ds.value("partener").toString(), test::ToolsFixture::kFurnizor);
}

void TstAttachments::doubleClickOpensTheFile()
{
    // The checks below rely on this row order: index 0 is the row with null extensie, index 1 the
    // one holding the pdf bytes.
    m_fx.exec("insert into doc_text (data_doc, tip_doc, nr_doc, data_text, descriere, extensie, continut) values "
              "('2024-03-10', 'FactFI', 'F1', '2024-03-11', 'Fara fisier', null, null), "
              "('2024-03-10', 'FactFI', 'F1', '2024-03-12', 'Scan', 'pdf', '\\x25504446'::bytea)");
    invoicetools::TfrmContinut_Doc* w = openAttachments();
    QVERIFY(w);
    QCOMPARE(w->dsDocText->recordCount(), 2);
    // a row without an extension opens nothing
    emit w->grid->recordActivated(0);
    QVERIFY(m_fx.ui().shell().calls().isEmpty());
    emit w->grid->recordActivated(1);
    QCOMPARE(m_fx.ui().shell().calls().size(), 1);
    // The expected name is the fixed word temp plus the stored extension; the description Scan
    // plays no part in it.
    const QString path = core::procedures().fncGetTempDirectory() + "temp.pdf";
    QCOMPARE(m_fx.ui().shell().calls()[0].verb, QStringLiteral("open"));
    QCOMPARE(m_fx.ui().shell().calls()[0].file, path);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("%PDF"));
    // Covers both activations: the row without a file must also be passed over without a message.
    QVERIFY(m_fx.dialogs().messages().isEmpty());
}

void TstAttachments::componentsOfAPosition()
{
    m_fx.exec("insert into doc_poz_component (data_doc, tip_doc, nr_doc, scv, scv_component, articol, cant) values "
              "('2024-03-10', 'FactFI', 'F1', 1, 1, 'Cafea boabe Zarivo 1kg', 2), "
              "('2024-03-10', 'FactFI', 'F1', 1, 4, 'Apa minerala Montebrun 0.5L', 1)");
    auto* w = ui::FormRegistry::instance().get<invoicetools::TfrmDoc_poz_component>("TfrmDoc_poz_component");
    db::Dataset& poz = *m_fx.editor()->dsDocPoz;
    // The position has to be on scv 1 before the component form follows it, as the two inserted
    // lines belong there.
    poz.first();
    w->follow(&poz);
    w->show();
    db::Dataset& ds = *w->dsDoc_poz_component;
    QCOMPARE(ds.recordCount(), 2);
    ds.append();
    QCOMPARE(ds.value("scv_component").toInt(), 5);
    // The scripted article carries um as well. The test never sets um on the line, so BUC in the
    // saved row can only come from this pick.
    ScriptedChooser::answer("TfrmArticol", QVariantMap{{"articol", "Laptop Nordica 15"}, {"um", "BUC"}});
    w->lookup("articol");
    ds.setValue("cant", 1);
    ds.post();
    QCOMPARE(m_fx.rows("select scv, scv_component, articol, um from doc_poz_component order by scv_component"),
             (QStringList{"1|1|Cafea boabe Zarivo 1kg|<null>", "1|4|Apa minerala Montebrun 0.5L|<null>",
                          "1|5|Laptop Nordica 15|BUC"}));
    // the lines follow the position
    poz.next();
    // Position 2 has no components, so zero shows that the three lines of position 1 were dropped
    // when the position moved.
    QCOMPARE(ds.recordCount(), 0);
}

void TstAttachments::olderEditorsCostLinesAreTheSameScreen()
{
    auto* older = ui::FormRegistry::instance().get("TfrmDoc_poz_det_postc");
    // The cast gives null for a missing form as well as for one of another class, so this one
    // check covers both.
    QVERIFY(qobject_cast<payments::TfrmDocPozDetPostc*>(older));
}

YRK_TEST_MAIN(TstAttachments)
#include "tst_attachments.moc"
