// The search lists of the external invoices and the customs declarations
// with their editor open: a search reads the list again and the editor
// follows it, nothing closes; a delete from the list waits for the editor's
// typing; a cell typed in the editor's grid is not lost by closing it.
#include "core/globals.h"
#include "docbase/documenteditorform.h"
#include "docbase/searchlistform.h"
#include "documents/external/frmfurnizorfacturiexterne_cauta.h"
#include "docbase/gridlistbar.h"
#include "documents/external/viewers.h"
#include "invoices/invoicefixture.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/navigator.h"
#include "support/screenshot.h"
#include "support/testmain.h"

#include <QLineEdit>
#include <QScreen>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

using namespace yrk;
using namespace yrk::test;

namespace {

const char* kDocuments = R"(
insert into partener (partener, da_nu_furnizor, tara) values ('TEST EXTERN GMBH', true, 'DEU');
insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, emitent, operator) values
 ('2024-03-01', 'FactFE', 'E1', 'TEST EXTERN GMBH', 'EUR', 4.9, 'YRK', 'YRK'),
 ('2024-03-02', 'FactFE', 'E2', 'TEST EXTERN GMBH', 'EUR', 4.9, 'YRK', 'YRK'),
 ('2024-03-01', 'DVI', 'D1', 'TEST EXTERN GMBH', 'RON', 1, 'YRK', 'YRK'),
 ('2024-03-02', 'DVI', 'D2', 'TEST EXTERN GMBH', 'RON', 1, 'YRK', 'YRK');
)";

} // namespace

class TstExternalSearch : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerAllForms(); }
    void init()
    {
        m_fx.start();
        m_fx.exec(QString::fromLatin1(kDocuments));
        core::gSchimbarePunctLucru = true;
    }
    void cleanup() { m_fx.stop(); }

    void searchKeepsTheEditorOpen_data();
    void searchKeepsTheEditorOpen();
    void deleteWaitsForTheEditorsTyping_data();
    void deleteWaitsForTheEditorsTyping();
    void aTypedCellIsNotLostOnClose_data();
    void aTypedCellIsNotLostOnClose();
    void invoicesWithTheirDeclarations();
    void editorsOpenWithinTheScreen_data();
    void editorsOpenWithinTheScreen();

private:
    // The editor shown on the first document of the type, its list shown
    // from the editor's " Cautare" and searched over March 2024.
    void openBoth(const QString& editorClass, const QString& tipDoc, const QString& nrDoc);
    QString shown() { return m_ed->dsDoc->value(QStringLiteral("nr_doc")).toString(); }

    InvoiceFixture m_fx;
    docbase::DocumentEditorForm* m_ed = nullptr;
    docbase::SearchListForm* m_list = nullptr;
};

void TstExternalSearch::openBoth(const QString& editorClass, const QString& tipDoc, const QString& nrDoc)
{
    m_ed = ui::FormRegistry::instance().get<docbase::DocumentEditorForm>(editorClass);
    QVERIFY(m_ed);
    m_ed->setDocumentKey(QDate(2024, 3, 1), tipDoc, nrDoc);
    m_ed->show();
    m_ed->runEntry(QStringLiteral("Cautare"));
    m_list = ui::FormRegistry::instance().get<docbase::SearchListForm>(m_ed->spec().searchListClass);
    QVERIFY(m_list && m_list->isVisible());
    m_list->setPeriod(QDate(2024, 3, 1), QDate(2024, 3, 31));
    m_list->btnCauta->click();
}

void TstExternalSearch::searchKeepsTheEditorOpen_data()
{
    QTest::addColumn<QString>("editorClass");
    QTest::addColumn<QString>("tipDoc");
    QTest::addColumn<QString>("guard");
    QTest::newRow("external invoices") << "TfrmFurnizorFacturiExterne" << "FactFE" << "Apasati Commit sau RollBack..";
    QTest::newRow("customs declarations") << "TfrmDVI" << "DVI" << "Tastati Commit sau RollBack..";
}

