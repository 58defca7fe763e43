// The document an editor saves stays its current one: after "+", the header
// typed and saved, the editor shows that document, its record counter names
// that row, and the line typed next goes to it, whichever row the clerk stood
// on before, however he found it in the companion list (its filter, its
// order), and however the editor writes and reads its header again.

#include "core/globals.h"
#include "docbase/documenteditorform.h"
#include "docbase/editorlistcompanion.h"
#include "invoicefixture.h"
#include "invoices/frmfurnizorfactfi.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/services.h"
#include "support/testmain.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

using namespace yrk;
using docbase::DocumentEditorForm;
using docbase::EditorListCompanion;
using invoices::TfrmFurnizorFactFI;

namespace {

// Three internal invoices of the days before the clock's day, two of one
// supplier and one of another, each with a line of its own at the standard
// rate of its day.
QString periodInvoices(const QDate& today)
{
    const auto day = [&](int back) { return today.addDays(-back).toString(Qt::ISODate); };
    return QStringLiteral(R"(
insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, eu_punct_lucru, magazie_sursa)
values ('%1', 'FactFI', 'T-BETA-1', 'BETA IMPORT SRL', 'Lei', 1, 'Sediu Bucuresti', 'M01'),
       ('%2', 'FactFI', 'T-BETA-2', 'BETA IMPORT SRL', 'Lei', 1, 'Sediu Bucuresti', 'M01'),
       ('%3', 'FactFI', 'T-ALFA-3', 'ALFA DISTRIBUTIE SRL', 'Lei', 1, 'Sediu Bucuresti', 'M01');
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, cant, pret, proc_tva)
values ('%1', 'FactFI', 'T-BETA-1', 1, 'Mouse Nordica fara fir', 1, 10, o_cota_tva_standard('%1')),
       ('%2', 'FactFI', 'T-BETA-2', 1, 'Mouse Nordica fara fir', 2, 10, o_cota_tva_standard('%2')),
       ('%3', 'FactFI', 'T-ALFA-3', 1, 'Mouse Nordica fara fir', 3, 10, o_cota_tva_standard('%3'));
)")
        .arg(day(3), day(2), day(1));
}

QString dayText(const QDate& d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// What a clerk types into a header box, stored as leaving the box does; a
// field without a box of its own takes the value as a picker would give it.
void type(DocumentEditorForm* ed, const QString& field, const QString& text)
{
    if (ui::DbEdit* box = ed->edit(field)) {
        box->setFocus();
        box->setText(text);
        box->setModified(true);
        QVERIFY2(box->commit(), qPrintable(field));
        return;
    }
    const QDate d = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
    ed->dsDoc->setValue(field, d.isValid() ? QVariant(d) : QVariant(text));
}

// "+" and a new header typed: its date, its number, then the other fields
// as field=text.
void typeNewHeader(DocumentEditorForm* ed, const QString& nr, const QDate& day, const QStringList& fields)
{
    ed->navAntet->button(ui::RecordNavigator::Insert)->click();
    QCOMPARE(ed->dsDoc->state(), db::Dataset::Insert);
    type(ed, QStringLiteral("data_doc"), dayText(day));
    type(ed, QStringLiteral("nr_doc"), nr);
    for (const QString& f : fields)
        type(ed, f.section(u'=', 0, 0), f.section(u'=', 1));
}

// The companion list the menu shows over an editor whose header is a list.
EditorListCompanion* companionOf(DocumentEditorForm* ed)
{
    return qobject_cast<EditorListCompanion*>(ui::FormRegistry::instance().get(ed->spec().searchListClass));
}

// The clerk looks a document up by its number in the companion's filter and
// clicks the one row left.
void findInCompanion(EditorListCompanion* list, const QString& nrDoc)
{
    list->cmbColoana->setCurrentIndex(list->cmbColoana->findText(QStringLiteral("nr_doc")));
    QVERIFY(list->cmbColoana->currentIndex() >= 0);
    list->edtFiltru->setText(nrDoc);
    QCOMPARE(list->grid->recordCount(), 1);
    list->grid->first();
}

// "Inreg.N din M": the row and the number of rows (the voucher's counter
// words it with two blanks).
std::pair<int, int> counterOf(const QLabel* label)
{
    static const QRegularExpression re(QStringLiteral("^Inreg\\.(\\d+) +din (\\d+)$"));
    const QRegularExpressionMatch m = re.match(label->text());
    return m.hasMatch() ? std::pair{m.captured(1).toInt(), m.captured(2).toInt()} : std::pair{-1, -1};
}

// A line typed into the positions of the editor's current document, read
// back from the positions' table: it is the saved document's.
void typeLine(test::InvoiceFixture& fx, DocumentEditorForm* ed, const QDate& day, const QString& tipDoc)
{
    db::Dataset& poz = *ed->dsDocPoz;
    // the standard rate in force on the document's day, as the clerk types it
    const double rate = fx.value("select o_cota_tva_standard('" + day.toString(Qt::ISODate) + "')").toDouble();
    try {
        poz.append();
        for (const auto& [field, value] : {std::pair<const char*, QVariant>{"articol", "Mouse Nordica fara fir"},
                                           {"um", "BUC"},
                                           {"cant", 2.0},
                                           {"pret", 10.0},
                                           {"proc_tva", rate},
                                           {"imp_taxa", "Taxa vamala"},
                                           {"valoare", 20.0}})
            if (poz.findField(QString::fromLatin1(field)))
                poz.setValue(QString::fromLatin1(field), value);
        // where the editor numbers no line, the clerk types its number
        if (poz.findField(QStringLiteral("scv")) && poz.field(QStringLiteral("scv")).isNull())
            poz.setValue(QStringLiteral("scv"), 1);
        poz.post();
    } catch (const std::exception& e) {
        QFAIL(e.what());
    }
    QTest::qWait(50);
    QCOMPARE(
        fx.rows("select data_doc, tip_doc, nr_doc from " + ed->spec().positionsTable + " where nr_doc = 'H2TEST01'"),
        QStringList{day.toString(Qt::ISODate) + u'|' + tipDoc + QStringLiteral("|H2TEST01")});
}

} // namespace

