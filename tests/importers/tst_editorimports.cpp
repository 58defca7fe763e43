// The imports as the invoice editor offers them: its entries are enabled,
// and the positions they write show in the editor's own grid.

#include "importers/frmimportdocpozfromclipboard.h"
#include "importers/importexcelform.h"
#include "importsfixture.h"
#include "invoices/frmfurnizorfactfi.h"
#include "platform/db/dataset.h"
#include "support/testmain.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace yrk;

// Works on one invoice, E1 of 2024-03-01: init() inserts it and opens the editor on it, and the
// importers are then started from the editor's menu. The lines are also counted in dsDocPoz, the
// editor's own dataset, because rows that reached just the database would not appear to the user.
class TstEditorImports : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void entriesAreEnabled();
    void pasteGoesIntoTheEditorsPositions();
    void loaderFillsTheEditor();

private:
    invoices::TfrmFurnizorFactFI* open();
    test::ImportsFixture m_f;
    invoices::TfrmFurnizorFactFI* m_ed = nullptr;
};

void TstEditorImports::initTestCase()
{
    test::registerAllForms();
}

void TstEditorImports::init()
{
    m_f.startAll();
    // The invoice must exist before open(), which asks for it by the same date, type and number.
    m_f.exec(QStringLiteral("insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, emitent, "
                            "eu_punct_lucru) values ('2024-03-01', 'FactFI', 'E1', 'ALFA DISTRIBUTIE SRL', 'Lei', 1, "
                            "'YRK', 'Sediu Bucuresti')"));
    m_ed = open();
}

void TstEditorImports::cleanup()
{
    // Cleared before the fixture stops, so no pointer to the editor outlasts the test it was
    // opened for.
    m_ed = nullptr;
    m_f.stopAll();
}

invoices::TfrmFurnizorFactFI* TstEditorImports::open()
{
    auto* ed = ui::FormRegistry::instance().get<invoices::TfrmFurnizorFactFI>(QStringLiteral("TfrmFurnizorFactFI"));
    ed->setDocumentKey(QDate(2024, 3, 1), QStringLiteral("FactFI"), QStringLiteral("E1"));
    // show() on a window that is already visible does nothing in Qt, so the show sequence is run
    // directly to bring in the document set above.
    if (ed->isVisible())
        ed->runShowSequence();
    else
        ed->show();
    return ed;
}

void TstEditorImports::entriesAreEnabled()
{
    // The captions are the lookup keys, so the trailing space of "Import factura GoGlobal " has to
    // stay.
    for (const char* caption : {"Import pozitii factura", "Import pozitii factura din excel", "Import factura IATA",
                                "Import factura GOTHAER", "Import factura GoGlobal ", "Import pozitii factura Odeon"}) {
        QAction* a = m_ed->menuAction(QString::fromUtf8(caption));
        QVERIFY2(a && a->isEnabled(), caption);
    }
}

void TstEditorImports::pasteGoesIntoTheEditorsPositions()
{
    m_ed->menuAction(QStringLiteral("Import pozitii factura"))->trigger();
    auto* f = ui::FormRegistry::instance().get<importers::TfrmImportDocPozFromClipBoard>(
        QStringLiteral("TfrmImportDocPozFromClipBoard"));
    QVERIFY(f->isVisible());
    // Tab-separated: article, quantity, price, then empty columns. Unit, VAT rate and conts are
    // not pasted, yet the stored lines carry them.
    f->Memo1->setPlainText(QStringLiteral("Laptop Nordica 15\t2\t1000\t\t\t\t\t\t\t\t\t\t\t\n"
                                          "Mouse Nordica fara fir\t1\t50\t\t\t\t\t\t\t\t\t\t\t\n"));
    f->btnPreluare->click();
    QCOMPARE(m_f.dialogs().messages(), QStringList({"S-au importat datele!"}));
    QCOMPARE(m_ed->dsDocPoz->recordCount(), 2);
    // both articles at the standard rate, the invoice's day's in the company's table
    const QString standard = m_f.rows(QStringLiteral("select o_cota_tva('2024-03-01', 1)")).value(0);
    QCOMPARE(m_f.rows(QStringLiteral("select scv, articol, cant, pret, um, proc_tva, conts from doc_poz where nr_doc = "
                                     "'E1' order by scv")),
             QStringList({"1|Laptop Nordica 15|2|1000|BUC|" + standard + "|371",
                          "2|Mouse Nordica fara fir|1|50|BUC|" + standard + "|371"}));
}

void TstEditorImports::loaderFillsTheEditor()
{
    const QString path =
        m_f.xlsx(QStringLiteral("p.xlsx"), {{"Articol", "Cant", "Pret"}, {"Monitor Nordica 24", 3.0, 700.0}});
    // The entry opens the loader as a modal window and trigger() returns after it closes, so the
    // steps inside are queued first. The load button alone is pressed: here the positions are
    // written without a second button.
    QTimer::singleShot(0, [this, path] {
        auto* l = qobject_cast<importers::ImportExcelForm*>(
            ui::FormRegistry::instance().existing(QStringLiteral("TfrmImportDocPozFromExcel")));
        QVERIFY(l && l->isModal());
        m_f.dialogs().answerFile(path);
        l->btnLoad->click();
    });
    m_ed->menuAction(QStringLiteral("Import pozitii factura din excel"))->trigger();
    QCOMPARE(m_f.dialogs().messages(), QStringList({"Fisierul Excel a fost importat!", "Import realizat!"}));
    QCOMPARE(m_ed->dsDocPoz->recordCount(), 1);
    QCOMPARE(m_ed->dsDocPoz->value(QStringLiteral("articol")).toString(), QStringLiteral("Monitor Nordica 24"));
}

YRK_TEST_MAIN(TstEditorImports)
#include "tst_editorimports.moc"