void TstExternalSearch::searchKeepsTheEditorOpen()
{
    QFETCH(QString, editorClass);
    QFETCH(QString, tipDoc);
    QFETCH(QString, guard);
    const QString first = tipDoc == QLatin1String("DVI") ? QStringLiteral("D1") : QStringLiteral("E1");
    const QString second = tipDoc == QLatin1String("DVI") ? QStringLiteral("D2") : QStringLiteral("E2");
    openBoth(editorClass, tipDoc, first);
    QVERIFY(m_ed->isVisible());
    QVERIFY(m_list->isVisible());
    QCOMPARE(m_list->list()->recordCount(), 2);
    QCOMPARE(shown(), first);

    // the editor follows the list
    m_list->list()->next();
    QCOMPARE(shown(), second);

    // a document added elsewhere comes with the next search; the editor
    // shows the list's current row
    m_fx.exec(QStringLiteral("insert into doc (data_doc, tip_doc, nr_doc, partener) values "
                             "('2024-03-03', '%1', 'X3', 'TEST EXTERN GMBH')").arg(tipDoc));
    m_list->btnCauta->click();
    QVERIFY(m_ed->isVisible());
    QVERIFY(m_list->isVisible());
    QCOMPARE(m_list->list()->recordCount(), 3);
    QCOMPARE(shown(), m_list->list()->value(QStringLiteral("nr_doc")).toString());
    QVERIFY(m_fx.dialogs().messages().isEmpty());
    keepScreenshot(m_list, m_list->metaObject()->className() + QStringLiteral("_") + tipDoc);

    // typing in the editor stays, and so does the list
    m_ed->dsDoc->edit();
    m_ed->dsDoc->setValue(QStringLiteral("obs_txt"), QStringLiteral("nesalvat"));
    m_list->btnCauta->click();
    QVERIFY(!m_fx.dialogs().messages().isEmpty());
    QCOMPARE(m_fx.dialogs().messages().last().trimmed(), guard.trimmed());
    QVERIFY(m_ed->isVisible());
    QVERIFY(m_list->isVisible());
    QVERIFY(m_list->list()->isOpen());
    QVERIFY(m_ed->dsDoc->isEditing());
    QCOMPARE(m_ed->dsDoc->value(QStringLiteral("obs_txt")).toString(), QStringLiteral("nesalvat"));
    m_ed->dsDoc->cancel();
}

void TstExternalSearch::deleteWaitsForTheEditorsTyping_data()
{
    QTest::addColumn<QString>("editorClass");
    QTest::addColumn<QString>("tipDoc");
    QTest::addColumn<QString>("nrDoc");
    QTest::newRow("internal invoices") << "TfrmFurnizorFactFI" << "FactFI" << "I1";
    QTest::newRow("external invoices") << "TfrmFurnizorFacturiExterne" << "FactFE" << "E1";
    QTest::newRow("customs declarations") << "TfrmDVI" << "DVI" << "D1";
}

void TstExternalSearch::deleteWaitsForTheEditorsTyping()
{
    QFETCH(QString, editorClass);
    QFETCH(QString, tipDoc);
    QFETCH(QString, nrDoc);
    m_fx.exec("insert into doc (data_doc, tip_doc, nr_doc, partener) values "
              "('2024-03-01', 'FactFI', 'I1', 'TEST EXTERN GMBH')");
    openBoth(editorClass, tipDoc, nrDoc);
    if (tipDoc == QLatin1String("FactFI")) { // the newer list closes its editor on a search
        m_list->btnEditeaza->click();
    }
    QCOMPARE(shown(), nrDoc);
    m_ed->dsDoc->edit();
    m_ed->dsDoc->setValue(QStringLiteral("obs_txt"), QStringLiteral("de pastrat"));
    m_fx.dialogs().clear();
    QToolButton* del = m_list->grid()->navigator()->button(grid::Navigator::Delete);
    del->click();
    // the guard speaks, no question is asked and nothing is deleted
    QCOMPARE(m_fx.dialogs().calls().size(), 1);
    QVERIFY(m_fx.dialogs().calls().first().kind != QLatin1String("question"));
    QCOMPARE(m_fx.value(QStringLiteral("select count(*) from doc where nr_doc = '%1'").arg(nrDoc)), QStringLiteral("1"));
    QVERIFY(m_ed->dsDoc->isEditing());
    QCOMPARE(m_ed->dsDoc->value(QStringLiteral("obs_txt")).toString(), QStringLiteral("de pastrat"));

    // posted, the delete asks and goes
    m_ed->dsDoc->post();
    QCOMPARE(m_fx.value(QStringLiteral("select obs_txt from doc where nr_doc = '%1'").arg(nrDoc)),
             QStringLiteral("de pastrat"));
    m_fx.dialogs().clear();
    m_fx.dialogs().answerQuestion(true);
    del->click();
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"Stergeti inregistrarea?"});
    QCOMPARE(m_fx.value(QStringLiteral("select count(*) from doc where nr_doc = '%1'").arg(nrDoc)), QStringLiteral("0"));
}