class TstSavedDocumentStaysCurrent : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void invoiceEditors_data();
    void invoiceEditors();
    void listEditors_data();
    void listEditors();
    void documentEditors_data();
    void documentEditors();

private:
    test::InvoiceFixture m_fx;
};

void TstSavedDocumentStaysCurrent::initTestCase()
{
    test::registerAllForms();
}

void TstSavedDocumentStaysCurrent::init()
{
    m_fx.start();
    core::gNrZilePrezentareDoc = 10;
    core::gSchimbarePunctLucru = false;
    m_fx.exec(periodInvoices(ui::clock().today()));
}

void TstSavedDocumentStaysCurrent::cleanup()
{
    m_fx.stop();
}

void TstSavedDocumentStaysCurrent::invoiceEditors_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("found");   // how the clerk came to the invoice he stands on
    QTest::addColumn<QString>("counter"); // after the save; empty where the editor has none
    // The older editor's list: T-BETA-1, T-BETA-2, T-ALFA-3 (by date). "+"
    // on T-BETA-2 puts the new invoice in its place, the second of four, and
    // a save leaves it there.
    QTest::newRow("older, through the list's filter") << "TfrmFurnizorFacturiInterne"
                                                      << "filter"
                                                      << "Inreg.2 din 4";
    // sorted by supplier the list shows the new TAROM SA invoice last, but
    // the editor's own list keeps it where it was typed
    QTest::newRow("older, the list sorted by supplier") << "TfrmFurnizorFacturiInterne"
                                                        << "sorted"
                                                        << "Inreg.2 din 4";
    QTest::newRow("older, by the navigator") << "TfrmFurnizorFacturiInterne"
                                             << "navigator"
                                             << "Inreg.2 din 4";
    // the newer editor opened on an invoice reads the saved one by its key
    QTest::newRow("newer, from an invoice") << "TfrmFurnizorFactFI"
                                            << "key"
                                            << "";
}