void TstExternalSearch::aTypedCellIsNotLostOnClose_data()
{
    QTest::addColumn<QString>("editorClass");
    QTest::addColumn<QString>("tipDoc");
    QTest::addColumn<QString>("nrDoc");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("saved"); // the typed value as the table keeps it
    QTest::newRow("internal invoices") << "TfrmFurnizorFactFI" << "FactFI" << "I1" << "cant"
                                       << "select cant from doc_poz where nr_doc = 'I1'";
    QTest::newRow("external invoices") << "TfrmFurnizorFacturiExterne" << "FactFE" << "E1" << "cant"
                                       << "select cant from doc_poz where nr_doc = 'E1'";
    QTest::newRow("customs declarations") << "TfrmDVI" << "DVI" << "D1" << "valoare"
                                          << "select valoare from dvi_chelt where nr_doc = 'D1'";
}

void TstExternalSearch::aTypedCellIsNotLostOnClose()
{
    QFETCH(QString, editorClass);
    QFETCH(QString, tipDoc);
    QFETCH(QString, nrDoc);
    QFETCH(QString, field);
    QFETCH(QString, saved);
    m_fx.exec("insert into doc (data_doc, tip_doc, nr_doc, partener) values "
              "('2024-03-01', 'FactFI', 'I1', 'TEST EXTERN GMBH');"
              "insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret) values "
              "('2024-03-01', 'FactFI', 'I1', 1, 'Laptop Nordica 15', 'BUC', 1, 100),"
              "('2024-03-01', 'FactFE', 'E1', 1, 'Laptop Nordica 15', 'BUC', 1, 100);"
              "insert into dvi_chelt (data_doc, tip_doc, nr_doc, imp_taxa, valoare) values "
              "('2024-03-01', 'DVI', 'D1', 'Taxa vamala', 100)");
    m_ed = ui::FormRegistry::instance().get<docbase::DocumentEditorForm>(editorClass);
    m_ed->setDocumentKey(QDate(2024, 3, 1), tipDoc, nrDoc);
    m_ed->show();
    grid::DataGrid* g = m_ed->gridPoz;
    QCOMPARE(g->dataset()->recordCount(), 1);
    const int col = g->columnOfField(field);
    QVERIFY(col >= 0);
    QTreeView* view = g->view();
    const QModelIndex cell = view->model()->index(0, col);
    view->setCurrentIndex(cell);
    view->edit(cell);
    auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(cell));
    QVERIFY(editor);
    editor->setText(QStringLiteral("7"));
    m_fx.dialogs().clear();
    QVERIFY(!m_ed->close());
    QVERIFY(m_ed->isVisible());
    QCOMPARE(m_fx.dialogs().messages().size(), 1);
    QVERIFY(m_ed->dsDocPoz->isEditing());
    QCOMPARE(m_ed->dsDocPoz->value(field).toDouble(), 7.0);
    m_ed->dsDocPoz->post();
    QCOMPARE(m_fx.value(saved), QStringLiteral("7"));
    QVERIFY(m_ed->close());
}

// The invoices with the declarations made from them: one row per
// declaration, the count and the value in the footer, moves and refresh
// only, the export pair and a "PRINT" that prints nothing.
void TstExternalSearch::invoicesWithTheirDeclarations()
{
    // documents of a year no other row reaches: the list runs from a date on
    m_fx.exec("insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, val_mon) values "
              "('2031-03-01', 'FactFE', 'E8', 'TEST EXTERN GMBH', 'EUR', 4.9, 100),"
              "('2031-03-02', 'FactFE', 'E9', 'TEST EXTERN GMBH', 'EUR', 4.9, 50),"
              "('2031-03-01', 'DVI', 'D8', 'TEST EXTERN GMBH', 'RON', 1, 0),"
              "('2031-03-02', 'DVI', 'D9', 'TEST EXTERN GMBH', 'RON', 1, 0);"
              "insert into doc_creare (data_doc, tip_doc, nr_doc, data_doc_sursa, tip_doc_sursa, nr_doc_sursa) values "
              "('2031-03-01', 'DVI', 'D8', '2031-03-01', 'FactFE', 'E8'),"
              "('2031-03-02', 'DVI', 'D9', '2031-03-01', 'FactFE', 'E8')");
    openBoth(QStringLiteral("TfrmFurnizorFacturiExterne"), QStringLiteral("FactFE"), QStringLiteral("E1"));
    auto* cauta = qobject_cast<documents::external::TfrmFurnizorFacturiExterne_Cauta*>(m_list);
    QVERIFY(cauta);
    cauta->btnFactFEDVI->click();
    auto* v = ui::FormRegistry::instance().get<documents::external::TfrmFactFE_DVIasociat>(
        QStringLiteral("TfrmFactFE_DVIasociat"));
    QVERIFY(v->isVisible());
    QCOMPARE(v->DeLa->date(), QDate(2024, 3, 1)); // the search list's date
    v->DeLa->setDate(QDate(2031, 1, 1));
    v->btnCauta->click();
    QStringList rows;
    db::Dataset& ds = *v->dsFactFEDVI;
    for (ds.first(); !ds.eof(); ds.next())
        rows << ds.value(QStringLiteral("nr_doc")).toString() + u'|' + ds.value(QStringLiteral("nr_dvi")).toString();
    QCOMPARE(rows, (QStringList{"E8|D8", "E8|D9", "E9|"}));
    QCOMPARE(v->grid->footerText(QStringLiteral("val_mon")), QStringLiteral("250.00"));
    QCOMPARE(v->grid->footerText(QStringLiteral("nr_doc")), QStringLiteral("3"));
    QCOMPARE(v->grid->navigator()->buttons(),
             (QList<grid::Navigator::Button>{grid::Navigator::First, grid::Navigator::Prior, grid::Navigator::Next,
                                             grid::Navigator::Last, grid::Navigator::Refresh}));
    QCOMPARE(v->exportBar->btnExportGrid->text(), QStringLiteral("E&xportGrid"));
    QCOMPARE(v->exportBar->btnDeschide->text(), QStringLiteral("&Deschide"));
    QCOMPARE(v->exportBar->btnPrint->text(), QStringLiteral("PRINT"));
    keepScreenshot(v, QStringLiteral("TfrmFactFE_DVIasociat"));
    m_fx.dialogs().clear();
    v->exportBar->btnPrint->click();
    v->exportBar->btnDeschide->click(); // nothing exported yet
    QVERIFY(m_fx.dialogs().calls().isEmpty());
    QVERIFY(m_fx.ui().shell().calls().isEmpty());
    v->close();
}

void TstExternalSearch::editorsOpenWithinTheScreen_data()
{
    QTest::addColumn<QString>("editorClass");
    QTest::addColumn<QString>("tipDoc");
    QTest::addColumn<QString>("nrDoc");
    QTest::newRow("internal invoices") << "TfrmFurnizorFactFI" << "FactFI" << "I1";
    QTest::newRow("external invoices") << "TfrmFurnizorFacturiExterne" << "FactFE" << "E1";
    QTest::newRow("customs declarations") << "TfrmDVI" << "DVI" << "D1";
}

// An editor opens within the screen's working area with every button inside
// it; on a screen of 1280 x 800 its positions grid shows ten rows or more.
// With YRK_SCREENSHOTS naming a folder each editor is left there as a PNG.
void TstExternalSearch::editorsOpenWithinTheScreen()
{
    QFETCH(QString, editorClass);
    QFETCH(QString, tipDoc);
    QFETCH(QString, nrDoc);
    m_fx.exec("insert into doc (data_doc, tip_doc, nr_doc, partener) values "
              "('2024-03-01', 'FactFI', 'I1', 'TEST EXTERN GMBH')");
    m_ed = ui::FormRegistry::instance().get<docbase::DocumentEditorForm>(editorClass);
    m_ed->setDocumentKey(QDate(2024, 3, 1), tipDoc, nrDoc);
    m_ed->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_ed));
    keepScreenshot(m_ed, editorClass);
    const QRect area = m_ed->screen()->availableGeometry();
    QVERIFY2(m_ed->width() <= area.width() && m_ed->height() <= area.height(),
             qPrintable(QStringLiteral("%1x%2 in %3x%4").arg(m_ed->width()).arg(m_ed->height())
                            .arg(area.width()).arg(area.height())));
    QVERIFY(area.contains(m_ed->geometry().topLeft()));
    for (QPushButton* b : m_ed->findChildren<QPushButton*>()) {
        if (!b->isVisibleTo(m_ed) || b->window() != m_ed)
            continue;
        const QRect r(b->mapTo(m_ed, QPoint(0, 0)), b->size());
        QVERIFY2(m_ed->rect().contains(r), qPrintable(b->text()));
    }
    if (area.height() >= 760) {
        QTreeView* view = m_ed->gridPoz->view();
        const int rowHeight = std::max(1, view->fontMetrics().height() + 4);
        QVERIFY2(view->viewport()->height() / rowHeight >= 10,
                 qPrintable(QString::number(view->viewport()->height())));
    }
    QVERIFY(m_ed->close());
}

YRK_TEST_MAIN(TstExternalSearch)
#include "tst_externalsearch.moc"