void TstSavedDocumentStaysCurrent::invoiceEditors()
{
    QFETCH(QString, editor);
    QFETCH(QString, found);
    QFETCH(QString, counter);
    const QDate today = ui::clock().today();

    auto* ed = ui::FormRegistry::instance().get<TfrmFurnizorFactFI>(editor);
    QVERIFY(ed);
    ed->setDocumentKey(today.addDays(-2), QStringLiteral("FactFI"), QStringLiteral("T-BETA-2"));
    ed->show();
    db::Dataset& doc = *ed->dsDoc;
    if (found != QLatin1String("key")) {
        // as the menu does, the companion list over the older editor
        EditorListCompanion* list = companionOf(ed);
        QVERIFY(list);
        list->show();
        QCOMPARE(list->grid->dataset(), &doc);
        if (found == QLatin1String("filter")) {
            findInCompanion(list, QStringLiteral("T-BETA-2"));
        } else if (found == QLatin1String("sorted")) {
            list->grid->setSort(QStringLiteral("partener"), Qt::DescendingOrder);
            QVERIFY(doc.locate(QStringLiteral("nr_doc"), QStringLiteral("T-BETA-2")));
        } else {
            ed->navAntet->button(ui::RecordNavigator::Next)->click();
        }
    }
    QCOMPARE(doc.value("nr_doc").toString(), QStringLiteral("T-BETA-2"));

    typeNewHeader(ed, QStringLiteral("H2TEST01"), today, {"partener=TAROM SA", "magazie_sursa=M01"});
    ed->navAntet->button(ui::RecordNavigator::Post)->click();
    // what the windows do once the save is over (a list placing the saved
    // row again in its filter and order) is done too
    QTest::qWait(50);
    QVERIFY2(m_fx.dialogs().messages().isEmpty(), qPrintable(m_fx.dialogs().messages().join(u'\n')));
    QCOMPARE(m_fx.rows("select partener, magazie_sursa from doc where nr_doc = 'H2TEST01' and tip_doc = 'FactFI' "
                       "and data_doc = '"
                       + today.toString(Qt::ISODate) + "'"),
             QStringList{"TAROM SA|M01"});

    // the editor shows the invoice it saved, with no lines yet
    QCOMPARE(doc.state(), db::Dataset::Browse);
    QCOMPARE(doc.value("nr_doc").toString(), QStringLiteral("H2TEST01"));
    QCOMPARE(doc.value("partener").toString(), QStringLiteral("TAROM SA"));
    QCOMPARE(ed->dsDocPoz->recordCount(), 0);
    if (!counter.isEmpty())
        QCOMPARE(ed->lblInregistrare->text(), counter);

    // the first line by its article code, then its quantity
    const int linesBefore = m_fx.value("select count(*) from doc_poz").toInt();
    ed->CodArt->setText(QStringLiteral("MOU001"));
    ed->CodArtExit();
    QVERIFY2(m_fx.dialogs().messages().isEmpty(), qPrintable(m_fx.dialogs().messages().join(u'\n')));
    ed->dsDocPoz->setValue("cant", 5.0);
    ed->dsDocPoz->post();
    QTest::qWait(50);
    QVERIFY2(m_fx.dialogs().messages().isEmpty(), qPrintable(m_fx.dialogs().messages().join(u'\n')));
    QCOMPARE(m_fx.rows("select d.partener, p.scv, p.articol, p.cant from doc_poz p "
                       "join doc d using (data_doc, tip_doc, nr_doc) where p.nr_doc = 'H2TEST01'"),
             QStringList{"TAROM SA|1|Mouse Nordica fara fir|5"});
    // one line more in the company, and it is that one: the other invoices
    // of the period keep their single line
    QCOMPARE(m_fx.value("select count(*) from doc_poz").toInt(), linesBefore + 1);
    QCOMPARE(m_fx.rows("select nr_doc, count(*) from doc_poz where nr_doc like 'T-%' group by nr_doc order by nr_doc"),
             (QStringList{"T-ALFA-3|1", "T-BETA-1|1", "T-BETA-2|1"}));
    QCOMPARE(doc.value("nr_doc").toString(), QStringLiteral("H2TEST01"));
    if (!counter.isEmpty())
        QCOMPARE(ed->lblInregistrare->text(), counter);
}

void TstSavedDocumentStaysCurrent::listEditors_data()
{
    // The older editors whose header is the list of a period, each with the
    // companion list the menu shows over it, each writing its header its own
    // way: the order and the note re-bind their statement only when it names
    // one document, the customs declaration and the external invoice read
    // their list from a date and remember the saved key for the next showing,
    // the voucher checks its customer itself and words its counter otherwise.
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QStringList>("fields"); // field=text typed into a new header
    QTest::newRow("older supplier order") << "TfrmFurnizorComanda" << QStringList{"partener=TAROM SA"};
    QTest::newRow("delivery note") << "TfrmFurnizorFactNesosite"
                                   << QStringList{"partener=TAROM SA", "magazie_sursa=M01"};
    QTest::newRow("customs declaration") << "TfrmDVI" << QStringList{"partener=TAROM SA"};
    QTest::newRow("external invoice") << "TfrmFurnizorFacturiExterne"
                                      << QStringList{"partener=TAROM SA", "magazie_sursa=M01"};
    QTest::newRow("tourism voucher") << "TfrmVoucher_turism" << QStringList{"partener=TAROM SA"};
}

void TstSavedDocumentStaysCurrent::listEditors()
{
    QFETCH(QString, editor);
    QFETCH(QStringList, fields);
    const QDate today = ui::clock().today();

    auto* ed = ui::FormRegistry::instance().get<DocumentEditorForm>(editor);
    QVERIFY(ed);
    ed->show();
    db::Dataset& doc = *ed->dsDoc;
    // two documents of the editor's own, and the list read again with them
    for (const auto& [nr, back] : {std::pair{"T-DOC-1", 2}, {"T-DOC-2", 1}}) {
        typeNewHeader(ed, QString::fromLatin1(nr), today.addDays(-back), fields);
        ed->navAntet->button(ui::RecordNavigator::Post)->click();
    }
    QVERIFY2(m_fx.dialogs().messages().isEmpty(), qPrintable(m_fx.dialogs().messages().join(u'\n')));
    ed->runShowSequence();
    EditorListCompanion* list = companionOf(ed);
    QVERIFY(list);
    list->show();
    QCOMPARE(list->grid->dataset(), &doc);
    findInCompanion(list, QStringLiteral("T-DOC-2"));
    QCOMPARE(doc.value("nr_doc").toString(), QStringLiteral("T-DOC-2"));
    // "+" puts the new document in the place of the one stood on
    const int place = doc.currentRow();
    const int rows = doc.recordCount();

    typeNewHeader(ed, QStringLiteral("H2TEST01"), today, fields);
    ed->navAntet->button(ui::RecordNavigator::Post)->click();
    QTest::qWait(50);
    QVERIFY2(m_fx.dialogs().messages().isEmpty(), qPrintable(m_fx.dialogs().messages().join(u'\n')));
    QCOMPARE(m_fx.value("select partener from doc where nr_doc = 'H2TEST01' and data_doc = '"
                        + today.toString(Qt::ISODate) + "'"),
             QStringLiteral("TAROM SA"));

    QCOMPARE(doc.state(), db::Dataset::Browse);
    QCOMPARE(doc.value("nr_doc").toString(), QStringLiteral("H2TEST01"));
    QCOMPARE(doc.currentRow(), place);
    QCOMPARE(doc.recordCount(), rows + 1);
    QCOMPARE(counterOf(ed->lblInregistrare), (std::pair{place + 1, rows + 1}));
    // a line typed now is the saved document's, and the editor stays on it
    QCOMPARE(ed->dsDocPoz->recordCount(), 0);
    typeLine(m_fx, ed, today, ed->spec().tipDoc);
    QCOMPARE(doc.value("nr_doc").toString(), QStringLiteral("H2TEST01"));
    // an editor that reads its list again after a line (the declaration,
    // for the totals of its charges) finds the document in its sorted place
    QCOMPARE(counterOf(ed->lblInregistrare), (std::pair{doc.currentRow() + 1, rows + 1}));
}

void TstSavedDocumentStaysCurrent::documentEditors_data()
{
    // The editors whose header is one document: each reads the saved one
    // again by the key it was saved under, or keeps the row it wrote.
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("supplier order") << "TfrmFurnizorComanda_pg" << QStringList{"partener=TAROM SA"};
    QTest::newRow("transport order") << "TfrmFurnizorComandaTransport" << QStringList{"partener=TAROM SA"};
    QTest::newRow("leasing contract") << "TfrmFurnizorContract_Leasing" << QStringList{"partener=TAROM SA"};
    QTest::newRow("supplier delivery note") << "TfrmAVZ_F" << QStringList{"partener=TAROM SA", "magazie_sursa=M01"};
    // its header is the list of the notes searched for, read again after
    // every line for the totals the database keeps
    QTest::newRow("CMR note") << "TfrmCMRfurn" << QStringList{"partener=TAROM SA"};
}

void TstSavedDocumentStaysCurrent::documentEditors()
{
    QFETCH(QString, editor);
    QFETCH(QStringList, fields);
    const QDate today = ui::clock().today();

    auto* ed = ui::FormRegistry::instance().get<DocumentEditorForm>(editor);
    QVERIFY(ed);
    ed->setDocumentKey(QDate(), QString(), QString());
    ed->show();
    db::Dataset& doc = *ed->dsDoc;
    if (!doc.isOpen())
        ed->runEntry(QStringLiteral("Cauta"));
    QVERIFY(doc.isOpen());
    typeNewHeader(ed, QStringLiteral("H2TEST01"), today, fields);
    ed->navAntet->button(ui::RecordNavigator::Post)->click();
    QTest::qWait(50);
    QVERIFY2(m_fx.dialogs().messages().isEmpty(), qPrintable(m_fx.dialogs().messages().join(u'\n')));
    const QString tipDoc = m_fx.value("select tip_doc from doc where nr_doc = 'H2TEST01' and data_doc = '"
                                      + today.toString(Qt::ISODate) + "'");
    QCOMPARE(tipDoc, ed->spec().tipDoc);

    QCOMPARE(doc.state(), db::Dataset::Browse);
    QCOMPARE(doc.value("nr_doc").toString(), QStringLiteral("H2TEST01"));
    QCOMPARE(doc.value("partener").toString(), QStringLiteral("TAROM SA"));
    // a line typed now is the saved document's, and the editor stays on it
    typeLine(m_fx, ed, today, tipDoc);
    QCOMPARE(doc.value("nr_doc").toString(), QStringLiteral("H2TEST01"));
}

YRK_TEST_MAIN(TstSavedDocumentStaysCurrent)
#include "tst_saveddocumentstayscurrent.moc"
